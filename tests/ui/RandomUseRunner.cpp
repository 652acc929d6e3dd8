/*
 * Runs seeded random walks as child processes and turns what they print into findings and a
 * summary table. RunRandomUse keeps up to the allowed number of walks going: Start spawns one with
 * its stdout on a pipe, Drain cuts the pipe's bytes into lines, and ReadLine stores each line's
 * news in that walk's SeedWalk. When a child exits, Finish reads what is left, judges the exit
 * status and the heap figures, prints the findings and deletes the walk's folder. The parent does
 * all this in one thread, so a SeedWalk needs no lock.
 */
#include "RandomUseRunner.h"

#include "RandomUseWalk.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

// A step of -1 belongs to no step, as when the walk could not be started.
struct Finding
{
    std::string kind;
    int step = -1;
    std::string text;
};

// The parent's record of one child, filled from the child's report lines and kept after its end
// for the summary table.
struct SeedWalk
{
    int seed = 0;
    pid_t pid = -1;
    // Read end of the child's stdout, non-blocking; Start opens it and Finish closes it.
    int out = -1;
    std::string pending;  // output not yet ended by a newline
    std::string home;
    Clock::time_point started;
    // Time of the last bytes read, whether or not they ended a line; the hang limit counts from
    // here.
    Clock::time_point lastWord;
    // The steps begun, in order, so that an entry's place is its step number.
    std::vector<std::string> tokens;
    // Counted from the steps reported as ended, so a step that crashes is in tokens but not here.
    int stepsDone = 0;
    long long peakKb = 0;
    // The four figures from here stay at -1 until the closing report brings them, and -1 is read
    // later as not measured.
    long long heapStartKb = -1;
    long long heapEndKb = -1;
    long long residentStartKb = -1;
    long long residentEndKb = -1;
    bool done = false;
    bool killed = false;
    std::vector<Finding> findings;
    double seconds = 0.0;
};

// Makes one shell word of the text. A single quote can't stand inside single quotes, so it closes
// them, adds an escaped quote and opens them again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Joins the steps from the first up to and including the given one, since a step acts on the state
// the earlier ones left. With tokens c12, u and r, step 1 gives 'c12;u'; step -1 gives an empty
// list. The quotes keep the shell from ending the command at a semicolon.
std::string ReplayLine(const SeedWalk& walk, int step)
{
    std::string steps;
    for (int i = 0; i <= step && i < int(walk.tokens.size()); ++i)
        steps += (i ? ";" : "") + walk.tokens[size_t(i)];
    return "scripts/soak replay " + Quote(steps);
}

