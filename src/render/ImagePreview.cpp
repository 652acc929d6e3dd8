/*
 * Builds what a file dialog shows for a selected picture: lines of text about it and a small RGB
 * copy centred in a box. MakeImagePreview fills its result step by step and returns early on
 * failure, so whatever was found until then is still shown. InstallImagePreview passes it to the
 * dialog code together with the extension test.
 */
#include "render/ImagePreview.h"

#include "kernel/FileDialog.h"
#include "render/ImageFile.h"

#include <cstdio>
#include <sys/stat.h>

// Shrinks in proportion but never enlarges. Comparing the cross products finds the tighter side
// without fractions: 400 x 200 in 100 x 100 gives 20000 < 40000, so the width becomes 100 and the
// height 50.
void FitPreviewSize(int w, int h, int boxWidth, int boxHeight, int& shownWidth, int& shownHeight)
{
    shownWidth = w;
    shownHeight = h;
    if (w <= 0 || h <= 0 || (w <= boxWidth && h <= boxHeight))
        return;
    // 64-bit products: a huge image in a large box must not overflow.
    if (int64_t(boxWidth) * h < int64_t(boxHeight) * w)
    {
        shownWidth = boxWidth;
        shownHeight = int(int64_t(boxWidth) * h / w);
    }
    else
    {
        shownHeight = boxHeight;
        shownWidth = int(int64_t(boxHeight) * w / h);
    }
}

std::string ColorDepthText(unsigned bits)
{
    char text[64];
    switch (bits)
    {
    case 1:
        return "Colors: 2 (1 bit, monochromatic)";
    case 4:
        return "Colors: 16 (4 bit)";
    case 8:
        return "Colors: 256 (8 bit)";
    case 16:
        return "Colors: 65536 (16 bit)";
    case 24:
    case 32:
        std::snprintf(text, sizeof text, "Colors: 16 million (%u bit)", bits);
        return text;
    default:
        std::snprintf(text, sizeof text, "Colors: %u bit", bits);
        return text;
    }
}

ImagePreview MakeImagePreview(const std::string& path, int boxWidth, int boxHeight)
{
    ImagePreview preview;
    struct stat info = {};
    // Folders and devices stop here, before anything tries to open them.
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return preview;
    // Opened only to learn whether the file can be read; the size comes from stat, so 1536 bytes
    // show as "1.5 Kb".
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        std::fclose(file);
        char text[64];
        std::snprintf(text, sizeof text, "Size: %.1f Kb", double(info.st_size) / 1024.0);
        preview.sizeText = text;
    }
    else
        return preview;
    unsigned bits = 0;
    // bits is the depth in the file, so a 1-bit picture is described as 2 colours although the
    // loaded image has 8 bits.
    FIBITMAP* image = LoadImageFile(path, false, &bits);
    if (!image)
        return preview;
    const int w = int(FreeImage_GetWidth(image));
    const int h = int(FreeImage_GetHeight(image));
    char text[64];
    std::snprintf(text, sizeof text, "Width: %d pixels", w);
    preview.widthText = text;
    std::snprintf(text, sizeof text, "Height: %d pixels", h);
    preview.heightText = text;
    preview.colorsText = ColorDepthText(bits);

    int shownWidth = 0;
    int shownHeight = 0;
    FitPreviewSize(w, h, boxWidth, boxHeight, shownWidth, shownHeight);
    // Going to 24 bits before scaling lets the bilinear filter blend real colours rather than
    // palette indices, and gives the copy loop below three bytes per pixel. Transparency is
    // dropped.
    FIBITMAP* rgb = FreeImage_ConvertTo24Bits(image);
    FreeImage_Unload(image);
    if (rgb && shownWidth > 0 && shownHeight > 0 && (shownWidth != w || shownHeight != h))
    {
        FIBITMAP* scaled = FreeImage_Rescale(rgb, shownWidth, shownHeight, FILTER_BILINEAR);
        FreeImage_Unload(rgb);
        rgb = scaled;
    }
    if (!rgb)
        return preview;
    preview.width = int(FreeImage_GetWidth(rgb));
    preview.height = int(FreeImage_GetHeight(rgb));
    preview.left = (boxWidth - preview.width) / 2;
    preview.top = (boxHeight - preview.height) / 2;
    preview.rgb.resize(size_t(preview.width) * size_t(preview.height) * 3);
    for (int y = 0; y < preview.height; ++y)
    {
        // FreeImage keeps the bottom row first, in blue-green-red order.
        const BYTE* row = FreeImage_GetScanLine(rgb, preview.height - 1 - y);
        // The output is top row first and without the padding that FreeImage adds to its scan
        // lines, so rows are copied one by one.
        unsigned char* out = preview.rgb.data() + size_t(y) * size_t(preview.width) * 3;
        for (int x = 0; x < preview.width; ++x)
        {
            out[3 * x] = row[3 * x + FI_RGBA_RED];
            out[3 * x + 1] = row[3 * x + FI_RGBA_GREEN];
            out[3 * x + 2] = row[3 * x + FI_RGBA_BLUE];
        }
    }
    FreeImage_Unload(rgb);
    return preview;
}

bool IsImageFileExtension(const char* extension)
{
    if (!extension || !*extension)
        return false;
    // FreeImage looks formats up by file name, so a dummy name is put in front of the extension.
    // Its own list of readable formats decides here, not the table of dialog types.
    const std::string name = std::string("x.") + extension;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(name.c_str());
    return format != FIF_UNKNOWN && FreeImage_FIFSupportsReading(format);
}

void InstallImagePreview()
{
    SetImagePreviewMaker(IsImageFileExtension, MakeImagePreview);
}
