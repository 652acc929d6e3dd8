#include "kernel/PickedPoints.h"

#include "kernel/SceneDrawer.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "kernel/Vec3D.h"

#include <array>
#include <cfloat>
#include <string>

namespace
{
constexpr std::array<Vec4D, kNumMeasurePoints> UnsetPoints()
{
    std::array<Vec4D, kNumMeasurePoints> points{};
    for (Vec4D& point : points)
        point.x = DBL_MAX;
    return points;
}

std::array<Vec4D, kNumMeasurePoints> gPoints = UnsetPoints();
PickedPoints gSets[kNumPickedSets] = {
    {0, {6, 7, 8, 9}},
    {0, {10, 11, 12, 13}},
    {0, {14, 15, 16, 17}},
};
int32_t gSegment = 0;
double gAngle = DBL_MAX;
}  // namespace

void UnsetMeasurePoint(Vec4D& point)
{
    point = Vec4D{DBL_MAX, 0.0, 0.0, 0.0};
}

bool IsMeasurePointSet(const Vec4D& point)
{
    return point.x != DBL_MAX;
}

void PickedPoints::Init(int k)
{
    for (int i = 0; i < 4; ++i)
        mSlots[i] = 4 * k + kFirstPickedPoint + i;
    Reset();
}

void PickedPoints::Reset()
{
    mCount = 0;
    for (int i = 0; i < 4; ++i)
        UnsetMeasurePoint(GetPoint(i));
}

Vec4D& PickedPoints::GetPoint(int i) const
{
    return gPoints[mSlots[i]];
}

bool PickedPoints::AllSet() const
{
    if (mCount <= 0)
        return false;
    for (int i = 0; i < mCount; ++i)
        if (!IsMeasurePointSet(GetPoint(i)))
            return false;
    return true;
}

void PickedPoints::Centroid(Vec4D& out) const
{
    out = Vec4D{};
    if (mCount <= 0)
        return;
    for (int i = 0; i < mCount; ++i)
    {
        const Vec4D& p = GetPoint(i);
        out.x += p.x;
        out.y += p.y;
        out.z += p.z;
        out.w += p.w;
    }
    out.x /= mCount;
    out.y /= mCount;
    out.z /= mCount;
    out.w /= mCount;
}

bool PickedPoints::CheckNewPoint(const Vec4D& point, int maxPoints, int flags) const
{
    if (!(flags & kMeasureExtend))
        return true;
    Vec4D p = point;
    for (int axis = maxPoints; axis < 4; ++axis)
        p[axis] = 0.0;
    const char* reason = nullptr;
    if (mCount >= maxPoints)
        reason = "Already using maximum number of points";
    else if (mCount == 1)
    {
        const Vec4D& p0 = GetPoint(0);
        if (WithinTol(p.x, p0.x, kTol) && WithinTol(p.y, p0.y, kTol) && WithinTol(p.z, p0.z, kTol) &&
            WithinTol(p.w, p0.w, kTol))
            reason = "Point is coincident with first point";
    }
    else if (mCount == 2)
    {
        Vec4D a, b;
        Vec4Sub(a, GetPoint(0), p);
        Vec4Sub(b, GetPoint(1), p);
        if (Vec4Parallel(a, b, kTol))
            reason = "Point is colinear with first two points";
    }
    else if (mCount == 3)
    {
        Vec4D a, b, c;
        Vec4Sub(a, GetPoint(0), p);
        Vec4Sub(b, GetPoint(1), p);
        Vec4Sub(c, GetPoint(2), p);
        if (Vec4Dependent(a, b, c, kTol))
            reason = "Point is coplanar with first three points";
    }
    if (!reason)
        return true;
    if (flags & kMeasureReport)
        GetShell().SetViewMessage(nullptr, std::string("That point is not allowed:\n") + reason);
    return false;
}

void PickedPoints::AddPoint(const double* coordinates, int n, int flags)
{
    if (!(flags & kMeasureExtend))
        mCount = 0;
    if (mCount < 0 || mCount >= 4)
        return;
    Vec4D& point = GetPoint(mCount);
    for (int axis = 0; axis < 4; ++axis)
        point[axis] = axis < n ? coordinates[axis] : 0.0;
    ++mCount;
}

void PickedPoints::DrawTriangles(SceneDrawer& drawer, const Vec4D* points) const
{
    for (int i = 0; i < mCount; ++i)
        for (int j = i + 1; j < mCount; ++j)
            for (int k = j + 1; k < mCount; ++k)
            {
                const Vec4D& pi = points[mSlots[i]];
                const Vec4D& pj = points[mSlots[j]];
                const Vec4D& pk = points[mSlots[k]];
                if (!IsMeasurePointSet(pi) || !IsMeasurePointSet(pj) || !IsMeasurePointSet(pk))
                    continue;
                const Vec3D corners[3] = {{pi.x, pi.y, pi.z}, {pj.x, pj.y, pj.z}, {pk.x, pk.y, pk.z}};
                Vec3D normal;
                Vec3Normal3(normal, corners[0], corners[1], corners[2]);
                Vec3Normalize(normal);
                drawer.SetNormal(normal);
                drawer.DrawTriangles(corners, 1);
            }
}

Vec4D* GetMeasurePoints()
{
    return gPoints.data();
}

PickedPoints* GetPickedSets()
{
    return gSets;
}

int32_t& MeasureSegment()
{
    return gSegment;
}

double& MeasureAngle()
{
    return gAngle;
}

bool GetMeasuredSegment(Vec4D& a, Vec4D& b, const Vec4D* points)
{
    if (!points)
        points = gPoints.data();
    if (gSegment < 0 || gSegment + 1 >= kNumMeasurePoints)
        return false;
    if (!IsMeasurePointSet(points[gSegment]) || !IsMeasurePointSet(points[gSegment + 1]))
        return false;
    a = points[gSegment];
    b = points[gSegment + 1];
    return true;
}

double GetMeasuredDistance()
{
    Vec4D a, b;
    if (!GetMeasuredSegment(a, b))
        return DBL_MAX;
    Vec4D d;
    Vec4Sub(d, b, a);
    const double length = Vec4Length(d);
    return IsZeroTol(length, kTol) ? 0.0 : length;
}

void ResetMeasurement()
{
    for (Vec4D& point : gPoints)
        UnsetMeasurePoint(point);
    for (PickedPoints& set : gSets)
        set.Reset();
    gSegment = 0;
    gAngle = DBL_MAX;
}

void InitMeasurementSets()
{
    for (int k = 0; k < kNumPickedSets; ++k)
        gSets[k].Init(k);
}
