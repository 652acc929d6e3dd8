#include "polytope4d/Polytope4D.h"

#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "polytope4d/ElementLists4D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The completion of a polytope from its faces: the driver, the steps that tidy the input and the
// steps that link faces, cells, vertices and edges to each other. Cells are formed and compound
// elements split in Polytope4DCells.cpp; the classification is in Polytope4DTypes.cpp and
// Polytope4DParts.cpp.

using namespace Lists4D;

// Every face side gathered edge by edge, in the edges' slots as CreateEdges lists them, with what
// the rings are ordered by: the face's first two cells, read once per face rather than once per
// comparison, and which way the face runs along the edge (forward from the edge's first end to its
// second). The direction is unknown when some face passes a vertex twice or has too many sides to
// tell cheaply.
struct EdgeSides4D
{
    struct Side
    {
        Face4D* face;
        Cell4D* first;   // null without cells
        Cell4D* second;  // null with fewer than two
        uint8_t forward;
        uint8_t twoCells;  // at least two
    };
    std::vector<size_t> start;  // per edge, then one past the last slot
    std::unique_ptr<Side[]> slots;  // every one written before it is read
    bool known = false;
};

namespace
{
// Whether each face has two cells: a hull's faces then already name them as the cells' own step
// would, in list order.
bool EachFaceBetweenTwoCells(Polytope4D& p)
{
    for (const Face4D* face : Faces(p))
    {
        if (face->mNumCells != 2 || face->GetNumCellSlots() != 2)
            return false;
    }
    return true;
}
}  // namespace

bool Polytope4D::FinishPolytope(const char* progressCaption)
{
    TraceScope trace("FinishPolytope");
    ScopedWaitCursor wait;
    const bool hullCells = (mFlags & kHullCells) != 0;
    mFlags &= ~(kCompletionCancelled | kFacesOriented | kHullCells);
    // Between steps: the longest of them takes about a second on a polytope of a million elements.
    constexpr int kChecks = 8;
    int checked = 0;
    auto cancelled = [&]() {
        ++checked;
        if (!progressCaption || !InProgress() || ShowProgress(double(checked) / kChecks, "%s", progressCaption))
            return false;
        mFlags |= kCompletionCancelled;
        return true;
    };
    if (mFirstEdge)
    {
        DebugTrace("FinishPolytope(): Already have %d edges\n", mNumEdges);
        // Old edges point at faces the first step may delete, and the steps make every edge anew.
        DeleteEdges();
    }
    // A hull's faces have their corners, and its cells their faces.
    if (!hullCells)
        DeleteDegenerateFaces();
    CreateVertexFaceLists();
    DeleteUnusedVertices();
    Centralise();
    Normalise();
    if (!CreateCells())
    {
        mFlags |= kNoCellsFormed;
        return false;
    }
    if (cancelled())
        return false;
    if (!hullCells)
        SplitCompoundCells();
    MakeFirstElementsCurrent();
    if (!hullCells || !EachFaceBetweenTwoCells(*this))
        FillFaceCells();
    if (cancelled())
        return false;
    if (!hullCells)
        SplitCompoundVerts();
    FillCellVerts();
    if (cancelled())
        return false;
    EdgeSides4D sides;
    CreateEdges(sides);
    bool reportedOpen = false;
    OrderEdgeRings(reportedOpen, sides);
    FillEdgeArrays();
    if (cancelled())
        return false;
    SetPlaneEqns(true);
    SetNumWraps();
    FindCoincidentVerts();
    FindCorealmicCells();
    const bool typesKept = mFirstCellType && mFirstVertType && mFirstFaceType && mFirstEdgeType;
    SetCellTypes();
    SetVertTypes();
    if (cancelled())
        return false;
    SetFaceTypes();
    SetEdgeTypes();
    if (!typesKept)
        SplitTypesByNeighbourhood();
    if (cancelled())
        return false;
    FindParts();
    if (cancelled())
        return false;
    CheckOrientability();
    CalcMidRadius();
    return !cancelled();
}

