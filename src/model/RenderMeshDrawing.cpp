/*
 * Draws a mesh into the current scene drawer: filled coplanar groups, their outlines, points or
 * spheres, lines or rods, numbers, selection marks and highlights. Draw is the main path: a pick
 * may go straight to vertices and edges; otherwise the faces are triangulated, stale colours
 * renewed, the groups filled one by one, and separate elements and labels added last. Gathered
 * positions pass through MapPoint, which fixes the order of explode offset, owner's mapping and
 * display scale. The group loops step through the face array by mGroupSize, so they need
 * Triangulate to have run first. Lighting, point size, line width, depth test and blend mode are
 * put back by whoever changed them.
 */
#include "kernel/ConvexOutline.h"
#include "kernel/PolygonFillOptions.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Strings.h"
#include "kernel/Tolerance.h"
#include "model/ElementDisplayOptions.h"
#include "model/KitRod.h"
#include "model/Poly.h"
#include "model/RenderMesh.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace
{
// Highlighted faces blend over the scene.
constexpr int kHighlightBlendMode = 2;
constexpr double kLabelPush = 1.05;
// The bits alternate, 0101 0101 0101 0101, so a line drawn with the pattern is on and off by
// turns.
constexpr int kDottedStipple = 0x5555;
constexpr int kFaceNumberBits = kDiagnosticFaceNumbers | kDiagnosticFaceTypeNumbers;
constexpr int kVertexNumberBits = kDiagnosticVertexNumbers | kDiagnosticVertexTypeNumbers;

bool FaceNumbersOn()
{
    return (GetDiagnosticLabelFlags() & kFaceNumberBits) != 0;
}

bool VertexNumbersOn()
{
    return (GetDiagnosticLabelFlags() & kVertexNumberBits) != 0;
}

// False means either no pick at all or a pick of other kinds, so a caller can't take false to mean
// that the scene is being displayed.
bool PicksFaces(const SceneDrawer& drawer)
{
    if (!drawer.IsPicking())
        return false;
    const int mask = drawer.PickMask();
    // A pick that names no kinds looks for faces.
    return mask <= 0 || (mask & (kPickMaskFaces | kPickMaskFacesToo)) != 0;
}

double DisplayScale()
{
    // With no model being drawn the mesh keeps its own size.
    const Poly* poly = CurrentSceneDrawer().DrawnModel();
    return poly ? poly->mDisplayScale : 1.0;
}

// The order matters: the callback must see the point already moved out but not yet scaled. Without
// a callback, p = (1, 0, 0) with offset (0.5, 0, 0) and scale 2 gives (3, 0, 0).
Vec3D MapPoint(const Vec3D& p, const Vec3D& offset, const MeshFace* face, RenderMesh::PointCallback callback,
               void* userData, double scale)
{
    Vec3D q;
    Vec3Add(q, p, offset);
    if (callback)
    {
        // The callback writes to a separate point, so it may set its output before it has finished
        // reading its input.
        Vec3D mapped;
        callback(mapped, q, face, userData);
        q = mapped;
    }
    Vec3Scale(q, q, scale);
    return q;
}

// The mesh's edges as pairs of ends with their pick names: each face's sides apart when the faces
// are pushed out, the shared edges otherwise. Gathered once, they go to the drawer together.
int GatherEdgeEnds(const RenderMesh& mesh, double explode, double scale, RenderMesh::PointCallback callback,
                   void* userData, std::vector<Vec3D>& ends, std::vector<int>& names)
{
    // A factor of exactly 1.0 leaves every face in place, so the shared edges will do. With any
    // other factor the two copies of a shared edge part, and each face needs its own sides.
    if (explode != 1.0)
    {
        for (int fi = 0; fi < mesh.mNumFaces; ++fi)
        {
            const MeshFace& face = mesh.mFaces[size_t(fi)];
            // The offset is the foot point of the plane times factor - 1: for the plane z = 2 and
            // factor 1.5 it is (0, 0, 1).
            const Vec3D offset = mesh.GetExplodeOffset(face, explode);
            const int n = face.mNumVerts;
            for (int i = 0; i < n; ++i)
            {
                const int index = face.mFirstVert + i;
                // The modulo closes the loop: in a face of four corners, side 3 runs from corner 3
                // back to corner 0. A face with no corners never gets here, so n is not zero.
                const int next = face.mFirstVert + (i + 1) % n;
                ends.push_back(MapPoint(mesh.mVerts[size_t(index)].mPos, offset, nullptr, callback, userData, scale));
                ends.push_back(MapPoint(mesh.mVerts[size_t(next)].mPos, offset, nullptr, callback, userData, scale));
                // A side is named by the index in mVerts of the corner it starts from. One name
                // goes with two ends: names[k] belongs to ends[2k] and ends[2k + 1].
                names.push_back(index);
            }
        }
        // The returned type tells how the names are to be read: indices into mVerts for sides,
        // into mEdges for shared edges. The two must stay together or a pick answers with the
        // wrong record.
        return RenderMesh::kPickSide;
    }
    // This list is only as good as the last BuildUniqueEdges, which the callers run first.
    for (int i = 0; i < mesh.mNumEdges; ++i)
    {
        const MeshEdge& e = mesh.mEdges[size_t(i)];
        ends.push_back(MapPoint(e.mEnd[0]->mPos, Vec3D{}, nullptr, callback, userData, scale));
        ends.push_back(MapPoint(e.mEnd[1]->mPos, Vec3D{}, nullptr, callback, userData, scale));
        names.push_back(i);
    }
    return RenderMesh::kPickEdge;
}

// The mesh's corners with their pick names: each face's own when the faces are pushed out, the
// shared points otherwise.
int GatherCorners(const RenderMesh& mesh, double explode, double scale, RenderMesh::PointCallback callback,
                  void* userData, std::vector<Vec3D>& points, std::vector<int>& names)
{
    // The same choice as for edges: a corner shared by three faces becomes three points once the
    // faces move apart.
    if (explode != 1.0)
    {
        for (int fi = 0; fi < mesh.mNumFaces; ++fi)
        {
            const MeshFace& face = mesh.mFaces[size_t(fi)];
            const Vec3D offset = mesh.GetExplodeOffset(face, explode);
            for (int i = 0; i < face.mNumVerts; ++i)
            {
                const int index = face.mFirstVert + i;
                points.push_back(MapPoint(mesh.mVerts[size_t(index)].mPos, offset, nullptr, callback, userData, scale));
                // Here the name is an index into mVerts, below it is one into mPoints; the
                // returned type tells them apart.
                names.push_back(index);
            }
        }
        return RenderMesh::kPickCorner;
    }
    for (int i = 0; i < mesh.mNumPoints; ++i)
    {
        points.push_back(MapPoint(mesh.mPoints[size_t(i)].mPos, Vec3D{}, nullptr, callback, userData, scale));
        names.push_back(i);
    }
    return RenderMesh::kPickPoint;
}

// The point pushed out by r along its direction from the centre, then to 1.05 times its distance.
Vec3D LabelPoint(Vec3D p, double r)
{
    // The first factor adds r to the distance: at distance 2 with r = 0.5 it is 1.25, giving 2.5,
    // and the last push makes that 2.625. A point at the centre has no direction, so it skips the
    // division and stays where it is.
    const double length = Vec3Length(p);
    if (r != 0.0 && length > kTol)
        Vec3Scale(p, p, r / length + 1.0);
    Vec3Scale(p, p, kLabelPush);
    return p;
}

// What the triangulation's single user pointer has to carry so that the owner's own callback can
// be reached. It lives on the stack of DrawGroupTriangles, so it is valid only while DrawMapped
// runs.
struct MapContext
{
    RenderMesh::PointCallback callback;
    void* userData;
    Vec3D offset;
};

// Adapts the triangulation's callback to the mesh's. The cast holds because the mesh's face
// diagram has faces as its owners. The scale is missing here on purpose: DrawMapped receives it
// separately.
void MapThroughCallback(Vec3D& out, const Vec3D& in, const void* owner, void* userData)
{
    const MapContext* context = static_cast<const MapContext*>(userData);
    Vec3D p;
    Vec3Add(p, in, context->offset);
    context->callback(out, p, static_cast<const MeshFace*>(owner), context->userData);
}

// Lighting off for lines, points and labels; restored when it goes.
class UnlitScope
{
public:
    // SetLighting answers with the former state, so scopes may nest: the inner one restores unlit,
    // the outer one whatever was set before it.
    UnlitScope() : mWasLit(CurrentSceneDrawer().SetLighting(false)) {}
    ~UnlitScope() { CurrentSceneDrawer().SetLighting(mWasLit); }
    // A copy would restore the lighting a second time, at the wrong moment.
    UnlitScope(const UnlitScope&) = delete;
    UnlitScope& operator=(const UnlitScope&) = delete;

private:
    bool mWasLit;
};

void SetColor(SceneDrawer& drawer, const ColorRGB& c)
{
    drawer.SetColor3f(c.r, c.g, c.b);
}

void SetTitleColor(SceneDrawer& drawer)
{
    const float* c = GetRenderSettings().sceneTextColor;
    drawer.SetColor4f(c[0], c[1], c[2], c[3]);
}

// An owner can return an empty or blank string to leave an item without a label.
void DrawLabel(SceneDrawer& drawer, const std::string& text, const Vec3D& point)
{
    if (text.empty() || IsBlank(text))
        return;
    drawer.DrawRasterText(text.c_str(), point);
}

// Both branches pass the mesh itself along, since it answers the questions about colour, selection
// and hiding of owners. With a callback the offset travels in the context, because it has to be
// added before the mapping.
void DrawGroupTriangles(RenderMesh& mesh, const MeshFace& group, const Vec3D& offset, double scale, bool picking,
                        bool highlightOnly, RenderMesh::PointCallback callback, void* userData)
{
    const PlaneTriangulation& t = group.mTriangulation;
    if (callback)
    {
        MapContext context{callback, userData, offset};
        t.DrawMapped(MapThroughCallback, &context, scale, picking, highlightOnly, &mesh);
    }
    else
        t.Draw(group.mNormal, offset, scale, picking, highlightOnly, &mesh);
}

// Faces' corners and sides, gathered to be drawn together.
struct OutlineBatch
{
    // points holds single corners, ends holds two entries for each line. Faces are only ever
    // appended, so one batch can serve many faces.
    std::vector<Vec3D> points, ends;
};

void CollectFaceOutline(const RenderMesh& mesh, const MeshFace& face, const Vec3D& offset, double scale,
                        RenderMesh::PointCallback callback, void* userData, OutlineBatch& batch)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const int n = face.mNumVerts;
    // The batch may already hold other faces' corners, so this face's are addressed from here on.
    const size_t from = batch.points.size();
    // The corners go in even when vertices are not shown, because the sides below read their
    // mapped positions from the batch.
    for (int i = 0; i < n; ++i)
        batch.points.push_back(
            MapPoint(mesh.mVerts[size_t(face.mFirstVert + i)].mPos, offset, &face, callback, userData, scale));
    if (options.mShowEdges)
        for (int i = 0; i < n; ++i)
        {
            // A side shared by two faces is sent in one order from both, so it rasterises alike.
            const Vec3D& a = batch.points[from + size_t(i)];
            // References into points stay valid in this loop because only ends grows.
            const Vec3D& b = batch.points[from + size_t((i + 1) % n)];
            // A side from (1, 0, 0) to (0, 0, 0) and its twin in the neighbouring face, which runs
            // the other way, both go out starting at (0, 0, 0).
            const bool swap = std::make_tuple(a.x, a.y, a.z) > std::make_tuple(b.x, b.y, b.z);
            batch.ends.push_back(swap ? b : a);
            batch.ends.push_back(swap ? a : b);
        }
    // Drops just this face's corners once its sides have been copied out, leaving those of earlier
    // faces.
    if (!options.mShowVerts)
        batch.points.resize(from);
}

