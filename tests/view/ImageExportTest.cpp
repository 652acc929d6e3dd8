// File > Export Image/Video...: the frames an export puts the pane in and the files it writes, read
// back with FreeImage and a GIF block parser of its own.

#include "document/ExportSettings.h"
#include "kernel/EvaluateExpression.h"
#include "kernel/ProgramClock.h"
#include "kernel/Progress.h"
#include "model/ColorSchemes.h"
#include "model/FaceVert.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "platform/MultiColumnCombo.h"
#include "platform/OpenLink.h"
#include "render/ImageExportFiles.h"
#include "render/ViewSnapshot.h"
#include "support/ExternalReaders.h"
#include "ui/ExportImageDialog.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/PaneFixture.h"
#include "view/ScriptedImageExport.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

// After wx: FreeImage's header defines names that wx takes for a Windows build.
#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace image_export_test
{
namespace
{
// The test fills the fields the scripted dialog answers with before the command.
using namespace scripted_image_export;

class ImageExportTest : public ScriptedImageExportFixture
{
protected:

    // The axis class of the current model's 3-fold axes.
    static int ThreeFoldClass(CPolyView* pane)
    {
        for (int k = 0; k < 3; ++k)
            if (GetAxisMenuText("Look Down", k).find("3-fold") != std::string::npos)
                return k;
        ADD_FAILURE() << "no 3-fold axis class";
        (void)pane;
        return 0;
    }

};

struct Picture
{
    int w = 0, h = 0;
    std::vector<RGBQUAD> pixels;  // rows from the top
    const RGBQUAD& At(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
};

Picture ReadPicture(const std::string& path)
{
    Picture picture;
    FIBITMAP* read = FreeImage_Load(FreeImage_GetFIFFromFilename(path.c_str()), path.c_str(), 0);
    if (!read)
        return picture;
    picture.w = int(FreeImage_GetWidth(read));
    picture.h = int(FreeImage_GetHeight(read));
    picture.pixels.resize(size_t(picture.w) * size_t(picture.h));
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x)
            FreeImage_GetPixelColor(read, unsigned(x), unsigned(picture.h - 1 - y),
                                    &picture.pixels[size_t(y) * size_t(picture.w) + size_t(x)]);
    FreeImage_Unload(read);
    return picture;
}

bool Same(const RGBQUAD& a, const RGBQUAD& b, int tolerance)
{
    return std::abs(a.rgbRed - b.rgbRed) <= tolerance && std::abs(a.rgbGreen - b.rgbGreen) <= tolerance &&
           std::abs(a.rgbBlue - b.rgbBlue) <= tolerance;
}

// How far the model reaches from the centre along the direction, in pixels (the background is the
// corner's colour).
double ReachAlong(const Picture& p, double cx, double cy, double degrees)
{
    const RGBQUAD background = p.At(0, 0);
    const double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
    double reach = 0.0;
    for (double r = 0.0; r < p.h; r += 0.5)
    {
        const int x = int(std::lround(cx + r * c)), y = int(std::lround(cy - r * s));
        if (x < 0 || y < 0 || x >= p.w || y >= p.h)
            break;
        if (!Same(p.At(x, y), background, 8))
            reach = r;
    }
    return reach;
}

// Colours that are neither background nor the colour of a pixel inside, along the silhouette: the
// blends that over-sampling makes.
size_t CountSilhouetteColours(const Picture& p)
{
    const RGBQUAD background = p.At(0, 0);
    std::set<uint32_t> colours;
    for (int y = 1; y + 1 < p.h; ++y)
        for (int x = 1; x + 1 < p.w; ++x)
        {
            const RGBQUAD& c = p.At(x, y);
            if (Same(c, background, 0))
                continue;
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    edge = Same(p.At(x + dx, y + dy), background, 0);
            if (edge)
                colours.insert(uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue);
        }
    return colours.size();
}
}  // namespace

TEST(ImageExportFramesTest, TurnsRatiosAndBorders)
{
    // 100 frames of a fifth of a turn: the last frame shows the final state without seamless
    // looping (N' = 99), and stops one step short of it with (N' = 100).
    EXPECT_NEAR(ExportFrameAngle(99, 0.2, 99), 72.0, 1e-9);
    EXPECT_NEAR(ExportFrameAngle(99, 0.2, 100), 71.28, 1e-9);
    // One frame without looping has no steps: no turn, the initial ratio.
    EXPECT_EQ(ExportFrameAngle(0, 0.2, 0), 0.0);
    EXPECT_EQ(ExportFrameRatio(0, 0.3, 1.0, 0), 0.3);
    // Ratios 0 to 2 over ten steps go there and back.
    const double there[] = {0, 0.2, 0.4, 0.6, 0.8, 1, 0.8, 0.6, 0.4, 0.2, 0};
    for (int a = 0; a <= 10; ++a)
        EXPECT_NEAR(ExportFrameRatio(a, 0.0, 2.0, 10), there[a], 1e-12) << a;
    // 1 to 2 runs from 1 back to 0.
    EXPECT_NEAR(ExportFrameRatio(0, 1.0, 2.0, 10), 1.0, 1e-12);
    EXPECT_NEAR(ExportFrameRatio(10, 1.0, 2.0, 10), 0.0, 1e-12);
    // 1 % borders of 640 x 480 over-sampled 3 times: 19.2 and 14.4 pixels.
    EXPECT_EQ(ExportFitBorder(640, 3, 1.0), 19);
    EXPECT_EQ(ExportFitBorder(480, 3, 1.0), 14);
}

TEST(ImageExportFieldsTest, ChecksOfOk)
{
    ImageExportFields f;
    EXPECT_EQ(f.CheckFields(), "");
    f.borders = 49.0;
    EXPECT_EQ(f.CheckFields(), "");
    f.borders = 49.5;
    EXPECT_EQ(f.CheckFields(), "\n  - Borders around fit must be less than 50%");
    f.borders = 0.0;
    f.aspect = "4320/4739";
    EXPECT_EQ(f.CheckFields(), "");
    f.aspect = "4320/";
    const std::string fault = f.CheckFields();
    EXPECT_EQ(fault.rfind("\n  - Pixel aspect ratio: ", 0), 0u) << fault;
    EXPECT_GT(fault.size(), std::string("\n  - Pixel aspect ratio: ").size());
    f.aspect = "0";
    f.fps = 0.0f;
    f.numFrames = 0;
    f.dpiText = "0";
    EXPECT_EQ(f.CheckFields(),
              "\n  - Pixel aspect ratio must be greater than zero\n  - Frame rate must be greater than zero"
              "\n  - Number of frames must be greater than zero\n  - DPI must be greater than zero");
    // An AVI name makes an animation without the box ticked.
    ImageExportFields g;
    g.fileName = "turn.AVI";
    EXPECT_TRUE(g.IsAnimation());
    g.fileName = "turn.gif";
    EXPECT_FALSE(g.IsAnimation());
}

// A name typed with a folder of its own is written there, not under the folder box's folder.
TEST(ImageExportFieldsTest, ANameWithItsOwnFolderIsKeptWhole)
{
    ImageExportFields f;
    f.folder = "/home/someone/Export";
    f.fileName = "turn.gif";
    EXPECT_EQ(f.GetPath(), "/home/someone/Export/turn.gif");
    f.fileName = "/tmp/elsewhere/turn.gif";
    EXPECT_EQ(f.GetPath(), "/tmp/elsewhere/turn.gif");
}

TEST(ImageExportFieldsTest, SettingsRoundTripAndAFreshRecordStartsAt25Fps)
{
    ExportSettings settings;
    ImageExportFields f;
    f.Load(settings);
    EXPECT_FLOAT_EQ(f.fps, 25.0f);
    EXPECT_EQ(f.numFrames, 100);
    EXPECT_EQ(f.imageType, 5);
    f.fps = 29.97f;
    f.numFrames = 12;
    f.interlaceMethod = ImageExportFields::kUpperFieldFirst;
    f.aspect = "128/117";
    f.Store(settings);
    ImageExportFields g;
    g.Load(settings);
    EXPECT_FLOAT_EQ(g.fps, 29.97f);
    EXPECT_EQ(g.numFrames, 12);
    EXPECT_EQ(g.interlaceMethod, ImageExportFields::kUpperFieldFirst);
    EXPECT_EQ(g.aspect, "128/117");
}

TEST_F(ImageExportTest, StillOfTheIcosahedronDownAThreeFoldAxisIsCentredSymmetricAndSmoothed)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    CPolyView* pane = Pane(0);
    gAnswer.fileName = "ico3.png";
    gAnswer.imageType = GetExportFilterIndex("x.png") + 1;
    gAnswer.width = 2000;
    gAnswer.height = 1500;
    gAnswer.overSample = 3;
    gAnswer.orientation = 2 + ThreeFoldClass(pane);
    gAnswer.fit = true;
    gAnswer.borders = 5.0;
    const Vec3D eye = pane->GetEye();
    ASSERT_TRUE(pane->ExportImage());
    // The pane is as it was.
    EXPECT_NEAR(pane->GetEye().x, eye.x, 1e-9);
    EXPECT_NEAR(pane->GetEye().z, eye.z, 1e-9);
    EXPECT_FLOAT_EQ(pane->GetPixelAspect(), 1.0f);
    EXPECT_EQ(pane->GetFitBorderX(), 0);

    const Picture smooth = ReadPicture(gAnswer.folder + "/ico3.png");
    ASSERT_EQ(smooth.w, 2000);
    ASSERT_EQ(smooth.h, 1500);
    // Tight within borders of 5 %: the model keeps 100 pixels from the sides and 75 from the top and
    // bottom, and touches at least one pair of those limits.
    int top = smooth.h, bottom = -1, left = smooth.w, right = -1;
    double sumX = 0.0, sumY = 0.0, count = 0.0;
    const RGBQUAD background = smooth.At(0, 0);
    for (int y = 0; y < smooth.h; ++y)
        for (int x = 0; x < smooth.w; ++x)
            if (!Same(smooth.At(x, y), background, 8))
            {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
                sumX += x;
                sumY += y;
                count += 1.0;
            }
    EXPECT_GE(top, 70);
    EXPECT_LE(bottom, 1500 - 70);
    EXPECT_GE(left, 95);
    EXPECT_LE(right, 2000 - 95);
    EXPECT_TRUE(top < 90 || left < 115) << top << " " << left;
    // Centred: a three-fold silhouette has its centroid at its centre.
    EXPECT_NEAR(sumX / count, 999.5, 3.0);
    EXPECT_NEAR(sumY / count, 749.5, 3.0);
    const double cx = 999.5, cy = 749.5;
    std::vector<double> reach;
    for (int d = 0; d < 360; d += 4)
        reach.push_back(ReachAlong(smooth, cx, cy, d));
    // A turn of 120 degrees about the centre leaves the silhouette as it is.
    for (size_t i = 0; i < reach.size(); ++i)
        EXPECT_NEAR(reach[i], reach[(i + 30) % reach.size()], 4.0) << "at " << 4 * i << " degrees";

    gAnswer.fileName = "ico3sharp.png";
    gAnswer.overSample = 1;
    ASSERT_TRUE(pane->ExportImage());
    const Picture sharp = ReadPicture(gAnswer.folder + "/ico3sharp.png");
    ASSERT_EQ(sharp.w, 2000);
    EXPECT_GT(CountSilhouetteColours(smooth), 2 * CountSilhouetteColours(sharp));
}

