#include "model/FaceTypePreparation.h"

#include "kernel/HugePages.h"
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "kernel/WorkThreads.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/SymGroup.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <unordered_map>
#include <vector>

namespace
{
// The plane's offset from the centre; for a vertex (or a face without a plane) the squared
// distance of its point.
double DistanceFromCentre(const FaceVert* face)
{
    if (!face)
        return 0.0;
    if (face->IsFace() && face->mNumSides >= 3)
        return std::fabs(Vec3Dot(face->mCentre, face->mZAxis));
    return Vec3LengthSq(face->mPoint);
}


// The axis of the class along the normal, -1 when none is.
int AxisAlong(const SymAxisSet& set, const Vec3D& normal)
{
    for (int i = 0; i < set.mNumAxes; ++i)
        if (AlongAxis(set.mAxes[i].mDir, normal))
            return i;
    return -1;
}

// How many faces ahead a walk over an array of them fetches.
constexpr size_t kFetchAhead = 8;

std::vector<FaceVert*> OtherFaces(const FaceType* type, const TypeFaces* all)
{
    if (all && !all->empty())
        return std::vector<FaceVert*>(all->begin() + 1, all->end());
    std::vector<FaceVert*> faces;
    for (FaceVert* f = type->mFirstFace ? type->mFirstFace->mNextOfType : nullptr; f; f = f->mNextOfType)
        faces.push_back(f);
    return faces;
}

void CleanAxis(Vec3D& v)
{
    Vec3SnapZero(v, kTol);
}

// The first face's own frame: x across the coordinate axis the normal is least along.
void SetStandardFrame(FaceVert* face)
{
    const Vec3D& normal = face->mZAxis;
    Vec3D axis;
    axis[Vec3MinAxisTol(normal, kTol)] = 1.0;
    Vec3Cross(face->mXAxis, normal, axis);
    Vec3Normalize(face->mXAxis);
    CleanAxis(face->mXAxis);
    Vec3Cross(face->mYAxis, normal, face->mXAxis);
    CleanAxis(face->mYAxis);
}

// The squares of a cube-like type take their frames from the half turns and the turns about the
// other axes, never from the quarter turns: that settles which of its four turned frames each
// square gets.
bool SkipsOperation(const FaceType* type, const SymGroup* group, const GroupTurns::Turn& turn)
{
    return group->mKind == SymGroup::kOctahedral && type->mNumRotations == 4 &&
           (type->mCount == 6 || type->mCount == 3) && turn.set == 0 && turn.step != 2;
}
}  // namespace

namespace
{
// What CompareFaceTypes reads of a type, gathered once: a sort of many types would otherwise fetch
// each first face from memory at every comparison.
struct TypeOrderKey
{
    bool inf;
    bool copy;
    double distance;
    int index;
    size_t place;  // in the list as it was
};

TypeOrderKey OrderKeyOf(const FaceType* t, size_t place = 0)
{
    const FaceVert* f = t->mFirstFace;
    return TypeOrderKey{f && (f->mFlags & FaceVert::kInf), t->mCoplanarSource != nullptr, DistanceFromCentre(f),
                        t->mIndex, place};
}

int CompareOrderKeys(const TypeOrderKey& a, const TypeOrderKey& b)
{
    if (a.inf != b.inf)
        return a.inf ? 1 : -1;
    if (a.copy != b.copy)
        return a.copy ? 1 : -1;
    if (a.distance < b.distance - kTol)
        return -1;
    if (a.distance > b.distance + kTol)
        return 1;
    return (a.index > b.index) - (a.index < b.index);
}

void Relink(const std::vector<FaceType*>& types, FaceType*& first, FaceType*& last)
{
    FaceType* previous = nullptr;
    for (size_t i = 0; i < types.size(); ++i)
    {
        types[i]->mIndex = int(i);
        types[i]->mNextFaceType = nullptr;
        if (previous)
            previous->mNextFaceType = types[i];
        previous = types[i];
    }
    first = types.empty() ? nullptr : types.front();
    last = previous;
}
}  // namespace

int CompareFaceTypes(const FaceType* a, const FaceType* b)
{
    return CompareOrderKeys(OrderKeyOf(a), OrderKeyOf(b));
}

int CompareFaceTypesByFirstFace(const FaceType* a, const FaceType* b)
{
    const int ia = FaceVert::GetIndex(a->mFirstFace);
    const int ib = FaceVert::GetIndex(b->mFirstFace);
    if (ia != ib)
        return (ia > ib) - (ia < ib);
    return (a->mIndex > b->mIndex) - (a->mIndex < b->mIndex);
}

