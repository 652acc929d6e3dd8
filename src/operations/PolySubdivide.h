#pragma once

#include <memory>

class Poly;
class SimplePoly;

// Every face of the side shown cut into the triangular grid of frequency parts per edge (a
// polygon other than a triangle first into the fan about its centroid); geodesic puts every
// point on the unit sphere. A new model for the caller; null, with a message, also on cancel and
// for a result too large to hold.
std::unique_ptr<SimplePoly> Subdivide(Poly& poly, bool geodesic, int frequency);
