// The model pane's 4D projection: what it projects and how, the directions it looks along, and the
// 4D menu's commands that act on it.

#include "kernel/Messages.h"
#include "kernel/PickedPoints.h"
#include "kernel/Prompt.h"
#include "kernel/ReadFraction.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/Tolerance.h"
#include "kernel/UndoKinds.h"
#include "kernel/UnitSettings.h"
#include "kernel/WaitCursor.h"
#include "kernel/ViewTypes.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "operations/Duoprisms4D.h"
#include "operations/Measurement.h"
#include "platform/CommandIds.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"
#include "polytope4d/Prisms4D.h"
#include "polytope4d/Projection4D.h"
#include "polytope4d/VertexFigurePolychoron.h"
#include "render/NewView.h"
#include "view/ElementMaterial.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"
#include "view/SectionDisplay.h"
#include "view/ViewDisplayOptions.h"
#include "view/ViewThrows.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The pane arrives as a void pointer, and static_cast checks nothing at run time, so the pointer
// registered with a view must have been a CPolyView* itself and not one of its base classes. A
// null view counts the cell as shown.
bool CellShownInView(void* view, const Cell4D* cell)
{
    auto* pane = static_cast<CPolyView*>(view);
    return !pane || pane->IsCellShown4D(cell, true);
}

// Runs through the hook that InstallHooks4D sets. The two halves answer to separate settings, so
// the projection, the cross-section, both or neither may turn. A null polytope is harmless:
// SetAutoProjectionDirection returns at once, and the second half tests the pointer itself.
void TurnPanesToAutomaticDirection(Polytope4D* polytope)
{
    if (GetAutoProjection4D())
        CPolyView::SetAutoProjectionDirection(polytope);
    // Filled in by the last test of the condition below, so it is used only when that getter
    // returned true.
    Vec4D direction;
    if (polytope && GetViewDisplayOptions().autoSectionDirection && polytope->GetAutoCrossSectionDirection(direction))
        SetCrossSectionDirection4D(direction);
}

// The cross-section that follows the projection takes the pane's rotation.
void SyncSliceToProjection(const CPolyView& view)
{
    // The setting is tested here so that callers can call this after a turn without asking first.
    // It reads the view's rotation as it stands, so the new rotation must already be stored.
    SceneParameters& scene = GetSceneParameters();
    if (!scene.sliceSameAsProj)
        return;
    SetSliceFromRotation4D(view.GetRotation4D());
}

// The type is the value kept in mProjection4D. IsOrthogonal4D compares it with 1 and 2 by number,
// so a change to the numbers here has to be made there too.
const struct
{
    int command;
    int type;
} kProjectionTypes[] = {
    {kCmdProjection4DPerspective, 0},
    {kCmdProjection4DOrthogonal, 1},
    {kCmdProjection4DSameAs3D, 2},
};

// Each getter returns false when it has no direction to give, and the handlers in Bind4DCommands
// then leave the projection alone.
const struct
{
    int command;
    bool (Polytope4D::*preset)(Vec4D&);
} kDirectionPresets[] = {
    {kCmdProjectCellFirst, &Polytope4D::GetCellFirstDirection},
    {kCmdProjectFaceFirst, &Polytope4D::GetFaceFirstDirection},
    {kCmdProjectEdgeFirst, &Polytope4D::GetEdgeFirstDirection},
    {kCmdProjectVertexFirst, &Polytope4D::GetVertexFirstDirection},
};

// The same four getters as for the projection, so a cell-first section and a cell-first projection
// of one polytope are given the same direction.
const struct
{
    int command;
    bool (Polytope4D::*preset)(Vec4D&);
} kSectionPresets[] = {
    {kCmdSectionCellFirst, &Polytope4D::GetCellFirstDirection},
    {kCmdSectionFaceFirst, &Polytope4D::GetFaceFirstDirection},
    {kCmdSectionEdgeFirst, &Polytope4D::GetEdgeFirstDirection},
    {kCmdSectionVertexFirst, &Polytope4D::GetVertexFirstDirection},
};

// Both tests come before the throws are stopped, so a command that finds no polytope or no
// direction leaves a moving section moving. The parentheses around polytope->*preset are needed
// because a call binds tighter than ->*.
void CutAcross4D(Polytope4D* polytope, bool (Polytope4D::*preset)(Vec4D&))
{
    Vec4D direction;
    if (!polytope || !(polytope->*preset)(direction))
        return;
    // A throw left running would go on moving the section away from the direction set next.
    StopSliceThrows();
    ChooseCrossSectionDirection4D(direction);
}

