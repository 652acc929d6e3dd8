#pragma once

#include "model/Face.h"
#include "model/Vert.h"

// The element a template step lands on, when it is of the kind asked for.
inline Vert* AsVert(FaceVert* e)
{
    return e && e->IsVert() ? static_cast<Vert*>(e) : nullptr;
}

inline Face* AsFace(FaceVert* e)
{
    return e && e->IsFace() ? static_cast<Face*>(e) : nullptr;
}

inline bool IsMatched(const Vert* v)
{
    return v->mPlacementStamp >= 0;
}
