// The panes of one element of a 4D model: the current cell, the vertex figure of the current
// vertex, the cross-section and the net of the current cell, drawn from the polytope's meshes,
// with their top lines and the picks that turn a mesh hit back into the 4D element it shows.

#include "document/ModelRecord.h"
#include "kernel/ViewTypes.h"
#include "model/Poly.h"
#include "model/RenderMesh.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"
#include "view/PaneHelpers.h"
#include "view/Picking.h"
#include "view/PolyView.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
// Returns the 1-based place of a type in the linked list and sets count to the list's length. The
// match is by pointer, and a null type or one not in the list gives 0. The loop goes on after a
// match because the count needs the whole list: the third of five types gives 3 with count 5.
template <class Type>
int TypePosition(const Type* type, const Type* first, int& count)
{
    int position = 0;
    count = 0;
    for (const Type* t = first; t; t = static_cast<const Type*>(t->next))
    {
        ++count;
        if (t == type)
            position = count;
    }
    return position;
}

// The result is added to a kPick4D kind, so each such kind used here needs its dual counterpart at
// the next value. MapMeshHit adds the offset, and the two click handlers below compare against the
// same sum.
int DualOffset(const Polytope4D* polytope)
{
    return (polytope->mFlags & Polytope4D::kIsDual) ? 1 : 0;
}
}  // namespace

// An empty string means there is nothing to report: no 4D model, no cell hiding, a view of another
// type, or no cell hidden at present.
std::string CPolyView::GetHiddenCellsLine4D() const
{
    const Poly* poly = GetCurrentPoly();
    const int mode = GetCellHidingMode4D();
    if (!poly || !poly->mPolytope || !IsModelType(mViewType) || mode == kCellHidingNone)
        return {};
    int hidden = 0;
    const auto count = [&](const Polytope4D* p) {
        // A null polytope gives an empty loop, so a dual that is not there adds nothing to the
        // total.
        for (Element4D* e = p ? p->mFirstCell : nullptr; e; e = e->next)
            if (!IsCellShown4D(Element4D::AsCell(e), true))
                ++hidden;
    };
    // This test and the next are not exclusive: a model view that is neither the plain nor the
    // dual type counts the cells of both polytopes in one total.
    if (mViewType != kViewTypeDual)
        count(poly->mPolytope.get());
    if (mViewType != kViewTypePoly)
        count(poly->mPolytope->GetDualIfBuilt());
    if (hidden == 0)
        return {};
    // The mode cannot be kCellHidingNone here, so whatever is not front is worded as back. One
    // hidden cell in front mode reads "1 front cell hidden (4D > Hide Front-Cells)".
    const bool front = mode == kCellHidingFront;
    char text[120];
    std::snprintf(text, sizeof text, "%d %s cell%s hidden (4D > Hide %s-Cells)", hidden, front ? "front" : "back",
                  hidden == 1 ? "" : "s", front ? "Front" : "Back");
    return text;
}

bool CPolyView::IsElementPane4D() const
{
    return (mViewType == kViewTypeFace || mViewType == kViewTypeVertexFigure || mViewType == kViewTypeSlice ||
            mViewType == kViewTypeNet2D) &&
           IsModel4D(GetCurrentPoly());
}

// Gives -1 when the view is not an element pane, which callers must tell apart from a real radius.
// The cross-section uses a fixed 1 that is not scaled by the model's display scale.
double CPolyView::GetElementPaneRadius4D() const
{
    if (!IsElementPane4D())
        return -1.0;
    if (mViewType == kViewTypeSlice)
        return 1.0;
    Polytope4D* polytope = GetViewPolytope4D();
    const Poly* poly = GetCurrentPoly();
    if (!polytope || !poly)
        return 1.0;
    // The last arm can only be the vertex figure, as IsElementPane4D admits four view types and
    // the slice has already returned.
    const double r = mViewType == kViewTypeFace    ? polytope->GetCellMeshRadius()
                     : mViewType == kViewTypeNet2D ? polytope->GetRenderNetRadius()
                                                   : polytope->GetVertFigureMeshRadius();
    // An arriving model grows from nothing: fit it to the size it grows to.
    const double scale = poly->mIncoming && poly->InTransition() ? poly->mScaleTarget : poly->mDisplayScale;
    // With a mesh radius of 2, a target scale of 1.5 and a display scale still at 0.1, an arriving
    // model gives 3, not 0.2.
    return r * scale;
}

