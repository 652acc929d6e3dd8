#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ElemList;
class FaceType;
class FaceVert;
class Poly;
class Stellation;
class TypeMembers;

// Solid angles found by an earlier pass over a side's list while it read the corners anyway, by
// element index: each with the Reversed flag it was found under (kNone: not found). A type whose
// first face still carries that flag takes it rather than reading the corners again.
struct KnownSolidAngles
{
    enum : uint8_t { kNone = 0, kForward = 1, kReversed = 2 };
    std::vector<double> angle;
    std::vector<uint8_t> state;
};

// One side of a Poly as the analysis sees it: the face types of its faces (on the dual side, of
// the Poly's vertices), the face whose diagram is shown, and the edge lengths the drawing sizes
// things by. A Poly holds two, its own faces first; the stellation of a side builds on its types.
class PolySide
{
public:
    PolySide() = default;
    ~PolySide();
    PolySide(const PolySide&) = delete;
    PolySide& operator=(const PolySide&) = delete;

    // Links the type at the tail of the list, which owns it from now on; answers it (null for null).
    FaceType* AppendFaceType(std::unique_ptr<FaceType> type);
    // A new type at the tail of the list, made in blocks the side keeps for its types: a model with
    // a type per face has hundreds of thousands, and every pass over them reads them in the order
    // made rather than from as many heap records.
    FaceType* NewFaceType(Poly* poly, Stellation* stellation, int typeId, int index);
    // Deletes every type. Whatever borrows from the types (a stellation's diagrams) goes first.
    void DropFaceTypes();
    int GetNumFaceTypes() const { return mNumFaceTypes; }
    // Types that are not coplanar copies of another.
    int GetNumPlaneTypes() const;
    // Null outside 0..count-1.
    FaceType* GetFaceType(int n) const;

    // Measures of the types, each taken from the type's first face: its area (absolute value) and
    // its solid angle at the centre. Areas already worked out for the elements of the side's list,
    // by element index, are taken rather than worked out again. The turnings can also give the
    // side's surface area from the types' areas (CalcSurfaceAreas), in the same walk of the types.
    void SetFaceAreas(const ElemList* list = nullptr, const std::vector<double>* knownAreas = nullptr);
    // members, when given, is a table of this side's types: it is walked instead of the list.
    // known holds angles already found for the elements of list.
    void SetFaceTurnings(double* surfaceArea = nullptr, const TypeMembers* members = nullptr,
                         const ElemList* list = nullptr, const KnownSolidAngles* known = nullptr);
    // The side's surface area from the types' areas alone, summed as the turnings sum it.
    double GetSurfaceArea(const TypeMembers* members = nullptr) const;
    // Each type that is not a coplanar copy builds its face diagram from its first face.
    void CreateFaceDiagrams();

    // The shortest and longest side over the first faces of the types into mShortestEdge and
    // mLongestEdge, once until ForgetEdgeLengths (0 and 0 without sides). Outputs may be null.
    void CalcEdgeLengthRange(double* shortest = nullptr, double* longest = nullptr);
    // Halfway between the shortest and the longest side: the size of balls, tubes and labels.
    double GetMeanEdgeLength();
    void ForgetEdgeLengths() { mShortestEdge = mLongestEdge = -1.0; }

    // The face whose stellation diagram is shown. A new one starts its list's view measures afresh.
    void SetSelectedFace(FaceVert* face);
    FaceVert* GetSelectedFace() const { return mSelectedFace; }

    FaceType* mFirstFaceType = nullptr;  // owned
    FaceType* mLastFaceType = nullptr;
    int32_t mNumFaceTypes = 0;
    FaceVert* mSelectedFace = nullptr;
    double mShortestEdge = -1.0;  // not yet computed
    double mLongestEdge = -1.0;
    // The catalogue's stellation mark for this side of the model's row, set by the analysis.
    bool mLibraryFlag = false;

private:
    void Link(FaceType* type);

    std::vector<std::unique_ptr<std::byte[]>> mTypeBlocks;
    size_t mTypesUsed = 0;  // in the last block
    size_t mTypesHeld = 0;  // room of the last block, in types
};
