#pragma once

#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryCountFilter.h"
#include "library/LibraryEntry.h"
#include "library/LibrarySearchResult.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The library's run-time state is global: the family parameters of the table, the count filter and
// the search results. Tests that change them start from and return to the state at start-up.
class LibraryStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (LibraryEntry& row : GetLibraryTable())
            mParams.emplace_back(row.mNumber, row.mPage1);
        GetLibraryCountFilter().Reset();
        ClearSearchResults();
    }

    void TearDown() override
    {
        size_t i = 0;
        for (LibraryEntry& row : GetLibraryTable())
        {
            row.mNumber = mParams[i].first;
            row.mPage1 = mParams[i].second;
            ++i;
        }
        GetLibraryCountFilter().Reset();
        ClearSearchResults();
    }

    static LibraryEntry& Row(int position) { return GetLibraryTable()[size_t(position)]; }

private:
    std::vector<std::pair<int, int>> mParams;
};

// Each reading of the progress clock moves it two seconds on, so the window opens at the first report
// of any work and records it: what work was done is then told by the window, however fast or slow the
// machine runs it.
class RacingProgressClock
{
public:
    RacingProgressClock() : mPrevious(SetProgressClock(&Read)) {}
    ~RacingProgressClock() { SetProgressClock(mPrevious); }
    RacingProgressClock(const RacingProgressClock&) = delete;
    RacingProgressClock& operator=(const RacingProgressClock&) = delete;

private:
    static int64_t Read()
    {
        static int64_t now = 0;
        return now += 2000;
    }
    ProgressClock mPrevious;
};

// Whether a spring relaxation reported to the progress window (under a racing clock, any did).
inline bool RelaxationReported(const ScriptedServices& services)
{
    for (const ProgressDisplay& update : services.progressUpdates)
        if (update.caption.find("force remaining in springs") != std::string::npos)
            return true;
    return false;
}
