// The keys that follow the pane, the mouse mode and the focus, pressed as the window system delivers
// them to the focused window; the title-bar buttons of each kind of pane acting as their commands.

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "document/TourEvent.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/MouseThrow.h"
#include "kernel/PickedPoints.h"
#include "kernel/Polygon3D.h"
#include "kernel/ProgramClock.h"
#include "kernel/RingVert.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "kernel/TransitionSettings.h"
#include "kernel/Vec4D.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/SceneFile.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "operations/Measurement.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "platform/CellEditors.h"
#include "platform/CommandIds.h"
#include "platform/GLCanvasWindow.h"
#include "platform/GuiInput.h"
#include "platform/StringDialog.h"
#include "stellation/Stellation.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "support/WxTestApp.h"
#include "ui/EscapeCommands.h"
#include "ui/InfoBar.h"
#include "ui/KeyActions.h"
#include "ui/MainFrame.h"
#include "ui/ModelPane.h"
#include "ui/PaneLayout.h"
#include "ui/TourBar.h"
#include "view/SectionDisplay.h"
#include "view/TitleButtons.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/textctrl.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace key_actions_test
{
// Sets only the type and the duration and leaves the other fields at their defaults. A test that
// needs the full settings of such an event has to merge the defaults in first, as the Left and
// Right test does before it inverts them.
TransitionSettings Sideways(double duration)
{
    TransitionSettings s;
    s.type = TransitionSettings::kTypeSideways;
    s.duration = duration;
    return s;
}

// A test starts with its own document and main frame, one pane showing the icosahedron (20 faces),
// a stopped clock, transitions off and an empty undo list. Clock, settings, mouse mode, stereo and
// undo list are shared by the whole process, so SetUp saves or resets them and TearDown puts them
// back. The helpers are public because the button table's lambdas reach them through a
// KeyActionsTest reference, which protected access would not allow from a derived test class.
class KeyActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        // With the clock standing still, a transition or a throw does not run out by itself while
        // events are pumped, so a test can tell that a key ended it. The old time is kept for
        // TearDown.
        mPreviousTime = SetFrozenTime(100.0);
        mSaved = GetDocumentSettings();
        // Models then change at once when opened. The tests that need a running transition switch
        // this on after their models are open.
        GetDocumentSettings().enableTransitions = false;
        KeepLayoutWhenOpening() = false;
        // The tour moves on when a test calls OnTourTimer, not when real time passes.
        CPolyDoc::UseManualTourTimer(true);
        ClearUndoList();
        InstallModelUndoByCopy();
        mDocument = std::make_unique<CPolyDoc>();
        // The frame gets a plain pointer to the document, so the document is made first here and
        // released last in TearDown. The factory makes ModelPanes, which is what Pane() casts to.
        mFrame = new CMainFrame(mDocument.get(), [](wxWindow* parent, wxWindowID id) -> NewView* {
            return new ModelPane(parent, id);
        });
        mFrame->SetSize(40, 40, 1000, 700);
        wxTheApp->SetTopWindow(mFrame);
        mFrame->Show();
        // The window system shows and sizes a window some time after the calls return. Waiting for
        // a client width above 900, out of the 1000 asked for, keeps later steps from running on
        // an unsized pane.
        PumpEventsUntil([this] { return mFrame->IsShownOnScreen() && mFrame->GetClientSize().x > 900; });
        mFrame->SetLayout(kLayout1);
        Settle();
        ASSERT_TRUE(Open("3.3.3.3.3"));
        // Undo steps left by opening the first model would otherwise be counted by the tests.
        ClearUndoList();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        NewView::ExitFullScreen();
        StopAllMouseThrows();
        CPolyView::SetMouseMode(kMouseModeSelect);
        SetStereoDisplay(0);
        ResetMeasurement();
        if (mFrame)
        {
            // Destroying a top-level window is deferred to the event loop, so events are pumped
            // before the document that the frame points to is released.
            mFrame->Destroy();
            Settle();
        }
        mDocument.reset();
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        CPolyDoc::UseManualTourTimer(false);
        GetDocumentSettings() = mSaved;
        SetFrozenTime(mPreviousTime);
    }

