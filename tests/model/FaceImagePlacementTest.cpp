/*
 * Checks how an image is placed on the faces of a cube: fitting, turning, snapping, projecting,
 * dragging, and the rectangle that shows the whole image. The fixture builds the cube, gives its
 * top face a frame at 45 degrees to the sides and installs a stub host that answers questions
 * about textures. The tests set placement fields or call placement functions, then check the
 * fields or map points to texture coordinates, where 0.5, 0.5 is the image's centre. The snapping
 * switch and the texture host are shared by the whole process, so the fixture saves both and puts
 * them back.
 */
#include "SolidModels.h"

#include "kernel/FaceImage.h"
#include "kernel/Tolerance.h"
#include "model/CreatePoly.h"
#include "model/FaceImagePlacement.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The rendering layer's texture, as far as the placement reads it.
class TextureImage
{
public:
    // The stub host returns this as it is. The tests set only the aspect, which is width over
    // height.
    TextureGeometry geometry;
};

namespace face_image_placement_test
{
// Counts no references: the textures belong to the fixture's mTextures and live as long as the
// fixture, whatever the images report. Geometry is the only call that gives the tests anything.
class GeometryHost : public TextureImageHost
{
public:
    void AddReference(TextureImage*) override {}
    void Release(TextureImage*) override {}
    void Use(TextureImage*) override {}
    void Unuse(TextureImage*) override {}
    TextureGeometry Geometry(const TextureImage* t) const override { return t->geometry; }
};

constexpr double kDeg = kPi / 180.0;
const double kRoot2 = std::sqrt(2.0);

// A cube about the origin (the model scales it to radius 1, so its edge is mEdge); its top face's
// frame has its x axis pointing at a corner.
class FaceImagePlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host goes in first, so that every later call about a texture reaches the stub.
        mPrevious = SetTextureImageHost(&mHost);
        mSnap = SnapImageToEdges();
        std::vector<Vec3D> points;
        // The three bits of i choose the signs of x, y and z: i = 5, binary 101, gives (0.5, -0.5,
        // 0.5).
        for (int i = 0; i < 8; ++i)
            points.push_back(Vec3D{i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5});
        auto source = MakeModel(ConvexSolid(points));
        mPoly = std::make_unique<Poly>();
        ASSERT_TRUE(CreatePoly(source.get(), mPoly.get(), false, false));
        // The cube's normals have a z of 1, 0 or -1, so the limit of 0.5 picks out the top face
        // alone.
        for (FaceVert* f = mPoly->mFaces.mFirst; f; f = f->mNext)
            if (f->GetNormal().z > 0.5)
                mTop = f;
        ASSERT_NE(mTop, nullptr);
        // The cube is centred on the origin, so the top face lies half an edge above it. With the
        // corners at distance 1 the edge is 2 / sqrt(3), about 1.155.
        mEdge = 2.0 * mTop->mCentre.z;
        // Components of sqrt(0.5) give unit axes at 45 degrees to the sides, and the frame stays
        // right-handed with z along the normal. An image turned by 45 degrees in this frame
        // therefore lies along the sides.
        const double h = std::sqrt(0.5);
        mTop->mXAxis = Vec3D{h, h, 0};
        mTop->mYAxis = Vec3D{-h, h, 0};
        mTop->mZAxis = Vec3D{0, 0, 1};
    }
    void TearDown() override
    {
        // Images and poly go while the stub is still installed, so any call they make to the host
        // reaches it. The previous host must be put back, because mHost dies with the fixture and
        // the global pointer would be left dangling. The textures are destroyed later still, along
        // with the fixture's members.
        SnapImageToEdges() = mSnap;
        for (FaceImage* image : mImages)
            FaceImage::Release(image);
        mPoly.reset();
        SetTextureImageHost(mPrevious);
    }

    // An image aspect : 1 on the top face, held by the test.
    FaceImage* Image(double aspect, int projection = FaceImage::kProjectEachFace)
    {
        auto texture = std::make_unique<TextureImage>();
        texture->geometry.aspect = aspect;
        // The image gets a bare pointer, which stays valid because moving the unique_ptr into
        // mTextures does not move the texture. AddUser is matched by the Release in TearDown and
        // keeps the image alive while faces take it up and drop it.
        FaceImage* image = FaceImage::Create(texture.get(), projection, FaceImage::kWrapRepeat, mTop, false);
        image->AddUser();
        mTextures.push_back(std::move(texture));
        mImages.push_back(image);
        return image;
    }

    // The top face's centre in texture coordinates.
    void CentreUV(const FaceImage& image, float uv[2])
    {
        // The mapping is filled from the image's placement first and only then read by TexCoordAt,
        // so it has to be prepared again after each change to the image.
        FaceTexMapping mapping;
        image.PrepareTexCoords(mapping, ImageFaceFrame(image, *mTop));
        image.TexCoordAt(mapping, mTop->mCentre, uv, nullptr);
    }

    GeometryHost mHost;
    TextureImageHost* mPrevious = nullptr;
    bool mSnap = true;
    std::unique_ptr<Poly> mPoly;
    // Belongs to mPoly and must not be used once that is reset.
    FaceVert* mTop = nullptr;
    double mEdge = 1.0;
    std::vector<std::unique_ptr<TextureImage>> mTextures;
    std::vector<FaceImage*> mImages;
};


