// What is drawn over a facelet in the net panes and on printed nets: the circles where the user's
// spheres cut its plane, and the cell lines of the stellation diagram inside it.

#include "mesh/Face3D.h"

#include "kernel/Intersect2D.h"
#include "kernel/IntersectionSphere.h"
#include "kernel/PaperOutput.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SphereOptions.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/NetPages.h"
#include "mesh/Vert3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/StellationSettings.h"
#include "stellation/Stellation.h"
#include "stellation/StellationRegion.h"
#include "stellation/StellationSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Each arc gets this many segments whatever its length, so short arcs come out finer than full
// circles.
constexpr int kArcSegments = 120;
constexpr int kFlatMarkSegments = 24;
constexpr double kFlatMarkPixels = 5.0;
// In unscaled model units. It also serves flat nets when the drawer reports no pixel size.
constexpr double kFoldedMarkRadius = 0.01;

// Drops the third coordinate, so it suits only points in the element's own plane.
Vec2D ToLocal(const Transform3D& toLocal, const Vec3D& p)
{
    Vec3D q;
    toLocal.Apply(q, p);
    return Vec2D{q.x, q.y};
}

// The scale has an effect only on folded positions; the flat net ignores it.
Vec3D PlacedCorner(const Edge3D& e, bool folded, double scale)
{
    if (!folded)
        return Vec3D{e.mNetPos.x, e.mNetPos.y, 0.0};
    Vec3D p;
    Vec3Scale(p, e.mFoldedPos, scale);
    return p;
}

// Twice the signed area of the triangle, positive when a, b, c run counterclockwise: (0,0), (1,0),
// (0,1) give 1.
double Cross2D(const Vec2D& a, const Vec2D& b, const Vec2D& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
}  // namespace

// Builds the map from the element's plane to where the facelet is drawn by matching three of its
// corners in both places. Fails for a missing element or type, fewer than three usable corners, or
// corners almost in one line. The frame is set only on success.
bool Face3D::GetElementToPlacement(bool folded, double scale, Transform3D& frame, const Face3D* layout) const
{
    if (!mElement || !mType || mType->mNumSides < 3)
        return false;
    // A printed copy lies where its type's first net lies; the corners correspond one to one.
    if (!layout)
        layout = this;
    if (!layout->mType || layout->mType->mNumSides != mType->mNumSides)
        return false;
    const Transform3D toLocal = mElement->GetWorldToLocal(false);
    // The two corners that span the widest triangle with the first one fix the map best.
    int i0 = -1;
    for (int k = 0; k < mType->mNumSides && i0 < 0; ++k)
        if (mEdges[size_t(k)].mVert)
            i0 = k;
    if (i0 < 0)
        return false;
    const Vec2D l0 = ToLocal(toLocal, mEdges[size_t(i0)].mVert->mPos);
    int i1 = -1, i2 = -1;
    double best = 0.0;
    for (int a = 0; a < mType->mNumSides; ++a)
        for (int b = a + 1; b < mType->mNumSides; ++b)
        {
            if (a == i0 || b == i0 || !mEdges[size_t(a)].mVert || !mEdges[size_t(b)].mVert)
                continue;
            const double area = std::fabs(Cross2D(l0, ToLocal(toLocal, mEdges[size_t(a)].mVert->mPos),
                                                  ToLocal(toLocal, mEdges[size_t(b)].mVert->mPos)));
            if (area > best)
            {
                best = area;
                i1 = a;
                i2 = b;
            }
        }
    // If no triangle was found, i1 and i2 are still -1, and this return keeps them from being used
    // as indices.
    if (best < kTol)
        return false;
    const Vec2D l1 = ToLocal(toLocal, mEdges[size_t(i1)].mVert->mPos);
    const Vec2D l2 = ToLocal(toLocal, mEdges[size_t(i2)].mVert->mPos);
    // Local positions come from this facelet and placed ones from layout, under the same indices,
    // which is why the side counts must match.
    const Vec3D o0 = PlacedCorner(layout->mEdges[size_t(i0)], folded, scale);
    Vec3D d1, d2;
    Vec3Sub(d1, PlacedCorner(layout->mEdges[size_t(i1)], folded, scale), o0);
    Vec3Sub(d2, PlacedCorner(layout->mEdges[size_t(i2)], folded, scale), o0);
    // Local (x, y) - l0 = s (l1 - l0) + t (l2 - l0); the placement takes s and t to d1 and d2.
    const double a = l1.x - l0.x, b = l2.x - l0.x, c = l1.y - l0.y, d = l2.y - l0.y;
    // Its size equals best, which is at least kTol, so the divisions below hold. With l0 (0,0), l1
    // (2,0) and l2 (0,1), det is 2, ax is half of d1 and ay is d2.
    const double det = a * d - b * c;
    Vec3D ax, ay;
    // Unit x: s = d / det, t = -c / det; unit y: s = -b / det, t = a / det.
    Vec3Scale(ax, d1, d / det);
    Vec3AddScaledTo(ax, -c / det, d2);
    Vec3Scale(ay, d1, -b / det);
    Vec3AddScaledTo(ay, a / det, d2);
    Vec3D origin = o0;
    // Steps back from the first corner to where local (0, 0) lands, so that l0 itself maps exactly
    // to o0.
    Vec3AddScaledTo(origin, -l0.x, ax);
    Vec3AddScaledTo(origin, -l0.y, ay);
    Vec3D normal{0.0, 0.0, 1.0};
    if (folded)
        Vec3Scale(normal, mFoldedNormal, scale);
    frame.SetFrameToWorld(origin, ax, ay, normal);
    return true;
}

