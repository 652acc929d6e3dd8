// Faces with the outlines that lie on them: the coplanar stencil's passes, the plain path, and the
// decorations drawn with the model (symmetry axes towards the selected face, the radius sphere,
// the diagnostic axes).

#include "kernel/RecordingSceneDrawer.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "support/PolyBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace poly_face_ring_test
{
namespace
{
class PolyFaceRing : public ::testing::Test
{
protected:
    ElementDisplayOptions saved = GetElementDisplayOptions();
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope{&drawer};
    Poly poly;

    PolyFaceRing()
    {
        BuildPoly(poly, CubeSpec(), true);
        ElementDisplayOptions& o = GetElementDisplayOptions();
        o.mShowVerts = o.mShowEdges = true;
        o.mSpheresAndCylinders = false;
        o.mShowFaceCoordAxes = false;
    }
    ~PolyFaceRing() override { GetElementDisplayOptions() = saved; }

    std::vector<const RecordingSceneDrawer::Call*> Calls(const char* name) const
    {
        std::vector<const RecordingSceneDrawer::Call*> out;
        for (const auto& c : drawer.calls)
            if (c.name == name)
                out.push_back(&c);
        return out;
    }
};

TEST_F(PolyFaceRing, StencilMarksTheOutlinesDrawsTheFaceAroundThemAndClearsTheMarks)
{
    drawer.coplanarStencil = true;
    for (Edge& e : poly.mEdges)
        e.mColor = ColorRGB{0.0f, 1.0f, 0.0f};
    poly.DrawBaseModel(1.0, 1.0);
    std::vector<int> steps;
    for (const auto* c : Calls("PrepareCoplanarStencil"))
        steps.push_back(int(c->values[0]));
    ASSERT_EQ(steps.size(), 6u * 4u);
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], int(i % 4) + 1);
    // Faces between steps 2 and 3, outlines in steps 1 and 3, each on its own face's plane.
    int step = 0;
    std::set<std::pair<std::vector<double>, std::vector<double>>> sides;
    int lines = 0, points = 0;
    Vec3D faceNormal;
    for (const auto& c : drawer.calls)
    {
        if (c.name == "PrepareCoplanarStencil")
            step = int(c.values[0]);
        else if (c.name == "AddTriangle")
        {
            EXPECT_EQ(step, 2);
            faceNormal = Vec3D{c.values[9], c.values[10], c.values[11]};
        }
        else if (c.name == "Line")
        {
            EXPECT_TRUE(step == 1 || step == 3);
            ++lines;
            EXPECT_NEAR(std::hypot(c.values[0] - c.values[3], c.values[1] - c.values[4], c.values[2] - c.values[5]), 2.0,
                        1e-12);
            EXPECT_EQ(c.values[7], 1.0);  // the edge's own colour
            std::vector<double> a(c.values.begin(), c.values.begin() + 3), b(c.values.begin() + 3, c.values.begin() + 6);
            sides.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
        }
        else if (c.name == "Point")
        {
            EXPECT_TRUE(step == 1 || step == 3);
            ++points;
            EXPECT_NEAR(std::hypot(c.values[0], c.values[1], c.values[2]), std::sqrt(3.0), 1e-12);
        }
    }
    // Four sides and corners a face, twice (mark and clear), six faces; twelve edges in all.
    EXPECT_EQ(lines, 6 * 4 * 2);
    EXPECT_EQ(points, 6 * 4 * 2);
    EXPECT_EQ(sides.size(), 12u);
    EXPECT_TRUE(drawer.lighting);
}

