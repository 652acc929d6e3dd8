#include "document/ImageSettingsUndo.h"

#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "kernel/FaceImage.h"
#include "model/FaceImagePlacement.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "render/TextureImage.h"

#include <algorithm>
#include <cstring>

namespace
{
using Settings = ImageSettingsUndo::Settings;

const void* gScopedElement = nullptr;

// Faces, then vertices, in list order; null past the end.
FaceVert* ElementAt(Poly& poly, int index)
{
    for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
        for (FaceVert* e = list->mFirst; e; e = e->mNext)
            if (index-- == 0)
                return e;
    return nullptr;
}

int IndexOfElement(Poly& poly, const void* element)
{
    int index = 0;
    for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
        for (FaceVert* e = list->mFirst; e; e = e->mNext, ++index)
            if (e == element)
                return index;
    return -1;
}

Poly* Current3DPoly()
{
    Poly* poly = GetCurrentPoly();
    return poly && !poly->mPolytope && !(poly->mFlags & Poly::kIs4D) ? poly : nullptr;
}

Settings Read(Poly& poly, const FaceImage& image)
{
    Settings s;
    s.owner = IndexOfElement(poly, image.mOwner);
    s.flags = image.mFlags;
    s.projection = image.mProjection;
    s.wrap = image.mWrap;
    if (const TextureImage* t = GetFaceImageTexture(&image))
        std::copy(t->mBorderColor, t->mBorderColor + 3, s.borderColor);
    s.uOffset = image.mUOffset;
    s.vOffset = image.mVOffset;
    s.rotationAngle = image.mRotationAngle;
    s.snappedAngle = image.mSnappedAngle;
    s.placement = image.mPlacement;
    s.rotation = image.mRotation;
    s.height = image.mHeight;
    s.stretch = image.mStretch;
    return s;
}

void Write(Poly& poly, FaceImage& image, const Settings& s)
{
    if (FaceVert* owner = ElementAt(poly, s.owner))
        image.mOwner = owner;
    image.mFlags = (s.flags & ~FaceImage::kCountMark) | (image.mFlags & FaceImage::kCountMark);
    const TextureImage* t = GetFaceImageTexture(&image);
    const bool sameBorder = t && std::equal(s.borderColor, s.borderColor + 3, t->mBorderColor);
    if (image.mProjection != s.projection || image.mWrap != s.wrap || !sameBorder)
    {
        image.mProjection = s.projection;
        SetFaceImageWrap(&image, s.wrap, s.borderColor[0] < 0.0f ? nullptr : s.borderColor);
    }
    image.mUOffset = s.uOffset;
    image.mVOffset = s.vOffset;
    image.mRotationAngle = s.rotationAngle;
    image.mSnappedAngle = s.snappedAngle;
    image.mPlacement = s.placement;
    image.mRotation = s.rotation;
    image.mHeight = s.height;
    image.mStretch = s.stretch;
}

bool SameTransform(const Transform3D& a, const Transform3D& b)
{
    return std::equal(a.m.m, a.m.m + 9, b.m.m) && a.t.x == b.t.x && a.t.y == b.t.y && a.t.z == b.t.z;
}

bool Same(const Settings& a, const Settings& b)
{
    return a.owner == b.owner && a.flags == b.flags && a.projection == b.projection && a.wrap == b.wrap &&
           std::equal(a.borderColor, a.borderColor + 3, b.borderColor) && a.uOffset == b.uOffset &&
           a.vOffset == b.vOffset && a.rotationAngle == b.rotationAngle && a.snappedAngle == b.snappedAngle &&
           SameTransform(a.placement, b.placement) && SameTransform(a.rotation, b.rotation) &&
           a.height == b.height && a.stretch == b.stretch;
}
}  // namespace

ImageSettingsUndo::ScopedElement::ScopedElement(const void* element) : mPrevious(gScopedElement)
{
    gScopedElement = element;
}

ImageSettingsUndo::ScopedElement::~ScopedElement()
{
    gScopedElement = mPrevious;
}

ImageSettingsUndo* ImageSettingsUndo::Capture(int kind)
{
    Poly* poly = Current3DPoly();
    FaceVert* face = nullptr;
    if (poly && gScopedElement)
        face = ElementAt(*poly, IndexOfElement(*poly, gScopedElement));
    else if (poly)
        face = poly->GetStellationFace();
    FaceImage* image = face ? face->mImage.Get() : nullptr;
    if (!image)
        return nullptr;
    auto* item = new ImageSettingsUndo(kind);
    item->mFace = IndexOfElement(*poly, face);
    item->mSettings = Read(*poly, *image);
    return item;
}

bool ImageSettingsUndo::CloseUndo()
{
    Poly* poly = Current3DPoly();
    FaceVert* face = poly ? ElementAt(*poly, mFace) : nullptr;
    FaceImage* image = face ? face->mImage.Get() : nullptr;
    return image && !Same(Read(*poly, *image), mSettings);
}

bool ImageSettingsUndo::Apply(bool /*undo*/)
{
    Poly* poly = Current3DPoly();
    FaceVert* face = poly ? ElementAt(*poly, mFace) : nullptr;
    FaceImage* image = face ? face->mImage.Get() : nullptr;
    if (!image)
        return false;
    Settings current = Read(*poly, *image);
    Write(*poly, *image, mSettings);
    // A side item keeps its placing element where it was.
    if (IsSideItem())
        current.owner = mSettings.owner;
    mSettings = current;
    MarkDiagramColorsChanged();
    return true;
}
