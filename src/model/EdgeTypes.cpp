#include "kernel/HugePages.h"
#include "kernel/LargeBlockAllocator.h"
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/PointCells.h"
#include "kernel/Tolerance.h"
#include "kernel/WorkThreads.h"
#include "model/ElemList.h"
#include "model/SimpEdgeType.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/VertexFans.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using E = SimpleElem;

// Work run on a thread of its own beside the caller's, done at the latest when waited for (or on
// the caller's thread then, where no thread could be had). Waits in its destructor: a caller
// leaving early must not leave the work reading what it frees.
class WorkBeside
{
public:
    template <class Work>
    explicit WorkBeside(Work work) : mWork(std::move(work))
    {
        try
        {
            mThread = std::thread(mWork);
        }
        catch (...)
        {
            // No thread to spare: the work waits for Wait.
        }
    }
    ~WorkBeside() { Wait(); }
    WorkBeside(const WorkBeside&) = delete;
    WorkBeside& operator=(const WorkBeside&) = delete;

    void Wait()
    {
        if (mThread.joinable())
            mThread.join();
        else if (mWork)
            mWork();
        mWork = nullptr;
    }

private:
    std::function<void()> mWork;
    std::thread mThread;
};

// Reads a corner without a call: the loops below do it for every edge of the model.
SimpleVert* CornerOf(const SimpleFace& f, int k)
{
    return static_cast<SimpleVert*>(f.mList[k]);
}

bool Before(const SimpleFace* a, const SimpleFace* b)
{
    return std::less<const SimpleFace*>()(a, b);
}

bool NormalsCoplanar(const SimpleFace* a, const SimpleFace* b)
{
    return Vec3Equal(a->mNormal, b->mNormal, kTol) || Vec3EqualNeg(a->mNormal, b->mNormal, kTol);
}

// Appends a record for every place where g runs a->b or b->a, marked where it runs from lower, the
// end of lower index. False when g is a face before f, or f itself at a corner before k: the edge
// was handled from that face already.
bool CollectEdgeFaces(SimpleFace* g, const SimpleVert* a, const SimpleVert* b, const SimpleVert* lower,
                      const SimpleFace* f, int k, std::vector<EdgeFace>& out)
{
    const int n = g->mNum;
    const SimpleElem* const* corners = g->mList.get();
    for (int j = 0; j < n; ++j)
    {
        const SimpleElem* p = corners[j];
        const SimpleElem* q = corners[j + 1 < n ? j + 1 : 0];
        if (!((p == a && q == b) || (p == b && q == a)))
            continue;
        if (Before(g, f) || (g == f && j < k))
            return false;
        EdgeFace record;
        record.Set(g, j);
        if (p == lower)
            record.mFlags = EdgeFace::kFromLowerIndex;
        out.push_back(record);
    }
    return true;
}

// A type that an edge might join, with what tells it apart: comparing these beside each other
// spares fetching the type, its first edge's far end and the faces of that edge, for every edge.
struct EdgeTypeKey
{
    // Nearly every edge has two faces: their ids lie in the key, one fetch less an edge.
    static constexpr int kIdsInKey = 2;

    int32_t secondEndId;
    int32_t numFaces;
    double lengthSq;
    // The face ids of the type's first edge, in the order of its slots: here for up to kIdsInKey
    // faces, else from faceIdsAt in a table of their own.
    union
    {
        int32_t faceIds[kIdsInKey];
        uint32_t faceIdsAt;
    };
    int32_t next;  // the next key of the same first end's type, in the order made
    SimpEdgeType* type;

    const int* IdsOf(const std::vector<int>& table) const
    {
        return numFaces <= kIdsInKey ? faceIds : table.data() + faceIdsAt;
    }
};

