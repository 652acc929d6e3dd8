// The image panel of the file dialogs: the preview's size and place, its lines, the "Show Preview"
// choice, and which dialogs get the panel.

#include "kernel/FileDialog.h"
#include "kernel/ScriptedServices.h"
#include "platform/ImagePreviewPanel.h"
#include "render/ImageFile.h"
#include "render/ImagePreview.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace image_preview_test
{
namespace
{
std::string TempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("orvane-preview-" + name)).string();
}

// A w x h image of one colour, saved in the format with that many bits per pixel.
std::string WriteImage(const std::string& name, FREE_IMAGE_FORMAT format, int w, int h, int bits,
                       BYTE red = 200, BYTE green = 30, BYTE blue = 30)
{
    FIBITMAP* image = FreeImage_Allocate(w, h, bits);
    if (bits <= 8)
    {
        RGBQUAD* palette = FreeImage_GetPalette(image);
        for (unsigned i = 0; i < FreeImage_GetColorsUsed(image); ++i)
            palette[i] = RGBQUAD{blue, green, red, 0};
    }
    else
    {
        RGBQUAD colour{blue, green, red, 255};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                FreeImage_SetPixelColor(image, unsigned(x), unsigned(y), &colour);
    }
    const std::string path = TempPath(name);
    const bool saved = FreeImage_Save(format, image, path.c_str(), 0);
    FreeImage_Unload(image);
    return saved ? path : std::string();
}

std::string SizeText(const std::string& path)
{
    char text[64];
    std::snprintf(text, sizeof text, "Size: %.1f Kb", double(std::filesystem::file_size(path)) / 1024.0);
    return text;
}

// Restores the run's "Show Preview" choice after a test changes it.
struct ShowPreviewGuard
{
    bool saved = ImagePreviewShown();
    ~ShowPreviewGuard() { ImagePreviewShown() = saved; }
};
}  // namespace

TEST(ImagePreviewTest, ImagesAreScaledDownToTheBoxAndCentred)
{
    struct Case
    {
        int w, h;
        int shownW, shownH, left, top;
    };
    const Case cases[] = {
        {100, 400, 30, 120, 85, 0},  // taller than the box: height limits
        {50, 40, 50, 40, 75, 40},    // fits: its own size
        {400, 100, 200, 50, 0, 35},  // wider: width limits
        {200, 120, 200, 120, 0, 0},  // exactly the box
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string path =
            WriteImage(std::to_string(c.w) + "x" + std::to_string(c.h) + ".png", FIF_PNG, c.w, c.h, 24);
        ASSERT_FALSE(path.empty());
        const ImagePreview preview = MakeImagePreview(path, 200, 120);
        EXPECT_EQ(preview.width, c.shownW);
        EXPECT_EQ(preview.height, c.shownH);
        EXPECT_EQ(preview.left, c.left);
        EXPECT_EQ(preview.top, c.top);
        ASSERT_EQ(preview.rgb.size(), size_t(c.shownW) * size_t(c.shownH) * 3);
        // One colour survives the bilinear rescale, in red-green-blue order.
        const size_t mid = (size_t(c.shownH / 2) * size_t(c.shownW) + size_t(c.shownW / 2)) * 3;
        EXPECT_NEAR(preview.rgb[mid], 200, 1);
        EXPECT_NEAR(preview.rgb[mid + 1], 30, 1);
        EXPECT_NEAR(preview.rgb[mid + 2], 30, 1);
        EXPECT_EQ(preview.widthText, "Width: " + std::to_string(c.w) + " pixels");
        EXPECT_EQ(preview.heightText, "Height: " + std::to_string(c.h) + " pixels");
        EXPECT_EQ(preview.sizeText, SizeText(path));
        std::filesystem::remove(path);
    }
}

