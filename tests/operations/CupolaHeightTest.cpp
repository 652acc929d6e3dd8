#include "operations/CupolaHeight.h"

#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cupola_height_test
{
namespace
{
// A regular n-gon of unit edges about the point, turned by the angle, in the plane z = centre.z.
std::vector<Vec3D> RegularPolygon(int n, const Vec3D& centre, double turn)
{
    const double r = 0.5 / std::sin(kPi / n);
    std::vector<Vec3D> corners;
    for (int i = 0; i < n; ++i)
    {
        const double a = turn + 2.0 * kPi * i / n;
        corners.push_back(Vec3D{centre.x + r * std::cos(a), centre.y + r * std::sin(a), centre.z});
    }
    return corners;
}
}  // namespace

TEST(CupolaHeightTest, PublishedHeightsOfTheRegularFacedCupolae)
{
    // Octagonal (square cupola), decagonal (pentagonal cupola) and dodecagonal (flat) bases.
    const struct
    {
        int n;
        double height;
        double topEdgeToBase;  // the top's circumradius over the base's
    } kCases[] = {
        {8, 1.0 / std::sqrt(2.0), (1.0 / std::sqrt(2.0)) / (0.5 / std::sin(kPi / 8))},
        {10, std::sqrt((5.0 - std::sqrt(5.0)) / 10.0), (0.5 / std::sin(kPi / 5)) / (0.5 / std::sin(kPi / 10))},
        {12, 0.0, (1.0) / (0.5 / std::sin(kPi / 12))},
    };
    EXPECT_NEAR(std::sqrt((5.0 - std::sqrt(5.0)) / 10.0), 0.5257311, 1e-7);
    ScopedScriptedServices scope;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.n);
        for (const Vec3D& centre : {Vec3D{0, 0, 0}, Vec3D{3, -2, 5}})
        {
            const std::vector<Vec3D> v = RegularPolygon(c.n, centre, 0.3);
            double q = 0.0;
            EXPECT_NEAR(GetCupolaHeight(centre, v[0], v[1], v[2], v[3], true, q), c.height, 1e-7);
            // The top's corners sit at the scaled side midpoints: its circumradius is the top
            // polygon's for unit edges.
            Vec3D m;
            Vec3Add(m, v[0], v[1]);
            Vec3Scale(m, m, 0.5);
            Vec3Sub(m, m, centre);
            const double baseR = 0.5 / std::sin(kPi / c.n);
            EXPECT_NEAR(q * Vec3Length(m) / baseR, c.topEdgeToBase, 1e-7);
        }
    }
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0);
}

TEST(CupolaHeightTest, FlatTopIsRefusedUnlessAllowedAndLargerPolygonsAreTold)
{
    ScopedScriptedServices scope;
    double q = 0.0;
    const std::vector<Vec3D> twelve = RegularPolygon(12, Vec3D{0, 0, 0}, 0.0);
    EXPECT_EQ(GetCupolaHeight(Vec3D{0, 0, 0}, twelve[0], twelve[1], twelve[2], twelve[3], false, q), -1.0);
    const std::vector<Vec3D> fourteen = RegularPolygon(14, Vec3D{0, 0, 0}, 0.0);
    EXPECT_EQ(GetCupolaHeight(Vec3D{0, 0, 0}, fourteen[0], fourteen[1], fourteen[2], fourteen[3], true, q), -1.0);
    ASSERT_EQ(scope.services.CountCalls("MessageBox"), 2);
    EXPECT_EQ(scope.services.LastCall("MessageBox")->text, "Face has too many sides to build regular-faced cupola on.");
}
}  // namespace cupola_height_test