void DrawOutlineBatch(const OutlineBatch& batch)
{
    // Leaves before the lighting is touched, so an empty batch costs no change of state.
    if (batch.points.empty() && batch.ends.empty())
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    UnlitScope unlit;
    if (!batch.points.empty())
    {
        SetColor(drawer, options.mDefaultVertColor);
        const float size = drawer.SetPointSize(options.mVertSize * drawer.PointScale());
        drawer.DrawPoints(batch.points.data(), int(batch.points.size()));
        drawer.SetPointSize(size);
    }
    if (!batch.ends.empty())
    {
        const ColorRGB& c = options.mDefaultEdgeColor;
        const size_t lines = batch.ends.size() / 2;
        // The drawer takes four floats for each line, not for each end: ten ends are five lines
        // and twenty floats.
        std::vector<float> rgba(4 * lines);
        for (size_t i = 0; i < lines; ++i)
        {
            rgba[4 * i] = c.r;
            rgba[4 * i + 1] = c.g;
            rgba[4 * i + 2] = c.b;
            rgba[4 * i + 3] = 1.0f;
        }
        const float width = drawer.SetLineWidth(GetRenderSettings().edgeWidth * drawer.LineScale());
        drawer.DrawLines(batch.ends.data(), rgba.data(), int(lines));
        drawer.SetLineWidth(width);
    }
}

