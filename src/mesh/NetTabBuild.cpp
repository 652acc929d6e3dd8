// Glue tabs of a Model3D's nets: which side of each cut carries a tab, the tabs' outlines, and
// their trimming so that they fit under the facelet they are glued to, clear of their own net, of
// each other and of the model's inside, with sides no steeper than 60 degrees.

#include "mesh/Model3D.h"

#include "kernel/Intersect2D.h"
#include "kernel/Messages.h"
#include "kernel/PolygonClip2D.h"
#include "kernel/Progress.h"
#include "kernel/NetTabSettings.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Net.h"
#include "mesh/NetTab.h"
#include "mesh/Vert3D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
const double kTan60 = std::tan(kPi / 3.0);
// Outline walks longer than this are a broken mesh.
constexpr int kMaxWalk = 10000000;

template <class Visit>
void ForEachFace(Face3DType* types, Visit visit)
{
    for (Face3DType* type = types; type; type = type->mNext)
        for (int f = 0; f < type->mNumFaces; ++f)
            visit(type->mFaces[size_t(f)]);
}

bool IsUserType(const NetType* type)
{
    const Net* first = type->GetFirstNet();
    return !first || !first->mFirstFace || (first->mFirstFace->mType->mFlags & kFace3DTypeUserFacet);
}

// The tab height in model units.
double TabHeight()
{
    const double scale = GetUnitSettings().GetScale();
    return scale > 0.0 ? GetTabSize() / scale : 0.0;
}

Vec2D TabSub(const Vec2D& a, const Vec2D& b)
{
    return {a.x - b.x, a.y - b.y};
}

Vec2D Along(const Vec2D& a, const Vec2D& d, double s)
{
    return {a.x + s * d.x, a.y + s * d.y};
}

// The unit direction of the edge in the net; false for an edge of no length.
bool NetDirection(const Edge3D& e, Vec2D& d, double& length)
{
    const Edge3D* next = e.GetNext();
    if (!next)
        return false;
    d = TabSub(next->mNetPos, e.mNetPos);
    length = Vec2Length(d);
    if (length < kTol)
        return false;
    Vec2Div(d, d, length);
    return true;
}

void ReportEmptyTab()
{
    static bool reported = false;
    if (!reported)
        DebugTrace("Tab exists, but has no points");
    reported = true;
}

void SetTabOutline(Edge3D& e, const std::vector<Vec2D>& outline)
{
    if (outline.empty() && e.mTab->mFirstPoint)
        ReportEmptyTab();
    e.mTab->SetOutline(outline);
}

std::vector<Vec2D> LoopOutline(const Face3D& f, int loop, bool facePos, const double* map)
{
    std::vector<Vec2D> points;
    const int start = f.mType->GetLoopStart(loop);
    const int size = f.mType->mLoopSizes.empty() ? f.mType->mNumSides : f.mType->mLoopSizes[size_t(loop)];
    for (int k = 0; k < size; ++k)
    {
        const Edge3D& e = f.mEdges[size_t(start + k)];
        if (!facePos)
        {
            points.push_back(e.mNetPos);
            continue;
        }
        const Vec2D& p = e.mFacePos;
        points.push_back({map[0] * p.x + map[2] * p.y + map[4], map[1] * p.x + map[3] * p.y + map[5]});
    }
    return points;
}

bool BoxesOverlap(const Vec2D& loA, const Vec2D& hiA, const Vec2D& loB, const Vec2D& hiB)
{
    return !(hiA.x < loB.x || hiB.x < loA.x || hiA.y < loB.y || hiB.y < loA.y);
}

bool OutlineBounds(const std::vector<Vec2D>& points, Vec2D& lo, Vec2D& hi)
{
    if (points.empty())
        return false;
    lo = hi = points[0];
    for (const Vec2D& p : points)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return true;
}

