#include "model/ElementPool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVANE_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORVANE_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORVANE_POOL_POISON(p, n) ((void)(p), (void)(n))
#define ORVANE_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace
{
// Small models take little: a block starts at this much unless more was reserved.
constexpr size_t kMinBlock = size_t(64) << 10;

thread_local ElementPool::ThreadStretch* tStretch = nullptr;

char* AlignUp(char* p, size_t align)
{
    return reinterpret_cast<char*>((uintptr_t(p) + align - 1) & ~uintptr_t(align - 1));
}
}  // namespace

ElementPool::ThreadStretch::ThreadStretch(const ElementPool& pool, char* begin, char* end)
    : mPool(&pool), mNext(begin), mEnd(end), mOuter(tStretch)
{
    tStretch = this;
}

ElementPool::ThreadStretch::~ThreadStretch()
{
    tStretch = mOuter;
}

void* ElementPool::ThreadStretch::Take(size_t bytes, size_t align, bool zeroed)
{
    char* p = AlignUp(mNext, align);
    if (p > mEnd || size_t(mEnd - p) < bytes)
        return nullptr;
    mNext = p + bytes;
    if (zeroed)
        std::memset(p, 0, bytes);
    return p;
}

void ElementPool::Reserve(size_t bytes)
{
    if (size_t(mEnd - mNext) < bytes)
        AddBlock(bytes);
}

bool ElementPool::AddBlock(size_t bytes)
{
    // A block that runs out passes to one as large as the pool so far: few blocks whatever the
    // reservation missed.
    size_t held = 0;
    for (const Block& b : mBlocks)
        held += size_t(b.end - b.begin);
    size_t size = bytes > kMinBlock ? bytes : kMinBlock;
    if (size < held)
        size = held;
    char* begin = static_cast<char*>(std::malloc(size));
    if (!begin)
        return false;
    mBlocks.push_back({begin, begin + size});
    mNext = begin;
    mEnd = begin + size;
    return true;
}

void* ElementPool::Take(size_t bytes, size_t align, bool zeroed)
{
    if (tStretch && tStretch->mPool == this)
        return tStretch->Take(bytes, align, zeroed);
    if (mBlocks.empty())
        return nullptr;
    auto aligned = [&] { return AlignUp(mNext, align); };
    char* p = aligned();
    if (p > mEnd || size_t(mEnd - p) < bytes)
    {
        if (!AddBlock(bytes + align))
            return nullptr;
        p = aligned();
    }
    mNext = p + bytes;
    if (zeroed)
        std::memset(p, 0, bytes);
    return p;
}

bool ElementPool::Owns(const void* p) const
{
    const char* c = static_cast<const char*>(p);
    for (const Block& b : mBlocks)
    {
        if (std::less_equal<const char*>()(b.begin, c) && std::less<const char*>()(c, b.end))
            return true;
    }
    return false;
}

void ElementPool::Retire(void* p, size_t bytes)
{
    ORVANE_POOL_POISON(p, bytes);
}

void ElementPool::Absorb(ElementPool& other)
{
    if (&other == this || other.mBlocks.empty())
        return;
    // The other pool's open block goes on serving: its elements come after this pool's.
    mBlocks.insert(mBlocks.end(), other.mBlocks.begin(), other.mBlocks.end());
    mNext = other.mNext;
    mEnd = other.mEnd;
    other.mBlocks.clear();
    other.mNext = other.mEnd = nullptr;
}

void ElementPool::Release()
{
    for (const Block& b : mBlocks)
    {
        ORVANE_POOL_UNPOISON(b.begin, size_t(b.end - b.begin));
        std::free(b.begin);
    }
    mBlocks.clear();
    mNext = mEnd = nullptr;
}
