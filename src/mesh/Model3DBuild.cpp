// Building a Model3D from the faces of one side of a Poly, and the user's facets.

#include "mesh/Model3D.h"

#include "kernel/Messages.h"
#include "kernel/Polygon3D.h"
#include "kernel/Progress.h"
#include "kernel/RingList.h"
#include "kernel/Tolerance.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/MeshRingFlags.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "stellation/Stellation.h"

#include <utility>

namespace
{
// The vertex's flags as its place gives them: the centre, or on an axis of some class.
uint32_t PlaceFlags(const Vec3D& p, SymGroup* group)
{
    // The centre is settled first because a near-zero vector has no direction to normalise. Such a
    // vertex gets kVert3DCentre alone, with no axis flags, although the axes pass through it.
    if (Vec3IsZero(p, kTol))
        return kVert3DCentre;
    // Axes are looked up by unit direction; the far end of a one-sided axis is on the axis too.
    Vec3D dir = p;
    Vec3Normalize(dir);
    SymAxisSet* set = group ? group->FindAxisByDir(dir) : nullptr;
    if (!set && group)
        set = group->FindAxisByAbsDir(dir);
    if (!set)
        return 0;
    // Only the first two axis classes have flags of their own: index 0 gives kVert3DOnAxis with
    // kVert3DAxisClass0, while index 2 gives plain kVert3DOnAxis.
    const int k = group->GetAxisSetIndex(set);
    return kVert3DOnAxis | (k == 0 ? kVert3DAxisClass0 : k == 1 ? kVert3DAxisClass1 : 0);
}

// Walks the mNextCoplanar links from e until they come back to it or end in null, so an element
// without such links is handled alone.
void MarkRing(FaceVert* e, bool on)
{
    FaceVert* m = e;
    do
    {
        if (on)
            m->mFlags |= FaceVert::kVisitMark;
        else
            m->mFlags &= ~FaceVert::kVisitMark;
        m = m->mNextCoplanar;
    } while (m && m != e);
}
}  // namespace

// Builds in a fixed order: vertices from the other side's elements, then facelet types from this
// side's, then the links between edges. ConnectEdges comes last because it pairs the edges of
// different facelets, so all of them have to exist.
std::unique_ptr<Model3D> Model3D::CreateFromPoly(Poly* poly, bool dual)
{
    if (!poly)
        return nullptr;
    ElemList* faces = nullptr;
    ElemList* verts = nullptr;
    poly->GetSideLists(dual, &faces, &verts);
    Stellation* side = GetSideStellation(*poly, dual);
    Stellation* otherSide = GetSideStellation(*poly, !dual);
    auto model = std::make_unique<Model3D>(poly, side);
    // A damaged model (read from a file) fails the mesh's checks: no box, the mesh is marked.
    InternalErrorsToTrace quiet;
    // Made under the progress window, a big model's mesh keeps it answering, and a Cancel ends it. A
    // pane's frame makes only small meshes, and pumps nothing from inside its paint.
    ProgressCancelCheck check;
    ProgressCancelCheck* cancel = IsDrawingPaneFrame() ? nullptr : &check;
    if (!verts || !model->CreateVertsFromPoly(otherSide, verts->mCount, cancel))
    {
        // False can mean a cancel, a failed allocation or no vertex list. Only the cancel gives
        // null here; otherwise the model is returned without facelet types.
        if (check.Seen())
            return nullptr;
        if (quiet.GetCount() > 0)
            model->MarkUnsound();
        return model;
    }
    model->CreateFaceTypesFromPoly(side, cancel);
    ReleaseRingVertPool();
    ReleaseRingListPool();
    // After a cancel the mesh is thrown away, so linking it would be wasted work. ConnectEdges can
    // be cancelled as well, hence the second test below.
    if (!check.Seen())
        model->ConnectEdges(cancel);
    if (check.Seen())
        return nullptr;
    if (quiet.GetCount() > 0)
        model->MarkUnsound();
    return model;
}

