#include "BenchZonohedron.h"
#include "kernel/Messages.h"
#include "kernel/ScriptedServices.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <vector>

namespace model_3d_bench
{
namespace
{
// The torus of 200 x 100 quadrilaterals, built once: 20,000 faces whose corners each face looks up.
Poly& Torus()
{
    static Poly* poly = [] {
        ScopedScriptedServices quiet;
        auto* p = new Poly();
        std::unique_ptr<SimplePoly> source = CreateTorus(0.3, 200, 100);
        CreatePoly(source.get(), p, false, true);
        return p;
    }();
    return *poly;
}

void BM_Model3DFromTorus(benchmark::State& state)
{
    Poly& poly = Torus();
    for (auto _ : state)
    {
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&poly, false);
        benchmark::DoNotOptimize(mesh->GetNumEdges());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(poly.mFaces.mCount));
}
BENCHMARK(BM_Model3DFromTorus)->Unit(benchmark::kMillisecond);

void BM_Model3DToSimplePolyOfTorus(benchmark::State& state)
{
    Poly& poly = Torus();
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&poly, false);
    for (auto _ : state)
    {
        std::unique_ptr<SimplePoly> plain = mesh->CreateSimplePoly(0, nullptr);
        benchmark::DoNotOptimize(plain->mNumVerts);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(poly.mFaces.mCount));
}
BENCHMARK(BM_Model3DToSimplePolyOfTorus)->Unit(benchmark::kMillisecond);

// The benchmarks' random zonohedron as a model, built once for each size.
Poly& Zonohedron(int zoneCount)
{
    static std::unique_ptr<Poly> poly;
    static int madeFor = 0;
    if (!poly || madeFor != zoneCount)
    {
        ScopedScriptedServices quiet;
        std::unique_ptr<SimplePoly> made = BenchRandomZonohedron(zoneCount);
        poly = std::make_unique<Poly>();
        CreatePoly(made.get(), poly.get(), false, true);
        madeFor = zoneCount;
    }
    return *poly;
}

void BM_Model3DToSimplePolyOfZonohedron(benchmark::State& state)
{
    Poly& poly = Zonohedron(int(state.range(0)));
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&poly, false);
    for (auto _ : state)
    {
        std::unique_ptr<SimplePoly> plain = mesh->CreateSimplePoly(0, nullptr);
        benchmark::DoNotOptimize(plain->mNumVerts);
    }
    state.counters["faces"] = poly.mFaces.mCount;
    int types = 0;
    for (const Face3DType* type = mesh->mFaceTypes; type; type = type->mNext)
        ++types;
    state.counters["facelet_types"] = types;
}
BENCHMARK(BM_Model3DToSimplePolyOfZonohedron)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

// The mesh a pane draws a model's own faces from, for a zonohedron without symmetry but its centre:
// every pair of opposite faces a type of its own (zones 300: 89,700 faces).
void BM_Model3DFromZonohedron(benchmark::State& state)
{
    Poly& poly = Zonohedron(int(state.range(0)));
    for (auto _ : state)
    {
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&poly, false);
        benchmark::DoNotOptimize(mesh->GetNumEdges());
    }
    state.counters["faces"] = poly.mFaces.mCount;
    state.SetItemsProcessed(state.iterations() * int64_t(poly.mFaces.mCount));
}
BENCHMARK(BM_Model3DFromZonohedron)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// The facelets of the torus put in drawing order for an eye outside it, as a pane of the mesh
// does every frame: 20,000 facelets, many of them hiding others.
void BM_SortFaceletsForDrawing(benchmark::State& state)
{
    Poly& poly = Torus();
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&poly, false);
    std::vector<Face3D*> faces;
    for (int i = 0; i < mesh->GetNumFaces(); ++i)
        faces.push_back(mesh->GetFace(i));
    const Vec3D eye{3.0, 2.0, 4.0};
    for (auto _ : state)
    {
        Model3D::SortFacesForDrawing(faces, eye);
        benchmark::DoNotOptimize(faces.front());
    }
    state.counters["facelets"] = double(faces.size());
}
BENCHMARK(BM_SortFaceletsForDrawing)->Unit(benchmark::kMillisecond);

void BM_Model3DColorPartsOfTorus(benchmark::State& state)
{
    Poly& poly = Torus();
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&poly, false);
    for (auto _ : state)
    {
        for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            f->mColor.r = -1.0f;
        benchmark::DoNotOptimize(mesh->ColorParts());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(poly.mFaces.mCount));
}
BENCHMARK(BM_Model3DColorPartsOfTorus)->Unit(benchmark::kMillisecond);

// Labels and picking number every edge of every facelet; a model without symmetry has a type per
// facelet, so a lookup that walks the types makes a frame quadratic in the faces.
void BM_Model3DRunningNumbersOfTypes(benchmark::State& state)
{
    Model3D model(nullptr, nullptr);
    const int32_t quad = 4;
    for (int i = 0; i < int(state.range(0)); ++i)
        model.AppendFaceType(std::make_unique<Face3DType>(&model, 1, std::span(&quad, 1)), false);
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const Face3DType* type = model.mFaceTypes; type; type = type->mNext)
            for (int e = 0; e < quad; ++e)
                sum += Edge3D::GetRunningIndex(&type->mFaces[0].mEdges[size_t(e)]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Model3DRunningNumbersOfTypes)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace model_3d_bench
