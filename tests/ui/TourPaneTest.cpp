// The tour bar: docked beside the Info bar, its rows the tour's events in order; cells edited in
// place by their column's rules while the window's keys stay away from the editor; rows dragged to
// reorder the tour; the pop-up menu's selection rule and commands; a click stops playback.

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ExportSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "document/TourEvent.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ProgramClock.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TransitionSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/CellEditors.h"
#include "platform/CommandIds.h"
#include "platform/GuiInput.h"
#include "platform/MenuPictureChecks.h"
#include "library/SceneFile.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "support/WxTestApp.h"
#include "ui/InfoBar.h"
#include "ui/KeyActions.h"
#include "ui/MainFrame.h"
#include "ui/ModelPane.h"
#include "ui/PaneLayout.h"
#include "ui/ToolBarCombos.h"
#include "ui/TourBar.h"
#include "view/ImageExportFields.h"
#include "view/PolyView.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/odcombo.h>

#include <memory>
#include <string>
#include <vector>

namespace tour_pane_test
{
namespace
{
// Builds a live main frame over a fresh document, captures three library models as tour events,
// and lets the tests drive the tour list through simulated pointer and key input. The helpers end
// by pumping events, because clicks, editors and drags take effect while the event loop runs, and
// a test that read rows or the current event sooner could see the state before. Tests compare
// three views of one tour: the document's linked events, the list's cell texts and the selected
// rows. Program-wide state changed by SetUp is put back by TearDown.
class TourPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so neither document nor frame is made, and GoogleTest
        // then does not run the test body.
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        // The clock is frozen for the whole test, and the call hands back the time that TearDown
        // sets again.
        mPreviousTime = SetFrozenTime(100.0);
        mSaved = GetDocumentSettings();
        // With transitions off an opened model or event arrives at once, so a test can read the
        // current model's faces straight after the change.
        GetDocumentSettings().enableTransitions = false;
        KeepLayoutWhenOpening() = false;
        TourLoadErrorReported() = false;
        // With the manual timer, playback moves on when a test calls OnTourTimer itself, not when
        // real seconds have passed.
        CPolyDoc::UseManualTourTimer(true);
        ClearUndoList();
        InstallModelUndoByCopy();
        // The document must exist before the frame, whose constructor takes a plain pointer to it.
        // TearDown undoes the two in the opposite order.
        mDocument = std::make_unique<CPolyDoc>();
        mFrame = new CMainFrame(mDocument.get(), [](wxWindow* parent, wxWindowID id) -> NewView* {
            return new ModelPane(parent, id);
        });
        mFrame->SetSize(40, 40, 1000, 700);
        wxTheApp->SetTopWindow(mFrame);
        mFrame->Show();
        // The window is mapped and sized by the event loop, not by Show itself. Waiting for a
        // client width over 900 of the 1000 requested leaves room for borders, and ensures the
        // cells have real positions before they are clicked.
        PumpEventsUntil([this] { return mFrame->IsShownOnScreen() && mFrame->GetClientSize().x > 900; });
        mFrame->SetLayout(kLayout1);
        Settle();
        // The order gives rows 0, 1 and 2. The models have 20, 6 and 12 faces, all different, so a
        // face count alone tells a test which event's scene is on the screen.
        for (const char* name : {"3.3.3.3.3", "4.4.4", "Small Stellated Dodecahedron"})
        {
            ASSERT_TRUE(Open(name)) << name;
            TourEvent* e = mDocument->AddToTour();
            ASSERT_NE(e, nullptr);
            // The name is set as one given by the user, so the row shows the library name used
            // here and not a name derived from the model.
            e->SetName(name, true);
            mFaceCounts.push_back(Current().mFaces.mCount);
        }
        mBar = mFrame->GetTourBar();
        ASSERT_NE(mBar, nullptr);
        mList = mBar->GetList();
        // The names were written straight to the events after their capture, so the rows are
        // refreshed before any test reads them.
        mBar->RefreshTourPane(false);
        Settle();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        if (mFrame)
        {
            // Destroy on a top-level window only queues the deletion, and wxWidgets carries it out
            // while the event loop idles. Settling here lets the frame go before the document it
            // points to is reset.
            mFrame->Destroy();
            Settle();
        }
        mDocument.reset();
        // The undo list is emptied before the model functions are withdrawn on the next line, so
        // no step recorded by the test outlives the functions that handle its models.
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        CPolyDoc::UseManualTourTimer(false);
        TourLoadErrorReported() = false;
        GetDocumentSettings() = mSaved;
        SetFrozenTime(mPreviousTime);
    }

