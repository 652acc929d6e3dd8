#include "kernel/HugePages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace
{
constexpr size_t kHugePage = size_t(2) << 20;
// Below this a block is mostly small pages around its ends anyway.
constexpr size_t kLargeBlock = 2 * kHugePage;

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
    void* block = std::aligned_alloc(kHugePage, rounded);
    AdviseHugePages(block, rounded);
    return block;
}

void FreeLarge(void* block) noexcept
{
    std::free(block);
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
