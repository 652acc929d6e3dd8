// The program's start: from starting the process to its first painted frame, with the time each phase
// of start-up ends at, the processor time of all its threads by then, and its resident memory once the
// icosahedron has arrived and the program is idle; beside it the same for a minimal OpenGL viewer
// (MinimalGLViewer.cpp), the yardstick, and for the same frame in the program's toolkit
// (MinimalToolkitViewer.cpp), the toolkit's own share. Starts an X server of its own (Xvfb) once per
// run, outside the timed part. Five starts of each; the medians are the figures.

#include <benchmark/benchmark.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace start_up_bench
{
namespace
{
long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The environment of every start: the caller's, with these entries replacing those of the same name.
std::vector<std::string> Environment(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& x : extra)
            replaced = replaced || x.compare(0, name.size(), name) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

pid_t Spawn(const std::vector<std::string>& args, std::vector<std::string> env,
            const posix_spawn_file_actions_t* actions)
{
    std::vector<std::string> argsCopy = args;
    std::vector<char*> argv;
    for (std::string& a : argsCopy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// Reads one line from fd, waiting for it; false at the end of the stream.
bool ReadLine(int fd, std::string& pending, std::string& line)
{
    for (;;)
    {
        const size_t end = pending.find('\n');
        if (end != std::string::npos)
        {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pending.append(buffer, size_t(n));
    }
}

// An X server of this run's own, started on first use and ended at exit.
class OwnDisplay
{
public:
    static OwnDisplay& Get()
    {
        static OwnDisplay display;
        return display;
    }
    const std::string& Name() const { return mName; }

private:
    OwnDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        mPid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                     Environment({}), &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string pending, line;
        // Xvfb writes the display's number once it takes connections.
        if (mPid > 0 && ReadLine(fds[0], pending, line) && !line.empty())
            mName = ":" + line;
        close(fds[0]);
    }
    ~OwnDisplay()
    {
        if (mPid > 0)
        {
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }

    pid_t mPid = -1;
    std::string mName;
};

// A field of /proc/<pid>/status, in kB.
long StatusKb(pid_t pid, const char* field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return -1;
}

// User and system time of every thread of the process so far.
double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < text.size())
    {
        const size_t space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        if (space == std::string::npos)
            break;
        at = space + 1;
    }
    // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
    if (fields.size() < 13)
        return -1.0;
    return double(std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str())) / double(sysconf(_SC_CLK_TCK));
}

struct StartUp
{
    // Each phase's end, in seconds from the process's start.
    std::map<std::string, double> phases;
    double cpuAtFirstFrame = -1.0;
    long restKb = -1;
    // The resident memory at rest by kind: anonymous (the heaps, thread stacks, the GL driver's
    // buffers), mapped files (the program's and libraries' code and data, fonts) and shared memory
    // (the frames handed to the X server).
    long restAnonKb = -1;
    long restFileKb = -1;
    long restShmemKb = -1;
};

// Starts the program in a fresh settings and home folder, reads its phase lines up to the frame at
// rest, measures it and ends it.
bool RunOnce(const char* program, StartUp& result)
{
    char pattern[] = "/tmp/orvane-start-up-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    const std::string dir = pattern;
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::vector<std::string> env = Environment({
        "DISPLAY=" + OwnDisplay::Get().Name(), "ORVANE_STARTUP_STAMPS=" + std::to_string(fds[1]),
        "XDG_CONFIG_HOME=" + dir + "/config", "HOME=" + dir, "ORVANE_UPDATE_SITE=",
        "GDK_BACKEND=x11"});

    const long long start = MonotonicNs();
    const pid_t pid = Spawn({program}, env, nullptr);
    close(fds[1]);
    bool atRest = false;
    if (pid > 0)
    {
        std::string pending, line;
        while (!atRest && ReadLine(fds[0], pending, line))
        {
            const size_t space = line.find(' ');
            if (space == std::string::npos)
                continue;
            const std::string phase = line.substr(0, space);
            result.phases[phase] = 1e-9 * double(std::atoll(line.c_str() + space + 1) - start);
            if (phase == "first-frame")
                result.cpuAtFirstFrame = CpuSeconds(pid);
            atRest = phase == "at-rest";
        }
        if (atRest)
        {
            // Not a test: a moment for the idle handlers after the last frame of the start.
            usleep(500000);
            result.restKb = StatusKb(pid, "VmRSS");
            result.restAnonKb = StatusKb(pid, "RssAnon");
            result.restFileKb = StatusKb(pid, "RssFile");
            result.restShmemKb = StatusKb(pid, "RssShmem");
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    std::filesystem::remove_all(dir);
    return atRest && result.phases.count("first-frame") && result.restKb > 0;
}

void BM_StartUpToFirstFrame(benchmark::State& state, const char* program)
{
    if (OwnDisplay::Get().Name().empty())
    {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    StartUp last;
    for (auto _ : state)
    {
        StartUp run;
        if (!RunOnce(program, run))
        {
            state.SkipWithError("the program did not reach its first frame at rest");
            return;
        }
        state.SetIterationTime(run.phases["first-frame"]);
        last = run;
    }
    // The phases in the order they end; each the time from the process's start.
    for (const char* phase :
         {"loaded", "toolkit", "settings", "main-window", "first-model", "shown", "gl-context", "first-frame"})
        if (last.phases.count(phase))
            state.counters[std::string(phase) + "_ms"] = 1e3 * last.phases[phase];
    state.counters["cpu_all_threads_ms"] = 1e3 * last.cpuAtFirstFrame;
    state.counters["rss_at_rest_MB"] = double(last.restKb) / 1024.0;
    state.counters["rss_anon_MB"] = double(last.restAnonKb) / 1024.0;
    state.counters["rss_file_MB"] = double(last.restFileKb) / 1024.0;
    state.counters["rss_shmem_MB"] = double(last.restShmemKb) / 1024.0;
}
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, orvane, ORVANE_EXE)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, minimal_gl_viewer, ORVANE_MINIMAL_GL_VIEWER)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, minimal_toolkit_viewer, ORVANE_MINIMAL_TOOLKIT_VIEWER)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ORVANE_STARTUP_COMPARE naming another build's program adds its starts beside these: a before and
// after taken in one run, on the same load (--benchmark_enable_random_interleaving=true alternates them).
[[maybe_unused]] const bool gCompareRegistered = [] {
    const char* other = std::getenv("ORVANE_STARTUP_COMPARE");
    if (other && *other)
        benchmark::RegisterBenchmark("BM_StartUpToFirstFrame/compared",
                                     [program = std::string(other)](benchmark::State& state) {
                                         BM_StartUpToFirstFrame(state, program.c_str());
                                     })
            ->Iterations(1)
            ->Repetitions(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();
}  // namespace
}  // namespace start_up_bench
