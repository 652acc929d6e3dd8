/*
 * Draws the flat panes, measures them for fitting and turns clicks on facets or cells into changes
 * of the stellation. FitDiagram takes the extent from GetDiagramExtent and the caption's height
 * from FittedDiagramCaption before it zooms, so both must agree with what is drawn later.
 * DrawDiagramView chooses the drawing by view type; the three face-based panes get their face from
 * GetDiagramFace and finish in DrawFaceDiagram, which adds overlays and sets mDiagramCaption. The
 * same drawing methods also run while picking, when they tag facets or cells with their index and
 * leave out outlines and text. A facet index leads through ToggleFacetCell to a cell, and
 * ToggleCell changes which cells are included within one undo step.
 */
#include "kernel/FitPointSink.h"
// The flat diagram panes: the Face, the Face of Stellation, the Stellation Diagram, the Cell
// Diagram, the Faceting Diagram and the Vertex Figure, their extents for the fit and their captions, and the clicks that include or exclude
// cells.

#include "document/ModelRecord.h"
#include "kernel/Messages.h"
#include "kernel/Palette.h"
#include "kernel/RenderSettings.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/Transform3D.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/StellationMesh.h"
#include "model/ElemList.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "render/NewView.h"
#include "stellation/CellDiagram.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/SegVert.h"
#include "stellation/StellationCellLayer.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationFacet.h"
#include "stellation/StellationRegion.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The share of the larger side added on each of the four sides: an extent of 10 by 4 gets 0.5 all
// round and becomes 11 by 5. FitDiagram works back from this same figure, so the two uses must
// stay in step.
constexpr double kFitMargin = 0.05;
constexpr int kDashedStipple = 0x6666;
// Used in the stellation face pane for facets whose side class is internal or off.
constexpr float kIdleFacetGrey = 0.25f;

Transform3D IdentityFrame()
{
    // Origin and unit axes, so diagram coordinates are drawn as they stand and match the extents
    // measured from the same coordinates.
    Transform3D frame;
    frame.SetFrameToWorld(Vec3D{0, 0, 0}, Vec3D{1, 0, 0}, Vec3D{0, 1, 0}, Vec3D{0, 0, 1});
    return frame;
}

// The face type whose diagram a face view draws: a coplanar copy shows its source's.
FaceType* DiagramTypeOf(FaceVert* face)
{
    // A null face or a face without a type gives null. The source is followed one step only.
    FaceType* type = face ? face->mFaceType : nullptr;
    return type && type->mCoplanarSource ? type->mCoplanarSource : type;
}

// Line pieces (pairs of ends) in the default edge colour.
void DrawLinesInEdgeColour(SceneDrawer& drawer, const std::vector<Vec3D>& ends)
{
    // Nothing is drawn for an empty list, and its data pointer is never handed on.
    if (ends.empty())
        return;
    const ColorRGB& c = GetElementDisplayOptions().mDefaultEdgeColor;
    std::vector<float> colours;
    // One RGBA colour goes with each piece, not with each end: six ends make three pieces and
    // twelve floats. An odd end left over would be ignored by the halving.
    for (size_t i = 0; i < ends.size() / 2; ++i)
        colours.insert(colours.end(), {c.r, c.g, c.b, 1.0f});
    drawer.DrawLines(ends.data(), colours.data(), int(ends.size() / 2));
}

void FillRect(SceneDrawer& drawer, double left, double top, double right, double bottom)
{
    // Cell diagram units grow downwards; the pane's grow upwards.
    const Vec3D a{left, -top, 0}, b{right, -top, 0}, c{right, -bottom, 0}, d{left, -bottom, 0};
    // Two triangles that share the diagonal from a to c. A box from top 10 to bottom 30 fills the
    // pane from y = -10 down to y = -30.
    const Vec3D corners[6] = {a, b, c, a, c, d};
    drawer.DrawTriangles(corners, 2);
}
}  // namespace

// ---- Which diagram, and how large ----

