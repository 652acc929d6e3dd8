#include "kernel/VertexPair.h"

#include <new>
#include <utility>

bool AddVertexPair(int a, int b, int value, VertexPair*& list)
{
    if (b < a)
        std::swap(a, b);
    for (const VertexPair* p = list; p; p = p->mNext)
        if (p->mLow == a && p->mHigh == b)
            return true;
    VertexPair* node = new (std::nothrow) VertexPair{a, b, value, list};
    if (!node)
        return false;
    list = node;
    return true;
}

void FreeVertexPairs(VertexPair*& list)
{
    while (list)
    {
        VertexPair* next = list->mNext;
        delete list;
        list = next;
    }
}

int CountVertexPairs(const VertexPair* list)
{
    int n = 0;
    for (; list; list = list->mNext)
        ++n;
    return n;
}

bool VertexPairList::Add(int a, int b, int value)
{
    if (b < a)
        std::swap(a, b);
    const uint64_t key = uint64_t(uint32_t(a)) << 32 | uint32_t(b);
    if (mHeld.count(key))
        return true;
    VertexPair* node = new (std::nothrow) VertexPair{a, b, value, mList};
    if (!node)
        return false;
    try
    {
        mHeld.insert(key);
    }
    catch (const std::bad_alloc&)
    {
        delete node;
        return false;
    }
    mList = node;
    return true;
}

VertexPair* VertexPairList::Take()
{
    VertexPair* list = mList;
    mList = nullptr;
    mHeld.clear();
    return list;
}
