#include "kernel/HugePages.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
constexpr size_t kHugePage = size_t(2) << 20;
// Below this a block is mostly small pages around its ends anyway.
constexpr size_t kLargeBlock = kLargeBlockBytes;
static_assert(kLargeBlock == 2 * kHugePage);

#if defined(__linux__)
// Advice on the pages of size page wholly inside [data, data + bytes): the partial ones at the ends
// may belong to other blocks. False when there are none or the advice failed.
bool AdviseInnerPages(const void* data, size_t bytes, size_t page, int advice)
{
    const uintptr_t begin = (uintptr_t(data) + page - 1) & ~uintptr_t(page - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~uintptr_t(page - 1);
    return end > begin && madvise(reinterpret_cast<void*>(begin), end - begin, advice) == 0;
}
#endif

// The large blocks freed while a LargeBlockReuse stands, for any thread to take again.
class KeptBlocks
{
public:
    static KeptBlocks& Get()
    {
        static KeptBlocks kept;
        return kept;
    }

    void Open()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        ++mScopes;
    }
    void Close()
    {
        std::vector<std::pair<void*, size_t>> freed;
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            if (--mScopes > 0)
                return;
            freed.swap(mBlocks);
            mBytes = 0;
        }
        for (const auto& block : freed)
            std::free(block.first);
    }

    // The smallest kept block of at least bytes, no longer kept; null when there is none. A block
    // more than twice as big is left: what takes it may outlive the scope, and would hold all its
    // pages.
    void* Take(size_t bytes)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        size_t best = mBlocks.size();
        for (size_t i = 0; i < mBlocks.size(); ++i)
        {
            const size_t size = mBlocks[i].second;
            if (size >= bytes && size / 2 <= bytes && (best == mBlocks.size() || size < mBlocks[best].second))
                best = i;
        }
        if (best == mBlocks.size())
            return nullptr;
        void* block = mBlocks[best].first;
        mBytes -= mBlocks[best].second;
        mBlocks.erase(mBlocks.begin() + std::ptrdiff_t(best));
        return block;
    }

    // False when the block is not kept: no scope stands, it is small, or enough is kept already.
    bool Keep(void* block)
    {
#if defined(__GLIBC__)
        if (!block)
            return false;
        const size_t bytes = malloc_usable_size(block);
        const std::lock_guard<std::mutex> lock(mMutex);
        if (mScopes <= 0 || bytes < kLargeBlock || mBytes + bytes > kMostKept)
            return false;
        try
        {
            mBlocks.emplace_back(block, bytes);
        }
        catch (...)
        {
            return false;
        }
        mBytes += bytes;
        return true;
#else
        (void)block;
        return false;
#endif
    }

private:
    // Enough for the scratch tables of a model of a few million elements at a time.
    static constexpr size_t kMostKept = size_t(1) << 30;

    std::mutex mMutex;
    int mScopes = 0;
    std::vector<std::pair<void*, size_t>> mBlocks;
    size_t mBytes = 0;
};
}  // namespace

void AdviseHugePages(const void* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || bytes < kLargeBlock)
        return;
    AdviseInnerPages(data, bytes, kHugePage, MADV_HUGEPAGE);  // advice only: failure costs speed
#else
    (void)data;
    (void)bytes;
#endif
}

void* AllocateLarge(size_t bytes) noexcept
{
    if (bytes < kLargeBlock)
        return std::malloc(bytes == 0 ? 1 : bytes);
    const size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    if (void* kept = KeptBlocks::Get().Take(rounded))
        return kept;
    void* block = std::aligned_alloc(kHugePage, rounded);
    AdviseHugePages(block, rounded);
    return block;
}

void FreeLarge(void* block) noexcept
{
    if (!KeptBlocks::Get().Keep(block))
        std::free(block);
}

LargeBlockReuse::LargeBlockReuse()
{
    KeptBlocks::Get().Open();
}

LargeBlockReuse::~LargeBlockReuse()
{
    KeptBlocks::Get().Close();
}

bool PrefaultPages(void* data, size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr size_t kPage = 4096;
    constexpr size_t kWorthACall = 16 * kPage;
    if (!data || bytes < kWorthACall)
        return false;
    return AdviseInnerPages(data, bytes, kPage, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
    return false;
#endif
}

void ReleasePagesAfter(void* data, size_t used, size_t bytes) noexcept
{
#if defined(__linux__)
    constexpr size_t kPage = 4096;
    if (!data || used >= bytes)
        return;
    AdviseInnerPages(static_cast<char*>(data) + used, bytes - used, kPage, MADV_DONTNEED);  // failure costs memory
#else
    (void)data;
    (void)used;
    (void)bytes;
#endif
}
