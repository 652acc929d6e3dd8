/*
 * Searches for facetings depth first: facets are added to close open edges until none is open, and
 * taken off again when a branch is exhausted. FindNext runs the search, ChooseOpenEdge picks the
 * edge to close, IsComplete judges a closed result, and ReplayDrawnFacets rebuilds the same state
 * for a given set of facets. They share mStack, indexed by the number of facets in place, and the
 * mDepth of each face, which is -1 when free and otherwise the depth at which it was tried. The
 * isohedral criterion has a simpler walk of its own over the faces.
 */
#include "kernel/Progress.h"
#include "kernel/Shell.h"
#include "model/FacetingSettings.h"
#include "model/StellationOptions.h"
#include "stellation/Faceting.h"
#include "stellation/FacetingEdge.h"
#include "stellation/FacetingFace.h"
#include "stellation/FacetPlane.h"
#include "stellation/FacetPlaneVert.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Face uses looked at between two reports of the search, besides every 100th step: a few
// milliseconds' walking.
constexpr int64_t kSearchWorkPerReport = int64_t(1) << 20;

bool HasOtherMirror(const FacetingFace* face)
{
    return face->mMirror && face->mMirror != face;
}

bool HasLeaderIn(const FacetingFace* face, const FacetPlaneVert* leader)
{
    const int n = face->GetNumBaseVerts();
    for (int i = 0; i < n; ++i)
    {
        if (face->mVerts[size_t(i)]->mLeader == leader)
            return true;
    }
    return false;
}

int HitsOn(const FacetingFace* face, const FacetingEdge* edge)
{
    int hits = 0;
    for (const FaceUse& use : face->mUses)
        hits += use.mEdge == edge ? use.mNumHits : 0;
    return hits;
}
}  // namespace

FacetingFace* Faceting::GetFirstFace() const
{
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        if (p->mFirstFace)
            return p->mFirstFace;
    }
    return nullptr;
}

FacetingFace* Faceting::GetLastFace() const
{
    for (FacetPlane* p = mLastPlane; p; p = p->prev)
    {
        if (p->mLastFace)
            return p->mLastFace;
    }
    return nullptr;
}

void Faceting::AddFaceWithMirror(FacetingFace* face)
{
    AddFace(face);
    if (!IsReflexibilityMaintained() || !HasOtherMirror(face))
        return;
    // Both images share one depth, so they are freed together. With the first in place, mNumFacets
    // is a level where no edge gets chosen, and blanking its entry keeps ReleaseDepth from
    // following an edge left by an earlier branch. Going from 3 facets to 5, entry 4 is the blank
    // one.
    face->mMirror->mDepth = face->mDepth;
    if (size_t(mNumFacets) < mStack.size())
        mStack[size_t(mNumFacets)] = StackEntry();
    AddFace(face->mMirror);
}

// Frees the faces tried at the current depth, found through the edge which that depth was closing.
// It reads mNumFacets and so must run before RemoveFace: with 5 facets in place it clears the
// marks of 5, while the facet then removed keeps its mark of 4 and is not chosen again at that
// level.
void Faceting::ReleaseDepth()
{
    if (size_t(mNumFacets) >= mStack.size())
        return;
    const FacetingEdge* edge = mStack[size_t(mNumFacets)].mEdge;
    if (!edge)
        return;
    for (FaceUse* use = edge->mUses; use; use = use->mNextOfEdge)
    {
        FacetingFace* f = use->mFace;
        if (f->mDepth != mNumFacets)
            continue;
        f->mDepth = -1;
        // Only a mirror marked at this depth: one tried higher up stays tried.
        if (f->mMirror && f->mMirror->mDepth == mNumFacets)
            f->mMirror->mDepth = -1;
    }
}

