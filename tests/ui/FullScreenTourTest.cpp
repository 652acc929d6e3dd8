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
#include "platform/MenuKeys.h"
#include "support/RecordingShell.h"
#include "support/WxTestApp.h"
#include "ui/EscapeCommands.h"
#include "ui/InfoBar.h"
#include "ui/MainFrame.h"
#include "ui/ManualWindow.h"
#include "ui/ModelPane.h"
#include "ui/PaneLayout.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/menu.h>

#include <filesystem>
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

    // A key as the toolkit hands it to the main window, from whichever window has the keyboard.
    void Key(int keyCode, guint keyval, bool alt = false)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = keyCode;
        key.m_rawCode = keyval;
        key.m_altDown = alt;
        key.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(key);
        Pump();
    }

    int MenuIndex(const char* title) const { return mFrame->GetMenuBar()->FindMenu(title); }

    // Where the open pop-up of the bar's menu lies on the screen.
    wxRect PopupRect() const
    {
        const int index = OpenMenuBarPopupIndex();
        if (index < 0)
            return wxRect();
        GtkWidget* top = gtk_widget_get_toplevel(mFrame->GetMenuBar()->GetMenu(size_t(index))->m_menu);
        GdkWindow* window = top ? gtk_widget_get_window(top) : nullptr;
        if (!window)
            return wxRect();
        int x = 0, y = 0;
        gdk_window_get_origin(window, &x, &y);
        return wxRect(x, y, gdk_window_get_width(window), gdk_window_get_height(window));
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

// Full screen hides the menu bar: F10 and Alt+letter still open its menus, at the top of the
// screen, Left and Right move between them, and an item chosen runs with full screen kept.
TEST_F(FullScreenTourTest, TheMenuKeysOpenTheBarsMenusOverTheFullScreen)
{
    MakeTour();
    RunCommand(kCmdFirstTourEvent);
    RunCommand(kCmdFullScreen);
    ExpectPresented(kEvents[0]);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const int menus = int(mFrame->GetMenuBar()->GetMenuCount());

    Key(WXK_F10, GDK_KEY_F10);
    EXPECT_EQ(OpenMenuBarPopupIndex(), MenuIndex("File"));
    EXPECT_TRUE(IsMenuBarMenuOpen(*mFrame));
    const wxRect file = PopupRect();
    EXPECT_EQ(file.y, screen.y);
    EXPECT_TRUE(screen.Contains(file)) << file.x << "," << file.y << " " << file.width << "x" << file.height;
    Key(WXK_RIGHT, GDK_KEY_Right);
    EXPECT_EQ(OpenMenuBarPopupIndex(), MenuIndex("Edit"));
    // Under the place of its title, right of the File menu's.
    EXPECT_GT(PopupRect().x, file.x);
    EXPECT_EQ(PopupRect().y, screen.y);
    Key(WXK_LEFT, GDK_KEY_Left);
    Key(WXK_LEFT, GDK_KEY_Left);
    EXPECT_EQ(OpenMenuBarPopupIndex(), menus - 1);
    Key(WXK_ESCAPE, GDK_KEY_Escape);
    EXPECT_EQ(OpenMenuBarPopupIndex(), -1);
    EXPECT_FALSE(IsMenuBarMenuOpen(*mFrame));
    ExpectPresented(kEvents[0]);

    // Alt+U opens the Tour menu, and its Next Event (N) shows the next event, still full screen.
    Key('U', GDK_KEY_u, true);
    EXPECT_EQ(OpenMenuBarPopupIndex(), MenuIndex("Tour"));
    Key('N', GDK_KEY_n);
    EXPECT_EQ(OpenMenuBarPopupIndex(), -1);
    EXPECT_EQ(mDocument->GetCurrentTourEvent(), mDocument->GetFirstTourEvent()->next);
    ExpectPresented(kEvents[1]);

    // A letter no menu title has opens nothing.
    Key('Q', GDK_KEY_q, true);
    EXPECT_EQ(OpenMenuBarPopupIndex(), -1);

    // The active pane alone full screen, in its own window: the menus open over that window, and
    // full screen stays while one is open.
    RunCommand(kCmdFullScreen);
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    RunCommand(kCmdFullScreen);
    ASSERT_NE(NewView::GetFullScreenView(), nullptr);
    Key(WXK_F10, GDK_KEY_F10);
    EXPECT_EQ(OpenMenuBarPopupIndex(), MenuIndex("File"));
    EXPECT_EQ(PopupRect().y, screen.y);
    EXPECT_NE(NewView::GetFullScreenView(), nullptr);
    Key(WXK_ESCAPE, GDK_KEY_Escape);
    EXPECT_EQ(OpenMenuBarPopupIndex(), -1);
    EXPECT_NE(NewView::GetFullScreenView(), nullptr);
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

// Presenting covers the program's other windows and gives the window back as it was: the manual
// left open hides behind the full screen and comes back after it, and the Info bar keeps the width
// the user dragged it to.
TEST_F(FullScreenTourTest, FullScreenHidesTheOtherWindowsAndGivesTheBarsTheirWidthsBack)
{
    MakeTour();
    DockManager& dock = mFrame->GetDockManager();
    wxWindow* info = mFrame->GetInfoBar();
    ASSERT_TRUE(info && info->IsShownOnScreen());
    const int first = info->GetSize().x;
    // A sash drag leaves the dock's size in the layout, where it is set here.
    const wxAuiPaneInfo& pane = dock.GetPane(info);
    const std::string key = "dock_size(" + std::to_string(pane.dock_direction) + "," +
                            std::to_string(pane.dock_layer) + "," + std::to_string(pane.dock_row) + ")=";
    std::string layout = dock.SavePerspective().utf8_string();
    const size_t at = layout.find(key);
    ASSERT_NE(at, std::string::npos) << layout;
    const size_t end = layout.find_first_not_of("0123456789", at + key.size());
    const int wide = std::stoi(layout.substr(at + key.size(), end - at - key.size())) + 150;
    layout.replace(at + key.size(), end - at - key.size(), std::to_string(wide));
    ASSERT_TRUE(dock.LoadPerspective(wxString::FromUTF8(layout), true));
    PumpEventsUntil([&] { return info->GetSize().x > first + 100; }, 200);
    const int widened = info->GetSize().x;
    ASSERT_GT(widened, first + 100);

    const std::filesystem::path contents = std::filesystem::path(ORVANE_EXE).parent_path() / "manual" / "index.html";
    auto* manual = new ManualWindow(mFrame, contents.string());
    manual->Show();
    PumpEventsUntil([manual] { return manual->IsShownOnScreen(); }, 200);

    RunCommand(kCmdFirstTourEvent);
    RunCommand(kCmdFullScreen);
    ExpectPresented(kEvents[0]);
    EXPECT_FALSE(manual->IsShown());

    RunCommand(kCmdFullScreen);
    PumpEventsUntil([&] { return !mFrame->IsFullScreen() && info->IsShownOnScreen(); }, 2000);
    EXPECT_TRUE(manual->IsShown());
    PumpEventsUntil([&] { return info->GetSize().x == widened; }, 400);
    EXPECT_EQ(info->GetSize().x, widened);
    manual->Destroy();
}

// Presenting, a net pane shows its net alone: no scroll bar, however far the net reaches; back in
// the window the bars come back.
TEST_F(FullScreenTourTest, APresentedPaneShowsNoScrollBars)
{
    MakeTour();
    RunCommand(kCmdFirstTourEvent);
    ViewportPane* pane = Panes()[0];
    pane->SetViewType(kViewTypeNet2D, false);
    Pump();
    pane->OnDraw();
    // Zoomed in, the net reaches past the pane on every side.
    auto zoomIn = [pane] {
        pane->Set2DZoom(pane->Get2DZoom() * 4);
        pane->UpdateScrollSize();
    };
    auto bars = [pane] { return pane->HasHorizontalScrollBar() || pane->HasVerticalScrollBar(); };
    zoomIn();
    ASSERT_TRUE(bars());
    RunCommand(kCmdFullScreen);
    ExpectPresented(kEvents[0]);
    zoomIn();
    EXPECT_FALSE(bars());
    EXPECT_EQ(pane->GetWidth(), pane->GetClientSize().x);
    EXPECT_EQ(pane->GetHeight(), pane->GetClientSize().y);
    RunCommand(kCmdFullScreen);
    PumpEventsUntil([&] { return !mFrame->IsFullScreen(); }, 2000);
    EXPECT_TRUE(bars());
}
}  // namespace full_screen_tour_test
