#include "operations/Measurement4D.h"

#include "kernel/Hyperplane.h"
#include "kernel/Intersect4D.h"
#include "kernel/PickedPoints.h"
#include "kernel/Tolerance.h"
#include "kernel/Vec4D.h"
#include "operations/Measurement.h"

namespace
{
constexpr double kHalfPi = kPi / 2.0;
// How far the angle's arms reach from where the items meet.
constexpr double kArmLength = 1.5;

bool Coincide4(const Vec4D& a, const Vec4D& b)
{
    return Vec4Equal(a, b, kTol);
}

Vec4D Centroid4(const PickedPoints& set)
{
    Vec4D c;
    set.Centroid(c);
    return c;
}

// The far end of segment s0 -> s1 from the point at parameter s.
const Vec4D& FarEnd(double s, const Vec4D& s0, const Vec4D& s1)
{
    return s < 0.5 ? s1 : s0;
}

// p + length * unit(dir); dir is not zero.
Vec4D Arm(const Vec4D& p, const Vec4D& dir, double length = kArmLength)
{
    Vec4D out;
    Vec4AddScaled(out, p, length / Vec4Length(dir), dir);
    return out;
}

void Unit(Vec4D& v)
{
    Vec4Div(v, Vec4Length(v));
}

// The hyperplane of a four-point item, its normal away from the origin; false when the points lie
// in one 2-plane.
bool ItemHyperplane(const PickedPoints& set, Hyperplane& h)
{
    const Vec4D &h0 = set.GetPoint(0), &h1 = set.GetPoint(1), &h2 = set.GetPoint(2), &h3 = set.GetPoint(3);
    if (Vec4Coplanar(h0, h1, h2, h3, kTol))
        return false;
    HyperplaneNormal(h.n, h0, h1, h2, h3);
    if (Vec4Dot(h.n, h0) < 0.0)
        Vec4Negate(h.n);
    h.d = -Vec4Dot(h.n, h0);
    return true;
}

bool ItemPlaneNormals(const PickedPoints& set, Vec4D& f1, Vec4D& f2)
{
    return PlaneNormals4D(f1, f2, set.GetPoint(0), set.GetPoint(1), set.GetPoint(2), kTol);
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
    const Vec4D &l0 = line.GetPoint(0), &l1 = line.GetPoint(1);
    e[0] = point.GetPoint(0);
    const double t = ProjectPointOnLine4D(e[1], e[0], l0, l1, kTol);
    if (t < 0.0)
        e[2] = l0;
    else if (t > 1.0)
        e[2] = l1;
}

void MeasurePointPlane(Vec4D* e, const PickedPoints& point, const PickedPoints& plane)
{
    Vec4D f1, f2;
    if (!ItemPlaneNormals(plane, f1, f2))
        return;
    e[0] = point.GetPoint(0);
    ProjectPointOnPlane4D(e[1], e[0], plane.GetPoint(0), plane.GetPoint(1), plane.GetPoint(2), kTol);
    e[2] = Centroid4(plane);
}

void MeasurePointHyperplane(Vec4D* e, const PickedPoints& point, const PickedPoints& item)
{
    Hyperplane h;
    if (!ItemHyperplane(item, h))
        return;
    e[0] = point.GetPoint(0);
    ProjectPointOnHyperplane(e[1], e[0], h);
    e[2] = Centroid4(item);
}

void MeasureLineLine(Vec4D* e, const PickedPoints& line0, const PickedPoints& line1)
{
    const Vec4D &a0 = line0.GetPoint(0), &a1 = line0.GetPoint(1);
    const Vec4D &b0 = line1.GetPoint(0), &b1 = line1.GetPoint(1);
    Vec4D a, b;
    double params[2] = {0.0, 0.0};
    LineClosestPoints4D(a, b, params, a0, a1, b0, b1, kTol);
    e[0] = FarEnd(params[0], a0, a1);
    e[1] = a;
    MeasureSegment() = 1;
    if (Coincide4(a, b))
    {
        // The lines cross: the angle between the picked segments, which may exceed a right angle.
        MeasureSegment() = -1;
        e[2] = FarEnd(params[1], b0, b1);
        return;
    }
    e[2] = b;
    e[3] = FarEnd(params[1], b0, b1);
    Vec4D u, v;
    Vec4Sub(u, a1, a0);
    Vec4Sub(v, b1, b0);
    Unit(u);
    Unit(v);
    double angle = MeasuredAngleBetween(u, v);
    if (angle > kHalfPi)
        angle = kPi - angle;
    if (IsZeroTol(angle, kTol))
        angle = 0.0;
    MeasureAngle() = angle;
}

void MeasureLinePlane(Vec4D* e, const PickedPoints& line, const PickedPoints& plane)
{
    Vec4D f1, f2;
    if (!ItemPlaneNormals(plane, f1, f2))
        return;
    const Vec4D &l0 = line.GetPoint(0), &l1 = line.GetPoint(1);
    Vec4D dir;
    Vec4Sub(dir, l1, l0);
    Vec4D a, b;
    LinePlaneClosestPoints4D(a, b, l0, l1, plane.GetPoint(0), plane.GetPoint(1), plane.GetPoint(2), kTol);
    e[0] = FarEnd(Vec4LineParam(a, l0, l1), l0, l1);
    e[1] = a;
    MeasureSegment() = 1;
    const bool meet = Coincide4(a, b);
    int k = 2;
    if (meet)
        MeasureSegment() = -1;
    else
    {
        e[2] = b;
        k = 3;
    }
    Vec4D n;
    Vec4Cross(n, dir, f1, f2);
    Vec4D v;
    Vec4Sub(v, e[0], a);
    Vec4D w;
    if (Vec4IsZero(n, kTol))
    {
        // Perpendicular: any direction in the plane makes the right angle.
        const Vec4D g = Centroid4(plane);
        if (!Coincide4(g, b))
            Vec4Sub(w, g, b);
        else
        {
            Vec4PerpendicularTo2(w, f1, f2);
            if (Vec4Dot(w, v) < 0.0)
                Vec4Negate(w);
        }
    }
    else
    {
        // The line's shadow on the plane, on the side of the picked segment.
        Vec4Cross(w, f1, f2, n);
        if (Vec4Dot(w, v) < 0.0)
            Vec4Negate(w);
    }
    e[k] = Arm(b, w);
    if (meet)
        return;
    Vec4D u;
    Vec4Sub(u, e[0], e[1]);
    Unit(u);
    Unit(w);
    double angle = MeasuredAngleBetween(u, w);
    if (angle > kHalfPi)
        angle = kPi - angle;
    if (IsZeroTol(angle, kTol))
        angle = 0.0;
    MeasureAngle() = angle;
}

// A distance from the first item's centroid to its foot on h. No corner towards the hyperplane's
// centroid: its right angle at the foot would read as an angle between parallel items.
void MeasureParallelToHyperplane(Vec4D* e, const PickedPoints& item, const Hyperplane& h)
{
    e[0] = Centroid4(item);
    ProjectPointOnHyperplane(e[1], e[0], h);
}

void MeasureLineHyperplane(Vec4D* e, const PickedPoints& line, const PickedPoints& item)
{
    Hyperplane h;
    if (!ItemHyperplane(item, h))
        return;
    const Vec4D &l0 = line.GetPoint(0), &l1 = line.GetPoint(1);
    Vec4D x;
    if (!LineIsectHyperplane(x, l0, l1, h, kTol))
    {
        MeasureParallelToHyperplane(e, line, h);
        return;
    }
    MeasureSegment() = -1;
    e[0] = FarEnd(Vec4LineParam(x, l0, l1), l0, l1);
    e[1] = x;
    Vec4D dir;
    Vec4Sub(dir, l1, l0);
    Vec4D w;
    Vec4AddScaled(w, dir, -Vec4Dot(dir, h.n), h.n);
    if (Vec4IsZero(w, kTol))
    {
        // Perpendicular: any direction in the hyperplane makes the right angle.
        e[2] = Centroid4(item);
        if (!Coincide4(e[2], x))
            return;
        const int axisA = Vec4MinAxis(h.n);
        const int axisB = Vec4MinAxisExcept(h.n, axisA);
        Vec4D ea, eb;
        ea[axisA] = 1.0;
        eb[axisB] = 1.0;
        Vec4Cross(w, h.n, ea, eb);
        e[2] = Arm(x, w);
        return;
    }
    Vec4D towards;
    Vec4Sub(towards, e[0], x);
    if (Vec4Dot(w, towards) < 0.0)
        Vec4Negate(w);
    e[2] = Arm(x, w);
}

void MeasurePlanePlane(Vec4D* e, const PickedPoints& item0, const PickedPoints& item1)
{
    Vec4D x;
    Vec4D rec[4];
    const int code = PlaneIsectPlane4D(x, rec, item0.GetPoint(0), item0.GetPoint(1), item0.GetPoint(2),
                                       item1.GetPoint(0), item1.GetPoint(1), item1.GetPoint(2), kTol);
    switch (code)
    {
    case 1:
    case 2:
        // Coincident or parallel: a distance and no angle.
        e[0] = x;
        e[1] = rec[0];
        return;
    case 3:
    {
        // Skew: the segment between the planes and the angle of their directions across the
        // shared one, unfolded.
        e[0] = Arm(x, rec[0]);
        e[1] = x;
        e[2] = rec[2];
        e[3] = Arm(rec[2], rec[1]);
        MeasureSegment() = 1;
        Vec4D u = rec[0], v = rec[1];
        Unit(u);
        Unit(v);
        const double angle = MeasuredAngleBetween(u, v);
        MeasureAngle() = IsZeroTol(angle, kTol) ? 0.0 : angle;
        return;
    }
    case 4:
        e[0] = Arm(x, rec[0]);
        e[1] = x;
        e[2] = Arm(x, rec[1]);
        e[3] = Arm(x, rec[2], -kArmLength / 2.0);
        e[4] = Arm(x, rec[2], kArmLength / 2.0);
        MeasureSegment() = -1;
        return;
    case 5:
    case 6:
    case 7:
        // Meeting at one point: two angles, one triangle each.
        e[0] = Arm(x, rec[0]);
        e[1] = x;
        e[2] = Arm(x, rec[1]);
        e[3] = Arm(x, rec[2]);
        e[4] = x;
        e[5] = Arm(x, rec[3]);
        MeasureSegment() = -1;
        return;
    default:
        return;
    }
}

void MeasurePlaneHyperplane(Vec4D* e, const PickedPoints& plane, const PickedPoints& item)
{
    Hyperplane h;
    Vec4D f1, f2;
    if (!ItemHyperplane(item, h) || !ItemPlaneNormals(plane, f1, f2))
        return;
    Vec4D x, l;
    if (!PlaneIsectHyperplane(x, l, plane.GetPoint(0), plane.GetPoint(1), plane.GetPoint(2), h, kTol))
    {
        MeasureParallelToHyperplane(e, plane, h);
        return;
    }
    // In the plane across the common line, towards the origin's side of the hyperplane.
    Vec4D v;
    Vec4Cross(v, l, f1, f2);
    if (Vec4IsZero(v, kTol))
        return;
    Vec4Scale(v, kArmLength / Vec4Length(v));
    if (Vec4Dot(v, h.n) > 0.0)
        Vec4Negate(v);
    const int k = Vec4MaxAxis(h.n);
    const double ratio = v[k] / h.n[k];
    bool perpendicular = true;
    for (int i = 0; i < 4; ++i)
        perpendicular = perpendicular && WithinTol(v[i], ratio * h.n[i], kTol);
    Vec4D w;
    if (perpendicular)
        Vec4PerpendicularTo2(w, l, h.n);
    else
    {
        // The plane's direction projected into the hyperplane.
        Vec4D tip, off, g1, g2;
        Vec4Add(tip, x, v);
        Vec4Add(off, x, h.n);
        if (!PlaneNormals4D(g1, g2, x, tip, off, kTol))
            return;
        Vec4Cross(w, g1, h.n, g2);
        if (Vec4Dot(w, v) < 0.0)
            Vec4Negate(w);
    }
    if (Vec4IsZero(w, kTol))
        return;
    MeasureSegment() = -1;
    Vec4Add(e[0], x, v);
    e[1] = x;
    e[2] = Arm(x, w);
}

void MeasureHyperplaneHyperplane(Vec4D* e, const PickedPoints& item0, const PickedPoints& item1)
{
    Hyperplane h0, h1;
    if (!ItemHyperplane(item0, h0) || !ItemHyperplane(item1, h1))
        return;
    Vec4D x, a, b;
    if (!HyperplaneIsectHyperplane(x, a, b, h0, h1, kTol))
    {
        // Parallel: the two points nearest the origin, so opposite sides add up.
        Vec4ScaleTo(e[0], h0.n, -h0.d);
        Vec4ScaleTo(e[1], h1.n, -h1.d);
        return;
    }
    // Within each hyperplane, across the common plane towards the origin's side of the other:
    // for a convex polytope around the origin, the angle inside it.
    Vec4D v0, v1;
    Vec4Cross(v0, a, b, h0.n);
    Vec4Cross(v1, a, b, h1.n);
    if (Vec4IsZero(v0, kTol) || Vec4IsZero(v1, kTol))
        return;
    if (Vec4Dot(v0, h1.n) > 0.0)
        Vec4Negate(v0);
    if (Vec4Dot(v1, h0.n) > 0.0)
        Vec4Negate(v1);
    MeasureSegment() = -1;
    e[0] = Arm(x, v0);
    e[1] = x;
    e[2] = Arm(x, v1);
}
}  // namespace

