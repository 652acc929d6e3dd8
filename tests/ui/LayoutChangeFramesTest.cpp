// What the screen shows while a full-screen tour passes to an event of another pane layout: every
// frame the X server shows on the way holds a model, never the bare window behind the panes.

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/PolyDoc.h"
#include "document/UndoList.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/SceneFile.h"
#include "platform/CommandIds.h"
#include "render/OpenGLView.h"
#include "support/RecordingShell.h"
#include "support/WindowManager.h"
#include "support/WxTestApp.h"
#include "ui/MainFrame.h"
#include "ui/ModelPane.h"
#include "ui/NewSplitter.h"
#include "ui/PaneLayout.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/eventfilter.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace layout_change_frames_test
{
namespace
{
// Set in the run under a window manager, on a display of its own.
constexpr const char* kOnDesktop = "ORVANE_FRAMES_DESKTOP";

// What one frame of the screen holds.
struct Frame
{
    long modelPixels = 0;  // coloured: a model's faces, never the window's greys
};

// Watches the screen from a connection of its own: whenever the X server has changed what it shows
// (its damage report), the screen is read as it stands. The program's requests are flushed and done
// before each look, at every event the program handles and after every frame the toolkit paints.
class ScreenWatcher : public wxEventFilter
{
public:
    ScreenWatcher()
    {
        mDisplay = XOpenDisplay(nullptr);
        int error = 0;
        if (!mDisplay || !XDamageQueryExtension(mDisplay, &mDamageEvent, &error))
            return;
        mRoot = DefaultRootWindow(mDisplay);
        mDamage = XDamageCreate(mDisplay, mRoot, XDamageReportNonEmpty);
        XSync(mDisplay, False);
    }
    ~ScreenWatcher() override
    {
        Stop();
        if (mDisplay)
        {
            if (mDamage)
                XDamageDestroy(mDisplay, mDamage);
            XCloseDisplay(mDisplay);
        }
    }
    bool IsOk() const { return mDamage != 0; }

    void Start()
    {
        Look();
        mFrames.clear();
        mWatching = true;
        wxEvtHandler::AddFilter(this);
        GdkWindow* top = gtk_widget_get_window(wxTheApp->GetTopWindow()->GetHandle());
        mClock = gdk_window_get_frame_clock(top);
        mPainted = g_signal_connect(mClock, "after-paint", G_CALLBACK(&ScreenWatcher::AfterPaint), this);
    }
    void Stop()
    {
        if (!mWatching)
            return;
        mWatching = false;
        wxEvtHandler::RemoveFilter(this);
        g_signal_handler_disconnect(mClock, mPainted);
    }
    const std::vector<Frame>& Frames() const { return mFrames; }

    int FilterEvent(wxEvent&) override
    {
        Look();
        return Event_Skip;
    }

    // Reads the screen if it changed since the last look.
    void Look()
    {
        if (mLooking || !mDisplay)
            return;
        mLooking = true;
        gdk_display_sync(gdk_display_get_default());
        XSync(mDisplay, False);
        bool damaged = false;
        while (XPending(mDisplay))
        {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type == mDamageEvent + XDamageNotify)
                damaged = true;
        }
        if (damaged)
        {
            XDamageSubtract(mDisplay, mDamage, 0, 0);
            Read();
        }
        mLooking = false;
    }

private:
    static void AfterPaint(GdkFrameClock*, gpointer self) { static_cast<ScreenWatcher*>(self)->Look(); }

    void Read()
    {
        XWindowAttributes root;
        XGetWindowAttributes(mDisplay, mRoot, &root);
        XImage* image = XGetImage(mDisplay, mRoot, 0, 0, unsigned(root.width), unsigned(root.height), AllPlanes,
                                  ZPixmap);
        if (!image)
            return;
        Frame frame;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
            {
                const unsigned long p = XGetPixel(image, x, y);
                const int r = int((p >> 16) & 0xff), g = int((p >> 8) & 0xff), b = int(p & 0xff);
                const int spread = std::max({r, g, b}) - std::min({r, g, b});
                if (spread > 48)
                    ++frame.modelPixels;
            }
        XDestroyImage(image);
        mFrames.push_back(frame);
    }

    Display* mDisplay = nullptr;
    Window mRoot = 0;
    Damage mDamage = 0;
    int mDamageEvent = 0;
    bool mWatching = false;
    bool mLooking = false;
    GdkFrameClock* mClock = nullptr;
    gulong mPainted = 0;
    std::vector<Frame> mFrames;
};

class LayoutChangeFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mSaved = GetDocumentSettings();
        // The step alone: the events follow each other without a transition.
        GetDocumentSettings().enableTransitions = false;
        KeepLayoutWhenOpening() = false;
        CPolyDoc::UseManualTourTimer(true);
        ClearUndoList();
        mDocument = std::make_unique<CPolyDoc>();
        mFrame = new CMainFrame(mDocument.get());
        mFrame->SetSize(40, 40, 900, 700);
        wxTheApp->SetTopWindow(mFrame);
        mFrame->Show();
        PumpEventsUntil([this] { return mFrame->IsShownOnScreen() && mFrame->GetClientSize().x > 800; });
        Pump();
        if (std::getenv(kOnDesktop))
        {
            // Started once the main window is up, as a desktop's manager takes over a program's
            // window; managed, the window has the manager's frame around it.
            mManager = std::make_unique<WindowManager>();
            if (!mManager->WaitReady())
                GTEST_SKIP() << "needs openbox";
            GdkWindow* window = gtk_widget_get_window(mFrame->GetHandle());
            PumpEventsUntil([&] {
                GdkRectangle r;
                gdk_window_get_frame_extents(window, &r);
                return wxSize(r.width, r.height) != mFrame->GetSize();
            });
            Pump();
        }
    }
    void TearDown() override
    {
        if (!mDocument)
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
        mManager.reset();
    }

    static void Pump() { PumpEventsUntil([] { return false; }, 10); }

    void RunCommand(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(event);
    }

    // Every pane has drawn and the panes of the layout left are gone.
    bool Settled() const
    {
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            if (auto* pane = dynamic_cast<OpenGLView*>(v); !pane || !pane->HasShownFrame())
                return false;
        int panes = 0;
        for (const wxWindow* w : mFrame->GetChildren())
            if (dynamic_cast<const NewView*>(w) || dynamic_cast<const NewSplitter*>(w))
                ++panes;
        return panes == 1;
    }

    void AddEvent(const char* model, int layout)
    {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(model, nullptr, false))) << model;
        mFrame->SetLayout(layout);
        Pump();
        if (layout == kLayout2)
            dynamic_cast<ModelPane*>(NewView::FindView(1))->SetViewType(kViewTypeDual, false);
        ASSERT_NE(mDocument->AddToTour(), nullptr);
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    std::unique_ptr<CPolyDoc> mDocument;
    CMainFrame* mFrame = nullptr;
    std::unique_ptr<WindowManager> mManager;
};
}  // namespace

