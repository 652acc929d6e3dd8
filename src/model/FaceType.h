#pragma once

#include "kernel/DiagramOutline.h"
#include "kernel/Vec2D.h"
#include "kernel/Vec3D.h"

#include <cstdint>
#include <memory>
#include <span>

class FaceVert;
class Poly;
class Stellation;
struct SymAxis;
class SymAxisSet;
class SymGroup;

// Bits of FaceType::mFlags.
inline constexpr uint32_t kFaceTypeReflexible = 0x1;       // a mirror line lies in the type's plane
inline constexpr uint32_t kFaceTypeMirrorReversed = 0x2;   // mirror partners are walked the other way
inline constexpr uint32_t kFaceTypeHemiReflexible = 0x4;   // through the centre, mapped onto itself
inline constexpr uint32_t kFaceTypeDuplicateLine = 0x8;    // two planes gave the same diagram line
inline constexpr uint32_t kFaceTypePanelShape = 0x10;      // cached panel test: yes
inline constexpr uint32_t kFaceTypeNotPanelShape = 0x20;   // cached panel test: no
inline constexpr uint32_t kFaceTypeRhombusPanel = 0x40;    // the panel is the 60-degree rhombus
inline constexpr uint32_t kFaceTypeAugmentTarget = 0x80;   // an augmentation target holds it
inline constexpr uint32_t kFaceTypeUnfacetedRegion = 0x200;  // some diagram region got no facet

// One class of congruent faces of one side of a Poly (on the dual side, the Poly's vertices): its
// symmetry about the first face, its mirror partner and the frames that let one stellation diagram
// serve every face of it. The side owns its types; the side's Stellation keeps, beside each, the
// type's stellation diagram. Its faces are chained through their next-of-type link from mFirstFace.
class FaceType
{
public:
    // typeId is the identifying value of the first face; index the type's place in its side's list.
    // The model's analysis gives no Stellation: the stellation module finds it through the Poly.
    FaceType(Poly* poly, Stellation* stellation, int typeId, int index);
    ~FaceType();
    FaceType(const FaceType&) = delete;
    FaceType& operator=(const FaceType&) = delete;

    // 0-based place in the side's list, -1 for none.
    static int GetIndex(const FaceType* type) { return type ? type->mIndex : -1; }
    // The type number shown in labels: the index + 1 (0 for none).
    static int GetNumber(const FaceType* type) { return GetIndex(type) + 1; }

    bool IsCoplanarCopy() const { return mCoplanarSource != nullptr; }
    // The mirror type comes earlier in the list.
    bool HasEarlierMirror() const;

    // Chains the face at the tail of the type's faces and makes it one of them.
    void AddFace(FaceVert* face);
    // The first element of the Poly's list that holds the type's faces (its vertex list when they
    // are vertices); null without a first face.
    FaceVert* GetElementListHead() const;

    // The order of the turn about the first face that maps the faces around it, and its corners,
    // onto faces and corners of the same types, lowered where the face count shows that the turn
    // cannot be a symmetry of the whole model. Nothing for a coplanar copy.
    void EstimateRotOrder();
    void SetRotOrderFromNeighbours() { EstimateRotOrder(); }
    // Raises the order to that of the first axis class of the group, a proper multiple of it, that
    // has an axis along the first face's normal. Nothing without a group.
    void RaiseRotOrder(const SymGroup* group);
    void CheckAxisClasses(const SymGroup* group) { RaiseRotOrder(group); }

    // Whether the first face's outline is a kit panel shape, cached in the panel bits: at most 12
    // corners, taken in reverse order for a face flagged Reversed, about its normal.
    bool IsPanelShape();
    // The same test on given corners in outline order and the normal; no corners stands for no
    // first face, which is never a panel and is not cached.
    bool IsPanelShape(std::span<const Vec3D> firstFaceCorners, const Vec3D& normal);

    // The mirror line of a type reflexible in its plane runs through the centre along mMirrorDir.
    Vec2D ReflectPoint(const Vec2D& p) const;
    bool IsOnMirror(const Vec2D& p) const;
    bool IsLeftOfMirror(const Vec2D& p) const;

    // An even-order axis of the group along the first face's normal, and the first axis of an
    // even-order class lying in the first face's plane; null when none.
    const SymAxis* FindNormalAxis() const;
    const SymAxis* FindHemiAxis() const;

    // Whether the ring's diagram has been built, so that its faces are drawn through it.
    bool HasDrawDiagram() const { return mOutline.mOwnerKind >= 0; }

    // The outline of the first face clipped by the dual, made on first asking: only a morph between
    // the model and its dual builds one, and a model of a type per element has hundreds of
    // thousands of types that never do.
    DiagramOutline& MorphOutline();
    // The one made, or an empty one when none was.
    const DiagramOutline& GetMorphOutline() const;
    // Empties the one made.
    void ResetMorphOutline()
    {
        if (mMorphOutline)
            mMorphOutline->Reset();
        mMorphBuilt = false;
    }
    // Whether the clipped outline was built since the last reset, empty or not: a coplanar copy's
    // stays empty, as does one the dual clips away.
    bool IsMorphBuilt() const { return mMorphBuilt; }
    void SetMorphBuilt() { mMorphBuilt = true; }

    Poly* mPoly;
    uint32_t mFlags = 0;
    int32_t mTypeId;  // equal for faces of the same type
    int32_t mIndex;
    int32_t mScratch = -1;  // a work value of the face-type analysis
    SymAxisSet* mAxisClass = nullptr;  // the class of the rotation axis through the faces
    int32_t mCount = 0;                // faces of the type
    int32_t mNumRotations = 0;         // order of the turn about the face normal (1: none)
    Vec2D mMirrorDir;                  // the mirror line of a type reflexible in its plane
    Vec2D mHemiDir;                    // an even-order axis in the plane of a face through the centre
    FaceType* mMirrorFace = nullptr;   // the type that is this one's mirror image
    FaceVert* mMirrorImageFace = nullptr;  // the face that is the first face's mirror image
    // Of the type's side, which keeps the type's stellation diagram: given by the stellation
    // module's own types; for the model's, set when GetStellationOf first finds it through mPoly.
    Stellation* mStellation;
    FaceVert* mFirstFace = nullptr;
    FaceVert* mLastFace = nullptr;
    FaceType* mCoplanarSource = nullptr;  // the type whose plane, axes and diagram this one shares
    double mArea = 0.0;        // of the first face
    double mSolidAngle = 0.0;  // of the first face

    // What the face diagram of the first face's coincidence ring left once built: its points and
    // the triangles of its region classes (the diagram itself is scratch). The faces of the type
    // hold its region classes, and those of the morph outline.
    DiagramOutline mOutline;

    FaceType* mNextFaceType = nullptr;
    bool mInSideBlocks = false;  // made by PolySide::NewFaceType, in memory its side frees

private:
    std::unique_ptr<DiagramOutline> mMorphOutline;
    bool mMorphBuilt = false;
};
