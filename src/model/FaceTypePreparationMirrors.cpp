#include "model/FaceTypePreparation.h"

#include "kernel/HugePages.h"
#include "kernel/Mat3.h"
#include "kernel/Tolerance.h"
#include "model/DiagramMap.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymGroup.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
double PlaneOffset(const FaceVert* face)
{
    return std::fabs(Vec3Dot(face->mCentre, face->mZAxis));
}

// The image of the face under m coincides with the other face: centre, plane and corners.
bool IsImageUnder(const FaceVert* face, const FaceVert* other, const Mat3& m)
{
    if (face->mNumSides <= 0 || !face->mNeighbours[0])
        return false;
    Vec3D centre, normal, corner;
    m.Transform(centre, face->mCentre);
    m.Transform(normal, face->mZAxis);
    m.Transform(corner, face->mNeighbours[0]->mPoint);
    return face->MatchesTransformed(other, centre, normal, corner, m, true, nullptr, nullptr);
}

// A 3D direction in the face's plane as a unit 2D direction of its frame.
Vec2D InFrame(const FaceVert* face, const Vec3D& direction)
{
    Vec2D d{Vec3Dot(direction, face->mXAxis), Vec3Dot(direction, face->mYAxis)};
    const double length = Vec2Length(d);
    if (length > kTol)
        Vec2Div(d, d, length);
    return d;
}

// The line of the type's own mirror map when that map is a reflection of the diagram; zero when
// it turns the diagram instead.
Vec2D OwnMirrorLine(FaceType* type)
{
    // Cleared first: the map is then read from the group and the frames, not from a line.
    type->mMirrorDir = Vec2D{};
    DiagramMap map;
    if (!GetOwnMirrorMap(type, map) || map.IsProper())
        return Vec2D{};
    // A reflection across the line at angle t has (cos 2t, sin 2t) as its first column.
    const double t = 0.5 * std::atan2(map.m[1][0], map.m[0][0]);
    return Vec2D{std::cos(t), std::sin(t)};
}

// Each face of the type once; from the index when it holds the type, which lets the walk fetch
// ahead. What is done to each face must not depend on the others.
template <typename Visit>
void ForEachOfType(FaceType* type, const FaceCentreIndex* index, Visit visit)
{
    size_t begin = 0, end = 0;
    if (index && index->FacesOf(type, begin, end))
    {
        // The faces lie scattered over memory on a big model: fetched ahead, not one by one.
        constexpr size_t kAhead = 8;
        for (size_t k = begin; k < end; ++k)
        {
            if (k + kAhead < end)
            {
                FaceVert* ahead = index->Face(k + kAhead);
                __builtin_prefetch(&ahead->mXAxis);
                __builtin_prefetch(&ahead->mZAxis);
            }
            visit(index->Face(k));
        }
        return;
    }
    for (FaceVert* f = type->mFirstFace; f; f = f->mNextOfType)
        visit(f);
}

// What a mirror partner's faces undergo: their normals and x axes turned round when the image
// faces the other way, then every frame turned by the angle that takes the image face's x axis
// onto the reflected x axis of the type's first face, so that the partner's diagram is the mirror
// image of the type's.
struct PartnerTurn
{
    FaceType* partner;
    bool negate;
    double c, s;
};

PartnerTurn PartnerTurnOf(const FaceVert* first, FaceType* partner, const FaceVert* image, const Mat3& reflection,
                          bool negate)
{
    Vec3D reflectedX;
    reflection.Transform(reflectedX, first->mXAxis);
    Vec3D x = image->mXAxis, z = image->mZAxis;
    if (negate)
    {
        Vec3Negate(x);
        Vec3Negate(z);
    }
    const double angle = Vec3SignedAngle(x, reflectedX, z);
    return {partner, negate, std::cos(angle), std::sin(angle)};
}

void ApplyPartnerTurn(const PartnerTurn& turn, const FaceCentreIndex* index)
{
    ForEachOfType(turn.partner, index, [&](FaceVert* f) {
        if (turn.negate)
        {
            Vec3Negate(f->mZAxis);
            Vec3Negate(f->mXAxis);
        }
        Vec3D x;
        Vec3Scale(x, f->mXAxis, turn.c);
        Vec3AddScaledTo(x, turn.s, f->mYAxis);
        Vec3SnapZero(x, kTol);
        f->mXAxis = x;
        Vec3Cross(f->mYAxis, f->mZAxis, x);
        Vec3SnapZero(f->mYAxis, kTol);
    });
}