// The most specific element selected: a vertex, else an edge, else a face, else the current cell.
bool (Polytope4D::*SelectedPreset())(Vec4D&)
{
    // The first match wins, so a selected vertex decides even when its cell is selected as well.
    // Only the getter is chosen here; CutAcross4D calls it and copes if it finds no direction.
    const Selection4D& sel = GetSelection4D();
    if (sel.mVert)
        return &Polytope4D::GetVertexFirstDirection;
    if (sel.mEdge)
        return &Polytope4D::GetEdgeFirstDirection;
    if (sel.mFace)
        return &Polytope4D::GetFaceFirstDirection;
    return &Polytope4D::GetCellFirstDirection;
}

// Back and front hiding share one mode value, so the menu marks at most one of them. Only panes of
// the 3D family are redrawn.
void ToggleCellHiding(int mode)
{
    ToggleCellHidingMode4D(mode);
    InvalidateViewsOfType(kViewFamily3D, false);
}
}  // namespace

// The hooks belong to the program and not to a pane, so none of them captures one. They look up
// the current model each time they run, which keeps them valid after the model is replaced.
void CPolyView::InstallHooks4D()
{
    Polytope4D::SetCellShownQuery(&CellShownInView);
    Polytope4D::SetPolytopeShownHook(&TurnPanesToAutomaticDirection);
    // The models are compared by address: a Poly that is not the current one gets false, even if
    // it has the same shape.
    Poly::SetAutoSectionDirectionQuery(
        [](const Poly& poly) { return GetViewDisplayOptions().autoSectionDirection && &poly == GetCurrentPoly(); });
    // The setting can change while there is no model or only a 3D one, hence both tests.
    SetNetShrinkChangedHook([] {
        Poly* poly = GetCurrentPoly();
        if (poly && poly->mPolytope)
            poly->mPolytope->UpdateNetExplodeFlag();
    });
}

// Null means that there is no model or that it is a 3D one, and the 4D commands use this as their
// test. The pointer is borrowed from the model, so it must not be kept across a call that replaces
// the model.
Polytope4D* CPolyView::GetViewPolytope4D() const
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !poly->mPolytope)
        return nullptr;
    return ShowsDual() ? poly->mPolytope->GetDual() : poly->mPolytope.get();
}

// Type 2 follows the pane's own 3D projection: with a 3D perspective it gives false, with a 3D
// orthogonal view true. Type 0 gives false whatever the 3D view does.
bool CPolyView::IsOrthogonal4D() const
{
    return mProjection4D == 1 || (mProjection4D == 2 && IsOrthogonal());
}

// Builds a snapshot by value from the pane's present state. Turning the pane afterwards does not
// alter a View4D already made, so one drawing can use the same view for all its points.
View4D CPolyView::MakeView4D() const
{
    View4D view;
    view.rotation = mRotation4D;
    view.orthogonal = IsOrthogonal4D();
    view.radius = GetViewRadius(0);
    // The const is cast away only to fit the field; CellShownInView, which turns such a pointer
    // back into a pane, calls a const method on it.
    view.shellView = const_cast<CPolyView*>(this);
    const int picking = GetSelectionMode();
    // A negative selection mode sets all 24 low bits, so nothing within them is masked out. Zero
    // or more is used as the mask itself, so 0 lets nothing be picked.
    view.pickMask = picking < 0 ? 0xFFFFFFu : unsigned(picking);
    // The morphs these panes draw are polytopes of their own: their elements are not the model's.
    if (mViewType == kViewTypeMorphWithRects || mViewType == kViewTypeMorphTiltQuads)
        view.pickMask = 0;
    return view;
}

const View4D* CPolyView::GetView4D() const
{
    // The pointer leads to one member that each call overwrites. Its address stays the same but
    // its contents change, so a caller that needs the earlier view must copy it.
    mView4D = MakeView4D();
    return &mView4D;
}

double CPolyView::Project4DPoint(Vec3D& out, const Vec4D& p, double a, const Polytope4D* polytope) const
{
    // The leading :: is needed, since inside the class the bare name finds this member and hides
    // the free function. A View4D is built on each call, so loops over many points do better to
    // make one and call the free function, as Draw4DSpheresAndCylinders does.
    return ::Project4DPoint(MakeView4D(), out, p, a, polytope);
}

bool CPolyView::IsCellShown4D(const Cell4D* cell, bool edgeOnAnswer) const
{
    return ::IsCellShown4D(MakeView4D(), cell, edgeOnAnswer);
}

