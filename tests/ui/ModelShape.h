#pragma once

#include "kernel/RenderSettings.h"
#include "kernel/UnitSettings.h"
#include "mesh/Model3D.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/Stellation.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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

// What follows from a 3D model and must follow it by every road (a step, its undo and redo): its
// symmetry, its face, vertex and edge types and, once each side's mesh has them, its net types.
struct DerivedCounts
{
    int groupKind = -1, groupOrder = 0;
    int faceTypes = 0, vertTypes = 0, edgeTypes = 0;
    int netTypes[2] = {-1, -1};  // of the base and the dual side; -1 while not made
    // The settings the nets were made under: colour mixing on paper, the coincident edges' method and
    // the kit style. A net type count holds only under its own.
    int netSettings[3] = {};
};

// Nets are compared only where both were made: a pane makes them when it first shows them.
inline bool DerivedAgree(const DerivedCounts& a, const DerivedCounts& b)
{
    const bool sameSettings = std::equal(std::begin(a.netSettings), std::end(a.netSettings), std::begin(b.netSettings));
    const auto sameNets = [&](int side) {
        return !sameSettings || a.netTypes[side] < 0 || b.netTypes[side] < 0 || a.netTypes[side] == b.netTypes[side];
    };
    return a.groupKind == b.groupKind && a.groupOrder == b.groupOrder && a.faceTypes == b.faceTypes &&
           a.vertTypes == b.vertTypes && a.edgeTypes == b.edgeTypes && sameNets(0) && sameNets(1);
}

inline std::string DescribeDerived(const DerivedCounts& d)
{
    char text[200];
    std::snprintf(text, sizeof text, "group %d/%d, %d face, %d vertex, %d edge types, net types %d and dual %d",
                  d.groupKind, d.groupOrder, d.faceTypes, d.vertTypes, d.edgeTypes, d.netTypes[0], d.netTypes[1]);
    return text;
}

inline DerivedCounts DerivedCountsOf(Poly& poly)
{
    DerivedCounts d;
    if (poly.mPolytope && (poly.mFlags & Poly::kIs4D))
        return d;
    if (poly.mGroup)
    {
        d.groupKind = poly.mGroup->mKind;
        d.groupOrder = poly.mGroup->mOrder;
    }
    d.faceTypes = poly.GetSide(false).GetNumFaceTypes();
    d.vertTypes = poly.GetSide(true).GetNumFaceTypes();
    d.edgeTypes = poly.mNumEdgeTypes;
    const UnitSettings& units = GetUnitSettings();
    d.netSettings[0] = units.mColorPagesMode;
    d.netSettings[1] = units.mCoincEdgeMethod;
    d.netSettings[2] = IsKitStyle() ? 1 : 0;
    for (int side = 0; side < 2; ++side)
    {
        const Stellation* stellation = GetSideStellation(poly, side == 1);
        const Model3D* mesh = stellation ? stellation->PeekModel3D() : nullptr;
        if (Model3D::HasNets(mesh))
            d.netTypes[side] = mesh->GetNumNetTypes();
    }
    return d;
}
