// The main window's toolbar class: right clicks on buttons, commands of a bar that floats in a
// window of its own, and menu items whose marks are drawn on their pictures.

#include "GuiInput.h"

#include "platform/MenuPictureChecks.h"
#include "platform/ToolBarEx.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>
#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tool_bar_ex_test
{
namespace
{
// The three ids are consecutive because CommandFrame binds its handlers to the whole range from
// kPlain to kMarked. An id outside 601 to 603 would be neither counted nor updated.
constexpr int kPlain = 601;
constexpr int kGreyed = 602;
constexpr int kMarked = 603;

// Keeps the ids in the order they were asked for, so a test can compare the whole list and notice
// an extra, missing or misplaced request.
class RecordingBar : public CToolBarEx
{
public:
    using CToolBarEx::CToolBarEx;
    void OnDropDown(int command) override { dropDowns.push_back(command); }
    std::vector<int> dropDowns;
};

// The frame the bar's commands belong to: it enables kPlain and kMarked, greys kGreyed, marks
// kMarked while marked is set, and counts the commands it hears.
class CommandFrame : public wxFrame
{
public:
    CommandFrame() : wxFrame(nullptr, wxID_ANY, "Main", wxPoint(40, 40), wxSize(800, 600))
    {
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); }, kPlain, kMarked);
        Bind(
            wxEVT_UPDATE_UI,
            [this](wxUpdateUIEvent& e) {
                // Each pass answers for one id at a time. Check is called for kMarked alone, the
                // one tool the fixture adds as wxITEM_CHECK.
                e.Enable(e.GetId() != kGreyed);
                if (e.GetId() == kMarked)
                    e.Check(marked);
            },
            kPlain, kMarked);
    }
    std::vector<int> commands;
    bool marked = false;
};

class ToolBarExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here leaves mFrame null. The test body is then not run but TearDown still is,
        // which is why it tests the pointer.
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mFrame = new CommandFrame;
        // The frame is passed twice, as the parent window and as the target of the bar's commands.
        // The floating bar test below gives two different windows.
        mBar = new RecordingBar(mFrame, wxID_ANY, mFrame);
        const wxBitmapBundle picture = wxArtProvider::GetBitmapBundle(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16));
        mBar->AddTool(kPlain, "plain", picture);
        mBar->AddSeparator();
        mBar->AddTool(kGreyed, "greyed", picture);
        mBar->AddTool(kMarked, "marked", picture, "", wxITEM_CHECK);
        mBar->Realize();
        // The bar is not handed to the frame with SetToolBar, so it is given its size here.
        mBar->SetSize(mBar->GetBestSize());
        mFrame->Show();
        PumpEventsUntil([this] { return mFrame->IsShownOnScreen() && mBar->IsShownOnScreen(); });
        // Runs one update pass at once, so that kGreyed is already disabled when a test body
        // starts.
        mBar->UpdateButtons();
    }
    void TearDown() override
    {
        // Destroying the frame also destroys its children, mBar among them. Deletion of a
        // top-level window is put off until events are handled, hence the pump that follows.
        if (mFrame)
            mFrame->Destroy();
        // The condition is never true, so the pump ends only at its limit.
        PumpEventsUntil([] { return false; }, 5);
    }

    void RightClick(int id)
    {
        // The point is relative to the bar: a button at (30, 2) of size 24 x 24 is clicked at (42,
        // 14).
        const wxPoint centre = mBar->GetToolRect(id).GetPosition() + mBar->GetToolRect(id).GetSize() / 2;
        GuiInput::PutMouse(mBar, GDK_BUTTON_PRESS, centre, 0, 3);
        // GDK's state tells which buttons were down just before the event, so the press carries 0
        // and the release carries the mask of button 3.
        GuiInput::PutMouse(mBar, GDK_BUTTON_RELEASE, centre, GDK_BUTTON3_MASK, 3);
        PumpEventsUntil([] { return false; }, 5);
    }

    // Not owned through this pointer: the toolkit deletes the frame after Destroy.
    CommandFrame* mFrame = nullptr;
    RecordingBar* mBar = nullptr;
};
}  // namespace

TEST_F(ToolBarExTest, ARightClickAsksForTheDropDownOfAnEnabledButtonOnly)
{
    // Without this check, a missing entry for kGreyed below could not be put down to the button
    // being disabled.
    ASSERT_FALSE(mBar->GetToolEnabled(kGreyed));
    RightClick(kPlain);
    RightClick(kGreyed);
    RightClick(kMarked);
    // Comparing the full list also shows that a press and its release together ask once, not
    // twice.
    EXPECT_EQ(mBar->dropDowns, (std::vector<int>{kPlain, kMarked}));
    // The click asks for a menu and sends no command.
    EXPECT_TRUE(mFrame->commands.empty());

    // The base class has no drop-downs: the click does nothing at all.
    auto* plainBar = new CToolBarEx(mFrame, wxID_ANY, mFrame);
    plainBar->AddTool(kPlain, "plain", wxArtProvider::GetBitmapBundle(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)));
    plainBar->Realize();
    // Placed 100 pixels down, away from the fixture's bar at the top of the same frame.
    plainBar->SetSize(wxRect(wxPoint(0, 100), plainBar->GetBestSize()));
    PumpEventsUntil([plainBar] { return plainBar->IsShownOnScreen(); });
    const wxPoint centre = plainBar->GetToolRect(kPlain).GetPosition() + wxSize(4, 4);
    GuiInput::PutMouse(plainBar, GDK_BUTTON_PRESS, centre, 0, 3);
    GuiInput::PutMouse(plainBar, GDK_BUTTON_RELEASE, centre, GDK_BUTTON3_MASK, 3);
    PumpEventsUntil([] { return false; }, 5);
    // This bar uses kPlain and the same target, so a command sent by mistake would be counted
    // here.
    EXPECT_TRUE(mFrame->commands.empty());
}

