// The menus a right click on a toolbar button opens: the undo history that takes several steps at
// once, and the option menus that send their commands as the menu bar's items do.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/RecentFileList.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/TokenFile.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryLookup.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "platform/CommandIds.h"
#include "platform/ToolBarEx.h"
#include "ui/ToolBarDropDowns.h"
#include "support/ModelUndoByCopy.h"

#include <wx/menu.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tool_bar_drop_downs_test
{
namespace
{
// Opens the menus of toolbar buttons and checks what they hold and what a choice does to the
// model. SetDropDownChooser puts a callback in the user's place: it gets the built menu and the
// button's command, may inspect the items, and returns the picked id or wxID_NONE. The history
// tests first make undo steps, then take several at once through the menu or RunUndoHistorySteps;
// the option menu tests compare command ids in order. Chooser, undo list and settings outlive a
// test, so TearDown resets them.
class ToolBarDropDownsTest : public MainFrameFixture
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
        InstallModelUndoByCopy();
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
        // Opening the cube is itself a step; without this clear the history would hold one entry
        // more than the tests count.
        ClearUndoList();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            // The choosers capture locals of the test body by reference, and those are gone by
            // now, so the callback must not stay installed.
            SetDropDownChooser(nullptr);
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    // Right-clicks the button; the chooser sees the menu, when one opens, and picks.
    void RightClick(int bar, int command)
    {
        CToolBarEx* toolBar = mFrame->GetToolBar(bar);
        toolBar->UpdateButtons();
        // The rectangle is in the toolbar's own coordinates, as the event needs, since it goes
        // straight to the toolbar. The click lands in the middle of the button.
        const wxRect r = toolBar->GetToolRect(command);
        wxMouseEvent down(wxEVT_RIGHT_DOWN);
        down.SetPosition(r.GetPosition() + r.GetSize() / 2);
        down.SetEventObject(toolBar);
        toolBar->ProcessWindowEvent(down);
        // Lets queued work finish, so callers can check the model straight after the click.
        Pump();
    }

    // The menu's items as (id, text, enabled), separators as id 0.
    struct Item
    {
        int id;
        std::string text;
        bool enabled;
    };
    // Copies the values out, so the result can be used after the menu is gone. Separators become 0
    // to match the 0 entries in the expected command lists, and the label text comes without its
    // mnemonic marks.
    static std::vector<Item> Items(const wxMenu& menu)
    {
        std::vector<Item> items;
        for (const wxMenuItem* item : menu.GetMenuItems())
            items.push_back({item->IsSeparator() ? 0 : item->GetId(), item->GetItemLabelText().utf8_string(),
                             item->IsEnabled()});
        return items;
    }

    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
};

TEST_F(ToolBarDropDownsTest, TheUndoHistoryTakesTheChosenNumberOfSteps)
{
    // names[i] is the model after i steps: names[0] is the cube and names[7] the model current at
    // the end of the loop.
    std::vector<std::string> names{Current().GetName()};
    for (int i = 0; i < 7; ++i)
    {
        RunCommand(kCmdNextPolyhedron);
        names.push_back(Current().GetName());
    }
    ASSERT_EQ(GetUndoStepCount(), 7);
    // If these two had the same name, the check after the undo could not tell that anything had
    // moved.
    ASSERT_NE(names[2], names[7]);

    int shownEntries = -1;
    SetDropDownChooser([&](wxMenu& menu, int command) {
        EXPECT_EQ(command, kCmdEditUndo);
        shownEntries = int(menu.GetMenuItemCount());
        // Entries run from the latest step back, and picking one takes all steps up to it.
        // Position 4 therefore undoes five of the seven steps and ends at names[2].
        return menu.FindItemByPosition(4)->GetId();  // the fifth entry
    });
    RightClick(kMainToolBar, kCmdEditUndo);
    EXPECT_EQ(shownEntries, 7);
    EXPECT_EQ(Current().GetName(), names[2]);
    bool more = false;
    // The first argument selects the side: true for undo, false for redo. Five steps have moved to
    // redo and two are left to undo.
    EXPECT_EQ(UndoHistoryTexts(false, more).size(), 5u);
    EXPECT_EQ(UndoHistoryTexts(true, more).size(), 2u);

    // The redo side takes steps forward the same way.
    SetDropDownChooser([](wxMenu& menu, int command) {
        EXPECT_EQ(command, kCmdEditRedo);
        EXPECT_EQ(menu.GetMenuItemCount(), 5u);
        // Position 2 is the third entry, so three steps are redone and names[2] becomes names[5].
        return menu.FindItemByPosition(2)->GetId();
    });
    RightClick(kMainToolBar, kCmdEditRedo);
    EXPECT_EQ(Current().GetName(), names[5]);

    // Closing the menu without a choice changes nothing.
    SetDropDownChooser([](wxMenu&, int) { return int(wxID_NONE); });
    RightClick(kMainToolBar, kCmdEditUndo);
    EXPECT_EQ(Current().GetName(), names[5]);
}

// Entries of one kind are told apart by what they opened or set.
TEST_F(ToolBarDropDownsTest, HistoryEntriesNameTheirModelOrValue)
{
    // The program's shell records the change of scale as the program does.
    AppShell shell;
    // The shell is declared before the scope, so it is destroyed after the scope has stopped using
    // it.
    ScopedShell shellScope(&shell);
    // Kept as a copy because this test works with a model file; the list is put back at the end.
    const RecentFileList recent = GetRecentFileList();
    UnitSettings& units = GetUnitSettings();
    const double scale = units.GetScale();
    // A fixed starting scale, so that the history text can be expected to read from 8 to 4.78.
    units.SetScale(8.0, false);
    std::string folder;
    ASSERT_TRUE(GetTempFolder(folder));
    const std::string file = folder + "/history-cube.orva";
    ASSERT_TRUE(mDocument->WriteModelFile(file, kIoBinary));
    // The setup above must not show up in the history; the four changes below are the whole
    // expected list.
    ClearUndoList();

    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Truncated Octahedron", nullptr, false), false, false));
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cuboctahedron", nullptr, false), false, false));
    ASSERT_TRUE(mDocument->OpenModelFile(file, 0));
    units.SetScale(4.78, true);
    const std::string unit = units.GetUnitName();
    bool more = false;
    // Latest first, so the scale change made last heads the list. The two library opens are of one
    // kind and differ only by the name in brackets.
    const std::vector<std::string> expected = {"&Undo Change of Scale (8 \u2192 4.78 " + unit + ")",
                                               "&Undo File-Open (history-cube.orva)",
                                               "&Undo Open Built-in Model (Cuboctahedron)",
                                               "&Undo Open Built-in Model (Truncated Octahedron)"};
    EXPECT_EQ(UndoHistoryTexts(true, more), expected);
    // Undone, a step keeps its name on the redo side.
    UndoList::Undo();
    UndoList::Undo();
    // The scale change was undone first and the file open second, so the file open is the next
    // step to redo and comes first.
    EXPECT_EQ(UndoHistoryTexts(false, more),
              (std::vector<std::string>{"&Redo File-Open (history-cube.orva)", "&Redo Change of Scale (8 \u2192 4.78 " +
                                                                                    unit + ")"}));
    // Undoing the step restores the value itself, not only the entry's place in the history.
    EXPECT_DOUBLE_EQ(units.GetScale(), 8.0);
    // Scale, file and recent list are not covered by TearDown, so the test puts them back itself.
    units.SetScale(scale, false);
    std::remove(file.c_str());
    GetRecentFileList() = recent;
}

TEST_F(ToolBarDropDownsTest, ACancelStopsTheStepsAndClosesTheProgress)
{
    std::vector<std::string> names{Current().GetName()};
    for (int i = 0; i < 7; ++i)
    {
        RunCommand(kCmdNextPolyhedron);
        names.push_back(Current().GetName());
    }
    static int64_t now = 0;
    // Every reading is 2000 later than the one before, so time passes for the progress code
    // without any waiting. The counter is static, so the lambda can use it without a capture.
    const ProgressClock previous = SetProgressClock([] { return now += 2000; });
    // Each step rebuilds the model under progress of its own: find the pump of the third report
    // by taking two steps first.
    ASSERT_EQ(RunUndoHistorySteps(true, 2), 2);
    // The pump count reached after two undone steps is used below as the moment to cancel.
    const int pumpsOfTwoSteps = mServices.services.progressPumps;
    // Redoes the two rehearsed steps, so the cancelled run starts from the same model, names[7],
    // and pumps in the same order.
    ASSERT_EQ(RunUndoHistorySteps(false, 2), 2);
    ASSERT_EQ(Current().GetName(), names[7]);
    // The count restarts so that pump numbers of the two runs agree, and the old reports go so
    // that the caption found below comes from the second run.
    mServices.services.progressPumps = 0;
    mServices.services.progressUpdates.clear();
    mServices.services.cancelAtPump = pumpsOfTwoSteps;
    // Five steps are asked for, the cancel comes after two, and the return value is the number
    // really taken. Undoing two of seven leaves names[5]; the finished steps are not rolled back.
    const int done = RunUndoHistorySteps(true, 5);
    // Put back before the checks, since a fatal one would leave the test early with the fake clock
    // installed.
    SetProgressClock(previous);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Current().GetName(), names[5]);
    // A cancelled run must end its progress as a full one does, both the state and the window.
    EXPECT_FALSE(InProgress());
    EXPECT_FALSE(mServices.services.progressWindowOpen);
    ASSERT_FALSE(mServices.services.progressUpdates.empty());
    // Several reports may be logged, so it is enough that one of them carries the text for one
    // step out of five.
    bool sawText = false;
    for (const ProgressDisplay& d : mServices.services.progressUpdates)
        sawText = sawText || d.caption == "Undone 1 changes out of 5";
    EXPECT_TRUE(sawText);
}