    // The condition is false throughout, so the pump runs its full count of rounds. Use it where
    // there is nothing definite to wait for; where there is, PumpEventsUntil with a real condition
    // ends sooner and allows more rounds.
    static void Settle(int rounds = 20) { PumpEventsUntil([] { return false; }, rounds); }
    bool Open(const char* name) { return mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false)); }
    // Looks the record up on each call. Call it again after a scene change and do not keep the
    // reference, since another record may then be the current one.
    const Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    // Takes a snapshot of the linked list as plain pointers. Tests take it before a move or a
    // deletion and compare it afterwards, which checks that the same event objects were relinked,
    // not copied. Pointers to deleted events may be compared but not followed.
    std::vector<TourEvent*> Events() const
    {
        std::vector<TourEvent*> events;
        for (TourEvent* e = mDocument->GetFirstTourEvent(); e; e = e->next)
            events.push_back(e);
        return events;
    }
    // Reads the texts on display, not the events, so comparing it with Events shows whether the
    // list was refreshed after the tour changed.
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < mList->GetItemCount(); ++row)
            names.push_back(mList->CellText(row, 0).utf8_string());
        return names;
    }
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < mList->GetItemCount(); ++row)
            if (mList->GetItemState(row, wxLIST_STATE_SELECTED))
                rows.push_back(row);
        return rows;
    }
    // Sets the states directly and sends no click. A test that also depends on a certain current
    // event sets that one itself.
    void SelectOnly(std::initializer_list<int> rows)
    {
        mList->ClearSelection();
        for (int row : rows)
            mList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Gives the middle of a cell in the coordinates of the rows window, where the simulated input
    // is sent. CellRect counts from the list's corner, so the rows window's offset is taken away:
    // a cell at (0, 30) sized 100 by 20, with the rows window at (0, 24), gives (50, 40) and then
    // (50, 16).
    wxPoint CellPoint(int row, int column) const
    {
        const wxRect cell = mList->CellRect(row, column);
        return cell.GetPosition() + wxSize(cell.width / 2, cell.height / 2) - mList->RowsWindow()->GetPosition();
    }
    void ClickCell(int row, int column, unsigned modifiers = 0)
    {
        GuiInput::Click(mList->RowsWindow(), CellPoint(row, column), modifiers);
        Settle();
    }
    // The frame's accelerator table sees keys before the focused control does, so a text box can
    // receive plain letters only while the table is away. No table and an empty one both count as
    // detached.
    bool FrameKeysAttached() const
    {
        const wxAcceleratorTable* table = mFrame->GetAcceleratorTable();
        return table && table->IsOk();
    }
    // Types the text into the cell's in-place text box and presses Enter.
    void TypeIntoCell(int row, int column, const std::string& text)
    {
        SelectOnly({row});
        ClickCell(row, column);
        // The editor opens while events are handled after the click, so it is waited for, up to
        // 100 rounds.
        PumpEventsUntil([this] { return mList->OpenEditor() != nullptr; }, 100);
        auto* edit = dynamic_cast<CellEdit*>(mList->OpenEditor());
        // The cast gives null both when no editor opened and when one of another kind did, such as
        // the choice list. A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_NE(edit, nullptr) << "row " << row << " column " << column;
        EXPECT_FALSE(FrameKeysAttached()) << "the window's keys are away while the editor is open";
        edit->SetValue(wxString::FromUTF8(text));
        GuiInput::Key(edit, GDK_KEY_Return);
        // Enter closes the editor through the event loop as well. Only after that may the cell's
        // new text and the returned keys be checked.
        PumpEventsUntil([this] { return mList->OpenEditor() == nullptr; }, 100);
        Settle();
        EXPECT_TRUE(FrameKeysAttached());
    }
    std::unique_ptr<wxMenu> ContextMenu(int row, bool ctrl)
    {
        // Preparing the menu also applies the selection rule for the row, so calling this changes
        // the selection and perhaps the current event. The caller owns the menu, and gets null
        // when the tour has no events.
        std::unique_ptr<wxMenu> menu(mBar->PrepareContextMenu(CellPoint(row, 0), false, ctrl));
        if (menu)
            menu->UpdateUI(mList->RowsWindow());
        return menu;
    }
    void RunCommand(int id)
    {
        // The event starts at the rows window and, being a command event, climbs through the
        // parents until a handler takes it. Commands of the tour bar and of the frame can
        // therefore both be run from here.
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mList->RowsWindow());
        mList->RowsWindow()->ProcessWindowEvent(event);
        Settle();
    }

    // Presses on the row, drags until the list's marker stands at dropPlace (the pointer at to, in
    // the list's coordinates) and lets go there.
    void DragRow(int row, wxPoint to, int dropPlace)
    {
        wxWindow* rows = mList->RowsWindow();
        const wxPoint from = CellPoint(row, 0);
        // The target comes in the list's coordinates, while the input goes to the rows window, as
        // in CellPoint.
        to -= rows->GetPosition();
        GuiInput::Press(rows, from);
        Settle(5);
        // A drag begins only once the pointer has moved some distance with the button down. The
        // pointer creeps one pixel at a time, at most 20, until the marker appears, so the test
        // does not depend on the exact threshold.
        for (int step = 1; step <= 20 && !NewListCtrl::DragMarker(); ++step)
        {
            GuiInput::DragTo(rows, from + wxPoint(0, step));
            PumpEventsUntil([] { return NewListCtrl::DragMarker() != nullptr; }, 20);
        }
        // The move is repeated up to 10 times, because the drop place follows the pointer only as
        // events are handled.
        for (int tries = 0; tries < 10 && NewListCtrl::DragDropPosition() != dropPlace; ++tries)
        {
            GuiInput::DragTo(rows, to);
            PumpEventsUntil([dropPlace] { return NewListCtrl::DragDropPosition() == dropPlace; }, 30);
        }
        // A wrong place is reported without leaving the helper, so the button is still released
        // below and the drag does not stay open for later input.
        EXPECT_EQ(NewListCtrl::DragDropPosition(), dropPlace);
        GuiInput::Release(rows, to);
        PumpEventsUntil([] { return NewListCtrl::DragMarker() == nullptr; }, 300);
        Settle();
    }

    // Declared before the scope that points to it: members are built in this order and destroyed
    // in reverse, so the shell outlives its registration.
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    double mPreviousTime = -1.0;
    std::unique_ptr<CPolyDoc> mDocument;
    // Not owned by a smart pointer, since wxWidgets deletes a frame after Destroy. The bar and the
    // list below are reached through it and go with it.
    CMainFrame* mFrame = nullptr;
    TourBar* mBar = nullptr;
    TourListCtrl* mList = nullptr;
    // Face counts in the order of capture, so the index is the row an event has before anything is
    // moved or deleted.
    std::vector<int> mFaceCounts;
};

