#include "ViewBenchModels.h"

#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/FaceType.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "stellation/Stellation.h"
#include "model/SectionSettings.h"

#include <cmath>
#include <functional>
#include <memory>

#include <benchmark/benchmark.h>

namespace section_bench
{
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
// does. Arguments: sizing, truncation, augmentation, expansion, tilting quads, tilting triangles,
// tilting to rectification, tilting to compound.
void BM_MorphFrame(benchmark::State& state)
{
    // Made as the program makes a model, with its face types, which the truncation morph draws by.
    ScopedScriptedServices quiet;
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    auto points = std::make_unique<SimplePoly>(12, 0);
    int i = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (double a : {-1.0, 1.0})
            for (double b : {-phi, phi})
            {
                Vec3D p;
                p[(axis + 1) % 3] = a;
                p[(axis + 2) % 3] = b;
                points->mVerts[i++].SetPos(p);
            }
    const auto icosahedron = CreateConvexHull(points.get(), 0);
    const auto sphere = SimplePoly::Subdivide(*icosahedron, SimplePoly::kGeodesic, 8);
    Poly poly;
    if (!sphere || !CreatePoly(sphere.get(), &poly, false, true))
    {
        state.SkipWithError("the geodesic sphere was not made");
        return;
    }
    state.counters["faces"] = poly.mFaces.mCount;
    using Draw = std::function<void(Poly&, double)>;
    const Draw kinds[] = {
        [](Poly& p, double t) { p.DrawMorphBySizing(t, 1.0); },
        [](Poly& p, double t) { p.DrawMorphByTruncation(t, 1.0); },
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
        // A new ratio drops the truncation's clipped diagrams, as the morph drag does.
        const double t = 0.2 + 0.001 * (frame++ % 600);
        for (Stellation* side : {GetFaceStellation(poly), GetVertStellation(poly)})
            for (FaceType* type = side->mSide.mFirstFaceType; type; type = type->mNextFaceType)
                type->ResetMorphOutline();
        draw(poly, t);
    }
}
BENCHMARK(BM_MorphFrame)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace section_bench
