// The plain form of one side of a Poly, for the commands that derive models and for exporters.

#include "operations/PolyConversion.h"

#include "kernel/ColorRGB.h"
#include "kernel/DiagramOutline.h"
#include "kernel/FaceImage.h"
#include "kernel/LoopType.h"
#include "kernel/Messages.h"
#include "kernel/SceneParameters.h"
#include "kernel/Shell.h"
#include "kernel/Strings.h"
#include "kernel/VertexPair.h"
#include "kernel/ViewTypes.h"
#include "kernel/WaitCursor.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/CompoundPart.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/FacetedPolyhedron.h"
#include "model/Poly.h"
#include "model/RenderMesh.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "operations/PolyMenuCommands.h"
#include "operations/PolyMorphs.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/Stellation.h"

#include <vector>

namespace
{
// Carries the element's colours, opacity, text, type and image over; the image's reference element,
// when it is an element of the same list, becomes the record standing for it.
void CopyElementHeader(const FaceVert& element, SimpleElem& record, const ElemList& list,
                       const std::vector<int>& recordIndex, SimpleElem* (*recordAt)(SimplePoly&, int),
                       SimplePoly& simplePoly)
{
    record.mColor = ColorToRGB(element.mColor);
    record.mBackColor = ColorToRGB(element.mBackColor);
    record.mOpacity = element.mOpacity;
    record.mText = element.mText;
    record.mId = FaceType::GetIndex(element.mFaceType);
    if (element.mFlags & FaceVert::kHidden)
        record.mFlags |= SimpleElem::kHidden;
    FaceImage* image = element.mImage.Get();
    if (!image)
        return;
    FaceImage* clone = FaceImage::CloneFor(image, nullptr, &record.mImage);
    if (!clone)
        return;
    for (const FaceVert* e = list.mFirst; e; e = e->mNext)
    {
        if (e != image->mOwner)
            continue;
        if (recordIndex[size_t(e->mIndex)] >= 0)
            clone->mOwner = recordAt(simplePoly, recordIndex[size_t(e->mIndex)]);
        break;
    }
}

SimpleElem* VertRecord(SimplePoly& simplePoly, int i)
{
    return &simplePoly.mVerts[i];
}

SimpleElem* FaceRecord(SimplePoly& simplePoly, int i)
{
    return &simplePoly.mFaces[i];
}

// The type whose diagram an element's regions come from: a coplanar copy's source, at the root.
const FaceType* DiagramTypeOf(const FaceVert& element)
{
    const FaceType* type = element.mFaceType;
    while (type && type->mCoplanarSource)
        type = type->mCoplanarSource;
    return type;
}

int CountRegionTriangles(const FaceVert& element)
{
    const FaceType* type = DiagramTypeOf(element);
    if (!type || !element.mLoopTypes.mLoopTypes || !type->mOutline.mLoopTypeTriangles)
        return 0;
    int n = 0;
    for (int k = 0; k < type->mOutline.mLoopTypeCount; ++k)
        n += type->mOutline.mLoopTypeTriangles[k].mCount / 3;
    return n;
}

// The triangles of every region of the element's face diagram, corners found or made at their
// places in the element's plane, with the region's colours, opacity and image.
void AddRegionTriangles(const FaceVert& element, SimplePoly& simplePoly, int& nextVert, int& f)
{
    const FaceType* type = DiagramTypeOf(element);
    const LoopType* loopTypes = element.mLoopTypes.mLoopTypes;
    if (!type || !loopTypes || !type->mOutline.mLoopTypeTriangles || !type->mOutline.mPoints)
        return;
    const DiagramOutline& outline = type->mOutline;
    const Transform3D frame = element.GetLocalFrame(false);
    // The record keeps the element's own axis with its reversal flags, as a whole face does, and
    // each triangle winds the way the element's corners do: a reader that turns the corners back
    // for Reversed and the normal for ReverseNorm treats both alike, and its corners then go round
    // the normal it writes.
    const Vec3D normal = element.mZAxis;
    Vec3D cornersAround = normal;
    if (element.GetArea() < 0.0)
        Vec3Negate(cornersAround);
    for (int k = 0; k < outline.mLoopTypeCount; ++k)
    {
        const LoopType& region = loopTypes[k];
        const LoopTypeTriangles& triangles = outline.mLoopTypeTriangles[k];
        bool first = true;
        for (int i = 0; i + 2 < triangles.mCount; i += 3)
        {
            SimpleFace* record = simplePoly.GetFace(f);
            if (!record)
                return;
            ++f;
            record->SetNumVerts(3);
            for (int c = 0; c < 3; ++c)
            {
                const int index = triangles.mIndices[i + c];
                if (index < 0 || index >= outline.mPointCount)
                    continue;
                const Vec2D& p = outline.mPoints[index];
                Vec3D corner;
                frame.Apply(corner, Vec3D{p.x, p.y, 0.0});
                if (SimpleVert* v = simplePoly.FindOrCreateVert(corner, nextVert))
                    record->SetVert(c, v);
            }
            if (record->GetVert(0) && record->GetVert(1) && record->GetVert(2) &&
                Vec3Dot(record->GetAreaVector(), cornersAround) < 0.0)
            {
                SimpleElem* second = record->mList[1];
                record->mList[1] = record->mList[2];
                record->mList[2] = second;
            }
            // A reversed element's triangles say so as its whole face does, so that every reader
            // turns both the same way.
            record->mFlags |= SimpleElem::kNormalOriented;
            if (element.mFlags & FaceVert::kReverseNorm)
                record->mFlags |= SimpleElem::kReverseNorm;
            if (element.mFlags & FaceVert::kReversed)
                record->mFlags |= SimpleElem::kReversed;
            if (region.mOpacity == 0.0f)
                record->mFlags |= SimpleElem::kHidden;
            record->mNormal = normal;
            record->mColor = ColorToRGB(region.mColor1);
            record->mBackColor = ColorToRGB(region.mColor2);
            record->mOpacity = region.mOpacity;
            record->mId = FaceType::GetIndex(element.mFaceType);
            if (first)
                record->mText = element.mText;
            const auto* imageOwner = static_cast<const FaceVert*>(region.mImageOwner);
            if (FaceImage* image = imageOwner ? imageOwner->mImage.Get() : nullptr)
                if (FaceImage* clone = FaceImage::CloneFor(image, nullptr, &record->mImage))
                    clone->mOwner = record;
            first = false;
        }
    }
}

// The elements that a compound part leaves out get the visit mark: with keep, those of every other
// part; otherwise the part's own.
void MarkLeftOutParts(Poly& poly, CompoundPart* part, bool keep)
{
    std::vector<FaceVert*> buffer(size_t(poly.mFaces.mCount) + size_t(poly.mVerts.mCount) + 1);
    for (CompoundPart* p = poly.mFirstPart; p; p = p->mNext)
        if ((p == part) != keep && p->mFirstFace && !(p->mFirstFace->mFlags & FaceVert::kVisitMark))
            p->mFirstFace->CollectConnected(buffer.data());
}
}  // namespace

