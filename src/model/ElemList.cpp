#include "model/ElemList.h"

#include "kernel/FaceImage.h"
#include "kernel/Tolerance.h"
#include "model/Face.h"
#include "model/FaceVert.h"
#include "model/FaceVertCorners.h"
#include "model/Poly.h"
#include "model/Vert.h"

#include <algorithm>

ElemList::~ElemList()
{
    DeleteAll();
}

void ElemList::ResetCounts()
{
    mFlags = 0;
    mCount = 0;
    mNumTexts = 0;
    mNumTranslucent = 0;
    mMaxChordDistance = -1.0;
    std::vector<FaceVert*>().swap(mByIndex);
}

void ElemList::Append(FaceVert* element)
{
    // A table that holds every element so far stays whole.
    if (mByIndex.size() == size_t(mCount) && (mCount == 0 || mByIndex.back() == mLast))
        mByIndex.push_back(element);
    else
        mByIndex.clear();
    element->mList = this;
    element->mIndex = mCount++;
    element->mNext = nullptr;
    element->mPrev = mLast;
    if (mLast)
        mLast->mNext = element;
    else
        mFirst = element;
    mLast = element;
}

void ElemList::AppendAll(std::vector<FaceVert*>&& elements)
{
    if (elements.empty())
        return;
    const bool whole = mByIndex.size() == size_t(mCount) && (mCount == 0 || mByIndex.back() == mLast);
    const int32_t firstIndex = mCount;
    FaceVert* const before = mLast;
    const size_t n = elements.size();
    RunInParts(n, [&](size_t begin, size_t end) {
        // Each element's own members only, a few elements ahead fetched to be written.
        constexpr size_t kAhead = 8;
        for (size_t i = begin; i < end; ++i)
        {
            if (i + kAhead < end)
                __builtin_prefetch(&elements[i + kAhead]->mNext, 1);
            FaceVert* e = elements[i];
            e->mList = this;
            e->mIndex = firstIndex + int32_t(i);
            e->mPrev = i > 0 ? elements[i - 1] : before;
            e->mNext = i + 1 < n ? elements[i + 1] : nullptr;
        }
    });
    if (before)
        before->mNext = elements.front();
    else
        mFirst = elements.front();
    mLast = elements.back();
    mCount += int(n);
    // A table that held every element so far holds them all still; any other is dropped, as the
    // appends one by one would.
    if (!whole)
        mByIndex.clear();
    else if (mByIndex.empty())
        mByIndex = std::move(elements);
    else
        mByIndex.insert(mByIndex.end(), elements.begin(), elements.end());
}

void ElemList::Remove(FaceVert* element)
{
    if (!element || element->mList != this)
        return;
    mByIndex.clear();
    for (FaceVert* later = element->mNext; later; later = later->mNext)
        --later->mIndex;
    if (element->mPrev)
        element->mPrev->mNext = element->mNext;
    else
        mFirst = element->mNext;
    if (element->mNext)
        element->mNext->mPrev = element->mPrev;
    else
        mLast = element->mPrev;
    element->mNext = element->mPrev = nullptr;
    --mCount;
    // The element keeps its list while it dies, so that its counts leave the list with it.
    // Arrays borrowed from the pool die with the element as well.
    const size_t sides = size_t(element->mNumSides > 0 ? element->mNumSides : 1);
    FaceVert** slots = element->mNeighbours.IsBorrowed() ? element->mNeighbours.get() : nullptr;
    uint8_t* reversed = nullptr;
    if (Vert* vert = element->IsVert() ? static_cast<Vert*>(element) : nullptr)
        reversed = vert->mFaceReversed.IsBorrowed() ? vert->mFaceReversed.get() : nullptr;
    if (mPool.Owns(element))
    {
        const size_t size = element->IsFace() ? sizeof(Face) : sizeof(Vert);
        element->~FaceVert();
        mPool.Retire(element, size);
    }
    else
        delete element;
    if (slots)
        mPool.Retire(slots, 2 * sides * sizeof(void*));
    if (reversed)
        mPool.Retire(reversed, sides);
}

void ElemList::DeleteAll()
{
    mFlags |= kEmptying;
    while (mLast)
        Remove(mLast);
    ResetCounts();
    mPool.Release();
}

void ElemList::TakeAll(ElemList& from, Poly& owner)
{
    if (&from == this)
        return;
    mFirst = from.mFirst;
    mLast = from.mLast;
    mCount = from.mCount;
    mNumTexts = from.mNumTexts;
    mNumTranslucent = from.mNumTranslucent;
    mMaxChordDistance = -1.0;
    mPool.Absorb(from.mPool);
    // The other list's table is whole after its appends (Elements checks it), so the elements are
    // reached in order of memory rather than along their links.
    mByIndex.swap(from.mByIndex);
    from.mByIndex.clear();
    from.mFirst = from.mLast = nullptr;
    from.mCount = from.mNumTexts = from.mNumTranslucent = 0;
    // Each element's own members only: a big list's go over a few threads.
    const std::vector<FaceVert*>& all = Elements();
    RunInParts(all.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            FaceVert* e = all[i];
            e->mPoly = &owner;
            e->mList = this;
            e->mIndex = int32_t(i);
        }
    });
}