TEST(ImagePreviewTest, TheColourLineNamesTheFilesOwnDepth)
{
    struct Case
    {
        int bits;
        const char* text;
    };
    const Case cases[] = {
        {1, "Colors: 2 (1 bit, monochromatic)"}, {4, "Colors: 16 (4 bit)"},
        {8, "Colors: 256 (8 bit)"},              {16, "Colors: 65536 (16 bit)"},
        {24, "Colors: 16 million (24 bit)"},     {32, "Colors: 16 million (32 bit)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        const std::string path = WriteImage("depth" + std::to_string(c.bits) + ".bmp", FIF_BMP, 50, 40, c.bits);
        ASSERT_FALSE(path.empty());
        const ImagePreview preview = MakeImagePreview(path, 200, 120);
        EXPECT_EQ(preview.colorsText, c.text);
        EXPECT_EQ(preview.width, 50);
        std::filesystem::remove(path);
    }
    EXPECT_EQ(ColorDepthText(48), "Colors: 48 bit");
}

TEST(ImagePreviewTest, FilesThatAreNoImagesShowTheirSizeOnlyAndMissingOnesNothing)
{
    const std::string text = TempPath("not-an-image.png");
    {
        std::ofstream out(text);
        out << "no picture here, just some words\n";
    }
    ImagePreview preview = MakeImagePreview(text, 200, 120);
    EXPECT_EQ(preview.width, 0);
    EXPECT_TRUE(preview.rgb.empty());
    EXPECT_EQ(preview.widthText, "");
    EXPECT_EQ(preview.colorsText, "");
    EXPECT_EQ(preview.sizeText, SizeText(text));
    std::filesystem::remove(text);

    for (const std::string& path : {TempPath("missing.png"), std::filesystem::temp_directory_path().string(),
                                    std::string()})
    {
        preview = MakeImagePreview(path, 200, 120);
        EXPECT_EQ(preview.sizeText, "") << path;
        EXPECT_EQ(preview.width, 0) << path;
    }
}

TEST(ImagePreviewTest, ThePanelFollowsTheSelectionAndKeepsTheShowPreviewChoice)
{
    ShowPreviewGuard guard;
    ImagePreviewShown() = true;
    const std::string tall = WriteImage("tall.png", FIF_PNG, 100, 400, 24);
    const std::string small = WriteImage("small.png", FIF_PNG, 50, 40, 8);
    ASSERT_FALSE(tall.empty());
    ASSERT_FALSE(small.empty());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "preview");
    auto* panel = new ImagePreviewPanel(frame, MakeImagePreview);
    panel->ShowFile(tall);
    EXPECT_EQ(panel->GetPreview().width, 30);
    EXPECT_EQ(panel->GetPreview().height, 120);
    EXPECT_EQ(panel->GetPreview().left, 85);
    EXPECT_EQ(panel->GetLine(0), "Width: 100 pixels");
    EXPECT_EQ(panel->GetLine(1), "Height: 400 pixels");
    EXPECT_EQ(panel->GetLine(2), "Colors: 16 million (24 bit)");
    EXPECT_EQ(panel->GetLine(3), SizeText(tall));

    // Off: the picture and the four lines go, and selecting shows nothing.
    panel->SetShowPreview(false);
    EXPECT_EQ(panel->GetPreview().width, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(panel->GetLine(i), "") << i;
    panel->ShowFile(small);
    EXPECT_EQ(panel->GetPreview().width, 0);
    EXPECT_EQ(panel->GetLine(3), "");
    frame->Destroy();

    // The next image dialog of the run starts with the choice; ticking previews the selection.
    EXPECT_FALSE(ImagePreviewShown());
    frame = new wxFrame(nullptr, wxID_ANY, "preview again");
    panel = new ImagePreviewPanel(frame, MakeImagePreview);
    panel->ShowFile(small);
    EXPECT_EQ(panel->GetPreview().width, 0);
    panel->SetShowPreview(true);
    EXPECT_EQ(panel->GetPreview().width, 50);
    EXPECT_EQ(panel->GetPreview().left, 75);
    EXPECT_EQ(panel->GetPreview().top, 40);
    EXPECT_EQ(panel->GetLine(2), "Colors: 256 (8 bit)");
    EXPECT_TRUE(ImagePreviewShown());
    frame->Destroy();
    std::filesystem::remove(tall);
    std::filesystem::remove(small);
}

TEST(ImagePreviewTest, ImageDialogsGetThePanelAndModelDialogsTheirInformation)
{
    InstallImagePreview();
    ScopedScriptedServices scripted;
    scripted.services.cancelUnanswered = true;
    std::string path = "picture.jpg";
    AskOpenFile("Find an Image", path, "jpg", nullptr, nullptr);
    EXPECT_TRUE(scripted.services.lastFileDialog.preview);
    path = "shape.orva";
    AskOpenFile("Open Model", path, "orva", nullptr, nullptr);
    EXPECT_FALSE(scripted.services.lastFileDialog.preview);
    {
        // The information lines take the panel's place.
        FileDialogInfoScope info([](const std::string&) { return std::string("name\ncounts"); });
        path = "picture.png";
        AskOpenFile("Open", path, "png", nullptr, nullptr);
        EXPECT_FALSE(scripted.services.lastFileDialog.preview);
        EXPECT_TRUE(scripted.services.lastFileDialog.describe);
    }
    EXPECT_TRUE(IsImageFileExtension("JPG"));
    EXPECT_TRUE(IsImageFileExtension("tiff"));
    EXPECT_FALSE(IsImageFileExtension("orva"));
    EXPECT_FALSE(IsImageFileExtension(""));
    SetImagePreviewMaker(nullptr, nullptr);
}
}  // namespace image_preview_test