std::unique_ptr<SimplePoly> CreateSimplePolyFromView(Poly& poly, uint32_t flags, VertexPair** edgeList,
                                                     bool* fromModel, void* view)
{
    std::unique_ptr<SimplePoly> simplePoly = ConvertViewToSimplePoly(poly, flags, edgeList, fromModel, view);
    if (!simplePoly)
        return nullptr;
    // A conversion that named its model chose its link too: the dual is not the model's page.
    if (simplePoly->mLink.empty() && simplePoly->mName.empty())
        simplePoly->SetLink(poly.GetLink());
    if (simplePoly->mComments.empty())
        simplePoly->SetComments(poly.GetComments());
    if (poly.mFlags & Poly::kIs4D)
        simplePoly->mFlags |= SimplePoly::kFrom4D;
    return simplePoly;
}

namespace
{
// The cell, vertex-figure, cross-section and net panes of a 4D model: the mesh the pane shows, as a
// model from a 4D source, of the side the panes show.
std::unique_ptr<SimplePoly> ConvertElementPane4D(Poly& poly, int viewType, uint32_t flags, void* view)
{
    Polytope4D* polytope = poly.mShowDual ? poly.mPolytope->GetDual() : poly.mPolytope.get();
    if (!polytope)
        return nullptr;
    std::unique_ptr<SimplePoly> result;
    if (viewType == kViewTypeSlice)
        result = polytope->CrossSectionToModel(flags, view);
    else if (viewType == kViewTypeNet2D)
    {
        // Built afresh as shown (hidden cells out, the shrink applied), then dropped for the pane.
        polytope->mRenderNet3D->Reset();
        polytope->CreateNets();
        polytope->BuildRenderNet(polytope->GetCurrentCell(true), true);
        result = MeshToSimplePoly(*polytope->mRenderNet3D, flags);
        polytope->mRenderNet3D->Reset();
    }
    else if (viewType == kViewTypeFace)
    {
        polytope->BuildCellMesh(polytope->mCurrentCell);
        result = MeshToSimplePoly(*polytope->mCellMesh, flags);
    }
    else
    {
        polytope->BuildVertFigureMesh(polytope->mCurrentVert);
        result = MeshToSimplePoly(*polytope->mVertFigureMesh, flags);
        if (result)
            result->mFlags |= SimplePoly::kKeepCentre;
    }
    return result;
}

}  // namespace