void SortFaceTypes(FaceType*& first, FaceType*& last, FaceTypeComparator compare)
{
    if (!compare)
        return;
    std::vector<FaceType*> types;
    for (FaceType* t = first; t; t = t->mNextFaceType)
        types.push_back(t);
    // What the comparisons read of a type, gathered once in one pass: a sort of many types would
    // otherwise fetch two types and their first faces from memory at every comparison. A
    // comparison within a tolerance is no strict order; a merge sort stays inside the array
    // whatever it meets.
    const bool byFirstFace = compare == CompareFaceTypesByFirstFace;
    if (byFirstFace || compare == CompareFaceTypes)
    {
        std::vector<TypeOrderKey> keys;
        ReservePresent(keys, types.size());
        for (size_t i = 0; i < types.size(); ++i)
        {
            if (i + kFetchAhead < types.size())
                __builtin_prefetch(types[i + kFetchAhead]->mFirstFace);
            const FaceType* t = types[i];
            // By first face: the face's index stands where the distance does, nothing before it.
            keys.push_back(byFirstFace ? TypeOrderKey{false, false, double(FaceVert::GetIndex(t->mFirstFace)),
                                                      t->mIndex, i}
                                       : OrderKeyOf(t, i));
        }
        const auto less = [byFirstFace](const TypeOrderKey& a, const TypeOrderKey& b) {
            if (byFirstFace)
                return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
            return CompareOrderKeys(a, b) < 0;
        };
        // Types made in the order of their first faces and numbered so are left as they are,
        // unwritten: a side of a model without symmetry has a type per face, scattered over memory.
        // (Only this order is strict: under the tolerance of distances, neighbours in order do not
        // make the whole list sorted.)
        bool numbered = byFirstFace;
        for (size_t i = 0; i < keys.size() && numbered; ++i)
            numbered = keys[i].index == int(i);
        if (numbered && std::is_sorted(keys.begin(), keys.end(), less))
            return;
        std::stable_sort(keys.begin(), keys.end(), less);
        std::vector<FaceType*> sorted;
        ReservePresent(sorted, keys.size());
        for (const TypeOrderKey& key : keys)
            sorted.push_back(types[key.place]);
        types.swap(sorted);
    }
    else
        std::stable_sort(types.begin(), types.end(),
                         [compare](const FaceType* a, const FaceType* b) { return compare(a, b) < 0; });
    Relink(types, first, last);
}

void SetRotSym(FaceType* type, SymGroup* group, const TypeFaces* faces)
{
    if (!type || type->mAxisClass || type->mNumRotations == 1)
        return;
    if (!group)
    {
        InternalError("SetRotSym: symGroup == NULL");
        return;
    }
    FaceVert* first = type->mFirstFace;
    if (!first)
        return;
    for (int s = 0; s < group->mNumAxisSets; ++s)
    {
        SymAxisSet& set = group->mAxisSets[s];
        if (type->mNumRotations != 0 && set.mOrder != type->mNumRotations)
            continue;
        const int axis = AxisAlong(set, first->mZAxis);
        if (axis < 0)
            continue;
        type->mAxisClass = &set;
        type->mNumRotations = set.mOrder;
        first->mTypeMark = axis;
        const std::vector<FaceVert*> others = OtherFaces(type, faces);
        for (size_t i = 0; i < others.size(); ++i)
        {
            // A type's faces lie scattered over memory on a big model.
            if (i + kFetchAhead < others.size())
                __builtin_prefetch(&others[i + kFetchAhead]->mZAxis);
            FaceVert* f = others[i];
            const int k = AxisAlong(set, f->mZAxis);
            if (k < 0)
            {
                InternalError("SetRotSym: Found face without symmetry axis");
                return;
            }
            f->mTypeMark = k;
        }
        return;
    }
    type->mNumRotations = 1;
}

GroupTurns::GroupTurns(const SymGroup& group)
{
    SymOpIterator it;
    Mat3 m;
    while (group.NextOperation(it, true, &m))
        mTurns.push_back({m, it.mSetIndex, it.mStep});
}

