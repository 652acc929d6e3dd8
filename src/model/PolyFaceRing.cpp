#include "kernel/ConvexOutline.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneDrawer.h"
#include "kernel/Tolerance.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/FaceletMesh.h"
#include "model/Poly.h"
#include "model/StellationFaceDrawing.h"
#include "model/StellationSettings.h"
#include "model/SymGroup.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The kinds that draw the solid model, and those that never stencil (the dual morphs).
bool IsStencilKind(int kind)
{
    return kind != 2 && (kind < 4 || kind > 7);
}

Vec3D RingOffset(const FaceVert* face, double explodeScale)
{
    Vec3D offset;
    Vec3Scale(offset, face->mCentre, explodeScale - 1.0);
    return offset;
}

// Every member of the face's coincidence ring, the face first.
std::vector<FaceVert*> RingMembers(FaceVert* face, int limit)
{
    std::vector<FaceVert*> ring;
    FaceVert* m = face;
    do
    {
        ring.push_back(m);
        m = m->mNextCoplanar;
    } while (m && m != face && int(ring.size()) < limit);
    return ring;
}

// A hemi face's corners are not a polygon of its own, and the dual face of a vertex among coplanar
// faces has their one pole for every corner, which covers nothing.
bool IsConvexOutline(const FaceVert* face)
{
    const int n = face->mNumSides;
    for (int i = 0; i < n; ++i)
        if (!face->mNeighbours[i] || (face->mNeighbours[i]->mFlags & FaceVert::kHemi))
            return false;
    return ::IsConvexOutline(n, [face](int i) -> const Vec3D& { return face->mNeighbours[i]->mPoint; },
                             face->GetNormal());
}

// The stellation mesh's sides on the elements' facelets; its corners go with the batch.
void DrawMeshSides(const FaceletMesh& mesh, const std::vector<const FaceVert*>& elements, const Vec3D& offset,
                   double scale, const FaceDrawContext& context)
{
    if (!elements.empty() && context.showStelEdges)
        for (const bool dashed : {false, true})
            mesh.DrawElementEdges(elements, offset, scale, dashed, context.cutting);
}

void CollectMeshCorners(const FaceletMesh& mesh, const std::vector<const FaceVert*>& elements, const Vec3D& offset,
                        double scale, const FaceDrawContext& context, RingOutlineBatch& batch)
{
    if (elements.empty() || !context.showStelVerts)
        return;
    const size_t from = batch.meshPoints.size();
    mesh.CollectElementVertices(elements, offset, scale, batch.meshPoints);
    const ColorRGB& c = GetElementDisplayOptions().mDefaultVertColor;
    for (size_t i = from; i < batch.meshPoints.size(); ++i)
        batch.meshPointColors.insert(batch.meshPointColors.end(), {c.r, c.g, c.b, 1.0f});
}

// Axes of an element's local frame, half as long as its centre lies from its first corner.
double ElementAxisLength(const FaceVert* e)
{
    if (e->mNumSides > 0 && e->mNeighbours[0] && !(e->mNeighbours[0]->mFlags & FaceVert::kHemi))
    {
        const double d = Vec3Distance(e->mCentre, e->mNeighbours[0]->mPoint);
        if (d > 0.0)
            return 0.5 * d;
    }
    return 0.25;
}
}  // namespace

FaceDrawContext Poly::MakeFaceDrawContext(ElemList* faces, int kind, FaceVert* single)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    SceneDrawer& drawer = CurrentSceneDrawer();
    FaceDrawContext c;
    c.single = single;
    // Spheres and rods are drawn with the vertices and edges, never through the faces.
    if (!options.mSpheresAndCylinders && (kind == 0 || kind == 8))
    {
        c.showVerts = options.mShowVerts;
        c.showEdges = options.mShowEdges;
        c.showStelVerts = options.mShowStelVerts;
        c.showStelEdges = options.mShowStelEdges;
        if (GetMouseMode() == kMouseModeCutEdges && !drawer.IsPicking())
        {
            // Every mesh edge is a place to cut.
            c.cutting = c.showStelEdges = true;
            c.showEdges = false;
        }
        else if (kind == 8)
        {
            // A stellation's own vertices and edges are its mesh's.
            c.showStelVerts = c.showStelVerts || c.showVerts;
            c.showStelEdges = c.showStelEdges || c.showEdges;
            c.showVerts = c.showEdges = false;
        }
    }
    c.cellLines = GetStellationSettings().showCellLines && (kind == 0 || kind == 8);
    c.faceCoordAxes = options.mShowFaceCoordAxes;
    c.outlines = c.showVerts || c.showEdges || c.showStelVerts || c.showStelEdges || c.cellLines || c.faceCoordAxes;
    c.solid = kind == 8 || IsSolidKind(kind);
    c.stencil = drawer.UsesCoplanarStencil() && IsStencilKind(kind) && !IsKitStyle();
    c.selectedFaceDisplay = GetSelectedFaceDisplay(kind);
    c.stellationOutlines = (c.showStelVerts || c.showStelEdges) && faces && !(mFlags & kIs4D) &&
                           GetStellationFaceDrawing().sideMesh;
    c.dualSide = faces == &mVerts;
    return c;
}

