// The vertex figure, faceting diagram, cell diagram and cross-section on paper, and the upright turn
// a printed diagram gets when the pane's own twist is not kept.

#include "document/ModelRecord.h"
#include "kernel/FitPointSink.h"
#include "kernel/Palette.h"
#include "kernel/Transform3D.h"
#include "kernel/PageMapping.h"
#include "kernel/PaperOutput.h"
#include "kernel/UnitSettings.h"
#include "mesh/NetPages.h"
#include "model/ElemList.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SectionGeometry.h"
#include "model/SectionPolygon.h"
#include "model/SectionSettings.h"
#include "stellation/CellDiagram.h"
#include "stellation/NiceOrientation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Length of an arrow towards infinity in diagram units. MapProjected makes a direction one unit
// long before mapping it, so this factor gives such arrows the same length however far the
// projected direction reached.
constexpr double kPrintedInfiniteStep = 0.375;
// Also in diagram units: it is multiplied by the mapping's scale at each use, so arrow heads grow
// and shrink with the figure.
constexpr double kHeadSize = 0.1;
constexpr int kFigurePenWidth = 40;
// Packed as PackedColour does it, with red in the low byte: 0x0080FF is red 255, green 128, blue
// 0, an orange.
constexpr uint32_t kOwnVertexBrush = 0x0080FF;
constexpr uint32_t kOtherVertexBrush = 0x00FF00;
// There are 1440 twips to an inch and 2.54 cm to an inch, so this is about 56.7 twips. The
// mapping's scale is not applied to it: the dots keep their size on paper however large the
// diagram is.
constexpr double kOwnVertexRadius = 1440.0 / 2.54 * 0.1;     // 0.1 cm
constexpr double kOtherVertexRadius = 1440.0 / 2.54 * 0.05;  // 0.05 cm
// A cell's number: its line height and widest width as parts of its box, and its baseline below
// the box's middle as a part of the line.
constexpr double kCellNumberHeight = 0.6;
constexpr double kCellNumberWidth = 0.85;
constexpr double kBaselineBelowMiddle = 1.0 / 3.0;
// The darkest a box gets under its black number (luminance).
constexpr double kLightestNeededUnderText = 0.6;

// The colour mixed with white just enough that black text on it stays readable.
ColorRGB LightenedForBlackText(const ColorRGB& c)
{
    // The weights add up to 1, so white has luminance 1, and mixing a colour with a part t of
    // white moves its luminance L to exactly L + t * (1 - L). The next steps solve that for t.
    const double luminance = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    if (luminance >= kLightestNeededUnderText)
        return c;
    // Pure blue has luminance 0.114, so t = 0.486 / 0.886, about 0.549, and the result (0.549,
    // 0.549, 1) has luminance 0.6. The early return keeps the divisor above 0.4.
    const float t = float((kLightestNeededUnderText - luminance) / (1.0 - luminance));
    return ColorRGB{c.r + t * (1.0f - c.r), c.g + t * (1.0f - c.g), c.b + t * (1.0f - c.b)};
}

Vec2D Plus(const Vec2D& a, double k, const Vec2D& d)
{
    return Vec2D{a.x + k * d.x, a.y + k * d.y};
}

Vec2D Middle(const Vec2D& a, const Vec2D& b)
{
    return Vec2D{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

// A point projected into the element's frame and mapped; a point at infinity comes back as a
// mapped direction with finite false.
struct MappedPoint
{
    Vec2D p;
    bool finite = false;
};

// The matrix holds the linear part in m[0] to m[3] and the shift in m[4] and m[5]. A point takes
// both; a direction must not take the shift, so it goes through the linear part alone and has to
// be added to a mapped point before it can be drawn.
MappedPoint MapProjected(bool finite, const Vec2D& p, const double m[6])
{
    if (finite)
        return MappedPoint{ApplyAffine2D(m, p), true};
    // A direction counts as one diagram unit long.
    const double length = std::hypot(p.x, p.y);
    // The direction (3, 4) has length 5 and becomes (0.6, 0.8) before mapping. A zero direction is
    // passed on as it is, since it can't be divided by its length.
    return MappedPoint{ApplyLinear2D(m, length > 0.0 ? Vec2D{p.x / length, p.y / length} : p), false};
}

// The vertex whose type the vertex figure page prints: the shown model's current vertex.
FaceVert* CurrentFigureVertex()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || IsModel4D(poly))
        return nullptr;
    FaceVert* vertex = poly->GetStellationVert();
    // The type and its first vertex are checked here because the callers go straight on to
    // vertex->mFaceType and print that first vertex, not the current one.
    return vertex && vertex->mFaceType && vertex->mFaceType->mFirstFace ? vertex : nullptr;
}

