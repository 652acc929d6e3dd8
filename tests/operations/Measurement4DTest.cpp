// The measurement between picked items of a 4D model, checked against the published dihedral
// angles of the regular polytopes and against distances and angles of hand-placed flats.

#include "OperationTestModels.h"
#include "kernel/PickedPoints.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "model/Poly.h"
#include "operations/Measurement.h"
#include "polytope4d/Polytope4D.h"
#include "support/RecordingShell.h"
#include "RegularPolytopes4D.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace measurement_4d_test
{
namespace
{
// Multiplying by this turns degrees into radians, and dividing turns radians into degrees.
constexpr double kDegree = kPi / 180.0;

// The first point is sent with no flags and so starts a new item; the later ones extend it. The
// order of the points therefore matters, and an empty list picks nothing.
void PickItem(const Poly& model, const std::vector<Vec4D>& points)
{
    for (size_t i = 0; i < points.size(); ++i)
        UpdateMeasurement(&model, points[i], i == 0 ? 0 : kMeasureExtend);
}

double Dot(const Vec4D& a, const Vec4D& b)
{
    return Vec4Dot(a, b);
}

// Bit k of the counter sets the sign of coordinate k, so bits = 5 gives (0.5, -0.5, 0.5, -0.5).
// The 16 points serve both as tesseract vertices with edge 1 and as cell normals of the 16-cell
// and 24-cell.
std::vector<Vec4D> HalfSignVerts()
{
    std::vector<Vec4D> verts;
    for (int bits = 0; bits < 16; ++bits)
        verts.push_back({bits & 1 ? 0.5 : -0.5, bits & 2 ? 0.5 : -0.5, bits & 4 ? 0.5 : -0.5, bits & 8 ? 0.5 : -0.5});
    return verts;
}

// The vertices with x and y exchanged: an odd permutation turns the published 600-cell and
// 120-cell into the orientations whose vertices point at the other's cells.
std::vector<Vec4D> SwapXY(std::vector<Vec4D> verts)
{
    // The list was taken by value, so the caller's vertices keep their order of coordinates.
    for (Vec4D& v : verts)
        std::swap(v.x, v.y);
    return verts;
}

// Four vertices spanning the cell of a convex polytope around the origin that faces the
// direction n: the vertices furthest along n, the first four that span a hyperplane.
std::vector<Vec4D> CellVerts(const std::vector<Vec4D>& verts, const Vec4D& n)
{
    // The first pass finds the largest extent along n. The second can then collect the vertices at
    // that extent, which it could not do before the maximum is known.
    double top = -DBL_MAX;
    for (const Vec4D& v : verts)
        top = std::max(top, Dot(v, n));
    std::vector<Vec4D> on;
    // The tolerance is absolute for extents up to 1 and relative above that, so rounding in a
    // larger polytope does not drop vertices from its cell.
    for (const Vec4D& v : verts)
        if (std::fabs(Dot(v, n) - top) < 1e-7 * std::max(1.0, std::fabs(top)))
            on.push_back(v);
    // Stays empty if no four vertices span a hyperplane, which the callers that need a cell detect
    // by its size. The same emptiness test in all four loop conditions ends the search at the
    // first hit.
    std::vector<Vec4D> pick;
    for (size_t a = 0; a < on.size() && pick.empty(); ++a)
        for (size_t b = a + 1; b < on.size() && pick.empty(); ++b)
            for (size_t c = b + 1; c < on.size() && pick.empty(); ++c)
                for (size_t d = c + 1; d < on.size() && pick.empty(); ++d)
                    if (!Vec4Coplanar(on[a], on[b], on[c], on[d], 1e-3))
                        pick = {on[a], on[b], on[c], on[d]};
    return pick;
}

// A cell normal and its nearest neighbour among the cell normals: the normals of adjacent cells.
std::pair<Vec4D, Vec4D> AdjacentNormals(const std::vector<Vec4D>& normals)
{
    const Vec4D& n0 = normals[0];
    // Starts below every cosine, so the first normal that passes the test is taken.
    double best = -DBL_MAX;
    Vec4D n1;
    for (size_t i = 1; i < normals.size(); ++i)
    {
        // Dividing by both lengths lets normals of any nonzero length be compared, which matters
        // because vertex lists of other polytopes are passed in as normals.
        const double c = Dot(n0, normals[i]) / (Vec4Length(n0) * Vec4Length(normals[i]));
        // The upper bound rejects a normal that points the same way as n0, which would pair the
        // cell with itself. Among equally near neighbours the first one is kept.
        if (c < 1.0 - 1e-9 && c > best)
        {
            best = c;
            n1 = normals[i];
        }
    }
    return {n0, n1};
}

// The picked items, the unit settings and the measured results are reached through free functions
// and outlive a test, so the fixture resets them on both sides of each one.
class Measurement4DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto polytope = std::make_unique<Polytope4D>();
        // The model is there to make the measurement four-dimensional. The tests pass their own
        // coordinates, so this one vertex takes no part in the results.
        polytope->NewVert(nullptr);
        mModel.SetPolytope4D(std::move(polytope), Poly::kKeepScale);
        ResetMeasurement();
        GetUnitSettings().SetScale(1.0, false);
        // Read before the mode is changed, so that TearDown can put the earlier mode back.
        mAngleMode = GetUnitSettings().GetAngleMode();
        GetUnitSettings().SetAngleMode(kAngleDegrees);
    }
    void TearDown() override
    {
        GetUnitSettings().SetAngleMode(mAngleMode);
        ResetMeasurement();
    }

    // Item a becomes the previous item and b the current one. Without the reset, items of an
    // earlier call would still be held.
    void Measure(const std::vector<Vec4D>& a, const std::vector<Vec4D>& b)
    {
        ResetMeasurement();
        PickItem(mModel, a);
        PickItem(mModel, b);
    }
    // Meant for angles that exist. With DBL_MAX, the mark for no angle, the division would
    // overflow to infinity, so checks for a missing angle call GetMeasuredAngle directly.
    double Angle(int which) const { return GetMeasuredAngle(which) / kDegree; }
    const std::string& Status() const { return services.services.statusText; }

    ScopedModelScale keepScale;
    ScopedScriptedServices services;
    RecordingShell shell;
    // Holds the address of shell, so it has to be declared after it; it is then also destroyed
    // first.
    ScopedShell shellScope{&shell};
    Poly mModel;
    int mAngleMode = 0;
};

