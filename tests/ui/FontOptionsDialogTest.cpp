// Edit > Text Options...: the Font Options dialog's set-up buttons and their messages, the entity
// radios with their three-state boxes, the size-mode rescaling, the colours, Apply; and the font list.

#include "MainFrameFixture.h"

#include "kernel/FontSetup.h"
#include "kernel/RenderSettings.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "platform/ColorButton.h"
#include "platform/CommandIds.h"
#include "render/FontCache.h"
#include "render/GLFont.h"
#include "ui/FontComboBox.h"
#include "ui/FontOptionsDialog.h"
#include "view/PolyView.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace font_options_dialog_test
{
namespace
{
// Drives the Font Options dialog through its own methods and controls and compares the result with
// the render settings, the default font and the list of font set-ups. Choices live in the dialog's
// working copy until Apply, which puts them in force; Save, Load and Delete work on named set-ups
// and report through scripted message boxes, whose answers must be pushed before the call. The
// entity last applied is remembered from one dialog to the next, so SetUp resets it along with the
// set-ups.
class FontOptionsDialogTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skipped test saves nothing, which is why TearDown makes the same check before it
        // restores.
        if (IsSkipped())
            return;
        mRender = GetRenderSettings();
        mFace = GetDefaultFontFace();
        mResolution = GetFontResolution();
        ResetFontSetups();
        // Each test starts on faces.
        FontOptionsDialog dialog(mFrame);
        // Choosing the entity is not enough: Apply is what makes the next dialog open on it. Apply
        // also writes the render settings, so the saved copy is put back straight after.
        dialog.ChooseEntity(FontOptionsDialog::kFaces);
        dialog.Apply();
        GetRenderSettings() = mRender;
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            GetRenderSettings() = mRender;
            SetDefaultFontFace(mFace.c_str());
            SetFontResolution(mResolution);
            ResetFontSetups();
        }
        MainFrameFixture::TearDown();
    }

    static double SizeShown(const FontOptionsDialog& dialog)
    {
        // Reads the number out of the box as text; atof gives 0 for text that is no number, so a
        // blank box fails a comparison with a real size.
        return std::atof(dialog.GetSizeBox()->GetValue().utf8_string().c_str());
    }
    static std::string Orientation(const FontOptionsDialog& dialog)
    {
        return dialog.GetOrientationBox()->GetStringSelection().utf8_string();
    }

    ScopedScriptedServices mServices;
    RenderSettings mRender;
    std::string mFace;
    int mResolution = 48;
};
}  // namespace

TEST_F(FontOptionsDialogTest, SetUpButtonsRefuseWhatTheyCannotDo)
{
    // A set-up of the user's own, with a size that is easy to recognise, so the end of the test
    // can tell that no refused button touched it.
    FontSetup* mine = AppendFontSetup("mine");
    mine->mSize = 3.0;
    struct Case
    {
        const char* button;
        const char* name;
        const char* message;
    };
    // Blanks count as no name. "Mine" is not found although "mine" exists, because names are
    // matched with their case.
    const Case kCases[] = {
        {"Save", "", "Please enter a name for your new font setup first."},
        {"Save", "  ", "Please enter a name for your new font setup first."},
        {"Save", "<Screen>", "You can't save over built-in font setups.\nPlease enter a new name first."},
        {"Save", "<Default>", "You can't save over built-in font setups.\nPlease enter a new name first."},
        {"Delete", "", "To delete a font setup, first select one from the list."},
        {"Delete", "<Default>", "You can't delete the built-in font setups."},
        {"Delete", "nobody", "No font setup called 'nobody'"},
        {"Load", "nobody", "No font setup called 'nobody'"},
        {"Load", "Mine", "No font setup called 'Mine'"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.button) + " '" + c.name + "'");
        FontOptionsDialog dialog(mFrame);
        dialog.GetSetupBox()->SetValue(c.name);
        // Cleared for each row, so that the count of one message below belongs to this button
        // alone.
        mServices.services.calls.clear();
        const std::string button = c.button;
        const bool done = button == "Save" ? dialog.Save() : button == "Load" ? dialog.Load() : dialog.Delete();
        EXPECT_FALSE(done);
        ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
        EXPECT_EQ(mServices.services.calls.back().text, c.message);
    }
    // Nothing was made or lost.
    int count = 0;
    for (const FontSetup* s = GetFirstFontSetup(); s; s = s->next)
        ++count;
    // The two built-in set-ups, <Screen> and <Default>, and "mine".
    EXPECT_EQ(count, 3);
    EXPECT_EQ(FindFontSetup("mine")->mSize, 3.0);
}

