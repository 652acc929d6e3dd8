#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/CreatePoly.h"
#include "model/ElemList.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/PolySubdivide.h"
#include "operations/PolyZonohedra.h"
#include "operations/Zonohedron.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace faceting_chords_bench
{
// The scale of the Faceting Diagram's chord colours, worked out afresh as it is when a new model
// or another vertex comes into the pane: on the zonohedron Zonohedrify makes with its defaults of
// a library model whose edges were cut in 2. The counter gives the vertices: the snub
// dodecahedron's has 60,840, where taking every pair of them took 7.6 s.
static void BM_FacetingChordScale(benchmark::State& state, const char* name)
{
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    Poly base;
    const LibraryEntry* entry = FindLibraryEntry(name, nullptr, false);
    if (!entry || !CreateFromLibraryEntry(base, &templ, entry, false))
    {
        state.SkipWithError("library model not built");
        return;
    }
    std::unique_ptr<SimplePoly> cut = Subdivide(base, false, 2);
    Poly source;
    if (!cut || !CreatePoly(cut.get(), &source, false, true))
    {
        state.SkipWithError("subdivided model not built");
        return;
    }
    std::unique_ptr<SimplePoly> made = Zonohedrify(source, ZoneOptions());
    Poly poly;
    if (!made || !CreatePoly(made.get(), &poly, false, true) || !poly.mVerts.mFirst)
    {
        state.SkipWithError("zonohedron not built");
        return;
    }
    FaceVert* vertex = poly.mVerts.mFirst;
    for (auto _ : state)
    {
        poly.mVerts.mMaxChordDistance = -1.0;
        benchmark::DoNotOptimize(vertex->GetMaxChordDistance());
    }
    state.counters["vertices"] = poly.mVerts.mCount;
}
BENCHMARK_CAPTURE(BM_FacetingChordScale, cuboctahedron, "Cuboctahedron")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FacetingChordScale, snub_dodecahedron, "Snub Dodecahedron")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}  // namespace faceting_chords_bench
