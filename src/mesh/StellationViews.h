#pragma once

class Poly;

// The stellation panes of a model: its stellations drawn by their meshes.

// The current stellation of the base side (of the dual side with dual), facelet by facelet in
// kind 8, or the mesh's faces in the kit style; the mesh is built when missing, and nothing is
// drawn while none can be built. scale multiplies the model's display scale.
void DrawStellationView(Poly& poly, bool dual, double scale, double explodeScale);
// The shown side as the compound pane draws it: kind 0 while its stellation is the original
// polyhedron, else kind 8; answers the kind it used.
int DrawCompoundView(Poly& poly, double scale, double explodeScale);