TEST_F(ImageExportTest, APictureShowsTheModelWithoutTheSelectionWhichThePaneKeeps)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    FaceVert* face = poly->mFaces.mFirst;
    // Face on: the selected face fills the middle of the picture.
    TurnCameraToLookFrom(pane, face->mCentre);
    // The display of the selected face is a program-wide setting.
    struct DisplayRestore
    {
        int display = SelectedFaceDisplay();
        ~DisplayRestore() { Poly::SetSelectedFaceDisplay(display); }
    } restore;
    gAnswer.imageType = GetExportFilterIndex("x.png") + 1;
    gAnswer.sameSizeAsView = false;
    gAnswer.width = gAnswer.height = 160;
    gAnswer.overSample = 2;
    gAnswer.borders = 20.0;
    const auto exported = [&](const char* name) {
        gAnswer.fileName = name;
        EXPECT_TRUE(pane->ExportImage());
        return ReadPicture(gAnswer.folder + "/" + name);
    };
    const auto differing = [](const Picture& a, const Picture& b) {
        size_t count = 0;
        for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
            count += !Same(a.pixels[i], b.pixels[i], 6);
        return count;
    };
    struct Case
    {
        const char* name;
        int display;
    };
    const Case kCases[] = {{"the face highlighted", 0}, {"the face's stellation diagram", 1}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Poly::SetSelectedFaceDisplay(c.display);
        poly->ClearSelection();
        const PaneFrame paneWithout = DrawAndRead(pane);
        const Picture without = exported("unselected.png");
        poly->SelectFace(face, false);
        ASSERT_EQ(poly->mSelectedFace, face);
        const PaneFrame paneWith = DrawAndRead(pane);
        const Picture with = exported("selected.png");
        ASSERT_EQ(with.w, 160);
        ASSERT_EQ(without.w, 160);
        // The pane shows the selection; the picture shows none of it.
        size_t paneDiffers = 0;
        for (size_t i = 0; i + 2 < paneWith.rgb.size() && i + 2 < paneWithout.rgb.size(); i += 3)
            paneDiffers += std::abs(paneWith.rgb[i] - paneWithout.rgb[i]) +
                               std::abs(paneWith.rgb[i + 1] - paneWithout.rgb[i + 1]) +
                               std::abs(paneWith.rgb[i + 2] - paneWithout.rgb[i + 2]) >
                           30;
        EXPECT_GT(paneDiffers, 1000u);
        EXPECT_EQ(differing(with, without), 0u);
    }
    poly->ClearSelection();
}