public:
    // The condition is never true, so the pump runs its full number of rounds. Use it where there
    // is no state to wait for.
    static void Settle(int rounds = 20) { PumpEventsUntil([] { return false; }, rounds); }
    bool Open(const char* name) { return mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false)); }
    // Looks the record up on each call, because opening a model can change which one is current.
    // Don't hold the reference across Open.
    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }
    static ModelPane* Pane() { return dynamic_cast<ModelPane*>(NewView::GetFirstView()); }
    // Sends the command as a menu event and returns once the handlers have run, so its effect can
    // be checked straight after.
    void RunCommand(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(event);
    }

    // Gives the window the keyboard focus; false when the display would not.
    static bool Focus(wxWindow* window, const std::function<bool(const wxWindow*)>& inside)
    {
        window->SetFocus();
        // A focus change arrives as an event, so SetFocus alone proves nothing. After at most 100
        // rounds the focus is read once more, and that reading is the answer.
        PumpEventsUntil([&] { return inside(wxWindow::FindFocus()); }, 100);
        return inside(wxWindow::FindFocus());
    }
    static bool FocusPane()
    {
        // The keys go to the canvas inside the pane, so that is the window that must hold the
        // focus.
        return Focus(Pane()->GetCanvas(), [](const wxWindow* w) { return w == Pane()->GetCanvas(); });
    }
    // A key as the keyboard gives it to the focused window.
    static void Press(guint key, unsigned modifiers = 0)
    {
        wxWindow* focus = wxWindow::FindFocus();
        // A fatal assertion here leaves only this helper. The calling test carries on with its
        // next line.
        ASSERT_NE(focus, nullptr);
        GuiInput::Key(focus, key, modifiers);
        Settle();
    }

    bool AnyTransition() const
    {
        // Walks the whole record list, since a transition may be running on a record other than
        // the current one.
        for (ModelRecord* r = mDocument->GetFirstRecord(); r; r = r->next)
            if (r->mPoly.InTransition())
                return true;
        return false;
    }
    // Builds a tour of an icosahedron (20 faces), a cube (6) and a stellated dodecahedron, and
    // leaves the last one current. If an event can't be made the vector comes back short, so
    // callers check for a size of 3 before they index it.
    std::vector<TourEvent*> MakeThreeEvents()
    {
        std::vector<TourEvent*> events;
        for (const char* name : {"3.3.3.3.3", "4.4.4", "Small Stellated Dodecahedron"})
        {
            EXPECT_TRUE(Open(name)) << name;
            TourEvent* e = mDocument->AddToTour();
            EXPECT_NE(e, nullptr);
            if (!e)
                break;
            e->mHoldTime = 1.0f;
            e->mTransition = Sideways(0.5);
            events.push_back(e);
        }
        return events;
    }
    int SelectedFaceTypeNumber()
    {
        FaceVert* face = Current().GetSelectedFace();
        // Gives -1 both when no face is selected and when the selected face has no type, so a
        // caller can test for 0 or more.
        return face && face->mFaceType ? FaceType::GetNumber(face->mFaceType) : -1;
    }
    // The points form a ring, so the walk counts before it tests and stops on returning to its
    // start: three points count as 3, a lone point as 1. No polygon or an empty ring gives 0. The
    // test for null also ends a ring that is not closed.
    int DrawnPoints() const
    {
        const Polygon3D* polygon = Current().mCurrentDrawnPolygon;
        int n = 0;
        if (const RingVert* v = polygon ? polygon->mRing : nullptr)
            do
            {
                ++n;
                v = v->next;
            } while (v && v != polygon->mRing);
        return n;
    }
    // The shown model's kinds of button: the kind given is among them.
    static bool Shows(int kind)
    {
        // Only the view type and the mouse mode are filled in. The rest of the state keeps its
        // defaults, so the answer does not follow other settings of the pane.
        TitleButtonState state;
        state.viewType = Pane()->GetViewType();
        state.mouseMode = GetMouseMode();
        for (const TitleButtonChoice& b : ChooseTitleButtons(state))
            if (b.kind == kind)
                return true;
        return false;
    }

    // Declared before the scope that takes its address: members are built in this order and
    // destroyed in reverse, so the shell outlives its use.
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    double mPreviousTime = -1.0;
    std::unique_ptr<CPolyDoc> mDocument;
    CMainFrame* mFrame = nullptr;
};

