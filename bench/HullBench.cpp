// Our convex hull against Qhull's on the same points, in one run: the counter "ratio" of
// BM_HullOverQhull is our time over Qhull's.
#include "CpuClocks.h"
#include "support/QhullReference.h"

#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "model/CompoundPart.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/FaceTypePreparation.h"
#include "model/HullBuilder.h"
#include "model/OwnConvexHull.h"
#include "model/Poly.h"
#include "model/PolySide.h"
#include "model/SimpEdgeType.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/SymmetryDetection.h"
#include "model/VertexFans.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace hull_bench
{
namespace
{
// Points spread evenly over the unit sphere, the scale models have: all of them are corners, and
// some quadruples lie within the tolerance of one plane.
std::vector<Vec3D> SpherePoints(int n)
{
    std::mt19937_64 rng(1);
    std::normal_distribution<double> normal;
    std::vector<Vec3D> points;
    points.reserve(size_t(n));
    while (int(points.size()) < n)
    {
        Vec3D v{normal(rng), normal(rng), normal(rng)};
        if (Vec3Normalize(v))
            points.push_back(v);
    }
    return points;
}

// A model holding the points as vertices, ready for the hull in place.
void ResetModel(SimplePoly& poly, const std::vector<Vec3D>& points)
{
    poly.mNumFaces = 0;
    for (size_t i = 0; i < points.size(); ++i)
        poly.mVerts[i].mFlags &= ~SimpleElem::kTemp;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_HullBuilder(benchmark::State& state)
{
    const std::vector<Vec3D> points = SpherePoints(int(state.range(0)));
    for (auto _ : state)
    {
        HullBuilder hull;
        benchmark::DoNotOptimize(hull.Build(points, kTol));
        benchmark::DoNotOptimize(hull.NumFaces());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HullBuilder)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The program's path: the faces written into the model's records.
void BM_SimplePolyHull(benchmark::State& state)
{
    const std::vector<Vec3D> points = SpherePoints(int(state.range(0)));
    SimplePoly poly(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        poly.mVerts[i].SetPos(points[i]);
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetModel(poly, points);
        state.ResumeTiming();
        benchmark::DoNotOptimize(poly.ComputeConvexHull(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SimplePolyHull)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Qhull(benchmark::State& state)
{
    const std::vector<Vec3D> points = SpherePoints(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QhullHullCounts(points));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Qhull)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Both hulls of the same points each iteration. "ratio": our model hull's time over Qhull's;
// "engine_ratio": the hull alone, without writing the model's faces.
void BM_HullOverQhull(benchmark::State& state)
{
    const std::vector<Vec3D> points = SpherePoints(int(state.range(0)));
    SimplePoly poly(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        poly.mVerts[i].SetPos(points[i]);
    double ours = 0.0, engine = 0.0, qhull = 0.0;
    for (auto _ : state)
    {
        ResetModel(poly, points);
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(poly.ComputeConvexHull(0));
        ours += Seconds(start);

        start = std::chrono::steady_clock::now();
        HullBuilder hull;
        benchmark::DoNotOptimize(hull.Build(points, kTol));
        engine += Seconds(start);

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(QhullHullCounts(points));
        qhull += Seconds(start);
    }
    state.counters["ours_s"] = ours / double(state.iterations());
    state.counters["engine_s"] = engine / double(state.iterations());
    state.counters["qhull_s"] = qhull / double(state.iterations());
    state.counters["ratio"] = ours / qhull;
    state.counters["engine_ratio"] = engine / qhull;
}
BENCHMARK(BM_HullOverQhull)->Arg(100000)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);

// The whole command against Qhull, in one run: a model of the points in, the hull model out, as
// Create Convex Hull makes it. "ratio": our time over Qhull's.
void BM_CreateConvexHullOverQhull(benchmark::State& state)
{
    const std::vector<Vec3D> points = SpherePoints(int(state.range(0)));
    SimplePoly source(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        source.mVerts[i].SetPos(points[i]);
    double ours = 0.0, qhull = 0.0, oursCpu = 0.0, qhullCpu = 0.0;
    int faces = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        double cpu = ThreadCpuSeconds();
        std::unique_ptr<SimplePoly> hull = CreateConvexHull(&source, 0);
        ours += Seconds(start);
        oursCpu += ThreadCpuSeconds() - cpu;
        faces = hull ? hull->mNumFaces : -1;
        hull.reset();

        start = std::chrono::steady_clock::now();
        cpu = ThreadCpuSeconds();
        benchmark::DoNotOptimize(QhullHullCounts(points));
        qhull += Seconds(start);
        qhullCpu += ThreadCpuSeconds() - cpu;
    }
    state.counters["ours_s"] = ours / double(state.iterations());
    state.counters["qhull_s"] = qhull / double(state.iterations());
    state.counters["ratio"] = ours / qhull;
    state.counters["cpu_ratio"] = oursCpu / qhullCpu;
    state.counters["faces"] = faces;
}
BENCHMARK(BM_CreateConvexHullOverQhull)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);

// The command alone, without Qhull beside it: the figure to profile its own steps by.
void BM_CreateConvexHull(benchmark::State& state)
{
    const std::vector<Vec3D> points = SpherePoints(int(state.range(0)));
    SimplePoly source(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        source.mVerts[i].SetPos(points[i]);
    for (auto _ : state)
    {
        std::unique_ptr<SimplePoly> hull = CreateConvexHull(&source, 0);
        benchmark::DoNotOptimize(hull);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateConvexHull)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The points of a side x side x side integer lattice in lattice order: x, then y, then z.
std::vector<Vec3D> LatticePoints(int side)
{
    std::vector<Vec3D> points;
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            for (int z = 0; z < side; ++z)
                points.push_back({double(x), double(y), double(z)});
    return points;
}

// The shell of a Waterman polyhedron about a lattice point of the face-centred cubic lattice (even
// coordinate sums), squared radius 2 root, in lattice order: the points farther than one unit
// inside the sphere cannot be corners.
std::vector<Vec3D> WatermanShellPoints(int root)
{
    const int x2Max = 2 * root;
    const double s = std::sqrt(double(x2Max));
    const int dMin = int(std::floor((s - 1.0) * (s - 1.0) - k4DTol)) + 1;
    const int r = int(std::floor(s + k4DTol));
    std::vector<Vec3D> points;
    for (int x = -r; x <= r; ++x)
        for (int y = -r; y <= r; ++y)
            for (int z = -r; z <= r; ++z)
            {
                const int d = x * x + y * y + z * z;
                if (((x + y + z) & 1) == 0 && d >= dMin && d <= x2Max)
                    points.push_back({double(x), double(y), double(z)});
            }
    return points;
}

std::vector<Vec3D> Shuffled(std::vector<Vec3D> points)
{
    std::shuffle(points.begin(), points.end(), std::mt19937_64(7));
    return points;
}

// CreateConvexHull of a model whose vertices were placed one by one, as a lattice builder or a
// model file places them.
void HullOfPlacedPoints(benchmark::State& state, const std::vector<Vec3D>& points)
{
    int faces = 0;
    for (auto _ : state)
    {
        SimplePoly source(int(points.size()), 0);
        for (size_t i = 0; i < points.size(); ++i)
            source.mVerts[i].SetPos(points[i]);
        auto hull = CreateConvexHull(&source, 0);
        faces = hull ? SimplePoly::CountFacesWithout(hull.get(), SimpleElem::kTemp) : -1;
        benchmark::DoNotOptimize(hull);
    }
    state.counters["points"] = double(points.size());
    state.counters["faces"] = faces;
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}

// Points in lattice order against the same points shuffled: the vertex lookup must not make the
// ordered ones dearer.
void BM_LatticeHull(benchmark::State& state, bool shuffled)
{
    const std::vector<Vec3D> points = LatticePoints(int(state.range(0)));
    HullOfPlacedPoints(state, shuffled ? Shuffled(points) : points);
}
BENCHMARK_CAPTURE(BM_LatticeHull, Ordered, false)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LatticeHull, Shuffled, true)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_WatermanShellHull(benchmark::State& state, bool shuffled)
{
    const std::vector<Vec3D> points = WatermanShellPoints(int(state.range(0)));
    HullOfPlacedPoints(state, shuffled ? Shuffled(points) : points);
}
BENCHMARK_CAPTURE(BM_WatermanShellHull, Ordered, false)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WatermanShellHull, Shuffled, true)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace hull_bench

namespace hull_bench
{
namespace
{
// n points uniformly inside the unit ball: most of them are inside the hull.
std::vector<Vec3D> BallPoints(int n)
{
    std::vector<Vec3D> points = SpherePoints(n);
    std::mt19937_64 rng(2);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (Vec3D& p : points)
        Vec3Scale(p, p, std::cbrt(unit(rng)));
    return points;
}

enum class Cloud
{
    kSphere,
    kBall,
    kLattice
};

std::vector<Vec3D> CloudPoints(Cloud cloud, int n)
{
    switch (cloud)
    {
    case Cloud::kSphere:
        return SpherePoints(n);
    case Cloud::kBall:
        return BallPoints(n);
    case Cloud::kLattice:
        break;
    }
    // The cube lattice with about n points, in lattice order.
    return LatticePoints(int(std::lround(std::cbrt(double(n)))));
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The engine, CreateConvexHull (as the commands call it, for the corners alone) and Qhull on the
// same points, alternated within each iteration;
// counters give the medians of their processor times and the ratios: "engine_ratio" and
// "create_ratio" are over Qhull, "create_over_engine" what the model records add. CreateConvexHull
// writes the records on work threads besides: "create_all_over_engine" counts every thread's time,
// "wall_create_over_engine" the clock's.
void BM_Hull3DVsQhull(benchmark::State& state, Cloud cloud)
{
    const std::vector<Vec3D> points = CloudPoints(cloud, int(state.range(0)));
    SimplePoly source(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        source.mVerts[i].SetPos(points[i]);
    std::vector<double> engine, create, createAll, engineWall, createWall, qhull;
    int faces = 0;
    for (auto _ : state)
    {
        auto wall = std::chrono::steady_clock::now();
        double cpu = ThreadCpuSeconds();
        {
            HullBuilder hull;
            benchmark::DoNotOptimize(hull.Build(points, kTol));
            faces = hull.NumFaces();
        }
        engine.push_back(ThreadCpuSeconds() - cpu);
        engineWall.push_back(Seconds(wall));

        wall = std::chrono::steady_clock::now();
        cpu = ThreadCpuSeconds();
        const double all = ProcessCpuSeconds();
        benchmark::DoNotOptimize(CreateConvexHull(&source, kHullCornersOnly));
        create.push_back(ThreadCpuSeconds() - cpu);
        createAll.push_back(ProcessCpuSeconds() - all);
        createWall.push_back(Seconds(wall));

        cpu = ThreadCpuSeconds();
        benchmark::DoNotOptimize(QhullHullCounts(points));
        qhull.push_back(ThreadCpuSeconds() - cpu);
    }
    const double e = Median(engine), c = Median(create), q = Median(qhull);
    state.counters["points"] = double(points.size());
    state.counters["faces"] = faces;
    state.counters["engine_s"] = e;
    state.counters["create_s"] = c;
    state.counters["qhull_s"] = q;
    state.counters["engine_ratio"] = e / q;
    state.counters["create_ratio"] = c / q;
    state.counters["create_over_engine"] = c / e;
    state.counters["create_all_over_engine"] = Median(createAll) / e;
    state.counters["wall_create_over_engine"] = Median(createWall) / Median(engineWall);
}
// 10^5 runs quickly; the 10^6 rows take a while and are left out with "/100000/".
BENCHMARK_CAPTURE(BM_Hull3DVsQhull, sphere, Cloud::kSphere)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hull3DVsQhull, ball, Cloud::kBall)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hull3DVsQhull, lattice, Cloud::kLattice)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);

// Each alone, to profile by.
void BM_Hull3DEngine(benchmark::State& state, Cloud cloud)
{
    const std::vector<Vec3D> points = CloudPoints(cloud, int(state.range(0)));
    for (auto _ : state)
    {
        HullBuilder hull;
        benchmark::DoNotOptimize(hull.Build(points, kTol));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}
BENCHMARK_CAPTURE(BM_Hull3DEngine, sphere, Cloud::kSphere)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hull3DEngine, ball, Cloud::kBall)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hull3DEngine, lattice, Cloud::kLattice)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Hull3DCreate(benchmark::State& state, Cloud cloud)
{
    const std::vector<Vec3D> points = CloudPoints(cloud, int(state.range(0)));
    SimplePoly source(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        source.mVerts[i].SetPos(points[i]);
    for (auto _ : state)
        benchmark::DoNotOptimize(CreateConvexHull(&source, kHullCornersOnly));
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}
BENCHMARK_CAPTURE(BM_Hull3DCreate, sphere, Cloud::kSphere)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hull3DCreate, ball, Cloud::kBall)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hull3DCreate, lattice, Cloud::kLattice)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The engine and CreateConvexHull on the same points, alternated within each iteration so that
// a shared machine's load falls on both alike: "create_over_engine" is the ratio of the medians of
// their wall-clock times, which count the model's records made on work threads.
void BM_Hull3DCreateOverEngine(benchmark::State& state, Cloud cloud)
{
    const std::vector<Vec3D> points = CloudPoints(cloud, int(state.range(0)));
    SimplePoly source(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        source.mVerts[i].SetPos(points[i]);
    std::vector<double> engine, create;
    for (auto _ : state)
    {
        auto wall = std::chrono::steady_clock::now();
        {
            HullBuilder hull;
            benchmark::DoNotOptimize(hull.Build(points, kTol));
        }
        engine.push_back(Seconds(wall));
        wall = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CreateConvexHull(&source, kHullCornersOnly));
        create.push_back(Seconds(wall));
    }
    const double e = Median(engine), c = Median(create);
    state.counters["engine_s"] = e;
    state.counters["create_s"] = c;
    state.counters["create_over_engine"] = c / e;
}
// The clouds whose hulls are small take milliseconds: more rounds steady their medians.
BENCHMARK_CAPTURE(BM_Hull3DCreateOverEngine, sphere, Cloud::kSphere)->Arg(100000)->Arg(1000000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hull3DCreateOverEngine, ball, Cloud::kBall)->Arg(100000)->Arg(1000000)->Iterations(31)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hull3DCreateOverEngine, lattice, Cloud::kLattice)->Arg(100000)->Arg(1000000)->Iterations(31)->Unit(benchmark::kMillisecond);

// Create Convex Hull's road without the window, as the command runs it: the hull of the model of
// the points (CreateConvexHullOfModel, which merges vertices in one place where faces share them)
// and the hull analysed into the current model (CreatePoly); the engine alone on the same points in
// the same iteration. Counters are medians of every thread's processor time ("_s"), the road's
// steps and the engine's: "road_over_engine" is the whole road over the engine,
// "thread_road_over_engine" the same on the calling thread alone, which work handed to helper
// threads would flatter.
void BM_Hull3DRoad(benchmark::State& state, Cloud cloud)
{
    ScopedScriptedServices quiet;
    const std::vector<Vec3D> points = CloudPoints(cloud, int(state.range(0)));
    std::vector<double> engineTimes, hullTimes, modelTimes, roadTimes, threadRoadTimes, threadEngineTimes;
    int faces = 0;
    for (auto _ : state)
    {
        double all = ProcessCpuSeconds(), thread = ThreadCpuSeconds();
        {
            HullBuilder engine;
            benchmark::DoNotOptimize(engine.Build(points, kTol));
        }
        engineTimes.push_back(ProcessCpuSeconds() - all);
        threadEngineTimes.push_back(ThreadCpuSeconds() - thread);

        state.PauseTiming();
        SimplePoly source(int(points.size()), 0);
        for (size_t i = 0; i < points.size(); ++i)
            source.mVerts[i].SetPos(points[i]);
        Poly poly;
        state.ResumeTiming();
        const double start = all = ProcessCpuSeconds();
        thread = ThreadCpuSeconds();
        std::unique_ptr<SimplePoly> hull = CreateConvexHullOfModel(source);
        double now = ProcessCpuSeconds();
        hullTimes.push_back(now - all);
        all = now;
        const bool ok = hull && CreatePoly(hull.get(), &poly, false, false);
        now = ProcessCpuSeconds();
        modelTimes.push_back(now - all);
        roadTimes.push_back(now - start);
        threadRoadTimes.push_back(ThreadCpuSeconds() - thread);
        faces = ok ? poly.mFaces.mCount : -1;
        state.PauseTiming();
        hull.reset();
        poly.Clear();
        state.ResumeTiming();
    }
    const double engine = Median(engineTimes), road = Median(roadTimes);
    state.counters["points"] = double(points.size());
    state.counters["faces"] = faces;
    state.counters["engine_s"] = engine;
    state.counters["hull_s"] = Median(hullTimes);
    state.counters["model_s"] = Median(modelTimes);
    state.counters["road_s"] = road;
    state.counters["road_over_engine"] = road / engine;
    state.counters["thread_road_over_engine"] = Median(threadRoadTimes) / Median(threadEngineTimes);
}
BENCHMARK_CAPTURE(BM_Hull3DRoad, sphere, Cloud::kSphere)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hull3DRoad, ball, Cloud::kBall)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Hull3DRoad, lattice, Cloud::kLattice)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The hull of n points on a sphere as Create Convex Hull makes it: every point a corner.
std::unique_ptr<SimplePoly> HullOfSpherePoints(int n)
{
    SimplePoly source(n, 0);
    const std::vector<Vec3D> points = SpherePoints(n);
    for (size_t i = 0; i < points.size(); ++i)
        source.mVerts[i].SetPos(points[i]);
    return CreateConvexHull(&source, kHullCornersOnly);
}

// The model made from the hull of n sphere points, as Create Convex Hull makes it; false when none.
bool MakeModelOfSphereHull(int n, Poly& poly)
{
    std::unique_ptr<SimplePoly> hull = HullOfSpherePoints(n);
    return hull && CreatePoly(hull.get(), &poly, false, false);
}

// The colouring that ends the model's analysis, on the hull of 10^5 sphere points made the model:
// about 200,000 face types and 100,000 vertex types, a type per element.
void BM_ColorFacesOfSphereHull(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    Poly poly;
    if (!MakeModelOfSphereHull(int(state.range(0)), poly))
    {
        state.SkipWithError("no model");
        return;
    }
    for (auto _ : state)
    {
        poly.ColorFaces(&poly.mFaces);
        poly.ColorFaces(&poly.mVerts);
    }
    state.counters["types"] = poly.GetSide(false).GetNumFaceTypes() + poly.GetSide(true).GetNumFaceTypes();
}
BENCHMARK(BM_ColorFacesOfSphereHull)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);

// The steps of the model's analysis that follow its types, each run again on the model made from
// the hull of 10^5 sphere points: the diagrams of all its faces and vertices (0), its edges (1),
// the turnings of its faces (2), its compound parts and areas (3), the turnings again with the
// tables of the types' members the analysis shares between its steps (4), the walk of the compound
// parts alone, the elements' areas measured beforehand as the analysis has them (5), that also on
// the hull of 4 * 10^5 points, as big as the geodesic sphere of frequency 200. Wall time: the
// diagrams and edges are shared out over threads, and all_threads_s is every thread's processor time.
void BM_AnalysisStepsOfSphereHull(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    Poly poly;
    if (!MakeModelOfSphereHull(int(state.range(0)), poly))
    {
        state.SkipWithError("no model");
        return;
    }
    const int step = int(state.range(1));
    const TypeMembers faceMembers(poly.mFaces, poly.GetSide(false).mFirstFaceType);
    const TypeMembers vertMembers(poly.mVerts, poly.GetSide(true).mFirstFaceType);
    std::vector<double> faceAreas(size_t(poly.mFaces.mCount)), vertAreas(size_t(poly.mVerts.mCount));
    for (FaceVert* e : poly.mFaces.Elements())
        faceAreas[size_t(e->mIndex)] = e->GetArea();
    for (FaceVert* e : poly.mVerts.Elements())
        vertAreas[size_t(e->mIndex)] = e->GetArea();
    std::vector<double> all;
    for (auto _ : state)
    {
        const double cpu = ProcessCpuSeconds();
        switch (step)
        {
        case 0:
            poly.CreateAllPolygonsForDrawing();
            break;
        case 1:
            poly.CreateEdges();
            break;
        case 2:
            poly.GetSide(false).SetFaceTurnings();
            poly.GetSide(true).SetFaceTurnings();
            break;
        case 4:
            poly.GetSide(false).SetFaceTurnings(nullptr, &faceMembers);
            poly.GetSide(true).SetFaceTurnings(nullptr, &vertMembers);
            break;
        case 5:
            FindCompoundPartsWithAreas(poly, faceAreas, vertAreas);
            break;
        default:
            poly.FindCompoundParts();
            poly.CalcSurfaceAreas();
            break;
        }
        all.push_back(ProcessCpuSeconds() - cpu);
    }
    state.counters["edges"] = poly.mNumEdges;
    state.counters["all_threads_s"] = Median(all);
}
BENCHMARK(BM_AnalysisStepsOfSphereHull)
    ->ArgsProduct({{100000}, {0, 1, 2, 3, 4, 5}})
    ->Args({400000, 5})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The edge types of the hull of 10^5 sphere points, found and freed: no symmetry, so an edge type
// per edge, some 300,000.
void BM_EdgeTypesOfSphereHull(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    std::unique_ptr<SimplePoly> hull = HullOfSpherePoints(int(state.range(0)));
    bool reflexible = false;
    std::unique_ptr<SymGroup> group = hull ? hull->FindSymmetries(reflexible) : nullptr;
    if (!group)
    {
        state.SkipWithError("no group");
        return;
    }
    int made = 0;
    for (auto _ : state)
    {
        // As the search left the model before it sorted the faces round the vertices.
        hull->mFlags &= ~SimplePoly::kSortedFaceLists;
        EdgeTypeList types(CreateEdgeTypes(*hull, *group));
        made = 0;
        for (const SimpEdgeType* t = types.get(); t; t = t->mNext)
            ++made;
    }
    state.counters["types"] = made;
}
BENCHMARK(BM_EdgeTypesOfSphereHull)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);