// The first m ids of a and b agree. A loop in place: an edge has few faces, mostly two, and the
// library's comparison is a call for every edge of the model.
bool SameIds(const int* a, const int* b, int m)
{
    for (int i = 0; i < m; ++i)
    {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Stable, by face id. An edge has few faces, mostly two: a merge sort would ask for a buffer at
// every edge of the model.
void SortByFaceId(std::vector<EdgeFace>& records)
{
    const auto before = [](const EdgeFace& x, const EdgeFace& y) { return x.mFace->mId < y.mFace->mId; };
    if (records.size() > 16)
    {
        std::stable_sort(records.begin(), records.end(), before);
        return;
    }
    for (size_t i = 1; i < records.size(); ++i)
    {
        const EdgeFace r = records[i];
        size_t j = i;
        for (; j > 0 && before(r, records[j - 1]); --j)
            records[j] = records[j - 1];
        records[j] = r;
    }
}

void MarkFirstEnd(EdgeInstance& instance, int n, const SimpleVert* end)
{
    for (int i = 0; i < n; ++i)
    {
        EdgeFace& r = instance.Records()[i];
        if (r.mFace->mList[r.mCorner] == end)
            r.mFlags |= EdgeFace::kFromFirstEnd;
    }
}

// The same, the first end being the one of lower index or not, by the marks of the scan.
void MarkFirstEndByIndex(EdgeInstance& instance, int n, bool firstIsLower)
{
    for (int i = 0; i < n; ++i)
    {
        EdgeFace& r = instance.Records()[i];
        if (((r.mFlags & EdgeFace::kFromLowerIndex) != 0) == firstIsLower)
            r.mFlags |= EdgeFace::kFromFirstEnd;
    }
}

// Corners of d, from some corner on and forward (or backward), lie at the given points.
bool CornersAt(const SimpleFace& d, const std::vector<Vec3D>& points, bool forward)
{
    const int n = d.mNum;
    if (int(points.size()) != n)
        return false;
    for (int o = 0; o < n; ++o)
    {
        if (!Vec3Equal(CornerOf(d, o)->mPos, points[0], kTol))
            continue;
        bool all = true;
        for (int l = 1; l < n && all; ++l)
        {
            const int at = forward ? (o + l) % n : ((o - l) % n + n) % n;
            all = Vec3Equal(CornerOf(d, at)->mPos, points[size_t(l)], kTol);
        }
        if (all)
            return true;
    }
    return false;
}

// Both edges of a type list their faces by id, with the same ids: where no id comes twice, slot k
// can only hold the one face of its id, and the records need no reordering.
bool FacesShareAnId(const EdgeInstance& first, int m)
{
    for (int k = 0; k + 1 < m; ++k)
    {
        if (first.Records()[k].mFace->mId == first.Records()[k + 1].mFace->mId)
            return true;
    }
    return false;
}

// Puts the instance's records in the order of the first instance's records under the rotation, so
// that slot k of every edge holds the image of the face in slot k of the first.
// corners is scratch, kept by the caller: a model's every edge comes here.
void ReorderRecords(EdgeInstance& instance, const EdgeInstance& first, int m, const Mat3& rotation,
                    std::vector<Vec3D>& corners)
{
    if (!FacesShareAnId(first, m))
        return;
    for (int k = 0; k + 1 < m; ++k)
    {
        const EdgeFace& ref = first.Records()[k];
        const SimpleFace* f = ref.mFace;
        Vec3D normal;
        rotation.Transform(normal, f->mNormal);
        corners.resize(size_t(f->mNum));
        for (int l = 0; l < f->mNum; ++l)
            rotation.Transform(corners[size_t(l)], CornerOf(*f, l)->mPos);

        int bestQuality = 0, firstBest = -1, lastParity = -1;
        for (int idx = k; idx < m; ++idx)
        {
            const EdgeFace& cand = instance.Records()[idx];
            const SimpleFace* d = cand.mFace;
            if (d->mId != f->mId || d->mNum != f->mNum)
                continue;
            const bool same = Vec3Equal(d->mNormal, normal, kTol);
            if (!same && !Vec3EqualNeg(d->mNormal, normal, kTol))
                continue;
            const bool forward = (ref.mFlags & EdgeFace::kFromFirstEnd) == (cand.mFlags & EdgeFace::kFromFirstEnd);
            if (!CornersAt(*d, corners, forward))
                continue;
            const int quality = (d->mFlags & E::kPlaneThroughCentre) && !same ? 1 : 2;
            if (quality > bestQuality)
            {
                bestQuality = quality;
                firstBest = idx;
                lastParity = -1;
            }
            if (quality == bestQuality && (cand.mCorner - ref.mCorner) % 2 == 0)
                lastParity = idx;
        }
        const int chosen = lastParity >= 0 ? lastParity : firstBest;
        if (chosen > k)
            std::swap(instance.Records()[k], instance.Records()[chosen]);
    }
}

// Makes the type's slots rotation rings and joins those that a rotation of the group about an axis
// through the edge's midpoint maps onto one another; then numbers the slot classes.
void PairSlotsBySymmetry(SimpEdgeType& type, const SymGroup& group)
{
    const int n = type.mNumFaces;
    for (int i = 0; i < n; ++i)
        type.mSlots[i].mRotNext = i;
    Vec3D d, mid;
    Vec3Sub(d, type.mEnds[1]->mPos, type.mEnds[0]->mPos);
    Vec3Midpoint(mid, type.mEnds[0]->mPos, type.mEnds[1]->mPos);
    if (!Vec3IsZero(d, kTol))
    {
        const bool midAtCentre = Vec3IsZero(mid, kTol);
        Vec3D halfTurn;
        bool stop = false;
        for (int s = 0; s < group.mNumAxisSets && !stop; ++s)
        {
            const SymAxisSet& set = group.mAxisSets[s];
            if (set.mSkip)
                continue;
            for (int i = 0; i < set.mNumAxes && !stop; ++i)
            {
                const Vec3D& axis = set.mAxes[i].mDir;
                if (!midAtCentre && !Vec3Parallel(axis, mid, kTol))
                    continue;
                const double along = Vec3Dot(d, axis);
                if (std::fabs(along) > kTol)
                {
                    if (!type.mPairedAlongAxis && Vec3Parallel(axis, d, kTol))
                    {
                        type.mPairedAlongAxis = true;
                        type.PairSlotsByRotation(set.mOrder, axis);
                    }
                }
                else if (set.mOrder % 2 == 0 && !type.mHasHalfTurnAxis)
                {
                    halfTurn = axis;
                    type.mHasHalfTurnAxis = true;
                }
                // Only one axis passes through a point off the centre.
                stop = !midAtCentre;
            }
        }
        if (type.mHasHalfTurnAxis && !type.mPairedAlongAxis)
            type.PairSlotsByRotation(2, halfTurn);
    }

    int c = 0;
    for (int i = 0; i < n; ++i)
    {
        if (type.mSlots[i].mClass >= 0)
            continue;
        int size = 0, s = i;
        do
        {
            type.mSlots[s].mClass = c;
            ++size;
            s = type.mSlots[s].mRotNext;
        } while (s != i);
        do
        {
            type.mSlots[s].mClassSize = size;
            s = type.mSlots[s].mRotNext;
        } while (s != i);
        ++c;
    }
}

// The usable vertices by position, to find the vertex at a point.
class VertexLocator
{
public:
    explicit VertexLocator(SimplePoly& poly) : mCells(UsablePositions(poly, mIndices), kTol) {}

    // The index of the vertex at each of count points, -1 where none is.
    void FindEach(const Vec3D* points, size_t count, int* indices) const
    {
        mCells.NearestOfEach(points, count, indices);
        for (size_t k = 0; k < count; ++k)
            indices[k] = indices[k] < 0 ? -1 : mIndices[size_t(indices[k])];
    }

private:
    static std::vector<Vec3D> UsablePositions(SimplePoly& poly, std::vector<int>& indices)
    {
        std::vector<Vec3D> positions;
        const size_t most = size_t(std::max(poly.mNumVerts, 0));
        positions.reserve(most);
        indices.reserve(most);
        for (int i = 0; i < poly.mNumVerts; ++i)
        {
            if (!(poly.mVerts[i].mFlags & E::kTemp))
            {
                indices.push_back(i);
                positions.push_back(poly.mVerts[i].mPos);
            }
        }
        return positions;
    }

    // Before mCells, which is made from them.
    std::vector<int> mIndices;
    PointCells mCells;
};

void InstanceEnds(const EdgeInstance& inst, SimpleVert*& a, SimpleVert*& b)
{
    const EdgeFace& r0 = inst.Records()[0];
    a = CornerOf(*r0.mFace, r0.mCorner);
    b = CornerOf(*r0.mFace, r0.mCorner + 1 < r0.mFace->mNum ? r0.mCorner + 1 : 0);
}

// The keys of the types made so far, the keys of each first end's type chained in the order made.
// The edges are typed on the calling thread while the scan of the next faces looks their edges up
// here: a key and the table it lies in are filled before a link to it is written, links only ever
// go to the end of a chain, and the tables grow only while no scan runs. A match found by a scan is
// then the one the calling thread would find, the first in its chain.
struct EdgeTypeKeys
{
    std::vector<EdgeTypeKey> keys;
    std::vector<int32_t> firstKey, lastKey;  // by the first end's type id
    std::vector<int> faceIds;  // only for types of more faces than a key holds

    static int32_t Read(const int32_t& link)
    {
        return std::atomic_ref<int32_t>(const_cast<int32_t&>(link)).load(std::memory_order_acquire);
    }
    static void Publish(int32_t& link, int32_t k)
    {
        std::atomic_ref<int32_t>(link).store(k, std::memory_order_release);
    }

    // The place of the first key of aType's chain that an edge of these ends' types, faces and
    // length joins; -1 for none.
    int32_t Find(int aType, int bType, int m, double lengthSq, const int* ids) const
    {
        for (int32_t k = Read(firstKey[size_t(aType)]); k >= 0; k = Read(keys[size_t(k)].next))
        {
            const EdgeTypeKey& candidate = keys[size_t(k)];
            if (candidate.secondEndId == bType && candidate.numFaces == m &&
                WithinTol(candidate.lengthSq, lengthSq, kTol) && SameIds(ids, candidate.IdsOf(faceIds), m))
                return k;
        }
        return -1;
    }
};

// An edge as the scan of the faces finds it, before its type: its ends, lower type first, and
// the records of its faces by face id, at recordsAt in the scan's lists.
struct FoundEdge
{
    SimpleVert* a;
    SimpleVert* b;
    double lengthSq;
    size_t recordsAt;
    int m;
    int aType, bType;  // the ends' type ids, read here while the ends are at hand
    int32_t typeIndex;  // the type the scan found among those made before, else -1
};

struct alignas(64) EdgeScan
{
    std::vector<FoundEdge> edges;
    std::vector<EdgeFace> records;
    std::vector<int> faceIds;  // beside the records: the types are told apart by them
    std::vector<EdgeFace> collected;  // scratch

    void Clear()
    {
        edges.clear();
        records.clear();
        faceIds.clear();
    }
};

// Below this many elements a second thread costs more than it saves.
constexpr int kNumberedBeside = 1 << 14;

// Faces scanned at a time, and the least share of a block that pays for a thread of its own.
constexpr int kScanBlock = 1 << 16;
constexpr size_t kScanFacesPerThread = size_t(1) << 13;
constexpr size_t kScanRuns = 4;

// The edges that start at the corners of face fi and were not found from an earlier face, each
// with the faces around it.
void ScanFaceEdges(SimplePoly& poly, int maxType, int fi, const EdgeTypeKeys* known, EdgeScan& scan)
{
    SimpleFace* f = &poly.mFaces[fi];
    if (f->mFlags & E::kTemp)
        return;
    std::vector<EdgeFace>& records = scan.collected;
    const int n = f->mNum;
    for (int k = 0; k < n; ++k)
    {
        SimpleVert* a = CornerOf(*f, k);
        SimpleVert* b = CornerOf(*f, k + 1 < n ? k + 1 : 0);
        if (!a || !b || a == b)
            continue;
        if (b->mId < a->mId)
            std::swap(a, b);
        if (a->mId < 0 || a->mId > maxType || (a->mFlags & E::kTemp))
            continue;

        records.clear();
        const SimpleVert* lower = std::min(a, b, std::less<const SimpleVert*>());
        bool handled = false;
        const SimpleElem* previous = nullptr;
        for (int t = 0; t < a->mNum && !handled; ++t)
        {
            SimpleFace* g = static_cast<SimpleFace*>(a->mList[t]);
            if (!g || g == previous)
                continue;  // a face listed twice was searched whole the first time
            previous = g;
            handled = !CollectEdgeFaces(g, a, b, lower, f, k, records);
        }
        if (handled)
            continue;
        SortByFaceId(records);
        const double lengthSq =
            Vec3LengthSq({b->mPos.x - a->mPos.x, b->mPos.y - a->mPos.y, b->mPos.z - a->mPos.z});
        const size_t at = scan.records.size();
        for (const EdgeFace& r : records)
        {
            scan.records.push_back(r);
            scan.faceIds.push_back(r.mFace->mId);
        }
        const int m = int(records.size());
        const int32_t typeIndex =
            known && m > 0 ? known->Find(a->mId, b->mId, m, lengthSq, scan.faceIds.data() + at) : -1;
        scan.edges.push_back({a, b, lengthSq, at, m, a->mId, b->mId, typeIndex});
    }
}

// Image lookups (a type's first edge under one rotation) below which a thread does not pay.
constexpr size_t kMatchesPerThread = size_t(1) << 14;

// An edge by the indices of its ends, lower first, as the types are made.
struct EdgeByEnds
{
    int low, high;
    EdgeInstance* edge;
};

// Types matched at a time, their edges' fetches overlapping.
constexpr size_t kTypesAtOnce = 16;

// The first ends of a run of types, each vertex once: its positions, and where each type's two ends
// are among them. And, when asked, whether each type's first edge has faces of one id, to be told
// apart by their places.
struct RunEnds
{
    RunEnds(const SimplePoly& poly, const std::vector<SimpEdgeType*>& types, size_t begin, size_t end,
            bool askSharedIds = true)
    {
        std::vector<int> verts;
        verts.reserve(2 * (end - begin));
        for (size_t k = begin; k < end; ++k)
        {
            for (const SimpleVert* v : types[k]->mEnds)
                verts.push_back(int(v - poly.mVerts.get()));
        }
        std::vector<int> distinct = verts;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        endAt.reserve(verts.size());
        for (const int v : verts)
            endAt.push_back(int(std::lower_bound(distinct.begin(), distinct.end(), v) - distinct.begin()));
        positions.reserve(distinct.size());
        for (const int v : distinct)
            positions.push_back(poly.mVerts[v].mPos);
        if (!askSharedIds)
            return;
        sharedIds.reserve(end - begin);
        for (size_t k = begin; k < end; ++k)
            sharedIds.push_back(FacesShareAnId(*types[k]->mFirstInstance, types[k]->mNumFaces));
    }

    std::vector<Vec3D> positions;
    std::vector<int> endAt;  // two a type
    std::vector<bool> sharedIds;
};

// Finds the images of every type's first edge under the group's rotations; edges that no rotation
// reaches go into new types, which the next pass treats the same way. Images are found through the
// position of their ends, so that a type's edges are never scanned once per rotation.
bool MatchInstances(SimplePoly& poly, SimpEdgeType*& head, SimpEdgeType*& tail, const SymGroup& group,
                    const LargeVector<EdgeByEnds>& ends, const LargeVector<int32_t>& typeOfEdge,
                    const std::function<const VertexLocator&()>& locate)
{
    std::vector<Mat3> rotations;
    SymOpIterator it;
    Mat3 r;
    while (group.NextOperation(it, false, &r))
        rotations.push_back(r);

    bool single = true;
    for (const SimpEdgeType* t = head; t && single; t = t->mNext)
        single = t->mFirstInstance->mNext == nullptr;
    if (rotations.empty() && single)
    {
        // Every edge is a type of its own: nothing to match or split.
        int index = 0;
        for (SimpEdgeType* t = head; t; t = t->mNext)
        {
            t->mIndex = index++;
            t->mFirstInstance->mFlags |= EdgeInstance::kReached;
            MarkFirstEnd(*t->mFirstInstance, t->mNumFaces, t->mEnds[0]);
        }
        return true;
    }

    const VertexLocator& locator = locate();
    // The edges at each vertex (by the lower index of their ends): a lookup reads a few entries
    // beside each other where a search of all edges missed the cache at nearly every step. The
    // ends come from where the edges were made: read back from the edges' faces, type by type,
    // they cost a few scattered fetches an edge.
    // Tables of the model's size on large pages, which the reuse of CreatePoly may hand on.
    LargeVector<int> edgeStart(size_t(std::max(poly.mNumVerts, 0)) + 1, 0);
    for (const EdgeByEnds& e : ends)
        ++edgeStart[size_t(e.low) + 1];
    for (size_t i = 1; i < edgeStart.size(); ++i)
        edgeStart[i] += edgeStart[i - 1];
    using EndEdge = std::pair<int, EdgeInstance*>;  // the higher end's index, the edge
    UninitLargeVector<EndEdge> edgesAt(ends.size());
    {
        LargeVector<int> fill(edgeStart.begin(), edgeStart.end() - 1);
        for (const EdgeByEnds& e : ends)
            edgesAt[size_t(fill[size_t(e.low)]++)] = {e.high, e.edge};
    }
    // Of two edges with the same ends the later one is found.
    auto findEdge = [&](int i0, int i1) -> EdgeInstance* {
        const int low = std::min(i0, i1), high = std::max(i0, i1);
        EdgeInstance* found = nullptr;
        for (int k = edgeStart[size_t(low)]; k < edgeStart[size_t(low) + 1]; ++k)
        {
            if (edgesAt[size_t(k)].first == high)
                found = edgesAt[size_t(k)].second;
        }
        return found;
    };

    std::vector<SimpEdgeType*> pass;
    for (SimpEdgeType* t = head; t; t = t->mNext)
    {
        t->mIndex = int(pass.size());
        pass.push_back(t);
    }
    // The edges of each first type, and how many of them the rotations reach: a type whose edges
    // are all reached keeps its list, which then need not be walked (its edges lie scattered).
    // The first types are in the list in the order they were made, as typeOfEdge numbers them.
    std::vector<int> edgeCount(pass.size(), 0), reachedCount(pass.size(), 0);
    for (const int32_t t : typeOfEdge)
        ++edgeCount[size_t(t)];
    bool firstPass = true;
    std::vector<Vec3D> corners;
    while (!pass.empty())
    {
        DebugTrace("Match faces for edge types\n");
        for (SimpEdgeType* t : pass)
        {
            t->mFirstInstance->mFlags |= EdgeInstance::kReached;
            MarkFirstEnd(*t->mFirstInstance, t->mNumFaces, t->mEnds[0]);
            if (firstPass)
                ++reachedCount[size_t(t->mIndex)];
        }
        // A type's images are its own edges, which no other type touches, and each type sees the
        // rotations in the same order whatever the runs: runs of types go to threads of their own.
        // Rotation by rotation within a run: the types come in the order of their first edges, whose
        // images under one rotation then lie near one another too.
        const size_t typesPerThread = std::max<size_t>(1, kMatchesPerThread / std::max<size_t>(rotations.size(), 1));
        ElemList::RunInParts(pass.size(), typesPerThread, [&](size_t begin, size_t end) {
            std::optional<std::vector<Vec3D>> ownCorners;
            if (begin != 0)
                ownCorners.emplace();
            std::vector<Vec3D>& runCorners = ownCorners ? *ownCorners : corners;
            RunEnds ends(poly, pass, begin, end);
            std::vector<Vec3D> rotated(ends.positions.size());
            std::vector<int> image(ends.positions.size());
            for (const Mat3& rotation : rotations)
            {
                // The images of all the run's ends at once, their lookups overlapping.
                for (size_t u = 0; u < rotated.size(); ++u)
                    rotation.Transform(rotated[u], ends.positions[u]);
                locator.FindEach(rotated.data(), rotated.size(), image.data());
                // A few types at a time, each step's fetches started for all of them before the
                // next step reads any: the edges found lie scattered over the model.
                for (size_t from = begin; from < end; from += kTypesAtOnce)
                {
                    const size_t count = std::min(kTypesAtOnce, end - from);
                    int i0[kTypesAtOnce], i1[kTypesAtOnce];
                    for (size_t j = 0; j < count; ++j)
                    {
                        const size_t at = 2 * (from + j - begin);
                        i0[j] = image[size_t(ends.endAt[at])];
                        i1[j] = image[size_t(ends.endAt[at + 1])];
                        if (i0[j] >= 0 && i1[j] >= 0)
                            __builtin_prefetch(&edgeStart[size_t(std::min(i0[j], i1[j]))]);
                    }
                    for (size_t j = 0; j < count; ++j)
                    {
                        if (i0[j] >= 0 && i1[j] >= 0)
                            __builtin_prefetch(edgesAt.data() + edgeStart[size_t(std::min(i0[j], i1[j]))]);
                    }
                    EdgeInstance* found[kTypesAtOnce];
                    for (size_t j = 0; j < count; ++j)
                    {
                        found[j] = i0[j] < 0 || i1[j] < 0 || i0[j] == i1[j] ? nullptr : findEdge(i0[j], i1[j]);
                        if (found[j])
                            __builtin_prefetch(found[j]);
                    }
                    for (size_t j = 0; j < count; ++j)
                    {
                        SimpEdgeType* t = pass[from + j];
                        EdgeInstance* inst = found[j];
                        // The owner first: another run may be marking an edge of another type.
                        if (!inst || inst->mOwner != t || (inst->mFlags & EdgeInstance::kReached))
                            continue;
                        inst->mFlags |= EdgeInstance::kReached;
                        if (firstPass)
                            ++reachedCount[size_t(t->mIndex)];
                        MarkFirstEndByIndex(*inst, t->mNumFaces, i0[j] < i1[j]);
                        if (ends.sharedIds[from + j - begin])
                            ReorderRecords(*inst, *t->mFirstInstance, t->mNumFaces, rotation, runCorners);
                    }
                }
            }
        });

        std::vector<SimpEdgeType*> created;
        for (SimpEdgeType* t : pass)
        {
            if (firstPass && reachedCount[size_t(t->mIndex)] == edgeCount[size_t(t->mIndex)])
                continue;
            SimpEdgeType* split = nullptr;
            EdgeInstance* keptLast = t->mFirstInstance;
            EdgeInstance* inst = t->mFirstInstance->mNext;
            keptLast->mNext = nullptr;
            while (inst)
            {
                EdgeInstance* next = inst->mNext;
                if (inst->mFlags & EdgeInstance::kReached)
                {
                    keptLast->mNext = inst;
                    keptLast = inst;
                    inst->mNext = nullptr;
                }
                else
                {
                    if (!split)
                    {
                        SimpleVert *a, *b;
                        InstanceEnds(*inst, a, b);
                        if (b->mId < a->mId)
                            std::swap(a, b);
                        split = SimpEdgeType::Make(a, b, t->mLengthSq, t->mNumFaces, head, tail);
                        if (!split || !split->IsValid())
                        {
                            ErrorMessage("Out of memory for the edges of a model.");
                            return false;
                        }
                        for (int i = 0; i < t->mNumFaces; ++i)
                            split->mSlots[i] = t->mSlots[i];
                        split->mRotOrder = t->mRotOrder;
                        split->mPairedAlongAxis = t->mPairedAlongAxis;
                        split->mHasHalfTurnAxis = t->mHasHalfTurnAxis;
                        created.push_back(split);
                    }
                    split->AppendInstance(inst);
                }
                inst = next;
            }
            t->mLastInstance = keptLast;
        }
        pass = std::move(created);
        firstPass = false;
    }

    int index = 0;
    for (SimpEdgeType* t = head; t; t = t->mNext)
        t->mIndex = index++;
    Mat3 reflection;
    if (group.mReflection == SymGroup::kChiral || !group.GetReflectionMatrix(reflection))
        return true;
    // The orbit the mirror carries each type onto, while the lookups stand: the model's edges are
    // numbered from these types later. Each type writes only its own: runs of them go to threads
    // of their own, the images of a run's ends looked up together.
    std::vector<SimpEdgeType*> all;
    for (SimpEdgeType* t = head; t; t = t->mNext)
        all.push_back(t);
    ElemList::RunInParts(all.size(), kMatchesPerThread / 2, [&](size_t begin, size_t end) {
        const RunEnds ends(poly, all, begin, end, false);
        std::vector<Vec3D> reflected(ends.positions.size());
        std::vector<int> image(ends.positions.size());
        for (size_t u = 0; u < reflected.size(); ++u)
            reflection.Transform(reflected[u], ends.positions[u]);
        locator.FindEach(reflected.data(), reflected.size(), image.data());
        for (size_t k = begin; k < end; ++k)
        {
            SimpEdgeType* t = all[k];
            t->mMirrorSought = true;
            const int i0 = image[size_t(ends.endAt[2 * (k - begin)])];
            const int i1 = image[size_t(ends.endAt[2 * (k - begin) + 1])];
            const EdgeInstance* found = i0 >= 0 && i1 >= 0 && i0 != i1 ? findEdge(i0, i1) : nullptr;
            if (found && found->mOwner && found->mOwner != t)
                t->mMirrorIndex = found->mOwner->mIndex;
        }
    });
    return true;
}
}  // namespace

namespace
{
// Types numbered 0, 1, ... in the order of their first members, one walk of each ring at a time.
// For lists that end rather than close.
template <class Elem>
void NumberTypesRingByRing(Elem* elems, int count)
{
    int id = 0;
    for (int i = 0; i < count; ++i)
    {
        Elem& v = elems[i];
        if (v.mFlags & (E::kDone | E::kTemp))
            continue;
        SimpleElem* e = &v;
        do
        {
            e->mId = id;
            e->mFlags |= E::kDone;
            e = e->mNextOfType;
        } while (e && e != &v);
        ++id;
    }
    for (int i = 0; i < count; ++i)
        elems[i].mFlags &= ~E::kDone;
}

// Types numbered 0, 1, ... in the order of their first usable members. The members of a big
// model's ring lie far apart, and one walk waits on every step: several walks go at once, started
// in the order of the elements. A walk started inside a ring that another walk is still going
// round ends where it meets that walk's marks, and the two are joined; each ring's number goes to
// its first member, which always starts a walk of its own.
template <class Elem>
void NumberTypesInOrder(Elem* elems, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!elems[i].mNextOfType)
        {
            NumberTypesRingByRing(elems, count);
            return;
        }
    }
    const size_t n = size_t(std::max(count, 0));
    std::vector<int> walkOf(n, -1);  // the start of the walk that reached each element
    std::vector<int> joined(n, -1);  // by start: a walk of the same ring started earlier; union-find
    auto root = [&](int s) {
        int r = s;
        while (joined[size_t(r)] != r)
            r = joined[size_t(r)];
        while (joined[size_t(s)] != r)
            s = std::exchange(joined[size_t(s)], r);
        return r;
    };
    constexpr int kWalks = 16;
    struct Walk
    {
        int start = -1;
        const SimpleElem* at = nullptr;
    };
    Walk walks[kWalks];
    int next = 0, active = 0;
    for (;;)
    {
        for (Walk& w : walks)
        {
            if (w.start < 0)
            {
                while (next < count && ((elems[next].mFlags & (E::kDone | E::kTemp)) || walkOf[size_t(next)] >= 0))
                    ++next;
                if (next == count)
                    continue;
                w.start = next;
                walkOf[size_t(next)] = next;
                joined[size_t(next)] = next;
                w.at = elems[next].mNextOfType;
                __builtin_prefetch(w.at);
                ++active;
                ++next;
                continue;
            }
            const int at = int(static_cast<const Elem*>(w.at) - elems);
            const int reached = walkOf[size_t(at)];
            if (reached >= 0)
            {
                // Round, or into another walk of the ring: the earlier start is the root.
                const int a = root(w.start), b = root(reached);
                if (a != b)
                    joined[size_t(std::max(a, b))] = std::min(a, b);
                w.start = -1;
                --active;
                continue;
            }
            walkOf[size_t(at)] = w.start;
            w.at = w.at->mNextOfType;
            __builtin_prefetch(w.at);
        }
        if (active == 0 && next == count)
            break;
    }
    // Roots in the order of the elements: the order of the rings' first members.
    std::vector<int>& numberOf = joined;  // reused: by root, once every start knows its root
    for (size_t i = 0; i < n; ++i)
    {
        if (walkOf[i] >= 0)
            walkOf[i] = root(walkOf[i]);
    }
    int id = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (walkOf[i] == int(i))
            numberOf[i] = id++;
    }
    // On a few threads: a pass over every record of a big model, each written alone.
    RunInEqualRuns(n, 16384, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            if (walkOf[i] >= 0)
                elems[i].mId = numberOf[size_t(walkOf[i])];
            elems[i].mFlags &= ~E::kDone;
        }
    });
}
}  // namespace

