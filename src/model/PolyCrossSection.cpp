/*
 * Cuts a 3D model with a plane and keeps the cut as closed polygons in the plane's own
 * coordinates, with an optional filled diagram. CreateCrossSection2D does this on demand: it walks
 * from face to face over the edges the plane crosses, and AddSectionLoop stores each closed walk
 * and feeds its points to the fill. Drawing and fitting call it first, then read mSectionPolygons
 * and mOutline. The result is reused until kSectionValid is cleared or the plane or shown side
 * changes. A fill that grows too large while a pane is being drawn is dropped and requested again
 * as a derived build.
 */
#include "kernel/DiagramOutline.h"
#include "kernel/FaceDiagram.h"
#include "kernel/FitPointSink.h"
#include "kernel/LoopType.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "kernel/Transform3D.h"
#include "kernel/WaitCursor.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceDiagramOwners.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/Polytope4DCalls.h"
#include "model/SectionGeometry.h"
#include "model/SectionPolygon.h"
#include "model/SectionSettings.h"
#include "model/SymGroup.h"
#include "kernel/Vec3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Set for the length of a build, so that a call arriving meanwhile returns false instead of
// clearing the data under the running walk. It is shared by all Polys, and each way out of the
// build has to reset it.
bool gBuildingSection = false;

constexpr double kNoExtent = 9.99999e99;
constexpr int kCircleSegments = 60;
const float kInPlaneColor[4] = {0.4f, 1.0f, 0.4f, 1.0f};
const float kNearPlaneColor[4] = {0.9f, 0.9f, 0.9f, 1.0f};

// Compares each axis on its own, so two points may lie a little more than kTol apart and still
// count as one.
bool SamePoint(const Vec3D& a, const Vec3D& b)
{
    return std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol && std::fabs(a.z - b.z) <= kTol;
}

// A face the tracing can walk: every corner a finite point.
bool IsTraceable(const FaceVert* f)
{
    if (f->mFlags & FaceVert::kInf || f->mNumSides < 3)
        return false;
    // CollectCrossings reads the point of every corner without a check, so the walk may pass only
    // through faces accepted here.
    for (int i = 0; i < f->mNumSides; ++i)
        if (!f->mNeighbours[i] || (f->mNeighbours[i]->mFlags & FaceVert::kHemi))
            return false;
    return true;
}

// Where side i of a face passes the plane.
struct Crossing
{
    int side;
    double position;  // along the side, from the plane n . p + d = 0
    Vec3D point;      // where it meets the moved plane n . p + d = t
    int sign;         // +1 when the side starts above the moved plane
    double along = 0.0;
};

// Lists the sides that cross the moved plane, in side order. Sides are classified against t, but
// the position used for the drawn point refers to the unmoved plane.
void CollectCrossings(const FaceVert* f, const Vec3D& n, double d, double t, std::vector<Crossing>& out)
{
    out.clear();
    const int sides = f->mNumSides;
    for (int i = 0; i < sides; ++i)
    {
        const Vec3D& a = f->mNeighbours[i]->mPoint;
        const Vec3D& b = f->mNeighbours[(i + 1) % sides]->mPoint;
        const double x = Vec3Dot(n, a) + d;
        const double y = Vec3Dot(n, b) + d;
        // Each corner gets one definite side of the moved plane, a value of exactly t counting as
        // below, so a closed face yields an even number of crossings. The test also guarantees
        // that x - y is not zero in the divisions that follow.
        if ((x > t) == (y > t))
            continue;
        Crossing c;
        c.side = i;
        // With x = 3 and y = -1 this gives 3 / 4 = 0.75 of the way along the side. A corner lying
        // in the unmoved plane has x = 0, which gives position 0, the corner itself.
        c.position = x / (x - y);
        c.point = Vec3Lerp(a, b, (x - t) / (x - y));
        c.sign = x >= t ? 1 : -1;
        out.push_back(c);
    }
}

