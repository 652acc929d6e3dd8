#include "render/PickColor.h"

#include "kernel/ChooseColorDialog.h"
#include "kernel/ChooseKitColor.h"
#include "kernel/RenderSettings.h"
#include "render/NewView.h"

bool PickColor(ColorRGB& color, bool allowKit)
{
    NewView::RedrawAllNow();
    if (allowKit && IsKitStyle())
        return ChooseKitColor(color);
    return ChooseColorDialog(color);
}

bool PickColorRGB(uint32_t& color, bool allowKit)
{
    ColorRGB floats;
    ColorFromRGB(floats, color);
    if (!PickColor(floats, allowKit))
        return false;
    color = ColorToRGB(floats);
    return true;
}
