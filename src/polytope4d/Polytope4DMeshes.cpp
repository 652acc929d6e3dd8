// The meshes of the cell and vertex-figure panes: one cell, or the figure cut off near one vertex,
// laid out in 3D for the render mesh, with the callbacks through which the mesh asks for colours,
// highlights and labels.

#include "kernel/Hyperplane.h"
#include "kernel/Mat4.h"
#include "model/ElementDisplayOptions.h"
#include "model/RenderMesh.h"
#include "polytope4d/Draw4DSupport.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"

#include <cmath>
#include <string>

using namespace Lists4D;

namespace
{
void CellColor(const Cell4D* cell, float rgba[4])
{
    UnpackColor4D(cell->mColor, rgba);
    // The opacity is stored apart from the packed colour and replaces whatever alpha the unpacking
    // left.
    rgba[3] = cell->mOpacity;
}

// Gives the coordinates of p along three axes and drops its part along the fourth direction. With
// perpendicular unit axes, points of one hyperplane square to that direction keep their distances.
Vec3D InFrame(const Vec4D& p, const Vec4D& e1, const Vec4D& e2, const Vec4D& e3)
{
    return Vec3D{Vec4Dot(e1, p), Vec4Dot(e2, p), Vec4Dot(e3, p)};
}

// Relies on both builders below handing a Vert4D to AddFaceVertex. In the cell mesh it is the
// corner itself, in the vertex figure the far end of the edge that the point lies on.
Vert4D* MeshVert4D(const MeshPoint& point)
{
    return static_cast<Vert4D*>(point.mData);
}

bool HasLabelBit(int bit)
{
    return (GetDiagnosticLabelFlags() & bit) != 0;
}
}  // namespace

// ---- Shared with the section mesh ----

void SetMeshLengths(RenderMesh& mesh, double meanEdge)
{
    mesh.mRelativeSphereSize = 1.0;
    mesh.mBaseLength = meanEdge;
    mesh.mSecondLength = meanEdge;
}

// A face of the vertex figure stands for a cell, which AddFace received as its owner. The owner
// must not be null here, though the hidden test below allows it.
void VertFigureFaceColor(const MeshFace& face, float rgba[4])
{
    CellColor(static_cast<const Cell4D*>(face.mOwner), rgba);
}

bool IsVertFigureFaceHidden(const MeshFace& face)
{
    const auto* cell = static_cast<const Cell4D*>(face.mOwner);
    return cell && (cell->mFlags & Element4D::kHidden);
}

bool IsSelectedCellItem(const MeshFace& face)
{
    const Cell4D* selected = GetSelection4D().mCell;
    // The null test keeps a face without an owner from matching an empty selection.
    return selected && face.mOwner == selected;
}

// ---- The cell ----

namespace
{
// BuildCellMesh and MapIntoCellMesh both take their axes from here, so mapped points land on the
// mesh; a change of axes made in only one of them would pull the two apart.
void CellMeshAxes(const Cell4D& cell, Vec4D& e1, Vec4D& e2, Vec4D& e3)
{
    Mat4 frame;
    cell.GetFrame(frame);
    // The frame's first two axes swapped: the 3D space turns the right way round, so that a face
    // in its first cell's order faces out of the cell.
    frame.GetColumn(e1, 1);
    frame.GetColumn(e2, 0);
    frame.GetColumn(e3, 2);
}
}  // namespace

bool MapIntoCellMesh(const Cell4D& cell, const Vec4D& point, Vec3D& out)
{
    // No unit normal has an x of -2.0, so that value can mark a plane that is not to be used. A
    // point off the plane is refused because InFrame would drop its offset and show it as if it
    // lay in the cell. On refusal out is left as it was.
    if (cell.mPlane.n.x == -2.0 || std::fabs(HyperplaneDistance(cell.mPlane, point)) > kCellMeshTolerance)
        return false;
    Vec4D e1, e2, e3;
    CellMeshAxes(cell, e1, e2, e3);
    out = InFrame(point, e1, e2, e3);
    return true;
}

