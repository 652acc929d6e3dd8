// The keyboard as a user meets it on a desktop with a window manager: after a click in the Info tree
// has put the keyboard there, the keys of menu items that hold Ctrl or Alt still run their items, and
// a pane that had the keyboard when a dialog opened has it again once the dialog is closed.
//
// wx keeps what it learns from a window manager for the rest of the process, so the desktop runs in
// a process and on a display of its own: the test started by ctest runs this executable again.

#include "DesktopFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "platform/GuiInput.h"
#include "platform/WxSupport.h"
#include "platform/WxUserServices.h"
#include "kernel/UserServices.h"
#include "render/OpenGLView.h"
#include "support/WindowManager.h"
#include "ui/InfoBar.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace keys_in_every_state_test
{
namespace
{
constexpr const char* kOnDesktop = "ORVANE_KEYS_DESKTOP";

class KeysInEveryStateTest : public DesktopFrameFixture
{
protected:
    void SetUp() override
    {
        SetUpOnDesktop(kOnDesktop, "DesktopRunsTheKeysTest");
        if (IsSkipped())
            return;
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
        // The Info bar shows, as it does at the program's start.
        if (!mFrame->GetDockManager().GetPane(mFrame->GetInfoBar()).IsShown())
            RunCommand(kCmdModelInfo);
        // The window is the desktop's active one, as the user's is.
        mFrame->Raise();
        ASSERT_TRUE(PumpEventsUntil([this] { return mFrame->IsActive(); }, 20000));
        Pump();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            NewView::ExitFullScreen();
        DesktopFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }
    InfoTreeCtrl* Tree() const { return InfoBar::Get() ? InfoBar::Get()->GetTree() : nullptr; }

    // A click on the first row of the Info tree, which puts the keyboard there.
    void ClickInTree()
    {
        InfoTreeCtrl* tree = Tree();
        ASSERT_NE(tree, nullptr);
        if (!tree->GetCount())
            InfoBar::Get()->Rebuild(0);
        ASSERT_TRUE(PumpEventsUntil([tree] { return tree->IsShownOnScreen() && tree->GetFirstVisibleItem().IsOk(); }));
        wxRect row;
        ASSERT_TRUE(tree->GetBoundingRect(tree->GetFirstVisibleItem(), row, true));
        GuiInput::Click(tree, row.GetPosition() + row.GetSize() / 2);
        ASSERT_TRUE(PumpEventsUntil([tree] { return HasKeyboardFocus(tree); }));
    }
};
}  // namespace

// The tree takes the plain arrows as its own; Ctrl+Left and Ctrl+Right it took as arrows too, so the
// library was not stepped. Each key is typed after a click in the tree.
TEST_F(KeysInEveryStateTest, MenuKeysWorkWithTheKeyboardInTheTree)
{
    struct MenuKey
    {
        const char* name;
        guint key;
        int command;  // the menu item the key stands for
    };
    const MenuKey kKeys[] = {
        {"Ctrl+Right", GDK_KEY_Right, kCmdNextPolyhedron},
        {"Ctrl+Left", GDK_KEY_Left, kCmdPreviousPolyhedron},
        {"Ctrl+2", GDK_KEY_2, kCmdLayout2},
        {"Ctrl+1", GDK_KEY_1, kCmdLayout1},
    };
    for (const MenuKey& key : kKeys)
    {
        SCOPED_TRACE(key.name);
        ClickInTree();
        if (HasFatalFailure())
            return;
        const LibraryEntry* before = Current().mLibraryEntry;
        GuiInput::Key(mFrame, key.key, GuiInput::kCtrl);
        // What the item does is done: another model, or the layout's panes.
        if (key.command == kCmdNextPolyhedron || key.command == kCmdPreviousPolyhedron)
            EXPECT_TRUE(PumpEventsUntil([&] { return Current().mLibraryEntry != before; }));
        else
        {
            const int panes = GetPaneLayout(key.command == kCmdLayout2 ? kLayout2 : kLayout1).PaneCount();
            EXPECT_TRUE(PumpEventsUntil([panes] { return int(Panes().size()) == panes; }));
        }
    }
}


// Where the keyboard is, for a failure's message.
static std::string KeyboardPlace(wxWindow* frame)
{
    const wxWindow* focus = wxWindow::FindFocus();
    std::string place = focus ? wxString(focus->GetClassInfo()->GetClassName()).ToStdString() : "nowhere";
    GtkWidget* widget = gtk_window_get_focus(GTK_WINDOW(frame->GetHandle()));
    place += std::string(", toolkit: ") + (widget ? G_OBJECT_TYPE_NAME(widget) : "none");
    return place;
}

// A dialog opened while a pane has the keyboard gives it back to the pane when it closes, however it
// is closed: the Ctrl+arrows and the layout keys work at once. A click in the Info tree before the
// click in the pane does not draw the keyboard back to the tree.
TEST_F(KeysInEveryStateTest, ThePaneHasTheKeyboardAgainAfterEachDialog)
{
    const struct
    {
        const char* name;
        int command;  // 0: opened by its key, Ctrl+O
        int key;      // what closes the dialog
    } kDialogs[] = {
        {"File Open by Ctrl+O cancelled with Esc", 0, WXK_ESCAPE},
        {"Choose Layout cancelled with Esc", kCmdChooseLayout, WXK_ESCAPE},
        {"Choose Layout accepted with Return", kCmdChooseLayout, WXK_RETURN},
        {"Undo settings cancelled with Esc", kCmdUndoSettings, WXK_ESCAPE},
    };
    // The file chooser as the user sees it, not the tests' scripted answer.
    WxUserServices shown;
    const struct Shown
    {
        UserServices* scripted;
        ~Shown() { SetServices(scripted); }
    } restore{SetServices(&shown)};
    for (const auto& dialog : kDialogs)
        for (const bool treeFirst : {false, true})
        {
            SCOPED_TRACE(std::string(dialog.name) + (treeFirst ? ", after a click in the tree" : ""));
            if (treeFirst)
                ClickInTree();
            if (HasFatalFailure())
                return;
            // The user's click in the active pane puts the keyboard there.
            auto* pane = dynamic_cast<OpenGLView*>(NewView::GetActiveView());
            ASSERT_NE(pane, nullptr);
            wxWindow* canvas = pane->GetCanvas();
            GuiInput::Click(canvas, wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2));
            ASSERT_TRUE(PumpEventsUntil([canvas] { return HasKeyboardFocus(canvas); })) << KeyboardPlace(mFrame);
            DialogDriver driver({[&dialog](wxDialog& top) {
                DialogDriver::Type(top, dialog.key);
                return true;
            }});
            if (dialog.command)
                RunCommand(dialog.command);
            else
            {
                GuiInput::Key(mFrame, GDK_KEY_o, GuiInput::kCtrl);
                PumpEventsUntil([&driver] { return driver.StepsDone() == 1; }, 20000);
            }
            ASSERT_FALSE(driver.TimedOut());
            ASSERT_EQ(driver.StepsDone(), 1u);
            ASSERT_TRUE(PumpEventsUntil([this] { return mFrame->IsActive(); }, 20000));
            // Accepting a layout makes its panes anew: the keyboard is the active pane's.
            pane = dynamic_cast<OpenGLView*>(NewView::GetActiveView());
            ASSERT_NE(pane, nullptr);
            canvas = pane->GetCanvas();
            EXPECT_TRUE(PumpEventsUntil([canvas] { return HasKeyboardFocus(canvas); })) << KeyboardPlace(mFrame);
            const LibraryEntry* before = Current().mLibraryEntry;
            GuiInput::Key(mFrame, GDK_KEY_Right, GuiInput::kCtrl);
            EXPECT_TRUE(PumpEventsUntil([&] { return Current().mLibraryEntry != before; })) << KeyboardPlace(mFrame);
            const bool two = Panes().size() == size_t(GetPaneLayout(kLayout2).PaneCount());
            const int panes = GetPaneLayout(two ? kLayout1 : kLayout2).PaneCount();
            GuiInput::Key(mFrame, two ? GDK_KEY_1 : GDK_KEY_2, GuiInput::kCtrl);
            EXPECT_TRUE(PumpEventsUntil([panes] { return int(Panes().size()) == panes; })) << KeyboardPlace(mFrame);
        }
}

TEST(DesktopRunsTheKeysTest, TheKeysTestPassesUnderAWindowManager)
{
    if (std::getenv(kOnDesktop))
        return;
    RunOnADesktopOfItsOwn(kOnDesktop, "KeysInEveryStateTest.*");
}
}  // namespace keys_in_every_state_test
