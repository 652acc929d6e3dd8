#pragma once

#include "kernel/Vec3D.h"

#include <vector>

// The angle to turn about coordinate axis `axis` (0 x, 1 y, 2 z), right-handed,
// that puts the points lying within tol of the coordinate planes through that
// axis exactly in them. A model read from a file keeps the turn its symmetry
// leaves free where the file's rounding put it, a few 1e-7 off the planes its
// writer placed it on, and the analysis takes such a coordinate for a real one
// where the exact model has 0. 0 when no spoke lies that near, or when those
// that do disagree by more than tol: then no turn is what they say.
double TurnOntoCoordinatePlanes(const std::vector<Vec3D>& points, int axis, double tol);
