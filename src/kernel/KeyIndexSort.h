#pragma once

#include "kernel/HugePages.h"
#include "kernel/WorkThreads.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Sorts (key, index) pairs into ascending (key, index) order, as std::sort would. A million pairs
// with well spread keys (hashes) are first dealt into runs by their top bits, a few pairs a run, and
// each run sorted alone: the whole sort then stays in the cache, about twice as fast. The runs are
// sorted on a few threads; each is sorted whole, so the order is the same whatever the threads.
template <typename Index, class A>
void SortByKeyThenIndex(std::vector<std::pair<uint64_t, Index>, A>& pairs)
{
    constexpr size_t kFew = size_t(1) << 14;
    if (pairs.size() < kFew)
    {
        std::sort(pairs.begin(), pairs.end());
        return;
    }
    // About eight pairs a run.
    int bits = 8;
    while (bits < 20 && (size_t(8) << bits) < pairs.size())
        ++bits;
    const int shift = 64 - bits;
    std::vector<size_t> starts((size_t(1) << bits) + 1, 0);
    for (const auto& p : pairs)
        ++starts[size_t(p.first >> shift) + 1];
    for (size_t r = 1; r < starts.size(); ++r)
        starts[r] += starts[r - 1];
    std::vector<std::pair<uint64_t, Index>, A> dealt;
    dealt.reserve(pairs.size());
    PrefaultPages(dealt.data(), pairs.size() * sizeof(pairs[0]));
    dealt.resize(pairs.size());
    {
        std::vector<size_t> next(starts.begin(), starts.end() - 1);
        for (const auto& p : pairs)
            dealt[next[size_t(p.first >> shift)]++] = p;
    }
    constexpr size_t kRunsPerThread = size_t(1) << 12;
    RunInEqualRuns(starts.size() - 1, kRunsPerThread, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r)
            std::sort(dealt.begin() + std::ptrdiff_t(starts[r]), dealt.begin() + std::ptrdiff_t(starts[r + 1]));
    });
    pairs.swap(dealt);
}
