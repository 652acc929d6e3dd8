// File > Polyhedron List...: the "Polyhedra" chooser browsing, searching and opening the library,
// driven through the main window as the user drives it.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/TokenFile.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryBrowsing.h"
#include "library/LibraryCategory.h"
#include "library/LibraryCountFilter.h"
#include "library/LibraryEntry.h"
#include "library/LibraryFolder.h"
#include "library/LibraryLookup.h"
#include "library/LibrarySearchResult.h"
#include "library/SceneFile.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "platform/DialogUtils.h"
#include "platform/LinkLabel.h"
#include "platform/NewListCtrl.h"
#include "platform/NewTreeCtrl.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/PolyhedraDialog.h"
#include "view/PolyView.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace polyhedra_dialog_test
{
namespace
{
// Each test starts from the icosahedron opened from the library, with an empty undo list, a
// cleared record of service calls and a chooser with no filter, results or mode left in it. A test
// either builds the dialog itself, to look at its controls, or goes through RunChooser, so that OK
// reaches the document.
class PolyhedraDialogTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        // Copied before transitions are switched off, so that the copy holds the settings as they
        // were.
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        ResetChooserState();
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
        // Opening the icosahedron is only preparation. Clearing the undo steps and the service
        // calls after it keeps them out of what a test undoes or counts.
        ClearUndoList();
        mServices.services.Clear();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ResetChooserState();
            // The undo list is emptied while the model functions are still set; the next line
            // takes them away.
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
    }

    // The filter and the search results outlive the dialog; no test may leave them to the next.
    static void ResetChooserState()
    {
        GetLibraryCountFilter().Reset();
        ClearSearchResults();
        ChooserSearchMode() = 0;
    }

    // Looks the record up at each call, so a test that has opened another model or undone a step
    // reads the model now current.
    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    // The columns the tests read: 0 is the running number, 1 the symbol, 2 the name, and 4, 5 and
    // 6 the faces, edges and vertices. The cube's row, for instance, has 6, 12 and 8 there.
    static std::string Cell(const PolyhedraDialog& dialog, int row, int column)
    {
        return dialog.List()->GetItemText(row, column).utf8_string();
    }
    // The search starts before the first row, so it returns the topmost selected row, or -1 when
    // none is selected.
    static int SelectedRow(const PolyhedraDialog& dialog)
    {
        return int(dialog.List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    }
    static std::string SelectedName(const PolyhedraDialog& dialog)
    {
        const int row = SelectedRow(dialog);
        return row < 0 ? std::string() : Cell(dialog, row, 2);
    }
    static std::string Field(const PolyhedraDialog& dialog, PolyhedraDialog::Field field)
    {
        return dialog.FieldBox(field)->GetValue().utf8_string();
    }
    static std::string SelectedTreeText(const PolyhedraDialog& dialog)
    {
        // With nothing selected the item is not valid and must not be asked for its text; the
        // result is then an empty string.
        const wxTreeItemId item = dialog.Tree()->GetSelection();
        return item.IsOk() ? dialog.Tree()->GetItemText(item).utf8_string() : std::string();
    }
    // What a user's click on a tree item or a list row does.
    static void ClickTreeValue(PolyhedraDialog& dialog, int value)
    {
        // The value is a category index plus one, so callers pass CategoryNamed(...) + 1: index 0
        // is tree value 1.
        dialog.Tree()->SelectItem(dialog.Tree()->FindRootItem(value));
    }
    static void ClickRow(PolyhedraDialog& dialog, int row)
    {
        // Every row is deselected first, so that exactly one is selected when OnListSelect runs.
        // The handler is called last because it must see the finished selection.
        for (int other = 0; other < dialog.List()->GetItemCount(); ++other)
            dialog.List()->SetItemState(other, 0, wxLIST_STATE_SELECTED);
        dialog.List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        dialog.OnListSelect();
    }
    // SetValue sends a text event, which ChangeValue would not, so the dialog reacts as to typing.
    // The whole text arrives at once, not key by key.
    static void Type(wxTextCtrl* box, const std::string& text) { box->SetValue(wxString::FromUTF8(text)); }
    static void ChooseMode(PolyhedraDialog& dialog, int mode)
    {
        // Setting a radio button from code sends no event, so the one a click would cause is built
        // and processed by hand. Mode 0 finds one entry, mode 1 lists all matches.
        dialog.ModeButton(mode)->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, dialog.ModeButton(mode)->GetId());
        event.SetEventObject(dialog.ModeButton(mode));
        dialog.ModeButton(mode)->ProcessWindowEvent(event);
    }

    // Runs File > Polyhedron List... with one step against the chooser, which the step ends.
    void RunChooser(std::function<void(PolyhedraDialog&)> step)
    {
        // The driver must exist before the command runs, because the command does not return until
        // the modal chooser closes. A dialog of another type is answered with false, so the step
        // is not spent on it. A fatal assertion inside a step leaves only the step, not the test
        // around it.
        DialogDriver driver({[step](wxDialog& top) {
            auto* dialog = dynamic_cast<PolyhedraDialog*>(&top);
            if (!dialog)
                return false;
            step(*dialog);
            return true;
        }});
        RunCommand(kCmdPolyhedronList);
        EXPECT_FALSE(driver.TimedOut());
    }

    // Walks the names until the null that ends them and returns -1 for an unknown name. The
    // std::string makes this a comparison of text, not of pointers.
    static int CategoryNamed(const char* name)
    {
        for (int i = 0; GetLibraryCategoryName(i); ++i)
            if (std::string(GetLibraryCategoryName(i)) == name)
                return i;
        return -1;
    }

    // Declared before the scope that holds its address: members are destroyed in reverse order, so
    // the scope ends while the shell still exists.
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
};

