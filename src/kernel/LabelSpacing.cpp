#include "kernel/LabelSpacing.h"

#include "kernel/SceneDrawer.h"
#include "kernel/Vec3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace
{
int64_t LabelCellKey(int64_t column, int64_t row)
{
    return column * (int64_t(1) << 32) + row;
}

// Far outside any window: such a label is not seen, and its cell number would overflow.
constexpr double kFarPixels = 1e7;
}  // namespace

bool LabelSpacing::TakeRoom(const Vec2D& point)
{
    if (!mMapped)
        return true;
    const double x = mOrigin.x + point.x * mAlongX.x + point.y * mAlongY.x;
    const double y = mOrigin.y + point.x * mAlongX.y + point.y * mAlongY.y;
    if (!(std::fabs(x) < kFarPixels && std::fabs(y) < kFarPixels))
        return false;
    const int64_t column = int64_t(std::floor(x / kCellWidth));
    const int64_t row = int64_t(std::floor(y / kCellHeight));
    return mTaken.insert(LabelCellKey(column, row)).second;
}

bool LabelSpacing::TakeRoom(const Vec2D& point, const std::string& text)
{
    if (!mMapped)
        return true;
    const double x = mOrigin.x + point.x * mAlongX.x + point.y * mAlongY.x;
    const double y = mOrigin.y + point.x * mAlongX.y + point.y * mAlongY.y;
    if (!(std::fabs(x) < kFarPixels && std::fabs(y) < kFarPixels))
        return false;
    size_t longest = 0, lines = 1, run = 0;
    for (const char c : text)
    {
        if (c == '\n')
        {
            ++lines;
            run = 0;
            continue;
        }
        // A UTF-8 character counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            longest = std::max(longest, ++run);
    }
    const double halfWidth = std::max(1.0, double(longest)) * kCharWidth / 2.0;
    const double halfHeight = double(lines) * kCellHeight / 2.0;
    // Just inside the box: a box that only touches a cell's side leaves it free.
    const int64_t c0 = int64_t(std::floor((x - halfWidth) / kCellWidth + 1e-9));
    const int64_t c1 = int64_t(std::floor((x + halfWidth) / kCellWidth - 1e-9));
    const int64_t r0 = int64_t(std::floor((y - halfHeight) / kCellHeight + 1e-9));
    const int64_t r1 = int64_t(std::floor((y + halfHeight) / kCellHeight - 1e-9));
    std::vector<int64_t> keys;
    for (int64_t c = c0; c <= c1; ++c)
        for (int64_t r = r0; r <= r1; ++r)
        {
            if (mTaken.count(LabelCellKey(c, r)))
                return false;
            keys.push_back(LabelCellKey(c, r));
        }
    mTaken.insert(keys.begin(), keys.end());
    return true;
}
