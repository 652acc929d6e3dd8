/*
 * Checks the kit palette's lookups both ways, from index to name or colour and from colour back to
 * index, along with panel names and the current edge style. Expected values are written out here
 * as bytes, so a change to the palette must be repeated in these tables. Only the last test
 * changes shared state, and it restores it at the end.
 */
#include "kernel/KitPalette.h"

#include <gtest/gtest.h>

#include <string>

namespace kit_palette_test
{
TEST(KitPaletteTest, LookupsOutsideTheirRangesAnswerNothing)
{
    EXPECT_EQ(GetKitColorName(5), nullptr);
    EXPECT_EQ(GetKitColorName(-1), nullptr);
    ColorRGB c{0.1f, 0.2f, 0.3f};
    EXPECT_FALSE(GetKitColor(5, c));
    // The answer for a bad style is also what packed black would be; no style in the table below
    // is black, so 0 stays unambiguous.
    EXPECT_EQ(GetKitEdgeStyleColor(11), 0u);
    EXPECT_EQ(GetKitEdgeStyleColor(-1), 0u);
    EXPECT_STREQ(GetKitPanelName(4, 1), "Unknown");
    EXPECT_STREQ(GetKitPanelName(-1, 2), "Unknown");
    EXPECT_EQ(FindKitColor(ColorRGB{0.5f, 0.5f, 0.5f}), -1);
    EXPECT_EQ(FindKitEdgeStyle(0x123456), -1);
}

TEST(KitPaletteTest, PaletteColoursRoundTripByName)
{
    // The rows are in index order and the loop runs to kNumKitColors, so a colour added to the
    // palette needs a row here.
    const struct
    {
        const char* name;
        int r, g, b;
    } kColors[] = {{"Red", 255, 0, 26}, {"Yellow", 230, 230, 26}, {"Blue", 0, 51, 255}, {"Green", 0, 204, 128},
                   {"Clear", 192, 192, 192}};
    for (int i = 0; i < kNumKitColors; ++i)
    {
        SCOPED_TRACE(kColors[i].name);
        EXPECT_STREQ(GetKitColorName(i), kColors[i].name);
        ColorRGB c;
        ASSERT_TRUE(GetKitColor(i, c));
        EXPECT_FLOAT_EQ(c.r, kColors[i].r / 255.0f);
        EXPECT_FLOAT_EQ(c.g, kColors[i].g / 255.0f);
        EXPECT_FLOAT_EQ(c.b, kColors[i].b / 255.0f);
        EXPECT_EQ(FindKitColor(c), i);
        // Within half a byte of each channel it is still the kit colour.
        ColorRGB near{c.r + 0.4f / 255.0f, c.g - 0.4f / 255.0f, c.b};
        // A channel at the end of its range is not nudged, which keeps the probe between 0 and 1.
        if (kColors[i].r == 255)
            near.r = c.r;
        if (kColors[i].g == 0)
            near.g = c.g;
        EXPECT_EQ(FindKitColor(near), i);
    }
}

TEST(KitPaletteTest, EdgeStyleColoursRoundTrip)
{
    const struct
    {
        int r, g, b;
    } kStyles[kNumKitEdgeStyles] = {{217, 191, 0},   {204, 0, 0},     {0, 128, 0},     {26, 25, 179},
                                    {102, 102, 204}, {204, 204, 204}, {160, 160, 160}, {255, 217, 102},
                                    {255, 162, 174}, {191, 153, 179}, {219, 214, 242}};
    for (int s = 0; s < kNumKitEdgeStyles; ++s)
    {
        SCOPED_TRACE(s);
        // Red sits in the lowest byte: style 0, {217, 191, 0}, packs to 0x00BFD9.
        const uint32_t packed = uint32_t(kStyles[s].r) | uint32_t(kStyles[s].g) << 8 | uint32_t(kStyles[s].b) << 16;
        EXPECT_EQ(GetKitEdgeStyleColor(s), packed);
        EXPECT_EQ(FindKitEdgeStyle(packed), s);
    }
}

TEST(KitPaletteTest, PanelNamesBySingularAndPlural)
{
    const struct
    {
        int kind, count;
        const char* name;
    } kCases[] = {{0, 1, "Triangle"}, {1, 1, "Square"}, {2, 1, "Rhombus"}, {3, 1, "Pentagon"},
                  {0, 0, "Triangles"}, {1, 2, "Squares"}, {2, 3, "Rhombi"}, {3, 12, "Pentagons"}};
    for (const auto& c : kCases)
        EXPECT_STREQ(GetKitPanelName(c.kind, c.count), c.name) << c.kind << " " << c.count;
}

TEST(KitPaletteTest, EdgeStyleKeepsOnlyValidStyles)
{
    const int before = GetKitEdgeStyle();
    // Style 7 lies inside the range, so clamping 11 to 10 or -1 to 0 would fail below just as
    // storing them would.
    SetKitEdgeStyle(7);
    EXPECT_EQ(GetKitEdgeStyle(), 7);
    SetKitEdgeStyle(11);
    EXPECT_EQ(GetKitEdgeStyle(), 7);
    SetKitEdgeStyle(-1);
    EXPECT_EQ(GetKitEdgeStyle(), 7);
    SetKitEdgeStyle(before);
}
}  // namespace kit_palette_test