// A vertex of this side is an element of the other side, placed at its mPoint. The other side's
// types are walked one at a time, so the vertices of one type lie together in mVerts as a run.
bool Model3D::CreateVertsFromPoly(Stellation* otherSide, int capacity, ProgressCancelCheck* cancel)
{
    if (!AllocateVerts(capacity))
        return false;
    SymGroup* group = mPoly->mGroup.get();
    int stored = 0;
    mNumVertTypes = 0;
    bool cancelled = false;
    for (FaceType* type = otherSide ? otherSide->mSide.mFirstFaceType : nullptr; type && !cancelled;
         type = type->mNextFaceType)
    {
        // Two types with 8 and 6 distinct points give the runs 0 to 7 and 8 to 13, and
        // mNumVertTypes 2.
        const int runStart = stored;
        for (FaceVert* e = type->mFirstFace; e; e = e->mNextOfType)
        {
            if (cancel && (*cancel)())
            {
                cancelled = true;
                break;
            }
            // A marked element shares its place with one met earlier, possibly in another type, so
            // its vertex is already stored.
            if (e->mFlags & FaceVert::kVisitMark)
                continue;
            // Vertices in one place count once.
            MarkRing(e, true);
            if (stored >= capacity)
                continue;
            Vert3D& v = mVerts[size_t(stored++)];
            v.mPos = e->mPoint;
            v.mFlags = PlaceFlags(e->mPoint, group);
        }
        // A type whose points were all stored by earlier types adds no run and is not counted. A
        // run cut short by a cancel is still finished.
        if (stored > runStart)
        {
            ++mNumVertTypes;
            FinishVertexRun(&mVerts[size_t(runStart)], stored - runStart);
        }
    }
    // The marks sit on the Poly's own elements and would outlast this call, making the next walk
    // skip vertices. They are therefore cleared over all types, after a cancel too.
    for (FaceType* type = otherSide ? otherSide->mSide.mFirstFaceType : nullptr; type; type = type->mNextFaceType)
        for (FaceVert* e = type->mFirstFace; e; e = e->mNextOfType)
            e->mFlags &= ~FaceVert::kVisitMark;
    mNumVerts = stored;
    return !cancelled;
}

// The outline of a type is taken once, from its first face, and shared by all its facelets; Create
// then places each facelet with its own element's frame.
void Model3D::CreateFaceTypesFromPoly(Stellation* side, ProgressCancelCheck* cancel)
{
    SymGroup* group = mPoly->mGroup.get();
    for (FaceType* type = side ? side->mSide.mFirstFaceType : nullptr; type && !(cancel && (*cancel)());
         type = type->mNextFaceType)
    {
        FaceVert* first = type->mFirstFace;
        if (!first || first->mNumSides <= 0)
            continue;
        const Transform3D toLocal = first->GetWorldToLocal(false);
        RingVert* ring = nullptr;
        for (int i = 0; i < first->mNumSides; ++i)
        {
            // Side i runs from neighbour i to the next one, wrapping round: in a face of 5 sides,
            // side 4 joins neighbours 4 and 0.
            const FaceVert* a = first->mNeighbours[i];
            const FaceVert* b = first->mNeighbours[(i + 1) % first->mNumSides];
            if (!a || !b)
                continue;
            Vec3D local;
            toLocal.Apply(local, a->mPoint);
            RingVert* v = AddRingVert(local.x, local.y, nullptr, &a->mPoint, ring);
            if (!v)
                break;
            // The axis flag describes the side from a to b but is kept on the ring vertex at a,
            // where that side starts.
            Vec3D mid;
            Vec3Midpoint(mid, a->mPoint, b->mPoint);
            if (group && group->FindAxisByAbsDir(mid))
                v->flags |= kMeshRingAxis;
        }
        ring = RemoveDuplicateRingVerts(ring);
        // Fewer than three distinct corners enclose no area, so the type gets no facelets.
        if (RingCount(ring) <= 2)
        {
            FreeRing(ring);
            continue;
        }
        if (first->mFlags & FaceVert::kReversed)
            ReverseRing(ring);
        RingList* rings = nullptr;
        RingList* lastRing = nullptr;
        // Until the ring is in a list nothing else holds it, so a failure here has to free it.
        if (!AppendRingToList(ring, rings, lastRing))
        {
            FreeRing(ring);
            continue;
        }

        const bool reverseNorm = (first->mFlags & FaceVert::kReverseNorm) != 0;
        // The new type takes the old head as its next, so the list ends up in the reverse order of
        // the side's types.
        auto* facetType = new Face3DType(this, type->mCount, first->GetNumRots(), mFaceTypes);
        mFaceTypes = facetType;
        facetType->SetLoops(rings);
        int k = 0;
        // mFaces holds type->mCount facelets; the test on k keeps a longer element chain from
        // running past it.
        for (FaceVert* e = type->mFirstFace; e && k < facetType->mNumFaces; e = e->mNextOfType, ++k)
        {
            Face3D& face = facetType->mFaces[size_t(k)];
            if (reverseNorm)
                face.mFlags |= kFace3DReversed;
            face.Create(e, rings, e->GetLocalFrame(false));
            face.mFlags |= kFace3DWholeFace;
        }
        // The reversal waits until every facelet has been created from the rings in their first
        // order. Triangulating then sees the reversed rings, and FlipTriangles turns each triangle
        // back, (0, 1, 2) becoming (0, 2, 1).
        if (reverseNorm)
            ReverseRingList(rings);
        facetType->Triangulate(rings);
        if (reverseNorm)
            FlipTriangles(facetType->mTriIndices);
    }
}

