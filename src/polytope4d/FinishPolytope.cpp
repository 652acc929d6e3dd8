#include "polytope4d/Polytope4D.h"

#include "kernel/LargeBlockAllocator.h"
#include "kernel/Messages.h"
#include "kernel/Progress.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "model/ElemList.h"
#include "polytope4d/ElementLists4D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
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
// tell cheaply. The face goes by its index: the table is the completion's biggest, fresh memory
// every time, whose pages cost more than the passes over it. The cells stay pointers: their
// indices would be read from the cells, scattered in memory.
struct EdgeSides4D
{
    struct Side
    {
        Cell4D* first;   // null without cells
        Cell4D* second;  // null with fewer than two
        uint32_t face;
        uint8_t forward;
        uint8_t twoCells;  // at least two
    };
    static_assert(sizeof(Side) == 24);
    LargeVector<size_t> start;  // per edge, then one past the last slot
    UninitLargeVector<Side> slots;  // every one written before it is read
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

// How far ahead a walk along the face array asks for the faces.
constexpr size_t kFacesAhead = 8;

// Gives each element of `owners` its own array of the values gathered owner by owner in `all`
// (owner i's from first[i] to first[i + 1]), made and filled over a few threads: the owner's array
// and its count are array and count, the count 0 when there was no room. The failures are
// reported afterwards, as NewSlots reports them.
template <class Owner, class T, class Array>
void HandOutArrays(const std::vector<Element4D*>& owners, const LargeVector<size_t>& first,
                   const LargeVector<T>& all, Array Owner::*array, int32_t Owner::*count)
{
    std::vector<uint8_t> failed(owners.size(), 0);
    ElemList::RunInParts(owners.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            Owner* owner = static_cast<Owner*>(owners[i]);
            const size_t n = first[i + 1] - first[i];
            T* slots = MakeSlots(owner->*array, n);
            if (slots)
                std::copy(all.begin() + std::ptrdiff_t(first[i]), all.begin() + std::ptrdiff_t(first[i + 1]), slots);
            else
                failed[i] = 1;
            owner->*count = slots ? int32_t(n) : 0;
        }
    });
    for (size_t i = 0; i < owners.size(); ++i)
    {
        if (failed[i])
            InternalError("Polytope4D: no memory for %d elements", int(first[i + 1] - first[i]));
    }
}
// Turns incidences round: `numbers` names, for each element of `froms` (element i's from first[i] to
// first[i + 1]), the numbers of the elements it meets (UINT32_MAX for none). Gives back, for each of
// numTargets elements, the elements of `froms` that name it, in the order of `froms` and once per
// naming, and sets firstOfTarget to where each target's run starts.
template <class From>
LargeVector<From*> GatherByNumber(const std::vector<Element4D*>& froms, const LargeVector<size_t>& first,
                                  const UninitLargeVector<uint32_t>& numbers, size_t numTargets,
                                  LargeVector<size_t>& firstOfTarget)
{
    firstOfTarget.assign(numTargets + 1, 0);
    for (uint32_t at : numbers)
    {
        if (at != UINT32_MAX)
            ++firstOfTarget[size_t(at) + 1];
    }
    for (size_t t = 1; t < firstOfTarget.size(); ++t)
        firstOfTarget[t] += firstOfTarget[t - 1];
    LargeVector<From*> gathered(firstOfTarget.back());
    LargeVector<size_t> next(firstOfTarget.begin(), firstOfTarget.end() - 1);
    for (size_t f = 0; f < froms.size(); ++f)
    {
        for (size_t k = first[f]; k < first[f + 1]; ++k)
        {
            if (numbers[k] != UINT32_MAX)
                gathered[next[numbers[k]]++] = static_cast<From*>(froms[f]);
        }
    }
    return gathered;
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
    bool reportedOpen = false;
    LargeVector<int> faceSignatures;
    {
        // The sides are the biggest table of all: freed before the next steps fill theirs.
        EdgeSides4D sides;
        CreateEdges(sides, hullCells, faceSignatures);
        const size_t edgesMade = ElementsOf(Element4D::kEdgeKind).size();
        OrderEdgeRings(reportedOpen, sides);
        // An edge split in two leaves its faces' sums stale.
        if (ElementsOf(Element4D::kEdgeKind).size() != edgesMade)
            LargeVector<int>().swap(faceSignatures);
    }
    LargeVector<int> ringSignatures;
    FillEdgeArrays(ringSignatures);
    if (cancelled())
        return false;
    SetPlaneEqns(true);
    SetNumWraps();
    FindCoincidentVerts();
    FindCorealmicCells();
    const bool typesKept = mFirstCellType && mFirstVertType && mFirstFaceType && mFirstEdgeType;
    SetCellTypes(hullCells);
    SetVertTypes();
    if (cancelled())
        return false;
    SetFaceTypes(hullCells, faceSignatures.empty() ? nullptr : faceSignatures.data());
    SetEdgeTypes(ringSignatures.data());
    if (!typesKept)
        SplitTypesByNeighbourhood();
    if (cancelled())
        return false;
    FindParts(hullCells);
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
    mFirstEdgeType = mLastEdgeType = nullptr;
    mEdgeTypePool.Clear();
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
    // The faces, scattered in memory, are read over a few threads for their corners' numbers; each
    // vertex's faces are gathered in face order from those, and its array made over the threads.
    // A vertex named twice by one face counts twice.
    EnsureIndices(Element4D::kVertKind);
    const std::vector<Element4D*>& verts = ElementsOf(Element4D::kVertKind);
    const std::vector<Element4D*>& faces = ElementsOf(Element4D::kFaceKind);
    LargeVector<size_t> firstOfFace(faces.size() + 1, 0);
    ElemList::RunInParts(faces.size(), [&](size_t begin, size_t end) {
        for (size_t f = begin; f < end; ++f)
        {
            if (f + kFacesAhead < end)
                FetchAhead(faces[f + kFacesAhead]);
            firstOfFace[f + 1] = size_t(std::max(static_cast<const Face4D*>(faces[f])->mNumSides, 0));
        }
    });
    for (size_t f = 1; f < firstOfFace.size(); ++f)
        firstOfFace[f] += firstOfFace[f - 1];
    UninitLargeVector<uint32_t> corners(firstOfFace.back());
    ElemList::RunInParts(faces.size(), [&](size_t begin, size_t end) {
        for (size_t f = begin; f < end; ++f)
        {
            if (f + kFacesAhead < end)
                FetchAhead(faces[f + kFacesAhead]);
            const Face4D* face = static_cast<const Face4D*>(faces[f]);
            for (size_t k = firstOfFace[f]; k < firstOfFace[f + 1]; ++k)
            {
                const Vert4D* vert = face->mVerts[k - firstOfFace[f]];
                corners[k] = vert ? uint32_t(vert->mIndex) : UINT32_MAX;
            }
        }
    });
    LargeVector<size_t> firstOfVert;
    LargeVector<Face4D*> vertFaces = GatherByNumber<Face4D>(faces, firstOfFace, corners, verts.size(), firstOfVert);
    // Each vertex names its stretch of the gathered table, which the polytope keeps.
    if (vertFaces.empty())
        vertFaces.push_back(nullptr);
    for (size_t v = 0; v < verts.size(); ++v)
    {
        Vert4D* vert = static_cast<Vert4D*>(verts[v]);
        vert->mFaces.Share(vertFaces.data() + firstOfVert[v]);
        vert->mNumFaces = int32_t(firstOfVert[v + 1] - firstOfVert[v]);
    }
    mVertFaceBlock.swap(vertFaces);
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

namespace
{
// Asks for the chain of loads through which the walk over cells [c, end) reads cell c's corners, one
// link at a time some cells ahead: the cell, its faces, their corners. Each link is a cache miss
// that otherwise waits on the one before.
void FetchCellCornersAhead(const std::vector<Element4D*>& cells, size_t c, size_t end)
{
    constexpr size_t kStep = 4;
    constexpr int kMostNamed = 8;
    if (c + 3 * kStep < end)
        FetchAhead(&static_cast<const Cell4D*>(cells[c + 3 * kStep])->mFaces);
    if (c + 2 * kStep < end)
    {
        const Cell4D* cell = static_cast<const Cell4D*>(cells[c + 2 * kStep]);
        for (int i = 0; i < std::min(cell->mNumFaces, kMostNamed); ++i)
        {
            // The address alone: a triangle's corners lie in the face's record.
            FetchAhead(&cell->mFaces[i]->mNumSides);
            FetchAhead(&cell->mFaces[i]->mVerts);
        }
    }
    if (c + kStep < end)
    {
        const Cell4D* cell = static_cast<const Cell4D*>(cells[c + kStep]);
        for (int i = 0; i < std::min(cell->mNumFaces, kMostNamed); ++i)
        {
            const Face4D* face = cell->mFaces[i];
            for (int k = 0; k < std::min(face->mNumSides, kMostNamed); ++k)
            {
                FetchAhead(&face->mVerts[k]->mIndex);
                FetchAhead(&face->mVerts[k]->mPos.w);
            }
        }
    }
}
}  // namespace

void Polytope4D::FillCellVerts()
{
    TraceScope trace("FinishPolytope: vertices of cells");
    EnsureIndices(Element4D::kVertKind);
    for (Vert4D* vert : Verts(*this))
    {
        vert->mCells.reset();
        vert->mNumCells = 0;
    }
    // Each cell's distinct vertices, in the order its faces meet them, with its centre and radius
    // taken while they are at hand: cells over a few threads, each run keeping its own record of
    // the vertices its current cell has met, so no vertex is written. The runs hand back the
    // vertex numbers, by which each vertex's cells are then counted and gathered in cell order:
    // the vertices, scattered in memory, are visited once.
    const std::vector<Element4D*>& cells = ElementsOf(Element4D::kCellKind);
    const size_t numVerts = size_t(mNumVerts);
    struct Run
    {
        size_t begin;
        std::vector<uint32_t> verts;  // each cell's distinct vertex numbers, cell after cell
        int failed = 0;               // cells left without room for their vertices
    };
    std::vector<Run> runs;
    std::mutex runsDone;
    std::vector<int> cellSizes(cells.size(), 0);
    ElemList::RunInParts(cells.size(), [&](size_t begin, size_t end) {
        Run run{begin, {}, 0};
        std::vector<uint32_t> metBy(numVerts, UINT32_MAX);  // the last cell, by position, to meet it
        std::vector<Vert4D*> distinct;
        for (size_t c = begin; c < end; ++c)
        {
            FetchCellCornersAhead(cells, c, end);
            Cell4D* cell = static_cast<Cell4D*>(cells[c]);
            distinct.clear();
            for (int i = 0; i < cell->mNumFaces; ++i)
            {
                const Face4D* face = cell->mFaces[i];
                for (int k = 0; k < face->mNumSides; ++k)
                {
                    Vert4D* vert = face->mVerts[k];
                    const size_t at = size_t(vert->mIndex);
                    if (metBy[at] != uint32_t(c))
                    {
                        metBy[at] = uint32_t(c);
                        distinct.push_back(vert);
                        run.verts.push_back(uint32_t(at));
                    }
                }
            }
            const int count = int(distinct.size());
            Vec4D centre;
            for (const Vert4D* vert : distinct)
                Vec4Add(centre, centre, vert->mPos);
            if (count > 0)
                Vec4Div(centre, count);
            SnapToZero(centre);
            cell->mCentre = centre;
            double radiusSq = 0.0;
            for (const Vert4D* vert : distinct)
            {
                Vec4D d;
                Vec4Sub(d, vert->mPos, centre);
                radiusSq = std::max(radiusSq, Vec4LengthSq(d));
            }
            cell->mRadius = std::sqrt(radiusSq);
            cellSizes[c] = count;
            // Not NewSlots: a failure is reported once the runs are done, from this thread.
            cell->mNumVerts = 0;
            if (!cell->mVerts.Make(size_t(count)))
            {
                ++run.failed;
                continue;
            }
            std::copy(distinct.begin(), distinct.end(), cell->mVerts.get());
            cell->mNumVerts = count;
        }
        const std::lock_guard<std::mutex> lock(runsDone);
        runs.push_back(std::move(run));
    });
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.begin < b.begin; });
    std::vector<int> cellCounts(numVerts, 0);
    size_t total = 0;
    for (const Run& run : runs)
    {
        if (run.failed > 0)
            InternalError("Polytope4D: no memory for the vertices of %d cells", run.failed);
        for (uint32_t at : run.verts)
            ++cellCounts[at];
        total += run.verts.size();
    }
    // The cells of every vertex in one array, vertex by vertex, in cell order.
    std::vector<size_t> nextOfVert(numVerts + 1, 0);
    for (size_t i = 0; i < cellCounts.size(); ++i)
        nextOfVert[i + 1] = size_t(cellCounts[i]);
    for (size_t i = 1; i < nextOfVert.size(); ++i)
        nextOfVert[i] += nextOfVert[i - 1];
    UninitLargeVector<Cell4D*> vertCells(std::max<size_t>(total, 1));
    for (const Run& run : runs)
    {
        size_t k = 0;
        for (size_t c = run.begin; k < run.verts.size(); ++c)
        {
            Cell4D* cell = static_cast<Cell4D*>(cells[c]);
            for (const size_t stop = k + size_t(cellSizes[c]); k < stop; ++k)
                vertCells[nextOfVert[run.verts[k]]++] = cell;
        }
    }
    // Each vertex names its stretch of the table, which the polytope keeps. The fill left each
    // vertex's cursor at the start of the next vertex's cells.
    for (Vert4D* vert : Verts(*this))
    {
        vert->mNumCells = cellCounts[size_t(vert->mIndex)];
        vert->mCells.Share(vertCells.data() + nextOfVert[size_t(vert->mIndex)] - size_t(vert->mNumCells));
    }
    mVertCellBlock.swap(vertCells);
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

