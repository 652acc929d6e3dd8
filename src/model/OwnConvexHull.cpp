#include "model/OwnConvexHull.h"

#include "kernel/HugePages.h"
#include "kernel/LargeBlockAllocator.h"
#include "kernel/Tolerance.h"
#include "kernel/WorkThreads.h"
#include "model/SimplePoly.h"
#include "model/VertexFans.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace
{
using E = SimpleElem;

// Neighbours in one plane to rounding are one face of the hull: the search would then see pieces
// where the hull has a face. Near the hull's tolerance its own choice follows rounding, and either
// serves the search.
constexpr double kFlatTol = 1e-3 * kTol;

// A fan is short of a full turn when its angles, atan2's good to a few units in the last place,
// add up to less by more than their rounding. The tolerance itself was far coarser: hulls of points
// in a ball have corners a few 1e-8 short of flat, and such a hull was built all over again.
constexpr double kTurnRounding = 1e-12;

constexpr size_t kElementsPerThread = 8192;

template <class T>
LargeVector<T> PresentLargeVector(size_t n, const T& value = T())
{
    return PresentVector<T, LargeBlockAllocator<T>>(n, value);
}

bool UsableVert(const SimpleVert& v)
{
    return !(v.mFlags & SimplePoly::kHullUnusable) && (!v.mNextCoincident || v.mNextCoincident == &v);
}

// The model's faces as plain arrays: the records lie scattered over memory, and every check reads
// each face several times.
struct Surface
{
    LargeVector<Vec3D> pos;       // by vertex
    LargeVector<int> start;       // by face, and one past the last: its first side
    LargeVector<int> corner;      // by side: the vertex it starts from
    LargeVector<int> face;        // by side
    LargeVector<int> twin;        // by side: the side running the other way
    LargeVector<Vec3D> normal;    // by face: of the plane of all its corners
    LargeVector<double> offset;   // by face
    LargeVector<double> angle;    // by side: its face's angle at the vertex it starts from

    // The next and the previous side round the side's face.
    int Next(int side) const
    {
        const size_t f = size_t(face[size_t(side)]);
        return side + 1 < start[f + 1] ? side + 1 : start[f];
    }
    int Prev(int side) const
    {
        const size_t f = size_t(face[size_t(side)]);
        return side > start[f] ? side - 1 : start[f + 1] - 1;
    }
};

// False when a corner is no vertex of the model or a face is no plain polygon. The records are read
// in runs on a few threads: on a big model they lie over more memory than the caches hold.
bool ReadSurface(const SimplePoly& model, Surface& s)
{
    const SimpleVert* verts = model.mVerts.get();
    const int numVerts = model.mNumVerts;
    const int numFaces = model.mNumFaces;
    std::atomic<bool> ok{true};
    ReservePresent(s.pos, size_t(std::max(numVerts, 0)));
    s.pos.resize(size_t(numVerts));
    RunInEqualRuns(size_t(numVerts), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            if (!UsableVert(verts[i]))
            {
                ok.store(false, std::memory_order_relaxed);
                return;
            }
            s.pos[i] = verts[i].mPos;
        }
    });
    if (!ok)
        return false;
    ReservePresent(s.start, size_t(numFaces) + 1);
    s.start.assign(size_t(numFaces) + 1, 0);
    RunInEqualRuns(size_t(numFaces), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t fi = begin; fi < end; ++fi)
        {
            const SimpleFace& f = model.mFaces[int(fi)];
            if ((f.mFlags & (E::kTemp | E::kPlaneThroughCentre)) || f.mNum < 3 || f.mDensity != 1 ||
                Vec3LengthSq(f.mNormal) < 0.5)
            {
                ok.store(false, std::memory_order_relaxed);
                return;
            }
            s.start[fi + 1] = f.mNum;
        }
    });
    if (!ok)
        return false;
    int64_t sides = 0;
    for (size_t fi = 1; fi < s.start.size(); ++fi)
    {
        sides += s.start[fi];
        if (sides >= INT32_MAX)
            return false;
        s.start[fi] = int(sides);
    }
    ReservePresent(s.corner, size_t(sides));
    ReservePresent(s.face, size_t(sides));
    s.corner.resize(size_t(sides));
    s.face.resize(size_t(sides));
    RunInEqualRuns(size_t(numFaces), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t fi = begin; fi < end; ++fi)
        {
            const SimpleFace& f = model.mFaces[int(fi)];
            const int at = s.start[fi];
            for (int k = 0; k < f.mNum; ++k)
            {
                const SimpleVert* c = f.GetVert(k);
                if (c < verts || c >= verts + numVerts)
                {
                    ok.store(false, std::memory_order_relaxed);
                    return;
                }
                s.corner[size_t(at + k)] = int(c - verts);
                s.face[size_t(at + k)] = int(fi);
            }
        }
    });
    return ok.load();
}

