#pragma once

#include <cstdint>

class StellationCell;

// One cell on the stack of the Miller's-rules search. A group is the entry of a pushed cell and the
// entries of the empty pocket cells included with it; its first entry holds the group's end.
struct MillerStackEntry
{
    StellationCell* mCell = nullptr;
    int32_t mGroupEnd = 0;  // one past the last entry pushed together with this one
    // Where the group's cell was found: the entry whose cell's neighbour it is, and the facet in
    // that cell's arrays it lies across.
    int32_t mParent = -1;
    int32_t mFacetIndex = -1;
    // While this entry is the top: where the search for the next cell goes on.
    int32_t mNextParent = -1;
    int32_t mNextFacet = -1;
};
