/*
 * Gives a polytope's cells and edges their colours by scheme, and its vertices as well when whole
 * parts are coloured. SetColors is the way in: it colours the edges first, then picks one cell
 * scheme from the flags and has the display refreshed. Schemes on a base count palette positions
 * up from the start, those on a dual count down from the end. Colouring by parts runs on the base
 * alone: a flood marks the cells it reaches, the marks are cleared once the floods are done, and
 * the vertex and face colours are then copied to the dual's cells and edges.
 */
#include "polytope4d/Polytope4D.h"

#include "kernel/ColorRGB.h"
#include "kernel/Palette.h"
#include "kernel/SceneParameters.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "model/ColorSchemes.h"
#include "model/ElementDisplayOptions.h"
#include "polytope4d/ElementLists4D.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The Color menu's schemes on a polytope's cells and edges. Colours are set through the element
// setters, so that a built dual's elements of equal index follow: a base polytope and its dual stay
// two views of one colouring.

using namespace Lists4D;

namespace
{
// Marks an edge that has no group yet in ColorEdgesByDirection, so no colour drawn from the
// palette may equal it.
constexpr uint32_t kUnsetColor = 0xFF000000;

uint32_t PaletteAt(int position)
{
    // In C++ the remainder of a negative number is negative or zero, hence the second wrap:
    // position -1 gives -1, then kPaletteSize - 1, the last entry.
    return PaletteEntry(((position % kPaletteSize) + kPaletteSize) % kPaletteSize);
}

// Edge schemes run on their own cursor: forwards on a base polytope, backwards on a dual.
int EdgeCursor(const Polytope4D& p)
{
    return (p.mFlags & Polytope4D::kIsDual) ? 3 : 2;
}

// Callers draw once per group and hold the colour for all its elements.
uint32_t NextCursorColor(int cursor)
{
    ColorRGB color;
    NextPaletteColor(&color, cursor);
    return ColorToRGB(color);
}

// Refreshes one side only; a caller that changed both sides calls it for each. The stale mark goes
// on the base whichever side is given.
void RefreshSide(Polytope4D& p)
{
    const bool dual = (p.mFlags & Polytope4D::kIsDual) != 0;
    // The panes' meshes of both sides keep the colours they were made with until told.
    if (Polytope4D* base = dual ? p.mDual : &p)
        base->MarkMeshColorsStale();
    GetShell().InvalidateModelDisplay(nullptr, dual, false);
}

// w matches v when v is a multiple of it; a w without a component beyond the tolerance matches
// anything.
bool Parallel(const Vec4D& v, const Vec4D& w)
{
    // The largest component of w is the divisor, which keeps the ratio from being blown up by
    // rounding in a small one.
    int k = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(w[i]) > std::fabs(w[k]))
            k = i;
    if (std::fabs(w[k]) <= kTol)
        return true;
    // For v = (2, 4, 0, 0) and w = (1, 2, 0, 0), k is 1 and the ratio 2, which leaves nothing
    // over. A negative ratio passes too, so opposite directions match.
    const double ratio = v[k] / w[k];
    for (int i = 0; i < 4; ++i)
        if (std::fabs(v[i] - ratio * w[i]) > kTol)
            return false;
    return true;
}

// The normal negated when its first component beyond the tolerance is negative, so that opposite
// hyperplanes share one.
Vec4D CanonicalNormal(const Vec4D& n)
{
    for (int i = 0; i < 4; ++i)
    {
        // The sign of a component this small may be mere rounding, and would split one direction
        // into two.
        if (std::fabs(n[i]) <= kTol)
            continue;
        // For example (0, -1, 0, 0) becomes (0, 1, 0, 0), the normal of the hyperplane opposite.
        if (n[i] < 0.0)
            return Vec4D{-n.x, -n.y, -n.z, -n.w};
        break;
    }
    return n;
}

bool SameNormal(const Vec4D& a, const Vec4D& b)
{
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a[i] - b[i]) > kTol)
            return false;
    return true;
}