TEST_F(TourPaneTest, TheTourBarStandsBesideTheInfoBarWithTheEventsInTourOrder)
{
    wxAuiManager& dock = mFrame->GetDockManager();
    const wxAuiPaneInfo& tour = dock.GetPane(mBar);
    const wxAuiPaneInfo& info = dock.GetPane(mFrame->GetInfoBar());
    ASSERT_TRUE(tour.IsOk());
    EXPECT_EQ(tour.caption, "Tour");
    EXPECT_TRUE(tour.IsShown());
    EXPECT_TRUE(tour.IsDocked());
    EXPECT_EQ(tour.dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_EQ(tour.dock_direction, info.dock_direction);
    EXPECT_EQ(tour.dock_layer, info.dock_layer);
    EXPECT_EQ(tour.dock_row, info.dock_row);
    // Equal direction, layer and row put both panes in the same strip at the right edge. The
    // position orders them inside it, so the larger one places the tour after the Info bar.
    EXPECT_GT(tour.dock_pos, info.dock_pos);
    EXPECT_EQ(tour.min_size, wxSize(33, 75));

    EXPECT_EQ(RowNames(), (std::vector<std::string>{"3.3.3.3.3", "4.4.4", "Small Stellated Dodecahedron"}));
    const char* titles[] = {"Name", "Duration", "Fade", "Fade Type", "Inherit Layout"};
    ASSERT_EQ(mList->GetColumnCount(), 5);
    for (int c = 0; c < 5; ++c)
    {
        wxListItem heading;
        // The mask states which parts of the heading GetColumn is asked for.
        heading.SetMask(wxLIST_MASK_TEXT);
        mList->GetColumn(c, heading);
        EXPECT_EQ(heading.GetText(), titles[c]);
        // Every heading shows whole, and so does a "<Default>" fade.
        EXPECT_GT(mList->GetColumnWidth(c), mList->GetTextExtent(titles[c]).x) << titles[c];
        if (c == 2 || c == 3)
        {
            EXPECT_GT(mList->GetColumnWidth(c), mList->GetTextExtent("<Default>").x) << titles[c];
        }
    }
    // An event captured and left alone holds 10 seconds and has neither fade time nor fade type of
    // its own, which the cells show as the default text.
    EXPECT_EQ(mList->CellText(1, 1), "10");
    EXPECT_EQ(mList->CellText(1, 2), "<Default>");
    EXPECT_EQ(mList->CellText(1, 3), "<Default>");
    EXPECT_EQ(mList->CellText(1, 4), "No");
    EXPECT_EQ(SelectedRows(), std::vector<int>{2}) << "the current event's row";

    // Tour > Show/Hide Tour List, checked while the bar shows.
    mFrame->GetMenuBar()->UpdateMenus();
    wxMenuItem* item = mFrame->GetMenuBar()->FindItem(kCmdShowTourList);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_TRUE(IsPictureCheckItemChecked(item));
    RunCommand(kCmdShowTourList);
    EXPECT_FALSE(dock.GetPane(mBar).IsShown());
    // Check marks are brought up to date by UpdateMenus, so it runs again after the command and
    // before the mark is read.
    mFrame->GetMenuBar()->UpdateMenus();
    EXPECT_FALSE(IsPictureCheckItemChecked(item));
    RunCommand(kCmdShowTourList);
    EXPECT_TRUE(dock.GetPane(mBar).IsShown());
}

TEST_F(TourPaneTest, TheBarsPlaceIsKeptWithTheOtherBarsAndAnOlderStateLeavesItBesideTheInfoBar)
{
    wxAuiManager& dock = mFrame->GetDockManager();
    // The bar is moved away from its usual side first. Otherwise a restored state could not be
    // told from the default place.
    dock.GetPane(mBar).Left().Layer(0).Row(0).Position(0);
    dock.Update();
    const std::string state = dock.SavePerspective().utf8_string();
    ASSERT_NE(state.find("name=TourBar;"), std::string::npos);

    // A state kept before the bar existed names no tour bar: the bar goes beside the Info bar.
    const size_t start = state.find("|name=TourBar;");
    // wxAUI separates the panes of a saved state by a bar character. The text is cut from the one
    // before the tour bar up to the next one, which stays: "a|name=TourBar;x|b|" becomes "a|b|",
    // still a well-formed list.
    const std::string older = state.substr(0, start) + state.substr(state.find('|', start + 1));
    ASSERT_TRUE(mFrame->ApplyDockState(older));
    EXPECT_EQ(dock.GetPane(mBar).dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_EQ(dock.GetPane(mBar).dock_row, dock.GetPane(mFrame->GetInfoBar()).dock_row);
    EXPECT_TRUE(dock.GetPane(mBar).IsShown());

    // The full state does name the tour bar, so it goes back to the left where it stood when the
    // state was saved.
    ASSERT_TRUE(mFrame->ApplyDockState(state));
    EXPECT_EQ(dock.GetPane(mBar).dock_direction, wxAUI_DOCK_LEFT);
}

TEST_F(TourPaneTest, EachColumnTakesItsOwnTextsAndIgnoresOthers)
{
    TourEvent* e = Events()[1];
    // A fade and a type are set beforehand, so the rows of the table that edit the hold time also
    // show that these two stay untouched.
    e->mTransition.duration = 0.5;
    e->mTransition.type = TransitionSettings::kTypeSideways;
    mBar->RefreshTourPane(false);
    // Each row gives the whole state expected of the event, not just the edited value, so an edit
    // that spills into another field fails. The rows share one event and build on each other:
    // "soon" and the blank leave the 2 typed just before them.
    struct EditCase
    {
        const char* name;
        int column;
        const char* typed;
        const char* shown;  // the cell afterwards
        float hold;
        double fade;
        int type;
        bool inherit;
    };
    constexpr double kUnset = TransitionSettings::kUnset;
    const EditCase kCases[] = {
        {"a hold time under 0.01 is ignored", 1, "0.005", "10", 10.0f, 0.5, 2, false},
        {"a hold time shows 2 decimals", 1, "1.234", "1.23", 1.234f, 0.5, 2, false},
        {"a whole hold time shows none", 1, "2", "2", 2.0f, 0.5, 2, false},
        {"a text is no hold time", 1, "soon", "2", 2.0f, 0.5, 2, false},
        {"a blank changes nothing", 1, "  ", "2", 2.0f, 0.5, 2, false},
        {"a fade of 0 is kept", 2, "0", "0", 2.0f, 0.0, 2, false},
        {"a negative fade unsets it", 2, "-1", "<Default>", 2.0f, kUnset, 2, false},
        {"a fade shows 2 decimals", 2, "0.755", "0.76", 2.0f, 0.755, 2, false},
        {"a type name sets the type", 3, "Orbit", "Orbit", 2.0f, 0.755, 3, false},
        {"another text is no type", 3, "Spin", "Orbit", 2.0f, 0.755, 3, false},
        {"Yes sets Inherit Layout", 4, "Yes", "Yes", 2.0f, 0.755, 3, true},
        {"No clears it", 4, "No", "No", 2.0f, 0.755, 3, false},
    };
    for (const EditCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        if (c.column == 3 || c.column == 4)
        {
            // The choice list and the yes/no cell send their text as their editors close.
            const wxString text = c.typed;
            mBar->EndCellEdit(1, c.column, &text);
        }
        else
            TypeIntoCell(1, c.column, c.typed);
        // The cell and the event are checked separately because the display rounds: a typed fade
        // of 0.755 shows as 0.76 while the event keeps 0.755.
        EXPECT_EQ(mList->CellText(1, c.column), c.shown);
        EXPECT_FLOAT_EQ(e->mHoldTime, c.hold);
        EXPECT_EQ(e->mTransition.duration, c.fade);
        EXPECT_EQ(e->mTransition.type, c.type);
        EXPECT_EQ((e->mFlags & TourEvent::kInheritLayout) != 0, c.inherit);
    }

    // A "<Default>" fade is edited from -1.
    TypeIntoCell(1, 2, "-1");
    // The editor is opened once more by hand, since TypeIntoCell would overwrite the starting text
    // that is to be read here.
    SelectOnly({1});
    ClickCell(1, 2);
    PumpEventsUntil([this] { return mList->OpenEditor() != nullptr; }, 100);
    auto* edit = dynamic_cast<CellEdit*>(mList->OpenEditor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), "-1");
    GuiInput::Key(edit, GDK_KEY_Escape);
    PumpEventsUntil([this] { return mList->OpenEditor() == nullptr; }, 100);
    EXPECT_EQ(e->mTransition.duration, kUnset) << "a cancelled edit changes nothing";
    Settle();
    EXPECT_TRUE(FrameKeysAttached());

    // The choice list offers the nine types with the event's own chosen.
    ClickCell(1, 3);
    PumpEventsUntil([this] { return mList->OpenEditor() != nullptr; }, 100);
    auto* combo = dynamic_cast<CellCombo*>(mList->OpenEditor());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 9u);
    EXPECT_EQ(combo->GetString(0), "No transition");
    EXPECT_EQ(combo->GetString(8), "<Default>");
    // The position in the list is the type's own number, which lets the selection be compared with
    // the constant directly: Orbit is 3, as in the table above.
    EXPECT_EQ(combo->GetSelection(), TransitionSettings::kTypeOrbit);
    EXPECT_FALSE(FrameKeysAttached());
    // Nothing is chosen: the popup is closed and the focus moved to the frame, which makes the
    // cell's editor go away. The type must then be what it was.
    combo->Dismiss();
    mFrame->SetFocus();
    PumpEventsUntil([this] { return mList->OpenEditor() == nullptr; }, 100);
    Settle();
    EXPECT_EQ(e->mTransition.type, TransitionSettings::kTypeOrbit);
}