// Builds only when the mesh is not valid, and returns the given cell either way, so null comes
// back only for null. A valid mesh is kept even if it was built for a different cell: reset it
// before showing another one.
Cell4D* Polytope4D::BuildCellMesh(Cell4D* cell)
{
    RenderMesh& mesh = *mCellMesh;
    if (mesh.IsValid() || !cell)
        return cell;
    // The edge indices must be settled first, since each side of the mesh stores one and
    // edgeSelected compares against it later.
    EnsureIndices(Element4D::kEdgeKind);
    Vec4D e1, e2, e3;
    CellMeshAxes(*cell, e1, e2, e3);

    mesh.Clear();
    mesh.mFlags = (mFlags & kNotOrientable) ? RenderMesh::kRegionRule2 : 0;
    Polytope4D* self = this;
    RenderMeshCallbacks callbacks;
    // The mesh can hold faces of several cells linked through mNextCorealmic, so the colour comes
    // from the first cell on the face that passes IsCorealmic with the cell built for. If none
    // passes, rgba is left alone.
    callbacks.faceColor = [cell](const MeshFace& face, float rgba[4]) {
        const auto* f = static_cast<const Face4D*>(face.mOwner);
        for (int i = 0; i < f->mNumCells; ++i)
        {
            if (Cell4D* c = f->mCells[i]; c && c->IsCorealmic(cell))
            {
                CellColor(c, rgba);
                return;
            }
        }
    };
    // The pane shows the one cell: a selected cell is the whole picture, and marking all its faces
    // selected drew it as a flat white shape. Only a selected face stands out.
    callbacks.faceSelected = [](const MeshFace& face) {
        const Face4D* selected = GetSelection4D().mFace;
        return selected && selected == static_cast<const Face4D*>(face.mOwner);
    };
    callbacks.edgeSelected = [self](const MeshEdge& edge) {
        const Edge4D* selected = GetSelection4D().mEdge;
        // Indices are compared, not pointers, so the owner has to match as well: an edge of
        // another polytope can have the same index.
        return selected && selected->mOwner == self && uint32_t(selected->mIndex) == edge.mExtra;
    };
    callbacks.vertexSelected = [](const MeshPoint& point) {
        const Vert4D* selected = GetSelection4D().mVert;
        return selected && MeshVert4D(point) == selected;
    };
    callbacks.faceHidden = [](const MeshFace&) { return false; };
    callbacks.faceLabel = [](const MeshFace& face) {
        const auto* f = static_cast<const Face4D*>(face.mOwner);
        return NumberText4D(HasLabelBit(kDiagnosticFaceTypeNumbers) ? FaceType4D::GetNumber(f->mType)
                                                                : Face4D::GetNumber(f));
    };
    callbacks.vertexLabel = [](const MeshPoint& point) {
        const Vert4D* v = MeshVert4D(point);
        return NumberText4D(HasLabelBit(kDiagnosticVertexTypeNumbers) ? VertType4D::GetNumber(v->mType)
                                                                  : Vert4D::GetNumber(v));
    };
    mesh.SetCallbacks(callbacks);
    mesh.mSizingCount = cell->mNumEdges;
    SetMeshLengths(mesh, GetMeanEdgeLength());

    Cell4D* c = cell;
    // Stops the walk if the links never lead back to the first cell: with 5 cells the body runs at
    // most 6 times.
    int guard = mNumCells + 1;
    do
    {
        for (int i = 0; i < c->mNumFaces; ++i)
        {
            Face4D* f = c->mFaces[i];
            if (!f || f->mNumSides < 3)
                continue;
            MeshFace* mf = mesh.AddFace(f);
            const int n = f->mNumSides;
            // A face lists its corners as seen from its first cell; for another cell they are
            // taken backwards, so that the face still points out of the cell being drawn.
            const bool forward = f->mNumCells > 0 && f->mCells[0] == c;
            for (int k = 0; k < n; ++k)
            {
                const int j = forward ? k : n - 1 - k;
                // Edge j joins corners j and j + 1, so going backwards the side after corner j is
                // edge j - 1. In a square with k = 1, j is 2 and the edge is (2 + 3) % 4 = 1,
                // which joins corners 2 and 1.
                const Edge4D* edge = f->mEdges[forward ? j : (j + n - 1) % n];
                // The face is looked up again for each corner, so no pointer is held across a call
                // that might move the face array.
                mf = &mesh.mFaces[size_t(mesh.mNumFaces - 1)];
                mesh.AddFaceVertex(mf, InFrame(f->mVerts[j]->mPos, e1, e2, e3), f->mVerts[j],
                                   edge ? uint32_t(edge->mIndex) : 0u);
            }
        }
        c = c->mNextCorealmic;
    } while (c && c != cell && --guard > 0);
    return cell;
}

