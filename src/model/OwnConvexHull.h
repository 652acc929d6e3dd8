#pragma once

#include <memory>
#include <vector>

class SimplePoly;
class SimpleElem;
struct KnownFans;

// The symmetry search takes its candidates from the model's convex hull. A model that is its own
// hull (the result of Create Convex Hull, a geodesic sphere) needs no second run of the hull engine:
// its faces and vertices serve as they are.

// The model as its own hull, when it is a closed convex surface whose every vertex is a corner:
// flagged convex; every face planar and strictly convex with the centre inside its plane; every edge
// bent outwards (to the tolerance) between two faces not in one plane, the faces round each vertex
// one fan of less than a full turn; one surface of genus 0. Vertex i is the model's vertex i, the
// faces are the model's in its order with its normals, the vertices' face lists sorted round them,
// and the model is marked as the hull's marking marks a source that lies wholly on its hull: every
// face and vertex on the hull. Null, with the model as it was, for any other model or when there is
// no room. Given savedLists, the model's own vertex face lists are put in that order instead of a
// copy being made, their order before kept there: null with savedLists filled, and the caller reads
// the model as its hull until it gives the order back with RestoreVertFaceLists. Given known, it gets
// the fans walked whenever the model is its own hull, and is emptied otherwise.
std::unique_ptr<SimplePoly> OwnConvexHull(SimplePoly& model, std::vector<SimpleElem*>* savedLists = nullptr,
                                          KnownFans* known = nullptr);
void RestoreVertFaceLists(SimplePoly& model, std::vector<SimpleElem*>& saved);
