#pragma once

class CPolyView;
class wxKeyEvent;
class wxWindow;

// The keys whose meaning follows the pane, the mouse mode and the focus. One dispatcher walks each
// key's list of cases in order; the first case that applies acts and the key does nothing else.

enum class KeyAction
{
    None,
    Escape,
    Enter,
    Backspace,
    Delete,
    FullStop,
    Left,
    Right,
    Up,
    Down,
    Home,
    CtrlHome,
    End,
    CtrlEnd,
    PageUp,
    PageDown,
    CtrlTab,
};

// Where the keyboard focus is when the key comes.
enum class KeyFocus
{
    Pane,      // a model pane, or the main window itself
    InfoTree,  // the Model Info bar's tree
    TourList,  // the tour bar's list of events
    Other,     // anything else: a text box, a button, a list of a bar
};

// The action of a key code with its modifiers (wxMOD_ flags); None for other keys.
KeyAction KeyActionOf(int keyCode, int modifiers);
KeyFocus KeyFocusOf(const wxWindow* focus);

// The key's first case that applies, in the view given (the active pane when null); false when no
// case applied and the key may go on to the focused window.
bool RunKeyAction(CPolyView* view, KeyAction action, KeyFocus focus = KeyFocus::Pane);

// A key as the main window and the tour bar receive it first: true when it was taken.
bool HandleKeyActionEvent(const wxKeyEvent& event);