void Polytope4D::DeleteEdges()
{
    for (Face4D* face : Faces(*this))
        std::fill(face->mEdges.get(), face->mEdges.get() + face->mNumSides, nullptr);
    for (Vert4D* vert : Verts(*this))
    {
        vert->mEdges.reset();
        vert->mNumEdges = 0;
    }
    for (Cell4D* cell : Cells(*this))
    {
        cell->mEdges.reset();
        cell->mNumEdges = 0;
    }
    ListDeleteAll(mFirstEdgeType, mLastEdgeType);
    ListDeleteAll(mFirstEdge, mLastEdge);
    mNumEdges = 0;
    mCurrentEdge = nullptr;
    mIndexArrays[Element4D::kEdgeKind].clear();
    mFlags |= kEdgeIndicesValid;
}

void Polytope4D::DeleteDegenerateFaces()
{
    TraceScope trace("Polytope4D::DeleteDegenerateFaces");
    // A face with a missing corner is as unusable as one with too few.
    bool anyMarked = false;
    for (Face4D* face : Faces(*this))
    {
        if (face->mNumSides < 3 || !HasAllCorners(*face))
        {
            face->mFlags |= Element4D::kMark;
            anyMarked = true;
        }
    }
    // Given cells let go of those faces (and of empty slots) before the faces go. With none marked
    // the faces themselves need not be read.
    for (Cell4D* cell : Cells(*this))
    {
        int kept = 0;
        for (int i = 0; i < cell->mNumFaces; ++i)
        {
            Face4D* face = cell->mFaces[i];
            if (face && !(anyMarked && (face->mFlags & Element4D::kMark)))
                cell->mFaces[kept++] = face;
        }
        cell->mNumFaces = kept;
    }
    if (!anyMarked)
        return;
    for (Face4D* face = FirstFace(*this); face;)
    {
        Face4D* next = Next(face);
        if (face->mFlags & Element4D::kMark)
            DeleteFace(face);
        face = next;
    }
}

void Polytope4D::CreateVertexFaceLists()
{
    TraceScope trace("Polytope4D::CreateVertexFaceLists");
    for (Vert4D* vert : Verts(*this))
    {
        vert->mFaces.reset();
        vert->mNumFaces = 0;
    }
    // A vertex named twice by one face counts twice.
    for (Face4D* face : Faces(*this))
    {
        for (int k = 0; k < face->mNumSides; ++k)
        {
            if (Vert4D* vert = face->mVerts[k])
                ++vert->mNumFaces;
        }
    }
    for (Vert4D* vert : Verts(*this))
    {
        vert->mFaces.reset(NewSlots<Face4D*>(vert->mNumFaces));
        vert->mNumFaces = 0;
    }
    for (Face4D* face : Faces(*this))
    {
        for (int k = 0; k < face->mNumSides; ++k)
        {
            Vert4D* vert = face->mVerts[k];
            if (vert && vert->mFaces)
                vert->mFaces[vert->mNumFaces++] = face;
        }
    }
}

void Polytope4D::DeleteUnusedVertices()
{
    TraceScope trace("Polytope4D::DeleteUnusedVertices");
    for (Vert4D* vert = FirstVert(*this); vert;)
    {
        Vert4D* next = Next(vert);
        if (vert->mNumFaces == 0)
            DeleteVert(vert);
        vert = next;
    }
}

void Polytope4D::Centralise()
{
    TraceScope trace("Polytope4D::Centralise");
    if (mNumVerts == 0)
        return;
    Vec4D mean;
    for (Vert4D* vert : Verts(*this))
        Vec4Add(mean, mean, vert->mPos);
    Vec4Div(mean, mNumVerts);
    if (Vec4IsZero(mean, kTol))
        return;
    for (Vert4D* vert : Verts(*this))
        Vec4Sub(vert->mPos, vert->mPos, mean);
}

