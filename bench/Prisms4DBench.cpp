// The 4D prism of a big geodesic sphere, made as from the menus: the library's icosahedron, its
// geodesic sphere of the frequency, then the prism of that model. Only the prism is timed; its two
// caps are cells of 20 f^2 faces each, so whatever walks a cell face by face shows here.
#include "kernel/ScriptedServices.h"
#include "library/LibraryEntry.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/PolySubdivide.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace prisms_4d_bench
{
namespace
{
bool BuildGeodesicSphere(Poly& sphere, int frequency)
{
    Poly icosahedron;
    PolyTemplate templ;
    for (const LibraryEntry& row : GetLibraryTable())
    {
        if (std::strcmp(row.mName, "Icosahedron") != 0)
            continue;
        if (!CreateFromLibraryEntry(icosahedron, &templ, &row, false))
            return false;
        std::unique_ptr<SimplePoly> subdivided = Subdivide(icosahedron, true, frequency);
        return subdivided && CreatePoly(subdivided.get(), &sphere, false, false);
    }
    return false;
}

void BM_GeodesicPrism4D(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    Poly sphere;
    if (!BuildGeodesicSphere(sphere, int(state.range(0))))
    {
        state.SkipWithError("the geodesic sphere was not built");
        return;
    }
    std::unique_ptr<Polytope4D> prism;
    for (auto _ : state)
    {
        state.PauseTiming();
        prism.reset();
        state.ResumeTiming();
        prism = Create4DPrism(&sphere, 3);
        benchmark::DoNotOptimize(prism.get());
    }
    if (!prism)
        return;
    state.counters["verts"] = prism->mNumVerts;
    state.counters["edges"] = prism->mNumEdges;
    state.counters["faces"] = prism->mNumFaces;
    state.counters["cells"] = prism->mNumCells;
}
BENCHMARK(BM_GeodesicPrism4D)->ArgName("frequency")->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace prisms_4d_bench
