/*
 * Draws faces and vertices as points, lines and text into the current SceneDrawer. Single elements
 * emit their corners, sides, number or label. A vertex can also draw its faceting diagram, for
 * which the rest of its list is first projected into the vertex's own frame and then used for
 * chords, dots and labels. The list-wide label passes work in two stages: candidates are offered
 * to a SceneLabelCells, and only those it keeps become text. Face labels may be put aside in the
 * innermost live WaitingFaceTexts until its Draw is called. Lighting, depth and blend modes
 * changed on the way are put back, while line width and point size are partly reset to standard
 * values instead.
 */
#include "kernel/ColorToHtml.h"
#include "kernel/FaceImage.h"
#include "kernel/LabelSpacing.h"
#include "kernel/LineBatch.h"
#include "kernel/PickedPoints.h"
#include "kernel/Polygon3D.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SceneLabelCells.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "kernel/Vec4D.h"
#include "kernel/ViewTypes.h"
#include "model/DrawnPolygon.h"
#include "model/Edge.h"
#include "model/ElemList.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FacetingSettings.h"
#include "model/FaceVert.h"
#include "model/LabelText.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/FaceVertCorners.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Either bit is enough to switch on the labels, so these masks are tested for non-zero and not for
// equality.
constexpr int kFaceLabelBits = kDiagnosticFaceNumbers | kDiagnosticFaceTypeNumbers;
constexpr int kVertexLabelBits = kDiagnosticVertexNumbers | kDiagnosticVertexTypeNumbers;
// The pick kinds are passed to SetGLSelectionItem beside a number: the element's mIndex for a
// vertex or face, the facet's position in the faceted model for a facet line.
constexpr int kPickVertex = 28;
constexpr int kPickFace = 29;
constexpr int kPickFacetLine = 14;  // a facet of the faceted polyhedron

// The offset comes before the scale, so o is in model units: p = (1, 0, 0), o = (0, 0, 2) and s =
// 3 give (3, 0, 6).
Vec3D OffsetScaled(const Vec3D& p, const Vec3D& o, double s)
{
    Vec3D out;
    Vec3Add(out, p, o);
    Vec3Scale(out, out, s);
    return out;
}

// The exploded anchor (centroid + (e - 1) centre) s; without the explosion term at exactly 1.
Vec3D ExplodedCentroid(const FaceVert& e, double s, double explosion)
{
    // mCentre is the foot of the perpendicular from the model centre, so the shift runs along the
    // plane's normal. A face at distance 2 with explosion 1.5 moves out by 1 to distance 3, and s
    // then scales the result.
    Vec3D anchor = e.mCentroid;
    if (explosion != 1.0)
        Vec3AddScaledTo(anchor, explosion - 1.0, e.mCentre);
    Vec3Scale(anchor, anchor, s);
    return anchor;
}

// A chord that ProjectSide gave in the element's plane, back in model space and then offset and
// scaled.
void AddLocalChord(LineBatch& batch, const Transform3D& toModel, const Vec2D& a, const Vec2D& b, const Vec3D& o,
                   double s)
{
    // The 2D points lie in the element's plane, hence z = 0. toModel has to undo the very frame
    // that ProjectSide was given, with the same flip, or the chord lands elsewhere.
    Vec3D pa, pb;
    toModel.Apply(pa, Vec3D{a.x, a.y, 0.0});
    toModel.Apply(pb, Vec3D{b.x, b.y, 0.0});
    batch.Add(OffsetScaled(pa, o, s), OffsetScaled(pb, o, s));
}

// The two ends of a side in one order whatever face draws it, so that both faces emit the same line.
void AddOrdered(LineBatch& batch, const FaceVert* a, const Vec3D& pa, const FaceVert* b, const Vec3D& pb)
{
    // The order follows the combined index of the corners and not the direction in which a face
    // runs through them: corners 7 and 3 give a line from 3 to 7 from either face.
    if (FaceVert::GetCombinedIndex(a) <= FaceVert::GetCombinedIndex(b))
        batch.Add(pa, pb);
    else
        batch.Add(pb, pa);
}

// Being in the same ring is not enough: coplanar members may lie apart, and one label can stand
// only at one centroid. The element itself passes through this test too, so a hidden one does not
// count.
bool RingMemberCounts(const FaceVert* member, const FaceVert* element)
{
    return !(member->mFlags & FaceVert::kHidden) && Vec3Equal(member->mCentroid, element->mCentroid, kTol);
}

// The mean edge length of the element's side, or of the other side.
double MeanEdgeLength(const FaceVert* element, bool otherSide)
{
    return element->mPoly ? (otherSide ? element->GetOtherSide() : element->GetSide()).GetMeanEdgeLength() : 1.0;
}

// Missing neighbours are passed over, so an element whose neighbours are all null counts as having
// them hidden. One with no sides does not.
bool AllNeighboursHidden(const FaceVert* m)
{
    if (m->mNumSides <= 0)
        return false;
    for (int j = 0; j < m->mNumSides; ++j)
        if (m->mNeighbours[j] && !(m->mNeighbours[j]->mFlags & FaceVert::kHidden))
            return false;
    return true;
}
}  // namespace

