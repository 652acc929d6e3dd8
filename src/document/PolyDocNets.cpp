// The Nets menu's options: they are program settings that change the shape of the nets, so the
// nets that exist are made again.

#include "document/PolyDoc.h"

#include "document/ModelRecord.h"
#include "kernel/NetTabSettings.h"
#include "kernel/Prompt.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "mesh/Edge3D.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetTab.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "polytope4d/Polytope4D.h"
#include "platform/CommandIds.h"
#include "stellation/Stellation.h"

#include <wx/event.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Turns the choices of the net commands into program settings and brings nets, tabs and panes into
// line with them. Tables pair command ids with setting values, and BindNetCommands gives their
// rows a handler that applies the value and one that shows the check mark. Edge methods, colour
// mixing and the face limit go through RebuildNets for a 3D model, tab choices go through
// RebuildTabs, and edge data only needs a redraw. A setting is stored before the rebuild that
// depends on it. For a 4D model, a new face limit frees the nets instead of remaking them on the
// spot.
const struct
{
    int command;
    int method;
} kMethodCommands[] = {
    {kCmdEdgesTongueInGroove, kCoincTongueInGroove},
    {kCmdEdgesInternalSupport, kCoincInternalSupport},
    {kCmdEdgesNoInternalSupport, kCoincNoInternalSupport},
    {kCmdEdgesDisconnected, kCoincUnconnected},
};

const struct
{
    int command;
    int mode;
} kMixingCommands[] = {
    {kCmdColorMixingAuto, kAutoColorPages},
    {kCmdColorMixingOnePerNet, kSingleColorPages},
    {kCmdColorMixingAllow, kMultiColorPages},
};
const struct
{
    int command;
    int shown;
} kShownCommands[] = {
    {kCmdFoldingAllNets, kNetsShownAll},
    {kCmdFoldingOneNetType, kNetsShownOneType},
    {kCmdFoldingOneNet, kNetsShownOne},
};

// These share one word of flags, but ChooseNetEdgeData clears the whole group before it sets one,
// so the menu shows one kind at a time.
const struct
{
    int command;
    int bit;
} kEdgeDataCommands[] = {
    {kCmdEdgeDataConnectionIds, kNetEdgeConnectionIds}, {kCmdEdgeDataNames, kNetEdgeNames},
    {kCmdEdgeDataTypeNames, kNetEdgeTypeNames},         {kCmdEdgeDataLengths, kNetEdgeLengths},
    {kCmdEdgeDataDihedralAngles, kNetEdgeDihedrals},    {kCmdEdgeDataMitreAngles, kNetEdgeMitres},
};

bool Is3DModel()
{
    const Poly* poly = GetCurrentPoly();
    return poly && !(poly->mFlags & Poly::kIs4D);
}

// Kind 0 is meaningful only for a selected edge: without one its item is disabled and its handler
// returns at once.
const struct
{
    int command;
    int kind;
} kTabCommands[] = {
    {kCmdTabsDefault, 0},
    {kCmdTabsNone, 1},
    {kCmdTabsSingle, kTabTypeSingle},
    {kCmdTabsDouble, kTabTypeDouble},
};

// Every mesh of the current model that has nets gets its tabs again; except, the mesh whose tabs
// were just made.
void RebuildTabs(const Model3D* except)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || poly->mFlags & Poly::kIs4D)
        return;
    for (Stellation* side : {GetFaceStellation(*poly), GetVertStellation(*poly)})
    {
        Model3D* mesh = side ? side->PeekModel3D() : nullptr;
        // A side may have no mesh, so HasNets can be handed null here, as it is in RebuildNets.
        if (mesh != except && Model3D::HasNets(mesh))
            mesh->CreateTabs();
    }
    GetShell().InvalidateViewsOfType(kViewFamilyNet, 0);
}

// Asks in the user's unit and stores the size in twips; a cancelled prompt changes neither the
// setting nor the tabs.
void PromptTabSize()
{
    const UnitSettings& units = GetUnitSettings();
    // The size is kept to a float's precision: shown to it, it reads as it was typed.
    char shown[32];
    // Seven significant digits hide the tail a float shows as a double: 0.1 kept as 0.100000001 is
    // printed as 0.1 and read back as 0.1.
    std::snprintf(shown, sizeof shown, "%.7g", GetTabSize());
    double size = std::strtod(shown, nullptr);
    const std::string prompt = std::string("Enter tab size (") + units.GetUnitName() + ")";
    if (!PromptReal(prompt.c_str(), size))
        return;
    SetTabSizeTwips(units.UnitsToTwips(size));
    // No mesh has new tabs yet, so both sides are done.
    RebuildTabs(nullptr);
}

