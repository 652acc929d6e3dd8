#include "polytope4d/Polytope4D.h"

#include "kernel/Intersect2D.h"
#include "kernel/LargeBlockAllocator.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "kernel/Vec2D.h"
#include "polytope4d/ElementLists4D.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

// The classification steps of the completion: winding of faces, coincident vertices, corealmic
// cells and the four kinds of element type; and the rarest type, which the automatic projection
// direction looks along.
//
// Sorting: the orders of vertices and hyperplanes compare with tolerances, which is no strict weak
// order. The sorts are stable merge sorts, which never read outside the range whatever the
// comparisons answer, and leave elements that compare equal in list order; runs are then formed
// against each run's first. Types are grouped by chained steps instead (GroupByKey), then split by
// their neighbourhoods.

using namespace Lists4D;

namespace
{
// Lexicographic over the values, those within tol counting as equal.
bool TolerantLess(const double* a, const double* b, int count, double tol)
{
    for (int i = 0; i < count; ++i)
    {
        if (a[i] < b[i] - tol)
            return true;
        if (a[i] > b[i] + tol)
            return false;
    }
    return false;
}

// Links the elements into a ring through the link member; a single element keeps null.
template <class Elem>
void LinkRing(Elem* const* run, size_t count, Elem* Elem::*link)
{
    if (count < 2)
        return;
    for (size_t i = 0; i < count; ++i)
        run[i]->*link = run[(i + 1) % count];
}

// Sets each type's position in its list.
template <class Type>
void NumberTypes(Type* first)
{
    int32_t i = 0;
    for (Type* t = first; t; t = t->next)
        t->mIndex = i++;
}

// What tells alike elements apart: counts compared exactly, then measures within tol.
template <class Elem, size_t NumCounts, size_t NumMeasures>
struct TypeKey
{
    Elem* elem;
    std::array<int, NumCounts> counts;
    std::array<double, NumMeasures> measures;
    uint32_t listPosition = 0;
};

// The order of two lists of counts, first difference first. Compared element by element in place:
// the arrays' own comparisons call memcmp, a call for each of the sorts' many comparisons.
template <size_t N>
int CompareCounts(const std::array<int, N>& a, const std::array<int, N>& b)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// The double's order as an unsigned integer's: negatives turn over whole, the rest gain the top
// bit. Zeros of either sign map alike, as comparisons take them to be.
uint64_t OrderedMeasureBits(double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value + 0.0);
    return (bits >> 63) != 0 ? ~bits : bits | (uint64_t(1) << 63);
}

// A key of the radix sort below: the measure's bits, then the packed counts, then where it came
// from.
struct RadixSlot
{
    uint64_t words[2];  // the lower word first
    uint32_t at;
};

// Sorts [first, last) stably by words[word], a digit of Bits bits at a time from the lowest,
// skipping the digits all share; spare is room for as many.
template <int Bits>
void RadixSortDigits(RadixSlot* first, RadixSlot* last, RadixSlot* spare, int word)
{
    constexpr int kPasses = (64 + Bits - 1) / Bits;
    constexpr size_t kBuckets = size_t(1) << Bits;
    constexpr uint64_t kMask = kBuckets - 1;
    const size_t n = size_t(last - first);
    std::array<std::array<uint32_t, kBuckets>, kPasses> histograms{};
    for (const RadixSlot* slot = first; slot != last; ++slot)
    {
        const uint64_t w = slot->words[word];
        for (int pass = 0; pass < kPasses; ++pass)
            ++histograms[size_t(pass)][(w >> (Bits * pass)) & kMask];
    }
    RadixSlot* from = first;
    RadixSlot* to = spare;
    for (int pass = 0; pass < kPasses; ++pass)
    {
        std::array<uint32_t, kBuckets>& h = histograms[size_t(pass)];
        const int shift = Bits * pass;
        if (h[(from->words[word] >> shift) & kMask] == n)
            continue;
        uint32_t sum = 0;
        for (uint32_t& count : h)
        {
            const uint32_t c = count;
            count = sum;
            sum += c;
        }
        for (const RadixSlot* slot = from; slot != from + n; ++slot)
            to[h[(slot->words[word] >> shift) & kMask]++] = *slot;
        std::swap(from, to);
    }
    if (from != first)
        std::copy(from, from + n, first);
}

// Sorts [first, last) stably by words[word]; spare is room for as many. Long ranges go 11 bits at a
// time, six passes over the slots instead of eight; short ones a byte at a time, as a pass costs its
// histogram's length whatever the range's.
void RadixSortRange(RadixSlot* first, RadixSlot* last, RadixSlot* spare, int word)
{
    constexpr std::ptrdiff_t kLongRange = std::ptrdiff_t(1) << 16;
    if (last - first >= kLongRange)
        RadixSortDigits<11>(first, last, spare, word);
    else
        RadixSortDigits<8>(first, last, spare, word);
}

// Puts keys[0, n) in the order of the n sorted slots at the table's start, each naming its key's
// position, the table being room for 2n slots: the keys are gathered into the table from the last
// on, each over slots already read, and copied back. A table of keys of their own was as big again
// in fresh pages, each cleared by the system before its first write, more than the copy costs.
template <class Key>
void GatherInSortedOrder(Key* keys, UninitLargeVector<RadixSlot>& table)
{
    // Key i covers bytes from i * sizeof(Key) on, past slot i's last byte only when a key is at
    // least a slot's size, and n keys fit in 2n slots.
    static_assert(sizeof(Key) >= sizeof(RadixSlot) && sizeof(Key) <= 2 * sizeof(RadixSlot));
    static_assert(std::is_trivially_copyable_v<Key>);
    const size_t n = table.size() / 2;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(table.data());
    // The keys are read from scattered places: each is asked for some slots ahead.
    constexpr size_t kAhead = 16;
    for (size_t i = n; i-- > 0;)
    {
        if (i >= kAhead)
            FetchAhead(&keys[table[i - kAhead].at]);
        std::memcpy(bytes + i * sizeof(Key), &keys[table[i].at], sizeof(Key));
    }
    std::memcpy(static_cast<void*>(keys), bytes, n * sizeof(Key));
}

// Puts the keys in the order a stable sort by counts, then first measure gives: the counts packed
// into one word and the measure into another, sorted by the counts byte by byte from the lowest (a
// radix sort, itself stable), then each run of equal counts by its measures alike. Where the counts
// tell most keys apart, as the edges of scattered points' hulls by their ends' types, the measures'
// bytes are never passed over for all keys. Sorting the keys themselves moved 48 bytes at every step of
// a merge. False, the keys untouched, when the counts do not pack into 64 bits or a measure is
// NaN, which no order places.
template <class Elem, size_t NumCounts, size_t NumMeasures>
bool RadixSortByCountsThenMeasure(LargeVector<TypeKey<Elem, NumCounts, NumMeasures>>& items)
{
    const size_t n = items.size();
    if (n < 2)
        return true;
    std::array<int64_t, NumCounts> low{}, high{};
    for (size_t f = 0; f < NumCounts; ++f)
        low[f] = high[f] = items[0].counts[f];
    for (const auto& item : items)
    {
        if (std::isnan(item.measures[0]))
            return false;
        for (size_t f = 0; f < NumCounts; ++f)
        {
            low[f] = std::min<int64_t>(low[f], item.counts[f]);
            high[f] = std::max<int64_t>(high[f], item.counts[f]);
        }
    }
    std::array<int, NumCounts> width{};
    int totalWidth = 0;
    for (size_t f = 0; f < NumCounts; ++f)
    {
        width[f] = int(std::bit_width(uint64_t(high[f] - low[f])));
        totalWidth += width[f];
    }
    if (totalWidth > 64)
        return false;
    UninitLargeVector<RadixSlot> table(2 * n);
    RadixSlot* slots = table.data();
    RadixSlot* spare = slots + n;
    for (size_t i = 0; i < n; ++i)
    {
        uint64_t packed = 0;
        for (size_t f = 0; f < NumCounts; ++f)
        {
            if (width[f] > 0)
                packed = (packed << width[f]) | uint64_t(items[i].counts[f] - low[f]);
        }
        slots[i] = {{OrderedMeasureBits(items[i].measures[0]), packed}, uint32_t(i)};
    }
    RadixSortRange(slots, slots + n, spare, 1);
    // Short runs are sorted in place: a radix pass costs its histograms whatever the run's length.
    constexpr size_t kShortRun = 256;
    for (size_t i = 0; i < n;)
    {
        size_t j = i + 1;
        while (j < n && slots[j].words[1] == slots[i].words[1])
            ++j;
        if (j - i > kShortRun)
            RadixSortRange(slots + i, slots + j, spare, 0);
        else if (j - i > 1)
            std::stable_sort(slots + i, slots + j,
                             [](const RadixSlot& a, const RadixSlot& b) { return a.words[0] < b.words[0]; });
        i = j;
    }
    GatherInSortedOrder(items.data(), table);
    return true;
}