TEST_F(TourPaneTest, TypingANameRenamesTheEventAndRunsNoKeyOfTheWindow)
{
    mFrame->GetMenuBar()->UpdateMenus();
    const bool vertices = IsPictureCheckItemChecked(mFrame->GetMenuBar()->FindItem(kCmdShowVertices));
    SelectOnly({0});
    mList->SetFocus();
    // The Name column is edited through the list control's own label editor, so this test watches
    // GetEditControl where the other columns use OpenEditor.
    wxTextCtrl* edit = mList->EditLabel(0);
    ASSERT_NE(edit, nullptr);
    Settle();
    EXPECT_FALSE(FrameKeysAttached());
    edit->SetFocus();
    // With the old name selected, the first letter replaces it and the second is added, giving
    // "vv".
    edit->SelectAll();
    Settle();
    GuiInput::Key(edit, GDK_KEY_v);
    Settle();
    GuiInput::Key(edit, GDK_KEY_v);
    Settle();
    GuiInput::Key(edit, GDK_KEY_Return);
    PumpEventsUntil([this] { return mList->GetEditControl() == nullptr; }, 100);
    Settle();
    EXPECT_EQ(Events()[0]->mName, "vv");
    EXPECT_NE(Events()[0]->mFlags & TourEvent::kUserNamed, 0u);
    EXPECT_EQ(mList->CellText(0, 0), "vv");
    mFrame->GetMenuBar()->UpdateMenus();
    EXPECT_EQ(IsPictureCheckItemChecked(mFrame->GetMenuBar()->FindItem(kCmdShowVertices)), vertices)
        << "V toggled nothing";
    EXPECT_TRUE(FrameKeysAttached());

    // A blank name is refused.
    const wxString blank = " ";
    mBar->EndCellEdit(0, 0, &blank);
    EXPECT_EQ(Events()[0]->mName, "vv");
}