void CompressVertexTypeIds(SimplePoly& poly)
{
    NumberTypesInOrder(poly.mVerts.get(), poly.mNumVerts);
}

SimpEdgeType* CreateEdgeTypes(SimplePoly& poly, const SymGroup& group)
{
    if (poly.mFlags & SimplePoly::kSortedFaceLists)
        return nullptr;
    {
        TraceGuard trace("CompressVertexTypeIds");
        // The two walks touch nothing of each other's: on a big model the faces' goes beside.
        std::optional<WorkBeside> faces;
        // The records of an edge go in the order of their faces' ids, which the fans start from:
        // numbered this way they do not hang on the order in which the types were merged.
        const auto numberFaces = [&poly] { NumberTypesInOrder(poly.mFaces.get(), poly.mNumFaces); };
        if (poly.mNumFaces >= kNumberedBeside)
            faces.emplace(numberFaces);
        CompressVertexTypeIds(poly);
        if (faces)
            faces->Wait();
        else
            numberFaces();
    }
    {
        TraceGuard trace("CreateVertexFaceLists");
        poly.CreateVertexFaceLists(false);
    }

    int maxType = -1;
    {
        TraceGuard trace("Sort faces around vertices");
        // Each vertex's own list: on a few threads, a big model's vertex records lying scattered.
        std::atomic<int> most{-1};
        RunInEqualRuns(size_t(std::max(poly.mNumVerts, 0)), 16384, [&](size_t begin, size_t end) {
            int runMost = -1;
            for (size_t i = begin; i < end; ++i)
            {
                SimpleVert& v = poly.mVerts[i];
                if (v.mFlags & E::kTemp)
                    continue;
                std::sort(v.mList.get(), v.mList.get() + v.mNum, [](const SimpleElem* a, const SimpleElem* b) {
                    return std::less<const SimpleElem*>()(a, b);
                });
                runMost = std::max(runMost, int(v.mId));
            }
            for (int seen = most.load(); seen < runMost && !most.compare_exchange_weak(seen, runMost);)
            {
            }
        });
        maxType = most.load();
    }

    SimpEdgeType* head = nullptr;
    SimpEdgeType* tail = nullptr;
    LargeVector<EdgeByEnds> ends;  // every edge, as it is made
    LargeVector<int32_t> typeOfEdge;  // beside it: its type's place in the order the types were made
    std::vector<SimpEdgeType*> made;  // the types in that order
    // The positions the images are looked up by: on a big model the table is made while the edges
    // are found, which read the vertices and write none of them.
    std::optional<VertexLocator> locator;
    std::optional<WorkBeside> locating;
    SymOpIterator op;
    Mat3 rotation;
    if (poly.mNumVerts >= kNumberedBeside && group.NextOperation(op, false, &rotation))
        locating.emplace([&] { locator.emplace(poly); });
    const auto locate = [&]() -> const VertexLocator& {
        if (locating)
            locating->Wait();
        if (!locator)
            locator.emplace(poly);
        return *locator;
    };
    auto fail = [&]() -> SimpEdgeType* {
        locating.reset();
        SimpEdgeType::DeleteList(head);
        return nullptr;
    };
    {
        TraceGuard trace("Find edge types");
        ends.reserve(size_t(std::max(poly.mNumVerts, 0)) * 3);
        PrefaultPages(ends.data(), ends.capacity() * sizeof(EdgeByEnds));
        ReservePresent(typeOfEdge, ends.capacity());
        // The keys of each first end's type chained in one array: a model without symmetry has
        // a vertex type per vertex, and a list of its own for each cost more to make and free than
        // the lookups. Room for about as many types as the rotations leave orbits of edges, grown
        // when more come: a big symmetric model has a few in a thousand edges, and room for every
        // edge was tens of megabytes made present and left unused.
        const size_t expectedTypes = ends.capacity() / size_t(std::max(group.mOrder, 1)) + 1024;
        EdgeTypeKeys known;
        std::vector<EdgeTypeKey>& keys = known.keys;
        ReservePresent(keys, expectedTypes);
        known.firstKey = PresentVector<int32_t>(size_t(maxType + 1), -1);
        known.lastKey = PresentVector<int32_t>(size_t(maxType + 1), -1);
        // Two sets of scans: the next block's faces are scanned while the edges of this one take
        // their types; the scan reads the model and the keys, and writes only its own lists.
        std::vector<EdgeScan> scanSets[2] = {std::vector<EdgeScan>(kScanRuns), std::vector<EdgeScan>(kScanRuns)};
        size_t runsOf[2] = {0, 0};
        // Without rotations nearly every edge makes a type of its own, and a look-up ahead finds none.
        const EdgeTypeKeys* lookUp = group.mOrder > 1 ? &known : nullptr;
        const auto scanBlock = [&](int blockStart, int set) {
            const int blockEnd = std::min(poly.mNumFaces, blockStart + kScanBlock);
            const size_t blockFaces = size_t(blockEnd - blockStart);
            const size_t runs = blockFaces >= 2 * kScanFacesPerThread ? kScanRuns : 1;
            std::vector<EdgeScan>& scans = scanSets[set];
            runsOf[set] = runs;
            ElemList::RunInParts(runs, 1, [&](size_t begin, size_t end) {
                for (size_t run = begin; run < end; ++run)
                {
                    EdgeScan& scan = scans[run];
                    scan.Clear();
                    const int from = blockStart + int(blockFaces * run / runs);
                    const int to = blockStart + int(blockFaces * (run + 1) / runs);
                    // Room for an edge at every corner and its two faces: grown as they came, the
                    // lists were copied over and over into fresh pages.
                    size_t corners = 0;
                    for (int fi = from; fi < to; ++fi)
                        corners += size_t(std::max(int(poly.mFaces[fi].mNum), 0));
                    scan.edges.reserve(corners);
                    scan.records.reserve(2 * corners);
                    scan.faceIds.reserve(2 * corners);
                    for (int fi = from; fi < to; ++fi)
                        ScanFaceEdges(poly, maxType, fi, lookUp, scan);
                }
            });
        };
        bool reported = false;
        // Block by block: runs of faces find their edges and the faces around them on threads of
        // their own, with the types made before that they join, then the edges take their types
        // here in the order of the faces.
        if (poly.mNumFaces > 0)
            scanBlock(0, 0);
        for (int blockStart = 0, set = 0; blockStart < poly.mNumFaces; blockStart += kScanBlock, set ^= 1)
        {
            const int nextStart = blockStart + kScanBlock;
            std::optional<WorkBeside> ahead;
            if (nextStart < poly.mNumFaces)
                ahead.emplace([&scanBlock, nextStart, set] { scanBlock(nextStart, set ^ 1); });
            const std::vector<EdgeScan>& scans = scanSets[set];
            const size_t runs = runsOf[set];
            for (size_t run = 0; run < runs; ++run)
            {
                const EdgeScan& scan = scans[run];
                constexpr size_t kKeyAhead = 4;
                for (size_t ei = 0; ei < scan.edges.size(); ++ei)
                {
                    // The key a later edge reads fetched now: the keys are read where the edges'
                    // ends send them, one wait each otherwise.
                    if (ei + kKeyAhead < scan.edges.size())
                    {
                        const FoundEdge& later = scan.edges[ei + kKeyAhead];
                        const int32_t k =
                            later.typeIndex >= 0 ? later.typeIndex : known.firstKey[size_t(later.aType)];
                        if (k >= 0)
                            __builtin_prefetch(keys.data() + k);
                    }
                    const FoundEdge& e = scan.edges[ei];
                    const int m = e.m;
                    if (m % 2 == 1 || m < 2)
                    {
                        if (!reported)
                            InternalError("Model is invalid\nEdge found with odd number of faces (%d)", m);
                        else
                            DebugTrace("ERROR: numEdgeFaces = %d\n", m);
                        reported = true;
                    }
                    if (m == 0)
                        continue;
                    const EdgeFace* records = scan.records.data() + e.recordsAt;
                    const int* faceIds = scan.faceIds.data() + e.recordsAt;
                    SimpleVert* a = e.a;
                    SimpleVert* b = e.b;
                    // The scan saw the types made before this block; one made in it is looked for here.
                    int32_t typeIndex = e.typeIndex;
                    if (typeIndex < 0)
                        typeIndex = known.Find(e.aType, e.bType, m, e.lengthSq, faceIds);
                    SimpEdgeType* type = typeIndex >= 0 ? keys[size_t(typeIndex)].type : nullptr;
                    if (!type)
                    {
                        type = SimpEdgeType::Make(a, b, e.lengthSq, m, head, tail);
                        if (!type || !type->IsValid())
                        {
                            ErrorMessage("Out of memory for the edges of a model.");
                            return fail();
                        }
                        const auto k = int32_t(keys.size());
                        typeIndex = k;
                        made.push_back(type);
                        EdgeTypeKey key{e.bType, m, e.lengthSq, {{-1, -1}}, -1, type};
                        const bool idsApart = m > EdgeTypeKey::kIdsInKey;
                        // The tables move as they grow: not while the next block's scan reads them.
                        if (keys.size() == keys.capacity() ||
                            (idsApart && known.faceIds.size() + size_t(m) > known.faceIds.capacity()))
                        {
                            if (ahead)
                                ahead->Wait();
                            if (keys.size() == keys.capacity())
                                ReservePresent(keys, 2 * keys.size());
                            if (idsApart && known.faceIds.size() + size_t(m) > known.faceIds.capacity())
                                ReservePresent(known.faceIds, 2 * (known.faceIds.size() + size_t(m)));
                        }
                        if (idsApart)
                        {
                            key.faceIdsAt = uint32_t(known.faceIds.size());
                            known.faceIds.insert(known.faceIds.end(), faceIds, faceIds + m);
                        }
                        else
                            std::copy_n(faceIds, m, key.faceIds);
                        keys.push_back(key);
                        int32_t& last = known.lastKey[size_t(e.aType)];
                        EdgeTypeKeys::Publish(last >= 0 ? keys[size_t(last)].next : known.firstKey[size_t(e.aType)], k);
                        last = k;
                    }
                    EdgeInstance* inst = head->MakeEdgeFor(*type, m, records);
                    if (!inst)
                        return fail();
                    const int ia = int(a - poly.mVerts.get()), ib = int(b - poly.mVerts.get());
                    inst->mEnds[0] = std::min(ia, ib);
                    inst->mEnds[1] = std::max(ia, ib);
                    ends.push_back({inst->mEnds[0], inst->mEnds[1], inst});
                    typeOfEdge.push_back(typeIndex);
                }
            }
        }
    }
    if (!head)
        return fail();
    SimpEdgeType::ListInOrder(
        ends.size(), [&](size_t i) { return ends[i].edge; }, [&](size_t i) { return typeOfEdge[i]; }, made);

    {
        TraceGuard trace("Find face types wrt edges");
        // A type reads only its own ends and its first edge's faces: runs of the types made go to
        // threads of their own.
        ElemList::RunInParts(made.size(), [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k)
                PairSlotsBySymmetry(*made[k], group);
        });
        if (!MatchInstances(poly, head, tail, group, ends, typeOfEdge, locate))
            return fail();
    }
    return head;
}

