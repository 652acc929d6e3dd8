/*
 * Times MakeOuterSurface on three kinds of input: cubes that cross one another, a single closed
 * sphere, and two spheres that cross along a band. The generators return loose triangles, which
 * FromTriangles packs into a SimplePoly without merging equal corners. All input is built before
 * the timed loop, so an iteration covers the one call and the release of its result.
 */
#include "library/OuterSurface.h"
#include "model/SimplePoly.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace outer_surface_bench
{
namespace
{
using Triangle = std::array<Vec3D, 3>;

// Triangle f owns vertices 3f to 3f + 2, so triangle 4 takes 12, 13 and 14. Neighbours share
// positions but no vertex objects.
std::unique_ptr<SimplePoly> FromTriangles(const std::vector<Triangle>& tris)
{
    auto poly = std::make_unique<SimplePoly>(int(3 * tris.size()), int(tris.size()));
    for (size_t f = 0; f < tris.size(); ++f)
    {
        SimpleFace& face = poly->mFaces[f];
        face.SetNumVerts(3);
        for (int k = 0; k < 3; ++k)
        {
            poly->mVerts[3 * f + size_t(k)].SetPos(tris[f][size_t(k)]);
            face.SetVert(k, &poly->mVerts[3 * f + size_t(k)]);
        }
    }
    return poly;
}

// n cubes of edge 2 turned about n axes spread over a sphere: every cube crosses every other.
std::vector<Triangle> TurnedCubes(int n)
{
    // Corner indexes are bit patterns: bit 0 set means x = +1, bit 1 y, bit 2 z. Each face runs
    // counter-clockwise seen from outside, and turning keeps that.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<Triangle> tris;
    for (int c = 0; c < n; ++c)
    {
        // For n = 5, z takes 0.8, 0.4, 0, -0.4, -0.8. It never reaches 1 or -1, and r makes u a
        // unit vector, which turn relies on.
        const double z = 1.0 - (2.0 * c + 1.0) / n, r = std::sqrt(1.0 - z * z), a = 2.399963 * c;
        const Vec3D u{r * std::cos(a), r * std::sin(a), z};
        // The angle also differs from cube to cube: 0.3, 0.4, 0.5, 0.6, 0.7 radians for n = 5.
        const double angle = 0.3 + 0.5 * c / n, co = std::cos(angle), si = std::sin(angle);
        auto turn = [&](const Vec3D& p) {
            // Rodrigues' formula: d is u . p and x is u cross p.
            const double d = u.x * p.x + u.y * p.y + u.z * p.z;
            const Vec3D x{u.y * p.z - u.z * p.y, u.z * p.x - u.x * p.z, u.x * p.y - u.y * p.x};
            return Vec3D{p.x * co + x.x * si + u.x * d * (1 - co), p.y * co + x.y * si + u.y * d * (1 - co),
                         p.z * co + x.z * si + u.z * d * (1 - co)};
        };
        Vec3D v[8];
        for (int i = 0; i < 8; ++i)
            v[i] = turn(Vec3D{(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 1.0 : -1.0});
        for (const auto& f : faces)
        {
            // Both halves of the square keep its winding; a cube gives 12 triangles.
            tris.push_back({v[f[0]], v[f[1]], v[f[2]]});
            tris.push_back({v[f[0]], v[f[2]], v[f[3]]});
        }
    }
    return tris;
}

// A closed sphere of rows x 2 rows triangles: nothing crosses, the export keeps it as it is.
std::vector<Triangle> Sphere(int rows)
{
    const int columns = 2 * rows;
    // Row 0 and row rows are the poles. In the last column j + 1 is a full turn, which meets
    // column 0 up to rounding.
    auto at = [&](int i, int j) {
        const double t = M_PI * i / rows, p = 2.0 * M_PI * j / columns;
        return Vec3D{std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
    };
    std::vector<Triangle> tris;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
        {
            // At a pole one edge of the grid cell shrinks to a point, so each polar row gets one
            // triangle per column instead of two. That makes 4 x rows x (rows - 1) in all: 39,600
            // for 100 rows.
            if (i > 0)
                tris.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
            if (i + 1 < rows)
                tris.push_back({at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)});
        }
    return tris;
}

void BM_OuterSurfaceOfTurnedCubes(benchmark::State& state)
{
    const std::unique_ptr<SimplePoly> cubes = FromTriangles(TurnedCubes(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeOuterSurface(*cubes));
}
// 60, 120 and 240 triangles.
BENCHMARK(BM_OuterSurfaceOfTurnedCubes)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_OuterSurfaceOfASphere(benchmark::State& state)
{
    const std::unique_ptr<SimplePoly> sphere = FromTriangles(Sphere(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeOuterSurface(*sphere));
    state.counters["triangles"] = double(sphere->mNumFaces);
}
BENCHMARK(BM_OuterSurfaceOfASphere)->Arg(100)->Arg(224)->Unit(benchmark::kMillisecond);

// A sphere of rows x 2 rows triangles and the same sphere turned about a slanted axis: some 10^4
// faces crossing along a band all round, as a large chiral pair does.
void BM_OuterSurfaceOfTwoTurnedSpheres(benchmark::State& state)
{
    std::vector<Triangle> tris = Sphere(int(state.range(0)));
    // Fixed before the loop, which appends to the same vector; testing tris.size() instead would
    // never end.
    const size_t one = tris.size();
    const double c = std::cos(0.05), s = std::sin(0.05), k = 1.0 / std::sqrt(3.0);
    for (size_t i = 0; i < one; ++i)
    {
        // A copy, because push_back may move the vector's storage.
        Triangle t = tris[i];
        for (Vec3D& p : t)
        {
            // Rodrigues' turn about (1, 1, 1) / sqrt 3.
            const double d = k * (p.x + p.y + p.z);
            // The axis cross p. Its sine term is subtracted below, so the turn is by -0.05
            // radians.
            const Vec3D x{k * (p.z - p.y), k * (p.x - p.z), k * (p.y - p.x)};
            p = {p.x * c - x.x * s + k * d * (1 - c), p.y * c - x.y * s + k * d * (1 - c),
                 p.z * c - x.z * s + k * d * (1 - c)};
        }
        tris.push_back(t);
    }
    const std::unique_ptr<SimplePoly> spheres = FromTriangles(tris);
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeOuterSurface(*spheres));
    state.counters["triangles"] = double(spheres->mNumFaces);
}
// 36 rows give 5,040 triangles a sphere, 10,080 together.
BENCHMARK(BM_OuterSurfaceOfTwoTurnedSpheres)->Arg(36)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace outer_surface_bench
