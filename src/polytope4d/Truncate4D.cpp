/*
 * Cuts the corners off a closed 4D polytope and returns the outcome as a new polytope, or null on
 * failure. Rectify and Truncate build in a fixed order: new vertices edge by edge, one face per
 * source face, the vertex-figure polygons, the cells, and FinishPolytope last. That order matters
 * because new elements are found again through the index of their source element. The two differ
 * in how many vertices an edge gets, so each hands its own edge-to-vertex lookup to the shared
 * helpers.
 */
#include "polytope4d/Polytope4D.h"

#include "kernel/AskQuestion.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/ElementLists4D.h"

#include <cmath>
#include <memory>
#include <vector>

// Rectification and truncation: both put new vertices on the source's edges, keep one shrunken
// cell per source cell and add one cell per source vertex, made of the vertex-figure polygons of
// the vertex in its cells.

using namespace Lists4D;

namespace
{
// The polygon round the vertex inside the cell: the new vertex (from vertexOnEdge) of each edge
// met in turn. Null, with nothing added, when the walk does not come back to its start.
template <class VertexOnEdge>
Face4D* AddVertexFigureFace(Polytope4D& result, Vert4D* vert, Cell4D* cell, VertexOnEdge vertexOnEdge)
{
    int position = -1;
    Edge4D* start = vert->FindEdgeWithCell(cell, position);
    if (!start || position < 0 || position >= start->mNumFaces)
        return nullptr;
    Face4D* face = start->mFaces[position];
    std::vector<Vert4D*> corners;
    Edge4D* edge = start;
    do
    {
        corners.push_back(vertexOnEdge(edge));
        edge = vert->NextEdgeInCell(edge, cell, face);
        // A closed walk passes each edge of the vertex once at most, so more corners than edges
        // means it is circling without meeting its start.
        if (!edge || int(corners.size()) > vert->mNumEdges)
            return nullptr;
    } while (edge != start);
    if (corners.size() < 3)
        return nullptr;
    Face4D* polygon = result.NewFace(int(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i)
        polygon->SetVert(int(i), corners[i]);
    return polygon;
}

// Given the new faces of the source faces (same indices) and, per source vertex, its polygons in
// its cells in its cell order, adds the cells: the cut-down source cells, then the vertex cells.
bool AddCells(Polytope4D& source, Polytope4D& result, const std::vector<std::vector<Face4D*>>& figures)
{
    for (Cell4D* cell = FirstCell(source); cell; cell = Next(cell))
    {
        // One face for each source face and one for each cut corner: a cube with 6 faces and 8
        // vertices becomes a cell with 14.
        Cell4D* cut = result.NewCell(cell->mNumFaces + cell->mNumVerts);
        for (int i = 0; i < cell->mNumFaces; ++i)
            cut->SetFace(i, result.GetFace(Face4D::GetIndex(cell->mFaces[i])));
        for (int i = 0; i < cell->mNumVerts; ++i)
        {
            const Vert4D* vert = cell->mVerts[i];
            // AddVertexFigures pushed one polygon per cell in the order of mCells, so the cell's
            // position there also picks its polygon.
            const int k = vert->IndexOfCell(cell);
            if (k < 0)
                return false;
            cut->SetFace(cell->mNumFaces + i, figures[size_t(Vert4D::GetIndex(vert))][size_t(k)]);
        }
        cut->mColor = cell->mColor;
        cut->SetOpacity(cell->mOpacity);
    }
    for (Vert4D* vert = FirstVert(source); vert; vert = Next(vert))
    {
        // The same polygons already set in the cut cells are used again, so that each joins a cut
        // cell to a vertex cell.
        const std::vector<Face4D*>& polygons = figures[size_t(Vert4D::GetIndex(vert))];
        Cell4D* figure = result.NewCell(int(polygons.size()));
        for (size_t i = 0; i < polygons.size(); ++i)
            figure->SetFace(int(i), polygons[i]);
        figure->mColor = vert->mColor;
        figure->SetOpacity(vert->mOpacity);
    }
    return true;
}

template <class VertexOnEdge>
bool AddVertexFigures(Polytope4D& source, Polytope4D& result, VertexOnEdge vertexOnEdge,
                      std::vector<std::vector<Face4D*>>& figures)
{
    figures.assign(size_t(source.mNumVerts), {});
    for (Vert4D* vert = FirstVert(source); vert; vert = Next(vert))
    {
        for (int i = 0; i < vert->mNumCells; ++i)
        {
            Face4D* polygon = AddVertexFigureFace(result, vert, vert->mCells[i],
                                                  [&](Edge4D* edge) { return vertexOnEdge(vert, edge); });
            // Going on without this polygon would shift the later ones away from their cell's
            // position, so the whole construction stops.
            if (!polygon)
            {
                InternalError("Polytope4D: vertex %d has no closed vertex figure in cell %d",
                              Vert4D::GetNumber(vert), Cell4D::GetNumber(vert->mCells[i]));
                return false;
            }
            figures[size_t(Vert4D::GetIndex(vert))].push_back(polygon);
        }
    }
    return true;
}

// The vertex walk needs cells and a closed surface to get round a corner, and Rectify reads the
// first edge without a test.
bool CanCut(const Polytope4D* p)
{
    return p && !(p->mFlags & (Polytope4D::kNoCellsFormed | Polytope4D::kNotClosed)) && p->mNumEdges > 0;
}
}  // namespace

std::unique_ptr<Polytope4D> Polytope4D::Rectify(Polytope4D* polytope)
{
    if (!CanCut(polytope))
        return nullptr;
    Polytope4D& p = *polytope;
    p.CopyColorsFromDual();
    Vec4D first;
    FirstEdge(p)->GetLine(first);
    const double radiusSq = Vec4LengthSq(first);
    // The squared distances are compared, so kTol applies to the square.
    for (Edge4D* edge = FirstEdge(p); edge; edge = Next(edge))
    {
        Vec4D contact;
        edge->GetLine(contact);
        if (std::fabs(Vec4LengthSq(contact) - radiusSq) > kTol)
        {
            ErrorMessage("Can't rectify: polytope does not have edge-tangency sphere");
            return nullptr;
        }
    }
    auto result = std::make_unique<Polytope4D>();
    // One vertex per edge, in list order: vertex k belongs to edge k, which onEdge relies on.
    for (Edge4D* edge = FirstEdge(p); edge; edge = Next(edge))
    {
        Vec4D contact;
        edge->GetLine(contact);
        result->NewVert(&contact);
    }
    Polytope4D& r = *result;
    const auto onEdge = [&](const Edge4D* edge) { return r.GetVert(Edge4D::GetIndex(edge)); };
    for (Face4D* face = FirstFace(p); face; face = Next(face))
    {
        Face4D* copy = r.NewFace(face->mNumSides);
        for (int i = 0; i < face->mNumSides; ++i)
            copy->SetVert(i, onEdge(face->mEdges[i]));
    }
    std::vector<std::vector<Face4D*>> figures;
    if (!AddVertexFigures(p, r, [&](const Vert4D*, const Edge4D* edge) { return onEdge(edge); }, figures) ||
        !AddCells(p, r, figures))
        return nullptr;
    if (!r.FinishPolytope())
        return nullptr;
    return result;
}

// Works from the face with the most sides, the first one on a tie. The flag tells a cancelled
// question from a plain ratio of 0.
double Polytope4D::GetUniformTruncationRatio(Polytope4D* polytope, bool& cancelled)
{
    cancelled = false;
    const Face4D* largest = nullptr;
    for (Face4D* face = FirstFace(*polytope); face; face = Next(face))
        if (!largest || face->mNumSides > largest->mNumSides)
            largest = face;
    if (!largest)
        return 0.0;
    const int e = largest->mNumSides;
    int w = largest->mNumWraps;
    // For 5/2 the density 2 is even and becomes 3, which gives a ratio of about 0.724 without
    // asking.
    if (e % 2 == 1)
    {
        // An odd polygon and its retrograde partner are the same star: take the odd density.
        if (w % 2 == 0)
            w = e - w;
    }
    else
    {
        const int answer = AskQuestion(0, "Truncation choice",
                                       {"+Normal truncation", "/Quasitruncation (retrograde truncation)", "/-Cancel"},
                                       "There are two forms of truncation available for this model.\nPlease choose one.");
        if (answer != 0 && answer != 1)
        {
            cancelled = true;
            return 0.0;
        }
        // Going round the other way: a square's density 1 becomes 3, and its ratio moves from
        // about 0.293 to 1.707, beyond the far end of the edge.
        if (answer == 1)
            w = e - w;
    }
    // f is the angle a side spans at the polygon's centre. The quotient of tangents is the part of
    // an edge left between its two cuts when it equals the new side across the corner: 1/3 for a
    // triangle, so each cut takes 1/3.
    const double f = 2.0 * kPi * w / e;
    return 0.5 - 0.5 * std::tan(f / 4.0) / std::tan(f / 2.0);
}

std::unique_ptr<Polytope4D> Polytope4D::Truncate(Polytope4D* polytope, double ratio)
{
    if (!CanCut(polytope))
        return nullptr;
    Polytope4D& p = *polytope;
    p.CopyColorsFromDual();
    // A cut this shallow would leave the new vertices on top of the old ones, so the source is
    // copied instead.
    if (std::fabs(ratio) < kTol)
        return Copy(polytope, kCopyFinish);
    if (ratio == kUnsetValue)
    {
        bool cancelled = false;
        ratio = GetUniformTruncationRatio(polytope, cancelled);
        if (cancelled)
            return nullptr;
    }
    auto result = std::make_unique<Polytope4D>();
    Polytope4D& r = *result;
    // Two new vertices per edge: 2k near its first end, 2k + 1 near its second.
    for (Edge4D* edge = FirstEdge(p); edge; edge = Next(edge))
    {
        for (int end = 0; end < 2; ++end)
        {
            const Vert4D* vert = edge->mVerts[end];
            const Vert4D* other = edge->mVerts[1 - end];
            const double length = Vec4Length(vert->mPos);
            if (length < kTol)
            {
                ErrorMessage("Can't truncate: vertex %d lies at the centre", Vert4D::GetNumber(vert));
                return nullptr;
            }
            Vec4D u = vert->mPos;
            Vec4Scale(u, 1.0 / length);
            double mean = 0.0;
            for (int i = 0; i < vert->mNumEdges; ++i)
                mean += Vec4Dot(u, vert->GetNeighbour(i)->mPos);
            mean /= vert->mNumEdges;
            // The cutting hyperplane u.x = target crosses the edge at fraction t from the vertex.
            const double target = length + ratio * (mean - length);
            // Neighbours at different heights along u get different fractions. With length 1, mean
            // 0.5 and ratio 1/3 the target is 0.833; a neighbour at 0.5 gives t = 0.333, one at
            // 0.2 gives 0.208. An edge parallel to the hyperplane has no single crossing and takes
            // the ratio itself.
            const double across = Vec4Dot(u, other->mPos) - length;
            const double t = std::fabs(across) < kTol ? ratio : (target - length) / across;
            Vec4D pos;
            for (int k = 0; k < 4; ++k)
                pos[k] = vert->mPos[k] + t * (other->mPos[k] - vert->mPos[k]);
            r.NewVert(&pos);
        }
    }
    // The vertex must be an end of the edge: whatever is not its first end counts as the second.
    const auto nearEnd = [&](const Vert4D* vert, const Edge4D* edge) {
        return r.GetVert(2 * Edge4D::GetIndex(edge) + (edge->mVerts[0] == vert ? 0 : 1));
    };
    for (Face4D* face = FirstFace(p); face; face = Next(face))
    {
        const int n = face->mNumSides;
        // Corners 2i and 2i + 1 lie on side i, and the step on from 2i + 1 cuts off a corner, so a
        // triangle becomes a hexagon. This needs side i to run from corner i to corner i + 1.
        Face4D* cut = r.NewFace(2 * n);
        for (int i = 0; i < n; ++i)
        {
            cut->SetVert(2 * i, nearEnd(face->mVerts[i], face->mEdges[i]));
            cut->SetVert(2 * i + 1, nearEnd(face->mVerts[(i + 1) % n], face->mEdges[i]));
        }
    }
    std::vector<std::vector<Face4D*>> figures;
    if (!AddVertexFigures(p, r, nearEnd, figures) || !AddCells(p, r, figures))
        return nullptr;
    if (!r.FinishPolytope())
        return nullptr;
    return result;
}
