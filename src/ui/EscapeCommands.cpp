#include "ui/EscapeCommands.h"

#include "kernel/MouseThrow.h"
#include "platform/CommandIds.h"
#include "ui/KeyActions.h"

#include <wx/event.h>

namespace
{
FinishTransitionsHook gFinishTransitions = nullptr;
}  // namespace

FinishTransitionsHook SetFinishTransitionsHook(FinishTransitionsHook hook)
{
    const FinishTransitionsHook previous = gFinishTransitions;
    gFinishTransitions = hook;
    return previous;
}

bool FinishRunningTransitions()
{
    return gFinishTransitions && gFinishTransitions();
}

bool RunEscapeKey()
{
    return RunKeyAction(nullptr, KeyAction::Escape);
}

void BindEscapeCommands(wxEvtHandler* frame)
{
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { RunEscapeKey(); }, kCmdEscapeKey);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { StopAllMouseThrows(); }, kCmdStopAllMouseInertia);
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(AnyMouseThrowMoving()); },
                kCmdStopAllMouseInertia);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { EnableMouseThrows(!MouseThrowsEnabled()); },
                kCmdAllowMouseInertia);
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(MouseThrowsEnabled()); },
                kCmdAllowMouseInertia);
}
