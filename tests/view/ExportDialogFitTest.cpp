// The Exporting Image/Video dialog as the user meets it: where it opens, its labels whole, what its
// greyed boxes show, the time after the frame rate changes, and an AVI size the compressor refuses.

#include "render/AviWriter.h"
#include "render/ImageExportFiles.h"
#include "ui/ExportImageDialog.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/PaneFixture.h"
#include "view/ScriptedImageExport.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

namespace export_dialog_fit_test
{
namespace
{
using namespace scripted_image_export;

class ExportDialogFitTest : public ScriptedImageExportFixture
{
protected:
    // Each case meets the dialog as a run's first opening does, whatever opened it before.
    void SetUp() override
    {
        ScriptedImageExportFixture::SetUp();
        ExportImageDialog::ForgetPlace();
    }
};

// Every label-bearing control of the window and below, with the width it needs and has.
void ExpectLabelsWhole(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        const bool labelled = dynamic_cast<wxCheckBox*>(child) || dynamic_cast<wxStaticText*>(child) ||
                              dynamic_cast<wxButton*>(child);
        if (labelled && child->IsShown() && !child->GetLabel().empty())
        {
            // What the text needs now, not what it needed when last laid out.
            child->InvalidateBestSize();
            EXPECT_GE(child->GetSize().x, child->GetBestSize().x) << child->GetLabel();
        }
        ExpectLabelsWhole(child);
    }
}
}  // namespace

TEST_F(ExportDialogFitTest, OpensCentredOnTheWindowInsideTheScreenWithLabelsWhole)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    // The main window at its default size, against the screen's right edge.
    mFrame->SetSize(screen.GetRight() + 1 - 1000, screen.y + 40, 1000, 800);
    Pump();
    ImageExportFields fields;
    // Opened on a GIF name: the animation box starts with its shorter text.
    fields.fileName = "fit.gif";
    ImageExportRenderer renderer(*Pane(0), fields);
    ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);
    const wxRect placed(dialog.GetScreenPosition(), dialog.GetSize());
    EXPECT_TRUE(screen.Contains(placed)) << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
    const wxRect main = mFrame->GetScreenRect();
    const wxPoint centre(placed.x + placed.width / 2, placed.y + placed.height / 2);
    if (placed.width < main.width && placed.height < main.height)
    {
        EXPECT_NEAR(centre.x, main.x + main.width / 2, 2);
        EXPECT_NEAR(centre.y, main.y + main.height / 2, 2);
    }
    // Shown, the dialog lays its controls out again; each text the animation box takes fits it.
    dialog.Show();
    Pump();
    for (const char* name : {"fit.png", "fit.avi", "fit.gif"})
    {
        SCOPED_TRACE(name);
        dialog.FileName()->SetValue(name);
        Pump();
        ExpectLabelsWhole(&dialog);
    }
    dialog.Hide();
}

TEST_F(ExportDialogFitTest, FourDRotationShowsUntickedWhileGreyedAndKeepsTheChoice)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    ImageExportFields fields;
    fields.fileName = "turn.gif";
    fields.isAnimation = true;
    fields.rotate4D = true;
    ImageExportRenderer renderer(*Pane(0), fields);
    ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);
    wxCheckBox* box = nullptr;
    for (wxWindow* child : dialog.GetChildren())
        if (auto* c = dynamic_cast<wxCheckBox*>(child); c && c->GetLabel() == "4D rotation")
            box = c;
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsEnabled());
    EXPECT_FALSE(box->GetValue());
    // The stored choice stays for the next 4D model.
    dialog.ReadFields();
    EXPECT_TRUE(fields.rotate4D);
}

TEST_F(ExportDialogFitTest, TheTimeStaysAtItsMomentWhileTheFrameRateIsRetyped)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    ImageExportFields fields;
    fields.fileName = "time.gif";
    fields.isAnimation = true;
    fields.fps = 25.0f;
    fields.numFrames = 100;
    fields.previewing = false;
    ImageExportRenderer renderer(*Pane(0), fields);
    ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);
    dialog.GoToFrame(50, true);
    EXPECT_EQ(dialog.TimeText()->GetLabel(), "Time 2:00");
    // Typing 50 over 25: the field is empty, then "5", then "50".
    for (const char* typed : {"", "5", "50"})
        dialog.FrameRate()->SetValue(typed);
    EXPECT_EQ(dialog.Length()->GetValue(), "4");
    EXPECT_EQ(dialog.Frames()->GetValue(), "200");
    EXPECT_EQ(dialog.GetCurrentFrame(), 100);
    EXPECT_EQ(dialog.TimeText()->GetLabel(), "Time 2:00");
}

TEST_F(ExportDialogFitTest, AnOddSizeTheCompressorRefusesKeepsTheDialogOnTheSize)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    const VideoCompressor* mpeg4 = FindVideoCompressor(MakeFourCC('F', 'M', 'P', '4'));
    if (!mpeg4)
        GTEST_SKIP() << "no MPEG-4 encoder";
    ImageExportFields fields;
    fields.fileName = "odd.avi";
    fields.imageType = GetExportFilterIndex("x.avi") + 1;
    fields.folder = gAnswer.folder;
    fields.sameSizeAsView = false;
    fields.width = 641;
    fields.height = 480;
    fields.numFrames = 2;
    fields.compression = int(mpeg4->fourCC);
    std::filesystem::remove(gAnswer.folder + "/odd.avi");
    ImageExportRenderer renderer(*Pane(0), fields);
    ExportImageDialog dialog(mFrame, *Pane(0), fields, renderer);
    dialog.Folder()->SetValue(wxString::FromUTF8(gAnswer.folder));
    dialog.Show();
    Pump();
    mScripted.services.calls.clear();
    EXPECT_FALSE(dialog.Accept());
    ASSERT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mScripted.services.LastCall()->text,
              "The MPEG-4 Part 2 compressor needs an even width and height;\nthe video is 641 x 480.");
    Pump();
    EXPECT_EQ(wxWindow::FindFocus(), dialog.Width());
    EXPECT_TRUE(dialog.Width()->IsEnabled());
    dialog.Width()->SetValue("640");
    EXPECT_TRUE(dialog.Accept());
    dialog.Hide();
}
}  // namespace export_dialog_fit_test
