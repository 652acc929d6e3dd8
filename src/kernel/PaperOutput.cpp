#include "kernel/PaperOutput.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Keeps the part of the polygon on the inner side of one clip line (Sutherland-Hodgman).
template <class Inside, class Cut>
std::vector<Vec2D> ClipAgainst(const std::vector<Vec2D>& in, Inside inside, Cut cut)
{
    std::vector<Vec2D> out;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vec2D& p = in[i];
        const Vec2D& q = in[(i + 1) % n];
        const bool pin = inside(p), qin = inside(q);
        if (pin)
            out.push_back(p);
        if (pin != qin)
            out.push_back(cut(p, q));
    }
    return out;
}

Vec2D AtX(const Vec2D& p, const Vec2D& q, double x)
{
    const double t = (x - p.x) / (q.x - p.x);
    return Vec2D{x, p.y + t * (q.y - p.y)};
}

Vec2D AtY(const Vec2D& p, const Vec2D& q, double y)
{
    const double t = (y - p.y) / (q.y - p.y);
    return Vec2D{p.x + t * (q.x - p.x), y};
}
}  // namespace

int RoundPaper(double v)
{
    return int(std::lround(v));
}

void PaperDevice::PolyPolygonExact(const double* xy, const int* counts, int numPolygons)
{
    std::vector<int> rounded;
    int total = 0;
    for (int i = 0; i < numPolygons; ++i)
        total += counts[i];
    for (int i = 0; i < 2 * total; ++i)
        rounded.push_back(RoundPaper(xy[i]));
    if (numPolygons == 1)
        Polygon(rounded.data(), counts[0]);
    else if (numPolygons > 1)
        PolyPolygon(rounded.data(), counts, numPolygons);
}

PaperOutput::PaperOutput(PaperDevice& device, int left, int top, int right, int bottom) : mDevice(device)
{
    SetClip(left, top, right, bottom);
}

void PaperOutput::SetClip(int left, int top, int right, int bottom)
{
    mLeft = std::min(left, right);
    mRight = std::max(left, right);
    mBottom = std::min(top, bottom);
    mTop = std::max(top, bottom);
}

bool PaperOutput::Contains(int x, int y) const
{
    return x >= mLeft && x <= mRight && y >= mBottom && y <= mTop;
}

bool PaperOutput::Contains(const Vec2D& p) const
{
    return p.x >= mLeft && p.x <= mRight && p.y >= mBottom && p.y <= mTop;
}

Vec2D PaperOutput::Clamp(const Vec2D& p) const
{
    return Vec2D{std::clamp(p.x, mLeft, mRight), std::clamp(p.y, mBottom, mTop)};
}

void PaperOutput::DrawText2D(int x, int y, const std::string& text, double degrees)
{
    if (Contains(x, y))
        mDevice.Text(x, y, text, degrees);
}

void PaperOutput::DrawText2D(const Vec2D& p, const std::string& text, double degrees)
{
    DrawText2D(RoundPaper(p.x), RoundPaper(p.y), text, degrees);
}

void PaperOutput::DrawLine2D(const Vec2D& a, const Vec2D& b)
{
    // Liang-Barsky against the four sides.
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - mLeft, mRight - a.x, a.y - mBottom, mTop - a.y};
    for (int i = 0; i < 4; ++i)
    {
        if (p[i] == 0.0)
        {
            if (q[i] < 0.0)
                return;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return;
    }
    mDevice.LineExact(a.x + t0 * dx, a.y + t0 * dy, a.x + t1 * dx, a.y + t1 * dy);
}

void PaperOutput::DrawLine2DCoords(double x1, double y1, double x2, double y2)
{
    DrawLine2D(Vec2D{x1, y1}, Vec2D{x2, y2});
}

void PaperOutput::DrawRect2D(const Vec2D& a, const Vec2D& b)
{
    DrawLine2DCoords(a.x, a.y, b.x, a.y);
    DrawLine2DCoords(b.x, a.y, b.x, b.y);
    DrawLine2DCoords(b.x, b.y, a.x, b.y);
    DrawLine2DCoords(a.x, b.y, a.x, a.y);
}

void PaperOutput::FillQuad2D(const Vec2D& a, const Vec2D& b)
{
    const Vec2D corners[4] = {a, Vec2D{b.x, a.y}, b, Vec2D{a.x, b.y}};
    FillPolygon2D(4, corners);
}