TEST_F(FaceImagePlacementTest, FitsMatchTheClosedFormsOnACubeFace)
{
    struct FitCase
    {
        const char* name;
        double aspect;
        double turn;
        void (*fit)(FaceImage&, const FaceVert&);
        double height;
    };
    // In its own frame the face is a diamond with half diagonal sqrt(2) / 2. A rectangle h high
    // and 2h wide fits inside when h + h / 2 = sqrt(2) / 2, so h = sqrt(2) / 3; turned along the
    // sides it is limited by 2h = 1. The bounding circle is sqrt(2) across: at 2:1 the height has
    // to reach that, at 1:2 the width h / 2 has to, which gives 2 * sqrt(2).
    const FitCase kCases[] = {
        // Heights for an edge of 1.
        {"square around the face", 1.0, 0.0, FitImageAroundFace, kRoot2},
        {"square around the face, turned along the sides", 1.0, 45 * kDeg, FitImageAroundFace, 1.0},
        {"2:1 within the face", 2.0, 0.0, FitImageWithinFace, kRoot2 / 3.0},
        {"2:1 within the face, turned along the sides", 2.0, 45 * kDeg, FitImageWithinFace, 0.5},
        {"2:1 around the bounding circle", 2.0, 0.0, FitImageAroundFaceCircle, kRoot2},
        {"1:2 around the bounding circle", 0.5, 0.0, FitImageAroundFaceCircle, 2.0 * kRoot2},
        {"square around the faces with the image", 1.0, 0.0, FitImageAroundSameImage, kRoot2},
    };
    // Off, so that the image is turned by exactly the angle of the case.
    SnapImageToEdges() = false;
    for (const FitCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        FaceImage* image = Image(c.aspect);
        // The fit around the faces with the same image needs a face that carries it. The image is
        // taken off again at the end of the pass, so each case has the face to itself.
        mTop->mImage.Set(image);
        // Values no case expects: the checks below pass only if the reset or the fit replaces
        // them.
        image->mStretch = 3.0;
        image->mUOffset = 0.4;
        ResetImagePlacement(*image, c.turn);
        c.fit(*image, *mTop);
        EXPECT_EQ(image->mStretch, 1.0);
        EXPECT_NEAR(image->mHeight, c.height * mEdge, 1e-9);
        EXPECT_NEAR(image->mUOffset, 0.0, 1e-9);
        EXPECT_NEAR(image->mVOffset, 0.0, 1e-9);
        // The face's centre is the image's centre.
        float uv[2];
        CentreUV(*image, uv);
        EXPECT_NEAR(uv[0], 0.5, 1e-6);
        EXPECT_NEAR(uv[1], 0.5, 1e-6);
        mTop->mImage.Set(nullptr);
    }
}

