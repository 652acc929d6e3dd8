#pragma once

#include "model/Poly.h"

#include <memory>

class Polytope4D;

// The model of the library row whose name begins with the prefix (the 4D rows are "1-Pen",
// "2-Tes" ...; 3D rows by their full name); null when there is none or it does not build.
std::unique_ptr<Poly> BuildLibraryRow(const char* prefix);

// The 4D prism (along w) of a 3D library row; null when the row does not build.
std::unique_ptr<Polytope4D> BuildPrismOfRow(const char* name);

// The 16-cell expanded (runcinated) the given number of times: 80, 544, 4160 cells; 544, 4160,
// 32896 elements. Null when a step fails.
std::unique_ptr<Polytope4D> BuildExpanded16Cell(int times);