struct MeasureOrder
{
    uint64_t measure;
    uint32_t listPosition;
    uint32_t at;
};

// Puts the keys in order of measure m, then of list position, as sorting by list position and then
// stably by the measure does: a group of nearly every element moved its 56-byte keys at each step of
// both sorts. Sorts 16-byte stand-ins instead, whose order is total (the positions differ), and moves
// each key once. False, the keys untouched, when a measure is NaN, which no order places.
template <class Key, class It>
bool SortByMeasureThenList(It first, It last, size_t m, LargeVector<MeasureOrder>& order, LargeVector<Key>& moved)
{
    const size_t n = size_t(last - first);
    // A long range, as all the cells of a hull of many points, is sorted by positions and then stably
    // by measures, a radix sort each: the same order, as no two positions are alike. The keys are
    // then gathered in the sort's own table.
    constexpr size_t kLongRange = size_t(1) << 16;
    if (n >= kLongRange)
    {
        UninitLargeVector<RadixSlot> table(2 * n);
        for (size_t i = 0; i < n; ++i)
        {
            const Key& key = first[std::ptrdiff_t(i)];
            if (std::isnan(key.measures[m]))
                return false;
            table[i] = {{OrderedMeasureBits(key.measures[m]), key.listPosition}, uint32_t(i)};
        }
        RadixSortRange(table.data(), table.data() + n, table.data() + n, 1);
        RadixSortRange(table.data(), table.data() + n, table.data() + n, 0);
        GatherInSortedOrder(&*first, table);
        return true;
    }
    order.clear();
    order.reserve(n);
    for (It it = first; it != last; ++it)
    {
        if (std::isnan(it->measures[m]))
            return false;
        order.push_back({OrderedMeasureBits(it->measures[m]), it->listPosition, uint32_t(it - first)});
    }
    std::sort(order.begin(), order.end(), [](const MeasureOrder& a, const MeasureOrder& b) {
        return a.measure != b.measure ? a.measure < b.measure : a.listPosition < b.listPosition;
    });
    moved.clear();
    moved.reserve(n);
    for (const MeasureOrder& o : order)
        moved.push_back(first[std::ptrdiff_t(o.at)]);
    std::copy(moved.begin(), moved.end(), first);
    return true;
}

// Appends one type per group, groups in ascending order of their keys. Equal counts, then measure by
// measure, values joined by steps of at most tol: a tolerance applied to a group's first member is no
// equivalence, and split symmetric elements whose values lay either side of that first member's
// reach. Chained steps never split them, so the neighbourhood step after can only split further.
// The sorts are stable merge sorts, which stay in the
// range even where a NaN answers every comparison false.
// With apart, where the neighbourhoods are known to tell every element from every other, each member
// of a group gets a type of its own, in list order within the group: the types the split by
// neighbourhood would give, without the group's record made first and split right after.
template <class Elem, size_t NumCounts, size_t NumMeasures, class Type>
void GroupByKey(LargeVector<TypeKey<Elem, NumCounts, NumMeasures>>& items, double tol, Type*& head, Type*& tail,
                TypePool4D<Type>& pool, bool apart = false)
{
    using Key = TypeKey<Elem, NumCounts, NumMeasures>;
    UninitLargeVector<Elem*> elems(items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].listPosition = uint32_t(i);
        elems[i] = items[i].elem;
    }
    struct Member
    {
        Type* type;
        Elem* next;
    };
    // Every key ends in a type, which writes its member's entry.
    UninitLargeVector<Member> members(items.size());
    if (!RadixSortByCountsThenMeasure(items))
    {
        std::stable_sort(items.begin(), items.end(), [](const Key& a, const Key& b) {
            if (const int order = CompareCounts(a.counts, b.counts))
                return order < 0;
            return a.measures[0] < b.measures[0];
        });
    }
    // Ranges [begin, end) of items still to split by the measure at `level`; a range past the last
    // measure is a type. The first measure is sorted already.
    struct Range
    {
        size_t begin, end, level;
    };
    std::vector<Range> stack;
    constexpr size_t kMembersAhead = 16;
    LargeVector<MeasureOrder> order;
    LargeVector<Key> moved;
    // The runs of the first measure are taken in order, each split to the end before the next is
    // looked for: the stack holds one run's pieces, not a range for each of a million elements. A
    // run ends where two neighbours part, which its splitting after cannot move.
    for (size_t i = 0; i < items.size();)
    {
        size_t j = i + 1;
        while (j < items.size() && CompareCounts(items[j - 1].counts, items[j].counts) == 0 &&
               WithinTol(items[j].measures[0], items[j - 1].measures[0], tol))
            ++j;
        stack.push_back({i, j, 1});
        i = j;
        while (!stack.empty())
        {
            const Range range = stack.back();
            stack.pop_back();
            const auto first = items.begin() + std::ptrdiff_t(range.begin);
            const auto last = items.begin() + std::ptrdiff_t(range.end);
            // The ranges come off in the keys' order, and each member's entry may lie anywhere: it
            // is asked for some keys ahead.
            if (range.begin + kMembersAhead < items.size())
                FetchAhead(&members[items[range.begin + kMembersAhead].listPosition]);
            if (range.level == NumMeasures && apart)
            {
                if (last - first > 1)
                    std::sort(first, last, [](const Key& a, const Key& b) { return a.listPosition < b.listPosition; });
                for (auto it = first; it != last; ++it)
                {
                    Type* type = pool.Make();
                    ListAppend(type, head, tail);
                    members[it->listPosition] = {type, nullptr};
                    type->mFirst = it->elem;
                    type->mCount = 1;
                }
                continue;
            }
            if (range.level == NumMeasures)
            {
                // Chained as AddMember would chain them one by one, the last first.
                Type* type = pool.Make();
                ListAppend(type, head, tail);
                Elem* previous = nullptr;
                for (auto it = first; it != last; ++it)
                {
                    members[it->listPosition] = {type, previous};
                    previous = it->elem;
                }
                type->mFirst = previous;
                type->mCount = int32_t(last - first);
                continue;
            }
            const size_t m = range.level;
            // Members go by the last measure as it stands, then in list order (their chain the other way).
            if (m + 1 < NumMeasures || !SortByMeasureThenList(first, last, m, order, moved))
            {
                if (m + 1 == NumMeasures)
                    std::sort(first, last, [](const Key& a, const Key& b) { return a.listPosition < b.listPosition; });
                std::stable_sort(first, last, [m](const Key& a, const Key& b) { return a.measures[m] < b.measures[m]; });
            }
            // Pushed last piece first, so that the pieces come off the stack in ascending order.
            size_t pieceEnd = range.end;
            for (size_t k = range.end - 1; k > range.begin; --k)
            {
                if (!WithinTol(items[k].measures[m], items[k - 1].measures[m], tol))
                {
                    stack.push_back({k, pieceEnd, m + 1});
                    pieceEnd = k;
                }
            }
            stack.push_back({range.begin, pieceEnd, m + 1});
        }
    }
    // The members learn their types in list order, near each other in memory: in the groups' order
    // every write missed the cache. Still apart from each other: each is asked for a few ahead.
    constexpr size_t kWriteAhead = 16;
    for (size_t i = 0; i < elems.size(); ++i)
    {
        if (i + kWriteAhead < elems.size())
            FetchAhead(&elems[i + kWriteAhead]->mType);
        elems[i]->mType = members[i].type;
        elems[i]->mNextOfType = members[i].next;
    }
    NumberTypes(head);
}

