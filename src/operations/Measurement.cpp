#include "operations/Measurement.h"

#include "kernel/Intersect3D.h"
#include "kernel/Messages.h"
#include "kernel/Hyperplane.h"
#include "kernel/PickedPoints.h"
#include "kernel/Plane.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "kernel/UnitSymbol.h"
#include "kernel/Vec3D.h"
#include "model/Poly.h"
#include "operations/Measurement4D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
constexpr double kHalfPi = kPi / 2.0;
// How far the angle's arms reach from where the items meet.
constexpr double kArmLength = 1.5;

Vec3D To3(const Vec4D& p)
{
    return Vec3D{p.x, p.y, p.z};
}

// A derived point keeps the w of 0 that clearing gave it.
void Put3(Vec4D& out, const Vec3D& p)
{
    out.x = p.x;
    out.y = p.y;
    out.z = p.z;
}

bool Coincide3(const Vec3D& a, const Vec3D& b)
{
    return WithinTol(a.x, b.x, kTol) && WithinTol(a.y, b.y, kTol) && WithinTol(a.z, b.z, kTol);
}

Vec3D Point3(const PickedPoints& set, int i)
{
    return To3(set.GetPoint(i));
}

Vec3D Centroid3(const PickedPoints& set)
{
    Vec4D c;
    set.Centroid(c);
    return To3(c);
}

// The far end of segment s0 -> s1 from the point at parameter s.
Vec3D FarEnd(double s, const Vec3D& s0, const Vec3D& s1)
{
    return s < 0.5 ? s1 : s0;
}

// The plane of a three-point item; false when its points are colinear by the plane's own test.
bool ItemPlane(const PickedPoints& set, Plane& plane)
{
    return PlaneFrom3Points(plane, Point3(set, 0), Point3(set, 1), Point3(set, 2), kTol);
}

void MeasurePointPoint(Vec4D* e, const PickedPoints* sets, int numItems)
{
    e[0] = sets[0].GetPoint(0);
    e[1] = sets[1].GetPoint(0);
    if (numItems > 2)
        e[2] = sets[2].GetPoint(0);
}

void MeasurePointLine(Vec4D* e, const PickedPoints& point, const PickedPoints& line)
{
    const Vec3D x = Point3(point, 0);
    const Vec3D l0 = Point3(line, 0), l1 = Point3(line, 1);
    Vec3D foot;
    const double t = ProjectPointOnLine(foot, x, l0, l1, kTol);
    Put3(e[0], x);
    Put3(e[1], foot);
    if (t < 0.0)
        Put3(e[2], l0);
    else if (t > 1.0)
        Put3(e[2], l1);
}

void MeasurePointPlane(Vec4D* e, const PickedPoints& point, const PickedPoints& planeItem)
{
    Plane plane;
    if (!ItemPlane(planeItem, plane))
        return;
    const Vec3D x = Point3(point, 0);
    Vec3D projection;
    ProjectPointOnPlane(projection, x, plane);
    Put3(e[0], x);
    Put3(e[1], projection);
    Put3(e[2], Centroid3(planeItem));
}

void MeasureLineLine(Vec4D* e, const PickedPoints& line0, const PickedPoints& line1)
{
    const Vec3D a0 = Point3(line0, 0), a1 = Point3(line0, 1);
    const Vec3D b0 = Point3(line1, 0), b1 = Point3(line1, 1);
    Vec3D a, b;
    double params[2] = {0.0, 0.0};
    LineClosestPoints(a, b, params, a0, a1, b0, b1, kTol);
    Put3(e[0], FarEnd(params[0], a0, a1));
    Put3(e[1], a);
    MeasureSegment() = 1;
    if (Coincide3(a, b))
    {
        // The lines cross: the angle between the picked segments, which may exceed a right angle.
        MeasureSegment() = -1;
        Put3(e[2], FarEnd(params[1], b0, b1));
        return;
    }
    Put3(e[2], b);
    Put3(e[3], FarEnd(params[1], b0, b1));
    Vec4D u, v;
    Vec4Sub(u, line0.GetPoint(1), line0.GetPoint(0));
    Vec4Sub(v, line1.GetPoint(1), line1.GetPoint(0));
    Vec4Div(u, Vec4Length(u));
    Vec4Div(v, Vec4Length(v));
    double angle = MeasuredAngleBetween(u, v);
    if (angle > kHalfPi)
        angle = kPi - angle;
    if (IsZeroTol(angle, kTol))
        angle = 0.0;
    MeasureAngle() = angle;
}

