// Fewer, larger nets: copies of an asymmetric net combined into one symmetric net, and groups of
// small neighbouring net types merged into single nets.

#include "mesh/Net.h"

#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/UnitSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/NetOutlineIndex.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// Two separate routes reduce the number of nets. NetType::TryToCombineNets looks for an edge
// across which copies of one type lead back to the first net, tries the joined layout on that
// cycle, and then merges the remaining copies the same way. Model3D::MergeNetTypes marks the
// mergeable types, gathers neighbouring ones into a group from each node, and lets Net::Absorb
// grow nets across shared folds. The steps talk through flag bits on types, nets and edges, so
// marks have to be set before the walk that reads them and cleared before the next group starts.
// Emptied nets stay in their arrays until CompactNets drops them.
struct CombineCandidate
{
    // The pair names the same edge in each copy only while the copies keep their facelets in the
    // same list order.
    int i, j;  // facelet position in the first net, edge index
    int k;     // nets in the cycle
    // Edge flags of the first net's edge as they stood when the candidate was found; the sort
    // reads two of them to break ties.
    uint32_t flags;
    double weight;
};

// The net across edge (i, j) of net; null when there is none.
Net* NetAcross(const Net* net, int i, int j, Edge3D** edge = nullptr)
{
    Edge3D* e = net->GetEdge(i, j);
    Edge3D* partner = e ? e->GetNeighInNet(false) : nullptr;
    // The edge is handed out even when the answer is null, and may itself be null, so callers test
    // the net first.
    if (edge)
        *edge = e;
    return partner ? partner->mFace->mNet : nullptr;
}

// Whether the copies' walks across edge (i, j) split the type's nets into groups of exactly k, as
// the merge below takes them. On a model that is not orientable a copy's edge (i, j) may lead into
// another copy's cycle, and merging along it would leave nets of other sizes.
bool CyclesPartitionNets(NetType& type, int i, int j, int k)
{
    // One mark per net, by array index. With six nets and k = 3, the walks 0-2-4 and 1-3-5 each
    // count three and pass; a walk that reaches a fourth net, or a net marked by an earlier walk,
    // fails.
    std::vector<char> taken(size_t(type.mNumNets), 0);
    auto indexOf = [&type](const Net* net) { return size_t(net - type.mNets.get()); };
    for (int s = 0; s < type.mNumNets; ++s)
    {
        Net* base = &type.mNets[size_t(s)];
        if (taken[size_t(s)] || !base->mFirstFace || (base->mFlags & kNetEmptied))
            continue;
        taken[size_t(s)] = 1;
        int size = 1;
        for (Edge3D* e = base->GetEdge(i, j); e;)
        {
            Edge3D* partner = e->GetNeighInNet(false);
            Net* next = partner ? partner->mFace->mNet : nullptr;
            // The type is checked before indexOf runs, because the pointer difference only means
            // something for nets in this type's own array.
            if (!next || next == base || next->mNetType != &type)
                break;
            if (taken[indexOf(next)] || ++size > k)
                return false;
            taken[indexOf(next)] = 1;
            e = next->GetEdge(i, j);
        }
        if (size != k)
            return false;
    }
    return true;
}

// The head facelet acts as the root of the net. The list is singly linked, so the facelet's
// predecessor has to be searched for; a facelet that is not in the list leaves the net unchanged.
void MoveFaceToHead(Net& net, Face3D* face)
{
    if (!face || net.mFirstFace == face)
        return;
    Face3D* before = net.mFirstFace;
    while (before && before->mNextInNet != face)
        before = before->mNextInNet;
    if (!before)
        return;
    before->mNextInNet = face->mNextInNet;
    // When the moved facelet was the tail, its predecessor becomes the tail; otherwise mLastFace
    // would point at the new head.
    if (net.mLastFace == face)
        net.mLastFace = before;
    face->mNextInNet = net.mFirstFace;
    net.mFirstFace = face;
}

