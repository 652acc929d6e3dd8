#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

// An element's array of pointers to other elements, with room for the first N inside the element's
// own record: most faces of a hull are triangles and most of its cells tetrahedra, and a heap block
// for each of their arrays cost an allocation when made, a free when deleted and a cache miss at
// every read. Longer arrays live on the heap. Used as the std::unique_ptr<T[]> it stands in for;
// never copied or moved, since the record's own room moves with neither.
template <class T, size_t N>
class ElementSlots
{
    static_assert(N > 0, "an array that never fits in the record wants a plain heap array");

public:
    ElementSlots() = default;
    ~ElementSlots() { FreeHeap(); }
    ElementSlots(const ElementSlots&) = delete;
    ElementSlots& operator=(const ElementSlots&) = delete;

    T* get() const { return mData; }
    T& operator[](size_t i) const { return mData[i]; }
    explicit operator bool() const { return mData != nullptr; }
    // Whether the slots are the record's own room, not a heap block.
    bool InRecord() const { return mData == mRoom; }

    // Leaves no slots.
    void reset()
    {
        FreeHeap();
        mData = nullptr;
    }
    // Takes over an array made with new[]; null leaves no slots.
    void reset(T* heapArray)
    {
        FreeHeap();
        mData = heapArray;
    }

    // Drops the slots held and makes count zeroed ones (one at least): in the record when they fit,
    // else on the heap. Null, leaving no slots, when the heap has no room.
    T* Make(size_t count)
    {
        FreeHeap();
        if (count <= N)
        {
            std::fill(mRoom, mRoom + N, T());
            mData = mRoom;
        }
        else
        {
            mData = new (std::nothrow) T[count]();
        }
        return mData;
    }

    // Room for count slots, the first `kept` of those held kept and the rest zeroed. False, nothing
    // changed, when the heap has no room.
    bool Grow(size_t kept, size_t count)
    {
        if (!mData)
            kept = 0;
        if (count <= N)
        {
            if (mData != mRoom)
            {
                std::copy(mData, mData + kept, mRoom);
                FreeHeap();
                mData = mRoom;
            }
            std::fill(mRoom + kept, mRoom + N, T());
            return true;
        }
        T* grown = new (std::nothrow) T[count]();
        if (!grown)
            return false;
        std::copy(mData, mData + kept, grown);
        FreeHeap();
        mData = grown;
        return true;
    }

private:
    void FreeHeap()
    {
        if (mData != mRoom)
            delete[] mData;
    }

    T* mData = nullptr;
    T mRoom[N];
};

// Drops what the array held and makes count zeroed slots (one at least) for either kind of element
// array; null, leaving none, when there is no room.
template <class T, size_t N>
T* MakeSlots(ElementSlots<T, N>& slots, size_t count)
{
    return slots.Make(count);
}

template <class T>
T* MakeSlots(std::unique_ptr<T[]>& slots, size_t count)
{
    slots.reset(new (std::nothrow) T[std::max<size_t>(count, 1)]());
    return slots.get();
}

// A vertex's array of pointers to other elements: its own heap array, or a stretch of a table its
// polytope holds for every vertex at once. The completion gathers all vertices' faces, edges and
// cells in one table each, vertex by vertex: a heap array for each vertex then cost an allocation,
// a copy and, on a virtual machine, a trap at each first write to the allocator's fresh small pages.
// A stretch is never freed here; the polytope holds its table while any vertex may name it. Used
// as the std::unique_ptr<T[]> it stands in for.
template <class T>
class VertSlots
{
public:
    VertSlots() = default;
    ~VertSlots() { FreeOwn(); }
    VertSlots(const VertSlots&) = delete;
    VertSlots& operator=(const VertSlots&) = delete;
    VertSlots& operator=(std::unique_ptr<T[]>&& heapArray)
    {
        reset(heapArray.release());
        return *this;
    }

    T* get() const { return mData; }
    T& operator[](size_t i) const { return mData[i]; }
    explicit operator bool() const { return mData != nullptr; }

    void reset()
    {
        FreeOwn();
        mData = nullptr;
    }
    // Takes over an array made with new[]; null leaves no slots.
    void reset(T* heapArray)
    {
        FreeOwn();
        mData = heapArray;
        mOwn = true;
    }
    // Names a stretch of a table held elsewhere, which outlives it.
    void Share(T* stretch)
    {
        FreeOwn();
        mData = stretch;
        mOwn = false;
    }

private:
    void FreeOwn()
    {
        if (mOwn)
            delete[] mData;
        mOwn = false;
    }

    T* mData = nullptr;
    bool mOwn = false;
};

template <class T>
T* MakeSlots(VertSlots<T>& slots, size_t count)
{
    slots.reset(new (std::nothrow) T[std::max<size_t>(count, 1)]());
    return slots.get();
}
