#pragma once

#include "kernel/Vec3D.h"

// The height of the regular-faced cupola on a regular polygon of an even number of corners, with
// centre c and its first four corners: the top polygon joins the midpoints of every other side,
// scaled about the centre by topScale so that its sides have the polygon's edge length, and is
// lifted until the triangles and squares between have unit edges. -1 when the top cannot reach
// (more than 12 corners); 0 for a top that lies in the plane when allowFlat, else -1 there too.
double CupolaHeight(const Vec3D& c, const Vec3D& v0, const Vec3D& v1, const Vec3D& v2, const Vec3D& v3,
                    bool allowFlat, double& topScale);
