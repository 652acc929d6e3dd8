// Stepping through stellations from the Stellation menu, and its criteria and options, given to the
// main window as the menu or a key gives them.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/StellationSettings.h"
#include "model/StellationOptions.h"
#include "platform/CommandIds.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "support/RecordingShell.h"
#include "ui/KeyActions.h"

#include <wx/menu.h>

#include <string>
#include <vector>

namespace stellation_menu_test
{
namespace
{
// The fixture puts program-wide settings into a known state and opens an octahedron, with pane 0
// active. Tests send command ids or key actions, then read the outcome from the included cells,
// the panes' messages, the menu items and the recorded service calls. The settings outlive a test,
// so what SetUp saves TearDown must write back.
class StellationMenuTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skipped test returns before anything is saved, so TearDown has to make the same check.
        if (IsSkipped())
            return;
        mSavedSettings = GetDocumentSettings();
        mSavedOptions = GetStellationOptions();
        mSavedCriterion = GetStellationCriterion();
        mSavedDisplay = GetElementDisplayOptions();
        mSavedStellationSettings = GetStellationSettings();
        // The options test counts on this starting value: its first toggle must turn transitions
        // on and its second must turn them off.
        GetDocumentSettings().enableTransitions = false;
        StoreStellationCriterion(kCriterionMainline);
        // Options start from zero so that a test can compare the whole value after switching on a
        // single one.
        StoreStellationOptions(0);
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs.
        // That is why the settings are saved before this line.
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Octahedron", nullptr, false), false, false));
        Panes()[0]->Activate(false);
    }
    void TearDown() override
    {
        // After a skip the saved members still hold their initial values, and writing those back
        // would overwrite the real settings.
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSavedSettings;
            StoreStellationOptions(mSavedOptions);
            StoreStellationCriterion(mSavedCriterion);
            GetElementDisplayOptions() = mSavedDisplay;
            GetStellationSettings() = mSavedStellationSettings;
        }
        MainFrameFixture::TearDown();
    }

    // Looked up afresh at each call, so it follows a model that the test opens later instead of
    // the octahedron from SetUp.
    Stellation* Base() { return GetFaceStellation(mDocument->GetCurrentRecord()->mPoly); }

    // Whether exactly the cells of layers 0..last are included.
    bool IsLayersUpTo(int last)
    {
        const Stellation* st = Base();
        // A mismatch either way fails: with last = 1, a cell of layer 1 left out or a cell of
        // layer 2 included returns false. The walk ends before mLastCell, so the state of that
        // cell has no bearing on the answer.
        for (const StellationCell* c = st->mFirstCell; c && c != st->mLastCell; c = c->next)
            if (c->IsIncluded() != (c->mLayer->mNumber <= last))
                return false;
        // A stellation with no cells yet answers false; otherwise the loop would have nothing to
        // compare and any layer would seem to match.
        return st->mFirstCell != nullptr;
    }

    wxMenuItem* Item(int id)
    {
        // Check marks and enabled states are brought up to date here; without this an item could
        // still show its state from before the last command.
        mFrame->GetMenuBar()->UpdateMenus();
        return mFrame->GetMenuBar()->FindItem(id);
    }

    std::string PaneMessage(int pane) { return Panes()[size_t(pane)]->GetMessage(); }

    // The program's shell: the stepping asks it for the panes and records its undo items there.
    AppShell mShell;
    // Declared after mShell because it takes its address. Members are destroyed in reverse order,
    // so the scope ends while the shell still exists.
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSavedSettings;
    int mSavedOptions = 0;
    int mSavedCriterion = 0;
    ElementDisplayOptions mSavedDisplay;
    StellationSettings mSavedStellationSettings;
};
}  // namespace

