/*
 * Finds what lies on the rotation axes of the symmetry group and flags it. Each diagram first
 * intersects the axes with its own plane and flags the vertex, edge middle or facet found there.
 * The stellation then carries vertex flags over to planes through the centre, and finally tests
 * every cell but the core and the outer one by turning a point inside it about the axes. The
 * diagrams need their edges, facets and coincidence links before this runs, and the cell flags set
 * here decide the result of StellationCell::GetNumCopies.
 */
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymAxis.h"
#include "model/SymAxisSet.h"
#include "model/SymGroup.h"
#include "stellation/SegVert.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellGeometry.h"
#include "stellation/StellationCellLayer.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationFacet.h"
#include "stellation/StellationLine.h"
#include "stellation/WalkLimit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Far from the centre the diagram's coordinates carry more rounding: tolerances grow with them.
double Scaled(double tol, const Vec2D& p)
{
    // A point 50 units from the centre gets 50 times the tolerance; within 1 unit it stays as
    // given.
    return tol * std::max(1.0, Vec2Length(p));
}

bool SamePoint(const Vec2D& a, const Vec2D& b, double tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

SegVert* FindVertAt(const FaceType* type, const Vec2D& p, double tol)
{
    for (SegVert* list : {GetStellationDiagram(type)->mVerts, GetStellationDiagram(type)->mOuterVerts})
        for (SegVert* v = list; v; v = v->mNext)
            if (SamePoint(v->mPos, p, tol))
                return v;
    return nullptr;
}

uint32_t VertClassBit(int axisClass)
{
    // Class 2 has no bit of its own: it shows as kSegVertOnAxis with neither class bit.
    return axisClass == 0 ? kSegVertAxisClass0 : axisClass == 1 ? kSegVertAxisClass1 : 0;
}

// The place along the line by which its points are ordered.
double Along(const StellationLine* line, const Vec2D& p)
{
    // On a nearly horizontal line y hardly changes, so only x can order the points; on the others
    // y can.
    return (line->mFlags & kLineNearHorizontal) ? p.x : p.y;
}

// Returns the line's edges in ascending order of Along, an order that MarkAxisPoint relies on. The
// result is empty when the line has no edges, and kWalkLimit ends a walk that would otherwise go
// round forever.
std::vector<StellationEdge*> EdgesAlong(const StellationLine* line)
{
    std::vector<StellationEdge*> edges;
    StellationEdge* first = line->mFirstEdge;
    StellationEdge* last = line->mLastEdge;
    if (!first || !last)
        return edges;
    // From the end with the smaller coordinate.
    StellationEdge* e = Along(line, first->mStart->mPos) <= Along(line, last->mStart->mPos) ? first : last;
    for (int i = 0; e && i < kWalkLimit; ++i)
    {
        edges.push_back(e);
        e = e->FindOnLineAroundVertex(line);
    }
    return edges;
}

bool AxisAlongNormal(const Vec3D& direction, const Vec3D& normal)
{
    // The absolute value accepts an axis pointing either way along the normal. Both vectors must
    // have unit length for the cosine to mean anything.
    const double cosine = std::fabs(Vec3Dot(direction, normal));
    return cosine >= 1.0 - kSymTol && cosine <= 1.0 + kSymTol;
}

int CellClassBits(int axisClass)
{
    return int(kCellOnAxis | (axisClass == 0 ? kCellAxisClass0 : axisClass == 1 ? kCellAxisClass1 : 0));
}
}  // namespace

