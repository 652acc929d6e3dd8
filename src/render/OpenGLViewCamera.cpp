// The camera of OpenGLView: its frame and rotations, field of view, projection, fitting, stereo and
// the window-projection queries.

#include "render/OpenGLView.h"

#include "kernel/Tolerance.h"
#include "render/GLContextState.h"
#include "render/GLLight.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace
{

// One switch for all views; SyncOtherViews and StopLinkedThrows do nothing while it is off.
bool gViewsLocked = false;

// Takes the full opening angle in degrees and halves it here.
double TanHalf(double degrees)
{
    return std::tan(degrees * kDegToRad / 2.0);
}

// The window the field of view is measured in: half the client width in side-by-side stereo.
float FovWidth(const OpenGLView& view)
{
    const int w = view.GetWidth();
    return float(view.GetStereoType() == OpenGLView::kStereoSideBySide ? w / 2 : w);
}

float FovHeight(const OpenGLView& view)
{
    return float(view.GetHeight());
}

// The camera's frame after the rotation q acting in camera coordinates; the eye orbits the origin
// with it when asked.
void TurnCamera(Vec3D& eye, Vec3D& right, Vec3D& up, Vec3D& backward, const Mat3& q, bool orbit)
{
    Mat3 k;
    // The frame vectors are the columns, so k maps camera coordinates to world ones and q,
    // multiplied on the right, acts in camera axes.
    k.SetColumns(right, up, backward);
    Mat3 turned;
    Mat3Mul(turned, k, q);
    if (orbit)
    {
        Vec3D local;
        // The eye's camera coordinates are kept and read back in the turned frame. With the eye at
        // (0, 0, 2) in the default frame, it ends at twice the new backward vector. The transpose
        // stands in for the inverse, so the frame must be orthonormal.
        k.TransformTransposed(local, eye);
        turned.Transform(eye, local);
    }
    turned.GetColumn(right, 0);
    turned.GetColumn(up, 1);
    turned.GetColumn(backward, 2);
}
}  // namespace

bool& OpenGLView::ViewsLocked()
{
    return gViewsLocked;
}

// ---- Camera frame ----

void OpenGLView::ResetCamera(bool alsoFOV)
{
    mZoom2D = 1.0f;
    mAngle2D = 0.0f;
    mEye = Vec3D{0, 0, 2};
    mRight = Vec3D{1, 0, 0};
    mUp = Vec3D{0, 1, 0};
    mBackward = Vec3D{0, 0, 1};
    mHalfHeight = 1.0f;
    mOrthogonal = false;
    mCurrentEyePos = mEye;
    // Set directly, so without alsoFOV the angles stored for the aspect limit stay as they were;
    // SetNominalFOV brings them into step.
    mFOV = 25.0f;
    if (alsoFOV)
        SetNominalFOV(25.0f);
    mWindowMatrixValid = false;
    mCameraPlaced = false;
}

void OpenGLView::ResetView()
{
    // Comes first because both the nominal field of view and the fit below read mAspect.
    UpdateAspect();
    ResetCamera(true);
    mMinDistance = mMaxDistance = -1.0;
    mNear = 0.1f;
    mFar = 4000.0f;
    const Vec3D origin{0, 0, 0};
    // With no fit borders and a window at least as wide as tall, the unit sphere puts the eye 1 /
    // sin(12.5 degrees), about 4.62, from the origin.
    FitSphere(&origin, 1.0);
}

void OpenGLView::OrthonormalizeCamera()
{
    // mBackward keeps its direction and mUp serves only as a hint: right is taken from the two,
    // then up is rebuilt. The last cross product needs no normalising, being made of perpendicular
    // unit vectors. Run after each rotation, this stops rounding errors from building up.
    Vec3Normalize(mBackward);
    Vec3Cross(mRight, mUp, mBackward);
    Vec3Normalize(mRight);
    Vec3Cross(mUp, mBackward, mRight);
    // Between frames the current eye is the eye itself.
    if (mCurrentEye == 0)
        mCurrentEyePos = mEye;
    mWindowMatrixValid = false;
}

void OpenGLView::GetCameraTransform(Transform3D& out) const
{
    out.m.SetColumns(mRight, mUp, mBackward);
    out.t = mEye;
}

// The columns are taken as they are, without OrthonormalizeCamera, so the caller must pass an
// orthonormal matrix; GetViewTransform and TurnCamera use its transpose as the inverse.
void OpenGLView::SetCameraTransform(const Transform3D& transform)
{
    transform.m.GetColumn(mRight, 0);
    transform.m.GetColumn(mUp, 1);
    transform.m.GetColumn(mBackward, 2);
    mEye = transform.t;
    mCurrentEyePos = mEye;
    mWindowMatrixValid = false;
    mCameraPlaced = true;
}

