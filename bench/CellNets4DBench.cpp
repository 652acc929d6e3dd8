// Nets of cells made afresh and the net pane's mesh filled: what the net pane does the first time
// it shows a polytope. The 120-cell (120 cells) from its hull, the omnitruncated 120-cell (2,640
// cells) grown from its vertex figure, the hull of 1,500 points on the 3-sphere (about 9,500
// cells, each a type of its own: thousands of small nets, and big ones that refuse many faces), and
// the 16-cell expanded three and four times (4,160 and 32,896 cells of few types: one net of nearly
// all of them, whose ways out are many and of many orders).
#include "HullConvexity4D.h"
#include "Library4D.h"
#include "RegularPolytopes4D.h"

#include "kernel/ScriptedServices.h"
#include "model/CreatePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/RenderMesh.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/VertexFigurePolychoron.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace cell_nets_4d_bench
{
namespace
{
std::unique_ptr<Polytope4D> Make(int which)
{
    if (which == 3 || which == 4)
        return BuildExpanded16Cell(which);
    if (which != 1)
    {
        auto p = std::make_unique<Polytope4D>();
        for (const Vec4D& v : which == 0 ? Verts120Cell() : RandomSpherePoints(which, 3))
            p->NewVert(&v);
        if (!p->CreateConvexHull() || !p->FinishPolytope())
            return nullptr;
        return p;
    }
    auto figure = std::make_unique<Poly>();
    const int num[6] = {4, 6, 10, 4, 4, 6};
    const int den[6] = {1, 1, 1, 1, 1, 1};
    std::unique_ptr<SimplePoly> tet = CreateIrregularTetFromRatios(num, den);
    CreatePoly(tet.get(), figure.get(), true, false);
    return CreatePolychoronFromVertexFigure(figure.get(), "(4;1)", kPolychoronUseNameHint);
}

void BM_CreateNets4D(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = Make(int(state.range(0)));
    if (!p)
    {
        state.SkipWithError("the polytope does not build");
        return;
    }
    for (auto _ : state)
    {
        p->FreeNets();
        p->CreateNets();
        benchmark::DoNotOptimize(p->mNumNets);
    }
    state.counters["cells"] = p->mNumCells;
    state.counters["nets"] = p->mNumNets;
}
// Arg 0: the 120-cell, 1: the omnitruncated 120-cell, 3 and 4: the 16-cell expanded that many
// times, more: the hull of that many sphere points.
BENCHMARK(BM_CreateNets4D)
    ->ArgName("which")
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Arg(4)
    ->Arg(1500)
    ->Unit(benchmark::kMillisecond);

void BM_BuildRenderNet4D(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = Make(int(state.range(0)));
    if (!p)
    {
        state.SkipWithError("the polytope does not build");
        return;
    }
    p->CreateNets();
    int faces = 0;
    for (auto _ : state)
    {
        p->mRenderNet3D->Reset();
        p->BuildRenderNet(p->GetCurrentCell(true), false);
        faces = p->mRenderNet3D->mNumFaces;
        benchmark::DoNotOptimize(faces);
    }
    state.counters["mesh faces"] = faces;
}
BENCHMARK(BM_BuildRenderNet4D)->ArgName("omnitruncated")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The net pane's mesh made a model, as a tight fit of the pane or a conversion of it does: every
// corner finds its point among tens of thousands.
void BM_NetMeshToModel4D(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = Make(int(state.range(0)));
    if (!p)
    {
        state.SkipWithError("the polytope does not build");
        return;
    }
    p->CreateNets();
    p->mRenderNet3D->Reset();
    p->BuildRenderNet(p->GetCurrentCell(true), true);
    int faces = 0;
    for (auto _ : state)
    {
        std::unique_ptr<SimplePoly> model = MeshToSimplePoly(*p->mRenderNet3D, 0);
        faces = model ? model->mNumFaces : 0;
        benchmark::DoNotOptimize(faces);
    }
    state.counters["points"] = p->mRenderNet3D->mNumPoints;
    state.counters["faces"] = faces;
}
BENCHMARK(BM_NetMeshToModel4D)->ArgName("omnitruncated")->Arg(1)->Unit(benchmark::kMillisecond);

// Every label of the net pane's mesh asked for, as one repaint with face and vertex type numbers
// shown asks: a hull of points on the 3-sphere, where every element is a type of its own.
void BM_NetTypeLabels4D(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& v : RandomSpherePoints(int(state.range(0)), 3))
        p->NewVert(&v);
    if (!p->CreateConvexHull() || !p->FinishPolytope())
    {
        state.SkipWithError("the hull does not build");
        return;
    }
    p->CreateNets();
    // The biggest net: the one a drag in the pane repaints with most labels.
    int biggest = 0, bestSize = -1;
    for (int net = 0, start = 0; net < p->mNumNets; start = p->mNetEndIndices[size_t(net)], ++net)
    {
        if (p->mNetEndIndices[size_t(net)] - start > bestSize)
        {
            bestSize = p->mNetEndIndices[size_t(net)] - start;
            biggest = start;
        }
    }
    p->BuildRenderNet(p->mNetRecords[size_t(biggest)].mCell, false);
    const RenderMesh& mesh = *p->mRenderNet3D;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    const int savedFlags = options.mDiagnosticLabelFlags;
    options.mDiagnosticLabelFlags = kDiagnosticFaceTypeNumbers | kDiagnosticVertexTypeNumbers;
    for (auto _ : state)
    {
        size_t length = 0;
        for (int i = 0; i < mesh.mNumFaces; ++i)
            length += mesh.mCallbacks.faceLabel(mesh.mFaces[size_t(i)]).size();
        for (int i = 0; i < mesh.mNumVerts; ++i)
            length += mesh.mCallbacks.vertexLabel(mesh.mVerts[size_t(i)]).size();
        benchmark::DoNotOptimize(length);
    }
    options.mDiagnosticLabelFlags = savedFlags;
    state.counters["cells"] = p->mNumCells;
    state.counters["labels"] = mesh.mNumFaces + mesh.mNumVerts;
}
BENCHMARK(BM_NetTypeLabels4D)->ArgName("points")->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace cell_nets_4d_bench
