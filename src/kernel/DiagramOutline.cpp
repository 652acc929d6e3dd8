#include "kernel/DiagramOutline.h"

#include "kernel/DiagramItems.h"
#include "kernel/DiagramOwnerHooks.h"
#include "kernel/DiagramPools.h"
#include "kernel/FaceDiagram.h"
#include "kernel/LoopType.h"
#include "kernel/LoopTypeHolder.h"
#include "kernel/Messages.h"
#include "kernel/PolygonFillOptions.h"
#include "kernel/RingList.h"
#include "kernel/RingTriangulation.h"
#include "kernel/RingVert.h"
#include "kernel/Tolerance.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Corners and sides this far apart leave the insertion nothing to cut or merge: it works to kTol.
constexpr double kConvexMargin = 16.0 * kTol;

// Every corner lies beyond the margin on the inner side of every side it does not end, and the
// sides are longer than the margin: a convex polygon that winds once. ccw tells its turn.
bool IsCleanConvexPolygon(const Vec2D* p, int n, bool& ccw)
{
    if (n < 3 || n > DiagramOutline::kMaxConvexCorners)
        return false;
    double area = 0.0;
    for (int k = 0; k < n; ++k)
    {
        if (!std::isfinite(p[k].x) || !std::isfinite(p[k].y))
            return false;
        area += Vec2Cross(p[k], p[(k + 1) % n]);
    }
    if (!(std::fabs(area) > 0.0))
        return false;
    ccw = area > 0.0;
    for (int k = 0; k < n; ++k)
    {
        const Vec2D& a = p[k];
        const Vec2D& b = p[(k + 1) % n];
        if (Vec2Equal(a, b, kConvexMargin))
            return false;
        Vec2D side;
        Vec2Sub(side, b, a);
        const double least = kConvexMargin * std::sqrt(Vec2Dot(side, side));
        for (int j = 0; j < n; ++j)
        {
            if (j == k || j == (k + 1) % n)
                continue;
            Vec2D to;
            Vec2Sub(to, p[j], a);
            const double inward = ccw ? Vec2Cross(side, to) : -Vec2Cross(side, to);
            if (!(inward > least))
                return false;
        }
    }
    return true;
}

// What the ear clipping answers for a ring of the three corners taken in walk order, without
// making the ring: the corner of least ear priority, the first of equals in ring order, is the
// one triangle when it is a real ear; else nothing.
int TriangulateThreeCorners(const Vec2D* points, const int* walk, const int32_t* number, int32_t out[3])
{
    RingVert v[3];
    for (int k = 0; k < 3; ++k)
    {
        const Vec2D& p = points[walk[k]];
        // As a ring vertex stores its place.
        v[k].x = IsZeroTol(p.x, kTol) ? 0.0 : p.x;
        v[k].y = IsZeroTol(p.y, kTol) ? 0.0 : p.y;
        v[k].index = number[walk[k]];
        v[k].next = &v[(k + 1) % 3];
        v[k].prev = &v[(k + 2) % 3];
    }
    for (RingVert& corner : v)
        SetRingEdgeVector(&corner);
    for (RingVert& corner : v)
        SetEarPriority(&corner);
    int ear = 0;
    for (int k = 1; k < 3; ++k)
        if (v[k].priority < v[ear].priority)
            ear = k;
    if (!(v[ear].priority > 0.0 && v[ear].priority != kUnsetValue))
        return 0;
    out[0] = v[ear].prev->index;
    out[1] = v[ear].index;
    out[2] = v[ear].next->index;
    return 3;
}
}  // namespace

void DiagramOutline::Clear()
{
    mOwnerKind = -1;
    mLoopTypeCount = -1;
    mLoopTypeTriangles = nullptr;
    mPoints = nullptr;
    mPointCount = 0;
}

