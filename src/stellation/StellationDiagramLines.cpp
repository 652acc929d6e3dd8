/*
 * Builds the flat map of regions that the other planes cut into a face type's first plane.
 * CreateLines turns each usable plane into a line equation; CreateDiagram then encloses everything
 * in a huge square region and hands the lines one by one to InsertLine, which walks each line
 * across the mesh and splits the regions it crosses. Edges come as twin halves, and the walk
 * relies on their next, previous, twin and region links being whole after each split. The bounding
 * lines must stay at the head of the line list until DeleteOuterSegments has trimmed the regions
 * touching the square; the radius is measured after that.
 */
#include "stellation/StellationDiagram.h"

#include "kernel/LinkNode.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "stellation/DiagramEdges.h"
#include "stellation/SegVert.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationLine.h"
#include "stellation/StellationRegion.h"

#include <algorithm>
#include <cmath>

namespace
{
// Points this close in each coordinate are one diagram vertex; a vertex this close to a line lies
// on it.
constexpr double kSameVertexTol = 3e-8;

bool SamePoint(const Vec2D& a, double x, double y)
{
    // The test is a box, not a circle: points 2.8e-8 apart in both x and y match although they are
    // about 4e-8 apart.
    return std::fabs(a.x - x) <= kSameVertexTol && std::fabs(a.y - y) <= kSameVertexTol;
}

// The line's signed distance, for an equation of any scale.
double Distance(const StellationLine* line, const Vec2D& p)
{
    // An equation with a zero normal is divided by 1 instead of 0, so the raw value comes back.
    const double scale = std::hypot(line->mEqn[0], line->mEqn[1]);
    return line->Eval(p.x, p.y) / (scale > 0.0 ? scale : 1.0);
}

// The elements whose planes make lines: not at infinity, not of a coplanar copy type, not a
// duplicate in a coincidence ring.
bool MakesLine(const FaceVert* e)
{
    return e && !(e->mFlags & (FaceVert::kInf | FaceVert::kCoplanar)) &&
           !(e->mFaceType && e->mFaceType->mCoplanarSource);
}

// How far round from the first face's plane the face's plane lies about the line: the squared sine
// of their angle, signed by the sense of the turn.
double TurnMeasure(const FaceVert* first, const FaceVert* face, const Vec3D& lineDir)
{
    Vec3D normal = face->mZAxis;
    // Flipping the normal keeps the angle within 90 degrees, where the squared sine still grows
    // with the angle. With unit normals, a plane turned 30 degrees measures 0.25 in size; one
    // turned 150 degrees counts as 30 degrees the other way and gets the opposite sign.
    if (Vec3Dot(normal, first->mZAxis) < 0.0)
        Vec3Negate(normal);
    Vec3D cross;
    Vec3Cross(cross, first->mZAxis, normal);
    const double m = Vec3LengthSq(cross);
    return Vec3Dot(cross, lineDir) < 0.0 ? -m : m;
}

// Among the planes through one line the line keeps the two nearest the first face's plane, one on
// each side: mFace the nearest turning one way (mNearDist), mFace2 the other (mFarDist).
void AddFaceToLine(StellationLine* line, FaceVert* face, const FaceVert* first)
{
    // While both slots hold the same face and there is no third, the line has one face so far, so
    // both distances start from that face's measure.
    if (line->mFace == line->mFace2 && !line->mFace3)
        line->mNearDist = line->mFarDist = TurnMeasure(first, line->mFace, line->mDir);
    const double m = TurnMeasure(first, face, line->mDir);
    const double a = line->mNearDist, b = line->mFarDist;
    auto replace = [&](FaceVert*& slot, double& dist, FaceVert*& other) {
        FaceVert* old = slot;
        slot = face;
        dist = m;
        // A face pushed out of one slot becomes mFace3 unless the other slot still holds it. With
        // one face at 0.25, adding 0.1 fills mFace2 and drops nothing; adding -0.2 next puts the
        // new face in mFace and moves the 0.25 face to mFace3.
        if (old != other && old != face)
            line->mFace3 = old;
    };
    auto third = [&] {
        if (face != line->mFace && face != line->mFace2)
            line->mFace3 = face;
    };
    if (m > 0.0)
    {
        if (b >= 0.0 && m >= b)
        {
            // With both kept faces on the positive side, the largest measure is the nearest one
            // going the other way round, because turns past 90 degrees come back as negative. So
            // from 0.25 alone, a face at 0.5 takes mFace.
            if (a > 0.0 && m > a)
                replace(line->mFace, line->mNearDist, line->mFace2);
            else
                third();
        }
        else
            replace(line->mFace2, line->mFarDist, line->mFace);
    }
    else if (m <= a && a <= 0.0)
    {
        // The mirror case: with both kept faces on the negative side, one beyond mFarDist takes
        // mFace2, as it is the nearest when turning past 90 degrees. A face between the two is
        // only a third.
        if (b >= 0.0 || m >= b)
            third();
        else
            replace(line->mFace2, line->mFarDist, line->mFace);
    }
    else
        replace(line->mFace, line->mNearDist, line->mFace2);
}

StellationEdge* NextAlongLine(StellationEdge* e)
{
    // The search turns round the vertex where the edge ends, so the result starts there; null
    // means the line does not go on.
    return e ? e->FindOnLineAroundVertex(e->mLine) : nullptr;
}

// Splits the edge and its twin at the vertex; the edge and its twin keep their starts.
void SplitEdge(StellationEdge* e, SegVert* v)
{
    // With the edge running S to T, it becomes S to v and the new e2 runs v to T; the twin becomes
    // T to v and t2 runs v to S. Because starts are kept, a line's mFirstEdge and mLastEdge still
    // begin at its two ends after any number of splits.
    StellationEdge* t = e->mTwin;
    // The remembered next edge on the line lay past the old end; the edge now ends at the new
    // vertex, so that answer is stale for both halves.
    e->mFlags &= ~kEdgeNextOnLineKnown;
    t->mFlags &= ~kEdgeNextOnLineKnown;
    StellationEdge* e2 = new StellationEdge(e->mRegion, e->mLine, v);
    StellationEdge* t2 = new StellationEdge(t->mRegion, t->mLine, v);
    e2->mNext = e->mNext;
    e2->mNext->mPrev = e2;
    e->mNext = e2;
    e2->mPrev = e;
    t2->mNext = t->mNext;
    t2->mNext->mPrev = t2;
    t->mNext = t2;
    t2->mPrev = t;
    // The halves pair up crosswise: each shortened edge is matched with the new edge that covers
    // the same stretch in the opposite direction.
    e->mTwin = t2;
    t2->mTwin = e;
    t->mTwin = e2;
    e2->mTwin = t;
    v->mEdge = e2;
}

// The bounding square's side from a corner, counterclockwise, and the new edge pair along it.
StellationEdge* MakeSquareSide(StellationRegion* region, StellationLine* line, SegVert* start)
{
    StellationEdge* inner = new StellationEdge(region, line, start);
    line->mFirstEdge = inner;
    // Each vertex needs one edge leaving it, since InsertLine finds its way round a vertex from
    // mEdge->mPrev.
    start->mEdge = inner;
    return inner;
}
}  // namespace