// Spawns the walk for walk.seed and fills in its pid, pipe and times. On true, the caller must go
// on to drain, reap and finish it.
bool Start(const RandomUseRun& run, SeedWalk& walk)
{
    char folder[] = "/tmp/orvane-random-use-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    walk.home = folder;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        // The inherited HOME and TMPDIR are dropped here so that the new ones below don't become
        // second entries of the same name.
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("TMPDIR=", 0) != 0)
            env.push_back(entry);
    }
    // The walk's saves, exports and settings stay in a folder of its own.
    env.push_back("HOME=" + walk.home);
    env.push_back("TMPDIR=" + walk.home);
    std::vector<char*> envp;
    // These pointers reach into the strings of env, so env must not change from here until the
    // spawn.
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> args = {run.displayRunner, run.walker, "walk", std::to_string(walk.seed),
                                     std::to_string(run.steps), "--folder", walk.home};
    args.insert(args.end(), run.walkOptions.begin(), run.walkOptions.end());
    std::vector<char*> argv;
    for (std::string& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    // The file lies beside the walk's folder, not in it, so Finish removes it separately.
    const std::string errorPath = walk.home + ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A group of its own: a hung walk is stopped with its X server.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // posix_spawn does not search PATH, so displayRunner has to be a path to the program.
    const int failed = posix_spawn(&walk.pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's copy of the write end must go, or the pipe would not report its end when the
    // child's side closes.
    close(pipeEnds[1]);
    if (failed)
    {
        close(pipeEnds[0]);
        return false;
    }
    walk.out = pipeEnds[0];
    // Drain reads until nothing is left; on a blocking pipe that would stall the other walks.
    fcntl(walk.out, F_SETFL, O_NONBLOCK);
    walk.started = walk.lastWord = Clock::now();
    return true;
}

// One line of the walk's report: "B index token", "C index pump", "E index ms rssKb", "F index kind text",
// "D steps peakKb heapStartKb heapEndKb residentStartKb residentEndKb".
void ReadLine(SeedWalk& walk, const std::string& line)
{
    // Output that doesn't have a letter and a space in front is passed over.
    if (line.size() < 2 || line[1] != ' ')
        return;
    const std::string rest = line.substr(2);
    const size_t space = rest.find(' ');
    const int index = std::atoi(rest.c_str());
    switch (line[0])
    {
    case 'B':
        // A step is taken if its index is the next one due, which keeps tokens in line with step
        // numbers; a repeated or skipped index is ignored.
        if (space != std::string::npos && index == int(walk.tokens.size()))
            walk.tokens.push_back(rest.substr(space + 1));
        break;
    case 'C':
        // Marks the step as cancelled: "C 3 40" turns token 3 from c12 into c12~40, the form
        // RunStep splits at the tilde to cancel at the same pump in a replay.
        if (index >= 0 && index < int(walk.tokens.size()) && space != std::string::npos)
            walk.tokens[size_t(index)] += "~" + rest.substr(space + 1);
        break;
    case 'E':
    {
        walk.stepsDone = index + 1;
        long long ms = 0, rss = 0;
        if (std::sscanf(rest.c_str(), "%*d %lld %lld", &ms, &rss) == 2)
            walk.peakKb = std::max(walk.peakKb, rss);
        break;
    }
    case 'F':
    {
        Finding finding;
        finding.step = index;
        const std::string after = space == std::string::npos ? std::string() : rest.substr(space + 1);
        const size_t kindEnd = after.find(' ');
        // The first word is the kind and the rest the text: "F 4 save x y" gives step 4, kind
        // save, text "x y". With no further space, substr takes all of it as the kind.
        finding.kind = after.substr(0, kindEnd);
        finding.text = kindEnd == std::string::npos ? std::string() : after.substr(kindEnd + 1);
        walk.findings.push_back(finding);
        break;
    }
    case 'D':
        walk.done = true;
        // The step count is skipped, and the peak given here replaces the one gathered from the
        // steps. Figures absent from a shorter line keep their old values.
        std::sscanf(rest.c_str(), "%*d %lld %lld %lld %lld %lld", &walk.peakKb, &walk.heapStartKb, &walk.heapEndKb,
                    &walk.residentStartKb, &walk.residentEndKb);
        break;
    default:
        break;
    }
}

void Drain(SeedWalk& walk)
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = read(walk.out, buffer, sizeof buffer);
        // Zero is the end of the pipe; a negative result includes an empty non-blocking pipe.
        // Either way an unfinished line waits in pending for the next call.
        if (n <= 0)
            return;
        walk.lastWord = Clock::now();
        walk.pending.append(buffer, size_t(n));
        size_t end;
        while ((end = walk.pending.find('\n')) != std::string::npos)
        {
            ReadLine(walk, walk.pending.substr(0, end));
            walk.pending.erase(0, end + 1);
        }
    }
}

// A stack line of the walker, "walker(+0x10ef84)[0x...]", with the function and place addr2line
// finds for it; other lines as they are.
std::string Symbolised(const std::string& walker, const std::string& line)
{
    const std::string mark = walker + "(+0x";
    const size_t at = line.find(mark);
    if (at == std::string::npos)
        return line;
    // Steps back over "0x" at the end of the mark, so the address passed on is 0x10ef84 for the
    // line shown above.
    const size_t start = at + mark.size() - 2;
    const size_t end = line.find(')', start);
    if (end == std::string::npos)
        return line;
    const std::string command = "addr2line -f -C -i -e '" + walker + "' " + line.substr(start, end - start) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return line;
    std::string found;
    char text[1024];
    while (std::fgets(text, sizeof text, pipe))
    {
        std::string part = text;
        while (!part.empty() && part.back() == '\n')
            part.pop_back();
        found += (found.empty() ? "" : " ") + part;
    }
    pclose(pipe);
    // With no output, as when addr2line is not installed, the raw stack line is kept.
    return found.empty() ? line : found + "\n";
}

