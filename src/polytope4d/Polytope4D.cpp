/*
 * Owns the elements of a 4D polytope and makes, deletes, numbers, marks, scales and copies them.
 * Vertices, edges, faces and cells each have a linked list, a count, an array for access by
 * position and a flag saying that the stored indices match the list order. Adding and deleting
 * keep the list and count exact but may leave the array or the indices stale, and ElementsOf and
 * EnsureIndices repair those on demand. Copy and MakeCompound make vertices first, then faces,
 * then cells, because each step finds its parts by index among the elements made before it.
 */
#include "polytope4d/Polytope4D.h"

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "model/RenderMesh.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/PolyPolytope4D.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <new>
#include <utility>

namespace
{
// Both queries are shared by all polytopes and set from outside. Until this one is set, the answer
// is that the model shows its own side.
Polytope4D::ShowsDualQuery gShowsDual = nullptr;
// Without this query every cell counts as shown.
Polytope4D::CellShownQuery gCellShown = nullptr;

bool CurrentModelShowsDual()
{
    return gShowsDual && gShowsDual();
}

// The types belong to their pool, so the list is simply forgotten and the pool emptied, with no
// walk that deletes them one by one.
template <class Type>
void DeleteTypeList(Type*& head, Type*& tail, TypePool4D<Type>& pool)
{
    head = tail = nullptr;
    pool.Clear();
}

using Lists4D::Next;
}  // namespace

Polytope4D::Polytope4D()
    : mSectionMesh(std::make_unique<RenderMesh>()),
      mRenderNet3D(std::make_unique<RenderMesh>()),
      mCellMesh(std::make_unique<RenderMesh>()),
      mVertFigureMesh(std::make_unique<RenderMesh>())
{
    // A model can hold a polytope only once one is made: the model's 4D branches come with it.
    InstallPolytope4DCalls();
    // Has to follow the making of the four meshes, because Init resets them.
    Init();
}

Polytope4D::~Polytope4D()
{
    // The lists hold plain pointers, so the elements and an owned dual are freed only by an
    // explicit call.
    Clear();
}

void Polytope4D::SetShowsDualQuery(ShowsDualQuery query)
{
    gShowsDual = query;
}

void Polytope4D::SetCellShownQuery(CellShownQuery query)
{
    gCellShown = query;
}

bool Polytope4D::IsCellShown(void* view, const Cell4D* cell)
{
    return !gCellShown || gCellShown(view, cell);
}

// Puts every field into the empty state without freeing anything. Called on a filled polytope it
// would lose the elements, which is why Clear releases them first.
void Polytope4D::Init()
{
    // An empty list is correctly numbered, so all four flags start raised. The assignment also
    // drops all other flags, kIsDual among them.
    mFlags = kVertIndicesValid | kEdgeIndicesValid | kFaceIndicesValid | kCellIndicesValid;
    mNumCells = mNumFaces = mNumEdges = mNumVerts = mNumTranslucentCells = 0;
    mFirstVert = mLastVert = mFirstEdge = mLastEdge = nullptr;
    mFirstFace = mLastFace = mFirstCell = mLastCell = nullptr;
    mFirstVertType = mLastVertType = nullptr;
    mFirstEdgeType = mLastEdgeType = nullptr;
    mFirstFaceType = mLastFaceType = nullptr;
    mFirstCellType = mLastCellType = nullptr;
    mFirstPart = mLastPart = nullptr;
    mCurrentCell = nullptr;
    mCurrentFace = nullptr;
    mCurrentEdge = nullptr;
    mCurrentVert = nullptr;
    mScale = 1.0;
    mMidRadius = 1.0;
    mVolume = 9.99999e99;
    // No real length is negative, so -1 cannot be mistaken for one.
    mMinEdgeLength = mMaxEdgeLength = -1.0;
    mDual = nullptr;
    mDualFailed = false;
    mPointTree.reset();
    // Serials start again from 0, so they order vertices only within one filling of the polytope.
    mNextVertSerial = 0;
    mSectionExitErrorShown = false;
    mNetRecords.clear();
    mNetEndIndices.clear();
    mNumNets = 0;
    for (RenderMesh* mesh : {mSectionMesh.get(), mRenderNet3D.get(), mCellMesh.get(), mVertFigureMesh.get()})
    {
        if (mesh)
            mesh->Reset();
    }
    for (std::vector<Element4D*>& array : mIndexArrays)
        array.clear();
}

