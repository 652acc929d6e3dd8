#include "kernel/HugePages.h"
#include "kernel/LargeBlockAllocator.h"
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/PointCells.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "model/Edge.h"
#include "model/EdgeOrbitTable.h"
#include "model/ElemList.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/FaceTypePreparation.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "model/Vert.h"
#include "kernel/IntMath.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace
{
// The slot of the face's side between the two corners (either order); -1 when they are not
// neighbours on it.
int SideBetween(const FaceVert* face, const FaceVert* a, const FaceVert* b)
{
    const int n = face->mNumSides;
    for (int k = 0; k < n; ++k)
    {
        const FaceVert* p = face->mNeighbours[k];
        const FaceVert* q = face->mNeighbours[(k + 1) % n];
        if ((p == a && q == b) || (p == b && q == a))
            return k;
    }
    return -1;
}

// The vertex's edge slot between its two faces (adjacent around it); -1 when they are not.
int SlotBetween(const FaceVert* v, const FaceVert* f, const FaceVert* h)
{
    const int n = v->mNumSides;
    for (int k = 0; k < n; ++k)
    {
        const FaceVert* p = v->mNeighbours[k];
        const FaceVert* q = v->mNeighbours[(k + 1) % n];
        if ((p == f && q == h) || (p == h && q == f))
            return k;
    }
    return -1;
}

// The rotation orbits of edges, one run of indices into the edge array each, in array order, and
// the mirror flag each orbit's edges get. One list for all: a model without symmetry has an orbit
// per edge, and a list of its own for each cost more to make and free than finding them.
struct EdgeOrbits
{
    std::vector<int32_t> start;  // orbit o's run begins at start[o] and ends at start[o + 1]
    std::vector<int32_t> edges;
    std::vector<uint32_t> mirrorFlag;

    size_t size() const { return mirrorFlag.size(); }
    bool empty() const { return mirrorFlag.empty(); }
    std::span<const int32_t> Edges(size_t o) const
    {
        return {edges.data() + start[o], size_t(start[o + 1] - start[o])};
    }
    // Files each edge e under orbit orbitOf[e] (mirrorFlag holds every orbit by then).
    void File(const std::vector<int>& orbitOf)
    {
        ReservePresent(start, mirrorFlag.size() + 1);
        start.assign(mirrorFlag.size() + 1, 0);
        for (const int o : orbitOf)
            ++start[size_t(o) + 1];
        for (size_t o = 1; o < start.size(); ++o)
            start[o] += start[o - 1];
        ReservePresent(edges, orbitOf.size());
        edges.resize(orbitOf.size());
        std::vector<int32_t> fill;
        ReservePresent(fill, start.size() - 1);
        fill.assign(start.begin(), start.end() - 1);
        for (size_t e = 0; e < orbitOf.size(); ++e)
            edges[size_t(fill[size_t(orbitOf[e])]++)] = int32_t(e);
    }
};

// What places an edge: its two ends and its two sides, each side by its centroid and its plane.
struct EdgePlace
{
    Vec3D ends[2];
    bool hemi[2] = {false, false};
    Vec3D centroids[2];
    Vec3D normals[2];
};

// A made edge before it takes its place in the array: its ends and its sides. Left unset when
// made, as every one is written.
struct ProtoEdge
{
    Vert* mVerts[2];
    Face* mFaces[2];
    int32_t mSlots[2];     // the edge's slots on its sides
    int32_t mEndSlots[2];  // and at its ends, -1 for none
};

template <class EdgeRecord>
EdgePlace PlaceOf(const EdgeRecord& edge)
{
    EdgePlace p;
    for (int i = 0; i < 2; ++i)
    {
        const Vert* v = edge.mVerts[i];
        const Face* f = edge.mFaces[i];
        p.ends[i] = v ? v->mPoint : Vec3D();
        p.hemi[i] = v && (v->mFlags & FaceVert::kHemi);
        p.centroids[i] = f ? f->mCentroid : Vec3D();
        p.normals[i] = f ? f->mZAxis : Vec3D();
    }
    return p;
}

EdgePlace Transformed(const EdgePlace& p, const Mat3& m)
{
    EdgePlace q = p;
    for (int i = 0; i < 2; ++i)
    {
        m.Transform(q.ends[i], p.ends[i]);
        m.Transform(q.centroids[i], p.centroids[i]);
        m.Transform(q.normals[i], p.normals[i]);
    }
    return q;
}

// Points at infinity are directions, and a direction is its own opposite.
Vec3D LookupKey(const EdgePlace& p)
{
    Vec3D key;
    Vec3Add(key, p.centroids[0], p.centroids[1]);
    for (int i = 0; i < 2; ++i)
    {
        if (!p.hemi[i])
            Vec3AddTo(key, p.ends[i]);
    }
    return key;
}

bool SameEnd(const EdgePlace& a, int i, const EdgePlace& b, int j)
{
    if (a.hemi[i] != b.hemi[j])
        return false;
    return Vec3Equal(a.ends[i], b.ends[j], kSymTol) || (a.hemi[i] && Vec3EqualNeg(a.ends[i], b.ends[j], kSymTol));
}

bool SameSide(const EdgePlace& a, int i, const EdgePlace& b, int j)
{
    return Vec3Equal(a.centroids[i], b.centroids[j], kSymTol) &&
           (Vec3Equal(a.normals[i], b.normals[j], kSymTol) || Vec3EqualNeg(a.normals[i], b.normals[j], kSymTol));
}

bool SamePlace(const EdgePlace& a, const EdgePlace& b)
{
    const bool ends = (SameEnd(a, 0, b, 0) && SameEnd(a, 1, b, 1)) || (SameEnd(a, 0, b, 1) && SameEnd(a, 1, b, 0));
    const bool sides =
        (SameSide(a, 0, b, 0) && SameSide(a, 1, b, 1)) || (SameSide(a, 0, b, 1) && SameSide(a, 1, b, 0));
    return ends && sides;
}

// The edges by a point that every symmetry carries along, to find the edge at a place.
class EdgeLocator
{
public:
    explicit EdgeLocator(const std::vector<EdgePlace>& places) : mPlaces(places), mCells(Keys(places), kSymTol) {}

    // The edge at the place; -1 when none is.
    int Find(const EdgePlace& place) const
    {
        return mCells.FindIf(LookupKey(place), [&](int i) { return SamePlace(mPlaces[size_t(i)], place); });
    }

private:
    static std::vector<Vec3D> Keys(const std::vector<EdgePlace>& places)
    {
        std::vector<Vec3D> keys;
        keys.reserve(places.size());
        for (const EdgePlace& p : places)
            keys.push_back(LookupKey(p));
        return keys;
    }

    const std::vector<EdgePlace>& mPlaces;
    PointCells mCells;
};

// The rotation orbits of the edges, in the order of their first edges; with a group that has
// mirror images, the image of an orbit that is not its own follows it, and both are marked.
template <class EdgeRecord>
EdgeOrbits FindEdgeOrbits(const EdgeRecord* edges, int count, const SymGroup* group)
{
    std::vector<EdgePlace> places;
    places.reserve(size_t(count));
    for (int e = 0; e < count; ++e)
        places.push_back(PlaceOf(edges[e]));
    std::vector<Mat3> rotations;
    Mat3 reflection;
    bool mirrored = false;
    if (group)
    {
        SymOpIterator it;
        Mat3 m;
        while (group->NextOperation(it, false, &m))
            rotations.push_back(m);
        mirrored = group->mReflection != SymGroup::kChiral && group->GetReflectionMatrix(reflection);
    }
    const EdgeLocator locator(places);

    std::vector<int> orbitOf(size_t(count), -1);
    EdgeOrbits orbits;
    auto collect = [&](int first) {
        const int o = int(orbits.size());
        orbits.mirrorFlag.push_back(0);
        orbitOf[size_t(first)] = o;
        for (const Mat3& m : rotations)
        {
            const int image = locator.Find(Transformed(places[size_t(first)], m));
            if (image >= 0 && orbitOf[size_t(image)] < 0)
                orbitOf[size_t(image)] = o;
        }
        return o;
    };
    for (int e = 0; e < count; ++e)
    {
        if (orbitOf[size_t(e)] >= 0)
            continue;
        const int o = collect(e);
        if (!mirrored)
            continue;
        const int image = locator.Find(Transformed(places[size_t(e)], reflection));
        if (image < 0 || orbitOf[size_t(image)] == o)
        {
            orbits.mirrorFlag[size_t(o)] = Edge::kSelfMirror;
            continue;
        }
        if (orbitOf[size_t(image)] >= 0)
            continue;  // cannot happen for a group of the model: its mirror orbit came first
        const int m = collect(image);
        orbits.mirrorFlag[size_t(o)] = Edge::kMirrorFirst;
        orbits.mirrorFlag[size_t(m)] = Edge::kMirrorSecond;
    }
    orbits.File(orbitOf);
    return orbits;
}

// The orbits of FindEdgeOrbits, in its order and with its mirror flags, read from the orbits the
// symmetry search left, which name edges by the list positions of their ends. Empty when the table
// does not name every edge exactly once.
template <class EdgeRecord>
EdgeOrbits KnownEdgeOrbits(const EdgeRecord* edges, int count, const EdgeOrbitTable& table, int numVerts,
                                       bool mirrored)
{
    if (table.edges.size() != size_t(count) || table.mirrored != mirrored || table.numVerts != numVerts ||
        numVerts <= 0)
        return {};
    // The table's edges filed at their lower end.
    std::vector<int> start = PresentVector<int>(size_t(numVerts) + 1, 0);
    for (const EdgeOrbitTable::Entry& entry : table.edges)
    {
        const int low = std::min(entry.ends[0], entry.ends[1]), high = std::max(entry.ends[0], entry.ends[1]);
        if (low < 0 || high >= numVerts || low == high || entry.orbit < 0 ||
            size_t(entry.orbit) >= table.mirrorOf.size())
            return {};
        ++start[size_t(low) + 1];
    }
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    struct Filed
    {
        int high, orbit;
        bool taken;
    };
    std::vector<Filed> filed = PresentVector<Filed>(table.edges.size());
    {
        std::vector<int> fill;
        ReservePresent(fill, start.size() - 1);
        fill.assign(start.begin(), start.end() - 1);
        for (const EdgeOrbitTable::Entry& entry : table.edges)
        {
            const int low = std::min(entry.ends[0], entry.ends[1]), high = std::max(entry.ends[0], entry.ends[1]);
            filed[size_t(fill[size_t(low)]++)] = {high, entry.orbit, false};
        }
    }

    // Each edge's orbit, from the entry of its ends. Without two entries for the same ends each edge
    // has one entry to claim, and the claims are made on a few threads (the ends lie scattered over
    // memory); with such twins the walk in edge order hands them out.
    std::vector<int32_t> orbitOf = PresentVector<int32_t>(size_t(count), -1);
    std::atomic<bool> unmatched{false}, twins{false};
    ElemList::RunInParts(size_t(count), [&](size_t begin, size_t end) {
        for (size_t e = begin; e < end && !unmatched && !twins; ++e)
        {
            if (e + 8 < end)
            {
                const EdgeRecord& ahead = edges[e + 8];
                for (const Vert* corner : ahead.mVerts)
                    if (corner)
                        __builtin_prefetch(&corner->mIndex);
            }
            const Vert* v0 = edges[e].mVerts[0];
            const Vert* v1 = edges[e].mVerts[1];
            const int low = v0 && v1 ? std::min(v0->mIndex, v1->mIndex) : -1;
            const int high = v0 && v1 ? std::max(v0->mIndex, v1->mIndex) : -1;
            if (low < 0 || high >= numVerts)
            {
                unmatched = true;
                return;
            }
            Filed* found = nullptr;
            for (int k = start[size_t(low)]; k < start[size_t(low) + 1]; ++k)
            {
                if (filed[size_t(k)].high != high)
                    continue;
                if (found)
                    twins = true;
                else
                    found = &filed[size_t(k)];
            }
            if (!found || std::atomic_ref<bool>(found->taken).exchange(true, std::memory_order_relaxed))
                unmatched = true;
            else
                orbitOf[e] = found->orbit;
        }
    });
    if (twins)
    {
        for (Filed& entry : filed)
            entry.taken = false;
        for (int e = 0; e < count; ++e)
        {
            const Vert* v0 = edges[e].mVerts[0];
            const Vert* v1 = edges[e].mVerts[1];
            if (!v0 || !v1)
                return {};
            const int low = std::min(v0->mIndex, v1->mIndex), high = std::max(v0->mIndex, v1->mIndex);
            if (low < 0 || high >= numVerts)
                return {};
            Filed* found = nullptr;
            for (int k = start[size_t(low)]; k < start[size_t(low) + 1] && !found; ++k)
                if (filed[size_t(k)].high == high && !filed[size_t(k)].taken)
                    found = &filed[size_t(k)];
            if (!found)
                return {};
            found->taken = true;
            orbitOf[size_t(e)] = found->orbit;
        }
    }
    else if (unmatched)
        return {};

    std::vector<int> numbered = PresentVector<int>(table.mirrorOf.size(), -1);
    EdgeOrbits orbits;
    ReservePresent(orbits.mirrorFlag, table.mirrorOf.size());
    std::vector<int> numberOf = PresentVector<int>(size_t(count));
    for (int e = 0; e < count; ++e)
    {
        const int t = orbitOf[size_t(e)];
        if (numbered[size_t(t)] < 0)
        {
            numbered[size_t(t)] = int(orbits.size());
            orbits.mirrorFlag.push_back(0);
            if (mirrored)
            {
                const int m = table.mirrorOf[size_t(t)];
                if (m < 0 || m == t)
                    orbits.mirrorFlag.back() = Edge::kSelfMirror;
                else if (numbered[size_t(m)] < 0)
                {
                    orbits.mirrorFlag.back() = Edge::kMirrorFirst;
                    numbered[size_t(m)] = int(orbits.size());
                    orbits.mirrorFlag.push_back(Edge::kMirrorSecond);
                }
            }
        }
        numberOf[size_t(e)] = numbered[size_t(t)];
    }
    orbits.File(numberOf);
    return orbits;
}

// The edge slots of the list's elements.
int64_t CountSlots(const ElemList& list)
{
    const std::vector<FaceVert*>& all = list.Elements();
    std::atomic<int64_t> total{0};
    ElemList::RunInParts(all.size(), [&](size_t begin, size_t end) {
        int64_t part = 0;
        for (size_t i = begin; i < end; ++i)
        {
            if (i + 8 < end)
                __builtin_prefetch(&all[i + 8]->mNumSides);
            part += all[i]->mNumSides;
        }
        total += part;
    });
    return total;
}

struct EdgeBuilder
{
    Poly& poly;
    int expected;
    int next = 0;
    bool overflow = false;

    // Makes the edges of the faces in the order given, each face's sides in turn. Each edge reads
    // the rings of both its ends and the faces round them, scattered over memory on a big model:
    // the faces ahead, their corners and the corners' rings are fetched in stages so that the
    // waits overlap.
    void Run(const std::vector<FaceVert*>& faces)
    {
        const size_t count = faces.size();
        for (size_t i = 0; i < count && !overflow; ++i)
        {
            if (i + 24 < count)
            {
                const FaceVert* f = faces[i + 24];
                __builtin_prefetch(&f->mNumSides);
                __builtin_prefetch(&f->mNeighbours);
            }
            if (i + 16 < count)
            {
                const FaceVert* f = faces[i + 16];
                __builtin_prefetch(f->mNeighbours.get());
                __builtin_prefetch(f->mEdges.get());
            }
            if (i + 10 < count)
            {
                const FaceVert* f = faces[i + 10];
                for (int k = 0; k < f->mNumSides; ++k)
                {
                    if (const FaceVert* w = f->mNeighbours[k])
                    {
                        __builtin_prefetch(&w->mNumSides);
                        __builtin_prefetch(&w->mNeighbours);
                    }
                }
            }
            if (i + 6 < count)
            {
                const FaceVert* f = faces[i + 6];
                for (int k = 0; k < f->mNumSides; ++k)
                {
                    if (const FaceVert* w = f->mNeighbours[k])
                    {
                        __builtin_prefetch(w->mNeighbours.get());
                        __builtin_prefetch(w->mEdges.get());
                    }
                }
            }
            if (i + 3 < count)
            {
                const FaceVert* f = faces[i + 3];
                for (int k = 0; k < f->mNumSides; ++k)
                {
                    const FaceVert* w = f->mNeighbours[k];
                    for (int j = 0; w && j < w->mNumSides; ++j)
                    {
                        if (const FaceVert* g = w->mNeighbours[j])
                            __builtin_prefetch(&g->mNeighbours);
                    }
                }
            }
            MakeEdgesOf(faces[i]);
        }
    }

    void MakeEdgesOf(FaceVert* f)
    {
        const int n = f->mNumSides;
        for (int slot = 0; slot < n && !overflow; ++slot)
        {
            if (f->mEdges[slot])
                continue;
            if (next >= expected)
            {
                DebugTrace("CreateEdges: found too many edges (> %d)\n", expected);
                overflow = true;
                break;
            }
            Edge& edge = poly.mEdges[next++];
            FaceVert* w = f->mNeighbours[slot];
            FaceVert* v = f->mNeighbours[(slot + 1) % n];
            edge.mType = -1;
            edge.mVerts[0] = static_cast<Vert*>(w);
            edge.mVerts[1] = static_cast<Vert*>(v);
            edge.mFaces[0] = static_cast<Face*>(f);
            f->mEdges[slot] = &edge;
            FaceVert* other = nullptr;
            int otherSlot = -1;
            if (w && v)
            {
                const int m = w->mNumSides;
                for (int k = FaceVert::FindNeighbour(w, f, -1); k >= 0 && !other; k = FaceVert::FindNeighbour(w, f, k))
                {
                    for (int side : {-1, 1})
                    {
                        FaceVert* g = w->mNeighbours[WrapIndex(k + side, m)];
                        if (!g || g == f)
                            continue;
                        const int s = SideBetween(g, w, v);
                        if (s >= 0 && !g->mEdges[s])
                        {
                            other = g;
                            otherSlot = s;
                            break;
                        }
                    }
                }
            }
            if (!other)
            {
                DebugTrace("Couldn't find edge: f %d, type %d, %d sides, i %d\n", FaceVert::GetIndex(f),
                           FaceType::GetIndex(f->mFaceType), n, slot);
                continue;
            }
            other->mEdges[otherSlot] = &edge;
            edge.mFaces[1] = static_cast<Face*>(other);
            const int ws = SlotBetween(w, f, other);
            if (ws >= 0)
                w->mEdges[ws] = &edge;
            const int vs = SlotBetween(v, f, other);
            if (vs >= 0)
                v->mEdges[vs] = &edge;
        }
    }
};

// How the sides of the faces pair up into edges, worked out per face on a few threads, with the
// edges numbered as EdgeBuilder numbers them: by the side met first in the order of the faces.
// The builder pairs a side with its first candidate still free. Where every side's first candidate
// names the side again, that candidate is always free when the side's turn comes, so the pairs are
// the builder's; where not (a side of more than two faces, a corner met twice), the order of the
// walk decides, and Pair leaves the model to the builder. So it does where a face meets another
// across two sides: the two edges would then claim the same slot at a vertex of both.
class SidePairing
{
public:
    struct Side
    {
        Vert* corner;         // the side's first corner; the next side's is its second
        int32_t partnerFace;  // the face across the edge, -1 for none
        int32_t partnerSlot;
        int32_t endSlots[2];  // the edge's slots at its ends, for the side that makes it
        bool makes;
    };

    bool Pair(const ElemList& faceList, const std::vector<FaceVert*>& order, int expected);
    int Count() const { return mCount; }
    const ProtoEdge* Edges() const { return mEdges.data(); }
    // Puts the edges into the array in orbit order and links the elements' slots to them.
    void Place(Edge* first, const EdgeOrbits& orbits) const;
    // Whether Place writes every edge slot of the faces and of the vertices, given the vertices'
    // count of slots: then the slots need not be cleared first.
    bool FillsEverySlot(int64_t vertSlots) const
    {
        return mFaceFills == int64_t(mStart.back()) && mVertFills == vertSlots;
    }

private:
    // The side's first candidate across the edge, searched as the builder searches.
    static FaceVert* FirstCandidate(const FaceVert* f, FaceVert* w, FaceVert* v, int& slot)
    {
        const int m = w->mNumSides;
        for (int k = FaceVert::FindNeighbour(w, f, -1); k >= 0; k = FaceVert::FindNeighbour(w, f, k))
        {
            for (int side : {-1, 1})
            {
                FaceVert* g = w->mNeighbours[WrapIndex(k + side, m)];
                if (!g || g == f)
                    continue;
                slot = SideBetween(g, w, v);
                if (slot >= 0)
                    return g;
            }
        }
        return nullptr;
    }

    // The faces ahead, their corners, the corners' rings and the faces round them lie scattered
    // over memory on a big model: fetched in stages so that the waits overlap.
    static void FetchAhead(const std::vector<FaceVert*>& all, size_t i, size_t end)
    {
        if (i + 16 < end)
            __builtin_prefetch(all[i + 16]->mNeighbours.get());
        if (i + 10 < end)
        {
            const FaceVert* f = all[i + 10];
            for (int k = 0; k < f->mNumSides; ++k)
                if (const FaceVert* w = f->mNeighbours[k])
                    __builtin_prefetch(&w->mNeighbours);
        }
        if (i + 6 < end)
        {
            const FaceVert* f = all[i + 6];
            for (int k = 0; k < f->mNumSides; ++k)
                if (const FaceVert* w = f->mNeighbours[k])
                    __builtin_prefetch(w->mNeighbours.get());
        }
        if (i + 3 < end)
        {
            const FaceVert* f = all[i + 3];
            for (int k = 0; k < f->mNumSides; ++k)
            {
                const FaceVert* w = f->mNeighbours[k];
                for (int j = 0; w && j < w->mNumSides; ++j)
                    if (const FaceVert* g = w->mNeighbours[j])
                        __builtin_prefetch(&g->mNeighbours);
            }
        }
    }

    const std::vector<FaceVert*>* mFaces = nullptr;
    std::vector<int32_t> mStart;  // each face's first side
    UninitLargeVector<Side> mSides;
    UninitLargeVector<ProtoEdge> mEdges;
    int mCount = 0;
    // The slots Place writes; none twice, as no two sides name one partner and no two faces share
    // two edges.
    int64_t mFaceFills = 0;
    int64_t mVertFills = 0;
};

bool SidePairing::Pair(const ElemList& faceList, const std::vector<FaceVert*>& order, int expected)
{
    const std::vector<FaceVert*>& all = faceList.Elements();
    mFaces = &all;
    const size_t n = all.size();
    if (n >= size_t(INT32_MAX) || order.size() > n)
        return false;
    std::atomic<bool> failed{false};
    ReservePresent(mStart, n + 1);
    mStart.assign(n + 1, 0);
    ElemList::RunInParts(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const FaceVert* f = all[i];
            if (f->mIndex != int32_t(i) || f->mNumSides < 0 || (f->mNumSides > 0 && (!f->mEdges || !f->mNeighbours)))
                failed = true;
            mStart[i + 1] = f->mNumSides;
        }
    });
    if (failed)
        return false;
    int64_t total = 0;
    for (size_t i = 1; i <= n; ++i)
    {
        total += mStart[i];
        if (total >= INT32_MAX)
            return false;
        mStart[i] = int32_t(total);
    }

    // A face's place in the order; -1 for a face outside it, which makes no edge.
    std::vector<int32_t> rank = PresentVector<int32_t>(n, -1);
    ElemList::RunInParts(order.size(), [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r)
        {
            const int32_t i = order[r]->mIndex;
            if (i < 0 || size_t(i) >= n || all[size_t(i)] != order[r])
                failed = true;
            else
                rank[size_t(i)] = int32_t(r);
        }
    });
    if (failed)
        return false;

    // Both arrays are filled on work threads: their pages are made present first, in one call,
    // as a first write a page costs more than the filling.
    const size_t numSides = size_t(total > 0 ? total : 1);
    mSides.resize(numSides);
    PrefaultPages(mSides.data(), numSides * sizeof(Side));
    // The edges each face makes, at the face's place in the order.
    std::vector<int32_t> firstEdge = PresentVector<int32_t>(order.size() + 1, 0);
    ElemList::RunInParts(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            FetchAhead(all, i, end);
            FaceVert* f = all[i];
            const int ns = f->mNumSides;
            int32_t made = 0;
            for (int k = 0; k < ns; ++k)
            {
                Side& side = mSides[size_t(mStart[i] + k)];
                FaceVert* w = f->mNeighbours[k];
                side = {static_cast<Vert*>(w), -1, -1, {-1, -1}, false};
                FaceVert* v = f->mNeighbours[(k + 1) % ns];
                int slot = -1;
                FaceVert* g = w && v ? FirstCandidate(f, w, v, slot) : nullptr;
                int32_t gi = -1;
                if (g)
                {
                    gi = g->mIndex;
                    if (gi < 0 || size_t(gi) >= n || all[size_t(gi)] != g)
                    {
                        failed = true;
                        return;
                    }
                    side.partnerFace = gi;
                    side.partnerSlot = slot;
                }
                const int32_t r = rank[i];
                side.makes = r >= 0 && (!g || rank[size_t(gi)] < 0 || r < rank[size_t(gi)]);
                made += side.makes ? 1 : 0;
                if (!side.makes || !g)
                    continue;
                FaceVert* ends[2] = {w, v};
                for (int j = 0; j < 2; ++j)
                {
                    side.endSlots[j] = SlotBetween(ends[j], f, g);
                    if (side.endSlots[j] >= 0 && !ends[j]->mEdges)
                        failed = true;
                }
            }
            for (int k = 1; k < ns && !failed; ++k)
            {
                const int32_t across = mSides[size_t(mStart[i] + k)].partnerFace;
                for (int j = 0; j < k && across >= 0; ++j)
                    if (mSides[size_t(mStart[i] + j)].partnerFace == across)
                        failed = true;
            }
            if (rank[i] >= 0)
                firstEdge[size_t(rank[i]) + 1] = made;
        }
    });
    if (failed)
        return false;
    // Every partner names the side again.
    ElemList::RunInParts(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end && !failed; ++i)
        {
            for (int32_t id = mStart[i]; id < mStart[i + 1]; ++id)
            {
                const Side& side = mSides[size_t(id)];
                if (side.partnerFace < 0)
                    continue;
                const Side& back = mSides[size_t(mStart[size_t(side.partnerFace)] + side.partnerSlot)];
                if (back.partnerFace != int32_t(i) || back.partnerSlot != id - mStart[i])
                    failed = true;
            }
        }
    });
    if (failed)
        return false;

    // Numbered in order of the faces, each face's sides in turn.
    for (size_t r = 1; r < firstEdge.size(); ++r)
        firstEdge[r] += firstEdge[r - 1];
    mCount = firstEdge.back();
    if (mCount > expected)
        return false;
    const size_t numEdges = size_t(mCount > 0 ? mCount : 1);
    mEdges.resize(numEdges);
    PrefaultPages(mEdges.data(), numEdges * sizeof(ProtoEdge));
    std::atomic<int64_t> faceFills{0}, vertFills{0};
    ElemList::RunInParts(n, [&](size_t begin, size_t end) {
        int64_t faces = 0, verts = 0;
        for (size_t i = begin; i < end; ++i)
        {
            if (rank[i] < 0)
                continue;
            // Read from the sides alone: the face itself lies far off.
            FaceVert* f = all[i];
            const int ns = mStart[i + 1] - mStart[i];
            int32_t e = firstEdge[size_t(rank[i])];
            for (int k = 0; k < ns; ++k)
            {
                const Side& side = mSides[size_t(mStart[i] + k)];
                if (!side.makes)
                    continue;
                ProtoEdge& edge = mEdges[size_t(e)];
                edge.mVerts[0] = side.corner;
                edge.mVerts[1] = mSides[size_t(mStart[i] + (k + 1) % ns)].corner;
                edge.mFaces[0] = static_cast<Face*>(f);
                edge.mFaces[1] = side.partnerFace >= 0 ? static_cast<Face*>(all[size_t(side.partnerFace)]) : nullptr;
                edge.mSlots[0] = k;
                edge.mSlots[1] = side.partnerSlot;
                edge.mEndSlots[0] = side.endSlots[0];
                edge.mEndSlots[1] = side.endSlots[1];
                ++e;
                faces += side.partnerFace >= 0 ? 2 : 1;
                // A side from a corner to itself names one slot at both ends.
                const bool sameSlot = edge.mVerts[0] == edge.mVerts[1] && edge.mEndSlots[0] == edge.mEndSlots[1];
                verts += (edge.mEndSlots[0] >= 0 ? 1 : 0) + (edge.mEndSlots[1] >= 0 && !sameSlot ? 1 : 0);
            }
        }
        faceFills += faces;
        vertFills += verts;
    });
    mFaceFills = faceFills;
    mVertFills = vertFills;
    return true;
}