// Called whenever a rotation is set outright, because a throw still running would turn the pane
// away from it again.
void CPolyView::Stop4DThrows()
{
    mRotate4DThrow.Stop();
    mTunnel4DThrow.Stop();
    mRotateThrough4DThrow.Stop();
}

// The order matters: the rotation is stored first because both the syncing of the other views and
// SyncSliceToProjection work from it.
void CPolyView::Set4DDirection(const Vec4D& direction)
{
    DirectionRotation4D(mRotation4D, direction);
    Stop4DThrows();
    // Only the active pane passes its rotation on. A pane that GetProjectionTarget picked on
    // behalf of another may not be the active one, and then it turns without the rest.
    if (NewView::GetActiveView() == this)
        SyncOtherViews();
    SyncSliceToProjection(*this);
    NewView::Invalidate(this, false);
}

// Lets a command given in a pane outside the 3D family turn a pane that shows the model. The
// result is never null, because the pane itself is the last resort.
CPolyView* CPolyView::GetProjectionTarget()
{
    if (ViewTypeHasAll(mViewType, kViewFamily3D))
        return this;
    const Poly* poly = GetCurrentPoly();
    const int side = poly && poly->mShowDual ? kViewTypeDual : kViewTypePoly;
    CPolyView* sideView = nullptr;
    CPolyView* compound = nullptr;
    // Keeps the first pane of each kind and goes through them all, because a one-sided pane is
    // preferred even when it comes later. With a compound pane first and a matching poly pane
    // second, the poly pane is chosen.
    ForEachPolyView([&](CPolyView& view) {
        if (!sideView && view.GetViewType() == side)
            sideView = &view;
        if (!compound && view.GetViewType() == kViewTypePolyAndDual)
            compound = &view;
    });
    if (sideView)
        return sideView;
    return compound ? compound : this;
}

void CPolyView::TellToMeasureFirstHere()
{
    // Used when the pane's top window is not a wxFrame, has no menu bar or lacks the item.
    // Otherwise the message quotes the menu's own label, without its mnemonic and shortcut.
    std::string modeText = "Measurement Mode";
    const wxFrame* frame = dynamic_cast<wxFrame*>(wxGetTopLevelParent(this));
    const wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (const wxMenuItem* item = bar ? bar->FindItem(kCmdModeMeasure) : nullptr)
        modeText = item->GetItemLabelText().utf8_string();
    TellToMeasureFirst(GetCurrentPoly(), modeText);
}

// Without a polytope the command does nothing and says nothing; with one but no measured
// direction, the user is told to measure first.
void CPolyView::LookAlongMeasuredItem()
{
    if (!GetViewPolytope4D())
        return;
    Vec4D direction;
    if (GetMeasuredItemDirection(direction))
    {
        GetProjectionTarget()->Set4DDirection(direction);
        return;
    }
    TellToMeasureFirstHere();
}

// Unlike LookAlongMeasuredItem, this serves 3D models too. Without a measured direction it returns
// before stopping the throws, so the section stays as it was.
void CPolyView::CutAcrossMeasuredItem()
{
    const Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    Vec4D direction;
    if (!GetMeasuredItemDirection(direction))
    {
        TellToMeasureFirstHere();
        return;
    }
    StopSliceThrows();
    // The section then passes through the first point the user picked.
    const Vec4D& first = GetPickedSets()[0].GetPoint(0);
    // In both branches the direction is set before the depth, because the depth of a plane through
    // a point depends on which way the plane faces: the point (1, 2, 3) lies 3 along z but only 1
    // along x.
    if (poly->mFlags & Poly::kIs4D)
    {
        ChooseCrossSectionDirection4D(direction);
        SetSectionDepthAt(first);
        return;
    }
    // A 3D model has no use for the fourth coordinate, so w is dropped from both the direction and
    // the point.
    ChooseCrossSectionDirection3D(Vec3D{direction.x, direction.y, direction.z});
    SetSectionDepthAt(Vec3D{first.x, first.y, first.z});
}

void CPolyView::SetAutoProjectionDirection(Polytope4D* polytope)
{
    if (!polytope)
        return;
    Vec4D direction;
    polytope->GetAutoProjectionDirection(direction, false);
    // Every polyhedron pane is turned here, so there is no need for the syncing that
    // Set4DDirection does. Each keeps its own rotation matrix, and its throws are stopped so that
    // it stays where it is put.
    ForEachPolyView([&](CPolyView& view) {
        DirectionRotation4D(view.mRotation4D, direction);
        view.Stop4DThrows();
        NewView::Invalidate(&view, false);
    });
}