TEST_F(PolyhedraDialogTest, OpensOnTheCurrentModelInItsCategoryWithTheWholeTree)
{
    // Built directly and never run modally, so the checks see what the constructor alone has set
    // up.
    PolyhedraDialog dialog(mFrame, Current().mLibraryEntry, GetCurrentTemplate());
    EXPECT_EQ(dialog.GetTitle(), "Polyhedra");
    EXPECT_EQ(SelectedTreeText(dialog), "Platonic");
    EXPECT_EQ(SelectedName(dialog), "Icosahedron");
    // A search backwards from position 0 can match only at index 0, so rfind(...) == 0 means
    // "starts with". The page numbers that follow are left open.
    EXPECT_EQ(Field(dialog, PolyhedraDialog::kWenninger).rfind("W4, Polyhedron Models p", 0), 0u);
    EXPECT_EQ(Field(dialog, PolyhedraDialog::kDualNames).rfind("Dodecahedron", 0), 0u);
    EXPECT_TRUE(dialog.OkButton()->IsEnabled());
    EXPECT_FALSE(dialog.LocateButton()->IsShown());

    // Every category once, nested as the library nests them, the two lists at the top level.
    NewTreeCtrl& tree = *dialog.Tree();
    for (int i = 0; i < kNumLibraryCategories; ++i)
    {
        SCOPED_TRACE(GetLibraryCategoryName(i));
        const wxTreeItemId item = tree.FindRootItem(i + 1);
        ASSERT_TRUE(item.IsOk());
        EXPECT_EQ(tree.GetItemText(item).utf8_string(), GetLibraryCategoryName(i));
        int depth = 0;
        // Counts the parents between the item and the tree's root. An item directly under the root
        // has the root as parent, so the loop does not run and its depth is 0.
        for (wxTreeItemId up = tree.GetItemParent(item); up != tree.GetRootItem(); up = tree.GetItemParent(up))
            ++depth;
        EXPECT_EQ(depth, GetLibraryCategoryDepth(i));
    }
    EXPECT_EQ(tree.GetItemParent(tree.FindRootItem(1)), tree.GetRootItem());
    EXPECT_EQ(tree.GetItemParent(tree.FindRootItem(2)), tree.GetRootItem());

    // Captions bold, "Search:" larger than the rest.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dialog.Caption(i)->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_GT(dialog.Caption(0)->GetFontHeight(), dialog.Caption(1)->GetFontHeight());
}