void OpenGLView::GetViewTransform(Transform3D& out) const
{
    out.m.SetRows(mRight, mUp, mBackward);
    // The inverse of GetCameraTransform: the transposed rotation, and the eye carried into camera
    // axes and negated. For the default camera, with its eye at (0, 0, 2), the translation is (0,
    // 0, -2).
    out.t = Vec3D{-Vec3Dot(mRight, mEye), -Vec3Dot(mUp, mEye), -Vec3Dot(mBackward, mEye)};
}

void OpenGLView::RotateView(int axisIndex, double degrees)
{
    Mat3 q;
    q.SetAxisRotation(axisIndex, degrees * kDegToRad);
    TurnCamera(mEye, mRight, mUp, mBackward, q, true);
    OrthonormalizeCamera();
}

void OpenGLView::RotateViewEuler(double a, double b, double c)
{
    Transform3D q;
    q.SetEulerRotation(a * kDegToRad, b * kDegToRad, c * kDegToRad);
    TurnCamera(mEye, mRight, mUp, mBackward, q.m, true);
    OrthonormalizeCamera();
}

void OpenGLView::RotateViewAboutAxis(const Vec3D& axis, double degrees, bool orbit)
{
    // A zero axis gives no direction to turn about, so the camera stays put.
    if (Vec3LengthSq(axis) == 0.0)
        return;
    Mat3 q;
    q.SetRotation(axis, degrees * kDegToRad);
    TurnCamera(mEye, mRight, mUp, mBackward, q, orbit);
    OrthonormalizeCamera();
}

void OpenGLView::RotateCameraAboutWorldAxis(const Vec3D& axis, double degrees)
{
    if (Vec3LengthSq(axis) == 0.0)
        return;
    Mat3 m;
    m.SetRotation(axis, degrees * kDegToRad);
    // Here the rotation acts in world coordinates, about an axis through the origin, and the eye
    // goes with the frame; RotateViewAboutAxis reads its axis in camera coordinates instead.
    for (Vec3D* v : {&mEye, &mRight, &mUp, &mBackward})
        m.Transform(*v, *v);
    OrthonormalizeCamera();
}

// ---- Field of view ----

float OpenGLView::VerticalToHorizontalFOV(float v, float w, float h) const
{
    if (v <= 0.0f)
        v = mFOV;
    if (w <= 0.0f || h <= 0.0f)
    {
        w = FovWidth(*this);
        h = FovHeight(*this);
    }
    // Half-angle tangents scale with the sides of the window, not the angles themselves: 25
    // degrees at a ratio of 2 gives about 47.8, not 50.
    return float(2.0 * std::atan(w * TanHalf(v) / h) / kDegToRad);
}

float OpenGLView::HorizontalToVerticalFOV(float a, float w, float h) const
{
    if (a <= 0.0f)
        a = mFOV;
    if (w <= 0.0f || h <= 0.0f)
    {
        w = FovWidth(*this);
        h = FovHeight(*this);
    }
    return float(2.0 * std::atan(h * TanHalf(a) / w) / kDegToRad);
}

// Records the angles a window of exactly the limiting aspect would have, and leaves mFOV unchanged
// until the field of view is set or the window resized. A limit of zero or less switches the
// mechanism off.
void OpenGLView::SetFOVLimit(float vertical, float aspectLimit)
{
    mAspectLimit = aspectLimit;
    mHFOVAtLimit = VerticalToHorizontalFOV(vertical, aspectLimit, 1.0f);
    mVFOVAtLimit = vertical;
}

void OpenGLView::SetVerticalFOV(float v)
{
    mFOV = v;
    if (mAspectLimit > 0.0f)
    {
        // A window narrower than the limit is governed by its horizontal angle, a wider one by its
        // vertical angle. Both stored angles are refreshed either way, so OnClientResized can pick
        // up from either side of the limit.
        if (mAspect <= mAspectLimit)
        {
            mHFOVAtLimit = VerticalToHorizontalFOV(v, 0.0f, 0.0f);
            mVFOVAtLimit = HorizontalToVerticalFOV(mHFOVAtLimit, mAspectLimit, 1.0f);
        }
        else
        {
            mVFOVAtLimit = v;
            mHFOVAtLimit = VerticalToHorizontalFOV(v, mAspectLimit, 1.0f);
        }
    }
    mWindowMatrixValid = false;
}

void OpenGLView::SetHorizontalFOV(float h)
{
    SetVerticalFOV(HorizontalToVerticalFOV(h, 0.0f, 0.0f));
}

// The nominal angle is the vertical one at the limiting aspect. In a narrower window the matching
// horizontal angle is applied instead, which makes the actual vertical angle larger. GetNominalFOV
// reverses this.
void OpenGLView::SetNominalFOV(float v)
{
    if (mAspectLimit > 0.0f && mAspect < mAspectLimit)
        SetHorizontalFOV(VerticalToHorizontalFOV(v, mAspectLimit, 1.0f));
    else
        SetVerticalFOV(v);
}

float OpenGLView::GetNominalFOV() const
{
    if (mAspectLimit > 0.0f && mAspect < mAspectLimit)
        return HorizontalToVerticalFOV(mHFOVAtLimit, mAspectLimit, 1.0f);
    return mFOV;
}

