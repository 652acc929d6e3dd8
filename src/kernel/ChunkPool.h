#pragma once

#include "kernel/HugePages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

// Whether a value-initialised T is all zero bytes, so that zeroed memory already holds made items.
// True for trivial types; a type whose members start at zero says so itself, with a static member
// kStartsAsZeroBytes, so that every pool of it sees the same answer.
template <class T>
inline constexpr bool kZeroBytesAreValueInit = std::is_trivially_default_constructible_v<T>;
template <class T>
    requires(T::kStartsAsZeroBytes)
inline constexpr bool kZeroBytesAreValueInit<T> = true;

// Pool allocator for the many small items of face diagrams and drawn polygons. Items are never
// returned one by one: a pool is reset (everything free again, memory kept) or freed.
// Items are value-initialised when first handed out and never again, so after a reset each user
// sets every field it reads.
template <class T>
class ChunkPool
{
public:
    static constexpr uint32_t kDefaultChunkSize = 120;

    explicit ChunkPool(uint32_t chunkSize = kDefaultChunkSize) : mChunkSize(chunkSize) {}
    ~ChunkPool() { Free(); }
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;

    // n contiguous items, or null when memory runs out.
    T* Alloc(uint32_t n)
    {
        uint64_t need = n;
        while (mCurrent)
        {
            if (uint64_t(mCurrent->used) + n <= mCurrent->capacity)
            {
                T* items = mCurrent->items.get() + mCurrent->used;
                mCurrent->used += n;
                MakeUpTo(*mCurrent, mCurrent->used);
                return items;
            }
            need += mCurrent->capacity;
            mCurrent = mCurrent->next.get();
        }
        // A new chunk at least doubles the space tried so far.
        const uint64_t capacity = need * 2 > mChunkSize ? need * 2 : mChunkSize;
        if (capacity > UINT32_MAX)
            return nullptr;
        auto chunk = std::unique_ptr<Chunk>(new (std::nothrow) Chunk);
        if (!chunk)
            return nullptr;
        T* items = nullptr;
        // A big chunk goes on huge pages: made present a small page at a time, the pages of a big
        // model's loop types cost more than writing the items (5 ms a megabyte on a shared virtual
        // host, against 1 in huge pages). Its memory may have held items before, so that its
        // stretches are cleared as they are made.
        const bool large = capacity * sizeof(T) >= kLargeBlockBytes && alignof(T) <= kLargeAlign;
        if (large)
            items = static_cast<T*>(AllocateLarge(size_t(capacity) * sizeof(T)));
        else if constexpr (kZeroed)
        {
            // Fresh pages from the system are zero, and calloc does not write them again.
            items = static_cast<T*>(std::calloc(size_t(capacity), sizeof(T)));
        }
        else
        {
            items = static_cast<T*>(
                ::operator new(size_t(capacity) * sizeof(T), std::align_val_t(alignof(T)), std::nothrow));
        }
        if (!items)
            return nullptr;
        chunk->items = std::unique_ptr<T, ItemsDeleter>(items, ItemsDeleter{0, large});
        chunk->capacity = uint32_t(capacity);
        chunk->used = n;
        MakeUpTo(*chunk, n);
        chunk->next = std::move(mFirst);
        mFirst = std::move(chunk);
        mCurrent = mFirst.get();
        return mCurrent->items.get();
    }

    void Reset()
    {
        for (Chunk* c = mFirst.get(); c; c = c->next.get())
            c->used = 0;
        mCurrent = mFirst.get();
    }

    void Free()
    {
        // Unlinked one at a time so a long chain never recurses in the destructors.
        while (mFirst)
            mFirst = std::move(mFirst->next);
        mCurrent = nullptr;
        mChunkSize = kDefaultChunkSize;
    }

    uint32_t ChunkSize() const { return mChunkSize; }
    void SetChunkSize(uint32_t n) { mChunkSize = n; }

    // For tests and statistics: the chunks from the first, newest one.
    int NumChunks() const
    {
        int n = 0;
        for (const Chunk* c = mFirst.get(); c; c = c->next.get())
            ++n;
        return n;
    }
    uint32_t ChunkCapacity(int index) const
    {
        const Chunk* c = mFirst.get();
        while (c && index-- > 0)
            c = c->next.get();
        return c ? c->capacity : 0;
    }
    uint32_t ChunkUsed(int index) const
    {
        const Chunk* c = mFirst.get();
        while (c && index-- > 0)
            c = c->next.get();
        return c ? c->used : 0;
    }

private:
    static constexpr bool kZeroed = kZeroBytesAreValueInit<T> && std::is_trivially_destructible_v<T> &&
                                    alignof(T) <= alignof(std::max_align_t);

    // What AllocateLarge aligns a large block to: a huge page.
    static constexpr size_t kLargeAlign = size_t(2) << 20;

    // Ends the items and hands back the raw block they were made in.
    struct ItemsDeleter
    {
        uint32_t count = 0;
        bool large = false;  // from AllocateLarge
        void operator()(T* items) const
        {
            if constexpr (!kZeroed && !std::is_trivially_destructible_v<T>)
            {
                for (uint32_t i = 0; i < count; ++i)
                    items[i].~T();
            }
            if (large)
                FreeLarge(static_cast<void*>(items));
            else if constexpr (kZeroed)
                std::free(static_cast<void*>(items));
            else
                ::operator delete(static_cast<void*>(items), std::align_val_t(alignof(T)));
        }
    };

    struct Chunk
    {
        std::unique_ptr<T, ItemsDeleter> items;
        uint32_t capacity = 0;
        uint32_t used = 0;
        uint32_t made = 0;  // items made and their pages present, from the first
        std::unique_ptr<Chunk> next;
    };

    // Items made a stretch at a time, a stretch's pages made present at once before its items are
    // made: page by page, the first touches cost more than the making. A chunk at least doubles
    // what was tried before it, and on a big job the last one made stays mostly unused: making
    // all of it at once cleared and wrote pages nobody asked for.
    static void MakeUpTo(Chunk& chunk, uint32_t needed)
    {
        if (needed <= chunk.made)
            return;
        constexpr uint64_t kStretchBytes = uint64_t(1) << 20;
        constexpr uint64_t kStretch = kStretchBytes / sizeof(T) > 0 ? kStretchBytes / sizeof(T) : 1;
        const uint32_t from = chunk.made;
        const uint32_t to = uint32_t(std::min<uint64_t>(chunk.capacity, std::max<uint64_t>(needed, from + kStretch)));
        T* items = chunk.items.get();
        // From the start of the page the last stretch ended in, which it left for this one.
        constexpr uintptr_t kPage = 4096;
        char* const begin = reinterpret_cast<char*>(items);
        char* first = reinterpret_cast<char*>(items + from);
        if (from > 0)
            first = std::max(begin, reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(first) & ~(kPage - 1)));
        PrefaultPages(first, size_t(reinterpret_cast<char*>(items + to) - first));
        if constexpr (!kZeroed)
        {
            for (uint32_t i = from; i < to; ++i)
                new (items + i) T();
        }
        else if (chunk.items.get_deleter().large)
            std::memset(static_cast<void*>(items + from), 0, size_t(to - from) * sizeof(T));
        chunk.made = to;
        chunk.items.get_deleter().count = to;
    }

    std::unique_ptr<Chunk> mFirst;
    Chunk* mCurrent = nullptr;
    uint32_t mChunkSize;
};
