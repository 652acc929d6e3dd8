#pragma once

#include "kernel/Vec3D.h"

#include <vector>

// Faces within the tolerance of flat made flat, and faces within it of one plane put in it (a plane
// through the centre whichever side its faces face): the points move by the least that puts them on
// planes fitted to them, the planes free to turn and shift, so a symmetry of the points is kept and
// a point where planes meet at a shallow angle is not thrown along them. Faces farther than the
// tolerance from flat are left as they are. False, with the points as they were, when a point would
// move beyond the tolerance (planes that do not meet where the points are), or when the user
// cancelled the progress window. centre and radius are the model's, by which directions and offsets
// are measured.
bool FlattenFaces(std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces, const Vec3D& centre, double radius,
                  double tol);
