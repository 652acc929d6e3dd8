/*
 * Links edges into their faceting's list and answers questions about an edge's mirror image and
 * its remaining candidate faces.
 */
#include "stellation/FacetingEdge.h"

#include "stellation/Faceting.h"
#include "stellation/FacetingFace.h"

FacetingEdge::FacetingEdge(Faceting& faceting, FaceVert* a, FaceVert* b, double lengthSq)
    : mVertA(a), mVertB(b), mLengthSq(lengthSq)
{
    ListAppend(this, faceting.mFirstEdge, faceting.mLastEdge);
    ++faceting.mNumEdges;
}

// Relies on FindChiralEdges having placed the two edges of a pair next to each other in the list.
FacetingEdge* FacetingEdge::GetMirror()
{
    if ((mFlags & kFacetingEdgeChiralFirst) && next)
        return next;
    if ((mFlags & kFacetingEdgeChiralSecond) && prev)
        return prev;
    return this;
}

int FacetingEdge::CountCandidates(int limit, int64_t* walked) const
{
    // Null without an opener, so no plane is ruled out.
    const FacetPlane* openerPlane = mOpenedBy ? mOpenedBy->mFace->mPlane : nullptr;
    int count = 0;
    int64_t looked = 0;
    for (const FaceUse* use = mUses; use && count < limit; use = use->mNextOfEdge, ++looked)
        count += use->mFace->mDepth == -1 && use->mFace->mPlane != openerPlane;
    if (walked)
        *walked += looked;
    return count;
}
