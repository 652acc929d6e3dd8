#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/UnitSettings.h"
#include "model/FaceType.h"
#include "model/FacetingSettings.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/StellationOptions.h"
#include "stellation/Faceting.h"
#include "stellation/FacetingEdge.h"
#include "stellation/FacetingFace.h"
#include "stellation/FacetPlane.h"
#include "stellation/FacetPlaneVert.h"
#include "stellation/Stellation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr double kTolerance = 1e-7;

int StepMode()
{
    return GetFacetingSettings().stepMode;
}

std::vector<Vec3D> RingPoints(const Polygon3D* polygon)
{
    std::vector<Vec3D> points;
    if (!polygon || !polygon->mRing)
        return points;
    const RingVert* v = polygon->mRing;
    do
    {
        points.push_back(v->pos);
        v = v->next;
    } while (v && v != polygon->mRing);
    return points;
}

bool Near(const Vec3D& a, const Vec3D& b)
{
    return std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance &&
           std::fabs(a.z - b.z) <= kTolerance;
}

FacetingFace* LastFaceOfPlane(FacetPlane* plane)
{
    return plane ? plane->mLastFace : nullptr;
}
}  // namespace

bool Faceting::PrepareStepping(bool* changed)
{
    *changed = false;
    if (!mFirstPlane && !CreateForModel())
        return false;
    const int mode = StepMode();
    if (mode == kFacetingStepEdges || mCurrentFace)
        return true;
    Polygon3D* drawn = mPoly ? mPoly->mCurrentDrawnPolygon : nullptr;
    if (mode == kFacetingStepPlanes || mode == kFacetingStepFacets)
    {
        bool notFound = false;
        FacetingFace* found = nullptr;
        if (mode == kFacetingStepPlanes)
        {
            FacetPlane* plane = FindPlaneOfPolygon(drawn, &notFound, nullptr);
            found = plane ? plane->mFirstFace : nullptr;
        }
        else
        {
            found = FindFaceOfPolygon(drawn, &notFound);
        }
        mCurrentFace = found;
        // A drawn polygon that is no candidate gives way to the nearest candidate at once. Reporting
        // a change without showing one would leave the same polygon to be matched again at the next
        // step, and stepping would never move on.
        if (notFound && found)
            *changed = ShowPlane(found);
    }
    else if (mNumFacets == 0)
    {
        // Without drawn facets the sync searches from the start; facets drawn otherwise than by
        // stepping leave the place in the search unknown.
        const bool drawnEmpty = !mPoly || ListCount(mPoly->mFirstDrawnPolygon) < 2;
        const int64_t before = mShownNumber;
        *changed = SyncWithModelFacets();
        if (drawnEmpty)
            mShownNumber = mNumFacets > 0 ? 1 : 0;
        else
            mShownNumber = before > 0 ? before : -1;
    }
    return true;
}

bool Faceting::StepNext()
{
    mTotalCount = BigUInt();
    bool changed = false;
    if (!PrepareStepping(&changed))
        return false;
    if (changed)
        return true;
    switch (StepMode())
    {
    case kFacetingStepEdges:
        return ShowEdge(mCurrentEdge ? mCurrentEdge->next : mFirstEdge);
    case kFacetingStepPlanes:
        if (!mCurrentFace)
            return ShowPlane(mFirstPlane ? mFirstPlane->mFirstFace : nullptr);
        return ShowPlane(mCurrentFace->mPlane->next ? mCurrentFace->mPlane->next->mFirstFace : nullptr);
    case kFacetingStepFacets:
        return ShowPlane(mCurrentFace ? mCurrentFace->GetNext() : GetFirstFace());
    default:
    {
        const bool found = FindNext();
        // Past the last the search starts again with nothing shown.
        mShownNumber = !found ? 0 : mShownNumber >= 0 ? mShownNumber + 1 : -1;
        return found;
    }
    }
}

