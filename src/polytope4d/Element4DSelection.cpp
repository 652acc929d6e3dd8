#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/UnitSettings.h"
#include "kernel/UnitSymbol.h"
#include "model/RenderMesh.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"

// The program-wide 4D selection and the current elements. One element of one kind is selected at a
// time, except that a selected vertex brings the dual's cell of equal index along.

namespace
{
// Model Info tree kinds.
constexpr int kTreeCell = 0;
constexpr int kTreeFace = 1;
constexpr int kTreeEdge = 2;
constexpr int kTreeVert = 3;

bool IsDualOwner(const Element4D* elem)
{
    return elem->mOwner && (elem->mOwner->mFlags & Polytope4D::kIsDual);
}

const char* SideWord(const Element4D* elem)
{
    return IsDualOwner(elem) ? "dual" : "base";
}

// The tree row of the element's type (0-based, -1 without a type) and whether it is the dual's.
template <class Type>
void SelectTreeRow(int kind, const Element4D* elem, const Type* type)
{
    GetShell().SelectInfoElementItem(kind, Type::GetNumber(type) - 1, IsDualOwner(elem) ? 1 : 0);
}
}  // namespace

void Cell4D::Select(Cell4D* cell)
{
    Selection4D& sel = GetSelection4D();
    Shell& shell = GetShell();
    if (cell != sel.mCell || sel.mFace || sel.mEdge || sel.mVert)
        shell.InvalidateAllViews(false, 0);
    sel.mFace = nullptr;
    sel.mEdge = nullptr;
    sel.mVert = nullptr;
    if (!cell)
    {
        shell.SelectInfoElementItem(kTreeCell, -1, 0);
        sel.mCell = nullptr;
        return;
    }
    Polytope4D* owner = cell->mOwner;
    if (owner && owner->mCurrentCell != cell)
    {
        owner->mCurrentCell = cell;
        owner->mCellMesh->Reset();
    }
    SelectTreeRow(kTreeCell, cell, cell->mType);
    SetStatusText("Selected %s cell %d (type %d, %d-hedron)", SideWord(cell), GetNumber(cell),
                  CellType4D::GetNumber(cell->mType), cell->mNumFaces);
    sel.mCell = cell;
    shell.UpdatePivotOfLastActiveView();
}

void Cell4D::MakeCurrent(Cell4D* cell)
{
    if (!cell)
        return;
    if (GetSelection4D().mCell)
    {
        Select(cell);
        return;
    }
    Polytope4D* owner = cell->mOwner;
    if (!owner || owner->mCurrentCell == cell)
        return;
    owner->mCurrentCell = cell;
    owner->mCellMesh->Reset();
    GetShell().InvalidateAllViews(false, 0);
}

void Face4D::Select(Face4D* face)
{
    Selection4D& sel = GetSelection4D();
    Shell& shell = GetShell();
    if (face != sel.mFace)
        shell.InvalidateAllViews(false, 0);
    Cell4D::Select(nullptr);
    if (!face)
    {
        shell.SelectInfoElementItem(kTreeFace, -1, 0);
        return;
    }
    Polytope4D* owner = face->mOwner;
    if (owner)
        owner->mCurrentFace = face;
    SelectTreeRow(kTreeFace, face, face->mType);
    const Cell4D* first = face->mNumCells > 0 ? face->mCells[0] : nullptr;
    const Cell4D* second = face->mNumCells > 1 ? face->mCells[1] : nullptr;
    SetStatusText("Selected %s face %d (type %d, %d-gon, cells: %d, %d)", SideWord(face), GetNumber(face),
                  FaceType4D::GetNumber(face->mType), face->mNumSides, Cell4D::GetNumber(first),
                  Cell4D::GetNumber(second));
    sel.mFace = face;
    shell.UpdatePivotOfLastActiveView();
}

void Edge4D::Select(Edge4D* edge)
{
    Selection4D& sel = GetSelection4D();
    Shell& shell = GetShell();
    if (edge != sel.mEdge)
        shell.InvalidateAllViews(false, 0);
    Cell4D::Select(nullptr);
    if (!edge)
    {
        shell.SelectInfoElementItem(kTreeEdge, -1, 0);
        return;
    }
    Polytope4D* owner = edge->mOwner;
    if (owner)
        owner->mCurrentEdge = edge;
    SelectTreeRow(kTreeEdge, edge, edge->mType);
    SetStatusText("Selected %s edge %d (type %d, %d faces), length %s", SideWord(edge), GetNumber(edge),
                  EdgeType4D::GetNumber(edge->mType), edge->mNumFaces,
                  FormatLengthWithUnit(edge->GetLength() * GetUnitSettings().GetScale()).c_str());
    sel.mEdge = edge;
    // Sphere and cylinder sizes may follow the selected edge.
    shell.ApplySphereCylinderSettings();
    shell.UpdatePivotOfLastActiveView();
}

void Vert4D::Select(Vert4D* vert)
{
    Selection4D& sel = GetSelection4D();
    Shell& shell = GetShell();
    if (vert != sel.mVert)
        shell.InvalidateAllViews(false, 0);
    Polytope4D* owner = vert ? vert->mOwner : nullptr;
    Polytope4D* dual = owner ? owner->mDual : nullptr;
    // A vertex is a cell of the dual: both are selected together.
    Cell4D::Select(dual ? dual->GetCell(GetIndex(vert)) : nullptr);
    if (!vert)
    {
        shell.SelectInfoElementItem(kTreeVert, -1, 0);
        return;
    }
    if (owner && owner->mCurrentVert != vert)
    {
        owner->mCurrentVert = vert;
        owner->mVertFigureMesh->Reset();
    }
    SelectTreeRow(kTreeVert, vert, vert->mType);
    SetStatusText("Selected %s vertex %d (type %d, %d edges)", SideWord(vert), GetNumber(vert),
                  VertType4D::GetNumber(vert->mType), vert->mNumEdges);
    sel.mVert = vert;
    shell.ApplySphereCylinderSettings();
    shell.UpdatePivotOfLastActiveView();
}

void Vert4D::MakeCurrent(Vert4D* vert)
{
    if (!vert)
        return;
    if (GetSelection4D().mVert)
    {
        Select(vert);
        return;
    }
    Polytope4D* owner = vert->mOwner;
    if (!owner || owner->mCurrentVert == vert)
        return;
    owner->mCurrentVert = vert;
    owner->mVertFigureMesh->Reset();
    GetShell().InvalidateAllViews(false, 0);
}
