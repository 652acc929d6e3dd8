// The measurement between picked items, checked against published angles and distances of the
// regular solids and against the cases of the update worked out by hand.

#include "OperationTestModels.h"
#include "kernel/PickedPoints.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "kernel/UnitSymbol.h"
#include "model/Poly.h"
#include "operations/Measurement.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace measurement_test
{
namespace
{
constexpr double kDegree = kPi / 180.0;

// Records the view messages too.
class MessageShell : public RecordingShell
{
public:
    // Kept in order of arrival. A test that counts messages has to clear the list after its own
    // setup picks.
    std::vector<std::string> messages;
    void SetViewMessage(void*, const std::string& text) override { messages.push_back(text); }
};

// The fourth coordinate is 0, as these tests measure without a 4D model.
Vec4D P(double x, double y, double z)
{
    return Vec4D{x, y, z, 0.0};
}

Vec4D P(const Vec3D& v)
{
    return Vec4D{v.x, v.y, v.z, 0.0};
}

// One item of the given points, as the pane passes a picked element: the first with the
// gesture's flags, each further one extending the item.
void PickItem(const std::vector<Vec4D>& points, int flags = 0)
{
    // The caller's flags go along with every point, so a flag such as kMeasureReport holds for the
    // whole item.
    for (size_t i = 0; i < points.size(); ++i)
        UpdateMeasurement(nullptr, points[i], i == 0 ? flags : flags | kMeasureExtend);
}

// Three corners fix the plane of a face of any size, and three points are also the most an item
// takes here. Faces with fewer than three corners must not be passed.
std::vector<Vec4D> FaceCorners(const FacedSolid& solid, size_t face)
{
    std::vector<Vec4D> corners;
    for (int k = 0; k < 3; ++k)
        corners.push_back(P(solid.verts[size_t(solid.faces[face][size_t(k)])]));
    return corners;
}

// Compares every corner of one face with every corner of the other, so the count is right as long
// as no face lists a corner twice.
int SharedCorners(const std::vector<int>& a, const std::vector<int>& b)
{
    int n = 0;
    for (int i : a)
        for (int j : b)
            n += i == j;
    return n;
}

// The first pair of faces sharing an edge (shared = 2) or no corner (shared = 0, parallel asked
// for by the caller's check).
std::pair<size_t, size_t> FacePair(const FacedSolid& solid, int shared)
{
    // Each pair is looked at once, with a < b, and the first match in face order wins.
    for (size_t a = 0; a < solid.faces.size(); ++a)
        for (size_t b = a + 1; b < solid.faces.size(); ++b)
            if (SharedCorners(solid.faces[a], solid.faces[b]) == shared)
                return {a, b};
    // No match gives face 0 twice, a pair the search itself cannot return.
    return {0, 0};
}

// Takes the shortest distance between two vertices of any kind, without reading the faces. In the
// regular solids used here that is the edge length. With fewer than two vertices the result stays
// DBL_MAX.
double ShortestEdge(const FacedSolid& solid)
{
    double shortest = DBL_MAX;
    for (size_t i = 0; i < solid.verts.size(); ++i)
        for (size_t j = i + 1; j < solid.verts.size(); ++j)
            shortest = std::min(shortest, Vec3Distance(solid.verts[i], solid.verts[j]));
    return shortest;
}

class MeasurementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetMeasurement();
        GetUnitSettings().SetScale(1.0, false);
        // Saved before the tests switch to degrees, and restored in TearDown so that the mode does
        // not leak into later tests.
        mAngleMode = GetUnitSettings().GetAngleMode();
        GetUnitSettings().SetAngleMode(kAngleDegrees);
    }
    void TearDown() override
    {
        GetUnitSettings().SetAngleMode(mAngleMode);
        ResetMeasurement();
    }

    // Reads the points as they are at the time of the call, so a check made after another pick
    // sees the new measurement. The index is not checked.
    const Vec4D& E(int k) const { return GetMeasurePoints()[k]; }

    ScopedModelScale keepScale;
    ScopedScriptedServices services;
    MessageShell shell;
    // Declared after shell because it keeps its address, and so released before it.
    ScopedShell shellScope{&shell};
    int mAngleMode = 0;
};

