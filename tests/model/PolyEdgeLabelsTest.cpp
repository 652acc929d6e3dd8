/*
 * Checks which labels a model puts on its edges and on a selected vertex, by drawing into a
 * recorder instead of onto a screen. A test builds a solid, sets the global display options,
 * draws, and then reads the recorded calls back by name: "DrawSceneText" for edge labels,
 * "DrawRasterText" for vertex angles. The recorder keeps adding to its list, so a test that draws
 * more than once clears it between draws. Readability is steered through the recorder's textReach,
 * which must be set before the draw.
 */
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/RenderSettings.h"
#include "kernel/UnitSettings.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/PolyElement.h"
#include "support/PolyBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace poly_edge_labels_test
{
namespace
{
PolySpec OctahedronSpec()
{
    PolySpec s;
    // Vertices come in opposite pairs along x, y and z, so each face takes one index from {0, 1},
    // one from {2, 3} and one from {4, 5}. Corners run counterclockwise seen from outside; keep
    // that when changing a face.
    s.verts = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    s.faces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    return s;
}

// A model drawn into a recording drawer; display options, the text colour and the angle unit are put
// back afterwards.
struct LabelDrawing : ::testing::Test
{
    Poly poly;
    RecordingSceneDrawer drawer;
    // Declared after drawer, so it is destroyed first and the pointer it was given still refers to
    // a living object.
    ScopedSceneDrawer scope{&drawer};
    ElementDisplayOptions savedOptions = GetElementDisplayOptions();
    RenderSettings savedRender = GetRenderSettings();
    int savedAngleMode = GetUnitSettings().GetAngleMode();

    ~LabelDrawing() override
    {
        // The getters return references to the shared settings, so these assignments write the
        // saved copies back in place.
        GetElementDisplayOptions() = savedOptions;
        GetRenderSettings() = savedRender;
        GetUnitSettings().SetAngleMode(savedAngleMode);
    }

    std::vector<std::string> Texts(const char* call) const
    {
        std::vector<std::string> texts;
        for (const auto& c : drawer.calls)
            if (c.name == call)
                texts.push_back(c.text);
        // Texts stay in drawing order; the tests below rely on this when they index by edge.
        return texts;
    }
};

// The numbers written in angle labels, in degrees whatever unit wrote them.
std::vector<double> AnglesInDegrees(const std::vector<std::string>& texts, bool radians)
{
    std::vector<double> angles;
    for (const std::string& t : texts)
    {
        // strtod reads the leading number and stops at the unit, so the same call serves degree
        // and radian labels.
        const double value = std::strtod(t.c_str(), nullptr);
        angles.push_back(radians ? value * 180.0 / kPi : value);
    }
    // Sorting frees the caller from the order in which the angles were drawn.
    std::sort(angles.begin(), angles.end());
    return angles;
}
}  // namespace

// Labels the view could not show readably are left out, whole or exploded: a view 2,000 pixels wide
// seeing the cube turned (no two labels on one spot) at up to 477.668 pixels a unit.
TEST_F(LabelDrawing, EdgeLabelsTooSmallToReadAreLeftOut)
{
    BuildPoly(poly, CubeSpec(), true);
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticEdgeNumbers;
    // A turn combined with a scale of one half. The largest factor across the screen is 0.477668,
    // and times 1,000 pixels, half the view, that gives 477.668 pixels a unit.
    const double turned[16] = {0.438791, 0.07084,   -0.229006, 0, 0.0, 0.477668, 0.14776, 0,
                               0.239713, -0.129672, 0.419193,  0, 0,   0,        0,       1};
    const double size = poly.GetTextSize(0, poly.GetSide(false).GetMeanEdgeLength());
    const struct
    {
        const char* name;
        double emPixels;  // of the edge labels, at most
        double explode;
        // Exploded, each of the 12 edges is labelled once for each of its two faces, hence 24.
        size_t labels;
    } kCases[] = {
        {"readable", 6.0, 1.0, 12},
        {"too small", 3.0, 1.0, 0},
        {"readable, exploded", 6.0, 1.5, 24},
        {"too small, exploded", 3.0, 1.5, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        drawer.calls.clear();
        // Dividing by the text size times 477.668 cancels both, so the largest edge label comes
        // out at exactly emPixels pixels.
        drawer.textReach = SceneTextReach(turned, 2000.0, 2000.0, c.emPixels / (size * 477.668), false);
        poly.DrawEdgeLabels(0, 1.0, c.explode);
        EXPECT_EQ(Texts("DrawSceneText").size(), c.labels);
    }
}

// Seen face on, each back edge across the view stands on screen where a front one does: only the
// front one is labelled. Of the edges along the view, each stands apart at a corner.
TEST_F(LabelDrawing, EdgeLabelsPiledOnOneSpotShowOnlyTheNearest)
{
    BuildPoly(poly, CubeSpec(), true);
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticEdgeNumbers;
    // x and y are scaled by 0.5, which over 1,000 pixels gives the 500 pixels a unit used below.
    // The negative z factor brings the side at z = 1 nearest.
    const double faceOn[16] = {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, -0.5, 0, 0, 0, 0, 1};
    const double size = poly.GetTextSize(0, poly.GetSide(false).GetMeanEdgeLength());
    drawer.textReach = SceneTextReach(faceOn, 2000.0, 2000.0, 8.0 / (size * 500.0), false);
    poly.DrawEdgeLabels(0, 1.0, 1.0);
    int front = 0, back = 0, along = 0;
    for (const auto& call : drawer.calls)
        if (call.name == "DrawSceneText")
        {
            // values[1] to values[3] hold the label's position. An edge lying in the front or back
            // plane keeps z at 1 or -1, while one along the view is labelled part of the way, near
            // 0.2 or -0.2.
            const double z = call.values[3];
            (z == 1.0 ? front : z == -1.0 ? back : along) += 1;
        }
    EXPECT_EQ(front, 4);
    EXPECT_EQ(back, 0);
    EXPECT_EQ(along, 4);
}

TEST_F(LabelDrawing, EdgeNumbersLabelEveryEdgeOnceOrOncePerFaceWhenExploded)
{
    BuildPoly(poly, CubeSpec(), true);
    // With both flags a label reads type, dash, number. The cube has a single edge type, so the
    // texts run from 1-1 to 1-12.
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticEdgeNumbers | kDiagnosticEdgeTypeNumbers;
    poly.DrawEdgeLabels(0, 1.0, 1.0);
    std::vector<std::string> texts = Texts("DrawSceneText");
    ASSERT_EQ(texts.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(texts[size_t(i)], "1-" + std::to_string(i + 1));

    drawer.calls.clear();
    poly.DrawEdgeLabels(0, 1.0, 1.5);
    EXPECT_EQ(Texts("DrawSceneText").size(), 24u);

    // Only edge numbers, only type numbers.
    drawer.calls.clear();
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticEdgeNumbers;
    poly.DrawEdgeLabels(0, 1.0, 1.0);
    // Index 4 is the fifth edge: its own number is 5, while its type number, checked below, is 1.
    EXPECT_EQ(Texts("DrawSceneText")[4], "5");
    drawer.calls.clear();
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticEdgeTypeNumbers;
    poly.DrawEdgeLabels(0, 1.0, 1.0);
    EXPECT_EQ(Texts("DrawSceneText")[4], "1");
}

TEST_F(LabelDrawing, EdgeTextFollowsTheNumbersOrStandsAlone)
{
    BuildPoly(poly, CubeSpec(), true);
    // Only edge 0 gets a text, so a label on another edge can come only from the number flags.
    PolyElement::SetText(&poly.mEdges[0], "x");
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticEdgeNumbers | kDiagnosticEdgeTypeNumbers;
    poly.DrawEdgeLabels(0, 1.0, 1.0);
    EXPECT_EQ(Texts("DrawSceneText")[0], "1-1:<in>x</in>");

    // Without numbers only the edge with a text has a label, and none while texts are not shown.
    drawer.calls.clear();
    GetElementDisplayOptions().mDiagnosticLabelFlags = 0;
    poly.DrawEdgeLabels(0, 1.0, 1.0);
    EXPECT_EQ(Texts("DrawSceneText"), std::vector<std::string>{"x"});
    drawer.calls.clear();
    GetElementDisplayOptions().mShowText = false;
    poly.DrawEdgeLabels(0, 1.0, 1.0);
    EXPECT_TRUE(Texts("DrawSceneText").empty());
}

TEST_F(LabelDrawing, EdgeLabelSitsAtFourTenthsAlongTheEdge)
{
    BuildPoly(poly, CubeSpec(), true);
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticEdgeNumbers;
    poly.DrawEdgeLabels(0, 2.0, 1.0);
    const RecordingSceneDrawer::Call& first = drawer.calls[size_t(
        std::find_if(drawer.calls.begin(), drawer.calls.end(), [](const auto& c) { return c.name == "DrawSceneText"; }) -
        drawer.calls.begin())];
    const Edge& e = poly.mEdges[0];
    for (int k = 0; k < 3; ++k)
    {
        const double a = (&e.mVerts[0]->mPoint.x)[k], b = (&e.mVerts[1]->mPoint.x)[k];
        // The scale applies to the finished point: for a coordinate running from -1 to 1 the label
        // sits at 2 * (-1 + 0.4 * 2) = -0.4.
        EXPECT_NEAR(first.values[size_t(1 + k)], 2.0 * (a + 0.4 * (b - a)), 1e-12);
    }
}

TEST_F(LabelDrawing, LongEdgeLabelIsCutAndEndsInDots)
{
    BuildPoly(poly, CubeSpec(), true);
    PolyElement::SetText(&poly.mEdges[2], std::string(2000, 'a').c_str());
    poly.DrawEdgeLabels(0, 1.0, 1.0);
    const std::vector<std::string> texts = Texts("DrawSceneText");
    ASSERT_EQ(texts.size(), 1u);
    // The length includes the dots: 1,224 characters and then three dots.
    EXPECT_EQ(texts[0].size(), 1227u);
    EXPECT_EQ(texts[0].substr(texts[0].size() - 3), "...");
}

TEST_F(LabelDrawing, SelectedEdgeLabelIsMarkedInTheTextColour)
{
    BuildPoly(poly, CubeSpec(), true);
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticEdgeNumbers;
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    SetSceneTextColor(orange);
    poly.mSelectedEdge = &poly.mEdges[3];
    poly.mSelectedElement = &poly.mEdges[3];
    poly.DrawEdgeLabels(0, 1.0, 1.0);
    const std::vector<std::string> texts = Texts("DrawSceneText");
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(texts[3].rfind("<color=", 0), 0u);
    EXPECT_NE(texts[3].find(">4</font>"), std::string::npos);
    EXPECT_EQ(texts[2], "3");
    // The user's colour survives the grey of the other labels.
    EXPECT_EQ(GetRenderSettings().sceneTextColor[1], 0.5f);
}

TEST_F(LabelDrawing, VertexAnglesMatchClosedForms)
{
    struct Case
    {
        const char* name;
        PolySpec spec;
        double edgeAngle, projectionAngle;
        size_t labels;
    };
    // A cube edge makes 35.264 degrees with the plane across the corner's axis, and its three
    // edges projected onto that plane stand 360 / 3 = 120 degrees apart. For the octahedron it is
    // 45 and 360 / 4 = 90. Each edge gives one angle of either sort, so there are 2 * 3 and 2 * 4
    // labels.
    const Case kCases[] = {
        {"cube", CubeSpec(), std::atan(1.0 / std::sqrt(2.0)) * 180.0 / kPi, 120.0, 6},
        {"octahedron", OctahedronSpec(), 45.0, 90.0, 8},
    };
    GetElementDisplayOptions().mShowVertexAngles = true;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        for (int mode : {kAngleDegrees, kAngleRadians})
        {
            Poly model;
            BuildPoly(model, c.spec, true);
            FaceVert* vertex = model.mVerts.mFirst;
            model.mSelectedFace = vertex;
            model.mSelectedElement = vertex;
            GetUnitSettings().SetAngleMode(mode);
            drawer.calls.clear();
            model.DrawSelection(1.0, 1.0);
            const std::vector<std::string> texts = Texts("DrawRasterText");
            ASSERT_EQ(texts.size(), c.labels);
            // The two bytes are the degree sign in UTF-8.
            if (mode == kAngleDegrees)
                EXPECT_NE(texts[0].find("\xC2\xB0"), std::string::npos);
            else
                EXPECT_NE(texts[0].find(" rad"), std::string::npos);
            const std::vector<double> angles = AnglesInDegrees(texts, mode == kAngleRadians);
            // In both cases the edge angle is the smaller one, so after sorting it fills the lower
            // half.
            const size_t half = c.labels / 2;
            for (size_t i = 0; i < c.labels; ++i)
                EXPECT_NEAR(angles[i], i < half ? c.edgeAngle : c.projectionAngle, 1e-3);
        }
    }
    // Off, the vertex shows no angles.
    GetElementDisplayOptions().mShowVertexAngles = false;
    BuildPoly(poly, CubeSpec(), true);
    poly.mSelectedFace = poly.mVerts.mFirst;
    poly.mSelectedElement = poly.mVerts.mFirst;
    drawer.calls.clear();
    poly.DrawSelection(1.0, 1.0);
    EXPECT_TRUE(Texts("DrawRasterText").empty());
}
}  // namespace poly_edge_labels_test