void DiagramOutline::Begin(FaceDiagram& diagram, int ownerKind, DiagramPools* pools, DiagramWorkPools* workPools,
                           OutlineFeeder2D& feeder)
{
    feeder.first.x = kUnsetValue;
    feeder.owner = nullptr;
    feeder.reverse = false;
    feeder.diagram = &diagram;
    diagram.Begin(ownerKind, nullptr);
    if (pools)
        diagram.mPools = pools;
    if (workPools)
        diagram.mWorkPools = workPools;
    Clear();
    mOwnerKind = ownerKind;
}

void DiagramOutline::AddPointCallback(const void* owner, bool reverse, OutlineFeeder2D& feeder)
{
    if (feeder.first.x != kUnsetValue)
    {
        if (feeder.diagram)
        {
            if (feeder.reverse)
                feeder.diagram->AddEdge(feeder.owner, feeder.first, feeder.last);
            else
                feeder.diagram->AddEdge(feeder.owner, feeder.last, feeder.first);
        }
        feeder.first.x = kUnsetValue;
    }
    feeder.owner = owner;
    feeder.reverse = reverse;
}

void DiagramOutline::AddPoint(const Vec2D& point, OutlineFeeder2D& feeder)
{
    if (feeder.first.x != kUnsetValue)
    {
        if (feeder.diagram)
        {
            if (feeder.reverse)
                feeder.diagram->AddEdge(feeder.owner, point, feeder.last);
            else
                feeder.diagram->AddEdge(feeder.owner, feeder.last, point);
        }
    }
    else
        feeder.first = point;
    feeder.last = point;
}

bool DiagramOutline::Finish(OutlineFeeder2D& feeder, LoopTypeHolder& holder, uint32_t flags, FaceType* faceType)
{
    FaceDiagram* diagram = feeder.diagram;
    if (!diagram)
    {
        InternalError("DiagramOutline::Finish(): no diagram");
        return false;
    }
    AddPointCallback(feeder.owner, feeder.reverse, feeder);
    bool ok = diagram->Finish(flags, faceType);

    int32_t pointCount = 0;
    for (const Vert2D* v = diagram->mFirstVert; v; v = v->next)
        ++pointCount;
    Vec2D* points = pointCount > 0 ? diagram->mWorkPools->mPoints2D.Alloc(uint32_t(pointCount)) : nullptr;
    if (pointCount > 0 && !points)
    {
        InternalError("DiagramOutline::Finish(): no memory for %d points", pointCount);
        pointCount = 0;
        ok = false;
    }
    for (int32_t i = 0; i < pointCount; ++i)
        points[i] = Vec2D{};
    for (const Vert2D* v = diagram->mFirstVert; v && points; v = v->next)
        if (v->mIndex >= 0 && v->mIndex < pointCount)
            points[v->mIndex] = v->mPoint;

    mLoopTypeCount = diagram->mLoopTypeCount;
    mLoopTypeTriangles = diagram->mLoopTypeTriangles;
    mPoints = points;
    mPointCount = pointCount;
    holder.mLoopTypes = diagram->mLoopTypes;
    if (MayResetSharedDiagramPools())
        GetSharedDiagramPools().ResetAll();
    return ok;
}

