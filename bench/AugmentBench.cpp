/*
 * Times augmenting a large antiprism with pyramids. A plain solid is built corner by corner and
 * converted to a full model, one triangle is selected in its face stellation, and the augmenter is
 * set up from that selection. Only then does the timed loop start, building the augmented solid
 * afresh from the same augmenter each round.
 */
#include "kernel/ScriptedServices.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/Augmenter.h"
#include "stellation/Stellation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace augment_bench
{
namespace
{
// The n-gonal antiprism with unit circumradius polygons, its triangles equilateral.
std::unique_ptr<SimplePoly> Antiprism(int n)
{
    auto poly = std::make_unique<SimplePoly>(2 * n, 2 * n + 2);
    const double step = 2.0 * std::numbers::pi / n;
    const double side = 2.0 * std::sin(step / 2.0);
    const double across = 2.0 * std::sin(step / 4.0);  // from a top corner to the nearest bottom one, flat
    // The top and bottom corners lie 2h apart, so a slanted edge satisfies side² = across² +
    // (2h)². For n = 3, side² is 3 and across is 1, giving h = √2 / 2.
    const double h = std::sqrt(side * side - across * across) / 2.0;
    for (int i = 0; i < n; ++i)
    {
        poly->mVerts[i].SetPosXYZ(std::cos(i * step), std::sin(i * step), h);
        poly->mVerts[n + i].SetPosXYZ(std::cos((i + 0.5) * step), std::sin((i + 0.5) * step), -h);
    }
    poly->mFaces[0].SetNumVerts(n);
    poly->mFaces[1].SetNumVerts(n);
    for (int i = 0; i < n; ++i)
    {
        poly->mFaces[0].SetVert(i, &poly->mVerts[i]);
        // Reversed order, so that this face, like the others, runs counterclockwise seen from
        // outside.
        poly->mFaces[1].SetVert(i, &poly->mVerts[2 * n - 1 - i]);
        // The side triangles alternate after the two n-gons, filling indices 2 to 2n + 1.
        SimpleFace& up = poly->mFaces[2 + 2 * i];
        up.SetNumVerts(3);
        up.SetVert(0, &poly->mVerts[i]);
        up.SetVert(1, &poly->mVerts[n + i]);
        up.SetVert(2, &poly->mVerts[(i + 1) % n]);
        SimpleFace& down = poly->mFaces[3 + 2 * i];
        down.SetNumVerts(3);
        down.SetVert(0, &poly->mVerts[n + i]);
        down.SetVert(1, &poly->mVerts[n + (i + 1) % n]);
        down.SetVert(2, &poly->mVerts[(i + 1) % n]);
    }
    return poly;
}
}  // namespace

// Pyramids on all 2n triangles of the n-gonal antiprism, glued on one by one.
static void BM_CreateAugmentedPoly(benchmark::State& state)
{
    ScopedScriptedServices scripted;
    const int n = int(state.range(0));
    std::unique_ptr<SimplePoly> source = Antiprism(n);
    Poly poly;
    if (!CreatePoly(source.get(), &poly, false, true))
    {
        state.SkipWithError("antiprism not made");
        return;
    }
    FaceVert* triangle = nullptr;
    for (FaceVert* f = poly.mFaces.mFirst; f && !triangle; f = f->mNext)
        if (f->mNumSides == 3)
            triangle = f;
    GetFaceStellation(poly)->SetSelectedFace(triangle);
    Augmenter& augmenter = GetAugmenter(poly);
    const uint32_t flags = Augmenter::kAddPyramid | Augmenter::kHeightFaceRadius | Augmenter::kAllOfType;
    if (!BeginAugmentation(poly, flags, augmenter))
    {
        state.SkipWithError("augmentation not set up");
        return;
    }
    for (auto _ : state)
    {
        std::unique_ptr<SimplePoly> made = CreateAugmentedPoly(augmenter.mFlags, augmenter);
        if (!made)
        {
            state.SkipWithError("augmented model not made");
            return;
        }
        // The result is freed at the end of each round, so its destruction is timed too.
        benchmark::DoNotOptimize(made.get());
    }
    // One item is one pyramid, 2000 a round for n = 1000. The count needs n above 3, since at 3
    // the two end faces are triangles as well.
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_CreateAugmentedPoly)->Arg(1000)->Unit(benchmark::kMillisecond);
}  // namespace augment_bench