// The end of the walk's stderr: from the stack of a crash, its first frames named; else its last lines.
std::string LastWords(const std::string& path, const std::string& walker)
{
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return std::string();
    std::vector<std::string> lines;
    char line[1024];
    while (std::fgets(line, sizeof line, f))
        lines.emplace_back(line);
    std::fclose(f);
    size_t first = lines.size() > 12 ? lines.size() - 12 : 0;
    size_t last = lines.size();
    // The loop runs on after a match, so the last crash mark decides. A mark at entry 40 of 100
    // gives entries 43 to 66.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("crashed; the stack:", 0) == 0)
        {
            // The signal handler and the C library's signal frame come first.
            first = std::min(i + 3, lines.size());
            last = std::min(first + 24, lines.size());
        }
    std::string text;
    for (size_t i = first; i < last; ++i)
        text += "    " + Symbolised(walker, lines[i]);
    return text;
}

void Finish(const RandomUseRun& run, SeedWalk& walk, int status)
{
    walk.seconds = std::chrono::duration<double>(Clock::now() - walk.started).count();
    // Bytes written between the last poll and the exit are still in the pipe, and the closing
    // report may be among them, so this comes before the judging and the close.
    Drain(walk);
    close(walk.out);
    // The last step begun is blamed for how the walk ended; -1 if none had begun.
    const int step = int(walk.tokens.size()) - 1;
    // The display runner hands on the walker's status: 128 + the signal for a walker killed by one.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Tested first, because the SIGKILL sent to a hung walk would otherwise be reported as a
    // crash. After that, code 139 is signal 11, and a lower code counts as a crash if the closing
    // report didn't come.
    if (walk.killed)
        walk.findings.push_back({"hang", step, "no word for " + std::to_string(int(run.hang)) + " s; stopped"});
    else if (code > 128)
        walk.findings.push_back({"crash", step, std::string("signal ") + strsignal(code - 128) +
                                                    (walk.done ? " while closing" : "")});
    else if (!walk.done)
        walk.findings.push_back({"crash", step, "the walk ended early, status " + std::to_string(code)});
    // The limit is in megabytes and the figures in kilobytes: 200 MB allows a growth of 204800 KB.
    if (walk.done && walk.heapStartKb >= 0 && walk.heapEndKb - walk.heapStartKb > run.keptLimitMb * 1024.0)
        walk.findings.push_back({"memory", step, "the heap kept " +
                                                     std::to_string((walk.heapEndKb - walk.heapStartKb) / 1024) +
                                                     " MB after the undo list, the memories, the model and the panes opened went"});
    const std::string errorPath = walk.home + ".stderr";
    for (const Finding& f : walk.findings)
    {
        const std::string token =
            f.step >= 0 && f.step < int(walk.tokens.size()) ? walk.tokens[size_t(f.step)] : std::string();
        std::printf("finding %s, seed %d, step %d (%s): %s\n  replay: %s\n", f.kind.c_str(), walk.seed, f.step,
                    RandomUseWalk::DescribeStep(token).c_str(), f.text.c_str(), ReplayLine(walk, f.step).c_str());
        if (f.kind == "crash")
            std::printf("  the walk's last words:\n%s", LastWords(errorPath, run.walker).c_str());
    }
    std::fflush(stdout);
    // With an error code, a failed delete doesn't throw and end the remaining walks.
    std::error_code error;
    std::filesystem::remove_all(walk.home, error);
    std::filesystem::remove(errorPath, error);
}
}  // namespace

