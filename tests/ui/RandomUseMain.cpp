// The random-use walker: a seeded walk over the main window, as a user who tries everything in any
// order, checked after every step.
//   orvane_random_use walk SEED STEPS [options]     one walk, in this process (needs a display)
//   orvane_random_use replay 'TOKENS' [options]     the steps of a replay line, in order ('@FILE': read from FILE)
//   orvane_random_use run SEEDS STEPS [options]     walks in child processes; SEEDS is "1-16" or "3,7"
//   orvane_random_use describe 'TOKENS'            the steps in words
// Options: --silence S (longest step without a progress tick, 10; 0 for no limit), --cancel-after S (a step still busy
// is cancelled from its progress window, 20), --skip-known (leave out the steps known to break),
// --jobs N, --hang S and --kept-mb M (run only), --folder DIR (walk and replay; a replay without one
// gets a new empty folder, as each walk of a run does), --end-at-reset (walk and replay: the process
// ends at the last measure of the heap, so that a heap profiler's list of blocks never freed is what
// the walk kept), --shapes (walk and replay: after each step an "M index" line with the model's counts
// and name and the panes' types, the active one starred, to find which model a slow step met).
// A walk reports on stdout, one line each: "B index token" as a step begins, "C index pump" when it
// was cancelled from its progress window, "E index ms rssKb" as it ends, "F index kind text" for a finding,
// "D steps peakKb heapStartKb heapEndKb residentStartKb residentEndKb" at the end: the heap the program
// holds (blocks in use, not the free ones malloc keeps) and the memory the process keeps from the
// system, at the start and the end, each after the undo list, the memories, the model and the panes
// opened since the start are given up.

#include "RandomUseRunner.h"
#include "RandomUseWalk.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/UpdateCheckSettings.h"
#include "kernel/ProgramClock.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/UiThread.h"
#include "model/Poly.h"
#include "library/CatalogueAnswers.h"
#include "platform/CommandIds.h"
#include "platform/WxSupport.h"
#include "render/ImagePreview.h"
#include "render/NewView.h"
#include "render/OpenGLView.h"
#include "support/ModelUndoByCopy.h"
#include "ui/MainFrame.h"
#include "ui/ToolBarDropDowns.h"
#include "view/PolyView.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
int gStep = -1;

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void ReportFinding(const std::string& kind, const std::string& text)
{
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    Say("F " + std::to_string(gStep) + " " + kind + " " + line);
}

void AssertToFinding(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ReportFinding("assert", file.utf8_string() + "(" + std::to_string(line) + ") in " + func.utf8_string() + ": " +
                                cond.utf8_string() + " " + msg.utf8_string());
}

// The stack of a crash goes to stderr, which the runner shows with the finding.
void CrashReport(int signal)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    const char* heading = "crashed; the stack:\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, heading, std::strlen(heading));
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

long long ResidentKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::atoll(line.c_str() + length);
    return 0;
}

// Steps that break today in ways being mended; --skip-known leaves them out so that the short run
// stays green. Each goes when its mend lands: none is left out today.
bool KnownBroken(const std::string& /*token*/)
{
    return false;
}

struct Options
{
    double silence = 10.0;
    double cancelAfter = 20.0;
    bool skipKnown = false;
    bool endAtReset = false;
    bool shapes = false;
    int jobs = 0;
    double hang = 300.0;
    double keptMb = 200.0;
    std::string folder;
    std::vector<std::string> passOn;  // the walk's own options, for the runner to hand on
};

