/*
 * Manages the state of a model's two stellation sides: makes them on first use, empties them, and
 * finds the side and the diagram that belong to an element or a face type. Free and Reset return a
 * side to not built, either dropping its face types or keeping them with emptied diagrams. The
 * diagrams lie in a vector meant to follow the type indices; since types can be added or sorted
 * without it, GetDiagram checks each hit and has the vector matched again when needed. The cached
 * mesh is held here too, and goes with every reset.
 */
#include "stellation/Stellation.h"

#include "stellation/MillerSearch.h"
#include "stellation/PolyStellation.h"

#include "kernel/LinkNode.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "stellation/StellationDiagram.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

Stellation::Stellation(Poly* poly, bool dual, PolySide& side) : mPoly(poly), mSide(side), mFaceting(poly), mDual(dual)
{
    // Made when first asked for, perhaps after the side's analysis: its face types stay.
    for (auto& row : mKitPanelCounts)
        for (int32_t& count : row)
            count = -1;
    InstallStellationFaceDrawing();
}

Stellation::~Stellation()
{
    Free(true);
}

// Leaves the layers and cells in place and clears only what points into them. It has to run before
// the layers are deleted for its loop to reach them, as Free does.
void Stellation::ClearStepping()
{
    mStepCell = nullptr;
    mStepLayer = nullptr;
    mMillerStack.clear();
    mMillerLimitCell = nullptr;
    mMillerLimitReached = false;
    mMillerCounted = false;
    for (StellationCellLayer* layer = mFirstLayer; layer; layer = layer->next)
        layer->mFirstCandidate = layer->mLastCandidate = nullptr;
}

// Reset repeats the clearing because it can also be called alone; after Free it finds the lists
// already empty.
void Stellation::Free(bool dropFaceTypes)
{
    ScopedWaitCursor wait;
    DropModel3D();
    ClearStepping();
    mMillerGraph.reset();
    ListDeleteAll(mFirstLayer, mLastLayer);
    ListDeleteAll(mFirstCell, mLastCell);
    // Reset frees the face types' diagrams, or the types themselves when asked to.
    Reset(dropFaceTypes);
    // A new analysis starts the faceting afresh too: its planes and vertex types were the old types'.
    if (dropFaceTypes)
        mFaceting.Clear();
}

void Stellation::Reset(bool dropFaceTypes)
{
    mState = kStellationNotBuilt;
    if (dropFaceTypes)
    {
        // A pane's ask was for the model that had these types.
        mBuildDeclined = mBuildAsked = mMeshAsked = mMeshDeclined = false;
        // The diagrams first: a copy's asks its type whether it only borrowed.
        mDiagrams.clear();
        mSide.DropFaceTypes();
    }
    else
    {
        mBuildDeclined = true;
        for (FaceType* type = mSide.mFirstFaceType; type; type = type->mNextFaceType)
            type->mFlags &= ~kFaceTypeDuplicateLine;
        for (const std::unique_ptr<StellationDiagram>& diagram : mDiagrams)
        {
            if (!diagram)
                continue;
            // The diagram objects stay in their places with their contents gone, so GetDiagram
            // still finds them by type. In the other branch the vector itself is emptied.
            diagram->FreeDiagram();
            diagram->mDiagramRadius = 1.0;
            diagram->mRadius = -1.0;
            diagram->mMaxOriginalRing = -1;
        }
    }
    ClearStepping();
    mMillerGraph.reset();
    ListDeleteAll(mFirstLayer, mLastLayer);
    ListDeleteAll(mFirstCell, mLastCell);
    mNumIncludedCells = 0;
    mNumUnmatchedChiralCells = 0;
    mNumChangedCells = 0;
    mSteppingReady = false;
    // Unset counts and radii become -1, since 0 could be a real result; the cell counts above
    // become 0 because no cells are left.
    mNumUsedSegVerts = -1;
    mHighestIncludedCell = nullptr;
    ResetEnumeration();
    mSide.ForgetEdgeLengths();
    mRadius = -1.0;
    for (auto& row : mKitPanelCounts)
        for (int32_t& count : row)
            count = -1;
    mKitRods = mKitBalls = -1;
    DropModel3D();
}

