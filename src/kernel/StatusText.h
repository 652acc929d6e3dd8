#pragma once

#include "kernel/Messages.h"

#include <string>

// printf-style text into the first pane of the main window's status bar (cut to 512 bytes with
// "..." like a message).
void SetStatusText(const char* format, ...) ORVANE_PRINTF(1, 2);
// What SetStatusText put there last, so that a text can be brought up to date while it is shown.
const std::string& GetLastStatusText();
// A tooltip on the status text just set, for what the pane has no room for; the next status text
// drops it.
void SetStatusTip(const std::string& tip);
