#pragma once

// Waterman polyhedra as the current model: the convex hull of the lattice points within a sphere
// about one of the three centres of model/WatermanHull.h. The last choice is remembered so that the
// dialog offers it again.

class Poly;

inline constexpr int kWatermanMinRoot = 1;
inline constexpr int kWatermanMaxRoot = 10;

// The last root, centre and dimension asked for; root 6 about a lattice point in 3D until then.
int GetWatermanRoot();
int GetWatermanCentre();
bool GetWaterman4D();

// "Waterman R<root>" and "Waterman dual R<root>", each followed by nothing, ", type 2" or ", cubic"
// for the centre; the 4D polytope's names begin with "4D ".
void GetWatermanNames(int centre, int root, bool is4D, char* name, char* dualName, int size);

// Remembers the choice, then makes the Waterman polyhedron (or with is4D the 4D Waterman polytope)
// the current model as one undo step, with new colours and the model scale back to 1. False, with
// nothing changed, for a root or centre out of range or when the hull cannot be made.
bool CreateWatermanPoly(Poly* current, int centre, int root, bool is4D = false);
