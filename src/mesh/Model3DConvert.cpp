// A Model3D as a plain indexed polyhedron, and its edges as vertex pairs.

#include "mesh/Model3D.h"

#include "kernel/ColorRGB.h"
#include "kernel/Messages.h"
#include "kernel/RingList.h"
#include "kernel/VertexPair.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/VertexFans.h"
#include "stellation/Stellation.h"

#include <string>
#include <vector>

namespace
{
// A facelet without an element counts as visible.
bool IsElementHidden(const FaceVert* element)
{
    return element && (element->mFlags & FaceVert::kHidden);
}

// Whether the options triangulate facelets of this type.
bool TriangulatesType(uint32_t options, const Face3DType& type)
{
    if (options & kMeshConvertTriangulateAll)
        return true;
    // The choice is made per type, so one result can mix triangles with whole faces: with only
    // this option set, a convex type keeps its loops.
    if ((options & kMeshConvertTriangulateNonConvex) && !(type.mFlags & kFace3DTypeConvex))
        return true;
    return (options & kMeshConvertTriangulateHoles) && type.mNumLoops > 1;
}

// The element's colours and normal take precedence. Without an element, the facelet's own colour
// serves for both front and back.
void SetFaceHeader(SimpleFace& out, const Face3D& face)
{
    const FaceVert* element = face.mElement;
    out.mColor = element ? ColorToRGB(element->mColor) : ColorToRGB(face.GetColor());
    out.mBackColor = element ? ColorToRGB(element->mBackColor) : out.mColor;
    out.mNormal = element ? element->GetNormal() : face.GetNormal();
    out.mFlags |= SimpleElem::kNormalOriented;
    if (IsElementHidden(element))
        out.mFlags |= SimpleElem::kHidden;
    if (face.mFlags & kFace3DReversed)
        out.mFlags |= SimpleElem::kReverseNorm;
}
}  // namespace

