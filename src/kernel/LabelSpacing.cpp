#include "kernel/LabelSpacing.h"

#include "kernel/SceneDrawer.h"
#include "kernel/Vec3D.h"

#include <cmath>

LabelSpacing::LabelSpacing(SceneDrawer& drawer)
{
    // A flat drawing is seen through an affine map: three points give it.
    const Vec3D points[3] = {Vec3D{0.0, 0.0, 0.0}, Vec3D{1.0, 0.0, 0.0}, Vec3D{0.0, 1.0, 0.0}};
    Vec2D window[3];
    if (!drawer.WindowPoints(points, 3, window))
        return;
    mOrigin = window[0];
    mAlongX = Vec2D{window[1].x - window[0].x, window[1].y - window[0].y};
    mAlongY = Vec2D{window[2].x - window[0].x, window[2].y - window[0].y};
    mMapped = std::isfinite(mAlongX.x) && std::isfinite(mAlongX.y) && std::isfinite(mAlongY.x) &&
              std::isfinite(mAlongY.y) && std::isfinite(mOrigin.x) && std::isfinite(mOrigin.y);
}

bool LabelSpacing::TakeRoom(const Vec2D& point)
{
    if (!mMapped)
        return true;
    const double x = mOrigin.x + point.x * mAlongX.x + point.y * mAlongY.x;
    const double y = mOrigin.y + point.x * mAlongX.y + point.y * mAlongY.y;
    // Far outside any window: such a label is not seen, and its cell number would overflow.
    constexpr double kFar = 1e7;
    if (!(std::fabs(x) < kFar && std::fabs(y) < kFar))
        return false;
    const int64_t column = int64_t(std::floor(x / kCellWidth));
    const int64_t row = int64_t(std::floor(y / kCellHeight));
    return mTaken.insert(column * (int64_t(1) << 32) + row).second;
}
