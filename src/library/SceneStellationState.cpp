#include "library/SceneStellationState.h"

#include "kernel/ColorRGB.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"

namespace
{
// Walks ascending runs alongside ascending cell numbers: whether each number lies in a run.
class RunCursor
{
public:
    RunCursor(const RangePair* runs, int count) : mRuns(runs), mCount(count > 0 ? count : 0) {}

    bool Contains(int n)
    {
        while (mAt < mCount && mRuns[mAt].last < n)
            ++mAt;
        return mAt < mCount && mRuns[mAt].first <= n;
    }

private:
    const RangePair* mRuns;
    int mCount;
    int mAt = 0;
};
}  // namespace

void SceneStellationState::Apply(Poly& poly, ElemList& list, Stellation& stellation) const
{
    if (usedCellCount != -1)
        CreateStellation(poly, &stellation, 2);

    if (faceTypeColorCount > 0)
    {
        const bool withBack = backFaceTypeColors.size() == size_t(faceTypeColorCount);
        const bool withFront = faceTypeColors.size() == size_t(faceTypeColorCount);
        for (FaceVert* e = list.mFirst; e; e = e->mNext)
        {
            // Types past the colours read keep their colour.
            const int type = FaceType::GetIndex(e->mFaceType);
            if (type < 0 || type >= faceTypeColorCount)
                continue;
            if (withFront)
                ColorFromRGB(e->mColor, faceTypeColors[size_t(type)]);
            if (withBack)
                ColorFromRGB(e->mBackColor, backFaceTypeColors[size_t(type)]);
        }
    }

    if (!facetingTotal.IsZero())
    {
        Faceting& faceting = stellation.mFaceting;
        // Drawn facets that make a faceting start it afresh; otherwise the counts of the file stand.
        // Without drawn facets the faceting is not synchronised: that would search for a first
        // faceting and throw the file's counts away.
        if (poly.mFirstDrawnPolygon && poly.mFirstDrawnPolygon != poly.mCurrentDrawnPolygon &&
            faceting.SetFromDrawnFacets())
            faceting.Reset(true, false);
        else
        {
            faceting.mTotalCount = facetingTotal;
            faceting.mChiralCount = facetingChirals;
            faceting.mCompoundCount = facetingCompounds;
            faceting.mTime = facetingTime;
        }
    }

    if (usedCellCount != -1 && stellation.IsBuilt())
    {
        RunCursor used(usedCells.get(), usedCellCount);
        RunCursor enumerated(enumCells.get(), enumCellCount);
        int n = 0;
        for (StellationCell* cell = stellation.mFirstCell; cell; cell = cell->next, ++n)
        {
            StellationCell::SetIncluded(cell, used.Contains(n));
            if (enumerated.Contains(n))
                cell->mFlags |= kCellEnumerated;
            else
                cell->mFlags &= ~kCellEnumerated;
            if (n == maxCellSoFar)
                stellation.mMaxCellSoFar = cell;
        }
    }

    if (enumerationRead)
    {
        stellation.mNumStellations = numStellations;
        stellation.mNumChirals = numChirals;
        stellation.mNumMillerExceptions = numMillerExceptions;
        stellation.mMaxNumCells = maxNumCells;
        stellation.mTimeTaken = timeTaken;
        stellation.mStartSubTime = startSubTime;
        stellation.mEndSubTime = endSubTime;
        stellation.mEndTime = endTime;
    }
}
