// One pick in the model pane, with its layer passes, on large models: from the capture of the shown
// scene (kept between picks, or taken afresh as after any change), and by drawing in OpenGL's
// selection mode, a software path in Mesa. Needs a display (run under Xvfb).

#include "ViewBenchModels.h"
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/ScriptedServices.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "render/NewView.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace pick_bench
{
namespace
{
enum PickWay
{
    kKeptCapture,
    kFreshCapture,
    kDrawing,
};

// Geodesic spheres by frequency; anything else is a uniform configuration.
std::unique_ptr<ViewBenchScene> MakePickScene(const char* model, PolyTemplate& templ)
{
    if (std::strncmp(model, "geodesic", 8) == 0)
    {
        const int n = std::atoi(model + 8);
        return MakeViewBenchScene("picks", 600, 520, [n](Poly& poly) {
            BuildPoly(poly, GeodesicSpec(n), false);
            return poly.mFaces.mCount == 20 * n * n;
        });
    }
    return MakeViewBenchScene("picks", 600, 520,
                              [&](Poly& poly) { return templ.Parse(model, false) && poly.PrepareFromTemplate(&templ, 0); });
}

void BM_Pick(benchmark::State& state, const char* model, PickWay way)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    std::unique_ptr<ViewBenchScene> scene = MakePickScene(model, templ);
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    CPolyView::SetPickFromScene(way != kDrawing);
    // The middle of the pane, where the model lies in front of its far side.
    PickRequest request;
    request.kind = kPickAnything;
    request.x = scene->pane->GetWidth() / 2 + 3;
    request.y = scene->pane->GetHeight() / 2 + 2;
    int hits = 0;
    // A kept capture is taken, and its hierarchy built, by the first picks.
    if (way == kKeptCapture)
        for (int i = 0; i < 2; ++i)
        {
            PickResult result;
            scene->pane->PickAt(request, &result);
        }
    for (auto _ : state)
    {
        if (way == kFreshCapture)
            NewView::Invalidate(scene->pane, true);
        PickResult result;
        benchmark::DoNotOptimize(scene->pane->PickAt(request, &result));
        hits = int(result.hits.size());
    }
    CPolyView::SetPickFromScene(true);
    state.counters["hits"] = hits;
    state.counters["faces"] = scene->document->GetCurrentRecord()->mPoly.mFaces.mCount;
}

void BM_PickLargestUniform(benchmark::State& state, PickWay way)
{
    BM_Pick(state, LargestUniform(), way);
    state.SetLabel(LargestUniform());
}
}  // namespace

BENCHMARK_CAPTURE(BM_PickLargestUniform, KeptCapture, kKeptCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PickLargestUniform, FreshCapture, kFreshCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PickLargestUniform, Drawing, kDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Pick, Geodesic20480KeptCapture, "geodesic32", kKeptCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Pick, Geodesic20480FreshCapture, "geodesic32", kFreshCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Pick, Geodesic20480Drawing, "geodesic32", kDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();
// About 10^5 faces.
BENCHMARK_CAPTURE(BM_Pick, Geodesic100820KeptCapture, "geodesic71", kKeptCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Pick, Geodesic100820FreshCapture, "geodesic71", kFreshCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Pick, Geodesic100820Drawing, "geodesic71", kDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();
// About 4 x 10^5 faces.
BENCHMARK_CAPTURE(BM_Pick, Geodesic397620KeptCapture, "geodesic141", kKeptCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Pick, Geodesic397620FreshCapture, "geodesic141", kFreshCapture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Pick, Geodesic397620Drawing, "geodesic141", kDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace pick_bench
