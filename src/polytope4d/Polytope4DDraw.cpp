/*
 * Draws a 4D polytope projected into 3D: its cells or faces as triangles, then edges and vertices,
 * then number labels. A frame first brings face planes, per-view cell flags and element indices up
 * to date, since the later steps read them. The shrink setting chooses between whole faces drawn
 * once, cells pulled in towards their centres, and no surfaces at all. The view and the projected
 * face points are shared with the cell drawing through two file-level pointers that are set only
 * for the length of a scope. When the view has a pick mask, elements are drawn under selection
 * names and labels are left out.
 */
#include "kernel/RenderSettings.h"
#include "kernel/SceneParameters.h"
#include "model/ElementDisplayOptions.h"
#include "polytope4d/Draw4DSupport.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"
#include "polytope4d/Projection4D.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The lists are linked through a base type's pointer, so Elem has to be the type that the list
// really holds.
template <class Elem>
Elem* NextOf(const Elem* e)
{
    return static_cast<Elem*>(e->next);
}

// The unit normal of a projected triangle; (0, 0, 1) for a degenerate one.
Vec3D TriangleNormal(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2)
{
    Vec3D a, b, n;
    Vec3Sub(a, p1, p0);
    Vec3Sub(b, p2, p1);
    // The direction follows the order of the corners: (0,0,0), (1,0,0), (0,1,0) give the edges
    // (1,0,0) and (-1,1,0), and so the normal (0,0,1).
    Vec3Cross(n, a, b);
    const double length = Vec3Length(n);
    if (length < 1e-12)
        return Vec3D{0.0, 0.0, 1.0};
    Vec3Scale(n, n, 1.0 / length);
    return n;
}

// The faces' plane points projected without the shrink in one frame, filled as the cells ask:
// start by face index (-1 until projected), then the plane's points in points. Set while Draw draws
// shrunk cells in perspective, where a cell shrinks the projections of its faces, so that a face
// shared by two cells is projected once.
struct ProjectedPlanes
{
    std::vector<int64_t> start;
    std::vector<Vec3D> points;
};
ProjectedPlanes* gFramePlanes = nullptr;

// Sets gFramePlanes and puts the earlier value back on every way out, so the pointer does not
// outlive the local cache it refers to and a nested draw gives the outer one its cache back. A
// copy would restore a second time, so copying is ruled out.
class FramePlanesScope
{
public:
    explicit FramePlanesScope(ProjectedPlanes* planes) : mPrevious(gFramePlanes) { gFramePlanes = planes; }
    ~FramePlanesScope() { gFramePlanes = mPrevious; }
    FramePlanesScope(const FramePlanesScope&) = delete;
    FramePlanesScope& operator=(const FramePlanesScope&) = delete;

private:
    ProjectedPlanes* mPrevious;
};

// The view of the frame Draw draws, for its cells: a pane works out its view from the model's
// radius, which for a morph walks every cell, so asking once a cell made a frame quadratic.
const View4D* gFrameView = nullptr;

// Works as FramePlanesScope does, for the view. Outside such a scope gFrameView is null, and
// DrawCell then asks CurrentView4D itself.
class FrameViewScope
{
public:
    explicit FrameViewScope(const View4D* view) : mPrevious(gFrameView) { gFrameView = view; }
    ~FrameViewScope() { gFrameView = mPrevious; }
    FrameViewScope(const FrameViewScope&) = delete;
    FrameViewScope& operator=(const FrameViewScope&) = delete;

private:
    const View4D* mPrevious;
};

// Bitmap numbers, as the other panes label elements: a polytope has thousands of labels, and
// laying each out as scaled scene text took seconds a frame.
void DrawLabel(SceneDrawer& drawer, const Vec3D& at, const char* text)
{
    drawer.DrawRasterText(text, at);
}

void SetLabelColor(SceneDrawer& drawer)
{
    const float* c = GetRenderSettings().sceneTextColor;
    drawer.SetColor4f(c[0], c[1], c[2], c[3]);
}
}  // namespace

