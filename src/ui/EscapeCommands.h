#pragma once

class wxEvtHandler;

// The Esc key and the Options commands of mouse inertia, handled for the whole main window.
void BindEscapeCommands(wxEvtHandler* frame);

// Esc in the active pane: the first thing of its list that applies ends (a running transition, a
// playing tour, the motions after mouse drags, an augmentation preview, the facet being drawn, a
// mouse selection mode, full screen, stereo display). True when something was done.
bool RunEscapeKey();
// Finishes every running transition; true when one was running.
bool FinishRunningTransitions();

// What FinishRunningTransitions does; the transitions install it.
using FinishTransitionsHook = bool (*)();
FinishTransitionsHook SetFinishTransitionsHook(FinishTransitionsHook hook);