float OpenGLView::GetNarrowFOV() const
{
    const float w = FovWidth(*this), h = FovHeight(*this);
    // The smaller of the two angles decides whether a sphere fits; in a window at least as wide as
    // tall that is the vertical one.
    if (w >= h || h == 0.0f)
        return mFOV;
    return VerticalToHorizontalFOV(mFOV, 0.0f, 0.0f);
}

void OpenGLView::SetOrthogonal(bool on)
{
    if (on == mOrthogonal)
        return;
    // How far the eye lies from the origin along the view direction; its sideways offset plays no
    // part in the switch.
    const double d = Vec3Dot(mEye, mBackward);
    // The sine matches FitSphere, so a sphere that just fits in one projection still fits after
    // the switch: at distance 4.62 and 25 degrees the half height is 1.
    const double s = std::sin(mFOV * kDegToRad / 2.0);
    if (on)
        mHalfHeight = float(d * s);
    else
    {
        // Only the part of the eye along mBackward is replaced, so the sideways position survives,
        // and switching there and back restores the distance.
        Vec3AddScaledTo(mEye, -d, mBackward);
        Vec3AddScaledTo(mEye, mHalfHeight / s, mBackward);
    }
    mOrthogonal = on;
    mWindowMatrixValid = false;
    Invalidate(this, true);
}

void OpenGLView::UpdateAspect()
{
    int w = GetWidth();
    const int h = GetHeight();
    if (mStereoMode == kStereoSideBySide)
        w /= 2;
    // Without a height there is no ratio to take, and the pixel aspect alone stands in.
    mAspect = h == 0 ? mPixelAspect : float(w) / float(h) * mPixelAspect;
}

void OpenGLView::OnClientResized()
{
    UpdateAspect();
    // Above the limit the vertical angle is held; below it the horizontal one is. With a limit of
    // 1 and 25 degrees, a window of 400 by 800 gets a vertical angle of about 47.8.
    if (mAspectLimit > 0.0f)
        mFOV = mAspectLimit < mAspect ? mVFOVAtLimit : HorizontalToVerticalFOV(mHFOVAtLimit, 0.0f, 0.0f);
    mWindowMatrixValid = false;
    InvalidateKeepingScene(this, true);
    // The stored ranges are out of date: the next document size updates the bars.
    ForgetScrollRanges();
    // Must run before the two assignments below: SetDocumentSize finds the old centre from the
    // previous window size.
    UpdateScrollSize();
    mPrevWidth = GetWidth();
    mPrevHeight = GetHeight();
}

// ---- Fitting ----

// The part of the drawing width (or height) a fit may fill: all of it but the export's borders.
double OpenGLView::FitFraction(bool horizontal) const
{
    const int size = horizontal ? GetWidth() : GetHeight();
    const int border = horizontal ? mFitBorderX : mFitBorderY;
    if (border <= 0 || size <= 0)
        return 1.0;
    // Borders of 100 in a width of 1000 leave 0.8. The floor keeps the fraction positive when the
    // borders fill the window, since the fits divide by it.
    return std::max(1.0 - 2.0 * border / size, 0.02);
}

void OpenGLView::FitSphere(const Vec3D* centre, double radius)
{
    StopZoomThrow();
    // Enlarging the sphere by the tighter direction's fraction keeps it inside both pairs of
    // borders.
    radius /= std::min(FitFraction(true), FitFraction(false));
    if (mOrthogonal)
    {
        // The half width seen is mAspect * mHalfHeight, so in a window taller than wide the radius
        // has to be divided by the aspect.
        mHalfHeight = float(GetWidth() < GetHeight() ? radius / mAspect : radius);
        const double d = Vec3Dot(mEye, mBackward);
        Vec3Scale(mEye, mBackward, d);
    }
    else
    {
        // The sine, not the tangent, because the sight lines touch the sphere in front of its
        // centre; a tangent would cut off its outline. A null centre means the origin.
        const double distance = radius / std::sin(GetNarrowFOV() * kDegToRad / 2.0);
        Vec3Scale(mEye, mBackward, distance);
        if (centre)
            Vec3AddTo(mEye, *centre);
    }
    mCurrentEyePos = mEye;
    mWindowMatrixValid = false;
}

// Begins a fit: ExtendFitBounds is then called for each point and ApplyFitBounds sets the view.
// Projection, camera directions and window size must stay the same throughout, as the record holds
// values derived from them.
void OpenGLView::BeginFitBounds(FitBounds& record, double extraRadius, double angle2D) const
{
    record = FitBounds();
    record.angle2D = angle2D;
    if (!Is3D())
        return;
    if (mOrthogonal)
        record.hExtraRadius = record.vExtraRadius = extraRadius;
    else
    {
        // The slopes say how far the eye must back off per unit of offset from the view axis: 1
        // for an opening of 90 degrees without borders, more for narrower ones.
        record.vSlope = 1.0 / (TanHalf(mFOV) * FitFraction(false));
        record.hSlope = 1.0 / (TanHalf(mFOV) * mAspect * FitFraction(true));
        // A ball of radius r around a point needs r / sin of the half angle in extra distance, for
        // the same reason as in FitSphere.
        record.vExtraRadius = extraRadius / std::sin(mFOV * kDegToRad / 2.0);
        record.hExtraRadius = extraRadius / std::sin(std::atan(1.0 / record.hSlope));
    }
}

