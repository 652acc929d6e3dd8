// Starts the real program twice on one configuration folder: what the first run stores, the
// second run reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/inotify.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace settings_restart_test
{
namespace
{
// Waits on the X server's events until found() gives a window: each map, reparent, configure or
// property change among the screen's top windows is a moment to look again. A program that never
// shows ends the wait only at the test's time-out.
template <class Found>
Window WaitOnScreen(Display* display, Found found)
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask | PropertyChangeMask);
    XSync(display, False);
    Window window = 0;
    while (!(window = found()))
    {
        XEvent event;
        XNextEvent(display, &event);
    }
    return window;
}

// One round trip through the program's event loop: the toolkit answers the window manager's ping, to the
// root window, once it has handled what came before it. Needs WaitOnScreen's selection on the root.
void PingProgram(Display* display, Window client)
{
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = client;
    request.xclient.message_type = protocols;
    request.xclient.format = 32;
    request.xclient.data.l[0] = long(ping);
    request.xclient.data.l[1] = CurrentTime;
    request.xclient.data.l[2] = long(client);
    XSendEvent(display, client, False, NoEventMask, &request);
    XFlush(display);
    for (;;)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == protocols &&
            Atom(event.xclient.data.l[0]) == ping && Window(event.xclient.data.l[2]) == client)
            return;
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits on the file system's events until the file holds what done() asks: the program writes its
// settings as a new file renamed over the old one.
bool WaitForFile(const std::string& path, const std::function<bool(const std::string&)>& done)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    std::filesystem::create_directories(folder);
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
        return false;
    bool held = false;
    char events[4096];
    while (!(held = done(ReadFile(path))) && read(watch, events, sizeof events) > 0)
    {
    }
    close(watch);
    return held;
}

class SettingsRestart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (scripts/test runs the GUI tests under Xvfb)";
        char pattern[] = "/tmp/orvane-restart-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mDir = pattern;
    }
    void TearDown() override
    {
        if (!mDir.empty())
            std::filesystem::remove_all(mDir);
    }

    // Starts the program; its standard output goes to stdout.txt in mDir, its error output to
    // stderr.txt. With the first-frame
    // hook it closes once it has drawn its first frame. Environment entries with an empty value are
    // removed. The process id, or -1.
    pid_t Start(const std::vector<std::pair<std::string, std::string>>& vars, bool firstFrameHook)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& v : vars)
                replaced = replaced || entry.compare(0, v.first.size() + 1, v.first + "=") == 0;
            if (!replaced)
                env.push_back(entry);
        }
        // A sanitizer build reports the toolkit's own leaks at exit; those are not ours.
        if (!std::getenv("LSAN_OPTIONS"))
            env.push_back(std::string("LSAN_OPTIONS=suppressions=") + ORVANE_LSAN_SUPPRESSIONS +
                          ":print_suppressions=0");
        if (firstFrameHook)
            env.push_back("ORVANE_FIRST_FRAME_PPM=" + mDir + "/frame.ppm");
        env.push_back("ORVANE_FATAL_ASSERTS=1");
        // No test reaches the network: the check for a newer version at start has no address.
        env.push_back("ORVANE_UPDATE_SITE=");
        for (const auto& v : vars)
            if (!v.second.empty())
                env.push_back(v.first + "=" + v.second);
        std::vector<char*> envp;
        for (std::string& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);

        const std::string outPath = mDir + "/stdout.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string errPath = mDir + "/stderr.txt";
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::string exe = ORVANE_EXE;
        char* argv[] = {exe.data(), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? pid : -1;
    }

    // Runs the program until it has drawn its first frame and closed; its standard output goes to
    // mOutput.
    int Run(const std::vector<std::pair<std::string, std::string>>& vars)
    {
        const pid_t pid = Start(vars, true);
        if (pid < 0)
            return -2;
        // The program closes by itself once its first frame is drawn.
        int status = 0;
        waitpid(pid, &status, 0);
        mOutput = ReadFile(mDir + "/stdout.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
    }

    std::string mDir;
    std::string mOutput;
};
}  // namespace

namespace
{
// The value of name in the settings file's section, as written ("dword:00000001" or the text);
// empty when absent.
std::string StoredValue(const std::string& file, const std::string& section, const std::string& name)
{
    std::istringstream in(file);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line))
    {
        if (!line.empty() && line[0] == '[')
            inSection = line == "[" + section + "]";
        else if (inSection && line.compare(0, name.size() + 1, name + "=") == 0)
            return line.substr(name.size() + 1);
    }
    return std::string();
}

