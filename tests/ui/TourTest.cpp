// The tour: scenes captured as events come back whole; Next and Previous step with the transitions
// of the events; playback runs on the program's frozen clock with the timer fired by hand; tour files
// are written and read back whole or refused whole; playback stops when the user changes the scene.

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "document/TourEvent.h"
#include "document/TourFile.h"
#include "document/TourPane.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ProgramClock.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TransitionSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/SceneFile.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/WatermanHull.h"
#include "operations/WatermanPoly.h"
#include "platform/CommandIds.h"
#include "platform/MenuPictureChecks.h"
#include "polytope4d/Polytope4D.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "support/SavedProgramSettings.h"
#include "support/WxTestApp.h"
#include "ui/EscapeCommands.h"
#include "ui/MainFrame.h"
#include "ui/ModelPane.h"
#include "ui/PaneLayout.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>

#include <GL/gl.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tour_test
{
namespace
{
// A model pane that keeps the pixels of the last frame it drew.
class GrabbingPane : public ModelPane
{
public:
    using ModelPane::ModelPane;
    // Red, green and blue bytes of each pixel, with no padding between rows: a pane of 5 by 2
    // gives 30 bytes. Empty until the pane has drawn once.
    std::vector<unsigned char> lastFrame;

protected:
    // Reads the pixels straight after the base class has drawn, inside the same drawing call,
    // where the pane's GL context is in use.
    void DrawScene() override
    {
        ModelPane::DrawScene();
        // The viewport holds x, y, width and height. The buffer is sized from the last two before
        // GL writes into it.
        const int* viewport = GetViewport();
        lastFrame.assign(size_t(viewport[2]) * size_t(viewport[3]) * 3, 0);
        // By default GL pads each row it hands back to a multiple of 4 bytes. A pane 5 pixels wide
        // would give rows of 16 bytes instead of 15 and run past the end of the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE, lastFrame.data());
    }
};

// Sets the type and the length; the remaining values keep the defaults of a new
// TransitionSettings.
TransitionSettings Transition(int type, double duration)
{
    TransitionSettings s;
    s.type = type;
    s.duration = duration;
    return s;
}

// Builds a frame whose panes keep their pixels over a fresh document that shows the icosahedron.
// Time is frozen and the tour timer is fired by hand, so a test places itself at an exact moment
// of a transition and compares whole frames. Commands go through the frame as menu events.
// Settings, transition occasions and the recent files are saved first and put back afterwards, and
// tour files live in a folder made for each test.
class TourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mPreviousTime = SetFrozenTime(100.0);
        mSettings = std::make_unique<SavedProgramSettings>();
        mSaved = GetDocumentSettings();
        // The transition settings of the occasions are a plain array belonging to the program, so
        // they are copied one by one and restored in the same way.
        for (int i = 0; i < kTransitionOccasionCount; ++i)
            mOccasions[i] = GetTransitionOccasions()[i];
        GetDocumentSettings().enableTransitions = false;
        KeepLayoutWhenOpening() = false;
        TourLoadErrorReported() = false;
        CPolyDoc::UseManualTourTimer(true);
        ClearUndoList();
        InstallModelUndoByCopy();
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFolder = temp + "/tours";
        // Files left by an interrupted run are cleared before the folder is made again.
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);

        mDocument = std::make_unique<CPolyDoc>();
        // Each pane the frame asks for is a grabbing one, also those made later when a test
        // changes the layout. Pane relies on this for its cast.
        mFrame = new CMainFrame(mDocument.get(), [](wxWindow* parent, wxWindowID id) -> NewView* {
            return new GrabbingPane(parent, id);
        });
        mFrame->SetSize(40, 40, 800, 700);
        wxTheApp->SetTopWindow(mFrame);
        mFrame->Show();
        // Waits until the window is on the screen and near its requested width of 800, since the
        // frames compared later depend on panes that have their size.
        PumpEventsUntil([this] { return mFrame->IsShownOnScreen() && mFrame->GetClientSize().x > 700; });
        mFrame->SetLayout(kLayout1);
        Pump();
        ASSERT_TRUE(Open("3.3.3.3.3"));
        // Opening the first model may leave an undo step, so the list is emptied again and the
        // tests begin without one.
        ClearUndoList();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The frame may already be gone: the test that closes the window sets this pointer to
        // null.
        if (mFrame)
        {
            // The deletion happens in the event loop, so it is pumped before the document the
            // frame refers to is reset.
            mFrame->Destroy();
            Pump();
        }
        mDocument.reset();
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        CPolyDoc::UseManualTourTimer(false);
        TourLoadErrorReported() = false;
        KeepLayoutWhenOpening() = false;
        GetDocumentSettings() = mSaved;
        for (int i = 0; i < kTransitionOccasionCount; ++i)
            GetTransitionOccasions()[i] = mOccasions[i];
        SetFrozenTime(mPreviousTime);
        std::filesystem::remove_all(mFolder);
        // Saving and opening tours lists their files among the recent ones: the tests after these start
        // as the program does.
        mSettings->Restore();
    }

    // The condition stays false, so all 10 rounds run.
    static void Pump() { PumpEventsUntil([] { return false; }, 10); }

    bool Open(const char* name) { return mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false)); }
    const Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }
    // Walks the linked list of views to the given place. The result is null when there are fewer
    // views, or when the view there is not a grabbing pane.
    GrabbingPane* Pane(size_t i = 0) const
    {
        NewView* v = NewView::GetFirstView();
        for (size_t k = 0; v && k < i; ++k)
            v = v->next;
        return dynamic_cast<GrabbingPane*>(v);
    }
    // Counts the program's list of views, so after a layout change it tells how many panes exist
    // now.
    size_t PaneCount() const
    {
        size_t n = 0;
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            ++n;
        return n;
    }

    // One idle pass at the time, then the first pane's pixels.
    std::vector<unsigned char> FrameAt(double time)
    {
        // The order matters: the clock is set first, the idle pass then brings the scene to that
        // moment, and only the draw after it refreshes the stored pixels.
        SetFrozenTime(time);
        CPolyApp::IdleStep(-1.0);
        Pane()->OnDraw();
        return Pane()->lastFrame;
    }

    void RunCommand(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(event);
    }
    // Menu states are computed by UpdateMenus, so they are brought up to date before reading. A
    // command that is not in the menu counts as disabled.
    bool Enabled(int id)
    {
        mFrame->GetMenuBar()->UpdateMenus();
        const wxMenuItem* item = mFrame->GetMenuBar()->FindItem(id);
        return item && item->IsEnabled();
    }
    bool Checked(int id)
    {
        mFrame->GetMenuBar()->UpdateMenus();
        const wxMenuItem* item = mFrame->GetMenuBar()->FindItem(id);
        // Items with a native check are asked directly, while those that draw their mark as a
        // picture go through the helper.
        return item && (item->IsCheckable() ? item->IsChecked() : IsPictureCheckItemChecked(item));
    }

    // Counts the message boxes whose text contains the given words. Each matching call adds the
    // value of a true comparison, 1.
    int MessagesSaying(const std::string& text) const
    {
        int n = 0;
        for (const ScriptedServices::Call& call : mServices.services.calls)
            n += call.kind == "MessageBox" && call.text.find(text) != std::string::npos;
        return n;
    }
    int Messages() const { return mServices.services.CountCalls("MessageBox"); }

    std::vector<TourEvent*> Events() const
    {
        std::vector<TourEvent*> events;
        for (TourEvent* e = mDocument->GetFirstTourEvent(); e; e = e->next)
            events.push_back(e);
        return events;
    }

    // Three events, icosahedron, cube and small stellated dodecahedron, each holding 1 s with a
    // sideways transition of 0.5 s to the next; the frame of each as it was captured.
    void MakeThreeEvents(std::vector<std::vector<unsigned char>>* frames)
    {
        for (const char* name : {"3.3.3.3.3", "4.4.4", "Small Stellated Dodecahedron"})
        {
            ASSERT_TRUE(Open(name)) << name;
            // The frame is taken just before the capture, from the same scene the event will hold,
            // so that playback can be compared with it pixel by pixel.
            if (frames)
                frames->push_back(FrameAt(100.0));
            TourEvent* e = mDocument->AddToTour();
            ASSERT_NE(e, nullptr);
            // Set on the event after its capture: timing and transition belong to the event and
            // not to the captured scene.
            e->mHoldTime = 1.0f;
            e->mTransition = Transition(TransitionSettings::kTypeSideways, 0.5);
        }
    }

    // The shell comes before the scope that registers it, so it is destroyed after it.
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    std::unique_ptr<SavedProgramSettings> mSettings;
    TransitionSettings mOccasions[kTransitionOccasionCount];
    double mPreviousTime = -1.0;
    std::string mFolder;
    std::unique_ptr<CPolyDoc> mDocument;
    CMainFrame* mFrame = nullptr;
};