void OpenGLView::ExtendFitBounds(FitBounds& record, const Vec3D& p) const
{
    if (!Is3D())
    {
        const double a = record.angle2D * kDegToRad;
        const double c = std::cos(a), s = std::sin(a);
        // Turned in the same sense as WorldToClient2D, so the box is measured along the window's
        // sides.
        const double x = p.x * c - p.y * s;
        const double y = p.x * s + p.y * c;
        record.minX = std::min(record.minX, x);
        record.maxX = std::max(record.maxX, x);
        record.minY = std::min(record.minY, y);
        record.maxY = std::max(record.maxY, y);
        return;
    }
    if (mOrthogonal)
    {
        const double x = Vec3Dot(mRight, p), y = Vec3Dot(mUp, p);
        record.minX = std::min(record.minX, x);
        record.maxX = std::max(record.maxX, x);
        record.minY = std::min(record.minY, y);
        record.maxY = std::max(record.maxY, y);
        return;
    }
    // The distance at which the point just touches the edge of the view. With slope 1, a point 3
    // above the axis and 2 towards the viewer needs 5: the depth to it is then 3, and so is the
    // half height seen there. The largest need of all points decides.
    const double back = Vec3Dot(mBackward, p);
    const double horizontal = std::fabs(Vec3Dot(mRight, p)) * record.hSlope + back + record.hExtraRadius;
    const double vertical = std::fabs(Vec3Dot(mUp, p)) * record.vSlope + back + record.vExtraRadius;
    record.largestDistance = std::max(record.largestDistance, std::max(horizontal, vertical));
}

void OpenGLView::ApplyFitBounds(const FitBounds& record)
{
    StopZoomThrow();
    if (!Is3D())
    {
        // Holds when no point has been added, and the view is then left as it is.
        if (record.minX > record.maxX || record.minY > record.maxY)
            return;
        const int bar = GetScrollBarThickness();
        const double availableW = (HasVerticalScrollBar() ? GetWidth() : GetWidth() - bar) - 2.0 * mFitBorderX;
        const double availableH =
            (HasHorizontalScrollBar() ? GetHeight() : GetHeight() - bar) - 2.0 * mFitBorderY;
        const double rangeX = record.maxX - record.minX;
        const double rangeY = record.maxY - record.minY;
        double f = std::fabs(availableH / rangeY);
        // f is in pixels per world unit, and the direction that allows less decides. A flat range
        // in y would divide by zero, so the width decides; if nothing finite remains, the zoom
        // stays.
        if (rangeY == 0.0 || (rangeX != 0.0 && std::fabs(availableW / rangeX) < f))
            f = std::fabs(availableW / rangeX);
        if (!std::isfinite(f))
            return;
        mZoom2D = float(f / GetClientHeight());
        // ScrollTo clamps against the document size, so the new size has to be in place first.
        UpdateScrollSize();
        // Puts the middle of the bounds half of availableW from the left. At f = 10, with left
        // -50, bounds 0 to 20 and 200 pixels available, x is 100 - (-500 + 100) = 500.
        double x = f * (record.maxX + record.minX) / 2.0 - (f * mLeft2D + availableW / 2.0);
        double y = f * mTop2D - f * (record.maxY + record.minY) / 2.0 - availableH / 2.0;
        // Asked again because the new document size may have changed the bars. The strip set aside
        // for an absent bar is part of the window, so half of it goes on each side.
        if (!HasVerticalScrollBar())
            x -= bar / 2.0;
        if (!HasHorizontalScrollBar())
            y -= bar / 2.0;
        ScrollTo(float(x), float(y));
        return;
    }
    if (mOrthogonal)
    {
        if (record.minX > record.maxX || record.minY > record.maxY)
            return;
        const double minX = record.minX - record.hExtraRadius, maxX = record.maxX + record.hExtraRadius;
        const double minY = record.minY - record.vExtraRadius, maxY = record.maxY + record.vExtraRadius;
        // The view stays centred on the origin, so the side reaching farther counts for both. With
        // an aspect of 2 and no borders, m = 4 needs a half height of 2 and o = 3 needs 3, so 3 is
        // used.
        const double m = std::max(std::fabs(minX), std::fabs(maxX));
        const double o = std::max(std::fabs(minY), std::fabs(maxY));
        mHalfHeight = float(std::max(o / FitFraction(false), m / (mAspect * FitFraction(true))));
    }
    else if (record.largestDistance > -9.99999e99)
        Vec3Scale(mEye, mBackward, record.largestDistance);
    mCurrentEyePos = mEye;
    mWindowMatrixValid = false;
}