void FitNetPanes()
{
    // New nets take other room than the old: the panes that show them are fitted as for a new model.
    Shell& shell = GetShell();
    // NextView gives the first view for null and null after the last.
    for (void* v = shell.NextView(nullptr); v; v = shell.NextView(v))
    {
        const int code = shell.ViewTypeCode(v);
        if (code == kViewTypeNet2D || code == kViewTypeNet3D)
            shell.RequestViewFit(v, 1);
    }
}
}  // namespace

// Behaves as a radio group that can be switched off: with names shown, choosing lengths replaces
// them, while choosing names again leaves no kind shown. A bit of 0 clears the group. Flags
// outside kNetEdgeDataKinds are kept.
void ChooseNetEdgeData(int bit)
{
    int& data = GetUnitSettings().mNetEdgeData;
    // Must be read before the group is cleared, or choosing the kind already shown could not
    // switch it off.
    const bool wasSet = bit && (data & bit);
    data &= ~kNetEdgeDataKinds;
    if (!wasSet)
        data |= bit;
}

// Remakes the nets of the face and vertex sides, but only where a mesh already has some. Returns
// false, without redrawing, when there is no 3D model or neither side has nets.
bool CPolyDoc::RebuildNets()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || poly->mFlags & Poly::kIs4D)
        return false;
    bool any = false;
    for (Stellation* side : {GetFaceStellation(*poly), GetVertStellation(*poly)})
    {
        Model3D* mesh = side ? side->PeekModel3D() : nullptr;
        if (!Model3D::HasNets(mesh))
            continue;
        mesh->CreateNets();
        any = true;
    }
    if (!any)
        return false;
    // While edges are being cut, all views are redrawn and not just the net panes.
    if (GetMouseMode() == kMouseModeCutEdges)
        GetShell().InvalidateAllViews(false, 0);
    else
        GetShell().InvalidateViewsOfType(kViewFamilyNet, 0);
    FitNetPanes();
    return true;
}

// One setting serves faces in 3D and cells in 4D; only the wording of the question differs.
// Without a model the number is still stored, and RebuildNets then finds nothing to do.
void CPolyDoc::PromptMaxFacesPerNet()
{
    UnitSettings& units = GetUnitSettings();
    int value = units.mMaxFacesPerNet;
    Poly* poly = GetCurrentPoly();
    const bool is4D = poly && (poly->mFlags & Poly::kIs4D);
    if (!PromptInteger(is4D ? "Maximum number of cells allowed per net:" : "Maximum number of faces allowed per net:",
                       value))
        return;
    // A net holds at least one face, so an entry of 0 or -5 is stored as 1.
    units.mMaxFacesPerNet = value < 1 ? 1 : value;
    if (!is4D)
    {
        RebuildNets();
        return;
    }
    // The nets of cells are made again, to the new limit, when a net pane next draws them; both
    // sides' nets were cut to the old one.
    if (Polytope4D* polytope = poly->mPolytope.get())
    {
        polytope->FreeNets();
        // Only a dual that exists already can hold old nets, so none is built just to be cleared.
        if (Polytope4D* dual = polytope->GetDualIfBuilt())
            dual->FreeNets();
    }
    GetShell().InvalidateViewsOfType(kViewFamilyNet, 0);
    FitNetPanes();
}

void CPolyDoc::SetCoincEdgeMethod(int method)
{
    // RebuildNets takes no argument, so the new method has to be in the settings before it runs.
    GetUnitSettings().mCoincEdgeMethod = method;
    RebuildNets();
}

void CPolyDoc::SetColorMixing(int mode)
{
    GetUnitSettings().mColorPagesMode = mode;
    RebuildNets();
}

