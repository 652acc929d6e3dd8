#pragma once

#include "model/ConvexHull.h"
#include "model/SimplePoly.h"

#include <cmath>
#include <memory>

// The icosahedron's hull from its twelve golden-rectangle corners: the seed of the benchmarks'
// geodesic spheres.
inline std::unique_ptr<SimplePoly> BenchIcosahedron()
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    auto points = std::make_unique<SimplePoly>(12, 0);
    int i = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (double a : {-1.0, 1.0})
            for (double b : {-phi, phi})
            {
                Vec3D p;
                p[(axis + 1) % 3] = a;
                p[(axis + 2) % 3] = b;
                points->mVerts[i++].SetPos(p);
            }
    return CreateConvexHull(points.get(), 0);
}