// Gets six things going at once, then presses Esc six times and compares the whole state after
// each press. That catches a press that ends two things or the wrong one, as well as one that ends
// nothing.
TEST_F(KeyActionsTest, EachEscEndsOneThingInItsOrder)
{
    std::vector<TourEvent*> events = MakeThreeEvents();
    ASSERT_EQ(events.size(), 3u);
    CPolyView::SetMouseMode(kMouseModeMeasure);
    RunCommand(kCmdStereoCrossEyed);
    ASSERT_EQ(GetStereoMode(), 2);
    Pane()->SetFullScreen(true);
    Settle();
    ASSERT_TRUE(NewView::GetFullScreenView());
    if (!FocusPane())
        GTEST_SKIP() << "the test display gives no window the focus";
    // Switched on after the events are made, so opening their models above started no transitions
    // and the one seen below comes from the tour.
    GetDocumentSettings().enableTransitions = true;
    mDocument->SetCurrentTourEvent(events[0]);
    mDocument->PlayTour(nullptr);
    mDocument->OnTourTimer();
    Pane()->GetTumbleThrow().Start(100.0f, 0.0f);
    // The tour's event took the pane's full screen to its whole layout: the pane is back in the
    // main window, which shows full screen.
    Settle();
    if (!FocusPane())
        GTEST_SKIP() << "the pane back in its frame took no focus";

    // The places in the array follow the order in which Esc is to end things. The labels and the
    // expected values below use the same index.
    const auto state = [this] {
        return std::array<bool, 6>{AnyTransition(),        mDocument->IsTourPlaying(),
                                   AnyMouseThrowMoving(),  GetMouseMode() != kMouseModeSelect,
                                   NewView::IsAnyFullScreen(), GetStereoMode() != 0};
    };
    // All six must be running before the first press, or a later false would not show that Esc
    // caused it.
    ASSERT_EQ(state(), (std::array<bool, 6>{true, true, true, true, true, true}));
    const char* const ended[] = {"transition", "tour", "throw", "mouse mode", "full screen", "stereo"};
    for (int press = 0; press < 6; ++press)
    {
        SCOPED_TRACE(ended[press]);
        // The fifth press ends full screen, which can move the pane back to its frame and cost it
        // the focus, so the focus is taken again for the last press.
        if (press == 5 && !FocusPane())
            GTEST_SKIP() << "the pane back in its frame took no focus";
        Press(GDK_KEY_Escape);
        // Starts as all false and sets the places after this press to true. After press 2, the
        // throw, that gives false, false, false, true, true, true; after press 5 all are false.
        std::array<bool, 6> expected{};
        for (int k = press + 1; k < 6; ++k)
            expected[size_t(k)] = true;
        EXPECT_EQ(state(), expected);
    }
    EXPECT_FALSE(RunEscapeKey()) << "nothing is left to end";
}

// The same two keys are pressed in three settings, and each time Left has to undo what Right did.
TEST_F(KeyActionsTest, LeftAndRightFollowThePaneAndThePlayingTour)
{
    if (!FocusPane())
        GTEST_SKIP() << "the test display gives no window the focus";
    // A Base pane: the library's next polyhedron, then back.
    Press(GDK_KEY_Right);
    // Any face count but 20 will do, so the test does not depend on which model follows the
    // icosahedron in the library.
    EXPECT_NE(Current().mFaces.mCount, 20);
    Press(GDK_KEY_Left);
    EXPECT_EQ(Current().mFaces.mCount, 20);

    // A Face pane: the face types of the cuboctahedron.
    ASSERT_TRUE(Open("Cuboctahedron"));
    Pane()->SetViewType(kViewTypeFace, false);
    // Stepping needs a face to start from. The cuboctahedron's 14 faces are 8 triangles and 6
    // squares, two types, so one step must change the number and the step back must restore it.
    Current().SelectElement(Current().mFaces.mFirst, false);
    const int first = SelectedFaceTypeNumber();
    ASSERT_GE(first, 0);
    // The records are counted before and after the keys, to show that stepping through face types
    // opened no further model.
    const size_t records = [this] {
        size_t n = 0;
        for (ModelRecord* r = mDocument->GetFirstRecord(); r; r = r->next)
            ++n;
        return n;
    }();
    Press(GDK_KEY_Right);
    EXPECT_NE(SelectedFaceTypeNumber(), first);
    EXPECT_EQ(Current().mFaces.mCount, 14) << "the model stays";
    Press(GDK_KEY_Left);
    EXPECT_EQ(SelectedFaceTypeNumber(), first);
    size_t after = 0;
    for (ModelRecord* r = mDocument->GetFirstRecord(); r; r = r->next)
        ++after;
    EXPECT_EQ(after, records);

    // A playing tour in a Base pane: its next event, then the previous one with the transition
    // inverted.
    Pane()->SetViewType(kViewTypePoly, false);
    std::vector<TourEvent*> events = MakeThreeEvents();
    ASSERT_EQ(events.size(), 3u);
    GetDocumentSettings().enableTransitions = true;
    mDocument->SetCurrentTourEvent(events[0]);
    mDocument->PlayTour(nullptr);
    // Making the events changed the model and the view since the focus was last taken, so it is
    // taken again before the keys.
    ASSERT_TRUE(FocusPane());
    Press(GDK_KEY_Right);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[1]);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    // Ends the transition that Right started, so the one looked at below is the one Left started.
    mDocument->FinishAllTransitions();
    Press(GDK_KEY_Left);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[0]);
    EXPECT_EQ(Current().mFaces.mCount, 20);
    // The expected angle is worked out from the event returned to: its settings are completed with
    // the defaults and then inverted, because the event itself holds only a type and a duration.
    TransitionSettings inverted;
    MergeTransitionDefaults(inverted, events[0]->mTransition);
    InvertTransitionSettings(inverted);
    EXPECT_EQ(Current().mTransition.sidewaysAngle, inverted.sidewaysAngle);
}