TEST_F(PolyhedraDialogTest, EachCategoryListsItsSubtreeNumberedFromOne)
{
    PolyhedraDialog dialog(mFrame, Current().mLibraryEntry, GetCurrentTemplate());
    // The counts are tied to the library's contents: an entry added to it changes the number of
    // each category here whose subtree takes it in.
    const struct
    {
        const char* category;
        int rows;
    } cases[] = {{"All Built-in Polyhedra", 274}, {"Uniform", 105},       {"Platonic", 5},
                 {"Johnson Solids", 92},          {"Demo 4D Polytopes", 10}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.category);
        const int category = CategoryNamed(c.category);
        // An unknown name would give -1, and the click below would then look for value 0, which
        // belongs to no category.
        ASSERT_GE(category, 0);
        ClickTreeValue(dialog, category + 1);
        // Fatal on a mismatch, since the loop below reads exactly this many rows. The numbers
        // restart in each category, so the Platonic rows read 1 to 5.
        ASSERT_EQ(dialog.List()->GetItemCount(), c.rows);
        for (int row = 0; row < c.rows; ++row)
            EXPECT_EQ(Cell(dialog, row, 0), std::to_string(row + 1));
        EXPECT_EQ(SelectedRow(dialog), 0);
    }
}

TEST_F(PolyhedraDialogTest, FindOneSelectsTheRowInItsCategoryAndSortingKeepsIt)
{
    PolyhedraDialog dialog(mFrame, Current().mLibraryEntry, GetCurrentTemplate());
    // The mode is 0 after the fixture's reset, so typing goes to the entry within its own category
    // instead of listing results. Lower case finds "Cube".
    Type(dialog.SearchBox(), "cube");
    EXPECT_EQ(SelectedTreeText(dialog), "Platonic");
    EXPECT_EQ(SelectedName(dialog), "Cube");
    EXPECT_EQ(Field(dialog, PolyhedraDialog::kOtherNames), "Hexahedron");
    EXPECT_EQ(Field(dialog, PolyhedraDialog::kDualNames), "Octahedron");
    EXPECT_EQ(Field(dialog, PolyhedraDialog::kWythoff), "3 | 2 4");
    EXPECT_EQ(Field(dialog, PolyhedraDialog::kMaeder), "U6");
    EXPECT_EQ(Field(dialog, PolyhedraDialog::kKaleido), "K11");
    EXPECT_EQ(Field(dialog, PolyhedraDialog::kWenninger), "W3, Polyhedron Models p16, Dual Models p8.");
    // The typed text is already in the shared filter while the dialog is open, without OK.
    EXPECT_EQ(GetLibraryCountFilter().mText, "cube");

    // The selection has to follow the entry, not the row index: the cube is at row 1 in library
    // order and moves to row 0 when sorted by name.
    dialog.List()->SortByColumn(2, true);
    EXPECT_EQ(SelectedName(dialog), "Cube");
    EXPECT_EQ(Cell(dialog, 0, 2), "Cube");  // sorted by name, it comes first of the five
}

