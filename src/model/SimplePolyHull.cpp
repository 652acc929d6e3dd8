#include "kernel/Messages.h"
#include "kernel/Tolerance.h"
#include "kernel/WaitCursor.h"
#include "model/HullBuilder.h"
#include "model/SimplePoly.h"

#include <vector>

void SimplePoly::CollectHullPoints(const SimplePoly& model, uint32_t unusable, std::vector<Vec3D>& points,
                                   std::vector<int>& vertOf)
{
    points.clear();
    vertOf.clear();
    points.reserve(size_t(model.mNumVerts));
    vertOf.reserve(size_t(model.mNumVerts));
    for (int i = 0; i < model.mNumVerts; ++i)
    {
        const SimpleVert& v = model.mVerts[i];
        if (v.mFlags & unusable)
            continue;
        points.push_back(v.mPos);
        vertOf.push_back(i);
    }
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
    SimpleElem** next = pool.block.get();
    for (int f = 0; f < numFaces; ++f)
    {
        SimpleFace& face = mFaces[firstFace + f];
        const int n = hull.NumFaceCorners(f);
        const int* corners = hull.FaceCorners(f);
        for (int k = 0; k < n; ++k)
            next[k] = &mVerts[allVerts ? corners[k] : vertOf[size_t(corners[k])]];
        face.mList.Borrow(next);
        next += n;
        face.mNum = n;
        face.mDensity = 1;
        face.mNormal = hull.FaceNormal(f);
        face.mFlags &= ~(SimpleElem::kTemp | SimpleElem::kDone);  // a record used before may carry them
    }
    const bool hadPools = !mCornerPools.empty();
    mCornerPools.push_back(std::move(pool));
    if (hadPools)
        DropUnusedCornerPools();
    mNumFaces = firstFace + numFaces;
    mFlags &= ~kHasVertFaceLists;
    for (size_t p = 0; p < vertOf.size(); ++p)
    {
        if (!hull.IsCorner(int(p)))
            mVerts[vertOf[p]].mFlags |= SimpleElem::kTemp;
    }
    ClearFlags(SimpleElem::kDone);
    if (firstFace == 0)
    {
        // Unless two corners of a face are as close as RemoveDegenerateCorners looks for (the
        // engine, built at kTol, saw that on the way), the faces are clean as they stand and the
        // face lists come from its packed corners; cleaning goes the general way otherwise.
        if (hull.HasNearCorners() || !SetHullFaceLists(hull, vertOf))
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
    for (int i = 0; i < mVertCapacity; ++i)
    {
        SimpleVert& v = mVerts[i];
        const int count = i < mNumVerts ? start[size_t(i) + 1] - start[size_t(i)] : 0;
        if (count > 0)
            v.mList.Borrow(pool.get() + start[size_t(i)]);
        else
            v.mList.reset();
        v.mNum = count;
    }
    mFaceListPool = std::move(pool);
    mFlags = (mFlags | kHasVertFaceLists) & ~kSortedFaceLists;
    return true;
}
