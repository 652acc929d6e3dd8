#pragma once

#include <functional>

// GUI tests run inside one wx application started by WxTestMain (under Xvfb in the test runs). A
// fixture skips when there is no display. A failed wx assert, or a critical message of the toolkit
// (GLib's log), fails the running test.
bool WxTestAppRunning();

// While one lives, toolkit criticals are only printed: for a test that raises one on purpose.
class AllowToolkitCriticals
{
public:
    AllowToolkitCriticals();
    ~AllowToolkitCriticals();
    AllowToolkitCriticals(const AllowToolkitCriticals&) = delete;
    AllowToolkitCriticals& operator=(const AllowToolkitCriticals&) = delete;
};

// Handles pending window-system events until done() answers true, at most `rounds` rounds; true when
// done. For waiting on the window system (a window mapped, a first paint), never for timing.
bool PumpEventsUntil(const std::function<bool()>& done, int rounds = 2000);
