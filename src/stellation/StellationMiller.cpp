// Stepping through the stellations under Miller's rules: connected sets of cell records that leave
// no empty cell out of reach of the outside, one of each mirror-image pair.

#include "kernel/Messages.h"
#include "kernel/Shell.h"
#include "model/StellationOptions.h"
#include "stellation/MillerSearch.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"

#include <algorithm>
#include <queue>
#include <string>
#include <utility>

namespace
{
MillerGraph::CellSet CurrentSet(const Stellation& stellation)
{
    MillerGraph::CellSet set;
    for (const StellationCell* c = stellation.mFirstCell; c && c != stellation.mLastCell; c = c->next)
        set.push_back(c->IsIncluded() ? 1 : 0);
    return set;
}

void ShowSet(Stellation& stellation, const MillerGraph::CellSet& set)
{
    size_t i = 0;
    for (StellationCell* c = stellation.mFirstCell; c && c != stellation.mLastCell && i < set.size(); c = c->next, ++i)
        StellationCell::ApplyInclusion(c, set[i] != 0);
}

MillerGraph::CellSet Union(const MillerGraph::CellSet& a, const MillerGraph::CellSet& b)
{
    MillerGraph::CellSet u(a);
    for (size_t i = 0; i < u.size() && i < b.size(); ++i)
        u[i] = char(u[i] | b[i]);
    return u;
}

// The records of the set reached from its highest one.
MillerGraph::CellSet PartWithHighest(const MillerGraph& graph, const MillerGraph::CellSet& set)
{
    MillerGraph::CellSet part(set.size(), 0);
    const int top = HighestCell(set);
    if (top < 0)
        return part;
    part[size_t(top)] = 1;
    // Grow one record at a time while some record of the set stays connected to the part.
    for (bool grew = true; grew;)
    {
        grew = false;
        for (size_t i = 0; i < set.size(); ++i)
            if (set[i] && !part[i])
            {
                part[i] = 1;
                if (graph.IsConnected(part))
                    grew = true;
                else
                    part[i] = 0;
            }
    }
    return part;
}

// The compound of a stellation with its mirror image is shown after it when the two share no
// record, the compound leaves no cell out of reach, and it is not connected (a connected one is a
// stellation of its own). Under Maintain Reflexibility it is shown in place of the stellation.
bool HasCompoundAfter(const MillerGraph& graph, const MillerGraph::CellSet& set)
{
    if (!graph.IsWhollyUnmatched(set))
        return false;
    const MillerGraph::CellSet compound = Union(set, graph.Mirror(set));
    return !graph.IsConnected(compound) && graph.HasNoInaccessibleCells(compound);
}

// Whether a connected set is listed: no cell out of reach, and of a mirror pair the listed hand
// (none under Maintain Reflexibility).
bool IsListed(const MillerGraph& graph, const MillerGraph::CellSet& set)
{
    if (!graph.HasNoInaccessibleCells(set))
        return false;
    if (!graph.IsChiral(set))
        return true;
    return !IsReflexibilityMaintained() && graph.IsListedHand(set);
}

// The cells in runs of consecutive indices: "0-5, 7".
std::string CellRuns(const MillerGraph::CellSet& set)
{
    std::string text;
    const int n = int(set.size());
    for (int i = 0; i < n;)
    {
        if (!set[size_t(i)])
        {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < n && set[size_t(j + 1)])
            ++j;
        if (!text.empty())
            text += ", ";
        text += std::to_string(i);
        if (j > i)
            text += "-" + std::to_string(j);
        i = j + 1;
    }
    return text;
}
}  // namespace

void StellationCell::SetSearchMark(int32_t mark)
{
    mSearchMark = mark;
    StellationCell* partner = GetMirror();
    if (partner != this && IsReflexibilityMaintained())
        partner->mSearchMark = mark;
}

