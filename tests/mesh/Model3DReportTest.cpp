// The metric data file, compound parts and the kit check on meshes of library models.

#include "Model3DReportFixture.h"

#include "kernel/KitPanelShape.h"
#include "kernel/Palette.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "mesh/StellationMesh.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace model_3d_report_test
{
namespace
{
using Model3DReportTest = Model3DReportTestFixture<>;
}  // namespace

// The expected numbers all follow from a cube of radius 1: the edge is 2/sqrt(3) = 1.1547, the
// face area 4/3 = 1.33333, the mid-radius sqrt(2/3) = 0.816497 and the in-radius 1/sqrt(3) =
// 0.57735.
TEST_F(Model3DReportTest, MetricDataOfTheCube)
{
    ScopedScriptedServices scripted;
    auto model = OpenNamed("Cube");
    ASSERT_TRUE(model);
    Model3D* mesh = GetStellationMesh(*GetFaceStellation(model->poly), false);
    ASSERT_TRUE(mesh);
    mesh->ExportMetricData(mPath.c_str(), "Cube");
    const std::string text = ReadReport();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the report begins with the heading.
    EXPECT_EQ(text.rfind("================\nMetric Data File\n================\n\nCube\n", 0), 0u) << text;
    EXPECT_TRUE(Has(text, "\n 6 facelets, of 1 types; 12 edgelets; 8 vertices, of 1 types.\n")) << text;
    EXPECT_TRUE(Has(text, " Radius 1, Diameter 2\n")) << text;
    EXPECT_TRUE(Has(text, " Uniform poly radius 1, Mid-radius 0.816497, In-radius 0.57735\n")) << text;
    EXPECT_TRUE(Has(text, " Uniform poly edge length 1.1547\n")) << text;
    EXPECT_TRUE(Has(text, " Facelet type 0: area 1.33333\n")) << text;
    EXPECT_TRUE(Has(text, "  Edge 0-0: Joins 0-")) << text;
    EXPECT_TRUE(Has(text, ", Length 1.1547, Dihedral 90 deg, Mitre 45 deg\n        Face angle 90 deg\n")) << text;
    // A square has a single loop, so no loop ends before the facelet does and the marker must be
    // absent.
    EXPECT_FALSE(Has(text, "[End Loop]"));
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// A 3 by 3 square with a 1 by 1 hole, built by hand as one facelet. The edges are never connected,
// so their neighbours stay null and the report has to write NULL for them.
TEST_F(Model3DReportTest, AHoleEndsItsLoopAndAnEdgeWithoutNeighbourJoinsNothing)
{
    ScopedScriptedServices scripted;
    Model3D model(nullptr, nullptr);
    const Vec3D points[8] = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}};
    ASSERT_TRUE(model.AllocateVerts(8));
    // The outline takes edges 0 to 3 and the hole edges 4 to 7, in the order of the points above.
    const int32_t loops[] = {4, 4};
    Face3DType* type = model.AppendFaceType(std::make_unique<Face3DType>(&model, 1, loops), false);
    for (int i = 0; i < 8; ++i)
    {
        model.mVerts[size_t(i)].mPos = points[i];
        type->mFaces[0].mEdges[size_t(i)].mVert = &model.mVerts[size_t(i)];
        // The points lie in the plane z = 0, so their x and y serve directly as positions within
        // the facelet.
        type->mFaces[0].mEdges[size_t(i)].mFacePos = Vec2D{points[i].x, points[i].y};
    }
    model.ExportMetricData(mPath.c_str(), "Frame");
    const std::string text = ReadReport();
    // After the outline's last edge, not after the hole's, which is the facelet's last.
    const size_t end = text.find("  [End Loop]\n");
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_EQ(text.find("  [End Loop]\n", end + 1), std::string::npos);
    EXPECT_LT(text.find("Edge 0-3:"), end);
    EXPECT_GT(text.find("Edge 0-4:"), end);
    EXPECT_TRUE(Has(text, "Joins NULL, Length 3,")) << text;
    EXPECT_TRUE(Has(text, "Joins NULL, Length 1,")) << text;
}

