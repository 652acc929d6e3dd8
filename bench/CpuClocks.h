#pragma once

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
