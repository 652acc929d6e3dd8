// The status bar of the main window: the general text and the mouse-button hints.

#include "MainFrameFixture.h"

#include "kernel/ScriptedServices.h"
#include "kernel/StatusText.h"
#include "kernel/ViewTypes.h"
#include "ui/InfoBar.h"
#include "ui/NewFrame.h"

#include <string>

namespace status_bar_test
{
namespace
{
using StatusBarTest = MainFrameFixture;
}  // namespace

TEST_F(StatusBarTest, HintPanesLabelTheButtons)
{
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
    ASSERT_EQ(NewView::GetHintView(), pane);
    struct Case
    {
        int type;
        const char* left;
    };
    const Case kCases[] = {{kViewTypeFace, "L: Pan"}, {kViewTypeDual, "L: Tumble"}, {kViewTypeFace, "L: Pan"},
                           {kViewTypePoly, "L: Tumble"}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.type);
        pane->SetViewType(c.type, false);
        EXPECT_EQ(mFrame->GetStatusBar()->GetStatusText(1), c.left);
    }
}

TEST_F(StatusBarTest, LongTextsAreCutWithAnEllipsis)
{
    const std::string fits(511, 'a');
    EXPECT_EQ(SetStatusPaneText(0, "%s", fits.c_str()), 511);
    EXPECT_EQ(mFrame->GetStatusBar()->GetStatusText(0).utf8_string(), fits);

    const std::string longer(600, 'b');
    EXPECT_EQ(SetStatusPaneText(0, "%s", longer.c_str()), 511);
    const std::string shown = mFrame->GetStatusBar()->GetStatusText(0).utf8_string();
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
    EXPECT_EQ(SetStatusPaneText(0, "%s", "lost"), 0);
    other->Destroy();
    wxTheApp->SetTopWindow(mFrame);
    EXPECT_EQ(SetStatusPaneText(5, "%s", "no such pane"), 0);
}
}  // namespace status_bar_test
