#pragma once

class FaceDiagram;
class FaceType;
class Poly;
class TypeMembers;

// What face diagrams ask of the model's elements: faces and vertices of a Poly as owners (their
// colours, back colours, opacity, image, the hidden flag and the selection), the polygons of a
// cross-section as owners (coloured afresh before their diagram's colours), and the copies of a face
// type's loop types for each of its faces. InstallFaceDiagramOwners hands these to the kernel; a
// Poly installs them when made.
void InstallFaceDiagramOwners();

// Gives every cross-section polygon of the model its colour: the mean of the colours of the faces
// its edges run on, each weighted by the edge's length.
void ColorSectionPolygons(Poly* poly);

// For every face of the type after its first that is not skipped: a copy of the diagram's loop
// types in the face's own slot (the second: the outline clipped by the dual), whose owners are the
// members of the face's own coincidence ring at the places the diagram's owners hold in the first
// face's ring. Every owner entry is filled: an owner the diagram does not know, or a place the
// face's ring does not reach, becomes the face itself.
void CopyLoopTypesToFaceType(FaceDiagram& diagram, FaceType* faceType, bool secondSlot);

// While one lives, the copies above find the faces of a type in the table rather than along the
// type's chain, which on a big model leads all over memory, one wait per face. The table must stay
// true to the chains meanwhile: the diagrams of the list's types are built, nothing relinked.
class DiagramTypeMembersScope
{
public:
    explicit DiagramTypeMembersScope(const TypeMembers& members);
    ~DiagramTypeMembersScope();
    DiagramTypeMembersScope(const DiagramTypeMembersScope&) = delete;
    DiagramTypeMembersScope& operator=(const DiagramTypeMembersScope&) = delete;

private:
    const TypeMembers* mOuter;
};