// Takes the faceting apart and returns the search to its start. Without force it stops early when
// no facet is in place. An exhausted search passes true twice, so the counts survive but the next
// call starts afresh.
void Faceting::Reset(bool force, bool keepCounters)
{
    // A total counted under other settings says nothing of these.
    if (!keepCounters)
        mKnownTotal = 0;
    if (!mFirstFacet && !force)
        return;
    mShownNumber = 0;
    while (mLastFacet)
        RemoveFace(mLastFacet);
    if (!keepCounters)
    {
        mTotalCount = BigUInt();
        mChiralCount = BigUInt();
        mCompoundCount = BigUInt();
        mTime = Duration();
    }
    mNumFacets = 0;
    mNumUnmatchedChirals = 0;
    mIsChiralCompound = false;
    mResume = false;
    mPendingMirror = nullptr;
    mNumVertexTypesUsed = 0;
    mUnitingFace = -1;
    mFirstFacet = mLastFacet = nullptr;
    while (mFirstOpenEdge)
        UnopenEdge(mFirstOpenEdge);
    mNumOpenEdges = 0;
    if (!mFirstPlane)
        return;
    for (int32_t& uses : mVertexTypeUses)
        uses = 0;
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        for (FacetPlaneVert* v = p->mFirstVert; v; v = v->next)
            v->mUseCount = 0;
        for (FacetingFace* f = p->mFirstFace; f; f = f->next)
        {
            f->mDepth = -1;
            f->mFlags &= ~(kFacetingFaceUsed | kFacetingFaceUnreached);
        }
    }
    for (FacetingEdge* e = mFirstEdge; e; e = e->next)
        UnopenEdge(e);
    for (StackEntry& entry : mStack)
        entry = StackEntry();
}

// For a pair that must go in together the checks cover both images at once, because each could fit
// alone and still clash with the other. The bits in mask are further face flags that rule the face
// out.
bool Faceting::CanAddFaceWithMirror(const FacetingFace* face, uint32_t mask) const
{
    if (!IsReflexibilityMaintained() || !HasOtherMirror(face))
        return CanAddFace(face, mask);
    const FacetingFace* mirror = face->mMirror;
    if (face->mFlags & (mask | kFacetingFaceNoMirrorTogether))
        return false;
    if ((GetFacetingSettings().options & kFacetingSpikyOnly) && (face->mFlags & kFacetingFaceSpiky))
        return false;
    // Each edge class either image uses: its uses so far and the hits of both add up to two at
    // most, and neither image meets a facet of its own plane (or the other image in it) there.
    auto edgeOk = [&](const FacetingFace* f, const FacetingFace* other, const FaceUse& use) {
        const FacetingEdge* e = use.mEdge;
        if (e->mFlags & kFacetingEdgeClosed)
            return false;
        const int otherHits = HitsOn(other, e);
        const int existing = (e->mFlags & kFacetingEdgeOpen) ? 1 : 0;
        // An open edge class already counts one use, so a pair hitting it once each makes 1 + 1 +
        // 1 = 3 and is refused. On an unused one 0 + 1 + 1 = 2 passes, provided the images lie in
        // different planes.
        if (existing + HitsOn(f, e) + otherHits > 2)
            return false;
        if (existing && e->mOpenedBy && e->mOpenedBy->mFace->mPlane == f->mPlane)
            return false;
        return otherHits == 0 || other->mPlane != f->mPlane;
    };
    for (const FaceUse& use : face->mUses)
    {
        if (!edgeOk(face, mirror, use))
            return false;
    }
    for (const FaceUse& use : mirror->mUses)
    {
        if (!edgeOk(mirror, face, use))
            return false;
    }
    if (IsTidyFacetingCriterion(GetFacetingSettings().criterion))
    {
        for (const FacetingFace* f : {face, mirror})
        {
            const int n = f->GetNumBaseVerts();
            for (int i = 0; i < n; ++i)
            {
                const FacetPlaneVert* leader = f->mVerts[size_t(i)]->mLeader;
                // A vertex class is refused if a facet already uses it, or if both images would
                // use it in one plane. The second test is symmetric, so it is made for face alone.
                if (leader->mUseCount > 0 || (f == face && mirror->mPlane == face->mPlane && HasLeaderIn(mirror, leader)))
                    return false;
            }
        }
    }
    return true;
}