// ---- Per frame ----

void OpenGLView::UpdateViewport()
{
    const int w = GetWidth(), h = GetHeight();
    if (mStereoMode == kStereoSideBySide && m3D)
    {
        const int half = w / 2;
        mViewport[0] = mCurrentEye == mLeftHalfEye ? 0 : half;
        mViewport[1] = 0;
        mViewport[2] = half;
        mViewport[3] = h;
    }
    else
    {
        mViewport[0] = mViewport[1] = 0;
        mViewport[2] = w;
        mViewport[3] = h;
    }
    glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
    if (mStereoMode == kStereoAnaglyph && m3D)
    {
        gColorMask[0] = gColorMask[1] = gColorMask[2] = false;
        // Channels 0, 1 and 2 are red, green and blue, and 3 stands for green and blue together.
        // The alpha mask is not touched in this branch.
        const int channel = mCurrentEye == 2 ? mChannel2 : mChannel1;
        if (channel == 3)
            gColorMask[1] = gColorMask[2] = true;
        else
            gColorMask[channel] = true;
    }
    else
        gColorMask[0] = gColorMask[1] = gColorMask[2] = gColorMask[3] = true;
    glColorMask(gColorMask[0], gColorMask[1], gColorMask[2], gColorMask[3]);
    CheckGLError("UpdateViewport");
}

void OpenGLView::ApplyProjection(int matrixMode)
{
    glMatrixMode(GLenum(matrixMode));
    glLoadIdentity();
    const double w = mViewport[2], h = mViewport[3];
    if (matrixMode == GL_MODELVIEW)
    {
        // In the modelview matrix the projection is followed by a step to pixels counted from the
        // top left: at 800 by 600 the centre (0, 0) becomes (400, 300) and (-1, 1) becomes (0, 0).
        // It is issued first because OpenGL applies the last multiplied matrix first.
        glScalef(float(w / 2.0), float(-h / 2.0), 1.0f);
        glTranslatef(1.0f, -1.0f, 0.0f);
    }
    if (mSelectionMode)
    {
        const double s = mLargePick ? 6.0 : 1.0;
        GLint viewport[4] = {mViewport[0], mViewport[1], mViewport[2], mViewport[3]};
        // Has to precede the projection so that it narrows the projected view to the few pixels
        // around the pick point.
        gluPickMatrix(mPickX, mPickY, s, s, viewport);
    }
    if (m3D)
    {
        if (mOrthogonal)
            glOrtho(-mAspect * mHalfHeight, mAspect * mHalfHeight, -mHalfHeight, mHalfHeight, mNear, mFar);
        else if (mStereoMode != kStereoOff)
        {
            const double t = TanHalf(mFOV) * mNear;
            const double distance = Vec3Dot(mEye, mBackward);
            // Skews the frustum so that both eyes' views coincide at the depth of the origin. With
            // near 0.1, separation 0.05 and distance 5 the shift is 0.001, which at depth 5 has
            // grown to 0.05, cancelling the sideways move of the eye in SetViewingMatrix.
            double shift = distance != 0.0 ? mNear * mEyeSeparation / distance : 0.0;
            if (mCurrentEye == 2)
                shift = -shift;
            glFrustum(-t * mAspect + shift, t * mAspect + shift, -t, t, mNear, mFar);
        }
        else
            gluPerspective(mFOV, mAspect, mNear, mFar);
    }
    else
    {
        Compute2DVisible();
        // Uses the rectangle before it is widened below; the turn itself comes later, from the
        // modelview matrix.
        glOrtho(mVisLeft, mVisRight, mVisBottom, mVisTop, 1.0, 20.0);
        // What can appear once the picture is turned.
        const double a = -mAngle2D * kDegToRad;
        const double c = std::cos(a), s = std::sin(a);
        const double xs[2] = {mVisLeft, mVisRight}, ys[2] = {mVisBottom, mVisTop};
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        for (double x : xs)
            for (double y : ys)
            {
                const double tx = x * c - y * s, ty = x * s + y * c;
                minX = std::min(minX, tx);
                maxX = std::max(maxX, tx);
                minY = std::min(minY, ty);
                maxY = std::max(maxY, ty);
            }
        // From here on the visible limits are the box around the turned window: at 90 degrees, -2
        // to 2 by -1 to 1 becomes -1 to 1 by -2 to 2. Compute2DVisible starts afresh on each call,
        // so the box does not keep growing.
        mVisLeft = minX;
        mVisRight = maxX;
        mVisBottom = minY;
        mVisTop = maxY;
    }
    // The mode ends as modelview whichever matrix was asked for; SetViewingMatrix and
    // ComputeWindowMatrix depend on it.
    glMatrixMode(GL_MODELVIEW);
    CheckGLError("ApplyProjection");
}

void OpenGLView::LoadPageProjection(double left, double right, double bottom, double top)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, 1.0, 2000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Moves the page plane z = 0 into the depth range, leaving z from -1000 to 999 visible.
    glTranslated(0.0, 0.0, -1000.0);
    mWindowMatrixValid = false;
    CheckGLError("LoadPageProjection");
}

