/*
 * Checks the 4D projections, the closest points of lines and planes, and the ways planes and
 * hyperplanes meet. Expected values are worked by hand or come from configurations built with
 * known angles and then rotated and shifted, which must not change the answer. The distance
 * helpers repeat the geometry with their own Gram-Schmidt steps, so results are not measured with
 * the routines under test. For two planes, a numeric code from 0 to 7 tells the configuration and
 * decides what the output point and the four-vector record mean; one checker holds the rules for
 * those meanings.
 */
#include "kernel/Intersect4D.h"
#include "kernel/Mat4.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "Vec4Expect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace intersect_4d_test
{
namespace
{
const Vec4D kOrigin{0, 0, 0, 0};
const Vec4D kEx{1, 0, 0, 0}, kEy{0, 1, 0, 0}, kEz{0, 0, 1, 0}, kEw{0, 0, 0, 1};
// No expected result equals this value, so an output that still holds it was not written.
const Vec4D kSentinel{7, 7, 7, 7};
// Degrees per radian: multiplying by it turns radians into degrees, and dividing a value in
// degrees by it gives radians.
const double kDeg = 180.0 / kPi;

// Returns a + s b by value, so that calls can be nested to build linear combinations.
Vec4D Sum(const Vec4D& a, double s, const Vec4D& b)
{
    Vec4D out;
    Vec4AddScaled(out, a, s, b);
    return out;
}

Vec4D Diff(const Vec4D& a, const Vec4D& b)
{
    Vec4D out;
    Vec4Sub(out, a, b);
    return out;
}

// Takes its argument by value because it divides in place. A zero vector has no direction and
// would divide by zero.
Vec4D Unit(Vec4D v)
{
    Vec4Div(v, Vec4Length(v));
    return v;
}

// Distance of p from the plane through a, b, c, by Gram-Schmidt written out here.
double DistanceToPlane(const Vec4D& p, const Vec4D& a, const Vec4D& b, const Vec4D& c)
{
    // u and v become an orthonormal basis of the plane; what is left of p - a after removing its
    // parts along both is the perpendicular. The three points must not be colinear, or v has
    // length zero before it is normalised.
    const Vec4D u = Unit(Diff(b, a));
    Vec4D v = Diff(c, a);
    v = Unit(Sum(v, -Vec4Dot(v, u), u));
    Vec4D d = Diff(p, a);
    d = Sum(d, -Vec4Dot(d, u), u);
    d = Sum(d, -Vec4Dot(d, v), v);
    return Vec4Length(d);
}

// Removes from p - a its part along the unit direction of ab and measures the rest; a and b must
// differ.
double DistanceToLine(const Vec4D& p, const Vec4D& a, const Vec4D& b)
{
    const Vec4D u = Unit(Diff(b, a));
    const Vec4D d = Diff(p, a);
    return Vec4Length(Sum(d, -Vec4Dot(d, u), u));
}

// A deterministic rotation: Gram-Schmidt on pseudo-random vectors.
Mat4 SomeRotation(uint32_t seed)
{
    std::mt19937 gen(seed);
    // 4294967295 is the generator's largest output, so this maps to the range -1 to 1. The C++
    // standard fixes the raw output of mt19937 but not the algorithm of its distributions, so the
    // numbers do not depend on the library in use.
    auto coord = [&gen] { return double(gen()) / 4294967295.0 * 2.0 - 1.0; };
    Vec4D f[4];
    for (int i = 0; i < 4; ++i)
    {
        f[i] = {coord(), coord(), coord(), coord()};
        // Each pass works on the f[i] already reduced by the earlier ones, and relies on f[j]
        // having unit length. The resulting orthonormal columns preserve lengths and angles, which
        // is what the tests need.
        for (int j = 0; j < i; ++j)
            f[i] = Sum(f[i], -Vec4Dot(f[i], f[j]), f[j]);
        f[i] = Unit(f[i]);
    }
    Mat4 m;
    m.SetColumns(f[0], f[1], f[2], f[3]);
    return m;
}

// The shift is added after the transform. Passing kOrigin as the shift turns a direction, which
// must not be moved like a point.
Vec4D Apply(const Mat4& m, const Vec4D& v, const Vec4D& shift)
{
    Vec4D out;
    m.Transform(out, v);
    Vec4Add(out, out, shift);
    return out;
}

Vec4D RandomPoint(std::mt19937& gen)
{
    // Spreads the coordinates over -2 to 2, with the same scaling of raw generator output as in
    // SomeRotation.
    auto coord = [&gen] { return double(gen()) / 4294967295.0 * 4.0 - 2.0; };
    return {coord(), coord(), coord(), coord()};
}
}  // namespace

TEST(Intersect4D, ProjectionsOfPoints)
{
    Vec4D out;
    EXPECT_NEAR(ProjectPointOnLine4D(out, {3, 4, 5, 6}, kOrigin, {2, 0, 0, 0}, kTol), 1.5, 1e-15);
    ExpectVec4Near(out, {3, 0, 0, 0}, 1e-15);
    // The parameter is not clamped to the segment: from (1, 1, 1, 1) the origin lies half a step
    // of (2, 2, 2, 2) backwards, giving -0.5.
    EXPECT_NEAR(ProjectPointOnLine4D(out, {0, 0, 0, 0}, {1, 1, 1, 1}, {3, 3, 3, 3}, kTol), -0.5, 1e-15);
    ExpectVec4Near(out, {0, 0, 0, 0}, 1e-15);
    // A line whose ends coincide gives its first point.
    EXPECT_EQ(ProjectPointOnLine4D(out, {3, 4, 5, 6}, {1, 2, 3, 4}, {1, 2, 3, 4 + 1e-8}, kTol), 0.0);
    ExpectVec4Near(out, {1, 2, 3, 4}, 0);

    // Onto planes: the foot lies in the plane and p - foot is perpendicular to it.
    struct PlaneCase
    {
        const char* name;
        Vec4D p, a, b, c;
        std::optional<Vec4D> expected;
    };
    // The spanning points need not be perpendicular or start at the origin. In the moved zw-plane
    // x and y are fixed at 5, so (1, 2, 3, 4) keeps its z and w and lands on (5, 5, 3, 4).
    const PlaneCase planes[] = {
        {"xy-plane", {1, 2, 3, 4}, kOrigin, {2, 0, 0, 0}, {1, 1, 0, 0}, Vec4D{1, 2, 0, 0}},
        {"zw-plane moved", {1, 2, 3, 4}, {5, 5, 0, 0}, {5, 5, 1, 0}, {5, 5, 7, 1}, Vec4D{5, 5, 3, 4}},
        {"point in the plane", {1, 1, 0, 0}, kOrigin, {1, 0, 0, 0}, {0, 1, 0, 0}, Vec4D{1, 1, 0, 0}},
        {"oblique", {-1, 3, 0.5, 2}, {1, 0, 2, -1}, {2, 1, 1, 0}, {0, 3, 2, 2}, std::nullopt},
    };
    for (const PlaneCase& c : planes)
    {
        SCOPED_TRACE(c.name);
        ProjectPointOnPlane4D(out, c.p, c.a, c.b, c.c, kTol);
        if (c.expected)
            ExpectVec4Near(out, *c.expected, 1e-14);
        EXPECT_NEAR(DistanceToPlane(out, c.a, c.b, c.c), 0.0, 1e-14);
        // Being perpendicular to two independent directions of the plane makes the join
        // perpendicular to the whole plane. This also covers the oblique row, which has no
        // expected point.
        const Vec4D d = Diff(c.p, out);
        EXPECT_NEAR(Vec4Dot(d, Diff(c.b, c.a)), 0.0, 1e-14);
        EXPECT_NEAR(Vec4Dot(d, Diff(c.c, c.a)), 0.0, 1e-14);
    }

    // Onto x + y + z + w = 2.
    const Hyperplane h{{0.5, 0.5, 0.5, 0.5}, -1};
    // The normal has unit length, so n.p + d is the signed distance. Here it is 2 - 1 = 1, and the
    // foot is p - n.
    ProjectPointOnHyperplane(out, {1, 1, 1, 1}, h);
    ExpectVec4Near(out, {0.5, 0.5, 0.5, 0.5}, 1e-15);
    ProjectPointOnHyperplane(out, {3, -1, 0, 2}, h);
    ExpectVec4Near(out, {2.5, -1.5, -0.5, 1.5}, 1e-15);
}

TEST(Intersect4D, LinesMeetingHyperplanes)
{
    struct Case
    {
        const char* name;
        Vec4D a, b;
        Hyperplane h;
        std::optional<Vec4D> expected;  // none: parallel
    };
    // The line is given by two points. In the oblique row it runs from (1, 0, 0, 0) along y and
    // meets x + y + z + w = 2 at y = 1. A line lying inside the hyperplane counts as parallel,
    // since it has no single meeting point.
    const Case cases[] = {
        {"diagonal through w = 0.5", kOrigin, {1, 1, 1, 1}, {kEw, -0.5}, Vec4D{0.5, 0.5, 0.5, 0.5}},
        {"beyond the segment", {0, 0, 0, 2}, {0, 0, 0, 3}, {kEw, -0.5}, Vec4D{0, 0, 0, 0.5}},
        {"oblique", {1, 0, 0, 0}, {1, 2, 0, 0}, {{0.5, 0.5, 0.5, 0.5}, -1}, Vec4D{1, 1, 0, 0}},
        {"parallel", kOrigin, {1, 0, 0, 0}, {kEw, -0.5}, std::nullopt},
        {"in the hyperplane", {0, 0, 0, 0.5}, {1, 2, 3, 0.5}, {kEw, -0.5}, std::nullopt},
        {"nearly parallel within tol", kOrigin, {1, 0, 0, 1e-7}, {kEw, -0.5}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vec4D out = kSentinel;
        EXPECT_EQ(LineIsectHyperplane(out, c.a, c.b, c.h, kTol), c.expected.has_value());
        // A row with no expected point requires out to keep the sentinel, so failure must not
        // write to it.
        ExpectVec4Near(out, c.expected.value_or(kSentinel), 1e-15);
    }
}

TEST(Intersect4D, ClosestPointsOfTwoLines)
{
    struct Case
    {
        const char* name;
        Vec4D a1, a2, b1, b2;
        Vec4D out1, out2;
        double t1, t2, distance;  // distance by magnitude
    };
    // In the row across all four axes the second line is (0, t, 1, 1 + t); t^2 + 1 + (1 + t)^2 is
    // least at t = -0.5, where it is 1.5. Parallel lines take the first line's midpoint and its
    // foot on the second. A second line of zero length gets parameter 0, while the first still
    // gives its midpoint.
    const Case cases[] = {
        {"x axis and a line along y", kOrigin, kEx, {0, 1, 1, 0}, {0, 2, 1, 0}, kOrigin, kEz, 0, -1, 1},
        {"parallel lines", kOrigin, kEx, {0, 0, 0, 3}, {5, 0, 0, 3}, {0.5, 0, 0, 0}, {0.5, 0, 0, 3}, 0.5, 0.1, 3},
        {"crossing lines", kOrigin, {2, 0, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}, kEx, kEx, 0.5, 0.5, 0},
        {"skew across all four axes", kOrigin, kEx, {0, 0, 1, 1}, {0, 1, 1, 2}, kOrigin, {0, -0.5, 1, 0.5}, 0, -0.5,
         std::sqrt(1.5)},
        {"the same line", {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {5, 5, 5, 5}, {1.5, 1.5, 1.5, 1.5},
         {1.5, 1.5, 1.5, 1.5}, 0.5, -0.75, 0},
        {"second line of zero length", kOrigin, kEx, {3, 2, 0, 0}, {3, 2, 0, 0}, {0.5, 0, 0, 0}, {3, 2, 0, 0}, 0.5, 0,
         std::sqrt(6.25 + 4)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vec4D out1, out2;
        double params[2];
        const double h = LineClosestPoints4D(out1, out2, params, c.a1, c.a2, c.b1, c.b2, kTol);
        ExpectVec4Near(out1, c.out1, 1e-14);
        ExpectVec4Near(out2, c.out2, 1e-14);
        EXPECT_NEAR(params[0], c.t1, 1e-14);
        EXPECT_NEAR(params[1], c.t2, 1e-14);
        // The table leaves the sign of the result open and compares its magnitude.
        EXPECT_NEAR(std::fabs(h), c.distance, 1e-14);
        // Without params the points are the same.
        Vec4D again1, again2;
        // Compared exactly, here and with tolerance 0 below: passing nullptr must not change the
        // result by even a rounding error.
        EXPECT_EQ(LineClosestPoints4D(again1, again2, nullptr, c.a1, c.a2, c.b1, c.b2, kTol), h);
        ExpectVec4Near(again1, out1, 0);
        ExpectVec4Near(again2, out2, 0);
    }
}

TEST(Intersect4D, ClosestPointsOfLinesInGeneralPosition)
{
    // The closest points are the ones whose join is perpendicular to both lines.
    std::mt19937 gen(4711);
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        // Separate declarators are evaluated in order, so the seed fixes which point gets which
        // values.
        const Vec4D a1 = RandomPoint(gen), a2 = RandomPoint(gen), b1 = RandomPoint(gen), b2 = RandomPoint(gen);
        Vec4D out1, out2;
        double params[2];
        const double h = LineClosestPoints4D(out1, out2, params, a1, a2, b1, b2, kTol);
        const Vec4D u = Diff(a2, a1), v = Diff(b2, b1), join = Diff(out2, out1);
        ExpectVec4Near(out1, Sum(a1, params[0], u), 1e-12);
        ExpectVec4Near(out2, Sum(b1, params[1], v), 1e-12);
        EXPECT_NEAR(Vec4Dot(join, u), 0.0, 1e-12);
        EXPECT_NEAR(Vec4Dot(join, v), 0.0, 1e-12);
        EXPECT_NEAR(std::fabs(h), Vec4Length(join), 1e-12);
    }
}

// The true common perpendicular is at parameter 0 on both lines, since the second leaves y = 0 at
// b1. The value 0.5 on the first line therefore shows that the parallel rule, with its midpoint,
// was used. Both points must still lie on their lines, and the distance stays 1 to within the
// tolerance.
TEST(Intersect4D, NearlyParallelSkewLinesStillGivePointsOnBothLines)
{
    // Not in one 2-plane, yet closer to parallel than tol: treated as parallel.
    const Vec4D a1 = kOrigin, a2 = kEx, b1 = kEw, b2{1, 1e-8, 0, 1};
    Vec4D out1 = kSentinel, out2 = kSentinel;
    double params[2] = {-1, -1};
    const double h = LineClosestPoints4D(out1, out2, params, a1, a2, b1, b2, kTol);
    EXPECT_NEAR(DistanceToLine(out1, a1, a2), 0.0, 1e-15);
    EXPECT_NEAR(DistanceToLine(out2, b1, b2), 0.0, 1e-15);
    EXPECT_NEAR(h, 1.0, 1e-7);
    EXPECT_EQ(params[0], 0.5);
    EXPECT_NEAR(params[1], 0.5, 1e-7);
}

TEST(Intersect4D, ClosestPointsOfALineAndAPlane)
{
    const Vec4D xy[3] = {kOrigin, kEx, kEy};
    struct Case
    {
        const char* name;
        Vec4D a1, a2, b1, b2, b3;
        Vec4D out1, out2;
        double distance;  // by magnitude
    };
    // A line parallel to the plane or lying in it has no unique closest point, so its midpoint is
    // used: (0, 0, 1, 0) to (1, 1, 1, 0) gives (0.5, 0.5, 1, 0). Plane points that span only a
    // line reduce the problem to two lines, here x = 0, z = 1 against the x axis, at distance 1.
    const Case cases[] = {
        {"line along z off the xy-plane in w", {0, 0, 1, 1}, {0, 0, 2, 1}, xy[0], xy[1], xy[2], kEw, kOrigin, 1},
        {"line through the plane", {1, 2, -1, 0}, {1, 2, 1, 0}, xy[0], xy[1], xy[2], {1, 2, 0, 0}, {1, 2, 0, 0}, 0},
        {"line parallel to the plane", {0, 0, 1, 0}, {1, 1, 1, 0}, xy[0], xy[1], xy[2], {0.5, 0.5, 1, 0},
         {0.5, 0.5, 0, 0}, 1},
        {"line in the plane", {0, 0, 0, 0}, {3, 1, 0, 0}, xy[0], xy[1], xy[2], {1.5, 0.5, 0, 0}, {1.5, 0.5, 0, 0}, 0},
        {"colinear plane points: the line through the first two", {0, 1, 1, 0}, {0, 2, 1, 0}, kOrigin, kEx,
         {2, 0, 0, 0}, kEz, kOrigin, 1},
        {"first two plane points equal: the line through the first and third", {0, 1, 1, 0}, {0, 2, 1, 0}, kOrigin,
         kOrigin, {3, 0, 0, 0}, kEz, kOrigin, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vec4D out1, out2;
        const double h = LinePlaneClosestPoints4D(out1, out2, c.a1, c.a2, c.b1, c.b2, c.b3, kTol);
        ExpectVec4Near(out1, c.out1, 1e-14);
        ExpectVec4Near(out2, c.out2, 1e-14);
        EXPECT_NEAR(std::fabs(h), c.distance, 1e-14);
    }

    std::mt19937 gen(815);
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        const Vec4D a1 = RandomPoint(gen), a2 = RandomPoint(gen);
        const Vec4D b1 = RandomPoint(gen), b2 = RandomPoint(gen), b3 = RandomPoint(gen);
        Vec4D out1, out2;
        const double h = LinePlaneClosestPoints4D(out1, out2, a1, a2, b1, b2, b3, kTol);
        // In four dimensions the join can be perpendicular to the line and to both directions of
        // the plane, because three directions leave one free. A line and a plane in general
        // position therefore usually stay apart.
        const Vec4D join = Diff(out2, out1);
        EXPECT_NEAR(DistanceToLine(out1, a1, a2), 0.0, 1e-12);
        EXPECT_NEAR(DistanceToPlane(out2, b1, b2, b3), 0.0, 1e-12);
        EXPECT_NEAR(Vec4Dot(join, Diff(a2, a1)), 0.0, 1e-12);
        EXPECT_NEAR(Vec4Dot(join, Diff(b2, b1)), 0.0, 1e-12);
        EXPECT_NEAR(Vec4Dot(join, Diff(b3, b1)), 0.0, 1e-12);
        EXPECT_NEAR(std::fabs(h), Vec4Length(join), 1e-12);
    }
}

TEST(Intersect4D, PlaneMeetingAHyperplane)
{
    const double s = std::sqrt(0.5);
    struct Case
    {
        const char* name;
        Vec4D p0, p1, p2;
        Hyperplane h;
        bool meets;
        std::optional<Vec4D> point, dir;  // dir up to sign
    };
    // In the rows with an expected point p0 is the origin, and the point is the one on the common
    // line nearest to it: (0.5, 0.5, 0, 0) for x + y = 1. Normals have unit length, so that
    // equation is scaled to (s, s, 0, 0) and -s.
    const Case cases[] = {
        {"xy-plane and x + y = 1", kOrigin, kEx, kEy, {{s, s, 0, 0}, -s}, true, Vec4D{0.5, 0.5, 0, 0},
         Vec4D{-s, s, 0, 0}},
        {"xy-plane and x = 2", kOrigin, kEx, kEy, {kEx, -2}, true, Vec4D{2, 0, 0, 0}, kEy},
        {"tilted plane and w = 1", kOrigin, {1, 0, 0, 1}, kEy, {kEw, -1}, true, Vec4D{1, 0, 0, 1}, kEy},
        {"oblique", {1, 2, 0, -1}, {0, 1, 3, 1}, {2, -1, 1, 0}, {{0.2, 0.4, -0.4, 0.8}, -1}, true, std::nullopt,
         std::nullopt},
        {"plane z = 5, w = 0 and w = 1", {0, 0, 5, 0}, {1, 0, 5, 0}, {0, 1, 5, 0}, {kEw, -1}, false, std::nullopt,
         std::nullopt},
        {"plane inside the hyperplane", {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {kEw, -1}, false, std::nullopt,
         std::nullopt},
        {"colinear points", kOrigin, kEx, {2, 0, 0, 0}, {kEx, -1}, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vec4D point = kSentinel, dir = kSentinel;
        // A wrong result ends the whole test here, because the checks below would read outputs
        // whose meaning depends on it.
        ASSERT_EQ(PlaneIsectHyperplane(point, dir, c.p0, c.p1, c.p2, c.h, kTol), c.meets);
        if (!c.meets)
        {
            // A false result must leave both outputs untouched, for parallel planes and for
            // degenerate points alike.
            ExpectVec4Near(point, kSentinel, 0);
            ExpectVec4Near(dir, kSentinel, 0);
            continue;
        }
        if (c.point)
            ExpectVec4Near(point, *c.point, 1e-15);
        if (c.dir)
            ExpectVec4NearUpToSign(dir, *c.dir, 1e-15);
        EXPECT_NEAR(HyperplaneDistance(c.h, point), 0.0, 1e-14);
        EXPECT_NEAR(DistanceToPlane(point, c.p0, c.p1, c.p2), 0.0, 1e-14);
        EXPECT_NEAR(Vec4Length(dir), 1.0, 1e-15);
        EXPECT_NEAR(Vec4Dot(dir, c.h.n), 0.0, 1e-15);
        // point is already known to lie in the plane, so a unit step along dir that stays there
        // proves that dir is a direction of the plane.
        EXPECT_NEAR(DistanceToPlane(Sum(point, 1.0, dir), c.p0, c.p1, c.p2), 0.0, 1e-14);
    }
}

TEST(Intersect4D, PlaneCommonToTwoHyperplanes)
{
    const double s = std::sqrt(0.5);
    struct Case
    {
        const char* name;
        Hyperplane h1, h2;
        bool meets;
        std::optional<Vec4D> point;
    };
    // In the second row s (x + y) = 2 with x = 1 gives y = 2 / s - 1, about 1.828. Normals that
    // are opposite, or that differ by 1e-8, count as parallel, and no common plane is reported.
    const Case cases[] = {
        {"x = 1 and y = 2", {kEx, -1}, {kEy, -2}, true, Vec4D{1, 2, 0, 0}},
        {"x = 1 and (x + y)/sqrt2 = 2", {kEx, -1}, {{s, s, 0, 0}, -2}, true, Vec4D{1, 2 / s - 1, 0, 0}},
        {"oblique pair", {{0.2, 0.4, -0.4, 0.8}, -1}, {{0.5, -0.5, 0.5, 0.5}, 0.3}, true, std::nullopt},
        {"x = 1 and 2x = 1", {kEx, -1}, {kEx, -0.5}, false, std::nullopt},
        {"opposite normals", {kEx, -1}, {{-1, 0, 0, 0}, -1}, false, std::nullopt},
        {"normals parallel within tol", {kEx, -1}, {{1, 1e-8, 0, 0}, -2}, false, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vec4D point = kSentinel, dir1 = kSentinel, dir2 = kSentinel;
        ASSERT_EQ(HyperplaneIsectHyperplane(point, dir1, dir2, c.h1, c.h2, kTol), c.meets);
        if (!c.meets)
        {
            ExpectVec4Near(point, kSentinel, 0);
            ExpectVec4Near(dir1, kSentinel, 0);
            ExpectVec4Near(dir2, kSentinel, 0);
            continue;
        }
        if (c.point)
            ExpectVec4Near(point, *c.point, 1e-14);
        // On both hyperplanes, nearest the origin, with an orthonormal pair of directions in both.
        for (const Hyperplane* h : {&c.h1, &c.h2})
        {
            EXPECT_NEAR(HyperplaneDistance(*h, point), 0.0, 1e-14);
            EXPECT_NEAR(Vec4Dot(dir1, h->n), 0.0, 1e-15);
            EXPECT_NEAR(Vec4Dot(dir2, h->n), 0.0, 1e-15);
        }
        // The common plane consists of point plus combinations of dir1 and dir2, so being
        // perpendicular to both makes point the one nearest the origin.
        EXPECT_NEAR(Vec4Dot(point, dir1), 0.0, 1e-14);
        EXPECT_NEAR(Vec4Dot(point, dir2), 0.0, 1e-14);
        EXPECT_NEAR(Vec4Length(dir1), 1.0, 1e-15);
        EXPECT_NEAR(Vec4Length(dir2), 1.0, 1e-15);
        EXPECT_NEAR(Vec4Dot(dir1, dir2), 0.0, 1e-15);
    }

    // x = 1 and y = 2 leave the z and w directions.
    Vec4D point, dir1, dir2;
    ASSERT_TRUE(HyperplaneIsectHyperplane(point, dir1, dir2, {kEx, -1}, {kEy, -2}, kTol));
    // The two sums are 1 only if the directions are the z and w axes themselves, in either order
    // and with either sign. A pair turned by 45 degrees within the plane would give 1.414.
    EXPECT_NEAR(std::fabs(dir1.w) + std::fabs(dir2.w), 1.0, 1e-15);
    EXPECT_NEAR(std::fabs(dir1.z) + std::fabs(dir2.z), 1.0, 1e-15);
}

namespace
{
// One row of the plane-plane table. Empty optionals are not compared, apart from code 0, which has
// its own rule for outputs.
struct PlanePlaneCase
{
    const char* name;
    Vec4D p[3], q[3];
    double tol;
    // Code 0 is a degenerate plane, 1 coincident, 2 parallel and apart, 3 sharing a direction but
    // apart, 4 meeting in a line. Codes 5 to 7 meet in a point: 5 with two right angles, 6 with
    // one, 7 with none.
    int code;
    std::optional<Vec4D> out;
    std::optional<Vec4D> rec[4];
    bool lineDirectionSignFree;                  // rec[2] of code 4
    std::optional<std::pair<double, double>> angles;  // degrees: rec0 to rec1, rec2 to rec3
};

// What every result must satisfy, whatever the configuration.
void CheckPlanePlaneRecord(const Vec4D p[3], const Vec4D q[3], int code, const Vec4D& out, const Vec4D rec[4])
{
    // From code 3 on, out lies in P. From code 4 on the planes meet, so it must lie in Q as well.
    if (code >= 3)
    {
        EXPECT_NEAR(DistanceToPlane(out, p[0], p[1], p[2]), 0.0, 1e-9);
    }
    if (code >= 4)
    {
        EXPECT_NEAR(DistanceToPlane(out, q[0], q[1], q[2]), 0.0, 1e-9);
    }
    // With code 3 the planes do not touch, and rec[2] is the counterpart of out in Q: a point and
    // not a direction.
    if (code == 3)
    {
        EXPECT_NEAR(DistanceToPlane(rec[2], q[0], q[1], q[2]), 0.0, 1e-9);
    }
    // For codes 1 and 2 rec[0] is a point and the other entries are zero, so the unit-length
    // checks below would not apply.
    if (code < 3)
        return;
    // rec0 (and rec2 for codes 5-7) are unit directions of P, rec1 (and rec3) of Q.
    const int count = code >= 5 ? 4 : 2;
    for (int i = 0; i < count; ++i)
    {
        // Even entries belong to P and odd ones to Q. Adding a direction to a point of its plane
        // must not leave that plane.
        const Vec4D* plane = i % 2 == 0 ? p : q;
        EXPECT_NEAR(Vec4Length(rec[i]), 1.0, 1e-12) << i;
        EXPECT_NEAR(DistanceToPlane(Sum(plane[0], 1.0, rec[i]), plane[0], plane[1], plane[2]), 0.0, 1e-9) << i;
    }
    // With code 4 rec[2] is the direction of the common line, so a step along it from out has to
    // stay in both planes.
    if (code == 4)
    {
        EXPECT_NEAR(Vec4Length(rec[2]), 1.0, 1e-12);
        EXPECT_NEAR(DistanceToPlane(Sum(out, 1.0, rec[2]), p[0], p[1], p[2]), 0.0, 1e-9);
        EXPECT_NEAR(DistanceToPlane(Sum(out, 1.0, rec[2]), q[0], q[1], q[2]), 0.0, 1e-9);
    }
    if (code == 4)
    {
        // Across the common line.
        EXPECT_NEAR(Vec4Dot(rec[0], rec[2]), 0.0, 1e-9);
        EXPECT_NEAR(Vec4Dot(rec[1], rec[2]), 0.0, 1e-9);
    }
    if (code <= 4)
        return;
    // The two directions within a plane are perpendicular to each other, so they form an
    // orthonormal basis of it.
    EXPECT_NEAR(Vec4Dot(rec[0], rec[2]), 0.0, 1e-12);
    EXPECT_NEAR(Vec4Dot(rec[1], rec[3]), 0.0, 1e-12);
    // Principal pairs: each direction is perpendicular to the other pair's partner.
    EXPECT_NEAR(Vec4Dot(rec[0], rec[3]), 0.0, 1e-9);
    EXPECT_NEAR(Vec4Dot(rec[2], rec[1]), 0.0, 1e-9);
    // A direction and its negative describe the same line, so signs need a rule: P's two
    // directions point from the meeting point towards the centroid of P's points, and rec[3] makes
    // no obtuse angle with rec[2]. The small negative bound allows for rounding.
    if (code >= 6)
    {
        Vec4D c1 = Sum(Sum(p[0], 1.0, p[1]), 1.0, p[2]);
        Vec4Div(c1, 3.0);
        const Vec4D toC1 = Diff(c1, out);
        EXPECT_GE(Vec4Dot(rec[0], toC1), -1e-12);
        EXPECT_GE(Vec4Dot(rec[2], toC1), -1e-12);
        EXPECT_GE(Vec4Dot(rec[3], rec[2]), -1e-12);
    }
    // With code 6 this pair is at a right angle, so the rule can pick no sign there; with code 7
    // it makes the angle acute.
    if (code == 7)
    {
        EXPECT_GE(Vec4Dot(rec[1], rec[0]), -1e-12);
    }
}

// The pairing matters: entry 0 is measured against 1 and entry 2 against 3, not P's directions
// against each other.
void ExpectAngles(const Vec4D rec[4], double first, double second, double tol)
{
    EXPECT_NEAR(AngleDeg4(rec[0], rec[1]), first, tol);
    EXPECT_NEAR(AngleDeg4(rec[2], rec[3]), second, tol);
}
}  // namespace

TEST(Intersect4D, HowTwoPlanesLie)
{
    const double r5 = std::sqrt(5.0), s = std::sqrt(0.5);
    const double third = 1.0 / 3;
    const Vec4D xy[3] = {kOrigin, kEx, kEy};
    // For codes 1 and 2 the point comes from the midpoint of the two centroids: (1/3, 1/3) and
    // (5/3, 1) give (1, 2/3). With code 2 out is in Q and rec[0] in P. Distance is a length and
    // not a per-axis test: 0.8 tol in both z and w is 1.13 tol, hence parallel, while 0.9 tol in z
    // alone is coincident.
    const PlanePlaneCase cases[] = {
        {"P colinear", {kOrigin, kEx, {2, 0, 0, 0}}, {kOrigin, kEz, kEw}, kTol, 0, std::nullopt, {}, false,
         std::nullopt},
        {"Q with two equal points", {xy[0], xy[1], xy[2]}, {kEz, kEw, kEz}, kTol, 0, std::nullopt, {}, false,
         std::nullopt},
        {"coincident", {xy[0], xy[1], xy[2]}, {{1, 1, 0, 0}, {1, 2, 0, 0}, {3, 0, 0, 0}}, kTol, 1,
         Vec4D{1, 2.0 / 3, 0, 0}, {Vec4D{1, 2.0 / 3, 0, 0}, Vec4D{}, Vec4D{}, Vec4D{}}, false, std::nullopt},
        {"parallel, apart", {xy[0], xy[1], xy[2]}, {kEz, {1, 0, 1, 0}, {0, 1, 1, 0}}, kTol, 2,
         Vec4D{third, third, 1, 0}, {Vec4D{third, third, 0, 0}, Vec4D{}, Vec4D{}, Vec4D{}}, false, std::nullopt},
        {"apart by 0.9 tol: coincident", {xy[0], xy[1], xy[2]},
         {{0, 0, 0.9e-7, 0}, {1, 0, 0.9e-7, 0}, {0, 1, 0.9e-7, 0}}, kTol, 1, std::nullopt, {}, false, std::nullopt},
        {"apart by 0.8 tol in z and w: parallel", {xy[0], xy[1], xy[2]},
         {{0, 0, 0.8e-7, 0.8e-7}, {1, 0, 0.8e-7, 0.8e-7}, {0, 1, 0.8e-7, 0.8e-7}}, kTol, 2, std::nullopt, {}, false,
         std::nullopt},
        {"sharing a direction, apart in w", {xy[0], xy[1], xy[2]}, {kEw, {1, 0, 0, 1}, {0, 0, 1, 1}}, kTol, 3,
         Vec4D{third, 0, 0, 0}, {kEy, kEz, Vec4D{third, 0, 0, 1}, Vec4D{}}, false, std::nullopt},
        {"meeting in a line: the xz-plane", {xy[0], xy[1], xy[2]}, {kOrigin, kEx, kEz}, kTol, 4,
         Vec4D{third, 0, 0, 0}, {kEy, kEz, kEx, Vec4D{}}, true, std::nullopt},
        {"meeting in a point, absolutely perpendicular", {xy[0], xy[1], xy[2]}, {kOrigin, kEz, kEw}, kTol, 5,
         kOrigin, {Vec4D{s, s, 0, 0}, Vec4D{0, 0, s, s}, std::nullopt, std::nullopt}, false,
         std::make_pair(90.0, 90.0)},
        {"meeting in a point at 90 and 45 degrees", {xy[0], xy[1], xy[2]}, {kOrigin, {1, 0, 1, 0}, kEw}, kTol, 6,
         kOrigin, {kEy, kEw, kEx, Vec4D{s, 0, s, 0}}, false, std::make_pair(90.0, 45.0)},
        {"meeting in a point at 26.57 and 63.43 degrees", {xy[0], xy[1], xy[2]},
         {kOrigin, {1, 0, 2, 0}, {0, 1, 0, 0.5}}, kTol, 7, kOrigin,
         {kEy, Vec4D{0, 2 / r5, 0, 1 / r5}, kEx, Vec4D{1 / r5, 0, 2 / r5, 0}}, false,
         std::make_pair(std::acos(2 / r5) * kDeg, std::acos(1 / r5) * kDeg)},
    };
    for (const PlanePlaneCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The record starts as sentinels too, so finding zeros in it after code 0 proves that it
        // was cleared. out, by contrast, must keep the sentinel in that case.
        Vec4D out = kSentinel, rec[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
        ASSERT_EQ(PlaneIsectPlane4D(out, rec, c.p[0], c.p[1], c.p[2], c.q[0], c.q[1], c.q[2], c.tol), c.code);
        if (c.out)
            ExpectVec4Near(out, *c.out, 1e-14);
        else if (c.code == 0)
            ExpectVec4Near(out, kSentinel, 0);
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(testing::Message() << "rec[" << i << "]");
            if (c.code == 0)
                ExpectVec4Near(rec[i], kOrigin, 0);
            else if (c.rec[i] && i == 2 && c.lineDirectionSignFree)
                ExpectVec4NearUpToSign(rec[i], *c.rec[i], 1e-14);
            else if (c.rec[i])
                ExpectVec4Near(rec[i], *c.rec[i], 1e-14);
        }
        if (c.angles)
            ExpectAngles(rec, c.angles->first, c.angles->second, 1e-9);
        CheckPlanePlaneRecord(c.p, c.q, c.code, out, rec);
    }
}

TEST(Intersect4D, PlanesMeetingInAPointAtKnownAngles)
{
    // Canonical P = span(x, y) and Q = span(cos a x + sin a z, cos b y + sin b w) have the principal
    // angles a and b and meet at the origin. Each case turns Q's pair within Q, rotates the whole
    // configuration and moves it to X; the answer must not change.
    struct Case
    {
        const char* name;
        double alpha, beta;  // degrees
        int code;
    };
    const Case cases[] = {
        {"generic", 20, 55, 7},
        {"isoclinic", 40, 40, 7},
        {"one small angle", 1, 80, 7},
        {"nearly perpendicular", 89, 88, 7},
        {"one right angle", 30, 90, 6},
        {"absolutely perpendicular", 90, 90, 5},
    };
    // The point where the planes meet after the move. It is not among the six input points, so the
    // routine has to find it.
    const Vec4D x{0.3, -1.2, 2.0, 0.7};
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= 6; ++seed)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            // psi differs for each seed and turns the pair that spans Q. The plane stays the same,
            // so the principal angles must not follow the choice of spanning vectors.
            const double a = c.alpha / kDeg, b = c.beta / kDeg, psi = 0.7 * seed;
            const Vec4D u1{std::cos(a), 0, std::sin(a), 0}, u2{0, std::cos(b), 0, std::sin(b)};
            const Vec4D qa = Sum(Sum(Vec4D{}, std::cos(psi), u1), std::sin(psi), u2);
            const Vec4D qb = Sum(Sum(Vec4D{}, -std::sin(psi), u1), std::cos(psi), u2);
            const Mat4 r = SomeRotation(seed);
            // The three points have z = w = 0 before the rotation, which puts them in the
            // canonical xy-plane.
            const Vec4D p[3] = {Apply(r, {1, 0.5, 0, 0}, x), Apply(r, {-0.5, 2, 0, 0}, x), Apply(r, {2, 1.5, 0, 0}, x)};
            const Vec4D q[3] = {Apply(r, Sum(Sum(Vec4D{}, 0.7, qa), -0.2, qb), x),
                                Apply(r, Sum(Sum(Vec4D{}, -1.1, qa), 0.4, qb), x),
                                Apply(r, Sum(Sum(Vec4D{}, 0.3, qa), 1.9, qb), x)};
            Vec4D out, rec[4];
            ASSERT_EQ(PlaneIsectPlane4D(out, rec, p[0], p[1], p[2], q[0], q[1], q[2], kTol), c.code);
            ExpectVec4Near(out, x, 1e-12);
            CheckPlanePlaneRecord(p, q, c.code, out, rec);
            // With code 6 the order is fixed: the right angle belongs to the first pair and the
            // other angle to the second.
            if (c.code == 6)
                ExpectAngles(rec, 90, c.alpha, 1e-9);
            else
            {
                // For codes 5 and 7 either pair may hold the smaller angle, so the angles are
                // compared as sorted values. With equal angles the principal directions themselves
                // are not unique, and the angles are what can be compared.
                const double first = AngleDeg4(rec[0], rec[1]), second = AngleDeg4(rec[2], rec[3]);
                EXPECT_NEAR(std::min(first, second), std::min(c.alpha, c.beta), 1e-9);
                EXPECT_NEAR(std::max(first, second), std::max(c.alpha, c.beta), 1e-9);
            }
        }
}

TEST(Intersect4D, PrincipalDirectionsWhenProjectionsAreEquallyLong)
{
    // Q's two directions picked by P's normals, (1, 0, 0, 1) and the part of (1, 1, 1, 0) across it,
    // project onto P with equal lengths but not at right angles. The Gram matrix of their
    // projections has the eigenvalues 1/2 +- 1/(2 sqrt 5), the squared cosines of the angles.
    Vec4D out, rec[4];
    ASSERT_EQ(PlaneIsectPlane4D(out, rec, kOrigin, kEx, kEy, kOrigin, {1, 0, 0, 1}, {1, 1, 1, 0}, kTol), 7);
    const Vec4D p[3] = {kOrigin, kEx, kEy}, q[3] = {kOrigin, {1, 0, 0, 1}, {1, 1, 1, 0}};
    CheckPlanePlaneRecord(p, q, 7, out, rec);
    // 1 / (2 sqrt 5) is 0.2236, so the squared cosines are 0.7236 and 0.2764 and the angles about
    // 31.7 and 58.3 degrees.
    const double spread = 0.5 / std::sqrt(5.0);
    const double small = std::acos(std::sqrt(0.5 + spread)) * kDeg, large = std::acos(std::sqrt(0.5 - spread)) * kDeg;
    const double first = AngleDeg4(rec[0], rec[1]), second = AngleDeg4(rec[2], rec[3]);
    EXPECT_NEAR(std::min(first, second), small, 1e-9);
    EXPECT_NEAR(std::max(first, second), large, 1e-9);
}

TEST(Intersect4D, PlanesSharingADirectionAtKnownAngles)
{
    // Canonical P = span(x, y) and Q = span(x, cos b y + sin b z), Q moved by d along w: the planes
    // share the x direction, meet across it at b when d = 0 and lie in parallel 3-spaces otherwise.
    struct Case
    {
        const char* name;
        double beta;  // degrees
        // Signed shift along w. Zero gives a common line and code 4; any other value here gives
        // code 3.
        double apart;
        int code;
    };
    const Case cases[] = {
        {"meeting at 30 degrees", 30, 0, 4},
        {"meeting at a right angle", 90, 0, 4},
        {"meeting at 150 degrees", 150, 0, 4},
        {"3-spaces 0.5 apart", 60, 0.5, 3},
        {"3-spaces 2 apart, obtuse", 120, -2, 3},
    };
    const Vec4D x{-1, 0.5, 1.5, 2};
    for (const Case& c : cases)
        for (uint32_t seed = 11; seed <= 15; ++seed)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            const double b = c.beta / kDeg;
            // across is the unit direction in Q perpendicular to the shared x direction, at angle
            // b from y.
            const Vec4D across{0, std::cos(b), std::sin(b), 0}, shift{0, 0, 0, c.apart};
            const Mat4 r = SomeRotation(seed);
            // Both centroids lie on the positive side across the common line.
            const Vec4D pc[3] = {{0, 0.5, 0, 0}, {2, 1, 0, 0}, {-1, 0.3, 0, 0}};
            // The multiples of across are all positive, like the y coordinates of P's points. The
            // directions across the line can then point to the centroids, and an obtuse 150
            // degrees is reported as 150 and not as 30.
            const Vec4D qc[3] = {Sum(shift, 0.4, across), Sum(Sum(shift, 1.0, kEx), 1.2, across),
                                 Sum(Sum(shift, -0.5, kEx), 0.8, across)};
            Vec4D p[3], q[3];
            for (int i = 0; i < 3; ++i)
            {
                p[i] = Apply(r, pc[i], x);
                q[i] = Apply(r, qc[i], x);
            }
            Vec4D out, rec[4];
            ASSERT_EQ(PlaneIsectPlane4D(out, rec, p[0], p[1], p[2], q[0], q[1], q[2], kTol), c.code);
            CheckPlanePlaneRecord(p, q, c.code, out, rec);
            EXPECT_NEAR(AngleDeg4(rec[0], rec[1]), c.beta, 1e-9);
            // out is the foot, on P's copy of the line, of the midpoint of the two centroids.
            const double midX = (pc[0].x + pc[1].x + pc[2].x + qc[0].x + qc[1].x + qc[2].x) / 6;
            ExpectVec4Near(out, Apply(r, {midX, 0, 0, 0}, x), 1e-12);
            // With code 4 rec[2] is a direction, hence rotated without the shift and free in sign.
            // With code 3 it is the point of Q opposite out, c.apart away along the rotated w
            // axis.
            if (c.code == 4)
                ExpectVec4NearUpToSign(rec[2], Apply(r, kEx, kOrigin), 1e-12);
            else
                ExpectVec4Near(rec[2], Apply(r, {midX, 0, 0, c.apart}, x), 1e-12);
        }
}

namespace
{
// The sink receives just the text, so the messages are collected in a variable outside the test,
// which must be cleared before use.
std::vector<std::string> gTrace;
void RecordTrace(const char* text)
{
    // Stores a copy of the text, so the caller's buffer need not outlive the call.
    gTrace.emplace_back(text);
}
}  // namespace

TEST(Intersect4D, PlanesTiltedByLittleMoreThanTolStillMeetInALine)
{
    // Q shares the direction a with the xy-plane and leaves it towards w by 1.2 tol: not parallel
    // within tol, so the planes meet in the line through the origin along a.
    const double s = std::sqrt(0.5), tilt = 1.2e-7, c = std::sqrt(1 - tilt * tilt);
    // c makes b a unit vector: its x and y parts contribute c^2 and its w part tilt^2, which add
    // up to 1. b is perpendicular to a.
    const Vec4D a{s, s, 0, 0}, b{-s * c, s * c, 0, tilt};
    gTrace.clear();
    const TraceSink previous = SetTraceSink(RecordTrace);
    Vec4D out, rec[4];
    const int code = PlaneIsectPlane4D(out, rec, kOrigin, kEx, {0, 2, 0, 0}, kOrigin, b, a, kTol);
    // Restored before the first assertion, since a failing ASSERT_EQ returns at once and would
    // leave the recording sink installed for later tests.
    SetTraceSink(previous);
    ASSERT_EQ(code, 4);
    // The call must settle this near-parallel case without sending any message to the sink.
    EXPECT_TRUE(gTrace.empty());
    ExpectVec4NearUpToSign(rec[2], a, 1e-9);
    EXPECT_NEAR(DistanceToLine(out, kOrigin, a), 0.0, 1e-12);
    // P's centroid is (1/3, 2/3, 0, 0), on the positive side of (-s, s, 0, 0), which fixes the
    // sign. Q's centroid, (a + b) / 3, does the same for b.
    ExpectVec4Near(rec[0], {-s, s, 0, 0}, 1e-9);
    ExpectVec4Near(rec[1], b, 1e-9);
}
}  // namespace intersect_4d_test