TEST_F(Measurement4DTest, AdjacentCellsOfRegularPolytopesGiveTheirDihedralAngles)
{
    // The simplex is centred on the origin, so the cell opposite a vertex v faces the direction
    // -v.
    std::vector<Vec4D> simplexNormals;
    for (const Vec4D& v : SimplexVerts4D())
        simplexNormals.push_back({-v.x, -v.y, -v.z, -v.w});
    // The 8 axis directions and the 16 half-sign points together give the 24 cell normals.
    std::vector<Vec4D> cells24 = CrossPolytopeVerts4D();
    for (const Vec4D& v : HalfSignVerts())
        cells24.push_back(v);
    struct DihedralCase
    {
        const char* name;
        std::vector<Vec4D> verts, normals;
        double degrees;
    };
    // The dihedral angle is 180 degrees less the angle between the outward normals. For the
    // 16-cell, neighbouring normals differ in one sign, their cosine is 0.5 and their angle 60,
    // which leaves 120.
    const DihedralCase kCases[] = {
        {"5-cell", SimplexVerts4D(), simplexNormals, std::acos(0.25) / kDegree},
        {"tesseract", HalfSignVerts(), CrossPolytopeVerts4D(), 90.0},
        {"16-cell", CrossPolytopeVerts4D(), HalfSignVerts(), 120.0},
        {"24-cell", Verts24Cell(), cells24, 120.0},
        {"120-cell", Verts120Cell(), SwapXY(Verts600Cell()), 144.0},
        {"600-cell", Verts600Cell(), SwapXY(Verts120Cell()), 164.4775},
    };
    for (const DihedralCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const auto [n0, n1] = AdjacentNormals(c.normals);
        const std::vector<Vec4D> cell0 = CellVerts(c.verts, n0), cell1 = CellVerts(c.verts, n1);
        ASSERT_EQ(cell0.size(), 4u);
        ASSERT_EQ(cell1.size(), 4u);
        Measure(cell0, cell1);
        // Hyperplanes that are not parallel meet, so there is no distance, and they form a single
        // angle, so the second one is missing too.
        EXPECT_EQ(GetMeasuredDistance(), DBL_MAX);
        EXPECT_NEAR(Angle(0), c.degrees, 1e-4);
        EXPECT_EQ(GetMeasuredAngle(1), DBL_MAX);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the digits of the angle open.
        EXPECT_EQ(Status().rfind("Items intersect, angle ", 0), 0u) << Status();
        // The same pair picked the other way round.
        Measure(cell1, cell0);
        EXPECT_NEAR(Angle(0), c.degrees, 1e-4);
    }
    // Ties the formula used for the 5-cell to its decimal value.
    EXPECT_NEAR(std::acos(0.25) / kDegree, 75.5225, 1e-4);
}