void Model3D::AddUserFacet(Polygon3D* polygon)
{
    if (!polygon)
        return;
    if (!polygon->mRing || !polygon->mRings)
    {
        polygon->Clear();
        return;
    }
    // The facet's rotation count is the order of the symmetry axis along its normal, or 1 when no
    // axis lies there.
    int rots = 1;
    if (SymGroup* group = mPoly ? mPoly->mGroup.get() : nullptr)
        if (const SymAxisSet* set = group->FindAxisByDir(polygon->mNormal))
            rots = set->mOrder;
    Face3DType* type = AppendFaceType(std::make_unique<Face3DType>(this, 1, rots, nullptr), true);
    type->SetLoops(polygon->mRings);
    Face3D& face = type->mFaces[0];
    face.mEdges = std::make_unique<Edge3D[]>(size_t(type->mNumSides));
    // The corners are numbered and triangulated on a copy, which keeps the new indices out of the
    // caller's polygon.
    RingList* copy = CopyRingList(polygon->mRings);
    int n = 0;
    for (RingList* node = copy; node; node = node->next)
    {
        RingVert* v = node->ring;
        if (!v)
            continue;
        do
        {
            if (n < type->mNumSides)
            {
                Edge3D& edge = face.mEdges[size_t(n)];
                edge.mFace = &face;
                edge.mFacePos = Vec2D{v->x, v->y};
                edge.mNetPos = edge.mFacePos;
                edge.mVert = FindVertAt(v->pos);
            }
            // Numbering runs on through the loops, so it matches mEdges: an outline of 4 corners
            // takes 0 to 3 and a hole of 3 takes 4 to 6.
            v->index = n++;
            v = v->next;
        } while (v != node->ring);
    }
    type->Triangulate(copy);
}

void Model3D::ClearUserFacets()
{
    while (mExtraFaceTypes)
    {
        Face3DType* next = mExtraFaceTypes->mNext;
        delete mExtraFaceTypes;
        mExtraFaceTypes = next;
    }
    // The tail would otherwise still point at a deleted type when the next facet is appended.
    mLastExtraFaceType = nullptr;
}

void Model3D::RemoveUserFacet(int n)
{
    if (n < 0)
        return;
    // link addresses the pointer that leads to the type, so the head and later types are unlinked
    // alike. previous is kept for the tail: removing the only facet leaves both list pointers
    // null.
    Face3DType** link = &mExtraFaceTypes;
    Face3DType* previous = nullptr;
    for (int i = 0; *link && i < n; ++i)
    {
        previous = *link;
        link = &(*link)->mNext;
    }
    Face3DType* type = *link;
    if (!type)
        return;
    *link = type->mNext;
    if (mLastExtraFaceType == type)
        mLastExtraFaceType = previous;
    delete type;
}