void Stellation::ResetEnumeration()
{
    mMaxCellSoFar = nullptr;
    mNumStellations = BigUInt();
    mNumChirals = BigUInt();
    mCountInterrupted = false;
    mNumMillerExceptions = BigUInt();
    mMaxNumCells = -1;
    mTimeTaken = mStartSubTime = mEndSubTime = mEndTime = Duration();
    // Within Reset the cells are already gone and this loop has nothing to do; it matters when the
    // enumeration of a built stellation is forgotten.
    for (StellationCell* cell = mFirstCell; cell; cell = cell->next)
        cell->mFlags &= ~kCellEnumerated;
}

FaceType* Stellation::AppendFaceType(std::unique_ptr<FaceType> owned)
{
    FaceType* type = mSide.AppendFaceType(std::move(owned));
    if (!type)
        return nullptr;
    // The new diagram lands at its type's index only if the vector had one entry for each earlier
    // type; otherwise GetDiagram puts it right later.
    mDiagrams.push_back(std::make_unique<StellationDiagram>(type));
    return type;
}

StellationDiagram* Stellation::GetDiagram(const FaceType* type)
{
    if (!type)
        return nullptr;
    // A negative index becomes a huge size_t and fails the bounds test. Comparing mType catches an
    // index that has changed since the diagrams were placed.
    const size_t at = size_t(type->mIndex);
    if (at < mDiagrams.size() && mDiagrams[at] && mDiagrams[at]->mType == type)
        return mDiagrams[at].get();
    // A type of another side stops here; without this test it would set off a search and a rematch
    // that cannot find it.
    if (GetStellationOf(type) != this)
        return nullptr;
    auto find = [&]() -> StellationDiagram* {
        const size_t i = size_t(type->mIndex);
        if (i < mDiagrams.size() && mDiagrams[i] && mDiagrams[i]->mType == type)
            return mDiagrams[i].get();
        for (const std::unique_ptr<StellationDiagram>& diagram : mDiagrams)
            if (diagram && diagram->mType == type)
                return diagram.get();
        return nullptr;
    };
    if (StellationDiagram* diagram = find())
        return diagram;
    MatchDiagramsToTypes();
    // Still null if the type is not linked in the side's list, since only listed types are given a
    // new diagram.
    return find();
}

// Rebuilds the vector by type index. With three types and diagrams only for indices 2 and 0, those
// two move to slots 2 and 0, and the third type gets an empty diagram in slot 1. Two types with
// the same index cannot share a slot, so the later one goes after the indexed part, and a slot may
// stay null. Each diagram's type must still exist, because its index is read here.
void Stellation::MatchDiagramsToTypes()
{
    std::vector<std::unique_ptr<StellationDiagram>> matched(size_t(std::max(mSide.GetNumFaceTypes(), 0)));
    std::vector<std::unique_ptr<StellationDiagram>> unplaced;
    std::unordered_set<const FaceType*> served;
    auto place = [&](std::unique_ptr<StellationDiagram> diagram) {
        served.insert(diagram->mType);
        const size_t i = size_t(diagram->mType->mIndex);
        if (i < matched.size() && !matched[i])
            matched[i] = std::move(diagram);
        else
            unplaced.push_back(std::move(diagram));
    };
    for (std::unique_ptr<StellationDiagram>& diagram : mDiagrams)
        if (diagram)
            place(std::move(diagram));
    for (FaceType* type = mSide.mFirstFaceType; type; type = type->mNextFaceType)
        if (!served.contains(type))
            place(std::make_unique<StellationDiagram>(type));
    // A type whose index is out of place (only while the analysis renumbers) is found by search.
    for (std::unique_ptr<StellationDiagram>& diagram : unplaced)
        matched.push_back(std::move(diagram));
    mDiagrams = std::move(matched);
}

StellationDiagram* GetStellationDiagram(const FaceType* type)
{
    Stellation* stellation = GetStellationOf(type);
    return stellation ? stellation->GetDiagram(type) : nullptr;
}

namespace
{
// The model's two Stellations, side by side in the order GetNext walks.
class StellationSidesOfPoly final : public PolyStellationState
{
public:
    explicit StellationSidesOfPoly(Poly& poly)
        : mSides{{&poly, false, poly.GetSide(false)}, {&poly, true, poly.GetSide(true)}}
    {
    }
    void DropFaceTypes() override
    {
        for (Stellation& side : mSides)
            side.Free(true);
    }
    FaceletMesh* PeekFaceletMesh(bool dual) const override { return mSides[dual ? 1 : 0].PeekFaceletMesh(); }