// The slice pane has no line, and a cell or vertex pane without a current element also falls
// through to the empty string.
std::string CPolyView::GetElementPaneLine4D() const
{
    const Polytope4D* polytope = IsElementPane4D() ? GetViewPolytope4D() : nullptr;
    if (!polytope)
        return {};
    char text[160];
    int count = 0;
    if (mViewType == kViewTypeNet2D)
    {
        const int shown = polytope->GetShownNet();
        // This comes before the test for no nets, so a count still at zero while nets are pending
        // does not read as "No nets."
        if (polytope->mNetsAsked || polytope->mNetsBuilding)
            return "Making nets...";
        if (polytope->mNumNets <= 0 || shown < 0)
            return "No nets.";
        // The shown net is numbered from zero: index 0 of 11 nets reads "Net 1 of 11".
        std::snprintf(text, sizeof text, "Net %d of %d", shown + 1, polytope->mNumNets);
        return text;
    }
    if (mViewType == kViewTypeFace && polytope->mCurrentCell)
    {
        const Cell4D* cell = polytope->mCurrentCell;
        const int position = TypePosition(cell->mType, polytope->mFirstCellType, count);
        // A cell with no type is counted as the only one of its type, while TypePosition gives it
        // position 0.
        const int cells = cell->mType ? cell->mType->mCount : 1;
        std::snprintf(text, sizeof text, "Cell type %d of %d.  %d cell%s of this type.  %s", position, count, cells,
                      cells == 1 ? "" : "s",
                      (polytope->mFlags & Polytope4D::kNotOrientable) ? "Non-orientable" : "Orientable");
        return text;
    }
    if (mViewType == kViewTypeVertexFigure && polytope->mCurrentVert)
    {
        const Vert4D* vert = polytope->mCurrentVert;
        const int position = TypePosition(vert->mType, polytope->mFirstVertType, count);
        const int verts = vert->mType ? vert->mType->mCount : 1;
        std::snprintf(text, sizeof text, "Vertex type %d of %d.  %d %s of this type.", position, count, verts,
                      verts == 1 ? "vertex" : "vertices");
        return text;
    }
    return {};
}

void CPolyView::DrawElementPane4D(Poly&)
{
    // The 4D line names the element: a caption a 3D model left must not be drawn under it.
    mDiagramCaption.clear();
    Polytope4D* polytope = GetViewPolytope4D();
    switch (mViewType)
    {
    case kViewTypeFace:
        DrawCellView4D(polytope, mExplosion);
        break;
    case kViewTypeVertexFigure:
        DrawVertexFigureView4D(polytope, mExplosion);
        break;
    case kViewTypeSlice:
        DrawCrossSectionView4D(polytope, mExplosion);
        break;
    case kViewTypeNet2D:
        DrawNetView4D(polytope);
        break;
    default:
        break;
    }
}

void CPolyView::HighlightElementPane4D(Poly&)
{
    // Highlights are left out of a pick pass, so that they add nothing a pick could hit.
    if (IsPicking())
        return;
    Polytope4D* polytope = GetViewPolytope4D();
    // The returned state is handed back after the switch. A case that returned early would leave
    // the lighting off for later drawing.
    const bool lighting = SetLighting(false);
    switch (mViewType)
    {
    case kViewTypeFace:
        HighlightInCellView(polytope, mExplosion);
        break;
    case kViewTypeVertexFigure:
        HighlightInVertexFigureView(polytope, mExplosion);
        break;
    case kViewTypeSlice:
        HighlightInSectionView(polytope, mExplosion);
        break;
    case kViewTypeNet2D:
        HighlightInNetView(polytope);
        break;
    default:
        break;
    }
    SetLighting(lighting);
}

