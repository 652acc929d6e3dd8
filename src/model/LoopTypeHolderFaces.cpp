#include "kernel/DiagramOutline.h"
#include "kernel/FaceImage.h"
#include "kernel/LoopType.h"
#include "kernel/LoopTypeHolder.h"
#include "kernel/SceneDrawer.h"
#include "model/FaceImagePlacement.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/StellationOptions.h"

// The drawing of a model face's areas reads the model (elements, the augmentation, face types), so
// it lives here rather than with the rest of the holder in the kernel.

namespace
{
// Item types of a pick of a face's areas.
constexpr int kAreaPickFace = 0;
constexpr int kAreaPickVertex = 1;

const FaceVert* AsElement(const void* owner)
{
    return static_cast<const FaceVert*>(owner);
}

bool AllOwnersHidden(const LoopType& type, int kind)
{
    for (int32_t i = 0; i < type.mOwnerCount; ++i)
        if (!type.mOwners[i].IsHidden(kind, nullptr))
            return false;
    return true;
}

// While the preview shows the added solid on the target faces, an area made only of faces the
// copies cover is left out.
bool CoveredByPreview(const LoopType& type, const PolyAugmentation& augmentation)
{
    for (int32_t i = 0; i < type.mOwnerCount; ++i)
        if (!augmentation.PreviewCovers(AsElement(type.mOwners[i].mOwner)))
            return false;
    return true;
}
}  // namespace

void LoopTypeHolder::DrawFace(const FaceVert* face, const Transform3D& frame, const Vec3D& offset,
                              double explodeScale, bool picking, bool selectedOnly, const ColorRGB* overrideColor,
                              const DiagramOutline& outline) const
{
    if (!face || !mLoopTypes || !outline.mLoopTypeTriangles || !outline.mPoints)
        return;
    SceneDrawer& drawer = CurrentSceneDrawer();
    const int kind = outline.mOwnerKind;

    Vec3D centre;
    Vec3Add(centre, face->mCentre, offset);
    Vec3Scale(centre, centre, explodeScale);
    // The side facing the viewer matters only to a ring whose sides differ in colour and to the
    // queue of a hull face's translucent rings: asking otherwise would tie the drawing to the camera.
    const bool hull = (face->mFlags & FaceVert::kConvexHull) != 0 && !selectedOnly;
    bool sidesDiffer = false;
    for (int32_t k = 0; k < outline.mLoopTypeCount && !sidesDiffer; ++k)
    {
        const LoopType& type = mLoopTypes[k];
        const ColorRGB& a = type.mColor1;
        const ColorRGB& b = type.mColor2;
        sidesDiffer = (!overrideColor && (a.r != b.r || a.g != b.g || a.b != b.b)) ||
                      (hull && (type.mOpacity < 1.0f || type.mImageOwner));
    }
    const bool facing = !sidesDiffer || drawer.IsFacingViewer(centre, face->mZAxis);
    const bool front = facing || drawer.DrawsBacksAsFronts();
    unsigned flags = selectedOnly ? kTriangleDrawNow : 0u;
    if (face->mFlags & FaceVert::kConvexHull)
        flags |= facing ? kTriangleQueueAfter : kTriangleQueueBefore;
    const PolyAugmentation* augmentation = face->mPoly ? face->mPoly->mAugmentation.get() : nullptr;
    const bool preview = augmentation && augmentation->PreviewHidesAttachFaces(drawer.ShellView());

    for (int32_t k = 0; k < outline.mLoopTypeCount; ++k)
    {
        const LoopType& type = mLoopTypes[k];
        if (type.mOpacity == 0.0f || (selectedOnly && !type.IsSelected(kind, nullptr)))
            continue;
        if (picking && AllOwnersHidden(type, kind))
            continue;
        if (preview && CoveredByPreview(type, *augmentation))
            continue;
        if (picking)
        {
            const FaceVert* target = AsElement(type.NextOwner(kind, nullptr));
            drawer.SetGLSelectionItem(target && target->IsVert() ? kAreaPickVertex : kAreaPickFace, FaceVert::GetIndex(target));
        }

        bool forceWhite = selectedOnly;
        FaceImage* image = nullptr;
        FaceTexMapping mapping;
        if (!selectedOnly && type.mImageOwner && !overrideColor)
        {
            // The image lies as its owner places it, whichever face of the ring is drawn.
            const FaceVert* imageOwner = AsElement(type.mImageOwner);
            image = imageOwner->mImage.Get();
            if (image)
            {
                image->PrepareTexCoords(mapping, ImageFaceFrame(*image, *imageOwner));
                if (!(image->mFlags & FaceImage::kUseFaceColor))
                    forceWhite = true;
            }
        }
        ColorRGB color;
        bool unlit = false;
        if (overrideColor)
            color = *overrideColor;
        else
            unlit = type.GetColor(color, forceWhite, front, kind, nullptr);
        const float rgba[4] = {color.r, color.g, color.b, selectedOnly ? 0.5f : type.mOpacity};

        const LoopTypeTriangles& t = outline.mLoopTypeTriangles[k];
        for (int32_t i = 0; i + 2 < t.mCount; i += 3)
        {
            Vec3D inPlane[3];
            Vec3D corners[3];
            bool inside = true;
            for (int c = 0; c < 3 && inside; ++c)
            {
                const int32_t index = t.mIndices[i + c];
                inside = index >= 0 && index < outline.mPointCount;
                if (!inside)
                    break;
                const Vec2D& p = outline.mPoints[index];
                frame.Apply(inPlane[c], Vec3D{p.x, p.y, 0.0});
                Vec3Add(corners[c], inPlane[c], offset);
            }
            if (inside)
                drawer.AddTriangle(corners, face->mZAxis, rgba, flags, explodeScale, image, image ? &mapping : nullptr,
                                   image ? inPlane : nullptr);
        }
        if (unlit)
            drawer.UseRainbowLights(false);
        if (picking)
            drawer.ClearGLSelectionItem();
    }
}