// Faces are written in the order they are counted: type by type, facelet by facelet, loop by loop.
// Without triangulation a face's index therefore equals the running number of its loop in the
// mesh, which the fan walk at the end relies on.
std::unique_ptr<SimplePoly> Model3D::CreateSimplePoly(uint32_t options, VertexPair** edgeList)
{
    // Cleared before any test, so a refusal below leaves the caller with null instead of a stale
    // pointer.
    if (edgeList)
        *edgeList = nullptr;
    if (!mFaceTypes)
        return nullptr;
    // The facelets in the folded placement of the nets: nothing to take while no nets are made.
    if (options & kMeshConvertFolded)
        return nullptr;
    // A facelet corner the builder could not place would leave the model a face with a missing
    // corner, which every later step trusts; such a mesh is shown, but not made a model.
    for (const Face3DType* type = mFaceTypes; type; type = type->mNext)
        for (int k = 0; k < type->mNumFaces; ++k)
            for (int e = 0; e < type->mNumSides; ++e)
                if (!type->mFaces[size_t(k)].mEdges[size_t(e)].mVert)
                {
                    // The quiet option drops only the message; the conversion is refused either
                    // way.
                    if (!(options & kMeshConvertQuiet))
                        ErrorMessage("Can't make a model of what this view shows: some corners of its faces could "
                                     "not be placed.");
                    return nullptr;
                }
    // The list exists before the question about holes and before the allocation, so each later
    // failure return has to free it.
    if (edgeList)
        *edgeList = CreateEdgeList(0, nullptr);

    if (HasHoles() && !(options & kMeshConvertNoHolesWarning))
    {
        if (!AskOkCancel("Warning: this model has holes in some faces,\nwhich isn't allowed for base models, so "
                         "holes\nwill be turned into additional coplanar faces."))
        {
            if (edgeList)
                FreeVertexPairs(*edgeList);
            return nullptr;
        }
    }

    // This looks at the options alone. Once one of them is set, even types that keep their loops
    // take their vertices by position, and the result skips the fan sorting.
    const bool triangulating =
        (options & (kMeshConvertTriangulateAll | kMeshConvertTriangulateNonConvex | kMeshConvertTriangulateHoles)) != 0;
    // One face per loop, or one per triangle of a triangulated type.
    int numFaces = 0;
    for (const Face3DType* type = mFaceTypes; type; type = type->mNext)
    {
        // For 6 facelets of 2 loops each this adds 12 faces; if the type is triangulated into 8
        // triangles, it adds 48.
        const int perFacelet =
            TriangulatesType(options, *type) ? int(type->mTriIndices.size() / 3) : type->mNumLoops;
        numFaces += type->mNumFaces * perFacelet;
    }
    auto poly = std::make_unique<SimplePoly>(mNumVerts, numFaces);
    // A missing array counts as a failure only when something was to be stored in it.
    if ((mNumVerts > 0 && !poly->mVerts) || (numFaces > 0 && !poly->mFaces))
    {
        if (edgeList)
            FreeVertexPairs(*edgeList);
        return nullptr;
    }
    if (triangulating)
        poly->mFlags |= SimplePoly::kMayGrow;

    // Vertices of one run share an id, which rises at each run start: runs of 8 and 6 vertices get
    // the ids 1 and 2.
    int runNumber = 0;
    for (int i = 0; i < mNumVerts; ++i)
    {
        const Vert3D& v = mVerts[size_t(i)];
        if (v.mFlags & kVert3DRunStart)
            ++runNumber;
        SimpleVert& out = poly->mVerts[i];
        out.SetPos(v.mPos);
        out.mId = runNumber;
    }
    // The first mNumVerts places are the mesh's vertices, index for index. Vertices added by
    // position go after them, and nextVert becomes the final count.
    int nextVert = mNumVerts;

    const FaceVert* selected = mStellation ? mStellation->GetSelectedFace() : nullptr;
    int f = 0;
    // Gives each loop of each type its own id, shared by all facelets of the type: a type with 1
    // loop followed by one with 2 gives id 0, then 1 and 2.
    int loopTypeBase = 0;
    for (const Face3DType* type = mFaceTypes; type; type = type->mNext)
    {
        const bool triangulate = TriangulatesType(options, *type);
        for (int k = 0; k < type->mNumFaces; ++k)
        {
            const Face3D& face = type->mFaces[size_t(k)];
            if (triangulate)
            {
                for (size_t t = 0; t + 2 < type->mTriIndices.size(); t += 3)
                {
                    SimpleFace& out = poly->mFaces[f++];
                    SetFaceHeader(out, face);
                    out.mFlags |= SimpleElem::kNormalOriented;
                    out.SetNumVerts(3);
                    for (int c = 0; c < 3; ++c)
                    {
                        const int e = type->mTriIndices[t + size_t(c)];
                        // Triangle corners are edge slots of the facelet, counted through all its
                        // loops; the range test keeps a bad index from reading outside mEdges.
                        const Vert3D* v = e >= 0 && e < type->mNumSides ? face.mEdges[size_t(e)].mVert : nullptr;
                        if (v)
                            out.SetVert(c, poly->FindOrCreateVert(v->mPos, nextVert));
                    }
                }
                continue;
            }
            // The loops lie end to end in mEdges. With sizes 4 and 3 the second starts at 4, so
            // its corner 1 is edge 5.
            int start = 0;
            for (int loop = 0; loop < type->mNumLoops; ++loop)
            {
                const int size = type->mLoopSizes[size_t(loop)];
                SimpleFace& out = poly->mFaces[f++];
                SetFaceHeader(out, face);
                out.mId = loopTypeBase + loop;
                out.mRots = type->GetNumRots();
                // A hole or a separate piece off the element's centre does not turn with it.
                if (loop > 0 && face.mElement &&
                    !Vec3Equal(face.GetLoopCentroid(loop), face.mElement->mCentroid, 1e-7))
                    out.mRots = 1;
                // When several faces lie on the selected element, the last one written stays
                // selected.
                if (face.mElement && face.mElement == selected)
                    poly->mSelectedFace = &out;
                out.SetNumVerts(size);
                for (int c = 0; c < size; ++c)
                {
                    const Vert3D* v = face.mEdges[size_t(start + c)].mVert;
                    if (!v)
                        continue;
                    // Without triangulation the copied vertices keep their mesh indices, so the
                    // corner is found directly by index, with no search by position.
                    if (triangulating)
                        out.SetVert(c, poly->FindOrCreateVert(v->mPos, nextVert));
                    else
                        out.SetVert(c, &poly->mVerts[Vert3D::GetIndex(v, this)]);
                }
                start += size;
            }
        }
        loopTypeBase += type->mNumLoops;
    }

    poly->mFlags |= SimplePoly::kKeepRealSize;
    // Only a stellation in the state kStellationBuilt leaves this flag off.
    if (!mStellation || mStellation->mState != kStellationBuilt)
        poly->mFlags |= SimplePoly::kNonSelfIntersecting;
    if (mPoly)
    {
        if (Stellation::IsOriginal(mStellation))
        {
            poly->SetName(mPoly->GetBaseName());
            poly->SetDualName(mPoly->GetDualName());
        }
        else
        {
            poly->SetName(mPoly->GetBaseName(), "Stellated ", true);
            poly->SetDualName(mPoly->GetDualName(), "Faceted ", true);
        }
    }

    // Triangulated results end here with their counts set to what was written. The fan walk below
    // finds faces by loop number, which works only with one face per loop.
    if (triangulating)
    {
        poly->mNumVerts = nextVert;
        poly->mNumFaces = f;
        return poly;
    }

    // Each vertex lists its faces fan by fan round it; a vertex where separate fans meet becomes one
    // vertex per fan.
    poly->CreateVertexFaceLists(true);
    poly->mFlags |= SimplePoly::kSortedFaceLists;
    std::vector<VertexSplit> splits;
    for (int i = 0; i < mNumVerts; ++i)
    {
        Vert3D& v = mVerts[size_t(i)];
        SimpleVert& out = poly->mVerts[i];
        const int total = out.mNum;
        std::vector<std::vector<std::pair<SimpleFace*, int>>> fans;
        // Each edge at the vertex that no earlier walk reached starts a new fan. The scratch flag
        // records the edges already taken.
        for (Edge3D* startEdge = v.mFirstEdge; startEdge; startEdge = startEdge->mNextAtVert)
        {
            if (startEdge->mFlags & kEdge3DScratch)
                continue;
            fans.emplace_back();
            for (Edge3D* e = startEdge; e && !(e->mFlags & kEdge3DScratch);)
            {
                e->mFlags |= kEdge3DScratch;
                // The loop's running number over the whole mesh is also the index of its face in
                // poly.
                const int loop = Edge3D::GetLoopNumber(e);
                if (loop >= 0 && loop < poly->mNumFaces)
                {
                    SimpleFace* face = &poly->mFaces[loop];
                    const int index = e->GetIndexInFace();
                    int loopStart = 0;
                    // Turns the edge's index in the facelet into a corner of its loop: with loop
                    // sizes 4 and 3, index 5 falls in the second loop, which starts at 4, so the
                    // corner is 1.
                    for (int l = 0, acc = 0; l < e->mFace->mType->mNumLoops; ++l)
                    {
                        const int size = e->mFace->mType->mLoopSizes[size_t(l)];
                        if (index < acc + size)
                        {
                            loopStart = acc;
                            break;
                        }
                        acc += size;
                    }
                    fans.back().push_back({face, index - loopStart});
                }
                // The previous edge of the same facelet ends at this vertex, and its neighbour
                // leads into the next facelet round it. The walk stops at an edge without a
                // neighbour or on reaching one already marked.
                Edge3D* previous = e->GetPrev();
                e = previous ? previous->mNeigh : nullptr;
            }
        }
        // The flag belongs to the mesh's edges, which outlive this conversion, so it is taken off
        // again before moving on.
        for (Edge3D* e = v.mFirstEdge; e; e = e->mNextAtVert)
            e->mFlags &= ~kEdge3DScratch;

        size_t listed = 0;
        for (const auto& fan : fans)
            listed += fan.size();
        // The face list is rewritten in fan order only when the walks found exactly as many
        // entries as it holds. Otherwise it keeps the order CreateVertexFaceLists gave, and no
        // entry is lost or left over.
        if (listed == size_t(total) && total > 0)
        {
            int n = 0;
            for (const auto& fan : fans)
                for (const auto& [face, corner] : fan)
                    out.mList[n++] = face;
        }
        if (fans.size() < 2)
            continue;
        out.mFlags |= SimpleElem::kSplitMe;
        // The last fan keeps the original vertex, so three fans give two splits.
        for (size_t fan = 0; fan + 1 < fans.size(); ++fan)
        {
            VertexSplit split;
            split.mVert = &out;
            for (const auto& [face, corner] : fans[fan])
            {
                split.mFaces.push_back(face);
                split.mCorners.push_back(corner);
            }
            splits.push_back(std::move(split));
        }
    }
    // Applied only after the loop, so that while it runs poly's vertices still match the mesh's
    // index for index.
    SplitVertices(*poly, splits);
    return poly;
}

