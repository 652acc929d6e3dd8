#pragma once

#include "kernel/HugePages.h"
#include "kernel/MixBits.h"
#include "kernel/Vec3D.h"
#include "kernel/WorkThreads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// Points found by position: every point within a tolerance of a place in each coordinate, read
// from a sorted table of grid cells far wider than the tolerance. A tolerant order of positions is
// not transitive, so a binary search in it can miss a point that is there; cells cannot.
class PointCells
{
public:
    PointCells(std::vector<Vec3D> points, double tol);

    // Cells 64 tolerances wide: a search window reaches a second cell along an axis in about one
    // search of 32.
    static constexpr double kTolerancesPerCell = 64.0;
    // Cell borders shifted off the grid of a cell's 24ths by half a step: at the usual tolerance
    // (a cell 1/156250 of a unit) integer, half, third and quarter coordinates lie on that grid,
    // and unshifted a lattice's every point would look up eight cells instead of one.
    static constexpr double kCellShift = 25.0 / 48.0;

    // The lowest index of a point within the tolerance of p for which accept(index) holds; -1 when
    // there is none.
    template <class Accept>
    int FindIf(const Vec3D& p, Accept accept) const
    {
        int found = -1;
        VisitNear(p, [&](int index) {
            if ((found < 0 || index < found) && accept(index))
                found = index;
        });
        return found;
    }

    // The nearest point within the tolerance of p (the lowest index of equally near ones); -1
    // when none is near enough.
    int Nearest(const Vec3D& p) const;
    // Nearest of each of count points, into out: the lookups of a few points are started together,
    // so that their cache misses overlap rather than each waiting on the one before.
    void NearestOfEach(const Vec3D* points, size_t count, int* out) const;

    const Vec3D& Point(int index) const { return mPoints[size_t(index)]; }

    // Whether VisitNeighbours would offer any pair of the count points, position(i) giving point i
    // or null for one left out. A big set of lone points costs a pass and a deal into buckets: no
    // table is sorted and the points are not copied, where the usual answer is no.
    template <class Position>
    static bool AnyTwoNear(size_t count, Position position, double tol);

    // Calls visit(index) for each point within the tolerance of p in every coordinate, in no
    // particular order (a point may be visited twice when two cells share a hash).
    template <class Visit>
    void VisitNear(const Vec3D& p, Visit visit) const
    {
        int64_t lo[3], hi[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            lo[axis] = CellNumber(p[axis] - mTol);
            hi[axis] = CellNumber(p[axis] + mTol);
        }
        for (int64_t x = lo[0]; x <= hi[0]; ++x)
            for (int64_t y = lo[1]; y <= hi[1]; ++y)
                for (int64_t z = lo[2]; z <= hi[2]; ++z)
                {
                    const uint64_t key = Hash(x, y, z);
                    for (size_t k = First(key); k < mCells.size() && mCells[k].first == key; ++k)
                    {
                        const int index = mCells[k].second;
                        if (Vec3Compare(p, mPoints[size_t(index)], mTol) == 0)
                            visit(index);
                    }
                }
    }

    // Calls visit(i, j) for every point i and every other point j that VisitNear(Point(i)) offers,
    // in no particular order (a pair may come twice). A point whose window lies inside its own cell
    // meets its neighbours in that cell's run of the table, read in order: only the few near a
    // cell's border are looked up, so a big set of lone points costs a pass, not a search each.
    template <class Visit>
    void VisitNeighbours(Visit visit) const
    {
        VisitCellRuns(0, mCells.size(), visit);
        VisitBorderPoints(0, mPoints.size(), visit);
    }

