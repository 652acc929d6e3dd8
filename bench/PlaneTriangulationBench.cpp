/*
 * Times the triangulation of many separate polygons, each in its own plane, with one set of work
 * pools shared by the whole mesh. RandomFaces prepares the contours outside the timing;
 * Triangulate then resets the pools and feeds each face through a single reused feeder. Plain
 * triangles show the cost per face, pentagrams add contours that cross themselves.
 */
#include "kernel/DiagramPools.h"
#include "kernel/LoopType.h"
#include "kernel/PlaneTriangulation.h"
#include "kernel/Vec3D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace plane_triangulation_bench
{
namespace
{
constexpr double kTwoPi = 2.0 * 3.141592653589793;

// One face of a display mesh: the star polygon {n/k} of radius 1 in a plane of its own.
struct MeshFace
{
    Vec3D normal;
    // In drawing order, which for a star is not the order around the circle.
    std::vector<Vec3D> corners;
};

std::vector<MeshFace> RandomFaces(int count, int n, int k)
{
    // The fixed seed gives the same faces on every run.
    std::mt19937 random(11);
    std::normal_distribution<double> gauss;
    std::vector<MeshFace> faces;
    for (int f = 0; f < count; ++f)
    {
        MeshFace face;
        // Three independent Gaussian components, once normalized, spread directions evenly over
        // the sphere.
        face.normal = Vec3D{gauss(random), gauss(random), gauss(random)};
        Vec3Normalize(face.normal);
        Vec3D x, y;
        Vec3Perpendicular(x, face.normal);
        Vec3Normalize(x);
        // Needs no normalizing: the normal and x are perpendicular unit vectors.
        Vec3Cross(y, face.normal, x);
        Vec3D centre;
        Vec3Scale(centre, face.normal, 5.0);
        for (int i = 0; i < n; ++i)
        {
            // Steps k corners at a time: {5/2} visits 0, 2, 4, 1, 3.
            const double a = kTwoPi * double(i * k % n) / double(n);
            Vec3D p = centre;
            Vec3AddScaledTo(p, std::cos(a), x);
            Vec3AddScaledTo(p, std::sin(a), y);
            face.corners.push_back(p);
        }
        faces.push_back(face);
    }
    return faces;
}

// The whole mesh triangulated plane by plane into one set of work pools, as the display mesh does.
void Triangulate(benchmark::State& state, const std::vector<MeshFace>& faces)
{
    DiagramWorkPools work;
    std::vector<PlaneTriangulation> results(faces.size());
    auto feeder = std::make_unique<PlaneFeeder>();
    int64_t triangles = 0;
    for (auto _ : state)
    {
        // Every pass starts from reset pools and a zero count, so the counter holds one mesh, not
        // the sum over iterations.
        work.ResetAll();
        triangles = 0;
        for (size_t f = 0; f < faces.size(); ++f)
        {
            results[f].Begin(faces[f].normal, &work, kOwnerKindCallbacks, nullptr, *feeder);
            // Called after Begin and before the face's points, with the face as its data.
            PlaneTriangulation::EndContour(&faces[f], *feeder);
            for (const Vec3D& p : faces[f].corners)
                PlaneTriangulation::AddPoint(p, *feeder);
            FinishTriangulation(results[f], *feeder, 0);
            // The triangles lie in one list per loop type, three entries each: a count of 9 is 3
            // triangles.
            for (int t = 0; t < results[f].mLoopTypeCount; ++t)
                triangles += results[f].mLoopTypeTriangles[t].mCount / 3;
        }
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["triangles"] = double(triangles);
    // The rate is in faces per second, not triangles.
    state.SetItemsProcessed(state.iterations() * int64_t(faces.size()));
}

void BM_MeshOfTriangles(benchmark::State& state)
{
    Triangulate(state, RandomFaces(int(state.range(0)), 3, 1));
}
BENCHMARK(BM_MeshOfTriangles)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MeshOfPentagrams(benchmark::State& state)
{
    Triangulate(state, RandomFaces(int(state.range(0)), 5, 2));
}
BENCHMARK(BM_MeshOfPentagrams)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace plane_triangulation_bench
