#pragma once

class FaceType;
class Poly;

// Gives the faces of each type, from the first type of a side on, the kit colour of their shape:
// triangles green, pentagons red, hexagons yellow, quadrilaterals blue when the corner at the second
// vertex is square and yellow otherwise, any other face clear. Faces already in a kit colour keep
// it. True when any face changed.
bool AssignKitColors(FaceType* firstType);
// Both sides of the model (null: none), each side that changed redrawn.
void AssignKitColorsToPoly(Poly* poly);
