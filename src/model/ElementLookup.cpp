#include "model/ElementLookup.h"

#include "kernel/Tolerance.h"
#include "model/SimplePoly.h"

#include <algorithm>

namespace
{
// Keys along a direction slanted to every axis a model is likely to be built round; two points equal
// within kTol component by component have keys at most kKeyReach apart.
constexpr double kKeyDir[3] = {0.6133, 0.2941, 0.7331};
constexpr double kKeyReach = kTol * (0.6133 + 0.2941 + 0.7331) + 1e-12;

double KeyOf(const Vec3D& p)
{
    return kKeyDir[0] * p.x + kKeyDir[1] * p.y + kKeyDir[2] * p.z;
}

template <typename T>
void GrowTo(std::vector<T>& v, int n, const T& fill)
{
    if (v.size() < size_t(n))
        v.resize(size_t(n), fill);
}
}  // namespace

ElementLookup::ElementLookup(const SimplePoly& model) : mModel(model)
{
}

int ElementLookup::CornerIndex(const SimpleFace& f, const SimpleElem* v, int after)
{
    if (f.mNum <= kFewEntries)
        return f.IndexInList(v, after);
    const size_t i = size_t(f.GetIndex());
    GrowTo(mCornerStart, mModel.mNumFaces, -1);
    if (mCornerStart[i] < 0)
    {
        mCornerStart[i] = int(mCorners.size());
        for (int k = 0; k < f.mNum; ++k)
            mCorners.push_back({f.mList[k], k});
        std::sort(mCorners.begin() + mCornerStart[i], mCorners.end());
    }
    const auto begin = mCorners.begin() + mCornerStart[i];
    const auto end = begin + f.mNum;
    const auto it = std::lower_bound(begin, end, std::pair<const SimpleElem*, int>{v, std::max(after + 1, 0)});
    return it != end && it->first == v ? it->second : -1;
}

Vec3D ElementLookup::Measured(FaceMeasure& cache, const SimpleFace& f, Vec3D (SimpleFace::*measure)() const)
{
    if (f.mNum <= kFewEntries)
        return (f.*measure)();
    const size_t i = size_t(f.GetIndex());
    GrowTo(cache.value, mModel.mNumFaces, Vec3D());
    GrowTo(cache.known, mModel.mNumFaces, false);
    if (!cache.known[i])
    {
        cache.value[i] = (f.*measure)();
        cache.known[i] = true;
    }
    return cache.value[i];
}

Vec3D ElementLookup::CornerSum(const SimpleFace& f)
{
    return Measured(mCornerSums, f, &SimpleFace::GetVertexSum);
}

Vec3D ElementLookup::Centroid(const SimpleFace& f)
{
    return Measured(mCentroids, f, &SimpleFace::GetCentroid);
}

const std::vector<int>& ElementLookup::SortedNear(const SimpleVert& y, Key key, const Vec3D& p, bool opposite)
{
    mNear.clear();
    Sorted& sorted = mByKey[key];
    const size_t v = size_t(y.GetIndex());
    GrowTo(sorted.start, mModel.mNumVerts, -1);
    GrowTo(sorted.count, mModel.mNumVerts, 0);
    if (sorted.start[v] < 0)
    {
        sorted.start[v] = int(sorted.entries.size());
        for (int t = 0; t < y.mNum; ++t)
        {
            const SimpleFace* f = y.GetFace(t);
            if (f)
                sorted.entries.push_back({KeyOf(key == kNormal ? f->mNormal : Centroid(*f)), t});
        }
        sorted.count[v] = int(sorted.entries.size()) - sorted.start[v];
        std::sort(sorted.entries.begin() + sorted.start[v], sorted.entries.end());
    }
    const auto begin = sorted.entries.begin() + sorted.start[v];
    const auto end = begin + sorted.count[v];
    const double centre = KeyOf(p);
    for (const double c : {centre, -centre})
    {
        auto it = std::lower_bound(begin, end, std::pair<double, int>{c - kKeyReach, -1});
        for (; it != end && it->first <= c + kKeyReach; ++it)
            mNear.push_back(it->second);
        if (!opposite)
            break;
    }
    std::sort(mNear.begin(), mNear.end());
    mNear.erase(std::unique(mNear.begin(), mNear.end()), mNear.end());
    return mNear;
}
