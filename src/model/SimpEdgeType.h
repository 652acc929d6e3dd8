#pragma once

#include "kernel/Vec3D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SimpleFace;
class SimpleVert;

// One face at one edge of a SimplePoly.
struct EdgeFace
{
    static constexpr uint32_t kTowardFirst = 0x1;   // walked toward the corner at the edge's first position
    static constexpr uint32_t kTowardSecond = 0x2;  // walked toward the other corner
    static constexpr uint32_t kFromFirstEnd = 0x4;  // the face runs from the type's first end to its second
    // The face runs from the end of lower index in the model's vertices: set where the faces are
    // scanned for the edges, so that marking the ends later needs no face fetched.
    static constexpr uint32_t kFromLowerIndex = 0x8;

    void Set(SimpleFace* face, int corner)
    {
        mFace = face;
        mCorner = corner;
    }

    // The two words first and the pointer last: 16 bytes where the other order padded to 24, on
    // records a big model has millions of.
    uint32_t mFlags = 0;
    int32_t mCorner = -1;  // the edge runs from this corner of the face to the next
    SimpleFace* mFace = nullptr;
};

class SimpEdgeType;

// One edge of a type: its faces, one record per slot. It lives in memory shared by the types of the
// list, and may move from one of them to another.
struct EdgeInstance
{
    static constexpr uint32_t kReached = 0x1;  // found as an image of the type's first edge

    // The records lie right after the instance, in its block.
    EdgeFace* Records() { return reinterpret_cast<EdgeFace*>(this + 1); }
    const EdgeFace* Records() const { return reinterpret_cast<const EdgeFace*>(this + 1); }

    uint32_t mFlags = 0;
    int32_t mNumRecords = 0;
    // The ends' indices in the model's vertices, lower first, as the scan of the faces found them
    // (with the records' kFromLowerIndex marks): passes over the edges then fetch no face for
    // them. -1 for an edge made otherwise.
    int32_t mEnds[2] = {-1, -1};
    EdgeInstance* mNext = nullptr;
    SimpEdgeType* mOwner = nullptr;  // the type whose list it is in
};

// One face position around the edges of a type; slots refer to each other by index.
struct EdgeSlot
{
    int32_t mPartner = -1;    // the slot across the edge in the vertex fans
    int32_t mClass = -1;      // slots the edge's own symmetry maps onto one another
    int32_t mClassSize = 1;
    int32_t mRotNext = -1;    // ring of slots joined by the rotation that pairs them
    int32_t mCoplanarNext = -1;  // ring of slots whose faces are coplanar
    int32_t mCoplanarPrev = -1;
};

// Edges of a SimplePoly that the symmetry maps onto one another with the same faces around them.
// The types of a model form a list through mNext, which its first type heads; DeleteList frees it.
class SimpEdgeType
{
public:
    // A new type appended to the list given by head and tail, made in the memory the list's types
    // and instances share; null when memory runs out.
    static SimpEdgeType* Make(SimpleVert* first, SimpleVert* second, double lengthSq, int numFaces,
                              SimpEdgeType*& head, SimpEdgeType*& tail);
    SimpEdgeType(const SimpEdgeType&) = delete;
    SimpEdgeType& operator=(const SimpEdgeType&) = delete;

    // Deletes the list that first heads, with the memory its types share.
    static void DeleteList(SimpEdgeType* first);
    // The blocks the instances of that many edges of two faces take, in the order they are made,
    // for a caller that makes their pages present beforehand.
    static std::vector<size_t> InstanceBlockSizes(size_t edges);

