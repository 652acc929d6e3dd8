#pragma once

#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/UnitSettings.h"
#include "library/SceneFile.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "render/OpenGLView.h"
#include "view/ViewThrows.h"

// The program-wide switches of the Options menu, which outlive any window: a test that may send
// their commands puts them back, so that the next test starts with the program's.
struct SavedProgramOptions
{
    ElementDisplayOptions display = GetElementDisplayOptions();
    SceneParameters scene = GetSceneParameters();
    bool clamp = gClampMorphing;
    bool pivot = gPivotAroundAxis;
    int32_t netEdgeData = GetUnitSettings().mNetEdgeData;
    bool recolour = Poly::sRecolourOnSymmetryChange;
    bool keepLayout = KeepLayoutWhenOpening();
    bool implode = GetExplosionImplodeAllowed();
    bool viewsLocked = OpenGLView::ViewsLocked();

    void Restore() const
    {
        GetElementDisplayOptions() = display;
        GetSceneParameters() = scene;
        gClampMorphing = clamp;
        gPivotAroundAxis = pivot;
        GetUnitSettings().mNetEdgeData = netEdgeData;
        Poly::sRecolourOnSymmetryChange = recolour;
        KeepLayoutWhenOpening() = keepLayout;
        SetExplosionImplodeAllowed(implode);
        OpenGLView::ViewsLocked() = viewsLocked;
    }
};