void Poly::DrawFaceRing(FaceVert* face, int kind, double scale, double explodeScale, const FaceDrawContext& context)
{
    const bool single = context.single != nullptr;
    if (!context.stencil || !context.outlines || CurrentSceneDrawer().IsPicking())
    {
        DrawFace(face, kind, scale, explodeScale, single);
        // Once a ring: its first unskipped member stands for it.
        if (context.cellLines && (single || !(face->mFlags & FaceVert::kSkip)))
            DrawRingCellLines(face, scale, RingOffset(face, explodeScale), context);
        return;
    }
    if ((face->mFlags & FaceVert::kSkip) && !single)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    // Gathered once for both passes: the second must clear exactly what the first marked.
    RingOutlineBatch batch;
    CollectRingOutlines(face, scale, explodeScale, context, batch);
    const FaceletMesh* mesh =
        context.stellationOutlines ? GetStellationFaceDrawing().sideMesh(*this, context.dualSide) : nullptr;
    if (mesh)
        CollectMeshCorners(*mesh, RingMeshMembers(face), RingOffset(face, explodeScale), scale, context, batch);
    drawer.PrepareCoplanarStencil(1);
    DrawRingOutlines(face, scale, explodeScale, context, batch);
    drawer.PrepareCoplanarStencil(2);
    DrawFace(face, kind, scale, explodeScale, single);
    drawer.PrepareCoplanarStencil(3);
    DrawRingOutlines(face, scale, explodeScale, context, batch);
    drawer.PrepareCoplanarStencil(4);
}

void Poly::DrawRingCellLines(FaceVert* face, double scale, const Vec3D& offset, const FaceDrawContext& context)
{
    if (context.selectedFaceDisplay == 1 && IsInSelectedFaceRing(face))
        return;
    // The member whose type owns the plane's diagram draws it, in its own frame.
    const int limit = mFaces.mCount + mVerts.mCount + 1;
    bool visible = false;
    FaceVert* owner = nullptr;
    for (FaceVert* member : RingMembers(face, limit))
    {
        visible = visible || !(member->mFlags & (FaceVert::kHidden | FaceVert::kInf));
        if (!owner && member->mFaceType && !member->mFaceType->IsCoplanarCopy())
            owner = member;
    }
    const StellationFaceDrawing& stellation = GetStellationFaceDrawing();
    if (visible && owner && stellation.drawCellLines)
        stellation.drawCellLines(owner->mFaceType, owner, offset, scale);
}

void Poly::CollectRingOutlines(FaceVert* face, double scale, double explodeScale, const FaceDrawContext& context,
                               RingOutlineBatch& batch)
{
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    const Vec3D offset = RingOffset(face, explodeScale);
    const auto place = [&](const Vec3D& p) {
        Vec3D q;
        Vec3Add(q, p, offset);
        Vec3Scale(q, q, scale);
        return q;
    };
    const int limit = mFaces.mCount + mVerts.mCount + 1;
    for (FaceVert* member : RingMembers(face, limit))
    {
        const int n = member->mNumSides;
        for (int i = 0; i < n; ++i)
        {
            const FaceVert* a = member->mNeighbours[i];
            const FaceVert* b = member->mNeighbours[(i + 1) % n];
            if (context.showVerts && a && !(a->mFlags & (FaceVert::kHemi | FaceVert::kHidden)))
            {
                batch.points.push_back(place(a->mPoint));
                const ColorRGB& c = options.mColorVertsSameAsDualFace ? a->mColor : options.mDefaultVertColor;
                batch.pointColors.insert(batch.pointColors.end(), {c.r, c.g, c.b, 1.0f});
            }
            const Edge* e = member->mEdges ? member->mEdges[i] : nullptr;
            if (!context.showEdges || !a || !b || (a->mFlags & FaceVert::kHemi) || (b->mFlags & FaceVert::kHemi) ||
                (e && (e->mFlags & Edge::kHidden)))
                continue;
            batch.ends.push_back(place(a->mPoint));
            batch.ends.push_back(place(b->mPoint));
            const ColorRGB c = e ? e->mColor : options.mDefaultEdgeColor;
            batch.edgeColors.insert(batch.edgeColors.end(), {c.r, c.g, c.b, 1.0f});
        }
    }
}

