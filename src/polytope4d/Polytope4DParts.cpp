#include "polytope4d/Polytope4D.h"

#include "kernel/LargeBlockAllocator.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "polytope4d/ElementLists4D.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

// The connected parts of a polytope, their consistent orientation and their 4-volumes.

using namespace Lists4D;

namespace
{
constexpr uint32_t kMark = Element4D::kMark;
constexpr uint32_t kOriented = 0x10;  // cells whose faces have been put in order

// The cells connected to the first across shared faces, breadth-first; each is marked.
void CollectPart(Cell4D* first, std::vector<Cell4D*>& cells)
{
    cells.assign(1, first);
    first->mFlags |= kMark;
    for (size_t q = 0; q < cells.size(); ++q)
    {
        const Cell4D* cell = cells[q];
        for (int i = 0; i < cell->mNumFaces; ++i)
        {
            const Face4D* face = cell->mFaces[i];
            for (int k = 0; k < face->mNumCells; ++k)
            {
                Cell4D* other = face->mCells[k];
                if (other && !(other->mFlags & kMark))
                {
                    other->mFlags |= kMark;
                    cells.push_back(other);
                }
            }
        }
    }
}

// Counts the distinct elements reached through the list of each cell, marking and then unmarking.
template <class Elem, class Cells, class Count, class At>
int CountDistinct(const Cells& cells, Count count, At at)
{
    std::vector<Elem*> seen;
    for (const Cell4D* cell : cells)
    {
        for (int i = 0; i < count(cell); ++i)
        {
            Elem* e = at(cell, i);
            if (e && !(e->mFlags & kMark))
            {
                e->mFlags |= kMark;
                seen.push_back(e);
            }
        }
    }
    for (Elem* e : seen)
        e->mFlags &= ~kMark;
    return int(seen.size());
}

// The faces, edges and vertices the cells name, each counted once.
void CountElementsOfCells(const std::vector<Cell4D*>& cells, Part4D& part)
{
    part.mNumFaces = CountDistinct<Face4D>(
        cells, [](const Cell4D* c) { return c->mNumFaces; }, [](const Cell4D* c, int i) { return c->mFaces[i]; });
    part.mNumEdges = CountDistinct<Edge4D>(
        cells, [](const Cell4D* c) { return c->mEdges ? c->mNumEdges : 0; },
        [](const Cell4D* c, int i) { return c->mEdges[i]; });
    part.mNumVerts = CountDistinct<Vert4D>(
        cells, [](const Cell4D* c) { return c->mVerts ? c->mNumVerts : 0; },
        [](const Cell4D* c, int i) { return c->mVerts[i]; });
}

// How many of the elements pass the test, counted over a few threads.
template <class Elem, class Test>
int CountPassing(const std::vector<Element4D*>& elements, Test test)
{
    std::mutex adding;
    int total = 0;
    ElemList::RunInParts(elements.size(), [&](size_t begin, size_t end) {
        constexpr size_t kAhead = 8;
        int count = 0;
        for (size_t i = begin; i < end; ++i)
        {
            if (i + kAhead < end)
                FetchAhead(elements[i + kAhead]);
            count += test(static_cast<const Elem*>(elements[i])) ? 1 : 0;
        }
        const std::lock_guard<std::mutex> lock(adding);
        total += count;
    });
    return total;
}

// CountElementsOfCells when the part holds every cell: an element is the part's when a cell names
// it, which the element's own cells tell, read in list order instead of through every cell
// scattered in memory. The faces with cells are counted already.
void CountElementsOfAllCells(Polytope4D& p, Part4D& part, int facesWithCells)
{
    part.mNumFaces = facesWithCells;
    part.mNumEdges = CountPassing<Edge4D>(p.ElementsOf(Element4D::kEdgeKind), [](const Edge4D* edge) {
        const Cell4D* const* ring = edge->mCells.get();
        const int n = ring ? edge->mNumFaces : 0;
        return std::any_of(ring, ring + n, [](const Cell4D* c) { return c != nullptr; });
    });
    part.mNumVerts = CountPassing<Vert4D>(p.ElementsOf(Element4D::kVertKind),
                                          [](const Vert4D* vert) { return vert->mNumCells > 0; });
}
}  // namespace

void Polytope4D::DeleteParts()
{
    while (mFirstPart)
    {
        Part4D* next = mFirstPart->mNext;
        delete mFirstPart;
        mFirstPart = next;
    }
    mLastPart = nullptr;
}

