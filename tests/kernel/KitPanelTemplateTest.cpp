/*
 * Checks the flat panel templates: how far a panel is inset to meet the rods, how its corners are
 * cut round the balls, and whether the triangles of its faces cover the right area. The geometry
 * is recomputed here from areas and distances, not compared with stored points. Templates are
 * shared and stay until freed, so the fixture builds them at one set of sizes before each test and
 * frees them afterwards.
 */
#include "kernel/KitPanelTemplate.h"

#include "kernel/Tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kit_panel_template_test
{
namespace
{
// Lengths are in units of the panel's edge; the rod radius is given as a fraction of the sphere
// radius.
constexpr double kSphere = 0.17;
constexpr double kRodFraction = 0.55;
constexpr double kRod = kSphere * kRodFraction;  // 0.0935 edge lengths

// Signed area of a polygon, positive when it runs counterclockwise. The index wraps, so the first
// point must not be repeated at the end. The unit square from (0,0) sums to 2 and gives 1.
double Shoelace(const Vec2D* p, int n)
{
    double twice = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const Vec2D& a = p[i];
        const Vec2D& b = p[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

// Adds the signed areas of the triangles and counts those that run clockwise. The count matters
// because a folded triangulation could still add up to the right total.
double TriangulatedArea(const KitPanelTemplate::Shape& shape, int& negative)
{
    double area = 0.0;
    negative = 0;
    for (size_t i = 0; i + 2 < shape.triangles.size(); i += 3)
    {
        const Vec2D t[3] = {shape.points[size_t(shape.triangles[i])], shape.points[size_t(shape.triangles[i + 1])],
                            shape.points[size_t(shape.triangles[i + 2])]};
        const double a = Shoelace(t, 3);
        // The small margin lets slivers that are negative only through rounding pass.
        negative += a < -1e-12;
        area += a;
    }
    return area;
}

class KitPanelTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildKitPanelTemplates(kSphere, kRodFraction); }
    void TearDown() override { KitPanelTemplate::Free(); }
};
}  // namespace

TEST_F(KitPanelTemplateTest, InsetsAndSegmentCountsOfTheKitDefaults)
{
    // Each factor is one over the apothem of the unit-edge panel, so the inset is 1 - rod /
    // apothem. For the square that is 1 - 2 x 0.0935 = 0.813.
    const double kK[4] = {2.0 * std::sqrt(3.0), 2.0, 4.0 / std::sqrt(3.0), 2.0 * std::tan(kPi / 5.0)};
    EXPECT_NEAR(kK[3], 1.4530851, 1e-7);
    const int kHoleSegments[4] = {5, 4, 4, 3};
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        EXPECT_NEAR(KitPanelInset(kind, kRod), 1.0 - kRod * kK[kind], 1e-12);
        EXPECT_EQ(KitHoleSegmentsPerCorner(kKitPanelCorners[kind]), kHoleSegments[kind]);
        // The sizes passed here differ from those in SetUp, but the templates already built are
        // the ones returned.
        EXPECT_EQ(GetKitPanelTemplate(kind, 0.3, 0.3).holeSegments, kHoleSegments[kind]);
    }
    // The inset moves a side onto the rod surface: the square's apothem 0.5 becomes 0.5 - s.
    EXPECT_NEAR(0.5 * KitPanelInset(1, kRod), 0.5 - kRod, 1e-12);
    // And the pentagon's.
    const double apothem = 0.5 / std::tan(kPi / 5.0);
    EXPECT_NEAR(apothem * KitPanelInset(3, kRod), apothem - kRod, 1e-12);
}

