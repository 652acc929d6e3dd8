#include "polytope4d/Polytope4D.h"

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/ElementLists4D.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Expansion (runcination): every cell moved out toward its pole, with new cells for the vertices
// (the end polygons of their edges), the faces (prisms between a face's two copies) and the edges
// (prisms between the edge's two end polygons).

using namespace Lists4D;

namespace
{
double Channel(uint32_t color, int k)
{
    return double((color >> (8 * k)) & 0xFF) / 255.0;
}

// Two thirds of the one mean and a third of the other, brightened so that the largest channel is
// full unless the colour is nearly black.
uint32_t MixColors(const std::vector<uint32_t>& major, const std::vector<uint32_t>& minor)
{
    double mix[3];
    for (int k = 0; k < 3; ++k)
    {
        double a = 0.0, b = 0.0;
        for (uint32_t c : major)
            a += Channel(c, k);
        for (uint32_t c : minor)
            b += Channel(c, k);
        a = major.empty() ? 0.0 : a / double(major.size());
        b = minor.empty() ? 0.0 : b / double(minor.size());
        // A third at float precision, as the colour blends elsewhere use.
        const double third = double(0.33333334f);
        mix[k] = (1.0 - third) * a + third * b;
    }
    const double most = std::max({mix[0], mix[1], mix[2]});
    if (most >= 0.1)
        for (double& m : mix)
            m /= most;
    uint32_t color = 0;
    for (int k = 0; k < 3; ++k)
        color |= uint32_t(std::lround(std::clamp(mix[k], 0.0, 1.0) * 255.0)) << (8 * k);
    return color;
}

uint32_t BlendColor(uint32_t from, uint32_t to, double a)
{
    const double t = std::clamp(a, 0.0, 1.0);
    uint32_t color = 0;
    for (int k = 0; k < 3; ++k)
    {
        const double c = Channel(from, k) + t * (Channel(to, k) - Channel(from, k));
        color |= uint32_t(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)) << (8 * k);
    }
    return color;
}
}  // namespace

