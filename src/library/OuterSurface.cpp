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
#include <map>
#include <numbers>
#include <numeric>
#include <set>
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

// Every pair of triangles whose boxes meet, as one of the meetings above, and in `near`;
// `interesting` tells whether any of them changes the surface.
std::vector<Meeting> FindMeetings(const std::vector<Tri>& tris, double eps, bool& interesting,
                                  std::vector<std::pair<int, int>>& near)
{
    interesting = false;
    std::vector<Meeting> meetings;
    ForEachNearPair(tris, eps, [&](int a, int b) {
        near.emplace_back(a, b);
        Meet(tris, a, b, eps, meetings, interesting);
    });
    return meetings;
}

void AddUnique(std::vector<Line>& lines, const Line& l, double join)
{
    for (const Line& m : lines)
        if (std::abs(m.a - l.a) < 1e-5 && std::abs(m.b - l.b) < 1e-5 && std::abs(m.c - l.c) < join)
            return;
    lines.push_back(l);
}

// A convex piece of one plane's cut triangles, its corners welded, counter-clockwise about the
// plane's normal.
struct Patch
{
    int group = 0;
    std::vector<int> ring;
    Vec3D centre;
};

// A patch seen along an edge: its direction round the edge, and which of its sides (+1 the side
// its plane's normal points to) faces the way the angle grows.
struct Arm
{
    double angle = 0.0;
    int patch = 0;
    int ccwSide = 1;
};

uint64_t EdgeKey(int a, int b)
{
    return uint64_t(std::min(a, b)) << 32 | uint64_t(std::max(a, b));
}

// The patches round every edge, in order of their angle about it. False when stopped, which is
// asked every so many patches with the share of them done.
template <typename Stop>
bool ArmsRoundEdges(const std::vector<Patch>& patches, const std::vector<Group>& groups,
                    const std::vector<Vec3D>& points, Stop stopped,
                    std::unordered_map<uint64_t, std::vector<Arm>>& arms)
{
    for (size_t p = 0; p < patches.size(); ++p)
    {
        if ((p & 63u) == 63u && stopped(double(p) / double(patches.size())))
            return false;
        const std::vector<int>& ring = patches[p].ring;
        for (size_t k = 0; k < ring.size(); ++k)
        {
            const int a = ring[k], b = ring[(k + 1) % ring.size()];
            if (a == b)
                continue;
            const int lo = std::min(a, b), hi = std::max(a, b);
            const Vec3D& origin = points[size_t(lo)];
            Vec3D t = Minus(points[size_t(hi)], origin);
            t = Times(t, 1.0 / Length(t));
            const Vec3D helper = std::abs(t.x) < 0.6 ? Vec3D{1, 0, 0} : Vec3D{0, 1, 0};
            Vec3D x = Cross(helper, t);
            x = Times(x, 1.0 / Length(x));
            const Vec3D y = Cross(t, x);
            const Vec3D& n = groups[size_t(patches[p].group)].n;
            Vec3D w = Cross(n, t);
            if (Dot(w, Minus(patches[p].centre, origin)) < 0.0)
                w = Times(w, -1.0);
            arms[EdgeKey(a, b)].push_back(
                {std::atan2(Dot(w, y), Dot(w, x)), int(p), Dot(n, Cross(t, w)) > 0.0 ? 1 : -1});
        }
    }
    for (auto& [key, list] : arms)
        std::sort(list.begin(), list.end(), [](const Arm& a, const Arm& b) { return a.angle < b.angle; });
    return true;
}

// Whether the triangles are one closed surface, each edge (its ends welded) in exactly two
// triangles run against each other: with no faces crossing or overlapping, that is its own outer
// surface. Parts apart may lie one in another.
bool OneSurfaceEachEdgeInTwo(const std::vector<Tri>& tris, double tol)
{
    Welder welder(tol);
    UnionFind parts(tris.size());
    std::unordered_map<uint64_t, std::array<int, 3>> uses;  // count, balance, first triangle
    for (size_t i = 0; i < tris.size(); ++i)
    {
        int v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = welder.Add(tris[i].p[size_t(k)]);
        for (int k = 0; k < 3; ++k)
        {
            const int a = v[k], b = v[(k + 1) % 3];
            if (a == b)
                continue;
            auto [it, fresh] = uses.try_emplace(EdgeKey(a, b), std::array<int, 3>{0, 0, int(i)});
            ++it->second[0];
            it->second[1] += a < b ? 1 : -1;
            parts.Join(int(i), it->second[2]);
        }
    }
    for (size_t i = 0; i < tris.size(); ++i)
        if (parts.Find(int(i)) != parts.Find(0))
            return false;
    return std::all_of(uses.begin(), uses.end(),
                       [](const auto& entry) { return entry.second[0] == 2 && entry.second[1] == 0; });
}

