#include "model/CompoundPart.h"

#include "kernel/HugePages.h"
#include "kernel/LargeBlockAllocator.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/Vert.h"

#include <atomic>
#include <cmath>

int CompoundPart::GetGenus() const
{
    const int chi = GetEulerCharacteristic();
    return (mFlags & kOneSided) ? 2 - chi : (2 - chi) / 2;
}

void CompoundPart::FreeList(CompoundPart*& first, CompoundPart*& last)
{
    while (first)
    {
        CompoundPart* next = first->mNext;
        delete first;
        first = next;
    }
    last = nullptr;
}

namespace
{
// The marks of the walks over the parts: a second analysis must not meet the first one's.
constexpr uint32_t kPartMarks = FaceVert::kVisitMark | FaceVert::kInvertMark | FaceVert::kOneSided;

// Breadth-first over the part from start, marking with the flag, calling visit on each element
// taken. The names head the two overflow messages.
template <class Visit>
void WalkPart(FaceVert* start, uint32_t mark, FaceVert** buffer, int capacity, const char* name, Visit visit)
{
    if (!start || capacity <= 0)
        return;
    int count = 0;
    buffer[count++] = start;
    start->mFlags |= mark;
    for (int taken = 0; taken < count; ++taken)
    {
        if (taken >= capacity)
        {
            InternalError("%s() failed2, %d >= %d", name, taken, capacity);
            return;
        }
        FaceVert* e = buffer[taken];
        visit(e);
        for (int k = 0; k < e->mNumSides; ++k)
        {
            FaceVert* n = e->mNeighbours[k];
            if (!n || (n->mFlags & mark))
                continue;
            if (count >= capacity)
            {
                InternalError("%s() failed, %d >= %d", name, count, capacity);
                return;
            }
            n->mFlags |= mark;
            buffer[count++] = n;
        }
    }
}

// Whether the face runs against the vertex's turn where they meet: at the vertex's position k, or
// for a face at its own position in the vertex.
bool RunsAgainstTurn(const FaceVert* element, int k, const FaceVert* neighbour)
{
    if (element->IsVert())
        return static_cast<const Vert*>(element)->mFaceReversed[k] != 0;
    if (!neighbour->IsVert())
        return false;
    const int at = FaceVert::FindNeighbour(neighbour, element, -1);
    return at >= 0 && static_cast<const Vert*>(neighbour)->mFaceReversed[at] != 0;
}

bool IsReversed(const FaceVert* e)
{
    return (e->mFlags & FaceVert::kReversed) != 0;
}
}  // namespace