bool StellationCell::ExplorePocket(int bottomIndex, std::vector<StellationCell*>& out)
{
    // Whether the empty cells escape does not hang on the order they are walked in, and the
    // highest cells lie nearest the outside: walked highest first, an open region shows its way
    // out within a few cells, where the walk below went through all of it. Taking the final valid
    // stellation of a model of 16,000 cells walked every empty cell for each cell it took.
    {
        std::priority_queue<std::pair<int, StellationCell*>> highest;
        highest.emplace(mIndex, this);
        bool escapes = false;
        while (!highest.empty() && !escapes)
        {
            StellationCell* cell = highest.top().second;
            highest.pop();
            if (cell->IsIncluded() || (cell->mFlags & kCellVisited))
                continue;
            escapes = cell->mIndex > bottomIndex || (cell->mFlags & kCellDeadPocket);
            if (escapes)
                break;
            cell->mFlags |= kCellVisited;
            out.push_back(cell);
            for (StellationCell* n : cell->mNeighbours)
                if (n && n != cell)
                    highest.emplace(n->mIndex, n);
        }
        if (escapes)
            return true;
        for (StellationCell* c : out)
            c->mFlags &= ~kCellVisited;
        out.clear();
    }
    // A pocket: its cells in the order the search takes them.
    std::vector<StellationCell*> todo{this};
    while (!todo.empty())
    {
        StellationCell* cell = todo.back();
        todo.pop_back();
        if (cell->IsIncluded() || (cell->mFlags & kCellVisited))
            continue;
        if (cell->mIndex > bottomIndex || (cell->mFlags & kCellDeadPocket))
            return true;
        cell->mFlags |= kCellVisited;
        out.push_back(cell);
        for (size_t i = cell->mNeighbours.size(); i-- > 0;)
            if (StellationCell* n = cell->mNeighbours[i]; n && n != cell)
                todo.push_back(n);
    }
    return false;
}

void Stellation::StartMillerSearch()
{
    mMillerCounted = false;
    mMillerLimitCell = nullptr;
    mMillerLimitReached = false;
    mStepCell = mFirstCell;
    mMillerStack.clear();
    if (GetStellationCriterion() == kCriterionMillerSlow)
    {
        mMillerGraph = std::make_unique<MillerGraph>(*this);
        return;
    }
    // The core is the bottom: every other cell has a higher index and stays out.
    for (StellationCell* cell = mFirstCell; cell; cell = cell->next)
        cell->mSearchMark = 0;
    mMillerStack.reserve(size_t(GetNumCellRecords()));
    mMillerStack.push_back(MillerStackEntry{mFirstCell, 1, 0, 0, 0, 0});
}

