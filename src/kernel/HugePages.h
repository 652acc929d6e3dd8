#pragma once

#include <cstddef>

// Large arrays backed by huge pages where the system offers them on request: for a search
// structure, or a hull's triangles and points, read at random all their life. Arrays written once
// in order (records) do better in small pages: where the host backs memory lazily, a fresh huge page cost
// six times what small pages did per megabyte on first touch (3.2 against 0.5 ms). Small blocks are
// left to the ordinary allocator.

// Asks for huge pages under the block's whole 2 MB pages; nothing where that advice is unknown.
void AdviseHugePages(const void* data, size_t bytes);

// Uninitialised storage, aligned for huge pages when large; null when there is no room. Free it
// with FreeLarge.
void* AllocateLarge(size_t bytes) noexcept;
void FreeLarge(void* block) noexcept;

// Makes the pages wholly inside the block present and writable in one call, where the system can:
// every first write to a fresh page traps, and on a virtual machine a trap costs far more than
// filling the page (256 MB: 1.4-5 s touched page by page on a shared host, 0.1-0.2 s at once).
// Blocks smaller than a few pages are left alone. False where nothing was done; the pages then
// come as they are written.
bool PrefaultPages(void* data, size_t bytes) noexcept;
