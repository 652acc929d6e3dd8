// The Model Info bar's whole rebuild with every type list expanded, on the 20,480-face geodesic
// sphere of frequency 32: the cost of one idle pass after a change to a large model. Needs a display.

#include "ViewBenchModels.h"

#include "document/InfoItemKeys.h"
#include "document/ModelRecord.h"
#include "kernel/ScriptedServices.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/PolySubdivide.h"
#include "stellation/Stellation.h"
#include "ui/InfoBar.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>

namespace info_bar_bench
{
namespace
{
void BM_InfoBarRebuild(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    // Made as Create Geodesic Sphere makes it, so that its elements are typed by its symmetry.
    ScopedScriptedServices scripted;
    PolyTemplate templ;
    auto scene = MakeViewBenchScene("Info", 400, 300, [&templ](Poly& poly) {
        Poly icosahedron;
        if (!templ.Parse("3.3.3.3.3", false) || !icosahedron.PrepareFromTemplate(&templ, 0))
            return false;
        std::unique_ptr<SimplePoly> sphere = Subdivide(icosahedron, true, 32);
        return sphere && CreatePoly(sphere.get(), &poly, false, false) && poly.mFaces.mCount == 20480;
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
    state.counters["faceTypes"] = double(GetFaceStellation(*GetCurrentPoly())->GetNumFaceTypes());
    ResetInfoExpanded();
    bar->Destroy();
    PumpViewBench(2);
}
BENCHMARK(BM_InfoBarRebuild)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace info_bar_bench
