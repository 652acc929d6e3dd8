// The Vertex Figure pane of a 3D model: the figure of the selected vertex in its own plane, with
// the dual face and the circle of reciprocation, labels and the caption.

#include "document/ModelRecord.h"
#include "kernel/FitPointSink.h"
#include "kernel/Palette.h"
#include "kernel/RenderSettings.h"
#include "kernel/Transform3D.h"
#include "kernel/ViewTypes.h"
#include "model/ElemList.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "stellation/Stellation.h"
#include "view/PaneHelpers.h"
#include "view/Picking.h"
#include "view/PolyView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Draws the figure of the selected vertex in that vertex's plane, and works out the extent and
// margins the drawing needs. DrawVertexFigure, CollectVertexFigurePoints and
// GetVertexFigureLabelRoom start from the same vertex and the same list of members, so a change to
// what is drawn usually concerns all three. Members are projected through the selected vertex's
// frame, which brings coplanar figures into one coordinate system. Lines are gathered as pairs of
// end points and then drawn in one colour. In a picking pass only the figure's edges are drawn,
// each tagged with the neighbour it belongs to.
constexpr int kCircleSegments = 180;
constexpr double kArrowLength = 0.1;
constexpr double kInfiniteStep = 0.375;
constexpr double kLabelPlace = 0.45;
// Pixels between a label and the pane's edge.
constexpr int kLabelClearance = 2;
// DrawTextAtPoint's flag for text centred on its point.
constexpr int kCentredText = 1;

// The members of the vertex's coincidence ring the figure shows, the vertex first.
std::vector<FaceVert*> FigureMembers(FaceVert* vertex)
{
    std::vector<FaceVert*> members{vertex};
    if (!GetElementDisplayOptions().mShowCoplanarVertexFigures)
        return members;
    // The ring normally ends by coming back to the vertex. The list's count bounds the walk in
    // case it does not, and a vertex without a list yields only itself.
    int limit = vertex->mList ? vertex->mList->mCount : 0;
    for (FaceVert* m = vertex->mNextCoplanar; m && m != vertex && limit-- > 0; m = m->mNextCoplanar)
        members.push_back(m);
    return members;
}

Vec3D Flat(const Vec2D& p)
{
    return Vec3D{p.x, p.y, 0.0};
}

// A segment from a finite point, to another or, for an end at infinity, an arrow towards it.
void AddSegment(std::vector<Vec3D>& ends, const Vec2D& a, bool aFinite, const Vec2D& b, bool bFinite)
{
    if (aFinite && bFinite)
    {
        ends.push_back(Flat(a));
        ends.push_back(Flat(b));
        return;
    }
    // With both ends at infinity there is no point to start an arrow from, so nothing is added.
    if (!aFinite && !bFinite)
        return;
    // For an end at infinity the coordinates are read as a direction, not as a position.
    const Vec2D from = aFinite ? a : b;
    Vec2D dir = aFinite ? b : a;
    const double length = std::hypot(dir.x, dir.y);
    // A zero direction has no heading, and would divide by zero below.
    if (length <= 0.0)
        return;
    // The arrow has a fixed length whatever the size of the direction: from (1, 0) with direction
    // (0, 2) the step is (0, 0.375) and the tip (1, 0.375).
    dir = Vec2D{dir.x / length * kInfiniteStep, dir.y / length * kInfiniteStep};
    const Vec2D tip{from.x + dir.x, from.y + dir.y};
    ends.push_back(Flat(from));
    ends.push_back(Flat(tip));
    // The head: two strokes back from the tip at 30 degrees either side.
    const double ux = -dir.x / kInfiniteStep, uy = -dir.y / kInfiniteStep;
    // Here s is the sine of plus or minus 30 degrees and c its cosine, rotating the unit vector
    // that points back along the shaft. For the tip (1, 0.375) of an upward arrow the strokes end
    // near (1.05, 0.288) and (0.95, 0.288).
    for (const double s : {0.5, -0.5})
    {
        const double c = std::sqrt(3.0) / 2.0;
        ends.push_back(Flat(tip));
        ends.push_back(Vec3D{tip.x + kArrowLength * (c * ux - s * uy), tip.y + kArrowLength * (s * ux + c * uy), 0.0});
    }
}

// Expects two points per segment and supplies one RGBA colour for each segment, not for each
// point. Fewer than two points draw nothing, so callers may pass the empty list left by an edge
// that could not be built.
void DrawColouredLines(SceneDrawer& drawer, const std::vector<Vec3D>& ends, const ColorRGB& c)
{
    if (ends.size() < 2)
        return;
    std::vector<float> colours;
    for (size_t i = 0; i < ends.size() / 2; ++i)
        colours.insert(colours.end(), {c.r, c.g, c.b, 1.0f});
    drawer.DrawLines(ends.data(), colours.data(), int(ends.size() / 2));
}
}  // namespace