bool Stellation::PushMillerStack(int entry, StellationCell* cell)
{
    const int bottomIndex = entry == 0 ? cell->mIndex : mMillerStack[0].mCell->mIndex;
    StellationCell::ApplyInclusion(cell, true);
    mMillerStack.resize(size_t(entry) + 1);
    mMillerStack[size_t(entry)] = MillerStackEntry{cell, entry + 1, -1, -1, -1, -1};
    // The empty neighbours, of the mirror partner too when it came in with the cell.
    std::vector<StellationCell*> fresh;
    bool outside = false;
    auto collect = [&](StellationCell* c) {
        for (StellationCell* n : c->mNeighbours)
        {
            if (!n || n == c || n->IsIncluded())
                continue;
            if (n == mLastCell)
                outside = true;
            else if (!(n->mFlags & kCellQueued))
            {
                n->mFlags |= kCellQueued;
                fresh.push_back(n);
            }
        }
    };
    collect(cell);
    StellationCell* partner = cell->GetMirror();
    if (partner != cell && partner->IsIncluded())
        collect(partner);
    auto unqueue = [&fresh]() {
        for (StellationCell* n : fresh)
            n->mFlags &= ~kCellQueued;
    };
    const size_t open = fresh.size() + (outside ? 1 : 0);
    // One way out: the cell closes no pocket.
    if (open <= 1 && entry != 0)
    {
        unqueue();
        if (open == 0)
            InternalError("Cell was inaccessible already");
        if (cell == mMillerLimitCell || partner == mMillerLimitCell)
            mMillerLimitReached = true;
        return true;
    }
    std::vector<StellationCell*> pockets;
    bool refused = false;
    for (StellationCell* n : fresh)
    {
        std::vector<StellationCell*> explored;
        const bool escapes = n->ExplorePocket(bottomIndex, explored);
        for (StellationCell* c : explored)
            c->mFlags &= ~kCellVisited;
        if (escapes)
            continue;
        // A pocket the cell would close comes with it, unless the search has passed one of its cells.
        for (StellationCell* c : explored)
            if (c->mSearchMark >= 0)
                refused = true;
        if (refused)
            break;
        for (StellationCell* c : explored)
        {
            c->mFlags |= kCellDeadPocket;
            pockets.push_back(c);
        }
    }
    unqueue();
    for (StellationCell* c : pockets)
        c->mFlags &= ~kCellDeadPocket;
    if (refused)
    {
        StellationCell::ApplyInclusion(cell, false);
        mMillerStack.resize(size_t(entry));
        return false;
    }
    for (StellationCell* c : pockets)
    {
        // Under kept reflexibility a pocket's partner pocket comes in with it.
        if (c->IsIncluded())
            continue;
        StellationCell::ApplyInclusion(c, true);
        mMillerStack.push_back(MillerStackEntry{c, 0, -1, -1, -1, -1});
    }
    for (const MillerStackEntry& e : mMillerStack)
        if (e.mCell == mMillerLimitCell)
            mMillerLimitReached = true;
    if (mMillerLimitCell && mMillerLimitCell->IsIncluded())
        mMillerLimitReached = true;
    mMillerStack[size_t(entry)].mGroupEnd = int(mMillerStack.size());
    return true;
}

StellationCell* Stellation::PopMillerGroup()
{
    const int end = int(mMillerStack.size());
    int first = 0;
    while (mMillerStack[size_t(first)].mGroupEnd < end)
        first = mMillerStack[size_t(first)].mGroupEnd;
    const MillerStackEntry group = mMillerStack[size_t(first)];
    for (int i = first; i < end; ++i)
    {
        StellationCell* cell = mMillerStack[size_t(i)].mCell;
        StellationCell::ApplyInclusion(cell, false);
        if (cell == mMillerLimitCell || cell->GetMirror() == mMillerLimitCell)
            mMillerLimitReached = false;
    }
    // The cells passed over while the group was on top may come again in other stellations; the
    // group's own cell stays passed over until the group below goes.
    const int parent = first == 0 ? 0 : group.mParent;
    for (int i = parent; i < end; ++i)
    {
        StellationCell* cell = mMillerStack[size_t(i)].mCell;
        const size_t from = i == parent && first != 0 ? size_t(group.mFacetIndex) : 0;
        auto reset = [end](StellationCell* c, size_t from) {
            for (size_t f = from; f < c->mNeighbours.size(); ++f)
                if (StellationCell* n = c->mNeighbours[f]; n && n->mSearchMark == end)
                    n->SetSearchMark(-1);
        };
        reset(cell, from);
        if (IsReflexibilityMaintained() && cell->GetMirror() != cell)
            reset(cell->GetMirror(), 0);
    }
    StellationCell* bottom = first == 0 ? group.mCell : nullptr;
    mMillerStack.resize(size_t(first));
    return bottom;
}

bool Stellation::LimitPendingCheck() const
{
    const StellationCell* highest = nullptr;
    for (const MillerStackEntry& e : mMillerStack)
    {
        StellationCell* cell = e.mCell;
        const StellationCell* partner = cell->GetMirror();
        if (partner != cell && !partner->IsIncluded() && (!highest || cell->mIndex > highest->mIndex))
            highest = cell;
    }
    return !highest || (highest->mFlags & kCellChiralSecond) != 0;
}

