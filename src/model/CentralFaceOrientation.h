#pragma once

#include "kernel/Vec3D.h"

#include <vector>

struct PointSymmetry;

// A face through the centre has no outside: which way it faces is only its corner order, and a
// file lists the corners from wherever its writer began. The analysis builds face types and nets
// from those ways, so a model read from a file is given, before its analysis, the ways its symmetry
// keeps best: on each orbit of such faces under the group, the pattern of ways that the most
// operations map onto itself (the file's own where it is one of the best).

// For each face of faces (corner lists into points): 0 when it does not pass within tol of the
// centre, 1 when its corner order faces the way chosen, -1 when it must be reversed. The way a
// face faces is the normal its first corners turn about, as the analysis takes it.
std::vector<signed char> OrientFacesThroughCentre(const std::vector<Vec3D>& points,
                                                  const std::vector<std::vector<int>>& faces,
                                                  const std::vector<PointSymmetry>& group, const Vec3D& centre,
                                                  double tol);

// The corners in the reverse order, turning about the opposite normal by the rule above.
std::vector<int> ReversedCorners(const std::vector<Vec3D>& points, const std::vector<int>& corners);
