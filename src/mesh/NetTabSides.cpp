// Which side of each cut carries the glue tab. Every copy of a net type has its own sides, so with
// single tabs the two sides of every cut, between copies or within one, get opposite answers.

#include "mesh/Model3D.h"

#include "kernel/NetTabSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Net.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// Outline walks longer than this are a broken mesh.
constexpr int kMaxSideWalk = 10000000;

bool IsUserFacetNetType(const NetType* type)
{
    const Net* first = type->GetFirstNet();
    return !first || !first->mFirstFace || (first->mFirstFace->mType->mFlags & kFace3DTypeUserFacet);
}

bool IsOpenEdge(const Edge3D& e)
{
    return !(e.mFlags & (kEdge3DJoinBits | kEdge3DMeeting));
}

// Each edge of every copy (numbered from 0, the first net) with the edge at its place in the
// type's first net.
template <class Visit>
void ForEachCopyEdge(const NetType& type, Visit visit)
{
    const Net* first = type.GetFirstNet();
    for (int k = 0; k < type.mNumNets; ++k)
    {
        const Face3D* from = first->mFirstFace;
        for (Face3D* to = type.mNets[size_t(k)].mFirstFace; from && to; from = from->mNextInNet, to = to->mNextInNet)
            for (int j = 0; j < std::min(from->mType->mNumSides, to->mType->mNumSides); ++j)
                visit(k, to->CopyEdge(j), from->mEdges[size_t(j)]);
    }
}

// The choice over the sides of single tabs: each cut asks that one of its two sides carries a
// tab. Sides pair up across cuts, so a cut between two free sides gets exactly one tab; where an
// edge of more facelets chains partners into a ring that cannot alternate, a cut left without a
// tab gets one on its free side.
class TabSideChoice
{
public:
    enum : int8_t { kUnset = -1, kOff = 0, kOn = 1 };

    int Add(Edge3D* place, bool free, bool on)
    {
        mPlaces.push_back(place);
        mValue.push_back(free ? kUnset : (on ? kOn : kOff));
        mFree.push_back(free);
        mLinks.emplace_back();
        return int(mPlaces.size()) - 1;
    }
    bool IsFree(int i) const { return mFree[size_t(i)]; }
    void Force(int i)
    {
        mValue[size_t(i)] = kOn;
        mFree[size_t(i)] = false;
    }
    void Link(int a, int b)
    {
        mLinks[size_t(a)].push_back(b);
        mLinks[size_t(b)].push_back(a);
        mCuts.emplace_back(a, b);
    }
    // A free place fixed by another's answer: every place linked to a fixed one first, then the
    // rest in the order given, each starting with its own answer.
    void Solve(const std::vector<std::pair<int, bool>>& order)
    {
        std::vector<int> queue;
        for (size_t i = 0; i < mPlaces.size(); ++i)
            if (!mFree[i])
                queue.push_back(int(i));
        Spread(queue);
        for (const auto& [i, on] : order)
            if (mValue[size_t(i)] == kUnset)
            {
                mValue[size_t(i)] = on ? kOn : kOff;
                queue.assign(1, i);
                Spread(queue);
            }
        for (const auto& [a, b] : mCuts)
            if (mValue[size_t(a)] != kOn && mValue[size_t(b)] != kOn)
                mValue[size_t(mFree[size_t(a)] ? a : b)] = kOn;
    }
    bool IsOn(int i) const { return mValue[size_t(i)] == kOn; }
    Edge3D* GetPlace(int i) const { return mPlaces[size_t(i)]; }
    size_t Size() const { return mPlaces.size(); }

private:
    void Spread(std::vector<int>& queue)
    {
        for (size_t q = 0; q < queue.size(); ++q)
        {
            const int at = queue[q];
            const int8_t other = mValue[size_t(at)] == kOn ? kOff : kOn;
            for (const int n : mLinks[size_t(at)])
                if (mValue[size_t(n)] == kUnset)
                {
                    mValue[size_t(n)] = other;
                    queue.push_back(n);
                }
        }
        queue.clear();
    }

    std::vector<Edge3D*> mPlaces;
    std::vector<int8_t> mValue;
    std::vector<char> mFree;
    std::vector<std::vector<int>> mLinks;
    std::vector<std::pair<int, int>> mCuts;
};
}  // namespace

