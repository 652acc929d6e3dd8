#pragma once

#include "kernel/Tolerance.h"
#include "kernel/Vec3D.h"

// The kinds of flat panel the kit has, in the order kit part counts are kept.
enum KitPanelKind
{
    kKitPanelTriangle = 0,
    kKitPanelSquare = 1,
    kKitPanelRhombus = 2,  // 60 and 120 degree corners
    kKitPanelPentagon = 3,
};
inline constexpr int kNumKitPanelKinds = 4;

// The flat panels of the magnetic construction kit all have unit edges: triangle, square, rhombus
// (60 and 120 degree corners) and pentagon; hexagons, octagons, decagons and dodecagons are built
// from them with rods and balls inside. True when the polygon of n corners, running
// counterclockwise about the unit normal, is one of those regular shapes or the rhombus (a polygon
// running the other way is not). rhombusOut, when given, learns whether it is the rhombus; a rhombus
// given from an obtuse corner has its corners turned by one place so that it starts at an acute one.
bool IsKitPanelShape(int n, Vec3D* corners, const Vec3D& normal, int* rhombusOut);

// The kit check's reasons, left in the Poly or in the Stellation whose mesh was checked. Arrays, so
// that each text has one address that every caller compares with.
inline constexpr char kKitReasonEdgeLengths[] = "Edges have different lengths.";
inline constexpr char kKitReasonFacesIntersect[] = "Faces intersect each other.";
inline constexpr char kKitReasonEdgeAngle[] = "Angle between edges is too small.";
inline constexpr char kKitReasonPanelShape[] = "Geomag don't make panels that shape.";
inline constexpr char kKitReasonFaceAngle[] = "Angle between faces is too small.";

// Edges the rods of one length build: equal to some six digits, as a file written to six digits
// gives a solid's equal edges, and as the panels' sides are compared.
inline bool KitEdgesEqual(double shortest, double longest)
{
    return longest - shortest <= 0.5 * kMatchTol * longest;
}

// Two edges at a ball, or two panels at an edge, cannot meet at less than 53 degrees.
inline constexpr double kKitMinAngle = 0.9250245035569947;
