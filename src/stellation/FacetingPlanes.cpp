/*
 * Builds the planes that facets may lie in, each from an edge and a third vertex, keeping one
 * plane for those that the group's rotations carry into each other. CreatePlanes drives the work:
 * it orients a plane, asks IsKnownPlane whether it is new, gathers its vertices and lets
 * SetPlaneMirror decide whether a separate mirror-image plane is needed. Once all planes exist
 * they are numbered, given edges and heights, and sorted. A plane holds the points x with n.x + d
 * = 0, where d is zero or negative within tolerance.
 */
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FacetingSettings.h"
#include "model/FaceVert.h"
#include "model/SymGroup.h"
#include "stellation/Faceting.h"
#include "stellation/FacetingEdge.h"
#include "stellation/FacetPlane.h"
#include "stellation/Stellation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
bool SamePlane(const FacetPlane* p, const Vec3D& n, double d)
{
    return Vec3Equal(p->mNormal, n, kTol) && WithinTol(p->mD, d, kTol);
}

// The plane, or the same plane with its four values negated.
bool SamePlaneEitherWay(const FacetPlane* p, const Vec3D& n, double d)
{
    if (SamePlane(p, n, d))
        return true;
    // As d is not positive for stored planes, the negated form matters only for planes through the
    // centre, where (n, 0) and (-n, 0) are the same plane.
    Vec3D m;
    Vec3Neg(m, n);
    return SamePlane(p, m, -d);
}

// Height descending, then d ascending, then creation order.
bool PlaneComesBefore(const FacetPlane* a, const FacetPlane* b)
{
    if (!WithinTol(a->mHeight, b->mHeight, kTol))
        return a->mHeight > b->mHeight;
    if (!WithinTol(a->mD, b->mD, kTol))
        return a->mD < b->mD;
    return a->mIndex < b->mIndex;
}
}  // namespace

// Gives the plane's distance from the centre as a share of how far the vertices reach along its
// normal: with d = -1 and the farthest vertex at 2 the height is 1 / 2 = 0.5. With no vertex
// beyond kTol on that side the result is 0.
double Faceting::CalcPlaneHeight(const Vec3D& normal, double d) const
{
    double highest = 0.0;
    const ElemList* verts = GetStellationOf(mVertexTypes) ? GetStellationOf(mVertexTypes)->GetFaceList() : nullptr;
    for (const FaceVert* v = verts ? verts->mFirst : nullptr; v; v = v->mNext)
    {
        if (v->mFlags & FaceVert::kHemi)
            continue;
        highest = std::max(highest, Vec3Dot(normal, v->mPoint));
    }
    // 0 - d keeps a plane through the centre at +0.
    return highest > kTol ? (0.0 - d) / highest : 0.0;
}

// A plane already made, or a turned copy of one at the same distance. Only planes whose offset is
// d, or -d for the same plane with its values negated, can be either.
bool Faceting::IsKnownPlane(const PlanesByOffset& planes, const Vec3D& normal, double d) const
{
    std::vector<const FacetPlane*> sameD;
    auto collect = [&](double offset) {
        for (auto it = planes.lower_bound(offset - kTol); it != planes.end() && it->first <= offset + kTol; ++it)
        {
            if (std::find(sameD.begin(), sameD.end(), it->second) == sameD.end())
                sameD.push_back(it->second);
        }
    };
    collect(d);
    collect(-d);
    for (const FacetPlane* p : sameD)
    {
        if (SamePlaneEitherWay(p, normal, d))
            return true;
    }
    // Rotations about the centre keep d, so with no plane at this offset no turned copy can match
    // either.
    if (sameD.empty())
        return false;
    const std::vector<Mat3>& rotations = GetRotations();
    for (size_t r = 1; r < rotations.size(); ++r)
    {
        Vec3D turned;
        rotations[r].Transform(turned, normal);
        for (const FacetPlane* p : sameD)
        {
            if (SamePlaneEitherWay(p, turned, d))
                return true;
        }
    }
    return false;
}

