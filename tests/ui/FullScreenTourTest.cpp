// A tour presented full screen: every event, whatever its layout, shows all its panes over the whole
// screen, each pane filling its share and drawn at its size; only Esc or F2 ends full screen.

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/PolyDoc.h"
#include "document/TourEvent.h"
#include "document/UndoList.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/SceneFile.h"
#include "platform/CommandIds.h"
#include "support/RecordingShell.h"
#include "support/WxTestApp.h"
#include "ui/EscapeCommands.h"
#include "ui/InfoBar.h"
#include "ui/MainFrame.h"
#include "ui/ModelPane.h"
#include "ui/PaneLayout.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>

#include <memory>
#include <string>
#include <vector>

namespace full_screen_tour_test
{
namespace
{
// A model pane that keeps the viewport of the last frame it drew.
class ViewportPane : public ModelPane
{
public:
    using ModelPane::ModelPane;
    int drawnWidth = 0;
    int drawnHeight = 0;

protected:
    void DrawScene() override
    {
        ModelPane::DrawScene();
        drawnWidth = GetViewport()[2];
        drawnHeight = GetViewport()[3];
    }
};

struct EventCase
{
    const char* model;
    int layout;
};

// Two-pane events (model and dual) in a row, a one-pane event, two-pane again, three panes.
const EventCase kEvents[] = {
    {"3.3.3", kLayout2}, {"4.4.4", kLayout2}, {"3.3.3.3", kLayout1}, {"3.3.3.3.3", kLayout2}, {"5.5.5", kLayout3Equal},
};
constexpr int kEventCount = int(std::size(kEvents));

class FullScreenTourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        KeepLayoutWhenOpening() = false;
        CPolyDoc::UseManualTourTimer(true);
        ClearUndoList();
        mDocument = std::make_unique<CPolyDoc>();
        mFrame = new CMainFrame(mDocument.get(), [](wxWindow* parent, wxWindowID id) -> NewView* {
            return new ViewportPane(parent, id);
        });
        mFrame->SetSize(40, 40, 900, 700);
        wxTheApp->SetTopWindow(mFrame);
        mFrame->Show();
        PumpEventsUntil([this] { return mFrame->IsShownOnScreen() && mFrame->GetClientSize().x > 800; });
        Pump();
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        NewView::ExitFullScreen();
        if (mFrame)
        {
            mFrame->Destroy();
            Pump();
        }
        mDocument.reset();
        ClearUndoList();
        CPolyDoc::UseManualTourTimer(false);
        KeepLayoutWhenOpening() = false;
        GetDocumentSettings() = mSaved;
    }

    static void Pump() { PumpEventsUntil([] { return false; }, 10); }

    void RunCommand(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(event);
        Pump();
    }

    static std::vector<ViewportPane*> Panes()
    {
        std::vector<ViewportPane*> panes;
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            panes.push_back(dynamic_cast<ViewportPane*>(v));
        return panes;
    }

