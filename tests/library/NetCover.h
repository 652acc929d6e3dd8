#pragma once

#include <string>
#include <vector>

class Poly;

// Builds the nets of the model's face side (or dual side) as the net panes do and checks that they
// cover the mesh: every facelet of the mesh in exactly one net, each net's list holding only
// facelets that name it, at least one net and no more than facelets; for a convex model at its
// original, one facelet per face of the side. Returns one line per fault; empty when sound.
std::vector<std::string> NetCoverFaults(Poly& poly, bool dual);

// Whether making the mesh would first ask the user to go ahead with a stellation too complex to
// build unasked (the sweep leaves those nets alone).
bool NetsAskFirst(Poly& poly, bool dual);
