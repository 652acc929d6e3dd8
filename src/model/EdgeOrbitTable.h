#pragma once

#include <cstdint>
#include <vector>

// The rotation orbits of a model's edges as the sorting of its vertex fans found them, kept so that
// making the model current need not search for them again. Only made when every edge lies in two
// faces, so that an edge is known by its ends. Ends are vertex indices of the model holding the
// table.
struct EdgeOrbitTable
{
    struct Entry
    {
        int32_t ends[2];
        int32_t orbit;
    };
    std::vector<Entry> edges;
    // By orbit: the orbit that the mirror carries it onto; -1 where that is the orbit itself or no
    // image was found.
    std::vector<int32_t> mirrorOf;
    bool mirrored = false;  // the group had a mirror to pair the orbits by
    int32_t numVerts = 0;   // the model's vertex count when the table was made
};
