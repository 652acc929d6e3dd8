/*
 * Tells cells apart by the side of each face plane on which a point lies. One function collects
 * the planes of all faces, another steps off a cell's first facet to a point inside the cell, and
 * the last compares two points plane by plane. All must work from the same plane list for their
 * answers to agree.
 */
#include "stellation/StellationCellGeometry.h"

#include "kernel/Transform3D.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationFacet.h"
#include "stellation/StellationRegion.h"

#include <algorithm>
#include <cmath>

namespace
{
// A plane through the region's own plane: its value there is rounding.
constexpr double kOnPlane = 1e-9;

double PlaneValue(const CellPlane& plane, const Vec3D& p)
{
    return Vec3Dot(plane.normal, p) - plane.offset;
}
}  // namespace

std::vector<CellPlane> GetCellPlanes(const Stellation* stellation)
{
    std::vector<CellPlane> planes;
    for (const FaceType* type = stellation ? stellation->mSide.mFirstFaceType : nullptr; type; type = type->mNextFaceType)
        for (const FaceVert* face = type->mFirstFace; face; face = face->mNextOfType)
        {
            if (face->mFlags & FaceVert::kInf)
                continue;
            CellPlane plane;
            plane.normal = face->mZAxis;
            // An exact zero for a plane through the centre keeps rounding in mCentre out of the
            // side tests.
            plane.offset = (face->mFlags & FaceVert::kHemi) ? 0.0 : Vec3Dot(face->mZAxis, face->mCentre);
            planes.push_back(plane);
        }
    return planes;
}

bool GetCellInteriorPoint(const StellationCell* cell, const std::vector<CellPlane>& planes, Vec3D& out)
{
    if (!cell || cell->mFacets.empty())
        return false;
    const StellationFacet* facet = cell->mFacets[0];
    const StellationRegion* region = facet && !facet->mRegions.empty() ? facet->mRegions[0] : nullptr;
    const FaceVert* face = facet && facet->mFaceType ? facet->mFaceType->mFirstFace : nullptr;
    if (!region || !face)
        return false;
    const Vec2D centroid = region->GetCentroid();
    Vec3D p;
    face->GetLocalFrame(false).Apply(p, Vec3D{centroid.x, centroid.y, 0.0});
    double nearest = 1e100;
    for (const CellPlane& plane : planes)
    {
        const double value = std::fabs(PlaneValue(plane, p));
        // Planes through the point itself, the facet's own among them, are ignored; otherwise the
        // nearest distance, and so the step, would shrink to almost nothing.
        if (value <= kOnPlane * std::max(1.0, Vec3Length(p)))
            continue;
        nearest = std::min(nearest, value);
    }
    // No other plane limits the step, so any positive distance will do.
    if (nearest >= 1e100)
        nearest = 1.0;
    // The cell lies above its lower facets, which come first.
    const double side = cell->mNumLower > 0 ? 1.0 : -1.0;
    // A quarter of the way to the nearest other plane can't cross any of them: with nearest at 0.8
    // the point moves 0.2. It also leaves the facet's own plane clearly on one side.
    Vec3AddScaled(out, p, 0.25 * nearest * side, face->mZAxis);
    return true;
}

bool InSameCell(const std::vector<CellPlane>& planes, const Vec3D& a, const Vec3D& b)
{
    // Cells are cut out by whole planes, so two points share a cell exactly when no plane
    // separates them. A value of zero counts as the positive side.
    for (const CellPlane& plane : planes)
        if ((PlaneValue(plane, a) < 0.0) != (PlaneValue(plane, b) < 0.0))
            return false;
    return true;
}
