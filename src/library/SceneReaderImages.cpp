// Reading a scene: the images on faces and vertices, each found by its file and placed as the file
// says.

#include "library/SceneReadState.h"

#include "kernel/ColorRGB.h"
#include "kernel/FaceImage.h"
#include "kernel/Paths.h"
#include "kernel/Progress.h"
#include "library/SceneTokens.h"
#include "model/ElemList.h"
#include "model/FaceImagePlacement.h"
#include "model/FaceVert.h"
#include "model/Poly.h"

#include <cmath>

namespace
{
bool Finite(double v)
{
    return std::isfinite(v);
}
}  // namespace

void SceneReader::ReadImage(bool withBorder)
{
    ioFile* f = F();
    std::string path = ioReadString(f, false);
    // Before 8.5 every image was planar.
    const int projection = ioCompareVersion(f, 8, 5) >= 0 ? ioReadEnum(f, kImageProjectionNames) : 1;
    const int wrap = ioReadEnum(f, kImageBoundaryNames);
    const int element = ioReadInt(f);
    const int border = withBorder ? ioReadInt(f) : -1;
    // The sub-items that follow belong to this image, or to none when it cannot be made.
    mImage = nullptr;
    mImageElement = nullptr;
    if (f->mValueMissing || (mOptions & (kSceneModelOnly | kSceneReadBack)) || mPoly->mPolytope)
        return;
    if (!ShowProgress(0.1, "Reading image '%s'", GetFileNamePart(path.c_str())))
    {
        mCancelled = true;
        mOk = false;
        return;
    }
    if (projection < 0 || projection > FaceImage::kProjectSpherical || ioEnumIndex(kImageBoundaryNames, wrap) < 0)
        return;
    FaceVert* owner = element < mPoly->mFaces.mCount ? Element(mPoly->mFaces, element)
                                                      : Element(mPoly->mVerts, element - mPoly->mFaces.mCount);
    if (!owner)
        return;

    // Files from other systems: "\" separators and drive prefixes. A relative path is taken from the
    // model file's folder.
    NormaliseSlashes(path);
    path.erase(0, DrivePrefixLength(path.c_str()));
    const std::string folder = GetFolderPart(mPath.c_str());
    if (!path.empty() && !IsSlash(path[0]) && !folder.empty())
        path = folder + path;
    std::string found;
    if (!mImageFolders.LocateFile(found, path.c_str(), folder.c_str()) || !PathExists(found.c_str()))
        return;

    float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (border >= 0)
    {
        ColorRGB c;
        ColorFromRGB(c, uint32_t(border) & 0xFFFFFFu);
        color[0] = c.r;
        color[1] = c.g;
        color[2] = c.b;
    }
    FaceImage* image = mHost.NewFaceImage(found, projection, wrap, owner, border >= 0 ? color : nullptr);
    if (!image)
        return;
    mImagesMade.push_back(image);
    image->OrientTowards(false, owner->mXAxis, owner->GetNormal());
    mImage = image;
    mImageElement = owner;
}

void SceneReader::ReadImageItem(int token)
{
    ioFile* f = F();
    switch (token)
    {
    case kTokImage:
    case kTokImageWithBorder:
        ReadImage(token == kTokImageWithBorder);
        return;
    case kTokImageAxes:
    {
        Vec3D a, b;
        ioReadVec3(f, a);
        ioReadVec3(f, b);
        if (mImage && AllFinite(a) && AllFinite(b))
            mImage->OrientTowards(false, a, b);
        return;
    }
    case kTokApplySeparately:
        if (mImage)
            mImage->mProjection = FaceImage::kProjectEachFace;
        return;
    case kTokKeepImageUpright:
    case kTokUseColorToo:
    case kTokImageFlip:
        if (mImage)
            mImage->mFlags |= token == kTokKeepImageUpright ? FaceImage::kKeepUpright
                              : token == kTokUseColorToo    ? FaceImage::kUseFaceColor
                                                            : FaceImage::kFlip;
        return;
    case kTokImageOffset:
    {
        const double x = ioReadDouble(f);
        const double y = ioReadDouble(f);
        if (mImage && Finite(x) && Finite(y))
        {
            mImage->mUOffset = x;
            mImage->mVOffset = y;
        }
        return;
    }
    case kTokImageRotation:
    {
        const double angle = ioReadDouble(f);
        if (mImage && Finite(angle))
            ResetImagePlacement(*mImage, angle);
        return;
    }
    case kTokImageHeight:
    case kTokImageStretch:
    {
        const double value = ioReadDouble(f);
        if (mImage && Finite(value) && value > 0.0)
            (token == kTokImageHeight ? mImage->mHeight : mImage->mStretch) = value;
        return;
    }
    case kTokImageFaces:
    {
        if (mImage && mImageElement && ioCompareVersion(f, 8, 7) < 0)
        {
            // Older files measured the offset from the placement's origin, not from the element.
            const Transform3D placement = GetImagePlacement(*mImage, *mImageElement);
            Vec3D d = mImageElement->mCentre;
            d.x -= placement.t.x;
            d.y -= placement.t.y;
            d.z -= placement.t.z;
            Vec3D x, y;
            placement.m.GetColumn(x, 0);
            placement.m.GetColumn(y, 1);
            const double scale = mImage->GetScale();
            if (scale != 0.0 && mImage->mHeight != 0.0)
            {
                mImage->mUOffset += Vec3Dot(d, x) / scale;
                mImage->mVOffset += Vec3Dot(d, y) / mImage->mHeight;
            }
        }
        const int numFaces = mPoly->mFaces.mCount;
        FaceImage* image = mImage;
        ReadRuns(image ? numFaces + mPoly->mVerts.mCount : 0, [&](int i) {
            FaceVert* e = i < numFaces ? Element(mPoly->mFaces, i) : Element(mPoly->mVerts, i - numFaces);
            if (e)
                e->mImage.Set(image);
        });
        return;
    }
    default:
        return;
    }
}

void SceneReader::ReleaseUnusedImages()
{
    for (FaceImage* image : mImagesMade)
        if (image->GetUserCount() == 0)
        {
            image->AddUser();
            FaceImage::Release(image);
        }
    mImagesMade.clear();
    mImage = nullptr;
    mImageElement = nullptr;
}