// The partners' turns of a side, applied once the types are all checked. Checking a type reads of
// a later type's faces only what no turn changes (centres, corners, normals either way round); a
// partner met a second time has its own turn applied first, as its frames are then read.
class PartnerTurns
{
public:
    explicit PartnerTurns(const FaceCentreIndex* index) : mIndex(index) {}
    ~PartnerTurns() { Flush(); }

    void Add(const PartnerTurn& turn) { mTurns.push_back(turn); }

    void Flush()
    {
        // Each partner's faces are its own: the partners are shared out over a few threads.
        constexpr size_t kTurnsPerThread = 256;
        ElemList::RunInParts(mTurns.size(), kTurnsPerThread, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                ApplyPartnerTurn(mTurns[i], mIndex);
        });
        mTurns.clear();
    }

private:
    const FaceCentreIndex* mIndex;
    std::vector<PartnerTurn> mTurns;
};

// A type whose first face has as many sides and a plane as far from the centre can hold the image.
bool MayHoldImage(const FaceType* t, const FaceVert* first)
{
    const FaceVert* tFirst = t->mFirstFace;
    return tFirst && tFirst->mNumSides == first->mNumSides &&
           WithinTol(PlaneOffset(tFirst), PlaneOffset(first), kSymTol);
}

// The first face, in list order from the type on, that is the image of the type's first face.
std::pair<FaceType*, FaceVert*> FindImageByScan(FaceType* type, const Mat3& reflection)
{
    const FaceVert* first = type->mFirstFace;
    for (FaceType* t = type; t; t = t->mNextFaceType)
    {
        if (!MayHoldImage(t, first))
            continue;
        for (FaceVert* f = t->mFirstFace; f; f = f->mNextOfType)
        {
            if (IsImageUnder(first, f, reflection))
                return {t, f};
        }
    }
    return {nullptr, nullptr};
}
}  // namespace

FaceCentreIndex::FaceCentreIndex(FaceType* firstType, const TypeMembers* members)
{
    // Room for every face at once: growing a table of a million entries copies it again and again.
    size_t expected = 0;
    bool listed = members != nullptr;
    for (const FaceType* t = firstType; t; t = t->mNextFaceType)
    {
        expected += size_t(std::max(t->mCount, 0));
        listed = listed && members->Of(t);
    }
    if (listed)
        FillFromMembers(firstType, *members);
    else
    {
        mEntries.reserve(expected);
        int typeOrder = 0;
        for (FaceType* t = firstType; t; t = t->mNextFaceType, ++typeOrder)
        {
            const size_t begin = mEntries.size();
            int faceOrder = 0;
            if (const TypeFaces* faces = members ? members->Of(t) : nullptr)
            {
                for (size_t k = 0; k < faces->size(); ++k)
                {
                    if (k + 8 < faces->size())
                        __builtin_prefetch(&(*faces)[k + 8]->mCentre);
                    FaceVert* f = (*faces)[k];
                    mEntries.push_back({CellOf(f->mCentre, 0.0), typeOrder, faceOrder++, t, f});
                }
            }
            else
            {
                for (FaceVert* f = t->mFirstFace; f; f = f->mNextOfType, ++faceOrder)
                {
                    const Cell c = CellOf(f->mCentre, 0.0);
                    mEntries.push_back({c, typeOrder, faceOrder, t, f});
                }
            }
            mTypeOrder[t] = {typeOrder, begin, mEntries.size()};
        }
        mByHash.reserve(mEntries.size());
        for (size_t i = 0; i < mEntries.size(); ++i)
            mByHash.push_back({HashOf(mEntries[i].cell), uint32_t(i)});
    }
    // About two entries a run: the hashes are mixed, so their top bits spread the entries evenly.
    // The entries are dealt into their runs in the order they were made, not sorted: a lookup reads
    // its few whole, and what it finds does not hang on their order.
    int bits = 1;
    while (bits < 31 && (size_t(1) << bits) < mByHash.size() / 2)
        ++bits;
    mRunShift = 64 - bits;
    const size_t numRuns = size_t(1) << bits;
    mRunStarts.assign(numRuns + 1, 0);
    for (const auto& entry : mByHash)
        ++mRunStarts[size_t(entry.first >> mRunShift) + 1];
    for (size_t r = 0; r < numRuns; ++r)
        mRunStarts[r + 1] += mRunStarts[r];
    UninitLargeVector<HashOfEntry> dealt;
    ReservePresent(dealt, mByHash.size());
    dealt.resize(mByHash.size());
    std::vector<uint32_t> next(mRunStarts.begin(), mRunStarts.end() - 1);
    for (const auto& entry : mByHash)
        dealt[next[size_t(entry.first >> mRunShift)]++] = entry;
    mByHash.swap(dealt);
}

