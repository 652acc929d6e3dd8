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
}  // namespace

void AdviseHugePages(const void* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || bytes < kLargeBlock)
        return;
    const uintptr_t begin = (uintptr_t(data) + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~uintptr_t(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // advice only: failure costs speed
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
    // Only the inner pages: the partial ones at the ends may belong to other blocks' mappings.
    const uintptr_t begin = (uintptr_t(data) + kPage - 1) & ~uintptr_t(kPage - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~uintptr_t(kPage - 1);
    return end > begin && madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0;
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
    const uintptr_t begin = (uintptr_t(data) + used + kPage - 1) & ~uintptr_t(kPage - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~uintptr_t(kPage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);  // advice only: failure costs memory
#else
    (void)data;
    (void)used;
    (void)bytes;
#endif
}
