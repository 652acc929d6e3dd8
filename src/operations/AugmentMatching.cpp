/*
 * Builds and steps through the ways of gluing an added model onto one or more faces of a
 * polyhedron. The state lives in the Augmenter: a ring of faces the added model can attach by, and
 * a list of target faces, each with its own list of placements and a current one.
 * BeginAugmentation fills both and calls StepMatchingFace, which fits a ring face to the targets
 * and picks a starting combination. The orientation methods then move the current placements like
 * the digits of a counter. CollectCopies turns the current placements into world transforms, one
 * per face to be covered, so it needs the targets and their placements in place first.
 */
#include "kernel/BigUInt.h"
#include "kernel/Messages.h"
#include "kernel/Shell.h"
#include "kernel/Vec3D.h"
#include "model/FacePlacement.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/StellationOptions.h"
#include "operations/Augmenter.h"
#include "stellation/Stellation.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace
{
// The face as the placements see it: in its own frame, so that one placement serves its whole type.
PlacementTarget LocalTarget(const FaceVert& face)
{
    PlacementTarget target;
    const Transform3D toLocal = face.GetWorldToLocal(false);
    for (int i = 0; i < face.mNumSides; ++i)
    {
        // A missing neighbour is skipped, so the target may end up with fewer corners than
        // mNumSides.
        if (!face.mNeighbours[i])
            continue;
        Vec3D p;
        toLocal.Apply(p, face.mNeighbours[i]->mPoint);
        target.corners.push_back(p);
    }
    target.zAxis = Vec3D{0.0, 0.0, 1.0};
    target.reversedNormal = (face.mFlags & FaceVert::kReverseNorm) != 0;
    target.typeRots = face.GetNumRots();
    return target;
}

// The ways of laying the added face on the target face, moved into the target; false for none.
bool FindTargetPlacements(const SimpleFace& added, AugmentTarget& target, uint32_t flags)
{
    const uint32_t options = (flags & Augmenter::kExcavate) ? SimpleFace::kPlaceFromOtherSide : 0;
    std::unique_ptr<FacePlacementList> list = added.FindPlacements(LocalTarget(*target.mFace), options);
    if (!list || !list->mFirst)
        return false;
    // The old placements go only once a new, non-empty list is in hand, so a face that does not
    // fit leaves the target's placements as they were.
    target.FreePlacements();
    for (const FacePlacement* p = list->mFirst; p; p = p->next)
    {
        auto* placement = new (std::nothrow) AugmentPlacement;
        if (!placement)
            return false;
        placement->mStart = p->mStart;
        placement->mDirection = p->mDirection;
        placement->mOtherSide = p->mMirrored;
        // This transform takes the added model into the target face's own frame, not into the
        // world; CollectCopies multiplies it by the face's local frame to get there.
        placement->mTransform = p->mTransform;
        ListAppend(placement, target.mFirstPlacement, target.mLastPlacement);
    }
    // Each new fit starts on its first placement. ChooseConvexPlacements counts on this when it
    // runs through the combinations.
    target.mCurrentPlacement = target.mFirstPlacement;
    return true;
}

int CountPlacements(const AugmentTarget& target)
{
    int n = 0;
    for (const AugmentPlacement* p = target.mFirstPlacement; p; p = p->next)
        ++n;
    return n;
}

// Zero-based position of the current placement. With no current placement the walk runs to the end
// and gives the full count.
int PlacementPosition(const AugmentTarget& target)
{
    int n = 0;
    for (const AugmentPlacement* p = target.mFirstPlacement; p && p != target.mCurrentPlacement; p = p->next)
        ++n;
    return n;
}

// A face's plane, its normal pointing away from the centre, with the corners that lie in it by right.
struct FacePlane
{
    Vec3D normal;
    // Distance of the plane from the origin along normal; MakePlane keeps it at zero or above by
    // flipping the normal.
    double offset = 0.0;
    std::vector<Vec3D> corners;
};

// Sums a cross term for each edge (Newell's method), so the normal draws on all corners and does
// not hang on three that might lie in a line. Fewer than three corners, or corners that enclose no
// area, leave nothing to normalize and give false. The direction the corners run in does not
// matter, because the sign is settled afterwards from the offset.
bool MakePlane(std::vector<Vec3D> corners, FacePlane& plane)
{
    Vec3D normal;
    for (size_t k = 0; k < corners.size(); ++k)
    {
        const Vec3D& a = corners[k];
        const Vec3D& b = corners[(k + 1) % corners.size()];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    if (corners.size() < 3 || !Vec3Normalize(normal))
        return false;
    plane.offset = Vec3Dot(normal, corners[0]);
    // The origin serves as the centre. With a unit normal (0, 0, 1) and a first corner at z = -2,
    // the offset is -2, so the normal becomes (0, 0, -1) and the offset 2.
    if (plane.offset < 0.0)
    {
        Vec3Negate(normal);
        plane.offset = -plane.offset;
    }
    plane.normal = normal;
    plane.corners = std::move(corners);
    return true;
}

// Whether the copies as placed now leave a convex model in which no two faces share a plane: with a
// regular-faced model and solid, the result then keeps every face as it was, regular.
bool PlacementKeepsConvex(const Augmenter& augmenter)
{
    const Poly& poly = *augmenter.mPoly;
    const SimplePoly& added = *augmenter.mAddedModel;
    const SimpleFace* attach = augmenter.mAttachRing ? augmenter.mAttachRing->mFace : nullptr;
    const std::vector<Augmenter::Copy> copies = augmenter.CollectCopies(augmenter.mFlags);
    std::vector<FacePlane> planes;
    std::vector<Vec3D> points;
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        points.push_back(v->mPoint);
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        // A face that carries a copy ends up inside the joined solid, so it bounds nothing and
        // must not be tested. The added model's attaching face is left out below for the same
        // reason.
        if (std::any_of(copies.begin(), copies.end(), [f](const Augmenter::Copy& c) { return c.face == f; }))
            continue;
        std::vector<Vec3D> corners;
        for (int i = 0; i < f->mNumSides; ++i)
            if (f->mNeighbours[i])
                corners.push_back(f->mNeighbours[i]->mPoint);
        FacePlane plane;
        if (!MakePlane(std::move(corners), plane))
            return false;
        planes.push_back(std::move(plane));
    }
    for (const Augmenter::Copy& copy : copies)
    {
        for (int v = 0; v < added.mNumVerts; ++v)
        {
            if (added.mVerts[v].mFlags & SimpleElem::kTemp)
                continue;
            Vec3D p;
            copy.transform.Apply(p, added.mVerts[v].mPos);
            points.push_back(p);
        }
        for (int f = 0; f < added.mNumFaces; ++f)
        {
            const SimpleFace& face = added.mFaces[f];
            if ((face.mFlags & SimpleElem::kTemp) || &face == attach)
                continue;
            std::vector<Vec3D> corners;
            for (int k = 0; k < face.mNum; ++k)
            {
                Vec3D p;
                copy.transform.Apply(p, face.GetVert(k)->mPos);
                corners.push_back(p);
            }
            FacePlane plane;
            if (!MakePlane(std::move(corners), plane))
                return false;
            planes.push_back(std::move(plane));
        }
    }
    double size = 0.0;
    for (const Vec3D& p : points)
        size = std::max(size, Vec3Length(p));
    // The tolerance grows with the farthest point, so the answer does not depend on the scale of
    // the model.
    const double tol = 1e-6 * size;
    for (const FacePlane& plane : planes)
    {
        // A plane through the centre cannot tell inside from outside.
        if (plane.offset < tol)
            return false;
        for (const Vec3D& p : points)
        {
            // Signed distance from the plane, positive on the outside. A point beyond the
            // tolerance means the solid is not convex there.
            const double d = Vec3Dot(plane.normal, p) - plane.offset;
            if (d > tol)
                return false;
            // A point lying in the plane is allowed only where it coincides with one of the face's
            // own corners. Any other one means a second face continues this plane, and the two
            // would merge into one larger face. Corners shared by the model and a copy appear
            // twice among the points, and both pass by this comparison.
            if (d > -tol && std::none_of(plane.corners.begin(), plane.corners.end(),
                                          [&](const Vec3D& c) { return Vec3Equal(c, p, tol); }))
                return false;
        }
    }
    return true;
}

// Starts the preview on the first combination of placements that keeps the model convex with all its
// faces as they were, when there is one among a few; otherwise on the first.
void ChooseConvexPlacements(Augmenter& augmenter)
{
    constexpr int kMostTried = 64;
    // An exploded copy no longer touches the model and an excavation cuts into it, so neither can
    // give a convex whole and the search is pointless.
    if (!augmenter.mPoly || !augmenter.mAddedModel || !augmenter.mFace || augmenter.mFace->IsVert() ||
        augmenter.mExplosion != 0.0 || (augmenter.mFlags & Augmenter::kExcavate))
        return;
    int combinations = 1;
    for (const AugmentTarget* target = augmenter.mFirstTarget; target; target = target->next)
    {
        // The product is checked after each factor, which also stops it before it can grow out of
        // range. Targets with 3 and 4 placements give 12 combinations; a third with 6 would give
        // 72, above the limit, and the first placements stay.
        combinations *= std::max(1, CountPlacements(*target));
        if (combinations > kMostTried)
            return;
    }
    if (combinations < 2)
        return;
    for (int tried = 0; tried < combinations; ++tried)
    {
        if (PlacementKeepsConvex(augmenter))
            return;
        // The next combination, the first target the fastest digit.
        for (AugmentTarget* target = augmenter.mFirstTarget; target; target = target->next)
        {
            if (target->mCurrentPlacement && target->mCurrentPlacement->next)
            {
                target->mCurrentPlacement = target->mCurrentPlacement->next;
                break;
            }
            // Wraps this digit and carries on to the next target. After as many steps as there are
            // combinations, every digit has wrapped.
            target->mCurrentPlacement = target->mFirstPlacement;
        }
    }
    // None does: every target is back on its first placement.
}

// Does nothing when no preview view is set, so the stepping code can call it in either case.
void ShowPreviewMessage(const Augmenter& augmenter, const char* text)
{
    if (augmenter.mPreviewView)
        GetShell().SetViewMessage(augmenter.mPreviewView, text);
}

// The improper motion that carries the face onto its mirror image `to`, corner onto corner; false
// when the two are no mirror images.
bool FindMirrorMap(const FaceVert& from, const FaceVert& to, Transform3D& out)
{
    const int n = from.mNumSides;
    if (n < 3 || to.mNumSides != n || !from.mNeighbours[0])
        return false;
    for (int i = 0; i < n; ++i)
        if (!from.mNeighbours[i] || !to.mNeighbours[i])
            return false;
    Vec3D e1, e2;
    // The frame on the first face has its x axis towards corner 0 and its z axis along the normal.
    // Each try below lays that x axis towards another corner k of the second face.
    Vec3Sub(e1, from.mNeighbours[0]->mPoint, from.mCentroid);
    if (!Vec3Normalize(e1))
        return false;
    const Vec3D e3 = from.GetNormal();
    Vec3Cross(e2, e3, e1);
    Transform3D toFrame;
    toFrame.SetWorldToFrame(from.mCentroid, e1, e2, e3);
    const Vec3D f3 = to.GetNormal();
    for (int k = 0; k < n; ++k)
    {
        Vec3D f1, f2;
        Vec3Sub(f1, to.mNeighbours[k]->mPoint, to.mCentroid);
        if (!Vec3Normalize(f1))
            continue;
        // The mirror turns the frame over: y goes the other way.
        Vec3Cross(f2, f1, f3);
        Transform3D fromFrame, map;
        fromFrame.SetFrameToWorld(to.mCentroid, f1, f2, f3);
        // The right-hand factor acts first: a point goes from the world into the first face's
        // frame, then out through the flipped frame of the second.
        Transform3D::Multiply(map, fromFrame, toFrame);
        // The second face may list its corners in either sense, so both are tried.
        for (int direction = -1; direction <= 1; direction += 2)
        {
            bool all = true;
            for (int i = 0; i < n && all; ++i)
            {
                Vec3D image;
                map.Apply(image, from.mNeighbours[i]->mPoint);
                // The double remainder keeps the index in range when counting backwards: with n =
                // 5, k = 0, direction = -1 and i = 1, -1 % 5 is -1, plus 5 is 4, so corner 4 is
                // compared.
                all = Vec3Equal(image, to.mNeighbours[((k + direction * i) % n + n) % n]->mPoint, 1e-6);
            }
            if (all)
            {
                out = map;
                return true;
            }
        }
    }
    return false;
}

// Exact comparison without tolerance: colours that differ slightly count as different.
bool SameColor(const ColorRGB& a, const ColorRGB& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
}  // namespace

// Sets up the added model, the targets and the attach ring, then fits the first face. Returns
// false without a stellation face of at least three sides, when the height step fails, or when no
// attach face fits the chosen face. In that last case the ring, the targets and the added model
// are released again.
bool BeginAugmentation(Poly& poly, uint32_t flags, Augmenter& augmenter)
{
    FaceVert* face = poly.GetStellationFace();
    if (!face || face->mNumSides <= 2)
        return false;
    if (!GetAugmentationHeight(poly, flags, face, augmenter))
        return false;
    augmenter.mAddedModel->SetNormals(true);
    // From here on the flags stored in the augmenter count, not the ones passed in.
    flags = augmenter.mFlags;

    // The constructor is given both ends of the list, so the result is not kept. The chosen face
    // goes in first, and StepMatchingFace relies on that: the first target decides which attach
    // faces are usable.
    new AugmentTarget(face, augmenter.mFirstTarget, augmenter.mLastTarget);
    const uint32_t which = flags & Augmenter::kWhichFacesMask;
    if ((which == Augmenter::kAllSameShapeAndSize || which == Augmenter::kAllSameShape) && face->mFaceType)
    {
        const bool allowScale = which == Augmenter::kAllSameShape;
        // One target stands for a whole face type, through the type's first face; CollectCopies
        // spreads it over the others. The chosen face's own type is skipped because it is already
        // in the list.
        for (FaceType* type = GetStellationOf(*face)->mSide.mFirstFaceType; type; type = type->mNextFaceType)
        {
            if (type == face->mFaceType || !type->mFirstFace)
                continue;
            if (type->mFirstFace->mNumSides == face->mNumSides && type->mFirstFace->IsCongruent(face, allowScale))
                new AugmentTarget(type->mFirstFace, augmenter.mFirstTarget, augmenter.mLastTarget);
        }
    }

    SimplePoly& added = *augmenter.mAddedModel;
    // A built solid is attached by its face 0 alone, so there is nothing to search or sort.
    if (flags & Augmenter::kBuiltSolids)
        new AugmentAttachNode(&added.mFaces[0], augmenter.mAttachRing);
    else
    {
        std::vector<SimpleFace*> faces;
        for (int f = 0; f < added.mNumFaces; ++f)
        {
            SimpleFace& candidate = added.mFaces[f];
            if (!(candidate.mFlags & SimpleElem::kTemp) && candidate.mNum == face->mNumSides)
                faces.push_back(&candidate);
        }
        // The model's own first face first, then the more symmetric faces, then by type and place.
        std::stable_sort(faces.begin(), faces.end(), [&added](const SimpleFace* a, const SimpleFace* b) {
            const bool aFirst = a == &added.mFaces[0], bFirst = b == &added.mFaces[0];
            if (aFirst != bFirst)
                return aFirst;
            if (a->mRots != b->mRots)
                return a->mRots > b->mRots;
            if (a->mId != b->mId)
                return a->mId < b->mId;
            return a->GetIndex() < b->GetIndex();
        });
        std::vector<int32_t> types;
        for (SimpleFace* candidate : faces)
        {
            // Faces of one type attach alike; a model without types offers each face.
            if (candidate->mId >= 0)
            {
                // Since the list is sorted, the face kept for a type is its first in that order,
                // which is face 0 for the type of face 0.
                if (std::find(types.begin(), types.end(), candidate->mId) != types.end())
                    continue;
                types.push_back(candidate->mId);
            }
            new AugmentAttachNode(candidate, augmenter.mAttachRing);
        }
    }

    // Step 0 tries the head of the ring itself and drops faces that do not fit, so success means
    // at least one usable attach face.
    if (!augmenter.StepMatchingFace(0))
    {
        const uint32_t source = flags & Augmenter::kSourceMask;
        const char* what = source == Augmenter::kAddLibraryModel ? "built-in model"
                           : source == Augmenter::kAddFileModel  ? "file"
                                                                 : "model in memory";
        if (!(flags & Augmenter::kBuiltSolids))
            ErrorMessage("Can't augment using %s: model\ndoesn't have any matching %d-sided faces", what,
                         face->mNumSides);
        augmenter.FreeAttachRing();
        augmenter.FreeTargets();
        augmenter.mAddedModel.reset();
        return false;
    }
    return true;
}

// Moves to the next face of the ring for a positive step, to the previous for a negative one, and
// tries the head again for zero. Faces that do not fit the first target are deleted on the way.
// Returns the face now in use, or null when there is no ring or target, or when the last face of
// the ring has failed.
AugmentAttachNode* Augmenter::StepMatchingFace(int step)
{
    if (!mAttachRing || !mFirstTarget)
        return nullptr;
    AugmentAttachNode* const oldHead = mAttachRing;
    AugmentAttachNode* candidate = step > 0 ? mAttachRing->next : step < 0 ? mAttachRing->prev : mAttachRing;
    AugmentTarget* first = mFirstTarget;
    while (!FindTargetPlacements(*candidate->mFace, *first, mFlags))
    {
        // A face that fits nowhere leaves the ring; each failure shrinks it, so the walk ends.
        AugmentAttachNode* following = step < 0 ? candidate->prev : candidate->next;
        // A node that is its own neighbour is the last one. This must be read before the
        // unlinking, while the links still hold.
        const bool last = following == candidate;
        if (candidate == mAttachRing)
            mAttachRing = last ? nullptr : following;
        RingUnlink(candidate);
        delete candidate;
        if (last)
            return nullptr;
        candidate = following;
    }
    // The step is tested first because with step 0 the old head may already be deleted. For other
    // steps the walk reaches the old head only after all the other faces have gone, so arriving
    // here on it means that it fits.
    if (step != 0 && candidate == oldHead)
        ShowPreviewMessage(*this, "There is only one matching face\nin the model being added");

    const uint32_t which = mFlags & kWhichFacesMask;
    const int chosenRots = mFace ? std::max(1, mFace->GetNumRots()) : 1;
    // The target keeps its rotations when their number divides that of the added face. A face with
    // 6 rotations on a target with 3 gives 6 % 3 = 0 and keeps them; one with 2 on a target with 4
    // leaves 2, and the warning follows. With only the single face augmented, this is not asked.
    bool symmetric = which == 0 || candidate->mFace->mRots % chosenRots == 0;
    // Set before the convexity search, which reads the head of the ring to know which added face
    // is glued and hidden.
    mAttachRing = candidate;
    for (AugmentTarget* target = mFirstTarget->next; target;)
    {
        // Taken now, because the target may be deleted below.
        AugmentTarget* next = target->next;
        if (!FindTargetPlacements(*candidate->mFace, *target, mFlags))
        {
            ListRemove(target, mFirstTarget, mLastTarget);
            delete target;
        }
        else if (which != 0)
            symmetric = symmetric && candidate->mFace->mRots % std::max(1, target->mFace->GetNumRots()) == 0;
        target = next;
    }
    ChooseConvexPlacements(*this);
    if (mPreviewView)
        GetShell().InvalidateView(mPreviewView);
    // Stepping round to the same face does not repeat the warning.
    if (!symmetric && (step == 0 || candidate != oldHead))
        WarningMessage("Warning: this augmentation will result in a\npolyhedron with less symmetry than the original.");
    return candidate;
}

// Counts up with the first target as the fastest digit: a target with a further placement takes it
// and ends the walk, one at its end wraps and passes the carry on. With 3 and 2 placements,
// positions (2, 0) become (0, 1), and (2, 1) returns to (0, 0).
void Augmenter::NextOrientation()
{
    bool changed = false;
    for (AugmentTarget* target = mFirstTarget; target; target = target->next)
    {
        if (!target->mCurrentPlacement)
            continue;
        AugmentPlacement* next = target->mCurrentPlacement->next;
        if (next)
        {
            target->mCurrentPlacement = next;
            changed = true;
            break;
        }
        // Wrapping back from a later placement is a change too. Only when no target has a second
        // placement does this stay false and the message appear.
        changed = changed || target->mCurrentPlacement != target->mFirstPlacement;
        target->mCurrentPlacement = target->mFirstPlacement;
    }
    if (!changed)
        ShowPreviewMessage(*this, "There is only one orientation");
    if (mPreviewView)
        GetShell().InvalidateView(mPreviewView);
}

// The exact reverse of NextOrientation: a target on its first placement goes to its last and
// borrows from the next target, so (0, 1) with 3 and 2 placements becomes (2, 0).
void Augmenter::PrevOrientation()
{
    bool changed = false;
    for (AugmentTarget* target = mFirstTarget; target; target = target->next)
    {
        if (!target->mCurrentPlacement)
            continue;
        AugmentPlacement* prev = target->mCurrentPlacement->prev;
        if (prev)
        {
            target->mCurrentPlacement = prev;
            changed = true;
            break;
        }
        changed = changed || target->mCurrentPlacement != target->mLastPlacement;
        target->mCurrentPlacement = target->mLastPlacement;
    }
    if (!changed)
        ShowPreviewMessage(*this, "There is only one orientation");
    if (mPreviewView)
        GetShell().InvalidateView(mPreviewView);
}

// The product of the placement counts, held in a BigUInt because it grows by a factor with each
// target: ten targets with 10 placements each already exceed 32 bits. A target without placements
// counts as 1, so it does not turn the product into zero.
void Augmenter::CountCombinations(BigUInt& out) const
{
    out = BigUInt();
    out.AddWord(1);
    for (const AugmentTarget* target = mFirstTarget; target; target = target->next)
        out.MulWord(uint32_t(std::max(1, CountPlacements(*target))));
}

// Zero-based number of the current combination, in the order NextOrientation counts. Going from
// the last target to the first makes the first the lowest digit: with 3 and 2 placements at
// positions (2, 1), the second gives 1, then 1 * 3 + 2 = 5, the last of the six combinations.
void Augmenter::GetCombinationIndex(BigUInt& out) const
{
    out = BigUInt();
    out.AddWord(0);
    for (const AugmentTarget* target = mLastTarget; target; target = target->prev)
    {
        out.MulWord(uint32_t(std::max(1, CountPlacements(*target))));
        out.AddWord(uint32_t(PlacementPosition(*target)));
    }
}

void Augmenter::Rebuild()
{
    Refresh();
    if (!mPoly || !mAddedModel || !mPreviewView)
        return;
    void* view = mPreviewView;
    // The solid in preview stays: the height step keeps it while a preview view is set.
    if (!BeginAugmentation(*mPoly, mFlags, *this))
    {
        // The view is put back before Clear, so that Clear runs with the view that was set when
        // the rebuild began.
        mPreviewView = view;
        Clear();
    }
}

// Lists the copies for the current placements: first those of each target and its face type, then,
// if reflexibility is to be kept, their mirror images. Targets without a current placement give
// none. The flags are a parameter, so a caller may ask with others than the stored ones.
std::vector<Augmenter::Copy> Augmenter::CollectCopies(uint32_t flags) const
{
    std::vector<Copy> copies;
    const uint32_t which = flags & kWhichFacesMask;
    const bool colorFilter = (flags & kOnlySameColor) != 0 && mFace;
    // base: where the copy goes before the explosion moves it.
    auto add = [&](FaceVert* face, const Transform3D& base, bool otherSide, bool mirrored) {
        Copy copy;
        copy.face = face;
        copy.mirrored = mirrored;
        // A copy on a face of another colour is still listed, only marked, so the caller has to
        // look at colorMatches.
        copy.colorMatches = !colorFilter || SameColor(face->mColor, mFace->mColor);
        copy.transform = base;
        if (mExplosion != 0.0 && mAddedModel)
        {
            Vec3D shift;
            if (flags & kExplodeAlongNormal)
            {
                shift = face->GetNormal();
                // A copy laid from the other side moves against the normal, away from the face on
                // its own side.
                Vec3Scale(shift, shift, otherSide ? -mExplosion : mExplosion);
            }
            else
            {
                Vec3D centroid;
                int count = 0;
                for (int v = 0; v < mAddedModel->mNumVerts; ++v)
                {
                    if (mAddedModel->mVerts[v].mFlags & SimpleElem::kTemp)
                        continue;
                    Vec3AddTo(centroid, mAddedModel->mVerts[v].mPos);
                    ++count;
                }
                // The average is taken over the vertices not marked kTemp; with none, the centroid
                // stays at the origin and the division is avoided.
                if (count > 0)
                    Vec3Scale(centroid, centroid, 1.0 / count);
                // The centroid's place in the world, seen from the origin, gives the direction and
                // the measure of the shift. With the centroid 2 from the origin and an explosion
                // of 0.5, the copy moves outwards by 1.
                copy.transform.Apply(shift, centroid);
                Vec3Scale(shift, shift, mExplosion);
            }
            Transform3D move;
            // A frame with the unit axes and its origin at the shift is a pure translation. As the
            // left factor below, it acts after the copy has been placed.
            move.SetFrameToWorld(shift, Vec3D{1.0, 0.0, 0.0}, Vec3D{0.0, 1.0, 0.0}, Vec3D{0.0, 0.0, 1.0});
            Transform3D moved;
            Transform3D::Multiply(moved, move, copy.transform);
            copy.transform = moved;
        }
        copies.push_back(copy);
    };
    // Every face of the type takes the placement in its own frame.
    auto addType = [&](FaceVert* first, const Transform3D& onFirst, const AugmentPlacement& placement, bool mirrored) {
        const Transform3D firstToLocal = first->GetWorldToLocal(false);
        for (FaceVert* face = first; face; face = face->mNextOfType)
        {
            Transform3D local, base;
            Transform3D::Multiply(local, firstToLocal, onFirst);
            // The placement is first expressed relative to the first face, then carried out
            // through the frame of each face of the type, so all of them get the same relative
            // position.
            Transform3D::Multiply(base, face->GetLocalFrame(false), local);
            add(face, base, placement.mOtherSide, mirrored);
        }
    };
    for (const AugmentTarget* target = mFirstTarget; target; target = target->next)
    {
        if (!target->mCurrentPlacement)
            continue;
        Transform3D onTarget;
        Transform3D::Multiply(onTarget, target->mFace->GetLocalFrame(false), target->mCurrentPlacement->mTransform);
        // When just the chosen face is augmented, or the face has no type to spread over, the
        // single copy goes on the target itself.
        if (which == 0 || !target->mFace->mFaceType || !target->mFace->mFaceType->mFirstFace)
            add(target->mFace, onTarget, target->mCurrentPlacement->mOtherSide, false);
        else
            addType(target->mFace->mFaceType->mFirstFace, [&] {
                // The placement is kept for the target's face; carry it to the type's first face.
                Transform3D toFirst, local;
                Transform3D::Multiply(local, target->mFace->GetWorldToLocal(false), onTarget);
                Transform3D::Multiply(toFirst, target->mFace->mFaceType->mFirstFace->GetLocalFrame(false), local);
                return toFirst;
            }(), *target->mCurrentPlacement, false);
    }
    if (which != 0 && IsReflexibilityMaintained())
    {
        // The mirror type's copies are the mirror images of the type's, laid by the motion that
        // carries a face of the type onto its mirror image.
        for (const AugmentTarget* target = mFirstTarget; target; target = target->next)
        {
            const FaceType* type = target->mFace->mFaceType;
            const FaceType* mirror = type ? type->mMirrorFace : nullptr;
            // A type that is its own mirror image is covered already, and a mirror type marked as
            // a target gets copies by its own placement; going on here would cover those faces
            // twice.
            if (!target->mCurrentPlacement || !mirror || mirror == type || !mirror->mFirstFace ||
                (mirror->mFlags & kFaceTypeAugmentTarget))
                continue;
            Transform3D reflect;
            if (!FindMirrorMap(*target->mFace, *mirror->mFirstFace, reflect))
                continue;
            Transform3D onTarget, onMirror;
            Transform3D::Multiply(onTarget, target->mFace->GetLocalFrame(false), target->mCurrentPlacement->mTransform);
            // The reflection acts last, on the copy already standing in the world. It makes the
            // copy itself a mirror image, hence the mirrored mark on all copies laid from it.
            Transform3D::Multiply(onMirror, reflect, onTarget);
            addType(mirror->mFirstFace, onMirror, *target->mCurrentPlacement, true);
        }
    }
    return copies;
}