TEST_F(StellationMenuTest, SteppingWithoutAStellationPaneSaysHowToSeeIt)
{
    ASSERT_EQ(Panes().size(), 2u);
    ASSERT_EQ(Panes()[0]->GetViewType(), kViewTypePoly);
    // With pane 0 on the polyhedron and pane 1 on the dual, no pane shows the stellation being
    // stepped, which is what calls for the notice.
    Panes()[1]->SetViewType(kViewTypeDual, false);
    RunCommand(kCmdStellationCore);
    EXPECT_TRUE(IsLayersUpTo(0));
    RunCommand(kCmdNextStellation);
    EXPECT_TRUE(IsLayersUpTo(1));
    const std::string message = PaneMessage(0);
    EXPECT_NE(message.find("no stellation views"), std::string::npos);
    EXPECT_NE(message.find("\"Base Stellation\""), std::string::npos);
    // The notice belongs in the pane's message; a message box would stop the user at every step.
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    // Each step is one undo step.
    RunCommand(kCmdUndo);
    EXPECT_TRUE(IsLayersUpTo(0));
    RunCommand(kCmdRedo);
    EXPECT_TRUE(IsLayersUpTo(1));
}

TEST_F(StellationMenuTest, OtherPanesThatShowTheStellationKeepTheNoticeAway)
{
    // Nets and the stellation's faces and diagrams are drawn from the stellation; the dual's
    // stellation is not the one stepped.
    const struct
    {
        int viewType;
        // Whether the step is expected to leave the notice in pane 0.
        bool notice;
    } kCases[] = {{kViewTypeNet2D, false},
                  {kViewTypeStelFace, false},
                  {kViewTypeUniStellation, false},
                  {kViewTypeDualStellation, true},
                  {kViewTypePolyAndDual, true}};
    // Pane 0 keeps its polyhedron view throughout, so the view of pane 1 alone decides each case.
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.viewType);
        Panes()[1]->SetViewType(c.viewType, false);
        Panes()[0]->Activate(false);
        // The last two cases both expect the notice. Without clearing, the fifth would pass on the
        // text left by the fourth.
        NewView::ClearMessage(Panes()[0]);
        RunCommand(kCmdNextStellation);
        EXPECT_EQ(PaneMessage(0).find("no stellation views") != std::string::npos, c.notice);
    }
}

TEST_F(StellationMenuTest, AStellationPaneStepsAndWrapsWithoutTheNotice)
{
    Panes()[0]->SetViewType(kViewTypeUniStellation, false);
    Panes()[0]->Activate(false);
    RunCommand(kCmdStellationCore);
    EXPECT_EQ(PaneMessage(0), "");
    // Under the mainline criterion the octahedron cycles between two stellations, the core and
    // layers 0 to 1. The steps below therefore go 0, 1, 0 and back to 1.
    RunCommand(kCmdNextStellation);
    EXPECT_TRUE(IsLayersUpTo(1));
    RunCommand(kCmdNextStellation);  // wraps to the core
    EXPECT_TRUE(IsLayersUpTo(0));
    RunCommand(kCmdPreviousStellation);  // wraps to the final valid stellation
    EXPECT_TRUE(IsLayersUpTo(1));
    for (const ModelPane* pane : Panes())
        EXPECT_EQ(pane->GetMessage().find("no stellation views"), std::string::npos);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
}

// Each step changes the stellation: a note about the stellation before it goes, whichever of the
// stepping commands makes the step.
TEST_F(StellationMenuTest, EveryStellationStepClearsTheNoteOfTheStellationBefore)
{
    Panes()[0]->SetViewType(kViewTypeUniStellation, false);
    Panes()[0]->Activate(false);
    const int kCommands[] = {kCmdStellationCore,       kCmdFinalStellation, kCmdOriginalPolyhedron,
                             kCmdFinalValidStellation, kCmdNextStellation,  kCmdPreviousStellation};
    for (int command : kCommands)
    {
        SCOPED_TRACE(command);
        // Written again for each command, since the command before it has just cleared the
        // message.
        NewView::SetMessage(Panes()[0], "%s", "an earlier message");
        RunCommand(command);
        EXPECT_TRUE(PaneMessage(0).empty()) << PaneMessage(0);
    }
}

TEST_F(StellationMenuTest, FillingWithoutHolesSaysThereIsNothingToFill)
{
    // The core leaves no enclosed gaps, so the fill has no cell to add and answers with a message
    // in the pane.
    RunCommand(kCmdStellationCore);
    RunCommand(kCmdFillInaccessibleCells);
    EXPECT_EQ(PaneMessage(0), "Nothing to fill: all parts are accessible already.");
}

