#pragma once

#include "model/SimplePoly.h"

#include <memory>
#include <string>

// The OFF files other programs exchange polyhedra in: a keyword line ("OFF", or with a prefix as
// "COFF"), the counts of vertices, faces and (unused) edges, then a line per vertex and a line per
// face, "#" starting a comment. A face line may end in a colour: three or four numbers, bytes
// (0..255) when all are whole, else fractions (0..1); anything else after the corners is read past.

// What was read: the model, whether any face had its colour given, and, when nothing was read, why
// in a line the user can follow ("Face 3 names vertex 12, but there are only 8 vertices.").
struct OffReadResult
{
    std::unique_ptr<SimplePoly> poly;
    bool hasColors = false;
    // The most a coordinate may have been moved by rounding to the digits the file shows (half a
    // unit of their last place, for the largest coordinate); 0 when they look exact.
    double coordinateUnit = 0.0;
    std::string problem;
};

OffReadResult ReadOffText(const std::string& text);
OffReadResult ReadOffFile(const char* path);

// Why the faces read make no closed surface, in a line the user can follow ("Face 17 repeats a
// corner.", "24 edges belong to one face only: the surface is not closed."); empty when every
// edge joins two faces, or four (as faces of a stellation meet). Vertices in one place count as
// one, so files that give each face its own corners are read as one surface.
std::string FindOffSurfaceProblem(const SimplePoly& model);
