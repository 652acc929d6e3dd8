// The overlays of a face type's diagram: where the symmetry axes pierce its plane and where its
// mirror planes cut it, the numbers of its lines, vertices, regions and facets, on screen, on a
// face and on paper.

#include "kernel/Affine2D.h"
#include "kernel/PaperOutput.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Tolerance.h"
#include "kernel/Transform3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymAxisSet.h"
#include "model/SymGroup.h"
#include "stellation/SegVert.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationDiagram.h"
#include "stellation/StellationFacet.h"
#include "stellation/StellationLine.h"
#include "stellation/StellationRegion.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kAxisStipple = 15420;
constexpr int kMirrorStipple = 50115;
constexpr float kOverlayWidth = 3.0f;
// A factor on the diagram's radius, taken to both sides of a line's middle, so an overlay line
// runs slightly past the diagram: with radius 10 it reaches 10.5 each way.
constexpr double kOverlayReach = 1.05;
constexpr int kAxisMarkSegments = 24;
constexpr double kAxisMarkPixels = 5.0;
constexpr ColorRGB kMirrorLineColour{0.7f, 1.0f, 0.7f};
// Labels stand just off their face so that the face does not hide them.
constexpr double kLabelLift = 1.001;

// A point of space in the diagram's plane coordinates: the frame of the type's first face.
Vec2D ToDiagram(const FaceVert* face, const Vec3D& p)
{
    // Measures from the face's centre along its two axes and ignores any height above the plane.
    // With centre (0,0,2) and the usual axes, (3,4,2) becomes (3,4).
    Vec3D d;
    Vec3Sub(d, p, face->mCentre);
    return Vec2D{Vec3Dot(d, face->mXAxis), Vec3Dot(d, face->mYAxis)};
}

Vec3D Flat(const Vec2D& p)
{
    return Vec3D{p.x, p.y, 0.0};
}

// Gathers coloured segments for one draw call. Two points in ends go with four floats in rgba, and
// Add is what keeps the two arrays in step.
struct Segments
{
    std::vector<Vec3D> ends;
    std::vector<float> rgba;

    void Add(const Vec3D& a, const Vec3D& b, const ColorRGB& c)
    {
        ends.push_back(a);
        ends.push_back(b);
        rgba.insert(rgba.end(), {c.r, c.g, c.b, 1.0f});
    }
    void Draw(SceneDrawer& drawer) const
    {
        if (!ends.empty())
            drawer.DrawLines(ends.data(), rgba.data(), int(ends.size() / 2));
    }
};

// A missing cell gives a question mark and an outer cell a dash, so neither can be taken for a
// cell's index.
std::string CellText(const StellationCell* cell)
{
    if (!cell)
        return "?";
    if (cell->IsOuter())
        return "-";
    return std::to_string(cell->mIndex);
}

std::string Hex(const void* record)
{
    // Room enough: a 64-bit address needs 2 characters for the prefix, up to 16 digits and the
    // closing zero.
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(record));
    return text;
}
}  // namespace

// ---- Overlays of the face diagram view ----

void StellationDiagram::DrawAxisMarks()
{
    // The type's first face supplies the plane and axes; without a face or a symmetry group there
    // is nothing to mark.
    const FaceVert* face = mType->mFirstFace;
    const SymGroup* group = mType->mPoly ? mType->mPoly->GetSymGroup() : nullptr;
    if (!face || !group)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const Vec3D& normal = face->mZAxis;
    const double distance = Vec3Dot(face->mCentre, normal);
    // A face whose plane is at the centre needs its own treatment: the plane's distance is then 0,
    // and every axis crossing the plane would do so at the same point.
    const bool central = IsZeroTol(Vec3Length(face->mCentre), kTol);
    const double pixels = drawer.PixelsPerUnit2D();
    // Keeps the mark the same size on screen at any zoom: at 50 pixels per unit, 5 pixels are 0.1
    // units. Without a usable pixel scale it falls back to a hundredth of the diagram's radius.
    const double markRadius = pixels > 0.0 ? kAxisMarkPixels / pixels : 0.01 * mDiagramRadius;
    const float width = drawer.SetLineWidth(kOverlayWidth * drawer.LineScale());
    if (central)
        drawer.SetLineStipple(kAxisStipple);
    for (int c = 0; c < group->mNumAxisSets; ++c)
    {
        const SymAxisSet& set = group->mAxisSets[c];
        // A skipped set still uses up its number, so the colours of the other sets do not shift.
        if (set.mSkip)
            continue;
        float rgb[3];
        SymGroup::GetAxisColor(c, rgb);
        const ColorRGB colour{rgb[0], rgb[1], rgb[2]};
        drawer.SetColor3f(rgb[0], rgb[1], rgb[2]);
        Segments lines;
        for (int i = 0; i < set.mNumAxes; ++i)
        {
            const Vec3D& axis = set.mAxes[i].mDir;
            const double t = Vec3Dot(axis, normal);
            if (central)
            {
                // An axis in the plane of a face through the centre shows as a line across it.
                if (!IsZeroTol(t, kTol))
                    continue;
                Vec3D a, b;
                Vec3Scale(a, axis, -kOverlayReach * mDiagramRadius);
                Vec3Scale(b, axis, kOverlayReach * mDiagramRadius);
                lines.Add(Flat(ToDiagram(face, a)), Flat(ToDiagram(face, b)), colour);
            }
            else if (!IsZeroTol(t, kTol))
            {
                Vec3D pierce;
                // Stretches the axis until it meets the plane: with the plane at distance 2 and t
                // = 0.5 the factor is 4. With t = -0.5 it is -4, so an axis counts as a full line
                // through the centre, whichever way its direction points. Axes parallel to the
                // plane were ruled out above, as they would divide by zero.
                Vec3Scale(pierce, axis, distance / t);
                drawer.DrawCircle3D(Flat(ToDiagram(face, pierce)), Vec3D{0, 0, 1}, markRadius, kAxisMarkSegments,
                                    false, nullptr);
            }
        }
        // Off the centre no segments were added, and drawing an empty set does nothing.
        lines.Draw(drawer);
    }
    if (central)
        drawer.SetLineStipple(0);
    drawer.SetLineWidth(width);
}

