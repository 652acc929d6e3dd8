// Frames of the model pane with vertex spheres and edge rods in one material each: the solid one
// pass, wood and stone their textured passes (and stone its reflection). Needs a display (Xvfb,
// llvmpipe).

#include "ViewBenchModels.h"

#include "kernel/ScriptedServices.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "view/ElementMaterial.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace material_bench
{
namespace
{
void BM_MaterialFrames(benchmark::State& state, int material)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    ElementDisplayOptions& o = GetElementDisplayOptions();
    const ElementDisplayOptions saved = o;
    o.mShowVerts = o.mShowEdges = true;
    o.mSpheresAndCylinders = true;
    o.mSphereMaterial = o.mCylinderMaterial = material;
    // The geodesic sphere of frequency 8: 642 vertices, 1920 edges.
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("materials", 640, 520, [](Poly& poly) {
        BuildPoly(poly, GeodesicSpec(8), false);
        return poly.mVerts.mCount == 642;
    });
    if (!scene)
    {
        o = saved;
        state.SkipWithError("model not built");
        return;
    }
    scene->pane->OnDraw();
    for (auto _ : state)
        scene->pane->OnDraw();
    o = saved;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
}  // namespace

BENCHMARK_CAPTURE(BM_MaterialFrames, Solid, kMaterialSolid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MaterialFrames, Wood, kMaterialWood)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MaterialFrames, Stone, kMaterialStone)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace material_bench
