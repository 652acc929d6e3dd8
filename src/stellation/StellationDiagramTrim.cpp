#include "stellation/StellationDiagram.h"

#include "kernel/LinkNode.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "stellation/DiagramEdges.h"
#include "stellation/SegVert.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationLine.h"
#include "stellation/StellationRegion.h"
#include "stellation/WalkLimit.h"

#include <cmath>
#include <vector>

namespace
{
bool IsUnbounded(const StellationRegion* region)
{
    return region && (region->mFlags & kRegionUnbounded);
}

bool IsDead(const StellationEdge* e)
{
    return (e->mFlags & kEdgeCollected) != 0;
}

// Open edges of a region once the unbounded regions are gone.
int CountOpenEdges(const StellationRegion* region)
{
    int n = 0;
    const StellationEdge* e = region->mEdge;
    for (int i = 0; e && i < kWalkLimit; ++i)
    {
        const StellationRegion* across = e->mTwin ? e->mTwin->mRegion : nullptr;
        n += !across || IsUnbounded(across);
        e = e->mNext;
        if (e == region->mEdge)
            break;
    }
    return n;
}

template <class Visit>
void VisitRing(const StellationRegion* region, Visit visit)
{
    StellationEdge* e = region->mEdge;
    for (int i = 0; e && i < kWalkLimit; ++i)
    {
        visit(e);
        e = e->mNext;
        if (e == region->mEdge)
            break;
    }
}

std::vector<StellationEdge*> RingOf(const StellationRegion* region)
{
    std::vector<StellationEdge*> ring;
    VisitRing(region, [&](StellationEdge* e) { ring.push_back(e); });
    return ring;
}

// From the edge on along the line, the first edge that stays; null when none does.
StellationEdge* FirstLiveAlong(StellationEdge* e, const StellationLine* line)
{
    for (int i = 0; e && i < kWalkLimit; ++i, e = e->FindOnLineAroundVertex(line))
        if (!IsDead(e))
            return e;
    return nullptr;
}
}  // namespace

bool StellationDiagram::RegionStraddlesMirror(const StellationRegion* region, bool touch) const
{
    if (!region)
        return false;
    const std::vector<StellationEdge*> ring = RingOf(region);
    const int n = int(ring.size());
    int firstOff = -1;
    for (int i = 0; i < n && firstOff < 0; ++i)
    {
        if (!ring[size_t(i)]->mStart)
            return false;
        if (!mType->IsOnMirror(ring[size_t(i)]->mStart->mPos))
            firstOff = i;
        else if (touch)
            return true;
    }
    if (firstOff < 0)
        return true;
    const bool left = mType->IsLeftOfMirror(ring[size_t(firstOff)]->mStart->mPos);
    bool previousOn = false;
    for (int k = 1; k <= n; ++k)
    {
        const Vec2D& p = ring[size_t((firstOff + k) % n)]->mStart->mPos;
        if (mType->IsOnMirror(p))
        {
            if (touch || previousOn)
                return true;
            previousOn = true;
            continue;
        }
        if (mType->IsLeftOfMirror(p) != left)
            return true;
        previousOn = false;
    }
    return false;
}