FaceVert* CPolyView::GetDiagramFace(int needed) const
{
    // A non-null result promises a face type whose diagram has at least one region, which is why
    // callers use DiagramTypeOf(face) without testing it again.
    Stellation* stellation = GetStellationUpTo(needed);
    FaceVert* face = stellation ? stellation->GetSelectedFace() : nullptr;
    FaceType* type = DiagramTypeOf(face);
    if (!type || !GetStellationDiagram(type)->mFirstRegion)
        return nullptr;
    // The face itself is returned, not the source of a coplanar copy, so callers keep its own
    // colours and caption while drawing the source's diagram.
    return face;
}

bool CPolyView::GetDiagramExtent(double& left, double& bottom, double& right, double& top) const
{
    // The cell diagram and the net set their extent directly and return without a margin; the
    // other panes collect points that are measured together at the end. When the result is false
    // the four outputs must not be used, as they may be unset or hold an extent of no size.
    std::vector<Vec2D> points;
    switch (mViewType)
    {
    case kViewTypeCellDiagram:
    {
        const Stellation* stellation = GetStellationUpTo(kStellationBuilt);
        if (!stellation)
            return false;
        const CellDiagramExtent extent = GetCellDiagramExtent(*stellation);
        if (extent.right <= extent.left)
            return false;
        // The cell diagram counts downwards, so its vertical limits change sign: a top of 0 and a
        // bottom of 40 become 0 and -40, which keeps top above bottom in pane units.
        left = extent.left;
        right = extent.right;
        top = -extent.top;
        bottom = -extent.bottom;
        return true;
    }
    case kViewTypeStelDiagram:
    case kViewTypeStelFace:
        if (FaceVert* face = GetDiagramFace(kStellationBuilt))
        {
            // An adapter that collects the points the diagram reports and drops their z, since the
            // pane is flat.
            struct Sink : FitPointSink
            {
                std::vector<Vec2D>* points;
                void ExtendFit(const Vec3D& p) override { points->push_back(Vec2D{p.x, p.y}); }
            } sink;
            sink.points = &points;
            GetStellationDiagram(DiagramTypeOf(face))->ExtendFitByVerts(sink);
        }
        break;
    case kViewTypeSlice:
        // A 4D model adds no points, so the slice then has no extent, just as DrawDiagramView
        // draws no section for it.
        if (Poly* poly = GetCurrentPoly(); poly && !IsModel4D(poly))
        {
            struct Sink : FitPointSink
            {
                std::vector<Vec2D>* points;
                void ExtendFit(const Vec3D& p) override { points->push_back(Vec2D{p.x, p.y}); }
            } sink;
            sink.points = &points;
            poly->ExtendFitBoundsBySection(sink);
        }
        break;
    case kViewTypeFace:
        if (FaceVert* face = GetDiagramFace(kStellationBuilt))
            for (const StellationFacet* f = GetStellationDiagram(DiagramTypeOf(face))->mFacets; f; f = f->next)
                if (f->mFlags & kFacetOnOriginalFace)
                    for (const StellationRegion* region : f->mRegions)
                        for (const StellationEdge* e = region ? region->mEdge : nullptr; e;)
                        {
                            points.push_back(e->mStart->mPos);
                            // The edges of a region form a ring; coming back to its first edge
                            // ends the walk. Points shared by neighbouring regions are collected
                            // more than once, which doesn't affect the limits.
                            e = e->mNext == region->mEdge ? nullptr : e->mNext;
                        }
        break;
    case kViewTypeFacetDiagram:
        CollectFacetingDiagramPoints(points);
        break;
    case kViewTypeVertexFigure:
        CollectVertexFigurePoints(points);
        break;
    case kViewTypeNet2D:
    {
        // The current net's layout is centred on the origin.
        const Model3D* mesh = GetStellationModel3D(true);
        if (!Model3D::HasNets(mesh) || !mesh->mCurrentNet || !mesh->mCurrentNet->mNetType)
            return false;
        // The extent is a square of side 2r: a radius of 3 gives -3 to 3 both ways.
        const double r = mesh->mCurrentNet->mNetType->GetRadius();
        if (r <= 0.0)
            return false;
        left = bottom = -r;
        right = top = r;
        return true;
    }
    default:
        return false;
    }
    if (points.empty())
        return false;
    // The limits start out reversed and far apart, so the first point replaces all four.
    left = bottom = 9.99999e99;
    right = top = -9.99999e99;
    for (const Vec2D& p : points)
    {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    // Taking the margin from the larger side gives a figure that is flat in one direction some
    // height: points (0,0) and (10,0) give -0.5 to 10.5 by -0.5 to 0.5. If all points coincide the
    // margin is 0 and the final test returns false.
    const double margin = kFitMargin * std::max(right - left, top - bottom);
    left -= margin;
    right += margin;
    bottom -= margin;
    top += margin;
    return right > left && top > bottom;
}

bool CPolyView::FitDiagram()
{
    double left = 0, bottom = 0, right = 0, top = 0;
    // Without an extent, the scroll area and zoom are left alone.
    if (!GetDiagramExtent(left, bottom, right, top))
        return false;
    // A caption runs to several lines in a narrow pane: the diagram goes below it.
    const std::string caption = FittedDiagramCaption();
    const int captionHeight = caption.empty() ? 0 : ViewTextHeight(0, caption.c_str(), 0, GetWidth());
    SetScrollArea(float(left), float(bottom), float(right), float(top));
    // This first fit makes no allowance for labels. It has to come before the label step, which
    // needs the resulting scale to turn the margin into pixels.
    ZoomToFitArea(0, 0, captionHeight);
    int marginX = 0, marginY = 0;
    if (mViewType == kViewTypeVertexFigure)
        GetVertexFigureLabelRoom(marginX, marginY);
    // Just the vertex figure asks for label room; the other panes keep the first fit.
    if (marginX > 0 || marginY > 0)
    {
        // Labels centred on the extent's edge need room past it; in a wide pane the extent's own
        // margin gives enough, in a narrow one the figure is drawn smaller.
        const double extentMargin = kFitMargin * std::max(right - left, top - bottom) / (1.0 + 2.0 * kFitMargin);
        // The extent already includes its margin, so its larger side is 1.1 times the bare figure;
        // dividing by that recovers the margin. A larger side of 11 gives 0.05 * 11 / 1.1 = 0.5
        // units. At 40 pixels a unit that is 20 pixels, so labels needing 32 ask for 12 more, and
        // labels needing 15 ask for none and cause no second fit.
        const int marginPixels = int(extentMargin * GetScaledHeight());
        marginX = std::max(0, marginX - marginPixels);
        marginY = std::max(0, marginY - marginPixels);
        if (marginX > 0 || marginY > 0)
        {
            SetScrollArea(float(left), float(bottom), float(right), float(top));
            ZoomToFitArea(marginX, marginY, captionHeight);
        }
    }
    return true;
}

// ---- Drawing ----

bool CPolyView::DrawsDiagram(int type)
{
    // The 2D net isn't listed although GetDiagramExtent can measure it. ToggleFacetCell also
    // relies on this test to decide where its face comes from.
    return type == kViewTypeFace || type == kViewTypeStelFace || type == kViewTypeStelDiagram ||
           type == kViewTypeCellDiagram || type == kViewTypeSlice || type == kViewTypeFacetDiagram ||
           type == kViewTypeVertexFigure;
}

void CPolyView::DrawDiagramView()
{
    // Cleared first, because the drawing methods can return early and would otherwise leave the
    // previous caption in place.
    mDiagramCaption.clear();
    switch (mViewType)
    {
    case kViewTypeFace:
        DrawFaceView();
        break;
    case kViewTypeStelFace:
        DrawStellationFaceView();
        break;
    case kViewTypeStelDiagram:
        DrawStellationDiagramView();
        break;
    case kViewTypeCellDiagram:
        DrawCellDiagram();
        break;
    case kViewTypeFacetDiagram:
        DrawFacetingDiagram();
        break;
    case kViewTypeVertexFigure:
        DrawVertexFigure();
        break;
    case kViewTypeSlice:
        if (Poly* poly = GetCurrentPoly(); poly && !IsModel4D(poly))
            poly->DrawCrossSectionView(GetViewRadius(1));
        break;
    default:
        break;
    }
}

void CPolyView::DrawFaceView()
{
    FaceVert* face = GetDiagramFace(kStellationBuilt);
    if (!face)
        return;
    FaceType* type = DiagramTypeOf(face);
    // When only points can be picked, the facets are left out so that they can't be hit in place
    // of a vertex.
    if (IsPicking() && PicksDiagramPointsOnly(GetSelectionMode()))
    {
        GetStellationDiagram(type)->DrawDiagram(IdentityFrame(), kDiagramVertsOnly);
        return;
    }
    // The face is the facets of its diagram that the face covers, a star face's included.
    const ColorRGB front = LimitBrightColour(face->mColor);
    const ColorRGB back = DiagramBackColour(face->mColor, face->mBackColor);
    const Transform3D identity = IdentityFrame();
    // The earlier lighting state is kept and must be put back on both ways out below, the picking
    // one and the normal one.
    const bool lighting = SetLighting(false);
    for (const StellationFacet* f = GetStellationDiagram(type)->mFacets; f; f = f->next)
    {
        if (!(f->mFlags & kFacetOnOriginalFace))
            continue;
        const ColorRGB& c = (f->mFlags & kFacetBack) ? back : front;
        // The tag is the facet's mIndex, the same number by which ToggleFacetCell looks facets up.
        if (IsPicking())
            SetGLSelectionItem(kPickDiagramFacet, f->mIndex);
        SetMaterialColor4f(c.r, c.g, c.b, 1.0f);
        f->DrawGL(identity);
    }
    if (IsPicking())
    {
        ClearGLSelectionItem();
        SetLighting(lighting);
        return;
    }
    // The outline: the diagram's edges on the face's boundary, each segment once.
    std::vector<Vec3D> ends;
    for (const StellationRegion* region = GetStellationDiagram(type)->mFirstRegion; region; region = region->next)
    {
        const StellationEdge* e = region->mEdge;
        // The walk normally ends on returning to the first edge; the count stops it if the ring
        // never closes.
        for (int i = 0; e && i < 100000; ++i)
        {
            const SegVert* end = e->GetEnd();
            // A segment between two regions turns up once from each side, so only the leading edge
            // of the twins is taken.
            const bool first = e->LeadsTwinPair();
            if ((e->mFlags & kEdgeOnOriginalBoundary) && first && end)
            {
                ends.push_back(Vec3D{e->mStart->mPos.x, e->mStart->mPos.y, 0});
                ends.push_back(Vec3D{end->mPos.x, end->mPos.y, 0});
            }
            e = e->mNext;
            if (e == region->mEdge)
                break;
        }
    }
    // Picking has returned by now, so the outline never takes part in a hit.
    DrawLinesInEdgeColour(*this, ends);
    SetLighting(lighting);
    DrawFaceDiagram(face);
}

void CPolyView::DrawStellationFaceView()
{
    FaceVert* face = GetDiagramFace(kStellationBuilt);
    if (!face)
        return;
    FaceType* type = DiagramTypeOf(face);
    if (IsPicking() && PicksDiagramPointsOnly(GetSelectionMode()))
    {
        GetStellationDiagram(type)->DrawDiagram(IdentityFrame(), kDiagramVertsOnly);
        return;
    }
    const ColorRGB front = LimitBrightColour(face->mColor);
    const ColorRGB back = DiagramBackColour(face->mColor, face->mBackColor);
    const Transform3D identity = IdentityFrame();
    std::vector<Vec3D> edges;
    for (const StellationFacet* f = GetStellationDiagram(type)->mFacets; f; f = f->next)
    {
        // Unlike the face pane, every facet is filled, used or not. Front facets get the front
        // colour, internal and off ones the grey, and the remaining classes the back colour.
        const int side = f->GetSideClass();
        ColorRGB c = side == kFacetSideFront ? front : back;
        if (side == kFacetSideInternal || side == kFacetSideOff)
            c = ColorRGB{kIdleFacetGrey, kIdleFacetGrey, kIdleFacetGrey};
        if (IsPicking())
            SetGLSelectionItem(kPickDualDiagramFacet, f->mIndex);
        SetMaterialColor4f(c.r, c.g, c.b, 1.0f);
        f->DrawGL(identity);
    }
    if (IsPicking())
    {
        ClearGLSelectionItem();
        return;
    }
    // Outlines between facets that look different, and round the used part.
    for (const StellationFacet* f = GetStellationDiagram(type)->mFacets; f; f = f->next)
        for (const StellationRegion* region : f->mRegions)
        {
            const StellationEdge* e = region ? region->mEdge : nullptr;
            for (int i = 0; e && i < 100000; ++i)
            {
                // An edge without a twin, or whose twin has no region or facet, has no neighbour.
                // Both tests below then fail and the edge is outlined.
                const StellationRegion* across = e->mTwin ? e->mTwin->mRegion : nullptr;
                const StellationFacet* other = across ? across->mFacet : nullptr;
                // Two used facets that show the same side need no line between them. This also
                // drops edges between regions of one used facet.
                const bool same = other && other->IsUsed() && f->IsUsed() &&
                                  (other->mFlags & kFacetBack) == (f->mFlags & kFacetBack);
                // True when both facets are unused, and such an edge is skipped as well. What
                // remains is a used facet beside an unused one, a front beside a back, or the rim
                // of the diagram. A line between two facets is collected from each of them, so it
                // appears twice in the same place.
                const bool drawn = other && other->IsUsed() == f->IsUsed() && !f->IsUsed();
                const SegVert* end = e->GetEnd();
                if (!same && !drawn && end)
                {
                    edges.push_back(Vec3D{e->mStart->mPos.x, e->mStart->mPos.y, 0});
                    edges.push_back(Vec3D{end->mPos.x, end->mPos.y, 0});
                }
                e = e->mNext;
                if (e == region->mEdge)
                    break;
            }
        }
    DrawLinesInEdgeColour(*this, edges);
    DrawFaceDiagram(face);
}

void CPolyView::DrawStellationDiagramView()
{
    FaceVert* face = GetDiagramFace(kStellationBuilt);
    if (!face)
        return;
    FaceType* type = DiagramTypeOf(face);
    // The flags also steer the rest: non-zero means a pass for picking points, which ends before
    // the overlays.
    int flags = 0;
    if (IsPicking() && PicksDiagramPointsOnly(GetSelectionMode()))
        flags = kDiagramVertsOnly;
    GetStellationDiagram(type)->DrawDiagram(IdentityFrame(), flags);
    if (flags)
        return;
    DrawFaceDiagram(face);
}

void CPolyView::DrawFaceDiagram(FaceVert* face)
{
    if (!face)
        return;
    // Measurements replace the facet edges on the face; the two are not drawn together.
    if (IsMeasurementDisplayed())
        DrawMeasurementsOnFace(*face);
    else
        DrawFacetEdgesOnFace(face);
    Poly* poly = GetCurrentPoly();
    FaceType* type = face->mFaceType;
    FaceType* diagram = DiagramTypeOf(face);
    // Labels, mirror lines and axis marks are left out while picking, so they can't be hit.
    if (diagram && !IsPicking())
    {
        const int flags = GetDiagnosticLabelFlags();
        if (flags & kDiagnosticDiagramLabelBits)
        {
            // The axes among the labels are as long as the mesh measures the diagram.
            if ((flags & kDiagnosticDiagramVertexCoords) && !(flags & kDiagnosticDiagramVertexNumbers))
                GetDiagramRadius(diagram);
            GetStellationDiagram(diagram)->DrawDiagramLabels(IdentityFrame(), flags & kDiagnosticDiagramLabelBits);
        }
        // The mesh stays null when the diagram's type has no stellation, and the numbers are then
        // skipped.
        if (flags & kDiagnosticFaceletGroup)
            if (Model3D* mesh = GetStellationOf(diagram) ? GetStellationMesh(*GetStellationOf(diagram), false) : nullptr)
                mesh->DrawFaceNumbers(face->GetWorldToLocal(false), 1);
        const bool lighting = SetLighting(false);
        if (mShowReflectionPlanes)
            GetStellationDiagram(diagram)->DrawMirrorLines();
        if (mShowSymmetryAxes)
            GetStellationDiagram(diagram)->DrawAxisMarks();
        SetLighting(lighting);
    }
    // FittedDiagramCaption makes the same newest-model test. If the two differed, the fit would
    // reserve room for a caption that isn't drawn, or none for one that is.
    if (!poly || !type || !IsNewestModelPoly(poly))
        return;
    mDiagramCaption = FaceDiagramCaption(*face);
}

std::string CPolyView::FaceDiagramCaption(const FaceVert& face)
{
    const FaceType* type = face.mFaceType;
    if (!type)
        return std::string();
    // The number and count come from the face's own type, not from a coplanar source.
    const Stellation* stellation = GetStellationOf(type);
    char text[160];
    // Type 2 of 5 with 12 faces reads "Face type 2 of 5.  12 faces of this type."; a count of 1
    // drops the plural. Without a stellation the total reads 0. The text is cut at the buffer's
    // size rather than overrunning it.
    std::snprintf(text, sizeof text, "Face type %d of %d%s.  %d face%s of this type.", FaceType::GetNumber(type),
                  stellation ? stellation->GetNumPlaneTypes() : 0, (face.mFlags & FaceVert::kInf) ? " (Infinite)" : "",
                  int(type->mCount), type->mCount == 1 ? "" : "s");
    return text;
}

std::string CPolyView::FittedDiagramCaption() const
{
    // The caption the next frame will draw over the pane's top, known before drawing.
    Poly* poly = GetCurrentPoly();
    if (!poly || !IsNewestModelPoly(poly))
        return std::string();
    // Builds each caption with the same helper and face the drawing uses, so the measured height
    // fits the text that appears. Panes not listed give an empty string, which reserves no height.
    switch (mViewType)
    {
    case kViewTypeVertexFigure:
        if (const FaceVert* vertex = GetVertexFigureVertex())
            return GetVertexFigureCaption(*vertex, GetReciprocationOffset(*vertex));
        break;
    case kViewTypeFace:
    case kViewTypeStelFace:
    case kViewTypeStelDiagram:
        if (const FaceVert* face = GetDiagramFace(kStellationBuilt))
            return FaceDiagramCaption(*face);
        break;
    case kViewTypeFacetDiagram:
        if (const FaceVert* vertex = GetFacetingDiagramVertex())
            return FacetingDiagramCaption(*vertex);
        break;
    default:
        break;
    }
    return std::string();
}

void CPolyView::DrawCellDiagram()
{
    Stellation* stellation = GetStellationUpTo(kStellationBuilt);
    if (!stellation)
        return;
    const std::vector<CellDiagramBox> boxes = LayOutCellDiagram(*stellation);
    const double z = GetScaledHeight();
    const CellDiagramDetail detail = GetCellDiagramDetail(z);
    // The size of one pixel in diagram units: 4 pixels a unit gives 0.25. The fallback avoids
    // dividing by zero.
    const double pixel = z > 0.0 ? 1.0 / z : 1.0;
    const ColorRGB& edge = GetElementDisplayOptions().mDefaultEdgeColor;
    const bool picking = IsPicking();
    const bool lighting = SetLighting(false);

    // Where each cell's box is, for the lines to the cells resting on it.
    std::vector<const CellDiagramBox*> boxOf(size_t(stellation->GetNumCellRecords() + 1), nullptr);
    // Indexed by cell number; a cell without a box keeps a null entry. The entries point into
    // boxes, so that vector must not change while they are in use.
    for (const CellDiagramBox& box : boxes)
        if (box.cell->mIndex >= 0 && size_t(box.cell->mIndex) < boxOf.size())
            boxOf[size_t(box.cell->mIndex)] = &box;

    for (const CellDiagramBox& box : boxes)
    {
        ColorRGB layerColour;
        GetPaletteColor(box.layer, layerColour, 0);
        layerColour = LimitBrightColour(layerColour);
        const StellationCell* cell = box.cell;
        if (!picking && detail.supportLines)
        {
            std::vector<Vec3D> ends;
            // Neighbours from mNumLower onwards are the ones tried as cells above; a negative
            // count is taken as 0.
            for (size_t i = size_t(std::max(cell->mNumLower, 0)); i < cell->mNeighbours.size(); ++i)
            {
                // A line needs a real cell exactly one layer further on that has a box of its own.
                // A negative index becomes huge when cast to size_t, so the range test rejects it
                // too.
                const StellationCell* above = cell->mNeighbours[i];
                if (!above || above == cell || above->IsOuter() || !above->mLayer ||
                    above->mLayer->mNumber != box.layer + 1 || size_t(above->mIndex) >= boxOf.size() ||
                    !boxOf[size_t(above->mIndex)])
                    continue;
                const CellDiagramBox& to = *boxOf[size_t(above->mIndex)];
                // From the middle of this box's lower side to the middle of the other's upper
                // side, with y negated for the pane.
                ends.push_back(Vec3D{box.x + kCellBoxWidth / 2, -(box.y + kCellBoxHeight), 0});
                ends.push_back(Vec3D{to.x + kCellBoxWidth / 2, -to.y, 0});
            }
            std::vector<float> colours;
            for (size_t i = 0; i < ends.size() / 2; ++i)
                colours.insert(colours.end(), {layerColour.r, layerColour.g, layerColour.b, 1.0f});
            if (!ends.empty())
                DrawLines(ends.data(), colours.data(), int(ends.size() / 2));
        }
        // Only the cell flagged as first draws the connector, so a pair gets one line. It runs
        // from the box's right side to where the next box in the row starts.
        if (!picking && detail.pairConnectors && (cell->mFlags & kCellChiralFirst))
        {
            const double y = -(box.y + kCellBoxHeight / 2);
            const Vec3D ends[2] = {Vec3D{box.x + kCellBoxWidth, y, 0}, Vec3D{box.x + kCellPitch, y, 0}};
            const float colours[8] = {layerColour.r, layerColour.g, layerColour.b, 1.0f,
                                      layerColour.r, layerColour.g, layerColour.b, 1.0f};
            SetLineStipple(kDashedStipple);
            DrawLines(ends, colours, 1);
            // Stippling is switched off again at once, or the lines of later boxes would be dashed
            // too.
            SetLineStipple(0);
        }
        if (picking)
            SetGLSelectionItem(kPickStellationCell, cell->mIndex);
        // A box narrower than a pixel still shows.
        const double width = std::max(kCellBoxWidth, pixel);
        const double height = std::max(kCellBoxHeight, pixel);
        double inset = 0.0;
        // An included cell is filled twice: the whole box in the edge colour, then a smaller one
        // in the layer's colour, which leaves a frame.
        if (cell->IsIncluded())
        {
            SetMaterialColor4f(edge.r, edge.g, edge.b, 1.0f);
            FillRect(*this, box.x, box.y, box.x + width, box.y + height);
            // The frame is 3 units wide but never thinner than a pixel. At 2 pixels a unit it is 3
            // units, or 6 pixels; at 0.25 pixels a unit, 3 units would be 0.75 of a pixel, so one
            // pixel, 4 units, is used.
            inset = 3.0 * z < 1.0 ? pixel : 3.0;
        }
        SetMaterialColor4f(layerColour.r, layerColour.g, layerColour.b, 1.0f);
        FillRect(*this, box.x + inset, box.y + inset, box.x + width - inset, box.y + height - inset);
        if (picking)
            ClearGLSelectionItem();
        else if (detail.numbers)
        {
            char text[32];
            std::snprintf(text, sizeof text, "%d", cell->mIndex);
            SetColor3f(edge.r, edge.g, edge.b);
            DrawTextAt(text, box.x + kCellBoxWidth / 2, -(box.y + kCellBoxHeight / 2), true);
        }
    }
    SetLighting(lighting);
}

// ---- Clicking cells ----

void CPolyView::ToggleCell(StellationCell* cell, int request)
{
    Stellation* stellation = cell ? cell->mStellation : nullptr;
    // Outer cells, cells without a layer and stellations not yet built are refused before the undo
    // step is opened, so a refused click leaves no step behind.
    if (!stellation || cell->IsOuter() || !cell->mLayer || !stellation->IsBuilt())
        return;
    Shell& shell = GetShell();
    shell.AddUndo(stellation->IsDual() ? kUndoDualStellationChange : kUndoStellationChange, false);
    // Read before anything changes. The layer loop also alters the clicked cell, so asking it
    // again midway could turn the rest of the loop round.
    const bool included = cell->IsIncluded();
    const int layer = cell->mLayer->mNumber;
    if (request == kPickCellLayer)
    {
        for (StellationCell* c = stellation->mFirstCell; c; c = c->next)
        {
            if (c->IsOuter() || !c->mLayer)
                continue;
            const int n = c->mLayer->mNumber;
            // Clicking an included cell in layer 3 takes out layers 3 and up and keeps those
            // below; clicking an excluded one there puts in everything up to and including layer
            // 3.
            if (included && n >= layer)
                StellationCell::SetIncluded(c, false);
            else if (!included && n <= layer)
                StellationCell::SetIncluded(c, true);
        }
    }
    else if (request == kPickCellWithSupport)
    {
        // Taking a cell out also takes out those that depend on it, and putting one in brings its
        // support along. The plain toggle further down changes this cell alone.
        if (included)
            StellationCell::ExcludeWithDependants(cell);
        else
            StellationCell::IncludeWithSupport(cell);
    }
    else
        StellationCell::SetIncluded(cell, !included);
    shell.CloseUndo();
    SetStatusText("Clicked cell %d, layer %d", cell->mIndex, layer);
    NewView::InvalidateAll(false, true);
}

void CPolyView::ToggleFacetCell(int facetIndex, int request)
{
    Poly* poly = GetCurrentPoly();
    FaceType* type = nullptr;
    // In a diagram pane the face is the one being drawn; elsewhere it is the model's selected
    // face. Both go through DiagramTypeOf, because the facets belong to the source's diagram.
    if (DrawsDiagram(mViewType))
        type = DiagramTypeOf(GetDiagramFace(kStellationBuilt));
    else if (poly && poly->mSelectedFace)
        type = DiagramTypeOf(poly->mSelectedFace);
    if (!type)
        return;
    const StellationFacet* facet = GetStellationDiagram(type)->mFacets;
    // The list is searched by mIndex, the number the drawing code used as its tag; an index that
    // isn't found does nothing.
    while (facet && facet->mIndex != facetIndex)
        facet = facet->next;
    if (!facet)
        return;
    // A plain toggle acts on the cell above the facet, the other requests on the one below. There
    // may be no cell on that side; ToggleCell accepts null and does nothing.
    StellationCell* cell = request == kPickToggleCell ? facet->mCellAbove : facet->mCellBelow;
    ToggleCell(cell, request);
}