// Frees all that the polytope owns and leaves it empty and ready to be filled again. Pointers to
// its elements held elsewhere are invalid afterwards.
void Polytope4D::Clear()
{
    ListDeleteAll(mFirstCell, mLastCell);
    ListDeleteAll(mFirstFace, mLastFace);
    ListDeleteAll(mFirstEdge, mLastEdge);
    ListDeleteAll(mFirstVert, mLastVert);
    // Swapping with an empty temporary gives the storage back at the end of the statement, where
    // clear() could keep it as spare capacity.
    LargeVector<Face4D*>().swap(mVertFaceBlock);
    UninitLargeVector<Edge4D*>().swap(mVertEdgeBlock);
    UninitLargeVector<Cell4D*>().swap(mVertCellBlock);
    DeleteTypeList(mFirstVertType, mLastVertType, mVertTypePool);
    DeleteTypeList(mFirstEdgeType, mLastEdgeType, mEdgeTypePool);
    DeleteTypeList(mFirstFaceType, mLastFaceType, mFaceTypePool);
    DeleteTypeList(mFirstCellType, mLastCellType, mCellTypePool);
    DeleteParts();
    // Only the side without kIsDual deletes its partner; otherwise two polytopes pointing at each
    // other would each delete the other. The test must come before Init, which resets both the
    // flag and the pointer.
    if (mDual && !(mFlags & kIsDual))
        delete mDual;
    Init();
}

namespace
{
// A complete array of the kind grows with the list; any other is gathered again when asked for.
template <class Elem>
Elem* LinkNew(Elem* elem, Polytope4D* owner, Element4D*& head, Element4D*& tail, int& count,
              std::vector<Element4D*>& array)
{
    if (!elem)
        return nullptr;
    elem->mOwner = owner;
    // Counts on from the last element and not from the count. With 0, 1, 2 and the middle one
    // deleted, the list holds 0, 2 and a new element gets 3. The validity flag is down by then,
    // and EnsureIndices makes it 0, 1, 2.
    elem->mIndex = tail ? tail->mIndex + 1 : 0;
    // Compared before the count goes up: equal sizes mean that the array held every earlier
    // element. An empty array for an empty list passes too, so a polytope built from scratch keeps
    // its arrays complete.
    if (array.size() == size_t(count))
        array.push_back(elem);
    else
        array.clear();
    ListAppend<Element4D>(elem, head, tail);
    ++count;
    return elem;
}
}  // namespace

Vert4D* Polytope4D::NewVert(const Vec4D* pos)
{
    Vert4D* vert =
        LinkNew(new Vert4D, this, mFirstVert, mLastVert, mNumVerts, mIndexArrays[Element4D::kVertKind]);
    // Unlike mIndex, a serial is not changed by deletions or renumbering, so NewEdge can rely on
    // it for the order of the ends.
    vert->mSerial = mNextVertSerial++;
    if (pos)
    {
        // Coordinates within tolerance of zero become exactly 0.0, which removes rounding noise
        // left by the caller's arithmetic.
        for (int axis = 0; axis < 4; ++axis)
            vert->mPos[axis] = IsZeroTol((*pos)[axis], kTol) ? 0.0 : (*pos)[axis];
    }
    return vert;
}

Edge4D* Polytope4D::NewEdge(Vert4D* a, Vert4D* b)
{
    Edge4D* edge =
        LinkNew(new Edge4D, this, mFirstEdge, mLastEdge, mNumEdges, mIndexArrays[Element4D::kEdgeKind]);
    // Creation order, not addresses: edge vectors and everything built from them come out the same
    // in every run.
    if (a && b && b->mSerial < a->mSerial)
        std::swap(a, b);
    // Either end may be null, in which case the given order stays. The edge is not entered in the
    // edge lists of its vertices here.
    edge->mVerts[0] = a;
    edge->mVerts[1] = b;
    return edge;
}