TEST_F(KitPanelTemplateTest, SharpCornersGetTipsAndTheOthersArcsRoundTheBall)
{
    // 30 degrees less asin 0.55 (33.4 degrees) is negative: the rods leave no room for the ball.
    const struct
    {
        const char* name;
        int kind;
        bool acute;
        bool tip;
        int segments;
    } kCases[] = {
        {"triangle", 0, true, true, 3},         {"square", 1, true, false, 1},
        {"acute rhombus", 2, true, true, 3},    {"obtuse rhombus", 2, false, false, 2},
        {"pentagon", 3, true, false, 1},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        double freeAngle = 0.0;
        EXPECT_EQ(KitCornerArcSegments(c.kind, kKitPanelCorners[c.kind], c.acute, kRodFraction, freeAngle),
                  c.segments);
        EXPECT_EQ(freeAngle <= 0.0, c.tip);
        const KitPanelTemplate& t = GetKitPanelTemplate(c.kind, kSphere, kRodFraction);
        // Slot 0 holds the acute corner and slot 1 the obtuse one; the kinds whose corners are all
        // alike are checked in slot 0.
        EXPECT_EQ(t.tip[c.acute ? 0 : 1], c.tip);
        EXPECT_EQ(t.arcSegments[c.acute ? 0 : 1], c.segments);
    }
    double freeAngle = 0.0;
    KitCornerArcSegments(0, 3, true, kRodFraction, freeAngle);
    // A tip reports -60 degrees, not the shortfall of about 30 - 33.4 = -3.4 degrees, so only the
    // sign tells how much room there is.
    EXPECT_NEAR(freeAngle, -kPi / 3.0, 1e-12);
    KitCornerArcSegments(1, 4, true, kRodFraction, freeAngle);
    EXPECT_NEAR(freeAngle, kPi / 4.0 - std::asin(0.55), 1e-12);

    // An arc lies on the ball round its corner; the rim ends on the rod surfaces.
    const KitPanelTemplate& square = GetKitPanelTemplate(1, kSphere, kRodFraction);
    // A unit square centred on the origin has its corners 1/sqrt(2) away, with corner 0 on the x
    // axis.
    const Vec2D corner{1.0 / std::sqrt(2.0), 0.0};
    for (int i = 0; i < square.CornerArcCount(0); ++i)
    {
        const Vec2D& p = square.rim[size_t(square.CornerArcStart(0) + i)];
        EXPECT_NEAR(std::hypot(p.x - corner.x, p.y - corner.y), kSphere, 1e-12);
    }
    // Side 0 runs at distance s inside the edge from corner 0 to corner 1 (normal at 45 degrees).
    const Vec2D& end = square.rim[size_t(square.CornerArcStart(0) + square.CornerArcCount(0) - 1)];
    EXPECT_NEAR((end.x + end.y) / std::sqrt(2.0), 0.5 - kRod, 1e-12);
}

TEST_F(KitPanelTemplateTest, FaceShapesCoverTheRimLessTheHoles)
{
    const int kDiscs[4] = {3, 4, 2, 5};
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        const KitPanelTemplate& t = GetKitPanelTemplate(kind, kSphere, kRodFraction);
        const int n = t.numCorners;
        ASSERT_EQ(int(t.discs.size()), kDiscs[kind]);
        int arcs = 0;
        for (int c = 0; c < n; ++c)
            arcs += t.CornerArcCount(c);
        ASSERT_EQ(int(t.rim.size()), arcs + 1);
        // The rim holds one point more than its arcs; it is left out because Shoelace closes the
        // outline itself.
        const double rim = Shoelace(t.rim.data(), int(t.rim.size()) - 1);
        std::vector<Vec2D> hole;
        // The hole is measured as the polygon it is drawn as, 4 x 4 = 16 sides for the square,
        // since a true circle's area would miss the 1e-12 tolerance.
        for (int j = 0; j < n * t.holeSegments; ++j)
        {
            const double a = 2.0 * kPi * j / (n * t.holeSegments);
            hole.push_back(Vec2D{t.holeRadius * std::cos(a), t.holeRadius * std::sin(a)});
        }
        const double holeArea = Shoelace(hole.data(), int(hole.size()));
        double discs = 0.0;
        for (const KitPanelTemplate::Disc& d : t.discs)
            discs += -Shoelace(d.outline, 16);  // the outline runs clockwise round its hole
        EXPECT_GT(rim, 0.0);
        EXPECT_GT(discs, 0.0);
        int negative = 0;
        EXPECT_NEAR(TriangulatedArea(t.open, negative), rim - holeArea - discs, 1e-12);
        EXPECT_EQ(negative, 0);
        EXPECT_NEAR(TriangulatedArea(t.closed, negative), rim - discs, 1e-12);
        EXPECT_EQ(negative, 0);
    }
}

TEST_F(KitPanelTemplateTest, TemplatesAreKeptUntilFreed)
{
    // The sizes asked for are ignored while a template exists: the radius is still 1.2 x 0.0935.
    // After Free the next request builds from its own sizes, with a rod of 0.2 x 0.5 = 0.1.
    const double before = GetKitPanelTemplate(1, 0.5, 0.5).holeRadius;
    EXPECT_NEAR(before, 1.2 * kRod, 1e-12);
    KitPanelTemplate::Free();
    EXPECT_NEAR(GetKitPanelTemplate(1, 0.2, 0.5).holeRadius, 1.2 * 0.1, 1e-12);
}
}  // namespace kit_panel_template_test
