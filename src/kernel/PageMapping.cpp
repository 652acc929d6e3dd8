// Fitting a diagram onto a printed page under the print size options.

#include "kernel/PageMapping.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kSameAsWindow = 0x8;
constexpr uint32_t kActualSize = 0x10;
constexpr int kCellUnit = 50;
}  // namespace

Vec2D ApplyAffine2D(const double m[6], const Vec2D& p)
{
    return Vec2D{m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
}

Vec2D ApplyLinear2D(const double m[6], const Vec2D& d)
{
    return Vec2D{m[0] * d.x + m[2] * d.y, m[1] * d.x + m[3] * d.y};
}

PageMapping ComputePageMapping(const PageMappingInput& in)
{
    const int W = in.right - in.left;
    const int H = in.top - in.bottom;
    const bool cells = in.kind == kPageMapCellDiagram;
    const int L = kCellUnit * in.cellLayers;
    const int K = kCellUnit * in.maxCellTypesPerLayer;
    const bool cellsMeasurable = K > 0 && L > 0;
    double cx = in.left + W / 2;
    double cy = in.bottom + H / 2;
    double s = 1.0;
    if (in.printFlags & kActualSize)
        s = in.twipsPerModelUnit;
    else if (in.printFlags & kSameAsWindow)
    {
        if (in.windowWidth > 0 && in.windowHeight > 0)
        {
            s = std::min(double(W) / in.windowWidth, double(H) / in.windowHeight);
            if (in.windowWidth < in.canvasWidth)
                cx -= ((in.windowWidth - in.canvasWidth) / 2 + in.scrollX) * s;
            if (in.windowHeight < in.canvasHeight)
                cy += ((in.windowHeight - in.canvasHeight) / 2 + in.scrollY) * s;
            s *= in.scaledHeight;
        }
    }
    else if (cells)
    {
        if (cellsMeasurable)
            s = std::min((W - 2) / K, (H - 2) / L);
    }
    else if (in.minX < in.maxX && in.minY < in.maxY)
    {
        s = std::min(std::fabs((W - 2) / (in.maxX - in.minX)), std::fabs((H - 2) / (in.maxY - in.minY)));
        cx -= s * (in.maxX + in.minX) / 2;
        cy -= s * (in.maxY + in.minY) / 2;
    }
    if (!std::isfinite(s) || s <= 0.0)
    {
        s = 1.0;
        cx = in.left + W / 2;
        cy = in.bottom + H / 2;
    }
    if (cells && cellsMeasurable)
    {
        cx -= s * K / 2;
        cy -= s * L / 2;
    }
    const double a = in.angle * M_PI / 180.0;
    PageMapping map;
    map.scale = s;
    map.m[0] = s * std::cos(a);
    map.m[1] = s * std::sin(a);
    map.m[2] = -s * std::sin(a);
    map.m[3] = s * std::cos(a);
    map.m[4] = cx;
    map.m[5] = cy;
    return map;
}
