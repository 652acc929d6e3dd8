#include "kernel/HugePages.h"
#include "kernel/Mat3.h"
#include "kernel/Messages.h"
#include "kernel/PointCells.h"
#include "kernel/Tolerance.h"
#include "kernel/WorkThreads.h"
#include "model/ElemList.h"
#include "model/Polytope4DCalls.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/VertexFans.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace
{
bool IsUnitRatio(double f)
{
    return kRatioLow <= f && f <= kRatioHigh;
}

bool HasComponentOutside(const Vec3D& v, double tol)
{
    return !IsZeroTol(v.x, tol) || !IsZeroTol(v.y, tol) || !IsZeroTol(v.z, tol);
}

// Removes count corners from position at on; the list keeps its allocation.
void RemoveCorners(SimpleFace& face, int at, int count)
{
    for (int k = at; k + count < face.mNum; ++k)
        face.mList[k] = face.mList[k + count];
    face.mNum -= count;
}
// The unit normal of the face, pointing away from the centre; with all false only where it is
// still unset (x at -2).
void SetFaceNormal(SimpleFace& face, bool all)
{
    if ((face.mFlags & SimpleElem::kTemp) || face.mNum <= 0)
        return;
    if (!all && face.mNormal.x != -2.0)
        return;
    bool corners = true;
    for (int k = 0; k < face.mNum; ++k)
        corners = corners && face.mList[k];
    if (!corners)
        return;

    const int n = face.mNum;
    const Vec3D& p0 = face.GetVert(0)->mPos;
    Vec3D normal;
    bool found = false;
    for (int j = 1; j + 1 < n && !found; ++j)
    {
        Vec3D a, b;
        Vec3Sub(a, face.GetVert(j)->mPos, p0);
        Vec3Sub(b, face.GetVert(j + 1)->mPos, face.GetVert(j)->mPos);
        Vec3Cross(normal, a, b);
        found = HasComponentOutside(normal, kTol);
    }
    // A face that is not flat takes the area vector, and the mean offset of its corners: the plane
    // of its first corners would differ between faces a symmetry maps onto each other but lists
    // from other corners.
    bool flat = true;
    double meanOffset = 0.0;
    if (found && n > 3)
    {
        Vec3D unit = normal;
        Vec3Normalize(unit);
        const double first = Vec3Dot(unit, p0);
        for (int k = 1; k < n && flat; ++k)
            flat = std::fabs(Vec3Dot(unit, face.GetVert(k)->mPos) - first) <= kTol * std::max(1.0, std::fabs(first));
        const Vec3D area = flat ? Vec3D() : face.GetAreaVector();  // the same from any first corner
        flat = flat || !HasComponentOutside(area, kTol * kTol);
        if (!flat)
        {
            unit = area;
            Vec3Normalize(unit);
            normal = unit;
            for (int k = 0; k < n; ++k)
                meanOffset += Vec3Dot(unit, face.GetVert(k)->mPos);
            meanOffset /= n;
        }
    }
    if (!found)
    {
        // Nearly straight runs of corners: the area vector of the whole outline.
        normal = face.GetAreaVector();
        // Corners within tolerance of one line (or of one point) enclose no area: what is left of
        // the sum is rounding, whose direction would differ between faces a symmetry maps onto
        // each other. The sum is twice the area, so a face smaller than a unit across is measured
        // by its corners' distance from a line, not by its area: a sliver of a big hull's surface
        // is a face, not a line.
        double reach = 0.0;
        for (int i = 1; i < n; ++i)
        {
            Vec3D out;
            Vec3Sub(out, face.GetVert(i)->mPos, p0);
            reach = std::max(reach, Vec3Length(out));
        }
        if (reach <= kTol || !HasComponentOutside(normal, kTol * std::min(reach, 1.0)))
            Vec3Set(normal, 0.0, 0.0, 0.0);
    }
    // A face whose corners are all in one line keeps a zero normal rather than a NaN one.
    Vec3Normalize(normal);
    Vec3SnapZero(normal, kTol);

    face.mFlags &= ~SimpleElem::kPlaneThroughCentre;
    const double d = flat ? Vec3Dot(normal, p0) : meanOffset;
    if (d < -kTol)
        Vec3Negate(normal);
    else if (d < kTol)
        face.mFlags |= SimpleElem::kPlaneThroughCentre;
    face.mNormal = normal;
}

// A face whose corners are all there, to be read.
bool IsWholeFace(const SimpleFace& face)
{
    if ((face.mFlags & SimpleElem::kTemp) || face.mNum <= 0)
        return false;
    for (int k = 0; k < face.mNum; ++k)
    {
        if (!face.mList[k])
            return false;
    }
    return true;
}

// What the projection from the centre would make of a surface that meets a ray more than once.
enum class ProjectionFault
{
    kNone,
    kCornersMeet,
    kFacesMeet,
};

// Corners on one ray at different distances from the centre come to one place on the sphere, and
// the surface between them folds onto itself: a face with two of them loses a side, and two faces
// whose corners all come to the same places lie on one another. Corners already in one place, and
// faces already on one another, are the model's own. lengths holds each vertex's distance from the
// centre before it was projected.
ProjectionFault FindFoldAfterProjection(const SimplePoly& poly, const std::vector<double>& lengths)
{
    std::vector<Vec3D> points(size_t(poly.mNumVerts));
    double longest = 0.0;
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        points[size_t(i)] = poly.mVerts[i].mPos;
        longest = std::max(longest, lengths[size_t(i)]);
    }
    // Distances compare as the analysis compares places, on the model scaled to radius 1.
    const double lengthTol = kTol * longest;
    const PointCells cells(std::move(points), kTol);
    // Each vertex's place: the lowest vertex in its place, which stands for it.
    std::vector<int> place(size_t(poly.mNumVerts));
    std::vector<bool> folded(size_t(poly.mNumVerts), false);
    bool anyFolded = false;
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        const int p =
            cells.FindIf(poly.mVerts[i].mPos, [&](int j) { return !(poly.mVerts[j].mFlags & SimpleElem::kTemp); });
        place[size_t(i)] = p < 0 ? i : p;
        if (std::abs(lengths[size_t(i)] - lengths[size_t(place[size_t(i)])]) > lengthTol)
        {
            folded[size_t(place[size_t(i)])] = true;
            anyFolded = true;
        }
    }
    if (!anyFolded)
        return ProjectionFault::kNone;

    // Each face that has a corner in a folded place: its corners' places and distances in its own
    // order, and its places sorted, by which faces that may lie on one another are found.
    using Corner = std::pair<int, double>;
    struct Outline
    {
        std::vector<int> places;
        std::vector<Corner> ring;
    };
    std::vector<Outline> touched;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        if (!IsWholeFace(face))
            continue;
        Outline outline;
        bool touches = false;
        for (int k = 0; k < face.mNum; ++k)
        {
            const int v = face.GetVert(k)->GetIndex();
            outline.ring.emplace_back(place[size_t(v)], lengths[size_t(v)]);
            touches = touches || folded[size_t(place[size_t(v)])];
        }
        if (!touches)
            continue;
        std::vector<Corner> sorted = outline.ring;
        std::sort(sorted.begin(), sorted.end());
        for (size_t k = 0; k < sorted.size(); ++k)
        {
            if (k > 0 && sorted[k].first == sorted[k - 1].first &&
                std::abs(sorted[k].second - sorted[k - 1].second) > lengthTol)
                return ProjectionFault::kCornersMeet;
            outline.places.push_back(sorted[k].first);
        }
        touched.push_back(std::move(outline));
    }
    std::sort(touched.begin(), touched.end(), [](const Outline& a, const Outline& b) { return a.places < b.places; });
    // Two faces lie on one another where their corners pair up in order around both (as a
    // pentagon and a pentagram on the same corners do not); they did before only when each pair
    // was as far from the centre.
    const auto foldedOnto = [lengthTol](const Outline& a, const Outline& b) {
        const size_t n = a.ring.size();
        for (size_t start = 0; start < n; ++start)
        {
            if (b.ring[start].first != a.ring[0].first)
                continue;
            for (size_t step : {size_t(1), n - 1})
            {
                bool paired = true, apart = false;
                for (size_t k = 0; k < n && paired; ++k)
                {
                    const Corner& x = a.ring[k];
                    const Corner& y = b.ring[(start + step * k) % n];
                    paired = x.first == y.first;
                    apart = apart || std::abs(x.second - y.second) > lengthTol;
                }
                if (paired)
                    return apart;
            }
        }
        return false;
    };
    for (size_t first = 0, end = 0; first < touched.size(); first = end)
    {
        end = first + 1;
        while (end < touched.size() && touched[end].places == touched[first].places)
            ++end;
        for (size_t i = first; i < end; ++i)
            for (size_t j = i + 1; j < end; ++j)
                if (foldedOnto(touched[i], touched[j]))
                    return ProjectionFault::kFacesMeet;
    }
    return ProjectionFault::kNone;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Flags, rings and lists

