// Frames of the Folding Net pane of the frequency-22 geodesic sphere (9,680 faces), half folded,
// bare (argument 0), with every facelet numbered (1) and with the edge lengths and face angles
// (2: six labels a facelet). Needs a display (run under Xvfb).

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
#include "operations/PolySubdivide.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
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
    std::unique_ptr<ViewBenchScene> scene = MakeViewBenchScene("folding net", 800, 700, [](Poly& poly) {
        // As Create Geodesic Sphere makes it.
        PolyTemplate templ;
        Poly base;
        CreateFromLibraryEntry(base, &templ, FindLibraryEntry("Icosahedron", nullptr, false), false);
        std::unique_ptr<SimplePoly> sphere = Subdivide(base, true, 22);
        return sphere && CreatePoly(sphere.get(), &poly, false, true) && poly.mFaces.mCount == 9680;
    });
    if (!scene)
        state.SkipWithError("model not built");
    else
    {
        scene->pane->SetViewType(kViewTypeNet3D, false);
        // Big nets are made after the frame that asks for them, as the program does at idle.
        if (Stellation* side = scene->pane->GetStellation())
            MakeStellationNets(*side);
        scene->pane->RequestFit(1);
        scene->pane->OnDraw();
        Model3D* mesh = scene->pane->GetStellationModel3D(true);
        scene->pane->OnDraw();
        for (auto _ : state)
            scene->pane->OnDraw();
        state.counters["faces"] = mesh ? double(mesh->GetNumFaces()) : 0.0;
    }
    diagnostic = savedDiagnostic;
    units.mNetEdgeData = savedEdgeData;
    foldRatio = savedFoldRatio;
}
BENCHMARK(BM_FoldingNetFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
}  // namespace folding_net_bench