// Clips each sphere's circle against the facelet's triangles one by one and reports the pieces in
// the element's plane. An arc that crosses several triangles therefore arrives in several parts.
// Drawing and printing share this and differ only in their sinks.
void Face3D::ForEachSphereArc(const SphereArcSink& arc, const SphereMarkSink& mark) const
{
    const SphereOptions& options = GetSphereOptions();
    const double unitScale = GetUnitSettings().GetScale();
    if (!options.showIntersectionsOnNets || !FirstIntersectionSphere() || !mElement || !(unitScale > 0.0))
        return;
    const Transform3D toLocal = mElement->GetWorldToLocal(false);
    const std::vector<int32_t>& tris = mType->mTriIndices;
    for (const IntersectionSphere* sphere = FirstIntersectionSphere(); sphere; sphere = sphere->next)
    {
        Vec3D centre3;
        double radius = 0.0;
        // Sphere radii are in the user's units: 30 at a unit scale of 10 is 3 in the model.
        // Spheres that miss the plane are passed over.
        if (!SphereCircle(sphere->radius / unitScale, centre3, radius))
            continue;
        const Vec2D centre = ToLocal(toLocal, centre3);
        for (size_t t = 0; t + 2 < tris.size(); t += 3)
        {
            Vec2D corners[3];
            bool complete = true;
            for (int c = 0; c < 3 && complete; ++c)
            {
                const int index = tris[t + size_t(c)];
                const Vert3D* v = index >= 0 && index < mType->mNumSides ? mEdges[size_t(index)].mVert : nullptr;
                if (v)
                    corners[c] = ToLocal(toLocal, v->mPos);
                else
                    complete = false;
            }
            if (!complete)
                continue;
            // Swapping two corners turns a clockwise triangle round, so the clipping gets them
            // counterclockwise.
            if (Cross2D(corners[0], corners[1], corners[2]) < 0.0)
                std::swap(corners[1], corners[2]);
            Vec2D starts[3], ends[3];
            const int arcs = CircleClipTriangle2D(centre, radius, corners, starts, ends);
            for (int i = 0; i < arcs; ++i)
            {
                const double a0 = std::atan2(starts[i].y - centre.y, starts[i].x - centre.x);
                double sweep = std::atan2(ends[i].y - centre.y, ends[i].x - centre.x) - a0;
                // Brings the sweep above 0 and up to a full turn. From 170 to -170 degrees the
                // difference is -340, which becomes 20. Equal start and end angles give 0, which
                // becomes a whole circle.
                while (sweep <= 0.0)
                    sweep += 2.0 * kPi;
                arc(centre, radius, a0, sweep);
            }
            // The circle's centre need not lie inside the facelet, so it is marked only when a
            // triangle contains it.
            if (options.showCircleCentresOnNets && PointInTriangle2D(centre, corners))
                mark(centre);
        }
    }
}