int SimplePoly::CountFacesWithout(const SimplePoly* poly, uint32_t mask)
{
    if (!poly)
        return 0;
    int n = 0;
    for (int i = 0; i < poly->mNumFaces; ++i)
    {
        if (!(poly->mFaces[i].mFlags & mask))
            ++n;
    }
    return n;
}

void SimplePoly::ClearVertFlags(uint32_t mask)
{
    for (int i = 0; i < mNumVerts; ++i)
        mVerts[i].mFlags &= ~mask;
}

void SimplePoly::ClearFaceFlags(uint32_t mask)
{
    for (int i = 0; i < mNumFaces; ++i)
        mFaces[i].mFlags &= ~mask;
}

void SimplePoly::ClearFlags(uint32_t mask)
{
    ClearVertFlags(mask);
    ClearFaceFlags(mask);
}

void SimplePoly::ResetTypeIds()
{
    ResetVertTypeIds();
    // On a few threads: passes over every record of a big model, each written alone.
    RunInEqualRuns(size_t(std::max(mNumFaces, 0)), 16384, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            mFaces[int(i)].mId = int(i);
            mFaces[int(i)].mNextOfType = &mFaces[int(i)];
        }
    });
}

void SimplePoly::ResetVertTypeIds()
{
    RunInEqualRuns(size_t(std::max(mNumVerts, 0)), 16384, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            mVerts[int(i)].mId = int(i);
            mVerts[int(i)].mNextOfType = &mVerts[int(i)];
        }
    });
}

