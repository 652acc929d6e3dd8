#include "view/SectionDisplay.h"

#include "document/ModelRecord.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "model/Poly.h"
#include "model/SectionGeometry.h"
#include "model/SectionPolygon.h"
#include "model/SymAxis.h"
#include "model/SymAxisSet.h"
#include "model/SymGroup.h"
#include "polytope4d/Polytope4D.h"
#include "view/PolyView.h"
#include "view/ViewDisplayOptions.h"
#include "view/ViewThrows.h"

#include <cmath>

namespace
{
void SectionMoved()
{
    InvalidateModelCrossSection();
    InvalidateCrossSectionViews(false);
}
}  // namespace

void InvalidateModelCrossSection()
{
    if (Poly* poly = GetCurrentPoly())
        poly->InvalidateCrossSection();
}

void SetCrossSectionDirection3D(const Vec3D& direction)
{
    if (!MakeSectionFrame3D(direction, GetSceneParameters().sliceMatrix))
        return;
    SectionMoved();
}

void SetCrossSectionDirection4D(const Vec4D& direction)
{
    SceneParameters& scene = GetSceneParameters();
    if (!MakeSectionFrame4D(direction, scene.sliceMatrix))
        return;
    scene.sliceSameAsProj = false;
    SectionMoved();
}

void ChooseCrossSectionDirection3D(const Vec3D& direction)
{
    GetViewDisplayOptions().autoSectionDirection = false;
    SetCrossSectionDirection3D(direction);
}

void ChooseCrossSectionDirection4D(const Vec4D& direction)
{
    GetViewDisplayOptions().autoSectionDirection = false;
    SetCrossSectionDirection4D(direction);
}

void SetSliceFromRotation4D(const Mat4& rotation)
{
    Mat4& slice = GetSceneParameters().sliceMatrix;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            slice.At(row, col) = rotation.At(col, row);
    SectionMoved();
}

void SetSectionDepth(double depth)
{
    GetSceneThrows().sliceDepth.Stop();
    if (!(depth > 0.0))  // NaN too
        depth = 0.0;
    else if (depth > 1.0)
        depth = 1.0;
    GetSceneParameters().sliceRatio = depth;
    SectionMoved();
}

namespace
{
template <class Point>
void DepthAt(const Point& point)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    SceneParameters& scene = GetSceneParameters();
    double lowest, highest;
    if (!GetShownSectionRange(*poly, scene.sliceMatrix, lowest, highest))
        return;
    GetSceneThrows().sliceDepth.Stop();
    scene.sliceRatio = SectionDepthAtOffset(SectionOffsetOf(scene.sliceMatrix, point), lowest, highest);
    SectionMoved();
}
}  // namespace

void SetSectionDepthAt(const Vec3D& point)
{
    DepthAt(point);
}

void SetSectionDepthAt(const Vec4D& point)
{
    DepthAt(point);
}

void SnapSectionDepth(int direction)
{
    GetSceneThrows().sliceDepth.Stop();
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    SceneParameters& scene = GetSceneParameters();
    double snapped;
    if (FindSnappedSectionDepth(*poly, scene.sliceMatrix, scene.sliceRatio, direction, snapped))
        scene.sliceRatio = snapped;
    SectionMoved();
}

void UpdateCrossSectionDirection()
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    if ((poly->mFlags & Poly::kIs4D) && poly->mPolytope)
    {
        Vec4D direction;
        if (poly->mPolytope->GetAutoCrossSectionDirection(direction))
            SetCrossSectionDirection4D(direction);
        return;
    }
    poly->UpdateCrossSectionDirection();
}
