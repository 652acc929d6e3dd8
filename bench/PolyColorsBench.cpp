#include "CpuClocks.h"
#include "model/ColorSchemes.h"
#include "model/Poly.h"
#include "support/PolyBuilder.h"

#include <benchmark/benchmark.h>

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