// Each side's twin, through the sides leaving each vertex, each kept with the vertex it runs to;
// false unless every side has exactly one. Where the sides leaving each vertex start, and the first
// of them, are kept in first and firstSide.
bool PairSides(Surface& s, int numVerts, LargeVector<int>& first, LargeVector<int>& firstSide)
{
    const size_t numSides = s.corner.size();
    first = PresentLargeVector<int>(size_t(numVerts) + 1, 0);
    for (const int v : s.corner)
        ++first[size_t(v) + 1];
    for (size_t i = 1; i < first.size(); ++i)
        first[i] += first[i - 1];
    struct Leaving
    {
        int side, to;
    };
    LargeVector<Leaving> leaving = PresentLargeVector<Leaving>(numSides);
    LargeVector<int> fill(first.begin(), first.end() - 1);
    for (size_t side = 0; side < numSides; ++side)
        leaving[size_t(fill[size_t(s.corner[side])]++)] = {int(side), s.corner[size_t(s.Next(int(side)))]};
    // Filled in side order: a vertex's first entry is its first side.
    firstSide = PresentLargeVector<int>(size_t(numVerts), -1);
    for (size_t v = 0; v < size_t(numVerts); ++v)
    {
        if (first[v] < first[v + 1])
            firstSide[v] = leaving[size_t(first[v])].side;
    }
    ReservePresent(s.twin, numSides);
    s.twin.resize(numSides);
    std::atomic<bool> ok{true};
    RunInEqualRuns(numSides, kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t side = begin; side < end; ++side)
        {
            // The sides leaving the far end, scattered over the table: their start fetched a few
            // sides ahead, then the sides.
            if (side + 16 < end)
                __builtin_prefetch(&first[size_t(s.corner[size_t(s.Next(int(side + 16)))])]);
            if (side + 8 < end)
                __builtin_prefetch(&leaving[size_t(first[size_t(s.corner[size_t(s.Next(int(side + 8)))])])]);
            const int from = s.corner[side];
            const int to = s.corner[size_t(s.Next(int(side)))];
            int found = -1;
            for (int j = first[size_t(to)]; j < first[size_t(to) + 1]; ++j)
            {
                if (leaving[size_t(j)].to != from)
                    continue;
                if (found >= 0)
                    found = -2;
                else if (found == -1)
                    found = leaving[size_t(j)].side;
            }
            if (found < 0)
            {
                ok.store(false, std::memory_order_relaxed);
                return;
            }
            s.twin[side] = found;
        }
    });
    if (!ok)
        return false;
    RunInEqualRuns(numSides, kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t side = begin; side < end; ++side)
        {
            if (s.twin[size_t(s.twin[side])] != int(side))
            {
                ok.store(false, std::memory_order_relaxed);
                return;
            }
        }
    });
    return ok.load();
}