// The crossing by which the walk leaves a face it entered through the entry side. Where the plane
// crosses a star face more than twice the crossings along the chord are paired by their running
// sign sums, which follow the face's winding rather than the order of the points.
int FindExitCrossing(std::vector<Crossing>& crossings, int entrySide)
{
    const int count = int(crossings.size());
    // With two crossings the exit is simply the other one, and the vector keeps its order. With
    // more, the vector is sorted below, so the returned index is valid only for the vector as this
    // function leaves it.
    if (count == 2)
        return crossings[0].side == entrySide ? 1 : 0;
    int entry = -1;
    for (int k = 0; k < count; ++k)
        if (crossings[size_t(k)].side == entrySide)
            entry = k;
    if (entry < 0 || count < 2)
        return -1;
    // The chord's direction is taken towards the crossing farthest from the entry, the longest and
    // so the least noisy difference available.
    const Vec3D from = crossings[size_t(entry)].point;
    double farthest = -1.0;
    Vec3D direction{0.0, 0.0, 0.0};
    for (const Crossing& c : crossings)
    {
        Vec3D d;
        Vec3Sub(d, c.point, from);
        const double l = Vec3Dot(d, d);
        if (l > farthest)
        {
            farthest = l;
            direction = d;
        }
    }
    // Makes the first component that exceeds kTol positive. The sorted order then does not depend
    // on which end of the chord the walk came from, so entering by either crossing of a pair leads
    // to the other.
    const bool negate = direction.x < -kTol || (std::fabs(direction.x) <= kTol && direction.y < -kTol) ||
                        (std::fabs(direction.x) <= kTol && std::fabs(direction.y) <= kTol && direction.z < -kTol);
    if (negate)
        Vec3Scale(direction, direction, -1.0);
    for (Crossing& c : crossings)
        c.along = Vec3Dot(direction, c.point);
    // Crossings at the same place are ordered by side, which keeps the pairing repeatable.
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) {
        return a.along != b.along ? a.along < b.along : a.side < b.side;
    });
    std::vector<int> sums(static_cast<size_t>(count));
    int b = 0;
    for (int k = 0, s = 0; k < count; ++k)
    {
        s += crossings[size_t(k)].sign;
        sums[size_t(k)] = s;
        if (crossings[size_t(k)].side == entrySide)
            b = k;
    }
    // The running sum just after the entry is sb and just before it c. Signs +, +, -, - give the
    // sums 1, 2, 1, 0, which pairs crossing 0 with 3 and 1 with 2; signs +, -, +, - would pair 0
    // with 1 and 2 with 3.
    const int sb = sums[size_t(b)];
    const int c = sb - crossings[size_t(b)].sign;
    // The entry moves the sum away from zero, so it opens a span, and its partner is the first
    // later crossing that brings the sum back to c. Entering at 1 in the example has c = 1 and
    // finds it at 2.
    if (std::abs(c) < std::abs(sb))
    {
        for (int k = b + 1; k < count; ++k)
            if (sums[size_t(k)] == c)
                return k;
        return -1;
    }
    // The entry closes a span, so the search runs backwards for the last place where the sum was
    // sb; the crossing after it opened the span. Entering at 2 has sb = 1, finds that sum at 0 and
    // returns 1.
    for (int k = b - 1; k >= 0; --k)
        if (sums[size_t(k)] == sb)
            return k + 1;
    // Before the first crossing the sum is zero without an entry in sums, so a span closing to
    // zero may have been opened by crossing 0, as for entry 3 in the example.
    return sb == 0 ? 0 : -1;
}

// The visited sides of the faces of the shown side, one byte per face and side.
class SideMarks
{
public:
    // The table is sized by the highest face index plus one and by the largest number of sides,
    // since Slot multiplies and adds without a bounds check.
    SideMarks(int faces, int sides) : mSides(sides), mMarks(size_t(faces) * size_t(sides), 0) {}
    bool Get(const FaceVert* f, int side) const { return mMarks[Slot(f, side)] != 0; }
    void Set(const FaceVert* f, int side, uint8_t value) { mMarks[Slot(f, side)] = value; }

private:
    size_t Slot(const FaceVert* f, int side) const { return size_t(f->mIndex) * size_t(mSides) + size_t(side); }
    int mSides;
    std::vector<uint8_t> mMarks;
};