// The values a restored pane has to match: where the eye is, which way is up, and the vertical
// field of view.
struct Camera
{
    Vec3D eye, up;
    float fov;
};

Camera CameraOf(const ModelPane& pane)
{
    return {pane.GetEye(), pane.GetUp(), pane.GetVerticalFOV()};
}

// Compares the vectors byte by byte, without tolerance: a captured camera has to come back
// exactly, not merely look alike.
void ExpectSameCamera(const Camera& a, const Camera& b)
{
    EXPECT_EQ(std::memcmp(&a.eye, &b.eye, sizeof a.eye), 0);
    EXPECT_EQ(std::memcmp(&a.up, &b.up, sizeof a.up), 0);
    EXPECT_EQ(a.fov, b.fov);
}
}  // namespace

TEST_F(TourTest, ACapturedSceneComesBackWithItsPanesAndCameras)
{
    ASSERT_TRUE(Open("4.4.4"));
    mFrame->SetLayout(kLayout3Equal);
    ASSERT_EQ(PaneCount(), 3u);
    const int types[3] = {kViewTypePoly, kViewTypeDual, kViewTypeCompound};
    std::vector<Camera> cameras;
    for (size_t i = 0; i < 3; ++i)
    {
        Pane(i)->SetViewType(types[i], false);
        // Each pane gets its own angle (25, 55, 85) and its own field of view (20.5, 21.5, 22.5),
        // so cameras restored to the wrong panes would be noticed.
        Pane(i)->RotateView(1, 25.0 + 30.0 * double(i));
        Pane(i)->SetVerticalFOV(20.5f + float(i));
        cameras.push_back(CameraOf(*Pane(i)));
    }
    EXPECT_TRUE(Enabled(kCmdAddToTour));
    // Without any event there is nothing to replace or play. Both commands become available after
    // the first capture below.
    EXPECT_FALSE(Enabled(kCmdReplaceTourEvent));
    EXPECT_FALSE(Enabled(kCmdPlayTour));
    RunCommand(kCmdAddToTour);
    ASSERT_EQ(mDocument->CountTourEvents(), 1);
    TourEvent* event = mDocument->GetCurrentTourEvent();
    ASSERT_EQ(event, mDocument->GetFirstTourEvent());
    // Named after its model, not the window's title of symbols, and held long enough to be seen.
    EXPECT_EQ(event->mName, "Cube");
    EXPECT_NE(mDocument->GetTitle(), "Cube");
    EXPECT_EQ(event->mHoldTime, 10.0f);
    // A new event has no transition of its own; type and length are left for the program's
    // defaults to fill in.
    EXPECT_EQ(event->mTransition.type, TransitionSettings::kTypeDefault);
    EXPECT_EQ(event->mTransition.duration, TransitionSettings::kUnset);
    EXPECT_GT(event->mBlock.mSize, 0);
    EXPECT_TRUE(Enabled(kCmdReplaceTourEvent));
    EXPECT_TRUE(Enabled(kCmdPlayTour));

    // Somewhere else entirely, then the event again.
    ASSERT_TRUE(Open("3.3.3.3.3"));
    // Model, layout and view type all differ from the captured scene now, so none of the later
    // checks can pass by leftover state.
    mFrame->SetLayout(kLayout2);
    Pane(0)->SetViewType(kViewTypeUniStellation, false);
    const int steps = GetUndoStepCount();
    // The tour has one event, so stepping forward wraps round to that same event and loads it
    // again.
    RunCommand(kCmdNextTourEvent);
    EXPECT_EQ(Messages(), 0);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(GetCurrentLayoutIndex(), kLayout3Equal);
    ASSERT_EQ(PaneCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Pane(i)->GetViewType(), types[i]);
        ExpectSameCamera(CameraOf(*Pane(i)), cameras[i]);
    }
    // The first record being also the last means that no leaving model is left behind.
    EXPECT_EQ(mDocument->GetFirstRecord(), mDocument->GetLastRecord());
    // One undo step that gives the scene before back.
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Open Tour Item");
    // Undo has to bring back the icosahedron shown before the event was opened, with its 20 faces,
    // and not the cube.
    UndoList::Undo();
    EXPECT_EQ(Current().mFaces.mCount, 20);
}

