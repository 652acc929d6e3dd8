// The Stellation menu commands that change the cells of the stellation a pane shows.

#include "document/ModelRecord.h"
#include "kernel/Messages.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "platform/CommandIds.h"
#include "render/NewView.h"
#include "stellation/Stellation.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"

#include <string>

namespace
{
// Carries out the stellation commands of a pane: a handler obtains the stellation through
// GetStellationUpTo, changes its cells and then invalidates the views through NewView. Stepping
// and filling bracket their change with AddUndo and CloseUndo, and put a message in the pane when
// the result would otherwise go unnoticed. BindStellationCommands ties the command ids to these
// handlers. The entries for the axis classes also get an update handler, which rebuilds their text
// and enabled state from the current model.
constexpr int kAxisCommands[3] = {kCmdCellsAboveAxis0, kCmdCellsAboveAxis1, kCmdCellsAboveAxis2};

// Some pane shows the change: the stellation of that side, any other stellation view, or a model
// view that draws the selected face as its stellation diagram.
bool IsStellationVisible(bool dual)
{
    // Walks the shell's views, starting from null and ending at null, and stops at the first one
    // that would show the change.
    Shell& shell = GetShell();
    const int wanted = dual ? kViewTypeDualStellation : kViewTypeUniStellation;
    const int other = dual ? kViewTypeUniStellation : kViewTypeDualStellation;
    const Poly* poly = GetCurrentPoly();
    const bool diagramOnFace = poly && poly->GetSelectedFaceDisplay(0) == 1;
    for (void* view = shell.NextView(nullptr); view; view = shell.NextView(view))
    {
        const int code = shell.ViewTypeCode(view);
        // The opposite side's own view type is ruled out before the family test: with dual true,
        // an open kViewTypeUniStellation view does not count, but another type holding all the
        // family's bits does.
        if (code == wanted || (code != other && ViewTypeHasAll(code, kViewFamilyStellation)))
            return true;
        if (diagramOnFace && (code == kViewTypePoly || code == kViewTypeDual || code == kViewTypePolyAndDual))
            return true;
    }
    return false;
}

bool ShowsOneSide(int viewType)
{
    // One of the three bits is enough; a view type with none of them does not settle which side a
    // command should act on.
    return (viewType & (kViewFamilyBaseOnly | kViewFamilyDualOnly | kViewFamilyFollowsSide)) != 0;
}
}  // namespace

std::string GetCellsAboveAxisMenuText(const Poly* poly, int axisClass)
{
    std::string text;
    SymGroup::GetAxisText(poly ? poly->GetSymGroup() : nullptr, text, "Select All Cells Above", axisClass);
    return text;
}

namespace
{
// The menu keeps its keys: A for the first class, the axis order's digit for the others.
wxString WithMnemonic(const std::string& text, int axisClass)
{
    // The search for a digit starts at "Above", so earlier digits are ignored. For a text such as
    // "Select All Cells Above 3-fold Axes", class 0 puts the ampersand before "Above" and class 1
    // puts it before "3".
    const size_t above = text.find("Above");
    const size_t at = above == std::string::npos ? above
                      : axisClass == 0           ? above
                                                 : text.find_first_of("0123456789", above);
    // Without "Above", or without a digit after it for classes 1 and 2, the entry is shown with no
    // key.
    if (at == std::string::npos)
        return wxString::FromUTF8(text);
    // The cut falls just before an ASCII character, so it cannot split a multi-byte UTF-8 sequence
    // and both halves convert separately.
    return wxString::FromUTF8(text.substr(0, at)) + "&" + wxString::FromUTF8(text.substr(at));
}
}  // namespace

// Needs a model that is not 4D, its symmetry group and a one-sided view. Classes 0 and 1 then pass
// without a look at the number of axis sets; class 2 needs at least three.
bool CanSelectCellsAboveAxis(const CPolyView& view, int axisClass)
{
    const Poly* poly = GetCurrentPoly();
    const SymGroup* group = poly && !IsModel4D(poly) ? poly->GetSymGroup() : nullptr;
    if (!group || !ShowsOneSide(view.GetViewType()))
        return false;
    return axisClass < 2 || group->mNumAxisSets >= 3;
}

void CPolyView::SelectCellsAboveAxis(int axisClass)
{
    // The stellation records its own undo step.
    if (Stellation* stellation = GetStellationUpTo(kStellationBuilt))
        stellation->SelectCellsAboveAxis(axisClass);
    NewView::InvalidateAll(false, true);
}

void CPolyView::SelectUnsupportableCells()
{
    if (Stellation* stellation = GetStellationUpTo(kStellationBuilt))
        stellation->SelectUnsupportableCells();
    NewView::InvalidateAll(false, true);
}