TEST_F(KeyActionsTest, TheInfoTreeKeepsTheArrowKeys)
{
    InfoBar* bar = mFrame->GetInfoBar();
    ASSERT_NE(bar, nullptr);
    // The command is sent only if the bar is hidden. One already on show is left alone.
    if (!mFrame->GetDockManager().GetPane(bar).IsShown())
        RunCommand(kCmdModelInfo);
    Settle();
    // Brings the tree up to date first, so that the row fetched below exists and is not replaced
    // later by a pending update.
    InfoBar::UpdateIfNeeded();
    InfoTreeCtrl* tree = bar->GetTree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId firstRow = tree->GetFirstChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(firstRow.IsOk());
    tree->SelectItem(firstRow);
    if (!Focus(tree, [tree](const wxWindow* w) { return w == tree; }))
        GTEST_SKIP() << "the test display gives no window the focus";
    const ModelRecord* record = mDocument->GetCurrentRecord();
    const int steps = GetUndoStepCount();
    Press(GDK_KEY_Down);
    // Shows that the keys do reach the tree. Without this, the unchanged model below could just
    // mean that the keys were lost.
    EXPECT_NE(tree->GetSelection(), firstRow) << "Down moved in the tree";
    for (const guint key : {GDK_KEY_Right, GDK_KEY_Left, GDK_KEY_Up})
        Press(key);
    EXPECT_EQ(mDocument->GetCurrentRecord(), record);
    EXPECT_EQ(Current().mFaces.mCount, 20);
    EXPECT_EQ(GetUndoStepCount(), steps) << "no stellation step";
}

TEST_F(KeyActionsTest, FacetingKeysEditTheDrawnPolygon)
{
    ASSERT_TRUE(Open("4.4.4"));
    ClearUndoList();
    if (!FocusPane())
        GTEST_SKIP() << "the test display gives no window the focus";
    // With no facets and no preview Enter does nothing.
    Press(GDK_KEY_Return);
    EXPECT_EQ(GetUndoStepCount(), 0);
    // The first and the current drawn polygon being the same one means that no facet has been
    // finished. The tests use this comparison throughout to tell whether a facet exists.
    EXPECT_EQ(Current().mFirstDrawnPolygon, Current().mCurrentDrawnPolygon);

    CPolyView::SetMouseMode(kMouseModeFaceting);
    ASSERT_TRUE(FocusPane());
    // This face supplies corners until the end of the test, so the test relies on the faceting
    // keys leaving the cube's own faces in place.
    const FaceVert* face = Current().mFaces.mFirst;
    ASSERT_EQ(face->mNumSides, 4);
    // Three corners of one square are added directly, without mouse clicks, leaving the fourth for
    // the key to find.
    for (int k = 0; k < 3; ++k)
        Current().AddFacetVertex(face->mNeighbours[size_t(k)]->mPoint);
    ASSERT_EQ(DrawnPoints(), 3);

    // ".": the fourth corner of the square, by the symmetry of the cube.
    Press(GDK_KEY_period);
    ASSERT_EQ(DrawnPoints(), 4);
    // The ring starts at the first point added, so the one before it is the last.
    const RingVert* last = Current().mCurrentDrawnPolygon->mRing->prev;
    EXPECT_TRUE(Vec3Equal(last->pos, face->mNeighbours[3]->mPoint, kTol));
    // Backspace takes it back.
    Press(GDK_KEY_BackSpace);
    EXPECT_EQ(DrawnPoints(), 3);
    Press(GDK_KEY_period);
    EXPECT_EQ(DrawnPoints(), 4);
    // Enter: a facet, in one undo step.
    Press(GDK_KEY_Return);
    // The finished facet stays in the list and an empty polygon becomes the current one, hence two
    // different pointers and a point count of 0.
    EXPECT_NE(Current().mFirstDrawnPolygon, Current().mCurrentDrawnPolygon);
    EXPECT_EQ(DrawnPoints(), 0);
    EXPECT_EQ(GetUndoStepCount(), 1);

    // Esc forgets a polygon being drawn, and only that.
    Current().AddFacetVertex(face->mNeighbours[0]->mPoint);
    Current().AddFacetVertex(face->mNeighbours[1]->mPoint);
    ASSERT_EQ(DrawnPoints(), 2);
    // In the Esc test the key ends the mouse mode when its turn comes. Here the points being drawn
    // take the key first, so the mode has to survive.
    Press(GDK_KEY_Escape);
    EXPECT_EQ(DrawnPoints(), 0);
    EXPECT_EQ(GetMouseMode(), kMouseModeFaceting);
    EXPECT_NE(Current().mFirstDrawnPolygon, Current().mCurrentDrawnPolygon) << "the facet stays";
    EXPECT_EQ(GetUndoStepCount(), 1);

    // Delete: the points being drawn first, then the selected facet of a faceting pane.
    Current().AddFacetVertex(face->mNeighbours[0]->mPoint);
    Press(GDK_KEY_Delete);
    EXPECT_EQ(DrawnPoints(), 0);
    EXPECT_NE(Current().mFirstDrawnPolygon, Current().mCurrentDrawnPolygon) << "the facet stays";
    Pane()->SetViewType(kViewTypeFacetPreview, false);
    // Fills the facet table that mCurrentFacet indexes. It must hold an entry before facet 0 can
    // be chosen for Delete.
    Current().UpdateFacetedPoly();
    ASSERT_FALSE(Current().mFacetTable.empty());
    Current().mCurrentFacet = 0;
    ASSERT_TRUE(FocusPane());
    Press(GDK_KEY_Delete);
    EXPECT_EQ(Current().mFirstDrawnPolygon, Current().mCurrentDrawnPolygon);
    // One step for making the facet and one for deleting it. Dropping unfinished points with Esc
    // or Delete added none.
    EXPECT_EQ(GetUndoStepCount(), 2);
}