void OpenGLView::SetViewingMatrix(int matrixMode, bool placeLights)
{
    NoteViewBound();
    ApplyProjection(matrixMode);
    // When everything goes into the modelview matrix, it already holds the projection, and
    // clearing it would lose that.
    if (matrixMode != GL_MODELVIEW)
        glLoadIdentity();
    if (m3D)
    {
        if (mStereoMode != kStereoOff && mCurrentEye != 0)
        {
            // The eyes stand mEyeSeparation to either side of mEye, so they are twice that apart.
            // mCurrentEyePos follows, because the facing tests measure from it.
            const double x = mCurrentEye == 1 ? -mEyeSeparation : mEyeSeparation;
            Vec3AddScaled(mCurrentEyePos, mEye, x, mRight);
            glTranslatef(float(-x), 0.0f, 0.0f);
        }
        else
            mCurrentEyePos = mEye;
        // OpenGL transforms a light's position by the modelview matrix in force when it is set, so
        // lights fixed to the eye come before the camera transform and those fixed to the model
        // after it.
        if (placeLights)
        {
            EnableCurrentLights();
            PlaceEyeFixedLights();
        }
        // The eye offset is expressed in camera axes because it is multiplied in before the
        // rotation. The model transform between them therefore acts along the screen's axes.
        glTranslated(-Vec3Dot(mRight, mEye), -Vec3Dot(mUp, mEye), -Vec3Dot(mBackward, mEye));
        ApplyModelTransform();
        // OpenGL stores matrices by column, so each group of four is a column and the camera
        // vectors form the rows, as in GetViewTransform.
        const GLdouble rotation[16] = {mRight.x, mUp.x, mBackward.x, 0, mRight.y, mUp.y, mBackward.y, 0,
                                       mRight.z, mUp.z, mBackward.z, 0, 0,         0,    0,           1};
        glMultMatrixd(rotation);
        if (placeLights)
            PlaceModelFixedLights();
    }
    else
    {
        // Places z = 0 inside the depth range of 1 to 20 used by the 2D glOrtho.
        glTranslatef(0.0f, 0.0f, -10.0f);
        ApplyModelTransform();
        glRotatef(mAngle2D, 0.0f, 0.0f, 1.0f);
    }
    mWindowMatrixValid = false;
    CheckGLError("SetViewingMatrix");
}

// ---- Window projection and queries ----

void OpenGLView::ComputeWindowMatrix()
{
    if (mWindowMatrixValid)
        return;
    // On failure mWindowMatrixValid stays false, which is how GetWindowMatrix notices.
    if (!PreOpenGL())
        return;
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Gathers projection, camera and pixel scaling in one matrix, using the viewport last set by
    // UpdateViewport. Selection and lights are handled by the caller's state and the false
    // argument respectively.
    SetViewingMatrix(GL_MODELVIEW, false);
    glGetFloatv(GL_MODELVIEW_MATRIX, mWindowMatrix);
    glPopMatrix();
    glMatrixMode(GLenum(mode));
    PostOpenGL();
    // Set last, because SetViewingMatrix clears the flag.
    mWindowMatrixValid = true;
}

bool OpenGLView::GetWindowMatrix(double out[16])
{
    // A matrix computed while picking holds the pick region.
    if (mSelectionMode)
        return false;
    // Forces a new computation, as the cached matrix may date from a pick.
    mWindowMatrixValid = false;
    ComputeWindowMatrix();
    if (!mWindowMatrixValid)
        return false;
    for (int i = 0; i < 16; ++i)
        out[i] = mWindowMatrix[i];
    return true;
}

void OpenGLView::ProjectToWindowF(Vec3F& out, const Vec3F& p)
{
    NoteViewBound();
    ComputeWindowMatrix();
    // The matrix is stored by column, so each output row takes every fourth element.
    const float* m = mWindowMatrix;
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // The perspective division; a point with w of zero is returned undivided. x and y are pixels
    // from the viewport's top left corner, while z keeps OpenGL's range of -1 to 1 between the
    // near and far planes.
    if (w != 0.0f)
    {
        x /= w;
        y /= w;
        z /= w;
    }
    out = Vec3F{x, y, z};
}

void OpenGLView::ProjectToWindow(Vec3D& out, const Vec3D& p)
{
    NoteViewBound();
    ComputeWindowMatrix();
    const float* m = mWindowMatrix;
    double x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    double y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    double z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w != 0.0)
    {
        x /= w;
        y /= w;
        z /= w;
    }
    out = Vec3D{x, y, z};
}

double OpenGLView::DotTowardViewer(const Vec3D& p, const Vec3D& v, bool normalise) const
{
    NoteViewBound();
    return DotTowardEye(p, v, normalise);
}

