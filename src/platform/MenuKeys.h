#pragma once

#include <functional>

class wxFrame;
class wxKeyEvent;
class wxWindow;

// Works around GTK's menus never seeing a key without Ctrl or Alt (a letter or digit, maybe with
// Shift) while a canvas has the focus: the canvas's input method takes printable keys first. Called
// for the frame's char-hook event: runs the enabled menu item whose accelerator the key is, and
// answers whether it did.
bool RunPlainMenuAccelerator(wxFrame& frame, const wxKeyEvent& event);

// Any key with its modifiers that is the accelerator of an enabled menu item runs that item: for
// keys pressed in a window of the program's own that has no menu bar (the full-screen pane).
bool RunMenuAccelerator(wxFrame& frame, const wxKeyEvent& event);

// Works around GTK dropping the accelerator of a greyed menu item: the key of a greyed item whose
// command tells the user itself why it cannot run (nothing to undo) runs that command all the same.
// Called for the frame's char-hook event; answers whether it ran one.
bool RunGreyedMenuAccelerator(wxFrame& frame, const wxKeyEvent& event, const std::function<bool(int id)>& explainsItself);

// Works around GTK's open menu of the menu bar missing the keyboard while a GL pane has the focus:
// the keys then went to the pane behind the menu (Down stepped the stellation) and Esc left the menu
// open. While a menu of the frame's bar is open, the key is handed to that menu (the arrows move in
// it, Enter chooses, Esc closes it) and never goes further; true then. False when no menu is open.
bool SendKeyToOpenMenu(wxFrame& frame, const wxKeyEvent& event);
// Whether a menu of the frame's menu bar is open now.
bool IsMenuBarMenuOpen(const wxFrame& frame);

// Works around GTK's menu-bar keys needing the bar on the screen: in full screen the bar is hidden
// (or the screen is a window of its own), and F10 or Alt+letter opened nothing. The key opens the
// bar's menu as a pop-up at the top of the screen window, under the place of its title in the bar;
// at the top level of it Left and Right move to the menu beside, as in the bar. True when the key
// opened one. Its items run as from the bar; SendKeyToOpenMenu hands it keys as it does the bar's.
bool OpenMenuBarMenuByKey(wxFrame& frame, wxWindow& screen, const wxKeyEvent& event);
// The menu of the bar that such a pop-up shows now; -1 while none is open.
int OpenMenuBarPopupIndex();
// Whether any menu of the program is open now (a pop-up included): it holds the keyboard, and the
// window under it, though no longer active, is still the one in use.
bool IsAnyMenuOpen();
