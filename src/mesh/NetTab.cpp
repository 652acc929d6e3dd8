// Glue tabs: the outline of a new tab, its corner list, its triangles, and the cuts the trimming is
// made of.

#include "mesh/NetTab.h"

#include "kernel/Messages.h"
#include "kernel/PolygonClip2D.h"
#include "kernel/RingTriangulation.h"
#include "kernel/Tolerance.h"
#include "mesh/Edge3D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The tangent of the 45-degree sides of a new tab.
const double kTabSideTangent = std::tan(kPi / 4.0);
// The tangent of the steepest side a finished tab keeps.
const double kTabSteepestSide = std::tan(kPi / 3.0);

// Drops corners on a straight run, and spikes out and back along one line: they carry no area
// and would make the outline touch itself.
void RemoveStraightCorners(std::vector<Vec2D>& outline)
{
    for (bool removed = true; removed && outline.size() >= 3;)
    {
        removed = false;
        for (size_t k = 0; k < outline.size() && outline.size() >= 3; ++k)
        {
            const Vec2D& a = outline[(k + outline.size() - 1) % outline.size()];
            const Vec2D& b = outline[k];
            const Vec2D& c = outline[(k + 1) % outline.size()];
            const Vec2D u{b.x - a.x, b.y - a.y}, w{c.x - b.x, c.y - b.y};
            const double lu = Vec2Length(u), lw = Vec2Length(w);
            if (lu < kTol || lw < kTol || std::fabs(Vec2Cross(u, w)) <= kTol * lu * lw)
            {
                outline.erase(outline.begin() + long(k));
                removed = true;
                break;
            }
        }
    }
}

void StartNearest(std::vector<Vec2D>& outline, const Vec2D& start)
{
    size_t first = 0;
    double nearest = kInfinity;
    for (size_t k = 0; k < outline.size(); ++k)
    {
        const double d = Vec2Length(Vec2D{outline[k].x - start.x, outline[k].y - start.y});
        if (d < nearest)
        {
            nearest = d;
            first = k;
        }
    }
    std::rotate(outline.begin(), outline.begin() + long(first), outline.end());
}

// The largest piece, as an outline started at the corner nearest start, without straight corners.
std::vector<Vec2D> LargestPiece(std::vector<std::vector<Vec2D>> pieces, const Vec2D& start)
{
    std::vector<Vec2D>* best = nullptr;
    double bestArea = 0.0;
    for (std::vector<Vec2D>& p : pieces)
    {
        const double area = std::fabs(PolygonArea2D(p));
        if (area > bestArea)
        {
            bestArea = area;
            best = &p;
        }
    }
    if (!best || bestArea < kTol * kTol)
        return {};
    std::vector<Vec2D> outline = std::move(*best);
    RemoveStraightCorners(outline);
    if (outline.size() < 3)
        return {};
    StartNearest(outline, start);
    return outline;
}

