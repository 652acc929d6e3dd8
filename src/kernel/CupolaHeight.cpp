#include "kernel/CupolaHeight.h"

#include <cmath>

double CupolaHeight(const Vec3D& c, const Vec3D& v0, const Vec3D& v1, const Vec3D& v2, const Vec3D& v3,
                    bool allowFlat, double& topScale)
{
    Vec3D m0, m2, side;
    Vec3Add(m0, v0, v1);
    Vec3Scale(m0, m0, 0.5);
    Vec3Add(m2, v2, v3);
    Vec3Scale(m2, m2, 0.5);
    Vec3Sub(side, v1, v0);
    const double edge2 = Vec3Dot(side, side);
    const double between = Vec3Distance(m0, m2);
    topScale = between > 0.0 ? std::sqrt(edge2) / between : 0.0;
    Vec3D out;
    Vec3Sub(out, m0, c);
    const double shrink = 1.0 - topScale;
    const double h2 = 0.75 * edge2 - shrink * shrink * Vec3Dot(out, out);
    if (h2 >= 1e-7)
        return std::sqrt(h2);
    if (allowFlat && h2 > -1e-7)
        return 0.0;
    return -1.0;
}