double FindCompoundPart(CompoundPart* part, FaceVert* start, FaceVert** buffer, int capacity, double& vertSum,
                        bool& mixed, const ElementAreas& areas)
{
    double faceSum = 0.0;
    vertSum = 0.0;
    mixed = false;
    if (!part || !start || capacity <= 0)
        return 0.0;
    bool haveReference = false, reference = false;
    int count = 0;
    buffer[count++] = start;
    start->mFlags |= FaceVert::kVisitMark;
    for (int taken = 0; taken < count; ++taken)
    {
        if (taken >= capacity)
        {
            InternalError("FindCompoundPart() failed2, %d >= %d", taken, capacity);
            break;
        }
        // The queue is known ahead and its elements lie scattered over memory: fetching them, then
        // their neighbour arrays, then the neighbours, a few steps before they are read overlaps
        // the waits.
        if (taken + 12 < count)
        {
            const FaceVert* ahead = buffer[taken + 12];
            __builtin_prefetch(&ahead->mFlags);
            __builtin_prefetch(&ahead->mNeighbours);
            __builtin_prefetch(&ahead->mCentre);
        }
        if (taken + 6 < count)
            __builtin_prefetch(buffer[taken + 6]->mNeighbours.get());
        if (taken + 3 < count)
        {
            const FaceVert* ahead = buffer[taken + 3];
            for (int k = 0; k < ahead->mNumSides; ++k)
                if (const FaceVert* n = ahead->mNeighbours[k])
                {
                    __builtin_prefetch(&n->mFlags);
                    __builtin_prefetch(&n->mPoint);
                }
        }
        FaceVert* e = buffer[taken];
        const double* known = e->IsFace() ? areas.faces : areas.verts;
        double area = known ? known[e->mIndex] : e->GetArea();
        if (IsReversed(e))
            area = -area;
        if (IsZeroTol(area, kTol))
            area = 0.0;
        // Derived here each time, so that a second analysis starts from the same state.
        if (area < 0.0)
            e->mFlags |= FaceVert::kReverseNorm;
        else
            e->mFlags &= ~FaceVert::kReverseNorm;
        if (e->mFaceType)
            e->mFaceType->mArea = std::fabs(area);
        // Area times plane distance: three times the volume of the pyramid on the polygon.
        const double contribution = area * std::fabs(Vec3Dot(e->mCentre, e->GetNormal()));
        if (e->IsFace())
        {
            faceSum += contribution;
            ++part->mNumFaces;
            part->mNumEdges += e->mNumSides;
            const bool norm = (e->mFlags & FaceVert::kReverseNorm) != 0;
            if (!haveReference)
                haveReference = true, reference = norm;
            else if (norm != reference)
                mixed = true;
        }
        else
        {
            vertSum += contribution;
            ++part->mNumVerts;
        }

        for (int k = 0; k < e->mNumSides; ++k)
        {
            FaceVert* n = e->mNeighbours[k];
            if (!n)
                continue;
            const bool expected = IsReversed(e) != RunsAgainstTurn(e, k, n);
            if (n->mFlags & FaceVert::kVisitMark)
            {
                if (IsReversed(n) == expected)
                    continue;
                // A polygon of two sides has no inside to keep consistent: turn it instead.
                if (e->mNumSides <= 2)
                    e->mFlags ^= FaceVert::kReversed;
                else if (n->mNumSides <= 2)
                    n->mFlags ^= FaceVert::kReversed;
                else
                    part->mFlags |= CompoundPart::kOneSided;
                continue;
            }
            if (count >= capacity)
            {
                InternalError("FindCompoundPart() failed, %d >= %d", count, capacity);
                return faceSum;
            }
            if (expected)
                n->mFlags |= FaceVert::kReversed;
            else
                n->mFlags &= ~FaceVert::kReversed;
            n->mFlags |= FaceVert::kVisitMark;
            buffer[count++] = n;
        }
    }
    return faceSum;
}

void MarkCompoundPartOneSided(FaceVert* start, FaceVert** buffer, int capacity)
{
    WalkPart(start, FaceVert::kOneSided, buffer, capacity, "MarkCompoundPartOneSided",
             [](FaceVert* e) { e->mFlags &= ~(FaceVert::kReversed | FaceVert::kReverseNorm); });
}

void InvertCompoundPart(FaceVert* start, bool invertFaces, bool invertVerts, FaceVert** buffer, int capacity)
{
    WalkPart(start, FaceVert::kInvertMark, buffer, capacity, "InvertCompoundPart", [&](FaceVert* e) {
        if (e->IsFace() ? invertFaces : invertVerts)
            e->mFlags ^= FaceVert::kReversed | FaceVert::kReverseNorm;
    });
}

namespace
{
// A link of the table: the neighbour's number (faces first, then vertices) with the top bit set
// when the element runs against the vertex's turn there.
constexpr uint32_t kNoLink = 0xFFFFFFFFu;
constexpr uint32_t kAgainstBit = 0x80000000u;
// An element's state in the walk.
constexpr uint8_t kWalked = 1;
constexpr uint8_t kReversedState = 2;

// The area as the walk takes it before its sign is given by the element's Reversed flag.
double UnsignedArea(double known)
{
    return IsZeroTol(known, kTol) ? 0.0 : known;
}
}  // namespace

