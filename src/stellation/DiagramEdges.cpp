#include "stellation/DiagramEdges.h"

#include "kernel/Tolerance.h"
#include "stellation/SegVert.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationLine.h"

#include <algorithm>
#include <cmath>

namespace
{
// Far more edges than meet at any vertex: only a broken ring turns this long.
constexpr int kAroundLimit = 1 << 16;
}  // namespace

DiagramVertexIndex::DiagramVertexIndex(const StellationDiagram* diagram)
{
    if (!diagram)
        return;
    for (SegVert* list : {diagram->mOuterVerts, diagram->mVerts})
        for (SegVert* v = list; v; v = v->mNext)
            mByX.emplace_back(v->mPos.x, v);
    std::sort(mByX.begin(), mByX.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

SegVert* DiagramVertexIndex::Find(const Vec2D& p, double tol) const
{
    // Coordinates far out carry larger rounding; keep the tolerance relative there.
    tol = std::max(tol, 1e-9 * (std::fabs(p.x) + std::fabs(p.y)));
    auto it = std::lower_bound(mByX.begin(), mByX.end(), p.x - tol,
                               [](const std::pair<double, SegVert*>& a, double x) { return a.first < x; });
    SegVert* best = nullptr;
    double bestDistance = 0.0;
    for (; it != mByX.end() && it->first <= p.x + tol; ++it)
    {
        const Vec2D& q = it->second->mPos;
        if (std::fabs(q.y - p.y) > tol)
            continue;
        const double distance = std::fabs(q.x - p.x) + std::fabs(q.y - p.y);
        if (!best || distance < bestDistance)
        {
            best = it->second;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<StellationEdge*> GetEdgesAround(const SegVert* vert)
{
    std::vector<StellationEdge*> edges;
    GetEdgesAround(vert, edges);
    return edges;
}

void GetEdgesAround(const SegVert* vert, std::vector<StellationEdge*>& edges)
{
    edges.clear();
    StellationEdge* first = vert ? vert->mEdge : nullptr;
    StellationEdge* e = first;
    for (int i = 0; e && i < kAroundLimit; ++i)
    {
        if (e->mStart != vert)
            break;
        edges.push_back(e);
        if (!e->mTwin || !e->mTwin->mNext)
            break;
        e = e->mTwin->mNext;
        if (e == first)
            return;
    }
    edges.clear();
}

StellationEdge* FindEdgeBetween(SegVert* from, SegVert* to)
{
    if (!from || !to)
        return nullptr;
    for (StellationEdge* e : GetEdgesAround(from))
        if (e->GetEnd() == to)
            return e;
    return nullptr;
}

StellationEdge* MapEdge(const DiagramVertexIndex& index, const StellationEdge* edge, const DiagramMap& map)
{
    const SegVert* end = edge ? edge->GetEnd() : nullptr;
    if (!end || !edge->mStart)
        return nullptr;
    SegVert* a = index.Find(map.Apply(edge->mStart->mPos), kSymTol);
    SegVert* b = index.Find(map.Apply(end->mPos), kSymTol);
    return map.IsProper() ? FindEdgeBetween(a, b) : FindEdgeBetween(b, a);
}

Vec2D GetEdgeDirection(const StellationEdge* edge)
{
    const SegVert* end = edge ? edge->GetEnd() : nullptr;
    if (!end || !edge->mStart)
        return Vec2D{};
    Vec2D span;
    Vec2Sub(span, end->mPos, edge->mStart->mPos);
    Vec2D t = span;
    if (edge->mLine)
    {
        // The line's own direction is exact where a short edge's ends are not.
        t = Vec2D{-edge->mLine->mEqn[1], edge->mLine->mEqn[0]};
        if (Vec2Dot(t, span) < 0.0)
            Vec2Scale(t, t, -1.0);
    }
    const double length = Vec2Length(t);
    if (length > 0.0)
        Vec2Div(t, t, length);
    return t;
}
