#pragma once

#include "kernel/FetchAhead.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "model/ElemList.h"
#include "polytope4d/Polytope4D.h"

#include <algorithm>
#include <new>
#include <vector>

// Small helpers of the completion steps: typed walks along the element lists, arrays sized by the
// input, and the checks that keep broken input from being read.
namespace Lists4D
{
template <class Elem>
Elem* Next(const Elem* e)
{
    return static_cast<Elem*>(e->next);
}

inline Vert4D* FirstVert(const Polytope4D& p)
{
    return static_cast<Vert4D*>(p.mFirstVert);
}

inline Edge4D* FirstEdge(const Polytope4D& p)
{
    return static_cast<Edge4D*>(p.mFirstEdge);
}

inline Face4D* FirstFace(const Polytope4D& p)
{
    return static_cast<Face4D*>(p.mFirstFace);
}

inline Cell4D* FirstCell(const Polytope4D& p)
{
    return static_cast<Cell4D*>(p.mFirstCell);
}

// The elements of a kind as a typed range over the polytope's array of them (Polytope4D::ElementsOf),
// for walks that neither add nor delete elements of that kind.
template <class Elem>
class ElementRange
{
public:
    class Iterator
    {
    public:
        explicit Iterator(Element4D* const* at) : mAt(at) {}
        Elem* operator*() const { return static_cast<Elem*>(*mAt); }
        Iterator& operator++()
        {
            ++mAt;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return mAt != other.mAt; }

    private:
        Element4D* const* mAt;
    };

    explicit ElementRange(const std::vector<Element4D*>& elements)
        : mBegin(elements.data()), mEnd(elements.data() + elements.size())
    {
    }
    Iterator begin() const { return Iterator(mBegin); }
    Iterator end() const { return Iterator(mEnd); }

private:
    Element4D* const* mBegin;
    Element4D* const* mEnd;
};

inline ElementRange<Vert4D> Verts(Polytope4D& p)
{
    return ElementRange<Vert4D>(p.ElementsOf(Element4D::kVertKind));
}

inline ElementRange<Edge4D> Edges(Polytope4D& p)
{
    return ElementRange<Edge4D>(p.ElementsOf(Element4D::kEdgeKind));
}

inline ElementRange<Face4D> Faces(Polytope4D& p)
{
    return ElementRange<Face4D>(p.ElementsOf(Element4D::kFaceKind));
}

inline ElementRange<Cell4D> Cells(Polytope4D& p)
{
    return ElementRange<Cell4D>(p.ElementsOf(Element4D::kCellKind));
}

// Zeroed slots, sized by the input: a failed allocation is reported and gives null, which callers
// treat as no room at all.
template <class T>
T* NewSlots(int count)
{
    T* slots = new (std::nothrow) T[count > 0 ? count : 1]();
    if (!slots)
        InternalError("Polytope4D: no memory for %d elements", count);
    return slots;
}

inline bool HasAllCorners(const Face4D& face)
{
    for (int k = 0; k < face.mNumSides; ++k)
    {
        if (!face.mVerts[k])
            return false;
    }
    return true;
}

inline void SnapToZero(Vec4D& v)
{
    for (int axis = 0; axis < 4; ++axis)
    {
        if (IsZeroTol(v[axis], kTol))
            v[axis] = 0.0;
    }
}
using ::FetchAhead;

// Asks for the memory of one stage of the reads of cells [begin, end): 0 the cell, 1 its arrays,
// 2 the faces and corners they name, 3 the faces' arrays of corners and cells.
inline void FetchCellStage(const std::vector<Element4D*>& cells, size_t begin, size_t end, int stage)
{
    constexpr int kMostNamed = 8;
    for (size_t i = begin; i < end; ++i)
    {
        const Cell4D* cell = static_cast<const Cell4D*>(cells[i]);
        if (stage == 0)
        {
            FetchAhead(&cell->mNumFaces);
            FetchAhead(&cell->mPlane);
            continue;
        }
        const int numFaces = cell->mNumFaces < kMostNamed ? cell->mNumFaces : kMostNamed;
        const int numVerts = cell->mNumVerts < kMostNamed ? cell->mNumVerts : kMostNamed;
        for (int k = 0; k < numFaces; ++k)
        {
            const Face4D* face = cell->mFaces[k];
            if (stage == 1 || !face)
                break;
            if (stage == 2)
                FetchAhead(&face->mNumSides);
            else
            {
                FetchAhead(face->mVerts.get());
                FetchAhead(face->mCells.get());
            }
        }
        if (stage == 1)
        {
            FetchAhead(cell->mFaces.get());
            FetchAhead(cell->mVerts.get());
        }
        for (int k = 0; stage == 2 && k < numVerts; ++k)
        {
            FetchAhead(&cell->mVerts[k]->mPos.x);
            FetchAhead(&cell->mVerts[k]->mPos.w);
        }
    }
}

// Visits cells [first, last) in list order, in batches, each stage of a batch's reads asked for a
// batch ahead of the next: a cell's plane or volume is a chain of loads (the cell, its faces, their
// corners), each a cache miss that otherwise waits for the one before. visit(cell, position).
template <class Visit>
void VisitCellRangeFetchedAhead(const std::vector<Element4D*>& cells, size_t first, size_t last, Visit visit)
{
    constexpr size_t kBatch = 16;
    constexpr int kStages = 4;
    for (size_t begin = first; begin < last; begin += kBatch)
    {
        for (int stage = 0; stage < kStages; ++stage)
        {
            const size_t ahead = begin + size_t(kStages - stage) * kBatch;
            if (ahead < last)
                FetchCellStage(cells, ahead, std::min(last, ahead + kBatch), stage);
        }
        const size_t end = std::min(last, begin + kBatch);
        for (size_t i = begin; i < end; ++i)
            visit(static_cast<Cell4D*>(cells[i]), i);
    }
}

template <class Visit>
void VisitCellsFetchedAhead(Polytope4D& p, Visit visit)
{
    const std::vector<Element4D*>& cells = p.ElementsOf(Element4D::kCellKind);
    VisitCellRangeFetchedAhead(cells, 0, cells.size(), [&](Cell4D* cell, size_t) { visit(cell); });
}

// As VisitCellsFetchedAhead, with the cells shared out in runs over a few threads on a big
// polytope. For a visit that writes only to its own cell or its own slot by position and reads
// nothing another visit writes; it must not report (collect and report after).
template <class Visit>
void VisitCellsFetchedAheadInParts(Polytope4D& p, Visit visit)
{
    const std::vector<Element4D*>& cells = p.ElementsOf(Element4D::kCellKind);
    ElemList::RunInParts(cells.size(), [&](size_t begin, size_t end) {
        VisitCellRangeFetchedAhead(cells, begin, end, visit);
    });
}
}  // namespace Lists4D
