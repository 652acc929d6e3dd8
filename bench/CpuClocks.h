#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

// The calling thread's processor time, page faults included: on a machine shared with other jobs
// it tells two runs apart better than the wall clock.
inline double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Every thread's processor time: work handed to helper threads is work done all the same, so a
// ratio read from it cannot improve by moving work off the calling thread.
inline double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Processor time of a benchmark's timed rounds, from its making to Report: the calling thread's
// ("thread_cpu_ms") and every thread's ("all_cpu_ms"), in milliseconds a round. Made just before
// the loop, so the model's building and the first frames stay out.
struct LoopCpu
{
    double thread = ThreadCpuSeconds();
    double all = ProcessCpuSeconds();

    void Report(benchmark::State& state) const
    {
        const double rounds = state.iterations() > 0 ? double(state.iterations()) : 1.0;
        state.counters["thread_cpu_ms"] = 1e3 * (ThreadCpuSeconds() - thread) / rounds;
        state.counters["all_cpu_ms"] = 1e3 * (ProcessCpuSeconds() - all) / rounds;
    }
};
