// Drawing a face type's stellation diagram: its facets and lines in a diagram view or in a face's
// plane, the current stellation's facets on the faces, and the cell lines.

#include "kernel/Affine2D.h"
#include "kernel/FitPointSink.h"
#include "kernel/Palette.h"
#include "kernel/PaperOutput.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Transform3D.h"
#include "model/ColorSchemes.h"
#include "model/ElemList.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/StellationSettings.h"
#include "stellation/SegVert.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationEdge.h"
#include "stellation/StellationFacet.h"
#include "stellation/StellationLine.h"
#include "stellation/StellationRegion.h"
#include "stellation/StellationSurface.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
// Long enough for any ring or line of a diagram; a broken link ends a walk here.
constexpr int kDrawWalkLimit = 100000;
// This is a factor on the line width in force, not a width in itself: where that width is 1.5, the
// original edges are drawn at 6.
constexpr float kOriginalEdgeWidth = 4.0f;
// Alpha of an unused facet in a normal drawing; a faded drawing keeps alpha 1 and changes the
// colour instead.
constexpr float kUnusedAlpha = 0.5f;

constexpr ColorRGB kFrontColour{0.9f, 0.0f, 0.0f};
constexpr ColorRGB kBackColour{0.8f, 0.8f, 0.0f};
constexpr ColorRGB kInternalColour{0.0f, 0.9f, 0.0f};
constexpr ColorRGB kOffColour{0.0f, 0.0f, 0.9f};

// Gives the diagram point a height of 0, so the frame alone decides where the diagram's plane lies
// in space.
Vec3D Place(const Transform3D& frame, const Vec2D& p)
{
    Vec3D out;
    frame.Apply(out, Vec3D{p.x, p.y, 0.0});
    return out;
}

// Exact comparison is enough, because the caller compares a colour with a copy of the one it last
// set. A missed match would cost one more colour call, not a wrong picture.
bool SameColour(const ColorRGB& a, const ColorRGB& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Towards grey: what a facet the stellation does not use looks like on paper and in picking modes.
ColorRGB Faded(const ColorRGB& c)
{
    // Keeps 0.3 of the component's distance from 0.5: 0.9 becomes 0.62, 0.5 stays as it is, and
    // 0.0 becomes 0.35.
    const auto f = [](float v) { return (v - 0.5f) * 0.3f + 0.5f; };
    return ColorRGB{f(c.r), f(c.g), f(c.b)};
}


// A null region and a region without a facet both count as unused, so a caller can pass whatever
// lies across an edge without testing it first.
bool InUsedFacet(const StellationRegion* region)
{
    return region && region->mFacet && region->mFacet->IsUsed();
}
}  // namespace

// ---- Facets and regions ----

void StellationRegion::DrawGL(const Transform3D& frame) const
{
    // The region's outline is a ring of edges linked by mNext, and its corners are the start
    // points of those edges. They are gathered first because every triangle of the fan needs the
    // first corner.
    std::vector<Vec3D> corners;
    const StellationEdge* e = mEdge;
    for (int i = 0; e && i < kDrawWalkLimit; ++i)
    {
        corners.push_back(Place(frame, e->mStart->mPos));
        e = e->mNext;
        // The test comes after the step: at the top of the loop the first edge would already match
        // and the ring would end with no corner.
        if (e == mEdge)
            break;
    }
    // Fewer than three corners enclose no area, and with none or one the unsigned subtraction
    // below would wrap round to a huge size.
    if (corners.size() < 3)
        return;
    std::vector<Vec3D> fan;
    fan.reserve(3 * (corners.size() - 2));
    // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4, nine points in all. A fan from one
    // corner fills the region correctly because the region is convex.
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        fan.insert(fan.end(), {corners[0], corners[i], corners[i + 1]});
    CurrentSceneDrawer().DrawTriangles(fan.data(), int(fan.size() / 3));
}

void StellationFacet::DrawGL(const Transform3D& frame) const
{
    // A region on the centre fills every rotation's slot: it is drawn once, blending included.
    for (size_t i = 0; i < mRegions.size(); ++i)
        if (mRegions[i] && std::find(mRegions.begin(), mRegions.begin() + long(i), mRegions[i]) == mRegions.begin() + long(i))
            mRegions[i]->DrawGL(frame);
}

