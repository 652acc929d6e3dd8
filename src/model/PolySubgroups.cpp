/*
 * Narrows a model's symmetry to a subgroup of its full group and sorts faces and vertices into new
 * types under it. The first narrowing sets the full group and its type chains aside, and later
 * ones start from these again, so choices do not build on each other. Elements are numbered by
 * carrying each one through the subgroup's operations, and the new types are then built from those
 * numbers with the selection kept across the rebuild.
 */
#include "kernel/Shell.h"
#include "model/ElemList.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymDescriptor.h"
#include "model/SymGroup.h"

FaceVert* Poly::FullGroupNextOfType(const FaceVert* element) const
{
    // Only elements with a successor are stored, so a missing entry is the end of a chain.
    const auto at = mFullGroupNextOfType.find(element);
    return at != mFullGroupNextOfType.end() ? at->second : nullptr;
}

void Poly::AssignSubgroupTypes(FaceVert* element, int& counter)
{
    // Cleared even for elements already numbered, since the old links join elements that may now
    // be of different types. The search below therefore follows the saved chains.
    element->mNextOfType = nullptr;
    if (element->mFlags & FaceVert::kVisitMark)
        return;
    // The first unmarked element gets 0 and so do the copies found for it; those are marked and
    // skipped later, and the next unmarked one gets 1.
    element->mIdFlags = counter;
    const bool isFace = element->IsFace();
    const FaceVert* corner0 = element->mNumSides > 0 ? element->mNeighbours[0] : nullptr;
    if (mGroup && corner0)
    {
        // Types are rotation orbits: the face frames and diagrams of a type are turned copies of
        // its first one's. A mirror image in another orbit becomes the partner type of this one.
        SymOpIterator it;
        Mat3 m;
        while (mGroup->NextOperation(it, false, &m))
        {
            // A vertex is placed by its point and its first face's centre; a face by its centre,
            // normal and first corner.
            Vec3D a, b, c;
            if (isFace)
            {
                m.Transform(a, element->mCentre);
                m.Transform(b, element->mZAxis);
                m.Transform(c, corner0->mPoint);
            }
            else
            {
                m.Transform(a, element->mPoint);
                m.Transform(b, corner0->mCentre);
            }
            // Only elements that shared a type under the full group can share one under a
            // subgroup, so the saved chain holds all the candidates needed.
            for (FaceVert* other = FullGroupNextOfType(element); other; other = FullGroupNextOfType(other))
            {
                const bool same = isFace ? element->MatchesTransformed(other, a, b, c, m, true, nullptr, nullptr)
                                         : element->MatchesTransformedPoint(other, a, b, m, true, nullptr, nullptr);
                if (same)
                {
                    other->mIdFlags = counter;
                    other->mFlags |= FaceVert::kVisitMark;
                    break;
                }
            }
        }
    }
    ++counter;
}

bool Poly::SetSymmetry(int& first, int& second)
{
    mCurrentFacet = -1;
    const bool fullKept = mFullGroup != nullptr;
    if (!fullKept)
    {
        if (!mGroup)
            return false;
        mFullGroupReflexible = mReflexible;
        // A call that fails further down leaves entries here while mFullGroup is still null, and
        // emplace would not replace them on the next try.
        mFullGroupNextOfType.clear();
        for (ElemList* list : {static_cast<ElemList*>(&mFaces), static_cast<ElemList*>(&mVerts)})
        {
            for (FaceVert* e = list->mFirst; e; e = e->mNext)
            {
                if (e->mNextOfType)
                    mFullGroupNextOfType.emplace(e, e->mNextOfType);
            }
        }
        mFlags &= ~kOldStyleAxes;
    }
    const SymGroup* full = fullKept ? mFullGroup.get() : mGroup.get();
    SymDescriptor d;
    // With second negative, first is one number for the whole choice; it is split in two and both
    // are handed back through the references.
    if (second < 0)
    {
        int rot = 0;
        int refl = 0;
        if (!SymGroup::GetSubgroup(full, first, d, rot, refl))
            return false;
        first = rot;
        second = refl;
    }
    else if (!SymGroup::GetRotationalSubgroup(full, first, d) || !SymGroup::GetReflectiveSubgroup(full, second, d))
        return false;
    mSubgroupChoice[0] = first;
    mSubgroupChoice[1] = second;
    // Made before either group pointer changes, so a failure here leaves the current group in
    // place.
    std::unique_ptr<SymGroup> subgroup = full->CreateSubgroup(d);
    if (!subgroup)
        return false;

    if (fullKept)
        mGroup.reset();
    else
        mFullGroup = std::move(mGroup);
    mGroup = std::move(subgroup);
    // Read now because mGroup is moved away in the SetFaceTypes call below.
    mReflexible = mGroup->mReflection != SymGroup::kChiral;

    for (ElemList* list : {static_cast<ElemList*>(&mFaces), static_cast<ElemList*>(&mVerts)})
    {
        int counter = 0;
        for (FaceVert* e = list->mFirst; e; e = e->mNext)
            AssignSubgroupTypes(e, counter);
        // A separate pass, because marks set on elements further along must last until the
        // numbering loop has reached them.
        for (FaceVert* e = list->mFirst; e; e = e->mNext)
            e->mFlags &= ~FaceVert::kVisitMark;
    }

    // Edges are rebuilt by the analysis, so only a face or vertex stays selected.
    PolyElement* selected = mSelectedElement && !mSelectedElement->IsEdge() ? mSelectedElement : nullptr;
    // Taken before the types are rebuilt and put back afterwards.
    FaceVert* selectedFaces[2] = {GetSide(false).GetSelectedFace(), GetSide(true).GetSelectedFace()};
    SetFaceTypes(std::move(mGroup), sRecolourOnSymmetryChange, false);
    mFacetingDirty = true;
    mSelectedElement = selected;
    GetSide(false).SetSelectedFace(selectedFaces[0]);
    GetSide(true).SetSelectedFace(selectedFaces[1]);
    if (mAugmentation)
        mAugmentation->Rebuild();
    GetShell().InfoNeedsUpdate(15);
    return true;
}