TEST_F(FontOptionsDialogTest, SaveLoadAndDeleteKeepNamesThatDifferOnlyInCase)
{
    FontOptionsDialog dialog(mFrame);
    dialog.GetSizeBox()->SetValue("2.5");
    // Differs from the built-in <Screen> only in case, so it is an ordinary name that may be saved
    // and deleted. No answer is pushed for this first Save, as there is nothing to replace yet.
    dialog.GetSetupBox()->SetValue("<screen>");
    ASSERT_TRUE(dialog.Save());
    ASSERT_NE(FindFontSetup("<screen>"), nullptr);
    EXPECT_EQ(FindFontSetup("<screen>")->mSize, 2.5);
    EXPECT_EQ(FindFontSetup("<Screen>")->mSize, 1.0);
    // The second argument asks for a match with case; without it the built-in <Screen> would
    // satisfy the search.
    EXPECT_NE(dialog.GetSetupBox()->FindString("<screen>", true), wxNOT_FOUND);

    // Replacing asks first; Cancel keeps the old values.
    dialog.GetSizeBox()->SetValue("4");
    mServices.services.PushAnswer(kIdCancel);
    EXPECT_FALSE(dialog.Save());
    EXPECT_EQ(mServices.services.calls.back().text, "Replace existing font setup '<screen>'?");
    // Still the first size: the 4 in the box must not reach the set-up until the question is
    // answered with OK.
    EXPECT_EQ(FindFontSetup("<screen>")->mSize, 2.5);
    mServices.services.PushAnswer(kIdOk);
    EXPECT_TRUE(dialog.Save());
    EXPECT_EQ(FindFontSetup("<screen>")->mSize, 4.0);

    // Loading the built-in one shows its values, the entity words among them.
    dialog.GetSetupBox()->SetValue("<Screen>");
    // The box holds 4 at this point, so seeing 1.0 afterwards proves that the values came from the
    // set-up.
    ASSERT_TRUE(dialog.Load());
    EXPECT_EQ(SizeShown(dialog), 1.0);
    EXPECT_EQ(dialog.GetWorking().mSizeMode, 0);
    EXPECT_EQ(Orientation(dialog), "Aligned to screen");
    EXPECT_TRUE(dialog.GetKeepBox(0)->GetValue());

    dialog.GetSetupBox()->SetValue("<screen>");
    mServices.services.PushAnswer(kIdCancel);
    EXPECT_FALSE(dialog.Delete());
    EXPECT_EQ(mServices.services.calls.back().text, "Are you sure you want to delete font setup '<screen>'?");
    ASSERT_NE(FindFontSetup("<screen>"), nullptr);
    mServices.services.PushAnswer(kIdOk);
    EXPECT_TRUE(dialog.Delete());
    EXPECT_EQ(FindFontSetup("<screen>"), nullptr);
    // The built-in neighbour must survive, which a delete that ignored case would not ensure.
    EXPECT_NE(FindFontSetup("<Screen>"), nullptr);
    EXPECT_EQ(dialog.GetSetupBox()->FindString("<screen>", true), wxNOT_FOUND);
}

