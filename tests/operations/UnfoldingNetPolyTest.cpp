/*
 * Builds the unfolding-net solid of an icosahedron folded up and lying flat, and compares its face
 * and corner counts. The test steers it through program-wide settings, which the fixture saves
 * beforehand and puts back afterwards, even when an ASSERT ends the test early. The face limit is
 * set before the model is opened; the fold ratio and the choice of nets are changed between calls.
 */
#include "MeshFixtures.h"

#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/StellationMesh.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/PolyMorphs.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unfolding_net_poly_test
{
namespace
{
class UnfoldingNetPolyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mMaxFaces = GetUnitSettings().mMaxFacesPerNet;
        mFold = GetSceneParameters().foldRatio;
        mShown = GetNetsShownInFoldingView();
    }
    void TearDown() override
    {
        GetUnitSettings().mMaxFacesPerNet = mMaxFaces;
        GetSceneParameters().foldRatio = mFold;
        SetNetsShownInFoldingView(mShown);
    }

    ScopedScriptedServices mScripted;

private:
    int mMaxFaces = 0;
    double mFold = 0.0;
    int mShown = 0;
};
}  // namespace

TEST_F(UnfoldingNetPolyTest, FoldedNetsGiveTheModelAndOneNetOnlyItsFaces)
{
    // Twenty triangles at no more than five a net need at least four nets.
    GetUnitSettings().mMaxFacesPerNet = 5;
    auto model = OpenNamed("Icosahedron");
    ASSERT_TRUE(model);
    Model3D* mesh = GetStellationMesh(*GetFaceStellation(model->poly), true);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->mCurrentNet, nullptr);
    const int currentFaces = Net::GetNumFaces(mesh->mCurrentNet);
    ASSERT_GT(currentFaces, 0);
    // If one net held all 20 faces, showing one net and showing all would give the same count, and
    // the check on a single net would prove nothing.
    ASSERT_LT(currentFaces, 20);

    // Folded all the way, every net closes up into the icosahedron.
    GetSceneParameters().foldRatio = 1.0;
    SetNetsShownInFoldingView(kNetsShownAll);
    std::unique_ptr<SimplePoly> all = CreateUnfoldingNetPoly(model->poly, 0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->mNumFaces, 20);
    EXPECT_EQ(all->mNumVerts, 12);
    EXPECT_EQ(all->mName, "Unfolding Net");

    SetNetsShownInFoldingView(kNetsShownOne);
    std::unique_ptr<SimplePoly> one = CreateUnfoldingNetPoly(model->poly, 0);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->mNumFaces, currentFaces);

    // Lying flat, the net's triangles share no corner across a cut: more corners than the solid.
    GetSceneParameters().foldRatio = 0.0;
    SetNetsShownInFoldingView(kNetsShownAll);
    std::unique_ptr<SimplePoly> flat = CreateUnfoldingNetPoly(model->poly, 0);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->mNumFaces, 20);
    // A flat net of k triangles joined without a loop has k + 2 corners, so four separate nets of
    // five would give 28.
    EXPECT_GT(flat->mNumVerts, 12);
}
}  // namespace unfolding_net_poly_test