// The plane of all the corners, facing as the face's own normal, with the centre more than the
// tolerance inside it; every corner in it and turning the same way, none straight. The plane of the
// first three corners would not do: a face the engine merged from a sliver and its neighbour lies
// off it by many times the tolerance.
bool FacePlane(Surface& s, int f, const Vec3D& faceNormal)
{
    const int begin = s.start[size_t(f)], end = s.start[size_t(f) + 1];
    const int n = end - begin;
    auto at = [&](int k) -> const Vec3D& { return s.pos[size_t(s.corner[size_t(begin + (k % n))])]; };
    Vec3D normal, sum;
    for (int k = 0; k < n; ++k)
    {
        Vec3D cross;
        Vec3Cross(cross, at(k), at(k + 1));
        Vec3AddTo(normal, cross);
        Vec3AddTo(sum, at(k));
    }
    if (!Vec3Normalize(normal))
        return false;
    const double offset = Vec3Dot(normal, sum) / n;
    if (offset <= kTol || Vec3Dot(normal, faceNormal) <= 0.0)
        return false;
    int sense = 0;
    for (int k = 0; k < n; ++k)
    {
        if (std::fabs(Vec3Dot(normal, at(k + n)) - offset) > kTol)
            return false;
        Vec3D in, out, turn;
        Vec3Sub(in, at(k + n), at(k + n - 1));
        Vec3Sub(out, at(k + n + 1), at(k + n));
        Vec3Cross(turn, in, out);
        const double along = Vec3Dot(turn, normal);
        const double least = kTol * std::sqrt(Vec3LengthSq(in) * Vec3LengthSq(out));
        const int sign = along > least ? 1 : along < -least ? -1 : 0;
        if (sign == 0 || (sense != 0 && sign != sense))
            return false;
        sense = sign;
        // The angle is pi less the turn.
        s.angle[size_t(begin + k)] = kPi - std::atan2(Vec3Length(turn), Vec3Dot(in, out));
    }
    s.normal[size_t(f)] = normal;
    s.offset[size_t(f)] = offset;
    return true;
}

// The face across the side bent down from the side's face, not lying in its plane. A face the
// engine merged within the tolerance is a little twisted, and its mean plane supports it no
// better than that: a neighbour near-flat with it is measured from its outermost corner, as the
// engine's own supporting plane would have it.
bool SideBendsOut(const Surface& s, int side)
{
    const int twin = s.twin[size_t(side)];
    const int f = s.face[size_t(side)], g = s.face[size_t(twin)];
    const Vec3D& normal = s.normal[size_t(f)];
    const double offset = s.offset[size_t(f)];
    double deepest = -kTol;
    // The twin's face beyond its two ends.
    for (int c = s.Next(s.Next(twin)); c != twin; c = s.Next(c))
    {
        const double depth = offset - Vec3Dot(normal, s.pos[size_t(s.corner[size_t(c)])]);
        if (depth < -kTol)
            return false;
        deepest = std::max(deepest, depth);
    }
    if (f == g)
        return false;
    if (deepest > kFlatTol)
        return true;
    double top = offset;
    for (int c = s.start[size_t(f)]; c < s.start[size_t(f) + 1]; ++c)
        top = std::max(top, Vec3Dot(normal, s.pos[size_t(s.corner[size_t(c)])]));
    return deepest + (top - offset) > kFlatTol;
}

// One step round a vertex: the face of a side leaving it, the side leaving it from the next face in
// the order SimpleSortVertFaces puts them (across the side of this face that arrives at the
// vertex), and the face's angle there.
struct FanStep
{
    int next;
    int face;
    double angle;
};

// The sides leaving a vertex, from firstSide round to it again; the faces' angles at the vertex
// added. False unless the walk closes after `count` faces.
bool WalkFan(const LargeVector<FanStep>& steps, int firstSide, int count, int* fan, double& angles)
{
    angles = 0.0;
    int side = firstSide, taken = 0;
    do
    {
        if (taken == count)
            return false;
        const FanStep& step = steps[size_t(side)];
        fan[taken++] = step.face;
        angles += step.angle;
        side = step.next;
    } while (side != firstSide);
    return taken == count;
}

// The fans as the plain walk of SortVertFaces lays them. It leaves a vertex's first face across the
// side arriving at the vertex, as WalkFan does, only where the vertex is the face's first corner;
// elsewhere across the side leaving it, so the fan runs the other way round.
void KeepKnownFans(const Surface& s, const LargeVector<int>& firstSide, LargeVector<int>& fanStart,
                   const LargeVector<int>& fans, KnownFans& known)
{
    known.faces = PresentLargeVector<int>(fans.size());
    known.across = PresentLargeVector<int>(s.corner.size());
    RunInEqualRuns(firstSide.size(), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t v = begin; v < end; ++v)
        {
            const int b = fanStart[v], e = fanStart[v + 1];
            const int first = firstSide[v];
            const bool walkedAlike = first == s.start[size_t(s.face[size_t(first)])];
            known.faces[size_t(b)] = fans[size_t(b)];
            for (int k = 1; k < e - b; ++k)
                known.faces[size_t(b + k)] = fans[size_t(walkedAlike ? b + k : e - k)];
        }
    });
    RunInEqualRuns(s.corner.size(), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t side = begin; side < end; ++side)
            known.across[side] = s.face[size_t(s.twin[side])];
    });
    known.start = std::move(fanStart);
}