bool DiagramOutline::FinishConvexPolygon(FaceDiagram& diagram, const void* owner, bool reverse, const Vec2D* points,
                                         int count, LoopTypeHolder& holder, uint32_t flags, FaceType* faceType)
{
    bool ccw = false;
    if (!IsCleanConvexPolygon(points, count, ccw))
        return false;
    const int n = count;
    // The insertion numbers the ends of the first side as it is sent, then each further corner.
    int32_t number[kMaxConvexCorners];
    Vec2D byNumber[kMaxConvexCorners];
    for (int i = 0; i < n; ++i)
        number[i] = i;
    if (reverse)
        std::swap(number[0], number[1]);
    for (int i = 0; i < n; ++i)
        byNumber[number[i]] = points[i];
    // The region is traced counterclockwise from the half-edge of the first side that runs that way.
    int walk[kMaxConvexCorners];
    for (int k = 0; k < n; ++k)
        walk[k] = ccw ? k : (n + 1 - k) % n;

    const int capacity = 3 * (n - 2);
    int32_t triangles[3 * (kMaxConvexCorners - 2)];
    int written = 0;
    if (n == 3)
        written = TriangulateThreeCorners(points, walk, number, triangles);
    else
    {
        RingVert* ring = nullptr;
        for (int k = 0; k < n; ++k)
        {
            RingVert* v = AddRingVert(points[walk[k]].x, points[walk[k]].y, nullptr, nullptr, ring);
            if (!v)
            {
                FreeRing(ring);
                return false;
            }
            v->index = number[walk[k]];
        }
        RingList* list = nullptr;
        RingList* last = nullptr;
        if (!AppendRingToList(ring, list, last))
        {
            FreeRing(ring);
            return false;
        }
        written = TriangulateRingListInto(list, capacity, triangles, nullptr);
    }

    // The check the general triangulation makes, in its order of sums: a polygon it would
    // triangulate again goes to it.
    double expected = 0.0;
    Vec2D low{kUnsetValue, kUnsetValue}, high{-kUnsetValue, -kUnsetValue};
    for (int k = 0; k < n; ++k)
    {
        const Vec2D& p = points[walk[k]];
        expected += Vec2Cross(p, points[walk[(k + 1) % n]]);
        low.x = std::min(low.x, p.x);
        low.y = std::min(low.y, p.y);
        high.x = std::max(high.x, p.x);
        high.y = std::max(high.y, p.y);
    }
    double area = 0.0;
    for (int i = 0; i + 2 < written; i += 3)
    {
        const Vec2D& a = byNumber[triangles[i]];
        const Vec2D& b = byNumber[triangles[i + 1]];
        const Vec2D& c = byNumber[triangles[i + 2]];
        area += Vec2Cross(Vec2D{b.x - a.x, b.y - a.y}, Vec2D{c.x - a.x, c.y - a.y});
    }
    const double slack = 1e-9 * (1.0 + (high.x - low.x) * (high.y - low.y));
    if (std::fabs(area - expected) > slack || diagram.RegisterOwner(owner) < 0)
        return false;

    DiagramWorkPools& work = *diagram.mWorkPools;
    LoopType* types = NewLoopTypes(1, work);
    LoopTypeTriangles* typeTriangles = NewLoopTypeTriangles(1, work);
    int32_t* indices = work.mIndices.Alloc(uint32_t(capacity));
    LoopTypeOwner* owners = types ? work.mOwners.Alloc(1) : nullptr;
    Vec2D* outPoints = work.mPoints2D.Alloc(uint32_t(n));
    if (!types || !typeTriangles || !indices || !owners || !outPoints)
        return false;
    owners[0].mOwner = owner;
    owners[0].mCount = ccw != reverse ? 1 : -1;
    types[0].mOwners = owners;
    types[0].mOwnerCount = 1;
    std::copy(triangles, triangles + written, indices);
    typeTriangles[0].mIndices = indices;
    typeTriangles[0].mCount = written;
    diagram.mLoopTypeCount = 1;
    diagram.mLoopTypes = types;
    diagram.mLoopTypeTriangles = typeTriangles;
    diagram.mIndices = indices;
    diagram.mIndexCount = written;
    if (faceType)
    {
        if (const auto copy = GetDiagramModelHooks().copyToFaceType)
            copy(diagram, faceType, (flags & FaceDiagram::kFinishSecondSlot) != 0);
        else
            DebugTrace("CreateLoopTypes: nobody copies loop types to the faces of a type\n");
    }
    CalcAllColors(types, 1,
                  GetDiagramDrawFlags((flags & FaceDiagram::kFinishCancel) != 0,
                                      (flags & FaceDiagram::kFinishNonOrientable) != 0),
                  diagram.mOwnerKind, diagram.mCallbacks);

    std::copy(byNumber, byNumber + n, outPoints);
    mLoopTypeCount = 1;
    mLoopTypeTriangles = typeTriangles;
    mPoints = outPoints;
    mPointCount = n;
    holder.mLoopTypes = types;
    if (MayResetSharedDiagramPools())
        GetSharedDiagramPools().ResetAll();
    return true;
}
