/*
 * Tests how contours with owners become loop types, triangles and points, and how these are
 * coloured, drawn and printed. A test begins an outline on a diagram with a feeder, sends contours
 * point by point, and finishes into a holder. The outline then has the points and the triangles of
 * each loop type, while the holder has the owners, colours and opacity under the same index, so
 * both are needed to read a result. Expected values are mostly areas, which do not depend on how a
 * region is cut into triangles.
 */
#include "kernel/DiagramOutline.h"
#include "kernel/DiagramPools.h"
#include "kernel/FaceDiagram.h"
#include "kernel/LoopType.h"
#include "kernel/LoopTypeHolder.h"
#include "kernel/PolygonFillOptions.h"
#include "kernel/PrintCanvas.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/UnitSettings.h"

#include "DiagramTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace diagram_outline_test
{
namespace
{
// Only the addresses matter: as elements of one array they are sure to differ, and the owner is
// passed as a plain pointer that these tests never read through.
const int kOwners[3] = {};
const void* const A = &kOwners[0];
const void* const B = &kOwners[1];
const void* const C = &kOwners[2];

// Starts a contour for the owner and sends its points. It does not close the contour: that happens
// when the next one starts or the outline is finished. An empty list of points is allowed and
// merely starts a contour.
void FeedContour(const void* owner, bool reverse, const Points2D& points, OutlineFeeder2D& feeder)
{
    DiagramOutline::AddPointCallback(owner, reverse, feeder);
    for (const Vec2D& p : points)
        DiagramOutline::AddPoint(p, feeder);
}

// The area of a loop type's triangles over the outline's points.
double OutlineTypeArea(const DiagramOutline& outline, int k)
{
    const LoopTypeTriangles& t = outline.mLoopTypeTriangles[k];
    Points2D triangle(3);
    double area = 0.0;
    for (int i = 0; i + 2 < t.mCount; i += 3)
    {
        // The indices point into the one point array that all loop types of the outline share,
        // three to a triangle.
        for (int c = 0; c < 3; ++c)
            triangle[size_t(c)] = outline.mPoints[t.mIndices[i + c]];
        // The area is signed, so a triangle wound clockwise would lower the sum instead of passing
        // unnoticed.
        area += SignedArea(triangle);
    }
    return area;
}

// The area of the loop type whose owners and counts are exactly these; NaN when there is none.
double CoverageArea(const DiagramOutline& outline, const LoopTypeHolder& holder,
                    const std::map<const void*, int>& coverage)
{
    for (int k = 0; k < outline.mLoopTypeCount; ++k)
    {
        const LoopType& type = holder.mLoopTypes[k];
        // Comparing the sizes first makes the match exact: without it, a type covered by A and B
        // would also answer a query for A alone.
        bool same = size_t(type.mOwnerCount) == coverage.size();
        for (const auto& [owner, count] : coverage)
            same = same && OwnerCount(type, owner) == count;
        if (same)
            return OutlineTypeArea(outline, k);
    }
    // EXPECT_NEAR fails on NaN, so a missing region is reported as a failure, whereas 0 could pass
    // for a very small area.
    return std::nan("");
}

// Adds up the area of the loop types, each times the owner's count there, which gives back the
// signed area the owner sent. For B in the first test, -1 * 2 where it overlaps A and -1 * 2
// outside make -4.
double WeightedArea(const DiagramOutline& outline, const LoopTypeHolder& holder, const void* owner)
{
    double sum = 0.0;
    for (int k = 0; k < outline.mLoopTypeCount; ++k)
        sum += OwnerCount(holder.mLoopTypes[k], owner) * OutlineTypeArea(outline, k);
    return sum;
}

// Gives each test its own pools, diagram, outline and holder. The fill options and the print
// settings are global, so they are saved before the test and restored after it; otherwise a test
// that changes them would affect those that run later.
class DiagramOutlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedFill = GetPolygonFillOptions();
        mSavedShading = GetUnitSettings().mPrintShading;
        mSavedShadeMax = GetUnitSettings().mPrintShadeMax;
    }
    void TearDown() override
    {
        GetPolygonFillOptions() = mSavedFill;
        GetUnitSettings().mPrintShading = mSavedShading;
        GetUnitSettings().mPrintShadeMax = mSavedShadeMax;
    }

    // Begins the outline in pools of the test's own.
    void Begin(OutlineFeeder2D& feeder)
    {
        mOutline.Begin(mDiagram, kOwnerKindCallbacks, &mPools, &mWork, feeder);
    }

    PolygonFillOptions mSavedFill;
    int mSavedShading = 0;
    float mSavedShadeMax = 0.0f;
    // The pools are declared before the diagram, outline and holder that use them. Members are
    // destroyed in reverse order, so the pools go last.
    DiagramPools mPools;
    DiagramWorkPools mWork;
    FaceDiagram mDiagram;
    DiagramOutline mOutline;
    LoopTypeHolder mHolder;
};