ColorRGB FaceVert::GetDrawColor() const
{
    if (mPoly && FacetsExist(*mPoly))
    {
        // Without a drawn polygon there is no plane to compare with, and the point is green like
        // those that lie in the plane.
        const Polygon3D* polygon = mPoly->mCurrentDrawnPolygon;
        if (!polygon || polygon->IsInPlane(mPoint))
            return ColorRGB{0.0f, 1.0f, 0.0f};
        return ColorRGB{0.8f, 0.0f, 0.0f};
    }
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    return options.mColorVertsSameAsDualFace ? mColor : options.mDefaultVertColor;
}

void FaceVert::DrawCornerPoints(const Vec3D& o, double s) const
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    for (int i = 0; i < mNumSides; ++i)
    {
        const FaceVert* corner = mNeighbours[i];
        // mPoint of an infinite corner is a direction, which has no place to draw a dot at.
        if (!corner || IsInfinite(corner) || PolyElement::IsHidden(corner, drawer.ShowsDual()))
            continue;
        drawer.SetMaterialColor(corner->GetDrawColor());
        const Vec3D point = OffsetScaled(corner->mPoint, o, s);
        drawer.DrawPoints(&point, 1);
    }
}

void FaceVert::DrawSide(int i, const Vec3D& o, double s, bool noWiden, LineBatch& batch)
{
    // This comes before the remainder below, which would divide by zero for an element without
    // sides.
    if (mNumSides <= 0)
        return;
    const int j = (i + 1) % mNumSides;
    const FaceVert* a = mNeighbours[i];
    const FaceVert* b = mNeighbours[j];
    if (!a || !b)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    // An element may lack its edge array. Its sides are still drawn then, but can be neither
    // hidden nor widened as the selection.
    const Edge* edge = mEdges ? mEdges[i] : nullptr;
    if (edge && PolyElement::IsHidden(edge, drawer.ShowsDual()))
        return;
    const float width = GetRenderSettings().edgeWidth;
    const bool widen = edge && !noWiden && mPoly && mPoly->mSelectedElement == edge && CurrentSceneDrawer().ShowsSelection();
    if (widen)
    {
        // The width is state of the drawer and not of a line, so lines already waiting must go out
        // at the old width first. The flush at the end does the same for the wide line.
        batch.Flush();
        drawer.SetLineWidth(width * 3.0f * drawer.LineScale());
    }
    if (IsInfinite(a) || IsInfinite(b))
    {
        // The two transforms are a pair, model to plane and back, and so must take the same flip.
        const Transform3D frame = GetWorldToLocal(false);
        const Transform3D toModel = GetLocalFrame(false);
        Vec2D points[5];
        // The strip to an infinite corner has two long sides. Side i leaves corner i, which is the
        // chord from point 1 to 2 when a is infinite; it arrives at corner j, which is the chord
        // from 0 to 3 when b is. If both are infinite, a decides. Any count but five means there
        // is no strip, and nothing is added.
        if (IsInfinite(a))
        {
            if (ProjectSide(i, frame, points) == 5)
                AddLocalChord(batch, toModel, points[1], points[2], o, s);
        }
        else if (ProjectSide(j, frame, points) == 5)
            AddLocalChord(batch, toModel, points[0], points[3], o, s);
    }
    else
        AddOrdered(batch, a, OffsetScaled(a->mPoint, o, s), b, OffsetScaled(b->mPoint, o, s));
    if (widen)
    {
        // The wide line leaves the batch before the width returns to the one in the render
        // settings. That need not be the width found on entry, so callers should expect the
        // settings' width afterwards.
        batch.Flush();
        drawer.SetLineWidth(width * drawer.LineScale());
    }
}

void FaceVert::DrawHalfSide(int i, const Vec3D& o, double s, bool firstHalf, LineBatch& batch)
{
    if (mNumSides <= 0)
        return;
    // Adding mNumSides before the remainder keeps the index from going negative: for i = 0 of 5
    // sides it gives 4.
    const int before = (i + mNumSides - 1) % mNumSides;
    const FaceVert* p = mNeighbours[before];
    const FaceVert* q = mNeighbours[i];
    if (!p || !q)
        return;
    if (IsInfinite(p) || IsInfinite(q))
    {
        Vec2D points[5];
        // Only one corner is projected, the infinite one; when both are infinite it is q.
        if (ProjectSide(IsInfinite(q) ? i : before, GetWorldToLocal(false), points) != 5)
            return;
        const Transform3D toModel = GetLocalFrame(false);
        if (firstHalf)
            AddLocalChord(batch, toModel, points[0], points[3], o, s);
        else
            AddLocalChord(batch, toModel, points[1], points[2], o, s);
        return;
    }
    // The side is halved after the offset and before the scale. With no offset, s = 2 and corners
    // at x = 0 and x = 4, the first half runs from 0 to 4 and the second from 4 to 8.
    Vec3D from, to, mid;
    Vec3Add(from, p->mPoint, o);
    Vec3Add(to, q->mPoint, o);
    Vec3Midpoint(mid, from, to);
    if (firstHalf)
        to = mid;
    else
        from = mid;
    Vec3Scale(from, from, s);
    Vec3Scale(to, to, s);
    // The order goes by the corners p and q although one end is the midpoint, so a half keeps the
    // direction that its whole side has.
    AddOrdered(batch, p, from, q, to);
}

