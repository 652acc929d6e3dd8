#pragma once

#include "kernel/Vec3D.h"
#include "model/SimplePoly.h"

#include <utility>
#include <vector>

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
    Vec3D CornerSum(const SimpleFace& f);
    Vec3D Centroid(const SimpleFace& f);

    enum Key
    {
        kNormal,
        kCentroid,
    };
    // Calls visit(t) for the places t in y's face list of the faces whose normal or centroid may equal
    // p within kTol component by component (or -p too, with opposite), in list order, until visit
    // answers true. visit must not ask for faces near another point meanwhile.
    template <typename Visit>
    void ForFacesNear(const SimpleVert& y, Key key, const Vec3D& p, bool opposite, Visit visit)
    {
        if (y.mNum <= kFewEntries)
        {
            for (int t = 0; t < y.mNum; ++t)
                if (visit(t))
                    return;
            return;
        }
        for (const int t : SortedNear(y, key, p, opposite))
            if (visit(t))
                return;
    }

    static constexpr int kFewEntries = 12;  // up to this many a face's or vertex's entries are walked

private:
    const std::vector<int>& SortedNear(const SimpleVert& y, Key key, const Vec3D& p, bool opposite);

    // A measure of the big faces, by face index, taken once.
    struct FaceMeasure
    {
        std::vector<Vec3D> value;
        std::vector<bool> known;
    };
    Vec3D Measured(FaceMeasure& cache, const SimpleFace& f, Vec3D (SimpleFace::*measure)() const);

    struct Sorted
    {
        std::vector<int> start;  // by vertex index: where its sorted entries start, or -1
        std::vector<int> count;
        std::vector<std::pair<double, int>> entries;
    };

    const SimplePoly& mModel;
    std::vector<int> mCornerStart;  // by face index
    std::vector<std::pair<const SimpleElem*, int>> mCorners;
    FaceMeasure mCornerSums, mCentroids;
    Sorted mByKey[2];
    std::vector<int> mNear;
};
