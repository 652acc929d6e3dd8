// The diagram panes on paper: the page mapping of a diagram under the print options, and the face,
// stellation face and stellation diagram pages drawn with pens and brushes.

#include "document/ModelRecord.h"
#include "kernel/Affine2D.h"
#include "kernel/FitPointSink.h"
#include "kernel/PageMapping.h"
#include "kernel/PaperOutput.h"
#include "kernel/UnitSettings.h"
#include "mesh/NetPagePrinting.h"
#include "mesh/NetPages.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/StellationSettings.h"
#include "platform/GLCanvasWindow.h"
#include "stellation/CellDiagram.h"
#include "stellation/SegVert.h"
#include "stellation/Stellation.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationFacet.h"
#include "stellation/StellationLine.h"
#include "stellation/StellationRegion.h"
#include "view/PolyView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr uint32_t kFacetFront = 0xC0C0C0;
constexpr uint32_t kFacetRear = 0x7F7F7F;
constexpr uint32_t kFacetInside = 0xE0E0E0;
constexpr int kOriginalEdgePenWidth = 50;

// A coplanar copy shows its source's diagram.
const FaceType* DiagramType(const FaceType* type)
{
    // Used both when measuring and when drawing, so that a coplanar copy's page is fitted to the
    // diagram it really shows.
    return type && type->mCoplanarSource ? type->mCoplanarSource : type;
}

template <typename Visit>
void ForEachRegionEdge(const StellationRegion* region, Visit visit)
{
    // Walks the region's ring of edges once from mEdge. A null region or one without edges gets no
    // visit, a null mNext ends the walk early, and the count stops a ring that never comes back to
    // its start.
    const StellationEdge* e = region ? region->mEdge : nullptr;
    for (int i = 0; e && i < 100000; ++i)
    {
        visit(e);
        e = e->mNext;
        if (e == region->mEdge)
            break;
    }
}

void CollectFacePoints(const FaceType* type, int kind, std::vector<Vec2D>& points)
{
    // A face page is fitted to the original face alone, the other diagram pages to the whole
    // diagram. Corners shared by several regions are added repeatedly, which does no harm to a
    // bounding box.
    if (kind != kPageMapFace)
    {
        GetStellationDiagram(type)->CollectDiagramPoints(points);
        return;
    }
    for (const StellationFacet* f = GetStellationDiagram(type)->mFacets; f; f = f->next)
        if (f->mFlags & kFacetOnOriginalFace)
            for (const StellationRegion* region : f->mRegions)
                ForEachRegionEdge(region, [&](const StellationEdge* e) { points.push_back(e->mStart->mPos); });
}

bool InFace(const StellationFacet* f)
{
    return f && (f->mFlags & kFacetOnOriginalFace);
}

void FillFacet(PaperOutput& out, const StellationFacet* f, const double m[6])
{
    // One buffer serves all regions of the facet and is emptied for each, so corners of separate
    // regions are not joined into one polygon.
    std::vector<Vec2D> polygon;
    for (const StellationRegion* region : f->mRegions)
    {
        polygon.clear();
        ForEachRegionEdge(region, [&](const StellationEdge* e) { polygon.push_back(ApplyAffine2D(m, e->mStart->mPos)); });
        if (polygon.size() < 3)
            continue;
        // Regions of a diagram are convex: a fan fills them.
        out.FillPolygon2D(int(polygon.size()), polygon.data());
    }
}

void DrawEdge(PaperOutput& out, const StellationEdge* e, const double m[6])
{
    // An edge without an end point is left undrawn.
    const SegVert* end = e->GetEnd();
    if (end)
        out.DrawLine2D(ApplyAffine2D(m, e->mStart->mPos), ApplyAffine2D(m, end->mPos));
}
}  // namespace