void SimplePoly::ResetCoincidence()
{
    for (int i = 0; i < mNumVerts; ++i)
        mVerts[i].mNextCoincident = &mVerts[i];
    for (int i = 0; i < mNumFaces; ++i)
        mFaces[i].mNextCoincident = &mFaces[i];
}

void SimplePoly::CreateVertexFaceLists(bool force)
{
    if ((mFlags & kHasVertFaceLists) && !force)
        return;
    mFlags |= kHasVertFaceLists;
    mFlags &= ~kSortedFaceLists;
    if (CreateVertexFaceListsInRuns())
        return;

    // Records past the count may hold stretches of the pool about to go.
    for (int i = 0; i < mVertCapacity; ++i)
    {
        mVerts[i].mList.reset();
        mVerts[i].mNum = 0;
    }
    mFaceListPool.reset();
    for (int f = 0; f < mNumFaces; ++f)
    {
        const SimpleFace& face = mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        for (int k = 0; k < face.mNum; ++k)
        {
            if (face.mList[k])
                ++face.mList[k]->mNum;
        }
    }
    // Every list a stretch of one pool, in vertex order: a counting sort of the corners by vertex.
    size_t total = 0;
    for (int i = 0; i < mNumVerts; ++i)
    {
        if (!(mVerts[i].mFlags & SimpleElem::kTemp))
            total += size_t(mVerts[i].mNum);
    }
    if (total > 0)
    {
        mFaceListPool = AllocatePool(total);
        if (!mFaceListPool)
        {
            ErrorMessage("Out of memory for the faces of %d vertices.", mNumVerts);
            for (int i = 0; i < mNumVerts; ++i)
                mVerts[i].mNum = 0;
            mFlags &= ~kHasVertFaceLists;
            return;
        }
    }
    SimpleElem** next = mFaceListPool.get();
    for (int i = 0; i < mNumVerts; ++i)
    {
        SimpleVert& vert = mVerts[i];
        const int count = vert.mNum;
        vert.mNum = 0;
        if (count == 0 || (vert.mFlags & SimpleElem::kTemp))
            continue;
        vert.mList.Borrow(next);
        next += count;
    }
    for (int f = 0; f < mNumFaces; ++f)
    {
        SimpleFace& face = mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        for (int k = 0; k < face.mNum; ++k)
        {
            SimpleElem* vert = face.mList[k];
            if (vert && !(vert->mFlags & SimpleElem::kTemp))
                vert->mList[vert->mNum++] = &face;
        }
    }
}

