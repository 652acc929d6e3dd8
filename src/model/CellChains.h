#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// Items filed by cell keys, each cell's items in a chain: one map entry a cell and no list
// allocated for it.
class CellChains
{
public:
    void Reserve(size_t n)
    {
        mHead.reserve(n);
        mNext.reserve(n);
    }
    void Add(uint64_t key, int item)
    {
        if (size_t(item) >= mNext.size())
            mNext.resize(size_t(item) + 1, -1);
        auto [it, fresh] = mHead.emplace(key, item);
        if (!fresh)
            mNext[size_t(item)] = std::exchange(it->second, item);
    }
    int First(uint64_t key) const
    {
        const auto at = mHead.find(key);
        return at == mHead.end() ? -1 : at->second;
    }
    int Next(int item) const { return mNext[size_t(item)]; }

private:
    std::unordered_map<uint64_t, int> mHead;
    std::vector<int> mNext;
};

inline uint64_t CellKey(int64_t x, int64_t y, int64_t z)
{
    return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^ uint64_t(z) * 0x165667B19E3779F9ull;
}

