#pragma once

#include "kernel/PointList.h"
#include "kernel/Tolerance.h"
#include "model/SimplePoly.h"
#include "operations/Zonohedron.h"

#include <climits>
#include <memory>
#include <random>

// Zone vectors in general position, the same on every run: a zonohedron of n (n - 1) faces with no
// symmetry, so nearly every face is a type of its own.
inline void BenchRandomZones(PointList& zones, int zoneCount)
{
    zones.Init(kTol);
    std::mt19937 random(2024u);
    std::normal_distribution<double> normal;
    while (zones.Count() < zoneCount)
        AddZoneVector(zones, Vec3D{normal(random), normal(random), normal(random)}, 1.0, INT_MAX);
}

inline std::unique_ptr<SimplePoly> BenchRandomZonohedron(int zoneCount)
{
    PointList zones;
    BenchRandomZones(zones, zoneCount);
    return CreateZonohedron(zones, "zones");
}