// Asks for element i + 2 * kTypeAhead and for the type record of element i + kTypeAhead: walks from
// elements to their types miss the cache twice at every element otherwise.
template <class Elem>
void FetchElementAndType(const std::vector<Element4D*>& elements, size_t i)
{
    constexpr size_t kTypeAhead = 16;
    if (i + 2 * kTypeAhead < elements.size())
    {
        const Elem* e = static_cast<const Elem*>(elements[i + 2 * kTypeAhead]);
        FetchAhead(&e->mIndex);
        FetchAhead(&e->mType);
    }
    if (i + kTypeAhead < elements.size())
    {
        if (const auto* type = static_cast<const Elem*>(elements[i + kTypeAhead])->mType)
            FetchAhead(&type->mIndex);
    }
}

// The 0-based position of each element's type record in its list, by the element's index (the
// indices must be current); -1 for an element of no type. Read in list order: the chains of members
// of big types interleave, and following them missed the cache at every member.
template <class Elem>
std::vector<int> TypePositionsByIndex(const std::vector<Element4D*>& elements, int count)
{
    std::vector<int> positions(size_t(std::max(count, 0)), -1);
    for (size_t at = 0; at < elements.size(); ++at)
    {
        FetchElementAndType<Elem>(elements, at);
        const Elem* e = static_cast<const Elem*>(elements[at]);
        if (e->mType && e->mIndex >= 0 && e->mIndex < count)
            positions[size_t(e->mIndex)] = e->mType->mIndex;
    }
    return positions;
}

// Over the indices TypePositionsByIndex read, an element without a type has -1 there already: its
// type pointer, on another cache line than its index, is not read again.
template <class Elem>
int TypePositionOf(const std::vector<int>& positions, const Elem* e)
{
    return e && e->mIndex >= 0 && size_t(e->mIndex) < positions.size() ? positions[size_t(e->mIndex)] : -1;
}

double DistanceSq(const Vec4D& a, const Vec4D& b)
{
    Vec4D d;
    Vec4Sub(d, a, b);
    return Vec4LengthSq(d);
}

constexpr uint64_t kFromBelow = 0x51ED270B27AF5A3Dull;
constexpr uint64_t kFromAbove = 0xA24BAED4963EE407ull;

