// Meshes of models the operations make: tori and the like.

#include "Model3DBuildFixture.h"
#include "Model3DReportFixture.h"

#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "mesh/Edge3D.h"
#include "mesh/Model3D.h"
#include "model/SimplePoly.h"
#include "operations/ParametricSolids.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace model_3d_build_test
{
namespace
{
using Model3DBuildTest = Model3DBuildTestFixture<>;
}  // namespace

TEST_F(Model3DBuildTest, TorusMeshesWithEulerCharacteristicZero)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<SimplePoly> torus = CreateTorus(0.4, 12, 8);
    auto poly = PolyFrom(torus.get());
    ASSERT_TRUE(poly);
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(poly.get(), false);
    EXPECT_EQ(mesh->mNumVerts - mesh->GetNumEdges() + mesh->GetNumFaces(), 0);
    EXPECT_EQ(mesh->GetNumFaces(), 12 * 8);
    int missing = 0;
    ForEachEdge(*mesh, [&](Edge3D& e) {
        missing += !e.mNeigh || e.mNeigh->mNeigh != &e;
        // Planes of the inner side pass on the far side of the centre, and yet the ring folds
        // gently everywhere: a step around the tube turns by about 45 degrees.
        EXPECT_NEAR(e.mDihedral, kPi, kPi / 3) << Edge3D::GetName(&e);
    });
    EXPECT_EQ(missing, 0);
}
}  // namespace model_3d_build_test

namespace model_3d_report_test
{
namespace
{
using Model3DReportTest = Model3DReportTestFixture<>;
}  // namespace

TEST_F(Model3DReportTest, AModelMadeByAnOperationHasNoUniformLines)
{
    ScopedScriptedServices scripted;
    auto poly = PolyFrom(CreateTorus(0.4, 8, 6).get());
    ASSERT_TRUE(poly);
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(poly.get(), false);
    mesh->ExportMetricData(mPath.c_str(), "Torus");
    const std::string text = ReadReport();
    EXPECT_TRUE(Has(text, " 48 facelets,")) << text;
    EXPECT_FALSE(Has(text, "Uniform poly"));
}
}  // namespace model_3d_report_test
