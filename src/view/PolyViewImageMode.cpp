// Image Mode in the model pane: the drags that move, turn, scale and stretch the image of the face
// under the mouse, the click that swaps the images of two faces, and the whole image drawn around
// the face with the outlines of the faces that show it.

#include "document/ImageSettingsUndo.h"
#include "document/ModelRecord.h"
#include "kernel/FaceImage.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "model/ElemList.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceImagePlacement.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "render/TextureImage.h"
#include "render/ImmediatePrimitives.h"
#include "view/ColorChanges.h"
#include "view/Picking.h"
#include "view/PolyView.h"

#include <GL/gl.h>

#include <cmath>

namespace
{
constexpr double kTurnRate = 0.005;    // radians per pixel
constexpr double kSizeRate = 1.006;    // factor per pixel
constexpr float kWholeImageAlpha = 0.3f;
constexpr float kOtherOutlineAlpha = 0.1f;
constexpr float kAxisAlpha = 0.5f;

// Set while the undo item of an image drag is open: the next button event closes it.
bool gImageEditOpen = false;
// The mouse action of that drag.
int gImageEditCode = 0;
// The image point under the mouse at the press, less the offsets then.
Vec2D gGrabbed;

FaceImage* ImageOf(const FaceVert* face)
{
    return face ? face->mImage.Get() : nullptr;
}

int UndoKindOfDrag(int code)
{
    switch (code)
    {
    case 35:
        return kUndoImageMove;
    case 36:
        return kUndoImageRotate;
    case 37:
        return kUndoImageScale;
    default:
        return kUndoImageStretch;
    }
}
}  // namespace

void CPolyView::CloseImageEdit()
{
    if (!gImageEditOpen)
        return;
    gImageEditOpen = false;
    // A turn ends on a side when snapping is on, inside the drag's undo step.
    Poly* poly = GetCurrentPoly();
    if (FaceImage* image = gImageEditCode == 36 && poly ? ImageOf(poly->mSelectedFace) : nullptr)
    {
        SettleImageOnSide(*image);
        NewView::InvalidateAll(false, false);
    }
    GetShell().CloseUndo();
}

FaceVert* CPolyView::PickImageFace(int x, int y)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || poly->mPolytope)
        return nullptr;
    PickRequest request;
    request.kind = kPickFacesAndCells;
    request.x = x;
    request.y = y;
    PickResult picked;
    const int kind = PickAt(request, &picked);
    if (!picked.element || (kind != kPickBaseFace && kind != kPickDualFace))
        return nullptr;
    return picked.element->AsFaceVert();
}

bool CPolyView::PointOnFaceAt(const FaceVert& face, int x, int y, Vec3D& point) const
{
    const Poly* poly = GetCurrentPoly();
    if (!poly || !(poly->mDisplayScale > 0.0))
        return false;
    Vec3D origin, direction;
    GetPickRay(origin, direction, x, y);
    const Transform3D frame = face.GetLocalFrame(false);
    Vec3D normal, onPlane, toPlane;
    frame.m.GetColumn(normal, 2);
    Vec3Scale(onPlane, frame.t, poly->mDisplayScale);
    Vec3Sub(toPlane, onPlane, origin);
    const double along = Vec3Dot(normal, direction);
    // Seen edge-on, the face gives no point to hold.
    if (std::fabs(along) < 1e-9)
        return false;
    Vec3AddScaled(point, origin, Vec3Dot(normal, toPlane) / along, direction);
    Vec3Scale(point, point, 1.0 / poly->mDisplayScale);
    return true;
}

bool CPolyView::ImageModePress(int code, int x, int y)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || poly->mPolytope)
        return true;
    FaceVert* previous = poly->mSelectedFace;
    FaceVert* face = PickImageFace(x, y);
    if (code == 40)
    {
        if (!face)
            return true;
        if (face != previous)
            poly->SelectElement(face, false);
        FaceImage* mine = ImageOf(face);
        FaceImage* theirs = ImageOf(previous);
        if (previous && previous != face && mine != theirs)
            SwapFaceImages(*poly, *previous, *face);
        NewView::InvalidateAll(false, false);
        return true;
    }
    FaceVert* target = face ? face : previous;
    FaceImage* image = ImageOf(target);
    // The item records the image of the face clicked, before the click makes it the image's owner.
    if (image)
    {
        ImageSettingsUndo::ScopedElement scope(target);
        GetShell().AddUndo(UndoKindOfDrag(code), false);
        gImageEditOpen = true;
        gImageEditCode = code;
    }
    if (face && face != previous)
        poly->SelectElement(face, false);
    if (!image)
        return true;
    // The face clicked places the image from now on.
    image->mOwner = target;
    Vec3D point;
    if (code == 35 && PointOnFaceAt(*target, x, y, point))
    {
        const Vec2D at = ImageFramePoint(*image, *target, point);
        gGrabbed = Vec2D{at.x - image->mUOffset, at.y - image->mVOffset};
    }
    NewView::InvalidateAll(false, false);
    return true;
}

