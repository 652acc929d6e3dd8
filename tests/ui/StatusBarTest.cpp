// The status bar of the main window: the general text and the mouse-button hints.

#include "MainFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/StatusText.h"
#include "platform/WxUserServices.h"
#include "support/ModelUndoByCopy.h"
#include "kernel/ViewTypes.h"
#include "ui/InfoBar.h"
#include "ui/NewFrame.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace status_bar_test
{
namespace
{
using StatusBarTest = MainFrameFixture;
}  // namespace

TEST_F(StatusBarTest, HintPanesLabelTheButtons)
{
    // The caller passes bare action names. The "L: ", "R: " and "L+R: " prefixes are put in front
    // on the way to panes 1 to 3, while pane 0 is left for the general text.
    SetMouseHintTexts("Tumble", "Zoom", "Twist");
    EXPECT_EQ(mFrame->GetStatusBar()->GetStatusText(1), "L: Tumble");
    EXPECT_EQ(mFrame->GetStatusBar()->GetStatusText(2), "R: Zoom");
    EXPECT_EQ(mFrame->GetStatusBar()->GetStatusText(3), "L+R: Twist");
}

TEST_F(StatusBarTest, TheHintsFollowThePanesKindAtOnce)
{
    ModelPane* pane = Panes()[1];
    ASSERT_NE(pane, nullptr);
    pane->Activate(true);
    // The loop below reads the hints after changing this pane, so the pane must be the one the
    // hints are taken from.
    ASSERT_EQ(NewView::GetHintView(), pane);
    struct Case
    {
        int type;
        const char* left;
    };
    // Neighbouring entries expect different hints, and the face view comes up twice, so a hint
    // left over from the step before fails in either direction.
    const Case kCases[] = {{kViewTypeFace, "L: Pan"}, {kViewTypeDual, "L: Tumble"}, {kViewTypeFace, "L: Pan"},
                           {kViewTypePoly, "L: Tumble"}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.type);
        // No events are pumped between this call and the check, so the hint has to be rewritten
        // within the call itself.
        pane->SetViewType(c.type, false);
        EXPECT_EQ(mFrame->GetStatusBar()->GetStatusText(1), c.left);
    }
}

TEST_F(StatusBarTest, LongTextsAreCutWithAnEllipsis)
{
    const std::string fits(511, 'a');
    // The return value is the length of the text as shown, not as passed: 511 characters fit
    // whole, and the 600 below also give 511.
    EXPECT_EQ(SetStatusPaneText(0, "%s", fits.c_str()), 511);
    EXPECT_EQ(mFrame->GetStatusBar()->GetStatusText(0).utf8_string(), fits);

    const std::string longer(600, 'b');
    EXPECT_EQ(SetStatusPaneText(0, "%s", longer.c_str()), 511);
    const std::string shown = mFrame->GetStatusBar()->GetStatusText(0).utf8_string();
    // This has to stop the test on failure, because substr(508) throws on a text shorter than 508.
    // The cut text is 508 characters of the original plus three dots, 511 in all.
    ASSERT_EQ(shown.size(), 511u);
    EXPECT_EQ(shown.substr(0, 508), longer.substr(0, 508));
    EXPECT_EQ(shown.substr(508), "...");
}

TEST_F(StatusBarTest, AViewMessageIsShownAsGivenInThePaneAndTheStatusBar)
{
    // The text is shown, not taken as a format.
    ShowViewMessage("Done: 100%s %d");
    EXPECT_EQ(mFrame->GetStatusBar()->GetStatusText(0), "Done: 100%s %d");
    EXPECT_EQ(NewView::GetActiveView()->GetMessage(), "Done: 100%s %d");
}