    // As VisitNeighbours, on a few threads for a big set, at least perThread points to each. All
    // of a point i's pairs come on one thread, so visit may write what belongs to i alone.
    template <class Visit>
    void VisitNeighboursInParts(Visit visit, size_t perThread = size_t(1) << 13) const
    {
        const size_t count = mCells.size();
        RunInEqualRuns(count, perThread, [&](size_t from, size_t to) {
            // A part takes the runs of cells that start in it.
            const auto runStart = [&](size_t k) {
                while (k > 0 && k < count && mCells[k].first == mCells[k - 1].first)
                    ++k;
                return k;
            };
            const size_t begin = runStart(from), end = runStart(to);
            if (begin < end)
                VisitCellRuns(begin, end, visit);
            VisitBorderPoints(from, std::min(to, mPoints.size()), visit);
        });
    }

private:
    // The pairs within the runs of equal cells that start in [begin, end) of the table, for the
    // points whose window lies inside their own cell.
    template <class Visit>
    void VisitCellRuns(size_t begin, size_t end, Visit& visit) const
    {
        for (size_t next; begin < end; begin = next)
        {
            next = begin + 1;
            while (next < mCells.size() && mCells[next].first == mCells[begin].first)
                ++next;
            for (size_t a = begin; next - begin > 1 && a < next; ++a)
            {
                const int i = mCells[a].second;
                const Vec3D& p = mPoints[size_t(i)];
                if (!WithinOneCell(p))
                    continue;
                for (size_t b = begin; b < next; ++b)
                {
                    const int j = mCells[b].second;
                    if (j != i && Vec3Compare(p, mPoints[size_t(j)], mTol) == 0)
                        visit(i, j);
                }
            }
        }
    }

    // The pairs of the points in [from, to) whose window reaches past their own cell.
    template <class Visit>
    void VisitBorderPoints(size_t from, size_t to, Visit& visit) const
    {
        for (size_t i = from; i < to; ++i)
        {
            const Vec3D& p = mPoints[i];
            if (WithinOneCell(p))
                continue;
            VisitNear(p, [&](int j) {
                if (size_t(j) != i)
                    visit(int(i), j);
            });
        }
    }

    // Whether every point VisitNear(p) could offer lies in p's own cell.
    bool WithinOneCell(const Vec3D& p) const
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            if (CellNumber(p[axis] - mTol) != CellNumber(p[axis] + mTol))
                return false;
        }
        return true;
    }

    // Cell numbers beyond 2^52 are shared by the outermost cells: they stay exact integers, and the
    // window's neighbours never overflow.
    static constexpr double kReach = 4503599627370496.0;
    // A coordinate that is not a number: beyond every cell of a number.
    static constexpr int64_t kNanCell = int64_t(1) << 60;

    // Inline, with Hash and First: every lookup runs them for each cell of its window.
    int64_t CellNumber(double c) const { return CellOf(c, mCellsPerUnit); }

    static int64_t CellOf(double c, double cellsPerUnit)
    {
        if (std::isnan(c))
            return kNanCell;
        return int64_t(std::floor(std::clamp(c * cellsPerUnit + kCellShift, -kReach, kReach)));
    }

    static uint64_t Hash(int64_t x, int64_t y, int64_t z)
    {
        return MixBits(MixBits(MixBits(uint64_t(x)) ^ uint64_t(y)) ^ uint64_t(z));
    }

    size_t First(uint64_t key) const
    {
        const size_t run = size_t(key >> mRunShift);
        const auto begin = mCells.begin() + std::ptrdiff_t(mRunStarts[run]);
        const auto end = mCells.begin() + std::ptrdiff_t(mRunStarts[run + 1]);
        const auto it = std::lower_bound(begin, end, key, [](const std::pair<uint64_t, int>& cell, uint64_t k) {
            return cell.first < k;
        });
        return size_t(it - mCells.begin());
    }

    std::vector<Vec3D> mPoints;
    std::vector<std::pair<uint64_t, int>> mCells;  // by hash, then index
    // Where the cells of each run of hashes sharing their top bits start (one entry more at the
    // end): a lookup searches a few cells instead of the whole table, whose binary search missed
    // the cache at nearly every step on big models.
    std::vector<uint32_t> mRunStarts;
    int mRunShift = 63;
    double mTol;
    double mCellsPerUnit;
};

