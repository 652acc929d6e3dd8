#include "model/VertexFans.h"

#include "kernel/HugePages.h"
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/PointCells.h"
#include "kernel/Tolerance.h"
#include "kernel/WorkThreads.h"
#include "model/ElemList.h"
#include "model/SimpEdgeType.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace
{
using E = SimpleElem;

// A record's place in its array by its address: asking the record would fetch it, and the walks
// below visit records scattered over the model.
int FanVertIndex(const SimplePoly& poly, const SimpleElem* v)
{
    return int(static_cast<const SimpleVert*>(v) - poly.mVerts.get());
}

SimpleVert* FanCorner(const SimpleFace& f, int k)
{
    return static_cast<SimpleVert*>(f.mList[k]);
}

// For every corner of every usable face, the record of the face across the edge that starts there.
class PartnerTable
{
public:
    explicit PartnerTable(const SimplePoly& poly)
        : mFaces(poly.mFaces.get()), mStart(size_t(std::max(poly.mNumFaces, 0)) + 1, 0)
    {
        // The counts on a few threads, a big model's face records lying scattered; then the sums.
        RunInEqualRuns(size_t(std::max(poly.mNumFaces, 0)), 16384, [&](size_t begin, size_t end) {
            for (size_t f = begin; f < end; ++f)
            {
                const int n = (poly.mFaces[f].mFlags & E::kTemp) ? 0 : poly.mFaces[f].mNum;
                mStart[f + 1] = size_t(std::max(n, 0));
            }
        });
        for (size_t f = 1; f < mStart.size(); ++f)
            mStart[f] += mStart[f - 1];
        mEntries.assign(mStart.back(), nullptr);
    }

    EdgeFace*& At(const SimpleFace* face, int corner)
    {
        return mEntries[mStart[size_t(face - mFaces)] + size_t(corner)];
    }

private:
    // On large pages: the table of the edges by their ends, as large and freed just before, is
    // handed on while a LargeBlockReuse stands.
    const SimpleFace* mFaces;
    std::vector<size_t> mStart;
    LargeVector<EdgeFace*> mEntries;
};

struct FanWalk
{
    const SimplePoly& poly;
    PartnerTable& partners;
    std::vector<int>& placed;      // faces already placed around each vertex
    std::vector<int>& positions;  // the vertex's corner in each placed face
};

enum class FanFault
{
    kNone,
    kNoPartner,
    kTooManyFaces,
    kOpen,
};

void ReportFanFault(FanFault fault, const SimpleVert* v)
{
    switch (fault)
    {
    case FanFault::kNone:
        break;
    case FanFault::kNoPartner:
        InternalError("TraverseFaceLoop: adj == NULL");
        break;
    case FanFault::kTooManyFaces:
        InternalError("TraverseFaceLoop: more faces than expected");
        DebugTrace("  Vert %d, %d faces\n", v->GetIndex(), v->mNum);
        break;
    case FanFault::kOpen:
        InternalError("TraverseFaceLoop: ef == NULL");
        break;
    }
}

// The walk marks on a record. Shared: walks around the edge's other end, on another thread, mark
// the same word; each walk reads and sets only its own vertex's bit.
template <bool kShared>
bool HasMark(EdgeFace& e, uint32_t bit)
{
    if constexpr (kShared)
        return (std::atomic_ref<uint32_t>(e.mFlags).load(std::memory_order_relaxed) & bit) != 0;
    else
        return (e.mFlags & bit) != 0;
}

template <bool kShared>
void SetMark(EdgeFace& e, uint32_t bit)
{
    if constexpr (kShared)
        std::atomic_ref<uint32_t>(e.mFlags).fetch_or(bit, std::memory_order_relaxed);
    else
        e.mFlags |= bit;
}

// Walks the fan of v from the face of record e, placing its faces around v in order, until the
// walk comes back to a record it has already left through.
template <bool kShared>
FanFault WalkFan(SimpleVert* v, EdgeFace* e, FanWalk& walk)
{
    int& placed = walk.placed[size_t(FanVertIndex(walk.poly, v))];
    while (e)
    {
        SimpleFace* f = e->mFace;
        const int n = f->mNum;
        int i = e->mCorner;
        uint32_t bit;
        int leave;
        // Neighbouring corners without a division: it would stand in the chain of loads the walk
        // waits on at every step.
        if (f->mList[i] == v)
        {
            bit = EdgeFace::kTowardFirst;
            leave = i > 0 ? i - 1 : n - 1;
        }
        else
        {
            bit = EdgeFace::kTowardSecond;
            i = i + 1 < n ? i + 1 : 0;
            leave = i;
        }
        if (HasMark<kShared>(*e, bit))
            return FanFault::kNone;
        SetMark<kShared>(*e, bit);

        EdgeFace* adj = walk.partners.At(f, e->mCorner);
        if (!adj)
            return FanFault::kNoPartner;
        SetMark<kShared>(*adj, adj->mFace->mList[adj->mCorner] == v ? EdgeFace::kTowardFirst : EdgeFace::kTowardSecond);

        if (placed >= v->mNum)
            return FanFault::kTooManyFaces;
        v->mList[placed] = f;
        walk.positions[size_t(placed)] = i;
        ++placed;
        e = walk.partners.At(f, leave);
    }
    return FanFault::kOpen;
}

bool TraverseFaceLoop(SimpleVert* v, EdgeFace* e, FanWalk& walk)
{
    const FanFault fault = WalkFan<false>(v, e, walk);
    ReportFanFault(fault, v);
    return fault == FanFault::kNone;
}

// The vertex a fan is walked around from a record: at the edge's start or at its end.
SimpleVert* FanVertOf(const EdgeFace& r, bool atCorner)
{
    int c = r.mCorner;
    if (!atCorner)
        c = c + 1 < r.mFace->mNum ? c + 1 : 0;
    return FanCorner(*r.mFace, c);
}

// The index of FanVertOf(r, atCorner), r a record of inst: from the ends the scan kept where it
// did, without fetching the face.
int FanVertIndexOf(const SimplePoly& poly, const EdgeInstance& inst, const EdgeFace& r, bool atCorner)
{
    if (inst.mEnds[0] < 0)
        return FanVertIndex(poly, FanVertOf(r, atCorner));
    const bool fromLower = (r.mFlags & EdgeFace::kFromLowerIndex) != 0;
    return inst.mEnds[fromLower == atCorner ? 0 : 1];
}

// Calls visit(record, atCorner, bit) for every record of the type at each of its ends, in the
// order fans are started in: slot by slot, then the edges of the type. Stops when visit is false.
template <class Visit>
bool ForEachFanStart(SimpEdgeType& t, Visit visit)
{
    const bool halfTurn = t.mHasHalfTurnAxis && !t.mPairedAlongAxis;
    for (int j = 0; j < t.mNumFaces; ++j)
    {
        for (int side = 0; side < 2; ++side)
        {
            const int slot = side == 1 && halfTurn ? t.mSlots[j].mRotNext : j;
            for (EdgeInstance* inst = t.mFirstInstance; inst; inst = inst->mNext)
            {
                EdgeFace& r = inst->Records()[slot];
                const bool fromFirst = (r.mFlags & EdgeFace::kFromFirstEnd) != 0;
                const bool atCorner = side == 0 ? fromFirst : !fromFirst;
                if (!visit(r, atCorner, atCorner ? EdgeFace::kTowardFirst : EdgeFace::kTowardSecond))
                    return false;
            }
        }
    }
    return true;
}

// Walks the fan of the vertex at the record unless the record was left through already; a walk
// that leaves faces of the vertex unplaced makes a split of the fan it placed.
bool WalkFanFrom(EdgeFace& r, bool atCorner, uint32_t bit, FanWalk& walk, std::vector<VertexSplit>& splits)
{
    if (r.mFlags & bit)
        return true;
    SimpleVert* v = FanVertOf(r, atCorner);
    const size_t vi = size_t(FanVertIndex(walk.poly, v));
    const int before = walk.placed[vi];
    if (!TraverseFaceLoop(v, &r, walk))
        return false;
    const int after = walk.placed[vi];
    if (after < v->mNum)
    {
        VertexSplit split;
        split.mVert = v;
        for (int k = before; k < after; ++k)
            split.mFaces.push_back(v->GetFace(k));
        split.mCorners.assign(walk.positions.begin() + before, walk.positions.begin() + after);
        splits.push_back(std::move(split));
        v->mFlags |= E::kSplitMe;
    }
    return true;
}

// Below this many vertices the fans are walked on the calling thread.
constexpr int kFanVertsPerThread = 1 << 14;

// Record and side, as the record's address with the side in its lowest bit (records are aligned
// to more than two bytes).
uintptr_t PackStart(const EdgeFace& r, bool atCorner)
{
    static_assert(alignof(EdgeFace) >= 2);
    return reinterpret_cast<uintptr_t>(&r) | uintptr_t(atCorner);
}

// Puts every paired slot's partner record in the table for the instance's records.
void AddPartners(PartnerTable& partners, const SimpEdgeType& t, EdgeInstance& inst)
{
    for (int j = 0; j < t.mNumFaces; ++j)
    {
        const int p = t.mSlots[j].mPartner;
        if (p < 0)
            continue;
        const EdgeFace& r = inst.Records()[j];
        partners.At(r.mFace, r.mCorner) = &inst.Records()[p];
    }
}

// Calls part(begin, end) for runs of the instance blocks of about equal bytes, on threads of their
// own: the blocks grow as the list does, and equal counts of them would leave most to the last run.
void RunOverBlockRuns(const SimpEdgeType& types, const std::function<void(size_t, size_t)>& part)
{
    const std::vector<size_t> ends = types.InstanceBlockRuns(WorkThreadsAvailable());
    RunInEqualRuns(ends.size(), 1, [&](size_t begin, size_t end) {
        for (size_t run = begin; run < end; ++run)
            part(run == 0 ? 0 : ends[run - 1], ends[run]);
    });
}

// For every vertex, the record ForEachFanStart meets first at it (packed), read in one pass over
// the instances as they lie in memory rather than type by type, whose edges lie scattered. That
// is the same record where every type lists its edges in the order they were made and knows its
// place in the list, as the types made by CreateEdgeTypes do: the first record at a vertex is then
// the least by type, slot and side, the earliest made among equals. False, nothing found, where
// some type does not.
bool FirstFanStartsAsMade(const SimplePoly& poly, SimpEdgeType* types, std::vector<uintptr_t>& first)
{
    std::vector<SimpEdgeType*> list;
    for (SimpEdgeType* t = types; t; t = t->mNext)
        list.push_back(t);
    bool inOrder = !list.empty();
    for (size_t i = 0; i < list.size() && inOrder; ++i)
        inOrder = list[i]->mIndex == int(i);
    if (!inOrder)
        return false;
    // The checks of the order read the instances alone, in order; the starts read their faces,
    // scattered over a big model. Runs of blocks take the starts on threads of their own, each its
    // own table, and the checks go beside them; the earlier run wins a tie, as the earlier made.
    const size_t numVerts = size_t(std::max(poly.mNumVerts, 0));
    const std::vector<size_t> runEnds = types->InstanceBlockRuns(WorkThreadsAvailable());
    const size_t runs = runEnds.size();
    std::vector<std::vector<uint64_t>> bestKeys(runs);
    std::vector<std::vector<uintptr_t>> firsts(runs);
    std::atomic<bool> ordered{true};
    const auto checkOrder = [&] {
        // Each type's next edge in the order of its list, checked against the order made.
        std::vector<const EdgeInstance*> expected(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            expected[i] = list[i]->mFirstInstance;
        bool ok = true;
        types->ForEachInstanceAsMade([&](const EdgeInstance& inst) {
            const size_t ti = size_t(inst.mOwner->mIndex);
            if (!ok || ti >= list.size() || list[ti] != inst.mOwner || expected[ti] != &inst)
            {
                ok = false;
                return;
            }
            expected[ti] = inst.mNext;
        });
        for (const EdgeInstance* e : expected)
            ok = ok && !e;
        if (!ok)
            ordered.store(false, std::memory_order_relaxed);
    };
    const auto findStarts = [&](size_t run) {
        std::vector<uint64_t>& bestKey = bestKeys[run];
        std::vector<uintptr_t>& at = firsts[run];
        bestKey = PresentVector<uint64_t>(numVerts, UINT64_MAX);
        at = PresentVector<uintptr_t>(numVerts, 0);
        for (size_t k = run == 0 ? 0 : runEnds[run - 1]; k < runEnds[run]; ++k)
        {
            types->ForEachInstanceInBlock(k, [&](const EdgeInstance& constInst) {
                // The records are the walk's to mark; this pass only names them.
                EdgeInstance& inst = const_cast<EdgeInstance&>(constInst);
                const SimpEdgeType& t = *inst.mOwner;
                const size_t ti = size_t(std::max(t.mIndex, 0));
                const bool halfTurn = t.mHasHalfTurnAxis && !t.mPairedAlongAxis;
                for (int j = 0; j < t.mNumFaces; ++j)
                {
                    for (int side = 0; side < 2; ++side)
                    {
                        const int slot = side == 1 && halfTurn ? t.mSlots[j].mRotNext : j;
                        EdgeFace& r = inst.Records()[slot];
                        const bool fromFirst = (r.mFlags & EdgeFace::kFromFirstEnd) != 0;
                        const bool atCorner = side == 0 ? fromFirst : !fromFirst;
                        const size_t vi = size_t(FanVertIndexOf(poly, inst, r, atCorner));
                        const uint64_t key = (uint64_t(ti) << 32) | uint64_t(2 * j + side);
                        if (key < bestKey[vi])
                        {
                            bestKey[vi] = key;
                            at[vi] = PackStart(r, atCorner);
                        }
                    }
                }
            });
        }
    };
    RunInBatches(runs + 1, 1, WorkThreadsAvailable(), [&](size_t begin, size_t end) {
        for (size_t item = begin; item < end; ++item)
        {
            if (item == 0)
                checkOrder();
            else
                findStarts(item - 1);
        }
    });
    if (!ordered.load())
    {
        first.clear();
        return false;
    }
    first = std::move(firsts[0]);
    if (runs > 1)
    {
        std::vector<uint64_t>& bestKey = bestKeys[0];
        RunInEqualRuns(numVerts, 16384, [&](size_t begin, size_t end) {
            for (size_t run = 1; run < runs; ++run)
            {
                const std::vector<uint64_t>& key = bestKeys[run];
                const std::vector<uintptr_t>& at = firsts[run];
                for (size_t vi = begin; vi < end; ++vi)
                {
                    if (key[vi] < bestKey[vi])
                    {
                        bestKey[vi] = key[vi];
                        first[vi] = at[vi];
                    }
                }
            }
        });
    }
    return true;
}

// The same walks as one thread makes, on a few. The first walk around a vertex starts at the first
// record of the vertex in the order of the types; only walks around the vertex mark its bits, so
// that walk is the same whenever it is made. Runs of types find the first records, runs of
// vertices walk from them; vertices with more than one fan then have their other walks made in
// the order of the types, as before.
bool WalkFansInParallel(SimplePoly& poly, SimpEdgeType* types, FanWalk& walk, std::vector<VertexSplit>& splits,
                        std::vector<uintptr_t> firstStarts)
{
    constexpr size_t kRuns = 4;
    std::vector<SimpEdgeType*> list;
    for (SimpEdgeType* t = types; t; t = t->mNext)
        list.push_back(t);
    const size_t numVerts = size_t(poly.mNumVerts);
    std::vector<std::vector<uintptr_t>> firstIn;
    if (!firstStarts.empty())
        firstIn.push_back(std::move(firstStarts));
    else
    {
        firstIn.assign(kRuns, {});
        ElemList::RunInParts(kRuns, 1, [&](size_t begin, size_t end) {
            for (size_t run = begin; run < end; ++run)
            {
                std::vector<uintptr_t>& first = firstIn[run];
                first.assign(numVerts, 0);
                for (size_t k = list.size() * run / kRuns; k < list.size() * (run + 1) / kRuns; ++k)
                {
                    ForEachFanStart(*list[k], [&](EdgeFace& r, bool atCorner, uint32_t) {
                        uintptr_t& at = first[size_t(FanVertIndex(poly, FanVertOf(r, atCorner)))];
                        if (!at)
                            at = PackStart(r, atCorner);
                        return true;
                    });
                }
            }
        });
    }

    struct RunResult
    {
        std::vector<std::pair<size_t, VertexSplit>> partial;  // vertices whose first walk left faces
        size_t faultAt = 0;
        FanFault fault = FanFault::kNone;
    };
    std::vector<RunResult> results(kRuns);
    std::vector<uintptr_t> start(numVerts, 0);
    ElemList::RunInParts(kRuns, 1, [&](size_t begin, size_t end) {
        std::vector<int> positions(walk.positions.size(), -1);
        FanWalk own{poly, walk.partners, walk.placed, positions};
        for (size_t run = begin; run < end; ++run)
        {
            RunResult& result = results[run];
            for (size_t vi = numVerts * run / kRuns; vi < numVerts * (run + 1) / kRuns; ++vi)
            {
                uintptr_t s = 0;
                for (size_t q = 0; q < firstIn.size() && !s; ++q)
                    s = firstIn[q][vi];
                if (!s)
                    continue;
                start[vi] = s;
                SimpleVert* v = &poly.mVerts[vi];
                result.fault = WalkFan<true>(v, reinterpret_cast<EdgeFace*>(s & ~uintptr_t(1)), own);
                if (result.fault != FanFault::kNone)
                {
                    result.faultAt = vi;
                    break;
                }
                const int after = walk.placed[vi];
                if (after < v->mNum)
                {
                    VertexSplit split;
                    split.mVert = v;
                    split.mFaces.reserve(size_t(after));
                    for (int k = 0; k < after; ++k)
                        split.mFaces.push_back(v->GetFace(k));
                    split.mCorners.assign(positions.begin(), positions.begin() + after);
                    result.partial.emplace_back(vi, std::move(split));
                }
            }
        }
    });
    firstIn.clear();
    firstIn.shrink_to_fit();

    std::vector<std::pair<size_t, VertexSplit>> partial;
    for (RunResult& result : results)
    {
        if (result.fault != FanFault::kNone)
        {
            ReportFanFault(result.fault, &poly.mVerts[result.faultAt]);
            return false;
        }
        for (auto& p : result.partial)
            partial.push_back(std::move(p));
    }
    if (partial.empty())
        return true;

    // Some vertex has another fan: the order of the types again, the first walks taken as made.
    for (SimpEdgeType* t : list)
    {
        const bool ok = ForEachFanStart(*t, [&](EdgeFace& r, bool atCorner, uint32_t bit) {
            SimpleVert* v = FanVertOf(r, atCorner);
            const size_t vi = size_t(FanVertIndex(poly, v));
            if (start[vi] == PackStart(r, atCorner))
            {
                start[vi] = 0;
                const auto it = std::lower_bound(partial.begin(), partial.end(), vi,
                                                 [](const auto& p, size_t i) { return p.first < i; });
                if (it != partial.end() && it->first == vi)
                {
                    splits.push_back(std::move(it->second));
                    v->mFlags |= E::kSplitMe;
                }
                return true;
            }
            return WalkFanFrom(r, atCorner, bit, walk, splits);
        });
        if (!ok)
            return false;
    }
    return true;
}
}  // namespace

namespace
{
// The usable vertices in runs of coincident ones: each run's members agree with its first within
// 1e-7, runs and members in the order of position. A tolerant order is not transitive, so on big
// models two vertices in one place could lie apart in it: a run takes every vertex near its first.
// Run r is members[starts[r]] up to members[starts[r + 1]].
struct CoincidentRunList
{
    std::vector<SimpleVert*> members;
    std::vector<size_t> starts;

    size_t Count() const { return starts.empty() ? 0 : starts.size() - 1; }
    size_t Size(size_t r) const { return starts[r + 1] - starts[r]; }
    SimpleVert* const* Run(size_t r) const { return members.data() + starts[r]; }
};

CoincidentRunList CoincidentRuns(SimplePoly& poly)
{
    // Positions sorted beside their indices: sorting the records would fetch two scattered ones
    // per comparison.
    struct Placed
    {
        Vec3D pos;
        int index;
    };
    std::vector<Placed> sorted;
    sorted.reserve(size_t(std::max(poly.mNumVerts, 0)));
    PrefaultPages(sorted.data(), sorted.capacity() * sizeof(Placed));
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        if (!(poly.mVerts[i].mFlags & E::kTemp))
            sorted.push_back({poly.mVerts[i].mPos, i});
    }
    // x, then y, then z within 1e-7; then the index. Comparisons within a tolerance need not be
    // transitive; a merge sort stays inside the array.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Placed& a, const Placed& b) {
        const int c = Vec3Compare(a.pos, b.pos, kTol);
        return c != 0 ? c < 0 : a.index < b.index;
    });
    std::vector<Vec3D> positions;
    positions.reserve(sorted.size());
    PrefaultPages(positions.data(), positions.capacity() * sizeof(Vec3D));
    for (const Placed& p : sorted)
        positions.push_back(p.pos);
    const PointCells cells(std::move(positions), kTol);
    std::vector<bool> taken(sorted.size(), false);
    CoincidentRunList runs;
    runs.members.reserve(sorted.size());
    runs.starts.reserve(sorted.size() + 1);
    PrefaultPages(runs.members.data(), runs.members.capacity() * sizeof(SimpleVert*));
    PrefaultPages(runs.starts.data(), runs.starts.capacity() * sizeof(size_t));
    runs.starts.push_back(0);
    std::vector<int> members;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        if (taken[i])
            continue;
        members.clear();
        const Vec3D& here = sorted[i].pos;
        cells.VisitNear(here, [&](int j) {
            if (!taken[size_t(j)] && Vec3Equal(sorted[size_t(j)].pos, here, kTol))
            {
                taken[size_t(j)] = true;
                members.push_back(j);
            }
        });
        std::sort(members.begin(), members.end());
        for (int j : members)
            runs.members.push_back(&poly.mVerts[sorted[size_t(j)].index]);
        runs.starts.push_back(runs.members.size());
    }
    return runs;
}

