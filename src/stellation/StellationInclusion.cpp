/*
 * Changes which cells belong to the stellation and keeps facets, counters, undo records and views
 * in step. Selections by flag go through SetIncluded, which refuses while a build is running,
 * whereas restoring the original solid calls ApplyInclusion directly. ApplyInclusion updates the
 * cell's facets through SetUsed, takes the mirror partner along when reflexibility is maintained,
 * and then calls AfterCellChange. The last cell in the list is the outer one and cannot be
 * included this way.
 */
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "model/FaceType.h"
#include "model/StellationOptions.h"
#include "model/StellationSettings.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationFacet.h"

namespace
{
// A pending fit (allowing for rotation) of every view whose type code passes the test.
template <typename Test>
void FitViewsWhere(Test test)
{
    Shell& shell = GetShell();
    for (void* view = shell.NextView(nullptr); view; view = shell.NextView(view))
        if (test(shell.ViewTypeCode(view)))
            shell.RequestViewFit(view, 1);
}

void AfterCellChange(StellationCell* cell, bool on)
{
    Stellation* stellation = cell->mStellation;
    stellation->DropModel3D();
    // These values depended on the old set of cells; -1 replaces them.
    stellation->mNumUsedSegVerts = -1;
    stellation->mRadius = -1.0;
    Shell& shell = GetShell();
    shell.RecordStelCellChange(cell, on);
    // The cells a build starts from change nothing shown (the build keeps the model it had): a pane
    // framed by the user, or given its framing back by undo, keeps it when its cells are first made.
    if (!stellation->IsUnderConstruction())
    {
        FitViewsWhere([](int code) { return ViewTypeHasAll(code, kViewFamilyNet); });
        if (GetStellationSettings().autoFrame)
        {
            const int shown = stellation->IsDual() ? kViewTypeDualStellation : kViewTypeUniStellation;
            FitViewsWhere([shown](int code) { return code == shown || code == kViewTypeStelFace; });
        }
    }
    shell.InfoNeedsUpdate(2);
}
}  // namespace

void StellationFacet::SetUsed(bool on)
{
    if (IsUsed() == on || !mFaceType)
        return;
    if (!mUsedListOwner)
        mUsedListOwner = GetStellationDiagram(mFaceType);
    mUsedListOwner->ForgetCellLines();
    if (on)
    {
        // The back mark is left to the caller, who knows on which side the included cell lies; it
        // must be set after this call.
        mFlags = (mFlags | kFacetUsed) & ~kFacetInternal;
        mNextUsed = mUsedListOwner->mUsedFacets;
        mUsedListOwner->mUsedFacets = this;
        return;
    }
    mFlags &= ~(kFacetUsed | kFacetBack);
    // Walking the links rather than the facets lets the head of the list be unlinked like any
    // other entry.
    for (StellationFacet** link = &mUsedListOwner->mUsedFacets; *link; link = &(*link)->mNextUsed)
        if (*link == this)
        {
            *link = mNextUsed;
            break;
        }
    mNextUsed = nullptr;
}

bool StellationCell::IsOuter() const
{
    return mStellation && mStellation->mLastCell == this;
}

void StellationCell::ApplyInclusion(StellationCell* cell, bool on)
{
    if (!cell || !cell->mStellation || cell->IsOuter() || cell->IsIncluded() == on)
        return;
    Stellation* stellation = cell->mStellation;
    const size_t n = cell->mFacets.size();
    if (on)
    {
        // Set before the loop, so that a facet with this same cell across it sees an included
        // neighbour and becomes internal. It also stops the mirror recursion below from coming
        // back here.
        cell->mFlags |= kCellIncluded;
        for (size_t i = 0; i < n; ++i)
        {
            StellationFacet* f = cell->mFacets[i];
            const StellationCell* across = cell->mNeighbours[i];
            if (across && across->IsIncluded())
            {
                // SetUsed(false) does not touch the internal mark, so it is set separately.
                f->SetUsed(false);
                f->mFlags |= kFacetInternal;
            }
            else
            {
                f->SetUsed(true);
                // The first mNumLower facets lie below the cell. The cell is above them, so they
                // are seen from the back.
                if (int(i) < cell->mNumLower)
                    f->mFlags |= kFacetBack;
            }
        }
        if (!stellation->mHighestIncludedCell || stellation->mHighestIncludedCell->mIndex < cell->mIndex)
            stellation->mHighestIncludedCell = cell;
        ++stellation->mNumIncludedCells;
    }
    else
    {
        cell->mFlags &= ~kCellIncluded;
        for (size_t i = 0; i < n; ++i)
        {
            StellationFacet* f = cell->mFacets[i];
            // With this cell on both sides the facet was internal and not in the used list, so
            // clearing the mark is enough.
            if (f->mFlags & kFacetSameCellBothSides)
            {
                f->mFlags &= ~kFacetInternal;
                continue;
            }
            const StellationCell* across = cell->mNeighbours[i];
            const bool used = across && across->IsIncluded();
            f->SetUsed(used);
            // The cell that remains is the one across the facet. For an upper facet it lies above,
            // so the back mark goes to the opposite group from the one marked on inclusion.
            if (used && int(i) >= cell->mNumLower)
                f->mFlags |= kFacetBack;
        }
        --stellation->mNumIncludedCells;
    }
    StellationCell* partner = cell->GetMirror();
    if (partner != cell)
    {
        const bool matched = partner->IsIncluded();
        // Including one of two excluded partners adds 1; when the recursion then includes the
        // other, it finds a match and takes the 1 away again.
        stellation->mNumUnmatchedChiralCells += (on == matched) ? -1 : 1;
        if (IsReflexibilityMaintained() && matched != on)
            ApplyInclusion(partner, on);
    }
    const bool original = (cell->mFlags & kCellOriginal) != 0;
    // Taking out an original cell adds 1, and putting it back subtracts 1.
    stellation->mNumChangedCells += (on == original) ? -1 : 1;
    AfterCellChange(cell, on);
}