void CPolyView::ImageModeDrag(int code, int x, int y, float dx, float dy)
{
    Poly* poly = GetCurrentPoly();
    FaceVert* face = poly && !poly->mPolytope ? poly->mSelectedFace : nullptr;
    FaceImage* image = ImageOf(face);
    if (!image)
        return;
    switch (code)
    {
    case 35:
    {
        Vec3D point;
        if (!PointOnFaceAt(*face, x, y, point))
            return;
        const Vec2D at = ImageFramePoint(*image, *face, point);
        SetImageOffset(*image, at.x - gGrabbed.x, at.y - gGrabbed.y, GetViewRadius(0));
        SetStatusText("Image offset: (%.3f, %.3f)", image->mUOffset, image->mVOffset);
        break;
    }
    case 36:
        RotateImage(*image, (-double(dx) - dy) * kTurnRate);
        break;
    case 37:
        image->mHeight *= std::pow(kSizeRate, double(dx) - dy);
        SetStatusText("Image size: %.3f", image->mHeight);
        break;
    case 38:
        image->mStretch *= std::pow(kSizeRate, double(dx) - dy);
        break;
    default:
        return;
    }
    NewView::InvalidateAll(false, false);
}

void CPolyView::SwapFaceImages(Poly& poly, FaceVert& a, FaceVert& b)
{
    GetShell().AddUndo(kUndoImageSwap, false);
    FaceImage* first = ImageOf(&a);
    FaceImage* second = ImageOf(&b);
    // Held while neither slot has it, so that it neither goes nor gives up its texture.
    if (first)
    {
        first->AddUser();
        first->UseTexture();
    }
    a.mImage.Set(second);
    b.mImage.Set(first);
    // An image placed by the face it left is placed by the face it went to.
    if (second && second->mOwner == &b)
        second->mOwner = &a;
    if (first)
    {
        if (first->mOwner == &a)
            first->mOwner = &b;
        first->UnuseTexture();
        FaceImage::Release(first);
    }
    FaceColorsChanged(&poly, true);
}

void CPolyView::DrawWholeImage(Poly& poly)
{
    FaceVert* selected = poly.mSelectedFace;
    FaceImage* image = ImageOf(selected);
    if (!image || !ShowWholeImage() || IsPicking() || ::GetMouseMode() != kMouseModeImage)
        return;
    WholeImageRect rect;
    if (!GetWholeImageRect(*image, GetViewRadius(0), poly.mDisplayScale, mExplosion, rect))
        return;
    const bool depthMask = SetDepthMask(false);
    const int blend = PushBlendMode(2);
    const bool lighting = SetLighting(false);
    if (rect.wraps)
    {
        SetMaterialColor4f(1.0f, 1.0f, 1.0f, kAxisAlpha);
        BeginPrimitive(GL_LINES);
        PrimitiveVertex(rect.axisFrom.x, rect.axisFrom.y, rect.axisFrom.z);
        PrimitiveVertex(rect.axisTo.x, rect.axisTo.y, rect.axisTo.z);
        EndPrimitive();
    }
    if (selected->IsVert() == poly.mShowDual && selected->mList)
    {
        auto outline = [&](const FaceVert& face, float alpha) {
            SetMaterialColor4f(1.0f, 1.0f, 1.0f, alpha);
            BeginPrimitive(GL_LINE_LOOP);
            for (const Vec3D& p : ImageOutlineInRect(*image, face, rect.corner00, rect.corner10, rect.corner01))
                PrimitiveVertex(p.x, p.y, p.z);
            EndPrimitive();
        };
        for (const FaceVert* f = selected->mList->mFirst; f; f = f->mNext)
            if (f != selected && f->mImage.Get() == image)
                outline(*f, kOtherOutlineAlpha);
        outline(*selected, 1.0f);
    }
    SetLighting(lighting);
    SetMaterialColor4f(1.0f, 1.0f, 1.0f, kWholeImageAlpha);
    float minUV[2], maxUV[2];
    image->GetImageBounds(minUV, maxUV);
    BindFaceImageTexture(image, false);
    BeginPrimitive(GL_QUADS);
    glNormal3d(rect.normal.x, rect.normal.y, rect.normal.z);
    glTexCoord2f(minUV[0], minUV[1]);
    PrimitiveVertex(rect.corner00.x, rect.corner00.y, rect.corner00.z);
    glTexCoord2f(maxUV[0], minUV[1]);
    PrimitiveVertex(rect.corner10.x, rect.corner10.y, rect.corner10.z);
    glTexCoord2f(maxUV[0], maxUV[1]);
    PrimitiveVertex(rect.corner11.x, rect.corner11.y, rect.corner11.z);
    glTexCoord2f(minUV[0], maxUV[1]);
    PrimitiveVertex(rect.corner01.x, rect.corner01.y, rect.corner01.z);
    EndPrimitive();
    UnbindFaceImageTexture(image);
    PopBlendMode(blend);
    SetDepthMask(depthMask);
}