Face4D* Polytope4D::NewFace(int numSides)
{
    return LinkNew(new Face4D(numSides), this, mFirstFace, mLastFace, mNumFaces,
                   mIndexArrays[Element4D::kFaceKind]);
}

Cell4D* Polytope4D::NewCell(int numFaces)
{
    return LinkNew(new Cell4D(numFaces), this, mFirstCell, mLastCell, mNumCells,
                   mIndexArrays[Element4D::kCellKind]);
}

// For callers that add faces one at a time. A tetrahedron, the solid with the fewest faces, has
// four, so the reserved room fits the smallest cell.
Cell4D* Polytope4D::NewEmptyCell()
{
    Cell4D* cell = NewCell(0);
    cell->ReserveFaces(4);
    return cell;
}

// Takes an element out of its list and frees it. kind must be the element's own, since it picks
// the list, count and flag. Faces, cells or edges that still refer to the element are not updated
// here, so the caller must see to them.
void Polytope4D::DeleteElement(Element4D* elem, uint32_t kind)
{
    static constexpr uint32_t kValid[4] = {kVertIndicesValid, kEdgeIndicesValid, kFaceIndicesValid,
                                           kCellIndicesValid};
    Element4D** lists[4][2] = {{&mFirstVert, &mLastVert},
                               {&mFirstEdge, &mLastEdge},
                               {&mFirstFace, &mLastFace},
                               {&mFirstCell, &mLastCell}};
    int* counts[4] = {&mNumVerts, &mNumEdges, &mNumFaces, &mNumCells};
    // Only elements behind the deleted one get a wrong index. Deleting the last of 0, 1, 2 leaves
    // 0, 1, which is still right, so the flag may stay.
    if (elem->next)
        mFlags &= ~kValid[kind];
    // The array would otherwise keep a pointer to freed memory. ElementsOf gathers it again from
    // the list.
    mIndexArrays[kind].clear();
    ListRemove(elem, *lists[kind][0], *lists[kind][1]);
    delete elem;
    --*counts[kind];
}

void Polytope4D::DeleteVert(Vert4D* vert)
{
    if (!vert)
        return;
    const bool wasCurrent = vert == mCurrentVert;
    // The tree would hand back the deleted vertex; FindOrCreateVert builds it again from the list.
    mPointTree.reset();
    DeleteElement(vert, Element4D::kVertKind);
    // With no vertices left the list head is null, and so is the current vertex.
    if (wasCurrent)
        mCurrentVert = static_cast<Vert4D*>(mFirstVert);
}

void Polytope4D::DeleteFace(Face4D* face)
{
    if (!face)
        return;
    const bool wasCurrent = face == mCurrentFace;
    DeleteElement(face, Element4D::kFaceKind);
    if (wasCurrent)
        mCurrentFace = static_cast<Face4D*>(mFirstFace);
}

void Polytope4D::DeleteCell(Cell4D* cell)
{
    if (!cell)
        return;
    const bool wasCurrent = cell == mCurrentCell;
    // The opacity has to be read while the cell still exists.
    if (cell->mOpacity < 1.0f)
        --mNumTranslucentCells;
    DeleteElement(cell, Element4D::kCellKind);
    if (wasCurrent)
        mCurrentCell = static_cast<Cell4D*>(mFirstCell);
}

// Makes each mIndex equal to the element's position in its list. It costs a walk over the whole
// kind, but only after something has lowered the flag.
void Polytope4D::EnsureIndices(uint32_t kind)
{
    static constexpr uint32_t kValid[4] = {kVertIndicesValid, kEdgeIndicesValid, kFaceIndicesValid,
                                           kCellIndicesValid};
    // The kinds index the tables; a validity flag passed for a kind would read past them.
    if (kind > Element4D::kCellKind)
    {
        InternalError("Polytope4D::EnsureIndices(): no element kind %u", unsigned(kind));
        return;
    }
    if (mFlags & kValid[kind])
        return;
    int i = 0;
    for (Element4D* e : ElementsOf(kind))
        e->mIndex = i++;
    mFlags |= kValid[kind];
}

