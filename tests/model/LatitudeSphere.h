#pragma once

#include "kernel/Tolerance.h"
#include "kernel/Vec3D.h"

#include <cmath>
#include <vector>

// The unit sphere of latitudes and longitudes: its poles and down - 1 rings of around points; each
// quad between two rings is two triangles split by the same diagonal, and each pole has a fan.
// Every quad's corners lie in one plane.
inline void LatitudeSphere(int around, int down, std::vector<Vec3D>& points, std::vector<std::vector<int>>& faces)
{
    points.assign(1, Vec3D{0, 0, 1});
    for (int i = 1; i < down; ++i)
        for (int j = 0; j < around; ++j)
        {
            const double polar = kPi * i / down, azimuth = 2.0 * kPi * j / around;
            points.push_back({std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar)});
        }
    points.push_back({0, 0, -1});
    const auto at = [around](int i, int j) { return 1 + (i - 1) * around + j % around; };
    faces.clear();
    for (int j = 0; j < around; ++j)
        faces.push_back({0, at(1, j), at(1, j + 1)});
    for (int i = 1; i + 1 < down; ++i)
        for (int j = 0; j < around; ++j)
        {
            faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    const int south = int(points.size()) - 1;
    for (int j = 0; j < around; ++j)
        faces.push_back({south, at(down - 1, j + 1), at(down - 1, j)});
}
