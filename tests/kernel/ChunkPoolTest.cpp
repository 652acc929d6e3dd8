#include "kernel/ChunkPool.h"
#include "kernel/DiagramPools.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace chunk_pool_test
{
TEST(ChunkPool, GrowsByAtLeastDoubleWhatWasTried)
{
    ChunkPool<int> pool;
    EXPECT_EQ(pool.ChunkSize(), 120u);

    int* a = pool.Alloc(200);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(pool.NumChunks(), 1);
    EXPECT_EQ(pool.ChunkCapacity(0), 400u);
    EXPECT_EQ(pool.ChunkUsed(0), 200u);

    int* b = pool.Alloc(250);  // 200 + 250 > 400
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(pool.NumChunks(), 2);
    EXPECT_EQ(pool.ChunkCapacity(0), 1300u);  // max(120, 2 * (250 + 400)), placed first
    EXPECT_EQ(pool.ChunkCapacity(1), 400u);

    int* c = pool.Alloc(10);  // fits the current, newest chunk
    EXPECT_EQ(c, b + 250);
    EXPECT_EQ(pool.ChunkUsed(0), 260u);

    // Small requests on a fresh pool share one chunk of the chunk size.
    ChunkPool<int> small;
    int* p = small.Alloc(1);
    int* q = small.Alloc(1);
    EXPECT_EQ(q, p + 1);
    EXPECT_EQ(small.ChunkCapacity(0), 120u);
}

TEST(ChunkPool, ResetStartsAtTheNewestChunkAndKeepsMemory)
{
    ChunkPool<int> pool;
    int* old = pool.Alloc(200);
    int* newest = pool.Alloc(250);
    pool.Reset();
    EXPECT_EQ(pool.NumChunks(), 2);
    EXPECT_EQ(pool.ChunkUsed(0), 0u);
    EXPECT_EQ(pool.ChunkUsed(1), 0u);

    EXPECT_EQ(pool.Alloc(1000), newest);
    // The newest cannot hold 400 more; the older chunk is used next.
    EXPECT_EQ(pool.Alloc(400), old);
    EXPECT_EQ(pool.NumChunks(), 2);
    // Space passed over stays unused until the next reset: a request that fits neither makes a new chunk.
    EXPECT_NE(pool.Alloc(300), nullptr);
    EXPECT_EQ(pool.NumChunks(), 3);
}

TEST(ChunkPool, ItemsOfClassTypeAreConstructedOnceAndFreedWithThePool)
{
    static int constructed = 0;
    static int destroyed = 0;
    struct Counted
    {
        Counted() { ++constructed; }
        ~Counted() { ++destroyed; }
        int value = 7;
    };
    {
        ChunkPool<Counted> pool(10);
        Counted* items = pool.Alloc(3);
        EXPECT_EQ(constructed, 10);
        EXPECT_EQ(items[2].value, 7);
        items[0].value = 99;
        pool.Reset();
        // Handed out anew without being constructed again.
        EXPECT_EQ(pool.Alloc(1)->value, 99);
        EXPECT_EQ(constructed, 10);
        pool.Free();
        EXPECT_EQ(destroyed, 10);
        EXPECT_EQ(pool.ChunkSize(), 120u);
        EXPECT_EQ(pool.NumChunks(), 0);
    }
    EXPECT_EQ(destroyed, 10);
}
namespace
{
// Every item of fresh chunks, small and big, starts as a made item (isMade), even where the memory
// last held items written over and freed: both the items of the request that made the chunk and
// those handed out after it from the rest of the chunk.
template <class T, class IsMade>
void ExpectFreshItemsMade(const T& written, IsMade isMade)
{
    for (const uint32_t n : {5u, 3000u, 1u << 20})
    {
        SCOPED_TRACE(n);
        for (int round = 0; round < 2; ++round)
        {
            ChunkPool<T> pool;
            T* items = pool.Alloc(n);
            ASSERT_NE(items, nullptr);
            const uint32_t rest = pool.ChunkCapacity(0) - n;
            ASSERT_GT(rest, 0u);
            ASSERT_EQ(pool.Alloc(rest), items + n);
            ASSERT_EQ(pool.NumChunks(), 1);
            int wrong = 0;
            for (uint32_t i = 0; i < pool.ChunkCapacity(0); ++i)
            {
                wrong += !isMade(items[i]);
                items[i] = written;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}
}  // namespace

TEST(ChunkPool, ItemsThatStartAtZeroAreMadeWhateverTheMemoryHeldBefore)
{
    ExpectFreshItemsMade<int32_t>(-1, [](int32_t v) { return v == 0; });
    ExpectFreshItemsMade(Vec2D{1.5, -2.5}, [](const Vec2D& p) { return p.x == 0.0 && p.y == 0.0; });
    int other = 0;
    ExpectFreshItemsMade(LoopTypeOwner{&other, 3},
                         [](const LoopTypeOwner& o) { return o.mOwner == nullptr && o.mCount == 0; });
    ExpectFreshItemsMade(LoopTypeTriangles{9, &other},
                         [](const LoopTypeTriangles& t) { return t.mCount == 0 && t.mIndices == nullptr; });
    // Not all zero: made item by item.
    LoopType coloured;
    coloured.mOwnerCount = 4;
    coloured.mOpacity = 0.25f;
    ExpectFreshItemsMade(coloured,
                         [](const LoopType& t) { return t.mOwnerCount == 0 && t.mOpacity == 1.0f && !t.mOwners; });
}

}  // namespace chunk_pool_test
