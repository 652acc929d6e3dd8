// The net pane's mesh: the net of the current cell laid out in 3D, each mesh face standing for
// one side of a 4D face (its item number), with the callbacks that colour, hide and label it.

#include "kernel/SceneParameters.h"
#include "kernel/WaitCursor.h"
#include "model/ElementDisplayOptions.h"
#include "model/RenderMesh.h"
#include "polytope4d/CellNets4D.h"
#include "polytope4d/Draw4DSupport.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace Lists4D;

namespace
{
void* ItemOwner(int item)
{
    return reinterpret_cast<void*>(uintptr_t(item));
}

bool Decode(Polytope4D* polytope, const MeshFace& face, Face4D*& f, Cell4D*& c)
{
    return polytope->GetFaceAndCell(int(reinterpret_cast<uintptr_t>(face.mOwner)), f, c);
}

bool Shrinking()
{
    return GetSceneParameters().netShrink4D != 1.0;
}

Cell4D* OtherSide(const Face4D* face, const Cell4D* cell)
{
    Cell4D* other = face->GetNextCell(cell, nullptr);
    return other == cell ? nullptr : other;
}

bool Hidden(const Cell4D* cell)
{
    return cell && (cell->mFlags & Element4D::kHidden);
}

// A glued face between two visible cells of a net lies inside it while the net is not shrunk.
bool IsInnerGluedFace(const Face4D* face, const Cell4D* cell)
{
    if (Shrinking() || !(face->mFlags & Polytope4D::kFaceGlued))
        return false;
    const Cell4D* other = OtherSide(face, cell);
    return other && !Hidden(other);
}

}  // namespace

void ShrinkNetPoint(Vec3D& out, const Vec3D& in, const MeshFace* face, void* userData)
{
    out = in;
    const double e = GetSceneParameters().netShrink4D;
    auto* polytope = static_cast<Polytope4D*>(userData);
    Face4D* f = nullptr;
    Cell4D* c = nullptr;
    if (e == 1.0 || !face || !polytope || !Decode(polytope, *face, f, c) || !c->mNetRecord)
        return;
    const Vec3D& q = c->mNetRecord->mPlacedCentre;
    out = Vec3D{q.x + e * (in.x - q.x), q.y + e * (in.y - q.y), q.z + e * (in.z - q.z)};
}

void Polytope4D::UpdateNetExplodeFlag()
{
    const bool shrunk = Shrinking();
    for (Polytope4D* p : {this, GetDualIfBuilt()})
    {
        if (!p)
            continue;
        if (shrunk)
            p->mRenderNet3D->mFlags |= RenderMesh::kNoStencil;
        else
            p->mRenderNet3D->mFlags &= ~RenderMesh::kNoStencil;
    }
}

