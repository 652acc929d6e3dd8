#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The array of one element or record (a face's corners, a vertex's faces): either a block of its
// own, or a stretch of a pool held for many at once, which a model of a million elements needs
// instead of millions of heap blocks. Only an owned block is freed; a stretch lives as long as its
// pool. Reads like the unique_ptr<T[]> it replaces.
template <class T>
class SlotArray
{
public:
    SlotArray() = default;
    SlotArray(std::unique_ptr<T[]>&& owned) noexcept : mBits(uintptr_t(owned.release())) {}
    ~SlotArray() { Free(); }
    SlotArray(const SlotArray&) = delete;
    SlotArray& operator=(const SlotArray&) = delete;
    SlotArray(SlotArray&& other) noexcept : mBits(other.mBits) { other.mBits = 0; }
    SlotArray& operator=(SlotArray&& other) noexcept
    {
        if (this != &other)
        {
            Free();
            mBits = other.mBits;
            other.mBits = 0;
        }
        return *this;
    }
    SlotArray& operator=(std::unique_ptr<T[]>&& owned) noexcept
    {
        reset(owned.release());
        return *this;
    }

    // A zeroed block of n entries of its own (at least one).
    void Own(size_t n)
    {
        Free();
        mBits = uintptr_t(new T[n > 0 ? n : 1]());
    }
    // Takes ownership of a block from new[] (null: none).
    void reset(T* owned = nullptr) noexcept
    {
        Free();
        mBits = uintptr_t(owned);
    }
    // Points into a pool that outlives the owner; the stretch must be aligned to 2 at least.
    void Borrow(T* stretch) noexcept
    {
        Free();
        mBits = stretch ? uintptr_t(stretch) | kBorrowed : 0;
    }
    bool IsBorrowed() const { return (mBits & kBorrowed) != 0; }

    T* get() const { return reinterpret_cast<T*>(mBits & ~kBorrowed); }
    T& operator[](ptrdiff_t i) const { return get()[i]; }
    explicit operator bool() const { return mBits != 0; }

private:
    // Pool stretches are aligned, which leaves the low bit free to tell one from an owned block.
    static constexpr uintptr_t kBorrowed = 1;

    void Free() noexcept
    {
        if (!IsBorrowed())
            delete[] get();
        mBits = 0;
    }

    uintptr_t mBits = 0;
};
