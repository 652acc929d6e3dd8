#pragma once

class Cell4D;
class Poly;
class Polytope4D;
class Vert4D;

// A 4D model's polytope as the model shows it; null for a model that is not 4D.
// The polytope, or its dual while the dual is shown.
Polytope4D* GetShownPolytope4D(Poly& poly);
Cell4D* GetSelectedCell4D(const Poly& poly);
Vert4D* GetSelectedVert4D(const Poly& poly);

// A 4D model's dual morphs as the panes draw them. GetMorph: the polytope expanded by t;
// GetMorphDual: the dual of the one expanded by 1 - t. Both are kept in the model until another t
// is asked for (compared exactly) and null when they cannot be built or the user cancelled them.
// Built under the progress window; a pane drawing a frame of a big polytope gets null, and the
// build is asked for after the frame (BuildAskedFor4D).
Polytope4D* GetMorph(Poly& poly, double t);
Polytope4D* GetMorphDual(Poly& poly, double t);
// Draws the one or the other at the model's display scale; nothing when it cannot be built, and
// the morph kept from another ratio while its build waits for the frame's end.
void DrawMorph4D(Poly& poly, bool dual, double t);
// Builds what the model's panes asked for while drawing: its morphs at the ratios asked, and the
// nets of cells of its polytope and of the dual built. True when something was asked for.
bool BuildAskedFor4D(Poly& poly);

// Gives the model's own members their 4D branches (model/Polytope4DCalls.h); every Polytope4D
// calls it when made.
void InstallPolytope4DCalls();