// Works only from a 3D model; one that already has a polytope gives false. The current model stays
// untouched until the prism has been built.
bool CPolyView::Create4DPrismOfModel()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || poly->mPolytope)
        return false;
    std::unique_ptr<Polytope4D> prism = Create4DPrism(poly, 3);
    if (!prism)
        return false;
    // Read before the model is replaced, since afterwards the shown name would be the prism's.
    // "Icosahedron" becomes "Icosahedral Prism", while "Cube", which does not end in "ron",
    // becomes "Cube Prism".
    std::string name = GetShownModelName(false, false);
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, "ron") == 0)
        name.replace(name.size() - 3, 3, "ral");
    name += " Prism";
    SetModelFromPolytope4D(GetCurrentPoly(), kUndo4DPrism, std::move(prism), 0, name.c_str(), nullptr);
    return true;
}

namespace
{
// A polytope made from nothing opens at the size the user chose, as a library model does: its undo
// step gives the size before back.
void AdoptAtChosenScale(int undoKind, std::unique_ptr<Polytope4D> polytope, const char* name, const char* dualName)
{
    // The scale is changed only after the model has been adopted, so the undo step made by the
    // adoption still holds the earlier size.
    UnitSettings& units = GetUnitSettings();
    SetModelFromPolytope4D(GetCurrentPoly(), undoKind, std::move(polytope), Poly::kKeepScale, name, dualName);
    units.SetScale(units.GetChosenScale(), false);
}

// Asks for polygons with the prompt (text keeps what was typed, for next time) and reads the first
// as n/d, leaving cursor after it. False when cancelled or left empty, and after "Format incorrect,
// please try again" when no polygon leads the text.
bool PromptPolygon(const char* prompt, char* text, int size, const char*& cursor, int& n, int& d)
{
    if (!PromptText(prompt, text, size))
        return false;
    cursor = text;
    // Blanks are skipped first so that a text of nothing but spaces counts as empty and ends the
    // command quietly instead of raising the format error.
    while (*cursor == ' ' || *cursor == '\t')
        ++cursor;
    if (!*cursor)
        return false;
    // Moves the cursor past what it reads. From "7 2" it gives n = 7 and d = 1 and leaves the
    // cursor at the 2, where CreateStepPrismOfModel looks for the step.
    if (!ReadFraction(cursor, n, d))
    {
        ErrorMessage("Format incorrect, please try again");
        return false;
    }
    return true;
}
}  // namespace

bool CPolyView::CreateStepPrismOfModel()
{
    // Remembered between uses, as typed.
    static char sText[80] = "";
    const char* cursor = nullptr;
    int n = 0, d = 0;
    if (!PromptPolygon("Enter the polygon and step size for the step prism.\nPolygon must be at least 5, step size at "
                       "least 2\n(try \"7 2\" or \"13 3\").",
                       sText, int(sizeof sText), cursor, n, d))
        return false;
    // A whole number reads with d = 1, so "7 2" passes, while "7/2 2" has d = 2 and is refused as
    // a star.
    if (d != 1)
    {
        ErrorMessage("Polygon must be convex, not a star");
        return false;
    }
    // Catches a missing step, as in "7", and a signed one, as in "7 -2", before atoi could turn
    // them into a number. The cast is needed because isdigit is undefined for negative char
    // values.
    if (!std::isdigit(static_cast<unsigned char>(*cursor)))
    {
        ErrorMessage("Expected step size, got '%s'", cursor);
        return false;
    }
    const int step = std::atoi(cursor);
    std::unique_ptr<Polytope4D> prism = CreateStepPrism(n, 1, step);
    if (!prism)
        return false;
    // A 32-bit int takes at most 11 characters, so the longest name is 11 + 11 + 1 + 11 = 34
    // characters and fits either buffer.
    char name[64], dualName[64];
    std::snprintf(name, sizeof name, "Step Prism %d-%d", n, step);
    std::snprintf(dualName, sizeof dualName, "Gyrochoron %d-%d", n, step);
    AdoptAtChosenScale(kUndo4DStepPrism, std::move(prism), name, dualName);
    return true;
}