// Returns the elements of a kind in list order. The reference is good only until an element of
// that kind is added or deleted, since both change the array.
const std::vector<Element4D*>& Polytope4D::ElementsOf(uint32_t kind)
{
    const int counts[4] = {mNumVerts, mNumEdges, mNumFaces, mNumCells};
    std::vector<Element4D*>& array = mIndexArrays[kind];
    // The size alone tells whether the array is stale, because a deletion empties it and LinkNew
    // either extends a complete one or empties it. After deleting one of five, the sizes are 0 and
    // 4 and the array is gathered again.
    if (int(array.size()) != counts[kind])
    {
        Element4D* heads[4] = {mFirstVert, mFirstEdge, mFirstFace, mFirstCell};
        array.clear();
        array.reserve(size_t(std::max(counts[kind], 0)));
        for (Element4D* e = heads[kind]; e; e = e->next)
            array.push_back(e);
    }
    return array;
}

// Finds an element by its position in the list, whatever its mIndex says. The first call after a
// change may walk the list, and later ones are direct lookups. An index of -1 gives null, which
// Copy relies on for parts that were not chosen.
Element4D* Polytope4D::ElementAt(uint32_t kind, int i)
{
    const int counts[4] = {mNumVerts, mNumEdges, mNumFaces, mNumCells};
    if (i < 0 || i >= counts[kind])
        return nullptr;
    const std::vector<Element4D*>& array = ElementsOf(kind);
    // Catches a list whose length disagrees with its count, where the position could lie outside
    // the array.
    if (int(array.size()) != counts[kind])
        return nullptr;
    return array[size_t(i)];
}

Vert4D* Polytope4D::GetVert(int i)
{
    return static_cast<Vert4D*>(ElementAt(Element4D::kVertKind, i));
}

Edge4D* Polytope4D::GetEdge(int i)
{
    return static_cast<Edge4D*>(ElementAt(Element4D::kEdgeKind, i));
}

Face4D* Polytope4D::GetFace(int i)
{
    return static_cast<Face4D*>(ElementAt(Element4D::kFaceKind, i));
}

Cell4D* Polytope4D::GetCell(int i)
{
    return static_cast<Cell4D*>(ElementAt(Element4D::kCellKind, i));
}

// A selected cell comes first, then the dual's current cell while the model shows the dual, then
// this polytope's own. Passing own as true skips only the dual, not the selection. The getters for
// faces, edges and vertices follow the same order.
Cell4D* Polytope4D::GetCurrentCell(bool own)
{
    if (Cell4D* selected = GetSelection4D().mCell)
        return selected;
    if (!own && CurrentModelShowsDual())
    {
        Polytope4D* dual = GetDual();
        // When the dual is shown but cannot be had, the answer is null and not a cell of the side
        // that is out of view.
        return dual ? dual->mCurrentCell : nullptr;
    }
    return mCurrentCell;
}

Face4D* Polytope4D::GetCurrentFace(bool own)
{
    if (Face4D* selected = GetSelection4D().mFace)
        return selected;
    if (!own && CurrentModelShowsDual())
    {
        Polytope4D* dual = GetDual();
        return dual ? dual->mCurrentFace : nullptr;
    }
    return mCurrentFace;
}

Edge4D* Polytope4D::GetCurrentEdge(bool own)
{
    if (Edge4D* selected = GetSelection4D().mEdge)
        return selected;
    if (!own && CurrentModelShowsDual())
    {
        Polytope4D* dual = GetDual();
        return dual ? dual->mCurrentEdge : nullptr;
    }
    return mCurrentEdge;
}

Vert4D* Polytope4D::GetCurrentVert(bool own)
{
    if (Vert4D* selected = GetSelection4D().mVert)
        return selected;
    if (!own && CurrentModelShowsDual())
    {
        Polytope4D* dual = GetDual();
        return dual ? dual->mCurrentVert : nullptr;
    }
    return mCurrentVert;
}

// Any one of the three flags, or no polytope at all, gives the neutral radius 1, so a caller can
// scale by the result without a test.
double Polytope4D::GetRadius(const Polytope4D* polytope)
{
    if (!polytope || (polytope->mFlags & (kNoCellsFormed | kNotClosed | kNoFiniteDual)))
        return 1.0;
    return polytope->mMidRadius;
}