void FaceCentreIndex::FillFromMembers(FaceType* firstType, const TypeMembers& members)
{
    std::vector<const TypeFaces*> lists;
    std::vector<size_t> starts;
    size_t total = 0;
    int typeOrder = 0;
    for (FaceType* t = firstType; t; t = t->mNextFaceType, ++typeOrder)
    {
        const TypeFaces* faces = members.Of(t);
        lists.push_back(faces);
        starts.push_back(total);
        mTypeOrder[t] = {typeOrder, total, total + faces->size()};
        total += faces->size();
    }
    starts.push_back(total);
    std::vector<FaceType*> types;
    for (FaceType* t = firstType; t; t = t->mNextFaceType)
        types.push_back(t);
    mEntries.resize(total);
    PrefaultPages(mEntries.data(), total * sizeof(Entry));
    mByHash.reserve(total);
    PrefaultPages(mByHash.data(), total * sizeof(mByHash[0]));
    mByHash.resize(total);
    // Each entry is the face's own: the scattered faces are read on a few threads.
    ElemList::RunInParts(total, [&](size_t begin, size_t end) {
        size_t type = size_t(std::upper_bound(starts.begin(), starts.end(), begin) - starts.begin()) - 1;
        for (size_t i = begin; i < end; ++i)
        {
            while (i >= starts[type + 1])
                ++type;
            const TypeFaces& faces = *lists[type];
            const size_t k = i - starts[type];
            if (k + 8 < faces.size())
                __builtin_prefetch(&faces[k + 8]->mCentre);
            const Cell c = CellOf(faces[k]->mCentre, 0.0);
            mEntries[i] = {c, int(type), int(k), types[type], faces[k]};
            mByHash[i] = {HashOf(c), uint32_t(i)};
        }
    });
}

bool FaceCentreIndex::FacesOf(const FaceType* type, size_t& begin, size_t& end) const
{
    const auto found = mTypeOrder.find(type);
    if (found == mTypeOrder.end())
        return false;
    begin = found->second.begin;
    end = found->second.end;
    return true;
}

