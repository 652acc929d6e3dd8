/*
 * Sets up, empties and partly resets a polyhedron model, and selects one of its elements. Clear
 * tears down what hangs on the faces and vertices before deleting these, then usually calls Init
 * to give the plain members their starting values. ClearAnalysis and FreeEdges are the partial
 * resets, which keep the elements but remove their pointers to types and edges. Selection works on
 * one stored element that can be shown as a face or as a vertex, which decides whether the base or
 * the dual is displayed.
 */
#include "model/Poly.h"

#include "kernel/PickedPoints.h"
#include "kernel/Polygon3D.h"
#include "kernel/RingList.h"
#include "kernel/RingVert.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "model/CompoundPart.h"
#include "model/FaceDiagramOwners.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/SectionPolygon.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/Vert.h"

Poly::Poly()
{
    // Its faces may own face diagrams: the diagrams must be able to ask them about themselves.
    InstallFaceDiagramOwners();
    // Set here because Init leaves it alone: a model emptied by Clear keeps the choice between
    // base and dual.
    mShowDual = false;
    Init();
}

Poly::~Poly()
{
    // With true, Clear skips Init, which would allocate a new drawn polygon for an object about to
    // go.
    Clear(true);
    if (mAugmentation)
        mAugmentation->Clear();
    FreePolygon3DList(mFirstDrawnPolygon);
    mCurrentDrawnPolygon = nullptr;
}

// Doesn't touch mFaces or mVerts, nor the elements' edge pointers, though it frees the edge array.
// On a model in use, Clear must therefore come first, as it does when it calls this.
void Poly::Init()
{
    mBaseName.clear();
    mDualName.clear();
    mComments.clear();
    mLink.clear();
    mLibraryEntry = nullptr;
    mTemplate = nullptr;
    mSpringDesc.clear();
    mPolytope.reset();
    mMorphPolytope.reset();
    mMorphRatio = kNoMorphRatio;
    mDualMorphPolytope.reset();
    mDualMorphRatio = kNoMorphRatio;
    mMorphAsked = mDualMorphAsked = kNoMorphRatio;
    mMatchingStatus = kMatchingRunning;
    mFlags = 0;
    mOpenBranches = 0;
    mMatchingAnchor = nullptr;
    mAnchorFree = true;
    mVariation = false;
    mHasPointsAtInfinity = false;
    mNumPlaced = 0;
    mNumEdges = 0;
    mEdges.Free();
    mNumEdgeTexts = 0;
    mNumGenCells = mNumGenFaces = mNumGenEdges = mNumGenVerts = 0;
    mNumEdgeTypes = 0;
    mEdgeTypes.Free();
    CompoundPart::FreeList(mFirstPart, mLastPart);
    mFullGroup.reset();
    mFullGroupNextOfType.clear();
    mGroup.reset();
    mFullGroupReflexible = false;
    mReflexible = false;
    mSubgroupChoice[0] = mSubgroupChoice[1] = 0;
    mSelectedFace = nullptr;
    mSelectedElement = nullptr;
    mSelectedEdge = nullptr;
    mDisplayScale = 1.0;
    mMidRadius = 1.0;
    mRadius = -1.0;
    mVolume = mDualVolume = 0.0;
    mSurfaceArea = mDualSurfaceArea = 0.0;
    mDensity = 0.0;
    DropCrossSection();
    FreePolygon3DList(mFirstDrawnPolygon);
    mCurrentDrawnPolygon = nullptr;
    // The old list has to be freed first, since the new polygon is handed both list pointers. No
    // other pointer to it is kept here.
    new Polygon3D(mFirstDrawnPolygon, mCurrentDrawnPolygon);
    mFacetingDirty = false;
    mFacetedModel.reset();
    mFacetTable.clear();
    FreePolygon3DList(mFirstFacetedFace);
    mLastFacetedFace = nullptr;
    mCurrentFacet = -1;
    mFacetedGroup.reset();
    for (Vec3D& v : mFacetedState)
        v = Vec3D{};
    mTransitionEnd = -1.0;
    mIncoming = false;
    mTransitionProgress = 1.0;
    mScaleStart = 0.0;
    mScaleTarget = 1.0;
    mTransition = TransitionSettings();
    mQueuedTransition = TransitionSettings();
    mQueuedTransition.type = -1;
    mKitReason = nullptr;
    mDualKitReason = nullptr;
    // A new model starts the measurement afresh.
    ResetMeasurement();
}