namespace
{
// ReorientAxes without its messages, so that it may run off the main thread: false when some face
// matched no rotation. Reads the type's faces and their corners and writes only the type's faces.
bool OrientTypeFrames(FaceType* type, const SymGroup* group, const TypeFaces* faces,
                      const GroupTurns* turns)
{
    FaceVert* first = type->mFirstFace;
    if (!first)
        return true;
    SetStandardFrame(first);
    first->mTypeOffset = 0;
    std::vector<FaceVert*> open = OtherFaces(type, faces);
    // Their normals side by side: most of the pairs asked about are told apart by the normal alone.
    std::vector<Vec3D> openNormals;
    openNormals.reserve(open.size());
    for (size_t i = 0; i < open.size(); ++i)
    {
        if (i + kFetchAhead < open.size())
        {
            __builtin_prefetch(&open[i + kFetchAhead]->mZAxis);
            __builtin_prefetch(&open[i + kFetchAhead]->mCentre);
            __builtin_prefetch(&open[i + kFetchAhead]->mNeighbours);
        }
        open[i]->mTypeOffset = -1;
        openNormals.push_back(open[i]->mZAxis);
    }
    if (open.empty())
        return true;
    // The matching below reads the faces' corners again and again, scattered over memory on a big
    // model: asked for all at once here, the type's few hundred of them arrive together.
    for (const FaceVert* f : open)
        __builtin_prefetch(f->mNeighbours.get());
    for (const FaceVert* f : open)
    {
        for (int k = 0; k < f->mNumSides; ++k)
        {
            if (const FaceVert* corner = f->mNeighbours[k])
            {
                __builtin_prefetch(&corner->mNumSides);
                __builtin_prefetch(&corner->mPoint);
            }
        }
    }

    const FaceVert* corner = first->mNumSides > 0 ? first->mNeighbours[0] : nullptr;
    const Vec3D cornerPoint = corner ? corner->mPoint : Vec3D();
    // The first pass takes the faces that already face the way the first face's image does; later
    // passes take the others and turn them round. After a pass that matched nothing the matcher
    // stops asking for the corners in order; a second such pass gives up.
    bool firstPass = true;
    bool ordered = true;
    int barren = 0;
    // The first pass asks only the faces whose normal is the image's: found by their first
    // coordinate, in the order of the list, as a scan of it would meet them.
    std::vector<std::pair<double, size_t>> byX;
    byX.reserve(open.size());
    for (size_t i = 0; i < open.size(); ++i)
    {
        if (!std::isnan(openNormals[i].x))
            byX.emplace_back(openNormals[i].x, i);
    }
    std::sort(byX.begin(), byX.end());
    std::vector<bool> taken(open.size(), false);
    std::vector<size_t> near;
    auto frame = [&](FaceVert* face, const Vec3D& normal, const Vec3D& x, int number) {
        if (!firstPass)
            face->mZAxis = normal;
        face->mXAxis = x;
        Vec3Cross(face->mYAxis, face->mZAxis, x);
        CleanAxis(face->mYAxis);
        face->mTypeOffset = number;
    };
    std::unique_ptr<GroupTurns> ownTurns;
    if (!turns)
    {
        ownTurns = std::make_unique<GroupTurns>(*group);
        turns = ownTurns.get();
    }
    // The first pass leaves out the identity, which numbers 0.
    while (!open.empty() && barren < 2)
    {
        bool matched = false;
        for (int number = firstPass ? 1 : 0; number < int(turns->mTurns.size()); ++number)
        {
            const GroupTurns::Turn& turn = turns->mTurns[size_t(number)];
            if (SkipsOperation(type, group, turn))
                continue;
            const Mat3& m = turn.m;
            Vec3D centre, normal, point, x;
            m.Transform(centre, first->mCentre);
            m.Transform(normal, first->mZAxis);
            m.Transform(point, cornerPoint);
            m.Transform(x, first->mXAxis);
            CleanAxis(x);
            if (firstPass)
            {
                const double lo = normal.x - kSymTol, hi = normal.x + kSymTol;
                near.clear();
                for (auto e = std::lower_bound(byX.begin(), byX.end(), std::make_pair(lo, size_t(0)));
                     e != byX.end() && e->first <= hi; ++e)
                {
                    if (!taken[e->second] && lo <= e->first && Vec3Equal(openNormals[e->second], normal, kSymTol))
                        near.push_back(e->second);
                }
                std::sort(near.begin(), near.end());
                for (size_t i : near)
                {
                    if (!first->MatchesTransformed(open[i], centre, normal, point, m, ordered, nullptr, nullptr))
                        continue;
                    frame(open[i], normal, x, number);
                    taken[i] = true;
                    matched = true;
                }
                continue;
            }
            for (size_t i = 0; i < open.size();)
            {
                FaceVert* face = open[i];
                if (Vec3Equal(openNormals[i], normal, kSymTol) ||
                    !first->MatchesTransformed(face, centre, normal, point, m, ordered, nullptr, nullptr))
                {
                    ++i;
                    continue;
                }
                frame(face, normal, x, number);
                open.erase(open.begin() + std::ptrdiff_t(i));
                openNormals.erase(openNormals.begin() + std::ptrdiff_t(i));
                matched = true;
            }
        }
        if (firstPass)
        {
            size_t kept = 0;
            for (size_t i = 0; i < open.size(); ++i)
            {
                if (taken[i])
                    continue;
                open[kept] = open[i];
                openNormals[kept] = openNormals[i];
                ++kept;
            }
            open.resize(kept);
            openNormals.resize(kept);
        }
        firstPass = false;
        if (!matched)
        {
            ++barren;
            ordered = false;
        }
    }
    return open.empty();
}
}  // namespace