// The type's nets that still hold facelets, in a fresh array; the facelets follow their nets.
void CompactNets(NetType& type, bool relayoutNewFirst)
{
    // Most types of a big model are untouched by a merge: copying their nets each time was
    // quadratic in the number of types.
    bool dropsAny = false;
    for (int k = 0; k < type.mNumNets && !dropsAny; ++k)
        dropsAny = (type.mNets[size_t(k)].mFlags & kNetEmptied) || !type.mNets[size_t(k)].mFirstFace;
    if (!dropsAny)
        return;
    std::vector<Net> kept;
    for (int k = 0; k < type.mNumNets; ++k)
        if (!(type.mNets[size_t(k)].mFlags & kNetEmptied) && type.mNets[size_t(k)].mFirstFace)
            kept.push_back(type.mNets[size_t(k)]);
    // Read before SetNets replaces the array, since afterwards index 0 already names a surviving
    // net.
    const bool firstMoved = type.mNumNets > 0 && (type.mNets[0].mFlags & kNetEmptied);
    type.SetNets(kept);
    // A former copy now stands first, and the first net's layout is the one the type works from,
    // so it is laid out afresh on request.
    if (relayoutNewFirst && firstMoved && type.mNumNets > 0)
        type.mNets[0].Relayout();
}

// Calls visit with a pointer to each edge of each facelet in list order. The visitor cannot stop
// the walk, so a caller that has its answer early must ignore the remaining edges itself.
template <class Visit>
void ForNetEdges(const Net& net, Visit visit)
{
    for (Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
            visit(&f->mEdges[size_t(k)]);
}

// Null when the edge has no neighbour, or the neighbour has no facelet or that facelet no net.
NetType* NeighbourType(const Edge3D* e)
{
    const Net* net = e->mNeigh && e->mNeigh->mFace ? e->mNeigh->mFace->mNet : nullptr;
    return net ? net->mNetType : nullptr;
}

// Marks the type and, recursively, the candidates it joins across free convex folds; answers the
// type's own qualifying edges.
int MarkGroup(NetType* type)
{
    if (type->mFlags & (kNetTypeInGroup | kNetTypeRejected))
        return 0;
    // Marked before the edges are looked at, so the recursion ends on cycles of types and a
    // neighbour of the same type counts as already in the group.
    type->mFlags |= kNetTypeInGroup;
    const Net* first = type->GetFirstNet();
    bool rejected = false;
    ForNetEdges(*first, [&](Edge3D* e) {
        const NetType* u = NeighbourType(e);
        // One concave or coincident edge against a type already in the group is enough to keep
        // this type out: the group as a whole has to meet across plain convex folds.
        if (u && (u->mFlags & kNetTypeInGroup) && (!e->IsConvex() || e->mCoincEdge))
            rejected = true;
    });
    if (rejected)
    {
        // The rejected mark replaces the group mark, so later visits in this round return at once
        // instead of trying the type again.
        type->mFlags = (type->mFlags & ~kNetTypeInGroup) | kNetTypeRejected;
        return 0;
    }
    int count = 0;
    ForNetEdges(*first, [&](Edge3D* e) {
        NetType* u = NeighbourType(e);
        if (!u || (e->GetClassRep()->mFlags & kEdge3DClassJoined) ||
            e->AllClassFlags(kEdge3DCannotJoin | kEdge3DUserCut) || e->mCoincEdge || !e->IsConvex() ||
            !(u->mFlags & kNetTypeMergeable))
            return;
        // The neighbour is settled before it is counted, since it may reject itself during the
        // call. With three qualifying edges, two to a type that joins and one to a type that gets
        // rejected, the answer is 2.
        if (!(u->mFlags & (kNetTypeInGroup | kNetTypeRejected)))
            MarkGroup(u);
        count += !(u->mFlags & kNetTypeRejected);
    });
    return count;
}

// Clearing from the given node on suffices because types refused earlier in the list have lost
// kNetTypeMergeable, and MarkGroup does not enter types without it.
void ClearGroupMarks(NetType* from)
{
    for (NetType* t = from; t; t = t->mNext)
    {
        t->mFlags &= ~(kNetTypeInGroup | kNetTypeRejected);
        for (int k = 0; k < t->mNumNets; ++k)
            t->mNets[size_t(k)].mFlags &= ~kNetConnectChecked;
    }
}

// Drops emptied nets from the node on, and the types left without nets; answers the type to look
// at after the node.
NetType* CompactNetTypes(Model3D* model, NetType* node)
{
    // The followers are noted before anything is deleted, so the walk can resume at the first
    // survivor. For node, B, C with B left empty, the answer is C; the node itself is not answered
    // even if it survives.
    std::vector<NetType*> after;
    for (NetType* t = node->mNext; t; t = t->mNext)
        after.push_back(t);
    NetType* prev = nullptr;
    for (NetType* t = model->mNetTypes; t && t != node; t = t->mNext)
        prev = t;
    std::vector<NetType*> deleted;
    for (NetType* t = node; t;)
    {
        NetType* next = t->mNext;
        CompactNets(*t, true);
        if (t->mNumNets == 0)
        {
            if (prev)
                prev->mNext = next;
            else
                model->mNetTypes = next;
            // Kept only to be compared with the noted followers; the pointers are not followed
            // after the delete.
            deleted.push_back(t);
            delete t;
        }
        else
        {
            prev = t;
        }
        t = next;
    }
    // The tail may have been among the deleted types, so it is found again from the head; an empty
    // list leaves it null.
    model->mLastNetType = nullptr;
    for (NetType* t = model->mNetTypes; t; t = t->mNext)
        model->mLastNetType = t;
    for (NetType* t : after)
        if (std::find(deleted.begin(), deleted.end(), t) == deleted.end())
            return t;
    return nullptr;
}

// Tries to grow nets from the group around node and answers the type to continue with. On refusal
// node loses kNetTypeMergeable, so later groups do not take it in.
NetType* TryMergeGroup(Model3D* model, NetType* node)
{
    if (!(node->mFlags & kNetTypeMergeable))
        return node->mNext;
    const int count = MarkGroup(node);
    Net* start = node->GetFirstNet();
    if (count == 0 || !start->CheckConnect(start))
    {
        ClearGroupMarks(node);
        node->mFlags &= ~kNetTypeMergeable;
        return node->mNext;
    }
    for (NetType* t = node; t; t = t->mNext)
    {
        if (!(t->mFlags & kNetTypeInGroup))
            continue;
        // Absorb works on each net separately, so visited marks from an earlier round are cleared
        // and the copies behind the first get a layout of their own to grow from.
        for (int k = 0; k < t->mNumNets; ++k)
        {
            t->mNets[size_t(k)].mFlags &= ~kNetVisited;
            if (k > 0)
                t->mNets[size_t(k)].Relayout();
        }
    }
    // Types made here go to the head of the list, out of the walk below.
    for (NetType* t = node; t; t = t->mNext)
    {
        if (!(t->mFlags & kNetTypeInGroup))
            continue;
        for (int k = 0; k < t->mNumNets; ++k)
        {
            Net& net = t->mNets[size_t(k)];
            if (net.mFlags & (kNetVisited | kNetEmptied))
                continue;
            // False means that the net gained no neighbour or that the user cancelled. The round
            // then stops, but types already made from earlier nets stay in the model.
            if (!net.Absorb(nullptr, nullptr))
            {
                ClearGroupMarks(node);
                node->mFlags &= ~kNetTypeMergeable;
                return CompactNetTypes(model, node);
            }
            // The grown net is no longer a copy of its old type, so it gets a type of its own with
            // one net. The facelet list is handed over and each facelet's mNet redirected before
            // the old net is cleared; kNetEmptied then lets CompactNetTypes drop the old one.
            NetType* merged = new NetType(1, 1);
            Net& moved = merged->mNets[0];
            moved.mNetType = merged;
            moved.mFirstFace = net.mFirstFace;
            moved.mLastFace = net.mLastFace;
            moved.mFlags = net.mFlags & ~kNetEmptied;
            for (Face3D* f = moved.mFirstFace; f; f = f->mNextInNet)
                f->mNet = &moved;
            net.mFirstFace = net.mLastFace = nullptr;
            net.mFlags |= kNetEmptied;
            merged->mNext = model->mNetTypes;
            model->mNetTypes = merged;
            // Putting a type at the head moves the tail only when the list was empty.
            if (!model->mLastNetType)
                model->mLastNetType = merged;
        }
    }
    ClearGroupMarks(node);
    return CompactNetTypes(model, node);
}
}  // namespace

