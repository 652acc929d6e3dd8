#include "Polytope4DFixtures.h"
#include "RegularPolytopes4D.h"

#include "kernel/RecordingSceneDrawer.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneParameters.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Projection4D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace polytope_4d_draw_test
{
namespace
{
// Keeps the eye distance and the cell shrink as they were; draws into a recording drawer.
class Polytope4DDrawTest : public Polytope4DTestBase
{
protected:
    void SetUp() override
    {
        Polytope4DTestBase::SetUp();
        mEye = GetEyeDistance4D();
        mShrink = GetSceneParameters().shrink4D;
        SetEyeDistance4D(1.1);
        mPolytope = std::make_unique<Polytope4D>();
        AddSpec(*mPolytope, TesseractSpec(0.5, false));
        ASSERT_TRUE(mPolytope->FinishPolytope());
        drawer.view4D = &view;
    }
    void TearDown() override
    {
        SetEyeDistance4D(mEye);
        GetSceneParameters().shrink4D = mShrink;
        Polytope4DTestBase::TearDown();
    }

    void Draw(double shrink)
    {
        GetSceneParameters().shrink4D = shrink;
        drawer.calls.clear();
        ScopedSceneDrawer scope(&drawer);
        mPolytope->Draw(1.0);
    }

    Cell4D* CellAlong(const Vec4D& normal)
    {
        for (Element4D* e = mPolytope->mFirstCell; e; e = e->next)
            if (Vec4Equal(Element4D::AsCell(e)->mPlane.n, normal, 1e-9))
                return Element4D::AsCell(e);
        return nullptr;
    }

    std::vector<const RecordingSceneDrawer::Call*> CallsNamed(const std::string& name) const
    {
        std::vector<const RecordingSceneDrawer::Call*> out;
        for (const RecordingSceneDrawer::Call& c : drawer.calls)
            if (c.name == name)
                out.push_back(&c);
        return out;
    }

    std::unique_ptr<Polytope4D> mPolytope;
    RecordingSceneDrawer drawer;
    View4D view;  // looking down w, in perspective

private:
    double mEye = 1.1;
    double mShrink = 0.3;
};

// AddTriangle values: 9 corner coordinates, the normal, r, g, b, a, flags, item type, item index.
constexpr size_t kRgba = 12;
constexpr size_t kItemType = 17;
constexpr size_t kItemIndex = 18;
}  // namespace

TEST_F(Polytope4DDrawTest, WholeCellsMixTheColoursOfASharedSquare)
{
    SetCellHidingMode4D(kCellHidingNone);
    Cell4D* red = CellAlong(Vec4D{1, 0, 0, 0});
    Cell4D* blue = CellAlong(Vec4D{0, 0, 0, 1});
    ASSERT_TRUE(red && blue);
    for (Element4D* e = mPolytope->mFirstCell; e; e = e->next)
        if (e != red && e != blue)
            e->mFlags |= Element4D::kHidden;
    red->mColor = 0x0000FF;
    blue->mColor = 0xFF0000;
    red->SetOpacity(0.5f);
    blue->SetOpacity(0.5f);
    Draw(1.0);

    // Eleven squares of two triangles: the shared one once, mixed; the others in their cell's colour.
    const auto triangles = CallsNamed("AddTriangle");
    ASSERT_EQ(triangles.size(), 22u);
    int mixed = 0, redOnly = 0, blueOnly = 0;
    for (const auto* t : triangles)
    {
        const double* c = &t->values[kRgba];
        if (std::fabs(c[3] - 0.75) < 1e-6)
        {
            EXPECT_NEAR(c[0], 0.5, 1e-6);
            EXPECT_NEAR(c[1], 0.0, 1e-6);
            EXPECT_NEAR(c[2], 0.5, 1e-6);
            ++mixed;
        }
        else
        {
            EXPECT_NEAR(c[3], 0.5, 1e-6);
            redOnly += c[0] == 1.0 && c[2] == 0.0 ? 1 : 0;
            blueOnly += c[0] == 0.0 && c[2] == 1.0 ? 1 : 0;
        }
    }
    EXPECT_EQ(mixed, 2);
    EXPECT_EQ(redOnly, 10);
    EXPECT_EQ(blueOnly, 10);
}

TEST_F(Polytope4DDrawTest, FaceLabelsNameTheFaceWithItsCells)
{
    SetCellHidingMode4D(kCellHidingNone);
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticFaceNumbers;
    float* titleColor = GetRenderSettings().sceneTextColor;
    const float savedTitle[4] = {titleColor[0], titleColor[1], titleColor[2], titleColor[3]};
    const float blue[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::copy(blue, blue + 4, titleColor);
    Draw(1.0);
    std::copy(savedTitle, savedTitle + 4, titleColor);
    const Face4D* face = mPolytope->GetFace(11);
    ASSERT_TRUE(face);
    ASSERT_EQ(face->mNumCells, 2);
    const std::string expected = std::to_string(Cell4D::GetNumber(face->mCells[0])) + "," +
                                 std::to_string(Cell4D::GetNumber(face->mCells[1])) + "-12";
    std::set<std::string> labels;
    for (const auto* call : CallsNamed("DrawRasterText"))
        labels.insert(call->text);
    EXPECT_EQ(labels.size(), 24u);
    EXPECT_TRUE(labels.count(expected)) << expected;
    // Bitmap numbers in the labels' colour, held so that one depth read decides them all: a
    // polytope of a thousand faces took seconds a frame to label with scaled text.
    EXPECT_EQ(drawer.rasterTextsInBatch, 24);
    EXPECT_EQ(drawer.rasterBatchDepth, 0);
    EXPECT_FLOAT_EQ(drawer.color[0], blue[0]);
    EXPECT_FLOAT_EQ(drawer.color[2], blue[2]);

    // Shrunk cells label each face of each cell: 8 x 6 of them, "cell-face".
    Draw(0.3);
    EXPECT_EQ(CallsNamed("DrawRasterText").size(), 48u);
    const std::string cellFace =
        std::to_string(Cell4D::GetNumber(face->mCells[0])) + "-" + std::to_string(Face4D::GetNumber(face));
    bool found = false;
    for (const auto* call : CallsNamed("DrawRasterText"))
        found = found || call->text == cellFace;
    EXPECT_TRUE(found) << cellFace;
}

TEST_F(Polytope4DDrawTest, ShrunkCellsPickedByNameAroundTheirCentres)
{
    // At start the front cell is hidden: seven cubes of six squares.
    SetCellHidingMode4D(kCellHidingFront);
    view.pickMask = kPick4DCells;
    drawer.picking = true;
    Draw(0.3);
    const auto triangles = CallsNamed("AddTriangle");
    ASSERT_EQ(triangles.size(), 7u * 12u);
    const Cell4D* farCell = CellAlong(Vec4D{0, 0, 0, -1});
    const Cell4D* nearCell = CellAlong(Vec4D{0, 0, 0, 1});
    ASSERT_TRUE(farCell && nearCell);
    // The far cube's centre projects to the origin: its corners sit at 0.3 of its projected corners.
    const double corner = 0.3 * 0.5 * std::sqrt(0.21) / 1.6;
    std::set<int> named;
    for (const auto* t : triangles)
    {
        EXPECT_EQ(t->values[kItemType], 8.0);
        named.insert(int(t->values[kItemIndex]));
        if (int(t->values[kItemIndex]) != farCell->mIndex)
            continue;
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(std::fabs(t->values[size_t(k)]), corner, 1e-12);
    }
    EXPECT_EQ(named.size(), 7u);
    EXPECT_FALSE(named.count(nearCell->mIndex));

    // Hide Back-Cells leaves the near cell alone.
    SetCellHidingMode4D(kCellHidingBack);
    Draw(0.3);
    EXPECT_EQ(CallsNamed("AddTriangle").size(), 12u);
}

TEST_F(Polytope4DDrawTest, EachCellShrinksTowardItsOwnProjectedCentre)
{
    // Every square lies in two cells: each cell pulls it toward its own centre in perspective.
    SetCellHidingMode4D(kCellHidingNone);
    view.pickMask = kPick4DCells;
    drawer.picking = true;
    Draw(0.3);
    const auto triangles = CallsNamed("AddTriangle");
    ASSERT_EQ(triangles.size(), 8u * 12u);
    const double a = std::sqrt(0.21);  // the projection scale of radius 1 seen from 1.1
    const auto project = [a](double x, double y, double z, double w) {
        const double f = a / (1.1 - w);
        return Vec3D{f * x, f * y, f * z};
    };
    struct CellCase
    {
        const char* name;
        Vec4D normal;
    };
    const CellCase cases[] = {{"x side", {1, 0, 0, 0}}, {"y side", {0, -1, 0, 0}}, {"far", {0, 0, 0, -1}},
                              {"near", {0, 0, 0, 1}}};
    for (const CellCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Cell4D* cell = CellAlong(c.normal);
        ASSERT_TRUE(cell);
        const Vec3D centre = project(0.5 * c.normal.x, 0.5 * c.normal.y, 0.5 * c.normal.z, 0.5 * c.normal.w);
        // The cube's eight corners: the normal's coordinate fixed, the others at +-0.5.
        std::vector<Vec3D> expected;
        for (int bits = 0; bits < 16; ++bits)
        {
            double p[4];
            const double n[4] = {c.normal.x, c.normal.y, c.normal.z, c.normal.w};
            bool onCell = true;
            for (int k = 0; k < 4; ++k)
            {
                p[k] = (bits >> k) & 1 ? 0.5 : -0.5;
                onCell = onCell && (n[k] == 0.0 || p[k] == 0.5 * n[k]);
            }
            if (!onCell)
                continue;
            const Vec3D q = project(p[0], p[1], p[2], p[3]);
            expected.push_back(Vec3D{centre.x + 0.3 * (q.x - centre.x), centre.y + 0.3 * (q.y - centre.y),
                                     centre.z + 0.3 * (q.z - centre.z)});
        }
        ASSERT_EQ(expected.size(), 8u);
        std::set<size_t> met;
        int corners = 0;
        for (const auto* t : triangles)
        {
            if (int(t->values[kItemIndex]) != cell->mIndex)
                continue;
            for (int k = 0; k < 3; ++k)
            {
                const Vec3D got{t->values[size_t(3 * k)], t->values[size_t(3 * k + 1)], t->values[size_t(3 * k + 2)]};
                size_t match = expected.size();
                for (size_t e = 0; e < expected.size(); ++e)
                    if (Vec3Distance(got, expected[e]) < 1e-12)
                        match = e;
                EXPECT_LT(match, expected.size()) << got.x << " " << got.y << " " << got.z;
                met.insert(match);
                ++corners;
            }
        }
        EXPECT_EQ(corners, 36);
        EXPECT_EQ(met.size(), 8u);
    }
}

TEST_F(Polytope4DDrawTest, NoShrinkDrawsOnlyVerticesEdgesAndVertexLabels)
{
    SetCellHidingMode4D(kCellHidingNone);
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mShowVerts = true;
    options.mShowEdges = true;
    options.mDiagnosticLabelFlags = kDiagnosticFaceNumbers | kDiagnosticVertexNumbers;
    Draw(0.0);
    EXPECT_EQ(CallsNamed("AddTriangle").size(), 0u);
    EXPECT_EQ(CallsNamed("Line").size(), 32u);
    EXPECT_EQ(CallsNamed("Point").size(), 16u);
    std::set<std::string> labels;
    for (const auto* call : CallsNamed("DrawRasterText"))
        labels.insert(call->text);
    EXPECT_EQ(labels.size(), 16u);
    EXPECT_TRUE(labels.count("1") && labels.count("16"));

    // With Hide Back-Cells, only the near cube's corners and edges are left.
    SetCellHidingMode4D(kCellHidingBack);
    Draw(0.0);
    EXPECT_EQ(CallsNamed("Point").size(), 8u);
    EXPECT_EQ(CallsNamed("Line").size(), 12u);
}

// A pick names only what the pane draws: vertices and edges that are not shown are not reached by
// a click. Shown as balls and rods, which the pane draws, the pick still names their points and lines.
TEST_F(Polytope4DDrawTest, PickingNamesOnlyTheVerticesAndEdgesThatAreShown)
{
    SetCellHidingMode4D(kCellHidingNone);
    view.pickMask = kPick4DVerts | kPick4DEdgeLines;
    drawer.picking = true;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSphereSwitch = true;
    options.mCylinderSwitch = true;
    struct ShownCase
    {
        const char* name;
        bool verts, edges, spheres;
        int namedVerts, namedEdges;
    };
    const ShownCase cases[] = {{"neither shown", false, false, false, 0, 0},
                               {"vertices shown", true, false, false, 16, 0},
                               {"edges shown", false, true, false, 0, 32},
                               {"balls and rods", true, true, true, 16, 32}};
    for (const ShownCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        options.mShowVerts = c.verts;
        options.mShowEdges = c.edges;
        options.mSpheresAndCylinders = c.spheres;
        Draw(0.3);
        int verts = 0, edges = 0;
        for (const auto* call : CallsNamed("SetGLSelectionItem"))
        {
            verts += call->values[0] == 30.0 ? 1 : 0;
            edges += call->values[0] == 21.0 ? 1 : 0;
        }
        EXPECT_EQ(verts, c.namedVerts);
        EXPECT_EQ(edges, c.namedEdges);
        // No labels crowd a pick.
        EXPECT_EQ(CallsNamed("DrawRasterText").size(), 0u);
    }
}

TEST_F(Polytope4DDrawTest, SelectedEdgeAndVertexOverlays)
{
    Edge4D* edge = mPolytope->GetEdge(0);
    Vert4D* vert = mPolytope->GetVert(0);
    GetSelection4D().mEdge = edge;
    GetSelection4D().mVert = vert;
    drawer.calls.clear();
    {
        ScopedSceneDrawer scope(&drawer);
        mPolytope->DrawSelectedEdge(1.0);
        mPolytope->DrawSelectedVertex(1.0);
    }
    // The edge's two ends, the vertex, and a stroke from each of the vertex's four edges.
    EXPECT_EQ(CallsNamed("Point").size(), 3u);
    EXPECT_EQ(CallsNamed("Line").size(), 1u + 4u);
    EXPECT_TRUE(drawer.lighting);

    // Another polytope's selection draws nothing here.
    Polytope4D other;
    drawer.calls.clear();
    {
        ScopedSceneDrawer scope(&drawer);
        other.DrawSelectedEdge(1.0);
        other.DrawSelectedVertex(1.0);
        other.DrawSelectedCell(1.0);
        other.DrawSelectedFace(1.0);
    }
    EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(Polytope4DDrawTest, SphereSizeCount)
{
    EXPECT_EQ(Polytope4D::GetSphereSizeCount(32), 11);  // 32^(2/3) = 10.08
    EXPECT_EQ(Polytope4D::GetSphereSizeCount(1), 2);
    // Perfect cubes: the power is a whole number that floating point may give a hair under.
    for (const int n : {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 20})
        EXPECT_EQ(Polytope4D::GetSphereSizeCount(n * n * n), n * n + 1) << n;
    EXPECT_EQ(Polytope4D::GetSphereSizeCount(0), 1);
}
}  // namespace polytope_4d_draw_test