// Whether two live vertices lie within the tolerance of each other, as the runs above find them:
// one pass over the records, where the runs sort them all. Most models have no such pair.
bool AnyCoincidentVerts(const SimplePoly& poly)
{
    const SimpleVert* verts = poly.mVerts.get();
    return PointCells::AnyTwoNear(
        size_t(std::max(poly.mNumVerts, 0)),
        [verts](size_t i) { return (verts[i].mFlags & E::kTemp) ? nullptr : &verts[i].mPos; }, kTol);
}

// The edge types as rotation orbits by the ends of their edges; null unless every edge lies in two
// faces and, with a group that has mirror images, the types know their mirror types. Images were
// matched by the positions of their ends, which vertices in one place leave open.
std::unique_ptr<EdgeOrbitTable> RecordEdgeOrbits(const SimplePoly& poly, const SimpEdgeType* types,
                                                 const SymGroup& group)
{
    // On a few threads: a big model's vertex records are tens of megabytes, read for one word.
    std::atomic<bool> apart{false};
    RunInEqualRuns(size_t(std::max(poly.mNumVerts, 0)), 16384, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end && !apart.load(std::memory_order_relaxed); ++i)
        {
            const SimpleVert& v = poly.mVerts[i];
            if (v.mNextCoincident && v.mNextCoincident != &v)
                apart.store(true, std::memory_order_relaxed);
        }
    });
    if (apart.load())
        return nullptr;
    auto table = std::make_unique<EdgeOrbitTable>();
    Mat3 reflection;
    table->mirrored = group.mReflection != SymGroup::kChiral && group.GetReflectionMatrix(reflection);
    table->numVerts = poly.mNumVerts;
    for (const SimpEdgeType* t = types; t; t = t->mNext)
    {
        if (t->mNumFaces != 2 || t->mIndex != int(table->mirrorOf.size()) || (table->mirrored && !t->mMirrorSought))
            return nullptr;
        table->mirrorOf.push_back(table->mirrored ? t->mMirrorIndex : -1);
    }
    if (!types)
        return table;
    // Type by type, each type's edges in the order of its list, which is the order they were made
    // in: the edges are visited as they lie and put in their type's stretch of the table. One
    // visit each, their ends and types kept in order: a big model's types lie scattered, and
    // reading each edge's type again cost as much as the visit.
    std::vector<std::vector<EdgeOrbitTable::Entry>> made(types->NumInstanceBlocks());
    const std::vector<size_t> runEnds = types->InstanceBlockRuns(WorkThreadsAvailable());
    const size_t runs = runEnds.size();
    const auto forEachRun = [&](const std::function<void(size_t, size_t, size_t)>& part) {
        RunInEqualRuns(runs, 1, [&](size_t begin, size_t end) {
            for (size_t run = begin; run < end; ++run)
                part(run, run == 0 ? 0 : runEnds[run - 1], runEnds[run]);
        });
    };
    // Where a table of the orbits for each run is small beside the model, each run counts its own
    // edges by orbit, and puts them in their places too, on its own thread.
    const size_t numOrbits = table->mirrorOf.size();
    const bool countInRuns = runs > 1 && numOrbits * runs <= size_t(std::max(poly.mNumFaces, 0));
    std::vector<std::vector<size_t>> runCounts(countInRuns ? runs : 0);
    std::atomic<bool> ok{true};
    forEachRun([&](size_t run, size_t begin, size_t end) {
        if (countInRuns)
            runCounts[run].assign(numOrbits, 0);
        for (size_t k = begin; k < end; ++k)
        {
            ReservePresent(made[k], types->MostInstancesInBlock(k) + 1);
            types->ForEachInstanceInBlock(k, [&](const EdgeInstance& inst) {
                const EdgeFace& r = inst.Records()[0];
                int a, b;
                if (inst.mEnds[0] >= 0)
                {
                    // The ends as the first record's face runs, from the scan's ends and mark.
                    const bool fromLower = (r.mFlags & EdgeFace::kFromLowerIndex) != 0;
                    a = inst.mEnds[fromLower ? 0 : 1];
                    b = inst.mEnds[fromLower ? 1 : 0];
                }
                else
                {
                    const SimpleFace* f = r.mFace;
                    const SimpleElem* va = f->mList[r.mCorner];
                    const SimpleElem* vb = f->mList[r.mCorner + 1 < f->mNum ? r.mCorner + 1 : 0];
                    a = va ? FanVertIndex(poly, va) : -1;
                    b = vb ? FanVertIndex(poly, vb) : -1;
                }
                if (a < 0 || b < 0)
                    ok.store(false, std::memory_order_relaxed);
                if (made[k].size() == made[k].capacity())
                    ReservePresent(made[k], std::max<size_t>(made[k].size() * 2, 1024));
                made[k].push_back({{a, b}, inst.mOwner->mIndex});
                if (countInRuns)
                    ++runCounts[run][size_t(inst.mOwner->mIndex)];
            });
        }
    });
    if (!ok.load())
        return nullptr;
    size_t total = 0;
    for (const auto& block : made)
        total += block.size();
    // Present at once: a big model's table is megabytes, every page of it written out of order.
    ReservePresent(table->edges, total);
    table->edges.resize(total);
    if (countInRuns)
    {
        // Each run's count becomes where its first edge of the orbit goes: after the earlier
        // orbits, and after the orbit's edges in the earlier runs.
        size_t at = 0;
        for (size_t o = 0; o < numOrbits; ++o)
        {
            for (size_t run = 0; run < runs; ++run)
                at += std::exchange(runCounts[run][o], at);
        }
        forEachRun([&](size_t run, size_t begin, size_t end) {
            std::vector<size_t>& next = runCounts[run];
            for (size_t k = begin; k < end; ++k)
                for (const EdgeOrbitTable::Entry& e : made[k])
                    table->edges[next[size_t(e.orbit)]++] = e;
        });
        return table;
    }
    std::vector<size_t> next(numOrbits + 1, 0);
    for (const auto& block : made)
    {
        for (const EdgeOrbitTable::Entry& e : block)
            ++next[size_t(e.orbit) + 1];
    }
    for (size_t i = 1; i < next.size(); ++i)
        next[i] += next[i - 1];
    for (const auto& block : made)
        for (const EdgeOrbitTable::Entry& e : block)
            table->edges[next[size_t(e.orbit)]++] = e;
    return table;
}
}  // namespace