// The label of the face across side i of the figure of member, as printed.
std::string FigureLabel(const FaceVert* member, int i, int labels)
{
    // A side without a neighbour gives an empty text, and so does an unknown label kind;
    // PrintFigureOf skips empty labels, which also keeps it from using a null neighbour later.
    const FaceVert* f = member->mNeighbours[i];
    if (!f)
        return {};
    char text[40];
    switch (labels)
    {
    case kVertexFigureLabelSides:
        // A face of density other than 1 is written as a fraction, so a pentagram reads 5/2 while
        // a pentagon reads 5. Anything that is not a face shows its number of sides alone.
        if (f->IsFace() && f->mDensity != 1)
            std::snprintf(text, sizeof text, "%d/%d", int(f->mNumSides), int(f->mDensity));
        else
            std::snprintf(text, sizeof text, "%d", int(f->mNumSides));
        return text;
    case kVertexFigureLabelFaceIndices:
        std::snprintf(text, sizeof text, "%d", FaceVert::GetNumber(f));
        return text;
    case kVertexFigureLabelAroundVertex:
        std::snprintf(text, sizeof text, "%d", i + 1);
        return text;
    default:
        return {};
    }
}

// The faceting page's vertex: the first of the type, with the other vertices of its list as seen
// from it, mapped.
void ForEachFacetingPoint(const FaceVert* vertex, const Transform3D& frame, const double* m,
                          const std::function<void(const MappedPoint&)>& visit)
{
    // With a null matrix the points come out in diagram units, which is what CollectPagePoints
    // needs, since the mapping is still to be worked out from them. Points at infinity are passed
    // on too, and the visitor has to test finite.
    for (const FaceVert* r = vertex->mList ? vertex->mList->mFirst : nullptr; r; r = r->mNext)
    {
        if (r == vertex || (r->mFlags & FaceVert::kSkip))
            continue;
        Vec2D p;
        const bool finite = vertex->ProjectNeighbour(r, frame, p);
        visit(m ? MapProjected(finite, p, m) : MappedPoint{p, finite});
    }
}

uint32_t PackedColour(const ColorRGB& c, bool grey)
{
    // Rounds to the nearest step after clamping to 0..1, so 0.5 becomes 128 and a colour slightly
    // out of range can't spill into the next byte.
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    if (grey)
    {
        // The same weights as in LightenedForBlackText, so a lightened colour stays as light when
        // printed in grey. Pure red gives 76, packed as 0x4C4C4C.
        const uint32_t g = byte(0.299 * c.r + 0.587 * c.g + 0.114 * c.b);
        return g | g << 8 | g << 16;
    }
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16;
}
}  // namespace

// The angle is in degrees, as SetUpPageMapping expects. It is 0, meaning no turn, for a 3D pane, a
// pane that may not be rotated or a null type.
double CPolyView::CalcNiceOrientation(const FaceType* type) const
{
    if (!IsRotationAllowed() || Is3D() || !type)
        return 0.0;
    const Poly* poly = type->mPoly ? type->mPoly : GetCurrentPoly();
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    return ::CalcNiceOrientation(type, poly ? poly->mGroup.get() : nullptr);
}

const FaceType* CPolyView::GetPrintedVertexType() const
{
    const FaceVert* vertex = CurrentFigureVertex();
    return vertex ? vertex->mFaceType : nullptr;
}