// Gathers what ComputePageMapping needs: print options, turn, pane size and scroll, and the bounds
// of the content after the turn. Both the drawing methods and the fit start from the same type and
// kind, so a page must ask for its mapping with the kind it then draws.
PageMapping CPolyView::SetUpPageMapping(int kind, const FaceType* type, const PageRect& rect) const
{
    const uint32_t flags = PrintFlags();
    PageMappingInput in;
    in.kind = kind;
    in.left = rect.left;
    in.top = rect.top;
    in.right = rect.right;
    in.bottom = rect.bottom;
    in.printFlags = flags;
    // The pane's twist when its size or orientation is kept; else upright, a cross-section as it is cut.
    if (flags & (kPrintSameAsWindow | kPrintOrientationAsWindow))
        in.angle = Get2DAngle();
    else if (kind != kPageMapCrossSection)
        in.angle = CalcNiceOrientation(kind == kPageMapCellDiagram ? nullptr : type);
    in.twipsPerModelUnit = GetUnitSettings().ModelToTwips(1.0);
    if (const GLCanvasWindow* canvas = GetCanvas())
    {
        const wxSize client = canvas->GetClientSize();
        in.windowWidth = client.x;
        in.windowHeight = client.y;
    }
    in.canvasWidth = GetDocumentWidth();
    in.canvasHeight = GetDocumentHeight();
    in.scrollX = GetScrollX();
    in.scrollY = GetScrollY();
    in.scaledHeight = GetScaledHeight();
    if (kind == kPageMapCellDiagram)
    {
        const Stellation* stellation = GetStellationUpTo(kStellationBuilt);
        const CellDiagramExtent extent = stellation ? GetCellDiagramExtent(*stellation) : CellDiagramExtent{};
        // The extent plus the same 1.0 that PrintCellDiagramPage adds, divided by the distance
        // between boxes, gives how many fit along it. Rounding removes the small error of the
        // division.
        in.cellLayers = int(std::lround((extent.bottom - extent.top + 1.0) / kCellPitch));
        in.maxCellTypesPerLayer = int(std::lround((extent.right - extent.left + 1.0) / kCellPitch));
    }
    std::vector<Vec2D> points;
    // "Fit selected": the current stellation's part of the diagram, when it has one.
    if (type && (flags & kPrintFitSelected) && (kind == kPageMapStellationFace || kind == kPageMapStellationDiagram))
        GetStellationDiagram(DiagramType(type))->CollectUsedFacetPoints(points);
    // An empty result from the used facets also ends up here, so "fit selected" without a
    // selection fits the whole diagram. The range test relies on the diagram kinds following each
    // other in their enumeration.
    if (points.empty() && type && kind >= kPageMapFace && kind <= kPageMapStellationDiagram)
        CollectFacePoints(DiagramType(type), kind, points);
    else if (points.empty())
        CollectPagePoints(kind, type, points);
    {
        // The bounds are taken after the turn, since a turned diagram needs a different box: at 90
        // degrees the point (2, 0) counts as (0, 2).
        const double a = in.angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        bool first = true;
        for (const Vec2D& p : points)
        {
            const double x = c * p.x - s * p.y, y = s * p.x + c * p.y;
            // The first point sets all four bounds, so that their initial values can't widen the
            // box; without points those values stay.
            in.minX = first ? x : std::min(in.minX, x);
            in.maxX = first ? x : std::max(in.maxX, x);
            in.minY = first ? y : std::min(in.minY, y);
            in.maxY = first ? y : std::max(in.maxY, y);
            first = false;
        }
    }
    return ComputePageMapping(in);
}

int CPolyView::CountFacePages() const
{
    const Stellation* stellation = GetStellationUpTo(kStellationBuilt);
    return stellation ? std::max(stellation->GetNumPlaneTypes(), 0) : 0;
}