// Numbered boxes filed in a grid of square cells, so that the boxes near one are found without a
// scan of all: tabs against the facelets of their net and against each other were quadratic. What
// is found is only a choice to test further, so the cells may be coarser than asked for.
class BoxGrid
{
public:
    // Cells about as wide as the boxes' mean size, fewer than a few per box.
    explicit BoxGrid(const std::vector<std::pair<Vec2D, Vec2D>>& boxes) : mSeen(boxes.size(), 0)
    {
        double sum = 0.0;
        int count = 0;
        Vec2D lo{kInfinity, kInfinity}, hi{-kInfinity, -kInfinity};
        for (const auto& [boxLo, boxHi] : boxes)
        {
            const double size = (boxHi.x - boxLo.x) + (boxHi.y - boxLo.y);
            if (std::isfinite(size) && size > 0.0)
            {
                sum += size / 2.0;
                ++count;
                lo = {std::min(lo.x, boxLo.x), std::min(lo.y, boxLo.y)};
                hi = {std::max(hi.x, boxHi.x), std::max(hi.y, boxHi.y)};
            }
        }
        mCell = count > 0 ? sum / count : 1.0;
        if (count == 0)
            lo = hi = {0.0, 0.0};
        mOrigin = lo;
        const double limit = 4.0 * double(boxes.size()) + 1024.0;
        const double extent = std::max(hi.x - lo.x, hi.y - lo.y);
        if (!(extent / mCell < std::sqrt(limit)))
            mCell = extent / std::sqrt(limit);
        mWidth = std::floor((hi.x - lo.x) / mCell) + 1.0;
        mHeight = std::floor((hi.y - lo.y) / mCell) + 1.0;
        // Boxes so far apart that their extent overflows: one cell, every box read by every search.
        if (!std::isfinite(mWidth * mHeight) || !(mCell > 0.0) || !std::isfinite(mCell))
        {
            mCell = 1.0;
            mOrigin = {0.0, 0.0};
            mWidth = mHeight = 1.0;
        }
        // Each cell's boxes in increasing number, one list after the other.
        std::vector<std::array<int64_t, 4>> spans(boxes.size());
        mStarts.assign(size_t(mWidth * mHeight) + 1, 0);
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            auto& [x0, x1, y0, y1] = spans[i];
            if (!Cells(boxes[i].first, boxes[i].second, x0, x1, y0, y1))
            {
                mWide.push_back(int(i));
                x0 = 1, x1 = 0;
                continue;
            }
            // A box left out of the extent (a point) is filed at the border,
            // where a search clamped the same way finds it.
            x0 = std::clamp<int64_t>(x0, 0, int64_t(mWidth) - 1), x1 = std::clamp<int64_t>(x1, 0, int64_t(mWidth) - 1);
            y0 = std::clamp<int64_t>(y0, 0, int64_t(mHeight) - 1), y1 = std::clamp<int64_t>(y1, 0, int64_t(mHeight) - 1);
            for (int64_t x = x0; x <= x1; ++x)
                for (int64_t y = y0; y <= y1; ++y)
                    ++mStarts[Index(x, y) + 1];
        }
        for (size_t k = 1; k < mStarts.size(); ++k)
            mStarts[k] += mStarts[k - 1];
        mIds.resize(mStarts.back());
        std::vector<uint32_t> fill(mStarts.begin(), mStarts.end() - 1);
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const auto& [x0, x1, y0, y1] = spans[i];
            for (int64_t x = x0; x <= x1; ++x)
                for (int64_t y = y0; y <= y1; ++y)
                    mIds[fill[Index(x, y)]++] = int(i);
        }
    }

    // Every box that may meet [lo, hi], in increasing number.
    void Find(const Vec2D& lo, const Vec2D& hi, std::vector<int>& out) const
    {
        out = mWide;
        int64_t x0, x1, y0, y1;
        if (!Cells(lo, hi, x0, x1, y0, y1))
        {
            // Every box, without gathering and sorting every cell's.
            out.resize(mSeen.size());
            std::iota(out.begin(), out.end(), 0);
            return;
        }
        // A box over several cells is taken once.
        if (++mStamp == 0)
        {
            std::fill(mSeen.begin(), mSeen.end(), 0);
            mStamp = 1;
        }
        for (const int id : mWide)
            mSeen[size_t(id)] = mStamp;
        for (int64_t x = std::max<int64_t>(x0, 0); x <= std::min<int64_t>(x1, int64_t(mWidth) - 1); ++x)
            for (int64_t y = std::max<int64_t>(y0, 0); y <= std::min<int64_t>(y1, int64_t(mHeight) - 1); ++y)
                for (uint32_t k = mStarts[Index(x, y)]; k < mStarts[Index(x, y) + 1]; ++k)
                    if (const int id = mIds[k]; mSeen[size_t(id)] != mStamp)
                    {
                        mSeen[size_t(id)] = mStamp;
                        out.push_back(id);
                    }
        // The wide boxes come first and in order (thousands in a net of facelets of very different
        // sizes): only the cells' few are sorted, then merged in.
        const auto cells = out.begin() + std::ptrdiff_t(mWide.size());
        std::sort(cells, out.end());
        std::inplace_merge(out.begin(), cells, out.end());
    }

private:
    static constexpr int64_t kMaxSpan = 16;

    size_t Index(int64_t x, int64_t y) const { return size_t(x) * size_t(mHeight) + size_t(y); }

    // The cells of the box, counted from the grid's corner; false for a box too wide to file.
    bool Cells(const Vec2D& lo, const Vec2D& hi, int64_t& x0, int64_t& x1, int64_t& y0, int64_t& y1) const
    {
        if (!std::isfinite(lo.x + lo.y + hi.x + hi.y))
            return false;
        auto cell = [this](double v, double origin) {
            return int64_t(std::clamp(std::floor((v - origin) / mCell), -1e15, 1e15));
        };
        x0 = cell(lo.x, mOrigin.x), x1 = cell(hi.x, mOrigin.x), y0 = cell(lo.y, mOrigin.y), y1 = cell(hi.y, mOrigin.y);
        return x1 - x0 < kMaxSpan && y1 - y0 < kMaxSpan;
    }

    double mCell = 1.0;
    Vec2D mOrigin{0.0, 0.0};
    double mWidth = 1.0, mHeight = 1.0;
    std::vector<uint32_t> mStarts;
    std::vector<int> mIds;
    std::vector<int> mWide;
    mutable std::vector<uint32_t> mSeen;
    mutable uint32_t mStamp = 0;
};

