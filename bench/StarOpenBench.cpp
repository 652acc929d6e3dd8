// The library's Great Inverted Retrosnub Icosidodecahedron opened in the main window with the Model
// Info bar shown: the whole road to a model ready to draw (built, its rows made, its pane drawn).
// "open_s": that road by the clock; "open_cpu_s": the calling thread's processor time on it;
// "others_cpu_s": the processor time of every other thread meanwhile. "found_s" and
// "found_cpu_s": from the open until the rows have the enclosed solid, by the clock and on all
// threads. One open a process: a shape's enclosed solid is kept once found. Needs a display.

#include "CpuClocks.h"
#include "ViewBenchModels.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/PolyDoc.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "library/EnclosedSolid.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "render/NewView.h"
#include "ui/InfoBar.h"
#include "ui/MainFrame.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/aui/framemanager.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace star_open_bench
{
namespace
{
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_OpenGreatInvertedRetrosnub(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    // The program's shell: the rows and the panes' derived data go through it.
    AppShell shell;
    Shell* const savedShell = SetShell(&shell);
    DocumentSettings& settings = GetDocumentSettings();
    const bool transitions = settings.enableTransitions;
    settings.enableTransitions = false;
    auto document = std::make_unique<CPolyDoc>();
    auto* frame = new CMainFrame(document.get());
    frame->SetSize(40, 40, 1000, 800);
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    if (!frame->GetDockManager().GetPane(frame->GetInfoBar()).IsShown())
    {
        wxCommandEvent event(wxEVT_MENU, kCmdModelInfo);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
    PumpViewBench(40);
    const LibraryEntry* entry = FindLibraryEntry("Great Inverted Retrosnub Icosidodecahedron", nullptr, false);
    double openWall = 0.0, openCpu = 0.0, othersCpu = 0.0, foundWall = 0.0, foundCpu = 0.0;
    const uint64_t foundBefore = EnclosedSolidsFound();
    for (auto _ : state)
    {
        const double wall0 = WallSeconds(), cpu0 = ThreadCpuSeconds(), all0 = ProcessCpuSeconds();
        if (!entry || !document->OpenLibraryModel(entry))
        {
            state.SkipWithError("the model did not open");
            break;
        }
        InfoBar::UpdateIfNeeded();
        GetShell().PrepareDerivedData();
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            if (auto* pane = dynamic_cast<CPolyView*>(v))
                pane->OnDraw();
        const double wall1 = WallSeconds(), cpu1 = ThreadCpuSeconds(), all1 = ProcessCpuSeconds();
        WaitForEnclosedSolids();
        PumpViewBench(2);
        InfoBar::UpdateIfNeeded();
        const double wall2 = WallSeconds(), all2 = ProcessCpuSeconds();
        openWall = wall1 - wall0;
        openCpu = cpu1 - cpu0;
        othersCpu = (all1 - all0) - openCpu;
        foundWall = wall2 - wall0;
        foundCpu = all2 - all0;
    }
    state.counters["open_s"] = openWall;
    state.counters["open_cpu_s"] = openCpu;
    state.counters["others_cpu_s"] = othersCpu;
    state.counters["found_s"] = foundWall;
    state.counters["found_cpu_s"] = foundCpu;
    state.counters["solids_found"] = double(EnclosedSolidsFound() - foundBefore);
    state.counters["faces"] = GetCurrentPoly() ? GetCurrentPoly()->mFaces.mCount : 0;
    frame->Destroy();
    PumpViewBench(10);
    document.reset();
    settings.enableTransitions = transitions;
    SetShell(savedShell);
}
BENCHMARK(BM_OpenGreatInvertedRetrosnub)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}  // namespace
}  // namespace star_open_bench