void StellationCell::SetIncluded(StellationCell* cell, bool on)
{
    if (!cell || !cell->mStellation || cell->mStellation->IsUnderConstruction())
        return;
    if (cell->IsIncluded() == on || cell->IsOuter())
        return;
    ApplyInclusion(cell, on);
    cell->mStellation->mSteppingReady = false;
}

void Stellation::ApplyOriginalInclusion()
{
    for (StellationCell* cell = mFirstCell; cell && cell != mLastCell; cell = cell->next)
    {
        const bool original = (cell->mFlags & kCellOriginal) != 0;
        // Tested again for each cell, since an earlier change may already have carried this one
        // along as a mirror partner.
        if (cell->IsIncluded() != original)
        {
            StellationCell::ApplyInclusion(cell, original);
            mSteppingReady = false;
        }
    }
}

void Stellation::ResetToOriginal()
{
    if (IsBuilt())
        ApplyOriginalInclusion();
}

void Stellation::SelectCellsByFlags(uint32_t want, uint32_t unwanted)
{
    if (!IsBuilt())
        return;
    Shell& shell = GetShell();
    shell.AddUndo(IsDual() ? kUndoDualStellationChange : kUndoStellationChange, false);
    // A cell needs all the bits of want and none of unwanted; other cells are taken out. The
    // changes fall between AddUndo and CloseUndo.
    for (StellationCell* cell = mFirstCell; cell && cell != mLastCell; cell = cell->next)
        StellationCell::SetIncluded(cell, (cell->mFlags & want) == want && !(cell->mFlags & unwanted));
    shell.CloseUndo();
}

void Stellation::SelectCellsAboveAxis(int axisClass)
{
    switch (axisClass)
    {
    case 0:
        SelectCellsByFlags(kCellOnAxis | kCellAxisClass0, 0);
        break;
    case 1:
        SelectCellsByFlags(kCellOnAxis | kCellAxisClass1, 0);
        break;
    case 2:
        // The third class has no bit of its own: it is on an axis with neither class bit set.
        SelectCellsByFlags(kCellOnAxis, kCellAxisClass0 | kCellAxisClass1);
        break;
    default:
        break;
    }
}

void Stellation::SelectUnsupportableCells()
{
    SelectCellsByFlags(kCellUnsupportable, 0);
}

void Stellation::CopyIncludedToFlag(uint32_t bit)
{
    // The bit shares the word with kCellIncluded and must not be that one, or facets and counters
    // would not follow.
    for (StellationCell* cell = mFirstCell; cell; cell = cell->next)
        cell->mFlags = cell->IsIncluded() ? (cell->mFlags | bit) : (cell->mFlags & ~bit);
}

void Stellation::ClearCellFlag(uint32_t bit)
{
    for (StellationCell* cell = mFirstCell; cell; cell = cell->next)
        cell->mFlags &= ~bit;
}

bool Stellation::MatchesFlag(uint32_t bit) const
{
    // True straight after CopyIncludedToFlag with the same bit, until a cell's inclusion or that
    // bit changes. An empty list also matches.
    for (const StellationCell* cell = mFirstCell; cell; cell = cell->next)
        if (((cell->mFlags & bit) != 0) != cell->IsIncluded())
            return false;
    return true;
}