// Regions that touch the bounding square stand for unbounded ones and go, all at once: their
// edges lose the region, an edge left with none on either side goes, and the rings outside the
// bounded part are relinked from the turn order around each vertex, which deleting edges keeps.
bool StellationDiagram::DeleteOuterSegments(bool quiet)
{
    if (!mFirstRegion)
        return false;
    const bool wasSplit = mNumRegions > 1;

    // Each edge once, marked as met: a set of them cost a quarter of the trimming. The regions that
    // go carry a mark of their own until they are deleted.
    int numGone = 0;
    std::vector<StellationEdge*> edges;
    for (StellationRegion* r = mFirstRegion; r; r = r->next)
        VisitRing(r, [&](StellationEdge* e) {
            for (StellationEdge* half : {e, e->mTwin})
                if (half && !(half->mFlags & kEdgeCollected))
                {
                    half->mFlags |= kEdgeCollected;
                    edges.push_back(half);
                }
            if ((!e->mTwin || !e->mTwin->mRegion) && !(r->mFlags & kRegionUnbounded))
            {
                r->mFlags |= kRegionUnbounded;
                ++numGone;
            }
        });
    for (StellationEdge* e : edges)
        e->mFlags &= ~kEdgeCollected;
    const bool anyBounded = numGone < mNumRegions;

    // A new innermost region: next to the old one, with the fewest open edges, then nearest the
    // centre; a reflexible type prefers one lying across its mirror line.
    StellationRegion* chosen = nullptr;
    if (anyBounded && (!mInnermostRegion || IsUnbounded(mInnermostRegion)))
    {
        std::vector<StellationRegion*> candidates;
        if (mInnermostRegion)
            VisitRing(mInnermostRegion, [&](StellationEdge* e) {
                StellationRegion* across = e->mTwin ? e->mTwin->mRegion : nullptr;
                if (across && !IsUnbounded(across))
                    candidates.push_back(across);
            });
        const bool reflexible = (mType->mFlags & kFaceTypeReflexible) != 0;
        // Passes 0 and 1 take regions across the mirror line, without and with a touch; pass 2 any.
        const int firstPass = reflexible ? 0 : 2;
        const int endPass = reflexible ? 2 : 3;
        for (int pass = firstPass; pass < endPass && !chosen; ++pass)
        {
            int fewest = 0;
            double nearest = kUnsetValue;
            for (StellationRegion* r : candidates)
            {
                if (pass < 2 && !RegionStraddlesMirror(r, pass == 1))
                    continue;
                const int open = CountOpenEdges(r);
                const Vec2D c = r->GetCentroid();
                const double distance = c.x * c.x + c.y * c.y;
                if (!chosen || open < fewest || (open == fewest && distance < nearest))
                {
                    chosen = r;
                    fewest = open;
                    nearest = distance;
                }
            }
        }
        for (StellationRegion* r = mFirstRegion; r && !chosen; r = r->next)
            if (!IsUnbounded(r))
                chosen = r;
        mInnermostRegion = chosen;
    }
    else if (!anyBounded)
        mInnermostRegion = nullptr;

    for (StellationEdge* e : edges)
        if (IsUnbounded(e->mRegion))
            e->mRegion = nullptr;
    // The edges that go carry the mark until they are deleted.
    std::vector<StellationEdge*> dead;
    for (StellationEdge* e : edges)
        if (!e->mRegion && (!e->mTwin || !e->mTwin->mRegion))
        {
            e->mFlags |= kEdgeCollected;
            dead.push_back(e);
        }

    // Each line keeps the stretch from its first edge that stays to its last, found from both
    // ends while the links still hold: walking the whole line cost as much as the rest.
    for (StellationLine* line = mLineEqns; line; line = line->mNext)
    {
        StellationEdge* first = FirstLiveAlong(line->mFirstEdge, line);
        StellationEdge* back = first ? FirstLiveAlong(line->mLastEdge, line) : nullptr;
        line->mFirstEdge = first;
        line->mLastEdge = back;
    }

    // Round each vertex the edges that stay, in their turn order, are linked up again. Relinking
    // one vertex touches only the edges coming in there, so the others' turns are still whole.
    std::vector<StellationEdge*> ring;
    std::vector<StellationEdge*> kept;
    for (SegVert* list : {mOuterVerts, mVerts})
        for (SegVert* vert = list; vert; vert = vert->mNext)
        {
            if (!vert->mEdge)
                continue;
            GetEdgesAround(vert, ring);
            kept.clear();
            for (StellationEdge* e : ring)
                if (!IsDead(e))
                    kept.push_back(e);
            vert->mEdge = kept.empty() ? nullptr : kept.front();
            // Clockwise, each edge's twin comes in just before the next edge leaves.
            for (size_t k = 0; k < kept.size(); ++k)
            {
                StellationEdge* next = kept[(k + 1) % kept.size()];
                kept[k]->mTwin->mNext = next;
                next->mPrev = kept[k]->mTwin;
            }
            // What FindOnLineAroundVertex would find turning round from each edge coming in.
            for (size_t k = 0; k < kept.size(); ++k)
            {
                StellationEdge* in = kept[k]->mTwin;
                in->mNextOnLine = nullptr;
                for (size_t j = 1; j < kept.size(); ++j)
                {
                    StellationEdge* out = kept[(k + j) % kept.size()];
                    if (out->mTwin->mLine == in->mLine)
                    {
                        in->mNextOnLine = out;
                        break;
                    }
                }
                in->mFlags |= kEdgeNextOnLineKnown;
            }
        }

    mOuterEdge = nullptr;
    for (StellationEdge* e : edges)
        if (!IsDead(e) && !e->mRegion && !mOuterEdge)
            mOuterEdge = e;
    for (StellationEdge* e : dead)
        delete e;

    for (StellationRegion* r = mFirstRegion; r;)
    {
        StellationRegion* next = r->next;
        if (r->mFlags & kRegionUnbounded)
        {
            ListRemove(r, mFirstRegion, mLastRegion);
            delete r;
            --mNumRegions;
        }
        r = next;
    }

    // Lines without edges go, the four bounding lines among them; so do vertices left alone.
    for (StellationLine** link = &mLineEqns; *link;)
    {
        StellationLine* line = *link;
        if (line->mFirstEdge && line->mLastEdge)
        {
            link = &line->mNext;
            continue;
        }
        *link = line->mNext;
        delete line;
    }
    SegVert* survivors = nullptr;
    SegVert** tail = &survivors;
    for (SegVert** list : {&mVerts, &mOuterVerts})
    {
        for (SegVert* v = *list; v;)
        {
            SegVert* next = v->mNext;
            if (v->mEdge)
            {
                *tail = v;
                tail = &v->mNext;
            }
            else
                delete v;
            v = next;
        }
        *list = nullptr;
    }
    *tail = nullptr;
    mVerts = survivors;

    if (!wasSplit || !anyBounded)
    {
        if (!quiet)
            InternalError(wasSplit ? "Stellation planes don't enclose any space" : "Only one big segment");
        return false;
    }

    // A type whose mirror type came first starts from the image of that type's innermost region.
    DiagramMap map;
    const FaceType* source = GetMirrorSource(mType);
    const StellationDiagram* sourceDiagram = source ? GetStellationDiagram(source) : nullptr;
    if (chosen && mType->HasEarlierMirror() && sourceDiagram && sourceDiagram->mInnermostRegion &&
        GetMirrorTypeMap(mType, map))
    {
        const Vec2D target = map.Apply(sourceDiagram->mInnermostRegion->GetCentroid());
        const Vec2D c = chosen->GetCentroid();
        if (std::fabs(c.x - target.x) > kSymTol || std::fabs(c.y - target.y) > kSymTol)
            for (StellationRegion* r = mFirstRegion; r; r = r->next)
            {
                const Vec2D rc = r->GetCentroid();
                if (std::fabs(rc.x - target.x) <= kSymTol && std::fabs(rc.y - target.y) <= kSymTol)
                {
                    mInnermostRegion = r;
                    break;
                }
            }
    }
    return true;
}
