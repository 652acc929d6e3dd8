// The toolbars' combo boxes: the library's categories and models on the Main toolbar, the
// symmetry group and its subgroups on the Option toolbar.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "library/LibraryBrowsing.h"
#include "library/LibraryCategory.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "platform/CommandIds.h"
#include "platform/MultiColumnCombo.h"
#include "render/NewView.h"
#include "render/OpenGLView.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/ToolBarCombos.h"

#include <wx/odcombo.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tool_bar_combos_test
{
namespace
{
// Checks both directions of the link between the boxes and the model: opening a model changes the
// box texts, and choosing a row changes the model through the undo list. A closed box holds only
// the row it shows, and a Fill call expands it to its whole list, so tests fill a list before
// reading rows from it. The tests call the fill and selection methods directly or send the box its
// drop-down events, then compare the texts, the current record's model and the undo step count.
// Settings and undo list are shared with the program, so SetUp prepares them and TearDown puts
// them back.
class ToolBarCombosTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skip in the base SetUp leaves only that function, so this one must return too before
        // it touches the frame.
        if (IsSkipped())
            return;
        // Copied whole before the first change, so that TearDown can put every setting back with
        // one assignment.
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        ClearUndoList();
        InstallModelUndoByCopy();
        mMain = dynamic_cast<MainToolBar*>(mFrame->GetToolBar(kMainToolBar));
        mOption = dynamic_cast<OptionToolBar*>(mFrame->GetToolBar(kOptionToolBar));
        // A wrong bar type gives null here. A fatal failure in SetUp keeps the test body from
        // running, so the tests use both pointers unchecked.
        ASSERT_NE(mMain, nullptr);
        ASSERT_NE(mOption, nullptr);
    }
    void TearDown() override
    {
        // A skipped test never filled mSaved, so restoring it would overwrite the real settings
        // with default ones.
        if (!IsSkipped())
        {
            // The steps go first, while the model functions they were recorded with are still
            // installed.
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
    }

    // Looked up anew on each call, so it follows the document to whichever record is current after
    // an open, undo or redo.
    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }
    // The step made by the open itself is dropped, so the counts in a test start from zero at the
    // opened model.
    void Open(const char* name)
    {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false), false, false));
        ClearUndoList();
    }
    // Rows in list order as UTF-8. A closed box gives one text, a box with nothing to show gives
    // an empty vector.
    static std::vector<std::string> Texts(const wxOwnerDrawnComboBox* combo)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            texts.push_back(combo->GetString(i).utf8_string());
        return texts;
    }
    static std::string Shown(const wxOwnerDrawnComboBox* combo)
    {
        // With no selection the row is -1, which must not reach GetString as a huge unsigned
        // index; it is reported as an empty string.
        const int row = combo->GetSelection();
        return row < 0 ? std::string() : combo->GetString(unsigned(row)).utf8_string();
    }
    // The number of distinct vertex types of the model.
    int VertexTypeCount()
    {
        // Vertices of one type point to the same face type, so the set of addresses has one entry
        // per type however many vertices share it.
        std::set<const FaceType*> types;
        for (FaceVert* vert = Current().mVerts.mFirst; vert; vert = vert->mNext)
            types.insert(vert->mFaceType);
        return int(types.size());
    }

    // Prompts are answered from queued texts and every call is logged, so a test can play the user
    // without a dialog.
    ScopedScriptedServices mServices;
    // The program's shell, so that a model change refreshes the document as it does in the program.
    AppShell mShell;
    // Declared after mShell on purpose: members are destroyed in reverse order, so the scope ends
    // while the shell it points to still exists.
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
    MainToolBar* mMain = nullptr;
    OptionToolBar* mOption = nullptr;
};
}  // namespace