std::unique_ptr<SimplePoly> ConvertViewToSimplePoly(Poly& poly, uint32_t flags, VertexPair** edgeList,
                                                    bool* fromModel, void* view)
{
    ScopedWaitCursor wait;
    if (edgeList)
        *edgeList = nullptr;
    if (fromModel)
        *fromModel = false;
    // The morph and stellation conversions read the diagrams too, whether or not a pane painted.
    poly.UpdateFaceDiagramColors();

    if (!(flags & (Poly::kConvertBase | Poly::kConvertDual)))
    {
        Shell& shell = GetShell();
        const int type = shell.ViewTypeCode(view ? view : shell.ActiveView());
        bool refused = false;
        switch (type)
        {
        case kViewTypePoly:
            flags |= Poly::kConvertBase;
            break;
        case kViewTypeDual:
            flags |= Poly::kConvertDual;
            break;
        case kViewTypePolyAndDual:
            return CreateBaseAndDualCompound(poly, flags & (Poly::kConvertQuiet | Poly::kConvertKeepPolytope), view);
        case kViewTypeCompound:
        case kViewTypeFacetDiagram:
            refused = true;
            break;
        case kViewTypeFacetPreview:
            return CreateSimpleFacetedPolyhedron(poly, flags, nullptr);
        case kViewTypeMorphSizing:
        case kViewTypeMorphTruncating:
        case kViewTypeMorphAugmentation:
        case kViewTypeMorphWithRects:
        case kViewTypeMorphTiltQuads:
        case kViewTypeMorphTiltTris:
        case kViewTypeMorphViaCompound:
        case kViewTypeMorphViaRectified:
        case kViewTypeMorphViaSnub:
            return ConvertMorphView(poly, type, GetSceneParameters().morphRatio, flags);
        default:
            if (poly.mPolytope && (type == kViewTypeSlice || type == kViewTypeFace ||
                                   type == kViewTypeVertexFigure || type == kViewTypeNet2D))
                return ConvertElementPane4D(poly, type, flags, view);
            if (!poly.mPolytope && type == kViewTypeNet3D && (flags & Poly::kConvertFolded))
                return CreateUnfoldingNetPoly(poly, flags);
            else if (ViewTypeHasAll(type, kViewFamilyStellation))
                return ConvertStellationView(poly, type, flags, edgeList, fromModel);
            else
                flags |= poly.mShowDual ? Poly::kConvertDual : Poly::kConvertBase;
            break;
        }
        if (refused)
        {
            if (!(flags & Poly::kConvertQuiet))
                ErrorMessage("Can't perform that operation from this type of view.\nPlease select another type of view "
                             "first.");
            return nullptr;
        }
    }

    if (edgeList)
        *edgeList = GetEdgeList(poly, flags);
    if (fromModel)
        *fromModel = true;
    return CreateSimplePoly(poly, flags, nullptr, nullptr);
}

