#pragma once

#include "kernel/Vec3D.h"
#include "kernel/Vec4D.h"

#include <vector>

// Qhull's answer for a point set, the reference our hull is compared with in tests and benchmarks.
// Qhull runs with its default options, which merge coplanar facets, so a face counts once however
// many triangles it was found as.
struct QhullCounts
{
    int vertices = -1;  // all -1 when Qhull failed (fewer than four points, no solid)
    int edges = -1;
    int faces = -1;
};

QhullCounts QhullHullCounts(const std::vector<Vec3D>& points);

// Qhull's hull of 4D points with its default merging: the points that are vertices (Fx), the
// merged facets and the points of each facet, all by index into the points, ascending.
struct QhullHull4D
{
    bool ok = false;  // false when Qhull failed (fewer than five points, no 4-volume)
    std::vector<int> vertices;
    std::vector<std::vector<int>> facets;
    // The least difference, in the largest of the five values of the hyperplane (unit normal and
    // offset), between two neighbouring facets: below 1e-7 our hull sees them as one cell.
    double nearestNeighbourPlanes = 0.0;
};

QhullHull4D QhullHull4DOf(const std::vector<Vec4D>& points);
// Only the merged facet count, the least Qhull does for a 4D hull (for timing); -1 when it failed.
int QhullFacetCount4D(const std::vector<Vec4D>& points);

// The 4-volume of the convex hull of 4D points as Qhull finds it (qconvex FS); -1 when Qhull failed.
double QhullVolume4D(const std::vector<Vec4D>& points);
