// The dual of the great grand stellated 120-cell (600 vertices, 1,200 edges, 120 cells, as many as
// the 120-cell) and of the grand 600-cell, made from scratch each time; the cell and edge schemes
// that colour them, on the first with its dual; and the dual morph a Morph Duals by Tilting Quads
// pane builds for each new ratio, of the 16-cell expanded twice and three times.
#include "Library4D.h"

#include "kernel/ScriptedServices.h"
#include "library/LibraryEntry.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/ColorSchemes.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "polytope4d/PolyPolytope4D.h"
#include "polytope4d/Polytope4D.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace dual_4d_bench
{
namespace
{
std::unique_ptr<Poly> LoadRow(const char* prefix)
{
    for (const LibraryEntry& row : GetLibraryTable())
    {
        if (!row.mName || std::strncmp(row.mName, prefix, std::strlen(prefix)) != 0)
            continue;
        auto poly = std::make_unique<Poly>();
        PolyTemplate templ;
        return CreateFromLibraryEntry(*poly, &templ, &row, false) ? std::move(poly) : nullptr;
    }
    return nullptr;
}

const char* const kRows[] = {"16-Gogishi", "15-Gax"};

void BM_CreateDual4D(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = LoadRow(kRows[state.range(0)]);
    if (!poly || !poly->mPolytope)
    {
        state.SkipWithError("the row does not build");
        return;
    }
    Polytope4D* p = poly->mPolytope.get();
    for (auto _ : state)
    {
        std::unique_ptr<Polytope4D> dual = Polytope4D::CreateDual(p, p->mMidRadius);
        benchmark::DoNotOptimize(dual.get());
    }
}
BENCHMARK(BM_CreateDual4D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MorphDual4D(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::shared_ptr<Polytope4D> p = BuildExpanded16Cell(int(state.range(0)));
    if (!p)
    {
        state.SkipWithError("the expansions fail");
        return;
    }
    Poly poly;
    poly.SetPolytope4D(p, Poly::kKeepColors | Poly::kKeepScale);
    double t = 0.5;
    for (auto _ : state)
    {
        t = t == 0.5 ? 0.25 : 0.5;
        benchmark::DoNotOptimize(GetMorphDual(poly, t));
    }
    state.counters["elements"] = p->mNumVerts + p->mNumEdges + p->mNumFaces + p->mNumCells;
}
BENCHMARK(BM_MorphDual4D)->ArgName("expansions")->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Per cell unless parallel, with parallel edges alike: the two schemes that compare directions.
void BM_ColorSchemes4D(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = LoadRow("16-Gogishi");
    if (!poly || !poly->mPolytope || !poly->mPolytope->GetDual())
    {
        state.SkipWithError("the row does not build");
        return;
    }
    Polytope4D* p = poly->mPolytope.get();
    for (auto _ : state)
    {
        p->SetColors(kFaceColorPerFace, kEdgeColorParallel);
        p->GetDual()->SetColors(kFaceColorPerFace, kEdgeColorParallel);
        benchmark::DoNotOptimize(p->mFirstCell->mColor);
    }
}
BENCHMARK(BM_ColorSchemes4D)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace dual_4d_bench