// Cuts the face's plane with each mirror plane through the centre and draws the line in which they
// meet. The line is worked out in space and then brought into diagram coordinates.
void StellationDiagram::DrawMirrorLines()
{
    const FaceVert* face = mType->mFirstFace;
    const SymGroup* group = mType->mPoly ? mType->mPoly->GetSymGroup() : nullptr;
    if (!face || !group || group->mMirrors.count <= 0)
        return;
    const Vec3D& n = face->mZAxis;
    const double distance = Vec3Dot(face->mCentre, n);
    Segments lines;
    for (const SymAxis& mirror : group->mMirrors)
    {
        const Vec3D& m = mirror.mDir;
        Vec3D along;
        Vec3Cross(along, m, n);
        // A mirror parallel to the face has no single line in common with it. Skipping it also
        // protects the division by 1 - c * c below, which would be by zero.
        if (IsZeroTol(along.x, kTol) && IsZeroTol(along.y, kTol) && IsZeroTol(along.z, kTol))
            continue;
        Vec3Normalize(along);
        // The point of the line nearest the centre, in both planes: a n + b m with a + b c = d and
        // a c + b = 0; it is also the point nearest the face's own centre.
        const double c = Vec3Dot(n, m);
        // With distance 1 and c = 0.5, a is 4/3 and the factor on m is -2/3. Along n the foot then
        // measures 4/3 - 1/3 = 1, and along m it measures 2/3 - 2/3 = 0, as both planes demand.
        const double a = distance / (1.0 - c * c);
        Vec3D foot;
        Vec3Scale(foot, n, a);
        Vec3AddScaledTo(foot, -c * a, m);
        Vec3D from, to;
        Vec3AddScaled(from, foot, -kOverlayReach * mDiagramRadius, along);
        Vec3AddScaled(to, foot, kOverlayReach * mDiagramRadius, along);
        lines.Add(Flat(ToDiagram(face, from)), Flat(ToDiagram(face, to)), kMirrorLineColour);
    }
    // Returning here leaves the drawer's width, stipple and colour untouched.
    if (lines.ends.empty())
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const float width = drawer.SetLineWidth(kOverlayWidth * drawer.LineScale());
    drawer.SetLineStipple(kMirrorStipple);
    drawer.SetColor3f(kMirrorLineColour.r, kMirrorLineColour.g, kMirrorLineColour.b);
    lines.Draw(drawer);
    drawer.SetLineStipple(0);
    drawer.SetLineWidth(width);
}

// ---- Labels ----

void StellationDiagram::DrawLineLabels(const Vec3D& offset, double scale, uint32_t style, double size)
{
    if (!mType->mFirstFace)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lighting = drawer.SetLighting(false);
    // The offset is added after the lift and before the scaling, and the text size is scaled too,
    // so labels keep their proportion to the model.
    const auto label = [&](const FaceVert* on, const char* text) {
        Vec3D at;
        Vec3Scale(at, on->mCentre, kLabelLift);
        Vec3AddTo(at, offset);
        Vec3Scale(at, at, scale);
        drawer.DrawSceneText(style, at, size * scale, text, 0, on->mZAxis, &on->mXAxis);
    };
    // Counts lines without a face as well, so a label is the line's place in the list and numbers
    // may be missing on the model.
    int n = 0;
    for (const StellationLine* line = mLineEqns; line; line = line->mNext, ++n)
        if (line->mFace)
            label(line->mFace, std::to_string(n).c_str());
    label(mType->mFirstFace, "Main");
    drawer.SetLighting(lighting);
}

