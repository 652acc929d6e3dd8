#include "BenchIcosahedron.h"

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
#include <sstream>
#include <string>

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
}  // namespace
}  // namespace off_open_bench