// With the dual shown the two lists swap roles, and the elements of mFaces serve as the vertices.
const ElemList& ShownVerts(const Poly& poly)
{
    return poly.mShowDual ? static_cast<const ElemList&>(poly.mFaces) : poly.mVerts;
}
}  // namespace

SectionSettings& GetSectionSettings()
{
    static SectionSettings settings;
    return settings;
}

// Fill and edges are never both left off by these two setters: turning one off turns the other on.
// If the fill is switched on while the outline is empty, the section was built without one and has
// to be made again.
void SetSectionFill(Poly* shown, bool on)
{
    SectionSettings& s = GetSectionSettings();
    s.fill = on;
    if (!on)
        s.showEdges = true;
    else if (shown && shown->mOutline.IsEmpty())
        shown->InvalidateCrossSection();
}

void SetSectionEdges(Poly* shown, bool on)
{
    SectionSettings& s = GetSectionSettings();
    s.showEdges = on;
    // This cannot recurse back, because SetSectionFill calls nothing here when it is given true.
    if (!on)
        SetSectionFill(shown, true);
}

// Returns the plane's place along n and gives the extent of the finite shown vertices in min and
// max. The ratio runs from max downwards: with min = -1, max = 3 and a ratio of 0.25 the result is
// 3 - 0.25 * 4 = 2. Without a finite vertex min stays greater than max.
double Poly::GetCrossSectionRange(double& min, double& max) const
{
    Vec3D u, v, n;
    GetSectionFrame(u, v, n);
    min = kNoExtent;
    max = -kNoExtent;
    for (const FaceVert* p = ShownVerts(*this).mFirst; p; p = p->mNext)
    {
        if (p->mFlags & (FaceVert::kHemi | FaceVert::kInf))
            continue;
        const double along = Vec3Dot(n, p->mPoint);
        min = std::min(min, along);
        max = std::max(max, along);
    }
    return max - GetSceneParameters().sliceRatio * (max - min);
}

void Poly::GetCrossSectionFrame(Vec3D& n, double& d, Vec3D& u, Vec3D& v) const
{
    GetSectionFrame(u, v, n);
    double min = 0.0, max = 0.0;
    // The plane is written n . p + d = 0, so a place of 2 along n becomes d = -2.
    d = -GetCrossSectionRange(min, max);
}

// Clears only the flag; the old polygons and outline stay in memory until the next build or drop
// replaces them.
void Poly::InvalidateCrossSection()
{
    mFlags &= ~kSectionValid;
    if (mPolytope)
        GetPolytope4DCalls().invalidateSection(*this);
}

namespace
{
// As DropCrossSection, the fill's pools kept for the section made next: a dragged section is made
// again every frame.
void ClearCrossSection(Poly& poly)
{
    poly.mFlags &= ~Poly::kSectionValid;
    poly.mOutline.Reset();
    poly.mSectionLoopTypes.mLoopTypes = nullptr;
    poly.mDiagramWorkPools[2].ResetAll();
    delete poly.mSectionPolygons;
    poly.mSectionPolygons = nullptr;
}
}  // namespace

void Poly::DropCrossSection()
{
    ClearCrossSection(*this);
    // The fill's pools go back with what they held: a big section's take hundreds of megabytes,
    // and a Poly may live on long after its section was last shown.
    mDiagramWorkPools[2].FreeAll();
}

namespace
{
// While this is null, UpdateCrossSectionDirection leaves the direction alone.
Poly::AutoSectionDirectionQuery gAutoSectionDirection = nullptr;
}  // namespace

void Poly::SetAutoSectionDirectionQuery(AutoSectionDirectionQuery query)
{
    gAutoSectionDirection = query;
}

