/*
 * Asks the update site for its version page on a background thread and turns the reply into
 * messages and stored settings. StartUpdateCheck builds the address and hands it to the one
 * HttpWorker, whose thread downloads into a file in the temp folder. Once the state is kDone,
 * FinishUpdateCheck takes the result, parses the file, reports and deletes it. The worker goes
 * from kIdle through kRunning to kDone and is idle again only after TakeResult, so an outcome must
 * be taken before another request can start.
 */
#include "document/UpdateCheckWorker.h"

#include "document/ProgramIdentity.h"
#include "document/UpdateCheck.h"
#include "document/UpdateCheckSettings.h"
#include "kernel/AskQuestion.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "platform/CommandIds.h"
#include "platform/HttpGet.h"
#include "platform/IconMenu.h"
#include "kernel/Strings.h"
#include "kernel/UpdateReply.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr char kFailureText[] = "Checking for latest version failed.";
constexpr char kRetryText[] = "Checking for latest version failed.\nPlease try again.";
constexpr char kNotAVersionPageText[] = "Checking for latest version failed.\n\nThe update site's reply is not a version page.";
// Far more than any version page; the download itself stops at 64 KiB.
constexpr size_t kMostReplyBytes = size_t(1) << 20;

// What a repeat of the last request needs.
struct LastStart
{
    std::string baseUrl;
    std::string agent;
    std::string extraQuery;
    // Tells a null extra query from an empty one, since an empty one still adds "&" to the
    // address.
    bool hasExtraQuery = false;
};
LastStart gLastStart;
// Repeats already made because a reply held a bad version; at 2 the failure stands.
int gRetryCount = 0;

long LeadingNumber(const std::string& text)
{
    long n = 0;
    // With n below 100000000 one more digit gives at most 999999999, which fits a 32-bit long.
    // Text without leading digits gives 0.
    for (size_t i = 0; i < text.size() && IsAsciiDigit(text[i]) && n < 100000000; ++i)
        n = n * 10 + (text[i] - '0');
    return n;
}

std::string LastPathPart(const std::string& url)
{
    // The query goes first because it may hold slashes itself: "a/b.php?c=1/2" gives "b.php". An
    // address ending in a slash gives "reply", so the file name is not empty.
    std::string path = url.substr(0, url.find('?'));
    const size_t slash = path.find_last_of('/');
    std::string part = slash == std::string::npos ? path : path.substr(slash + 1);
    return part.empty() ? std::string("reply") : part;
}

bool ReadReply(const std::string& path, std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[4096];
    // The size is tested before each read, so bytes can exceed the limit by one buffer at most. An
    // empty file still counts as read; only a file that cannot be opened gives false.
    for (size_t n; bytes.size() <= kMostReplyBytes && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, n);
    std::fclose(file);
    return true;
}
}  // namespace

HttpWorker::~HttpWorker()
{
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // first.
    Stop();
}

void HttpWorker::Stop()
{
    // The download is given this flag's address. The flag is cleared only after the join, or the
    // thread might miss it, and it must be cleared or the next request would begin aborted. A
    // stopped request still ends in kDone, so TakeResult is needed before Start accepts another.
    mAbort.store(true, std::memory_order_release);
    if (mThread.joinable())
        mThread.join();
    mAbort.store(false, std::memory_order_release);
}

