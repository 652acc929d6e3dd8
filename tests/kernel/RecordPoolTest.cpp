#include "kernel/RecordPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace record_pool_test
{
struct Record
{
    uint64_t words[5];
};

Record* Make(RecordPool& pool, uint64_t value)
{
    auto* r = static_cast<Record*>(pool.Allocate());
    if (r)
        for (uint64_t& w : r->words)
            w = value;
    return r;
}

bool Holds(const Record* r, uint64_t value)
{
    for (uint64_t w : r->words)
        if (w != value)
            return false;
    return true;
}

// Records over many blocks, freed in a scattered order and made again: none overlaps another, each
// keeps what was written, and the blocks go back once their records have gone.
TEST(RecordPool, RecordsNeverOverlapAndEmptiedBlocksGoBack)
{
    RecordPool pool(sizeof(Record));
    constexpr uint64_t kCount = 100000;
    std::vector<Record*> records;
    for (uint64_t i = 0; i < kCount; ++i)
    {
        records.push_back(Make(pool, i));
        ASSERT_NE(records.back(), nullptr);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(records.back()) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0u);
    }
    EXPECT_GT(pool.GetNumBlocks(), 2u);
    EXPECT_EQ(std::set<Record*>(records.begin(), records.end()).size(), kCount);
    for (uint64_t i = 1; i < kCount; i += 2)
        pool.Free(records[i]);
    for (uint64_t i = 1; i < kCount; i += 2)
        records[i] = Make(pool, kCount + i);
    for (uint64_t i = 0; i < kCount; ++i)
        ASSERT_TRUE(Holds(records[i], i % 2 ? kCount + i : i)) << i;
    // From the middle outwards, so blocks empty in no simple order.
    for (uint64_t k = 0; k < kCount; ++k)
        pool.Free(records[(kCount / 2 + (k % 2 ? k / 2 + 1 : kCount - k / 2)) % kCount]);
    EXPECT_LE(pool.GetNumBlocks(), 1u);
    for (int i = 0; i < 1000; ++i)
        pool.Free(Make(pool, 7));
    EXPECT_EQ(pool.GetNumBlocks(), 1u);  // a small block is kept for the next record
}

// Threads making and freeing at once, each freeing records another made.
TEST(RecordPool, ThreadsShareOnePool)
{
    RecordPool pool(sizeof(Record));
    constexpr int kThreads = 4;
    constexpr uint64_t kEach = 20000;
    std::vector<std::vector<Record*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (uint64_t i = 0; i < kEach; ++i)
                made[size_t(t)].push_back(Make(pool, uint64_t(t) * kEach + i));
        });
    for (std::thread& th : threads)
        th.join();
    threads.clear();
    std::set<Record*> distinct;
    for (int t = 0; t < kThreads; ++t)
        for (uint64_t i = 0; i < kEach; ++i)
        {
            ASSERT_TRUE(Holds(made[size_t(t)][i], uint64_t(t) * kEach + i));
            distinct.insert(made[size_t(t)][i]);
        }
    EXPECT_EQ(distinct.size(), size_t(kThreads) * kEach);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (Record* r : made[size_t((t + 1) % kThreads)])
            {
                pool.Free(r);
                pool.Free(Make(pool, 1));
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_LE(pool.GetNumBlocks(), 1u);
}
}  // namespace record_pool_test