// A face alone in its group and convex covers nothing of another face's outline: pushed back, it keeps
// its own in front without the stencil.
bool HasFill(const MeshFace& group)
{
    // A group without any regions takes the outline-only way in both Draw and DrawFaceGroup.
    return group.mTriangulation.mLoopTypeCount > 0 && group.mTriangulation.mLoopTypes;
}

// A lone face may go the cheap way only if it has a plane, a fill and a convex outline. The plane
// is asked for first because convexity is judged against the normal, which a degenerate face does
// not have.
bool GroupSkipsStencil(const RenderMesh& mesh, const MeshFace& group)
{
    if (group.mGroupSize > 1 || !group.HasPlane() || !HasFill(group))
        return false;
    return IsConvexOutline(
        group.mNumVerts, [&](int i) -> const Vec3D& { return mesh.mVerts[size_t(group.mFirstVert + i)].mPos; },
        group.mNormal);
}
}  // namespace

double RenderMesh::SphereRadius()
{
    // The lengths handed on below start at -1, so they must be brought up to date before they are
    // read.
    EnsureLengths();
    const SceneDrawer& drawer = CurrentSceneDrawer();
    Poly* poly = drawer.DrawnModel();
    const int side = drawer.ShowsDual() ? 1 : 0;
    // Without a model the radius comes from the display options alone: a sphere option of 0.5 with
    // the default relative size 0.2 gives 0.1.
    if (!poly)
        return GetElementDisplayOptions().mSphereRad * mRelativeSphereSize;
    return poly->GetVertexSphereRadius(side, mRelativeSphereSize, mSizingCount, mBaseLength, mSecondLength);
}

double RenderMesh::RodRadius()
{
    EnsureLengths();
    const SceneDrawer& drawer = CurrentSceneDrawer();
    Poly* poly = drawer.DrawnModel();
    const int side = drawer.ShowsDual() ? 1 : 0;
    // The rod is a fraction of the ball: with a sphere option of 0.5, relative size 0.2 and
    // cylinder option 0.5 it gets 0.05.
    if (!poly)
        return GetElementDisplayOptions().mSphereRad * mRelativeSphereSize * GetElementDisplayOptions().mCylinderRad;
    return poly->GetCylinderRadius(side, mRelativeSphereSize, mSizingCount, mBaseLength, mSecondLength);
}