StellationEdge* StellationDiagram::FindCentralLineEdge() const
{
    for (const StellationLine* line = mLineEqns; line; line = line->mNext)
    {
        if (!(line->mFlags & kLineThroughCentre))
            continue;
        for (StellationEdge* e : EdgesAlong(line))
        {
            const SegVert* end = e->GetEnd();
            if (!end)
                continue;
            const Vec2D mid{0.5 * (e->mStart->mPos.x + end->mPos.x), 0.5 * (e->mStart->mPos.y + end->mPos.y)};
            // An edge from (-2, 0) to (2, 0) has its middle at the centre and qualifies. The
            // second test rejects a tiny edge whose start is itself at the centre.
            if (SamePoint(mid, Vec2D{}, Scaled(kSymTol, e->mStart->mPos)) &&
                !SamePoint(e->mStart->mPos, Vec2D{}, kSymTol))
                return e;
        }
    }
    return nullptr;
}

void StellationDiagram::MarkAxisPoints()
{
    const SymGroup* group = mType->mPoly ? mType->mPoly->mGroup.get() : nullptr;
    if (!group)
        return;
    for (int k = 0; k < group->mNumAxisSets; ++k)
    {
        const SymAxisSet& set = group->mAxisSets[k];
        for (int i = 0; i < set.mNumAxes; ++i)
            MarkAxisPoint(k, set.mOrder, set.mAxes[i].mDir, set.mOneSided);
    }
}

void StellationDiagram::MarkAxisPoint(int axisClass, int order, const Vec3D& direction, bool oneSided)
{
    const FaceVert* first = mType->mFirstFace;
    if (mType->mCoplanarSource || !first)
        return;
    // An axis meets a plane through the centre at the centre or lies within it, so only the centre
    // vertex is flagged. It gets no class here; MarkCellsAboveAxes may later copy one from a
    // coincident vertex.
    if (first->mFlags & FaceVert::kHemi)
    {
        if (SegVert* v = FindVertAt(mType, Vec2D{}, kSymTol))
            v->mFlags |= kSegVertCentre | kSegVertOnAxis;
        return;
    }
    // Near zero the axis runs parallel to the plane and never meets it. A negative value means
    // that the back end of the axis meets it, which counts only when both ends are alike.
    const double c = Vec3Dot(direction, first->mCentre);
    if (std::fabs(c) <= kSymTol || (oneSided && c < 0.0))
        return;
    // An axis at right angles to the plane meets it at the diagram's origin. A vertex there is
    // preferred, then an edge with its middle there; failing both, the origin is inside a facet,
    // and the first in the list is taken to be that one.
    if (AxisAlongNormal(direction, first->mZAxis))
    {
        if (SegVert* v = FindVertAt(mType, Vec2D{}, kSymTol))
            v->mFlags |= kSegVertOnAxis | VertClassBit(axisClass);
        else if (StellationEdge* e = FindCentralLineEdge())
        {
            // The twin is the same edge seen from its other side, so both must carry the flag.
            e->mFlags |= kEdgeMidOnTwoFoldAxis;
            if (e->mTwin)
                e->mTwin->mFlags |= kEdgeMidOnTwoFoldAxis;
        }
        else if (mFacets)
            mFacets->mFlags |= kFacetOnAxis | (axisClass == 0 ? kFacetAxisClass0 : axisClass == 1 ? kFacetAxisClass1 : 0);
        return;
    }
    // Where the axis meets the plane, in the first face's frame.
    const double t = Vec3LengthSq(first->mCentre) / c;
    // The scale t puts t * direction on the plane. With the centre at (0, 0, 2) and direction
    // (0.6, 0, 0.8), c is 1.6 and t is 4 / 1.6 = 2.5, so the point is (1.5, 0, 2), or 1.5 along a
    // local x axis that points along x.
    const Vec2D p{t * Vec3Dot(direction, first->mXAxis), t * Vec3Dot(direction, first->mYAxis)};
    const double tol = Scaled(kSymTol, p);
    const StellationLine* line = nullptr;
    // The first line through the point is enough: if several pass through it, they cross in a
    // vertex that a walk along any of them meets. Lines without edges are passed over, as there is
    // nothing to walk.
    for (const StellationLine* l = mLineEqns; l && !line; l = l->mNext)
        if (std::fabs(l->Eval(p.x, p.y)) <= Scaled(kTol, p) && l->mFirstEdge)
            line = l;
    if (!line)
    {
        InternalError("Axis point doesn't lie on any line");
        return;
    }
    const std::vector<StellationEdge*> edges = EdgesAlong(line);
    // The edges come in ascending order, so a point before the first start can't be on any of
    // them.
    if (edges.empty() || Along(line, p) < Along(line, edges.front()->mStart->mPos) - tol)
    {
        InternalError("Axis point lies before start of line");
        return;
    }
    for (StellationEdge* e : edges)
    {
        const SegVert* end = e->GetEnd();
        if (SamePoint(e->mStart->mPos, p, tol))
        {
            e->mStart->mFlags |= kSegVertOnAxis | VertClassBit(axisClass);
            return;
        }
        // Without an end there is neither a middle nor a far vertex to compare, so the walk stops.
        if (!end)
            break;
        const Vec2D mid{0.5 * (e->mStart->mPos.x + end->mPos.x), 0.5 * (e->mStart->mPos.y + end->mPos.y)};
        if (SamePoint(mid, p, tol))
        {
            // Under a half-turn the plane has one other image, and the two meet in a single line
            // through the point. A higher order gives more images, whose lines would cross there
            // and make it a vertex instead of an edge middle.
            if (order != 2)
                InternalError("Edge lies above %d-fold rotation axis", order);
            e->mFlags |= kEdgeMidOnTwoFoldAxis;
            if (e->mTwin)
                e->mTwin->mFlags |= kEdgeMidOnTwoFoldAxis;
            return;
        }
        if (SamePoint(end->mPos, p, tol))
        {
            const_cast<SegVert*>(end)->mFlags |= kSegVertOnAxis | VertClassBit(axisClass);
            return;
        }
    }
    InternalError("Axis point doesn't lie on vertex or edge-middle");
}