void Polytope4D::Normalise()
{
    TraceScope trace("Polytope4D::Normalise");
    double most = 0.0;
    for (Vert4D* vert : Verts(*this))
        most = std::max(most, Vec4LengthSq(vert->mPos));
    // The squared radius is compared: a polytope already of radius 1 keeps its coordinates exactly.
    const double factor = most >= kTol && (most < kRatioLow || most > kRatioHigh) ? std::sqrt(most) : 1.0;
    if (factor != 1.0)
        mScale *= factor;
    for (Vert4D* vert : Verts(*this))
    {
        if (factor != 1.0)
            Vec4Div(vert->mPos, factor);
        SnapToZero(vert->mPos);
    }
}

void Polytope4D::MakeFirstElementsCurrent()
{
    TraceScope trace("FinishPolytope: first elements current");
    mCurrentCell = FirstCell(*this);
    mCurrentFace = FirstFace(*this);
    mCurrentVert = FirstVert(*this);
}

void Polytope4D::FillFaceCells()
{
    TraceScope trace("FinishPolytope: cells of faces");
    // Counted from the cells themselves: cells given face by face never told their faces, and a
    // broken input may name one face from more than two cells.
    for (Face4D* face : Faces(*this))
        face->mNumCells = 0;
    for (Cell4D* cell : Cells(*this))
    {
        for (int i = 0; i < cell->mNumFaces; ++i)
            ++cell->mFaces[i]->mNumCells;
    }
    for (Face4D* face : Faces(*this))
    {
        if (face->mNumCells != 2)
            mFlags |= kNotClosed;
        face->ResetCells(face->mNumCells);
    }
    for (Cell4D* cell : Cells(*this))
    {
        for (int i = 0; i < cell->mNumFaces; ++i)
            cell->mFaces[i]->AddCell(cell);
    }
}

void Polytope4D::FillCellVerts()
{
    TraceScope trace("FinishPolytope: vertices of cells");
    EnsureIndices(Element4D::kVertKind);
    for (Vert4D* vert : Verts(*this))
    {
        vert->mCells.reset();
        vert->mNumCells = 0;
    }
    // Each cell's distinct vertices, in the order its faces meet them (the mark avoids repeats),
    // gathered once into one list: the faces are read once, not once to count and again to fill.
    // Its centre and radius are taken while its vertices are at hand, and each vertex's cells are
    // counted and gathered by vertex number: the vertices, scattered in memory, are visited once.
    std::vector<Vert4D*> distinct;
    std::vector<uint32_t> distinctIndex;
    std::vector<int> cellCounts(size_t(mNumVerts), 0);
    std::vector<size_t> firstOfCell;
    for (Cell4D* cell : Cells(*this))
    {
        const size_t first = distinct.size();
        firstOfCell.push_back(first);
        for (int i = 0; i < cell->mNumFaces; ++i)
        {
            const Face4D* face = cell->mFaces[i];
            for (int k = 0; k < face->mNumSides; ++k)
            {
                Vert4D* vert = face->mVerts[k];
                if (!(vert->mFlags & Element4D::kMark))
                {
                    vert->mFlags |= Element4D::kMark;
                    distinct.push_back(vert);
                    distinctIndex.push_back(uint32_t(vert->mIndex));
                    ++cellCounts[size_t(vert->mIndex)];
                }
            }
        }
        const int count = int(distinct.size() - first);
        for (size_t k = first; k < distinct.size(); ++k)
            distinct[k]->mFlags &= ~Element4D::kMark;
        Vec4D centre;
        for (size_t k = first; k < distinct.size(); ++k)
            Vec4Add(centre, centre, distinct[k]->mPos);
        if (count > 0)
            Vec4Div(centre, count);
        SnapToZero(centre);
        cell->mCentre = centre;
        double radiusSq = 0.0;
        for (size_t k = first; k < distinct.size(); ++k)
        {
            Vec4D d;
            Vec4Sub(d, distinct[k]->mPos, centre);
            radiusSq = std::max(radiusSq, Vec4LengthSq(d));
        }
        cell->mRadius = std::sqrt(radiusSq);
        cell->mVerts.reset(NewSlots<Vert4D*>(count));
        cell->mNumVerts = 0;
        if (cell->mVerts)
        {
            std::copy(distinct.begin() + std::ptrdiff_t(first), distinct.end(), cell->mVerts.get());
            cell->mNumVerts = count;
        }
    }
    firstOfCell.push_back(distinct.size());
    // The cells of every vertex in one array, vertex by vertex, in cell order.
    std::vector<size_t> nextOfVert(size_t(mNumVerts) + 1, 0);
    for (size_t i = 0; i < cellCounts.size(); ++i)
        nextOfVert[i + 1] = size_t(cellCounts[i]);
    for (size_t i = 1; i < nextOfVert.size(); ++i)
        nextOfVert[i] += nextOfVert[i - 1];
    std::vector<Cell4D*> vertCells(distinct.size());
    size_t cellAt = 0;
    for (Cell4D* cell : Cells(*this))
    {
        for (size_t k = firstOfCell[cellAt]; k < firstOfCell[cellAt + 1]; ++k)
            vertCells[nextOfVert[distinctIndex[k]]++] = cell;
        ++cellAt;
    }
    for (Vert4D* vert : Verts(*this))
    {
        vert->mNumCells = cellCounts[size_t(vert->mIndex)];
        vert->mCells.reset(NewSlots<Cell4D*>(vert->mNumCells));
        if (!vert->mCells)
        {
            vert->mNumCells = 0;
            continue;
        }
        // The fill left each vertex's cursor at the start of the next vertex's cells.
        const auto end = vertCells.begin() + std::ptrdiff_t(nextOfVert[size_t(vert->mIndex)]);
        std::copy(end - vert->mNumCells, end, vert->mCells.get());
    }
}

