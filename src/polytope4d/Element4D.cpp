/*
 * Gives the vertices, edges, faces and cells of a polytope their memory, indices, colours, hidden
 * state and growing slot arrays. Static setters take an element or null; where a kind has a
 * program-wide default colour, null changes that default. A colour or hidden change is also
 * written to the element of equal index in the dual, so indices are brought up to date before the
 * counterpart is looked up. Faces and cells refer to each other: SetFace keeps both sides in step,
 * while AddFace fills the cell's side alone.
 */
#include "polytope4d/Element4D.h"

#include "kernel/ColorRGB.h"
#include "kernel/RecordPool.h"
#include "model/ElementDisplayOptions.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"

#include <algorithm>
#include <new>

namespace
{
// The owner renumbers the kind on demand, so it is asked before mIndex is read. An element without
// an owner gives its stored index, null gives -1.
int IndexIn(const Element4D* elem, uint32_t kind)
{
    if (!elem)
        return -1;
    if (elem->mOwner)
        elem->mOwner->EnsureIndices(kind);
    return elem->mIndex;
}

// The dual's element standing for elem: vertex and cell, edge and face swap.
Element4D* DualCounterpart(const Element4D* elem)
{
    // Reads mDual directly: GetDual would build a dual just to recolour an element. A dual's own
    // mDual points back to its original, so the same lookup serves both directions.
    Polytope4D* dual = elem->mOwner ? elem->mOwner->mDual : nullptr;
    if (!dual)
        return nullptr;
    switch (elem->mFlags & Element4D::kKindMask)
    {
    case Element4D::kVertKind:
        return dual->GetCell(Vert4D::GetIndex(static_cast<const Vert4D*>(elem)));
    case Element4D::kEdgeKind:
        return dual->GetFace(Edge4D::GetIndex(static_cast<const Edge4D*>(elem)));
    case Element4D::kFaceKind:
        return dual->GetEdge(Face4D::GetIndex(static_cast<const Face4D*>(elem)));
    default:
        return dual->GetVert(Cell4D::GetIndex(static_cast<const Cell4D*>(elem)));
    }
}

// Writes the other element's field directly. Going through its SetColor would mirror back here
// without end, since each polytope is the other's dual.
void SetColorMirrored(Element4D* elem, uint32_t color)
{
    elem->mColor = color;
    if (Element4D* other = DualCounterpart(elem))
        other->mColor = color;
}

void SetHiddenMirrored(Element4D* elem, bool hidden)
{
    for (Element4D* e : {elem, DualCounterpart(elem)})
    {
        if (!e)
            continue;
        if (hidden)
            e->mFlags |= Element4D::kHidden;
        else
            e->mFlags &= ~Element4D::kHidden;
    }
}

// Whether the cells around an element that is not hidden itself hide it: only while edges and
// vertices between hidden faces are hidden or a cell-hiding mode is on, and then when every cell
// is left out (with the first, also when hidden). Null cells are passed over.
bool HiddenByCells(Cell4D* const* cells, int count)
{
    // With betweenHidden off and a hiding mode on, the mask is 0x20, so a cell flagged just 0x8
    // still keeps the element shown; with betweenHidden on the mask is 0x28 and that cell no
    // longer does. An element with no cells comes out hidden once either setting is active.
    const bool betweenHidden = GetElementDisplayOptions().mHideBetweenHiddenFaces;
    if (!betweenHidden && GetCellHidingMode4D() == kCellHidingNone)
        return false;
    const uint32_t leftOut = Element4D::kCellNotShown | (betweenHidden ? Element4D::kHidden : 0);
    for (int i = 0; i < count; ++i)
    {
        if (cells[i] && !(cells[i]->mFlags & leftOut))
            return false;
    }
    return true;
}
}  // namespace

Selection4D& GetSelection4D()
{
    static Selection4D selection;
    return selection;
}