TEST_F(KeyActionsTest, DeleteInTheUnfoldedNetPaneRemovesTheFacetWhoseNetIsCurrent)
{
    ASSERT_TRUE(Open("4.4.4"));
    CPolyView::SetMouseMode(kMouseModeFaceting);
    const FaceVert* face = Current().mFaces.mFirst;
    for (int k = 0; k < 3; ++k)
        Current().AddFacetVertex(face->mNeighbours[size_t(k)]->mPoint);
    // Closes the facet from the three points just added, by a direct call, as this test is about
    // Delete and not about drawing.
    CPolyView::CloseDrawnFacet();
    CPolyView::SetMouseMode(kMouseModeSelect);
    ASSERT_NE(Current().mFirstDrawnPolygon, Current().mCurrentDrawnPolygon);
    // Forgets the step that made the facet, so the count of 1 at the end belongs to Delete alone.
    ClearUndoList();
    Pane()->SetViewType(kViewTypeNet2D, false);
    Pane()->Activate(false);
    Model3D* mesh = Pane()->GetStellationModel3D(true);
    ASSERT_TRUE(mesh && mesh->mCurrentNet);
    // Reads the current net afresh on each call, so it can be asked again after a key has moved to
    // another net. The flag on the type of the net's first face tells a user's facet from the
    // model's own faces.
    const auto userFacetNet = [mesh] {
        const Net* net = mesh->mCurrentNet;
        return net && net->mFirstFace && (net->mFirstFace->mType->mFlags & kFace3DTypeUserFacet);
    };
    // The cube's own net first: Delete there has nothing of the user's to remove.
    ASSERT_FALSE(userFacetNet());
    if (!FocusPane())
        GTEST_SKIP() << "the test display gives no window the focus";
    // Pressed on the cube's own net, this must leave the facet alone. It must add no undo step
    // either, or the final count would be 2.
    Press(GDK_KEY_Delete);
    EXPECT_NE(Current().mFirstDrawnPolygon, Current().mCurrentDrawnPolygon);
    Press(GDK_KEY_Right);
    ASSERT_TRUE(userFacetNet()) << "Right stepped to the facet's net";
    Press(GDK_KEY_Delete);
    EXPECT_EQ(Current().mFirstDrawnPolygon, Current().mCurrentDrawnPolygon);
    EXPECT_EQ(GetUndoStepCount(), 1);
}