// Replaces (or adds) the value in the section.
std::string WithValue(const std::string& file, const std::string& section, const std::string& name,
                      const std::string& value)
{
    std::istringstream in(file);
    std::ostringstream out;
    std::string line;
    bool inSection = false;
    bool done = false;
    while (std::getline(in, line))
    {
        if (!line.empty() && line[0] == '[')
        {
            if (inSection && !done)
            {
                out << name << "=" << value << "\n";
                done = true;
            }
            inSection = line == "[" + section + "]";
        }
        else if (inSection && line.compare(0, name.size() + 1, name + "=") == 0)
        {
            line = name + "=" + value;
            done = true;
        }
        out << line << "\n";
    }
    if (!done)
        out << "[" << section << "]\n" << name << "=" << value << "\n";
    return out.str();
}

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

bool ReadPpm(const std::string& path, Image& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> image.width >> image.height >> maxValue) || magic != "P6" || maxValue != 255)
        return false;
    in.get();
    image.rgb.resize(size_t(image.width) * image.height * 3);
    return bool(in.read(reinterpret_cast<char*>(image.rgb.data()), std::streamsize(image.rgb.size())));
}

const char kSettings[] = "Software/OrvaneSoft/Orvane/Settings";

// A window's rectangle on the screen, right and bottom exclusive.
struct WindowPlacementRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WindowPlacementRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

void PrintTo(const WindowPlacementRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
}  // namespace

TEST_F(SettingsRestart, FirstRunStoresTheDefaultsAndThePlacementOnItsScreen)
{
    const std::string config = mDir + "/config";
    ASSERT_EQ(Run({{"XDG_CONFIG_HOME", config}, {"HOME", mDir}}), 0);
    const std::string file = ReadFile(config + "/orvane/orvane.conf");
    ASSERT_FALSE(file.empty());

    // A first start on the 1280 x 1024 test screen: 1000 x 800, centred.
    struct Expected
    {
        const char* name;
        const char* value;
    };
    const Expected kValues[] = {
        {"WindowPosLeft", "dword:0000008c"},   {"WindowPosTop", "dword:00000070"},
        {"WindowPosRight", "dword:00000474"},  {"WindowPosBottom", "dword:00000390"},
        {"WindowIsMaximised", "dword:00000000"}, {"Version", "dword:0000138c"},
        {"DistUnits", "dword:00000001"},       {"NetSpacing", "dword:00000237"},
        {"BGColor", "dword:00808080"},         {"MidsphereColor", "dword:00ffb200"},
        {"SphereRad", "dword:3ecccccd"},       {"TabSize", "dword:438dbb77"},
        {"MaxUndoSize", "dword:02000000"},     {"ExportNumRotations", "1/5"},
        {"ShowMessages", "dword:ffffffff"},    {"Geomag", "dword:00000000"},
    };
    for (const Expected& e : kValues)
        EXPECT_EQ(StoredValue(file, kSettings, e.name), e.value) << e.name;
    EXPECT_EQ(StoredValue(file, kSettings, "BrowseTour"), mDir + "/Documents/Orvane/Tour");
}

