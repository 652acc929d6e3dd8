// Both schedules cover every item exactly once, in parts of the promised shape, on no more threads
// than allowed; passes inside passes and passes on two threads at once finish, and passes reuse
// the threads of earlier ones.

#include "kernel/WorkThreads.h"
#include "support/SavedCoreMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace work_threads_test
{
namespace
{
struct Seen
{
    explicit Seen(size_t count) : hits(new std::atomic<int>[count + 1]) { std::fill_n(hits.get(), count + 1, 0); }

    void Record(size_t begin, size_t end, size_t count)
    {
        for (size_t i = begin; i < end; ++i)
            ++hits[std::min(i, count)];  // slot count catches items past the end
        std::lock_guard<std::mutex> lock(mutex);
        parts.emplace_back(begin, end);
        threads.insert(std::this_thread::get_id());
    }

    std::unique_ptr<std::atomic<int>[]> hits;
    std::mutex mutex;
    std::vector<std::pair<size_t, size_t>> parts;
    std::set<std::thread::id> threads;
};

void ExpectEachOnce(const Seen& seen, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(seen.hits[i].load(), 1) << "item " << i;
    EXPECT_EQ(seen.hits[count].load(), 0) << "items past the end";
}
}  // namespace

TEST(WorkThreads, EqualRunsCoverEachItemOnceInRunsThatDoNotDependOnTiming)
{
    struct Case
    {
        size_t count, perThread;
    };
    const Case kCases[] = {{0, 8}, {7, 8}, {16, 8}, {17, 8}, {5, 1}, {6, 1}, {100, 1}, {(1 << 16) + 3, 1 << 13}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " items, " << c.perThread << " a thread");
        const size_t threads = WorkThreadsFor(c.count, c.perThread);
        EXPECT_GE(threads, 1u);
        EXPECT_LE(threads, std::min(kMaxWorkThreads, WorkThreadsAvailable()));
        EXPECT_LE(threads, std::max<size_t>(1, c.count / c.perThread));
        std::vector<std::pair<size_t, size_t>> first;
        for (int round = 0; round < 3; ++round)
        {
            Seen seen(c.count);
            RunInEqualRuns(c.count, c.perThread,
                           [&](size_t begin, size_t end) { seen.Record(begin, end, c.count); });
            ExpectEachOnce(seen, c.count);
            EXPECT_LE(seen.threads.size(), threads);
            std::sort(seen.parts.begin(), seen.parts.end());
            ASSERT_FALSE(seen.parts.empty());
            EXPECT_LE(seen.parts.size(), threads);
            // Equal runs: all but the last as long as the first.
            for (size_t k = 0; k + 1 < seen.parts.size(); ++k)
                EXPECT_EQ(seen.parts[k].second - seen.parts[k].first, seen.parts[0].second - seen.parts[0].first);
            if (round == 0)
                first = seen.parts;
            else
                EXPECT_EQ(seen.parts, first);
        }
    }
}

TEST(WorkThreads, BatchesCoverEachItemOnceOnAtMostTheThreadsAllowed)
{
    struct Case
    {
        size_t count, batch, threads;
    };
    const Case kCases[] = {{0, 16, 3}, {1, 16, 3}, {40, 16, 3}, {48, 16, 4}, {1000, 7, 8},
                           {100, 1, 2}, {100, 0, 3}, {5000, 16, 1}, {3, 1, 4}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " items in batches of " << c.batch << " on " << c.threads);
        Seen seen(c.count);
        RunInBatches(c.count, c.batch, c.threads, [&](size_t begin, size_t end) { seen.Record(begin, end, c.count); });
        ExpectEachOnce(seen, c.count);
        const size_t batch = std::max<size_t>(c.batch, 1);
        const size_t batches = (c.count + batch - 1) / batch;
        EXPECT_LE(seen.threads.size(), std::max<size_t>(1, std::min({c.threads, kMaxWorkThreads, batches})));
        if (std::min(c.threads, batches) <= 1)
        {
            // One thread takes everything at once.
            EXPECT_LE(seen.parts.size(), 1u);
            continue;
        }
        for (const auto& [begin, end] : seen.parts)
        {
            EXPECT_EQ(begin % batch, 0u) << begin;
            EXPECT_LT(begin, end);
            EXPECT_LE(end - begin, batch);
        }
    }
}
// A number a thread draws the first time it asks: std::thread::id values come back once a thread
// is joined, this tells a new thread from an old one.
std::atomic<int> gThreadsNumbered{0};

