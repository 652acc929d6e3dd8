#include "model/CoplanarFaces.h"

#include "kernel/Messages.h"
#include "kernel/PointCells.h"
#include "kernel/Tolerance.h"
#include "model/ElemList.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
int CompareWithin(double a, double b)
{
    if (a < b - kTol)
        return -1;
    if (a > b + kTol)
        return 1;
    return 0;
}

// The plane's normal with its first clearly non-zero component made positive, so that both
// normals of one plane sort alike.
Vec3D CanonicalPlaneDirection(const Vec3D& z)
{
    Vec3D d = z;
    for (int k = 0; k < 3; ++k)
    {
        if (IsZeroTol(d[k], kTol))
            continue;
        if (d[k] < 0.0)
            Vec3Negate(d);
        break;
    }
    return d;
}

// What the plane order reads of a face, copied side by side: sorting the faces themselves would
// fetch two scattered faces per comparison.
struct FacePlaneKey
{
    Vec3D centre;
    Vec3D direction;
    const FaceType* type;
    int typeIndex;
    int index;
    FaceVert* face;
};

FacePlaneKey FacePlaneKeyOf(FaceVert* e)
{
    return {e->mCentre, CanonicalPlaneDirection(e->mZAxis), e->mFaceType, FaceType::GetIndex(e->mFaceType),
            e->mIndex, e};
}

bool ComesBeforeByPlane(const FacePlaneKey& a, const FacePlaneKey& b)
{
    for (int k = 0; k < 3; ++k)
        if (const int c = CompareWithin(a.centre[k], b.centre[k]))
            return c < 0;
    if (const int c = Vec3Compare(a.direction, b.direction, kTol))
        return c < 0;
    if (a.type == b.type)
        return a.index < b.index;
    return a.typeIndex < b.typeIndex;
}

bool SamePlane(const FaceVert* a, const FaceVert* b)
{
    return Vec3Equal(a->mCentre, b->mCentre, kTol) &&
           (Vec3Equal(a->mZAxis, b->mZAxis, kTol) || Vec3EqualNeg(a->mZAxis, b->mZAxis, kTol));
}

int TypeIdOf(const FaceVert* e)
{
    return e && e->mFaceType ? e->mFaceType->mTypeId : INT_MIN;
}

// How far the centre of the element across the side lies above the face's plane.
double HeightAcross(const FaceVert* face, int side)
{
    const FaceVert* across = FaceVert::GetAdjacent(face, side);
    return across ? face->DistanceAlongNormal(across->mCentre, face->mCentre) : 0.0;
}

// The offset at which the face's corners and neighbours line up with those of its type's first
// face; -1 when none does. A Hemi face whose heights only match one side on may have its normal
// turned round.
int FindStartOffset(FaceVert* face, const FaceVert* first, int rotations)
{
    const int n = face->mNumSides;
    if (!first || first->mNumSides != n)
        return -1;
    const int tries = n / rotations;
    for (int s = 0; s < tries; ++s)
    {
        bool match = true;
        int i = s;
        for (int j = 0; j < n && match; ++j)
        {
            i = (s + j) % n;
            const FaceVert* mine = face->mNeighbours[i];
            const FaceVert* theirs = first->mNeighbours[j];
            match = mine && theirs && mine->mFaceType == theirs->mFaceType &&
                    TypeIdOf(FaceVert::GetAdjacent(face, i)) == TypeIdOf(FaceVert::GetAdjacent(first, j));
        }
        if (!match || !WithinTol(HeightAcross(first, n - 1), HeightAcross(face, i), kTol))
            continue;
        if ((face->mFlags & FaceVert::kHemi) &&
            !WithinTol(HeightAcross(first, 0), HeightAcross(face, (i + 1) % n), kTol))
        {
            Vec3Negate(face->mZAxis);
            return s + 1 >= tries ? 0 : s + 1;
        }
        return s;
    }
    return -1;
}

