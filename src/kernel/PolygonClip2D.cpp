// Polygon cuts by edge classification: both outlines are split at every meeting point, each piece
// of edge is kept or dropped by where it lies against the other polygon, and the kept pieces are
// walked into outlines. The polygons this serves have tens of corners, so every pair of edges is
// simply tried.

#include "kernel/PolygonClip2D.h"

#include "kernel/Tolerance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
constexpr double kTwoPi = 6.283185307179586;

double Distance(const Vec2D& a, const Vec2D& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Squared distances in the tests run for every pair of edges: a square root per pair costs more
// than all the rest of a cut.
[[gnu::always_inline]] inline double DistanceSq(const Vec2D& a, const Vec2D& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

[[gnu::always_inline]] inline bool Within(const Vec2D& a, const Vec2D& b, double tol)
{
    return DistanceSq(a, b) <= tol * tol;
}

// Squared distance of p from the segment ab, and the parameter of its foot along ab.
[[gnu::always_inline]] inline double SegmentDistanceSq(const Vec2D& p, const Vec2D& a, const Vec2D& b, double& t)
{
    const Vec2D d{b.x - a.x, b.y - a.y};
    const double length2 = Vec2Dot(d, d);
    t = length2 > 0.0 ? Vec2Dot(Vec2D{p.x - a.x, p.y - a.y}, d) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return DistanceSq(p, Vec2D{a.x + t * d.x, a.y + t * d.y});
}

// Whether p lies well beyond tol from the box of the segment ab, so from the segment: most pairs
// of a cut do, and the test costs less than the distance. The margin is doubled so that rounding
// never rules out a point the distance would take.
[[gnu::always_inline]] inline bool OutsideSegmentBox(const Vec2D& p, const Vec2D& a, const Vec2D& b, double tol)
{
    const double margin = 2.0 * tol;
    return p.x < std::min(a.x, b.x) - margin || p.x > std::max(a.x, b.x) + margin ||
           p.y < std::min(a.y, b.y) - margin || p.y > std::max(a.y, b.y) + margin;
}

// The test above with the side's box made once, for a side tried against many points.
struct SideBox
{
    SideBox(const Vec2D& a, const Vec2D& b, double tol)
        : loX(std::min(a.x, b.x) - 2.0 * tol), hiX(std::max(a.x, b.x) + 2.0 * tol),
          loY(std::min(a.y, b.y) - 2.0 * tol), hiY(std::max(a.y, b.y) + 2.0 * tol)
    {
    }
    [[gnu::always_inline]] bool Outside(const Vec2D& p) const
    {
        return p.x < loX || p.x > hiX || p.y < loY || p.y > hiY;
    }
    double loX, hiX, loY, hiY;
};

// The box of an outline: a point well clear of it is clear of every side.
struct Box
{
    Vec2D lo{kInfinity, kInfinity}, hi{-kInfinity, -kInfinity};
    Box() = default;
    explicit Box(const std::vector<Vec2D>& outline)
    {
        for (const Vec2D& p : outline)
            Add(p);
    }
    void Add(const Vec2D& p)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
};

// The points of both polygons, near ones merged: the first point placed keeps its position, so
// the subject's corners survive exactly.
class NodeList
{
public:
    NodeList(double tol, std::vector<Vec2D>& points) : mTol(tol), mPoints(points) { mPoints.clear(); }
    int Find(const Vec2D& p)
    {
        for (size_t i = 0; i < mPoints.size(); ++i)
            if (Within(mPoints[i], p, mTol))
                return int(i);
        mPoints.push_back(p);
        return int(mPoints.size() - 1);
    }
    const Vec2D& operator[](int i) const { return mPoints[size_t(i)]; }

private:
    double mTol;
    std::vector<Vec2D>& mPoints;
};

// Without repeated corners, counter-clockwise; empty when fewer than three corners are left or
// nothing is enclosed.
void Normalise(const std::vector<Vec2D>& in, double tol, std::vector<Vec2D>& out)
{
    out.clear();
    for (const Vec2D& p : in)
        if (out.empty() || !Within(out.back(), p, tol))
            out.push_back(p);
    while (out.size() > 1 && Within(out.front(), out.back(), tol))
        out.pop_back();
    if (out.size() < 3)
    {
        out.clear();
        return;
    }
    Vec2D lo = out[0], hi = out[0];
    for (const Vec2D& p : out)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Thinner than tol everywhere: no area.
    const double area = PolygonArea2D(out);
    if (std::fabs(area) <= tol * Distance(lo, hi))
        out.clear();
    else if (area < 0.0)
        std::reverse(out.begin(), out.end());
}

struct Split
{
    double t;
    int node;
};

// One polygon as node numbers, with the meeting points found on each of its edges.
struct Outline
{
    std::vector<Vec2D> points;
    std::vector<int> nodes;
    std::vector<std::vector<Split>> splits;
};

// Lists of a cut kept between the cuts of a thread: a net's tabs take hundreds of thousands of
// small cuts, whose allocations would cost more than their geometry.
struct ClipScratch
{
    std::vector<Vec2D> subject, clip;
    std::vector<Vec2D> nodePoints;
    Outline a, b;
    std::vector<std::pair<int, int>> piecesA, piecesB, kept;
    std::vector<Vec2D> outlineA, outlineB;
    std::vector<std::pair<int, size_t>> leaving;
    std::vector<char> used;
    std::vector<int> near;
};

void MakeOutline(const std::vector<Vec2D>& points, NodeList& nodes, Outline& o)
{
    o.points.assign(points.begin(), points.end());
    o.nodes.clear();
    for (const Vec2D& p : points)
        o.nodes.push_back(nodes.Find(p));
    if (o.splits.size() < points.size())
        o.splits.resize(points.size());
    for (size_t k = 0; k < points.size(); ++k)
        o.splits[k].clear();
}

// Corners of `from` that lie on an edge of `to` split that edge.
void SplitAtTouchingCorners(const Outline& from, Outline& to, const NodeList& nodes, double tol, std::vector<int>& near)
{
    const size_t n = to.points.size();
    Box box;
    for (const int node : to.nodes)
        box.Add(nodes[node]);
    near.clear();
    for (const int node : from.nodes)
        if (!OutsideSegmentBox(nodes[node], box.lo, box.hi, tol))
            near.push_back(node);
    for (size_t k = 0; k < n && !near.empty(); ++k)
    {
        const int a = to.nodes[k], b = to.nodes[k + 1 == n ? 0 : k + 1];
        const SideBox side(nodes[a], nodes[b], tol);
        for (const int node : near)
        {
            double t;
            if (node != a && node != b && !side.Outside(nodes[node]) &&
                SegmentDistanceSq(nodes[node], nodes[a], nodes[b], t) <= tol * tol)
                to.splits[k].push_back({t, node});
        }
    }
}

// Interiors that cross split both edges at a new point; meetings within tol of a corner were
// found as touching corners.
void SplitAtCrossings(Outline& a, Outline& b, NodeList& nodes, double tol)
{
    const size_t na = a.points.size(), nb = b.points.size();
    for (size_t i = 0; i < na; ++i)
    {
        // Copies: finding a new point may move the list.
        const Vec2D p = nodes[a.nodes[i]];
        const Vec2D q = nodes[a.nodes[i + 1 == na ? 0 : i + 1]];
        const Vec2D r{q.x - p.x, q.y - p.y};
        // Sides whose boxes lie more than 2 tol apart meet nowhere a split could be made.
        const double margin = 2.0 * tol;
        const double loX = std::min(p.x, q.x) - margin, hiX = std::max(p.x, q.x) + margin;
        const double loY = std::min(p.y, q.y) - margin, hiY = std::max(p.y, q.y) + margin;
        for (size_t j = 0; j < nb; ++j)
        {
            const Vec2D u = nodes[b.nodes[j]];
            const Vec2D v = nodes[b.nodes[j + 1 == nb ? 0 : j + 1]];
            if ((u.x < loX && v.x < loX) || (u.x > hiX && v.x > hiX) || (u.y < loY && v.y < loY) ||
                (u.y > hiY && v.y > hiY))
                continue;
            const Vec2D s{v.x - u.x, v.y - u.y};
            const double denominator = Vec2Cross(r, s);
            if (denominator == 0.0)
                continue;
            const Vec2D w{u.x - p.x, u.y - p.y};
            const double t = Vec2Cross(w, s) / denominator;
            const double h = Vec2Cross(w, r) / denominator;
            if (t <= 0.0 || t >= 1.0 || h <= 0.0 || h >= 1.0)
                continue;
            const Vec2D x{p.x + t * r.x, p.y + t * r.y};
            if (Within(x, p, tol) || Within(x, q, tol) || Within(x, u, tol) || Within(x, v, tol))
                continue;
            // Edges on one line meet nowhere in particular: rounding gives any point of the line.
            double along;
            if (SegmentDistanceSq(x, u, v, along) > tol * tol)
                continue;
            const int node = nodes.Find(x);
            a.splits[i].push_back({t, node});
            b.splits[j].push_back({h, node});
        }
    }
}

// The edge pieces between consecutive meeting points, as pairs of nodes.
void Pieces(Outline& o, std::vector<std::pair<int, int>>& pieces)
{
    pieces.clear();
    const size_t n = o.points.size();
    for (size_t k = 0; k < n; ++k)
    {
        std::vector<Split>& splits = o.splits[k];
        std::sort(splits.begin(), splits.end(), [](const Split& x, const Split& y) { return x.t < y.t; });
        int from = o.nodes[k];
        for (const Split& s : splits)
            if (s.node != from)
            {
                pieces.push_back({from, s.node});
                from = s.node;
            }
        const int to = o.nodes[(k + 1) % n];
        if (from != to)
            pieces.push_back({from, to});
    }
}

enum class Place
{
    inside,
    outside,
    alongSame,      // on the other's boundary, running the same way
    alongOpposite,  // on the other's boundary, running the other way
};

// Where the piece ab lies against the polygon: its midpoint decides; a midpoint on the boundary
// means the piece runs along the nearest edge.
Place Locate(const Vec2D& a, const Vec2D& b, const std::vector<Vec2D>& polygon, const Box& box, double tol)
{
    const Vec2D m{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    // Clear of the box, the midpoint is clear of every side, and a ray from it crosses the outline
    // an even number of times.
    if (OutsideSegmentBox(m, box.lo, box.hi, tol))
        return Place::outside;
    double nearest = tol * tol;
    int along = -1;
    bool inside = false;
    const size_t n = polygon.size();
    for (size_t k = 0; k < n; ++k)
    {
        const Vec2D& p = polygon[k];
        const Vec2D& q = polygon[k + 1 == n ? 0 : k + 1];
        double t;
        if (!OutsideSegmentBox(m, p, q, tol))
        {
            const double d = SegmentDistanceSq(m, p, q, t);
            if (d <= nearest)
            {
                nearest = d;
                along = int(k);
            }
        }
        if ((p.y > m.y) != (q.y > m.y) && m.x < p.x + (m.y - p.y) / (q.y - p.y) * (q.x - p.x))
            inside = !inside;
    }
    if (along < 0)
        return inside ? Place::inside : Place::outside;
    const Vec2D& p = polygon[size_t(along)];
    const Vec2D& q = polygon[(size_t(along) + 1) % n];
    return Vec2Dot(Vec2D{b.x - a.x, b.y - a.y}, Vec2D{q.x - p.x, q.y - p.y}) >= 0.0 ? Place::alongSame
                                                                                    : Place::alongOpposite;
}

// The counter-clockwise angle from a to b, in [0, 2 pi).
double TurnAngle(const Vec2D& a, const Vec2D& b)
{
    double angle = std::atan2(Vec2Cross(a, b), Vec2Dot(a, b));
    if (angle < 0.0)
        angle += kTwoPi;
    return angle;
}

// Drops corners within tol of the line through their neighbours: the meeting points that split a
// straight edge, and spikes out and back.
void DropStraightCorners(std::vector<Vec2D>& ring, double tol)
{
    for (size_t k = 0; ring.size() >= 3 && k < ring.size();)
    {
        const Vec2D& a = ring[(k + ring.size() - 1) % ring.size()];
        const Vec2D& b = ring[k];
        const Vec2D& c = ring[(k + 1) % ring.size()];
        double t;
        if (SegmentDistanceSq(b, a, c, t) <= tol * tol || Within(a, c, tol))
        {
            ring.erase(ring.begin() + long(k));
            k = k > 0 ? k - 1 : 0;
        }
        else
            ++k;
    }
}

// Walks the kept pieces into outlines. At a corner where several pieces leave, the walk takes the
// sharpest left turn, which keeps pieces that only touch there apart.
std::vector<std::vector<Vec2D>> Walk(const std::vector<std::pair<int, int>>& kept, const NodeList& nodes, double tol,
                                     ClipScratch& scratch)
{
    // The pieces by the node they leave, in the order kept within a node.
    std::vector<std::pair<int, size_t>>& leaving = scratch.leaving;
    leaving.clear();
    for (size_t k = 0; k < kept.size(); ++k)
        leaving.push_back({kept[k].first, k});
    std::sort(leaving.begin(), leaving.end());
    std::vector<char>& used = scratch.used;
    used.assign(kept.size(), 0);
    std::vector<std::vector<Vec2D>> rings;
    for (size_t first = 0; first < kept.size(); ++first)
    {
        if (used[first])
            continue;
        used[first] = 1;
        std::vector<Vec2D> ring;
        ring.reserve(kept.size());
        size_t current = first;
        bool closed = false;
        for (size_t guard = 0; guard <= kept.size(); ++guard)
        {
            ring.push_back(nodes[kept[current].first]);
            const int at = kept[current].second;
            const Vec2D back{nodes[kept[current].first].x - nodes[at].x, nodes[kept[current].first].y - nodes[at].y};
            size_t best = kept.size();
            double bestClockwise = 0.0;
            const auto from = std::lower_bound(leaving.begin(), leaving.end(), std::pair<int, size_t>{at, 0});
            // Mostly one piece leaves: the turns are only measured where there is a choice.
            int choices = 0;
            for (auto it = from; it != leaving.end() && it->first == at && choices < 2; ++it)
                if (!used[it->second] || it->second == first)
                    ++choices;
            for (auto it = from; it != leaving.end() && it->first == at; ++it)
            {
                const size_t k = it->second;
                if (used[k] && k != first)
                    continue;
                if (choices == 1)
                {
                    best = k;
                    break;
                }
                const Vec2D out{nodes[kept[k].second].x - nodes[at].x, nodes[kept[k].second].y - nodes[at].y};
                const double turn = TurnAngle(back, out);
                // Straight back is the last choice.
                const double clockwise = turn > 0.0 ? kTwoPi - turn : kTwoPi;
                if (best == kept.size() || clockwise < bestClockwise)
                {
                    best = k;
                    bestClockwise = clockwise;
                }
            }
            if (best == kept.size())
                break;
            if (best == first)
            {
                closed = true;
                break;
            }
            used[best] = 1;
            current = best;
        }
        if (!closed)
            continue;
        DropStraightCorners(ring, tol);
        if (ring.size() >= 3 && PolygonArea2D(ring) > 0.0)
            rings.push_back(std::move(ring));
    }
    return rings;
}
}  // namespace

namespace
{
// Corners on the line through u and v, one bit each, or false when the line does not part the
// outlines. The other outline's corners go first: on a line that fails, they are the ones that fail.
bool PartingLine(const std::vector<Vec2D>& own, const std::vector<Vec2D>& other, const Vec2D& u, const Vec2D& v,
                 double tol, uint64_t& onOwn, uint64_t& onOther)
{
    const Vec2D d{v.x - u.x, v.y - u.y};
    const double length2 = Vec2Dot(d, d);
    if (!(length2 > tol * tol))
        return false;
    const double margin2 = 9.0 * tol * tol * length2;
    const double onLine2 = 1e-6 * tol * tol * length2;
    // +1: the other outline left of the line and this one right; -1 the other way round.
    int sense = 0;
    auto place = [&](const std::vector<Vec2D>& o, bool isOther, uint64_t& on) {
        on = 0;
        for (size_t k = 0; k < o.size(); ++k)
        {
            const double s = d.x * (o[k].y - u.y) - d.y * (o[k].x - u.x);
            const double s2 = s * s;
            if (s2 <= onLine2)
            {
                on |= uint64_t(1) << k;
                continue;
            }
            if (s2 <= margin2)
                return false;
            const int here = (s > 0.0) == isOther ? 1 : -1;
            if (sense != here)
            {
                if (sense != 0)
                    return false;
                sense = here;
            }
        }
        return true;
    };
    return place(other, true, onOther) && place(own, false, onOwn) && sense != 0;
}

// Whether every corner of `from` on the line keeps clear of the sides of `to` that leave it.
bool OnLineCornersClear(const std::vector<Vec2D>& from, uint64_t onFrom, const std::vector<Vec2D>& to, uint64_t onTo,
                        double tol)
{
    const double clear = 4.0 * tol * tol;
    const size_t m = to.size();
    for (size_t k = 0; k < from.size(); ++k)
    {
        if (!(onFrom >> k & 1))
            continue;
        const Vec2D& p = from[k];
        for (size_t j = 0; j < m; ++j)
        {
            const size_t next = (j + 1) % m;
            const Vec2D& s0 = to[j];
            const Vec2D& s1 = to[next];
            if (((onTo >> j) & (onTo >> next) & 1) || Within(p, s0, tol) || Within(p, s1, tol))
                continue;
            double t;
            if (SegmentDistanceSq(p, s0, s1, t) <= clear)
                return false;
        }
    }
    return true;
}
}  // namespace

bool OutlinesApart2D(const std::vector<Vec2D>& a, const std::vector<Vec2D>& b, double tol)
{
    if (a.size() < 3 || b.size() < 3 || a.size() > 64 || b.size() > 64)
        return false;
    uint64_t onA = 0, onB = 0;
    bool apart = false;
    for (size_t k = 0; k < a.size() && !apart; ++k)
        apart = PartingLine(a, b, a[k], a[(k + 1) % a.size()], tol, onA, onB);
    for (size_t k = 0; k < b.size() && !apart; ++k)
        apart = PartingLine(b, a, b[k], b[(k + 1) % b.size()], tol, onB, onA);
    // A corner on the line may touch a side of the other outline only where that side lies on the
    // line too; a side leaving the line near it would be split or met there.
    return apart && OnLineCornersClear(a, onA, b, onB, tol) && OnLineCornersClear(b, onB, a, onA, tol);
}

double PolygonArea2D(const std::vector<Vec2D>& outline)
{
    double sum = 0.0;
    for (size_t k = 0; k < outline.size(); ++k)
    {
        const Vec2D& a = outline[k];
        const Vec2D& b = outline[(k + 1) % outline.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0;
}

std::vector<std::vector<Vec2D>> ClipPolygon2D(const std::vector<Vec2D>& subject, const std::vector<Vec2D>& clip,
                                              bool keepInside, double tol)
{
    thread_local ClipScratch scratch;
    const std::vector<Vec2D>& a = scratch.subject;
    const std::vector<Vec2D>& b = scratch.clip;
    Normalise(subject, tol, scratch.subject);
    if (a.empty())
        return {};
    Normalise(clip, tol, scratch.clip);
    if (b.empty())
        return keepInside ? std::vector<std::vector<Vec2D>>{} : std::vector<std::vector<Vec2D>>{a};

    NodeList nodes(tol, scratch.nodePoints);
    Outline& oa = scratch.a;
    Outline& ob = scratch.b;
    MakeOutline(a, nodes, oa);
    MakeOutline(b, nodes, ob);
    SplitAtTouchingCorners(ob, oa, nodes, tol, scratch.near);
    SplitAtTouchingCorners(oa, ob, nodes, tol, scratch.near);
    SplitAtCrossings(oa, ob, nodes, tol);
    std::vector<std::pair<int, int>>& piecesA = scratch.piecesA;
    std::vector<std::pair<int, int>>& piecesB = scratch.piecesB;
    Pieces(oa, piecesA);
    Pieces(ob, piecesB);

    // Positions as merged, so that each side is tested against the other's split outline.
    std::vector<Vec2D>& outlineA = scratch.outlineA;
    std::vector<Vec2D>& outlineB = scratch.outlineB;
    outlineA.clear();
    outlineB.clear();
    for (const auto& [from, to] : piecesA)
        outlineA.push_back(nodes[from]);
    for (const auto& [from, to] : piecesB)
        outlineB.push_back(nodes[from]);

    std::vector<std::pair<int, int>>& kept = scratch.kept;
    kept.clear();
    const Box boxA(outlineA), boxB(outlineB);
    for (const auto& [from, to] : piecesA)
    {
        const Place place = Locate(nodes[from], nodes[to], outlineB, boxB, tol);
        // Along the boundary the interiors lie on one side when the edges run the same way.
        if (keepInside ? (place == Place::inside || place == Place::alongSame)
                       : (place == Place::outside || place == Place::alongOpposite))
            kept.push_back({from, to});
    }
    for (const auto& [from, to] : piecesB)
        if (Locate(nodes[from], nodes[to], outlineA, boxA, tol) == Place::inside)
            kept.push_back(keepInside ? std::pair<int, int>{from, to} : std::pair<int, int>{to, from});
    return Walk(kept, nodes, tol, scratch);
}
