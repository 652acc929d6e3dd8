#pragma once

#include "kernel/Vec3D.h"

#include <vector>

class SimplePoly;

// A file does not say whether its surface passes through itself, as the program's own models do:
// a toroid read from one would otherwise get its nets cut from stellation cells, as a star
// polyhedron's are, and a toroid's centre lies in its hole.

// True when the faces (corner indices into points) are flat convex polygons that meet only at
// the corners and edges they share: no face passes through another, or touches it within tol
// elsewhere. False when they do, when a face is not flat and convex within tol, or when there are
// more than maxFaces faces; false is the safe answer.
bool SurfaceMeetsItselfOnlyAtSharedElements(const std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces,
                                            double tol, size_t maxFaces);

// The same for a model's live faces, tol relative to its largest distance from the origin.
bool SurfaceMeetsItselfOnlyAtSharedElements(const SimplePoly& model, double relTol, size_t maxFaces);
