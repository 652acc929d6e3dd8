#pragma once

class Poly;
class TypeMembers;

// Steps of the model's analysis (Poly::SetFaceTypes) that stand on their own.

// Derives the symmetry group of a model built from its vertex configuration from the face type of
// highest rotation order, installs it and turns the model into the group's standard orientation;
// decides whether the model is reflexible. Answers whether, for a dihedral group, the reference
// edge was taken one step further (more than two face types).
//
// For a polyhedral group the second reference is the normal of a face of the same type at the
// angle the group's first two axes of that class make. When no face makes it (an internal error),
// a direction perpendicular to the first face's normal stands in: the face's normal still goes onto
// the group's axis, and the turn about it is the one Vec3Perpendicular gives.
bool SetSymGroup(Poly& poly);

// What MarkRetroFaces met: a vertex it could not read (failed), a face it lost its way in (lost).
struct RetroFaceMarks
{
    bool failed = false;
    bool lost = false;
};

// Writes every vertex's orientation bytes: whether each face around it lists its corners against
// the vertex's order. A vertex that cannot be read sets model flag kRetroFailed. faceMembers, when
// given, is a table of the model's face types, walked instead of their list. marked: the bytes were
// written already by MarkRetroFaces, with what it met.
void SetRetroFaces(Poly& poly, const TypeMembers* faceMembers = nullptr, const RetroFaceMarks* marked = nullptr);

// The bytes alone, the model untouched: it reads only the elements' lists of corners, and writes
// only the vertices' bytes, so that it may run beside steps that leave those lists alone.
RetroFaceMarks MarkRetroFaces(Poly& poly);
