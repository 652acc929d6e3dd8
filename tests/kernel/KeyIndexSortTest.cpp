// Pairs come out by key, then index, as a sort of the pairs would leave them.

#include "kernel/KeyIndexSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace key_index_sort_test
{
namespace
{
// n pairs, shuffled, with keys from a few hundred random 64-bit values (the least and the greatest
// among them), so that most keys repeat; and pairs whose keys share their top bits.
template <typename Index>
std::vector<std::pair<uint64_t, Index>> RepeatedKeys(size_t n, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::vector<uint64_t> keys(300);
    for (uint64_t& k : keys)
        k = random();
    keys[0] = 0;
    keys[1] = ~uint64_t(0);
    std::vector<std::pair<uint64_t, Index>> pairs;
    for (size_t i = 0; i < n; ++i)
        pairs.emplace_back(keys[random() % keys.size()], Index(i));
    for (size_t i = 0; i < n / 4; ++i)
        pairs.emplace_back(random() & 0xFFFFFF, Index(n + i));
    std::shuffle(pairs.begin(), pairs.end(), random);
    return pairs;
}

template <typename Index>
void ExpectSortedAsPairs(size_t n, unsigned seed)
{
    auto pairs = RepeatedKeys<Index>(n, seed);
    auto expected = pairs;
    std::sort(expected.begin(), expected.end());
    SortByKeyThenIndex(pairs);
    EXPECT_EQ(pairs, expected);
}

TEST(KeyIndexSortTest, LeavesThePairsByKeyThenIndexAtEverySize)
{
    // Below and above the size from which the pairs are dealt into runs first.
    for (size_t n : {size_t(0), size_t(1), size_t(1000), size_t(40000), size_t(100003)})
    {
        SCOPED_TRACE(n);
        ExpectSortedAsPairs<int>(n, unsigned(n) + 1);
        ExpectSortedAsPairs<uint32_t>(n, unsigned(n) + 2);
    }
}
}  // namespace
}  // namespace key_index_sort_test
