// The kit check of a stellation's mesh beside the model's own, while a model is rebuilt.

#include "ElementFixtures.h"

#include "mesh/StellationMesh.h"
#include "model/ModelBuildSuspension.h"
#include "model/Poly.h"
#include "support/PolyBuilder.h"

#include <gtest/gtest.h>

namespace kit_buildable_test
{
namespace
{
class SuspensionGuard
{
public:
    SuspensionGuard() : mSaved(IsModelBuildSuspended()) {}
    ~SuspensionGuard() { SetModelBuildSuspended(mSaved); }

private:
    bool mSaved;
};
}  // namespace

TEST(KitBuildable, NoCheckWhileAModelIsRebuilt)
{
    SuspensionGuard guard;
    PolySpec box = CubeSpec();
    for (Vec3D& v : box.verts)
        v.z *= 2.0;
    Poly poly;
    BuildPoly(poly, box, false);
    OneTypePerElement(poly);
    SetModelBuildSuspended(true);
    EXPECT_TRUE(poly.IsKitBuildable(false, nullptr));
    EXPECT_FALSE(poly.mFlags & (Poly::kKitYes | Poly::kKitNo));
    EXPECT_TRUE(IsStellationKitBuildable(poly, false));
    SetModelBuildSuspended(false);
    EXPECT_FALSE(poly.IsKitBuildable(false, nullptr));
    // No mesh of the stellation: not buildable, and no reason left over.
    GetFaceStellation(poly)->mKitReason = kKitReasonEdgeAngle;
    EXPECT_FALSE(IsStellationKitBuildable(poly, false));
    EXPECT_EQ(GetFaceStellation(poly)->mKitReason, nullptr);
}
}  // namespace kit_buildable_test
