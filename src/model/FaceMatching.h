#pragma once

#include "kernel/Mat3.h"
#include "kernel/Tolerance.h"
#include "kernel/Vec3D.h"

// Whether m carries face f onto face other, read through any reader of a model: its records, or
// compact tables of them made for a walk over a big model. normal and first are m applied to f's
// normal and first corner; reversed (when asked) tells whether the corners run backwards.
// A reader r gives, for its Vert and Face handles: r.VertNum(v), r.Pos(v), r.InRing(v) (whether
// other vertices share v's place), r.CentroidSum(v) (SumFaceCentroids), r.FaceNum(f),
// r.Normal(f), r.Corner(f, i) and r.IsNone(v).
template <class Reader>
bool FaceMatchesUnder(const Reader& r, typename Reader::Face f, typename Reader::Face other, const Vec3D& normal,
                      const Vec3D& first, const Mat3& m, bool* reversed = nullptr)
{
    const int n = r.FaceNum(f);
    if (r.FaceNum(other) != n)
        return false;
    const Vec3D& otherNormal = r.Normal(other);
    if (!Vec3Equal(otherNormal, normal, kTol) && !Vec3EqualNeg(otherNormal, normal, kTol))
        return false;
    if (n == 0)
        return true;
    // Vertices that share a place are told apart by the faces around them.
    auto sameSums = [&](typename Reader::Vert a, typename Reader::Vert b) {
        Vec3D image;
        m.Transform(image, r.CentroidSum(a));
        return Vec3Equal(image, r.CentroidSum(b), kSymTol);
    };
    // Corner j of f must go to corner at of other: in place under m, with as many faces.
    auto cornerMatches = [&](int j, int at) {
        const typename Reader::Vert p = r.Corner(f, j);
        const typename Reader::Vert q = r.Corner(other, at);
        if (r.IsNone(p) || r.IsNone(q) || r.VertNum(p) != r.VertNum(q))
            return false;
        Vec3D image;
        m.Transform(image, r.Pos(p));
        if (!Vec3Equal(image, r.Pos(q), kTol))
            return false;
        return !r.InRing(p) || sameSums(p, q);
    };
    const typename Reader::Vert q = r.Corner(f, 0);
    if (r.IsNone(q))
        return false;
    for (int i = 0; i < n; ++i)
    {
        const typename Reader::Vert g = r.Corner(other, i);
        if (r.IsNone(g) || !Vec3Equal(r.Pos(g), first, kTol) || r.VertNum(q) != r.VertNum(g))
            continue;
        if (r.InRing(q) && !sameSums(q, g))
            continue;
        for (int d : {1, -1})
        {
            bool all = true;
            for (int j = 1; j < n && all; ++j)
                all = cornerMatches(j, ((i + d * j) % n + n) % n);
            if (all)
            {
                if (reversed)
                    *reversed = d == -1;
                return true;
            }
        }
    }
    return false;
}