int RunRandomUse(const RandomUseRun& run)
{
    // Sized once and not resized, since running holds pointers to its elements.
    std::vector<SeedWalk> walks(run.seeds.size());
    for (size_t i = 0; i < walks.size(); ++i)
        walks[i].seed = run.seeds[i];
    size_t next = 0;
    std::vector<SeedWalk*> running;
    const Clock::time_point begun = Clock::now();
    while (next < walks.size() || !running.empty())
    {
        // A job count below 1 is taken as 1, or the outer loop would start nothing and not end.
        while (next < walks.size() && int(running.size()) < std::max(1, run.jobs))
        {
            SeedWalk& walk = walks[next++];
            if (!Start(run, walk))
            {
                walk.findings.push_back({"start", -1, "the walk could not be started"});
                // A failed start takes no job slot, and the next seed is tried at once.
                continue;
            }
            running.push_back(&walk);
        }
        std::vector<pollfd> fds;
        for (SeedWalk* walk : running)
            fds.push_back({walk->out, POLLIN, 0});
        // The half-second limit wakes the loop while all walks are silent, so that hangs are still
        // noticed and ended children reaped.
        poll(fds.data(), fds.size(), 500);
        // fds[i] belongs to running[i], so nothing may be erased from running before this loop is
        // over.
        for (size_t i = 0; i < running.size(); ++i)
        {
            SeedWalk& walk = *running[i];
            if (fds[i].revents & (POLLIN | POLLHUP))
                Drain(walk);
            if (!walk.killed && std::chrono::duration<double>(Clock::now() - walk.lastWord).count() > run.hang)
            {
                // The negative pid addresses the whole process group that Start made. The walk
                // stays in running until waitpid reaps it, and the killed flag keeps the signal
                // from being sent again.
                kill(-walk.pid, SIGKILL);
                walk.killed = true;
            }
        }
        for (auto it = running.begin(); it != running.end();)
        {
            int status = 0;
            // WNOHANG makes waitpid return 0 for a child still running, which then stays for the
            // next round.
            if (waitpid((*it)->pid, &status, WNOHANG) == (*it)->pid)
            {
                Finish(run, **it, status);
                it = running.erase(it);
            }
            else
                ++it;
        }
    }

    int steps = 0, findings = 0;
    std::map<std::string, int> byKind;
    for (const SeedWalk& walk : walks)
    {
        steps += walk.stepsDone;
        for (const Finding& f : walk.findings)
            ++byKind[f.kind];
        findings += int(walk.findings.size());
    }
    std::printf("\nrandom use: %zu seeds, %d steps, %d findings in %.0f s\n", walks.size(), steps, findings,
                std::chrono::duration<double>(Clock::now() - begun).count());
    for (const auto& [kind, count] : byKind)
        std::printf("  %-9s %d\n", kind.c_str(), count);
    // Heap: what the program holds; resident: what the process keeps from the system (the heap's
    // free pages, the GL driver's own mappings), both after the walk's reset.
    std::printf("  seed   steps  seconds  peak MB  heap at start MB  heap kept MB  resident kept MB  findings\n");
    for (const SeedWalk& walk : walks)
    {
        // Without both figures the table shows a dash instead of a difference made from -1.
        const bool measured = walk.heapStartKb >= 0 && walk.heapEndKb >= 0;
        const bool resident = walk.residentStartKb >= 0 && walk.residentEndKb >= 0;
        // The strings made by to_string live until the end of this whole statement, so their c_str
        // pointers hold for the printf.
        std::printf("  %5d  %5d  %7.0f  %7lld  %16s  %12s  %16s  %8zu\n", walk.seed, walk.stepsDone, walk.seconds,
                    walk.peakKb / 1024, measured ? std::to_string(walk.heapStartKb / 1024).c_str() : "-",
                    measured ? std::to_string((walk.heapEndKb - walk.heapStartKb) / 1024).c_str() : "-",
                    resident ? std::to_string((walk.residentEndKb - walk.residentStartKb) / 1024).c_str() : "-",
                    walk.findings.size());
    }
    std::fflush(stdout);
    return findings;
}
