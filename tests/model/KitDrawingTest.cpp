// The kit style's rods, panels and faces, drawn into a recording drawer.

#include "ElementFixtures.h"

#include "kernel/FaceImage.h"
#include "kernel/KitPalette.h"
#include "kernel/KitPanelTemplate.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/RenderSettings.h"
#include "kernel/Tolerance.h"
#include "model/ElementDisplayOptions.h"
#include "model/KitFace.h"
#include "model/KitRod.h"
#include "model/Poly.h"
#include "support/PolyBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace kit_drawing_test
{
namespace
{
// The kit style with its default sizes; settings, edge style and templates put back afterwards.
class KitDrawing : public ::testing::Test
{
protected:
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope{&drawer};
    ElementDisplayOptions savedOptions = GetElementDisplayOptions();
    bool savedKit = GetRenderSettings().kitStyle;
    int savedEdgeStyle = GetKitEdgeStyle();
    bool savedInwards = IsKitSubdivideInwards();

    KitDrawing()
    {
        ElementDisplayOptions& o = GetElementDisplayOptions();
        o.mShowVerts = o.mShowEdges = o.mSpheresAndCylinders = true;
        o.mSphereRadBasedOn = 1;
        o.mSphereRad = 0.17;
        o.mCylinderRad = 0.55;
        GetRenderSettings().kitStyle = true;
        KitPanelTemplate::Free();
    }
    ~KitDrawing() override
    {
        GetElementDisplayOptions() = savedOptions;
        GetRenderSettings().kitStyle = savedKit;
        SetKitEdgeStyle(savedEdgeStyle);
        SetKitSubdivideInwards(savedInwards);
        KitPanelTemplate::Free();
    }

    std::vector<const RecordingSceneDrawer::Call*> Calls(const char* name) const
    {
        std::vector<const RecordingSceneDrawer::Call*> out;
        for (const auto& c : drawer.calls)
            if (c.name == name)
                out.push_back(&c);
        return out;
    }
};

std::vector<Vec3D> RegularPolygon(int n, double turn = 0.0)
{
    const double r = 0.5 / std::sin(kPi / n);
    std::vector<Vec3D> corners;
    for (int i = 0; i < n; ++i)
        corners.push_back(Vec3D{r * std::cos(turn + 2.0 * kPi * i / n), r * std::sin(turn + 2.0 * kPi * i / n), 3.0});
    return corners;
}

const Vec3D kUp{0.0, 0.0, 1.0};

ColorRGB Kit(int index)
{
    ColorRGB c;
    GetKitColor(index, c);
    return c;
}
}  // namespace

TEST(KitRodProfileTest, HexagonSeenFromTheRodsAxis)
{
    const KitRodProfile& p = KitRodProfile::Get();
    const double a[4] = {0.93, 0.8178, 0.8178, 0.93};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(p.a[i], a[i], 5e-5);
        EXPECT_NEAR(p.b[i], 0.5 - 0.35 * p.a[i], 1e-15);
    }
    EXPECT_NEAR(p.b[0], 0.1745, 5e-5);
    EXPECT_NEAR(p.b[1], 0.2138, 5e-5);
}

// The end of a rod, fine (18 steps round) or coarse (6, for rods a few pixels across): each ring
// closes, and the shoulder's outer ring lies on the hexagon of the body (corner radius 0.93,
// 0.1745 of the length from the end), the coarse one on its corners.
TEST_F(KitDrawing, RodEndsOfEitherDetailMeetTheHexagonOfTheBody)
{
    for (const int steps : {18, 6})
    {
        SCOPED_TRACE(steps);
        drawer.calls.clear();
        DrawKitRodEnd(Vec3D{0, 0, 0}, 1.0, 1.0, Vec3D{1, 0, 0}, Vec3D{0, 1, 0}, Vec3D{0, 0, 1}, steps);
        const auto strips = Calls("DrawQuadStrip");
        ASSERT_EQ(strips.size(), 3u);
        for (const auto* strip : strips)
            ASSERT_EQ(int(strip->values[0]), 2 * (steps + 1));
        // Taper, collar, shoulder: the shoulder's odd points are its outer ring.
        const std::vector<double>& v = strips[2]->values;
        for (int i = 0; i <= steps; ++i)
        {
            const double* p = &v[size_t(1 + 6 * (2 * i + 1))];
            const double angle = 2.0 * kPi * i / steps;
            const double fromCorner = std::fmod(angle + 1e-12, kPi / 3.0);
            const double onHexagon = 0.93 * std::cos(kPi / 6.0) / std::cos(kPi / 6.0 - fromCorner);
            EXPECT_NEAR(std::hypot(p[0], p[1]), onHexagon, 1e-9) << i;
            EXPECT_NEAR(std::remainder(std::atan2(p[1], p[0]) - angle, 2.0 * kPi), 0.0, 1e-9) << i;
            if (steps == 6)
            {
                EXPECT_NEAR(p[2], 0.5 - 0.35 * 0.93, 1e-9) << i;
            }
        }
    }
}

