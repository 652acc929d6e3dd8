// The Undo Settings dialog: what it shows, what OK stores and trims, and the history deletion.

#include "MainFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/UndoItem.h"
#include "document/UndoList.h"
#include "kernel/Messages.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UndoKinds.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "ui/UndoSettingsDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace undo_settings_dialog_test
{
namespace
{
// Sizes that are not a multiple of a simple fraction get rounded, with up to three decimals for
// the smallest, one in the middle range and none for larger ones. Trailing zeros are dropped.
TEST(UndoSettingsDialog, MegabytesAreShownWithFewerDecimalsAsTheyGrow)
{
    struct Case
    {
        double bytes;
        const char* text;
    };
    const double mb = 1048576.0;
    // 524288 bytes is exactly half of 1048576, so it reads 0.5 and not 0.500. 9.99 MB sits at the
    // edge between the ranges: it must round up to a plain 10, with no 10.0.
    const Case cases[] = {
        {0, "0"}, {524288, "0.5"}, {0.0014 * mb, "0.001"}, {1.5 * mb, "1.5"},
        {5.26 * mb, "5.3"}, {9.99 * mb, "10"}, {12.6 * mb, "13"}, {32 * mb, "32"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatUndoMegabytes(c.bytes), c.text) << c.bytes << " bytes";
}

// The tests work on the real global settings and undo list, so the fixture empties the list around
// each test and puts the settings back afterwards. Dialogs are mostly built directly on mFrame and
// driven through their controls without being shown modally.
class UndoSettingsDialogTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be checked
        // here before anything else is touched.
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        ClearUndoList();
        // Plain UndoItem objects are enough here, since the tests count and delete steps but never
        // undo one.
        SetUndoItemMaker([](int kind) { return new UndoItem(kind); });
    }
    void TearDown() override
    {
        ClearUndoList();
        SetUndoItemMaker(nullptr);
        // TearDown also runs after a skipped SetUp. mSaved would then still hold its defaults, and
        // copying it back would overwrite the real settings.
        if (!IsSkipped())
            GetDocumentSettings() = mSaved;
        MainFrameFixture::TearDown();
    }

    static void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            AddUndo(kUndoImageOptions, false);
    }

    // As a member it outlives both SetUp and TearDown, so message boxes raised in a test body
    // reach the script instead of waiting for a user.
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
};

TEST_F(UndoSettingsDialogTest, ItShowsTheLimitsAndTheMemoryInUse)
{
    DocumentSettings& s = GetDocumentSettings();
    s = DocumentSettings();
    {
        // The inner scope destroys this dialog before the steps are added; a fresh one is built
        // below to show the new state.
        UndoSettingsDialog dialog(mFrame);
        EXPECT_TRUE(dialog.EnableBox()->GetValue());
        EXPECT_EQ(dialog.MaxSizeBox()->GetValue(), "32");
        EXPECT_EQ(dialog.MinLevelsBox()->GetValue(), "2");
        EXPECT_EQ(dialog.MaxLevelsBox()->GetValue(), "1000");
        EXPECT_EQ(dialog.UsageBox()->GetValue(), "0");
        EXPECT_FALSE(dialog.DeleteButton()->IsEnabled()) << "nothing to delete";
    }
    Steps(3);
    UndoSettingsDialog dialog(mFrame);
    EXPECT_TRUE(dialog.DeleteButton()->IsEnabled());
    // The expected text is computed from the live size, so the test does not depend on how much
    // memory one step takes.
    EXPECT_EQ(dialog.UsageBox()->GetValue(), FormatUndoMegabytes(GetUndoSize()));
    // Tab passes the box that only shows the memory in use.
    EXPECT_TRUE(dialog.MaxLevelsBox()->CanAcceptFocusFromKeyboard());
    EXPECT_FALSE(dialog.UsageBox()->CanAcceptFocusFromKeyboard());
    // Unticking greys the limits at once.
    dialog.EnableBox()->SetValue(false);
    // SetValue on a wxCheckBox sends no event, so the tick is delivered by hand to run the
    // dialog's handler.
    wxCommandEvent tick(wxEVT_CHECKBOX, dialog.EnableBox()->GetId());
    tick.SetEventObject(dialog.EnableBox());
    dialog.EnableBox()->ProcessWindowEvent(tick);
    EXPECT_FALSE(dialog.MaxLevelsBox()->IsEnabled());
    // The three steps are still in the list, so here the button is greyed by the unticked box and
    // not by an empty history.
    EXPECT_FALSE(dialog.DeleteButton()->IsEnabled());
}

