// Finding or creating 4D vertices by position through the polytope's point tree, as the 4D
// constructions do: 100,000 points spread over the unit 3-sphere, each created once, then found again.
#include "HullConvexity4D.h"

#include "polytope4d/Polytope4D.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace point_tree_4d_bench
{
namespace
{
void BM_FindOrCreateThenFindVert4D(benchmark::State& state)
{
    const std::vector<Vec4D> points = RandomSpherePoints(int(state.range(0)), 1);
    for (auto _ : state)
    {
        Polytope4D polytope;
        for (const Vec4D& p : points)
            benchmark::DoNotOptimize(polytope.FindOrCreateVert(p));
        for (const Vec4D& p : points)
            benchmark::DoNotOptimize(polytope.FindVert(p));
        state.counters["verts"] = polytope.mNumVerts;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_FindOrCreateThenFindVert4D)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace point_tree_4d_bench