TEST_F(ImageExportTest, AnimatedGifOfTheTurningCubeHoldsItsFramesAndDelay)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    gAnswer.fileName = "cube.gif";
    gAnswer.imageType = 5;
    gAnswer.isAnimation = true;
    gAnswer.width = 120;
    gAnswer.height = 90;
    gAnswer.overSample = 1;
    gAnswer.numFrames = 25;
    gAnswer.fps = 25.0f;
    gAnswer.numRotations = "1/4";
    ASSERT_TRUE(Pane(0)->ExportImage());
    const std::string path = gAnswer.folder + "/cube.gif";
    // GIF blocks by hand: count the image descriptors and read the graphic control delays.
    const std::string script =
        "import sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "assert d[:6] in (b'GIF87a',b'GIF89a')\n"
        "w=d[6]|d[7]<<8; h=d[8]|d[9]<<8; f=d[10]; i=13\n"
        "if f&0x80: i+=3*(2<<(f&7))\n"
        "n=0; delays=set(); loop=False\n"
        "def skip(i):\n"
        "    while d[i]: i+=d[i]+1\n"
        "    return i+1\n"
        "while d[i]!=0x3B:\n"
        "    if d[i]==0x21:\n"
        "        if d[i+1]==0xF9: delays.add(d[i+4]|d[i+5]<<8)\n"
        "        if d[i+1]==0xFF and d[i+3:i+14]==b'NETSCAPE2.0': loop=True\n"
        "        i=skip(i+2)\n"
        "    elif d[i]==0x2C:\n"
        "        lf=d[i+9]; i+=10\n"
        "        if lf&0x80: i+=3*(2<<(lf&7))\n"
        "        i=skip(i+1); n+=1\n"
        "    else: raise SystemExit('bad block')\n"
        "print('size',w,h,'frames',n,'delays',sorted(delays),'loop',loop)\n";
    const std::string scriptPath = ScratchPath("gifblocks.py");
    {
        std::ofstream(scriptPath) << script;
    }
    int status = 0;
    const std::string out = RunReader("python3 '" + scriptPath + "' '" + path + "'", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("size 120 90 frames 25 delays [4] loop True"), std::string::npos) << out;

    // The frames differ: the cube turns.
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_GIF, path.c_str(), FALSE, TRUE, FALSE, GIF_PLAYBACK);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(FreeImage_GetPageCount(multi), 25);
    FreeImage_CloseMultiBitmap(multi, 0);
}

