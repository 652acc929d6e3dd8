#pragma once

#include "kernel/MixBits.h"
#include "kernel/Vec3D.h"
#include "kernel/WorkThreads.h"

#include <algorithm>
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
    int64_t CellNumber(double c) const
    {
        if (std::isnan(c))
            return kNanCell;
        return int64_t(std::floor(std::clamp(c * mCellsPerUnit, -kReach, kReach)));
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