void Polytope4D::FindParts(bool hullCells)
{
    TraceScope trace("Polytope4D::FindParts");
    DeleteParts();
    // The boundary of a convex 4-body is one closed 3-sphere: with every ring closed, each face
    // between two cells and each vertex and edge on one, its part is everything, with no cell,
    // face, edge or vertex read.
    if (hullCells && mFirstCell && !(mFlags & kNotClosed))
    {
        Part4D* part = new Part4D;
        part->mFirstCell = FirstCell(*this);
        part->mNumCells = mNumCells;
        part->mNumFaces = mNumFaces;
        part->mNumEdges = mNumEdges;
        part->mNumVerts = mNumVerts;
        mFirstPart = mLastPart = part;
        return;
    }
    // Cells joined across their faces, the faces read in list order: a walk from cell to cell would
    // meet them scattered in memory.
    EnsureIndices(Element4D::kCellKind);
    const std::vector<Element4D*>& all = ElementsOf(Element4D::kCellKind);
    std::vector<uint32_t> roots(all.size());
    for (size_t i = 0; i < roots.size(); ++i)
        roots[i] = uint32_t(i);
    auto root = [&](uint32_t i) {
        while (roots[i] != i)
        {
            roots[i] = roots[roots[i]];
            i = roots[i];
        }
        return i;
    };
    auto numberOf = [&](const Cell4D* cell) {
        return !cell || cell->mIndex < 0 || size_t(cell->mIndex) >= roots.size() ? UINT32_MAX
                                                                                  : uint32_t(cell->mIndex);
    };
    auto join = [&](uint32_t at, uint32_t& joined) {
        if (at == UINT32_MAX)
            return;
        const uint32_t r = root(at);
        if (joined == UINT32_MAX)
            joined = r;
        else if (r != joined)
        {
            // The earlier cell's root stays: any root would do, this one keeps the trees flat.
            roots[std::max(r, joined)] = std::min(r, joined);
            joined = std::min(r, joined);
        }
    };
    // The numbers of each face's first two cells are read over a few threads (the cells lie
    // scattered in memory, each asked for some faces ahead); a face of more cells is read again as
    // the cells are joined. The faces with cells are counted on the way.
    const std::vector<Element4D*>& faces = ElementsOf(Element4D::kFaceKind);
    constexpr uint32_t kMoreCells = UINT32_MAX - 1;
    std::vector<std::array<uint32_t, 2>> faceCells(faces.size());
    std::atomic<int> facesWithCells{0};
    ElemList::RunInParts(faces.size(), [&](size_t begin, size_t end) {
        constexpr size_t kAhead = 8;
        int withCells = 0;
        for (size_t f = begin; f < end; ++f)
        {
            if (f + 2 * kAhead < end)
            {
                const Face4D* ahead = static_cast<const Face4D*>(faces[f + 2 * kAhead]);
                FetchAhead(&ahead->mNumCells);
                FetchAhead(&ahead->mCells);
            }
            if (f + kAhead < end)
            {
                const Face4D* later = static_cast<const Face4D*>(faces[f + kAhead]);
                for (int k = 0; k < std::min(later->mNumCells, 2); ++k)
                {
                    if (later->mCells[k])
                        FetchAhead(&later->mCells[k]->mIndex);
                }
            }
            const Face4D* face = static_cast<const Face4D*>(faces[f]);
            const int n = face->mNumCells;
            withCells += n > 0 ? 1 : 0;
            if (n > 2)
                faceCells[f] = {kMoreCells, kMoreCells};
            else
                faceCells[f] = {n > 0 ? numberOf(face->mCells[0]) : UINT32_MAX,
                                n > 1 ? numberOf(face->mCells[1]) : UINT32_MAX};
        }
        facesWithCells += withCells;
    });
    for (size_t f = 0; f < faces.size(); ++f)
    {
        uint32_t joined = UINT32_MAX;
        if (faceCells[f][0] != kMoreCells)
        {
            join(faceCells[f][0], joined);
            join(faceCells[f][1], joined);
            continue;
        }
        const Face4D* face = static_cast<const Face4D*>(faces[f]);
        for (int k = 0; k < face->mNumCells; ++k)
            join(numberOf(face->mCells[k]), joined);
    }
    // Parts in the order of their first cells, as a walk from each first unreached cell finds them.
    std::vector<uint32_t> partOfRoot(all.size(), UINT32_MAX);
    std::vector<Part4D*> parts;
    std::vector<uint32_t> partOfCell(all.size());
    for (size_t i = 0; i < all.size(); ++i)
    {
        const uint32_t r = root(uint32_t(i));
        if (partOfRoot[r] == UINT32_MAX)
        {
            partOfRoot[r] = uint32_t(parts.size());
            Part4D* part = new Part4D;
            part->mFirstCell = static_cast<Cell4D*>(all[i]);
            if (mLastPart)
                mLastPart->mNext = part;
            else
                mFirstPart = part;
            mLastPart = part;
            parts.push_back(part);
        }
        partOfCell[i] = partOfRoot[r];
        ++parts[partOfCell[i]]->mNumCells;
    }
    if (parts.size() == 1)
        CountElementsOfAllCells(*this, *parts[0], facesWithCells.load());
    else
    {
        std::vector<std::vector<Cell4D*>> cellsOf(parts.size());
        for (size_t i = 0; i < all.size(); ++i)
            cellsOf[partOfCell[i]].push_back(static_cast<Cell4D*>(all[i]));
        for (size_t k = 0; k < parts.size(); ++k)
            CountElementsOfCells(cellsOf[k], *parts[k]);
    }
    ClearCellFlags(kMark);
}

