/*
 * Finds which cells of a stellation make up the polyhedron it was made from. IdentifyOriginalCells
 * first has MarkOriginalFacets project the original faces into each diagram's plane, tag the edges
 * along their sides and flag the facets that lie within a face. Those facets then act as walls for
 * a flood that starts at the outermost cell, and the cells it cannot enter are the original ones.
 * The results stay behind as flags and windings on edges, facets and cells.
 */
#include "stellation/StellationOriginalCells.h"

#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "kernel/Transform3D.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "stellation/SegVert.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationFacet.h"
#include "stellation/StellationLine.h"
#include "stellation/StellationRegion.h"
#include "stellation/WalkLimit.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace
{

// The tolerance grows with the distance from the frame's origin, but never drops below tol: a
// point at distance 5 gets 5 * tol, one at 0.5 gets plain tol.
double Scaled(double tol, const Vec2D& p)
{
    return tol * std::max(1.0, Vec2Length(p));
}

// The corners of the element in the frame; false when one lies at infinity.
bool ProjectCorners(const FaceVert* element, const Transform3D& frame, std::vector<Vec2D>& corners)
{
    corners.clear();
    for (int i = 0; i < element->mNumSides; ++i)
    {
        Vec2D p;
        if (!element->mNeighbours[i] || (element->mNeighbours[i]->mFlags & FaceVert::kHemi) ||
            !element->ProjectNeighbour(element->mNeighbours[i], frame, p))
            return false;
        corners.push_back(p);
    }
    return corners.size() >= 3;
}

// How often the polygon winds round the point.
int Winding(const std::vector<Vec2D>& polygon, const Vec2D& q)
{
    // Counts signed crossings of the ray from q towards +x. An end at q's own height counts as
    // below, so a corner on the ray is not counted twice. For the square (0,0), (2,0), (2,2),
    // (0,2) and q = (1,1), only the side going up at x = 2 counts, with cross = 2, which gives 1.
    int winding = 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vec2D& a = polygon[i];
        const Vec2D& b = polygon[(i + 1) % n];
        const double cross = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
        if (a.y <= q.y)
        {
            if (b.y > q.y && cross > 0.0)
                ++winding;
        }
        else if (b.y <= q.y && cross < 0.0)
            --winding;
    }
    return winding;
}

StellationLine* FindLineThrough(const FaceType* type, const Vec2D& a, const Vec2D& b)
{
    StellationLine* best = nullptr;
    double bestError = 0.0;
    for (StellationLine* line = GetStellationDiagram(type)->mLineEqns; line; line = line->mNext)
    {
        // The worse of the two points decides, so a line that passes through just one of them is
        // rejected. Among the lines within tolerance the closest wins.
        const double error = std::max(std::fabs(line->Eval(a.x, a.y)), std::fabs(line->Eval(b.x, b.y)));
        if (error <= Scaled(kSymTol, a) + Scaled(kSymTol, b) && (!best || error < bestError))
        {
            best = line;
            bestError = error;
        }
    }
    return best;
}

// The faces that share the first one's plane, without those flagged kSkip. The walk ends at a null
// link, on returning to the first face, or at kWalkLimit.
std::vector<const FaceVert*> PlaneRing(const FaceVert* first)
{
    std::vector<const FaceVert*> ring;
    const FaceVert* face = first;
    for (int i = 0; face && i < kWalkLimit; ++i)
    {
        if (!(face->mFlags & FaceVert::kSkip))
            ring.push_back(face);
        face = face->mNextCoplanar;
        if (face == first)
            break;
    }
    return ring;
}
}  // namespace

// Tags the diagram's edges that lie along the sides of one original face and adds that face's turn
// to their windings. Windings add up over calls, so a face must be passed only once. flip says
// that the face is turned against the type's first face.
void MarkOriginalEdges(FaceType* type, const FaceVert* face, bool flip)
{
    const FaceVert* first = type ? type->mFirstFace : nullptr;
    std::vector<Vec2D> corners;
    if (!first || !face || !ProjectCorners(face, first->GetWorldToLocal(false), corners))
        return;
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vec2D& a = corners[i];
        const Vec2D& b = corners[(i + 1) % n];
        StellationLine* line = FindLineThrough(type, a, b);
        if (!line)
        {
            InternalError("MarkOriginalEdges: Couldn't find line");
            continue;
        }
        line->mFlags |= kLineOriginalEdge;
        const Vec2D side{b.x - a.x, b.y - a.y};
        const double lengthSq = Vec2Dot(side, side);
        if (lengthSq <= 0.0)
            continue;
        // Positions along the side are measured as fractions of its length, so the tolerance is
        // divided by that length too.
        const double slack = Scaled(kSymTol, a) / std::sqrt(lengthSq);
        StellationEdge* e = line->mFirstEdge;
        for (int k = 0; e && k < kWalkLimit; ++k, e = e->FindOnLineAroundVertex(line))
        {
            const SegVert* end = e->GetEnd();
            if (!end || !e->mTwin)
                break;
            const Vec2D s{e->mStart->mPos.x - a.x, e->mStart->mPos.y - a.y};
            const Vec2D t{end->mPos.x - a.x, end->mPos.y - a.y};
            // 0 is corner a and 1 is corner b. For a side from (0,0) to (4,0), an edge from x = 1
            // to x = 3 gives 0.25 and 0.75 and is tagged; one from x = 3 to x = 5 ends at 1.25 and
            // is passed over.
            const double ts = Vec2Dot(s, side) / lengthSq, tt = Vec2Dot(t, side) / lengthSq;
            if (std::min(ts, tt) < -slack || std::max(ts, tt) > 1.0 + slack)
                continue;
            e->mFlags |= kEdgeOnOriginalBoundary;
            e->mTwin->mFlags |= kEdgeOnOriginalBoundary;
            // The half that runs with the side has the face on its left.
            StellationEdge* inner = tt > ts ? e : e->mTwin;
            inner->SetWinding(inner->GetWinding() + (flip ? -1 : 1));
        }
    }
}

