/*
 * Times the enumeration of stellations, either as a full count or as a fixed number of single
 * steps from the core. Both benchmarks build a polyhedron and its stellation untimed, then switch
 * the global stellation criterion for the timed loop and put the old one back afterwards. The
 * scripted services are set up before the build and outlive the built model.
 */
#include "kernel/BigUInt.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/StellationOptions.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace miller_bench
{
namespace
{
// Kept on the heap so that the addresses handed out while building stay valid when ownership
// moves. As poly is declared after templ, it is destroyed first.
struct BuiltSide
{
    PolyTemplate templ;
    Poly poly;
    Stellation* stellation = nullptr;
};

// Gives null if the configuration does not parse, the model cannot be prepared or the stellation
// is not built; dual picks the vertex stellation instead of the face one.
std::unique_ptr<BuiltSide> BuildSide(const char* config, bool dual)
{
    auto side = std::make_unique<BuiltSide>();
    if (!side->templ.Parse(config, false) || !side->poly.PrepareFromTemplate(&side->templ, 0))
        return nullptr;
    side->stellation = dual ? GetVertStellation(side->poly) : GetFaceStellation(side->poly);
    CreateStellation(side->poly, side->stellation, kStellationBuilt);
    // The move is explicit because a conditional expression would otherwise try to copy the
    // unique_ptr.
    return side->stellation->IsBuilt() ? std::move(side) : nullptr;
}
}  // namespace

// A whole cycle under Miller's rules through the counting routine: the fast search, and the
// count over every subset of the cells for comparison.
static void BM_MillerCycle(benchmark::State& state, const char* config, int criterion)
{
    ScopedScriptedServices scripted;
    const auto side = BuildSide(config, false);
    if (!side)
    {
        state.SkipWithError("the stellation does not build");
        return;
    }
    const int saved = GetStellationCriterion();
    StoreStellationCriterion(criterion);
    uint32_t count = 0;
    for (auto _ : state)
    {
        if (!side->stellation->CountStellations())
        {
            state.SkipWithError("the count did not finish");
            // Leaves the loop rather than the function, so the saved criterion is still restored
            // below.
            break;
        }
        count = side->stellation->mNumStellations.Word(0);
        benchmark::DoNotOptimize(count);
    }
    StoreStellationCriterion(saved);
    state.counters["stellations"] = count;
}

BENCHMARK_CAPTURE(BM_MillerCycle, Icosahedron, "3.3.3.3.3", kCriterionMiller)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MillerCycle, IcosahedronSlow, "3.3.3.3.3", kCriterionMillerSlow)
    ->Unit(benchmark::kMillisecond);

// Steps from the core of the rhombic triacontahedron, counted in BigUInt under a progress level as
// the counting routine counts; a whole cycle there is far too long.
static void BM_MillerTriacontahedronSteps(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    const auto side = BuildSide("3.5.3.5", true);
    if (!side)
    {
        state.SkipWithError("the stellation does not build");
        return;
    }
    const int saved = GetStellationCriterion();
    StoreStellationCriterion(kCriterionMiller);
    Stellation* st = side->stellation;
    for (auto _ : state)
    {
        ProgressScope progress;
        BigUInt count, chirals;
        // Each pass restarts here, so passes repeat the same steps.
        st->GoToCore();
        for (int64_t i = 0; i < state.range(0); ++i)
        {
            // The current stellation is counted before stepping on, so the core itself is number
            // 1.
            count.AddWord(1);
            if (st->mNumUnmatchedChiralCells > 0)
                chirals.AddWord(1);
            if (!ShowProgress(kProgressKeepAlive) || !st->NextByCriteria())
                break;
        }
        benchmark::DoNotOptimize(count.Word(0));
    }
    StoreStellationCriterion(saved);
}

BENCHMARK(BM_MillerTriacontahedronSteps)->Arg(10000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace miller_bench
