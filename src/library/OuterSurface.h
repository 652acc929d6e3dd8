#pragma once

#include <memory>

class SimplePoly;

// The closed surface a person sees of a model whose faces cross or overlap (star polyhedra,
// compounds): the pieces of its triangles that have the solid on one side and open space on the
// other, each turned outwards, joined corner to corner so that every edge lies in two triangles.
// The solid is where the model's winding number is not zero. `triangles` holds triangles only
// (written faces: neither Temp nor Hidden), their normals pointing out. Null when no two triangles
// cross, meet inside each other or overlap: then they are that surface already; null too when the
// triangles do not close (nothing is inside them then). Reports to the open progress level, if
// any; a Cancel there gives null with *cancelled set.
std::unique_ptr<SimplePoly> MakeOuterSurface(const SimplePoly& triangles, bool* cancelled = nullptr);