// A side of a patch that open space far away reaches in a straight line: the last patch of the
// part a ray from the part's foremost patch meets. False when every ray tried passes too near an
// edge to tell.
bool FindOutsideSide(const std::vector<Patch>& patches, const std::vector<int>& part, const std::vector<Group>& groups,
                     const std::vector<Vec3D>& points, double margin, int& patch, int& side)
{
    static constexpr std::array<std::array<double, 3>, 6> kDirections{{{0.5377, 0.2137, 0.8155},
                                                                        {-0.3183, 0.7071, 0.6313},
                                                                        {0.7548, -0.6124, 0.2351},
                                                                        {-0.2718, -0.5236, -0.8071},
                                                                        {0.1414, 0.9539, -0.2646},
                                                                        {-0.8660, 0.1732, -0.4690}}};
    for (const auto& dd : kDirections)
    {
        Vec3D d{dd[0], dd[1], dd[2]};
        d = Times(d, 1.0 / Length(d));
        int start = part[0];
        for (const int p : part)
            if (Dot(patches[size_t(p)].centre, d) > Dot(patches[size_t(start)].centre, d))
                start = p;
        const Vec3D c = patches[size_t(start)].centre;
        int last = start;
        double farthest = 0.0;
        bool clear = true;
        for (const int p : part)
        {
            if (p == start)
                continue;
            const Group& g = groups[size_t(patches[size_t(p)].group)];
            const std::vector<int>& ring = patches[size_t(p)].ring;
            const double along = Dot(g.n, d);
            if (std::abs(along) < 1e-9)
                continue;
            const double t = Dot(g.n, Minus(points[size_t(ring[0])], c)) / along;
            if (t <= margin)
                continue;
            const Vec3D h = Plus(c, Times(d, t));
            double least = 0.0;
            for (size_t k = 0; k < ring.size(); ++k)
            {
                const Vec3D& a = points[size_t(ring[k])];
                Vec3D m = Cross(g.n, Minus(points[size_t(ring[(k + 1) % ring.size()])], a));
                const double len = Length(m);
                if (len == 0.0)
                    continue;
                const double s = Dot(m, Minus(h, a)) / len;
                least = k == 0 ? s : std::min(least, s);
            }
            if (least < -margin)
                continue;
            if (least <= margin)
            {
                clear = false;
                break;
            }
            if (t > farthest)
            {
                farthest = t;
                last = p;
            }
        }
        const double facing = Dot(groups[size_t(patches[size_t(last)].group)].n, d);
        if (!clear || std::abs(facing) < 1e-3)
            continue;
        patch = last;
        side = facing > 0.0 ? 1 : -1;
        return true;
    }
    return false;
}

// The winding number of closed outward loops about p, from their fans' solid angles.
double WindingOfLoops(const std::vector<std::vector<Vec3D>>& loops, const Vec3D& p)
{
    double sum = 0.0;
    for (const std::vector<Vec3D>& loop : loops)
        for (size_t k = 1; k + 1 < loop.size(); ++k)
        {
            const Vec3D a = Minus(loop[0], p), b = Minus(loop[k], p), c = Minus(loop[k + 1], p);
            const double la = Length(a), lb = Length(b), lc = Length(c);
            const double num = Dot(a, Cross(b, c));
            const double den = la * lb * lc + Dot(a, b) * lc + Dot(a, c) * lb + Dot(b, c) * la;
            sum += 2.0 * std::atan2(num, den);
        }
    return sum / (4.0 * std::numbers::pi);
}

