#include "BenchIcosahedron.h"
#include "CpuClocks.h"

#include "kernel/ScriptedServices.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/WatermanHull.h"
#include "operations/PolyConversion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace create_poly_bench
{
namespace
{
// The icosahedron carrying its group, as the current model hands it over; the group is fitted to
// the icosahedron where it lies, so that the sphere is the one the subdivision below makes.
std::unique_ptr<SimplePoly> IcosahedronWithGroup()
{
    auto base = BenchIcosahedron();
    base->mFlags |= SimplePoly::kKeepOrientation;
    bool reflexible = false;
    const std::unique_ptr<SymGroup> group = base->FindSymmetries(reflexible);
    base->mFlags &= ~SimplePoly::kKeepOrientation;
    base->SetSymGroup(group.get());
    return base;
}

// A geodesic sphere becoming the model: symmetry detection, the elements with their poles and
// frames, and the face-type analysis. The sphere carries the group of the model it was made from,
// as the geodesic command's does, so the detection only confirms it.
void BM_CreatePolyGeodesic(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const auto base = IcosahedronWithGroup();
    const int parts = int(state.range(0));
    int faces = 0;
    Poly poly;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto sphere = SimplePoly::Subdivide(*base, SimplePoly::kGeodesic, parts);
        faces = sphere->mNumFaces;
        state.ResumeTiming();
        const bool ok = CreatePoly(sphere.get(), &poly, false, true);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["faces"] = faces;
    state.counters["model_verts"] = poly.mVerts.mCount;
    state.counters["model_edges"] = poly.mNumEdges;
    state.counters["model_faces"] = poly.mFaces.mCount;
    state.SetItemsProcessed(state.iterations() * int64_t(faces));
}
// 23, 71, 141 and 200 make about 10^4, 10^5, 4*10^5 and 8*10^5 faces: the growth between them shows
// whether the analysis keeps to n log n.
BENCHMARK(BM_CreatePolyGeodesic)->Arg(23)->Arg(71)->Arg(141)->Arg(200)->Unit(benchmark::kMillisecond);

// The same sphere without a group to confirm: the full search, from the hull on.
void BM_CreatePolyGeodesicSearched(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const auto base = BenchIcosahedron();
    const int parts = int(state.range(0));
    Poly poly;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto sphere = SimplePoly::Subdivide(*base, SimplePoly::kGeodesic, parts);
        state.ResumeTiming();
        const bool ok = CreatePoly(sphere.get(), &poly, false, true);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["faces"] = poly.mFaces.mCount;
}
BENCHMARK(BM_CreatePolyGeodesicSearched)->Arg(71)->Arg(200)->Unit(benchmark::kMillisecond);

// Subdividing the icosahedron into the geodesic sphere of the frequency: every grid point is
// looked up once per triangle that has it, so the vertex lookup sets the pace. The time should
// grow no faster than V log V.
void BM_SubdivideIcosahedron(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const auto base = BenchIcosahedron();
    const int frequency = int(state.range(0));
    int verts = 0;
    for (auto _ : state)
    {
        auto sphere = SimplePoly::Subdivide(*base, SimplePoly::kGeodesic, frequency);
        verts = sphere ? sphere->mNumVerts : -1;
        benchmark::DoNotOptimize(sphere);
    }
    state.counters["verts"] = verts;
    state.SetItemsProcessed(state.iterations() * int64_t(verts));
}
// The same frequencies as the analysis above, to set its time against the subdivision's.
BENCHMARK(BM_SubdivideIcosahedron)
    ->Arg(23)
    ->Arg(50)
    ->Arg(71)
    ->Arg(100)
    ->Arg(141)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Times of one geodesic sphere: subdividing the icosahedron, and making the sphere the model.
struct GeodesicTimes
{
    double subdivideCpu = 0.0, subdivideWall = 0.0, subdivideAll = 0.0;
    double modelCpu = 0.0, modelWall = 0.0, modelAll = 0.0;
    int faces = 0;
    bool ok = false;
};

GeodesicTimes TimeGeodesic(const SimplePoly& base, int frequency, Poly& poly)
{
    GeodesicTimes t;
    const double cpu0 = ThreadCpuSeconds(), wall0 = WallSeconds(), all0 = ProcessCpuSeconds();
    auto sphere = SimplePoly::Subdivide(base, SimplePoly::kGeodesic, frequency);
    const double cpu1 = ThreadCpuSeconds(), wall1 = WallSeconds(), all1 = ProcessCpuSeconds();
    t.faces = sphere ? sphere->mNumFaces : 0;
    t.ok = sphere && CreatePoly(sphere.get(), &poly, false, true);
    const double cpu2 = ThreadCpuSeconds(), wall2 = WallSeconds(), all2 = ProcessCpuSeconds();
    t.subdivideCpu = cpu1 - cpu0;
    t.subdivideWall = wall1 - wall0;
    t.subdivideAll = all1 - all0;
    t.modelCpu = cpu2 - cpu0;
    t.modelWall = wall2 - wall0;
    t.modelAll = all2 - all0;
    return t;
}

// The symmetry search alone on the geodesic sphere carrying its group: the turns of the group tested
// over the whole model, the mirror, the faces sorted round the vertices. "search_s": the median
// processor time of the calling thread, "wall_s" that by the clock, which counts the turn tested
// beside the first on another thread.
void BM_FindSymmetriesOfGeodesic(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const auto base = IcosahedronWithGroup();
    std::vector<double> cpu, wall;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto sphere = SimplePoly::Subdivide(*base, SimplePoly::kGeodesic, int(state.range(0)));
        state.ResumeTiming();
        const double cpu0 = ThreadCpuSeconds(), wall0 = WallSeconds();
        bool reflexible = false;
        const std::unique_ptr<SymGroup> group = sphere->FindSymmetries(reflexible);
        cpu.push_back(ThreadCpuSeconds() - cpu0);
        wall.push_back(WallSeconds() - wall0);
        if (!group || group->mKind != SymGroup::kIcosahedral || !reflexible)
        {
            state.SkipWithError("not the full icosahedral group");
            return;
        }
        state.PauseTiming();
        sphere.reset();
        state.ResumeTiming();
    }
    state.counters["search_s"] = Median(cpu);
    state.counters["wall_s"] = Median(wall);
}
BENCHMARK(BM_FindSymmetriesOfGeodesic)->Arg(200)->Iterations(5)->Unit(benchmark::kMillisecond);

// The geodesic sphere made the model (Subdivide and CreatePoly) against the subdivision alone, both
// timed in every iteration. "ratio": the median processor time of every thread for the whole over
// that for the subdivision, so that work handed to helper threads counts; "thread_ratio" the same
// on the calling thread alone, "wall_ratio" by the clock. The model is emptied untimed before each
// round, so that no round pays for taking down the one before.
void BM_GeodesicModelOverSubdivide(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const auto base = IcosahedronWithGroup();
    const int frequency = int(state.range(0));
    std::vector<double> subCpu, subWall, subAll, modelCpu, modelWall, modelAll;
    int faces = 0;
    for (auto _ : state)
    {
        Poly poly;
        const GeodesicTimes t = TimeGeodesic(*base, frequency, poly);
        if (!t.ok)
        {
            state.SkipWithError("the sphere was not created");
            return;
        }
        state.PauseTiming();
        poly.Clear();
        state.ResumeTiming();
        faces = t.faces;
        subCpu.push_back(t.subdivideCpu);
        subWall.push_back(t.subdivideWall);
        modelCpu.push_back(t.modelCpu);
        modelWall.push_back(t.modelWall);
        subAll.push_back(t.subdivideAll);
        modelAll.push_back(t.modelAll);
    }
    state.counters["faces"] = faces;
    state.counters["subdivide_ms"] = 1e3 * Median(subAll);
    state.counters["model_ms"] = 1e3 * Median(modelAll);
    state.counters["ratio"] = Median(modelAll) / Median(subAll);
    state.counters["thread_ratio"] = Median(modelCpu) / Median(subCpu);
    state.counters["wall_ratio"] = Median(modelWall) / Median(subWall);
}
BENCHMARK(BM_GeodesicModelOverSubdivide)->Arg(50)->Arg(71)->Arg(100)->Arg(200)->Iterations(5)->Unit(benchmark::kMillisecond);

// How the geodesic model's time grows from about 10^5 faces (frequency 71) to about 10^6
// (frequency 224), the two sizes taking turns: "exponent" is the log of the ratio of the median
// times over the log of the ratio of the faces; 1 is linear.
void BM_GeodesicModelGrowth(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const auto base = IcosahedronWithGroup();
    constexpr int kSmall = 71, kLarge = 224;
    std::vector<double> smallCpu, largeCpu, smallWall, largeWall;
    int smallFaces = 0, largeFaces = 0;
    for (auto _ : state)
    {
        for (const int frequency : {kSmall, kLarge})
        {
            Poly poly;
            const GeodesicTimes t = TimeGeodesic(*base, frequency, poly);
            if (!t.ok)
            {
                state.SkipWithError("the sphere was not created");
                return;
            }
            state.PauseTiming();
            poly.Clear();
            state.ResumeTiming();
            const bool small = frequency == kSmall;
            (small ? smallFaces : largeFaces) = t.faces;
            (small ? smallCpu : largeCpu).push_back(t.modelCpu - t.subdivideCpu);
            (small ? smallWall : largeWall).push_back(t.modelWall - t.subdivideWall);
        }
    }
    const double faceGrowth = std::log(double(largeFaces) / double(smallFaces));
    state.counters["small_faces"] = smallFaces;
    state.counters["large_faces"] = largeFaces;
    state.counters["small_ms"] = 1e3 * Median(smallCpu);
    state.counters["large_ms"] = 1e3 * Median(largeCpu);
    state.counters["exponent"] = std::log(Median(largeCpu) / Median(smallCpu)) / faceGrowth;
    state.counters["wall_exponent"] = std::log(Median(largeWall) / Median(smallWall)) / faceGrowth;
}
BENCHMARK(BM_GeodesicModelGrowth)->Iterations(3)->Unit(benchmark::kMillisecond);

// Makes the geodesic sphere of the benchmark's frequency the model; false, the benchmark skipped, when
// it could not be made.
bool AnalyseGeodesic(benchmark::State& state, const SimplePoly& base, Poly& poly)
{
    auto sphere = SimplePoly::Subdivide(base, SimplePoly::kGeodesic, int(state.range(0)));
    if (CreatePoly(sphere.get(), &poly, false, true))
        return true;
    state.SkipWithError("the sphere was not created");
    return false;
}

// The face diagrams of both sides of the analysed sphere, built again: one per face type, with the
// copies of its region classes for every face of the type.
void BM_FaceDiagramsGeodesic(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    Poly poly;
    if (!AnalyseGeodesic(state, *IcosahedronWithGroup(), poly))
        return;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The copies of the last round go, as when the model is recoloured.
        poly.RecolourFaceDiagrams();
        state.ResumeTiming();
        poly.CreateAllPolygonsForDrawing();
    }
    state.counters["face_types"] = poly.GetSide(false).mNumFaceTypes + poly.GetSide(true).mNumFaceTypes;
}
BENCHMARK(BM_FaceDiagramsGeodesic)->Arg(71)->Arg(200)->Unit(benchmark::kMillisecond);