// The undo kind also chooses the operation, and anything other than rectification or expansion
// truncates. The source is what this pane shows, so a pane showing the dual derives from the dual.
bool CPolyView::DeriveFromShownPolytope4D(int undoKind)
{
    Polytope4D* source = GetViewPolytope4D();
    if (!source)
        return false;
    // Declared outside the block so that it outlives the wait cursor, which ends with the block,
    // before the model is replaced.
    std::unique_ptr<Polytope4D> result;
    const char* prefix = "";
    {
        ScopedWaitCursor wait;
        if (undoKind == kUndo4DRectification)
        {
            result = Polytope4D::Rectify(source);
            prefix = "Rectified ";
        }
        else if (undoKind == kUndo4DExpansion)
        {
            result = Polytope4D::Expand(source, kUnsetValue);
            prefix = "Expanded ";
        }
        else
        {
            result = Polytope4D::Truncate(source, kUnsetValue);
            prefix = "Truncated ";
        }
    }
    if (!result)
        return false;
    const std::string shown = GetShownModelName(false, false);
    // "Truncated " adds 10 characters: a shown name of 117 gives 127 and takes the prefix, one of
    // 118 would give 128 and is kept unchanged.
    std::string name = prefix + shown;
    // Repeated use would grow the name without end.
    if (name.size() > 127)
        name = shown;
    // The projection is kept so that the result appears turned the same way as its source, unlike
    // CreatePolychoronOfModel, which lets the panes turn.
    SetModelFromPolytope4D(GetCurrentPoly(), undoKind, std::move(result), Poly::kKeepColors | Poly::kKeepProjection,
                           name.c_str(), nullptr);
    return true;
}

bool CPolyView::CreateDuoprismOfModel()
{
    // Remembered between uses, as typed.
    static char sText[80] = "";
    const char* cursor = nullptr;
    int p = 0, dp = 0;
    if (!PromptPolygon("What two polygons should the duoprism be based on?\n(eg \"3 7\" or \"5/2 7/3\").", sText,
                       int(sizeof sText), cursor, p, dp))
        return false;
    // The second polygon starts as a copy of the first, so "5" alone gives the duoprism of two
    // pentagons. In "5/2 7/3" the cursor stands at the 7 and the second fraction replaces the
    // copy.
    int q = p, dq = dp;
    if (*cursor && !ReadFraction(cursor, q, dq))
    {
        ErrorMessage("Format incorrect, please try again");
        return false;
    }
    std::unique_ptr<Polytope4D> polytope = CreateDuoprism(p, dp, q, dq);
    if (!polytope)
        return false;
    const std::string name = DuoprismName(p, dp, q, dq);
    AdoptAtChosenScale(kUndo4DDuoprism, std::move(polytope), name.c_str(), nullptr);
    return true;
}

// Only the first polygon is used, so the cursor is not looked at again and text after the polygon
// has no effect. The typed text is kept apart from that of the other prompts.
bool CPolyView::CreateAntiduoprismOfModel()
{
    static char sText[80] = "";
    const char* cursor = nullptr;
    int n = 0, d = 0;
    if (!PromptPolygon("What polygon should the antiduoprism be based on?\n(eg \"7\" or \"5/2\").", sText,
                       int(sizeof sText), cursor, n, d))
        return false;
    std::unique_ptr<Polytope4D> polytope = CreateAntiduoprism(n, d);
    if (!polytope)
        return false;
    const std::string name = AntiduoprismName(n, d);
    AdoptAtChosenScale(kUndo4DAntiduoprism, std::move(polytope), name.c_str(), nullptr);
    return true;
}

// Takes the current 3D model as the vertex figure, so a model that already has a polytope is
// refused. A null result leaves the model as it was.
bool CPolyView::CreatePolychoronOfModel()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || poly->mPolytope)
        return false;
    std::unique_ptr<Polytope4D> polytope = CreatePolychoronFromVertexFigure(poly, nullptr, 0);
    if (!polytope)
        return false;
    const std::string name = "Polychoron with " + GetShownModelName(false, false) + " Vertex Figure";
    // The cells keep the colours of the figure's faces; the panes turn to the new polytope.
    SetModelFromPolytope4D(GetCurrentPoly(), kUndoUniformPolychoron, std::move(polytope), Poly::kKeepColors,
                           name.c_str(), nullptr);
    return true;
}