StellationLine* StellationDiagram::FindLine(double a, double b, double c) const
{
    for (StellationLine* line = mLineEqns; line; line = line->mNext)
    {
        const double* q = line->mEqn;
        // An equation and its negative describe the same line, so both signs match. Nothing is
        // rescaled here: a multiple such as (2, 0, 2) does not match (1, 0, 1).
        if ((WithinTol(q[0], a, kTol) && WithinTol(q[1], b, kTol) && WithinTol(q[2], c, kTol)) ||
            (WithinTol(q[0], -a, kTol) && WithinTol(q[1], -b, kTol) && WithinTol(q[2], -c, kTol)))
            return line;
    }
    return nullptr;
}

StellationLine* StellationDiagram::FindLineExact(double a, double b, double c) const
{
    // No tolerance and no sign change: the negated equation of a stored line is not found.
    for (StellationLine* line = mLineEqns; line; line = line->mNext)
        if (line->mEqn[0] == a && line->mEqn[1] == b && line->mEqn[2] == c)
            return line;
    return nullptr;
}

bool StellationDiagram::CreateLines()
{
    // Lines are only built into an empty list; a second call reports an error and leaves the
    // existing ones alone.
    if (mLineEqns)
    {
        InternalError("CreateLines: mLineEqns != NULL");
        return false;
    }
    FaceVert* first = mType->mFirstFace;
    if (!first)
        return true;
    for (FaceVert* e = mType->GetElementListHead(); e; e = e->mNext)
    {
        if (e == first || !MakesLine(e))
            continue;
        bool partnerFirst = false;
        // Of the planes in one coincidence ring, the usable one with the lowest index stands for
        // the rest. For indices 4, 7 and 9 only 4 goes on, so one plane does not add itself to its
        // line several times.
        for (FaceVert* p = e->mNextCoplanar; p && p != e && !partnerFirst; p = p->mNextCoplanar)
            partnerFirst = MakesLine(p) && p->mIndex < e->mIndex;
        if (partnerFirst)
            continue;
        double a = 0.0, b = 0.0, c = 0.0;
        // A plane that yields no intersection line is skipped, which is not a failure.
        if (!first->IntersectPlanes(e, a, b, c))
            continue;
        if (StellationLine* line = FindLine(a, b, c))
        {
            // Several planes through one line share a single StellationLine, since inserting the
            // same line twice would run along existing edges and fail. The type is flagged and the
            // line sorts out which faces it keeps.
            mType->mFlags |= kFaceTypeDuplicateLine;
            AddFaceToLine(line, e, first);
            continue;
        }
        StellationLine* line = new StellationLine(mType, a, b, c, e, mLineEqns);
        if ((first->mFlags & FaceVert::kHemi) && (e->mFlags & FaceVert::kHemi))
            line->mFlags |= kLineFromCentralFace;
    }
    return true;
}