void MeasureLinePlane(Vec4D* e, const PickedPoints& line, const PickedPoints& planeItem)
{
    Plane plane;
    if (!ItemPlane(planeItem, plane))
        return;
    const Vec3D l0 = Point3(line, 0), l1 = Point3(line, 1);
    Vec3D dir;
    Vec3Sub(dir, l1, l0);
    Vec3D x;
    if (!PlaneIsectLine(x, plane.n, plane.d, l0, dir, kTol))
    {
        // Parallel: the distance from the line's middle. No corner towards the plane's centroid:
        // its right angle at the foot would read as an angle between the items.
        const Vec3D middle = Centroid3(line);
        Vec3D projection;
        ProjectPointOnPlane(projection, middle, plane);
        Put3(e[0], middle);
        Put3(e[1], projection);
        return;
    }
    MeasureSegment() = -1;
    const int axis = Vec3MaxAxisOfDiff(l0, l1);
    const double t = (x[axis] - l0[axis]) / (l1[axis] - l0[axis]);
    const Vec3D farEnd = FarEnd(t, l0, l1);
    Put3(e[0], farEnd);
    Put3(e[1], x);
    Vec3D c;
    Vec3Cross(c, dir, plane.n);
    Vec3D arm;
    if (Vec3IsZero(c, kTol))
    {
        // Perpendicular: any direction in the plane gives the right angle.
        Vec3D end = Centroid3(planeItem);
        if (Coincide3(end, x))
        {
            Vec3D axisVector;
            axisVector[Vec3MinAxis(dir)] = 1.0;
            Vec3D side;
            Vec3Cross(side, dir, axisVector);
            Vec3AddScaled(end, x, kArmLength, side);
        }
        Put3(e[2], end);
        return;
    }
    // The direction of the line's shadow on the plane, on the side of the picked segment.
    Vec3Cross(arm, c, plane.n);
    Vec3D towards;
    Vec3Sub(towards, farEnd, x);
    if (Vec3Dot(arm, towards) < 0.0)
        Vec3Negate(arm);
    Vec3Normalize(arm);
    Vec3D end;
    Vec3AddScaled(end, x, kArmLength, arm);
    Put3(e[2], end);
}

void MeasurePlanePlane(Vec4D* e, const PickedPoints& item0, const PickedPoints& item1)
{
    Plane plane0, plane1;
    if (!ItemPlane(item0, plane0) || !ItemPlane(item1, plane1))
        return;
    const Vec3D c0 = Centroid3(item0);
    Vec3D q, d;
    if (!PlaneIsectPlane(q, d, plane0.n, plane0.d, plane1.n, plane1.d, kTol))
    {
        // Parallel: as for a line parallel to a plane, a distance and no angle.
        Vec3D projection;
        ProjectPointOnPlane(projection, c0, plane1);
        Put3(e[0], c0);
        Put3(e[1], projection);
        return;
    }
    MeasureSegment() = -1;
    Vec3Normalize(d);
    const Vec3D c1 = Centroid3(item1);
    Vec3D middle;
    Vec3Midpoint(middle, c0, c1);
    // The point of the common line nearest to the middle of the two items.
    Vec3D y;
    if (!PlaneIsectLine(y, d, -Vec3Dot(d, middle), q, d, kTol))
        y = q;
    Vec3D w0, w1, t0, t1;
    Vec3Cross(w0, d, plane0.n);
    Vec3Cross(w1, d, plane1.n);
    Vec3Sub(t0, c0, y);
    Vec3Sub(t1, c1, y);
    if (Vec3Dot(w0, t0) < 0.0)
        Vec3Negate(w0);
    if (Vec3Dot(w1, t1) < 0.0)
        Vec3Negate(w1);
    Vec3D p;
    Vec3AddScaled(p, y, kArmLength, w0);
    Put3(e[0], p);
    Put3(e[1], y);
    Vec3AddScaled(p, y, kArmLength, w1);
    Put3(e[2], p);
    Vec3AddScaled(p, y, -kArmLength / 2.0, d);
    Put3(e[3], p);
    Vec3AddScaled(p, y, kArmLength / 2.0, d);
    Put3(e[4], p);
}