namespace
{
constexpr int kOwnFacesScanned = 16;

// As g->GetOtherFaceInCell(cell, edge), looked for among the cell's own faces unless it has many:
// those faces are at hand, while the edge and each face about it are further cache misses (the
// edge was the costliest load of the whole check). The edge's faces are those that name it. Only a
// single candidate settles it; with more the edge's order decides, as there.
Face4D* OtherFaceOfCellAtEdge(const Face4D* g, const Cell4D* cell, const Edge4D* edge)
{
    if (!edge || cell->mNumFaces > kOwnFacesScanned)
        return g->GetOtherFaceInCell(cell, edge);
    Face4D* found = nullptr;
    for (int i = 0; i < cell->mNumFaces; ++i)
    {
        Face4D* face = cell->mFaces[i];
        if (!face || face == g || face == found || face->IndexOfEdge(edge) < 0)
            continue;
        if (found)
            return g->GetOtherFaceInCell(cell, edge);
        found = face;
    }
    return found;
}

// A cell's signed volume with what the sum over the cells needs of it, so the sum reads no cell.
struct CellMeasure
{
    double volume = 0.0;
    double height = 0.0;  // of its hyperplane above the centre
    CellType4D* type = nullptr;
    bool measured = false;
};

// The pyramids of a tetrahedron from its corner off the first face: the other faces pass through
// that corner and add nothing, so no face's foot point is needed. False when the cell is no
// tetrahedron with all its corners.
bool TetrahedronSignedVolume(const Cell4D& cell, double& volume)
{
    if (cell.mNumFaces != 4)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        if (!cell.mFaces[i] || cell.mFaces[i]->mNumSides != 3 || !HasAllCorners(*cell.mFaces[i]))
            return false;
    }
    const Face4D* base = cell.mFaces[0];
    const Vert4D* apex = nullptr;
    for (int k = 0; k < 3 && !apex; ++k)
    {
        const Vert4D* v = cell.mFaces[1]->mVerts[k];
        if (v != base->mVerts[0] && v != base->mVerts[1] && v != base->mVerts[2])
            apex = v;
    }
    if (!apex)
        return false;
    Vec4D area, offset;
    base->GetAreaVector(area, &cell);
    Vec4Sub(offset, base->mVerts[0]->mPos, apex->mPos);
    volume = Vec4Dot(offset, area) / 3.0;
    return true;
}

struct OrientationWalk
{
    Polytope4D& polytope;
    Part4D& part;
    // Each oriented cell's volume by cell index, taken while its faces are at hand; kept only if
    // the part proves orientable, when no face of an oriented cell turns again.
    std::vector<CellMeasure>& measures;

    void Orient(Cell4D* k, std::vector<Cell4D*>& queue, std::vector<Face4D*>& walk)
    {
        OrientCell(k, queue, walk);
        if (k->HasPlane() && k->mIndex >= 0 && size_t(k->mIndex) < measures.size())
            measures[size_t(k->mIndex)] = {k->GetVolume(), -k->mPlane.d, k->mType, true};
    }

