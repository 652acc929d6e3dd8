#pragma once

#include "kernel/Vec3D.h"

#include <array>
#include <vector>

// The volume of what open space does not reach, found on a grid: two neighbouring grid points are
// joined unless a face lies between them, and the points joined to the grid's corner are outside;
// along each grid line in x the solid's length is measured from face to face. Each face is a wall
// whatever its orientation.
// Compiled optimised, apart from the tests: a check over every library model walks millions of points.
double VolumeByGrid(const std::vector<std::array<Vec3D, 3>>& tris, int cellsAlongLongest);
