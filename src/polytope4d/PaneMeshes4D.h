#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class RenderMesh;
struct MeshFace;

// What the vertex-figure and section meshes share: a face stands for a cell.
void SetMeshLengths(RenderMesh& mesh, double meanEdge);
void VertFigureFaceColor(const MeshFace& face, float rgba[4]);
bool IsVertFigureFaceHidden(const MeshFace& face);
bool IsSelectedCellItem(const MeshFace& face);

class Cell4D;
class Polytope4D;
class SimplePoly;
struct Vec3D;
struct Vec4D;

// How far from a cell's hyperplane a point may lie and still be shown in the cell's pane.
inline constexpr double kCellMeshTolerance = 1e-7;
// The point where the cell's pane draws it, in the 3D frame of the cell's mesh (before the model
// scale); false for a point off the cell's hyperplane.
bool MapIntoCellMesh(const Cell4D& cell, const Vec4D& point, Vec3D& out);

// The mean of the corners of the mesh's shown faces that the test picks, where the pane draws them
// (before the model scale); false when it picks none.
bool MeshFacesCentre(const RenderMesh& mesh, const std::function<bool(const MeshFace&)>& picks, Vec3D& out);

// A new model of the mesh's polygons, marked as coming from a 4D polytope (RenderMesh::kNoFaces:
// its points alone); a polygon passing one point twice becomes its loops, and a polygon of fewer
// than three points is left out. Null for a mesh not built or of fewer than two points.
std::unique_ptr<SimplePoly> MeshToSimplePoly(RenderMesh& mesh, uint32_t flags);

// The panes of one element of a 4D polytope, drawn into the current scene drawer with the pane's
// explode factor: the current cell, the vertex figure of the current vertex, and the section at
// the program's cross-section frame and depth. A null polytope draws nothing.
void DrawCellView4D(Polytope4D* polytope, double explode);
void DrawVertexFigureView4D(Polytope4D* polytope, double explode);
// With "Show Vertices Near Slice Plane" on, each vertex within 0.04 of the view radius of the
// hyperplane gets a sphere, the section of a 4D ball about it: green on the hyperplane, light grey
// near it.
void DrawCrossSectionView4D(Polytope4D* polytope, double explode);
// The section as a see-through slice of the projection pane, again on top of the scene.
void DrawSectionIn4DView(Polytope4D* polytope);
// The selection highlights in those panes: faces of the selected cell or face.
void HighlightInCellView(Polytope4D* polytope, double explode);
void HighlightInVertexFigureView(Polytope4D* polytope, double explode);
void HighlightInSectionView(Polytope4D* polytope, double explode);
// The net pane: the nets made on demand (big ones after the frame), the current cell's net drawn with NetShrink4D applied
// about each cell's placed centre, and its selection highlight.
void DrawNetView4D(Polytope4D* polytope);
void HighlightInNetView(Polytope4D* polytope);

// The colours of the spheres near the slice.
inline constexpr float kOnSliceColor[3] = {0.4f, 1.0f, 0.4f};
inline constexpr float kNearSliceColor[3] = {0.9f, 0.9f, 0.9f};
