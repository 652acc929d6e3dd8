#include "kernel/VertexPair.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vertex_pair_test
{
namespace
{
std::vector<std::pair<int, int>> Pairs(const VertexPair* list)
{
    std::vector<std::pair<int, int>> pairs;
    for (; list; list = list->mNext)
        pairs.emplace_back(list->mLow, list->mHigh);
    return pairs;
}
}  // namespace

TEST(VertexPairTest, EachPairOnceNewestFirst)
{
    VertexPair* list = nullptr;
    EXPECT_EQ(CountVertexPairs(list), 0);
    FreeVertexPairs(list);
    EXPECT_EQ(list, nullptr);

    ASSERT_TRUE(AddVertexPair(5, 2, 0x0000ff, list));
    ASSERT_TRUE(AddVertexPair(2, 5, 0x00ff00, list));
    ASSERT_EQ(CountVertexPairs(list), 1);
    EXPECT_EQ(list->mLow, 2);
    EXPECT_EQ(list->mHigh, 5);
    EXPECT_EQ(list->mValue, 0x0000ff);  // the first value stays
    FreeVertexPairs(list);

    AddVertexPair(1, 2, 0, list);
    AddVertexPair(3, 4, 0, list);
    AddVertexPair(5, 6, 0, list);
    AddVertexPair(7, 7, 0, list);
    AddVertexPair(4, 3, 0, list);
    EXPECT_EQ(Pairs(list), (std::vector<std::pair<int, int>>{{7, 7}, {5, 6}, {3, 4}, {1, 2}}));
    EXPECT_EQ(CountVertexPairs(list), 4);
    FreeVertexPairs(list);
    EXPECT_EQ(list, nullptr);
}

// The gatherer keeps AddVertexPair's list: each pair once in either order, the first value kept,
// newest first; taking the list leaves it empty, and what it still holds it frees.
TEST(VertexPairTest, GathererMakesTheSameListAsTheSearch)
{
    struct Step
    {
        int a, b, value;
    };
    std::vector<Step> steps = {{5, 2, 0x0000ff}, {2, 5, 0x00ff00}, {1, 2, 1}, {7, 7, 2}, {2, 1, 3}, {0, 9, 4}};
    // Pairs that share a low end or a high end must not be mistaken for each other.
    for (int i = 0; i < 600; ++i)
        steps.push_back({i % 17, 1000 + (i * 7) % 23, i});
    VertexPair* searched = nullptr;
    VertexPairList gatherer;
    for (const Step& step : steps)
    {
        ASSERT_TRUE(AddVertexPair(step.a, step.b, step.value, searched));
        ASSERT_TRUE(gatherer.Add(step.a, step.b, step.value));
    }
    VertexPair* gathered = gatherer.Take();
    EXPECT_EQ(CountVertexPairs(gathered), CountVertexPairs(searched));
    const VertexPair* g = gathered;
    for (const VertexPair* p = searched; p; p = p->mNext, g = g ? g->mNext : nullptr)
    {
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->mLow, p->mLow);
        EXPECT_EQ(g->mHigh, p->mHigh);
        EXPECT_EQ(g->mValue, p->mValue);
    }
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(gatherer.Take(), nullptr);
    // Taken, it starts afresh: a pair it held before is new again.
    ASSERT_TRUE(gatherer.Add(2, 5, 9));
    VertexPair* again = gatherer.Take();
    ASSERT_EQ(CountVertexPairs(again), 1);
    EXPECT_EQ(again->mValue, 9);
    FreeVertexPairs(again);
    FreeVertexPairs(gathered);
    FreeVertexPairs(searched);
    ASSERT_TRUE(gatherer.Add(1, 3, 0));  // left for the destructor
}
}  // namespace vertex_pair_test