// The order of the steps counts: triangulating sorts the faces, the group loops rely on that, the
// batched outlines must follow the fills, and the labels need to know which groups already got
// their numbers.
void RenderMesh::Draw(double explode, PointCallback callback, void* userData)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const double scale = DisplayScale();
    if (drawer.IsPicking())
    {
        const int mask = drawer.PickMask();
        // A pick for vertices only draws the corners and returns without triangulating; one for
        // vertices and faces draws the corners and then goes on to the fills.
        if (mask > 0 && (mask & (kPickMaskVertices | kPickMaskEdges)))
        {
            if (mask & kPickMaskVertices)
                DrawVertices(explode, scale, callback, userData);
            if (mask & kPickMaskEdges)
                DrawEdges(explode, scale, callback, userData);
            if (!(mask & kPickMaskFaces))
                return;
        }
    }
    // Sorting moves the face records, so no reference into mFaces may be held across this call.
    Triangulate();
    if (options.mShowVerts)
        BuildUniqueVerts();
    if (options.mShowEdges)
        BuildUniqueEdges();
    // The stencil is worth its steps only if something flat is drawn on the faces: points or lines
    // that are not replaced by spheres and rods, or face numbers. With spheres and rods on and
    // numbers off, this is false.
    const bool stencilOutlines =
        drawer.UsesCoplanarStencil() && !(mFlags & kNoStencil) &&
        ((!options.mSpheresAndCylinders && (options.mShowVerts || options.mShowEdges)) || FaceNumbersOn());
    if (mFlags & kColorsStale)
    {
        const uint32_t drawFlags = GetDiagramDrawFlags((mFlags & kRegionRule1) != 0, (mFlags & kRegionRule2) != 0);
        // The step visits the first face of each group: sizes 3, 1, 2 give the indices 0, 3 and 4.
        // The lower bound of 1 keeps a size of zero from looping forever.
        for (int g = 0; g < mNumFaces; g += std::max(mFaces[size_t(g)].mGroupSize, 1))
            mFaces[size_t(g)].mTriangulation.Recolor(drawFlags, this);
        // Cleared after all groups are done, so colours are renewed once for each time the owner
        // raises the flag and not in every frame.
        mFlags &= ~kColorsStale;
    }
    // The numbers of thousands of faces wait and are tested together.
    ScopedRasterTextBatch labels;
    // Stencil steps and lighting switched round every face cost a big net's frame seconds: lone convex
    // faces go pushed back in runs, and their outlines and those of faces with nothing to fill all
    // together after them.
    const bool batching = !drawer.IsPicking();
    const bool batchLone = batching && stencilOutlines;
    OutlineBatch outlines;
    // First faces of the groups that skip the stencil; their numbers are still to be drawn at the
    // end.
    std::vector<int> lone;
    // pushing tells whether a run of lone faces is open, and pushedBefore holds the drawer's
    // setting from before that run.
    bool pushing = false, pushedBefore = false;
    for (int g = 0; g < mNumFaces; g += std::max(mFaces[size_t(g)].mGroupSize, 1))
    {
        MeshFace& group = mFaces[size_t(g)];
        // Nothing is drawn here, only collected, so an open run can stay open across such a group.
        if (batching && !HasFill(group))
        {
            // Each face takes its own offset. The test against mNumFaces is needed because the
            // array's size is its capacity, so records past the count exist but are not faces.
            if (!options.mSpheresAndCylinders)
                for (int fi = g; fi < g + std::max(group.mGroupSize, 1) && fi < mNumFaces; ++fi)
                    CollectFaceOutline(*this, mFaces[size_t(fi)], GetExplodeOffset(mFaces[size_t(fi)], explode),
                                       scale, callback, userData, outlines);
            continue;
        }
        if (batchLone && GroupSkipsStencil(*this, group))
        {
            // The setting is switched once per run: for the groups lone, lone, coplanar, lone it
            // goes on twice and back twice, not three times each.
            if (!pushing)
                pushedBefore = drawer.PushFacesBehindLines(true);
            pushing = true;
            const Vec3D offset = GetExplodeOffset(group, explode);
            DrawGroupTriangles(*this, group, offset, scale, false, false, callback, userData);
            if (!options.mSpheresAndCylinders)
                CollectFaceOutline(*this, group, offset, scale, callback, userData, outlines);
            lone.push_back(g);
            continue;
        }
        // The run has to end before the stencilled group, or that group's faces would be pushed
        // back as well.
        if (pushing)
            drawer.PushFacesBehindLines(pushedBefore);
        pushing = false;
        DrawFaceGroup(group, stencilOutlines, false, explode, scale, callback, userData);
    }
    if (pushing)
        drawer.PushFacesBehindLines(pushedBefore);
    // By now the push is undone and the fills are drawn, so the lines lie at their true depth in
    // front of the faces they belong to.
    DrawOutlineBatch(outlines);
    // With stencilled outlines the points and lines are already on screen. Spheres and rods never
    // go through the outlines, so they are always drawn here.
    if (!stencilOutlines || options.mSpheresAndCylinders)
    {
        if (options.mShowVerts)
            DrawVertices(explode, scale, callback, userData);
        if (options.mShowEdges)
            DrawEdges(explode, scale, callback, userData);
    }
    // Through the stencil the other groups' numbers went with their outlines.
    DrawLabels(explode, scale, callback, userData, stencilOutlines ? &lone : nullptr);
}

