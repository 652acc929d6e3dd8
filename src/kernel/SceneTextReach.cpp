#include "kernel/SceneTextReach.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far a label reaches from its anchor, in ems: a short one a few, a sizeable margin for longer.
constexpr double kLabelReachEms = 12.0;
}  // namespace

SceneTextReach::SceneTextReach(const double clip[16], double width, double height, double emPerSize, bool keepsSize)
    : mKeepsSize(keepsSize), mHalfWidth(width / 2.0), mHalfHeight(height / 2.0), mEmPerSize(emPerSize)
{
    std::copy(clip, clip + 16, mClip);
    // A unit step along a model axis moves the point in window pixels by at most the longest of
    // these columns (x and y scaled to pixels), over w.
    double reach = 0.0;
    for (int c = 0; c < 3; ++c)
    {
        const double x = mClip[4 * c] * mHalfWidth, y = mClip[4 * c + 1] * mHalfHeight;
        reach = std::max(reach, std::hypot(x, y));
    }
    mUnitReach = reach;
    mKnown = width > 0.0 && height > 0.0 && std::isfinite(reach) && reach > 0.0 && emPerSize > 0.0;
    // A model arriving in a transition starts at no size, its texts with it.
    mNoSize = emPerSize == 0.0;
}

bool SceneTextReach::Locate(const Vec3D& anchor, double size, SceneTextSpot& spot) const
{
    if (!mKnown)
        return false;
    const double* m = mClip;
    const double x = m[0] * anchor.x + m[4] * anchor.y + m[8] * anchor.z + m[12];
    const double y = m[1] * anchor.x + m[5] * anchor.y + m[9] * anchor.z + m[13];
    const double z = m[2] * anchor.x + m[6] * anchor.y + m[10] * anchor.z + m[14];
    const double w = m[3] * anchor.x + m[7] * anchor.y + m[11] * anchor.z + m[15];
    if (!(w > 1e-12) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    spot.x = x / w * mHalfWidth;
    spot.y = y / w * mHalfHeight;
    // An upper bound: the em seen face-on, undiminished by the lift toward the eye.
    spot.emPixels = std::fabs(size) * mEmPerSize * mUnitReach / w;
    spot.depth = z / w;
    return true;
}

bool SceneTextReach::Shows(const Vec3D& anchor, double size) const
{
    if (mNoSize)
        return false;
    SceneTextSpot spot;
    if (!Locate(anchor, size, spot))
    {
        if (!mKnown || mKeepsSize)
            return true;
        // Behind the eye by more than a long label's reach: nothing of it comes in front, where
        // the eye inside a big model has half of its labels. Nearer, the text's drawing decides.
        const double* m = mClip;
        const double w = m[3] * anchor.x + m[7] * anchor.y + m[11] * anchor.z + m[15];
        const double wPerUnit = std::sqrt(m[3] * m[3] + m[7] * m[7] + m[11] * m[11]);
        return !(w < -kLabelReachEms * std::fabs(size) * mEmPerSize * wPerUnit);
    }
    if (!mKeepsSize && spot.emPixels < kReadableEmPixels)
        return false;
    // A short label reaches a few ems from its anchor; a sizeable margin keeps longer ones.
    const double margin =
        mKeepsSize ? std::max(mHalfWidth, mHalfHeight) : std::max(64.0, kLabelReachEms * spot.emPixels);
    return std::fabs(spot.x) <= mHalfWidth + margin && std::fabs(spot.y) <= mHalfHeight + margin;
}