    Stellation mSides[2];
};

// Made on first use, also from a const Poly: the Stellations are the model's from the start, only
// their memory comes late.
StellationSidesOfPoly& StellationSidesOf(const Poly& poly)
{
    Poly& owner = const_cast<Poly&>(poly);
    // The pointer is still null while the constructors run, so nothing called from them may ask
    // for this model's Stellations, or construction would start again. The cast below relies on
    // the state being of this class.
    if (!owner.mStellationState)
        owner.mStellationState = std::make_unique<StellationSidesOfPoly>(owner);
    return static_cast<StellationSidesOfPoly&>(*owner.mStellationState);
}
}  // namespace

Stellation* GetFaceStellation(Poly& poly)
{
    return &StellationSidesOf(poly).mSides[0];
}

const Stellation* GetFaceStellation(const Poly& poly)
{
    return &StellationSidesOf(poly).mSides[0];
}

Stellation* GetVertStellation(Poly& poly)
{
    return &StellationSidesOf(poly).mSides[1];
}

const Stellation* GetVertStellation(const Poly& poly)
{
    return &StellationSidesOf(poly).mSides[1];
}

Stellation* GetSideStellation(Poly& poly, bool dual)
{
    return &StellationSidesOf(poly).mSides[dual ? 1 : 0];
}

Stellation* GetShownStellation(Poly& poly)
{
    return GetSideStellation(poly, poly.mShowDual);
}

Stellation* GetStellationOf(const FaceVert& element)
{
    return GetSideStellation(*element.mPoly, element.IsVert());
}

Stellation* GetOtherStellationOf(const FaceVert& element)
{
    return GetSideStellation(*element.mPoly, !element.IsVert());
}

Stellation* GetStellationOf(const FaceType* type)
{
    if (!type)
        return nullptr;
    // A type never changes sides: found once through its Poly, its Stellation is kept on it (the
    // lookups of diagrams and cells run in the inner loops of the build and of stepping).
    if (!type->mStellation && type->mPoly && type->mFirstFace)
        const_cast<FaceType*>(type)->mStellation = GetStellationOf(*type->mFirstFace);
    // A type without a Poly or a first face gets null, which is not remembered as an answer: the
    // next call tries again.
    return type->mStellation;
}

bool Stellation::IsOriginal(const Stellation* stellation)
{
    return !stellation || !stellation->IsBuilt() || stellation->mNumChangedCells == 0;
}

void Stellation::HoldModel3D(std::shared_ptr<Model3D> model, FaceletMesh* facelets)
{
    mModel3D = std::move(model);
    // Tests the member, since the parameter is empty after the move. A null model clears the
    // facelet pointer too, which would otherwise point into a mesh no longer held.
    mFaceletMesh = mModel3D ? facelets : nullptr;
}

void Stellation::DropModel3D()
{
    mModel3D.reset();
    mFaceletMesh = nullptr;
}

bool Stellation::UsesFaceMesh() const
{
    if (!mPoly)
        return false;
    const uint32_t wanted = mDual ? Poly::kConvex : Poly::kConvex | Poly::kRadiallyConvex | Poly::kNonSelfIntersecting;
    // One of the wanted bits is enough. A model with only kNonSelfIntersecting set uses its own
    // faces on the base side but not on the dual side.
    return (mPoly->mFlags & wanted) != 0;
}

ElemList* Stellation::GetFaceList() const
{
    if (!mPoly)
        return nullptr;
    return mDual ? static_cast<ElemList*>(&mPoly->mVerts) : static_cast<ElemList*>(&mPoly->mFaces);
}

// For a group with mOrder 24 whose class 0 has 6 ends, class -1 gives 24 and class 0 gives 6; a
// class at or beyond mNumAxisSets gives 1. Negative classes must be dealt with before the array is
// indexed.
int Stellation::CountCopies(const Stellation* stellation, int axisClass)
{
    const SymGroup* group = stellation && stellation->mPoly ? stellation->mPoly->mGroup.get() : nullptr;
    if (!group)
        return 1;
    if (axisClass < 0)
        return group->mOrder;
    if (axisClass >= group->mNumAxisSets)
        return 1;
    // A record on an axis stands for one copy per pole of its class.
    return group->mAxisSets[axisClass].mNumEnds;
}

