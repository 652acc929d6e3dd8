/*
 * Extracts what a view shows of the polytope, as loose projected vertices or as coloured vertex
 * pairs. Both routes settle which cells are shown and number the vertices before they walk the
 * lists, because what follows reads those marks and indices.
 */
#include "kernel/Messages.h"
#include "kernel/SceneParameters.h"
#include "kernel/VertexPair.h"
#include "model/SimplePoly.h"
#include "polytope4d/Draw4DSupport.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Projection4D.h"

namespace
{
// A conversion that triangulates may add vertices to the model it makes.
constexpr uint32_t kTriangulating = 0x20 | 0x40;
}  // namespace

// Each shown cell gets its own copies of its vertices, so that cells can shrink apart: a tesseract
// with all 8 cells shown yields 8 * 8 = 64.
std::unique_ptr<SimplePoly> Polytope4D::CreateProjection(const View4D& view, uint32_t flags)
{
    // At shrink 0 every cell is a point.
    if (GetSceneParameters().shrink4D == 0.0)
        return nullptr;
    DebugTrace("CreateProjection\n");
    MarkShownCells(view, true);
    EnsureIndices(Element4D::kVertKind);
    int count = 0;
    for (const Element4D* e = mFirstCell; e; e = e->next)
    {
        const auto* cell = static_cast<const Cell4D*>(e);
        // The filling loop must apply this same test, or its running index would no longer match
        // the size reserved here.
        if (!CellLeftOut(cell))
            count += cell->mNumVerts;
    }
    auto poly = std::make_unique<SimplePoly>(count, 0);
    if (flags & kTriangulating)
        poly->mFlags |= SimplePoly::kMayGrow;
    DebugTrace("Create vertices\n");
    Polytope4D* dual = GetDualIfBuilt();
    const double m = Calc4DProjectionScale(view.radius);
    int k = 0;
    for (Element4D* e = mFirstCell; e; e = e->next)
    {
        auto* cell = static_cast<Cell4D*>(e);
        if (!!CellLeftOut(cell))
            continue;
        Vec4D centre;
        // Uses the same scale and view as the vertices, so the cell shrinks about its own
        // projected centre.
        GetCellCentre3D(centre, cell, m, view);
        for (int i = 0; i < cell->mNumVerts; ++i)
        {
            const Vert4D* vert = cell->mVerts[size_t(i)];
            // The index advances even for a missing vertex, which stays at the origin, so later
            // cells keep their places.
            SimpleVert* out = poly->GetVert(k++);
            Vec3D p{0.0, 0.0, 0.0};
            if (vert)
                Project4DPointScaled(view, p, vert->mPos, m, centre, this);
            // The position is already the shrunk one and needs no further scaling.
            out->SetPos(p);
            if (vert && (vert->mFlags & Element4D::kHidden))
                out->mFlags |= SimpleVert::kHidden;
            // The vertex's cell in the dual carries its opacity.
            if (const Cell4D* twin = (dual && vert) ? dual->GetCell(vert->mIndex) : nullptr)
                out->mOpacity = twin->mOpacity;
        }
    }
    return poly;
}

// A null view leaves the shown marks as an earlier call set them. Edges that are hidden or lack an
// end are passed over.
VertexPair* Polytope4D::GetVisibleEdgeList(const View4D* view)
{
    if (view)
        MarkShownCells(*view, true);
    EnsureIndices(Element4D::kVertKind);
    VertexPairList list;
    for (Element4D* e = mFirstEdge; e; e = e->next)
    {
        const auto* edge = static_cast<const Edge4D*>(e);
        if (Edge4D::IsHidden(edge) || !edge->mVerts[0] || !edge->mVerts[1])
            continue;
        // If a pair cannot be added the walk stops, and the pairs gathered so far are still
        // returned.
        if (!list.Add(edge->mVerts[0]->mIndex, edge->mVerts[1]->mIndex, int(Edge4D::GetColor(edge))))
            break;
    }
    return list.Take();
}
