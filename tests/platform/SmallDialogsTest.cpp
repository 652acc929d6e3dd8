// The small modal dialogs raised for real under the test display: the whole-number prompt, the
// check-list picker, the colour chooser, the optional message's icon and the prompt that reopens
// where it was left.

#include "DialogDriver.h"
#include "WxServicesFixture.h"
#include "kernel/ChooseColorDialog.h"
#include "kernel/Messages.h"
#include "kernel/Prompt.h"
#include "platform/NumberDialog.h"
#include "platform/SelectItemDialog.h"
#include "platform/StringDialog.h"
#include "platform/WxDialogs.h"
#include "platform/WxUserServices.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/colordlg.h>
#include <wx/frame.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace small_dialogs_test
{
namespace
{
// These tests open each small dialog through the call the program itself uses and answer it from a
// driver. That call blocks while its modal dialog is open, so the driver with its steps is built
// first, and the steps copy what they see into locals of the test. A step that returns false is
// tried again later, which is how a test waits for a click to take effect. The checks run after
// the call returns: first that the driver did not time out, then the result, the caller's data and
// the copied values.
class SmallDialogsTest : public WxServicesFixture
{
};

// The id must belong to a control inside the dialog, since the result of the lookup is passed on
// unchecked.
void Press(wxDialog& dialog, int button)
{
    DialogDriver::Click(dialog.FindWindow(button));
}
}  // namespace

TEST_F(SmallDialogsTest, TheNumberPromptTakesASignedWholeNumber)
{
    std::string caption;
    std::string shown;
    // The title and text are read before the field is overwritten, so they show the dialog as it
    // opened.
    DialogDriver driver({DialogDriver::On<NumberDialog>([&](NumberDialog& d) {
        caption = d.GetTitle().utf8_string();
        shown = d.Edit()->GetValue().utf8_string();
        d.Edit()->SetValue("-12");
        Press(d, wxID_OK);
    })});
    // The starting 6 must appear in the field as "6", and OK must replace it with -12, which also
    // proves that a sign is accepted.
    int value = 6;
    EXPECT_TRUE(PromptInteger("Enter number of edge subdivisions", value));
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(value, -12);
    EXPECT_EQ(caption, "Enter a number");
    EXPECT_EQ(shown, "6");
}

TEST_F(SmallDialogsTest, TheNumberPromptRefusesOtherTextAndCancelKeepsTheValue)
{
    // A refused text stays, selected, with a word under the box on what is wanted.
    const struct
    {
        const char* typed;
        const char* note;
    } cases[] = {{"1.5", "Please enter a whole number."}, {"", "Please enter a number."}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The step keeps its own copy of the text, and its length is the selection length expected
        // later: 3 for "1.5", 0 for the empty text.
        const std::string typed = c.typed;
        bool stillOpen = false;
        // This placeholder matches neither expected note, so a second step that never ran cannot
        // pass the comparison.
        std::string note = "(none)";
        DialogDriver driver({DialogDriver::On<NumberDialog>([typed](NumberDialog& d) {
                                 d.Edit()->SetValue(wxString::FromUTF8(typed));
                                 Press(d, wxID_OK);
                             }),
                             // The click has been handled once the note is there.
                             [&](wxDialog& d) {
                                 auto* n = dynamic_cast<NumberDialog*>(&d);
                                 // An empty note means OK has not been handled yet. Looking at the
                                 // selection now would test the state before the refusal.
                                 if (!n || n->Note().empty())
                                     return false;
                                 long from = 0;
                                 long to = 0;
                                 n->Edit()->GetSelection(&from, &to);
                                 // Three things must hold together: the dialog is still modal, the
                                 // text is unchanged, and the selection covers it from end to end.
                                 stillOpen = n->IsModal() && n->Edit()->GetValue() == typed &&
                                             to - from == long(typed.size());
                                 note = n->Note();
                                 // The refused prompt is still open, so the step has to cancel it
                                 // or the call under test would not return.
                                 Press(d, wxID_CANCEL);
                                 return true;
                             }});
        int value = 4;
        EXPECT_FALSE(PromptInteger("Enter frequency of geodesic sphere", value));
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_TRUE(stillOpen) << "the prompt closed on a text that is no whole number";
        EXPECT_EQ(note, c.note);
        EXPECT_EQ(value, 4);
    }
}

TEST_F(SmallDialogsTest, TheCheckListGivesTheTickedIndicesInListOrder)
{
    const std::vector<std::string> items = {"Default", "Start-up", "Load built-in model", "Load from file"};
    // With four items the valid indices are 0 to 3, so a 42 left in the list can only be the
    // caller's old content.
    std::vector<int> result = {42};
    std::string caption;
    std::vector<int> startTicks;
    {
        // OK with nothing ticked: none, and an empty list.
        DialogDriver driver({DialogDriver::On<SelectItemDialog>([&](SelectItemDialog& d) {
            caption = d.GetTitle().utf8_string();
            startTicks = d.Ticked();
            Press(d, wxID_OK);
        })});
        EXPECT_EQ(SelectItemsFromList("Select transition occasions", items, {}, result), 0);
        EXPECT_FALSE(driver.TimedOut());
    }
    EXPECT_EQ(caption, "Select one item from list");
    EXPECT_TRUE(startTicks.empty());
    EXPECT_TRUE(result.empty());
    {
        // Cancel: -1 and the caller's list as it was, whatever was ticked.
        result = {42};
        // The initial ticks are passed as {3, 1} and read back as {1, 3}, because they are
        // reported in list order. Item 0 is ticked as well before Cancel, so that a leaked change
        // would show in the result.
        DialogDriver driver({DialogDriver::On<SelectItemDialog>([&](SelectItemDialog& d) {
            startTicks = d.Ticked();
            d.List()->Check(0);
            Press(d, wxID_CANCEL);
        })});
        EXPECT_EQ(SelectItemsFromList("Select transition occasions", items, {3, 1}, result), -1);
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(startTicks, (std::vector<int>{1, 3}));
        EXPECT_EQ(result, std::vector<int>{42});
    }
    {
        // Select All, then OK: every index in list order.
        DialogDriver driver({DialogDriver::On<SelectItemDialog>([](SelectItemDialog& d) {
                                 wxWindow* all = nullptr;
                                 // The button is looked up by its label among the direct children
                                 // of the dialog, so renaming it or nesting it in a panel breaks
                                 // this step.
                                 for (wxWindow* child : d.GetChildren())
                                     if (child->GetLabel() == "Select All")
                                         all = child;
                                 DialogDriver::Click(all);
                             }),
                             [](wxDialog& d) {
                                 auto* s = dynamic_cast<SelectItemDialog*>(&d);
                                 // The click on Select All may be handled after the first step
                                 // ends. OK is pressed only once all four ticks are there,
                                 // otherwise the result could still be the initial {2}.
                                 if (!s || s->Ticked().size() != 4)
                                     return false;
                                 Press(d, wxID_OK);
                                 return true;
                             }});
        EXPECT_EQ(SelectItemsFromList("Select transition occasions", items, {2}, result), 4);
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(result, (std::vector<int>{0, 1, 2, 3}));
    }
    {
        // The result still holds the four indices of the previous case, so finding it empty
        // afterwards proves that OK replaced it. Items 0 and 2 start ticked to give Select None
        // something to clear.
        DialogDriver driver({DialogDriver::On<SelectItemDialog>([](SelectItemDialog& d) {
                                 for (wxWindow* child : d.GetChildren())
                                     if (child->GetLabel() == "Select None")
                                         DialogDriver::Click(child);
                             }),
                             [](wxDialog& d) {
                                 auto* s = dynamic_cast<SelectItemDialog*>(&d);
                                 if (!s || !s->Ticked().empty())
                                     return false;
                                 Press(d, wxID_OK);
                                 return true;
                             }});
        EXPECT_EQ(SelectItemsFromList("Select transition occasions", items, {0, 2}, result), 0);
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_TRUE(result.empty());
    }
}

TEST_F(SmallDialogsTest, TheColourChooserOpensFullOnTheColour)
{
    bool full = false;
    wxColour offered;
    DialogDriver driver({DialogDriver::On<wxColourDialog>([&](wxColourDialog& d) {
        full = d.GetColourData().GetChooseFull();
        offered = d.GetColourData().GetColour();
        // The chooser is a native GTK dialog, so the answer is sent to its GTK handle as a
        // response and not as a click on a wx button.
        gtk_dialog_response(GTK_DIALOG(d.GetHandle()), GTK_RESPONSE_CANCEL);
    })});
    ColorRGB color{0.5f, 0.25f, 1.0f};
    EXPECT_FALSE(ChooseColorDialog(color));
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_TRUE(full);
    // Channels are scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and becomes 128, 0.25
    // gives 63.75 and becomes 64. Cutting off the fraction would give 127 and 63.
    EXPECT_EQ(offered, wxColour(128, 64, 255));
    // Exact comparison is right here, since Cancel must leave the floats untouched and not send
    // them through bytes and back.
    EXPECT_EQ(color.r, 0.5f);
    EXPECT_EQ(color.b, 1.0f);
}

TEST_F(SmallDialogsTest, AStringPromptWithARecordReopensWhereItWasLeft)
{
    // Both calls below share these arrays: the first prompt writes its place into them on closing
    // and the second one opens from it.
    int position[2] = {-1, -1};
    int size[2] = {0, 0};
    wxPoint first;
    // The second step needs the driver's own list of opened dialogs. This pointer is captured by
    // reference and set right after the driver is built, before a prompt opens, so the step does
    // not meet the null.
    const DialogDriver* self = nullptr;
    wxPoint reopened;
    DialogDriver driver({DialogDriver::On<StringDialog>([&](StringDialog& d) {
                             first = d.GetScreenPosition();
                             // The two offsets differ, so swapped x and y would be noticed.
                             d.Move(first.x + 37, first.y + 23);
                             Press(d, wxID_OK);
                         }),
                         // The second prompt, once the first has gone.
                         [&](wxDialog& d) {
                             // Both prompts are of the same type, so the count of opened dialogs
                             // is what tells the second from the first.
                             if (self->opened.size() < 2 || !dynamic_cast<StringDialog*>(&d))
                                 return false;
                             reopened = d.GetScreenPosition();
                             Press(d, wxID_CANCEL);
                             return true;
                         }});
    self = &driver;
    std::string comments = "A model";
    EXPECT_TRUE(PromptString("Comments about this model", comments, nullptr, position, size));
    EXPECT_EQ(position[0], first.x + 37);
    EXPECT_EQ(position[1], first.y + 23);
    EXPECT_FALSE(PromptString("Comments about this model", comments, nullptr, position, size));
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(driver.StepsDone(), 2u);
    EXPECT_EQ(reopened, wxPoint(first.x + 37, first.y + 23));
}

TEST_F(SmallDialogsTest, AnOptionalMessageWithoutAnIconFlagShowsTheProgramsIcon)
{
    // Only direct children are counted, and each successful cast adds 1.
    auto countPictures = [](wxWindow& dialog) {
        int n = 0;
        for (wxWindow* child : dialog.GetChildren())
            n += dynamic_cast<wxStaticBitmap*>(child) != nullptr;
        return n;
    };
    // The program's icon is taken from the application's top window, so a frame under the test's
    // control is put in that role.
    auto* main = new wxFrame(nullptr, wxID_ANY, "Main");
    wxWindow* previousTop = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(main);
    {
        // No icon yet: no picture.
        OptionalMessageDialog plain(nullptr, "Text", 0);
        EXPECT_EQ(countPictures(plain), 0);
        // A message with an icon flag has its picture even while the program has no icon.
        OptionalMessageDialog warning(nullptr, "Text", kOptExclamationIcon);
        EXPECT_EQ(countPictures(warning), 1);
    }
    // The bitmap's pixels are left unset, because only the presence of an icon matters.
    wxBitmap picture(32, 32);
    wxIcon icon;
    icon.CopyFromBitmap(picture);
    main->SetIcon(icon);
    {
        OptionalMessageDialog plain(nullptr, "Text", 0);
        EXPECT_EQ(countPictures(plain), 1);
    }
    // The application object outlives this test, so its earlier top window is put back before the
    // frame goes.
    wxTheApp->SetTopWindow(previousTop);
    main->Destroy();
}
}  // namespace small_dialogs_test