// Adds genus - 1 for each part to a start of 1. Parts of genus 2 and 3 give 1 + 1 + 2 = 4, a
// single part gives its own genus, and an empty part list gives 1.
int Polytope4D::GetGenus() const
{
    int genus = 1;
    for (const Part4D* part = mFirstPart; part; part = part->mNext)
        genus += part->GetGenus() - 1;
    return genus;
}

int Polytope4D::GetNumParts() const
{
    int n = 0;
    for (const Part4D* part = mFirstPart; part; part = part->mNext)
        ++n;
    return n;
}

// Counts from 0. A number past the last part runs off the list and returns null.
Part4D* Polytope4D::GetPart(int n) const
{
    if (n < 0)
        return nullptr;
    Part4D* part = mFirstPart;
    for (; part && n > 0; --n)
        part = part->mNext;
    return part;
}

void Polytope4D::Scale(double factor)
{
    // A factor this close to 1 is skipped, so repeated calls do not add rounding errors to the
    // coordinates for nothing.
    if (kRatioLow <= factor && factor <= kRatioHigh)
        return;
    for (Element4D* e = mFirstVert; e; e = e->next)
        Vec4Scale(static_cast<Vert4D*>(e)->mPos, factor);
    for (Element4D* e = mFirstCell; e; e = e->next)
    {
        Cell4D* cell = static_cast<Cell4D*>(e);
        Vec4Scale(cell->mCentre, factor);
        cell->mRadius *= factor;
        // A plane's distance from the origin grows with the lengths, while its normal is only a
        // direction and stays. mScale is not touched either, so a caller that works it into the
        // coordinates must set it to 1 itself.
        cell->mPlane.d *= factor;
    }
}

// Marks the part that holds the current cell by spreading from cell to neighbouring cell, and
// unless cellsOnly is set also marks the faces and corners met on the way. Edges get no mark. The
// marks must be clear beforehand, since a cell already marked stops the search there, and the
// caller removes them with ClearMarks.
bool Polytope4D::MarkParts(bool cellsOnly, bool requireSeveral)
{
    if (requireSeveral && GetNumParts() < 2)
    {
        ErrorMessage("Polytope only has one part");
        return false;
    }
    // Without a current cell nothing is marked, yet the call succeeds. Copy then finds no element
    // for kCopyOnlyPart and takes all of them for kCopyWithoutPart.
    if (!mCurrentCell)
        return true;
    std::deque<Cell4D*> queue{mCurrentCell};
    mCurrentCell->mFlags |= Element4D::kMark;
    while (!queue.empty())
    {
        Cell4D* cell = queue.front();
        queue.pop_front();
        for (int i = 0; i < cell->mNumFaces; ++i)
        {
            Face4D* face = cell->mFaces[i];
            if (!face)
                continue;
            if (!cellsOnly)
            {
                face->mFlags |= Element4D::kMark;
                for (int k = 0; k < face->mNumSides; ++k)
                {
                    if (face->mVerts[k])
                        face->mVerts[k]->mFlags |= Element4D::kMark;
                }
            }
            Cell4D* other = cell->GetNeighbour(i);
            // Cells are marked when they enter the queue and not when they leave it, so a cell
            // reached through several faces is queued once. A missing neighbour simply ends the
            // search in that direction.
            if (other && !(other->mFlags & Element4D::kMark))
            {
                other->mFlags |= Element4D::kMark;
                queue.push_back(other);
            }
        }
    }
    return true;
}

void Polytope4D::ClearMarks()
{
    for (Element4D* heads : {mFirstVert, mFirstEdge, mFirstFace, mFirstCell})
    {
        for (Element4D* e = heads; e; e = e->next)
            e->mFlags &= ~Element4D::kMark;
    }
}

// Brings colours set on the dual back to this side. Vertex i corresponds to the dual's cell i and
// face i to the dual's edge i, so the match depends on both lists keeping their order. A vertex or
// face without a partner keeps its own colour.
void Polytope4D::CopyColorsFromDual()
{
    // Reads mDual directly, so no dual is made just for its colours, and a polytope that is itself
    // a dual takes none.
    Polytope4D* dual = (mFlags & kIsDual) ? nullptr : mDual;
    if (!dual)
        return;
    for (Element4D* e = mFirstVert; e; e = e->next)
    {
        Vert4D* vert = static_cast<Vert4D*>(e);
        if (Cell4D* cell = dual->GetCell(Vert4D::GetIndex(vert)))
        {
            vert->mColor = cell->mColor;
            vert->mOpacity = cell->mOpacity;
        }
    }
    for (Element4D* e = mFirstFace; e; e = e->next)
    {
        if (Edge4D* edge = dual->GetEdge(Face4D::GetIndex(static_cast<Face4D*>(e))))
            e->mColor = edge->mColor;
    }
}

