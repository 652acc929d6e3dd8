#include "kernel/HugePages.h"
#include "kernel/LargeBlockAhead.h"

#include <gtest/gtest.h>

#include <cstring>

namespace large_block_ahead_test
{
namespace
{
constexpr size_t kMegabyte = size_t(1) << 20;

TEST(LargeBlockAheadTest, HandsOverABlockThatHoldsWhatIsAskedOrNothing)
{
    struct Case
    {
        const char* name;
        size_t started;  // 0: not started
        size_t asked;
        bool block;
    };
    const Case cases[] = {
        {"as started", 24 * kMegabyte, 24 * kMegabyte, true},
        {"less than started: the rest given back", 24 * kMegabyte, 10 * kMegabyte + 123, true},
        {"more than started", 24 * kMegabyte, 24 * kMegabyte + 1, false},
        {"too small for a thread", kMegabyte, kMegabyte, false},
        {"never started", 0, kMegabyte, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LargeBlockAhead ahead;
        if (c.started > 0)
            ahead.Start(c.started);
        void* block = ahead.Take(c.asked);
        EXPECT_EQ(block != nullptr, c.block);
        if (!block)
            continue;
        // Every byte asked for is there to write and read back.
        std::memset(block, 0x5a, c.asked);
        const unsigned char* bytes = static_cast<const unsigned char*>(block);
        EXPECT_EQ(bytes[0], 0x5a);
        EXPECT_EQ(bytes[c.asked - 1], 0x5a);
        EXPECT_EQ(ahead.Take(c.asked), nullptr);  // handed over once
        FreeLarge(block);
    }
}

// A block started and never taken is freed with its owner; a second start while one is under way
// changes nothing.
TEST(LargeBlockAheadTest, ASecondStartKeepsTheFirstBlock)
{
    LargeBlockAhead ahead;
    ahead.Start(16 * kMegabyte);
    ahead.Start(64 * kMegabyte);
    EXPECT_EQ(ahead.Take(32 * kMegabyte), nullptr);
    LargeBlockAhead untaken;
    untaken.Start(16 * kMegabyte);
}
}  // namespace
}  // namespace large_block_ahead_test