void ReorientAxes(FaceType* type, const SymGroup* group, const TypeFaces* faces,
                  const GroupTurns* turns)
{
    if (!type)
        return;
    if (!group)
    {
        InternalError("ReorientAxes: symGroup == NULL");
        return;
    }
    if (!OrientTypeFrames(type, group, faces, turns))
        InternalError("ReorientAxes: Couldn't match all faces");
}

void SetRotSymAndReorientAxes(FaceType* type, SymGroup* group, const TypeFaces* faces,
                              const GroupTurns* turns)
{
    if (!group)
    {
        InternalError("SetRotSymAndReorientAxes: symGroup == NULL");
        return;
    }
    SetRotSym(type, group, faces);
    ReorientAxes(type, group, faces, turns);
}

void SetRotSymAndReorientAxesOfSide(FaceType* firstType, SymGroup* group, const TypeMembers& members,
                                    const GroupTurns& turns, int threads)
{
    if (!group)
    {
        InternalError("SetRotSymAndReorientAxes: symGroup == NULL");
        return;
    }
    std::vector<FaceType*> types;
    size_t faceCount = 0;
    // Through the table, which fetches the types ahead: a side of a type per element has them
    // scattered in the order of the list.
    members.ForEachListed(firstType, [&](FaceType* t) {
        const TypeFaces* faces = members.Of(t);
        SetRotSym(t, group, faces);
        types.push_back(t);
        if (faces)
            faceCount += faces->size();
    });
    // Below this a thread costs more than its share of the frames saves.
    constexpr size_t kFacesPerThread = 50000;
    const size_t useThreads = threads > 0 ? size_t(threads) : WorkThreadsFor(faceCount, kFacesPerThread);
    std::vector<uint8_t> failed(types.size(), 0);
    // Types are handed out a few at a time: their sizes differ, and neighbours in the list share no
    // faces, so which thread takes which does not change the frames.
    constexpr size_t kTypesPerBatch = 16;
    RunInBatches(types.size(), kTypesPerBatch, useThreads, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            failed[i] = !OrientTypeFrames(types[i], group, members.Of(types[i]), &turns);
    });
    for (uint8_t f : failed)
        if (f)
            InternalError("ReorientAxes: Couldn't match all faces");
}

namespace
{
// The types filed by number; a type without a number of its own is left out. listOrder: every
// type's number is its place in the list.
std::vector<const FaceType*> TypesByNumber(const FaceType* firstType, bool& listOrder)
{
    std::vector<const FaceType*> types;
    std::vector<uint8_t> shared;
    listOrder = true;
    int place = 0;
    for (const FaceType* t = firstType; t; t = t->mNextFaceType)
    {
        listOrder = listOrder && t->mIndex == place++;
        if (t->mIndex < 0 || t->mIndex > (1 << 28))
            continue;
        const size_t slot = size_t(t->mIndex);
        if (slot >= types.size())
        {
            types.resize(slot + 1, nullptr);
            shared.resize(slot + 1, 0);
        }
        if (types[slot] || shared[slot])
        {
            types[slot] = nullptr;
            shared[slot] = 1;
        }
        else
            types[slot] = t;
    }
    return types;
}
}  // namespace

