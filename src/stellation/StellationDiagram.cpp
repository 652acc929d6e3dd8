#include "stellation/StellationDiagram.h"

#include "kernel/LinkNode.h"
#include "model/FaceType.h"
#include "model/FaceTypePreparation.h"
#include "stellation/SegVert.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationFacet.h"
#include "stellation/StellationLine.h"
#include "stellation/StellationRegion.h"

#include <vector>

namespace
{
template <class Record>
void DeleteChain(Record*& first)
{
    while (first)
    {
        Record* next = first->mNext;
        delete first;
        first = next;
    }
}
}  // namespace

StellationDiagram::StellationDiagram(FaceType* type) : mType(type) {}

StellationDiagram::~StellationDiagram()
{
    FreeDiagram();
}

void StellationDiagram::BorrowFrom(const StellationDiagram& source)
{
    mFacets = source.mFacets;
    mLastFacet = source.mLastFacet;
    mUsedFacets = nullptr;
    mInnermostRegion = source.mInnermostRegion;
    mFirstRegion = source.mFirstRegion;
    mLastRegion = source.mLastRegion;
    mNumRegions = source.mNumRegions;
    mLineEqns = source.mLineEqns;
    mOuterVerts = source.mOuterVerts;
    mVerts = source.mVerts;
    mOuterEdge = source.mOuterEdge;
    mDiagramRadius = source.mDiagramRadius;
    ForgetCellLines();
}

void StellationDiagram::FreeDiagram()
{
    if (mType && mType->mCoplanarSource)
    {
        ForgetDiagram();
        return;
    }
    // Every edge lies on one ring: a region's, or the ring outside the finite diagram that the
    // twins of its border make. A mark on each edge met frees each once, even from broken links;
    // a set of them took as long as the rest of the freeing.
    std::vector<StellationEdge*> edges;
    std::vector<StellationEdge*> starts;
    for (StellationRegion* r = mFirstRegion; r; r = r->next)
        starts.push_back(r->mEdge);
    starts.push_back(mOuterEdge);
    while (!starts.empty())
    {
        StellationEdge* e = starts.back();
        starts.pop_back();
        for (; e && !(e->mFlags & kEdgeCollected); e = e->mNext)
        {
            e->mFlags |= kEdgeCollected;
            edges.push_back(e);
            starts.push_back(e->mTwin);
        }
    }
    for (StellationEdge* e : edges)
        delete e;
    ListDeleteAll(mFirstRegion, mLastRegion);
    ListDeleteAll(mFacets, mLastFacet);
    DeleteChain(mLineEqns);
    DeleteChain(mOuterVerts);
    DeleteChain(mVerts);
    ForgetDiagram();
}

void StellationDiagram::ForgetDiagram()
{
    ForgetCellLines();
    mFacets = mLastFacet = mUsedFacets = nullptr;
    mInnermostRegion = mFirstRegion = mLastRegion = nullptr;
    mNumRegions = 0;
    mLineEqns = nullptr;
    mOuterVerts = mVerts = nullptr;
    mOuterEdge = nullptr;
}

void CopyCoplanarInfo(FaceType* type)
{
    if (!TakeCoplanarFirstFace(type))
        return;
    const StellationDiagram* source = GetStellationDiagram(type->mCoplanarSource);
    if (GetStellationDiagram(type) && source)
        GetStellationDiagram(type)->BorrowFrom(*source);
}
