/*
 * Manages the lifetime of a model's augmentation state and answers which faces its preview
 * affects. GetAugmenter makes the state on first use, and each Augmenter enters itself in a global
 * set so that EndAugmentPreviewsIn can find the ones showing in a closing pane. Clear ends a
 * preview and drops everything tied to the solid, while Refresh drops just the matched faces.
 * Targets mark their face's type while they exist, and PreviewCovers reads that mark.
 */
#include "operations/Augmenter.h"

#include "kernel/ColorRGB.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/StellationOptions.h"

#include <memory>
#include <unordered_set>

namespace
{
// Kept past static destruction: models held by statics may go after it.
std::unordered_set<Augmenter*>& LiveAugmenters()
{
    static auto* live = new std::unordered_set<Augmenter*>;
    return *live;
}

// A face type that receives copies, or the mirror of one while reflexibility is kept.
bool IsAugmentTargetType(const FaceType* type)
{
    if (!type)
        return false;
    if (type->mFlags & kFaceTypeAugmentTarget)
        return true;
    return IsReflexibilityMaintained() && type->mMirrorFace && (type->mMirrorFace->mFlags & kFaceTypeAugmentTarget);
}
}  // namespace

AugmentTarget::AugmentTarget(FaceVert* face, AugmentTarget*& first, AugmentTarget*& last) : mFace(face)
{
    ListAppend(this, first, last);
    if (mFace && mFace->mFaceType)
        mFace->mFaceType->mFlags |= kFaceTypeAugmentTarget;
}

// Writes to the face's type, so the face and its type must still exist when a target is deleted.
AugmentTarget::~AugmentTarget()
{
    FreePlacements();
    if (mFace && mFace->mFaceType)
        mFace->mFaceType->mFlags &= ~kFaceTypeAugmentTarget;
}

void AugmentTarget::FreePlacements()
{
    ListDeleteAll(mFirstPlacement, mLastPlacement);
    // It points into the list just deleted and would dangle otherwise.
    mCurrentPlacement = nullptr;
}

AugmentAttachNode::AugmentAttachNode(SimpleFace* face, AugmentAttachNode*& ring) : mFace(face)
{
    RingJoin(this, ring);
}

Augmenter::Augmenter()
{
    LiveAugmenters().insert(this);
}

Augmenter::~Augmenter()
{
    LiveAugmenters().erase(this);
    FreeAttachRing();
    FreeTargets();
}

void Augmenter::FreeAttachRing()
{
    if (!mAttachRing)
        return;
    // Open the ring and delete it as a list.
    AugmentAttachNode* node = mAttachRing;
    // Cutting the link from the tail back to the head gives the loop its end; a single node is its
    // own prev, so it too ends up with a null next.
    node->prev->next = nullptr;
    while (node)
    {
        AugmentAttachNode* next = node->next;
        delete node;
        node = next;
    }
    mAttachRing = nullptr;
}

void Augmenter::FreeTargets()
{
    ListDeleteAll(mFirstTarget, mLastTarget);
}

void Augmenter::Clear()
{
    // The ring's nodes point at faces of mAddedModel, so they go before the solid does.
    FreeAttachRing();
    FreeTargets();
    mAddedModel.reset();
    mTriangulations.clear();
    mFilePath.clear();
    mFlags = 0;
    mHeight = 0.0;
    mExplosion = 0.0;
    mTopRatio = 1.0;
    mFace = nullptr;
    if (mPreviewView)
    {
        // The member is nulled before the shell is called, so code run by those calls already sees
        // no preview.
        void* view = mPreviewView;
        mPreviewView = nullptr;
        Shell& shell = GetShell();
        shell.SetViewMessage(view, std::string());
        shell.InvalidateView(view);
        shell.UpdateAllViewButtons();
    }
}

void Augmenter::Refresh()
{
    FreeAttachRing();
    FreeTargets();
}

bool Augmenter::PreviewHidesAttachFaces(const void* view) const
{
    return mPreviewView && view == mPreviewView && !(mFlags & kKeepCoincidentFaces) &&
           IsZeroTol(mExplosion, kTol);
}

bool Augmenter::PreviewCovers(const FaceVert* face) const
{
    if (face == mFace)
        return true;
    if (!face || !(mFlags & kWhichFacesMask) || !IsAugmentTargetType(face->mFaceType))
        return false;
    // The colour is compared with the chosen face's, so without a chosen face this filter lets
    // nothing through.
    return !(mFlags & kOnlySameColor) || (mFace && ColorEqual(face->mColor, mFace->mColor));
}

Augmenter& GetAugmenter(Poly& poly)
{
    if (!poly.mAugmentation)
    {
        auto augmenter = std::make_unique<Augmenter>();
        augmenter->mPoly = &poly;
        augmenter->Reset();
        poly.mAugmentation = std::move(augmenter);
    }
    return static_cast<Augmenter&>(*poly.mAugmentation);
}

void EndAugmentPreviewsIn(const void* view)
{
    if (!view)
        return;
    // Clear leaves the set itself unchanged, so calling it inside this loop does not upset the
    // iteration.
    for (Augmenter* augmenter : LiveAugmenters())
        if (augmenter->mPreviewView == view)
        {
            // The pane is going: the preview ends without a word to it.
            augmenter->mPreviewView = nullptr;
            augmenter->Clear();
        }
}

const Augmenter& GetAugmenter(const Poly& poly)
{
    // One shared read-only instance serves all models without an augmentation, so reading does not
    // create one.
    static const Augmenter kNone;
    return poly.mAugmentation ? static_cast<const Augmenter&>(*poly.mAugmentation) : kNone;
}
