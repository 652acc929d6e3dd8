// The Stellation's cached mesh of what its side shows, and the sizes measured on it.

#include "mesh/StellationMesh.h"

#include "kernel/Polygon3D.h"
#include "kernel/Progress.h"
#include "kernel/Shell.h"
#include "kernel/WaitCursor.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Model3D.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/ModelBuildSuspension.h"
#include "model/Poly.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationSurface.h"

#include <algorithm>
#include <cmath>

namespace
{
// The largest distance from the type's first face's centre to a corner of a facelet on that face;
// 1 when none.
void MeasureDiagramRadius(StellationDiagram& diagram)
{
    const FaceVert* first = diagram.mType->mFirstFace;
    const Face3D* start = first ? FaceVert::FindFace3D(first) : nullptr;
    double best = -1.0;
    const Face3D* face = start;
    while (face)
    {
        if (face->mElement == first && face->mType)
            for (int i = 0; i < face->mType->mNumSides; ++i)
                if (const Vert3D* v = face->mEdges[size_t(i)].mVert)
                    best = std::max(best, Vec3Distance(v->mPos, first->mCentre));
        face = face->mNextOnElement != start ? face->mNextOnElement : nullptr;
    }
    diagram.mRadius = best < 0.0 ? 1.0 : best;
}

void HoldMesh(Stellation& side, std::unique_ptr<Model3D> mesh)
{
    std::shared_ptr<Model3D> held(std::move(mesh));
    FaceletMesh* facelets = held.get();
    side.HoldModel3D(std::move(held), facelets);
}

// Big models' meshes are asked for while a pane draws, and made after its frame.
void MakeFaceMesh(Stellation& side, Poly& poly)
{
    const int elements = side.IsDual() ? poly.mVerts.mCount : poly.mFaces.mCount;
    if (IsDrawingPaneFrame() && elements > kSideMeshMadeWhileDrawing)
    {
        if (!side.mMeshAsked)
            GetShell().RequestDerivedBuild();
        side.mMeshAsked = true;
        return;
    }
    const unsigned cancels = GetProgressCancelCount();
    std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&poly, side.IsDual());
    // Asked again at the panes' next frame, a cancelled mesh would start the wait over.
    if (GetProgressCancelCount() != cancels)
        side.mMeshDeclined = true;
    else
        HoldMesh(side, std::move(mesh));
}
}  // namespace

void HoldStellationMesh(Stellation& side, std::unique_ptr<Model3D> mesh)
{
    HoldMesh(side, std::move(mesh));
}

Model3D* GetStellationMesh(Stellation& side, bool withNets)
{
    ScopedWaitCursor wait;
    Poly* poly = side.mPoly;
    if (!side.PeekModel3D() && side.mSide.mFirstFaceType && poly && !IsModelBuildSuspended() &&
        !Stellation::IsComplexityWarningOpen() && !side.IsUnderConstruction())
    {
        if (side.IsOriginal() && side.UsesFaceMesh())
        {
            if (!side.mMeshDeclined)
                MakeFaceMesh(side, *poly);
        }
        else
        {
            CreateStellation(*poly, &side, kStellationBuilt);
            if (side.IsBuilt() && !side.mBuildDeclined)
            {
                const int numVerts = MarkAllUsedSegVerts(&side);
                if (numVerts >= 0)
                    HoldMesh(side, Model3D::CreateFromStellation(&side, numVerts));
            }
        }
    }
    Model3D* mesh = side.PeekModel3D();
    if (mesh && withNets && !Model3D::HasNets(mesh) && !Model3D::NetsHeldBack(mesh))
    {
        // Callers may be drawing: big nets are made soon after, under the progress window.
        if (mesh->GetNumFaces() > kNetsMadeWhileDrawing)
            GetShell().RequestDerivedBuild();
        else
            MakeStellationNets(side);
    }
    return side.PeekModel3D();
}

bool StellationHasNets(const Stellation& side)
{
    return Model3D::HasNets(side.PeekModel3D());
}

bool MakeStellationNets(Stellation& side)
{
    Model3D* mesh = GetStellationMesh(side, false);
    if (!mesh || (mesh->mFlags & kModel3DNetsBuilding))
        return false;
    if (Model3D::HasNets(mesh))
        return true;
    // The closed user facets get nets of their own; the one being drawn is not a facet yet, and the
    // facets a faceting step put there only show that faceting.
    Poly* poly = side.mPoly;
    for (Polygon3D* p = poly ? poly->mFirstDrawnPolygon : nullptr; p; p = p->mNext)
        if (p != poly->mCurrentDrawnPolygon && !p->mFromFaceting)
            mesh->AddUserFacet(p);
    return mesh->CreateNets();
}

double GetStellationRadius(Stellation& side)
{
    if (side.mRadius >= 0.0)
        return side.mRadius;
    const Model3D* model = GetStellationMesh(side, false);
    if (!model)
        return 0.0;
    side.mRadius = model->GetRadius();
    for (FaceType* type = side.mSide.mFirstFaceType; type; type = type->mNextFaceType)
        if (!type->mCoplanarSource)
            MeasureDiagramRadius(*GetStellationDiagram(type));
    for (FaceType* type = side.mSide.mFirstFaceType; type; type = type->mNextFaceType)
        if (type->mCoplanarSource)
            GetStellationDiagram(type)->mRadius = GetStellationDiagram(type->mCoplanarSource)->mRadius;
    return side.mRadius;
}

double GetDiagramRadius(FaceType* type)
{
    if (!type)
        return 1.0;
    if (GetStellationOf(type))
        GetStellationRadius(*GetStellationOf(type));
    return GetStellationDiagram(type)->mRadius;
}
