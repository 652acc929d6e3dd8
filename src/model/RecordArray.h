#pragma once

#include "kernel/HugePages.h"
#include "kernel/WorkThreads.h"

#include <cstddef>
#include <cstdint>
#include <new>

// Passes over a model's records share them out over work threads from this many records a thread:
// below it a thread costs more than the records it writes.
inline constexpr size_t kRecordsPerThread = 32768;

// A model's records of one kind, vertices or faces, in one block its SimplePoly owns. A model of a
// million records holds hundreds of megabytes of them: the block is in huge pages, and the pages
// are made present and the records constructed, each given its owner in the same pass, in runs on
// work threads, rather than written twice over by one thread. Reads like the unique_ptr<T[]> it
// replaces.
template <class T>
class RecordArray
{
public:
    RecordArray() = default;
    ~RecordArray() { reset(); }
    RecordArray(const RecordArray&) = delete;
    RecordArray& operator=(const RecordArray&) = delete;
    RecordArray(RecordArray&& other) noexcept : mData(other.mData), mCount(other.mCount)
    {
        other.mData = nullptr;
        other.mCount = 0;
    }
    RecordArray& operator=(RecordArray&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            mData = other.mData;
            mCount = other.mCount;
            other.mData = nullptr;
            other.mCount = 0;
        }
        return *this;
    }

    // n default records whose mOwner is owner, replacing those held; false, holding none, when
    // there is no room. block, when given, is storage for them from AllocateLarge, its pages
    // present already, which the array takes over whatever happens.
    template <class Owner>
    bool Make(size_t n, Owner* owner, void* block = nullptr)
    {
        reset();
        if (n == 0 || n > SIZE_MAX / sizeof(T))
        {
            FreeLarge(block);
            return n == 0;
        }
        T* data = static_cast<T*>(block ? block : AllocateLarge(n * sizeof(T)));
        if (!data)
            return false;
        const bool present = block != nullptr;
        RunInEqualRuns(n, kRecordsPerThread, [data, owner, present](size_t begin, size_t end) {
            if (!present)
                PrefaultPages(data + begin, (end - begin) * sizeof(T));
            for (size_t i = begin; i < end; ++i)
                (::new (static_cast<void*>(data + i)) T())->mOwner = owner;
        });
        mData = data;
        mCount = n;
        return true;
    }

    // Destroys the records, last first as delete[] does.
    void reset() noexcept
    {
        for (size_t i = mCount; i-- > 0;)
            mData[i].~T();
        FreeLarge(mData);
        mData = nullptr;
        mCount = 0;
    }

    T* get() const { return mData; }
    T& operator[](ptrdiff_t i) const { return mData[i]; }
    explicit operator bool() const { return mData != nullptr; }

private:
    T* mData = nullptr;
    size_t mCount = 0;
};