// Turns the slice frame to the first axis of the first symmetry axis set that has one. Later sets
// are not tried, even if MakeSectionFrame3D returns false for that axis.
void Poly::UpdateCrossSectionDirection()
{
    if ((mFlags & kIs4D) || !gAutoSectionDirection || !gAutoSectionDirection(*this))
        return;
    const SymGroup* group = GetSymGroup();
    if (!group || !group->mAxisSets)
        return;
    for (int i = 0; i < group->mNumAxisSets; ++i)
    {
        const SymAxisSet& set = group->mAxisSets[size_t(i)];
        if (set.mNumAxes <= 0 || !set.mAxes)
            continue;
        if (MakeSectionFrame3D(set.mAxes[0].mDir, GetSceneParameters().sliceMatrix))
        {
            InvalidateCrossSection();
            GetShell().InvalidateCrossSectionViews(0);
        }
        return;
    }
}

// Returns true when a section for the present plane is ready, whether reused or newly built. On
// false, callers must not use mSectionPolygons, which may be empty or belong to an earlier plane.
bool Poly::CreateCrossSection2D()
{
    if (mFlags & kIs4D)
        return false;
    Vec3D n, u, v;
    double d = 0.0;
    GetCrossSectionFrame(n, d, u, v);
    // The normal and u may differ by kTol, but the offset must match exactly, so the smallest move
    // of the slice rebuilds the section.
    if ((mFlags & kSectionValid) && SamePoint(n, mSectionNormal) && SamePoint(u, mSectionU) && d == mSectionOffset &&
        mShowDual == mSectionDual)
        return true;
    ElemList* faces = mShowDual ? static_cast<ElemList*>(&mVerts) : &mFaces;
    if (!faces->mFirst || mMatchingStatus == kMatchingFailed || gBuildingSection)
        return false;
    // Asked for already: the frames before the build show no section. Asked again, for the build
    // after the frame makes the current model's only, and this one may not be current then.
    if (IsDrawingPaneFrame() && mSectionBuildAsked)
    {
        GetShell().RequestDerivedBuild();
        return false;
    }
    gBuildingSection = true;
    ScopedWaitCursor wait;
    ProgressScope progress;

    // Done only after all the early returns above, so a refused call leaves the previous data in
    // place. The key of the new section is stored at once, but it counts only when kSectionValid
    // is set at the end.
    ClearCrossSection(*this);
    mSectionNormal = n;
    mSectionU = u;
    mSectionOffset = d;
    mSectionDual = mShowDual;

    // Moves the classifying plane by kTol towards the origin, so that corners lying in the real
    // plane fall clearly on one side of it. For d = 2 the plane is at -2 along n and the moved one
    // at -2 + kTol.
    const double t = d > 0.0 ? kTol : -kTol;
    int maxSides = 3;
    int numFaces = 0;
    for (const FaceVert* f = faces->mFirst; f; f = f->mNext)
    {
        maxSides = std::max(maxSides, int(f->mNumSides));
        // Marks are addressed by mIndex, so the size follows the highest index and not the number
        // of faces.
        numFaces = std::max(numFaces, f->mIndex + 1);
    }
    // Each step of a walk crosses one edge and no edge twice, so the edge count bounds the walk.
    const int maxSteps = mNumEdges > 0 ? mNumEdges : CountEdges();
    SideMarks marks(numFaces, maxSides);

    const bool fill = GetSectionSettings().fill;
    FaceDiagram diagram;
    OutlineFeeder2D feeder;
    if (fill)
        mOutline.Begin(diagram, kOwnerKindSections, nullptr, &mDiagramWorkPools[2], feeder);
    bool cancelled = false;
    bool deferred = false;

    std::vector<Vec3D> points;
    std::vector<FaceVert*> pointFaces;
    std::vector<Crossing> crossings;
    std::vector<std::pair<FaceVert*, int>> marked;
    const int faceCount = faces->mCount;
    for (FaceVert* start = faces->mFirst; start; start = start->mNext)
    {
        if (!IsTraceable(start))
            continue;
        const Vec3D& z = start->mZAxis;
        // A face parallel to the plane has no line in common with it, or lies wholly in it; its
        // outline then comes from the neighbouring faces.
        if ((std::fabs(z.x - n.x) <= kTol && std::fabs(z.y - n.y) <= kTol && std::fabs(z.z - n.z) <= kTol) ||
            (std::fabs(z.x + n.x) <= kTol && std::fabs(z.y + n.y) <= kTol && std::fabs(z.z + n.z) <= kTol))
            continue;
        const double r = start->GetRadiusFromCentroid();
        const double s = Vec3Dot(n, z);
        const double R = Vec3Dot(n, start->mCentroid) + d;
        // Quick rejection. A disc of radius r whose normal makes cosine s with n reaches r *
        // sqrt(1 - s * s) along n. With r = 5 and s = 0.6 the reach is 4, so a centroid more than
        // 4 from the moved plane rules the face out. Squaring avoids the root.
        if ((R - t) * (R - t) > r * r * (1.0 - s * s))
            continue;
        const int sides = start->mNumSides;
        // A star face can be crossed more than twice and so belong to several loops; each unmarked
        // crossing side may start another.
        for (int startSide = 0; startSide < sides; ++startSide)
        {
            if (marks.Get(start, startSide))
                continue;
            const Vec3D& a = start->mNeighbours[startSide]->mPoint;
            const Vec3D& b = start->mNeighbours[(startSide + 1) % sides]->mPoint;
            const double x = Vec3Dot(n, a) + d;
            const double y = Vec3Dot(n, b) + d;
            if ((x > t) == (y > t))
                continue;
            points.clear();
            pointFaces.clear();
            marked.clear();
            FaceVert* face = start;
            int side = startSide;
            Vec3D point = Vec3Lerp(a, b, x / (x - y));
            bool complete = false;
            int lastCrossings = 0;
            for (int steps = 0; steps <= maxSteps; ++steps)
            {
                // The walk is closed when it is about to leave the first face through the side it
                // first left by. The test is skipped on step 0, where this holds trivially.
                if (steps > 0 && face == start && side == startSide)
                {
                    complete = true;
                    break;
                }
                int entry = side;
                // The call replaces entry, on the way in the side of face, with the side of next
                // that shares the same edge.
                FaceVert* next = FaceVert::GetAdjacentAndSide(face, entry);
                if (!next || entry < 0 || !IsTraceable(next))
                    break;
                if (marks.Get(face, side) || marks.Get(next, entry))
                    break;
                // The edge is marked from both of its faces, so that the same loop is not traced
                // again from either. The pairs are also remembered in case the walk has to be
                // undone.
                marks.Set(face, side, 1);
                marks.Set(next, entry, 1);
                marked.emplace_back(face, side);
                marked.emplace_back(next, entry);
                // pointFaces[i] is the face that the segment from point i to point i + 1 runs
                // across. When the plane passes through a corner, successive points coincide; the
                // segment between them has no length, so its face is replaced by the next one.
                if (points.empty() || !SamePoint(points.back(), point))
                {
                    points.push_back(point);
                    pointFaces.push_back(next);
                }
                else
                    pointFaces.back() = next;
                CollectCrossings(next, n, d, t, crossings);
                lastCrossings = int(crossings.size());
                int exit = FindExitCrossing(crossings, entry);
                if (exit < 0)
                {
                    ErrorMessage("Failed to find exit-edge in face");
                    int k = 0;
                    while (k < lastCrossings && crossings[size_t(k)].side != entry)
                        ++k;
                    // Fallback: take the crossing after the entry, wrapping round. With 4
                    // crossings and the entry at 3 this is (3 + 1) % 4 = 0. With no crossings at
                    // all the walk is given up.
                    exit = lastCrossings > 0 ? (k + 1) % lastCrossings : -1;
                    if (exit < 0)
                        break;
                }
                face = next;
                side = crossings[size_t(exit)].side;
                const int fs = face->mNumSides;
                // The point is computed anew from the position because Crossing::point lies in the
                // moved plane, while the polygon should lie in the real one.
                point = Vec3Lerp(face->mNeighbours[side]->mPoint, face->mNeighbours[(side + 1) % fs]->mPoint,
                             crossings[size_t(exit)].position);
            }
            if (!complete)
            {
                // An unfinished walk gives its marks back; otherwise a loop started elsewhere
                // would stop at these sides.
                for (const auto& [f, i] : marked)
                    marks.Set(f, i, 0);
                continue;
            }
            // The closing segment would have no length, so the last point goes, together with its
            // face.
            if (points.size() > 1 && SamePoint(points.back(), points.front()))
            {
                points.pop_back();
                pointFaces.pop_back();
            }
            // After a cancel the feeder is null, so the remaining loops are still stored as
            // outlines but no longer filled.
            AddSectionLoop(points, pointFaces, start->mIndex, faceCount, u, v,
                           fill && !cancelled ? &feeder : nullptr, cancelled, deferred);
            // A completed walk ends by entering the start face, so lastCrossings is that face's
            // own count. Two means that both its crossings are used and no other loop can start
            // here.
            if (deferred || lastCrossings == 2)
                break;
        }
        if (deferred)
            break;
    }
    if (deferred)
    {
        // Self-crossing models fill to hundreds of thousands of pieces: seconds in a frame that can
        // show no progress window and take no Cancel.
        ClearCrossSection(*this);
        gBuildingSection = false;
        // Makes later pane frames return early instead of starting the same long fill again. A
        // completed build clears it.
        mSectionBuildAsked = true;
        GetShell().RequestDerivedBuild();
        return false;
    }
    if (fill && !cancelled)
    {
        const uint32_t flags = (mFlags & kOneSided) ? FaceDiagram::kFinishNonOrientable : 0u;
        // If the fill cannot be finished it is emptied, and the section is shown by its edges.
        if (!mOutline.Finish(feeder, mSectionLoopTypes, flags, nullptr))
            mOutline.Reset();
    }
    ColorSectionPolygons(this);
    // A cancelled build is marked valid too, so the next frame does not start the same slow fill
    // again.
    mFlags |= kSectionValid | kRecolorSection;
    mSectionBuildAsked = false;
    gBuildingSection = false;
    return true;
}