double Cross2(const Vec2D& o, const Vec2D& a, const Vec2D& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether the open segments pq and rs cross at a point inside both.
bool SegmentsCross(const Vec2D& p, const Vec2D& q, const Vec2D& r, const Vec2D& s, double tol)
{
    const double d1 = Cross2(p, q, r), d2 = Cross2(p, q, s), d3 = Cross2(r, s, p), d4 = Cross2(r, s, q);
    const double lpq = std::hypot(q.x - p.x, q.y - p.y), lrs = std::hypot(s.x - r.x, s.y - r.y);
    const double t1 = tol * lpq, t2 = tol * lrs;
    return ((d1 > t1 && d2 < -t1) || (d1 < -t1 && d2 > t1)) && ((d3 > t2 && d4 < -t2) || (d3 < -t2 && d4 > t2));
}

bool InsideLoop(const std::vector<Vec2D>& loop, const Vec2D& q)
{
    bool in = false;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
        if ((loop[i].y > q.y) != (loop[j].y > q.y) &&
            q.x < (loop[j].x - loop[i].x) * (q.y - loop[i].y) / (loop[j].y - loop[i].y) + loop[i].x)
            in = !in;
    return in;
}

// One polygon from an outer loop (counter-clockwise) and the holes inside it (clockwise): each
// hole joined to a corner it sees by a cut run both ways.
std::vector<int> JoinHoles(std::vector<int> outer, std::vector<std::vector<int>> holes, const std::vector<Vec2D>& at,
                           double tol)
{
    std::sort(holes.begin(), holes.end(), [&](const std::vector<int>& a, const std::vector<int>& b) {
        auto right = [&](const std::vector<int>& h) {
            double x = at[size_t(h[0])].x;
            for (const int i : h)
                x = std::max(x, at[size_t(i)].x);
            return x;
        };
        return right(a) > right(b);
    });
    for (size_t h = 0; h < holes.size(); ++h)
    {
        const std::vector<int>& hole = holes[h];
        size_t m = 0;
        for (size_t k = 1; k < hole.size(); ++k)
            if (at[size_t(hole[k])].x > at[size_t(hole[m])].x)
                m = k;
        const Vec2D& M = at[size_t(hole[m])];
        std::vector<size_t> order(outer.size());
        std::iota(order.begin(), order.end(), size_t(0));
        auto dist = [&](size_t i) {
            const Vec2D& v = at[size_t(outer[i])];
            return std::hypot(v.x - M.x, v.y - M.y);
        };
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dist(a) < dist(b); });
        auto blocked = [&](const Vec2D& V, const std::vector<int>& loop) {
            for (size_t k = 0; k < loop.size(); ++k)
                if (SegmentsCross(M, V, at[size_t(loop[k])], at[size_t(loop[(k + 1) % loop.size()])], tol))
                    return true;
            return false;
        };
        size_t chosen = order[0];
        for (const size_t i : order)
        {
            const Vec2D& V = at[size_t(outer[i])];
            if (outer[i] == hole[m] || blocked(V, outer))
                continue;
            bool free = true;
            for (size_t o = h; o < holes.size() && free; ++o)
                free = !blocked(V, holes[o]);
            if (free)
            {
                chosen = i;
                break;
            }
        }
        std::vector<int> joined(outer.begin(), outer.begin() + long(chosen) + 1);
        for (size_t k = 0; k <= hole.size(); ++k)
            joined.push_back(hole[(m + k) % hole.size()]);
        joined.insert(joined.end(), outer.begin() + long(chosen), outer.end());
        outer = std::move(joined);
    }
    return outer;
}

// Triangles of a counter-clockwise polygon on its own corners only, so that corners lying along
// its sides stay corners of its triangles.
void ClipEars(std::vector<int> poly, const std::vector<Vec2D>& at, double tol, std::vector<std::array<int, 3>>& out)
{
    while (poly.size() > 3)
    {
        const size_t n = poly.size();
        size_t ear = n, fallback = n;
        double fallbackTurn = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const int ia = poly[(i + n - 1) % n], ib = poly[i], ic = poly[(i + 1) % n];
            const Vec2D &a = at[size_t(ia)], &b = at[size_t(ib)], &c = at[size_t(ic)];
            const double turn = Cross2(a, b, c);
            const double lab = std::hypot(b.x - a.x, b.y - a.y), lbc = std::hypot(c.x - b.x, c.y - b.y);
            const double lca = std::hypot(a.x - c.x, a.y - c.y);
            if (!(turn > tol * std::max({lab, lbc, lca})))
                continue;
            // The sharpest corner, should no ear be clean.
            if (fallback == n || turn > fallbackTurn)
                fallback = i, fallbackTurn = turn;
            bool clean = true;
            for (size_t j = 0; j < n && clean; ++j)
            {
                const int ip = poly[j];
                if (ip == ia || ip == ib || ip == ic)
                    continue;
                const Vec2D& p = at[size_t(ip)];
                clean = !(Cross2(a, b, p) >= -tol * lab && Cross2(b, c, p) >= -tol * lbc &&
                          Cross2(c, a, p) >= -tol * lca);
            }
            if (clean)
            {
                ear = i;
                break;
            }
        }
        if (ear == n)
            ear = fallback;
        if (ear == n)
            return;
        const size_t i = ear;
        out.push_back({poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n]});
        poly.erase(poly.begin() + long(i));
    }
    if (poly.size() == 3 && Cross2(at[size_t(poly[0])], at[size_t(poly[1])], at[size_t(poly[2])]) > 0.0)
        out.push_back({poly[0], poly[1], poly[2]});
}

