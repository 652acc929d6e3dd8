#pragma once

class wxTopLevelWindow;

// Works around wx's full screen on an X server whose window manager does not know full screen (or
// that has none): wx then places the window as if a frame were round it, off the screen's corner by
// the window's old place. This shows the window full screen (style: wxFULLSCREEN_ flags) and, there,
// puts it on the whole screen of its display itself.
void ShowFullScreenOnDisplay(wxTopLevelWindow& window, bool on, long style);