// The caller has switched the lighting off.
void Poly::DrawRingOutlineBatch(const RingOutlineBatch& batch)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    if (!batch.points.empty())
        drawer.DrawPoints(batch.points.data(), batch.pointColors.data(), int(batch.points.size()),
                          GetElementDisplayOptions().mVertSize * drawer.PointScale());
    if (!batch.ends.empty())
        drawer.DrawLines(batch.ends.data(), batch.edgeColors.data(), int(batch.ends.size() / 2));
    if (!batch.meshPoints.empty())
        drawer.DrawPoints(batch.meshPoints.data(), batch.meshPointColors.data(), int(batch.meshPoints.size()),
                          GetElementDisplayOptions().mVertSize * drawer.PointScale());
}

std::vector<const FaceVert*> Poly::RingMeshMembers(FaceVert* face) const
{
    std::vector<const FaceVert*> members;
    for (FaceVert* member : RingMembers(face, mFaces.mCount + mVerts.mCount + 1))
        if (member->mFace3D)
            members.push_back(member);
    return members;
}

void Poly::DrawRingOutlines(FaceVert* face, double scale, double explodeScale, const FaceDrawContext& context,
                            const RingOutlineBatch& batch)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    // Lighting goes off only for what is drawn here: twice a face, a switch for nothing cost a big
    // model's frame seconds.
    bool lit = true, unlit = false;
    const auto unlight = [&] {
        if (!unlit)
            lit = drawer.SetLighting(false);
        unlit = true;
    };
    const Vec3D offset = RingOffset(face, explodeScale);
    const int limit = mFaces.mCount + mVerts.mCount + 1;
    if (context.faceCoordAxes)
        for (FaceVert* member : RingMembers(face, limit))
        {
            unlight();
            DrawElementAxes(member, scale, offset);
        }
    if (!batch.points.empty() || !batch.ends.empty() || !batch.meshPoints.empty())
        unlight();
    DrawRingOutlineBatch(batch);
    // The stellation mesh's sides in the ring's planes, every facelet of every member.
    const FaceletMesh* mesh = context.stellationOutlines && context.showStelEdges
                                  ? GetStellationFaceDrawing().sideMesh(*this, context.dualSide)
                                  : nullptr;
    if (mesh)
    {
        unlight();
        DrawMeshSides(*mesh, RingMeshMembers(face), offset, scale, context);
    }
    // The cell lines switch lighting off themselves, when there are any.
    if (context.cellLines)
        DrawRingCellLines(face, scale, offset, context);
    if (unlit)
        drawer.SetLighting(lit);
}

bool Poly::RingSkipsStencil(const FaceVert* face, const FaceDrawContext& context) const
{
    // The axes keep the stencil: their labels are not lines on the face.
    if (!context.stencil || !context.outlines || context.single || context.faceCoordAxes ||
        (face->mFlags & FaceVert::kSkip) || CurrentSceneDrawer().IsPicking())
        return false;
    if (face->mNextCoplanar && face->mNextCoplanar != face)
        return false;
    return IsConvexOutline(face);
}