double Polytope4D::GetCellMeshRadius()
{
    BuildCellMesh(mCurrentCell);
    return mCellMesh->GetRadius();
}

// ---- The vertex figure ----

double Polytope4D::GetMeanCellRadius() const
{
    // Each type's first cell stands for all cells of the type. Ten cells of radius 1 and five of
    // radius 2 give 20 / 15, about 1.33; a polytope without cells gives 1.0.
    double sum = 0.0;
    for (const CellType4D* type = mFirstCellType; type; type = static_cast<const CellType4D*>(type->next))
    {
        if (type->mFirst)
            sum += type->mCount * type->mFirst->mRadius;
    }
    return mNumCells > 0 ? sum / mNumCells : 1.0;
}

// Each cell at the vertex becomes a mesh face, each edge from the vertex a corner and each face
// between two such edges a side. As with the cell mesh, a valid mesh is kept whichever vertex is
// passed.
void Polytope4D::BuildVertFigureMesh(Vert4D* vert)
{
    RenderMesh& mesh = *mVertFigureMesh;
    if (mesh.IsValid() || !vert)
        return;
    EnsureIndices(Element4D::kFaceKind);
    Vec4D n{0.0, 0.0, 0.0, 1.0};
    double length = 0.0;
    // A vertex at the centre has no direction to normalise, so n stays the w axis.
    if (!Vec4IsZero(vert->mPos, 1e-7))
    {
        length = Vec4Length(vert->mPos);
        Vec4DivTo(n, vert->mPos, length);
    }
    Vec4D a, b, c;
    Vec4PerpendicularPair(a, b, n);
    Vec4Div(a, Vec4Length(a));
    Vec4Div(b, Vec4Length(b));
    // The order of b and a sets the handedness of the three axes; swapping them would mirror the
    // figure.
    Vec4Cross(c, n, b, a);
    Vec4Div(c, Vec4Length(c));

    const bool wholeRing = GetElementDisplayOptions().mShowCoplanarVertexFigures;
    mesh.Clear();
    mesh.mFlags = 0;
    Polytope4D* self = this;
    RenderMeshCallbacks callbacks;
    callbacks.faceColor = &VertFigureFaceColor;
    callbacks.faceSelected = &IsSelectedCellItem;
    callbacks.edgeSelected = [self](const MeshEdge& edge) {
        const Face4D* selected = GetSelection4D().mFace;
        return selected && selected->mOwner == self && uint32_t(selected->mIndex) == edge.mExtra;
    };
    callbacks.vertexSelected = [self](const MeshPoint& point) {
        const Edge4D* selected = GetSelection4D().mEdge;
        const Vert4D* far = MeshVert4D(point);
        // The far end alone is not enough, since other edges end there too; the edge must also
        // start at the current vertex, which is read when the mesh asks, not when it is built.
        return selected && far && selected->IndexOfVert(far) >= 0 &&
               selected->GetOtherEnd(far) == self->mCurrentVert;
    };
    callbacks.faceHidden = &IsVertFigureFaceHidden;
    callbacks.faceLabel = [](const MeshFace& face) {
        const auto* cell = static_cast<const Cell4D*>(face.mOwner);
        return NumberText4D(HasLabelBit(kDiagnosticFaceTypeNumbers) ? CellType4D::GetNumber(cell->mType)
                                                                : Cell4D::GetNumber(cell));
    };
    callbacks.edgeLabel = [self](const MeshEdge& edge) {
        const Face4D* face = self->GetFace(int(edge.mExtra));
        if (!face)
            return std::string();
        // Five sides wrapped twice read "5/2"; with one wrap just "5".
        std::string text = NumberText4D(face->mNumSides);
        if (face->mNumWraps != 1)
            text += "/" + NumberText4D(face->mNumWraps);
        return text;
    };
    callbacks.vertexLabel = [](const MeshPoint& point) {
        const Vert4D* v = MeshVert4D(point);
        return NumberText4D(HasLabelBit(kDiagnosticVertexTypeNumbers) ? VertType4D::GetNumber(v->mType)
                                                                  : Vert4D::GetNumber(v));
    };
    mesh.SetCallbacks(callbacks);
    SetMeshLengths(mesh, GetMeanEdgeLength());
    mesh.mSizingCount = 0;

    Vert4D* v = vert;
    int guard = mNumVerts + 1;
    do
    {
        mesh.mSizingCount += v->mNumEdges;
        const double along = Vec4Length(v->mPos);
        for (int i = 0; i < v->mNumCells; ++i)
        {
            Cell4D* cell = v->mCells[i];
            int slot = -1;
            Edge4D* e = cell ? v->FindEdgeWithCell(cell, slot) : nullptr;
            if (!e || e->mNumFaces <= 0)
                continue;
            Face4D* face = e->mFaces[slot];
            const int side = face ? face->IndexOfEdge(e) : -1;
            if (side < 0)
                continue;
            const bool startsSide = face->mVerts[side] == v;
            const bool firstCell = face->mNumCells > 0 && face->mCells[0] == cell;
            // Whether the side starts at v and whether the cell is the face's first each reverse
            // the sense of turning. When both agree the walk sets out from the next face round the
            // edge instead: slot 2 of 3 goes to 0. This makes the polygon's direction follow the
            // order of the faces.
            if (startsSide == firstCell)
                face = e->mFaces[(slot + 1) % e->mNumFaces];
            mesh.AddFace(cell);
            const Edge4D* current = e;
            // The starting edge is added last, after the walk has come round to it. The step limit
            // ends a walk that never does.
            for (int steps = 0; steps <= v->mNumEdges; ++steps)
            {
                Edge4D* next = v->NextEdgeInCell(current, cell, face);
                if (!next)
                    break;
                const Vert4D* q = next->GetOtherEnd(v);
                // Sliding along the edge by 1 / denominator puts each point one unit below the
                // vertex along n, so all lie in one hyperplane. With along = 2 and q at 1.5, the
                // denominator is 0.5 and the step doubles, changing the height by -1. An edge
                // square to n never reaches that hyperplane and is skipped.
                const double denominator = along - Vec4Dot(n, q->mPos);
                if (std::fabs(denominator) > 1e-12)
                {
                    Vec4D point, step;
                    Vec4Sub(step, q->mPos, v->mPos);
                    Vec4AddScaled(point, v->mPos, 1.0 / denominator, step);
                    mesh.AddFaceVertex(&mesh.mFaces[size_t(mesh.mNumFaces - 1)], InFrame(point, a, b, c),
                                       const_cast<Vert4D*>(q), face ? uint32_t(face->mIndex) : 0u);
                }
                current = next;
                if (current == e)
                    break;
            }
        }
        v = wholeRing ? v->mNextCoincident : nullptr;
    } while (v && v != vert && --guard > 0);
    // The cut one unit down gives a size unrelated to the model's, so the figure is brought to the
    // mean cell radius.
    mesh.ScaleToRadius(GetMeanCellRadius());
}