TEST_F(ToolBarCombosTest, TheCategoryAndModelBoxesShowTheModelAndOpenWhatIsChosen)
{
    Open("Icosahedron");
    wxOwnerDrawnComboBox* category = mMain->GetCategoryCombo();
    wxOwnerDrawnComboBox* model = mMain->GetModelCombo();
    // The leading dashes show the depth in the category tree: three for Platonic, one for Uniform,
    // none for the top rows.
    EXPECT_EQ(Texts(category), std::vector<std::string>{"- - - Platonic"});
    EXPECT_EQ(Texts(model), std::vector<std::string>{"Icosahedron"});

    // Open: every category in tree order, the model's own selected.
    mMain->FillCategoryList(false);
    const std::vector<std::string> rows = Texts(category);
    // Fatal, because the fixed indexes below would run past the end of a shorter list.
    ASSERT_EQ(rows.size(), size_t(kNumLibraryCategories));
    EXPECT_EQ(rows[0], "Search Results");
    EXPECT_EQ(rows[1], "All Built-in Polyhedra");
    EXPECT_EQ(rows[2], "- Uniform");
    EXPECT_EQ(rows[4], "- - - Platonic");
    EXPECT_EQ(Shown(category), "- - - Platonic");

    // Choosing a category above the model's opens that category's first model in one step; the
    // list keeps the chosen row while the models stay inside it, and the same row again opens the
    // first model again.
    const LibraryEntry* first = GetLibraryEntryInCategory(2, 0, false);
    ASSERT_NE(first, nullptr);
    // SetSelection sends no event, so the handler is called by hand with the same row, as a click
    // would do. Row 2 is "- Uniform", and its number is also the category number passed to the
    // lookup above.
    category->SetSelection(2);
    mMain->OnCategorySelected(2);
    EXPECT_EQ(Current().mLibraryEntry, first);
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(category->GetCount(), unsigned(kNumLibraryCategories));
    EXPECT_EQ(Shown(category), "- Uniform");
    EXPECT_EQ(Texts(model), std::vector<std::string>{first->mName});
    // A refill must keep the chosen row and not fall back to the category of the model's own
    // entry.
    mMain->FillCategoryList(false);
    EXPECT_EQ(Shown(category), "- Uniform");
    RunCommand(kCmdNextPolyhedron);
    // The command has to move off the first model, or the check after the second choice would pass
    // without anything being opened.
    ASSERT_NE(Current().mLibraryEntry, first);
    mMain->OnCategorySelected(category->GetSelection());
    EXPECT_EQ(Current().mLibraryEntry, first);

    // A model row opens that model of the shown category.
    mMain->FillModelList();
    ASSERT_GT(model->GetCount(), 5u);
    const std::string fifth = model->GetString(4).utf8_string();
    // Earlier choices and the command have already left steps, so the next check is relative to
    // this count.
    const int steps = GetUndoStepCount();
    mMain->OnModelSelected(4);
    ASSERT_NE(Current().mLibraryEntry, nullptr);
    EXPECT_EQ(Current().mLibraryEntry->mName, fifth);
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    // After the choice the box closes to the single row of the new model.
    EXPECT_EQ(Texts(model), std::vector<std::string>{fifth});
}