// The facelets of one net in list order, with their outlines made once (each is cut against many
// tabs) and their boxes filed.
struct NetFaceGrid
{
    explicit NetFaceGrid(const Net& net)
    {
        for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
        {
            Vec2D lo{0, 0}, hi{0, 0};
            outlines.push_back(LoopOutline(*f, 0, false, nullptr));
            bounded.push_back(OutlineBounds(outlines.back(), lo, hi));
            boxes.push_back({lo, hi});
        }
        grid = std::make_unique<BoxGrid>(boxes);
    }
    std::vector<std::vector<Vec2D>> outlines;
    std::vector<std::pair<Vec2D, Vec2D>> boxes;
    std::vector<bool> bounded;  // false: the facelet has no outline
    std::unique_ptr<BoxGrid> grid;
};

// Stage 1: a single tab keeps only what lies on the facelet it is glued under; every tab loses
// what overlaps its own net.
void FitTab(const Edge3D& e, std::vector<Vec2D>& tab, const NetFaceGrid& netFaces)
{
    if (tab.empty())
        return;
    const Vec2D start = e.mNetPos;
    const Edge3D* partner = e.GetNeighInNet(false);
    if (partner && partner->mFace && !(partner->mFlags & kEdge3DTabSide))
    {
        double map[6];
        Edge3D::CalcJoinTransform(&e, partner, map);
        CutTabByPolygon(tab, LoopOutline(*partner->mFace, 0, true, map), true, start);
    }
    Vec2D lo, hi;
    // The tab only shrinks: the facelets near it as it is now are all it can meet, taken in list
    // order as a walk of the list would.
    std::vector<int> near;
    bool bounded = OutlineBounds(tab, lo, hi);
    if (bounded)
        netFaces.grid->Find(lo, hi, near);
    for (size_t i = 0; i < near.size() && bounded; ++i)
    {
        // The boxes first: most facelets near a tab miss it.
        const size_t j = size_t(near[i]);
        if (!netFaces.bounded[j] || !BoxesOverlap(lo, hi, netFaces.boxes[j].first, netFaces.boxes[j].second))
            continue;
        if (CutTabByPolygon(tab, netFaces.outlines[j], false, start))
            bounded = OutlineBounds(tab, lo, hi);
    }
}

// A tab's edge in the net, measured once for all the tabs it is divided from.
struct NetSide
{
    explicit NetSide(const Edge3D& e) : start(e.mNetPos)
    {
        valid = NetDirection(e, d, length);
        if (valid)
            end = e.GetNext()->mNetPos;
    }
    Vec2D start, end{0, 0}, d{0, 0};
    double length = 0.0;
    bool valid = false;
};

// Stage 2: two tabs whose boxes overlap are divided, along the bisector of their edges' lines when
// those meet, else one after the other. Most such pairs are tabs at two sides of a corner of the net
// that only meet there, and keep their outlines. The outlines are the tabs' as cut so far.
void DivideTabs(const NetSide& p, const NetSide& r, std::vector<Vec2D>& outlineP, std::vector<Vec2D>& outlineR)
{
    if (!p.valid || !r.valid)
        return;
    const Vec2D dp = p.d, dr = r.d;
    const NetSide* first = &p;
    const NetSide* second = &r;
    std::vector<Vec2D>* a = &outlineP;
    std::vector<Vec2D>* b = &outlineR;
    bool split = false;
    Vec2D anchor{0, 0}, v{0, 0};
    const Vec2D ap = p.start;
    const Vec2D bp = p.end;
    const Vec2D s{dp.x + dr.x, dp.y + dr.y};
    const double sLength = Vec2Length(s);
    if (sLength > kTol)
    {
        v = {s.y / sLength, -s.x / sLength};
        Vec2D meet;
        if (LineIsectLine2D(meet, ap, bp, r.start, r.end, kTol))
        {
            split = true;
            anchor = Along(meet, v, Vec2Dot(TabSub(ap, meet), v));
            const double sideA = Vec2Cross(v, TabSub(ap, anchor));
            const double sideB = Vec2Cross(v, TabSub(bp, anchor));
            if (sideA * sideB >= 0.0 || std::fabs(sideA) < kTol || std::fabs(sideB) < kTol)
            {
                std::swap(first, second);
                std::swap(a, b);
            }
        }
    }
    else
    {
        v = dp;
        const double dist = Vec2Cross(dp, TabSub(r.start, ap));
        anchor = Along(ap, Vec2D{-dp.y, dp.x}, dist / 2.0);
        split = true;
    }
    if (OutlinesApart2D(*a, *b, kTol))
        return;
    if (split)
    {
        Vec2D loA, hiA, loB, hiB;
        OutlineBounds(*a, loA, hiA);
        OutlineBounds(*b, loB, hiB);
        const double k = (std::max(hiA.x, hiB.x) - std::min(loA.x, loB.x)) + (std::max(hiA.y, hiB.y) - std::min(loA.y, loB.y));
        std::vector<Vec2D> cut = *b;
        CutTabOutline(cut, {Along(anchor, v, -k), Along(anchor, v, k)}, second->start);
        CutTabByPolygon(*a, cut, false, first->start);
    }
    else
    {
        CutTabByPolygon(*a, *b, false, first->start);
    }
    CutTabByPolygon(*b, *a, false, second->start);
}

