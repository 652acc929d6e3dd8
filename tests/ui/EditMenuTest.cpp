// The main window's menu bar built from the command table, and the undo commands reached through
// it: the item texts follow the undo list and the steps are reported on the active pane.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UndoKinds.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/GLCanvasWindow.h"
#include "support/RecordingShell.h"
#include "ui/MainFrame.h"
#include "ui/ToolBarCombos.h"

#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/odcombo.h>
#include <wx/textentry.h>
#include <wx/uiaction.h>

namespace edit_menu_test
{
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

// Whether the item shows its text and its key: GTK draws the key only when the item's label was
// given room for both.
bool ShowsTextAndKey(const wxMenuItem& item, const char* text)
{
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(item.GetMenuItem()));
    if (!GTK_IS_ACCEL_LABEL(label) || !gtk_widget_get_mapped(label))
        return false;
    if (gtk_label_get_text(GTK_LABEL(label)) != std::string(text))
        return false;
    const guint keyWidth = gtk_accel_label_get_accel_width(GTK_ACCEL_LABEL(label));
    GtkRequisition wanted;
    gtk_widget_get_preferred_size(label, nullptr, &wanted);
    return keyWidth > 0 && gtk_widget_get_allocated_width(label) >= wanted.width + int(keyWidth);
}

class EditMenuTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        ClearUndoList();
        // The model's name stands for the model.
        WholeModelUndo::SetModelFunctions(
            [](Poly& poly) {
                auto copy = std::make_unique<SimplePoly>(4, 4);
                copy->mName = poly.mBaseName;
                return copy;
            },
            [](const SimplePoly& copy, Poly& poly) {
                poly.mBaseName = copy.mName;
                return true;
            });
    }
    void TearDown() override
    {
        if (!IsSkipped())
            CloseMenus();
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        if (!IsSkipped())
            GetDocumentSettings() = mSaved;
        MainFrameFixture::TearDown();
    }

    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }

    void OpenModel(const char* name)
    {
        BeginUndoGroup(kUndoOpenBuiltInModel);
        Current().mBaseName = name;
        EndUndoGroup();
    }

    // The item as the user sees it once the menu has been updated.
    wxMenuItem* UpdatedItem(int id)
    {
        wxMenuBar* bar = mFrame->GetMenuBar();
        bar->UpdateMenus();
        return bar->FindItem(id);
    }

    // Opens the Edit menu from the bar, as a click on its title does.
    void OpenEditMenu()
    {
        GtkMenuShell* bar = GtkMenuBarIn(mFrame->GetMenuBar()->m_widget);
        ASSERT_NE(bar, nullptr);
        const int index = mFrame->GetMenuBar()->FindMenu("Edit");
        ASSERT_GE(index, 0);
        GList* titles = gtk_container_get_children(GTK_CONTAINER(bar));
        GtkWidget* title = GTK_WIDGET(g_list_nth_data(titles, guint(index)));
        g_list_free(titles);
        gtk_menu_shell_select_item(bar, title);
        wxMenu* edit = mFrame->GetMenuBar()->GetMenu(size_t(index));
        PumpEventsUntil([edit] { return gtk_widget_get_mapped(edit->m_menu); }, 200);
        ASSERT_TRUE(gtk_widget_get_mapped(edit->m_menu));
    }

    void CloseMenus()
    {
        if (GtkMenuShell* bar = GtkMenuBarIn(mFrame->GetMenuBar()->m_widget))
            gtk_menu_shell_cancel(bar);
        Pump();
    }

    std::string ActivePaneMessage() const
    {
        const NewView* view = NewView::GetActiveView();
        return view ? view->GetMessage() : std::string();
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
};

