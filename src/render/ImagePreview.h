#pragma once

#include "kernel/UserServices.h"

#include <string>

// The image panel of the file dialogs: the selected image scaled into the preview box.

// The size an image of w x h is shown at in a box of W x H: its own when it fits, else scaled down
// to fit keeping its proportions.
void FitPreviewSize(int w, int h, int boxWidth, int boxHeight, int& shownWidth, int& shownHeight);
// "Colors: ..." for an image of that many bits per pixel.
std::string ColorDepthText(unsigned bits);
// The preview of the file at path; an unreadable image gives only the size line, a file that cannot
// be opened nothing.
ImagePreview MakeImagePreview(const std::string& path, int boxWidth, int boxHeight);
// The extension ("jpg", without the dot) names a type of image the program reads.
bool IsImageFileExtension(const char* extension);
// Makes the file dialogs preview images.
void InstallImagePreview();