void CPolyView::PrintFacePage(PaperOutput& out, const PageRect& rect, int n, int kind) const
{
    const Stellation* stellation = GetStellationUpTo(kStellationBuilt);
    // Pages count from 1 and types from 0. A coplanar copy is replaced by its source here already,
    // so the mapping and the drawing use the same diagram.
    const FaceType* type = stellation ? DiagramType(stellation->GetFaceType(n - 1)) : nullptr;
    const StellationDiagram* diagram = type ? GetStellationDiagram(type) : nullptr;
    if (!diagram || !diagram->mFirstRegion)
        return;
    const PageMapping map = SetUpPageMapping(kind, type, rect);
    const double* m = map.m;
    PaperDevice& device = out.Device();

    // The fills come first without outlines, and the lines go over them afterwards; the other way
    // round the fills would cover half of each line.
    device.SelectPen(kPaperPenNull);
    for (const StellationFacet* f = diagram->mFacets; f; f = f->next)
    {
        uint32_t colour = 0;
        if (kind == kPageMapFace)
        {
            if (!(f->mFlags & kFacetOnOriginalFace))
                continue;
            const bool below = (f->mFlags & kFacetOriginalBelow) != 0;
            const bool above = (f->mFlags & kFacetOriginalAbove) != 0;
            // With the solid on both sides the facet is not part of the surface and stays white.
            if (below && above)
                continue;
            // Facets with the solid only below get the front grey; those without it below get the
            // rear grey.
            colour = below ? kFacetFront : kFacetRear;
        }
        else
        {
            const int side = f->GetSideClass();
            if (side == kFacetSideFront)
                colour = kFacetFront;
            else if (side == kFacetSideBack)
                colour = kFacetRear;
            else if (side == kFacetSideInternal)
                colour = kFacetInside;
            else
                continue;
        }
        out.SelectSolidBrush(colour);
        FillFacet(out, f, m);
        out.ReleaseSolidBrush();
    }

    device.SelectPen(kPaperPenEdge);
    if (kind == kPageMapFace)
    {
        // Round the facets in the face: its outline, and inside it where the solid changes on
        // crossing (every edge of a facet inside the solid).
        for (const StellationFacet* f = diagram->mFacets; f; f = f->next)
        {
            if (!(f->mFlags & kFacetOnOriginalFace))
                continue;
            // An internal facet draws its whole outline. This also covers the edge it shares with
            // a facet that has the solid below only: that facet skips it, as both carry the below
            // flag, and it appears when the internal one is reached.
            const bool internal = (f->mFlags & kFacetOriginalBelow) && (f->mFlags & kFacetOriginalAbove);
            for (const StellationRegion* region : f->mRegions)
                ForEachRegionEdge(region, [&](const StellationEdge* e) {
                    const StellationRegion* acrossRegion = e->mTwin ? e->mTwin->mRegion : nullptr;
                    const StellationFacet* across = acrossRegion ? acrossRegion->mFacet : nullptr;
                    // An edge is left out when the facet across it is in the face and agrees on
                    // the solid below, since nothing changes there. An edge with no facet across,
                    // or with one outside the face, belongs to the outline and is drawn.
                    if (!internal && InFace(across) &&
                        (across->mFlags & kFacetOriginalBelow) == (f->mFlags & kFacetOriginalBelow))
                        return;
                    if (e->mNext)
                        out.DrawLine2D(ApplyAffine2D(m, e->mStart->mPos), ApplyAffine2D(m, e->mNext->mStart->mPos));
                });
        }
    }
    else if (kind == kPageMapStellationFace)
    {
        // Round each used facet, except between used facets that face the same way.
        for (const StellationFacet* f = diagram->mUsedFacets; f; f = f->mNextUsed)
            for (const StellationRegion* region : f->mRegions)
                ForEachRegionEdge(region, [&](const StellationEdge* e) {
                    const StellationRegion* across = e->mTwin ? e->mTwin->mRegion : nullptr;
                    const StellationFacet* other = across ? across->mFacet : nullptr;
                    // An edge towards an unused facet or towards nothing bounds the used area and
                    // is drawn. Between two used facets it is drawn when just one of them carries
                    // the back flag.
                    if (other && other->IsUsed() && (other->mFlags & kFacetBack) == (f->mFlags & kFacetBack))
                        return;
                    DrawEdge(out, e, m);
                });
    }
    else
    {
        // Each line is one stroke from its first edge's start to its last edge's start, which
        // saves drawing it edge by edge; a line without edges has no ends to use.
        for (const StellationLine* line = diagram->mLineEqns; line; line = line->mNext)
            if (line->mFirstEdge && line->mLastEdge)
                out.DrawLine2D(ApplyAffine2D(m, line->mFirstEdge->mStart->mPos),
                               ApplyAffine2D(m, line->mLastEdge->mStart->mPos));
        // The model's own edges stand out, drawn again heavily.
        if (GetStellationSettings().showOriginalEdges)
        {
            device.SelectWidePen(kOriginalEdgePenWidth);
            for (const StellationRegion* region = diagram->mFirstRegion; region; region = region->next)
                ForEachRegionEdge(region, [&](const StellationEdge* e) {
                    // Going round the regions meets a shared edge from both sides; taking the
                    // leading one of the two draws it once.
                    const bool first = e->LeadsTwinPair();
                    if ((e->mFlags & kEdgeOnOriginalBoundary) && first)
                        DrawEdge(out, e, m);
                });
        }
    }
    // The diagram's diagnostic numbers, as the pane shows them.
    if (const int labels = GetDiagnosticLabelFlags() & kDiagnosticDiagramLabelBits)
    {
        device.SelectFont(kPaperFontSmall);
        device.SetTextAlign(kPaperAlignBaselineCentre);
        // The labels get the same matrix as the lines, so each number lands at its place in the
        // printed diagram.
        diagram->PrintDiagramLabels(Affine2D::FromParams(m), labels, out);
    }
}