TEST_F(TourTest, InheritLayoutKeepsThePanesOfTheSceneBefore)
{
    mFrame->SetLayout(kLayout3Equal);
    Pane(1)->SetViewType(kViewTypeDual, false);
    TourEvent* event = mDocument->AddToTour();
    ASSERT_NE(event, nullptr);
    mFrame->SetLayout(kLayout2);
    Pane(0)->SetViewType(kViewTypeUniStellation, false);
    // The program's own option is off, so keeping the two panes can come only from the event's
    // flag.
    KeepLayoutWhenOpening() = false;

    event->mFlags |= TourEvent::kInheritLayout;
    ASSERT_TRUE(event->Load(nullptr));
    EXPECT_EQ(GetCurrentLayoutIndex(), kLayout2);
    EXPECT_EQ(Pane(0)->GetViewType(), kViewTypeUniStellation);
    EXPECT_FALSE(KeepLayoutWhenOpening()) << "the option is put back after the reading";

    event->mFlags &= ~TourEvent::kInheritLayout;
    // Now the two are the other way round: the option is on and the flag off. The event's flag
    // decides again, so the three captured panes return, and the option must still be on
    // afterwards.
    KeepLayoutWhenOpening() = true;
    ASSERT_TRUE(event->Load(nullptr));
    EXPECT_EQ(GetCurrentLayoutIndex(), kLayout3Equal);
    EXPECT_EQ(Pane(1)->GetViewType(), kViewTypeDual);
    EXPECT_TRUE(KeepLayoutWhenOpening());
}

// A 4D event that inherits the panes of a 3D scene is framed as Fit would frame it: the cube's
// camera, kept, drew the tesseract at a tenth of the pane.
TEST_F(TourTest, AFourDEventInheritingA3DSceneIsFittedToItsPanes)
{
    ASSERT_TRUE(Open("4.4.4"));
    mFrame->SetLayout(kLayout2);
    Pane(1)->SetViewType(kViewTypeDual, false);
    // Running transitions are finished before the capture, so that the event holds the settled
    // scene.
    mDocument->FinishAllTransitions();
    TourEvent* cube = mDocument->AddToTour();
    ASSERT_NE(cube, nullptr);
    ASSERT_TRUE(Open("2-Tes, 8-cell, Tesseract"));
    mDocument->FinishAllTransitions();
    TourEvent* tesseract = mDocument->AddToTour();
    ASSERT_NE(tesseract, nullptr);
    // The flag is set after the capture and takes effect when the event is loaded.
    tesseract->mFlags |= TourEvent::kInheritLayout;

    // Loading the cube first gives the panes the cameras of a 3D scene, which the tesseract then
    // inherits.
    ASSERT_TRUE(cube->Load(nullptr));
    mDocument->FinishAllTransitions();
    Pump();
    for (size_t i = 0; i < 2; ++i)
        Pane(i)->OnDraw();
    ASSERT_TRUE(tesseract->Load(nullptr));
    mDocument->FinishAllTransitions();
    Pump();
    ASSERT_TRUE(Current().mFlags & Poly::kIs4D);
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        GrabbingPane* pane = Pane(i);
        pane->OnDraw();
        const double kept = Vec3Length(pane->GetEye());
        // The fit is carried out with the next draw, so the eye's distance is read after OnDraw
        // and not straight after the request.
        pane->RequestFit(1);
        pane->OnDraw();
        const double fitted = Vec3Length(pane->GetEye());
        ASSERT_GT(fitted, 0.0);
        // The camera left by the load may differ from a fresh fit by up to a fifth. A distance of
        // 11 against a fitted 10 passes, while 10 times the fitted distance does not.
        EXPECT_NEAR(kept / fitted, 1.0, 0.2) << kept << " " << fitted;
    }
}

