#include "document/ScaleUndo.h"

#include "kernel/UndoKinds.h"
#include "kernel/UnitSettings.h"

ScaleUndo::ScaleUndo()
    : UndoItem(kUndoScaleChange), mScale(GetUnitSettings().GetScale()), mChosenScale(GetUnitSettings().GetChosenScale())
{
}

bool ScaleUndo::Apply(bool /*undo*/)
{
    UnitSettings& units = GetUnitSettings();
    const double current = units.GetScale();
    const double chosen = units.GetChosenScale();
    units.SetChosenScale(mChosenScale);
    // The scale tells the Info bar itself.
    units.SetScale(mScale, false);
    mScale = current;
    mChosenScale = chosen;
    return true;
}