TEST_F(DiagramOutlineTest, EachContourClosesWithItsOwnOwnerAndDirection)
{
    OutlineFeeder2D feeder;
    Begin(feeder);
    EXPECT_EQ(mOutline.mOwnerKind, kOwnerKindCallbacks);
    EXPECT_EQ(mDiagram.mPools, &mPools);
    EXPECT_EQ(mDiagram.mWorkPools, &mWork);
    // B's square is given counterclockwise but sent backwards: it counts as turning clockwise.
    // Each contour is closed when the next one starts; B's closing side is on the outside.
    FeedContour(B, true, {{3, 2}, {1, 2}, {1, 0}, {3, 0}}, feeder);
    FeedContour(A, false, Square(0, 0, 2), feeder);
    FeedContour(C, false, Square(10, 10, 1), feeder);
    ASSERT_TRUE(mOutline.Finish(feeder, mHolder, 0, nullptr));
    // The diagram's items were in pools of the test's own: the shared ones are empty again.
    EXPECT_EQ(SharedPoolsUsed(), 0u);

    // A covers x from 0 to 2 and B from 1 to 3, both with y from 0 to 2. This gives A alone, the
    // overlap and B alone, each of area 2, and C's distant square is the fourth region.
    ASSERT_EQ(mOutline.mLoopTypeCount, 4);
    EXPECT_EQ(mHolder.mLoopTypes, mDiagram.mLoopTypes);
    // The twelve corners of the three squares. Where A and B cross, a corner of one lies on a side
    // of the other, as (1, 0) does on A's lower side, so the cuts add no further points.
    const Points2D corners = {{0, 0}, {2, 0}, {2, 2},  {0, 2},  {1, 0},  {3, 0},
                              {3, 2}, {1, 2}, {10, 10}, {11, 10}, {11, 11}, {10, 11}};
    ASSERT_EQ(mOutline.mPointCount, 12);
    for (const Vec2D& c : corners)
    {
        int found = 0;
        for (int i = 0; i < mOutline.mPointCount; ++i)
            found += Vec2Equal(mOutline.mPoints[i], c, 0.0) ? 1 : 0;
        EXPECT_EQ(found, 1) << c.x << ", " << c.y;
    }
    EXPECT_NEAR(CoverageArea(mOutline, mHolder, {{A, 1}}), 2.0, 1e-12);
    EXPECT_NEAR(CoverageArea(mOutline, mHolder, {{A, 1}, {B, -1}}), 2.0, 1e-12);
    EXPECT_NEAR(CoverageArea(mOutline, mHolder, {{B, -1}}), 2.0, 1e-12);
    EXPECT_NEAR(CoverageArea(mOutline, mHolder, {{C, 1}}), 1.0, 1e-12);
    EXPECT_NEAR(WeightedArea(mOutline, mHolder, A), 4.0, 1e-12);
    EXPECT_NEAR(WeightedArea(mOutline, mHolder, B), -4.0, 1e-12);
    EXPECT_NEAR(WeightedArea(mOutline, mHolder, C), 1.0, 1e-12);
}