TEST_F(TourTest, NextAndPreviousWrapAndPlayTheTransitionsOfTheEvents)
{
    MakeThreeEvents(nullptr);
    std::vector<TourEvent*> events = Events();
    // Each event gets its own type or length, so the transition a model arrives with tells which
    // event it was taken from.
    events[0]->mTransition = Transition(TransitionSettings::kTypeOrbit, 0.4);
    events[1]->mTransition = Transition(TransitionSettings::kTypeShrinkGrow, 0.6);
    events[2]->mTransition = Transition(TransitionSettings::kTypeSideways, 0.8);
    events[2]->mTransition.sidewaysAngle = 30.0;
    ASSERT_EQ(mDocument->GetCurrentTourEvent(), events[2]);
    GetDocumentSettings().enableTransitions = true;

    // From the last event forward: the first arrives with the last one's transition.
    RunCommand(kCmdNextTourEvent);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[0]);
    EXPECT_EQ(Current().mFaces.mCount, 20);
    EXPECT_TRUE(Current().mIncoming);
    // Stepping forward uses the transition of the event being left. The third is left here, so its
    // sideways type and 0.8 seconds apply, not the orbit of the first.
    EXPECT_EQ(Current().mTransition.type, TransitionSettings::kTypeSideways);
    EXPECT_DOUBLE_EQ(Current().GetTransitionLength(), 0.8);
    mDocument->FinishAllTransitions();

    // From the first backward: the last arrives with its own transition, inverted.
    RunCommand(kCmdPreviousTourEvent);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[2]);
    EXPECT_EQ(Current().mFaces.mCount, 12);
    // The expected values are built in two steps: unset fields are filled from the defaults, then
    // the whole is inverted for travelling backward.
    TransitionSettings inverted;
    MergeTransitionDefaults(inverted, events[2]->mTransition);
    InvertTransitionSettings(inverted);
    EXPECT_EQ(Current().mTransition.type, TransitionSettings::kTypeSideways);
    EXPECT_EQ(Current().mTransition.sidewaysAngle, inverted.sidewaysAngle);
    // Makes sure that inverting really changed the angle, since otherwise the comparison above
    // would also hold for a transition that was not inverted.
    EXPECT_NE(inverted.sidewaysAngle, 30.0);
    EXPECT_DOUBLE_EQ(Current().GetTransitionLength(), 0.8);
    mDocument->FinishAllTransitions();

    // Going back from the third event to the second uses the transition of the event arrived at,
    // the same one that plays forward between the two.
    RunCommand(kCmdPreviousTourEvent);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[1]);
    EXPECT_EQ(Current().mTransition.type, TransitionSettings::kTypeShrinkGrow);
    mDocument->FinishAllTransitions();

    // With transitions off the events arrive at once.
    GetDocumentSettings().enableTransitions = false;
    RunCommand(kCmdNextTourEvent);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[2]);
    EXPECT_FALSE(Current().InTransition());
    EXPECT_EQ(mDocument->GetFirstRecord(), mDocument->GetLastRecord());
}

// Between two scenes the faces flying apart show only the colours the class has seen, their fronts:
// the library's red models have yellow backs, which a closed model never shows.
TEST_F(TourTest, AnExplodingTransitionShowsOnlyTheColoursOfItsScenes)
{
    MakeThreeEvents(nullptr);
    std::vector<TourEvent*> events = Events();
    mDocument->SetCurrentTourEvent(events[0]);
    // Loaded while transitions are still off, so the icosahedron stands complete before the
    // exploding step begins.
    ASSERT_TRUE(events[0]->Load(nullptr));
    const FaceVert* face = Current().mFaces.mFirst;
    ASSERT_NE(face, nullptr);
    // If front and back had the same colour, the count of yellow pixels below would prove nothing.
    ASSERT_FALSE(ColorEqual(face->mColor, face->mBackColor)) << "the backs have colours of their own";
    events[0]->mTransition = Transition(TransitionSettings::kTypeExplodeImplode, 2.0);
    GetDocumentSettings().enableTransitions = true;
    // The transition starts at 100 and lasts 2 seconds, so the times sampled below fall between
    // its beginning and its end.
    SetFrozenTime(100.0);
    RunCommand(kCmdNextTourEvent);
    ASSERT_TRUE(Current().InTransition());
    // Yellow and its shades (olive): red and green alike, little blue.
    const auto yellowish = [](const std::vector<unsigned char>& frame) {
        int n = 0;
        for (size_t i = 0; i + 2 < frame.size(); i += 3)
        {
            const int r = frame[i], g = frame[i + 1], b = frame[i + 2];
            // A pixel of (200, 180, 20) counts: 200 is over 60, 180 over 110 and 20 under 108.
            // Pure red fails for lack of green, and grey for too much blue. The comparisons are
            // relative to red and green, so darker shades are found as well.
            n += r > 60 && g > r * 0.55 && b < g * 0.6;
        }
        return n;
    };
    int seen = 0;
    // Samples every 0.3 seconds from 100.2 on. Adding 0.3 repeatedly is not exact, so the number
    // of samples is not relied on; the check after the loop only asks for more than four.
    for (double t = 100.2; t < 102.0; t += 0.3)
    {
        SCOPED_TRACE(t);
        const std::vector<unsigned char> frame = FrameAt(t);
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(yellowish(frame), 0);
        ++seen;
    }
    EXPECT_GT(seen, 4);
    mDocument->FinishAllTransitions();
}

TEST_F(TourTest, ReplaceAndRemoveTheCurrentEvent)
{
    MakeThreeEvents(nullptr);
    std::vector<TourEvent*> events = Events();
    events[1]->SetName("The cube", true);
    EXPECT_TRUE(events[1]->mFlags & TourEvent::kUserNamed);

    // Replacing captures the scene shown now and keeps a name the user gave. The event is made
    // current as a click in the tour list makes it, its row the only one selected.
    mDocument->SetCurrentTourEvent(events[1]);
    ASSERT_NE(GetTourPane(), nullptr);
    // The event was made current on the document alone, so its row is selected as well; the
    // Replace and Remove commands below are run with both in agreement.
    GetTourPane()->SelectCurrentTourRow(true);
    ASSERT_TRUE(Open("3.3.3.3"));
    RunCommand(kCmdReplaceTourEvent);
    ASSERT_EQ(mDocument->CountTourEvents(), 3);
    EXPECT_EQ(events[1]->mName, "The cube");
    // The cube is opened in between, so that the 8 faces after the load must come from the
    // replaced event and not from the octahedron still being shown.
    ASSERT_TRUE(Open("4.4.4"));
    ASSERT_TRUE(events[1]->Load(nullptr));
    EXPECT_EQ(Current().mFaces.mCount, 8);

    // The removed event's next one becomes current and is shown; at the end, its previous one.
    RunCommand(kCmdRemoveFromTour);
    // The second event was current. Removing it leaves the first and third, and the third takes
    // its place.
    ASSERT_EQ(Events(), (std::vector<TourEvent*>{events[0], events[2]}));
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[2]);
    EXPECT_EQ(Current().mFaces.mCount, 12);
    RunCommand(kCmdRemoveFromTour);
    // The event removed was the last of the tour, so there is no next one and the choice falls
    // back to the one before.
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[0]);
    EXPECT_EQ(Current().mFaces.mCount, 20);
    RunCommand(kCmdRemoveFromTour);
    EXPECT_EQ(mDocument->CountTourEvents(), 0);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), nullptr);
    EXPECT_FALSE(Enabled(kCmdRemoveFromTour));
    EXPECT_FALSE(Enabled(kCmdNextTourEvent));
    EXPECT_FALSE(Enabled(kCmdPreviousTourEvent));
    EXPECT_FALSE(Enabled(kCmdPlayTour));
    EXPECT_EQ(Messages(), 0);
}