void PaperOutput::DrawArrowHead2D(const Vec2D& a, const Vec2D& b, double length)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    const double d = std::hypot(dx, dy);
    if (d <= 0.0)
        return;
    const double ux = dx / d * length, uy = dy / d * length;
    const double c = std::sqrt(0.5);
    DrawLine2D(b, Vec2D{b.x + c * (ux - uy), b.y + c * (ux + uy)});
    DrawLine2D(b, Vec2D{b.x + c * (ux + uy), b.y + c * (uy - ux)});
}

void PaperOutput::DrawArrow2D(const Vec2D& a, const Vec2D& b, double length)
{
    DrawLine2D(a, b);
    DrawArrowHead2D(a, b, length);
}

void PaperOutput::DrawDoubleArrow2D(const Vec2D& a, const Vec2D& b, double length)
{
    DrawLine2D(a, b);
    DrawArrowHead2D(a, b, length);
    DrawArrowHead2D(b, a, length);
}

void PaperOutput::DrawCircleOnPaper(const Vec2D& centre, double r)
{
    mDevice.EllipseExact(centre.x - r, centre.y - r, centre.x + r, centre.y + r);
}

void PaperOutput::ClipToPage(std::vector<Vec2D>& poly) const
{
    poly = ClipAgainst(poly, [&](const Vec2D& p) { return p.x >= mLeft; },
                       [&](const Vec2D& p, const Vec2D& q) { return AtX(p, q, mLeft); });
    poly = ClipAgainst(poly, [&](const Vec2D& p) { return p.x <= mRight; },
                       [&](const Vec2D& p, const Vec2D& q) { return AtX(p, q, mRight); });
    poly = ClipAgainst(poly, [&](const Vec2D& p) { return p.y >= mBottom; },
                       [&](const Vec2D& p, const Vec2D& q) { return AtY(p, q, mBottom); });
    poly = ClipAgainst(poly, [&](const Vec2D& p) { return p.y <= mTop; },
                       [&](const Vec2D& p, const Vec2D& q) { return AtY(p, q, mTop); });
}

void PaperOutput::FillPolygon2D(int n, const Vec2D* points)
{
    // The fan's triangles go to the device as one shape: drawn one by one, each pair would leave
    // a hairline seam on antialiased paper.
    std::vector<Vec2D> corners;
    for (int i = 1; i + 1 < n; ++i)
        corners.insert(corners.end(), {points[0], points[i], points[i + 1]});
    PaintClippedTriangles(corners.data(), int(corners.size() / 3));
}

void PaperOutput::PaintClippedTriangles(const Vec2D* corners, int numTriangles)
{
    std::vector<double> xy;
    std::vector<int> counts;
    for (int i = 0; i < numTriangles; ++i)
    {
        std::vector<Vec2D> poly(corners + 3 * i, corners + 3 * i + 3);
        // All the same way round: a fill counts windings, and opposite ones would cancel along a
        // shared side.
        const double turn = (poly[1].x - poly[0].x) * (poly[2].y - poly[0].y) -
                            (poly[1].y - poly[0].y) * (poly[2].x - poly[0].x);
        if (turn < 0.0)
            std::swap(poly[1], poly[2]);
        ClipToPage(poly);
        if (poly.size() < 3)
            continue;
        for (const Vec2D& p : poly)
        {
            xy.push_back(p.x);
            xy.push_back(p.y);
        }
        counts.push_back(int(poly.size()));
    }
    if (!counts.empty())
        mDevice.PolyPolygonExact(xy.data(), counts.data(), int(counts.size()));
}

void PaperOutput::SelectSolidBrush(uint32_t rgb)
{
    mSavedBrush = mBrush;
    mBrush = rgb;
    mDevice.SelectBrush(rgb);
}

void PaperOutput::ReleaseSolidBrush()
{
    mBrush = mSavedBrush;
    mDevice.SelectBrush(mBrush);
}

void PaperOutput::PaintClippedTriangle(const Vec2D& a, const Vec2D& b, const Vec2D& c)
{
    const Vec2D corners[3] = {a, b, c};
    FillPolygon2D(3, corners);
}

void PaperOutput::MoveTo(int x, int y)
{
    mPenX = x;
    mPenY = y;
}

void PaperOutput::LineTo(int x, int y)
{
    DrawLine2DCoords(mPenX, mPenY, x, y);
    mPenX = x;
    mPenY = y;
}

void PaperOutput::Circle(int cx, int cy, int radius)
{
    DrawCircleOnPaper(Vec2D{double(cx), double(cy)}, radius);
}
