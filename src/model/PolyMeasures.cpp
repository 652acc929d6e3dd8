#include "model/Poly.h"

#include "kernel/Intersect3D.h"
#include "kernel/KitPanelShape.h"
#include "kernel/Tolerance.h"
#include "kernel/TransitionSettings.h"
#include "kernel/WorkThreads.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/ModelBuildSuspension.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace
{
// Transition types that move the model out from its centre or back.
constexpr int kTransitionExplodeGrow = 5;
constexpr int kTransitionShrinkImplode = 6;
constexpr int kTransitionExplodeImplode = 7;

double DistanceSq(const Vec3D& a, const Vec3D& b)
{
    Vec3D d;
    Vec3Sub(d, a, b);
    return Vec3LengthSq(d);
}

// The first point of the list farthest from the point by the measure (the first on ties).
template <class Measure>
const Vec3D* Farthest(const ElemList& verts, Measure measure)
{
    const Vec3D* best = nullptr;
    double bestValue = 0.0;
    for (const FaceVert* v = verts.mFirst; v; v = v->mNext)
    {
        const double value = measure(v->mPoint);
        if (!best || value > bestValue)
            best = &v->mPoint, bestValue = value;
    }
    return best;
}

// The type's first face is a shape the kit has panels for: its corners in outline order, the
// other way round for a face marked reversed.
bool HasPanel(FaceType* type)
{
    const FaceVert* first = type->mFirstFace;
    std::vector<Vec3D> corners;
    if (first)
    {
        for (int i = 0; i < first->mNumSides; ++i)
        {
            const FaceVert* corner = first->mNeighbours[i];
            if (!corner)
                return type->IsPanelShape({}, Vec3D{});
            corners.push_back(corner->mPoint);
        }
        if (first->mFlags & FaceVert::kReversed)
            std::reverse(corners.begin(), corners.end());
    }
    return type->IsPanelShape(corners, first ? first->GetNormal() : Vec3D{});
}

// Of two face types whose panels meet too sharply, the one that gives its panel up: a type of more
// than 6 sides against one of at most 6, else the type of fewer faces, else of fewer sides, else
// the first one.
FaceType* PanelLoser(FaceType* a, FaceType* b)
{
    const int sidesA = a->mFirstFace ? a->mFirstFace->mNumSides : 0;
    const int sidesB = b->mFirstFace ? b->mFirstFace->mNumSides : 0;
    if ((sidesA > 6) != (sidesB > 6))
        return sidesA > 6 ? a : b;
    if (a->mCount != b->mCount)
        return a->mCount < b->mCount ? a : b;
    if (sidesA != sidesB)
        return sidesA < sidesB ? a : b;
    return a;
}
}  // namespace

Vec3D Poly::GetVertexCentroid() const
{
    Vec3D sum;
    int count = 0;
    for (const FaceVert* v = mVerts.mFirst; v; v = v->mNext)
    {
        if (v->mFlags & FaceVert::kSkip)
            continue;
        Vec3AddTo(sum, v->mPoint);
        ++count;
    }
    if (count > 0)
        Vec3Div(sum, sum, double(count));
    return sum;
}

Vec3D Poly::GetWeightedVertexCentroid() const
{
    Vec3D sum;
    double weight = 0.0;
    for (const FaceVert* v = mVerts.mFirst; v; v = v->mNext)
    {
        Vec3AddScaledTo(sum, double(v->mNumSides), v->mPoint);
        weight += v->mNumSides;
    }
    if (weight > 0.0)
        Vec3Div(sum, sum, weight);
    return sum;
}