// A polygon alone, finished straight away, against the same polygon fed and finished through the
// general insertion: the drawing reads points, loop types and triangles by number, so they must
// agree exactly; and both against the polygon itself.
TEST_F(DiagramOutlineTest, ConvexPolygonFinishedDirectlyMatchesTheGeneralDiagram)
{
    Points2D irregular = {{0.3, -1.2}, {2.9, -0.4}, {3.4, 1.7}, {1.1, 2.6}, {-0.8, 0.9}};
    Points2D sliver = {{0.0, 0.0}, {1.0, 0.0}, {0.5, 1e-4}};
    Points2D offCentre = {{10.0, 10.0}, {10.01, 10.0}, {10.013, 10.008}, {10.002, 10.011}};
    Points2D octagon = StarPolygon(8, 1, 1.5, {0.2, -0.7}, 0.1);
    // Long thin quadrilateral: its ears differ greatly in shape.
    Points2D kite = {{0.0, 0.0}, {5.0, -0.1}, {10.0, 0.0}, {5.0, 0.3}};
    // Triangles, clipped without a ring: two corners alike, coordinates within the tolerance of 0
    // (stored as 0), a wide one, a small one far out.
    Points2D rightAngled = {{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
    Points2D nearAxes = {{0.4 * kTol, -0.3 * kTol}, {1.0, 0.2 * kTol}, {0.3, 0.9}};
    Points2D wide = {{0.0, 0.0}, {4.0, 0.0}, {1.9, 0.2}};
    Points2D farOut = {{1e3, 1e3}, {1e3 + 1e-3, 1e3}, {1e3, 1e3 + 2e-3}};
    const Points2D polygons[] = {Square(0, 0, 2),     irregular, sliver, offCentre, octagon, kite,
                                 StarPolygon(3, 1, 1.0), rightAngled, nearAxes, wide, farOut,
                                 StarPolygon(DiagramOutline::kMaxConvexCorners, 1, 0.8, {0.1, 0.2}, 0.05)};
    for (const Points2D& shape : polygons)
        for (const bool clockwise : {false, true})
            for (const bool reverse : {false, true})
                for (size_t rotation : {size_t(0), size_t(1), size_t(2)})
                {
                    // Direction, the reverse flag and the starting corner are varied
                    // independently. Three rotations let a triangle start at each of its corners,
                    // so an ear choice that depended on the order of input would show up against
                    // the general diagram.
                    Points2D points = clockwise ? Reversed(shape) : shape;
                    std::rotate(points.begin(), points.begin() + ptrdiff_t(rotation), points.end());
                    SCOPED_TRACE(testing::Message() << "corners " << points.size() << " clockwise " << clockwise
                                                    << " reverse " << reverse << " rotation " << rotation);
                    OutlineFeeder2D feeder;
                    Begin(feeder);
                    FeedContour(A, reverse, points, feeder);
                    ASSERT_TRUE(mOutline.Finish(feeder, mHolder, 0, nullptr));

                    DiagramPools pools;
                    DiagramWorkPools work;
                    FaceDiagram diagram;
                    DiagramOutline direct;
                    LoopTypeHolder holder;
                    // Begin needs a feeder, but this one gets no points: the direct path takes the
                    // polygon as an array.
                    OutlineFeeder2D unused;
                    direct.Begin(diagram, kOwnerKindCallbacks, &pools, &work, unused);
                    ASSERT_TRUE(direct.FinishConvexPolygon(diagram, A, reverse, points.data(), int(points.size()),
                                                           holder, 0, nullptr));

                    // Truth: one region, the polygon's corners, its area, wound as it was sent.
                    ASSERT_EQ(direct.mLoopTypeCount, 1);
                    ASSERT_EQ(direct.mPointCount, int(points.size()));
                    for (const Vec2D& p : points)
                        EXPECT_EQ(std::count_if(direct.mPoints, direct.mPoints + direct.mPointCount,
                                                [&](const Vec2D& q) { return Vec2Equal(p, q, 0.0); }),
                                  1);
                    // A polygon of n corners is cut into n - 2 triangles, so five corners give 3
                    // triangles and 9 indices.
                    EXPECT_EQ(direct.mLoopTypeTriangles[0].mCount, 3 * (int(points.size()) - 2));
                    // The triangles come out counterclockwise even for a clockwise polygon, hence
                    // the absolute value. The direction is kept in the owner's count instead.
                    EXPECT_NEAR(OutlineTypeArea(direct, 0), std::fabs(SignedArea(points)), 1e-9);
                    ASSERT_EQ(holder.mLoopTypes[0].mOwnerCount, 1);
                    // The reverse flag flips the direction, so a clockwise polygon sent in reverse
                    // counts as +1 again, and -1 remains only when exactly one of the two holds.
                    EXPECT_EQ(OwnerCount(holder.mLoopTypes[0], A), clockwise != reverse ? -1 : 1);

                    // The general diagram's results, number for number.
                    ASSERT_EQ(mOutline.mLoopTypeCount, 1);
                    ASSERT_EQ(mOutline.mPointCount, direct.mPointCount);
                    for (int i = 0; i < direct.mPointCount; ++i)
                        EXPECT_TRUE(Vec2Equal(mOutline.mPoints[i], direct.mPoints[i], 0.0)) << i;
                    const LoopTypeTriangles& general = mOutline.mLoopTypeTriangles[0];
                    const LoopTypeTriangles& made = direct.mLoopTypeTriangles[0];
                    ASSERT_EQ(general.mCount, made.mCount);
                    // The order of the indices is compared too, not just the set of triangles, so
                    // both paths must cut the same ears in the same order.
                    EXPECT_TRUE(std::equal(general.mIndices, general.mIndices + general.mCount, made.mIndices));
                    const LoopType& g = mHolder.mLoopTypes[0];
                    const LoopType& d = holder.mLoopTypes[0];
                    ASSERT_EQ(g.mOwnerCount, 1);
                    EXPECT_EQ(g.mOwners[0].mOwner, d.mOwners[0].mOwner);
                    EXPECT_EQ(g.mOwners[0].mCount, d.mOwners[0].mCount);
                    EXPECT_EQ(g.mOpacity, d.mOpacity);
                    for (const auto& [a, b] : {std::pair{g.mColor1, d.mColor1}, std::pair{g.mColor2, d.mColor2}})
                        EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b);
                    EXPECT_EQ(SharedPoolsUsed(), 0u);
                }
}

// Polygons the insertion would cut, merge or wind more than once go to it: nothing is made.
TEST_F(DiagramOutlineTest, PolygonsThatAreNotCleanlyConvexAreLeftToTheGeneralDiagram)
{
    Points2D many;
    // Runs up to and including the limit, which makes one corner too many. The angle is divided by
    // that same number, so the last corner does not fall on the first and the count is the only
    // reason to refuse it.
    for (int i = 0; i <= DiagramOutline::kMaxConvexCorners; ++i)
    {
        const double a = 2.0 * 3.141592653589793 * i / (DiagramOutline::kMaxConvexCorners + 1);
        many.push_back({std::cos(a), std::sin(a)});
    }
    // Each case breaks one condition of the direct path: too few or too many corners, more than
    // one turn, a corner that is straight or turns back, corners or sides within the tolerance, or
    // a coordinate that is not a number.
    const struct
    {
        const char* name;
        Points2D points;
    } cases[] = {
        {"two corners", {{0, 0}, {1, 0}}},
        {"pentagram", StarPolygon(5, 2, 1.0)},
        {"straight corner", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}},
        {"corner turning back", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}},
        {"corners a tolerance apart", {{0, 0}, {1, 0}, {1, 1}, {1, 1 + 0.5 * kTol}, {0, 1}}},
        {"corner a tolerance off a side", {{0, 0}, {1, 0}, {2, kTol}, {1, 1}}},
        {"not a number", {{0, 0}, {1, 0}, {std::nan(""), 1}}},
        {"too many corners", many},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OutlineFeeder2D feeder;
        Begin(feeder);
        EXPECT_FALSE(mOutline.FinishConvexPolygon(mDiagram, A, false, c.points.data(), int(c.points.size()), mHolder,
                                                  0, nullptr));
        // A refusal must leave the outline as empty as before and the holder without loop types,
        // because the same polygon is then meant for the general insertion.
        EXPECT_TRUE(mOutline.IsEmpty());
        EXPECT_EQ(mHolder.mLoopTypes, nullptr);
    }
}

