/*
 * Drives a view's camera through its public calls and checks the eye, the frame of right, up and
 * backward vectors, the projection and the drawn pixels. A resize is followed by a draw before
 * points are projected, because the viewport takes the new size while drawing. Geometry is checked
 * by projecting known points to the window or casting rays back from it; GL state and pixels are
 * read inside the hook passed to DrawWith, while the context is current.
 */
#include "RenderTestView.h"

#include "kernel/Tolerance.h"

#include <cmath>
#include <vector>

namespace open_gl_view_camera_test
{
namespace
{
using CameraTest = RenderTest;

constexpr double kDeg = kPi / 180.0;

// A tolerance of 0.0 demands equal values; the checks use it where a camera must stay put or be
// copied exactly.
void ExpectVec(const Vec3D& v, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// The background and anything drawn over it along one row or column of the viewport.
struct Extent
{
    int first = -1, last = -1;
};

// Needs at least 3 * count tightly packed bytes. Both ends of the result are included and gaps
// between them go unnoticed; they stay -1 when nothing was drawn.
Extent DrawnExtent(const std::vector<unsigned char>& rgb, int count, const Pixel& background)
{
    Extent e;
    for (int i = 0; i < count; ++i)
    {
        const unsigned char* p = &rgb[size_t(i) * 3];
        // The channel differences are summed and up to 6 is forgiven: over a grey of 128, (130,
        // 130, 130) is still background and (131, 130, 130) is drawn.
        if (std::abs(p[0] - background.r) + std::abs(p[1] - background.g) + std::abs(p[2] - background.b) > 6)
        {
            if (e.first < 0)
                e.first = i;
            e.last = i;
        }
    }
    return e;
}
}  // namespace

TEST_F(CameraTest, DefaultsAndResetViewFitTheUnitSphereToTheNarrowerSide)
{
    mView->ResetCamera(false);
    ExpectVec(mView->GetEye(), 0, 0, 2);
    ExpectVec(mView->GetRight(), 1, 0, 0);
    ExpectVec(mView->GetUp(), 0, 1, 0);
    ExpectVec(mView->GetBackward(), 0, 0, 1);
    EXPECT_FLOAT_EQ(mView->GetVerticalFOV(), 25.0f);
    EXPECT_FLOAT_EQ(mView->GetNear(), 0.1f);
    EXPECT_FLOAT_EQ(mView->GetFar(), 4000.0f);
    EXPECT_FALSE(mView->IsOrthogonal());

    struct SizeCase
    {
        const char* name;
        int w, h;
    };
    const SizeCase kSizes[] = {{"wide", 300, 200}, {"tall", 200, 300}};
    for (const SizeCase& c : kSizes)
    {
        SCOPED_TRACE(c.name);
        SizeView(c.w, c.h);
        DrawWith(nullptr);  // the viewport follows the window
        mView->ResetView();
        const double d = Vec3Length(mView->GetEye());
        if (c.w > c.h)
        {
            // A unit sphere just touches a cone of half-angle 12.5 degrees when 1 / d = sin 12.5,
            // so d = 1 / 0.2164 = 4.62. The tangent would give 4.51, too close.
            EXPECT_NEAR(d, 1.0 / std::sin(12.5 * kDeg), 1e-5);
        }
        // The sphere's silhouette, seen from the eye, touches the narrower side's edges.
        const double along = 1.0 / d, across = std::sqrt(1.0 - along * along);
        // With d = 4.62 the touching circle lies 0.216 from the centre towards the eye, with
        // radius 0.976. From the eye that is 0.976 / (4.62 - 0.216) = 0.2217, the tangent of 12.5
        // degrees.
        Vec3D onWindow;
        if (c.w > c.h)
        {
            mView->ProjectToWindow(onWindow, Vec3D{0, across, along});
            // Window y counts down from the top, so the upper touching point lands at 0.
            EXPECT_NEAR(onWindow.y, 0.0, 0.05);
            EXPECT_NEAR(onWindow.x, c.w / 2.0, 0.05);
        }
        else
        {
            mView->ProjectToWindow(onWindow, Vec3D{across, 0, along});
            EXPECT_NEAR(onWindow.x, c.w, 0.05);
            EXPECT_NEAR(onWindow.y, c.h / 2.0, 0.05);
        }
    }
}

TEST_F(CameraTest, OrthogonalOnThenOffReturnsTheEye)
{
    mView->ResetCamera(true);
    mView->SetEye(Vec3D{0.3, 0, 5});  // panned sideways
    mView->SetOrthogonal(true);
    EXPECT_TRUE(mView->IsOrthogonal());
    // The half-height is the radius of the origin-centred sphere that the perspective view would
    // just hold, 5 * 0.2164 = 1.082. The sideways 0.3 does not enter, and must survive both
    // switches.
    EXPECT_NEAR(mView->GetHalfHeight(), 5 * std::sin(12.5 * kDeg), 1e-6);
    mView->SetOrthogonal(false);
    ExpectVec(mView->GetEye(), 0.3, 0, 5, 1e-5);
}

TEST_F(CameraTest, FixedWidthRuleKeepsTheModelInNarrowWindows)
{
    SizeView(200, 200);
    mView->SetFOVLimit(25.0f, 1.0f);
    mView->SetNominalFOV(25.0f);
    EXPECT_FLOAT_EQ(mView->GetVerticalFOV(), 25.0f);

    SizeView(100, 200);  // narrower: the horizontal field of view stays
    // Keeping 25 degrees across 100 pixels takes 2 * atan(2 * tan 12.5) = 47.8 degrees over the
    // 200 pixels of height, so the vertical angle grows.
    EXPECT_NEAR(mView->VerticalToHorizontalFOV(mView->GetVerticalFOV(), 100, 200), 25.0, 1e-4);
    EXPECT_GT(mView->GetVerticalFOV(), 25.0f);
    EXPECT_NEAR(mView->GetNominalFOV(), 25.0, 1e-4);
    EXPECT_NEAR(mView->GetNarrowFOV(), 25.0, 1e-4);

    // The nominal angle is not set again after the narrow window, so the widened vertical angle
    // must fall back to 25 by itself.
    SizeView(400, 200);  // wider: the vertical one stays
    EXPECT_NEAR(mView->GetVerticalFOV(), 25.0, 1e-4);
    EXPECT_NEAR(mView->GetNominalFOV(), 25.0, 1e-4);
}

TEST_F(CameraTest, RotationsOrbitTheOrigin)
{
    mView->ResetCamera(true);
    // A right-handed turn takes +z to +x and +x to -z: the eye goes from (0, 0, 2) to (2, 0, 0)
    // and right becomes (0, 0, -1).
    mView->RotateView(1, 90.0);  // about the camera's up axis
    ExpectVec(mView->GetEye(), 2, 0, 0);
    ExpectVec(mView->GetBackward(), 1, 0, 0);
    ExpectVec(mView->GetRight(), 0, 0, -1);

    mView->ResetCamera(true);
    mView->RotateCameraAboutWorldAxis(Vec3D{0, 1, 0}, 90.0);
    ExpectVec(mView->GetEye(), 2, 0, 0);
    ExpectVec(mView->GetRight(), 0, 0, -1);

    // Turning in place keeps the eye; the frame stays orthonormal and right-handed.
    mView->RotateViewAboutAxis(Vec3D{1, 1, 0}, 30.0, false);
    ExpectVec(mView->GetEye(), 2, 0, 0);
    Vec3D cross;
    // Right x up gives backward in a right-handed frame; a mirrored frame would give its negative
    // and still be orthogonal.
    Vec3Cross(cross, mView->GetRight(), mView->GetUp());
    ExpectVec(cross, mView->GetBackward().x, mView->GetBackward().y, mView->GetBackward().z);
    EXPECT_NEAR(Vec3Dot(mView->GetRight(), mView->GetBackward()), 0.0, 1e-12);

    // The view transform undoes the camera transform.
    Transform3D camera, view;
    mView->GetCameraTransform(camera);
    mView->GetViewTransform(view);
    const Vec3D p{0.3, -1.2, 2.5};
    Vec3D q, back;
    view.Apply(q, p);
    camera.Apply(back, q);
    ExpectVec(back, p.x, p.y, p.z, 1e-12);
    // The eye is the camera's origin.
    view.Apply(q, mView->GetEye());
    ExpectVec(q, 0, 0, 0, 1e-12);

    // Euler angles about z, then x, then y: a quarter turn about y alone matches RotateView.
    mView->ResetCamera(true);
    mView->RotateViewEuler(90.0, 0.0, 0.0);
    ExpectVec(mView->GetEye(), 2, 0, 0);
}

TEST_F(CameraTest, FittingShowsEveryPointAndNothingMoreWhenEmpty)
{
    SizeView(300, 200);
    DrawWith(nullptr);
    mView->ResetView();
    mView->RotateView(0, 25.0);
    mView->RotateView(1, -40.0);

    FitBounds empty;
    mView->BeginFitBounds(empty, 0.0, 0.0);
    // Read after the bounds are begun, so the exact comparison covers ApplyFitBounds alone: with
    // no point added it must leave the eye where it is.
    const Vec3D eye = mView->GetEye();
    mView->ApplyFitBounds(empty);
    ExpectVec(mView->GetEye(), eye.x, eye.y, eye.z, 0.0);

    // A box off the origin: after the fit every corner is inside, and one touches an edge.
    std::vector<Vec3D> corners;
    // Each bit of i picks one coordinate: i = 5 (binary 101) gives x = 0.5, y = 0.2, z = 0.3.
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vec3D{(i & 1) ? 0.5 : -1.5, (i & 2) ? 2.0 : 0.2, (i & 4) ? 0.3 : -0.4});
    for (bool orthogonal : {false, true})
    {
        SCOPED_TRACE(orthogonal ? "orthogonal" : "perspective");
        mView->SetOrthogonal(orthogonal);
        FitBounds record;
        mView->BeginFitBounds(record, 0.0, 0.0);
        for (const Vec3D& c : corners)
            mView->ExtendFitBounds(record, c);
        mView->ApplyFitBounds(record);
        double widest = 0.0;
        for (const Vec3D& c : corners)
        {
            Vec3D w;
            mView->ProjectToWindow(w, c);
            const double fx = std::fabs(w.x - 150.0) / 150.0, fy = std::fabs(w.y - 100.0) / 100.0;
            EXPECT_LE(fx, 1.0 + 1e-6);
            EXPECT_LE(fy, 1.0 + 1e-6);
            widest = std::max(widest, std::max(fx, fy));
        }
        // Without this a camera moved much too far back would pass, since all corners would still
        // be inside.
        EXPECT_NEAR(widest, 1.0, 1e-3);
    }
}

TEST_F(CameraTest, PickRaysGoThroughWhatTheyPick)
{
    SizeView(300, 200);
    DrawWith(nullptr);
    mView->ResetView();
    mView->RotateView(0, 20.0);
    for (bool orthogonal : {false, true})
    {
        SCOPED_TRACE(orthogonal ? "orthogonal" : "perspective");
        mView->SetOrthogonal(orthogonal);
        const Vec3D p{0.25, 0.5, -0.3};
        Vec3D w;
        mView->ProjectToWindow(w, p);
        // Whole pixels with integer halves, as the mouse gives them: pick the rounded pixel and
        // allow for the rounding.
        const int x = int(std::lround(w.x)), y = int(std::lround(w.y));
        Vec3D origin, direction;
        mView->GetPickRay(origin, direction, x, y);
        EXPECT_NEAR(Vec3Length(direction), 1.0, 1e-9);
        Vec3D toP, across;
        Vec3Sub(toP, p, origin);
        Vec3Cross(across, toP, direction);
        // With a unit direction the cross product's length is the distance from p to the ray. Near
        // the origin, 4.62 from the eye, a pixel covers about 0.0102 units, so rounding by half a
        // pixel each way shifts the ray by about 0.007.
        EXPECT_LT(Vec3Length(across), 0.02);
    }
    mView->SetOrthogonal(false);
    // The middle pixel looks straight ahead.
    Vec3D origin, direction;
    mView->GetPickRay(origin, direction, 150, 100);
    ExpectVec(origin, mView->GetEye().x, mView->GetEye().y, mView->GetEye().z);
    ExpectVec(direction, -mView->GetBackward().x, -mView->GetBackward().y, -mView->GetBackward().z);
}

TEST_F(CameraTest, StereoModesSplitTheWindowOrTheColours)
{
    for (int type = 0; type <= 8; ++type)
    {
        mView->SetStereoMode(type);
        EXPECT_EQ(mView->GetStereoMode(), type);
    }
    SizeView(400, 200);
    mView->SetStereoMode(0);
    EXPECT_FLOAT_EQ(mView->GetAspect(), 2.0f);

    // Cross-eyed: the left half shows the right eye.
    mView->SetStereoMode(2);
    EXPECT_FLOAT_EQ(mView->GetAspect(), 1.0f);
    std::vector<int> viewportX;
    // The hook runs once for each eye drawn, so the list holds one viewport origin per eye in
    // drawing order.
    DrawWith([&] { viewportX.push_back(mView->GetViewport()[0]); });
    ASSERT_EQ(mView->eyes, (std::vector<int>{1, 2}));
    EXPECT_EQ(viewportX, (std::vector<int>{200, 0}));

    // Picking in the right half draws only the eye shown there.
    ASSERT_TRUE(mView->PreOpenGL());
    mView->SetSelecting(1);
    // x = 300 lies in the right half, 200 to 399, where eye 1 was drawn above.
    mView->SetPickPoint(300, 100);
    DrawWith(nullptr);
    mView->SetSelecting(0);
    mView->PostOpenGL();
    EXPECT_EQ(mView->eyes, (std::vector<int>{1}));

    // Glasses: one colour channel per eye, the alpha mask left alone; lines turn white.
    mView->SetStereoMode(3);
    std::vector<std::vector<int>> masks;
    GLfloat color[4] = {};
    DrawWith([&] {
        GLboolean m[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, m);
        masks.push_back({m[0], m[1], m[2], m[3]});
        // Under these masks a coloured line would reach one eye at red 0.2 and the other at green
        // 0.5 and blue 0.1, so white is expected instead.
        mView->SetColor3f(0.2f, 0.5f, 0.1f);
        glGetFloatv(GL_CURRENT_COLOR, color);
    });
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[0], (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ(masks[1], (std::vector<int>{0, 1, 1, 1}));
    EXPECT_FLOAT_EQ(color[0], 1.0f);
    EXPECT_FLOAT_EQ(color[1], 1.0f);
    mView->SetStereoMode(0);
}

TEST_F(CameraTest, ALitSphereIsCentredAfterAFit)
{
    SizeView(240, 180);
    DrawWith(nullptr);
    mView->ResetView();
    mView->RotateView(0, -30.0);
    mView->RotateView(1, 50.0);
    const Vec3D centre{1, 2, 3};
    mView->FitSphere(&centre, 1.0);
    std::vector<unsigned char> row(240 * 3), column(180 * 3);
    Pixel background, leftSide, rightSide, middle;
    DrawWith([&] {
        mView->SetMaterialColor3f(0.9f, 0.9f, 0.9f);
        mView->DrawSphere(centre, 1.0);
        // A row of the one-pixel-wide column has 3 bytes. GL's default alignment of 4 would pad
        // the rows and write 179 * 4 + 3 = 719 bytes into a buffer of 540.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 90, 240, 1, GL_RGB, GL_UNSIGNED_BYTE, row.data());
        glReadPixels(120, 0, 1, 180, GL_RGB, GL_UNSIGNED_BYTE, column.data());
        background = ReadPixelAt(-0.99, -0.99);
        leftSide = ReadPixelAt(-0.5, 0.0);
        rightSide = ReadPixelAt(0.5, 0.0);
        middle = ReadPixelAt(0.0, 0.0);
    });
    const Extent across = DrawnExtent(row, 240, background);
    const Extent up = DrawnExtent(column, 180, background);
    ASSERT_GE(across.first, 0) << "nothing drawn";
    // Centred both ways, and filling the height (the narrower side).
    EXPECT_NEAR((across.first + across.last) / 2.0, 119.5, 2.0);
    // Pixels 0 to 179 have their middle at 89.5, as 0 to 239 have theirs at 119.5.
    EXPECT_NEAR((up.first + up.last) / 2.0, 89.5, 2.0);
    EXPECT_NEAR(up.last - up.first + 1, 180, 4);
    // The silhouette is round, so it is 180 pixels wide too, about columns 30 to 209 of the 240.
    EXPECT_NEAR(across.last - across.first + 1, 180, 4);
    // Lit, not flat: the lights stand to the right of the viewer.
    EXPECT_GT(middle.r, background.r);
    EXPECT_GT(rightSide.r, leftSide.r + 10);
}

TEST_F(CameraTest, LockedViewsFollowTheOneThatMoves)
{
    // The parent frame deletes its child windows, so neither view is deleted here.
    auto* second = new TestView(mFrame);
    auto* flat = new TestView(mFrame);
    flat->SetDepthMode(false);
    mFrame->GetSizer()->Add(second, 1, wxEXPAND);
    mFrame->GetSizer()->Add(flat, 1, wxEXPAND);
    mFrame->Layout();
    mView->ResetCamera(true);
    second->ResetCamera(true);
    mView->RotateView(0, 30.0);
    mView->SetOrthogonal(true);

    EXPECT_FALSE(mView->SyncOtherViews());  // not locked
    ExpectVec(second->GetEye(), 0, 0, 2);

    // The returned reference is to one setting shared by the views; left on, it would carry over
    // into later tests, so it is cleared below.
    OpenGLView::ViewsLocked() = true;
    // Old marks are cleared first, so that the kRedraw found after the sync was set by it.
    NewView::ClearRedrawFlags(second);
    const Vec3D flatEye = flat->GetEye();
    EXPECT_TRUE(mView->SyncOtherViews());
    const Vec3D& eye = mView->GetEye();
    ExpectVec(second->GetEye(), eye.x, eye.y, eye.z, 0.0);
    ExpectVec(second->GetUp(), mView->GetUp().x, mView->GetUp().y, mView->GetUp().z, 0.0);
    EXPECT_TRUE(second->IsOrthogonal());
    EXPECT_FLOAT_EQ(second->GetHalfHeight(), mView->GetHalfHeight());
    EXPECT_TRUE(second->GetRedrawMarks() & NewView::kRedraw);
    // Flat views keep their own picture; a flat view leads nobody.
    ExpectVec(flat->GetEye(), flatEye.x, flatEye.y, flatEye.z, 0.0);
    EXPECT_FALSE(flat->SyncOtherViews());
    OpenGLView::ViewsLocked() = false;
    mView->SetOrthogonal(false);
}
}  // namespace open_gl_view_camera_test