// The model-space frame of a tab folded by its fold angle about its edge: origin at the edge's
// start, x along the edge, y across the tab, z the tab's normal.
struct TabFrame
{
    Vec3D origin, x, y, z;
    Vec2D netStart, netX, netY;  // the same axes in the net
};

// The normal about which the facelet's first loop winds counter-clockwise.
Vec3D WindingNormal(const Face3D& f, bool folded)
{
    Vec3D n{0, 0, 0};
    const int count = f.mType->mLoopSizes.empty() ? f.mType->mNumSides : f.mType->mLoopSizes[0];
    for (int i = 0; i < count; ++i)
    {
        const Edge3D& ea = f.mEdges[size_t(i)];
        const Edge3D& eb = f.mEdges[size_t((i + 1) % count)];
        const Vec3D a = folded ? ea.mFoldedPos : (ea.mVert ? ea.mVert->mPos : Vec3D{0, 0, 0});
        const Vec3D b = folded ? eb.mFoldedPos : (eb.mVert ? eb.mVert->mPos : Vec3D{0, 0, 0});
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    Vec3Normalize(n);
    return n;
}

// turn is the angle from lying flat beside the facelet (0) towards the facelet's back.
bool MakeTabFrame(const Edge3D& e, double turn, bool folded, TabFrame& frame)
{
    const Edge3D* next = e.GetNext();
    if (!next || !e.mVert || !next->mVert)
        return false;
    double length;
    if (!NetDirection(e, frame.netX, length))
        return false;
    frame.netStart = e.mNetPos;
    frame.netY = {frame.netX.y, -frame.netX.x};
    frame.origin = folded ? e.mFoldedPos : e.mVert->mPos;
    const Vec3D end = folded ? next->mFoldedPos : next->mVert->mPos;
    Vec3Sub(frame.x, end, frame.origin);
    if (Vec3Length(frame.x) < kTol)
        return false;
    Vec3Normalize(frame.x);
    const Vec3D n = WindingNormal(*e.mFace, folded);
    Vec3D inside;
    Vec3Cross(inside, n, frame.x);
    // Flat, the tab runs away from the inside; turning swings it behind the facelet.
    const double c = std::cos(turn), s = std::sin(turn);
    frame.y = {-inside.x * c - n.x * s, -inside.y * c - n.y * s, -inside.z * c - n.z * s};
    frame.z = {n.x * c - inside.x * s, n.y * c - inside.y * s, n.z * c - inside.z * s};
    return true;
}

Vec3D TabPointTo3D(const TabFrame& frame, const Vec2D& p)
{
    const Vec2D q = TabSub(p, frame.netStart);
    const double u = Vec2Dot(q, frame.netX), w = Vec2Dot(q, frame.netY);
    return {frame.origin.x + u * frame.x.x + w * frame.y.x, frame.origin.y + u * frame.x.y + w * frame.y.y,
            frame.origin.z + u * frame.x.z + w * frame.y.z};
}

// A model point in the tab's frame: the net point it lies over, and its height above the tab.
Vec2D PointToTab(const TabFrame& frame, const Vec3D& p, double& height)
{
    Vec3D q;
    Vec3Sub(q, p, frame.origin);
    height = Vec3Dot(q, frame.z);
    if (IsZeroTol(height, kTol))
        height = 0.0;
    const double u = Vec3Dot(q, frame.x), w = Vec3Dot(q, frame.y);
    return {frame.netStart.x + u * frame.netX.x + w * frame.netY.x, frame.netStart.y + u * frame.netX.y + w * frame.netY.y};
}

// Stage 3 for one facelet: where it passes through the tab's plane, the tab beyond each chord
// (away from the edge) would stick out of the model and is cut away.
void CutTabByFacelet(const Edge3D& e, std::vector<Vec2D>& tab, const TabFrame& frame, const Face3D& f, double edgeLength)
{
    const int sides = f.mType->mNumSides;
    for (int k = 0; k < sides; ++k)
        if (!f.mEdges[size_t(k)].mVert)
            return;
    // Working lists kept between calls: a big net's tabs meet hundreds of thousands of facelets.
    thread_local std::vector<Vec2D> flat, crossings, region;
    thread_local std::vector<int> side;
    flat.resize(size_t(sides));
    side.resize(size_t(sides));
    for (int k = 0; k < sides; ++k)
    {
        double h;
        flat[size_t(k)] = PointToTab(frame, f.mEdges[size_t(k)].mVert->mPos, h);
        side[size_t(k)] = h > 0.0 ? 1 : (h < 0.0 ? -1 : 0);
    }
    const Vec2D nOut{frame.netY.x * 2.0 * edgeLength, frame.netY.y * 2.0 * edgeLength};
    for (int loop = 0; loop < std::max(1, f.mType->mNumLoops); ++loop)
    {
        const int start = f.mType->GetLoopStart(loop);
        const int size = f.mType->mLoopSizes.empty() ? sides : f.mType->mLoopSizes[size_t(loop)];
        crossings.clear();
        int lastSide = 0;
        for (int k = 0; k < size; ++k)
            if (side[size_t(start + k)] != 0)
                lastSide = side[size_t(start + k)];
        if (lastSide == 0)
            continue;
        for (int k = 0; k < size; ++k)
        {
            const int i = start + k, j = start + (k + 1) % size;
            const int prev = start + (k + size - 1) % size;
            const int si = side[size_t(i)], sj = side[size_t(j)];
            if (si == 0)
                continue;
            // Through a corner lying in the plane: that corner is the crossing.
            if (si != lastSide && side[size_t(prev)] == 0)
                crossings.push_back(flat[size_t(prev)]);
            lastSide = si;
            if (sj == -si)
            {
                double hi, hj;
                PointToTab(frame, f.mEdges[size_t(i)].mVert->mPos, hi);
                PointToTab(frame, f.mEdges[size_t(j)].mVert->mPos, hj);
                const double t = hi / (hi - hj);
                crossings.push_back(Along(flat[size_t(i)], TabSub(flat[size_t(j)], flat[size_t(i)]), t));
            }
        }
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
        {
            const Vec2D u = crossings[k], t = crossings[k + 1];
            const double du = Vec2Dot(TabSub(u, frame.netStart), frame.netY);
            const double dt = Vec2Dot(TabSub(t, frame.netStart), frame.netY);
            if (du <= kTol && dt <= kTol)
                continue;
            region.assign({u, t});
            region.push_back(dt > kTol ? Vec2D{t.x + nOut.x, t.y + nOut.y} : t);
            region.push_back(du > kTol ? Vec2D{u.x + nOut.x, u.y + nOut.y} : u);
            CutTabByPolygon(tab, region, false, e.mNetPos);
            if (tab.empty())
                return;
        }
    }
}

// At an edge where more than two facelets meet, the ring member whose facelet the tabs were folded
// against (marked when the fold angles were found); null when none is.
const Edge3D* FindTabWedge(const Edge3D& e)
{
    if (!e.mCoincEdge)
        return nullptr;
    const Edge3D* q = e.mNeigh;
    for (int guard = 0; q && guard < kMaxWalk; ++guard)
    {
        if (q->mFlags & kEdge3DTabWedge)
            return q->mFace ? q : nullptr;
        q = q->mCoincEdge;
        if (!q || q == &e)
            break;
        if (q->mFlags & kEdge3DTabWedge)
            return q->mFace ? q : nullptr;
        q = q->mNeigh;
        if (q == &e)
            break;
    }
    return (e.mFlags & kEdge3DTabWedge) && e.mFace ? &e : nullptr;
}

// The tab lies folded against the facelet: it keeps only what lies on it. The facelet is seen from
// behind or in front depending on the ring, so its orientation in the tab's plane is not relied on.
void CutTabToFacelet(const Edge3D& e, std::vector<Vec2D>& tab, const TabFrame& frame, const Face3D& f)
{
    const int count = f.mType->mLoopSizes.empty() ? f.mType->mNumSides : f.mType->mLoopSizes[0];
    std::vector<Vec2D> outline;
    for (int k = 0; k < count; ++k)
    {
        const Vert3D* v = f.mEdges[size_t(k)].mVert;
        if (!v)
            return;
        double height;
        outline.push_back(PointToTab(frame, v->mPos, height));
    }
    CutTabByPolygon(tab, outline, true, e.mNetPos);
}

// Stage 3: a tab glued to its partner's tab inside the model is cut where the facelets at its
// edge's ends pass through it; at an edge of more than two facelets, tabs folded against one of
// them keep to it.
// The facelets at each vertex, in the model's facelet order: looking them up across every facelet
// for each tab was quadratic.
using FacesAtVert = std::unordered_map<const Vert3D*, std::vector<const Face3D*>>;

void KeepTabInside(const Edge3D& e, std::vector<Vec2D>& tab, const FacesAtVert& facesAt)
{
    const Edge3D* partner = e.GetNeighInNet(false);
    if (tab.empty() || !partner || !partner->mTab)
        return;
    TabFrame frame;
    Vec2D d;
    double length;
    if (!NetDirection(e, d, length) || !MakeTabFrame(e, kPi - e.mTab->mFoldAngle, false, frame))
        return;
    if (const Edge3D* wedge = FindTabWedge(e))
    {
        CutTabToFacelet(e, tab, frame, *wedge->mFace);
        return;
    }
    std::vector<const Face3D*> done;
    for (const Vert3D* corner : {e.mVert, e.GetEndVert()})
    {
        if (!corner)
            continue;
        const auto at = facesAt.find(corner);
        if (at == facesAt.end())
            continue;
        for (const Face3D* face : at->second)
        {
            const Face3D& f = *face;
            if (tab.empty() || &f == e.mFace || (partner && &f == partner->mFace))
                continue;
            if (std::find(done.begin(), done.end(), &f) != done.end())
                continue;
            bool coincident = false;
            for (int k = 0; k < f.mType->mNumSides && !coincident; ++k)
                coincident = e.IsInCoincRingOf(&f.mEdges[size_t(k)]);
            if (coincident)
                continue;
            done.push_back(&f);
            CutTabByFacelet(e, tab, frame, f, length);
        }
    }
}

// Stage 4: from each end of the edge, the outline may leave the edge no more steeply than 60
// degrees; a steeper run is cut along the 60-degree line from the last corner that kept to it.
void LimitTabSides(const Edge3D& e, std::vector<Vec2D>& outline)
{
    Vec2D d;
    double length;
    if (outline.empty() || !NetDirection(e, d, length))
        return;
    const Vec2D n{d.y, -d.x};
    const Vec2D a = e.mNetPos;
    for (const bool forward : {true, false})
    {
        const double dir = forward ? 1.0 : -1.0;
        for (size_t i = 0, guard = 0; guard < 1000; ++guard)
        {
            // Corners counted from the end's own corner: backwards from the last for the far end.
            const size_t count = outline.size();
            auto corner = [&](size_t k) -> const Vec2D& { return outline[forward ? k : count - 1 - k]; };
            if (i + 1 >= count)
                break;
            const Vec2D step = TabSub(corner(i + 1), corner(i));
            const double dx = dir * Vec2Dot(step, d), dy = Vec2Dot(step, n);
            const bool steep = dy > kTol && (dx <= kTol || dy / dx > kTan60 + kTol);
            if (!steep)
            {
                ++i;
                continue;
            }
            // The 60-degree line from corner i; what lies behind it goes.
            const Vec2D u{dir * 0.5 * d.x + kTan60 * 0.5 * n.x, dir * 0.5 * d.y + kTan60 * 0.5 * n.y};
            const Vec2D from = corner(i);
            const Vec2D to = Along(from, u, 1.0);
            std::vector<Vec2D> path = forward ? std::vector<Vec2D>{to, from} : std::vector<Vec2D>{from, to};
            CutTabOutline(outline, path, a);
            if (outline.empty())
                return;
            ++i;
        }
    }
}
}  // namespace