// The Info tree's hint is about the tree: it goes when the mouse leaves it, but a text written
// meanwhile by something else stays.
TEST_F(StatusBarTest, TheInfoTreesHintGoesWithTheMouse)
{
    InfoTreeCtrl* tree = mFrame->GetInfoBar()->GetTree();
    ASSERT_NE(tree, nullptr);
    // The handlers run inside this call, so the status text can be checked straight after it
    // without moving the real pointer.
    const auto send = [tree](wxEventType type) {
        wxMouseEvent event(type);
        event.SetEventObject(tree);
        tree->ProcessWindowEvent(event);
    };
    ScopedScriptedServices scripted;
    const std::string hint = "Click on \"+\" or \"-\" to expand or collapse items";
    send(wxEVT_ENTER_WINDOW);
    EXPECT_EQ(scripted.services.statusText, hint);
    send(wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(scripted.services.statusText, "");

    // Here the text changes between enter and leave, so leaving may clear the status only while it
    // still holds the tree's own hint.
    send(wxEVT_ENTER_WINDOW);
    SetStatusText("%s", "Clicked cell 9");
    send(wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(scripted.services.statusText, "Clicked cell 9");
}

TEST_F(StatusBarTest, WithoutAMainWindowNothingIsSet)
{
    wxTheApp->SetTopWindow(nullptr);
    auto* other = new wxFrame(nullptr, wxID_ANY, "no status bar");
    wxTheApp->SetTopWindow(other);
    // A result of 0 means that no text was set, here because the top window has no status bar.
    EXPECT_EQ(SetStatusPaneText(0, "%s", "lost"), 0);
    other->Destroy();
    // The main frame must be on top again so that the next 0 comes from the pane number and not
    // from a missing status bar.
    wxTheApp->SetTopWindow(mFrame);
    EXPECT_EQ(SetStatusPaneText(5, "%s", "no such pane"), 0);
}
// After an OFF file's points were evened out, the status line is read whole in a window of
// 1000 x 800, and the largest move in its tooltip, which the next text takes away.
TEST_F(StatusBarTest, TheEvenedOutLineFitsAndTellsTheMoveInItsTip)
{
    WxUserServices services;
    // The services object is local to this test, so the previous pointer is kept and put back
    // before the object goes out of scope.
    UserServices* previous = SetServices(&services);
    const DocumentSettings saved = GetDocumentSettings();
    GetDocumentSettings().enableTransitions = false;
    ClearUndoList();
    InstallModelUndoByCopy();
    std::string temp;
    ASSERT_TRUE(GetTempFolder(temp));
    const std::string path = temp + "/evened-out-cube.off";
    {
        // A cube with one corner off by 3e-7, as a file of seven digits leaves it.
        std::ofstream out(path, std::ios::binary);
        // The odd corner is the seventh point, index 6, with x at 0.5000003 instead of 0.5. Three
        // of the six faces share it.
        out << "OFF\n8 6 0\n-0.5 -0.5 -0.5\n0.5 -0.5 -0.5\n0.5 0.5 -0.5\n-0.5 0.5 -0.5\n"
               "-0.5 -0.5 0.5\n0.5 -0.5 0.5\n0.5000003 0.5 0.5\n-0.5 0.5 0.5\n"
               "4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n4 1 2 6 5\n4 2 3 7 6\n4 3 0 4 7\n";
    }
    ASSERT_EQ(mFrame->GetSize(), wxSize(1000, 800));
    EXPECT_TRUE(mDocument->OpenModelFile(path, CPolyDoc::kOpenPathOnly));
    mDocument->FinishAllTransitions();
    Pump();
    wxStatusBar* bar = mFrame->GetStatusBar();
    const wxString text = bar->GetStatusText(0);
    EXPECT_EQ(text, "Coordinates evened out to the model's symmetry");
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(0, field));
    // The text needs its own width plus a border on both sides, and must stay strictly below the
    // width of the field.
    EXPECT_LT(bar->GetTextExtent(text).x + 2 * bar->GetBorderX(), field.width) << "field " << field.width;
    const std::string tip = bar->GetToolTipText().utf8_string();
    // Searching backwards from position 0 can match only at the start, so this checks how the tip
    // begins.
    EXPECT_EQ(tip.rfind("Largest move ", 0), 0u) << tip;
    // Only the order of magnitude is checked, which leaves the leading digits of the move open.
    EXPECT_NE(tip.find("e-7 of the model's size"), std::string::npos) << tip;

    SetStatusText("%s", "Ready");
    EXPECT_EQ(bar->GetStatusText(0), "Ready");
    EXPECT_TRUE(bar->GetToolTipText().empty());

    // The undo list is emptied while the model functions are still installed, and only then are
    // they taken away.
    ClearUndoList();
    WholeModelUndo::SetModelFunctions(nullptr, nullptr);
    GetDocumentSettings() = saved;
    SetServices(previous);
    std::filesystem::remove(path);
}
}  // namespace status_bar_test
