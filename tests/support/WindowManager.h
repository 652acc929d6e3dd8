#pragma once

#include "support/WxTestApp.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// openbox managing the tests' own display while it lives; nothing when it is missing.
class WindowManager
{
public:
    WindowManager()
    {
        char arg0[] = "openbox";
        char* argv[] = {arg0, nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&mPid, "openbox", &actions, nullptr, argv, environ) != 0)
            mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~WindowManager()
    {
        if (mPid > 0)
        {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // The manager owns the screen once it has set its check window on the root.
    bool WaitReady() const
    {
        if (mPid <= 0)
            return false;
        GdkScreen* screen = gdk_screen_get_default();
        return PumpEventsUntil(
            [screen] {
                return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE"));
            },
            200000);
    }

private:
    pid_t mPid = -1;
};

// Runs the tests the filter names again, in a process of their own on a display of their own, with
// the variable flag set so that they start a window manager: wx keeps what it learns from a manager
// for the rest of the process. The run must pass its tests; it is skipped without openbox.
inline void RunOnADesktopOfItsOwn(const char* flag, const char* filter)
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const std::string command = std::string(flag) + "=1 '" + ORVANE_DISPLAY_RUNNER + "' '" + self +
                                "' --gtest_filter=" + filter + " 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, child)) > 0;)
        output.append(buffer, n);
    const int status = pclose(child);
    EXPECT_EQ(status, 0) << output;
    if (output.find("needs openbox") != std::string::npos)
        GTEST_SKIP() << "needs openbox";
    // Its tests ran, every one of them passing.
    EXPECT_NE(output.find("[       OK ]"), std::string::npos) << output;
    EXPECT_EQ(output.find("[  FAILED  ]"), std::string::npos) << output;
}