namespace
{
// Past this many faces round a vertex, the plain walk's search of the vertex's faces at every step
// costs more than the edge types.
constexpr int kMostPlainFanFaces = 64;

// The face across side `side` of f (a side with v as an end) and the side's corner there; null
// unless the side is in exactly two faces, f once among them.
const SimpleFace* FaceAcross(const SimpleVert& v, const SimpleFace& f, int side, int& corner)
{
    const int n = f.mNum;
    const SimpleElem* p = f.mList[side];
    const SimpleElem* q = f.mList[side + 1 < n ? side + 1 : 0];
    const SimpleFace* across = nullptr;
    int records = 0;
    for (int t = 0; t < v.mNum; ++t)
    {
        const SimpleFace* g = static_cast<const SimpleFace*>(v.mList[t]);
        const int m = g->mNum;
        for (int j = 0; j < m; ++j)
        {
            const SimpleElem* a = g->mList[j];
            const SimpleElem* b = g->mList[j + 1 < m ? j + 1 : 0];
            if ((a == p && b == q) || (a == q && b == p))
            {
                ++records;
                if (g != &f)
                {
                    across = g;
                    corner = j;
                }
            }
        }
    }
    return records == 2 ? across : nullptr;
}

// The fan of v put in v's list as the walk through edge types lays it when every edge is a type of
// its own: the types come in the order of the faces' corners, so the walk starts in v's first face
// at the side met first there, and leaves each face by its other side at v. acrossFrom gets, for
// each face's corner at v, the index of the face across the side that starts there. False, the
// list in some order, where that walk would meet a side not in two faces, a face with v twice, or
// more than one fan.
bool WalkPlainFan(const SimplePoly& poly, SimpleVert& v, const std::vector<size_t>& cornerStart,
                  std::vector<int32_t>& acrossFrom)
{
    const int count = v.mNum;
    if (count > kMostPlainFanFaces)
        return false;
    const SimpleFace* fan[kMostPlainFanFaces];
    int at[kMostPlainFanFaces];     // v's corner in each face
    bool ahead[kMostPlainFanFaces];  // the side from v's corner leads to the next face
    const SimpleFace* first = static_cast<const SimpleFace*>(v.mList[0]);
    for (int t = 0; t < count; ++t)
    {
        const auto* f = static_cast<const SimpleFace*>(v.mList[t]);
        if (!f)
            return false;
        first = std::min(first, f, std::less<const SimpleFace*>());
    }
    const int start = first->IndexInList(&v, -1);
    if (start < 0)
        return false;
    const int firstSide = start > 0 ? start - 1 : 0;
    const SimpleFace* f = first;
    int entry = firstSide;
    int placed = 0;
    for (;;)
    {
        const int n = f->mNum;
        int corner, leave;
        if (f->mList[entry] == &v)
        {
            corner = entry;
            leave = entry > 0 ? entry - 1 : n - 1;
        }
        else
        {
            corner = entry + 1 < n ? entry + 1 : 0;
            leave = corner;
        }
        if (placed == count || f->IndexInList(&v, corner) >= 0 || f->IndexInList(&v, -1) != corner)
            return false;
        fan[placed] = f;
        at[placed] = corner;
        ahead[placed] = leave == corner;
        ++placed;
        int next = -1;
        const SimpleFace* g = FaceAcross(v, *f, leave, next);
        if (!g)
            return false;
        if (g == first)
        {
            if (next != firstSide || placed != count)
                return false;
            break;
        }
        for (int k = 0; k < placed; ++k)
            if (fan[k] == g)
                return false;
        f = g;
        entry = next;
    }
    for (int k = 0; k < count; ++k)
    {
        v.mList[k] = const_cast<SimpleFace*>(fan[k]);
        const SimpleFace* across = fan[ahead[k] ? (k + 1) % count : (k + count - 1) % count];
        acrossFrom[cornerStart[size_t(fan[k] - poly.mFaces.get())] + size_t(at[k])] =
            int32_t(across - poly.mFaces.get());
    }
    return true;
}

// Whether the model is one the plain walk serves: a group without rotations, every vertex and face
// a type of its own, no vertices in one place.
bool TakesPlainFans(const SimplePoly& poly, const SymGroup& group)
{
    SymOpIterator it;
    Mat3 r;
    if (group.NextOperation(it, false, &r))
        return false;
    auto alone = [](const SimpleElem& e) { return !e.mNextOfType || e.mNextOfType == &e; };
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        const SimpleVert& v = poly.mVerts[i];
        if ((v.mFlags & E::kDone) ||
            (!(v.mFlags & E::kTemp) && (!alone(v) || (v.mNextCoincident && v.mNextCoincident != &v))))
            return false;
    }
    for (int i = 0; i < poly.mNumFaces; ++i)
    {
        const SimpleFace& f = poly.mFaces[i];
        if ((f.mFlags & E::kDone) || (!(f.mFlags & E::kTemp) && !alone(f)))
            return false;
    }
    return true;
}

