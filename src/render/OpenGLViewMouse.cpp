// Mouse navigation of the views: the modes of the buttons and the space bar, their cursors and
// hints, the drags that move the camera or the flat area, and the wheel.

#include "render/OpenGLView.h"

#include "kernel/StatusText.h"
#include "kernel/Tolerance.h"

#include <wx/cursor.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// The factor is this base raised to the pixels moved, so it compounds smoothly: 100 pixels give
// 1.006^100, about 1.82, and the same drag back undoes it.
constexpr double kZoomBase = 1.006;   // per pixel of a zoom drag
constexpr double kWheelBase = 1.06;   // per wheel notch
// Wheel deltas are divided by this, so a delta of 60 counts as half a notch and scales by the
// square root of kWheelBase.
constexpr double kWheelNotch = 120.0;
constexpr double kFOVRate = 0.1;      // degrees per pixel
constexpr float kMinFOV = 5.0f;
constexpr float kMaxFOV = 160.0f;
constexpr const char* kOrthogonalFOVText = "Can't change field-of-view (FOV)\nin orthogonal projection window.\n"
                                           "Use \"View->Orthogonal View\" to change\nback to a perspective view.";

// Successive 2D zoom moves keep the point that was under the button.
bool gZoomAnchored = false;

// Sine of half an angle given in degrees. A sphere seen from distance d fills a cone whose half
// angle has the sine radius / d, which is why the FOV drag works with sines, not tangents.
double SinHalf(double degrees)
{
    return std::sin(degrees * kDegToRad / 2.0);
}

// The cursors of the modes: not possible, zoom, tumble, twist, pan, field of view, pivot.
enum CursorIndex
{
    kCursorNo,
    kCursorZoom,
    kCursorTumble,
    kCursorTwist,
    kCursorPan,
    kCursorFOV,
    kCursorPivot,
    kNumCursors
};

// The cursors are created on the first call rather than at program start, when wxWidgets is not
// yet initialised. The static array keeps ownership, so callers must not delete the result.
const wxCursor* ModeCursor(CursorIndex index)
{
    static std::unique_ptr<wxCursor> cursors[kNumCursors];
    if (!cursors[0])
    {
        // The order must match CursorIndex, as the loop pairs the two by position.
        const wxStockCursor stock[kNumCursors] = {wxCURSOR_NO_ENTRY, wxCURSOR_MAGNIFIER, wxCURSOR_HAND,
                                                  wxCURSOR_POINT_LEFT, wxCURSOR_SIZING, wxCURSOR_SIZENS,
                                                  wxCURSOR_CROSS};
        for (int i = 0; i < kNumCursors; ++i)
            cursors[i] = std::make_unique<wxCursor>(stock[i]);
    }
    return cursors[index].get();
}
}  // namespace

// The mode is worked out afresh from the buttons and keys held now, and is not stored. It can
// therefore change in the middle of a drag, for example when the space bar goes down or a second
// button is pressed.
int OpenGLView::GetMouseMode() const
{
    // Any modifier besides the space bar turns mouse navigation off.
    const int keys = GetModifierState();
    if (!mGLEnabled || (keys & ~kSpaceBar) != 0)
        return kModeNone;
    int buttons = GetPressedButtons();
    // The middle button alone stands for left and right together.
    if (buttons & kMiddleButton)
        buttons |= kLeftButton | kRightButton;
    const bool left = (buttons & kLeftButton) != 0;
    const bool right = (buttons & kRightButton) != 0;
    const bool space = (keys & kSpaceBar) != 0;
    if (m3D)
    {
        if (right && !left)
            return space ? kModeFOV : kModeZoom;
        if (left && !right)
            return space ? kModePan : kModeTumble;
        if (left && right)
        {
            if (!mRotationAllowed)
                return kModeNotPossible;
            // The setting picks the default and the space bar swaps it: with gPivotAroundAxis on,
            // both buttons pivot and space makes them twist; with it off, it is the other way
            // round.
            return gPivotAroundAxis != space ? kModePivot : kModeTwist;
        }
        return space ? kModeReadyToPan : kModeNone;
    }
    // From here on the view is flat, and the space bar makes no difference.
    if (right && !left)
        return kModeZoom2D;
    if (left && !right)
        return kModePan2D;
    if (left && right)
        return mRotationAllowed ? kModeTwist2D : kModeNotPossible;
    return kModeNone;
}

const wxCursor* OpenGLView::GetModeCursor()
{
    switch (GetMouseMode())
    {
    case kModeNotPossible:
        return ModeCursor(kCursorNo);
    case kModeZoom:
    case kModeZoom2D:
        return ModeCursor(kCursorZoom);
    case kModeTumble:
        return ModeCursor(kCursorTumble);
    case kModeTwist:
    case kModeTwist2D:
        return ModeCursor(kCursorTwist);
    case kModeReadyToPan:
    case kModePan:
    case kModePan2D:
        return ModeCursor(kCursorPan);
    case kModeFOV:
        return ModeCursor(kCursorFOV);
    case kModePivot:
        return ModeCursor(kCursorPivot);
    default:
        // No special cursor applies; callers must be ready for null.
        return nullptr;
    }
}

