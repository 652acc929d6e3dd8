// The Color menu commands of the model pane: colouring as a compound, the default vertex, edge,
// midsphere and cell-line colours and the edge colouring.

#include "document/ModelRecord.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "model/ColorSchemes.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/StellationSettings.h"
#include "platform/CommandIds.h"
#include "polytope4d/Polytope4D.h"
#include "render/NewView.h"
#include "render/PickColor.h"
#include "view/ColorChanges.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"

#include <string>

namespace
{
// Each row ties a menu command to the mode it sets. BindColorCommands walks the table and binds
// both the click and the check mark from a row, so a new colouring needs just a row here. The
// modes must differ from one another, because the check mark is found by comparing the mode with
// the current one.
constexpr struct
{
    int command;
    int mode;
} kEdgeColorings[] = {
    {kCmdEdgeColorsSame, kEdgeColorAllSame},
    {kCmdEdgeColorsByTypeWithReflections, kEdgeColorByTypeWithReflections},
    {kCmdEdgeColorsByTypeWithoutReflections, kEdgeColorByType},
    {kCmdEdgeColorsParallel, kEdgeColorParallel},
    {kCmdEdgeColorsGreatCircles, kEdgeColorGreatCircles},
    {kCmdEdgeColorsFromFaces, kEdgeColorFromFaces},
    {kCmdEdgeColorsFromFacesComplement, kEdgeColorFromFacesComplement},
};

std::string SphereOptionsPath()
{
    return CommandMenuPath(kCmdSphereCylinderOptions,
                           "Display->Vertex & Edge Options->Sphere and Cylinder Options...");
}

// A colour of the program's own that the panes show: chosen, then every pane redrawn.
void PickDisplayColor(ColorRGB& color)
{
    // PickColor gets the caller's own colour by reference, so the setting itself is edited in
    // place. The redraw is skipped when it returns false.
    if (PickColor(color, false))
        NewView::InvalidateAll(false, true);
}
}  // namespace

bool CPolyView::ShowsOneSide() const
{
    // One of the three family bits is enough.
    return (mViewType & (kViewFamilyBaseOnly | kViewFamilyDualOnly | kViewFamilyFollowsSide)) != 0;
}

bool CPolyView::CanColorAsCompound() const
{
    // Both the menu item's enabled state and its handler ask this, so the two can't disagree about
    // when the command applies.
    const Poly* poly = GetCurrentPoly();
    return poly && ShowsOneSide() && !ShowsMeshParts(mViewType);
}

void CPolyView::ChooseDefaultVertexColor()
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    // The picker works on a copy, so a false return leaves the stored option as it was.
    ColorRGB color = options.mDefaultVertColor;
    if (!PickColor(color, false))
        return;
    options.mDefaultVertColor = color;
    // The new colour is already stored at this point; the messages just explain why nothing may
    // seem to change. The sphere note is reached only when vertices are shown, so at most one of
    // the two appears.
    if (!options.mShowVerts && !options.mShowStelVerts)
        NewView::SetMessage(this, "The effect of changing this option won't be apparent unless you use\n\"%s\".",
                            CommandMenuPath(kCmdShowVertices, "Display->Vertex & Edge Options->Show Vertices").c_str());
    else if (DrawSpheresAtVerts() && options.mSphereMaterial != 1)
        NewView::SetMessage(this,
                            "Note: this change does not affect the color of spheres\ndisplayed at vertices.  If that "
                            "was your intention, please use\n\"%s\".",
                            SphereOptionsPath().c_str());
    NewView::InvalidateAll(false, true);
}

void CPolyView::ChooseDefaultEdgeColor()
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    // The old colour is kept because SetDefaultEdgeColor takes it along with the new one.
    const ColorRGB old = options.mDefaultEdgeColor;
    ColorRGB color = old;
    if (!PickColor(color, false))
        return;
    // With a model open the change goes through the model, which gets both colours; without one
    // the option is written directly.
    if (Poly* poly = GetCurrentPoly())
        poly->SetDefaultEdgeColor(color, &old);
    else
        options.mDefaultEdgeColor = color;
    // The 2D net is exempt from this hint, even with both edge options off.
    if (!options.mShowEdges && !options.mShowStelEdges && mViewType != kViewTypeNet2D)
        NewView::SetMessage(this, "The effect of changing this option won't be apparent unless you use\n\"%s\".",
                            CommandMenuPath(kCmdShowEdges, "Display->Vertex & Edge Options->Show Edges").c_str());
    else if (DrawCylindersAtEdges() && options.mCylinderMaterial != 1)
        NewView::SetMessage(this,
                            "Note: this change does not affect the color of cylinders\ndisplayed along edges.  If "
                            "that was your intention, please use\n\"%s\".",
                            SphereOptionsPath().c_str());
    NewView::InvalidateAll(false, true);
}

void CPolyView::SetEdgeColoring(int mode)
{
    // The shared scheme is written first, since the call on the model isn't told the mode. The
    // check marks bound below read the same value.
    EdgeColorScheme() = mode;
    if (Poly* poly = GetCurrentPoly())
        poly->SetEdgeColorScheme(true);
}

void CPolyView::ColorAlongProjectionAxis()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !poly->mPolytope)
        return;
    // The pane looks along the last row of its 4D turn.
    const Vec4D axis{mRotation4D.At(3, 0), mRotation4D.At(3, 1), mRotation4D.At(3, 2), mRotation4D.At(3, 3)};
    // The undo step is opened before the cells are recoloured and closed straight after. The early
    // return stands above it, so no path leaves a step open.
    GetShell().AddUndo(kUndoColorChange, false);
    poly->mPolytope->ColorCellsAlong(axis);
    GetShell().CloseUndo();
    WarnIfRainbowMode();
    GetShell().FaceColorsChanged(poly, true);
    NewView::InvalidateAll(false, true);
}

void CPolyView::BindColorCommands()
{
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ColorAlongProjectionAxis(); }, kCmdColorAlong4DAxis);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // The handler tests the condition again instead of relying on the item having been
            // greyed out.
            if (Poly* poly = GetCurrentPoly(); poly && CanColorAsCompound())
                poly->SetFaceColorScheme(kFaceColorAsCompound, uint32_t(-1));
        },
        kCmdColorAsCompound);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanColorAsCompound()); }, kCmdColorAsCompound);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ChooseDefaultVertexColor(); }, kCmdDefaultVertexColor);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ChooseDefaultEdgeColor(); }, kCmdDefaultEdgeColor);
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            // A reference, so the flip changes the option itself and the check mark below follows
            // it.
            bool& same = GetElementDisplayOptions().mColorVertsSameAsDualFace;
            same = !same;
            NewView::InvalidateAll(false, true);
        },
        kCmdVertexColorsFromDualFaces);
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) { event.Check(GetElementDisplayOptions().mColorVertsSameAsDualFace); },
        kCmdVertexColorsFromDualFaces);
    for (const auto& c : kEdgeColorings)
    {
        // Copied into a local so that both handlers hold the plain number, and nothing of the loop
        // variable, when they run later.
        const int mode = c.mode;
        Bind(wxEVT_MENU, [this, mode](wxCommandEvent&) { SetEdgeColoring(mode); }, c.command);
        Bind(wxEVT_UPDATE_UI, [mode](wxUpdateUIEvent& event) { event.Check(EdgeColorScheme() == mode); }, c.command);
    }
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { PickDisplayColor(GetElementDisplayOptions().mMidsphereColor); },
        kCmdSetMidsphereColor);
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { PickDisplayColor(GetStellationSettings().cellLineColor); },
        kCmdSetCellLineColor);
}
