// Frames of the Folding Net pane of the frequency-22 geodesic sphere (9,680 faces), half folded,
// bare (argument 0), with every facelet numbered (1) and with the edge lengths and face angles
// (2: six labels a facelet), with its edges and vertices shown as lines and points (4; 5 on the
// frequency-10 sphere, 2,000 faces, few enough for the program to pick the stencil; 6 on the
// frequency-22 sphere with the stencil chosen from the Display menu); and in the ball-and-rod kit
// style (3), the zonohedron Zonohedrify makes of the truncated icosidodecahedron (3,540 rhombi, a
// kit panel each); and the 66,386 faces of the Gyroelongated Square Bicupola zonohedrified twice,
// as a repaint leaves the fold (7), while the camera turns, as in a drag (8), and while the fold
// moves, as in a Ctrl+drag (9). Needs a display (run under Xvfb).

#include "CpuClocks.h"
#include "ViewBenchModels.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/CreatePoly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"
#include "operations/PolySubdivide.h"
#include "operations/PolyZonohedra.h"
#include "operations/Zonohedron.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "render/GLContextState.h"
#include "render/KeptDrawing.h"
#include "render/KitStyle.h"
#include "render/OpenGLView.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace folding_net_bench
{
namespace
{
void BM_FoldingNetFrame(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    int& diagnostic = GetElementDisplayOptions().mDiagnosticLabelFlags;
    UnitSettings& units = GetUnitSettings();
    const int savedDiagnostic = diagnostic;
    const int savedEdgeData = units.mNetEdgeData;
    double& foldRatio = GetSceneParameters().foldRatio;
    const double savedFoldRatio = foldRatio;
    foldRatio = 0.5;
    diagnostic = state.range(0) == 1 ? kDiagnosticFaceletNumbers : 0;
    units.mNetEdgeData = state.range(0) == 2 ? kNetEdgeLengths | kNetFaceAngles : 0;
    const bool kit = state.range(0) == 3;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const ElementDisplayOptions savedOptions = options;
    options.mShowEdges = options.mShowVerts = state.range(0) >= 4;
    const int frequency = state.range(0) == 5 ? 10 : 22;
    const bool autoStencil = gAutoStencil, useStencil = gUseStencil;
    if (state.range(0) == 6)
    {
        gAutoStencil = false;
        gUseStencil = true;
    }
    const bool big = state.range(0) >= 7;
    const bool turning = state.range(0) == 8, folding = state.range(0) == 9;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("folding net", 800, 700, [kit, big, frequency](Poly& poly) {
        PolyTemplate templ;
        Poly base;
        if (big)
        {
            // Zonohedrify twice over, as a user reached it: 66,386 faces.
            CreateFromLibraryEntry(base, &templ, FindLibraryEntry("Gyroelongated Square Bicupola", nullptr, false),
                                   false);
            Poly once;
            std::unique_ptr<SimplePoly> first = Zonohedrify(base, ZoneOptions());
            if (!first || !CreatePoly(first.get(), &once, false, true))
                return false;
            std::unique_ptr<SimplePoly> second = Zonohedrify(once, ZoneOptions());
            return second && CreatePoly(second.get(), &poly, false, true) && poly.mFaces.mCount > 60000;
        }
        if (kit)
        {
            CreateFromLibraryEntry(base, &templ, FindLibraryEntry("Small Complex Rhombicosidodecahedron", nullptr, false),
                                   false);
            base.mShowDual = true;
            std::unique_ptr<SimplePoly> zonohedron = Zonohedrify(base, ZoneOptions());
            return zonohedron && CreatePoly(zonohedron.get(), &poly, false, true) && poly.mFaces.mCount > 0;
        }
        // As Create Geodesic Sphere makes it.
        CreateFromLibraryEntry(base, &templ, FindLibraryEntry("Icosahedron", nullptr, false), false);
        std::unique_ptr<SimplePoly> sphere = Subdivide(base, true, frequency);
        return sphere && CreatePoly(sphere.get(), &poly, false, true) && poly.mFaces.mCount == 20 * frequency * frequency;
    });
    if (!scene)
        state.SkipWithError("model not built");
    else
    {
        scene->pane->SetViewType(kViewTypeNet3D, false);
        if (kit)
            SetKitStyle(true, GetCurrentPoly());
        // Big nets are made after the frame that asks for them, as the program does at idle: that
        // work is the model's, not the frame's, so it is timed apart.
        const double netsStart = ProcessCpuSeconds();
        if (Stellation* side = scene->pane->GetStellation())
            MakeStellationNets(*side);
        state.counters["nets_all_cpu_ms"] = 1e3 * (ProcessCpuSeconds() - netsStart);
        scene->pane->RequestFit(1);
        scene->pane->OnDraw();
        Model3D* mesh = scene->pane->GetStellationModel3D(true);
        scene->pane->OnDraw();
        const unsigned drawsBefore = OpenGLView::SharedShapeDraws();
        const unsigned replays = KeptDrawing::ReplayCount();
        // The kit's frames fold on, as while the fold is dragged or played: every panel is placed anew.
        int frame = 0;
        const LoopCpu cpu;
        for (auto _ : state)
        {
            if (kit || folding)
                foldRatio = 0.5 + 0.001 * (++frame % 100);
            else if (turning)
                scene->pane->RotateView(1, 2.0);
            scene->pane->OnDraw();
        }
        cpu.Report(state);
        // Draw calls of shared shapes a frame: the kit's panels, balls and rods.
        state.counters["draws"] = double(OpenGLView::SharedShapeDraws() - drawsBefore) / double(state.iterations());
        state.counters["faces"] = mesh ? double(mesh->GetNumFaces()) : 0.0;
        // The share of the frames that replayed kept geometry.
        state.counters["kept"] = double(KeptDrawing::ReplayCount() - replays) / double(state.iterations());
        if (kit)
            SetKitStyle(false, GetCurrentPoly());
    }
    options = savedOptions;
    gAutoStencil = autoStencil;
    gUseStencil = useStencil;
    diagnostic = savedDiagnostic;
    units.mNetEdgeData = savedEdgeData;
    foldRatio = savedFoldRatio;
}
BENCHMARK(BM_FoldingNetFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Frames of the zonohedron Zonohedrify makes of the torus of 24 by 12 quadrilaterals (13,322
// faces, 14,808 vertices) with its vertices and edges as balls and rods: in the Base Polyhedron
// pane (argument 0), and in the Folding Net pane, half folded (1), where every facelet has balls
// of its own at its corners.
void BM_TorusZonohedronBallsFrame(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const ElementDisplayOptions savedOptions = options;
    options.mShowVerts = true;
    options.mShowEdges = true;
    options.mSpheresAndCylinders = true;
    double& foldRatio = GetSceneParameters().foldRatio;
    const double savedFoldRatio = foldRatio;
    foldRatio = 0.5;
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("torus zonohedron", 800, 700, [](Poly& poly) {
        std::unique_ptr<SimplePoly> torus = CreateTorus(0.5, 24, 12);
        Poly source;
        if (!torus || !CreatePoly(torus.get(), &source, false, true))
            return false;
        std::unique_ptr<SimplePoly> zonohedron = Zonohedrify(source, ZoneOptions());
        return zonohedron && CreatePoly(zonohedron.get(), &poly, false, true) && poly.mFaces.mCount > 0;
    });
    if (!scene)
        state.SkipWithError("model not built");
    else
    {
        const bool net = state.range(0) == 1;
        if (net)
        {
            scene->pane->SetViewType(kViewTypeNet3D, false);
            if (Stellation* side = scene->pane->GetStellation())
                MakeStellationNets(*side);
        }
        scene->pane->RequestFit(1);
        scene->pane->OnDraw();
        scene->pane->OnDraw();
        const LoopCpu cpu;
        for (auto _ : state)
            scene->pane->OnDraw();
        cpu.Report(state);
        state.counters["faces"] = GetCurrentPoly() ? double(GetCurrentPoly()->mFaces.mCount) : 0.0;
    }
    options = savedOptions;
    foldRatio = savedFoldRatio;
}
BENCHMARK(BM_TorusZonohedronBallsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
}  // namespace folding_net_bench
