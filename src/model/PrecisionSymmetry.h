#pragma once

#include "kernel/Vec3D.h"

#include <vector>

class SimplePoly;

// Models read from other programs' files carry their coordinates to 6-8 significant digits, where
// the analysis expects the exact points the program's own builders make. These functions find the
// symmetry such a model has at the precision of its data and move its points (within that
// precision) to be exactly symmetric, with flat faces, so that the analysis sees the model its
// coordinates describe.

struct EvenedOut
{
    int groupOrder = 1;        // the symmetry found at the data's precision (1: none)
    double tolerance = 0.0;    // the relative tolerance that found it
    double largestMove = 0.0;  // the largest move of a vertex, relative to the radius
    // For each face: 0 off the centre, 1 through it facing the way the group keeps best, -1 through
    // it facing the other way (OrientFacesThroughCentre); empty when no group was found.
    std::vector<signed char> centralFaces;
};

// The relative tolerances tried, loosest first: down from 1e-5 of the radius (or from the rounding
// of the written coordinates, dataUnit being the largest half unit of their last written digit,
// when that is coarser) to 1e-8.
std::vector<double> PrecisionLadder(double dataUnit, double radius);

// Points and faces (corner indices into points): the points moved in place. Each tolerance of the
// ladder is tried in turn; the first at which the symmetries found form a group that maps every
// point to a point and every face to a face is taken. Points within the tolerance of each other
// become one, faces within it of flat become flat, coplanar within it become coplanar. A Cancel
// in the progress window leaves the points as they were, as when no group is found.
EvenedOut EvenOutPoints(std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces, double dataUnit);

// The same on a read model's live faces and the vertices they use; faces through the centre are
// turned to face the ways the group keeps best, and marked as oriented.
EvenedOut EvenOutToSymmetry(SimplePoly& model, double dataUnit);