void FaceVert::DrawSides(const Vec3D& o, double s)
{
    // One batch serves all sides, with the colour set anew before each. DrawSide may flush it
    // midway for the selected edge.
    LineBatch batch;
    for (int i = 0; i < mNumSides; ++i)
    {
        Edge* edge = mEdges ? mEdges[i] : nullptr;
        batch.SetColor(*PolyElement::GetColor(edge));
        DrawSide(i, o, s, false, batch);
    }
}

void FaceVert::DrawNumber(double s, double explosion) const
{
    if (mFlags & kHidden)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool wasLit = drawer.SetLighting(false);
    // Sixteen bytes hold any 32-bit number: at most 11 characters and the terminating null.
    char text[16];
    std::snprintf(text, sizeof text, "%d", GetNumber(this));
    const ColorRGB white{1.0f, 1.0f, 1.0f};
    drawer.DrawAxisTriad(text, ExplodedCentroid(*this, s, explosion), mXAxis, mYAxis, mZAxis, 0.3, &white);
    drawer.SetLighting(wasLit);
}

bool FaceVert::ShouldDrawText() const
{
    const bool numbers = (GetDiagnosticLabelFlags() & kFaceLabelBits) != 0;
    const bool showText = GetElementDisplayOptions().mShowText;
    // Without numbers a label needs the option and some text in the list, so the flags and the
    // ring need not be looked at for lists without texts.
    if (!numbers && !(mList && mList->HasTexts() && showText))
        return false;
    // The ring's label is gathered by the member flagged kIsCopConcentric; one flagged to be
    // skipped draws none of its own, even with numbers on.
    if (mFlags & kSkipCopConcentric)
        return false;
    bool hasText = false;
    if (mFlags & kIsCopConcentric)
    {
        const FaceVert* m = this;
        do
        {
            // A text on any visible member with the same centroid is enough, and the walk stops at
            // the first. A null link ends it as well as the return to this element.
            hasText = RingMemberCounts(m, this) && m->HasText();
            m = m->mNextCoplanar;
        } while (!hasText && m && m != this);
    }
    else
        hasText = !(mFlags & kHidden) && HasText();
    // Numbers need no text. The element's own hidden flag is decisive in both cases: a hidden one
    // draws nothing, even if the ring walk found a text on a visible member.
    if ((showText && hasText) || numbers)
        return !(mFlags & kHidden);
    return false;
}

namespace
{
// The label's size for the face's own mean edge.
double FaceTextSize(const FaceVert& face, Poly* poly)
{
    // This must agree with the size that DrawText works out, because the callers use it to pass
    // over labels beforehand. Faces are side 0 and vertices side 1 here, the opposite of the
    // numbering in DrawTextLabels.
    return poly ? poly->GetTextSize(face.IsVert() ? 1 : 0, MeanEdgeLength(&face, false)) : 1.0;
}
}  // namespace

void FaceVert::DrawText(const Vec3D& anchor, const Vec3D& direction, const Vec3D& normal, const Vec3D* outline,
                        int outlineCount, const SceneTextReach* reach)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const uint32_t settings = GetRenderSettings().faceTextSettings;
    const double mean = MeanEdgeLength(this, false);
    double size = mPoly ? mPoly->GetTextSize(IsVert() ? 1 : 0, mean) : 1.0;
    Vec3D at = anchor;
    // The lift by the sphere radius comes before the reach test, so a kit label is judged where it
    // will really stand.
    if (IsKitStyle() && mPoly)
        Vec3AddScaledTo(at, mPoly->GetVertexSphereRadius(IsVert() ? 1 : 0, mean), normal);
    // Page units have no reach test. Otherwise the caller's reach is used, or one is fetched for
    // this single label, which is why passes over many labels fetch it once and hand it in.
    if (!drawer.DrawsPageUnits() && !(reach ? *reach : drawer.GetSceneTextReach(settings)).Shows(at, size))
        return;
    // The conversion waits until after the reach test, which works with the size in model units.
    if (drawer.DrawsPageUnits())
        size = GetUnitSettings().ModelToTwips(size);

    LabelDrawState state(mPoly);
    LabelText label(mPoly, kDiagnosticFaceTypeNumbers, kDiagnosticFaceNumbers);
    const FaceVert* m = this;
    // Only an element flagged kIsCopConcentric walks its ring; any other adds just itself. Members
    // that do not count are stepped over, whereas a refusal by AddMember ends the label.
    do
    {
        if (RingMemberCounts(m, this) && !label.AddMember(m))
            break;
        m = (mFlags & kIsCopConcentric) ? m->mNextCoplanar : nullptr;
    } while (m && m != this);

    const int flags = mPoly && this == mPoly->mSelectedFace && CurrentSceneDrawer().ShowsSelection() ? kSceneTextSelected : 0;
    // The text offset is set from this element's radius right before its own text, since each
    // element has another radius.
    if ((settings & 0xf) == 3)
        SetTextOffset(GetRadius(), 1);
    // In net views the depth mode is off only while the text is drawn, and the former mode returns
    // afterwards.
    const bool net = (drawer.ViewTypeCode() & kViewFamilyNet) != 0;
    const bool depth = drawer.GetDepthMode();
    if (net)
        drawer.SetDepthMode(false);
    // The outline belongs to the caller and applies to this text alone. Taking the clip off
    // straight after keeps it away from later texts and from an array that may be gone. A count of
    // 0 stands for no outline.
    drawer.SetTextClip(outline, outlineCount);
    drawer.DrawSceneText(settings, at, size, label.Text(), flags, normal, &direction);
    drawer.SetTextClip(nullptr, 0);
    if (net)
        drawer.SetDepthMode(depth);
}