TEST_F(FaceImagePlacementTest, ModelFitsCoverTheModel)
{
    FaceImage* image = Image(1.0, FaceImage::kProjectPlanar);
    mTop->mImage.Set(image);
    // Seen along z, the cube is a square about the origin.
    OrientImageTowards(*image, Vec3D{0, 0, 1}, nullptr, false);
    image->mUOffset = 0.3;
    FitImageAroundModel(*image, *mTop, *mPoly);
    // Along z the outline of the cube is a square of side mEdge, and the image's sides are
    // parallel to it. The sphere fit further down needs the full diameter, 2, whichever way the
    // image faces.
    EXPECT_NEAR(image->mHeight, mEdge, 1e-9);
    EXPECT_NEAR(image->mUOffset, 0.0, 1e-9);
    // A face fits the unit sphere.
    FitImageAroundModelSphere(*image, *mTop, *mPoly);
    EXPECT_NEAR(image->mHeight, 2.0, 1e-9);
    EXPECT_NEAR(image->mUOffset, 0.0, 1e-9);
    mTop->mImage.Set(nullptr);
}

TEST_F(FaceImagePlacementTest, AFlippedImageMirrorsUAboutItsCentre)
{
    FaceImage* image = Image(1.0);
    image->mHeight = 1.0;
    FaceTexMapping mapping;
    float uv[2];
    // A point 0.2 image widths left of the centre along the frame's x axis.
    const Vec3D point{-0.2 * std::sqrt(0.5), -0.2 * std::sqrt(0.5), mTop->mCentre.z};
    image->PrepareTexCoords(mapping, ImageFaceFrame(*image, *mTop));
    image->TexCoordAt(mapping, point, uv, nullptr);
    // The image is 1 wide and has u = 0.5 at its centre, so 0.2 to the left is 0.3. Mirrored about
    // the centre that becomes 1 - 0.3 = 0.7.
    EXPECT_NEAR(uv[0], 0.3, 1e-6);
    image->mFlags |= FaceImage::kFlip;
    image->PrepareTexCoords(mapping, ImageFaceFrame(*image, *mTop));
    image->TexCoordAt(mapping, point, uv, nullptr);
    EXPECT_NEAR(uv[0], 0.7, 1e-6);
    float low[2], high[2];
    image->GetImageBounds(low, high);
    // A flip swaps the horizontal bounds: the low side carries u = 1 and the high side u = 0.
    EXPECT_EQ(low[0], 1.0f);
    EXPECT_EQ(high[0], 0.0f);
}

TEST_F(FaceImagePlacementTest, RotationSnapsToQuarterTurnsOrToTheNearestSide)
{
    FaceImage* image = Image(1.0);
    SnapImageToEdges() = true;
    image->mFlags |= FaceImage::kKeepUpright;
    struct SnapCase
    {
        double angle, snapped;
    };
    // An upright image snaps to multiples of 90 degrees: 93 and 184 are 3 and 4 off and snap, 100
    // is 10 off and stays. An angle of 356 is 4 short of a full turn and snaps to 0, not to 360.
    const SnapCase kUpright[] = {{93, 90}, {60, 60}, {-3, 0}, {356, 0}, {184, 180}, {266, 270}, {100, 100}};
    for (const SnapCase& c : kUpright)
    {
        SCOPED_TRACE(c.angle);
        ResetImagePlacement(*image, c.angle * kDeg);
        EXPECT_NEAR(image->mSnappedAngle, c.snapped * kDeg, 1e-9);
        // The angle as given is kept beside the snapped one: after 93 the image lies at 90, but
        // mRotationAngle still says 93.
        EXPECT_NEAR(image->mRotationAngle, c.angle * kDeg, 1e-9);
    }

    // The face's sides run at 45 degrees to its frame: within 5 degrees of that they become parallel
    // to the image's axes.
    image->mFlags &= ~FaceImage::kKeepUpright;
    // The sides repeat every quarter turn, so -45 and 135 are targets as well. 41 is 4 degrees
    // from a side and snaps, 30 is 15 away and stays.
    const SnapCase kSides[] = {{47, 45}, {41, 45}, {-48, -45}, {30, 30}, {137, 135}};
    for (const SnapCase& c : kSides)
    {
        SCOPED_TRACE(c.angle);
        ResetImagePlacement(*image, c.angle * kDeg);
        EXPECT_NEAR(image->mSnappedAngle, c.snapped * kDeg, 1e-9);
    }
    SnapImageToEdges() = false;
    ResetImagePlacement(*image, 47 * kDeg);
    EXPECT_NEAR(image->mSnappedAngle, 47 * kDeg, 1e-12);
    // RotateImage adds to the angle already there, while ResetImagePlacement sets it: 47 + 3 = 50.
    RotateImage(*image, 3 * kDeg);
    EXPECT_NEAR(image->mSnappedAngle, 50 * kDeg, 1e-12);
}

