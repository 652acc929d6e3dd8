#include "kernel/PointCells.h"

#include "kernel/HugePages.h"
#include "kernel/KeyIndexSort.h"
#include "kernel/MixBits.h"

#include <algorithm>
#include <cmath>

PointCells::PointCells(std::vector<Vec3D> points, double tol)
    : mPoints(std::move(points)), mTol(tol), mCellsPerUnit(1.0 / (kTolerancesPerCell * tol))
{
    mCells.reserve(mPoints.size());
    PrefaultPages(mCells.data(), mPoints.size() * sizeof(mCells[0]));
    mCells.resize(mPoints.size());
    // The cells on a few threads, each point's alone.
    RunInEqualRuns(mPoints.size(), size_t(1) << 14, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const Vec3D& p = mPoints[i];
            mCells[i] = {Hash(CellNumber(p.x), CellNumber(p.y), CellNumber(p.z)), int(i)};
        }
    });
    SortByKeyThenIndex(mCells);

    // About two cells a run: the hashes are mixed, so their top bits spread the cells evenly.
    int bits = 1;
    while (bits < 31 && (size_t(1) << bits) < mCells.size() / 2)
        ++bits;
    mRunShift = 64 - bits;
    mRunStarts.assign((size_t(1) << bits) + 1, uint32_t(mCells.size()));
    for (size_t k = mCells.size(); k-- > 0;)
        mRunStarts[size_t(mCells[k].first >> mRunShift)] = uint32_t(k);
    // A run without cells starts where the next one does.
    for (size_t r = mRunStarts.size() - 1; r-- > 0;)
        mRunStarts[r] = std::min(mRunStarts[r], mRunStarts[r + 1]);
}

int PointCells::Nearest(const Vec3D& p) const
{
    int best = -1;
    double bestSq = 0.0;
    VisitNear(p, [&](int index) {
        const Vec3D& q = mPoints[size_t(index)];
        const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
        const double sq = dx * dx + dy * dy + dz * dz;
        if (best < 0 || sq < bestSq || (sq == bestSq && index < best))
        {
            best = index;
            bestSq = sq;
        }
    });
    return best;
}

void PointCells::NearestOfEach(const Vec3D* points, size_t count, int* out) const
{
    // Each step only fetches ahead, for the cell each point lies in: Nearest then answers from
    // memory at hand, and alone decides.
    constexpr size_t kAtOnce = 16;
    for (size_t from = 0; from < count; from += kAtOnce)
    {
        const size_t n = std::min(kAtOnce, count - from);
        const Vec3D* p = points + from;
        uint64_t keys[kAtOnce];
        for (size_t i = 0; i < n; ++i)
        {
            keys[i] = Hash(CellNumber(p[i].x), CellNumber(p[i].y), CellNumber(p[i].z));
            __builtin_prefetch(mRunStarts.data() + size_t(keys[i] >> mRunShift));
        }
        for (size_t i = 0; i < n; ++i)
        {
            const size_t start = mRunStarts[size_t(keys[i] >> mRunShift)];
            if (start < mCells.size())
                __builtin_prefetch(mCells.data() + start);
        }
        for (size_t i = 0; i < n; ++i)
        {
            const size_t k = First(keys[i]);
            if (k < mCells.size() && mCells[k].first == keys[i])
                __builtin_prefetch(mPoints.data() + mCells[k].second);
        }
        for (size_t i = 0; i < n; ++i)
            out[from + i] = Nearest(p[i]);
    }
}