// Runs step on a hull of state.range(0) sphere points made afresh for each iteration, timing the
// step alone by the thread's processor time: its median goes to the counter. step answers what
// went wrong, or null.
template <class Step>
void TimeStepOnFreshSphereHull(benchmark::State& state, const char* counter, Step step)
{
    ScopedScriptedServices quiet;
    std::vector<double> cpu;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<SimplePoly> hull = HullOfSpherePoints(int(state.range(0)));
        if (!hull)
        {
            state.SkipWithError("no hull");
            return;
        }
        state.ResumeTiming();
        const double start = ThreadCpuSeconds();
        const char* wrong = step(*hull);
        cpu.push_back(ThreadCpuSeconds() - start);
        if (wrong)
            state.SkipWithError(wrong);
        state.PauseTiming();
        hull.reset();
        state.ResumeTiming();
    }
    state.counters[counter] = Median(cpu);
}

// The faces put in order round the vertices of the hull of 10^5 sphere points, as the search leaves
// it without symmetry, through an edge type per edge (second argument 0) or walked straight from
// the faces (1), as SortVertFaces does for a model whose every element is a type of its own.
void BM_SortVertFacesOfSphereHull(benchmark::State& state)
{
    const bool plain = state.range(1) != 0;
    const auto group = SymGroup::Create(SymGroup::kNoSymmetry);
    TimeStepOnFreshSphereHull(state, "thread_s", [&](SimplePoly& hull) -> const char* {
        // Timed too, but a pass of a few milliseconds.
        hull.ResetTypeIds();
        const bool sorted = plain ? SortVertFaces(hull, *group, true) : SortVertFacesByEdgeTypes(hull, *group, true);
        return sorted && hull.mEdgeOrbits ? nullptr : "not sorted";
    });
}
BENCHMARK(BM_SortVertFacesOfSphereHull)->Args({100000, 0})->Args({100000, 1})->Iterations(5)->Unit(benchmark::kMillisecond);

