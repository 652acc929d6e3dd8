#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class SimpleElem;

// The element pointers of one record's list (a face's corners, a vertex's faces): either a block of
// its own, or a stretch of a pool that its SimplePoly holds for many records at once, so that a model
// of millions of faces is not millions of heap blocks. Only an owned block is freed; a stretch stays
// valid while its SimplePoly keeps the pool. Reads like the unique_ptr it replaces.
class ElemPtrArray
{
public:
    ElemPtrArray() = default;
    ElemPtrArray(std::unique_ptr<SimpleElem*[]>&& owned) noexcept : mBits(uintptr_t(owned.release())) {}
    ~ElemPtrArray() { Free(); }
    ElemPtrArray(ElemPtrArray&& other) noexcept : mBits(other.mBits) { other.mBits = 0; }
    ElemPtrArray& operator=(ElemPtrArray&& other) noexcept
    {
        if (this != &other)
        {
            Free();
            mBits = other.mBits;
            other.mBits = 0;
        }
        return *this;
    }
    ElemPtrArray& operator=(std::unique_ptr<SimpleElem*[]>&& owned) noexcept
    {
        reset(owned.release());
        return *this;
    }

    // Takes ownership of a block from new[] (null: none).
    void reset(SimpleElem** owned = nullptr) noexcept
    {
        Free();
        mBits = uintptr_t(owned);
    }
    // Points into a pool that outlives the list.
    void Borrow(SimpleElem** stretch) noexcept
    {
        Free();
        mBits = stretch ? uintptr_t(stretch) | kBorrowed : 0;
    }
    bool IsBorrowed() const { return (mBits & kBorrowed) != 0; }

    SimpleElem** get() const { return reinterpret_cast<SimpleElem**>(mBits & ~kBorrowed); }
    SimpleElem*& operator[](ptrdiff_t i) const { return get()[i]; }
    explicit operator bool() const { return mBits != 0; }

private:
    // Pointer arrays are aligned, which leaves the low bit free to tell a borrowed stretch.
    static constexpr uintptr_t kBorrowed = 1;

    void Free() noexcept
    {
        if (!IsBorrowed())
            delete[] get();
    }

    uintptr_t mBits = 0;
};
