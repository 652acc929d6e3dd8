/*
 * Measures how far an element and its vertex figure reach, and supplies the edges and labels of
 * that figure. Points are brought into the element's local frame, then either handed to a sink
 * that grows a fit or reduced to the largest distance from the frame's origin. The fit and radius
 * functions come in pairs over the same corners or neighbours, so a change to what one of a pair
 * covers belongs in the other too.
 */
#include "kernel/FitPointSink.h"
#include "kernel/Tolerance.h"
#include "model/ElemList.h"
#include "model/ElementDisplayOptions.h"
#include "model/Face.h"
#include "model/PolyTemplate.h"
#include "model/Vert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
void Extend2D(FitPointSink& sink, const Vec2D& p)
{
    sink.ExtendFit(Vec3D{p.x, p.y, 0.0});
}

// The members of the element's coincidence ring that its vertex figure shows: the element alone
// unless "Show Coplanar Vertex Figures" is on. Bounded, so that a broken ring cannot hold the walk.
template <class Visit>
void ForFigureMembers(FaceVert* element, Visit visit)
{
    const bool wholeRing = GetElementDisplayOptions().mShowCoplanarVertexFigures;
    // One more than the list's count, so a healthy ring ends by returning to the element, not by
    // the limit: with three in the list, at most four visits are made. Without a list the limit of
    // 1 stops after the element itself.
    int limit = element->mList ? element->mList->mCount + 1 : 1;
    FaceVert* member = element;
    do
    {
        visit(member);
        if (!wholeRing)
            break;
        member = member->mNextCoplanar;
    } while (member && member != element && --limit > 0);
}
}  // namespace

double Face::GetRadius()
{
    // A template's stored radius takes the place of the corner distances, which are then not
    // measured at all.
    if (mTemplatePolygon)
        return mTemplatePolygon->mRadius;
    double best = 0.0;
    for (int i = 0; i < mNumSides; ++i)
        if (const FaceVert* corner = mNeighbours[i])
            best = std::max(best, Vec3Distance(corner->mPoint, mCentre));
    return best;
}

void Face::FitOutline(FitPointSink& sink, const Transform3D& frame)
{
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* corner = mNeighbours[i];
        if (!corner)
            continue;
        Vec3D p;
        frame.Apply(p, corner->mPoint);
        sink.ExtendFit(p);
    }
}

double Vert::GetRadius()
{
    const Transform3D frame = GetWorldToLocal(false);
    double best = 0.0;
    Vec2D points[5];
    for (int i = 0; i < mNumSides; ++i)
    {
        // The count can be 1 for a finite corner, 5 for an infinite one, or 0 when the side has
        // nothing to show, so entries of points past count are stale and must not be read.
        const int count = ProjectSide(i, frame, points);
        for (int k = 0; k < count; ++k)
            best = std::max(best, points[k].x * points[k].x + points[k].y * points[k].y);
    }
    return std::sqrt(best);
}

void Vert::FitOutline(FitPointSink& sink, const Transform3D& frame)
{
    Vec2D points[5];
    for (int i = 0; i < mNumSides; ++i)
    {
        const int count = ProjectSide(i, frame, points);
        for (int k = 0; k < count; ++k)
            Extend2D(sink, points[k]);
    }
}

void FaceVert::FitFigure(FitPointSink& sink)
{
    // The frame of this element serves all members; with a frame each, coplanar figures would lose
    // their positions relative to one another.
    const Transform3D frame = GetWorldToLocal(false);
    const bool dualFace = GetElementDisplayOptions().mShowDualFaceOnVertexFigure;
    ForFigureMembers(this, [&](FaceVert* member) {
        if (dualFace)
            member->FitOutline(sink, frame);
        for (int i = 0; i < member->mNumSides; ++i)
        {
            Vec2D p;
            // The result is ignored on purpose of extent: when the projecting line runs parallel
            // to the plane, p holds a unit direction, and the fit takes in a point one unit from
            // the origin.
            member->ProjectAdjacent(i, frame, p);
            Extend2D(sink, p);
        }
    });
}

double FaceVert::GetFigureRadius()
{
    const Transform3D frame = GetWorldToLocal(false);
    const bool dualFace = GetElementDisplayOptions().mShowDualFaceOnVertexFigure;
    double best = 0.0;
    ForFigureMembers(this, [&](FaceVert* member) {
        if (dualFace)
        {
            const double r = member->GetRadius();
            // Squared to be comparable with the squared distances below; the root is taken once,
            // after the walk.
            best = std::max(best, r * r);
        }
        for (int i = 0; i < member->mNumSides; ++i)
        {
            Vec2D p;
            member->ProjectAdjacent(i, frame, p);
            best = std::max(best, p.x * p.x + p.y * p.y);
        }
    });
    return std::sqrt(best);
}

void FaceVert::FitRingFigure(FitPointSink& sink) const
{
    if (!mList)
        return;
    const Transform3D frame = GetWorldToLocal(false);
    for (const FaceVert* e = mList->mFirst; e; e = e->mNext)
    {
        Vec2D p;
        // Neighbours that project to a direction are left out here, unlike in FitFigure, so
        // infinite points do not stretch the fit.
        if (e != this && ProjectNeighbour(e, frame, p))
            Extend2D(sink, p);
    }
}

double FaceVert::GetListFigureRadius() const
{
    if (!mList)
        return 0.0;
    const Transform3D frame = GetWorldToLocal(false);
    double best = 0.0;
    for (const FaceVert* e = mList->mFirst; e; e = e->mNext)
    {
        Vec2D p;
        if (e != this && ProjectNeighbour(e, frame, p))
            best = std::max(best, p.x * p.x + p.y * p.y);
    }
    return std::sqrt(best);
}

// Gives the two ends of the figure's edge for one neighbour. With five sides, side 0 runs from
// adjacent element 4 to adjacent element 0. Where finite is false, the matching end is a direction
// and must not be used as a position. If the function itself returns false, neither array has been
// written.
bool FaceVert::GetFigureEdge(int side, const Transform3D& frame, Vec2D ends[2], bool finite[2]) const
{
    const int n = mNumSides;
    if (side < 0 || side >= n)
        return false;
    // Side i - 1 and side i bound neighbour i.
    const FaceVert* a = GetAdjacent(this, (side + n - 1) % n);
    const FaceVert* b = GetAdjacent(this, side);
    if (!a || !b)
        return false;
    finite[0] = ProjectNeighbour(a, frame, ends[0]);
    finite[1] = ProjectNeighbour(b, frame, ends[1]);
    return true;
}

// An index out of range, a missing neighbour or an unlisted label kind gives an empty string.
std::string FaceVert::GetFigureLabel(int side, int labels) const
{
    const FaceVert* neighbour = side >= 0 && side < mNumSides ? mNeighbours[side] : nullptr;
    if (!neighbour)
        return {};
    char text[32];
    switch (labels)
    {
    case kVertexFigureLabelSides:
        // A density above 1 marks a star polygon: five sides with density 2 read "5/2", while a
        // plain pentagon reads "5".
        if (neighbour->mDensity > 1)
            std::snprintf(text, sizeof text, "%d/%d", int(neighbour->mNumSides), int(neighbour->mDensity));
        else
            std::snprintf(text, sizeof text, "%d", int(neighbour->mNumSides));
        return text;
    case kVertexFigureLabelFaceIndices:
        std::snprintf(text, sizeof text, "%d", GetIndex(neighbour));
        return text;
    case kVertexFigureLabelAroundVertex:
        std::snprintf(text, sizeof text, "%d", side + 1);
        return text;
    default:
        return {};
    }
}
