// Subdivided faces and geodesic spheres from the side of a Poly that is shown.

#include "operations/PolySubdivide.h"

#include "kernel/ColorRGB.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/WaitCursor.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SubdivisionGrid.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace
{
// A face whose plane is at infinity, or with a corner at infinity: its corners are directions.
bool HasInfiniteFace(const ElemList& faces)
{
    for (const FaceVert* f = faces.mFirst; f; f = f->mNext)
    {
        if (f->mFlags & FaceVert::kInf)
            return true;
        for (int k = 0; k < f->mNumSides; ++k)
            if (f->mNeighbours[k] && (f->mNeighbours[k]->mFlags & FaceVert::kHemi))
                return true;
    }
    return false;
}

// A face through the centre, or with a corner there: it has no direction to push its points along.
bool HasFaceThroughCentre(const ElemList& faces)
{
    for (const FaceVert* f = faces.mFirst; f; f = f->mNext)
    {
        if (f->mFlags & FaceVert::kHemi)
            return true;
        for (int k = 0; k < f->mNumSides; ++k)
            if (f->mNeighbours[k] && (f->mNeighbours[k]->mFlags & FaceVert::kInf))
                return true;
    }
    return false;
}

// Corners on one ray from the centre come to one place on the sphere, where the grid merges them
// and folds the surface onto itself before any check could tell them apart: the side's own corners
// are projected first, refusing with the reason.
bool CornersProjectSoundly(const ElemList& faces, const ElemList& verts)
{
    std::unordered_map<const FaceVert*, int> index;
    index.reserve(size_t(verts.mCount));
    for (const FaceVert* v = verts.mFirst; v; v = v->mNext)
        index.emplace(v, int(index.size()));
    SimplePoly corners(int(index.size()), faces.mCount);
    if (corners.mNumVerts != int(index.size()) || corners.mNumFaces != faces.mCount)
        return false;
    for (const auto& [vert, i] : index)
        corners.mVerts[i].SetPos(vert->mPoint);
    int f = 0;
    for (const FaceVert* face = faces.mFirst; face && f < corners.mNumFaces; face = face->mNext, ++f)
    {
        SimpleFace& out = corners.mFaces[f];
        out.SetNumVerts(face->mNumSides);
        for (int k = 0; k < face->mNumSides; ++k)
        {
            const auto at = index.find(face->mNeighbours[k]);
            if (at == index.end())
                return true;  // not a closed side: the grid's own check speaks
            out.SetVert(k, &corners.mVerts[at->second]);
        }
    }
    return corners.ProjectCornersOntoSphere();
}
}  // namespace

std::unique_ptr<SimplePoly> Subdivide(Poly& poly, bool geodesic, int frequency)
{
    ElemList* faces = nullptr;
    ElemList* verts = nullptr;
    poly.GetSideLists(poly.mShowDual, &faces, &verts);
    // Without the geodesic option a face through the centre is cut like any other, but a corner
    // at infinity is no point to cut towards.
    const bool infinite = HasInfiniteFace(*faces);
    if (infinite || (geodesic && HasFaceThroughCentre(*faces)))
    {
        if (poly.mShowDual || infinite)
            ErrorMessage("This operation may not be performed on a model with infinite faces");
        else
            ErrorMessage("This operation may not be performed on a model with hemispherical faces\n"
                         "(faces through the centre)");
        return nullptr;
    }
    if (frequency < 1)
    {
        ErrorMessage(geodesic ? "The frequency of a geodesic sphere must be at least 1."
                              : "Number of subdivisions must be at least 1.");
        return nullptr;
    }
    ScopedWaitCursor wait;
    ProgressScope progress;
    if (geodesic && !CornersProjectSoundly(*faces, *verts))
        return nullptr;

    // Counted in 64 bits and refused before anything is allocated: the frequency is the user's.
    int64_t faceCount = 0;
    int64_t twiceNewVerts = 0;
    if (int64_t(frequency) * frequency > SimplePoly::kMaxElements)
        faceCount = int64_t(frequency) * frequency;
    else
        for (const FaceVert* f = faces->mFirst; f; f = f->mNext)
            SubdivisionGrid::AddToSize(f->mNumSides, frequency, faceCount, twiceNewVerts);
    const int64_t vertCount = verts->mCount + twiceNewVerts / 2;
    if (!SimplePoly::CheckSize(vertCount, faceCount))
        return nullptr;
    auto result = std::make_unique<SimplePoly>(int(vertCount), int(faceCount));
    if (result->mNumFaces != int(faceCount) || result->mNumVerts != int(vertCount))
        return nullptr;
    // An open side needs more grid points than a closed one.
    result->mFlags |= SimplePoly::kMayGrow;
    SubdivisionGrid grid(*result, frequency, int(faceCount));
    std::vector<Vec3D> corners;
    for (const FaceVert* f = faces->mFirst; f; f = f->mNext)
    {
        if (f->mNumSides < 3)
            continue;
        corners.resize(size_t(f->mNumSides));
        Vec3D centroid{0.0, 0.0, 0.0};
        for (int k = 0; k < f->mNumSides; ++k)
        {
            corners[size_t(k)] = f->mNeighbours[k]->mPoint;
            Vec3Add(centroid, centroid, corners[size_t(k)]);
        }
        Vec3Scale(centroid, centroid, 1.0 / f->mNumSides);
        if (!grid.FillPolygon(corners.data(), f->mNumSides, centroid, geodesic, ColorToRGB(f->mColor), f->mOpacity))
            return nullptr;
    }
    result->mFlags &= ~SimplePoly::kMayGrow;

    result->mNumVerts = grid.VertsMade();
    if (grid.FacesMade() + grid.FacesLeftOut() != result->mNumFaces)
        InternalError("Subdivide: faceIdx %d != mNumFaces %d", grid.FacesMade(), result->mNumFaces);
    result->mNumFaces = grid.FacesMade();
    if (!grid.CheckClosed(geodesic))
        return nullptr;

    const char* name = poly.GetNameFor(false);
    if (geodesic)
    {
        // Refused with the reason where the projection would lay faces onto one another.
        if (!result->ProjectOntoSphere())
            return nullptr;
        result->NameAsNewModel(name, "Geodesic ");
        if ((poly.mFlags & Poly::kConvex) || ((poly.mFlags & Poly::kRadiallyConvex) && !poly.mShowDual))
            result->mFlags |= SimplePoly::kRadiallyConvex | SimplePoly::kNonSelfIntersecting;
    }
    else
    {
        result->NameAsNewModel(name, "Subdivided ");
        if (poly.mFlags & Poly::kConvex)
            result->mFlags |= SimplePoly::kConvex | SimplePoly::kRadiallyConvex | SimplePoly::kNonSelfIntersecting |
                               SimplePoly::kKeepRealSize;
    }
    if (poly.mFlags & Poly::kIs4D)
        result->mFlags |= SimplePoly::kFrom4D;
    // Every symmetry of the model carries its faces, and so their grids, onto each other.
    result->SetSymGroup(poly.GetSymGroup());
    return result;
}