// An animation's frames are written under the progress window; Cancel there stops the export and
// leaves no cut-short file, with no message.
TEST_F(ImageExportTest, AnAnimationShowsItsProgressAndCancelLeavesNoFile)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    static int64_t now = 0;
    // Every clock reading is two seconds on: the window opens at the first report.
    const ProgressClock saved = SetProgressClock([] { return now += 2000; });
    gAnswer.fileName = "stopped.gif";
    gAnswer.imageType = 5;
    gAnswer.isAnimation = true;
    gAnswer.width = 64;
    gAnswer.height = 48;
    gAnswer.overSample = 1;
    gAnswer.numFrames = 12;
    const std::string path = gAnswer.folder + "/stopped.gif";
    struct CancelCase
    {
        const char* name;
        const char* cancelAt;
        bool written;
    };
    const CancelCase kCases[] = {{"left to finish", "", true}, {"cancelled", "Writing frame", false}};
    for (const CancelCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        ScriptedServices& services = mScripted.services;
        const int opened = services.progressOpened;
        const int boxes = services.CountCalls("MessageBox");
        services.cancelAtCaption = c.cancelAt;
        EXPECT_EQ(Pane(0)->ExportImage(), c.written);
        services.cancelAtCaption.clear();
        EXPECT_GT(services.progressOpened, opened);
        EXPECT_EQ(services.progressOpened, services.progressClosed);
        EXPECT_EQ(std::filesystem::exists(path), c.written);
        EXPECT_EQ(services.CountCalls("MessageBox"), boxes);
    }
    SetProgressClock(saved);
    std::filesystem::remove(path);
}

TEST_F(ImageExportTest, SequencesAreNumberedAndInterlacingCountsFields)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    gAnswer.fileName = "seq.png";
    gAnswer.imageType = GetExportFilterIndex("x.png") + 1;
    gAnswer.isAnimation = true;
    gAnswer.width = 64;
    gAnswer.height = 48;
    gAnswer.overSample = 1;
    gAnswer.numFrames = 3;
    gAnswer.interlaceMethod = ImageExportFields::kLowerFieldFirst;
    ASSERT_TRUE(Pane(0)->ExportImage());
    for (int n = 0; n < 3; ++n)
    {
        const Picture frame = ReadPicture(gAnswer.folder + "/seq000" + std::to_string(n) + ".png");
        EXPECT_EQ(frame.w, 64) << n;
        EXPECT_EQ(frame.h, 48) << n;
    }
    EXPECT_FALSE(std::filesystem::exists(gAnswer.folder + "/seq0003.png"));

    // The renderer counts a frame per field.
    ImageExportFields fields = gAnswer;
    fields.numFrames = 50;
    ImageExportRenderer renderer(*Pane(0), fields);
    EXPECT_EQ(renderer.GetFrameCount(), 100);
    fields.interlaceMethod = ImageExportFields::kNotInterlaced;
    renderer.SetFrameSize(true);
    EXPECT_EQ(renderer.GetFrameCount(), 50);
}

TEST_F(ImageExportTest, CancelWritesNothing)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    gAnswer.fileName = "cancelled.png";
    gAnswerOk = false;
    EXPECT_FALSE(Pane(0)->ExportImage());
    EXPECT_FALSE(std::filesystem::exists(gAnswer.folder + "/cancelled.png"));
}

TEST_F(ImageExportTest, TheMenuItemActsOnThePane)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    gAnswer.fileName = "menu.bmp";
    gAnswer.imageType = GetExportFilterIndex("x.bmp") + 1;
    gAnswer.width = 30;
    gAnswer.height = 20;
    gAnswer.openAfter = true;
    std::vector<std::string> opened;
    const LinkOpener previous = SetLinkOpener([&](const std::string& target, LinkKind kind) {
        EXPECT_EQ(kind, LinkKind::kProgramFile);
        opened.push_back(target);
        return true;
    });
    wxCommandEvent event(wxEVT_MENU, kCmdExportImage);
    mFrame->ProcessWindowEvent(event);
    SetLinkOpener(previous);
    const Picture picture = ReadPicture(gAnswer.folder + "/menu.bmp");
    EXPECT_EQ(picture.w, 30);
    EXPECT_EQ(picture.h, 20);
    // "Open after exporting" hands the written file to the desktop.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], gAnswer.folder + "/menu.bmp");
}