    void MarkNotOrientable()
    {
        part.mFlags |= Part4D::kNotOrientable;
        polytope.mFlags |= Polytope4D::kNotOrientable;
    }

    // Puts the faces of cell k in order with the first face of its walk: two faces of a cell must
    // run along their common edge in opposite directions, each seen from its own side. The cells
    // across the faces join the queue.
    void OrientCell(Cell4D* k, std::vector<Cell4D*>& queue, std::vector<Face4D*>& walk)
    {
        k->mFlags |= kOriented;
        if (k->mNumFaces == 0)
            return;
        // Start from a face whose order an oriented neighbour has already fixed.
        Face4D* start = k->mFaces[0];
        for (int i = 0; i < k->mNumFaces; ++i)
        {
            const Face4D* face = k->mFaces[i];
            const Cell4D* other = face->mCells[0] == k ? face->mCells[1] : face->mCells[0];
            if (other && (other->mFlags & kOriented))
            {
                start = k->mFaces[i];
                break;
            }
        }
        walk.assign(1, start);
        start->mFlags |= kMark;
        bool clash = false;
        for (size_t q = 0; q < walk.size() && !clash; ++q)
        {
            const Face4D* g = walk[q];
            const int n = g->mNumSides;
            const bool kFirst = g->mCells[0] == k;
            for (int j = 0; j < n && !clash; ++j)
            {
                const Vert4D* a = g->mVerts[j];
                const Vert4D* b = g->mVerts[(j + 1) % n];
                const Vert4D* from = kFirst ? b : a;
                const Vert4D* to = kFirst ? a : b;
                Face4D* h = OtherFaceOfCellAtEdge(g, k, g->mEdges[j]);
                if (!h)
                    continue;
                const int at = h->FindVert(from, -1);
                const int slot = at >= 0 && h->mVerts[(at + 1) % h->mNumSides] == to ? 0 : 1;
                Cell4D* neighbour = nullptr;
                if (h->mCells[slot] == k)
                    neighbour = h->mCells[1 - slot];
                else if (h->mFlags & kMark)
                {
                    k->mFlags |= Cell4D::kOrientationClash;
                    MarkNotOrientable();
                    clash = true;
                    break;
                }
                else
                {
                    std::swap(h->mCells[0], h->mCells[1]);
                    neighbour = h->mCells[1 - slot];
                    if (neighbour && (neighbour->mFlags & kOriented))
                        MarkNotOrientable();
                }
                if (!(h->mFlags & kMark))
                {
                    h->mFlags |= kMark;
                    walk.push_back(h);
                }
                if (neighbour && !(neighbour->mFlags & kMark))
                {
                    neighbour->mFlags |= kMark;
                    queue.push_back(neighbour);
                }
            }
        }
        for (Face4D* face : walk)
            face->mFlags &= ~kMark;
    }
};
}  // namespace