namespace
{
// The pool for records of the size, one per element kind; null for a size of none. The pools are
// never destroyed: elements of static polytopes are freed after every static destructor has run.
RecordPool* PoolForSize(size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    // The address checker sees a freed element used again only when it comes from the heap.
    (void)size;
#else
    // Made once, on the first call. A size that matches no record kind falls through to null, and
    // the callers then use the heap.
    static RecordPool* const pools[4] = {new RecordPool(sizeof(Vert4D)), new RecordPool(sizeof(Edge4D)),
                                         new RecordPool(sizeof(Face4D)), new RecordPool(sizeof(Cell4D))};
    for (RecordPool* pool : pools)
        if (pool->GetRecordSize() == size)
            return pool;
#endif
    return nullptr;
}
}  // namespace

void* Element4D::operator new(size_t size)
{
    RecordPool* pool = PoolForSize(size);
    // Neither source throws here: both report failure as null, which the one check below turns
    // into an exception.
    void* element = pool ? pool->Allocate() : ::operator new(size, std::nothrow);
    if (!element)
        throw std::bad_alloc();  // as the general operator new: a polytope cannot be half made
    return element;
}

// The destructor is virtual, so size is that of the complete element even when deleted through a
// base pointer. It therefore finds the same pool that operator new used.
void Element4D::operator delete(void* element, size_t size) noexcept
{
    if (RecordPool* pool = PoolForSize(size))
        pool->Free(element);
    else
        ::operator delete(element);
}

// The derived part is already gone when this runs, so the kind is taken from the flags and the
// pointers are compared by address alone.
Element4D::~Element4D()
{
    Selection4D& sel = GetSelection4D();
    switch (mFlags & kKindMask)
    {
    case kVertKind:
        if (sel.mVert == this)
            sel.mVert = nullptr;
        if (mOwner && mOwner->mCurrentVert == this)
            mOwner->mCurrentVert = nullptr;
        break;
    case kEdgeKind:
        if (sel.mEdge == this)
            sel.mEdge = nullptr;
        if (mOwner && mOwner->mCurrentEdge == this)
            mOwner->mCurrentEdge = nullptr;
        break;
    case kFaceKind:
        if (sel.mFace == this)
            sel.mFace = nullptr;
        if (mOwner && mOwner->mCurrentFace == this)
            mOwner->mCurrentFace = nullptr;
        break;
    default:
        if (sel.mCell == this)
            sel.mCell = nullptr;
        if (mOwner && mOwner->mCurrentCell == this)
            mOwner->mCurrentCell = nullptr;
        break;
    }
}

// The kind bits stand in for a dynamic cast; null and an element of another kind both give null.
// The three below work alike.
Vert4D* Element4D::AsVert(Element4D* e)
{
    return IsVert(e) ? static_cast<Vert4D*>(e) : nullptr;
}

Edge4D* Element4D::AsEdge(Element4D* e)
{
    return IsEdge(e) ? static_cast<Edge4D*>(e) : nullptr;
}

Face4D* Element4D::AsFace(Element4D* e)
{
    return IsFace(e) ? static_cast<Face4D*>(e) : nullptr;
}

Cell4D* Element4D::AsCell(Element4D* e)
{
    return IsCell(e) ? static_cast<Cell4D*>(e) : nullptr;
}

// Takes time linear in the position and does not touch mIndex, so it holds even while the indices
// are stale: the third element gives 2.
int Element4D::CountPosition() const
{
    int n = 0;
    for (const Element4D* e = prev; e; e = e->prev)
        ++n;
    return n;
}

Vert4D::Vert4D() : Element4D(kVertKind)
{
    mColor = ColorToRGB(GetElementDisplayOptions().mDefaultVertColor);
}

int Vert4D::GetIndex(const Vert4D* vert)
{
    return IndexIn(vert, kVertKind);
}

uint32_t Vert4D::GetColor(const Vert4D* vert)
{
    // The default is read at each call, so changing it recolours vertices at once, whatever colour
    // they store. The stored colour counts only while the option is on.
    const ElementDisplayOptions& options = GetElementDisplayOptions();
    if (vert && options.mColorVertsSameAsDualFace)
        return vert->mColor;
    return ColorToRGB(options.mDefaultVertColor);
}

