#pragma once

#include "document/UndoItem.h"

#include <string>

class Poly;
class PolyElement;

// The text of one face, vertex or edge before a change: undo and redo exchange it with the
// element's text.
class TextUndo : public UndoItem
{
public:
    // Null without a model or when the selected element is none of its faces, vertices or edges.
    static TextUndo* Capture(int kind);

    int32_t GetSize() const override { return int32_t(mText.size()) + 24; }
    bool Apply(bool undo) override;

private:
    explicit TextUndo(int kind) : UndoItem(kind) {}
    PolyElement* Find(Poly& poly) const;

    int mList = -1;  // 0 faces, 1 vertices, 2 edges
    int mIndex = -1;
    std::string mText;
};
