#pragma once

#include <cstdint>

// Spreads every bit of h over the whole word, for hash tables keyed by grid cells.
inline uint64_t MixBits(uint64_t h)
{
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 31;
    return h;
}
