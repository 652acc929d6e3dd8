// The keyboard as a user meets it on a desktop with a window manager: after a click in the Info tree
// has put the keyboard there, the keys of menu items that hold Ctrl or Alt still run their items.
//
// wx keeps what it learns from a window manager for the rest of the process, so the desktop runs in
// a process and on a display of its own: the test started by ctest runs this executable again.

#include "MainFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/GuiInput.h"
#include "platform/WxSupport.h"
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

class KeysInEveryStateTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        if (!std::getenv(kOnDesktop))
            GTEST_SKIP() << "runs in a process of its own (DesktopRunsTheKeysTest)";
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mManager = std::make_unique<WindowManager>();
        if (!mManager->WaitReady())
            GTEST_SKIP() << "needs openbox";
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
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
        {
            NewView::ExitFullScreen();
            ClearUndoList();
            GetDocumentSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
        mManager.reset();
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

    std::unique_ptr<WindowManager> mManager;
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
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

TEST(DesktopRunsTheKeysTest, TheKeysTestPassesUnderAWindowManager)
{
    if (std::getenv(kOnDesktop))
        return;
    RunOnADesktopOfItsOwn(kOnDesktop, "KeysInEveryStateTest.*");
}
}  // namespace keys_in_every_state_test
