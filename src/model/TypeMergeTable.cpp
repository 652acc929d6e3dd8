/*
 * Joins types as rings held in index tables, so that a merge touches no model record before
 * WriteBack. The constructor gives each element a type of its own, VertIndex and FaceIndex turn
 * records into table indices, and Merge joins two rings under one id. The tables are sized once,
 * so the model's arrays must keep their order and length until WriteBack.
 */
#include "model/TypeMergeTable.h"

#include "kernel/HugePages.h"
#include "model/ElemList.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <utility>

namespace
{
template <class T>
int PlaceIn(const SimpleElem* e, const T* first, int count)
{
    // Unsigned subtraction turns an address before the array into a huge offset, so one comparison
    // covers both ends; the remainder test rejects addresses inside a record.
    const uintptr_t offset = uintptr_t(e) - uintptr_t(first);
    if (!first || offset >= sizeof(T) * size_t(std::max(count, 0)) || offset % sizeof(T) != 0)
        return -1;
    return int(offset / sizeof(T));
}
}  // namespace

TypeMergeTable::TypeMergeTable(SimplePoly& model) : mModel(model)
{
    Fresh(mVerts, model.mNumVerts);
    Fresh(mFaces, model.mNumFaces);
}

void TypeMergeTable::Fresh(Kind& kind, int count)
{
    const size_t n = size_t(std::max(count, 0));
    kind.id = PresentVector<int32_t, LargeBlockAllocator<int32_t>>(n);
    kind.next = PresentVector<int32_t, LargeBlockAllocator<int32_t>>(n);
    kind.size = PresentVector<int32_t, LargeBlockAllocator<int32_t>>(n, 1);
    for (size_t i = 0; i < n; ++i)
    {
        kind.id[i] = int32_t(i);
        kind.next[i] = int32_t(i);
    }
}

int TypeMergeTable::VertIndex(const SimpleElem* v) const
{
    return PlaceIn(v, mModel.mVerts.get(), mModel.mNumVerts);
}

int TypeMergeTable::FaceIndex(const SimpleElem* f) const
{
    return PlaceIn(f, mModel.mFaces.get(), mModel.mNumFaces);
}

void TypeMergeTable::Merge(Kind& kind, int a, int b)
{
    const int32_t idA = kind.id[size_t(a)];
    const int32_t idB = kind.id[size_t(b)];
    // Swapping links within a single ring would split it.
    if (idA == idB)
        return;
    // As MergeSmallerType: b's type goes into a's unless it is the larger.
    const bool bNoLarger = kind.size[size_t(idB)] <= kind.size[size_t(idA)];
    const int into = bNoLarger ? a : b;
    const int from = bNoLarger ? b : a;
    const int32_t id = kind.id[size_t(into)];
    // This must come before the relabelling, which overwrites the id that finds the other size.
    kind.size[size_t(id)] += kind.size[size_t(kind.id[size_t(from)])];
    int e = from;
    do
    {
        kind.id[size_t(e)] = id;
        e = kind.next[size_t(e)];
    } while (e != from);
    // Crossing two links joins the rings: 0, 1 and a lone 2, merged at 0 and 2, become 0, 2, 1.
    std::swap(kind.next[size_t(into)], kind.next[size_t(from)]);
}

void TypeMergeTable::WriteBack()
{
    SimpleVert* verts = mModel.mVerts.get();
    ElemList::RunInParts(mVerts.id.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            verts[i].mId = mVerts.id[i];
            verts[i].mNextOfType = &verts[mVerts.next[i]];
        }
    });
    SimpleFace* faces = mModel.mFaces.get();
    ElemList::RunInParts(mFaces.id.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            faces[i].mId = mFaces.id[i];
            faces[i].mNextOfType = &faces[mFaces.next[i]];
        }
    });
}