void Polytope4D::CheckOrientability()
{
    TraceScope trace("Polytope4D::CheckOrientability");
    if (mFlags & kNotClosed)
    {
        mFlags &= ~kFacesOriented;
        mFlags |= kNotOrientable;
        return;
    }
    double total = 0.0;
    std::vector<Cell4D*> cells;
    std::vector<Cell4D*> queue;
    std::vector<Face4D*> walk;
    EnsureIndices(Element4D::kCellKind);
    std::vector<CellMeasure> measures(static_cast<size_t>(mNumCells));
    const bool oriented = (mFlags & kFacesOriented) != 0;
    if (oriented)
    {
        // Nothing to turn: each cell is measured as the walk would have measured it, in list order,
        // where cells and their faces lie near each other in memory, over a few threads. The types'
        // volumes are left to the sum below, which sets them from the same volumes in order. A
        // tetrahedron (every cell of most hulls) is measured from its corners alone; for the other
        // cells each face's foot point, which both its cells read, is found once beforehand.
        std::vector<uint8_t> otherCell(measures.size(), 0);
        VisitCellsFetchedAheadInParts(*this, [&](Cell4D* cell, size_t at) {
            if (!cell->HasPlane() || at >= measures.size())
                return;
            double volume = 0.0;
            if (TetrahedronSignedVolume(*cell, volume))
                measures[at] = {volume, -cell->mPlane.d, cell->mType, true};
            else
                otherCell[at] = 1;
        });
        const bool anyOther = std::find(otherCell.begin(), otherCell.end(), uint8_t(1)) != otherCell.end();
        EnsureIndices(Element4D::kFaceKind);
        const std::vector<Element4D*>& faces = ElementsOf(Element4D::kFaceKind);
        UninitLargeVector<Vec4D> feet(anyOther ? faces.size() : 0);
        ElemList::RunInParts(feet.size(), [&](size_t begin, size_t end) {
            constexpr size_t kAhead = 8;
            for (size_t f = begin; f < end; ++f)
            {
                if (f + 2 * kAhead < end)
                    FetchAhead(&static_cast<const Face4D*>(faces[f + 2 * kAhead])->mVerts);
                if (f + kAhead < end)
                {
                    const Face4D* later = static_cast<const Face4D*>(faces[f + kAhead]);
                    for (int k = 0; k < std::min(later->mNumSides, 3); ++k)
                        FetchAhead(&later->mVerts[k]->mPos);
                }
                const Face4D* face = static_cast<const Face4D*>(faces[f]);
                if (face->mNumSides >= 3 && HasAllCorners(*face))
                    face->GetFootPoint(feet[f]);
            }
        });
        if (anyOther)
        {
            VisitCellsFetchedAheadInParts(*this, [&](Cell4D* cell, size_t at) {
                if (at < otherCell.size() && otherCell[at])
                    measures[at] = {cell->GetSignedVolume(feet.data()), -cell->mPlane.d, cell->mType, true};
            });
        }
    }
    // A part of every cell is summed in list order; another is gathered cell by cell.
    const bool whole = mFirstPart && !mFirstPart->mNext && mFirstPart->mNumCells == mNumCells;
    for (Part4D* part = mFirstPart; part; part = part->mNext)
    {
        if (!part->mFirstCell)
            continue;
        // A part of every cell reads the cell list itself rather than a copy of it.
        const std::vector<Element4D*>& all = ElementsOf(Element4D::kCellKind);
        if (!whole)
        {
            CollectPart(part->mFirstCell, cells);
            for (Cell4D* cell : cells)
                cell->mFlags &= ~kMark;
        }
        const size_t numCells = whole ? all.size() : cells.size();
        auto cellAt = [&](size_t i) { return whole ? static_cast<Cell4D*>(all[i]) : cells[i]; };

        if (!oriented)
        {
            OrientationWalk orient{*this, *part, measures};
            queue.assign(1, part->mFirstCell);
            part->mFirstCell->mFlags |= kMark;
            for (size_t q = 0; q < queue.size(); ++q)
                orient.Orient(queue[q], queue, walk);
        }

        // Pyramids from the centre over the cells. Summed (and each type's volume left) in the
        // part's order, whichever way the volumes were found.
        const bool orientable = !(part->mFlags & Part4D::kNotOrientable);
        // A part of every cell holds them in list order, by index.
        double volume = 0.0;
        for (size_t i = 0; i < numCells; ++i)
        {
            const size_t at = whole ? i : size_t(cells[i]->mIndex);
            if (orientable && at < measures.size() && measures[at].measured)
            {
                const CellMeasure& m = measures[at];
                if (m.type)
                    m.type->mVolume = std::fabs(m.volume);
                volume += m.height * m.volume;
                continue;
            }
            Cell4D* cell = cellAt(i);
            if (cell->HasPlane())
                volume += -cell->mPlane.d * cell->GetVolume();
        }
        volume *= 0.25;
        if (IsZeroTol(volume, kTol))
            volume = 0.0;
        if (volume < 0.0)
        {
            // Inside out: every face of the part turns round, each once.
            volume = -volume;
            for (size_t k = 0; k < numCells; ++k)
            {
                Cell4D* cell = cellAt(k);
                for (int i = 0; i < cell->mNumFaces; ++i)
                {
                    Face4D* face = cell->mFaces[i];
                    if (!(face->mFlags & kMark))
                    {
                        face->mFlags |= kMark;
                        std::swap(face->mCells[0], face->mCells[1]);
                    }
                }
            }
            for (size_t k = 0; k < numCells; ++k)
            {
                Cell4D* cell = cellAt(k);
                for (int i = 0; i < cell->mNumFaces; ++i)
                    cell->mFaces[i]->mFlags &= ~kMark;
            }
        }
        part->mVolume = volume;
        total += volume;
    }
    mVolume = IsZeroTol(total, kTol) ? 0.0 : total;
    mFlags &= ~kFacesOriented;
    ClearCellFlags(kMark | kOriented);
}
