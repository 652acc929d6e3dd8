#include "kernel/SceneLabelCells.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A cell is about a short label's width and a line's height. Labels sized with the model take
// cells of their em rounded up to a power of two, so that labels of one size share one grid.
constexpr double kKeptSizeCellWidth = 16.0;
constexpr double kKeptSizeCellHeight = 12.0;
constexpr double kCellEms = 2.0;
// Far outside any window: such a label is not seen, and its cell number would overflow.
constexpr double kFar = 1e7;
}  // namespace

void SceneLabelCells::Offer(int index, const Vec3D& anchor, double size, bool selected)
{
    if (!mReach.Shows(anchor, size))
        return;
    SceneTextSpot spot;
    if (selected || !mReach.Locate(anchor, size, spot) || !(std::fabs(spot.x) < kFar && std::fabs(spot.y) < kFar))
    {
        mAlways.push_back(index);
        return;
    }
    int band = 0;
    double width = kKeptSizeCellWidth, height = kKeptSizeCellHeight;
    if (!mReach.KeepsSize())
    {
        band = std::clamp(int(std::ceil(std::log2(std::max(spot.emPixels, 1.0)))), 0, 30);
        height = std::ldexp(1.0, band);
        width = kCellEms * height;
    }
    const int64_t column = int64_t(std::floor(spot.x / width));
    const int64_t row = int64_t(std::floor(spot.y / height));
    // Within the far bound a cell of a pixel or more numbers under 2^24 either way.
    constexpr int64_t kSpan = int64_t(1) << 25, kHalf = kSpan / 2;
    const int64_t key = (int64_t(band) * kSpan + column + kHalf) * kSpan + row + kHalf;
    const auto [cell, added] = mCells.try_emplace(key, Holder{index, spot.depth});
    if (!added && spot.depth < cell->second.depth)
        cell->second = Holder{index, spot.depth};
}

std::vector<int> SceneLabelCells::Kept() const
{
    std::vector<int> kept = mAlways;
    kept.reserve(kept.size() + mCells.size());
    for (const auto& [key, holder] : mCells)
        kept.push_back(holder.index);
    std::sort(kept.begin(), kept.end());
    return kept;
}