TEST_F(TourTest, PlaybackShowsEachEventAfterItsTransitionAndHoldTime)
{
    std::vector<std::vector<unsigned char>> frames;
    MakeThreeEvents(&frames);
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_FALSE(frames[0].empty());
    // Later checks compare frames to tell the events apart, which requires that neighbouring ones
    // look different.
    ASSERT_NE(frames[0], frames[1]);
    ASSERT_NE(frames[1], frames[2]);
    // Playback plays the events' transitions even while transitions are off.
    GetDocumentSettings().enableTransitions = false;
    // With no current event, playback begins at the first one.
    mDocument->SetCurrentTourEvent(nullptr);

    double t = 200.0;
    SetFrozenTime(t);
    RunCommand(kCmdPlayTour);
    ASSERT_TRUE(mDocument->IsTourPlaying());
    EXPECT_TRUE(AppIsTourPlaying());
    EXPECT_TRUE(Checked(kCmdPlayTour));
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), mDocument->GetFirstTourEvent());
    // The first event appears without a transition, so its hold time of 1 second is the whole
    // wait.
    EXPECT_EQ(mDocument->GetTourTimerInterval(), 1000);
    EXPECT_EQ(FrameAt(t), frames[0]);

    for (int step = 1; step <= 4; ++step)
    {
        SCOPED_TRACE(step);
        // The first wait is the hold time alone. From then on each event takes 0.5 seconds to
        // arrive and 1 second to hold, hence 1.5.
        t += step == 1 ? 1.0 : 1.5;
        SetFrozenTime(t);
        mDocument->OnTourTimer();
        ASSERT_TRUE(mDocument->IsTourPlaying());
        EXPECT_EQ(mDocument->GetTourTimerInterval(), 1500);
        // Four steps over three events show 1, 2, 0 and 1, while the event being left is 0, 1, 2
        // and 0. The third step wraps from the last event to the first.
        const size_t shown = size_t(step % 3);
        const size_t left = size_t((step + 2) % 3);
        // Halfway both models are on the screen.
        const std::vector<unsigned char> middle = FrameAt(t + 0.25);
        // Two different records during the transition: the leaving model stays in the document
        // until the other has arrived.
        EXPECT_NE(mDocument->GetFirstRecord(), mDocument->GetLastRecord());
        EXPECT_NE(middle, frames[shown]);
        EXPECT_NE(middle, frames[left]);
        // At 0.6 seconds the transition of 0.5 is over. The frame must equal the one taken at
        // capture, byte for byte.
        EXPECT_EQ(FrameAt(t + 0.6), frames[shown]);
        EXPECT_EQ(mDocument->GetFirstRecord(), mDocument->GetLastRecord());
    }
    EXPECT_EQ(Messages(), 0);

    // Play Tour again stops it.
    RunCommand(kCmdPlayTour);
    EXPECT_FALSE(mDocument->IsTourPlaying());
    EXPECT_FALSE(Checked(kCmdPlayTour));
}

TEST_F(TourTest, RemovingTheCurrentEventWhilePlayingGoesOnWithTheNext)
{
    MakeThreeEvents(nullptr);
    std::vector<TourEvent*> events = Events();
    mDocument->SetCurrentTourEvent(events[0]);
    mDocument->PlayTour(nullptr);
    ASSERT_TRUE(mDocument->IsTourPlaying());
    // Playback is not stopped by this command: the next event is shown at once, without a
    // transition, and the timer goes on from it.
    RunCommand(kCmdRemoveFromTour);
    EXPECT_TRUE(mDocument->IsTourPlaying());
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[1]);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(mDocument->GetFirstRecord(), mDocument->GetLastRecord()) << "transitions ended";
    mDocument->OnTourTimer();
    mDocument->FinishAllTransitions();
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), events[2]);
    EXPECT_EQ(Current().mFaces.mCount, 12);
}