bool Faceting::StepPrevious()
{
    mTotalCount = BigUInt();
    bool changed = false;
    if (!PrepareStepping(&changed))
        return false;
    if (changed)
        return true;
    switch (StepMode())
    {
    case kFacetingStepEdges:
        return ShowEdge(mCurrentEdge ? mCurrentEdge->prev : mLastEdge);
    case kFacetingStepPlanes:
        if (!mCurrentFace)
            return ShowPlane(mLastPlane ? mLastPlane->mFirstFace : nullptr);
        return ShowPlane(mCurrentFace->mPlane->prev ? mCurrentFace->mPlane->prev->mFirstFace : nullptr);
    case kFacetingStepFacets:
        return ShowPlane(mCurrentFace ? mCurrentFace->GetPrevious() : LastFaceOfPlane(mLastPlane));
    default:
    {
        const int64_t before = mShownNumber;
        const bool found = FindPrevious();
        // Only the isohedral criterion steps back; the others refuse with a note, and the faceting
        // shown stays, with its number.
        const bool refused = !found && mFirstPlane && GetFacetingSettings().criterion != kFacetingIsohedral;
        if (refused)
            mShownNumber = before;
        else if (!found)
            mShownNumber = 0;
        else if (before == 0)
            mShownNumber = mKnownTotal > 0 ? mKnownTotal : -1;
        else
            mShownNumber = before > 1 ? before - 1 : -1;
        return found;
    }
    }
}

bool Faceting::GoToFirst()
{
    bool changed = false;
    if (!PrepareStepping(&changed))
        return false;
    if (StepMode() != kFacetingStepFacetings)
        return ShowPlane(mFirstPlane ? mFirstPlane->mFirstFace : nullptr);
    if (mPoly)
        mPoly->ClearDrawnPolygons(true);
    mShownNumber = 0;
    return StepNext();
}

bool Faceting::GoToLast()
{
    bool changed = false;
    if (!PrepareStepping(&changed))
        return false;
    switch (StepMode())
    {
    case kFacetingStepPlanes:
        return ShowPlane(mLastPlane ? mLastPlane->mFirstFace : nullptr);
    case kFacetingStepEdges:
    case kFacetingStepFacets:
        return ShowPlane(LastFaceOfPlane(mLastPlane));
    default:
    {
        // Resetting forgets the counts; the total found stays true of the same settings.
        const int64_t total = mKnownTotal;
        Reset(false, false);
        mKnownTotal = total;
        mShownNumber = 0;
        return StepPrevious();
    }
    }
}

void Faceting::UseModelFaces()
{
    if (!mPoly)
        return;
    mPoly->ClearDrawnPolygons(true);
    // This side's faces belong to the stellation that embeds this faceting.
    const bool dualSide = this == &GetVertStellation(*mPoly)->mFaceting;
    Stellation* own = dualSide ? GetVertStellation(*mPoly) : GetFaceStellation(*mPoly);
    for (FaceType* type = own->mSide.mFirstFaceType; type; type = type->mNextFaceType)
    {
        const FaceVert* face = type->mFirstFace;
        Polygon3D* polygon = mPoly->mCurrentDrawnPolygon;
        if (type->IsCoplanarCopy() || !face || !polygon || !face->mNeighbours)
            continue;
        for (int i = 0; i < face->mNumSides; ++i)
        {
            if (const FaceVert* corner = face->mNeighbours[size_t(i)])
                AddRingVert(0.0, 0.0, nullptr, &corner->mPoint, polygon->mRing);
        }
        polygon->mFromFaceting = true;
        polygon->Prepare();
        mPoly->CloseDrawnPolygon(false, false);
    }
    GetShell().InvalidateAllViews(false, 0);
}

bool Faceting::ShowEdge(FacetingEdge* edge)
{
    Polygon3D* polygon = mPoly ? mPoly->mCurrentDrawnPolygon : nullptr;
    if (polygon)
        polygon->Clear();
    GetShell().InvalidateAllViews(false, 0);
    mCurrentEdge = edge;
    if (!edge || !polygon)
        return false;
    AddRingVert(0.0, 0.0, nullptr, &edge->mVertA->mPoint, polygon->mRing);
    AddRingVert(0.0, 0.0, nullptr, &edge->mVertB->mPoint, polygon->mRing);
    const std::string text = DescribeCurrent();
    SetStatusText("%s", text.c_str());
    return true;
}

bool Faceting::ShowPlane(FacetingFace* face)
{
    Polygon3D* polygon = mPoly ? mPoly->mCurrentDrawnPolygon : nullptr;
    if (polygon)
        polygon->Clear();
    GetShell().InvalidateAllViews(false, 0);
    mCurrentFace = face;
    if (!face || !polygon)
        return false;
    for (const FacetPlaneVert* v : face->mVerts)
        AddRingVert(0.0, 0.0, nullptr, &v->mVert->mPoint, polygon->mRing);
    polygon->Prepare();
    const std::string text = DescribeCurrent();
    SetStatusText("%s", text.c_str());
    return true;
}

