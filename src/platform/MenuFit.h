#pragma once

class wxFrame;

// Works around GTK measuring a menu before the program names its items: the texts are set as the
// menu appears, after GTK has fixed its window's width, so a text grown longer (a long undo step)
// left no room for its key (Ctrl+Z), and GTK leaves out a key it has no room for. An open menu of
// the frame's bar whose texts grow is widened to hold them.
void KeepMenuBarTextsWhole(wxFrame& frame);