// Floods outwards from this region with an explicit stack and appends two placed points for an
// edge it accepts. The regions reached keep kRegionVisited set, so ClearVisited has to run from
// the same region before another flood can cover that ground again.
void StellationRegion::CollectEdgesFlood(const Transform3D& frame, std::vector<Vec3D>& out)
{
    std::vector<StellationRegion*> stack{this};
    // A region is marked when it is pushed, not when it is popped; otherwise one with several
    // neighbours in the flood could be stacked more than once.
    mFlags |= kRegionVisited;
    while (!stack.empty())
    {
        StellationRegion* region = stack.back();
        stack.pop_back();
        StellationEdge* e = region->mEdge;
        for (int i = 0; e && i < kDrawWalkLimit; ++i)
        {
            // An edge flagged as on the surface is neither drawn nor crossed, which is what bounds
            // the flood. An edge without a twin has nothing across it and is passed over in the
            // same way.
            if (!(e->mFlags & kEdgeOnSurface) && e->mTwin)
            {
                const SegVert* end = e->GetEnd();
                if (end)
                {
                    out.push_back(Place(frame, e->mStart->mPos));
                    out.push_back(Place(frame, end->mPos));
                }
                StellationRegion* across = e->mTwin->mRegion;
                if (across && !(across->mFlags & kRegionVisited))
                {
                    across->mFlags |= kRegionVisited;
                    stack.push_back(across);
                }
            }
            e = e->mNext;
            if (e == region->mEdge)
                break;
        }
    }
}

// Collects the segments once and sends them either to the canvas or to the scene drawer. The
// regions stay marked as visited afterwards, and a second call before ClearVisited would stop at
// the marked neighbours.
void StellationRegion::DrawEdgesFlood(const Transform3D& frame, bool threeD, PrintCanvas* canvas, const Affine2D* map,
                                      const ColorRGB& colour)
{
    std::vector<Vec3D> ends;
    CollectEdgesFlood(frame, ends);
    if (ends.empty())
        return;
    if (canvas)
    {
        // Paper takes the placed x and y, drops the height, applies the map if there is one and
        // rounds to whole units: 12.4 becomes 12, 12.5 becomes 13 and -12.5 becomes -13.
        const auto pagePoint = [&](const Vec3D& p) {
            const Vec2D flat{p.x, p.y};
            const Vec2D q = map ? map->Apply(flat) : flat;
            return std::pair<int, int>{int(std::lround(q.x)), int(std::lround(q.y))};
        };
        // The points come in pairs, start then end, so the step is two; the segments are separate
        // strokes, not one connected path.
        for (size_t i = 0; i + 1 < ends.size(); i += 2)
        {
            const auto [x0, y0] = pagePoint(ends[i]);
            const auto [x1, y1] = pagePoint(ends[i + 1]);
            canvas->MoveTo(x0, y0);
            canvas->LineTo(x1, y1);
        }
        return;
    }
    // The height is dropped after the frame has been applied, so a flat view gets the placed
    // segments projected along z.
    if (!threeD)
        for (Vec3D& p : ends)
            p.z = 0.0;
    std::vector<float> colours;
    // The drawer takes one RGBA colour per segment, not per point: 6 points are 3 segments and
    // need 12 floats, twice the number of points.
    colours.reserve(ends.size() * 2);
    for (size_t i = 0; i < ends.size() / 2; ++i)
        colours.insert(colours.end(), {colour.r, colour.g, colour.b, 1.0f});
    CurrentSceneDrawer().DrawLines(ends.data(), colours.data(), int(ends.size() / 2));
}

// Walks the same ring of edges as DrawGL, but maps the corners straight from diagram to paper
// coordinates, with no frame between.
void StellationRegion::Draw2D(const Affine2D& map, PaperOutput& out) const
{
    std::vector<Vec2D> corners;
    const StellationEdge* e = mEdge;
    for (int i = 0; e && i < kDrawWalkLimit; ++i)
    {
        corners.push_back(map.Apply(e->mStart->mPos));
        e = e->mNext;
        if (e == mEdge)
            break;
    }
    // Regions of a line arrangement are convex: the fan fills them.
    if (corners.size() >= 3)
        out.FillPolygon2D(int(corners.size()), corners.data());
}

void StellationFacet::Draw2D(const Affine2D& map, PaperOutput& out) const
{
    for (size_t i = 0; i < mRegions.size(); ++i)
        if (mRegions[i] && std::find(mRegions.begin(), mRegions.begin() + long(i), mRegions[i]) == mRegions.begin() + long(i))
            mRegions[i]->Draw2D(map, out);
}

