#include "model/HullBuilder.h"

#include "kernel/HugePages.h"
#include "kernel/KeyIndexSort.h"
#include "kernel/Messages.h"
#include "kernel/Orient3D.h"
#include "kernel/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
// A cell of the grid that finds near duplicates. Cells are compared as doubles so that huge
// coordinates cannot overflow an integer; two cells that round together only cost a test.
struct Cell
{
    double x, y, z;
    bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
};

uint64_t HashCell(const Cell& c)
{
    uint64_t h = 1469598103934665603ull;
    for (double d : {c.x, c.y, c.z})
    {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
        h ^= h >> 29;
    }
    return h;
}

// The cell of a point.
Cell CellOf(const Vec3D& p, double cellSize)
{
    return Cell{std::floor(p.x / cellSize), std::floor(p.y / cellSize), std::floor(p.z / cellSize)};
}

// Cells to the last point entered in each, open addressing; the points of a cell are chained by
// the caller. A slot keeps part of the hash and the point (pts[index[head]]), whose cell is worked
// out again on a match: a third of the memory that keys would take, which a million points touch
// at random.
class CellTable
{
public:
    CellTable(size_t points, const std::vector<Vec3D>& pts, double cellSize)
        : mPts(pts), mCellSize(cellSize)
    {
        size_t size = 16;
        while (size < 2 * points)
            size *= 2;
        HullBuilder::ReservePresent(mSlots, size);
        mSlots.assign(size, Entry{0, -1});
        mMask = size - 1;
    }

    // The slot of the cell: holding its last point, or empty (-1) where it would go.
    int& Slot(const Cell& c)
    {
        const uint64_t h = HashCell(c);
        const uint32_t tag = uint32_t(h >> 32);
        size_t i = size_t(h) & mMask;
        while (mSlots[i].head >= 0 && !Holds(mSlots[i], tag, c))
            i = (i + 1) & mMask;
        mSlots[i].tag = tag;
        return mSlots[i].head;
    }

    int Find(const Cell& c) const
    {
        const uint64_t h = HashCell(c);
        const uint32_t tag = uint32_t(h >> 32);
        size_t i = size_t(h) & mMask;
        while (mSlots[i].head >= 0)
        {
            if (Holds(mSlots[i], tag, c))
                return mSlots[i].head;
            i = (i + 1) & mMask;
        }
        return -1;
    }

private:
    struct Entry
    {
        uint32_t tag;
        int head;
    };

    bool Holds(const Entry& e, uint32_t tag, const Cell& c) const
    {
        return e.tag == tag && CellOf(mPts[size_t(e.head)], mCellSize) == c;
    }

    const std::vector<Vec3D>& mPts;
    double mCellSize;
    std::vector<Entry> mSlots;
    size_t mMask = 0;
};