namespace
{
// CreateEdges sizes each vertex's edges exactly, so an edge split off later makes room for itself.
// A failed allocation leaves the vertex without edges.
void AppendVertEdge(Vert4D* vert, Edge4D* edge)
{
    std::unique_ptr<Edge4D*[]> grown(NewSlots<Edge4D*>(vert->mNumEdges + 1));
    if (!grown || !vert->mEdges)
    {
        vert->mEdges.reset();
        vert->mNumEdges = 0;
        return;
    }
    std::copy(vert->mEdges.get(), vert->mEdges.get() + vert->mNumEdges, grown.get());
    grown[vert->mNumEdges++] = edge;
    vert->mEdges = std::move(grown);
}

// Up to this many sides a face is searched pair by pair for a vertex it passes twice.
constexpr int kPairwiseSides = 16;

bool PassesAVertexTwice(const Face4D* face)
{
    for (int i = 1; i < face->mNumSides; ++i)
    {
        for (int j = 0; j < i; ++j)
        {
            if (face->mVerts[i] == face->mVerts[j])
                return true;
        }
    }
    return false;
}

Cell4D* FirstCellOf(const Face4D* face)
{
    return face->mNumCells > 0 ? face->mCells[0] : nullptr;
}

Cell4D* SecondCellOf(const Face4D* face)
{
    return face->mNumCells > 1 ? face->mCells[1] : nullptr;
}

EdgeSides4D::Side SideOf(Face4D* face, uint8_t forward)
{
    return {face, FirstCellOf(face), SecondCellOf(face), forward, uint8_t(face->mNumCells >= 2 ? 1 : 0)};
}
}  // namespace