// The copy the search takes as its hull, the faces round each vertex in their fan's order.
std::unique_ptr<SimplePoly> CopyFaces(const SimplePoly& model, const Surface& s,
                                      const LargeVector<int>& fanStart, const LargeVector<int>& fans)
{
    auto hull = std::unique_ptr<SimplePoly>(new (std::nothrow) SimplePoly(model.mNumVerts, model.mNumFaces));
    if (!hull || hull->mNumVerts != model.mNumVerts || hull->mNumFaces != model.mNumFaces)
        return nullptr;
    hull->mScale = model.mScale;
    // The lists are stretches of two pools: a block of their own for each of a big hull's
    // elements would cost more than the checks above.
    if (!hull->SetListsFromArrays(s.start.data(), s.corner.data(), fanStart.data(), fans.data()))
        return nullptr;
    RunInEqualRuns(size_t(model.mNumVerts), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            hull->mVerts[i].mPos = s.pos[i];
    });
    RunInEqualRuns(size_t(model.mNumFaces), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t fi = begin; fi < end; ++fi)
            hull->mFaces[fi].mNormal = model.mFaces[fi].mNormal;
    });
    hull->mFlags |= SimplePoly::kHasVertFaceLists | SimplePoly::kSortedFaceLists | SimplePoly::kConvex |
                    SimplePoly::kRadiallyConvex | SimplePoly::kNonSelfIntersecting;
    return hull;
}

// Puts the model's vertex face lists in fan order, keeping the order they had in `saved`; false,
// with nothing changed, unless every vertex lists as many faces as its fan and nothing on the model
// is marked as the search marks its hull.
bool ListFansInPlace(SimplePoly& model, const LargeVector<int>& fanStart, const LargeVector<int>& fans,
                     std::vector<SimpleElem*>& saved)
{
    if (!(model.mFlags & SimplePoly::kHasVertFaceLists))
        return false;
    SimpleFace* faces = model.mFaces.get();
    std::atomic<bool> ok{true};
    RunInEqualRuns(size_t(model.mNumFaces), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t fi = begin; fi < end; ++fi)
        {
            if (faces[fi].mFlags & E::kDone)
            {
                ok.store(false, std::memory_order_relaxed);
                return;
            }
        }
    });
    RunInEqualRuns(size_t(model.mNumVerts), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t v = begin; v < end; ++v)
        {
            const SimpleVert& vert = model.mVerts[int(v)];
            if ((vert.mFlags & (E::kDone | E::kTemp)) || vert.mNum != fanStart[v + 1] - fanStart[v])
            {
                ok.store(false, std::memory_order_relaxed);
                return;
            }
        }
    });
    if (!ok)
        return false;
    ReservePresent(saved, fans.size());
    saved.resize(fans.size());
    RunInEqualRuns(size_t(model.mNumVerts), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t v = begin; v < end; ++v)
        {
            SimpleVert& vert = model.mVerts[int(v)];
            for (int k = 0; k < vert.mNum; ++k)
            {
                const size_t at = size_t(fanStart[v] + k);
                saved[at] = vert.mList[k];
                vert.mList[k] = faces + fans[at];
            }
        }
    });
    return true;
}
}  // namespace