TEST_F(FaceImagePlacementTest, AFinishedTurnSettlesOnTheNearestSideHoweverFarItWasLeft)
{
    FaceImage* image = Image(1.0);
    SnapImageToEdges() = true;
    struct SettleCase
    {
        double left, settled;
        bool upright;
    };
    // The face's sides run at 45 degrees to its frame (every quarter turn from there).
    const SettleCase kCases[] = {{30, 45, false}, {10, 45, false}, {80, 45, false}, {100, 135, false},
                                 {-30, -45, false}, {47, 45, false},
                                 {30, 0, true},   {50, 90, true},   {-100, -90, true}, {181, 180, true}};
    // Settling has no limit on the distance, unlike snapping. 10 and 80 are both 35 from 45 and go
    // there; 100 is 35 from 135 but 55 from 45. Upright, 50 goes on to 90, which is 40 away,
    // rather than back to 0.
    for (const SettleCase& c : kCases)
    {
        SCOPED_TRACE(std::to_string(c.left) + (c.upright ? " upright" : ""));
        if (c.upright)
            image->mFlags |= FaceImage::kKeepUpright;
        else
            image->mFlags &= ~FaceImage::kKeepUpright;
        ResetImagePlacement(*image, c.left * kDeg);
        SettleImageOnSide(*image);
        // As turns: a whole turn more or less is the same place.
        EXPECT_NEAR(std::remainder(image->mSnappedAngle - c.settled * kDeg, 2 * kPi), 0.0, 1e-9);
        // The next turn starts from where it settled.
        EXPECT_EQ(image->mRotationAngle, image->mSnappedAngle);
    }
    // Without snapping it stays where it was left.
    image->mFlags &= ~FaceImage::kKeepUpright;
    SnapImageToEdges() = false;
    ResetImagePlacement(*image, 30 * kDeg);
    SettleImageOnSide(*image);
    EXPECT_NEAR(image->mSnappedAngle, 30 * kDeg, 1e-12);
}

TEST_F(FaceImagePlacementTest, KeptUprightFollowsTheCameraUpAxis)
{
    FaceImage* image = Image(1.0);
    FaceVert* side = nullptr;
    for (FaceVert* f = mPoly->mFaces.mFirst; f; f = f->mNext)
        if (f->GetNormal().x > 0.5)
            side = f;
    ASSERT_NE(side, nullptr);
    image->mFlags |= FaceImage::kKeepUpright;
    SetImageCameraUp(Vec3D{0, 0, 1});
    // The image's y axis takes the camera's up axis as it appears in the face's plane, here z. The
    // x axis then has to be world y, so that x cross y gives the face's normal, world x.
    const Transform3D frame = ImageFaceFrame(*image, *side);
    Vec3D x, y;
    frame.m.GetColumn(x, 0);
    frame.m.GetColumn(y, 1);
    EXPECT_TRUE(Vec3Equal(y, Vec3D{0, 0, 1}, 1e-12));
    EXPECT_TRUE(Vec3Equal(x, Vec3D{0, 1, 0}, 1e-12));
    // Looking down the face's normal the face's own frame stays.
    SetImageCameraUp(Vec3D{1, 0, 0});
    // An up axis along the normal has no part in the face's plane, so there is nothing to align
    // with.
    const Transform3D own = ImageFaceFrame(*image, *side);
    own.m.GetColumn(x, 0);
    EXPECT_TRUE(Vec3Equal(x, side->mXAxis, 1e-12));
    // The up axis is shared as well but is not among the values TearDown restores, so the test
    // sets it once more before it ends.
    SetImageCameraUp(Vec3D{0, 1, 0});
}