void CPolyView::Bind4DCommands()
{
    for (const auto& p : kProjectionTypes)
    {
        // Copied into a local so that each handler captures its own value; the handlers run long
        // after this loop has ended.
        const int type = p.type;
        Bind(
            wxEVT_MENU,
            [this, type](wxCommandEvent&) {
                mProjection4D = type;
                NewView::InvalidateAll(false, true);
            },
            p.command);
        Bind(wxEVT_UPDATE_UI, [this, type](wxUpdateUIEvent& event) { event.Check(mProjection4D == type); }, p.command);
    }
    for (const auto& d : kDirectionPresets)
    {
        const auto preset = d.preset;
        Bind(
            wxEVT_MENU,
            [this, preset](wxCommandEvent&) {
                // The direction comes from the polytope this pane shows, but the turn goes to
                // GetProjectionTarget, since the command may be given in a pane that has no
                // projection of the model.
                Polytope4D* polytope = GetViewPolytope4D();
                Vec4D direction;
                if (polytope && (polytope->*preset)(direction))
                    GetProjectionTarget()->Set4DDirection(direction);
            },
            d.command);
    }
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { LookAlongMeasuredItem(); }, kCmdProjectMeasuredFirst);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CutAcrossMeasuredItem(); }, kCmdSectionMeasuredFirst);
    for (const auto& d : kSectionPresets)
    {
        const auto preset = d.preset;
        Bind(wxEVT_MENU, [this, preset](wxCommandEvent&) { CutAcross4D(GetViewPolytope4D(), preset); }, d.command);
        // Marked while the section cuts across what the item would cut across now.
        Bind(
            wxEVT_UPDATE_UI,
            [this, preset](wxUpdateUIEvent& event) {
                Polytope4D* polytope = GetViewPolytope4D();
                Vec4D direction, normal;
                GetSceneParameters().sliceMatrix.GetColumn(normal, 3);
                const bool found = polytope && (polytope->*preset)(direction);
                // The direction may have any length, so the dot product is compared with that
                // length, which amounts to a cosine above 1 - kTol for a unit normal. With normal
                // (0,0,0,1), direction (0,0,0,2) gives 2 against about 2 and is marked; (0,0,0,-2)
                // gives -2 and is not. A missing or near-zero direction is never marked.
                const double length = found ? Vec4Length(direction) : 0.0;
                event.Check(length > kTol && Vec4Dot(direction, normal) > (1.0 - kTol) * length);
            },
            d.command);
    }
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // With a polytope this branch ends the command even if no direction is found; the 3D
            // branch below is for models without one.
            if (Polytope4D* polytope = GetViewPolytope4D())
            {
                CutAcross4D(polytope, SelectedPreset());
                return;
            }
            Vec3D point;
            // The selected item's point serves as the direction, so the 3D section cuts across the
            // line from the origin to that point.
            if (GetSelectedItemPoint(point))
            {
                StopSliceThrows();
                ChooseCrossSectionDirection3D(point);
            }
        },
        kCmdSectionSelectedFirst);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            SceneParameters& scene = GetSceneParameters();
            // Switched before the sync, because SyncSliceToProjection does nothing while the
            // setting is off. Switching it off leaves the section where it is.
            scene.sliceSameAsProj = !scene.sliceSameAsProj;
            if (!scene.sliceSameAsProj)
                return;
            // The automatic direction would also set the section's direction, so it gives way to
            // the projection.
            GetViewDisplayOptions().autoSectionDirection = false;
            StopSliceThrows();
            SyncSliceToProjection(*this);
        },
        kCmdSectionSameAsProjection);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetSceneParameters().sliceSameAsProj); },
         kCmdSectionSameAsProjection);
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent&) {
            // The setting is read again after the switch, so the panes turn at once when it goes
            // on and stay as they are when it goes off. The direction comes from the model's own
            // polytope, even if a pane shows the dual.
            SetAutoProjection4D(!GetAutoProjection4D());
            const Poly* poly = GetCurrentPoly();
            if (GetAutoProjection4D() && poly && poly->mPolytope)
                SetAutoProjectionDirection(poly->mPolytope.get());
        },
        kCmdProjectAutomatic);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetAutoProjection4D()); }, kCmdProjectAutomatic);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { ToggleCellHiding(kCellHidingBack); }, kCmdHideBackCells);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetCellHidingMode4D() == kCellHidingBack); },
         kCmdHideBackCells);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { ToggleCellHiding(kCellHidingFront); }, kCmdHideFrontCells);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetCellHidingMode4D() == kCellHidingFront); },
         kCmdHideFrontCells);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Create4DPrismOfModel(); }, kCmdCreate4DPrism);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CreateStepPrismOfModel(); }, kCmdCreateStepPrism);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CreateDuoprismOfModel(); }, kCmdCreateDuoprism);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { DeriveFromShownPolytope4D(kUndo4DTruncation); }, kCmdTruncate4D);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { DeriveFromShownPolytope4D(kUndo4DRectification); }, kCmdRectify4D);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { DeriveFromShownPolytope4D(kUndo4DExpansion); }, kCmdExpand4D);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CreateAntiduoprismOfModel(); }, kCmdCreateAntiduoprism);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CreatePolychoronOfModel(); }, kCmdCreatePolychoron);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { SetAutoGeneratePolychora(!GetAutoGeneratePolychora()); },
         kCmdAutoGeneratePolychora);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(GetAutoGeneratePolychora()); },
         kCmdAutoGeneratePolychora);
}