void Polytope4D::CreateEdges(EdgeSides4D& sides)
{
    TraceScope trace("FinishPolytope: edges");
    // Each vertex's edges are matched by their far ends' numbers in slots of its own, each slot
    // holding the far end and the edge side by side; the slots are counted apart from the vertex
    // (whose count lies on another cache line than its number) and its edge array is made to size
    // at the end. Only the slots in use are ever touched. The faces, scattered in memory, are
    // read once: each side's edge and direction and each face's cells are kept for gathering the
    // sides edge by edge; the edges get their faces as their rings are ordered.
    EnsureIndices(Element4D::kVertKind);
    std::vector<size_t> firstSlot(size_t(mNumVerts) + 1, 0);
    for (Vert4D* vert : Verts(*this))
    {
        vert->mEdges.reset();
        vert->mNumEdges = 0;
        firstSlot[size_t(vert->mIndex) + 1] = size_t(2 * std::max(vert->mNumFaces, 0));
    }
    for (size_t i = 1; i < firstSlot.size(); ++i)
        firstSlot[i] += firstSlot[i - 1];
    struct VertSlot
    {
        uint32_t far;
        uint32_t edge;
    };
    std::unique_ptr<VertSlot[]> vertSlots(new VertSlot[std::max<size_t>(firstSlot.back(), 1)]);
    std::vector<int> slotsUsed(size_t(mNumVerts), 0);
    std::vector<Edge4D*> made;
    std::vector<uint32_t> faceCounts;
    std::vector<uint32_t> firstEnds;
    std::vector<uint32_t> sideEdges;
    sideEdges.reserve(firstSlot.back() / 2);
    std::vector<uint8_t> sideForward;
    sideForward.reserve(firstSlot.back() / 2);
    const std::vector<Element4D*>& faces = ElementsOf(Element4D::kFaceKind);
    std::vector<EdgeSides4D::Side> faceCells(faces.size());  // forward unused
    std::vector<int> faceSides(faces.size());
    sides.known = true;
    // Every face side at a vertex gives it at most one edge: twice its face count is room enough.
    auto append = [&](uint32_t at, uint32_t far, uint32_t number) {
        const size_t slot = firstSlot[at] + size_t(slotsUsed[at]);
        if (slot >= firstSlot[size_t(at) + 1])
        {
            InternalError("Polytope4D::CreateEdges(): no room for edge at vertex %d", int(at) + 1);
            return;
        }
        vertSlots[slot] = {far, number};
        ++slotsUsed[at];
    };
    for (size_t f = 0; f < faces.size(); ++f)
    {
        Face4D* face = static_cast<Face4D*>(faces[f]);
        const int n = face->mNumSides;
        faceSides[f] = n;
        faceCells[f] = SideOf(face, 0);
        if (sides.known && (n > kPairwiseSides || PassesAVertexTwice(face)))
            sides.known = false;
        for (int i = 0; i < n; ++i)
        {
            Vert4D* a = face->mVerts[i];
            Vert4D* b = face->mVerts[(i + 1) % n];
            const uint32_t ia = uint32_t(a->mIndex);
            const uint32_t ib = uint32_t(b->mIndex);
            const VertSlot* slots = vertSlots.get() + firstSlot[ia];
            const int used = slotsUsed[ia];
            uint32_t number = UINT32_MAX;
            for (int k = 0; k < used; ++k)
            {
                if (slots[k].far == ib)
                {
                    number = slots[k].edge;
                    break;
                }
            }
            if (number == UINT32_MAX)
            {
                number = uint32_t(made.size());
                made.push_back(NewEdge(a, b));
                firstEnds.push_back(ia);
                faceCounts.push_back(0);
                append(ia, ib, number);
                if (ib != ia)
                    append(ib, ia, number);
            }
            ++faceCounts[number];
            face->mEdges[i] = made[number];
            sideEdges.push_back(number);
            sideForward.push_back(firstEnds[number] == ia ? 1 : 0);
        }
    }
    mCurrentEdge = FirstEdge(*this);
    for (Vert4D* vert : Verts(*this))
    {
        vert->mNumEdges = slotsUsed[size_t(vert->mIndex)];
        vert->mEdges.reset(NewSlots<Edge4D*>(vert->mNumEdges));
        if (!vert->mEdges)
        {
            vert->mNumEdges = 0;
            continue;
        }
        const VertSlot* slots = vertSlots.get() + firstSlot[size_t(vert->mIndex)];
        for (int k = 0; k < vert->mNumEdges; ++k)
            vert->mEdges[k] = made[slots[k].edge];
    }
    // The sides of every edge gathered in one array, in the order the faces name them.
    std::vector<size_t> next(made.size() + 1, 0);
    for (size_t e = 0; e < made.size(); ++e)
        next[e + 1] = next[e] + faceCounts[e];
    sides.start = next;
    sides.slots.reset(new EdgeSides4D::Side[std::max<size_t>(next.back(), 1)]);
    size_t side = 0;
    for (size_t f = 0; f < faces.size(); ++f)
    {
        for (int i = 0; i < faceSides[f]; ++i, ++side)
        {
            EdgeSides4D::Side& slot = sides.slots[next[sideEdges[side]]++];
            slot = faceCells[f];
            slot.forward = sideForward[side];
        }
    }
    for (size_t e = 0; e < made.size(); ++e)
    {
        Edge4D* edge = made[e];
        const int count = int(faceCounts[e]);
        edge->mFaces.reset(NewSlots<Face4D*>(count));
        edge->mCells.reset(NewSlots<Cell4D*>(count));
        edge->mNumFaces = count;
        if (!edge->mFaces || !edge->mCells)
        {
            edge->mFaces.reset();
            edge->mCells.reset();
            edge->mNumFaces = 0;
            sides.known = false;
        }
    }
}

