// The toolbars in a window of its first size: every bar within the window, every button and box
// whole on screen, and the bars that are shown, hidden or floated back where they can be reached.

#include "MainFrameFixture.h"

#include "platform/CommandIds.h"
#include "platform/ToolBarEx.h"
#include "platform/MultiColumnCombo.h"
#include "ui/MainToolBars.h"
#include "ui/ToolBarCombos.h"

#include <wx/aui/framemanager.h>
#include <wx/odcombo.h>
#include <wx/uiaction.h>

#include <string>

namespace tool_bar_fit_test
{
namespace
{
class ToolBarFitTest : public MainFrameFixture
{
protected:
    wxAuiPaneInfo& Pane(int bar) { return mFrame->GetDockManager().GetPane(mFrame->GetToolBar(bar)); }

    // Every button and box of the bar lies whole inside the frame's client area.
    void ExpectReachable(int bar)
    {
        CToolBarEx* toolBar = mFrame->GetToolBar(bar);
        SCOPED_TRACE(toolBar->GetName().utf8_string());
        ASSERT_TRUE(toolBar->IsShownOnScreen());
        const wxRect client(wxPoint(0, 0), mFrame->GetClientSize());
        const wxRect barRect = ClientRect(toolBar);
        EXPECT_TRUE(client.Contains(barRect)) << barRect.x << "," << barRect.y << " " << barRect.width << "x"
                                              << barRect.height;
        int tools = 0;
        for (size_t i = 0; i < toolBar->GetToolCount(); ++i)
        {
            wxAuiToolBarItem* item = toolBar->FindToolByIndex(int(i));
            if (!item || item->GetKind() == wxITEM_SEPARATOR)
                continue;
            wxRect rect = item->GetWindow() ? ClientRect(item->GetWindow()) : toolBar->GetToolRect(item->GetId());
            if (!item->GetWindow())
                rect.Offset(barRect.GetPosition());
            SCOPED_TRACE(item->GetWindow() ? "box" : item->GetLabel().utf8_string());
            EXPECT_TRUE(toolBar->GetToolFits(item->GetId()) || item->GetWindow());
            EXPECT_GT(rect.width, 0);
            EXPECT_TRUE(client.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width;
            ++tools;
        }
        EXPECT_GT(tools, 0);
    }
};
}  // namespace

TEST_F(ToolBarFitTest, EveryToolBarIsReachableAtTheFirstWindowSize)
{
    ASSERT_EQ(mFrame->GetSize(), wxSize(1000, 800));
    for (int bar = 0; bar < kNumMainToolBars; ++bar)
    {
        EXPECT_TRUE(Pane(bar).IsShown());
        EXPECT_FALSE(Pane(bar).IsFloating());
        ExpectReachable(bar);
    }
    // The Option toolbar's boxes keep enough to read.
    auto* option = dynamic_cast<OptionToolBar*>(mFrame->GetToolBar(kOptionToolBar));
    ASSERT_NE(option, nullptr);
    for (wxWindow* box : {static_cast<wxWindow*>(option->GetSymbolsCombo()),
                          static_cast<wxWindow*>(option->GetRotationalCombo()),
                          static_cast<wxWindow*>(option->GetReflectiveCombo())})
        EXPECT_GE(box->GetSize().x, 60);
}

TEST_F(ToolBarFitTest, HidingAndShowingTheTourToolBarActsAndItStaysReachable)
{
    RunCommand(kCmdShowTourToolbar);
    Pump();
    EXPECT_FALSE(Pane(kTourToolBar).IsShown());
    EXPECT_FALSE(mFrame->GetToolBar(kTourToolBar)->IsShownOnScreen());
    for (int bar : {kMainToolBar, kOptionToolBar, kModeToolBar, kViewToolBar})
        ExpectReachable(bar);
    RunCommand(kCmdShowTourToolbar);
    Pump();
    EXPECT_TRUE(Pane(kTourToolBar).IsShown());
    for (int bar = 0; bar < kNumMainToolBars; ++bar)
        ExpectReachable(bar);
}

TEST_F(ToolBarFitTest, AFloatedToolBarDocksBackOnADoubleClickBesideItsButtons)
{
    Pane(kModeToolBar).Float();
    mFrame->GetDockManager().Update();
    Pump();
    ASSERT_TRUE(Pane(kModeToolBar).IsFloating());
    CToolBarEx* bar = mFrame->GetToolBar(kModeToolBar);
    // On a button the click is the button's.
    const wxRect first = bar->GetToolRect(bar->FindToolByIndex(0)->GetId());
    wxMouseEvent onButton(wxEVT_LEFT_DCLICK);
    onButton.SetPosition(first.GetPosition() + wxPoint(2, 2));
    onButton.SetEventObject(bar);
    bar->ProcessWindowEvent(onButton);
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetPosition(onButton.GetPosition());
    release.SetEventObject(bar);
    bar->ProcessWindowEvent(release);
    if (bar->HasCapture())
        bar->ReleaseMouse();
    EXPECT_TRUE(Pane(kModeToolBar).IsFloating());
    // The gripper is beside the buttons.
    wxMouseEvent onGripper(wxEVT_LEFT_DCLICK);
    onGripper.SetPosition(wxPoint(1, 1));
    onGripper.SetEventObject(bar);
    bar->ProcessWindowEvent(onGripper);
    Pump();
    EXPECT_FALSE(Pane(kModeToolBar).IsFloating());
    ExpectReachable(kModeToolBar);
}
// The floating bar's title dragged by the pointer in brisk steps, as a hand or the window system
// moves it: over the docked rows it docks where it was dropped, elsewhere it still floats.
TEST_F(ToolBarFitTest, AFloatingToolBarDroppedByItsTitleOverTheRowsDocksThere)
{
    CToolBarEx* bar = mFrame->GetToolBar(kTourToolBar);
    const wxPoint floatAt = mFrame->ClientToScreen(wxPoint(300, 400));
    wxWindow* floating = nullptr;
    const auto floatBar = [&] {
        Pane(kTourToolBar).Float().FloatingPosition(floatAt);
        mFrame->GetDockManager().Update();
        Pump();
        floating = wxGetTopLevelParent(bar);
        return Pane(kTourToolBar).IsFloating() && floating != mFrame &&
               PumpEventsUntil([&] { return floating->IsShownOnScreen() && floating->GetPosition() == floatAt; });
    };
    wxUIActionSimulator sim;
    // By its title, the frame's top few pixels beside the close box.
    const auto drag = [&](wxPoint to) {
        const wxPoint from = floating->GetPosition() + wxPoint(40, 6);
        sim.MouseMove(from);
        Pump();
        sim.MouseDown();
        Pump();
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i)
        {
            sim.MouseMove(from + wxPoint((to.x - from.x) * i / kSteps, (to.y - from.y) * i / kSteps));
            Pump();
        }
        sim.MouseUp();
        PumpEventsUntil([&] { return !Pane(kTourToolBar).IsFloating(); }, 100);
        Pump();
    };
    const auto middleOf = [&](const wxRect& r, int percent) {
        return mFrame->ClientToScreen(wxPoint(r.x + r.width * percent / 100, r.y + r.height / 2));
    };

