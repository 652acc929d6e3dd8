// Freed memory goes back to the system when asked: the resident size, as the system counts it,
// falls by what was freed inside the heap, where freeing alone leaves it resident.

#include "kernel/FreedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace freed_memory_test
{
TEST(FreedMemoryTest, FreedBlocksInsideTheHeapAreHandedBackOnceAsked)
{
    const size_t start = ResidentBytes();
    ASSERT_GT(start, 0u) << "the system tells no resident size";
    HandBackFreedMemoryIfAsked();

    // 64 MB in small blocks, as a model's elements are made; one in sixty-four stays, so that the
    // heap cannot shrink from its top and the free space lies between blocks in use.
    constexpr size_t kBlock = 4096;
    constexpr size_t kCount = 16384;
    constexpr size_t kMegabyte = size_t(1) << 20;
    std::vector<char*> blocks;
    blocks.reserve(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        blocks.push_back(new char[kBlock]);
        std::memset(blocks.back(), int(i & 0x7f) + 1, kBlock);
    }
    const size_t full = ResidentBytes();
    ASSERT_GT(full, start + 56 * kMegabyte);
    std::vector<std::unique_ptr<char[]>> kept;
    for (size_t i = 0; i < kCount; ++i)
        if (i % 64 == 63)
            kept.emplace_back(blocks[i]);
        else
            delete[] blocks[i];
    const size_t freed = ResidentBytes();

    EXPECT_FALSE(HandBackFreedMemoryIfAsked()) << "handed back without being asked";
    AskToHandBackFreedMemory();
    EXPECT_TRUE(HandBackFreedMemoryIfAsked());
    const size_t after = ResidentBytes();
    EXPECT_LT(after + 40 * kMegabyte, freed) << "resident: " << full / kMegabyte << " MB full, " << freed / kMegabyte
                                             << " MB freed, " << after / kMegabyte << " MB handed back";
    // Once asked, once done.
    EXPECT_FALSE(HandBackFreedMemoryIfAsked());
}
}  // namespace freed_memory_test