bool IsFinite(const Vec3D& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool WithinCube(const Vec3D& a, const Vec3D& b, double tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

double LineDistanceSq(const Vec3D& p, const Vec3D& a, const Vec3D& dir, double dirLenSq)
{
    Vec3D ap, c;
    Vec3Sub(ap, p, a);
    Vec3Cross(c, ap, dir);
    return Vec3LengthSq(c) / dirLenSq;
}
}  // namespace

void HullBuilder::Reset(int numPoints)
{
    const size_t n = size_t(numPoints);
    // A hull of n points has at most 2n - 4 triangles; the few a step holds besides them come
    // from the free list.
    ReserveRandomAccess(mTris, 2 * n + 64);
    mTris.clear();
    mFreeTris.clear();
    ReservePresent(mNextOutside, n);
    mNextOutside.assign(numPoints, -1);
    mPending.clear();
    mStep = 0;
    ReservePresent(mHorizonFrom, n);
    mHorizonFrom.assign(numPoints, -1);
    ReservePresent(mVertexTri, n);
    mVertexTri.assign(numPoints, -1);
    mFaceStart.assign(1, 0);
    mHasNearCorners = false;
    mNearTris.clear();
    mCorners.clear();
    mFaceNormals.clear();
}

bool HullBuilder::Build(const HullPoints& points, double tol, const BoundsReport& beforeFaces)
{
    mTol = tol;
    ReservePresent(mIsCorner, points.size());
    mIsCorner.assign(points.size(), 0);
    // The points that may be corners, in their order, and then only the first of near copies:
    // the steps below work on those alone.
    std::vector<int> kept;
    SelectCandidates(points, tol, kept);
    // Read out once, in order: the steps that follow go to the points at random, and in the
    // records of a model a million of them lie far apart.
    const size_t n = kept.size();
    ReservePresent(mWork, n);
    mWork.resize(n);
    for (size_t k = 0; k < n; ++k)
        mWork[k] = points[size_t(kept[k])];
    ReservePresent(mInputOf, n);
    mInputOf.assign(kept.begin(), kept.end());
    mPoints = &mWork;
    std::vector<int>().swap(kept);
    DropNearDuplicates(tol);
    TakeAlongCurve();
    if (!Triangulate(tol))
        return false;
    // Each step after the triangles takes up to a second on a hull of 10^5 corners: the progress
    // window gets a turn between them, and its Cancel ends the build.
    const auto goOn = [] { return !InProgress() || ShowProgress(kProgressKeepAlive); };
    CollectLiveTris();
    // Every face is one or more of the triangles, and a closed surface of t triangles has
    // t / 2 + 2 corners.
    if (beforeFaces)
        beforeFaces(mLive.size(), mLive.size() / 2 + 2);
    if (!goOn())
        return false;
    GrowRegions(tol);
    if (!goOn())
        return false;
    BuildPolygons(tol);
    if (!goOn())
        return false;
    RemoveStraightCorners(tol);
    WriteFaces();
    MapCornersToInput();
    ReleaseScratch();
    return NumFaces() >= 4;
}

bool HullBuilder::Triangulate(double tol)
{
    Reset(int(mPoints->size()));
    if (!StartSimplex(tol))
        return false;
    // The hull of a million points takes seconds: the progress window stays live, and its Cancel
    // ends the build.
    ProgressCancelCheck cancelled;
    while (!mPending.empty())
    {
        if (cancelled())
            return false;
        const int t = mPending.back();
        mPending.pop_back();
        if (mTris[t].dead || mTris[t].outsideHead < 0)
            continue;
        AddPoint(mTris[t].farthest, t);
        if (mTris.empty())
            return false;  // the step found the faces inconsistent and gave up
    }
    return true;
}

void HullBuilder::SelectCandidates(const HullPoints& pts, double tol, std::vector<int>& kept)
{
    // The extreme points along the axes and the diagonals of the squares and cubes around them.
    static constexpr double kDirs[13][3] = {{1, 0, 0}, {0, 1, 0},  {0, 0, 1},  {1, 1, 0},  {1, -1, 0},
                                            {1, 0, 1}, {1, 0, -1}, {0, 1, 1},  {0, 1, -1}, {1, 1, 1},
                                            {1, 1, -1}, {1, -1, 1}, {1, -1, -1}};
    const int n = int(pts.size());
    kept.clear();
    kept.reserve(size_t(n));
    double lo[13], hi[13];
    int loAt[13], hiAt[13];
    for (int i = 0; i < n; ++i)
    {
        if (pts.Skipped(size_t(i)))
            continue;
        const Vec3D& p = pts[size_t(i)];
        if (!IsFinite(p))
            continue;
        if (kept.empty())
        {
            for (int d = 0; d < 13; ++d)
            {
                lo[d] = hi[d] = kDirs[d][0] * p.x + kDirs[d][1] * p.y + kDirs[d][2] * p.z;
                loAt[d] = hiAt[d] = i;
            }
        }
        for (int d = 0; d < 13; ++d)
        {
            const double v = kDirs[d][0] * p.x + kDirs[d][1] * p.y + kDirs[d][2] * p.z;
            if (v < lo[d])
            {
                lo[d] = v;
                loAt[d] = i;
            }
            if (v > hi[d])
            {
                hi[d] = v;
                hiAt[d] = i;
            }
        }
        kept.push_back(i);
    }
    // Below a few thousand points the test costs more than it saves.
    if (kept.size() < kFewPoints)
        return;
    std::vector<int> extremes(loAt, loAt + 13);
    extremes.insert(extremes.end(), hiAt, hiAt + 13);
    std::sort(extremes.begin(), extremes.end());
    extremes.erase(std::unique(extremes.begin(), extremes.end()), extremes.end());
    std::vector<Vec3D> corners;
    for (int i : extremes)
        corners.push_back(pts[size_t(i)]);
    HullBuilder inner;
    inner.mPoints = &corners;
    if (!inner.Triangulate(tol))
        return;

    // A point whose distance from every face plane of that solid exceeds the margin is no corner:
    // whatever near copies of the solid's corners the hull keeps, they lie within reach of the
    // tolerance, and the point stays inside. Nor is it within the tolerance of a point that could
    // be one, so it can be left out of the near-copy test too. The margin leaves room for chains
    // of near copies.
    const double margin = 64.0 * tol;
    struct Plane
    {
        Vec3D normal, at;
        double err, need;
    };
    std::vector<Plane> planes;
    Vec3D centre;
    for (const Vec3D& c : corners)
        Vec3AddTo(centre, c);
    Vec3Div(centre, centre, double(corners.size()));
    double inRadius = 1e300;
    for (const Tri& t : inner.mTris)
    {
        if (t.dead)
            continue;
        const Vec3D& at = corners[size_t(t.v[0])];
        const double len = Vec3Length(t.normal);
        planes.push_back({t.normal, at, t.errScale, margin * len});
        const double cx = centre.x - at.x, cy = centre.y - at.y, cz = centre.z - at.z;
        const double below = -(t.normal.x * cx + t.normal.y * cy + t.normal.z * cz) -
                             t.errScale * (std::fabs(cx) + std::fabs(cy) + std::fabs(cz));
        inRadius = std::min(inRadius, len > 0.0 ? below / len - margin : -1.0);
    }
    // Within this ball about the centre every point is deep inside; a point outside it is tested
    // against the planes. The factor leaves the rounding of the squares behind.
    const double ballSq = inRadius > 0.0 ? inRadius * inRadius * (1.0 - 1e-9) : -1.0;
    size_t out = 0;
    int lastOpen = 0;  // the plane that last let a point through: neighbours often share it
    const int numPlanes = int(planes.size());
    for (int i : kept)
    {
        const Vec3D& p = pts[size_t(i)];
        const double dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
        if (dx * dx + dy * dy + dz * dz < ballSq)
            continue;
        bool deep = true;
        for (int k = 0; k < numPlanes && deep; ++k)
        {
            const int j = k == 0 ? lastOpen : k == lastOpen ? 0 : k;
            const Plane& f = planes[size_t(j)];
            const double ax = p.x - f.at.x, ay = p.y - f.at.y, az = p.z - f.at.z;
            const double v = f.normal.x * ax + f.normal.y * ay + f.normal.z * az;
            if (!(v < -f.need - f.err * (std::fabs(ax) + std::fabs(ay) + std::fabs(az))))
            {
                deep = false;
                lastOpen = j;
            }
        }
        if (!deep)
            kept[out++] = i;
    }
    kept.resize(out);
}

void HullBuilder::TakeAlongCurve()
{
    // A million points taken in their own order send every step to memory at random; in the
    // order of a curve through space, the points one step looks at lie together. Small sets keep
    // their order, and with it the faces they make of near-flat parts.
    const size_t n = mWork.size();
    if (n < kFewPoints)
        return;
    Vec3D lo = mWork[0], hi = lo;
    for (const Vec3D& p : mWork)
    {
        lo = Vec3D{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = Vec3D{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const double span = std::max(hi.x - lo.x, std::max(hi.y - lo.y, hi.z - lo.z));
    const double scale = span > 0.0 ? 2097151.0 / span : 0.0;  // 21 bits an axis
    auto spread = [](uint64_t x) {
        x &= 0x1fffff;
        x = (x | x << 32) & 0x1f00000000ffffull;
        x = (x | x << 16) & 0x1f0000ff0000ffull;
        x = (x | x << 8) & 0x100f00f00f00f00full;
        x = (x | x << 4) & 0x10c30c30c30c30c3ull;
        x = (x | x << 2) & 0x1249249249249249ull;
        return x;
    };
    std::vector<std::pair<uint64_t, int>> order;
    ReservePresent(order, n);
    for (size_t k = 0; k < n; ++k)
    {
        const Vec3D& p = mWork[k];
        const uint64_t x = uint64_t((p.x - lo.x) * scale), y = uint64_t((p.y - lo.y) * scale),
                       z = uint64_t((p.z - lo.z) * scale);
        order.push_back({spread(x) << 3 | spread(y) << 2 | spread(z) << 1, int(k)});
    }
    SortByKeyThenIndex(order);
    // Moved into that order where they stand, cycle by cycle (a place done is marked -1).
    for (size_t s = 0; s < n; ++s)
    {
        if (order[s].second < 0)
            continue;
        const Vec3D firstPoint = mWork[s];
        const int firstInput = mInputOf[s];
        size_t k = s;
        while (true)
        {
            const int from = order[k].second;
            order[k].second = -1;
            if (size_t(from) == s)
            {
                mWork[k] = firstPoint;
                mInputOf[k] = firstInput;
                break;
            }
            mWork[k] = mWork[size_t(from)];
            mInputOf[k] = mInputOf[size_t(from)];
            k = size_t(from);
        }
    }
}

void HullBuilder::MapCornersToInput()
{
    for (int& c : mCorners)
    {
        c = mInputOf[size_t(c)];
        mIsCorner[size_t(c)] = 1;
    }
}

void HullBuilder::NumberCornersInOrder(std::vector<int>& pointOf)
{
    // The rank of a point among the corners, from a bit per point and a count per 64 of them.
    const size_t n = mIsCorner.size(), words = (n + 63) / 64;
    std::vector<uint64_t> bits(words, 0);
    std::vector<int> before(words);
    pointOf.clear();
    for (size_t w = 0; w < words; ++w)
    {
        before[w] = int(pointOf.size());
        const size_t first = 64 * w, last = std::min(n, first + 64);
        for (size_t i = first; i < last; ++i)
        {
            if (mIsCorner[i])
            {
                bits[w] |= uint64_t(1) << (i - first);
                pointOf.push_back(int(i));
            }
        }
    }
    for (int& c : mCorners)
    {
        const size_t w = size_t(c) >> 6;
        c = before[w] + std::popcount(bits[w] & ((uint64_t(1) << (size_t(c) & 63)) - 1));
    }
    mIsCorner.assign(pointOf.size(), 1);
}

void HullBuilder::DropNearDuplicates(double tol)
{
    std::vector<Vec3D>& pts = mWork;
    const int n = int(pts.size());
    // Cells much wider than the window of a point, so that the window seldom reaches a second
    // cell; a zero tolerance still finds exact copies.
    const double cellSize = tol > 0.0 ? 64.0 * tol : 1.0;
    CellTable cells{size_t(n), pts, cellSize};
    std::vector<int> next;
    ReservePresent(next, size_t(n));
    next.assign(size_t(n), -1);
    // Kept points move down to their place among those kept; a point is only ever compared with
    // points already moved.
    int out = 0;
    for (int i = 0; i < n; ++i)
    {
        const Vec3D p = pts[size_t(i)];
        const Cell home = CellOf(p, cellSize);
        // A point within tol lies in this cell or the one beside it on an axis.
        const double lo[3] = {std::floor((p.x - tol) / cellSize), std::floor((p.y - tol) / cellSize),
                              std::floor((p.z - tol) / cellSize)};
        const double hi[3] = {std::floor((p.x + tol) / cellSize), std::floor((p.y + tol) / cellSize),
                              std::floor((p.z + tol) / cellSize)};
        bool duplicate = false;
        for (int ix = 0; ix < 2 && !duplicate; ++ix)
        {
            const double cx = ix ? hi[0] : lo[0];
            if (ix && cx == lo[0])
                continue;
            for (int iy = 0; iy < 2 && !duplicate; ++iy)
            {
                const double cy = iy ? hi[1] : lo[1];
                if (iy && cy == lo[1])
                    continue;
                for (int iz = 0; iz < 2 && !duplicate; ++iz)
                {
                    const double cz = iz ? hi[2] : lo[2];
                    if (iz && cz == lo[2])
                        continue;
                    for (int j = cells.Find(Cell{cx, cy, cz}); j >= 0 && !duplicate; j = next[j])
                        duplicate = WithinCube(p, pts[size_t(j)], tol);
                }
            }
        }
        if (duplicate)
            continue;
        pts[size_t(out)] = p;
        mInputOf[size_t(out)] = mInputOf[size_t(i)];
        int& head = cells.Slot(home);
        next[size_t(out)] = head;
        head = out++;
    }
    pts.resize(size_t(out));
    mInputOf.resize(size_t(out));
}

int HullBuilder::NewTri(int a, int b, int c)
{
    int t;
    if (!mFreeTris.empty())
    {
        t = mFreeTris.back();
        mFreeTris.pop_back();
        mTris[t] = Tri();
    }
    else
    {
        t = int(mTris.size());
        mTris.emplace_back();
    }
    Tri& tri = mTris[t];
    tri.v[0] = a;
    tri.v[1] = b;
    tri.v[2] = c;
    tri.adj[0] = tri.adj[1] = tri.adj[2] = -1;
    const std::vector<Vec3D>& pts = *mPoints;
    Vec3D ab, ac, n;
    Vec3Sub(ab, pts[b], pts[a]);
    Vec3Sub(ac, pts[c], pts[a]);
    Vec3Cross(n, ab, ac);
    const double len = Vec3Length(n);
    tri.invNormLen = len > 0.0 ? 1.0 / len : 0.0;
    tri.normal = n;
    // The rounding of the differences, the products and the sums of the normal and of its dot
    // product stays below 8 units in the last place of the sums of absolute terms (first order);
    // twice that covers the higher orders and the rounding of this bound.
    constexpr double kUnit = 1.1102230246251565e-16;  // 2^-53
    const double px = std::fabs(ab.y * ac.z) + std::fabs(ab.z * ac.y);
    const double py = std::fabs(ab.z * ac.x) + std::fabs(ab.x * ac.z);
    const double pz = std::fabs(ab.x * ac.y) + std::fabs(ab.y * ac.x);
    tri.errScale = 16.0 * kUnit * std::max(px, std::max(py, pz));
    tri.stamp = mStep;
    return t;
}

void HullBuilder::FreeTri(int t)
{
    mTris[t].dead = true;
    mTris[t].outsideHead = -1;
    mFreeTris.push_back(t);
}

// Inline: it runs for every point against every face it might be outside of.
[[gnu::always_inline]] inline bool HullBuilder::IsOutside(const Tri& tri, int p, double& dist) const
{
    const std::vector<Vec3D>& pts = *mPoints;
    // Most tests find the point behind the face; the stored normal settles those for certain.
    const Vec3D& a = pts[tri.v[0]];
    const Vec3D& q = pts[p];
    const double ax = q.x - a.x, ay = q.y - a.y, az = q.z - a.z;
    const double plane = tri.normal.x * ax + tri.normal.y * ay + tri.normal.z * az;
    if (plane < -tri.errScale * (std::fabs(ax) + std::fabs(ay) + std::fabs(az)))
        return false;
    double bound;
    double det = Orient3DEstimate(a, pts[tri.v[1]], pts[tri.v[2]], q, bound);
    if (!(det > bound || -det > bound))
        det = Orient3D(pts[tri.v[0]], pts[tri.v[1]], pts[tri.v[2]], pts[p]);
    dist = det * tri.invNormLen;
    return det > 0.0;
}

void HullBuilder::AddOutside(int t, int p, double dist)
{
    Tri& tri = mTris[t];
    mNextOutside[p] = tri.outsideHead;
    tri.outsideHead = p;
    if (tri.farthest < 0 || dist > tri.farthestDist)
    {
        tri.farthest = p;
        tri.farthestDist = dist;
    }
}

bool HullBuilder::StartSimplex(double tol)
{
    const std::vector<Vec3D>& pts = *mPoints;
    const int n = int(pts.size());
    int extreme[6] = {-1, -1, -1, -1, -1, -1};
    int usable = 0;
    for (int i = 0; i < n; ++i)
    {
        ++usable;
        for (int axis = 0; axis < 3; ++axis)
        {
            int& lo = extreme[2 * axis];
            int& hi = extreme[2 * axis + 1];
            if (lo < 0 || pts[i][axis] < pts[lo][axis])
                lo = i;
            if (hi < 0 || pts[i][axis] > pts[hi][axis])
                hi = i;
        }
    }
    if (usable < 4)
        return false;

    // The two extreme points farthest apart, the point farthest from their line, and the point
    // farthest from the plane of the three: a well-shaped start that also decides flatness.
    int k = extreme[0], l = extreme[1];
    double best = -1.0;
    for (int i = 0; i < 6; ++i)
    {
        for (int j = i + 1; j < 6; ++j)
        {
            Vec3D d;
            Vec3Sub(d, pts[extreme[i]], pts[extreme[j]]);
            if (Vec3LengthSq(d) > best)
            {
                best = Vec3LengthSq(d);
                k = extreme[i];
                l = extreme[j];
            }
        }
    }
    if (WithinCube(pts[k], pts[l], tol))
        return false;

    Vec3D dir;
    Vec3Sub(dir, pts[l], pts[k]);
    const double dirLenSq = Vec3LengthSq(dir);
    int m = -1;
    best = -1.0;
    for (int i = 0; i < n; ++i)
    {
        const double d = LineDistanceSq(pts[i], pts[k], dir, dirLenSq);
        if (d > best)
        {
            best = d;
            m = i;
        }
    }
    if (m < 0 || !(best > tol * tol))
        return false;

    Vec3D km, normal;
    Vec3Sub(km, pts[m], pts[k]);
    Vec3Cross(normal, dir, km);
    const double normalLen = Vec3Length(normal);
    int apex = -1;
    best = -1.0;
    for (int i = 0; i < n; ++i)
    {
        double bound;
        const double d = std::fabs(Orient3DEstimate(pts[k], pts[l], pts[m], pts[i], bound)) / normalLen;
        if (d > best)
        {
            best = d;
            apex = i;
        }
    }
    if (apex < 0 || !(best > tol))
        return false;

    int a = k, b = l, c = m;
    if (Orient3D(pts[k], pts[l], pts[m], pts[apex]) > 0.0)
        std::swap(b, c);  // the apex must lie behind the base
    ++mStep;
    const int t0 = NewTri(a, b, c);
    const int t1 = NewTri(b, a, apex);
    const int t2 = NewTri(c, b, apex);
    const int t3 = NewTri(a, c, apex);
    const int tris[4] = {t0, t1, t2, t3};
    for (int x : tris)
    {
        for (int i = 0; i < 3; ++i)
        {
            const int from = mTris[x].v[i], to = mTris[x].v[(i + 1) % 3];
            for (int y : tris)
            {
                for (int j = 0; j < 3 && y != x; ++j)
                {
                    if (mTris[y].v[j] == to && mTris[y].v[(j + 1) % 3] == from)
                        mTris[x].adj[i] = y;
                }
            }
        }
    }

    for (int i = 0; i < n; ++i)
    {
        if (i == a || i == b || i == c || i == apex)
            continue;
        for (int x : tris)
        {
            double dist;
            if (IsOutside(mTris[x], i, dist))
            {
                AddOutside(x, i, dist);
                break;
            }
        }
    }
    for (int x : tris)
    {
        if (mTris[x].outsideHead >= 0)
            mPending.push_back(x);
    }
    return true;
}

void HullBuilder::AddPoint(int eye, int fromTri)
{
    ++mStep;
    mVisible.clear();
    mHorizonTri.clear();
    mHorizonEdge.clear();

    // The faces the eye sees form one patch around the face it was found outside of.
    mTris[fromTri].stamp = mStep;
    mTris[fromTri].visible = true;
    mVisible.push_back(fromTri);
    for (size_t q = 0; q < mVisible.size(); ++q)
    {
        const int t = mVisible[q];
        for (int i = 0; i < 3; ++i)
        {
            const int u = mTris[t].adj[i];
            Tri& nb = mTris[u];
            if (nb.stamp != mStep)
            {
                double dist;
                nb.stamp = mStep;
                nb.visible = IsOutside(nb, eye, dist);
                if (nb.visible)
                    mVisible.push_back(u);
            }
            if (!nb.visible)
            {
                mHorizonTri.push_back(t);
                mHorizonEdge.push_back(i);
            }
        }
    }

    // Chain the horizon edges into one loop.
    const int numHorizon = int(mHorizonTri.size());
    bool simple = numHorizon >= 3;
    for (int h = 0; h < numHorizon && simple; ++h)
    {
        const int from = mTris[mHorizonTri[h]].v[mHorizonEdge[h]];
        if (mHorizonFrom[from] >= 0)
            simple = false;
        mHorizonFrom[from] = h;
    }
    std::vector<int>& loop = mNewTris;  // the horizon edges in order, then the new faces
    loop.clear();
    if (simple)
    {
        int h = 0;
        do
        {
            loop.push_back(h);
            const int to = mTris[mHorizonTri[h]].v[(mHorizonEdge[h] + 1) % 3];
            h = mHorizonFrom[to];
        } while (h > 0 && int(loop.size()) <= numHorizon);
        simple = h == 0 && int(loop.size()) == numHorizon;
    }
    for (int h = 0; h < numHorizon; ++h)
        mHorizonFrom[mTris[mHorizonTri[h]].v[mHorizonEdge[h]]] = -1;
    if (!simple)
    {
        // Exact visibility makes this impossible; stop rather than build a broken surface.
        InternalError("HullBuilder::AddPoint: the horizon of point %d is not one loop", mInputOf.empty() ? eye : mInputOf[size_t(eye)]);
        mTris.clear();
        mPending.clear();
        return;
    }

    // A cone of new faces from the eye over the horizon.
    for (int k = 0; k < numHorizon; ++k)
    {
        const int h = loop[k];
        const int t = mHorizonTri[h], i = mHorizonEdge[h];
        const int a = mTris[t].v[i], b = mTris[t].v[(i + 1) % 3], kept = mTris[t].adj[i];
        const int nt = NewTri(a, b, eye);
        mTris[nt].adj[0] = kept;
        for (int j = 0; j < 3; ++j)
        {
            if (mTris[kept].v[j] == b)
                mTris[kept].adj[j] = nt;
        }
        loop[k] = nt;
    }
    for (int k = 0; k < numHorizon; ++k)
    {
        mTris[loop[k]].adj[1] = loop[(k + 1) % numHorizon];
        mTris[loop[k]].adj[2] = loop[(k + numHorizon - 1) % numHorizon];
    }

    // Points outside a removed face are outside a new face or inside the hull for good.
    for (int t : mVisible)
    {
        for (int p = mTris[t].outsideHead; p >= 0;)
        {
            const int next = mNextOutside[p];
            if (p != eye)
            {
                for (int nt : loop)
                {
                    double dist;
                    if (IsOutside(mTris[nt], p, dist))
                    {
                        AddOutside(nt, p, dist);
                        break;
                    }
                }
            }
            p = next;
        }
        FreeTri(t);
    }
    for (int nt : loop)
    {
        if (mTris[nt].outsideHead >= 0)
            mPending.push_back(nt);
    }
}

void HullBuilder::ReleaseScratch()
{
    // The caller's model is allocated next: the steps' storage is better given back than kept.
    auto release = [](auto& v) { std::remove_reference_t<decltype(v)>().swap(v); };
    release(mWork);
    release(mInputOf);
    release(mTris);
    release(mFreeTris);
    release(mNextOutside);
    release(mPending);
    release(mVisible);
    release(mHorizonTri);
    release(mHorizonEdge);
    release(mHorizonFrom);
    release(mNewTris);
    release(mLive);
    release(mVertexTri);
    release(mRegion);
    release(mRegionNormal);
    release(mLoneCorners);
    release(mMembers);
    release(mMemberStart);
    release(mNearTris);
    release(mRing);
    release(mRegionFirst);
    release(mRegionCount);
    release(mCornerOf);
    release(mBoundary);
}

void HullBuilder::CollectLiveTris()
{
    mLive.clear();
    ReserveRandomAccess(mLive, mTris.size());
    for (int t = 0; t < int(mTris.size()); ++t)
    {
        if (mTris[t].dead)
            continue;
        mLive.push_back(t);
        for (int i = 0; i < 3; ++i)
            mVertexTri[mTris[t].v[i]] = t;
    }
}
