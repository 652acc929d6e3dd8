#pragma once

#include "kernel/DefaultInitAllocator.h"
#include "kernel/HugePages.h"

#include <cstddef>
#include <new>
#include <vector>

// A vector allocator for big scratch tables filled and read once, as a completion's incidence
// arrays: from a few megabytes on, the block lies on huge pages, so filling it traps once per 2 MB
// instead of once per 4 KB page. On a virtual machine each trap cost tens of microseconds, more than
// the rest of a pass over the table. Smaller blocks come from the ordinary allocator.
template <class T>
class LargeBlockAllocator
{
public:
    using value_type = T;

    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        // As std::allocator: a vector that cannot grow throws, whoever allocates for it.
        void* block = n <= size_t(-1) / sizeof(T) ? AllocateLarge(n * sizeof(T)) : nullptr;
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) noexcept { FreeLarge(block); }

    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

// The same, whose resize leaves records of a trivial type unwritten: for tables whose every record
// is written before it is read.
template <class T>
using UninitLargeVector = std::vector<T, DefaultInitAllocator<T, LargeBlockAllocator<T>>>;
