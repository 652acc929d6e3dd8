// Fitting a face's image around the face in a pane that shows the stellation: the face reaches as
// far as its part of the stellation's surface.

#include "DiagramChecks.h"

#include "kernel/FaceImage.h"
#include "kernel/ScriptedServices.h"
#include "model/FaceImagePlacement.h"
#include "model/FaceVert.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <cmath>

// The rendering layer's texture, as far as the fits read it.
class TextureImage
{
public:
    TextureGeometry geometry;
};

namespace image_fit_stellation_test
{
namespace
{
class GeometryHost : public TextureImageHost
{
public:
    void AddReference(TextureImage*) override {}
    void Release(TextureImage*) override {}
    void Use(TextureImage*) override {}
    void Unuse(TextureImage*) override {}
    TextureGeometry Geometry(const TextureImage* t) const override { return t->geometry; }
};
}  // namespace

// The octahedron's face is the middle quarter of the face of its stellation, the stella octangula:
// the same triangle turned half a turn and twice as large, so a square image fitted around it is
// twice as high, until the stellation is the octahedron again.
TEST(ImageFitInStellationPanes, AFaceReachesAsFarAsItsPartOfTheStellation)
{
    ScopedScriptedServices scripted;
    GeometryHost host;
    TextureImageHost* previous = SetTextureImageHost(&host);
    std::unique_ptr<BuiltModel> model = BuildModel("3.3.3.3");
    ASSERT_TRUE(model);
    Poly& poly = model->poly;
    Stellation* st = GetFaceStellation(poly);
    CreateStellation(poly, st, kStellationBuilt);
    ASSERT_TRUE(st->IsBuilt());
    FaceVert* face = poly.mFaces.mFirst;
    TextureImage texture;
    FaceImage* image = FaceImage::Create(&texture, FaceImage::kProjectEachFace, FaceImage::kWrapRepeat, face, false);
    image->AddUser();
    const auto fittedHeight = [&](bool stellated) {
        FitImageAroundFace(*image, *face, stellated ? StellatedFaceReach : nullptr);
        return image->mHeight;
    };
    const double own = fittedHeight(false);
    ASSERT_GT(own, 0.0);
    EXPECT_NEAR(fittedHeight(true), own, 1e-9) << "the octahedron itself";

    st->GoToFinal(false);
    ASSERT_FALSE(st->IsOriginal());
    EXPECT_NEAR(fittedHeight(true), 2.0 * own, 1e-9);
    EXPECT_NEAR(fittedHeight(false), own, 1e-9) << "outside the stellation panes";
    // The fitted image is centred on the larger triangle.
    FitImageAroundFace(*image, *face, StellatedFaceReach);
    const double u = image->mUOffset, v = image->mVOffset;
    FitImageAroundFace(*image, *face);
    EXPECT_GT(std::fabs(u - image->mUOffset) + std::fabs(v - image->mVOffset), 1e-3);

    st->GoToCore();
    EXPECT_NEAR(fittedHeight(true), own, 1e-9);
    FaceImage::Release(image);
    SetTextureImageHost(previous);
}
}  // namespace image_fit_stellation_test