void Measure4D(int numItems)
{
    Vec4D* e = GetMeasurePoints();
    const PickedPoints* sets = GetPickedSets();
    const int c0 = sets[0].mCount, c1 = sets[1].mCount;
    const PickedPoints& fewer = c0 <= c1 ? sets[0] : sets[1];
    const PickedPoints& more = c0 <= c1 ? sets[1] : sets[0];
    switch (fewer.mCount * 10 + more.mCount)
    {
    case 11:
        MeasurePointPoint(e, sets, numItems);
        break;
    case 12:
        MeasurePointLine(e, fewer, more);
        break;
    case 13:
        MeasurePointPlane(e, fewer, more);
        break;
    case 14:
        MeasurePointHyperplane(e, fewer, more);
        break;
    case 22:
        MeasureLineLine(e, sets[0], sets[1]);
        break;
    case 23:
        MeasureLinePlane(e, fewer, more);
        break;
    case 24:
        MeasureLineHyperplane(e, fewer, more);
        break;
    case 33:
        MeasurePlanePlane(e, sets[0], sets[1]);
        break;
    case 34:
        MeasurePlaneHyperplane(e, fewer, more);
        break;
    case 44:
        MeasureHyperplaneHyperplane(e, sets[0], sets[1]);
        break;
    default:
        break;
    }
}
