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
