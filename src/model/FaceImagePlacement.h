#pragma once

#include "kernel/Transform3D.h"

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
// Turns the image by the increment, reversed on mirror-image face types.
void RotateImage(FaceImage& image, double increment);

// The fits: each sets the stretch to 1, then the height and offsets.
void FitImageAroundFace(FaceImage& image, const FaceVert& face);
void FitImageAroundSameImage(FaceImage& image, const FaceVert& face);
void FitImageAroundFaceCircle(FaceImage& image, const FaceVert& face);
void FitImageAroundModel(FaceImage& image, const FaceVert& face, const Poly& poly);
void FitImageAroundModelSphere(FaceImage& image, const FaceVert& face, Poly& poly);
void FitImageWithinFace(FaceImage& image, const FaceVert& face);

// Lays the image's stored placement along the direction of the selection (a face's normal: square-on
// that face); nothing for a zero direction.
void OrientImageTowards(FaceImage& image, const Vec3D& direction, const FaceVert* selectedFace, bool alignHeight);