void Polytope4D::BuildRenderNet(Cell4D* cell, bool skipHidden)
{
    RenderMesh& mesh = *mRenderNet3D;
    if (mNumNets <= 0 || !cell || !cell->mNetRecord)
        return;
    if (mesh.IsValid() && (cell->mFlags & kCellInRenderNet))
    {
        mesh.mFlags |= RenderMesh::kColorsStale;
        return;
    }
    ScopedWaitCursor wait;
    int start = 0, end = 0;
    if (FindNetOfCell(cell, start, end) < 0)
        return;
    ClearCellFlags(kCellInRenderNet);
    EnsureIndices(Element4D::kEdgeKind);
    EnsureIndices(Element4D::kFaceKind);
    mesh.Clear();
    mesh.mFlags = RenderMesh::kNoGrouping | ((mFlags & kNotOrientable) ? RenderMesh::kRegionRule2 : 0);

    Polytope4D* self = this;
    RenderMeshCallbacks callbacks;
    callbacks.faceColor = [self](const MeshFace& face, float rgba[4]) {
        Face4D* f = nullptr;
        Cell4D* c = nullptr;
        if (!Decode(self, face, f, c))
            return DefaultMeshFaceColor(face, rgba);
        UnpackColor4D(c->mColor, rgba);
        rgba[3] = c->mOpacity;
    };
    callbacks.faceSelected = [self](const MeshFace& face) {
        Face4D* f = nullptr;
        Cell4D* c = nullptr;
        const Selection4D& sel = GetSelection4D();
        return Decode(self, face, f, c) && ((sel.mFace && sel.mFace == f) || (sel.mCell && sel.mCell == c));
    };
    callbacks.edgeSelected = [self](const MeshEdge& edge) {
        const Edge4D* selected = GetSelection4D().mEdge;
        return selected && selected->mOwner == self && uint32_t(selected->mIndex) == edge.mExtra;
    };
    callbacks.vertexSelected = [](const MeshPoint& point) {
        const Vert4D* selected = GetSelection4D().mVert;
        return selected && point.mData == selected;
    };
    callbacks.faceHidden = [self](const MeshFace& face) {
        Face4D* f = nullptr;
        Cell4D* c = nullptr;
        if (!Decode(self, face, f, c))
            return false;
        if (Hidden(c))
            return true;
        const Selection4D& sel = GetSelection4D();
        return IsInnerGluedFace(f, c) && sel.mCell != c && sel.mFace != f;
    };
    callbacks.faceLabel = [self](const MeshFace& face) {
        Face4D* f = nullptr;
        Cell4D* c = nullptr;
        if (!Decode(self, face, f, c))
            return std::string();
        const bool types = (GetDiagnosticLabelFlags() & kDiagnosticFaceTypeNumbers) != 0;
        char text[40];
        std::snprintf(text, sizeof text, "%d-%d",
                      types ? CellType4D::GetNumber(c->mType) : Cell4D::GetNumber(c),
                      types ? FaceType4D::GetNumber(f->mType) : Face4D::GetNumber(f));
        return std::string(text);
    };
    callbacks.vertexLabel = [](const MeshPoint& point) {
        const auto* v = static_cast<const Vert4D*>(point.mData);
        const bool types = (GetDiagnosticLabelFlags() & kDiagnosticVertexTypeNumbers) != 0;
        return NumberText4D(types ? VertType4D::GetNumber(v->mType) : Vert4D::GetNumber(v));
    };
    mesh.SetCallbacks(callbacks);
    mesh.mSizingCount = GetSizingCount();
    SetMeshLengths(mesh, GetMeanEdgeLength());
    UpdateNetExplodeFlag();

    const double e = GetSceneParameters().netShrink4D;
    for (int r = start; r < end; ++r)
    {
        const CellNetRecord& record = mNetRecords[size_t(r)];
        Cell4D* s = record.mCell;
        if (skipHidden && Hidden(s))
            continue;
        s->mFlags |= kCellInRenderNet;
        for (int i = 0; i < s->mNumFaces; ++i)
        {
            Face4D* f = s->mFaces[i];
            if (!f || f->mNumSides < 3 || (skipHidden && IsInnerGluedFace(f, s)))
                continue;
            const int n = f->mNumSides;
            std::vector<Vec3D> corners(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k)
            {
                Vec3D p;
                record.Map3D(p, f->mVerts[k]->mPos);
                if (skipHidden && e != 1.0)
                {
                    const Vec3D& q = record.mPlacedCentre;
                    p = Vec3D{q.x + e * (p.x - q.x), q.y + e * (p.y - q.y), q.z + e * (p.z - q.z)};
                }
                corners[size_t(k)] = p;
            }
            // Faces run counter-clockwise seen from outside their cell.
            Vec3D normal{0.0, 0.0, 0.0};
            for (int k = 0; k < n; ++k)
            {
                const Vec3D c = Vec3CrossProduct(corners[size_t(k)], corners[size_t((k + 1) % n)]);
                normal = Vec3D{normal.x + c.x, normal.y + c.y, normal.z + c.z};
            }
            const Vec3D& a = corners[0];
            const Vec3D& q = record.mPlacedCentre;
            const bool forward =
                normal.x * (a.x - q.x) + normal.y * (a.y - q.y) + normal.z * (a.z - q.z) >= 0.0;
            MeshFace* mf = mesh.AddFace(ItemOwner(f->GetItemNumber(s)));
            for (int k = 0; k < n; ++k)
            {
                const int j = forward ? k : n - 1 - k;
                const Edge4D* edge = f->mEdges[forward ? j : (j + n - 1) % n];
                mf = &mesh.mFaces[size_t(mesh.mNumFaces - 1)];
                mesh.AddFaceVertex(mf, corners[size_t(j)], f->mVerts[j], edge ? uint32_t(edge->mIndex) : 0u);
            }
        }
    }
}

void DrawNetView4D(Polytope4D* polytope)
{
    if (!polytope || !polytope->PrepareNets())
        return;
    polytope->BuildRenderNet(polytope->GetCurrentCell(true), false);
    if (polytope->mRenderNet3D->IsValid())
        polytope->mRenderNet3D->Draw(1.0, &ShrinkNetPoint, polytope);
}

void HighlightInNetView(Polytope4D* polytope)
{
    const Selection4D& sel = GetSelection4D();
    if (!polytope || !polytope->mRenderNet3D->IsValid() || (!sel.mCell && !sel.mFace))
        return;
    polytope->mRenderNet3D->DrawHighlightedFaces(1.0, false, &ShrinkNetPoint, polytope);
}
