#include "kernel/NetTabSettings.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryLookup.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace net_bench
{
namespace
{
// Models of about 1,000 faces, built once: the 40 x 25 torus and the frequency-7 geodesic sphere.
Poly& Torus()
{
    static Poly* poly = [] {
        ScopedScriptedServices quiet;
        auto* p = new Poly();
        std::unique_ptr<SimplePoly> source = CreateTorus(0.3, 40, 25);
        CreatePoly(source.get(), p, false, true);
        return p;
    }();
    return *poly;
}

Poly& GeodesicSphere()
{
    static Poly* poly = [] {
        ScopedScriptedServices quiet;
        static PolyTemplate templ;
        Poly icosahedron;
        icosahedron.CreateFromLibraryEntry(&templ, FindLibraryEntry("Icosahedron", nullptr, false), false);
        std::unique_ptr<SimplePoly> source = icosahedron.Subdivide(true, 7);
        auto* p = new Poly();
        CreatePoly(source.get(), p, false, true);
        return p;
    }();
    return *poly;
}

// Argument 0: colours may mix on a net; 1: one colour per net, which cuts between the colours.
void RunCreateNets(benchmark::State& state, Poly& poly)
{
    ScopedScriptedServices quiet;
    UnitSettings& units = GetUnitSettings();
    const int savedMode = units.mColorPagesMode;
    units.mColorPagesMode = state.range(0) ? kSingleColorPages : kMultiColorPages;
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&poly, false);
    for (auto _ : state)
    {
        mesh->CreateNets();
        benchmark::DoNotOptimize(mesh->GetNumNetTypes());
    }
    state.counters["faces"] = double(mesh->GetNumFaces());
    state.counters["nets"] = double(mesh->GetNumNetTypes());
    state.SetItemsProcessed(state.iterations() * int64_t(mesh->GetNumFaces()));
    units.mColorPagesMode = savedMode;
}

void BM_CreateNetsOfTorus(benchmark::State& state)
{
    RunCreateNets(state, Torus());
}
BENCHMARK(BM_CreateNetsOfTorus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CreateNetsOfGeodesicSphere(benchmark::State& state)
{
    RunCreateNets(state, GeodesicSphere());
}
BENCHMARK(BM_CreateNetsOfGeodesicSphere)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The tabs alone on nets built once: argument 2 single tabs, 3 double tabs.
void RunCreateTabs(benchmark::State& state, Poly& poly)
{
    ScopedScriptedServices quiet;
    NetTabSettings& tabs = GetNetTabSettings();
    const int savedType = tabs.tabType;
    tabs.tabType = int(state.range(0));
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&poly, false);
    mesh->CreateNets();
    for (auto _ : state)
    {
        mesh->CreateTabs();
        benchmark::DoNotOptimize(mesh->mFoldAmount);
    }
    state.counters["faces"] = double(mesh->GetNumFaces());
    state.SetItemsProcessed(state.iterations() * int64_t(mesh->GetNumFaces()));
    tabs.tabType = savedType;
}

void BM_CreateTabsOfTorus(benchmark::State& state)
{
    RunCreateTabs(state, Torus());
}
BENCHMARK(BM_CreateTabsOfTorus)->Arg(kTabTypeSingle)->Arg(kTabTypeDouble)->Unit(benchmark::kMillisecond);

void BM_CreateTabsOfGeodesicSphere(benchmark::State& state)
{
    RunCreateTabs(state, GeodesicSphere());
}
BENCHMARK(BM_CreateTabsOfGeodesicSphere)->Arg(kTabTypeSingle)->Arg(kTabTypeDouble)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace net_bench
