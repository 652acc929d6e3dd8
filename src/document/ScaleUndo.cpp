#include "document/ScaleUndo.h"

#include "kernel/UndoKinds.h"
#include "kernel/UnitSettings.h"

ScaleUndo::ScaleUndo() : UndoItem(kUndoScaleChange), mScale(GetUnitSettings().GetScale()) {}

bool ScaleUndo::Apply(bool /*undo*/)
{
    UnitSettings& units = GetUnitSettings();
    const double current = units.GetScale();
    // The scale tells the Info bar itself.
    units.SetScale(mScale, false);
    mScale = current;
    return true;
}