uint64_t MixClass(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The elements of the kind below each element of a kind, by index: the vertices of the edges, the
// edges of the faces, the faces of the cells. Read one way it also gives the kind above.
struct BelowLists
{
    std::vector<uint32_t> start{0}, items;

    template <class Lower>
    void Add(Lower* const* lower, int numLower)
    {
        for (int i = 0; lower && i < numLower; ++i)
        {
            if (lower[i] && lower[i]->mIndex >= 0)
                items.push_back(uint32_t(lower[i]->mIndex));
        }
        start.push_back(uint32_t(items.size()));
    }
};

// Lists what lies below each element, in list order, asking for the element, its array and the
// elements that array names stages ahead: each is a cache miss waiting on the one before.
template <class Elem, class Array>
void AddAllBelow(BelowLists& lists, const std::vector<Element4D*>& elements, Array Elem::*array, int32_t Elem::*count)
{
    constexpr size_t kAhead = 8;
    constexpr int kMostNamed = 8;
    const size_t n = elements.size();
    for (size_t at = 0; at < n; ++at)
    {
        if (at + 3 * kAhead < n)
            FetchAhead(&(static_cast<const Elem*>(elements[at + 3 * kAhead])->*count));
        if (at + 2 * kAhead < n)
            FetchAhead((static_cast<const Elem*>(elements[at + 2 * kAhead])->*array).get());
        if (at + kAhead < n)
        {
            const Elem* soon = static_cast<const Elem*>(elements[at + kAhead]);
            const auto* lower = (soon->*array).get();
            for (int k = 0; lower && k < std::min(soon->*count, kMostNamed); ++k)
            {
                if (lower[k])
                    FetchAhead(&lower[k]->mIndex);
            }
        }
        const Elem* e = static_cast<const Elem*>(elements[at]);
        lists.Add((e->*array).get(), e->*count);
    }
}

// The set of elements below as one value, the same in any order of them: a sum of mixed indices.
// Indices below 0 are left out.
template <class Lower>
uint64_t SetHash(Lower* const* lower, int numLower)
{
    uint64_t h = 0;
    for (int i = 0; lower && i < numLower; ++i)
    {
        if (lower[i] && lower[i]->mIndex >= 0)
            h += MixClass(uint32_t(lower[i]->mIndex));
    }
    return h;
}

// True when two of the sets are alike. Only those whose top bits meet another's are sorted, as
// sorting all of them cost more than the rest of the check.
bool AnyTwoAlike(const LargeVector<uint64_t>& sets)
{
    constexpr int kBits = 22;
    std::vector<uint64_t> seen(size_t(1) << (kBits - 6)), seenTwice(size_t(1) << (kBits - 6));
    for (uint64_t h : sets)
    {
        const uint64_t slot = h >> (64 - kBits);
        const uint64_t bit = uint64_t(1) << (slot & 63);
        seenTwice[slot >> 6] |= seen[slot >> 6] & bit;
        seen[slot >> 6] |= bit;
    }
    std::vector<uint64_t> candidates;
    for (uint64_t h : sets)
    {
        const uint64_t slot = h >> (64 - kBits);
        if (seenTwice[slot >> 6] & (uint64_t(1) << (slot & 63)))
            candidates.push_back(h);
    }
    std::sort(candidates.begin(), candidates.end());
    return std::adjacent_find(candidates.begin(), candidates.end()) != candidates.end();
}

// True when two of the listed elements have the same elements below them: coincident faces.
bool AnyTwoAlikeBelow(const BelowLists& lists)
{
    LargeVector<uint64_t> sets(lists.start.size() - 1);
    for (size_t i = 0; i < sets.size(); ++i)
    {
        uint64_t h = 0;
        for (uint32_t j = lists.start[i]; j < lists.start[i + 1]; ++j)
            h += MixClass(lists.items[j]);
        sets[i] = h;
    }
    return AnyTwoAlike(sets);
}

// Gives every member of the types a type of its own, as SplitTypesByClass does where no two elements
// share a class: a type keeps its first member in list order, and the other members' new types
// follow it in list order.
// Links the list afresh, each old record followed by the records split from it in the order they
// were made (made holds each new record beside its old record's position), and numbers it. One pass:
// linking each new record in beside the last of its type would read records scattered in memory.
template <class Type>
void LinkSplitTypes(const std::vector<Type*>& records, const std::vector<std::pair<uint32_t, Type*>>& made, Type*& head,
                    Type*& tail)
{
    std::vector<uint32_t> start(records.size() + 1, 0);
    for (const auto& entry : made)
        ++start[entry.first + 1];
    for (size_t t = 0; t < records.size(); ++t)
        start[t + 1] += start[t];
    std::vector<Type*> placed(made.size());
    {
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (const auto& [type, piece] : made)
            placed[next[type]++] = piece;
    }
    Type* last = nullptr;
    int32_t index = 0;
    auto link = [&](Type* t) {
        t->prev = last;
        t->next = nullptr;
        if (last)
            last->next = t;
        else
            head = t;
        last = t;
        t->mIndex = index++;
    };
    for (size_t t = 0; t < records.size(); ++t)
    {
        link(records[t]);
        for (uint32_t k = start[t]; k < start[t + 1]; ++k)
            link(placed[k]);
    }
    tail = last;
}

template <class Type, class Elem>
void SplitEveryTypeApart(const std::vector<Element4D*>& elements, Type*& head, Type*& tail, TypePool4D<Type>& pool)
{
    std::vector<Type*> records;
    for (Type* t = head; t; t = t->next)
        records.push_back(t);
    std::vector<char> started(records.size(), 0);
    // The new records beside the type they split from, in the order made.
    std::vector<std::pair<uint32_t, Type*>> made;
    for (size_t at = 0; at < elements.size(); ++at)
    {
        FetchElementAndType<Elem>(elements, at);
        Elem* e = static_cast<Elem*>(elements[at]);
        Type* old = e->mType;
        const uint32_t type = old ? uint32_t(old->mIndex) : UINT32_MAX;
        if (type >= records.size() || records[type] != old)
            continue;
        Type* piece = old;
        if (!started[type])
        {
            started[type] = 1;
            old->mFirst = nullptr;
            old->mCount = 0;
        }
        else
        {
            piece = pool.Make();
            made.emplace_back(type, piece);
        }
        piece->AddMember(e);
    }
    LinkSplitTypes(records, made, head, tail);
}

// True when the list holds one type per element, each with one member as the type steps make them.
template <class Type>
bool OneTypePerElement(const Type* last, int numElements)
{
    return (last ? last->mIndex + 1 : 0) == numElements;
}

// Asks for the chain of loads through which cell i reads its faces, one link at a time some cells
// ahead of i: the cell, its array of faces, the faces, with more than three stages their arrays of
// cells, with five the cells beyond. Each link is a cache miss that otherwise waits on the one before.
void FetchCellFacesAhead(const std::vector<Element4D*>& cells, size_t i, int stages)
{
    constexpr size_t kStep = 4;
    constexpr int kMostNamed = 8;
    for (int stage = 0; stage < stages; ++stage)
    {
        const size_t at = i + size_t(stages - stage) * kStep;
        if (at >= cells.size())
            continue;
        const Cell4D* cell = static_cast<const Cell4D*>(cells[at]);
        if (stage == 0)
        {
            FetchAhead(&cell->mNumFaces);
            continue;
        }
        if (stage == 1)
        {
            FetchAhead(cell->mFaces.get());
            continue;
        }
        for (int k = 0; cell->mFaces && k < std::min(cell->mNumFaces, kMostNamed); ++k)
        {
            const Face4D* face = cell->mFaces[k];
            if (!face)
                continue;
            if (stage == 2)
            {
                FetchAhead(&face->mIndex);
                FetchAhead(&face->mNumCells);
            }
            else if (stage == 3)
                FetchAhead(face->mCells.get());
            else if (face->mNumCells == 2 && face->mCells[0] && face->mCells[1])
                FetchAhead(&face->mCells[face->mCells[0] == cell ? 1 : 0]->mNumFaces);
        }
    }
}

// Each vertex's squared distances to the centres of its cells, summed by vertex index in the order of
// its cells, which is the cells' list order: summed cell by cell, the cells are read in list order and
// the vertices, fewer and nearer in memory, through the cells' own lists. Read through each vertex,
// the cells lay scattered over the whole polytope. The vertex indices must be current. Empty when
// some vertex's cells are not those whose lists name it, once each: the sums would not be its own.
LargeVector<double> SumsToCellCentres(Polytope4D& p)
{
    const std::vector<Element4D*>& verts = p.ElementsOf(Element4D::kVertKind);
    const std::vector<Element4D*>& cells = p.ElementsOf(Element4D::kCellKind);
    LargeVector<double> sums(verts.size(), 0.0);
    LargeVector<int32_t> counts(verts.size(), 0);
    constexpr size_t kAhead = 8;
    for (size_t at = 0; at < cells.size(); ++at)
    {
        if (at + 2 * kAhead < cells.size())
            FetchAhead(&static_cast<const Cell4D*>(cells[at + 2 * kAhead])->mVerts);
        if (at + kAhead < cells.size())
        {
            const Cell4D* later = static_cast<const Cell4D*>(cells[at + kAhead]);
            for (int k = 0; later->mVerts && k < std::min(later->mNumVerts, 8); ++k)
                FetchAhead(&later->mVerts[k]->mPos);
        }
        const Cell4D* cell = static_cast<const Cell4D*>(cells[at]);
        for (int k = 0; cell->mVerts && k < cell->mNumVerts; ++k)
        {
            const Vert4D* vert = cell->mVerts[k];
            const size_t v = size_t(vert->mIndex);
            if (v >= verts.size() || verts[v] != vert)
                return {};
            sums[v] += DistanceSq(vert->mPos, cell->mCentre);
            ++counts[v];
        }
    }
    for (size_t v = 0; v < verts.size(); ++v)
    {
        if (counts[v] != static_cast<const Vert4D*>(verts[v])->mNumCells)
            return {};
    }
    return sums;
}
}  // namespace

void Polytope4D::SetNumWraps()
{
    TraceScope trace("Polytope4D::SetNumWraps");
    for (Face4D* face : Faces(*this))
    {
        const int n = face->mNumSides;
        if (n < 5)
            continue;
        int u = 0, v = 1;
        if (!FacePlaneAxes4D(face->mVerts[0]->mPos, face->mVerts[1]->mPos, face->mVerts[2]->mPos, u, v))
            continue;
        auto side = [&](int i) {
            const Vec4D& p = face->mVerts[i]->mPos;
            const Vec4D& q = face->mVerts[(i + 1) % n]->mPos;
            return Vec2D{q[u] - p[u], q[v] - p[v]};
        };
        Vec2D previous = side(n - 1);
        int quadrant = Quadrant2D(previous);
        int quarterTurns = 0;
        for (int i = 0; i < n; ++i)
            quarterTurns += WindingStep(side(i), previous, quadrant, kTol);
        const int total = std::abs(quarterTurns);
        face->mNumWraps = std::max(1, total / 4);
        if (total % 4 != 0)
            ErrorMessage("totalQuadrants %d", total);
    }
}

void Polytope4D::FindCoincidentVerts()
{
    TraceScope trace("Polytope4D::FindCoincidentVerts");
    std::vector<Vert4D*> verts;
    for (Vert4D* vert : Verts(*this))
    {
        vert->mNextCoincident = nullptr;
        verts.push_back(vert);
    }
    std::stable_sort(verts.begin(), verts.end(), [](const Vert4D* a, const Vert4D* b) {
        const double pa[4] = {a->mPos.x, a->mPos.y, a->mPos.z, a->mPos.w};
        const double pb[4] = {b->mPos.x, b->mPos.y, b->mPos.z, b->mPos.w};
        return TolerantLess(pa, pb, 4, kTol);
    });
    for (size_t i = 0; i < verts.size();)
    {
        size_t j = i + 1;
        while (j < verts.size() && Vec4Equal(verts[j]->mPos, verts[i]->mPos, kTol))
            ++j;
        LinkRing(&verts[i], j - i, &Vert4D::mNextCoincident);
        i = j;
    }
}