void Edge3D::ClipTab(TabClipState& state, const Vec2D& point)
{
    state.path.push_back(point);
}

void Edge3D::EndClipTab(TabClipState& state)
{
    if (mTab && mTab->mFirstPoint && !state.path.empty())
    {
        std::vector<Vec2D> outline = mTab->GetOutline();
        CutTabOutline(outline, state.path, mNetPos);
        SetTabOutline(*this, outline);
    }
    state.path.clear();
}

double Edge3D::CalcTabFoldAngle() const
{
    const double a = GetEffectiveDihedral();
    const Edge3D* partner = GetNeighInNet(false);
    if (!partner || !partner->mTab)
        return a;
    if (!mCoincEdge)
        return a / 2.0;
    bool wantedBoth = true, foundInside = false;
    const Edge3D* chosen = nullptr;
    double result = 0.0, sum = 0.0;
    auto inside = [](const Edge3D* e) {
        const Vec3D origin{0, 0, 0};
        const double own = -e->mFace->GetDistance(origin);
        const double other = e->mCoincEdge && e->mCoincEdge->mFace ? -e->mCoincEdge->mFace->GetDistance(origin) : -1.0;
        return own >= -kTol && other > kTol;
    };
    auto consider = [&](const Edge3D* e, bool isQ) {
        const bool both = e->mTab && e->mNeigh && e->mNeigh->mTab;
        const bool in = inside(e);
        bool taken = false;
        if (both == wantedBoth && in == foundInside && chosen && GetRunningIndex(e) >= GetRunningIndex(chosen))
            taken = true;
        else if (both == wantedBoth && in && !foundInside)
        {
            foundInside = true;
            chosen = e;
            taken = true;
        }
        else if (!both && wantedBoth)
        {
            wantedBoth = false;
            chosen = e;
            taken = true;
        }
        else if (e == chosen)
            taken = true;
        else if (!chosen && both == wantedBoth && in == foundInside)
        {
            chosen = e;
            taken = true;
        }
        if (taken)
            result = both ? sum + e->mCoincAngle / 2.0 : (isQ ? sum : sum + e->mCoincAngle);
    };
    const Edge3D* q = this;
    for (int guard = 0; q && guard < 10000; ++guard)
    {
        consider(q, true);
        const Edge3D* c = q->mCoincEdge;
        if (!c)
            break;
        consider(c, false);
        sum += 2.0 * kPi - c->mDihedral + c->mCoincAngle;
        q = c->mNeigh;
        if (q == this)
            break;
    }
    if (!wantedBoth && chosen)
        const_cast<Edge3D*>(chosen)->mFlags |= kEdge3DTabWedge;
    return result;
}