// Lays the known fans in the lists of the vertices the plain walk takes, however many faces they
// have; false, nothing changed, where a vertex lists other faces than known.
bool PlaceKnownFans(SimplePoly& poly, const KnownFans& known)
{
    if (known.start.size() != size_t(std::max(poly.mNumVerts, 0)) + 1)
        return false;
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        const SimpleVert& v = poly.mVerts[i];
        if (!(v.mFlags & E::kTemp) && v.mNum > 0 && v.mNum != known.start[size_t(i) + 1] - known.start[size_t(i)])
            return false;
    }
    SimpleFace* faces = poly.mFaces.get();
    RunInEqualRuns(size_t(std::max(poly.mNumVerts, 0)), 8192, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            SimpleVert& v = poly.mVerts[i];
            if ((v.mFlags & E::kTemp) || v.mNum <= 0)
                continue;
            const int* fan = known.faces.data() + known.start[i];
            for (int k = 0; k < v.mNum; ++k)
                v.mList[k] = faces + fan[k];
        }
    });
    return true;
}

// The fans, ids and edge orbits the edge types give a model the plain walk serves (TakesPlainFans),
// made without them: with a type per element and no rotation, an edge is a type of its own, and its
// faces and fans follow from the order of the faces alone. False, with the lists in another order
// of the same faces and nothing else changed but the ids as the types would number them, where
// some fan is not plain; the edge types then sort them. Known fans are laid instead of walked.
bool SortPlainFans(SimplePoly& poly, const SymGroup& group, bool keepEdgeOrbits, const KnownFans* known)
{
    // Types numbered in the order of their first members, as the edge types number them.
    int32_t id = 0;
    for (int i = 0; i < poly.mNumVerts; ++i)
        if (!(poly.mVerts[i].mFlags & E::kTemp))
            poly.mVerts[i].mId = id++;
    id = 0;
    std::vector<size_t> cornerStart(size_t(std::max(poly.mNumFaces, 0)) + 1, 0);
    for (int i = 0; i < poly.mNumFaces; ++i)
    {
        SimpleFace& f = poly.mFaces[i];
        const bool live = !(f.mFlags & E::kTemp);
        if (live)
            f.mId = id++;
        cornerStart[size_t(i) + 1] = cornerStart[size_t(i)] + size_t(live ? std::max(f.mNum, 0) : 0);
        for (int k = 0; live && k < f.mNum; ++k)
            if (!f.mList[k] || f.mList[k] == f.mList[k + 1 < f.mNum ? k + 1 : 0])
                return false;
    }
    if (cornerStart.back() == 0)
        return false;
    poly.CreateVertexFaceLists(false);
    std::vector<int32_t> acrossFrom;
    const int32_t* across = nullptr;
    // Known fans stand for the model's faces only when every face is present and its sides counted.
    if (known && known->faces.size() == cornerStart.back() && known->across.size() == cornerStart.back() &&
        id == poly.mNumFaces && PlaceKnownFans(poly, *known))
        across = known->across.data();
    else
    {
        acrossFrom = PresentVector<int32_t>(cornerStart.back(), -1);
        std::atomic<bool> plain{true};
        RunInEqualRuns(size_t(std::max(poly.mNumVerts, 0)), 8192, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end && plain.load(std::memory_order_relaxed); ++i)
            {
                SimpleVert& v = poly.mVerts[i];
                if (!(v.mFlags & E::kTemp) && v.mNum > 0 && !WalkPlainFan(poly, v, cornerStart, acrossFrom))
                    plain.store(false, std::memory_order_relaxed);
            }
        });
        if (!plain.load())
            return false;
        across = acrossFrom.data();
    }
    if (!keepEdgeOrbits)
        return true;
    // Each edge its own orbit, numbered where the scan of the faces' corners first meets it: at the
    // earlier of its two faces; its ends as that face runs.
    poly.mEdgeOrbits.reset();
    Mat3 reflection;
    if (group.mReflection != SymGroup::kChiral && group.GetReflectionMatrix(reflection))
        return true;  // the orbits were never paired by the mirror
    auto table = std::make_unique<EdgeOrbitTable>();
    table->numVerts = poly.mNumVerts;
    table->edges.reserve(cornerStart.back() / 2);
    for (int i = 0; i < poly.mNumFaces; ++i)
    {
        const SimpleFace& f = poly.mFaces[i];
        const size_t from = cornerStart[size_t(i)];
        const int n = int(cornerStart[size_t(i) + 1] - from);
        for (int k = 0; k < n; ++k)
        {
            if (across[from + size_t(k)] <= i)
                continue;
            const int32_t orbit = int32_t(table->edges.size());
            table->edges.push_back({{FanVertIndex(poly, f.mList[k]), FanVertIndex(poly, f.mList[k + 1 < n ? k + 1 : 0])},
                                    orbit});
        }
    }
    table->mirrorOf.assign(table->edges.size(), -1);
    poly.mEdgeOrbits = std::move(table);
    return true;
}
}  // namespace