void Face3D::DrawSphereArcs(bool folded, double scale) const
{
    Transform3D frame;
    if (!GetSphereOptions().showIntersectionsOnNets || !GetElementToPlacement(folded, scale, frame))
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ColorRGB& color = GetElementDisplayOptions().mDefaultEdgeColor;
    drawer.SetColor3f(color.r, color.g, color.b);
    ForEachSphereArc(
        [&](const Vec2D& centre, double radius, double a0, double sweep) {
            Vec3D points[kArcSegments + 1];
            for (int k = 0; k <= kArcSegments; ++k)
            {
                // Both ends are included: k = 0 gives a0 and k = kArcSegments gives a0 + sweep,
                // hence one point more than there are segments.
                const double angle = a0 + sweep * k / kArcSegments;
                frame.Apply(points[k],
                            Vec3D{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0.0});
            }
            drawer.DrawLineStrip(points, kArcSegments + 1);
        },
        [&](const Vec2D& centre) {
            Vec3D at;
            frame.Apply(at, Vec3D{centre.x, centre.y, 0.0});
            if (folded)
            {
                drawer.DrawCircle3D(at, mFoldedNormal, kFoldedMarkRadius * scale, kArcSegments, false, nullptr);
                return;
            }
            // Keeps the mark the same size on screen at any zoom: at 50 pixels to a unit, 5 pixels
            // are a radius of 0.1.
            const double pixels = drawer.PixelsPerUnit2D();
            const double markRadius = pixels > 0.0 ? kFlatMarkPixels / pixels : kFoldedMarkRadius;
            drawer.DrawCircle3D(at, Vec3D{0.0, 0.0, 1.0}, markRadius, kFlatMarkSegments, false, nullptr);
        });
}

