// Frames of the dual-morph panes that cut each element into pieces, on a geodesic sphere of 100,820
// faces: a turning camera (the morph stands still) and a morph amount that moves every frame, as
// dragging the morph does. Needs a display (run under Xvfb).

#include "ViewBenchModels.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "model/Poly.h"
#include "support/PolyBuilder.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace morph_pane_bench
{
namespace
{
constexpr int kFrequency = 71;

// First argument: the pane's type; second: 0 the camera turns, 1 the morph amount moves.
void BM_MorphPaneFrames(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("morph", 800, 700, [](Poly& poly) {
        BuildPoly(poly, GeodesicSpec(kFrequency), true);
        return poly.mFaces.mCount == 20 * kFrequency * kFrequency;
    });
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    double& ratio = GetSceneParameters().morphRatio;
    const double savedRatio = ratio;
    ratio = 0.3;
    scene->pane->SetViewType(int(state.range(0)), false);
    scene->pane->RequestFit(1);
    scene->pane->OnDraw();
    scene->pane->OnDraw();
    const bool moving = state.range(1) != 0;
    int frame = 0;
    for (auto _ : state)
    {
        if (moving)
            ratio = 0.2 + 0.01 * (++frame % 50);
        else
            scene->pane->RotateView(1, 2.0);
        scene->pane->OnDraw();
    }
    ratio = savedRatio;
}
BENCHMARK(BM_MorphPaneFrames)
    ->Args({kViewTypeMorphViaCompound, 0})
    ->Args({kViewTypeMorphViaCompound, 1})
    ->Args({kViewTypeMorphViaRectified, 0})
    ->Args({kViewTypeMorphTiltQuads, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}  // namespace
}  // namespace morph_pane_bench
