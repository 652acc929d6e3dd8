#include "model/Poly.h"

#include "kernel/Palette.h"
#include "kernel/Tolerance.h"
#include "model/CompoundPart.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/FaceVertCorners.h"
#include "model/Polytope4DCalls.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// The marks of the walks over the parts: a second analysis must not meet the first one's.
constexpr uint32_t kPartMarks = FaceVert::kVisitMark | FaceVert::kInvertMark | FaceVert::kOneSided;

// Colours the start's connected part (mark 0x100, which the caller clears); with onlySameColor
// only the elements of the start's colour change, but the walk passes through the others.
void FloodFillColor(FaceVert* start, const ColorRGB& color, bool onlySameColor)
{
    Poly* poly = start->mPoly;
    std::vector<FaceVert*> buffer(size_t(poly->mFaces.mCount) + size_t(poly->mVerts.mCount) + 1);
    const ColorRGB original = start->mColor;
    const int count = start->CollectConnected(buffer.data());
    for (int i = 0; i < count; ++i)
    {
        FaceVert* e = buffer[size_t(i)];
        if (onlySameColor && (e->mColor.r != original.r || e->mColor.g != original.g || e->mColor.b != original.b))
            continue;
        e->mColor = color;
        e->mBackColor = color;
    }
}

// The walk over the elements themselves, part by part, each oriented, then marked one-sided or
// turned over as it needs.
void WalkParts(Poly& poly, std::vector<FaceVert*>& buffer, int capacity, const ElementAreas& areas, bool& mixed)
{
    for (FaceVert* face = poly.mFaces.mFirst; face; face = face->mNext)
    {
        if (face->mFlags & FaceVert::kVisitMark)
            continue;
        CompoundPart* part = new CompoundPart;
        part->mFirstFace = face;
        if (poly.mLastPart)
            poly.mLastPart->mNext = part;
        else
            poly.mFirstPart = part;
        poly.mLastPart = part;

        double vertSum = 0.0;
        double faceSum = FindCompoundPart(part, face, buffer.data(), capacity, vertSum, mixed, areas);
        if (part->mFlags & CompoundPart::kOneSided)
            MarkCompoundPartOneSided(face, buffer.data(), capacity);
        else
        {
            const bool invertFaces = faceSum < -kTol;
            const bool invertVerts = vertSum < -kTol;
            if (invertFaces || invertVerts)
            {
                InvertCompoundPart(face, invertFaces, invertVerts, buffer.data(), capacity);
                faceSum = std::fabs(faceSum);
                vertSum = std::fabs(vertSum);
            }
            part->mVolume = faceSum / 3.0;
            poly.mVolume += part->mVolume;
            poly.mDualVolume += vertSum;
        }
        part->mNumEdges /= 2;
    }
}
}  // namespace

bool Poly::FindCompoundParts()
{
    // The areas read the corners, scattered over memory on a big model: worked out first over a
    // few threads, the walk only looks them up.
    std::vector<double> faceAreas(size_t(mFaces.mCount)), vertAreas(size_t(mVerts.mCount));
    ParallelForEachReadingCorners(mFaces, [&faceAreas](FaceVert* e) { faceAreas[size_t(e->mIndex)] = e->GetArea(); });
    ParallelForEachReadingCorners(mVerts, [&vertAreas](FaceVert* e) { vertAreas[size_t(e->mIndex)] = e->GetArea(); });
    return FindCompoundPartsWithAreas(*this, faceAreas, vertAreas);
}