// The circles are worked out from this facelet, but they are placed where layout lies in the flat
// net and then moved to the page by item.
void Face3D::PrintSphereArcs(PaperOutput& out, const PageItem& item, const Face3D& layout) const
{
    Transform3D frame;
    if (!GetSphereOptions().showIntersectionsOnNets || !GetElementToPlacement(false, 1.0, frame, &layout))
        return;
    const auto toPage = [&](double x, double y) {
        Vec3D flat;
        frame.Apply(flat, Vec3D{x, y, 0.0});
        int px = 0, py = 0;
        // Rounds only at the very end, so errors do not add up from point to point along an arc.
        item.ToPageRounded(Vec2D{flat.x, flat.y}, px, py);
        return std::pair<int, int>(px, py);
    };
    ForEachSphereArc(
        [&](const Vec2D& centre, double radius, double a0, double sweep) {
            for (int k = 0; k <= kArcSegments; ++k)
            {
                const double angle = a0 + sweep * k / kArcSegments;
                const auto [x, y] = toPage(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
                if (k == 0)
                    out.MoveTo(x, y);
                else
                    out.LineTo(x, y);
            }
        },
        [&](const Vec2D& centre) {
            const auto [x, y] = toPage(centre.x, centre.y);
            // A mark whose centre falls outside the page is left out entirely.
            if (!out.Contains(x, y))
                return;
            out.Device().SelectBrush(kPaperBrushHollow);
            for (int r : kPaperMarkRadii)
                out.Circle(x, y, r);
        });
}

// Fills ends with pairs of points already placed by frame and returns whether there are any. It
// can link the model's regions and replace the stored lines, so it is not a plain query.
bool Face3D::CollectCellLines(bool printing, const Transform3D& frame, std::vector<Vec3D>& ends)
{
    ends.clear();
    const StellationSettings& settings = GetStellationSettings();
    const int print = GetUnitSettings().mPrintCellLines;
    // For printing, 1 means on, 2 follows the screen setting, and any other value means off.
    const bool on = printing ? print == 1 || (print == 2 && settings.showCellLines) : settings.showCellLines;
    if (!on || !mElement || !mType || mType->mNumSides == 0)
        return false;
    Model3D* model = mType->mModel;
    // Regions are linked for the whole model when a facelet first needs them. The flag stops a
    // facelet that has no region from starting the linking again.
    if (!mRegion && model && !(model->mFlags & kModel3DRegionsLinked))
        model->LinkFaceletRegions();
    if (!mRegion)
        return false;
    // The surface edges bound the flood; they are marked again after each cell change.
    if (model && model->mStellation && MarkAllUsedSegVerts(model->mStellation) < 0)
        return false;
    const uint64_t generation = model && model->mStellation ? model->mStellation->mSurfaceMarksGeneration : 0;
    // Stored lines hold only for the same region, marks and placement. Frames are compared byte by
    // byte, so at worst an equal frame counts as different and the lines are found again.
    // Generation 0 means there is nothing to compare, so the store is neither read nor filled.
    if (mCellLines && generation != 0 && mCellLines->region == mRegion &&
        mCellLines->marksGeneration == generation && std::memcmp(&mCellLines->frame, &frame, sizeof(frame)) == 0)
    {
        ends = mCellLines->ends;
        return !ends.empty();
    }
    std::vector<Vec3D> found;
    mRegion->CollectEdgesFlood(frame, found);
    mRegion->ClearVisited();
    // The flood meets each line from the regions on both its sides: a line is left out when one kept
    // before it runs back along it. Such a one has its midpoint at the same place, so the lines in
    // the order of their midpoints along a slant no face lies across give the few to compare (all
    // of them, on a face crossed by hundreds of lines, was seconds a frame). Along an axis, a
    // folded face in a plane of constant x would put every line at one place.
    constexpr double kSlantY = 0.5773502691896258, kSlantZ = 0.3090169943749474;
    const size_t lines = found.size() / 2;
    std::vector<double> along(lines);
    std::vector<uint32_t> byAlong(lines), place(lines);
    for (size_t i = 0; i < lines; ++i)
    {
        const Vec3D& a = found[2 * i];
        const Vec3D& b = found[2 * i + 1];
        const double at = 0.5 * ((a.x + b.x) + kSlantY * (a.y + b.y) + kSlantZ * (a.z + b.z));
        // A NaN would break the ordering that std::sort relies on, so such lines are given the
        // largest value.
        along[i] = std::isnan(at) ? HUGE_VAL : at;
        byAlong[i] = uint32_t(i);
    }
    std::sort(byAlong.begin(), byAlong.end(), [&](uint32_t a, uint32_t b) {
        // Ties go to the lower index, so the order is the same on each run.
        return along[a] != along[b] ? along[a] < along[b] : a < b;
    });
    for (size_t p = 0; p < lines; ++p)
        place[byAlong[p]] = uint32_t(p);
    std::vector<char> kept(lines, 0);
    // Corners within kTol put midpoints within (1 + kSlantY + kSlantZ) kTol along the slant.
    const double window = 2.0 * kTol;
    for (size_t i = 0; i < lines; ++i)
    {
        const Vec3D& a = found[2 * i];
        const Vec3D& b = found[2 * i + 1];
        const auto reverses = [&](size_t p) {
            const size_t j = byAlong[p];
            // Only an earlier line that was kept can remove this one, so of a pair exactly one
            // stays. A line running the same way does not count as a reverse.
            return j < i && kept[j] && Vec3Equal(a, found[2 * j + 1], kTol) && Vec3Equal(b, found[2 * j], kTol);
        };
        bool seen = false;
        // Searches outwards from the line's own place, first down and then up, and stops at the
        // window's edge. The test before the decrement keeps the unsigned index from wrapping past
        // 0.
        for (size_t p = place[i]; p-- > 0 && !seen && along[byAlong[p]] >= along[i] - window;)
            seen = reverses(p);
        for (size_t p = place[i] + 1; p < lines && !seen && along[byAlong[p]] <= along[i] + window; ++p)
            seen = reverses(p);
        if (!seen)
        {
            // Lines are kept in the order the flood found them, not in the sorted order.
            kept[i] = 1;
            ends.push_back(a);
            ends.push_back(b);
        }
    }
    if (generation != 0)
    {
        // Each facelet stores one result, so asking for two placements in turn finds the lines
        // anew each time.
        if (!mCellLines)
            mCellLines = std::make_unique<CellLines>();
        *mCellLines = CellLines{mRegion, generation, frame, ends};
    }
    return !ends.empty();
}

void Face3D::DrawCellLines(bool folded, double scale)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    Transform3D frame;
    std::vector<Vec3D> ends;
    if (!GetElementToPlacement(folded, scale, frame) || !CollectCellLines(drawer.IsPrinting(), frame, ends))
        return;
    const ColorRGB& c = GetStellationSettings().cellLineColor;
    std::vector<float> colours;
    // One colour for each line, not for each end.
    for (size_t i = 0; i < ends.size() / 2; ++i)
        colours.insert(colours.end(), {c.r, c.g, c.b, 1.0f});
    drawer.DrawLines(ends.data(), colours.data(), int(ends.size() / 2));
}

// Always asks for the print setting, and places the lines where layout lies, as PrintSphereArcs
// does.
void Face3D::PrintCellLines(PaperOutput& out, const PageItem& item, const Face3D& layout)
{
    Transform3D frame;
    std::vector<Vec3D> ends;
    if (!GetElementToPlacement(false, 1.0, frame, &layout) || !CollectCellLines(true, frame, ends))
        return;
    for (size_t i = 0; i + 1 < ends.size(); i += 2)
    {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        item.ToPageRounded(Vec2D{ends[i].x, ends[i].y}, x1, y1);
        item.ToPageRounded(Vec2D{ends[i + 1].x, ends[i + 1].y}, x2, y2);
        out.DrawLine2DCoords(x1, y1, x2, y2);
    }
}