void Stellation::SwapMillerMarks()
{
    for (StellationCell* cell = mFirstCell; cell && cell != mLastCell; cell = cell->next)
    {
        StellationCell* partner = cell->next;
        if (!(cell->mFlags & kCellChiralFirst) || !partner)
            continue;
        const uint32_t a = cell->mFlags & kCellMillerMarked;
        const uint32_t b = partner->mFlags & kCellMillerMarked;
        cell->mFlags = (cell->mFlags & ~kCellMillerMarked) | b;
        partner->mFlags = (partner->mFlags & ~kCellMillerMarked) | a;
    }
}

bool Stellation::NextMillerBottom(StellationCell* bottom)
{
    mMillerLimitCell = nullptr;
    mMillerLimitReached = false;
    bottom->mSearchMark = -1;
    StellationCell* next = bottom->next;
    // Of a mirror pair only the second is a bottom; the first may join it, as the limit cell.
    if (next && next != mLastCell && (next->mFlags & kCellChiralFirst) && next->next)
    {
        mMillerLimitCell = next;
        next->mSearchMark = -1;
        next = next->next;
    }
    if (!next || next == mLastCell)
        return false;
    if (!PushMillerStack(0, next))
    {
        InternalError("PushMillerStack() returned false");
        return false;
    }
    MillerStackEntry& e = mMillerStack[0];
    e.mParent = e.mFacetIndex = 0;
    for (MillerStackEntry& entry : mMillerStack)
        entry.mNextParent = entry.mNextFacet = 0;
    return true;
}