TEST_F(SettingsRestart, WhatOneRunStoresTheNextRunReads)
{
    const std::string config = mDir + "/config";
    const std::string path = config + "/orvane/orvane.conf";
    ASSERT_EQ(Run({{"XDG_CONFIG_HOME", config}, {"HOME", mDir}}), 0);

    // Settings the user changed in between: a unit, a background, a sphere size, a remembered
    // text, a cleared export folder, a window placed elsewhere (no narrower than its menu bar).
    std::string file = ReadFile(path);
    file = WithValue(file, kSettings, "DistUnits", "dword:00000003");
    file = WithValue(file, kSettings, "BGColor", "dword:00204060");
    file = WithValue(file, kSettings, "SphereRad", "dword:3e800000");
    file = WithValue(file, kSettings, "ExportAspect", "4/3");
    file = WithValue(file, kSettings, "BrowseExport", "");
    file = WithValue(file, kSettings, "WindowPosLeft", "dword:00000064");
    file = WithValue(file, kSettings, "WindowPosTop", "dword:00000032");
    file = WithValue(file, kSettings, "WindowPosRight", "dword:0000044c");
    file = WithValue(file, kSettings, "WindowPosBottom", "dword:0000028a");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file;
    }

    ASSERT_EQ(Run({{"XDG_CONFIG_HOME", config}, {"HOME", mDir}}), 0);
    const std::string second = ReadFile(path);
    EXPECT_EQ(StoredValue(second, kSettings, "DistUnits"), "dword:00000003");
    EXPECT_EQ(StoredValue(second, kSettings, "BGColor"), "dword:00204060");
    EXPECT_EQ(StoredValue(second, kSettings, "SphereRad"), "dword:3e800000");
    EXPECT_EQ(StoredValue(second, kSettings, "ExportAspect"), "4/3");
    // A blank export folder becomes the folder the program was started in.
    EXPECT_EQ(StoredValue(second, kSettings, "BrowseExport"), std::filesystem::current_path().string());
    // The window was placed where the settings said, and that is what it stored again.
    EXPECT_EQ(StoredValue(second, kSettings, "WindowPosLeft"), "dword:00000064");
    EXPECT_EQ(StoredValue(second, kSettings, "WindowPosTop"), "dword:00000032");
    EXPECT_EQ(StoredValue(second, kSettings, "WindowPosRight"), "dword:0000044c");
    EXPECT_EQ(StoredValue(second, kSettings, "WindowPosBottom"), "dword:0000028a");

    // The panes were cleared in the stored background: red 0x60, green 0x40, blue 0x20.
    Image image;
    ASSERT_TRUE(ReadPpm(mDir + "/frame.ppm", image));
    ASSERT_FALSE(image.rgb.empty());
    EXPECT_EQ(image.rgb[0], 0x60);
    EXPECT_EQ(image.rgb[1], 0x40);
    EXPECT_EQ(image.rgb[2], 0x20);
}

TEST_F(SettingsRestart, WithoutXdgConfigHomeTheFolderIsUnderHome)
{
    const std::string home = mDir + "/home";
    std::filesystem::create_directories(home);
    ASSERT_EQ(Run({{"XDG_CONFIG_HOME", ""}, {"HOME", home}}), 0);
    const std::string file = ReadFile(home + "/.config/orvane/orvane.conf");
    EXPECT_EQ(StoredValue(file, kSettings, "Version"), "dword:0000138c");
}

namespace
{
// One field of a pane in a stored docking state ("layout2|name=A;state=..;dir=..|...").
std::string PaneField(const std::string& state, const std::string& pane, const std::string& field)
{
    const size_t start = state.find("name=" + pane + ";");
    if (start == std::string::npos)
        return std::string();
    const std::string part = state.substr(start, state.find('|', start) - start);
    const size_t at = part.find(";" + field + "=");
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + field.size() + 2;
    return part.substr(from, part.find(';', from) - from);
}

std::string WithPaneField(std::string state, const std::string& pane, const std::string& field,
                          const std::string& value)
{
    const size_t start = state.find("name=" + pane + ";");
    const size_t end = state.find('|', start);
    const size_t at = state.find(";" + field + "=", start);
    if (start == std::string::npos || at == std::string::npos || at > end)
        return state;
    const size_t from = at + field.size() + 2;
    const size_t to = std::min(state.find(';', from), state.find('|', from));
    return state.replace(from, to - from, value);
}

// The toolkit's pane state bits.
constexpr unsigned kPaneFloating = 1;
constexpr unsigned kPaneHidden = 2;
}  // namespace