void Model3D::AssignTabSides()
{
    for (Face3DType* type = mFaceTypes; type; type = type->mNext)
        for (int f = 0; f < type->mNumFaces; ++f)
            for (Edge3D& e : std::span(type->mFaces[size_t(f)].mEdges.get(), size_t(type->mNumSides)))
                if (!(e.mFlags & kEdge3DTabSingle))
                    e.mFlags &= ~kEdge3DTabSide;
    const int tabType = GetNetTabSettings().tabType;
    const bool single = tabType == kTabTypeSingle;
    const uint32_t kinds = kEdge3DTabNone | kEdge3DTabSingle | kEdge3DTabDouble;
    TabSideChoice choice;
    std::unordered_map<const Edge3D*, int> placeOf;
    // Each copy's open edges, in the order of its type's first net's outline, each with the
    // answer it would start with: alternating round the outline keeps neighbouring tabs apart,
    // and copies that start alike mostly end alike.
    std::vector<std::pair<int, bool>> order;
    for (NetType* type = mNetTypes; type; type = type->mNext)
    {
        if (IsUserFacetNetType(type))
            continue;
        Net* first = type->GetFirstNet();
        std::unordered_map<const Edge3D*, std::pair<size_t, bool>> rankOf;
        bool alternate = false;
        Net::EdgeCursor cursor;
        while (Edge3D* start = first->FindFreeEdge(kEdge3DScratch, cursor))
        {
            Edge3D* r = start;
            for (int guard = 0; r && guard < kMaxSideWalk; ++guard)
            {
                r->mFlags |= kEdge3DScratch;
                if (!(r->mFlags & kEdge3DMeeting) && rankOf.emplace(r, std::pair(rankOf.size(), alternate)).second)
                    alternate = !alternate;
                r = r->NextOutlineEdge(false);
                if (r == start)
                    break;
            }
            // A walk that never came back must not stop the search for the next free edge.
            start->mFlags |= kEdge3DScratch;
        }
        first->ClearEdgeFlags(kEdge3DScratch);
        std::vector<std::vector<std::pair<Edge3D*, bool>>> inOrder(size_t(type->mNumNets),
                                                                   std::vector<std::pair<Edge3D*, bool>>(rankOf.size()));
        ForEachCopyEdge(*type, [&](int copy, Edge3D& e, const Edge3D& at) {
            const auto found = rankOf.find(&at);
            if (found != rankOf.end() && IsOpenEdge(e))
                inOrder[size_t(copy)][found->second.first] = {&e, found->second.second};
        });
        for (const auto& places : inOrder)
            for (const auto& [e, startOn] : places)
            {
                if (!e || placeOf.count(e))
                    continue;
                const uint32_t kind = e->mFlags & kinds;
                const bool free = !kind && single && e->IsConvex();
                bool on = false;
                if (kind & kEdge3DTabSingle)
                    on = (e->mFlags & kEdge3DTabSide) != 0;
                else
                    on = (kind & kEdge3DTabDouble) || (!kind && (single || tabType == kTabTypeDouble));
                const int i = choice.Add(e, free, on);
                placeOf[e] = i;
                if (free)
                    order.emplace_back(i, startOn);
            }
    }
    if (single)
    {
        // Every cut joins two sides of its own: between copies, within one, or between types.
        for (size_t i = 0; i < choice.Size(); ++i)
        {
            const Edge3D* o = choice.GetPlace(int(i))->GetNeighInNet(false);
            const auto found = o ? placeOf.find(o) : placeOf.end();
            if (found == placeOf.end())
            {
                // No partner, or one in no net with tabs: this side takes the tab.
                if (choice.IsFree(int(i)))
                    choice.Force(int(i));
            }
            else if (choice.IsFree(int(i)) || choice.IsFree(found->second))
            {
                // Each pair once: from its lower side, or from this one when the partner's own
                // partner is another edge of a ring of more facelets.
                const int j = found->second;
                if (size_t(j) > i || choice.GetPlace(j)->GetNeighInNet(false) != choice.GetPlace(int(i)))
                    choice.Link(int(i), j);
            }
        }
    }
    choice.Solve(order);
    for (size_t i = 0; i < choice.Size(); ++i)
        if (choice.IsOn(int(i)))
            choice.GetPlace(int(i))->mFlags |= kEdge3DTabSide;
}
