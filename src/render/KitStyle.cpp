/*
 * Switches the kit style on and off by exchanging two records of display settings with the
 * program's live ones, and keeps the face colours to give back afterwards. Applying a record also
 * sets the style flag, because the flag is one of its fields. Suspend and resume exchange the same
 * records for a short while, without touching colours or asking for a redraw.
 */
#include "render/KitStyle.h"

#include "kernel/RenderSettings.h"
#include "kernel/Shell.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/KitColors.h"
#include "model/Poly.h"
#include "render/NewView.h"

#include <utility>
#include <vector>

namespace
{
KitDisplaySettings& SavedNormalSettings()
{
    static KitDisplaySettings settings;
    return settings;
}

KitDisplaySettings& KitSettings()
{
    static KitDisplaySettings settings;
    return settings;
}

// The face colours of the model that was current when the style came on, both sides in list
// order, to be given back when it goes off. The model is only compared, never reached through.
struct SavedFaceColors
{
    const Poly* poly = nullptr;
    std::vector<std::pair<ColorRGB, ColorRGB>> sides[2];
};

SavedFaceColors& SavedColors()
{
    static SavedFaceColors saved;
    return saved;
}

ElemList& SideList(Poly& poly, int side)
{
    return side == 0 ? static_cast<ElemList&>(poly.mFaces) : static_cast<ElemList&>(poly.mVerts);
}

// Replaces whatever was saved before; with no model the record is left empty, with a null poly.
void SaveFaceColors(Poly* poly)
{
    SavedFaceColors& saved = SavedColors();
    saved = SavedFaceColors();
    if (!poly)
        return;
    saved.poly = poly;
    for (int side = 0; side < 2; ++side)
        for (const FaceVert* f = SideList(*poly, side).mFirst; f; f = f->mNext)
            saved.sides[side].emplace_back(f->mColor, f->mBackColor);
}

// The model of the switch-on with its faces as they were takes its colours back; any other model
// (opened while the style was on) takes its colour scheme's.
void GiveBackFaceColors(Poly* poly)
{
    SavedFaceColors& saved = SavedColors();
    if (poly)
    {
        // Only the address and the two element counts are compared. A model saved with 20 faces
        // that now has 21 counts as another one, and both its lists are then coloured by the
        // scheme.
        bool same = poly == saved.poly;
        for (int side = 0; side < 2 && same; ++side)
            same = size_t(SideList(*poly, side).mCount) == saved.sides[side].size();
        for (int side = 0; side < 2; ++side)
        {
            ElemList& list = SideList(*poly, side);
            if (!same)
            {
                poly->ColorFaces(&list);
                continue;
            }
            size_t i = 0;
            for (FaceVert* f = list.mFirst; f; f = f->mNext, ++i)
            {
                f->mColor = saved.sides[side][i].first;
                f->mBackColor = saved.sides[side][i].second;
            }
        }
        poly->mFlags |= Poly::kRecolorFaceDiagrams;
        GetShell().InvalidateModelDisplay(poly, false, false);
        GetShell().InvalidateModelDisplay(poly, true, false);
    }
    saved = SavedFaceColors();
}
}  // namespace

void KitDisplaySettings::Capture()
{
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    kitStyle = GetRenderSettings().kitStyle;
    showVerts = o.mShowVerts;
    showEdges = o.mShowEdges;
    spheresAndCylinders = o.mSpheresAndCylinders;
    sphereRadBasedOn = o.mSphereRadBasedOn;
    sphereRad = o.mSphereRad;
    cylinderRad = o.mCylinderRad;
}

void KitDisplaySettings::Apply() const
{
    ElementDisplayOptions& o = GetElementDisplayOptions();
    GetRenderSettings().kitStyle = kitStyle;
    o.mShowVerts = showVerts;
    o.mShowEdges = showEdges;
    o.mSpheresAndCylinders = spheresAndCylinders;
    o.mSphereRadBasedOn = sphereRadBasedOn;
    o.mSphereRad = sphereRad;
    o.mCylinderRad = cylinderRad;
}

void SetKitStyle(bool on, Poly* current)
{
    if (on == GetRenderSettings().kitStyle)
        return;
    if (on)
    {
        // The order matters: the user's settings and colours are read before the kit values
        // overwrite them. The flag is still off here, so the saved record holds it as off.
        SavedNormalSettings().Capture();
        SaveFaceColors(current);
        KitSettings().SetDefaults();
        KitSettings().Apply();
        AssignKitColorsToPoly(current);
        GetShell().UpdateGeomagAvailability();
    }
    else
    {
        // This also clears the style flag, which was captured as off.
        SavedNormalSettings().Apply();
        GiveBackFaceColors(current);
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            NewView::ClearMessage(v);
    }
    GetShell().InfoNeedsUpdate(15);
    NewView::InvalidateAll(false, true);
}

bool SuspendKitStyle()
{
    if (!GetRenderSettings().kitStyle)
        return false;
    // Changes made while the style is on survive the bracket.
    KitSettings().Capture();
    // The style flag goes off with the user's record, which is how ResumeKitStyle recognises a
    // suspension.
    SavedNormalSettings().Apply();
    return true;
}

void ResumeKitStyle(bool wasSuspended)
{
    // After a suspension the flag is off and wasSuspended true, so the kit record is applied
    // again. When the style was off all along both are false and nothing happens.
    if (GetRenderSettings().kitStyle == wasSuspended)
        return;
    KitSettings().Apply();
}
