#include "BenchZonohedron.h"

#include "kernel/NetTabSettings.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetOutlineIndex.h"
#include "model/ColorSchemes.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/StellationSettings.h"
#include "operations/ParametricSolids.h"
#include "operations/PolySubdivide.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "mesh/StellationMesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// The geodesic sphere of the frequency on the named solid, built once per frequency: the
// icosahedron gives 20 f^2 faces, the dodecahedron 60 f^2.
Poly& GeodesicSphere(const char* solid, int frequency)
{
    static std::map<std::pair<std::string, int>, Poly*> made;
    Poly*& poly = made[{solid, frequency}];
    if (!poly)
    {
        ScopedScriptedServices quiet;
        static PolyTemplate templ;
        Poly base;
        CreateFromLibraryEntry(base, &templ, FindLibraryEntry(solid, nullptr, false), false);
        std::unique_ptr<SimplePoly> source = Subdivide(base, true, frequency);
        poly = new Poly();
        CreatePoly(source.get(), poly, false, true);
    }
    return *poly;
}

Poly& GeodesicSphere()
{
    return GeodesicSphere("Icosahedron", 7);
}

// The model's nets made again each round, colours placed on pages as the mode says.
void TimeCreateNets(benchmark::State& state, Poly& poly, int colorPagesMode)
{
    ScopedScriptedServices quiet;
    UnitSettings& units = GetUnitSettings();
    const int savedMode = units.mColorPagesMode;
    units.mColorPagesMode = colorPagesMode;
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

// Argument 0: colours may mix on a net; 1: one colour per net, which cuts between the colours.
void RunCreateNets(benchmark::State& state, Poly& poly)
{
    TimeCreateNets(state, poly, state.range(0) ? kSingleColorPages : kMultiColorPages);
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

// Growth with size: icosahedral geodesic spheres of about 10^3, 10^4, 5 * 10^4 and 10^5 faces; the second
// argument 1 puts one colour on a net, which makes a net of every face type of the sphere.
void BM_CreateNetsBySize(benchmark::State& state)
{
    Poly& poly = GeodesicSphere("Icosahedron", int(state.range(0)));
    const bool oneColour = state.range(1) != 0;
    state.SetLabel(oneColour ? "one colour a net" : "multi-colour");
    TimeCreateNets(state, poly, oneColour ? kSingleColorPages : kMultiColorPages);
}
BENCHMARK(BM_CreateNetsBySize)
    ->ArgsProduct({{7, 22, 50, 71}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The dodecahedron's frequency-30 geodesic sphere (54,000 faces), as the Poly menu makes it.
void BM_CreateNetsOfDodecahedronGeodesic30(benchmark::State& state)
{
    RunCreateNets(state, GeodesicSphere("Dodecahedron", 30));
}
BENCHMARK(BM_CreateNetsOfDodecahedronGeodesic30)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// The nets of the zonohedron of n zone vectors in general position (n (n - 1) parallelograms, no
// symmetry), colours mixing so that the nets merge into big ones; random use met 216 zones.
void BM_CreateNetsOfZonohedron(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    Poly poly;
    std::unique_ptr<SimplePoly> source = BenchRandomZonohedron(int(state.range(0)));
    CreatePoly(source.get(), &poly, false, true);
    TimeCreateNets(state, poly, kMultiColorPages);
}
BENCHMARK(BM_CreateNetsOfZonohedron)->Arg(60)->Arg(100)->Arg(216)->Unit(benchmark::kMillisecond)->Iterations(1);

// The overlap query of a facelet whose box spans the whole net, as long thin facelets of spiky
// meshes make when their nets merge: against the index of the biggest net of the frequency-22
// geodesic sphere's nets (one colour, so they merge into few).
void BM_NetOverlapQuerySpanningTheNet(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    UnitSettings& units = GetUnitSettings();
    const UnitSettings saved = units;
    units.mColorPagesMode = kSingleColorPages;
    units.mMaxFacesPerNet = 1000000;
    static PolyTemplate templ;
    Poly base;
    CreateFromLibraryEntry(base, &templ, FindLibraryEntry("Icosahedron", nullptr, false), false);
    std::unique_ptr<SimplePoly> source = Subdivide(base, true, 22);
    Poly poly;
    CreatePoly(source.get(), &poly, false, true);
    poly.SetFaceColorScheme(kFaceColorSingle, kFaceColorBasicMask);
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&poly, false);
    mesh->CreateNets();
    Net* biggest = nullptr;
    for (NetType* type = mesh->mNetTypes; type; type = type->mNext)
        for (Net* net = type->GetFirstNet(); net && net < type->GetFirstNet() + type->mNumNets; ++net)
            if (!biggest || Net::GetNumFaces(net) > Net::GetNumFaces(biggest))
                biggest = net;
    if (!biggest)
    {
        units = saved;
        state.SkipWithError("no nets");
        return;
    }
    NetOutlineIndex index(biggest);
    Vec2D lo{1e300, 1e300}, hi{-1e300, -1e300};
    for (Face3D* f = biggest->mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            const Vec2D& p = f->mEdges[size_t(k)].mNetPos;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    std::vector<Edge3D*> near;
    for (auto _ : state)
    {
        index.FindNear(lo, hi, near);
        benchmark::DoNotOptimize(near.data());
    }
    state.counters["net faces"] = double(Net::GetNumFaces(biggest));
    state.counters["edges"] = double(near.size());
    units = saved;
}
BENCHMARK(BM_NetOverlapQuerySpanningTheNet)->Unit(benchmark::kMicrosecond);
// The cell lines of every facelet of a star model (0: its own faces) or of its stellation by the
// layers, as a net pane with cell lines shown draws them each frame: a face of the model is crossed
// by dozens of lines, each met from both sides.
void BM_CellLinesOfStellation(benchmark::State& state, const char* name, int layers)
{
    ScopedScriptedServices quiet;
    PolyTemplate templ;
    Poly poly;
    CreateFromLibraryEntry(poly, &templ, FindLibraryEntry(name, nullptr, false), false);
    Stellation* side = GetFaceStellation(poly);
    CreateStellation(poly, side, kStellationBuilt);
    if (!side->IsBuilt())
    {
        state.SkipWithError("the stellation does not build");
        return;
    }
    for (StellationCell* cell = side->mFirstCell; cell; cell = cell->next)
        StellationCell::SetIncluded(cell, cell->mLayer && cell->mLayer->mNumber <= layers);
    Model3D* mesh = GetStellationMesh(*side, false);
    if (!mesh)
    {
        state.SkipWithError("no mesh");
        return;
    }
    StellationSettings& settings = GetStellationSettings();
    const bool savedShown = settings.showCellLines;
    settings.showCellLines = true;
    size_t lines = 0, most = 0;
    for (auto _ : state)
    {
        lines = most = 0;
        for (int i = 0; i < mesh->GetNumFaces(); ++i)
        {
            RecordingSceneDrawer drawer;
            {
                ScopedSceneDrawer scope(&drawer);
                mesh->GetFace(i)->DrawCellLines(false, 1.0);
            }
            const size_t drawn = size_t(drawer.CountCalls("Line"));
            lines += drawn;
            most = std::max(most, drawn);
        }
        benchmark::DoNotOptimize(lines);
    }
    settings.showCellLines = savedShown;
    state.counters["facelets"] = double(mesh->GetNumFaces());
    state.counters["lines"] = double(lines);
    state.counters["most_in_one"] = double(most);
}
BENCHMARK_CAPTURE(BM_CellLinesOfStellation, GreatDirhombicosidodecahedron, "Great Dirhombicosidodecahedron", 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CellLinesOfStellation, GreatDirhombicosidodecahedronFirst, "Great Dirhombicosidodecahedron", 1)
    ->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace net_bench
