// The faceting panes: the Faceting Diagram of a vertex, the steps through facetings, the title-bar
// buttons of the faceting panes and of Faceting Mode, and the clicks that pick facets.

#include "kernel/Messages.h"
#include "kernel/ColorRGB.h"
#include "kernel/RenderSettings.h"
#include "kernel/Tolerance.h"
#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/Shell.h"
#include "kernel/Transform3D.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "model/DrawnPolygon.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/FacetedPolyhedron.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "render/NewView.h"
#include "stellation/Faceting.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "view/FacetingSteps.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"
#include "view/TitleButtons.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// Lets the user draw facets by hand and step through facetings. FacetingPress turns a click into a
// pick and then adds a point, closes the drawn polygon, makes a facet current or copies a whole
// face's outline; the title-bar buttons act on the same polygon without a pick. Both work on state
// held by the current Poly: the drawn polygon, the facet table and the current facet. Drawing only
// reads the polygon: DrawFacetEdgesOnFace first updates the faceted model, then lays its edges and
// the unfinished facet on one face's plane, while the Faceting Diagram starts from the vertex
// selected in the other stellation.
constexpr char kDeleteFacetHint[] =
    "To delete an existing facet, select it with\nCtrl + Left mouse button first.  Then click\non the cross again.";

// A facet is being drawn: the current polygon has a point.
bool DrawingFacet(const Poly& poly)
{
    // The polygon can exist while its ring is still empty, so both are tested.
    return poly.mCurrentDrawnPolygon && poly.mCurrentDrawnPolygon->mRing;
}
}  // namespace

// ---- Steps ----

Faceting* ActivePaneFaceting()
{
    // An active CPolyView decides alone: if it has no stellation the result is null and
    // StepFaceting does nothing. The current model's faceting is used only when no CPolyView is
    // active.
    if (const auto* view = dynamic_cast<CPolyView*>(NewView::GetActiveView()))
    {
        Stellation* stellation = view->GetStellation();
        return stellation ? &stellation->mFaceting : nullptr;
    }
    return GetCurrentFaceting(GetCurrentPoly());
}

// Takes the undo step, moves, shows the result and repaints all views. A null faceting, or one
// without a model, returns before the undo step, so a press that can do nothing leaves no empty
// entry behind.
void CPolyView::StepFaceting(Faceting* faceting, FacetingStep step)
{
    if (!faceting || !faceting->mPoly)
        return;
    // A failed backward search takes its undo step back itself.
    GetShell().AddUndo(kUndoFacetingChange, false);
    switch (step)
    {
    case FacetingStep::Next:
        faceting->StepNext();
        break;
    case FacetingStep::Previous:
        faceting->StepPrevious();
        break;
    case FacetingStep::ModelFaces:
        faceting->UseModelFaces();
        break;
    case FacetingStep::First:
        faceting->GoToFirst();
        break;
    case FacetingStep::Last:
        faceting->GoToLast();
        break;
    }
    if (step != FacetingStep::ModelFaces)
        faceting->ShowCurrent();
    GetShell().InvalidateAllViews(true, 0);
}

void RunFacetingStep(FacetingStep step)
{
    CPolyView::StepFaceting(ActivePaneFaceting(), step);
}

// ---- Picking ----

bool CPolyView::FacetsPicked() const
{
    return IsPicking() && (unsigned(GetSelectionMode()) & PickKindCategory(kPickFacetPlane)) != 0;
}

bool CPolyView::FacetPointsPicked() const
{
    // The selection mode is a set of category bits, so facet points can be picked together with
    // other kinds.
    return IsPicking() && (unsigned(GetSelectionMode()) & PickKindCategory(kPickFacetPoint)) != 0;
}

// Turns a pick into a point of the model: a base or dual vertex gives its own position, a faceted
// model's point is looked up by index. On false, point is left as it was.
bool CPolyView::PickFacetPoint(const PickResult& picked, Vec3D& point) const
{
    Poly* poly = GetCurrentPoly();
    if (!poly || picked.kind < 0)
        return false;
    if ((picked.kind == kPickBaseVert || picked.kind == kPickDualVert) && picked.element)
    {
        point = picked.element->AsFaceVert()->mPoint;
        return true;
    }
    const SimplePoly* faceted = poly->mFacetedModel.get();
    // The index counts the vertices of the faceted model: with 12 of them, 0 to 11 pass and 12 is
    // refused.
    if (picked.kind == kPickFacetPoint && faceted && picked.index >= 0 && picked.index < faceted->mNumVerts)
    {
        point = faceted->mVerts[picked.index].mPos;
        return true;
    }
    return false;
}