// The centres of the types' first elements, for the test whether any other element's centre comes
// near one, with a tolerance well beyond the plane test's. Where the members of a type are images
// of its first under the model's symmetries and no centre comes near, no first shares its plane
// with another element, and so no element does; a near centre only means the whole search. Null
// when an element has no type or a type no first.
struct NearFirsts
{
    std::vector<const FaceVert*> firsts;
    PointCells cells;

    // Whether the element at that centre lies near a first other than itself.
    bool Near(const FaceVert* e, const Vec3D& centre) const
    {
        bool near = false;
        cells.VisitNear(centre, [&](int j) { near = near || firsts[size_t(j)] != e; });
        return near;
    }
};

std::unique_ptr<NearFirsts> MakeNearFirsts(size_t elements, const FaceType* firstType)
{
    constexpr double kNear = 1000.0 * kTol;
    // Room for a type per element, as a model without symmetry has: grown as they come, the
    // tables were copied over and over, each copy into fresh pages. Room left unwritten costs no
    // pages.
    std::vector<const FaceVert*> firsts;
    std::vector<Vec3D> centres;
    firsts.reserve(elements);
    centres.reserve(elements);
    size_t typed = 0;
    for (const FaceType* t = firstType; t; t = t->mNextFaceType)
    {
        if (!t->mFirstFace)
            return nullptr;
        typed += size_t(std::max(t->mCount, 0));
        firsts.push_back(t->mFirstFace);
        centres.push_back(t->mFirstFace->mCentre);
    }
    if (typed != elements)
        return nullptr;
    return std::unique_ptr<NearFirsts>(new NearFirsts{std::move(firsts), PointCells(std::move(centres), kNear)});
}
}  // namespace

void FindCoplanarFaces(ElemList& list, const FaceType* imagesOfFirsts)
{
    TraceScope trace("FindCoplanarFaces");
    // Each element is read and cleared on its own: on a big model a few threads share the
    // scattered fetches.
    const std::vector<FaceVert*>& elements = list.Elements();
    // Where the firsts may answer for all, the centres are only taken when they do not.
    const std::unique_ptr<NearFirsts> firsts =
        imagesOfFirsts ? MakeNearFirsts(elements.size(), imagesOfFirsts) : nullptr;
    std::vector<Vec3D> centres(firsts ? 0 : elements.size());
    std::atomic<bool> alone{firsts != nullptr};
    ElemList::RunInParts(elements.size(), [&](size_t begin, size_t end) {
        constexpr size_t kAhead = 8;
        for (size_t i = begin; i < end; ++i)
        {
            if (i + kAhead < end)
                __builtin_prefetch(elements[i + kAhead]);
            FaceVert* e = elements[i];
            e->mNextCoplanar = nullptr;
            e->mFlags &= ~FaceVert::kCoplanar;
            if (!firsts)
                centres[i] = e->mCentre;
            else if (alone.load(std::memory_order_relaxed) && firsts->Near(e, e->mCentre))
                alone.store(false, std::memory_order_relaxed);
        }
    });
    if (alone.load())
        return;
    if (firsts)
    {
        centres.resize(elements.size());
        ElemList::RunInParts(elements.size(), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                centres[i] = elements[i]->mCentre;
        });
    }
    // Only elements that share their plane with another form rings, and only they need the plane
    // order: on a big model without coplanar faces, sorting them all cost more than finding them.
    std::vector<FacePlaneKey> sorted;
    {
        const PointCells all(std::move(centres), kTol);
        std::vector<uint8_t> shared(elements.size(), 0);
        // Pairs are met in the cells' order: the centres side by side tell most of them apart
        // before the scattered faces are read. Each element's mark is written on one thread only.
        all.VisitNeighboursInParts([&](int i, int j) {
            const Vec3D& centre = all.Point(i);
            if (!shared[size_t(i)] && Vec3Equal(all.Point(j), centre, kTol) &&
                SamePlane(elements[size_t(j)], elements[size_t(i)]))
                shared[size_t(i)] = 1;
        });
        for (size_t i = 0; i < elements.size(); ++i)
        {
            if (shared[i])
                sorted.push_back(FacePlaneKeyOf(elements[i]));
        }
    }
    if (sorted.empty())
        return;
    // A comparison within a tolerance is no strict order; a merge sort stays inside the array
    // whatever it meets.
    std::stable_sort(sorted.begin(), sorted.end(), ComesBeforeByPlane);

    // The order only ranks each ring; its members are found by their centres through grid cells,
    // since a face sorted between two of one plane would keep them apart.
    centres.clear();
    centres.reserve(sorted.size());
    for (const FacePlaneKey& key : sorted)
        centres.push_back(key.centre);
    const PointCells cells(centres, kTol);
    std::vector<uint8_t> linked(sorted.size(), 0);
    std::vector<int> ring;
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        if (linked[i])
            continue;
        FaceVert* first = sorted[i].face;
        ring.clear();
        cells.VisitNear(centres[i], [&](int j) {
            if (size_t(j) > i && !linked[size_t(j)] && SamePlane(sorted[size_t(j)].face, first))
                ring.push_back(j);
        });
        std::sort(ring.begin(), ring.end());
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
        FaceVert* last = first;
        for (int j : ring)
        {
            linked[size_t(j)] = 1;
            FaceVert* e = sorted[size_t(j)].face;
            last->mNextCoplanar = e;
            e->mNextCoplanar = first;
            if (e->mFaceType == last->mFaceType)
                e->mFlags |= FaceVert::kCoplanar;
            last = e;
        }
    }
}