// The two most recent items of a 3D model; each plays the role of its kind.
void Measure3D(int numItems)
{
    Vec4D* e = GetMeasurePoints();
    const PickedPoints* sets = GetPickedSets();
    const int c0 = sets[0].mCount, c1 = sets[1].mCount;
    const PickedPoints& fewer = c0 <= c1 ? sets[0] : sets[1];
    const PickedPoints& more = c0 <= c1 ? sets[1] : sets[0];
    if (c0 == 1 && c1 == 1)
        MeasurePointPoint(e, sets, numItems);
    else if (fewer.mCount == 1 && more.mCount == 2)
        MeasurePointLine(e, fewer, more);
    else if (fewer.mCount == 1 && more.mCount == 3)
        MeasurePointPlane(e, fewer, more);
    else if (c0 == 2 && c1 == 2)
        MeasureLineLine(e, sets[0], sets[1]);
    else if (fewer.mCount == 2 && more.mCount == 3)
        MeasureLinePlane(e, fewer, more);
    else if (c0 == 3 && c1 == 3)
        MeasurePlanePlane(e, sets[0], sets[1]);
}

void ClearDerived()
{
    Vec4D* e = GetMeasurePoints();
    for (int k = 0; k < kFirstPickedPoint; ++k)
        UnsetMeasurePoint(e[k]);
    MeasureSegment() = 0;
    MeasureAngle() = DBL_MAX;
}

// A 3D model's points keep w = 0, so all four coordinates serve both dimensions.
bool Coincide4(const Vec4D& a, const Vec4D& b)
{
    return Vec4Equal(a, b, kTol);
}

void AppendAngle(std::string& text, double radians)
{
    char buffer[64];
    GetUnitSettings().FormatAngle(buffer, sizeof buffer, radians, "\xC2\xB0");
    text += buffer;
}
}  // namespace

int MeasurementDimension(const Poly* model)
{
    return model && model->mPolytope ? 4 : 3;
}

void UpdateMeasurement(const Poly* model, const Vec4D& point, int flags)
{
    const int dimension = MeasurementDimension(model);
    PickedPoints* sets = GetPickedSets();
    if (!sets[0].CheckNewPoint(point, dimension, flags))
        return;
    int n = 0;
    while (n < kNumPickedSets && sets[n].mCount > 0)
        ++n;
    const bool extend = (flags & kMeasureExtend) != 0;
    const bool replace = (flags & kMeasureReplace) != 0 && n > 0;
    if (!extend && !replace)
    {
        // A new item; of three items the oldest goes.
        const PickedPoints oldest = sets[2];
        sets[2] = sets[1];
        sets[1] = sets[0];
        sets[0] = oldest;
        n = std::min(n + 1, kNumPickedSets);
    }
    const double coordinates[4] = {point.x, point.y, point.z, point.w};
    sets[0].AddPoint(coordinates, dimension, flags);
    ClearDerived();
    if (n > 2 && (sets[0].mCount > 1 || sets[1].mCount > 1 || sets[2].mCount > 1))
    {
        // Three items are held only while all three are single points.
        sets[2].Reset();
        n = 2;
    }
    if (n > 1)
    {
        if (dimension == 4)
            Measure4D(n);
        else
            Measure3D(n);
    }
    SetStatusText("%s", MeasurementStatusText().c_str());
    GetShell().InvalidateAllViews(false, 0);
}

double MeasuredAngleBetween(const Vec4D& u, const Vec4D& v)
{
    Vec4D d;
    if (Vec4Dot(u, v) >= 0.0)
    {
        Vec4Sub(d, v, u);
        return 2.0 * std::asin(std::min(1.0, Vec4Length(d) / 2.0));
    }
    Vec4Add(d, u, v);
    return kPi - 2.0 * std::asin(std::min(1.0, Vec4Length(d) / 2.0));
}

bool GetMeasuredTriangle(int which, int& i0, int& i1, int& i2)
{
    if (which != 0 && which != 1)
        return false;
    i0 = 3 * which;
    i1 = i0 + 1;
    i2 = i0 + 2;
    const Vec4D* e = GetMeasurePoints();
    if (!IsMeasurePointSet(e[i0]) || !IsMeasurePointSet(e[i1]) || !IsMeasurePointSet(e[i2]))
        return false;
    return !Coincide4(e[i1], e[i0]) && !Coincide4(e[i2], e[i1]);
}