void OpenGLView::GetMouseHints(std::string& left, std::string& right, std::string& both)
{
    left = right = both = "-";
    const int keys = GetModifierState();
    if (keys & (kShift | kCtrl))
        return;
    const bool space = (keys & kSpaceBar) != 0;
    if (!m3D)
    {
        left = "Pan";
        right = "Zoom";
    }
    else if (space)
    {
        left = "Pan";
        right = "FOV";
    }
    else
    {
        left = "Tumble";
        right = "Zoom";
    }
    // Here equality selects the twist, the mirror image of the pivot test in GetMouseMode; the two
    // must be changed together.
    if (mRotationAllowed)
        both = !m3D || gPivotAroundAxis == space ? "Twist" : "Pivot around axis";
}

void OpenGLView::StopZoomThrow()
{
    mZoomThrow.Stop();
}

void OpenGLView::StopRotationThrows(bool alsoPivot)
{
    mTumbleThrow.Stop();
    mTwistThrow.Stop();
    mTurnThrow.Stop();
    if (alsoPivot)
        mPivotThrow.Stop();
}

// In an orthogonal view distance does not affect size, so the visible half height is scaled
// instead and the distance limits play no part. In perspective the eye moves along mBackward: at
// distance 10 a factor of 0.5 shifts it by -5.
void OpenGLView::ScaleCameraDistance(double factor)
{
    if (mOrthogonal)
    {
        mHalfHeight = float(mHalfHeight * factor);
        mWindowMatrixValid = false;
        return;
    }
    const double d = Vec3Dot(mEye, mBackward);
    double distance = d * factor;
    // A negative limit means no limit. The maximum is applied last, so it wins if the two
    // conflict.
    if (mMinDistance >= 0.0)
        distance = std::max(distance, mMinDistance);
    if (mMaxDistance >= 0.0)
        distance = std::min(distance, mMaxDistance);
    Vec3D eye;
    Vec3AddScaled(eye, mEye, distance - d, mBackward);
    SetEye(eye);
}

void OpenGLView::OnMouseButtonDown(int button, int flags, int x, int y)
{
    NewView::OnMouseButtonDown(button, flags, x, y);
    // Keys (the space bar, Esc) reach the pane that was clicked.
    if (wxWindow* child = GetClientChild())
        child->SetFocus();
    // The pane losing the focus forgot the keys held: those of the press stand, so that a click in
    // an inactive pane acts as it would in the active one.
    UpdateModifierState(flags, false);
    BeginMouseAction(flags, x, y);
}

void OpenGLView::OnMouseButtonUp(int button, int flags, int x, int y)
{
    // EndMouseAction derives the mode from the pressed buttons, so it runs before the base class
    // handles the release.
    EndMouseAction(flags, x, y);
    NewView::OnMouseButtonUp(button, flags, x, y);
}

// Runs at each press, so with left then right in a 3D view that allows rotation, a tumble begins
// first and is then stopped in favour of a pivot or twist. The position of the press becomes a
// sample of the throw that the drag will feed.
void OpenGLView::BeginMouseAction(int /*flags*/, int x, int y)
{
    switch (GetMouseMode())
    {
    case kModeZoom:
        mZoomThrow.Stop();
        StopLinkedThrows(true, false);
        break;
    case kModeTumble:
        mTumbleThrow.AddSample(x, y);
        mTwistThrow.Stop();
        mTurnThrow.Stop();
        StopLinkedThrows(false, false);
        break;
    case kModeTwist:
    case kModeTwist2D:
        mTwistThrow.AddSample(x, y);
        mTumbleThrow.Stop();
        mTurnThrow.Stop();
        StopLinkedThrows(false, true);
        break;
    case kModeFOV:
        SetStatusText("Vertical FOV: %.1f degrees", double(mFOV));
        break;
    case kModePivot:
        mPivotThrow.AddSample(x, y);
        mTwistThrow.Stop();
        mTumbleThrow.Stop();
        mTurnThrow.Stop();
        StopLinkedThrows(false, false);
        break;
    default:
        break;
    }
}

void OpenGLView::EndMouseAction(int /*flags*/, int /*x*/, int /*y*/)
{
    switch (GetMouseMode())
    {
    case kModeTumble:
        mTumbleThrow.Release();
        break;
    case kModeTwist:
    case kModeTwist2D:
        mTwistThrow.Release();
        break;
    case kModePivot:
        mPivotThrow.Release();
        break;
    case kModeFOV:
        SetStatusText("%s", "");
        break;
    default:
        break;
    }
}

