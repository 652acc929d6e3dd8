#include "kernel/KitPalette.h"

#include <cstdint>

namespace
{
struct KitColor
{
    const char* name;
    uint32_t packed;  // 0x00BBGGRR
};
constexpr KitColor kKitPalette[kNumKitColors] = {
    {"Red", 0x1A00FF},     // 255, 0, 26
    {"Yellow", 0x1AE6E6},  // 230, 230, 26
    {"Blue", 0xFF3300},    // 0, 51, 255
    {"Green", 0x80CC00},   // 0, 204, 128
    {"Clear", 0xC0C0C0},   // 192, 192, 192
};

constexpr uint32_t kKitEdgeStyleColors[kNumKitEdgeStyles] = {
    0x00BFD9,  // Yellow: 217, 191, 0
    0x0000CC,  // Red: 204, 0, 0
    0x008000,  // Green: 0, 128, 0
    0xB3191A,  // Blue: 26, 25, 179
    0xCC6666,  // Metallic Blue: 102, 102, 204
    0xCCCCCC,  // Metallic Silver: 204, 204, 204
    0xA0A0A0,  // Glow in the Dark: 160, 160, 160
    0x66D9FF,  // Pastel Lemon: 255, 217, 102
    0xAEA2FF,  // Pastel Musk: 255, 162, 174
    0xB399BF,  // Pastel Mauve: 191, 153, 179
    0xF2D6DB,  // Pastel Sky: 219, 214, 242
};

int gKitEdgeStyle = 0;
bool gKitSubdivideInwards = false;
}  // namespace

int FindKitColor(const ColorRGB& color)
{
    const uint32_t packed = ColorToRGB(color);
    for (int i = 0; i < kNumKitColors; ++i)
        if (kKitPalette[i].packed == packed)
            return i;
    return -1;
}

bool GetKitColor(int index, ColorRGB& out)
{
    if (index < 0 || index >= kNumKitColors)
        return false;
    ColorFromRGB(out, kKitPalette[index].packed);
    return true;
}

const char* GetKitColorName(int index)
{
    return index >= 0 && index < kNumKitColors ? kKitPalette[index].name : nullptr;
}

uint32_t GetKitEdgeStyleColor(int style)
{
    return style >= 0 && style < kNumKitEdgeStyles ? kKitEdgeStyleColors[style] : 0;
}

int FindKitEdgeStyle(uint32_t packed)
{
    for (int i = 0; i < kNumKitEdgeStyles; ++i)
        if (kKitEdgeStyleColors[i] == packed)
            return i;
    return -1;
}

const char* GetKitPanelName(int kind, int count)
{
    static const char* const kSingular[] = {"Triangle", "Square", "Rhombus", "Pentagon"};
    static const char* const kPlural[] = {"Triangles", "Squares", "Rhombi", "Pentagons"};
    if (kind < 0 || kind > 3)
        return "Unknown";
    return count == 1 ? kSingular[kind] : kPlural[kind];
}

int GetKitEdgeStyle()
{
    return gKitEdgeStyle;
}

void SetKitEdgeStyle(int style)
{
    if (style >= 0 && style < kNumKitEdgeStyles)
        gKitEdgeStyle = style;
}

bool IsKitSubdivideInwards()
{
    return gKitSubdivideInwards;
}

void SetKitSubdivideInwards(bool on)
{
    gKitSubdivideInwards = on;
}
