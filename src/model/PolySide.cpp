/*
 * Keeps one side's face types in a singly linked, owning list and takes measures from them. Types
 * come in two ways, handed over from the heap or built in place in blocks held here, and a flag on
 * each type tells the teardown which it was. The measures are read from a type's first face, so
 * first faces must be set before them, and surface area needs the type areas first. Edge lengths
 * are worked out once and kept until they are forgotten.
 */
#include "model/PolySide.h"

#include "kernel/FaceDiagram.h"
#include "kernel/HugePages.h"
#include "kernel/Tolerance.h"
#include "kernel/Vec3D.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceTypePreparation.h"
#include "model/FaceVertCorners.h"
#include "model/FaceVert.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

PolySide::~PolySide()
{
    // The blocks are raw bytes, so freeing them would run no destructors; the list has to be
    // walked while they still exist.
    DropFaceTypes();
}

FaceType* PolySide::AppendFaceType(std::unique_ptr<FaceType> owned)
{
    FaceType* type = owned.release();
    if (type)
        Link(type);
    return type;
}

FaceType* PolySide::NewFaceType(Poly* poly, Stellation* stellation, int typeId, int index)
{
    // Both counters describe the last block alone. Room doubles from block to block: 16, 32, 64
    // and so on, reaching 4,096 with the ninth block and staying there. A full block is never
    // enlarged, so pointers to types already made stay good.
    if (mTypeBlocks.empty() || mTypesUsed == mTypesHeld)
    {
        // Blocks as large as all before them, from 16 types up to 4,096.
        const size_t held = mTypeBlocks.empty() ? 16 : std::min<size_t>(mTypesHeld * 2, 4096);
        mTypeBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(held * sizeof(FaceType)));
        // Made present in one call: a model with a type per element fills hundreds of such blocks,
        // and each of their fresh pages would trap at its first write.
        PrefaultPages(mTypeBlocks.back().get(), held * sizeof(FaceType));
        mTypesHeld = held;
        mTypesUsed = 0;
    }
    // An array of bytes from plain new is aligned for std::max_align_t and no further, so a
    // stricter type could not be placed in it.
    static_assert(alignof(FaceType) <= alignof(std::max_align_t));
    auto* type = new (mTypeBlocks.back().get() + mTypesUsed * sizeof(FaceType)) FaceType(poly, stellation, typeId, index);
    ++mTypesUsed;
    // Must be set before the type can be dropped: using delete on an address inside a block would
    // corrupt the heap.
    type->mInSideBlocks = true;
    Link(type);
    return type;
}

void PolySide::Link(FaceType* type)
{
    type->mNextFaceType = nullptr;
    if (mLastFaceType)
        mLastFaceType->mNextFaceType = type;
    else
        mFirstFaceType = type;
    mLastFaceType = type;
    ++mNumFaceTypes;
}

void PolySide::DropFaceTypes()
{
    // The next pointer is read before its type is destroyed. The list may mix both kinds, so each
    // type is asked how it was made: one in a block has only its destructor run, and the memory
    // goes when the blocks are cleared below.
    while (mFirstFaceType)
    {
        FaceType* next = mFirstFaceType->mNextFaceType;
        if (mFirstFaceType->mInSideBlocks)
            mFirstFaceType->~FaceType();
        else
            delete mFirstFaceType;
        mFirstFaceType = next;
    }
    mLastFaceType = nullptr;
    mNumFaceTypes = 0;
    mTypeBlocks.clear();
    mTypesUsed = mTypesHeld = 0;
}

int PolySide::GetNumPlaneTypes() const
{
    int n = 0;
    for (const FaceType* type = mFirstFaceType; type; type = type->mNextFaceType)
        n += type->mCoplanarSource == nullptr;
    return n;
}

// Walks from the head, so a loop over all n would take quadratic time; follow mNextFaceType for
// that. With two types, n = 2 steps off the tail and gives null.
FaceType* PolySide::GetFaceType(int n) const
{
    if (n < 0)
        return nullptr;
    FaceType* type = mFirstFaceType;
    for (; type && n > 0; --n)
        type = type->mNextFaceType;
    return type;
}

namespace
{
// Each type's measure reads only its own first face: a model of a type per face shares them out.
// With sum, the side's surface area in type order, from the same walk of the types.
// Without fetchCorners the measure is expected to read little beyond the type and its first face.
template <class Measure>
void ForEachTypeInParts(FaceType* first, Measure measure, double* sum = nullptr, const TypeMembers* members = nullptr,
                        bool fetchCorners = true)
{
    // The two vectors run in step, entry i of one belonging to entry i of the other. A type
    // without a first face is left out of both, yet its area still counts in the sum.
    std::vector<FaceType*> types;
    std::vector<const FaceVert*> firsts;
    double area = 0.0;
    const auto take = [&](FaceType* type) {
        area += type->mCount * type->mArea;
        if (type->mFirstFace)
        {
            types.push_back(type);
            firsts.push_back(type->mFirstFace);
        }
    };
    if (members)
        members->ForEachListed(first, take);
    else
        for (FaceType* type = first; type; type = type->mNextFaceType)
            take(type);
    // Stored before any measure runs, so the sum rests on the areas the types had on entry.
    if (sum)
        *sum = area;
    // In the order of the list where it can be had: on a model of a type per element the types' order
    // leads all over memory.
    const std::vector<FaceVert*> inList =
        members ? members->FirstFacesInListOrder(first, types.size(), true) : std::vector<FaceVert*>();
    // An empty answer means the list order could not be had, and the types' own order is used
    // instead. Here the type is reached back through its face, so mFaceType must already be set.
    if (!inList.empty())
    {
        ElemList::RunInParts(inList.size(), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
            {
                if (fetchCorners)
                    FetchCornersAhead(i, end, [&](size_t j) { return inList[j]; });
                measure(*inList[i]->mFaceType);
            }
        });
        return;
    }
    ElemList::RunInParts(types.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            if (fetchCorners)
                FetchCornersAhead(i, end, [&](size_t j) { return firsts[j]; });
            else if (i + 8 < end)
                __builtin_prefetch(firsts[i + 8]);
            measure(*types[i]);
        }
    });
}
}  // namespace