void Poly::Clear(bool keepMembers)
{
    SetPolytope4D(nullptr, 0);
    // A morph is kept for its ratio, built or not: the next polytope starts afresh.
    mMorphPolytope.reset();
    mDualMorphPolytope.reset();
    mMorphRatio = mDualMorphRatio = kNoMorphRatio;
    mMorphAsked = mDualMorphAsked = kNoMorphRatio;
    mBaseName.clear();
    mDualName.clear();
    mComments.clear();
    mLink.clear();
    if (mAugmentation)
        mAugmentation->Clear();
    mFacetedModel.reset();
    mFacetTable.clear();
    FreePolygon3DList(mFirstFacetedFace);
    mLastFacetedFace = nullptr;
    mFacetedGroup.reset();
    mDiagramPools.FreeAll();
    mDiagramWorkPools[0].FreeAll();
    mDiagramWorkPools[1].FreeAll();
    mDiagramHelperPools.clear();
    DropCrossSection();
    mDiagramWorkPools[2].FreeAll();
    FreePolygon3DList(mFirstDrawnPolygon);
    mCurrentDrawnPolygon = nullptr;
    ReleaseRingVertPool();
    ReleaseRingListPool();
    mSpringDesc.clear();
    CompoundPart::FreeList(mFirstPart, mLastPart);
    // Both calls walk the faces and vertices to reset their pointers and marks, so they must come
    // before the elements are deleted.
    FreeEdges();
    ClearAnalysis();
    mFaces.DeleteAll();
    mVerts.DeleteAll();
    mFullGroup.reset();
    mFullGroupNextOfType.clear();
    // With keepMembers the flags, counts and display values stay as they were.
    if (!keepMembers)
        Init();
}

// Drops the symmetry group and the face types, with the marks the elements carry for them.
// leaveCoplanarMarks counts only when neither side has types: with types present the elements are
// walked anyway and lose their coplanar marks too.
void Poly::ClearAnalysis(bool leaveCoplanarMarks)
{
    mGroup.reset();
    // Read before the types are dropped below, as it decides how much each element has to reset.
    const bool hasTypes = mSides[0].mFirstFaceType || mSides[1].mFirstFaceType;
    // Each element clears only its own marks: a big model's go over a few threads.
    for (ElemList* list : {static_cast<ElemList*>(&mFaces), static_cast<ElemList*>(&mVerts)})
    {
        if (!hasTypes && leaveCoplanarMarks)
            break;
        list->ParallelForEach([hasTypes](FaceVert* e) {
            e->mFlags &= ~FaceVert::kCoplanar;
            if (!hasTypes)
                return;
            e->mFaceType = nullptr;
            e->mTypeMark = 0;
            e->mTypeOffset = -1;
        });
    }
    // With the types go the stellations and facetings built on them.
    if (mStellationState)
        mStellationState->DropFaceTypes();
    // Comes last: by now no element points to a type, and the stellation state has let go of its
    // own.
    for (PolySide& side : mSides)
        side.DropFaceTypes();
}

// Nulls the edge slots of each face and vertex; the slots themselves stay, one per side.
void Poly::ResetElementEdges()
{
    for (ElemList* list : {static_cast<ElemList*>(&mFaces), static_cast<ElemList*>(&mVerts)})
        list->ParallelForEach([](FaceVert* e) {
            for (int i = 0; i < e->mNumSides; ++i)
                e->mEdges[i] = nullptr;
        });
}

void Poly::FreeEdges()
{
    // Must run while the edge array still exists, as must the IsEdge test below, which reads the
    // selected element. A selected face or vertex survives; only an edge is deselected.
    ResetElementEdges();
    // Nothing may keep pointing into the array.
    if (mSelectedElement && mSelectedElement->IsEdge())
        mSelectedElement = nullptr;
    mSelectedEdge = nullptr;
    mEdges.Free();
    mEdgeTypes.Free();
    mNumEdgeTypes = 0;
}

// Selects an element of this model, shown as a face or as a vertex; null deselects.
void Poly::SelectFace(FaceVert* element, bool asVertex)
{
    Shell& shell = GetShell();
    if (element && element->mPoly != this)
        InternalError("Illegal argument for SelectFace");
    // The same element again is ignored when asked for as a face, but goes through once more as a
    // vertex. Null with nothing selected also returns early, unless asVertex is set.
    if (element != mSelectedFace)
    {
        // Only one thing is selected at a time.
        if (element)
            ClearSelection();
        shell.InvalidateAllViews(false, 0);
    }
    else if (!asVertex)
        return;

    if (element)
    {
        mSelectedFace = nullptr;
        // The dual is shown when the element's kind differs from the role asked for. A vertex
        // picked as a face gives true != false, so the dual; a vertex picked as a vertex gives
        // true != true, so the base.
        mShowDual = element->IsVert() != asVertex;
        element->GetSide().SetSelectedFace(element);
        const int typeIndex = FaceType::GetIndex(element->mFaceType);
        // The last argument is 1 for the dual and 0 for the base, in step with mShowDual: a face
        // taken as a vertex gives true == true, so 1.
        shell.SelectInfoElementItem(asVertex ? 3 : 1, typeIndex, asVertex == element->IsFace() ? 1 : 0);
        SetStatusText("Selected %s %s %d (type %d)", mShowDual ? "dual" : "base", asVertex ? "vertex" : "face",
                      FaceVert::GetNumber(element), FaceType::GetNumber(element->mFaceType));
    }
    else
    {
        SetStatusText("%s", "");
        shell.SelectInfoElementItem(1, -1, 0);
    }
    // Stored only now, so mSelectedFace is null while the side and the shell are told of a new
    // selection.
    mSelectedFace = element;
    if (!element)
        return;
    mSelectedElement = element;
    if (asVertex)
        shell.ApplySphereCylinderSettings();
    shell.UpdatePivotOfLastActiveView();
}
