#include "library/OuterSurface.h"

#include "kernel/PolygonClip2D.h"
#include "kernel/Progress.h"
#include "kernel/Vec2D.h"
#include "library/ExportWriting.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace
{
Vec3D Plus(const Vec3D& a, const Vec3D& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3D Minus(const Vec3D& a, const Vec3D& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3D Times(const Vec3D& a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(const Vec3D& a, const Vec3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3D Cross(const Vec3D& a, const Vec3D& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec3D& a)
{
    return std::sqrt(Dot(a, a));
}

struct Tri
{
    std::array<Vec3D, 3> p;
    Vec3D n;  // unit, outwards
    double d = 0.0;
    Vec3D lo, hi;
    int face = 0;
};

// a x + b y = c in a plane's frame, (a, b) of unit length.
struct Line
{
    double a, b, c;
};

using Piece = std::vector<Vec2D>;

struct Group
{
    Vec3D n, origin, e1, e2;
    std::vector<int> tris;
    std::vector<Line> lines;
};

class UnionFind
{
public:
    explicit UnionFind(size_t n) : mParent(n) { std::iota(mParent.begin(), mParent.end(), 0); }
    int Find(int i)
    {
        while (mParent[size_t(i)] != i)
            i = mParent[size_t(i)] = mParent[size_t(mParent[size_t(i)])];
        return i;
    }
    void Join(int a, int b) { mParent[size_t(Find(a))] = Find(b); }

private:
    std::vector<int> mParent;
};

// The interval of a triangle's crossing with a plane along the direction u; false when it has none.
bool CrossingInterval(const Tri& t, const double dist[3], const Vec3D& u, double& lo, double& hi)
{
    bool any = false;
    auto take = [&](const Vec3D& x) {
        const double s = Dot(u, x);
        lo = any ? std::min(lo, s) : s;
        hi = any ? std::max(hi, s) : s;
        any = true;
    };
    for (int k = 0; k < 3; ++k)
    {
        const int j = (k + 1) % 3;
        if (dist[k] == 0.0)
            take(t.p[size_t(k)]);
        if ((dist[k] > 0.0 && dist[j] < 0.0) || (dist[k] < 0.0 && dist[j] > 0.0))
            take(Plus(t.p[size_t(k)], Times(Minus(t.p[size_t(j)], t.p[size_t(k)]), dist[k] / (dist[k] - dist[j]))));
    }
    return any;
}

// Whether the segment from a to b runs through the inside of the triangle (not along its rim).
bool SegmentThroughInside(const Tri& t, const Vec3D& a, const Vec3D& b, double eps)
{
    double t0 = 0.0, t1 = 1.0;
    for (int k = 0; k < 3; ++k)
    {
        const Vec3D& p = t.p[size_t(k)];
        Vec3D m = Cross(t.n, Minus(t.p[size_t((k + 1) % 3)], p));
        const double len = Length(m);
        if (len == 0.0)
            return false;
        m = Times(m, 1.0 / len);
        const double sa = Dot(m, Minus(a, p)) - eps;
        const double sb = Dot(m, Minus(b, p)) - eps;
        if (sa <= 0.0 && sb <= 0.0)
            return false;
        if (sa < 0.0)
            t0 = std::max(t0, sa / (sa - sb));
        else if (sb < 0.0)
            t1 = std::min(t1, sa / (sa - sb));
    }
    return (t1 - t0) * Length(Minus(b, a)) > eps;
}

// Two triangles of one plane share inside points: no edge of either separates them.
bool CoplanarOverlap(const Tri& a, const Tri& b, double eps)
{
    for (const Tri* t : {&a, &b})
        for (int k = 0; k < 3; ++k)
        {
            const Vec3D m = Cross(t->n, Minus(t->p[size_t((k + 1) % 3)], t->p[size_t(k)]));
            const double len = Length(m);
            if (len == 0.0)
                continue;
            double loA = 0, hiA = 0, loB = 0, hiB = 0;
            for (int i = 0; i < 3; ++i)
            {
                const double sa = Dot(m, a.p[size_t(i)]) / len, sb = Dot(m, b.p[size_t(i)]) / len;
                loA = i ? std::min(loA, sa) : sa;
                hiA = i ? std::max(hiA, sa) : sa;
                loB = i ? std::min(loB, sb) : sb;
                hiB = i ? std::max(hiB, sb) : sb;
            }
            if (hiA <= loB + eps || hiB <= loA + eps)
                return false;
        }
    return true;
}

Line LineThrough(const Group& g, const Vec3D& x, const Vec3D& dir)
{
    const Vec3D rel = Minus(x, g.origin);
    const double px = Dot(rel, g.e1), py = Dot(rel, g.e2);
    double a = -Dot(dir, g.e2), b = Dot(dir, g.e1);
    const double len = std::hypot(a, b);
    a /= len;
    b /= len;
    if (a < 0.0 || (a == 0.0 && b < 0.0))
    {
        a = -a;
        b = -b;
    }
    return {a, b, a * px + b * py};
}

void Split(Piece&& piece, const Line& l, double eps, std::vector<Piece>& out)
{
    const size_t n = piece.size();
    std::vector<double> s(n);
    bool pos = false, neg = false;
    for (size_t i = 0; i < n; ++i)
    {
        s[i] = l.a * piece[i].x + l.b * piece[i].y - l.c;
        pos = pos || s[i] > eps;
        neg = neg || s[i] < -eps;
    }
    if (!pos || !neg)
    {
        out.push_back(std::move(piece));
        return;
    }
    Piece front, back;
    for (size_t i = 0; i < n; ++i)
    {
        const size_t j = (i + 1) % n;
        if (s[i] >= -eps)
            front.push_back(piece[i]);
        if (s[i] <= eps)
            back.push_back(piece[i]);
        if ((s[i] > eps && s[j] < -eps) || (s[i] < -eps && s[j] > eps))
        {
            const double f = s[i] / (s[i] - s[j]);
            const Vec2D q{piece[i].x + (piece[j].x - piece[i].x) * f, piece[i].y + (piece[j].y - piece[i].y) * f};
            front.push_back(q);
            back.push_back(q);
        }
    }
    out.push_back(std::move(front));
    out.push_back(std::move(back));
}

// The winding number of the triangles about p: the sum of their signed solid angles over 4 pi.
double Winding(const std::vector<Tri>& tris, const Vec3D& p)
{
    double sum = 0.0;
    for (const Tri& t : tris)
    {
        const Vec3D a = Minus(t.p[0], p), b = Minus(t.p[1], p), c = Minus(t.p[2], p);
        const double la = Length(a), lb = Length(b), lc = Length(c);
        const double num = Dot(a, Cross(b, c));
        const double den = la * lb * lc + Dot(a, b) * lc + Dot(a, c) * lb + Dot(b, c) * la;
        sum += 2.0 * std::atan2(num, den);
    }
    return sum / (4.0 * std::numbers::pi);
}

// The winding number about a point as the signed count of the triangles a ray from it crosses
// (+1 where it leaves through the outside): for a closed surface the same number as the solid
// angles give, in time that grows with the triangles near the ray, not with all of them. A ray
// that passes too near an edge, or runs along a triangle, cannot tell; another direction is tried,
// and the solid angles decide when none can.
class RayWinding
{
public:
    RayWinding(const std::vector<Tri>& tris, double eps) : mTris(tris), mEps(eps) {}

    double At(const Vec3D& p)
    {
        for (size_t d = 0; d < kDirections.size(); ++d)
        {
            if (mGrids.size() <= d)
                mGrids.push_back(Build(kDirections[d]));
            long count = 0;
            if (Cast(mGrids[d], p, count))
                return double(count);
        }
        return Winding(mTris, p);
    }

private:
    // Directions along no plane or edge a model is likely to have.
    static constexpr std::array<std::array<double, 3>, 3> kDirections{
        {{0.5377, 0.2137, 0.8155}, {-0.3183, 0.7071, 0.6313}, {0.7548, -0.6124, 0.2351}}};

    // A triangle seen along the ray: inside where a x + b y > c for all three edges, (a, b) of
    // unit length. A triangle seen edge on has no inside.
    struct Seen
    {
        double a[3], b[3], c[3];
        double lo[2], hi[2];
        bool flat = false;
    };

    struct Grid
    {
        Vec3D dir, u, v;
        double lo[2] = {0, 0};
        double cell = 1.0;
        int64_t size[2] = {1, 1};
        std::vector<Seen> seen;
        std::vector<uint32_t> start;  // cell c holds members[start[c] .. start[c + 1])
        std::vector<int> members;
    };

    Grid Build(const std::array<double, 3>& d) const
    {
        Grid g;
        g.dir = Times(Vec3D{d[0], d[1], d[2]}, 1.0 / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        const Vec3D helper = std::abs(g.dir.x) < 0.6 ? Vec3D{1, 0, 0} : Vec3D{0, 1, 0};
        g.u = Cross(helper, g.dir);
        g.u = Times(g.u, 1.0 / Length(g.u));
        g.v = Cross(g.dir, g.u);
        g.seen.resize(mTris.size());
        double lo[2] = {0, 0}, hi[2] = {0, 0};
        for (size_t i = 0; i < mTris.size(); ++i)
        {
            Seen& f = g.seen[i];
            Vec2D q[3];
            for (int k = 0; k < 3; ++k)
            {
                q[k] = {Dot(mTris[i].p[size_t(k)], g.u), Dot(mTris[i].p[size_t(k)], g.v)};
                f.lo[0] = k == 0 ? q[k].x : std::min(f.lo[0], q[k].x);
                f.hi[0] = k == 0 ? q[k].x : std::max(f.hi[0], q[k].x);
                f.lo[1] = k == 0 ? q[k].y : std::min(f.lo[1], q[k].y);
                f.hi[1] = k == 0 ? q[k].y : std::max(f.hi[1], q[k].y);
            }
            const double area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[1].y - q[0].y) * (q[2].x - q[0].x);
            const double sign = area < 0.0 ? -1.0 : 1.0;
            for (int k = 0; k < 3; ++k)
            {
                const Vec2D& a = q[k];
                const Vec2D& b = q[(k + 1) % 3];
                const double len = std::hypot(b.x - a.x, b.y - a.y);
                f.flat = f.flat || len <= mEps;
                const double s = len > mEps ? sign / len : 0.0;
                f.a[k] = -(b.y - a.y) * s;
                f.b[k] = (b.x - a.x) * s;
                f.c[k] = f.a[k] * a.x + f.b[k] * a.y;
            }
            f.flat = f.flat || std::abs(area) <= mEps * mEps;
            for (int a = 0; a < 2; ++a)
            {
                lo[a] = i == 0 ? f.lo[a] : std::min(lo[a], f.lo[a]);
                hi[a] = i == 0 ? f.hi[a] : std::max(hi[a], f.hi[a]);
            }
        }
        // Cells small enough that a cell holds about the triangles a ray through it meets, each
        // triangle in the cells it covers (not the box around it, which for a sliver is far
        // larger), with a few million entries at most.
        double covered = 0.0;
        for (const Seen& f : g.seen)
            covered += (f.hi[0] - f.lo[0]) * (f.hi[1] - f.lo[1]);
        const double span = std::max({hi[0] - lo[0], hi[1] - lo[1], 1e-300});
        const double target = std::clamp(1024.0 * double(mTris.size()), 4096.0, 4e6);
        g.cell = std::max(std::sqrt(covered / target), span / 2048.0);
        for (int a = 0; a < 2; ++a)
        {
            g.lo[a] = lo[a] - mEps;
            g.size[a] = int64_t((hi[a] + mEps - g.lo[a]) / g.cell) + 1;
        }
        const auto range = [&](size_t i, int a, int64_t& first, int64_t& last) {
            first = std::clamp(int64_t((g.seen[i].lo[a] - mEps - g.lo[a]) / g.cell), int64_t(0), g.size[a] - 1);
            last = std::clamp(int64_t((g.seen[i].hi[a] + mEps - g.lo[a]) / g.cell), int64_t(0), g.size[a] - 1);
        };
        // Whether the cell may hold points of the triangle: no edge has the whole cell outside it.
        const auto touches = [&](const Seen& f, int64_t x, int64_t y) {
            if (f.flat)
                return true;
            const double x0 = g.lo[0] + double(x) * g.cell, y0 = g.lo[1] + double(y) * g.cell;
            for (int k = 0; k < 3; ++k)
            {
                const double best = f.a[k] * (f.a[k] > 0.0 ? x0 + g.cell : x0) +
                                    f.b[k] * (f.b[k] > 0.0 ? y0 + g.cell : y0) - f.c[k];
                if (best < -2.0 * mEps)
                    return false;
            }
            return true;
        };
        std::vector<uint32_t> counts(size_t(g.size[0] * g.size[1]) + 1, 0);
        for (int pass = 0; pass < 2; ++pass)
        {
            for (size_t i = 0; i < mTris.size(); ++i)
            {
                int64_t x0, x1, y0, y1;
                range(i, 0, x0, x1);
                range(i, 1, y0, y1);
                for (int64_t y = y0; y <= y1; ++y)
                    for (int64_t x = x0; x <= x1; ++x)
                    {
                        if (!touches(g.seen[i], x, y))
                            continue;
                        const size_t c = size_t(y * g.size[0] + x);
                        if (pass == 0)
                            ++counts[c + 1];
                        else
                            g.members[counts[c]++] = int(i);
                    }
            }
            if (pass == 0)
            {
                std::partial_sum(counts.begin(), counts.end(), counts.begin());
                g.start = counts;
                g.members.resize(counts.back());
            }
        }
        return g;
    }

    // False when the ray from p cannot tell.
    bool Cast(const Grid& g, const Vec3D& p, long& count) const
    {
        const double qx = Dot(p, g.u), qy = Dot(p, g.v);
        const int64_t x = int64_t(std::floor((qx - g.lo[0]) / g.cell));
        const int64_t y = int64_t(std::floor((qy - g.lo[1]) / g.cell));
        count = 0;
        if (x < 0 || y < 0 || x >= g.size[0] || y >= g.size[1])
            return true;
        const size_t c = size_t(y * g.size[0] + x);
        for (uint32_t m = g.start[c]; m < g.start[c + 1]; ++m)
        {
            const int i = g.members[m];
            const Seen& f = g.seen[size_t(i)];
            if (qx < f.lo[0] - mEps || qx > f.hi[0] + mEps || qy < f.lo[1] - mEps || qy > f.hi[1] + mEps)
                continue;
            bool outside = false, inside = true;
            for (int k = 0; k < 3; ++k)
            {
                const double s = f.a[k] * qx + f.b[k] * qy - f.c[k];
                outside = outside || s < -mEps;
                inside = inside && s > mEps;
            }
            if (outside && !f.flat)
                continue;
            const Tri& t = mTris[size_t(i)];
            const double along = Dot(t.n, g.dir);
            // Seen edge on, or through an edge or corner: no answer from this direction.
            if (f.flat || !inside || std::abs(along) < 1e-9)
                return false;
            const double reach = (t.d - Dot(t.n, p)) / along;
            if (std::abs(reach) <= mEps)
                return false;
            if (reach > 0.0)
                count += along > 0.0 ? 1 : -1;
        }
        return true;
    }

    const std::vector<Tri>& mTris;
    double mEps;
    std::vector<Grid> mGrids;
};

// Points closer than the tolerance are one vertex.
class Welder
{
public:
    explicit Welder(double tol) : mTol(tol), mCell(tol * 4.0) {}
    int Add(const Vec3D& p)
    {
        const int64_t cx = Cell(p.x), cy = Cell(p.y), cz = Cell(p.z);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz)
                {
                    const auto found = mCells.find(Key(cx + dx, cy + dy, cz + dz));
                    if (found == mCells.end())
                        continue;
                    for (const int i : found->second)
                        if (Length(Minus(mPoints[size_t(i)], p)) <= mTol)
                            return i;
                }
        mPoints.push_back(p);
        mCells[Key(cx, cy, cz)].push_back(int(mPoints.size()) - 1);
        return int(mPoints.size()) - 1;
    }
    const std::vector<Vec3D>& Points() const { return mPoints; }

private:
    int64_t Cell(double x) const { return int64_t(std::floor(x / mCell)); }
    static uint64_t Key(int64_t x, int64_t y, int64_t z)
    {
        return (uint64_t(x) * 73856093u) ^ (uint64_t(y) * 19349663u) ^ (uint64_t(z) * 83492791u);
    }
    double mTol, mCell;
    std::vector<Vec3D> mPoints;
    std::unordered_map<uint64_t, std::vector<int>> mCells;
};

bool LoadTriangles(const SimplePoly& poly, std::vector<Tri>& tris, double& radius)
{
    radius = 0.0;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        if (!IsWrittenFace(face))
            continue;
        if (face.mNum != 3)
            return false;
        Tri t;
        for (int k = 0; k < 3; ++k)
        {
            const SimpleVert* v = face.GetVert(k);
            if (!v)
                return false;
            t.p[size_t(k)] = v->mPos;
            radius = std::max(radius, Length(v->mPos));
        }
        Vec3D area = Cross(Minus(t.p[1], t.p[0]), Minus(t.p[2], t.p[0]));
        const double len = Length(area);
        if (len == 0.0)
            continue;
        Vec3D out = face.mNormal.x == -2.0 ? area : face.mNormal;
        if (face.mFlags & SimpleElem::kReverseNorm)
            out = Times(out, -1.0);
        if (Dot(out, area) < 0.0)
        {
            std::swap(t.p[1], t.p[2]);
            area = Times(area, -1.0);
        }
        t.n = Times(area, 1.0 / len);
        t.d = Dot(t.n, t.p[0]);
        t.lo = t.hi = t.p[0];
        for (const Vec3D& p : t.p)
            for (int axis = 0; axis < 3; ++axis)
            {
                t.lo[axis] = std::min(t.lo[axis], p[axis]);
                t.hi[axis] = std::max(t.hi[axis], p[axis]);
            }
        t.face = f;
        tris.push_back(t);
    }
    return true;
}

// Each closed part turned so that it encloses a positive volume: parts read from a file or
// mirrored may come in inside out, and the winding number needs them all one way.
void TurnPartsOutwards(std::vector<Tri>& tris, double tol)
{
    Welder welder(tol);
    UnionFind parts(tris.size());
    std::unordered_map<uint64_t, int> edgeOwner;
    for (size_t i = 0; i < tris.size(); ++i)
    {
        int v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = welder.Add(tris[i].p[size_t(k)]);
        for (int k = 0; k < 3; ++k)
        {
            const uint64_t a = uint64_t(std::min(v[k], v[(k + 1) % 3])), b = uint64_t(std::max(v[k], v[(k + 1) % 3]));
            const auto [it, fresh] = edgeOwner.emplace(a << 32 | b, int(i));
            if (!fresh)
                parts.Join(int(i), it->second);
        }
    }
    std::unordered_map<int, double> volume;
    for (size_t i = 0; i < tris.size(); ++i)
        volume[parts.Find(int(i))] += Dot(tris[i].p[0], Cross(tris[i].p[1], tris[i].p[2]));
    for (size_t i = 0; i < tris.size(); ++i)
        if (volume[parts.Find(int(i))] < 0.0)
        {
            Tri& t = tris[i];
            std::swap(t.p[1], t.p[2]);
            t.n = Times(t.n, -1.0);
            t.d = -t.d;
        }
}

// Whether every edge, its ends welded, is run once each way as often: then the winding number is
// a whole number everywhere, and a ray can count it.
bool EdgesPairUp(const std::vector<Tri>& tris, double tol)
{
    Welder welder(tol);
    std::unordered_map<uint64_t, int> balance;
    for (const Tri& t : tris)
    {
        int v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = welder.Add(t.p[size_t(k)]);
        for (int k = 0; k < 3; ++k)
        {
            const int a = v[k], b = v[(k + 1) % 3];
            if (a != b)
                balance[uint64_t(std::min(a, b)) << 32 | uint64_t(std::max(a, b))] += a < b ? 1 : -1;
        }
    }
    return std::all_of(balance.begin(), balance.end(), [](const auto& entry) { return entry.second == 0; });
}

struct Meeting
{
    enum Kind
    {
        kCoplanar,   // same plane, overlapping or not
        kCross,      // each crosses the other's plane inside the other
        kEdgeInA,    // an edge of b lies in a's plane through a's inside
    } kind;
    int a, b;
    Vec3D x, dir;  // the line, for kCross and kEdgeInA
    bool overlap = false;
};

// How two triangles whose boxes meet lie to each other, added to the meetings; `interesting` is
// set when it changes the surface.
void Meet(const std::vector<Tri>& tris, int ia, int ib, double eps, std::vector<Meeting>& meetings, bool& interesting)
{
    const Tri& A = tris[size_t(ia)];
    const Tri& B = tris[size_t(ib)];
    double dB[3], dA[3];
    bool bOn = true, aOn = true;
    for (int k = 0; k < 3; ++k)
    {
        dB[k] = Dot(A.n, B.p[size_t(k)]) - A.d;
        dA[k] = Dot(B.n, A.p[size_t(k)]) - B.d;
        if (std::abs(dB[k]) <= eps)
            dB[k] = 0.0;
        else
            bOn = false;
        if (std::abs(dA[k]) <= eps)
            dA[k] = 0.0;
        else
            aOn = false;
    }
    if (bOn || aOn)
    {
        // A triangle lying in the other's plane lies in it whole only when both are flat
        // to each other; a sliver may lie in a plane it is not part of.
        if (bOn && aOn)
        {
            Meeting m{Meeting::kCoplanar, ia, ib, {}, {}, CoplanarOverlap(A, B, eps)};
            interesting = interesting || m.overlap;
            meetings.push_back(m);
        }
        return;
    }
    const auto straddles = [](const double d[3]) {
        return (d[0] > 0 || d[1] > 0 || d[2] > 0) && (d[0] < 0 || d[1] < 0 || d[2] < 0);
    };
    const auto edgeIn = [&](const Tri& t, const double d[3], Vec3D& a, Vec3D& b) {
        int on[3], n = 0;
        for (int k = 0; k < 3; ++k)
            if (d[k] == 0.0)
                on[n++] = k;
        if (n != 2)
            return false;
        a = t.p[size_t(on[0])];
        b = t.p[size_t(on[1])];
        return true;
    };
    Vec3D ea, eb;
    if (edgeIn(B, dB, ea, eb) && SegmentThroughInside(A, ea, eb, eps))
    {
        meetings.push_back({Meeting::kEdgeInA, ia, ib, ea, Minus(eb, ea)});
        interesting = true;
    }
    if (edgeIn(A, dA, ea, eb) && SegmentThroughInside(B, ea, eb, eps))
    {
        meetings.push_back({Meeting::kEdgeInA, ib, ia, ea, Minus(eb, ea)});
        interesting = true;
    }
    if (!straddles(dB) || !straddles(dA))
        return;
    Vec3D u = Cross(A.n, B.n);
    const double len = Length(u);
    if (len < 1e-12)
        return;
    u = Times(u, 1.0 / len);
    double loA, hiA, loB, hiB;
    if (!CrossingInterval(A, dA, u, loA, hiA) || !CrossingInterval(B, dB, u, loB, hiB))
        return;
    if (std::min(hiA, hiB) - std::max(loA, loB) <= eps)
        return;
    const double c = Dot(A.n, B.n);
    const Vec3D x = Times(Plus(Times(A.n, A.d - B.d * c), Times(B.n, B.d - A.d * c)), 1.0 / (1.0 - c * c));
    meetings.push_back({Meeting::kCross, ia, ib, x, u});
    interesting = true;
}

// Calls f(i, j) once for every pair of triangles whose boxes (grown by eps) meet: a grid of about
// one triangle's size a cell, each pair met in the cell holding the low corner of their common box.
template <class F>
void ForEachNearPair(const std::vector<Tri>& tris, double eps, F f)
{
    Vec3D lo = tris[0].lo, hi = tris[0].hi;
    double extent = 0.0;
    for (const Tri& t : tris)
        for (int axis = 0; axis < 3; ++axis)
        {
            lo[axis] = std::min(lo[axis], t.lo[axis]);
            hi[axis] = std::max(hi[axis], t.hi[axis]);
            extent += t.hi[axis] - t.lo[axis];
        }
    const double cell = std::max(2.0 * extent / (3.0 * double(tris.size())), 1e-3 * Length(Minus(hi, lo)));
    // One cell of margin keeps every index positive.
    auto index = [&](double x, int axis) { return int64_t(std::floor((x - lo[axis]) / cell)) + 1; };
    auto key = [](int64_t x, int64_t y, int64_t z) { return uint64_t(x) << 42 | uint64_t(y) << 21 | uint64_t(z); };
    std::unordered_map<uint64_t, std::vector<int>> cells;
    for (size_t i = 0; i < tris.size(); ++i)
    {
        const Tri& t = tris[i];
        for (int64_t x = index(t.lo.x - eps, 0); x <= index(t.hi.x + eps, 0); ++x)
            for (int64_t y = index(t.lo.y - eps, 1); y <= index(t.hi.y + eps, 1); ++y)
                for (int64_t z = index(t.lo.z - eps, 2); z <= index(t.hi.z + eps, 2); ++z)
                    cells[key(x, y, z)].push_back(int(i));
    }
    for (const auto& [k, members] : cells)
        for (size_t a = 0; a < members.size(); ++a)
            for (size_t b = a + 1; b < members.size(); ++b)
            {
                const Tri& A = tris[size_t(members[a])];
                const Tri& B = tris[size_t(members[b])];
                if (B.lo.x > A.hi.x + eps || A.lo.x > B.hi.x + eps || B.lo.y > A.hi.y + eps ||
                    A.lo.y > B.hi.y + eps || B.lo.z > A.hi.z + eps || A.lo.z > B.hi.z + eps)
                    continue;
                // Only in the cell of the common box's low corner.
                if (key(index(std::max(A.lo.x, B.lo.x) - eps, 0), index(std::max(A.lo.y, B.lo.y) - eps, 1),
                        index(std::max(A.lo.z, B.lo.z) - eps, 2)) != k)
                    continue;
                f(members[a], members[b]);
            }
}

// Every pair of triangles whose boxes meet, as one of the meetings above; `interesting` tells
// whether any of them changes the surface.
std::vector<Meeting> FindMeetings(const std::vector<Tri>& tris, double eps, bool& interesting)
{
    interesting = false;
    std::vector<Meeting> meetings;
    ForEachNearPair(tris, eps, [&](int a, int b) { Meet(tris, a, b, eps, meetings, interesting); });
    return meetings;
}

// The signed count of the group's triangles that hold the point (of the plane's frame): +1 for each
// facing along the group's normal. False when the point lies too near an edge of one to tell.
bool CountCoplanarOver(const Group& g, const std::vector<Tri>& tris, const Vec2D& q, double eps, long& count)
{
    count = 0;
    for (const int ti : g.tris)
    {
        const Tri& t = tris[size_t(ti)];
        Vec2D c[3];
        for (int k = 0; k < 3; ++k)
        {
            const Vec3D rel = Minus(t.p[size_t(k)], g.origin);
            c[k] = {Dot(rel, g.e1), Dot(rel, g.e2)};
        }
        const double sign = Dot(t.n, g.n) > 0.0 ? 1.0 : -1.0;
        bool outside = false, inside = true;
        for (int k = 0; k < 3; ++k)
        {
            const Vec2D& a = c[k];
            const Vec2D& b = c[(k + 1) % 3];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            if (len <= eps)
                return false;
            const double side = sign * ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) / len;
            outside = outside || side < -eps;
            inside = inside && side > eps;
        }
        if (outside)
            continue;
        if (!inside)
            return false;
        count += long(sign);
    }
    return true;
}

void AddUnique(std::vector<Line>& lines, const Line& l, double join)
{
    for (const Line& m : lines)
        if (std::abs(m.a - l.a) < 1e-5 && std::abs(m.b - l.b) < 1e-5 && std::abs(m.c - l.c) < join)
            return;
    lines.push_back(l);
}
}  // namespace

std::unique_ptr<SimplePoly> MakeOuterSurface(const SimplePoly& triangles, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    std::vector<Tri> tris;
    double radius = 0.0;
    if (!LoadTriangles(triangles, tris, radius) || tris.size() < 4 || radius <= 0.0)
        return nullptr;
    // Files from other programs carry coordinates to 6 or 7 digits: what lies that close is taken
    // as touching (eps) and as one point or line (join), far below what a printer makes.
    const double eps = 1e-6 * radius;
    const double join = 1e-5 * radius;
    bool interesting = false;
    const std::vector<Meeting> meetings = FindMeetings(tris, eps, interesting);
    if (!interesting)
        return nullptr;
    TurnPartsOutwards(tris, join);
    // Edges that do not pair up (an open surface, a corner on another triangle's edge) leave the
    // winding number to the solid angles, which tell an open surface by its fractions.
    const bool closed = EdgesPairUp(tris, join);
    RayWinding rays(tris, eps);
    const auto winding = [&](const Vec3D& p) { return closed ? rays.At(p) : Winding(tris, p); };
    size_t done = 0;

    // Planes: triangles of one plane that touch or overlap share their cuts.
    UnionFind sets(tris.size());
    for (const Meeting& m : meetings)
        if (m.kind == Meeting::kCoplanar)
            sets.Join(m.a, m.b);
    std::vector<int> groupOf(tris.size(), -1);
    std::vector<Group> groups;
    for (size_t i = 0; i < tris.size(); ++i)
    {
        const int root = sets.Find(int(i));
        if (groupOf[size_t(root)] < 0)
        {
            groupOf[size_t(root)] = int(groups.size());
            Group g;
            g.n = tris[size_t(root)].n;
            g.origin = Times(g.n, tris[size_t(root)].d);
            const Vec3D helper = std::abs(g.n.x) < 0.6 ? Vec3D{1, 0, 0} : Vec3D{0, 1, 0};
            g.e1 = Cross(helper, g.n);
            g.e1 = Times(g.e1, 1.0 / Length(g.e1));
            g.e2 = Cross(g.n, g.e1);
            groups.push_back(g);
        }
        groupOf[i] = groupOf[size_t(root)];
        groups[size_t(groupOf[i])].tris.push_back(int(i));
    }
    for (const Meeting& m : meetings)
    {
        Group& ga = groups[size_t(groupOf[size_t(m.a)])];
        switch (m.kind)
        {
        case Meeting::kCoplanar:
            if (m.overlap)
                for (const int t : {m.a, m.b})
                    for (int k = 0; k < 3; ++k)
                    {
                        const Tri& tri = tris[size_t(t)];
                        AddUnique(ga.lines,
                                  LineThrough(ga, tri.p[size_t(k)], Minus(tri.p[size_t((k + 1) % 3)], tri.p[size_t(k)])),
                                  join);
                    }
            break;
        case Meeting::kCross:
            AddUnique(ga.lines, LineThrough(ga, m.x, m.dir), join);
            AddUnique(groups[size_t(groupOf[size_t(m.b)])].lines,
                      LineThrough(groups[size_t(groupOf[size_t(m.b)])], m.x, m.dir), join);
            break;
        case Meeting::kEdgeInA:
            AddUnique(ga.lines, LineThrough(ga, m.x, m.dir), join);
            break;
        }
    }

    // Cut every triangle along its plane's lines; keep the pieces with the solid on one side only.
    Welder welder(join);
    std::vector<std::vector<int>> rings;
    // Overlapping triangles of one plane give the same piece twice; its centre tells it.
    Welder centres(join);
    for (const Group& g : groups)
    {
        for (const int ti : g.tris)
        {
            if ((++done & 63u) == 0 && InProgress() && !ShowProgress(double(done) / double(tris.size())))
            {
                if (cancelled)
                    *cancelled = true;
                return nullptr;
            }
            const Tri& t = tris[size_t(ti)];
            Piece start;
            for (const Vec3D& p : t.p)
            {
                const Vec3D rel = Minus(p, g.origin);
                start.push_back({Dot(rel, g.e1), Dot(rel, g.e2)});
            }
            std::vector<Piece> pieces{start}, next;
            for (const Line& l : g.lines)
            {
                // A line that misses the triangle misses its pieces.
                bool pos = false, neg = false;
                for (const Vec2D& q : start)
                {
                    const double side = l.a * q.x + l.b * q.y - l.c;
                    pos = pos || side > eps;
                    neg = neg || side < -eps;
                }
                if (!pos || !neg)
                    continue;
                next.clear();
                for (Piece& piece : pieces)
                    Split(std::move(piece), l, eps, next);
                pieces.swap(next);
            }
            for (Piece& piece : pieces)
            {
                double area = PolygonArea2D(piece);
                if (std::abs(area) <= eps * radius || piece.size() < 3)
                    continue;
                if (area < 0.0)
                {
                    std::reverse(piece.begin(), piece.end());
                    area = -area;
                }
                double perimeter = 0.0, cu = 0.0, cv = 0.0;
                for (size_t i = 0; i < piece.size(); ++i)
                {
                    const Vec2D& a = piece[i];
                    const Vec2D& b = piece[(i + 1) % piece.size()];
                    perimeter += std::hypot(b.x - a.x, b.y - a.y);
                    cu += a.x;
                    cv += a.y;
                }
                cu /= double(piece.size());
                cv /= double(piece.size());
                const Vec3D centre = Plus(g.origin, Plus(Times(g.e1, cu), Times(g.e2, cv)));
                const double h = std::min(0.25 * 2.0 * area / perimeter, 1e-4 * radius);
                const double windingAbove = winding(Plus(centre, Times(g.n, h)));
                // Below differs from above by the triangles of the plane over the piece: going
                // out through one along its normal leaves one turn of the solid.
                long through = 0;
                const bool counted = closed && CountCoplanarOver(g, tris, Vec2D{cu, cv}, eps, through);
                const double windingBelow =
                    counted ? windingAbove + double(through) : winding(Minus(centre, Times(g.n, h)));
                const long above = std::lround(windingAbove), below = std::lround(windingBelow);
                // Only a closed surface winds a whole number of times about a point: an open one
                // (a tube without caps, a model with a face left out) has no inside to keep.
                if (std::abs(windingAbove - double(above)) > 0.1 || std::abs(windingBelow - double(below)) > 0.1)
                    return nullptr;
                if ((above == 0) == (below == 0))
                    continue;
                const size_t known = centres.Points().size();
                centres.Add(centre);
                if (centres.Points().size() == known)
                    continue;
                std::vector<int> ring;
                for (const Vec2D& q : piece)
                {
                    const int v = welder.Add(Plus(g.origin, Plus(Times(g.e1, q.x), Times(g.e2, q.y))));
                    if (ring.empty() || ring.back() != v)
                        ring.push_back(v);
                }
                while (ring.size() > 1 && ring.front() == ring.back())
                    ring.pop_back();
                if (ring.size() < 3)
                    continue;
                // Outwards is towards open space.
                if (above != 0)
                    std::reverse(ring.begin(), ring.end());
                rings.push_back(std::move(ring));
            }
        }
    }
    if (rings.empty())
        return nullptr;

    // Corners of neighbouring pieces that lie along an edge join that edge, so every edge is shared
    // by two triangles.
    std::vector<Vec3D> points = welder.Points();
    std::vector<int> byX(points.size());
    std::iota(byX.begin(), byX.end(), 0);
    std::sort(byX.begin(), byX.end(), [&](int i, int j) { return points[size_t(i)].x < points[size_t(j)].x; });
    const double onEdge = join;
    std::vector<std::array<int, 3>> faces;
    for (const std::vector<int>& ring : rings)
    {
        std::vector<int> full;
        bool inserted = false;
        for (size_t k = 0; k < ring.size(); ++k)
        {
            const int ia = ring[k], ib = ring[(k + 1) % ring.size()];
            const Vec3D a = points[size_t(ia)], b = points[size_t(ib)];
            full.push_back(ia);
            const Vec3D ab = Minus(b, a);
            const double len2 = Dot(ab, ab);
            const double x0 = std::min(a.x, b.x) - onEdge, x1 = std::max(a.x, b.x) + onEdge;
            auto it = std::lower_bound(byX.begin(), byX.end(), x0,
                                       [&](int i, double x) { return points[size_t(i)].x < x; });
            std::vector<std::pair<double, int>> between;
            for (; it != byX.end() && points[size_t(*it)].x <= x1; ++it)
            {
                const int ic = *it;
                if (ic == ia || ic == ib)
                    continue;
                const Vec3D ac = Minus(points[size_t(ic)], a);
                const double s = Dot(ac, ab) / len2;
                if (s <= 0.0 || s >= 1.0)
                    continue;
                if (Length(Minus(ac, Times(ab, s))) <= onEdge)
                    between.emplace_back(s, ic);
            }
            std::sort(between.begin(), between.end());
            for (const auto& [s, ic] : between)
                full.push_back(ic);
            inserted = inserted || !between.empty();
        }
        if (!inserted)
        {
            for (size_t k = 1; k + 1 < full.size(); ++k)
                faces.push_back({full[0], full[k], full[k + 1]});
            continue;
        }
        Vec3D centre{};
        for (const int i : full)
            centre = Plus(centre, points[size_t(i)]);
        points.push_back(Times(centre, 1.0 / double(full.size())));
        const int c = int(points.size()) - 1;
        for (size_t k = 0; k < full.size(); ++k)
            faces.push_back({c, full[k], full[(k + 1) % full.size()]});
    }

    if (!SimplePoly::CheckSize(int64_t(points.size()), int64_t(faces.size())))
        return nullptr;
    auto surface = std::make_unique<SimplePoly>(int(points.size()), int(faces.size()));
    for (size_t i = 0; i < points.size(); ++i)
        surface->mVerts[i].SetPos(points[i]);
    for (size_t f = 0; f < faces.size(); ++f)
    {
        SimpleFace& face = surface->mFaces[f];
        face.SetNumVerts(3);
        for (int k = 0; k < 3; ++k)
            face.SetVert(k, &surface->mVerts[faces[f][size_t(k)]]);
    }
    surface->SetName(triangles.mName.c_str());
    return surface;
}
