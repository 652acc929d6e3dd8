#include "kernel/LargeBlockAhead.h"

#include "kernel/HugePages.h"

#include <algorithm>
#include <system_error>

namespace
{
// Below this the thread costs more than the pages it makes present.
constexpr size_t kWorthAThread = size_t(4) << 20;
// Made present a slice at a time: the call holds the address space's lock, which an allocation on
// the caller's thread meanwhile waits for.
constexpr size_t kSlice = size_t(16) << 20;
}  // namespace

LargeBlockAhead::~LargeBlockAhead()
{
    Join();
    FreeLarge(mBlock);
}

void LargeBlockAhead::Start(size_t bytes)
{
    if (bytes < kWorthAThread || mThread.joinable() || mBlock)
        return;
    mBytes = bytes;
    try
    {
        mThread = std::thread([this] {
            char* block = static_cast<char*>(AllocateLarge(mBytes));
            for (size_t at = 0; block && at < mBytes; at += kSlice)
                PrefaultPages(block + at, std::min(kSlice, mBytes - at));
            mBlock = block;
        });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the caller allocates as usual.
    }
}

void* LargeBlockAhead::Take(size_t bytes)
{
    Join();
    void* block = mBlock;
    mBlock = nullptr;
    if (block && bytes > mBytes)
    {
        FreeLarge(block);
        return nullptr;
    }
    if (block)
        ReleasePagesAfter(block, bytes, mBytes);
    return block;
}

void LargeBlockAhead::Join()
{
    if (mThread.joinable())
        mThread.join();
}
