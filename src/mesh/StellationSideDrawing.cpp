// The views' entry points for drawing a Poly's sides: they build the side's mesh that the Poly's
// face drawing then draws on, which a Poly cannot build itself.

#include "mesh/StellationMesh.h"

#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "mesh/Model3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/ModelBuildSuspension.h"
#include "model/Poly.h"
#include "model/StellationSettings.h"
#include "stellation/Stellation.h"
#include "stellation/StellationSurface.h"

namespace
{
Stellation* SideOf(Poly& poly, bool dual)
{
    return dual ? GetVertStellation(poly) : GetFaceStellation(poly);
}

ElemList* FacesOf(Poly& poly, bool dual)
{
    return dual ? static_cast<ElemList*>(&poly.mVerts) : &poly.mFaces;
}

// The stellation's corners or sides drawn on the side's faces (the face drawing's own test).
bool ShowsStellationOutlines()
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    if (options.mSpheresAndCylinders)
        return false;
    const bool cutting = GetMouseMode() == kMouseModeCutEdges && !CurrentSceneDrawer().IsPicking();
    return options.mShowStelVerts || options.mShowStelEdges || cutting;
}

// The side's selected face shown as its diagram, with the diagram's axes among its labels.
bool ShowsSelectedDiagramAxes(const Poly& poly, bool dual)
{
    const FaceVert* face = poly.mSelectedFace;
    if (!face || face->IsVert() != dual || (face->mFlags & (FaceVert::kHidden | FaceVert::kInf)))
        return false;
    const int flags = GetDiagnosticLabelFlags();
    return poly.GetSelectedFaceDisplay(0) == 1 && (flags & kDiagnosticDiagramVertexCoords) &&
           !(flags & kDiagnosticDiagramVertexNumbers);
}
}  // namespace

void PrepareSideMesh(Poly& poly, bool dual)
{
    if (poly.mFlags & Poly::kIs4D)
        return;
    Stellation* side = SideOf(poly, dual);
    if (ShowsStellationOutlines())
    {
        // The cell lines build the cells when first drawn, and a build that fails drops the mesh:
        // built first, it cannot change the mesh under a frame that draws both.
        if (GetStellationSettings().showCellLines)
            MarkAllUsedSegVerts(side);
        GetStellationMesh(*side, false);
    }
    if (ShowsSelectedDiagramAxes(poly, dual))
        GetStellationRadius(*side);
}

void DrawModelSide(Poly& poly, bool dual, double scale, double explodeScale)
{
    PrepareSideMesh(poly, dual);
    if (dual)
        poly.DrawDualModel(scale, explodeScale);
    else
        poly.DrawBaseModel(scale, explodeScale);
}

void DrawStellationView(Poly& poly, bool dual, double scale, double explodeScale)
{
    if (poly.mFlags & Poly::kIs4D)
        return;
    Model3D* mesh = GetStellationMesh(*SideOf(poly, dual), false);
    if (!mesh)
        return;
    ElemList* faces = FacesOf(poly, dual);
    // The kit is built from the mesh's own faces, each a panel of its own.
    if (IsKitStyle())
        mesh->DrawFaces(explodeScale);
    else
        poly.DrawFaceList(faces, 8, scale * poly.mDisplayScale, explodeScale, nullptr);
    faces->DrawTextsOnFaces(scale, explodeScale);
}

int DrawCompoundView(Poly& poly, double scale, double explodeScale)
{
    const bool dual = poly.mShowDual;
    Stellation* side = SideOf(poly, dual);
    ElemList* faces = FacesOf(poly, dual);
    if (poly.mFlags & Poly::kIs4D)
        return 0;
    if (Stellation::IsOriginal(side) || !GetStellationMesh(*side, false))
    {
        if (ShowsStellationOutlines())
            GetStellationMesh(*side, false);
        poly.DrawFaceList(faces, 0, scale * poly.mDisplayScale, explodeScale, nullptr);
        return 0;
    }
    poly.DrawFaceList(faces, 8, scale * poly.mDisplayScale, explodeScale, nullptr);
    return 8;
}

bool IsStellationKitBuildable(Poly& poly, bool dual)
{
    if (IsModelBuildSuspended())
        return true;
    Stellation* stellation = SideOf(poly, dual);
    Model3D* mesh = stellation->PeekModel3D();
    if (!mesh)
    {
        stellation->mKitReason = nullptr;
        return false;
    }
    return Model3D::IsKitBuildable(mesh);
}
