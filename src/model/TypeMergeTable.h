#pragma once

#include "kernel/LargeBlockAllocator.h"

#include <cstdint>

class SimpleElem;
class SimplePoly;

// Type merges of a model whose every vertex and face is still a type of its own (as ResetTypeIds
// leaves them), made on tables by index and written to the records once at the end. The ids and
// the rings come out as MergeSmallerType would leave them, merge for merge; on a big model the
// records lie scattered over memory, and each merge there walks both rings. Symmetry detection
// keeps one while it confirms a known group.
class TypeMergeTable
{
public:
    explicit TypeMergeTable(SimplePoly& model);
    TypeMergeTable(const TypeMergeTable&) = delete;
    TypeMergeTable& operator=(const TypeMergeTable&) = delete;

    // Index of the record in the model's vertices or faces; -1 elsewhere.
    int VertIndex(const SimpleElem* v) const;
    int FaceIndex(const SimpleElem* f) const;
    // MergeSmallerType on the vertices or faces of those indices.
    void MergeVerts(int a, int b) { Merge(mVerts, a, b); }
    void MergeFaces(int a, int b) { Merge(mFaces, a, b); }
    // The ids and rings onto the records.
    void WriteBack();

private:
    struct Kind
    {
        LargeVector<int32_t> id;    // by index
        LargeVector<int32_t> next;  // the next of the ring, by index
        LargeVector<int32_t> size;  // of the type, by id
    };
    static void Fresh(Kind& kind, int count);
    static void Merge(Kind& kind, int a, int b);

    SimplePoly& mModel;
    Kind mVerts;
    Kind mFaces;
};