std::unique_ptr<SimplePoly> ConvertMorphView(Poly& poly, int viewType, double t, uint32_t flags)
{
    switch (viewType)
    {
    case kViewTypeMorphSizing:
        return CreateSizingMorph(poly, t, flags);
    case kViewTypeMorphTruncating:
        return CreateTruncationMorph(poly, t, flags);
    case kViewTypeMorphAugmentation:
        return CreateAugmentationMorph(poly, t, flags);
    case kViewTypeMorphWithRects:
        return CreateExpansionMorph(poly, t, flags);
    case kViewTypeMorphTiltQuads:
        return CreateTiltingQuadsMorph(poly, t, flags);
    case kViewTypeMorphTiltTris:
        return CreateTiltingTrianglesMorph(poly, t, flags);
    case kViewTypeMorphViaCompound:
    case kViewTypeMorphViaRectified:
        return CreateTiltingToCompoundMorph(poly, t, flags, viewType);
    case kViewTypeMorphViaSnub:
        return CreateSnubMorph(poly, t, flags);
    default:
        return nullptr;
    }
}

std::unique_ptr<SimplePoly> ConvertStellationView(Poly& poly, int viewType, uint32_t flags, VertexPair** edgeList,
                                                  bool* fromModel)
{
    // The shown side's stellation, as its mesh shows it.
    Stellation* stellation = GetShownStellation(poly);
    Model3D* model = stellation ? GetStellationMesh(*stellation, false) : nullptr;
    if (!model)
        return nullptr;
    // Only a folding net converts its folded state.
    if (viewType != kViewTypeNet3D)
        flags &= ~Poly::kConvertFolded;
    if (fromModel)
        *fromModel = true;
    return model->CreateSimplePoly(flags, edgeList);
}

VertexPair* GetEdgeList(const Poly& poly, uint32_t flags)
{
    // A 4D model's edges are the polytope's edges the active pane shows.
    if (poly.mPolytope)
    {
        Polytope4D* tope = (flags & Poly::kConvertDual) ? poly.mPolytope->GetDual() : poly.mPolytope.get();
        if (!tope)
            return nullptr;
        View4D view;
        return tope->GetVisibleEdgeList(GetShell().ActiveView4D(view) ? &view : nullptr);
    }
    const bool dual = (flags & Poly::kConvertDual) != 0;
    const ElemList& faces = dual ? static_cast<const ElemList&>(poly.mVerts) : poly.mFaces;
    VertexPairList list;
    if (poly.mEdges.count == 0)
    {
        const int color = int(ColorToRGB(GetElementDisplayOptions().mDefaultEdgeColor));
        for (const FaceVert* f = faces.mFirst; f; f = f->mNext)
        {
            for (int k = 0; k < f->mNumSides; ++k)
            {
                const FaceVert* a = f->mNeighbours[k];
                const FaceVert* b = f->mNeighbours[(k + 1) % f->mNumSides];
                if (a && b && !list.Add(a->mIndex, b->mIndex, color))
                    break;
            }
        }
        return list.Take();
    }
    for (int i = 0; i < poly.mEdges.count; ++i)
    {
        const Edge& edge = poly.mEdges[i];
        if (PolyElement::IsHidden(&edge, dual))
            continue;
        const FaceVert* a = edge.GetEnd(dual, 0);
        const FaceVert* b = edge.GetEnd(dual, 1);
        if (a && b)
            list.Add(a->mIndex, b->mIndex, int(ColorToRGB(edge.mColor)));
    }
    return list.Take();
}