TEST_F(PolyhedraDialogTest, FindAllListsDualsAndLocateShowsTheEntrysOwnCategory)
{
    PolyhedraDialog dialog(mFrame, Current().mLibraryEntry, GetCurrentTemplate());
    ChooseMode(dialog, 1);
    Type(dialog.SearchBox(), "rhombic dodecahedron");
    // Category 0 stands for the search results, which is the one case here where the locate button
    // is shown.
    EXPECT_EQ(dialog.ShownCategory(), 0);
    EXPECT_EQ(SelectedTreeText(dialog), "Search Results");
    EXPECT_TRUE(dialog.LocateButton()->IsShown());
    int dualRow = -1;
    for (int row = 0; row < dialog.List()->GetItemCount(); ++row)
        if (Cell(dialog, row, 1) == "D-4.3.4.3" && Cell(dialog, row, 2) == "Rhombic Dodecahedron")
            dualRow = row;
    ASSERT_GE(dualRow, 0);
    ClickRow(dialog, dualRow);
    // A dual result names its entry as the dual.
    EXPECT_EQ(Field(dialog, PolyhedraDialog::kDualNames).rfind("Cuboctahedron", 0), 0u);

    // Locating leaves the results for the category that holds the entry, so the selected name
    // changes from the dual's to the entry's own.
    dialog.OnLocateResult();
    EXPECT_FALSE(dialog.LocateButton()->IsShown());
    EXPECT_EQ(SelectedTreeText(dialog), "Archimedean");
    EXPECT_EQ(SelectedName(dialog), "Cuboctahedron");
}

TEST_F(PolyhedraDialogTest, ADualResultOffersADualPaneAndOpensItsEntry)
{
    // A precondition: the question expected below is asked only when no dual view is open.
    ASSERT_EQ(FindViewOfType(kViewTypeDual, kViewTypeDualStellation), nullptr);
    // The answers are queued before the chooser runs, because the message boxes come up inside its
    // modal loop. The first OnOK takes Cancel, the second Yes.
    mServices.services.PushAnswer(kIdCancel);
    mServices.services.PushAnswer(kIdYes);
    RunChooser([](PolyhedraDialog& dialog) {
        ChooseMode(dialog, 1);
        Type(dialog.SearchBox(), "rhombic dodecahedron");
        for (int row = 0; row < dialog.List()->GetItemCount(); ++row)
            if (Cell(dialog, row, 1) == "D-4.3.4.3")
                ClickRow(dialog, row);
        dialog.OnOK();  // Cancel keeps the dialog open
        EXPECT_TRUE(dialog.IsShown());
        dialog.OnOK();
    });
    ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 2);
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text,
              "A dual model was requested, but you don't\ncurrently have a dual view open.\n\n"
              "Shall I change the current view to a dual view?");
    ASSERT_NE(FindViewOfType(kViewTypeDual, kViewTypeDual), nullptr);
    // The cuboctahedron, whose dual the pane shows: 12 faces, 24 edges and 14 vertices.
    EXPECT_EQ(Current().mFaces.mCount, 14);
    // Faces and vertices change places between a solid and its dual. The document keeps the
    // cuboctahedron itself, 14 faces and 12 vertices, while the pane shows 12 and 14.
    EXPECT_EQ(Current().mVerts.mCount, 12);
    EXPECT_EQ(ChooserSearchMode(), 1);

    // The turned pane is part of the step: undo gives the icosahedron back in its own pane, redo the
    // cuboctahedron with its dual shown.
    UndoList::Undo();
    EXPECT_STREQ(Current().GetBaseName(), "Icosahedron");
    EXPECT_EQ(Current().mFaces.mCount, 20);
    EXPECT_FALSE(Current().mShowDual);
    EXPECT_EQ(FindViewOfType(kViewTypeDual, kViewTypeDual), nullptr);
    EXPECT_NE(FindViewOfType(kViewTypePoly, kViewTypePoly), nullptr);
    UndoList::Redo();
    EXPECT_STREQ(Current().GetBaseName(), "Cuboctahedron");
    EXPECT_EQ(Current().mFaces.mCount, 14);
    EXPECT_TRUE(Current().mShowDual);
    EXPECT_NE(FindViewOfType(kViewTypeDual, kViewTypeDual), nullptr);
}

