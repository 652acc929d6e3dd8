/*
 * Groups diagram vertices into rings through mCoincident, first from turned copies within one
 * diagram, then from lines paired with an outer neighbour. LinkSymmetricVerts resets the rings
 * before joining, so it has to run before JoinCoincidentVerts, whose joins it would otherwise
 * discard. The edge walks stop at kWalkLimit, so a ring that does not close cannot hang them.
 */
#include "stellation/StellationDiagram.h"

#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "stellation/DiagramLinks.h"
#include "stellation/SegVert.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationFacet.h"
#include "stellation/StellationLine.h"
#include "stellation/StellationRegion.h"
#include "stellation/WalkLimit.h"

#include <cmath>
#include <vector>

namespace
{

std::vector<SegVert*> VertsOf(const StellationRegion* region)
{
    // Position k names the same corner in two regions only if their mEdge are turned copies of
    // each other. A null region gives an empty list.
    std::vector<SegVert*> verts;
    StellationEdge* e = region ? region->mEdge : nullptr;
    for (int i = 0; e && i < kWalkLimit; ++i)
    {
        verts.push_back(e->mStart);
        e = e->mNext;
        if (e == region->mEdge)
            break;
    }
    return verts;
}

StellationEdge* NextAlongLine(StellationEdge* e)
{
    return e ? e->FindOnLineAroundVertex(e->mLine) : nullptr;
}
}  // namespace

// The k-th vertices of a facet's regions are turned copies of each other; a region that the turns
// map onto themselves has its copies e / n places apart round it.
void StellationDiagram::LinkSymmetricVerts()
{
    // Done before the early return, so that a type with a single rotation also gets rings of one.
    for (SegVert* list : {mOuterVerts, mVerts})
        for (SegVert* v = list; v; v = v->mNext)
            v->mCoincident = v;
    const int n = mType->mNumRotations;
    if (n <= 1)
        return;
    for (StellationFacet* facet = mFacets; facet; facet = facet->next)
    {
        const std::vector<SegVert*> first = VertsOf(facet->mRegions[0]);
        const int e = int(first.size());
        bool alone = true;
        for (int i = 1; i < facet->GetNumRegions(); ++i)
        {
            if (!facet->mRegions[size_t(i)])
                continue;
            alone = false;
            const std::vector<SegVert*> turned = VertsOf(facet->mRegions[size_t(i)]);
            for (int k = 0; k < e && k < int(turned.size()); ++k)
                JoinCoincidentLists(first[size_t(k)], turned[size_t(k)]);
        }
        // With e = 6 and n = 3 the copies lie 2 apart: vertex 0 joins 2 and 4, vertex 1 joins 3
        // and 5.
        if (alone && e % n == 0)
            for (int k = 0; k < e / n; ++k)
                for (int j = 1; j < n; ++j)
                    JoinCoincidentLists(first[size_t(k)], first[size_t(k + j * (e / n))]);
    }
}

bool StellationDiagram::JoinCoincidentVerts(int typeNumber, int typeCount)
{
    const int count = GetNumLines();
    int k = 0;
    for (StellationLine* p = mLineEqns; p; p = p->mNext, ++k)
    {
        if (!ShowProgress(double(k) / count, "Joining coincident vertices for face type %d of %d,\nLine %d of %d.",
                          typeNumber + 1, typeCount, k + 1, count))
            return false;
        StellationLine* q = p->mOuterNeighbour;
        const bool sameWay = (p->mFlags & kLineOuterSameWay) != 0;
        // A line that is its own neighbour the same way round would pair its vertices with
        // themselves; reversed, it pairs opposite ends.
        if (!q || (q == p && sameWay) || !p->mFirstEdge || !p->mLastEdge)
            continue;
        StellationEdge* a = p->mFirstEdge;
        StellationEdge* b = sameWay ? q->mFirstEdge : q->mLastEdge;
        StellationEdge* bEnd = sameWay ? q->mLastEdge : q->mFirstEdge;
        for (int guard = 0; a && b && guard < kWalkLimit; ++guard)
        {
            JoinCoincidentLists(a->mStart, b->mStart);
            a = NextAlongLine(a);
            b = NextAlongLine(b);
        }
        // The walk joins edge starts, so the far end is still left; mLastEdge starts there and
        // runs back.
        if (bEnd)
            JoinCoincidentLists(p->mLastEdge->mStart, bEnd->mStart);
    }
    return true;
}