void LinkCoplanarSlots(SimplePoly& poly, SimpEdgeType* types)
{
    if (poly.mFlags & SimplePoly::kSortedFaceLists)
        return;
    for (SimpEdgeType* t = types; t; t = t->mNext)
    {
        if (t->mNumFaces == 2)
            continue;
        EdgeSlot* slots = t->mSlots;
        const EdgeFace* records = t->mFirstInstance->Records();
        for (int s = 0; s < t->mNumFaces; ++s)
            slots[s].mCoplanarNext = slots[s].mCoplanarPrev = s;
        for (int s = 1; s < t->mNumFaces; ++s)
        {
            for (int e = 0; e < s; ++e)
            {
                if (!NormalsCoplanar(records[e].mFace, records[s].mFace))
                    continue;
                // s goes in at the end of e's ring.
                const int last = slots[e].mCoplanarPrev;
                slots[s].mCoplanarPrev = last;
                slots[s].mCoplanarNext = e;
                slots[last].mCoplanarNext = s;
                slots[e].mCoplanarPrev = s;
                break;
            }
        }
    }
}

namespace
{
void PairAlongRings(EdgeSlot* slots, int i, int c)
{
    int a = i, b = c;
    do
    {
        slots[a].mPartner = b;
        slots[b].mPartner = a;
        a = slots[a].mRotNext;
        b = slots[b].mRotNext;
    } while (a != i && a >= 0 && b >= 0);
}

int FindPartner(SimpEdgeType& t, int i)
{
    const EdgeSlot* slots = t.mSlots;
    const EdgeFace* records = t.mFirstInstance->Records();
    const int n = t.mNumFaces;
    auto coplanar = [&](int a, int b) { return NormalsCoplanar(records[a].mFace, records[b].mFace); };
    auto hasMate = [&](int s) { return slots[s].mCoplanarNext >= 0 && slots[s].mCoplanarNext != s; };
    for (int pass = 0; pass < 2; ++pass)
    {
        auto free = [&](int w) { return slots[w].mPartner < 0 && (pass == 1 || hasMate(w)); };
        if (t.mRotOrder == 2)
        {
            const int w = slots[i].mRotNext;
            if (w >= 0 && w != i && free(w) && !coplanar(i, w))
                return w;
        }
        for (int w = i + 1; w < n; ++w)
        {
            if (free(w) && slots[w].mClassSize == slots[i].mClassSize && slots[w].mClass != slots[i].mClass &&
                records[w].mFace != records[i].mFace && !coplanar(i, w))
                return w;
        }
        for (int w = i + 1; w < n; ++w)
        {
            if (free(w) && slots[w].mClass == slots[i].mClass && !coplanar(i, w))
                return w;
        }
    }
    for (int w = i + 1; w < n; ++w)
    {
        if (slots[w].mPartner < 0 && slots[w].mClassSize == slots[i].mClassSize)
            return w;
    }
    return -1;
}
}  // namespace

bool TraverseEdgeTypes(SimplePoly& poly, SimpEdgeType* types)
{
    if (poly.mFlags & SimplePoly::kSortedFaceLists)
        return true;
    LinkCoplanarSlots(poly, types);
    for (SimpEdgeType* t = types; t; t = t->mNext)
    {
        EdgeSlot* slots = t->mSlots;
        if (t->mNumFaces == 2)
        {
            slots[0].mPartner = 1;
            slots[1].mPartner = 0;
            continue;
        }
        for (int i = 0; i + 1 < t->mNumFaces; ++i)
        {
            if (slots[i].mPartner >= 0)
                continue;
            const int c = FindPartner(*t, i);
            if (c < 0)
                continue;
            t->UnlinkCoplanar(i);
            t->UnlinkCoplanar(c);
            PairAlongRings(slots, i, c);
        }
    }
    return true;
}