// Compares by the first component that differs beyond the tolerance, so that rounding in an
// earlier one does not decide the order.
bool NormalBefore(const Vec4D& a, const Vec4D& b)
{
    for (int i = 0; i < 4; ++i)
        if (std::fabs(a[i] - b[i]) > kTol)
            return a[i] < b[i];
    return false;
}
}  // namespace

void Polytope4D::SetColors(uint32_t faceScheme, int edgeScheme)
{
    const bool dual = (mFlags & kIsDual) != 0;
    Polytope4D* base = dual ? mDual : this;
    SetEdgeColors(edgeScheme);
    if (faceScheme & kFaceColorAuto)
    {
        if (base && base->GetNumParts() > 1)
        {
            // A dual's cells are its base's vertices: colouring those colours them.
            if (!dual)
                ColorByParts(false);
            else
                base->ColorByParts(true);
            // ColorByParts has already refreshed both sides.
            return;
        }
        faceScheme |= kFaceColorByType;
    }
    // CopyColorsToDual sets this flag on a base. A scheme run on the base withdraws it; one run on
    // the dual leaves the base's flag alone.
    if (!dual)
        mFlags &= ~kDualColored;

    // The first flag that matches wins, so the type flag added for the automatic scheme overrides
    // the others. With no known flag the cells keep their colours.
    if (faceScheme & kFaceColorByType)
        ColorCellsByType();
    else if (faceScheme & kFaceColorAlongSection)
        ColorAlongCrossSection();
    else
    {
        // A base takes positions 0, 1, 2 and so on, a dual -1, -2, -3, which PaletteAt wraps to
        // the palette's end.
        const int start = dual ? -1 : 0;
        const int step = dual ? -1 : 1;
        if (faceScheme & kFaceColorBySides)
        {
            // Types with equal face counts share the number of the count first met.
            std::vector<int> counts;
            for (CellType4D* type = mFirstCellType; type; type = type->next)
            {
                if (!type->mFirst)
                    continue;
                const int faces = type->mFirst->mNumFaces;
                auto found = std::find(counts.begin(), counts.end(), faces);
                // Taken before the push, which may invalidate the iterator. For a new count it
                // equals the list's size, the very index the push gives it: types of 6, 4 and 6
                // faces get numbers 0, 1 and 0.
                const int number = int(found - counts.begin());
                if (found == counts.end())
                    counts.push_back(faces);
                const uint32_t color = PaletteAt(start + step * number);
                for (Cell4D* cell = type->mFirst; cell; cell = cell->mNextOfType)
                    Cell4D::SetColor(cell, color);
            }
        }
        else if (faceScheme & kFaceColorSingle)
        {
            for (Cell4D* cell = FirstCell(*this); cell; cell = Next(cell))
                Cell4D::SetColor(cell, PaletteAt(start));
        }
        else if (faceScheme & kFaceColorPerFace)
        {
            // Cells in one hyperplane direction (either side of the centre) form a group; groups
            // take palette positions in the order of their normals.
            struct Group
            {
                Vec4D normal;
                std::vector<Cell4D*> cells;
            };
            std::vector<Group> groups;
            for (Cell4D* cell = FirstCell(*this); cell; cell = Next(cell))
            {
                const Vec4D normal = CanonicalNormal(cell->mPlane.n);
                // Each cell is compared with the normal of its group's first cell, not with a
                // mean.
                auto found = std::find_if(groups.begin(), groups.end(),
                                          [&](const Group& g) { return SameNormal(g.normal, normal); });
                if (found == groups.end())
                    groups.push_back({normal, {cell}});
                else
                    found->cells.push_back(cell);
            }
            std::stable_sort(groups.begin(), groups.end(),
                             [](const Group& a, const Group& b) { return NormalBefore(a.normal, b.normal); });
            int position = start;
            for (const Group& group : groups)
            {
                for (Cell4D* cell : group.cells)
                    Cell4D::SetColor(cell, PaletteAt(position));
                position += step;
            }
        }
    }
    RefreshSide(*this);
}