TEST_F(MeasurementTest, RegularSolidsGiveTheirPublishedAnglesAndDistances)
{
    {
        SCOPED_TRACE("dodecahedron, adjacent faces");
        const FacedSolid solid = NamedSolid("dodecahedron");
        // Two shared corners mean a common edge, so these faces are neighbours.
        const auto [a, b] = FacePair(solid, 2);
        PickItem(FaceCorners(solid, a));
        PickItem(FaceCorners(solid, b));
        EXPECT_EQ(GetMeasuredDistance(), DBL_MAX);
        EXPECT_NEAR(GetMeasuredAngle(0), std::acos(-1.0 / std::sqrt(5.0)), 1e-9);
        // The decimal value checks the closed form above independently, since a slip in the
        // formula alone would show here.
        EXPECT_NEAR(GetMeasuredAngle(0) / kDegree, 116.5651, 1e-4);
        // The status text is compared in full, with the angle in degrees cut to 116.565.
        EXPECT_EQ(services.services.statusText, "Items intersect, angle 116.565\xC2\xB0");
    }
    {
        SCOPED_TRACE("cube, opposite faces");
        ResetMeasurement();
        const FacedSolid solid = NamedSolid("cube");
        // Faces of a cube without a common corner are opposite, and opposite faces lie one edge
        // length apart.
        const auto [a, b] = FacePair(solid, 0);
        PickItem(FaceCorners(solid, a));
        PickItem(FaceCorners(solid, b));
        EXPECT_NEAR(GetMeasuredDistance(), ShortestEdge(solid), 1e-12);
        EXPECT_EQ(GetMeasuredAngle(0), DBL_MAX);
    }
    {
        SCOPED_TRACE("tetrahedron, opposite edges");
        ResetMeasurement();
        const FacedSolid solid = NamedSolid("tetrahedron");
        const double e = ShortestEdge(solid);
        PickItem({P(solid.verts[0]), P(solid.verts[1])});
        PickItem({P(solid.verts[2]), P(solid.verts[3])});
        // The tetrahedron fits into a cube of side e / sqrt(2) with its edges as face diagonals.
        // Opposite edges lie in opposite faces of that cube, so they are one side apart and at
        // right angles.
        EXPECT_NEAR(GetMeasuredDistance(), e / std::sqrt(2.0), 1e-12);
        EXPECT_NEAR(GetMeasuredAngle(0), kPi / 2.0, 1e-12);
        // A value of -1 would mean that there is no segment to draw, as the cases without a
        // distance show further down.
        EXPECT_EQ(MeasureSegment(), 1);
    }
    {
        SCOPED_TRACE("icosahedron, adjacent faces");
        ResetMeasurement();
        const FacedSolid solid = NamedSolid("icosahedron");
        const auto [a, b] = FacePair(solid, 2);
        PickItem(FaceCorners(solid, a));
        PickItem(FaceCorners(solid, b));
        EXPECT_NEAR(GetMeasuredAngle(0), std::acos(-std::sqrt(5.0) / 3.0), 1e-9);
        EXPECT_NEAR(GetMeasuredAngle(0) / kDegree, 138.1897, 1e-4);
    }
    {
        SCOPED_TRACE("icosahedron, three corners of a face as single points");
        ResetMeasurement();
        const FacedSolid solid = NamedSolid("icosahedron");
        const std::vector<Vec4D> corners = FaceCorners(solid, 0);
        // Without flags every corner starts an item of its own, so three single points are held,
        // and they give an angle instead of a plane.
        for (const Vec4D& corner : corners)
            UpdateMeasurement(nullptr, corner, 0);
        EXPECT_NEAR(GetMeasuredAngle(0), kPi / 3.0, 1e-12);
        EXPECT_EQ(E(1).x, corners[1].x);  // the angle is at the middle one
        // All sides of the face are equal, so this does not depend on which two corners the
        // distance is taken between.
        EXPECT_NEAR(GetMeasuredDistance(), ShortestEdge(solid), 1e-12);
    }
}

