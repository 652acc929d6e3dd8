#pragma once

#include "kernel/HugePages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

// Sorts items by their 32-bit signed key, first, items of equal key kept in their order: what
// std::stable_sort on the key gives. A long list goes by counting passes over 16-bit digits, at
// most two, which take a fixed number of steps per item where comparing would take log n. With an
// allocator that leaves items uninitialised the scratch list is not cleared before it is written.
template <class Item, class Alloc>
void StableSortByKey(std::vector<Item, Alloc>& items)
{
    static_assert(std::is_same_v<decltype(Item::first), int32_t>, "the key is a 32-bit signed first");
    constexpr size_t kCountingFrom = 4096;  // below this the comparisons cost less than the counts
    if (items.size() < kCountingFrom)
    {
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.first < b.first; });
        return;
    }
    // The sign bit flipped makes the keys' order that of unsigned numbers.
    const auto digit = [](const Item& item, int shift) {
        return size_t(((uint32_t(item.first) ^ 0x80000000u) >> shift) & 0xFFFFu);
    };
    // Both digits counted in one pass. A digit all the keys share leaves the order as it is: its
    // pass is skipped, and keys below 65536, as type ids are, take one pass of moves instead of two.
    std::vector<size_t> starts[2] = {std::vector<size_t>(size_t(1) << 16, 0), std::vector<size_t>(size_t(1) << 16, 0)};
    for (const Item& item : items)
    {
        ++starts[0][digit(item, 0)];
        ++starts[1][digit(item, 16)];
    }
    std::vector<Item, Alloc> other;
    std::vector<Item, Alloc>* from = &items;
    std::vector<Item, Alloc>* to = &other;
    for (const int pass : {0, 1})
    {
        const int shift = 16 * pass;
        std::vector<size_t>& start = starts[pass];
        if (start[digit(from->front(), shift)] == items.size())
            continue;
        if (other.empty())
        {
            ReservePresent(other, items.size());
            other.resize(items.size());
        }
        size_t sum = 0;
        for (size_t& s : start)
        {
            const size_t count = s;
            s = sum;
            sum += count;
        }
        for (Item& item : *from)
            (*to)[start[digit(item, shift)]++] = std::move(item);
        std::swap(from, to);
    }
    if (from != &items)
        items.swap(other);
}
