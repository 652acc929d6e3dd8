/*
 * Lifts flat net positions to z = 0, indexes vertices and picks out the nets that folding skips.
 */
#pragma once

#include "kernel/ColorRGB.h"
#include "kernel/Vec3D.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/Vert3D.h"

// Labels on nets, in the panes' text colour.
inline constexpr ColorRGB kLabelColor{1.0f, 1.0f, 0.7f};

inline Vec3D NetPoint(const Edge3D& e)
{
    return Vec3D{e.mNetPos.x, e.mNetPos.y, 0.0};
}

inline int VertIndex(const Model3D* model, const Vert3D* v)
{
    // The subtraction holds only if v points into this model's own array; a null gives -1.
    return model && v ? int(v - model->mVerts.get()) : -1;
}

inline bool IsUserFacetNet(const Net& net)
{
    // A net with no first facelet or type counts too, so after false callers may dereference both.
    return !net.mFirstFace || !net.mFirstFace->mType || (net.mFirstFace->mType->mFlags & kFace3DTypeUserFacet);
}