// A search left in the chooser steers Next Polyhedron only while the model shown is one of its
// results: a model opened from a category steps on through the library from that model.
TEST_F(PolyhedraDialogTest, StepsFollowTheCategoryOnceAModelIsOpenedFromIt)
{
    RunChooser([](PolyhedraDialog& dialog) {
        ChooseMode(dialog, 1);
        Type(dialog.SearchBox(), "cuboctahedron");
        // The text also matches other names and duals, so the row is picked by its exact name and
        // by a symbol that does not begin with "D-".
        for (int row = 0; row < dialog.List()->GetItemCount(); ++row)
            if (Cell(dialog, row, 2) == "Cuboctahedron" && Cell(dialog, row, 1).rfind("D-", 0) != 0)
                ClickRow(dialog, row);
        dialog.OnOK();
    });
    ASSERT_NE(GetFirstSearchResult(), nullptr);
    ASSERT_TRUE(mDocument->ShownModelIsCurrentSearchResult());

    // Filled in by the step while the dialog is still there, and compared after it has closed.
    const LibraryEntry* toroid = nullptr;
    RunChooser([&toroid](PolyhedraDialog& dialog) {
        ClickTreeValue(dialog, CategoryNamed("Stewart Toroids") + 1);
        ASSERT_GT(dialog.List()->GetItemCount(), 0);
        ClickRow(dialog, 0);
        toroid = dialog.GetSelectedEntry();
        dialog.OnOK();
    });
    ASSERT_NE(toroid, nullptr);
    ASSERT_EQ(Current().mLibraryEntry, toroid);
    // The search is still there for the chooser, but no longer the model's.
    EXPECT_NE(GetFirstSearchResult(), nullptr);
    EXPECT_FALSE(mDocument->ShownModelIsCurrentSearchResult());

    // The expected entry is taken from the library by a step of 1 before the command runs, so the
    // test does not depend on which toroid comes second.
    const LibraryEntry* next = StepLibraryEntry(toroid, GetCurrentTemplate(), 1);
    ASSERT_NE(next, nullptr);
    RunCommand(kCmdNextPolyhedron);
    EXPECT_EQ(Current().mLibraryEntry, next);
    EXPECT_TRUE(IsInLibraryCategory(next->mCategory, CategoryNamed("Stewart Toroids")));
    EXPECT_EQ(NewView::GetFirstView()->GetMessage().find("search"), std::string::npos)
        << NewView::GetFirstView()->GetMessage();
}

TEST_F(PolyhedraDialogTest, TheCountFilterRestrictsTheSearchAndOutlivesTheDialog)
{
    {
        // The inner scope destroys this dialog before the next one is built, so the text and range
        // can reach the second only through state kept outside the dialog.
        PolyhedraDialog dialog(mFrame, Current().mLibraryEntry, GetCurrentTemplate());
        ChooseMode(dialog, 1);
        // A single number is a range of one value: "20" sets both the least and the greatest face
        // count, as the last two checks show.
        Type(dialog.RangeBox(1), "20");
        Type(dialog.SearchBox(), "icosahedron");
        ASSERT_GT(dialog.List()->GetItemCount(), 1);
        for (int row = 0; row < dialog.List()->GetItemCount(); ++row)
            EXPECT_EQ(Cell(dialog, row, 4), "20") << Cell(dialog, row, 2);
    }
    // Closed with Cancel: the next opening shows the text and the range again.
    PolyhedraDialog dialog(mFrame, Current().mLibraryEntry, GetCurrentTemplate());
    EXPECT_EQ(dialog.SearchBox()->GetValue(), "icosahedron");
    EXPECT_EQ(dialog.RangeBox(1)->GetValue(), "20");
    EXPECT_EQ(GetLibraryCountFilter().mMinFaces, 20);
    EXPECT_EQ(GetLibraryCountFilter().mMaxFaces, 20);
}

