// Points found by position within a tolerance, whatever their order and however their coordinates
// chain within the tolerance.

#include "kernel/PointCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace point_cells_test
{
namespace
{
constexpr double kT = 1e-7;
constexpr double kCell = PointCells::kTolerancesPerCell * kT;

// The border of two cells nearest c.
double BorderNear(double c)
{
    return (std::round(c / kCell + PointCells::kCellShift) - PointCells::kCellShift) * kCell;
}

// A staircase whose neighbours differ by less than the tolerance in x and z and by more in y, shuffled:
// "equal in x" is not transitive along it, so no tolerant order of it is a true order.
std::vector<Vec3D> Staircase(int n, unsigned seed)
{
    std::vector<Vec3D> points;
    for (int i = 0; i < n; ++i)
        points.push_back({0.3 + i * 0.7 * kT, (i % 7) * 3.1 * kT - (i % 3) * 2.5 * kT, -2.0 + i * 0.4 * kT});
    std::shuffle(points.begin(), points.end(), std::mt19937(seed));
    return points;
}

TEST(PointCellsTest, EveryPointIsFoundNearItselfAndNothingBeyondTheTolerance)
{
    for (unsigned seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE(seed);
        const std::vector<Vec3D> points = Staircase(500, seed);
        const PointCells cells(points, kT);
        for (int i = 0; i < int(points.size()); ++i)
        {
            const Vec3D& p = points[size_t(i)];
            ASSERT_EQ(cells.Nearest(p), i);
            // Every point within the tolerance in each coordinate, and none other, is offered.
            std::vector<int> offered;
            cells.FindIf(p, [&](int j) {
                offered.push_back(j);
                return false;
            });
            std::vector<int> expected;
            for (int j = 0; j < int(points.size()); ++j)
                if (Vec3Compare(p, points[size_t(j)], kT) == 0)
                    expected.push_back(j);
            std::sort(offered.begin(), offered.end());
            offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
            EXPECT_EQ(offered, expected) << "point " << i;
        }
        // Off every point by more than the tolerance along y: found only where another point is there.
        for (const Vec3D& p : points)
        {
            const Vec3D away{p.x, p.y + 40 * kT, p.z};
            const int found = cells.Nearest(away);
            if (found >= 0)
            {
                EXPECT_EQ(Vec3Compare(away, points[size_t(found)], kT), 0);
            }
        }
    }
}

TEST(PointCellsTest, TheNearestWinsThenTheLowestIndexAndAPredicateCanPassOneOver)
{
    const std::vector<Vec3D> points = {{1, 1, 1}, {1 + 0.8 * kT, 1, 1}, {1 + 0.2 * kT, 1, 1}, {1 + 0.2 * kT, 1, 1}};
    const PointCells cells(points, kT);
    EXPECT_EQ(cells.Nearest({1 + 0.3 * kT, 1, 1}), 2);  // 2 and 3 tie: the lower index
    EXPECT_EQ(cells.Nearest({1 + 0.9 * kT, 1, 1}), 1);
    EXPECT_EQ(cells.Nearest({1 + 2.1 * kT, 1, 1}), -1);
    EXPECT_EQ(cells.FindIf({1 + 0.3 * kT, 1, 1}, [](int i) { return i != 0 && i != 2; }), 1);
    EXPECT_EQ(cells.FindIf({1, 1, 1}, [](int) { return false; }), -1);
}

// The lookups of many points at once answer as the definition does: the nearest point within the
// tolerance in every coordinate, the lowest index of equally near ones, -1 where none is. Queries on,
// near and off the staircase and a tie, more than one group of them and not a whole number of groups.
TEST(PointCellsTest, ManyPointsAtOnceFindTheNearestEach)
{
    std::vector<Vec3D> points = Staircase(300, 4);
    points.push_back(points[7]);  // a tie with point 7
    const PointCells cells(points, kT);
    std::vector<Vec3D> queries;
    std::mt19937 random(9);
    std::uniform_real_distribution<double> offset(-1.5 * kT, 1.5 * kT);
    for (size_t i = 0; i < points.size(); i += 3)
    {
        const Vec3D& p = points[i];
        queries.push_back(p);
        queries.push_back({p.x + offset(random), p.y + offset(random), p.z + offset(random)});
        queries.push_back({p.x, p.y + 50 * kT, p.z});
    }
    queries.push_back({-5, 5, 5});
    queries.push_back({5, 5, 5});
    ASSERT_NE(queries.size() % 16, 0u);
    std::vector<int> found(queries.size(), -2);
    cells.NearestOfEach(queries.data(), queries.size(), found.data());
    int hits = 0;
    for (size_t q = 0; q < queries.size(); ++q)
    {
        const Vec3D& p = queries[q];
        int best = -1;
        double bestSq = 0.0;
        for (int j = 0; j < int(points.size()); ++j)
        {
            const Vec3D& c = points[size_t(j)];
            if (std::fabs(c.x - p.x) > kT || std::fabs(c.y - p.y) > kT || std::fabs(c.z - p.z) > kT)
                continue;
            const double sq = (c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y) + (c.z - p.z) * (c.z - p.z);
            if (best < 0 || sq < bestSq)
            {
                best = j;
                bestSq = sq;
            }
        }
        EXPECT_EQ(found[q], best) << "query " << q;
        hits += best >= 0;
    }
    // Most queries on or near the staircase find a point, the far one none.
    EXPECT_GT(hits, int(queries.size()) / 3);
    EXPECT_EQ(found.back(), -1);
}

TEST(PointCellsTest, PointsFarOutOrNotANumberStayApart)
{
    const double huge = 1e300;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Vec3D> points = {{huge, 0, 0}, {-huge, 0, 0}, {0, 0, 0}, {nan, 0, 0}, {1e10, 1e10, -1e10}};
    const PointCells cells(points, kT);
    EXPECT_EQ(cells.Nearest({huge, 0, 0}), 0);
    EXPECT_EQ(cells.Nearest({-huge, 0, 0}), 1);
    EXPECT_EQ(cells.Nearest({0, 0, 0}), 2);
    EXPECT_EQ(cells.Nearest({1e10, 1e10, -1e10}), 4);
    EXPECT_EQ(cells.Nearest({1e10, 1e10, 1e10}), -1);
    EXPECT_EQ(cells.Nearest({1e11, 0, 0}), -1);  // shares the outermost cells with huge, but lies apart
}

// Pairs within the tolerance, some of them across the border of two cells, among points that stand
// alone.
std::vector<Vec3D> PairsOnAndOffBorders(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<Vec3D> points;
    for (int i = 0; i < 300; ++i)
    {
        Vec3D p{unit(random), unit(random), unit(random)};
        points.push_back(p);
        if (i % 3 == 0)
            continue;
        // On a border along one, two or all three axes, with a partner on its other side.
        for (int axis = 0; axis <= i % 3 + (i % 5 == 0 ? 1 : 0) && axis < 3; ++axis)
            p[axis] = BorderNear(p[axis]) - 0.3 * kT;
        points.push_back(p);
        Vec3D q = p;
        for (int axis = 0; axis < 3; ++axis)
            q[axis] += 0.5 * kT;
        points.push_back(q);
    }
    points.push_back(points[7]);  // a point twice
    std::shuffle(points.begin(), points.end(), random);
    return points;
}

TEST(PointCellsTest, NeighboursOfEveryPointAreTheOnesItsWindowOffers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<Vec3D> points;
    };
    const Case cases[] = {
        {"staircase", Staircase(300, 4)},
        {"pairs on and off borders", PairsOnAndOffBorders(5)},
        {"pairs on and off borders, again", PairsOnAndOffBorders(6)},
        {"far out and not a number", {{1e300, 0, 0}, {1e300, 0, 0}, {nan, 0, 0}, {0, 0, 0}, {0, 0, 0.5 * kT}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PointCells cells(c.points, kT);
        const size_t n = c.points.size();
        std::vector<std::vector<int>> offered(n), inParts(n);
        cells.VisitNeighbours([&](int i, int j) { offered[size_t(i)].push_back(j); });
        // Parts of a few points each, so that runs of one cell fall across their borders; a point's
        // pairs all come on one thread, so its own list needs no lock.
        cells.VisitNeighboursInParts([&](int i, int j) { inParts[size_t(i)].push_back(j); }, 3);
        int pairs = 0;
        for (size_t i = 0; i < n; ++i)
        {
            // What a lookup of the point itself offers (for points that are numbers, every point
            // within the tolerance, as the test above checks).
            std::vector<int> expected;
            cells.VisitNear(c.points[i], [&](int j) {
                if (size_t(j) != i)
                    expected.push_back(j);
            });
            std::sort(expected.begin(), expected.end());
            expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
            std::sort(offered[i].begin(), offered[i].end());
            offered[i].erase(std::unique(offered[i].begin(), offered[i].end()), offered[i].end());
            EXPECT_EQ(offered[i], expected) << "point " << i;
            std::sort(inParts[i].begin(), inParts[i].end());
            inParts[i].erase(std::unique(inParts[i].begin(), inParts[i].end()), inParts[i].end());
            EXPECT_EQ(inParts[i], expected) << "point " << i << ", in parts";
            pairs += int(expected.size());
        }
        EXPECT_GT(pairs, 0);
    }
}

// Whether any pair is near, against the pairs compared one by one: sets with no pair, with one
// pair inside a cell or across a border along one or more axes, twice the same point, points left
// out, and points far out or not a number. Big sets, to be shared out over threads.
TEST(PointCellsTest, AnyTwoNearFindsAPairWhereTheLookupsWould)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cell = kCell;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<Vec3D> apart;
    for (int i = 0; i < 70000; ++i)
        apart.push_back({unit(random), unit(random), unit(random)});
    const auto withPair = [&](Vec3D p, const Vec3D& step, int borderAxes) {
        std::vector<Vec3D> points = apart;
        for (int axis = 0; axis < borderAxes; ++axis)
            p[axis] = BorderNear(p[axis]) - 0.4 * step[axis];
        points[1234] = p;
        points[56789] = {p.x + step.x, p.y + step.y, p.z + step.z};
        return points;
    };
    // A lattice of quarters, its points on the usual grid of fractions, and the same with one
    // point a little off another.
    std::vector<Vec3D> lattice;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y)
            for (int z = 0; z < 40; ++z)
                lattice.push_back({0.25 * x - 3.0, 0.25 * y, 1.0 - 0.25 * z});
    std::vector<Vec3D> latticePair = lattice;
    latticePair[4321] = {latticePair[999].x + 0.9 * kT, latticePair[999].y - 0.9 * kT, latticePair[999].z};
    const Vec3D a{BorderNear(1000.5 * cell) + 0.5 * cell, BorderNear(-2000.5 * cell) + 0.5 * cell,
                  BorderNear(300.5 * cell) + 0.5 * cell};  // amid a cell
    struct Case
    {
        const char* name;
        std::vector<Vec3D> points;
        bool near;
        int leftOut = -1;
    };
    const Case cases[] = {
        {"apart", apart, false},
        {"a pair inside a cell", withPair(a, {0.3 * kT, -0.2 * kT, 0.1 * kT}, 0), true},
        {"a pair across a border", withPair(a, {0.9 * kT, 0.0, 0.0}, 1), true},
        {"a pair across three borders", withPair(a, {0.8 * kT, 0.7 * kT, 0.9 * kT}, 3), true},
        {"a pair just too far apart", withPair(a, {2.5 * kT, 0.0, 0.0}, 1), false},
        {"the same point twice", withPair(a, {0.0, 0.0, 0.0}, 0), true},
        {"the same point twice, one left out", withPair(a, {0.0, 0.0, 0.0}, 0), false, 56789},
        {"a staircase, neighbours 0.6 tolerances apart in y at times", Staircase(300, 7), true},
        {"a lattice of quarters", lattice, false},
        {"a lattice of quarters, a point just off another", latticePair, true},
        {"far out and not a number", {{1e300, 0, 0}, {2e300, 0, 0}, {nan, 0, 0}, {nan, 0, 0}, {0, 0, 0}}, true},
        {"far out, and one not a number", {{1e300, 0, 0}, {-1e300, 0, 0}, {nan, 0, 0}, {0, 5 * kT, 0}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t n = c.points.size();
        // The pairs one by one, ordered by x where the points are many (none of them not a number).
        std::vector<size_t> order;
        for (size_t i = 0; i < n; ++i)
            if (int(i) != c.leftOut)
                order.push_back(i);
        const bool many = n > 1000;
        if (many)
            std::sort(order.begin(), order.end(), [&](size_t i, size_t j) { return c.points[i].x < c.points[j].x; });
        bool compared = false;
        for (size_t x = 0; x < order.size() && !compared; ++x)
            for (size_t y = many ? x + 1 : 0; y < order.size() && !compared; ++y)
            {
                const Vec3D& p = c.points[order[x]];
                const Vec3D& q = c.points[order[y]];
                if (many && q.x > p.x + 2 * kT)
                    break;
                // A coordinate that is not a number compares as near anything, but has cells of
                // its own: only a point that has one too is looked up.
                const auto odd = [](const Vec3D& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); };
                compared = x != y && odd(p) == odd(q) && (Vec3Compare(p, q, kT) == 0 || Vec3Compare(q, p, kT) == 0);
            }
        EXPECT_EQ(compared, c.near);
        const auto position = [&](size_t i) { return int(i) == c.leftOut ? nullptr : &c.points[i]; };
        EXPECT_EQ(PointCells::AnyTwoNear(n, position, kT), c.near);
    }
}
}  // namespace
}  // namespace point_cells_test
