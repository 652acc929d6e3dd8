#pragma once

#if defined(__linux__)
#include <sched.h>

// The cores the process may run on, as found, put back on every way out: the other tests of the
// process run after.
class SavedCoreMask
{
public:
    SavedCoreMask()
    {
        CPU_ZERO(&mMask);
        mOk = sched_getaffinity(0, sizeof(mMask), &mMask) == 0;
    }
    ~SavedCoreMask()
    {
        if (mOk)
            Restore();
    }
    SavedCoreMask(const SavedCoreMask&) = delete;
    SavedCoreMask& operator=(const SavedCoreMask&) = delete;

    bool Ok() const { return mOk; }
    int Count() const { return CPU_COUNT(&mMask); }
    const cpu_set_t& Mask() const { return mMask; }

    // Holds the process to the first of its cores, so that work which would share itself out
    // takes its turns on one thread.
    bool HoldToOne() const
    {
        int first = 0;
        while (!CPU_ISSET(first, &mMask))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        return sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    bool Restore() const { return sched_setaffinity(0, sizeof(mMask), &mMask) == 0; }

private:
    cpu_set_t mMask;
    bool mOk = false;
};
#endif