TEST(KitRodProfileTest, OrientationIsAUnitVectorAcrossTheEdge)
{
    const struct
    {
        const char* name;
        Vec3D p1, p2;
    } kCases[] = {
        {"through the origin", {1, 1, 0}, {2, 2, 0}},
        {"through the origin, reversed", {-1, 0, 3}, {2, 0, -6}},
        {"off the origin", {1, 0, 1}, {1, 0, -1}},
        {"from the origin", {0, 0, 0}, {0, 2, 0}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const Vec3D o = KitRodOrientation(c.p1, c.p2);
        Vec3D e;
        Vec3Sub(e, c.p2, c.p1);
        EXPECT_NEAR(Vec3Length(o), 1.0, 1e-12);
        EXPECT_NEAR(Vec3Dot(o, e), 0.0, 1e-12);
    }
    // Off the origin it points away from the origin, in the plane of edge and origin.
    const Vec3D o = KitRodOrientation(Vec3D{1, 0, 1}, Vec3D{1, 0, -1});
    EXPECT_NEAR(o.x, 1.0, 1e-12);
}

TEST_F(KitDrawing, RodsShorterThanTheirInsetsDrawNothingInTheKit)
{
    DrawKitRod(Vec3D{0, 0, 0}, Vec3D{0.1, 0, 0}, 0.05, 0.06, nullptr, false);
    EXPECT_TRUE(drawer.calls.empty());
    DrawKitRod(Vec3D{1, 0, 0}, Vec3D{1, 0, 0}, 0.05, 0.0, nullptr, false);
    EXPECT_TRUE(drawer.calls.empty());

    GetRenderSettings().kitStyle = false;
    DrawKitRod(Vec3D{0, 0, 0}, Vec3D{0.1, 0, 0}, 0.05, 0.06, nullptr, false);
    EXPECT_EQ(drawer.CountCalls("DrawCylinder"), 1);
}

TEST_F(KitDrawing, OutsideTheKitCylindersAreClosedWhereNoBallEndsThem)
{
    GetRenderSettings().kitStyle = false;
    ElementDisplayOptions& o = GetElementDisplayOptions();
    o.mShowStelEdges = false;
    const struct
    {
        const char* name;
        bool showVerts;
        double inset;
        bool openEnd;
        int flags;
    } kCases[] = {
        {"balls at both ends", true, 0.1, false, 0},
        {"edges without vertices", false, 0.1, false, 1},
        {"no inset", true, 0.0, false, 1},
        {"an end at infinity", true, 0.1, true, 1},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        o.mShowVerts = c.showVerts;
        drawer.calls.clear();
        DrawKitRod(Vec3D{0, 0, 1}, Vec3D{1, 0, 1}, 0.05, c.inset, nullptr, c.openEnd);
        const auto* call = drawer.LastCall("DrawCylinder");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->values[8], c.flags);
        EXPECT_DOUBLE_EQ(call->values[7], c.inset);
    }
}

// The rod is placed at the display scale of the model the drawer draws; its radius is as given.
TEST_F(KitDrawing, RodsTakeTheDisplayScaleOfTheModelTheDrawerDraws)
{
    GetRenderSettings().kitStyle = false;
    Poly model;
    model.mDisplayScale = 2.5;
    const struct
    {
        const char* name;
        Poly* drawn;
        double scale;
    } kCases[] = {{"no model", nullptr, 1.0}, {"a model shown at 2.5", &model, 2.5}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        drawer.drawnModel = c.drawn;
        drawer.calls.clear();
        DrawKitRod(Vec3D{0, 0, 1}, Vec3D{1, 0, 1}, 0.05, 0.1, nullptr, false);
        const auto* call = drawer.LastCall("DrawCylinder");
        ASSERT_NE(call, nullptr);
        EXPECT_DOUBLE_EQ(call->values[2], c.scale);
        EXPECT_DOUBLE_EQ(call->values[3], c.scale);
        EXPECT_DOUBLE_EQ(call->values[6], 0.05);
    }
    drawer.drawnModel = nullptr;
}

