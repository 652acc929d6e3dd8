#pragma once

#include <string>
#include <vector>

// Runs walks, each in a child process under an X server of its own, several at once, and reports
// what they found: a crash, a hang or a failed check, each with the line that replays it.
struct RandomUseRun
{
    std::string walker;         // the walker program
    std::string displayRunner;  // runs a command under its own X server
    std::vector<int> seeds;
    int steps = 100;
    int jobs = 1;
    double hang = 300.0;        // seconds without a word from a walk before it counts as hung
    double keptLimitMb = 200.0; // heap kept after the walk's reset beyond this is a finding
    std::vector<std::string> walkOptions;  // passed on to every walk
};

// Prints each finding with its replay line and a summary; the number of findings.
int RunRandomUse(const RandomUseRun& run);