TEST_F(TourPaneTest, DraggingTheFirstRowBelowTheLastMovesItsEventToTheEnd)
{
    const std::vector<TourEvent*> before = Events();
    const wxRect last = mList->CellRect(2, 0);
    // The pointer goes 20 pixels below the last row. Drop places count the gaps between rows, so 3
    // is the one after rows 0, 1 and 2.
    DragRow(0, wxPoint(20, last.GetBottom() + 20), 3);
    EXPECT_EQ(Events(), (std::vector<TourEvent*>{before[1], before[2], before[0]}));
    // The document keeps a pointer to its last event besides the links, and a move to the end has
    // to update both.
    EXPECT_EQ(mDocument->GetLastTourEvent(), before[0]);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"4.4.4", "Small Stellated Dodecahedron", "3.3.3.3.3"}));

    // Dropped on a middle row, an event goes before that row's event; a drop on itself moves nothing.
    mList->OnRowDropped(mList, 2, 1);
    // Before this drop the rows held the cube, the dodecahedron and the icosahedron. Row 2, the
    // icosahedron, is put ahead of row 1, which leaves the dodecahedron last.
    EXPECT_EQ(Events(), (std::vector<TourEvent*>{before[1], before[0], before[2]}));
    mList->OnRowDropped(mList, 1, 1);
    EXPECT_EQ(Events(), (std::vector<TourEvent*>{before[1], before[0], before[2]}));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"4.4.4", "3.3.3.3.3", "Small Stellated Dodecahedron"}));
}