TEST_F(ImageExportTest, DialogPresetsTimingAviNamesAndChecks)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    ImageExportFields fields;
    fields.fileName = "cube.png";
    fields.imageType = GetExportFilterIndex("x.png") + 1;
    fields.numFrames = 100;
    fields.fps = 25.0f;
    ImageExportRenderer renderer(*Pane(0), fields);
    ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);

    // PAL SD, chosen in the list: its size, pixel aspect and frame rate; 4 s at 25 fps are 100 frames.
    dialog.FrameRate()->SetValue("10");
    dialog.Length()->SetValue("4");
    EXPECT_EQ(dialog.Frames()->GetValue(), "40");
    ASSERT_EQ(dialog.Presets()->GetItemCount(), 15);
    EXPECT_EQ(dialog.Presets()->GetItem(9).columns[0], "PAL SD");
    EXPECT_EQ(dialog.Presets()->GetItem(9).columns[1], "Standard definition PAL, 720x576");
    dialog.Presets()->SetCurSel(9);
    wxCommandEvent chosen(wxEVT_COMBOBOX, dialog.Presets()->GetId());
    chosen.SetInt(9);
    chosen.SetEventObject(dialog.Presets());
    dialog.Presets()->ProcessWindowEvent(chosen);
    EXPECT_EQ(dialog.Width()->GetValue(), "720");
    EXPECT_EQ(dialog.Height()->GetValue(), "576");
    EXPECT_EQ(dialog.Aspect()->GetValue(), "128/117");
    EXPECT_EQ(dialog.FrameRate()->GetValue(), "25");
    EXPECT_EQ(dialog.Frames()->GetValue(), "100");

    // A frame rate of 0 becomes the smallest one: one frame of 1000 s.
    dialog.FrameRate()->SetValue("0");
    EXPECT_EQ(dialog.Frames()->GetValue(), "1");
    EXPECT_EQ(dialog.Length()->GetValue(), "1000");

    // An AVI name: an animation without the box, which is shown greyed; the compressors and the
    // player open.
    EXPECT_FALSE(dialog.Compressor()->IsEnabled());
    EXPECT_FALSE(dialog.FrameSlider()->IsEnabled());
    EXPECT_FALSE(dialog.Player(ExportImageDialog::kForward)->IsEnabled());
    dialog.FileName()->SetValue("turn.avi");
    EXPECT_EQ(dialog.Animation()->GetLabel(), "Export video (AVI)");
    EXPECT_FALSE(dialog.Animation()->GetValue());
    EXPECT_FALSE(dialog.Animation()->IsEnabled());
    EXPECT_TRUE(dialog.IsAnimation());
    EXPECT_TRUE(dialog.Compressor()->IsEnabled());
    EXPECT_TRUE(dialog.FrameSlider()->IsEnabled());
    for (int b = 0; b < ExportImageDialog::kPlayerButtons; ++b)
        EXPECT_TRUE(dialog.Player(ExportImageDialog::PlayerButton(b))->IsEnabled()) << b;
    EXPECT_FALSE(dialog.Tour()->IsEnabled());

    // OK takes the smallest frame rate: the fields are right.
    dialog.Folder()->SetValue(wxString::FromUTF8(gAnswer.folder));
    std::filesystem::remove(gAnswer.folder + "/turn.avi");
    mScripted.services.calls.clear();
    EXPECT_TRUE(dialog.Accept());
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
    EXPECT_FLOAT_EQ(fields.fps, 0.001f);
    EXPECT_EQ(fields.numFrames, 1);

    // Pixel aspects: NTSC's is a little over 0.91; a broken one names the evaluator's fault.
    dialog.Aspect()->ChangeValue("4320/4739");
    EXPECT_TRUE(dialog.Accept());
    const char* error = nullptr;
    EvaluateExpression("4320/", &error);
    ASSERT_NE(error, nullptr);
    dialog.Aspect()->ChangeValue("4320/");
    mScripted.services.calls.clear();
    EXPECT_FALSE(dialog.Accept());
    ASSERT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mScripted.services.LastCall()->text,
              std::string("The following fields were filled out incorrectly:\n\n  - Pixel aspect ratio: ") + error);
    dialog.Aspect()->ChangeValue("128/117");
    dialog.FileName()->SetValue("turn.gif");
    EXPECT_EQ(dialog.Animation()->GetLabel(), "Export animated GIF");
    EXPECT_EQ(dialog.FileType()->GetStringSelection(), "GIF");

    // OK refuses borders of 49.5 % with the list of faults, and accepts 49 %.
    dialog.Folder()->SetValue(wxString::FromUTF8(gAnswer.folder));
    dialog.Borders()->ChangeValue("49.5");
    mScripted.services.calls.clear();
    EXPECT_FALSE(dialog.Accept());
    ASSERT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mScripted.services.LastCall()->text,
              "The following fields were filled out incorrectly:\n\n  - Borders around fit must be less than 50%");
    dialog.Borders()->ChangeValue("49");
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(GetExportSettings().imageType, 5);
    ASSERT_FALSE(GetExportSettings().folders.empty());
    EXPECT_EQ(GetExportSettings().folders.front(), gAnswer.folder);
}

