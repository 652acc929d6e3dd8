// Completing a polytope from its faces, as every 4D construction ends: the 600-cell from its 1,200
// triangles, once with its cells to be found and once with its 600 tetrahedra given; and the hull
// of many points, whose completion should cost the same for each of its cells at any size.
#include "HullConvexity4D.h"
#include "RegularPolytopes4D.h"

#include "kernel/ScriptedServices.h"
#include "polytope4d/Polytope4D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace finish_polytope_bench
{
namespace
{
void BM_Finish600Cell(benchmark::State& state)
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    const PolytopeSpec4D spec = TriangleSpec4D(Verts600Cell(), 1.0 / phi, state.range(0) != 0);
    ScopedScriptedServices scripted;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto polytope = std::make_unique<Polytope4D>();
        AddSpec(*polytope, spec);
        state.ResumeTiming();
        benchmark::DoNotOptimize(polytope->FinishPolytope());
        state.counters["cells"] = polytope->mNumCells;
        state.PauseTiming();
        polytope.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Finish600Cell)->ArgName("cellsGiven")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Processor time of every thread: some steps run over several.
double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// The completion of the hull of points on the 3-sphere, the hull made untimed: "finish_s" is the
// median processor time, "us_per_cell" the same for each cell (flat as the size grows tenfold).
void BM_FinishHullOfSpherePoints(benchmark::State& state)
{
    const std::vector<Vec4D> points = RandomSpherePoints(int(state.range(0)), 1);
    ScopedScriptedServices scripted;
    std::vector<double> times;
    int cells = 0, edges = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto polytope = std::make_unique<Polytope4D>();
        for (const Vec4D& q : points)
            polytope->NewVert(&q);
        polytope->CreateConvexHull();
        state.ResumeTiming();
        const double start = ProcessSeconds();
        benchmark::DoNotOptimize(polytope->FinishPolytope());
        times.push_back(ProcessSeconds() - start);
        cells = polytope->mNumCells;
        edges = polytope->mNumEdges;
        state.PauseTiming();
        polytope.reset();
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    state.counters["finish_s"] = median;
    state.counters["cells"] = cells;
    state.counters["edges"] = edges;
    state.counters["us_per_cell"] = cells > 0 ? 1e6 * median / cells : 0.0;
}
BENCHMARK(BM_FinishHullOfSpherePoints)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace finish_polytope_bench