double GetMeasuredAngle(int which)
{
    if (which != 0 && which != 1)
        return DBL_MAX;
    if (which == 0 && MeasureAngle() != DBL_MAX)
        return MeasureAngle();
    int i0 = 0, i1 = 0, i2 = 0;
    if (!GetMeasuredTriangle(which, i0, i1, i2))
        return DBL_MAX;
    const Vec4D* e = GetMeasurePoints();
    Vec4D u, v;
    Vec4Sub(u, e[i0], e[i1]);
    Vec4Sub(v, e[i2], e[i1]);
    Vec4Div(u, Vec4Length(u));
    Vec4Div(v, Vec4Length(v));
    return MeasuredAngleBetween(u, v);
}

bool IsMeasuredAngleAtCorner(int which)
{
    Vec4D a, b;
    if (which == 0 && MeasureAngle() != DBL_MAX && GetMeasuredSegment(a, b))
        return false;
    return GetMeasuredAngle(which) != DBL_MAX;
}

bool GetMeasuredItemDirection(Vec4D& dir)
{
    const PickedPoints& item = GetPickedSets()[0];
    const int n = item.mCount;
    if (n < 1)
        return false;
    const Vec4D& p0 = item.GetPoint(0);
    Vec4D result;
    if (n == 1)
        result = p0;
    else if (n == 2)
    {
        Vec4D d;
        Vec4Sub(d, item.GetPoint(1), p0);
        Vec4Div(d, Vec4Length(d));
        Vec4RejectFrom(result, p0, d);
    }
    else if (n == 3)
    {
        Vec4D a, b;
        if (!PlaneBasis4D(a, b, p0, item.GetPoint(1), item.GetPoint(2), kTol))
            return false;
        Vec4RejectFrom2(result, p0, a, b, kTol);
    }
    else
    {
        Vec4D a, b, c;
        Vec4Sub(a, item.GetPoint(1), p0);
        Vec4Sub(b, item.GetPoint(2), p0);
        Vec4Sub(c, item.GetPoint(3), p0);
        if (Vec4Dependent(a, b, c, kTol))
            return false;
        HyperplaneNormal(result, p0, item.GetPoint(1), item.GetPoint(2), item.GetPoint(3));
        if (Vec4Dot(result, p0) < 0.0)
            Vec4Negate(result);
    }
    if (Vec4IsZero(result, kTol))
        return false;
    Vec4Div(result, Vec4Length(result));
    dir = result;
    return true;
}

std::string MeasurementStatusText()
{
    const Vec4D* e = GetMeasurePoints();
    if (!IsMeasurePointSet(e[0]) || !IsMeasurePointSet(e[1]))
        return std::string();
    std::string text;
    const double distance = GetMeasuredDistance();
    if (distance != DBL_MAX)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.12g", distance * GetUnitSettings().GetScale());
        text = "Measured distance is " + WithUnitSymbol(buffer, 1);
    }
    else
        text = "Items intersect";
    const double first = GetMeasuredAngle(0);
    if (first == DBL_MAX)
        return text;
    const double second = GetMeasuredAngle(1);
    text += second == DBL_MAX ? ", angle " : ", angles ";
    AppendAngle(text, first);
    if (second != DBL_MAX)
    {
        text += ", ";
        AppendAngle(text, second);
    }
    return text;
}

std::string MeasuredSegmentLabel()
{
    double distance = GetMeasuredDistance();
    distance = distance == DBL_MAX ? 0.0 : distance * GetUnitSettings().GetScale();
    // Written on the pane as the Info and the selected edge's length are, not to the status bar's
    // full precision.
    std::string label = " " + FormatLengthWithUnit(IsZeroTol(distance, kTol) ? 0.0 : distance);
    const double angle = MeasureAngle();
    if (angle != DBL_MAX)
    {
        char text[64];
        GetUnitSettings().FormatAngle(text, sizeof text, angle, "\xC2\xB0");
        label += ",  ";
        label += text;
    }
    return label;
}

void TellToMeasureFirst(const Poly* model, const std::string& modeMenuText)
{
    InfoMessage("Before selecting this menu item, please define a point,\nline%s using Measurement Mode.\n\n"
                "To enter Measurement Mode, use\n\"%s\"\nor its matching toolbar button.",
                MeasurementDimension(model) == 4 ? ", plane or hyperplane" : " or plane", modeMenuText.c_str());
}