TEST_F(MeasurementTest, CasesOfTheUpdate)
{
    // c is -0.5 and s about 0.866, so (1, 0), (c, s) and (c, -s) form an equilateral triangle
    // centred on the z axis. The plane items below use it to have their centroid at a known place.
    const double c = std::cos(120.0 * kDegree), s = std::sin(120.0 * kDegree);
    struct Case
    {
        const char* name;
        std::vector<Vec4D> previous, current;
        double distance;  // DBL_MAX: none
        double degrees;   // -1: none
        // Whether measure point 2 is expected to be set, which varies with the kind of measurement
        // and not just with whether an angle exists.
        bool e2Set;
    };
    // Crossing lines give the angle between the sides on which their points were picked: 120 for
    // points along (c, s), and 60 once they are negated. Skew lines at 120 give the acute 60
    // instead. A point whose foot falls beyond the picked points, here at x = 3 on a line picked
    // from 0 to 1, also gets the right angle at that foot.
    const Case kCases[] = {
        {"skew lines at 120 degrees", {P(0, 0, 0), P(1, 0, 0)}, {P(0, 0, 1), P(c, s, 1)}, 1.0, 60.0, true},
        {"parallel lines", {P(5, 1, 0), P(7, 1, 0)}, {P(0, 0, 0), P(2, 0, 0)}, 1.0, 0.0, true},
        {"lines crossing at 120 degrees", {P(c, s, 0), P(2 * c, 2 * s, 0)}, {P(1, 0, 0), P(2, 0, 0)}, DBL_MAX, 120.0,
         true},
        {"lines crossing at 60 degrees", {P(-c, -s, 0), P(-2 * c, -2 * s, 0)}, {P(1, 0, 0), P(2, 0, 0)}, DBL_MAX,
         60.0, true},
        {"line perpendicular to a plane through its centroid", {P(1, 0, 1), P(c, s, 1), P(c, -s, 1)},
         {P(0, 0, 2), P(0, 0, 3)}, DBL_MAX, 90.0, true},
        {"line at 45 degrees to a plane", {P(1, 0, 1), P(c, s, 1), P(c, -s, 1)}, {P(1, 0, 2), P(2, 0, 3)}, DBL_MAX,
         45.0, true},
        {"line parallel to a plane", {P(1, 0, 1), P(c, s, 1), P(c, -s, 1)}, {P(0, 0, 3), P(1, 1, 3)}, 2.0, -1.0, false},
        {"point with its foot between the line's points", {P(0, 0, 0), P(1, 0, 0)}, {P(0.5, 1, 0)}, 1.0, -1.0, false},
        {"point with its foot beyond the line's points", {P(0, 0, 0), P(1, 0, 0)}, {P(3, 2, 0)}, 2.0, 90.0, true},
        {"point above the plane item's centroid", {P(0, 0, 3)}, {P(1, 0, 1), P(c, s, 1), P(c, -s, 1)}, 2.0, -1.0, true},
        {"parallel planes", {P(1, 0, 1), P(c, s, 1), P(c, -s, 1)}, {P(0, 1, -2), P(1, 0, -2), P(1, 1, -2)}, 3.0, -1.0,
         false},
        {"perpendicular planes", {P(1, 0, 1), P(0, 1, 1), P(1, 1, 1)}, {P(2, 0, 0), P(2, 1, 0), P(2, 0, 1)}, DBL_MAX,
         90.0, true},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.name);
        ResetMeasurement();
        PickItem(k.previous);
        PickItem(k.current);
        if (k.distance == DBL_MAX)
        {
            EXPECT_EQ(GetMeasuredDistance(), DBL_MAX);
            // Items that meet have no distance and so no segment to carry one.
            EXPECT_EQ(MeasureSegment(), -1);
        }
        else
            EXPECT_NEAR(GetMeasuredDistance(), k.distance, 1e-12);
        // The mark for no angle is negative because 0 is a real result, the one parallel lines
        // give.
        if (k.degrees < 0.0)
            EXPECT_EQ(GetMeasuredAngle(0), DBL_MAX);
        else
            EXPECT_NEAR(GetMeasuredAngle(0) / kDegree, k.degrees, 1e-9);
        EXPECT_EQ(IsMeasurePointSet(E(2)), k.e2Set);
        // A second angle never appears in these three-dimensional cases.
        EXPECT_EQ(GetMeasuredAngle(1), DBL_MAX);
    }

    // Parallel lines: from the middle of the current segment to its foot on the other line.
    ResetMeasurement();
    // This item is the older one and spans x = 5 to 7. The foot is expected at x = 1, so it is
    // taken on the whole line and not just between the picked points.
    PickItem({P(5, 1, 0), P(7, 1, 0)});
    PickItem({P(0, 0, 0), P(2, 0, 0)});
    // The current segment runs from x = 0 to 2, so its middle is at x = 1, and the foot has the
    // same x on the line y = 1.
    EXPECT_DOUBLE_EQ(E(1).x, 1.0);
    EXPECT_DOUBLE_EQ(E(1).y, 0.0);
    EXPECT_DOUBLE_EQ(E(2).x, 1.0);
    EXPECT_DOUBLE_EQ(E(2).y, 1.0);
    EXPECT_TRUE(IsMeasurePointSet(E(3)));
}