// Depth-first search from start through nets of the group, across convex edges free to join. It
// succeeds on reaching a net whose type has a single net, or another copy of start's type: with
// two copies of A and of B, the path A0, B0, A1 answers true, while a start that reaches only B0
// answers false.
bool Net::CheckConnect(const Net* start)
{
    if (mFlags & kNetConnectChecked)
        return false;
    const NetType* type = mNetType;
    if (!type || (type->mFlags & kNetTypeRejected) || !(type->mFlags & kNetTypeInGroup))
        return false;
    if (type->mNumNets == 1)
        return true;
    // Set before the recursion, so each net is expanded at most once; ClearGroupMarks removes the
    // mark afterwards.
    mFlags |= kNetConnectChecked;
    if (type == start->mNetType && this != start)
        return true;
    for (Face3D* f = mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            const Edge3D* e = &f->mEdges[size_t(k)];
            if ((e->mFlags & (kEdge3DCannotJoin | kEdge3DUserCut)) || e->mCoincEdge || !e->IsConvex() || !e->mNeigh)
                continue;
            Net* other = e->mNeigh->mFace->mNet;
            if (other && other->CheckConnect(start))
                return true;
        }
    return false;
}

// Works in two modes. Without an edge this net is the one that grows, and it offers each of its
// free edges to the net across. With an edge of into, this net tries to attach itself there and
// answers whether it did.
bool Net::Absorb(Net* into, Edge3D* edge)
{
    if (mFlags & kNetVisited)
        return false;
    // The net merged into is counted by its index: walking its list each time was quadratic.
    NetOutlineIndex* index = NetOutlineIndex::GetActive();
    // The active index may belong to another net, and its count is only good for the net it was
    // built for.
    if (index && (!into || index->GetNet() != into))
        index = nullptr;
    const int intoFaces = index ? index->GetNumFaces() : GetNumFaces(into);
    // With a limit of 100, a net of 60 facelets is refused by one of 45, since 105 would be too
    // many.
    if (GetNumFaces(this) + intoFaces > GetUnitSettings().mMaxFacesPerNet)
        return false;
    if (edge)
    {
        Edge3D* partner = edge->GetNeighInNet(false);
        if (!partner)
            return false;
        // A net of tens of thousands of facelets absorbs its neighbours for minutes: the window
        // answers, and a Cancel ends the merge (the caller tells it by the cancel count).
        if (!KeepNetProgressAlive(kNetTurnWork * std::max(GetNumFaces(this), 1)))
            return false;
        // The join marks are set before the trial layout, which has to see the edge as a fold. The
        // earlier bits are remembered so that a failure puts back what was there instead of just
        // clearing it.
        const uint32_t edgeJoined = edge->mFlags & kEdge3DJoined;
        const uint32_t partnerJoined = partner->mFlags & kEdge3DJoinedOtherSide;
        edge->mFlags |= kEdge3DJoined;
        partner->mFlags |= kEdge3DJoinedOtherSide;
        MeetingList list;
        if (!TryRelayout(edge, &list))
        {
            edge->mFlags = (edge->mFlags & ~kEdge3DJoined) | edgeJoined;
            partner->mFlags = (partner->mFlags & ~kEdge3DJoinedOtherSide) | partnerJoined;
            return false;
        }
        MarkMeetingEdges(list, false);
    }
    // Set only once the join is accepted, so a net refused at one edge can still be tried at
    // another.
    mFlags |= kNetVisited;
    if (edge)
    {
        // The facelets are added while they can still be walked as this net's own list, before
        // MergeInto takes them over.
        if (index)
            for (Face3D* f = mFirstFace; f; f = f->mNextInNet)
                index->AddFace(f, true);
        MergeInto(into, edge);
        return true;
    }
    // Gives the nested Absorb calls an index for this net, so that they need not count its list
    // for each neighbour.
    ScopedNetOutlineIndex ownIndex(this);
    const unsigned cancels = GetProgressCancelCount();
    bool any = false;
    // The walk follows the live list, so facelets that a merge links in behind the current one get
    // their edges tried in the same pass.
    for (Face3D* f = mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            // A cancel answers false even when neighbours were already absorbed; those joins
            // remain.
            if (GetProgressCancelCount() != cancels)
                return false;
            Edge3D* p = &f->mEdges[size_t(k)];
            if (!p->mNeigh || (p->mFlags & (kEdge3DJoinBits | kEdge3DCannotJoin | kEdge3DUserCut)))
                continue;
            const Edge3D* partner = p->GetNeighInNet(false);
            Net* other = partner ? partner->mFace->mNet : nullptr;
            if (other && other != this && other->mNetType && (other->mNetType->mFlags & kNetTypeInGroup) &&
                other->Absorb(this, p))
                any = true;
        }
    return any;
}