bool Poly::GetCircumcentre(Vec3D& centre, double& radiusSq) const
{
    if (mVerts.mCount <= 3)
        return false;
    const Vec3D* p1 = Farthest(mVerts, [](const Vec3D& p) { return Vec3LengthSq(p); });
    const Vec3D* p2 = Farthest(mVerts, [&](const Vec3D& p) { return DistanceSq(p, *p1); });
    const Vec3D* p3 = Farthest(mVerts, [&](const Vec3D& p) {
        Vec3D foot;
        ProjectPointOnLine(foot, p, *p1, *p2, kTol);
        return DistanceSq(p, foot);
    });
    Vec3D a, b, n;
    Vec3Sub(a, *p2, *p1);
    Vec3Sub(b, *p3, *p1);
    if (Vec3Parallel(a, b, kTol) || Vec3Parallel(b, a, kTol))
        return false;
    Vec3Cross(n, a, b);
    if (!Vec3Normalize(n))
        return false;
    if (Vec3Dot(n, *p1) < 0.0)
        Vec3Negate(n);
    const double offset = Vec3Dot(n, *p1);
    const Vec3D* p4 = Farthest(mVerts, [&](const Vec3D& p) { return std::fabs(Vec3Dot(n, p) - offset); });
    Vec3D fromP1;
    if (!SphereCentre4Points(fromP1, *p1, *p2, *p3, *p4, kTol))
        return false;
    const double r2 = Vec3LengthSq(fromP1);
    Vec3D c;
    Vec3Add(c, *p1, fromP1);
    for (const FaceVert* v = mVerts.mFirst; v; v = v->mNext)
        if (!WithinTol(DistanceSq(v->mPoint, c), r2, kTol))
            return false;
    centre = c;
    radiusSq = r2;
    return true;
}

namespace
{
// Newell's normal, made unit, and the plane's offset: right for any simple polygon, whatever its
// first corners. False for a face without a plane or with a missing corner.
bool FacePlane(const FaceVert* f, Vec3D& normal, double& offset)
{
    normal = Vec3D{0.0, 0.0, 0.0};
    for (int k = 0; k < f->mNumSides; ++k)
    {
        const FaceVert* a = f->mNeighbours[size_t(k)];
        const FaceVert* b = f->mNeighbours[size_t((k + 1) % f->mNumSides)];
        if (!a || !b)
            return false;
        normal.x += (a->mPoint.y - b->mPoint.y) * (a->mPoint.z + b->mPoint.z);
        normal.y += (a->mPoint.z - b->mPoint.z) * (a->mPoint.x + b->mPoint.x);
        normal.z += (a->mPoint.x - b->mPoint.x) * (a->mPoint.y + b->mPoint.y);
    }
    if (Vec3IsZero(normal, kTol))
        return false;
    Vec3Normalize(normal);
    offset = Vec3Dot(normal, f->mNeighbours[0]->mPoint);
    return true;
}
}  // namespace