// The same geometry can place the label differently: crossing lines have a corner to hold it,
// while skew lines have none and leave their angle to the distance.
TEST_F(MeasurementTest, AnglesAreLabelledAtTheirCornerUnlessTheDistanceCarriesThem)
{
    const double c = std::cos(120.0 * kDegree), s = std::sin(120.0 * kDegree);
    const struct
    {
        const char* name;
        std::vector<Vec4D> previous, current;
        bool atCorner;
    } kCases[] = {
        // A distance and the right angle at the foot: both shown, the angle at the foot.
        {"point with its foot beyond the line's points", {P(0, 0, 0), P(1, 0, 0)}, {P(3, 2, 0)}, true},
        {"lines crossing at 120 degrees", {P(c, s, 0), P(2 * c, 2 * s, 0)}, {P(1, 0, 0), P(2, 0, 0)}, true},
        {"skew lines at 120 degrees", {P(0, 0, 0), P(1, 0, 0)}, {P(0, 0, 1), P(c, s, 1)}, false},
        {"point with its foot between the line's points", {P(0, 0, 0), P(1, 0, 0)}, {P(0.5, 1, 0)}, false},
    };
    for (const auto& k : kCases)
    {
        SCOPED_TRACE(k.name);
        ResetMeasurement();
        PickItem(k.previous);
        PickItem(k.current);
        EXPECT_EQ(IsMeasuredAngleAtCorner(0), k.atCorner);
        // None of these cases has a second angle, so nothing can be labelled for it.
        EXPECT_FALSE(IsMeasuredAngleAtCorner(1));
    }
}

