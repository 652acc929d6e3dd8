#include "operations/MakeFacesRegular.h"

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "kernel/UndoKinds.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/SpringSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace
{
constexpr int kAttempts = 10;

// Whether settling brought together corners that were apart in the model: the springs are content
// with a surface folded flat onto itself (a torus's inner ring of squares crumpled into the outer
// one), but that is no model with the faces of the one it came from.
bool CornersMet(const Poly& poly, const SimplePoly& result)
{
    std::vector<Vec3D> before;
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        before.push_back(v->mPoint);
    const int n = std::min(result.mNumVerts, int(before.size()));
    std::vector<int> byX(size_t(std::max(n, 0)));
    std::iota(byX.begin(), byX.end(), 0);
    std::sort(byX.begin(), byX.end(), [&](int a, int b) { return result.mVerts[a].mPos.x < result.mVerts[b].mPos.x; });
    for (size_t i = 0; i < byX.size(); ++i)
    {
        const Vec3D& p = result.mVerts[byX[i]].mPos;
        for (size_t j = i + 1; j < byX.size() && result.mVerts[byX[j]].mPos.x - p.x <= kMatchTol; ++j)
        {
            if (Vec3Equal(p, result.mVerts[byX[j]].mPos, kMatchTol) &&
                !Vec3Equal(before[size_t(byX[i])], before[size_t(byX[j])], kMatchTol))
                return true;
        }
    }
    return false;
}

// Newell's normal of the face through the given positions of its corners (indexed as the result's
// vertices); zero for a face whose corners are missing.
Vec3D FaceNormal(const SimpleFace& face, const std::vector<Vec3D>& positions)
{
    Vec3D normal;
    for (int k = 0; k < face.mNum; ++k)
    {
        const SimpleVert* a = face.GetVert(k);
        const SimpleVert* b = face.GetVert((k + 1) % face.mNum);
        if (!a || !b || size_t(a->GetIndex()) >= positions.size() || size_t(b->GetIndex()) >= positions.size())
            return Vec3D();
        const Vec3D& p = positions[size_t(a->GetIndex())];
        const Vec3D& q = positions[size_t(b->GetIndex())];
        normal.x += (p.y - q.y) * (p.z + q.z);
        normal.y += (p.z - q.z) * (p.x + q.x);
        normal.z += (p.x - q.x) * (p.y + q.y);
    }
    Vec3Normalize(normal);
    return normal;
}

// Whether settling laid two neighbouring faces that were at an angle into one plane: a geodesic
// sphere's triangles become equilateral only by lying flat in the faces of the solid it was cut from,
// which is that solid cut up, not the model made regular.
bool NeighboursFlattened(const Poly& poly, const SimplePoly& result)
{
    constexpr double kFlat = 1e-6;
    std::vector<Vec3D> before, after;
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        before.push_back(v->mPoint);
    for (int i = 0; i < result.mNumVerts; ++i)
        after.push_back(result.mVerts[i].mPos);
    if (before.size() != after.size())
        return false;
    std::map<std::pair<int, int>, std::vector<int>> facesAtEdge;
    for (int f = 0; f < result.mNumFaces; ++f)
    {
        const SimpleFace& face = result.mFaces[f];
        if ((face.mFlags & SimpleElem::kTemp) || face.mNum < 3)
            continue;
        for (int k = 0; k < face.mNum; ++k)
        {
            const int a = SimpleVert::GetIndex(face.GetVert(k));
            const int b = SimpleVert::GetIndex(face.GetVert((k + 1) % face.mNum));
            facesAtEdge[{std::min(a, b), std::max(a, b)}].push_back(f);
        }
    }
    for (const auto& [edge, faces] : facesAtEdge)
    {
        if (faces.size() != 2)
            continue;
        const SimpleFace& f0 = result.mFaces[faces[0]];
        const SimpleFace& f1 = result.mFaces[faces[1]];
        if (Vec3Dot(FaceNormal(f0, after), FaceNormal(f1, after)) > 1.0 - kFlat &&
            Vec3Dot(FaceNormal(f0, before), FaceNormal(f1, before)) < 1.0 - kFlat)
            return true;
    }
    return false;
}

// Whether every face is a regular polygon: flat, with equal sides and its corners on one circle about
// its centroid. The springs can come to rest short of that (a rhombic dodecahedron keeps its rhombi,
// four squares at a 4-valent corner lying flat), so the promise is checked on the result itself.
bool FacesAreRegular(const SimplePoly& result)
{
    constexpr double kRelTol = 1e-4;
    for (int f = 0; f < result.mNumFaces; ++f)
    {
        const SimpleFace& face = result.mFaces[f];
        if ((face.mFlags & SimpleElem::kTemp) || face.mNum < 3)
            continue;
        Vec3D centroid;
        std::vector<Vec3D> corners;
        for (int k = 0; k < face.mNum; ++k)
        {
            const SimpleVert* v = face.GetVert(k);
            if (!v)
                return false;
            corners.push_back(v->mPos);
            Vec3AddTo(centroid, v->mPos);
        }
        Vec3Scale(centroid, centroid, 1.0 / double(corners.size()));
        Vec3D normal;
        for (size_t k = 0; k < corners.size(); ++k)
        {
            Vec3D a, b, c;
            Vec3Sub(a, corners[k], centroid);
            Vec3Sub(b, corners[(k + 1) % corners.size()], centroid);
            Vec3Cross(c, a, b);
            Vec3AddTo(normal, c);
        }
        if (!Vec3Normalize(normal))
            return false;
        double side = -1.0, radius = -1.0;
        for (size_t k = 0; k < corners.size(); ++k)
        {
            Vec3D d, e;
            Vec3Sub(d, corners[k], centroid);
            Vec3Sub(e, corners[(k + 1) % corners.size()], corners[k]);
            const double r = Vec3Length(d), s = Vec3Length(e);
            if (side < 0.0)
            {
                side = s;
                radius = r;
            }
            if (!(side > 0.0) || std::fabs(s - side) > kRelTol * side || std::fabs(r - radius) > kRelTol * side ||
                std::fabs(Vec3Dot(d, normal)) > kRelTol * side)
                return false;
        }
    }
    return true;
}
}  // namespace

