#include "CpuClocks.h"
#include "model/ColorSchemes.h"
#include "model/Poly.h"
#include "support/PolyBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace poly_colors_bench
{
namespace
{
// Per face unless parallel on a torus of 10^4, 2 10^4, 10^5 and 10^6 faces (142, 200, 448 and
// 1414 around): a torus with an even count around has its faces in parallel pairs, found among all
// the other directions. The faces are coloured on helper threads too: all_cpu_ms counts them.
void BM_ColorPerFace(benchmark::State& state)
{
    Poly poly;
    const int around = int(state.range(0));
    BuildPoly(poly, TorusSpec(around, around / 2), false);
    const LoopCpu cpu;
    for (auto _ : state)
        benchmark::DoNotOptimize(poly.ColorFaceList(&poly.mFaces, kFaceColorPerFace));
    cpu.Report(state);
    state.SetItemsProcessed(state.iterations() * poly.mFaces.mCount);
    state.counters["faces"] = poly.mFaces.mCount;
}
BENCHMARK(BM_ColorPerFace)->Arg(142)->Arg(200)->Arg(448)->Arg(1414)->Unit(benchmark::kMillisecond)->UseRealTime();

// How the per-face colouring grows from 10^5 to 10^6 faces (the tori above): the exponent of the
// face count that each clock's median ratio makes, 1 for linear time, about 1.1 for n log n here.
// all_cpu counts the helper threads' time, so moving work off the calling thread cannot lower it.
void BM_ColorPerFaceGrowth(benchmark::State& state)
{
    Poly small, big;
    BuildPoly(small, TorusSpec(448, 224), false);
    BuildPoly(big, TorusSpec(1414, 707), false);
    std::vector<double> wall[2], all[2];
    for (auto _ : state)
    {
        int k = 0;
        for (Poly* poly : {&small, &big})
        {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = ProcessCpuSeconds();
            benchmark::DoNotOptimize(poly->ColorFaceList(&poly->mFaces, kFaceColorPerFace));
            all[k].push_back(ProcessCpuSeconds() - cpu);
            wall[k].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            ++k;
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double ratio = double(big.mFaces.mCount) / double(small.mFaces.mCount);
    const auto exponent = [&](const std::vector<double>* t) {
        return std::log(median(t[1]) / median(t[0])) / std::log(ratio);
    };
    state.counters["wall_ms_1e5"] = 1e3 * median(wall[0]);
    state.counters["wall_ms_1e6"] = 1e3 * median(wall[1]);
    state.counters["all_cpu_ms_1e5"] = 1e3 * median(all[0]);
    state.counters["all_cpu_ms_1e6"] = 1e3 * median(all[1]);
    state.counters["exponent_wall"] = exponent(wall);
    state.counters["exponent_all_cpu"] = exponent(all);
}
BENCHMARK(BM_ColorPerFaceGrowth)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Edges alike when parallel, and by great circles, on the 40000 edges of the same model.
void BM_ColorEdgesByDirection(benchmark::State& state)
{
    Poly poly;
    BuildPoly(poly, TorusSpec(200, 100), true);
    const int saved = EdgeColorScheme();
    EdgeColorScheme() = int(state.range(0));
    for (auto _ : state)
    {
        poly.SetEdgeColorScheme(false);
        benchmark::DoNotOptimize(poly.mEdges[0].mColor);
    }
    EdgeColorScheme() = saved;
    state.SetItemsProcessed(state.iterations() * poly.mEdges.count);
}
BENCHMARK(BM_ColorEdgesByDirection)
    ->Arg(kEdgeColorParallel)
    ->Arg(kEdgeColorGreatCircles)
    ->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace poly_colors_bench
