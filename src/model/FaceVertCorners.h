#pragma once

#include "model/ElemList.h"
#include "model/FaceVert.h"

// A hemi corner stands at infinity: it is a direction, not a point.
inline bool IsInfinite(const FaceVert* e)
{
    return e && (e->mFlags & FaceVert::kHemi);
}

// Corner i, cyclically.
inline const FaceVert* CornerAt(const FaceVert* e, int i)
{
    const int n = e->mNumSides;
    return e->mNeighbours[((i % n) + n) % n];
}

inline bool HasAllCorners(const FaceVert* e)
{
    for (int i = 0; i < e->mNumSides; ++i)
        if (!e->mNeighbours[i])
            return false;
    return true;
}

// A pass over elements reading each one's corners meets them scattered over memory on a big model.
// Called before element i of a run that ends at end, with at(j) giving element j: fetches the
// element eight ahead, the neighbour array and type four ahead and the corners two ahead, so that
// the waits overlap the work.
template <class At>
void FetchCornersAhead(size_t i, size_t end, At at)
{
    if (i + 8 < end)
    {
        const FaceVert* e = at(i + 8);
        __builtin_prefetch(&e->mNumSides);
        __builtin_prefetch(&e->mNeighbours);
    }
    if (i + 4 < end)
    {
        const FaceVert* e = at(i + 4);
        __builtin_prefetch(e->mFaceType);
        __builtin_prefetch(e->mNeighbours.get());
    }
    if (i + 2 < end)
    {
        const FaceVert* e = at(i + 2);
        for (int k = 0; k < e->mNumSides; ++k)
            if (const FaceVert* corner = e->mNeighbours[k])
            {
                __builtin_prefetch(&corner->mFlags);
                __builtin_prefetch(&corner->mPoint);
            }
    }
}

// ElemList::ParallelForEach for a fn that reads the element's corners.
template <class Fn>
void ParallelForEachReadingCorners(const ElemList& list, Fn fn)
{
    const std::vector<FaceVert*>& all = list.Elements();
    ElemList::RunInParts(all.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            FetchCornersAhead(i, end, [&](size_t j) { return all[j]; });
            fn(all[i]);
        }
    });
}
