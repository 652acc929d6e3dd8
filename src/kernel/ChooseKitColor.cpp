#include "kernel/ChooseKitColor.h"

#include "kernel/KitPalette.h"
#include "kernel/ShowTable.h"

#include <string>
#include <vector>

bool ChooseKitColor(ColorRGB& color)
{
    constexpr int kColumns = 2;
    std::vector<std::string> cells;
    std::vector<uint32_t> swatches;
    for (int i = 0; i < kNumKitColors; ++i)
    {
        ColorRGB c;
        GetKitColor(i, c);
        // The colour column shows the colour itself: its row takes it as background.
        cells.emplace_back();
        cells.emplace_back(GetKitColorName(i));
        swatches.push_back(ColorToRGB(c));
    }
    const int cell = ShowTable("Choose a Geomag color", kColumns, kNumKitColors, {"Color", "Name"}, cells,
                               FindKitColor(color), "Color chooser", {}, nullptr, swatches, nullptr);
    if (cell < 0)
        return false;
    return GetKitColor(cell / kColumns, color);
}
