#include "stellation/NiceOrientation.h"

#include "kernel/Vec2D.h"
#include "kernel/Vec3D.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/SymGroup.h"

#include <algorithm>
#include <cmath>

namespace
{
// An axis this close to the normal counts as the normal itself.
constexpr double kAlongNormal = 0.9999999;

double Degrees(double radians)
{
    return radians * 180.0 / M_PI;
}
}  // namespace

double CalcAxisOrientation(const SymGroup* group, const Vec3D& n, const Vec3D& u)
{
    if (!group || !group->mAxisSets)
        return 0.0;
    const SymAxis* chosen = nullptr;
    double c = 0.0;
    for (int i = 0; i < group->mNumAxisSets && !chosen; ++i)
    {
        const SymAxisSet& set = group->mAxisSets[i];
        for (int j = 0; set.mAxes && j < set.mNumAxes; ++j)
        {
            const SymAxis& axis = set.mAxes[j];
            const double dn = Vec3Dot(axis.mDir, n);
            if (std::fabs(dn) >= kAlongNormal)
                continue;
            if (!chosen || std::fabs(dn) > std::fabs(c))
            {
                chosen = &axis;
                c = dn;
            }
        }
    }
    if (!chosen)
        return 0.0;
    Vec3D p;
    Vec3AddScaled(p, chosen->mDir, -c, n);
    if (!Vec3Normalize(p))
        return 0.0;
    // The half-angle chord forms stay accurate near 0 and 180 degrees, where acos does not.
    Vec3D d;
    double t = 0.0;
    if (Vec3Dot(p, u) >= 0.0)
    {
        Vec3Sub(d, p, u);
        t = 2.0 * std::asin(std::min(1.0, Vec3Length(d) / 2.0));
    }
    else
    {
        Vec3Add(d, p, u);
        t = M_PI - 2.0 * std::asin(std::min(1.0, Vec3Length(d) / 2.0));
    }
    Vec3D cross;
    Vec3Cross(cross, u, p);
    return Vec3Dot(cross, n) > 0.0 ? -Degrees(t) : Degrees(t);
}

double CalcNiceOrientation(const FaceType* type, const SymGroup* group)
{
    if (!type || !type->mFirstFace)
        return 0.0;
    if (type->mFlags & kFaceTypeReflexible)
        return Degrees(std::atan2(type->mMirrorDir.x, type->mMirrorDir.y));
    if (type->mHemiDir.x != 0.0 || type->mHemiDir.y != 0.0)
        return Degrees(std::atan2(type->mHemiDir.x, type->mHemiDir.y));
    const FaceVert* first = type->mFirstFace;
    return CalcAxisOrientation(group, first->mZAxis, first->mXAxis);
}