void ElemList::Renumber()
{
    // The walk builds the table on the way.
    mByIndex.clear();
    mByIndex.reserve(size_t(mCount > 0 ? mCount : 0));
    int index = 0;
    for (FaceVert* e = mFirst; e; e = e->mNext)
    {
        e->mIndex = index++;
        mByIndex.push_back(e);
    }
}

const std::vector<FaceVert*>& ElemList::Elements() const
{
    if (mByIndex.size() != size_t(mCount) ||
        (mCount > 0 && (mByIndex.front() != mFirst || mByIndex.back() != mLast)))
    {
        mByIndex.clear();
        for (FaceVert* e = mFirst; e; e = e->mNext)
            mByIndex.push_back(e);
    }
    return mByIndex;
}

FaceVert* ElemList::GetNth(int i) const
{
    if (i < 0 || i >= mCount)
        return nullptr;
    // An entry is trusted while its element sits in this list under that index; else the table is
    // built again from the links.
    const FaceVert* held = size_t(i) < mByIndex.size() ? mByIndex[size_t(i)] : nullptr;
    if (mByIndex.size() != size_t(mCount) || !held || held->mList != this || held->mIndex != i)
    {
        mByIndex.clear();
        for (FaceVert* e = mFirst; e && mByIndex.size() < size_t(mCount); e = e->mNext)
            mByIndex.push_back(e);
    }
    return size_t(i) < mByIndex.size() ? mByIndex[size_t(i)] : nullptr;
}

ElemList* ElemList::GetOtherList(Poly* poly) const
{
    return poly && this == &poly->mFaces ? &poly->mVerts : nullptr;
}

FaceVert* ElemList::FindAtPoint(const Vec3D& point) const
{
    for (FaceVert* e = mFirst; e; e = e->mNext)
        if (Vec3Equal(e->mPoint, point, kTol))
            return e;
    return nullptr;
}

int ElemList::GetEdgeIndex(const FaceVert* element, int side) const
{
    if (!element || side < 0 || side >= element->mNumSides)
        return -1;
    // Each edge is counted from its lower-index end: move there first.
    const FaceVert* across = FaceVert::GetAdjacent(element, side);
    if (FaceVert::GetIndex(across) < element->mIndex)
    {
        int backSide = side;
        across = FaceVert::GetAdjacentAndSide(element, backSide);
        if (!across || backSide < 0)
            return -1;
        element = across;
        side = backSide;
    }
    int count = 0;
    for (const FaceVert* e = mFirst; e; e = e->mNext)
    {
        for (int i = 0; i < e->mNumSides; ++i)
        {
            if (e == element && i == side)
                return count;
            if (FaceVert::GetIndex(FaceVert::GetAdjacent(e, i)) >= e->mIndex)
                ++count;
        }
    }
    return -1;
}

bool ElemList::AllSameColor(const ElemList* list)
{
    if (!list || !list->mFirst)
        return true;
    const ColorRGB& first = list->mFirst->mColor;
    for (const FaceVert* e = list->mFirst->mNext; e; e = e->mNext)
        if (e->mColor.r != first.r || e->mColor.g != first.g || e->mColor.b != first.b)
            return false;
    return true;
}

bool ElemList::HasOtherImage(const FaceImage* image) const
{
    if (!FaceImagesExist())
        return false;
    for (const FaceVert* e = mFirst; e; e = e->mNext)
    {
        const FaceImage* own = e->mImage.Get();
        if (own && own != image)
            return true;
    }
    return false;
}

void ElemList::CalcDensities()
{
    // Only a polygon of five sides or more can wind round more than once: the corners of the others
    // are never read, so they are not fetched either.
    const std::vector<FaceVert*>& all = Elements();
    RunInParts(all.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            if (i + 8 < end)
            {
                __builtin_prefetch(&all[i + 8]->mNumSides);
                __builtin_prefetch(&all[i + 8]->mNeighbours);
            }
            if (i + 4 < end && all[i + 4]->mNumSides >= 5)
                __builtin_prefetch(all[i + 4]->mNeighbours.get());
            if (i + 2 < end && all[i + 2]->mNumSides >= 5)
            {
                const FaceVert* ahead = all[i + 2];
                for (int k = 0; k < ahead->mNumSides; ++k)
                    if (const FaceVert* corner = ahead->mNeighbours[k])
                        __builtin_prefetch(&corner->mPoint);
            }
            FaceVert* e = all[i];
            if (e->mNumSides >= 5)
                e->CalcDensity();
        }
    });
}