std::unique_ptr<SimplePoly> CreateSimplePolyFromTope(Poly& poly, Polytope4D* tope, uint32_t flags, void* view)
{
    if (!tope)
        return nullptr;
    const bool dual = (tope->mFlags & Polytope4D::kIsDual) != 0;
    if (!(flags & Poly::kConvertKeepPolytope))
    {
        // The picture the active pane draws.
        View4D view4D;
        if (!GetShell().ActiveView4D(view4D))
            return nullptr;
        std::unique_ptr<SimplePoly> projection = tope->CreateProjection(view4D, flags);
        if (projection)
            NameSimplePoly(poly, dual, *projection, view4D.shellView);
        return projection;
    }
    // Kept as the polytope itself, the 4D source of the plain model.
    std::unique_ptr<Polytope4D> copy = Polytope4D::Copy(tope, Polytope4D::kCopyEdges);
    if (!copy)
        return nullptr;
    auto simplePoly = std::make_unique<SimplePoly>();
    simplePoly->InitFromPolytope4D(std::move(copy), !(flags & Poly::kConvertPolytopeUnscaled));
    NameSimplePoly(poly, dual, *simplePoly, view);
    return simplePoly;
}

std::unique_ptr<SimplePoly> CreateSimplePoly(Poly& poly, uint32_t flags, CompoundPart* part, void* view)
{
    ScopedWaitCursor wait;
    const bool dual = (flags & Poly::kConvertDual) != 0;
    // Faces are cut along their diagrams' regions and take the regions' colours: a diagram whose
    // colours changed since the last paint must take them first, or the copy depends on the paint.
    poly.UpdateFaceDiagramColors();

    if (poly.mPolytope)
        return CreateSimplePolyFromTope(poly, dual ? poly.mPolytope->GetDual() : poly.mPolytope.get(), flags, view);

    ElemList* faces = nullptr;
    ElemList* verts = nullptr;
    poly.GetSideLists(dual, &faces, &verts);
    const bool dropSmall = (flags & Poly::kConvertDropSmall) != 0;
    const bool triangulate = (flags & Poly::kConvertTriangulate) != 0;

    if (dual && !triangulate && !(flags & Poly::kConvertAllowInfinite))
    {
        for (const FaceVert* e = poly.mFaces.mFirst; e; e = e->mNext)
        {
            if (e->mFlags & FaceVert::kHemi)
            {
                ErrorMessage("This operation may not be performed on a model with infinite vertices");
                return nullptr;
            }
        }
    }

    const bool vertsOnly = (flags & Poly::kConvertVertsOnly) != 0;
    if (part && !vertsOnly)
    {
        if (!poly.IsCompound())
        {
            ErrorMessage((flags & Poly::kConvertKeepPart) ? "Model only has one part."
                                                          : "Can't remove only component.");
            return nullptr;
        }
        MarkLeftOutParts(poly, part, (flags & Poly::kConvertKeepPart) != 0);
    }
    const bool marking = part && !vertsOnly;
    auto isLeftOut = [&](const FaceVert* e) { return marking && (e->mFlags & FaceVert::kVisitMark); };

    // Records are numbered over the elements that go in.
    std::vector<int> vertIndex(size_t(verts->mCount), -1);
    std::vector<int> faceIndex(size_t(faces->mCount), -1);
    int numVerts = 0;
    for (const FaceVert* e = verts->mFirst; e; e = e->mNext)
        if (!isLeftOut(e))
            vertIndex[size_t(e->mIndex)] = numVerts++;
    int numFaces = 0;
    if (!vertsOnly && triangulate)
    {
        for (const FaceVert* e = faces->mFirst; e; e = e->mNext)
            if (!isLeftOut(e) && !(e->mFlags & FaceVert::kSkip) && e->mNumSides >= 3)
                numFaces += CountRegionTriangles(*e);
    }
    else if (!vertsOnly)
    {
        for (const FaceVert* e = faces->mFirst; e; e = e->mNext)
            if (!isLeftOut(e) && !(dropSmall && e->mNumSides < 3))
                faceIndex[size_t(e->mIndex)] = numFaces++;
    }

    auto simplePoly = std::make_unique<SimplePoly>(numVerts, numFaces);
    if ((numVerts > 0 && !simplePoly->mVerts) || (numFaces > 0 && !simplePoly->mFaces))
    {
        if (marking)
            poly.ClearElementFlags(FaceVert::kVisitMark);
        return nullptr;
    }
    simplePoly->mFlags |= SimplePoly::kKeepOrientation;
    if (triangulate)
        simplePoly->mFlags |= SimplePoly::kMayGrow;
    ClearFaceImageClones();

    simplePoly->mNumVerts = numVerts;
    for (const FaceVert* e = verts->mFirst; e; e = e->mNext)
    {
        const int i = vertIndex[size_t(e->mIndex)];
        if (i < 0)
            continue;
        SimpleVert& record = simplePoly->mVerts[i];
        if (dual && (e->mFlags & FaceVert::kHemi))
            record.mFlags |= SimpleElem::kInf;
        record.SetPos(e->mPoint);
        CopyElementHeader(*e, record, *verts, vertIndex, VertRecord, *simplePoly);
    }

    simplePoly->mNumFaces = numFaces;
    if (!vertsOnly && triangulate)
    {
        int nextVert = numVerts;
        int f = 0;
        for (const FaceVert* e = faces->mFirst; e; e = e->mNext)
            if (!isLeftOut(e) && !(e->mFlags & FaceVert::kSkip) && e->mNumSides >= 3)
                AddRegionTriangles(*e, *simplePoly, nextVert, f);
        simplePoly->mNumVerts = nextVert;
        simplePoly->mNumFaces = f;
    }
    else if (!vertsOnly)
    {
        const FaceVert* selected = poly.GetStellationFace();
        for (const FaceVert* e = faces->mFirst; e; e = e->mNext)
        {
            const int f = faceIndex[size_t(e->mIndex)];
            if (f < 0)
                continue;
            SimpleFace& record = simplePoly->mFaces[f];
            record.SetNumVerts(e->mNumSides);
            for (int k = 0; k < e->mNumSides; ++k)
            {
                const FaceVert* corner = e->mNeighbours[k];
                const int v = corner && corner->mList == verts ? vertIndex[size_t(corner->mIndex)] : -1;
                if (v >= 0)
                    record.SetVert(k, &simplePoly->mVerts[v]);
            }
            if (e->mFlags & FaceVert::kReverseNorm)
                record.mFlags |= SimpleElem::kReverseNorm;
            if (e->mFlags & FaceVert::kReversed)
                record.mFlags |= SimpleElem::kReversed;
            if (e->mFlags & FaceVert::kHemi)
                record.mFlags |= SimpleElem::kPlaneThroughCentre | SimpleElem::kNormalOriented;
            // The element's own axis: ReverseNorm, carried over, says which way it faces.
            record.mNormal = e->mNumSides == 0 && !(e->mFlags & FaceVert::kHemi) ? e->mCentre : e->mZAxis;
            CopyElementHeader(*e, record, *faces, faceIndex, FaceRecord, *simplePoly);
            record.mRots = e->GetNumRots();
            if (e == selected)
                simplePoly->mSelectedFace = &record;
        }
    }

    if (const SymGroup* group = poly.GetSymGroup())
        simplePoly->SetSymGroup(group);
    simplePoly->mFlags |= SimplePoly::kKeepRealSize;
    if (poly.mFlags & Poly::kConvex)
        simplePoly->mFlags |= SimplePoly::kConvex;
    if (poly.mFlags & Poly::kRadiallyConvex)
        simplePoly->mFlags |= SimplePoly::kRadiallyConvex;
    if (poly.mFlags & Poly::kNonSelfIntersecting)
        simplePoly->mFlags |= SimplePoly::kNonSelfIntersecting;
    if (poly.mFlags & Poly::kIs4D)
        simplePoly->mFlags |= SimplePoly::kFrom4D;
    NameSimplePoly(poly, dual, *simplePoly, view);

    if (!vertsOnly && !triangulate)
    {
        simplePoly->CreateVertexFaceLists(true);
        simplePoly->mFlags |= SimplePoly::kSortedFaceLists;
        // Each vertex lists its faces in the model's order round it.
        for (const FaceVert* e = verts->mFirst; e; e = e->mNext)
        {
            const int v = vertIndex[size_t(e->mIndex)];
            if (v < 0)
                continue;
            SimpleVert& record = simplePoly->mVerts[v];
            bool complete = record.mNum == e->mNumSides;
            for (int k = 0; complete && k < e->mNumSides; ++k)
            {
                const FaceVert* face = e->mNeighbours[k];
                complete = face && face->mList == faces && faceIndex[size_t(face->mIndex)] >= 0;
            }
            if (!complete)
                continue;
            for (int k = 0; k < e->mNumSides; ++k)
                record.mList[k] = &simplePoly->mFaces[faceIndex[size_t(e->mNeighbours[k]->mIndex)]];
        }
        if (!part && poly.mEdges.count > 0 && simplePoly->AllocateEdges(poly.mEdges.count))
        {
            for (int i = 0; i < poly.mEdges.count; ++i)
            {
                const Edge& edge = poly.mEdges[i];
                SimpleEdge& record = simplePoly->mEdges[i];
                record.mFlags = edge.mFlags;
                record.mType = edge.mType;
                record.mColor = ColorToRGB(edge.mColor);
                record.SetText(edge.GetText());
                for (int k = 0; k < 2; ++k)
                {
                    const FaceVert* end = edge.GetEnd(dual, k);
                    const FaceVert* side = edge.GetSide(dual, k);
                    const int v = end ? vertIndex[size_t(end->mIndex)] : -1;
                    const int f = side ? faceIndex[size_t(side->mIndex)] : -1;
                    record.mVerts[k] = v >= 0 ? &simplePoly->mVerts[v] : nullptr;
                    record.mFaces[k] = f >= 0 ? &simplePoly->mFaces[f] : nullptr;
                }
            }
        }
    }
    if (marking)
        poly.ClearElementFlags(FaceVert::kVisitMark);
    return simplePoly;
}

void NameSimplePoly(const Poly& poly, bool dualSide, SimplePoly& simplePoly, void* view)
{
    std::string name;
    std::string dualName;
    // The panes name the current model; any other (a library row built aside, a model kept for a
    // transition) keeps its own names.
    if (!GetShell().IsCurrentModel(&poly) || !GetShell().ViewModelNames(view, name, dualName))
    {
        name = poly.mBaseName;
        dualName = poly.mDualName;
    }
    // A model nobody named stays unnamed.
    if (CompareStringsNoCase(name.c_str(), "Unnamed") == 0)
        name.clear();
    if (CompareStringsNoCase(dualName.c_str(), "Unnamed") == 0)
        dualName.clear();
    if (dualSide)
        std::swap(name, dualName);
    simplePoly.mName = name;
    simplePoly.mDualName = dualName;
    simplePoly.SetComments(poly.GetComments());
    // The link names the page of the model, not of its dual.
    simplePoly.SetLink(dualSide ? "" : poly.GetLink());
}