// True means the press is used up, even when the pick hit nothing or there is no model; false
// leaves it to the caller.
bool CPolyView::FacetingPress(int code, int x, int y)
{
    Poly* poly = GetCurrentPoly();
    PickRequest request;
    request.x = x;
    request.y = y;
    switch (code)
    {
    case 11:
    {
        // The point under the mouse joins the facet being drawn.
        request.kind = kPickPoints;
        PickResult picked;
        PickAt(request, &picked);
        Vec3D point;
        if (poly && PickFacetPoint(picked, point))
            poly->AddFacetVertex(point);
        return true;
    }
    case 12:
        if (poly)
            poly->CloseDrawnPolygon(true, true);
        return true;
    case 31:
        return false;
    case 32:
    {
        request.kind = kPickFacetPlanes;
        PickResult picked;
        if (PickAt(request, &picked) == kPickFacetPlane && poly)
            SetCurrentFacetPlane(*poly, picked.index);
        return true;
    }
    case 33:
        FaceToFacetAt(x, y);
        return true;
    default:
        return false;
    }
}

// Replaces the points of the drawn polygon with the corners of the face under the mouse and closes
// it as a facet. A drawn polygon must exist already; none is made here.
void CPolyView::FaceToFacetAt(int x, int y)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !poly->mCurrentDrawnPolygon)
        return;
    PickRequest request;
    request.x = x;
    request.y = y;
    const bool stellationView = mViewType == kViewTypeUniStellation || mViewType == kViewTypeDualStellation ||
                                mViewType == kViewTypeNet3D;
    request.kind = stellationView ? kPickSelectFacet : kPickFacesAndCells;
    PickResult picked;
    const int kind = PickAt(request, &picked);
    FaceVert* face = picked.element ? picked.element->AsFaceVert() : nullptr;
    // The request for faces can also bring back other kinds, such as cells, so what was found is
    // checked before its element is used as a face.
    const bool taken = stellationView ? kind == kPickFacelet : kind == kPickBaseFace || kind == kPickDualFace;
    if (!taken || !face)
        return;
    if (!stellationView)
        poly->SelectElement(face, false);
    // The outline of the face (or of the facelet's face): its corners in order.
    Polygon3D& polygon = *poly->mCurrentDrawnPolygon;
    polygon.Clear();
    for (int k = 0; k < face->mNumSides; ++k)
    {
        const FaceVert* corner = face->mNeighbours[k];
        // A missing corner, or one at infinity, gives no point to draw to, so the half-built
        // outline is emptied instead of being closed without it.
        if (!corner || (corner->mFlags & FaceVert::kHemi))
        {
            polygon.Clear();
            return;
        }
        AddRingVert(0.0, 0.0, nullptr, &corner->mPoint, polygon.mRing);
    }
    polygon.Prepare();
    poly->CloseDrawnPolygon(true, true);
    GetShell().InvalidateAllViews(false, 0);
}

// ---- Title-bar buttons ----

bool CPolyView::OnFacetingTitleButton(int kind, bool& changed)
{
    Poly* poly = GetCurrentPoly();
    // Cleared before any return, so the caller can read it on every path; only making the base
    // model can turn it true.
    changed = false;
    // The augmentation preview's own buttons share these kinds.
    if (poly && GetAugmenter(*poly).mPreviewView == static_cast<const NewView*>(this))
        return false;
    const bool facetingMode = ::GetMouseMode() == kMouseModeFaceting;
    switch (kind)
    {
    case kTitlePreviousFaceting:
    case kTitleNextFaceting:
    {
        Stellation* stellation = GetStellation();
        // Without a stellation, null goes in and StepFaceting ignores it, yet the button still
        // counts as handled.
        StepFaceting(stellation ? &stellation->mFaceting : nullptr,
                     kind == kTitleNextFaceting ? FacetingStep::Next : FacetingStep::Previous);
        return true;
    }
    case kTitleMakeBase:
    case kTitleMakeBase4D:
        if (!IsFacetingPane())
            return false;
        changed = CreateFacetedPolyhedron(poly);
        return true;
    case kTitleAccept:
        if (!facetingMode || !poly)
            return false;
        CloseDrawnFacet();
        return true;
    case kTitleCompleteFacet:
        if (!facetingMode || !poly || !poly->mCurrentDrawnPolygon)
            return false;
        CompleteDrawnFacet();
        return true;
    case kTitleCentre:
        if (!facetingMode || !poly)
            return false;
        // The origin joins the facet directly, since it needs no vertex there to click on.
        poly->AddFacetVertex(Vec3D{});
        return true;
    case kTitleCancel:
        if (!poly)
            return false;
        // The cross has two uses, and the order matters: with a facet both in progress and
        // selected, the click cancels the drawing, and only a click made when nothing is being
        // drawn deletes the selected one.
        if (facetingMode && DrawingFacet(*poly))
        {
            CancelFacetInProgress();
            return true;
        }
        if (!IsFacetingPane())
            return false;
        DeleteSelectedFacet();
        return true;
    default:
        return false;
    }
}

