#pragma once

#include "kernel/Transform3D.h"
#include "kernel/Vec2D.h"

#include <vector>

class FaceImage;
class FaceVert;
class Poly;

// Where an image lies on the faces of a model: its frame on a face, its rotation with snapping, and
// the fits that size it around or within faces and the model. Called by the Image menu, the image
// lists and the Image Mode drags; the texture mapping reads the frame when the faces are drawn.

// The face an image is placed by; null for an image owned by a 4D cell.
FaceVert* ImageOwnerFace(const FaceImage& image);

// The image's frame on the face before its own rotation: the face's frame for an image projected
// onto each face (mirrored on mirror-image face types, or turned up the camera's up axis when kept
// upright), the stored placement otherwise.
Transform3D ImageFaceFrame(const FaceImage& image, const FaceVert& face);
// The frame with the image's rotation inside the image plane.
Transform3D GetImagePlacement(const FaceImage& image, const FaceVert& face);

// Sets the rotation to the angle, snapped to a quarter turn (kept upright) or to the owner face's
// nearest side when snapping to edges is on.
void ResetImagePlacement(FaceImage& image, double angle);
// A picture projected onto each face starts upright on the face as seen with that up direction:
// its top towards up (snapped to a side as ResetImagePlacement snaps). A face lying across up gets
// no turn.
void StandImageUpright(FaceImage& image, const FaceVert& face, const Vec3D& up);
// At the end of a turn, with snapping on: the image settles on the owner face's nearest side, or on
// the nearest quarter turn when kept upright, however far it was left.
void SettleImageOnSide(FaceImage& image);
// Turns the image by the increment, reversed on mirror-image face types.
void RotateImage(FaceImage& image, double increment);

// How far a face reaches beyond its own outline: corners in the face's plane frame (its local frame
// unmirrored), none for the face's own corners. The stellation panes pass the face's part of a
// stellation that changes the model.
using FaceReach = std::vector<Vec2D> (*)(const FaceVert& face);
// The fits: each sets the stretch to 1, then the height and offsets; a reach (may be null) widens
// the faces.
void FitImageAroundFace(FaceImage& image, const FaceVert& face, FaceReach reach);
void FitImageAroundSameImage(FaceImage& image, const FaceVert& face, FaceReach reach);
inline void FitImageAroundFace(FaceImage& image, const FaceVert& face)
{
    FitImageAroundFace(image, face, nullptr);
}
inline void FitImageAroundSameImage(FaceImage& image, const FaceVert& face)
{
    FitImageAroundSameImage(image, face, nullptr);
}
// With a reach that takes the face further, the circle is about the face's plane centre (where its
// stellation diagram is centred) through the farthest point reached, and the image is centred there.
void FitImageAroundFaceCircle(FaceImage& image, const FaceVert& face, FaceReach reach);
inline void FitImageAroundFaceCircle(FaceImage& image, const FaceVert& face)
{
    FitImageAroundFaceCircle(image, face, nullptr);
}
// points (may be null or empty) stand for the model's corners: a stellation pane's mesh.
void FitImageAroundModel(FaceImage& image, const FaceVert& face, const Poly& poly,
                         const std::vector<Vec3D>* points = nullptr);
// A radius above 0 stands for the model's: a stellation pane's.
void FitImageAroundModelSphere(FaceImage& image, const FaceVert& face, Poly& poly, double radius = 0.0);
// With a reach that takes the face further, the image is fitted within the outline of what it
// reaches, about the face's plane centre.
void FitImageWithinFace(FaceImage& image, const FaceVert& face, FaceReach reach);
inline void FitImageWithinFace(FaceImage& image, const FaceVert& face)
{
    FitImageWithinFace(image, face, nullptr);
}

// Lays the image's stored placement along the direction of the selection (a face's normal: square-on
// that face); nothing for a zero direction.
void OrientImageTowards(FaceImage& image, const Vec3D& direction, const FaceVert* selectedFace, bool alignHeight);

// ---- Image Mode ----

// Where a model point lies in the image's frame on the face, in the units of the image's offsets
// (image widths and heights; the turn for cylindrical and spherical images), before the offsets.
// Moving the image keeps the image point grabbed under the mouse: offset = this point - grabbed.
Vec2D ImageFramePoint(const FaceImage& image, const FaceVert& face, const Vec3D& point);
// Sets the offsets, a wrapping image's turn taken modulo 1, the others kept within the view's reach.
void SetImageOffset(FaceImage& image, double u, double v, double viewRadius);

// The rectangle of the whole image in the model's space (the display scale applied): corner00 at
// the image's (min u, min v), corner10 along u, corner01 along v. For cylindrical and spherical
// images the rectangle is the image unrolled on a tangent plane at the view's radius, and axisFrom
// and axisTo the ends of the projection axis. separation moves the rectangle of an image on each
// face with its face when the pane separates the faces.
struct WholeImageRect
{
    Vec3D corner00, corner10, corner01, corner11;
    Vec3D normal;
    bool wraps = false;
    Vec3D axisFrom, axisTo;
};
bool GetWholeImageRect(const FaceImage& image, double viewRadius, double displayScale, double separation,
                       WholeImageRect& rect);
// The face's corners where they lie in the image, carried into the rectangle given by its corners.
std::vector<Vec3D> ImageOutlineInRect(const FaceImage& image, const FaceVert& face, const Vec3D& corner00,
                                      const Vec3D& corner10, const Vec3D& corner01);
