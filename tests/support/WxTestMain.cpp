// The main of the GUI test executables: starts wx when there is a display and tests are run (not
// when they are only listed), then runs the tests.

#include "platform/WxSupport.h"
#include "support/WxTestApp.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <gdk/gdk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
bool gRunning = false;
int gCriticalsAllowed = 0;
std::string gCriticalsOutsideTests;

// A toolkit critical is a widget misused or laid out in less room than it needs: it fails the test
// that caused it, and the run when no test was running. Every message, structured or not, passes the
// writer.
GLogWriterOutput FailOnCritical(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data)
{
    if ((level & G_LOG_LEVEL_CRITICAL) && gCriticalsAllowed == 0)
    {
        std::string domain;
        std::string message;
        for (gsize i = 0; i < count; ++i)
        {
            const std::string key = fields[i].key;
            if (fields[i].length < 0 && (key == "GLIB_DOMAIN" || key == "MESSAGE"))
                (key == "MESSAGE" ? message : domain) = static_cast<const char*>(fields[i].value);
        }
        const std::string text = domain + "-CRITICAL: " + message;
        if (::testing::UnitTest::GetInstance()->current_test_info())
            ADD_FAILURE() << text;
        else
            gCriticalsOutsideTests += text + "\n";
    }
    return g_log_writer_default(level, fields, count, data);
}

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE() << "wx assert failed: " << file.utf8_string() << "(" << line << ") in " << func.utf8_string()
                  << ": " << cond.utf8_string() << " " << msg.utf8_string();
}
}  // namespace

bool WxTestAppRunning()
{
    return gRunning;
}

AllowToolkitCriticals::AllowToolkitCriticals()
{
    ++gCriticalsAllowed;
}

AllowToolkitCriticals::~AllowToolkitCriticals()
{
    --gCriticalsAllowed;
}

bool PumpEventsUntil(const std::function<bool()>& done, int rounds)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (int i = 0; i < rounds; ++i)
    {
        if (done())
            return true;
        while (loop.Pending())
            loop.Dispatch();
        loop.YieldFor(wxEVT_CATEGORY_ALL);
        if (wxTheApp)
            wxTheApp->ProcessIdle();
        // A round ends once the X server has done what was asked of it: on a busy machine a map or a
        // resize then still arrives within the rounds a quiet one needs.
        if (GdkDisplay* display = gdk_display_get_default())
            gdk_display_sync(display);
        wxMilliSleep(1);
    }
    return done();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_log_set_writer_func(FailOnCritical, nullptr, nullptr);
    if (!GTEST_FLAG_GET(list_tests) && std::getenv("DISPLAY"))
    {
        PreferX11Backend();
        wxApp::SetInstance(new wxApp());
        if (wxEntryStart(argc, argv) && wxTheApp->CallOnInit())
        {
            delete wxLog::SetActiveTarget(new wxLogStderr);
            wxSetAssertHandler(FailOnAssert);
            gRunning = true;
        }
    }
    int result = RUN_ALL_TESTS();
    if (gRunning)
    {
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    if (!gCriticalsOutsideTests.empty())
    {
        std::fprintf(stderr, "Toolkit criticals outside the tests:\n%s", gCriticalsOutsideTests.c_str());
        result = 1;
    }
    return result;
}