namespace
{
// SortVertFaces through the edge types, the model checked.
bool SortByEdgeTypes(SimplePoly& poly, const SymGroup& group, bool keepEdgeOrbits)
{
    EdgeTypeList types;
    {
        TraceGuard trace("CreateEdgeTypes");
        types.reset(CreateEdgeTypes(poly, group));
    }
    if (!types)
        return false;
    bool ok;
    {
        TraceGuard trace("TraverseEdgeTypes");
        ok = TraverseEdgeTypes(poly, types.get());
    }
    const int numVerts = poly.mNumVerts;
    if (ok)
    {
        TraceGuard trace("SortVertFacesUsingEdgeTypes");
        ok = SortVertFacesUsingEdgeTypes(poly, types.get(), group);
    }
    // Split vertices give edges ends of their own: the types no longer name them.
    if (ok && keepEdgeOrbits && poly.mNumVerts == numVerts)
        poly.mEdgeOrbits = RecordEdgeOrbits(poly, types.get(), group);
    {
        TraceGuard trace("edgeTypes->DeleteList");
        types.reset();
    }
    if (ok)
        poly.mFlags |= SimplePoly::kSortedFaceLists;
    return ok;
}

bool SortVertFacesBy(SimplePoly& poly, const SymGroup& group, bool keepEdgeOrbits, bool plainWalk,
                     const KnownFans* known = nullptr)
{
    if (poly.mFlags & SimplePoly::kSortedFaceLists)
        return true;
    {
        TraceGuard trace("CheckTemporaryVerts");
        if (!CheckTemporaryVerts(&poly))
            return false;
    }
    if (plainWalk && TakesPlainFans(poly, group))
    {
        TraceGuard trace("SortPlainFans");
        if (SortPlainFans(poly, group, keepEdgeOrbits, known))
        {
            poly.mFlags |= SimplePoly::kSortedFaceLists;
            return true;
        }
    }
    return SortByEdgeTypes(poly, group, keepEdgeOrbits);
}
}  // namespace

