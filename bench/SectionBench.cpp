#include "ViewBenchModels.h"

#include "kernel/SceneParameters.h"
#include "model/Poly.h"
#include "model/SectionSettings.h"

#include <functional>

#include <benchmark/benchmark.h>

namespace
{
// A depth drag rebuilds the section every frame: the filled section of the 20,480-face geodesic
// sphere, at a new depth each time.
void BM_CreateCrossSection2D(benchmark::State& state)
{
    Poly poly;
    BuildPoly(poly, GeodesicSpec(32), true);
    GetSectionSettings().fill = state.range(0) != 0;
    SceneParameters& scene = GetSceneParameters();
    scene.sliceMatrix.SetIdentity();
    int frame = 0;
    for (auto _ : state)
    {
        scene.sliceRatio = 0.3 + 0.001 * (frame++ % 400);
        poly.InvalidateCrossSection();
        benchmark::DoNotOptimize(poly.CreateCrossSection2D());
    }
    GetSectionSettings() = SectionSettings{};
    scene.sliceRatio = 0.5;
}
BENCHMARK(BM_CreateCrossSection2D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame of a dual-morph pane: the pieces of every element of the 1,280-face geodesic sphere
// (and its dual) built and handed to the view's drawer, at a new ratio each time as a morph drag
// does.
void BM_MorphFrame(benchmark::State& state)
{
    Poly poly;
    BuildPoly(poly, GeodesicSpec(8), true);
    using Draw = std::function<void(Poly&, double)>;
    const Draw kinds[] = {
        [](Poly& p, double t) { p.DrawMorphBySizing(t, 1.0); },
        [](Poly& p, double t) { p.DrawMorphByAugmentation(t, 1.0); },
        [](Poly& p, double t) { p.DrawMorphByExpansion(t, 1.0); },
        [](Poly& p, double t) { p.DrawMorphByTiltingQuads(t, 1.0); },
        [](Poly& p, double t) { p.DrawMorphByTiltingTriangles(t, 1.0); },
        [](Poly& p, double t) { p.DrawMorphTiltingToRectification(t, 1.0); },
        [](Poly& p, double t) { p.DrawMorphTiltingToCompound(t, 1.0); },
    };
    const Draw& draw = kinds[state.range(0)];
    int frame = 0;
    for (auto _ : state)
    {
        // The triangles go to the drawer of no view, which drops them: the pieces' geometry alone.
        draw(poly, 0.2 + 0.001 * (frame++ % 600));
    }
}
BENCHMARK(BM_MorphFrame)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
}  // namespace
