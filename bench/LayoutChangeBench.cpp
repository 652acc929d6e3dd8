// A layout change of the main window on the frequency-22 geodesic sphere (9,680 faces): from one
// pane to the three-pane layout (Base Polyhedron, Unfolded Net, Folding Net; argument 2) or to the
// six-pane layout (those and a stellation, its diagram and the cell diagram; argument 10), every new
// pane drawn once; the second argument 1 puts the edge lengths and face angles on the nets. Needs a
// display (run under Xvfb).

#include "ViewBenchModels.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/PolySubdivide.h"
#include "render/NewView.h"
#include "ui/MainFrame.h"
#include "ui/PaneLayout.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <memory>

namespace layout_change_bench
{
namespace
{
// Draws every pane as a paint would, with the nets the panes ask for made first, as they are at
// idle after the panes are made.
void DrawPanes()
{
    GetShell().PrepareDerivedData();
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        if (auto* pane = dynamic_cast<CPolyView*>(v))
            pane->OnDraw();
}

void BM_LayoutChange(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    DocumentSettings& settings = GetDocumentSettings();
    const bool transitions = settings.enableTransitions;
    settings.enableTransitions = false;
    UnitSettings& units = GetUnitSettings();
    const int savedEdgeData = units.mNetEdgeData;
    units.mNetEdgeData = state.range(1) ? kNetEdgeLengths | kNetFaceAngles : 0;
    auto document = std::make_unique<CPolyDoc>();
    auto* frame = new CMainFrame(document.get());
    frame->SetSize(40, 40, 1000, 800);
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    PumpViewBench(40);
    {
        PolyTemplate templ;
        Poly base;
        CreateFromLibraryEntry(base, &templ, FindLibraryEntry("Icosahedron", nullptr, false), false);
        std::unique_ptr<SimplePoly> sphere = Subdivide(base, true, 22);
        if (!sphere || !SetModelFromSimplePoly(sphere.get(), GetCurrentPoly(), -1, false, false))
            state.SkipWithError("model not built");
    }
    frame->SetLayout(kLayout1);
    PumpViewBench(20);
    DrawPanes();
    const int layout = int(state.range(0));
    for (auto _ : state)
    {
        frame->SetLayout(layout);
        PumpViewBench(5);
        DrawPanes();
        state.PauseTiming();
        frame->SetLayout(kLayout1);
        PumpViewBench(5);
        DrawPanes();
        state.ResumeTiming();
    }
    state.counters["faces"] = GetCurrentPoly() ? GetCurrentPoly()->mFaces.mCount : 0;
    frame->Destroy();
    PumpViewBench(10);
    document.reset();
    settings.enableTransitions = transitions;
    units.mNetEdgeData = savedEdgeData;
}
BENCHMARK(BM_LayoutChange)->Args({kLayout3Equal, 0})->Args({kLayout6, 0})->Args({kLayout3Equal, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}  // namespace
}  // namespace layout_change_bench