TEST_F(TourTest, DurationsAndTimesOfTheTour)
{
    MakeThreeEvents(nullptr);
    std::vector<TourEvent*> e = Events();
    // Three events of 1 second with 0.5 second transitions make 4.5 seconds. Leaving out the one
    // from the last event back to the first gives 4.0.
    EXPECT_DOUBLE_EQ(mDocument->GetTourDuration(true), 4.5);
    EXPECT_DOUBLE_EQ(mDocument->GetTourDuration(false), 4.0);

    // For a time in the tour: the event shown, the one being moved to during a transition (null
    // while holding), and when the event's own span began.
    struct Case
    {
        double seconds;
        TourEvent* event;
        TourEvent* next;
        double start;
    };
    // Each span is 1.5 seconds: the hold, then the transition. Its end points belong to the
    // earlier part, so 1.0 still holds the first event, 1.2 and 1.5 are on the way to the second,
    // and 1.6 lies in the second span, begun at 1.5. Times beyond 4.5 give the first event from 0.
    const Case kCases[] = {
        {0.0, e[0], nullptr, 0.0},  {0.5, e[0], nullptr, 0.0}, {1.0, e[0], nullptr, 0.0},
        {1.2, e[0], e[1], 0.0},     {1.5, e[0], e[1], 0.0},    {1.6, e[1], nullptr, 1.5},
        {2.7, e[1], e[2], 1.5},     {3.2, e[2], nullptr, 3.0}, {4.2, e[2], e[0], 3.0},
        {4.5, e[2], e[0], 3.0},     {4.6, e[0], nullptr, 0.0}, {10.0, e[0], nullptr, 0.0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.seconds);
        TourEvent* event = nullptr;
        // Starts with a real event on purpose, so that a null result shows the function wrote the
        // value itself.
        TourEvent* next = e[1];
        EXPECT_DOUBLE_EQ(mDocument->FindTourTime(c.seconds, event, next), c.start);
        EXPECT_EQ(event, c.event);
        EXPECT_EQ(next, c.next);
    }

    // An event without a transition counts its hold time only.
    e[1]->mTransition.type = TransitionSettings::kTypeNone;
    e[2]->mHoldTime = 2.0f;
    // 1.5 for the first event, 1.0 for the second without its transition, and 2.0 plus 0.5 for the
    // third make 5.0. The last 0.5 falls away in the second total.
    EXPECT_DOUBLE_EQ(mDocument->GetTourDuration(true), 5.0);
    EXPECT_DOUBLE_EQ(mDocument->GetTourDuration(false), 4.5);
    TourEvent* event = nullptr;
    TourEvent* next = nullptr;
    EXPECT_DOUBLE_EQ(mDocument->FindTourTime(2.6, event, next), 2.5);
    EXPECT_EQ(event, e[2]);
    EXPECT_EQ(next, nullptr);
}

TEST_F(TourTest, TheTimerIsArmedInWholeMillisecondsWithinItsRange)
{
    ASSERT_NE(mDocument->AddToTour(), nullptr);
    struct Case
    {
        float seconds;
        int ms;
    };
    // Halves go away from zero; a time beyond the timer's range waits as long as it can.
    const Case kCases[] = {{1.5f, 1500}, {0.0625f, 63}, {0.0f, 1}, {3.0e6f, INT_MAX}, {1.0e30f, INT_MAX}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.seconds);
        // Arming the timer is enough to count as playing, even though PlayTour was not called.
        mDocument->ArmTourTimer(c.seconds);
        EXPECT_EQ(mDocument->GetTourTimerInterval(), c.ms);
        EXPECT_TRUE(mDocument->IsTourPlaying());
    }
    mDocument->GetCurrentTourEvent()->mHoldTime = 2.25f;
    // A negative time stands for the current event's own hold time, so 2.25 seconds arm 2250
    // milliseconds.
    mDocument->ArmTourTimer(-1.0f);
    EXPECT_EQ(mDocument->GetTourTimerInterval(), 2250);
    mDocument->StopTour();
    EXPECT_FALSE(mDocument->IsTourPlaying());

    // Without a current event the timer is not armed and playback ends.
    mDocument->SetCurrentTourEvent(nullptr);
    mDocument->ArmTourTimer(1.0f);
    EXPECT_FALSE(mDocument->IsTourPlaying());
}

TEST_F(TourTest, SaveOpenAndMergeKeepEveryEvent)
{
    MakeThreeEvents(nullptr);
    std::vector<TourEvent*> events = Events();
    // Name, hold time, transition and flag are each changed on some event, so a field lost in the
    // file cannot hide behind a default.
    events[0]->SetName("First", true);
    events[1]->mHoldTime = 2.75f;
    events[1]->mTransition = Transition(TransitionSettings::kTypeOrbit, 1.25);
    events[1]->mTransition.orbitCount = 3.0;
    events[2]->mFlags |= TourEvent::kInheritLayout;
    const std::string path = mFolder + "/three.tour";
    // The path is queued as the answer to the file dialog that the command opens.
    mServices.services.PushText(path);
    RunCommand(kCmdSaveTour);
    ASSERT_EQ(mServices.services.CountCalls("FileDialog"), 1);
    EXPECT_TRUE(mServices.services.lastFileDialog.save);
    EXPECT_EQ(Messages(), 0);

    struct Kept
    {
        std::string name;
        uint32_t flags;
        float hold;
        int type;
        double duration, orbitCount;
        std::string block;
    };
    // Copies the values out of the event, the scene's bytes included, because the events
    // themselves are deleted by ClearTour before the comparison. The kModelWas4D flag is masked
    // out and takes no part in it.
    auto keep = [](const TourEvent* e) {
        return Kept{e->mName,
                    e->mFlags & ~TourEvent::kModelWas4D,
                    e->mHoldTime,
                    e->mTransition.type,
                    e->mTransition.duration,
                    e->mTransition.orbitCount,
                    std::string(reinterpret_cast<const char*>(e->mBlock.mData), size_t(e->mBlock.mSize))};
    };
    std::vector<Kept> before;
    for (const TourEvent* e : events)
        before.push_back(keep(e));
    // Compares three events beginning at the given place: 0 after opening the file, 3 after
    // merging it behind the tour's own.
    auto expectSame = [&](const std::vector<TourEvent*>& now, size_t from) {
        for (size_t i = 0; i < before.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Kept k = keep(now[from + i]);
            EXPECT_EQ(k.name, before[i].name);
            EXPECT_EQ(k.flags, before[i].flags);
            EXPECT_EQ(k.hold, before[i].hold);
            EXPECT_EQ(k.type, before[i].type);
            EXPECT_EQ(k.duration, before[i].duration);
            EXPECT_EQ(k.orbitCount, before[i].orbitCount);
            // The bytes are compared to a plain truth value, which keeps a failure from printing
            // the whole binary block.
            EXPECT_TRUE(k.block == before[i].block);
        }
    };

    // Tour and scene are both replaced before the file is opened, so whatever appears afterwards
    // was read from it.
    mDocument->ClearTour();
    ASSERT_TRUE(Open("3.3.3.3"));
    mServices.services.PushText(path);
    RunCommand(kCmdOpenTour);
    ASSERT_EQ(mDocument->CountTourEvents(), 3);
    expectSame(Events(), 0);
    EXPECT_TRUE(Events()[0]->mFlags & TourEvent::kUserNamed);
    // The first event is shown.
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), Events()[0]);
    EXPECT_EQ(Current().mFaces.mCount, 20);

    // Merging appends the file's events after the tour's own.
    mServices.services.PushText(path);
    RunCommand(kCmdMergeTour);
    ASSERT_EQ(mDocument->CountTourEvents(), 6);
    expectSame(Events(), 3);
    // Merging does not move the user: the event that was current before stays so.
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), Events()[0]);
    EXPECT_EQ(Messages(), 0);
    EXPECT_EQ(mServices.services.lastFileDialog.filter, kTourFileFilter);
}

