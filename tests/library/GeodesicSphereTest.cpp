/*
 * Checks the face and vertex counts of geodesic spheres for the accepted frequencies, and that
 * other frequencies give null.
 */
#include "kernel/ScriptedServices.h"
#include "kernel/Vec3D.h"
#include "library/GeodesicSphere.h"
#include "model/SimplePoly.h"

#include <gtest/gtest.h>

#include <memory>

namespace geodesic_sphere_test
{
namespace
{
TEST(GeodesicSphere, PowersOfTwoHalveTheIcosahedronsEdgesAndOthersAreRefused)
{
    ScopedScriptedServices scripted;
    struct Case
    {
        int frequency;
        int faces;  // 20 f^2, the icosahedron for 0 and 1
        int verts;  // 10 f^2 + 2
    };
    // Doubling the frequency splits each triangle into four: frequency 4 gives 20 * 16 = 320 faces
    // and 10 * 16 + 2 = 162 vertices.
    for (const Case& c : {Case{0, 20, 12}, Case{1, 20, 12}, Case{2, 80, 42}, Case{4, 320, 162}, Case{8, 1280, 642}})
    {
        SCOPED_TRACE(c.frequency);
        std::unique_ptr<SimplePoly> sphere = CreateGeodesicSphere(c.frequency);
        ASSERT_NE(sphere, nullptr);
        EXPECT_EQ(sphere->mNumFaces, c.faces);
        EXPECT_EQ(sphere->mNumVerts, c.verts);
        if (c.frequency > 1)
        {
            for (int i = 0; i < sphere->mNumVerts; ++i)
                EXPECT_NEAR(Vec3Length(sphere->GetVert(i)->mPos), 1.0, 1e-12);
        }
    }
    // 3 and 6 are not powers of two; -2 and -4 show that the sign counts too.
    for (int refused : {3, 6, -2, -4})
    {
        SCOPED_TRACE(refused);
        EXPECT_EQ(CreateGeodesicSphere(refused), nullptr);
    }
}
}  // namespace
}  // namespace geodesic_sphere_test
