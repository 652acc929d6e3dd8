// Frames of a turning camera in the stellation pane and the stellation diagram pane of the
// heptagrammic crossed antiprism (first argument: the pane's type), as a drag draws them, bare or
// with the cells below numbered (second argument 1); and frames of the dual pane of a drilled
// toroid with the cell lines shown, whose diagrams have thousands of regions, and of its face pane,
// which outlines the face among those regions; and frames of the stellation pane of a zonohedron of
// thousands of faces, bare or outlined. Needs a display (run under Xvfb).

#include "BenchZonohedron.h"
#include "ViewBenchModels.h"
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "mesh/StellationMesh.h"
#include "model/CreatePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/StellationSettings.h"
#include "stellation/Stellation.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace stellation_pane_bench
{
namespace
{
// The diagnostic label flags for the life of a run.
struct ScopedDiagnosticFlags
{
    int& flags = GetElementDisplayOptions().mDiagnosticLabelFlags;
    const int saved = flags;
    explicit ScopedDiagnosticFlags(int value) { flags = value; }
    ~ScopedDiagnosticFlags() { flags = saved; }
    ScopedDiagnosticFlags(const ScopedDiagnosticFlags&) = delete;
    ScopedDiagnosticFlags& operator=(const ScopedDiagnosticFlags&) = delete;
};

// The timed frames: each turns the camera two degrees, as a drag does.
void DrawTurningFrames(benchmark::State& state, CPolyView& pane)
{
    for (auto _ : state)
    {
        pane.RotateView(1, 2.0);
        pane.OnDraw();
    }
}

void BM_StellationPaneDrag(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    ScopedDiagnosticFlags diagnostic(state.range(1) ? kDiagnosticCellBelowNumbers : 0);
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
        DrawTurningFrames(state, *scene->pane);
    }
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
        DrawTurningFrames(state, *scene->pane);
    }
    cellLines = savedCellLines;
}
BENCHMARK(BM_DualPaneCellLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FacePaneOfManyRegions(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("face", 800, 700, [](Poly& poly) {
        static PolyTemplate templ;
        const LibraryEntry* entry = FindLibraryEntry("Cupola-Drilled Truncated Icosidodecahedron", nullptr, false);
        return entry && CreateFromLibraryEntry(poly, &templ, entry, false) && poly.mFaces.mCount > 0;
    });
    if (!scene)
        state.SkipWithError("model not built");
    else
    {
        scene->pane->SetViewType(kViewTypeFace, false);
        scene->pane->RequestFit(1);
        scene->pane->OnDraw();
        DrawTurningFrames(state, *scene->pane);
    }
}
BENCHMARK(BM_FacePaneOfManyRegions)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The scene's model shown in the stellation pane, fitted, its mesh made, then turned frame by frame.
void DrawStellationPaneFrames(benchmark::State& state, ViewBenchScene& scene)
{
    scene.pane->SetViewType(kViewTypeUniStellation, false);
    scene.pane->RequestFit(1);
    // The first frame asks for the faces' mesh, made after it.
    scene.pane->OnDraw();
    GetStellationMesh(*GetFaceStellation(scene.document->GetCurrentRecord()->mPoly), false);
    scene.pane->OnDraw();
    DrawTurningFrames(state, *scene.pane);
}

// Frames of a turning camera in the stellation pane of a zonohedron of 120 zones (14,280 faces,
// each a facelet of two triangles): opaque (first argument 0) or every face half transparent (1),
// without or with facelet numbers (second argument 1).
void BM_ZonohedronStellationPane(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    ScopedDiagnosticFlags diagnostic(state.range(1) ? kDiagnosticFaceletNumbers : 0);
    constexpr int kZones = 120;
    const float opacity = state.range(0) ? 0.5f : 1.0f;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("stellation", 800, 700, [opacity](Poly& poly) {
        std::unique_ptr<SimplePoly> made = BenchRandomZonohedron(kZones);
        if (!made || !CreatePoly(made.get(), &poly, false, false) || poly.mFaces.mCount != kZones * (kZones - 1))
            return false;
        for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            f->mOpacity = opacity;
        return true;
    });
    if (!scene)
        state.SkipWithError("model not built");
    else
    {
        DrawStellationPaneFrames(state, *scene);
    }
}
BENCHMARK(BM_ZonohedronStellationPane)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Frames of the stellation pane of a zonohedron of 40 zones (1,560 faces) with its edges, corners
// and cell lines shown: every face goes through the coplanar stencil with its outlines.
void BM_ZonohedronOutlinedStellationPane(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const ElementDisplayOptions savedOptions = options;
    options.mShowVerts = options.mShowEdges = true;
    options.mSpheresAndCylinders = false;
    bool& cellLines = GetStellationSettings().showCellLines;
    const bool savedCellLines = cellLines;
    cellLines = true;
    constexpr int kZones = 40;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("stellation", 800, 700, [](Poly& poly) {
        std::unique_ptr<SimplePoly> made = BenchRandomZonohedron(kZones);
        return made && CreatePoly(made.get(), &poly, false, false) && poly.mFaces.mCount == kZones * (kZones - 1);
    });
    if (!scene)
        state.SkipWithError("model not built");
    else
    {
        DrawStellationPaneFrames(state, *scene);
    }
    cellLines = savedCellLines;
    options = savedOptions;
}
BENCHMARK(BM_ZonohedronOutlinedStellationPane)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
}  // namespace stellation_pane_bench
