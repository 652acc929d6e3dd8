#pragma once

#include "kernel/Vec3D.h"

// The cupola height of the kernel, telling the user when the polygon has too many sides for a
// regular-faced cupola; -1 then.
double GetCupolaHeight(const Vec3D& c, const Vec3D& v0, const Vec3D& v1, const Vec3D& v2, const Vec3D& v3,
                       bool allowFlat, double& topScale);