TEST_F(KeyActionsTest, TitleBarButtonsActAsTheirCommands)
{
    // A row names the model, view, mouse mode and button. The optional before runs once these are
    // set up and ahead of the click. The check is called without a test for null, so a row can't
    // leave it out.
    struct ButtonCase
    {
        const char* name;
        const char* model;
        int viewType;
        int mouseMode;
        int kind;
        std::function<void(KeyActionsTest&)> before;
        std::function<void(KeyActionsTest&)> check;
    };
    // Static, so that lambdas without captures can share it: before stores the value and check
    // reads it after the click.
    static double depth = 0.0;
    // The cuboctahedron's two face types are numbered 1 and 2, so 3 - faceType is the other one: 3
    // - 1 = 2 and 3 - 2 = 1. With two types, next and previous both land there.
    static int faceType = -1;
    const ButtonCase cases[] = {
        {"next polyhedron", "3.3.3.3.3", kViewTypePoly, kMouseModeSelect, kTitleNextPolyhedron, nullptr,
         [](KeyActionsTest& t) { EXPECT_NE(t.Current().mFaces.mCount, 20); }},
        {"next stellation", "3.3.3.3.3", kViewTypeUniStellation, kMouseModeSelect, kTitleNextStellation, nullptr,
         [](KeyActionsTest& t) { EXPECT_GT(GetFaceStellation(t.Current())->mNumIncludedCells, 1); }},
        {"next face type", "Cuboctahedron", kViewTypeFace, kMouseModeSelect, kTitleNextElement,
         [](KeyActionsTest& t) {
             t.Current().SelectElement(t.Current().mFaces.mFirst, false);
             faceType = t.SelectedFaceTypeNumber();
         },
         [](KeyActionsTest& t) { EXPECT_EQ(t.SelectedFaceTypeNumber(), 3 - faceType); }},
        {"previous face type", "Cuboctahedron", kViewTypeFace, kMouseModeSelect, kTitlePreviousElement,
         [](KeyActionsTest& t) {
             t.Current().SelectElement(t.Current().mFaces.mFirst, false);
             faceType = t.SelectedFaceTypeNumber();
         },
         [](KeyActionsTest& t) { EXPECT_EQ(t.SelectedFaceTypeNumber(), 3 - faceType); }},
        // Along a 3-fold axis the cube's corners lie at a third and two thirds of the depth.
        {"section depth up", "4.4.4", kViewTypeSlice, kMouseModeSelect, kTitleNextElement,
         [](KeyActionsTest& t) {
             // A copy, so normalizing it leaves the cube's vertex where it is.
             Vec3D axis = t.Current().mVerts.mFirst->mPoint;
             Vec3Normalize(axis);
             SetCrossSectionDirection3D(axis);
             // Starts midway between two corner depths. Along this axis the corners' coordinate
             // sums are 3, 1, -1 and -3, which is 0, 1/3, 2/3 and 1 of the way through. From 0.5
             // the next button goes to 1/3 and the previous one to 2/3.
             SetSectionDepth(0.5);
         },
         [](KeyActionsTest&) { EXPECT_NEAR(GetSceneParameters().sliceRatio, 1.0 / 3.0, 1e-9); }},
        {"section depth down", "4.4.4", kViewTypeSlice, kMouseModeSelect, kTitlePreviousElement,
         [](KeyActionsTest& t) {
             Vec3D axis = t.Current().mVerts.mFirst->mPoint;
             Vec3Normalize(axis);
             SetCrossSectionDirection3D(axis);
             SetSectionDepth(0.5);
         },
         [](KeyActionsTest&) { EXPECT_NEAR(GetSceneParameters().sliceRatio, 2.0 / 3.0, 1e-9); }},
        {"cross without a facet net", "4.4.4", kViewTypeNet2D, kMouseModeSelect, kTitleCancel, nullptr,
         [](KeyActionsTest&) {
             EXPECT_EQ(Pane()->GetMessage(), "This button is for deleting faces created in\n\"Faceting Mode\".  "
                                             "These faces appear as\ntheir own nets.  Select one of those nets\n"
                                             "before using this button.");
         }},
        {"centre measured", "4.4.4", kViewTypePoly, kMouseModeMeasure, kTitleCentre,
         [](KeyActionsTest& t) {
             const Vec3D& p = t.Current().mVerts.mFirst->mPoint;
             depth = Vec3Length(p);
             // Measures the vertex first, with a fourth coordinate of 0 as it is a point in 3D.
             // The button then adds the centre, so the distance must equal the vertex's own
             // length.
             UpdateMeasurement(GetCurrentPoly(), Vec4D{p.x, p.y, p.z, 0.0}, kMeasureReplace | kMeasureReport);
         },
         [](KeyActionsTest&) { EXPECT_NEAR(GetMeasuredDistance(), depth, 1e-9); }},
        {"centre as facet vertex", "4.4.4", kViewTypePoly, kMouseModeFaceting, kTitleCentre, nullptr,
         [](KeyActionsTest& t) {
             ASSERT_EQ(t.DrawnPoints(), 1);
             EXPECT_TRUE(Vec3Equal(t.Current().mCurrentDrawnPolygon->mRing->pos, Vec3D{}, kTol));
         }},
        {"complete the facet", "4.4.4", kViewTypePoly, kMouseModeFaceting, kTitleCompleteFacet,
         [](KeyActionsTest& t) {
             // One corner short of the square, so the button has exactly one point to add.
             for (int k = 0; k < 3; ++k)
                 t.Current().AddFacetVertex(t.Current().mFaces.mFirst->mNeighbours[size_t(k)]->mPoint);
         },
         [](KeyActionsTest& t) { EXPECT_EQ(t.DrawnPoints(), 4); }},
        {"accept the facet", "4.4.4", kViewTypePoly, kMouseModeFaceting, kTitleAccept,
         [](KeyActionsTest& t) {
             // All four corners are there already, so accepting has only to close the facet.
             for (int k = 0; k < 4; ++k)
                 t.Current().AddFacetVertex(t.Current().mFaces.mFirst->mNeighbours[size_t(k)]->mPoint);
         },
         [](KeyActionsTest& t) {
             EXPECT_NE(t.Current().mFirstDrawnPolygon, t.Current().mCurrentDrawnPolygon);
             EXPECT_EQ(GetUndoStepCount(), 1);
         }},
        {"cancel the facet", "4.4.4", kViewTypePoly, kMouseModeFaceting, kTitleCancel,
         [](KeyActionsTest& t) {
             t.Current().AddFacetVertex(t.Current().mFaces.mFirst->mNeighbours[0]->mPoint);
         },
         [](KeyActionsTest& t) {
             EXPECT_EQ(t.DrawnPoints(), 0);
             EXPECT_EQ(t.Current().mFirstDrawnPolygon, t.Current().mCurrentDrawnPolygon);
         }},
    };
    for (const ButtonCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Leaves the mode of the row before, which may be faceting, before another model is
        // opened.
        CPolyView::SetMouseMode(kMouseModeSelect);
        ASSERT_TRUE(Open(c.model));
        ClearUndoList();
        Pane()->SetViewType(c.viewType, false);
        Pane()->Activate(false);
        CPolyView::SetMouseMode(c.mouseMode);
        // Removes an earlier message, so the text checked in the facet net row can only come from
        // that row's own click.
        NewView::ClearMessage(Pane());
        EXPECT_TRUE(Shows(c.kind)) << "the pane shows the button";
        if (c.before)
            c.before(*this);
        Pane()->OnTitleButton(0, c.kind, 0);
        c.check(*this);
    }
}

