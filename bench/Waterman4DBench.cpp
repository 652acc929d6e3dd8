// The largest 4D Waterman polytope the dialog allows, about each centre: the lattice shell, the 4D
// hull and the completion, as Create Waterman Polyhedron with its 4D choice runs them.
#include "kernel/ScriptedServices.h"
#include "model/WatermanHull.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Waterman4D.h"
#include "operations/WatermanPoly.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace waterman_4d_bench
{
namespace
{
void BM_Waterman4D(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const int centre = int(state.range(0));
    int cells = 0, verts = 0;
    for (auto _ : state)
    {
        std::unique_ptr<Polytope4D> p = CreateWatermanPolytope4D(centre, kWatermanMaxRoot);
        cells = p ? p->mNumCells : -1;
        verts = p ? p->mNumVerts : -1;
        benchmark::DoNotOptimize(p);
    }
    state.counters["cells"] = cells;
    state.counters["verts"] = verts;
}
BENCHMARK(BM_Waterman4D)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace waterman_4d_bench