// Gives null when there is no model, the model is 4D, no vertex is selected, or the vertex lacks a
// face type or sides. Callers in turn rely on a non-null result having a face type.
FaceVert* CPolyView::GetVertexFigureVertex() const
{
    Poly* poly = GetCurrentPoly();
    if (!poly || IsModel4D(poly))
        return nullptr;
    FaceVert* vertex = poly->GetStellationVert();
    return vertex && vertex->mFaceType && vertex->mNumSides > 0 ? vertex : nullptr;
}

double CPolyView::GetReciprocationOffset(const FaceVert& vertex) const
{
    const Poly* poly = GetCurrentPoly();
    const double r = poly ? poly->mMidRadius : 1.0;
    // The squared radius of the circle in which the sphere of radius r cuts the vertex's plane.
    // With r = 1 and a centre 0.6 away it is 0.64, a circle of radius 0.8. With the centre 1.25
    // away it is -0.5625: the plane misses the sphere, and callers use the absolute value to draw
    // a circle of radius 0.75.
    return r * r - Vec3Dot(vertex.mCentre, vertex.mCentre);
}

void CPolyView::CollectVertexFigurePoints(std::vector<Vec2D>& points) const
{
    FaceVert* vertex = GetVertexFigureVertex();
    // These vertices add no points to the fit, although one flagged kHemi alone is still drawn.
    if (!vertex || (vertex->mFlags & (FaceVert::kInf | FaceVert::kHemi)))
        return;
    // FitFigure reports its points through this sink, which drops z because the figure lies flat
    // in the pane.
    struct Sink : FitPointSink
    {
        std::vector<Vec2D>* points;
        void ExtendFit(const Vec3D& p) override { points->push_back(Vec2D{p.x, p.y}); }
    } sink;
    sink.points = &points;
    vertex->FitFigure(sink);
    if (GetElementDisplayOptions().mShowDualFaceOnVertexFigure)
    {
        const double radius = std::sqrt(std::fabs(GetReciprocationOffset(*vertex)));
        // Two opposite corners of the square round the circle are enough to bound it, as it is
        // centred on the frame's origin.
        points.push_back(Vec2D{-radius, -radius});
        points.push_back(Vec2D{radius, radius});
        // The dual face's corners reach past the circle, and its labels sit by them.
        const Transform3D frame = vertex->GetWorldToLocal(false);
        for (FaceVert* member : FigureMembers(vertex))
            for (int i = 0; i < member->mNumSides; ++i)
            {
                Vec2D corner;
                // A corner that does not project to a finite point is left out; otherwise its
                // direction would be fitted as if it were a position.
                if (member->ProjectNeighbour(member->mNeighbours[i], frame, corner))
                    points.push_back(corner);
            }
    }
}

void CPolyView::DrawVertexFigureEdge(FaceVert* vertex, int i, const Transform3D& frame, std::vector<Vec3D>& ends)
{
    Vec2D points[2];
    bool finite[2];
    // Only appends to the list; drawing is up to the caller. When the edge cannot be built the
    // list stays as it was.
    if (vertex->GetFigureEdge(i, frame, points, finite))
        AddSegment(ends, points[0], finite[0], points[1], finite[1]);
}