namespace
{
// The source's edges with their rings, and the edge lists of the copy's vertices, faces and cells,
// all by index. The copy holds every vertex, face and cell of the source.
void CopyEdges(Polytope4D& source, Polytope4D& copy)
{
    for (Element4D* e = source.mFirstEdge; e; e = e->next)
    {
        const Edge4D* from = static_cast<Edge4D*>(e);
        Edge4D* to = copy.NewEdge(copy.GetVert(Vert4D::GetIndex(from->mVerts[0])),
                                  copy.GetVert(Vert4D::GetIndex(from->mVerts[1])));
        // The ends in the source's order, which the edge types may have set.
        to->mVerts[0] = copy.GetVert(Vert4D::GetIndex(from->mVerts[0]));
        to->mVerts[1] = copy.GetVert(Vert4D::GetIndex(from->mVerts[1]));
        to->mColor = from->mColor;
        to->mFlags = from->mFlags;
        if (from == source.mCurrentEdge)
            copy.mCurrentEdge = to;
        // The two arrays of a ring run side by side, with mNumFaces as the length of both.
        if (from->mFaces && from->mCells && from->mNumFaces > 0)
        {
            // If memory for either array runs out, both are dropped and the count is not set, so
            // the edge has no ring at all and not half of one.
            if (!MakeSlots(to->mFaces, size_t(from->mNumFaces)) || !MakeSlots(to->mCells, size_t(from->mNumFaces)))
            {
                to->mFaces.reset();
                to->mCells.reset();
                continue;
            }
            to->mNumFaces = from->mNumFaces;
            for (int k = 0; k < from->mNumFaces; ++k)
            {
                to->mFaces[k] = copy.GetFace(Face4D::GetIndex(from->mFaces[k]));
                to->mCells[k] = copy.GetCell(Cell4D::GetIndex(from->mCells[k]));
            }
        }
    }
    // Shared by vertices and cells. The count is written last, so a source without edges or a
    // failed allocation leaves an empty list with count 0.
    auto copyList = [&](Edge4D* const* edges, int count, auto& out, int32_t& outCount) {
        out.reset();
        outCount = 0;
        if (!edges || count <= 0 || !MakeSlots(out, size_t(count)))
            return;
        for (int i = 0; i < count; ++i)
            out[i] = copy.GetEdge(Edge4D::GetIndex(edges[i]));
        outCount = count;
    };
    Element4D* to = copy.mFirstVert;
    // Walks both lists in step, which pairs the right elements only because the copy was made in
    // the source's order with nothing left out.
    for (Element4D* e = source.mFirstVert; e && to; e = e->next, to = to->next)
    {
        const Vert4D* from = static_cast<Vert4D*>(e);
        Vert4D* vert = static_cast<Vert4D*>(to);
        copyList(from->mEdges.get(), from->mNumEdges, vert->mEdges, vert->mNumEdges);
    }
    to = copy.mFirstFace;
    for (Element4D* e = source.mFirstFace; e && to; e = e->next, to = to->next)
    {
        const Face4D* from = static_cast<Face4D*>(e);
        Face4D* face = static_cast<Face4D*>(to);
        for (int k = 0; k < face->mNumSides && k < from->mNumSides; ++k)
            face->mEdges[k] = copy.GetEdge(Edge4D::GetIndex(from->mEdges[k]));
    }
    to = copy.mFirstCell;
    for (Element4D* e = source.mFirstCell; e && to; e = e->next, to = to->next)
    {
        const Cell4D* from = static_cast<Cell4D*>(e);
        Cell4D* cell = static_cast<Cell4D*>(to);
        copyList(from->mEdges.get(), from->mNumEdges, cell->mEdges, cell->mNumEdges);
    }
}
}  // namespace