void SidePairing::Place(Edge* first, const EdgeOrbits& orbits) const
{
    // Written in place order; each run of places finds its orbit by the orbits' starts.
    const std::vector<int32_t>& orbitStart = orbits.start;
    ElemList::RunInParts(size_t(orbitStart.back()), [&](size_t begin, size_t end) {
        const auto after = std::upper_bound(orbitStart.begin(), orbitStart.end(), int32_t(begin));
        size_t o = size_t(after - orbitStart.begin()) - 1;
        for (size_t q = begin; q < end; ++q)
        {
            while (int32_t(q) >= orbitStart[o + 1])
                ++o;
            const ProtoEdge& made = mEdges[size_t(orbits.edges[q])];
            Edge& edge = first[q];
            edge.mVerts[0] = made.mVerts[0];
            edge.mVerts[1] = made.mVerts[1];
            edge.mFaces[0] = made.mFaces[0];
            edge.mFaces[1] = made.mFaces[1];
            edge.mType = int32_t(o);
            edge.mFlags |= orbits.mirrorFlag[o];
            made.mFaces[0]->mEdges[made.mSlots[0]] = &edge;
            if (made.mFaces[1])
                made.mFaces[1]->mEdges[made.mSlots[1]] = &edge;
            for (int k = 0; k < 2; ++k)
                if (made.mEndSlots[k] >= 0)
                    made.mVerts[k]->mEdges[made.mEndSlots[k]] = &edge;
        }
    });
}