namespace
{
// Faces a thread takes at least when the vertices' lists are made on several.
constexpr size_t kFaceListFacesPerRun = size_t(1) << 14;
}  // namespace

bool SimplePoly::CreateVertexFaceListsInRuns()
{
    const size_t numFaces = size_t(std::max(mNumFaces, 0));
    const size_t numVerts = size_t(std::max(mNumVerts, 0));
    const size_t runs = WorkThreadsFor(numFaces, kFaceListFacesPerRun);
    if (runs < 2 || !mVerts || !mFaces)
        return false;
    const auto runBegin = [&](size_t r) { return numFaces * r / runs; };
    const SimpleVert* verts = mVerts.get();
    const auto indexOf = [&](const SimpleElem* e) {
        const uintptr_t offset = uintptr_t(e) - uintptr_t(verts);
        return offset < numVerts * sizeof(SimpleVert) && offset % sizeof(SimpleVert) == 0
                   ? ptrdiff_t(offset / sizeof(SimpleVert))
                   : ptrdiff_t(-1);
    };
    // Each run of faces counts its own corners by vertex; a corner outside the vertices is left
    // to the pass in turn, which counts it on whatever record it names.
    std::vector<std::vector<int32_t>> counts(runs);
    std::atomic<bool> outside{false};
    RunInEqualRuns(runs, 1, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r)
        {
            counts[r] = PresentVector<int32_t>(numVerts, 0);
            for (size_t f = runBegin(r); f < runBegin(r + 1); ++f)
            {
                const SimpleFace& face = mFaces[int(f)];
                if (face.mFlags & SimpleElem::kTemp)
                    continue;
                for (int k = 0; k < face.mNum; ++k)
                {
                    if (!face.mList[k])
                        continue;
                    const ptrdiff_t v = indexOf(face.mList[k]);
                    if (v < 0)
                        outside.store(true, std::memory_order_relaxed);
                    else
                        ++counts[r][size_t(v)];
                }
            }
        }
    });
    if (outside.load())
        return false;

    // Records past the count may hold stretches of the pool about to go.
    ElemList::RunInParts(size_t(std::max(mVertCapacity, 0)), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            mVerts[int(i)].mList.reset();
            mVerts[int(i)].mNum = 0;
        }
    });
    mFaceListPool.reset();
    // Each vertex's entries come run after run, each run's in the order of its faces, as one pass
    // over the faces lays them: the counts become where each run's entries start.
    std::vector<size_t> start = PresentVector<size_t>(numVerts + 1, 0);
    // Which vertices are Temp, beside the starts: the pass laying the entries then reads neither
    // vertex record, scattered as the corners send it.
    std::vector<uint8_t> temp(numVerts, 0);
    ElemList::RunInParts(numVerts, [&](size_t begin, size_t end) {
        for (size_t v = begin; v < end; ++v)
        {
            int32_t total = 0;
            for (size_t r = 0; r < runs; ++r)
                total += std::exchange(counts[r][v], total);
            temp[v] = (mVerts[int(v)].mFlags & SimpleElem::kTemp) != 0;
            start[v + 1] = temp[v] ? 0 : size_t(total);
        }
    });
    for (size_t v = 0; v < numVerts; ++v)
        start[v + 1] += start[v];
    const size_t total = start[numVerts];
    if (total > 0)
    {
        mFaceListPool = AllocatePool(total);
        if (!mFaceListPool)
        {
            ErrorMessage("Out of memory for the faces of %d vertices.", mNumVerts);
            mFlags &= ~kHasVertFaceLists;
            return true;
        }
    }
    SimpleElem** pool = mFaceListPool.get();
    ElemList::RunInParts(numVerts, [&](size_t begin, size_t end) {
        for (size_t v = begin; v < end; ++v)
        {
            SimpleVert& vert = mVerts[int(v)];
            vert.mNum = int32_t(start[v + 1] - start[v]);
            if (vert.mNum > 0)
                vert.mList.Borrow(pool + start[v]);
        }
    });
    RunInEqualRuns(runs, 1, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r)
        {
            std::vector<int32_t>& next = counts[r];
            for (size_t f = runBegin(r); f < runBegin(r + 1); ++f)
            {
                SimpleFace& face = mFaces[int(f)];
                if (face.mFlags & SimpleElem::kTemp)
                    continue;
                for (int k = 0; k < face.mNum; ++k)
                {
                    const SimpleElem* vert = face.mList[k];
                    if (!vert)
                        continue;
                    const size_t v = size_t(indexOf(vert));
                    if (!temp[v])
                        pool[start[v] + size_t(next[v]++)] = &face;
                }
            }
        }
    });
    return true;
}