TEST_F(PolyhedraDialogTest, AFamilyRowAsksForItsParameterOnlyWhenClicked)
{
    // Clicked: the prompt comes, and its answer makes the prism.
    mServices.services.PushText("7");
    RunChooser([](PolyhedraDialog& dialog) {
        ClickTreeValue(dialog, CategoryNamed("Prisms/Antiprisms") + 1);
        // The first row whose symbol still holds the placeholder stands for the whole prism
        // family, not for one member. The break keeps a later match from replacing it.
        for (int row = 0; row < dialog.List()->GetItemCount(); ++row)
            if (Cell(dialog, row, 1).find("<N>") != std::string::npos && Cell(dialog, row, 2).find("Prism") != std::string::npos &&
                Cell(dialog, row, 2).find("Antiprism") == std::string::npos)
            {
                ClickRow(dialog, row);
                break;
            }
        dialog.OnOK();
    });
    ASSERT_EQ(mServices.services.CountCalls("Prompt"), 1);
    EXPECT_EQ(mServices.services.LastCall("Prompt")->text, "Enter a value for <<N>");
    // A prism on an n-gon has n + 2 faces and 2n vertices; the answer 7 gives 9 and 14.
    EXPECT_EQ(Current().mFaces.mCount, 9);
    EXPECT_EQ(Current().mVerts.mCount, 14);

    // Found by typing: no prompt, n from the search.
    mServices.services.Clear();
    RunChooser([](PolyhedraDialog& dialog) {
        Type(dialog.SearchBox(), "9.4.4");
        dialog.OnOK();
    });
    EXPECT_EQ(mServices.services.CountCalls("Prompt"), 0);
    // Here n is 9, read from the symbol 9.4.4: 9 + 2 = 11 faces, 3 * 9 = 27 edges and 2 * 9 = 18
    // vertices.
    EXPECT_EQ(Current().mFaces.mCount, 11);
    EXPECT_EQ(Current().mEdges.count, 27);
    EXPECT_EQ(Current().mVerts.mCount, 18);
}

TEST_F(PolyhedraDialogTest, TextThatNoRowMatchesGoesToTheDocument)
{
    RunChooser([](PolyhedraDialog& dialog) {
        // With no matching row the chooser falls back to the whole list with nothing selected and
        // its fields empty. OK then hands the text to the document, which reports it and keeps the
        // icosahedron.
        Type(dialog.SearchBox(), "cube*");
        EXPECT_EQ(SelectedRow(dialog), -1);
        EXPECT_EQ(SelectedTreeText(dialog), "All Built-in Polyhedra");
        // PolyhedraDialog::Field(field) converts the index to the enum; the outer Field is the
        // fixture's helper that reads the box.
        for (int field = 0; field < PolyhedraDialog::kNumFields; ++field)
            EXPECT_EQ(Field(dialog, PolyhedraDialog::Field(field)), "");
        dialog.OnOK();
    });
    ASSERT_NE(mServices.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text, "Couldn't find any model with name or symbol\n\"cube*\"");
    EXPECT_STREQ(Current().mLibraryEntry->mName, "Icosahedron");

    RunChooser([](PolyhedraDialog& dialog) {
        Type(dialog.SearchBox(), "3.4.3.4");
        EXPECT_EQ(SelectedRow(dialog), -1);
        dialog.OnOK();
    });
    EXPECT_EQ(UndoMenuText(false), "&Undo Create New Model");
    EXPECT_EQ(Current().mVerts.mCount, 12);
    EXPECT_EQ(Current().mEdges.count, 24);
    EXPECT_EQ(Current().mFaces.mCount, 14);
}