    // A new instance holding a copy of the count records; null when memory runs out.
    EdgeInstance* AddEdge(int count, const EdgeFace* records);
    // As AddEdge, but the instance goes in no list yet: its owner is set, and ListInOrder lists it.
    EdgeInstance* MakeEdge(int count, const EdgeFace* records);
    // As MakeEdge for owner, a type of this one's list, made in the memory they share: only this
    // type is read, which a caller making a big model's edges keeps at hand where the owners lie
    // scattered.
    EdgeInstance* MakeEdgeFor(SimpEdgeType& owner, int count, const EdgeFace* records);
    // Lists instances made by MakeEdge in their owners' lists, in the order given; those lists are
    // empty before. ownerAt(i) is the place in owners of instance i's owner: the lists' ends are
    // kept in a table of their own while they grow, as a big model's types lie scattered.
    template <class InstanceAt, class OwnerAt>
    static void ListInOrder(size_t count, InstanceAt instanceAt, OwnerAt ownerAt,
                            const std::vector<SimpEdgeType*>& owners)
    {
        std::vector<EdgeInstance*> first(owners.size(), nullptr), last(owners.size(), nullptr);
        // Backward, each put first: every write goes to the instance at hand or the table, where
        // appending writes to the owner's last instance, far off in the arena, for every edge.
        for (size_t i = count; i-- > 0;)
        {
            EdgeInstance* instance = instanceAt(i);
            const size_t t = size_t(ownerAt(i));
            if (!last[t])
                last[t] = instance;
            instance->mNext = first[t];
            first[t] = instance;
        }
        for (size_t t = 0; t < owners.size(); ++t)
        {
            owners[t]->mFirstInstance = first[t];
            owners[t]->mLastInstance = last[t];
        }
    }
    // Appends an instance taken from another type of the same list (its owner from then on).
    void AppendInstance(EdgeInstance* instance);
    // Takes the slot out of its coplanar ring; returns it.
    int UnlinkCoplanar(int slot);
    // Joins the rotation rings of slots whose faces the turns by 2*pi*j/k about the unit axis carry
    // onto one another.
    void PairSlotsByRotation(int k, const Vec3D& axis);

    bool IsValid() const { return mSlots != nullptr || mNumFaces == 0; }

    // Calls visit(instance) for every instance of every type of the list, in the order they were
    // made: neighbouring edges were made one after the other, so the pass reads memory in order
    // where a walk type by type jumps across the model at every edge.
    template <class Visit>
    void ForEachInstanceAsMade(Visit visit) const
    {
        for (size_t k = 0; k < NumInstanceBlocks(); ++k)
            ForEachInstanceInBlock(k, visit);
    }
    // The instances lie in a few blocks, one after the other as made; a pass may take the blocks
    // on threads of their own.
    size_t NumInstanceBlocks() const { return mArena->blocks.size(); }
    // The bytes the instances take in block k: blocks grow as the list does, the first few small.
    size_t InstanceBlockBytes(size_t k) const
    {
        const InstanceArena& arena = *mArena;
        return k + 1 < arena.blocks.size() ? arena.filled[k] : arena.used;
    }
    // At most how many instances block k holds: each has a record at least.
    size_t MostInstancesInBlock(size_t k) const { return InstanceBlockBytes(k) / InstanceBytes(1); }
    // Where runs of blocks end, for at most runs runs of about equal bytes, in order: ends[r] is
    // the block after run r.
    std::vector<size_t> InstanceBlockRuns(size_t runs) const;
    // The owner of an instance a few ahead is fetched while this one is visited: the passes read
    // each edge's type, and a big model's types lie scattered beside its edges in order.
    template <class Visit>
    void ForEachInstanceInBlock(size_t k, Visit visit) const
    {
        constexpr int kAhead = 8;
        const InstanceArena& arena = *mArena;
        std::byte* block = arena.blocks[k].get();
        const size_t end = k + 1 < arena.blocks.size() ? arena.filled[k] : arena.used;
        size_t ahead = 0;
        int aheadCount = 0;
        for (size_t at = 0; at < end;)
        {
            for (; aheadCount < kAhead && ahead < end; ++aheadCount)
            {
                const auto* next = reinterpret_cast<const EdgeInstance*>(block + ahead);
                __builtin_prefetch(next->mOwner);
                ahead += InstanceBytes(next->mNumRecords);
            }
            auto* instance = reinterpret_cast<EdgeInstance*>(block + at);
            visit(*instance);
            at += InstanceBytes(instance->mNumRecords);
            --aheadCount;
        }
    }

