#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "kernel/WorkThreads.h"
#include "model/HullBuilder.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Reading a record costs less than writing one: a thread that reads pays for itself from more.
constexpr size_t kReadsPerThread = 2 * kRecordsPerThread;

// Vertices a bucket of SortCornersInBuckets holds: their counts and their stretch of the lists stay
// in a core's own cache while they are filled.
constexpr int kBucketShift = 13;
// Below this many corners the lists fit in cache and are filled straight.
constexpr size_t kBucketedCorners = size_t(1) << 16;

// The faces at each vertex, in face order, by a counting sort of the corners: vertex i's are
// lists[start[i]] up to start[i + 1]. start holds a count per vertex and one more, all 0.
template <class VertOf>
void SortCornersByVertex(const HullBuilder& hull, const VertOf& vertOfCorner, SimpleFace* faces,
                         std::vector<int>& start, SimpleElem** lists)
{
    const int numFaces = hull.NumFaces();
    for (int f = 0; f < numFaces; ++f)
    {
        const int* corners = hull.FaceCorners(f);
        for (int k = 0, n = hull.NumFaceCorners(f); k < n; ++k)
            ++start[size_t(vertOfCorner(corners[k])) + 1];
    }
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int f = 0; f < numFaces; ++f)
    {
        const int* corners = hull.FaceCorners(f);
        for (int k = 0, n = hull.NumFaceCorners(f); k < n; ++k)
            lists[fill[size_t(vertOfCorner(corners[k]))]++] = &faces[f];
    }
}

struct VertFace
{
    int vert;
    int face;
};
static_assert(sizeof(VertFace) == sizeof(SimpleElem*), "the corners are dealt out where their lists go");

// The same result for many corners. Straight, nearly every count and every list entry would be a
// miss in cache at random over tens of megabytes (most of the cost of a hull's records at 10^6
// points); instead the corners are first dealt out, in face order, to buckets of consecutive
// vertices, one stream a bucket, and each bucket is then sorted in cache. A bucket's corners are
// dealt to the stretch its lists will fill, so the deal needs no memory of its own. Runs of faces
// deal, and buckets sort, on work threads.
template <class VertOf>
void SortCornersInBuckets(const HullBuilder& hull, const VertOf& vertOfCorner, SimpleFace* faces,
                          std::vector<int>& start, SimpleElem** lists)
{
    const size_t numFaces = size_t(hull.NumFaces());
    const int numVerts = int(start.size()) - 1;
    const size_t numBuckets = (size_t(numVerts) >> kBucketShift) + 1;
    const size_t threads = WorkThreadsFor(hull.NumCorners(), kRecordsPerThread);
    const size_t faceStep = (numFaces + threads - 1) / threads;
    const size_t numRuns = (numFaces + faceStep - 1) / faceStep;
    // Per run and bucket: its corners counted, then where they go.
    std::vector<size_t> at(numRuns * numBuckets, 0);
    const auto eachCorner = [&](size_t run, const auto& take) {
        const int last = int(std::min(numFaces, (run + 1) * faceStep));
        for (int f = int(run * faceStep); f < last; ++f)
        {
            const int* corners = hull.FaceCorners(f);
            for (int k = 0, n = hull.NumFaceCorners(f); k < n; ++k)
                take(vertOfCorner(corners[k]), f);
        }
    };
    RunInBatches(numRuns, 1, threads, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r)
        {
            size_t* count = &at[r * numBuckets];
            eachCorner(r, [count](int vert, int) { ++count[size_t(vert) >> kBucketShift]; });
        }
    });
    // Bucket by bucket, and within one the runs in order: every bucket's corners in face order.
    std::vector<size_t> bucketStart(numBuckets + 1);
    size_t placed = 0;
    for (size_t b = 0; b < numBuckets; ++b)
    {
        bucketStart[b] = placed;
        for (size_t r = 0; r < numRuns; ++r)
        {
            const size_t n = at[r * numBuckets + b];
            at[r * numBuckets + b] = placed;
            placed += n;
        }
    }
    bucketStart[numBuckets] = placed;
    unsigned char* dealt = reinterpret_cast<unsigned char*>(lists);
    RunInBatches(numRuns, 1, threads, [&](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r)
        {
            size_t* next = &at[r * numBuckets];
            eachCorner(r, [next, dealt](int vert, int face) {
                const VertFace corner{vert, face};
                std::memcpy(dealt + sizeof(VertFace) * next[size_t(vert) >> kBucketShift]++, &corner, sizeof corner);
            });
        }
    });
    RunInBatches(numBuckets, 1, threads, [&](size_t begin, size_t end) {
        std::vector<int> fill(size_t(1) << kBucketShift);
        std::vector<VertFace> bucket;
        for (size_t b = begin; b < end; ++b)
        {
            const int first = int(b << kBucketShift);
            const int last = std::min(numVerts, first + (1 << kBucketShift));
            bucket.resize(bucketStart[b + 1] - bucketStart[b]);
            std::memcpy(bucket.data(), dealt + sizeof(VertFace) * bucketStart[b], sizeof(VertFace) * bucket.size());
            std::fill(fill.begin(), fill.end(), 0);
            for (const VertFace& c : bucket)
                ++fill[size_t(c.vert - first)];
            int listed = int(bucketStart[b]);
            for (int v = first; v < last; ++v)
            {
                start[size_t(v)] = listed;
                listed += std::exchange(fill[size_t(v - first)], listed);
            }
            for (const VertFace& c : bucket)
                lists[fill[size_t(c.vert - first)]++] = &faces[c.face];
        }
    });
    start[size_t(numVerts)] = int(hull.NumCorners());
}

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