TEST_F(Measurement4DTest, ParallelHyperplanesGiveTheirDistanceAndNoAngle)
{
    const std::vector<Vec4D> tesseract = HalfSignVerts();
    // These cells lie in x = 0.5 and x = -0.5, which puts them 1 apart.
    const std::vector<Vec4D> right = CellVerts(tesseract, {1, 0, 0, 0}), left = CellVerts(tesseract, {-1, 0, 0, 0});
    Measure(right, left);
    EXPECT_NEAR(GetMeasuredDistance(), 1.0, 1e-12);
    EXPECT_EQ(GetMeasuredAngle(0), DBL_MAX);
    EXPECT_EQ(Status(), "Measured distance is 1 cm");

    // A hyperplane x = 0.2 on the inner side of the right cell, so the distance is 0.5 - 0.2 =
    // 0.3.
    const std::vector<Vec4D> inner = {{0.2, 0, 0, 0}, {0.2, 1, 0, 0}, {0.2, 0, 1, 0}, {0.2, 0, 0, 1}};
    Measure(right, inner);
    EXPECT_NEAR(GetMeasuredDistance(), 0.3, 1e-12);
    EXPECT_EQ(GetMeasuredAngle(0), DBL_MAX);

    // A tesseract vertex and the cell across from it.
    Measure({{0.5, 0.5, 0.5, 0.5}}, left);
    EXPECT_NEAR(GetMeasuredDistance(), 1.0, 1e-12);
    Measure(left, {{0.5, 0.5, 0.5, 0.5}});
    EXPECT_NEAR(GetMeasuredDistance(), 1.0, 1e-12);
}

TEST_F(Measurement4DTest, LineAndHyperplaneAngleIgnoresPickOrderAndCrossing)
{
    const std::vector<Vec4D> w1 = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // Lines along (1, 0, 0, 1), rising 45 degrees out of the hyperplane w = 1.
    const double crossings[] = {0.0, 0.3, 0.8, 1.0, 1.7, -0.5};
    for (double t : crossings)
    {
        SCOPED_TRACE(t);
        // The line reaches w = 1 at a + t(b - a) = (0, 0.2, 0.1, 1) for every t. Values between 0
        // and 1 put the crossing between the picked points, 0 and 1 put it on one of them, and 1.7
        // and -0.5 put it outside.
        const Vec4D a{-t, 0.2, 0.1, 1 - t}, b{1 - t, 0.2, 0.1, 2 - t};
        Measure({a, b}, w1);
        EXPECT_EQ(GetMeasuredDistance(), DBL_MAX);
        EXPECT_NEAR(Angle(0), 45.0, 1e-9);
        Measure({b, a}, w1);
        EXPECT_NEAR(Angle(0), 45.0, 1e-9);
        Measure(w1, {a, b});
        EXPECT_NEAR(Angle(0), 45.0, 1e-9);
    }
    // Perpendicular through the centroid of the hyperplane's points.
    Measure({{0.25, 0.25, 0.25, 0}, {0.25, 0.25, 0.25, 3}}, w1);
    // The crossing coincides with the centroid here, so the vector between the two has no
    // direction to take an angle from.
    EXPECT_NEAR(Angle(0), 90.0, 1e-9);
    // Perpendicular elsewhere.
    Measure({{2, 0, 0, 0}, {2, 0, 0, 3}}, w1);
    EXPECT_NEAR(Angle(0), 90.0, 1e-9);
    // Parallel: a distance and no angle.
    Measure({{0, 0, 0, 3}, {1, 1, 0, 3}}, w1);
    // The line stays at w = 3 and the hyperplane at w = 1.
    EXPECT_NEAR(GetMeasuredDistance(), 2.0, 1e-12);
    EXPECT_EQ(GetMeasuredAngle(0), DBL_MAX);
}