void StellationDiagram::MarkOriginalFacets()
{
    // Coplanar types are left to their source, and a plane at infinity has no finite corners to
    // project.
    if (mType->mCoplanarSource || !mType->mFirstFace || (mType->mFirstFace->mFlags & FaceVert::kInf))
        return;
    const Transform3D frame = mType->mFirstFace->GetWorldToLocal(false);
    std::vector<std::vector<Vec2D>> polygons;
    for (const FaceVert* face : PlaneRing(mType->mFirstFace))
    {
        std::vector<Vec2D> corners;
        if (!ProjectCorners(face, frame, corners))
            continue;
        // A face whose normal opposes the first face's appears reversed in this frame, so its
        // sides count -1.
        MarkOriginalEdges(mType, face, Vec3Dot(face->mZAxis, mType->mFirstFace->mZAxis) < 0.0);
        polygons.push_back(std::move(corners));
    }
    for (StellationFacet* facet = mFacets; facet; facet = facet->next)
    {
        // Regions are convex: the mean of the corners is inside, off every side of every face.
        // Every region is asked, not the first: where the plane's faces have less symmetry than
        // the facet's turns, its regions lie some inside and some outside, and which of them comes
        // first depends on the last bits of the model's coordinates (a model and its copy differed).
        const auto inside = [&](const StellationRegion* region) {
            if (!region)
                return false;
            const Vec2D q = region->GetCentroid();
            // Any nonzero winding counts as inside, so the direction of the polygon does not
            // matter, and the middle of a pentagram, wound twice, belongs to the face.
            return std::any_of(polygons.begin(), polygons.end(),
                               [&](const std::vector<Vec2D>& polygon) { return Winding(polygon, q) != 0; });
        };
        if (std::any_of(facet->mRegions.begin(), facet->mRegions.end(), inside))
        {
            facet->mFlags |= kFacetOnOriginalFace;
            mMaxOriginalRing = std::max(mMaxOriginalRing, facet->mRing);
        }
    }
}

// The original polyhedron is what its faces enclose: the cells that the outside cannot reach
// without passing through an original face.
bool Stellation::IdentifyOriginalCells()
{
    bool anyFacet = false;
    const int numTypes = GetNumPlaneTypes();
    int t = 0;
    for (FaceType* type = mSide.mFirstFaceType; type; type = type->mNextFaceType)
    {
        if (type->mCoplanarSource)
            continue;
        // Each type's facets are matched with the original faces: seconds for a star of many.
        ++t;
        // Covers the last twentieth of the progress range: the third of four types shows 0.975. A
        // false return stops here, before any cell is marked, though facets of earlier types keep
        // their flags.
        if (!ShowProgress(0.95 + 0.05 * (t - 1) / std::max(numTypes, 1), "Identify original cells, face type %d of %d.",
                          t, numTypes))
            return false;
        GetStellationDiagram(type)->MarkOriginalFacets();
        for (const StellationFacet* f = GetStellationDiagram(type)->mFacets; f && !anyFacet; f = f->next)
            anyFacet = (f->mFlags & kFacetOnOriginalFace) != 0;
    }
    StellationCell* outer = mLastCell;
    if (!anyFacet || !outer)
    {
        // With no facet on an original face there are no walls to flood against, so the first
        // layer stands for the original. The loop stops at the first cell of another layer and so
        // relies on that layer heading the list.
        for (StellationCell* c = mFirstCell; c && c->mLayer == mFirstLayer && c != outer; c = c->next)
            c->mFlags |= kCellOriginal;
        return true;
    }
    std::deque<StellationCell*> queue{outer};
    outer->mFlags |= kCellVisited;
    while (!queue.empty())
    {
        StellationCell* c = queue.front();
        queue.pop_front();
        // mFacets and mNeighbours run in parallel: entry i of the one is the wall to entry i of
        // the other.
        for (size_t i = 0; i < c->mFacets.size(); ++i)
        {
            StellationCell* across = c->mNeighbours[i];
            if ((c->mFacets[i]->mFlags & kFacetOnOriginalFace) || !across || (across->mFlags & kCellVisited))
                continue;
            // Marked when queued and not when taken out, so a cell reached through several facets
            // enters the queue once.
            across->mFlags |= kCellVisited;
            queue.push_back(across);
        }
    }
    for (StellationCell* c = mFirstCell; c; c = c->next)
    {
        if (!(c->mFlags & kCellVisited))
            c->mFlags |= kCellOriginal;
        // kCellVisited is shared with other walks, such as ExplorePocket, which would take a cell
        // still carrying it as already explored.
        c->mFlags &= ~kCellVisited;
    }
    // Which side of each original facet the solid lies on.
    for (FaceType* type = mSide.mFirstFaceType; type; type = type->mNextFaceType)
    {
        if (type->mCoplanarSource)
            continue;
        for (StellationFacet* f = GetStellationDiagram(type)->mFacets; f; f = f->next)
        {
            if (!(f->mFlags & kFacetOnOriginalFace))
                continue;
            // A missing cell counts as not original. A facet with original cells on both sides, or
            // on neither, gets no side flag.
            const bool below = f->mCellBelow && (f->mCellBelow->mFlags & kCellOriginal);
            const bool above = f->mCellAbove && (f->mCellAbove->mFlags & kCellOriginal);
            if (below && !above)
                f->mFlags |= kFacetOriginalBelow;
            else if (above && !below)
                f->mFlags |= kFacetOriginalAbove;
        }
    }
    return true;
}