bool SortVertFaces(SimplePoly& poly, const SymGroup& group, bool keepEdgeOrbits, const KnownFans* known)
{
    return SortVertFacesBy(poly, group, keepEdgeOrbits, true, known);
}

bool SortVertFacesByEdgeTypes(SimplePoly& poly, const SymGroup& group, bool keepEdgeOrbits)
{
    return SortVertFacesBy(poly, group, keepEdgeOrbits, false);
}

bool SortVertFacesUsingEdgeTypes(SimplePoly& poly, SimpEdgeType* types, const SymGroup&)
{
    PartnerTable partners(poly);
    std::vector<int> placed(size_t(poly.mNumVerts), 0);
    int maxFaces = 1;
    for (int i = 0; i < poly.mNumVerts; ++i)
        maxFaces = std::max(maxFaces, int(poly.mVerts[i].mNum));
    std::vector<int> positions(size_t(maxFaces), -1);

    const bool parallel = poly.mNumVerts >= kFanVertsPerThread && WorkThreadsAvailable() > 1;
    if (types)
    {
        // Every corner of a face starts one edge: the blocks write apart.
        RunOverBlockRuns(*types, [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k)
            {
                types->ForEachInstanceInBlock(k, [&](const EdgeInstance& inst) {
                    AddPartners(partners, *inst.mOwner, const_cast<EdgeInstance&>(inst));
                });
            }
        });
    }
    std::vector<uintptr_t> firstStarts;
    if (parallel && !FirstFanStartsAsMade(poly, types, firstStarts))
        firstStarts.clear();

    FanWalk walk{poly, partners, placed, positions};
    std::vector<VertexSplit> splits;
    bool ok = true;
    if (parallel)
        ok = WalkFansInParallel(poly, types, walk, splits, std::move(firstStarts));
    else
    {
        for (SimpEdgeType* t = types; t && ok; t = t->mNext)
        {
            ok = ForEachFanStart(*t, [&](EdgeFace& r, bool atCorner, uint32_t bit) {
                return WalkFanFrom(r, atCorner, bit, walk, splits);
            });
        }
    }
    if (!ok)
        return false;
    SplitVertices(poly, splits);
    return true;
}

