// Our 4D convex hull against Qhull's on the same points, in one run: the counter "ratio" of
// BM_Hull4DOverQhull is our time over Qhull's.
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

// This thread's processor time: on a shared machine the wall clock also counts the time others ran.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Both hulls of the same points each iteration; ours writes the polytope's faces and cells.
void Hull4DOverQhull(benchmark::State& state, const std::vector<Vec4D>& points)
{
    double ours = 0.0, qhull = 0.0;
    int cells = 0, facets = 0;
    std::unique_ptr<Polytope4D> p;
    for (auto _ : state)
    {
        p = FromPoints(points);
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(p->CreateConvexHull());
        ours += Seconds(start);
        cells = p->mNumCells;

        start = std::chrono::steady_clock::now();
        facets = QhullFacetCount4D(points);
        benchmark::DoNotOptimize(facets);
        qhull += Seconds(start);
    }
    state.counters["ours_s"] = ours / double(state.iterations());
    state.counters["qhull_s"] = qhull / double(state.iterations());
    state.counters["ratio"] = ours / qhull;
    state.counters["cells"] = cells;
    state.counters["qhull_facets"] = facets;
    // Convexity, untimed: how far the farthest input point lies outside a cell (at most 1e-7).
    if (p)
        state.counters["outside"] = double(FarthestOutsideACell(*p, points));
}

void BM_Hull4DOverQhull(benchmark::State& state)
{
    Hull4DOverQhull(state, RandomSpherePoints(int(state.range(0)), 1));
}
BENCHMARK(BM_Hull4DOverQhull)->Arg(10000)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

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

void BM_Hull4DOfBallOverQhull(benchmark::State& state)
{
    Hull4DOverQhull(state, BallPoints(int(state.range(0)), 1));
}
BENCHMARK(BM_Hull4DOfBallOverQhull)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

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

// The hull and the completion every 4D construction ends with (edges, the faces about each edge,
// the rings), one after the other on the same points: "ratio" is the completion's time over the
// hull's, "cpu_ratio" the same in processor time.
void BM_Hull4DThenFinish(benchmark::State& state)
{
    const std::vector<Vec4D> points = RandomSpherePoints(int(state.range(0)), 1);
    double hull = 0.0, finish = 0.0, hullCpu = 0.0, finishCpu = 0.0;
    int edges = 0;
    for (auto _ : state)
    {
        std::unique_ptr<Polytope4D> p = FromPoints(points);
        auto start = std::chrono::steady_clock::now();
        double startCpu = ThreadSeconds();
        benchmark::DoNotOptimize(p->CreateConvexHull());
        hull += Seconds(start);
        hullCpu += ThreadSeconds() - startCpu;
        start = std::chrono::steady_clock::now();
        startCpu = ThreadSeconds();
        benchmark::DoNotOptimize(p->FinishPolytope());
        finish += Seconds(start);
        finishCpu += ThreadSeconds() - startCpu;
        edges = p->mNumEdges;
    }
    state.counters["hull_s"] = hull / double(state.iterations());
    state.counters["finish_s"] = finish / double(state.iterations());
    state.counters["ratio"] = finish / hull;
    state.counters["cpu_ratio"] = finishCpu / hullCpu;
    state.counters["edges"] = edges;
}
BENCHMARK(BM_Hull4DThenFinish)->Arg(10000)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

// Many coplanar facets merge into the 120 dodecahedra.
void BM_Hull4DOf120Cell(benchmark::State& state)
{
    Hull4DOverQhull(state, Verts120Cell());
}
BENCHMARK(BM_Hull4DOf120Cell)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace convex_hull_4d_bench
