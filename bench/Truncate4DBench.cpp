// Rectifying, truncating and expanding the 120-cell (600 vertices, 1,200 edges, 120 cells), built once from
// its hull; each result is made from scratch. The morph panes ask for a new morph on every frame of
// a morph drag: each kind once per frame, the ratio changing.
#include "RegularPolytopes4D.h"

#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "model/Poly.h"
#include "operations/PolyMorphs.h"
#include "polytope4d/PolyPolytope4D.h"
#include "polytope4d/Polytope4D.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace truncate_4d_bench
{
namespace
{
std::unique_ptr<Polytope4D> Hull120Cell()
{
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& v : Verts120Cell())
        p->NewVert(&v);
    if (!p->CreateConvexHull() || !p->FinishPolytope())
        return nullptr;
    return p;
}

void BM_Rectify120Cell(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = Hull120Cell();
    if (!p)
    {
        state.SkipWithError("the 120-cell does not build");
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<Polytope4D> r = Polytope4D::Rectify(p.get());
        benchmark::DoNotOptimize(r.get());
    }
}
BENCHMARK(BM_Rectify120Cell)->Unit(benchmark::kMillisecond);

void BM_Truncate120Cell(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = Hull120Cell();
    if (!p)
    {
        state.SkipWithError("the 120-cell does not build");
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<Polytope4D> t = Polytope4D::Truncate(p.get(), kUnsetValue);
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_Truncate120Cell)->Unit(benchmark::kMillisecond);

void BM_Expand120Cell(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = Hull120Cell();
    if (!p)
    {
        state.SkipWithError("the 120-cell does not build");
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<Polytope4D> x = Polytope4D::Expand(p.get(), kUnsetValue);
        benchmark::DoNotOptimize(x.get());
    }
}
BENCHMARK(BM_Expand120Cell)->Unit(benchmark::kMillisecond);

// kind 0: the expansion, 1: the dual of the expansion, 2: the compound with the dual.
void BM_MorphFrame120Cell(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Polytope4D> p = Hull120Cell();
    if (!p)
    {
        state.SkipWithError("the 120-cell does not build");
        return;
    }
    Poly poly;
    poly.SetPolytope4D(std::move(p), Poly::kKeepScale);
    double t = 0.3;
    for (auto _ : state)
    {
        t = t == 0.3 ? 0.31 : 0.3;
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(GetMorph(poly, t));
        else if (state.range(0) == 1)
            benchmark::DoNotOptimize(GetMorphDual(poly, t));
        else
            benchmark::DoNotOptimize(GetMorphCompound(poly, t).get());
    }
}
BENCHMARK(BM_MorphFrame120Cell)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace truncate_4d_bench
