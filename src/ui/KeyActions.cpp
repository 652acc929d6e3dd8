#include "ui/KeyActions.h"

#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "kernel/MouseThrow.h"
#include "kernel/Polygon3D.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "operations/Augmenter.h"
#include "platform/CommandIds.h"
#include "platform/MainWindow.h"
#include "render/NewView.h"
#include "stellation/Faceting.h"
#include "stellation/Stellation.h"
#include "ui/EscapeCommands.h"
#include "ui/InfoBar.h"
#include "ui/MainFrame.h"
#include "ui/TourBar.h"
#include "view/PolyView.h"

#include <wx/event.h>
#include <wx/textentry.h>

namespace
{
// A command as its menu item gives it: the main window routes it to the active pane first.
bool RunCommand(int id)
{
    wxFrame* frame = GetMainFrame();
    if (!frame)
        return false;
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    return frame->ProcessWindowEvent(event);
}

bool InPreview(const CPolyView* view)
{
    return view && view->IsAugmentPreview();
}

Augmenter& PreviewAugmenter()
{
    return GetAugmenter(*GetCurrentPoly());
}

bool InFacetingMode()
{
    return GetMouseMode() == kMouseModeFaceting;
}

bool FacetsExistNow()
{
    return FacetsExist(GetCurrentPoly(), InFacetingMode());
}

bool InFacetingPane(const CPolyView* view)
{
    return view && view->IsFacetingPane();
}

void StepFacetingOf(CPolyView& view, FacetingStep step)
{
    Stellation* stellation = view.GetStellation();
    CPolyView::StepFaceting(stellation ? &stellation->mFaceting : nullptr, step);
}

// The stellation steps of a 3D model; nothing for a 4D model, whose panes have no such steps.
bool StepStellationOf(CPolyView* view, int command)
{
    const Poly* poly = GetCurrentPoly();
    if (!view || !poly || (poly->mFlags & Poly::kIs4D))
        return false;
    view->StepStellation(command);
    return true;
}

bool Escape(CPolyView* view)
{
    if (FinishRunningTransitions())
        return true;
    if (AppIsTourPlaying())
    {
        GetPolyDoc()->StopTour();
        return true;
    }
    if (AnyMouseThrowMoving())
    {
        StopAllMouseThrows();
        return true;
    }
    if (InPreview(view))
    {
        PreviewAugmenter().Clear();
        return true;
    }
    if (FacetsExistNow())
    {
        CPolyView::CancelFacetInProgress();
        return true;
    }
    if (GetMouseMode() != kMouseModeSelect)
    {
        CPolyView::SetMouseMode(kMouseModeSelect);
        return true;
    }
    if (NewView::IsAnyFullScreen())
    {
        NewView::ExitFullScreen();
        return true;
    }
    if (GetStereoMode() != 0)
    {
        SetStereoDisplay(0);
        return true;
    }
    return false;
}

bool Delete(CPolyView* view, KeyFocus focus)
{
    if (focus == KeyFocus::TourList)
        return RunCommand(kCmdRemoveFromTour);
    if (InPreview(view))
    {
        PreviewAugmenter().Clear();
        return true;
    }
    if (view && view->DeleteUserFacetNet())
        return true;
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return false;
    if (poly->mCurrentDrawnPolygon && poly->mCurrentDrawnPolygon->mRing)
    {
        CPolyView::CancelFacetInProgress();
        return true;
    }
    if (InFacetingPane(view) && poly->mCurrentFacet >= 0)
    {
        view->DeleteSelectedFacet();
        return true;
    }
    // The command stays greyed, and the key with it, until compounds can lose a part.
    return poly->IsCompound() && RunCommand(kCmdDeleteCompoundPart);
}

bool Sideways(CPolyView* view, KeyFocus focus, bool forward)
{
    // Left asks the tree before the pane's button, Right after it.
    if (!forward && focus == KeyFocus::InfoTree)
        return false;
    if (view && view->StepElement(forward))
        return true;
    if (focus == KeyFocus::InfoTree)
        return false;
    // A tour stopped on one of its events goes on stepping the tour: pausing to talk keeps its
    // scene. Ctrl+Left and Ctrl+Right still step the library, and once another model is opened the
    // arrows step models again.
    const CPolyDoc* doc = GetPolyDoc();
    if (doc && doc->IsShowingTourEvent())
        return RunCommand(forward ? kCmdNextTourEvent : kCmdPreviousTourEvent);
    return RunCommand(forward ? kCmdNextPolyhedron : kCmdPreviousPolyhedron);
}

bool UpDown(CPolyView* view, KeyFocus focus, bool up)
{
    if (focus == KeyFocus::TourList)
        return RunCommand(up ? kCmdPreviousTourEvent : kCmdNextTourEvent);
    if (focus == KeyFocus::InfoTree)
        return false;
    if (InPreview(view))
    {
        PreviewAugmenter().StepMatchingFace(up ? 1 : -1);
        return true;
    }
    if (InFacetingPane(view))
    {
        StepFacetingOf(*view, up ? FacetingStep::Next : FacetingStep::Previous);
        return true;
    }
    return StepStellationOf(view, up ? kCmdNextStellation : kCmdPreviousStellation);
}

// A presenter's remote sends Page Up and Page Down: they step the tour while its scene is shown,
// and otherwise go on to the nets' keys.
bool PageKey(KeyFocus focus, bool down)
{
    const CPolyDoc* doc = GetPolyDoc();
    if (!doc || (!doc->IsShowingTourEvent() && focus != KeyFocus::TourList))
        return false;
    return RunCommand(down ? kCmdNextTourEvent : kCmdPreviousTourEvent);
}

bool HomeEnd(CPolyView* view, FacetingStep facetingStep, int stellationCommand)
{
    if (InFacetingPane(view))
    {
        StepFacetingOf(*view, facetingStep);
        return true;
    }
    return StepStellationOf(view, stellationCommand);
}
}  // namespace

