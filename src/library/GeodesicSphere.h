#pragma once

#include <memory>

class SimplePoly;

// The geodesic sphere of the frequency (a power of two; 0 and 1 give the icosahedron), made by
// halving the library icosahedron's edges; null for any other frequency.
std::unique_ptr<SimplePoly> CreateGeodesicSphere(int frequency);