// Stores one loop in plane coordinates and, when a feeder is given, adds it to the fill. It
// reports back through cancelled and deferred, either of which ends the feeding early.
void Poly::AddSectionLoop(const std::vector<Vec3D>& points, const std::vector<FaceVert*>& faces, int startFace,
                          int numFaces, const Vec3D& u, const Vec3D& v, OutlineFeeder2D* feeder, bool& cancelled,
                          bool& deferred)
{
    const int count = int(points.size());
    if (count < 2)
        return;
    auto* loop = new (std::nothrow) SectionPolygon(count);
    if (!loop || loop->mNumPoints != count)
    {
        delete loop;
        InternalError("Poly::AddSectionLoop(): no memory for a loop of %d points", count);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        // With u = (1, 0, 0) and v = (0, 1, 0) the point (2, 3, 5) becomes (2, 3, 0); the distance
        // along n is dropped.
        loop->mPoints[i] = Vec3D{Vec3Dot(u, points[size_t(i)]), Vec3Dot(v, points[size_t(i)]), 0.0};
        loop->mFaces[i] = i < int(faces.size()) ? faces[size_t(i)] : nullptr;
    }
    // The loop is linked in before the feeding, so a cancel loses the fill but keeps this polygon.
    // New loops go to the front of the list.
    loop->mNext = mSectionPolygons;
    mSectionPolygons = loop;
    if (!feeder || cancelled)
        return;
    const bool inFrame = IsDrawingPaneFrame();
    DiagramOutline::AddPointCallback(loop, false, *feeder);
    const double fraction = numFaces > 0 ? double(startFace) / numFaces : 0.0;
    for (int i = 0; i < count; ++i)
    {
        if (!ShowProgress(fraction, "Creating 2D cross-section\nFace %d out of %d starts loop with %d sides\nAdding edge %d out of %d",
                          startFace, numFaces, count, i, count))
        {
            cancelled = true;
            GetSceneThrows().sliceDepth.Stop();
            mOutline.Reset();
            char text[256];
            std::snprintf(text, sizeof text, "If filling 2D slices is too slow\nyou can disable it with\n\"%s\".",
                          kFillSectionMenuText);
            GetShell().SetViewMessage(GetShell().ActiveView(), text);
            return;
        }
        DiagramOutline::AddPoint(Vec2D{loop->mPoints[i].x, loop->mPoints[i].y}, *feeder);
        // Checked after every point, since one loop alone can exceed the limit. The caller then
        // discards the whole section, including the loops already stored.
        if (inFrame && feeder->diagram && feeder->diagram->PieceCount() > kSectionPiecesFilledWhileDrawing)
        {
            deferred = true;
            return;
        }
    }
}