TEST_F(SettingsRestart, TheToolbarsComeBackWhereTheyWereLeft)
{
    const std::string config = mDir + "/config";
    const std::string path = config + "/orvane/orvane.conf";
    ASSERT_EQ(Run({{"XDG_CONFIG_HOME", config}, {"HOME", mDir}}), 0);
    std::string file = ReadFile(path);
    std::string state = StoredValue(file, kSettings, "BarState");
    ASSERT_EQ(state.compare(0, 8, "layout2|"), 0) << state;
    for (const char* bar : {"MainToolBar", "TourToolBar", "OptionToolBar", "ModeToolBar", "ViewToolBar"})
    {
        SCOPED_TRACE(bar);
        EXPECT_EQ(PaneField(state, bar, "dir"), "1");  // at the top
        EXPECT_EQ(std::stoul(PaneField(state, bar, "state")) & (kPaneFloating | kPaneHidden), 0u);
    }
    // The Tour toolbar beside the Main one, or in the row under it when the window is too narrow
    // for both.
    const int mainRow = std::stoi(PaneField(state, "MainToolBar", "row"));
    const int tourRow = std::stoi(PaneField(state, "TourToolBar", "row"));
    EXPECT_TRUE(tourRow == mainRow || tourRow == mainRow + 1) << mainRow << " " << tourRow;
    EXPECT_EQ(PaneField(state, "ModeToolBar", "row"), PaneField(state, "ViewToolBar", "row"));
    EXPECT_NE(PaneField(state, "MainToolBar", "row"), PaneField(state, "OptionToolBar", "row"));

    // The user floated the Option toolbar, docked the Mode toolbar on the left and hid the Tour toolbar.
    const unsigned option = std::stoul(PaneField(state, "OptionToolBar", "state"));
    state = WithPaneField(state, "OptionToolBar", "state", std::to_string(option | kPaneFloating));
    state = WithPaneField(state, "OptionToolBar", "floatx", "330");
    state = WithPaneField(state, "OptionToolBar", "floaty", "280");
    state = WithPaneField(state, "ModeToolBar", "dir", "4");
    state = WithPaneField(state, "ModeToolBar", "row", "0");
    const unsigned tour = std::stoul(PaneField(state, "TourToolBar", "state"));
    state = WithPaneField(state, "TourToolBar", "state", std::to_string(tour | kPaneHidden));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << WithValue(file, kSettings, "BarState", state);
    }

    ASSERT_EQ(Run({{"XDG_CONFIG_HOME", config}, {"HOME", mDir}}), 0);
    const std::string again = StoredValue(ReadFile(path), kSettings, "BarState");
    EXPECT_NE(std::stoul(PaneField(again, "OptionToolBar", "state")) & kPaneFloating, 0u);
    EXPECT_EQ(std::stoul(PaneField(again, "OptionToolBar", "state")) & kPaneHidden, 0u);
    EXPECT_EQ(PaneField(again, "OptionToolBar", "floatx"), "330");
    EXPECT_EQ(PaneField(again, "OptionToolBar", "floaty"), "280");
    EXPECT_EQ(PaneField(again, "ModeToolBar", "dir"), "4");
    EXPECT_NE(std::stoul(PaneField(again, "TourToolBar", "state")) & kPaneHidden, 0u);
    EXPECT_EQ(std::stoul(PaneField(again, "MainToolBar", "state")) & kPaneHidden, 0u);
}

TEST_F(SettingsRestart, TheModelInfoRowsOpenAsTheyWereLeft)
{
    const std::string config = mDir + "/config";
    const std::string path = config + "/orvane/orvane.conf";
    const std::string group = std::string(kSettings) + "/ExpandedInfoItems";
    ASSERT_EQ(Run({{"XDG_CONFIG_HOME", config}, {"HOME", mDir}}), 0);
    std::string file = ReadFile(path);
    EXPECT_EQ(StoredValue(file, group, "Base"), "dword:00000001");
    EXPECT_EQ(StoredValue(file, group, "Dual"), "dword:00000001");
    EXPECT_EQ(StoredValue(file, group, "NumBaseFaces"), "dword:00000000");
    EXPECT_EQ(StoredValue(file, kSettings, "TopInfoItem"), "Base");
    const std::string state = StoredValue(file, kSettings, "BarState");
    EXPECT_EQ(PaneField(state, "InfoBar", "dir"), "2");  // on the right
    EXPECT_EQ(std::stoul(PaneField(state, "InfoBar", "state")) & (kPaneFloating | kPaneHidden), 0u);

    // The user opened the face types and closed the dual.
    file = WithValue(file, group, "NumBaseFaces", "dword:00000001");
    file = WithValue(file, group, "Dual", "dword:00000000");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file;
    }
    ASSERT_EQ(Run({{"XDG_CONFIG_HOME", config}, {"HOME", mDir}}), 0);
    file = ReadFile(path);
    EXPECT_EQ(StoredValue(file, group, "NumBaseFaces"), "dword:00000001");
    EXPECT_EQ(StoredValue(file, group, "Dual"), "dword:00000000");
    EXPECT_EQ(StoredValue(file, group, "Base"), "dword:00000001");
}
}  // namespace settings_restart_test

namespace settings_restart_test
{
TEST_F(SettingsRestart, SettingsChangedWhileRunningSurviveAKilledProgram)
{
    const std::string config = mDir + "/config";
    const std::string path = config + "/orvane/orvane.conf";
    ASSERT_EQ(Run({{"XDG_CONFIG_HOME", config}, {"HOME", mDir}}), 0);
    EXPECT_EQ(StoredValue(ReadFile(path), kSettings, "KeepLayoutOnOpen"), "dword:00000000");

    // A blank export folder, which the program makes the folder it starts in, and an option.
    std::string file = ReadFile(path);
    file = WithValue(file, kSettings, "BrowseExport", "");
    file = WithValue(file, kSettings, "KeepLayoutOnOpen", "dword:00000001");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file;
    }

