#include "model/SimpEdgeType.h"

#include "kernel/HugePages.h"
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "model/AxisTurn.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

SimpEdgeType::SimpEdgeType(SimpleVert* first, SimpleVert* second, double lengthSq, int numFaces)
    : mLengthSq(lengthSq), mEnds{first, second}, mNumFaces(numFaces)
{
    if (numFaces > 0 && numFaces <= 2)
        mSlots = mFewSlots;
    else if (numFaces > 2)
    {
        mMoreSlots.reset(new (std::nothrow) EdgeSlot[size_t(numFaces)]);
        mSlots = mMoreSlots.get();
        if (!mSlots)
            ErrorMessage("Out of memory for an edge of %d faces.", numFaces);
    }
}

SimpEdgeType::~SimpEdgeType() = default;

SimpEdgeType* SimpEdgeType::Make(SimpleVert* first, SimpleVert* second, double lengthSq, int numFaces,
                                 SimpEdgeType*& head, SimpEdgeType*& tail)
{
    std::shared_ptr<InstanceArena> arena = head ? head->mArena : std::make_shared<InstanceArena>();
    if (arena->typeBlocks.empty() || arena->typesUsed == arena->typesHeld)
    {
        // Blocks as large as all before them, from 64 types up to 32,768.
        const size_t held = arena->typeBlocks.empty() ? 64 : std::min<size_t>(arena->typesHeld * 2, 32768);
        std::unique_ptr<std::byte[]> block(new (std::nothrow) std::byte[held * sizeof(SimpEdgeType)]);
        if (!block)
            return nullptr;
        // Made present at once, as the instances' blocks are: a model without symmetry has a type
        // per edge, tens of megabytes whose pages would each trap at their first write.
        PrefaultPages(block.get(), held * sizeof(SimpEdgeType));
        arena->typeBlocks.push_back(std::move(block));
        arena->typesHeld = held;
        arena->typesUsed = 0;
    }
    static_assert(alignof(SimpEdgeType) <= alignof(std::max_align_t));
    std::byte* at = arena->typeBlocks.back().get() + arena->typesUsed * sizeof(SimpEdgeType);
    auto* type = new (at) SimpEdgeType(first, second, lengthSq, numFaces);
    ++arena->typesUsed;
    type->mArena = std::move(arena);
    if (tail)
        tail->mNext = type;
    else
        head = type;
    tail = type;
    return type;
}

void SimpEdgeType::DeleteList(SimpEdgeType* first)
{
    if (!first)
        return;
    // The types' memory goes with the arena, once every type is gone.
    const std::shared_ptr<InstanceArena> arena = first->mArena;
    while (first)
    {
        SimpEdgeType* next = first->mNext;
        first->~SimpEdgeType();
        first = next;
    }
}

EdgeInstance* SimpEdgeType::AddEdge(int count, const EdgeFace* records)
{
    EdgeInstance* instance = MakeEdge(count, records);
    if (instance)
        AppendInstance(instance);
    return instance;
}

EdgeInstance* SimpEdgeType::MakeEdge(int count, const EdgeFace* records)
{
    return MakeEdgeFor(*this, count, records);
}

EdgeInstance* SimpEdgeType::MakeEdgeFor(SimpEdgeType& owner, int count, const EdgeFace* records)
{
    static_assert(sizeof(EdgeInstance) % alignof(EdgeFace) == 0);
    static_assert(alignof(EdgeInstance) <= alignof(std::max_align_t));
    static_assert(std::is_trivially_destructible_v<EdgeInstance> && std::is_trivially_destructible_v<EdgeFace>);
    const size_t n = size_t(std::max(count, 0));
    const size_t bytes = InstanceBytes(count);
    InstanceArena& arena = *mArena;
    if (arena.blocks.empty() || arena.used + bytes > arena.size)
    {
        // Each block made present at once.
        size_t held = 0;
        for (size_t k = 0; k < arena.filled.size(); ++k)
            held += arena.filled[k];
        held += arena.used;
        const size_t size = NextInstanceBlock(held, bytes, arena.blocks.empty());
        std::unique_ptr<std::byte, LargeBlockFree> block(static_cast<std::byte*>(AllocateLarge(size)));
        if (!block)
        {
            ErrorMessage("Out of memory for the edges of a model.");
            return nullptr;
        }
        PrefaultPages(block.get(), size);
        if (!arena.blocks.empty())
            arena.filled.push_back(arena.used);
        arena.blocks.push_back(std::move(block));
        arena.size = size;
        arena.used = 0;
    }
    auto* instance = new (arena.blocks.back().get() + arena.used) EdgeInstance;
    arena.used += bytes;
    instance->mNumRecords = int32_t(n);
    std::uninitialized_copy_n(records, n, instance->Records());
    instance->mOwner = &owner;
    return instance;
}

std::vector<size_t> SimpEdgeType::InstanceBlockSizes(size_t edges)
{
    const size_t bytes = InstanceBytes(2);
    std::vector<size_t> sizes;
    size_t held = 0;
    for (size_t left = edges; left > 0;)
    {
        const size_t size = NextInstanceBlock(held, bytes, sizes.empty());
        const size_t fit = std::min(left, size / bytes);
        sizes.push_back(size);
        held += fit * bytes;
        left -= fit;
    }
    return sizes;
}