void RenderMesh::DrawLabels(double explode, double scale, PointCallback callback, void* userData,
                            const std::vector<int>* numberedGroups)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    // A null list and an empty one differ: null means that every group gets its number here, empty
    // means that the stencil passes have done them all.
    const bool faceNumbers = FaceNumbersOn() && (!numberedGroups || !numberedGroups->empty());
    const bool vertexNumbers = VertexNumbersOn();
    const bool edgeLabels = static_cast<bool>(mCallbacks.edgeLabel);
    if (!faceNumbers && !vertexNumbers && !edgeLabels)
        return;
    UnlitScope unlit;
    if (faceNumbers)
    {
        SetTitleColor(drawer);
        const auto number = [&](const MeshFace& face) {
            std::string text;
            // The returned count is not needed: a text that was cut already ends in "...".
            GetGroupLabel(face, text);
            DrawLabel(drawer, text,
                      MapPoint(GetFaceCentroid(face), GetExplodeOffset(face, explode), &face, callback, userData,
                               scale));
        };
        if (numberedGroups)
            for (const int g : *numberedGroups)
                number(mFaces[size_t(g)]);
        else
            for (int g = 0; g < mNumFaces; g += std::max(mFaces[size_t(g)].mGroupSize, 1))
                number(mFaces[size_t(g)]);
    }
    if (vertexNumbers)
    {
        SetTitleColor(drawer);
        // The radius counts only when balls are really drawn, so that the text clears them;
        // otherwise LabelPoint just makes its small push.
        const double r = options.mSpheresAndCylinders && options.mShowVerts ? SphereRadius() : 0.0;
        if (explode == 1.0)
        {
            // Draw builds the points only when vertices are shown, but numbers can be on without
            // them.
            BuildUniqueVerts();
            for (int i = 0; i < mNumPoints; ++i)
            {
                const MeshPoint& point = mPoints[size_t(i)];
                // MapPoint gets a scale of 1.0 so that the push is made at the mesh's own size;
                // the display scale follows once, on the next line.
                Vec3D p = LabelPoint(MapPoint(point.mPos, Vec3D{}, nullptr, callback, userData, 1.0), r);
                Vec3Scale(p, p, scale);
                DrawLabel(drawer, mCallbacks.vertexLabel(point), p);
            }
        }
        else
        {
            for (int fi = 0; fi < mNumFaces; ++fi)
            {
                const MeshFace& face = mFaces[size_t(fi)];
                const Vec3D offset = GetExplodeOffset(face, explode);
                for (int i = 0; i < face.mNumVerts; ++i)
                {
                    const MeshVert& corner = mVerts[size_t(face.mFirstVert + i)];
                    Vec3D p = LabelPoint(MapPoint(corner.mPos, Vec3D{}, nullptr, callback, userData, 1.0), r);
                    Vec3AddTo(p, offset);
                    Vec3Scale(p, p, scale);
                    DrawLabel(drawer, mCallbacks.vertexLabel(corner), p);
                }
            }
        }
    }
    if (edgeLabels)
    {
        SetTitleColor(drawer);
        // As with the vertex numbers, the label is moved out by the rod's radius only when rods
        // are drawn.
        const double r = options.mSpheresAndCylinders && options.mShowEdges ? RodRadius() : 0.0;
        const auto labelAt = [&](const MeshEdge& edge, const Vec3D& offset)
        {
            const std::string text = mCallbacks.edgeLabel(edge);
            // Tested before the position is worked out, as an owner may label just a few of many
            // edges.
            if (IsBlank(text))
                return;
            Vec3D mid;
            Vec3Add(mid, edge.mEnd[0]->mPos, edge.mEnd[1]->mPos);
            Vec3Scale(mid, mid, 0.5);
            Vec3D p = LabelPoint(mid, r);
            Vec3AddTo(p, offset);
            Vec3Scale(p, p, scale);
            DrawLabel(drawer, text, p);
        };
        if (explode == 1.0)
        {
            // Needed for the same reason as the points above: labels can be on while edges are not
            // shown.
            BuildUniqueEdges();
            for (int i = 0; i < mNumEdges; ++i)
                labelAt(mEdges[size_t(i)], Vec3D{});
        }
        else
        {
            // With the faces apart, each side is labelled in its own face, so an edge between two
            // faces carries two labels.
            for (int fi = 0; fi < mNumFaces; ++fi)
            {
                const MeshFace& face = mFaces[size_t(fi)];
                const Vec3D offset = GetExplodeOffset(face, explode);
                const int n = face.mNumVerts;
                for (int i = 0; i < n; ++i)
                {
                    const MeshVert* a = &mVerts[size_t(face.mFirstVert + i)];
                    const MeshVert* b = &mVerts[size_t(face.mFirstVert + (i + 1) % n)];
                    // There is no stored record for a side, so the callback gets a temporary edge,
                    // with its ends in the same order from either face. The owner must not keep
                    // its address.
                    labelAt(MakeEdge(a, b, a->mExtra), offset);
                }
            }
        }
    }
}