TEST_F(FontOptionsDialogTest, AllEntitiesShowWhereTheyDifferAndApplyKeepsWhatWasNotChanged)
{
    RenderSettings& r = GetRenderSettings();
    // Size mode 1 keeps bit 0x100 clear. In mode 0 Apply would set it, and 0x601 would come back
    // as 0x701.
    r.textSizeMode = 1;
    r.faceTextSettings = 0x601;    // flat, upright, left-to-right
    r.edgeTextSettings = 0x202;    // stand along, upright
    r.vertexTextSettings = 0x601;  // flat, upright, left-to-right
    FontOptionsDialog dialog(mFrame);
    EXPECT_EQ(Orientation(dialog), "Flat on face");
    EXPECT_EQ(dialog.GetOrientationBox()->GetCount(), 4u);
    EXPECT_FALSE(dialog.GetKeepBox(0)->Is3State());

    dialog.ChooseEntity(FontOptionsDialog::kEdges);
    EXPECT_EQ(Orientation(dialog), "Stand along edge");
    EXPECT_EQ(dialog.GetOrientationBox()->GetString(3), "Extend from edge");
    EXPECT_FALSE(dialog.GetKeepBox(1)->GetValue());

    dialog.ChooseEntity(FontOptionsDialog::kAll);
    // One entry more than for a single entity: the fifth stands for settings that differ, and is
    // the one selected here.
    ASSERT_EQ(dialog.GetOrientationBox()->GetCount(), 5u);
    EXPECT_EQ(dialog.GetOrientationBox()->GetString(1), "Flat on feature");
    EXPECT_EQ(Orientation(dialog), "Settings differ between entities");
    ASSERT_TRUE(dialog.GetKeepBox(0)->Is3State());
    EXPECT_EQ(dialog.GetKeepBox(0)->Get3StateValue(), wxCHK_CHECKED);
    // Bit 0x200 is set in all three values, so box 0 is ticked. Bit 0x400 is set for faces and
    // vertices but not for edges, so box 1 is undetermined.
    EXPECT_EQ(dialog.GetKeepBox(1)->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_TRUE(dialog.GetKeepBox(0)->IsShown());

    // Apply with the differing entries keeps every code and bit; the choice is remembered.
    dialog.Apply();
    EXPECT_EQ(r.faceTextSettings, 0x601u);
    EXPECT_EQ(r.edgeTextSettings, 0x202u);
    EXPECT_EQ(r.vertexTextSettings, 0x601u);
    {
        FontOptionsDialog again(mFrame);
        EXPECT_EQ(again.GetEntity(), FontOptionsDialog::kAll);
    }

    // A definite choice goes to all three.
    dialog.GetOrientationBox()->SetSelection(0);
    dialog.GetKeepBox(1)->Set3StateValue(wxCHK_CHECKED);
    dialog.Apply();
    // The first orientation gives the code 3, and 0x200 and 0x400 make up 0x600. For the edges,
    // 0x202 thus changes its code from 2 to 3 and gains 0x400.
    EXPECT_EQ(r.faceTextSettings, 0x603u);
    EXPECT_EQ(r.edgeTextSettings, 0x603u);
    EXPECT_EQ(r.vertexTextSettings, 0x603u);
}

TEST_F(FontOptionsDialogTest, SwitchingTheSizeModeKeepsTheDrawnSize)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    Pump();
    auto* view = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    ASSERT_NE(view, nullptr);
    GetRenderSettings().textSizeMode = 0;
    GetRenderSettings().textSize = 2.0;
    // Measures how large a text of size 1 is drawn in a given mode. It borrows the global settings
    // for the call and puts them back, so the dialog under test is not affected.
    const auto factor = [view](int mode) {
        RenderSettings& r = GetRenderSettings();
        const RenderSettings saved = r;
        r.textSizeMode = mode;
        r.textSize = 1.0;
        const double f = view->GetTextSize();
        r = saved;
        return f;
    };
    FontOptionsDialog dialog(mFrame);
    ASSERT_EQ(SizeShown(dialog), 2.0);
    dialog.ChooseSizeMode(3);
    // The drawn size is the size times the mode's factor. To keep it the same, the new size must
    // be the old one times the old factor over the new.
    EXPECT_NEAR(SizeShown(dialog), 2.0 * factor(0) / factor(3), 1e-6);
    dialog.ChooseSizeMode(0);
    EXPECT_NEAR(SizeShown(dialog), 2.0, 1e-6);
    // Against the closed form: one over ten over the square root of the cube's 6 faces and 8 vertices.
    dialog.ChooseSizeMode(1);
    // With 6 + 8 = 14 this is 2 × 3.7417 / 10, about 0.748.
    EXPECT_NEAR(SizeShown(dialog), 2.0 * std::sqrt(14.0) / 10.0, 1e-6);
    // Apply puts the size and mode in force; the keep-size bit follows the mode.
    dialog.Apply();
    EXPECT_EQ(GetRenderSettings().textSizeMode, 1);
    EXPECT_NEAR(GetRenderSettings().textSize, 2.0 * std::sqrt(14.0) / 10.0, 1e-6);
    EXPECT_EQ(GetRenderSettings().faceTextSettings & 0x100, 0u);
    dialog.ChooseSizeMode(0);
    dialog.Apply();
    EXPECT_NE(GetRenderSettings().edgeTextSettings & 0x100, 0u);
}

