#pragma once

#include "document/UndoItem.h"

#include <vector>

// The edges the user cut in the nets of both sides of the current model, before and after one cut
// or join. Undo and redo each set their side's cuts and make the nets again, so a net made afresh
// since (by another step's undo) still gets the cuts of its state.
class NetCutUndo : public UndoItem
{
public:
    // Null without a 3D model whose side has a mesh.
    static NetCutUndo* Capture(int kind);

    int32_t GetSize() const override;
    // False when no side's cuts changed.
    bool CloseUndo() override;
    bool Apply(bool undo) override;

private:
    explicit NetCutUndo(int kind) : UndoItem(kind) {}

    struct Side
    {
        int edgeSlots = -1;  // the mesh the cuts number; -1 without one
        std::vector<int> before;
        std::vector<int> after;
    };
    Side mSides[2];
};