// Takes the edge with the fewest candidates, so that dead ends show early. Ties go to the lower
// mIndex, whatever the order of the open list. While two parts are not united, edges opened by an
// unreached facet are passed over, so a null result does not prove that no edge is open.
FacetingEdge* Faceting::ChooseOpenEdge()
{
    const bool united = mNumFacets >= mUnitingFace;
    FacetingEdge* best = nullptr;
    int bestCount = INT_MAX;
    for (FacetingEdge* e = mFirstOpenEdge; e; e = e->mNextOpen)
    {
        if (!united && e->mOpenedBy && (e->mOpenedBy->mFace->mFlags & kFacetingFaceUnreached))
            continue;
        // Past one more than the best so far the count decides nothing.
        const int count = e->CountCandidates(bestCount == INT_MAX ? INT_MAX : bestCount + 1, &mSearchWork);
        if (count < bestCount || (count == bestCount && e->mIndex < best->mIndex))
        {
            best = e;
            bestCount = count;
        }
    }
    return best;
}

// Besides testing the limits this can add facets. With minFacets 8, maxFacets 12 and five facets
// that are all unmatched chirals, 5 is too few but 2 * 5 = 10 fits, so AddAllMirrors tries to
// complete the compound. Callers check first that no edge is open.
bool Faceting::IsComplete()
{
    const FacetingSettings& s = GetFacetingSettings();
    if (mNumVertexTypesUsed < mNumVertexTypes && !(s.options & kFacetingPartialOK))
        return false;
    if (mNumFacets > s.maxFacets || mNumFacets < mUnitingFace)
        return false;
    if (mNumFacets >= s.minFacets)
        return true;
    const int64_t twice = 2 * int64_t(mNumFacets);
    if (mNumFacets > 0 && mNumFacets == mNumUnmatchedChirals && twice >= s.minFacets && twice <= s.maxFacets)
        return AddAllMirrors();
    return false;
}

// Either every image goes in or none: on the first refusal those already added come off the end of
// the list again. The facets are gathered beforehand because AddFace extends the list being read.
bool Faceting::AddAllMirrors()
{
    std::vector<FacetingFace*> half;
    for (FacetingFace* f = mLastFacet; f; f = f->mPrevFacet)
        half.push_back(f);
    // One by one, so that the mirror images are checked against each other too.
    size_t added = 0;
    for (FacetingFace* f : half)
    {
        if (!f->mMirror || !CanAddFaceWithMirror(f->mMirror, 0))
            break;
        AddFace(f->mMirror);
        ++added;
    }
    if (added < half.size())
    {
        for (; added > 0; --added)
            RemoveFace(mLastFacet);
        return false;
    }
    mIsChiralCompound = true;
    return true;
}

void Faceting::RemoveMirrorHalf()
{
    // The images were added last, so of 10 facets the last 5 go. The count is fixed before the
    // loop, as RemoveFace changes mNumFacets.
    for (int n = mNumFacets / 2; n > 0 && mLastFacet; --n)
        RemoveFace(mLastFacet);
    mIsChiralCompound = false;
}