TEST_F(MeasurementTest, PlaneItemOfColinearPointsMeasuresNothing)
{
    // Admitted at the edge of the admission check, but no plane by the plane's own test.
    UpdateMeasurement(nullptr, P(0, 0, 5), 0);
    // Slot 0 holds the current item. The reference stays on the slot, so after the next pick it
    // names the new item that starts there.
    PickedPoints& plane = GetPickedSets()[0];
    const double tiny = 1e-9;
    UpdateMeasurement(nullptr, P(0, 0, 0), 0);
    // Writing the points directly goes round the admission check of UpdateMeasurement, which lets
    // the test choose the nearly colinear triple itself. The third point is only 1e-9 off the line
    // through the other two.
    plane.GetPoint(1) = P(1, 0, 0);
    plane.GetPoint(2) = P(2, tiny, 0);
    // The count has to be raised by hand, because writing the points does not make them part of
    // the item.
    plane.mCount = 3;
    UpdateMeasurement(nullptr, P(0, 3, 0), 0);  // a point measured against it
    // The entries before kFirstPickedPoint are the ones a measurement fills in, and an item
    // without a usable plane must leave all of them unset.
    for (int k = 0; k < kFirstPickedPoint; ++k)
        EXPECT_FALSE(IsMeasurePointSet(E(k))) << k;
    EXPECT_EQ(GetMeasuredDistance(), DBL_MAX);
    EXPECT_EQ(services.services.statusText, "");
    // And a line and another plane against it.
    UpdateMeasurement(nullptr, P(1, 3, 0), kMeasureExtend);
    EXPECT_FALSE(IsMeasurePointSet(E(0)));
}

TEST_F(MeasurementTest, SetsKeepTheRecentItems)
{
    // Redraws are counted from here, as the setup may already have caused some.
    const int before = shell.Count("InvalidateAll");
    UpdateMeasurement(nullptr, P(1, 0, 0), 0);
    EXPECT_EQ(GetPickedSets()[0].mCount, 1);
    EXPECT_FALSE(IsMeasurePointSet(E(0)));
    EXPECT_EQ(services.services.statusText, "");
    // A single point has nothing to be measured against, yet the status text is written once, as
    // empty, and the views are redrawn once.
    EXPECT_EQ(services.services.CountCalls("Status"), 1);
    EXPECT_EQ(shell.Count("InvalidateAll"), before + 1);

    UpdateMeasurement(nullptr, P(2, 0, 0), 0);
    UpdateMeasurement(nullptr, P(2, 3, 0), 0);
    // Slot 2 is the oldest item. The distance is between the two newest points, from (2, 0) to (2,
    // 3), and the angle is at the middle point (2, 0).
    EXPECT_EQ(GetPickedSets()[2].mCount, 1);
    EXPECT_DOUBLE_EQ(GetMeasuredDistance(), 3.0);
    EXPECT_NEAR(GetMeasuredAngle(0), kPi / 2.0, 1e-12);
    // A fourth single point drops the first.
    UpdateMeasurement(nullptr, P(5, 3, 0), 0);
    // The items have moved up one slot: (1, 0) is gone and (2, 0) is now the oldest. The angle is
    // now at (2, 3), again a right one.
    EXPECT_DOUBLE_EQ(GetPickedSets()[2].GetPoint(0).x, 2.0);
    EXPECT_DOUBLE_EQ(GetPickedSets()[2].GetPoint(0).y, 0.0);
    EXPECT_NEAR(GetMeasuredAngle(0), kPi / 2.0, 1e-12);

    // Extending an item while three single points are held drops the oldest.
    UpdateMeasurement(nullptr, P(5, 4, 0), kMeasureExtend);
    // The current item has become a line through (5, 3) and (5, 4), and a line is measured against
    // one other item, so slot 2 is emptied.
    EXPECT_EQ(GetPickedSets()[0].mCount, 2);
    EXPECT_EQ(GetPickedSets()[1].mCount, 1);
    EXPECT_EQ(GetPickedSets()[2].mCount, 0);
    EXPECT_DOUBLE_EQ(GetMeasuredDistance(), 3.0);  // from (2, 3) to the line x = 5

    // Replace turns the current item into a single point without a new item.
    UpdateMeasurement(nullptr, P(2, 7, 0), kMeasureReplace);
    // The line is gone and (2, 7) stands in its place, while the previous item (2, 3) is kept,
    // which makes the distance 4.
    EXPECT_EQ(GetPickedSets()[0].mCount, 1);
    EXPECT_EQ(GetPickedSets()[1].mCount, 1);
    EXPECT_DOUBLE_EQ(GetMeasuredDistance(), 4.0);

    // Replace with no items starts the first item.
    ResetMeasurement();
    // There is no current item to replace, so the flag must not lead to an empty slot or a second
    // item.
    UpdateMeasurement(nullptr, P(1, 1, 1), kMeasureReplace);
    EXPECT_EQ(GetPickedSets()[0].mCount, 1);
    EXPECT_EQ(GetPickedSets()[1].mCount, 0);

    // A new model clears every item.
    UpdateMeasurement(nullptr, P(1, 2, 1), 0);
    {
        // The inner block ends the model's life before the checks, and no measurement call is made
        // in between, so the clearing comes from the Poly alone.
        Poly poly;
    }
    for (int k = 0; k < kNumPickedSets; ++k)
        EXPECT_EQ(GetPickedSets()[k].mCount, 0);
    for (int k = 0; k < kNumMeasurePoints; ++k)
        EXPECT_FALSE(IsMeasurePointSet(E(k)));
}