// The patches' corners in cells about as wide as a typical side, to find those near a side by
// walking the cells along it: sorting by one axis alone leaves every corner of a star's crowded
// middle in range of every long side.
class SideGrid
{
public:
    SideGrid(const std::vector<Vec3D>& points, const std::vector<Patch>& patches, double join)
    {
        double total = 0.0;
        size_t sides = 0;
        for (const Patch& patch : patches)
            for (size_t k = 0; k < patch.ring.size(); ++k)
            {
                total += Length(Minus(points[size_t(patch.ring[(k + 1) % patch.ring.size()])],
                                      points[size_t(patch.ring[k])]));
                ++sides;
            }
        mCell = std::max(2.0 * join, sides ? total / double(sides) : 0.0);
        if (!(mCell > 0.0))
            mCell = 1.0;
        std::vector<std::pair<uint64_t, int>> keyed;
        keyed.reserve(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            keyed.emplace_back(KeyOf(points[i]), int(i));
        std::sort(keyed.begin(), keyed.end());
        mOrder.reserve(keyed.size());
        for (size_t i = 0; i < keyed.size();)
        {
            size_t j = i;
            while (j < keyed.size() && keyed[j].first == keyed[i].first)
                mOrder.push_back(keyed[j++].second);
            mRuns.emplace(keyed[i].first, std::make_pair(i, j));
            i = j;
        }
    }

    // Every corner in the cells that the side, widened by the join, passes through: the side in
    // pieces no longer than a cell, each piece's box of cells. A corner may come more than once.
    template <typename F>
    void VisitAlong(const Vec3D& a, const Vec3D& b, double join, F visit)
    {
        const int pieces = std::max(1, int(std::ceil(Length(Minus(b, a)) / mCell)));
        mVisited.clear();
        for (int i = 0; i < pieces; ++i)
        {
            const Vec3D p = Plus(a, Times(Minus(b, a), double(i) / double(pieces)));
            const Vec3D q = Plus(a, Times(Minus(b, a), double(i + 1) / double(pieces)));
            int64_t lo[3], hi[3];
            for (int axis = 0; axis < 3; ++axis)
            {
                lo[axis] = Cell(std::min(p[axis], q[axis]) - join);
                hi[axis] = Cell(std::max(p[axis], q[axis]) + join);
            }
            for (int64_t x = lo[0]; x <= hi[0]; ++x)
                for (int64_t y = lo[1]; y <= hi[1]; ++y)
                    for (int64_t z = lo[2]; z <= hi[2]; ++z)
                        mVisited.push_back(Key(x, y, z));
        }
        if (pieces > 1)
        {
            std::sort(mVisited.begin(), mVisited.end());
            mVisited.erase(std::unique(mVisited.begin(), mVisited.end()), mVisited.end());
        }
        for (const uint64_t key : mVisited)
        {
            const auto run = mRuns.find(key);
            if (run == mRuns.end())
                continue;
            for (size_t k = run->second.first; k < run->second.second; ++k)
                visit(mOrder[k]);
        }
    }

private:
    int64_t Cell(double x) const { return int64_t(std::floor(x / mCell)); }
    static uint64_t Key(int64_t x, int64_t y, int64_t z)
    {
        return (uint64_t(x) * 73856093u) ^ (uint64_t(y) * 19349663u) ^ (uint64_t(z) * 83492791u);
    }
    uint64_t KeyOf(const Vec3D& p) const { return Key(Cell(p.x), Cell(p.y), Cell(p.z)); }

    double mCell = 1.0;
    std::vector<int> mOrder;
    std::unordered_map<uint64_t, std::pair<size_t, size_t>> mRuns;
    std::vector<uint64_t> mVisited;
};

// The closed loops of directed edges (each used once), parted where loops touch at a corner by
// taking, at each corner, the first edge out clockwise from the way back.
std::vector<std::vector<int>> TraceLoops(const std::vector<std::pair<int, int>>& edges, const std::vector<Vec2D>& at)
{
    std::unordered_map<int, std::vector<size_t>> out;
    for (size_t e = 0; e < edges.size(); ++e)
        out[edges[e].first].push_back(e);
    std::vector<char> used(edges.size(), 0);
    std::vector<std::vector<int>> loops;
    for (size_t e0 = 0; e0 < edges.size(); ++e0)
    {
        if (used[e0])
            continue;
        used[e0] = 1;
        std::vector<int> loop{edges[e0].first};
        int prev = edges[e0].first, cur = edges[e0].second;
        while (cur != loop[0])
        {
            loop.push_back(cur);
            const Vec2D& c = at[size_t(cur)];
            const double back = std::atan2(at[size_t(prev)].y - c.y, at[size_t(prev)].x - c.x);
            size_t pick = edges.size();
            double least = 0.0;
            for (const size_t e : out[cur])
            {
                if (used[e])
                    continue;
                const Vec2D& w = at[size_t(edges[e].second)];
                double turn = back - std::atan2(w.y - c.y, w.x - c.x);
                while (turn <= 1e-12)
                    turn += 2.0 * std::numbers::pi;
                if (pick == edges.size() || turn < least)
                    pick = e, least = turn;
            }
            if (pick == edges.size())
                break;
            used[pick] = 1;
            prev = cur;
            cur = edges[pick].second;
        }
        if (cur == loop[0] && loop.size() >= 3)
            loops.push_back(std::move(loop));
    }
    return loops;
}
}  // namespace