TEST_F(TourTest, ADamagedTourFileIsRefusedWhole)
{
    MakeThreeEvents(nullptr);
    const std::string path = mFolder + "/good.tour";
    ASSERT_TRUE(mDocument->SaveTourFile(path));
    std::string whole;
    {
        // Read in binary mode, since any translation of line ends would shift the offsets patched
        // below.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        whole = text.str();
    }
    // Returns a copy of the file with four bytes replaced, lowest byte first: the value 2 is
    // written as 02 00 00 00. The good bytes stay unchanged for the other cases.
    auto withWord = [&whole](size_t at, uint32_t value) {
        std::string bytes = whole;
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xff);
        return bytes;
    };
    // Comes to 16, where the number of events is stored. The length of the first name follows 4
    // bytes later, which is how two of the cases below reach it.
    const size_t header = 12 + 4;  // the text and the versions
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Each case breaks the file in one place. The foreign header has the same 18 characters as the
    // part it replaces, and a cut at 14 falls between the text and the end of the versions. The
    // two huge numbers must be refused before they are used as counts or lengths.
    const Case kCases[] = {
        {"empty", ""},
        {"not a tour", "Orvane ASCII 8.10\n" + whole.substr(18)},
        {"cut short", whole.substr(0, whole.size() - 100)},
        {"cut in the header", whole.substr(0, 14)},
        {"a newer format", withWord(12, 2)},
        {"more events than it holds", withWord(header, 0x7fffffff)},
        {"a name longer than the file", withWord(header + 4, 0xfffffff0)},
        {"bytes after the events", whole + "x"},
    };
    std::vector<TourEvent*> events = Events();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string bad = mFolder + "/bad.tour";
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the file is opened.
        std::ofstream(bad, std::ios::binary) << c.bytes;
        mServices.services.Clear();
        EXPECT_FALSE(mDocument->OpenTourFile(bad, false));
        EXPECT_FALSE(mDocument->OpenTourFile(bad, true));
        // One message for opening and one for merging, as both refuse the file.
        EXPECT_EQ(Messages(), 2);
        // The same event pointers as before: the tour was neither emptied nor partly filled before
        // the damage was found.
        EXPECT_EQ(Events(), events);
    }
    mServices.services.Clear();
    EXPECT_FALSE(mDocument->OpenTourFile(mFolder + "/missing.tour", false));
    EXPECT_EQ(Messages(), 1);
    EXPECT_EQ(Events(), events);
}

TEST_F(TourTest, FailuresToCaptureAndToLoadLoseNothing)
{
    ASSERT_NE(mDocument->AddToTour(), nullptr);
    TourEvent* event = mDocument->GetCurrentTourEvent();
    // A copy of the captured bytes, to prove later that a failed replacement did not touch them.
    const std::string block(reinterpret_cast<const char*>(event->mBlock.mData), size_t(event->mBlock.mSize));

    // A scene the writer refuses: no new event, and the current one keeps its scene.
    ASSERT_TRUE(Open("4.4.4"));
    // A cube marked as four-dimensional without being one is a scene that cannot be written, which
    // provokes the failure without any file. The mark is taken off again before the next part.
    mDocument->GetCurrentRecord()->mPoly.mFlags |= Poly::kIs4D;
    EXPECT_EQ(mDocument->AddToTour(), nullptr);
    EXPECT_EQ(MessagesSaying("Failed to capture tour event."), 1);
    EXPECT_EQ(mDocument->CountTourEvents(), 1);
    EXPECT_FALSE(mDocument->ReplaceCurrentTourEvent());
    EXPECT_EQ(MessagesSaying("Failed to capture tour event."), 2);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(event->mBlock.mData), size_t(event->mBlock.mSize)) == block);
    mDocument->GetCurrentRecord()->mPoly.mFlags &= ~Poly::kIs4D;

    // A scene cut short: the model shown and the undo list stay, told once in the run.
    ASSERT_TRUE(Open("3.3.3.3"));
    // The address is kept besides the face count, because the model has to be the very same object
    // after a failed load, not an equal one read again.
    const Poly* shown = &Current();
    const int steps = GetUndoStepCount();
    const std::string undoText = UndoMenuText(false);
    // Only the recorded size is halved; the reader then meets the end of the scene halfway
    // through.
    event->mBlock.mSize /= 2;
    // The load is tried without and with a transition, since the second way brings in an incoming
    // record that has to be cleared away on failure.
    for (bool transitions : {false, true})
    {
        SCOPED_TRACE(transitions);
        GetDocumentSettings().enableTransitions = transitions;
        const TransitionSettings sideways = Transition(TransitionSettings::kTypeSideways, 0.5);
        EXPECT_FALSE(event->Load(transitions ? &sideways : nullptr));
        EXPECT_EQ(&Current(), shown);
        EXPECT_EQ(Current().mFaces.mCount, 8);
        EXPECT_EQ(mDocument->GetFirstRecord(), mDocument->GetLastRecord());
        EXPECT_EQ(GetUndoStepCount(), steps);
        EXPECT_EQ(UndoMenuText(false), undoText);
    }
    // Both loads failed, yet one message was shown: the first failure sets a flag for the run,
    // which SetUp and TearDown clear for other tests.
    EXPECT_EQ(MessagesSaying("Failed to load tour event."), 1);
    const int messages = Messages();
    mDocument->PlayTour(nullptr);
    EXPECT_EQ(Messages(), messages) << "later loads read quietly";
    EXPECT_EQ(Current().mFaces.mCount, 8);
}