bool StellationDiagram::CreateDiagram(int typeNumber, int typeCount)
{
    // A type without a diagram of its own to build, or one that already has regions, counts as
    // success and is left untouched.
    if (mType->mCoplanarSource || mFirstRegion || !mType->mFirstFace || (mType->mFirstFace->mFlags & FaceVert::kInf))
        return true;
    if (!CreateLines())
        return false;

    // The square must be wide enough to contain the bounded regions, as whatever touches it is
    // later trimmed away.
    const double L = mOuterLimit = 999999.9;
    StellationRegion* region = new StellationRegion;
    ListAppend(region, mFirstRegion, mLastRegion);
    mInnermostRegion = region;
    mNumRegions = 1;

    // Prepended in this order, the bounding lines are the first four of the list: x = -L, y = L,
    // x = L, y = -L.
    StellationLine* bottom = new StellationLine(mType, 0.0, -1.0, -L, nullptr, mLineEqns);
    StellationLine* right = new StellationLine(mType, 1.0, 0.0, -L, nullptr, mLineEqns);
    StellationLine* top = new StellationLine(mType, 0.0, 1.0, -L, nullptr, mLineEqns);
    StellationLine* left = new StellationLine(mType, -1.0, 0.0, -L, nullptr, mLineEqns);
    SegVert* corners[4] = {new SegVert(mType, -L, -L, mOuterVerts), new SegVert(mType, L, -L, mOuterVerts),
                           new SegVert(mType, L, L, mOuterVerts), new SegVert(mType, -L, L, mOuterVerts)};
    // Sides and corners are in counterclockwise order, so side i runs from corner i to corner i +
    // 1 and the region lies to the left of its inner edges.
    StellationLine* sides[4] = {bottom, right, top, left};
    StellationEdge* inner[4];
    StellationEdge* outer[4];
    for (int i = 0; i < 4; ++i)
    {
        inner[i] = MakeSquareSide(region, sides[i], corners[i]);
        // A null region marks the outside; InsertLine stops when it reaches it. The outer half
        // starts at the far corner, which makes it the line's last edge, seen from the other end.
        outer[i] = new StellationEdge(nullptr, sides[i], corners[(i + 1) % 4]);
        inner[i]->mTwin = outer[i];
        outer[i]->mTwin = inner[i];
        sides[i]->mLastEdge = outer[i];
    }
    // The rings are linked in a second pass because each edge refers to neighbours that must exist
    // first.
    for (int i = 0; i < 4; ++i)
    {
        inner[i]->mNext = inner[(i + 1) % 4];
        inner[i]->mPrev = inner[(i + 3) % 4];
        // Outside, the ring runs clockwise.
        outer[i]->mNext = outer[(i + 3) % 4];
        outer[i]->mPrev = outer[(i + 1) % 4];
    }
    region->mEdge = inner[0];

    int count = 0;
    for (StellationLine* line = mLineEqns; line; line = line->mNext)
        ++count;
    int k = 4;
    for (StellationLine* line = bottom->mNext; line; line = line->mNext, ++k)
    {
        if (!ShowProgress(double(k) / count, "Creating stellation diagram for face type %d of %d,\nLine %d of %d.",
                          typeNumber + 1, typeCount, k + 1, count) ||
            !InsertLine(line))
        {
            // On cancel or a failed insertion the half-built mesh is trimmed without a message,
            // and the caller gets false.
            DeleteOuterSegments(true);
            return false;
        }
    }
    if (!DeleteOuterSegments())
        return false;
    // Measured after trimming: with the square still there, its corners would give a radius of
    // about 1.4 million.
    CalcDiagramRadius();
    return true;
}

