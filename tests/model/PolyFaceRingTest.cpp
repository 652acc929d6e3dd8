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

// An L-shaped prism: its two L faces are not convex, its six sides are.
PolySpec LPrismSpec()
{
    const double l[6][2] = {{-0.8, -0.8}, {1.2, -0.8}, {1.2, 0.2}, {0.2, 0.2}, {0.2, 1.2}, {-0.8, 1.2}};
    PolySpec s;
    for (const double z : {-1.0, 1.0})
        for (const auto& p : l)
            s.verts.push_back({p[0], p[1], z});
    s.faces = {{5, 4, 3, 2, 1, 0}, {6, 7, 8, 9, 10, 11}};
    for (int i = 0; i < 6; ++i)
        s.faces.push_back({i, (i + 1) % 6, (i + 1) % 6 + 6, i + 6});
    return s;
}

// Under the stencil only rings that need it take its steps: a ring of coplanar faces and a face
// that is not convex. Faces alone in their planes and convex are pushed back and drawn in one run,
// their outlines after them in one draw; every edge is drawn either way.
TEST_F(PolyFaceRing, StencilMarksTheOutlinesDrawsTheFaceAroundThemAndClearsTheMarks)
{
    struct Case
    {
        const char* name;
        void (*build)(Poly&);
        int stencilled;     // rings through the stencil
        int stencilLines;   // their sides, each pass
        int pushedLines;    // the other faces' sides, drawn once
        size_t edges;
    };
    const Case kCases[] = {
        {"cube", [](Poly& p) { BuildPoly(p, CubeSpec(), true); }, 0, 0, 24, 12},
        // Each half of the top with the ring's outlines, both halves'.
        {"cube with a split top", [](Poly& p) { BuildSplitTopCube(p, true); }, 2, 8, 4 + 5 + 5 + 4 + 4, 15},
        {"L prism", [](Poly& p) { BuildPoly(p, LPrismSpec(), true); }, 2, 6, 6 * 4, 18},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Poly model;
        c.build(model);
        for (Edge& e : model.mEdges)
            e.mColor = ColorRGB{0.0f, 1.0f, 0.0f};
        drawer.calls.clear();
        drawer.coplanarStencil = true;
        model.DrawBaseModel(1.0, 1.0);
        std::vector<int> steps;
        for (const auto* call : Calls("PrepareCoplanarStencil"))
            steps.push_back(int(call->values[0]));
        ASSERT_EQ(steps.size(), size_t(c.stencilled) * 4u);
        for (size_t i = 0; i < steps.size(); ++i)
            EXPECT_EQ(steps[i], int(i % 4) + 1);
        int step = 0;
        bool pushed = false, pushedOnce = false;
        std::set<std::pair<std::vector<double>, std::vector<double>>> sides;
        int stencilLines = 0, pushedLines = 0, stencilPoints = 0, pushedPoints = 0;
        for (const auto& call : drawer.calls)
        {
            if (call.name == "PrepareCoplanarStencil")
                step = int(call.values[0]) % 4;
            else if (call.name == "PushFacesBehindLines")
            {
                pushed = call.values[0] != 0.0;
                pushedOnce = pushedOnce || pushed;
            }
            else if (call.name == "AddTriangle")
            {
                // A face is either drawn around its outlines or pushed back.
                EXPECT_NE(step == 2, pushed);
                EXPECT_TRUE(step == 2 || step == 0);
            }
            else if (call.name == "Line" || call.name == "Point")
            {
                EXPECT_FALSE(pushed);
                const bool marked = step == 1 || step == 3;
                EXPECT_TRUE(marked || step == 0);
                if (call.name == "Point")
                {
                    ++(marked ? stencilPoints : pushedPoints);
                    continue;
                }
                ++(marked ? stencilLines : pushedLines);
                EXPECT_EQ(call.values[7], 1.0);  // the edge's own colour
                std::vector<double> a(call.values.begin(), call.values.begin() + 3);
                std::vector<double> b(call.values.begin() + 3, call.values.begin() + 6);
                sides.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
            }
        }
        EXPECT_EQ(pushedOnce, c.pushedLines > 0);
        // Marked and cleared: each stencilled side twice.
        EXPECT_EQ(stencilLines, 2 * c.stencilLines * c.stencilled);
        EXPECT_EQ(stencilPoints, stencilLines);
        EXPECT_EQ(pushedLines, c.pushedLines);
        EXPECT_EQ(pushedPoints, pushedLines);
        EXPECT_EQ(sides.size(), c.edges);
        // The pushed faces' outlines in one draw of lines and one of points.
        EXPECT_EQ(Calls("DrawLines").size(), size_t(2 * c.stencilled + (c.pushedLines > 0 ? 1 : 0)));
        EXPECT_TRUE(drawer.lighting);
        EXPECT_FALSE(drawer.facesPushed);
    }
}

// Where coplanar faces meet, the dual face of their vertex has their one pole at several corners: at
// the split top's midpoints it is a segment between two poles, covering nothing, and it needs the
// stencil no more than the convex triangles at the corners of the cube.
TEST_F(PolyFaceRing, DualFacesWithCornersAtOnePoleGoWithoutTheStencil)
{
    Poly model;
    BuildSplitTopCube(model, true);
    int collapsed = 0;
    for (const FaceVert* v = model.mVerts.mFirst; v; v = v->mNext)
        collapsed += v->mNumSides == 3 && Vec3Equal(v->mNeighbours[0]->mPoint, v->mNeighbours[1]->mPoint, 1e-9) +
                                              Vec3Equal(v->mNeighbours[1]->mPoint, v->mNeighbours[2]->mPoint, 1e-9) +
                                              Vec3Equal(v->mNeighbours[2]->mPoint, v->mNeighbours[0]->mPoint, 1e-9) ==
                                              1;
    ASSERT_EQ(collapsed, 2);
    drawer.coplanarStencil = true;
    model.DrawDualModel(1.0, 1.0);
    EXPECT_TRUE(Calls("PrepareCoplanarStencil").empty());
    bool pushed = false;
    int triangles = 0;
    for (const auto& call : drawer.calls)
    {
        if (call.name == "PushFacesBehindLines")
            pushed = call.values[0] != 0.0;
        else if (call.name == "AddTriangle")
        {
            EXPECT_TRUE(pushed);
            ++triangles;
        }
    }
    EXPECT_GT(triangles, 0);
    // Every corner of every dual face, once: each vertex's faces, 2 x 15 edges in all.
    EXPECT_EQ(Calls("DrawPoints").size(), 1u);
    EXPECT_EQ(Calls("Point").size(), 30u);
    EXPECT_EQ(Calls("Line").size(), 30u);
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
        // The cube's faces need no stencil: their outlines, once each, go together.
        EXPECT_EQ(outlines, c.outlined ? 6 * 4 * 2 : 0);
        // Off once for all of them, or never.
        EXPECT_EQ(switchedOff, c.outlined ? 1 : 0);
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