// Tries r alone, or together with its image when r is the second of a chiral pair, on an empty
// faceting. A false result may leave facets in place; FindNextIsohedral clears them before the
// next try.
bool Faceting::TryIsohedral(FacetingFace* r, bool backwards)
{
    const bool reflexibility = IsReflexibilityMaintained();
    if (r->mFlags & kFacetingFaceChiralSecond)
    {
        FacetingFace* mirror = r->mMirror;
        if (!mirror || !CanAddFaceWithMirror(mirror, 0))
            return false;
        FacetingFace* first = backwards ? r : mirror;
        FacetingFace* second = backwards ? mirror : r;
        if (reflexibility)
            AddFaceWithMirror(first);
        else
        {
            AddFace(first);
            if (!CanAddFace(second, 0))
                return false;
            AddFace(second);
        }
        if (mNumOpenEdges > 0)
            return false;
    }
    else
    {
        if (!(r->mFlags & kFacetingFaceSelfClosed))
            return false;
        if (reflexibility && HasOtherMirror(r))
            return false;
        if (!CanAddFaceWithMirror(r, 0))
            return false;
        AddFaceWithMirror(r);
    }
    return mNumVertexTypesUsed >= mNumVertexTypes || (GetFacetingSettings().options & kFacetingPartialOK);
}

bool Faceting::FindNextIsohedral(bool backwards)
{
    // A chiral facet with its mirror image is one faceting, found at the second of the pair
    // whichever way the search goes.
    FacetingFace* r = mFirstFacet;
    if (r && HasOtherMirror(r) && (r->mMirror->mFlags & kFacetingFaceUsed) && !(r->mFlags & kFacetingFaceChiralSecond))
        r = r->mMirror;
    for (;;)
    {
        while (mLastFacet)
            RemoveFace(mLastFacet);
        if (backwards)
            r = r ? r->GetPrevious() : GetLastFace();
        else
            r = r ? r->GetNext() : GetFirstFace();
        if (!r)
        {
            // The walk is over in this direction. With no first facet left, the next call starts
            // from the first or last face again.
            Reset(true, true);
            return false;
        }
        if (TryIsohedral(r, backwards))
            return true;
    }
}