TEST_F(FaceImagePlacementTest, ProjectingTowardsASelectedFaceLaysThePlanarImageSquareOnIt)
{
    FaceImage* image = Image(1.0, FaceImage::kProjectPlanar);
    // The direction has length 3 so that the check on z shows it is normalised before it becomes a
    // column of the placement.
    OrientImageTowards(*image, Vec3D{0, 0, 3}, mTop, false);
    Vec3D x, y, z;
    image->mPlacement.m.GetColumn(x, 0);
    image->mPlacement.m.GetColumn(y, 1);
    image->mPlacement.m.GetColumn(z, 2);
    EXPECT_TRUE(Vec3Equal(x, mTop->mXAxis, 1e-12));
    EXPECT_TRUE(Vec3Equal(y, mTop->mYAxis, 1e-12));
    EXPECT_TRUE(Vec3Equal(z, Vec3D{0, 0, 1}, 1e-12));
    // Aligning the height turns the image's y axis along the direction instead.
    OrientImageTowards(*image, Vec3D{0, 0, 3}, mTop, true);
    image->mPlacement.m.GetColumn(y, 1);
    EXPECT_TRUE(Vec3Equal(y, Vec3D{0, 0, 1}, 1e-12));
    // No direction, no change.
    const Transform3D before = image->mPlacement;
    OrientImageTowards(*image, Vec3D{0, 0, 0}, mTop, false);
    // Compares the nine matrix entries for exact equality, with no tolerance, because a placement
    // left alone keeps the same values.
    EXPECT_TRUE(std::equal(before.m.m, before.m.m + 9, image->mPlacement.m.m));
}

// Prepares a new mapping on each call, so the answer follows the image's placement at that moment.
// It returns u, and writes v only if a pointer for it is given.
float TexU(const FaceImage& image, const FaceVert& face, const Vec3D& p, float* v = nullptr)
{
    FaceTexMapping mapping;
    image.PrepareTexCoords(mapping, ImageFaceFrame(image, face));
    float uv[2];
    image.TexCoordAt(mapping, p, uv, nullptr);
    if (v)
        *v = uv[1];
    return uv[0];
}