TEST_F(Measurement4DTest, TwoPlanesGiveTwoAnglesOneAngleOrADistance)
{
    const Vec4D o{0, 0, 0, 0};
    const std::vector<Vec4D> xy = {o, {1, 0, 0, 0}, {0, 1, 0, 0}};
    const double c30 = std::cos(30 * kDegree), s30 = std::sin(30 * kDegree);
    const double c40 = std::cos(40 * kDegree), s40 = std::sin(40 * kDegree);
    struct PlaneCase
    {
        const char* name;
        std::vector<Vec4D> other;
        double distance;  // DBL_MAX: the planes meet
        double angle0, angle1;  // DBL_MAX: none
    };
    // In the isoclinic case both spanning vectors project onto the xy-plane with factor cos 30, so
    // both angles are 30. Planes that share the x direction have only the 40 degrees across it to
    // report. The parallel plane is shifted by (0, 0, 1, 2), which gives sqrt(1 + 4).
    const PlaneCase kCases[] = {
        {"absolutely perpendicular", {o, {0, 0, 1, 0}, {0, 0, 0, 1}}, DBL_MAX, 90, 90},
        {"isoclinic by 30", {o, {c30, 0, s30, 0}, {0, c30, 0, s30}}, DBL_MAX, 30, 30},
        {"meeting in a line", {o, {1, 0, 0, 0}, {0, c40, s40, 0}}, DBL_MAX, 40, DBL_MAX},
        {"parallel", {{0, 0, 1, 2}, {1, 0, 1, 2}, {0, 1, 1, 2}}, std::sqrt(5.0), DBL_MAX, DBL_MAX},
    };
    for (const PlaneCase& c : kCases)
    {
        for (bool swapped : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (swapped ? ", swapped" : ""));
            if (swapped)
                Measure(c.other, xy);
            else
                Measure(xy, c.other);
            // DBL_MAX is a mark and not a computed value, so it is compared exactly; real
            // distances get a tolerance.
            if (c.distance == DBL_MAX)
                EXPECT_EQ(GetMeasuredDistance(), DBL_MAX);
            else
                EXPECT_NEAR(GetMeasuredDistance(), c.distance, 1e-12);
            if (c.angle0 == DBL_MAX)
                EXPECT_EQ(GetMeasuredAngle(0), DBL_MAX);
            else
                EXPECT_NEAR(Angle(0), c.angle0, 1e-9);
            if (c.angle1 == DBL_MAX)
                EXPECT_EQ(GetMeasuredAngle(1), DBL_MAX);
            else
                EXPECT_NEAR(Angle(1), c.angle1, 1e-9);
        }
    }
    // Both angles are listed even when they are equal. The escaped bytes are the degree sign in
    // UTF-8.
    Measure(xy, kCases[0].other);
    EXPECT_EQ(Status(), "Items intersect, angles 90\xC2\xB0, 90\xC2\xB0");

    // Skew: both hold the x direction, one unit apart in w.
    for (double degrees : {40.0, 120.0})
    {
        SCOPED_TRACE(degrees);
        const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
        // The w direction is perpendicular to both planes, so the shift of 1 along it is the whole
        // distance, whatever the angle.
        Measure(xy, {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, c, s, 1}});
        EXPECT_NEAR(GetMeasuredDistance(), 1.0, 1e-12);
        const double angle = Angle(0);
        // Either the angle or its supplement is accepted, so 120 may be reported as 120 or as 60.
        EXPECT_TRUE(std::fabs(angle - degrees) < 1e-9 || std::fabs(angle - (180 - degrees)) < 1e-9) << angle;
    }
}

