// The "Enter a string" prompt raised for real through the program's services.

#include "DialogDriver.h"
#include "WxServicesFixture.h"
#include "kernel/Prompt.h"
#include "platform/DialogUtils.h"
#include "platform/StringDialog.h"
#include "platform/WxUserServices.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace string_dialog_test
{
namespace
{
// These tests run the string, number and text prompts as real modal dialogs and compare what the
// user would see with what the caller gets back. The prompt call blocks until a step closes the
// dialog, so steps only record values and press buttons, and most checks follow the call. Steps
// run in order, and one that returns false is tried again, which lets a test wait for an error box
// or a resize. A step may also return true with the prompt still open, handing the same dialog to
// the next step.
class StringDialogTest : public WxServicesFixture
{
};

// Gives null for a dialog of another type, such as the error box. Steps turn that into false and
// so wait for the prompt.
StringDialog* AsPrompt(wxDialog& dialog)
{
    return dynamic_cast<StringDialog*>(&dialog);
}

// The step keeps the pointer and not a copy of the text, so the text must live as long as the
// driver. The string literals used here do.
DialogDriver::Step TypeAndPress(const char* text, int button)
{
    return [text, button](wxDialog& d) {
        StringDialog* p = AsPrompt(d);
        if (!p)
            return false;
        p->Edit()->SetValue(wxString::FromUTF8(text));
        DialogDriver::Click(p->FindWindow(button));
        return true;
    };
}

// The rectangle of a child in the dialog's client area, measured from the client area's far corner.
struct FromFar
{
    // Gap between the child's right edge and that of the client area, 0 when they touch.
    int right;
    int bottom;
};
FromFar Far(wxWindow* child)
{
    const wxSize client = child->GetParent()->GetClientSize();
    const wxRect r = child->GetRect();
    // GetRight and GetBottom name the last pixel inside the rectangle, hence the + 1. In a client
    // area 300 wide, a child at x 200 with width 80 has its right at 279, and the gap is 300 - 280
    // = 20.
    return {client.x - (r.GetRight() + 1), client.y - (r.GetBottom() + 1)};
}
}  // namespace

TEST_F(StringDialogTest, RealPromptShowsTheEquationErrorAndStaysOpen)
{
    std::string errorCaption;
    std::string errorText;
    bool stillOpen = false;
    // The steps follow the user's path: a broken equation, the error box it raises, then a good
    // equation in the same prompt.
    DialogDriver driver({TypeAndPress("2+", wxID_OK),
                         [&](wxDialog& d) {
                             auto* box = dynamic_cast<wxMessageDialogBase*>(&d);
                             if (!box)
                                 return false;
                             errorCaption = box->GetTitle().utf8_string();
                             errorText = box->GetMessage().utf8_string();
                             // The message box is a native GTK dialog, so it is closed with a GTK
                             // response. Until then the prompt below it cannot go on.
                             gtk_dialog_response(GTK_DIALOG(d.GetHandle()), GTK_RESPONSE_OK);
                             return true;
                         },
                         [&](wxDialog& d) {
                             StringDialog* p = AsPrompt(d);
                             if (!p)
                                 return false;
                             stillOpen = p->IsModal() && p->Edit()->GetValue() == "2+";
                             // The helper builds a step, which is run at once on this dialog, and
                             // its result ends this step too.
                             return TypeAndPress("2*r2", wxID_OK)(d);
                         }});
    double value = 1.5;
    EXPECT_TRUE(PromptReal("Enter tab size", value));
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(driver.StepsDone(), 3u);
    EXPECT_EQ(errorCaption, "Error");
    EXPECT_EQ(errorText, "Error in equation:\nEquation ended early");
    EXPECT_TRUE(stillOpen) << "the prompt closed on a bad equation";
    // "2*r2" is read as 2 times the square root of 2, about 2.828, and replaces the initial 1.5.
    EXPECT_DOUBLE_EQ(value, 2.0 * std::sqrt(2.0));
}

TEST_F(StringDialogTest, TextPromptIsOneLineAndCancelKeepsTheBuffer)
{
    std::string title;
    std::string shown;
    // Both flags start at the opposite of what is expected, so a step that never ran fails the
    // test.
    bool multiLine = true;
    bool heightFixed = false;
    char buffer[80] = "5/2 7/3";
    {
        DialogDriver driver({[&](wxDialog& d) {
                                 StringDialog* p = AsPrompt(d);
                                 if (!p)
                                     return false;
                                 title = p->GetTitle().utf8_string();
                                 shown = p->Edit()->GetValue().utf8_string();
                                 multiLine = p->Edit()->IsMultiLine();
                                 // Equal minimum and maximum heights fix the height, while a
                                 // negative maximum width means that there is no limit on it.
                                 heightFixed = p->GetMaxSize().y == p->GetMinSize().y && p->GetMaxSize().x < 0;
                                 // The prompt stays open here, and the next step types into it and
                                 // cancels.
                                 return true;
                             },
                             TypeAndPress("3 7", wxID_CANCEL)});
        EXPECT_FALSE(PromptText("What two polygons should the duoprism be based on?", buffer, sizeof buffer));
        EXPECT_FALSE(driver.TimedOut());
    }
    EXPECT_STREQ(buffer, "5/2 7/3");
    EXPECT_EQ(title, "Enter text");
    EXPECT_EQ(shown, "5/2 7/3");
    EXPECT_FALSE(multiLine);
    EXPECT_TRUE(heightFixed) << "a one-line prompt may only grow wider";
    {
        // Enter in the field presses OK.
        DialogDriver driver({[](wxDialog& d) {
            StringDialog* p = AsPrompt(d);
            if (!p)
                return false;
            p->Edit()->SetValue("3 7");
            // No button is clicked: the key alone has to close the prompt with OK.
            DialogDriver::Type(d, WXK_RETURN);
            return true;
        }});
        EXPECT_TRUE(PromptText("What two polygons?", buffer, sizeof buffer, "Duoprism"));
        EXPECT_FALSE(driver.TimedOut());
    }
    EXPECT_STREQ(buffer, "3 7");
}

TEST_F(StringDialogTest, EnlargedStringPromptGrowsItsFieldAndKeepsOkBottomLeft)
{
    wxRect editBefore, editAfter, okBefore, okAfter;
    FromFar okFarBefore{}, okFarAfter{}, cancelFarBefore{}, cancelFarAfter{};
    wxSize grownTo;
    std::string shown;
    int aWidth = 0;
    DialogDriver driver({[&](wxDialog& d) {
                             StringDialog* p = AsPrompt(d);
                             if (!p)
                                 return false;
                             shown = p->Edit()->GetValue().utf8_string();
                             // Measured in the prompt's own font, because the minimum field width
                             // checked later is 50 times this.
                             aWidth = MeasureTextGuiFont(p, "a", 0).x;
                             editBefore = p->Edit()->GetRect();
                             okBefore = p->FindWindow(wxID_OK)->GetRect();
                             okFarBefore = Far(p->FindWindow(wxID_OK));
                             cancelFarBefore = Far(p->FindWindow(wxID_CANCEL));
                             // Width and height grow by different amounts, so a mix-up of the two
                             // would show in the later sums.
                             grownTo = p->GetSize() + wxSize(200, 150);
                             p->SetSize(grownTo);
                             return true;
                         },
                         [&](wxDialog& d) {
                             StringDialog* p = AsPrompt(d);
                             // The new size arrives from the window system some time after
                             // SetSize. Measuring earlier would give the old layout.
                             if (!p || p->GetSize() != grownTo)
                                 return false;  // the window system has not resized it yet
                             editAfter = p->Edit()->GetRect();
                             okAfter = p->FindWindow(wxID_OK)->GetRect();
                             okFarAfter = Far(p->FindWindow(wxID_OK));
                             cancelFarAfter = Far(p->FindWindow(wxID_CANCEL));
                             p->Edit()->AppendText("\nthird");
                             DialogDriver::Click(p->FindWindow(wxID_OK));
                             return true;
                         }});
    // The line ending goes in as CR LF, is shown as LF and comes back as LF, even for the line the
    // user did not touch.
    std::string comments = "first\r\nsecond";
    int position[2] = {-1, -1};
    int size[2] = {0, 0};
    EXPECT_TRUE(PromptString("Comments about this model", comments, nullptr, position, size));
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(shown, "first\nsecond");
    EXPECT_EQ(comments, "first\nsecond\nthird");
    EXPECT_GE(editBefore.width, 50 * aWidth);

    // The field keeps its top left corner and takes up all of the growth, 200 in width and 150 in
    // height.
    EXPECT_EQ(editAfter.x, editBefore.x);
    EXPECT_EQ(editAfter.y, editBefore.y);
    EXPECT_EQ(editAfter.width, editBefore.width + 200);
    EXPECT_EQ(editAfter.height, editBefore.height + 150);
    // OK stays at its distance from the left and bottom edges, and Cancel at its distance from the
    // right and bottom edges.
    EXPECT_EQ(okAfter.x, okBefore.x);
    EXPECT_EQ(okAfter.height, okBefore.height);
    EXPECT_EQ(okFarAfter.bottom, okFarBefore.bottom);
    EXPECT_EQ(cancelFarAfter.right, cancelFarBefore.right);
    EXPECT_EQ(cancelFarAfter.bottom, cancelFarBefore.bottom);

    // The caller's arrays remember where the prompt closed, and it opens there again.
    EXPECT_EQ(size[0], grownTo.x);
    EXPECT_EQ(size[1], grownTo.y);
    // The array started at -1, so a value of 0 or more shows it was written. The exact spot is up
    // to the window system.
    EXPECT_GE(position[0], 0);
    wxSize reopened;
    {
        DialogDriver again({[&](wxDialog& d) {
            reopened = d.GetSize();
            DialogDriver::Click(d.FindWindow(wxID_CANCEL));
            return true;
        }});
        // The second prompt is cancelled, so the text must stay as the first one left it.
        EXPECT_FALSE(PromptString("Comments about this model", comments, nullptr, position, size));
        EXPECT_FALSE(again.TimedOut());
    }
    EXPECT_EQ(reopened, grownTo);
    EXPECT_EQ(comments, "first\nsecond\nthird");
}
}  // namespace string_dialog_test
