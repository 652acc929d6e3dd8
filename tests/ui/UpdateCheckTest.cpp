// Help > Check for Software Updates Now... and the check at start, against a server on 127.0.0.1
// with canned replies: what the user is told, what is remembered, and that nothing waits.

#include "MainFrameFixture.h"

#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/UpdateCheckSettings.h"
#include "document/UpdateCheckWorker.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "support/LocalHttpServer.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace update_check_test
{
namespace
{
// Each test queues canned replies on mServer, starts a check by menu command, CheckForUpdatesNow
// or AutoUpdateCheck, and lets FinishChecks drive it to its end. It then reads what the user was
// told through Shown, and what was remembered through GetUpdateCheckSettings. The settings and the
// HTTP worker are shared by the whole program, so SetUp must put them in a known state and
// TearDown must put them back.
class UpdateCheckTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetUpdateCheckSettings();
        // The server's address comes from the setting here, not from the environment.
        unsetenv("ORVANE_UPDATE_SITE");
        UpdateCheckSettings& settings = GetUpdateCheckSettings();
        settings.siteAddress = mServer.Address();
        // An empty version and day -1 stand for "no check has succeeded yet". With today's number
        // left in lastCheckDay, AutoUpdateCheck would send no request.
        settings.latestKnownVersion.clear();
        settings.lastCheckDay = -1;
        mServices.services.Clear();
    }
    void TearDown() override
    {
        // A skipped SetUp returned before mSaved was filled, so restoring from it would overwrite
        // the real settings with defaults.
        if (!IsSkipped())
        {
            // A test that ends early after Hold() leaves its reply held. It is released before
            // Stop() so that the worker is not stopped while its request still waits on the
            // server.
            mServer.Release();
            GetHttpWorker().Stop();
            GetHttpWorker().TakeResult();
            GetHttpWorker().DeleteReplyFile();
            GetUpdateCheckSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
    }

    // Idle steps until no check is running or waiting to be told.
    void FinishChecks()
    {
        // The condition does the work: each time it is tried it runs one idle step and then reads
        // the state. A check that asks again stays away from kIdle between its requests, so one
        // call covers all three requests of a repeated check.
        PumpEventsUntil([] {
            CPolyApp::IdleStep(-1.0);
            return GetHttpWorker().GetState() == HttpWorker::kIdle;
        });
    }

    // The report of a new version is recorded as a "Question", so counting message boxes alone
    // would miss it. The calls are copied, so a list a test has kept is not changed by a later
    // Clear().
    std::vector<ScriptedServices::Call> Shown() const
    {
        std::vector<ScriptedServices::Call> shown;
        for (const auto& call : mServices.services.calls)
            if (call.kind == "Question" || call.kind == "MessageBox")
                shown.push_back(call);
        return shown;
    }

    // Lines(2) gives "<li>Change 1\n<li>Change 2\n": one text line for each change, which is the
    // unit the report's limit of twenty counts.
    static std::string Lines(int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += "<li>Change " + std::to_string(i) + "\n";
        return text;
    }

    LocalHttpServer mServer;
    ScopedScriptedServices mServices;
    UpdateCheckSettings mSaved;
};

TEST_F(UpdateCheckTest, ANewerVersionIsReportedWithTwentyChangesAndTheMenuPath)
{
    mServer.Push(200, "5.5\n<ul>\n" + Lines(24));
    RunCommand(kCmdCheckForUpdates);
    FinishChecks();
    ASSERT_EQ(Shown().size(), 1u);
    const ScriptedServices::Call report = Shown()[0];
    EXPECT_EQ(report.kind, "Question");
    EXPECT_EQ(report.caption, "New version available");
    const std::string& text = report.text;
    EXPECT_NE(text.find("A new version of Orvane is available!"), std::string::npos);
    EXPECT_NE(text.find("<b>Current version:</b> 5.4"), std::string::npos);
    EXPECT_NE(text.find("<b>New version:</b> 5.5"), std::string::npos);
    // "<ul>" and nineteen changes make the twenty lines; the rest is cut.
    EXPECT_NE(text.find("<li>Change 19\n<li>...\n</ul>"), std::string::npos);
    // Counting "<ul>" as the first line, change 19 is the twentieth and change 20 the first to be
    // cut, so 5 of the 24 are left out.
    EXPECT_EQ(text.find("Change 20"), std::string::npos);
    EXPECT_NE(text.find(mServer.Address() + "/History.php"), std::string::npos);
    EXPECT_NE(text.find(mServer.Address() + "/Downloads.php"), std::string::npos);
    EXPECT_NE(text.find("Help->Check for Software Updates Now"), std::string::npos);
    EXPECT_EQ(GetUpdateCheckSettings().latestKnownVersion, "5.5");
    EXPECT_NE(GetUpdateCheckSettings().lastCheckDay, -1);
    // Comparing the whole list checks the path and the version sent, and also that a good reply is
    // asked for just once.
    EXPECT_EQ(mServer.Requests(), std::vector<std::string>{"/LatestOrvane.php?oldVer=5.4"});
}

TEST_F(UpdateCheckTest, EachReplyGivesItsOwnAnswer)
{
    // The running version is 5.4, so the rows are: the same version, a higher major number with
    // its own wording, a reply that ends the check without a word even though the user asked, and
    // an HTTP error that is told. Only the first two count as successful checks and store the day.
    const struct
    {
        int status;
        const char* reply;
        const char* caption;  // null: nothing shown
        const char* text;     // found in what is shown
        bool dayStored;
    } cases[] = {
        {200, "5.4\n", "No new version available", "<b>You already have the latest version.</b>", true},
        {200, "6.0 Beta 2\n<ul><li>Big</ul>\n", "New version available",
         "A major new release of Orvane is now available!", true},
        {200, "Die\n", nullptr, nullptr, false},
        {404, "gone", "", "Checking for latest version failed.\n\nThe update site has no version page there (status 404).", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reply);
        mServices.services.Clear();
        // The first two rows store a day. Without this reset the "Die" and 404 rows would find it
        // still there and seem to have stored one.
        GetUpdateCheckSettings().lastCheckDay = -1;
        GetUpdateCheckSettings().latestKnownVersion.clear();
        mServer.Push(c.status, c.reply);
        CheckForUpdatesNow();
        FinishChecks();
        const auto shown = Shown();
        if (!c.caption)
        {
            EXPECT_TRUE(shown.empty());
        }
        else
        {
            ASSERT_EQ(shown.size(), 1u);
            // An empty caption, as in the 404 row, means the caption is not compared; the text
            // still is.
            if (*c.caption)
            {
                EXPECT_EQ(shown[0].caption, c.caption);
            }
            EXPECT_NE(shown[0].text.find(c.text), std::string::npos) << shown[0].text;
        }
        EXPECT_EQ(GetUpdateCheckSettings().lastCheckDay != -1, c.dayStored);
    }
}

TEST_F(UpdateCheckTest, AReplyThatIsNoVersionIsAskedForTwiceMore)
{
    for (int i = 0; i < 3; ++i)
        mServer.Push(200, "oops\n");
    CheckForUpdatesNow();
    FinishChecks();
    // One request and two repeats use up the three replies. The user hears of it once, after the
    // last.
    EXPECT_EQ(mServer.Requests().size(), 3u);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "Checking for latest version failed.\nPlease try again.");
    EXPECT_EQ(GetUpdateCheckSettings().lastCheckDay, -1);
}