TEST_F(TourPaneTest, ARightClickSelectsByTheRuleAndTheMenuActsOnTheSelection)
{
    const std::vector<TourEvent*> e = Events();
    // Without Ctrl the row becomes the only selection and its event is shown.
    SelectOnly({2});
    std::unique_ptr<wxMenu> menu = ContextMenu(0, false);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), e[0]);
    EXPECT_EQ(Current().mFaces.mCount, mFaceCounts[0]);
    // With Ctrl it joins the selection.
    menu = ContextMenu(1, true);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1}));
    // The row that joined the selection is the one shown now, while the other stays selected.
    // Several rows can be selected, but one event is current.
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), e[1]);
    // A right click on a selected row keeps the selection.
    menu = ContextMenu(0, false);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1}));

    struct ItemState
    {
        int id;
        const char* text;
        bool enabled;
    };
    const ItemState kItems[] = {
        {kCmdTourSetDuration, "Set Duration (seconds)...", true},
        {kCmdTourTransitionOptions, "Transition Options...", true},
        {kCmdTourInheritLayout, "Inherit Layout", true},
        {kCmdExportImage, "Export Video...", true},
        {kCmdRemoveFromTour, "Delete", true},
    };
    for (const ItemState& item : kItems)
    {
        SCOPED_TRACE(item.text);
        const wxMenuItem* found = menu->FindItem(item.id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetItemLabelText(), item.text);
        EXPECT_EQ(found->IsEnabled(), item.enabled);
    }
    // wxMenu counts separators as items too, so an added or dropped separator also shows in this
    // number.
    EXPECT_EQ(menu->GetMenuItemCount(), 7u);

    // Set Duration starts from the smallest hold time and gives every selected event the typed one.
    e[0]->mHoldTime = 3.0f;
    // The unselected third event gets the smallest time of all, 0.5. A prompt starting from 1.5
    // therefore proves that only the selected events, with 3 and 1.5, were compared.
    e[1]->mHoldTime = 1.5f;
    e[2]->mHoldTime = 0.5f;
    // The answer is queued before the command runs, because the scripted prompt replies at once
    // from this queue.
    mServices.services.PushText("4.25");
    RunCommand(kCmdTourSetDuration);
    ASSERT_FALSE(mServices.services.promptStarts.empty());
    EXPECT_EQ(mServices.services.promptStarts.back(), "1.5");
    EXPECT_FLOAT_EQ(e[0]->mHoldTime, 4.25f);
    EXPECT_FLOAT_EQ(e[1]->mHoldTime, 4.25f);
    EXPECT_FLOAT_EQ(e[2]->mHoldTime, 0.5f);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1})) << "the refresh keeps the selection";
    EXPECT_EQ(mList->CellText(0, 1), "4.25");

    // Inherit Layout: set on all unless all have it, then cleared on all.
    e[0]->mFlags |= TourEvent::kInheritLayout;
    menu = ContextMenu(0, false);
    // One of the two selected events has the flag, and a mixed selection shows no check mark. The
    // command then sets both instead of flipping each.
    EXPECT_FALSE(menu->FindItem(kCmdTourInheritLayout)->IsChecked());
    RunCommand(kCmdTourInheritLayout);
    EXPECT_NE(e[0]->mFlags & TourEvent::kInheritLayout, 0u);
    EXPECT_NE(e[1]->mFlags & TourEvent::kInheritLayout, 0u);
    menu = ContextMenu(0, false);
    EXPECT_TRUE(menu->FindItem(kCmdTourInheritLayout)->IsChecked());
    RunCommand(kCmdTourInheritLayout);
    EXPECT_EQ(e[0]->mFlags & TourEvent::kInheritLayout, 0u);
    EXPECT_EQ(e[1]->mFlags & TourEvent::kInheritLayout, 0u);
    EXPECT_EQ(mList->CellText(1, 4), "No");

    // Delete removes the selected events; the current one's next becomes current and is shown.
    RunCommand(kCmdRemoveFromTour);
    // Both selected events are gone, and their pointers in e must not be followed from here on.
    EXPECT_EQ(Events(), std::vector<TourEvent*>{e[2]});
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), e[2]);
    EXPECT_EQ(Current().mFaces.mCount, mFaceCounts[2]);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"Small Stellated Dodecahedron"});
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});

    // No menu without events.
    RunCommand(kCmdRemoveFromTour);
    EXPECT_EQ(mList->GetItemCount(), 0);
    EXPECT_EQ(mBar->PrepareContextMenu(wxPoint(5, 5), false, false), nullptr);
}

TEST_F(TourPaneTest, DeletingTheLastSelectedEventMakesThePreviousCurrent)
{
    const std::vector<TourEvent*> e = Events();
    SelectOnly({1, 2});
    // The current event is the last of the tour and its predecessor is deleted with it, so the
    // search for a new current event has to go back past both to the first.
    mDocument->SetCurrentTourEvent(e[2]);
    RunCommand(kCmdRemoveFromTour);
    EXPECT_EQ(Events(), std::vector<TourEvent*>{e[0]});
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), e[0]);
    EXPECT_EQ(Current().mFaces.mCount, mFaceCounts[0]);
}

