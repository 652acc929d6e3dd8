// The 2D drawing area of OpenGLView: a rectangle of a flat world shown at a zoom, scrolled with the
// view's scroll bars and optionally turned.

#include "render/OpenGLView.h"

#include "kernel/Tolerance.h"

#include <algorithm>
#include <cmath>

namespace
{

// To the nearest integer, halves away from zero.
double Nint(double v)
{
    return std::round(v);
}
}  // namespace

void OpenGLView::SetScrollArea(float left, float bottom, float right, float top)
{
    // The sides may be given in either order: UpdateScrollSize takes absolute lengths, and the
    // mappings below carry the sign.
    mLeft2D = left;
    mBottom2D = bottom;
    mRight2D = right;
    mTop2D = top;
    UpdateScrollSize();
}

void OpenGLView::SetRotationAllowed(bool allowed, bool keepAngle)
{
    mRotationAllowed = allowed;
    if (!keepAngle)
    {
        StopRotationThrows(true);
        mAngle2D = 0.0f;
    }
}

// Pixels per world unit. mZoom2D is that scale divided by the client height, so a taller window
// enlarges the picture: height 500 and zoom 0.01 give 5 pixels per unit.
float OpenGLView::GetScaledHeight() const
{
    return float(GetClientHeight()) * mZoom2D;
}

void OpenGLView::UpdateScrollSize()
{
    const float scale = GetScaledHeight();
    SetDocumentSize(std::fabs(scale * (mRight2D - mLeft2D)), std::fabs(scale * (mBottom2D - mTop2D)), false);
}

void OpenGLView::SetDocumentSize(float width, float height, bool force)
{
    // Keep the point at the middle of the window where it was.
    const float cx = mDocWidth != 0.0f ? (float(mPrevWidth) / 2.0f + mScrollX) / mDocWidth : 0.5f;
    // mPrevWidth and mPrevHeight must still hold the size before a resize here. With an old width
    // of 400, scroll 300 and document 1000, cx is 0.5; a document of 2000 then scrolls to 0.5 *
    // 2000 - 200 = 800.
    const float cy = mDocHeight != 0.0f ? (float(mPrevHeight) / 2.0f + mScrollY) / mDocHeight : 0.5f;
    // Never zero or negative, because the world mappings and ScrollTo divide by the document size.
    mDocWidth = width > 0.0f ? width : 1.0f;
    mDocHeight = height > 0.0f ? height : 1.0f;
    if (mOffscreen)
        return;
    ClampScroll(mScrollX, mScrollY);
    // Beyond this size the bars and the centre are left alone; only the document size and the
    // clamped scroll have changed.
    if (mDocWidth > 2147483648.0f || mDocHeight > 2147483648.0f)
        return;
    const int w = int(std::floor(mDocWidth)), h = int(std::floor(mDocHeight));
    // The bars work in whole pixels, so a change that leaves both floored sizes equal only clamps
    // the scroll, unless force is set.
    if (w != GetScrollRangeX() || h != GetScrollRangeY() || force)
    {
        SetScrollRanges(w, h);
        ScrollTo(cx * float(w) - float(GetWidth()) / 2.0f, cy * float(h) - float(GetHeight()) / 2.0f);
    }
}

// The outer max wins when the document is smaller than the window: the upper limit is then
// negative and the scroll becomes 0.
void OpenGLView::ClampScroll(float& x, float& y) const
{
    x = std::max(0.0f, std::min(x, mDocWidth - float(GetWidth())));
    y = std::max(0.0f, std::min(y, mDocHeight - float(GetHeight())));
}

void OpenGLView::ScrollTo(float x, float y)
{
    ClampScroll(x, y);
    mScrollX = x;
    mScrollY = y;
    // mScrollX and mScrollY keep the fractional position in document pixels; the bars get it
    // rescaled to their whole-number range.
    SetScrollPositions(int(Nint(GetScrollRangeX() * x / mDocWidth)), int(Nint(GetScrollRangeY() * y / mDocHeight)));
}

wxRect OpenGLView::GetVisibleRect() const
{
    return wxRect(int(Nint(mScrollX)), int(Nint(mScrollY)), GetWidth(), GetHeight());
}