void RenderMesh::DrawGroupLabel(const MeshFace& group, const Vec3D& offset, double scale, PointCallback callback,
                                void* userData)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    UnlitScope unlit;
    SetTitleColor(drawer);
    std::string text;
    GetGroupLabel(group, text);
    // The number stands at the centroid of the group's first face, moved by the offset the caller
    // used for the fill so that both stay in one plane.
    DrawLabel(drawer, text, MapPoint(GetFaceCentroid(group), offset, &group, callback, userData, scale));
}

// Draws one coplanar group in one of three ways: outlines alone when there is no fill, triangles
// alone for picks, highlights and unstencilled drawing, or the full sequence of stencil steps. The
// face passed must be the first of its group.
void RenderMesh::DrawFaceGroup(MeshFace& group, bool stencilOutlines, bool highlightOnly, double explode,
                               double scale, PointCallback callback, void* userData)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const bool picking = PicksFaces(drawer);
    // A highlight only repeats faces that the ordinary drawing already offers to the pick.
    if (picking && highlightOnly)
        return;
    // The index is found from the record itself, so the group has to be an element of mFaces and
    // not a copy; anything else is dropped.
    const int first = FaceIndex(&group);
    if (first < 0)
        return;
    const int size = std::max(group.mGroupSize, 1);
    // Coplanar faces share the foot point of their plane, so one offset moves the whole group
    // without tearing it.
    const Vec3D offset = GetExplodeOffset(group, explode);
    if (!HasFill(group))
    {
        if (!picking && !options.mSpheresAndCylinders && !highlightOnly)
            for (int fi = first; fi < first + size && fi < mNumFaces; ++fi)
                DrawFaceOutline(mFaces[size_t(fi)], GetExplodeOffset(mFaces[size_t(fi)], explode), scale, callback,
                                userData);
        return;
    }
    const auto drawTriangles = [&]()
    { DrawGroupTriangles(*this, group, offset, scale, picking, highlightOnly, callback, userData); };
    // A pick needs to know only which face was hit, so lines and numbers are left out.
    if (!stencilOutlines || picking)
    {
        drawTriangles();
        return;
    }
    // The steps must come in the order 1 to 4. After 1 the outlines and number are drawn, after 2
    // the triangles, after 3 the same outlines and number again, and 4 closes the sequence.
    // Leaving early would skip the closing step for whatever is drawn next.
    drawer.PrepareCoplanarStencil(1);
    for (int pass = 0; pass < 2; ++pass)
    {
        // The members take the group's offset here, not their own, so that lines and fill stay in
        // exactly the same plane.
        if (!options.mSpheresAndCylinders)
            for (int fi = first; fi < first + size && fi < mNumFaces; ++fi)
                DrawFaceOutline(mFaces[size_t(fi)], offset, scale, callback, userData);
        if (FaceNumbersOn())
            DrawGroupLabel(group, offset, scale, callback, userData);
        // The fill goes between the two outline passes, so it is drawn once.
        if (pass == 0)
        {
            drawer.PrepareCoplanarStencil(2);
            drawTriangles();
            drawer.PrepareCoplanarStencil(3);
        }
    }
    drawer.PrepareCoplanarStencil(4);
}

void RenderMesh::DrawFaceOutline(const MeshFace& face, const Vec3D& offset, double scale, PointCallback callback,
                                 void* userData)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    if (face.mNumVerts <= 0 || (!options.mShowVerts && !options.mShowEdges))
        return;
    // A batch of one face goes the same way as Draw's big batch, so outlines look alike whether
    // they are drawn at once or collected.
    OutlineBatch batch;
    CollectFaceOutline(*this, face, offset, scale, callback, userData, batch);
    DrawOutlineBatch(batch);
}

void RenderMesh::DrawVertices(double explode, double scale, PointCallback callback, void* userData)
{
    BuildUniqueVerts();
    // The spheres do their own gathering and naming, so nothing of the point drawing below applies
    // to them.
    if (DrawSpheresAtVerts())
    {
        DrawVertexSpheres(explode, scale, callback, userData);
        return;
    }
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    // Any pick counts here, whatever its mask: the caller has already decided that vertices are
    // wanted.
    const bool naming = drawer.IsPicking();
    UnlitScope unlit;
    SetColor(drawer, options.mDefaultVertColor);
    const float size = drawer.SetPointSize(options.mVertSize * drawer.PointScale());
    std::vector<Vec3D> points;
    std::vector<int> names;
    const int nameType = GatherCorners(*this, explode, scale, callback, userData, points, names);
    if (!naming)
        drawer.DrawPoints(points.data(), int(points.size()));
    else
        for (size_t k = 0; k < points.size(); ++k)
        {
            // The name applies to what is drawn after it, so a pick costs one call for each point,
            // while a plain drawing sends them all in one.
            drawer.SetGLSelectionItem(nameType, names[k]);
            drawer.DrawPoints(&points[k], 1);
        }
    // Without this, later drawing in the same pick would be reported as the last point.
    if (naming)
        drawer.ClearGLSelectionItem();
    drawer.SetPointSize(size);
}

