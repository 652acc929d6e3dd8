#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/StellationOptions.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace stellation_stepping_bench
{
// The side's stellation of a model just made, built; null with the reason given to the benchmark.
static Stellation* BuiltStellation(benchmark::State& state, Poly& poly, bool modelMade, bool dual)
{
    if (!modelMade)
    {
        state.SkipWithError("the model does not build");
        return nullptr;
    }
    Stellation* stellation = dual ? GetVertStellation(poly) : GetFaceStellation(poly);
    CreateStellation(poly, stellation, kStellationBuilt);
    if (!stellation->IsBuilt())
    {
        state.SkipWithError("the stellation does not build");
        return nullptr;
    }
    return stellation;
}

// One full cycle of stepping from the core to the wrap through the counting routine, on a
// stellation built once.
static void BM_StellationStepping(benchmark::State& state, const char* config, bool dual, int criterion)
{
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    Poly poly;
    Stellation* stellation =
        BuiltStellation(state, poly, templ.Parse(config, false) && poly.PrepareFromTemplate(&templ, 0), dual);
    if (!stellation)
        return;
    const int savedCriterion = GetStellationCriterion();
    StoreStellationCriterion(criterion);
    uint32_t count = 0;
    for (auto _ : state)
    {
        if (!stellation->CountStellations())
        {
            state.SkipWithError("the count did not finish");
            break;
        }
        count = stellation->mNumStellations.NumWords() ? stellation->mNumStellations.Word(0) : 0;
        benchmark::DoNotOptimize(count);
    }
    StoreStellationCriterion(savedCriterion);
    state.counters["stellations"] = count;
}

BENCHMARK_CAPTURE(BM_StellationStepping, IcosahedronMainline, "3.3.3.3.3", false, kCriterionMainline);
BENCHMARK_CAPTURE(BM_StellationStepping, IcosahedronPrimary, "3.3.3.3.3", false, kCriterionPrimary);
BENCHMARK_CAPTURE(BM_StellationStepping, IcosahedronMonoacral, "3.3.3.3.3", false, kCriterionMonoacral);
BENCHMARK_CAPTURE(BM_StellationStepping, IcosahedronFullySupported, "3.3.3.3.3", false, kCriterionFullySupported);
BENCHMARK_CAPTURE(BM_StellationStepping, TriacontahedronMainline, "3.5.3.5", true, kCriterionMainline);
BENCHMARK_CAPTURE(BM_StellationStepping, TriacontahedronPrimary, "3.5.3.5", true, kCriterionPrimary);
BENCHMARK_CAPTURE(BM_StellationStepping, TriacontahedronMonoacral, "3.5.3.5", true, kCriterionMonoacral);
BENCHMARK_CAPTURE(BM_StellationStepping, TriacontahedronFullySupported, "3.5.3.5", true,
                  kCriterionFullySupported);

// Final Valid Stellation under Miller's rules on a model of low symmetry (a Johnson solid of 52
// faces with a five-fold axis and mirrors): the search replays every cell of the final stellation
// and asks for each whether the empty cells it borders still reach the outside.
static void BM_FinalValidMillerStellation(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    Poly poly;
    const LibraryEntry* entry = FindLibraryEntry("Metagyrate Diminished Rhombicosidodecahedron", nullptr, false);
    Stellation* stellation =
        BuiltStellation(state, poly, entry && CreateFromLibraryEntry(poly, &templ, entry, false), false);
    if (!stellation)
        return;
    const int savedCriterion = GetStellationCriterion();
    StoreStellationCriterion(kCriterionMiller);
    for (auto _ : state)
    {
        stellation->GoToCore();
        benchmark::DoNotOptimize(stellation->GoToFinal(true));
    }
    StoreStellationCriterion(savedCriterion);
    state.counters["cells"] = stellation->GetNumCellRecords();
    state.counters["included"] = stellation->GetNumIncludedCellsTotal();
}
BENCHMARK(BM_FinalValidMillerStellation)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every cell toggled and back by index, as undoing a stellation that differs from the model in every cell
// does (opening a model over a final stellation records that difference first).
static void BM_ToggleEveryCellByIndex(benchmark::State& state, const char* config)
{
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    Poly poly;
    Stellation* stellation =
        BuiltStellation(state, poly, templ.Parse(config, false) && poly.PrepareFromTemplate(&templ, 0), false);
    if (!stellation)
        return;
    std::vector<int> indices;
    for (int index = 0; stellation->FindCell(index); ++index)
        indices.push_back(index);
    for (auto _ : state)
        for (int pass = 0; pass < 2; ++pass)
            for (StellationCell* cell : stellation->FindCells(indices))
                StellationCell::SetIncluded(cell, !cell->IsIncluded());
    state.counters["cells"] = static_cast<double>(indices.size());
}

BENCHMARK_CAPTURE(BM_ToggleEveryCellByIndex, Rhombicosidodecahedron, "3.4.5.4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToggleEveryCellByIndex, SnubDodecahedron, "3.3.3.3.5")->Unit(benchmark::kMillisecond);
}  // namespace stellation_stepping_bench