bool Stellation::InitMillerStepping()
{
    if (GetStellationCriterion() == kCriterionMillerSlow)
    {
        GoToCore();
        return true;
    }
    // The caller keeps the stellation it started from in kCellDeadPocket, which the pockets use.
    std::vector<StellationCell*> before;
    for (StellationCell* cell = mFirstCell; cell; cell = cell->next)
        if (cell->mFlags & kCellDeadPocket)
        {
            before.push_back(cell);
            cell->mFlags &= ~kCellDeadPocket;
        }
    mMillerGraph.reset();
    mMillerCounted = false;
    mMillerLimitCell = nullptr;
    mMillerLimitReached = false;
    // The nearest stellation that obeys the rules: holes filled, stray parts dropped.
    FillInaccessibleCells();
    for (StellationCell* cell = mFirstCell; cell && cell != mLastCell; cell = cell->next)
        if (cell->IsIncluded())
            mStepCell = cell;
    KeepConnectedPart(mStepCell);
    const bool reflexible = IsReflexibilityMaintained();
    for (StellationCell* cell = mFirstCell; cell && cell != mLastCell; cell = cell->next)
        if (cell->IsIncluded() || (reflexible && cell->GetMirror()->IsIncluded()))
            cell->mFlags |= kCellMillerMarked;
    for (StellationCell* cell = mFirstCell; cell && cell != mLastCell; cell = cell->next)
        StellationCell::ApplyInclusion(cell, false);
    mMillerStack.clear();
    mMillerStack.reserve(size_t(GetNumCellRecords()));
    // Of a chiral stellation the search lists the hand whose highest unmatched cell is the second
    // of its pair: the other hand continues as that one.
    const StellationCell* unmatched = nullptr;
    for (StellationCell* cell = mFirstCell; cell && cell != mLastCell; cell = cell->next)
        if ((cell->mFlags & kCellMillerMarked) && cell->GetMirror() != cell &&
            !(cell->GetMirror()->mFlags & kCellMillerMarked))
            unmatched = cell;
    if (unmatched && (unmatched->mFlags & kCellChiralFirst))
        SwapMillerMarks();
    for (StellationCell* cell = mFirstCell; cell && cell != mLastCell; cell = cell->next)
        if (cell->mFlags & kCellMillerMarked)
            mStepCell = cell;
    if (mStepCell->mFlags & kCellChiralSecond)
        mMillerLimitCell = mStepCell->prev;
    bool above = false;
    for (StellationCell* cell = mFirstCell; cell; cell = cell->next)
    {
        if (above)
            cell->SetSearchMark(0);
        else
            cell->mSearchMark = -1;
        above = above || cell == mStepCell;
    }
    bool replayed = PushMillerStack(0, mStepCell);
    if (replayed)
    {
        MillerStackEntry& e = mMillerStack[0];
        e.mParent = e.mFacetIndex = 0;
        for (MillerStackEntry& entry : mMillerStack)
            entry.mNextParent = entry.mNextFacet = 0;
    }
    // Replay: the search takes the cells of the stellation in the order it meets them, and passes
    // over the others it meets first, as it did on its way here.
    for (size_t at = 0; replayed && at < mMillerStack.size(); ++at)
    {
        StellationCell* from = mMillerStack[at].mCell;
        for (size_t f = 0; f < from->mNeighbours.size(); ++f)
        {
            StellationCell* c = from->mNeighbours[f];
            if (!c || c->IsIncluded() || c->mSearchMark >= 0)
                continue;
            const int n = int(mMillerStack.size());
            c->SetSearchMark(n);
            if (!(c->mFlags & kCellMillerMarked) || !PushMillerStack(n, c))
                continue;
            mMillerStack[size_t(n - 1)].mNextParent = int(at);
            mMillerStack[size_t(n - 1)].mNextFacet = int(f);
            MillerStackEntry& first = mMillerStack[size_t(n)];
            first.mParent = first.mNextParent = int(at);
            first.mFacetIndex = first.mNextFacet = int(f);
            MillerStackEntry& top = mMillerStack.back();
            top.mNextParent = int(at);
            top.mNextFacet = int(f);
        }
    }
    // The cells met after the last one taken have not been passed over yet.
    const int n = int(mMillerStack.size());
    for (const MillerStackEntry& e : mMillerStack)
        for (StellationCell* c : e.mCell->mNeighbours)
            if (c && c->mSearchMark == n)
                c->SetSearchMark(-1);
    // What the replay did not reach: the mirror image of a wholly chiral part, shown with it as
    // the compound that the next step takes away again.
    bool rest = false;
    for (StellationCell* cell = mFirstCell; cell && cell != mLastCell; cell = cell->next)
        if ((cell->mFlags & kCellMillerMarked) && !cell->IsIncluded())
            rest = true;
    if (rest && replayed && mNumIncludedCells > 0 && mNumUnmatchedChiralCells == mNumIncludedCells)
    {
        bool mirrorOnly = true;
        for (StellationCell* cell = mFirstCell; cell && cell != mLastCell; cell = cell->next)
            if ((cell->mFlags & kCellMillerMarked) && !cell->IsIncluded() && !cell->GetMirror()->IsIncluded())
                mirrorOnly = false;
        if (mirrorOnly)
        {
            for (const MillerStackEntry& e : mMillerStack)
                StellationCell::ApplyInclusion(e.mCell->GetMirror(), true);
            mMillerCounted = true;
        }
    }
    ClearCellFlag(kCellMillerMarked);
    mStepCell = mFirstCell;
    for (StellationCell* cell : before)
        cell->mFlags |= kCellDeadPocket;
    return true;
}