TEST_F(KitDrawing, SilverRodsAreSmoothAndYellowOnesShowSixFacets)
{
    for (const int style : {0, kKitEdgeMetallicSilver})
    {
        SCOPED_TRACE(style);
        SetKitEdgeStyle(style);
        drawer.calls.clear();
        const double r = 0.1;
        DrawKitRod(Vec3D{0, 0, 0}, Vec3D{0, 0, 2}, r, 0.2, nullptr, false);
        const auto* shading = drawer.LastCall("SetSmoothShading");
        ASSERT_NE(shading, nullptr);
        // The last call puts the shading back; the one before chose it.
        const auto smooth = Calls("SetSmoothShading");
        ASSERT_EQ(smooth.size(), 2u);
        EXPECT_EQ(smooth[0]->values[0], style == kKitEdgeMetallicSilver ? 1.0 : 0.0);

        // Two ends of three strips, then six facets of four points.
        const auto strips = Calls("DrawQuadStrip");
        ASSERT_EQ(strips.size(), 12u);
        EXPECT_EQ(drawer.CountCalls("DrawCircle3D"), 2);
        std::set<std::vector<long>> facetNormals;
        for (size_t k = 6; k < 12; ++k)
        {
            const auto& v = strips[k]->values;
            ASSERT_EQ(v[0], 4.0);
            std::set<std::vector<long>> normals;
            for (int i = 0; i < 4; ++i)
            {
                const double* p = &v[size_t(1 + 6 * i)];
                // Every body point is 0.93 r from the axis, between the shoulders.
                EXPECT_NEAR(std::hypot(p[0], p[1]), 0.93 * r, 1e-12);
                EXPECT_GT(p[2], 0.2);
                EXPECT_LT(p[2], 1.8);
                normals.insert({std::lround(p[3] * 1e6), std::lround(p[4] * 1e6), std::lround(p[5] * 1e6)});
                EXPECT_NEAR(p[5], 0.0, 1e-12);
            }
            EXPECT_EQ(normals.size(), style == 0 ? 1u : 2u);
            facetNormals.insert(normals.begin(), normals.end());
        }
        EXPECT_EQ(facetNormals.size(), 6u);
    }
}

