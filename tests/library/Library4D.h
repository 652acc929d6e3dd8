#pragma once

#include "model/Poly.h"

#include <memory>

class Polytope4D;

// The model of the library row whose name begins with the prefix (the 4D rows are "1-Pen",
// "2-Tes" ...; 3D rows by their full name); null when there is none or it does not build.
std::unique_ptr<Poly> BuildLibraryRow(const char* prefix);

// The 4D prism (along w) of a 3D library row; null when the row does not build.
std::unique_ptr<Polytope4D> BuildPrismOfRow(const char* name);