KeyAction KeyActionOf(int keyCode, int modifiers)
{
    if (modifiers == wxMOD_CONTROL)
    {
        switch (keyCode)
        {
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            return KeyAction::CtrlHome;
        case WXK_END:
        case WXK_NUMPAD_END:
            return KeyAction::CtrlEnd;
        case WXK_TAB:
            return KeyAction::CtrlTab;
        default:
            return KeyAction::None;
        }
    }
    if (modifiers != wxMOD_NONE)
        return KeyAction::None;
    switch (keyCode)
    {
    case WXK_ESCAPE:
        return KeyAction::Escape;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return KeyAction::Enter;
    case WXK_BACK:
        return KeyAction::Backspace;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return KeyAction::Delete;
    case '.':
        return KeyAction::FullStop;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return KeyAction::Left;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return KeyAction::Right;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return KeyAction::Up;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return KeyAction::Down;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return KeyAction::Home;
    case WXK_END:
    case WXK_NUMPAD_END:
        return KeyAction::End;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return KeyAction::PageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return KeyAction::PageDown;
    default:
        return KeyAction::None;
    }
}

KeyFocus KeyFocusOf(const wxWindow* focus)
{
    if (!focus)
        return KeyFocus::Pane;
    // The tour list's name cell and the bars' boxes keep every key they are typed into.
    if (dynamic_cast<const wxTextEntry*>(focus))
        return KeyFocus::Other;
    if (const InfoBar* info = InfoBar::Get(); info && focus == info->GetTree())
        return KeyFocus::InfoTree;
    const auto* frame = dynamic_cast<const CMainFrame*>(GetMainFrame());
    if (const TourBar* tour = frame ? frame->GetTourBar() : nullptr)
        if (const TourListCtrl* list = tour->GetList(); list && (focus == list || focus == list->RowsWindow()))
            return KeyFocus::TourList;
    if (focus == frame)
        return KeyFocus::Pane;
    for (const wxWindow* w = focus; w && !w->IsTopLevel(); w = w->GetParent())
        if (dynamic_cast<const NewView*>(w))
            return KeyFocus::Pane;
    return KeyFocus::Other;
}

bool RunKeyAction(CPolyView* view, KeyAction action, KeyFocus focus)
{
    if (!view)
        view = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    if (focus == KeyFocus::Other)
        return false;
    switch (action)
    {
    case KeyAction::Escape:
        return Escape(view);
    case KeyAction::Enter:
        if (InPreview(view))
        {
            PreviewAugmenter().Apply();
            return true;
        }
        if (!FacetsExistNow())
            return false;
        CPolyView::CloseDrawnFacet();
        return true;
    case KeyAction::Backspace:
        if (!InFacetingMode())
            return false;
        CPolyView::RemoveLastFacetPoint();
        return true;
    case KeyAction::Delete:
        return Delete(view, focus);
    case KeyAction::FullStop:
        if (!InFacetingMode())
            return false;
        if (view)
            view->CompleteDrawnFacet();
        return true;
    case KeyAction::Left:
    case KeyAction::Right:
        return Sideways(view, focus, action == KeyAction::Right);
    case KeyAction::Up:
    case KeyAction::Down:
        return UpDown(view, focus, action == KeyAction::Up);
    case KeyAction::Home:
        return HomeEnd(view, FacetingStep::ModelFaces, kCmdOriginalPolyhedron);
    case KeyAction::CtrlHome:
        return HomeEnd(view, FacetingStep::First, kCmdStellationCore);
    case KeyAction::End:
        return HomeEnd(view, FacetingStep::Last, kCmdFinalStellation);
    case KeyAction::CtrlEnd:
        return HomeEnd(view, FacetingStep::Last, kCmdFinalValidStellation);
    case KeyAction::PageUp:
    case KeyAction::PageDown:
        return PageKey(focus, action == KeyAction::PageDown);
    case KeyAction::CtrlTab:
        return RunCommand(kCmdNextPane);
    case KeyAction::None:
        break;
    }
    return false;
}

bool HandleKeyActionEvent(const wxKeyEvent& event)
{
    const KeyAction action = KeyActionOf(event.GetKeyCode(), event.GetModifiers());
    if (action == KeyAction::None)
        return false;
    return RunKeyAction(nullptr, action, KeyFocusOf(wxWindow::FindFocus()));
}