void FaceVert::DrawTextOnFace(double s, double explosion, const SceneTextReach* reach)
{
    if (!ShouldDrawText())
        return;
    // The early test below leaves kit labels out because DrawText lifts their anchor first: this
    // centroid is not yet the place where they appear.
    const Vec3D centroid = ExplodedCentroid(*this, s, explosion);
    // Most labels of a big model cannot be read: they are passed over before their outline is made.
    if (reach && !IsKitStyle() && !reach->Shows(centroid, FaceTextSize(*this, mPoly)))
        return;
    // A concentric ring shows as its widest member.
    FaceVert* widest = this;
    // Only a strictly larger radius replaces the current choice, so among equals the member met
    // first stays, beginning with this face.
    if (mFlags & kIsCopConcentric)
        for (FaceVert* m = mNextCoplanar; m && m != this; m = m->mNextCoplanar)
            if (m->GetRadius() > widest->GetRadius())
                widest = m;
    std::vector<Vec3D> outline;
    for (int i = 0; i < widest->mNumSides; ++i)
    {
        const FaceVert* corner = widest->mNeighbours[i];
        // A corner at infinity leaves the face unbounded: no outline to keep the text in.
        if (!corner || IsInfinite(corner) || (corner->mFlags & kInf))
        {
            outline.clear();
            break;
        }
        // Each corner takes the same shift and scale as the centroid, so text and outline stay
        // together. With explosion 1.5, mCentre (0, 0, 2) and s = 10, a corner at (1, 0, 2) goes
        // to (1, 0, 3) and then to (10, 0, 30).
        Vec3D p = corner->mPoint;
        if (explosion != 1.0)
            Vec3AddScaledTo(p, explosion - 1.0, mCentre);
        Vec3Scale(p, p, s);
        outline.push_back(p);
    }
    DrawText(centroid, mXAxis, mZAxis, outline.data(), int(outline.size()), reach);
}

namespace
{
// The other elements of a vertex's list where its faceting diagram places them, and the nearest of
// them, whose chords the diagram draws.
struct DiagramPlaces
{
    // others, places and placed run in step, one entry for each element; chordEnds holds positions
    // in them.
    std::vector<const FaceVert*> others;
    std::vector<Vec3D> places;  // in the diagram, z = 0
    std::vector<bool> placed;
    std::vector<size_t> chordEnds;  // ascending
};

// The list is walked once in its own order, leaving out the vertex itself and the elements flagged
// kSkip. A vertex without a list gives an empty result.
DiagramPlaces PlaceDiagramElements(const FaceVert& vertex, const Transform3D& frame)
{
    DiagramPlaces d;
    for (const FaceVert* r = vertex.mList ? vertex.mList->mFirst : nullptr; r; r = r->mNext)
    {
        if (r == &vertex || (r->mFlags & FaceVert::kSkip))
            continue;
        Vec2D p;
        const bool ok = vertex.ProjectNeighbour(r, frame, p);
        // An element with no finite projection is recorded all the same, with placed false, to
        // keep the arrays in step. Its place is only a direction, so users of the arrays must test
        // placed first.
        d.others.push_back(r);
        d.places.push_back(Vec3D{p.x, p.y, 0.0});
        d.placed.push_back(ok);
        if (ok)
            d.chordEnds.push_back(d.others.size() - 1);
    }
    // Chords join pairs, so their number grows with the square of the ends: 200 ends make up to
    // 200 * 199 / 2 = 19900 chords.
    const size_t limit = size_t(FaceVert::kFacetingChordElements);
    if (d.chordEnds.size() > limit)
    {
        // Nearness is measured in model space and not in the diagram. Equal distances are settled
        // by position, so the choice among them does not depend on how the partition runs.
        const auto nearer = [&](size_t a, size_t b) {
            const double da = Vec3Distance(d.others[a]->mPoint, vertex.mPoint);
            const double db = Vec3Distance(d.others[b]->mPoint, vertex.mPoint);
            return da != db ? da < db : a < b;
        };
        // nth_element only moves the nearest to the front, in no particular order, which is
        // cheaper than a full sort. The sort after the cut brings back the ascending order.
        std::nth_element(d.chordEnds.begin(), d.chordEnds.begin() + std::ptrdiff_t(limit), d.chordEnds.end(), nearer);
        d.chordEnds.resize(limit);
        std::sort(d.chordEnds.begin(), d.chordEnds.end());
    }
    return d;
}

// Calls chord(r, t, distance) for each chord of the diagram, the distance being its line's from
// the diagram's centre; two ends in one point make no line.
template <class Chord>
void ForEachDiagramChord(const DiagramPlaces& d, Chord chord)
{
    for (size_t i = 0; i < d.chordEnds.size(); ++i)
        for (size_t j = i + 1; j < d.chordEnds.size(); ++j)
        {
            const size_t r = d.chordEnds[i];
            const size_t t = d.chordEnds[j];
            // The diagram's centre is the origin, so the line's distance from it is |a x (b - a)|
            // / |b - a|. For a = (1, 0) and b = (0, 1) that is 1 / sqrt(2), about 0.707. The
            // length test also keeps the division away from zero.
            const Vec2D a{d.places[r].x, d.places[r].y};
            const Vec2D b{d.places[t].x, d.places[t].y};
            Vec2D along;
            Vec2Sub(along, b, a);
            const double length = Vec2Length(along);
            if (length > kTol)
                chord(r, t, std::fabs(Vec2Cross(a, along)) / length);
        }
}
}  // namespace