// The side of the face at that position in the face list.
EdgeSides4D::Side SideOf(const Face4D* face, size_t position, uint8_t forward)
{
    return {FirstCellOf(face), SecondCellOf(face), uint32_t(position), forward,
            uint8_t(face->mNumCells >= 2 ? 1 : 0)};
}
}  // namespace

void Polytope4D::CreateEdges(EdgeSides4D& sides, bool hullCells, LargeVector<int>& faceSignatures)
{
    TraceScope trace("FinishPolytope: edges");
    // Each vertex's edges are matched by their far ends' numbers in slots of its own, each slot
    // holding the far end and the edge side by side; the slots are counted apart from the vertex
    // (whose count lies on another cache line than its number) and its edge array is made to size
    // at the end. Only the slots in use are ever touched. The faces, scattered in memory, are read
    // over a few threads into arrays (each face's sides and corner numbers), the edges are matched
    // and made from those arrays alone, and the faces get their edges over the threads again. Each
    // side's edge and direction are kept for gathering the sides edge by edge, with the faces'
    // cells read then; the edges get their faces as their rings are ordered. The face type step's sums
    // of the faces' edges' face counts are taken from the counts here, not from the scattered edges.
    EnsureIndices(Element4D::kVertKind);
    const std::vector<Element4D*>& verts = ElementsOf(Element4D::kVertKind);
    for (Vert4D* vert : Verts(*this))
    {
        vert->mEdges.reset();
        vert->mNumEdges = 0;
    }
    // A face side gives at most one edge at each of its ends: twice a vertex's faces is room enough.
    // A hull's vertex has a sphere about it, whose vertices, edges and faces are the vertex's edges,
    // faces and cells: 2 + faces - cells edges (Euler). Slots that few fit in the cache; should a
    // hull's vertex need more, the matching starts again with room enough.
    LargeVector<size_t> firstSlot;
    auto layOutSlots = [&](bool tight) {
        firstSlot.assign(size_t(mNumVerts) + 1, 0);
        for (size_t v = 0; v < verts.size(); ++v)
        {
            const Vert4D* vert = static_cast<const Vert4D*>(verts[v]);
            const int faces = std::max(vert->mNumFaces, 0);
            firstSlot[v + 1] = size_t(tight ? std::clamp(2 + faces - vert->mNumCells, 0, 2 * faces) : 2 * faces);
        }
        for (size_t i = 1; i < firstSlot.size(); ++i)
            firstSlot[i] += firstSlot[i - 1];
    };
    bool tight = hullCells;
    layOutSlots(tight);
    struct VertSlot
    {
        uint32_t far;
        uint32_t edge;
    };
    UninitLargeVector<VertSlot> vertSlots(std::max<size_t>(firstSlot.back(), 1));
    std::vector<int> slotsUsed(size_t(mNumVerts), 0);
    const std::vector<Element4D*>& faces = ElementsOf(Element4D::kFaceKind);
    LargeVector<size_t> firstSide(faces.size() + 1, 0);
    LargeVector<uint8_t> faceUnclear(faces.size(), 0);
    ElemList::RunInParts(faces.size(), [&](size_t begin, size_t end) {
        for (size_t f = begin; f < end; ++f)
        {
            if (f + kFacesAhead < end)
                FetchAhead(faces[f + kFacesAhead]);
            Face4D* face = static_cast<Face4D*>(faces[f]);
            const int n = std::max(face->mNumSides, 0);
            firstSide[f + 1] = size_t(n);
            faceUnclear[f] = n > kPairwiseSides || PassesAVertexTwice(face) ? 1 : 0;
        }
    });
    for (size_t f = 1; f < firstSide.size(); ++f)
        firstSide[f] += firstSide[f - 1];
    sides.known = std::find(faceUnclear.begin(), faceUnclear.end(), uint8_t(1)) == faceUnclear.end();
    UninitLargeVector<uint32_t> corners(firstSide.back());
    ElemList::RunInParts(faces.size(), [&](size_t begin, size_t end) {
        for (size_t f = begin; f < end; ++f)
        {
            if (f + kFacesAhead < end)
                FetchAhead(faces[f + kFacesAhead]);
            const Face4D* face = static_cast<const Face4D*>(faces[f]);
            uint32_t* out = corners.data() + firstSide[f];
            for (size_t i = 0; i < firstSide[f + 1] - firstSide[f]; ++i)
                out[i] = uint32_t(face->mVerts[i]->mIndex);
        }
    });
    LargeVector<uint32_t> faceCounts;
    LargeVector<uint32_t> firstEnds, secondEnds;
    // A hull has as many edges as its vertices and faces less its cells (Euler): room made once, not
    // grown a doubling at a time.
    if (hullCells)
    {
        const size_t expected = size_t(std::max(mNumVerts + mNumFaces - mNumCells, 0));
        firstEnds.reserve(expected);
        secondEnds.reserve(expected);
        faceCounts.reserve(expected);
    }
    UninitLargeVector<uint32_t> sideEdges(corners.size());
    UninitLargeVector<uint8_t> sideForward(corners.size());
    // False when a vertex has no room left: with tight room the matching is then run again.
    auto append = [&](uint32_t at, uint32_t far, uint32_t number) {
        const size_t slot = firstSlot[at] + size_t(slotsUsed[at]);
        if (slot >= firstSlot[size_t(at) + 1])
        {
            if (!tight)
                InternalError("Polytope4D::CreateEdges(): no room for edge at vertex %d", int(at) + 1);
            return false;
        }
        vertSlots[slot] = {far, number};
        ++slotsUsed[at];
        return true;
    };
    // The edges are numbered in the order the faces' sides first meet them, and made afterwards in
    // that order. Each side's slots are those of a vertex anywhere in memory: asked for a few faces
    // ahead.
    auto match = [&]() {
        firstEnds.clear();
        secondEnds.clear();
        faceCounts.clear();
        std::fill(slotsUsed.begin(), slotsUsed.end(), 0);
        constexpr size_t kSlotsAhead = 4;
        for (size_t f = 0; f < faces.size(); ++f)
        {
            if (f + kSlotsAhead < faces.size())
            {
                for (size_t i = firstSide[f + kSlotsAhead]; i < firstSide[f + kSlotsAhead + 1]; ++i)
                {
                    const uint32_t at = corners[i];
                    FetchAhead(vertSlots.data() + firstSlot[at]);
                    FetchAhead(&slotsUsed[at]);
                }
            }
            const size_t first = firstSide[f];
            const size_t n = firstSide[f + 1] - first;
            for (size_t i = 0; i < n; ++i)
            {
                const uint32_t ia = corners[first + i];
                const uint32_t ib = corners[first + (i + 1) % n];
                const VertSlot* slots = vertSlots.data() + firstSlot[ia];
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
                    number = uint32_t(firstEnds.size());
                    firstEnds.push_back(ia);
                    secondEnds.push_back(ib);
                    faceCounts.push_back(0);
                    const bool roomAtA = append(ia, ib, number);
                    if (!roomAtA || (ib != ia && !append(ib, ia, number)))
                    {
                        if (tight)
                            return false;
                    }
                }
                ++faceCounts[number];
                sideEdges[first + i] = number;
                sideForward[first + i] = firstEnds[number] == ia ? 1 : 0;
            }
        }
        return true;
    };
    if (!match())
    {
        tight = false;
        layOutSlots(tight);
        UninitLargeVector<VertSlot>(std::max<size_t>(firstSlot.back(), 1)).swap(vertSlots);
        match();
    }
    LargeVector<Edge4D*> made(firstEnds.size());
    std::vector<Element4D*>& edgeList = mIndexArrays[Element4D::kEdgeKind];
    if (edgeList.size() == size_t(mNumEdges))
        edgeList.reserve(edgeList.size() + made.size());
    // Each edge gets its room for its faces and cells as it is made, while its record is at hand: a
    // hull's edge records outgrow the cache, and a second pass read them all again.
    constexpr size_t kEndsAhead = 8;
    bool roomForRings = true;
    for (size_t e = 0; e < made.size(); ++e)
    {
        if (e + kEndsAhead < made.size())
        {
            FetchAhead(verts[firstEnds[e + kEndsAhead]]);
            FetchAhead(verts[secondEnds[e + kEndsAhead]]);
        }
        Edge4D* edge =
            NewEdge(static_cast<Vert4D*>(verts[firstEnds[e]]), static_cast<Vert4D*>(verts[secondEnds[e]]));
        made[e] = edge;
        const int count = int(faceCounts[e]);
        edge->mNumFaces = count;
        if (!MakeSlots(edge->mFaces, size_t(count)) || !MakeSlots(edge->mCells, size_t(count)))
        {
            InternalError("Polytope4D: no memory for %d elements", count);
            edge->mFaces.reset();
            edge->mCells.reset();
            edge->mNumFaces = 0;
            roomForRings = false;
        }
    }
    faceSignatures.assign(faces.size(), 0);
    ElemList::RunInParts(faces.size(), [&](size_t begin, size_t end) {
        for (size_t f = begin; f < end; ++f)
        {
            if (f + kFacesAhead < end)
                FetchAhead(faces[f + kFacesAhead]);
            Face4D* face = static_cast<Face4D*>(faces[f]);
            int signature = 0;
            for (size_t i = firstSide[f]; i < firstSide[f + 1]; ++i)
            {
                face->mEdges[i - firstSide[f]] = made[sideEdges[i]];
                signature += int(faceCounts[sideEdges[i]]);
            }
            faceSignatures[f] = signature;
        }
    });
    mCurrentEdge = FirstEdge(*this);
    // Every vertex's edges in one table, vertex after vertex, which the polytope keeps: each vertex
    // names its stretch.
    size_t vertEdgeCount = 0;
    for (const int used : slotsUsed)
        vertEdgeCount += size_t(used);
    UninitLargeVector<Edge4D*> vertEdges(std::max<size_t>(vertEdgeCount, 1));
    size_t vertEdgeAt = 0;
    for (Vert4D* vert : Verts(*this))
    {
        vert->mNumEdges = slotsUsed[size_t(vert->mIndex)];
        Edge4D** stretch = vertEdges.data() + vertEdgeAt;
        const VertSlot* slots = vertSlots.data() + firstSlot[size_t(vert->mIndex)];
        for (int k = 0; k < vert->mNumEdges; ++k)
            stretch[k] = made[slots[k].edge];
        vert->mEdges.Share(stretch);
        vertEdgeAt += size_t(vert->mNumEdges);
    }
    mVertEdgeBlock.swap(vertEdges);
    // The sides of every edge gathered in one array, in the order the faces name them. Edge e's
    // cursor is start[e + 1], from where its sides begin on to where they end, which is where the
    // next edge's begin: the cursors end as the starts. Each face's cells are read as its sides
    // are placed, the faces in list order.
    LargeVector<size_t>& start = sides.start;
    start.assign(made.size() + 1, 0);
    for (size_t e = 0; e + 1 < made.size(); ++e)
        start[e + 2] = start[e + 1] + faceCounts[e];
    const size_t numSides = sideEdges.size();
    sides.slots.resize(std::max<size_t>(numSides, 1));
    // Each side's edge's cursor, then its slot, lie anywhere: asked for in two stages ahead.
    constexpr size_t kCursorsAhead = 32, kSlotsAhead = 16;
    for (size_t f = 0; f < faces.size(); ++f)
    {
        if (f + kFacesAhead < faces.size())
            FetchAhead(&static_cast<const Face4D*>(faces[f + kFacesAhead])->mCells);
        const EdgeSides4D::Side cells = SideOf(static_cast<Face4D*>(faces[f]), f, 0);
        for (size_t side = firstSide[f]; side < firstSide[f + 1]; ++side)
        {
            if (side + kCursorsAhead < numSides)
                FetchAhead(&start[sideEdges[side + kCursorsAhead] + 1]);
            if (side + kSlotsAhead < numSides)
                FetchAhead(&sides.slots[start[sideEdges[side + kSlotsAhead] + 1]]);
            EdgeSides4D::Side& slot = sides.slots[start[sideEdges[side] + 1]++];
            slot = cells;
            slot.forward = sideForward[side];
        }
    }
    if (!roomForRings)
    {
        sides.known = false;
        LargeVector<int>().swap(faceSignatures);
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
    if (!MakeSlots(extra->mFaces, size_t(moved)) || !MakeSlots(extra->mCells, size_t(moved)))
    {
        InternalError("Polytope4D: no memory for %d elements", moved);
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
    EnsureIndices(Element4D::kFaceKind);
    const std::vector<Element4D*>& faces = ElementsOf(Element4D::kFaceKind);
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
            ring = sides.slots.data() + sides.start[at];
        }
        else
        {
            ownSides.clear();
            for (int k = 0; k < n; ++k)
                ownSides.push_back(SideOf(edge->mFaces[k], size_t(edge->mFaces[k]->mIndex), 0));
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
            edge->mFaces[k] = static_cast<Face4D*>(faces[ring[k].face]);
        const bool closed = !open && b == ring[0].second;
        if (oriented && at < gathered && !(closed && i + 1 == n && RingOrientsAlike(ring, cells, n)))
            oriented = false;
        if (!closed)
        {
            // A face on more than two cells in the ring is damage, told even on a polytope known
            // to be open.
            bool damaged = false;
            for (int k = 0; k < n && !damaged; ++k)
                damaged = edge->mFaces[k]->mNumCells > 2;
            if (!reportedOpen && (damaged || !(mFlags & kOpenRimKnown)))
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

void Polytope4D::FillEdgeArrays(LargeVector<int>& ringSignatures)
{
    TraceScope trace("FinishPolytope: edges of vertices and cells");
    // Each cell's edges in edge order, as many times as its rings name it. The rings' cells are read
    // by number over a few threads, the cells' edges gathered in one array from those numbers, and
    // each cell's array made from it over the threads again. The edge type step's ring sums are
    // taken in the same reads, the face count lying beside the number in the cell's record.
    EnsureIndices(Element4D::kCellKind);
    const std::vector<Element4D*>& edges = ElementsOf(Element4D::kEdgeKind);
    const std::vector<Element4D*>& cells = ElementsOf(Element4D::kCellKind);
    LargeVector<size_t> firstOfEdge(edges.size() + 1, 0);
    for (size_t e = 0; e < edges.size(); ++e)
    {
        const Edge4D* edge = static_cast<const Edge4D*>(edges[e]);
        firstOfEdge[e + 1] = firstOfEdge[e] + size_t(edge->mCells ? std::max(edge->mNumFaces, 0) : 0);
    }
    UninitLargeVector<uint32_t> ringCells(firstOfEdge.back());
    ringSignatures.assign(edges.size(), 0);
    ElemList::RunInParts(edges.size(), [&](size_t begin, size_t end) {
        for (size_t e = begin; e < end; ++e)
        {
            const Edge4D* edge = static_cast<const Edge4D*>(edges[e]);
            int signature = 0;
            for (size_t k = firstOfEdge[e]; k < firstOfEdge[e + 1]; ++k)
            {
                const Cell4D* cell = edge->mCells[k - firstOfEdge[e]];
                ringCells[k] = cell ? uint32_t(cell->mIndex) : UINT32_MAX;
                if (cell)
                    signature += cell->mNumFaces;
            }
            ringSignatures[e] = signature;
        }
    });
    LargeVector<size_t> firstOfCell;
    const LargeVector<Edge4D*> cellEdges = GatherByNumber<Edge4D>(edges, firstOfEdge, ringCells, cells.size(), firstOfCell);
    HandOutArrays(cells, firstOfCell, cellEdges, &Cell4D::mEdges, &Cell4D::mNumEdges);
}

void Polytope4D::SetPlaneEqns(bool force)
{
    TraceScope trace("Polytope4D::SetPlaneEqns");
    if (mNumVerts < 4)
        return;
    // Each cell's hyperplane is its own. A cell whose faces span none is tried again afterwards on
    // this thread, which traces it.
    std::vector<uint8_t> failed(size_t(mNumCells), 0);
    VisitCellsFetchedAheadInParts(*this, [&](Cell4D* cell, size_t at) {
        failed[at] = cell->SetPlaneEqn(force, true) ? 0 : 1;
    });
    const std::vector<Element4D*>& cells = ElementsOf(Element4D::kCellKind);
    for (size_t at = 0; at < failed.size(); ++at)
    {
        if (failed[at])
            static_cast<Cell4D*>(cells[at])->SetPlaneEqn(force);
    }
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
