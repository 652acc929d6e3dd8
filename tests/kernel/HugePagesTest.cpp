#include "kernel/HugePages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace huge_pages_test
{
namespace
{
constexpr size_t kMegabyte = size_t(1) << 20;

// Which large block a scope hands out again: one freed in it that holds the request without being
// more than twice its size.
TEST(HugePagesTest, AScopeHandsOutAFreedBlockThatFits)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "freed blocks are kept only where their size can be read back";
#endif
    struct Case
    {
        const char* name;
        size_t freed;
        size_t asked;
        bool same;
    };
    const Case cases[] = {
        {"the same size", 8 * kMegabyte, 8 * kMegabyte, true},
        {"somewhat less", 8 * kMegabyte, 5 * kMegabyte, true},
        {"more than was freed", 8 * kMegabyte, 20 * kMegabyte, false},
        {"far less: the block stays kept", 32 * kMegabyte, 8 * kMegabyte, false},
        {"a small request never takes a kept block", 8 * kMegabyte, kMegabyte, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LargeBlockReuse reuse;
        void* freed = AllocateLarge(c.freed);
        ASSERT_NE(freed, nullptr);
        std::memset(freed, 0x5a, c.freed);
        FreeLarge(freed);
        void* block = AllocateLarge(c.asked);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block == freed, c.same);
        // Every byte asked for is there to write and read back.
        std::memset(block, 0xa5, c.asked);
        const unsigned char* bytes = static_cast<const unsigned char*>(block);
        EXPECT_EQ(bytes[c.asked - 1], 0xa5);
        FreeLarge(block);
    }
}

// A scope inside another leaves what is kept to the outer one; a block is handed out once.
TEST(HugePagesTest, AnInnerScopeKeepsTheOuterOnesBlocks)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "freed blocks are kept only where their size can be read back";
#endif
    const LargeBlockReuse outer;
    void* freed = AllocateLarge(16 * kMegabyte);
    ASSERT_NE(freed, nullptr);
    {
        const LargeBlockReuse inner;
        FreeLarge(freed);
    }
    void* again = AllocateLarge(16 * kMegabyte);
    void* other = AllocateLarge(16 * kMegabyte);
    EXPECT_EQ(again, freed);
    EXPECT_NE(other, freed);
    FreeLarge(again);
    FreeLarge(other);
}
}  // namespace
}  // namespace huge_pages_test