uint64_t FaceCentreIndex::HashOf(const Cell& c)
{
    // Any mix that spreads neighbouring cells will do: a collision only costs a comparison.
    uint64_t h = uint64_t(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(c.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= uint64_t(c.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
}

FaceCentreIndex::Cell FaceCentreIndex::CellOf(const Vec3D& p, double shift)
{
    return {int64_t(std::floor((p.x + shift) / kCell)), int64_t(std::floor((p.y + shift) / kCell)),
            int64_t(std::floor((p.z + shift) / kCell))};
}

std::pair<FaceType*, FaceVert*> FaceCentreIndex::FindImage(FaceType* type, const Mat3& reflection) const
{
    const auto own = mTypeOrder.find(type);
    if (own == mTypeOrder.end())
        return FindImageByScan(type, reflection);
    const FaceVert* first = type->mFirstFace;
    Vec3D centre;
    reflection.Transform(centre, first->mCentre);
    // Only faces whose centre matches can be the image: the scan's first match in list order is the
    // candidate with the least type and face order.
    const Cell lo = CellOf(centre, -kMatchTol), hi = CellOf(centre, kMatchTol);
    const Entry* best = nullptr;
    for (int64_t x = lo.x; x <= hi.x; ++x)
    {
        for (int64_t y = lo.y; y <= hi.y; ++y)
        {
            for (int64_t z = lo.z; z <= hi.z; ++z)
            {
                const Cell cell{x, y, z};
                const uint64_t hash = HashOf(cell);
                const size_t run = size_t(hash >> mRunShift);
                const auto runEnd = mByHash.begin() + std::ptrdiff_t(mRunStarts[run + 1]);
                for (auto k = mByHash.begin() + std::ptrdiff_t(mRunStarts[run]); k != runEnd; ++k)
                {
                    if (k->first != hash)
                        continue;
                    const Entry* e = &mEntries[k->second];
                    if (e->cell.x != x || e->cell.y != y || e->cell.z != z)
                        continue;
                    if (e->typeOrder < own->second.order ||
                        (best && std::tie(best->typeOrder, best->faceOrder) < std::tie(e->typeOrder, e->faceOrder)))
                        continue;
                    if (MayHoldImage(e->type, first) && IsImageUnder(first, e->face, reflection))
                        best = e;
                }
            }
        }
    }
    return best ? std::pair{best->type, best->face} : std::pair<FaceType*, FaceVert*>{nullptr, nullptr};
}

namespace
{
// With turns, a partner's frames are left to turn later; without, they turn at once.
void CheckReflectivity(FaceType* type, const FaceCentreIndex* index, PartnerTurns* turns)
{
    if (!type || type->mMirrorFace)
        return;
    const SymGroup* group = type->mPoly ? type->mPoly->mGroup.get() : nullptr;
    Mat3 reflection;
    if (!group || !group->GetReflectionMatrix(reflection))
        return;
    FaceVert* first = type->mFirstFace;
    if (!first)
        return;
    type->mFlags &= ~(kFaceTypeReflexible | kFaceTypeHemiReflexible);

    Vec3D mirror;
    if (group->FindMirrorContaining(mirror, first->mZAxis))
    {
        type->mFlags |= kFaceTypeReflexible;
        Vec3D line;
        Vec3Cross(line, first->mZAxis, mirror);
        type->mMirrorDir = InFrame(first, line);
        Mat3 inMirror;
        group->GetReflectionMatrix(inMirror, SymGroup::kHorizontal, &mirror);
        if (IsImageUnder(first, first, inMirror))
        {
            for (FaceVert* f = first; f; f = f->mNextOfType)
            {
                if (IsImageUnder(first, f, reflection))
                {
                    type->mMirrorImageFace = f;
                    break;
                }
            }
            return;
        }
    }

    Vec3D reflectedNormal;
    reflection.Transform(reflectedNormal, first->mZAxis);
    const auto [t, f] = index ? index->FindImage(type, reflection) : FindImageByScan(type, reflection);
    if (t)
    {
        if (t == type || t == type->mCoplanarSource)
        {
            type->mFlags |= kFaceTypeReflexible;
            if ((first->mFlags & FaceVert::kHemi) && group->HasCentralInversion())
                type->mFlags |= kFaceTypeHemiReflexible;
            // Only a face through the centre gets here. What takes it onto its own plane may be a
            // mirror across it, a turn or the inversion, not always a mirror through the main axis,
            // so the line is read off the map.
            if (group->mKind == SymGroup::kDihedral)
                type->mMirrorDir = OwnMirrorLine(type);
            return;
        }
        if (turns && t->mMirrorFace)
            turns->Flush();
        type->mMirrorImageFace = f;
        type->mMirrorFace = t;
        t->mMirrorFace = type;
        const PartnerTurn turn =
            PartnerTurnOf(first, t, f, reflection, Vec3Dot(f->mZAxis, reflectedNormal) < 0.0);
        if (turns)
            turns->Add(turn);
        else
            ApplyPartnerTurn(turn, index);
        return;
    }
}
}  // namespace

void CheckReflectivity(FaceType* type)
{
    CheckReflectivity(type, nullptr, nullptr);
}

void CheckReflectivity(FaceType* type, const FaceCentreIndex* index)
{
    CheckReflectivity(type, index, nullptr);
}

void CheckReflectivityOfSide(FaceType* firstType, const TypeMembers* members)
{
    // In a group without a reflection no type has a mirror image to look up: the index of every
    // face's centre would go unread.
    bool reflected = false;
    const auto check = [&reflected](const FaceType* t) {
        if (reflected)
            return;
        const SymGroup* group = t->mPoly ? t->mPoly->mGroup.get() : nullptr;
        Mat3 reflection;
        reflected = !t->mMirrorFace && group && group->GetReflectionMatrix(reflection);
    };
    if (members)
        members->ForEachListed(firstType, check);
    else
        for (const FaceType* t = firstType; t && !reflected; t = t->mNextFaceType)
            check(t);
    if (!reflected)
        return;
    const FaceCentreIndex index(firstType, members);
    PartnerTurns turns(&index);
    for (FaceType* t = firstType; t; t = t->mNextFaceType)
        CheckReflectivity(t, &index, &turns);
    turns.Flush();
}