TEST_F(UndoSettingsDialogTest, OkStoresTheLimitsAndTrimsAtOnce)
{
    struct Case
    {
        const char* name;
        bool enabled;
        const char* maxLevels;
        int stepsLeft;
    };
    const Case cases[] = {
        {"fewer levels remove the oldest steps", true, "3", 3},
        {"undo switched off empties the list", false, "1000", 0},
    };
    // Each case starts again from default settings and five steps; otherwise the second would
    // inherit the limit of 3 and the trimmed list of the first.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetDocumentSettings() = DocumentSettings();
        ClearUndoList();
        Steps(5);
        UndoSettingsDialog dialog(mFrame);
        dialog.EnableBox()->SetValue(c.enabled);
        dialog.MaxLevelsBox()->SetValue(c.maxLevels);
        dialog.MaxSizeBox()->SetValue("1.5");
        ASSERT_TRUE(dialog.Commit());
        EXPECT_EQ(GetDocumentSettings().undoEnabled, c.enabled);
        EXPECT_EQ(GetUndoStepCount(), c.stepsLeft);
        if (c.enabled)
        {
            // 1.5 MB times 1048576 is 1572864 bytes: the box takes megabytes, the setting holds
            // bytes.
            EXPECT_EQ(GetDocumentSettings().maxUndoSize, 1572864);
            EXPECT_EQ(GetDocumentSettings().maxNumUndos, 3);
        }
    }
}

TEST_F(UndoSettingsDialogTest, ABoxWithoutAValidNumberKeepsTheDialogAndTheSettings)
{
    // Each row has one bad box and leaves the other two at their defaults, so a rejection can only
    // come from that box. A fraction is refused for a level count, though the size box accepts
    // one.
    const char* const bad[][3] = {
        {"lots", "2", "1000"}, {"-1", "2", "1000"}, {"5000", "2", "1000"}, {"32", "two", "1000"}, {"32", "2", "2.5"},
    };
    for (const auto& boxes : bad)
    {
        SCOPED_TRACE(std::string(boxes[0]) + " / " + boxes[1] + " / " + boxes[2]);
        GetDocumentSettings() = DocumentSettings();
        UndoSettingsDialog dialog(mFrame);
        dialog.MaxSizeBox()->SetValue(boxes[0]);
        dialog.MinLevelsBox()->SetValue(boxes[1]);
        dialog.MaxLevelsBox()->SetValue(boxes[2]);
        // The call count keeps growing over the loop, so each row is compared with the count just
        // before its own Commit.
        const int errorsBefore = mServices.services.CountCalls("MessageBox");
        EXPECT_FALSE(dialog.Commit());
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), errorsBefore + 1);
        // 33554432 is the default 32 MB in bytes. Rows whose size box is valid also check that
        // nothing is stored when a later box fails.
        EXPECT_EQ(GetDocumentSettings().maxUndoSize, 33554432);
        EXPECT_EQ(GetDocumentSettings().maxNumUndos, 1000);
    }
}

TEST_F(UndoSettingsDialogTest, DeletingTheHistoryAsksFirst)
{
    // No comes first because it must leave the steps in place; the Yes round then deletes those
    // together with the two it adds.
    for (int answer : {kIdNo, kIdYes})
    {
        SCOPED_TRACE(answer == kIdYes ? "yes" : "no");
        Steps(2);
        UndoSettingsDialog dialog(mFrame);
        const wxString usageBefore = dialog.UsageBox()->GetValue();
        // The answer has to be queued before the click, because the question is asked while the
        // click is being processed.
        mServices.services.PushAnswer(answer);
        wxCommandEvent click(wxEVT_BUTTON, dialog.DeleteButton()->GetId());
        click.SetEventObject(dialog.DeleteButton());
        dialog.DeleteButton()->ProcessWindowEvent(click);
        EXPECT_EQ(mServices.services.LastCall("MessageBox")->text,
                  "Are you sure you want to delete the undo history?\nYou won't be able to undo any changes thus far.");
        EXPECT_EQ(IsUndoListEmpty(), answer == kIdYes);
        EXPECT_EQ(dialog.DeleteButton()->IsEnabled(), answer != kIdYes);
        EXPECT_EQ(dialog.UsageBox()->GetValue(), answer == kIdYes ? wxString("0") : usageBefore);
    }
}

TEST_F(UndoSettingsDialogTest, TheEditCommandOpensItModally)
{
    Steps(4);
    // The driver is set up before the command, since a modal dialog does not return until it is
    // closed. The step returns false while another dialog is on top, and true once it has pressed
    // OK.
    DialogDriver driver({[](wxDialog& top) {
        auto* dialog = dynamic_cast<UndoSettingsDialog*>(&top);
        if (!dialog)
            return false;
        dialog->MaxLevelsBox()->SetValue("1");
        DialogDriver::Click(dialog->FindWindow(wxID_OK));
        return true;
    }});
    RunCommand(kCmdUndoSettings);
    EXPECT_FALSE(driver.TimedOut());
    // Together with the timeout check this proves that the dialog really opened and was closed by
    // the step.
    EXPECT_EQ(driver.StepsDone(), 1u);
    EXPECT_EQ(GetDocumentSettings().maxNumUndos, 1);
    EXPECT_EQ(GetUndoStepCount(), 1);
}
}  // namespace
}  // namespace undo_settings_dialog_test