std::unique_ptr<SimplePoly> OwnConvexHull(SimplePoly& model, std::vector<SimpleElem*>* savedLists, KnownFans* known)
{
    if (savedLists)
        savedLists->clear();
    if (known)
        *known = KnownFans();
    if (!(model.mFlags & SimplePoly::kConvex) || (model.mFlags & SimplePoly::kHasEmptyFaces) || model.mNumVerts < 4 ||
        model.mNumFaces < 4)
        return nullptr;
    const int numVerts = model.mNumVerts;
    const int numFaces = model.mNumFaces;
    Surface s;
    // Each vertex's fan starts at its first face, as the sorted lists of the engine's hull do.
    LargeVector<int> fanStart, firstSide;
    if (!ReadSurface(model, s) || int64_t(numVerts) - int64_t(s.corner.size()) / 2 + numFaces != 2 ||
        !PairSides(s, numVerts, fanStart, firstSide))
        return nullptr;
    ReservePresent(s.normal, size_t(numFaces));
    ReservePresent(s.offset, size_t(numFaces));
    ReservePresent(s.angle, s.corner.size());
    s.normal.resize(size_t(numFaces));
    s.offset.resize(size_t(numFaces));
    s.angle.resize(s.corner.size());
    std::atomic<bool> ok{true};
    RunInEqualRuns(size_t(numFaces), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t f = begin; f < end && ok.load(std::memory_order_relaxed); ++f)
        {
            if (!FacePlane(s, int(f), model.mFaces[int(f)].mNormal))
                ok = false;
        }
    });
    if (!ok)
        return nullptr;
    const size_t numSides = s.corner.size();
    RunInEqualRuns(numSides, kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t side = begin; side < end && ok.load(std::memory_order_relaxed); ++side)
        {
            // The twin's face lies elsewhere in the tables: its corners fetched a few sides ahead.
            if (side + 8 < end)
            {
                const int twin = s.twin[side + 8];
                __builtin_prefetch(&s.face[size_t(twin)]);
                __builtin_prefetch(&s.corner[size_t(twin)]);
            }
            if (side + 4 < end)
            {
                const int twin = s.twin[side + 4];
                const int g = s.face[size_t(twin)];
                for (int c = s.start[size_t(g)]; c < s.start[size_t(g) + 1]; ++c)
                    __builtin_prefetch(&s.pos[size_t(s.corner[size_t(c)])]);
            }
            if (!SideBendsOut(s, int(side)))
                ok = false;
        }
    });
    if (!ok)
        return nullptr;
    LargeVector<FanStep> steps = PresentLargeVector<FanStep>(numSides);
    RunInEqualRuns(numSides, kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t side = begin; side < end; ++side)
            steps[side] = {s.twin[size_t(s.Prev(int(side)))], s.face[side], s.angle[side]};
    });
    LargeVector<int> fans = PresentLargeVector<int>(numSides);
    // Every fan bent outwards and short of a full turn: each closed part of the surface has
    // positive curvature, so Euler's formula at 2 leaves one part, a sphere bounding a convex solid.
    RunInEqualRuns(size_t(numVerts), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t v = begin; v < end && ok.load(std::memory_order_relaxed); ++v)
        {
            // Only a fan's first step is known ahead: the others follow from it.
            if (v + 4 < end && firstSide[v + 4] >= 0)
                __builtin_prefetch(&steps[size_t(firstSide[v + 4])]);
            double angles = 0.0;
            const int count = fanStart[v + 1] - fanStart[v];
            if (count < 3 || !WalkFan(steps, firstSide[v], count, fans.data() + fanStart[v], angles) ||
                angles >= 2.0 * kPi - kTurnRounding)
                ok = false;
        }
    });
    if (!ok)
        return nullptr;
    std::unique_ptr<SimplePoly> hull;
    if (!savedLists || !ListFansInPlace(model, fanStart, fans, *savedLists))
    {
        hull = CopyFaces(model, s, fanStart, fans);
        if (!hull)
            return nullptr;
    }
    RunInEqualRuns(size_t(numFaces), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t fi = begin; fi < end; ++fi)
            model.mFaces[int(fi)].mFlags |= E::kHullMark;
    });
    RunInEqualRuns(size_t(numVerts), kElementsPerThread, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            model.mVerts[int(i)].mFlags |= E::kHullMark;
    });
    if (known)
        KeepKnownFans(s, firstSide, fanStart, fans, *known);
    return hull;
}

void RestoreVertFaceLists(SimplePoly& model, std::vector<SimpleElem*>& saved)
{
    size_t at = 0;
    for (int v = 0; v < model.mNumVerts && at < saved.size(); ++v)
    {
        SimpleVert& vert = model.mVerts[v];
        for (int k = 0; k < vert.mNum && at < saved.size(); ++k)
            vert.mList[k] = saved[at++];
    }
    saved.clear();
}
