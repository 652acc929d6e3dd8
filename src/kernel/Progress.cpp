#include "kernel/Progress.h"

#include "kernel/UserServices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <vector>

namespace
{
constexpr int64_t kWindowDelayMs = 1000;
// Work that only keeps the window answering still moves its clock this often.
constexpr int64_t kClockRefreshMs = 250;

int64_t SteadyClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct ProgressState
{
    int level = 0;
    int64_t startMs = 0;
    ProgressRange range;
    int64_t pauseMs = 0;  // the length of the last pause
    int64_t shownMs = 0;  // when the window was last told the time
    int64_t finishMs = -1;  // when the last report's estimate has the work done; -1 for none
    bool windowShown = false;
    bool showRemaining = true;
    bool heldCancel = false;  // pressed where the work could not stop
    // Levels closed by a cancel whose own EndProgress is still to come, innermost last.
    std::vector<int> closedByCancel;
    ProgressClock clock = nullptr;
};

ProgressState gProgress;
int gPaneFrames = 0;
int gModelWriters = 0;
unsigned gCancelCount = 0;

int64_t NowMs()
{
    return gProgress.clock ? gProgress.clock() : SteadyClockMs();
}

int64_t TotalMs(const Duration& d)
{
    return d.Days() * Duration::kMsPerDay + d.Milliseconds();
}

void CloseLevel()
{
    ProgressState& p = gProgress;
    if (--p.level > 0)
        return;
    if (p.level < 0)
    {
        p.level = 0;
        InternalError("Too many calls to EndProgress()");
    }
    if (p.windowShown)
    {
        p.windowShown = false;
        Services().CloseProgressWindow();
    }
    p.showRemaining = true;
    p.heldCancel = false;
    p.closedByCancel.clear();
}

void DropCancelRecordsFrom(int level)
{
    std::vector<int>& records = gProgress.closedByCancel;
    while (!records.empty() && records.back() >= level)
        records.pop_back();
}

// Opens the window once the operation has run long enough; false while it stays closed.
bool WindowOpen()
{
    ProgressState& p = gProgress;
    if (!p.windowShown)
    {
        // Before the window opens only the clock is read, so callers may report often.
        if (NowMs() - p.startMs < kWindowDelayMs || IsGLContextHeld())
            return false;
        Services().OpenProgressWindow();
        p.windowShown = true;
    }
    return true;
}

// Between the operation's reports its time taken still moves on, so that long work reporting no
// fraction does not look stuck.
void RefreshTimeTaken()
{
    ProgressState& p = gProgress;
    const int64_t now = NowMs();
    if (now - p.shownMs < kClockRefreshMs)
        return;
    p.shownMs = now;
    ProgressDisplay display;
    display.timeTaken = "Time Taken: " + GetProgressElapsed().Format();
    // The last estimate counts down; past it the work is late, not due to take longer still.
    display.setTimeRemaining = p.showRemaining && p.finishMs >= 0;
    if (display.setTimeRemaining)
        display.timeRemaining =
            "Time Remaining: " + Duration::FromMilliseconds(std::max<int64_t>(p.finishMs - now, 0)).Format();
    display.setBar = false;
    Services().UpdateProgressWindow(display);
}

// The window's input, waiting out a pause.
ProgressInput PumpWindow()
{
    ProgressState& p = gProgress;
    ProgressInput input = Services().PumpProgressWindow();
    if (input.paused && !input.cancelled)
    {
        const int64_t pausedAt = NowMs();
        while (input.paused && !input.cancelled)
            input = Services().WaitProgressWindow();
        p.pauseMs = NowMs() - pausedAt;
        p.startMs += p.pauseMs;
        if (p.finishMs >= 0)
            p.finishMs += p.pauseMs;
    }
    return input;
}

bool ShowProgressText(double x, const std::string* caption)
{
    ProgressState& p = gProgress;
    p.pauseMs = 0;
    if (p.level < 1)
        return false;
    if (!p.heldCancel && !WindowOpen())
        return true;

    ProgressInput input;
    if (p.heldCancel)
    {
        p.heldCancel = false;
        input.cancelled = true;
    }
    else
        input = PumpWindow();
    if (input.cancelled)
    {
        ++gCancelCount;
        const int closing = p.level;
        CloseLevel();
        p.closedByCancel.push_back(closing);
        return false;
    }
    if (x == kProgressKeepAlive)
    {
        RefreshTimeTaken();
        return true;
    }
    if (!(x >= 0.0))
        x = 0.0;  // NaN too
    else if (x > 1.0)
        x = 1.0;

    ProgressDisplay display;
    if (caption)
    {
        display.setCaption = true;
        display.caption = *caption;
    }
    const Duration elapsed = GetProgressElapsed();
    display.timeTaken = "Time Taken: " + elapsed.Format();
    const double f = p.range.lo + (p.range.hi - p.range.lo) * x;
    if (!p.showRemaining)
        display.timeRemaining.clear();
    else if (f > 1e-30)
    {
        const Duration total = elapsed / f;
        display.timeRemaining = "Time Remaining: " + (total - elapsed).Format();
        p.finishMs = p.startMs + TotalMs(total);
    }
    else
        display.setTimeRemaining = false;
    int position = int(f * kProgressBarRange);
    display.barPosition = position == 0 ? 1 : position;
    Services().UpdateProgressWindow(display);
    p.shownMs = NowMs();
    return true;
}
}  // namespace