bool HttpWorker::Start(const std::string& fileName, const std::string& url, const std::string& agent,
                       const std::string& failureText, bool manual)
{
    if (GetState() != kIdle)
    {
        // A manual request during an automatic one takes it over: its outcome is then reported.
        if (manual && !IsManual())
        {
            // Only the flag changes: the request under way keeps its own address, agent and
            // failure text. This also works when the download is done but its result has not been
            // taken.
            mManual.store(true, std::memory_order_release);
            return true;
        }
        return false;
    }
    // Assigning to a std::thread that is still joinable would end the program.
    if (mThread.joinable())
        mThread.join();
    mUrl = url;
    mAgent = agent;
    mFailureText = failureText;
    mManual.store(manual, std::memory_order_release);
    mResult = false;
    mError.clear();
    std::string folder;
    // Without a temp folder the path stays empty; the thread then skips the download and reports
    // the failure text through kDone like any other failure.
    mReplyPath = GetTempFolder(folder) ? folder + "/" + fileName : std::string();
    // Must come before the thread starts: a quick thread could otherwise store kDone first and
    // have it overwritten by kRunning, and the result would never be taken.
    mState.store(kRunning, std::memory_order_release);
    mThread = std::thread([this] {
        std::string error;
        const bool result = !mReplyPath.empty() &&
                            HttpGetToFile(mReplyPath, mUrl, mAgent, mFailureText, error, &mAbort);
        if (mReplyPath.empty())
            error = mFailureText;
        mResult = result;
        mError = error;
        // Stored last, so that whoever sees kDone finds mResult and mError complete.
        mState.store(kDone, std::memory_order_release);
    });
    return true;
}

// Gives true once per request. The result, error, agent and reply path stay readable until the
// next Start overwrites them.
bool HttpWorker::TakeResult()
{
    if (GetState() != kDone)
        return false;
    if (mThread.joinable())
        mThread.join();
    mState.store(kIdle, std::memory_order_release);
    return true;
}

void HttpWorker::DeleteReplyFile()
{
    // Call this only when no request is running, since the thread reads mReplyPath. Clearing the
    // path makes a second call do nothing.
    if (!mReplyPath.empty() && PathExists(mReplyPath.c_str()))
        std::remove(mReplyPath.c_str());
    mReplyPath.clear();
}

HttpWorker& GetHttpWorker()
{
    static HttpWorker worker;
    return worker;
}

int GetDayNumber(int year, int month, int day)
{
    static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // The clamp keeps the table index within 0 to 11; the day is not checked.
    const int m = month < 1 ? 1 : month > 12 ? 12 : month;
    // Consecutive days get consecutive numbers from 1997 to 2099, where every fourth year is a
    // leap year. 31 December 2023 gives 738395 + 6 + 334 + 30 - 730000 = 8765, and 1 January 2024
    // gives 738760 + 6 - 730000 = 8766. The leap day of the year itself is added only from March
    // on.
    return 365 * year + (year - 1997) / 4 + kDaysBefore[m - 1] + day - 1 + (year % 4 == 0 && m > 2 ? 1 : 0) -
           730000;
}