bool ReadOptions(int argc, char** argv, int first, Options& options)
{
    for (int i = first; i < argc; ++i)
    {
        const std::string name = argv[i];
        if (name == "--skip-known")
        {
            options.skipKnown = true;
            options.passOn.push_back(name);
            continue;
        }
        if (name == "--end-at-reset")
        {
            options.endAtReset = true;
            continue;
        }
        if (name == "--shapes")
        {
            options.shapes = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (name == "--silence")
            options.silence = std::atof(value.c_str());
        else if (name == "--cancel-after")
            options.cancelAfter = std::atof(value.c_str());
        else if (name == "--jobs")
            options.jobs = std::atoi(value.c_str());
        else if (name == "--hang")
            options.hang = std::atof(value.c_str());
        else if (name == "--kept-mb")
            options.keptMb = std::atof(value.c_str());
        else if (name == "--folder")
            options.folder = value;
        else
            return false;
        if (name == "--silence" || name == "--cancel-after")
        {
            options.passOn.push_back(name);
            options.passOn.push_back(value);
        }
    }
    return true;
}

// "1-16", "3,7,9" or "5".
std::vector<int> ReadSeeds(const std::string& text)
{
    std::vector<int> seeds;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, end - at);
        const size_t dash = part.find('-');
        if (dash != std::string::npos && dash > 0)
            for (int s = std::atoi(part.c_str()); s <= std::atoi(part.c_str() + dash + 1); ++s)
                seeds.push_back(s);
        else
            seeds.push_back(std::atoi(part.c_str()));
        at = end + 1;
    }
    return seeds;
}

std::vector<std::string> ReadTokens(const std::string& given)
{
    // "@file": the steps read from a file (a heap profiler cannot take a thousand on its command line).
    std::string text = given;
    if (!given.empty() && given[0] == '@')
    {
        std::ifstream in(given.substr(1));
        std::getline(in, text);
    }
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = std::min(text.find(';', at), text.size());
        if (end > at)
            tokens.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return tokens;
}

void PumpWindow(int rounds)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (int i = 0; i < rounds; ++i)
    {
        // Bounded: a pane that animates asks for paints without end.
        for (int events = 0; events < 100 && loop.Pending(); ++events)
            loop.Dispatch();
        loop.YieldFor(wxEVT_CATEGORY_ALL);
        if (wxTheApp)
            wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The walk in this process: the window as the program makes it, the services scripted.
int RunWalk(int seed, int steps, const std::vector<std::string>& replay, const Options& options, int argc, char** argv)
{
    PreferX11Backend();
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "orvane_random_use: the toolkit did not start (no display?)\n");
        return 2;
    }
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(s, CrashReport);
    RecordUiThread();
    InitTimer();
    InstallStderrDiagnostics();
    wxSetAssertHandler(AssertToFinding);
    InstallGLContextHooks();
    InstallImagePreview();
    InstallCatalogueLookups();
    InstallModelUndoByCopy();
    GetUpdateCheckSettings().siteAddress.clear();
    CPolyDoc::UseManualTourTimer(true);
    SetDropDownChooser([](wxMenu&, int) { return int(wxID_NONE); });
    std::string folder = options.folder;
    if (folder.empty() && !replay.empty())
    {
        // A replay starts, as its walk did, in an empty folder of its own: files another replay left
        // (a tour, a saved model) would change what its steps open, and replays side by side would
        // write over each other's saves.
        char fresh[] = "/tmp/orvane-replay-XXXXXX";
        if (!mkdtemp(fresh))
            return 2;
        folder = fresh;
        std::fprintf(stderr, "orvane_random_use: replaying in %s\n", fresh);
    }
    if (folder.empty())
    {
        const char* home = std::getenv("HOME");
        folder = std::string(home ? home : "/tmp") + "/random-use";
    }

    // Whatever a file dialog is given, and the folder it starts in, lie in the walk's own folder.
    std::filesystem::create_directories(folder);
    if (chdir(folder.c_str()) != 0)
        return 2;
    for (BrowseFolder* browse : {&gBrowseOrva, &gBrowseTour, &gBrowseExport, &gBrowseImage, &gBrowseText})
        browse->SetPath(folder.c_str());

    {
        ScopedScriptedServices services;
        AppShell shell;
        Shell* previousShell = SetShell(&shell);
        auto document = std::make_unique<CPolyDoc>();
        auto* frame = new CMainFrame(document.get());
        frame->SetSize(40, 40, 1000, 800);
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        wxTheApp->Bind(wxEVT_IDLE, &CPolyApp::HandleIdleEvent);
        for (int i = 0; i < 200 && !(frame->IsShownOnScreen() && frame->GetClientSize().x > 900); ++i)
            PumpWindow(1);
        PumpWindow(10);

        RandomUseLimits limits;
        limits.silence = options.silence;
        limits.cancelAfter = options.cancelAfter;
        RandomUseWalk walk(*document, *frame, services.services, folder, limits, ReportFinding);
        const long long heapStart = walk.HeapAfterReset();
        const long long residentStart = ResidentKb("VmRSS:");
        std::mt19937 random(unsigned(seed) * 2654435761u + 1u);
        const int count = replay.empty() ? steps : int(replay.size());
        for (gStep = 0; gStep < count; ++gStep)
        {
            std::string token;
            if (!replay.empty())
                token = replay[size_t(gStep)];
            else
                for (int tries = 0; tries < 50 && (token.empty() || (options.skipKnown && KnownBroken(token))); ++tries)
                    token = walk.ChooseStep(random);
            Say("B " + std::to_string(gStep) + " " + token);
            const auto start = std::chrono::steady_clock::now();
            if (!walk.RunStep(token))
                ReportFinding("token", "cannot read the step '" + token + "'");
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            if (walk.GetCancelPump() >= 0)
                Say("C " + std::to_string(gStep) + " " + std::to_string(walk.GetCancelPump()));
            Say("E " + std::to_string(gStep) + " " + std::to_string(ms) + " " + std::to_string(ResidentKb("VmRSS:")));
            if (options.shapes)
            {
                std::string panes;
                for (NewView* v = NewView::GetFirstView(); v; v = v->next)
                    if (auto* pane = dynamic_cast<CPolyView*>(v))
                        panes += std::string(v == NewView::GetActiveView() ? " *" : " ") +
                                 GetViewTypeName(pane->GetViewType());
                const Poly& poly = document->GetCurrentRecord()->mPoly;
                Say("M " + std::to_string(gStep) + " " + DescribeShape(ShapeOfModel(poly)) + " '" + poly.GetName() +
                    "' |" + panes);
            }
        }
        --gStep;
        const long long heapEnd = walk.HeapAfterReset();
        Say("D " + std::to_string(count) + " " + std::to_string(ResidentKb("VmHWM:")) + " " +
            std::to_string(heapStart) + " " + std::to_string(heapEnd) + " " + std::to_string(residentStart) + " " +
            std::to_string(ResidentKb("VmRSS:")));
        if (options.endAtReset)
            _exit(0);
        NewView::ExitFullScreen();
        frame->Destroy();
        PumpWindow(10);
        document.reset();
        SetShell(previousShell);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

std::string Here(const char* argv0)
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return argv0;
    path[n] = 0;
    return path;
}

