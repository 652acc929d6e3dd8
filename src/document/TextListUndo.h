#pragma once

#include "document/UndoItem.h"

#include <string>
#include <vector>

class Poly;

// The texts of every face, vertex and edge before a text list was read, kept open while it is read:
// undo and redo exchange them with the model's, so the whole list is one step. An item whose read
// changed no text is dropped when it closes.
class TextListUndo : public UndoItem
{
public:
    // Null without a model.
    static TextListUndo* Capture(int kind);

    int32_t GetSize() const override;
    bool CloseUndo() override;
    bool Apply(bool undo) override;

private:
    explicit TextListUndo(int kind) : UndoItem(kind) {}

    // Faces, then vertices, then edges, in list order; empty for no text.
    std::vector<std::string> mTexts;
};
