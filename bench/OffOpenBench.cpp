#include "BenchIcosahedron.h"
#include "model/LatitudeSphere.h"

#include "kernel/ScriptedServices.h"
#include "library/OffFile.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PrecisionSymmetry.h"
#include "model/SimplePoly.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace off_open_bench
{
namespace
{
// The geodesic sphere of about 10^5 faces as another program writes it: digits significant
// digits (17: exact).
std::string SphereText(int digits)
{
    const auto base = BenchIcosahedron();
    const auto sphere = SimplePoly::Subdivide(*base, SimplePoly::kGeodesic, 71);
    std::ostringstream out;
    out << "OFF\n" << sphere->mNumVerts << ' ' << sphere->mNumFaces << " 0\n";
    char text[128];
    for (int v = 0; v < sphere->mNumVerts; ++v)
    {
        const Vec3D& p = sphere->mVerts[v].mPos;
        std::snprintf(text, sizeof text, "%.*g %.*g %.*g\n", digits, p.x, digits, p.y, digits, p.z);
        out << text;
    }
    for (int f = 0; f < sphere->mNumFaces; ++f)
    {
        const SimpleFace& face = sphere->mFaces[f];
        out << face.mNum;
        for (int k = 0; k < face.mNum; ++k)
            out << ' ' << face.GetVert(k)->GetIndex();
        out << '\n';
    }
    return out.str();
}

// What opening the file does to the model, without the window: reading, evening out to the
// symmetry found at the data's precision, and the analysis.
void BM_OpenOffGeodesic(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const std::string text = SphereText(int(state.range(0)));
    int order = 0;
    int faces = 0;
    Poly poly;
    for (auto _ : state)
    {
        OffReadResult read = ReadOffText(text);
        const EvenedOut even = EvenOutToSymmetry(*read.poly, read.coordinateUnit);
        order = even.groupOrder;
        faces = read.poly->mNumFaces;
        const bool ok = CreatePoly(read.poly.get(), &poly, false, false);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["faces"] = faces;
    state.counters["group_found"] = order;
    state.counters["face_types"] = poly.mSides[0].GetNumFaceTypes();
}
// 17 digits: the exact model; 6: as other programs write it.
BENCHMARK(BM_OpenOffGeodesic)->Arg(17)->Arg(6)->Unit(benchmark::kMillisecond);

// The exact file as it opened before there was evening out: reading and the analysis alone.
void BM_OpenOffGeodesicUnevened(benchmark::State& state)
{
    ScopedScriptedServices quiet;
    const std::string text = SphereText(int(state.range(0)));
    Poly poly;
    for (auto _ : state)
    {
        OffReadResult read = ReadOffText(text);
        const bool ok = CreatePoly(read.poly.get(), &poly, false, false);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["face_types"] = poly.mSides[0].GetNumFaceTypes();
}
BENCHMARK(BM_OpenOffGeodesicUnevened)->Arg(17)->Arg(6)->Unit(benchmark::kMillisecond);

// The evening out alone, on the same files.
void BM_EvenOutGeodesic(benchmark::State& state)
{
    const std::string text = SphereText(int(state.range(0)));
    int order = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        OffReadResult read = ReadOffText(text);
        state.ResumeTiming();
        order = EvenOutToSymmetry(*read.poly, read.coordinateUnit).groupOrder;
    }
    state.counters["group_found"] = order;
}
BENCHMARK(BM_EvenOutGeodesic)->Arg(17)->Arg(6)->Unit(benchmark::kMillisecond);

// A sphere of latitudes and longitudes, 250 around and 200 down (99,500 triangles), written at six
// digits with noise of 1e-6: each quad of the grid is two triangles that the evening out puts back
// in one plane, 49,500 planes.
std::string LatitudeSphereText()
{
    std::vector<Vec3D> points;
    std::vector<std::vector<int>> faces;
    LatitudeSphere(250, 200, points, faces);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> noise(-1e-6, 1e-6);
    std::ostringstream out;
    out << "OFF\n" << points.size() << ' ' << faces.size() << " 0\n";
    char text[128];
    for (const Vec3D& p : points)
    {
        std::snprintf(text, sizeof text, "%.6f %.6f %.6f\n", p.x + noise(random), p.y + noise(random), p.z + noise(random));
        out << text;
    }
    for (const std::vector<int>& f : faces)
        out << "3 " << f[0] << ' ' << f[1] << ' ' << f[2] << '\n';
    return out.str();
}

// The evening out of that sphere, as File > Open does it before the analysis.
void BM_EvenOutLatitudeSphere(benchmark::State& state)
{
    const std::string text = LatitudeSphereText();
    int order = 0;
    double move = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        OffReadResult read = ReadOffText(text);
        state.ResumeTiming();
        const EvenedOut even = EvenOutToSymmetry(*read.poly, read.coordinateUnit);
        order = even.groupOrder;
        move = even.largestMove;
    }
    state.counters["group_found"] = order;
    state.counters["largest_move"] = move;
}
BENCHMARK(BM_EvenOutLatitudeSphere)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
}  // namespace off_open_bench
