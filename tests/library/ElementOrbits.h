#pragma once

#include <string>
#include <vector>

class Poly;

// Checks the face, edge and vertex types of an analysed model against the orbits of its group in
// force, found here from the group's operations and the positions of the elements alone: each
// type is one orbit under the rotations, and where the group has mirror images each type is
// either its own mirror image or marked as the partner of the type that is. Returns one line per
// fault; empty when the types are the classes.
std::vector<std::string> ElementOrbitFaults(const Poly& poly);
