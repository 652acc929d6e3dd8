/*
 * Grows the model one vertex at a time until no unmatched vertex is left, and backs up when a
 * placement leads nowhere. SolveMatching repeats MatchStep while the status is running; a step
 * picks a vertex, places and completes it through AddVertex, and on failure lets TakeBranch undo
 * placements back to a vertex with choices left. Stamps tie this together: mNumPlaced counts the
 * placed vertices, and a vertex's stamp is its number in that order, counted from zero, so
 * placements are undone last in, first out.
 */
#include "model/TemplateMatching.h"

#include "kernel/Messages.h"
#include "model/CompoundPart.h"
#include "model/Face.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SymGroup.h"
#include "model/Vert.h"
#include "model/TemplateElements.h"

// The search of template matching: which vertex to match next, one step, backing up to a branch
// point, and the whole run.

namespace
{
}  // namespace

// Recounts the unmatched vertices that ask for it and stops at the first with no placement left,
// so that a dead end shows before more vertices are built on it.
bool Poly::CheckMatchable()
{
    for (FaceVert* e = mVerts.mFirst; e; e = e->mNext)
    {
        Vert* v = static_cast<Vert*>(e);
        if (IsMatched(v) || !v->mNeedsCount)
            continue;
        if (v->CountMatches() == 0)
        {
            ErrorMessage("Failed: Found vertex with no possible match: '%s'", v->GetConfiguration());
            return false;
        }
    }
    return true;
}

// Takes the vertex with the fewest placements left, and among equals the one with the most
// attached faces, so that forced placements come before guesses. With counts 2, 1 and 1 and
// attached faces 3, 1 and 2, the third vertex is taken.
Vert* Poly::NextVertexToMatch() const
{
    Vert* best = nullptr;
    for (FaceVert* e = mVerts.mFirst; e; e = e->mNext)
    {
        Vert* v = static_cast<Vert*>(e);
        if (IsMatched(v))
            continue;
        if (v->mRemaining == 0)
            return nullptr;
        if (!best || v->mRemaining < best->mRemaining ||
            (v->mRemaining == best->mRemaining && v->mAttachedFaces > best->mAttachedFaces))
            best = v;
    }
    return best;
}

bool Poly::AddVertex(Vert* v)
{
    if (!v)
    {
        // With no vertex left to match the model is complete; if choices are still open, a further
        // MatchStep goes on to try them.
        mMatchingStatus = mOpenBranches > 0 ? kMatchingOpenBranches : kMatchingFinished;
        // Each edge has two ends, so the sum of the valences is halved: valence 3 with 8 vertices
        // gives 3 * 8 / 2 = 12 edges.
        mNumEdges = (mTemplate ? mTemplate->mValence : 0) * mVerts.mCount / 2;
        SetFaceTypes(nullptr, true, false);
        return true;
    }
    if (!DoNextMatch(v))
    {
        mMatchingStatus = kMatchingFailed;
        InternalError("DoNextMatch failed");
        return false;
    }
    if (!CreateFaces(v) || !CheckMatchable())
        return false;
    mMatchingStatus = kMatchingRunning;
    return true;
}

void RemoveVertex(Poly& poly, bool reset)
{
    if (poly.mNumPlaced <= 1)
        return;
    // Once lowered, the count equals the stamp of the vertex placed last.
    --poly.mNumPlaced;
    Vert* v = nullptr;
    for (FaceVert* e = poly.mVerts.mFirst; e && !v; e = e->mNext)
        if (static_cast<Vert*>(e)->mPlacementStamp == poly.mNumPlaced)
            v = static_cast<Vert*>(e);
    if (!v)
    {
        InternalError("RemoveVertex: Couldn't find vertex");
        return;
    }
    poly.mFullGroup.reset();
    poly.mFullGroupNextOfType.clear();
    poly.FreeEdges();
    poly.ClearAnalysis();
    CompoundPart::FreeList(poly.mFirstPart, poly.mLastPart);

    const int keepFaces = v->mFacesAtPlacement < 0 ? poly.mFaces.mCount : v->mFacesAtPlacement;
    // The faces made since the placement stand at the end of the list, so they go from the back
    // until the earlier count is reached.
    while (poly.mFaces.mCount > keepFaces && poly.mFaces.mLast)
    {
        Face* f = static_cast<Face*>(poly.mFaces.mLast);
        for (int i = 0; i < f->mNumSides; ++i)
        {
            Vert* c = AsVert(f->mNeighbours[i]);
            if (!c)
                continue;
            const int pos = FaceVert::FindNeighbour(c, f, -1);
            if (pos < 0)
            {
                InternalError("Can't find link to face from vertex");
                continue;
            }
            c->SetFace(pos, nullptr);
            if (c->mAttachedFaces == 0 && c != v)
            {
                if (IsMatched(c))
                    InternalError("Deleting vertex which is still matched");
                // A face can list the same corner twice; the later slots are emptied so that the
                // loop does not touch the vertex after its removal.
                for (int j = i + 1; j < f->mNumSides; ++j)
                    if (f->mNeighbours[j] == c)
                        f->mNeighbours[j] = nullptr;
                if (poly.mMatchingAnchor == c)
                {
                    poly.mMatchingAnchor = nullptr;
                    poly.mAnchorFree = true;
                }
                poly.mVerts.Remove(c);
            }
        }
        poly.mFaces.Remove(f);
    }

    // A vertex with choices left keeps its candidate, level and stamp, so that DoNextMatch can go
    // on from them; otherwise it returns to the unplaced state.
    if (reset || v->mRemaining <= 0)
    {
        if (v->mRemaining > 0)
            --poly.mOpenBranches;
        v->mCandidate = nullptr;
        v->mLevel = -1;
        v->mPlacementStamp = -1;
        v->mFacesAtPlacement = -1;
        if (poly.mMatchingAnchor == v)
        {
            poly.mMatchingAnchor = nullptr;
            poly.mAnchorFree = true;
        }
        v->mNeedsCount = true;
    }
    poly.CheckMatchable();
    poly.mMatchingStatus = Poly::kMatchingRunning;
    // Faces that stay may still carry match ids that came from v, so their flags are built again
    // from the other matched corners alone.
    for (int i = 0; i < v->mNumSides; ++i)
    {
        Face* f = AsFace(v->mNeighbours[i]);
        if (!f)
            continue;
        int32_t id = 0;
        for (int c = 0; c < f->mNumSides; ++c)
        {
            const Vert* corner = AsVert(f->mNeighbours[c]);
            if (corner && corner != v && IsMatched(corner) && corner->mCandidate)
            {
                const int matchId = f->GetMatchIdAt(c);
                if (matchId > 0)
                    id |= matchId;
            }
        }
        f->mIdFlags = id;
    }
}