void Vert4D::SetColor(Vert4D* vert, uint32_t color)
{
    if (!vert)
        ColorFromRGB(GetElementDisplayOptions().mDefaultVertColor, color);
    else
        SetColorMirrored(vert, color);
}

void Vert4D::SetHidden(Vert4D* vert, bool hidden)
{
    if (vert)
        SetHiddenMirrored(vert, hidden);
}

bool Vert4D::IsHidden(const Vert4D* vert)
{
    if (!vert)
        return false;
    if (vert->mFlags & kHidden)
        return true;
    return HiddenByCells(vert->mCells.get(), vert->mNumCells);
}

Edge4D::Edge4D() : Element4D(kEdgeKind)
{
    mColor = ColorToRGB(GetElementDisplayOptions().mDefaultEdgeColor);
}

int Edge4D::GetIndex(const Edge4D* edge)
{
    return IndexIn(edge, kEdgeKind);
}

uint32_t Edge4D::GetColor(const Edge4D* edge)
{
    return edge ? edge->mColor : ColorToRGB(GetElementDisplayOptions().mDefaultEdgeColor);
}

void Edge4D::SetColor(Edge4D* edge, uint32_t color)
{
    if (!edge)
        ColorFromRGB(GetElementDisplayOptions().mDefaultEdgeColor, color);
    else
        SetColorMirrored(edge, color);
}

bool Edge4D::IsHidden(const Edge4D* edge)
{
    if (!edge)
        return false;
    if (edge->mFlags & kHidden)
        return true;
    // The ring has one cell slot per face, so mNumFaces is also the number of cells. Before the
    // cell array is made the count passed must be 0.
    return HiddenByCells(edge->mCells.get(), edge->mCells ? edge->mNumFaces : 0);
}

Face4D::Face4D(int numSides) : Element4D(kFaceKind), mNumSides(numSides > 0 ? numSides : 0)
{
    mColor = ColorToRGB(GetElementDisplayOptions().mDefaultEdgeColor);
    // If either array cannot be made the face has no sides, so loops up to mNumSides do not reach
    // missing slots.
    if (mNumSides > 0 && (!mVerts.Make(size_t(mNumSides)) || !mEdges.Make(size_t(mNumSides))))
        mNumSides = 0;
    ResetCells(2);
}

int Face4D::GetIndex(const Face4D* face)
{
    return IndexIn(face, kFaceKind);
}

void Face4D::SetColor(Face4D* face, uint32_t color)
{
    if (!face)
        ColorFromRGB(GetElementDisplayOptions().mDefaultEdgeColor, color);
    else
        SetColorMirrored(face, color);
}

void Face4D::SetVert(int i, Vert4D* vert)
{
    if (i >= 0 && i < mNumSides)
        mVerts[i] = vert;
}

void Face4D::ResetCells(int slots)
{
    mNumCells = 0;
    // The completion resets every face once more: the slots it has, of the right number, are kept.
    if (mCells && mNumCellSlots == std::max(slots, 2))
    {
        // Every slot is cleared, not just the used ones, to keep unused slots null.
        std::fill(mCells.get(), mCells.get() + mNumCellSlots, nullptr);
        return;
    }
    // Set to zero before the allocation, so that after a failure AddCell sees no room and tries to
    // grow.
    mNumCellSlots = 0;
    if (mCells.Make(size_t(std::max(slots, 2))))
        mNumCellSlots = std::max(slots, 2);
}

void Face4D::AddCell(Cell4D* cell)
{
    // A third cell on a face with two slots grows it to four. If growing fails, the cell is
    // dropped and the count stays right for the slots held.
    if (mNumCells >= mNumCellSlots)
    {
        const int slots = std::max(2 * mNumCellSlots, 2);
        if (!mCells.Grow(size_t(mNumCells), size_t(slots)))
            return;
        mNumCellSlots = slots;
    }
    mCells[mNumCells++] = cell;
}

