// Our 4D convex hull against Qhull's on the same points, in one run: the counter "ratio" of
// BM_Hull4DOverQhull is our time over Qhull's.
#include "RegularPolytopes4D.h"
#include "support/QhullReference.h"

#include "polytope4d/Polytope4D.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace convex_hull_4d_bench
{
namespace
{
// Points spread evenly over the unit 3-sphere: every one is a vertex of the hull.
std::vector<Vec4D> SpherePoints(int n)
{
    std::mt19937 rng(1);
    std::normal_distribution<double> normal;
    std::vector<Vec4D> points;
    points.reserve(size_t(n));
    while (int(points.size()) < n)
    {
        Vec4D v{normal(rng), normal(rng), normal(rng), normal(rng)};
        const double len = Vec4Length(v);
        if (len > 1e-3)
        {
            Vec4Div(v, len);
            points.push_back(v);
        }
    }
    return points;
}

std::unique_ptr<Polytope4D> FromPoints(const std::vector<Vec4D>& points)
{
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& q : points)
        p->NewVert(&q);
    return p;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Both hulls of the same points each iteration; ours writes the polytope's faces and cells.
void Hull4DOverQhull(benchmark::State& state, const std::vector<Vec4D>& points)
{
    double ours = 0.0, qhull = 0.0;
    int cells = 0, facets = 0;
    for (auto _ : state)
    {
        std::unique_ptr<Polytope4D> p = FromPoints(points);
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(p->CreateConvexHull());
        ours += Seconds(start);
        cells = p->mNumCells;

        start = std::chrono::steady_clock::now();
        facets = QhullFacetCount4D(points);
        benchmark::DoNotOptimize(facets);
        qhull += Seconds(start);
    }
    state.counters["ours_s"] = ours / double(state.iterations());
    state.counters["qhull_s"] = qhull / double(state.iterations());
    state.counters["ratio"] = ours / qhull;
    state.counters["cells"] = cells;
    state.counters["qhull_facets"] = facets;
}

void BM_Hull4DOverQhull(benchmark::State& state)
{
    Hull4DOverQhull(state, SpherePoints(int(state.range(0))));
}
BENCHMARK(BM_Hull4DOverQhull)->Arg(10000)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);

// Many coplanar facets merge into the 120 dodecahedra.
void BM_Hull4DOf120Cell(benchmark::State& state)
{
    Hull4DOverQhull(state, Verts120Cell());
}
BENCHMARK(BM_Hull4DOf120Cell)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace convex_hull_4d_bench