void Poly::DrawRingsWithoutStencil(const std::vector<FaceVert*>& rings, int kind, double scale, double explodeScale,
                                   const FaceDrawContext& context)
{
    if (rings.empty())
        return;
    // A face alone in its plane and convex covers nothing of another face's in it: pushed back, it
    // keeps its own outlines in front, and the faces and the outlines each go in one run.
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool pushed = drawer.PushFacesBehindLines(true);
    for (FaceVert* f : rings)
        DrawFace(f, kind, scale, explodeScale, false);
    drawer.PushFacesBehindLines(pushed);
    RingOutlineBatch batch;
    for (FaceVert* f : rings)
        CollectRingOutlines(f, scale, explodeScale, context, batch);
    const FaceletMesh* mesh =
        context.stellationOutlines ? GetStellationFaceDrawing().sideMesh(*this, context.dualSide) : nullptr;
    // The stellation mesh's corners and sides on those faces, all in one draw unless exploded, when
    // each face has its own offset.
    const bool together = explodeScale == 1.0;
    std::vector<const FaceVert*> members;
    if (mesh)
        for (FaceVert* f : rings)
            if (f->mFace3D)
                members.push_back(f);
    if (mesh && together)
        CollectMeshCorners(*mesh, members, Vec3D{}, scale, context, batch);
    if (batch.points.empty() && batch.ends.empty() && batch.meshPoints.empty() && !mesh && !context.cellLines)
        return;
    const bool lit = drawer.SetLighting(false);
    DrawRingOutlineBatch(batch);
    if (mesh && together)
        DrawMeshSides(*mesh, members, Vec3D{}, scale, context);
    else if (mesh)
        for (const FaceVert* f : members)
        {
            const std::vector<const FaceVert*> one{f};
            const Vec3D offset = RingOffset(f, explodeScale);
            RingOutlineBatch corners;
            CollectMeshCorners(*mesh, one, offset, scale, context, corners);
            DrawRingOutlineBatch(corners);
            DrawMeshSides(*mesh, one, offset, scale, context);
        }
    // The stencil never clipped the cell lines to the face: it only kept the face off them, as the
    // push does here. Lighting stays off through them all.
    if (context.cellLines)
        for (FaceVert* f : rings)
            DrawRingCellLines(f, scale, RingOffset(f, explodeScale), context);
    drawer.SetLighting(lit);
}

void Poly::DrawElementAxes(const FaceVert* e, double scale, const Vec3D& offset)
{
    Vec3D origin;
    Vec3Add(origin, e->mCentre, offset);
    Vec3Scale(origin, origin, scale);
    const std::string number = std::to_string(e->mIndex);
    CurrentSceneDrawer().DrawAxisTriad(number.c_str(), origin, e->mXAxis, e->mYAxis, e->mZAxis,
                                       ElementAxisLength(e) * scale, nullptr);
}

void Poly::DrawDiagnosticAxes(bool faces, bool verts, double scale, double explodeScale)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lit = drawer.SetLighting(false);
    const ColorRGB white{1.0f, 1.0f, 1.0f};
    drawer.DrawAxisTriad("", Vec3D{}, Vec3D{1, 0, 0}, Vec3D{0, 1, 0}, Vec3D{0, 0, 1}, 2.0 * scale, &white);
    ElemList* const lists[2] = {faces ? &mFaces : nullptr, verts ? &mVerts : nullptr};
    for (ElemList* list : lists)
    {
        if (!list)
            continue;
        for (FaceVert* e = list->mFirst; e; e = e->mNext)
            if (!(e->mFlags & (FaceVert::kInf | FaceVert::kHidden)))
                DrawElementAxes(e, scale, RingOffset(e, explodeScale));
    }
    drawer.SetLighting(lit);
}

void Poly::DrawSymmetryElements(bool axes, bool mirrors, bool normals, double scale)
{
    const SymGroup* group = GetSymGroup();
    if (!group)
        return;
    if (axes)
    {
        // Axes that end short of the selected face's plane reach it when its diagram is shown.
        const FaceVert* face = mSelectedFace;
        const bool reach = face && GetSelectedFaceDisplay(0) == 1 && !(face->mFlags & FaceVert::kHemi);
        group->DrawAxes(reach ? &face->mZAxis : nullptr, scale);
    }
    if (mirrors)
        group->DrawMirrors(scale);
    if (normals)
        group->DrawMirrorNormals(scale);
}

void DrawRadiusSphere(double radius, const ColorRGB& color)
{
    SceneDrawer& drawer = CurrentSceneDrawer();
    const bool lit = drawer.SetLighting(false);
    drawer.SetColor3f(color.r, color.g, color.b);
    drawer.DrawSphere(Vec3D{0.0, 0.0, 0.0}, radius);
    drawer.SetLighting(lit);
}
