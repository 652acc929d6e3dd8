#pragma once

#include "document/UndoItem.h"

#include <cstdint>
#include <vector>

// How every element of the current model looks before a change of colours, of hidden elements or
// of see-through: for each face, then each vertex, its front and back colour, hidden mark and
// opacity, then each edge's colour and hidden mark; for a 4D model the colour, hidden mark and
// opacity of every element of the polytope and of its dual when built, with the face colour
// scheme (its arrangement marks). Applying it exchanges the stored state and scheme with the
// model's, so colours come back to the nearest 1/255 step, hidden marks and opacities exactly, and
// every pane shows them again. Kind "Color Change" for colour changes and the painting of the
// Color/Hide mode, "Show/Hide" for the commands that show and hide.
class ColorUndo : public UndoItem
{
public:
    // Null without a model and for a model without elements.
    static ColorUndo* Capture(int kind);

    int32_t GetSize() const override { return int32_t(mEntries.size() * sizeof(Entry)) + 28; }
    bool Apply(bool undo) override;

    struct Entry
    {
        uint32_t front;  // packed colour (4D: the element's colour as it is)
        uint32_t back;
        float opacity;
        bool hidden;
    };

private:
    explicit ColorUndo(int kind);

    std::vector<Entry> mEntries;
    uint32_t mScheme = 0;
    bool mDualStored = false;
};