bool Model3D::CreateTabs()
{
    AssignTabSides();
    return BuildTabs();
}

void Model3D::DeleteTabs()
{
    ForEachFace(mFaceTypes, [](Face3D& f) {
        for (int k = 0; k < f.mType->mNumSides; ++k)
        {
            Edge3D& e = f.mEdges[size_t(k)];
            delete e.mTab;
            e.mTab = nullptr;
            e.mFlags &= ~kEdge3DTabWedge;
        }
    });
}

namespace
{
// Each open edge of the copy that carries a tab, by its place in the type's first net; copies with
// the same places get the same tabs.
std::vector<char> TabPlaces(const Net& first, const Net& copy)
{
    std::vector<char> places;
    for (const Face3D *from = first.mFirstFace, *to = copy.mFirstFace; from && to; from = from->mNextInNet, to = to->mNextInNet)
        for (int j = 0; j < std::min(from->mType->mNumSides, to->mType->mNumSides); ++j)
        {
            const Edge3D& e = to->CopyEdge(j);
            places.push_back((e.mFlags & kEdge3DTabSide) && !(e.mFlags & (kEdge3DJoinBits | kEdge3DMeeting)));
        }
    return places;
}

// The tabs of one copy in its type's layout: cut to the facelets they are glued under, clear of
// the net, and divided where two meet. False, the outlines not handed over, when keepAnswering
// tells of a Cancel.
template <class KeepAnswering>
bool BuildNetTabs(Net& net, double height, KeepAnswering& keepAnswering)
{
    // In the order of the first net's edges, so that any copy with these sides makes these tabs.
    std::vector<Edge3D*> tabbed;
    for (Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            Edge3D& e = f->CopyEdge(k);
            if ((e.mFlags & kEdge3DTabSide) && !(e.mFlags & (kEdge3DJoinBits | kEdge3DMeeting)))
            {
                e.mTab = new NetTab();
                tabbed.push_back(&e);
            }
        }
    // The outlines are cut as plain lists, and handed to the tabs once.
    // A tab starts no taller than its 60-degree sides will leave it. A taller one, as on the
    // short edges of a small scale, reaches across the rest of the net, and the cuts made
    // there leave a piece of it far from its edge.
    std::vector<std::vector<Vec2D>> outlines(tabbed.size());
    for (size_t i = 0; i < tabbed.size(); ++i)
    {
        Vec2D d;
        double length = 0.0;
        const bool hasLength = NetDirection(*tabbed[i], d, length);
        outlines[i] = NetTab::UntrimmedOutline(
            tabbed[i], hasLength ? std::min(height, TallestTabOnEdge(length)) : height);
    }
    std::vector<char> hadCorners(tabbed.size());
    for (size_t i = 0; i < tabbed.size(); ++i)
        hadCorners[i] = !outlines[i].empty();
    const NetFaceGrid netFaces(net);
    for (size_t i = 0; i < tabbed.size(); ++i)
    {
        FitTab(*tabbed[i], outlines[i], netFaces);
        if (!keepAnswering())
            return false;
    }
    // Each pair once, the earlier tab first; tabs only shrink, so the pairs whose boxes meet
    // now are all that can meet later.
    std::vector<std::pair<Vec2D, Vec2D>> boxes(tabbed.size());
    std::vector<char> bounded(tabbed.size());
    for (size_t i = 0; i < tabbed.size(); ++i)
    {
        bounded[i] = OutlineBounds(outlines[i], boxes[i].first, boxes[i].second);
        if (!bounded[i])
            boxes[i] = {Vec2D{1.0, 1.0}, Vec2D{-1.0, -1.0}};
    }
    const BoxGrid tabGrid(boxes);
    std::vector<NetSide> sides;
    sides.reserve(tabbed.size());
    for (const Edge3D* e : tabbed)
        sides.emplace_back(*e);
    std::vector<int> near;
    for (size_t i = 0; i < tabbed.size(); ++i)
    {
        if (!bounded[i])
            continue;
        if (!keepAnswering())
            return false;
        tabGrid.Find(boxes[i].first, boxes[i].second, near);
        for (int j : near)
        {
            if (size_t(j) <= i || !bounded[i] || !bounded[size_t(j)] ||
                !BoxesOverlap(boxes[i].first, boxes[i].second, boxes[size_t(j)].first, boxes[size_t(j)].second))
                continue;
            DivideTabs(sides[i], sides[size_t(j)], outlines[i], outlines[size_t(j)]);
            for (const size_t k : {i, size_t(j)})
                bounded[k] = OutlineBounds(outlines[k], boxes[k].first, boxes[k].second);
        }
    }
    for (size_t i = 0; i < tabbed.size(); ++i)
    {
        if (hadCorners[i] && outlines[i].empty())
            ReportEmptyTab();
        tabbed[i]->mTab->SetOutline(outlines[i]);
    }
    return true;
}
}  // namespace

