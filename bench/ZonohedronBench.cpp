#include "BenchZonohedron.h"
#include "kernel/PointList.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/PolySubdivide.h"
#include "operations/PolyZonohedra.h"
#include "operations/Zonohedron.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace zonohedron_bench
{
// The zonohedron of n zones in general position: n (n - 1) parallelograms, every pair of zones
// tested against every other zone.
static void BM_CreateZonohedron(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    const int n = int(state.range(0));
    PointList zones;
    BenchRandomZones(zones, n);
    for (auto _ : state)
    {
        std::unique_ptr<SimplePoly> made = CreateZonohedron(zones, "zones");
        if (!made || made->mNumFaces != n * (n - 1))
        {
            state.SkipWithError("zonohedron not made");
            return;
        }
        benchmark::DoNotOptimize(made.get());
    }
    state.SetItemsProcessed(state.iterations() * n * (n - 1));
}
BENCHMARK(BM_CreateZonohedron)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

int64_t gNow = 0;

// Keeps the longest time between two turns of the progress window's input.
class GapServices : public ScriptedServices
{
public:
    double longest = 0.0;

    void OpenProgressWindow() override
    {
        ScriptedServices::OpenProgressWindow();
        mLast = std::chrono::steady_clock::now();
    }
    ProgressInput PumpProgressWindow() override
    {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - mLast).count());
        mLast = now;
        return ScriptedServices::PumpProgressWindow();
    }

private:
    std::chrono::steady_clock::time_point mLast = std::chrono::steady_clock::now();
};

// Zonohedrify as the Poly menu runs it with the dialog's defaults (a zone for each pair of opposite
// vertices) on the icosahedron's geodesic sphere of the frequency: 3 gives 46 zones and 2,070
// faces, 4 gives 81 zones and 6,480 faces. The model is built from the zonohedron as the command
// adopts it.
static void BM_ZonohedrifyGeodesic(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    Poly base;
    CreateFromLibraryEntry(base, &templ, FindLibraryEntry("Icosahedron", nullptr, false), false);
    std::unique_ptr<SimplePoly> sphere = Subdivide(base, true, int(state.range(0)));
    Poly source;
    if (!sphere || !CreatePoly(sphere.get(), &source, false, true))
    {
        state.SkipWithError("sphere not made");
        return;
    }
    const ZoneOptions options;
    int faces = 0;
    // The progress window opens at once, and the longest stretch between two turns of its input
    // is kept: while one lasts, the window can neither redraw nor cancel.
    const int64_t savedNow = gNow;
    const ProgressClock savedClock = SetProgressClock([] { return gNow += 2000; });
    GapServices services;
    UserServices* savedServices = SetServices(&services);
    for (auto _ : state)
    {
        std::unique_ptr<SimplePoly> made = Zonohedrify(source, options);
        Poly result;
        if (!made || !CreatePoly(made.get(), &result, false, false))
        {
            state.SkipWithError("zonohedron not made");
            return;
        }
        faces = result.mFaces.mCount;
        benchmark::DoNotOptimize(faces);
    }
    SetServices(savedServices);
    SetProgressClock(savedClock);
    gNow = savedNow;
    state.counters["faces"] = faces;
    state.counters["longest_gap_ms"] = services.longest;
}
BENCHMARK(BM_ZonohedrifyGeodesic)->Arg(3)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace zonohedron_bench