bool Face4D::RemoveCell(const Cell4D* cell)
{
    Cell4D** end = mCells.get() + mNumCells;
    Cell4D** slot = std::find(mCells.get(), end, cell);
    if (slot == end)
        return false;
    // Closes the gap in order: removing A from A, B, C leaves B, C, null. A cell listed twice
    // loses its first entry.
    std::copy(slot + 1, end, slot);
    mCells[--mNumCells] = nullptr;
    return true;
}

Cell4D::Cell4D(int numFaces) : Element4D(kCellKind), mNumFaces(numFaces > 0 ? numFaces : 0)
{
    mColor = 0x0000FF;
    // The mark of a hyperplane not yet computed, which HasPlane recognises by the -2 in n.x.
    mPlane.n = Vec4D{-2.0, -2.0, -2.0, -2.0};
    mPlane.d = -2.0;
    if (mNumFaces > 0 && !mFaces.Make(size_t(mNumFaces)))
        mNumFaces = 0;
    mNumFaceSlots = mNumFaces;
}

int Cell4D::GetIndex(const Cell4D* cell)
{
    return IndexIn(cell, kCellKind);
}

void Cell4D::SetColor(Cell4D* cell, uint32_t color)
{
    if (cell)
        SetColorMirrored(cell, color);
}

void Cell4D::SetHidden(Cell4D* cell, bool hidden)
{
    if (cell)
        SetHiddenMirrored(cell, hidden);
}

void Cell4D::SetOpacity(float opacity)
{
    // Snapping makes the later tests against 1 exact: 0.997 becomes 1 and is not counted as
    // translucent, 0.003 becomes 0 and is.
    if (opacity > 0.995f)
        opacity = 1.0f;
    else if (opacity < 0.005f)
        opacity = 0.0f;
    if (opacity == mOpacity)
        return;
    if (mOwner)
    {
        // Takes the old opacity out of the count and puts the new one in, so mOpacity must change
        // last. Going from 1 to 0.5 adds one; from 0.5 to 0.3 the two steps cancel.
        if (mOpacity < 1.0f)
            --mOwner->mNumTranslucentCells;
        if (opacity < 1.0f)
            ++mOwner->mNumTranslucentCells;
        mOwner->ResetElementMeshes();
    }
    mOpacity = opacity;
}

void Cell4D::SetFace(int i, Face4D* face)
{
    if (i < 0 || i >= mNumFaces)
        return;
    // The old face lets go of the cell before the new one takes it, so storing the same face again
    // does not list the cell twice, though it moves to the end of that face's cells.
    if (Face4D* old = mFaces[i])
        old->RemoveCell(this);
    mFaces[i] = face;
    if (face)
        face->AddCell(this);
}

void Cell4D::ReserveFaces(int slots)
{
    if (slots <= mNumFaceSlots)
        return;
    if (!mFaces.Grow(size_t(mNumFaces), size_t(slots)))
        return;
    mNumFaceSlots = slots;
}

void Cell4D::AddFace(Face4D* face)
{
    // Room for four first, then doubling whenever the count reaches a power of two.
    if (mNumFaces >= mNumFaceSlots)
        ReserveFaces(mNumFaceSlots < 4 ? 4 : 2 * mNumFaceSlots);
    // Tested again because ReserveFaces may fail and leave the slots as they were; the face is
    // then not added.
    if (mNumFaces < mNumFaceSlots)
        mFaces[mNumFaces++] = face;
}

Cell4D* Cell4D::GetNeighbour(int i) const
{
    if (i < 0 || i >= mNumFaces || !mFaces[i])
        return nullptr;
    const Face4D* face = mFaces[i];
    if (face->mNumCells != 2)
        return nullptr;
    if (face->mCells[0] == this)
        return face->mCells[1];
    // A face can have two cells without this one among them, as AddFace does not enter the cell in
    // the face's list.
    return face->mCells[1] == this ? face->mCells[0] : nullptr;
}

int Part4D::GetGenus() const
{
    // A characteristic of -4 gives genus 2 for an orientable part and 4 for one that is not. A
    // single simplex has 5 + 10 - 10 - 5 = 0, so genus 0.
    const int chi = GetEulerCharacteristic();
    return (mFlags & kNotOrientable) ? -chi : -chi / 2;
}