template <class Position>
bool PointCells::AnyTwoNear(size_t count, Position position, double tol)
{
    const double perUnit = 1.0 / (kTolerancesPerCell * tol);
    enum : uint8_t
    {
        kLeftOut,
        kInOwnCell,  // its window lies inside its own cell
        kReaching,   // its window reaches past its own cell
    };
    std::vector<uint64_t> keys;
    ReservePresent(keys, count);
    keys.resize(count);
    std::vector<uint8_t> kinds(count, kLeftOut);
    RunInEqualRuns(count, size_t(1) << 14, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const Vec3D* p = position(i);
            if (!p)
                continue;
            keys[i] = Hash(CellOf(p->x, perUnit), CellOf(p->y, perUnit), CellOf(p->z, perUnit));
            kinds[i] = kInOwnCell;
            for (int axis = 0; axis < 3; ++axis)
            {
                if (CellOf((*p)[axis] - tol, perUnit) != CellOf((*p)[axis] + tol, perUnit))
                    kinds[i] = kReaching;
            }
        }
    });

    // Dealt into buckets by the keys' top bits, a few cells a bucket: the hashes are mixed, so the
    // buckets fill evenly. A bucket holds every point of the keys in it.
    int bits = 1;
    while (bits < 30 && (size_t(4) << bits) < count)
        ++bits;
    const int shift = 64 - bits;
    const size_t numBuckets = size_t(1) << bits;
    std::vector<uint32_t> starts(numBuckets + 1, 0);
    for (size_t i = 0; i < count; ++i)
    {
        if (kinds[i] != kLeftOut)
            ++starts[size_t(keys[i] >> shift) + 1];
    }
    for (size_t b = 1; b <= numBuckets; ++b)
        starts[b] += starts[b - 1];
    struct Dealt
    {
        uint64_t key;
        uint32_t index;
    };
    std::vector<Dealt> dealt;
    ReservePresent(dealt, starts.back());
    dealt.resize(starts.back());
    {
        std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
        for (size_t i = 0; i < count; ++i)
        {
            if (kinds[i] != kLeftOut)
                dealt[next[size_t(keys[i] >> shift)]++] = {keys[i], uint32_t(i)};
        }
    }

    std::atomic<bool> any{false};
    const auto near = [&](size_t i, size_t j) { return Vec3Compare(*position(i), *position(j), tol) == 0; };
    // Points of one key, in both orders, as a lookup from either would compare them.
    const auto anyInBucket = [&](size_t b) {
        for (uint32_t x = starts[b]; x < starts[b + 1]; ++x)
        {
            for (uint32_t y = x + 1; y < starts[b + 1]; ++y)
            {
                const size_t i = dealt[x].index, j = dealt[y].index;
                if (dealt[x].key == dealt[y].key && (near(i, j) || near(j, i)))
                    return true;
            }
        }
        return false;
    };
    RunInEqualRuns(numBuckets, size_t(1) << 12, [&](size_t begin, size_t end) {
        for (size_t b = begin; b < end && !any.load(std::memory_order_relaxed); ++b)
        {
            if (anyInBucket(b))
                any.store(true, std::memory_order_relaxed);
        }
    });
    if (any.load())
        return true;
    // The few points whose window reaches other cells look those up.
    const auto reaches = [&](size_t i) {
        const Vec3D& p = *position(i);
        int64_t lo[3], hi[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            lo[axis] = CellOf(p[axis] - tol, perUnit);
            hi[axis] = CellOf(p[axis] + tol, perUnit);
        }
        for (int64_t x = lo[0]; x <= hi[0]; ++x)
            for (int64_t y = lo[1]; y <= hi[1]; ++y)
                for (int64_t z = lo[2]; z <= hi[2]; ++z)
                {
                    const uint64_t key = Hash(x, y, z);
                    if (key == keys[i])
                        continue;
                    const size_t b = size_t(key >> shift);
                    for (uint32_t k = starts[b]; k < starts[b + 1]; ++k)
                    {
                        if (dealt[k].key == key && near(i, dealt[k].index))
                            return true;
                    }
                }
        return false;
    };
    RunInEqualRuns(count, size_t(1) << 14, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end && !any.load(std::memory_order_relaxed); ++i)
        {
            if (kinds[i] == kReaching && reaches(i))
                any.store(true, std::memory_order_relaxed);
        }
    });
    return any.load();
}