TEST_F(ToolBarDropDownsTest, TheOptionMenusHoldTheirCommandsInOrder)
{
    struct Case
    {
        const char* name;
        int bar;
        int command;
        // Expected command ids from top to bottom, with 0 for a separator.
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"vertices", kOptionToolBar, kCmdShowVertices,
         {kCmdVertexSize, kCmdDefaultVertexColor, kCmdVertexColorsFromDualFaces}},
        {"edges", kOptionToolBar, kCmdShowEdges,
         {kCmdEdgeWidth, kCmdDefaultEdgeColor, 0, kCmdEdgeColorsSame, kCmdEdgeColorsByTypeWithReflections,
          kCmdEdgeColorsByTypeWithoutReflections, kCmdEdgeColorsParallel, kCmdEdgeColorsGreatCircles,
          kCmdEdgeColorsFromFaces, kCmdEdgeColorsFromFacesComplement}},
        {"image", kModeToolBar, kCmdModeImage, {kCmdImageOptions, kCmdOptionsForAllImages}},
        {"section tumble", kModeToolBar, kCmdModeSectionTumble,
         {kCmdSectionSelectedFirst, kCmdSectionAlongAxis0, kCmdSectionAlongAxis1, kCmdSectionAlongAxis2, 0,
          kCmdSectionMeasuredFirst, kCmdSectionAutomatic}},
        {"view section", kViewToolBar, kCmdViewCrossSection,
         {kCmdSectionSelectedFirst, kCmdSectionAlongAxis0, kCmdSectionAlongAxis1, kCmdSectionAlongAxis2, 0,
          kCmdSectionMeasuredFirst, kCmdSectionAutomatic}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int> shown;
        // Fresh for each case: a menu that does not open leaves it empty and fails the comparison,
        // where a list kept from the previous case could hide that.
        std::vector<Item> items;
        // Set again on each pass, because the lambda refers to this pass's own list.
        SetDropDownChooser([&](wxMenu& menu, int) {
            items = Items(menu);
            return int(wxID_NONE);
        });
        // Straight to the menu: some of these buttons are greyed until their features land.
        mFrame->GetToolBar(c.bar)->OnDropDown(c.command);
        for (const Item& item : items)
            shown.push_back(item.id);
        EXPECT_EQ(shown, c.ids);
    }
}

