#pragma once

#include "kernel/LinkNode.h"

#include <optional>
#include <string>

// A sphere about the model's centre that the user placed with the Spheres dialog, drawn in the 3D
// views; on nets, the circle where it cuts a face's plane. Lengths are in the current distance
// unit. The program-wide list owns its spheres from first to last; it is not saved, and the view
// module frees it at shut-down.
class IntersectionSphere : public LinkNode<IntersectionSphere>
{
public:
    double radius = 0.0;
    // Where the sphere cuts the plane of the face that was selected when it was last worked out; 0
    // when it does not reach the plane.
    double circleRadius = 0.0;
    // What the user typed, kept while it is being edited; none when the program set the value. The
    // circle's text is "<No Intersection>" when the sphere does not reach the plane.
    std::optional<std::string> radiusText;
    std::optional<std::string> circleText;
};

inline constexpr const char* kNoIntersectionText = "<No Intersection>";

IntersectionSphere* FirstIntersectionSphere();
IntersectionSphere* LastIntersectionSphere();
int CountIntersectionSpheres();
// The sphere at the index from the first, or null.
IntersectionSphere* IntersectionSphereAt(int index);
// A new sphere of the radius, with its circle for the plane at squared distance d2, at the end.
IntersectionSphere* AppendIntersectionSphere(double radius, double d2);
// Unlinks and frees the sphere.
void DeleteIntersectionSphere(IntersectionSphere* sphere);
void FreeIntersectionSpheres();

// The circle where the sphere cuts a plane at squared distance d2 from the centre: sqrt(R^2 - d2),
// or 0 and "<No Intersection>" when the sphere does not reach it; clears the circle's text
// otherwise.
void SetCircleFromRadius(IntersectionSphere& sphere, double d2);
// The radius of the sphere that cuts the plane in the circle; clears the radius's text.
void SetRadiusFromCircle(IntersectionSphere& sphere, double d2);

// The spin step for sphere sizes at the model scale: the power of ten near a hundredth of the
// scale, found by multiplying 1 by 10 while below it and by 0.1 while above it.
double SphereSpinStep(double modelScale);