int ThreadNumber()
{
    thread_local const int number = gThreadsNumbered.fetch_add(1);
    return number;
}

TEST(WorkThreads, PassesReuseTheThreadsOfEarlierPasses)
{
    // Four batches make four jobs whatever the cores: the three beyond the calling thread's
    // must run on the same few threads pass after pass, not on new ones each time.
    std::mutex mutex;
    std::set<int> numbers;
    for (int pass = 0; pass < 20; ++pass)
    {
        Seen seen(4);
        RunInBatches(4, 1, 4, [&](size_t begin, size_t end) {
            seen.Record(begin, end, 4);
            std::lock_guard<std::mutex> lock(mutex);
            numbers.insert(ThreadNumber());
        });
        ExpectEachOnce(seen, 4);
    }
    EXPECT_LE(numbers.size(), kMaxWorkThreads);
}

TEST(WorkThreads, PassesThatFindThePoolBusyReuseThreadsToo)
{
    // While an outer pass holds the kept threads, passes run inside its jobs (two at once) or on a
    // thread beside it. Each makes four jobs whatever the cores; round after round they must run on
    // the same few threads, not on three new ones each.
    enum class Where
    {
        kInsideJobs,
        kOnThreadBeside,
    };
    const Where kCases[] = {Where::kInsideJobs, Where::kOnThreadBeside};
    constexpr int kRounds = 20;
    for (const Where where : kCases)
    {
        SCOPED_TRACE(where == Where::kInsideJobs ? "inside the jobs of a pass" : "on a thread beside a pass");
        std::mutex mutex;
        std::set<int> numbers;
        int wholeInner = 0;
        const auto innerPass = [&] {
            Seen seen(4);
            // Each job holds its batch until all four are taken: four threads, the calling one among
            // them, so a pass's new threads would each be counted.
            std::mutex takenMutex;
            std::condition_variable allTaken;
            int taken = 0;
            RunInBatches(4, 1, 4, [&](size_t begin, size_t end) {
                seen.Record(begin, end, 4);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    numbers.insert(ThreadNumber());
                }
                std::unique_lock<std::mutex> lock(takenMutex);
                if (++taken == 4)
                    allTaken.notify_all();
                allTaken.wait(lock, [&] { return taken == 4; });
            });
            bool once = seen.hits[4].load() == 0;
            for (size_t i = 0; i < 4; ++i)
                once = once && seen.hits[i].load() == 1;
            std::lock_guard<std::mutex> lock(mutex);
            wholeInner += once ? 1 : 0;
        };
        // The thread beside takes one pass a round, started by the outer pass's first job, which
        // waits for it to end: the outer pass holds its threads all the while.
        std::mutex besideMutex;
        std::condition_variable besideWake;
        int besideAsked = 0, besideDone = 0;
        bool besideStop = false;
        std::thread beside;
        if (where == Where::kOnThreadBeside)
        {
            beside = std::thread([&] {
                std::unique_lock<std::mutex> lock(besideMutex);
                for (;;)
                {
                    besideWake.wait(lock, [&] { return besideStop || besideAsked > besideDone; });
                    if (besideStop)
                        return;
                    lock.unlock();
                    innerPass();
                    lock.lock();
                    ++besideDone;
                    besideWake.notify_all();
                }
            });
        }
        for (int round = 0; round < kRounds; ++round)
        {
            RunInBatches(2, 1, 2, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                {
                    if (where == Where::kInsideJobs)
                        innerPass();
                    else if (i == 0)
                    {
                        std::unique_lock<std::mutex> lock(besideMutex);
                        ++besideAsked;
                        besideWake.notify_all();
                        besideWake.wait(lock, [&] { return besideDone == besideAsked; });
                    }
                }
            });
        }
        if (beside.joinable())
        {
            {
                std::lock_guard<std::mutex> lock(besideMutex);
                besideStop = true;
            }
            besideWake.notify_all();
            beside.join();
        }
        EXPECT_EQ(wholeInner, where == Where::kInsideJobs ? 2 * kRounds : kRounds);
        // The outer pass's threads, the thread beside, and a pool's threads for each inner pass
        // at once; new threads every round would come to three a pass, sixty at least.
        EXPECT_LE(numbers.size(), 2 + kWorkPools * (kMaxWorkThreads - 1));
    }
}