void Poly::ExtendFitBoundsBySection(FitPointSink& sink)
{
    if (!CreateCrossSection2D())
        return;
    for (const SectionPolygon* p = mSectionPolygons; p; p = p->mNext)
        for (int i = 0; i < p->mNumPoints; ++i)
            sink.ExtendFit(p->mPoints[i]);
}

// Hands over each fill triangle in plane coordinates with its colour and opacity. Returns true
// only if at least one was visited, which DrawCrossSection2D uses to decide whether the edges may
// be left out.
bool Poly::ForEachCrossSectionTriangle(const std::function<void(const Vec2D (&)[3], const ColorRGB&, float)>& visit)
{
    if (!mSectionLoopTypes.mLoopTypes || !mOutline.mLoopTypeTriangles)
        return false;
    UpdateFaceDiagramColors();
    bool any = false;
    for (int32_t k = 0; k < mOutline.mLoopTypeCount; ++k)
    {
        const LoopType& type = mSectionLoopTypes.mLoopTypes[k];
        if (type.mOpacity == 0.0f)
            continue;
        ColorRGB color;
        type.GetColor(color, false, true, mOutline.mOwnerKind, nullptr);
        const LoopTypeTriangles& tris = mOutline.mLoopTypeTriangles[k];
        // Three indices make a triangle and an incomplete rest is ignored: a count of 7 gives
        // triangles at 0 and 3.
        for (int32_t i = 0; i + 2 < tris.mCount; i += 3)
        {
            Vec2D corners[3];
            bool ok = true;
            for (int c = 0; c < 3; ++c)
            {
                const int32_t index = tris.mIndices[i + c];
                if (index < 0 || index >= mOutline.mPointCount)
                    ok = false;
                else
                    corners[c] = Vec2D{mOutline.mPoints[index].x, mOutline.mPoints[index].y};
            }
            // One index outside the point array drops the whole triangle.
            if (ok)
            {
                visit(corners, color, type.mOpacity);
                any = true;
            }
        }
    }
    return any;
}