void CPolyView::Draw4DSelection(Poly& poly)
{
    if (!ShowsSelection())
        return;
    // There is no return after this, as the model type is tested separately below.
    if (IsElementPane4D())
        HighlightElementPane4D(poly);
    if (!IsModelType(mViewType) || !poly.mPolytope)
        return;
    const double scale = poly.mDisplayScale;
    const auto overlays = [&](Polytope4D* polytope) {
        if (!polytope)
            return;
        polytope->DrawSelectedCell(scale);
        polytope->DrawSelectedFace(scale);
        // Plainly, then dashed where the model hides them.
        for (const bool dashed : {false, true})
        {
            // The solid pass has the depth test on and the dashed pass has it off, so the dashes
            // also show through the faces in front. Where the line is in view, they fall on the
            // solid line already drawn. The earlier depth state is kept and put back after each
            // pass.
            const bool depthTest = SetDepthTest(!dashed);
            SetLineStipple(dashed ? 0x5555 : 0);
            polytope->DrawSelectedEdge(scale);
            polytope->DrawSelectedVertex(scale);
            SetLineStipple(0);
            SetDepthTest(depthTest);
        }
    };
    // A dual pane skips the model's own polytope and a poly pane skips the dual; other model panes
    // get both. The dual may not have been built yet, which is why overlays accepts null.
    if (mViewType != kViewTypeDual)
        overlays(poly.mPolytope.get());
    if (mViewType != kViewTypePoly)
        overlays(poly.mPolytope->GetDualIfBuilt());
}

void CPolyView::Draw4DSpheresAndCylinders(Poly& poly)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const bool spheres = options.mShowVerts && DrawSpheresAtVerts();
    const bool cylinders = options.mShowEdges && DrawCylindersAtEdges();
    // A pick names the points and lines of the polytope's own drawing.
    if (!IsModelType(mViewType) || !poly.mPolytope || IsPicking() || (!spheres && !cylinders))
        return;
    // One snapshot serves both sides, so balls and cylinders are placed by the same projection.
    const View4D view = MakeView4D();
    const double m = Calc4DProjectionScale(view.radius) * poly.mDisplayScale;
    const auto draw = [&](Polytope4D* p, int side) {
        if (!p)
            return;
        const double length = p->GetMeanEdgeLength();
        const int count = Polytope4D::GetSphereSizeCount(p->mNumEdges);
        if (spheres)
        {
            // The side, 0 for the polytope and 1 for its dual, goes into the radius so that each
            // can have its own size.
            const double r0 = poly.GetVertexSphereRadius(side, length, count, 1.0, p->mScale);
            // Projected once for every pass; balls of one colour go to the view together, where
            // one at a time each was a draw of its own.
            std::vector<Vec3D> centres;
            // The three lists run in parallel: entry i of each belongs to the same visible vertex,
            // so they must be filled together.
            std::vector<double> radii;
            std::vector<const Vert4D*> verts;
            for (Element4D* e = p->mFirstVert; e; e = e->next)
            {
                const Vert4D* vert = Element4D::AsVert(e);
                if (Vert4D::IsHidden(vert))
                    continue;
                Vec3D q;
                // The returned factor is the projection's scale at this point, so it sizes the
                // ball as well: r0 = 0.1 with f = 1.5 gives a radius of 0.15.
                const double f = ::Project4DPoint(view, q, vert->mPos, m, p);
                centres.push_back(q);
                radii.push_back(r0 * f);
                verts.push_back(vert);
            }
            MaterialPass record;
            const int kind = BeginSphereMaterial(record);
            // ApplyMaterial sets up one pass at a time and returns false when none is left.
            // EndSphereMaterial must follow the loop to close what BeginSphereMaterial opened.
            while (ApplyMaterial(true, record))
            {
                // The balls need colours of their own only when they take those of their vertices.
                // The highlight pass has a single look, so even then they can go together.
                if (kind != kMaterialSameColor || record.current == kPassHighlight)
                {
                    DrawSpheresOfRadii(centres.data(), radii.data(), int(centres.size()));
                    continue;
                }
                for (size_t i = 0; i < centres.size(); ++i)
                {
                    SetMaterialColorRGB(Vert4D::GetColor(verts[i]));
                    DrawSphere(centres[i], radii[i]);
                }
            }
            EndSphereMaterial();
        }
        if (cylinders)
        {
            const double r = poly.GetCylinderRadius(side, length, count, 1.0, p->mScale);
            const bool sameColor = options.mCylinderMaterial == kMaterialSameColor;
            MaterialPass record;
            BeginCylinderMaterial(record);
            while (ApplyMaterial(false, record))
                for (Element4D* e = p->mFirstEdge; e; e = e->next)
                {
                    Edge4D* edge = Element4D::AsEdge(e);
                    if (Edge4D::IsHidden(edge))
                        continue;
                    // The highlight pass keeps its own colour; setting the edge's here would hide
                    // the highlight.
                    if (sameColor && record.current != kPassHighlight)
                        SetMaterialColorRGB(Edge4D::GetColor(edge));
                    Vec3D p0, p1, u;
                    const double f0 = ::Project4DPoint(view, p0, edge->mVerts[0]->mPos, m, p);
                    const double f1 = ::Project4DPoint(view, p1, edge->mVerts[1]->mPos, m, p);
                    // Must follow both projections, since the orientation is worked out from the
                    // projected ends. Each end has its own factor, so a cylinder tapers when its
                    // ends are scaled differently.
                    CylinderOrientation4D(u, p0, p1);
                    DrawCylinder(p0, p1, r * f0, r * f1, 0.0, 0.0, &u, true);
                }
            EndCylinderMaterial();
        }
    };
    if (mViewType != kViewTypeDual)
        draw(poly.mPolytope.get(), 0);
    if (mViewType != kViewTypePoly)
        draw(poly.mPolytope->GetDualIfBuilt(), 1);
}