// ---------------------------------------------------------------------------------------------
// Whole-model geometry

double SimplePoly::GetRadius() const
{
    // Each run's greatest on a few threads: the greatest of all is the same in any order.
    const size_t count = size_t(std::max(mNumVerts, 0));
    constexpr size_t kPerRun = 16384;
    std::vector<double> runMax((count + kPerRun - 1) / kPerRun, 0.0);
    RunInEqualRuns(runMax.size(), 2, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r)
        {
            double maxSq = 0.0;
            for (size_t i = r * kPerRun; i < std::min(count, (r + 1) * kPerRun); ++i)
            {
                if (!(mVerts[int(i)].mFlags & SimpleElem::kTemp))
                    maxSq = std::max(maxSq, Vec3LengthSq(mVerts[int(i)].mPos));
            }
            runMax[r] = maxSq;
        }
    });
    double maxSq = 0.0;
    for (const double m : runMax)
        maxSq = std::max(maxSq, m);
    return std::sqrt(maxSq);
}

double SimplePoly::GetReciprocationRadius() const
{
    // The logarithms of the edge lines' distances are worked out over a few threads, each run of
    // faces into a list of its own, and summed in face order: the same sum whatever the threads.
    std::mutex runsTaken;
    std::vector<std::pair<size_t, std::vector<double>>> runs;
    ElemList::RunInParts(size_t(std::max(mNumFaces, 0)), [&](size_t begin, size_t end) {
        std::vector<double> terms;
        terms.reserve(3 * (end - begin));
        for (size_t i = begin; i < end; ++i)
        {
            const SimpleFace& face = mFaces[int(i)];
            if ((face.mFlags & SimpleElem::kTemp) || face.mNum <= 0)
                continue;
            for (int k = 0; k < face.mNum; ++k)
            {
                const SimpleVert* va = face.GetVert(k);
                const SimpleVert* vb = face.GetVert((k + 1) % face.mNum);
                if (!va || !vb)
                    continue;
                Vec3D ab;
                Vec3Sub(ab, vb->mPos, va->mPos);
                Vec3D c;
                Vec3Cross(c, ab, va->mPos);
                if (!HasComponentOutside(c, kTol))
                    continue;  // the line passes through the centre
                Vec3D u;
                Vec3Cross(u, ab, c);
                Vec3Normalize(u);
                const double distance = std::fabs(Vec3Dot(va->mPos, u));
                if (!(distance > 0.0))
                    continue;
                terms.push_back(std::log(distance));
            }
        }
        const std::lock_guard<std::mutex> lock(runsTaken);
        runs.emplace_back(begin, std::move(terms));
    });
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double sum = 0.0;
    size_t count = 0;
    for (const auto& run : runs)
    {
        for (const double term : run.second)
            sum += term;
        count += run.second.size();
    }
    if (count > 0)
        return std::exp(sum / double(count));
    // No edge line misses the centre: the poles still need a finite sphere.
    const double radius = GetRadius();
    return radius > kTol ? radius : 1.0;
}