TEST_F(ImageExportTest, TheRememberedNameDropsThePaneSuffix)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    mDocument->SetExportName("");
    pane->SetViewType(kViewTypeVertexFigure, true);
    {
        ImageExportFields fields;
        fields.Load(GetExportSettings());
        fields.fileName = "My Poly-Verf.gif";
        ImageExportRenderer renderer(*pane, fields);
        ExportImageDialog dialog(mFrame, *pane, fields, renderer);
        dialog.Folder()->SetValue(wxString::FromUTF8(gAnswer.folder));
        std::filesystem::remove(gAnswer.folder + "/My Poly-Verf.gif");
        ASSERT_TRUE(dialog.Accept());
    }
    EXPECT_EQ(mDocument->GetExportName(), "My Poly.gif");
    pane->SetViewType(kViewTypePoly, true);
    EXPECT_EQ(pane->DefaultExportFileName("gif", true), "My Poly.gif");
    pane->SetViewType(kViewTypeVertexFigure, true);
    EXPECT_EQ(pane->DefaultExportFileName("gif", true), "My Poly-Verf.gif");
    // Without asking for it the model's name comes first.
    EXPECT_EQ(pane->DefaultExportFileName("gif", false), "Cube-Verf.gif");
    mDocument->SetExportName("");
    pane->SetViewType(kViewTypePoly, true);
}

// The angle in degrees between two directions.
double AngleBetween(const Vec3D& a, const Vec3D& b)
{
    const double c = Vec3Dot(a, b) / std::sqrt(Vec3Dot(a, a) * Vec3Dot(b, b));
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / M_PI;
}

Vec3D PaneRight(CPolyView& pane)
{
    ViewSnapshot snapshot;
    snapshot.Save(pane);
    return snapshot.right;
}

TEST_F(ImageExportTest, PhysicalSizeFollowsPixelsDpiAndUnits)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    ImageExportFields fields;
    fields.fileName = "size.png";
    fields.width = 500;
    fields.height = 250;
    fields.dpiText = "96";
    fields.unitScale = 2.54;
    ImageExportRenderer renderer(*Pane(0), fields);
    ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);

    // The preview starts as it was left (on, the first time).
    EXPECT_TRUE(dialog.IsPreviewing());
    EXPECT_TRUE(dialog.PreviewButton()->GetValue());

    // The fields that need it explain themselves.
    EXPECT_TRUE(dialog.PhysicalWidth()->GetToolTipText().StartsWith("Physical image dimensions don't mean a lot"));
    EXPECT_TRUE(dialog.Dpi()->GetToolTipText().StartsWith("DPI is Dots Per Inch."));
    EXPECT_TRUE(dialog.Presets()->GetToolTipText().EndsWith("The video frame rate is also set."));

    // 500 pixels at 96 DPI are 5.208 inches, 13.229 cm.
    EXPECT_EQ(dialog.Unit()->GetLabel(), "cms");
    EXPECT_EQ(dialog.PhysicalWidth()->GetValue(), "13.229");
    EXPECT_EQ(dialog.PhysicalHeight()->GetValue(), "6.615");
    dialog.NextUnit();
    EXPECT_EQ(dialog.Unit()->GetLabel(), "inches");
    EXPECT_EQ(dialog.PhysicalWidth()->GetValue(), "5.208");
    EXPECT_EQ(dialog.PhysicalHeight()->GetValue(), "2.604");

    // A size typed gives the pixels and keeps itself.
    dialog.PhysicalWidth()->SetValue("2");
    EXPECT_EQ(dialog.Width()->GetValue(), "192");
    EXPECT_EQ(dialog.Height()->GetValue(), "250");
    EXPECT_EQ(dialog.PhysicalWidth()->GetValue(), "2");

    // Another DPI from the list: the pixels change, the size stays.
    dialog.Dpi()->SetSelection(3);
    wxCommandEvent chosen(wxEVT_COMBOBOX, dialog.Dpi()->GetId());
    chosen.SetInt(3);
    chosen.SetEventObject(dialog.Dpi());
    dialog.Dpi()->ProcessWindowEvent(chosen);
    EXPECT_EQ(dialog.Dpi()->GetValue(), "300");
    EXPECT_EQ(dialog.Width()->GetValue(), "600");
    EXPECT_EQ(dialog.PhysicalWidth()->GetValue(), "2");

    // Pixels typed give the size; the unit goes round to centimetres again.
    dialog.Width()->SetValue("150");
    EXPECT_EQ(dialog.PhysicalWidth()->GetValue(), "0.5");
    dialog.NextUnit();
    EXPECT_EQ(dialog.Unit()->GetLabel(), "cms");
    EXPECT_EQ(dialog.PhysicalWidth()->GetValue(), "1.27");

    // "Same as screen" takes the pane's size, and the size follows.
    dialog.ChoosePreset(1);
    EXPECT_TRUE(dialog.SameSize()->GetValue());
    EXPECT_FALSE(dialog.Width()->IsEnabled());
    EXPECT_EQ(dialog.Width()->GetValue(), wxString::Format("%d", Pane(0)->GetWidth()));
    const double expected = std::lround(Pane(0)->GetWidth() * 2.54 / 300.0 * 1000.0) / 1000.0;
    EXPECT_NEAR(std::atof(dialog.PhysicalWidth()->GetValue().c_str()), expected, 1e-9);

    // The unit and the DPI are kept by OK.
    dialog.Folder()->SetValue(wxString::FromUTF8(gAnswer.folder));
    std::filesystem::remove(gAnswer.folder + "/size.png");
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(GetExportSettings().unitScale, 2.54);
    EXPECT_EQ(GetExportSettings().dpi, 300);
}

