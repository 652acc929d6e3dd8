#pragma once

#include "kernel/Tolerance.h"
#include "kernel/Vec3D.h"
#include "model/ElementLookup.h"
#include "model/SimplePoly.h"

#include <algorithm>
#include <cstdint>

// What the rotation axis tester's walk and the pass that packs its tables share.
namespace rotation_axis
{
inline bool NormalFits(const Vec3D& a, const Vec3D& b)
{
    return Vec3Equal(a, b, kTol) || Vec3EqualNeg(a, b, kTol);
}

// The element's place in its array of count; -1 elsewhere. Compared as addresses, with the size a
// constant: the test asks for every element it meets.
template <class T>
int PlaceInModelArray(const T* e, const T* first, int count)
{
    const uintptr_t offset = uintptr_t(e) - uintptr_t(first);
    return first && offset < sizeof(T) * size_t(std::max(count, 0)) ? int(offset / sizeof(T)) : -1;
}

// Whether no two faces round v can be the image of one face, nor v share its place. A face matches
// another only with its normal within kTol of the other's (or its opposite): when the normals round
// v lie further apart than twice that, no two faces there can match one image, nor a face its
// neighbour in place.
template <typename NormalOf>
bool ImagesUniqueAt(const SimpleVert& v, NormalOf normalOf)
{
    auto apart = [](const Vec3D& a, const Vec3D& b) {
        return !Vec3Equal(a, b, 2.0 * kTol) && !Vec3EqualNeg(a, b, 2.0 * kTol);
    };
    if (v.mFlags & SimpleElem::kTemp)
        return true;
    if ((v.mNextCoincident && v.mNextCoincident != &v) || v.mNum > ElementLookup::kFewEntries)
        return false;
    for (int a = 0; a < v.mNum; ++a)
    {
        const SimpleFace* f = v.GetFace(a);
        if (!f)
            continue;
        const Vec3D& fn = normalOf(f);
        for (int b = a + 1; b < v.mNum; ++b)
        {
            const SimpleFace* g = v.GetFace(b);
            if (g && !apart(fn, normalOf(g)))
                return false;
        }
    }
    return true;
}

// A packed row's length, or kOnRecord, in the low bits of its element's meta byte.
constexpr uint8_t kRowLength = 0x0f;
constexpr uint8_t kOnRecord = 0x0f;
constexpr uint8_t kMetaDone = 0x10;
constexpr uint8_t kMetaTemp = 0x20;
constexpr uint8_t kMetaRing = 0x40;  // other vertices share this one's place

}  // namespace rotation_axis