void PolySide::SetFaceAreas(const ElemList* list, const std::vector<double>* knownAreas)
{
    // Zero unless both the list and its areas are given, which sends every type to GetArea. A
    // first face from another list is worked out too, since its index would point at some other
    // element's area.
    const size_t known = list && knownAreas ? knownAreas->size() : 0;
    ForEachTypeInParts(mFirstFaceType, [&](FaceType& type) {
        const FaceVert* f = type.mFirstFace;
        const bool listed = f->mList == list && f->mIndex >= 0 && size_t(f->mIndex) < known;
        type.mArea = std::fabs(listed ? (*knownAreas)[size_t(f->mIndex)] : f->GetArea());
    });
}

void PolySide::SetFaceTurnings(double* surfaceArea, const TypeMembers* members, const ElemList* list,
                               const KnownSolidAngles* known)
{
    // Angle and state are read at the same index, so only the length both vectors reach is usable.
    const size_t count = known && list ? std::min(known->angle.size(), known->state.size()) : 0;
    ForEachTypeInParts(
        mFirstFaceType,
        [&](FaceType& type) {
            const FaceVert* f = type.mFirstFace;
            if (count > 0 && f->mList == list && f->mIndex >= 0 && size_t(f->mIndex) < count)
            {
                // An angle found while the face had the other orientation is not taken. A state of
                // kNone equals neither value, so elements the earlier pass missed fall through to
                // GetSolidAngle.
                const uint8_t state = (f->mFlags & FaceVert::kReversed) ? KnownSolidAngles::kReversed
                                                                         : KnownSolidAngles::kForward;
                if (known->state[size_t(f->mIndex)] == state)
                {
                    type.mSolidAngle = known->angle[size_t(f->mIndex)];
                    return;
                }
            }
            type.mSolidAngle = f->GetSolidAngle();
        },
        surfaceArea, members, count == 0);
}

double PolySide::GetSurfaceArea(const TypeMembers* members) const
{
    // The same walk, and so the same sum, as the turnings'.
    double area = 0.0;
    // Count times area, in list order: 6 faces of 4 and 8 of 1.5 give 24 + 12 = 36.
    const auto take = [&area](const FaceType* type) { area += type->mCount * type->mArea; };
    if (members)
        members->ForEachListed(mFirstFaceType, take);
    else
        for (const FaceType* type = mFirstFaceType; type; type = type->mNextFaceType)
            take(type);
    return area;
}

void PolySide::CreateFaceDiagrams()
{
    // One scratch diagram serves all the calls in turn.
    FaceDiagram scratch;
    for (FaceType* type = mFirstFaceType; type; type = type->mNextFaceType)
        if (!type->mCoplanarSource && type->mFirstFace)
            type->mFirstFace->BuildDrawLoops(nullptr, nullptr, &scratch);
}

void PolySide::CalcEdgeLengthRange(double* shortest, double* longest)
{
    // A negative longest edge marks the range as not worked out. After that the stored values are
    // returned even if points or types have changed, until ForgetEdgeLengths is called.
    if (mLongestEdge < 0.0)
    {
        double low = kUnsetValue, high = -1.0;
        for (const FaceType* type = mFirstFaceType; type; type = type->mNextFaceType)
        {
            const FaceVert* face = type->mFirstFace;
            const int n = face ? face->mNumSides : 0;
            for (int i = 0; i < n; ++i)
            {
                const FaceVert* a = face->mNeighbours[i];
                // The remainder closes the outline: with n = 4 the last side runs from corner 3 to
                // corner 0.
                const FaceVert* b = face->mNeighbours[(i + 1) % n];
                if (!a || !b)
                    continue;
                Vec3D d;
                Vec3Sub(d, b->mPoint, a->mPoint);
                // Squares are compared and the root is taken once at the end; squared lengths are
                // never negative, so high stays at -1 only if no side was measured.
                const double lengthSq = Vec3LengthSq(d);
                low = std::min(low, lengthSq);
                high = std::max(high, lengthSq);
            }
        }
        // Nothing measured: no size at all rather than the search's starting values.
        if (high < 0.0)
            low = high = 0.0;
        mShortestEdge = std::sqrt(low);
        mLongestEdge = std::sqrt(high);
    }
    if (shortest)
        *shortest = mShortestEdge;
    if (longest)
        *longest = mLongestEdge;
}

double PolySide::GetMeanEdgeLength()
{
    double shortest = 0.0, longest = 0.0;
    CalcEdgeLengthRange(&shortest, &longest);
    // The middle of the two extremes, not an average: sides of 1, 1, 1 and 3 give 2, not 1.5.
    return 0.5 * (shortest + longest);
}

void PolySide::SetSelectedFace(FaceVert* face)
{
    // Choosing the same face again, or none, leaves the list's measures alone.
    if (face != mSelectedFace && face && face->mList)
        face->mList->mMaxChordDistance = -1.0;
    mSelectedFace = face;
}