void SimplePoly::CollectHullPoints(const SimplePoly& model, uint32_t unusable, LargeVector<Vec3D>& points,
                                   UninitLargeVector<int>& vertOf)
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
    // place on; the runs that left vertices out are then closed up in order. The tables lie on huge
    // pages and the indices are not cleared first: on small pages the traps of a million points'
    // tables cost more than the engine's first pass over them.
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

    for (int i = 0; i < mNumVerts; ++i)
    {
        if (mVerts[i].mFlags & kHullUnusable)
            mVerts[i].mFlags |= SimpleElem::kTemp;
    }
    // Read in place, the Temp just set keeping the unusable out.
    const HullPoints points{&mVerts[0].mPos, sizeof(SimpleVert), size_t(mNumVerts), &mVerts[0].mFlags,
                            kHullUnusable};
    HullBuilder hull;
    if (!hull.Build(points, kTol))
        return false;
    ClearFlags(SimpleElem::kDone);
    return TakeConvexHull(hull, {}, firstFace);
}

bool SimplePoly::TakeConvexHull(const HullBuilder& hull, std::span<const int> vertOf, int firstFace)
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
    const bool allVerts = vertOf.empty() || vertOf.size() == size_t(mNumVerts);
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
    const size_t numPoints = vertOf.empty() ? size_t(mNumVerts) : vertOf.size();
    for (size_t p = 0; p < numPoints; ++p)
    {
        const int v = vertOf.empty() ? int(p) : vertOf[p];
        if (!hull.IsCorner(int(p)) && v >= 0)
            mVerts[v].mFlags |= SimpleElem::kTemp;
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

bool SimplePoly::SetHullFaceLists(const HullBuilder& hull, std::span<const int> vertOf)
{
    const bool allVerts = vertOf.empty() || vertOf.size() == size_t(mNumVerts);
    const int* vertOfPoint = vertOf.data();
    const auto vertOfCorner = [allVerts, vertOfPoint](int corner) {
        return allVerts ? corner : vertOfPoint[corner];
    };
    ElemPtrPool pool = AllocatePool(hull.NumCorners());
    if (!pool)
        return false;
    std::vector<int> start(size_t(mNumVerts) + 1, 0);
    if (hull.NumCorners() < kBucketedCorners)
        SortCornersByVertex(hull, vertOfCorner, mFaces.get(), start, pool.get());
    else
        SortCornersInBuckets(hull, vertOfCorner, mFaces.get(), start, pool.get());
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