std::unique_ptr<Polytope4D> Polytope4D::Expand(Polytope4D* polytope, double ratio, const char* progressCaption)
{
    if (!polytope)
        return nullptr;
    Polytope4D& p = *polytope;
    if (p.mFlags & kNoFiniteDual)
    {
        ErrorMessage("Can't expand: dual would be infinite");
        return nullptr;
    }
    if ((p.mFlags & (kNoCellsFormed | kNotClosed)) || !p.mFirstEdge)
        return nullptr;
    p.CopyColorsFromDual();
    if (std::fabs(ratio) < kTol)
        return Copy(polytope, kCopyFinish);
    if (ratio >= 1.0 - kTol && ratio <= 1.0 + kTol)
        return CreateDual(polytope, p.mMidRadius, progressCaption);
    const double r = p.mMidRadius;
    if (ratio == kUnsetValue)
    {
        const Edge4D* edge = FirstEdge(p);
        if (edge->mNumFaces < 2 || !edge->mCells || !edge->mCells[0] || !edge->mCells[1])
            return nullptr;
        Vec4D a, b, d;
        edge->mCells[0]->GetPole(a, r);
        edge->mCells[1]->GetPole(b, r);
        Vec4Sub(d, a, b);
        const double length = edge->GetLength();
        const double dualLength = Vec4Length(d);
        if (!(length + dualLength > kTol))
            return nullptr;
        ratio = length / (length + dualLength);
    }

    auto result = std::make_unique<Polytope4D>();
    Polytope4D& e = *result;
    std::vector<int> cellStart(size_t(p.mNumCells) + 1, 0);
    for (Cell4D* cell = FirstCell(p); cell; cell = Next(cell))
    {
        const int k = Cell4D::GetIndex(cell);
        cellStart[size_t(k) + 1] = cellStart[size_t(k)] + cell->mNumVerts;
        Vec4D pole;
        cell->GetPole(pole, r);
        for (int i = 0; i < cell->mNumVerts; ++i)
        {
            const Vert4D* v = cell->mVerts[i];
            Vec4D pos;
            for (int c = 0; c < 4; ++c)
                pos[c] = v->mPos[c] + ratio * (pole[c] - v->mPos[c]);
            Vert4D* moved = e.NewVert(&pos);
            moved->mColor = BlendColor(v->mColor, cell->mColor, ratio);
            moved->mOpacity = float(v->mOpacity + ratio * (cell->mOpacity - v->mOpacity));
        }
    }
    bool broken = false;
    const auto moved = [&](const Cell4D* cell, const Vert4D* v) -> Vert4D* {
        const int i = cell ? cell->IndexOfVert(v) : -1;
        if (i < 0)
        {
            broken = true;
            return e.GetVert(0);
        }
        return e.GetVert(cellStart[size_t(Cell4D::GetIndex(cell))] + i);
    };

    // (1) Each cell's faces through its moved vertices.
    std::vector<std::vector<Face4D*>> cellFaces(size_t(p.mNumCells));
    for (Cell4D* cell = FirstCell(p); cell; cell = Next(cell))
        for (int i = 0; i < cell->mNumFaces; ++i)
        {
            const Face4D* f = cell->mFaces[i];
            Face4D* copy = e.NewFace(f->mNumSides);
            for (int j = 0; j < f->mNumSides; ++j)
                copy->SetVert(j, moved(cell, f->mVerts[j]));
            cellFaces[size_t(Cell4D::GetIndex(cell))].push_back(copy);
        }
    // (2) Per edge: the polygons at its two ends through its ring's copies, then the squares.
    struct EdgeFaces
    {
        Face4D* ends[2];
        std::vector<Face4D*> squares;
    };
    std::vector<EdgeFaces> edgeFaces(size_t(p.mNumEdges));
    for (Edge4D* edge = FirstEdge(p); edge; edge = Next(edge))
    {
        const int n = edge->mNumFaces;
        if (n < 3 || !edge->mCells)
        {
            InternalError("Polytope4D::Expand(): edge %d has a ring of %d cells", Edge4D::GetNumber(edge), n);
            return nullptr;
        }
        EdgeFaces& ef = edgeFaces[size_t(Edge4D::GetIndex(edge))];
        for (int end = 0; end < 2; ++end)
        {
            ef.ends[end] = e.NewFace(n);
            for (int i = 0; i < n; ++i)
                ef.ends[end]->SetVert(i, moved(edge->mCells[i], edge->mVerts[end]));
        }
        for (int i = 0; i < n; ++i)
        {
            const int before = (i + n - 1) % n;
            Face4D* square = e.NewFace(4);
            square->SetVert(0, ef.ends[0]->mVerts[i]);
            square->SetVert(1, ef.ends[1]->mVerts[i]);
            square->SetVert(2, ef.ends[1]->mVerts[before]);
            square->SetVert(3, ef.ends[0]->mVerts[before]);
            ef.squares.push_back(square);
        }
    }
    if (broken)
    {
        InternalError("Polytope4D::Expand(): a cell does not hold a vertex of its ring");
        return nullptr;
    }

    // 1. The moved cells.
    for (Cell4D* cell = FirstCell(p); cell; cell = Next(cell))
    {
        const std::vector<Face4D*>& faces = cellFaces[size_t(Cell4D::GetIndex(cell))];
        Cell4D* copy = e.NewCell(int(faces.size()));
        for (size_t i = 0; i < faces.size(); ++i)
            copy->SetFace(int(i), faces[i]);
        copy->mColor = cell->mColor;
        copy->SetOpacity(cell->mOpacity);
    }
    // 2. A cell per vertex, of the end polygons of its edges.
    for (Vert4D* vert = FirstVert(p); vert; vert = Next(vert))
    {
        Cell4D* cell = e.NewCell(vert->mNumEdges);
        for (int i = 0; i < vert->mNumEdges; ++i)
        {
            const Edge4D* edge = vert->mEdges[i];
            cell->SetFace(i, edgeFaces[size_t(Edge4D::GetIndex(edge))].ends[edge->mVerts[0] == vert ? 0 : 1]);
        }
        cell->mColor = vert->mColor;
        cell->SetOpacity(vert->mOpacity);
    }
    // 3. A prism per face, between its copies in its two cells.
    for (Face4D* face = FirstFace(p); face; face = Next(face))
    {
        if (face->mNumCells < 2 || !face->mCells[0] || !face->mCells[1])
            return nullptr;
        Cell4D* prism = e.NewCell(face->mNumSides + 2);
        std::vector<uint32_t> cellColors, vertColors;
        for (int c = 0; c < 2; ++c)
        {
            const Cell4D* cell = face->mCells[c];
            const int i = cell->IndexOfFace(face);
            if (i < 0)
                return nullptr;
            prism->SetFace(c, cellFaces[size_t(Cell4D::GetIndex(cell))][size_t(i)]);
            cellColors.push_back(cell->mColor);
        }
        for (int s = 0; s < face->mNumSides; ++s)
        {
            const Edge4D* edge = face->mEdges[s];
            const int i = edge->IndexOfFace(face);
            if (i < 0)
                return nullptr;
            prism->SetFace(s + 2, edgeFaces[size_t(Edge4D::GetIndex(edge))].squares[size_t(i)]);
            vertColors.push_back(face->mVerts[s]->mColor);
        }
        prism->mColor = MixColors(cellColors, vertColors);
        prism->SetOpacity((face->mCells[0]->mOpacity + face->mCells[1]->mOpacity) / 2.0f);
    }
    // 4. A prism per edge, between its end polygons.
    for (Edge4D* edge = FirstEdge(p); edge; edge = Next(edge))
    {
        const EdgeFaces& ef = edgeFaces[size_t(Edge4D::GetIndex(edge))];
        const int n = edge->mNumFaces;
        Cell4D* prism = e.NewCell(n + 2);
        prism->SetFace(0, ef.ends[0]);
        prism->SetFace(1, ef.ends[1]);
        std::vector<uint32_t> endColors{edge->mVerts[0]->mColor, edge->mVerts[1]->mColor}, ringColors;
        for (int i = 0; i < n; ++i)
        {
            prism->SetFace(i + 2, ef.squares[size_t(i)]);
            ringColors.push_back(edge->mCells[i]->mColor);
        }
        prism->mColor = MixColors(endColors, ringColors);
        prism->SetOpacity((edge->mVerts[0]->mOpacity + edge->mVerts[1]->mOpacity) / 2.0f);
    }
    if (!e.FinishPolytope(progressCaption))
        return nullptr;
    return result;
}
