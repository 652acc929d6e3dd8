// While a menu of the menu bar is open, every key goes to it: the arrows move in it, Esc closes it,
// and nothing reaches the pane behind (no stellation step, no undo step). A letter is left out: it
// may be the mnemonic of an item, which the menu then rightly runs.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/UndoList.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/GLCanvasWindow.h"
#include "platform/MenuKeys.h"
#include "stellation/Stellation.h"
#include "support/RecordingShell.h"

#include <gtk/gtk.h>
#include <wx/menu.h>

namespace
{
GtkMenuShell* GtkMenuBarIn(GtkWidget* widget)
{
    if (GTK_IS_MENU_BAR(widget))
        return GTK_MENU_SHELL(widget);
    GtkMenuShell* found = nullptr;
    if (GTK_IS_CONTAINER(widget))
    {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c && !found; c = c->next)
            found = GtkMenuBarIn(GTK_WIDGET(c->data));
        g_list_free(children);
    }
    return found;
}

class OpenMenuKeysTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        ClearUndoList();
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("3.3.3.3.3", nullptr, false)));
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            if (GtkMenuShell* bar = GtkMenuBarIn(mFrame->GetMenuBar()->m_widget))
                gtk_menu_shell_cancel(bar);
            ClearUndoList();
        }
        MainFrameFixture::TearDown();
    }

    // A key as the toolkit hands it to the main window when the pane's window has the keyboard.
    void Key(int keyCode, guint keyval)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = keyCode;
        key.m_rawCode = keyval;
        key.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(key);
        Pump();
    }

    // The cells of the model's stellation (0 for the model itself).
    int IncludedCells() const
    {
        const Stellation* stellation = GetFaceStellation(mDocument->GetCurrentRecord()->mPoly);
        return stellation ? stellation->GetNumIncludedCellsTotal() : 0;
    }

    // The selected item of the open Stellation menu; null while none is.
    GtkWidget* Highlighted()
    {
        GtkMenuShell* bar = GtkMenuBarIn(mFrame->GetMenuBar()->m_widget);
        GtkWidget* title = bar ? gtk_menu_shell_get_selected_item(bar) : nullptr;
        GtkWidget* menu = title ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(title)) : nullptr;
        return menu ? gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu)) : nullptr;
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
};
}  // namespace

TEST_F(OpenMenuKeysTest, KeysPressedWhileAMenuIsOpenChangeNothingBehindIt)
{
    // The pane has the keyboard, as after a click in it.
    wxWindow* canvas = Panes()[0]->GetCanvas();
    canvas->SetFocus();
    PumpEventsUntil([canvas] { return wxWindow::FindFocus() == canvas; }, 100);
    if (wxWindow::FindFocus() != canvas)
        GTEST_SKIP() << "the test display gives no window the focus";
    const int cells = IncludedCells();
    const int steps = GetUndoStepCount();
    const int64_t state = UndoStatePoint();

    GtkMenuShell* bar = GtkMenuBarIn(mFrame->GetMenuBar()->m_widget);
    ASSERT_NE(bar, nullptr);
    const int index = mFrame->GetMenuBar()->FindMenu("Stellation");
    ASSERT_GE(index, 0);
    GList* titles = gtk_container_get_children(GTK_CONTAINER(bar));
    GtkWidget* title = GTK_WIDGET(g_list_nth_data(titles, guint(index)));
    g_list_free(titles);
    gtk_menu_shell_select_item(bar, title);
    PumpEventsUntil([this] { return IsMenuBarMenuOpen(*mFrame); }, 200);
    ASSERT_TRUE(IsMenuBarMenuOpen(*mFrame));

    struct Case
    {
        const char* name;
        int keyCode;
        guint keyval;
    };
    const Case kKeys[] = {{"Down", WXK_DOWN, GDK_KEY_Down},     {"Down", WXK_DOWN, GDK_KEY_Down},
                          {"Up", WXK_UP, GDK_KEY_Up},           {"End", WXK_END, GDK_KEY_End},
                          {"Right", WXK_RIGHT, GDK_KEY_Right},  {"Left", WXK_LEFT, GDK_KEY_Left},
                          {"Home", WXK_HOME, GDK_KEY_Home},     {"Tab", WXK_TAB, GDK_KEY_Tab}};
    for (const Case& c : kKeys)
    {
        SCOPED_TRACE(c.name);
        Key(c.keyCode, c.keyval);
        EXPECT_EQ(IncludedCells(), cells);
        EXPECT_EQ(GetUndoStepCount(), steps);
        EXPECT_EQ(UndoStatePoint(), state);
    }
    // The arrows moved in the menu, and Esc closes it.
    EXPECT_NE(Highlighted(), nullptr);
    Key(WXK_ESCAPE, GDK_KEY_Escape);
    PumpEventsUntil([this] { return !IsMenuBarMenuOpen(*mFrame); }, 200);
    EXPECT_FALSE(IsMenuBarMenuOpen(*mFrame));
    EXPECT_EQ(UndoStatePoint(), state);

    // With the menu closed the same key steps the stellation, as one undo step.
    Key(WXK_DOWN, GDK_KEY_Down);
    EXPECT_NE(UndoStatePoint(), state);
    EXPECT_NE(IncludedCells(), cells);
}
