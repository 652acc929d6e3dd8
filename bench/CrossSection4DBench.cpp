// The 3D cross-section of a 4D polytope, cut afresh in 100 seeded directions at depth 0.5: what a 4D
// turn rebuilds every frame while the section follows the projection. The 120-cell (600 vertices)
// from its hull, and the omnitruncated 120-cell (14,400 vertices) grown from its vertex figure.
#include "RegularPolytopes4D.h"

#include "kernel/Mat4.h"
#include "kernel/ScriptedServices.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/RenderMesh.h"
#include "model/SectionGeometry.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/VertexFigurePolychoron.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace cross_section_4d_bench
{
namespace
{
std::unique_ptr<Polytope4D> Make120Cell()
{
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& v : Verts120Cell())
        p->NewVert(&v);
    if (!p->CreateConvexHull() || !p->FinishPolytope())
        return nullptr;
    return p;
}

std::unique_ptr<Polytope4D> MakeOmnitruncated120Cell()
{
    auto figure = std::make_unique<Poly>();
    const int num[6] = {4, 6, 10, 4, 4, 6};
    const int den[6] = {1, 1, 1, 1, 1, 1};
    std::unique_ptr<SimplePoly> tet = CreateIrregularTetFromRatios(num, den);
    CreatePoly(tet.get(), figure.get(), true, false);
    return CreatePolychoronFromVertexFigure(figure.get(), "(4;1)", kPolychoronUseNameHint);
}

void BM_CrossSection4D(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = state.range(0) == 0 ? Make120Cell() : MakeOmnitruncated120Cell();
    if (!p)
    {
        state.SkipWithError("the polytope does not build");
        return;
    }
    std::mt19937 random(120);
    std::normal_distribution<double> normal;
    std::vector<Mat4> frames(100);
    for (Mat4& frame : frames)
        MakeSectionFrame4D(Vec4D{normal(random), normal(random), normal(random), normal(random)}, frame);
    int faces = 0;
    for (auto _ : state)
    {
        faces = 0;
        for (const Mat4& frame : frames)
        {
            p->InvalidateRenderMesh();
            p->CreateCrossSection(frame, 0.5, nullptr);
            faces += p->mSectionMesh->mNumFaces;
        }
        benchmark::DoNotOptimize(faces);
    }
    state.counters["verts"] = p->mNumVerts;
    state.counters["faces per section"] = faces / 100.0;
}
BENCHMARK(BM_CrossSection4D)->ArgName("omnitruncated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace cross_section_4d_bench