void SplitVertices(SimplePoly& poly, std::vector<VertexSplit>& splits)
{
    if (splits.empty())
        return;
    const int oldCount = poly.mNumVerts;
    std::vector<int> owners;
    owners.reserve(splits.size());
    for (const VertexSplit& s : splits)
        owners.push_back(s.mVert->GetIndex());
    if (!poly.Grow(oldCount + int(splits.size()), poly.mNumFaces))
    {
        splits.clear();
        return;
    }

    std::vector<int> fans(size_t(oldCount), 0);
    int next = oldCount;
    for (size_t i = 0; i < splits.size(); ++i)
    {
        const VertexSplit& s = splits[i];
        SimpleVert& old = poly.mVerts[owners[i]];
        SimpleVert& fresh = poly.mVerts[next++];
        const int a = ++fans[size_t(owners[i])];
        fresh.mId = a * oldCount + old.mId;
        fresh.mPos = old.mPos;
        fresh.mColor = old.mColor;
        fresh.mBackColor = old.mBackColor;
        fresh.mFlags = old.mFlags & E::kTemp;
        const int n = int(s.mFaces.size());
        fresh.mList.reset(new (std::nothrow) SimpleElem*[size_t(std::max(n, 1))]);
        if (!fresh.mList)
        {
            ErrorMessage("Out of memory for the faces of vertex %d.", next - 1);
            continue;
        }
        fresh.mNum = n;
        for (int k = 0; k < n; ++k)
        {
            SimpleFace* f = s.mFaces[size_t(k)];
            fresh.mList[k] = f;
            const int c = s.mCorners[size_t(k)];
            if (c < 0 || c >= f->mNum || f->mList[c] != &old)
                InternalError("SplitVertices: face-vert mismatch");
            else
                f->mList[c] = &fresh;
            old.RemoveEntry(f);
        }
    }
    // Records made anew carry neither marks nor rings; the search tree is left empty.
    poly.mVertTree = nullptr;
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        SimpleVert& v = poly.mVerts[i];
        v.mFlags &= E::kTemp;
        v.mNextOfType = &v;
        v.mNextCoincident = &v;
    }
    splits.clear();
}