void CPolyView::DrawVertexFigure()
{
    // Cleared before any return, so that a pane which loses its vertex does not keep the previous
    // caption.
    mDiagramCaption.clear();
    FaceVert* vertex = GetVertexFigureVertex();
    if (!vertex)
        return;
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const bool centre = (vertex->mFlags & FaceVert::kInf) != 0;
    const bool dualFace = options.mShowDualFaceOnVertexFigure;
    const double offset = GetReciprocationOffset(*vertex);
    const float* title = GetRenderSettings().sceneTextColor;
    const ColorRGB titleColour{title[0], title[1], title[2]};
    // A kInf vertex has no figure to draw and goes straight to the caption, which explains why.
    if (!centre)
    {
        const Transform3D frame = vertex->GetWorldToLocal(false);
        const bool picking = IsPicking();
        // The previous lighting state is kept, to be put back once the drawing is done.
        const bool lighting = SetLighting(false);
        const float base = LineScale();
        if (dualFace && !picking)
        {
            const double radius = std::sqrt(std::fabs(offset));
            std::vector<Vec3D> loop;
            // Each segment carries both its ends, so inner points are stored twice. The 180
            // segments span 2 degrees each, and the last one ends at the full turn, which closes
            // the circle.
            for (int k = 0; k < kCircleSegments; ++k)
                for (const int j : {k, k + 1})
                {
                    const double t = 2.0 * M_PI * j / kCircleSegments;
                    loop.push_back(Vec3D{radius * std::cos(t), radius * std::sin(t), 0.0});
                }
            DrawColouredLines(*this, loop, titleColour);
        }
        NextPaletteColor(nullptr, 0);
        const std::vector<FaceVert*> members = FigureMembers(vertex);
        for (FaceVert* member : members)
        {
            ColorRGB colour;
            // One colour per member, shared by its figure and its dual face, so that coplanar
            // figures can be told apart.
            NextPaletteColor(&colour, 0);
            // SetLineWidth hands back the width it replaces. The figure is drawn at twice the base
            // width and the dual face at the base width, matching the thick and thin lines the
            // caption describes.
            const float width = SetLineWidth(2.0f * base);
            for (int i = 0; i < member->mNumSides; ++i)
            {
                std::vector<Vec3D> ends;
                DrawVertexFigureEdge(member, i, frame, ends);
                if (picking)
                {
                    const FaceVert* face = member->mNeighbours[i];
                    // When picking, an edge without a neighbour is skipped; drawn now, it would
                    // carry the tag of the edge before it.
                    if (!face)
                        continue;
                    // Has to precede the drawing call, since the tag applies to what is drawn
                    // after it. This is also why each edge is drawn on its own and not collected
                    // into one list.
                    SetGLSelectionItem(face->IsFace() ? kPickBaseFace : kPickDualFace, FaceVert::GetIndex(face));
                }
                DrawColouredLines(*this, ends, colour);
            }
            // Ends the last edge's tag, so later drawing is not taken for that face.
            if (picking)
                ClearGLSelectionItem();
            SetLineWidth(base);
            if (dualFace && !picking)
            {
                std::vector<Vec3D> ends;
                for (int i = 0; i < member->mNumSides; ++i)
                {
                    Vec2D a, b;
                    const int n = member->mNumSides;
                    const bool aFinite = member->ProjectNeighbour(member->mNeighbours[i], frame, a);
                    // A side of the dual face joins the poles of two successive neighbours, and
                    // the remainder wraps the last to the first: with n = 5, side 4 joins corners
                    // 4 and 0. A pole at infinity turns the side into an arrow.
                    const bool bFinite = member->ProjectNeighbour(member->mNeighbours[(i + 1) % n], frame, b);
                    AddSegment(ends, a, aFinite, b, bFinite);
                }
                DrawColouredLines(*this, ends, colour);
            }
            SetLineWidth(width);
        }
        if (!picking)
        {
            // The selected element's edge stands out, then the labels.
            Poly* poly = GetCurrentPoly();
            // A selection that is not a FaceVert casts to null, and the loop below then highlights
            // nothing.
            const FaceVert* selected = poly ? dynamic_cast<const FaceVert*>(poly->GetSelectedEdgeOrFace()) : nullptr;
            const float width = SetLineWidth(2.0f * base);
            // A separate pass after all members are drawn, so another member's lines are not drawn
            // later over the highlight.
            for (FaceVert* member : members)
                for (int i = 0; selected && i < member->mNumSides; ++i)
                    if (member->mNeighbours[i] == selected)
                    {
                        std::vector<Vec3D> ends;
                        DrawVertexFigureEdge(member, i, frame, ends);
                        DrawColouredLines(*this, ends, titleColour);
                    }
            SetLineWidth(width);
            if (options.mVertexFigureLabels > kVertexFigureLabelNothing)
            {
                SetColor3f(titleColour.r, titleColour.g, titleColour.b);
                for (FaceVert* member : members)
                    for (int i = 0; i < member->mNumSides; ++i)
                        DrawVertexFigureLabel(member, i, frame, dualFace);
            }
        }
        // Restored before the picking return, so both kinds of pass leave lighting as they found
        // it.
        SetLighting(lighting);
        if (picking)
            return;
    }
    Poly* poly = GetCurrentPoly();
    // For another model the figure is drawn all the same, but the caption stays empty.
    if (!IsNewestModelPoly(poly))
        return;
    mDiagramCaption = GetVertexFigureCaption(*vertex, offset);
}