double FaceVert::GetMaxChordDistance()
{
    if (!mList)
        return 0.0;
    // A negative value marks the distance as not yet worked out. Zero is a real result, from a
    // diagram without chords or with all of them through the centre, and is kept like any other.
    if (mList->mMaxChordDistance >= 0.0)
        return mList->mMaxChordDistance;
    double best = 0.0;
    ForEachDiagramChord(PlaceDiagramElements(*this, GetWorldToLocal(false)),
                        [&](size_t, size_t, double distance) { best = std::max(best, distance); });
    mList->mMaxChordDistance = best;
    return best;
}

// All drawing here is in the vertex's own frame at z = 0, with no offset or scale. Picking draws
// only what can be picked and returns early; otherwise come chords, facets, dots, the measured
// points or the drawn polygon, and labels.
void FaceVert::DrawFacetingDiagram()
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const Transform3D frame = GetWorldToLocal(false);
    const DiagramPlaces diagram = PlaceDiagramElements(*this, frame);
    const std::vector<const FaceVert*>& others = diagram.others;
    const std::vector<Vec3D>& places = diagram.places;
    const std::vector<bool>& placed = diagram.placed;

    // The faceted polyhedron's facets through this vertex, as the lines between the corners on
    // either side of it.
    const auto drawFacets = [&](const SimplePoly& faceted, bool picking) {
        // SetLineWidth answers the width it replaces, which is put back at the end.
        const float lineScale = drawer.LineScale();
        const float width = drawer.SetLineWidth(lineScale + 2.0f);
        for (int f = 0; f < faceted.mNumFaces; ++f)
        {
            const SimpleFace& facet = faceted.mFaces[f];
            // Temporary facets are passed over but still counted, so f remains the facet's
            // position in the model for picking and for the comparison with mCurrentFacet.
            if (facet.mFlags & SimpleElem::kTemp)
                continue;
            for (int k = 0; k < facet.mNum; ++k)
            {
                const SimpleVert* at = facet.GetVert(k);
                // The faceted model has vertices of its own, so the one belonging to this vertex
                // is found by position. The loop goes on after a match: a facet that passes
                // through the point twice gives two lines.
                if (!at || !Vec3Equal(at->mPos, mPoint, kTol))
                    continue;
                // The corners on either side are taken cyclically: for k = 0 of 4 they are 3 and
                // 1.
                const SimpleVert* before = facet.GetVert((k + facet.mNum - 1) % facet.mNum);
                const SimpleVert* after = facet.GetVert((k + 1) % facet.mNum);
                Vec2D a, b;
                if (!before || !after || !ProjectPoint(before->mPos, false, frame, a) ||
                    !ProjectPoint(after->mPos, false, frame, b))
                    continue;
                if (picking)
                    drawer.SetGLSelectionItem(kPickFacetLine, f);
                // The batch lives for this one line, so it ends before the next selection item is
                // set and before the width is restored.
                LineBatch batch;
                // mPoly needs no test here, since both calls pass a faceted model that was taken
                // from it.
                if (f == mPoly->mCurrentFacet)
                    batch.SetColor(ColorRGB{1.0f, 1.0f, 1.0f});
                else
                {
                    ColorRGB colour;
                    ColorFromRGB(colour, facet.mColor);
                    batch.SetColor(colour);
                }
                batch.Add(Vec3D{a.x, a.y, 0.0}, Vec3D{b.x, b.y, 0.0});
            }
        }
        if (picking)
            drawer.ClearGLSelectionItem();
        drawer.SetLineWidth(width);
    };

    if (drawer.IsPicking())
    {
        if (drawer.FacetsPicked())
        {
            // The faceted model is brought up to date before it is read, so that the facet numbers
            // picked belong to the current one.
            if (mPoly)
                mPoly->UpdateFacetedPoly();
            if (mPoly && mPoly->mFacetedModel)
                drawFacets(*mPoly->mFacetedModel, true);
            return;
        }
        for (size_t k = 0; k < others.size(); ++k)
            if (placed[k])
            {
                // Everything in the diagram comes from this element's own list, so its kind serves
                // for all of them.
                drawer.SetGLSelectionItem(IsFace() ? kPickFace : kPickVertex, others[k]->mIndex);
                drawer.DrawPoints(&places[k], 1);
            }
        drawer.ClearGLSelectionItem();
        return;
    }

    const FacetingSettings& faceting = GetFacetingSettings();
    if (mPoly)
        mPoly->UpdateFacetedPoly();
    // This pointer is only borrowed from the Poly and must not be kept beyond the next update of
    // its faceted model.
    const SimplePoly* faceted = mPoly ? mPoly->mFacetedModel.get() : nullptr;
    const bool facetingExists = faceted != nullptr;
    // The hide options count only once a faceted model exists; until then the full diagram is
    // shown.
    if (!(facetingExists && faceting.hideDiagram))
    {
        // The traces of the planes through this vertex and two others, greener the nearer they pass.
        const double largest = GetMaxChordDistance();
        LineBatch batch;
        ForEachDiagramChord(diagram, [&](size_t r, size_t t, double distance) {
            // The guard covers a diagram whose chords all pass through the centre, where largest
            // is 0. With largest 1, a chord at distance 0 is coloured (1, 1, 0), one at 0.5 (0.25,
            // 1, 0.75) and one at 1 (0, 1, 1).
            const double w = largest > 0.0 ? (1.0 - (1.0 - distance) * (1.0 - distance)) / largest : 0.0;
            batch.SetColor(ColorRGB{float(1.0 - w), 1.0f, float(w)});
            batch.Add(places[r], places[t]);
        });
    }
    if (faceted)
        drawFacets(*faceted, false);

    const float pointScale = drawer.PointScale();
    if (!(facetingExists && faceting.hideVertices))
    {
        drawer.SetPointSize(11.0f * pointScale);
        drawer.SetColor3f(1.0f, 1.0f, 1.0f);
        const Vec3D origin;
        drawer.DrawPoints(&origin, 1);
        // Each vertex a dot of its colour in a ring of the vertex colour: two batches, as a point
        // each of tens of thousands is a change of state each.
        const ColorRGB& vertexColor = GetElementDisplayOptions().mDefaultVertColor;
        // Each point has four floats in rings and in dots, so all three arrays must be filled
        // together.
        std::vector<Vec3D> shown;
        std::vector<float> rings, dots;
        for (size_t k = 0; k < others.size(); ++k)
        {
            if (!placed[k])
                continue;
            shown.push_back(places[k]);
            rings.insert(rings.end(), {vertexColor.r, vertexColor.g, vertexColor.b, 1.0f});
            dots.insert(dots.end(), {others[k]->mColor.r, others[k]->mColor.g, others[k]->mColor.b, 1.0f});
        }
        // The rings have to go first: the dots, 5 wide, then cover the middle of the 7 wide points
        // and leave a rim of 1 on each side.
        drawer.DrawPoints(shown.data(), rings.data(), int(shown.size()), 7.0f);
        drawer.DrawPoints(shown.data(), dots.data(), int(shown.size()), 5.0f);
        drawer.SetPointSize(pointScale);
    }

    if (GetMouseMode() == kMouseModeMeasure)
    {
        const Vec4D* measured = GetMeasurePoints();
        Vec3D table[kNumMeasurePoints];
        for (int k = 0; k < kNumMeasurePoints; ++k)
        {
            Vec2D p;
            const Vec3D point{measured[k].x, measured[k].y, measured[k].z};
            // Slot k must remain measured point k, so a point that is unset or has no finite
            // projection keeps its entry, with the largest double as its x, and is not left out.
            if (IsMeasurePointSet(measured[k]) && ProjectPoint(point, false, frame, p))
                table[k] = Vec3D{p.x, p.y, 0.0};
            else
                table[k] = Vec3D{std::numeric_limits<double>::max(), 0.0, 0.0};
        }
        drawer.Draw2DDiagram(table, kNumMeasurePoints);
    }
    else if (mPoly && mPoly->mCurrentDrawnPolygon && FacetsExist(*mPoly))
    {
        // SetBlendMode answers the former mode, which returns after the polygon.
        const int blend = drawer.SetBlendMode(2);
        DrawPolygon3D(*mPoly->mCurrentDrawnPolygon, frame, 1.0, this);
        drawer.SetBlendMode(blend);
    }

    const int bits = GetDiagnosticLabelFlags();
    if (!(bits & kVertexLabelBits))
        return;
    const FaceVert* selected = mPoly ? mPoly->mSelectedFace : nullptr;
    LabelSpacing spacing(drawer);
    for (size_t k = 0; k < others.size(); ++k)
    {
        // The order of the tests matters: an unplaced element must not take room. Room goes to
        // whoever asks first, so earlier elements of the list win over later ones.
        if (!placed[k] || !spacing.TakeRoom(Vec2D{places[k].x, places[k].y}))
            continue;
        const FaceVert* r = others[k];
        // With a face selected in a diagram of vertices, its corners are white and the other
        // vertices grey. A selection of the diagram's own kind dims nothing.
        const bool bright = !selected || selected->IsFace() == r->IsFace() || r->HasNeighbour(selected);
        if (bright)
            drawer.SetColor3f(1.0f, 1.0f, 1.0f);
        else
            drawer.SetColor3f(0.6f, 0.6f, 0.6f);
        char text[32] = "";
        int n = 0;
        if (bits & kDiagnosticVertexTypeNumbers)
            n += std::snprintf(text + n, sizeof text - size_t(n), "%d", FaceType::GetNumber(r->mFaceType));
        // n is above zero only if a type number was written, and then a dash parts the two: type
        // 12 and number 5 give "12-5". Two numbers, the dash and the null take at most 24 of the
        // 32 bytes.
        if (bits & kDiagnosticVertexNumbers)
            std::snprintf(text + n, sizeof text - size_t(n), "%s%d", n ? "-" : "", GetNumber(r));
        drawer.DrawTextAtPoint(text, Vec2D{places[k].x, places[k].y}, 0);
    }
}