TEST_F(FaceImagePlacementTest, TheWholeImageRectangleCarriesTheImageCornersAndTheFaceOutlineLiesOnTheFace)
{
    struct RectCase
    {
        const char* name;
        double aspect, turnDegrees, uOffset, vOffset;
        bool flip;
    };
    const RectCase kCases[] = {
        {"square", 1.0, 0, 0, 0, false},
        {"2:1 turned and moved", 2.0, 30, 0.2, -0.1, false},
        {"flipped and moved", 1.0, 0, -0.3, 0.25, true},
    };
    for (const RectCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        FaceImage* image = Image(c.aspect);
        image->mHeight = 1.5;
        image->SetRotationAngle(c.turnDegrees * kDeg);
        image->mUOffset = c.uOffset;
        image->mVOffset = c.vOffset;
        if (c.flip)
            image->mFlags |= FaceImage::kFlip;
        WholeImageRect rect;
        ASSERT_TRUE(GetWholeImageRect(*image, 1.0, 1.0, 1.0, rect));
        float low[2], high[2];
        // The bounds include the flip, so one table of corners serves all cases: flipped, corner00
        // is expected at u = 1 and corner10 at u = 0.
        image->GetImageBounds(low, high);
        struct Corner
        {
            const Vec3D* p;
            float u, v;
        };
        const Corner corners[] = {{&rect.corner00, low[0], low[1]},
                                  {&rect.corner10, high[0], low[1]},
                                  {&rect.corner01, low[0], high[1]},
                                  {&rect.corner11, high[0], high[1]}};
        for (const Corner& k : corners)
        {
            EXPECT_NEAR(k.p->z, mEdge / 2, 1e-12);
            float v = 0;
            EXPECT_NEAR(TexU(*image, *mTop, *k.p, &v), k.u, 1e-6);
            EXPECT_NEAR(v, k.v, 1e-6);
        }
        Vec3D side;
        Vec3Sub(side, rect.corner01, rect.corner00);
        // The rectangle has the image's size in model units: 1.5 high, and 1.5 * 2 = 3 wide in the
        // 2:1 case.
        EXPECT_NEAR(Vec3Length(side), 1.5, 1e-12);
        Vec3Sub(side, rect.corner10, rect.corner00);
        EXPECT_NEAR(Vec3Length(side), 1.5 * c.aspect, 1e-12);

        // The face that places the image is outlined on itself.
        const std::vector<Vec3D> outline = ImageOutlineInRect(*image, *mTop, rect.corner00, rect.corner10, rect.corner01);
        ASSERT_EQ(outline.size(), 4u);
        // The neighbours of a face are its corner vertices, and the outline is expected to follow
        // them in the same order from the same start.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Vec3Equal(outline[size_t(i)], mTop->mNeighbours[i]->mPoint, 1e-6)) << i;
    }

    // Scaled with the model, and moved with the face when the faces are separated.
    FaceImage* image = Image(1.0);
    WholeImageRect rect;
    // The 2.0 scales the model and the 1.5 moves the faces apart. Both carry the rectangle
    // outwards, to 2.0 * 1.5 times the face's height, but only the scale changes its size.
    ASSERT_TRUE(GetWholeImageRect(*image, 1.0, 2.0, 1.5, rect));
    EXPECT_NEAR(rect.corner00.z, 2.0 * 1.5 * mEdge / 2, 1e-12);
    Vec3D side;
    Vec3Sub(side, rect.corner10, rect.corner00);
    EXPECT_NEAR(Vec3Length(side), 2.0 * image->GetScale(), 1e-12);
}

TEST_F(FaceImagePlacementTest, AWrappingImageUnrollsAtTheViewRadiusFacingItsCentre)
{
    for (int projection : {FaceImage::kProjectCylindrical, FaceImage::kProjectSpherical})
    {
        SCOPED_TRACE(projection);
        FaceImage* image = Image(2.0, projection);
        // The axes come from the top face, while clearing the translation lets the wrapping axis
        // run through the origin, from which the distances below are measured.
        image->mPlacement = mTop->GetLocalFrame(false);
        image->mPlacement.t = Vec3D{};
        // On a wrapping image this offset is a turn about the axis. The rectangle has to go round
        // with it for its centre to stay at u = 0.5.
        image->mUOffset = 0.3;
        WholeImageRect rect;
        const double r = 1.25;
        ASSERT_TRUE(GetWholeImageRect(*image, r, 1.0, 1.0, rect));
        Vec3D centre, side;
        Vec3Add(centre, rect.corner00, rect.corner11);
        Vec3Scale(centre, centre, 0.5);
        Vec3D onAxis = centre;
        const Vec3D axis = mTop->mYAxis;
        // Takes away the part of the centre that lies along the axis. What is left points straight
        // out from the axis, and its length is the rectangle's distance from it.
        Vec3AddScaled(onAxis, centre, -Vec3Dot(centre, axis), axis);
        EXPECT_NEAR(Vec3Length(onAxis), r, 1e-12);
        // The image's middle column faces the rectangle's centre.
        EXPECT_NEAR(TexU(*image, *mTop, centre), 0.5, 1e-6);
        Vec3Sub(side, rect.corner10, rect.corner00);
        // Unrolled, the width is the whole circumference, about 7.85 for r = 1.25. A spherical
        // image is half a circumference high, pole to pole, while a cylindrical one keeps its own
        // height.
        EXPECT_NEAR(Vec3Length(side), 2.0 * kPi * r, 1e-9);
        Vec3Sub(side, rect.corner01, rect.corner00);
        EXPECT_NEAR(Vec3Length(side), projection == FaceImage::kProjectSpherical ? kPi * r : image->mHeight, 1e-9);
        Vec3Sub(side, rect.axisTo, rect.axisFrom);
        EXPECT_NEAR(Vec3Length(side), 3.0 * r, 1e-12);
    }
}

