// Where the main window starts: the stored rectangle, or one centred on the desktop.

#include "kernel/MemorySettingsStore.h"
#include "kernel/Registry.h"
#include "platform/WindowPlacement.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>

// Declared at global scope beside WindowPlacement, so that EXPECT_EQ finds it by
// argument-dependent lookup from inside GoogleTest's own namespace. The same holds for PrintTo.
static bool operator==(const WindowPlacement& a, const WindowPlacement& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Makes a failed comparison print the four edges instead of the raw bytes of the struct.
static void PrintTo(const WindowPlacement& p, std::ostream* os)
{
    *os << "(" << p.left << ", " << p.top << ", " << p.right << ", " << p.bottom << ")";
}

namespace window_placement_test
{
namespace
{
class WindowPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both functions return references to state shared by the whole program. The tests assign
        // through them, so the values are copied here and put back in TearDown, which also runs
        // after a failed assertion or a skip.
        mSaved = StoredWindowPlacement();
        mShow = MainWindowShowCommand();
    }
    void TearDown() override
    {
        StoredWindowPlacement() = mSaved;
        MainWindowShowCommand() = mShow;
    }

    WindowPlacement mSaved;
    int mShow = kShowNormal;
    // Keeps settings in memory for the life of one test, so each test starts with nothing stored.
    ScopedMemorySettingsStore mStore;
    const RegistryApp mApp{"OrvaneSoft", "Orvane"};
};

}  // namespace

TEST(WindowPlacementDefaults, AreCentredOnTheDesktop)
{
    struct Case
    {
        int w, h;
        WindowPlacement expected;
    };
    // The edges are the centre less and plus half the size, each half truncated. For 1001 x 801
    // the size is cut to 937 x 737, with halves 468 and 368. Around the centre (500, 400) that
    // gives 32 to 968 and 32 to 768, one pixel less than the cut size each way.
    const Case kCases[] = {
        {1280, 1024, {140, 112, 1140, 912}},  // 1000 x 800
        {800, 600, {32, 32, 768, 568}},       // 736 x 536: the desktop less 64 pixels
        {1001, 801, {32, 32, 968, 768}},      // odd sizes: every half truncates
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CentredPlacement(0, 0, c.w, c.h, 1000, 800), c.expected) << c.w << " x " << c.h;
    // A desktop that does not start at the origin.
    EXPECT_EQ(CentredPlacement(100, 50, 1380, 1074, 1000, 800), (WindowPlacement{240, 162, 1240, 962}));
}

// A rectangle left on one screen size is shown whole on another, moved no more than needed; one the
// toolkit left of no use gives the centred default.
TEST(WindowPlacementFit, AStoredRectangleFitsTheDesktopItIsShownOn)
{
    struct Case
    {
        const char* name;
        WindowPlacement stored;
        WindowPlacement expected;
    };
    // A move keeps the size: 900 x 500 at (900, 500) ends 520 and 200 pixels too far, so it goes
    // to (380, 300). The last two rows fall back to the centred 1000 x 800, whose height is cut to
    // 800 - 64 = 736.
    const Case kCases[] = {
        {"on the desktop as it is", {0, 0, 1000, 736}, {0, 0, 1000, 736}},
        {"placed, left alone", {100, 40, 1100, 700}, {100, 40, 1100, 700}},
        {"past the right and bottom edges: moved back", {900, 500, 1800, 1000}, {380, 300, 1280, 800}},
        {"larger than the desktop: cut to it", {500, 120, 1800, 980}, {0, 0, 1280, 800}},
        {"above and left of the desktop", {-300, -50, 700, 450}, {0, 0, 1000, 500}},
        {"a few pixels, as a toolkit passes while laying out", {280, 64, 284, 92}, {140, 32, 1140, 768}},
        {"no area", {10, 10, 10, 500}, {140, 32, 1140, 768}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(FitPlacementToDesktop(c.stored, 0, 0, 1280, 800, 1000, 800), c.expected) << c.name;
    // A desktop that does not start at the origin.
    EXPECT_EQ(FitPlacementToDesktop({0, 0, 500, 400}, 100, 50, 1380, 1074, 1000, 800), (WindowPlacement{100, 50, 600, 450}));
}

TEST_F(WindowPlacementTest, AFirstStartIsCentredAndTheStoredPlacementWins)
{
    if (!WxTestAppRunning())
        GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
    const wxRect desktop = wxDisplay(0u).GetGeometry();
    MainWindowShowCommand() = kShowNormal;
    LoadWindowPlacement(mApp, 1000, 800);
    // GetRight and GetBottom give the last pixel inside the rectangle, while a placement's right
    // and bottom lie one past it: a desktop 1280 wide from 0 has GetRight 1279.
    EXPECT_EQ(StoredWindowPlacement(),
              CentredPlacement(desktop.x, desktop.y, desktop.GetRight() + 1, desktop.GetBottom() + 1, 1000, 800));
    EXPECT_EQ(MainWindowShowCommand(), kShowNormal);

    SaveWindowPlacement(mApp, WindowPlacement{10, 20, 610, 420}, true);
    // Set back to normal, so that the maximised state expected below can only come from the load.
    MainWindowShowCommand() = kShowNormal;
    LoadWindowPlacement(mApp, 1000, 800);
    EXPECT_EQ(StoredWindowPlacement(), (WindowPlacement{10, 20, 610, 420}));
    EXPECT_EQ(MainWindowShowCommand(), kShowMaximised);

    RegKeyPtr key = OpenRegKey(mApp, nullptr, "Settings");
    // Starts at a value that is neither 0 nor 1, so the 1 expected below must have been read from
    // the key.
    int maximised = -1;
    ASSERT_TRUE(RegReadInt(key.get(), "WindowIsMaximised", maximised));
    EXPECT_EQ(maximised, 1);
}

TEST_F(WindowPlacementTest, WithoutACompanyKeyNothingIsReadOrWritten)
{
    const RegistryApp none{"", "Orvane"};
    StoredWindowPlacement() = WindowPlacement();
    LoadWindowPlacement(none, 1000, 800);
    // These are the values of a default WindowPlacement: without a company the load does not even
    // set the centred default that a first start gets.
    EXPECT_EQ(StoredWindowPlacement(), (WindowPlacement{20, 20, 200, 200}));
    SaveWindowPlacement(none, WindowPlacement{1, 2, 3, 4}, false);
    EXPECT_FALSE(mStore.store.KeyExists("Software\\OrvaneSoft\\Orvane\\Settings"));
}

TEST_F(WindowPlacementTest, AWindowTakesTheStoredPlacement)
{
    if (!WxTestAppRunning())
        GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
    // Edges, not a size: 560 - 60 and 470 - 70 give the 500 x 400 expected below.
    StoredWindowPlacement() = WindowPlacement{60, 70, 560, 470};
    MainWindowShowCommand() = kShowNormal;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "placed");
    ApplyWindowPlacement(*frame);
    frame->Show();
    // The window manager may place the window some time after Show, so the wait is for the
    // position as well as for the window being visible.
    PumpEventsUntil([frame] { return frame->IsShownOnScreen() && frame->GetPosition() == wxPoint(60, 70); });
    EXPECT_EQ(frame->GetRect(), wxRect(60, 70, 500, 400));
    EXPECT_FALSE(frame->IsMaximized());
    frame->Destroy();
    // Lets the delayed deletion of the frame happen before the next test starts.
    PumpEventsUntil([] { return false; }, 5);
}
}  // namespace window_placement_test