void CPolyView::DeleteSelectedFacet()
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    const int current = poly->mCurrentFacet;
    const Polygon3D* source = current >= 0 && current < int(poly->mFacetTable.size())
                                  ? poly->mFacetTable[size_t(current)].mPolygon
                                  : nullptr;
    // No current facet, or an index past the table's end, brings the hint instead of a deletion.
    if (!source)
    {
        NewView::SetMessage(this, "%s", kDeleteFacetHint);
        return;
    }
    poly->RemoveDrawnPolygons(source, INT_MAX);
    // The old index could otherwise come to name another facet; with -1, a second click shows the
    // hint.
    poly->mCurrentFacet = -1;
    GetShell().InvalidateAllViews(true, 0);
}

// ---- The Faceting Diagram ----

FaceVert* CPolyView::GetFacetingDiagramVertex() const
{
    const Stellation* other = GetStellation(true);
    FaceVert* vertex = other ? other->GetSelectedFace() : nullptr;
    // Both pointers are tested here because callers follow them unchecked, as
    // CollectFacetingDiagramPoints does with mList.
    return vertex && vertex->mFaceType && vertex->mList ? vertex : nullptr;
}

// Appends to points without clearing it. A vertex at the model's centre adds nothing, just like no
// vertex at all.
void CPolyView::CollectFacetingDiagramPoints(std::vector<Vec2D>& points) const
{
    const FaceVert* vertex = GetFacetingDiagramVertex();
    if (!vertex || (vertex->mFlags & FaceVert::kInf))
        return;
    const Transform3D frame = vertex->GetWorldToLocal(false);
    // In the vertex's own frame the vertex is the origin, so it comes first and the loop leaves it
    // out.
    points.push_back(Vec2D{0.0, 0.0});
    for (const FaceVert* r = vertex->mList->mFirst; r; r = r->mNext)
    {
        Vec2D p;
        if (r != vertex && !(r->mFlags & FaceVert::kSkip) && vertex->ProjectNeighbour(r, frame, p))
            points.push_back(p);
    }
}

void CPolyView::DrawFacetingDiagram()
{
    Poly* poly = GetCurrentPoly();
    FaceVert* vertex = GetFacetingDiagramVertex();
    if (!poly || !vertex)
        return;
    // A vertex at the centre has no diagram, but the caption is still made, as it explains the
    // empty pane.
    const bool centre = (vertex->mFlags & FaceVert::kInf) != 0;
    if (!centre)
        vertex->DrawFacetingDiagram();
    // A picking pass, or a model other than the newest, leaves the caption alone.
    if (IsPicking() || !IsNewestModelPoly(poly))
        return;
    mDiagramCaption = FacetingDiagramCaption(*vertex);
}

std::string CPolyView::FacetingDiagramCaption(const FaceVert& vertex)
{
    const FaceType* type = vertex.mFaceType;
    if (!type || !vertex.mList)
        return std::string();
    int position = 0;
    int others = 0;
    bool before = true;
    // The flag drops only after the vertex itself is counted, so position starts from 1. For types
    // A, B, A, A with the third as the vertex, position is 2 and others is 3, if none is skipped.
    for (const FaceVert* r = vertex.mList->mFirst; r; r = r->mNext)
    {
        if (before && r->mFaceType == type)
            ++position;
        if (r == &vertex)
            before = false;
        else if (!(r->mFlags & FaceVert::kSkip))
            ++others;
    }
    const bool centre = (vertex.mFlags & FaceVert::kInf) != 0;
    const Stellation* stellation = GetStellationOf(type);
    char text[300];
    std::snprintf(text, sizeof text, "Vertex type %d of %d%s.  Vertex %d of %d.%s", FaceType::GetNumber(type),
                  stellation ? stellation->GetNumPlaneTypes() : 0, (vertex.mFlags & FaceVert::kHemi) ? " (Infinite)" : "",
                  position, int(type->mCount),
                  centre ? "\nVertex is at centre of model,\nso faceting diagram is undefined." : "");
    std::string caption = text;
    // The note starts at one vertex beyond the limit; at exactly the limit nothing is left out.
    if (!centre && others > FaceVert::kFacetingChordElements)
    {
        std::snprintf(text, sizeof text, "\nPlanes shown through the nearest %d of the %d other vertices.",
                      FaceVert::kFacetingChordElements, others);
        caption += text;
    }
    return caption;
}