// The parent folder does not exist, so opening the file fails. The scripted services record the
// message box, which lets the test read its text.
TEST_F(Model3DReportTest, AFileThatCannotBeWrittenIsReported)
{
    ScopedScriptedServices scripted;
    Model3D model(nullptr, nullptr);
    model.ExportMetricData("/nonexistent-folder/metric.txt", "x");
    const ScriptedServices::Call* call = scripted.services.LastCall("MessageBox");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->text, "Couldn't open '/nonexistent-folder/metric.txt' for writing");
}

TEST_F(Model3DReportTest, AConvexSolidIsOnePartAndTwoCrossingCubesAreTwo)
{
    ScopedScriptedServices scripted;
    // Overwrites the red component of every face, so that the colour check after ColorParts cannot
    // pass on colours the model was loaded with.
    auto uncolour = [](Poly& poly) {
        for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            f->mColor.r = -1.0f;
    };
    auto model = OpenNamed("Truncated Octahedron");
    ASSERT_TRUE(model);
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
    uncolour(model->poly);
    EXPECT_EQ(mesh->ColorParts(), 1);
    ColorRGB first;
    // The call with null comes first so that the next one yields the palette's first colour, the
    // one a model of a single part is expected to get.
    NextPaletteColor(nullptr, 0);
    NextPaletteColor(&first, 0);
    for (const FaceVert* f = model->poly.mFaces.mFirst; f; f = f->mNext)
        EXPECT_EQ(f->mColor.r, first.r);

    // A cube and the same cube turned by 45 degrees about z: their faces cross, no edge is shared.
    std::vector<Vec3D> verts;
    std::vector<std::vector<int>> faces;
    // The cosine and the sine of 45 degrees are equal, so one factor does the whole turn: corner
    // (1, 1) goes to (0, 1.414) and z stays as it is.
    const double c = std::sqrt(0.5);
    for (int k = 0; k < 2; ++k)
    {
        for (int i = 0; i < 8; ++i)
        {
            // The low three bits of i choose the signs of x, y and z: i = 5 gives (1, -1, 1).
            const double x = (i & 1) ? 1.0 : -1.0, y = (i & 2) ? 1.0 : -1.0, z = (i & 4) ? 1.0 : -1.0;
            verts.push_back(k == 0 ? Vec3D{x, y, z} : Vec3D{c * (x - y), c * (x + y), z});
        }
        // The second cube's corners follow the first's eight in the list, so its face indices move
        // up by 8: corner 3 becomes 11.
        for (const std::vector<int>& f : kCubeFaces)
            faces.push_back({f[0] + 8 * k, f[1] + 8 * k, f[2] + 8 * k, f[3] + 8 * k});
    }
    auto compound = PolyFrom(MakeFacedPoly(verts, faces).get());
    ASSERT_TRUE(compound);
    std::unique_ptr<Model3D> both = Model3D::CreateFromPoly(compound.get(), false);
    uncolour(*compound);
    EXPECT_EQ(both->ColorParts(), 2);
}

