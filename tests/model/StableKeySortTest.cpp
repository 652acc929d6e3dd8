// Sorting ids beside their elements: the order must be exactly the stable order by id, whichever
// way a list of its length is sorted.
#include "model/StableKeySort.h"

#include "kernel/LargeBlockAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace stable_key_sort_test
{
namespace
{
using Item = std::pair<int32_t, int>;

// A trivial item in a list left uninitialised, as the analysis sorts its ids: the scratch list
// is then written without being cleared first.
struct TrivialItem
{
    int32_t first;
    int second;
};

struct KeyCase
{
    const char* name;
    size_t count;
    // Keys are drawn from these, so that runs of equal keys are long and the sign and the high
    // half of the keys matter.
    std::vector<int32_t> pool;
    bool spread;  // add a random low part, so that keys also differ in their low half only
};

TEST(StableKeySortTest, MatchesTheStableOrderByKey)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const std::vector<KeyCase> cases = {
        {"short, mixed signs", 300, {-5, 0, 7, -70000, 70000}, false},
        {"long, mixed signs", 50000, {-5, 0, 7, -70000, 70000, kMin, kMax}, false},
        {"long, high halves only", 40000, {0x10000, 0x20000, 0x7FFF0000, -0x10000, kMin}, false},
        {"long, low halves only", 40000, {1, 2, 0xFFFF, 0x8000}, false},
        {"long, negative, low halves only", 40000, {-1, -2, -0x8000, -0xFFFF}, false},
        {"long, spread", 60000, {0, 0x10000, -0x30000, 0x40000000}, true},
        {"long, one key", 10000, {42}, false},
    };
    std::mt19937 random(12345);
    for (const KeyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::uniform_int_distribution<size_t> pick(0, c.pool.size() - 1);
        std::uniform_int_distribution<int32_t> low(0, 0x3FF);
        std::vector<Item> items(c.count);
        for (size_t i = 0; i < c.count; ++i)
            items[i] = {c.pool[pick(random)] + (c.spread ? low(random) : 0), int(i)};
        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Item& a, const Item& b) { return a.first < b.first; });
        // The same in a list of large blocks, as the analysis sorts its ids.
        LargeVector<Item> large(items.begin(), items.end());
        UninitLargeVector<TrivialItem> trivial(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            trivial[i] = {items[i].first, items[i].second};
        StableSortByKey(items);
        StableSortByKey(large);
        StableSortByKey(trivial);
        ASSERT_EQ(items.size(), expected.size());
        ASSERT_EQ(large.size(), expected.size());
        ASSERT_EQ(trivial.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            ASSERT_EQ(items[i].first, expected[i].first) << "at " << i;
            ASSERT_EQ(items[i].second, expected[i].second) << "at " << i;
            ASSERT_EQ(large[i], expected[i]) << "at " << i;
            ASSERT_EQ(trivial[i].first, expected[i].first) << "at " << i;
            ASSERT_EQ(trivial[i].second, expected[i].second) << "at " << i;
        }
    }
}
}  // namespace
}  // namespace stable_key_sort_test
