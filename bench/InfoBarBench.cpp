// The Model Info bar's whole rebuild with every type list expanded, on the 20,480-face geodesic
// sphere: the cost of one idle pass after a change to a large model. Needs a display.

#include "ViewBenchModels.h"

#include "document/InfoItemKeys.h"
#include "model/Poly.h"
#include "ui/InfoBar.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>

namespace
{
void BM_InfoBarRebuild(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    auto scene = MakeViewBenchScene("Info", 400, 300, [](Poly& poly) {
        BuildPoly(poly, GeodesicSpec(32), true);
        return true;
    });
    if (!scene)
    {
        state.SkipWithError("the model was not built");
        return;
    }
    auto* bar = new InfoBar(scene->frame);
    bar->SetSize(250, 400);
    bar->Show();
    for (int key : {kInfoBase, kInfoDual, kInfoNumBaseFaces, kInfoNumBaseEdges, kInfoNumBaseVerts, kInfoNumDualFaces,
                    kInfoNumDualEdges, kInfoNumDualVerts})
        SetInfoExpanded(key, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(bar->Rebuild(0xF));
    state.counters["rows"] = double(bar->GetTree()->GetCount());
    ResetInfoExpanded();
    bar->Destroy();
    PumpViewBench(2);
}
BENCHMARK(BM_InfoBarRebuild)->Unit(benchmark::kMillisecond);
}  // namespace
