#pragma once

// Start-up timing for the start-up benchmark: with ORVANE_STARTUP_STAMPS naming a file descriptor
// the program inherited, each phase of start-up writes one line, "<phase> <CLOCK_MONOTONIC in ns>",
// to it. Without the variable nothing is written.
bool StartUpStampsWanted();
void StampStartUp(const char* phase);
