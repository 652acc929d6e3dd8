#pragma once

#include "kernel/HugePages.h"
#include "kernel/WorkThreads.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

// A count with an owned array of default-constructed records (the mirror planes of a group, ...).
template <class T>
class CountedArray
{
    // Records aligned beyond what malloc gives keep to the aligned allocator.
    static constexpr bool kOverAligned = alignof(T) > alignof(std::max_align_t);

    // Frees what Make made: the records last first, then the storage.
    struct Storage
    {
        size_t made = 0;
        void operator()(T* records) const noexcept
        {
            for (size_t i = made; i-- > 0;)
                records[i].~T();
            if constexpr (kOverAligned)
                ::operator delete(static_cast<void*>(records), std::align_val_t(alignof(T)));
            else
                FreeLarge(records);
        }
    };

public:
    int count = 0;
    std::unique_ptr<T[], Storage> items;

    // Replaces the records by n fresh ones; no array for n <= 0. False when memory runs out.
    bool Resize(int n) { return Make(n, 0); }
    // As Resize, but a big array's records are made in runs of at least perThread on a few threads:
    // on a million records the first touch of the array's fresh pages costs more than all else.
    bool ResizeInParts(int n, size_t perThread) { return Make(n, perThread); }

    void Free() { Resize(0); }

    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }
    T* begin() { return items.get(); }
    T* end() { return items.get() + count; }
    const T* begin() const { return items.get(); }
    const T* end() const { return items.get() + count; }

private:
    bool Make(int n, size_t perThread)
    {
        items.reset();
        count = 0;
        if (n <= 0)
            return true;
        // A big model's array may take a block a LargeBlockReuse kept, its pages present.
        void* block = kOverAligned ? ::operator new(size_t(n) * sizeof(T), std::align_val_t(alignof(T)), std::nothrow)
                                   : AllocateLarge(size_t(n) * sizeof(T));
        if (!block)
            return false;
        PrefaultPages(block, size_t(n) * sizeof(T));
        T* records = static_cast<T*>(block);
        const auto make = [records](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                new (records + i) T();
        };
        if (perThread > 0)
            RunInEqualRuns(size_t(n), perThread, make);
        else
            make(0, size_t(n));
        items = std::unique_ptr<T[], Storage>(records, Storage{size_t(n)});
        count = n;
        return true;
    }
};
