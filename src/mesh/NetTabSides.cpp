// Which side of each cut carries the glue tab. A net type prints its first net once for each of
// its copies, so a side is a place in that first net, and the same place serves every copy's cut:
// with single tabs the two places of every cut are given opposite answers where the cuts allow it.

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

// Each edge of every copy with the edge at its place in the type's first net.
template <class Visit>
void ForEachCopyEdge(const NetType& type, Visit visit)
{
    const Net* first = type.GetFirstNet();
    for (int k = 0; k < type.mNumNets; ++k)
    {
        const Face3D* from = first->mFirstFace;
        for (Face3D* to = type.mNets[size_t(k)].mFirstFace; from && to; from = from->mNextInNet, to = to->mNextInNet)
            for (int j = 0; j < std::min(from->mType->mNumSides, to->mType->mNumSides); ++j)
                visit(to->CopyEdge(j), from->mEdges[size_t(j)]);
    }
}

// The choice over the places of single tabs: each cut asks that one of its two places carries a
// tab. A component of cuts that alternates (no odd cycle) gets exactly one tab per cut; where an
// odd cycle of printed copies makes that impossible, a cut left without a tab gets one on both.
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
    // The places of the first nets, in outline order, with the answer each would start with:
    // alternating round the outline keeps neighbouring tabs apart.
    std::vector<std::pair<int, bool>> order;
    bool alternate = false;
    for (NetType* type = mNetTypes; type; type = type->mNext)
    {
        if (IsUserFacetNetType(type))
            continue;
        Net* first = type->GetFirstNet();
        Net::EdgeCursor cursor;
        while (Edge3D* start = first->FindFreeEdge(kEdge3DScratch, cursor))
        {
            Edge3D* r = start;
            for (int guard = 0; r && guard < kMaxSideWalk; ++guard)
            {
                r->mFlags |= kEdge3DScratch;
                const uint32_t kind = r->mFlags & kinds;
                if (!(r->mFlags & kEdge3DMeeting) && !placeOf.count(r))
                {
                    const bool free = !kind && single && r->IsConvex();
                    bool on = false;
                    if (kind & kEdge3DTabSingle)
                        on = (r->mFlags & kEdge3DTabSide) != 0;
                    else
                        on = (kind & kEdge3DTabDouble) || (!kind && (single || tabType == kTabTypeDouble));
                    const int i = choice.Add(r, free, on);
                    placeOf[r] = i;
                    if (free)
                    {
                        order.emplace_back(i, !alternate);
                        alternate = !alternate;
                    }
                }
                r = r->NextOutlineEdge(false);
                if (r == start)
                    break;
            }
            // A walk that never came back must not stop the search for the next free edge.
            start->mFlags |= kEdge3DScratch;
        }
        first->ClearEdgeFlags(kEdge3DScratch);
    }
    if (single)
    {
        // Every copy's open edges with their places, so that the cuts between copies and
        // between types are seen; in net order, so that the choice is the same every time.
        std::vector<std::pair<const Edge3D*, int>> copies;
        std::unordered_map<const Edge3D*, size_t> copyIndex;
        for (NetType* type = mNetTypes; type; type = type->mNext)
            if (!IsUserFacetNetType(type))
                ForEachCopyEdge(*type, [&](Edge3D& e, Edge3D& at) {
                    const auto found = placeOf.find(&at);
                    if (found != placeOf.end() && IsOpenEdge(e))
                    {
                        copyIndex[&e] = copies.size();
                        copies.emplace_back(&e, found->second);
                    }
                });
        for (size_t k = 0; k < copies.size(); ++k)
        {
            const auto& [e, i] = copies[k];
            const Edge3D* o = e->GetNeighInNet(false);
            const auto found = o ? copyIndex.find(o) : copyIndex.end();
            if (found == copyIndex.end() || copies[found->second].second == i)
            {
                // No partner, or one in no net with tabs: this side takes the tab. So does a
                // place whose copies meet each other across the cut: both sides print the same.
                if (choice.IsFree(i))
                    choice.Force(i);
            }
            else if (found->second > k)
            {
                const int j = copies[found->second].second;
                if (choice.IsFree(i) || choice.IsFree(j))
                    choice.Link(i, j);
            }
        }
    }
    choice.Solve(order);
    for (size_t i = 0; i < choice.Size(); ++i)
        if (choice.IsOn(int(i)))
            choice.GetPlace(int(i))->mFlags |= kEdge3DTabSide;
    for (NetType* type = mNetTypes; type; type = type->mNext)
        if (!IsUserFacetNetType(type))
            ForEachCopyEdge(*type, [](Edge3D& e, const Edge3D& at) {
                e.mFlags = (e.mFlags & ~kEdge3DTabSide) | (at.mFlags & kEdge3DTabSide);
            });
}