// Draws the section through a mapping whose first two columns carry the plane's x and y and whose
// third is the normal of the fill.
void Poly::DrawCrossSection2D(const Transform3D& mapping)
{
    if (!CreateCrossSection2D())
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool picking = drawer.IsPicking();
    const auto place = [&](double x, double y) {
        Vec3D w = mapping.t;
        for (int r = 0; r < 3; ++r)
            w[r] += mapping.m.At(r, 0) * x + mapping.m.At(r, 1) * y;
        return w;
    };
    const SectionSettings& settings = GetSectionSettings();
    bool filled = false;
    // Picking skips the fill because the selection names are set on the edge segments.
    if (settings.fill && !picking)
    {
        const Vec3D normal{mapping.m.At(0, 2), mapping.m.At(1, 2), mapping.m.At(2, 2)};
        filled = ForEachCrossSectionTriangle([&](const Vec2D (&p)[3], const ColorRGB& color, float opacity) {
            Vec3D corners[3];
            for (int c = 0; c < 3; ++c)
                corners[c] = place(p[c].x, p[c].y);
            const float rgba[4] = {color.r, color.g, color.b, opacity};
            drawer.AddTriangle(corners, normal, rgba, 0, 1.0, nullptr, nullptr, nullptr);
        });
    }
    // Hidden edges are drawn all the same when nothing was filled, so that the section does not
    // vanish.
    if (!settings.showEdges && !picking && filled)
        return;
    const bool lighting = drawer.SetLighting(false);
    const FaceVert* selected = mSelectedFace;
    const int diagnostic = picking ? 0 : GetDiagnosticLabelFlags() & (kDiagnosticFaceNumbers | kDiagnosticFaceTypeNumbers);
    const float* title = GetRenderSettings().sceneTextColor;
    for (const SectionPolygon* p = mSectionPolygons; p; p = p->mNext)
        for (int i = 0; i < p->mNumPoints; ++i)
        {
            const Vec3D& a = p->mPoints[i];
            const Vec3D& b = p->mPoints[(i + 1) % p->mNumPoints];
            const FaceVert* face = p->mFaces[i];
            const Vec3D ends[2] = {place(a.x, a.y), place(b.x, b.y)};
            float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            // The selected face's segments, and those without a face, stay white.
            if (face && face != selected)
            {
                rgba[0] = face->mColor.r;
                rgba[1] = face->mColor.g;
                rgba[2] = face->mColor.b;
            }
            if (picking && face)
                drawer.SetGLSelectionItem(face->IsVert() ? 1 : 0, face->mIndex);
            drawer.DrawLines(ends, rgba, 1);
            const std::string label = SectionSegmentLabel(face, diagnostic);
            if (!label.empty())
            {
                drawer.SetColor4f(title[0], title[1], title[2], 1.0f);
                drawer.DrawRasterText(label.c_str(), place(0.5 * (a.x + b.x), 0.5 * (a.y + b.y)));
            }
        }
    drawer.SetLighting(lighting);
    if (picking)
        drawer.ClearGLSelectionItem();
}

