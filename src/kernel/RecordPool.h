#pragma once

#include <cstddef>
#include <mutex>

// Records of one size handed out from large blocks, for kinds made by the million and freed at
// once (a 4D hull of 10^5 points has over two million faces and cells). One call to the general
// allocator per record cost more than the rest of its making; from a block, a record is a pointer
// taken from a list, laid next to those made before it, and a block whose records have all gone
// is given back. Any thread may make and free records.
class RecordPool
{
public:
    explicit RecordPool(size_t recordSize);
    ~RecordPool();
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    size_t GetRecordSize() const { return mRecordSize; }
    size_t GetNumBlocks();
    // Storage for one record, aligned as operator new's; null when there is no room.
    void* Allocate() noexcept;
    // A record of this pool, or null.
    void Free(void* record) noexcept;

private:
    struct Block;
    static const size_t kBlockHeader;
    void Unlink(Block* block);
    void LinkFirst(Block* block);

    std::mutex mMutex;
    const size_t mRecordSize;
    const size_t mSlotSize;
    Block* mRoomy = nullptr;  // the blocks with a free slot, the one to use first at the head
    size_t mNextBlockBytes;
    size_t mNumBlocks = 0;
};