TEST_F(ToolBarCombosTest, AModelWithoutALibraryEntryGetsUnknownRowsThatDoNothing)
{
    Open("Cube");
    // The same shape as the library's cube, but set as a new model from plain geometry, which
    // leaves the record without a library entry. The pointer keeps ownership, since the setter
    // gets only the raw address.
    std::unique_ptr<SimplePoly> cube = LibraryEntry::CreatePoly(FindLibraryEntry("Cube", nullptr, false), false);
    ASSERT_NE(cube, nullptr);
    ASSERT_TRUE(SetModelFromSimplePoly(cube.get(), GetCurrentPoly(), kUndoCreateNewModel, false, false));
    ASSERT_EQ(Current().mLibraryEntry, nullptr);
    wxOwnerDrawnComboBox* category = mMain->GetCategoryCombo();
    wxOwnerDrawnComboBox* model = mMain->GetModelCombo();
    EXPECT_EQ(Texts(category), std::vector<std::string>{"<Unknown Category>"});
    EXPECT_EQ(Texts(model), std::vector<std::string>{"<Unknown Model>"});

    mMain->FillCategoryList(true);
    // The unknown row goes in front and moves every category down by one: "Search Results" is at 1
    // here and at 0 in the list of a library model.
    ASSERT_EQ(category->GetCount(), unsigned(kNumLibraryCategories + 1));
    EXPECT_EQ(category->GetString(0), "<Unknown Category>");
    EXPECT_EQ(category->GetString(1), "Search Results");
    mMain->FillModelList();
    ASSERT_GT(model->GetCount(), 1u);
    EXPECT_EQ(model->GetString(0), "<Unknown Model>");
    const int steps = GetUndoStepCount();
    // Row 0 is the unknown row in both lists, so neither handler may open a model or add an undo
    // step.
    mMain->OnCategorySelected(0);
    mMain->OnModelSelected(0);
    EXPECT_EQ(Current().mLibraryEntry, nullptr);
    EXPECT_EQ(GetUndoStepCount(), steps);

    // A family row asks for its parameter; Cancel leaves the model and the boxes as they were.
    const LibraryEntry* family = nullptr;
    const LibraryEntry* neighbour = nullptr;
    // The test on the null pointer keeps the first match; later families are passed over.
    for (const LibraryEntry& row : GetLibraryTable())
        if (!family && (row.mFlags & (LibraryEntry::kParametricFamily | LibraryEntry::kAnyFamily)))
            family = &row;
    ASSERT_NE(family, nullptr);
    // A plain entry of the family's own category: once it is open, the model list of that category
    // also holds the family row to be chosen.
    for (const LibraryEntry& row : GetLibraryTable())
        if (!neighbour && row.mCategory == family->mCategory &&
            !(row.mFlags & (LibraryEntry::kParametricFamily | LibraryEntry::kAnyFamily)))
            neighbour = &row;
    ASSERT_NE(neighbour, nullptr);
    ASSERT_TRUE(mDocument->OpenLibraryModel(neighbour, false, false));
    ClearUndoList();
    mMain->FillModelList();
    const std::vector<std::string> models = Texts(model);
    const auto at = std::find(models.begin(), models.end(), family->mName);
    ASSERT_NE(at, models.end());
    // Forgets calls made by the steps above, so the count of one prompt belongs to this choice
    // alone.
    mServices.services.calls.clear();
    // The false marks the answer as cancelled, so the text must be ignored although one was typed.
    mServices.services.PushText("7", false);
    mMain->OnModelSelected(int(at - models.begin()));
    EXPECT_EQ(mServices.services.CountCalls("Prompt"), 1);
    EXPECT_EQ(Current().mLibraryEntry, neighbour);
    EXPECT_EQ(Texts(model), std::vector<std::string>{neighbour->mName});
    EXPECT_EQ(GetUndoStepCount(), 0);
}

// A 4D model has no 3D symmetry group: the boxes show none, not the last polyhedron's.
TEST_F(ToolBarCombosTest, TheSymmetryBoxesShowNothingForAFourDModel)
{
    // The boxes get a row from a 3D model first; otherwise empty boxes later would not show that
    // they were cleared.
    Open("Icosahedron");
    EXPECT_EQ(mOption->GetSymbolsCombo()->GetItemCount(), 1);
    Open("2-Tes, 8-cell, Tesseract");
    ASSERT_TRUE(Current().mFlags & Poly::kIs4D);
    EXPECT_EQ(mOption->GetSymbolsCombo()->GetItemCount(), 0);
    EXPECT_TRUE(Texts(mOption->GetRotationalCombo()).empty());
    EXPECT_TRUE(Texts(mOption->GetReflectiveCombo()).empty());
    // What the closed boxes show, not only their lists.
    EXPECT_EQ(mOption->GetRotationalCombo()->GetValue(), "");
    EXPECT_EQ(mOption->GetReflectiveCombo()->GetValue(), "");
    EXPECT_EQ(mOption->GetSymbolsCombo()->GetValue(), "");
    // Returning to a 3D model must fill the emptied boxes again.
    Open("Cube");
    EXPECT_EQ(mOption->GetSymbolsCombo()->GetItem(0).columns[0], "Oh");
}

