#pragma once

#include "kernel/Vec3D.h"

// The cross-section of a kit rod's ends, built once: A(i), the distance from the axis, in rod
// radii, of the points on one side of the rod's hexagon seen at 30, 10, -10 and -30 degrees from
// the side's middle; B(i) = 0.5 - 0.35 A(i), where along the rod (in rod lengths) the hexagonal
// body starts at those points.
struct KitRodProfile
{
    double a[4];
    double b[4];

    static const KitRodProfile& Get();
};

// The one routine that draws an edge as a rod, into the view that draws: between the two ends
// (scaled by the current model's display scale) with radius r, meeting the balls at distance
// inset from the ends. orientation (may be null) turns the rod about its axis; without it the rod
// faces away from the origin. Outside the kit style it is the view's cylinder, closed when the
// rod has an open end, no inset, or no balls to end in; in the kit style the construction kit's
// six-sided rod with collars, running between the ball surfaces (nothing when they overlap).
void DrawKitRod(const Vec3D& end1, const Vec3D& end2, double radius, double inset, const Vec3D* orientation,
                bool openEnd);
// Rods between ends 2i and 2i + 1, count of them, as DrawKitRod draws each with a closed end,
// drawn together; rod i turned by orientations[i] when given, else by orientation. False when the
// drawer drew none (in the kit style, when it keeps no shapes).
bool DrawKitRods(const Vec3D* ends, int count, double radius, double inset, const Vec3D* orientation,
                 const Vec3D* orientations = nullptr);
// One end of a kit rod at end, the body running along the unit axis: taper, collar, shoulder onto
// the hexagon and the end disc. u and w span the cross-section; length is the rod's length
// between the ball surfaces. steps round the end: 18, or 6 for a rod a few pixels across (its
// shoulder then runs straight onto the hexagon's corners).
void DrawKitRodEnd(const Vec3D& end, double length, double radius, const Vec3D& u, const Vec3D& w,
                   const Vec3D& axis, int steps = 18);
// The orientation DrawKitRod takes without one: perpendicular to the edge in the plane of the
// edge and the origin, away from the origin; for an edge on a line through the origin, the edge
// crossed with the axis of its smallest component. Unit length.
Vec3D KitRodOrientation(const Vec3D& end1, const Vec3D& end2);