// Handlers capture a copy of the table value, not the loop's row. Check marks are worked out from
// the settings on each update, so a setting changed elsewhere is shown correctly too.
void CPolyDoc::BindNetCommands()
{
    for (const auto& c : kShownCommands)
    {
        const int shown = c.shown;
        Bind(
            wxEVT_MENU,
            [shown](wxCommandEvent&) {
                // Compared before the setting is overwritten; afterwards the two would always
                // agree and no pane would be fitted again.
                const bool changed = GetNetsShownInFoldingView() != shown;
                SetNetsShownInFoldingView(shown);
                // The folding pane's arrows step through models or through nets as it shows.
                Shell& shell = GetShell();
                shell.UpdateAllViewButtons();
                shell.InvalidateViewsOfType(kViewTypeNet3D, 0);
                // Other nets take other room: a pane framed for one net would cut all of them off.
                if (changed)
                    for (void* v = shell.NextView(nullptr); v; v = shell.NextView(v))
                        if (shell.ViewTypeCode(v) == kViewTypeNet3D)
                            shell.RequestViewFit(v, 1);
            },
            c.command);
        Bind(
            wxEVT_UPDATE_UI, [shown](wxUpdateUIEvent& event) { event.Check(GetNetsShownInFoldingView() == shown); },
            c.command);
    }
    for (const auto& c : kEdgeDataCommands)
    {
        const int bit = c.bit;
        Bind(
            wxEVT_MENU,
            [bit](wxCommandEvent&) {
                ChooseNetEdgeData(bit);
                GetShell().InvalidateAllViews(false, 0);
            },
            c.command);
        Bind(
            wxEVT_UPDATE_UI,
            [bit](wxUpdateUIEvent& event) { event.Check((GetUnitSettings().mNetEdgeData & bit) != 0); }, c.command);
    }
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            // Clears the edge data kinds but leaves the other flags in the word as they are.
            ChooseNetEdgeData(0);
            GetShell().InvalidateAllViews(false, 0);
        },
        kCmdEdgeDataNone);
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) { event.Check(!(GetUnitSettings().mNetEdgeData & kNetEdgeDataKinds)); },
        kCmdEdgeDataNone);
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            // Flips this flag alone, so face angles can be shown together with a kind of edge
            // data.
            GetUnitSettings().mNetEdgeData ^= kNetFaceAngles;
            GetShell().InvalidateAllViews(false, 0);
        },
        kCmdShowFaceAngles);
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) { event.Check((GetUnitSettings().mNetEdgeData & kNetFaceAngles) != 0); },
        kCmdShowFaceAngles);
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            Model3D* mesh = GetCurrentModel3D();
            if (mesh && mesh->mSelectedEdge)
                mesh->SelectEdge(mesh->mSelectedEdge->GetNeighInNet(false));
        },
        kCmdSelectNeighbouringEdge);
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) {
            // A 4D model gives a null mesh here, which disables the item.
            const Model3D* mesh = Is3DModel() ? GetCurrentModel3D() : nullptr;
            event.Enable(mesh && mesh->mSelectedEdge);
        },
        kCmdSelectNeighbouringEdge);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { PromptMaxFacesPerNet(); }, kCmdMaximumFacesPerNet);
    for (const auto& c : kTabCommands)
    {
        const int kind = c.kind;
        Bind(
            wxEVT_MENU,
            [kind](wxCommandEvent&) {
                Model3D* mesh = Is3DModel() ? GetCurrentModel3D() : nullptr;
                // A selected edge makes the choice concern that edge; otherwise it concerns the
                // model, or the program's setting when the mesh has no nets.
                const bool perEdge = mesh && mesh->mSelectedEdge;
                if (!perEdge && kind == 0)
                    return;
                // Three cases: a mesh with nets takes the choice itself; without nets and without
                // a selected edge the choice becomes the program's tab type; with a selected edge
                // but no nets nothing is stored.
                if (Model3D::HasNets(mesh))
                    ChooseTabKind(mesh, kind);
                else if (!perEdge)
                    GetNetTabSettings().tabType = kind;
                // The model's kind concerns both sides.
                RebuildTabs(perEdge ? mesh : (Model3D::HasNets(mesh) ? mesh : nullptr));
            },
            c.command);
        Bind(
            wxEVT_UPDATE_UI,
            [kind](wxUpdateUIEvent& event) {
                const Model3D* mesh = Is3DModel() ? GetCurrentModel3D() : nullptr;
                event.Enable(Is3DModel() && (kind != 0 || (mesh && mesh->mSelectedEdge)));
                // The mesh is null for a 4D model or none, so GetShownTabKind has to accept null.
                event.Check(GetShownTabKind(mesh) == kind);
            },
            c.command);
    }
    Bind(wxEVT_MENU, [](wxCommandEvent&) { PromptTabSize(); }, kCmdTabSize);
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            NetTabSettings& tabs = GetNetTabSettings();
            // Only the drawing in the folding panes changes; the tabs themselves are not made
            // again.
            tabs.show3DTabs = !tabs.show3DTabs;
            GetShell().InvalidateViewsOfType(kViewTypeNet3D, 0);
        },
        kCmdShowTabsInFoldingView);
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetNetTabSettings().show3DTabs); },
        kCmdShowTabsInFoldingView);
    for (const auto& c : kMethodCommands)
    {
        const int method = c.method;
        // Choosing the method already in force still remakes the nets, because SetCoincEdgeMethod
        // does not compare it with the old one.
        Bind(wxEVT_MENU, [this, method](wxCommandEvent&) { SetCoincEdgeMethod(method); }, c.command);
        Bind(
            wxEVT_UPDATE_UI,
            [method](wxUpdateUIEvent& event) { event.Check(GetUnitSettings().mCoincEdgeMethod == method); },
            c.command);
    }
    for (const auto& c : kMixingCommands)
    {
        const int mode = c.mode;
        // As with the edge methods, the nets are remade even when the mode stays the same.
        Bind(wxEVT_MENU, [this, mode](wxCommandEvent&) { SetColorMixing(mode); }, c.command);
        Bind(
            wxEVT_UPDATE_UI,
            [mode](wxUpdateUIEvent& event) { event.Check(GetUnitSettings().mColorPagesMode == mode); }, c.command);
    }
}