TEST(WorkThreads, PassesInsidePassesRunEachItemOnce)
{
    struct Case
    {
        size_t outer, inner, threads;
    };
    const Case kCases[] = {{4, 1000, 4}, {2, 37, 3}, {40, 5, 4}, {3, 100, 1}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.outer << " outer items, " << c.inner << " inner items each");
        for (int round = 0; round < 3; ++round)
        {
            Seen outer(c.outer);
            Seen inner(c.outer * c.inner);
            RunInBatches(c.outer, 1, c.threads, [&](size_t begin, size_t end) {
                outer.Record(begin, end, c.outer);
                for (size_t i = begin; i < end; ++i)
                    RunInBatches(c.inner, 3, c.threads, [&](size_t b, size_t e) {
                        inner.Record(i * c.inner + b, i * c.inner + e, c.outer * c.inner);
                    });
            });
            ExpectEachOnce(outer, c.outer);
            ExpectEachOnce(inner, c.outer * c.inner);
        }
    }
}

TEST(WorkThreads, PassesOnTwoThreadsAtOnceBothFinish)
{
    constexpr size_t kCount = 5000;
    constexpr int kPasses = 50;
    // Each side counts its passes that covered every item once; both must get through all.
    auto side = [](std::atomic<int>& whole) {
        for (int pass = 0; pass < kPasses; ++pass)
        {
            Seen seen(kCount);
            if (pass % 2)
                RunInBatches(kCount, 7, 4, [&](size_t begin, size_t end) { seen.Record(begin, end, kCount); });
            else
                RunInEqualRuns(kCount, 1, [&](size_t begin, size_t end) { seen.Record(begin, end, kCount); });
            bool once = seen.hits[kCount].load() == 0;
            for (size_t i = 0; i < kCount; ++i)
                once = once && seen.hits[i].load() == 1;
            whole += once ? 1 : 0;
        }
    };
    std::atomic<int> wholeA{0}, wholeB{0};
    std::thread other([&] { side(wholeB); });
    side(wholeA);
    other.join();
    EXPECT_EQ(wholeA.load(), kPasses);
    EXPECT_EQ(wholeB.load(), kPasses);
}

#if defined(__linux__)
// A process held to fewer cores than the machine has (taskset, a CI runner's quota) gets no more
// threads than those cores: the machine's count would have its passes take turns on one core.
TEST(WorkThreads, ThreadsFollowTheCoresTheProcessMayRunOn)
{
    const SavedCoreMask saved;
    ASSERT_TRUE(saved.Ok());
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved.Mask()))
            allowed.push_back(cpu);
    ASSERT_FALSE(allowed.empty());
    for (size_t held = 1; held <= std::min<size_t>(allowed.size(), kMaxWorkThreads + 1); ++held)
    {
        SCOPED_TRACE(testing::Message() << held << " cores allowed");
        cpu_set_t mask;
        CPU_ZERO(&mask);
        for (size_t k = 0; k < held; ++k)
            CPU_SET(allowed[k], &mask);
        ASSERT_EQ(sched_setaffinity(0, sizeof(mask), &mask), 0);
        const size_t expected = std::min(held, kMaxWorkThreads);
        EXPECT_EQ(WorkThreadsAvailable(), expected);
        EXPECT_EQ(WorkThreadsFor(1000, 1), expected);
        Seen seen(1000);
        RunInEqualRuns(1000, 1, [&](size_t begin, size_t end) { seen.Record(begin, end, 1000); });
        ExpectEachOnce(seen, 1000);
        EXPECT_EQ(seen.parts.size(), expected);
    }
}
#endif
}  // namespace work_threads_test