// A cell is on an axis when the turn about the axis maps it onto itself: a point inside it stays on
// the same side of every face plane. A record stands for the copy against its first facet's first
// region; the turn of that copy about some axis of a class is what matters, so every axis is tried.
bool Stellation::MarkCellsAboveAxes()
{
    // All diagrams must be marked before the next loop, which reads flags from vertices of other
    // face types.
    for (FaceType* type = mSide.mFirstFaceType; type; type = type->mNextFaceType)
        GetStellationDiagram(type)->MarkAxisPoints();
    // The centre of a plane through it stands for the point that planes away from it see there.
    for (FaceType* type = mSide.mFirstFaceType; type; type = type->mNextFaceType)
    {
        if (type->mCoplanarSource || !type->mFirstFace || !(type->mFirstFace->mFlags & FaceVert::kHemi))
            continue;
        for (SegVert* list : {GetStellationDiagram(type)->mVerts, GetStellationDiagram(type)->mOuterVerts})
            for (SegVert* v = list; v; v = v->mNext)
            {
                const SegVert* w = v->mCoincident;
                // The coincident vertices form a ring, so coming back to v ends the search; a null
                // link or the walk limit ends it too.
                for (int i = 0; w && w != v && i < kWalkLimit; ++i, w = w->mCoincident)
                {
                    const FaceVert* face = w->mFaceType ? w->mFaceType->mFirstFace : nullptr;
                    if (face && !(face->mFlags & FaceVert::kHemi))
                    {
                        constexpr uint32_t kAxisBits = kSegVertCentre | kSegVertOnAxis | kSegVertAxisClass0 | kSegVertAxisClass1;
                        // The old axis bits are cleared first, so the vertex ends up with exactly
                        // those of the first coincident vertex on a plane away from the centre.
                        v->mFlags = (v->mFlags & ~kAxisBits) | (w->mFlags & kAxisBits);
                        break;
                    }
                }
            }
    }

    StellationCell* outer = mLastCell;
    StellationCell* start = mFirstCell;
    // True when layer 0 holds a single cell: either there is no second layer, or it begins with
    // the second cell. That cell is left out of the axis tests, as kCellCore alone settles its
    // count.
    if (mFirstCell && mFirstLayer && (!mFirstLayer->next || mFirstLayer->next->mFirstCell == mFirstCell->next))
    {
        mFirstCell->mFlags |= kCellCore;
        start = mFirstCell->next;
    }
    const SymGroup* group = mPoly ? mPoly->mGroup.get() : nullptr;
    // Without a group there are no axes, which is a success and not a cancel.
    if (!group)
        return true;
    const std::vector<CellPlane> planes = GetCellPlanes(this);
    // A cell's point inside is found against every plane: a star of thousands of planes spends
    // seconds here, so the bar moves every few cells and a Cancel is answered.
    constexpr int kCellsPerTick = 32;
    int numCells = 0;
    for (StellationCell* cell = start; cell && cell != outer; cell = cell->next)
        ++numCells;
    // Indexed by axis set, then by axis. A set of order 5 gets turns of 72 degrees; a set of order
    // below 2 keeps an empty row, which the cell loop skips by the same test.
    int done = 0;
    // Each axis's least turn, made once: every cell asks every axis.
    std::vector<std::vector<Mat3>> turns(size_t(std::max(group->mNumAxisSets, 0)));
    for (int k = 0; k < group->mNumAxisSets; ++k)
    {
        const SymAxisSet& set = group->mAxisSets[k];
        if (set.mOrder < 2)
            continue;
        turns[size_t(k)].resize(size_t(std::max(set.mNumAxes, 0)));
        for (int i = 0; i < set.mNumAxes; ++i)
            turns[size_t(k)][size_t(i)].SetRotation(set.mAxes[i].mDir, 2.0 * kPi / set.mOrder);
    }
    for (StellationCell* cell = start; cell && cell != outer; cell = cell->next, ++done)
    {
        // Cell 32 of 320 reports 0.9 + 0.05 * 0.1 = 0.905. The division is sound because numCells
        // was counted under this loop's own condition.
        if (done % kCellsPerTick == 0 && done > 0 &&
            !ShowProgress(0.9 + 0.05 * done / numCells, "Identify cells above symmetry axes, %d of %d.", done,
                          numCells))
            return false;
        Vec3D inside;
        // A cell that yields no interior point just stays unmarked.
        if (!GetCellInteriorPoint(cell, planes, inside))
            continue;
        bool marked = false;
        for (int k = 0; k < group->mNumAxisSets && !marked; ++k)
        {
            const SymAxisSet& set = group->mAxisSets[k];
            if (set.mOrder < 2)
                continue;
            // The first axis that fits settles the class, so earlier axis sets win over later
            // ones.
            for (int i = 0; i < set.mNumAxes && !marked; ++i)
            {
                const Vec3D& axis = set.mAxes[i].mDir;
                const Mat3& turn = turns[size_t(k)][size_t(i)];
                Vec3D image;
                turn.Transform(image, inside);
                if (!InSameCell(planes, inside, image))
                    continue;
                // The cell holds a piece of the axis: the mean of the point's turns lies on it.
                Vec3D mean = inside, p = inside;
                // Summing all the turns cancels the part across the axis: for a half-turn about z,
                // (1, 0, 3) and (-1, 0, 3) add up to (0, 0, 6). The sum is not divided, since only
                // its sign along the axis is used.
                for (int j = 1; j < set.mOrder; ++j)
                {
                    // The source is a copy because the result is written into p itself.
                    turn.Transform(p, Vec3D(p));
                    Vec3AddTo(mean, p);
                }
                if (set.mOneSided && Vec3Dot(mean, axis) < 0.0)
                    continue;  // the other end, a class of its own
                cell->mFlags |= uint32_t(CellClassBits(k));
                marked = true;
            }
        }
    }
    return true;
}