TEST_F(DiagramOutlineTest, FeederFinishedWithoutPointsGivesNoLoopTypesAndResetsTheSharedPools)
{
    OutlineFeeder2D feeder;
    FaceDiagram shared;  // in the shared pools
    // With null for the diagram pools, the diagram uses the shared ones. The work pools are the
    // test's own, yet the shared work pools must be emptied as well.
    mOutline.Begin(shared, kOwnerKindCallbacks, nullptr, &mWork, feeder);
    EXPECT_EQ(shared.mPools, &GetSharedDiagramPools());
    // Takes items from both shared pools, so that the zero checked after Finish comes from a reset
    // and not from pools that were never used.
    ASSERT_NE(GetSharedDiagramPools().mVerts.Alloc(3), nullptr);
    ASSERT_NE(GetSharedDiagramWorkPools().mPoints2D.Alloc(5), nullptr);
    // Puts loop types in the holder beforehand: finishing without points has to replace them with
    // null, not leave them behind.
    mHolder.mLoopTypes = NewLoopTypes(1, mWork);
    mOutline.Finish(feeder, mHolder, 0, nullptr);
    EXPECT_EQ(mOutline.mLoopTypeCount, 0);
    // Empty means not finished, not without regions: an outline finished with no loop types does
    // not count as empty until it is reset.
    EXPECT_FALSE(mOutline.IsEmpty());
    EXPECT_EQ(mOutline.mPointCount, 0);
    EXPECT_EQ(mHolder.mLoopTypes, nullptr);
    EXPECT_EQ(SharedPoolsUsed(), 0u);

    mOutline.Reset();
    EXPECT_TRUE(mOutline.IsEmpty());
    EXPECT_EQ(mOutline.mOwnerKind, -1);
    EXPECT_EQ(mOutline.mLoopTypeTriangles, nullptr);
}

