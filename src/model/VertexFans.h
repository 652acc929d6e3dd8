#pragma once

#include "kernel/LargeBlockAllocator.h"

#include <vector>

class SimpEdgeType;
class SimpleFace;
class SimplePoly;
class SimpleVert;
class SymGroup;

// The faces around every vertex of a SimplePoly in cyclic order, also where edges are shared by
// four, six or more faces: edges are grouped into types under the symmetry group, the faces around
// one edge of each type are paired symmetrically, and the vertex fans are walked through the
// pairs. A vertex where several fans meet is split into one vertex per fan.

// The fans of a closed convex surface as OwnConvexHull walks them, in the order the plain walk of
// SortVertFaces lays them: by vertex, a stretch of face indices; by side (the faces' corners in
// order), the index of the face across it.
struct KnownFans
{
    LargeVector<int> start;  // by vertex, and one past the last
    LargeVector<int> faces;
    LargeVector<int> across;
};

// The driver: sets SortedFaceLists on success; with keepEdgeOrbits, leaves the edge types in the
// model's mEdgeOrbits where they can stand for its edges' orbits. Fans known for the model's present
// faces spare the plain walk its look-ups; they change nothing else.
bool SortVertFaces(SimplePoly& poly, const SymGroup& group, bool keepEdgeOrbits = false,
                   const KnownFans* known = nullptr);
// The same through the edge types always: SortVertFaces walks the fans of a model without rotations
// whose every element is a type of its own more directly, to the same result.
bool SortVertFacesByEdgeTypes(SimplePoly& poly, const SymGroup& group, bool keepEdgeOrbits = false);
// The edge types of the model (a list to free with SimpEdgeType::DeleteList); null when the faces
// are already sorted or the model has no edges.
SimpEdgeType* CreateEdgeTypes(SimplePoly& poly, const SymGroup& group);
// Pairs the slots of every edge type.
bool TraverseEdgeTypes(SimplePoly& poly, SimpEdgeType* types);
// Walks the fans through the paired slots and splits vertices with more than one fan.
bool SortVertFacesUsingEdgeTypes(SimplePoly& poly, SimpEdgeType* types, const SymGroup& group);
void LinkCoplanarSlots(SimplePoly& poly, SimpEdgeType* types);

// One fan of a vertex beyond its last: its faces and the vertex's corner in each, in fan order.
struct VertexSplit
{
    SimpleVert* mVert = nullptr;
    std::vector<SimpleFace*> mFaces;
    std::vector<int> mCorners;
};
// Each earlier fan of a vertex becomes a new vertex after the old ones; the vertex keeps its last
// fan. Empties the list and the search tree.
void SplitVertices(SimplePoly& poly, std::vector<VertexSplit>& splits);

// The fan order for models whose every edge is in two faces; false when some fan cannot be walked.
bool SimpleSortVertFaces(SimplePoly& poly);
// Vertex type ids become 0, 1, 2, ... in the order of the types' first vertices.
void CompressVertexTypeIds(SimplePoly& poly);
// Vertices within 1e-7 of each other become one; the others of a run are left Temp. True when
// any were merged.
bool MergeCoincidentVerts(SimplePoly& poly);
// Vertices within 1e-7 of each other are linked into coincident rings, nothing merged.
void LinkCoincidentVerts(SimplePoly& poly);
// A read model that lists vertices in one place apart (exactly, as evening out leaves them), and
// whose faces already close up around every vertex by the file's own numbering, says which of the
// vertices in one place each face meets: its fans are sorted so that the analysis keeps them
// apart, as it does the library's, rather than merging them and guessing the fans again. False,
// and the model as it was, otherwise.
bool KeepListedCoincidentVerts(SimplePoly& poly);