// Gathers the points that must fit on the page, in diagram units and before any turn;
// SetUpPageMapping turns them and takes their bounds. When there is nothing to measure the list is
// left as it came, and the mapping falls back on its input's initial bounds.
void CPolyView::CollectPagePoints(int kind, const FaceType* type, std::vector<Vec2D>& points) const
{
    FaceVert* vertex = type ? type->mFirstFace : nullptr;
    if (kind == kPageMapVertexFigure && vertex && !(vertex->mFlags & (FaceVert::kInf | FaceVert::kHemi)))
    {
        // FitFigure reports through the FitPointSink interface; this adapter stores each reported
        // point in the caller's list and drops z, as the figure lies flat in the vertex's own
        // frame.
        struct Sink : FitPointSink
        {
            std::vector<Vec2D>* points;
            void ExtendFit(const Vec3D& p) override { points->push_back(Vec2D{p.x, p.y}); }
        } sink;
        sink.points = &points;
        vertex->FitFigure(sink);
        // The vertex itself is the figure's centre.
        points.push_back(Vec2D{0, 0});
        if (GetElementDisplayOptions().mShowDualFaceOnVertexFigure)
        {
            // The same radius as the circle PrintVertexFigurePage draws. Two opposite corners of
            // the square round that circle are enough to enlarge the bounds on both axes.
            const double r = std::sqrt(std::fabs(GetPrintedReciprocationOffset(*vertex)));
            points.push_back(Vec2D{-r, -r});
            points.push_back(Vec2D{r, r});
        }
    }
    else if (kind == kPageMapFaceting && vertex && !(vertex->mFlags & FaceVert::kInf))
    {
        points.push_back(Vec2D{0, 0});
        ForEachFacetingPoint(vertex, vertex->GetWorldToLocal(false), nullptr, [&](const MappedPoint& q) {
            if (q.finite)
                points.push_back(q.p);
        });
    }
    else if (kind == kPageMapCrossSection)
    {
        // The section has to be made before mSectionPolygons is read. PrintCrossSectionPage makes
        // the same checks, so the bounds and the drawing come from the same polygons.
        Poly* poly = GetCurrentPoly();
        if (!poly || IsModel4D(poly) || !poly->CreateCrossSection2D())
            return;
        for (const SectionPolygon* s = poly->mSectionPolygons; s; s = s->mNext)
            for (int i = 0; i < s->mNumPoints; ++i)
                points.push_back(Vec2D{s->mPoints[i].x, s->mPoints[i].y});
    }
}

// The squared midradius less the squared distance of the vertex from the centre. It is negative
// when the vertex lies outside the midsphere, which is why callers take its absolute value before
// the root: midradius 0.8 and distance 1 give 0.64 - 1 = -0.36, a circle of radius 0.6.
double CPolyView::GetPrintedReciprocationOffset(const FaceVert& vertex) const
{
    const Poly* poly = vertex.mPoly ? vertex.mPoly : GetCurrentPoly();
    const double r = poly ? poly->mMidRadius : 1.0;
    return r * r - Vec3Dot(vertex.mPoint, vertex.mPoint);
}

bool CPolyView::CanPrintVertexFigure() const
{
    return CurrentFigureVertex() != nullptr;
}