// Does not refresh the display; SetColors does so after the cells. A scheme not listed leaves the
// edges as they are.
void Polytope4D::SetEdgeColors(int edgeScheme)
{
    switch (edgeScheme)
    {
    case kEdgeColorAllSame:
    case kEdgeColorGreatCircles:
        ColorEdgesSame();
        break;
    case kEdgeColorByTypeWithReflections:
    case kEdgeColorByType:
        ColorEdgesByType();
        break;
    case kEdgeColorParallel:
        ColorEdgesByDirection();
        break;
    case kEdgeColorFromFaces:
        ColorEdgesFromCells(false);
        break;
    case kEdgeColorFromFacesComplement:
        ColorEdgesFromCells(true);
        break;
    default:
        break;
    }
}

void Polytope4D::ColorEdgesSame()
{
    const uint32_t color = ColorToRGB(GetElementDisplayOptions().mDefaultEdgeColor);
    for (Edge4D* edge = FirstEdge(*this); edge; edge = Next(edge))
        Edge4D::SetColor(edge, color);
}

void Polytope4D::ColorEdgesByType()
{
    const int cursor = EdgeCursor(*this);
    NextPaletteColor(nullptr, cursor);
    for (EdgeType4D* type = mFirstEdgeType; type; type = type->next)
    {
        // Drawn even for a type without edges, so an empty type still uses up a colour.
        const uint32_t color = NextCursorColor(cursor);
        for (Edge4D* edge = type->mFirst; edge; edge = edge->mNextOfType)
            Edge4D::SetColor(edge, color);
    }
}

void Polytope4D::ColorEdgesByDirection()
{
    const int cursor = EdgeCursor(*this);
    NextPaletteColor(nullptr, cursor);
    std::vector<Edge4D*> edges;
    std::vector<Vec4D> vectors;
    for (Edge4D* edge = FirstEdge(*this); edge; edge = Next(edge))
    {
        edges.push_back(edge);
        vectors.emplace_back();
        edge->GetVector(vectors.back());
    }
    std::vector<uint32_t> colors(edges.size(), kUnsetColor);
    // The first edge without a colour leads a new group and claims every later uncoloured edge
    // parallel to it, so the colours follow the order of the edge list. An edge of no length joins
    // the first group that tests it.
    for (size_t i = 0; i < edges.size(); ++i)
    {
        if (colors[i] != kUnsetColor)
            continue;
        colors[i] = NextCursorColor(cursor);
        for (size_t j = i + 1; j < edges.size(); ++j)
            if (colors[j] == kUnsetColor && Parallel(vectors[i], vectors[j]))
                colors[j] = colors[i];
    }
    for (size_t i = 0; i < edges.size(); ++i)
        Edge4D::SetColor(edges[i], colors[i]);
}

void Polytope4D::ColorEdgesFromCells(bool invert)
{
    const uint32_t fallback = ColorToRGB(GetElementDisplayOptions().mDefaultEdgeColor);
    for (Edge4D* edge = FirstEdge(*this); edge; edge = Next(edge))
    {
        // An open ring has slots without a cell: the mean is over the cells there are.
        double sum[3] = {0.0, 0.0, 0.0};
        int count = 0;
        for (int i = 0; edge->mCells && i < edge->mNumFaces; ++i)
        {
            const Cell4D* cell = edge->mCells[i];
            if (!cell)
                continue;
            // The channels are summed apart, lowest byte first, on a scale of 0 to 1.
            for (int c = 0; c < 3; ++c)
                sum[c] += double((cell->mColor >> (8 * c)) & 0xFF) / 255.0;
            ++count;
        }
        uint32_t color = fallback;
        if (count > 0)
        {
            // Cells of 0x0000FF and 0x00FF00 average 127.5 in two channels, which rounds to 128
            // and gives 0x008080; inverted, that is 0xFF7F7F. A mean of at most 1 cannot spill
            // into the next byte.
            color = 0;
            for (int c = 0; c < 3; ++c)
                color |= uint32_t(std::lround(sum[c] / count * 255.0)) << (8 * c);
        }
        // The default colour of an edge without cells is inverted as well.
        if (invert)
            color ^= 0xFFFFFF;
        Edge4D::SetColor(edge, color);
    }
}

void Polytope4D::ColorAlongCrossSection()
{
    // The section direction is the fourth column of the slice frame.
    const Mat4& frame = GetSceneParameters().sliceMatrix;
    const Vec4D d{frame.At(0, 3), frame.At(1, 3), frame.At(2, 3), frame.At(3, 3)};
    ColorCellsAlong(d);
}