StellationEdge* StellationDiagram::FindEntryEdge(const StellationLine* line, double& x, double& y) const
{
    const double L = mOuterLimit;
    // The sides are the last of the four bounding lines: the list begins left, top, right, bottom.
    StellationLine* left = mLineEqns;
    StellationLine* top = left ? left->mNext : nullptr;
    StellationLine* right = top ? top->mNext : nullptr;
    StellationLine* bottom = right ? right->mNext : nullptr;
    StellationLine* side = nullptr;
    // The left side needs no test: a line through the inside of the square leaves it at two
    // points, and at least one of them is on the bottom, right or top. The coordinate on the side
    // is set to exactly L or -L, which InsertLine compares with ==.
    if (line->XAtY(-L, x) && -L <= x && x <= L)
    {
        y = -L;
        side = bottom;
    }
    else if (line->YAtX(L, y) && -L <= y && y <= L)
    {
        x = L;
        side = right;
    }
    else if (line->XAtY(L, x) && -L <= x && x <= L)
    {
        y = L;
        side = top;
    }
    if (!side)
    {
        InternalError("Couldn't find intersection with line [%g, %g, %g].", line->mEqn[0], line->mEqn[1],
                      line->mEqn[2]);
        return nullptr;
    }
    // Along the side counterclockwise: x grows on the bottom, y on the right, x falls on the top.
    const bool horizontal = side != right;
    const double sense = side == top ? -1.0 : 1.0;
    const double along = horizontal ? x : y;
    int guard = 0;
    // Earlier lines have split the side into several edges, so they are followed from its first
    // corner until one reaches the entry point.
    for (StellationEdge* e = side->mFirstEdge; e && e->mLine == side && guard < 1 << 24; e = NextAlongLine(e), ++guard)
    {
        const SegVert* end = e->GetEnd();
        if (!end)
            break;
        const double far = horizontal ? end->mPos.x : end->mPos.y;
        // On the top with x = 5 and edges ending at 20 and then -30, the first gives -15 and is
        // passed, the second gives 35 and is taken. The tolerance picks the edge that ends at a
        // vertex on the entry point, so InsertLine can reuse that vertex.
        if (sense * (far - along) >= -kSameVertexTol)
            return e;
    }
    InternalError("Couldn't find intersecting outer edge");
    return nullptr;
}

