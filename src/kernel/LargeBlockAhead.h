#pragma once

#include <cstddef>
#include <thread>

// A large block allocated (as AllocateLarge does) and made present on a thread of its own, for a
// caller that learns the size it will need while it still has other work to do: where the host
// backs memory lazily, the first touch of hundreds of megabytes then overlaps that work instead of
// following it. Owned by that caller for the one call.
class LargeBlockAhead
{
public:
    LargeBlockAhead() = default;
    // Waits for the thread and frees a block nobody took.
    ~LargeBlockAhead();
    LargeBlockAhead(const LargeBlockAhead&) = delete;
    LargeBlockAhead& operator=(const LargeBlockAhead&) = delete;

    // Begins on a block of bytes; nothing for a block too small to be worth a thread, or when
    // already begun.
    void Start(size_t bytes);
    // Waits for the block and hands it over when it holds bytes, the pages past them given back
    // (free it with FreeLarge); null otherwise, the block then freed.
    void* Take(size_t bytes);

private:
    void Join();

    std::thread mThread;
    void* mBlock = nullptr;
    size_t mBytes = 0;
};