TEST_F(TourPaneTest, OpeningTheLibraryListsOfTheMainToolBarStopsPlayback)
{
    auto* main = dynamic_cast<MainToolBar*>(mFrame->GetToolBar(kMainToolBar));
    ASSERT_NE(main, nullptr);
    for (wxOwnerDrawnComboBox* combo : {main->GetCategoryCombo(), main->GetModelCombo()})
    {
        // Playback is started anew for each list, since opening the one before has stopped it.
        mDocument->SetCurrentTourEvent(Events()[0]);
        mDocument->PlayTour(nullptr);
        ASSERT_TRUE(mDocument->IsTourPlaying());
        wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, combo->GetId());
        drop.SetEventObject(combo);
        combo->ProcessWindowEvent(drop);
        EXPECT_FALSE(mDocument->IsTourPlaying());
        // The close-up event follows its drop-down, as a real list sends them in pairs, before the
        // other list is tried.
        wxCommandEvent close(wxEVT_COMBOBOX_CLOSEUP, combo->GetId());
        close.SetEventObject(combo);
        combo->ProcessWindowEvent(close);
    }
}

TEST_F(TourPaneTest, ClickingARowWhilePlayingStopsPlaybackAndShowsItsEvent)
{
    mDocument->SetCurrentTourEvent(Events()[0]);
    mDocument->PlayTour(nullptr);
    ASSERT_TRUE(mDocument->IsTourPlaying());
    EXPECT_EQ(SelectedRows(), std::vector<int>{0}) << "playback shows its event's row";
    // Firing the timer by hand moves playback from the first event to the second, and the selected
    // row must follow without a click.
    mDocument->OnTourTimer();
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    ClickCell(2, 0);
    PumpEventsUntil([this] { return !mDocument->IsTourPlaying(); }, 100);
    EXPECT_FALSE(mDocument->IsTourPlaying());
    // The clicked row decides what is shown, not the event playback would have reached next.
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), Events()[2]);
    EXPECT_EQ(Current().mFaces.mCount, mFaceCounts[2]);

    // Ctrl+click deselects a selected row.
    ClickCell(2, 0, GuiInput::kCtrl);
    EXPECT_TRUE(SelectedRows().empty());
}

// The row shown, dragged to the top: it alone is selected where it lands, so that Set Duration
// or Delete then acts on its event only, not on the row that slid into its place.
TEST_F(TourPaneTest, ADraggedRowAloneStaysSelected)
{
    const std::vector<TourEvent*> before = Events();
    ClickCell(2, 0);
    // The click's event has to be shown before the drag begins, so that the dragged row is both
    // the selected and the current one.
    PumpEventsUntil([&] { return mDocument->GetCurrentTourEvent() == before[2]; }, 100);
    ASSERT_EQ(SelectedRows(), std::vector<int>{2});
    const wxRect first = mList->CellRect(0, 0);
    // A quarter of the way down the first row lies in its upper half, which makes the drop place
    // 0, ahead of that row.
    DragRow(2, wxPoint(20, first.GetTop() + first.height / 4), 0);
    ASSERT_EQ(Events(), (std::vector<TourEvent*>{before[2], before[0], before[1]}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    // A row number alone would not tell whose row it is, so the selection is also read back as
    // events.
    EXPECT_EQ(mBar->SelectedTourEvents(), std::vector<TourEvent*>{before[2]});
}

TEST_F(TourPaneTest, AClickOnARowOfASelectionShowsItsEventAndCtrlASelectsEveryEvent)
{
    // The first row, then Shift+click on the third: three selected, the third shown.
    ClickCell(0, 0);
    ClickCell(2, 0, GuiInput::kShift);
    ASSERT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
    // A plain click on the second, already selected: it alone stays selected, and is shown.
    ClickCell(1, 0);
    PumpEventsUntil([this] { return mDocument->GetCurrentTourEvent() == Events()[1]; }, 100);
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), Events()[1]);
    EXPECT_EQ(Current().mFaces.mCount, mFaceCounts[1]);

    // Ctrl+A in the list selects every event, and the window's keys take nothing of it.
    mList->SetFocus();
    // The list is a compound control: the focus may rest on it or on its inner rows window, and
    // either means the list has the keys.
    auto inList = [this] { return wxWindow::FindFocus() == mList || wxWindow::FindFocus() == mList->RowsWindow(); };
    PumpEventsUntil(inList, 100);
    if (!inList())
        GTEST_SKIP() << "the test display gives no window the focus";
    GuiInput::Key(mList->RowsWindow(), GDK_KEY_a, GuiInput::kCtrl);
    Settle();
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
    // Selecting everything does not change the event that is shown.
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), Events()[1]);
}

