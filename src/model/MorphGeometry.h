#pragma once

#include "kernel/Vec3D.h"

class ElemList;
class FaceVert;
class Poly;
class PolySide;

// Geometry shared by the dual morphs' drawing and the converters that make them models.

// sqrt(|foot|^2 / |point|^2): how far the element's plane lies inside its pole. An element whose
// point is a direction counts 0; one whose point is the centre 1, leaving the scales alone.
double MorphFootRatio(const FaceVert* e);
// The first element of the side's first face type; the list's first without face types.
const FaceVert* FirstOfFirstType(const PolySide& side, const ElemList& fallback);

// The sizes of the model and of its dual in the morph by sizing at t, from the model (0) to its
// dual (1); both 1 at t = 0.5.
void GetDualMorphScales(const Poly& poly, double t, double& baseScale, double& dualScale);
// The sizes in the morphs by truncation and by augmentation.
void GetTruncationScales(const Poly& poly, double t, double& baseScale, double& dualScale);
void GetAugmentationScales(const Poly& poly, double t, double& baseScale, double& dualScale);

// How far (0 at the first crossing, 1 at the second) a pyramid face of the augmentation morph has
// gone from its element's colour to its side's at the morph amount s: g and h place the element's
// foot and point on its normal, g1 and h1 the side's corner and the point on the face's normal, ra
// and rb the two sides' foot ratios. False when a face touches the reciprocation sphere or the two
// crossings coincide: the piece then keeps its start colour.
bool AugmentationColorWeight(double s, double g, double h, double g1, double h1, double ra, double rb, double& w);

// Poles and reciprocals about the sphere the dual was made with. A point at the centre, or a plane
// through it, has its pole at infinity: the result is not finite, and the callers drop the piece.
struct Reciprocation
{
    double rho2;

    Vec3D Reciprocal(const Vec3D& x) const;
    // The pole of the plane through y with the normal n (made unit here).
    Vec3D Pole(const Vec3D& n, const Vec3D& y) const;
};

bool IsFiniteVec(const Vec3D& v);

// Corner i of an element with its neighbours before and after, and the elements across the sides
// before and after it.
struct MorphCorner
{
    const FaceVert* prev;
    const FaceVert* at;
    const FaceVert* next;
    const FaceVert* acrossPrev;
    const FaceVert* acrossNext;
};

// False when any of them is missing, or, with finiteOnly, lies at infinity.
bool GetMorphCorner(const FaceVert* e, int i, MorphCorner& c, bool finiteOnly);