namespace
{
// Whether the closed ring's cells are all different and each orients its two faces of the ring
// against each other along the edge. Cell i lies between faces i and i + 1.
bool RingOrientsAlike(const EdgeSides4D::Side* ring, Cell4D* const* cells, int n)
{
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < i; ++j)
        {
            if (cells[i] == cells[j])
                return false;
        }
    }
    for (int i = 0; i < n; ++i)
    {
        const int j = (i + 1) % n;
        const bool here = (ring[i].forward != 0) == (ring[i].first == cells[i]);
        const bool there = (ring[j].forward != 0) == (ring[j].first == cells[i]);
        if (here == there)
            return false;
    }
    return true;
}

// Moves the faces from position `from` on to a new edge between the same vertices.
void SplitEdge(Polytope4D& p, Edge4D* edge, int from)
{
    const int moved = edge->mNumFaces - from;
    Edge4D* extra = p.NewEdge(edge->mVerts[0], edge->mVerts[1]);
    AppendVertEdge(edge->mVerts[0], extra);
    if (edge->mVerts[1] != edge->mVerts[0])
        AppendVertEdge(edge->mVerts[1], extra);
    extra->mFaces.reset(NewSlots<Face4D*>(moved));
    extra->mCells.reset(NewSlots<Cell4D*>(moved));
    if (!extra->mFaces || !extra->mCells)
    {
        extra->mFaces.reset();
        extra->mCells.reset();
        return;
    }
    for (int k = from; k < edge->mNumFaces; ++k)
    {
        Face4D* face = edge->mFaces[k];
        extra->mFaces[extra->mNumFaces++] = face;
        const int slot = face->IndexOfEdge(edge);
        if (slot >= 0)
            face->mEdges[slot] = extra;
    }
    edge->mNumFaces = from;
}
}  // namespace