void OpenGLView::ScrollBy(int code, int trackPosition, bool horizontal)
{
    const float client = float(horizontal ? GetWidth() : GetHeight());
    const float document = horizontal ? mDocWidth : mDocHeight;
    const int range = horizontal ? GetScrollRangeX() : GetScrollRangeY();
    float position = horizontal ? mScrollX : mScrollY;
    switch (code)
    {
    case kScrollLineUp:
        position -= 5.0f;
        break;
    case kScrollLineDown:
        position += 5.0f;
        break;
    case kScrollPageUp:
        position -= client;
        break;
    case kScrollPageDown:
        position += client;
        break;
    case kScrollThumbTrack:
        // The reverse of the scaling in ScrollTo, from bar units to document pixels. An empty
        // range would divide by zero, so it means the start.
        position = range > 0 ? document / float(range) * float(trackPosition) : 0.0f;
        break;
    case kScrollTop:
        position = 0.0f;
        break;
    case kScrollBottom:
        position = document - client;
        break;
    default:
        break;
    }
    float x = horizontal ? position : mScrollX;
    float y = horizontal ? mScrollY : position;
    ClampScroll(x, y);
    // Compared after clamping, so a step against either end, or an unknown code, causes no redraw.
    if (x == mScrollX && y == mScrollY)
        return;
    ScrollTo(x, y);
    Invalidate(this, true);
    RedrawNow(this);
}

void OpenGLView::OnHScroll(int code, int trackPosition)
{
    ScrollBy(code, trackPosition, true);
}

void OpenGLView::OnVScroll(int code, int trackPosition)
{
    ScrollBy(code, trackPosition, false);
}

// ---- Pixels and world coordinates ----

namespace
{
// A document narrower than the window is centred in it.
double CentringOffset(int client, float document)
{
    // Cut to a whole pixel: a client of 400 and a document of 301 give 49, not 49.5.
    return client > document ? double(int((client - document) / 2.0f)) : 0.0;
}
}  // namespace

double OpenGLView::WorldXAtPixel(double px) const
{
    const double offset = CentringOffset(GetWidth(), mDocWidth);
    // With left -10, right 10, a document of 1000 in a window of 400 and scroll 300, pixel 200
    // gives -10 + 20 * 500 / 1000 = 0. The scroll is rounded as in GetVisibleRect.
    return mLeft2D + (mRight2D - mLeft2D) * (Nint(mScrollX) + px - offset) / mDocWidth;
}

double OpenGLView::WorldYAtPixel(double py) const
{
    const double offset = CentringOffset(GetHeight(), mDocHeight);
    // Pixel rows count down from the top edge, so the mapping starts at mTop2D and runs towards
    // mBottom2D.
    return mTop2D + (mBottom2D - mTop2D) * (Nint(mScrollY) + py - offset) / mDocHeight;
}

double OpenGLView::PixelOfWorldX(double x) const
{
    const double offset = CentringOffset(GetWidth(), mDocWidth);
    // The exact inverse of WorldXAtPixel; a change to the rounding or the offset in one must be
    // made in the other.
    return (x - mLeft2D) * mDocWidth / (mRight2D - mLeft2D) - Nint(mScrollX) + offset;
}

double OpenGLView::PixelOfWorldY(double y) const
{
    const double offset = CentringOffset(GetHeight(), mDocHeight);
    return (y - mTop2D) * mDocHeight / (mBottom2D - mTop2D) - Nint(mScrollY) + offset;
}

// The PixelsToWorld and WorldToPixels pairs convert displacements, so scroll and centring drop
// out. The sign stays: with the top above the bottom, a positive pixel step in y is a negative
// world step.
double OpenGLView::PixelsToWorldX(double n) const
{
    return n * (mRight2D - mLeft2D) / mDocWidth;
}

double OpenGLView::PixelsToWorldY(double n) const
{
    return n * (mBottom2D - mTop2D) / mDocHeight;
}

double OpenGLView::WorldToPixelsX(double d) const
{
    return d * mDocWidth / (mRight2D - mLeft2D);
}

double OpenGLView::WorldToPixelsY(double d) const
{
    return d * mDocHeight / (mBottom2D - mTop2D);
}