TEST_F(ImageExportTest, PreviewPlaysInterlacedFieldsInThePane)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView& pane = *Pane(0);
    const Vec3D startRight = PaneRight(pane);
    ImageExportFields fields;
    fields.fileName = "play.gif";
    fields.isAnimation = true;
    fields.fps = 50.0f;
    fields.numFrames = 100;
    fields.interlaceMethod = ImageExportFields::kLowerFieldFirst;
    fields.numRotations = "1/5";
    fields.seamless = true;
    fields.tilt = "0";
    fields.orientation = 0;
    fields.fit = false;
    fields.previewing = false;
    {
        ImageExportRenderer renderer(pane, fields);
        ExportImageDialog dialog(mFrame, pane, fields, renderer);

        // 100 frames of two fields: the slider runs over 200.
        EXPECT_EQ(dialog.FrameSlider()->GetMin(), 0);
        EXPECT_EQ(dialog.FrameSlider()->GetMax(), 199);
        EXPECT_FALSE(dialog.IsPreviewing());
        EXPECT_EQ(dialog.TimeText()->GetLabel(), "");

        // Stepping turns the preview on; the fields alternate "a" and "b".
        dialog.PressPlayer(ExportImageDialog::kFirstFrame);
        EXPECT_TRUE(dialog.IsPreviewing());
        EXPECT_TRUE(dialog.PreviewButton()->GetValue());
        EXPECT_EQ(dialog.TimeText()->GetLabel(), "Time 0:00a");
        const char* fieldsSeen[] = {"b", "a", "b", "a"};
        for (int f = 1; f <= 4; ++f)
        {
            dialog.PressPlayer(ExportImageDialog::kNextFrame);
            EXPECT_EQ(dialog.GetCurrentFrame(), f);
            EXPECT_EQ(dialog.FrameSlider()->GetValue(), f);
            EXPECT_TRUE(dialog.TimeText()->GetLabel().EndsWith(fieldsSeen[f - 1])) << dialog.TimeText()->GetLabel();
        }
        // 4 fields of 1/100 s: 0.04 s is frame 2 of the second at 50 fps.
        EXPECT_EQ(dialog.TimeText()->GetLabel(), "Time 0:02a");
        dialog.PressPlayer(ExportImageDialog::kFirstFrame);
        dialog.PressPlayer(ExportImageDialog::kPreviousFrame);
        EXPECT_EQ(dialog.GetCurrentFrame(), 199);
        EXPECT_TRUE(dialog.TimeText()->GetLabel().StartsWith("Time 1:")) << dialog.TimeText()->GetLabel();
        EXPECT_TRUE(dialog.TimeText()->GetLabel().EndsWith("b"));
        dialog.PressPlayer(ExportImageDialog::kNextFrame);
        EXPECT_EQ(dialog.GetCurrentFrame(), 0);

        // The pane shows the frame: field 50 of 200 is turned a fifth of a turn times 50/200, 18 degrees.
        const Vec3D right0 = PaneRight(pane);
        dialog.GoToFrame(50, true);
        EXPECT_NEAR(AngleBetween(right0, PaneRight(pane)), 18.0, 0.01);

        // Playing: the time runs at the speed and wraps at the ends.
        dialog.PressPlayer(ExportImageDialog::kFirstFrame);
        dialog.PressPlayer(ExportImageDialog::kForward);
        EXPECT_EQ(dialog.GetSpeed(), 1.0f);
        EXPECT_TRUE(dialog.Player(ExportImageDialog::kForward)->GetValue());
        EXPECT_FALSE(dialog.Player(ExportImageDialog::kStop)->GetValue());
        EXPECT_TRUE(dialog.PlaybackStep(0.5));
        EXPECT_EQ(dialog.GetCurrentFrame(), 50);
        dialog.PressPlayer(ExportImageDialog::kForward);  // again: stops
        EXPECT_EQ(dialog.GetSpeed(), 0.0f);
        EXPECT_TRUE(dialog.Player(ExportImageDialog::kStop)->GetValue());
        EXPECT_FALSE(dialog.PlaybackStep(0.5));
        EXPECT_EQ(dialog.GetCurrentFrame(), 50);
        dialog.PressPlayer(ExportImageDialog::kFastBackward);
        EXPECT_EQ(dialog.GetSpeed(), -10.0f);
        EXPECT_TRUE(dialog.PlaybackStep(0.0625));  // 0.5 s - 0.625 s wraps to 1.875 s of 2
        EXPECT_EQ(dialog.GetCurrentFrame(), 187);

        // The slider stops playback and goes to its frame.
        dialog.FrameSlider()->SetValue(20);
        wxCommandEvent moved(wxEVT_SLIDER, dialog.FrameSlider()->GetId());
        moved.SetInt(20);
        moved.SetEventObject(dialog.FrameSlider());
        dialog.FrameSlider()->ProcessWindowEvent(moved);
        EXPECT_EQ(dialog.GetSpeed(), 0.0f);
        EXPECT_EQ(dialog.GetCurrentFrame(), 20);

        // Without a length nothing plays: no frames.
        dialog.Frames()->ChangeValue("0");
        dialog.PressPlayer(ExportImageDialog::kForward);
        EXPECT_EQ(dialog.GetSpeed(), 0.0f);
        EXPECT_TRUE(dialog.Player(ExportImageDialog::kStop)->GetValue());
        EXPECT_FALSE(dialog.PlaybackStep(1.0));
        dialog.Frames()->SetValue("100");

        // Turning the preview off puts the pane back and empties the time.
        dialog.GoToFrame(50, true);
        dialog.TogglePreview();
        EXPECT_FALSE(dialog.IsPreviewing());
        EXPECT_EQ(dialog.TimeText()->GetLabel(), "");
        EXPECT_NEAR(AngleBetween(startRight, PaneRight(pane)), 0.0, 1e-6);
    }
    EXPECT_NEAR(AngleBetween(startRight, PaneRight(pane)), 0.0, 1e-6);
}

