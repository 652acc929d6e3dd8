#pragma once

#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "polytope4d/Polytope4D.h"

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
}  // namespace Lists4D
