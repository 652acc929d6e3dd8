#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Items filed by cell keys, each cell's items in a chain: one slot a cell in a flat table (open
// addressing), no node and no list allocated for it. A hundred thousand vertices filed in nodes
// cost more than every look-up made among them.
class CellChains
{
public:
    void Reserve(size_t n)
    {
        mNext.reserve(n);
        if (2 * n > mSlots.size())
            Rehash(2 * n);
    }
    void Add(uint64_t key, int item)
    {
        if (size_t(item) >= mNext.size())
            mNext.resize(size_t(item) + 1, -1);
        if (2 * (mUsed + 1) > mSlots.size())
            Rehash(2 * (mUsed + 1));
        Slot& slot = mSlots[Place(key)];
        if (slot.head < 0)
        {
            slot = {key, item};
            ++mUsed;
        }
        else
            mNext[size_t(item)] = std::exchange(slot.head, item);
    }
    int First(uint64_t key) const { return mSlots.empty() ? -1 : mSlots[Place(key)].head; }
    int Next(int item) const { return mNext[size_t(item)]; }

private:
    struct Slot
    {
        uint64_t key = 0;
        int head = -1;  // -1: free
    };

    // The key's slot, or the free one where it would go.
    size_t Place(uint64_t key) const
    {
        const size_t mask = mSlots.size() - 1;
        size_t i = size_t((key ^ (key >> 29)) * 0xBF58476D1CE4E5B9ull >> 20) & mask;
        while (mSlots[i].head >= 0 && mSlots[i].key != key)
            i = (i + 1) & mask;
        return i;
    }

    void Rehash(size_t atLeast)
    {
        size_t size = 64;
        while (size < atLeast)
            size *= 2;
        std::vector<Slot> old(size);
        old.swap(mSlots);
        for (const Slot& slot : old)
            if (slot.head >= 0)
                mSlots[Place(slot.key)] = slot;
    }

    std::vector<Slot> mSlots;  // a power of two, at most half used
    size_t mUsed = 0;
    std::vector<int> mNext;
};

inline uint64_t CellKey(int64_t x, int64_t y, int64_t z)
{
    return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^ uint64_t(z) * 0x165667B19E3779F9ull;
}
