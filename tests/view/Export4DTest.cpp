// The 3D exports of a 4D model: what the pane shows, the polytope's own edges and vertices as
// projected, read back by the same outside readers as the plain models' exports.

#include "kernel/VertexPair.h"
#include "library/Export3DOptions.h"
#include "model/SimplePoly.h"
#include "model/WatermanHull.h"
#include "operations/WatermanPoly.h"
#include "platform/CommandIds.h"
#include "polytope4d/Polytope4D.h"
#include "support/ExternalReaders.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/ViewThrows.h"
#include "view/Export3DFixture.h"
#include "view/PaneFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace export_4d_test
{
namespace
{
int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class Export4DTest : public Export3DFixture
{
protected:
    // The 24-cell, the root-1 Waterman polytope of the checkerboard lattice.
    Poly* Open24Cell()
    {
        if (!CreateWatermanPoly(GetCurrentPoly(), kWatermanLatticePoint, 1, true))
            return nullptr;
        mDocument->FinishAllTransitions();
        Poly* poly = GetCurrentPoly();
        return poly && poly->mPolytope && poly->mPolytope->mNumVerts == 24 ? poly : nullptr;
    }
};
}  // namespace

TEST_F(Export4DTest, TheMenuOffersTheExportsForA4DModel)
{
    ASSERT_NE(Open24Cell(), nullptr);
    for (const int id : {kCmdExportDxf, kCmdExportVrml, kCmdExportPovRay, kCmdExportObj, kCmdExportOff, kCmdExportStl})
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        EXPECT_TRUE(update.GetSetEnabled()) << id;
        EXPECT_TRUE(update.GetEnabled()) << id;
    }
}

TEST_F(Export4DTest, TheEdgesAndVerticesAreThePolytopesAsProjected)
{
    ASSERT_NE(Open24Cell(), nullptr);
    gExport3DOptions = kExport3DTriangulateHoles | kExport3DEdges | kExport3DVerts;
    VertexPair* edges = nullptr;
    std::unique_ptr<SimplePoly> poly = Pane(0)->PrepareExport3D(0, &edges);
    ASSERT_NE(poly, nullptr);
    std::vector<int> shown;
    for (int i = 0; i < poly->mNumVerts; ++i)
        if (!poly->mVerts[i].IsHidden())
            shown.push_back(i);
    // The cells' shrunk corners stay in the model, hidden: the 24 polytope vertices are the ones
    // that carry balls, each sized by its depth.
    ASSERT_EQ(shown.size(), 24u);
    for (const int i : shown)
        EXPECT_GT(poly->mVerts[i].mSizeFactor, 0.0);
    int numEdges = 0;
    for (const VertexPair* e = edges; e; e = e->mNext, ++numEdges)
    {
        ASSERT_LT(e->mHigh, poly->mNumVerts);
        EXPECT_FALSE(poly->mVerts[e->mLow].IsHidden());
        EXPECT_FALSE(poly->mVerts[e->mHigh].IsHidden());
    }
    EXPECT_EQ(numEdges, 96);
    FreeVertexPairs(edges);
}

TEST_F(Export4DTest, VrmlAndStlReadBackWithTheBallsAndRodsThePaneShows)
{
    ASSERT_NE(Open24Cell(), nullptr);
    GetElementDisplayOptions().mSpheresAndCylinders = true;
    gExport3DOptions = kExport3DTriangulateHoles | kExport3DEdges | kExport3DVerts;
    const std::string wrl = Scratch("24-cell.wrl");
    ASSERT_TRUE(Export(CPolyView::kExportVrml, wrl));
    const std::string rewritten = Scratch("24-cell-rewritten.wrl");
    EXPECT_EQ(RunReader("{ tovrmlx3d '" + wrl + "' --encoding classic > '" + rewritten + "'; }"), "");
    const std::string world = ReadWholeFile(rewritten);
    EXPECT_EQ(CountOf(world, "Sphere {"), 24);
    EXPECT_EQ(CountOf(world, "Cylinder {"), 96);
    // Balls of a size, nearer ones larger as in the pane's perspective.
    double least = 1e300, most = 0.0;
    for (size_t at = world.find("Sphere {"); at != std::string::npos; at = world.find("Sphere {", at + 1))
    {
        const double radius = NumberAfter(world.substr(at, 200), "radius");
        least = std::min(least, radius);
        most = std::max(most, radius);
    }
    EXPECT_GT(least, 0.0);
    EXPECT_GT(most, least * 1.01);

    // For a printer: every rod and ball a closed part of its own; 3-sided capped rods of 8 triangles
    // and balls of 20.
    gExport3DOptions = kExport3DTriangulateNonConvex | kExport3DFlatCylinders | kExport3DFlatSpheres |
                       kExport3DCylinderCaps;
    gExport3DCylinderSegments = 3;
    gExport3DSphereSubdivisions = 1;
    const std::string stl = Scratch("24-cell.stl");
    ASSERT_TRUE(Export(CPolyView::kExportStl, stl));
    int status = 0;
    const std::string report = RunReader("admesh '" + stl + "'", &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(NumberAfter(report, "Number of parts\\s*:"), 96 + 24) << report;
    EXPECT_EQ(NumberAfter(report, "Number of facets\\s*:"), 96 * 8 + 24 * 20) << report;
    EXPECT_EQ(NumberAfter(report, "Total disconnected facets\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Facets reversed\\s*:"), 0) << report;
}

TEST_F(Export4DTest, AnAnimationTurnsThroughTheFourthAxisTheWayTheUserThrewIt)
{
    ASSERT_NE(Open24Cell(), nullptr);
    CPolyView& pane = *Pane(0);
    // The pane turned already: the throw turns what the pane shows, in the pane's own frame.
    Mat4 start, back;
    start.SetRotationXY(0.5);
    back.SetRotationXY(-0.5);
    pane.SetRotation4D(start);
    // A direction no cell centre or vertex of the 24-cell points along: not the selected item's.
    const Vec4D thrown{0.6, 0.8, 0.0, 0.0};
    RotateThrough4DThrow& throwTurn = pane.GetRotateThrough4DThrow();
    ASSERT_TRUE(throwTurn.SetDirection(thrown));
    throwTurn.Start(1.0f, 0.0f);

    ImageExportFields fields;
    fields.fileName = "turn.gif";
    fields.isAnimation = true;
    fields.rotate4D = true;
    fields.numRotations = "1";
    fields.numFrames = 4;
    fields.seamless = true;
    ImageExportRenderer renderer(pane, fields);
    pane.PrepareExportFrame(fields, renderer, 1);
    throwTurn.Stop();
    // A quarter turn in the plane of the thrown direction and the fourth axis: that direction goes
    // into the fourth axis, what is square to both stays.
    const Mat4& turned = pane.GetRotation4D();
    // What the pane showed along a direction before, it shows at the image of it now.
    const auto seen = [&](const Vec4D& v) {
        Vec4D model, image;
        back.Transform(model, v);
        turned.Transform(image, model);
        return image;
    };
    EXPECT_NEAR(std::fabs(seen(thrown).w), 1.0, 1e-9);
    const Vec4D square[] = {{0.8, -0.6, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}};
    for (const Vec4D& v : square)
    {
        const Vec4D image = seen(v);
        EXPECT_NEAR(image.x, v.x, 1e-9);
        EXPECT_NEAR(image.y, v.y, 1e-9);
        EXPECT_NEAR(image.z, v.z, 1e-9);
        EXPECT_NEAR(image.w, v.w, 1e-9);
    }
}

}  // namespace export_4d_test