// Judged on the first net alone, standing for its copies. The type needs at least one free convex
// fold, and is refused by a concave edge that is already joined or that leads to its own type:
// five free convex edges do not help if a sixth is concave against a copy.
void NetType::MarkMergeable()
{
    mFlags &= ~kNetTypeMergeable;
    const Net* first = GetFirstNet();
    if (!first || Net::GetNumFaces(first) >= GetUnitSettings().mMaxFacesPerNet)
        return;
    int counted = 0;
    bool refused = false;
    ForNetEdges(*first, [&](Edge3D* e) {
        if (refused)
            return;
        if (e->GetClassRep()->mFlags & kEdge3DClassJoined)
        {
            refused = !e->IsConvex();
            return;
        }
        // Edges that may not be joined neither count in favour nor refuse the type.
        if (e->AllClassFlags(kEdge3DCannotJoin | kEdge3DUserCut) || e->mCoincEdge)
            return;
        if (e->IsConvex())
            ++counted;
        else if (NeighbourType(e) == this)
            refused = true;
    });
    if (!refused && counted > 0)
        mFlags |= kNetTypeMergeable;
}

bool Model3D::MergeNetTypes()
{
    // Marking finishes for the whole list before the first merge, because MarkGroup reads the flag
    // on neighbours anywhere in it.
    for (NetType* t = mNetTypes; t; t = t->mNext)
        t->MarkMergeable();
    const unsigned cancels = GetProgressCancelCount();
    for (NetType* node = mNetTypes; node;)
    {
        if (!KeepNetProgressAlive())
            return false;
        // The group may delete types, including node, so the walk goes on with the answer and not
        // with node->mNext.
        node = TryMergeGroup(this, node);
        if (GetProgressCancelCount() != cancels)
            return false;
    }
    mCurrentNet = mNetTypes ? mNetTypes->GetFirstNet() : nullptr;
    return true;
}

