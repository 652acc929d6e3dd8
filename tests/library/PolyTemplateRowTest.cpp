// A solved template finds its row of the catalogue.

#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "library/LibraryEntry.h"
#include "model/PolyTemplate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace poly_template_test
{
namespace
{
const double kDegreesPerRadian = 180.0 / 3.141592653589793;
}  // namespace

TEST(PolyTemplateTest, IcosahedronFromFiveTriangles)
{
    ScopedScriptedServices scope;
    PolyTemplate t;
    ASSERT_TRUE(t.Parse("3.3.3.3.3"));
    EXPECT_EQ(scope.services.calls.size(), 0u);
    EXPECT_EQ(t.mValence, 5);
    EXPECT_EQ(t.mWraps, 1);
    EXPECT_FALSE(t.mHasHemi);
    EXPECT_DOUBLE_EQ(t.mRadius, 1.0);
    EXPECT_NEAR(t.mEdgeLength, 1.0514622, 1e-7);
    EXPECT_NEAR(t.mEdgeLength, 1.0 / std::sin(2.0 * 3.141592653589793 / 5.0), 1e-12);
    // Known ratios of the icosahedron to its circumradius: midradius, face distance, and the
    // circumradius of the dodecahedron that shares its midsphere.
    EXPECT_NEAR(t.mMidRadius, 0.8506508, 1e-7);
    EXPECT_NEAR(t.mFirst->mHeight, 0.7946545, 1e-7);
    EXPECT_NEAR(t.mDualRadius, 0.8506508 * 1.4012585 / 1.3090170, 1e-6);
    EXPECT_NEAR(t.mFirst->mDihedralAngle * kDegreesPerRadian, 138.1896851, 1e-6);
    const TemplatePolygon* p = t.mFirst;
    do
    {
        EXPECT_EQ(p->mNumSides, 3);
        EXPECT_EQ(p->mDensity, 1);
        EXPECT_FALSE(p->mHemi);
        EXPECT_NEAR(p->mProjectedAngle, 2.0 * 3.141592653589793 / 5.0, 1e-9);
        EXPECT_EQ(p->mMatchId, 1u);
        EXPECT_EQ(p->mOwner, &t);
        p = p->next;
    } while (p != t.mFirst);
    EXPECT_EQ(t.mBackwardHead, nullptr);
    EXPECT_FALSE(t.mHalfTurn);
    // The solved template names its library row.
    ASSERT_NE(t.mLibraryEntry, nullptr);
    EXPECT_STREQ(t.mLibraryEntry->mName, "Icosahedron");
}
}  // namespace poly_template_test