TEST_F(KeyActionsTest, ThePolytopesVertexFigureAndSectionButtonsStepItsOwnElements)
{
    // The prism on a square pyramid: its two apexes and its eight base corners are two vertex types.
    ASSERT_TRUE(Open("Square Pyramid"));
    RunCommand(kCmdCreate4DPrism);
    mDocument->FinishAllTransitions();
    Polytope4D* p = Current().mPolytope.get();
    ASSERT_NE(p, nullptr);
    // Exactly two vertex types. The loop below depends on this: with a third type, a step could
    // pass over the one expected.
    ASSERT_TRUE(p->mFirstVertType && p->mFirstVertType->next && !p->mFirstVertType->next->next);
    Pane()->SetViewType(kViewTypeVertexFigure, false);
    Pane()->Activate(false);
    ASSERT_TRUE(Shows(kTitleNextElement));
    Vert4D::MakeCurrent(p->mFirstVertType->mFirst);
    // Starting from the first type, the three steps reach the second, the first and the second
    // again, so both buttons are seen to change the type.
    for (const int kind : {kTitleNextElement, kTitleNextElement, kTitlePreviousElement})
    {
        const VertType4D* before = p->GetCurrentVert(true)->mType;
        EXPECT_TRUE(Pane()->OnTitleButton(0, kind, 0));
        const Vert4D* now = p->GetCurrentVert(true);
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now->mType, before) << "each step reaches the other vertex type";
        // An apex lies on the pyramid cap and four prisms, a base corner on the cap and three.
        ASSERT_NE(now->mType, nullptr);
        // Ties the number of cells at the vertex to the size of its type: 5 cells is an apex, in a
        // type of 2, and otherwise a base corner, in a type of 8. Together they make the prism's
        // 10 vertices.
        EXPECT_EQ(now->mType->mCount, now->mNumCells == 5 ? 2 : 8) << now->mNumCells;
    }

    // The tesseract cut across the direction of a corner: its corners lie at five depths a quarter
    // apart.
    ASSERT_TRUE(Open("2-Tes, 8-cell, Tesseract"));
    mDocument->FinishAllTransitions();
    Pane()->SetViewType(kViewTypeSlice, false);
    Pane()->Activate(false);
    ASSERT_TRUE(Shows(kTitleNextElement));
    // The depths expected after each click, starting from 0.5. Next lowers the ratio through 0.25
    // to 0, and previous raises it again to 0.75.
    const struct
    {
        int kind;
        double depth;
    } steps[] = {{kTitleNextElement, 0.25}, {kTitleNextElement, 0.0}, {kTitlePreviousElement, 0.25},
                 {kTitlePreviousElement, 0.5}, {kTitlePreviousElement, 0.75}};
    const Vert4D* corner = Current().mPolytope->GetVert(0);
    ASSERT_NE(corner, nullptr);
    Vec4D direction = corner->mPos;
    Vec4Div(direction, Vec4Length(direction));
    SetCrossSectionDirection4D(direction);
    // This is itself one of the five corner depths, so the first step has to move off it to 0.25
    // and not stop where it stands.
    SetSectionDepth(0.5);
    for (const auto& step : steps)
    {
        Pane()->OnTitleButton(0, step.kind, 0);
        EXPECT_NEAR(GetSceneParameters().sliceRatio, step.depth, 1e-9);
    }
}