std::string NumberText4D(int n)
{
    char text[24];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

// A view held by the drawer wins. Otherwise a default View4D is returned with only its radius
// filled in from the drawer.
View4D CurrentView4D(const SceneDrawer& drawer)
{
    if (const View4D* view = drawer.GetView4D())
        return *view;
    View4D view;
    view.radius = drawer.GetViewRadius(0);
    return view;
}

// The first component sits in the lowest byte: 0x0080FF gives 1.0, about 0.502 and 0.0. Only three
// floats are written, so a caller with four keeps the opacity it has set.
void UnpackColor4D(uint32_t rgb, float out[3])
{
    out[0] = float(rgb & 0xFF) / 255.0f;
    out[1] = float((rgb >> 8) & 0xFF) / 255.0f;
    out[2] = float((rgb >> 16) & 0xFF) / 255.0f;
}

// A dual's elements take the number after the base type, for example 8 for a cell and 9 for a
// dual's cell. The number after each base must therefore stay free.
int ItemType4D(const Polytope4D* polytope, int baseType)
{
    return baseType + ((polytope->mFlags & Polytope4D::kIsDual) ? 1 : 0);
}

bool CellsDrawnWhite(const SceneDrawer& drawer)
{
    return GetRenderFlags() != 0 || drawer.AllWhiteMode();
}

// The result is at least 1, reached with no edges. For 20 edges, 20^(2/3) is about 7.37, which
// rounds down to 7 and gives 8.
int Polytope4D::GetSphereSizeCount(int numEdges)
{
    // A small slack keeps perfect cubes from rounding down (8 edges: 8^(2/3) = 4, so 5).
    return int(std::floor(std::pow(double(numEdges), 2.0 / 3.0) + 1e-9)) + 1;
}

// Stores the answer for one view in the cells themselves, so kCellNotShown holds for the view
// marked last. It has to run again before CellLeftOut is used for another view.
void Polytope4D::MarkShownCells(const View4D& view, bool edgeOnAnswer)
{
    for (Cell4D* cell = static_cast<Cell4D*>(mFirstCell); cell; cell = NextOf(cell))
    {
        if (IsCellShown4D(view, cell, edgeOnAnswer))
            cell->mFlags &= ~Element4D::kCellNotShown;
        else
            cell->mFlags |= Element4D::kCellNotShown;
    }
}

// Returns the point that a cell shrinks towards, in the space where the shrinking happens: the 4D
// centre for an orthogonal view, otherwise the projected 3D centre with a w of 0. The result must
// be used with the same view and m.
void Polytope4D::GetCellCentre3D(Vec4D& out, const Cell4D* cell, double m, const View4D& view) const
{
    if (view.orthogonal)
    {
        out = cell->mCentre;
        return;
    }
    Vec3D p;
    Project4DPoint(view, p, cell->mCentre, m, this);
    out = Vec4D{p.x, p.y, p.z, 0.0};
}

void Polytope4D::DrawDual(double scale)
{
    if (Polytope4D* dual = GetDual())
        dual->Draw(scale);
}

// Surfaces depend on the shrink: at 1 the loop runs over faces, at 0 none are drawn, and at other
// values each shown cell is drawn by DrawCell. Edges, vertices and vertex labels do not depend on
// it.
void Polytope4D::Draw(double scale)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const View4D view = CurrentView4D(drawer);
    // Must stay in scope while cells are drawn, because DrawCell reads the view through the
    // pointer set here.
    const FrameViewScope frameView(&view);
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const double shrink = GetSceneParameters().shrink4D;
    const bool white = CellsDrawnWhite(drawer);
    const Cell4D* selectedCell = GetSelection4D().mCell;

    PrepareFacePlanes(false);
    MarkShownCells(view, true);
    const double m = Calc4DProjectionScale(view.radius) * scale;
    // Indices serve as selection names and label numbers, and the face index also picks the slot
    // in the cache of projected planes, so they must be current before the loops below.
    EnsureIndices(Element4D::kFaceKind);
    EnsureIndices(Element4D::kCellKind);

    if (shrink == 1.0)
    {
        // Faces mode: a face shared by shown cells is drawn once, its colour and opacity mixed.
        const bool nameFaces = (view.pickMask & (kPick4DCells | kPick4DFaceSides)) != 0;
        std::vector<Vec3D> points;
        for (Face4D* face = static_cast<Face4D*>(mFirstFace); face; face = NextOf(face))
        {
            // The normal reads the first three indices, so a face with fewer cannot be drawn.
            const FacePlane4D& plane = face->mPlane;
            if (plane.mNumIndices < 3 || (face->mFlags & Element4D::kHidden))
                continue;
            // Colours are averaged by opacity, while the light let through is multiplied. A red
            // and a blue cell, each of opacity 0.5, give the sum (0.5, 0, 0.5), weight 1 and
            // transmission 0.25, so a purple face of opacity 0.75.
            double weight = 0.0, transmission = 1.0;
            double sum[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < face->mNumCells; ++i)
            {
                const Cell4D* cell = face->mCells[i];
                if (CellLeftOut(cell))
                    continue;
                const double a = cell->mOpacity;
                float c[3] = {1.0f, 1.0f, 1.0f};
                // The selected cell enters the mix as white instead of its own colour, which
                // lightens the faces it shares.
                if (cell != selectedCell)
                    UnpackColor4D(cell->mColor, c);
                for (int k = 0; k < 3; ++k)
                    sum[k] += a * c[k];
                weight += a;
                transmission *= 1.0 - a;
            }
            // No shown cell touches the face, or those that do are fully transparent. Skipping it
            // also keeps the division by weight below from dividing by zero.
            if (weight == 0.0)
                continue;
            float rgba[4] = {1.0f, 1.0f, 1.0f, float(1.0 - transmission)};
            if (!white)
                for (int k = 0; k < 3; ++k)
                    rgba[k] = float(sum[k] / weight);
            points.resize(plane.mPoints.size());
            for (size_t i = 0; i < plane.mPoints.size(); ++i)
                Project4DPoint(view, points[i], plane.mPoints[i], m, this);
            const int32_t* idx = plane.mIndices.get();
            // The first triangle's normal serves the whole face, so its triangles are lit alike.
            const Vec3D normal = TriangleNormal(points[size_t(idx[0])], points[size_t(idx[1])], points[size_t(idx[2])]);
            if (nameFaces)
                drawer.SetGLSelectionItem(ItemType4D(this, 10), face->mIndex);
            for (int t = 0; t + 2 < plane.mNumIndices; t += 3)
            {
                const Vec3D corners[3] = {points[size_t(idx[t])], points[size_t(idx[t + 1])], points[size_t(idx[t + 2])]};
                // While picking, a triangle has to be drawn while its face's name is still the
                // current one, hence the draw-now flag.
                drawer.AddTriangle(corners, normal, rgba, nameFaces ? kTriangleDrawNow : 0, 1.0, nullptr, nullptr,
                                   nullptr);
            }
        }
        if (nameFaces)
            drawer.ClearGLSelectionItem();
    }
    else if (shrink != 0.0)
    {
        const bool nameCells = (view.pickMask & kPick4DCells) != 0;
        // In perspective a cell shrinks its faces' projections, so a face shared by two cells is
        // projected once; orthogonally the shrink comes first, in 4D.
        ProjectedPlanes planes;
        // One slot for each face index. The count is held at 0 or more because a negative int cast
        // to size_t would ask for a huge array.
        if (!view.orthogonal)
            planes.start.assign(size_t(mNumFaces > 0 ? mNumFaces : 0), -1);
        // With a null pointer DrawCell takes its other path and projects every point with the
        // shrink included.
        FramePlanesScope scope(view.orthogonal ? nullptr : &planes);
        for (Cell4D* cell = static_cast<Cell4D*>(mFirstCell); cell; cell = NextOf(cell))
        {
            // This test is needed here because DrawCell checks only kHidden, not the per-view
            // flag.
            if (CellLeftOut(cell))
                continue;
            if (nameCells)
                drawer.SetGLSelectionItem(ItemType4D(this, 8), cell->mIndex);
            // While cells are named, the overlay argument is true: the triangles are drawn at once
            // under the cell's name, with the overlay opacity in place of the cell's own.
            DrawCell(cell, m, nameCells, false, nullptr);
        }
        if (nameCells)
            drawer.ClearGLSelectionItem();
    }

    // Vertices and edges are picked only where they are drawn: a click on the background must not
    // reach an edge that nothing shows.
    const bool pickVerts = options.mShowVerts && (view.pickMask & kPick4DVerts) != 0;
    const bool pickEdges = options.mShowEdges && (view.pickMask & kPick4DEdgeLines) != 0;
    // Spheres and rods are the pane's to draw, out of a pick; a pick names their points and lines.
    const bool showVerts = (options.mShowVerts && !DrawSpheresAtVerts()) || pickVerts;
    const bool showEdges = (options.mShowEdges && !DrawCylindersAtEdges()) || pickEdges;
    if (showVerts || showEdges)
    {
        EnsureIndices(Element4D::kVertKind);
        EnsureIndices(Element4D::kEdgeKind);
        // The value returned here is handed back after the vertices, so the labels and later
        // drawing find the lighting as it was.
        const bool lighting = drawer.SetLighting(false);
        if (showEdges)
        {
            const Edge4D* selectedEdge = GetSelection4D().mEdge;
            const float width = drawer.SetLineWidth(1.0f);
            std::vector<Vec3D> ends;
            std::vector<float> colors;
            for (Edge4D* edge = static_cast<Edge4D*>(mFirstEdge); edge; edge = NextOf(edge))
            {
                if (Edge4D::IsHidden(edge))
                    continue;
                Vec3D p[2];
                Project4DPoint(view, p[0], edge->mVerts[0]->mPos, m, this);
                Project4DPoint(view, p[1], edge->mVerts[1]->mPos, m, this);
                float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                UnpackColor4D(Edge4D::GetColor(edge), c);
                // These edges cannot join the batch, since a selection name or a line width
                // applies to a whole draw call.
                if (pickEdges || edge == selectedEdge)
                {
                    // Each alone: a name each while picking, a wider line for the selected one.
                    if (pickEdges)
                        drawer.SetGLSelectionItem(ItemType4D(this, 21), edge->mIndex);
                    if (edge == selectedEdge)
                        drawer.SetLineWidth(3.0f);
                    drawer.DrawLines(p, c, 1);
                    if (edge == selectedEdge)
                        drawer.SetLineWidth(1.0f);
                    continue;
                }
                // The batch holds two points but one four-float colour per edge: 3 edges make 6
                // points and 12 floats, and the call below passes 6 / 2 = 3.
                ends.insert(ends.end(), {p[0], p[1]});
                colors.insert(colors.end(), c, c + 4);
            }
            if (pickEdges)
                drawer.ClearGLSelectionItem();
            if (!ends.empty())
                drawer.DrawLines(ends.data(), colors.data(), int(ends.size() / 2));
            drawer.SetLineWidth(width);
        }
        if (showVerts)
        {
            std::vector<Vec3D> points;
            std::vector<float> colors;
            for (Vert4D* vert = static_cast<Vert4D*>(mFirstVert); vert; vert = NextOf(vert))
            {
                if (Vert4D::IsHidden(vert))
                    continue;
                Vec3D p;
                Project4DPoint(view, p, vert->mPos, m, this);
                float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                UnpackColor4D(Vert4D::GetColor(vert), c);
                // As with edges, a named vertex needs a draw call of its own, and the others are
                // collected into one.
                if (pickVerts)
                {
                    drawer.SetGLSelectionItem(ItemType4D(this, 30), vert->mIndex);
                    drawer.DrawPoints(&p, c, 1, options.mVertSize);
                    continue;
                }
                points.push_back(p);
                colors.insert(colors.end(), c, c + 4);
            }
            if (pickVerts)
                drawer.ClearGLSelectionItem();
            if (!points.empty())
                drawer.DrawPoints(points.data(), colors.data(), int(points.size()), options.mVertSize);
        }
        drawer.SetLighting(lighting);
    }

    // Labels (none while picking: they would only crowd the hits).
    const int labels = options.mDiagnosticLabelFlags;
    if (view.pickMask)
        return;
    char text[64];
    // One depth read decides every label's showing.
    ScopedRasterTextBatch batch;
    if (labels & (kDiagnosticVertexNumbers | kDiagnosticVertexTypeNumbers))
    {
        EnsureIndices(Element4D::kVertKind);
        const bool lighting = drawer.SetLighting(false);
        SetLabelColor(drawer);
        // With neither vertices nor edges on show, a number is drawn only where at least one cell
        // of the vertex is not hidden, so that labels do not float around removed cells.
        const bool anyCell = !options.mShowVerts && !options.mShowEdges;
        for (Vert4D* vert = static_cast<Vert4D*>(mFirstVert); vert; vert = NextOf(vert))
        {
            if (anyCell)
            {
                bool kept = false;
                for (int i = 0; i < vert->mNumCells && !kept; ++i)
                    kept = vert->mCells[i] && !(vert->mCells[i]->mFlags & Element4D::kHidden);
                if (!kept)
                    continue;
            }
            // Type numbers win when both flags are set. Indices count from 0 and labels from 1, so
            // index 0 reads as 1.
            const int number =
                (labels & kDiagnosticVertexTypeNumbers) ? VertType4D::GetNumber(vert->mType) : vert->mIndex + 1;
            std::snprintf(text, sizeof text, "%d", number);
            Vec3D p;
            Project4DPoint(view, p, vert->mPos, m, this);
            DrawLabel(drawer, p, text);
        }
        drawer.SetLighting(lighting);
    }
    // At a shrink of 0 no surface is drawn, so there is nothing for a face label to sit on.
    if ((labels & (kDiagnosticFaceNumbers | kDiagnosticFaceTypeNumbers)) && shrink != 0.0)
    {
        const bool types = (labels & kDiagnosticFaceTypeNumbers) != 0;
        const auto cellNumber = [&](const Cell4D* cell) { return types ? CellType4D::GetNumber(cell->mType) : cell->mIndex + 1; };
        const auto faceNumber = [&](const Face4D* face) { return types ? FaceType4D::GetNumber(face->mType) : face->mIndex + 1; };
        const bool lighting = drawer.SetLighting(false);
        SetLabelColor(drawer);
        if (shrink == 1.0)
        {
            for (Face4D* face = static_cast<Face4D*>(mFirstFace); face; face = NextOf(face))
            {
                if (face->mFlags & Element4D::kHidden)
                    continue;
                // The label lists the cells that are not hidden, then the face: cells 3 and 7 at
                // face 12 read "3,7-12".
                std::string label;
                for (int i = 0; i < face->mNumCells; ++i)
                {
                    const Cell4D* cell = face->mCells[i];
                    if (!cell || (cell->mFlags & Element4D::kHidden))
                        continue;
                    if (!label.empty())
                        label += ",";
                    label += std::to_string(cellNumber(cell));
                }
                label += "-" + std::to_string(faceNumber(face));
                Vec4D centre;
                face->GetCentre(centre);
                Vec3D p;
                Project4DPoint(view, p, centre, m, this);
                DrawLabel(drawer, p, label.c_str());
            }
        }
        else
        {
            for (Cell4D* cell = static_cast<Cell4D*>(mFirstCell); cell; cell = NextOf(cell))
            {
                if (cell->mFlags & Element4D::kHidden)
                    continue;
                // The label uses the same shrink centre as DrawCell, so it moves with the shrunken
                // face. A face shared by two cells gets a label in each, as the cells are drawn
                // apart.
                Vec4D shrinkCentre;
                GetCellCentre3D(shrinkCentre, cell, m, view);
                for (int i = 0; i < cell->mNumFaces; ++i)
                {
                    const Face4D* face = cell->mFaces[i];
                    if (!face)
                        continue;
                    std::snprintf(text, sizeof text, "%d-%d", cellNumber(cell), faceNumber(face));
                    Vec4D centre;
                    face->GetCentre(centre);
                    Vec3D p;
                    Project4DPointScaled(view, p, centre, m, shrinkCentre, this);
                    DrawLabel(drawer, p, text);
                }
            }
        }
        drawer.SetLighting(lighting);
    }
}