TEST_F(StellationMenuTest, PrimaryOnTwoFaceTypesIsRefusedAndChangesNothing)
{
    // A cuboctahedron has triangles and squares, so its faces cannot all be equivalent as the
    // primary criterion demands.
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cuboctahedron", nullptr, false), false, false));
    Panes()[0]->SetViewType(kViewTypeUniStellation, false);
    Panes()[0]->Activate(false);
    RunCommand(kCmdCriteriaPrimary);
    // Choosing the criterion succeeds even for this model; the refusal comes at the step.
    ASSERT_EQ(GetStellationCriterion(), kCriterionPrimary);
    Stellation* st = Base();
    // The cells are built here so that there is a state to record before the step. With an empty
    // list the comparison would prove nothing.
    CreateStellation(mDocument->GetCurrentRecord()->mPoly, st, kStellationBuilt);
    ASSERT_NE(st->mFirstCell, nullptr);
    std::vector<bool> before;
    for (const StellationCell* c = st->mFirstCell; c; c = c->next)
        before.push_back(c->IsIncluded());
    RunCommand(kCmdNextStellation);
    std::vector<bool> after;
    for (const StellationCell* c = st->mFirstCell; c; c = c->next)
        after.push_back(c->IsIncluded());
    // Comparing the vectors covers the number of cells as well as the state of each one.
    EXPECT_EQ(after, before);
    EXPECT_EQ(PaneMessage(0), "Error: Only reflexible isohedral models have \"primary\" stellations.\n"
                              "You can change your stellation criteria by choosing from the\n"
                              "\"Stellation->Stellation Criteria\" sub-menu.");
}

TEST_F(StellationMenuTest, TheArrowKeysOfAPaneStepUnderMillersRules)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false), false, false));
    Panes()[0]->SetViewType(kViewTypeUniStellation, false);
    Panes()[0]->Activate(false);
    RunCommand(kCmdCriteriaMillersRules);
    ModelPane* pane = Panes()[0];
    EXPECT_TRUE(RunKeyAction(pane, KeyAction::CtrlHome));  // the core: the icosahedron
    EXPECT_EQ(Base()->mNumIncludedCells, 1);
    EXPECT_TRUE(RunKeyAction(pane, KeyAction::Up));
    EXPECT_TRUE(IsLayersUpTo(1));  // the small triambic icosahedron
    // The key counts as handled although the step is refused: the return value is true, the cells
    // stay as they were and the pane explains why.
    EXPECT_TRUE(RunKeyAction(pane, KeyAction::Down));
    EXPECT_TRUE(IsLayersUpTo(1));
    EXPECT_NE(PaneMessage(0).find("Sorry, going to the previous stellation"), std::string::npos);
    // Undo goes back instead.
    RunCommand(kCmdUndo);
    // One undo reaches the core, so the Up key recorded a step and the refused Down key recorded
    // none.
    EXPECT_EQ(Base()->mNumIncludedCells, 1);
}

TEST_F(StellationMenuTest, MaintainingReflexibilityAddsTheMirrorsAsOneUndoStep)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false), false, false));
    Panes()[0]->SetViewType(kViewTypeUniStellation, false);
    Panes()[0]->Activate(false);
    Stellation* st = Base();
    // No command has stepped yet, so the cells are built by hand before one of them can be picked.
    CreateStellation(mDocument->GetCurrentRecord()->mPoly, st, kStellationBuilt);
    StellationCell* chiral = st->mFirstCell;
    // Finds a cell that has a separate mirror image, the kind for which including one without the
    // other breaks reflexibility.
    while (chiral && !(chiral->mFlags & kCellChiralFirst))
        chiral = chiral->next;
    ASSERT_NE(chiral, nullptr);
    // Set directly and not by a command. The mirror stays out while the option is off, which gives
    // the option something to repair.
    StellationCell::SetIncluded(chiral, true);
    ASSERT_FALSE(chiral->GetMirror()->IsIncluded());
    RunCommand(kCmdMaintainReflexibility);
    EXPECT_TRUE(IsReflexibilityMaintained());
    EXPECT_TRUE(chiral->GetMirror()->IsIncluded());
    EXPECT_EQ(st->mNumUnmatchedChiralCells, 0);
    RunCommand(kCmdUndo);
    EXPECT_FALSE(IsReflexibilityMaintained());
    // The undo takes back the option and the mirror it added, but not the cell that was included
    // before the command.
    EXPECT_TRUE(chiral->IsIncluded());
    EXPECT_FALSE(chiral->GetMirror()->IsIncluded());
}

