// Laying facelets flat in their net and the overlap test every join goes through.

#include "mesh/Net.h"

#include "kernel/Intersect2D.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/NetOutlineIndex.h"
#include "mesh/NetWalkGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
// Joining facelets rests on one operation: the rigid motion that lays a facelet's side along an
// already placed edge, which writes its corners into mNetPos. Relayout repeats it depth-first from
// the net's first facelet without checks, while TryRelayout starts across a given edge and tests
// each facelet as it lands, stopping at the first conflict. Both walks borrow the kFace3DNetRoot
// bit as their visited mark, so they clear it before and after. A facelet must be placed before
// its neighbours, since each one reads the corners of the edge it hangs on.
constexpr double kSegmentTol = 1e-6;
constexpr double kShortTol = 1e-7;
constexpr int kConflict = 12;

// For a zero length the difference comes back undivided, so callers that care must look at length.
Vec2D Unit(const Vec2D& from, const Vec2D& to, double& length)
{
    Vec2D d{to.x - from.x, to.y - from.y};
    length = Vec2Length(d);
    if (length > 0.0)
        d = Vec2D{d.x / length, d.y / length};
    return d;
}

// m holds the image of the x axis, then that of the y axis, then the shift: {0, 1, -1, 0, 5, 0}
// takes (2, 1) to (4, 2).
void ApplyMap(const double m[6], const Vec2D& p, Vec2D& out)
{
    out = Vec2D{m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
}

bool IsMarked(const Face3D* face)
{
    return (face->mFlags & kFace3DNetRoot) != 0;
}

// The outline edges of the index's net near each side of n's facelet, tested as the outline walk
// would test them: the edges of the net's facelets that are not joined, with e counted as outline.
bool CheckNearEdges(Edge3D* e, Edge3D* n, MeetingList* list, const NetOutlineIndex& index)
{
    // Beyond the tolerance of the segment test, so that touching edges are found.
    constexpr double kReach = 1e-5;
    std::vector<Edge3D*> near;
    for (Edge3D* s = n->GetNext(); s && s != n; s = s->GetNext())
    {
        const Vec2D& a = s->mNetPos;
        const Vec2D& b = s->GetNext()->mNetPos;
        index.FindNear(Vec2D{std::min(a.x, b.x) - kReach, std::min(a.y, b.y) - kReach},
                       Vec2D{std::max(a.x, b.x) + kReach, std::max(a.y, b.y) + kReach}, near);
        for (Edge3D* o : near)
        {
            // Joined edges lie inside the net and cannot be hit from outside; e is the exception,
            // because the new facelet is about to hang on it.
            if (o->mFace->mNet != index.GetNet() || o->mFace == n->mFace || (o != e && (o->mFlags & kEdge3DJoinBits)))
                continue;
            if (Edge3D::TestEdgeAgainst(s, o, list) != 0)
                return false;
        }
    }
    return true;
}

void ClearMarks(const Net& net)
{
    for (Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
        f->mFlags &= ~kFace3DNetRoot;
}
}  // namespace

// Counter-clockwise angle from x to y, both unit vectors, from 0 to 2 pi. It comes from the chord
// between them, or from their sum when they point apart, which keeps asin away from its inaccurate
// end near 1. For (1, 0) and (0, -1) the chord gives pi/2, and the negative cross product turns
// that into 3 pi/2.
double CcwAngle2D(double xx, double xy, double yx, double yy)
{
    double t;
    if (xx * yx + xy * yy >= 0.0)
        t = 2.0 * std::asin(std::min(1.0, std::hypot(yx - xx, yy - xy) / 2.0));
    else
        t = kPi - 2.0 * std::asin(std::min(1.0, std::hypot(xx + yx, xy + yy) / 2.0));
    if (xx * yy - xy * yx < 0.0)
        t = 2.0 * kPi - t;
    return t;
}

void Edge3D::CalcJoinTransform(const Edge3D* e, const Edge3D* n, double map[6])
{
    const Edge3D* p = n->GetNext();
    const Edge3D* q = e->GetNext();
    double length;
    // Neighbouring facelets run along their common edge in opposite directions, so n is taken from
    // its end to its start to match e.
    const Vec2D u = Unit(p->mFacePos, n->mFacePos, length);
    const Vec2D w = Unit(e->mNetPos, q->mNetPos, length);
    const double c = Vec2Dot(u, w);
    const double s = u.x * w.y - u.y * w.x;
    map[0] = c;
    map[1] = s;
    map[2] = -s;
    map[3] = c;
    // p's start lands exactly on e's start.
    map[4] = e->mNetPos.x - (c * p->mFacePos.x - s * p->mFacePos.y);
    map[5] = e->mNetPos.y - (s * p->mFacePos.x + c * p->mFacePos.y);
}

int Edge3D::TestEdgeAgainst(Edge3D* s, Edge3D* o, std::vector<Edge3D*>* list)
{
    // Facelets already in one net are not tested against each other.
    if (s->mFace->mNet && s->mFace->mNet == o->mFace->mNet)
        return 0;
    const Edge3D* sNext = s->GetNext();
    const Edge3D* oNext = o->GetNext();
    const int contact = SegmentIsectSegment2D(s->mNetPos, sNext->mNetPos, o->mNetPos, oNext->mNetPos, kSegmentTol);
    switch (contact)
    {
    case kSegNoContact:
    case kSegPMeetsR:
    case kSegQMeetsR:
    case kSegQMeetsS:
        return 0;
    case kSegEqualReversed:
        // The two edges coincide. That is allowed only for true partners that may be joined; other
        // edges lying on each other are a conflict.
        if (!(s->mFlags & (kEdge3DCannotJoin | kEdge3DUserCut)) && o == s->GetNeighInNet(false))
        {
            // With a list the marking is left to the caller, so a trial that fails later need not
            // leave marks behind.
            if (list)
                list->push_back(s);
            else
                s->SetClassFlags(kEdge3DMeeting, true, true, true);
            return 0;
        }
        return kConflict;
    case kSegPMeetsS:
        break;
    default:
        return kConflict;
    }
    // s starts where o ends: the new facelet's corner wedge must not open into the net.
    const Edge3D* sPrev = s->GetPrev();
    double lv, la, lb;
    const Vec2D v = Unit(o->mNetPos, oNext->mNetPos, lv);
    const Vec2D a = Unit(sPrev->mNetPos, s->mNetPos, la);
    const Vec2D b = Unit(sNext->mNetPos, s->mNetPos, lb);
    // All three directions point into the corner. With o along (1, 0), a facelet whose a is (-1,
    // 0) and b is (0, 1) gives e = 180 and m = 90 degrees and fits; a = (0, 1) and b = (0, -1)
    // give 90 and 270, so its wedge covers o and conflicts. If o or the previous side is too short
    // to have a direction, e is 0 and the result is a conflict.
    const double e = lv < kShortTol || la < kShortTol ? 0.0 : CcwAngle2D(v.x, v.y, a.x, a.y);
    const double m = lv < kShortTol || lb < kShortTol ? 0.0 : CcwAngle2D(v.x, v.y, b.x, b.y);
    return m >= e ? kConflict : 0;
}

bool CalcUnfoldedFacePos2D(Edge3D* e, Edge3D* n, bool check, MeetingList* list)
{
    return CalcUnfoldedFacePos2D(e, n, check, list, nullptr);
}

// The new corners and placement are written before the check and stay written when it fails, so
// the caller has to restore the layout.
bool CalcUnfoldedFacePos2D(Edge3D* e, Edge3D* n, bool check, MeetingList* list, const NetOutlineIndex* index)
{
    Face3D* face = n->mFace;
    double map[6];
    Edge3D::CalcJoinTransform(e, n, map);
    for (int k = 0; k < 6; ++k)
        face->mNetPlacement[k] = map[k];
    // Only the stored placement is mirrored in x; the corners below still use the unmirrored map.
    if (face->mFlags & kFace3DFlipped)
    {
        face->mNetPlacement[0] = -map[0];
        face->mNetPlacement[1] = -map[1];
    }
    const int sides = face->mType ? face->mType->mNumSides : 0;
    for (int k = 0; k < sides; ++k)
    {
        Edge3D& edge = face->mEdges[size_t(k)];
        ApplyMap(map, edge.mFacePos, edge.mNetPos);
    }
    if (!check)
        return true;

    // e is treated as outline for the walk: the new facelet is not joined yet.
    const uint32_t saved = e->mFlags;
    e->mFlags &= ~kEdge3DJoinBits;
    if (index)
    {
        const bool ok = CheckNearEdges(e, n, list, *index);
        e->mFlags = saved;
        return ok;
    }
    bool ok = true;
    for (Edge3D* s = n->GetNext(); ok && s && s != n; s = s->GetNext())
    {
        // Each side walks the outline afresh from e, so each needs its own guard.
        NetWalkGuard guard;
        Edge3D* o = e;
        do
        {
            if (Edge3D::TestEdgeAgainst(s, o, list) != 0)
            {
                ok = false;
                break;
            }
            o = o->NextOutlineEdge(false);
            if (!o || guard.Stuck(o))
            {
                DebugTrace("CalcUnfoldedFacePos2D: stuck in loop\n");
                ok = false;
                break;
            }
        } while (o != e);
    }
    e->mFlags = saved;
    return ok;
}

// Turns the edges gathered during a trial into flags, on all copies or on just the edge and its
// partner, and empties the list for reuse.
void MarkMeetingEdges(MeetingList& list, bool allCopies)
{
    for (Edge3D* e : list)
    {
        if (allCopies)
        {
            e->SetClassFlags(kEdge3DMeeting, true, true, true);
        }
        else
        {
            e->mFlags |= kEdge3DMeeting;
            if (Edge3D* partner = e->GetNeighInNet(false))
                partner->mFlags |= kEdge3DMeeting;
        }
    }
    list.clear();
}

// The first facelet keeps its corners and the rest are laid out relative to it.
void Net::Relayout()
{
    if (!mFirstFace)
        return;
    ClearMarks(*this);
    std::vector<Edge3D*> stack;
    mFirstFace->mFlags |= kFace3DNetRoot;
    const int rootSides = mFirstFace->mType ? mFirstFace->mType->mNumSides : 0;
    // Pushed in reverse so that side 0 is popped first.
    for (int k = rootSides - 1; k >= 0; --k)
        stack.push_back(&mFirstFace->mEdges[size_t(k)]);
    while (!stack.empty())
    {
        Edge3D* g = stack.back();
        stack.pop_back();
        Edge3D* h = g->GetNeighInNet(false);
        if (!h)
        {
            DebugTrace("Edge %s has no neighbour\n", Edge3D::GetName(g));
            continue;
        }
        Face3D* face = h->mFace;
        if (face->mNet != this || IsMarked(face))
            continue;
        face->mFlags |= kFace3DNetRoot;
        CalcUnfoldedFacePos2D(g, h, false, nullptr);
        for (int k = face->mType->mNumSides - 1; k >= 0; --k)
            if (face->mEdges[size_t(k)].mFlags & kEdge3DJoinBits)
                stack.push_back(&face->mEdges[size_t(k)]);
    }
    ClearMarks(*this);
}

bool Net::TryRelayout(Edge3D* s, MeetingList* list)
{
    ClearMarks(*this);
    const NetOutlineIndex* active = NetOutlineIndex::GetActive();
    // The index serves only while the net being moved is not the one it covers.
    const NetOutlineIndex* index = active && active->GetNet() == s->mFace->mNet && this != s->mFace->mNet ? active : nullptr;
    Face3D* anchor = s->mFace;
    // The anchor may belong to another net, which ClearMarks on this one does not reach, so its
    // bit is saved here and put back by hand.
    const uint32_t anchorMark = anchor->mFlags & kFace3DNetRoot;
    // Keeps the walk from crossing back over s and moving the anchor.
    anchor->mFlags |= kFace3DNetRoot;
    bool ok = true;
    std::vector<Edge3D*> stack{s};
    while (ok && !stack.empty())
    {
        Edge3D* g = stack.back();
        stack.pop_back();
        // A join without a partner cannot be laid out: the trial fails.
        Edge3D* h = g->GetNeighInNet(false);
        if (!h)
        {
            ok = false;
            break;
        }
        Face3D* face = h->mFace;
        if (IsMarked(face))
            continue;
        face->mFlags |= kFace3DNetRoot;
        if (!CalcUnfoldedFacePos2D(g, h, true, list, index))
        {
            ok = false;
            break;
        }
        for (int k = face->mType->mNumSides - 1; k >= 0; --k)
            if (face->mEdges[size_t(k)].mFlags & kEdge3DJoinBits)
                stack.push_back(&face->mEdges[size_t(k)]);
    }
    ClearMarks(*this);
    anchor->mFlags = (anchor->mFlags & ~kFace3DNetRoot) | anchorMark;
    // Facelets placed before the failure have already moved; this makes the net consistent again,
    // starting from wherever mFirstFace now lies.
    if (!ok)
        Relayout();
    return ok;
}
