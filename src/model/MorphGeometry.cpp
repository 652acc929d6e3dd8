#include "model/MorphGeometry.h"

#include "kernel/Tolerance.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolySide.h"
#include "model/PolyTemplate.h"

#include <algorithm>
#include <cmath>

namespace
{
// The crossing parameter of a pyramid face: where between the two scales its apex passes the
// face's plane. Not finite when the face touches the reciprocation sphere; the caller checks.
double CrossingParameter(double g, double h, double r0, double r1)
{
    if (g >= h)
        return ((h / g) - 1.0) / (r1 - 1.0) + 1.0;
    return ((g / h) - r0) / (1.0 - r0);
}

// The largest |point|^2 / |foot|^2 over the side's face types (5 for a plane through the centre):
// the scale that brings the other side's planes out to this side's points.
double LargestPointToFoot(const PolySide& side)
{
    double c = 1.0;
    for (const FaceType* type = side.mFirstFaceType; type; type = type->mNextFaceType)
    {
        const FaceVert* e = type->mFirstFace;
        if (!e)
            continue;
        const double foot = Vec3Dot(e->mCentre, e->mCentre);
        const double ratio = foot <= kTol ? 5.0 : Vec3Dot(e->mPoint, e->mPoint) / foot;
        c = std::max(c, ratio);
    }
    return c;
}
}  // namespace

double MorphFootRatio(const FaceVert* e)
{
    if (!e)
        return 1.0;
    if (e->mFlags & FaceVert::kHemi)
        return 0.0;
    const double point = Vec3Dot(e->mPoint, e->mPoint);
    if (point <= kTol)
        return 1.0;
    return std::sqrt(Vec3Dot(e->mCentre, e->mCentre) / point);
}

const FaceVert* FirstOfFirstType(const PolySide& side, const ElemList& fallback)
{
    if (side.mFirstFaceType && side.mFirstFaceType->mFirstFace)
        return side.mFirstFaceType->mFirstFace;
    return fallback.mFirst;
}

void GetDualMorphScales(const Poly& poly, double t, double& baseScale, double& dualScale)
{
    baseScale = dualScale = 1.0;
    const bool convex = (poly.mFlags & Poly::kConvex) != 0;
    if (poly.mPolytope || (!poly.mTemplate && !convex))
    {
        if (t < 0.5)
            dualScale = 2.0 * t;
        else
            baseScale = 2.0 - 2.0 * t;
        return;
    }
    if (convex)
    {
        // Each side grows from its planes' feet to its points, as in the augmentation.
        GetAugmentationScales(poly, t, baseScale, dualScale);
        return;
    }
    if (t < 0.5)
    {
        // The nearest face plane about the first vertex decides how small the dual starts.
        double m = 1.0;
        const FaceVert* v = poly.mVerts.mFirst;
        const int valence = poly.mTemplate->mValence > 0 ? poly.mTemplate->mValence : 0;
        const int count = v ? std::min(v->mNumSides, valence > 0 ? valence : v->mNumSides) : 0;
        for (int k = 0; k < count; ++k)
        {
            const FaceVert* f = v->mNeighbours[k];
            if (!f || (f->mFlags & FaceVert::kHemi))
                continue;
            const double point = Vec3Dot(f->mPoint, f->mPoint);
            if (point > kTol)
                m = std::min(m, Vec3Dot(f->mCentre, f->mCentre) / point);
        }
        const double r = std::sqrt(m);
        dualScale = r + 2.0 * t * (1.0 - r);
    }
    else if (poly.mTemplate->mRadius > kTol)
        baseScale = (poly.mTemplate->mInRadius / poly.mTemplate->mRadius - 1.0) * (2.0 * t - 1.0) + 1.0;
}

void GetTruncationScales(const Poly& poly, double t, double& baseScale, double& dualScale)
{
    baseScale = dualScale = 1.0;
    if (t < 0.5)
    {
        const double c = std::sqrt(LargestPointToFoot(poly.GetSide(true)));
        dualScale = c + 2.0 * t * (1.0 - c);
    }
    else
    {
        const double c = std::sqrt(LargestPointToFoot(poly.GetSide(false)));
        baseScale = (c - 1.0) * (2.0 * t - 1.0) + 1.0;
    }
}

void GetAugmentationScales(const Poly& poly, double t, double& baseScale, double& dualScale)
{
    baseScale = dualScale = 1.0;
    if (t < 0.5)
    {
        const double r = MorphFootRatio(FirstOfFirstType(poly.GetSide(false), poly.mFaces));
        dualScale = r + 2.0 * t * (1.0 - r);
    }
    else
    {
        const double r = MorphFootRatio(FirstOfFirstType(poly.GetSide(true), poly.mVerts));
        baseScale = (r - 1.0) * (2.0 * t - 1.0) + 1.0;
    }
}

bool AugmentationColorWeight(double s, double g, double h, double g1, double h1, double ra, double rb, double& w)
{
    const double x0 = CrossingParameter(g, h, ra, rb) / 2.0;
    const double x1 = CrossingParameter(g1, h1, ra, rb) / 2.0;
    w = (s - x0) / (x1 - x0);
    return std::isfinite(x0) && std::isfinite(x1) && std::isfinite(w);
}

Vec3D Reciprocation::Reciprocal(const Vec3D& x) const
{
    Vec3D out;
    Vec3Scale(out, x, rho2 / Vec3Dot(x, x));
    return out;
}

Vec3D Reciprocation::Pole(const Vec3D& n, const Vec3D& y) const
{
    Vec3D unit;
    Vec3Scale(unit, n, 1.0 / std::sqrt(Vec3Dot(n, n)));
    Vec3D out;
    Vec3Scale(out, unit, rho2 / Vec3Dot(unit, y));
    return out;
}

bool IsFiniteVec(const Vec3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool GetMorphCorner(const FaceVert* e, int i, MorphCorner& c, bool finiteOnly)
{
    const int n = e->mNumSides;
    c.prev = e->mNeighbours[(i + n - 1) % n];
    c.at = e->mNeighbours[i];
    c.next = e->mNeighbours[(i + 1) % n];
    c.acrossPrev = FaceVert::GetAdjacent(e, (i + n - 1) % n);
    c.acrossNext = FaceVert::GetAdjacent(e, i);
    for (const FaceVert* k : {c.prev, c.at, c.next, c.acrossPrev, c.acrossNext})
        if (!k || (finiteOnly && (k->mFlags & FaceVert::kHemi)))
            return false;
    return true;
}