// The same sort laid from the fans the check that the model is its own hull walked, as the search
// does on a model that is: compare BM_SortVertFacesOfSphereHull/100000/1, the walk it spares.
void BM_SortKnownFansOfSphereHull(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const auto group = SymGroup::Create(SymGroup::kNoSymmetry);
    std::vector<double> cpu;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<SimplePoly> hull = HullOfSpherePoints(int(state.range(0)));
        KnownFans known;
        if (hull)
        {
            SymmetryDetection detection(*hull);
            detection.PrepareModel();
            std::vector<SimpleElem*> saved;
            OwnConvexHull(*hull, &saved, &known);
            RestoreVertFaceLists(*hull, saved);
        }
        if (known.start.empty())
        {
            state.SkipWithError("not its own hull");
            return;
        }
        state.ResumeTiming();
        const double start = ThreadCpuSeconds();
        const bool sorted = SortVertFaces(*hull, *group, true, &known);
        cpu.push_back(ThreadCpuSeconds() - start);
        if (!sorted || !hull->mEdgeOrbits)
            state.SkipWithError("not sorted");
        state.PauseTiming();
        hull.reset();
        state.ResumeTiming();
    }
    state.counters["thread_s"] = Median(cpu);
}
BENCHMARK(BM_SortKnownFansOfSphereHull)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