// Each side of a visible facelet offers its two vertex indices, so an edge between two visible
// facelets is offered from both.
VertexPair* Model3D::CreateEdgeList(int mode, SimplePoly* target)
{
    if (!mFaceTypes || mode != 0)
        return nullptr;
    (void)target;
    const int color = int(ColorToRGB(GetElementDisplayOptions().mDefaultEdgeColor));
    VertexPairList list;
    for (const Face3DType* type = mFaceTypes; type; type = type->mNext)
    {
        for (int k = 0; k < type->mNumFaces; ++k)
        {
            const Face3D& face = type->mFaces[size_t(k)];
            // An edge next to a hidden facelet still gets in through a visible facelet on its
            // other side.
            if (IsElementHidden(face.mElement))
                continue;
            for (int e = 0; e < type->mNumSides; ++e)
            {
                const Edge3D& edge = face.mEdges[size_t(e)];
                const int a = Vert3D::GetIndex(edge.mVert, this);
                const int b = Vert3D::GetIndex(edge.GetEndVert(), this);
                // A side with a negative index at either end is left out. If Add fails, the pairs
                // gathered so far are returned.
                if (a >= 0 && b >= 0 && !list.Add(a, b, color))
                    return list.Take();
            }
        }
    }
    return list.Take();
}
