/*
 * Times writing and reading scenes, through disk files and memory blocks, with a large geodesic
 * sphere and a 4D polychoron as models. The models are function-local statics built on first use,
 * and the benchmarks fetch them before their timed loops so that building stays out of the
 * results. The read benchmarks first write the scene that they then read repeatedly. Disk files
 * carry the process id in their names and are removed after the loop.
 */
#include "kernel/MemBlock.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TokenFile.h"
#include "library/SceneFile.h"
#include "library/SceneReader.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/VertexFigurePolychoron.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace scene_file_bench
{
namespace
{
// Gets the faces from the convex hull of 12 points, the corners of three mutually perpendicular
// golden rectangles with sides 2 and 2 phi, so no face list has to be written.
std::unique_ptr<SimplePoly> Icosahedron()
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    auto points = std::make_unique<SimplePoly>(12, 0);
    int i = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (double a : {-1.0, 1.0})
            for (double b : {-phi, phi})
            {
                // The remainders turn the axes cyclically: axis 2 with a = -1 and b = phi sets
                // p[0] to -1 and p[1] to phi. Three axes by two signs by two signs fill exactly
                // the 12 vertices reserved above.
                Vec3D p;
                p[(axis + 1) % 3] = a;
                p[(axis + 2) % 3] = b;
                points->mVerts[i++].SetPos(p);
            }
    return CreateConvexHull(points.get(), 0);
}

// A geodesic sphere of 100,820 faces as the model: no template, so its geometry is written out.
Poly& LargeModel()
{
    static Poly poly;
    static bool built = false;
    if (!built)
    {
        ScopedScriptedServices quiet;
        // Frequency 71 cuts each of the 20 faces into 71 x 71 = 5,041 triangles, 100,820 in all.
        const auto sphere = SimplePoly::Subdivide(*Icosahedron(), SimplePoly::kGeodesic, 71);
        // Set from the outcome, so a failed build is tried again on the next call rather than
        // remembered as done.
        built = CreatePoly(sphere.get(), &poly, false, true);
    }
    return poly;
}

void WriteFile(benchmark::State& state, int mode)
{
    ScopedScriptedServices quiet;
    Poly& poly = LargeModel();
    const std::string path = "/tmp/orvane-scene-bench-" + std::to_string(getpid()) + ".orva";
    for (auto _ : state)
    {
        const bool ok = WriteSceneFile(path.c_str(), mode, &poly, 0);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["faces"] = poly.mFaces.mCount;
    std::remove(path.c_str());
}

void BM_WriteSceneAscii(benchmark::State& state)
{
    WriteFile(state, kIoAscii);
}
BENCHMARK(BM_WriteSceneAscii)->Unit(benchmark::kMillisecond);

void BM_WriteSceneBinary(benchmark::State& state)
{
    WriteFile(state, kIoBinary);
}
BENCHMARK(BM_WriteSceneBinary)->Unit(benchmark::kMillisecond);

// A tour event's capture.
void BM_WriteSceneToMemory(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    Poly& poly = LargeModel();
    for (auto _ : state)
    {
        // A new block each time, so getting and freeing its storage is timed along with the
        // writing.
        MemBlock block;
        const bool ok = WriteSceneToBuffer(nullptr, &poly, 0, block);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(block.mData);
    }
    state.counters["faces"] = poly.mFaces.mCount;
}
BENCHMARK(BM_WriteSceneToMemory)->Unit(benchmark::kMillisecond);

// Opening the scene: reading every item and building the model again from its vertices and faces.
void ReadFile(benchmark::State& state, int mode)
{
    ScopedScriptedServices quiet;
    Poly& poly = LargeModel();
    const std::string path = "/tmp/orvane-scene-bench-" + std::to_string(getpid()) + ".orva";
    if (!WriteSceneFile(path.c_str(), mode, &poly, 0))
    {
        state.SkipWithError("the scene could not be written");
        return;
    }
    for (auto _ : state)
    {
        // Both are declared inside the loop so that no read meets the contents left by the one
        // before; their destruction counts in the time as well.
        PolyTemplate templ;
        Poly read;
        const bool ok = ReadSceneFile(path.c_str(), &read, &templ, 0, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(read.mFaces.mCount);
    }
    state.counters["faces"] = poly.mFaces.mCount;
    std::remove(path.c_str());
}

void BM_ReadSceneAscii(benchmark::State& state)
{
    ReadFile(state, kIoAscii);
}
BENCHMARK(BM_ReadSceneAscii)->Unit(benchmark::kMillisecond);

void BM_ReadSceneBinary(benchmark::State& state)
{
    ReadFile(state, kIoBinary);
}
BENCHMARK(BM_ReadSceneBinary)->Unit(benchmark::kMillisecond);

// A tour event's playback.
void BM_ReadSceneFromMemory(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    Poly& poly = LargeModel();
    MemBlock block;
    if (!WriteSceneToBuffer(nullptr, &poly, 0, block))
    {
        state.SkipWithError("the scene could not be written");
        return;
    }
    for (auto _ : state)
    {
        PolyTemplate templ;
        Poly read;
        // With a null path the scene comes from the block, which is filled once above and serves
        // every iteration.
        const bool ok = ReadSceneFile(nullptr, &read, &templ, 0, nullptr, &block, nullptr);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(read.mFaces.mCount);
    }
    state.counters["faces"] = poly.mFaces.mCount;
}
BENCHMARK(BM_ReadSceneFromMemory)->Unit(benchmark::kMillisecond);

// The 600-cell (120 vertices, 720 edges, 1200 faces, 600 cells), from the icosahedron as its vertex
// figure with triangles.
Poly& Polychoron600()
{
    static Poly poly;
    static bool built = false;
    if (!built)
    {
        ScopedScriptedServices quiet;
        Poly figure;
        std::unique_ptr<SimplePoly> icosahedron = Icosahedron();
        if (icosahedron && CreatePoly(icosahedron.get(), &figure, false, true))
            if (std::unique_ptr<Polytope4D> p = CreatePolychoronFromVertexFigure(&figure, "(3)", kPolychoronUseNameHint))
                poly.SetPolytope4D(std::move(p), 0);
        // Set even when a step failed, so the building is not repeated; the caller detects the
        // failure by the null mPolytope.
        built = true;
    }
    return poly;
}

// Opening a 4D model: its lists read and the polytope completed again from its cells.
void BM_ReadPolychoronSceneBinary(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    Poly& poly = Polychoron600();
    const std::string path = "/tmp/orvane-scene-bench-4d-" + std::to_string(getpid()) + ".orva";
    // mPolytope is tested first, so a model whose construction failed is never written, and the
    // cell count taken after the loop can rely on the pointer.
    if (!poly.mPolytope || !WriteSceneFile(path.c_str(), kIoBinary, &poly, 0))
    {
        state.SkipWithError("the polychoron could not be made or written");
        return;
    }
    for (auto _ : state)
    {
        PolyTemplate templ;
        Poly read;
        const bool ok = ReadSceneFile(path.c_str(), &read, &templ, 0, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(read.mPolytope.get());
    }
    state.counters["cells"] = poly.mPolytope->mNumCells;
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadPolychoronSceneBinary)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace scene_file_bench