StellationEdge* StellationDiagram::FindEdgeAroundVertex(StellationEdge* edge, const StellationLine* line,
                                                        const Vec2D& dir)
{
    (void)line;  // the way along it is dir
    // The edge passed in arrives at the vertex; its successor is the first one leaving it, and the
    // turn starts there.
    StellationEdge* first = edge ? edge->mNext : nullptr;
    if (!first)
        return nullptr;
    StellationEdge* best = nullptr;
    double bestAngle = -1.0;
    StellationEdge* windowStart = first;
    int window = 20;
    int steps = 0;
    StellationEdge* c = first;
    auto fail = [&] {
        const SegVert* v = first->mStart;
        const StellationDiagram* diagram = v && v->mFaceType ? GetStellationDiagram(v->mFaceType) : nullptr;
        DebugTrace("FindEdgeAroundVertex: failed: vertex %d (%g, %g), edge 0x%x\n",
                   diagram ? diagram->GetVertIndex(v) : -1, v ? v->mPos.x : 0.0, v ? v->mPos.y : 0.0,
                   unsigned(reinterpret_cast<uintptr_t>(edge) & 0xFFFFFFFFu));
        return nullptr;
    };
    for (;;)
    {
        // The counterclockwise angle from the line's way on to the edge: the region the line enters
        // lies counterclockwise of the edge with the largest angle.
        const Vec2D t = GetEdgeDirection(c);
        double angle = std::atan2(Vec2Cross(dir, t), Vec2Dot(dir, t));
        if (angle < 0.0)
            angle += 2.0 * kPi;
        // Angles of 0 and a full turn both mean the same direction as the line, where no region
        // can be chosen.
        if (angle < 1e-12 || angle > 2.0 * kPi - 1e-12)
            return fail();  // the line runs along an edge it does not own
        // With edges at 0, 90, 180 and 270 degrees and the line leaving at 45, the angles are 315,
        // 45, 135 and 225. The edge at 0 wins, and the region on its left does hold the 45 degree
        // direction.
        if (angle > bestAngle)
        {
            bestAngle = angle;
            best = c;
        }
        if (!c->mTwin || !c->mTwin->mNext)
            return fail();
        // Crossing to the twin, which arrives at the same vertex, and taking its successor gives
        // the next edge leaving the vertex, clockwise.
        c = c->mTwin->mNext;
        if (c == first)
            return best;
        // Damaged links could lead into a loop that misses the first edge. Coming back to the
        // window's start reveals it; windows grow from 20 to 1280 steps, so the search gives up
        // after 2540 steps at the latest.
        if (c == windowStart)
            return fail();
        if (++steps == window)
        {
            window *= 2;
            if (window > 1998)
                return fail();
            windowStart = c;
            steps = 0;
        }
    }
}

