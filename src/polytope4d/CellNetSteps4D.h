#pragma once

#include "polytope4d/Polytope4D.h"

// The cell across the face from the given one: for a face of several cells, the next after it.
inline Cell4D* OtherCell(const Face4D* face, const Cell4D* cell)
{
    if (!face || face->mNumCells < 2)
        return nullptr;
    Cell4D* other = face->GetNextCell(cell, nullptr);
    return other == cell ? nullptr : other;
}

inline bool IsPlaced(const Cell4D* cell)
{
    return (cell->mFlags & Polytope4D::kCellPlaced) != 0;
}