// Returns true with the next faceting in place, and false when there are no planes, the search is
// exhausted or ShowProgress asked to stop. After a stop the facets stay in place and mResume lets
// the next call carry on at the same step.
bool Faceting::FindNext()
{
    if (!mFirstPlane)
        return false;
    mCancelled = false;
    const FacetingSettings& s = GetFacetingSettings();
    if (s.criterion == kFacetingIsohedral)
        return FindNextIsohedral(false);
    // Every facet of a faceting but the self-closed ones shares an edge class with another.
    if (mStack.size() < 2 * size_t(mNumEdges) + 2)
        mStack.resize(2 * size_t(mNumEdges) + 2);
    const bool reflexibility = IsReflexibilityMaintained();

    FacetingFace* pending = nullptr;
    // No open edge means an empty or a finished faceting, from which the search must step back
    // before it can go forward.
    bool backtrack = mNumOpenEdges == 0;
    if (mResume)
    {
        pending = mPendingMirror;
        backtrack = mResumeBacktrack;
        mResume = false;
    }
    else if (mIsChiralCompound)
        RemoveMirrorHalf();
    else if (mNumFacets > 0 && mNumFacets == mNumUnmatchedChirals && mNumOpenEdges == 0 &&
             int64_t(s.maxFacets) >= 2 * int64_t(mNumFacets) && AddAllMirrors())
        return true;

    ProgressScope progress;
    SetProgressShowRemaining(false);
    int64_t iterations = 0;
    for (;;)
    {
        ++mSearchSteps;
        const bool report = ++iterations % 100 == 0 || mSearchWork >= kSearchWorkPerReport;
        if (report)
            mSearchWork = 0;
        if (report && !ShowProgress(double(iterations) / double(iterations + 10000), "Finding next faceting."))
        {
            mCancelled = true;
            mResume = true;
            mResumeBacktrack = backtrack;
            mPendingMirror = pending;
            return false;
        }

        if (backtrack)
        {
            pending = nullptr;
            if (mNumFacets <= 1)
            {
                mUnitingFace = -1;
                FacetingFace* candidate;
                if (mFirstFacet)
                {
                    candidate = mFirstFacet->GetNext();
                    ReleaseDepth();
                    RemoveFace(mFirstFacet);
                }
                else
                    candidate = GetFirstFace();
                // Start faces keep their mark of 0 until Reset, so no later start uses them again.
                // The mDepth test also matters after a pair has been removed: mFirstFacet is then
                // null and the walk begins at the first face once more.
                while (candidate && (candidate->mDepth != -1 || !CanAddFaceWithMirror(candidate, 0)))
                {
                    candidate->mDepth = 0;
                    candidate = candidate->GetNext();
                }
                if (!candidate)
                {
                    Reset(true, true);
                    return false;
                }
                candidate->mDepth = 0;
                AddFaceWithMirror(candidate);
                FacetingEdge* edge = ChooseOpenEdge();
                StackEntry& entry = mStack[size_t(mNumFacets)];
                entry.mEdge = edge;
                entry.mNextUse = edge ? edge->mUses : nullptr;
                // The image of a lone chiral facet is tried straight after it. Its mark holds it
                // back from the ordinary candidates, so branches with the image come first and
                // those without it follow.
                if (mNumUnmatchedChirals == 1 && candidate->mMirror && candidate->mMirror->mDepth == -1)
                {
                    candidate->mMirror->mDepth = 0;
                    pending = candidate->mMirror;
                }
                if (!edge)
                {
                    if (mNumOpenEdges == 0 && IsComplete())
                        return true;
                    continue;
                }
                backtrack = false;
            }
            else
            {
                ReleaseDepth();
                RemoveFace(mLastFacet);
                // In this mode images go in as pairs, so removal continues until no facet lacks
                // its partner.
                while (reflexibility && mNumUnmatchedChirals > 0 && mLastFacet)
                    RemoveFace(mLastFacet);
                backtrack = mNumOpenEdges == 0;
                continue;
            }
        }

        // Forward: the pending mirror image first, else the next candidate of this depth's edge.
        StackEntry& entry = mStack[size_t(mNumFacets)];
        FacetingFace* chosen = nullptr;
        const bool wasPending = pending && CanAddFaceWithMirror(pending, 0);
        if (wasPending)
        {
            chosen = pending;
            // mUnitingFace is the facet count at which a chiral start and its separately added
            // image become joined. INT_MAX means not yet, and -1 that there is nothing to join.
            if (mNumFacets == 1)
                mUnitingFace = INT_MAX;
            if (mNumFacets < mUnitingFace)
                chosen->mFlags |= kFacetingFaceUnreached;
        }
        pending = nullptr;
        if (!chosen && entry.mEdge)
        {
            const FacetPlane* openerPlane = entry.mEdge->mOpenedBy ? entry.mEdge->mOpenedBy->mFace->mPlane : nullptr;
            FaceUse* use = entry.mNextUse;
            for (; use; use = use->mNextOfEdge)
            {
                FacetingFace* f = use->mFace;
                if (f->mDepth != -1)
                    continue;
                // Marked before the checks, so a refused face is not tried deeper in this branch
                // either. The mask shuts out self-closed faces, which may start a faceting but not
                // close an edge of one.
                f->mDepth = mNumFacets;
                if (f->mPlane != openerPlane && CanAddFaceWithMirror(f, kFacetingFaceSelfClosed))
                {
                    chosen = f;
                    break;
                }
                // While the facets in place include no unmatched chiral, the image would only lead
                // to mirror images of what this face leads to, so it counts as tried too.
                if (mNumUnmatchedChirals == 0 && HasOtherMirror(f) && f->mMirror->mDepth == -1)
                    f->mMirror->mDepth = mNumFacets;
            }
            entry.mNextUse = use ? use->mNextOfEdge : nullptr;
        }
        if (!chosen)
        {
            backtrack = true;
            continue;
        }

        AddFaceWithMirror(chosen);
        const int d = mNumFacets;
        if (d < mUnitingFace)
        {
            for (const FaceUse& use : chosen->mUses)
            {
                // The parts join when the new facet meets an edge opened from the other side: by
                // an unreached facet for an ordinary choice, by a reached one for a pending image.
                const FaceUse* opener = use.mEdge->mOpenedBy;
                if (opener && ((opener->mFace->mFlags & kFacetingFaceUnreached) != 0) != wasPending)
                {
                    mUnitingFace = d;
                    break;
                }
            }
        }
        if (mNumUnmatchedChirals == 1 && HasOtherMirror(mLastFacet) && mLastFacet->mMirror->mDepth == -1)
        {
            pending = mLastFacet->mMirror;
            pending->mDepth = d - 1;
        }

        FacetingEdge* edge = ChooseOpenEdge();
        StackEntry& next = mStack[size_t(d)];
        next.mEdge = edge;
        next.mNextUse = edge ? edge->mUses : nullptr;
        if (edge)
        {
            backtrack = d >= s.maxFacets;
            continue;
        }
        // A null edge with open edges left means that those belong to the unreached part, so this
        // branch cannot be finished.
        if (mNumOpenEdges == 0 && IsComplete())
            return true;
        backtrack = true;
    }
}