TEST_F(PolyhedraDialogTest, OpenedOnTheSearchResultsFindOneFindsTheModelAndEnterOpensIt)
{
    // A model opened from the search results: the chooser opens on them next time.
    RunChooser([](PolyhedraDialog& dialog) {
        ChooseMode(dialog, 1);
        Type(dialog.SearchBox(), "cube");
        ASSERT_GT(dialog.List()->GetItemCount(), 0);
        EXPECT_FALSE(dialog.NoMatchLabel()->IsShown());
        dialog.OnOK();
    });
    ASSERT_NE(GetCurrentSearchResult(), nullptr);
    // OK kept mode 1 from the first run. Putting it back to 0 makes the chooser open on the
    // results but in the mode that finds one entry.
    ChooserSearchMode() = 0;
    RunChooser([](PolyhedraDialog& dialog) {
        EXPECT_EQ(dialog.ShownCategory(), 0);
        Type(dialog.SearchBox(), "Dodecahedron");
        EXPECT_EQ(SelectedTreeText(dialog), "Platonic");
        EXPECT_EQ(SelectedName(dialog), "Dodecahedron");
        EXPECT_FALSE(dialog.NoMatchLabel()->IsShown());
        // A text that names nothing says so, in either mode.
        for (int mode : {0, 1})
        {
            SCOPED_TRACE(mode);
            ChooseMode(dialog, mode);
            Type(dialog.SearchBox(), "no such polyhedron");
            EXPECT_TRUE(dialog.NoMatchLabel()->IsShown());
            EXPECT_EQ(dialog.NoMatchLabel()->GetLabel(), "No library model matches \"no such polyhedron\"");
        }
        ChooseMode(dialog, 0);
        Type(dialog.SearchBox(), "Dodecahedron");
        EXPECT_FALSE(dialog.NoMatchLabel()->IsShown());
        // Enter on the list's row opens it.
        wxKeyEvent enter(wxEVT_KEY_DOWN);
        // A key event has no setter for its key code, so the member is written directly. No OnOK
        // follows: the Enter alone has to open the row and end the dialog.
        enter.m_keyCode = WXK_RETURN;
        enter.SetEventObject(dialog.List()->RowsWindow());
        dialog.List()->RowsWindow()->ProcessWindowEvent(enter);
    });
    EXPECT_STREQ(Current().mLibraryEntry->mName, "Dodecahedron");
}

TEST_F(PolyhedraDialogTest, DoubleClicksActOnlyWithRowsAndThePlaceIsKept)
{
    // Kept outside both steps, to carry the place from the first run of the chooser to the second.
    int position[2] = {0, 0};
    int size[2] = {0, 0};
    RunChooser([&](PolyhedraDialog& dialog) {
        ChooseMode(dialog, 1);
        Type(dialog.SearchBox(), "no such polyhedron at all");
        ASSERT_EQ(dialog.List()->GetItemCount(), 0);
        dialog.SetSize(dialog.GetPosition().x + 30, dialog.GetPosition().y + 20, 900, 640);
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetEventObject(dialog.List()->RowsWindow());
        dialog.List()->RowsWindow()->ProcessWindowEvent(click);
        // The condition never holds, so events are pumped for the full limit. A close that the
        // double click had queued would take effect before the next check.
        PumpEventsUntil([] { return false; }, 5);
        EXPECT_TRUE(dialog.IsShown());
        // Measured after the move and resize and before the dialog ends, so these are the values
        // the next run must restore.
        GetWindowPosSize(&dialog, position, size);
        dialog.EndModal(wxID_CANCEL);
    });
    RunChooser([&](PolyhedraDialog& dialog) {
        int again[2] = {0, 0};
        int againSize[2] = {0, 0};
        GetWindowPosSize(&dialog, again, againSize);
        EXPECT_EQ(againSize[0], size[0]);
        EXPECT_EQ(againSize[1], size[1]);
        // The size has to match exactly, while the position may be off by up to 2 in either
        // direction.
        EXPECT_NEAR(again[0], position[0], 2);
        EXPECT_NEAR(again[1], position[1], 2);
        // With rows, a double click on one is OK for it.
        ClickTreeValue(dialog, CategoryNamed("Platonic") + 1);
        ASSERT_EQ(Cell(dialog, 1, 2), "Cube");
        wxWindow* rows = dialog.List()->RowsWindow();
        // The cell's rectangle is in the list's coordinates and the event needs those of the rows
        // window, so the point is converted by way of the screen. The offset puts it just inside
        // the cell's top left corner.
        const wxPoint centre = dialog.List()->CellRect(1, 2).GetPosition() + wxPoint(10, 5);
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetPosition(rows->ScreenToClient(dialog.List()->ClientToScreen(centre)));
        click.SetEventObject(rows);
        dialog.List()->RowsWindow()->ProcessWindowEvent(click);
    });
    EXPECT_STREQ(Current().mLibraryEntry->mName, "Cube");
}

