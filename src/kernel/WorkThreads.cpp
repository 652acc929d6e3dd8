#include "kernel/WorkThreads.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace
{

// Runs job(k) for every k in [0, jobs): job 0 on this thread, the others on threads of their own.
// A job for which no thread can be had runs here after job 0, so every job runs whatever happens.
void RunWorkJobs(size_t jobs, const std::function<void(size_t)>& job)
{
    std::vector<std::thread> workers;
    size_t started = 1;
    try
    {
        workers.reserve(jobs > 0 ? jobs - 1 : 0);
        for (; started < jobs; ++started)
            workers.emplace_back([&job, k = started] { job(k); });
    }
    catch (...)
    {
        // No thread to be had: this thread takes the jobs from started on.
    }
    job(0);
    for (size_t k = started; k < jobs; ++k)
        job(k);
    for (std::thread& worker : workers)
        worker.join();
}

// The cores this process may run on: a machine's count overstates them under an affinity mask (a
// CI runner, taskset), and threads beyond them only take turns with each other.
size_t CoresToRunOn()
{
#if defined(__linux__)
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0)
    {
        const int count = CPU_COUNT(&mask);
        if (count > 0)
            return size_t(count);
    }
#endif
    return std::max<size_t>(1, std::thread::hardware_concurrency());
}

}  // namespace

size_t WorkThreadsAvailable()
{
    return std::min(kMaxWorkThreads, CoresToRunOn());
}

size_t WorkThreadsFor(size_t count, size_t perThread)
{
    return std::max<size_t>(1, std::min(WorkThreadsAvailable(), count / std::max<size_t>(perThread, 1)));
}

void RunInEqualRuns(size_t count, size_t perThread, const std::function<void(size_t, size_t)>& part)
{
    const size_t threads = WorkThreadsFor(count, perThread);
    if (threads <= 1)
    {
        part(0, count);
        return;
    }
    const size_t step = (count + threads - 1) / threads;
    RunWorkJobs((count + step - 1) / step, [&](size_t k) { part(k * step, std::min(count, (k + 1) * step)); });
}

void RunInBatches(size_t count, size_t batch, size_t threads, const std::function<void(size_t, size_t)>& part)
{
    batch = std::max<size_t>(batch, 1);
    threads = std::min({threads, kMaxWorkThreads, (count + batch - 1) / batch});
    if (threads <= 1)
    {
        if (count > 0)
            part(0, count);
        return;
    }
    std::atomic<size_t> next{0};
    RunWorkJobs(threads, [&](size_t) {
        for (size_t begin; (begin = next.fetch_add(batch)) < count;)
            part(begin, std::min(count, begin + batch));
    });
}
