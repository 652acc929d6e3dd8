#pragma once

#include "kernel/LinkNode.h"
#include "kernel/Transform3D.h"
#include "kernel/Vec3D.h"
#include "model/PolyAugmentation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BigUInt;
class FaceVert;
class Poly;
class SimpleFace;
class SimplePoly;
struct LibraryEntry;

// One way of laying the attach face of the solid being added onto a target face: where its corners
// start, in which order they run, on which side the copy lies, and the map from the solid into the
// local frame of the target face (so that one placement serves every face of the target's type).
class AugmentPlacement : public LinkNode<AugmentPlacement>
{
public:
    int32_t mStart = 0;
    int32_t mDirection = 0;  // 0: the corners in the same order, 1: in the opposite order
    bool mOtherSide = false;
    Transform3D mTransform;
};

// A face of the model that receives a copy of the solid, with its placements. While it exists its
// face type is marked as a target.
class AugmentTarget : public LinkNode<AugmentTarget>
{
public:
    // Links the target at the tail of the list and marks the face's type.
    AugmentTarget(FaceVert* face, AugmentTarget*& first, AugmentTarget*& last);
    ~AugmentTarget() override;

    void FreePlacements();

    FaceVert* mFace;
    AugmentPlacement* mFirstPlacement = nullptr;  // owned
    AugmentPlacement* mLastPlacement = nullptr;
    AugmentPlacement* mCurrentPlacement = nullptr;
};

// A face of the solid being added that may be laid on the model; a node of the attach ring.
class AugmentAttachNode : public RingNode<AugmentAttachNode>
{
public:
    // Joins the node at the end of the ring.
    AugmentAttachNode(SimpleFace* face, AugmentAttachNode*& ring);

    SimpleFace* mFace;
};

// The augmentation state of one model: the solid being added, where its copies go and how the
// preview shows them. A Poly owns one from its first use (GetAugmenter); making and destroying the
// Poly resets it.
class Augmenter final : public PolyAugmentation
{
public:
    // Flags (mFlags), which the dialog keeps between uses. The source: exactly one of these.
    static constexpr uint32_t kAddPyramid = 0x1;
    static constexpr uint32_t kAddCupola = 0x2;
    static constexpr uint32_t kAddPrism = 0x4;
    static constexpr uint32_t kAddAntiprism = 0x8;
    static constexpr uint32_t kAddMemoryModel = 0x10;
    static constexpr uint32_t kAddLibraryModel = 0x20;
    static constexpr uint32_t kAddFileModel = 0x40;
    static constexpr uint32_t kBuiltSolids = 0xf;
    static constexpr uint32_t kSourceMask = 0x7f;
    // Height modes: 0x700 for pyramids, 0x300 of them for prisms.
    static constexpr uint32_t kPyramidHeightMask = 0x700;
    static constexpr uint32_t kPrismHeightMask = 0x300;
    static constexpr uint32_t kHeightGuess = 0x000;
    static constexpr uint32_t kHeightEqualEdges = 0x100;
    static constexpr uint32_t kHeightFaceRadius = 0x200;
    static constexpr uint32_t kHeightFaceDiameter = 0x300;
    static constexpr uint32_t kHeightTouchSphere = 0x400;
    static constexpr uint32_t kHeightUnitEdges = 0x500;
    static constexpr uint32_t kHeightUnit = 0x600;
    static constexpr uint32_t kCrossed = 0x1000;
    static constexpr uint32_t kUseDual = 0x2000;
    static constexpr uint32_t kWhichFacesMask = 0xc000;
    static constexpr uint32_t kAllOfType = 0x4000;
    static constexpr uint32_t kAllSameShapeAndSize = 0x8000;
    static constexpr uint32_t kAllSameShape = 0xc000;
    static constexpr uint32_t kExcavate = 0x10000;
    static constexpr uint32_t kKeepModelColors = 0x20000;
    static constexpr uint32_t kInheritFaceColors = 0x40000;
    static constexpr uint32_t kSingleNewColor = 0x80000;
    static constexpr uint32_t kAnyNewColor = 0x100000;
    static constexpr uint32_t kColorMask = 0x1e0000;
    static constexpr uint32_t kOnlySameColor = 0x200000;
    static constexpr uint32_t kAlwaysPreview = 0x400000;
    static constexpr uint32_t kPreviewSolid = 0x800000;
    static constexpr uint32_t kPreviewWire = 0x1000000;
    static constexpr uint32_t kKeepCoincidentFaces = 0x2000000;
    static constexpr uint32_t kExplodeAlongNormal = 0x8000000;

    Augmenter();
    ~Augmenter() override;
    Augmenter(const Augmenter&) = delete;
    Augmenter& operator=(const Augmenter&) = delete;

    // Frees the attach ring, the targets, the solid being added, its triangulations and the file
    // path; flags, height and explosion 0, top ratio 1, no face. A running preview is stopped: its
    // view is redrawn without its message and rebuilds its title-bar buttons.
    void Clear() override;
    // Clear, as when a model is made or destroyed.
    void Reset() { Clear(); }
    // Drops the attach ring and the targets: what matched the model before its symmetry changed
    // under a running preview. The augmentation set-up then finds the matching faces again.
    void Refresh();

    void FreeAttachRing();
    void FreeTargets();