// A click on a row whose event brings another layout: the new panes do not take the keys from the
// list, so Up then steps back (to the one-pane event, and the list keeps the keys again).
TEST_F(TourPaneTest, TheListKeepsTheKeysAfterAClickOnARowOfAnotherLayout)
{
    mFrame->SetLayout(kLayout2);
    Settle();
    ASSERT_TRUE(Open("4.4.4"));
    TourEvent* twoPanes = mDocument->AddToTour();
    ASSERT_NE(twoPanes, nullptr);
    // The layout goes back to one pane after the capture, so showing the new event really does
    // replace the panes.
    mFrame->SetLayout(kLayout1);
    Settle();
    mBar->RefreshTourPane(false);
    const std::vector<TourEvent*> e = Events();
    ASSERT_EQ(e.back(), twoPanes);
    mDocument->SetCurrentTourEvent(e[0]);
    mDocument->ShowTourEvent(false, nullptr);
    Settle();
    mList->SetFocus();
    // Asks the window's own rule for who receives keys, which is what the Up key below depends on,
    // instead of comparing window pointers.
    auto inList = [] { return KeyFocusOf(wxWindow::FindFocus()) == KeyFocus::TourList; };
    PumpEventsUntil(inList, 100);
    if (!inList())
        GTEST_SKIP() << "the test display gives no window the focus";
    ClickCell(3, 0);
    PumpEventsUntil([&] { return mDocument->GetCurrentTourEvent() == twoPanes; }, 100);
    ASSERT_EQ(mDocument->GetCurrentTourEvent(), twoPanes);
    Settle();
    EXPECT_TRUE(inList());
    // Up goes from row 3 to row 2, an event captured with a single pane, so the panes are replaced
    // a second time while the list has to keep the focus.
    GuiInput::Key(mList->RowsWindow(), GDK_KEY_Up);
    Settle();
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), e[2]);
    EXPECT_TRUE(inList());
}

namespace
{
// The export dialog as the user meets it: its preview shows the tour's first frame, then Cancel.
int gFacesInPreview = -1;
// Stands in for the export dialog. For a tour it prepares frame 0 through the view and notes the
// faces of the model then current; its false result means the user cancelled.
bool PreviewTheTourAndCancel(CPolyView& view, ImageExportFields& fields, ImageExportRenderer& renderer)
{
    if (fields.IsTourExport())
    {
        view.PrepareExportFrame(fields, renderer, 0);
        if (const Poly* poly = GetCurrentPoly())
            gFacesInPreview = poly->mFaces.mCount;
    }
    return false;
}
}  // namespace

// A tour export begun from the list and cancelled: File > Export Image/Video starts without the
// tour's ticks again, and the scene is the one the user had, not the tour's first event.
TEST_F(TourPaneTest, ACancelledTourExportLeavesTheExportTicksAndTheSceneAsTheyWere)
{
    ExportSettings& settings = GetExportSettings();
    // The export settings are shared by the whole program, so a copy is kept and put back at the
    // end of the test.
    const ExportSettings saved = settings;
    settings.isAnimation = 0;
    settings.tour = 0;
    // The second event is made the scene to return to. Had the first been shown, the preview's
    // change of scene could not be noticed.
    mDocument->SetCurrentTourEvent(Events()[1]);
    mDocument->ShowTourEvent(false, nullptr);
    Settle();
    ASSERT_EQ(Current().mFaces.mCount, mFaceCounts[1]);
    const ExportImageAsker previous = SetExportImageAsker(PreviewTheTourAndCancel);
    // Reset to a value no model has, so that a count left from an earlier run cannot pass for this
    // preview.
    gFacesInPreview = -1;
    EXPECT_FALSE(mBar->ExportVideo());
    // The earlier asker is put back straight after the export, before any check that could leave
    // the test.
    SetExportImageAsker(previous);
    Settle();
    EXPECT_EQ(gFacesInPreview, mFaceCounts[0]) << "the preview showed the first event";
    EXPECT_EQ(settings.isAnimation, 0);
    EXPECT_EQ(settings.tour, 0);
    EXPECT_EQ(Current().mFaces.mCount, mFaceCounts[1]);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), Events()[1]);
    settings = saved;
}

TEST_F(TourPaneTest, UpDownAndDeleteInTheListStepAndRemoveEvents)
{
    const std::vector<TourEvent*> e = Events();
    mDocument->SetCurrentTourEvent(e[1]);
    // The current event was set on the document directly, so the list is told to select its row;
    // the arrow keys and Delete work from there.
    mBar->SelectCurrentTourRow(true);
    mList->SetFocus();
    auto inList = [this] { return wxWindow::FindFocus() == mList || wxWindow::FindFocus() == mList->RowsWindow(); };
    PumpEventsUntil(inList, 100);
    ASSERT_TRUE(inList());
    GuiInput::Key(mList->RowsWindow(), GDK_KEY_Down);
    Settle();
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), e[2]);
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    // Two steps up are needed to reach the first event: from row 2 to row 1, then to row 0.
    GuiInput::Key(mList->RowsWindow(), GDK_KEY_Up);
    Settle();
    GuiInput::Key(mList->RowsWindow(), GDK_KEY_Up);
    Settle();
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), e[0]);
    EXPECT_EQ(Current().mFaces.mCount, mFaceCounts[0]);
    GuiInput::Key(mList->RowsWindow(), GDK_KEY_Delete);
    Settle();
    // Delete removed the event of the selected row, the first, and the other two keep their order.
    EXPECT_EQ(Events(), (std::vector<TourEvent*>{e[1], e[2]}));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"4.4.4", "Small Stellated Dodecahedron"}));
}
}  // namespace
}  // namespace tour_pane_test