void Polytope4D::FindCorealmicCells()
{
    TraceScope trace("Polytope4D::FindCorealmicCells");
    struct Item
    {
        Cell4D* cell;
        Hyperplane plane;
    };
    LargeVector<Item> items;
    items.reserve(size_t(std::max(mNumCells, 0)));
    for (Cell4D* cell : Cells(*this))
    {
        cell->mNextCorealmic = nullptr;
        if (!cell->HasPlane())
            continue;
        // One sign for both orientations of a hyperplane: the first clear normal component positive.
        Hyperplane plane = cell->mPlane;
        for (int axis = 0; axis < 4; ++axis)
        {
            if (!IsZeroTol(plane.n[axis], kTol))
            {
                if (plane.n[axis] < 0.0)
                    HyperplaneNegate(plane);
                break;
            }
        }
        items.push_back({cell, plane});
    }
    // Where no two hyperplanes are alike, as on scattered points, no cell has a ring: shown without
    // the sort, which compares with tolerances, by comparing only the hyperplanes whose first
    // normal components lie near in size, as those of alike or opposite hyperplanes do.
    constexpr double kKeyStep = 4.0 * kTol;
    LargeVector<uint64_t> nearFirst(items.size());
    bool keyed = true;
    for (size_t i = 0; i < items.size() && keyed; ++i)
    {
        const double size = std::fabs(items[i].plane.n.x);
        keyed = size <= 2.0;
        nearFirst[i] = keyed ? uint64_t(size / kKeyStep) << 32 | uint64_t(i) : 0;
    }
    if (keyed)
    {
        // Sorted a byte at a time: at a hull's count of cells, quicker than by comparisons. The keys
        // differ (each holds its position), so any sort leaves them in the same order.
        if (const size_t n = nearFirst.size(); n > 1)
        {
            UninitLargeVector<RadixSlot> slots(n), spare(n);
            for (size_t i = 0; i < n; ++i)
                slots[i] = {{nearFirst[i], 0}, 0};
            RadixSortRange(slots.data(), slots.data() + n, spare.data(), 0);
            for (size_t i = 0; i < n; ++i)
                nearFirst[i] = slots[i].words[0];
        }
        bool anyAlike = false;
        for (size_t i = 0; i < nearFirst.size() && !anyAlike; ++i)
        {
            const Hyperplane& a = items[size_t(uint32_t(nearFirst[i]))].plane;
            Hyperplane flipped;
            HyperplaneNeg(flipped, a);
            for (size_t j = i + 1; j < nearFirst.size() && (nearFirst[j] >> 32) <= (nearFirst[i] >> 32) + 1 && !anyAlike; ++j)
            {
                const Hyperplane& b = items[size_t(uint32_t(nearFirst[j]))].plane;
                Hyperplane bFlipped;
                HyperplaneNeg(bFlipped, b);
                anyAlike = HyperplaneEqual(a, b, kTol) || HyperplaneEqual(b, a, kTol) ||
                           HyperplaneEqual(b, flipped, kTol) || HyperplaneEqual(a, bFlipped, kTol);
            }
        }
        if (!anyAlike)
            return;
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return HyperplaneCompare(a.plane, b.plane, kTol) < 0; });
    std::vector<Cell4D*> run;
    for (size_t i = 0; i < items.size();)
    {
        Hyperplane flipped;
        HyperplaneNeg(flipped, items[i].plane);
        run.assign(1, items[i].cell);
        size_t j = i + 1;
        while (j < items.size() && (HyperplaneEqual(items[j].plane, items[i].plane, kTol) ||
                                    HyperplaneEqual(items[j].plane, flipped, kTol)))
            run.push_back(items[j++].cell);
        LinkRing(run.data(), run.size(), &Cell4D::mNextCorealmic);
        i = j;
    }
}

void Polytope4D::SetCellTypes(bool hullCells)
{
    TraceScope trace("Polytope4D::SetCellTypes");
    if (mFirstCellType)
        return;
    EnsureIndices(Element4D::kCellKind);
    const std::vector<Element4D*>& cells = ElementsOf(Element4D::kCellKind);
    // Each cell's signature, the faces of the cells across its faces, summed. A hull's face lies
    // between the two cells that name it, each naming it once: the sums are taken face by face, the
    // faces in list order, rather than through each cell's faces to the cells beyond them.
    LargeVector<int> signatures(hullCells ? cells.size() : 0, 0);
    if (hullCells)
    {
        const std::vector<Element4D*>& faces = ElementsOf(Element4D::kFaceKind);
        constexpr size_t kAhead = 8;
        for (size_t f = 0; f < faces.size(); ++f)
        {
            if (f + 2 * kAhead < faces.size())
                FetchAhead(&static_cast<const Face4D*>(faces[f + 2 * kAhead])->mCells);
            if (f + kAhead < faces.size())
            {
                const Face4D* later = static_cast<const Face4D*>(faces[f + kAhead]);
                for (int k = 0; k < std::min(later->mNumCells, 2); ++k)
                {
                    if (later->mCells[k])
                        FetchAhead(&later->mCells[k]->mNumFaces);
                }
            }
            const Face4D* face = static_cast<const Face4D*>(faces[f]);
            if (face->mNumCells != 2 || !face->mCells[0] || !face->mCells[1])
                continue;
            const Cell4D* a = face->mCells[0];
            const Cell4D* b = face->mCells[1];
            signatures[size_t(a->mIndex)] += b->mNumFaces;
            signatures[size_t(b->mIndex)] += a->mNumFaces;
        }
    }
    // Written key by key, not zeroed first.
    LargeVector<TypeKey<Cell4D, 4, 2>> items;
    items.reserve(cells.size());
    for (size_t at = 0; at < cells.size(); ++at)
    {
        FetchCellFacesAhead(cells, at, hullCells ? 1 : 5);
        Cell4D* cell = static_cast<Cell4D*>(cells[at]);
        int signature = 0;
        if (hullCells)
            signature = signatures[at];
        else
        {
            for (int i = 0; i < cell->mNumFaces; ++i)
            {
                if (const Cell4D* neighbour = cell->GetNeighbour(i))
                    signature += neighbour->mNumFaces;
            }
        }
        items.push_back({cell, {cell->mNumFaces, cell->mNumEdges, cell->mNumVerts, signature},
                         {cell->mRadius, cell->mPlane.d}});
    }
    GroupByKey(items, k4DTol, mFirstCellType, mLastCellType, mCellTypePool);
    // A cell hyperplane through the centre has no pole: the dual would need a vertex at infinity.
    for (CellType4D* type = mFirstCellType; type; type = type->next)
    {
        if (!type->mFirst || !type->mFirst->HasPlane() || !IsZeroTol(type->mFirst->mPlane.d, kTol))
            continue;
        mFlags |= kNoFiniteDual;
        for (Cell4D* cell = type->mFirst; cell; cell = cell->mNextOfType)
            cell->mFlags |= Cell4D::kThroughCentre;
    }
}

void Polytope4D::SetVertTypes()
{
    TraceScope trace("Polytope4D::SetVertTypes");
    if (mFirstVertType)
        return;
    EnsureIndices(Element4D::kVertKind);
    const LargeVector<double> sums = SumsToCellCentres(*this);
    LargeVector<TypeKey<Vert4D, 4, 2>> items;
    items.reserve(size_t(std::max(mNumVerts, 0)));
    for (Vert4D* vert : Verts(*this))
    {
        int signature = 0;
        for (int i = 0; i < vert->mNumEdges; ++i)
        {
            if (const Vert4D* other = vert->GetNeighbour(i))
                signature += other->mNumEdges;
        }
        double toCentres = 0.0;
        if (!sums.empty())
            toCentres = sums[size_t(vert->mIndex)];
        else
        {
            for (int i = 0; i < vert->mNumCells; ++i)
                toCentres += DistanceSq(vert->mPos, vert->mCells[i]->mCentre);
        }
        items.push_back({vert, {vert->mNumFaces, vert->mNumEdges, vert->mNumCells, signature},
                         {toCentres, Vec4LengthSq(vert->mPos)}});
    }
    GroupByKey(items, kTol, mFirstVertType, mLastVertType, mVertTypePool);
}

