#pragma once

#include <memory>

class Polytope4D;

// The 4D Waterman polytope: the convex hull of the points of the 4D lattice that matches the centre
// kind (model/WatermanHull.h) within the 3-sphere of squared radius 2 root, or root for the cubic
// kind. The face-centred kinds use the checkerboard lattice (integer points of even coordinate sum,
// whose nearest neighbours form the 24-cell) about a lattice point, or its odd coset about a hole;
// the cubic kind uses all integer points. Finished, at radius 1 with mScale the lattice size. Null
// for a root outside 1..10, an unknown centre, a cancel or a failed hull.
std::unique_ptr<Polytope4D> CreateWatermanPolytope4D(int centre, int root);