bool FindCompoundPartsWithAreas(Poly& poly, const std::vector<double>& faceAreas, const std::vector<double>& vertAreas)
{
    CompoundPart::FreeList(poly.mFirstPart, poly.mLastPart);
    poly.mVolume = 0.0;
    poly.mDualVolume = 0.0;
    bool mixed = false;
    poly.GetSide(true).SetFaceAreas(&poly.mVerts, &vertAreas);
    const ElementAreas areas{faceAreas.data(), vertAreas.data()};
    // Over a compact table of the links where it can stand in for the walk over the elements: a
    // big model's elements lie scattered over memory, and the walk, one element after another, would
    // wait for each.
    std::vector<PartWalk> walks;
    if (faceAreas.size() == size_t(poly.mFaces.mCount) && vertAreas.size() == size_t(poly.mVerts.mCount) &&
        WalkPartsByTable(poly.mFaces, poly.mVerts, areas, walks))
    {
        for (const PartWalk& walk : walks)
        {
            CompoundPart* part = new CompoundPart;
            part->mFirstFace = walk.start;
            if (poly.mLastPart)
                poly.mLastPart->mNext = part;
            else
                poly.mFirstPart = part;
            poly.mLastPart = part;
            part->mNumFaces = walk.numFaces;
            part->mNumVerts = walk.numVerts;
            part->mNumEdges = walk.numSideEnds / 2;
            part->mVolume = walk.faceSum / 3.0;
            poly.mVolume += part->mVolume;
            poly.mDualVolume += walk.vertSum;
            mixed = walk.mixed;
        }
    }
    else
    {
        // The marks are this analysis's own: a second run must not meet the first run's.
        for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
            list->ParallelForEach([](FaceVert* e) { e->mFlags &= ~kPartMarks; });
        const int capacity = poly.mFaces.mCount + poly.mVerts.mCount;
        std::vector<FaceVert*> buffer(size_t(capacity > 0 ? capacity : 1));
        WalkParts(poly, buffer, capacity, areas, mixed);
        poly.ClearElementFlags(FaceVert::kVisitMark | FaceVert::kInvertMark);
    }
    poly.mDualVolume *= 1.0 / 3.0;
    if (IsZeroTol(poly.mVolume, kTol))
        poly.mVolume = 0.0;
    if (IsZeroTol(poly.mDualVolume, kTol))
        poly.mDualVolume = 0.0;
    return mixed;
}

void Poly::CalcSurfaceAreas()
{
    for (int side = 0; side < 2; ++side)
    {
        double sum = 0.0;
        for (const FaceType* type = mSides[side].mFirstFaceType; type; type = type->mNextFaceType)
            sum += type->mCount * type->mArea;
        (side == 0 ? mSurfaceArea : mDualSurfaceArea) = sum;
    }
}

int Poly::GetGenus() const
{
    if (mPolytope)
        return GetPolytope4DCalls().genus(*this);
    int genus = 1;
    for (const CompoundPart* part = mFirstPart; part; part = part->mNext)
        genus += part->GetGenus() - 1;
    return genus;
}

CompoundPart* Poly::FindPartOf(FaceVert* element)
{
    if (!element)
        return nullptr;
    std::vector<FaceVert*> buffer(size_t(mFaces.mCount) + size_t(mVerts.mCount) + 1);
    CompoundPart* found = nullptr;
    for (CompoundPart* part = mFirstPart; part && !found; part = part->mNext)
    {
        if (!part->mFirstFace || (part->mFirstFace->mFlags & FaceVert::kVisitMark))
            continue;
        part->mFirstFace->CollectConnected(buffer.data());
        if (element->mFlags & FaceVert::kVisitMark)
            found = part;
    }
    ClearElementFlags(FaceVert::kVisitMark);
    return found;
}

int Poly::ColorByPart()
{
    NextPaletteColor(nullptr, 0);
    int count = 0;
    for (CompoundPart* part = mFirstPart; part; part = part->mNext)
    {
        ColorRGB color;
        NextPaletteColor(&color, 0);
        if (part->mFirstFace && !(part->mFirstFace->mFlags & FaceVert::kVisitMark))
            FloodFillColor(part->mFirstFace, color, false);
        ++count;
    }
    ClearElementFlags(FaceVert::kVisitMark);
    return count;
}

void Poly::FillPartColor(FaceVert* start, const ColorRGB& color, bool onlySameColor)
{
    if (!start)
        return;
    FloodFillColor(start, color, onlySameColor);
    ClearElementFlags(FaceVert::kVisitMark);
}
