#pragma once

#include "kernel/Vec3D.h"

#include <cmath>

// Which side of the plane through a, b and c the point d lies on: ((b - a) x (c - a)) . (d - a),
// whose sign is always exact (positive on the side the right-hand normal of a, b, c points to, zero
// only when the four points are exactly coplanar). The magnitude is the rounded value, or an estimate
// of it when the rounded value was too small to trust. Decisions that must never contradict each
// other (hull visibility) use this instead of a tolerance.
double Orient3D(const Vec3D& a, const Vec3D& b, const Vec3D& c, const Vec3D& d);

// The same determinant in plain arithmetic, with the bound on its rounding error: when |value| >
// bound the sign of value is exact. Lets a caller test many points cheaply and fall back to
// Orient3D only near the plane.
// Inline: the hull calls it for every point against every face it might see.
inline double Orient3DEstimate(const Vec3D& a, const Vec3D& b, const Vec3D& c, const Vec3D& d, double& bound)
{
    // Rounding bound of the plain determinant in units of its permanent, for this evaluation order.
    constexpr double kEpsilon = 1.1102230246251565e-16;  // 2^-53
    constexpr double kErrBound = (7.0 + 56.0 * kEpsilon) * kEpsilon;
    const double adx = a.x - d.x, bdx = b.x - d.x, cdx = c.x - d.x;
    const double ady = a.y - d.y, bdy = b.y - d.y, cdy = c.y - d.y;
    const double adz = a.z - d.z, bdz = b.z - d.z, cdz = c.z - d.z;

    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;

    const double det = adz * (bdxcdy - cdxbdy) + bdz * (cdxady - adxcdy) + cdz * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * std::fabs(adz) +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * std::fabs(bdz) +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * std::fabs(cdz);
    bound = kErrBound * permanent;
    // det[a - d, b - d, c - d] is the negative of ((b - a) x (c - a)) . (d - a).
    return -det;
}