void RenderMesh::DrawVertexSpheres(double explode, double scale, PointCallback callback, void* userData)
{
    BuildUniqueVerts();
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool naming = drawer.IsPicking();
    const double radius = SphereRadius();
    drawer.SetMaterialSpecular(0.5f);
    // The balls and their names, gathered once: unnamed they go to the drawer together.
    std::vector<Vec3D> centres;
    std::vector<int> names;
    const int nameType = GatherCorners(*this, explode, scale, callback, userData, centres, names);
    int pass = 0;
    // The drawer decides how many passes there are and keeps its place in pass, which starts at 0.
    // Each pass draws the same balls, which is why they are gathered outside the loop.
    while (drawer.NextElementMaterialPass(true, pass))
    {
        if (!naming)
        {
            drawer.DrawSpheres(centres.data(), int(centres.size()), radius);
            continue;
        }
        for (size_t k = 0; k < centres.size(); ++k)
        {
            drawer.SetGLSelectionItem(nameType, names[k]);
            drawer.DrawSphere(centres[k], radius);
        }
        drawer.ClearGLSelectionItem();
    }
}

void RenderMesh::DrawEdges(double explode, double scale, PointCallback callback, void* userData)
{
    BuildUniqueEdges();
    if (DrawCylindersAtEdges())
    {
        DrawEdgeCylinders(explode, scale, callback, userData);
        return;
    }
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const bool naming = drawer.IsPicking();
    UnlitScope unlit;
    const ColorRGB& c = options.mDefaultEdgeColor;
    const float rgba[4] = {c.r, c.g, c.b, 1.0f};
    const float width = drawer.SetLineWidth(GetRenderSettings().edgeWidth * drawer.LineScale());
    std::vector<Vec3D> ends;
    std::vector<int> names;
    const int nameType = GatherEdgeEnds(*this, explode, scale, callback, userData, ends, names);
    if (!naming)
    {
        // The one edge colour is repeated for each line, because the batched call reads four
        // floats a line.
        std::vector<float> colors;
        colors.reserve(4 * names.size());
        for (size_t k = 0; k < names.size(); ++k)
            colors.insert(colors.end(), rgba, rgba + 4);
        drawer.DrawLines(ends.data(), colors.data(), int(names.size()));
    }
    else
        for (size_t k = 0; k < names.size(); ++k)
        {
            drawer.SetGLSelectionItem(nameType, names[k]);
            drawer.DrawLines(&ends[2 * k], rgba, 1);
        }
    if (naming)
        drawer.ClearGLSelectionItem();
    drawer.SetLineWidth(width);
}

void RenderMesh::DrawEdgeCylinders(double explode, double, PointCallback callback, void* userData)
{
    BuildUniqueEdges();
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool naming = drawer.IsPicking();
    const double radius = RodRadius();
    drawer.SetMaterialSpecular(0.5f);
    // The rods and their names, gathered once: unnamed they go to the drawer together, one draw a
    // pass where one a rod cost a draw each.
    std::vector<Vec3D> ends;
    std::vector<int> names;
    // DrawKitRod applies the model's display scale itself.
    const int nameType = GatherEdgeEnds(*this, explode, 1.0, callback, userData, ends, names);
    const int count = int(names.size());
    int pass = 0;
    while (drawer.NextElementMaterialPass(false, pass))
    {
        // The joint call may decline by returning false; the rods then go one by one, as they do
        // in a pick, where each needs its own name.
        if (!naming && DrawKitRods(ends.data(), count, radius, 0.0, nullptr))
            continue;
        for (int k = 0; k < count; ++k)
        {
            if (naming)
                drawer.SetGLSelectionItem(nameType, names[size_t(k)]);
            DrawKitRod(ends[size_t(2 * k)], ends[size_t(2 * k + 1)], radius, 0.0, nullptr, false);
        }
        if (naming)
            drawer.ClearGLSelectionItem();
    }
}

// Marks each selected vertex with an enlarged white point and the near half of every edge that
// meets it. The result tells the caller whether there is anything to repeat as hidden lines.
bool RenderMesh::DrawSelectedVertices(double scale)
{
    BuildUniqueVerts();
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    std::vector<Vec3D> points;
    for (int i = 0; i < mNumPoints; ++i)
        if (mCallbacks.vertexSelected(mPoints[size_t(i)]))
        {
            Vec3D p;
            Vec3Scale(p, mPoints[size_t(i)].mPos, scale);
            points.push_back(p);
        }
    if (points.empty())
        return false;
    drawer.SetColor3f(1.0f, 1.0f, 1.0f);
    // Wider than the ordinary points by 4, so the mark shows around a point already drawn there.
    const float size = drawer.SetPointSize(options.mVertSize * drawer.PointScale() + 4.0f);
    drawer.DrawPoints(points.data(), int(points.size()));
    drawer.SetPointSize(size);
    BuildUniqueEdges();
    std::vector<Vec3D> ends;
    for (int i = 0; i < mNumEdges; ++i)
    {
        const MeshEdge& e = mEdges[size_t(i)];
        Vec3D mid;
        Vec3Add(mid, e.mEnd[0]->mPos, e.mEnd[1]->mPos);
        // Averages and scales in one step: ends at x = 0 and x = 2 with scale 3 meet at x = 3.
        Vec3Scale(mid, mid, 0.5 * scale);
        // Each selected end adds its own half. With one end selected half of the edge lights up;
        // with both, the two halves make up the whole edge.
        for (const MeshVert* end : e.mEnd)
            if (mCallbacks.vertexSelected(*end))
            {
                Vec3D p;
                Vec3Scale(p, end->mPos, scale);
                ends.push_back(p);
                ends.push_back(mid);
            }
    }
    if (!ends.empty())
    {
        // Four floats a line and two ends a line make two floats for each end: six ends need
        // twelve.
        const std::vector<float> rgba(ends.size() * 2, 1.0f);
        const float width = drawer.SetLineWidth(GetRenderSettings().edgeWidth * drawer.LineScale() + 2.0f);
        drawer.DrawLines(ends.data(), rgba.data(), int(ends.size() / 2));
        drawer.SetLineWidth(width);
    }
    return true;
}