int GetDayNumber()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0. The day is the local one, so it changes at the
    // user's midnight.
    return GetDayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string EncodeQueryValue(const std::string& text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Works byte by byte, so a UTF-8 character becomes several escapes. The unsigned type keeps c
    // >> 4 within 0 to 15 and the argument of isalnum valid. "7.1 Beta/2" becomes "7.1+Beta%2f2";
    // a real plus sign becomes "%2b" and so stays distinct from a space.
    for (unsigned char c : text)
    {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_')
            out += char(c);
        else if (c == ' ')
            out += '+';
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string UpdateCheckPageAddress(const char* page)
{
    // The environment may stand in for the setting for one run (empty: no checks), without storing it.
    const char* override = std::getenv("ORVANE_UPDATE_SITE");
    std::string site = override ? override : GetUpdateCheckSettings().siteAddress;
    // An empty result means that checks are off, so no slash or page may be added to it.
    if (site.empty())
        return site;
    if (site.back() != '/')
        site += '/';
    return site + page;
}

void StartUpdateCheck(const std::string& baseUrl, const char* agent, const char* extraQuery, const char* version,
                      bool manual)
{
    gLastStart.baseUrl = baseUrl;
    gLastStart.agent = agent ? agent : "";
    gLastStart.hasExtraQuery = extraQuery != nullptr;
    gLastStart.extraQuery = extraQuery ? extraQuery : "";
    if (baseUrl.empty())
    {
        if (manual)
            ErrorMessage("No update site is set, so the program cannot ask for a newer version.\n\n"
                         "To check, set the site's https address as \"WebSite %s\" in the settings file.",
                         kUpdateCheckProgramName);
        return;
    }
    // A base address that already has a query is extended with "&": "v.php" and version "8 Beta"
    // give "v.php?oldVer=8+Beta". The extra query is appended as it stands, so the caller must
    // have encoded it.
    std::string url = baseUrl + (baseUrl.find('?') != std::string::npos ? "&oldVer=" : "?oldVer=") +
                      EncodeQueryValue(version ? version : "");
    if (extraQuery)
        url += std::string("&") + extraQuery;
    // A manual request that takes over an automatic one counts as started, so no message appears
    // for it.
    if (!GetHttpWorker().Start(LastPathPart(baseUrl), url, gLastStart.agent, kFailureText, manual))
        ErrorMessage("The program is already busy looking for updates.");
}

void AutoUpdateCheck(const std::string& baseUrl, const char* agent, const char* extraQuery, const char* version)
{
    // The stored day is set only by a valid reply, so after a failed check the next call asks
    // again on the same day.
    if (baseUrl.empty() || GetDayNumber() == GetUpdateCheckSettings().lastCheckDay)
        return;
    StartUpdateCheck(baseUrl, agent, extraQuery, version, false);
}

void CheckForUpdatesNow()
{
    // No extra query is sent.
    StartUpdateCheck(UpdateCheckPageAddress("LatestOrvane.php"), kProgramName, nullptr, kProgramVersion, true);
}

bool IsUpdateCheckDone()
{
    // Only looks at the state; the result stays in place for FinishUpdateCheck.
    return GetHttpWorker().GetState() == HttpWorker::kDone;
}

std::string UpdateCheckDownloadLink(const std::string& newVersion)
{
    // FinishUpdateCheck has the reply's version in the settings before it asks for the link, so
    // the second test already judges the new version.
    if (LeadingNumber(newVersion) > LeadingNumber(kProgramVersion) || IsNewerVersionKnown(kProgramVersion))
        return UpdateCheckPageAddress("Downloads.php");
    return std::string();
}

void ReportUpdateCheck(const wxMenuBar* menu)
{
    FinishUpdateCheck(kProgramVersion, UpdateCheckDownloadLink, UpdateCheckPageAddress("History.php"), menu,
                      kCmdCheckForUpdates);
}

// Returns false only for a reply of kind kDie; with nothing to take, it returns true and does
// nothing.
bool FinishUpdateCheck(const char* version, std::string (*downloadLink)(const std::string& newVersion),
                       const std::string& historyPage, const wxMenuBar* menu, int commandId)
{
    HttpWorker& worker = GetHttpWorker();
    if (!worker.TakeResult())
        return true;
    // Read after TakeResult so that a manual takeover during the download counts. The agent is
    // copied for the report's texts.
    const bool manual = worker.IsManual();
    const std::string agent = worker.GetAgent();
    const std::string running = version ? version : "";
    std::string failure;
    bool repeat = false;
    bool valid = false;
    std::string report;
    // Here failure stays empty and valid false, so the manual branch at the end adds no second
    // message.
    if (!worker.GetResult())
    {
        // The download's own message; shown here since the worker thread may not talk to the user.
        if (manual && !worker.GetError().empty())
            ErrorMessage("%s", worker.GetError().c_str());
    }
    else
    {
        std::string bytes;
        const bool read = ReadReply(worker.GetReplyPath(), bytes);
        const UpdateReply reply = ParseUpdateReply(bytes);
        if (read && reply.kind == UpdateReply::kNotAVersionPage)
            failure = kNotAVersionPageText;
        else if (!read || reply.kind == UpdateReply::kEmpty)
            failure = kFailureText;
        if (failure.empty() && reply.kind == UpdateReply::kDie)
        {
            // This return bypasses the common ending below, so it deletes the file and resets the
            // counter itself.
            worker.DeleteReplyFile();
            gRetryCount = 0;
            return false;
        }
        if (failure.empty() && reply.kind == UpdateReply::kBadVersion)
        {
            failure = kRetryText;
            // The counter goes from 0 to 1 to 2, so a site that keeps sending bad versions is
            // asked three times in all. The failure text is set each time but shown only when no
            // repeat follows.
            if (gRetryCount < 2)
            {
                ++gRetryCount;
                repeat = true;
            }
        }
        else if (failure.empty())
        {
            valid = true;
            const std::string& line = reply.version;
            UpdateCheckSettings& settings = GetUpdateCheckSettings();
            settings.lastCheckDay = GetDayNumber();
            // An automatic check announces a version only when it differs from the stored one, so
            // the same version is not announced at every check; a manual check always reports.
            const bool news = manual || line != settings.latestKnownVersion;
            // Must precede the link and headline below, which compare against the stored version.
            if (news)
                settings.latestKnownVersion = line;
            const std::string link = downloadLink ? downloadLink(line) : std::string();
            std::string headline;
            // The major test comes first because a higher major number would pass the second test
            // as well. Running 7.2, a reply of 8.0 gets the major headline and 7.3 the plain one;
            // 7.2 gets none, which leaves the report empty.
            if (news && LeadingNumber(line) > LeadingNumber(running))
                headline = "<font color=red size=+2><b>A major new release of " + agent + " is now available!</b></font>\n";
            else if (news && IsNewerVersionKnown(running.c_str()))
                headline = "<font color=red size=+2><b>A new version of " + agent + " is available!</b></font>\n";
            if (!headline.empty())
            {
                report = headline + "\n<b>Current version:</b> " + running + "\n<b>New version:</b> " + line + "\n\n";
                for (const std::string& change : reply.changes)
                    report += change;
                if (reply.moreChanges)
                    report += "<li>...\n</ul>\n";
                if (!historyPage.empty())
                    report += "<a href=\"" + historyPage + "\">Click here</a> to see the full list of changes online.\n";
                report += "\n<font size=+1><b><a href=\"" + link +
                          "\">Click here</a> to download the latest version.</b></font>\n";
                report += "\n<font color=red><b>NOTE:</b></font> You won't see this message again unless another new\n"
                          "version comes out, or you check for updates manually.";
                std::string path;
                if (IconMenu::GetCommandPath(menu, commandId, path) && path.size() <= 260)
                    report += "\nCheck manually using the following menu item:\n<b>" + path + "</b>";
            }
        }
        if (!repeat)
            gRetryCount = 0;
        // The report goes through "%s" because it holds text from the site, where a percent sign
        // would otherwise be read as a format.
        if (!report.empty())
            AskQuestion(QuestionRequest::kHtml, "New version available", {"OK"}, "%s", report.c_str());
        // Deleted before a repeat starts, since the repeat downloads to a file of the same name
        // and a later removal could take the new reply.
        worker.DeleteReplyFile();
    }
    if (repeat)
    {
        // The worker is idle again after TakeResult, so it accepts this request. Passing manual on
        // lets the repeat report just as the first request would have.
        StartUpdateCheck(gLastStart.baseUrl, gLastStart.agent.c_str(),
                         gLastStart.hasExtraQuery ? gLastStart.extraQuery.c_str() : nullptr, running.c_str(), manual);
        return true;
    }
    // An automatic check ends silently here, whether it failed or found nothing new.
    if (manual)
    {
        if (!failure.empty())
            ErrorMessage("%s", failure.c_str());
        else if (valid && report.empty())
        {
            const std::string link = downloadLink ? downloadLink(running) : std::string();
            AskQuestion(QuestionRequest::kHtml | QuestionRequest::kInformationIcon, "No new version available", {"OK"},
                        "<b>You already have the latest version.</b>\n\nIf you wish to download the latest installer "
                        "anyway, <a href=\"%s\">click here</a>.",
                        link.c_str());
        }
    }
    return true;
}
