// A long command run from the main window as the program runs it, with the program's own dialogs: the
// progress window is drawn on the screen while the work goes on, and a click on its Cancel ends the
// command with the old model kept.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/UndoList.h"
#include "kernel/Progress.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "platform/NumberDialog.h"
#include "platform/WxUserServices.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>

namespace long_command_window_test
{
namespace
{
// The program's services, with a look at every pump of the progress window.
class WatchedServices : public WxUserServices
{
public:
    std::function<void()> afterPump;

    ProgressInput PumpProgressWindow() override
    {
        const ProgressInput input = WxUserServices::PumpProgressWindow();
        if (afterPump)
            afterPump();
        return input;
    }
};

wxTopLevelWindow* FindProgressWindow()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(w);
            tlw && tlw->GetTitle() == "Processing..." && !tlw->IsBeingDeleted())
            return tlw;
    return nullptr;
}

// What the screen shows in a rectangle: the shares of light pixels (a window's face, a button's) and of
// dark ones (words). A window that was never drawn is black all over.
struct ScreenShare
{
    double light = 0.0;
    double dark = 0.0;
};

ScreenShare ReadScreen(const wxRect& screenRect)
{
    wxScreenDC screen;
    wxBitmap shot(screenRect.width, screenRect.height);
    {
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, screenRect.width, screenRect.height, &screen, screenRect.x, screenRect.y);
    }
    const wxImage image = shot.ConvertToImage();
    int light = 0;
    int dark = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const int sum = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
            light += sum > 3 * 190 ? 1 : 0;
            dark += sum < 3 * 110 ? 1 : 0;
        }
    const double total = double(image.GetWidth()) * image.GetHeight();
    return {light / total, dark / total};
}

class LongCommandWindowTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSavedSettings = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        mPreviousServices = SetServices(&mServices);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            SetServices(mPreviousServices);
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSavedSettings;
        }
        MainFrameFixture::TearDown();
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    WatchedServices mServices;
    UserServices* mPreviousServices = nullptr;
    DocumentSettings mSavedSettings;
};
}  // namespace

// The geodesic sphere of frequency 200 works long enough to be cancelled. The progress clock runs ahead,
// so the window opens at the first report; its pumps then wait on the X server until the window is
// drawn, however busy the machine: the test looks at it, then clicks its Cancel.
TEST_F(LongCommandWindowTest, TheProgressWindowIsDrawnAndItsCancelEndsTheCommand)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
    ClearUndoList();

    static int64_t now = 0;
    const ProgressClock previousClock = SetProgressClock([] { return now += 2000; });
    bool looked = false;
    bool clicked = false;
    int waitedPumps = 0;
    ScreenShare whole;
    ScreenShare caption;
    ScreenShare cancel;
    mServices.afterPump = [&] {
        wxTopLevelWindow* window = FindProgressWindow();
        if (clicked || !window)
            return;
        auto* button = dynamic_cast<wxButton*>(window->FindWindow(wxID_CANCEL));
        wxStaticText* text = nullptr;
        for (wxWindow* child : window->GetChildren())
            if (!text)
                text = dynamic_cast<wxStaticText*>(child);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->GetLabel().empty());
        // Drawn: light, with the caption's and the button's words dark on it. A window never drawn is black
        // and ends the wait only at its bound.
        const auto drawn = [&] {
            if (!gtk_widget_get_mapped(window->GetHandle()) || !gtk_widget_get_mapped(button->GetHandle()))
                return false;
            whole = ReadScreen(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
            caption = ReadScreen(text->GetScreenRect());
            cancel = ReadScreen(button->GetScreenRect());
            if (whole.light <= 0.5)
                return false;
            for (const ScreenShare& share : {caption, cancel})
                if (share.light <= 0.5 || share.dark <= 0.01)
                    return false;
            return true;
        };
        // The program's own pump is to draw it: until it has, each pump waits for the X server to have
        // done what was asked, so the window's map and paint go on while the work does.
        if (!drawn() && ++waitedPumps < 60000)
        {
            gdk_display_sync(gdk_display_get_default());
            return;
        }
        looked = true;
        DialogDriver::Click(button);
        clicked = true;
    };

    // The command runs as a menu's or key's does: in a handler the running event loop calls, with the
    // program's prompt answered on the screen.
    DialogDriver driver({DialogDriver::On<NumberDialog>([](NumberDialog& prompt) {
        prompt.Edit()->ChangeValue("200");
        DialogDriver::Click(prompt.FindWindow(wxID_OK));
    })});
    wxGUIEventLoop loop;
    wxTheApp->CallAfter([&] {
        RunCommand(kCmdCreateGeodesicSphere);
        loop.Exit();
    });
    loop.Run();
    mServices.afterPump = nullptr;
    SetProgressClock(previousClock);

    EXPECT_EQ(driver.StepsDone(), 1u);
    EXPECT_FALSE(driver.TimedOut());
    ASSERT_TRUE(looked) << "the progress window was never drawn while the work went on (" << waitedPumps
                        << " pumps)";
    // It is light, and its caption and Cancel show their words.
    EXPECT_GT(whole.light, 0.5) << "window: dark share " << whole.dark;
    for (const auto& [part, share] : {std::pair{"caption", caption}, std::pair{"Cancel", cancel}})
    {
        EXPECT_GT(share.light, 0.5) << part << ": dark share " << share.dark;
        EXPECT_GT(share.dark, 0.01) << part << ": light share " << share.light;
    }

    EXPECT_EQ(GetCurrentPoly()->mFaces.mCount, 20) << "Cancel kept the icosahedron";
    EXPECT_EQ(GetCurrentPoly()->mVerts.mCount, 12);
    EXPECT_EQ(GetUndoStepCount(), 0);
    PumpEventsUntil([] { return FindProgressWindow() == nullptr; }, 200);
    EXPECT_EQ(FindProgressWindow(), nullptr) << "the window outlived the command";
}
}  // namespace long_command_window_test