TEST_F(ToolBarCombosTest, ASubgroupChosenFromTheBoxesIsOneUndoStep)
{
    Open("Cube");
    wxOwnerDrawnComboBox* rotational = mOption->GetRotationalCombo();
    EXPECT_EQ(Texts(rotational), std::vector<std::string>{SymGroup::GetName(Current().GetSymGroup())});
    EXPECT_EQ(mOption->GetSymbolsCombo()->GetItemCount(), 1);
    EXPECT_EQ(mOption->GetSymbolsCombo()->GetItem(0).columns[0], "Oh");

    mOption->FillRotationalList(false);
    const std::vector<std::string> rows = Texts(rotational);
    // The rotation group of the cube has subgroups O, T, D4, D3, D2 (two classes), C4, C3, C2 (two
    // classes) and C1: eleven classes.
    EXPECT_EQ(rows.size(), 11u);
    // Stays -1 when no name matches. The check after the loop also rejects row 0, so the choice is
    // a real step down from the first group in the list.
    int tetrahedral = -1;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].find("Tetrahedral") != std::string::npos)
            tetrahedral = int(i);
    ASSERT_GT(tetrahedral, 0);
    // The cube's eight vertices: one type under the full group, two under the tetrahedral one.
    EXPECT_EQ(VertexTypeCount(), 1);

    // Under the tetrahedral rotations the cube's eight vertices split into two sets of four, hence
    // two vertex types where the full group has one.
    mOption->OnRotationalSelected(tetrahedral);
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(Current().mGroup->mKind, SymGroup::kTetrahedral);
    // The model keeps the chosen row number as well as the resulting group.
    EXPECT_EQ(Current().mSubgroupChoice[0], tetrahedral);
    EXPECT_EQ(VertexTypeCount(), 2);
    EXPECT_EQ(Shown(rotational), rows[size_t(tetrahedral)]);
    // The symbols box must follow a choice made in the other box: its row is the subgroup of the
    // full group found for the pair of the chosen row and 0.
    const int symbolsRow = mOption->GetSymbolsCombo()->GetSelection();
    EXPECT_EQ(symbolsRow, SymGroup::FindSubgroupIndex(Current().mFullGroup.get(), tetrahedral, 0));

    UndoList::Undo();
    EXPECT_EQ(Current().mGroup->mKind, SymGroup::kOctahedral);
    EXPECT_EQ(VertexTypeCount(), 1);
    // Undo brings back the boxes too: each is closed to one row again, naming the full group.
    EXPECT_EQ(Texts(rotational), std::vector<std::string>{SymGroup::GetName(Current().GetSymGroup())});
    EXPECT_EQ(mOption->GetSymbolsCombo()->GetItemCount(), 1);
    UndoList::Redo();
    EXPECT_EQ(Current().mGroup->mKind, SymGroup::kTetrahedral);
    EXPECT_EQ(Shown(rotational), rows[size_t(tetrahedral)]);
}

TEST_F(ToolBarCombosTest, KeysTypedWhileAListIsOpenRunNoCommand)
{
    Open("Cube");
    auto* pane = dynamic_cast<OpenGLView*>(NewView::GetActiveView());
    ASSERT_NE(pane, nullptr);
    // Compared as a toggle: an ignored key leaves this value, a key that runs the command flips
    // it.
    const bool before = pane->IsOrthogonal();
    // O is Orthogonal View, a plain letter key of the menu bar.
    const auto pressO = [&]() {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = 'O';
        key.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(key);
        // Runs what the key has queued, so a command sent late still counts before the check.
        Pump();
    };
    wxOwnerDrawnComboBox* category = mMain->GetCategoryCombo();
    // The event stands for the list opening, so no popup has to appear; the handler fills the list
    // and marks it open.
    wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, category->GetId());
    drop.SetEventObject(category);
    category->ProcessWindowEvent(drop);
    EXPECT_TRUE(IsToolBarListOpen());
    EXPECT_EQ(category->GetCount(), unsigned(kNumLibraryCategories));
    pressO();
    EXPECT_EQ(pane->IsOrthogonal(), before);

    // Closing must clear the mark, or plain letter keys would stay without effect after the first
    // use of a box.
    wxCommandEvent close(wxEVT_COMBOBOX_CLOSEUP, category->GetId());
    close.SetEventObject(category);
    category->ProcessWindowEvent(close);
    EXPECT_FALSE(IsToolBarListOpen());
    pressO();
    EXPECT_NE(pane->IsOrthogonal(), before);
}
}  // namespace tool_bar_combos_test