// Draws one vertex's figure, its dual face when asked, and then the labels. The frame and mapping
// come from the page's main vertex, so that coplanar members land in their true place beside it.
// The member must have at least one side, because the dual chain starts from sides[n - 1]; the
// callers check this.
void CPolyView::PrintFigureOf(PaperOutput& out, FaceVert* member, const Transform3D& frame, const PageMapping& map,
                              bool dualFace) const
{
    const double* m = map.m;
    const double s = map.scale;
    const int n = member->mNumSides;
    PaperDevice& device = out.Device();

    // The points across the sides, joined in order; an arrow towards a point at infinity.
    device.SelectWidePen(kFigurePenWidth);
    // Each neighbour is projected once and kept, as it ends two lines of the figure.
    std::vector<MappedPoint> across(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        Vec2D p;
        const bool finite = member->ProjectAdjacent(i, frame, p);
        across[size_t(i)] = MapProjected(finite, p, m);
    }
    // j trails i and starts at the last point, which closes the figure: for n = 4 the pairs are
    // (3,0), (0,1), (1,2), (2,3).
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const MappedPoint& a = across[size_t(j)];
        const MappedPoint& b = across[size_t(i)];
        // With one end at infinity the arrow starts at the finite end. With both there, no
        // position is known and nothing is drawn.
        if (a.finite && b.finite)
            out.DrawLine2D(a.p, b.p);
        else if (a.finite)
            out.DrawArrow2D(a.p, Plus(a.p, kPrintedInfiniteStep, b.p), kHeadSize * s);
        else if (b.finite)
            out.DrawArrow2D(b.p, Plus(b.p, kPrintedInfiniteStep, a.p), kHeadSize * s);
    }

    // The dual face: a side that reaches infinity is two double arrows and breaks the chain.
    std::vector<std::vector<Vec2D>> sides(static_cast<size_t>(n));
    if (dualFace)
    {
        device.SelectPen(kPaperPenEdge);
        for (int i = 0; i < n; ++i)
        {
            Vec2D raw[5];
            // The count decides how the side is drawn below: one point is a corner of the dual
            // face, four or more are the ends of two double arrows, and any other count leaves a
            // gap.
            const int count = member->ProjectSide(i, frame, raw);
            for (int k = 0; k < count; ++k)
                sides[size_t(i)].push_back(ApplyAffine2D(m, raw[k]));
        }
        const std::vector<Vec2D>& last = sides[size_t(n - 1)];
        // Starting the chain from the last side makes the first line close the outline. If that
        // side is not a single point, the chain begins broken and no line is drawn into side 0.
        bool chained = last.size() == 1;
        Vec2D previous = chained ? last[0] : Vec2D{};
        for (int i = 0; i < n; ++i)
        {
            const std::vector<Vec2D>& side = sides[size_t(i)];
            if (side.size() >= 4)
            {
                // The four points pair up from outside in, 0 with 3 and 1 with 2. Neither pair
                // gives a corner to go on from, so the next single point starts a new chain.
                out.DrawDoubleArrow2D(side[0], side[3], kHeadSize * s);
                out.DrawDoubleArrow2D(side[1], side[2], kHeadSize * s);
                chained = false;
            }
            else if (side.size() == 1)
            {
                if (chained)
                    out.DrawLine2D(previous, side[0]);
                previous = side[0];
                chained = true;
            }
            else
                chained = false;
        }
    }

    // The labels of the faces across the sides.
    const int labels = GetElementDisplayOptions().mVertexFigureLabels;
    if (labels <= kVertexFigureLabelNothing)
        return;
    device.SelectFont(kPaperFontText);
    for (int i = 0; i < n; ++i)
    {
        const std::string label = FigureLabel(member, i, labels);
        if (label.empty())
            continue;
        if (dualFace)
        {
            const std::vector<Vec2D>& side = sides[size_t(i)];
            for (size_t k = 0; k < side.size() && k < 4; ++k)
                out.DrawText2D(side[k], "V(" + label + ")");
        }
        // Not null here, because FigureLabel gave an empty text for a missing neighbour and the
        // loop has moved on.
        const FaceVert* f = member->mNeighbours[i];
        Vec2D before, after;
        // The neighbours one step either way across f are the ends between which the label is
        // centred. They are projected anew because they are looked up through the face, not by
        // their place in the across list.
        const bool beforeFinite = member->ProjectNeighbour(member->GetNextNeighbour(f, -1), frame, before);
        const bool afterFinite = member->ProjectNeighbour(member->GetNextNeighbour(f, 1), frame, after);
        const MappedPoint a = MapProjected(beforeFinite, before, m);
        const MappedPoint b = MapProjected(afterFinite, after, m);
        // The cases match the lines drawn above: the label sits halfway between two finite points
        // or halfway along an arrow, 0.1875 diagram units from its start, and is left out when
        // both ends are at infinity.
        if (a.finite && b.finite)
            out.DrawText2D(Middle(a.p, b.p), label);
        else if (a.finite)
            out.DrawText2D(Middle(a.p, Plus(a.p, kPrintedInfiniteStep, b.p)), label);
        else if (b.finite)
            out.DrawText2D(Middle(b.p, Plus(b.p, kPrintedInfiniteStep, a.p)), label);
    }
}