// The edges made by the builder's walk, then put in orbit order in place (a second array of them
// would cost as much again); the orbits in that order.
template <class OrbitsOf>
EdgeOrbits BuildEdgesByWalk(Poly& poly, const std::vector<FaceVert*>& order, int expected,
                                        const OrbitsOf& orbitsOf)
{
    EdgeBuilder builder{poly, expected};
    builder.Run(order);
    if (builder.next != expected)
        DebugTrace("CreateEdges: num edges found %d != expected %d\n", builder.next, expected);
    EdgeOrbits orbits = orbitsOf(poly.mEdges.items.get(), builder.next);
    struct Links
    {
        Vert* verts[2];
        Face* faces[2];
        uint32_t flags;
    };
    std::vector<Links> links(size_t(builder.next));
    for (int e = 0; e < builder.next; ++e)
    {
        const Edge& old = poly.mEdges[e];
        links[size_t(e)] = {{old.mVerts[0], old.mVerts[1]}, {old.mFaces[0], old.mFaces[1]}, old.mFlags};
    }
    std::vector<int> moved(static_cast<size_t>(expected));
    // Edges past those made keep their places, without a type.
    for (int e = 0; e < expected; ++e)
        moved[size_t(e)] = e;
    int next = 0;
    // Where the orbits keep the edges in the order they were made, as a group of one does, every
    // slot already names its edge.
    bool inPlace = true;
    for (size_t o = 0; o < orbits.size(); ++o)
    {
        for (const int from : orbits.Edges(o))
        {
            inPlace = inPlace && from == next;
            const Links& old = links[size_t(from)];
            Edge& to = poly.mEdges[next];
            moved[size_t(from)] = next++;
            to.mVerts[0] = old.verts[0];
            to.mVerts[1] = old.verts[1];
            to.mFaces[0] = old.faces[0];
            to.mFaces[1] = old.faces[1];
            to.mType = int32_t(o);
            to.mFlags = old.flags | orbits.mirrorFlag[o];
        }
    }
    if (inPlace)
        return orbits;
    Edge* first = poly.mEdges.items.get();
    for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
    {
        list->ParallelForEach([&](FaceVert* f) {
            if (!f->mEdges)
                return;
            for (int k = 0; k < f->mNumSides; ++k)
            {
                Edge*& slot = f->mEdges[k];
                if (slot && slot >= first && slot < first + expected)
                    slot = first + moved[size_t(slot - first)];
            }
        });
    }
    return orbits;
}
}  // namespace