// Cube and octahedron in two panes, the dodecahedron in one, the cuboctahedron in three: each step,
// forward or back and round the ends, brings another layout.
TEST_F(LayoutChangeFramesTest, EveryFrameBetweenEventsOfOtherLayoutsShowsAModel)
{
    const struct
    {
        const char* model;
        int layout;
    } kEvents[] = {{"4.4.4", kLayout2}, {"5.5.5", kLayout1}, {"Cuboctahedron", kLayout3Equal}};
    for (const auto& e : kEvents)
        ASSERT_NO_FATAL_FAILURE(AddEvent(e.model, e.layout));
    RunCommand(kCmdFirstTourEvent);
    RunCommand(kCmdFullScreen);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // Under a window manager wx may place the window wrongly in its own books; its size is right.
    ASSERT_TRUE(PumpEventsUntil([&] { return mFrame->IsFullScreen() && mFrame->GetSize() == screen.GetSize(); }));
    ASSERT_TRUE(PumpEventsUntil([this] { return Settled(); }));

    ScreenWatcher watcher;
    ASSERT_TRUE(watcher.IsOk()) << "the X server has no damage reports";
    // Forward round the tour (Page Down), then back round it (Page Up).
    const int count = int(std::size(kEvents));
    int at = 0;
    for (const int command : {kCmdNextTourEvent, kCmdPreviousTourEvent})
        for (int step = 0; step < count; ++step)
        {
            at = (at + (command == kCmdNextTourEvent ? 1 : count - 1)) % count;
            const auto& e = kEvents[at];
            SCOPED_TRACE(testing::Message() << (command == kCmdNextTourEvent ? "forward" : "back") << " to "
                                            << e.model << " in " << GetPaneLayout(e.layout).PaneCount() << " panes");
            watcher.Start();
            RunCommand(command);
            EXPECT_TRUE(PumpEventsUntil([&] { return GetCurrentLayoutIndex() == e.layout && Settled(); }));
            watcher.Stop();
            // The screen changed on the way: what it showed was read.
            ASSERT_FALSE(watcher.Frames().empty());
            const long least = long(screen.width) * screen.height / 100;
            for (size_t i = 0; i < watcher.Frames().size(); ++i)
                EXPECT_GT(watcher.Frames()[i].modelPixels, least)
                    << "frame " << i << " of " << watcher.Frames().size();
            EXPECT_TRUE(mFrame->IsFullScreen());
        }
}

// The same steps on a desktop: a window manager takes the full screen over. wx keeps what it learns
// from a manager for the rest of the process, so the desktop runs in a process and on a display of
// its own.
TEST(DesktopRunsTheLayoutChangeFramesTest, EveryFrameShowsAModelUnderAWindowManager)
{
    if (std::getenv(kOnDesktop))
        GTEST_SKIP() << "this is the run it starts";
    RunOnADesktopOfItsOwn(kOnDesktop, "LayoutChangeFramesTest.*");
}
}  // namespace layout_change_frames_test