bool SimpleSortVertFaces(SimplePoly& poly)
{
    if (poly.mFlags & SimplePoly::kSortedFaceLists)
        return true;
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        SimpleVert& v = poly.mVerts[i];
        if ((v.mFlags & E::kTemp) || v.mNum <= 0)
            continue;
        const SimpleFace* f = v.GetFace(0);
        const int at = f ? f->IndexInList(&v, -1) : -1;
        if (at < 0)
            return false;
        const SimpleElem* r = f->mList[(at + f->mNum - 1) % f->mNum];
        for (int j = 1; j + 1 < v.mNum; ++j)
        {
            int found = -1;
            const SimpleElem* nextR = nullptr;
            for (int t = j; t < v.mNum && found < 0; ++t)
            {
                const SimpleFace* g = v.GetFace(t);
                const int n = g ? g->mNum : 0;
                for (int p = g ? g->IndexInList(&v, -1) : -1; p >= 0; p = g->IndexInList(&v, p))
                {
                    if (g->mList[(p + 1) % n] == r)
                        nextR = g->mList[(p + n - 1) % n];
                    else if (g->mList[(p + n - 1) % n] == r)
                        nextR = g->mList[(p + 1) % n];
                    else
                        continue;
                    found = t;
                    break;
                }
            }
            if (found < 0)
                return false;
            std::swap(v.mList[j], v.mList[found]);
            r = nextR;
        }
    }
    poly.mFlags |= SimplePoly::kSortedFaceLists;
    return true;
}

bool MergeCoincidentVerts(SimplePoly& poly)
{
    // The lists are only rewritten where vertices merge: a cloud of a million points without a
    // pair was read whole for lists it never needed.
    if (!AnyCoincidentVerts(poly))
        return false;
    poly.CreateVertexFaceLists(false);
    const CoincidentRunList runs = CoincidentRuns(poly);
    bool merged = false;
    for (size_t r = 0; r < runs.Count(); ++r)
    {
        const size_t size = runs.Size(r);
        if (size < 2)
            continue;
        SimpleVert* const* run = runs.Run(r);
        SimpleVert* keep = run[0];
        int total = 0;
        for (size_t k = 0; k < size; ++k)
            total += run[k]->mNum;
        std::unique_ptr<SimpleElem*[]> list(new (std::nothrow) SimpleElem*[size_t(std::max(total, 1))]);
        if (!list)
        {
            ErrorMessage("Out of memory for the faces of vertex %d.", keep->GetIndex());
            return merged;
        }
        int at = 0;
        for (size_t m = 0; m < size; ++m)
        {
            SimpleVert* v = run[m];
            for (int k = 0; k < v->mNum; ++k)
            {
                SimpleElem* face = v->mList[k];
                list[at++] = face;
                if (v == keep || !face)
                    continue;
                for (int c = 0; c < face->mNum; ++c)
                {
                    if (face->mList[c] == v)
                        face->mList[c] = keep;
                }
            }
            if (v != keep)
            {
                v->mList.reset();
                v->mNum = 0;
                v->mFlags |= E::kTemp;
            }
        }
        keep->mList = std::move(list);
        keep->mNum = total;
        poly.mFlags &= ~SimplePoly::kSortedFaceLists;
        merged = true;
    }
    return merged;
}

void LinkCoincidentVerts(SimplePoly& poly)
{
    if (!AnyCoincidentVerts(poly))
    {
        for (int i = 0; i < poly.mNumVerts; ++i)
        {
            if (!(poly.mVerts[i].mFlags & E::kTemp))
                poly.mVerts[i].mNextCoincident = &poly.mVerts[i];
        }
        return;
    }
    const CoincidentRunList runs = CoincidentRuns(poly);
    for (size_t r = 0; r < runs.Count(); ++r)
    {
        SimpleVert* const* run = runs.Run(r);
        const size_t size = runs.Size(r);
        for (size_t i = 0; i < size; ++i)
            run[i]->mNextCoincident = run[(i + 1) % size];
    }
}

bool KeepListedCoincidentVerts(SimplePoly& poly)
{
    std::map<std::tuple<double, double, double>, int> places;
    bool apart = false;
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        const SimpleVert& v = poly.mVerts[i];
        if (!(v.mFlags & E::kTemp))
            apart = ++places[{v.mPos.x, v.mPos.y, v.mPos.z}] > 1 || apart;
    }
    if (!apart)
        return false;
    // Every side by the file's numbering is in exactly two faces: the fans close without a guess.
    std::unordered_map<uint64_t, int> sides;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        if (face.mFlags & E::kTemp)
            continue;
        for (int k = 0; k < face.mNum; ++k)
        {
            const int a = SimpleVert::GetIndex(face.GetVert(k));
            const int b = SimpleVert::GetIndex(face.GetVert((k + 1) % face.mNum));
            if (a < 0 || b < 0 || a == b)
                return false;
            ++sides[(uint64_t(uint32_t(std::min(a, b))) << 32) | uint32_t(std::max(a, b))];
        }
    }
    for (const auto& side : sides)
        if (side.second != 2)
            return false;
    poly.CreateVertexFaceLists(true);
    if (SimpleSortVertFaces(poly))
        return true;
    poly.CreateVertexFaceLists(true);
    return false;
}