bool Model3D::BuildTabs()
{
    // Tabs are made for every outline edge of a net: under the progress window the window keeps
    // answering every few thousand. Made with new nets, seconds' worth on a big model, they stop at
    // a Cancel; remade on nets that stand, they hold it for their caller.
    unsigned tabsMade = 0;
    const bool mayStop = NetProgressReported();
    const auto keepAnswering = [&tabsMade, mayStop] {
        if ((++tabsMade & 4095u) != 0)
            return true;
        if (mayStop)
            return ShowProgress(kProgressKeepAlive);
        KeepProgressAnswering();
        return true;
    };
    DeleteTabs();
    const double height = TabHeight();
    for (NetType* type = mNetTypes; type; type = type->mNext)
    {
        if (IsUserType(type))
            continue;
        // Every copy has the first net's layout but its own tab sides: the tabs are made once for
        // each set of sides, on the first copy that has it.
        const Net* first = type->GetFirstNet();
        std::map<std::vector<char>, const Net*> made;
        for (int k = 0; k < type->mNumNets; ++k)
        {
            Net& copy = type->mNets[size_t(k)];
            const auto [at, isNew] = made.emplace(TabPlaces(*first, copy), &copy);
            if (isNew)
            {
                if (!BuildNetTabs(copy, height, keepAnswering))
                    return false;
                continue;
            }
            Face3D* to = copy.mFirstFace;
            for (const Face3D* from = at->second->mFirstFace; from && to; from = from->mNextInNet, to = to->mNextInNet)
                for (int j = 0; j < std::min(from->mType->mNumSides, to->mType->mNumSides); ++j)
                    if (const NetTab* tab = from->CopyEdge(j).mTab)
                        to->CopyEdge(j).mTab = new NetTab(*tab);
        }
    }
    std::vector<Edge3D*> all;
    ForEachFace(mFaceTypes, [&](Face3D& f) {
        for (int k = 0; k < f.mType->mNumSides; ++k)
            if (f.mEdges[size_t(k)].mTab)
                all.push_back(&f.mEdges[size_t(k)]);
    });
    for (Edge3D* e : all)
        e->mTab->mFoldAngle = e->CalcTabFoldAngle();
    FacesAtVert facesAt;
    ForEachFace(mFaceTypes, [&](const Face3D& f) {
        for (int k = 0; k < f.mType->mNumSides; ++k)
        {
            std::vector<const Face3D*>& list = facesAt[f.mEdges[size_t(k)].mVert];
            if (list.empty() || list.back() != &f)
                list.push_back(&f);
        }
    });
    // Each tab is trimmed on its own: what the others are cut to does not matter to it.
    std::vector<Vec2D> outline;
    for (Edge3D* e : all)
    {
        outline = e->mTab->GetOutline();
        KeepTabInside(*e, outline, facesAt);
        LimitTabSides(*e, outline);
        SetTabOutline(*e, outline);
        e->mTab->Triangulate();
        if (!keepAnswering())
            return false;
    }
    mFoldAmount = -1.0;
    // New tabs say nothing new about the model: the panes' notes stay.
    GetShell().InvalidateViewsOfType(kViewFamilyNet, 1);
    return true;
}

void PlaceTabFolded(Edge3D& e, double turn)
{
    TabFrame frame;
    if (!e.mTab || !MakeTabFrame(e, turn, true, frame))
        return;
    for (TabPoint* p = e.mTab->mFirstPoint; p; p = p->next)
        p->mFoldedPos = TabPointTo3D(frame, p->mPos);
    e.mTab->mNormal = frame.z;
}
