#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "kernel/WorkThreads.h"
#include "model/HullBuilder.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <vector>

namespace
{
// Reading a record costs less than writing one: a thread that reads pays for itself from more.
constexpr size_t kReadsPerThread = 2 * kRecordsPerThread;

// Corners of a face nearer together than the tolerance become one vertex in every face at
// once. Cleaned face by face instead, the two faces on their edge would each keep a different
// end and the edges round it would lose their partners. Returns whether any vertex moved.
bool MergeNearHullCorners(SimplePoly& poly)
{
    std::vector<int> keep(size_t(poly.mNumVerts));
    for (size_t i = 0; i < keep.size(); ++i)
        keep[i] = int(i);
    auto root = [&](int i) {
        while (keep[size_t(i)] != i)
            i = keep[size_t(i)] = keep[size_t(keep[size_t(i)])];
        return i;
    };
    bool merged = false;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        // Next but one too: the cleaning takes such a pair as a spike, tip and all.
        for (int k = 0; k < face.mNum; ++k)
        {
            const SimpleVert* a = face.GetVert(k);
            for (int step = 1; step <= 2; ++step)
            {
                const SimpleVert* b = face.GetVert((k + step) % face.mNum);
                if (!a->SamePos(*b))
                    continue;
                const int ra = root(int(a - poly.mVerts.get())), rb = root(int(b - poly.mVerts.get()));
                keep[size_t(std::max(ra, rb))] = std::min(ra, rb);
                merged = merged || ra != rb;
            }
        }
    }
    if (!merged)
        return false;
    // The one vertex stands at the middle of those it replaces: kept at either end, it would lie
    // off the planes through the other by as much as the two are apart.
    std::vector<Vec3D> sum(keep.size());
    std::vector<int> count(keep.size(), 0);
    for (size_t i = 0; i < keep.size(); ++i)
    {
        const int r = root(int(i));
        if (r == int(i))
            continue;
        Vec3AddTo(sum[size_t(r)], poly.mVerts[int(i)].mPos);
        ++count[size_t(r)];
    }
    for (size_t i = 0; i < keep.size(); ++i)
    {
        if (count[i] == 0)
            continue;
        Vec3AddTo(sum[i], poly.mVerts[int(i)].mPos);
        Vec3Div(poly.mVerts[int(i)].mPos, sum[i], count[i] + 1);
    }
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        SimpleFace& face = poly.mFaces[f];
        if (face.mFlags & SimpleElem::kTemp)
            continue;
        for (int k = 0; k < face.mNum; ++k)
            face.mList[k] = &poly.mVerts[root(int(face.GetVert(k) - poly.mVerts.get()))];
    }
    return true;
}
}  // namespace

void SimplePoly::CollectHullPoints(const SimplePoly& model, uint32_t unusable, std::vector<Vec3D>& points,
                                   std::vector<int>& vertOf)
{
    points.clear();
    vertOf.clear();
    const size_t numVerts = size_t(std::max(model.mNumVerts, 0));
    const size_t threads = WorkThreadsFor(numVerts, kReadsPerThread);
    if (threads <= 1)
    {
        points.reserve(numVerts);
        vertOf.reserve(numVerts);
        for (int i = 0; i < model.mNumVerts; ++i)
        {
            const SimpleVert& v = model.mVerts[i];
            if (v.mFlags & unusable)
                continue;
            points.push_back(v.mPos);
            vertOf.push_back(i);
        }
        return;
    }
    // The records are read once, in runs on work threads, each run writing from its own first
    // place on; the runs that left vertices out are then closed up in order.
    points.resize(numVerts);
    vertOf.resize(numVerts);
    const size_t numRuns = (numVerts + kReadsPerThread - 1) / kReadsPerThread;
    std::vector<size_t> kept(numRuns, 0);
    RunInBatches(numRuns, 1, threads, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r)
        {
            const size_t first = r * kReadsPerThread, last = std::min(numVerts, first + kReadsPerThread);
            size_t at = first;
            for (size_t i = first; i < last; ++i)
            {
                const SimpleVert& v = model.mVerts[ptrdiff_t(i)];
                if (v.mFlags & unusable)
                    continue;
                points[at] = v.mPos;
                vertOf[at++] = int(i);
            }
            kept[r] = at - first;
        }
    });
    size_t count = kept[0];
    for (size_t r = 1; r < numRuns; ++r)
    {
        const size_t first = r * kReadsPerThread;
        if (count != first)
        {
            std::copy_n(points.begin() + ptrdiff_t(first), kept[r], points.begin() + ptrdiff_t(count));
            std::copy_n(vertOf.begin() + ptrdiff_t(first), kept[r], vertOf.begin() + ptrdiff_t(count));
        }
        count += kept[r];
    }
    points.resize(count);
    vertOf.resize(count);
}

bool SimplePoly::ComputeConvexHull(int firstFace)
{
    if (mNumVerts <= 3 || firstFace < 0)
        return false;
    ScopedWaitCursor wait;
    mFlags |= kMayGrow;

    std::vector<Vec3D> points;
    std::vector<int> vertOf;
    CollectHullPoints(*this, kHullUnusable, points, vertOf);
    for (int i = 0; i < mNumVerts; ++i)
    {
        if (mVerts[i].mFlags & kHullUnusable)
            mVerts[i].mFlags |= SimpleElem::kTemp;
    }

    HullBuilder hull;
    if (!hull.Build(points, kTol))
        return false;
    ClearFlags(SimpleElem::kDone);
    return TakeConvexHull(hull, vertOf, firstFace);
}