// The outline less the half-plane left of the line through p along d, clipped exactly (no
// rescaling), so that a cut along a given line keeps its slope. Pieces left on both sides of a
// bay are joined along the line and the joins dropped as spikes.
std::vector<Vec2D> CutByLine(const std::vector<Vec2D>& tab, const Vec2D& p, const Vec2D& d, const Vec2D& start)
{
    auto side = [&](const Vec2D& v) {
        const double c = Vec2Cross(d, Vec2D{v.x - p.x, v.y - p.y});
        return IsZeroTol(c, kTol) ? 0.0 : c;
    };
    std::vector<Vec2D> out;
    for (size_t k = 0; k < tab.size(); ++k)
    {
        const Vec2D& a = tab[k];
        const Vec2D& b = tab[(k + 1) % tab.size()];
        const double sa = side(a), sb = side(b);
        if (sa <= 0.0)
            out.push_back(a);
        if ((sa < 0.0 && sb > 0.0) || (sa > 0.0 && sb < 0.0))
        {
            const double t = sa / (sa - sb);
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    std::vector<Vec2D> clean;
    for (const Vec2D& v : out)
        if (clean.empty() || !Vec2Equal(clean.back(), v, kTol))
            clean.push_back(v);
    while (clean.size() > 1 && Vec2Equal(clean.front(), clean.back(), kTol))
        clean.pop_back();
    RemoveStraightCorners(clean);
    if (clean.size() < 3 || PolygonArea2D(clean) < kTol * kTol)
        return {};
    StartNearest(clean, start);
    return clean;
}
}  // namespace

uint32_t EdgeTabFlag(int kind)
{
    switch (kind)
    {
    case 1:
        return kEdge3DTabNone;
    case 2:
        return kEdge3DTabSingle;
    case 3:
        return kEdge3DTabDouble;
    default:
        return 0;
    }
}

bool CutTabByPolygon(std::vector<Vec2D>& tab, const std::vector<Vec2D>& polygon, bool keepInside, const Vec2D& start)
{
    if (tab.size() < 3)
    {
        const bool had = !tab.empty();
        tab.clear();
        return had;
    }
    // Most cuts leave the tab as it is: it is then neither copied nor made again.
    if (polygon.size() < 3 || std::fabs(PolygonArea2D(polygon)) < kTol * kTol || OutlinesApart2D(tab, polygon, kTol))
    {
        if (!keepInside)
            return false;
        tab.clear();
        return true;
    }
    tab = LargestPiece(ClipPolygon2D(tab, polygon, keepInside, kTol), start);
    return true;
}

double TallestTabOnEdge(double edgeLength)
{
    return edgeLength / 2.0 * kTabSteepestSide;
}

void CutTabOutline(std::vector<Vec2D>& tab, const std::vector<Vec2D>& path, const Vec2D& start)
{
    if (tab.size() < 3 || path.size() < 2)
        return;
    if (path.size() == 2)
    {
        // The half-plane left of the line, as a rectangle reaching past the tab.
        Vec2D d{path[1].x - path[0].x, path[1].y - path[0].y};
        const double length = Vec2Length(d);
        if (length < kTol)
            return;
        Vec2Div(d, d, length);
        tab = CutByLine(tab, path[0], d, start);
        return;
    }
    const double area = PolygonArea2D(path);
    if (std::fabs(area) < kTol * kTol)
        return;
    CutTabByPolygon(tab, path, area < 0.0, start);
}

NetTab::NetTab(const Edge3D* edge, double height)
{
    Place(UntrimmedOutline(edge, height));
}

std::vector<Vec2D> NetTab::UntrimmedOutline(const Edge3D* edge, double height)
{
    const Edge3D* next = edge ? edge->GetNext() : nullptr;
    if (!next)
        return {};
    const Vec2D a = edge->mNetPos;
    const Vec2D b = next->mNetPos;
    Vec2D d{b.x - a.x, b.y - a.y};
    const double length = Vec2Length(d);
    if (length < kTol)
        return {};
    Vec2Div(d, d, length);
    // Away from the facelet, which lies on the left of its counter-clockwise outline.
    const Vec2D n{d.y, -d.x};
    const double inset = height / kTabSideTangent;
    if (inset <= length / 2.0)
        return {a, {a.x + height * n.x + inset * d.x, a.y + height * n.y + inset * d.y},
                {b.x + height * n.x - inset * d.x, b.y + height * n.y - inset * d.y}, b};
    return {a, {a.x + length / 2.0 * d.x + height * n.x, a.y + length / 2.0 * d.y + height * n.y}, b};
}

NetTab::NetTab(const NetTab& other) : mFoldAngle(other.mFoldAngle)
{
    Place(other.GetOutline());
}

NetTab::~NetTab()
{
    Clear();
}

void NetTab::Clear()
{
    mCorners.reset();
    mNumCorners = 0;
    mFirstPoint = mLastPoint = nullptr;
    mPointArray.clear();
    mNumTriIndices = 0;
    mTriIndices.reset();
}

void NetTab::Place(const std::vector<Vec2D>& outline)
{
    Clear();
    if (outline.empty())
        return;
    // One block for all corners: a big net's tabs have hundreds of thousands.
    mNumCorners = outline.size();
    mCorners = std::make_unique<TabPoint[]>(mNumCorners);
    for (size_t k = 0; k < mNumCorners; ++k)
    {
        TabPoint& p = mCorners[k];
        p.mPos = outline[k];
        p.prev = k > 0 ? &mCorners[k - 1] : nullptr;
        p.next = k + 1 < mNumCorners ? &mCorners[k + 1] : nullptr;
    }
    mFirstPoint = &mCorners[0];
    mLastPoint = &mCorners[mNumCorners - 1];
}

int NetTab::GetNumPoints() const
{
    return int(mNumCorners);
}

std::vector<Vec2D> NetTab::GetOutline() const
{
    std::vector<Vec2D> outline(mNumCorners);
    for (size_t k = 0; k < mNumCorners; ++k)
        outline[k] = mCorners[k].mPos;
    return outline;
}

void NetTab::SetOutline(const std::vector<Vec2D>& outline)
{
    // Most cuts leave a tab as it was: its corners are kept rather than made again.
    if (outline.size() == mNumCorners &&
        std::equal(outline.begin(), outline.end(), mCorners.get(), [](const Vec2D& v, const TabPoint& p) {
            return p.mPos.x == v.x && p.mPos.y == v.y;
        }))
        return;
    Place(outline);
}

bool NetTab::GetBounds(Vec2D& lo, Vec2D& hi) const
{
    if (!mNumCorners)
        return false;
    lo = hi = mCorners[0].mPos;
    for (size_t k = 0; k < mNumCorners; ++k)
    {
        const Vec2D& p = mCorners[k].mPos;
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    }
    return true;
}

void NetTab::Triangulate()
{
    mPointArray.clear();
    mNumTriIndices = 0;
    mTriIndices.reset();
    RingVert* ring = nullptr;
    int index = 0;
    for (TabPoint* p = mFirstPoint; p; p = p->next)
    {
        mPointArray.push_back(p);
        RingVert* v = AddRingVert(p->mPos.x, p->mPos.y, p, &p->mFoldedPos, ring);
        if (v)
            v->index = index;
        ++index;
    }
    if (!ring)
        return;
    mNumTriIndices = TriangulateRing(ring, mTriIndices);
    if (mNumTriIndices < 3)
    {
        DebugTrace("FAILED TO TRIANGULATE NetTab\n");
        mNumTriIndices = 0;
        mTriIndices.reset();
    }
}