    void MakeTour()
    {
        for (const EventCase& e : kEvents)
        {
            ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(e.model, nullptr, false))) << e.model;
            mFrame->SetLayout(e.layout);
            Pump();
            if (e.layout == kLayout2)
                Panes()[1]->SetViewType(kViewTypeDual, false);
            ASSERT_NE(mDocument->AddToTour(), nullptr);
        }
    }

    // The main window covers the screen, the bars gone, and the event's panes share the screen:
    // none outside it, none over another, each with its equal share drawn at its own size.
    void ExpectPresented(const EventCase& e)
    {
        SCOPED_TRACE(e.model);
        const wxRect screen = wxDisplay(0u).GetGeometry();
        PumpEventsUntil([&] { return mFrame->GetScreenRect() == screen; }, 2000);
        EXPECT_TRUE(NewView::IsLayoutFullScreen());
        EXPECT_TRUE(mFrame->IsFullScreen());
        EXPECT_EQ(mFrame->GetScreenRect(), screen);
        EXPECT_FALSE(mFrame->GetInfoBar()->IsShown());
        EXPECT_FALSE(mFrame->GetMenuBar()->IsShown());

        const std::vector<ViewportPane*> panes = Panes();
        ASSERT_EQ(int(panes.size()), GetPaneLayout(e.layout).PaneCount());
        const double share = double(screen.width) * screen.height / double(panes.size());
        for (size_t i = 0; i < panes.size(); ++i)
        {
            SCOPED_TRACE(i);
            ViewportPane* pane = panes[i];
            ASSERT_NE(pane, nullptr);
            EXPECT_EQ(wxGetTopLevelParent(pane), mFrame);
            const wxRect r = pane->GetScreenRect();
            EXPECT_TRUE(screen.Contains(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
            EXPECT_NEAR(double(r.width) * r.height, share, share * 0.03);
            for (size_t k = 0; k < i; ++k)
                EXPECT_FALSE(r.Intersects(panes[k]->GetScreenRect())) << "overlaps pane " << k;
            // No caption: the drawing is the whole pane less the scroll bars of a scrolled kind,
            // and the frame drawn is of that size.
            const int bar = NewView::GetScrollBarThickness();
            EXPECT_EQ(pane->GetWidth() + (pane->HasVerticalScrollBar() ? bar : 0), pane->GetClientSize().x);
            EXPECT_EQ(pane->GetHeight() + (pane->HasHorizontalScrollBar() ? bar : 0), pane->GetClientSize().y);
            pane->OnDraw();
            const double scale = pane->GetContentScaleFactor();
            EXPECT_EQ(pane->drawnWidth, int(pane->GetWidth() * scale));
            EXPECT_EQ(pane->drawnHeight, int(pane->GetHeight() * scale));
        }
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    std::unique_ptr<CPolyDoc> mDocument;
    CMainFrame* mFrame = nullptr;
};
}  // namespace

TEST_F(FullScreenTourTest, AMixedLayoutTourPlaysFullScreenWithEveryPaneFillingItsShare)
{
    MakeTour();
    RunCommand(kCmdFirstTourEvent);
    ASSERT_TRUE(mDocument->IsShowingTourEvent());
    // F2 on a tour's event presents the whole layout.
    RunCommand(kCmdFullScreen);
    ExpectPresented(kEvents[0]);

    // Playing round the tour and past its end, as the timer moves it on.
    mDocument->PlayTour(nullptr);
    ASSERT_TRUE(mDocument->IsTourPlaying());
    for (int step = 1; step <= kEventCount + 1; ++step)
    {
        mDocument->OnTourTimer();
        Pump();
        ExpectPresented(kEvents[step % kEventCount]);
    }
    // Esc finishes the transition under way, then stops the tour; the presenter steps back by
    // hand, still full screen.
    EXPECT_TRUE(RunEscapeKey());
    if (mDocument->IsTourPlaying())
    {
        EXPECT_TRUE(RunEscapeKey());
    }
    EXPECT_FALSE(mDocument->IsTourPlaying());
    EXPECT_TRUE(NewView::IsLayoutFullScreen());
    RunCommand(kCmdPreviousTourEvent);
    ExpectPresented(kEvents[0]);
    RunCommand(kCmdPreviousTourEvent);
    ExpectPresented(kEvents[kEventCount - 1]);

    // The second Esc ends full screen and the bars come back.
    EXPECT_TRUE(RunEscapeKey());
    Pump();
    EXPECT_FALSE(NewView::IsLayoutFullScreen());
    EXPECT_FALSE(mFrame->IsFullScreen());
    EXPECT_TRUE(mFrame->GetInfoBar()->IsShown());
    EXPECT_TRUE(mFrame->GetMenuBar()->IsShown());
}

TEST_F(FullScreenTourTest, APaneAloneFullScreenBecomesTheWholeLayoutWhenATourEventArrives)
{
    MakeTour();
    // Full screen on a library model is the active pane alone, as ever.
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    EXPECT_FALSE(mDocument->IsShowingTourEvent());
    RunCommand(kCmdFullScreen);
    EXPECT_NE(NewView::GetFullScreenView(), nullptr);
    EXPECT_FALSE(NewView::IsLayoutFullScreen());

    // Play (F5) from there: the tour's event arrives with all its panes, full screen.
    mDocument->SetCurrentTourEvent(mDocument->GetFirstTourEvent());
    RunCommand(kCmdPlayTour);
    EXPECT_EQ(NewView::GetFullScreenView(), nullptr);
    ExpectPresented(kEvents[0]);
    // F2 ends it.
    RunCommand(kCmdFullScreen);
    EXPECT_FALSE(NewView::IsLayoutFullScreen());
    EXPECT_FALSE(mFrame->IsFullScreen());
}
}  // namespace full_screen_tour_test