bool Faceting::FindPrevious()
{
    if (!mFirstPlane)
        return false;
    if (GetFacetingSettings().criterion == kFacetingIsohedral)
        return FindNextIsohedral(true);
    if (mIsChiralCompound)
    {
        // The mirror half was added on top, so taking it off leaves the single handedness in
        // place.
        RemoveMirrorHalf();
        return true;
    }
    GetShell().DiscardLastUndo();
    char text[512];
    std::snprintf(text, sizeof(text),
                  "Sorry, going to the previous faceting has only\nbeen implemented when using the isohedral "
                  "criteria.\n(See \"%s\").\n\nIf you want to go back to a faceting you just\npassed, try using "
                  "Ctrl+Z to undo instead.",
                  kIsohedralCriterionText);
    GetShell().SetViewMessage(nullptr, text);
    return false;
}

// True when the given facets are one handedness plus a mirror image not joined to it. It relies on
// kFacetingFaceMark already being set on the matched faces, and refuses an empty or odd list.
bool Faceting::IsDrawnChiralCompound(const std::vector<FacetingFace*>& matched) const
{
    if (IsReflexibilityMaintained() || matched.empty() || matched.size() % 2 != 0)
        return false;
    for (const FacetingFace* f : matched)
    {
        if (!HasOtherMirror(f) || !(f->mMirror->mFlags & kFacetingFaceMark))
            return false;
    }
    // The facets joined to the first through shared edge classes make one handedness; its mirror
    // image among them would make the whole reflexible.
    std::vector<const FacetingFace*> reached{matched.front()};
    for (size_t i = 0; i < reached.size(); ++i)
    {
        for (const FacetingFace* g : matched)
        {
            if (std::find(reached.begin(), reached.end(), g) != reached.end())
                continue;
            bool shares = false;
            for (const FaceUse& a : reached[i]->mUses)
                for (const FaceUse& b : g->mUses)
                    shares = shares || a.mEdge == b.mEdge;
            if (shares)
                reached.push_back(g);
        }
    }
    return std::find(reached.begin(), reached.end(), matched.front()->mMirror) == reached.end();
}

