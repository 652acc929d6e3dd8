#pragma once

#include "model/FaceVert.h"
#include "model/Poly.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"

#include <cmath>
#include <cstdio>
#include <string>

// What the model is, as far as a walk over the window can tell: its element counts and where its
// vertices are. Undo must give back the same shape.
struct ModelShape
{
    bool is4D = false;
    int v = 0, e = 0, f = 0, c = 0;
    double spread = 0.0;  // the sum of the vertices' distances from the origin

    int Euler() const { return is4D ? v - e + f - c : v - e + f; }
    bool operator==(const ModelShape& o) const
    {
        return is4D == o.is4D && v == o.v && e == o.e && f == o.f && c == o.c &&
               std::fabs(spread - o.spread) <= 1e-6 * (1.0 + std::fabs(spread));
    }
};

inline std::string DescribeShape(const ModelShape& s)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s V %d E %d F %d C %d spread %.9g", s.is4D ? "4D" : "3D", s.v, s.e, s.f,
                  s.c, s.spread);
    return text;
}

inline int CountElementChain(const Element4D* first)
{
    int n = 0;
    for (const Element4D* e = first; e; e = e->next)
        ++n;
    return n;
}

inline ModelShape ShapeOfModel(const Poly& poly)
{
    ModelShape s;
    if (poly.mPolytope && (poly.mFlags & Poly::kIs4D))
    {
        const Polytope4D& p = *poly.mPolytope;
        s.is4D = true;
        s.v = CountElementChain(p.mFirstVert);
        s.e = CountElementChain(p.mFirstEdge);
        s.f = CountElementChain(p.mFirstFace);
        s.c = CountElementChain(p.mFirstCell);
        return s;
    }
    s.v = poly.mVerts.mCount;
    s.e = poly.mNumEdges;
    s.f = poly.mFaces.mCount;
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        s.spread += std::sqrt(v->mPoint.x * v->mPoint.x + v->mPoint.y * v->mPoint.y + v->mPoint.z * v->mPoint.z);
    return s;
}