// Positive when v points towards the eye. Without normalising, the result grows with the distance
// to the eye, but its sign, which is all the facing tests use, is the same.
double OpenGLView::DotTowardEye(const Vec3D& p, const Vec3D& v, bool normalise) const
{
    if (mOrthogonal)
        return Vec3Dot(v, mBackward);
    Vec3D toEye;
    Vec3Sub(toEye, mCurrentEyePos, p);
    if (normalise)
        Vec3Normalize(toEye);
    return Vec3Dot(v, toEye);
}

bool OpenGLView::IsFacingViewer(const Vec3D& point, const Vec3D& normal, bool useMatrix)
{
    if (mRecording && !useMatrix)
    {
        // A recording stays good while every side it asked about faces the same way.
        const bool facing = DotTowardEye(point, normal, false) > 0.0;
        // The answer is stored with its question so that FacingAnswersHold can ask it again from a
        // later camera. This branch skips NoteViewBound.
        mFacingQueries.push_back(FacingQuery{point, normal, facing});
        return facing;
    }
    NoteViewBound();
    if (useMatrix)
    {
        ComputeWindowMatrix();
        const float* m = mWindowMatrix;
        // Depth grows away from the viewer, so a normal that lowers it faces him. The point is
        // ignored, but the model transform, which DotTowardEye leaves out, is included. An edge-on
        // normal counts as facing here, unlike below.
        return normal.x * m[2] + normal.y * m[6] + normal.z * m[10] <= 0.0;
    }
    return DotTowardViewer(point, normal, false) > 0.0;
}

bool OpenGLView::IsFacingViewerF(const Vec3F& point, const Vec3F& normal, bool useMatrix)
{
    const Vec3D p{point.x, point.y, point.z};
    const Vec3D n{normal.x, normal.y, normal.z};
    // Without the matrix this overload logs no query even while recording; it calls NoteViewBound
    // instead.
    if (useMatrix)
        return IsFacingViewer(p, n, true);
    NoteViewBound();
    return DotTowardViewer(p, n, false) > 0.0;
}

void OpenGLView::GetFacingAnswers(const std::vector<FacingQuery>& queries, std::vector<bool>& answers) const
{
    answers.resize(queries.size());
    // The same strict comparison as when the query was recorded, so an edge-on side again counts
    // as facing away.
    for (size_t i = 0; i < queries.size(); ++i)
        answers[i] = DotTowardEye(queries[i].point, queries[i].normal, false) > 0.0;
}

bool OpenGLView::FacingAnswersHold(const std::vector<FacingQuery>& queries) const
{
    for (const FacingQuery& q : queries)
        if ((DotTowardEye(q.point, q.normal, false) > 0.0) != q.facing)
            return false;
    return true;
}

bool OpenGLView::IsFacingViewer(const Vec3D& point, const Vec3D& normal)
{
    return IsFacingViewer(point, normal, false);
}

bool OpenGLView::WindowPoints(const Vec3D* points, int count, Vec2D* window)
{
    // The matrices in force now, whatever the drawing code has pushed on top of the camera.
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    // In selection or feedback mode the projection may be narrowed to a pick region, so no window
    // position is given.
    if (mode != GL_RENDER)
        return false;
    NoteViewBound();
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double m[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + r] * modelview[c * 4 + k];
            m[c * 4 + r] = sum;
        }
    for (int i = 0; i < count; ++i)
    {
        const Vec3D& p = points[i];
        const double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        // Written so that a NaN fails too. A point at or behind the eye ends the call, and entries
        // already written to window stay changed.
        if (!(w > 1e-9))
            return false;
        const double x = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w;
        const double y = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w;
        // Follows OpenGL's window convention, with y counted up from the bottom, whereas
        // ProjectToWindow counts it down from the top.
        window[i] = Vec2D{viewport[0] + 0.5 * (x + 1.0) * viewport[2], viewport[1] + 0.5 * (y + 1.0) * viewport[3]};
    }
    return true;
}

void OpenGLView::GetDirectionToViewer(Vec3D& out, const Vec3D& p) const
{
    NoteViewBound();
    if (!m3D)
        out = Vec3D{0, 0, 1};
    else if (mOrthogonal)
        Vec3Neg(out, mCurrentEyePos);
    else
        Vec3Sub(out, mCurrentEyePos, p);
}

void OpenGLView::GetPickRay(Vec3D& origin, Vec3D& direction, int x, int y) const
{
    // In side-by-side stereo the width is that of one half, so x must be measured within that
    // half. The height is at least 1 because it is divided by.
    const int w = int(FovWidth(*this)), h = std::max(int(FovHeight(*this)), 1);
    if (!m3D)
    {
        Vec2D world;
        ClientToWorld2D(world, x, y);
        // A flat drawing is looked at straight down, from just above its plane.
        origin = Vec3D{world.x, world.y, 1.0};
        direction = Vec3D{0, 0, -1};
        return;
    }
    Vec3D o;
    Vec3Scale(o, mRight, double(x - w / 2));
    Vec3AddScaledTo(o, double(h / 2 - y), mUp);
    if (mOrthogonal)
    {
        // One pixel covers 2 * mHalfHeight / h world units; the rays are parallel and only their
        // origin moves.
        Vec3AddScaled(origin, mEye, 2.0 * mHalfHeight / h, o);
        Vec3Neg(direction, mBackward);
    }
    else
    {
        origin = mEye;
        // At a height of 600, y = 0 is 300 pixels above the middle, and 300 * 2 * tan / 600 is the
        // tangent of the half angle: exactly the top edge.
        Vec3Scale(direction, o, 2.0 * TanHalf(mFOV) / h);
        Vec3SubFrom(direction, mBackward);
        Vec3Normalize(direction);
    }
}