// Joins copies into nets of c.k copies each, using the best edge whose trial layout succeeds. At
// most n copies go into one net; types that already have a symmetry order above 1 are left alone.
void NetType::TryToCombineNets(int n)
{
    Net* first = GetFirstNet();
    if (mSymOrder > 1 || !first)
        return;
    const int faces = Net::GetNumFaces(first);
    // The facelet limit also bounds the cycle: with a limit of 100 and 30 facelets per net, n is
    // at most 3.
    if (faces > 0)
        n = std::min(n, GetUnitSettings().mMaxFacesPerNet / faces);

    std::vector<CombineCandidate> candidates;
    int i = 0;
    for (Face3D* f = first->mFirstFace; f; f = f->mNextInNet, ++i)
        for (int j = 0; j < f->mType->mNumSides; ++j)
        {
            Edge3D* p = &f->mEdges[size_t(j)];
            if (p->mFlags & kEdge3DCut)
                continue;
            const Edge3D* strict = p->GetNeighInNet(true);
            const Net* across = strict ? strict->mFace->mNet : nullptr;
            if (!across || across == first || across->mNetType != this)
                continue;
            // Counts the nets met until the walk returns to the first. For 0, 1, 2 and back to 0,
            // k ends at 3. The bound on k also ends a walk caught in a cycle that does not contain
            // the first net.
            int k = 1;
            const Net* net = first;
            for (;;)
            {
                net = NetAcross(net, i, j);
                if (!net || net->mNetType != this || k > n)
                    break;
                if (net == first)
                    break;
                ++k;
            }
            // Both tests are needed: the walk can be back at the first net with k already one
            // above n.
            if (net != first || k > n)
                continue;
            const Edge3D* partner = p->GetNeighInNet(false);
            if (!partner || !p->mVert || !partner->mVert)
                continue;
            Vec3D sum;
            Vec3Add(sum, p->mVert->mPos, partner->mVert->mPos);
            // The weight is the squared length of the summed positions, four times the squared
            // distance of their midpoint from the origin. Vertices (1,0,0) and (1,2,0) sum to
            // (2,2,0) and give 8.
            candidates.push_back({i, j, k, p->mFlags, Vec3Dot(sum, sum)});
        }
    if (candidates.empty())
        return;
    // Larger cycles come first, then the two edge marks, then edges further from the origin.
    // Position and edge index settle what is left, so the order does not depend on chance.
    std::stable_sort(candidates.begin(), candidates.end(), [](const CombineCandidate& a, const CombineCandidate& b) {
        if (a.k != b.k)
            return a.k > b.k;
        if ((a.flags & kEdge3DAxisCrossing) != (b.flags & kEdge3DAxisCrossing))
            return (a.flags & kEdge3DAxisCrossing) != 0;
        if ((a.flags & kEdge3DLineMark) != (b.flags & kEdge3DLineMark))
            return (a.flags & kEdge3DLineMark) != 0;
        if (a.weight != b.weight)
            return a.weight > b.weight;
        if (a.i != b.i)
            return a.i < b.i;
        return a.j < b.j;
    });

    for (const CombineCandidate& c : candidates)
    {
        MeetingList list;
        std::vector<std::pair<Edge3D*, Edge3D*>> joins;
        bool ok = true;
        Net* net = first;
        // Lays the cycle out as a chain from the first net. The edge leading back to the first net
        // stays open, so a cycle of four makes three joins.
        for (int guard = 0; guard <= c.k; ++guard)
        {
            Edge3D* e = nullptr;
            Net* next = NetAcross(net, c.i, c.j, &e);
            if (!next || next == first)
                break;
            Edge3D* partner = e->GetNeighInNet(false);
            e->mFlags |= kEdge3DJoined;
            partner->mFlags |= kEdge3DJoinedOtherSide;
            joins.push_back({e, partner});
            if (!next->TryRelayout(e, &list))
            {
                ok = false;
                break;
            }
            net = next;
        }
        // The marks belong to the trial alone and come off whether it succeeded or not, so the
        // next candidate or the real merge starts from separate nets.
        for (auto& [e, partner] : joins)
        {
            e->mFlags &= ~kEdge3DJoined;
            partner->mFlags &= ~kEdge3DJoinedOtherSide;
        }
        if (!ok)
            continue;
        // Checked before anything is merged, so a refusal can still fall through to the next
        // candidate.
        if (!CyclesPartitionNets(*this, c.i, c.j, c.k))
        {
            DebugTrace("TryToCombineNets: the copies across edge %d of facelet %d do not form cycles of %d\n", c.j,
                       c.i, c.k);
            continue;
        }

        mSymOrder = c.k;
        // A net already combined is never taken into another: the cycles of a type whose copies
        // are not one per rotation need not be disjoint.
        std::vector<char> combined(size_t(mNumNets), 0);
        auto indexOf = [this](const Net* net) { return size_t(net - mNets.get()); };
        for (int s = 0; s < mNumNets; ++s)
        {
            Net* base = &mNets[size_t(s)];
            if (!base->mFirstFace || (base->mFlags & kNetEmptied))
                continue;
            combined[size_t(s)] = 1;
            // Each copy's edge (i, j) is found before the copy is merged: its list positions change.
            Edge3D* e = base->GetEdge(c.i, c.j);
            Face3D* middleRoot = nullptr;
            for (int merged = 1; e && merged < c.k + 1; ++merged)
            {
                Edge3D* partner = e->GetNeighInNet(false);
                Net* next = partner ? partner->mFace->mNet : nullptr;
                if (!next || next == base || next->mNetType != this || combined[indexOf(next)])
                    break;
                combined[indexOf(next)] = 1;
                Edge3D* nextEdge = next->GetEdge(c.i, c.j);
                // Picks the copy in the middle of the chain as the new root: for k = 5 the second
                // one merged, with two copies on either side. Its first facelet is noted before
                // the merge hides where the copy began; with k = 2 there is no middle and the root
                // stays.
                if (c.k >= 3 && merged == (c.k - 1) / 2)
                    middleRoot = next->mFirstFace;
                next->MergeInto(base, e);
                e = nextEdge;
            }
            if (middleRoot)
                MoveFaceToHead(*base, middleRoot);
        }
        // Worked out before CompactNets changes mNumNets: twelve nets with k = 3 should leave
        // four.
        const int expected = mNumNets / c.k;
        CompactNets(*this, false);
        if (mNumNets != expected)
            DebugTrace("TryToCombineNets: wrong number of nets: expected %d, got %d\n", expected, mNumNets);
        // The list comes from the trial of the candidate that won; each candidate starts with an
        // empty one, so meetings from refused trials do not get in.
        MarkMeetingEdges(list, true);
        return;
    }
}