void SimpEdgeType::LargeBlockFree::operator()(std::byte* block) const
{
    FreeLarge(block);
}

std::vector<size_t> SimpEdgeType::InstanceBlockRuns(size_t runs) const
{
    const size_t blocks = NumInstanceBlocks();
    size_t total = 0;
    for (size_t k = 0; k < blocks; ++k)
        total += InstanceBlockBytes(k);
    runs = std::max<size_t>(1, std::min(runs, blocks));
    std::vector<size_t> ends;
    size_t k = 0, sum = 0;
    for (size_t r = 1; r < runs; ++r)
    {
        // Up to the block that passes this run's share of the bytes.
        const size_t share = total / runs * r;
        while (k < blocks && sum < share)
            sum += InstanceBlockBytes(k++);
        if (ends.empty() || k > ends.back())
            ends.push_back(k);
    }
    if (ends.empty() || ends.back() < blocks)
        ends.push_back(blocks);
    return ends;
}

void SimpEdgeType::AppendInstance(EdgeInstance* instance)
{
    instance->mNext = nullptr;
    instance->mOwner = this;
    if (mLastInstance)
        mLastInstance->mNext = instance;
    else
        mFirstInstance = instance;
    mLastInstance = instance;
}

int SimpEdgeType::UnlinkCoplanar(int slot)
{
    EdgeSlot& s = mSlots[slot];
    if (s.mCoplanarNext < 0 || s.mCoplanarNext == slot)
        return slot;
    mSlots[s.mCoplanarPrev].mCoplanarNext = s.mCoplanarNext;
    mSlots[s.mCoplanarNext].mCoplanarPrev = s.mCoplanarPrev;
    s.mCoplanarNext = s.mCoplanarPrev = slot;
    return slot;
}

namespace
{
// The corners of d, from its corner `from` on, forward or backward, lie where m puts the corners of
// f from its corner `start` on.
bool CornersMatch(const SimpleFace& f, int start, const SimpleFace& d, int from, int step, const Mat3& m)
{
    const int n = f.mNum;
    int a = start, b = from;
    for (int i = 0; i < n; ++i)
    {
        Vec3D image;
        m.Transform(image, f.GetVert(a)->mPos);
        if (!Vec3Equal(image, d.GetVert(b)->mPos, kTol))
            return false;
        a = (a + 1) % n;
        b = ((b + step) % n + n) % n;
    }
    return true;
}
}  // namespace

void SimpEdgeType::PairSlotsByRotation(int k, const Vec3D& axis)
{
    if (!mSlots || !mFirstInstance || k < 2)
        return;
    Vec3D unit = axis;
    if (!Vec3Normalize(unit))
        return;
    const int n = mNumFaces;
    for (int i = 0; i < n; ++i)
    {
        if (mSlots[i].mRotNext < 0)
            mSlots[i].mRotNext = i;  // not yet in a ring: a ring of its own
    }
    auto markRing = [this](int start) {
        int s = start;
        do
        {
            mSlots[s].mClass = 1;
            s = mSlots[s].mRotNext;
        } while (s >= 0 && s != start);
    };
    const EdgeFace* records = mFirstInstance->Records();
    for (int i = 0; i < n; ++i)
    {
        if (mSlots[i].mClass >= 0)
            continue;
        markRing(i);
        const EdgeFace& r = records[i];
        const SimpleFace* f = r.mFace;
        if (!f)
            continue;
        for (int j = 1; j < k; ++j)
        {
            Mat3 turn;
            SetAxisTurnExact(turn, unit, j, k);
            Vec3D h;
            turn.Transform(h, f->mNormal);
            int taken = -1, remembered = -1;
            for (int w = i + 1; w < n && taken < 0; ++w)
            {
                if (mSlots[w].mClass >= 0)
                    continue;
                const EdgeFace& c = records[w];
                const SimpleFace* d = c.mFace;
                if (!d || d->mId != f->mId || d->mNum != f->mNum)
                    continue;
                const bool same = Vec3Equal(d->mNormal, h, kTol);
                if (!same && !Vec3EqualNeg(d->mNormal, h, kTol))
                    continue;
                if (!CornersMatch(*f, r.mCorner, *d, c.mCorner, 1, turn) &&
                    !CornersMatch(*f, r.mCorner, *d, (c.mCorner + 1) % d->mNum, -1, turn))
                    continue;
                // A face through the centre fits either way round; prefer the one facing along.
                if (!(d->mFlags & SimpleElem::kPlaneThroughCentre) || same)
                    taken = w;
                else
                    remembered = w;
            }
            if (taken < 0)
                taken = remembered;
            if (taken < 0)
                continue;
            markRing(taken);
            std::swap(mSlots[i].mRotNext, mSlots[taken].mRotNext);
            mRotOrder = k;
        }
    }
    for (int i = 0; i < n; ++i)
        mSlots[i].mClass = -1;
}