TEST_F(UpdateCheckTest, AServerThatIsNotThereIsToldOnlyWhenAsked)
{
    GetUpdateCheckSettings().siteAddress = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort());
    // The same failure is met twice: the automatic check keeps silent about it, the manual one
    // below reports it.
    AutoUpdateCheck(UpdateCheckPageAddress("LatestOrvane.php"), "Orvane", nullptr, "5.4");
    FinishChecks();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(GetUpdateCheckSettings().lastCheckDay, -1);

    CheckForUpdatesNow();
    FinishChecks();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "Checking for latest version failed.\n\nThe update site did not answer.");

    // Without an address there is no check at start, and asking fails at once.
    mServices.services.Clear();
    GetUpdateCheckSettings().siteAddress.clear();
    AutoUpdateCheck(UpdateCheckPageAddress("LatestOrvane.php"), "Orvane", nullptr, "5.4");
    // The state is read without pumping first, so this shows that no request was started at all.
    EXPECT_EQ(GetHttpWorker().GetState(), HttpWorker::kIdle);
    CheckForUpdatesNow();
    // There is no FinishChecks before this: the message must already be up when CheckForUpdatesNow
    // returns.
    ASSERT_EQ(Shown().size(), 1u);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(Shown()[0].text.rfind("No update site is set", 0), 0u) << Shown()[0].text;
    EXPECT_NE(Shown()[0].text.find("\"WebSite Orvane\""), std::string::npos);
}

TEST_F(UpdateCheckTest, HostileRepliesAreRefusedAndNothingIsKept)
{
    // Nothing listens at this address. Had the redirect been followed, the message would be that
    // the site did not answer, not the one about https.
    const std::string elsewhere = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/x";
    struct Case
    {
        const char* name;
        int status;
        std::string body;
        std::string headers;
        const char* told;  // the end of the one message shown
    };
    // The oversized and binary bodies both begin with a valid "5.5" line, so it is the rest of the
    // reply that gets them refused. The binary one needs its length of 8 spelled out, because a
    // plain C string would end at the zero byte after the first four characters.
    const Case kCases[] = {
        {"oversized", 200, "5.5\n" + std::string(200 * 1024, 'x'), "",
         "The update site's reply is too long to be a version page."},
        {"binary", 200, std::string("5.5\n\0\x01\x02\xff", 8), "", "The update site's reply is not a version page."},
        {"redirect to http", 302, "", "Location: " + elsewhere + "\r\n",
         "The update site sent the request on to an address that is not a secure (https) one."},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        mServices.services.Clear();
        // Clearing the scripted services does not empty the server's list, which grows from case
        // to case, so each case compares with the count before it.
        const size_t asked = mServer.Requests().size();
        mServer.Push(c.status, c.body, c.headers);
        CheckForUpdatesNow();
        FinishChecks();
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        const std::string& text = shown[0].text;
        EXPECT_EQ(text.rfind("Checking for latest version failed.", 0), 0u) << text;
        EXPECT_NE(text.find(c.told), std::string::npos) << text;
        EXPECT_EQ(mServer.Requests().size(), asked + 1);  // nothing followed, nothing asked again
        EXPECT_EQ(GetUpdateCheckSettings().lastCheckDay, -1);
        EXPECT_EQ(GetUpdateCheckSettings().latestKnownVersion, "");
    }

    // A plain-http address elsewhere is never asked.
    mServices.services.Clear();
    GetUpdateCheckSettings().siteAddress = "http://example.invalid";
    CheckForUpdatesNow();
    FinishChecks();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].text.find("must begin with https://"), std::string::npos) << Shown()[0].text;
}