std::vector<size_t> Poly::EdgeBlockSizes(size_t sides)
{
    // The edges, and the pairing's sides and edges, as they are sized below.
    const size_t edges = sides / 2;
    return {edges * sizeof(Edge), sides * sizeof(SidePairing::Side), edges * sizeof(ProtoEdge)};
}

void Poly::CreateEdges(const EdgeOrbitTable* knownOrbits, const TypeMembers* faceMembers)
{
    MakeEdges(knownOrbits, faceMembers, true, nullptr);
}

void Poly::CreateEdgesBeside(const EdgeOrbitTable* knownOrbits, const TypeMembers* faceMembers,
                             const std::function<void()>& beforeSearch)
{
    MakeEdges(knownOrbits, faceMembers, false, &beforeSearch);
}

void Poly::MakeEdges(const EdgeOrbitTable* knownOrbits, const TypeMembers* faceMembers, bool answerProgress,
                     const std::function<void()>* beforeSearch)
{
    const auto answer = [answerProgress] {
        if (answerProgress)
            KeepProgressAnswering();
    };
    // Freeing the edges clears the slots; otherwise they are cleared when not every one is
    // written below.
    bool cleared = false;
    if (mEdges.count > 0)
    {
        if (mNumEdgeTypes <= 0)
            ErrorMessage("Edges without types");
        FreeEdges();
        cleared = true;
    }
    const auto clear = [&] {
        if (!cleared)
            ResetElementEdges();
        cleared = true;
    };
    if (mNumEdges <= 0)
        CountEdges();
    const int expected = mNumEdges;
    if (expected <= 0 || !mEdges.ResizeInParts(expected, ElemList::kElementsPerThread))
    {
        clear();
        return;
    }
    mSelectedEdge = nullptr;
    // The faces type by type, each type's in the order of its chain.
    std::vector<FaceVert*> order;
    {
        FaceType* firstType = GetSide(false).mFirstFaceType;
        std::optional<TypeMembers> own;
        if (!faceMembers)
            own.emplace(mFaces, firstType);
        const TypeMembers& members = own ? *own : *faceMembers;
        ReservePresent(order, size_t(std::max(mFaces.mCount, 0)));
        members.ForEachListed(firstType, [&](const FaceType* t) {
            if (!t->mFirstFace || t->mFirstFace->mNumSides <= 0)
                return;
            if (const TypeFaces* faces = members.Of(t))
                order.insert(order.end(), faces->begin(), faces->end());
            else
                for (FaceVert* f = t->mFirstFace; f; f = f->mNextOfType)
                    order.push_back(f);
        });
    }

    // Types are the orbits of the group in force, whatever the sides of the faces say: two sides of
    // one face type can lie in one orbit (a mirror in the face) or in two (an edge the group moves
    // only onto edges of other faces).
    const auto orbitsOf = [&](const auto* edges, int count) {
        EdgeOrbits orbits;
        if (knownOrbits && mGroup && mVerts.mCount > 0)
        {
            Mat3 reflection;
            const bool mirrored =
                mGroup->mReflection != SymGroup::kChiral && mGroup->GetReflectionMatrix(reflection);
            orbits = KnownEdgeOrbits(edges, count, *knownOrbits, mVerts.mCount, mirrored);
        }
        if (orbits.empty())
        {
            if (beforeSearch)
                (*beforeSearch)();
            orbits = FindEdgeOrbits(edges, count, mGroup.get());
        }
        return orbits;
    };

    // Edges of a big model take seconds: the progress window answers between the stages.
    answer();
    EdgeOrbits orbits;
    bool placed = false;
    {
        // The pairing reads every side twice where the walk reads each edge once: it pays only
        // when it runs on several threads.
        SidePairing pairing;
        if (ElemList::PartsFor(order.size()) > 1 && pairing.Pair(mFaces, order, expected))
        {
            if (!pairing.FillsEverySlot(CountSlots(mVerts)))
                clear();
            orbits = orbitsOf(pairing.Edges(), pairing.Count());
            answer();
            pairing.Place(mEdges.items.get(), orbits);
            placed = true;
        }
    }
    if (!placed)
    {
        clear();
        orbits = BuildEdgesByWalk(*this, order, expected, orbitsOf);
    }

    answer();
    const int typeCount = int(orbits.size());
    mNumEdgeTypes = typeCount;
    mEdgeTypes.Resize(typeCount);
    int e = 0;
    for (int j = 0; j < typeCount; ++j)
    {
        EdgeType& type = mEdgeTypes[j];
        type.mFirstEdge = &mEdges[e];
        type.mCount = int32_t(orbits.Edges(size_t(j)).size());
        e += type.mCount;
    }
}
