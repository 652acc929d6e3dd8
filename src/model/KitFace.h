#pragma once

#include "kernel/ColorRGB.h"
#include "kernel/Vec3D.h"

class FaceImage;
class PrintCanvas;
struct FaceTexMapping;

// Flags of DrawKitFace.
inline constexpr int kKitFacePlain = 1;        // one plain pass: picking and the like
inline constexpr int kKitFaceNoBallsOrRods = 4;
inline constexpr int kKitFaceOutline = 8;      // the panel outline onto the canvas, corners in page units

// Draws a face of n corners (counterclockwise about the unit normal) as the construction kit
// builds it, into the view that draws: a translucent panel for 3, 4 and 5 corners, three rhombi
// round a ball for a hexagon, a cupola of balls, rods and panels for 8, 10 and 12. side is the
// model side whose ball and rod sizes apply. The image (with its mapping) shows on the panel.
// False, drawing nothing, when the kit has no such shape.
bool DrawKitFace(int n, const Vec3D* corners, const Vec3D& normal, int side, const ColorRGB& color, int flags,
                 PrintCanvas* canvas = nullptr, FaceImage* image = nullptr, const FaceTexMapping* mapping = nullptr);

// While a batch is open, the plain translucent panels wait, and those that do not overlap on screen
// are drawn together pass by pass (each panel's own passes in order), so that the view changes its
// blending and culling once for them all; a panel that overlaps one waiting is drawn in a later
// round. Anything else drawn first draws what waits. Closing the batch draws the rest.
void BeginKitPanelBatch();
void EndKitPanelBatch();
// Off: every panel is drawn as it comes (a picture to compare with). Panels drawn together with
// others since the program started.
void SetKitPanelBatching(bool on);
unsigned KitPanelsDrawnTogether();

// On (the default): a model's kit faces are drawn in two rounds, every face's balls and rods first
// (opaque, so their order does not matter), then the panels in depth order, which then wait
// together unbroken by them. Off: each face's balls and rods go with its panels (a picture to
// compare with).
void SetKitBallsAndRodsFirst(bool on);
bool KitBallsAndRodsFirst();
// The round the face drawings that follow belong to: kKitAllParts, or only balls and rods, or only
// panels.
inline constexpr int kKitAllParts = 0;
inline constexpr int kKitBallsAndRodsOnly = 1;
inline constexpr int kKitPanelsOnly = 2;
void SetKitFaceRound(int round);
