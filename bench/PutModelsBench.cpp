/*
 * Measures placing an icosahedron on every face of a geodesic sphere with PutModelsOnElements. The
 * sphere, the base Poly and the icosahedron are built once before the timed loop; each iteration
 * converts the base to a new SimplePoly, passes it on to be extended and checks the face count of
 * the result.
 */
#include "kernel/ScriptedServices.h"
#include "library/GeodesicSphere.h"
#include "model/CreatePoly.h"
#include "model/Face.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/PolyConversion.h"
#include "operations/PutModels.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace put_models_bench
{
// An icosahedron on every face of a geodesic sphere of the frequency: each copy is added to the
// compound made so far.
static void BM_PutModelsOnEveryFace(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    const int frequency = int(state.range(0));
    std::unique_ptr<SimplePoly> sphere = CreateGeodesicSphere(frequency);
    Poly base;
    if (!sphere || !CreatePoly(sphere.get(), &base, false, true))
    {
        state.SkipWithError("sphere not made");
        return;
    }
    std::unique_ptr<SimplePoly> icosahedron = CreateGeodesicSphere(1);
    PutModelsOptions options;
    options.applyTo = PutModelsOptions::kApplyAll;
    const int faces = base.mFaces.mCount;
    for (auto _ : state)
    {
        std::unique_ptr<SimplePoly> made = PutModelsOnElements(
            base, base.GetNthFace(0), CreateSimplePoly(base, Poly::kConvertBase, nullptr, nullptr), *icosahedron,
            options);
        // Each base face counts for 21 in the result, itself and the 20 faces of its icosahedron,
        // so a base of 320 faces must give 6,720.
        if (!made || made->mNumFaces != faces * 21)
        {
            state.SkipWithError("copies not placed");
            return;
        }
        benchmark::DoNotOptimize(made.get());
    }
    state.SetItemsProcessed(state.iterations() * faces);
}
BENCHMARK(BM_PutModelsOnEveryFace)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
}  // namespace put_models_bench
