// Polygon cuts against pieces worked out by hand, and against an independent clipping of a polygon
// by a convex one (one half-plane at a time).

#include "kernel/PolygonClip2D.h"
#include "kernel/Tolerance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace polygon_clip_2d_test
{
namespace
{
using Outline = std::vector<Vec2D>;

struct ClipCase
{
    const char* name;
    Outline subject, clip;
    bool keepInside;
    // The pieces, largest first, each from any corner, counter-clockwise.
    std::vector<Outline> pieces;
};

const Outline kSquare2{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
const Outline kUnit{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// A strip with a comb of two teeth rising through it from below.
const Outline kStrip{{0, 0}, {6, 0}, {6, 1}, {0, 1}};
const Outline kComb{{1, -1}, {5, -1}, {5, 2}, {4, 2}, {4, -0.5}, {2, -0.5}, {2, 2}, {1, 2}};
// A tab of height 1 on the edge from (4, 0) to (0, 0), and a dart poking into it from below; the dart's
// sides cross the tab's long side at x = 2 -+ 0.6.
const Outline kTab{{0, 0}, {1, -1}, {3, -1}, {4, 0}};
const Outline kDart{{2, -0.5}, {5, -3}, {2, -2}, {-1, -3}};
// A notched rectangle whose reflex corner lies on the square's bottom side.
const Outline kNotched{{0, -1}, {2, -1}, {2, 1}, {1, 0}, {0, 1}};

const ClipCase kCases[] = {
    {"overlapping squares, outside", kSquare2, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, false,
     {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}},
    {"overlapping squares, inside", kSquare2, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, true, {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
    {"a clockwise clip polygon cuts the same", kSquare2, {{1, 3}, {3, 3}, {3, 1}, {1, 1}}, false,
     {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}},
    {"a comb splits the strip in three", kStrip, kComb, false,
     {{{2, 0}, {4, 0}, {4, 1}, {2, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{5, 0}, {6, 0}, {6, 1}, {5, 1}}}},
    {"a comb's teeth inside the strip", kStrip, kComb, true,
     {{{1, 0}, {2, 0}, {2, 1}, {1, 1}}, {{4, 0}, {5, 0}, {5, 1}, {4, 1}}}},
    {"a non-convex dart bites the tab", kTab, kDart, false,
     {{{0, 0}, {1, -1}, {1.4, -1}, {2, -0.5}, {2.6, -1}, {3, -1}, {4, 0}}}},
    {"the dart's tip inside the tab", kTab, kDart, true, {{{1.4, -1}, {2.6, -1}, {2, -0.5}}}},
    {"a reflex corner on the side, outside", kSquare2, kNotched, false, {{{1, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 1}}}},
    {"a reflex corner on the side: two pieces meeting at it", kSquare2, kNotched, true,
     {{{0, 0}, {1, 0}, {0, 1}}, {{1, 0}, {2, 0}, {2, 1}}}},
    {"touching at a corner, outside", kUnit, {{1, 1}, {2, 1}, {1, 2}}, false, {kUnit}},
    {"touching at a corner, inside", kUnit, {{1, 1}, {2, 1}, {1, 2}}, true, {}},
    {"a corner touching a side from outside", kSquare2, {{1, 0}, {0, -1}, {2, -1}}, false, {kSquare2}},
    {"a shared side, outside", kUnit, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, false, {kUnit}},
    {"a shared side, inside", kUnit, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, true, {}},
    {"part of a side shared", kUnit, {{1, 0.5}, {2, 0.5}, {2, 3}, {1, 3}}, false, {kUnit}},
    {"a tab on the side of its facelet", {{0, 0}, {1, -1}, {2, 0}}, kSquare2, false, {{{0, 0}, {1, -1}, {2, 0}}}},
    {"a cover sharing three sides, outside", kUnit, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, false, {}},
    {"a cover sharing three sides, inside", kUnit, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, true, {kUnit}},
    {"the same polygon, outside", kSquare2, kSquare2, false, {}},
    {"the same polygon, inside", kSquare2, kSquare2, true, {kSquare2}},
    {"a polygon inside leaves no hole", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, false,
     {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}},
    {"a polygon inside, inside", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, true,
     {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
    {"far apart, outside", kUnit, {{5, 5}, {6, 5}, {6, 6}}, false, {kUnit}},
    {"far apart, inside", kUnit, {{5, 5}, {6, 5}, {6, 6}}, true, {}},
    {"an edge through a corner only", kSquare2, {{0, 4}, {4, 0}, {4, 4}}, false, {kSquare2}},
    {"a corner on a corner, reaching inside", kSquare2, {{2, 2}, {1, 1.5}, {1.5, 1}}, false,
     {{{0, 0}, {2, 0}, {2, 2}, {1.5, 1}, {1, 1.5}, {2, 2}, {0, 2}}}},
    {"a corner a hair inside a side counts as on it", kUnit, {{0.5, 1 - 1e-9}, {1.5, 2}, {-0.5, 2}}, false, {kUnit}},
    {"a corner a hair outside a side counts as on it", kUnit, {{0.5, 1 + 1e-9}, {1.5, 2}, {-0.5, 2}}, false, {kUnit}},
    {"a side a hair off a shared side", kUnit, {{1 + 1e-9, 0}, {2, 0}, {2, 1}, {1 - 1e-9, 1}}, false, {kUnit}},
    {"repeated corners are one", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {{0.5, -1}, {2, -1}, {2, 2}, {0.5, 2}},
     false, {{{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}}},
    // A tab whose long side runs on along a side of the facelet it touches at a corner: the two sides'
    // directions differ by rounding alone.
    {"a side running on along the other's side from a shared corner",
     {{0.73854894587599573, -1.3877787807814457e-16}, {0.92562667772681939, -0.050127327171274591},
      {1.4269705645807178, 0.23932370086039656}, {1.4770978917519924, 0.42640143271122022}},
     {{5.5511151231257827e-17, -0.42640143271122055}, {0.73854894587599573, -1.1102230246251565e-16},
      {-5.8286708792820718e-16, 0.42640143271122061}},
     false,
     {{{0.73854894587599573, -1.3877787807814457e-16}, {0.92562667772681939, -0.050127327171274591},
       {1.4269705645807178, 0.23932370086039656}, {1.4770978917519924, 0.42640143271122022}}}},
    {"a clip polygon of no area", kUnit, {{0, 0}, {1, 1}, {2, 2}}, false, {kUnit}},
    {"a clip polygon of no area, inside", kUnit, {{0, 0}, {1, 1}, {2, 2}}, true, {}},
    {"a subject of no area", {{0, 0}, {1, 1}, {2, 2}}, kUnit, false, {}},
};

// The outline turned to start at its lowest, then leftmost, corner.
Outline FromLowest(Outline o)
{
    const auto lowest = std::min_element(o.begin(), o.end(), [](const Vec2D& a, const Vec2D& b) {
        return a.y < b.y - 1e-9 || (std::fabs(a.y - b.y) <= 1e-9 && a.x < b.x);
    });
    std::rotate(o.begin(), lowest, o.end());
    return o;
}

void ExpectSameOutline(const Outline& got, const Outline& want)
{
    ASSERT_EQ(got.size(), want.size());
    const Outline g = FromLowest(got), w = FromLowest(want);
    for (size_t k = 0; k < w.size(); ++k)
    {
        EXPECT_NEAR(g[k].x, w[k].x, 1e-12) << "corner " << k;
        EXPECT_NEAR(g[k].y, w[k].y, 1e-12) << "corner " << k;
    }
}

TEST(PolygonClip2DTest, PiecesMatchTheHandWorkedCases)
{
    for (const ClipCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Outline> got = ClipPolygon2D(c.subject, c.clip, c.keepInside, kTol);
        ASSERT_EQ(got.size(), c.pieces.size());
        std::stable_sort(got.begin(), got.end(),
                         [](const Outline& a, const Outline& b) { return PolygonArea2D(a) > PolygonArea2D(b) + 1e-12; });
        for (size_t k = 0; k < got.size(); ++k)
        {
            EXPECT_NEAR(PolygonArea2D(got[k]), PolygonArea2D(c.pieces[k]), 1e-12) << "piece " << k;
            // Equal areas (the comb's end pieces, the two triangles) may come in either order.
            const bool tie = k + 1 < got.size() && std::fabs(PolygonArea2D(got[k]) - PolygonArea2D(got[k + 1])) < 1e-12;
            const bool tieBefore = k > 0 && std::fabs(PolygonArea2D(got[k]) - PolygonArea2D(got[k - 1])) < 1e-12;
            if (!tie && !tieBefore)
                ExpectSameOutline(got[k], c.pieces[k]);
            else
            {
                const Outline g = FromLowest(got[k]);
                const bool matches = std::any_of(c.pieces.begin(), c.pieces.end(), [&](const Outline& w) {
                    const Outline f = FromLowest(w);
                    if (f.size() != g.size())
                        return false;
                    for (size_t i = 0; i < f.size(); ++i)
                        if (std::fabs(f[i].x - g[i].x) > 1e-12 || std::fabs(f[i].y - g[i].y) > 1e-12)
                            return false;
                    return true;
                });
                EXPECT_TRUE(matches) << "piece " << k;
            }
        }
    }
}

TEST(PolygonClip2DTest, PolygonAreaIsSignedByTurning)
{
    EXPECT_DOUBLE_EQ(PolygonArea2D(kTab), 3.0);
    EXPECT_DOUBLE_EQ(PolygonArea2D(kComb), 7.0);
    EXPECT_DOUBLE_EQ(PolygonArea2D(kNotched), 3.0);
    EXPECT_DOUBLE_EQ(PolygonArea2D(Outline(kUnit.rbegin(), kUnit.rend())), -1.0);
    EXPECT_DOUBLE_EQ(PolygonArea2D({{0, 0}, {1, 1}}), 0.0);
}

// The part of a polygon inside a convex one, cut by one half-plane after another: its area is
// right even where the cut leaves the pieces joined along the clip polygon's sides.
Outline ClipByConvex(Outline subject, const Outline& convex)
{
    for (size_t k = 0; k < convex.size() && !subject.empty(); ++k)
    {
        const Vec2D& p = convex[k];
        const Vec2D& q = convex[(k + 1) % convex.size()];
        auto side = [&](const Vec2D& v) { return (q.x - p.x) * (v.y - p.y) - (q.y - p.y) * (v.x - p.x); };
        Outline out;
        for (size_t i = 0; i < subject.size(); ++i)
        {
            const Vec2D& a = subject[i];
            const Vec2D& b = subject[(i + 1) % subject.size()];
            const double sa = side(a), sb = side(b);
            if (sa >= 0.0)
                out.push_back(a);
            if ((sa >= 0.0) != (sb >= 0.0))
            {
                const double t = sa / (sa - sb);
                out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
        subject = out;
    }
    return subject;
}

// A star-shaped polygon round centre: simple, and non-convex for most draws.
Outline RandomStar(std::mt19937& random, const Vec2D& centre, double radius, int corners)
{
    std::uniform_real_distribution<double> r(0.3 * radius, radius);
    Outline o;
    for (int k = 0; k < corners; ++k)
    {
        const double a = 2.0 * kPi * k / corners;
        const double l = r(random);
        o.push_back({centre.x + l * std::cos(a), centre.y + l * std::sin(a)});
    }
    return o;
}

bool Inside(const Vec2D& m, const Outline& polygon)
{
    bool inside = false;
    for (size_t k = 0; k < polygon.size(); ++k)
    {
        const Vec2D& p = polygon[k];
        const Vec2D& q = polygon[(k + 1) % polygon.size()];
        if ((p.y > m.y) != (q.y > m.y) && m.x < p.x + (m.y - p.y) / (q.y - p.y) * (q.x - p.x))
            inside = !inside;
    }
    return inside;
}

double TotalArea(const std::vector<Outline>& pieces)
{
    double sum = 0.0;
    for (const Outline& p : pieces)
    {
        EXPECT_GT(PolygonArea2D(p), 0.0);
        sum += PolygonArea2D(p);
    }
    return sum;
}

TEST(PolygonClip2DTest, AreasAgreeWithAnIndependentConvexClippingOfNonConvexPolygons)
{
    std::mt19937 random(57);
    std::uniform_real_distribution<double> offset(-1.0, 1.0);
    int compared = 0;
    for (int trial = 0; trial < 400; ++trial)
    {
        SCOPED_TRACE(trial);
        const Outline subject = RandomStar(random, {0, 0}, 1.0, 3 + trial % 9);
        // Regular polygons, some sharing the subject's centre so that corners fall on its spokes.
        const int sides = 3 + trial % 5;
        const Vec2D centre = trial % 4 == 0 ? Vec2D{0, 0} : Vec2D{offset(random), offset(random)};
        const double radius = 0.4 + 0.4 * (offset(random) + 1.0);
        Outline convex;
        for (int k = 0; k < sides; ++k)
            convex.push_back({centre.x + radius * std::cos(2.0 * kPi * k / sides + trial),
                              centre.y + radius * std::sin(2.0 * kPi * k / sides + trial)});
        const double inside = TotalArea(ClipPolygon2D(subject, convex, true, kTol));
        EXPECT_NEAR(inside, PolygonArea2D(ClipByConvex(subject, convex)), 1e-9);
        // The same overlap with the non-convex polygon as the clip polygon.
        EXPECT_NEAR(TotalArea(ClipPolygon2D(convex, subject, true, kTol)), inside, 1e-9);
        const bool holds = std::all_of(subject.begin(), subject.end(), [&](const Vec2D& v) { return Inside(v, convex); });
        if (!holds)
        {
            EXPECT_NEAR(inside + TotalArea(ClipPolygon2D(convex, subject, false, kTol)), PolygonArea2D(convex), 1e-9);
        }
        // No hole is formed, so the outside adds up only when the clip polygon reaches the outline.
        const bool enclosed = std::all_of(convex.begin(), convex.end(), [&](const Vec2D& v) { return Inside(v, subject); });
        if (!enclosed)
        {
            EXPECT_NEAR(inside + TotalArea(ClipPolygon2D(subject, convex, false, kTol)), PolygonArea2D(subject), 1e-9);
            ++compared;
        }
    }
    EXPECT_GT(compared, 200);
}

// Pairs whose interiors do not meet are found without a cut only where a line parts them with room
// to spare; pairs that overlap, even by a sliver, never are.
TEST(PolygonClip2DTest, OutlinesApartAreThoseALinePartsWithRoomToSpare)
{
    const double gap = 5.0 * kTol;
    struct ApartCase
    {
        const char* name;
        Outline a, b;
        bool meet;   // the interiors overlap
        bool apart;  // found apart
    };
    const ApartCase cases[] = {
        {"far apart", kUnit, {{5, 5}, {6, 5}, {6, 6}}, false, true},
        {"a shared side", kUnit, {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, false, true},
        {"part of a side shared", kUnit, {{1, 0.5}, {2, 0.5}, {2, 3}, {1, 3}}, false, true},
        {"touching at a corner", kUnit, {{1, 1}, {2, 1}, {1, 2}}, false, true},
        {"a corner touching a side from outside", kSquare2, {{1, 0}, {0, -1}, {2, -1}}, false, true},
        {"a tab on the side of its facelet", {{0, 0}, {1, -1}, {2, 0}}, kSquare2, false, true},
        {"a gap of five tolerances", kUnit, {{1 + gap, 0}, {2, 0}, {2, 1}, {1 + gap, 1}}, false, true},
        {"a gap of one tolerance is too close to tell", kUnit, {{1 + kTol, 0}, {2, 0}, {2, 1}, {1 + kTol, 1}}, false, false},
        {"a sliver of overlap", kUnit, {{1 - gap, 0}, {2, 0}, {2, 1}, {1 - gap, 1}}, true, false},
        {"a corner on a corner, reaching inside", kSquare2, {{2, 2}, {1, 1.5}, {1.5, 1}}, true, false},
        {"overlapping squares", kSquare2, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, true, false},
        {"a polygon inside another", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, true, false},
        {"a non-convex dart biting the tab", kTab, kDart, true, false},
        {"a comb's teeth through a strip", kStrip, kComb, true, false},
    };
    for (const ApartCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutlinesApart2D(c.a, c.b, kTol), c.apart);
        EXPECT_EQ(OutlinesApart2D(c.b, c.a, kTol), c.apart);
        EXPECT_EQ(TotalArea(ClipPolygon2D(c.a, c.b, true, kTol)) > 0.0, c.meet);
    }
}

// Random polygons placed to share corners and sides: every pair found apart has no overlap by an
// independent clipping, and the cut leaves it whole.
TEST(PolygonClip2DTest, OutlinesFoundApartDoNotOverlapAndTheirCutsKeepThemWhole)
{
    std::mt19937 random(91);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int apart = 0, sharing = 0;
    for (int trial = 0; trial < 600; ++trial)
    {
        SCOPED_TRACE(trial);
        const int sides = 3 + trial % 4;
        Outline convex;
        const double turn = 2.0 * kPi * unit(random);
        for (int k = 0; k < sides; ++k)
            convex.push_back({0.5 * std::cos(turn + 2.0 * kPi * k / sides), 0.5 * std::sin(turn + 2.0 * kPi * k / sides)});
        const Outline subject = RandomStar(random, {0, 0}, 1.0, 3 + trial % 7);
        // Move the convex polygon so that one of its corners lands on one of the subject's.
        const Vec2D& from = convex[size_t(trial) % convex.size()];
        const Vec2D& to = subject[size_t(trial / 7) % subject.size()];
        const double away = trial % 3 == 0 ? 0.0 : 0.3 * unit(random);
        const double direction = 2.0 * kPi * unit(random);
        Outline placed;
        for (const Vec2D& v : convex)
            placed.push_back({v.x - from.x + to.x + away * std::cos(direction), v.y - from.y + to.y + away * std::sin(direction)});
        if (!OutlinesApart2D(subject, placed, kTol))
            continue;
        ++apart;
        sharing += away == 0.0;
        EXPECT_NEAR(PolygonArea2D(ClipByConvex(subject, placed)), 0.0, 1e-12);
        const std::vector<Outline> outside = ClipPolygon2D(subject, placed, false, kTol);
        ASSERT_EQ(outside.size(), 1u);
        EXPECT_NEAR(PolygonArea2D(outside[0]), PolygonArea2D(subject), 1e-12);
        EXPECT_TRUE(ClipPolygon2D(subject, placed, true, kTol).empty());
        EXPECT_TRUE(OutlinesApart2D(placed, subject, kTol));
    }
    EXPECT_GT(apart, 100);
    EXPECT_GT(sharing, 30);
}
}  // namespace
}  // namespace polygon_clip_2d_test
