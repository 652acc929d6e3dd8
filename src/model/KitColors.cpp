/*
 * Recolours model faces that have no kit colour yet, working through the linked list of face types
 * on a side and the linked list of faces in each type. The first such face of a type picks the
 * colour by its shape, and the rest of that type share it. The result tells the caller which sides
 * need their diagrams flagged and display redrawn.
 */
#include "model/KitColors.h"

#include "kernel/KitPalette.h"
#include "kernel/Shell.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"

#include <cmath>

namespace
{
// The corner count alone decides, but for quadrilaterals: a square corner at the second vertex
// makes a square panel, any other a rhombus.
int KitColorForFace(const FaceVert* face)
{
    switch (face->mNumSides)
    {
    case 3:
        return kKitGreen;
    case 5:
        return kKitRed;
    case 6:
        return kKitYellow;
    case 4:
    {
        const FaceVert* v0 = face->mNeighbours[0];
        const FaceVert* v1 = face->mNeighbours[1];
        const FaceVert* v2 = face->mNeighbours[2];
        if (!v0 || !v1 || !v2)
            return kKitYellow;
        Vec3D a, b;
        Vec3Sub(a, v1->mPoint, v0->mPoint);
        Vec3Sub(b, v2->mPoint, v1->mPoint);
        // The edges are not normalised, so the tolerance is absolute: unit edges (1,0,0) and
        // (0,1,0) give 0, blue; (1,0,0) and (0.5,0.87,0) give 0.5, yellow.
        return std::fabs(Vec3Dot(a, b)) <= 1e-6 ? kKitBlue : kKitYellow;
    }
    default:
        return kKitClear;
    }
}
}  // namespace

bool AssignKitColors(FaceType* firstType)
{
    bool changed = false;
    for (FaceType* type = firstType; type; type = type->mNextFaceType)
    {
        FaceVert* first = type->mFirstFace;
        if (!first || first->mNumSides < 3)
            continue;
        ColorRGB color;
        bool found = false;
        for (FaceVert* f = first; f; f = f->mNextOfType)
        {
            if (FindKitColor(f->mColor) >= 0)
                continue;
            // Until this runs, color holds no chosen value; it must precede the assignments below.
            if (!found)
            {
                GetKitColor(KitColorForFace(f), color);
                found = true;
                changed = true;
            }
            f->mColor = color;
            f->mBackColor = color;
        }
    }
    return changed;
}

void AssignKitColorsToPoly(Poly* poly)
{
    if (!poly)
        return;
    for (const bool dual : {false, true})
    {
        // An unchanged side skips both the flag and the redraw.
        if (!AssignKitColors(poly->GetSide(dual).mFirstFaceType))
            continue;
        poly->mFlags |= Poly::kRecolorFaceDiagrams;
        GetShell().InvalidateModelDisplay(poly, dual, false);
    }
}