TEST_F(MeasurementTest, RefusedPointsChangeNothing)
{
    struct Case
    {
        const char* name;
        std::vector<Vec4D> item;
        Vec4D extra;
        const char* reason;  // null: accepted
    };
    // The limit holds for each coordinate separately. An offset of 1e-7 in all three is about
    // 1.73e-7 long and still counts as coincident, while 1.1e-7 in a single coordinate is already
    // accepted.
    const double d = 1e-7;
    // A copy of a point in a two-point item is refused as colinear, since the coincidence message
    // belongs to items of one point. A full item refuses every further point, even one in its own
    // plane.
    const Case kCases[] = {
        {"coincident within 1e-7 everywhere", {P(1, 2, 3)}, P(1 + d, 2 - d, 3 + d), "Point is coincident with first point"},
        {"1.1e-7 away in one coordinate", {P(1, 2, 3)}, P(1, 2 + 1.1e-7, 3), nullptr},
        {"copy of the first of two", {P(0, 0, 0), P(1, 1, 0)}, P(0, 0, 0), "Point is colinear with first two points"},
        {"copy of the second of two", {P(0, 0, 0), P(1, 1, 0)}, P(1, 1, 0), "Point is colinear with first two points"},
        {"on the line of two", {P(0, 0, 0), P(1, 1, 0)}, P(3, 3, 0), "Point is colinear with first two points"},
        {"full set, though coplanar", {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)}, P(1, 1, 0),
         "Already using maximum number of points"},
    };
    for (const bool report : {true, false})
        for (const Case& k : kCases)
        {
            SCOPED_TRACE(k.name);
            SCOPED_TRACE(report);
            ResetMeasurement();
            // An older item gives the tested one something to be measured against, so an unwanted
            // update would show in the distance.
            UpdateMeasurement(nullptr, P(9, 9, 9), 0);
            PickItem(k.item);
            // Messages, redraws and distance are taken after the item is complete, so that only
            // the extra point can change them.
            shell.messages.clear();
            const int redraws = shell.Count("InvalidateAll");
            const double distance = GetMeasuredDistance();
            // The report flag decides whether a refusal is shown to the user, not whether the
            // point is refused.
            UpdateMeasurement(nullptr, k.extra, kMeasureExtend | (report ? kMeasureReport : 0));
            if (!k.reason)
            {
                // An accepted point lengthens the item by one and says nothing, with or without
                // the report flag.
                EXPECT_EQ(GetPickedSets()[0].mCount, int(k.item.size()) + 1);
                EXPECT_TRUE(shell.messages.empty());
                continue;
            }
            EXPECT_EQ(GetPickedSets()[0].mCount, int(k.item.size()));
            EXPECT_EQ(GetMeasuredDistance(), distance);
            EXPECT_EQ(shell.Count("InvalidateAll"), redraws);
            if (report)
            {
                // Stops the test if there is no message, since the next line reads the first one.
                ASSERT_EQ(shell.messages.size(), 1u);
                EXPECT_EQ(shell.messages[0], std::string("That point is not allowed:\n") + k.reason);
            }
            else
                EXPECT_TRUE(shell.messages.empty());
        }

    // Starting an item is never refused, even on another item's point.
    ResetMeasurement();
    UpdateMeasurement(nullptr, P(1, 2, 3), kMeasureReport);
    // The same point without the extend flag becomes a second item, so the two are simply at
    // distance 0.
    UpdateMeasurement(nullptr, P(1, 2, 3), kMeasureReport);
    EXPECT_EQ(GetPickedSets()[1].mCount, 1);
    EXPECT_EQ(GetMeasuredDistance(), 0.0);
}