TEST_F(PolyhedraDialogTest, ALibraryFolderListsItsModelFilesAndOpensOne)
{
    // "OrvaneLib" beside the program, as an installation ships it.
    std::string program;
    ASSERT_TRUE(FindProgramFile(program, ".", true));
    // Normalising drops the "." from the path, so that it can be compared as text with the
    // document's path at the end.
    const std::filesystem::path folder = std::filesystem::path(program).lexically_normal() / "OrvaneLib";
    // A folder that is already there ends the test before the cleanup object exists, so only a
    // folder made here is ever removed.
    const bool existed = std::filesystem::exists(folder);
    if (existed)
        GTEST_SKIP() << "an OrvaneLib folder is already beside the program";
    std::filesystem::create_directories(folder);
    struct Cleanup
    {
        std::filesystem::path path;
        // As a destructor it also runs when a fatal assertion returns early from the test.
        ~Cleanup() { std::filesystem::remove_all(path); }
    } cleanup{folder};
    // Each file is written from the current model, so every solid has to be opened before its file
    // is saved.
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    ASSERT_TRUE(WriteSceneFile((folder / "Cube.orva").c_str(), kIoAscii, &Current(), 0));
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Snub Cube", nullptr, false)));
    ASSERT_TRUE(WriteSceneFile((folder / "Snub Cube.orva").c_str(), kIoAscii, &Current(), 0));

    RunChooser([](PolyhedraDialog& dialog) {
        NewTreeCtrl& tree = *dialog.Tree();
        wxTreeItemIdValue cookie;
        wxTreeItemId item;
        // The folder has no library category to look it up by, so it is found by its text among
        // the items directly under the root.
        for (wxTreeItemId top = tree.GetFirstChild(tree.GetRootItem(), cookie); top.IsOk();
             top = tree.GetNextChild(tree.GetRootItem(), cookie))
            if (tree.GetItemText(top) == "(Orvane Library)")
                item = top;
        ASSERT_TRUE(item.IsOk());
        tree.SelectItem(item);
        // Negative numbers stand for library folders, apart from 0 for the search results and the
        // positive values of categories.
        EXPECT_LT(dialog.ShownCategory(), 0);
        ASSERT_EQ(dialog.List()->GetItemCount(), 2);
        EXPECT_EQ(Cell(dialog, 0, 2), "Cube");
        EXPECT_EQ(Cell(dialog, 0, 4), "6");
        EXPECT_EQ(Cell(dialog, 0, 5), "12");
        EXPECT_EQ(Cell(dialog, 0, 6), "8");
        EXPECT_EQ(Cell(dialog, 1, 2), "Snub Cube");
        EXPECT_EQ(Cell(dialog, 1, 4), "38");
        EXPECT_EQ(Cell(dialog, 1, 5), "60");
        EXPECT_EQ(Cell(dialog, 1, 6), "24");
        ClickRow(dialog, 0);
        dialog.OnOK();
    });
    EXPECT_EQ(Current().mFaces.mCount, 6);
    // The path shows that the model came from the file, not from the library entry of the same
    // name.
    EXPECT_EQ(mDocument->GetPathName(), (folder / "Cube.orva").string());
}

}  // namespace
}  // namespace polyhedra_dialog_test