void BeginProgress(const Duration& alreadySpent)
{
    ProgressState& p = gProgress;
    ++p.level;
    // A level opened now has no cancel pending, whatever an earlier one at its depth left.
    DropCancelRecordsFrom(p.level);
    if (p.level != 1)
        return;
    p.startMs = NowMs() - TotalMs(alreadySpent);
    p.range = ProgressRange();
    p.pauseMs = 0;
    p.shownMs = p.startMs;
    p.finishMs = -1;
    // A prompt closed just before would otherwise stay on the screen until the window opens.
    if (!IsGLContextHeld())
        Services().ShowPendingPaints();
    ShowProgressText(0.0, nullptr);
}

bool ShowProgress(double fraction)
{
    return ShowProgressText(fraction, nullptr);
}

bool ShowProgress(double fraction, const char* format, ...)
{
    if (!format)
        return ShowProgressText(fraction, nullptr);
    va_list args;
    va_start(args, format);
    const std::string caption = FormatMessageText(512, format, args);
    va_end(args);
    return ShowProgressText(fraction, &caption);
}

unsigned GetProgressCancelCount()
{
    return gCancelCount;
}

void KeepProgressAnswering()
{
    ProgressState& p = gProgress;
    p.pauseMs = 0;
    if (p.level < 1 || p.heldCancel || !WindowOpen())
        return;
    if (PumpWindow().cancelled)
        p.heldCancel = true;
    else
        RefreshTimeTaken();
}

void EndProgress()
{
    ProgressState& p = gProgress;
    if (!p.closedByCancel.empty() && p.closedByCancel.back() == p.level + 1)
    {
        p.closedByCancel.pop_back();
        return;
    }
    CloseLevel();
}

bool InProgress()
{
    return gProgress.level > 0;
}

int GetProgressLevel()
{
    return gProgress.level;
}

ProgressRange PushProgressRange(double a, double b)
{
    ProgressRange& r = gProgress.range;
    const ProgressRange saved = r;
    r.lo = saved.lo + (saved.hi - saved.lo) * a;
    r.hi = saved.lo + (saved.hi - saved.lo) * b;
    return saved;
}

void PopProgressRange(const ProgressRange& saved)
{
    gProgress.range = saved;
}

void SetProgressShowRemaining(bool on)
{
    gProgress.showRemaining = on;
}

Duration GetProgressElapsed()
{
    return Duration::FromMilliseconds(NowMs() - gProgress.startMs);
}

std::string GetProgressTimeText()
{
    return GetProgressElapsed().Format();
}

ProgressScope::ProgressScope(const Duration& alreadySpent)
{
    BeginProgress(alreadySpent);
    mLevel = gProgress.level;
}

ProgressScope::~ProgressScope()
{
    if (gProgress.level >= mLevel)
        EndProgress();
    else
        DropCancelRecordsFrom(mLevel);
}

ProgressClock SetProgressClock(ProgressClock clock)
{
    const ProgressClock previous = gProgress.clock;
    gProgress.clock = clock;
    return previous;
}

bool ProgressCancelCheck::operator()()
{
    if (!mSeen && (++mCalls & 63u) == 0 && InProgress() && !ShowProgress(kProgressKeepAlive))
        mSeen = true;
    return mSeen;
}

PaneFrameScope::PaneFrameScope(bool active) : mActive(active)
{
    if (mActive)
        ++gPaneFrames;
}

PaneFrameScope::~PaneFrameScope()
{
    if (mActive)
        --gPaneFrames;
}

bool IsDrawingPaneFrame()
{
    return gPaneFrames > 0;
}

ModelWriteScope::ModelWriteScope()
{
    ++gModelWriters;
}

ModelWriteScope::~ModelWriteScope()
{
    --gModelWriters;
}

bool IsModelBeingWritten()
{
    return gModelWriters > 0;
}
