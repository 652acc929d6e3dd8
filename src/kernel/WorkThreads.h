#pragma once

#include <cstddef>
#include <functional>

// How passes over many independent items share them out over a few threads. Two schedules: equal
// runs, for items of about equal cost, and batches taken in turn from a shared counter, for items
// whose costs differ widely. Both run on at most kMaxWorkThreads threads, the calling one among
// them, and on the calling thread alone where a thread would cost more than its share saves.

// Past four threads the passes gained little on a machine that other programs share.
constexpr size_t kMaxWorkThreads = 4;

// Passes at once that run on threads kept from earlier passes: one on the calling thread and those
// on a few threads beside it, each perhaps inside a pass of its own. A pass beyond them makes and
// joins threads of its own.
constexpr size_t kWorkPools = 4;

// The threads a pass may use at most: kMaxWorkThreads, or fewer where the process may run on fewer
// cores (its affinity mask, not the machine's count).
size_t WorkThreadsAvailable();

// How many threads a pass over count items uses when each thread is to have at least perThread of
// them: 1 when count is smaller than twice perThread.
size_t WorkThreadsFor(size_t count, size_t perThread);

// Calls part(begin, end) on equal runs that cover [0, count) once, on WorkThreadsFor(count,
// perThread) threads, and returns when all are done. The runs do not depend on timing: a pass may
// tie its results to them.
void RunInEqualRuns(size_t count, size_t perThread, const std::function<void(size_t, size_t)>& part);

// Calls part(begin, end) on batches of at most batch items that cover [0, count) once; each of
// threads threads (at most kMaxWorkThreads, at most one a batch) takes the next batch when done
// with its last. Which thread takes which batch depends on timing, so part must give the same
// result on any thread.
void RunInBatches(size_t count, size_t batch, size_t threads, const std::function<void(size_t, size_t)>& part);