// Brings the search to where FindNext would stand had it chosen these facets itself, so that it
// can go on from there. Matched faces must carry kFacetingFaceMark, and stale mDepth marks would
// hide candidates. False means that s could not be placed; true is also returned when the loop
// stops with edges still open.
bool Faceting::ReplayDrawnFacets(FacetingFace* s, const std::vector<FacetingFace*>& matched)
{
    if (mStack.size() < 2 * size_t(mNumEdges) + 2)
        mStack.resize(2 * size_t(mNumEdges) + 2);
    const bool reflexibility = IsReflexibilityMaintained();
    const bool chiralCompound = IsDrawnChiralCompound(matched);
    // Faces before s count as starts already exhausted, as if the search had passed them.
    for (FacetingFace* f = GetFirstFace(); f && f != s; f = f->GetNext())
    {
        f->mDepth = 0;
        if (reflexibility && f->mMirror)
            f->mMirror->mDepth = 0;
    }
    if (chiralCompound && s->mMirror)
        s->mMirror->mDepth = 0;
    s->mDepth = 0;
    mUnitingFace = -1;
    if (!CanAddFaceWithMirror(s, 0))
        return false;
    AddFaceWithMirror(s);
    FacetingEdge* edge = ChooseOpenEdge();
    mStack[size_t(mNumFacets)] = StackEntry{edge, edge ? edge->mUses : nullptr};
    FacetingFace* pending = nullptr;
    if (!chiralCompound && mNumUnmatchedChirals == 1 && HasOtherMirror(s) && s->mMirror->mDepth == -1)
    {
        s->mMirror->mDepth = 0;
        pending = s->mMirror;
    }
    const auto marked = [](const FacetingFace* f) { return f && (f->mFlags & kFacetingFaceMark); };
    while (mNumOpenEdges > 0 && size_t(mNumFacets) < mStack.size() - 1)
    {
        StackEntry& entry = mStack[size_t(mNumFacets)];
        FacetingFace* chosen = nullptr;
        const bool wasPending = marked(pending) && CanAddFaceWithMirror(pending, 0);
        if (wasPending)
        {
            chosen = pending;
            if (mNumFacets == 1)
                mUnitingFace = INT_MAX;
            if (mNumFacets < mUnitingFace)
                chosen->mFlags |= kFacetingFaceUnreached;
        }
        pending = nullptr;
        if (!chosen && entry.mEdge)
        {
            const FacetPlane* openerPlane = entry.mEdge->mOpenedBy ? entry.mEdge->mOpenedBy->mFace->mPlane : nullptr;
            FaceUse* use = entry.mNextUse;
            for (; use; use = use->mNextOfEdge)
            {
                FacetingFace* f = use->mFace;
                if (f->mDepth != -1)
                    continue;
                f->mDepth = mNumFacets;
                // Unmarked faces are refused but keep the mDepth just given, so a later FindNext
                // treats them as already tried.
                if (marked(f) && f->mPlane != openerPlane && CanAddFaceWithMirror(f, kFacetingFaceSelfClosed))
                {
                    chosen = f;
                    break;
                }
                if (mNumUnmatchedChirals == 0 && HasOtherMirror(f) && f->mMirror->mDepth == -1)
                    f->mMirror->mDepth = mNumFacets;
            }
            entry.mNextUse = use ? use->mNextOfEdge : nullptr;
        }
        if (!chosen)
            break;
        AddFaceWithMirror(chosen);
        if (mNumFacets < mUnitingFace)
        {
            for (const FaceUse& use : chosen->mUses)
            {
                const FaceUse* opener = use.mEdge->mOpenedBy;
                if (opener && ((opener->mFace->mFlags & kFacetingFaceUnreached) != 0) != wasPending)
                {
                    mUnitingFace = mNumFacets;
                    break;
                }
            }
        }
        if (!chiralCompound && mNumUnmatchedChirals == 1 && HasOtherMirror(mLastFacet) &&
            mLastFacet->mMirror->mDepth == -1)
        {
            pending = mLastFacet->mMirror;
            pending->mDepth = mNumFacets - 1;
        }
        edge = ChooseOpenEdge();
        mStack[size_t(mNumFacets)] = StackEntry{edge, edge ? edge->mUses : nullptr};
    }
    // For a compound the loop places only one handedness. The images go on last, which is the
    // order RemoveMirrorHalf relies on.
    if (chiralCompound && mNumOpenEdges == 0)
        AddAllMirrors();
    return true;
}