TEST_F(FontOptionsDialogTest, ColourFollowsTheChooserAndTheBackground)
{
    NewView* view = NewView::GetActiveView();
    ASSERT_NE(view, nullptr);
    NewView::SetBackgroundColor(view, ColorRGB{0.9f, 0.9f, 0.2f});
    FontOptionsDialog dialog(mFrame);
    dialog.SetAutoColor(false);
    // The low byte is red and the third byte blue: 0x99 becomes 0.6 in component 0, and 0x33
    // becomes 0.2 in component 2.
    mServices.services.PushAnswer(0x00336699);
    dialog.PickTextColor();
    EXPECT_EQ(dialog.GetColorButton()->GetColor(), 0x00336699u);
    EXPECT_FALSE(dialog.GetWorking().mAutoColor);
    dialog.Apply();
    EXPECT_FLOAT_EQ(GetRenderSettings().sceneTextColor[0], 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(GetRenderSettings().sceneTextColor[2], 0x33 / 255.0f);
    EXPECT_FALSE(GetRenderSettings().textAutoColor);

    // Loading a set-up with auto colour while the dialog's is off works out the colour: black on a
    // light background, white on a dark one.
    dialog.GetSetupBox()->SetValue("<Default>");
    ASSERT_TRUE(dialog.Load());
    EXPECT_EQ(dialog.GetColorButton()->GetColor(), 0u);
    // Middle grey counts as dark, so the automatic colour turns from black to white.
    NewView::SetBackgroundColor(view, ColorRGB{0.5f, 0.5f, 0.5f});
    dialog.SetAutoColor(true);
    EXPECT_EQ(dialog.GetWorking().mColor, 0xFFFFFFu);
    // With auto colour already on, a load keeps the colour shown.
    NewView::SetBackgroundColor(view, ColorRGB{1.0f, 1.0f, 1.0f});
    ASSERT_TRUE(dialog.Load());
    // Worked out afresh on a white background the colour would be black; white shows that it was
    // left alone.
    EXPECT_EQ(dialog.GetColorButton()->GetColor(), 0xFFFFFFu);
}

TEST_F(FontOptionsDialogTest, ApplyChangesTheSceneFontAndItsResolution)
{
    // The face and resolution are fixed before the dialog is built, so the test does not depend on
    // what was in force earlier.
    SetDefaultFontFace("DejaVu Sans");
    SetFontResolution(48);
    FontOptionsDialog dialog(mFrame);
    EXPECT_EQ(dialog.GetFontBox()->GetFaceName(), "DejaVu Sans");
    EXPECT_EQ(dialog.GetResolutionBox()->GetMin(), 8);
    EXPECT_EQ(dialog.GetResolutionBox()->GetMax(), 1024);
    dialog.GetResolutionBox()->SetValue(96);
    dialog.GetFontBox()->SelectFace("Liberation Sans");
    dialog.Apply();
    EXPECT_EQ(GetFontResolution(), 96);
    EXPECT_EQ(GetDefaultFontFace(), "Liberation Sans");
    // Another case of the same name is the same font.
    dialog.GetFontBox()->SelectFace("liberation sans");
    dialog.Apply();
    // Faces are compared without case, unlike set-up names, and the spelling already in force is
    // kept.
    EXPECT_EQ(GetDefaultFontFace(), "Liberation Sans");
}

TEST_F(FontOptionsDialogTest, TheMenuCommandOpensTheDialogAndOkPutsItInForce)
{
    wxMenuBar* bar = mFrame->GetMenuBar();
    bar->UpdateMenus();
    ASSERT_NE(bar->FindItem(kCmdEditTextOptions), nullptr);
    EXPECT_TRUE(bar->FindItem(kCmdEditTextOptions)->IsEnabled());
    // Static so that the runner below can count without capturing anything. It is set to 0
    // separately because the initialiser runs only once, even if the test is repeated in one
    // process.
    static int opened = 0;
    opened = 0;
    // The runner takes the place of showing the dialog, which would otherwise wait for a user. It
    // calls Apply itself, and the previous runner is put back before the checks.
    const FontOptionsRunner previous = SetFontOptionsRunner([](FontOptionsDialog& dialog) {
        ++opened;
        dialog.GetSizeBox()->SetValue("1.7");
        dialog.Apply();
        return true;
    });
    RunCommand(kCmdEditTextOptions);
    SetFontOptionsRunner(previous);
    EXPECT_EQ(opened, 1);
    EXPECT_NEAR(GetRenderSettings().textSize, 1.7, 1e-12);
}

TEST_F(FontOptionsDialogTest, TheFontListHoldsTheInstalledFamiliesOnce)
{
    FontComboBox box(mFrame, wxID_ANY);
    box.SelectFace("DejaVu Sans");
    box.Fill();
    std::vector<std::string> names;
    for (unsigned i = 0; i < box.GetCount(); ++i)
        names.push_back(box.GetString(i).utf8_string());
    // Both families must be installed on the machine that runs the tests.
    for (const char* family : {"DejaVu Sans", "Liberation Sans"})
        EXPECT_NE(std::find(names.begin(), names.end(), family), names.end()) << family;
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Looks at neighbours only, which finds every duplicate because the list has just been checked
    // to be sorted.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(box.GetString(unsigned(box.GetSelection())), "DejaVu Sans");

    // Only TrueType families when asked: a subset, refilled with the selection kept.
    box.mTrueTypeOnly = true;
    box.Fill();
    EXPECT_LE(box.GetCount(), names.size());
    EXPECT_NE(box.FindString("DejaVu Sans", true), wxNOT_FOUND);
    EXPECT_EQ(box.GetString(unsigned(box.GetSelection())), "DejaVu Sans");
    // Compared with the names gathered from the full list, so a TrueType family that the full list
    // lacks would be noticed.
    for (const std::string& family : ListFontFamilies(true))
        EXPECT_NE(std::find(names.begin(), names.end(), family), names.end()) << family;

    // A face list that is no family is kept as typed, across a refill too.
    box.SelectFace("No Such Face, DejaVu Sans");
    box.Fill();
    EXPECT_EQ(box.GetValue(), "No Such Face, DejaVu Sans");
    EXPECT_EQ(box.GetFaceName(), "No Such Face, DejaVu Sans");
}
}  // namespace font_options_dialog_test