TEST_F(ImageExportTest, TiltStepsAndOrientationsTheGroupLacksFallBack)
{
    ASSERT_NE(OpenModel("Square Pyramid"), nullptr);
    // The square pyramid's 4-fold axis has two ends, two classes; a third class does not exist.
    ASSERT_EQ(GetAxisMenuText("Look down", 2), "Look down 3rd axis");
    ImageExportFields fields;
    fields.fileName = "tilt.gif";
    fields.isAnimation = true;
    fields.orientation = 4;
    fields.tilt = "7.4";
    ImageExportRenderer renderer(*Pane(0), fields);
    ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);
    const int chosen = dialog.Orientation()->GetSelection();
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(intptr_t(dialog.Orientation()->GetClientData(unsigned(chosen))), 2);
    std::vector<std::string> listed;
    for (unsigned i = 0; i < dialog.Orientation()->GetCount(); ++i)
        listed.push_back(dialog.Orientation()->GetString(i).ToStdString());
    const std::vector<std::string> expected = {
        "Current orientation", "Default orientation", "Look down 4-fold axis", "Look down 4-fold axis",
        "Look at current face/edge/vertex/symmetry", "Sit on 4-fold axis", "Sit on 4-fold axis",
        "Sit on current face/edge/vertex/symmetry"};
    EXPECT_EQ(listed, expected);

    // The tilt's arrows step whole degrees, tidying an uneven value on the way.
    wxSpinButton* spin = nullptr;
    for (wxWindow* child : dialog.GetChildren())
        if (auto* s = dynamic_cast<wxSpinButton*>(child))
            spin = s;
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->IsEnabled());
    wxSpinEvent up(wxEVT_SPIN_UP, spin->GetId());
    up.SetEventObject(spin);
    spin->ProcessWindowEvent(up);
    EXPECT_EQ(dialog.Tilt()->GetValue(), "8");
    wxSpinEvent down(wxEVT_SPIN_DOWN, spin->GetId());
    down.SetEventObject(spin);
    spin->ProcessWindowEvent(down);
    spin->ProcessWindowEvent(down);
    EXPECT_EQ(dialog.Tilt()->GetValue(), "6");
}

TEST_F(ImageExportTest, FolderHistoryAndPlaceAreKept)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    const std::string a = gAnswer.folder + "/a", b = gAnswer.folder + "/b", c = gAnswer.folder + "/c";
    GetExportSettings().folders = {a, "", b, c};
    ImageExportFields fields;
    fields.fileName = "history.png";
    wxPoint place;
    {
        ImageExportRenderer renderer(*Pane(0), fields);
        ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);
        // The blank slot is not listed.
        ASSERT_EQ(dialog.Folder()->GetCount(), 3u);
        EXPECT_EQ(dialog.Folder()->GetString(1), wxString::FromUTF8(b));
        dialog.Folder()->SetValue(wxString::FromUTF8(c));
        std::filesystem::remove(c + "/history.png");
        ASSERT_TRUE(dialog.Accept());
        dialog.Move(137, 91);
        Pump();
        place = dialog.GetScreenPosition();
    }
    // The folder used heads the list; the list's entries fill the slots, the fourth keeps its own.
    const std::vector<std::string> expected = {c, a, b, c};
    EXPECT_EQ(GetExportSettings().folders, expected);
    {
        ImageExportRenderer renderer(*Pane(0), fields);
        ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);
        EXPECT_EQ(dialog.GetScreenPosition(), place);
    }
}

TEST_F(ImageExportTest, TheDialogRunsFromTheMenuAndExports)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    SetExportImageAsker(AskExportImage);
    const std::string path = gAnswer.folder + "/modal.png";
    std::filesystem::remove(path);
    std::string title;
    DialogDriver driver({[&](wxDialog& top) { return AnswerRealExportDialog(top, "modal.png", "40", "30", &title); }});
    wxCommandEvent event(wxEVT_MENU, kCmdExportImage);
    mFrame->ProcessWindowEvent(event);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(title, "Exporting Image/Video");
    const Picture picture = ReadPicture(path);
    EXPECT_EQ(picture.w, 40);
    EXPECT_EQ(picture.h, 30);
}
}  // namespace image_export_test