TEST_F(DiagramOutlineTest, OnePointContourAddsNoEdge)
{
    OutlineFeeder2D feeder;
    Begin(feeder);
    FeedContour(B, false, {{5, 5}}, feeder);
    // Starting this contour closes the one-point contour before it, so the piece count below
    // already includes anything B's contour would have added.
    FeedContour(A, false, {}, feeder);
    EXPECT_EQ(mDiagram.PieceCount(), 0);
    FeedContour(A, false, Square(0, 0, 1), feeder);
    ASSERT_TRUE(mOutline.Finish(feeder, mHolder, 0, nullptr));
    ASSERT_EQ(mOutline.mLoopTypeCount, 1);
    EXPECT_EQ(mHolder.mLoopTypes[0].mOwnerCount, 1);
    EXPECT_EQ(OwnerCount(mHolder.mLoopTypes[0], A), 1);
}

TEST_F(DiagramOutlineTest, HolderIsClearWhenNeverFilledOrEveryAreaIsEmpty)
{
    const LoopTypeHolder never;
    EXPECT_TRUE(never.IsClear(mOutline));

    // Two copies of one square turning opposite ways: the winding numbers cancel.
    OutlineFeeder2D feeder;
    // The same square counts +1 for A and -1 for B. It stays one loop type with two owners, though
    // its counts add up to 0.
    Begin(feeder);
    FeedContour(A, false, Square(0, 0, 1), feeder);
    FeedContour(B, true, Square(0, 0, 1), feeder);
    ASSERT_TRUE(mOutline.Finish(feeder, mHolder, 0, nullptr));
    ASSERT_EQ(mOutline.mLoopTypeCount, 1);
    EXPECT_TRUE(never.IsClear(mOutline));
    EXPECT_FALSE(mHolder.IsClear(mOutline));

    // Recolouring works on the finished loop types without feeding the contours again. With
    // kCancel the counts +1 and -1 leave the area clear; with kBlend alone it is filled again, so
    // the owners must survive the first pass.
    mHolder.Recolor(PolygonFillOptions::kBlend | PolygonFillOptions::kCancel, mOutline);
    EXPECT_TRUE(mHolder.IsClear(mOutline));
    mHolder.Recolor(PolygonFillOptions::kBlend, mOutline);
    EXPECT_FALSE(mHolder.IsClear(mOutline));
}

// Two disjoint unit squares, A's at the origin and B's at x = 2; B's area is left empty.
class FilledOutline : public DiagramOutlineTest
{
protected:
    void SetUp() override
    {
        // The base class has to save the global settings first, before the outline is built.
        DiagramOutlineTest::SetUp();
        OutlineFeeder2D feeder;
        Begin(feeder);
        FeedContour(A, false, Square(0, 0, 1), feeder);
        FeedContour(B, false, Square(2, 0, 1), feeder);
        ASSERT_TRUE(mOutline.Finish(feeder, mHolder, 0, nullptr));
        ASSERT_EQ(mOutline.mLoopTypeCount, 2);
        // The order of the loop types is not assumed: with two types of one owner each, the one
        // that does not count A must be B's, at index 1 - mA.
        mA = OwnerCount(mHolder.mLoopTypes[0], A) ? 0 : 1;
        mHolder.mLoopTypes[mA].mColor1 = ColorRGB{0.2f, 0.4f, 0.6f};
        // Zero opacity is what leaves B's area empty. The drawing tests rely on it when they
        // expect the triangles of one square only.
        mHolder.mLoopTypes[1 - mA].mOpacity = 0.0f;
    }

    int mA = 0;
};