TEST_F(MeasurementTest, ItemDirectionPointsAwayFromTheOrigin)
{
    // Passed as an output, and read only after a call that returned true.
    Vec4D dir;
    EXPECT_FALSE(GetMeasuredItemDirection(dir));
    UpdateMeasurement(nullptr, P(0, 0, 0), 0);
    // An item that contains the origin has no side facing away from it, which holds in turn for
    // the point, the line and the plane built up here.
    EXPECT_FALSE(GetMeasuredItemDirection(dir));
    UpdateMeasurement(nullptr, P(2, 2, 2), kMeasureExtend);  // a line through the origin
    EXPECT_FALSE(GetMeasuredItemDirection(dir));
    UpdateMeasurement(nullptr, P(1, 0, 0), kMeasureExtend);  // a plane through it
    EXPECT_FALSE(GetMeasuredItemDirection(dir));

    // The plane z = -2 picked either way round: its normal away from the origin is -z.
    for (const bool reversed : {false, true})
    {
        // Picking without flags starts a new item, so the items from before the loop and from the
        // first pass have no influence.
        UpdateMeasurement(nullptr, P(0, 0, -2), 0);
        UpdateMeasurement(nullptr, reversed ? P(0, 1, -2) : P(1, 0, -2), kMeasureExtend);
        UpdateMeasurement(nullptr, reversed ? P(1, 0, -2) : P(0, 1, -2), kMeasureExtend);
        // Reversing the last two points flips the normal that the picking order would give. The
        // expected direction stays the same, so it has to depend on the origin and not on the
        // order.
        ASSERT_TRUE(GetMeasuredItemDirection(dir));
        EXPECT_NEAR(dir.x, 0.0, 1e-12);
        EXPECT_NEAR(dir.y, 0.0, 1e-12);
        EXPECT_NEAR(dir.z, -1.0, 1e-12);
    }
    // A line: towards its nearest point.
    UpdateMeasurement(nullptr, P(-5, 3, 0), 0);
    UpdateMeasurement(nullptr, P(5, 3, 0), kMeasureExtend);
    ASSERT_TRUE(GetMeasuredItemDirection(dir));
    // The line is y = 3 and its point nearest the origin is (0, 3, 0), which gives the direction
    // +y.
    EXPECT_NEAR(dir.y, 1.0, 1e-12);

    // Three different start values show that a refused call leaves each output as it was.
    int i0 = 7, i1 = 8, i2 = 9;
    EXPECT_FALSE(GetMeasuredTriangle(2, i0, i1, i2));
    EXPECT_EQ(i0, 7);
    EXPECT_EQ(i1, 8);
    EXPECT_EQ(i2, 9);
    // Angles are numbered 0 and 1, and an index beyond them gives the same mark as a missing
    // angle.
    EXPECT_EQ(GetMeasuredAngle(2), DBL_MAX);
}