    int32_t mRotOrder = 1;  // the order of the last rotation that joined slots
    int32_t mIndex = -1;    // position in the list once instances are matched
    // Once instances are matched, with a group that has mirror images: the index of the type the
    // mirror carries this one onto; -1 where that is the type itself or no image was found.
    int32_t mMirrorIndex = -1;
    bool mMirrorSought = false;
    bool mPairedAlongAxis = false;
    bool mHasHalfTurnAxis = false;
    double mLengthSq;
    SimpleVert* mEnds[2];  // the end of lower vertex type first
    int32_t mNumFaces;
    EdgeSlot* mSlots = nullptr;  // mFewSlots, or mMoreSlots for an edge of more than two faces
    EdgeInstance* mFirstInstance = nullptr;
    EdgeInstance* mLastInstance = nullptr;
    SimpEdgeType* mNext = nullptr;

private:
    SimpEdgeType(SimpleVert* first, SimpleVert* second, double lengthSq, int numFaces);
    ~SimpEdgeType();

    // Nearly every edge has two faces: their slots live in the type, which a big model has by the
    // million, rather than in a block of their own each.
    EdgeSlot mFewSlots[2];
    std::unique_ptr<EdgeSlot[]> mMoreSlots;

    // Where the instances of a list's types are made, with their records, one after the other:
    // a big model has millions of edges, and an allocation for each cost more in making and freeing
    // them than finding their types. Shared by the types of a list; the last one frees it.
    // The types themselves lie in blocks of their own there, one after the other as made, so that
    // the passes over a big model's types read memory in order rather than one heap record each.
    struct LargeBlockFree
    {
        void operator()(std::byte* block) const;
    };
    struct InstanceArena
    {
        // Large blocks: on huge pages, and handed out again to the scratch tables that follow
        // while a LargeBlockReuse stands.
        std::vector<std::unique_ptr<std::byte, LargeBlockFree>> blocks;
        std::vector<size_t> filled;  // the bytes taken in each block before the last
        size_t used = 0;
        size_t size = 0;
        std::vector<std::unique_ptr<std::byte[]>> typeBlocks;
        size_t typesUsed = 0;  // in the last type block
        size_t typesHeld = 0;  // room of the last type block, in types
    };
    // The next instance block's size, bytes being what the instance to come takes and held what
    // the blocks before it hold: a small first block for a small model, then blocks as large as
    // all before them, from 64 KiB up to 8 MiB, so that a big model's edges take few blocks.
    static size_t NextInstanceBlock(size_t held, size_t bytes, bool first)
    {
        const size_t grown = std::clamp(held, size_t(1) << 16, size_t(8) << 20);
        return std::max(bytes, first ? size_t(4096) : grown);
    }
    // An instance's bytes with its records, up to the next place an instance may start. Inline: the
    // passes over the instances step by it.
    static size_t InstanceBytes(int numRecords)
    {
        constexpr size_t kAlign = alignof(std::max_align_t);
        const size_t n = size_t(numRecords > 0 ? numRecords : 0);
        return (sizeof(EdgeInstance) + n * sizeof(EdgeFace) + kAlign - 1) / kAlign * kAlign;
    }
    std::shared_ptr<InstanceArena> mArena;
};

// Frees a list of edge types at the end of a scope.
struct EdgeTypeListDeleter
{
    void operator()(SimpEdgeType* first) const { SimpEdgeType::DeleteList(first); }
};
using EdgeTypeList = std::unique_ptr<SimpEdgeType, EdgeTypeListDeleter>;
