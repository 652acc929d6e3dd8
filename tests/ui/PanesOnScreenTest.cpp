// What the X server shows of the model panes, on a desktop with a window manager as a user has it:
// every pane drawn after a layout change and after menu commands, and each pane left as it was
// while a menu, the undo history or the image export dialog lies over part of it.
//
// The input goes through the X server (XTest), as a user's does. wx keeps what it learns from a
// window manager for the rest of the process, so the desktop runs in a process and on a display of
// its own: the test started by ctest runs this executable again for it.

#include "DesktopFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/ExportSettings.h"
#include "document/PolyApp.h"
#include "document/UndoList.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "platform/GLCanvasWindow.h"
#include "platform/ToolBarEx.h"
#include "render/OpenGLView.h"
#include "support/ModelUndoByCopy.h"
#include "support/WindowManager.h"
#include "view/PolyView.h"
#include "kernel/ViewTypes.h"

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace panes_on_screen_test
{
namespace
{
constexpr const char* kOnDesktop = "ORVANE_PANES_ON_SCREEN_DESKTOP";

// The screen as the X server holds it, read on a connection of the test's own. Its damage reports
// say when anything shown changed.
class Screen
{
public:
    Screen()
    {
        mDisplay = XOpenDisplay(nullptr);
        int error = 0;
        if (!mDisplay || !XDamageQueryExtension(mDisplay, &mDamageEvent, &error))
            return;
        mRoot = DefaultRootWindow(mDisplay);
        mDamage = XDamageCreate(mDisplay, mRoot, XDamageReportNonEmpty);
        XSync(mDisplay, False);
    }
    ~Screen()
    {
        if (!mDisplay)
            return;
        if (mDamage)
            XDamageDestroy(mDisplay, mDamage);
        XCloseDisplay(mDisplay);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    bool IsOk() const { return mDamage != 0; }

    // Whether what the screen shows changed since the last call; the program's requests are done
    // before the server is asked.
    bool Changed()
    {
        gdk_display_sync(gdk_display_get_default());
        XSync(mDisplay, False);
        bool damaged = false;
        while (XPending(mDisplay))
        {
            XEvent event;
            XNextEvent(mDisplay, &event);
            damaged = damaged || event.type == mDamageEvent + XDamageNotify;
        }
        if (damaged)
            XDamageSubtract(mDisplay, mDamage, 0, 0);
        return damaged;
    }

    // The pixels of a rectangle of the screen, row by row, as 0xRRGGBB.
    std::vector<uint32_t> Read(const wxRect& r) const
    {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(mDisplay, mRoot, r.x, r.y, unsigned(r.width), unsigned(r.height), AllPlanes,
                                  ZPixmap);
        if (!image)
            return pixels;
        pixels.reserve(size_t(r.width) * size_t(r.height));
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                pixels.push_back(uint32_t(XGetPixel(image, x, y) & 0xffffff));
        XDestroyImage(image);
        return pixels;
    }

private:
    Display* mDisplay = nullptr;
    Window mRoot = 0;
    Damage mDamage = 0;
    int mDamageEvent = 0;
};

// Where a GDK window lies on the screen, as the X server has it (not as wx believes).
wxRect OnScreen(GdkWindow* window)
{
    if (!window || !gdk_window_is_viewable(window))
        return wxRect();
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    return wxRect(x, y, gdk_window_get_width(window), gdk_window_get_height(window));
}

wxRect FrameOnScreen(wxWindow* window)
{
    GdkWindow* gdk = window->GetHandle() ? gtk_widget_get_window(window->GetHandle()) : nullptr;
    if (!gdk || !gdk_window_is_viewable(gdk))
        return wxRect();
    GdkRectangle r;
    gdk_window_get_frame_extents(gdk, &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

// The screen's rectangles of the program's pop-up windows now mapped: menus, lists, tooltips.
std::vector<wxRect> PopupsOnScreen()
{
    std::vector<wxRect> rects;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
    {
        GtkWidget* widget = GTK_WIDGET(w->data);
        if (gtk_window_get_window_type(GTK_WINDOW(widget)) == GTK_WINDOW_POPUP && gtk_widget_get_mapped(widget))
            rects.push_back(OnScreen(gtk_widget_get_window(widget)));
    }
    g_list_free(windows);
    return rects;
}

bool Inside(const std::vector<wxRect>& rects, int x, int y)
{
    for (const wxRect& r : rects)
        if (r.Contains(x, y))
            return true;
    return false;
}

bool Near(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 24)
            return false;
    return true;
}

// One pane's drawing area as the screen showed it.
struct PanePicture
{
    wxRect rect;
    std::vector<uint32_t> pixels;

    // The share of the pixels not of the area's commonest colour: about none for a bare area.
    double Drawn() const
    {
        std::map<uint32_t, long> counts;
        for (uint32_t p : pixels)
            ++counts[p];
        long most = 0;
        for (const auto& c : counts)
            most = std::max(most, c.second);
        return pixels.empty() ? 0.0 : 1.0 - double(most) / double(pixels.size());
    }

    // Whether the drawing, as far as it is in sight, stands in the middle of the area: as far from
    // its left edge as from its right, from its top as from its bottom. A drawing that runs past one
    // edge leaves room at the other.
    bool Centred(const std::vector<wxRect>& covered) const
    {
        std::map<uint32_t, long> counts;
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
                if (!Inside(covered, rect.x + x, rect.y + y))
                    ++counts[pixels[size_t(y) * size_t(rect.width) + size_t(x)]];
        uint32_t background = 0;
        long most = 0;
        for (const auto& c : counts)
            if (c.second > most)
            {
                most = c.second;
                background = c.first;
            }
        int left = rect.width, right = -1, top = rect.height, bottom = -1;
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
                if (!Inside(covered, rect.x + x, rect.y + y) &&
                    !Near(pixels[size_t(y) * size_t(rect.width) + size_t(x)], background))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        if (right < 0)
            return false;
        const auto even = [](int before, int after, int size) { return std::abs(before - after) <= size / 16 + 2; };
        return even(left, rect.width - 1 - right, rect.width) && even(top, rect.height - 1 - bottom, rect.height);
    }
};

// How two pictures of one area compare outside the covered rectangles.
struct Comparison
{
    long seen = 0;        // pixels not covered
    long different = 0;   // of those, changed
    double Changed() const { return seen ? double(different) / double(seen) : 0.0; }
};

Comparison Compare(const PanePicture& before, const PanePicture& now, const std::vector<wxRect>& covered)
{
    Comparison c;
    if (before.rect != now.rect || before.pixels.size() != now.pixels.size())
    {
        c.seen = c.different = 1;
        return c;
    }
    for (int y = 0; y < now.rect.height; ++y)
        for (int x = 0; x < now.rect.width; ++x)
        {
            if (Inside(covered, now.rect.x + x, now.rect.y + y))
                continue;
            ++c.seen;
            const size_t i = size_t(y) * size_t(now.rect.width) + size_t(x);
            if (!Near(before.pixels[i], now.pixels[i]))
                ++c.different;
        }
    return c;
}

// Runs a check on timer ticks, so that it goes on inside the loop of a pop-up menu or a modal dialog.
class Ticker : public wxTimer
{
public:
    explicit Ticker(std::function<bool()> tick) : mTick(std::move(tick)) { Start(2); }
    ~Ticker() override { Stop(); }
    bool Done() const { return mDone; }
    void Notify() override
    {
        if (!mDone && !mBusy)
        {
            mBusy = true;
            mDone = mTick();
            mBusy = false;
        }
    }

private:
    std::function<bool()> mTick;
    bool mDone = false;
    bool mBusy = false;
};

class PanesOnScreenTest : public DesktopFrameFixture
{
protected:
    void SetUp() override
    {
        SetUpOnDesktop(kOnDesktop, "DesktopRunsThePanesOnScreenTest");
        if (IsSkipped())
            return;
        // The export's preview keeps the panes' messages: only the pane exported from changes.
        mSavedExport = GetExportSettings();
        GetExportSettings().hideText = 0;
        ClearUndoList();
        // Constructions are undone as the program undoes them.
        InstallModelUndoByCopy();
        // The program's idle step: it draws the panes marked for drawing.
        wxTheApp->Bind(wxEVT_IDLE, &CPolyApp::HandleIdleEvent);
        mIdleBound = true;
        PumpEventsUntil([this] { return FrameOnScreen(mFrame).GetSize() != mFrame->GetSize(); }, 20000);
        mFrame->Raise();
        Pump();
        ASSERT_TRUE(mScreen.IsOk()) << "the X server has no damage reports";
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ClearUndoList();
            GetExportSettings() = mSavedExport;
        }
        if (mIdleBound)
        {
            wxTheApp->Unbind(wxEVT_IDLE, &CPolyApp::HandleIdleEvent);
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        }
        DesktopFrameFixture::TearDown();
    }

    static std::vector<OpenGLView*> GLPanes()
    {
        std::vector<OpenGLView*> panes;
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            if (auto* pane = dynamic_cast<OpenGLView*>(v))
                panes.push_back(pane);
        return panes;
    }

    static bool AnyDrawPending()
    {
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            if ((v->GetRedrawMarks() & NewView::kRedraw) && v->IsShownOnScreen())
                return true;
        return false;
    }

    std::vector<PanePicture> ReadPanes() const
    {
        std::vector<PanePicture> pictures;
        for (OpenGLView* pane : GLPanes())
        {
            PanePicture picture;
            picture.rect = OnScreen(pane->GetCanvas()->GTKGetDrawingWindow());
            if (!picture.rect.IsEmpty())
                picture.pixels = mScreen.Read(picture.rect);
            pictures.push_back(std::move(picture));
        }
        return pictures;
    }

    // Counts the checks in a row in which the screen did not change and nothing waited to be drawn.
    bool Quiet(int checks)
    {
        const bool changed = mScreen.Changed();
        const bool pending = AnyDrawPending();
        if (changed || pending)
            mQuiet = 0;
        else
            ++mQuiet;
        return mQuiet >= checks;
    }

    // The pointer out of the panes' way, over the menu bar's empty end.
    void PointerAside()
    {
        const wxRect frame = FrameOnScreen(mFrame);
        mInput.MouseMove(frame.GetRight() - 20, frame.y + 4);
    }

    // Waits until every pane shows a drawing and nothing is left to draw, or until the screen has
    // long been still without it.
    bool WaitPanesDrawn()
    {
        mQuiet = 0;
        bool drawn = false;
        PumpEventsUntil(
            [&] {
                if (Quiet(20))
                {
                    drawn = true;
                    for (const PanePicture& p : ReadPanes())
                        drawn = drawn && p.Drawn() > 0.01;
                }
                return drawn || mQuiet >= 1500;
            },
            100000);
        return drawn;
    }

    void Key(int key, int modifiers = 0)
    {
        mInput.Char(key, modifiers);
    }

    // Clicks a screen point with the pointer, as the user does.
    void ClickAt(wxPoint at, int button = wxMOUSE_BTN_LEFT)
    {
        mInput.MouseMove(at);
        Pump();
        mInput.MouseClick(button);
    }

    // The menu of the menu bar with this title.
    wxMenu* BarMenu(const char* title) const
    {
        wxMenuBar* bar = mFrame->GetMenuBar();
        const int index = bar->FindMenu(title);
        return index == wxNOT_FOUND ? nullptr : bar->GetMenu(size_t(index));
    }

    // Opens a menu of the bar with a click on its title.
    bool OpenBarMenu(const char* title)
    {
        wxMenu* menu = BarMenu(title);
        if (!menu || !menu->m_owner)
            return false;
        const wxRect r = OnScreen(gtk_widget_get_window(menu->m_owner));
        GtkAllocation a;
        gtk_widget_get_allocation(menu->m_owner, &a);
        ClickAt(wxPoint(r.x + a.x + a.width / 2, r.y + a.y + a.height / 2));
        return PumpEventsUntil([menu] { return gtk_widget_get_mapped(menu->m_menu); }, 20000);
    }

    // The item's widget once its menu is on the screen.
    static GtkWidget* ShownItem(wxMenu* menu, int id)
    {
        wxMenuItem* item = menu ? menu->FindItem(id) : nullptr;
        GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
        return widget && gtk_widget_get_mapped(widget) ? widget : nullptr;
    }

    // A command chosen from its menu of the bar, by the pointer.
    void Choose(const char* title, int id)
    {
        ASSERT_TRUE(OpenBarMenu(title)) << title;
        wxMenu* menu = BarMenu(title);
        ASSERT_TRUE(PumpEventsUntil([&] { return ShownItem(menu, id) != nullptr; }, 20000)) << title;
        GtkWidget* widget = ShownItem(menu, id);
        const wxRect r = OnScreen(gtk_widget_get_window(widget));
        GtkAllocation a;
        gtk_widget_get_allocation(widget, &a);
        ClickAt(wxPoint(r.x + a.x + a.width / 2, r.y + a.y + a.height / 2));
        PumpEventsUntil([&] { return !gtk_widget_get_mapped(menu->m_menu); }, 20000);
    }

    ExportSettings mSavedExport;
    Screen mScreen;
    wxUIActionSimulator mInput;
    int mQuiet = 0;
    bool mIdleBound = false;
};
}  // namespace

// Six panes from the start, then menu commands of several menus and their undoing: after each the
// X server shows every pane drawn.
TEST_F(PanesOnScreenTest, EveryPaneIsDrawnAfterCtrl6AndAfterMenuCommands)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Dodecahedron", nullptr, false)));
    Panes().front()->GetCanvas()->SetFocus();
    Pump();
    PointerAside();
    ASSERT_TRUE(WaitPanesDrawn());
    const struct
    {
        const char* step;
        std::function<void()> take;
    } kSteps[] = {
        {"Ctrl+6", [this] { Key('6', wxMOD_CONTROL); }},
        {"View > Dual All Views", [this] { Choose("View", kCmdDualAllViews); }},
        {"View > Dual All Views again", [this] { Choose("View", kCmdDualAllViews); }},
        {"Display > Show Symmetry Axes", [this] { Choose("Display", kCmdShowSymmetryAxes); }},
        {"Poly > Add Base Model and Dual", [this] { Choose("Poly", kCmdAddBaseAndDual); }},
        {"Poly > Create Convex Hull", [this] { Choose("Poly", kCmdCreateConvexHull); }},
        {"Ctrl+Z", [this] { Key('z', wxMOD_CONTROL); }},
        {"Edit > Undo", [this] { Choose("Edit", kCmdUndo); }},
    };
    for (const auto& s : kSteps)
    {
        SCOPED_TRACE(s.step);
        s.take();
        PointerAside();
        EXPECT_TRUE(WaitPanesDrawn());
        EXPECT_EQ(GetPaneLayout(GetCurrentLayoutIndex()).PaneCount(), 6);
        const std::vector<PanePicture> shown = ReadPanes();
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_GT(shown[i].Drawn(), 0.01) << "pane " << i << " is bare";
    }
}

// Each opened as the user opens it, in the layout the program starts with and in six panes: once
// the screen has settled, what shows of each pane around it is what showed before it opened. The
// export dialog previews the picture in the pane it exports: that pane shows the model fitted to
// it, the others stay as they were.
TEST_F(PanesOnScreenTest, PanesBehindMenusTheUndoListAndTheExportDialogStayDrawn)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Dodecahedron", nullptr, false)));
    // A step to undo, for the history list.
    RunCommand(kCmdAddBaseAndDual);
    ASSERT_TRUE(CanUndo());
    struct Opener
    {
        const char* name;
        int exportFrom;  // the view type of the pane exported from; 0 for none
        std::function<void()> open;
    };
    const Opener kOpeners[] = {
        {"the View menu", 0, [this] { ASSERT_TRUE(OpenBarMenu("View")); }},
        {"the Poly menu", 0, [this] { ASSERT_TRUE(OpenBarMenu("Poly")); }},
        {"the undo history", 0, [this] {
             CToolBarEx* bar = mFrame->GetToolBar(kMainToolBar);
             const wxRect tool = bar->GetToolRect(kCmdEditUndo);
             ASSERT_FALSE(tool.IsEmpty());
             ClickAt(bar->ClientToScreen(tool.GetPosition() + tool.GetSize() / 2), wxMOUSE_BTN_RIGHT);
         }},
        {"the export dialog", kViewTypePoly, [this] { Choose("File", kCmdExportImage); }},
    };
    for (const int layout : {GetCurrentLayoutIndex(), int(kLayout6)})
    {
        mFrame->SetLayout(layout);
        for (const Opener& o : kOpeners)
        {
            CPolyView* from = nullptr;
            for (NewView* v = NewView::GetFirstView(); v && o.exportFrom; v = v->next)
                if (auto* pane = dynamic_cast<CPolyView*>(v); pane && pane->GetViewType() == o.exportFrom)
                    from = pane;
            if (o.exportFrom && !from)
                continue;
            SCOPED_TRACE(testing::Message() << o.name << " over " << GLPanes().size() << " panes"
                                            << (from ? ", exporting from the pane of type " : "")
                                            << (from ? o.exportFrom : 0));
            (from ? static_cast<NewView*>(from) : Panes().front())->Activate(true);
            Panes().front()->GetCanvas()->SetFocus();
            PointerAside();
            ASSERT_TRUE(WaitPanesDrawn());
            const std::vector<OpenGLView*> panes = GLPanes();
            const std::vector<PanePicture> before = ReadPanes();
            std::vector<wxRect> covered;
            std::vector<PanePicture> behind;
            // Whether each pane shows what it should behind it.
            const auto right = [&](size_t i) {
                if (panes[i] == from)
                    return behind[i].Drawn() > 0.01 && behind[i].Centred(covered);
                return Compare(before[i], behind[i], covered).Changed() < 0.005;
            };
            bool matched = false;
            int unopened = 0;
            // Watched on timer ticks: the list and the dialog hold the program in loops of their own.
            mQuiet = 0;
            Ticker watch([&] {
                covered = PopupsOnScreen();
                for (wxWindow* top : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsShown())
                    {
                        // Taken aside by its title bar, as the user does to see the panes.
                        const wxRect frame = FrameOnScreen(mFrame);
                        const wxPoint aside(frame.GetRight() - 260, frame.GetBottom() - 180);
                        const wxRect placed = FrameOnScreen(dialog);
                        if (!placed.IsEmpty() && (std::abs(placed.x - aside.x) > 40 || std::abs(placed.y - aside.y) > 40))
                        {
                            dialog->Move(aside);
                            mQuiet = 0;
                            return false;
                        }
                        covered.push_back(FrameOnScreen(dialog));
                    }
                covered.erase(std::remove_if(covered.begin(), covered.end(), [](const wxRect& r) { return r.IsEmpty(); }),
                              covered.end());
                if (covered.empty())
                {
                    mQuiet = 0;
                    // Never opened: the checks below fail.
                    return ++unopened > 20000;
                }
                if (Quiet(20))
                {
                    behind = ReadPanes();
                    matched = behind.size() == before.size();
                    for (size_t i = 0; matched && i < behind.size(); ++i)
                        matched = right(i);
                }
                if (!matched && mQuiet < 1500)
                    return false;
                mInput.Char(WXK_ESCAPE);
                return true;
            });
            o.open();
            ASSERT_TRUE(PumpEventsUntil([&] { return watch.Done() && PopupsOnScreen().empty(); }, 100000));
            PumpEventsUntil([] {
                for (wxWindow* top : wxTopLevelWindows)
                    if (dynamic_cast<wxDialog*>(top) && top->IsShown())
                        return false;
                return true;
            }, 100000);
            EXPECT_TRUE(matched);
            ASSERT_EQ(behind.size(), before.size());
            for (size_t i = 0; i < behind.size(); ++i)
                EXPECT_TRUE(right(i)) << "pane " << i << ": " << Compare(before[i], behind[i], covered).different
                                      << " pixels changed; centred " << behind[i].Centred(covered);
        }
    }
}
}  // namespace

// Each case in a run of its own: the run must pass its one test.
TEST(DesktopRunsThePanesOnScreenTest, PanesAreDrawnAfterCtrl6AndMenuCommandsUnderAWindowManager)
{
    if (std::getenv(panes_on_screen_test::kOnDesktop))
        return;
    RunOnADesktopOfItsOwn(panes_on_screen_test::kOnDesktop, "PanesOnScreenTest.EveryPaneIsDrawn*");
}

TEST(DesktopRunsThePanesOnScreenTest, PanesStayDrawnBehindMenusAndDialogsUnderAWindowManager)
{
    if (std::getenv(panes_on_screen_test::kOnDesktop))
        return;
    RunOnADesktopOfItsOwn(panes_on_screen_test::kOnDesktop, "PanesOnScreenTest.PanesBehind*");
}
