/*
 * Places nets at a given fold ratio and compares the folded corners with the model or with the
 * flat layout. CheckRow shows the order needed: create the nets, fold, then check, since the
 * checks read positions that the last Fold left on the facelets. The ratio travels through the
 * global scene parameters, which the fixture restores along with the net settings. CountingSink
 * serves the separate tests of fit bounds.
 */
#pragma once

#include "MeshFixtures.h"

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

// What the folding tests share: the settings put back and the checks of folded and flat nets.
namespace net_folding_test
{
constexpr int kNumUniformRows = 105;
constexpr int kFirstJohnson = 105;
constexpr int kLastJohnson = 196;
constexpr double kPlaceTol = 1e-9;

template <class Base = ::testing::Test>
class NetFoldingTestFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        UnitSettings& units = GetUnitSettings();
        mMaxFaces = units.mMaxFacesPerNet;
        mMethod = units.mCoincEdgeMethod;
        mPages = units.mColorPagesMode;
        // Saved only, with no default set: Fold writes the ratio itself.
        mFold = GetSceneParameters().foldRatio;
        units.mMaxFacesPerNet = 1000000;
        units.mCoincEdgeMethod = kCoincInternalSupport;
        units.mColorPagesMode = kMultiColorPages;
    }
    void TearDown() override
    {
        UnitSettings& units = GetUnitSettings();
        units.mMaxFacesPerNet = mMaxFaces;
        units.mCoincEdgeMethod = mMethod;
        units.mColorPagesMode = mPages;
        GetSceneParameters().foldRatio = mFold;
        Base::TearDown();
    }

    ScopedScriptedServices mScripted;

private:
    int mMaxFaces = 0, mMethod = 0, mPages = 0;
    double mFold = 0.25;
};

// Placement is lazy: calling this again with the same ratio leaves the folded positions as they
// are, until another ratio or a new CreateNets.
inline void Fold(Model3D& mesh, double ratio)
{
    GetSceneParameters().foldRatio = ratio;
    mesh.PlaceNetsFolded();
}

template <class Visit>
inline void ForEachNet(Model3D& mesh, Visit visit)
{
    for (NetType* t = mesh.mNetTypes; t; t = t->mNext)
        for (int i = 0; i < t->mNumNets; ++i)
            visit(t->mNets[size_t(i)]);
}

// Returns pointers to the facelets' own edges, so they show later folds too but must not outlive
// the mesh.
inline std::vector<const Edge3D*> Corners(const Net& net)
{
    std::vector<const Edge3D*> corners;
    for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
            corners.push_back(&f->mEdges[size_t(k)]);
    return corners;
}

// Fully folded: every corner on its vertex, every facelet facing as in the model.
inline void CheckOnModel(Model3D& mesh)
{
    ForEachNet(mesh, [](Net& net) {
        for (const Edge3D* e : Corners(net))
        {
            // A failed ASSERT here leaves the lambda only, so the remaining nets are still
            // checked.
            ASSERT_TRUE(e->mVert);
            EXPECT_LT(Vec3Distance(e->mFoldedPos, e->mVert->mPos), kPlaceTol) << Edge3D::GetName(e);
        }
        // Starts after the root, so a net of one facelet has no normal compared here.
        for (const Face3D* f = net.mFirstFace->mNextInNet; f; f = f->mNextInNet)
            EXPECT_LT(Vec3Distance(f->mFoldedNormal, f->GetNormal()), kPlaceTol);
    });
}

// Flat: the folded corners lie in one plane across the centre direction (when the net has one)
// and are congruent to the net's layout, with the layout's handedness seen from outside.
inline void CheckFlat(Model3D& mesh, double tol)
{
    ForEachNet(mesh, [&](Net& net) {
        const std::vector<const Edge3D*> corners = Corners(net);
        const Vec3D n = net.mFirstFace->mFoldedNormal;
        const double level = Vec3Dot(n, corners[0]->mFoldedPos);
        Vec3D centreDir = net.mCentre;
        // A net centred on the origin has no outward direction, so the length is tested before
        // normalising.
        if (Vec3Length(centreDir) > kTol && Vec3Normalize(centreDir))
        {
            EXPECT_LT(Vec3Distance(n, centreDir), tol);
        }
        for (const Edge3D* e : corners)
            EXPECT_NEAR(Vec3Dot(n, e->mFoldedPos), level, tol) << Edge3D::GetName(e);
        for (size_t i = 0; i < corners.size(); ++i)
        {
            // Starting at i + 1 keeps each pair of successive corners in the check, while larger
            // nets skip some of the others: 120 corners give a step of 1 + 120 / 40 = 4.
            for (size_t j = i + 1; j < corners.size(); j += 1 + corners.size() / 40)
            {
                const Vec2D& a = corners[i]->mNetPos;
                const Vec2D& b = corners[j]->mNetPos;
                const double flat = std::hypot(a.x - b.x, a.y - b.y);
                EXPECT_NEAR(Vec3Distance(corners[i]->mFoldedPos, corners[j]->mFoldedPos), flat, tol);
            }
        }
    });
}

inline void CheckRow(Model3D& mesh)
{
    mesh.CreateNets();
    // Without any net type the loops below would run zero times and pass.
    ASSERT_TRUE(mesh.mNetTypes);
    Fold(mesh, 1.0);
    CheckOnModel(mesh);
    Fold(mesh, 0.0);
    CheckFlat(mesh, 1e-8);
}

struct CountingSink : FitPointSink
{
    // Keeps each point as it comes, repeats included, so tests can check both number and position.
    std::vector<Vec3D> points;
    void ExtendFit(const Vec3D& p) override { points.push_back(p); }
};
}  // namespace net_folding_test