int Usage()
{
    std::fprintf(stderr, "usage: orvane_random_use walk SEED STEPS | replay 'TOKENS' | run SEEDS STEPS [options]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string mode = argv[1];
    Options options;
    if (mode == "describe")
    {
        InstallCatalogueLookups();
        const std::vector<std::string> tokens = ReadTokens(argv[2]);
        for (size_t i = 0; i < tokens.size(); ++i)
            std::printf("%zu %s: %s\n", i, tokens[i].c_str(), RandomUseWalk::DescribeStep(tokens[i]).c_str());
        return 0;
    }
    if (mode == "replay")
    {
        if (!ReadOptions(argc, argv, 3, options))
            return Usage();
        return RunWalk(0, 0, ReadTokens(argv[2]), options, 1, argv);
    }
    if (argc < 4 || !ReadOptions(argc, argv, 4, options))
        return Usage();
    if (mode == "walk")
        return RunWalk(std::atoi(argv[2]), std::atoi(argv[3]), {}, options, 1, argv);
    if (mode != "run")
        return Usage();
    RandomUseRun run;
    run.walker = Here(argv[0]);
    run.displayRunner = ORVANE_DISPLAY_RUNNER;
    run.seeds = ReadSeeds(argv[2]);
    run.steps = std::atoi(argv[3]);
    run.jobs = options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    run.hang = options.hang;
    run.keptLimitMb = options.keptMb;
    run.walkOptions = options.passOn;
    return RunRandomUse(run) == 0 ? 0 : 1;
}