TEST_F(FilledOutline, FlatDrawingPlacesTheAreasInTheFramesPlaneAtHalfAlpha)
{
    Transform3D frame;
    // The origin is (0, 0, 5), with the frame's x axis along world y and its y axis along world z.
    // An outline point (u, v) therefore lands on (0, u, 5 + v), and A's unit square has y from 0
    // to 1 and z from 5 to 6.
    frame.SetFrameToWorld(Vec3D{0, 0, 5}, Vec3D{0, 1, 0}, Vec3D{0, 0, 1}, Vec3D{1, 0, 0});
    RecordingSceneDrawer drawer;
    {
        ScopedSceneDrawer scope(&drawer);
        mHolder.DrawFlat(frame, mOutline);
    }
    ASSERT_EQ(drawer.CountCalls("DrawTriangles"), 1);
    const std::vector<double>& v = drawer.LastCall("DrawTriangles")->values;
    // Two triangles of three corners with three coordinates each make 18 values, followed by red,
    // green, blue and alpha at 18 to 21.
    ASSERT_EQ(v.size(), 2u * 9u + 4u);
    double area = 0.0;
    for (size_t t = 0; t < 2; ++t)
    {
        Points2D yz;
        for (size_t c = 0; c < 3; ++c)
        {
            const double* p = &v[9 * t + 3 * c];
            EXPECT_EQ(p[0], 0.0);
            EXPECT_TRUE(p[1] == 0.0 || p[1] == 1.0);
            EXPECT_TRUE(p[2] == 5.0 || p[2] == 6.0);
            yz.push_back(Vec2D{p[1], p[2]});
        }
        area += SignedArea(yz);
    }
    EXPECT_NEAR(area, 1.0, 1e-12);
    EXPECT_FLOAT_EQ(float(v[18]), 0.2f);
    EXPECT_FLOAT_EQ(float(v[19]), 0.4f);
    EXPECT_FLOAT_EQ(float(v[20]), 0.6f);
    EXPECT_FLOAT_EQ(float(v[21]), 0.5f);
}

// Records what is painted on the page.
class RecordingCanvas : public PrintCanvas
{
public:
    void SelectSolidBrush(uint32_t rgb) override
    {
        brushes.push_back(rgb);
        ++selected;
    }
    void ReleaseSolidBrush() override { --selected; }
    void PaintClippedTriangle(const Vec2D& a, const Vec2D& b, const Vec2D& c) override
    {
        EXPECT_EQ(selected, 1) << "painted without a brush";
        triangles.push_back({a, b, c});
    }

    std::vector<uint32_t> brushes;
    std::vector<Points2D> triangles;
    int selected = 0;
};

TEST_F(FilledOutline, PrintingPaintsEachAreaThroughTheTransformInItsColourOrThePrintGrey)
{
    // Maps x to 2x + 10 and y to -2y + 20, so the unit square has its corners at x = 10 or 12 and
    // y = 20 or 18. Its area becomes 2 * -2 = -4, negative because of the mirroring.
    PrintTransform2D transform;
    transform.a = 2.0;
    transform.c = 10.0;
    transform.e = -2.0;
    transform.f = 20.0;
    struct Case
    {
        const char* name;
        int shading;
        uint32_t brush;
    };
    const Case kCases[] = {
        {"colour", kPrintShadingColor, ColorToRGB(ColorRGB{0.2f, 0.4f, 0.6f})},
        {"greyscale", kPrintShadingGreyscale, 0xBFBFBFu},  // 0.75 of white: the strongest shade 0.25
    };
    // For the greyscale case, 0.75 * 255 = 191.25 rounds to 191, which is 0xBF in all three
    // channels.
    GetUnitSettings().mPrintShadeMax = 0.25f;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GetUnitSettings().mPrintShading = c.shading;
        RecordingCanvas canvas;
        mHolder.DrawGdi(transform, canvas, mOutline);
        // One brush serves both triangles of A's square, and B's empty area selects none.
        ASSERT_EQ(canvas.brushes.size(), 1u);
        EXPECT_EQ(canvas.brushes[0], c.brush);
        EXPECT_EQ(canvas.selected, 0);
        ASSERT_EQ(canvas.triangles.size(), 2u);
        double area = 0.0;
        for (const Points2D& t : canvas.triangles)
        {
            for (const Vec2D& p : t)
            {
                EXPECT_TRUE(p.x == 10.0 || p.x == 12.0);
                EXPECT_TRUE(p.y == 20.0 || p.y == 18.0);
            }
            area += SignedArea(t);
        }
        // Scaled by 2 and mirrored in y.
        EXPECT_NEAR(area, -4.0, 1e-12);
    }
}
}  // namespace
}  // namespace diagram_outline_test
