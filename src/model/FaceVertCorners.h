#pragma once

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
