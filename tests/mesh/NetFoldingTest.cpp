// Folding nets against the model: folded fully every corner lies on its vertex, flat every net is
// congruent to its layout, and the thrown-out pieces sit at their centres as the fold ratio says.

#include "NetFoldingFixture.h"

#include "kernel/FitPointSink.h"
#include "kernel/NetTabSettings.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "mesh/Net.h"
#include "mesh/Vert3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace net_folding_test
{
namespace
{
using NetFoldingTest = NetFoldingTestFixture<>;
}  // namespace

TEST_F(NetFoldingTest, SeveralNetsAreThrownOutByTheirCentresAndComeHome)
{
    for (const int maxFaces : {1, 5})
    {
        SCOPED_TRACE(maxFaces);
        GetUnitSettings().mMaxFacesPerNet = maxFaces;
        auto model = OpenNamed("Icosahedron");
        ASSERT_TRUE(model);
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
        mesh->CreateNets();
        ASSERT_FALSE(mesh->HasSingleNet());

        // Half way: folded, each net pushed out by its centre.
        Fold(*mesh, 0.5);
        ForEachNet(*mesh, [](Net& net) {
            for (const Edge3D* e : Corners(net))
            {
                Vec3D expected;
                Vec3Add(expected, e->mVert->mPos, net.mCentre);
                EXPECT_LT(Vec3Distance(e->mFoldedPos, expected), kPlaceTol);
            }
        });
        // Flat, turned about the centre and lying at twice it: each corner of the root keeps its
        // distance from the centre, now measured from twice the centre.
        Fold(*mesh, 0.0);
        CheckFlat(*mesh, 1e-9);
        ForEachNet(*mesh, [](Net& net) {
            Vec3D twice;
            Vec3Scale(twice, net.mCentre, 2.0);
            for (int k = 0; k < 3; ++k)
            {
                const Edge3D* e = &net.mFirstFace->mEdges[size_t(k)];
                EXPECT_NEAR(Vec3Distance(e->mFoldedPos, twice), Vec3Distance(e->mVert->mPos, net.mCentre), kPlaceTol);
            }
            Vec3D out = net.mCentre;
            Vec3Normalize(out);
            EXPECT_GT(Vec3Dot(net.mFirstFace->mFoldedNormal, out), 1.0 - 1e-9) << "facing outwards";
        });
        Fold(*mesh, 1.0);
        CheckOnModel(*mesh);
    }
}

TEST_F(NetFoldingTest, ASingleNetAroundTheOriginFoldsInPlaceWithoutTurning)
{
    auto model = OpenNamed("Cube");
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
    mesh->CreateNets();
    ASSERT_TRUE(mesh->HasSingleNet());
    const Net& net = *mesh->mCurrentNet;
    ASSERT_LT(Vec3Length(net.mCentre), 1e-7);
    for (const double ratio : {0.0, 0.3, 0.5})
    {
        SCOPED_TRACE(ratio);
        Fold(*mesh, ratio);
        // The root stays where it is in the model; its neighbours have turned by (1 - ratio) of a
        // right angle out of their place.
        const Face3D* root = net.mFirstFace;
        EXPECT_TRUE(root->mFlags & kFace3DNetRoot);
        for (int k = 0; k < 4; ++k)
            EXPECT_LT(Vec3Distance(root->mEdges[size_t(k)].mFoldedPos, root->mEdges[size_t(k)].mVert->mPos), kPlaceTol);
        for (int k = 0; k < 4; ++k)
        {
            const Edge3D& e = root->mEdges[size_t(k)];
            if (!(e.mFlags & kEdge3DJoinBits))
                continue;
            const Face3D* child = e.GetNeighInNet(false)->mFace;
            const double angle = std::acos(std::clamp(Vec3Dot(child->mFoldedNormal, child->GetNormal()), -1.0, 1.0));
            EXPECT_NEAR(angle, (1.0 - ratio) * kPi / 2.0, 1e-9);
        }
    }
}

TEST_F(NetFoldingTest, PlacementIsLazyAndANetBuildForcesItAgain)
{
    auto model = OpenNamed("Cube");
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
    mesh->CreateNets();
    EXPECT_EQ(mesh->mFoldAmount, -1.0);
    Fold(*mesh, 0.4);
    EXPECT_EQ(mesh->mFoldAmount, 0.4);
    Edge3D& e = mesh->mCurrentNet->mFirstFace->mNextInNet->mEdges[0];
    const Vec3D placed = e.mFoldedPos;
    e.mFoldedPos = Vec3D{9, 9, 9};
    Fold(*mesh, 0.4);
    EXPECT_EQ(e.mFoldedPos.x, 9.0) << "the same ratio places nothing again";
    Fold(*mesh, 0.6);
    Fold(*mesh, 0.4);
    EXPECT_LT(Vec3Distance(e.mFoldedPos, placed), kPlaceTol);
    mesh->CreateNets();
    EXPECT_EQ(mesh->mFoldAmount, -1.0);
}

TEST_F(NetFoldingTest, TheFoldingPaneFitsTheNetsItShows)
{
    GetUnitSettings().mMaxFacesPerNet = 1;
    auto model = OpenNamed("Cube");
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&model->poly, false);
    mesh->CreateNets();
    GetSceneParameters().foldRatio = 0.5;
    const int before = GetNetsShownInFoldingView();
    // The facelets' corners first; the tabs' are counted at the end.
    NetTabSettings& tabs = GetNetTabSettings();
    const NetTabSettings savedTabs = tabs;
    tabs.show3DTabs = false;
    struct Case { int shown; size_t points; } const kCases[] = {{kNetsShownAll, 36}, {kNetsShownOneType, 36},
                                                               {kNetsShownOne, 6}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.shown);
        SetNetsShownInFoldingView(c.shown);
        CountingSink sink;
        mesh->ExtendFoldedFitBounds(sink);
        EXPECT_EQ(sink.points.size(), c.points);
        // Half folded: on the cube pushed out by the net's centre, at 2 in one coordinate.
        for (const Vec3D& p : sink.points)
            EXPECT_NEAR(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 2.0 * mesh->GetRadius() / std::sqrt(3.0), 1e-9);
    }
    // Each square carries four double tabs, each with two corners off its edge.
    tabs.show3DTabs = true;
    SetNetsShownInFoldingView(kNetsShownOne);
    CountingSink withTabs;
    mesh->ExtendFoldedFitBounds(withTabs);
    EXPECT_EQ(withTabs.points.size(), 6u + 8u);
    tabs.show3DTabs = false;
    SetNetsShownInFoldingView(before);
    // Flat, the tabs count whatever the folding pane shows.
    CountingSink flat;
    mesh->mCurrentNet->ExtendFitBounds(flat, false);
    EXPECT_EQ(flat.points.size(), 6u + 8u);
    for (const Vec3D& p : flat.points)
        EXPECT_EQ(p.z, 0.0);
    tabs = savedTabs;
}
}  // namespace net_folding_test
