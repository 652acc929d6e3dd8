#pragma once

#include "kernel/Vec2D.h"

#include <vector>

// Boolean cuts of two simple polygons (either orientation, convex or not) in the plane: the parts of
// the subject inside the clip polygon (keepInside) or outside it. Edges are split where they cross
// or touch; points within tol of each other are one point, and a corner within tol of the other
// polygon's edge lies on it, so shared corners, touching corners and edges running along each
// other give clean pieces. Each piece comes back as a counter-clockwise outline without repeated or
// straight corners; pieces that meet only at a point come back separately. A hole is never formed:
// a clip polygon lying wholly inside the subject leaves the subject's outline as it is.
std::vector<std::vector<Vec2D>> ClipPolygon2D(const std::vector<Vec2D>& subject, const std::vector<Vec2D>& clip,
                                              bool keepInside, double tol);

// Signed area, positive counter-clockwise.
double PolygonArea2D(const std::vector<Vec2D>& outline);
