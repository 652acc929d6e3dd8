#pragma once

#include "kernel/Vec4D.h"
#include "polytope4d/Polytope4D.h"

#include <vector>

// How far the farthest input point lies outside the hyperplane of any cell, in long double: each
// cell's plane goes through four of its vertices chosen far apart, its normal pointing away from
// the points' centroid (1 for a flat cell). Only points within a wide margin of a plane in double
// are measured, so the whole check costs about as much as the hull.
long double FarthestOutsideACell(Polytope4D& p, const std::vector<Vec4D>& points);

// n points at random on the unit 3-sphere, the same for the same seed: every one is a vertex of
// their hull.
std::vector<Vec4D> RandomSpherePoints(int n, unsigned seed);