std::unique_ptr<SimplePoly> MakeOuterSurface(const SimplePoly& triangles, bool* cancelled,
                                             const std::atomic<bool>* stop)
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
    std::vector<std::pair<int, int>> near;
    const std::vector<Meeting> meetings = FindMeetings(tris, eps, interesting, near);
    // Faces meeting three or four at an edge (a pentagram's hidden centre, a pyramid's base on a
    // face), corner to side, or parts one inside another hide inner walls too.
    if (!interesting && OneSurfaceEachEdgeInTwo(tris, join))
        return nullptr;
    const auto stopped = [&](double fraction) {
        if (stop ? !stop->load(std::memory_order_relaxed) : !InProgress() || ShowProgress(fraction))
            return false;
        if (cancelled)
            *cancelled = true;
        return true;
    };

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

    // Cut every triangle along its plane's lines into convex patches; overlapping triangles of one
    // plane give the same patch more than once, kept once.
    Welder welder(join);
    std::vector<Patch> patches;
    std::set<std::vector<int>> known;
    size_t done = 0;
    for (size_t gi = 0; gi < groups.size(); ++gi)
    {
        const Group& g = groups[gi];
        for (const int ti : g.tris)
        {
            if ((++done & 63u) == 0 && stopped(0.5 * double(done) / double(tris.size())))
                return nullptr;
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
                if (piece.size() < 3)
                    continue;
                // Only pieces narrower than the touching distance are no pieces: a long thin one
                // still closes the surface.
                const double area = PolygonArea2D(piece);
                double perimeter = 0.0;
                for (size_t i = 0; i < piece.size(); ++i)
                    perimeter += std::hypot(piece[(i + 1) % piece.size()].x - piece[i].x,
                                            piece[(i + 1) % piece.size()].y - piece[i].y);
                if (std::abs(area) <= eps * perimeter)
                    continue;
                if (area < 0.0)
                    std::reverse(piece.begin(), piece.end());
                Patch patch;
                patch.group = int(gi);
                for (const Vec2D& q : piece)
                {
                    const int v = welder.Add(Plus(g.origin, Plus(Times(g.e1, q.x), Times(g.e2, q.y))));
                    if (patch.ring.empty() || patch.ring.back() != v)
                        patch.ring.push_back(v);
                }
                while (patch.ring.size() > 1 && patch.ring.front() == patch.ring.back())
                    patch.ring.pop_back();
                if (patch.ring.size() < 3)
                    continue;
                std::vector<int> key = patch.ring;
                std::sort(key.begin(), key.end());
                key.push_back(int(gi));
                if (!known.insert(std::move(key)).second)
                    continue;
                patches.push_back(std::move(patch));
            }
        }
    }
    if (patches.empty())
        return nullptr;

    // Corners of neighbouring patches that lie along a side join that side, so that patches meet
    // edge to edge, in their plane and across planes.
    const std::vector<Vec3D>& points = welder.Points();
    {
        // A corner can lie along a side only in a plane near the side's own: each plane looks at
        // the corners of its own patches and of the planes whose triangles come near, by x.
        std::vector<std::vector<int>> nearGroups(groups.size());
        for (const auto& [a, b] : near)
        {
            const int ga = groupOf[size_t(a)], gb = groupOf[size_t(b)];
            if (ga != gb)
            {
                nearGroups[size_t(ga)].push_back(gb);
                nearGroups[size_t(gb)].push_back(ga);
            }
        }
        std::vector<std::vector<int>> cornersOf(groups.size());
        for (const Patch& patch : patches)
            cornersOf[size_t(patch.group)].insert(cornersOf[size_t(patch.group)].end(), patch.ring.begin(),
                                                  patch.ring.end());
        for (std::vector<int>& corners : cornersOf)
        {
            std::sort(corners.begin(), corners.end());
            corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        }
        std::vector<std::vector<Patch*>> patchesOf(groups.size());
        for (Patch& patch : patches)
            patchesOf[size_t(patch.group)].push_back(&patch);
        SideGrid grid(points, patches, join);
        // A corner may join a side when it is one of its plane's or of a near plane's: marked with
        // the plane's number, and with the side's so that a corner met in two cells counts once.
        std::vector<size_t> allowed(points.size(), SIZE_MAX), seen(points.size(), SIZE_MAX);
        size_t sideSerial = 0, patchesDone = 0;
        std::vector<std::pair<double, int>> between;
        for (size_t gi = 0; gi < groups.size(); ++gi)
        {
            std::vector<int>& others = nearGroups[gi];
            std::sort(others.begin(), others.end());
            others.erase(std::unique(others.begin(), others.end()), others.end());
            for (const int c : cornersOf[gi])
                allowed[size_t(c)] = gi;
            for (const int h : others)
                for (const int c : cornersOf[size_t(h)])
                    allowed[size_t(c)] = gi;
            for (Patch* patch : patchesOf[gi])
            {
                // A star's planes crowd round its centre: the check goes by patches, not by planes.
                if ((++patchesDone & 63u) == 0 &&
                    stopped(0.5 + 0.1 * double(patchesDone) / double(patches.size())))
                    return nullptr;
                std::vector<int> full;
                const std::vector<int>& ring = patch->ring;
                for (size_t k = 0; k < ring.size(); ++k)
                {
                    const int ia = ring[k], ib = ring[(k + 1) % ring.size()];
                    const Vec3D a = points[size_t(ia)], b = points[size_t(ib)];
                    full.push_back(ia);
                    const Vec3D ab = Minus(b, a);
                    const double len2 = Dot(ab, ab);
                    between.clear();
                    ++sideSerial;
                    grid.VisitAlong(a, b, join, [&](int ic) {
                        if (ic == ia || ic == ib || allowed[size_t(ic)] != gi || seen[size_t(ic)] == sideSerial)
                            return;
                        seen[size_t(ic)] = sideSerial;
                        const Vec3D ac = Minus(points[size_t(ic)], a);
                        const double s = Dot(ac, ab) / len2;
                        if (s <= 0.0 || s >= 1.0)
                            return;
                        if (Length(Minus(ac, Times(ab, s))) <= join)
                            between.emplace_back(s, ic);
                    });
                    std::sort(between.begin(), between.end());
                    for (const auto& [s, ic] : between)
                        full.push_back(ic);
                }
                Vec3D centre{};
                for (const int i : ring)
                    centre = Plus(centre, points[size_t(i)]);
                patch->centre = Times(centre, 1.0 / double(ring.size()));
                patch->ring = std::move(full);
            }
        }
    }
    if (stopped(0.6))
        return nullptr;

    // The outer surface is where open space far away meets the patches: walked from a side it
    // reaches in a straight line, round every edge to the next patch that space meets. Such a
    // walk needs no inside or outside of the faces, so one-sided models and hemipolyhedra go too.
    std::unordered_map<uint64_t, std::vector<Arm>> arms;
    if (!ArmsRoundEdges(patches, groups, points, [&](double f) { return stopped(0.6 + 0.1 * f); }, arms))
        return nullptr;
    UnionFind linked(patches.size());
    for (const auto& [key, list] : arms)
    {
        // A side of one patch only: the surface is open, and has no inside to print.
        if (list.size() < 2)
            return nullptr;
        for (const Arm& arm : list)
            linked.Join(arm.patch, list[0].patch);
    }
    std::unordered_map<int, std::vector<int>> parts;
    for (size_t p = 0; p < patches.size(); ++p)
        parts[linked.Find(int(p))].push_back(int(p));
    // Bit 1 the side the plane's normal points to, bit 2 the other: sides open space reaches.
    std::vector<char> open(patches.size(), 0);
    const auto bit = [](int side) { return char(side > 0 ? 1 : 2); };
    const double margin = 10.0 * join;
    struct Shell
    {
        std::vector<int> patches;
        Vec3D lo, hi;
    };
    std::vector<Shell> shells;
    for (const auto& [root, part] : parts)
    {
        int seed = 0, seedSide = 1;
        if (!FindOutsideSide(patches, part, groups, points, margin, seed, seedSide))
            return nullptr;
        std::vector<std::pair<int, int>> stack{{seed, seedSide}};
        open[size_t(seed)] |= bit(seedSide);
        while (!stack.empty())
        {
            const auto [p, side] = stack.back();
            stack.pop_back();
            const std::vector<int>& ring = patches[size_t(p)].ring;
            for (size_t k = 0; k < ring.size(); ++k)
            {
                const std::vector<Arm>& list = arms.at(EdgeKey(ring[k], ring[(k + 1) % ring.size()]));
                size_t i = 0;
                while (list[i].patch != p)
                    ++i;
                const size_t n = list.size();
                // Turning from this side of the patch, the first patch met faces back.
                const Arm& next = side == list[i].ccwSide ? list[(i + 1) % n] : list[(i + n - 1) % n];
                const int nextSide = side == list[i].ccwSide ? -next.ccwSide : next.ccwSide;
                if (!(open[size_t(next.patch)] & bit(nextSide)))
                {
                    open[size_t(next.patch)] |= bit(nextSide);
                    stack.push_back({next.patch, nextSide});
                }
            }
        }
        Shell shell;
        for (const int p : part)
            if (open[size_t(p)] == 1 || open[size_t(p)] == 2)
            {
                for (const int v : patches[size_t(p)].ring)
                    for (int axis = 0; axis < 3; ++axis)
                    {
                        const double x = points[size_t(v)][axis];
                        shell.lo[axis] = shell.patches.empty() ? x : std::min(shell.lo[axis], x);
                        shell.hi[axis] = shell.patches.empty() ? x : std::max(shell.hi[axis], x);
                    }
                shell.patches.push_back(p);
            }
        if (!shell.patches.empty())
            shells.push_back(std::move(shell));
    }
    if (stopped(0.7))
        return nullptr;

    // A part lying whole inside another's solid is hidden.
    const auto outwardLoop = [&](int p) {
        std::vector<Vec3D> loop;
        for (const int v : patches[size_t(p)].ring)
            loop.push_back(points[size_t(v)]);
        if (open[size_t(p)] == 2)
            std::reverse(loop.begin(), loop.end());
        return loop;
    };
    std::vector<char> hidden(shells.size(), 0);
    for (size_t c = 0; c < shells.size(); ++c)
        for (size_t d = 0; d < shells.size() && !hidden[c]; ++d)
        {
            const Shell &C = shells[c], &D = shells[d];
            bool within = d != c && !hidden[d];
            for (int axis = 0; axis < 3 && within; ++axis)
                within = C.lo[axis] >= D.lo[axis] - join && C.hi[axis] <= D.hi[axis] + join;
            if (!within)
                continue;
            std::vector<std::vector<Vec3D>> loops;
            for (const int p : D.patches)
                loops.push_back(outwardLoop(p));
            hidden[c] = std::abs(WindingOfLoops(loops, patches[size_t(C.patches[0])].centre)) > 0.5;
        }

    // The patches kept, merged plane by plane and side by side into polygons on the corners that
    // matter, so that a face of the solid is as few triangles as its corners allow.
    struct Outline
    {
        int group;
        int side;
        std::vector<std::vector<int>> loops;
    };
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> sides;
    for (size_t c = 0; c < shells.size(); ++c)
    {
        if (hidden[c])
            continue;
        for (const int p : shells[c].patches)
        {
            const int side = open[size_t(p)] == 1 ? 1 : -1;
            std::vector<int> ring = patches[size_t(p)].ring;
            if (side < 0)
                std::reverse(ring.begin(), ring.end());
            auto& edges = sides[{patches[size_t(p)].group, side}];
            for (size_t k = 0; k < ring.size(); ++k)
                edges.emplace_back(ring[k], ring[(k + 1) % ring.size()]);
        }
    }
    std::vector<Vec2D> at(points.size());
    std::vector<Outline> outlines;
    for (auto& [key, edges] : sides)
    {
        const Group& g = groups[size_t(key.first)];
        // Seen from outside: the side's normal is the plane's or its opposite.
        for (const auto& [a, b] : edges)
            for (const int v : {a, b})
            {
                const Vec3D rel = Minus(points[size_t(v)], g.origin);
                at[size_t(v)] = {Dot(rel, g.e1), double(key.second) * Dot(rel, g.e2)};
            }
        // Sides run both ways lie between two patches kept: not on the outline.
        std::map<std::pair<int, int>, int> count;
        for (const auto& [a, b] : edges)
        {
            auto back = count.find({b, a});
            if (back != count.end() && back->second > 0)
                --back->second;
            else
                ++count[{a, b}];
        }
        std::vector<std::pair<int, int>> rim;
        for (const auto& [edge, n] : count)
            for (int k = 0; k < n; ++k)
                rim.push_back(edge);
        outlines.push_back({key.first, key.second, TraceLoops(rim, at)});
    }
    // A corner matters where some outline turns at it; the others lie along straight sides in
    // every outline they belong to, and go from all of them together.
    std::vector<char> matters(points.size(), 0);
    for (const Outline& o : outlines)
        for (const std::vector<int>& loop : o.loops)
            for (size_t k = 0; k < loop.size(); ++k)
            {
                const Vec3D& u = points[size_t(loop[(k + loop.size() - 1) % loop.size()])];
                const Vec3D& v = points[size_t(loop[k])];
                const Vec3D& w = points[size_t(loop[(k + 1) % loop.size()])];
                const Vec3D uw = Minus(w, u);
                const double len2 = Dot(uw, uw);
                const double s = len2 > 0.0 ? Dot(Minus(v, u), uw) / len2 : -1.0;
                if (s <= 0.0 || s >= 1.0 || Length(Minus(Minus(v, u), Times(uw, s))) > eps)
                    matters[size_t(loop[k])] = 1;
            }
    std::vector<std::array<int, 3>> faces;
    for (Outline& o : outlines)
    {
        const Group& g = groups[size_t(o.group)];
        std::vector<std::vector<int>> outers, holes;
        std::vector<double> areas;
        for (std::vector<int>& loop : o.loops)
        {
            std::erase_if(loop, [&](int v) { return !matters[size_t(v)]; });
            if (loop.size() < 3)
                continue;
            for (const int v : loop)
            {
                const Vec3D rel = Minus(points[size_t(v)], g.origin);
                at[size_t(v)] = {Dot(rel, g.e1), double(o.side) * Dot(rel, g.e2)};
            }
            std::vector<Vec2D> shape;
            for (const int v : loop)
                shape.push_back(at[size_t(v)]);
            const double area = PolygonArea2D(shape);
            if (area > 0.0)
            {
                outers.push_back(loop);
                areas.push_back(area);
            }
            else
                holes.push_back(loop);
        }
        // Each hole goes with the smallest outline round it.
        std::vector<std::vector<std::vector<int>>> holesOf(outers.size());
        for (const std::vector<int>& hole : holes)
        {
            const Vec2D& a = at[size_t(hole[0])];
            const Vec2D& b = at[size_t(hole[1])];
            const double len = std::hypot(b.x - a.x, b.y - a.y);
            // Just off the hole's first side, in the solid's face.
            const Vec2D q{(a.x + b.x) / 2.0 + (b.y - a.y) / len * 2.0 * eps,
                          (a.y + b.y) / 2.0 - (b.x - a.x) / len * 2.0 * eps};
            size_t best = outers.size();
            for (size_t i = 0; i < outers.size(); ++i)
            {
                std::vector<Vec2D> shape;
                for (const int v : outers[i])
                    shape.push_back(at[size_t(v)]);
                if (InsideLoop(shape, q) && (best == outers.size() || areas[i] < areas[best]))
                    best = i;
            }
            if (best < outers.size())
                holesOf[best].push_back(hole);
        }
        for (size_t i = 0; i < outers.size(); ++i)
            ClipEars(holesOf[i].empty() ? outers[i] : JoinHoles(outers[i], holesOf[i], at, eps), at, eps, faces);
    }
    if (faces.empty())
        return nullptr;

    // Only the corners used, in the order met.
    std::vector<int> index(points.size(), -1);
    std::vector<Vec3D> used;
    for (std::array<int, 3>& f : faces)
        for (int& v : f)
        {
            if (index[size_t(v)] < 0)
            {
                index[size_t(v)] = int(used.size());
                used.push_back(points[size_t(v)]);
            }
            v = index[size_t(v)];
        }
    if (!SimplePoly::CheckSize(int64_t(used.size()), int64_t(faces.size())))
        return nullptr;
    auto surface = std::make_unique<SimplePoly>(int(used.size()), int(faces.size()));
    for (size_t i = 0; i < used.size(); ++i)
        surface->mVerts[i].SetPos(used[i]);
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
