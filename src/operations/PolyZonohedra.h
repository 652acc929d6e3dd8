#pragma once

#include <memory>

class PointList;
class Poly;
class SimplePoly;
struct ZoneOptions;

// The zone vectors the options choose from the side shown, into the list (tolerance 1e-7), in
// this order: vertices, edges, faces, axis classes, the coordinate axes; at most the options'
// maximum.
void CollectZoneVectors(Poly& poly, PointList& list, const ZoneOptions& options);
// The zonohedron of the zones the options choose, or with options.zonish the model with those
// zones added round it: a new model for the caller, or null with a message (also on cancel).
std::unique_ptr<SimplePoly> Zonohedrify(Poly& poly, const ZoneOptions& options);