bool StellationDiagram::InsertLine(StellationLine* line)
{
    auto failed = [] {
        InternalError("InsertLine failed.  Maybe model is not accurate enough?");
        return false;
    };
    double x = 0.0, y = 0.0;
    StellationEdge* entry = FindEntryEdge(line, x, y);
    if (!entry)
        return false;
    // The way into the square from the side it enters by.
    Vec2D dir{-line->mEqn[1], line->mEqn[0]};
    const double L = mOuterLimit;
    // The line's direction has no preferred sense, so it is tested against the side it enters by
    // and turned round if it points out of the square.
    const bool inward = y == -L ? dir.y > 0.0 : x == L ? dir.x < 0.0 : dir.y < 0.0;
    if (!inward)
        Vec2Scale(dir, dir, -1.0);
    Vec2Div(dir, dir, Vec2Length(dir));

    SegVert* v = nullptr;
    const SegVert* entryEnd = entry->GetEnd();
    // A vertex already at the entry point is reused, as a second one would leave an edge shorter
    // than the tolerance.
    if (SamePoint(entry->mStart->mPos, x, y))
        v = entry->mStart;
    else if (entryEnd && SamePoint(entryEnd->mPos, x, y))
        v = const_cast<SegVert*>(entryEnd);
    else
    {
        v = new SegVert(mType, x, y, mOuterVerts);
        SplitEdge(entry, v);
    }

    StellationEdge* firstSegment = nullptr;
    StellationEdge* lastBack = nullptr;
    // Each step cuts one region and a straight line enters a convex region once, so the bound is
    // generous: 1068 steps for a single region. Reaching it means the links are broken.
    const int limit = 4 * (mNumRegions + 16) + 1000;
    for (int step = 0; step < limit; ++step)
    {
        StellationEdge* in = v->mEdge ? v->mEdge->mPrev : nullptr;
        StellationEdge* a = FindEdgeAroundVertex(in, line, dir);
        if (!a)
            return failed();
        StellationRegion* region = a->mRegion;
        // Past the last chord the walk meets the outside. The first front half and the last back
        // half start at the line's two ends, which lets later code walk inwards from either one.
        // Having no chord yet means the line did not enter the square.
        if (!region)
        {
            if (!firstSegment)
                return failed();
            line->mFirstEdge = firstSegment;
            line->mLastEdge = lastBack;
            return true;
        }

        // The region is convex: its vertices after a's end lie on a's side of the line until the
        // line leaves, through a vertex or across an edge.
        const double s0 = Distance(line, a->GetEnd()->mPos);
        // This end decides which side counts as the near one; if it lies on the line its sign
        // means nothing and the chord would run along the edge.
        if (std::fabs(s0) <= kSameVertexTol)
            return failed();
        StellationEdge* into = nullptr;  // the edge of the region that ends where the line leaves
        SegVert* exit = nullptr;
        int guard = 0;
        for (StellationEdge* f = a->mNext; f != a && guard < 1 << 20; f = f->mNext, ++guard)
        {
            SegVert* end = f->GetEnd();
            if (!end || !f->mNext)
                return failed();
            // Back at the entry vertex without an exit: the loop ends with exit still null, which
            // is reported below.
            if (end == v)
                break;
            const double s = Distance(line, end->mPos);
            if (std::fabs(s) <= kSameVertexTol)
            {
                exit = end;
                into = f;
                break;
            }
            if ((s > 0.0) == (s0 > 0.0))
                continue;
            const Vec2D from = f->mStart->mPos;
            const Vec2D to = end->mPos;
            double px = 0.0, py = 0.0;
            // The two line equations give the crossing more directly than the rounded end points
            // do, but it is accepted only within the edge's own extent.
            const bool crossed = f->mLine && line->Intersect(*f->mLine, px, py) &&
                                 std::min(from.x, to.x) - kSameVertexTol <= px &&
                                 px <= std::max(from.x, to.x) + kSameVertexTol &&
                                 std::min(from.y, to.y) - kSameVertexTol <= py &&
                                 py <= std::max(from.y, to.y) + kSameVertexTol;
            if (!crossed)
            {
                const double sFrom = Distance(line, from);
                // The fallback interpolates between the ends: distances 3 and -1 give t = 0.75.
                // The signs differ here, so the divisor cannot be zero.
                const double t = sFrom / (sFrom - s);
                px = from.x + t * (to.x - from.x);
                py = from.y + t * (to.y - from.y);
            }
            // The crossing can fall on an end that the distance test let through, since the box
            // test reaches slightly farther along diagonals. Using that vertex avoids a tiny edge.
            if (SamePoint(from, px, py))
            {
                exit = f->mStart;
                into = f->mPrev;
            }
            else if (SamePoint(to, px, py))
            {
                exit = end;
                into = f;
            }
            else
            {
                const bool inside = f->mRegion && f->mTwin && f->mTwin->mRegion;
                // A point on an edge with regions on both sides is an inner vertex; one on the
                // square goes to the outer list.
                exit = new SegVert(mType, px, py, inside ? mVerts : mOuterVerts);
                // After the split this edge ends at the new vertex and its successor starts there,
                // which is what the relinking below expects.
                SplitEdge(f, exit);
                into = f;
            }
            break;
        }
        // A chord to a neighbour of v would lie along an edge.
        if (!exit || exit == a->GetEnd() || exit == a->mPrev->mStart)
            return failed();

        // The chord v -> exit splits the region: the old record keeps a .. into closed by the
        // chord's back half, the new one the rest closed by its front half.
        StellationEdge* out = into->mNext;
        StellationEdge* before = a->mPrev;
        StellationEdge* forth = new StellationEdge(nullptr, line, v);
        StellationEdge* back = new StellationEdge(region, line, exit);
        forth->mTwin = back;
        back->mTwin = forth;
        into->mNext = back;
        back->mPrev = into;
        back->mNext = a;
        a->mPrev = back;
        forth->mNext = out;
        out->mPrev = forth;
        forth->mPrev = before;
        before->mNext = forth;

        StellationRegion* added = new StellationRegion;
        ListAppend(added, mFirstRegion, mLastRegion);
        ++mNumRegions;
        added->mEdge = forth;
        int ringGuard = 0;
        // Only the new ring needs relabelling; the edges left in the old ring already point to the
        // old region.
        for (StellationEdge* e = forth; ringGuard < 1 << 20; e = e->mNext, ++ringGuard)
        {
            e->mRegion = added;
            if (e->mNext == forth)
                break;
        }
        // The old start edge may now belong to the new ring, so the region is anchored at one that
        // surely stayed.
        region->mEdge = a;

        if (region == mInnermostRegion)
        {
            const double centre = line->Eval(0.0, 0.0);
            // The innermost region follows the centre: the old record lies on the side of s0, so a
            // centre on the other side belongs to the new one. A centre exactly on the line leaves
            // the old record in place.
            if (centre != 0.0 && (centre > 0.0) != (s0 > 0.0))
                mInnermostRegion = added;
        }
        if (!firstSegment)
            firstSegment = forth;
        lastBack = back;
        // The exit becomes the entry of the next region, so neighbouring chords share their
        // vertex.
        v = exit;
    }
    return failed();
}

