// Frames of the model pane in the ball-and-rod kit style: every face a translucent panel drawn in
// four passes after the depth sort, with balls and six-sided rods. Needs a display (Xvfb, llvmpipe).

#include "ViewBenchModels.h"

#include "kernel/ScriptedServices.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "render/KitStyle.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace kit_bench
{
namespace
{
void BM_KitFrames(benchmark::State& state, const char* configuration)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("kit", 640, 520, [&](Poly& poly) {
        return templ.Parse(configuration, false) && poly.PrepareFromTemplate(&templ, 0);
    });
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    SetKitStyle(true);
    scene->pane->OnDraw();
    for (auto _ : state)
        scene->pane->OnDraw();
    SetKitStyle(false);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(configuration);
}
}  // namespace

// The truncated icosidodecahedron: its twelve decagons are cupolas of balls, rods and panels.
BENCHMARK_CAPTURE(BM_KitFrames, TruncatedIcosidodecahedron, "4.6.10")->Unit(benchmark::kMillisecond)->UseRealTime();
// The snub dodecahedron: 92 panels through the depth sort and its correction pass.
BENCHMARK_CAPTURE(BM_KitFrames, SnubDodecahedron, "3.3.3.3.5")->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace kit_bench