Vec3D SimplePoly::GetVertexCentroid()
{
    // A place counts once however many vertices share it: the rest of a vertex's ring is marked
    // done. A vertex alone in its ring, as nearly all are, is reached by no other ring, and marking
    // it cost a second pass writing every record to clear the marks again.
    Vec3D sum;
    int count = 0;
    bool marked = false;
    for (int i = 0; i < mNumVerts; ++i)
    {
        SimpleVert& vert = mVerts[i];
        if (vert.mFlags & (SimpleElem::kTemp | SimpleElem::kDone))
        {
            marked = marked || (vert.mFlags & SimpleElem::kDone);
            continue;
        }
        Vec3AddTo(sum, vert.mPos);
        ++count;
        if (vert.mNextCoincident && vert.mNextCoincident != &vert)
        {
            vert.MarkCoincident(SimpleElem::kDone);
            marked = true;
        }
    }
    if (marked)
        ClearVertFlags(SimpleElem::kDone);
    if (count > 0)
        Vec3Div(sum, sum, count);
    return sum;
}

void SimplePoly::Translate(const Vec3D& v)
{
    if (!HasComponentOutside(v, kTol))
        return;
    RunInEqualRuns(size_t(std::max(mNumVerts, 0)), 16384, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            Vec3SubFrom(mVerts[int(i)].mPos, v);
    });
    VertsMoved();
}

void SimplePoly::Centralise()
{
    Translate(GetVertexCentroid());
}

void SimplePoly::Rotate(const Mat3& m)
{
    bool identity = true;
    for (int i = 0; i < 9 && identity; ++i)
        identity = i % 4 == 0 ? IsUnitRatio(m.m[i]) : IsZeroTol(m.m[i], kTol);
    if (identity)
        return;
    for (int i = 0; i < mNumVerts; ++i)
        m.Transform(mVerts[i].mPos, mVerts[i].mPos);
    for (int i = 0; i < mNumFaces; ++i)
    {
        // An x of exactly -2 marks a normal not yet computed.
        if (mFaces[i].mNormal.x != -2.0)
            m.Transform(mFaces[i].mNormal, mFaces[i].mNormal);
    }
    if (mSymGroup)
        mSymGroup->Rotate(m);
    VertsMoved();
}