bool Stellation::NextMiller()
{
    if (GetStellationCriterion() == kCriterionMillerSlow)
        return NextMillerSlow();
    if (mMillerStack.empty())
        StartMillerSearch();
    if (mMillerCounted)
    {
        // The mirror image shown with the last stellation goes again.
        mMillerCounted = false;
        for (const MillerStackEntry& e : mMillerStack)
            StellationCell::ApplyInclusion(e.mCell->GetMirror(), false);
    }
    else if (!IsReflexibilityMaintained() && mNumIncludedCells > 0 &&
             mNumUnmatchedChiralCells == mNumIncludedCells)
    {
        // A wholly chiral stellation is followed by its compound with its mirror image, when that
        // leaves no cell out of reach; a connected compound is a stellation of the search's own.
        for (const MillerStackEntry& e : mMillerStack)
            StellationCell::ApplyInclusion(e.mCell->GetMirror(), true);
        if (HasNoInaccessibleCells() && !IsConnected())
        {
            mMillerCounted = true;
            mNumMillerExceptions.AddWord(1);
            return true;
        }
        for (const MillerStackEntry& e : mMillerStack)
            StellationCell::ApplyInclusion(e.mCell->GetMirror(), false);
    }
    for (;;)
    {
        if (mMillerStack.empty())
            return false;
        const int top = int(mMillerStack.size()) - 1;
        int parent = std::max(mMillerStack[size_t(top)].mNextParent, 0);
        size_t facet = size_t(std::max(mMillerStack[size_t(top)].mNextFacet, 0));
        bool pushed = false;
        // Depth first, growing canonically: the next cell is the first free neighbour met from the
        // cursor on, through the stacked cells in stack order and each one's facets in order.
        for (; !pushed && parent < int(mMillerStack.size()); ++parent, facet = 0)
        {
            StellationCell* from = mMillerStack[size_t(parent)].mCell;
            for (size_t f = facet; f < from->mNeighbours.size(); ++f)
            {
                StellationCell* c = from->mNeighbours[f];
                if (!c || c->IsIncluded() || c->mSearchMark >= 0)
                    continue;
                const int n = int(mMillerStack.size());
                c->SetSearchMark(n);
                if (!PushMillerStack(n, c))
                    continue;
                mMillerStack[size_t(n - 1)].mNextParent = parent;
                mMillerStack[size_t(n - 1)].mNextFacet = int(f);
                MillerStackEntry& first = mMillerStack[size_t(n)];
                first.mParent = first.mNextParent = parent;
                first.mFacetIndex = first.mNextFacet = int(f);
                MillerStackEntry& last = mMillerStack.back();
                last.mNextParent = parent;
                last.mNextFacet = int(f);
                // Of a chiral stellation and its mirror image one is shown; the search goes on
                // through the other.
                if (mNumUnmatchedChiralCells == 0 || LimitPendingCheck())
                    return true;
                pushed = true;
                break;
            }
        }
        if (pushed)
            continue;
        if (StellationCell* bottom = PopMillerGroup())
        {
            if (!NextMillerBottom(bottom))
                return false;
            if (mNumUnmatchedChiralCells == 0 || LimitPendingCheck())
                return true;
        }
    }
}

bool Stellation::NextMillerSlow()
{
    if (!mMillerGraph || mMillerGraph->GetNumCells() != GetNumCellRecords())
        mMillerGraph = std::make_unique<MillerGraph>(*this);
    const MillerGraph& graph = *mMillerGraph;
    MillerGraph::CellSet set = CurrentSet(*this);
    if (mMillerCounted)
    {
        // The compound shown last goes; the count goes on from the part it was made of.
        mMillerCounted = false;
        set = PartWithHighest(graph, set);
    }
    else if (!IsReflexibilityMaintained() && HasCompoundAfter(graph, set))
    {
        ShowCompound(set);
        return true;
    }
    if (HighestCell(set) < 0)
        set[0] = 1;
    for (;;)
    {
        // Base 2 over the records, the core lowest; a carry out of the last ends the count.
        size_t i = 0;
        while (i < set.size() && set[i])
            set[i++] = 0;
        if (i >= set.size())
            return false;
        set[i] = 1;
        if (!graph.IsConnected(set))
            continue;
        if (IsListed(graph, set))
        {
            ShowSet(*this, set);
            return true;
        }
        if (IsReflexibilityMaintained() && graph.IsListedHand(set) && graph.HasNoInaccessibleCells(set) &&
            HasCompoundAfter(graph, set))
        {
            ShowCompound(set);
            return true;
        }
    }
}

void Stellation::ShowCompound(const std::vector<char>& part)
{
    ShowSet(*this, Union(part, mMillerGraph->Mirror(part)));
    mMillerCounted = true;
    mNumMillerExceptions.AddWord(1);
}

void Stellation::TraceMillerStellation() const
{
    DebugTrace("Stellation: %s%s", CellRuns(CurrentSet(*this)).c_str(), mMillerCounted ? " (compound)" : "");
}