// ---- The faceted polyhedron on a face view ----

void CPolyView::DrawFacetEdgesOnFace(FaceVert* face)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !face || ::GetMouseMode() != kMouseModeFaceting || IsPicking())
        return;
    // The faceted model must be current before its edges are read. It may still be null, and then
    // only the unfinished facet can appear.
    poly->UpdateFacetedPoly();
    const Transform3D toFace = face->GetWorldToLocal(false);
    std::vector<Vec3D> ends;
    std::vector<float> colours;
    if (SimplePoly* faceted = poly->mFacetedModel.get())
    {
        faceted->CreateVertexFaceLists(false);
        const ColorRGB& edgeColour = GetElementDisplayOptions().mDefaultEdgeColor;
        ForEachFaceSide(*faceted, [&](const SimpleFace& f, SimpleVert& a, const SimpleVert& b) {
            Vec3D pa, pb;
            toFace.Apply(pa, a.mPos);
            toFace.Apply(pb, b.mPos);
            // The face's plane is z = 0 in this frame, so an edge lies in it only when both ends
            // do; one that merely crosses or touches the plane is passed over.
            if (std::fabs(pa.z) > kTol || std::fabs(pb.z) > kTol)
                return true;
            int n = 0, k = 0;
            CountFacesAtEdge(f, a, b, true, n, k);
            // The Faceting Preview's legend: green alone, orange odd, purple a coplanar pair,
            // red an even crowd.
            ColorRGB c = edgeColour;
            // The order of the tests matters: 1 is odd too but must come out green, 3 gives
            // orange, and 4 gives red even if k is 2. Purple is left for n = 2 with k = 2; any
            // other pair keeps the default colour.
            if (n == 1)
                c = ColorRGB{0.5f, 1.0f, 0.5f};
            else if (n & 1)
                c = ColorRGB{1.0f, 0.7f, 0.2f};
            else if (n > 2)
                c = ColorRGB{1.0f, 0.2f, 0.2f};
            else if (k == 2)
                c = ColorRGB{0.5f, 0.0f, 1.0f};
            // What is left of z, at most kTol, is removed so that the lines lie exactly in the
            // plane.
            pa.z = pb.z = 0.0;
            ends.push_back(pa);
            ends.push_back(pb);
            colours.insert(colours.end(), {c.r, c.g, c.b, 1.0f});
            return true;
        });
    }
    if (!ends.empty())
    {
        // Unlit, so that the legend's colours show as given. The old width and lighting are put
        // back in reverse order.
        const bool lit = SetLighting(false);
        const float width = SetLineWidth((GetRenderSettings().edgeWidth + 2.0f) * LineScale());
        // Each line has two ends but one colour of four floats: 3 edges make 6 ends and 12 floats.
        DrawLines(ends.data(), colours.data(), int(ends.size() / 2));
        SetLineWidth(width);
        SetLighting(lit);
    }
    const Polygon3D* drawn = poly->mCurrentDrawnPolygon;
    if (!drawn || !drawn->mRing || !FacetsExist(*poly))
        return;
    // The unfinished facet is shown only on a face whose plane holds all its points, so the first
    // one outside ends the drawing. The ring is circular, hence the stop on coming back to its
    // start.
    const RingVert* v = drawn->mRing;
    do
    {
        Vec3D p;
        toFace.Apply(p, v->pos);
        if (std::fabs(p.z) > kTol)
            return;
        v = v->next;
    } while (v && v != drawn->mRing);
    // Pushed only after the last early return, so that each push meets its pop.
    const int blend = PushBlendMode(2);
    DrawPolygon3D(*drawn, toFace, 1.0, face);
    PopBlendMode(blend);
}