void Polytope4D::SetEdgeTypes(const int* ringSignatures)
{
    TraceScope trace("Polytope4D::SetEdgeTypes");
    if (mFirstEdgeType)
        return;
    EnsureIndices(Element4D::kVertKind);
    const std::vector<int> vertTypes = TypePositionsByIndex<Vert4D>(ElementsOf(Element4D::kVertKind), mNumVerts);
    const std::vector<Element4D*>& edges = ElementsOf(Element4D::kEdgeKind);
    LargeVector<TypeKey<Edge4D, 4, 1>> items;
    items.reserve(edges.size());
    // Each edge reads its ends and, without the sums given, the cells of its ring, scattered in
    // memory: they are fetched a few edges ahead, the edge itself and the array of its cells further
    // ahead.
    constexpr size_t kAhead = 8;
    constexpr int kMostCellsFetched = 6;
    for (size_t at = 0; at < edges.size(); ++at)
    {
        if (at + 3 * kAhead < edges.size())
        {
            const Edge4D* ahead = static_cast<const Edge4D*>(edges[at + 3 * kAhead]);
            FetchAhead(ahead->mVerts);
            if (!ringSignatures)
                FetchAhead(&ahead->mCells);
        }
        if (!ringSignatures && at + 2 * kAhead < edges.size())
            FetchAhead(static_cast<const Edge4D*>(edges[at + 2 * kAhead])->mCells.get());
        if (at + kAhead < edges.size())
        {
            const Edge4D* later = static_cast<const Edge4D*>(edges[at + kAhead]);
            for (const Vert4D* end : later->mVerts)
            {
                if (end)
                    FetchAhead(&end->mIndex);
            }
            for (int k = 0; !ringSignatures && later->mCells && k < std::min(later->mNumFaces, kMostCellsFetched); ++k)
            {
                if (const Cell4D* cell = later->mCells[k])
                    FetchAhead(&cell->mNumFaces);
            }
        }
        Edge4D* edge = static_cast<Edge4D*>(edges[at]);
        int first = TypePositionOf(vertTypes, edge->mVerts[0]);
        int second = TypePositionOf(vertTypes, edge->mVerts[1]);
        if (second < first)
        {
            std::swap(edge->mVerts[0], edge->mVerts[1]);
            std::swap(first, second);
        }
        int signature = 0;
        if (ringSignatures)
            signature = ringSignatures[at];
        else
        {
            for (int k = 0; edge->mCells && k < edge->mNumFaces; ++k)
            {
                if (const Cell4D* cell = edge->mCells[k])
                    signature += cell->mNumFaces;
            }
        }
        items.push_back({edge, {edge->mNumFaces, first, second, signature}, {edge->GetLengthSq()}});
    }
    GroupByKey(items, kTol, mFirstEdgeType, mLastEdgeType, mEdgeTypePool);
}

void Polytope4D::SetFaceTypes(bool hullCells, const int* faceSignatures)
{
    TraceScope trace("Polytope4D::SetFaceTypes");
    if (mFirstFaceType)
        return;
    EnsureIndices(Element4D::kCellKind);
    const std::vector<int> cellTypes = TypePositionsByIndex<Cell4D>(ElementsOf(Element4D::kCellKind), mNumCells);
    // Where every vertex is a type of its own and no two coincide, the split by neighbourhood after
    // parts every edge (one per pair of vertices), then every face whose edges no other face has, then
    // every cell whose faces no other cell has, as on random points. Such faces and cells get their
    // own types here, and the split finds nothing left to do.
    bool vertsApart = OneTypePerElement(mLastVertType, mNumVerts);
    for (Vert4D* vert : Verts(*this))
    {
        if (!vertsApart || vert->mNextCoincident)
        {
            vertsApart = false;
            break;
        }
    }
    // A hull's faces differ in their edges and its cells in their faces: what shows it elsewhere is
    // not looked for.
    const bool setsToCheck = vertsApart && !hullCells;
    if (setsToCheck)
        EnsureIndices(Element4D::kEdgeKind);
    const std::vector<Element4D*>& faces = ElementsOf(Element4D::kFaceKind);
    LargeVector<TypeKey<Face4D, 5, 1>> items;
    items.reserve(faces.size());
    LargeVector<uint64_t> edgeSets(setsToCheck ? faces.size() : 0);
    // Each face reads its cells, corners and, without the sums given, edges, all scattered in memory:
    // they are fetched a few faces ahead, the face itself further ahead, its arrays of them in between.
    constexpr size_t kAhead = 8;
    for (size_t at = 0; at < faces.size(); ++at)
    {
        if (at + 2 * kAhead < faces.size())
        {
            const Face4D* ahead = static_cast<const Face4D*>(faces[at + 2 * kAhead]);
            FetchAhead(&ahead->mNumSides);
            FetchAhead(&ahead->mCells);
        }
        if (at + kAhead < faces.size())
        {
            const Face4D* later = static_cast<const Face4D*>(faces[at + kAhead]);
            FetchAhead(later->mCells.get());
            if (!faceSignatures || setsToCheck)
                FetchAhead(later->mEdges.get());
            FetchAhead(later->mVerts.get());
        }
        if (at + kAhead / 2 < faces.size())
        {
            const Face4D* soon = static_cast<const Face4D*>(faces[at + kAhead / 2]);
            for (int k = 0; k < soon->mNumCells && k < 2; ++k)
                FetchAhead(soon->mCells[k]);
            for (int k = 0; k < soon->mNumSides && k < 4; ++k)
            {
                if (!faceSignatures)
                    FetchAhead(soon->mEdges[k]);
                FetchAhead(soon->mVerts[k]);
            }
        }
        Face4D* face = static_cast<Face4D*>(faces[at]);
        // The face between types A and B is alike to one between B and A.
        int first = face->mNumCells > 0 ? TypePositionOf(cellTypes, face->mCells[0]) : -1;
        int second = face->mNumCells > 1 ? TypePositionOf(cellTypes, face->mCells[1]) : -1;
        if (second < first)
            std::swap(first, second);
        int signature = 0;
        if (faceSignatures)
            signature = faceSignatures[at];
        else
        {
            for (int k = 0; k < face->mNumSides; ++k)
            {
                if (const Edge4D* edge = face->mEdges[k])
                    signature += edge->mNumFaces;
            }
        }
        Vec4D centre;
        face->GetCentre(centre);
        items.push_back({face, {face->mNumSides, face->mNumCells, signature, first, second}, {Vec4LengthSq(centre)}});
        if (setsToCheck)
            edgeSets[at] = SetHash(face->mEdges.get(), face->mNumSides);
    }
    const bool facesApart = vertsApart && (hullCells || !AnyTwoAlike(edgeSets));
    GroupByKey(items, kTol, mFirstFaceType, mLastFaceType, mFaceTypePool, facesApart);
    if (!facesApart)
        return;
    const std::vector<Element4D*>& cells = ElementsOf(Element4D::kCellKind);
    if (!hullCells)
    {
        EnsureIndices(Element4D::kFaceKind);
        LargeVector<uint64_t> faceSets(cells.size());
        for (size_t at = 0; at < cells.size(); ++at)
        {
            FetchCellFacesAhead(cells, at, 3);
            const Cell4D* cell = static_cast<const Cell4D*>(cells[at]);
            faceSets[at] = SetHash(cell->mFaces.get(), cell->mNumFaces);
        }
        if (AnyTwoAlike(faceSets))
            return;
    }
    SplitEveryTypeApart<CellType4D, Cell4D>(cells, mFirstCellType, mLastCellType, mCellTypePool);
}