// A step with a long name widens the Edit menu so that its item still shows Ctrl+Z or Ctrl+R beside
// the name, whether the menu is opened after the step or is open while the texts change.
TEST_F(EditMenuTest, LongStepNamesKeepTheirKeysInTheOpenMenu)
{
    OpenModel("Cube");
    wxMenuItem* undo = mFrame->GetMenuBar()->FindItem(kCmdUndo);
    wxMenuItem* redo = mFrame->GetMenuBar()->FindItem(kCmdRedo);
    // GTK has placed the menu once with the short texts.
    OpenEditMenu();
    PumpEventsUntil([undo] { return ShowsTextAndKey(*undo, "Undo Open Built-in Model"); }, 200);
    EXPECT_TRUE(ShowsTextAndKey(*undo, "Undo Open Built-in Model"));
    CloseMenus();

    BeginUndoGroup(kUndoCreateWatermanPolyhedron);
    Current().mBaseName = "Waterman";
    EndUndoGroup();
    OpenEditMenu();
    PumpEventsUntil([undo] { return ShowsTextAndKey(*undo, "Undo Create Waterman polyhedron"); }, 200);
    EXPECT_TRUE(ShowsTextAndKey(*undo, "Undo Create Waterman polyhedron"));
    EXPECT_EQ(undo->GetItemLabel(), "&Undo Create Waterman polyhedron\tCtrl+Z");
    CloseMenus();

    // Texts that grow while the menu stays open: the redo item takes the long name.
    BeginUndoGroup(kUndoOpenBuiltInModel);
    Current().mBaseName = "Cube";
    EndUndoGroup();
    OpenEditMenu();
    PumpEventsUntil([redo] { return ShowsTextAndKey(*redo, "Can't Redo"); }, 200);
    ASSERT_TRUE(ShowsTextAndKey(*redo, "Can't Redo"));
    UndoList::Undo();
    UndoList::Undo();
    ASSERT_EQ(Current().mBaseName, "Cube");
    mFrame->DoMenuUpdates(undo->GetMenu());
    PumpEventsUntil([redo] { return ShowsTextAndKey(*redo, "Redo Create Waterman polyhedron"); }, 200);
    EXPECT_TRUE(ShowsTextAndKey(*redo, "Redo Create Waterman polyhedron"));
    EXPECT_TRUE(ShowsTextAndKey(*undo, "Undo Open Built-in Model"));
    EXPECT_EQ(redo->GetItemLabel(), "&Redo Create Waterman polyhedron\tCtrl+R");
}

TEST_F(EditMenuTest, TheMenuBarHoldsTheFileEditAndPolyCommands)
{
    const wxMenuBar* bar = mFrame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->FindMenu("File"), wxNOT_FOUND);
    EXPECT_LT(bar->FindMenu("File"), bar->FindMenu("Edit"));
    EXPECT_LT(bar->FindMenu("Edit"), bar->FindMenu("Poly"));
    struct Case
    {
        int id;
        const char* path;
        int keyFlags;
        int keyCode;
    };
    const Case cases[] = {
        {kCmdAppExit, "File->Exit", 0, 0},
        {kCmdUndo, "Edit->Undo", wxACCEL_CTRL, 'Z'},
        {kCmdRedo, "Edit->Redo", wxACCEL_CTRL, 'R'},
        {kCmdUndoSettings, "Edit->Undo Settings", 0, 0},
        {kCmdPreviousPolyhedron, "Poly->Previous Polyhedron", wxACCEL_CTRL, WXK_LEFT},
        {kCmdNextPolyhedron, "Poly->Next Polyhedron", wxACCEL_CTRL, WXK_RIGHT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetCommandMenuText(c.id), c.path);
        const wxMenuItem* item = bar->FindItem(c.id);
        ASSERT_NE(item, nullptr);
        std::unique_ptr<wxAcceleratorEntry> key(item->GetAccel());
        if (!c.keyCode)
        {
            EXPECT_EQ(key, nullptr);
            continue;
        }
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetFlags(), c.keyFlags);
        EXPECT_EQ(key->GetKeyCode(), c.keyCode);
    }
    // The toolbar's undo and redo ids have no menu item of their own.
    EXPECT_EQ(bar->FindItem(kCmdEditUndo), nullptr);
    EXPECT_EQ(bar->FindItem(kCmdEditRedo), nullptr);
}

TEST_F(EditMenuTest, UndoAndRedoFollowTheListAndReportOnTheActivePane)
{
    wxMenuItem* undo = UpdatedItem(kCmdUndo);
    wxMenuItem* redo = UpdatedItem(kCmdRedo);
    EXPECT_EQ(undo->GetItemLabel(), "Can't &Undo\tCtrl+Z");
    EXPECT_FALSE(undo->IsEnabled());
    EXPECT_EQ(redo->GetItemLabel(), "Can't &Redo\tCtrl+R");
    EXPECT_FALSE(redo->IsEnabled());
    RunCommand(kCmdUndo);
    EXPECT_EQ(ActivePaneMessage(), "Can't undo any further");

    Current().mBaseName = "Icosahedron";
    OpenModel("Cube");
    undo = UpdatedItem(kCmdUndo);
    EXPECT_EQ(undo->GetItemLabel(), "&Undo Open Built-in Model\tCtrl+Z");
    EXPECT_TRUE(undo->IsEnabled());

    // The toolbar's buttons name the step as the menu does.
    EXPECT_EQ(CMainFrame::GetToolTipString(kCmdEditUndo), "Undo Open Built-in Model");
    EXPECT_EQ(CMainFrame::GetToolTipString(kCmdEditRedo), "Can't Redo");

    RunCommand(kCmdUndo);
    EXPECT_EQ(Current().mBaseName, "Icosahedron");
    EXPECT_EQ(ActivePaneMessage(), "Undid Open Built-in Model");
    EXPECT_EQ(CMainFrame::GetToolTipString(kCmdEditRedo), "Redo Open Built-in Model");
    redo = UpdatedItem(kCmdRedo);
    EXPECT_EQ(redo->GetItemLabel(), "&Redo Open Built-in Model\tCtrl+R");
    EXPECT_TRUE(redo->IsEnabled());
    EXPECT_FALSE(UpdatedItem(kCmdUndo)->IsEnabled());

    RunCommand(kCmdRedo);
    EXPECT_EQ(Current().mBaseName, "Cube");
    EXPECT_EQ(ActivePaneMessage(), "Redid Open Built-in Model");
    RunCommand(kCmdRedo);
    EXPECT_EQ(ActivePaneMessage(), "Can't redo any further");

    // The toolbar's ids (Undo also Alt+Backspace) run the same steps.
    RunCommand(kCmdEditUndo);
    EXPECT_EQ(Current().mBaseName, "Icosahedron");
    RunCommand(kCmdEditRedo);
    EXPECT_EQ(Current().mBaseName, "Cube");
}

