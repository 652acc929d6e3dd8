#pragma once

#include "kernel/Vec3D.h"

#include <vector>

// Faces within the tolerance of flat made flat, and faces within it of one plane put in it: the
// planes are fitted to their corners and the points moved onto their planes, in turn, until
// nothing moves. Each step treats every face alike, so a symmetry of the points is kept. Faces
// farther than the tolerance from flat are left as they are. False, with the points as they were,
// when the planes would move a point beyond the tolerance (planes that do not meet where the
// points are). centre and radius are the model's, by which directions and offsets are measured.
bool FlattenFaces(std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces, const Vec3D& centre, double radius,
                  double tol);