void Poly::DrawCrossSectionView(double viewRadius)
{
    if (mFlags & kIs4D)
        return;
    Transform3D flat;
    flat.m.SetIdentity();
    flat.t = Vec3D{0.0, 0.0, 0.0};
    DrawCrossSection2D(flat);
    // The flag is tested again because DrawCrossSection2D may have returned without a section.
    if (!GetSectionSettings().showNearVerts || !(mFlags & kSectionValid))
        return;
    Vec3D n, u, v;
    double d = 0.0;
    GetCrossSectionFrame(n, d, u, v);
    // Each vertex is treated as a ball of radius c, and the circle is where the plane cuts it.
    // With viewRadius = 25, c is 1; a vertex 0.6 from the plane gets radius sqrt(1 - 0.36) = 0.8,
    // and one at distance c or more gets none.
    const double c = 0.04 * viewRadius;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lighting = drawer.SetLighting(false);
    for (const FaceVert* p = ShownVerts(*this).mFirst; p; p = p->mNext)
    {
        if (p->mFlags & (FaceVert::kHemi | FaceVert::kInf))
            continue;
        const double e = std::fabs(Vec3Dot(n, p->mPoint) + d);
        if (e >= c)
            continue;
        const float* rgba = e <= kTol ? kInPlaneColor : kNearPlaneColor;
        drawer.SetColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
        drawer.DrawCircle3D(Vec3D{Vec3Dot(u, p->mPoint), Vec3Dot(v, p->mPoint), 0.0}, Vec3D{0.0, 0.0, 1.0},
                            std::sqrt(c * c - e * e), kCircleSegments, true, nullptr);
    }
    drawer.SetLighting(lighting);
}