void StellationDiagram::CalcDiagramRadius()
{
    double best = -1.0;
    // Both end edges start at the outer ends of their line, and no point between two ends is
    // farther from the centre than the farther end, so checking the ends is enough. With no edges
    // the radius is 1.
    for (const StellationLine* line = mLineEqns; line; line = line->mNext)
        for (const StellationEdge* e : {line->mFirstEdge, line->mLastEdge})
            if (e && e->mStart)
                best = std::max(best, e->mStart->mPos.x * e->mStart->mPos.x + e->mStart->mPos.y * e->mStart->mPos.y);
    mDiagramRadius = best < 0.0 ? 1.0 : std::sqrt(best);
}

int StellationDiagram::GetRegionIndex(const StellationRegion* region) const
{
    // The index functions return -1 for null and -2 for an item that is not in the list.
    if (!region)
        return -1;
    int i = 0;
    for (const StellationRegion* r = mFirstRegion; r; r = r->next, ++i)
        if (r == region)
            return i;
    return -2;
}

int StellationDiagram::GetVertIndex(const SegVert* vert) const
{
    if (!vert)
        return -1;
    int i = 0;
    // Outer vertices are numbered first. Trimming moves the survivors into mVerts and empties the
    // outer list, so an index taken before it may not hold afterwards.
    for (const SegVert* list : {mOuterVerts, mVerts})
        for (const SegVert* v = list; v; v = v->mNext, ++i)
            if (v == vert)
                return i;
    return -2;
}

int StellationDiagram::GetLineIndex(const StellationLine* line) const
{
    if (!line)
        return -1;
    int i = 0;
    // New lines go to the head of the list, so the latest has index 0, and the numbers shift when
    // the bounding lines are removed.
    for (const StellationLine* l = mLineEqns; l; l = l->mNext, ++i)
        if (l == line)
            return i;
    return -2;
}

int StellationDiagram::GetNumLines() const
{
    int n = 0;
    for (const StellationLine* l = mLineEqns; l; l = l->mNext)
        ++n;
    return n;
}
