#pragma once

#include <cstddef>
#include <vector>

// Large arrays backed by huge pages where the system offers them on request: a search structure,
// a hull's triangles and points, a model's records and their list pools. Where the host backs
// memory lazily, every first write to a small page traps to it: a model's records of a million
// faces cost 1.6-3.5 ms per megabyte in small pages, against 0.06 ms in huge pages freed moments
// before and 1.8 ms in huge pages the host has never backed. Small blocks are left to the ordinary
// allocator.

// Asks for huge pages under the block's whole 2 MB pages; nothing where that advice is unknown.
void AdviseHugePages(const void* data, size_t bytes);

// From this size on a block is large: on huge pages, and kept by a LargeBlockReuse.
inline constexpr size_t kLargeBlockBytes = size_t(4) << 20;

// Uninitialised storage, aligned for huge pages when large; null when there is no room. Free it
// with FreeLarge.
void* AllocateLarge(size_t bytes) noexcept;
void FreeLarge(void* block) noexcept;

// While one stands, large blocks freed are kept and handed out again by AllocateLarge, their pages
// still present: one long job's scratch tables, made and dropped one after another, then cost the
// first touch of fresh pages once instead of each time. The last one to go frees what is kept.
class LargeBlockReuse
{
public:
    LargeBlockReuse();
    ~LargeBlockReuse();
    LargeBlockReuse(const LargeBlockReuse&) = delete;
    LargeBlockReuse& operator=(const LargeBlockReuse&) = delete;
};

// Makes the pages wholly inside the block present and writable in one call, where the system can:
// every first write to a fresh page traps, and on a virtual machine a trap costs far more than
// filling the page (256 MB: 1.4-5 s touched page by page on a shared host, 0.1-0.2 s at once).
// Blocks smaller than a few pages are left alone. False where nothing was done; the pages then
// come as they are written.
bool PrefaultPages(void* data, size_t bytes) noexcept;

// Gives back to the system the pages of a block of bytes wholly past its first used bytes, which
// read as zero if written again; nothing where that is unknown.
void ReleasePagesAfter(void* data, size_t used, size_t bytes) noexcept;

// Room for n elements, made present in one call: for a fresh array that will be written that far
// (a big model's scratch tables, where a trap at each first write to a page cost more than their
// filling).
template <class T, class A>
void ReservePresent(std::vector<T, A>& v, size_t n)
{
    v.reserve(n);
    PrefaultPages(v.data(), n * sizeof(T));
}

// n copies of value, made present in one call as above.
template <class T, class A = std::allocator<T>>
std::vector<T, A> PresentVector(size_t n, const T& value = T())
{
    std::vector<T, A> v;
    ReservePresent(v, n);
    v.assign(n, value);
    return v;
}
