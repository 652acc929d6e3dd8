#include "operations/CupolaHeight.h"

#include "kernel/CupolaHeight.h"
#include "kernel/Messages.h"

double GetCupolaHeight(const Vec3D& c, const Vec3D& v0, const Vec3D& v1, const Vec3D& v2, const Vec3D& v3,
                       bool allowFlat, double& topScale)
{
    const double h = CupolaHeight(c, v0, v1, v2, v3, allowFlat, topScale);
    if (h < 0.0)
        ErrorMessage("Face has too many sides to build regular-faced cupola on.");
    return h;
}
