#pragma once

#include "model/SimplePoly.h"

#include <memory>
#include <string>
#include <vector>

// The OFF files other programs exchange polyhedra in: a keyword line ("OFF", or with a prefix as
// "COFF"), the counts of vertices, faces and (unused) edges, then a line per vertex and a line per
// face, "#" starting a comment. A face line may end in a colour: three or four numbers, bytes
// (0..255) when all are whole, else fractions (0..1); anything else after the corners is read past.

// What was read: the model, whether any face had its colour given, and, when nothing was read, why
// in a line the user can follow, elements counted from 1 with their line in the file ("Face 3
// (line 13) names vertex 12, but there are only 8 vertices (0 to 7).").
struct OffReadResult
{
    std::unique_ptr<SimplePoly> poly;
    bool hasColors = false;
    // The most a coordinate may have been moved by rounding to the digits the file shows (half a
    // unit of their last place, for the largest coordinate); 0 when they look exact.
    double coordinateUnit = 0.0;
    std::string problem;
    // The file line of each face read.
    std::vector<int> faceLines;
};

OffReadResult ReadOffText(const std::string& text);
OffReadResult ReadOffFile(const char* path);

// Why the faces read make no closed surface, in a line the user can follow ("Face 17 (line 27)
// repeats a corner.", "Face 13 (line 35) repeats face 4.", "24 edges belong to one face only: the
// surface is not closed."); empty when every edge joins two faces, or four (as faces of a
// stellation meet). Vertices in one place count as one, so files that give each face its own
// corners are read as one surface. faceLines gives each face's file line (none named past its end).
std::string FindOffSurfaceProblem(const SimplePoly& model, const std::vector<int>& faceLines);