    // The program runs on without closing and is killed once the change is in the file.
    const pid_t pid = Start({{"XDG_CONFIG_HOME", config}, {"HOME", mDir}}, false);
    ASSERT_GT(pid, 0);
    const std::string folder = std::filesystem::current_path().string();
    WaitForFile(path, [&](const std::string& file) { return StoredValue(file, kSettings, "BrowseExport") == folder; });
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));

    const std::string stored = ReadFile(path);
    EXPECT_EQ(StoredValue(stored, kSettings, "BrowseExport"), folder);
    EXPECT_EQ(StoredValue(stored, kSettings, "KeepLayoutOnOpen"), "dword:00000001");
    EXPECT_EQ(StoredValue(stored, kSettings, "Version"), "dword:0000138c");
    // The file was replaced whole: no half-written or temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(config + "/orvane"))
    {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}
}  // namespace settings_restart_test

namespace settings_restart_test
{
namespace
{
// The program's shown main window among the screen's top windows, by its process id; 0 when it is
// not there yet.
Window FindProgramWindow(Display* display, pid_t pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Window root = DefaultRootWindow(display), parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) != Success)
            continue;
        XWindowAttributes attributes;
        // Format 32 comes as longs.
        if (data && items == 1 && format == 32 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.width > 500)
            found = children[i];
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return found;
}
}  // namespace

// The window moved while the program runs: its new place is stored before the program is killed.
TEST_F(SettingsRestart, TheWindowPlacementSurvivesAKilledProgram)
{
    const std::string config = mDir + "/config";
    const std::string path = config + "/orvane/orvane.conf";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const pid_t pid = Start({{"XDG_CONFIG_HOME", config}, {"HOME", mDir}}, false);
    ASSERT_GT(pid, 0);
    const Window window = WaitOnScreen(display, [&] { return FindProgramWindow(display, pid); });
    // Moved as a window manager would: 1000 x 800 at (100, 50).
    XMoveWindow(display, window, 100, 50);
    XFlush(display);
    WaitForFile(path, [](const std::string& file) {
        return StoredValue(file, kSettings, "WindowPosLeft") == "dword:00000064";
    });
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    XCloseDisplay(display);
    ASSERT_NE(window, 0u) << "the program's window did not show";
    EXPECT_TRUE(WIFSIGNALED(status));

    const std::string stored = ReadFile(path);
    EXPECT_EQ(StoredValue(stored, kSettings, "WindowPosLeft"), "dword:00000064");
    EXPECT_EQ(StoredValue(stored, kSettings, "WindowPosTop"), "dword:00000032");
    EXPECT_EQ(StoredValue(stored, kSettings, "WindowPosRight"), "dword:0000044c");
    EXPECT_EQ(StoredValue(stored, kSettings, "WindowPosBottom"), "dword:00000352");
    EXPECT_EQ(StoredValue(stored, kSettings, "WindowIsMaximised"), "dword:00000000");
}
}  // namespace settings_restart_test