// Makes a new polytope from the whole source or from a choice of its parts, and returns null for
// no source or when a part is asked of a single-part polytope. The source is not only read: it may
// take colours from its dual, and a choice of parts marks and renumbers it for a while.
std::unique_ptr<Polytope4D> Polytope4D::Copy(Polytope4D* source, int options)
{
    if (!source)
        return nullptr;
    const bool partChoice = (options & (kCopyWithoutPart | kCopyOnlyPart)) != 0;
    // The mark bit a chosen element must have: set for kCopyOnlyPart, clear for kCopyWithoutPart.
    // If both options are given, kCopyOnlyPart decides.
    const uint32_t wanted = (options & kCopyOnlyPart) ? Element4D::kMark : 0;
    auto selected = [&](const Element4D* e) { return !partChoice || (e->mFlags & Element4D::kMark) == wanted; };

    if (partChoice)
    {
        // The false argument has vertices and faces marked as well, since the choice is made for
        // them separately from the cells.
        if (!source->MarkParts(false, true))
            return nullptr;
        // Number the chosen elements so that the copy's faces and cells find their corners by index.
        for (Element4D* head : {source->mFirstVert, source->mFirstFace, source->mFirstCell})
        {
            // Chosen elements are numbered in the order in which the copy will create them. If the
            // first, third and fourth of five vertices are chosen, they become 0, -1, 1, 2, -1,
            // and the copy's vertex 1 is the source's third.
            int i = 0;
            for (Element4D* e = head; e; e = e->next)
                e->mIndex = selected(e) ? i++ : -1;
        }
        // These numbers are not list positions, but raising the flags keeps EnsureIndices from
        // overwriting them before the copy is done.
        source->mFlags |= kVertIndicesValid | kFaceIndicesValid | kCellIndicesValid;
    }
    source->CopyColorsFromDual();

    auto copy = std::make_unique<Polytope4D>();
    for (Element4D* e = source->mFirstVert; e; e = e->next)
    {
        if (!selected(e))
            continue;
        const Vert4D* from = static_cast<Vert4D*>(e);
        Vert4D* to = copy->NewVert(&from->mPos);
        to->mColor = from->mColor;
        to->mOpacity = from->mOpacity;
        // If the current vertex is not among the chosen ones, this step leaves the copy's current
        // vertex null.
        if (from == source->mCurrentVert)
            copy->mCurrentVert = to;
    }
    for (Element4D* e = source->mFirstFace; e; e = e->next)
    {
        if (!selected(e))
            continue;
        const Face4D* from = static_cast<Face4D*>(e);
        Face4D* to = copy->NewFace(from->mNumSides);
        to->mColor = from->mColor;
        for (int k = 0; k < from->mNumSides; ++k)
            to->SetVert(k, copy->GetVert(Vert4D::GetIndex(from->mVerts[k])));
        if (from == source->mCurrentFace)
            copy->mCurrentFace = to;
    }
    for (Element4D* e = source->mFirstCell; e; e = e->next)
    {
        if (!selected(e))
            continue;
        const Cell4D* from = static_cast<Cell4D*>(e);
        Cell4D* to = copy->NewCell(from->mNumFaces);
        to->mColor = from->mColor;
        to->mOpacity = from->mOpacity;
        // Only the hidden flag is passed on, so the marks used for choosing do not reach the copy.
        to->mFlags |= from->mFlags & Element4D::kHidden;
        for (int k = 0; k < from->mNumFaces; ++k)
            to->SetFace(k, copy->GetFace(Face4D::GetIndex(from->mFaces[k])));
        if (from == source->mCurrentCell)
            copy->mCurrentCell = to;
    }
    // CopyEdges pairs elements by index and by walking both lists in step, so it can serve only a
    // copy of the whole.
    if ((options & kCopyEdges) && !partChoice)
        CopyEdges(*source, *copy);
    if (partChoice)
    {
        // The numbers given for the choice are worthless now. With the flags lowered, the next
        // EnsureIndices numbers the source by position again.
        source->mFlags &= ~(kVertIndicesValid | kFaceIndicesValid | kCellIndicesValid);
        source->ClearMarks();
    }
    copy->mScale = source->mScale;
    copy->mFlags |= (source->mFlags & kNoCellsFormed) | kDualColored;
    // The whole of an open polytope is open: its rim was told of when the source was made.
    if (!partChoice && (source->mFlags & (kNotClosed | kOpenRimKnown)))
        copy->mFlags |= kOpenRimKnown;
    if (options & kCopyFinish)
    {
        copy->FinishPolytope();
        // The completion makes the edges anew, in the order the source's were made: they take the
        // source's colours and hidden flags in turn.
        if (!partChoice)
        {
            Element4D* from = source->mFirstEdge;
            // Pairs the edges by order alone and stops at the end of the shorter list.
            for (Element4D* to = copy->mFirstEdge; to && from; to = to->next, from = from->next)
            {
                to->mColor = from->mColor;
                // Only the hidden bit is replaced; the other flags set by the completion stay.
                to->mFlags = (to->mFlags & ~Element4D::kHidden) | (from->mFlags & Element4D::kHidden);
            }
        }
    }
    return copy;
}