void ElemList::DrawNumbers(double s, double explosion) const
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    // Each DrawNumber also saves and restores the lighting; switching it off around the loop means
    // they find it off already.
    const bool wasLit = drawer.SetLighting(false);
    for (const FaceVert* e = mFirst; e; e = e->mNext)
        e->DrawNumber(s, explosion);
    drawer.SetLighting(wasLit);
}

namespace
{
// The innermost live WaitingFaceTexts, or null when there is none. Each object remembers the one
// before it, which makes a stack.
WaitingFaceTexts* gWaitingTexts = nullptr;

// The face's picture waits among the translucent triangles.
bool PictureWaits(const FaceVert& face)
{
    // A true answer implies that gWaitingTexts is set, and DrawTextsOnFaces relies on this when it
    // adds to it without a test.
    const FaceImage* image = face.mImage.Get();
    return gWaitingTexts && image && image->HasAlphaChannel() && !CurrentSceneDrawer().IsPicking();
}
}  // namespace

WaitingFaceTexts::WaitingFaceTexts() : mOuter(gWaitingTexts)
{
    gWaitingTexts = this;
}

// The outer collector takes over again, so these objects must end in the reverse order of their
// creation. Texts not drawn by then are dropped.
WaitingFaceTexts::~WaitingFaceTexts()
{
    gWaitingTexts = mOuter;
}

