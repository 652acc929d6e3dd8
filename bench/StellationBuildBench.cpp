#include "kernel/ScriptedServices.h"
#include "model/CreatePoly.h"
#include "model/FaceType.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/PolyMorphs.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace stellation_build_bench
{
// Builds the stellation each round and frees it (which marks it declined) untimed; false when it
// does not build.
static bool TimeBuilds(benchmark::State& state, Poly& poly, Stellation* stellation)
{
    int cells = 0;
    for (auto _ : state)
    {
        CreateStellation(poly, stellation, kStellationBuilt);
        if (!stellation->IsBuilt())
        {
            state.SkipWithError("the stellation does not build");
            return false;
        }
        cells = stellation->GetNumCellRecords();
        benchmark::DoNotOptimize(cells);
        state.PauseTiming();
        stellation->Free(false);
        stellation->mBuildDeclined = false;
        state.ResumeTiming();
    }
    state.counters["cell records"] = cells;
    return true;
}

// The model of a vertex configuration; false (the benchmark skipped) when it does not build.
static bool BuildLibraryModel(benchmark::State& state, const char* config, PolyTemplate& templ, Poly& poly)
{
    if (templ.Parse(config, false) && poly.PrepareFromTemplate(&templ, 0))
        return true;
    state.SkipWithError("the model does not build");
    return false;
}

// A vertex configuration's model and the side of it that is stellated.
struct SideOfLibraryModel
{
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    Poly poly;
    Stellation* side = nullptr;

    bool Build(benchmark::State& state, const char* config, bool dual)
    {
        if (!BuildLibraryModel(state, config, templ, poly))
            return false;
        side = dual ? GetVertStellation(poly) : GetFaceStellation(poly);
        return true;
    }
};

// The whole stellation build of one side: diagrams, links, facets, the cells in their layers, their
// axes and the original polyhedron. The model is built once; each round frees the stellation (which
// marks it declined) and builds it again.
static void BM_StellationBuild(benchmark::State& state, const char* config, bool dual)
{
    SideOfLibraryModel model;
    if (model.Build(state, config, dual))
        TimeBuilds(state, model.poly, model.side);
}

BENCHMARK_CAPTURE(BM_StellationBuild, Icosahedron, "3.3.3.3.3", false)->Unit(benchmark::kMicrosecond);
// The dual of the icosidodecahedron: 30 rhombi.
BENCHMARK_CAPTURE(BM_StellationBuild, RhombicTriacontahedron, "3.5.3.5", true)->Unit(benchmark::kMillisecond);
// 92 face planes in three types.
BENCHMARK_CAPTURE(BM_StellationBuild, SnubDodecahedron, "3.3.3.3.5", false)->Unit(benchmark::kMillisecond);

// A dual morph half way, as a pane puts it in memory: 240 face planes in four types, each type's
// diagram cut by the other 239.
static void BM_StellationBuildOfMorph(benchmark::State& state, const char* config, double t)
{
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    Poly source;
    if (!BuildLibraryModel(state, config, templ, source))
        return;
    std::unique_ptr<SimplePoly> morph = CreateTiltingQuadsMorph(source, t, 0);
    Poly poly;
    if (!morph || !CreatePoly(morph.get(), &poly, false, true))
    {
        state.SkipWithError("the morph does not build");
        return;
    }
    Stellation* stellation = GetFaceStellation(poly);
    int types = 0;
    for (const FaceType* type = poly.GetSide(false).mFirstFaceType; type; type = type->mNextFaceType)
        ++types;
    if (!TimeBuilds(state, poly, stellation))
        return;
    state.counters["faces"] = poly.mFaces.mCount;
    state.counters["types"] = types;
    state.counters["complexity"] = stellation->GetComplexity();
}
BENCHMARK_CAPTURE(BM_StellationBuildOfMorph, SmallDodecicosidodecahedronHalfTilted, "5.10.3/2.10", 0.5)
    ->Unit(benchmark::kMillisecond);

// Freeing a built stellation, as each model change and each undo step dropped does: the build is
// untimed.
static void BM_StellationFree(benchmark::State& state, const char* config, bool dual)
{
    SideOfLibraryModel model;
    if (!model.Build(state, config, dual))
        return;
    for (auto _ : state)
    {
        state.PauseTiming();
        model.side->mBuildDeclined = false;
        CreateStellation(model.poly, model.side, kStellationBuilt);
        if (!model.side->IsBuilt())
        {
            state.SkipWithError("the stellation does not build");
            return;
        }
        state.ResumeTiming();
        model.side->Free(false);
    }
}
BENCHMARK_CAPTURE(BM_StellationFree, SnubDodecahedron, "3.3.3.3.5", false)->Unit(benchmark::kMillisecond);
}  // namespace stellation_build_bench
