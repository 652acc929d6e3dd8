#include "kernel/PickScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// Scene points are window points: x and y in pixels, z the depth from -1 (near) to 1 (far).
constexpr double kFlat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A camera at the origin looking down -z (near 1, far 10, 90 degrees) onto a 200-pixel window:
// the point (x, y, -d) lies at pixel (100 + 100 x / d, 100 - 100 y / d).
void Perspective(double m[16])
{
    const double n = 1.0, f = 10.0;
    const double rows[4][4] = {{100, 0, -100, 0}, {0, -100, -100, 0}, {0, 0, -(f + n) / (f - n), -2 * f * n / (f - n)},
                               {0, 0, -1, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[4 * c + r] = rows[r][c];
}

std::vector<PickScene::Record> PickBox(const PickScene& scene, double x0, double y0, double x1, double y1,
                                       const double* m = kFlat)
{
    std::vector<PickScene::Record> records;
    scene.Pick(m, x0, y0, x1, y1, records);
    return records;
}
}  // namespace

TEST(PickSceneTest, EachKindIsHitExactlyWhereItMeetsTheBox)
{
    struct Case
    {
        const char* name;
        int corners;
        Vec3D p[3];
        bool hit;
        double nearestZ;  // of what lies in the box [4, 6] x [4, 6]
    };
    const Case kCases[] = {
        {"sloping triangle over the box: nearest at the box's left side", 3,
         {{-10, -10, -0.6}, {20, -10, -0.3}, {0, 20, -0.5}}, true, -0.6 + 0.01 * 14},
        {"thin triangle whose bounds cover the box but that passes beside it", 3,
         {{0, 3}, {10, 13}, {10, 13.5}}, false, 0},
        {"triangle touching the box at one corner", 3, {{6, 6, 0.2}, {9, 6, 0.1}, {6, 9, 0.1}}, true, 0.2},
        {"segment through the box", 2, {{0, 1.5, 0.5}, {10, 11.5, -0.5}}, true, 0.5 - 0.1 * 4.5},
        {"segment passing outside the box's corner", 2, {{0, 2.5}, {10, 12.5}}, false, 0},
        {"segment ending inside", 2, {{5, 5, 0.25}, {50, 5, -0.75}}, true, 0.25 - 1.0 / 45},
        {"point inside", 1, {{5.5, 4.5, 0.3}}, true, 0.3},
        {"point on the box's edge", 1, {{6, 5, 0.3}}, true, 0.3},
        {"point just outside", 1, {{6.001, 5}}, false, 0},
        {"triangle beyond the far plane", 3, {{0, 0, 1.5}, {10, 0, 1.5}, {0, 10, 1.5}}, false, 0},
        {"triangle through the far plane", 3, {{0, 0, 0.9}, {10, 0, 1.1}, {0, 10, 0.9}}, true, 0.9 + 0.02 * 4},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        PickScene scene;
        scene.SetName(7);
        if (c.corners == 1)
            scene.AddPoint(c.p[0]);
        else if (c.corners == 2)
            scene.AddSegment(c.p[0], c.p[1]);
        else
            scene.AddTriangle(c.p[0], c.p[1], c.p[2]);
        for (const bool build : {false, true})
        {
            if (build)
                scene.Build();
            const std::vector<PickScene::Record> records = PickBox(scene, 4, 4, 6, 6);
            ASSERT_EQ(records.size(), c.hit ? 1u : 0u);
            if (c.hit)
            {
                EXPECT_EQ(records[0].name, 7u);
                EXPECT_EQ(records[0].depth, PickDepthFromWindowZ(c.nearestZ));
            }
        }
    }
}

TEST(PickSceneTest, RecordsFollowTheRunsInDrawingOrderNotDepth)
{
    PickScene scene;
    const Vec3D a{0, 0}, b{10, 0}, c{0, 10};
    // A far face, a near one, the far face's name again (a record of its own, as in selection
    // mode), an unnamed face in front of all, and a run that misses.
    scene.SetName(3);
    scene.AddTriangle(Vec3D{0, 0, 0.8}, Vec3D{10, 0, 0.8}, Vec3D{0, 10, 0.8});
    scene.SetName(5);
    scene.AddTriangle(Vec3D{0, 0, -0.2}, Vec3D{10, 0, -0.2}, Vec3D{0, 10, -0.2});
    scene.AddPoint(Vec3D{1, 1, -0.9});
    scene.SetName(3);
    scene.AddSegment(Vec3D{0, 1, 0.5}, Vec3D{9, 1, 0.5});
    scene.SetName(0);
    scene.AddTriangle(a, b, c);
    scene.SetName(9);
    scene.AddPoint(Vec3D{8, 8, -1});
    scene.Build();
    const std::vector<PickScene::Record> records = PickBox(scene, 0.5, 0.5, 1.5, 1.5);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, 3u);
    EXPECT_EQ(records[0].depth, PickDepthFromWindowZ(0.8));
    EXPECT_EQ(records[1].name, 5u);
    EXPECT_EQ(records[1].depth, PickDepthFromWindowZ(-0.9));
    EXPECT_EQ(records[2].name, 3u);
    EXPECT_EQ(records[2].depth, PickDepthFromWindowZ(0.5));
}

