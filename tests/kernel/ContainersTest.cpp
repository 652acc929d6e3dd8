/*
 * Exercises the kernel's small containers: intrusive lists and rings, the numbered integer set,
 * the counted and growable arrays, the vector that leaves new records unwritten, and the call that
 * makes pages present. The list and ring tests link objects on the stack through pointers inside
 * the objects themselves, so the containers hold no memory there. The array tests watch what a
 * resize keeps, replaces or destroys, partly through a record type that counts its live instances.
 */
#include "kernel/CountedArray.h"
#include "kernel/DefaultInitAllocator.h"
#include "kernel/GrowableArray.h"
#include "kernel/HugePages.h"
#include "kernel/IntSet.h"
#include "kernel/LinkNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace containers_test
{
namespace
{
// A list node that appends itself to the list given by head and tail when it is constructed with a
// value. The default constructor leaves it outside any list, ready for ListInsertBefore.
struct Item : LinkNode<Item>
{
    Item() = default;
    Item(int v, Item*& head, Item*& tail) : value(v) { ListAppend(this, head, tail); }
    int value = 0;
};

// A ring node that is either alone, linked to itself, or joined to the ring that starts at
// `first`. A null `first` means there is no ring yet, and the node that joins then becomes the
// first.
struct RingItem : RingNode<RingItem>
{
    RingItem() { RingMakeLone(this); }
    RingItem(int v, RingItem*& first) : value(v) { RingJoin(this, first); }
    int value = 0;
};

std::vector<int> Forward(Item* head)
{
    std::vector<int> out;
    for (Item* n = head; n; n = n->next)
        out.push_back(n->value);
    return out;
}

std::vector<int> Backward(Item* tail)
{
    std::vector<int> out;
    for (Item* n = tail; n; n = n->prev)
        out.push_back(n->value);
    return out;
}
}  // namespace

TEST(LinkNode, ConstructionAppendsAndInsertBeforeLinksBothWays)
{
    Item* head = nullptr;
    Item* tail = nullptr;
    Item a(1, head, tail);
    EXPECT_EQ(head, &a);
    EXPECT_EQ(tail, &a);
    Item b(2, head, tail);
    Item c(3, head, tail);
    EXPECT_EQ(Forward(head), (std::vector<int>{1, 2, 3}));

    Item d;
    d.value = 0;
    EXPECT_EQ(ListInsertBefore(head, &d, head, tail), &d);
    EXPECT_EQ(head, &d);
    Item e;
    e.value = 25;
    ListInsertBefore(&c, &e, head, tail);
    Item f;
    f.value = 4;
    ListInsertBefore<Item>(nullptr, &f, head, tail);  // null `before` appends
    EXPECT_EQ(Forward(head), (std::vector<int>{0, 1, 2, 25, 3, 4}));
    EXPECT_EQ(Backward(tail), (std::vector<int>{4, 3, 25, 2, 1, 0}));
    EXPECT_EQ(ListInsertBefore<Item>(&c, nullptr, head, tail), nullptr);

    // The three removals cover the head, the tail and a node in the middle, so both end pointers
    // and both link directions have to be mended.
    ListRemove(&d, head, tail);
    ListRemove(&f, head, tail);
    ListRemove(&e, head, tail);
    EXPECT_EQ(Forward(head), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Backward(tail), (std::vector<int>{3, 2, 1}));
}

TEST(RingNode, FirstNodeStaysFirstAndOrderIsInsertion)
{
    RingItem lone;
    EXPECT_EQ(lone.next, &lone);
    EXPECT_EQ(lone.prev, &lone);

    RingItem* first = nullptr;
    RingItem a(1, first), b(2, first), c(3, first);
    EXPECT_EQ(first, &a);
    std::vector<int> order;
    RingItem* n = first;
    // A ring has no null end, so the walk stops on coming back to the first node. The test comes
    // after the step, since n equals first at the start.
    do
    {
        order.push_back(n->value);
        n = n->next;
    } while (n != first);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.prev, &c);
    EXPECT_EQ(c.next, &a);

    // Besides closing the gap between its neighbours, unlinking leaves the node as a ring of one,
    // as its own next pointer shows.
    RingUnlink(&b);
    EXPECT_EQ(a.next, &c);
    EXPECT_EQ(c.prev, &a);
    EXPECT_EQ(b.next, &b);
}

TEST(IntSet, NumbersValuesByFirstAppearanceAndGrowsFromTenToTwenty)
{
    IntSet set;
    set.Init();
    EXPECT_EQ(set.Add(42), 0);
    EXPECT_EQ(set.Add(-7), 1);
    EXPECT_EQ(set.Add(42), 0);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.Capacity(), 10);
    for (int v = 100; v < 108; ++v)
        set.Add(v);
    EXPECT_EQ(set.Capacity(), 10);
    EXPECT_EQ(set.Add(200), 10);  // the eleventh distinct value
    EXPECT_EQ(set.Capacity(), 20);
    EXPECT_EQ(set[1], -7);
    // Growth must keep the numbers given out before: 42 and -7 took 0 and 1, and 100 to 107 took 2
    // to 9.
    EXPECT_EQ(set.Add(107), 9);
    set.Free();
    EXPECT_EQ(set.Count(), 0);
}