TEST_F(Measurement4DTest, PointsLinesAndPlanesUseAllFourCoordinates)
{
    const Vec4D o{0, 0, 0, 0};
    const std::vector<Vec4D> xy = {o, {1, 0, 0, 0}, {0, 1, 0, 0}};
    // Point and plane, point and line, point and point: apart only in w.
    Measure({{0.3, 0.4, 0, 2}}, xy);
    EXPECT_NEAR(GetMeasuredDistance(), 2.0, 1e-12);
    Measure({{0.5, 0, 0, 2}}, {o, {1, 0, 0, 0}});
    EXPECT_NEAR(GetMeasuredDistance(), 2.0, 1e-12);
    Measure({{0.5, 0, 0, 2}}, {{0.5, 0, 0, 0}});
    EXPECT_NEAR(GetMeasuredDistance(), 2.0, 1e-12);

    // Lines along x and y, one unit apart in w: a distance and a right angle.
    Measure({o, {1, 0, 0, 0}}, {{0, 0, 0, 1}, {0, 1, 0, 1}});
    // Skew lines have both results at once, unlike items that meet.
    EXPECT_NEAR(GetMeasuredDistance(), 1.0, 1e-12);
    EXPECT_NEAR(Angle(0), 90.0, 1e-9);

    // A line rising 45 degrees in w out of the xy-plane: meeting it, and lifted off it by 1 in z.
    Measure({{-1, 0, 0, -1}, {2, 0, 0, 2}}, xy);
    // The line passes through the origin, a third of the way between its two points.
    EXPECT_EQ(GetMeasuredDistance(), DBL_MAX);
    EXPECT_NEAR(Angle(0), 45.0, 1e-9);
    Measure({{-1, 0, 1, -1}, {2, 0, 1, 2}}, xy);
    // In four dimensions a line can miss a plane without being parallel to it, so a distance and
    // an angle are both expected.
    EXPECT_NEAR(GetMeasuredDistance(), 1.0, 1e-12);
    EXPECT_NEAR(Angle(0), 45.0, 1e-9);
    // Perpendicular to the plane, meeting it at its centroid.
    Measure({{1.0 / 3, 1.0 / 3, 0, -1}, {1.0 / 3, 1.0 / 3, 0, 1}}, xy);
    EXPECT_NEAR(Angle(0), 90.0, 1e-9);
}

TEST_F(Measurement4DTest, PlaneAndHyperplaneGiveTheirAngleOrDistance)
{
    const std::vector<Vec4D> w05 = {{0, 0, 0, 0.5}, {1, 0, 0, 0.5}, {0, 1, 0, 0.5}, {0, 0, 1, 0.5}};
    const Vec4D o{0, 0, 0, 0};
    for (double degrees : {30.0, 60.0, 90.0})
    {
        SCOPED_TRACE(degrees);
        const double c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
        // The plane holds the x direction, which lies in the hyperplane, and a second direction
        // that rises out of it by the given angle. That angle is the one to be measured; at 30
        // degrees the plane reaches w = 0.5 at (0, c, 0, s).
        const std::vector<Vec4D> plane = {o, {1, 0, 0, 0}, {0, c, 0, s}};
        Measure(plane, w05);
        EXPECT_EQ(GetMeasuredDistance(), DBL_MAX);
        EXPECT_NEAR(Angle(0), degrees, 1e-9);
        Measure(w05, plane);
        EXPECT_NEAR(Angle(0), degrees, 1e-9);
    }
    Measure({o, {1, 0, 0, 0}, {0, 1, 0, 0}}, w05);
    // The xy-plane lies in w = 0, parallel to the hyperplane w = 0.5.
    EXPECT_NEAR(GetMeasuredDistance(), 0.5, 1e-12);
    EXPECT_EQ(GetMeasuredAngle(0), DBL_MAX);
}
}  // namespace
}  // namespace measurement_4d_test