void CPolyView::StepStellation(int command)
{
    // This is the member without arguments, not the file-local function of the same name that
    // takes a view type.
    if (!ShowsOneSide())
        return;
    // Original Polyhedron only resets a stellation that exists.
    Stellation* stellation = command == kCmdOriginalPolyhedron ? GetStellationUpTo(kStellationNotBuilt)
                                                               : GetStellationUpTo(kStellationBuilt);
    const bool clearsMessage = command == kCmdFinalValidStellation || command == kCmdNextStellation ||
                               command == kCmdPreviousStellation;
    // Done before the null test, so an old message goes away even when there is no stellation to
    // step.
    if (clearsMessage)
        NewView::ClearMessage(this);
    if (!stellation)
        return;
    Shell& shell = GetShell();
    // Taken before the switch, because the stellation is changed in place and the old count could
    // not be recovered afterwards.
    const int includedBefore = stellation->GetNumIncludedCellsTotal();
    // The undo kind follows the stellation's side. Nothing between here and CloseUndo may return
    // early, or the step would stay open.
    shell.AddUndo(stellation->IsDual() ? kUndoDualStellationChange : kUndoStellationChange, false);
    switch (command)
    {
    case kCmdStellationCore:
        stellation->GoToCore();
        break;
    case kCmdOriginalPolyhedron:
        stellation->ResetToOriginal();
        break;
    case kCmdFinalStellation:
        stellation->GoToFinal(false);
        break;
    case kCmdFinalValidStellation:
        stellation->GoToFinal(true);
        break;
    case kCmdNextStellation:
        stellation->NextByCriteria();
        break;
    case kCmdPreviousStellation:
        stellation->PreviousByCriteria();
        break;
    default:
        break;
    }
    shell.CloseUndo();
    // At either end of the sequence nothing changes, and nothing is announced.
    if (stellation->GetNumIncludedCellsTotal() != includedBefore && !IsStellationVisible(stellation->IsDual()))
        NewView::SetMessage(this,
                            "Stellation changed, but there are no stellation views\nopen, so you won't be able to "
                            "see it.\n\nUse \"%s\"\n(or the matching toolbar button) to see it.",
                            stellation->IsDual() ? "Dual Stellation" : "Base Stellation");
    NewView::InvalidateAll(clearsMessage, true);
}

bool CPolyView::OnPaneKey(int keyCode, bool ctrl)
{
    // The menu cannot take Tab as its key: the pane sends its command through the main window.
    if (keyCode != WXK_TAB || ctrl)
        return false;
    // ProcessEvent handles the command before it returns, and its result tells the caller whether
    // the key was used. With no top-level parent the key counts as unused.
    wxCommandEvent toggle(wxEVT_MENU, kCmdToggleSingleColor);
    wxWindow* frame = wxGetTopLevelParent(this);
    toggle.SetEventObject(frame);
    return frame && frame->GetEventHandler()->ProcessEvent(toggle);
}

void CPolyView::FillInaccessibleCells()
{
    Stellation* stellation = GetStellationUpTo(kStellationBuilt);
    if (!stellation)
        return;
    Shell& shell = GetShell();
    shell.AddUndo(stellation->IsDual() ? kUndoDualStellationChange : kUndoStellationChange, false);
    // The result is held until the undo step is closed, so both outcomes close it before any
    // message is set.
    const bool filled = stellation->FillInaccessibleCells();
    shell.CloseUndo();
    if (!filled)
        NewView::SetMessage(this, "Nothing to fill: all parts are accessible already.");
    NewView::InvalidateAll(true, true);
}

namespace
{
// Commands that share StepStellation. An id added here also needs a case in its switch; otherwise
// the default branch leaves the stellation alone although an undo step was opened.
constexpr int kStepCommands[] = {kCmdStellationCore,  kCmdOriginalPolyhedron, kCmdFinalStellation,
                                 kCmdFinalValidStellation, kCmdNextStellation, kCmdPreviousStellation};
}  // namespace

void CPolyView::BindStellationCommands()
{
    // The command is captured by value, since the handler runs long after the loop variable is
    // gone; the axis handlers below do the same.
    for (int command : kStepCommands)
        Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { StepStellation(command); }, command);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { FillInaccessibleCells(); }, kCmdFillInaccessibleCells);
    for (int axis = 0; axis < 3; ++axis)
    {
        Bind(wxEVT_MENU, [this, axis](wxCommandEvent&) { SelectCellsAboveAxis(axis); }, kAxisCommands[axis]);
        Bind(
            wxEVT_UPDATE_UI,
            [this, axis](wxUpdateUIEvent& event) {
                // Recomputed at each update event, so text and state follow a change of the
                // current model without anyone notifying the menu.
                event.SetText(WithMnemonic(GetCellsAboveAxisMenuText(GetCurrentPoly(), axis), axis));
                event.Enable(CanSelectCellsAboveAxis(*this, axis));
            },
            kAxisCommands[axis]);
    }
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectUnsupportableCells(); }, kCmdSelectUnsupportableCells);
}
