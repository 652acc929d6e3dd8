#pragma once

#include <memory>

class FaceType;
class Model3D;
class Poly;
class Stellation;

// ---- A Stellation's cached mesh of what its side shows (StellationMesh.cpp) ----

// A side of more elements than this gets its faces' own mesh after a frame that asks for it, under
// the progress window, and the frame draws without it.
inline constexpr int kSideMeshMadeWhileDrawing = 5000;

// The side's mesh, built when missing (under the wait cursor): from the side's faces while the
// stellation is at the original polyhedron and the Poly allows it, else traced from the stellation,
// which is built first (a big side's faces after the frame, when a pane's frame asks). withNets makes the nets of a small mesh at once and asks the shell for those
// of a big one. Null when none can be built, and while the complexity question of a build is open.
Model3D* GetStellationMesh(Stellation& side, bool withNets);
// The side holds the mesh from now on, in place of the one it had.
void HoldStellationMesh(Stellation& side, std::unique_ptr<Model3D> mesh);
// The side's mesh exists and has nets.
bool StellationHasNets(const Stellation& side);
// The mesh's nets made now, whatever their size, under the progress window: for callers outside
// drawing. False without a mesh, when its nets are being made, and when the user cancelled.
bool MakeStellationNets(Stellation& side);
// The largest distance of a vertex of the side's mesh from the centre (once until the next
// change), and each face type's diagram radius with it; 0 without a mesh.
double GetStellationRadius(Stellation& side);
// The type's diagram radius (StellationDiagram::mRadius), measured when its stellation's sizes are
// not known yet; 1 for no type.
double GetDiagramRadius(FaceType* type);

// ---- A Poly's sides as the views draw them over these meshes (StellationSideDrawing.cpp) ----

// Builds the side's mesh when the drawing of the side's faces shows it: the stellation's corners or
// sides on the faces (also the cut edges of the net cutting mode), or the diagnostic axes of the
// selected face's diagram, whose length the mesh measures.
void PrepareSideMesh(Poly& poly, bool dual);
// The base side (the dual side) of the model, after PrepareSideMesh.
void DrawModelSide(Poly& poly, bool dual, double scale, double explodeScale);
// The current stellation of the side, facelet by facelet in the faces' kind 8, or the mesh's faces
// in the kit style; the mesh is built when missing, and nothing is drawn while none can be built.
void DrawStellationView(Poly& poly, bool dual, double scale, double explodeScale);
// The shown side as the compound pane draws it: kind 0 while its stellation is the original
// polyhedron, else kind 8; answers the kind it used.
int DrawCompoundView(Poly& poly, double scale, double explodeScale);
// Whether the kit can build the side's mesh; false without a mesh (and the side's kit reason
// cleared). True while model building is suspended.
bool IsStellationKitBuildable(Poly& poly, bool dual);
