#include "model/FaceType.h"

#include "kernel/FaceDiagram.h"
#include "kernel/KitPanelShape.h"
#include "kernel/Tolerance.h"
#include "model/DiagramMap.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymGroup.h"

#include <cmath>
#include <vector>

namespace
{
double SideOfMirrorLine(const Vec2D& dir, const Vec2D& p)
{
    return dir.y * p.x - dir.x * p.y;
}

const SymGroup* GroupOfType(const FaceType* type)
{
    return type->mPoly ? type->mPoly->mGroup.get() : nullptr;
}
}  // namespace

FaceType::FaceType(Poly* poly, Stellation* stellation, int typeId, int index)
    : mPoly(poly), mTypeId(typeId), mIndex(index), mStellation(stellation)
{
}

FaceType::~FaceType() = default;

DiagramOutline& FaceType::MorphOutline()
{
    if (!mMorphOutline)
        mMorphOutline = std::make_unique<DiagramOutline>();
    return *mMorphOutline;
}

const DiagramOutline& FaceType::GetMorphOutline() const
{
    static const DiagramOutline empty;
    return mMorphOutline ? *mMorphOutline : empty;
}

bool FaceType::HasEarlierMirror() const
{
    return mMirrorFace && mMirrorFace->mIndex < mIndex;
}

void FaceType::AddFace(FaceVert* face)
{
    if (!face)
        return;
    face->mNextOfType = nullptr;
    face->mFaceType = this;
    if (mLastFace)
        mLastFace->mNextOfType = face;
    else
        mFirstFace = face;
    mLastFace = face;
    ++mCount;
}

FaceVert* FaceType::GetElementListHead() const
{
    if (!mFirstFace)
        return nullptr;
    if (mFirstFace->mList)
        return mFirstFace->mList->mFirst;
    if (!mPoly)
        return nullptr;
    return mFirstFace->IsVert() ? mPoly->mVerts.mFirst : mPoly->mFaces.mFirst;
}

bool FaceType::IsPanelShape()
{
    if (mFlags & (kFaceTypePanelShape | kFaceTypeNotPanelShape))
        return (mFlags & kFaceTypePanelShape) != 0;
    const FaceVert* face = mFirstFace;
    if (!face)
        return false;
    std::vector<Vec3D> corners;
    const int n = face->mNumSides;
    // Larger outlines are no panel; they need no corners to say so.
    for (int i = 0; i < n && n <= 12; ++i)
    {
        const FaceVert* corner = face->mNeighbours[(face->mFlags & FaceVert::kReversed) ? n - 1 - i : i];
        if (!corner)
            break;
        corners.push_back(corner->mPoint);
    }
    if (int(corners.size()) != n)
    {
        mFlags |= kFaceTypeNotPanelShape;
        return false;
    }
    return IsPanelShape(corners, face->GetNormal());
}

bool FaceType::IsPanelShape(std::span<const Vec3D> firstFaceCorners, const Vec3D& normal)
{
    if (mFlags & kFaceTypePanelShape)
        return true;
    if (mFlags & kFaceTypeNotPanelShape)
        return false;
    if (firstFaceCorners.empty())
        return false;

    // The panel test may turn a rhombus to start at an acute corner: work on a copy.
    std::vector<Vec3D> corners(firstFaceCorners.begin(), firstFaceCorners.end());
    int rhombus = 0;
    if (corners.size() <= 12 && IsKitPanelShape(int(corners.size()), corners.data(), normal, &rhombus))
    {
        mFlags |= kFaceTypePanelShape;
        if (rhombus)
            mFlags |= kFaceTypeRhombusPanel;
        return true;
    }
    mFlags |= kFaceTypeNotPanelShape;
    return false;
}

Vec2D FaceType::ReflectPoint(const Vec2D& p) const
{
    DiagramMap map;
    if (!DiagramMap::Reflection(mMirrorDir, map))
        return p;
    return map.Apply(p);
}

bool FaceType::IsOnMirror(const Vec2D& p) const
{
    return std::fabs(SideOfMirrorLine(mMirrorDir, p)) <= kSymTol;
}

bool FaceType::IsLeftOfMirror(const Vec2D& p) const
{
    return SideOfMirrorLine(mMirrorDir, p) < kSymTol;
}

const SymAxis* FaceType::FindNormalAxis() const
{
    const SymGroup* group = GroupOfType(this);
    if (!group || !mFirstFace)
        return nullptr;
    const Vec3D& normal = mFirstFace->mZAxis;
    for (int s = 0; s < group->mNumAxisSets; ++s)
    {
        const SymAxisSet& set = group->mAxisSets[s];
        if (set.mOrder % 2 != 0)
            continue;
        for (int i = 0; i < set.mNumAxes; ++i)
        {
            const double cosine = std::fabs(Vec3Dot(set.mAxes[i].mDir, normal));
            if (cosine >= 0.999999 && cosine <= 1.000001)
                return &set.mAxes[i];
        }
    }
    return nullptr;
}

const SymAxis* FaceType::FindHemiAxis() const
{
    const SymGroup* group = GroupOfType(this);
    if (!group || !mFirstFace)
        return nullptr;
    const Vec3D& normal = mFirstFace->mZAxis;
    for (int s = 0; s < group->mNumAxisSets; ++s)
    {
        const SymAxisSet& set = group->mAxisSets[s];
        if (set.mOrder % 2 != 0)
            continue;
        for (int i = 0; i < set.mNumAxes; ++i)
            if (std::fabs(Vec3Dot(set.mAxes[i].mDir, normal)) <= kSymTol)
                return &set.mAxes[i];
    }
    return nullptr;
}