bool CanMakeFacesRegular(const Poly* poly)
{
    // Relaxing a polytope's own vertices waits until 4D models can be opened.
    return poly && !poly->mPolytope && poly->mFaces.mCount > 0;
}

bool MakeFacesRegular(Poly* poly)
{
    TraceScope trace("Make faces regular");
    if (!CanMakeFacesRegular(poly))
        return false;
    SpringSystem system;
    system.CreateFromPoly(poly);
    system.mFlags |= SpringSystem::kStartFromModel;
    const double force = system.Settle(kAttempts);
    std::unique_ptr<SimplePoly> result = system.TakeResult();
    if (!(force < kTol) || system.mCancelled || !result)
    {
        ErrorMessage("Could not make faces regular.");
        return false;
    }
    if (CornersMet(*poly, *result))
    {
        ErrorMessage("Try to Make Faces Regular can't work on this model: its faces become regular only when it "
                     "folds onto itself, bringing separate corners together.");
        return false;
    }
    if (NeighboursFlattened(*poly, *result))
    {
        ErrorMessage("Try to Make Faces Regular can't work on this model: its faces become regular only when "
                     "neighbouring faces lie flat in one plane.");
        return false;
    }
    if (!FacesAreRegular(*result))
    {
        ErrorMessage("Could not make faces regular.");
        return false;
    }
    result->NameAsNewModel(poly->GetBaseName(), "Regular-faced ");
    // The undo item is opened only now that there is a model to replace the old one with.
    return SetModelFromSimplePoly(result.get(), poly, kUndoCreateSpringModel, false, false);
}
