#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/SymDescriptor.h"
#include "model/SymGroup.h"
#include "operations/PolySubdivide.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace subgroup_bench
{
namespace
{
// The geodesic sphere of the icosahedron at the frequency, as the program adopts it.
std::unique_ptr<Poly> GeodesicSphere(int frequency)
{
    PolyTemplate templ;
    Poly icosahedron;
    if (!CreateFromLibraryEntry(icosahedron, &templ, FindLibraryEntry("Icosahedron", nullptr, false), false))
        return nullptr;
    std::unique_ptr<SimplePoly> sphere = Subdivide(icosahedron, true, frequency);
    auto poly = std::make_unique<Poly>();
    if (!sphere || !CreatePoly(sphere.get(), poly.get(), false, true))
        return nullptr;
    return poly;
}

// Choosing a subgroup in the symmetry box on a geodesic sphere of 20 480 faces: the retyping of
// faces, vertices and edges and the analysis after it. Alternates between two choices so that every
// iteration changes the group.
void BM_ChooseSubgroupOnGeodesicSphere(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = GeodesicSphere(int(state.range(0)));
    if (!poly || !poly->mGroup)
    {
        state.SkipWithError("no sphere");
        return;
    }
    int count = 0;
    {
        SymDescriptor d;
        int rot = 0, refl = 0;
        while (SymGroup::NextSubgroup(poly->mGroup.get(), d, rot, refl))
            ++count;
    }
    const int choices[2] = {1, count / 2};
    int k = 0;
    for (auto _ : state)
    {
        int first = choices[k], second = -1;
        k = 1 - k;
        benchmark::DoNotOptimize(poly->SetSymmetry(first, second));
    }
    state.counters["faces"] = poly->mFaces.mCount;
    state.counters["edges"] = poly->mNumEdges;
}
BENCHMARK(BM_ChooseSubgroupOnGeodesicSphere)->Arg(32)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace subgroup_bench
