#pragma once

#include "kernel/Vec3D.h"

#include <utility>
#include <vector>

class SimpleElem;
class SimpleFace;
class SimplePoly;
class SimpleVert;

// Lookups that symmetry tests make again and again on a model that does not move while they run: a
// vertex's place among a face's corners, a face's corner sum and centroid, and the faces round a
// vertex whose normal or centroid lies near a given point. Faces and vertices of few entries are
// walked; ones of many are sorted once, so that a face or vertex of a thousand entries, met once per
// entry, costs n log n instead of n squared.
class ElementLookup
{
public:
    explicit ElementLookup(const SimplePoly& model);

    // The first place of v among f's corners after `after` (-1: from the start), or -1; as
    // SimpleElem::IndexInList.
    int CornerIndex(const SimpleFace& f, const SimpleElem* v, int after = -1);
    const Vec3D& CornerSum(const SimpleFace& f);
    const Vec3D& Centroid(const SimpleFace& f);

    enum Key
    {
        kNormal,
        kCentroid,
    };
    // The places in y's face list of the faces whose normal or centroid may equal p within kTol
    // component by component (or -p too, with opposite), in list order. Valid until the next call.
    const std::vector<int>& FacesNear(const SimpleVert& y, Key key, const Vec3D& p, bool opposite);

private:
    struct Sorted
    {
        std::vector<int> start;  // by vertex index: where its sorted entries start, or -1
        std::vector<int> count;
        std::vector<std::pair<double, int>> entries;
    };

    const SimplePoly& mModel;
    std::vector<int> mCornerStart;  // by face index
    std::vector<std::pair<const SimpleElem*, int>> mCorners;
    std::vector<Vec3D> mCornerSums, mCentroids;  // by face index
    std::vector<bool> mHasCornerSum, mHasCentroid;
    Sorted mByKey[2];
    std::vector<int> mNear;
};