std::string Faceting::DescribeCurrent() const
{
    const double scale = GetUnitSettings().GetScale();
    char text[256] = "";
    switch (StepMode())
    {
    case kFacetingStepEdges:
        if (mCurrentEdge)
        {
            const FacetingEdge* mirror = mCurrentEdge->GetMirror();
            std::snprintf(text, sizeof(text), "Faceting edge %d: Length %g, mirror %d", mCurrentEdge->mIndex,
                          std::sqrt(mCurrentEdge->mLengthSq) * scale, mirror ? mirror->mIndex : -1);
        }
        break;
    case kFacetingStepFacets:
        return mCurrentFace ? mCurrentFace->Describe() : std::string();
    case kFacetingStepPlanes:
        if (mCurrentFace)
        {
            const FacetPlane* plane = mCurrentFace->mPlane;
            char symmetry[64] = "no rotational symmetry";
            if (plane->mNumRots >= 2)
                std::snprintf(symmetry, sizeof(symmetry), "%d-fold symmetry", plane->mNumRots);
            std::snprintf(text, sizeof(text), "Plane %d: Height %g, %d vertices, %d faces, %s, %s", plane->mIndex,
                          -plane->mD * scale, plane->mNumVerts, plane->mNumFaces, symmetry,
                          (plane->mFlags & kFacetPlaneReflexible) ? "reflexible" : "chiral");
        }
        break;
    default:
        break;
    }
    return text;
}

FacetPlane* Faceting::FindPlaneOfPolygon(const Polygon3D* polygon, bool* notFound, Mat3* matrix) const
{
    const std::vector<Vec3D> points = RingPoints(polygon);
    if (points.size() < 3)
        return nullptr;
    Vec3D u, v, n;
    Vec3Sub(u, points[1], points[0]);
    Vec3Sub(v, points[2], points[0]);
    Vec3Cross(n, u, v);
    if (Vec3Length(n) <= kTolerance * Vec3Length(u) * Vec3Length(v) || !Vec3Normalize(n))
        return nullptr;
    if (Vec3Dot(n, points[0]) < 0.0)
        Vec3Negate(n);
    const double d = -Vec3Dot(n, points[0]);
    const double e = CalcPlaneHeight(n, d);

    std::vector<FacetPlane*> run;
    FacetPlane* stop = nullptr;
    for (FacetPlane* p = mFirstPlane; p; p = p->next)
    {
        if (p->mHeight < e - kTolerance)
        {
            stop = p;
            break;
        }
        if (std::fabs(p->mHeight - e) <= kTolerance && std::fabs(p->mD - d) <= kTolerance)
            run.push_back(p);
    }
    if (run.empty())
    {
        if (notFound)
            *notFound = true;
        return stop;
    }
    if (run.size() == 1 && !matrix)
        return run.front();
    for (const Mat3& m : GetRotations())
    {
        Vec3D rn;
        m.Transform(rn, n);
        for (FacetPlane* p : run)
        {
            Vec3D negated;
            Vec3Neg(negated, p->mNormal);
            if (Near(rn, p->mNormal) || (p->IsThroughCentre() && Near(rn, negated)))
            {
                if (matrix)
                    *matrix = m;
                return p;
            }
        }
    }
    return run.front();
}