TEST(CountedArray, ResizeReplacesTheRecords)
{
    CountedArray<int> a;
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.items, nullptr);
    ASSERT_TRUE(a.Resize(3));
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a[2], 0);  // default-constructed
    a[1] = 5;
    // A negative size is accepted and leaves the array empty, with a null pointer instead of a
    // block of no records.
    ASSERT_TRUE(a.Resize(-1));
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.items, nullptr);
}

// Counts the records alive, over threads; aligned past what plain new gives.
struct alignas(64) CountedRecord
{
    // Atomic because ResizeInParts may construct records on several threads at once.
    static inline std::atomic<int> sAlive{0};
    CountedRecord() { sAlive.fetch_add(1); }
    ~CountedRecord()
    {
        // Clears the mark that the constructor sets, so a record destroyed too early would not
        // pass for a live one.
        mark = 0;
        sAlive.fetch_sub(1);
    }
    CountedRecord(const CountedRecord&) = delete;
    CountedRecord& operator=(const CountedRecord&) = delete;
    uint32_t mark = 0x5eed;
};

TEST(CountedArray, RecordsMadeInPartsAreEachMadeAndFreedOnce)
{
    // Zero selects the plain Resize. 1000 records a thread allows the 100000 to be split into many
    // parts, while 1 << 20 is more than the whole count.
    for (const size_t perThread : {size_t(0), size_t(1000), size_t(1) << 20})
    {
        SCOPED_TRACE(perThread);
        CountedArray<CountedRecord> a;
        constexpr int kCount = 100000;
        ASSERT_TRUE(perThread ? a.ResizeInParts(kCount, perThread) : a.Resize(kCount));
        EXPECT_EQ(a.count, kCount);
        EXPECT_EQ(CountedRecord::sAlive.load(), kCount);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a.begin()) % alignof(CountedRecord), 0u);
        int marked = 0;
        for (const CountedRecord& r : a)
            marked += r.mark == 0x5eed ? 1 : 0;
        EXPECT_EQ(marked, kCount);
        // Replaced: the old records go before the new ones come.
        ASSERT_TRUE(a.ResizeInParts(3, 1));
        EXPECT_EQ(CountedRecord::sAlive.load(), 3);
        a.Free();
        EXPECT_EQ(CountedRecord::sAlive.load(), 0);
        EXPECT_EQ(a.items, nullptr);
    }
}

// Making pages present must leave what the block holds as it was, ends included.
TEST(PrefaultPages, KeepsTheBytesOfTheBlock)
{
    constexpr size_t kBytes = size_t(3) << 20;
    std::vector<unsigned char> block(kBytes);
    // 131 is odd, so any 256 bytes in a row all differ, and a byte that was overwritten or moved
    // is likely to show.
    for (size_t i = 0; i < kBytes; ++i)
        block[i] = static_cast<unsigned char>(i * 131 + 7);
    // Starts 5 bytes in and stops 6 bytes short of the end, so neither end of the range needs to
    // lie on a page boundary.
    PrefaultPages(block.data() + 5, kBytes - 11);
    size_t changed = 0;
    for (size_t i = 0; i < kBytes; ++i)
        changed += block[i] != static_cast<unsigned char>(i * 131 + 7) ? 1 : 0;
    EXPECT_EQ(changed, 0u);
    EXPECT_FALSE(PrefaultPages(block.data(), 4096));  // too small to be worth a call
    EXPECT_FALSE(PrefaultPages(nullptr, kBytes));
}

// Growth copies what was there; only the records added are left unwritten.
TEST(UninitVector, KeepsRecordsAcrossResize)
{
    UninitVector<int> v;
    for (int i = 0; i < 1000; ++i)
        v.push_back(i * 3);
    v.resize(100000);
    for (int i = 1000; i < 100000; ++i)
        v[size_t(i)] = i * 3;
    long long sum = 0;
    for (int x : v)
        sum += x;
    // Three times the sum of 0 to 99999, which needs 64 bits. It comes out right only if the first
    // 1000 values outlived the growth.
    EXPECT_EQ(sum, 3LL * 99999 * 100000 / 2);
    v.resize(10);
    EXPECT_EQ(v.back(), 27);
}

TEST(GrowableArray, KeepsValuesAcrossGrowth)
{
    GrowableArray<int> a;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(a.Add(i * i));
    EXPECT_EQ(a.count, 100u);
    EXPECT_GE(a.capacity, 100u);
    int sum = 0;
    for (int v : a)
        sum += v;
    EXPECT_EQ(sum, 328350);
}
}  // namespace containers_test