// Rewrites a mesh hit in place as a 4D pick kind and element index. The arguments mean something
// only on true: a negative index returns false after both have been overwritten.
bool CPolyView::MapMeshHit(int& kind, int& index) const
{
    if (kind != RenderMesh::kPickFace && kind != RenderMesh::kPickEdge && kind != RenderMesh::kPickSide &&
        kind != RenderMesh::kPickPoint && kind != RenderMesh::kPickCorner)
        return false;
    Polytope4D* polytope = IsElementPane4D() ? GetViewPolytope4D() : nullptr;
    if (!polytope)
        return false;
    // The hit's index counts within one mesh, so this choice must match the mesh the pane draws.
    // The last arm is the cross-section.
    RenderMesh* mesh = mViewType == kViewTypeFace           ? polytope->mCellMesh.get()
                       : mViewType == kViewTypeVertexFigure ? polytope->mVertFigureMesh.get()
                       : mViewType == kViewTypeNet2D        ? polytope->mRenderNet3D.get()
                                                            : polytope->mSectionMesh.get();
    const int side = DualOffset(polytope);
    const bool netPane = mViewType == kViewTypeNet2D;
    const bool cellPane = mViewType == kViewTypeFace || netPane;
    // Net faces must be handled before the general face case, because their mOwner holds a number
    // cast to a pointer and must not be dereferenced.
    if (kind == RenderMesh::kPickFace && netPane)
    {
        // A net face stands for one side of a 4D face: its item number.
        const MeshFace* face = GetMeshPickFace(mesh, kind, index);
        Face4D* f = nullptr;
        Cell4D* c = nullptr;
        const int item = face ? int(reinterpret_cast<uintptr_t>(face->mOwner)) : -1;
        // Only the face pointer is tested, not its owner: a null owner reads as item 0, which
        // GetFaceAndCell accepts or refuses.
        if (!face || !polytope->GetFaceAndCell(item, f, c))
            return false;
        kind = kPick4DFaceSide + side;
        index = item;
        return true;
    }
    if (kind == RenderMesh::kPickFace)
    {
        const MeshFace* face = GetMeshPickFace(mesh, kind, index);
        if (!face || !face->mOwner)
            return false;
        // The vertex figure and the section have one dimension less than the polytope, so their
        // faces stand for cells, their edges for faces and their points for edges. The owner's
        // real type follows the pane, and the cast must agree with it.
        if (cellPane)
        {
            kind = kPick4DFace + side;
            index = Face4D::GetIndex(static_cast<const Face4D*>(face->mOwner));
        }
        else
        {
            kind = kPick4DCell + side;
            index = Cell4D::GetIndex(static_cast<const Cell4D*>(face->mOwner));
        }
        return index >= 0;
    }
    if (kind == RenderMesh::kPickEdge || kind == RenderMesh::kPickSide)
    {
        const MeshEdge* edge = GetMeshPickVertOrEdge(mesh, kind, index);
        if (!edge)
            return false;
        // The extra word holds the cell and net panes' edge, else the face the side lies in.
        kind = (cellPane ? kPick4DEdge : kPick4DFace) + side;
        index = int(edge->mExtra);
        return true;
    }
    const MeshPoint* point = RenderMesh::GetElement(mesh, kind, index);
    if (!point || !point->mData)
        return false;
    // A section's point lies on a 4D edge, so its data is an Edge4D. This must be settled before
    // the cast to Vert4D below.
    if (mViewType == kViewTypeSlice)
    {
        kind = kPick4DEdge + side;
        index = Edge4D::GetIndex(static_cast<const Edge4D*>(point->mData));
        return index >= 0;
    }
    const auto* vert = static_cast<const Vert4D*>(point->mData);
    if (mViewType == kViewTypeVertexFigure)
    {
        // A corner of the figure stands for the edge from the current vertex to its far end.
        const Vert4D* current = polytope->mCurrentVert;
        const Edge4D* edge = current ? current->FindEdgeTo(vert) : nullptr;
        if (!edge)
            return false;
        kind = kPick4DEdge + side;
        index = Edge4D::GetIndex(edge);
        return index >= 0;
    }
    kind = kPick4DVert + side;
    index = Vert4D::GetIndex(vert);
    return index >= 0;
}

// Returns true only when the current cell has changed.
bool CPolyView::SwitchToNeighbourCell(int x, int y)
{
    Polytope4D* polytope = mViewType == kViewTypeFace && IsElementPane4D() ? GetViewPolytope4D() : nullptr;
    if (!polytope || !polytope->mCurrentCell)
        return false;
    PickRequest request;
    request.x = x;
    request.y = y;
    request.kind = kPickPaintFaces;
    PickResult picked;
    PickAt(request, &picked);
    // This rejects a miss, a hit on another kind of element, and a face whose kind belongs to the
    // other one of polytope and dual.
    if (picked.kind != kPick4DFace + DualOffset(polytope))
        return false;
    const Face4D* face = polytope->GetFace(picked.index);
    if (!face || face->mNumCells < 2)
        return false;
    // The face belongs to the current cell or to another of its hyperplane; the cell across it
    // is the one on its far side.
    Cell4D* current = polytope->mCurrentCell;
    // The first cell is only a fallback for when every cell at the face shares the current cell's
    // hyperplane. If that fallback is the current cell itself, nothing changes.
    Cell4D* across = face->mCells[0];
    // Takes the last cell outside the current hyperplane. With cells A and B in different
    // hyperplanes and A current, B is chosen.
    for (int i = 0; i < face->mNumCells; ++i)
    {
        if (face->mCells[i] && !face->mCells[i]->IsCorealmic(current))
            across = face->mCells[i];
    }
    if (!across || across == current)
        return false;
    // The cell is made current before the views are invalidated, so that they redraw with the new
    // one.
    Cell4D::MakeCurrent(across);
    NewView::InvalidateAll(false, true);
    return true;
}

bool CPolyView::GlueNeighbourCell(int x, int y)
{
    Polytope4D* polytope = mViewType == kViewTypeNet2D && IsElementPane4D() ? GetViewPolytope4D() : nullptr;
    if (!polytope || !polytope->HasNets())
        return false;
    PickRequest request;
    request.x = x;
    request.y = y;
    // The net's faces are display-mesh faces: the face pick names them, mapped to a face side.
    request.kind = kPickPaintFaces;
    PickResult picked;
    PickAt(request, &picked);
    // The index that comes with this kind is an item number naming a face together with one of its
    // cells, not a plain face index as in SwitchToNeighbourCell.
    if (picked.kind != kPick4DFaceSide + DualOffset(polytope))
        return false;
    Face4D* face = nullptr;
    Cell4D* cell = nullptr;
    // The lookup must succeed before the flags are read, since face is null until then. A face
    // already glued is refused, so a repeated click on it changes nothing.
    if (!polytope->GetFaceAndCell(picked.index, face, cell) || (face->mFlags & Polytope4D::kFaceGlued))
        return false;
    polytope->GlueNetsAtFace(face, cell);
    NewView::InvalidateAll(false, true);
    return true;
}