void OpenGLView::OnMouseMove(int flags, int x, int y)
{
    // The keys must be current before GetMouseMode is asked below.
    UpdateModifierState(flags, false);
    const wxPoint last = GetLastMousePoint();
    const float dx = float(x - last.x);
    const float dy = float(y - last.y);
    if (dx == 0.0f && dy == 0.0f)
    {
        NewView::OnMouseMove(flags, x, y);
        return;
    }
    const int mode = GetMouseMode();
    bool redraw = false;
    switch (mode)
    {
    case kModeZoom:
        mZoomThrow.AddSample(x, y);
        mZoomThrow.Apply(dx, dy);
        redraw = true;
        break;
    case kModeTumble:
        mTumbleThrow.AddSample(x, y);
        mTumbleThrow.Drag(dx, dy);
        redraw = true;
        break;
    case kModePivot:
        mPivotThrow.AddSample(x, y);
        mPivotThrow.Drag(dx, dy);
        redraw = true;
        break;
    case kModeTwist:
    case kModeTwist2D:
        mTwistThrow.AddSample(x, y);
        mTwistThrow.Apply(dx, dy);
        redraw = true;
        break;
    case kModePan:
    {
        // Keeps the divisions below valid for a window of zero height.
        const int h = std::max(GetHeight(), 1);
        // World units per pixel, in perspective measured at the depth of the origin. With a half
        // height of 5 and 500 pixels, k is 0.02, so dragging 50 pixels right moves the eye 1 unit
        // left.
        const double k = mOrthogonal ? 2.0 * mHalfHeight / h
                                     : std::tan(mFOV * kDegToRad / 2.0) * Vec3Dot(mEye, mBackward) * 2.0 / h;
        // The model follows the pointer.
        Vec3D eye;
        Vec3AddScaled(eye, mEye, -dx * k, mRight);
        Vec3AddScaledTo(eye, dy * k, mUp);
        SetEye(eye);
        InvalidateKeepingScene(this, false);
        SyncOtherViews();
        break;
    }
    case kModeFOV:
    {
        if (mOrthogonal)
        {
            SetMessage(this, "%s", kOrthogonalFOVText);
            break;
        }
        // Must be read before SetVerticalFOV changes the angle.
        const double before = SinHalf(GetNarrowFOV());
        const float fov = std::clamp(float(mFOV + (dx - dy) * kFOVRate), kMinFOV, kMaxFOV);
        SetVerticalFOV(fov);
        // The model keeps its apparent size.
        const double d = Vec3Dot(mEye, mBackward);
        Vec3D eye;
        // The distance scales by the ratio of the sines: going from 60 to 90 degrees at distance
        // 10 gives 10 * 0.5 / 0.707, about 7.07.
        Vec3AddScaled(eye, mEye, d * before / SinHalf(GetNarrowFOV()) - d, mBackward);
        SetEye(eye);
        SetStatusText("Vertical FOV: %.1f degrees", double(mFOV));
        InvalidateKeepingScene(this, false);
        SyncOtherViews();
        break;
    }
    case kModeZoom2D:
    {
        const wxPoint down = GetButtonDownPoint();
        // The anchor is taken once and reused by later moves, so rounding in the scroll position
        // does not make it drift.
        if (!gZoomAnchored)
        {
            Vec2D anchor;
            ClientToWorld2D(anchor, down.x, down.y);
            mZoomAnchorX = float(anchor.x);
            mZoomAnchorY = float(anchor.y);
            gZoomAnchored = true;
        }
        mZoom2D = float(mZoom2D * std::pow(kZoomBase, double(dx) - dy));
        UpdateScrollSize();
        Vec2D p;
        WorldToClient2D(p, mZoomAnchorX, mZoomAnchorY);
        // The anchor's position after zooming shows how far it slid. If it is now at x 130 and the
        // button went down at 100, scrolling 30 further brings it back.
        ScrollTo(float(mScrollX + p.x - down.x), float(mScrollY + p.y - down.y));
        redraw = true;
        break;
    }
    case kModePan2D:
        // Scrolling against the motion makes the content follow the pointer.
        ScrollTo(mScrollX - dx, mScrollY - dy);
        redraw = true;
        break;
    default:
        break;
    }
    // A move in any other mode drops the anchor, so a later zoom takes a new one.
    if (mode != kModeZoom2D)
        gZoomAnchored = false;
    // Pan and FOV have already invalidated the view themselves and leave redraw false.
    if (redraw)
        InvalidateKeepingScene(this, false);
    NewView::OnMouseMove(flags, x, y);
}

void OpenGLView::OnWheel(int delta)
{
    const double notches = delta / kWheelNotch;
    if (m3D)
    {
        mZoomThrow.Stop();
        StopLinkedThrows(true, false);
        // The exponent is negated because a positive delta must shorten the distance: 240 is two
        // notches, a factor of about 0.89.
        ScaleCameraDistance(std::pow(kWheelBase, -notches));
        InvalidateKeepingScene(this, false);
        SyncOtherViews();
        return;
    }
    const wxPoint at = GetLastMousePoint();
    Vec2D anchor;
    // Taken before mZoom2D changes, so that the point under the pointer can be scrolled back there
    // afterwards. Unlike the zoom drag, each wheel event takes its own anchor.
    ClientToWorld2D(anchor, at.x, at.y);
    mZoom2D = float(mZoom2D * std::pow(kWheelBase, notches));
    UpdateScrollSize();
    Vec2D p;
    WorldToClient2D(p, anchor.x, anchor.y);
    ScrollTo(float(mScrollX + p.x - at.x), float(mScrollY + p.y - at.y));
    Invalidate(this, false);
}