int Poly::FindConvexity(bool surfaceChecked) const
{
    // Up to this many face-vertex tests every vertex is tried against every face's plane. The test
    // near each face below answers as well for one closed surface of density 1, and costs as much
    // as the model has corners: the hull of 10^5 points in a ball, some 3,000 faces, spent a fifth
    // of its analysis trying all of them.
    constexpr double kMaxTests = 2e5;
    if (mPolytope || mHasPointsAtInfinity || GetNumParts() != 1 || (mFlags & kOneSided) ||
        std::fabs(mDensity - 1.0) > 1e-3 || mFaces.mCount < 4 || mVerts.mCount < 4)
        return 0;
    const bool small = double(mFaces.mCount) * double(mVerts.mCount) <= kMaxTests;
    double radius = 0.0;
    if (surfaceChecked)
    {
        // No vertex is measured against a plane.
    }
    else if (small)
    {
        for (const FaceVert* v = mVerts.mFirst; v; v = v->mNext)
            radius = std::max(radius, Vec3Length(v->mPoint));
    }
    else
    {
        // A big model's vertices are read on a few threads; the largest is the same in any order.
        const std::vector<FaceVert*>& verts = mVerts.Elements();
        std::mutex taken;
        ElemList::RunInParts(verts.size(), [&](size_t begin, size_t end) {
            double most = 0.0;
            for (size_t i = begin; i < end; ++i)
                most = std::max(most, Vec3Length(verts[i]->mPoint));
            const std::lock_guard<std::mutex> lock(taken);
            radius = std::max(radius, most);
        });
    }
    const double tolerance = kTol * std::max(1.0, radius);
    if (small)
    {
        for (const FaceVert* f = mFaces.mFirst; f; f = f->mNext)
        {
            if (f->mNumSides < 3)
                continue;
            Vec3D normal;
            double offset = 0.0;
            if (!FacePlane(f, normal, offset))
                return 0;
            if (surfaceChecked)
                continue;
            bool above = false, below = false;
            for (const FaceVert* v = mVerts.mFirst; v; v = v->mNext)
            {
                const double side = Vec3Dot(normal, v->mPoint) - offset;
                above = above || side > tolerance;
                below = below || side < -tolerance;
                if (above && below)
                    return 0;
            }
        }
        return 1;
    }

    // A big model is tried near each face only: the corners of the faces round its corners against
    // its plane. One closed surface of density 1, convex at every edge and corner, bounds a convex
    // solid, so the local test answers for the whole. The faces of a type are images of its first
    // under turns and mirrors that carry the whole model onto itself, their surroundings with them:
    // the first answers for all.
    std::vector<const FaceVert*> faces;
    int typed = 0;
    for (const FaceType* t = GetSide(false).mFirstFaceType; t; t = t->mNextFaceType)
    {
        typed += t->mCount;
        if (t->mFirstFace && t->mFirstFace->mNumSides >= 3)
            faces.push_back(t->mFirstFace);
    }
    if (typed != mFaces.mCount)
    {
        // Some face has no type: the whole list is read.
        faces.clear();
        for (const FaceVert* f = mFaces.mFirst; f; f = f->mNext)
            if (f->mNumSides >= 3 && (!f->mFaceType || f->mFaceType->mFirstFace == f))
                faces.push_back(f);
    }
    std::atomic<bool> convex{true};
    // The planes alone cost too little to share out.
    const size_t facesPerThread = surfaceChecked ? size_t(1) << 16 : 4096;
    RunInEqualRuns(faces.size(), facesPerThread, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end && convex.load(std::memory_order_relaxed); ++i)
        {
            const FaceVert* f = faces[i];
            Vec3D normal;
            double offset = 0.0;
            bool above = false, below = false;
            bool ok = FacePlane(f, normal, offset);
            for (int k = 0; ok && !surfaceChecked && k < f->mNumSides; ++k)
            {
                const FaceVert* corner = f->mNeighbours[size_t(k)];
                for (int j = 0; ok && j < corner->mNumSides; ++j)
                {
                    const FaceVert* g = corner->mNeighbours[size_t(j)];
                    if (!g)
                    {
                        ok = false;
                        break;
                    }
                    for (int m = 0; m < g->mNumSides; ++m)
                    {
                        const FaceVert* w = g->mNeighbours[size_t(m)];
                        if (!w)
                        {
                            ok = false;
                            break;
                        }
                        const double side = Vec3Dot(normal, w->mPoint) - offset;
                        above = above || side > tolerance;
                        below = below || side < -tolerance;
                    }
                    ok = ok && !(above && below);
                }
            }
            if (!ok)
                convex.store(false, std::memory_order_relaxed);
        }
    });
    return convex.load() ? 1 : 0;
}