TEST_F(ToolBarExTest, UpdatePassesFollowTheFrameAndTheTipSource)
{
    EXPECT_TRUE(mBar->GetToolEnabled(kPlain));
    EXPECT_FALSE(mBar->GetToolEnabled(kGreyed));
    EXPECT_FALSE(mBar->GetToolToggled(kMarked));
    // Set after the pass in SetUp, so the mark can reach the tool only through a later pass.
    mFrame->marked = true;
    int asked = 0;
    mBar->SetTipSource([&asked](int command) {
        ++asked;
        return "tip " + std::to_string(command);
    });
    mBar->UpdateButtons();
    EXPECT_TRUE(mBar->GetToolToggled(kMarked));
    EXPECT_EQ(mBar->FindTool(kPlain)->GetShortHelp(), "tip 601");
    // One question for each of the three buttons in a single pass, and none for the separator.
    EXPECT_EQ(asked, 3);
    // The separator keeps its place in the list as 0.
    EXPECT_EQ(mBar->GetButtonCommands(), (std::vector<int>{kPlain, 0, kGreyed, kMarked}));
}

TEST_F(ToolBarExTest, ABarInAWindowOfItsOwnSendsItsCommandsToItsTarget)
{
    // A floating bar's parent is a small frame of its own, where commands would stop.
    auto* floating = new wxFrame(mFrame, wxID_ANY, "Floating", wxPoint(300, 300), wxSize(200, 60));
    auto* bar = new CToolBarEx(floating, wxID_ANY, mFrame);
    bar->AddTool(kPlain, "plain", wxArtProvider::GetBitmapBundle(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)));
    bar->AddTool(kGreyed, "greyed", wxArtProvider::GetBitmapBundle(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)));
    bar->Realize();
    floating->Show();
    // The event is made by hand and handled before ProcessEvent returns, so the count can be read
    // without pumping.
    wxCommandEvent click(wxEVT_MENU, kPlain);
    click.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(mFrame->commands, std::vector<int>{kPlain});
    bar->UpdateButtons();
    // The floating frame has no update handler of its own, so the grey state must come from
    // mFrame, the bar's target.
    EXPECT_FALSE(bar->GetToolEnabled(kGreyed));
    EXPECT_TRUE(bar->GetToolEnabled(kPlain));
}

TEST_F(ToolBarExTest, AMarkOnAPictureItemIsDrawnOnThePicture)
{
    const wxBitmap picture = wxArtProvider::GetBitmap(wxART_NEW, wxART_MENU, wxSize(16, 16));
    ASSERT_TRUE(picture.IsOk());
    auto* menu = new wxMenu;
    // Made without a kind, so it is a normal item and not a check item. The last expectation of
    // the test relies on that.
    wxMenuItem* item = new wxMenuItem(menu, kMarked, "Marked");
    item->SetBitmap(picture);
    menu->Append(item);
    menu->Append(kPlain, "Plain");
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(menu, "Menu");
    // The frame takes over the menu bar, and with it the menu and its items, so the test deletes
    // none of them.
    mFrame->SetMenuBar(bar);
    item = menu->FindItem(kMarked);
    MakePictureCheckItem(item, picture);
    ASSERT_TRUE(IsPictureCheckItem(item));
    EXPECT_FALSE(IsPictureCheckItem(menu->FindItem(kPlain)));

    // The frame's update checks the item: the toolkit would fail on a plain item, so the mark
    // becomes the look and the event no longer asks for it.
    class Checker : public wxEvtHandler
    {
    public:
        bool mark = true;
        bool ProcessEvent(wxEvent& event) override
        {
            // Overriding ProcessEvent catches the events that UpdateUI sends straight to this
            // handler. Returning false leaves the other items as they are.
            if (event.GetEventType() != wxEVT_UPDATE_UI)
                return false;
            auto& update = static_cast<wxUpdateUIEvent&>(event);
            if (update.GetId() != kMarked)
                return false;
            update.Check(mark);
            // Must come after Check, since it takes the requested mark out of the event, and
            // before the return, after which the menu applies what the event still asks for.
            TakePictureCheckFromUpdate(update);
            return true;
        }
    } checker;
    // Goes through both changes, on to off and off to on. The middle round shows that the plain
    // picture comes back exactly.
    for (const bool mark : {true, false, true})
    {
        checker.mark = mark;
        menu->UpdateUI(&checker);
        EXPECT_EQ(IsPictureCheckItemChecked(item), mark);
        const wxImage shown = item->GetBitmap().ConvertToImage();
        const wxImage plain = picture.ConvertToImage();
        ASSERT_EQ(shown.GetSize(), plain.GetSize());
        // wxImage holds three bytes of colour per pixel, so a 16 x 16 picture compares 768 bytes;
        // alpha is stored apart and not compared. The sizes are asserted equal first because
        // std::equal reads as many bytes from the second picture as from the first.
        const bool samePixels = std::equal(shown.GetData(), shown.GetData() + shown.GetWidth() * shown.GetHeight() * 3,
                                           plain.GetData());
        EXPECT_EQ(samePixels, !mark) << "the checked look differs from the plain picture";
    }
    EXPECT_FALSE(item->IsCheckable());
}
}  // namespace tool_bar_ex_test