void Polytope4D::ColorByParts(bool vertsOnly)
{
    NextPaletteColor(nullptr, 0);
    std::vector<Cell4D*> work;
    for (Part4D* part = mFirstPart; part; part = part->mNext)
    {
        const uint32_t color = NextCursorColor(0);
        if (part->mFirstCell)
            FloodColor(part->mFirstCell, work, color, vertsOnly);
    }
    // Cleared only after the last part: a part whose first cell was already reached is skipped by
    // FloodColor instead of being painted over.
    ClearCellFlags(Element4D::kMark);
    CopyColorsToDual();
    RefreshSide(*this);
    if (Polytope4D* dual = GetDualIfBuilt())
        RefreshSide(*dual);
}

void Polytope4D::ColorOnePart(Cell4D* cell, uint32_t color)
{
    if (!cell || !cell->mOwner)
        return;
    Polytope4D* base = cell->mOwner;
    // A dual's cell stands for the base vertex of equal index, and any cell at that vertex leads
    // the flood into the same part, so the first serves.
    if (base->mFlags & kIsDual)
    {
        base = base->mDual;
        Vert4D* vert = base ? base->GetVert(Cell4D::GetIndex(cell)) : nullptr;
        if (!vert || vert->mNumCells <= 0 || !vert->mCells)
            return;
        cell = vert->mCells[0];
    }
    // CopyColorsToDual below rewrites all the dual's cells, not just this part's, so the base
    // takes up the dual's colours beforehand.
    base->CopyColorsFromDual();
    std::vector<Cell4D*> work;
    base->FloodColor(cell, work, color, false);
    base->ClearCellFlags(Element4D::kMark);
    base->CopyColorsToDual();
    RefreshSide(*base);
    if (Polytope4D* dual = base->GetDualIfBuilt())
        RefreshSide(*dual);
}

// Spreads breadth first from the cell through its neighbours, with work as the queue. The marks
// must be clear before the first flood, and clearing them afterwards is left to the caller.
void Polytope4D::FloodColor(Cell4D* cell, std::vector<Cell4D*>& work, uint32_t color, bool vertsOnly)
{
    if (!cell || (cell->mFlags & Element4D::kMark))
        return;
    work.clear();
    work.push_back(cell);
    cell->mFlags |= Element4D::kMark;
    // By index, since the pushes below may move the vector's storage.
    for (size_t next = 0; next < work.size(); ++next)
    {
        Cell4D* c = work[next];
        if (!vertsOnly)
            Cell4D::SetColor(c, color);
        for (int i = 0; i < c->mNumVerts; ++i)
            if (c->mVerts[i])  // a null vertex would set the default colour instead
                Vert4D::SetColor(c->mVerts[i], color);
        for (int i = 0; i < c->mNumFaces; ++i)
        {
            Cell4D* other = c->GetNeighbour(i);
            if (other && !(other->mFlags & Element4D::kMark))
            {
                // Marked when queued, not when taken out, so that a cell with several coloured
                // neighbours enters the queue once.
                other->mFlags |= Element4D::kMark;
                work.push_back(other);
            }
        }
    }
}

void Polytope4D::CopyColorsToDual()
{
    // Set even when no dual is built yet.
    mFlags |= kDualColored;
    Polytope4D* dual = GetDualIfBuilt();
    if (!dual)
        return;
    // Vertex i of the base answers to cell i of the dual, and face i to edge i. Cells take the
    // opacity too, edges the colour alone.
    for (Vert4D* vert = FirstVert(*this); vert; vert = Next(vert))
    {
        if (Cell4D* cell = dual->GetCell(Vert4D::GetIndex(vert)))
        {
            cell->mColor = vert->mColor;
            cell->SetOpacity(vert->mOpacity);
        }
    }
    for (Face4D* face = FirstFace(*this); face; face = Next(face))
    {
        if (Edge4D* edge = dual->GetEdge(Face4D::GetIndex(face)))
            edge->mColor = face->mColor;
    }
}