void Polytope4D::OrderEdgeRings(bool& reportedOpen, EdgeSides4D& sides)
{
    TraceScope trace("FinishPolytope: rings of edges");
    // Each ring also tells whether its cells orient its faces alike: two faces of a cell run along
    // their common edge in opposite directions, each as its first cell orients it. Holding in every
    // ring, with each face between two cells and each cell met once per ring, it holds in every
    // cell, and the orientation check has nothing to turn.
    // Edges split off here join the list's (and the array's) tail and are ordered in their own turn,
    // from their faces.
    const std::vector<Element4D*>& edges = ElementsOf(Element4D::kEdgeKind);
    const size_t gathered = sides.start.size() == edges.size() + 1 ? edges.size() : 0;
    bool oriented = sides.known && sides.start.size() == edges.size() + 1;
    std::vector<EdgeSides4D::Side> ownSides;
    for (size_t at = 0; at < edges.size(); ++at)
    {
        Edge4D* edge = static_cast<Edge4D*>(edges[at]);
        const int n = edge->mNumFaces;
        if (n == 0 || !edge->mFaces)
            continue;
        EdgeSides4D::Side* ring = nullptr;
        if (at < gathered)
        {
            ring = sides.slots.get() + sides.start[at];
        }
        else
        {
            ownSides.clear();
            for (int k = 0; k < n; ++k)
                ownSides.push_back(SideOf(edge->mFaces[k], 0));
            ring = ownSides.data();
        }
        Cell4D** cells = edge->mCells.get();
        // Slot i holds the cell between faces i and i + 1: each next face continues from it.
        Cell4D* b = ring[0].first;
        bool open = false;
        int i = 0;
        for (;;)
        {
            cells[i] = b;
            if (!ring[i].twoCells)
                open = true;
            if (i + 1 == n)
                break;
            int found = -1;
            for (int j = i + 1; j < n && found < 0; ++j)
            {
                const EdgeSides4D::Side& f = ring[j];
                if (!b)
                {
                    if (!f.twoCells)
                    {
                        found = j;
                        b = f.first;
                    }
                }
                else if (f.first == b)
                {
                    found = j;
                    b = f.second;
                }
                else if (f.twoCells && f.second == b)
                {
                    found = j;
                    b = f.first;
                }
            }
            if (found < 0)
                break;
            std::swap(ring[i + 1], ring[found]);
            ++i;
        }
        for (int k = 0; k < n; ++k)
            edge->mFaces[k] = ring[k].face;
        const bool closed = !open && b == ring[0].second;
        if (oriented && at < gathered && !(closed && i + 1 == n && RingOrientsAlike(ring, cells, n)))
            oriented = false;
        if (!closed)
        {
            if (!reportedOpen)
            {
                ErrorMessage("Polytope is not closed!");
                reportedOpen = true;
            }
            mFlags |= kNotClosed;
            std::fill(cells + i + 1, cells + n, nullptr);
        }
        else if (i + 1 < n)
        {
            // Two polytopes meeting along an edge: each ring gets an edge of its own.
            SplitEdge(*this, edge, i + 1);
        }
    }
    if (oriented && !(mFlags & kNotClosed))
        mFlags |= kFacesOriented;
}

void Polytope4D::FillEdgeArrays()
{
    TraceScope trace("FinishPolytope: edges of vertices and cells");
    for (Cell4D* cell : Cells(*this))
        cell->mNumEdges = 0;
    for (Edge4D* edge : Edges(*this))
    {
        for (int k = 0; edge->mCells && k < edge->mNumFaces; ++k)
        {
            if (Cell4D* cell = edge->mCells[k])
                ++cell->mNumEdges;
        }
    }
    for (Cell4D* cell : Cells(*this))
    {
        cell->mEdges.reset(NewSlots<Edge4D*>(cell->mNumEdges));
        cell->mNumEdges = 0;
    }
    for (Edge4D* edge : Edges(*this))
    {
        for (int k = 0; edge->mCells && k < edge->mNumFaces; ++k)
        {
            Cell4D* cell = edge->mCells[k];
            if (cell && cell->mEdges)
                cell->mEdges[cell->mNumEdges++] = edge;
        }
    }
}

void Polytope4D::SetPlaneEqns(bool force)
{
    TraceScope trace("Polytope4D::SetPlaneEqns");
    if (mNumVerts < 4)
        return;
    VisitCellsFetchedAhead(*this, [force](Cell4D* cell) { cell->SetPlaneEqn(force); });
}

void Polytope4D::CalcMidRadius()
{
    TraceScope trace("Polytope4D::CalcMidRadius");
    mMidRadius = 1.0;
    double nearest = kUnsetValue;
    for (VertType4D* type = mFirstVertType; type; type = type->next)
    {
        if (type->mFirst)
            nearest = std::min(nearest, Vec4LengthSq(type->mFirst->mPos));
    }
    if (nearest < kTol || nearest == kUnsetValue)
        return;
    double farthest = 0.0;
    for (CellType4D* type = mFirstCellType; type; type = type->next)
    {
        if (type->mFirst && type->mFirst->HasPlane())
            farthest = std::max(farthest, -type->mFirst->mPlane.d);
    }
    // The geometric mean of the nearest vertex and the farthest cell hyperplane.
    mMidRadius = std::sqrt(farthest * std::sqrt(nearest));
}