// ---- Stereo ----

void OpenGLView::SetStereoMode(int type)
{
    struct StereoType
    {
        int mode, leftHalfEye, channel1, channel2;
        float tint[3];
    };
    // Indexed by the type argument; GetStereoMode finds the index again from the stored fields, so
    // a new row needs a matching case there.
    static const StereoType kTypes[] = {
        {kStereoOff, 1, 0, 3, {1, 1, 1}},         {kStereoSideBySide, 1, 0, 3, {1, 1, 1}},
        {kStereoSideBySide, 2, 0, 3, {1, 1, 1}},  {kStereoAnaglyph, 1, 0, 3, {0.8f, 0.6f, 1.0f}},
        {kStereoAnaglyph, 1, 0, 2, {0.8f, 0, 1}}, {kStereoAnaglyph, 1, 0, 1, {0.8f, 0.8f, 0}},
        {kStereoAnaglyph, 1, 3, 0, {0.8f, 0.6f, 1}}, {kStereoAnaglyph, 1, 2, 0, {0.8f, 0, 1}},
        {kStereoAnaglyph, 1, 1, 0, {0.8f, 0.8f, 0}}};
    if (type < 0 || type > 8)
        return;
    const StereoType& t = kTypes[type];
    mStereoMode = t.mode;
    // Settings belonging to other modes are kept, so they survive a switch away and back.
    if (t.mode == kStereoSideBySide)
        mLeftHalfEye = t.leftHalfEye;
    if (t.mode == kStereoAnaglyph)
    {
        mChannel1 = t.channel1;
        mChannel2 = t.channel2;
        for (int i = 0; i < 3; ++i)
            mTint[i] = t.tint[i];
    }
    if (PreOpenGL())
    {
        for (bool& b : gColorMask)
            b = true;
        // Opens all channels at once, since the mask of an earlier anaglyph pass would otherwise
        // hold until the next UpdateViewport.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (mStereoMode == kStereoAnaglyph && m3D)
            SetMaterialColor3f(1.0f, 1.0f, 1.0f);
        PostOpenGL();
    }
    UpdateAspect();
    mWindowMatrixValid = false;
    Invalidate(this, true);
}

int OpenGLView::GetStereoMode() const
{
    switch (mStereoMode)
    {
    case kStereoOff:
        return 0;
    case kStereoSideBySide:
        return mLeftHalfEye == 2 ? 2 : 1;
    case kStereoAnaglyph:
        // The first three anaglyph rows have mChannel1 at 0 and differ in mChannel2; the last
        // three have mChannel2 at 0 and differ in mChannel1.
        if (mChannel2 == 3)
            return 3;
        if (mChannel2 == 2)
            return 4;
        if (mChannel2 == 1)
            return 5;
        return mChannel1 == 3 ? 6 : mChannel1 == 2 ? 7 : 8;
    default:
        return -1;
    }
}

// ---- Locked views ----

bool OpenGLView::SyncOtherViews()
{
    if (!gViewsLocked || !m3D)
        return false;
    bool changed = false;
    for (NewView* v = GetFirstView(); v; v = v->next)
    {
        // The list may hold other kinds of view, which the cast filters out.
        auto* other = dynamic_cast<OpenGLView*>(v);
        if (!other || other == this || !other->m3D)
            continue;
        // Assigned directly, because SetOrthogonal would recompute the eye or the half height that
        // are copied here.
        other->mOrthogonal = mOrthogonal;
        other->mEye = mEye;
        other->mRight = mRight;
        other->mUp = mUp;
        other->mBackward = mBackward;
        other->mHalfHeight = mHalfHeight;
        // Goes through the setter so that the other view's aspect limit angles are worked out for
        // its own window shape.
        other->SetVerticalFOV(mFOV);
        other->mWindowMatrixValid = false;
        Invalidate(other, true);
        changed = true;
    }
    return changed;
}

void OpenGLView::StopLinkedThrows(bool zoomOnly, bool alsoPivot)
{
    if (!gViewsLocked || !m3D)
        return;
    // This view's own throws go on; only the other 3D views are stopped.
    for (NewView* v = GetFirstView(); v; v = v->next)
    {
        auto* other = dynamic_cast<OpenGLView*>(v);
        if (!other || other == this || !other->m3D)
            continue;
        if (zoomOnly)
            other->StopZoomThrow();
        else
            other->StopRotationThrows(alsoPivot);
    }
}
