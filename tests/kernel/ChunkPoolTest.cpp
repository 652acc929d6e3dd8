#include "kernel/ChunkPool.h"
#include "kernel/DiagramPools.h"
#include "kernel/HugePages.h"
#include "kernel/LoopType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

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

TEST(ChunkPool, ABigChunkLiesOnHugePagesAndItsItemsAreMadeInMemoryUsedBefore)
{
    // A chunk of at least a large block's bytes starts on a huge-page boundary, so that the system
    // can back it with huge pages; a smaller one is left to the ordinary allocator.
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const uint32_t bigInts = uint32_t(kLargeBlockBytes / sizeof(int32_t));
    const uint32_t bigLoops = uint32_t(kLargeBlockBytes / sizeof(LoopType));
    {
        ChunkPool<int32_t> ints;
        ChunkPool<LoopType> loops;
        int32_t* i = ints.Alloc(bigInts);
        LoopType* l = loops.Alloc(bigLoops);
        ASSERT_TRUE(i && l);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(i) % kHugePage, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(l) % kHugePage, 0u);
    }
    // While blocks are kept for reuse, a big chunk freed comes back to the next pool as it was left:
    // its items are made again all the same, those that start as zero bytes too.
    const LargeBlockReuse reuse;
    std::set<const void*> dirtied;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ChunkPool<int32_t> ints;
        ChunkPool<LoopType> loops;
        int32_t* i = ints.Alloc(bigInts);
        LoopType* l = loops.Alloc(bigLoops);
        ASSERT_TRUE(i && l);
        if (round == 1)
        {
            // The kept blocks, not fresh pages.
            EXPECT_TRUE(dirtied.count(i));
            EXPECT_TRUE(dirtied.count(l));
        }
        int wrong = 0;
        for (uint32_t k = 0; k < bigInts; ++k)
        {
            wrong += i[k] != 0;
            i[k] = -1;
        }
        for (uint32_t k = 0; k < bigLoops; ++k)
        {
            wrong += l[k].mOwnerCount != 0 || l[k].mOpacity != 1.0f || l[k].mOwners;
            l[k].mOwnerCount = 4;
            l[k].mOpacity = 0.25f;
        }
        EXPECT_EQ(wrong, 0);
        dirtied.insert(i);
        dirtied.insert(l);
    }
}

}  // namespace chunk_pool_test
