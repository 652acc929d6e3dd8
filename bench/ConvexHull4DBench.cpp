// Our 4D convex hull against Qhull's on the same points, in one run: the counter "ratio" is our
// processor time over Qhull's, medians of runs taking turns.
#include "HullConvexity4D.h"
#include "RegularPolytopes4D.h"
#include "support/QhullReference.h"

#include "polytope4d/Polytope4D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace convex_hull_4d_bench
{
namespace
{
std::unique_ptr<Polytope4D> FromPoints(const std::vector<Vec4D>& points)
{
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& q : points)
        p->NewVert(&q);
    return p;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Processor time of every thread (the completion runs some steps over several): on a shared
// machine the wall clock also counts the time others ran.
double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Page faults of every thread so far: each first touch of a fresh page (or huge page) traps, and
// the system clears the page.
double ProcessPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Points spread evenly through the unit 4-ball: most of them are inside the hull.
std::vector<Vec4D> BallPoints(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<Vec4D> points;
    points.reserve(size_t(n));
    while (int(points.size()) < n)
    {
        const Vec4D v{unit(rng), unit(rng), unit(rng), unit(rng)};
        if (Vec4Length(v) <= 1.0)
            points.push_back(v);
    }
    return points;
}

// Both hulls of the same points each iteration, taking turns at going first, in processor time;
// ours writes the polytope's faces and cells, and with finish the completion follows it. Counters
// are medians: "ratio" is our hull over Qhull's, "finish_ratio" our hull and completion over it.
// Our polytope is taken down, untimed, at the end of our turn: Qhull does not run beside it.
void Hull4DOverQhull(benchmark::State& state, const std::vector<Vec4D>& points, bool finish)
{
    std::vector<double> ours, completions, completionFaults, qhull;
    int cells = 0, facets = 0;
    double outside = -1.0;
    bool oursFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            if ((turn == 0) == oursFirst)
            {
                std::unique_ptr<Polytope4D> p = FromPoints(points);
                double start = ProcessSeconds();
                benchmark::DoNotOptimize(p->CreateConvexHull());
                ours.push_back(ProcessSeconds() - start);
                cells = p->mNumCells;
                if (finish)
                {
                    const double faults = ProcessPageFaults();
                    start = ProcessSeconds();
                    benchmark::DoNotOptimize(p->FinishPolytope());
                    completions.push_back(ProcessSeconds() - start);
                    completionFaults.push_back(ProcessPageFaults() - faults);
                }
                // Convexity, untimed: how far the farthest input point lies outside a cell.
                if (!finish && outside < 0.0)
                    outside = double(FarthestOutsideACell(*p, points));
            }
            else
            {
                const double start = ProcessSeconds();
                facets = QhullFacetCount4D(points);
                benchmark::DoNotOptimize(facets);
                qhull.push_back(ProcessSeconds() - start);
            }
        }
        oursFirst = !oursFirst;
    }
    const double oursMedian = Median(ours), qhullMedian = Median(qhull);
    state.counters["ours_s"] = oursMedian;
    state.counters["qhull_s"] = qhullMedian;
    state.counters["ratio"] = oursMedian / qhullMedian;
    state.counters["cells"] = cells;
    state.counters["qhull_facets"] = facets;
    if (finish)
    {
        std::vector<double> totals;
        for (size_t i = 0; i < ours.size(); ++i)
            totals.push_back(ours[i] + completions[i]);
        state.counters["finish_s"] = Median(completions);
        state.counters["finish_faults"] = Median(completionFaults);
        state.counters["finish_ratio"] = Median(totals) / qhullMedian;
    }
    // At most 1e-7.
    if (!finish)
        state.counters["outside"] = outside;
}

void BM_Hull4DOverQhull(benchmark::State& state)
{
    Hull4DOverQhull(state, RandomSpherePoints(int(state.range(0)), 1), false);
}
BENCHMARK(BM_Hull4DOverQhull)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Hull4DOfBallOverQhull(benchmark::State& state)
{
    Hull4DOverQhull(state, BallPoints(int(state.range(0)), 1), false);
}
BENCHMARK(BM_Hull4DOfBallOverQhull)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The hull and the completion every 4D construction ends with, against Qhull's hull alone.
void BM_Hull4DThenFinishOverQhull(benchmark::State& state)
{
    Hull4DOverQhull(state, RandomSpherePoints(int(state.range(0)), 1), true);
}
BENCHMARK(BM_Hull4DThenFinishOverQhull)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Hull4DOfBallThenFinishOverQhull(benchmark::State& state)
{
    Hull4DOverQhull(state, BallPoints(int(state.range(0)), 1), true);
}
// A million points in the ball make a hull of about the size the sphere's 10^5 do: the growth from
// 10^5 to 10^6 points is measured here.
BENCHMARK(BM_Hull4DOfBallThenFinishOverQhull)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Sphere points first and interior points after them, against the same points shuffled: every
// interior point should cost about what it costs in any order. "ratio": ordered over shuffled.
// An untimed hull first, and the two taking turns at going first: the first hull of a run also
// pays for the memory it is the first to touch.
void BM_Hull4DInteriorAfterSphere(benchmark::State& state)
{
    std::vector<Vec4D> ordered = RandomSpherePoints(20000, 1);
    for (const Vec4D& q : BallPoints(int(state.range(0)), 2))
        ordered.push_back({0.9 * q.x, 0.9 * q.y, 0.9 * q.z, 0.9 * q.w});
    std::vector<Vec4D> shuffled = ordered;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    FromPoints(shuffled)->CreateConvexHull();
    double inOrder = 0.0, inShuffle = 0.0;
    int cells = 0;
    bool orderedFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool isOrdered = (turn == 0) == orderedFirst;
            std::unique_ptr<Polytope4D> p = FromPoints(isOrdered ? ordered : shuffled);
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(p->CreateConvexHull());
            (isOrdered ? inOrder : inShuffle) += Seconds(start);
            if (isOrdered)
                cells = p->mNumCells;
        }
        orderedFirst = !orderedFirst;
    }
    state.counters["ordered_s"] = inOrder / double(state.iterations());
    state.counters["shuffled_s"] = inShuffle / double(state.iterations());
    state.counters["ratio"] = inOrder / inShuffle;
    state.counters["cells"] = cells;
}
BENCHMARK(BM_Hull4DInteriorAfterSphere)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);

// Many coplanar facets merge into the 120 dodecahedra.
void BM_Hull4DOf120Cell(benchmark::State& state)
{
    Hull4DOverQhull(state, Verts120Cell(), false);
}
BENCHMARK(BM_Hull4DOf120Cell)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace convex_hull_4d_bench
