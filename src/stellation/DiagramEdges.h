#pragma once

#include "kernel/Vec2D.h"
#include "model/DiagramMap.h"

#include <utility>
#include <vector>

class SegVert;
class StellationDiagram;
class StellationEdge;

// The vertices of a diagram sorted by x, found by position.
class DiagramVertexIndex
{
public:
    explicit DiagramVertexIndex(const StellationDiagram* diagram);
    // The vertex nearest p within tol per coordinate (widened for points far from the centre).
    SegVert* Find(const Vec2D& p, double tol) const;

private:
    std::vector<std::pair<double, SegVert*>> mByX;
};

// The edge from one vertex to the other; null when they are not neighbours.
StellationEdge* FindEdgeBetween(SegVert* from, SegVert* to);
// The image of the edge under the map, as the edge whose region is the image of the edge's region:
// reversed for a map that turns the sense round. Null when an end has no image in the index.
StellationEdge* MapEdge(const DiagramVertexIndex& index, const StellationEdge* edge, const DiagramMap& map);
// The edges leaving a vertex, clockwise; empty after a broken ring.
std::vector<StellationEdge*> GetEdgesAround(const SegVert* vert);
// The same into a vector the caller keeps, for a walk round every vertex without an allocation each.
void GetEdgesAround(const SegVert* vert, std::vector<StellationEdge*>& edges);
// The edge's direction along its line, from start to end, as a unit vector.
Vec2D GetEdgeDirection(const StellationEdge* edge);