TEST_F(EditMenuTest, WithUndoDisabledBothCommandsSaySo)
{
    OpenModel("Cube");
    GetDocumentSettings().undoEnabled = false;
    for (int id : {kCmdUndo, kCmdRedo})
    {
        RunCommand(id);
        EXPECT_EQ(ActivePaneMessage(), "Undo/redo is disabled");
    }
    EXPECT_EQ(Current().mBaseName, "Cube");
}

// GTK drops the key of a greyed item: Ctrl+Z and Ctrl+R pressed on a pane still say why nothing
// happens, and with a step to take they take it once.
TEST_F(EditMenuTest, GreyedUndoKeysSayWhyOnThePane)
{
    ModelPane* pane = Panes().front();
    pane->Activate(true);
    pane->GetCanvas()->SetFocus();
    Pump();
    wxUIActionSimulator sim;
    const auto press = [&](int key) {
        NewView::ClearMessage(pane);
        sim.Char(key, wxMOD_CONTROL);
        PumpEventsUntil([&] { return !ActivePaneMessage().empty(); }, 200);
        Pump();
        return ActivePaneMessage();
    };
    struct Case
    {
        bool enabled;
        int key;
        int id;
        const char* said;
    };
    const Case cases[] = {
        {true, 'z', kCmdUndo, "Can't undo any further"},
        {true, 'r', kCmdRedo, "Can't redo any further"},
        {false, 'z', kCmdUndo, "Undo/redo is disabled"},
        {false, 'r', kCmdRedo, "Undo/redo is disabled"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.said);
        GetDocumentSettings().undoEnabled = c.enabled;
        ASSERT_FALSE(UpdatedItem(c.id)->IsEnabled());
        EXPECT_EQ(press(c.key), c.said);
        EXPECT_FALSE(UpdatedItem(c.id)->IsEnabled());
    }
    GetDocumentSettings().undoEnabled = true;
    // From the toolbar's model box too, as the key undoes from there when there is a step.
    auto* main = dynamic_cast<MainToolBar*>(mFrame->GetToolBar(kMainToolBar));
    ASSERT_NE(main, nullptr);
    main->GetModelCombo()->SetFocus();
    Pump();
    ASSERT_NE(dynamic_cast<wxTextEntry*>(wxWindow::FindFocus()), nullptr);
    EXPECT_EQ(press('z'), "Can't undo any further");
    pane->GetCanvas()->SetFocus();
    Pump();
    Current().mBaseName = "Icosahedron";
    OpenModel("Cube");
    EXPECT_EQ(press('z'), "Undid Open Built-in Model");
    EXPECT_EQ(Current().mBaseName, "Icosahedron");
    EXPECT_EQ(press('r'), "Redid Open Built-in Model");
    EXPECT_EQ(Current().mBaseName, "Cube");
}
}  // namespace

namespace
{
class PolyMenuTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        ClearUndoList();
    }
    void TearDown() override
    {
        ClearUndoList();
        if (!IsSkipped())
            GetDocumentSettings() = mSaved;
        MainFrameFixture::TearDown();
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
};

// Poly > Next and Previous Polyhedron, reached through the main window's command routing, open the
// neighbouring library rows.
TEST_F(PolyMenuTest, NextAndPreviousPolyhedronOpenTheNeighbouringRows)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("3.3.3.3.3", nullptr, false)));
    const LibraryEntry* icosahedron = mDocument->GetCurrentRecord()->mPoly.mLibraryEntry;
    RunCommand(kCmdNextPolyhedron);
    const Poly& next = mDocument->GetCurrentRecord()->mPoly;
    EXPECT_NE(next.mLibraryEntry, icosahedron);
    EXPECT_GT(next.mFaces.mCount, 0);
    RunCommand(kCmdPreviousPolyhedron);
    EXPECT_EQ(mDocument->GetCurrentRecord()->mPoly.mLibraryEntry, icosahedron);
    EXPECT_EQ(mDocument->GetCurrentRecord()->mPoly.mFaces.mCount, 20);
}
}  // namespace
}  // namespace edit_menu_test
