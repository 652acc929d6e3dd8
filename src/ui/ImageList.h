#pragma once

#include "kernel/Vec3D.h"
#include "ui/ImageOptionsDialog.h"

#include <string>

class FaceVert;
class wxEvtHandler;

// Image lists: text files naming one image per line, each for the next face in turn or, with "(n)" or
// "[n]" before the path, for face n or vertex n. Loaded with the Image Options dialog, saved from
// the model, and laid again onto every model opened while Persistent Image List is on.

// The list in modes 1 (with the dialog) and 2 (without: the persistent re-apply). True when the
// images were applied.
bool ReadImageListFile(int mode, const std::string& path);
// One "(n) path" or "[n] path" line per face or vertex with an image; false, told, when the file
// cannot be written.
bool SaveImageList(const std::string& path);

// Up as the user sees it: the active model pane's camera, else the camera drawn last.
Vec3D ViewerUp();

bool& PersistentImageList();
std::string& RememberedImageListPath();

// The settings the dialog chose, applied to the element's image as one undo step: orientation, in
// modes 3 and 4 boundary and projection, keep upright, colouring and scale. chosen holds each group's
// choice, -1 for a group left alone.
void ApplyImageChoices(FaceVert* element, int mode, const ImageOptions& options, const int chosen[kImageGroupCount]);

void BindImageListCommands(wxEvtHandler* frame);
