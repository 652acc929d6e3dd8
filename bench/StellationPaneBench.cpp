// Frames of a turning camera in the stellation pane and the stellation diagram pane of the
// heptagrammic crossed antiprism (first argument: the pane's type), as a drag draws them, bare or
// with the cells below numbered (second argument 1); and frames of the dual pane of a drilled
// toroid with the cell lines shown, whose diagrams have thousands of regions; and frames of the face
// pane of a geodesic sphere of 240 faces, whose face diagram has thousands of regions. Needs a
// display (run under Xvfb).

#include "ViewBenchModels.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/CreatePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/StellationSettings.h"
#include "operations/PolySubdivide.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace stellation_pane_bench
{
namespace
{
void BM_StellationPaneDrag(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    int& diagnostic = GetElementDisplayOptions().mDiagnosticLabelFlags;
    const int savedDiagnostic = diagnostic;
    diagnostic = state.range(1) ? kDiagnosticCellBelowNumbers : 0;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("stellation", 800, 700, [](Poly& poly) {
        static PolyTemplate templ;
        const LibraryEntry* entry = FindLibraryEntry("Heptagrammic Crossed Antiprism", nullptr, false);
        return entry && CreateFromLibraryEntry(poly, &templ, entry, false) && poly.mFaces.mCount > 0;
    });
    if (!scene)
        state.SkipWithError("model not built");
    else
    {
        scene->pane->SetViewType(int(state.range(0)), false);
        scene->pane->RequestFit(1);
        scene->pane->OnDraw();
        scene->pane->OnDraw();
        for (auto _ : state)
        {
            scene->pane->RotateView(1, 2.0);
            scene->pane->OnDraw();
        }
    }
    diagnostic = savedDiagnostic;
}
BENCHMARK(BM_StellationPaneDrag)
    ->Args({kViewTypeUniStellation, 0})
    ->Args({kViewTypeStelDiagram, 0})
    ->Args({kViewTypeFace, 0})
    ->Args({kViewTypeStelDiagram, 1})
    ->Args({kViewTypeFace, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DualPaneCellLines(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    bool& cellLines = GetStellationSettings().showCellLines;
    const bool savedCellLines = cellLines;
    cellLines = true;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("dual", 800, 700, [](Poly& poly) {
        static PolyTemplate templ;
        const LibraryEntry* entry = FindLibraryEntry("Cupola-Drilled Truncated Icosidodecahedron", nullptr, false);
        return entry && CreateFromLibraryEntry(poly, &templ, entry, false) && poly.mFaces.mCount > 0;
    });
    if (!scene)
        state.SkipWithError("model not built");
    else
    {
        scene->pane->SetViewType(kViewTypeDual, false);
        scene->pane->RequestFit(1);
        scene->pane->OnDraw();
        for (auto _ : state)
        {
            scene->pane->RotateView(1, 2.0);
            scene->pane->OnDraw();
        }
    }
    cellLines = savedCellLines;
}
BENCHMARK(BM_DualPaneCellLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FacePaneOfGeodesic(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("face", 800, 700, [](Poly& poly) {
        // As Create Geodesic Sphere at frequency 2 makes it from this model.
        static PolyTemplate templ;
        Poly base;
        const LibraryEntry* entry = FindLibraryEntry("Parabiaugmented Dodecahedron", nullptr, false);
        if (!entry || !CreateFromLibraryEntry(base, &templ, entry, false))
            return false;
        std::unique_ptr<SimplePoly> sphere = Subdivide(base, true, 2);
        return sphere && CreatePoly(sphere.get(), &poly, false, true) && poly.mFaces.mCount == 240;
    });
    if (!scene)
        state.SkipWithError("model not built");
    else
    {
        scene->pane->SetViewType(kViewTypeFace, false);
        scene->pane->RequestFit(1);
        scene->pane->OnDraw();
        for (auto _ : state)
        {
            scene->pane->RotateView(1, 2.0);
            scene->pane->OnDraw();
        }
    }
}
BENCHMARK(BM_FacePaneOfGeodesic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}  // namespace
}  // namespace stellation_pane_bench
