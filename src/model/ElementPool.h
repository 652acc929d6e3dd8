#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Storage for the elements of one big list and their side arrays, cut in order from a few large
// blocks: one heap block per element and array would be millions of them on a big model, slow to
// make and free, and scattered, so that every pass along the list waits on memory. Nothing is
// handed back before Release; what a pooled element leaves when it is removed stays unused.
class ElementPool
{
public:
    ElementPool() = default;
    ~ElementPool() { Release(); }
    ElementPool(const ElementPool&) = delete;
    ElementPool& operator=(const ElementPool&) = delete;

    // Opens the pool with room for at least bytes in one block; a later request beyond it opens
    // another block.
    void Reserve(size_t bytes);
    // Bytes aligned to align (a power of two up to 16), zeroed when asked; null while the pool is
    // not open, or when there is no memory for another block.
    void* Take(size_t bytes, size_t align, bool zeroed);
    bool IsOpen() const { return !mBlocks.empty(); }
    // What is left of the open block, none handed out yet.
    std::pair<char*, size_t> OpenStretch() const { return {mNext, size_t(mEnd - mNext)}; }
    bool Owns(const void* p) const;
    // The stretch is dead until Release: a sanitizer build reports any use of it, as it would
    // of a freed heap block.
    void Retire(void* p, size_t bytes);
    // The other pool's blocks become this one's (the elements cut from them change lists).
    void Absorb(ElementPool& other);
    void Release();

    // While one stands on a thread, Take on its pool from that thread cuts from the stretch given
    // alone, and answers null once the stretch is used up: a builder that knows where serial making
    // would place each element makes them on several threads, each in its own part of a stretch
    // the pool handed out whole, and the elements lie as they would have.
    class ThreadStretch
    {
    public:
        ThreadStretch(const ElementPool& pool, char* begin, char* end);
        ~ThreadStretch();
        ThreadStretch(const ThreadStretch&) = delete;
        ThreadStretch& operator=(const ThreadStretch&) = delete;

    private:
        friend class ElementPool;
        void* Take(size_t bytes, size_t align, bool zeroed);

        const ElementPool* mPool;
        char* mNext;
        char* mEnd;
        ThreadStretch* mOuter;  // the one it stands in for on this thread
    };

private:
    struct Block
    {
        char* begin;
        char* end;
    };
    bool AddBlock(size_t bytes);

    std::vector<Block> mBlocks;
    char* mNext = nullptr;
    char* mEnd = nullptr;
};