void WaitingFaceTexts::Draw()
{
    if (mTexts.empty())
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool wasLit = drawer.SetLighting(false);
    const SceneTextReach reach = drawer.GetSceneTextReach(GetRenderSettings().faceTextSettings);
    // The faces are held by plain pointers and must still exist at this point. Clearing the list
    // afterwards makes a second Draw do nothing.
    for (const Text& t : mTexts)
        t.face->DrawTextOnFace(t.s, t.explosion, &reach);
    drawer.SetLighting(wasLit);
    mTexts.clear();
}

void ElemList::DrawTextsOnFaces(double s, double explosion)
{
    // With neither numbers nor texts to show, the whole list is left without visiting an element;
    // ShouldDrawText applies the same condition to each face.
    if (!(GetDiagnosticLabelFlags() & kFaceLabelBits) && (!HasTexts() || !GetElementDisplayOptions().mShowText))
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool wasLit = drawer.SetLighting(false);
    const SceneTextReach reach = drawer.GetSceneTextReach(GetRenderSettings().faceTextSettings);
    if (IsKitStyle())
    {
        // Kit labels sit on the balls, lifted off the face: each is drawn, as the few a kit has.
        for (FaceVert* e = mFirst; e; e = e->mNext)
            e->DrawTextOnFace(s, explosion, &reach);
        drawer.SetLighting(wasLit);
        return;
    }
    SceneLabelCells cells(reach);
    std::vector<FaceVert*> offered;
    for (FaceVert* e = mFirst; e; e = e->mNext)
    {
        if (!e->ShouldDrawText())
            continue;
        const bool selected = e->mPoly && e == e->mPoly->mSelectedFace;
        // The anchor and size are those DrawTextOnFace will test, and the number offered is the
        // position in offered, by which Kept names the survivors.
        cells.Offer(int(offered.size()), ExplodedCentroid(*e, s, explosion), FaceTextSize(*e, e->mPoly), selected);
        offered.push_back(e);
    }
    // Which labels stay depends on their rivals, so Kept is read only after all have been offered.
    for (const int i : cells.Kept())
    {
        FaceVert* face = offered[size_t(i)];
        // A picture with an alpha channel is drawn later, with the translucent triangles, and
        // would cover a label drawn now. Such a label waits for WaitingFaceTexts::Draw.
        if (PictureWaits(*face))
            gWaitingTexts->mTexts.push_back({face, s, explosion});
        else
            face->DrawTextOnFace(s, explosion, &reach);
    }
    drawer.SetLighting(wasLit);
}

