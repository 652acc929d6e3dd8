#pragma once

class ElemList;
class FaceType;

// Links the elements of the list that share a plane (the same centre, the normal either way) into
// coincidence rings, in a fixed order: by centre, plane, face type and index. An element that
// follows a ring member of its own face type is flagged Coplanar. Elements alone in their plane
// keep no ring. Given the list's types from imagesOfFirsts on, each type's members being images of
// its first under turns or mirrors that carry the whole model onto itself, the search ends with no
// ring when no element comes near a type's first: then no first shares its plane, nor any image.
void FindCoplanarFaces(ElemList& list, const FaceType* imagesOfFirsts = nullptr);

// Starts every face of the list at the corner that matches its type's first face (by the types of
// its corners and of the faces across its sides), rebuilds its x and y axes from there, then hands
// the Coplanar flag of each same-type coplanar pair to one partner by the turn between their axes,
// for the face types from firstType on.
void ReorientFaceAxes(ElemList& list, FaceType* firstType);
