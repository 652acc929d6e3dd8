#pragma once

#include <cstdint>
#include <unordered_set>

// A list of unordered vertex index pairs, each once, with one value (in every use a packed
// 0x00BBGGRR edge colour): how the edges of a model reach the exporters that draw edges as lines.
// A list is its first node (null when empty), newest pair first; it owns its nodes and whoever
// receives one frees it with FreeVertexPairs.
struct VertexPair
{
    int32_t mLow;
    int32_t mHigh;
    int32_t mValue;
    VertexPair* mNext;
};

// Adds {a, b} with the value unless the list holds the pair already (which keeps its first value).
// False, with the list unchanged, when memory runs out. Searches the list: for a few pairs only.
bool AddVertexPair(int a, int b, int value, VertexPair*& list);
// Deletes every node; list becomes null.
void FreeVertexPairs(VertexPair*& list);
int CountVertexPairs(const VertexPair* list);

// Gathers a list as AddVertexPair does, remembering the pairs it holds: searching the list for each
// edge of a large model made gathering its edges quadratic. Frees the list unless it is taken.
class VertexPairList
{
public:
    VertexPairList() = default;
    VertexPairList(const VertexPairList&) = delete;
    VertexPairList& operator=(const VertexPairList&) = delete;
    ~VertexPairList() { FreeVertexPairs(mList); }

    // As AddVertexPair.
    bool Add(int a, int b, int value);
    // Hands the list over and starts empty.
    VertexPair* Take();

private:
    VertexPair* mList = nullptr;
    std::unordered_set<uint64_t> mHeld;
};
