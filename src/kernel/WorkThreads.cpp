#include "kernel/WorkThreads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace
{

// Runs job(k) for every k in [0, jobs): job 0 on this thread, the others on threads of their own.
// A job for which no thread can be had runs here after job 0, so every job runs whatever happens.
void RunOnOwnThreads(size_t jobs, const std::function<void(size_t)>& job)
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

// Threads kept for the process's life: a model's making runs dozens of passes, and making and
// joining threads for each cost a tenth of all the work. One pass at a time uses a pool; a pass
// that finds it busy (a pass inside a pass, or one on another thread) tries the next, and makes
// threads of its own only when all are busy, so no pass ever waits for another.
class WorkPool
{
public:
    // False when the pool is busy with another pass; the caller then runs the jobs itself.
    bool TryRun(size_t jobs, const std::function<void(size_t)>& job)
    {
        bool expected = false;
        if (!mBusy.compare_exchange_strong(expected, true, std::memory_order_acquire))
            return false;
        Grow(std::min(jobs - 1, kMaxWorkThreads - 1));
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mJob = &job;
            mJobs = jobs;
            mNext.store(1, std::memory_order_relaxed);
            mSeats = std::min(jobs - 1, mWorkers);
        }
        for (size_t k = 0; k < std::min(jobs - 1, mWorkers); ++k)
            mWake.notify_one();
        // Workers may be slow to wake: this thread takes jobs too once its first is done.
        job(0);
        TakeJobs(job, jobs);
        {
            // Every index is taken: once the workers that joined this pass are out, all jobs are done.
            std::unique_lock<std::mutex> lock(mMutex);
            mSeats = 0;
            mDone.wait(lock, [this] { return mInside == 0; });
            mJob = nullptr;
        }
        mBusy.store(false, std::memory_order_release);
        return true;
    }

private:
    void TakeJobs(const std::function<void(size_t)>& job, size_t jobs)
    {
        for (size_t k; (k = mNext.fetch_add(1, std::memory_order_relaxed)) < jobs;)
            job(k);
    }

    // Only the pass holding the pool grows it, so mWorkers changes on one thread at a time.
    void Grow(size_t wanted)
    {
        while (mWorkers < wanted)
        {
            try
            {
                std::thread(&WorkPool::Work, this).detach();
            }
            catch (...)
            {
                return;  // no more threads to be had: the pass makes do with those it has
            }
            std::lock_guard<std::mutex> lock(mMutex);
            ++mWorkers;
        }
    }

    void Work()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;)
        {
            mWake.wait(lock, [this] { return mSeats > 0; });
            --mSeats;
            ++mInside;
            const std::function<void(size_t)>& job = *mJob;
            const size_t jobs = mJobs;
            lock.unlock();
            TakeJobs(job, jobs);
            lock.lock();
            if (--mInside == 0)
                mDone.notify_one();
        }
    }

    std::atomic<bool> mBusy{false};
    std::mutex mMutex;
    std::condition_variable mWake, mDone;
    size_t mWorkers = 0;
    // The pass in hand: its jobs, how many more workers may join it, and how many are in it.
    const std::function<void(size_t)>* mJob = nullptr;
    size_t mJobs = 0;
    size_t mSeats = 0;
    size_t mInside = 0;
    std::atomic<size_t> mNext{0};
};

// Never destroyed: their threads wait on them until the process ends, and a destructor at exit
// would have to wake and join them.
WorkPool& Pool(size_t index)
{
    static WorkPool* pools = new WorkPool[kWorkPools];
    return pools[index];
}

void RunWorkJobs(size_t jobs, const std::function<void(size_t)>& job)
{
    if (jobs <= 1)
    {
        if (jobs == 1)
            job(0);
        return;
    }
    // A model's making runs passes on threads beside its main one too (its vertices' and edges'
    // steps): with one pool those made and joined threads of their own for every pass, dozens for
    // a geodesic sphere, at up to a millisecond or two of processor time each on a virtual machine.
    for (size_t p = 0; p < kWorkPools; ++p)
    {
        if (Pool(p).TryRun(jobs, job))
            return;
    }
    RunOnOwnThreads(jobs, job);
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
    // The cores are asked of the system, a call each time: not where the work is one thread's anyway.
    const size_t wanted = count / std::max<size_t>(perThread, 1);
    return wanted <= 1 ? 1 : std::max<size_t>(1, std::min(WorkThreadsAvailable(), wanted));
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