// The whole edge is drawn in white with both its ends enlarged. As with the vertices, the result
// says whether the dotted repeat is worthwhile.
bool RenderMesh::DrawSelectedEdges(double scale)
{
    BuildUniqueEdges();
    SceneDrawer& drawer = CurrentSceneDrawer();
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    bool any = false;
    const float white[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    for (int i = 0; i < mNumEdges; ++i)
    {
        const MeshEdge& e = mEdges[size_t(i)];
        if (!mCallbacks.edgeSelected(e))
            continue;
        any = true;
        Vec3D ends[2];
        Vec3Scale(ends[0], e.mEnd[0]->mPos, scale);
        Vec3Scale(ends[1], e.mEnd[1]->mPos, scale);
        drawer.SetColor3f(1.0f, 1.0f, 1.0f);
        const float width = drawer.SetLineWidth(GetRenderSettings().edgeWidth * drawer.LineScale() + 2.0f);
        drawer.DrawLines(ends, white, 1);
        drawer.SetLineWidth(width);
        const float size = drawer.SetPointSize(options.mVertSize * drawer.PointScale() + 4.0f);
        drawer.DrawPoints(ends, 2);
        drawer.SetPointSize(size);
    }
    return any;
}

void RenderMesh::DrawVertexSelection(double scale)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    UnlitScope unlit;
    // The first round is solid and under the depth test in force; with nothing selected the second
    // is skipped altogether.
    if (DrawSelectedVertices(scale))
    {
        // The hidden part again, dotted, through the model.
        drawer.SetLineStipple(kDottedStipple);
        // With the depth test off, the parts behind the model come through; the dots tell them
        // from the visible ones.
        const bool depth = drawer.SetDepthTest(false);
        DrawSelectedVertices(scale);
        drawer.SetDepthTest(depth);
        drawer.SetLineStipple(0);
    }
}

void RenderMesh::DrawEdgeSelection(double scale)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    UnlitScope unlit;
    // The same two rounds as for the vertices: solid first, then dotted with the depth test off.
    if (DrawSelectedEdges(scale))
    {
        drawer.SetLineStipple(kDottedStipple);
        const bool depth = drawer.SetDepthTest(false);
        DrawSelectedEdges(scale);
        drawer.SetDepthTest(depth);
        drawer.SetLineStipple(0);
    }
}

// Draws the selected faces again, blended, over a scene that is already there. Groups without a
// visible selected face are passed over, and what is filled within the others is left to the
// triangulation's highlight mode.
void RenderMesh::DrawHighlightedFaces(double explode, bool depthOff, PointCallback callback, void* userData)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    if (drawer.IsPicking())
        return;
    Triangulate();
    const double scale = DisplayScale();
    bool started = false;
    int blend = 0;
    bool depth = true;
    for (int g = 0; g < mNumFaces; g += std::max(mFaces[size_t(g)].mGroupSize, 1))
    {
        MeshFace& group = mFaces[size_t(g)];
        bool selected = false;
        // One selected face that is not hidden is enough for the group. A group of three whose
        // only selected member is hidden is skipped.
        for (int fi = g; fi < g + std::max(group.mGroupSize, 1) && fi < mNumFaces && !selected; ++fi)
            selected = mCallbacks.faceSelected(mFaces[size_t(fi)]) && !mCallbacks.faceHidden(mFaces[size_t(fi)]);
        if (!selected)
            continue;
        // The drawer's state is changed only when the first such group turns up, so a frame with
        // nothing selected keeps its depth buffer and blend mode.
        if (!started)
        {
            started = true;
            blend = drawer.SetBlendMode(kHighlightBlendMode);
            // Both ways keep the scene from covering the highlight. Clearing the buffer leaves the
            // test on among the highlighted faces themselves, but the scene's depths are lost for
            // whatever is drawn afterwards.
            if (depthOff)
                depth = drawer.SetDepthTest(false);
            else
                drawer.ClearDepthBuffer();
        }
        DrawFaceGroup(group, false, true, explode, scale, callback, userData);
    }
    if (started)
    {
        // depth holds a saved setting only in this case; otherwise the test was never touched and
        // must be left alone.
        if (depthOff)
            drawer.SetDepthTest(depth);
        drawer.SetBlendMode(blend);
    }
}
