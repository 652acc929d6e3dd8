#pragma once

#include "kernel/Vec3D.h"

#include <array>
#include <vector>

// A symmetry of a set of points: its matrix (row-major, about the points' centre) and the point
// it takes each point to.
struct PointSymmetry
{
    std::vector<int> image;
    std::array<double, 9> matrix;
};

// Points already exactly symmetric under the group, with flat faces, made to keep exactly what a
// model's coordinates keep only to their precision: distances between corners of a face (edges and
// diagonals) that agree within tol become equal, and points within tol of a face's plane lie in
// it, faces staying flat. Symmetry alone leaves such coincidences off by the rounding, and the
// stellation diagram's lines then miss the points where the exact model has them meet. The points
// move by the least that makes them hold, each orbit together, so the symmetry stays exact. False,
// with the points as they were, when the conditions cannot all be met within tol of where the
// points are, or the model is too large to be worth it.
bool EqualiseDistances(std::vector<Vec3D>& points, const std::vector<std::vector<int>>& faces,
                       const std::vector<PointSymmetry>& group, const Vec3D& centre, double radius, double tol);