// Takes back the marks of a flood by following them from region to region. Unlike the flood it
// also crosses surface edges, so marks left by a neighbouring flood go too. It must start from a
// marked region: from an unmarked one it returns at once, whatever is marked elsewhere.
void StellationRegion::ClearVisited()
{
    if (!(mFlags & kRegionVisited))
        return;
    std::vector<StellationRegion*> stack{this};
    mFlags &= ~kRegionVisited;
    while (!stack.empty())
    {
        StellationRegion* region = stack.back();
        stack.pop_back();
        StellationEdge* e = region->mEdge;
        for (int i = 0; e && i < kDrawWalkLimit; ++i)
        {
            StellationRegion* across = e->mTwin ? e->mTwin->mRegion : nullptr;
            if (across && (across->mFlags & kRegionVisited))
            {
                // Clearing the mark before the push is what ends this walk, since a region whose
                // mark is gone is not entered again.
                across->mFlags &= ~kRegionVisited;
                stack.push_back(across);
            }
            e = e->mNext;
            if (e == region->mEdge)
                break;
        }
    }
}

// ---- The diagram ----

bool StellationDiagram::GetFacetColour(const StellationFacet* facet, int scheme, const ColorRGB& previous,
                              ColorRGB& out) const
{
    // The colour is set in each case, even where the result is false, because the caller keeps it
    // as the previous colour and still draws hidden facets while picking.
    switch (scheme)
    {
    case 0:
    case 1:
    {
        // Schemes 0 and 1 share their colours and differ in what they show: scheme 0 shows any
        // facet, scheme 1 hides those that are neither front nor back.
        const int side = facet->GetSideClass();
        out = side == kFacetSideFront ? kFrontColour
              : side == kFacetSideBack ? kBackColour
              : side == kFacetSideInternal ? kInternalColour
                                           : kOffColour;
        return scheme == 0 || side == kFacetSideFront || side == kFacetSideBack;
    }
    case 2:
        GetPaletteColor(facet->mIndex, out, 0);
        return true;
    case 3:
        // In a reflexible type, a facet flagged as the second of a chiral pair repeats the colour
        // passed in. The two match as long as the second directly follows its partner in the facet
        // list, so the order of that list matters here.
        if ((mType->mFlags & kFaceTypeReflexible) && (facet->mFlags & kFacetChiralSecond))
            out = previous;
        else
            GetPaletteColor(facet->mIndex, out, 0);
        return true;
    case 4:
        GetPaletteColor(facet->mRing, out, 0);
        return true;
    default:
        // Facets are coloured by the layer of the cell below them; one with no such cell, or whose
        // cell has no layer, asks the palette for -1.
        GetPaletteColor(facet->mCellBelow && facet->mCellBelow->mLayer ? facet->mCellBelow->mLayer->mNumber : -1, out,
                        0);
        return true;
    }
}

// Draws the facets in list order while tracking the blend mode and material last set, so that the
// drawer is called on a change. Unused facets are told apart by transparency in a normal drawing
// and by a greyer colour in a faded one.
void StellationDiagram::DrawDiagramFacets(const Transform3D& frame, int flags)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool picking = drawer.IsPicking();
    const bool normal = !(flags & kDiagramFaded);
    const int scheme = StellationDiagramColorScheme();
    const int unusedBlend = GetStellationSettings().transparencyStyle;
    // Setting the mode returns the one it replaces, which is put back at the end; the local blend
    // starts at 0 to agree with what was just set.
    const int blendOnEntry = drawer.SetBlendMode(0);
    int blend = 0;
    ColorRGB previous{0.5f, 0.5f, 0.5f};
    // No facet has a negative alpha, so the first one drawn is sure to set its material.
    ColorRGB current{-1.0f, -1.0f, -1.0f};
    float currentAlpha = -1.0f;
    for (const StellationFacet* f = mFacets; f; f = f->next)
    {
        ColorRGB c;
        const bool shown = GetFacetColour(f, scheme, previous, c);
        // Stored before the fading and before a hidden facet is skipped, so a chiral partner
        // inherits the full colour and is faded on its own account.
        previous = c;
        // While picking, hidden facets are drawn as well, so they can still be selected.
        if (!shown && !picking)
            continue;
        if (picking)
            drawer.SetGLSelectionItem(kPickItemDiagramFacet, f->mIndex);
        float alpha = 1.0f;
        if (!f->IsUsed())
        {
            if (normal)
                alpha = kUnusedAlpha;
            else
                c = Faded(c);
        }
        // A used facet goes back to mode 0 even straight after a transparent one, so the mode can
        // switch several times in one pass.
        const int wantedBlend = normal && !f->IsUsed() ? unusedBlend : 0;
        if (wantedBlend != blend)
        {
            drawer.SetBlendMode(wantedBlend);
            blend = wantedBlend;
        }
        // Colours are set only when they change: long diagrams have runs of one colour.
        if (!SameColour(c, current) || alpha != currentAlpha)
        {
            drawer.SetMaterialColor4f(c.r, c.g, c.b, alpha);
            current = c;
            currentAlpha = alpha;
        }
        f->DrawGL(frame);
    }
    if (picking)
        drawer.ClearGLSelectionItem();
    drawer.SetBlendMode(blendOnEntry);
}