void CPolyView::DrawVertexFigureLabel(FaceVert* member, int i, const Transform3D& frame, bool dualFace)
{
    const std::string label = member->GetFigureLabel(i, GetElementDisplayOptions().mVertexFigureLabels);
    if (label.empty())
        return;
    Vec2D ends[2];
    bool finite[2];
    // The label needs two real end points to sit between. It goes 45% of the way along: on an edge
    // from (0, 0) to (2, 0) it is placed at (0.9, 0).
    if (member->GetFigureEdge(i, frame, ends, finite) && finite[0] && finite[1])
        DrawTextAtPoint(label.c_str(),
                        Vec2D{ends[0].x + kLabelPlace * (ends[1].x - ends[0].x),
                              ends[0].y + kLabelPlace * (ends[1].y - ends[0].y)},
                        0);
    Vec2D pole;
    // Independent of the edge test above: an edge running to infinity gets no label of its own,
    // while its pole may still be finite and labelled.
    if (dualFace && member->ProjectNeighbour(member->mNeighbours[i], frame, pole))
        DrawTextAtPoint(PoleLabel(label).c_str(), pole, kCentredText);
}

std::string CPolyView::PoleLabel(const std::string& label)
{
    // Both the drawing and the margin calculation take the text from here, so the room measured
    // fits the label drawn; "3" becomes "V(3)".
    return "V(" + label + ")";
}

void CPolyView::GetVertexFigureLabelRoom(int& marginX, int& marginY) const
{
    // Set first, so every early return reports that no extra room is needed.
    marginX = marginY = 0;
    FaceVert* vertex = GetVertexFigureVertex();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    if (!vertex || !options.mShowDualFaceOnVertexFigure || options.mVertexFigureLabels <= kVertexFigureLabelNothing)
        return;
    // The dual face's labels are centred on its corners, which the extent ends at: half the widest
    // label and half a line must be kept clear round it.
    for (FaceVert* member : FigureMembers(vertex))
        for (int i = 0; i < member->mNumSides; ++i)
        {
            const std::string label = member->GetFigureLabel(i, options.mVertexFigureLabels);
            if (label.empty())
                continue;
            int width = 0, height = 0;
            MeasureText(PoleLabel(label).c_str(), width, height);
            // Half the size is rounded up before the clearance is added: a label 41 pixels wide
            // needs 21 + 2 = 23. Labels are measured without checking that their corner is finite,
            // so the margin can be larger than strictly needed.
            marginX = std::max(marginX, (width + 1) / 2 + kLabelClearance);
            marginY = std::max(marginY, (height + 1) / 2 + kLabelClearance);
        }
}

std::string CPolyView::GetVertexFigureCaption(const FaceVert& vertex, double offset) const
{
    const FaceType* type = vertex.mFaceType;
    const Stellation* stellation = type ? GetStellationOf(type) : nullptr;
    const bool coplanar = GetElementDisplayOptions().mShowCoplanarVertexFigures;
    // The total has to match what the pane shows: plane types when coplanar figures are drawn
    // together, face types otherwise, and 0 when no stellation is found.
    const int types = !stellation ? 0 : coplanar ? stellation->GetNumPlaneTypes() : stellation->GetNumFaceTypes();
    int position = 0;
    // Counts the vertices of the same type up to and including this one, which gives a position
    // starting at 1. In a list with types A, B, A, A the third vertex is number 2 of 3.
    for (const FaceVert* r = vertex.mList ? vertex.mList->mFirst : nullptr; r; r = r->mNext)
    {
        if (r->mFaceType == type)
            ++position;
        if (r == &vertex)
            break;
    }
    char text[160];
    // The buffer size bounds the text, so an overlong result would be cut off and not overrun.
    std::snprintf(text, sizeof text, "Vertex type %d of %d (vertex %d of %d%s).", FaceType::GetNumber(type), types,
                  position, type ? int(type->mCount) : 0, (vertex.mFlags & FaceVert::kHemi) ? ", infinite" : "");
    std::string caption = text;
    // An undefined figure gets its explanation in place of the legend, since no lines or circle
    // were drawn for it.
    if (vertex.mFlags & FaceVert::kInf)
        caption += "\nVertex is at centre of model,\nso vertex figure is undefined.";
    else if (GetElementDisplayOptions().mShowDualFaceOnVertexFigure)
    {
        caption += "\nThick lines: Vertex figure\nThin lines: Dual face\nCircle of reciprocation = intersection of "
                   "plane and reciprocating sphere";
        // A negative offset means the true radius is imaginary and the circle on screen was drawn
        // from the absolute value, so the reader is told what that changes.
        if (offset < 0.0)
            caption += "\n\nDual face plane is outside reciprocation sphere so circle has imaginary\nradius.  "
                       "Displayed circle still works to reciprocate, but an additional\ninversion is also required "
                       "(rotation by 180 degrees).";
    }
    return caption;
}