double Polytope4D::GetVertFigureMeshRadius()
{
    BuildVertFigureMesh(mCurrentVert);
    return mVertFigureMesh->GetRadius();
}

// ---- Invalidation and sizing ----

void Polytope4D::InvalidateRenderMesh()
{
    // Only the section meshes of this polytope and its dual are dropped; the cell and vertex
    // figure meshes stay.
    mSectionMesh->Reset();
    if (Polytope4D* dual = GetDualIfBuilt())
        dual->mSectionMesh->Reset();
}

void Polytope4D::InvalidateVertFigureMeshes()
{
    mVertFigureMesh->Reset();
    if (Polytope4D* dual = GetDualIfBuilt())
        dual->mVertFigureMesh->Reset();
}

// Unlike the two methods above, this leaves the dual's meshes alone.
void Polytope4D::ResetElementMeshes()
{
    mSectionMesh->Reset();
    mCellMesh->Reset();
    mVertFigureMesh->Reset();
}

// Marks colours only, so the geometry is kept. All four meshes are used without a null test and
// must exist on both polytopes; a dual not yet built is skipped.
void Polytope4D::MarkMeshColorsStale()
{
    for (Polytope4D* p : {this, GetDualIfBuilt()})
        if (p)
            for (RenderMesh* mesh : {p->mSectionMesh.get(), p->mRenderNet3D.get(), p->mCellMesh.get(),
                                     p->mVertFigureMesh.get()})
                mesh->mFlags |= RenderMesh::kColorsStale;
}

int Polytope4D::GetSizingCount() const
{
    return GetSphereSizeCount(mNumEdges);
}