TEST_F(PolyFaceRing, WithoutTheStencilOrWhilePickingFacesDrawPlainly)
{
    struct Case
    {
        const char* name;
        bool stencil;
        bool picking;
        bool spheres;
    };
    const Case cases[] = {{"stencil off", false, false, false},
                          {"picking", true, true, false},
                          {"spheres and rods", true, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        drawer.calls.clear();
        drawer.coplanarStencil = c.stencil;
        drawer.picking = c.picking;
        GetElementDisplayOptions().mSpheresAndCylinders = c.spheres;
        poly.DrawBaseModel(1.0, 1.0);
        EXPECT_TRUE(Calls("PrepareCoplanarStencil").empty());
        EXPECT_TRUE(Calls("Line").empty());
        // Faces without types fan from their foot points: four triangles a square.
        EXPECT_EQ(Calls("AddTriangle").size(), 24u);
    }
}

// The outlines are drawn unlit, and the faces lit; with nothing to outline the lighting is left as
// it is rather than switched off and on twice a face.
TEST_F(PolyFaceRing, LightingGoesOffOnlyForOutlinesDrawn)
{
    drawer.coplanarStencil = true;
    const struct
    {
        const char* name;
        bool outlined;
    } kCases[] = {{"vertices and edges", true}, {"nothing to outline", false}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ElementDisplayOptions& o = GetElementDisplayOptions();
        o.mShowVerts = o.mShowEdges = c.outlined;
        drawer.calls.clear();
        poly.DrawBaseModel(1.0, 1.0);
        bool lit = drawer.lighting;
        int switchedOff = 0, outlines = 0;
        for (const auto& call : drawer.calls)
        {
            if (call.name == "SetLighting")
            {
                switchedOff += lit && call.values[0] == 0.0 ? 1 : 0;
                lit = call.values[0] != 0.0;
            }
            else if (call.name == "Line" || call.name == "Point")
            {
                ++outlines;
                EXPECT_FALSE(lit) << call.name;
            }
            else if (call.name == "AddTriangle")
            {
                EXPECT_TRUE(lit);
            }
        }
        EXPECT_EQ(outlines, c.outlined ? 2 * 6 * 4 * 2 : 0);
        // Off for each face's two outline passes, or never.
        EXPECT_EQ(switchedOff, c.outlined ? 6 * 2 : 0);
        EXPECT_TRUE(drawer.lighting);
    }
}

TEST_F(PolyFaceRing, FaceCoordAxesAreOutlinesToo)
{
    GetElementDisplayOptions().mShowVerts = GetElementDisplayOptions().mShowEdges = false;
    GetElementDisplayOptions().mShowFaceCoordAxes = true;
    drawer.coplanarStencil = true;
    poly.DrawBaseModel(1.0, 1.0);
    // Each face's axes with its number, marked and cleared.
    EXPECT_EQ(Calls("DrawAxisTriad").size(), 12u);
    EXPECT_EQ(Calls("PrepareCoplanarStencil").size(), 24u);

    // Without the stencil the axes come before the faces, the world's first.
    drawer.calls.clear();
    drawer.coplanarStencil = false;
    poly.DrawBaseModel(1.0, 1.0);
    const auto triads = Calls("DrawAxisTriad");
    ASSERT_EQ(triads.size(), 7u);
    EXPECT_EQ(triads[0]->text, "");
    EXPECT_TRUE(Calls("PrepareCoplanarStencil").empty());
}

TEST_F(PolyFaceRing, RadiusSphereIsUnlitAtTheCentre)
{
    DrawRadiusSphere(1.5, ColorRGB{0.0f, 0.7f, 1.0f});
    const auto spheres = Calls("DrawSphere");
    ASSERT_EQ(spheres.size(), 1u);
    EXPECT_EQ(spheres[0]->values, (std::vector<double>{0.0, 0.0, 0.0, 1.5}));
    EXPECT_FLOAT_EQ(drawer.color[2], 1.0f);
    EXPECT_TRUE(drawer.lighting);
    bool lit = true;
    for (const auto& c : drawer.calls)
    {
        if (c.name == "SetLighting")
            lit = c.values[0] != 0.0;
        else if (c.name == "DrawSphere")
        {
            EXPECT_FALSE(lit);
        }
    }
}
}  // namespace
}  // namespace poly_face_ring_test