void CPolyView::PrintVertexFigurePage(PaperOutput& out, const PageRect& rect) const
{
    const FaceType* type = GetPrintedVertexType();
    FaceVert* vertex = type ? type->mFirstFace : nullptr;
    if (!vertex || vertex->mNumSides <= 0)
        return;
    const PageMapping map = SetUpPageMapping(kPageMapVertexFigure, type, rect);
    const Transform3D frame = vertex->GetWorldToLocal(false);
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const bool dualFace = options.mShowDualFaceOnVertexFigure;
    if (dualFace)
    {
        // The circle goes first, because its white filling would cover figure lines drawn before
        // it.
        out.Device().SelectPen(kPaperPenEdge);
        out.Device().SelectBrush(0xFFFFFF);
        // The shift part of the matrix is where (0, 0) lands, and the vertex is the origin of its
        // own frame, so this is the figure's centre on paper.
        out.DrawCircleOnPaper(Vec2D{map.m[4], map.m[5]},
                              map.scale * std::sqrt(std::fabs(GetPrintedReciprocationOffset(*vertex))));
    }
    PrintFigureOf(out, vertex, frame, map, dualFace);
    if (!options.mShowCoplanarVertexFigures)
        return;
    // Bounds the walk in case the coplanar links never lead back to the vertex. A vertex without a
    // list gets limit 0, and its coplanar members are then not drawn.
    int limit = vertex->mList ? vertex->mList->mCount : 0;
    for (FaceVert* member = vertex->mNextCoplanar; member && member != vertex && limit-- > 0;
         member = member->mNextCoplanar)
        if (member->mNumSides > 0)
            PrintFigureOf(out, member, frame, map, dualFace);
}

int CPolyView::CountFacetingPages() const
{
    // Faceting works on the vertices of the shown side, which are the plane types of the other
    // side's stellation. Pages are numbered from 1 up to this count.
    const Stellation* other = GetStellation(true);
    return other ? std::max(other->GetNumPlaneTypes(), 0) : 0;
}

void CPolyView::PrintFacetingPage(PaperOutput& out, const PageRect& rect, int n) const
{
    // Page n shows type n - 1. The scaled drawing then goes in layers, lines first and dots last,
    // so that the dots are not crossed by lines.
    const Stellation* other = GetStellation(true);
    const FaceType* type = other ? other->GetFaceType(n - 1) : nullptr;
    const FaceVert* vertex = type ? type->mFirstFace : nullptr;
    if (!vertex || !vertex->mList)
        return;
    const PageMapping map = SetUpPageMapping(kPageMapFaceting, type, rect);
    std::vector<Vec2D> points;
    if (!(vertex->mFlags & FaceVert::kInf))
        ForEachFacetingPoint(vertex, vertex->GetWorldToLocal(false), map.m, [&](const MappedPoint& q) {
            if (q.finite)
                points.push_back(q.p);
        });
    PaperDevice& device = out.Device();
    device.SelectPen(kPaperPenEdge);
    // Joins every pair of points once: five points give ten lines. The vertex itself is not among
    // the points and gets no lines.
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            out.DrawLine2D(points[i], points[j]);
    // The vertex itself stands out from the others, even when none of them projects.
    out.SelectSolidBrush(kOwnVertexBrush);
    out.DrawCircleOnPaper(Vec2D{map.m[4], map.m[5]}, kOwnVertexRadius);
    out.ReleaseSolidBrush();
    out.SelectSolidBrush(kOtherVertexBrush);
    for (const Vec2D& p : points)
        out.DrawCircleOnPaper(p, kOtherVertexRadius);
    out.ReleaseSolidBrush();
}