// Puts the elements of both polytopes into one new polytope, sharing nothing between them. If one
// is null, the result is a copy of the other with its mScale kept; if both are, the result is
// null.
std::unique_ptr<Polytope4D> Polytope4D::MakeCompound(Polytope4D* first, Polytope4D* second, bool finish)
{
    if (!first || !second)
        return Copy(first ? first : second, finish ? kCopyFinish : 0);
    ScopedWaitCursor wait;
    std::unique_ptr<Polytope4D> result = Copy(first, 0);
    // Works the scale into the coordinates, so that both polytopes are measured in the same units.
    // With scales 2 and 3, a vertex at distance 1 from the origin ends at 2 in the first and at 3
    // in the second.
    result->Scale(result->mScale);
    result->mScale = 1.0;
    // Copy has already done this for the first polytope.
    second->CopyColorsFromDual();

    // Taken before anything is added: if the first polytope has 16 vertices, vertex 3 of the
    // second becomes 19.
    const int vertOffset = result->mNumVerts;
    const int faceOffset = result->mNumFaces;
    for (Element4D* e = second->mFirstVert; e; e = e->next)
    {
        const Vert4D* from = static_cast<Vert4D*>(e);
        // The position is scaled in a local copy, so the second polytope stays unchanged.
        Vec4D pos = from->mPos;
        Vec4Scale(pos, second->mScale);
        Vert4D* to = result->NewVert(&pos);
        to->mColor = from->mColor;
        to->mOpacity = from->mOpacity;
    }
    for (Element4D* e = second->mFirstFace; e; e = e->next)
    {
        const Face4D* from = static_cast<Face4D*>(e);
        Face4D* to = result->NewFace(from->mNumSides);
        to->mColor = from->mColor;
        for (int k = 0; k < from->mNumSides; ++k)
        {
            const int index = Vert4D::GetIndex(from->mVerts[k]);
            // The test has to come before the offset is added: -1 + 16 would be 15, a real vertex
            // of the first polytope.
            to->SetVert(k, index < 0 ? nullptr : result->GetVert(index + vertOffset));
        }
    }
    for (Element4D* e = second->mFirstCell; e; e = e->next)
    {
        const Cell4D* from = static_cast<Cell4D*>(e);
        Cell4D* to = result->NewCell(from->mNumFaces);
        to->mColor = from->mColor;
        to->mOpacity = from->mOpacity;
        to->mFlags |= from->mFlags & Element4D::kHidden;
        for (int k = 0; k < from->mNumFaces; ++k)
        {
            const int index = Face4D::GetIndex(from->mFaces[k]);
            to->SetFace(k, index < 0 ? nullptr : result->GetFace(index + faceOffset));
        }
    }
    result->mFlags |= (first->mFlags | second->mFlags) & kNoCellsFormed;
    // One open polytope is enough to make the compound open, and its rim counts as known already.
    if ((first->mFlags | second->mFlags) & (kNotClosed | kOpenRimKnown))
        result->mFlags |= kOpenRimKnown;
    // Without this step the result has vertices, faces and cells but no edges, because neither the
    // copy above nor the loops make any.
    if (finish)
        result->FinishPolytope();
    return result;
}