TEST_F(KeyActionsTest, TypingIntoTheTourNameCellOrAPromptRunsNoKeyAction)
{
    std::vector<TourEvent*> events = MakeThreeEvents();
    ASSERT_EQ(events.size(), 3u);
    // The middle event is made current so that it has a neighbour on either side. A key that
    // leaked through to the tour could then show up in either direction.
    mDocument->SetCurrentTourEvent(events[1]);
    TourBar* bar = mFrame->GetTourBar();
    ASSERT_NE(bar, nullptr);
    TourListCtrl* list = bar->GetList();
    bar->RefreshTourPane(false);
    bar->SelectCurrentTourRow(true);
    Settle();
    list->SetFocus();
    // Row 1 is the row of events[1], which was made current above.
    wxTextCtrl* edit = list->EditLabel(1);
    ASSERT_NE(edit, nullptr);
    Settle();
    if (!Focus(edit, [edit](const wxWindow* w) { return w == edit; }))
        GTEST_SKIP() << "the test display gives no window the focus";
    const int faces = Current().mFaces.mCount;
    // Making the events may have recorded steps, so the later comparison is with this count and
    // not with 0.
    const int steps = GetUndoStepCount();
    for (const guint key : {GDK_KEY_Up, GDK_KEY_Down, GDK_KEY_Left, GDK_KEY_Right, GDK_KEY_Delete,
                            GDK_KEY_BackSpace, GDK_KEY_period, GDK_KEY_Home, GDK_KEY_End})
    {
        Press(key);
        // Checked after each key: if one closed the editor, the keys after it would go to another
        // window and prove nothing about typing.
        ASSERT_TRUE(wxWindow::FindFocus() == edit) << key;
        ASSERT_EQ(Current().mFaces.mCount, faces) << key;
    }
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[1]);
    EXPECT_EQ(mDocument->GetFirstTourEvent(), events[0]);
    EXPECT_EQ(Current().mFaces.mCount, faces);
    EXPECT_EQ(GetUndoStepCount(), steps);
    // Sent without Press, because this key closes the editor. The wait that follows looks at the
    // list and not at the edit pointer, which may be gone by then.
    GuiInput::Key(edit, GDK_KEY_Escape);
    PumpEventsUntil([list] { return list->GetEditControl() == nullptr; }, 100);
    Settle();

    // A prompt's text box: a window of its own, whose keys never reach the main window.
    PromptRequest request;
    request.title = "Tour";
    request.prompt = "Enter a name";
    auto* prompt = new StringDialog(mFrame, request, "name");
    // Shown without a modal loop, so the test keeps control and can send the keys itself. It must
    // then destroy the dialog at the end.
    prompt->Show();
    Settle();
    wxTextCtrl* box = prompt->Edit();
    ASSERT_NE(box, nullptr);
    if (!Focus(box, [box](const wxWindow* w) { return w == box; }))
        GTEST_SKIP() << "the prompt took no focus";
    for (const guint key : {GDK_KEY_Up, GDK_KEY_Left, GDK_KEY_Delete, GDK_KEY_period, GDK_KEY_End})
        Press(key);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[1]);
    EXPECT_EQ(Current().mFaces.mCount, faces);
    EXPECT_EQ(GetUndoStepCount(), steps);
    prompt->Destroy();
    Settle();
}
}  // namespace key_actions_test