// Builds one kind of label per call. If several flags are set, vertices win over regions, and
// regions over facets.
void StellationDiagram::CollectDiagramLabels(int flags, std::vector<DiagramLabel>& out) const
{
    if (flags & (kDiagnosticDiagramVertexNumbers | kDiagnosticDiagramVertexCoords))
    {
        int n = 0;
        // The outer vertices get no label but are counted, so the numbers agree with those
        // DrawDiagram gives for picking: after 3 outer vertices the first label is 3.
        for (const SegVert* v = mOuterVerts; v; v = v->mNext)
            ++n;
        for (const SegVert* v = mVerts; v; v = v->mNext, ++n)
        {
            char text[64];
            if (flags & kDiagnosticDiagramVertexNumbers)
                std::snprintf(text, sizeof text, "%d", n);
            else
                std::snprintf(text, sizeof text, "%.3f,%.3f", v->mPos.x, v->mPos.y);
            out.push_back(DiagramLabel{v->mPos, text});
        }
        return;
    }
    const int number = FaceType::GetNumber(mType);
    if (flags & (kDiagnosticRegionNumbers | kDiagnosticRegionPointers))
    {
        const bool pointers = (flags & kDiagnosticRegionPointers) != 0;
        int n = 0;
        for (const StellationRegion* region = mFirstRegion; region; region = region->next, ++n)
        {
            std::string text;
            // The innermost region also carries the face type's number: for type 4 and region 0 it
            // reads 4-0.
            if (region == mInnermostRegion)
                text = std::to_string(number) + "-" + (pointers ? Hex(region) : std::to_string(n));
            else
                text = pointers ? Hex(region) : std::to_string(n);
            out.push_back(DiagramLabel{region->GetCentroid(), text});
        }
        return;
    }
    if (!(flags & (kDiagnosticCellBelowNumbers | kDiagnosticCellAboveNumbers | kDiagnosticRegionTypeNumbers)))
        return;
    for (const StellationFacet* f = mFacets; f; f = f->next)
    {
        std::string text;
        // Cell below wins over cell above, and both win over the facet's own number, where facet 0
        // carries the type's number in front.
        if (flags & kDiagnosticCellBelowNumbers)
            text = CellText(f->mCellBelow);
        else if (flags & kDiagnosticCellAboveNumbers)
            text = CellText(f->mCellAbove);
        else if (f->mIndex == 0)
            text = std::to_string(number) + "-0";
        else
            text = std::to_string(f->mIndex);
        for (size_t i = 0; i < f->mRegions.size(); ++i)
        {
            const StellationRegion* region = f->mRegions[i];
            bool seen = false;
            // Looks back through the earlier slots: a region filling all five slots of a facet is
            // labelled at the first and passed over at the other four.
            for (size_t j = 0; j < i && !seen; ++j)
                seen = f->mRegions[j] == region;
            // A region on the centre fills every slot of its facet: one label.
            if (region && !seen)
                out.push_back(DiagramLabel{region->GetCentroid(), text});
        }
    }
}

void StellationDiagram::DrawDiagramLabels(const Transform3D& frame, int flags)
{
    std::vector<DiagramLabel> labels;
    CollectDiagramLabels(flags, labels);
    SceneDrawer& drawer = CurrentSceneDrawer();
    // Coordinates are accompanied by the diagram's axes, unless vertex numbers are asked for too,
    // since those take the place of the coordinates in the labels.
    const bool axes = (flags & kDiagnosticDiagramVertexCoords) && !(flags & kDiagnosticDiagramVertexNumbers);
    if (labels.empty() && !axes)
        return;
    // Changed after the early return above, so the way out with nothing to draw has nothing to
    // restore.
    const bool lighting = drawer.SetLighting(false);
    drawer.SetColor3f(1.0f, 1.0f, 1.0f);
    ScopedRasterTextBatch batch;
    for (const DiagramLabel& label : labels)
    {
        Vec3D at;
        frame.Apply(at, Flat(label.at));
        drawer.DrawRasterText(label.text.c_str(), at);
    }
    if (axes)
    {
        // The x axis is drawn red and the y axis green, from the diagram's origin out to mRadius,
        // through the same frame as the labels.
        const double r = mRadius;
        Vec3D origin, x, y;
        frame.Apply(origin, Vec3D{0, 0, 0});
        frame.Apply(x, Vec3D{r, 0, 0});
        frame.Apply(y, Vec3D{0, r, 0});
        Segments lines;
        lines.Add(x, origin, ColorRGB{1.0f, 0.0f, 0.0f});
        lines.Add(origin, y, ColorRGB{0.0f, 1.0f, 0.0f});
        lines.Draw(drawer);
    }
    drawer.SetLighting(lighting);
}

void StellationDiagram::DrawDiagramLabelsOnFace(const FaceVert* face, const Vec3D& offset, double scale, int flags)
{
    if (!face)
        return;
    // Uses the same frame as DrawDiagramOnFace, so equal arguments put the labels on the facets
    // they belong to.
    DrawDiagramLabels(FaceFrame(face, offset, scale), flags);
}

void StellationDiagram::PrintDiagramLabels(const Affine2D& map, int flags, PaperOutput& out) const
{
    std::vector<DiagramLabel> labels;
    CollectDiagramLabels(flags, labels);
    // The map goes straight from diagram to paper coordinates, as for the facets' fills; the
    // coordinate axes shown on screen are not printed.
    for (const DiagramLabel& label : labels)
        out.DrawText2D(map.Apply(label.at), label.text);
}