TEST_F(StellationMenuTest, CriteriaAndOptionsCheckTheirItems)
{
    EXPECT_TRUE(Item(kCmdCriteriaMainline)->IsChecked());
    EXPECT_TRUE(Item(kCmdCriteriaFullySupported)->IsEnabled());
    EXPECT_TRUE(Item(kCmdCriteriaPrimary)->IsEnabled());
    RunCommand(kCmdCriteriaFullySupported);
    EXPECT_EQ(GetStellationCriterion(), kCriterionFullySupported);
    EXPECT_TRUE(Item(kCmdCriteriaFullySupported)->IsChecked());
    RunCommand(kCmdCriteriaMillersRules);
    EXPECT_EQ(GetStellationCriterion(), kCriterionMiller);
    EXPECT_TRUE(Item(kCmdCriteriaMillersRules)->IsChecked());
    // The criteria exclude one another, so checking one must uncheck the one before it.
    EXPECT_FALSE(Item(kCmdCriteriaFullySupported)->IsChecked());
    RunCommand(kCmdCriteriaFullySupported);
    RunCommand(kCmdFullSupportAllCells);
    // Equality with the single flag holds because SetUp cleared the options, and it shows that
    // changing criteria set no others.
    EXPECT_EQ(GetStellationOptions(), kCriteriaFullSupNeedsCore);
    EXPECT_TRUE(Item(kCmdFullSupportAllCells)->IsChecked());
    RunCommand(kCmdMaintainReflexibility);
    EXPECT_TRUE(IsReflexibilityMaintained());
    RunCommand(kCmdUndo);
    EXPECT_FALSE(IsReflexibilityMaintained());
    RunCommand(kCmdEnableTransitions);
    EXPECT_TRUE(GetDocumentSettings().enableTransitions);
    RunCommand(kCmdEnableTransitions);
    EXPECT_FALSE(GetDocumentSettings().enableTransitions);
}
// The cell lines build the cells when a frame first draws them; on a model whose stellation cannot
// be built, that failed build dropped the stellation mesh which the same frame's outlines then drew.
TEST_F(StellationMenuTest, CellLinesAndStellationEdgesDrawAModelWhoseStellationCannotBeBuilt)
{
    // Both displays are switched on before the model opens, so its first frame already asks for
    // cell lines and edges together.
    RunCommand(kCmdShowCellLines);
    RunCommand(kCmdShowStellationEdges);
    // SetUp saves these two displays without setting them, so the assertions confirm that the
    // toggles ended in the on state.
    ASSERT_TRUE(GetStellationSettings().showCellLines);
    ASSERT_TRUE(GetElementDisplayOptions().mShowStelEdges);
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Drilled Elongated Triangular Cupola", nullptr, false),
                                            false, false));
    ASSERT_EQ(Panes()[0]->GetViewType(), kViewTypePoly);
    // The first frame meets the failed build and the second draws with what that failure left
    // behind.
    for (int frame = 0; frame < 2; ++frame)
    {
        Panes()[0]->OnDraw();
        Pump();
    }
    // Guards the premise: if this model ever became buildable, the test would pass without
    // reaching the failure it is about.
    EXPECT_FALSE(Base()->IsBuilt()) << "the case needs a stellation that cannot be built";
    // The mesh the frame drew on is still the side's: nothing dropped it under the frame.
    EXPECT_NE(Base()->PeekModel3D(), nullptr);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
}
}  // namespace stellation_menu_test
