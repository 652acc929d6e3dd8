#pragma once

class FaceType;
class FaceVert;
class FaceletMesh;
class Poly;
struct Vec3D;

// What a model's faces show of the stellations built on their types: the diagram of the selected
// face's type, the lines between the cells in each face's plane, and the outlines of the side's
// stellation mesh; and the facetings' upkeep when the drawn polygons change. The stellation module sits above the model and installs these (every Stellation
// when made); until then faces show none of them.
struct StellationFaceDrawing
{
    // The type's stellation diagram has regions to show.
    bool (*hasDiagramRegions)(const FaceType* type) = nullptr;
    // Builds the stellation of the type's side when it is not built: the diagram's colours tell
    // front from back only once the cells are known.
    void (*prepareDiagram)(Poly& poly, FaceType* type) = nullptr;
    // The type's diagram in the plane of the face, with the diagnostic labels the flags ask for.
    void (*drawDiagram)(FaceType* type, const FaceVert* face, const Vec3D& offset, double scale,
                        int diagnosticFlags) = nullptr;
    void (*drawCellLines)(FaceType* type, const FaceVert* face, const Vec3D& offset, double scale) = nullptr;
    // The mesh of one side's current stellation as built above the model before the drawing
    // (PrepareSideMesh); null when there is none.
    FaceletMesh* (*sideMesh)(Poly& poly, bool dual) = nullptr;
    // The drawn polygons changed: both sides' facetings, built from them, go.
    void (*clearFacetings)(Poly& poly) = nullptr;
    // A drawn polygon grew: both sides' facetings forget the plane and edge they show.
    void (*forgetFacetingPicks)(Poly& poly) = nullptr;
};

void SetStellationFaceDrawing(const StellationFaceDrawing& drawing);
const StellationFaceDrawing& GetStellationFaceDrawing();