// Draws each complete line as one segment from end to end and, if the settings ask for it,
// overlays the parts that belong to the original face's boundary with a thicker stroke.
void StellationDiagram::DrawDiagramLines(const Transform3D& frame)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const StellationSettings& settings = GetStellationSettings();
    const ColorRGB& c = settings.diagramLineColor;
    std::vector<Vec3D> ends;
    std::vector<Vec3D> original;
    for (const StellationLine* line = mLineEqns; line; line = line->mNext)
    {
        // A line without both end edges has no extent in the diagram to draw.
        if (!line->mFirstEdge || !line->mLastEdge)
            continue;
        ends.push_back(Place(frame, line->mFirstEdge->mStart->mPos));
        // The last edge points back along the line, so its start is the line's far end. That is
        // also why the walk below stops at the edge whose twin is the last edge.
        ends.push_back(Place(frame, line->mLastEdge->mStart->mPos));
        if (!settings.showOriginalEdges)
            continue;
        const StellationEdge* e = line->mFirstEdge;
        for (int i = 0; e && i < kDrawWalkLimit; ++i)
        {
            const SegVert* end = e->GetEnd();
            // The boundary flag may sit on either half of an edge, and the walk sees one half, so
            // both are tested.
            if (end && ((e->mFlags & kEdgeOnOriginalBoundary) ||
                        (e->mTwin && (e->mTwin->mFlags & kEdgeOnOriginalBoundary))))
            {
                original.push_back(Place(frame, e->mStart->mPos));
                original.push_back(Place(frame, end->mPos));
            }
            if (e->mTwin == line->mLastEdge)
                break;
            // The next edge on the line is found by turning about the vertex where this one ends,
            // because mNext would follow the region's outline instead.
            e = e->FindOnLineAroundVertex(line);
        }
    }
    const auto draw = [&](const std::vector<Vec3D>& segments) {
        std::vector<float> colours;
        colours.reserve(segments.size() * 2);
        for (size_t i = 0; i < segments.size() / 2; ++i)
            colours.insert(colours.end(), {c.r, c.g, c.b, 1.0f});
        drawer.DrawLines(segments.data(), colours.data(), int(segments.size() / 2));
    };
    if (!ends.empty())
        draw(ends);
    if (!original.empty())
    {
        // Four times the width in force: reading it means setting one.
        const float width = drawer.SetLineWidth(1.0f);
        drawer.SetLineWidth(kOriginalEdgeWidth * width);
        // These go on after the thin lines, over the same ground, and the width is put back before
        // returning.
        draw(original);
        drawer.SetLineWidth(width);
    }
}

// Vertices, if wanted, come first; kDiagramVertsOnly implies them and leaves out facets and lines.
void StellationDiagram::DrawDiagram(const Transform3D& frame, int flags)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    if (flags & (kDiagramVerts | kDiagramVertsOnly))
    {
        const float size = drawer.SetPointSize(GetElementDisplayOptions().mVertSize * drawer.PointScale());
        // The count runs on from the outer vertices into the others: with 3 outer vertices, the
        // first of the second list is picked as number 3. The diagram's vertex labels count in the
        // same way.
        int n = 0;
        for (SegVert* list : {mOuterVerts, mVerts})
            for (const SegVert* v = list; v; v = v->mNext, ++n)
            {
                drawer.SetGLSelectionItem(kPickItemDiagramVert, n);
                const Vec3D p = Place(frame, v->mPos);
                drawer.DrawPoints(&p, 1);
            }
        drawer.ClearGLSelectionItem();
        drawer.SetPointSize(size);
        if (flags & kDiagramVertsOnly)
            return;
    }
    DrawDiagramFacets(frame, flags);
    DrawDiagramLines(frame);
}

