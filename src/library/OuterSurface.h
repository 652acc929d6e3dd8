#pragma once

#include <atomic>
#include <memory>

class SimplePoly;

// The closed surface a person sees of a model whose faces cross, overlap or hide each other (star
// polyhedra, compounds, models stood on each other's faces): where open space meets the faces,
// each piece turned towards that space, corners shared so that every edge lies in two triangles
// (four where two parts touch along an edge only). The solid is all that open space does not
// reach, so the faces need no consistent inside (one-sided models and hemipolyhedra too).
// `triangles` holds triangles only (written faces: neither Temp nor Hidden). Null when the
// triangles are already one closed surface, each edge in two, none crossing or overlapping;
// null too when they do not close (nothing is inside them then). Reports to the open progress
// level, if any; a Cancel there gives null with *cancelled set. Off the user-interface thread, pass
// stop instead: the work then leaves the progress window alone and gives null, *cancelled set, once
// stop is raised.
std::unique_ptr<SimplePoly> MakeOuterSurface(const SimplePoly& triangles, bool* cancelled = nullptr,
                                             const std::atomic<bool>* stop = nullptr);