bool Faceting::CreatePlanes()
{
    TraceScope trace("CreatePlanes");
    SymGroup* group = GetGroup();
    if (!group)
        return false;
    const ElemList* verts = GetStellationOf(mVertexTypes) ? GetStellationOf(mVertexTypes)->GetFaceList() : nullptr;
    const double total = double(mNumEdges) * double(verts ? verts->mCount : 0);
    const bool chiral = group->mReflection == SymGroup::kChiral;
    Mat3 reflection;
    const bool canReflect = !chiral && group->GetReflectionMatrix(reflection);
    const bool dualTidy = GetFacetingSettings().criterion == kFacetingDualTidy;

    PlanesByOffset byOffset;
    int counter = 0;
    for (FacetingEdge* e = mFirstEdge; e; e = e->next)
    {
        FaceVert* a = e->mVertA;
        FaceVert* b = e->mVertB;
        for (FaceType* u = a->mFaceType; u; u = u->mNextFaceType)
        {
            if (!IsVertexType(u))
                continue;
            for (FaceVert* x = u->mFirstFace; x; x = x->mNextOfType)
            {
                if (x == a || x == b || !IsCandidateVert(x))
                    continue;
                ++counter;
                if (Vec3Colinear(a->mPoint, b->mPoint, x->mPoint, kTol))
                    continue;
                Vec3D n;
                Vec3Normal3(n, a->mPoint, b->mPoint, x->mPoint);
                if (!Vec3Normalize(n))
                    continue;
                // Turns the normal to the side of a, which makes d zero or negative: for a = (0,
                // 0, 1) and n = (0, 0, -1) the normal becomes (0, 0, 1) and d = -1. The same plane
                // reached from another edge then gets the same values.
                if (Vec3Dot(n, a->mPoint) < 0.0)
                    Vec3Negate(n);
                double d = -Vec3Dot(n, a->mPoint);
                if (dualTidy && IsZeroTol(d, kTol))
                    continue;
                if (counter % 20 == 0 &&
                    !ShowProgress(total > 0.0 ? std::min(counter / total, 1.0) : 0.0,
                                  "Faceting preparation: creating planes\n%d planes so far", mNumPlanes))
                    return false;
                // Snapping comes before both the lookup and the constructor, so compared and
                // stored values agree.
                Vec3SnapZero(n, kTol);
                if (IsZeroTol(d, kTol))
                    d = 0.0;
                if (IsKnownPlane(byOffset, n, d))
                    continue;
                const SymAxisSet* axes = group->FindAxisByDir(n);
                const int numRots = axes ? axes->mOrder : 1;
                FacetPlane* plane = new FacetPlane(this, n, d, numRots, group);
                byOffset.emplace(d, plane);
                // Every vertex in the plane, of the earlier types too: where vertices of different
                // types share an axis line (as the face poles of some degenerate models do), the
                // plane is not always reached from the earlier type first.
                if (!plane->AddVerts(a, b, mVertexTypes))
                {
                    mVertsNotSymmetric = true;
                    return false;
                }
                if (chiral)
                    continue;
                SetPlaneMirror(plane, *group);
                if (plane->mFlags & kFacetPlaneReflexible)
                {
                    if (!(plane->mFlags & kFacetPlaneInversion) || group->mMirrors.count > 0)
                        continue;
                }
                if (!canReflect)
                    continue;
                // No reflection of the group keeps the plane: its mirror image is a plane of its own.
                plane->mFlags |= kFacetPlaneChiral;
                Vec3D m;
                reflection.Transform(m, n);
                Vec3SnapZero(m, kTol);
                // A reflection keeps the distance from the centre, so d serves for the image too.
                // With the image in byOffset, later triples that land on it or on a turned copy
                // count as known.
                FacetPlane* image = new FacetPlane(this, m, d, numRots, group);
                byOffset.emplace(d, image);
                image->mFlags |= kFacetPlaneMirrorImage;
                if (!image->AddVerts(nullptr, nullptr, mVertexTypes))
                {
                    mVertsNotSymmetric = true;
                    return false;
                }
            }
        }
    }

    FindChiralEdges();
    IndexEdgesByLength();

    int index = 0;
    // Creation order, used in the progress text and as the last tie-break of PlaneComesBefore; the
    // sort below does not renumber.
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
        p->mIndex = index++;
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        if (!ShowProgress(index > 0 ? double(p->mIndex) / index : 0.0,
                          "Faceting preparation: joining vertices in plane %d of %d", p->mIndex + 1, index) ||
            !p->CreateEdges(group, this))
            return false;
        p->mHeight = CalcPlaneHeight(p->mNormal, p->mD);
    }

    std::vector<FacetPlane*> sorted;
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
        sorted.push_back(p);
    std::stable_sort(sorted.begin(), sorted.end(), PlaneComesBefore);
    // The pointers were copied out first because appending relinks the list that a walk would be
    // following.
    mFirstPlane = mLastPlane = nullptr;
    for (FacetPlane* p : sorted)
        ListAppend(p, mFirstPlane, mLastPlane);
    return true;
}

// Takes the first mirror that fits, in the group's order, and tries the inversion only when none
// does. If nothing fits the flags stay unset, which CreatePlanes reads as a possible need for an
// image plane. mMirrorDir points into the group's mirror list, so that list must outlast its use.
void Faceting::SetPlaneMirror(FacetPlane* plane, SymGroup& group)
{
    const Vec3D& n = plane->mNormal;
    for (int i = 0; i < group.mMirrors.count; ++i)
    {
        const Vec3D& m = group.mMirrors[i].mDir;
        if (IsZeroTol(Vec3Dot(n, m), kTol))
        {
            // The mirror stands across the plane.
            plane->mFlags |= kFacetPlaneReflexible;
            plane->mMirrorDir = &m;
            if (plane->IsThroughCentre())
            {
                // The plane and the mirror meet along this line. A half turn about it followed by
                // the mirror reflects in the plane itself: with n along z and m along x, the half
                // turn about y gives (-x, y, -z) and the mirror then (x, y, -z). An axis of even
                // order contains that half turn.
                Vec3D along;
                Vec3Cross(along, n, m);
                const SymAxisSet* axes = group.FindAxisByAbsDir(along);
                if (axes && axes->mOrder % 2 == 0)
                    plane->mFlags |= kFacetPlaneSelfMirror;
            }
            return;
        }
        if (plane->IsThroughCentre() && Vec3Parallel(n, m, kTol))
        {
            // The plane is the mirror itself.
            plane->mFlags |= kFacetPlaneReflexible;
            plane->mMirrorDir = &m;
            return;
        }
    }
    if (plane->IsThroughCentre() && group.HasCentralInversion())
    {
        plane->mFlags |= kFacetPlaneReflexible | kFacetPlaneInversion;
        plane->mMirrorDir = nullptr;
        // A half turn about the normal followed by the inversion also reflects in the plane: (x,
        // y, z) goes to (-x, -y, z), then to (x, y, -z).
        if (plane->mNumRots % 2 == 0)
            plane->mFlags |= kFacetPlaneSelfMirror;
    }
}