void ElemList::DrawTextLabels(Poly* poly, double s, double explosion)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    if (!(GetDiagnosticLabelFlags() & kVertexLabelBits) && (!HasTexts() || !options.mShowText))
        return;
    if (!mFirst)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const int side = mFirst->IsFace() ? 1 : 0;
    double lift = 0.0;
    // Where balls are drawn at the vertices, the label is raised by the ball's radius so that it
    // does not sit inside.
    if (DrawSpheresAtVerts() && (options.mShowVerts || options.mShowStelVerts) && poly)
        lift = poly->GetVertexSphereRadius(side, MeanEdgeLength(mFirst, false));
    // The size goes by the mean edge of the other side, whereas the lift above and the face labels
    // go by the element's own side.
    const double size = poly ? poly->GetTextSize(side, MeanEdgeLength(mFirst, true)) : 1.0;
    LabelDrawState state(poly);
    const uint32_t settings = GetRenderSettings().vertexTextSettings;
    const bool exploded = explosion != 1.0;
    const SceneTextReach reach = drawer.DrawsPageUnits() ? SceneTextReach() : drawer.GetSceneTextReach(settings);

    // The label of a vertex (a face of the dual side) and its coplanar members.
    const auto buildLabel = [&](const FaceVert* m) {
        LabelText label(poly, kDiagnosticVertexTypeNumbers, kDiagnosticVertexNumbers);
        const FaceVert* member = m;
        do
        {
            // Members whose neighbours are all hidden are stepped over unless vertices are shown;
            // a refusal by AddMember ends the label.
            if ((!AllNeighboursHidden(member) || options.mShowVerts) && !label.AddMember(member))
                break;
            member = member->mNextCoplanar;
        } while (member && member != m);
        return std::string(label.Text());
    };
    const bool numbered = (GetDiagnosticLabelFlags() & kVertexLabelBits) != 0;
    // The same choice of members as in buildLabel, but asking only whether there would be
    // something to write, without making a string for each vertex of a big model.
    const auto labelled = [&](const FaceVert* member) {
        return (!AllNeighboursHidden(member) || options.mShowVerts) && (numbered || member->HasText());
    };
    const auto hasLabel = [&](const FaceVert* m) {
        const FaceVert* member = m;
        do
        {
            if (labelled(member))
                return true;
            member = member->mNextCoplanar;
        } while (member && member != m);
        return false;
    };

    // The labels are offered first and only those alone in their cell of the window or nearest the
    // eye are made and drawn: a big model has tens of thousands of vertices that show. Exploded,
    // each member is labelled on its own at every face around it, four times as many places.
    struct Place
    {
        // The first member of the ring, which supplies the axis, the radius and the selection
        // state even when another member's label is drawn.
        FaceVert* m;
        const FaceVert* member;  // exploded: the one member labelled here
        Vec3D at;
    };
    SceneLabelCells cells(reach);
    std::vector<Place> offered;
    for (FaceVert* m = mFirst; m; m = m->mNext)
    {
        // A coplanar ring is labelled once, from the member without kCoplanar; the loops below
        // reach the others through it.
        if ((m->mFlags & FaceVert::kCoplanar) || !m->mFaceType || m->mFaceType->IsCoplanarCopy())
            continue;
        const bool selected = poly && m == poly->mSelectedFace;
        // When exploded, the scaling is left until the shift of each face around has been added,
        // because that shift is scaled too.
        Vec3D anchor = m->mPoint;
        if (!exploded)
            Vec3Scale(anchor, anchor, s);
        if (lift != 0.0)
            Vec3AddScaledTo(anchor, lift, m->GetNormal());
        if (!exploded)
        {
            // Vertices out of reach or with nothing to write are dropped before the offer, so that
            // they cannot take a cell from a label that shows.
            if (!reach.Shows(anchor, size) || !hasLabel(m))
                continue;
            cells.Offer(int(offered.size()), anchor, size, selected);
            offered.push_back(Place{m, nullptr, anchor});
            continue;
        }
        const FaceVert* member = m;
        do
        {
            if (labelled(member))
                for (int j = 0; j < member->mNumSides; ++j)
                {
                    const FaceVert* around = member->mNeighbours[j];
                    if (!around)
                        continue;
                    // Each face around carries its own copy of the vertex outwards. With explosion
                    // 1.5 and s = 1, the point (1, 1, 1) on a face with centre (0, 0, 1) is
                    // labelled at (1, 1, 1.5).
                    Vec3D at = anchor;
                    Vec3AddScaledTo(at, explosion - 1.0, around->mCentre);
                    Vec3Scale(at, at, s);
                    if (!reach.Shows(at, size))
                        continue;
                    cells.Offer(int(offered.size()), at, size, selected);
                    offered.push_back(Place{m, member, at});
                }
            member = member->mNextCoplanar;
        } while (member && member != m);
    }
    for (const int i : cells.Kept())
    {
        const Place& place = offered[size_t(i)];
        const int flags =
            poly && place.m == poly->mSelectedFace && CurrentSceneDrawer().ShowsSelection() ? kSceneTextSelected : 0;
        std::string label;
        // A set member means the exploded case, with a label for that member alone; null means one
        // label for the whole ring.
        if (place.member)
        {
            LabelText own(poly, kDiagnosticVertexTypeNumbers, kDiagnosticVertexNumbers);
            own.AddMember(place.member);
            label = own.Text();
        }
        else
            label = buildLabel(place.m);
        if (label.empty())
            continue;
        if ((settings & 0xf) == 3)
            SetTextOffset(place.m->GetRadius(), 1);
        drawer.DrawSceneText(settings, place.at, size, label.c_str(), flags, place.m->mZAxis, nullptr);
    }
}