void StellationDiagram::DrawDiagramOnFace(const FaceVert* face, const Vec3D& offset, double scale, int flags)
{
    if (face)
        DrawDiagram(FaceFrame(face, offset, scale), flags);
}

// Draws the current stellation's facets on one face, taking the side of the face that is turned to
// the viewer. A coplanar copy draws nothing.
void StellationDiagram::DrawUsedFacetsOnFace(const FaceVert* face, const Vec3D& offset)
{
    if (!face || mType->IsCoplanarCopy())
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const double scale = mType->mPoly ? mType->mPoly->mDisplayScale : 1.0;
    const Transform3D frame = FaceFrame(face, offset, scale);
    Vec3D foot;
    // The facing test needs the face's centre where it is really drawn, moved by the offset and
    // then scaled, just as FaceFrame places its origin.
    Vec3Add(foot, face->mCentre, offset);
    Vec3Scale(foot, foot, scale);
    const bool front = drawer.IsFacingViewer(foot, face->mZAxis);
    const bool picking = drawer.IsPicking();
    const int count = face->mList ? face->mList->mCount : 0;
    int n = 0;
    for (const StellationFacet* f = mUsedFacets; f; f = f->mNextUsed, ++n)
    {
        const bool back = (f->mFlags & kFacetBack) != 0;
        // Skips back facets when the front faces the viewer and front facets when it does not. The
        // loop still advances n for a skipped facet, so pick numbers do not depend on the viewing
        // side.
        if (back == front)
            continue;
        // Packs face and facet into one number: with 12 faces, face 5 and facet 2 give 5 + 12 * 2
        // = 29, and 29 modulo 12 and 29 / 12 give them back. This relies on the face's index being
        // below the list's count.
        if (picking)
            drawer.SetGLSelectionItem(face->IsVert() ? kPickItemVertFacet : kPickItemFaceFacet,
                                      face->mIndex + count * n);
        f->DrawGL(frame);
    }
    if (picking)
        drawer.ClearGLSelectionItem();
}

// Drops the cached segments and releases their memory; the next DrawCellLines that needs them
// collects them again.
void StellationDiagram::ForgetCellLines()
{
    mCellLineEnds.clear();
    mCellLineEnds.shrink_to_fit();
    mCellLinesKnown = false;
}

void StellationDiagram::CollectCellLines()
{
    mCellLineEnds.clear();
    // Set even if nothing is found, so an empty result is remembered too and not collected again
    // on the next draw.
    mCellLinesKnown = true;
    // The other half draws a segment when its region is drawn too and comes first in the list.
    std::unordered_map<const StellationRegion*, int> order;
    order.reserve(size_t(std::max(mNumRegions, 0)));
    int index = 0;
    for (const StellationRegion* r = mFirstRegion; r; r = r->next)
        order.emplace(r, index++);
    // Orders two regions by their place in the diagram's list. If either is absent the answer is
    // false, so an edge is then drawn from both sides rather than lost.
    const auto before = [&order](const StellationRegion* a, const StellationRegion* b) {
        const auto ia = order.find(a);
        const auto ib = order.find(b);
        return ia != order.end() && ib != order.end() && ia->second < ib->second;
    };
    // A region on the centre fills every rotation's slot of its facet: it is walked once.
    std::unordered_set<const StellationRegion*> walked;
    for (const StellationFacet* f = mUsedFacets; f; f = f->mNextUsed)
        for (const StellationRegion* region : f->mRegions)
        {
            if (!region || !walked.insert(region).second)
                continue;
            const StellationEdge* e = region->mEdge;
            for (int i = 0; e && i < kDrawWalkLimit; ++i)
            {
                const StellationRegion* across = e->mTwin ? e->mTwin->mRegion : nullptr;
                // With used regions at places 3 and 7 sharing an edge, the walk of 7 leaves it to
                // 3, and the walk of 3 draws it. If the region across is unused, this side draws
                // the edge itself.
                const bool otherDraws = InUsedFacet(across) && before(across, region);
                const SegVert* end = e->GetEnd();
                // An edge with nothing across it is the outline of the diagram, never between cells.
                if (!(e->mFlags & kEdgeOnSurface) && !otherDraws && end && across)
                {
                    mCellLineEnds.push_back(e->mStart->mPos);
                    mCellLineEnds.push_back(end->mPos);
                }
                e = e->mNext;
                if (e == region->mEdge)
                    break;
            }
        }
}

