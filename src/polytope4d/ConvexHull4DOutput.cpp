#include "polytope4d/ConvexHull4DParts.h"

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "polytope4d/ElementLists4D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

// The hull's output: coplanar facets merge into cells, and the sides of each cell's facets into its
// polygons.

using namespace Lists4D;

namespace Hull4D
{
namespace
{
// Whether p lies in the 2-plane of t: the 3-volume of the edges is zero, or p lies within the
// tolerance of that plane. The volume alone holds large triangles to far less than the tolerance:
// the two halves of a square of side 2 whose corners strayed by 1e-9 failed it.
bool InTrianglesPlane(const HullTriangle4D& t, const Vec4D& p)
{
    Vec4D a, b, c, n;
    Vec4Sub(a, t.mVerts[1]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(b, t.mVerts[2]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(c, p, t.mVerts[0]->mPos);
    Vec4Cross(n, a, b, c);
    if (Vec4IsZero(n, 100.0 * kTol * kTol))
        return true;
    const double ab = Vec4Dot(a, b);
    const double area2 = Vec4Dot(a, a) * Vec4Dot(b, b) - ab * ab;  // the squared area, times four
    return Vec4Dot(n, n) <= kTol * kTol * area2;
}

// The squared height of t over its longest side: near zero, t is a line within the tolerance and
// its 2-plane is rounding.
double SquaredHeight(const HullTriangle4D& t)
{
    Vec4D a, b, c;
    Vec4Sub(a, t.mVerts[1]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(b, t.mVerts[2]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(c, t.mVerts[2]->mPos, t.mVerts[1]->mPos);
    const double ab = Vec4Dot(a, b);
    const double area2 = Vec4Dot(a, a) * Vec4Dot(b, b) - ab * ab;
    const double longest = std::max({Vec4Dot(a, a), Vec4Dot(b, b), Vec4Dot(c, c)});
    return longest > 0.0 ? area2 / longest : 0.0;
}

bool IsLine(const HullTriangle4D& t) { return SquaredHeight(t) <= kTol * kTol; }

// The passes that make the cells read each facet's sides, then its neighbours' planes, flags and
// rings, write their twin sides, and give the faces made already their second cell: a miss at
// every one, the facets and faces lying anywhere in memory. Asked for some facets ahead in
// stages, each once what it is reached through is in.
constexpr size_t kFacetsAhead = 4;

void FetchSides(const HullFacet4D* f)
{
    for (const HullTriangle4D& t : f->mTriangles)
        FetchAhead(&t.mTwin);
}

void FetchNeighbours(const HullFacet4D* f)
{
    for (const HullTriangle4D& t : f->mTriangles)
    {
        const HullTriangle4D* twin = t.mTwin;
        const HullFacet4D* g = twin->Facet();
        FetchAhead(twin);
        FetchAhead(g);  // its plane, flags and ring
        for (const HullVert4D* v : t.mVerts)
            FetchAhead(&v->mPos);
        if (t.mFace)
        {
            FetchAhead(t.mFace);
            FetchAhead(&t.mFace->mIndex);  // the cell's faces are put in its order
            FetchAhead(&t.mFace->mCells);
        }
    }
}

void FetchFaceCells(const HullFacet4D* f)
{
    for (const HullTriangle4D& t : f->mTriangles)
    {
        if (t.mFace)
            FetchAhead(t.mFace->mCells.get());
    }
}

// The stages for the facets ahead of i in facets, as a walk along them nears it.
void FetchAheadOf(const std::vector<HullFacet4D*>& facets, size_t i)
{
    if (i + 4 * kFacetsAhead < facets.size())
        FetchSides(facets[i + 4 * kFacetsAhead]);
    if (i + 2 * kFacetsAhead < facets.size())
        FetchNeighbours(facets[i + 2 * kFacetsAhead]);
    if (i + kFacetsAhead < facets.size())
        FetchFaceCells(facets[i + kFacetsAhead]);
}
}  // namespace

HullTriangle4D* HullTriangle4D::GetCorealmicNeigh(int edge, int ring) const
{
    const HullVert4D* u = mVerts[edge];
    const HullVert4D* w = mVerts[(edge + 1) % 3];
    const HullTriangle4D* cur = this;
    // Each step enters another facet of the ring, so a fan longer than the facet count is lost.
    for (int steps = 0; steps < 1000000; ++steps)
    {
        HullFacet4D* facet = cur->Facet();
        HullTriangle4D* side = nullptr;
        for (HullTriangle4D& t : facet->mTriangles)
        {
            if (&t != cur && t.Has(u) && t.Has(w))
            {
                side = &t;
                break;
            }
        }
        if (!side || !side->mTwin)
            break;
        if (side->mTwin->Facet()->mRing != ring)
            return side;
        cur = side->mTwin;
        if (cur == this)
            break;
    }
    InternalError("GetCorealmicNeigh: couldn't find edge");
    return nullptr;
}

bool ConvexHull4D::MakeFace(HullTriangle4D* start, int ring, std::vector<Face4D*>& faces)
{
    // Gather the coplanar boundary triangles about start; the first edge that leads out of them
    // starts the walk round the polygon.
    const int group = ++mGroups;
    std::vector<HullTriangle4D*>& gathered = mGathered;
    gathered.assign(1, start);
    start->mGroup = group;
    // Every triangle is measured against the fullest one gathered yet, never against its
    // neighbour alone: a triangle that is nearly a line lies in the plane of either polygon at its
    // side and would join the two.
    const HullTriangle4D* reference = start;
    double referenceHeight = -1.0;  // taken when a second triangle comes
    // Coplanar sides of a convex cell face the same cell; one nearly a line may face another.
    const int facing = start->mTwin->Facet()->mRing;
    HullTriangle4D* edgeTri = nullptr;
    int edge = -1;
    for (size_t k = 0; k < gathered.size(); ++k)
    {
        HullTriangle4D* t = gathered[k];
        for (int i = 0; i < 3; ++i)
        {
            HullTriangle4D* nb = t->GetCorealmicNeigh(i, ring);
            if (!nb)
                continue;
            if (nb->mGroup == group)
                continue;
            const HullVert4D* far = nb->mVerts[0];
            for (const HullVert4D* v : nb->mVerts)
                if (v != t->mVerts[i] && v != t->mVerts[(i + 1) % 3])
                    far = v;
            if (!nb->mFace && nb->mTwin->Facet()->mRing == facing && InTrianglesPlane(*reference, far->mPos))
            {
                nb->mGroup = group;
                gathered.push_back(nb);
                if (referenceHeight < 0.0)
                    referenceHeight = SquaredHeight(*reference);
                const double height = SquaredHeight(*nb);
                if (height > referenceHeight)
                {
                    reference = nb;
                    referenceHeight = height;
                }
            }
            else if (!edgeTri)
            {
                edgeTri = t;
                edge = i;
            }
        }
    }
    if (!edgeTri)
    {
        InternalError("MoveToNextEdge: couldn't find next edge");
        return false;
    }

    // Walk round: from the end b of boundary edge a-b, turn about b through the polygon's
    // triangles to the next boundary edge.
    std::vector<HullVert4D*>& loop = mLoop;
    loop.clear();
    HullTriangle4D* t = edgeTri;
    HullVert4D* a = t->mVerts[edge];
    HullVert4D* b = t->mVerts[(edge + 1) % 3];
    HullVert4D* const first = a;
    const size_t limit = 3 * gathered.size() + 3;
    bool closed = false;
    while (loop.size() <= limit)
    {
        loop.push_back(a);
        // The other edge of t at b, and past it, while the neighbour there is in the polygon.
        HullVert4D* c = nullptr;
        int turns = 0;
        for (;;)
        {
            c = t->mVerts[0] != a && t->mVerts[0] != b ? t->mVerts[0]
                : t->mVerts[1] != a && t->mVerts[1] != b ? t->mVerts[1]
                                                          : t->mVerts[2];
            const int i = t->FindEdge(b, c);
            HullTriangle4D* nb = i < 0 ? nullptr : t->GetCorealmicNeigh(i, ring);
            if (!nb || nb->mGroup != group)
                break;
            t = nb;
            a = c;
            if (++turns > int(gathered.size()))
            {
                InternalError("MoveToNextEdge: couldn't find next edge");
                return false;
            }
        }
        a = b;
        b = c;
        if (a == first)
        {
            closed = true;
            break;
        }
    }
    if (!closed || loop.size() < 3)
    {
        InternalError("Failed to create 4D convex hull");
        return false;
    }
    // Drop the corners where the boundary runs straight on.
    std::vector<HullVert4D*>& corners = mCorners;
    corners.clear();
    const size_t n = loop.size();
    for (size_t k = 0; k < n; ++k)
    {
        Vec4D in, out;
        Vec4Sub(in, loop[k]->mPos, loop[(k + n - 1) % n]->mPos);
        Vec4Sub(out, loop[(k + 1) % n]->mPos, loop[k]->mPos);
        if (!(Vec4Parallel(in, out, kTol) && Vec4Dot(in, out) > 0.0))
            corners.push_back(loop[k]);
    }
    // A side that is nearly a line, taken into the polygon at its rim, leaves a spike there: the
    // boundary runs out along an edge and back. Its tip goes, then the corner doubled by it.
    for (bool again = true; again && corners.size() >= 3;)
    {
        again = false;
        const size_t m = corners.size();
        for (size_t k = 0; k < m && !again; ++k)
        {
            HullVert4D* before = corners[(k + m - 1) % m];
            HullVert4D* after = corners[(k + 1) % m];
            Vec4D in, out;
            Vec4Sub(in, corners[k]->mPos, before->mPos);
            Vec4Sub(out, after->mPos, corners[k]->mPos);
            if (before == after || (Vec4Parallel(in, out, kTol) && Vec4Dot(in, out) < 0.0))
            {
                corners.erase(corners.begin() + std::ptrdiff_t(k));
                if (before == after)
                    corners.erase(corners.begin() + std::ptrdiff_t(k % corners.size()));
                again = true;
            }
            else if (after == corners[k])
            {
                corners.erase(corners.begin() + std::ptrdiff_t(k));
                again = true;
            }
        }
    }
    if (corners.size() < 3)
    {
        InternalError("Failed to create 4D convex hull");
        return false;
    }
    Face4D* face = mPolytope.NewFace(int(corners.size()));
    for (size_t k = 0; k < corners.size(); ++k)
        face->SetVert(int(k), corners[k]->mVert);
    for (HullTriangle4D* g : gathered)
    {
        g->mFace = face;
        g->mTwin->mFace = face;
    }
    faces.push_back(face);
    return true;
}

// Inline: it runs for every side of most cells.
[[gnu::always_inline]] inline bool ConvexHull4D::MakeLoneFace(HullTriangle4D& t, std::vector<Face4D*>& faces)
{
    // IsLine's height, with what it is made of kept.
    Vec4D a, b, c;
    Vec4Sub(a, t.mVerts[1]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(b, t.mVerts[2]->mPos, t.mVerts[0]->mPos);
    Vec4Sub(c, t.mVerts[2]->mPos, t.mVerts[1]->mPos);
    const double ab = Vec4Dot(a, b), aa = Vec4Dot(a, a), bb = Vec4Dot(b, b);
    const double area2 = aa * bb - ab * ab;
    const double longest = std::max({aa, bb, Vec4Dot(c, c)});
    if ((longest > 0.0 ? area2 / longest : 0.0) <= kTol * kTol)
        return false;
    // Two sides parallel within the tolerance leave a height of at most twice it: a triangle well
    // clear of that, rounding in its area counted, has no corner where the boundary runs straight.
    if (area2 - 1e-14 * aa * bb <= 16.0 * kTol * kTol * longest)
    {
        for (int k = 0; k < 3; ++k)
        {
            Vec4D in, out;
            Vec4Sub(in, t.mVerts[k]->mPos, t.mVerts[(k + 2) % 3]->mPos);
            Vec4Sub(out, t.mVerts[(k + 1) % 3]->mPos, t.mVerts[k]->mPos);
            if (Vec4Parallel(in, out, kTol))
                return false;
        }
    }
    Face4D* face = mPolytope.NewFace(3);
    for (int k = 0; k < 3; ++k)
        face->SetVert(k, t.mVerts[k]->mVert);
    t.mFace = face;
    t.mTwin->mFace = face;
    faces.push_back(face);
    return true;
}

void ConvexHull4D::ListFacets(std::vector<HullFacet4D*>& facets) const
{
    // Followed facet to facet, the list is a miss at every step, each waiting on the one before.
    // Its links are read instead in the order the facets lie in memory, turned into slot numbers,
    // and followed there, in a table small enough to stay in the cache.
    struct Block
    {
        HullFacet4D* facets;
        size_t count;
    };
    std::vector<Block> blocks;
    for (const FacetBlock& block : mBlocks)
        blocks.push_back({block.get(), block.get_deleter().count});
    auto lower = [](const Block& a, const Block& b) { return std::less<const HullFacet4D*>()(a.facets, b.facets); };
    std::sort(blocks.begin(), blocks.end(), lower);
    std::vector<size_t> firstSlot(blocks.size() + 1, 0);
    for (size_t b = 0; b < blocks.size(); ++b)
        firstSlot[b + 1] = firstSlot[b] + blocks[b].count;
    constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    auto slot = [&](const HullFacet4D* f) {
        const Block key{const_cast<HullFacet4D*>(f), 0};
        const auto after = std::upper_bound(blocks.begin(), blocks.end(), key, lower);
        const size_t b = size_t(after - blocks.begin()) - 1;
        return uint32_t(firstSlot[b] + size_t(f - blocks[b].facets));
    };
    std::vector<uint32_t> next(firstSlot.back());
    std::vector<HullFacet4D*> bySlot(firstSlot.back());
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        for (size_t i = 0; i < blocks[b].count; ++i)
        {
            HullFacet4D* f = &blocks[b].facets[i];
            bySlot[firstSlot[b] + i] = f;
            next[firstSlot[b] + i] = f->mNext ? slot(f->mNext) : kNone;
        }
    }
    facets.clear();
    for (uint32_t at = mFirst ? slot(mFirst) : kNone; at != kNone; at = next[at])
        facets.push_back(bySlot[at]);
}

bool ConvexHull4D::Output()
{
    // Rings first, every facet's, each in the order its flood reached it.
    std::vector<HullFacet4D*> all;
    ListFacets(all);
    std::vector<HullFacet4D*> order;
    order.reserve(all.size());
    std::vector<size_t> ringStart(1, 0);
    for (size_t at = 0; at < all.size(); ++at)
    {
        FetchAheadOf(all, at);
        HullFacet4D* f = all[at];
        if (f->mFlags & HullFacet4D::kMerged)
            continue;
        const int ring = int(ringStart.size());
        const size_t first = order.size();
        order.push_back(f);
        f->mFlags |= HullFacet4D::kMerged;
        f->mRing = ring;
        for (size_t k = first; k < order.size(); ++k)
        {
            HullFacet4D* m = order[k];
            for (HullTriangle4D& t : m->mTriangles)
            {
                HullFacet4D* g = t.mTwin->Facet();
                if (!(g->mFlags & HullFacet4D::kMerged) && HyperplaneEqual(g->mPlane, m->mPlane, kTol))
                {
                    g->mFlags |= HullFacet4D::kMerged;
                    g->mRing = ring;
                    order.push_back(g);
                }
            }
        }
        ringStart.push_back(order.size());
    }
    // A lone facet that meets another ring across two of its sides has all four corners among that
    // ring's: a sliver whose normal strays although its corners lie in the ring's hyperplane. Left
    // out, it dents that cell and shares two faces with it. Only rings of several facets take one.
    std::vector<std::pair<int, HullFacet4D*>> joined;
    for (int ring = 1; ring < int(ringStart.size()); ++ring)
    {
        FetchAheadOf(order, ringStart[size_t(ring) - 1]);
        if (ringStart[size_t(ring)] - ringStart[size_t(ring) - 1] != 1)
            continue;
        HullFacet4D* f = order[ringStart[size_t(ring) - 1]];
        for (int i = 0; i < 4 && f->mRing == ring; ++i)
        {
            const int other = f->mTriangles[i].mTwin->Facet()->mRing;
            for (int j = i + 1; j < 4; ++j)
            {
                if (other != ring && f->mTriangles[j].mTwin->Facet()->mRing == other &&
                    ringStart[size_t(other)] - ringStart[size_t(other) - 1] > 1)
                {
                    f->mRing = other;
                    joined.emplace_back(other, f);
                    break;
                }
            }
        }
    }
    std::stable_sort(joined.begin(), joined.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t nextJoined = 0;
    std::vector<HullFacet4D*> members;
    std::vector<Face4D*> faces;
    std::vector<HullTriangle4D*> lines;
    for (int ring = 1; ring < int(ringStart.size()); ++ring)
    {
        FetchAheadOf(order, ringStart[size_t(ring) - 1]);
        members.clear();
        for (size_t k = ringStart[size_t(ring) - 1]; k < ringStart[size_t(ring)]; ++k)
            if (order[k]->mRing == ring)
                members.push_back(order[k]);
        for (; nextJoined < joined.size() && joined[nextJoined].first == ring; ++nextJoined)
            members.push_back(joined[nextJoined].second);
        if (members.empty())
            continue;
        faces.clear();
        // Most cells of a hull of scattered points are lone tetrahedra, each side between two cells.
        bool lone = members.size() == 1;
        for (int i = 0; i < 4 && lone; ++i)
        {
            const int side = members[0]->mTriangles[i].mTwin->Facet()->mRing;
            lone = side != ring;
            for (int j = 0; j < i && lone; ++j)
                lone = members[0]->mTriangles[j].mTwin->Facet()->mRing != side;
        }
        // Triangles that are nearly lines start no polygon: the polygons about them take them in.
        lines.clear();
        for (HullFacet4D* m : members)
        {
            for (HullTriangle4D& t : m->mTriangles)
            {
                if (t.mTwin->Facet()->mRing == ring)
                    continue;
                if (lone && !t.mFace && MakeLoneFace(t, faces))
                    continue;
                if (!t.mFace && IsLine(t))
                    lines.push_back(&t);
                else if (!t.mFace && !MakeFace(&t, ring, faces))
                    return false;
                else
                    faces.push_back(t.mFace);
            }
        }
        // One left over lies along an edge the two cells share: it has no area to give.
        for (const HullTriangle4D* t : lines)
            if (t->mFace)
                faces.push_back(t->mFace);
        // In the order the faces were made: an order of their addresses changed with the heap's
        // state, and the cell's measures with it in their last bits.
        std::sort(faces.begin(), faces.end(), [](const Face4D* a, const Face4D* b) {
            return a->mIndex != b->mIndex ? a->mIndex < b->mIndex : a < b;
        });
        faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
        if (faces.empty())
            continue;  // facets nearly on a line, bounded by sides that are lines: no cell
        Cell4D* cell = mPolytope.NewCell(int(faces.size()));
        for (size_t k = 0; k < faces.size(); ++k)
            cell->SetFace(int(k), faces[k]);
        cell->mPlane = order[ringStart[size_t(ring) - 1]]->mPlane;
    }
    return true;
}
}  // namespace Hull4D
