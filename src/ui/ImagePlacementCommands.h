#pragma once

#include "model/FaceImagePlacement.h"

class wxEvtHandler;

// The Image menu's placement items for the selected face's image: projection, orientation, the fits,
// flip, keep upright, boundaries and border colour, with the program-wide snapping and Image Mode
// display switches. Each change of an image is one undo step.
void BindImagePlacementCommands(wxEvtHandler* frame);

class FaceImage;
// Lays the image's stored placement along the active pane's selection; nothing without one.
void OrientImageTowardsSelection(FaceImage& image, bool alignHeight);

// How far faces reach in the active pane: a stellation pane's faces reach over the stellation it
// shows; null elsewhere.
FaceReach ActivePaneFaceReach();
