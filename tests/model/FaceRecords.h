#pragma once

#include "model/SimplePoly.h"

#include <cstdint>
#include <vector>

// Faces by corner index, with every face and vertex flag: what an operation on faces may change.
struct FaceRecords
{
    std::vector<std::vector<int>> faces;
    std::vector<uint32_t> faceFlags, vertFlags;

    explicit FaceRecords(const SimplePoly& poly)
    {
        for (int f = 0; f < poly.mNumFaces; ++f)
        {
            std::vector<int> corners;
            for (int k = 0; k < poly.mFaces[f].mNum; ++k)
                corners.push_back(poly.mFaces[f].GetVert(k)->GetIndex());
            faces.push_back(corners);
            faceFlags.push_back(poly.mFaces[f].mFlags);
        }
        for (int i = 0; i < poly.mNumVerts; ++i)
            vertFlags.push_back(poly.mVerts[i].mFlags);
    }
    bool operator==(const FaceRecords& o) const = default;
};