TEST_F(UpdateCheckTest, AReplyBringsNoLinksOrMarkupOfItsOwn)
{
    mServer.Push(200, "5.5\n<ul>\n<li><a href=\"https://bad.test/\">Get it here</a>\n<li><img src=x>\n</ul>\n");
    CheckForUpdatesNow();
    FinishChecks();
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    const std::string& text = shown[0].text;
    EXPECT_EQ(text.find("bad.test\">"), std::string::npos) << text;
    EXPECT_NE(text.find("&lt;a href="), std::string::npos) << text;
    EXPECT_NE(text.find("&lt;img"), std::string::npos) << text;
    // The list's own tags still work as markup while the link and image tags are shown as text, so
    // the escaping is selective.
    EXPECT_NE(text.find("<li>"), std::string::npos) << text;

    // A version line with markup is no version.
    for (int i = 0; i < 3; ++i)
        mServer.Push(200, "5.6<a href=x>\n");
    mServices.services.Clear();
    CheckForUpdatesNow();
    FinishChecks();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "Checking for latest version failed.\nPlease try again.");
    // This is still the version from the first reply: a failed check leaves the remembered one
    // alone.
    EXPECT_EQ(GetUpdateCheckSettings().latestKnownVersion, "5.5");
}

TEST_F(UpdateCheckTest, StartUpAsksAtMostOnceADayAfterASuccess)
{
    const std::string page = UpdateCheckPageAddress("LatestOrvane.php");
    mServer.Push(404, "");
    AutoUpdateCheck(page, "Orvane", nullptr, "5.4");
    FinishChecks();
    // A failed check stores no day, so the next start asks again.
    mServer.Push(200, "5.4\n");
    AutoUpdateCheck(page, "Orvane", nullptr, "5.4");
    FinishChecks();
    // Two requests for two checks: unlike a reply that is no version, a 404 is not asked for again
    // within the same check.
    EXPECT_EQ(mServer.Requests().size(), 2u);
    EXPECT_EQ(GetUpdateCheckSettings().lastCheckDay, GetDayNumber());
    AutoUpdateCheck(page, "Orvane", nullptr, "5.4");
    FinishChecks();
    // The day stored above is today's, so the third start sends nothing and the count stays at
    // two.
    EXPECT_EQ(mServer.Requests().size(), 2u);
    // An automatic check meeting the version it knows tells nothing.
    EXPECT_TRUE(Shown().empty());
}

TEST_F(UpdateCheckTest, TheProgramRunsOnWhileTheServerThinks)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    // Holding comes before the check starts; otherwise the reply could arrive before the steps
    // below have run.
    mServer.Hold();
    mServer.Push(200, "5.4\n");
    AutoUpdateCheck(UpdateCheckPageAddress("LatestOrvane.php"), "Orvane", nullptr, "5.4");
    // This condition runs no idle step of its own. It waits until the request has reached the
    // server, so the manual request below meets a check that is really under way.
    ASSERT_TRUE(PumpEventsUntil([this] { return mServer.Requests().size() == 1u; }));

    // A manual request takes the automatic one over; a second one is refused.
    CheckForUpdatesNow();
    EXPECT_TRUE(Shown().empty());
    CheckForUpdatesNow();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, "The program is already busy looking for updates.");
    mServices.services.Clear();

    // Idle steps and commands go on while the reply is held.
    for (int i = 0; i < 5; ++i)
        CPolyApp::IdleStep(-1.0);
    RunCommand(kCmdNextPolyhedron);
    // Any name other than "Cube" proves that the command ran, without tying the test to the order
    // of the library.
    EXPECT_STRNE(mDocument->GetCurrentRecord()->mPoly.mLibraryEntry->mName, "Cube");
    EXPECT_EQ(GetHttpWorker().GetState(), HttpWorker::kRunning);
    EXPECT_TRUE(Shown().empty());

    mServer.Release();
    FinishChecks();
    // An automatic check that finds 5.4 would say nothing, so this one message shows that the
    // manual request did take over the check already running.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].caption, "No new version available");
}

}  // namespace
}  // namespace update_check_test