bool WalkPartsByTable(const ElemList& faces, const ElemList& verts, const ElementAreas& areas,
                      std::vector<PartWalk>& parts)
{
    parts.clear();
    const std::vector<FaceVert*>& faceAll = faces.Elements();
    const std::vector<FaceVert*>& vertAll = verts.Elements();
    const size_t numFaces = faceAll.size();
    const size_t count = numFaces + vertAll.size();
    if (!areas.faces || !areas.verts || count >= size_t(kAgainstBit))
        return false;
    const auto element = [&](size_t id) { return id < numFaces ? faceAll[id] : vertAll[id - numFaces]; };
    // kNoLink for an element of neither list. Which list holds it is told by the tables, the one
    // the element's neighbours belong to asked first: its list pointer lies in another cache line of
    // its record, a miss more on every link of a big model.
    const auto numberOf = [&](const FaceVert* n, bool fromVert) -> uint32_t {
        if (n->mIndex < 0)
            return kNoLink;
        const size_t at = size_t(n->mIndex);
        if (fromVert && at < numFaces && faceAll[at] == n)
            return uint32_t(at);
        if (at < vertAll.size() && vertAll[at] == n)
            return uint32_t(numFaces + at);
        return !fromVert && at < numFaces && faceAll[at] == n ? uint32_t(at) : kNoLink;
    };
    const auto knownArea = [&](size_t id) {
        return id < numFaces ? areas.faces[id] : areas.verts[id - numFaces];
    };

    // Each element's sides, then its links laid out in one block.
    std::atomic<bool> unfit{false};
    LargeVector<uint32_t> start = PresentVector<uint32_t, LargeBlockAllocator<uint32_t>>(count + 1, 0);
    ElemList::RunInParts(count, [&](size_t begin, size_t end) {
        for (size_t id = begin; id < end; ++id)
        {
            const FaceVert* e = element(id);
            if (e->mNumSides <= 2)
                unfit.store(true, std::memory_order_relaxed);
            start[id + 1] = uint32_t(e->mNumSides > 0 ? e->mNumSides : 0);
        }
    });
    if (unfit)
        return false;
    uint64_t total = 0;
    for (size_t id = 1; id <= count; ++id)
    {
        total += start[id];
        if (total >= uint64_t(kNoLink))
            return false;
        start[id] = uint32_t(total);
    }
    // The tables of the model's size come from the blocks the analysis's earlier steps freed, their
    // pages present already; the ones written before they are read are not filled first.
    LargeVector<uint32_t> links = PresentVector<uint32_t, LargeBlockAllocator<uint32_t>>(size_t(total), kNoLink);
    std::vector<uint8_t> state = PresentVector<uint8_t>(count, 0);
    // Area times plane distance, before its sign; and each element's type, for the areas.
    UninitLargeVector<double> contribution;
    UninitLargeVector<FaceType*> typeOf;
    ReservePresent(contribution, count);
    ReservePresent(typeOf, count);
    contribution.resize(count);
    typeOf.resize(count);
    // A vertex's links say from its own record which faces run against its turn; a face's wait
    // until then.
    ElemList::RunInParts(count, [&](size_t begin, size_t end) {
        for (size_t id = begin; id < end && !unfit.load(std::memory_order_relaxed); ++id)
        {
            if (id + 8 < end)
                __builtin_prefetch(element(id + 8)->mNeighbours.get());
            // The neighbours' numbers, scattered over the other list, asked for a few elements ahead.
            if (id + 4 < end)
            {
                const FaceVert* ahead = element(id + 4);
                for (int k = 0; k < ahead->mNumSides; ++k)
                    if (const FaceVert* n = ahead->mNeighbours[k])
                        __builtin_prefetch(&n->mIndex);
            }
            const FaceVert* e = element(id);
            state[id] = IsReversed(e) ? kReversedState : 0;
            contribution[id] = UnsignedArea(knownArea(id)) * std::fabs(Vec3Dot(e->mCentre, e->mZAxis));
            typeOf[id] = e->mFaceType;
            // The links take a face's turn from the vertex's record, and count by the lists.
            const bool vert = id >= numFaces;
            if (e->IsVert() != vert)
            {
                unfit.store(true, std::memory_order_relaxed);
                break;
            }
            const uint8_t* against = vert ? static_cast<const Vert*>(e)->mFaceReversed.get() : nullptr;
            for (int k = 0; k < e->mNumSides; ++k)
            {
                const FaceVert* n = e->mNeighbours[k];
                if (!n)
                    continue;
                const uint32_t at = numberOf(n, vert);
                if (at == kNoLink)
                {
                    unfit.store(true, std::memory_order_relaxed);
                    break;
                }
                links[start[id] + uint32_t(k)] = at | (vert && against[k] ? kAgainstBit : 0u);
            }
        }
    });
    if (unfit)
        return false;
    // A face runs against a vertex's turn as the vertex records it where it first lists the face.
    ElemList::RunInParts(numFaces, [&](size_t begin, size_t end) {
        for (size_t id = begin; id < end; ++id)
        {
            for (uint32_t k = start[id]; k < start[id + 1]; ++k)
            {
                const uint32_t n = links[k];
                if (n == kNoLink || n < numFaces)
                    continue;
                for (uint32_t j = start[n]; j < start[n + 1]; ++j)
                {
                    if (links[j] != kNoLink && (links[j] & ~kAgainstBit) == id)
                    {
                        links[k] |= links[j] & kAgainstBit;
                        break;
                    }
                }
            }
        }
    });

    // The walk itself, part by part, as FindCompoundPart goes: only the table is read.
    UninitLargeVector<uint32_t> queue;
    ReservePresent(queue, count);
    queue.resize(count);
    size_t queued = 0;
    for (size_t first = 0; first < numFaces; ++first)
    {
        if (state[first] & kWalked)
            continue;
        PartWalk part;
        part.start = faceAll[first];
        bool haveReference = false, reference = false, oneSided = false;
        size_t taken = queued;
        queue[queued++] = uint32_t(first);
        state[first] |= kWalked;
        for (; taken < queued; ++taken)
        {
            // The queue is known a few steps ahead, and its elements lie scattered over the tables.
            if (taken + 16 < queued)
            {
                const uint32_t ahead = queue[taken + 16];
                __builtin_prefetch(&start[ahead]);
                __builtin_prefetch(&contribution[ahead]);
                __builtin_prefetch(ahead < numFaces ? &areas.faces[ahead] : &areas.verts[ahead - numFaces]);
            }
            if (taken + 8 < queued)
                __builtin_prefetch(&links[start[queue[taken + 8]]]);
            if (taken + 4 < queued)
            {
                const uint32_t ahead = queue[taken + 4];
                for (uint32_t k = start[ahead]; k < start[ahead + 1]; ++k)
                    if (links[k] != kNoLink)
                        __builtin_prefetch(&state[links[k] & ~kAgainstBit]);
            }
            const uint32_t id = queue[taken];
            const bool reversed = (state[id] & kReversedState) != 0;
            const double base = contribution[id];
            const double signedContribution = reversed ? -base : base;
            const double area = UnsignedArea(knownArea(id));
            if (id < numFaces)
            {
                part.faceSum += signedContribution;
                ++part.numFaces;
                part.numSideEnds += int32_t(start[id + 1] - start[id]);
                const bool norm = (reversed ? -area : area) < 0.0;
                if (!haveReference)
                    haveReference = true, reference = norm;
                else if (norm != reference)
                    part.mixed = true;
            }
            else
            {
                part.vertSum += signedContribution;
                ++part.numVerts;
            }
            for (uint32_t k = start[id]; k < start[id + 1]; ++k)
            {
                const uint32_t link = links[k];
                if (link == kNoLink)
                    continue;
                const uint32_t n = link & ~kAgainstBit;
                const bool expected = reversed != ((link & kAgainstBit) != 0);
                if (state[n] & kWalked)
                {
                    if (((state[n] & kReversedState) != 0) != expected)
                        oneSided = true;
                    continue;
                }
                state[n] = uint8_t(kWalked | (expected ? kReversedState : 0));
                queue[queued++] = n;
            }
        }
        if (oneSided || part.faceSum < -kTol || part.vertSum < -kTol)
        {
            parts.clear();
            return false;
        }
        parts.push_back(part);
    }

    // The types' areas, the last element of each walked setting it as in the walk; then the
    // elements' flags, each its own, and no marks left from an earlier analysis.
    for (size_t q = 0; q < queued; ++q)
    {
        if (q + 16 < queued)
        {
            const uint32_t ahead = queue[q + 16];
            __builtin_prefetch(&typeOf[ahead]);
            __builtin_prefetch(ahead < numFaces ? &areas.faces[ahead] : &areas.verts[ahead - numFaces]);
        }
        if (q + 8 < queued)
            __builtin_prefetch(typeOf[queue[q + 8]], 1);
        if (FaceType* t = typeOf[queue[q]])
            t->mArea = std::fabs(UnsignedArea(knownArea(queue[q])));
    }
    ElemList::RunInParts(count, [&](size_t begin, size_t end) {
        for (size_t id = begin; id < end; ++id)
        {
            FaceVert* e = element(id);
            e->mFlags &= ~kPartMarks;
            if (!(state[id] & kWalked))
                continue;
            const bool reversed = (state[id] & kReversedState) != 0;
            const double area = UnsignedArea(knownArea(id));
            e->mFlags &= ~(FaceVert::kReversed | FaceVert::kReverseNorm);
            if (reversed)
                e->mFlags |= FaceVert::kReversed;
            if ((reversed ? -area : area) < 0.0)
                e->mFlags |= FaceVert::kReverseNorm;
        }
    });
    return true;
}
