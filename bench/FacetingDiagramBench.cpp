// Frames of the Faceting Diagram pane as a drag draws them, on the library's truncated truncated
// icosahedron (argument 0) and on the zonohedron Zonohedrify makes of it with its defaults (argument
// 1); the counter gives the vertices. Pairs of the other vertices give the traces: on 8,012 vertices
// a frame took 136 s when every pair drew one. Needs a display (run under Xvfb).

#include "ViewBenchModels.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/PolyZonohedra.h"
#include "operations/Zonohedron.h"
#include "stellation/Stellation.h"
#include "view/PolyView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace faceting_diagram_bench
{
namespace
{
bool BuildModel(Poly& poly, int frequency)
{
    static PolyTemplate templ;
    if (frequency > 0)
        {
        BuildPoly(poly, GeodesicSpec(frequency), false);
        return poly.mFaces.mCount > 0;
    }
    Poly source;
    const LibraryEntry* entry = FindLibraryEntry("Truncated Truncated Icosahedron", nullptr, false);
    if (!entry || !CreateFromLibraryEntry(source, &templ, entry, false))
        return false;
    std::unique_ptr<SimplePoly> made = Zonohedrify(source, ZoneOptions());
    return made && CreatePoly(made.get(), &poly, false, true) && poly.mFaces.mCount > 0;
}

void BM_FacetingDiagramDrag(benchmark::State& state)
{
    if (!ViewBenchHasDisplay())
    {
        state.SkipWithError("needs a display");
        return;
    }
    ScopedScriptedServices scripted;
    int vertices = 0;
    std::unique_ptr<ViewBenchScene> scene =
        MakeViewBenchScene("faceting diagram", 800, 700, [&](Poly& poly) {
            if (!BuildModel(poly, state.range(0) != 0))
                return false;
            vertices = poly.mVerts.mCount;
            if (Stellation* other = GetVertStellation(poly))
                other->SetSelectedFace(poly.mVerts.mFirst);
            return true;
        });
    if (!scene)
    {
        state.SkipWithError("model not built");
        return;
    }
    scene->pane->SetViewType(kViewTypeFacetDiagram, false);
    scene->pane->RequestFit(1);
    scene->pane->OnDraw();
    for (auto _ : state)
    {
        scene->pane->RotateView(1, 2.0);
        scene->pane->OnDraw();
    }
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_FacetingDiagramDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
}  // namespace faceting_diagram_bench