TEST_F(ToolBarDropDownsTest, TheSectionAxisItemsNameTheCubeAxes)
{
    std::vector<Item> items;
    SetDropDownChooser([&](wxMenu& menu, int) {
        items = Items(menu);
        return int(wxID_NONE);
    });
    mFrame->GetToolBar(kViewToolBar)->OnDropDown(kCmdViewCrossSection);
    // Item 0 is the command for the selected element, and items 1 to 3 are the axes, so four items
    // must exist before they are read.
    ASSERT_GE(items.size(), 4u);
    // The cube group's axes: 4-fold, 3-fold and 2-fold.
    std::vector<std::string> texts{items[1].text, items[2].text, items[3].text};
    // Sorted because the test is about which axes are named, not about their order in the menu.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Along 2-fold Axis", "Along 3-fold Axis", "Along 4-fold Axis"}));
}

TEST_F(ToolBarDropDownsTest, FourDMenusFollowTheModelKind)
{
    // A 3D model: no 4D tumble menu.
    int shown = 0;
    // Counts openings, so that zero shows the button opened no menu at all, not even an empty one.
    SetDropDownChooser([&](wxMenu&, int) {
        ++shown;
        return int(wxID_NONE);
    });
    EXPECT_TRUE(GetDropDownCommands(kCmdMode4DTumble, false).empty());
    mFrame->GetToolBar(kModeToolBar)->OnDropDown(kCmdMode4DTumble);
    EXPECT_EQ(shown, 0);

    // The second argument asks for the 4D lists directly, so no 4D model has to be opened; the
    // document still holds the cube.
    const std::vector<int> tumble4D = GetDropDownCommands(kCmdMode4DTumble, true);
    EXPECT_EQ(tumble4D, (std::vector<int>{kCmdProjectCellFirst, kCmdProjectFaceFirst, kCmdProjectEdgeFirst,
                                          kCmdProjectVertexFirst, kCmdProjectMeasuredFirst, 0, kCmdProjectAutomatic}));
    // The 3D list names axes of the symmetry group; this one offers cell, face, edge and vertex
    // instead, plus a command to follow the projection.
    const std::vector<int> section4D = GetDropDownCommands(kCmdViewCrossSection, true);
    EXPECT_EQ(section4D, (std::vector<int>{kCmdSectionSelectedFirst, kCmdSectionCellFirst, kCmdSectionFaceFirst,
                                           kCmdSectionEdgeFirst, kCmdSectionVertexFirst, 0,
                                           kCmdSectionSameAsProjection, 0, kCmdSectionMeasuredFirst,
                                           kCmdSectionAutomatic}));
    // Both section buttons must offer the same 4D list, as they do for a 3D model.
    EXPECT_EQ(GetDropDownCommands(kCmdModeSectionTumble, true), section4D);
    // Buttons without a menu.
    for (int id : {kCmdNextPolyhedron, kCmdEditUndo, kCmdUseSpheresAndCylinders})
        EXPECT_TRUE(GetDropDownCommands(id, false).empty());
}
}  // namespace
}  // namespace tool_bar_drop_downs_test
