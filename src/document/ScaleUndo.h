#pragma once

#include "document/UndoItem.h"

// The model scale of the unit settings before a change of scale, and the scale the user had chosen;
// applying it exchanges the stored scales with the current ones.
class ScaleUndo : public UndoItem
{
public:
    ScaleUndo();

    int32_t GetSize() const override { return 24; }
    bool Apply(bool undo) override;

    double GetStoredScale() const { return mScale; }

private:
    double mScale;
    double mChosenScale;
};