void CPolyView::PrintCellDiagramPage(PaperOutput& out, const PageRect& rect) const
{
    Stellation* stellation = GetStellationUpTo(kStellationBuilt);
    if (!stellation)
        return;
    const PageMapping map = SetUpPageMapping(kPageMapCellDiagram, nullptr, rect);
    const CellDiagramExtent extent = GetCellDiagramExtent(*stellation);
    // The layout's y grows downwards about its middle; the page's diagram runs from (0, 0) up.
    const double halfWidth = (extent.right - extent.left + 1.0) / 2.0;
    // The 1.0 added to the extent leaves half a unit on each side. With top -3 and bottom 3 the
    // half height is 3.5, so y = -3 goes to 6.5 and y = 3 to 0.5 on a page 7 units high.
    const double halfHeight = (extent.bottom - extent.top + 1.0) / 2.0;
    auto place = [&](double x, double y) { return ApplyAffine2D(map.m, Vec2D{x + halfWidth, halfHeight - y}); };
    const std::vector<CellDiagramBox> boxes = LayOutCellDiagram(*stellation);
    // Finds a cell's box from its index. The entries point into boxes, which must therefore not
    // change while this table is in use. Cells that were not laid out keep a null entry.
    std::vector<const CellDiagramBox*> boxOf(size_t(stellation->GetNumCellRecords() + 1), nullptr);
    for (const CellDiagramBox& box : boxes)
        if (box.cell->mIndex >= 0 && size_t(box.cell->mIndex) < boxOf.size())
            boxOf[size_t(box.cell->mIndex)] = &box;

    PaperDevice& device = out.Device();
    const int shading = GetUnitSettings().GetPrintShading(false);
    device.SelectPen(kPaperPenEdge);
    // The lines to the cells resting on each cell.
    for (const CellDiagramBox& box : boxes)
    {
        const StellationCell* cell = box.cell;
        // Neighbours from mNumLower onwards are those resting on the cell, so going through these
        // alone draws each link from its lower cell.
        for (size_t i = size_t(std::max(cell->mNumLower, 0)); i < cell->mNeighbours.size(); ++i)
        {
            // A link is drawn just to a laid-out cell in the very next layer. Casting the index to
            // size_t also turns a negative one into a huge number, which the size test rejects.
            const StellationCell* above = cell->mNeighbours[i];
            if (!above || above == cell || above->IsOuter() || !above->mLayer ||
                above->mLayer->mNumber != box.layer + 1 || size_t(above->mIndex) >= boxOf.size() ||
                !boxOf[size_t(above->mIndex)])
                continue;
            const CellDiagramBox& to = *boxOf[size_t(above->mIndex)];
            // Larger layout y is lower on paper, so the line runs from the middle of this box's
            // bottom edge to the middle of the other's top edge.
            out.DrawLine2D(place(box.x + kCellBoxWidth / 2, box.y + kCellBoxHeight), place(to.x + kCellBoxWidth / 2, to.y));
        }
    }
    // The numbers fill their boxes as on screen: a fixed point size is lost in a box fitted to the
    // page. The widest number sets the size for all.
    const double boxWidth = std::fabs(place(kCellBoxWidth, 0).x - place(0, 0).x);
    // Taking the difference of two mapped points cancels the shift and leaves the box's size in
    // paper units.
    const double boxHeight = std::fabs(place(0, kCellBoxHeight).y - place(0, 0).y);
    std::string widest;
    for (const CellDiagramBox& box : boxes)
        widest = std::max(widest, std::to_string(box.cell->mIndex),
                          [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    const double lineHeight = kCellNumberHeight * boxHeight;
    int textHeight = device.SelectFontOfHeight(RoundPaper(lineHeight));
    // Text width goes nearly in step with height, so one correction is enough. With a box 200 wide
    // the limit is 170; a number 340 wide at height 60 is set again at 60 * 170 / 340 = 30.
    if (const int width = device.TextWidth(widest); width > kCellNumberWidth * boxWidth)
        textHeight = device.SelectFontOfHeight(RoundPaper(lineHeight * kCellNumberWidth * boxWidth / width));
    device.SetTextAlign(kPaperAlignBaselineCentre);
    for (const CellDiagramBox& box : boxes)
    {
        // Because y is flipped, a is the lower left corner on paper and b the upper right, which
        // makes both differences in the fit test below positive.
        const Vec2D a = place(box.x, box.y + kCellBoxHeight);
        const Vec2D b = place(box.x + kCellBoxWidth, box.y);
        if (shading != kPrintShadingNone)
        {
            ColorRGB colour;
            GetPaletteColor(box.layer, colour, 0);
            // Filled without an outline: the pen would trace the fill's triangles across the box.
            device.SelectPen(kPaperPenNull);
            out.SelectSolidBrush(PackedColour(LightenedForBlackText(colour), shading == kPrintShadingGreyscale));
            out.FillQuad2D(a, b);
            out.ReleaseSolidBrush();
        }
        // Cells of the stellation get the heavy frame.
        device.SelectPen(box.cell->IsIncluded() ? kPaperPenCell : kPaperPenEdge);
        out.DrawRect2D(a, b);
        const std::string text = std::to_string(box.cell->mIndex);
        // A number that still doesn't fit is left out, so that it can't run over the frame.
        if (device.TextWidth(text) < b.x - a.x && textHeight < b.y - a.y)
            out.DrawText2D(Vec2D{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0 - textHeight * kBaselineBelowMiddle}, text);
    }
    device.SetTextAlign(kPaperAlignBottomLeft);
}

void CPolyView::PrintCrossSectionPage(PaperOutput& out, const PageRect& rect) const
{
    Poly* poly = GetCurrentPoly();
    // Passed to the mapping alone; the section itself needs no vertex, and a null type is accepted
    // there.
    const FaceType* type = GetPrintedVertexType();
    if (!poly || IsModel4D(poly) || !poly->CreateCrossSection2D())
        return;
    const PageMapping map = SetUpPageMapping(kPageMapCrossSection, type, rect);
    const double* m = map.m;
    int shading = GetUnitSettings().GetPrintShading(false);
    if (shading == kPrintShadingAuto)
        shading = kPrintShadingColor;
    const SectionSettings& settings = GetSectionSettings();
    PaperDevice& device = out.Device();
    // No pen while filling, or the outlines of the triangles would show as lines across each
    // polygon.
    device.SelectPen(kPaperPenNull);
    bool filled = false;
    if (settings.fill && shading != kPrintShadingNone)
        filled = poly->ForEachCrossSectionTriangle([&](const Vec2D (&p)[3], const ColorRGB& colour, float) {
            const Vec2D corners[3] = {ApplyAffine2D(m, p[0]), ApplyAffine2D(m, p[1]), ApplyAffine2D(m, p[2])};
            out.SelectSolidBrush(PackedColour(colour, shading == kPrintShadingGreyscale));
            out.FillPolygon2D(3, corners);
            out.ReleaseSolidBrush();
        });
    // When nothing was filled the edges are drawn even if they are switched off, so the section
    // still shows on the page.
    if (!settings.showEdges && filled)
        return;
    device.SelectPen(kPaperPenEdge);
    const int diagnostic =
        GetElementDisplayOptions().mDiagnosticLabelFlags & (kDiagnosticFaceNumbers | kDiagnosticFaceTypeNumbers);
    device.SelectFont(kPaperFontText);
    for (const SectionPolygon* s = poly->mSectionPolygons; s; s = s->mNext)
        for (int i = 0; i < s->mNumPoints; ++i)
        {
            const Vec3D& a3 = s->mPoints[i];
            // The remainder brings the last point back to the first and closes the polygon.
            const Vec3D& b3 = s->mPoints[(i + 1) % s->mNumPoints];
            const Vec2D a = ApplyAffine2D(m, Vec2D{a3.x, a3.y});
            const Vec2D b = ApplyAffine2D(m, Vec2D{b3.x, b3.y});
            out.DrawLine2D(a, b);
            const FaceVert* face = s->mFaces ? s->mFaces[i] : nullptr;
            const std::string text = SectionSegmentLabel(face, diagnostic);
            if (!text.empty())
                out.DrawText2D(Middle(a, b), text.c_str());
        }
}