void SimplePoly::Scale(double f)
{
    if (mPolytope4D)
    {
        GetPolytope4DCalls().scale(*mPolytope4D, f);
        return;
    }
    if (IsUnitRatio(f))
        return;
    RunInEqualRuns(size_t(std::max(mNumVerts, 0)), 16384, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            Vec3Scale(mVerts[int(i)].mPos, mVerts[int(i)].mPos, f);
    });
    VertsMoved();
    if (!(mFlags & kHasEmptyFaces))
        return;
    for (int i = 0; i < mNumFaces; ++i)
    {
        SimpleFace& face = mFaces[i];
        if (face.mNum == 0 && !(face.mFlags & SimpleElem::kPlaneThroughCentre))
            Vec3Scale(face.mNormal, face.mNormal, f);
    }
}

void SimplePoly::StretchAlong(double f, const Vec3D& unitDir)
{
    if (IsUnitRatio(f))
        return;
    for (int i = 0; i < mNumVerts; ++i)
    {
        Vec3D& p = mVerts[i].mPos;
        Vec3AddScaledTo(p, (f - 1.0) * Vec3Dot(unitDir, p), unitDir);
    }
    VertsMoved();
}

void SimplePoly::SetNormals(bool all, int firstFace)
{
    if (mNumVerts <= 2)
        return;
    const int first = std::max(firstFace, 0);
    if (first >= mNumFaces)
        return;
    // Each face reads its corners and writes itself alone: a big model's go over a few threads.
    ElemList::RunInParts(size_t(mNumFaces - first), [&](size_t begin, size_t end) {
        for (int f = first + int(begin); f < first + int(end); ++f)
            SetFaceNormal(mFaces[f], all);
    });
}

void SimplePoly::SetNormalsAndResetTypeIds()
{
    if (mNumVerts <= 2)
    {
        ResetTypeIds();
        return;
    }
    // A normal reads nothing of another face's record, nor of the type ids.
    ElemList::RunInParts(size_t(std::max(mNumFaces, 0)), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            SimpleFace& face = mFaces[int(i)];
            SetFaceNormal(face, true);
            face.mId = int(i);
            face.mNextOfType = &face;
        }
    });
    ResetVertTypeIds();
}

bool SimplePoly::ProjectCornersOntoSphere()
{
    std::vector<double> lengths(size_t(std::max(mNumVerts, 0)));
    double longest = 0.0;
    for (int i = 0; i < mNumVerts; ++i)
    {
        lengths[size_t(i)] = Vec3Length(mVerts[i].mPos);
        longest = std::max(longest, lengths[size_t(i)]);
    }
    for (int f = 0; f < mNumFaces; ++f)
    {
        const SimpleFace& face = mFaces[f];
        if (!IsWholeFace(face))
            continue;
        for (int k = 0; k < face.mNum; ++k)
        {
            if (lengths[size_t(face.GetVert(k)->GetIndex())] <= kTol * longest)
            {
                ErrorMessage("Some corners lie at the centre, which gives no direction to project them "
                             "along.\nSo the operation is not allowed for this model.");
                return false;
            }
        }
    }
    for (int i = 0; i < mNumVerts; ++i)
        Vec3Normalize(mVerts[i].mPos);
    VertsMoved();
    SetNormals(true, 0);
    switch (FindFoldAfterProjection(*this, lengths))
    {
    case ProjectionFault::kCornersMeet:
        ErrorMessage("After projecting vertices onto a sphere,\nsome of the faces would have two corners in one "
                     "place.\nSo the operation is not allowed for this model.");
        return false;
    case ProjectionFault::kFacesMeet:
        ErrorMessage("After projecting vertices onto a sphere,\nsome of the faces would lie on one another.\n"
                     "So the operation is not allowed for this model.");
        return false;
    case ProjectionFault::kNone:
        break;
    }
    return true;
}