bool Poly::IsKitBuildable(bool dual, const char* reason)
{
    // A model being rebuilt is not checked, and nothing is kept.
    if (IsModelBuildSuspended())
        return true;
    PolySide& edgeSide = GetSide(dual);
    const PolySide& vertSide = GetSide(!dual);
    const uint32_t yes = dual ? kDualKitYes : kKitYes;
    const uint32_t no = dual ? kDualKitNo : kKitNo;
    const char*& kitReason = dual ? mDualKitReason : mKitReason;
    if (reason)
    {
        mFlags = (mFlags & ~yes) | no;
        kitReason = reason;
    }
    if (mFlags & (yes | no))
        return (mFlags & yes) != 0;

    kitReason = nullptr;
    auto refuse = [&](const char* why) {
        kitReason = why;
        mFlags |= no;
        return false;
    };
    double shortest = 0.0, longest = 0.0;
    edgeSide.CalcEdgeLengthRange(&shortest, &longest);
    if (!KitEdgesEqual(shortest, longest))
        return refuse(kKitReasonEdgeLengths);
    if (mFlags & (kOneSided | kAgainstType))
        return refuse(kKitReasonFacesIntersect);

    // Rods meeting at a ball: one ball of each kind stands for its kind.
    const double cosMin = std::cos(kKitMinAngle);
    for (const FaceType* type = vertSide.mFirstFaceType; type; type = type->mNextFaceType)
    {
        const FaceVert* v = type->mFirstFace;
        if (!v)
            continue;
        std::vector<Vec3D> rods;
        for (int i = 0; i < v->mNumSides; ++i)
        {
            const FaceVert* other = FaceVert::GetAdjacent(v, i);
            if (!other)
                continue;
            Vec3D d;
            Vec3Sub(d, other->mPoint, v->mPoint);
            if (Vec3Normalize(d))
                rods.push_back(d);
        }
        for (size_t i = 0; i < rods.size(); ++i)
            for (size_t j = i + 1; j < rods.size(); ++j)
            {
                const double dot = Vec3Dot(rods[i], rods[j]);
                if (dot > cosMin && !(dot >= kRatioLow && dot <= kRatioHigh))
                    return refuse(kKitReasonEdgeAngle);
            }
    }

    // Panels: a shape the kit lacks leaves the model buildable without that panel; so do two
    // panels that would meet too sharply, one of them given up.
    for (FaceType* type = edgeSide.mFirstFaceType; type; type = type->mNextFaceType)
        if (!HasPanel(type) && !kitReason)
            kitReason = kKitReasonPanelShape;
    const double cosFold = std::cos(kPi - kKitMinAngle);
    for (FaceType* type = edgeSide.mFirstFaceType; type; type = type->mNextFaceType)
    {
        const FaceVert* first = type->mFirstFace;
        for (int i = 0; first && i < first->mNumSides && HasPanel(type); ++i)
        {
            const FaceVert* across = FaceVert::GetAdjacent(first, i);
            if (!across || !across->mFaceType || !HasPanel(across->mFaceType))
                continue;
            if (Vec3Dot(first->GetNormal(), across->GetNormal()) >= cosFold)
                continue;
            FaceType* loser = PanelLoser(type, across->mFaceType);
            loser->mFlags = (loser->mFlags & ~(kFaceTypePanelShape | kFaceTypeRhombusPanel)) | kFaceTypeNotPanelShape;
            kitReason = kKitReasonFaceAngle;
        }
    }
    mFlags |= yes;
    return true;
}

double Poly::GetTransitionLength() const
{
    return mTransition.GetDuration();
}

double Poly::GetTransitionStart() const
{
    return mTransitionEnd - GetTransitionLength();
}

void Poly::RetimeTransition(double time, double length)
{
    const double start = GetTransitionStart();
    if (start >= time)
    {
        // Not begun: the same start, the new length.
        mTransition.duration = length;
        mTransitionEnd = start + length;
        return;
    }
    if (time >= mTransitionEnd)
        return;
    const double current = GetTransitionLength();
    if (current <= 0.0)
        return;
    const double ratio = length / current;
    mTransition.duration = current * ratio;
    mTransitionEnd = time + (mTransitionEnd - time) * ratio;
}

void Poly::RetargetScale(double time, double target)
{
    const double start = GetTransitionStart();
    if (start >= time)
    {
        mScaleTarget = target;
        return;
    }
    if (time >= mTransitionEnd)
        return;
    const double d = mDisplayScale;
    mScaleTarget = target;
    mScaleStart = d + (target - d) * (start - time) / (mTransitionEnd - time);
}

bool Poly::IsExplodePhase() const
{
    int type = mTransition.type;
    if (type == TransitionSettings::kTypeDefault)
        type = GetTransitionOccasions()[0].type;
    return type == kTransitionExplodeImplode || (type == kTransitionExplodeGrow && !mIncoming) ||
           (type == kTransitionShrinkImplode && mIncoming);
}