// The symmetry search on the hull of 10^5 sphere points as CreatePoly runs it: no axis and no mirror
// to find, every vertex and face a type of its own, the faces then sorted round the vertices.
void BM_FindSymmetriesOfSphereHull(benchmark::State& state)
{
    TimeStepOnFreshSphereHull(state, "search_s", [](SimplePoly& hull) -> const char* {
        bool reflexible = false;
        const std::unique_ptr<SymGroup> group = hull.FindSymmetries(reflexible);
        return !group || group->mKind != SymGroup::kNoSymmetry || reflexible ? "a symmetry found" : nullptr;
    });
}
BENCHMARK(BM_FindSymmetriesOfSphereHull)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The hull the symmetry search takes its candidates from, for the hull of 10^5 sphere points made
// the model: the model as its own hull (second argument 1), or the engine run again on its corners
// with the faces sorted round them, as the search did before (0).
void BM_SearchHullOfSphereHull(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    std::unique_ptr<SimplePoly> model = HullOfSpherePoints(int(state.range(0)));
    if (!model)
    {
        state.SkipWithError("no model");
        return;
    }
    SymmetryDetection detection(*model);
    detection.PrepareModel();
    const bool own = state.range(1) != 0;
    for (auto _ : state)
    {
        std::unique_ptr<SimplePoly> hull = own ? OwnConvexHull(*model) : CreateConvexHull(model.get(), kHullMarkingMode);
        if (hull && !own)
            SimpleSortVertFaces(*hull);
        benchmark::DoNotOptimize(hull.get());
        if (!hull)
            state.SkipWithError("no hull");
    }
}
BENCHMARK(BM_SearchHullOfSphereHull)->Args({100000, 0})->Args({100000, 1})->Iterations(5)->Unit(benchmark::kMillisecond);

// Ten million points in a ball, engine and Qhull only: some seconds each and a few gigabytes.
void BM_Hull3DEngineHugeVsQhull(benchmark::State& state, Cloud cloud)
{
    const std::vector<Vec3D> points = CloudPoints(cloud, int(state.range(0)));
    std::vector<double> engine, qhull;
    for (auto _ : state)
    {
        double cpu = ThreadCpuSeconds();
        {
            HullBuilder hull;
            benchmark::DoNotOptimize(hull.Build(points, kTol));
        }
        engine.push_back(ThreadCpuSeconds() - cpu);
        cpu = ThreadCpuSeconds();
        benchmark::DoNotOptimize(QhullHullCounts(points));
        qhull.push_back(ThreadCpuSeconds() - cpu);
    }
    const double e = Median(engine), q = Median(qhull);
    state.counters["engine_s"] = e;
    state.counters["qhull_s"] = q;
    state.counters["engine_ratio"] = e / q;
}
BENCHMARK_CAPTURE(BM_Hull3DEngineHugeVsQhull, ball, Cloud::kBall)->Arg(10000000)->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace hull_bench