// Draws one cell, or only the given face of it. A hidden cell is skipped unless a face is asked
// for. With overlay set, the triangles are drawn at once with the overlay opacity, and noFaceNames
// keeps the selection name set by the caller even when face sides are being picked.
void Polytope4D::DrawCell(Cell4D* cell, double m, bool overlay, bool noFaceNames, Face4D* face)
{
    if (!cell || ((cell->mFlags & Element4D::kHidden) && !face))
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const View4D view = gFrameView ? *gFrameView : CurrentView4D(drawer);
    ProjectedPlanes* planes = gFramePlanes;
    const bool white = CellsDrawnWhite(drawer);
    const Selection4D& selection = GetSelection4D();
    PrepareFacePlanes(false);

    Vec4D centre;
    GetCellCentre3D(centre, cell, m, view);

    float rgba[4] = {1.0f, 1.0f, 1.0f, overlay ? kOverlayOpacity4D : cell->mOpacity};
    bool restoreLights = false;
    // Remembers which argument UseDefaultLights was given, so that the call at the end passes the
    // same one to UseRainbowLights. It matters only when restoreLights is true.
    bool lightsArgument = false;
    // A selected cell, or the single selected face being drawn, keeps the white set above and
    // changes the lights. Only the remaining case takes the cell's own colour.
    if (cell == selection.mCell)
    {
        lightsArgument = true;
        restoreLights = drawer.UseDefaultLights(true);
    }
    else if (face && face == selection.mFace)
        restoreLights = drawer.UseDefaultLights(false);
    else if (!white)
        UnpackColor4D(cell->mColor, rgba);

    const bool nameFaces = (view.pickMask & kPick4DFaceSides) != 0 && !noFaceNames;
    const double shrink = GetSceneParameters().shrink4D;
    // Kept between cells: a frame draws thousands of them.
    static std::vector<Vec3D> points;
    for (int i = 0; i < cell->mNumFaces; ++i)
    {
        Face4D* f = cell->mFaces[i];
        if (!f || (face && f != face))
            continue;
        const FacePlane4D& plane = f->mPlane;
        if (plane.mNumIndices < 3)
            continue;
        if (nameFaces)
            drawer.SetGLSelectionItem(ItemType4D(this, 12), f->GetItemNumber(cell));
        float faceRgba[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
        // The selected face is white in whichever cell it is drawn, while the cell's other faces
        // keep their colour.
        if (f == selection.mFace && !CellsDrawnWhite(drawer))
            faceRgba[0] = faceRgba[1] = faceRgba[2] = 1.0f;
        points.resize(plane.mPoints.size());
        const size_t at = size_t(f->mIndex);
        // The size test also catches a negative index, which becomes a huge number when cast to
        // size_t. Such a face is projected directly instead.
        if (planes && at < planes->start.size())
        {
            if (planes->start[at] < 0)
            {
                // The start is noted before the points are appended: if the first face asked for
                // has 4 points, it starts at 0 and the next one at 4.
                planes->start[at] = int64_t(planes->points.size());
                for (const Vec4D& p : plane.mPoints)
                {
                    Vec3D q;
                    Project4DPoint(view, q, p, m, this);
                    planes->points.push_back(q);
                }
            }
            // Taken only after the points are added, since push_back may move the storage. For the
            // same reason it must not be kept for the next face.
            const Vec3D* projected = &planes->points[size_t(planes->start[at])];
            for (size_t k = 0; k < plane.mPoints.size(); ++k)
            {
                const Vec3D& q = projected[k];
                // Moves each point along the line to the cell's centre: with the centre at 2, a
                // point at 6 and a shrink of 0.5, it lands at 4. The cached point stays unshrunk,
                // as the neighbouring cell has another centre.
                points[k] = Vec3D{centre.x + shrink * (q.x - centre.x), centre.y + shrink * (q.y - centre.y),
                                  centre.z + shrink * (q.z - centre.z)};
            }
        }
        else
            for (size_t k = 0; k < plane.mPoints.size(); ++k)
                Project4DPointScaled(view, points[k], plane.mPoints[k], m, centre, this);
        const int32_t* idx = plane.mIndices.get();
        const Vec3D normal = TriangleNormal(points[size_t(idx[0])], points[size_t(idx[1])], points[size_t(idx[2])]);
        for (int t = 0; t + 2 < plane.mNumIndices; t += 3)
        {
            const Vec3D corners[3] = {points[size_t(idx[t])], points[size_t(idx[t + 1])], points[size_t(idx[t + 2])]};
            drawer.AddTriangle(corners, normal, faceRgba, overlay ? kTriangleDrawNow : 0, 1.0, nullptr, nullptr, nullptr);
        }
    }
    // Undoes the light change made for a selection, so that the next cell is drawn under the usual
    // lights.
    if (restoreLights)
        drawer.UseRainbowLights(lightsArgument);
}

// A null cell counts as left out, so the face loop can pass its cell entries without a check. The
// per-view flag is the one that MarkShownCells wrote last.
bool CellLeftOut(const Cell4D* cell)
{
    return !cell || (cell->mFlags & (Element4D::kHidden | Element4D::kCellNotShown));
}