template <class InBlock>
void TypeMembers::FileTypes(std::vector<FaceVert*>&& block, InBlock inBlock)
{
    const size_t numSlots = mTypes.size();
    ReservePresent(mFaces, numSlots);
    mFaces.assign(numSlots, TypeFaces());
    std::vector<size_t> walk;
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        if (slot + kFetchAhead < numSlots && mTypes[slot + kFetchAhead])
            __builtin_prefetch(&mTypes[slot + kFetchAhead]->mFirstFace);
        const FaceType* t = mTypes[slot];
        if (!t)
            continue;
        uint32_t begin = 0, end = 0;
        if (inBlock(slot, *t, begin, end))
            mFaces[slot] = TypeFaces(block.data() + begin, end - begin);
        else
            walk.push_back(slot);
    }
    // Moved in whole, the block keeps its place: the lists point into it.
    mBlocks.push_back(std::move(block));
    WalkChains(walk);
}

TypeMembers::TypeMembers(const ElemList& list, const FaceType* firstType) : mList(&list)
{
    mTypes = TypesByNumber(firstType, mListOrder);
    const size_t numSlots = mTypes.size();
    const std::vector<FaceVert*>& all = list.Elements();
    // Each element's slot (-1: its type is not filed) and link, read in the order of the list,
    // where the elements lie one after the other, over a few threads on a big list; the lists are
    // then laid out in one block.
    std::vector<int32_t> slotOf = PresentVector<int32_t>(all.size(), -1);
    std::vector<FaceVert*> linkOf = PresentVector<FaceVert*>(all.size(), nullptr);
    std::vector<uint32_t> start = PresentVector<uint32_t>(numSlots + 1, 0);
    ElemList::RunInParts(all.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            if (i + kFetchAhead < end)
            {
                __builtin_prefetch(&all[i + kFetchAhead]->mFaceType);
                __builtin_prefetch(&all[i + kFetchAhead]->mNextOfType);
            }
            const FaceVert* f = all[i];
            const FaceType* t = f->mFaceType;
            if (!t || t->mIndex < 0 || size_t(t->mIndex) >= numSlots || mTypes[size_t(t->mIndex)] != t)
                continue;
            slotOf[i] = t->mIndex;
            linkOf[i] = f->mNextOfType;
        }
    });
    for (const int32_t slot : slotOf)
        if (slot >= 0)
            ++start[size_t(slot) + 1];
    for (size_t slot = 0; slot < numSlots; ++slot)
        start[slot + 1] += start[slot];
    // The list's order must be the chain's: each face's link names the next face filed. Checked as
    // the faces are filed, against the link of the one filed before in the slot: a table of the
    // links beside the block would be as big as the block.
    std::vector<FaceVert*> block = PresentVector<FaceVert*>(start.back());
    std::vector<FaceVert*> expected(numSlots, nullptr);
    std::vector<uint8_t> unlinked(numSlots, 0);
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < all.size(); ++i)
        {
            if (slotOf[i] < 0)
                continue;
            const size_t slot = size_t(slotOf[i]);
            const uint32_t k = fill[slot]++;
            block[k] = all[i];
            if (k > start[slot] && expected[slot] != all[i])
                unlinked[slot] = 1;
            expected[slot] = linkOf[i];
        }
    }
    FileTypes(std::move(block), [&](size_t slot, const FaceType& t, uint32_t& begin, uint32_t& end) {
        begin = start[slot];
        end = start[slot + 1];
        return begin < end && block[begin] == t.mFirstFace && !unlinked[slot] && expected[slot] == nullptr;
    });
}

TypeMembers::TypeMembers(const ElemList& list, const FaceType* firstType, TypeGroups&& groups) : mList(&list)
{
    mTypes = TypesByNumber(firstType, mListOrder);
    const size_t numGroups = groups.types.size();
    const bool whole = groups.ids.size() == numGroups && groups.starts.size() == numGroups + 1 &&
                       (numGroups == 0 || groups.starts.back() == groups.elements.size());
    FileTypes(std::move(groups.elements), [&](size_t, const FaceType& t, uint32_t& begin, uint32_t& end) {
        const auto at = std::lower_bound(groups.ids.begin(), groups.ids.end(), t.mTypeId);
        const size_t g = size_t(at - groups.ids.begin());
        if (!whole || g >= numGroups || *at != t.mTypeId || groups.types[g] != &t || t.mCoplanarSource)
            return false;
        begin = groups.starts[g];
        end = groups.starts[g + 1];
        return begin < end && int64_t(end - begin) == int64_t(t.mCount) && groups.elements[begin] == t.mFirstFace;
    });
}