bool SimplePoly::ProjectOntoSphere()
{
    if (!ProjectCornersOntoSphere())
        return false;
    for (int f = 0; f < mNumFaces; ++f)
    {
        const SimpleFace& face = mFaces[f];
        if ((face.mFlags & SimpleElem::kTemp) || face.mNum <= 3)
            continue;
        for (int k = 0; k < face.mNum; ++k)
        {
            const SimpleVert* a = face.GetVert(k);
            const SimpleVert* b = face.GetVert((k + 1) % face.mNum);
            if (!a || !b)
                continue;
            Vec3D side;
            Vec3Sub(side, b->mPos, a->mPos);
            if (!IsZeroTol(Vec3Dot(face.mNormal, side), kTol))
            {
                ErrorMessage("After projecting vertices onto a sphere,\nsome of the faces would no longer be "
                             "planar.\nSo the operation is not allowed for this model.");
                return false;
            }
        }
    }
    return true;
}

void SimplePoly::RemoveDegenerateCorners()
{
    bool changed = false;
    for (int f = 0; f < mNumFaces; ++f)
    {
        SimpleFace& face = mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        bool corners = true;
        for (int k = 0; k < face.mNum; ++k)
            corners = corners && face.mList[k];
        int c = 0;
        while (corners && face.mNum >= 3 && c < face.mNum)
        {
            const int n = face.mNum;
            const SimpleVert* here = face.GetVert(c);
            if (here->SamePos(*face.GetVert((c + 1) % n)))
            {
                RemoveCorners(face, c, 1);
                changed = true;
            }
            else if (here->SamePos(*face.GetVert((c + 2) % n)))
            {
                // A spike out and back: both the tip and its base go, and the walk looks again
                // at the corner before, which may now start a spike of its own.
                if (c + 1 < n)
                {
                    RemoveCorners(face, c, 2);
                    c = std::max(c - 1, 0);
                }
                else
                {
                    RemoveCorners(face, c, 1);
                    RemoveCorners(face, 0, 1);
                    c = std::max(c - 2, 0);
                }
                changed = true;
            }
            else
                ++c;
        }
        if (face.mNum < 3)
        {
            face.mFlags |= SimpleElem::kTemp;
            changed = true;
        }
    }
    if (changed)
        mFlags &= ~kHasVertFaceLists;
    CreateVertexFaceLists(false);
    for (int i = 0; i < mNumVerts; ++i)
    {
        if (mVerts[i].mNum == 0)
            mVerts[i].mFlags |= SimpleElem::kTemp;
    }
}

bool SimplePoly::HasCollapsedSides() const
{
    for (int f = 0; f < mNumFaces; ++f)
    {
        const SimpleFace& face = mFaces[f];
        const int n = face.mNum;
        bool corners = !(face.mFlags & SimpleElem::kTemp) && n >= 2;
        for (int k = 0; k < n && corners; ++k)
            corners = face.mList[k] != nullptr;
        if (!corners)
            continue;
        for (int k = 0; k < n; ++k)
        {
            const SimpleVert& here = *face.GetVert(k);
            if (here.SamePos(*face.GetVert((k + 1) % n)) || (n > 2 && here.SamePos(*face.GetVert((k + 2) % n))))
                return true;
        }
    }
    return false;
}

bool SimplePoly::DropCollapsedSides()
{
    if ((mFlags & kHasEmptyFaces) || !HasCollapsedSides())
        return false;
    MergeCoincidentVerts(*this);
    RemoveDegenerateCorners();
    return true;
}

void SimplePoly::CleanFaces()
{
    RemoveDegenerateCorners();
    CreateVertexFaceLists(false);
}

Vec3D SimpleFace::GetVertexSum() const
{
    Vec3D sum;
    for (int k = 0; k < mNum; ++k)
        Vec3AddTo(sum, static_cast<const SimpleVert*>(mList[k])->mPos);
    return sum;
}

Vec3D SimpleFace::GetCentroid() const
{
    Vec3D c = GetVertexSum();
    if (mNum > 0)
        Vec3Div(c, c, mNum);
    return c;
}