TEST_F(KitDrawing, FacesWithoutAKitShapeDrawNothing)
{
    const std::vector<Vec3D> heptagon = RegularPolygon(7);
    EXPECT_FALSE(DrawKitFace(7, heptagon.data(), kUp, 0, Kit(kKitClear), 0));
    std::vector<Vec3D> clockwise = RegularPolygon(5);
    std::reverse(clockwise.begin(), clockwise.end());
    EXPECT_FALSE(DrawKitFace(5, clockwise.data(), kUp, 0, Kit(kKitRed), 0));
    EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(KitDrawing, ClearPanelsAreMoreTranslucentThanColouredOnes)
{
    const std::vector<Vec3D> triangle = RegularPolygon(3);
    for (const int colour : {kKitClear, kKitGreen, kKitRed})
    {
        SCOPED_TRACE(colour);
        drawer.calls.clear();
        ASSERT_TRUE(DrawKitFace(3, triangle.data(), kUp, 0, Kit(colour), 0));
        // The panel face, in the colour pass and the highlight pass of its facing; the first in the
        // colour with its alpha, the second black.
        EXPECT_EQ(drawer.CountCalls("DrawTriangles"), 2);
        std::vector<const RecordingSceneDrawer::Call*> materials;
        const RecordingSceneDrawer::Call* material = nullptr;
        for (const auto& c : drawer.calls)
            if (c.name == "SetMaterialColor")
                material = &c;
            else if (c.name == "DrawTriangles")
                materials.push_back(material);
        ASSERT_EQ(materials.size(), 2u);
        ASSERT_NE(materials[0], nullptr);
        ColorRGB k = Kit(colour);
        EXPECT_FLOAT_EQ(float(materials[0]->values[0]), k.r);
        EXPECT_FLOAT_EQ(float(materials[0]->values[3]), colour == kKitClear ? 0.3f : 0.8f);
        EXPECT_FLOAT_EQ(float(materials[1]->values[0] + materials[1]->values[1] + materials[1]->values[2]), 0.0f);
        EXPECT_EQ(drawer.blendMode, 0);  // put back
        EXPECT_EQ(drawer.cullMode, 0);
    }
}

TEST_F(KitDrawing, HexagonIsThreeRhombiRoundABall)
{
    const std::vector<Vec3D> hexagon = RegularPolygon(6);
    ASSERT_TRUE(DrawKitFace(6, hexagon.data(), kUp, 0, Kit(kKitYellow), kKitFacePlain));
    const auto balls = Calls("DrawSphere");
    ASSERT_EQ(balls.size(), 2u);  // two material passes of one ball
    EXPECT_NEAR(balls[0]->values[0], 0.0, 1e-12);
    EXPECT_NEAR(balls[0]->values[2], 3.0, 1e-12);
    EXPECT_NEAR(balls[0]->values[3], 0.17, 1e-12);
    EXPECT_EQ(drawer.CountCalls("DrawTriangles"), 3);
}

TEST_F(KitDrawing, DodecagonIsAFlatCupolaWithAHexagonOnTop)
{
    const std::vector<Vec3D> dodecagon = RegularPolygon(12, 0.1);
    ASSERT_TRUE(DrawKitFace(12, dodecagon.data(), kUp, 0, Kit(kKitClear), kKitFacePlain));
    // Six top balls and the hexagon's middle one, each in two material passes, all in the plane.
    const auto balls = Calls("DrawSphere");
    ASSERT_EQ(balls.size(), 14u);
    for (const auto* b : balls)
        EXPECT_NEAR(b->values[2], 3.0, 1e-9);
    // Six triangles, six squares and the top's three rhombi.
    EXPECT_EQ(drawer.CountCalls("DrawTriangles"), 15);
}

TEST_F(KitDrawing, OctagonCupolaPointsInwardsWhenAsked)
{
    const std::vector<Vec3D> octagon = RegularPolygon(8);
    for (const bool inwards : {false, true})
    {
        SCOPED_TRACE(inwards);
        SetKitSubdivideInwards(inwards);
        drawer.calls.clear();
        ASSERT_TRUE(DrawKitFace(8, octagon.data(), kUp, 0, Kit(kKitClear), kKitFacePlain));
        const auto balls = Calls("DrawSphere");
        ASSERT_EQ(balls.size(), 8u);  // four top balls, two passes
        for (const auto* b : balls)
        {
            EXPECT_NEAR(b->values[2], 3.0 + (inwards ? -1.0 : 1.0) / std::sqrt(2.0), 1e-9);
            // The top square has unit edges: its corners lie 1/sqrt(2) from the axis.
            EXPECT_NEAR(std::hypot(b->values[0], b->values[1]), 1.0 / std::sqrt(2.0), 1e-9);
        }
        // Four triangles, four squares and the top square.
        EXPECT_EQ(drawer.CountCalls("DrawTriangles"), 9);
    }
}

TEST_F(KitDrawing, NoBallsOrRodsWhenTheFlagSaysSo)
{
    const std::vector<Vec3D> hexagon = RegularPolygon(6);
    ASSERT_TRUE(DrawKitFace(6, hexagon.data(), kUp, 0, Kit(kKitYellow), kKitFacePlain | kKitFaceNoBallsOrRods));
    EXPECT_EQ(drawer.CountCalls("DrawSphere"), 0);
    EXPECT_EQ(drawer.CountCalls("DrawQuadStrip"), 0);
    EXPECT_EQ(drawer.CountCalls("DrawTriangles"), 3);
}

TEST_F(KitDrawing, DepthOrderPutsAFaceBehindAnotherPlaneFirstWhereTheyCanOverlap)
{
    // A large square below and a small one above it near its edge: by centroid distance the small
    // one is farther from the eye, but it lies in front of the large one's plane and over it on
    // the screen, so the large one goes first. A small one far to the side has every point
    // farther from the eye than any of the large one: nothing of it can lie in front, and it goes
    // first as sorted.
    struct Case
    {
        const char* name;
        std::vector<Vec3D> small;
        bool bigFirst;
    };
    const Case cases[] = {
        {"over the large one's edge", {{8, -0.5, 0.5}, {9, -0.5, 0.5}, {9, 0.5, 0.5}, {8, 0.5, 0.5}}, true},
        {"wholly farther to the side", {{29, -1, 1}, {31, -1, 1}, {31, 1, 1}, {29, 1, 1}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poly poly;
        const std::vector<Vec3D> big = {{-10, -10, -1}, {10, -10, -1}, {10, 10, -1}, {-10, 10, -1}};
        Face* b = MakePolygonFace(poly, big, Vec3D{0, 0, -1}, kUp);
        Face* s = MakePolygonFace(poly, c.small, Vec3D{0, 0, c.small[0].z}, kUp);
        // And a nearer one straight under the eye, which stays last.
        const std::vector<Vec3D> near = {{-1, -1, 5}, {1, -1, 5}, {1, 1, 5}, {-1, 1, 5}};
        Face* n = MakePolygonFace(poly, near, Vec3D{0, 0, 5}, kUp);
        drawer.eye = Vec3D{0, 0, 10};
        std::vector<FaceVert*> order;
        poly.SortFacesForKit(&poly.mFaces, 1.0, order);
        ASSERT_EQ(order.size(), 3u);
        EXPECT_EQ(order[0], c.bigFirst ? b : s);
        EXPECT_EQ(order[1], c.bigFirst ? s : b);
        EXPECT_EQ(order[2], n);
    }
}

TEST_F(KitDrawing, APictureShowsOverTheClosedPanelWithGreyDiscsAtTheCornerHoles)
{
    const auto area2D = [](const KitPanelTemplate::Shape& s) {
        double sum = 0.0;
        for (size_t i = 0; i + 2 < s.triangles.size(); i += 3)
        {
            const Vec2D& a = s.points[size_t(s.triangles[i])];
            const Vec2D& b = s.points[size_t(s.triangles[i + 1])];
            const Vec2D& c = s.points[size_t(s.triangles[i + 2])];
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
        }
        return sum;
    };
    const auto area3D = [](const std::vector<double>& v, size_t triangles) {
        double sum = 0.0;
        for (size_t t = 0; t < triangles; ++t)
        {
            const double* p = v.data() + 9 * t;
            const Vec3D a{p[0], p[1], p[2]}, b{p[3], p[4], p[5]}, c{p[6], p[7], p[8]};
            Vec3D ab, ac, n;
            Vec3Sub(ab, b, a);
            Vec3Sub(ac, c, a);
            Vec3Cross(n, ab, ac);
            sum += Vec3Length(n) / 2.0;
        }
        return sum;
    };
    const std::vector<Vec3D> square = RegularPolygon(4);
    FaceImage* image = FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapClamp, nullptr, false);
    ASSERT_TRUE(DrawKitFace(4, square.data(), kUp, 0, Kit(kKitBlue), 0, nullptr, image));
    FaceImage::Release(image);
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    const KitPanelTemplate& t = GetKitPanelTemplate(1, o.mSphereRad, o.mCylinderRad);

    // The picture: the closed panel's triangles, its middle filled.
    double pictureArea = 0.0;
    int pictureTriangles = 0;
    for (const auto& c : drawer.calls)
        if (c.name == "AddTriangle")
        {
            EXPECT_EQ(c.text, "image");
            pictureArea += area3D(c.values, 1);
            ++pictureTriangles;
        }
    EXPECT_EQ(pictureTriangles, int(t.closed.triangles.size() / 3));
    // The highlight pass draws the open panel plainly; the areas keep the template's ratio.
    const auto plain = Calls("DrawTriangles");
    ASSERT_EQ(plain.size(), 1u);
    const double openArea = area3D(plain[0]->values, t.open.triangles.size() / 3);
    EXPECT_GT(pictureArea, openArea);
    EXPECT_NEAR(pictureArea / openArea, area2D(t.closed) / area2D(t.open), 1e-9);

    // Then one grey disc per corner hole, in translucent grey.
    const auto fans = Calls("DrawTriangleFan");
    EXPECT_EQ(fans.size(), t.discs.size());
    EXPECT_EQ(t.discs.size(), 4u);
    const RecordingSceneDrawer::Call* material = nullptr;
    for (const auto& c : drawer.calls)
    {
        if (c.name == "SetMaterialColor")
            material = &c;
        else if (c.name == "DrawTriangleFan")
        {
            ASSERT_NE(material, nullptr);
            EXPECT_FLOAT_EQ(float(material->values[0]), 0.5f);
            EXPECT_FLOAT_EQ(float(material->values[3]), 0.8f);
        }
    }

    // Without a picture the panel keeps its middle hole and no discs are drawn.
    drawer.calls.clear();
    ASSERT_TRUE(DrawKitFace(4, square.data(), kUp, 0, Kit(kKitBlue), 0));
    EXPECT_EQ(drawer.CountCalls("AddTriangle"), 0);
    EXPECT_EQ(drawer.CountCalls("DrawTriangleFan"), 0);
    EXPECT_EQ(drawer.CountCalls("DrawTriangles"), 2);
}
}  // namespace kit_drawing_test
