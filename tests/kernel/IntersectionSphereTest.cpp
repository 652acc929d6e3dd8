// The user's spheres about the centre: their circles on a plane, the list, and the spin steps.

#include "kernel/IntersectionSphere.h"

#include <gtest/gtest.h>

#include <cmath>

namespace intersection_sphere_test
{
namespace
{
struct ListGuard
{
    ~ListGuard() { FreeIntersectionSpheres(); }
};
}  // namespace

TEST(IntersectionSphere, CircleAndRadiusFollowEachOther)
{
    ListGuard guard;
    IntersectionSphere* big = AppendIntersectionSphere(2.0, 1.5 * 1.5);
    IntersectionSphere* small = AppendIntersectionSphere(1.0, 1.5 * 1.5);
    EXPECT_DOUBLE_EQ(big->circleRadius, std::sqrt(1.75));
    EXPECT_FALSE(big->circleText);
    EXPECT_EQ(small->circleRadius, 0.0);
    ASSERT_TRUE(small->circleText);
    EXPECT_EQ(*small->circleText, "<No Intersection>");
    // Exactly touching the plane: a circle of radius 0 that does exist.
    IntersectionSphere* touching = AppendIntersectionSphere(1.5, 1.5 * 1.5);
    EXPECT_EQ(touching->circleRadius, 0.0);
    EXPECT_FALSE(touching->circleText);

    big->circleRadius = 2.5;
    big->radiusText = "typed";
    SetRadiusFromCircle(*big, 1.5 * 1.5);
    EXPECT_DOUBLE_EQ(big->radius, std::sqrt(8.5));
    EXPECT_FALSE(big->radiusText);
    // Without a plane (d = 0) the circle is the sphere's own great circle.
    SetCircleFromRadius(*big, 0.0);
    EXPECT_DOUBLE_EQ(big->circleRadius, big->radius);
}

TEST(IntersectionSphere, TheListKeepsItsEndsThroughDeletions)
{
    ListGuard guard;
    EXPECT_EQ(CountIntersectionSpheres(), 0);
    EXPECT_EQ(IntersectionSphereAt(0), nullptr);
    IntersectionSphere* s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = AppendIntersectionSphere(i + 1.0, 0.0);
    EXPECT_EQ(CountIntersectionSpheres(), 4);
    EXPECT_EQ(IntersectionSphereAt(2), s[2]);
    EXPECT_EQ(IntersectionSphereAt(4), nullptr);
    EXPECT_EQ(IntersectionSphereAt(-1), nullptr);
    DeleteIntersectionSphere(s[0]);
    EXPECT_EQ(FirstIntersectionSphere(), s[1]);
    EXPECT_EQ(s[1]->prev, nullptr);
    DeleteIntersectionSphere(s[3]);
    EXPECT_EQ(LastIntersectionSphere(), s[2]);
    EXPECT_EQ(s[2]->next, nullptr);
    DeleteIntersectionSphere(s[1]);
    EXPECT_EQ(FirstIntersectionSphere(), s[2]);
    EXPECT_EQ(LastIntersectionSphere(), s[2]);
    FreeIntersectionSpheres();
    EXPECT_EQ(FirstIntersectionSphere(), nullptr);
    EXPECT_EQ(LastIntersectionSphere(), nullptr);
    DeleteIntersectionSphere(nullptr);
}

TEST(IntersectionSphere, SpinStepsArePowersOfTenNearAHundredthOfTheScale)
{
    // At scale 1, 0.1 x 0.1 in doubles lies just above 0.01, so the step goes one further down.
    EXPECT_NEAR(SphereSpinStep(1.0), 0.001, 1e-15);
    EXPECT_NEAR(SphereSpinStep(2.5), 0.01, 1e-15);
    EXPECT_NEAR(SphereSpinStep(10.0), 0.1, 1e-15);
    EXPECT_NEAR(SphereSpinStep(1000.0), 10.0, 1e-12);
    EXPECT_GT(SphereSpinStep(0.0), 0.0);
}
}  // namespace intersection_sphere_test