// Runs each model through the buildable check, the panel shapes and the part counts in turn. A row
// can be buildable and still carry a reason: rods and balls can make the model, but some facelets
// have no matching panel.
TEST_F(Model3DReportTest, KitCheckAndPartCounts)
{
    ScopedScriptedServices scripted;
    struct Case
    {
        const char* name;  // a library row, or null for a unit cube stretched along z
        bool dual;
        // Read only for rows without a name. It is the amount by which the edges along z are
        // longer than the unit edges along x and y.
        double stretch;
        bool buildable;
        const char* reason;
        int panelTypes;  // facelet types made of kit panels
        // The panels are the squares and rhombi together. For the truncated octahedron, 6 squares
        // and 8 hexagons of 3 rhombi give 6 + 24 = 30 panels, with 36 + 24 = 60 rods and 24 + 8 =
        // 32 balls.
        int squares, rhombi, panels, rods, balls;
    };
    const Case kCases[] = {
        {"Cube", false, 0.0, true, nullptr, 1, 6, 0, 6, 12, 8},
        // Edges equal to some six digits are one length, and their squares panels.
        {nullptr, false, 2e-6, true, nullptr, 6, 6, 0, 6, 12, 8},
        // Top and bottom still square shapes, but a model that fails counts nothing.
        {nullptr, false, 2e-5, false, kKitReasonEdgeLengths, 2, 0, 0, 0, 0, 0},
        // Each hexagon is three rhombi around a ball, with three rods inside.
        {"Truncated Octahedron", false, 0.0, true, nullptr, 2, 6, 24, 30, 36 + 8 * 3, 24 + 8},
        // No heptagon panel: the squares only, and the note.
        {"Heptagonal Prism", false, 0.0, true, kKitReasonPanelShape, 1, 7, 0, 7, 21, 14},
        // Rhombi of 70.5 degrees: rods can make them, panels cannot.
        {"Cuboctahedron", true, 0.0, true, kKitReasonPanelShape, 0, 0, 0, 0, 24, 14},
        // The triakis tetrahedron has two lengths of edge.
        {"Truncated Tetrahedron", true, 0.0, false, kKitReasonEdgeLengths, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name ? c.name : ("cube stretched by " + std::to_string(c.stretch)).c_str());
        std::unique_ptr<RowModel> model;
        // Declared before the stellation that is constructed with it, so that it is destroyed
        // after it.
        PolySide fixtureTypes;
        std::unique_ptr<Stellation> fixtureSide;
        Stellation* side = nullptr;
        Model3D* mesh = nullptr;
        if (c.name)
        {
            model = OpenNamed(c.name);
            ASSERT_TRUE(model);
            // The dual of a library model is reached through the stellation of its vertices, the
            // model itself through that of its faces. Both belong to the row's model, which has to
            // stay alive while side and mesh are in use.
            side = c.dual ? GetVertStellation(model->poly) : GetFaceStellation(model->poly);
            mesh = GetStellationMesh(*side, false);
        }
        else
        {
            fixtureSide = std::make_unique<Stellation>(nullptr, false, fixtureTypes);
            side = fixtureSide.get();
            auto owned = std::make_unique<Model3D>(nullptr, side);
            // The raw pointer is taken before ownership moves to the stellation; the mesh is then
            // filled through it, already in its final place.
            mesh = owned.get();
            HoldStellationMesh(*side, std::move(owned));
            BuildMesh(*mesh, Cube(1.0, c.stretch), kCubeFaces);
        }
        ASSERT_TRUE(mesh);
        EXPECT_EQ(Model3D::IsKitBuildable(mesh), c.buildable);
        // This compares pointers, not text: the stellation must hold the very constant named in
        // the row, or null when there is nothing to report.
        EXPECT_EQ(side->mKitReason, c.reason);
        int panelTypes = 0;
        // Counts types, not facelets: the library cube's six squares are one type, while the cube
        // made by BuildMesh has a type for each face.
        for (Face3DType* type = mesh->mFaceTypes; type; type = type->mNext)
            panelTypes += type->IsPanelShape();
        EXPECT_EQ(panelTypes, c.panelTypes);

        // Fills the counts read below. For a model that failed the check above they are all
        // expected to be zero, even where some facelets have a panel shape.
        mesh->CountKitParts();
        int squares = 0, rhombi = 0;
        // The panels are counted by shape and colour; the table gives only totals per shape, so
        // the colours are added up.
        for (int colour = 0; colour < 5; ++colour)
        {
            squares += mesh->mKitPanels[kKitPanelSquare][colour];
            rhombi += mesh->mKitPanels[kKitPanelRhombus][colour];
        }
        EXPECT_EQ(squares, c.squares);
        EXPECT_EQ(rhombi, c.rhombi);
        EXPECT_EQ(mesh->GetNumKitPanels(), c.panels);
        EXPECT_EQ(mesh->mKitRods, c.rods);
        EXPECT_EQ(mesh->mKitBalls, c.balls);
    }
}
}  // namespace model_3d_report_test