bool HasBranch(const Poly& poly)
{
    for (const FaceVert* e = poly.mVerts.mFirst; e; e = e->mNext)
    {
        const Vert* v = static_cast<const Vert*>(e);
        if (IsMatched(v) && v->mRemaining > 0)
            return true;
    }
    return false;
}

bool TakeBranch(Poly& poly)
{
    poly.FreeEdges();
    Vert* branch = nullptr;
    for (FaceVert* e = poly.mVerts.mFirst; e; e = e->mNext)
    {
        Vert* v = static_cast<Vert*>(e);
        if (IsMatched(v) && v->mRemaining > 0 && (!branch || v->mPlacementStamp > branch->mPlacementStamp))
            branch = v;
    }
    if (!branch)
    {
        InternalError("TakeBranch: Couldn't find a branch");
        return false;
    }
    // The branch vertex itself is undone too: with its stamp at 3 and 6 vertices placed, stamps 5,
    // 4 and 3 go.
    while (poly.mNumPlaced > branch->mPlacementStamp)
    {
        const int before = poly.mNumPlaced;
        RemoveVertex(poly, false);
        // RemoveVertex leaves the last placed vertex standing, so a branch with stamp 0 would keep
        // this loop running for good.
        if (poly.mNumPlaced == before)
            break;
    }
    const int remaining = branch->mRemaining;
    if (poly.AddVertex(branch))
        return true;
    // A branch whose choices ran out is closed, so that the search moves on to an earlier one.
    if (branch->mRemaining == remaining && remaining > 0)
    {
        // Left above zero, the count would make the next call pick this same branch again.
        branch->mRemaining = 0;
        --poly.mOpenBranches;
    }
    return false;
}

bool Poly::MatchStep()
{
    switch (mMatchingStatus)
    {
    case kMatchingFinished:
        return true;
    case kMatchingFailed:
        return false;
    case kMatchingOpenBranches:
        return TakeBranch(*this);
    default:
        break;
    }
    if (AddVertex(NextVertexToMatch()))
        return true;
    // Each round retries the latest branch. Rounds end when no branch is open, or when one fails
    // without lowering the number of open branches while no anchor vertex is set.
    while (mOpenBranches > 0)
    {
        const int open = mOpenBranches;
        if (TakeBranch(*this))
            return true;
        if (mOpenBranches >= open && !mMatchingAnchor)
            break;
    }
    mMatchingStatus = kMatchingFailed;
    return false;
}

bool Poly::SolveMatching()
{
    int added = 0;
    while (mMatchingStatus == kMatchingRunning)
    {
        // This counts steps, not the vertices now in the model, so a vertex placed again after
        // backing up counts again.
        if (++added > kMaxAddedVertices)
        {
            mMatchingStatus = kMatchingFailed;
            ErrorMessage("Failed: The model does not close up: more than %d vertices were added.",
                         kMaxAddedVertices);
            return false;
        }
        // The answer is not needed, since the status tells whether to go on.
        MatchStep();
    }
    if (mMatchingStatus == kMatchingFailed)
        return false;
    if (mFlags & (kConvex | kRadiallyConvex | kNonSelfIntersecting))
    {
        for (FaceVert* e = mFaces.mFirst; e; e = e->mNext)
            e->mFlags |= FaceVert::kConvexHull;
        for (FaceVert* e = mVerts.mFirst; e; e = e->mNext)
            e->mFlags |= FaceVert::kConvexHull;
    }
    return true;
}

bool Poly::PrepareFromTemplate(PolyTemplate* templ, uint32_t flags)
{
    if (!Prepare(*this, templ, flags))
    {
        // With this status a later MatchStep answers false at once.
        mMatchingStatus = kMatchingFailed;
        return false;
    }
    return SolveMatching();
}