TEST_F(MeasurementTest, StatusTextUsesTheModelScaleAndAngleMode)
{
    GetUnitSettings().SetScale(2.0, false);
    UpdateMeasurement(nullptr, P(0, 0, 0), 0);
    UpdateMeasurement(nullptr, P(1.5, 0, 0), 0);
    // The model distance 1.5 is multiplied by the scale 2, so the text shows 3.
    EXPECT_EQ(services.services.statusText, "Measured distance is 3 cm");
    // The panes' label at the segment names the unit as well.
    EXPECT_EQ(MeasuredSegmentLabel(), " 3 cm");

    UpdateMeasurement(nullptr, P(1.5, 1.5, 0), 0);  // a right angle at (1.5, 0, 0)
    EXPECT_EQ(services.services.statusText, "Measured distance is 3 cm, angle 90\xC2\xB0");
    GetUnitSettings().SetAngleMode(kAngleRadians);
    // Only the angle mode has changed since the last pick, so the text is formed from the current
    // settings at each call.
    EXPECT_EQ(MeasurementStatusText(), "Measured distance is 3 cm, angle 1.5708 rad");
    GetUnitSettings().SetAngleMode(kAngleDegreesMinutesSeconds);
    // The step from (1.5, 1.5) is (1, sqrt(3)), which has length 2 and rises at 60 degrees. The
    // other arm points straight down, at -90, so the angle is 150, and the scale makes the
    // distance 4.
    UpdateMeasurement(nullptr, P(1.5 + 1.0, 1.5 + std::sqrt(3.0), 0), 0);  // 150 degrees at (1.5, 1.5)
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // the 0 of the minutes would become part of it.
    EXPECT_EQ(MeasurementStatusText(), "Measured distance is 4 cm, angle 150\xC2\xB0" "0'0\"");

    // The oldest equal to the middle one: no angle, the distance stays.
    ResetMeasurement();
    UpdateMeasurement(nullptr, P(1, 0, 0), 0);
    UpdateMeasurement(nullptr, P(1, 0, 0), 0);
    UpdateMeasurement(nullptr, P(1, 2, 0), 0);
    // The arm between the two equal points has no length and therefore no direction. The distance
    // needs only the two newest points, 2 apart and doubled by the scale.
    EXPECT_EQ(GetMeasuredAngle(0), DBL_MAX);
    EXPECT_EQ(MeasurementStatusText(), "Measured distance is 4 cm");
}

// The label on the pane has the six digits of the Info and the selected edge's length, in plain
// notation; the status bar keeps the full precision.
TEST_F(MeasurementTest, TheSegmentLabelIsWrittenAsTheOtherMeasuresAre)
{
    // The scales put the same diagonal in three ranges. Six digits of 1414213.56 would normally
    // call for an exponent, so the label rounds to the whole number 1414214 instead.
    struct Case
    {
        double scale;
        const char* label;
        const char* status;
    };
    // The diagonal of the unit square, sqrt(2) = 1.41421356237...
    const Case cases[] = {
        {2.0, " 2.82843 cm", "Measured distance is 2.82842712475 cm"},
        {1e6, " 1414214 cm", "Measured distance is 1414213.56237 cm"},
        {1e-3, " 0.00141421 cm", "Measured distance is 0.00141421356237 cm"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        GetUnitSettings().SetScale(c.scale, false);
        // The picks of the previous case are dropped, or the next points would form an angle with
        // them and change the status text.
        ResetMeasurement();
        UpdateMeasurement(nullptr, P(0, 0, 0), 0);
        UpdateMeasurement(nullptr, P(1, 1, 0), 0);
        EXPECT_EQ(MeasuredSegmentLabel(), c.label);
        EXPECT_EQ(MeasurementStatusText(), c.status);
        // The label is the shared length format with one leading space, so a change in that format
        // has to show up here as well.
        EXPECT_EQ(MeasuredSegmentLabel(), " " + FormatLengthWithUnit(std::sqrt(2.0) * c.scale));
    }
}

TEST_F(MeasurementTest, WithoutA4DModelTheFourthCoordinateIsDropped)
{
    // Without a 4D model the measurement is 3D and a fourth coordinate is dropped.
    EXPECT_EQ(MeasurementDimension(nullptr), 3);
    UpdateMeasurement(nullptr, Vec4D{1, 2, 3, 4}, 0);
    // The point was given with w = 4. The stored value is compared exactly, because it is set to 0
    // and not computed.
    EXPECT_EQ(GetPickedSets()[0].GetPoint(0).w, 0.0);
}
}  // namespace
}  // namespace measurement_test
