// The Stellation's cached mesh of what its side shows, and the sizes measured on it.

#include "stellation/Stellation.h"

#include "kernel/Polygon3D.h"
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
#include "stellation/StellationDiagram.h"
#include "stellation/StellationSurface.h"

#include <algorithm>
#include <cmath>

// Takes the largest distance from the first face's centre to a corner of the mesh faces built on
// that face, following their closed ring until it returns to its start.
void StellationDiagram::CalcRadius()
{
    // The mesh has to exist before FindFace3D can find a face in it. This asks for the mesh and
    // not for Stellation::GetRadius, which itself calls CalcRadius.
    if (mType->mStellation)
        mType->mStellation->GetModel3D(false);
    const FaceVert* first = mType->mFirstFace;
    const Face3D* start = first ? FaceVert::FindFace3D(first) : nullptr;
    // A negative value means no corner was met, so a diagram that shows nothing gets radius 1.0
    // and not 0.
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
    mRadius = best < 0.0 ? 1.0 : best;
}

double StellationDiagram::GetRadius(FaceType* type)
{
    if (!type)
        return 1.0;
    // Called for its side effect: it fills mRadius in the diagrams of the stellation's face types,
    // and its own result is dropped.
    if (type->mStellation)
        type->mStellation->GetRadius();
    return type->mStellationDiagram->mRadius;
}

bool Stellation::UsesFaceMesh() const
{
    if (!mPoly)
        return false;
    // One matching flag is enough. For the dual only convexity counts.
    const uint32_t wanted = mDual ? Poly::kConvex : Poly::kConvex | Poly::kRadiallyConvex | Poly::kNonSelfIntersecting;
    return (mPoly->mFlags & wanted) != 0;
}

Model3D* Stellation::GetModel3D(bool withNets)
{
    ScopedWaitCursor wait;
    // While one of these conditions holds the result is null and nothing is cached, so a later
    // call tries again.
    if (!mModel3D && mSide.mFirstFaceType && mPoly && !IsModelBuildSuspended() && !IsComplexityWarningOpen() &&
        !IsUnderConstruction())
    {
        if (IsOriginal() && UsesFaceMesh())
        {
            mModel3D = Model3D::CreateFromPoly(mPoly, mDual);
        }
        else
        {
            CreateStellation(*mPoly, this, kStellationBuilt);
            // Building can fail or be declined, so the state is checked again before the vertices
            // are counted.
            if (IsBuilt() && !mBuildDeclined)
            {
                const int numVerts = MarkAllUsedSegVerts(this);
                if (numVerts >= 0)
                    mModel3D = Model3D::CreateFromStellation(this, numVerts);
            }
        }
    }
    Model3D* mesh = mModel3D.get();
    // MakeNetsNow calls back with withNets false, so the two do not recurse.
    if (mesh && withNets && !Model3D::HasNets(mesh) && !Model3D::NetsHeldBack(mesh))
    {
        // Callers may be drawing: big nets are made soon after, under the progress window.
        if (mesh->GetNumFaces() > kNetsMadeWhileDrawing)
            GetShell().RequestNetBuild();
        else
            MakeNetsNow();
    }
    return mModel3D.get();
}

bool Stellation::HasNets() const
{
    return Model3D::HasNets(mModel3D.get());
}

bool Stellation::MakeNetsNow()
{
    Model3D* mesh = GetModel3D(false);
    if (!mesh || (mesh->mFlags & kModel3DNetsBuilding))
        return false;
    if (Model3D::HasNets(mesh))
        return true;
    // The closed user facets get nets of their own; the one being drawn is not a facet yet.
    for (Polygon3D* p = mPoly ? mPoly->mFirstDrawnPolygon : nullptr; p; p = p->mNext)
        if (p != mPoly->mCurrentDrawnPolygon)
            mesh->AddUserFacet(p);
    return mesh->CreateNets();
}

double Stellation::GetRadius()
{
    // Negative means not measured yet. Without a mesh, 0.0 is returned but not stored, so the next
    // call measures again.
    if (mRadius >= 0.0)
        return mRadius;
    const Model3D* model = GetModel3D(false);
    if (!model)
        return 0.0;
    mRadius = model->GetRadius();
    // Two passes, because a coplanar type copies its source's radius and the source may come later
    // in the list.
    for (FaceType* type = mSide.mFirstFaceType; type; type = type->mNextFaceType)
        if (!type->mCoplanarSource)
            type->mStellationDiagram->CalcRadius();
    for (FaceType* type = mSide.mFirstFaceType; type; type = type->mNextFaceType)
        if (type->mCoplanarSource)
            type->mStellationDiagram->mRadius = type->mCoplanarSource->mStellationDiagram->mRadius;
    return mRadius;
}