TEST(PickSceneTest, ThePerspectiveFrustumClipsAtTheNearPlane)
{
    double m[16];
    Perspective(m);
    // The pixel (100, 100) looks straight down -z.
    PickScene scene;
    scene.SetName(1);
    scene.AddSegment(Vec3D{0, 0, -0.5}, Vec3D{0, 0, -5});  // starts between the eye and the near plane
    scene.SetName(2);
    scene.AddTriangle(Vec3D{-1, -1, 1}, Vec3D{1, -1, 1}, Vec3D{0, 2, 1});  // behind the eye
    scene.SetName(3);
    scene.AddTriangle(Vec3D{-4, -4, -4}, Vec3D{4, -4, -4}, Vec3D{0, 8, -4});
    scene.SetName(4);
    scene.AddPoint(Vec3D{0.1, 0, -2});  // 5 pixels aside
    scene.SetName(5);
    scene.AddTriangle(Vec3D{-1, -1, -0.5}, Vec3D{1, -1, -0.5}, Vec3D{0, 2, -0.5});  // wholly nearer than near
    scene.Build();
    std::vector<PickScene::Record> records = PickBox(scene, 99.5, 99.5, 100.5, 100.5, m);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, 1u);
    EXPECT_EQ(records[0].depth, 0u);  // cut at the near plane
    EXPECT_EQ(records[1].name, 3u);
    // At distance d the window z is (f + n) / (f - n) - 2 f n / ((f - n) d).
    EXPECT_EQ(records[1].depth, PickDepthFromWindowZ(11.0 / 9.0 - 20.0 / (9.0 * 4.0)));
    // A six-pixel box reaches the point 5 pixels aside.
    records = PickBox(scene, 97, 97, 103, 103, m);
    std::set<unsigned> names;
    for (const PickScene::Record& r : records)
        names.insert(r.name);
    EXPECT_EQ(names, (std::set<unsigned>{1, 3}));
    records = PickBox(scene, 102, 97, 108, 103, m);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].name, 4u);
}

TEST(PickSceneTest, TheHierarchyFindsExactlyTheCellsOfAGridUnderTheBox)
{
    // 60 x 60 unit cells, each two triangles named by its number, its edges and corners beside.
    constexpr int kSide = 60;
    PickScene scene;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i)
        {
            const double z = -1.0 + 2.0 * (j * kSide + i + 1) / (kSide * kSide + 2);
            scene.SetName(unsigned(j * kSide + i + 1));
            scene.AddTriangle(Vec3D{double(i), double(j), z}, Vec3D{i + 1.0, double(j), z}, Vec3D{i + 1.0, j + 1.0, z});
            scene.AddTriangle(Vec3D{double(i), double(j), z}, Vec3D{i + 1.0, j + 1.0, z}, Vec3D{double(i), j + 1.0, z});
        }
    PickScene linear = scene;
    scene.Build();
    struct Box
    {
        double x0, y0;
        double size;
        std::set<unsigned> cells;
    };
    const auto cell = [](int i, int j) { return unsigned(j * kSide + i + 1); };
    const Box kBoxes[] = {
        {40.25, 30.25, 0.5, {cell(40, 30)}},
        {39.5, 29.5, 1.0, {cell(39, 29), cell(40, 29), cell(39, 30), cell(40, 30)}},
        {0.1, 58.2, 0.3, {cell(0, 58)}},
        {-5, -5, 2, {}},
        {59.5, 59.5, 3, {cell(59, 59)}},
    };
    for (const Box& box : kBoxes)
    {
        std::set<unsigned> found, foundLinear;
        for (const PickScene::Record& r : PickBox(scene, box.x0, box.y0, box.x0 + box.size, box.y0 + box.size))
            found.insert(r.name);
        for (const PickScene::Record& r : PickBox(linear, box.x0, box.y0, box.x0 + box.size, box.y0 + box.size))
            foundLinear.insert(r.name);
        EXPECT_EQ(found, box.cells);
        EXPECT_EQ(foundLinear, box.cells);
    }
}

TEST(PickSceneTest, DepthsCloserThanAFloatStepTie)
{
    EXPECT_EQ(PickDepthFromWindowZ(-1.0), 0u);
    EXPECT_EQ(PickDepthFromWindowZ(1.0), 4294967295u);
    EXPECT_EQ(PickDepthFromWindowZ(2.0), 4294967295u);
    EXPECT_EQ(PickDepthFromWindowZ(0.0), 2147483648u);
    EXPECT_EQ(PickDepthFromWindowZ(0.0), PickDepthFromWindowZ(1e-9));
    EXPECT_LT(PickDepthFromWindowZ(0.0), PickDepthFromWindowZ(1e-6));
}