namespace
{
// Renumbers hashes densely, in order of first appearance. Open addressing sized by the classes, which
// are few beside the elements: the table stays in cache.
class ClassNumbering
{
public:
    // Room for the classes expected at least, so that a table of many is not grown (and every key
    // moved) a doubling at a time.
    void Reset(size_t expected)
    {
        size_t size = 1024;
        while (size < 2 * expected)
            size *= 2;
        mKeys.assign(size, 0);
        mIds.assign(size, UINT32_MAX);
        mNext = 0;
    }
    uint32_t IdOf(uint64_t key)
    {
        if (2 * size_t(mNext) >= mIds.size())
            Grow();
        const size_t mask = mKeys.size() - 1;
        for (size_t slot = size_t(key) & mask;; slot = (slot + 1) & mask)
        {
            if (mIds[slot] == UINT32_MAX)
            {
                mKeys[slot] = key;
                return mIds[slot] = mNext++;
            }
            if (mKeys[slot] == key)
                return mIds[slot];
        }
    }
    uint32_t Count() const { return mNext; }

private:
    void Grow()
    {
        std::vector<uint64_t> keys(2 * mKeys.size(), 0);
        std::vector<uint32_t> ids(2 * mIds.size(), UINT32_MAX);
        const size_t mask = keys.size() - 1;
        for (size_t i = 0; i < mIds.size(); ++i)
        {
            if (mIds[i] == UINT32_MAX)
                continue;
            size_t slot = size_t(mKeys[i]) & mask;
            while (ids[slot] != UINT32_MAX)
                slot = (slot + 1) & mask;
            keys[slot] = mKeys[i];
            ids[slot] = mIds[i];
        }
        mKeys.swap(keys);
        mIds.swap(ids);
    }

    std::vector<uint64_t> mKeys;
    std::vector<uint32_t> mIds;
    uint32_t mNext = 0;
};

// The position of each element's type, by index; one past the last type for an element of none.
template <class Elem, class Type>
std::vector<uint32_t> InitialClasses(const std::vector<Element4D*>& elements, int count, const Type* lastType,
                                     uint32_t& untyped)
{
    untyped = lastType ? uint32_t(lastType->mIndex + 1) : 0;
    std::vector<uint32_t> classes(size_t(std::max(count, 0)), untyped);
    for (size_t at = 0; at < elements.size(); ++at)
    {
        FetchElementAndType<Elem>(elements, at);
        const Elem* e = static_cast<const Elem*>(elements[at]);
        if (e->mType && e->mIndex >= 0 && e->mIndex < count)
            classes[size_t(e->mIndex)] = uint32_t(e->mType->mIndex);
    }
    return classes;
}

// Splits the types by the classes, which refine them; a type that does not split keeps its chain.
// The piece of a split type's first element in list order keeps its record, the others follow it in
// the order of their first elements, and members are chained last in the list first.
template <class Type, class Elem>
void SplitTypesByClass(const std::vector<Element4D*>& elements, const std::vector<uint32_t>& typeOf, uint32_t numTypes,
                       const std::vector<uint32_t>& classes, uint32_t numClasses, Type*& head, Type*& tail,
                       TypePool4D<Type>& pool)
{
    std::vector<uint32_t> classOfType(numTypes, UINT32_MAX);
    std::vector<char> splits(numTypes, 0);
    for (size_t i = 0; i < typeOf.size(); ++i)
    {
        const uint32_t type = typeOf[i];
        if (type >= numTypes)
            continue;
        if (classOfType[type] == UINT32_MAX)
            classOfType[type] = classes[i];
        else if (classOfType[type] != classes[i])
            splits[type] = 1;
    }
    std::vector<Type*> records;
    for (Type* t = head; t; t = t->next)
    {
        if (records.size() < splits.size() && splits[records.size()])
        {
            t->mFirst = nullptr;
            t->mCount = 0;
        }
        records.push_back(t);
    }
    std::vector<Type*> pieceOf(numClasses, nullptr);
    std::vector<char> started(numTypes, 0);
    // The records made here, with the type each splits from, in the order they are made.
    std::vector<std::pair<uint32_t, Type*>> made;
    for (size_t at = 0; at < elements.size(); ++at)
    {
        FetchElementAndType<Elem>(elements, at);
        Elem* e = static_cast<Elem*>(elements[at]);
        const size_t i = size_t(e->mIndex);
        const uint32_t type = typeOf[i];
        if (type >= numTypes || !splits[type])
            continue;
        Type*& piece = pieceOf[classes[i]];
        if (!piece)
        {
            if (!started[type])
            {
                piece = records[type];
                started[type] = 1;
            }
            else
            {
                piece = pool.Make();
                made.emplace_back(type, piece);
            }
        }
        piece->AddMember(e);
    }
    LinkSplitTypes(records, made, head, tail);
}
}  // namespace