    // Steps the attach face (+1 next, -1 previous, 0 the head again) and places every target
    // anew; the node in use, or null when no face of the ring can be placed.
    AugmentAttachNode* StepMatchingFace(int step);
    // The odometer of the targets' placements, the first target its fastest digit.
    void NextOrientation();
    void PrevOrientation();
    // The number of combinations of placements (1 without targets), and the current one's number.
    void CountCombinations(BigUInt& out) const;
    void GetCombinationIndex(BigUInt& out) const;
    // Pass 0 queues the copies' faces as translucent triangles, pass 1 draws their outlines.
    void DrawPreview(int pass);
    // The farthest a vertex of the previewed copies lies from the centre, in model units; 0 without
    // a preview.
    double GetPreviewRadius() const;
    // Builds the augmented model and makes it the current one as one undo step, then clears.
    bool Apply();
    // After the model's symmetry changed under a running preview: matches the faces again.
    void Rebuild() override;
    // A built solid's top placed again from the height and the top ratio (after a drag).
    void ReshapeTop();
    // The largest distance of a corner of the solid's base from its centre; 0 without a solid.
    double GetBaseRadius() const;

    // Where one copy goes: the model face it lies on, its transform, and whether it is mirrored.
    struct Copy
    {
        FaceVert* face;
        Transform3D transform;
        bool mirrored;
        bool colorMatches;
    };
    // Every copy the flags ask for, in order (the faces filtered by colour included, marked).
    std::vector<Copy> CollectCopies(uint32_t flags) const;
    // The preview rule of the face drawing applies: this view shows the preview, coincident faces
    // are dropped and the copies are not pushed apart.
    bool PreviewHidesAttachFaces(const void* view) const override;
    // The chosen face, and while faces of its kind are chosen too those of a target type (and of
    // its colour when asked).
    bool PreviewCovers(const FaceVert* face) const override;

    Poly* mPoly = nullptr;                     // the owner
    AugmentAttachNode* mAttachRing = nullptr;  // owned; its head is the face in use
    AugmentTarget* mFirstTarget = nullptr;     // owned
    AugmentTarget* mLastTarget = nullptr;
    FaceVert* mFace = nullptr;  // the model face the user chose
    std::unique_ptr<SimplePoly> mAddedModel;
    // One per face of the added solid, for the preview: its triangles, three corners each.
    std::vector<std::vector<Vec3D>> mTriangulations;
    uint32_t mFlags = 0;
    double mHeight = 0.0;
    double mScale = 1.0;  // the dialog's scale; kept across augmentations
    double mTopRatio = 1.0;
    double mExplosion = 0.0;
    int32_t mMemorySlot = 0;
    const LibraryEntry* mLibraryEntry = nullptr;
    std::string mFilePath;
    uint32_t mNewColor = 0;       // 0x00BBGGRR
    void* mPreviewView = nullptr;  // the view showing the preview; null when none runs
};

// Checks the chosen face for the source of the flags and builds the solid to add (or takes the
// model of the slot, the library entry or the file) into the augmenter, with its height. False,
// after telling the user why, when the face cannot take it; nothing changes while a preview runs.
bool GetAugmentationHeight(Poly& poly, uint32_t flags, FaceVert* face, Augmenter& augmenter);
// Sets the augmentation of the flags up on the current face of the side shown: the solid to add,
// the faces that receive copies and the face of the solid laid on them. False, having told the
// user why, when there is nothing to do.
bool BeginAugmentation(Poly& poly, uint32_t flags, Augmenter& augmenter);
// The solids built on the face: the base first, lying on the face with its corners in order.
std::unique_ptr<SimplePoly> BuildAugmentPyramid(const FaceVert& face, Augmenter& augmenter);
std::unique_ptr<SimplePoly> BuildAugmentPrism(const FaceVert& face, Augmenter& augmenter);
std::unique_ptr<SimplePoly> BuildAugmentAntiprism(const FaceVert& face, Augmenter& augmenter, bool crossed);
std::unique_ptr<SimplePoly> BuildAugmentCupola(const FaceVert& face, Augmenter& augmenter);
// The model with every copy glued on, for the caller; null on a refusal or a cancel.
std::unique_ptr<SimplePoly> CreateAugmentedPoly(uint32_t flags, Augmenter& augmenter);

// What the program does with the panes once an augmented model replaced the current one: the
// panes keep the model's apparent size (ratio: scale before over scale after) and a dual preview
// pane turns to the base model. The view module installs it.
using AugmentAppliedHook = void (*)(void* previewView, double scaleRatio);
AugmentAppliedHook SetAugmentAppliedHook(AugmentAppliedHook hook);
// Makes the model of a library entry (when entry is given) or of a model file (its dual with
// dual); null when it cannot be made. The program installs it; without it both sources refuse.
using AugmentModelLoader = std::unique_ptr<SimplePoly> (*)(const LibraryEntry* entry, const std::string& path,
                                                           bool dual);
AugmentModelLoader SetAugmentModelLoader(AugmentModelLoader loader);

// The model's augmentation, made on first use; a model that never had one reads as a fresh one.
Augmenter& GetAugmenter(Poly& poly);
const Augmenter& GetAugmenter(const Poly& poly);
// Ends every preview shown in a pane that is going (a layout change replaces every pane), on
// whichever model it runs, so that nothing later speaks to the pane.
void EndAugmentPreviewsIn(const void* view);