void TypeMembers::WalkChains(const std::vector<size_t>& slots)
{
    if (slots.empty())
        return;
    std::vector<FaceVert*> block;
    std::vector<size_t> at(slots.size() + 1, 0);
    for (size_t j = 0; j < slots.size(); ++j)
    {
        at[j] = block.size();
        for (FaceVert* f = mTypes[slots[j]]->mFirstFace; f; f = f->mNextOfType)
            block.push_back(f);
    }
    at.back() = block.size();
    for (size_t j = 0; j < slots.size(); ++j)
        mFaces[slots[j]] = TypeFaces(block.data() + at[j], at[j + 1] - at[j]);
    mBlocks.push_back(std::move(block));
}

void TypeMembers::Refile(const FaceType* firstType)
{
    // The old lists by the address of their type.
    std::vector<std::pair<const FaceType*, size_t>> oldSlots;
    oldSlots.reserve(mTypes.size());
    for (size_t slot = 0; slot < mTypes.size(); ++slot)
    {
        if (mTypes[slot])
            oldSlots.emplace_back(mTypes[slot], slot);
    }
    const auto byType = [](const std::pair<const FaceType*, size_t>& a, const std::pair<const FaceType*, size_t>& b) {
        return std::less<const FaceType*>()(a.first, b.first);
    };
    std::sort(oldSlots.begin(), oldSlots.end(), byType);
    std::vector<const FaceType*> types = TypesByNumber(firstType, mListOrder);
    std::vector<TypeFaces> faces = PresentVector<TypeFaces>(types.size());
    std::vector<size_t> walk;
    for (size_t slot = 0; slot < types.size(); ++slot)
    {
        const FaceType* t = types[slot];
        if (!t)
            continue;
        const auto old = std::lower_bound(oldSlots.begin(), oldSlots.end(), std::make_pair(t, size_t(0)), byType);
        if (old != oldSlots.end() && old->first == t && !t->mCoplanarSource)
            faces[slot] = mFaces[old->second];
        else
            walk.push_back(slot);
    }
    mTypes = std::move(types);
    mFaces = std::move(faces);
    WalkChains(walk);
}

std::vector<FaceVert*> TypeMembers::FirstFacesInListOrder(const FaceType* first, size_t count, bool copies) const
{
    std::vector<FaceVert*> out;
    if (!mList || !InListOrder(first))
        return out;
    out.reserve(count);
    const std::vector<FaceVert*>& elements = mList->Elements();
    // Where the types are few, their first faces are taken from them and put in the list's order:
    // a pass over the whole list would fetch every scattered element and its type.
    constexpr size_t kElementsPerType = 8;
    if (mTypes.size() * kElementsPerType < elements.size())
    {
        std::vector<int32_t> places;
        places.reserve(count);
        for (const FaceType* t : mTypes)
        {
            const FaceVert* e = t->mFirstFace;
            if (!e || e->mFaceType != t || (!copies && t->mCoplanarSource) || !Of(t) || e->mList != mList ||
                e->mIndex < 0 || size_t(e->mIndex) >= elements.size() || elements[size_t(e->mIndex)] != e)
                continue;
            places.push_back(e->mIndex);
        }
        if (places.size() != count)
            return out;
        std::sort(places.begin(), places.end());
        for (const int32_t place : places)
            out.push_back(elements[size_t(place)]);
        return out;
    }
    for (FaceVert* e : elements)
    {
        const FaceType* t = e->mFaceType;
        if (!t || t->mFirstFace != e || (!copies && t->mCoplanarSource) || !Of(t))
            continue;
        if (out.size() == count)
        {
            out.clear();
            return out;
        }
        out.push_back(e);
    }
    if (out.size() != count)
        out.clear();
    return out;
}

const TypeFaces* TypeMembers::Of(const FaceType* type) const
{
    if (!type || type->mIndex < 0 || size_t(type->mIndex) >= mTypes.size() || mTypes[size_t(type->mIndex)] != type)
        return nullptr;
    return &mFaces[size_t(type->mIndex)];
}

bool GetNumberedOperation(const SymGroup& group, int number, Mat3& out)
{
    if (number < 0)
        return false;
    SymOpIterator it;
    for (int k = 0; group.NextOperation(it, true, &out); ++k)
        if (k == number)
            return true;
    return false;
}