void Polytope4D::SplitTypesByNeighbourhood()
{
    TraceScope trace("Polytope4D::SplitTypesByNeighbourhood");
    for (uint32_t kind = Element4D::kVertKind; kind <= Element4D::kCellKind; ++kind)
        EnsureIndices(kind);
    // Classes only split: types of one element each, as SetFaceTypes makes on random points, stay.
    if (OneTypePerElement(mLastVertType, mNumVerts) && OneTypePerElement(mLastEdgeType, mNumEdges) &&
        OneTypePerElement(mLastFaceType, mNumFaces) && OneTypePerElement(mLastCellType, mNumCells))
        return;
    // Lists 1 to 3, for the edges, faces and cells; the edges' only when the rounds run.
    std::array<BelowLists, 4> below;
    below[2].start.reserve(size_t(mNumFaces) + 1);
    below[2].items.reserve(4 * size_t(mNumFaces));
    AddAllBelow(below[2], ElementsOf(Element4D::kFaceKind), &Face4D::mEdges, &Face4D::mNumSides);
    below[3].start.reserve(size_t(mNumCells) + 1);
    AddAllBelow(below[3], ElementsOf(Element4D::kCellKind), &Cell4D::mFaces, &Cell4D::mNumFaces);
    // Where elements coincide, which of two coincident faces a cell took, or which of two coincident
    // vertices an edge, was the completion's choice and no property of the model: the neighbourhoods
    // would tell apart elements the model does not, and every split would spread. Such polytopes keep
    // the types of their measures. (Edges are one per pair of vertices.)
    for (Vert4D* vert : Verts(*this))
    {
        if (vert->mNextCoincident)
            return;
    }
    if (AnyTwoAlikeBelow(below[2]))
        return;

    // Alike elements have alike neighbours: split the classes by the classes of the neighbours until
    // no class splits. Measures compared within a tolerance cannot tell apart elements whose measures
    // differ by less than it, as on big geodesic models; the neighbourhood can. A symmetry maps
    // neighbours to neighbours, so no class of symmetric elements ever splits.
    std::array<uint32_t, 4> numTypes{};
    const std::array<std::vector<uint32_t>, 4> typeOf = {
        InitialClasses<Vert4D>(ElementsOf(Element4D::kVertKind), mNumVerts, mLastVertType, numTypes[0]),
        InitialClasses<Edge4D>(ElementsOf(Element4D::kEdgeKind), mNumEdges, mLastEdgeType, numTypes[1]),
        InitialClasses<Face4D>(ElementsOf(Element4D::kFaceKind), mNumFaces, mLastFaceType, numTypes[2]),
        InitialClasses<Cell4D>(ElementsOf(Element4D::kCellKind), mNumCells, mLastCellType, numTypes[3])};
    std::array<std::vector<uint32_t>, 4> classes = typeOf;
    std::array<uint32_t, 4> initialCounts{}, counts{};
    for (size_t k = 0; k < 4; ++k)
    {
        std::vector<char> seen(size_t(numTypes[k]) + 1, 0);
        for (uint32_t c : classes[k])
        {
            counts[k] += seen[c] ? 0 : 1;
            seen[c] = 1;
        }
        initialCounts[k] = counts[k];
    }
    // Once every element is a class of its own, as on random points, nothing can split further: the
    // round that would only confirm it is left out.
    auto allApart = [&]() {
        for (size_t k = 0; k < 4; ++k)
        {
            if (counts[k] < classes[k].size())
                return false;
        }
        return true;
    };
    // Where every vertex and every edge is a class of its own, as on random points, faces of unlike
    // edges come apart in the first round (no two faces have alike edges, see above) and cells of
    // unlike faces in the next: every element ends in a class of its own, and the rounds are left out.
    if (counts[0] == classes[0].size() && counts[1] == classes[1].size() && !AnyTwoAlikeBelow(below[3]))
    {
        for (size_t k = 2; k < 4; ++k)
        {
            for (uint32_t i = 0; i < classes[k].size(); ++i)
                classes[k][i] = i;
            counts[k] = uint32_t(classes[k].size());
        }
    }
    if (!allApart())
    {
        below[1].start.reserve(size_t(mNumEdges) + 1);
        below[1].items.reserve(2 * size_t(mNumEdges));
        for (Edge4D* edge : Edges(*this))
            below[1].Add(edge->mVerts, 2);
    }
    std::array<std::vector<uint64_t>, 4> hashes;
    std::array<std::vector<uint64_t>, 4> own, fromBelow, fromAbove;
    ClassNumbering numbering;
    for (bool split = !allApart(); split;)
    {
        // The element's own class and a sum of mixed classes over its neighbours, which is the same in
        // any order of them. Two different neighbourhoods meet in one 64-bit value with no likelihood
        // worth a check.
        for (size_t k = 0; k < 4; ++k)
        {
            own[k].resize(counts[k]);
            fromBelow[k].resize(counts[k]);
            fromAbove[k].resize(counts[k]);
            for (uint32_t c = 0; c < counts[k]; ++c)
            {
                own[k][c] = MixClass(c);
                fromBelow[k][c] = MixClass(c ^ kFromBelow);
                fromAbove[k][c] = MixClass(c ^ kFromAbove);
            }
            hashes[k].resize(classes[k].size());
            for (size_t i = 0; i < classes[k].size(); ++i)
                hashes[k][i] = own[k][classes[k][i]];
        }
        for (size_t k = 1; k < 4; ++k)
        {
            const BelowLists& lists = below[k];
            for (size_t i = 0; i + 1 < lists.start.size(); ++i)
            {
                const uint64_t up = fromAbove[k][classes[k][i]];
                uint64_t h = 0;
                for (uint32_t j = lists.start[i]; j < lists.start[i + 1]; ++j)
                {
                    const uint32_t n = lists.items[j];
                    h += fromBelow[k - 1][classes[k - 1][n]];
                    hashes[k - 1][n] += up;
                }
                hashes[k][i] += h;
            }
        }
        split = false;
        for (size_t k = 0; k < 4; ++k)
        {
            // Classes only ever split: there are at least as many as last round.
            numbering.Reset(counts[k]);
            for (size_t i = 0; i < hashes[k].size(); ++i)
                classes[k][i] = numbering.IdOf(hashes[k][i]);
            split = split || numbering.Count() > counts[k];
            counts[k] = numbering.Count();
        }
        split = split && !allApart();
    }
    bool vertsSplit = false;
    if (counts[0] > initialCounts[0])
    {
        SplitTypesByClass<VertType4D, Vert4D>(ElementsOf(Element4D::kVertKind), typeOf[0], numTypes[0], classes[0],
                                              counts[0], mFirstVertType, mLastVertType, mVertTypePool);
        vertsSplit = true;
    }
    if (counts[1] > initialCounts[1])
        SplitTypesByClass<EdgeType4D, Edge4D>(ElementsOf(Element4D::kEdgeKind), typeOf[1], numTypes[1], classes[1],
                                              counts[1], mFirstEdgeType, mLastEdgeType, mEdgeTypePool);
    if (counts[2] > initialCounts[2])
        SplitTypesByClass<FaceType4D, Face4D>(ElementsOf(Element4D::kFaceKind), typeOf[2], numTypes[2], classes[2],
                                              counts[2], mFirstFaceType, mLastFaceType, mFaceTypePool);
    if (counts[3] > initialCounts[3])
        SplitTypesByClass<CellType4D, Cell4D>(ElementsOf(Element4D::kCellKind), typeOf[3], numTypes[3], classes[3],
                                              counts[3], mFirstCellType, mLastCellType, mCellTypePool);
    if (!vertsSplit)
        return;

    // An edge's first end keeps the earlier vertex type, now that types may have split.
    const std::vector<int> vertTypes = TypePositionsByIndex<Vert4D>(ElementsOf(Element4D::kVertKind), mNumVerts);
    size_t i = 0;
    for (Edge4D* edge : Edges(*this))
    {
        // The list holds the ends in their order before this step.
        const uint32_t* ends = below[1].items.data() + below[1].start[i];
        if (below[1].start[i + 1] - below[1].start[i] == 2 && vertTypes[ends[1]] < vertTypes[ends[0]])
            std::swap(edge->mVerts[0], edge->mVerts[1]);
        ++i;
    }
}

namespace
{
// 1 plus the other members of the element's ring that share its type: a type whose members come
// in coincident or corealmic groups counts each group once.
template <class Elem>
int RingShare(const Elem* first, Elem* Elem::*link, int limit)
{
    int share = 1;
    for (const Elem* e = first->*link; e && e != first && limit-- > 0; e = e->*link)
    {
        if (e->mType == first->mType)
            ++share;
    }
    return share;
}
}  // namespace

Element4D* Polytope4D::FindRarestMember(bool nearest)
{
    CellType4D* bestCellType = nullptr;
    VertType4D* bestVertType = nullptr;
    int bestRarity = INT_MAX;
    int bestCount = 0;
    // Fewest members first; among equally rare ones, the element with the most faces (a cell) or
    // edges (a vertex).
    for (CellType4D* type = mFirstCellType; type; type = type->next)
    {
        if (!type->mFirst)
            continue;
        const int rarity = type->mCount / RingShare(type->mFirst, &Cell4D::mNextCorealmic, mNumCells);
        if (rarity < bestRarity || (rarity == bestRarity && type->mFirst->mNumFaces > bestCount))
        {
            bestRarity = rarity;
            bestCount = type->mFirst->mNumFaces;
            bestCellType = type;
        }
    }
    for (VertType4D* type = mFirstVertType; type; type = type->next)
    {
        if (!type->mFirst)
            continue;
        const int rarity = type->mCount / RingShare(type->mFirst, &Vert4D::mNextCoincident, mNumVerts);
        if (rarity < bestRarity || (rarity == bestRarity && type->mFirst->mNumEdges > bestCount))
        {
            bestRarity = rarity;
            bestCount = type->mFirst->mNumEdges;
            bestVertType = type;
        }
    }
    if (bestVertType)
    {
        Vert4D* best = bestVertType->mFirst;
        for (Vert4D* vert = best; nearest && vert; vert = vert->mNextOfType)
        {
            if (std::fabs(vert->mPos.w) < std::fabs(best->mPos.w))
                best = vert;
        }
        return best;
    }
    if (bestCellType)
    {
        Cell4D* best = bestCellType->mFirst;
        for (Cell4D* cell = best; nearest && cell; cell = cell->mNextOfType)
        {
            if (std::fabs(cell->mPlane.n.w) < std::fabs(best->mPlane.n.w))
                best = cell;
        }
        return best;
    }
    return nullptr;
}