TEST_F(FaceImagePlacementTest, MovingKeepsTheGrabbedImagePointUnderTheMouse)
{
    const double h = mEdge / 2;
    // Both points lie in the plane of the top face and inside it, as half an edge is about 0.577.
    const Vec3D grab{0.1, -0.2, h}, to{-0.3, 0.15, h};
    struct MoveCase
    {
        const char* name;
        int projection;
        double turnDegrees;
        bool flip;
    };
    const MoveCase kCases[] = {
        {"on each face", FaceImage::kProjectEachFace, 0, false},
        {"turned and flipped", FaceImage::kProjectEachFace, 25, true},
        {"cylindrical", FaceImage::kProjectCylindrical, 0, false},
    };
    for (const MoveCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        FaceImage* image = Image(1.5, c.projection);
        image->mPlacement = mTop->GetLocalFrame(false);
        image->mHeight = 0.8;
        image->SetRotationAngle(c.turnDegrees * kDeg);
        if (c.flip)
            image->mFlags |= FaceImage::kFlip;
        image->mUOffset = 0.1;
        float grabV = 0;
        const float grabU = TexU(*image, *mTop, grab, &grabV);
        const Vec2D at = ImageFramePoint(*image, *mTop, grab);
        // Keeps the grabbed point less the offset it had. The new offset is the new point less
        // this, so it changes by just the distance moved in the image's frame. The reach of 10
        // passed below is too wide to limit it.
        const Vec2D grabbed{at.x - image->mUOffset, at.y - image->mVOffset};
        const Vec2D now = ImageFramePoint(*image, *mTop, to);
        SetImageOffset(*image, now.x - grabbed.x, now.y - grabbed.y, 10.0);
        float v = 0;
        EXPECT_NEAR(TexU(*image, *mTop, to, &v), grabU, 1e-5);
        EXPECT_NEAR(v, grabV, 1e-5);
    }

    // Offsets stay within the view's reach; a wrapping image's turn goes round.
    FaceImage* image = Image(2.0);
    image->mHeight = 0.5;
    SetImageOffset(*image, 100.0, -100.0, 1.0);
    // At height 0.5 and 2:1 the image is 1 wide. Offsets count in widths and heights, so a reach
    // of 1 allows 1 / 1 + 0.5 = 1.5 sideways and 1 / 0.5 + 0.5 = 2.5 up or down.
    EXPECT_DOUBLE_EQ(image->mUOffset, 1.0 / 1.0 + 0.5);
    EXPECT_DOUBLE_EQ(image->mVOffset, -(1.0 / 0.5 + 0.5));
    image->mProjection = FaceImage::kProjectCylindrical;
    SetImageOffset(*image, 2.25, 0.0, 1.0);
    // Whole turns are dropped instead of being limited: 2.25 becomes 0.25, and -0.25 becomes 0.75
    // rather than staying negative.
    EXPECT_DOUBLE_EQ(image->mUOffset, 0.25);
    SetImageOffset(*image, -0.25, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(image->mUOffset, 0.75);
}
}  // namespace face_image_placement_test