bool SimplePoly::TakeConvexHull(const HullBuilder& hull, const std::vector<int>& vertOf, int firstFace)
{
    mFlags |= kMayGrow;
    const int numFaces = hull.NumFaces();
    // Every corner in one pool: a heap block per face would cost more than the hull itself.
    CornerPool pool{AllocatePool(hull.NumCorners()), hull.NumCorners()};
    if (!pool.block)
    {
        ErrorMessage("Out of memory for the corners of %d faces.", numFaces);
        return false;
    }
    // Grown once to the faces needed rather than step by step as they are written.
    if (firstFace + numFaces > mNumFaces && !Grow(mNumVerts, firstFace + numFaces))
        return false;
    // Usually every vertex took part: then the hull's points are the vertices themselves, and
    // the corners need no look-up at random.
    const bool allVerts = vertOf.size() == size_t(mNumVerts);
    // The pool holds the corners as the engine packs them, so each face's stretch is known and the
    // faces are written in runs on work threads.
    SimpleElem** block = pool.block.get();
    const int* firstCorner = hull.FaceCorners(0);
    RunInEqualRuns(size_t(numFaces), kRecordsPerThread, [&](size_t begin, size_t end) {
        for (int f = int(begin); f < int(end); ++f)
        {
            SimpleFace& face = mFaces[firstFace + f];
            const int n = hull.NumFaceCorners(f);
            const int* corners = hull.FaceCorners(f);
            SimpleElem** list = block + (corners - firstCorner);
            for (int k = 0; k < n; ++k)
                list[k] = &mVerts[allVerts ? corners[k] : vertOf[size_t(corners[k])]];
            face.mList.Borrow(list);
            face.mNum = n;
            face.mDensity = 1;
            face.mNormal = hull.FaceNormal(f);
            face.mFlags &= ~(SimpleElem::kTemp | SimpleElem::kDone);  // a record used before may carry them
        }
    });
    const bool hadPools = !mCornerPools.empty();
    mCornerPools.push_back(std::move(pool));
    if (hadPools)
        DropUnusedCornerPools();
    mNumFaces = firstFace + numFaces;
    mFlags &= ~kHasVertFaceLists;
    for (size_t p = 0; p < vertOf.size(); ++p)
    {
        if (!hull.IsCorner(int(p)) && vertOf[p] >= 0)
            mVerts[vertOf[p]].mFlags |= SimpleElem::kTemp;
    }
    if (firstFace == 0)
    {
        // Unless two corners of a face are as close as RemoveDegenerateCorners looks for (the
        // engine, built at kTol, saw that on the way), the faces are clean as they stand and the
        // face lists come from its packed corners; cleaning goes the general way otherwise.
        if (hull.HasNearCorners())
        {
            if (MergeNearHullCorners(*this))
                VertsMoved();
            CleanFaces();
        }
        else if (!SetHullFaceLists(hull, vertOf))
            CleanFaces();
    }
    return true;
}

bool SimplePoly::SetHullFaceLists(const HullBuilder& hull, const std::vector<int>& vertOf)
{
    // A counting sort of the corners by vertex, faces in order, into one pool.
    const bool allVerts = vertOf.size() == size_t(mNumVerts);
    auto vertOfCorner = [&](int corner) { return size_t(allVerts ? corner : vertOf[size_t(corner)]); };
    std::vector<int> start;
    start.reserve(size_t(mNumVerts) + 1);
    start.assign(size_t(mNumVerts) + 1, 0);
    const int numFaces = hull.NumFaces();
    for (int f = 0; f < numFaces; ++f)
    {
        const int* corners = hull.FaceCorners(f);
        for (int k = 0, n = hull.NumFaceCorners(f); k < n; ++k)
            ++start[vertOfCorner(corners[k]) + 1];
    }
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    ElemPtrPool pool = AllocatePool(hull.NumCorners());
    if (!pool)
        return false;
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int f = 0; f < numFaces; ++f)
    {
        const int* corners = hull.FaceCorners(f);
        for (int k = 0, n = hull.NumFaceCorners(f); k < n; ++k)
            pool[size_t(fill[vertOfCorner(corners[k])]++)] = &mFaces[f];
    }
    SimpleElem** lists = pool.get();
    RunInEqualRuns(size_t(mVertCapacity), kRecordsPerThread, [&](size_t begin, size_t end) {
        for (int i = int(begin); i < int(end); ++i)
        {
            SimpleVert& v = mVerts[i];
            const int count = i < mNumVerts ? start[size_t(i) + 1] - start[size_t(i)] : 0;
            if (count > 0)
                v.mList.Borrow(lists + start[size_t(i)]);
            else
                v.mList.reset();
            v.mNum = count;
        }
    });
    mFaceListPool = std::move(pool);
    mFlags = (mFlags | kHasVertFaceLists) & ~kSortedFaceLists;
    return true;
}