FacetingFace* Faceting::FindFaceOfPolygon(const Polygon3D* polygon, bool* notFound) const
{
    bool planeNotFound = false;
    FacetPlane* plane = FindPlaneOfPolygon(polygon, &planeNotFound, nullptr);
    if (!plane)
    {
        if (notFound)
            *notFound = planeNotFound;
        return nullptr;
    }
    if (planeNotFound)
    {
        if (notFound)
            *notFound = true;
        return plane->mFirstFace;
    }
    const std::vector<Vec3D> points = RingPoints(polygon);
    const size_t n = points.size();
    FacetingFace* fallback = plane->mFirstFace;
    for (FacetingFace* f = plane->mFirstFace; f; f = f->next)
    {
        if (f->mVerts.size() == n)
        {
            fallback = f;
            break;
        }
    }
    // Every rotation of the group is tried: a facet stands for its whole orbit.
    std::vector<Vec3D> mapped(n);
    for (const Mat3& m : GetRotations())
    {
        for (size_t k = 0; k < n; ++k)
            m.Transform(mapped[k], points[k]);
        for (FacetingFace* f = plane->mFirstFace; f; f = f->next)
        {
            if (f->mVerts.size() != n)
                continue;
            for (size_t j = 0; j < n; ++j)
            {
                bool forward = true;
                bool backward = true;
                for (size_t k = 0; k < n && (forward || backward); ++k)
                {
                    forward = forward && Near(mapped[k], f->mVerts[(j + k) % n]->mVert->mPoint);
                    backward = backward && Near(mapped[k], f->mVerts[(j + n - k) % n]->mVert->mPoint);
                }
                if (forward || backward)
                    return f;
            }
        }
    }
    if (notFound)
        *notFound = true;
    return fallback;
}

bool Faceting::SyncWithModelFacets(bool searchOn)
{
    if (!mFirstPlane && !CreateForModel())
        return false;
    if (!mPoly || ListCount(mPoly->mFirstDrawnPolygon) < 2)
    {
        if (searchOn)
            FindNext();
        return true;
    }
    // Every drawn facet up to symmetry, each candidate once.
    std::vector<FacetingFace*> matched;
    bool mismatch = false;
    for (const Polygon3D* p = mPoly->mFirstDrawnPolygon; p && p != mPoly->mCurrentDrawnPolygon; p = p->mNext)
    {
        bool notFound = false;
        FacetingFace* face = FindFaceOfPolygon(p, &notFound);
        if (!face || notFound)
            mismatch = true;
        else if (!(face->mFlags & kFacetingFaceMark))
        {
            face->mFlags |= kFacetingFaceMark;
            matched.push_back(face);
        }
    }
    // The isohedral search resumes from its first facet alone; the others replay the search over
    // the drawn facets.
    Reset(true, true);
    FacetingFace* s = nullptr;
    for (FacetingFace* f = GetFirstFace(); f && !s; f = f->GetNext())
    {
        if (f->mFlags & kFacetingFaceMark)
            s = f;
    }
    if (GetFacetingSettings().criterion != kFacetingIsohedral)
    {
        if (s)
            ReplayDrawnFacets(s, matched);
    }
    else if (s && matched.size() == 1 && (s->mFlags & kFacetingFaceChiralSecond) && s->mMirror)
        s = s->mMirror;
    if (GetFacetingSettings().criterion == kFacetingIsohedral && s && CanAddFaceWithMirror(s, 0))
    {
        AddFaceWithMirror(s);
        FacetingFace* mirror = s->GetMirror();
        if (!IsReflexibilityMaintained() && mirror && mirror != s && (mirror->mFlags & kFacetingFaceMark) &&
            CanAddFace(mirror, 0))
            AddFace(mirror);
    }
    for (FacetingFace* f : matched)
    {
        f->mFlags &= ~kFacetingFaceMark;
        mismatch = mismatch || !(f->mFlags & kFacetingFaceUsed);
    }
    for (const FacetingFace* f = mFirstFacet; f; f = f->mNextFacet)
    {
        if (std::find(matched.begin(), matched.end(), f) == matched.end())
            mismatch = true;
    }
    if (searchOn && (mNumOpenEdges > 0 || !mFirstFacet))
        FindNext();
    return mismatch || int(matched.size()) != mNumFacets;
}

bool Faceting::SetFromDrawnFacets()
{
    return SyncWithModelFacets(false);
}

void SetFacetingStepMode(Poly* poly, int mode)
{
    FacetingSettings& settings = GetFacetingSettings();
    if (settings.stepMode == mode)
        return;
    settings.stepMode = mode;
    if (Faceting* faceting = GetCurrentFaceting(poly))
    {
        const std::string text = faceting->DescribeCurrent();
        SetStatusText("%s", text.c_str());
    }
}

bool FacetsExist(const Poly* poly, bool facetingMouseMode)
{
    const Polygon3D* polygon = poly ? poly->mCurrentDrawnPolygon : nullptr;
    return polygon && polygon->mRing && (facetingMouseMode || StepMode() != kFacetingStepFacetings);
}
