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
}  // namespace
}  // namespace point_cells_test
