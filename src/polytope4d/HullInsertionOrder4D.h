#pragma once

#include <vector>

class Vert4D;

// The order the 4D convex hull adds its points in. Many points (from a couple of thousand) are
// ordered so that the hull grows evenly and each point lies near the one before; a point at the
// very place of one given before it leaves the list, flagged as not on the hull. Fewer points keep
// the order given.
void OrderForInsertion4D(std::vector<Vert4D*>& points);