TEST_F(TourTest, PlaybackStopsWhenTheUserChangesTheScene)
{
    MakeThreeEvents(nullptr);
    mDocument->SetCurrentTourEvent(mDocument->GetFirstTourEvent());

    // Next Polyhedron.
    mDocument->PlayTour(nullptr);
    ASSERT_TRUE(mDocument->IsTourPlaying());
    RunCommand(kCmdNextPolyhedron);
    EXPECT_FALSE(mDocument->IsTourPlaying());

    // Esc: a running transition is finished first, the tour stopped next.
    mDocument->PlayTour(nullptr);
    // The first timer step begins a transition to the second event, which gives the first Esc
    // something to finish.
    mDocument->OnTourTimer();
    ASSERT_TRUE(Current().InTransition());
    // Each press reports that it did something. The first ends the transition and leaves playback
    // running, and only the second stops the tour.
    EXPECT_TRUE(RunEscapeKey());
    EXPECT_FALSE(Current().InTransition());
    EXPECT_TRUE(mDocument->IsTourPlaying());
    EXPECT_TRUE(RunEscapeKey());
    EXPECT_FALSE(mDocument->IsTourPlaying());

    // A model file opened.
    const std::string path = mFolder + "/cube.orva";
    // The model is written first, so that opening it below is an ordinary file opening by the user
    // during playback.
    ASSERT_TRUE(mDocument->WriteModelFile(path, kIoAscii));
    mDocument->PlayTour(nullptr);
    ASSERT_TRUE(mDocument->OpenModelFile(path, 0));
    EXPECT_FALSE(mDocument->IsTourPlaying());

    // Closing the window (its tour, never saved, is left unsaved).
    mDocument->PlayTour(nullptr);
    ASSERT_TRUE(mDocument->IsTourPlaying());
    // The answer to the question about the unsaved tour is queued before Close asks it.
    mServices.services.PushAnswer(kIdNo);
    mFrame->Close();
    // The frame deletes itself after closing, so the pointer is cleared to keep TearDown from
    // destroying it again.
    mFrame = nullptr;
    Pump();
    // The document belongs to the fixture and outlives the window, so it can still be asked.
    EXPECT_FALSE(mDocument->IsTourPlaying());
}
// Takes a four-dimensional model through capture, replacement, playback and a file, next to an
// ordinary cube, to show that each event restores its own kind of scene.
TEST_F(TourTest, AFourDEventIsAddedPlayedSavedAndReopened)
{
    // The 24-cell, then the cube.
    ASSERT_TRUE(CreateWatermanPoly(GetCurrentPoly(), kWatermanLatticePoint, 1, true));
    mDocument->FinishAllTransitions();
    ASSERT_TRUE(Current().mFlags & Poly::kIs4D);
    EXPECT_TRUE(Enabled(kCmdAddToTour));
    RunCommand(kCmdAddToTour);
    ASSERT_EQ(mDocument->CountTourEvents(), 1);
    EXPECT_TRUE(Enabled(kCmdReplaceTourEvent));
    // Replacing right after adding captures the same scene again and exercises the second way of
    // writing it; the number of events does not change.
    RunCommand(kCmdReplaceTourEvent);
    ASSERT_TRUE(Open("4.4.4"));
    RunCommand(kCmdAddToTour);
    ASSERT_EQ(mDocument->CountTourEvents(), 2);
    for (TourEvent* e : Events())
    {
        e->mHoldTime = 1.0f;
        // Without transitions, a playback step lasts the hold time alone, so the clock below
        // advances by 1 second.
        e->mTransition = Transition(TransitionSettings::kTypeNone, 0.0);
    }
    // Tests the flag and the pointer before looking into the polytope, so it is simply false while
    // the cube is shown. The 24-cell has as many vertices as cells, 24 of each.
    const auto showsThe24Cell = [this] {
        return (Current().mFlags & Poly::kIs4D) && Current().mPolytope && Current().mPolytope->mNumVerts == 24 &&
               Current().mPolytope->mNumCells == 24;
    };

    // Playback from the first event shows the polytope, then the cube.
    mDocument->SetCurrentTourEvent(nullptr);
    double t = 200.0;
    SetFrozenTime(t);
    RunCommand(kCmdPlayTour);
    ASSERT_TRUE(mDocument->IsTourPlaying());
    mDocument->FinishAllTransitions();
    EXPECT_TRUE(showsThe24Cell());
    t += 1.0;
    SetFrozenTime(t);
    mDocument->OnTourTimer();
    mDocument->FinishAllTransitions();
    // The flag has to be gone as well as the face count right, since a mark left from the first
    // event would make the cube count as four-dimensional.
    EXPECT_FALSE(Current().mFlags & Poly::kIs4D);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    RunCommand(kCmdPlayTour);
    EXPECT_FALSE(mDocument->IsTourPlaying());

    // Written and read back, the first event is the polytope again.
    const std::string path = mFolder + "/four-d.tour";
    ASSERT_TRUE(mDocument->SaveTourFile(path));
    // Opening without merging replaces the tour, so the count stays at two, and shows its first
    // event.
    ASSERT_TRUE(mDocument->OpenTourFile(path, false));
    ASSERT_EQ(mDocument->CountTourEvents(), 2);
    mDocument->FinishAllTransitions();
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), mDocument->GetFirstTourEvent());
    EXPECT_TRUE(showsThe24Cell());
    EXPECT_EQ(Messages(), 0);
}

}  // namespace tour_test
