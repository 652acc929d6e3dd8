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

// Whether a line parts the two outlines, each corner either on it or clear of it by more than
// 3 tol on its own outline's side, and no corner on it within 2 tol of a side of the other leaving
// it. The interiors then do not meet: a cut of either by the other keeps it whole (outside) or
// leaves nothing (inside), and costs far more to find that out. False for outlines of more than 64
// corners (not tried).
bool OutlinesApart2D(const std::vector<Vec2D>& a, const std::vector<Vec2D>& b, double tol);

// Signed area, positive counter-clockwise.
double PolygonArea2D(const std::vector<Vec2D>& outline);