// Begins a drag that turns the pane through a chosen element: a cell's centre for code 62, a
// vertex for any other code. What is under the mouse comes first, then the current element. If
// neither exists it returns with the throws unchanged.
void CPolyView::StartTurnThrough4D(int code, int x, int y)
{
    Polytope4D* polytope = GetViewPolytope4D();
    if (!polytope)
        return;
    PickRequest request;
    request.kind = code == 62 ? kPickFacesAndCells : kPickVertsAndEdges;
    request.x = x;
    request.y = y;
    PickResult picked;
    PickAt(request, &picked);
    Poly* poly = GetCurrentPoly();
    Hit4DElements hit;
    HitTo4DElements(poly ? poly->mPolytope.get() : nullptr, picked.kind, picked.index, hit);
    Vec4D point;
    if (code == 62)
    {
        // A face hit stands for its cell that is seen.
        Cell4D* cell = hit.cell ? hit.cell : hit.face ? CellOfClickedFace(hit.face) : nullptr;
        if (!cell)
            cell = polytope->GetCurrentCell(true);
        if (!cell)
            return;
        Cell4D::MakeCurrent(cell);
        point = cell->mCentre;
    }
    else
    {
        Vert4D* vert = hit.vert ? hit.vert : polytope->GetCurrentVert(true);
        if (!vert)
            return;
        Vert4D::MakeCurrent(vert);
        point = vert->mPos;
    }
    // The centre or vertex is in the model's coordinates, and the pane's rotation takes it to
    // where the pane shows it before it is used as the turn's direction.
    mRotation4D.TransformInPlace(point);
    mRotateThrough4DThrow.SetDirection(point);
    mRotateThrough4DThrow.AddSample(x, y);
    // Only the other two throws are stopped. Stop4DThrows would also stop the one that has just
    // been given its direction and first sample.
    mRotate4DThrow.Stop();
    mTunnel4DThrow.Stop();
}

void CPolyView::DragFieldOfView4D(float dx, float dy)
{
    if (!GetViewPolytope4D())
        return;
    // Both mouse directions feed one number: dx = 4, dy = -6 gives -10, while equal moves such as
    // 5 and 5 cancel out. The status text is written afterwards so that it shows the new angle.
    DragEyeDistance4D(double(dy) - double(dx));
    SetStatusText("4D projection FOV: %.1f degrees", GetFieldOfView4D());
    NewView::InvalidateAll(false, true);
}
