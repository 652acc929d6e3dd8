#include "kernel/RecordPool.h"

#include "kernel/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{
constexpr size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
// Blocks grow from small, so that a few records cost little, to a size whose making is rare.
constexpr size_t kFirstBlockBytes = size_t(64) << 10;
constexpr size_t kLargestBlockBytes = size_t(4) << 20;

constexpr size_t RoundUp(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }
}  // namespace

// A block's header, then its slots; each slot holds the block's address, then the record.
struct RecordPool::Block
{
    Block* prev = nullptr;
    Block* next = nullptr;
    char* freeSlots = nullptr;  // freed slots, each holding the next in its record's place
    size_t used = 0;  // slots taken from the untouched end
    size_t capacity = 0;
    size_t live = 0;
    size_t bytes = 0;
    bool roomy = false;
};

const size_t RecordPool::kBlockHeader = (sizeof(RecordPool::Block) + 63) & ~size_t(63);

namespace
{
constexpr size_t kHeader = RoundUp(sizeof(void*));
}  // namespace

RecordPool::RecordPool(size_t recordSize)
    : mRecordSize(recordSize), mSlotSize(kHeader + RoundUp(std::max<size_t>(recordSize, sizeof(void*)))),
      mNextBlockBytes(kFirstBlockBytes)
{
}

RecordPool::~RecordPool()
{
    // Only blocks with room are known here; a full one outliving its pool holds records not freed.
    while (Block* block = mRoomy)
    {
        Unlink(block);
        block->~Block();
        FreeLarge(block);
    }
}

size_t RecordPool::GetNumBlocks()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mNumBlocks;
}

void RecordPool::Unlink(Block* block)
{
    (block->prev ? block->prev->next : mRoomy) = block->next;
    if (block->next)
        block->next->prev = block->prev;
    block->prev = block->next = nullptr;
    block->roomy = false;
}

void RecordPool::LinkFirst(Block* block)
{
    block->prev = nullptr;
    block->next = mRoomy;
    if (mRoomy)
        mRoomy->prev = block;
    mRoomy = block;
    block->roomy = true;
}

void* RecordPool::Allocate() noexcept
{
    std::lock_guard<std::mutex> lock(mMutex);
    Block* block = mRoomy;
    if (!block)
    {
        const size_t bytes = mNextBlockBytes;
        void* memory = AllocateLarge(bytes);
        if (!memory)
            return nullptr;
        // Its pages made present in one call: taken one by one as records fill them, each first
        // write traps, and on a virtual machine a trap costs more than making the record.
        PrefaultPages(memory, bytes);
        block = new (memory) Block;
        block->capacity = (bytes - kBlockHeader) / mSlotSize;
        block->bytes = bytes;
        mNextBlockBytes = std::min(2 * mNextBlockBytes, kLargestBlockBytes);
        LinkFirst(block);
        ++mNumBlocks;
    }
    char* slot;
    if (block->freeSlots)
    {
        slot = block->freeSlots;
        block->freeSlots = *reinterpret_cast<char**>(slot + kHeader);
    }
    else
    {
        slot = reinterpret_cast<char*>(block) + kBlockHeader + block->used * mSlotSize;
        ++block->used;
        *reinterpret_cast<Block**>(slot) = block;
    }
    ++block->live;
    if (!block->freeSlots && block->used == block->capacity)
        Unlink(block);
    return slot + kHeader;
}

void RecordPool::Free(void* record) noexcept
{
    if (!record)
        return;
    char* slot = static_cast<char*>(record) - kHeader;
    std::lock_guard<std::mutex> lock(mMutex);
    Block* block = *reinterpret_cast<Block**>(slot);
    if (--block->live == 0)
    {
        // Empty, it goes back when another block has room, or when it is the pool's last and
        // larger than a first block (the pool starts small again). Otherwise it is kept, so that
        // making and freeing one record in turn does not make and free a block each time.
        const bool otherRoom = block->roomy ? mRoomy != block || block->next : mRoomy != nullptr;
        if (otherRoom || (mNumBlocks == 1 && block->bytes > kFirstBlockBytes))
        {
            if (block->roomy)
                Unlink(block);
            block->~Block();
            FreeLarge(block);
            if (--mNumBlocks == 0)
                mNextBlockBytes = kFirstBlockBytes;
            return;
        }
    }
    *reinterpret_cast<char**>(slot + kHeader) = block->freeSlots;
    block->freeSlots = slot;
    if (!block->roomy)
        LinkFirst(block);
}