namespace settings_restart_test
{
namespace
{
// A screen of its own with a window manager on it, as a user's desktop has: the manager places
// windows that give no place of their own, draws frames and tells their size. Nothing when Xvfb or
// the window manager (openbox) is missing.
class Desktop
{
public:
    Desktop(int width, int height)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", size, "-nolisten", "tcp"};
        mServer = Spawn(args, {});
        close(fds[1]);
        char text[32] = {};
        const ssize_t got = mServer > 0 ? read(fds[0], text, sizeof text - 1) : -1;
        close(fds[0]);
        if (got <= 0)
            return;
        mDisplay = ":" + std::to_string(std::atoi(text));
        mManager = Spawn({"openbox"}, {"DISPLAY=" + mDisplay});
        // The manager owns the screen once it has set its check window.
        Display* display = XOpenDisplay(mDisplay.c_str());
        if (display && mManager > 0)
            WaitOnScreen(display, [display] { return Window(ManagerReady(display) ? 1 : 0); });
        mReady = display && mManager > 0 && ManagerReady(display);
        if (display)
            XCloseDisplay(display);
    }
    ~Desktop()
    {
        for (pid_t pid : {mManager, mServer})
            if (pid > 0)
            {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
    }
    bool Ready() const { return mReady; }
    const std::string& Name() const { return mDisplay; }

private:
    static pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
    {
        // An entry given replaces the inherited one of its name (the display the tests run on).
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
        {
            const std::string entry = *e;
            bool replaced = false;
            for (const std::string& extra : extraEnv)
                replaced = replaced || entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
            if (!replaced)
                env.push_back(entry);
        }
        for (const std::string& e : extraEnv)
            env.push_back(e);
        std::vector<char*> envp;
        for (std::string& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? pid : -1;
    }
    static bool ManagerReady(Display* display)
    {
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool ready = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                              &type, &format, &items, &after, &data) == Success &&
                           items == 1;
        if (data)
            XFree(data);
        return ready;
    }

    pid_t mServer = -1;
    pid_t mManager = -1;
    std::string mDisplay;
    bool mReady = false;
};

// The program's shown main window among the window manager's frames: a top window whose own window
// carries the program's process id.
Window FindManagedProgramWindow(Display* display, pid_t pid, Window parent)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        if (parent != DefaultRootWindow(display))
        {
            const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XWindowAttributes attributes;
            if (pidAtom != None &&
                XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid &&
                XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                attributes.width > 500)
                found = children[i];
            if (data)
                XFree(data);
        }
        if (!found)
            found = FindManagedProgramWindow(display, pid, children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

// The outer rectangle of the window with its frame, as the window manager tells it.
WindowPlacementRect FrameRect(Display* display, Window window)
{
    WindowPlacementRect r;
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return r;
    long extents[4] = {0, 0, 0, 0};
    const Atom atom = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (atom != None &&
        XGetWindowProperty(display, window, atom, 0, 4, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data && items == 4)
        for (int i = 0; i < 4; ++i)
            extents[i] = reinterpret_cast<long*>(data)[i];
    if (data)
        XFree(data);
    r.left = x - int(extents[0]);
    r.top = y - int(extents[2]);
    r.right = x + attributes.width + int(extents[1]);
    r.bottom = y + attributes.height + int(extents[3]);
    return r;
}

// Asks the window to close as the window manager's close button does.
void AskToClose(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

std::string Dword(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "dword:%08x", unsigned(value));
    return text;
}

// The window manager's clients from the bottom of the stack to the top.
std::vector<Window> ClientsBottomToTop(Display* display)
{
    std::vector<Window> clients;
    const Atom atom = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", True);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (atom != None && XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_WINDOW,
                                           &type, &format, &items, &after, &data) == Success &&
        data)
        for (unsigned long i = 0; i < items; ++i)
            clients.push_back(Window(reinterpret_cast<unsigned long*>(data)[i]));
    if (data)
        XFree(data);
    return clients;
}

std::string WindowTitle(Display* display, Window window)
{
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

// The perspective with the named pane floating at that rectangle of the screen.
std::string WithPaneFloating(const std::string& perspective, const std::string& name, int x, int y, int w, int h)
{
    std::vector<std::string> panes;
    std::istringstream in(perspective);
    for (std::string pane; std::getline(in, pane, '|');)
        panes.push_back(pane);
    std::string out;
    for (std::string& pane : panes)
    {
        if (pane.compare(0, 5 + name.size() + 1, "name=" + name + ";") == 0)
        {
            std::istringstream fields(pane);
            std::string rebuilt;
            for (std::string field; std::getline(fields, field, ';');)
            {
                const std::string key = field.substr(0, field.find('='));
                const long value = std::atol(field.substr(field.find('=') + 1).c_str());
                if (key == "state")
                    field = "state=" + std::to_string(value | 1);  // floating
                else if (key == "floatx")
                    field = "floatx=" + std::to_string(x);
                else if (key == "floaty")
                    field = "floaty=" + std::to_string(y);
                else if (key == "floatw")
                    field = "floatw=" + std::to_string(w);
                else if (key == "floath")
                    field = "floath=" + std::to_string(h);
                rebuilt += field + ";";
            }
            pane = rebuilt;
        }
        out += (out.empty() ? "" : "|") + pane;
    }
    return out + "|";
}

class RestartOnADesktop : public SettingsRestart
{
protected:
    // Starts the program on the desktop, waits for its window and gives its frame's rectangle; closes
    // it as the user would when close is set, else kills it.
    bool ShowOnce(const Desktop& desktop, WindowPlacementRect& shown, bool close,
                  const std::function<void(Display*, Window, pid_t)>& look = nullptr)
    {
        Display* display = XOpenDisplay(desktop.Name().c_str());
        if (!display)
            return false;
        const pid_t pid =
            Start({{"XDG_CONFIG_HOME", mDir + "/config"}, {"HOME", mDir}, {"DISPLAY", desktop.Name()}}, false);
        if (pid <= 0)
        {
            XCloseDisplay(display);
            return false;
        }
        const Window window =
            WaitOnScreen(display, [&] { return FindManagedProgramWindow(display, pid, DefaultRootWindow(display)); });
        // Settled: the same rectangle before and after a round trip through the program's event loop, so
        // whatever placing it had queued, and the window manager's answer to it, has been done.
        WindowPlacementRect last = FrameRect(display, window);
        for (;;)
        {
            PingProgram(display, window);
            XSync(display, False);
            shown = FrameRect(display, window);
            if (shown == last)
                break;
            last = shown;
        }
        if (look)
            look(display, window, pid);
        int status = 0;
        if (close)
        {
            AskToClose(display, window);
            waitpid(pid, &status, 0);
        }
        if (pid > 0 && waitpid(pid, &status, WNOHANG) == 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        XCloseDisplay(display);
        return window != 0;
    }
    std::string Settings() const { return ReadFile(mDir + "/config/orvane/orvane.conf"); }
    void Store(int left, int top, int right, int bottom, int layout)
    {
        std::string file = Settings();
        file = WithValue(file, kSettings, "WindowPosLeft", Dword(left));
        file = WithValue(file, kSettings, "WindowPosTop", Dword(top));
        file = WithValue(file, kSettings, "WindowPosRight", Dword(right));
        file = WithValue(file, kSettings, "WindowPosBottom", Dword(bottom));
        file = WithValue(file, kSettings, "PaneLayout", Dword(layout));
        std::ofstream out(mDir + "/config/orvane/orvane.conf", std::ios::binary | std::ios::trunc);
        out << file;
    }
};
}  // namespace

// The window comes back where it was left, on a screen of the size it was left on and on another;
// it is closed as a user closes it, and what it stores then is where it was.
TEST_F(RestartOnADesktop, TheWindowComesBackWhereItWasLeftOnEveryScreenSize)
{
    struct Case
    {
        const char* name;
        int screenWidth, screenHeight;
        WindowPlacementRect left;      // as stored by the last run
        WindowPlacementRect expected;  // the frame shown
    };
    const Case cases[] = {
        {"top-left corner, 1280 x 800", 1280, 800, {0, 0, 1000, 736}, {0, 0, 1000, 736}},
        {"placed, 1280 x 800", 1280, 800, {100, 40, 1100, 700}, {100, 40, 1100, 700}},
        {"top-left corner, 1920 x 1080", 1920, 1080, {0, 0, 1300, 860}, {0, 0, 1300, 860}},
        {"placed, 1920 x 1080", 1920, 1080, {500, 120, 1800, 980}, {500, 120, 1800, 980}},
        // Left on the larger screen: on the smaller one the window is moved, then cut to fit.
        {"from 1920 x 1080 to 1280 x 800", 1280, 800, {500, 120, 1800, 980}, {0, 0, 1280, 800}},
        {"from 1920 x 1080, smaller, to 1280 x 800", 1280, 800, {900, 560, 1900, 1060}, {280, 300, 1280, 800}},
    };
    // A desktop and a first run serve every case of their screen size: the first run only writes the
    // settings a case then changes, and each start of a desktop or of the program costs seconds.
    std::map<std::pair<int, int>, std::unique_ptr<Desktop>> desktops;
    std::map<std::pair<int, int>, std::string> firstRuns;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::pair<int, int> size{c.screenWidth, c.screenHeight};
        std::unique_ptr<Desktop>& desktop = desktops[size];
        if (!desktop)
            desktop = std::make_unique<Desktop>(c.screenWidth, c.screenHeight);
        if (!desktop->Ready())
            GTEST_SKIP() << "needs Xvfb and openbox";
        std::filesystem::remove_all(mDir + "/config");
        WindowPlacementRect shown;
        // A first run writes the settings; the next starts from the placement left.
        std::string& firstRun = firstRuns[size];
        if (firstRun.empty())
        {
            ASSERT_TRUE(ShowOnce(*desktop, shown, true));
            firstRun = Settings();
            ASSERT_FALSE(firstRun.empty());
        }
        else
        {
            std::filesystem::create_directories(mDir + "/config/orvane");
            std::ofstream(mDir + "/config/orvane/orvane.conf", std::ios::binary) << firstRun;
        }
        Store(c.left.left, c.left.top, c.left.right, c.left.bottom, 3);
        ASSERT_TRUE(ShowOnce(*desktop, shown, true));
        EXPECT_EQ(shown, c.expected);
        const std::string stored = Settings();
        EXPECT_EQ(StoredValue(stored, kSettings, "WindowPosLeft"), Dword(shown.left));
        EXPECT_EQ(StoredValue(stored, kSettings, "WindowPosTop"), Dword(shown.top));
        EXPECT_EQ(StoredValue(stored, kSettings, "WindowPosRight"), Dword(shown.right));
        EXPECT_EQ(StoredValue(stored, kSettings, "WindowPosBottom"), Dword(shown.bottom));
        // The pane layout left is the one the window shows again.
        EXPECT_EQ(StoredValue(stored, kSettings, "PaneLayout"), Dword(3));
    }
}

// A floating Tour list left beside a maximised window comes back where it was, over the window: the
// window manager knows it as the main window's own.
TEST_F(RestartOnADesktop, AFloatingTourListComesBackOverTheMaximisedWindow)
{
    Desktop desktop(1280, 800);
    if (!desktop.Ready())
        GTEST_SKIP() << "needs Xvfb and openbox";
    std::filesystem::remove_all(mDir + "/config");
    WindowPlacementRect shown;
    ASSERT_TRUE(ShowOnce(desktop, shown, true));
    std::string file = Settings();
    const std::string docked = StoredValue(file, kSettings, "BarState");
    ASSERT_NE(docked.find("name=TourBar;"), std::string::npos) << docked;
    file = WithValue(file, kSettings, "BarState", WithPaneFloating(docked, "TourBar", 300, 250, 375, 250));
    file = WithValue(file, kSettings, "WindowIsMaximised", Dword(1));
    {
        std::ofstream out(mDir + "/config/orvane/orvane.conf", std::ios::binary | std::ios::trunc);
        out << file;
    }

    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        bool looked = false;
        ASSERT_TRUE(ShowOnce(desktop, shown, true, [&](Display* display, Window main, pid_t) {
            looked = true;
            // The list may be shown a moment after the main window has settled, and is mapped at the
            // screen's corner before the window manager places it.
            std::vector<Window> clients;
            const auto viewableTour = [&] {
                clients = ClientsBottomToTop(display);
                for (Window w : clients)
                {
                    XWindowAttributes attributes;
                    if (WindowTitle(display, w) != "Tour" || !XGetWindowAttributes(display, w, &attributes) ||
                        attributes.map_state != IsViewable)
                        continue;
                    const WindowPlacementRect placed = FrameRect(display, w);
                    if (placed.left != 0 || placed.top != 0)
                        return w;
                }
                return Window(0);
            };
            const Window tourWindow = WaitOnScreen(display, viewableTour);
            const auto mainAt = std::find(clients.begin(), clients.end(), main);
            ASSERT_NE(mainAt, clients.end());
            const auto tourAt = std::find(clients.begin(), clients.end(), tourWindow);
            ASSERT_NE(tourAt, clients.end()) << "no Tour window";
            EXPECT_GT(tourAt - clients.begin(), mainAt - clients.begin()) << "the Tour list is under the window";
            XWindowAttributes attributes;
            ASSERT_TRUE(XGetWindowAttributes(display, *tourAt, &attributes));
            EXPECT_EQ(attributes.map_state, IsViewable);
            const WindowPlacementRect tour = FrameRect(display, *tourAt);
            EXPECT_NEAR(tour.left, 300, 40);
            EXPECT_NEAR(tour.top, 250, 40);
            // The main window is maximised over the screen.
            EXPECT_GE(FrameRect(display, main).right - FrameRect(display, main).left, 1200);
        }));
        EXPECT_TRUE(looked);
        // Closed as the user closes it, the bar is stored floating again for the second run.
        EXPECT_NE(StoredValue(Settings(), kSettings, "BarState").find("floatx="), std::string::npos);
    }
}

// What the toolkit says at start: nothing is laid out in less room than it needs. The second start
// comes back to a placement the first one stored.
TEST_F(RestartOnADesktop, StartsWithoutGtkCriticalMessages)
{
    Desktop desktop(1280, 800);
    if (!desktop.Ready())
        GTEST_SKIP() << "needs Xvfb and openbox";
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        std::filesystem::remove(mDir + "/stderr.txt");
        WindowPlacementRect shown;
        ASSERT_TRUE(ShowOnce(desktop, shown, true));
        const std::string errors = ReadFile(mDir + "/stderr.txt");
        EXPECT_EQ(errors.find("Gtk-CRITICAL"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("Gtk-WARNING"), std::string::npos) << errors;
    }
}
}  // namespace settings_restart_test