// Draws the cached cell lines on one face. The cache holds diagram coordinates, so the same points
// serve any face, offset and scale.
void StellationDiagram::DrawCellLines(const FaceVert* face, const Vec3D& offset, double scale)
{
    const StellationSettings& settings = GetStellationSettings();
    if (!face || !settings.showCellLines || !GetStellationOf(mType))
        return;
    // The surface edges are marked after each cell change; this builds the stellation when needed.
    if (MarkAllUsedSegVerts(GetStellationOf(mType)) < 0)
        return;
    // The marking has to come before this, since CollectCellLines decides by the surface flags on
    // the edges.
    if (!mCellLinesKnown)
        CollectCellLines();
    if (mCellLineEnds.empty())
        return;
    Transform3D frame;
    frame.SetFrameToWorld(face->mCentre, face->mXAxis, face->mYAxis, face->mZAxis);
    std::vector<Vec3D> ends;
    ends.reserve(mCellLineEnds.size());
    for (const Vec2D& p : mCellLineEnds)
    {
        // Placing, moving and then scaling gives the same point as FaceFrame would: with centre
        // (0,0,2), offset (0,0,1), scale 2 and the usual axes, the point (1,0) goes to (1,0,2),
        // (1,0,3) and then (2,0,6).
        Vec3D q = Place(frame, p);
        Vec3AddTo(q, offset);
        Vec3Scale(q, q, scale);
        ends.push_back(q);
    }
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lighting = drawer.SetLighting(false);
    const ColorRGB& c = settings.cellLineColor;
    std::vector<float> colours;
    colours.reserve(ends.size() * 2);
    for (size_t i = 0; i < ends.size() / 2; ++i)
        colours.insert(colours.end(), {c.r, c.g, c.b, 1.0f});
    drawer.DrawLines(ends.data(), colours.data(), int(ends.size() / 2));
    drawer.SetLighting(lighting);
}

void StellationDiagram::CollectDiagramPoints(std::vector<Vec2D>& points) const
{
    for (const SegVert* list : {mOuterVerts, mVerts})
        for (const SegVert* v = list; v; v = v->mNext)
            points.push_back(v->mPos);
}

// Corners shared by neighbouring regions are added more than once, which does no harm where the
// points serve to extend a fit.
void StellationDiagram::CollectUsedFacetPoints(std::vector<Vec2D>& points) const
{
    for (const StellationFacet* f = mUsedFacets; f; f = f->mNextUsed)
        for (const StellationRegion* region : f->mRegions)
        {
            const StellationEdge* e = region ? region->mEdge : nullptr;
            for (int i = 0; e && i < kDrawWalkLimit; ++i)
            {
                points.push_back(e->mStart->mPos);
                e = e->mNext;
                if (e == region->mEdge)
                    break;
            }
        }
}

// The fit is extended in the diagram's own plane, at height 0, with no face frame applied; a
// diagram without vertices leaves it as it was.
void StellationDiagram::ExtendFitByVerts(FitPointSink& fit) const
{
    std::vector<Vec2D> points;
    CollectDiagramPoints(points);
    for (const Vec2D& p : points)
        fit.ExtendFit(Vec3D{p.x, p.y, 0.0});
}

void StellationDiagram::ExtendFitByUsedFacets(FitPointSink& fit) const
{
    std::vector<Vec2D> points;
    CollectUsedFacetPoints(points);
    for (const Vec2D& p : points)
        fit.ExtendFit(Vec3D{p.x, p.y, 0.0});
}

// The axes are scaled as well as the origin, so lengths within the diagram grow with the face. The
// offset is added before scaling: centre (0,0,2), offset (0,0,1) and scale 2 put the origin at
// (0,0,6).
Transform3D StellationDiagram::FaceFrame(const FaceVert* face, const Vec3D& offset, double scale)
{
    Vec3D origin, x, y, z;
    Vec3Add(origin, face->mCentre, offset);
    Vec3Scale(origin, origin, scale);
    Vec3Scale(x, face->mXAxis, scale);
    Vec3Scale(y, face->mYAxis, scale);
    Vec3Scale(z, face->mZAxis, scale);
    Transform3D frame;
    frame.SetFrameToWorld(origin, x, y, z);
    return frame;
}