    ASSERT_TRUE(floatBar());
    // Down the window, away from the rows: it floats on where it was dropped.
    drag(floating->GetPosition() + wxPoint(40 + 60, 6 + 150));
    ASSERT_TRUE(Pane(kTourToolBar).IsFloating());
    EXPECT_EQ(floating->GetPosition(), floatAt + wxPoint(60, 150));

    // Onto the right of the full Option toolbar's row: it docks, and goes to a row of its own.
    drag(middleOf(ClientRect(mFrame->GetToolBar(kOptionToolBar)), 80));
    ASSERT_FALSE(Pane(kTourToolBar).IsFloating());
    for (int b = 0; b < kNumMainToolBars; ++b)
        ExpectReachable(b);

    // Onto the Mode toolbar's row, in the room the hidden View toolbar left beside its buttons.
    RunCommand(kCmdShowViewTypeToolbar);
    Pump();
    ASSERT_TRUE(floatBar());
    const wxRect mode = ClientRect(mFrame->GetToolBar(kModeToolBar));
    drag(mFrame->ClientToScreen(wxPoint(mode.GetRight() + 100, mode.y + mode.height / 2)));
    ASSERT_FALSE(Pane(kTourToolBar).IsFloating());
    EXPECT_EQ(Pane(kTourToolBar).dock_direction, wxAUI_DOCK_TOP);
    EXPECT_EQ(Pane(kTourToolBar).dock_row, Pane(kModeToolBar).dock_row);
    const wxRect docked = ClientRect(bar);
    EXPECT_EQ(docked.y, mode.y);
    EXPECT_GT(docked.x, mode.GetRight());
    ExpectReachable(kTourToolBar);
    ExpectReachable(kModeToolBar);
}
}  // namespace tool_bar_fit_test
