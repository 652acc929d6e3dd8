#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Sorts pairs by their 32-bit signed key, pairs of equal key kept in their order: what
// std::stable_sort on the key gives. A long list goes by two counting passes over 16-bit digits,
// which take a fixed number of steps per pair where comparing would take log n.
template <class Value>
void StableSortByKey(std::vector<std::pair<int32_t, Value>>& items)
{
    using Item = std::pair<int32_t, Value>;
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
    std::vector<Item> other(items.size());
    std::vector<Item>* from = &items;
    std::vector<Item>* to = &other;
    for (const int shift : {0, 16})
    {
        std::vector<size_t> start(size_t(1) << 16, 0);
        for (const Item& item : *from)
            ++start[digit(item, shift)];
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
    // Two passes leave the result back in items.
}