// Both go through the drawing's own mapping (whole-pixel centring and scroll), so a point is reported,
// and a click is read, exactly where the point is drawn.
void OpenGLView::ClientToWorld2D(Vec2D& out, double px, double py) const
{
    double x = WorldXAtPixel(px);
    double y = WorldYAtPixel(py);
    if (mAngle2D != 0.0f)
    {
        const double a = mAngle2D * kDegToRad;
        const double c = std::cos(a), sn = std::sin(a);
        // Turns by minus the angle, undoing WorldToClient2D: at 90 degrees (0, 1) goes back to (1,
        // 0). The old x is still needed for y, hence tx.
        const double tx = x * c + y * sn;
        y = -x * sn + y * c;
        x = tx;
    }
    out = Vec2D{x, y};
}

void OpenGLView::WorldToClient2D(Vec2D& out, double x, double y) const
{
    if (mAngle2D != 0.0f)
    {
        const double a = mAngle2D * kDegToRad;
        const double c = std::cos(a), sn = std::sin(a);
        const double tx = x * c - y * sn;
        y = x * sn + y * c;
        x = tx;
    }
    out = Vec2D{PixelOfWorldX(x), PixelOfWorldY(y)};
}

void OpenGLView::Compute2DVisible()
{
    // Only an empty rectangle is widened (the projection needs some extent): a fixed minimum width
    // would stop the zoom of small diagrams and stretch them.
    mVisLeft = WorldXAtPixel(0);
    mVisRight = WorldXAtPixel(GetWidth());
    mVisTop = WorldYAtPixel(0);
    mVisBottom = WorldYAtPixel(GetHeight());
    // The minimum grows with the coordinate, since a fixed tiny step would be lost to rounding far
    // from zero: at 2000 it is 2e-6.
    const double minimumX = 1e-9 * std::max(1.0, std::fabs(mVisLeft));
    const double minimumY = 1e-9 * std::max(1.0, std::fabs(mVisBottom));
    mVisRight = std::max(mVisRight, mVisLeft + minimumX);
    mVisTop = std::max(mVisTop, mVisBottom + minimumY);
}

void OpenGLView::GetVisibleWorld(double& left, double& bottom, double& right, double& top) const
{
    left = mVisLeft;
    bottom = mVisBottom;
    right = mVisRight;
    top = mVisTop;
}

void OpenGLView::ZoomToFitArea(int marginX, int marginY, int marginTop)
{
    const int bar = GetScrollBarThickness();
    // A bar that is not showing has its thickness set aside, so the fit still holds if it appears.
    const double availableW = HasVerticalScrollBar() ? GetWidth() : GetWidth() - bar;
    const double availableH = HasHorizontalScrollBar() ? GetHeight() : GetHeight() - bar;
    // Margins that would leave no room are given up, the caption's first. A small drawing below the
    // caption reads better than one under it: the caption stays while a fifth of the pane is left.
    const double areaH = availableH - 2.0 * marginY - marginTop;
    // With 200 pixels available, marginY 10 and marginTop 150, areaH is 30; five times that is
    // under 200, so the caption's margin goes.
    if (5.0 * areaH < availableH || areaH < 24.0)
        marginTop = 0;
    if (availableW <= 4.0 * marginX || availableH <= 4.0 * marginY)
        marginX = marginY = 0;
    // A side of zero length gives infinity and leaves the choice to the other side; if both are
    // zero, the test below keeps the old zoom and area.
    const double zx = std::fabs((availableW - 2.0 * marginX) / (mRight2D - mLeft2D));
    const double zy = std::fabs((availableH - 2.0 * marginY - marginTop) / (mBottom2D - mTop2D));
    const double zoom = std::min(zx, zy);
    if (std::isfinite(zoom) && zoom > 0.0)
    {
        mZoom2D = float(zoom / GetClientHeight());
        // Margins become world lengths, 20 pixels at zoom 4 being 5 units, and copysign pushes
        // each edge outwards even on a flipped axis. The stored area itself grows, so another call
        // without SetScrollArea starts from the enlarged one.
        const double dx = std::copysign(marginX / zoom, double(mRight2D - mLeft2D));
        const double dy = std::copysign(marginY / zoom, double(mTop2D - mBottom2D));
        const double dTop = std::copysign(marginTop / zoom, double(mTop2D - mBottom2D));
        mLeft2D = float(mLeft2D - dx);
        mRight2D = float(mRight2D + dx);
        mBottom2D = float(mBottom2D - dy);
        mTop2D = float(mTop2D + dy + dTop);
    }
    UpdateScrollSize();
    Invalidate(this, true);
}
