#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "stellation/Stellation.h"

#include <benchmark/benchmark.h>

namespace stellation_diagram_bench
{
// The first half of the stellation build: every face type's diagram, the links between them, the
// facets and the coincidence rings. The model is built once; each round frees the diagrams and
// builds them again.
static void TimeDiagrams(benchmark::State& state, Stellation* stellation)
{
    for (auto _ : state)
    {
        bool built = false;
        {
            ProgressScope progress;
            built = stellation->BuildDiagrams();
        }
        benchmark::DoNotOptimize(built);
        if (!built)
        {
            state.SkipWithError("the diagrams do not build");
            return;
        }
        state.PauseTiming();
        stellation->Free(false);
        state.ResumeTiming();
    }
}

static void BM_StellationDiagrams(benchmark::State& state, const char* config)
{
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    Poly poly;
    if (!templ.Parse(config, false) || !poly.PrepareFromTemplate(&templ, 0))
    {
        state.SkipWithError("the model does not build");
        return;
    }
    TimeDiagrams(state, GetFaceStellation(poly));
}

// A library model of little symmetry and many planes: most of its lines cross inside the bounding
// square, so trimming the unbounded part and walking along lines dominate.
static void BM_StellationDiagramsOfRow(benchmark::State& state, const char* name)
{
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    Poly poly;
    const LibraryEntry* entry = FindLibraryEntry(name, nullptr, false);
    if (!entry || !CreateFromLibraryEntry(poly, &templ, entry, false))
    {
        state.SkipWithError("library model not built");
        return;
    }
    TimeDiagrams(state, GetFaceStellation(poly));
}

BENCHMARK_CAPTURE(BM_StellationDiagrams, Icosahedron, "3.3.3.3.3")->Unit(benchmark::kMicrosecond);
// 92 face planes in three types.
BENCHMARK_CAPTURE(BM_StellationDiagrams, SnubDodecahedron, "3.3.3.3.5")->Unit(benchmark::kMillisecond);
// Tens of thousands of regions over its face types.
BENCHMARK_CAPTURE(BM_StellationDiagramsOfRow, BigyrateDiminishedRhombicosidodecahedron,
                  "Bigyrate Diminished Rhombicosidodecahedron")
    ->Unit(benchmark::kMillisecond);
}  // namespace stellation_diagram_bench
