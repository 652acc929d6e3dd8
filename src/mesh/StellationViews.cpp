#include "mesh/StellationViews.h"

#include "kernel/RenderSettings.h"
#include "mesh/Model3D.h"
#include "model/ElemList.h"
#include "model/Poly.h"
#include "stellation/Stellation.h"

void DrawStellationView(Poly& poly, bool dual, double scale, double explodeScale)
{
    if (poly.mFlags & Poly::kIs4D)
        return;
    Stellation* side = dual ? poly.GetVertStellation() : poly.GetFaceStellation();
    Model3D* mesh = side->GetModel3D(false);
    if (!mesh)
        return;
    ElemList* faces = dual ? static_cast<ElemList*>(&poly.mVerts) : &poly.mFaces;
    // The kit is built from the mesh's own faces, each a panel of its own.
    if (IsKitStyle())
        mesh->DrawFaces(explodeScale);
    else
        poly.DrawFaceList(faces, 8, scale * poly.mDisplayScale, explodeScale, nullptr);
    faces->DrawTextsOnFaces(scale, explodeScale);
}

int DrawCompoundView(Poly& poly, double scale, double explodeScale)
{
    Stellation* side = poly.GetShownStellation();
    ElemList* faces = poly.mShowDual ? static_cast<ElemList*>(&poly.mVerts) : &poly.mFaces;
    if (poly.mFlags & Poly::kIs4D)
        return 0;
    if (Stellation::IsOriginal(side) || !side->GetModel3D(false))
    {
        poly.DrawFaceList(faces, 0, scale * poly.mDisplayScale, explodeScale, nullptr);
        return 0;
    }
    poly.DrawFaceList(faces, 8, scale * poly.mDisplayScale, explodeScale, nullptr);
    return 8;
}