// The way back: the plain form of both sides of the analysed sphere.
void BM_CreateSimplePolyGeodesic(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    Poly poly;
    if (!AnalyseGeodesic(state, *BenchIcosahedron(), poly))
        return;
    for (auto _ : state)
    {
        auto back = CreateSimplePoly(poly, Poly::kConvertBase, nullptr, nullptr);
        auto dual = CreateSimplePoly(poly, Poly::kConvertDual, nullptr, nullptr);
        benchmark::DoNotOptimize(back);
        benchmark::DoNotOptimize(dual);
    }
    state.counters["faces"] = poly.mFaces.mCount;
    state.SetItemsProcessed(state.iterations() * int64_t(poly.mFaces.mCount + poly.mVerts.mCount));
}
BENCHMARK(BM_CreateSimplePolyGeodesic)->Arg(71)->Unit(benchmark::kMillisecond);

// The largest Waterman polyhedron the program makes, about each centre: the lattice shell, its hull
// and the analysis, as Create Waterman Polyhedron and Next Polyhedron run them.
void BM_CreatePolyWaterman(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const int centre = int(state.range(0));
    int faces = 0;
    Poly poly;
    for (auto _ : state)
    {
        auto hull = CreateWatermanHull(centre, 10);
        const bool ok = hull && CreatePoly(hull.get(), &poly, false, false);
        faces = poly.mFaces.mCount;
        benchmark::DoNotOptimize(ok);
    }
    state.counters["faces"] = faces;
}
BENCHMARK(BM_CreatePolyWaterman)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The shell of the Waterman polyhedron of the given root about a lattice point of the face-centred
// cubic lattice (even coordinate sums, squared radius 2 root), in lattice order: the points farther
// than one unit inside the sphere cannot be corners.
std::unique_ptr<SimplePoly> WatermanShell(int root)
{
    const int x2Max = 2 * root;
    const double s = std::sqrt(double(x2Max));
    const int dMin = int(std::floor((s - 1.0) * (s - 1.0))) + 1;
    const int r = int(std::floor(s));
    std::vector<Vec3D> points;
    for (int x = -r; x <= r; ++x)
        for (int y = -r; y <= r; ++y)
        {
            const int rest = x * x + y * y;
            if (rest > x2Max)
                continue;
            // From the inner sphere's reach outwards: a few steps inside it are skipped by the test.
            const int inner = dMin > rest ? std::max(int(std::sqrt(double(dMin - rest))) - 1, 0) : 0;
            for (int z = -r; z <= r; ++z)
            {
                if (z > -inner && z < inner)
                    z = inner;
                const int d = rest + z * z;
                if (((x + y + z) & 1) == 0 && d >= dMin && d <= x2Max)
                    points.push_back({double(x), double(y), double(z)});
            }
        }
    auto shell = std::make_unique<SimplePoly>(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        shell->mVerts[i].SetPos(points[i]);
    return shell;
}

// Waterman polyhedra of roots far beyond the dialog's, each step as Create Waterman Polyhedron runs
// it: the lattice shell, its hull and the model made from the hull. Counters are processor times
// of every thread (CreatePoly runs some steps over several).
void BM_WatermanLargeRoot(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const int root = int(state.range(0));
    std::vector<double> shellTimes, hullTimes, modelTimes;
    int points = 0, faces = 0;
    for (auto _ : state)
    {
        Poly poly;
        double start = ProcessCpuSeconds();
        const std::unique_ptr<SimplePoly> shell = WatermanShell(root);
        shellTimes.push_back(ProcessCpuSeconds() - start);
        start = ProcessCpuSeconds();
        const std::unique_ptr<SimplePoly> hull = CreateConvexHull(shell.get(), 0);
        hullTimes.push_back(ProcessCpuSeconds() - start);
        start = ProcessCpuSeconds();
        const bool ok = hull && CreatePoly(hull.get(), &poly, false, false);
        modelTimes.push_back(ProcessCpuSeconds() - start);
        points = shell->mNumVerts;
        faces = ok ? poly.mFaces.mCount : -1;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["points"] = points;
    state.counters["faces"] = faces;
    state.counters["shell_s"] = median(shellTimes);
    state.counters["hull_s"] = median(hullTimes);
    state.counters["model_s"] = median(modelTimes);
}
BENCHMARK(BM_WatermanLargeRoot)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace create_poly_bench