void ReorientFaceAxes(ElemList& list, FaceType* firstType)
{
    for (FaceVert* face = list.mFirst; face; face = face->mNext)
    {
        face->mFlags &= ~FaceVert::kCoplanar;
        FaceType* type = face->mFaceType;
        if (type && type->mCoplanarSource)
        {
            face->CopyAxesFromRing();
            continue;
        }
        const int n = face->mNumSides;
        const int rotations = type && type->mNumRotations > 0 ? type->mNumRotations : 1;
        if (!type || n == 0 || rotations == n)
            continue;
        int start = FindStartOffset(face, type->mFirstFace, rotations);
        if (start < 0)
        {
            InternalError("ReorientFaceAxes: Couldn't find match for face");
            start = 0;
        }
        face->RotateNeighbours(start, false);
        if (!face->mNeighbours[0])
            continue;
        Vec3D x;
        Vec3Sub(x, face->mNeighbours[0]->mPoint, face->mCentre);
        // A corner on the centre gives no direction: the axes stay as they were.
        if (!Vec3Normalize(x))
            continue;
        Vec3SnapZero(x, kTol);
        face->mXAxis = x;
        Vec3Cross(face->mYAxis, face->mZAxis, face->mXAxis);
        Vec3SnapZero(face->mYAxis, kTol);
    }

    // Of two same-type faces in one plane, the one whose axes turn one way carries the flag; the
    // first face of each type that meets a partner fixes which way.
    bool reference = true;
    for (FaceType* type = firstType; type; type = type->mNextFaceType)
    {
        const int rotations = type->mNumRotations > 0 ? type->mNumRotations : 1;
        for (FaceVert* f = type->mFirstFace; f; f = f->mNextOfType)
        {
            FaceVert* g = f->mNextCoplanar;
            if (!g || g->mFaceType != type || (f->mFlags & FaceVert::kCoplanar) || (g->mFlags & FaceVert::kCoplanar))
                continue;
            double best = -999999.9;
            Vec3D u;
            for (int k = 0; k < rotations; ++k)
            {
                const double angle = 2.0 * kPi * k / rotations;
                Vec3D candidate;
                Vec3Scale(candidate, g->mYAxis, std::sin(angle));
                Vec3AddScaledTo(candidate, std::cos(angle), g->mXAxis);
                const double dot = Vec3Dot(candidate, f->mXAxis);
                if (dot > best)
                    best = dot, u = candidate;
            }
            Vec3D turn;
            Vec3Cross(turn, f->mXAxis, u);
            const double d = Vec3Dot(turn, f->mZAxis);
            if (f == type->mFirstFace)
                reference = d > 0.0;
            if ((d < 0.0) == reference)
                f->mFlags |= FaceVert::kCoplanar;
            else
                g->mFlags |= FaceVert::kCoplanar;
        }
    }
}
