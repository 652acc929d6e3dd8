// The tour bar: the tour's events in an editable, reorderable list, with a pop-up menu for the
// selected events.

#include "ui/TourBar.h"

#include "document/ExportSettings.h"
#include "document/PolyDoc.h"
#include "document/TourEvent.h"
#include "kernel/Prompt.h"
#include "kernel/Strings.h"
#include "kernel/TransitionSettings.h"
#include "platform/CommandIds.h"
#include "platform/MainWindow.h"
#include "platform/WxSupport.h"
#include "ui/CommandPictures.h"
#include "ui/KeyActions.h"
#include "ui/TransitionsDialog.h"
#include "view/PolyView.h"

#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kListId = 1692;

struct TourColumn
{
    const char* title;
    int width;  // the Name column's; the others are as wide as their title or widest usual cell
    uint8_t kind;
    const char* widestCell;
};
const TourColumn kColumns[] = {
    {"Name", 110, 0x50, ""},
    {"Duration", 0, 0x40, "10.25"},
    {"Fade", 0, 0x40, "<Default>"},
    {"Fade Type", 0, 0x80, "<Default>"},
    {"Inherit Layout", 0, 0x20, "Yes"},
};
// Room for the header's margins and its sort mark.
constexpr int kColumnMargin = 24;
constexpr const char* kDefaultText = "<Default>";
// The transition occasion of the tour's events.
constexpr int kTourEventsOccasion = 1;

// The whole text as a number, spaces around it allowed; false for anything else.
bool ParseNumber(const std::string& text, double& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    value = std::strtod(start, &end);
    if (end == start)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

std::string Trimmed(const wxString& text)
{
    std::string s = text.utf8_string();
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

int RowOf(const TourEvent* wanted)
{
    const CPolyDoc* doc = GetPolyDoc();
    int row = 0;
    for (const TourEvent* e = doc ? doc->GetFirstTourEvent() : nullptr; e; e = e->next, ++row)
        if (e == wanted)
            return row;
    return -1;
}

void RunFrameCommand(int id)
{
    wxFrame* frame = GetMainFrame();
    if (!frame)
        return;
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
}
}  // namespace

// ---- The list ----

TourListCtrl::TourListCtrl(TourBar* bar, wxWindow* parent)
    : NewListCtrl(parent, kListId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_EDIT_LABELS), mBar(bar)
{
    std::vector<uint8_t> kinds;
    for (int c = 0; c < int(std::size(kColumns)); ++c)
    {
        const TourColumn& column = kColumns[c];
        const int width = column.width > 0 ? column.width
                                           : std::max(GetTextExtent(column.title).x, GetTextExtent(column.widestCell).x) +
                                                 kColumnMargin;
        InsertColumn(c, column.title, wxLIST_FORMAT_LEFT, width);
        kinds.push_back(kColumns[c].kind);
    }
    SetColumnSortTypes(kinds);
    SetCtrlClickDeselects(true);
}

TourEvent* TourListCtrl::EventAt(int row)
{
    const CPolyDoc* doc = GetPolyDoc();
    TourEvent* e = doc ? doc->GetFirstTourEvent() : nullptr;
    for (int i = 0; e && i < row; ++i)
        e = e->next;
    return row >= 0 ? e : nullptr;
}

std::string TourListCtrl::GetCellEditText(int row, int column)
{
    std::string text = NewListCtrl::GetCellEditText(row, column);
    if (column == 2 && wxString::FromUTF8(text).IsSameAs(kDefaultText, false))
        return "-1";
    return text;
}

bool TourListCtrl::CanDragRow(int)
{
    return true;
}

void TourListCtrl::OnRowDropped(NewListCtrl* target, int fromRow, int toRow)
{
    CPolyDoc* doc = GetPolyDoc();
    if (target != this || fromRow == toRow || !doc)
        return;
    TourEvent* moved = EventAt(fromRow);
    if (!moved)
        return;
    TourEvent* before = EventAt(toRow);
    if (before == moved)
        return;
    doc->MoveTourEvent(moved, before);
    // Only the row dragged stays selected: the list's selection is by place, and the row that slid
    // into the dragged one's place would keep it.
    ClearSelection();
    moved->mFlags |= TourEvent::kMarked;
    mBar->RefreshTourPane(true);
}

void TourListCtrl::OnChoiceCell(int row, int column)
{
    const TourEvent* event = EventAt(row);
    if (!event)
        return;
    std::vector<std::string> names;
    for (int type = 0; type <= TransitionSettings::kTypeDefault; ++type)
        names.push_back(TransitionTypeName(type));
    const int current = std::clamp(event->mTransition.type, 0, int(TransitionSettings::kTypeDefault));
    OpenCellCombo(row, column, names, current);
}

// ---- The bar ----

TourBar::TourBar(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    SetName("TourBar");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* play = new wxBitmapButton(this, kCmdPlayTour, GetCommandPicture("tour-play"));
    play->SetToolTip("Play Tour");
    play->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { RunFrameCommand(kCmdPlayTour); });
    sizer->Add(play, 0, wxALL, 2);
    mList = new TourListCtrl(this, this);
    sizer->Add(mList, 1, wxEXPAND);
    SetSizer(sizer);

    mList->SetSelectCallback([this](int row, bool selected) { OnRowSelected(row, selected); });
    mList->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &TourBar::OnBeginEdit, this);
    mList->Bind(wxEVT_LIST_END_LABEL_EDIT, &TourBar::OnEndEdit, this);
    mList->RowsWindow()->Bind(wxEVT_RIGHT_DOWN, &TourBar::OnRightDown, this);
    // A plain click on a row already selected among others selects it alone and selects nothing
    // new: its event is shown here.
    mList->RowsWindow()->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        if (event.ShiftDown() || event.ControlDown() || !mList)
            return;
        int column = -1;
        const int row = mList->HitTestCell(event.GetPosition() + mList->RowsWindow()->GetPosition(), column);
        if (row < 0 || !mList->GetItemState(row, wxLIST_STATE_SELECTED))
            return;
        CallAfter([this, row] {
            CPolyDoc* doc = GetPolyDoc();
            TourEvent* clicked = TourListCtrl::EventAt(row);
            if (doc && clicked && (clicked != doc->GetCurrentTourEvent() || !doc->IsShowingTourEvent()))
                OnRowSelected(row, true);
        });
    });
    Bind(wxEVT_CHAR_HOOK, &TourBar::OnListKey, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SetSelectedDuration(); }, kCmdTourSetDuration);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleSelectedInheritLayout(); }, kCmdTourInheritLayout);
    Bind(wxEVT_MENU, [](wxCommandEvent&) { ShowTransitionsDialog(kTourEventsOccasion); }, kCmdTourTransitionOptions);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(AllSelectedInherit()); },
         kCmdTourInheritLayout);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ExportVideo(); }, kCmdExportImage);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(CanExportVideo()); }, kCmdExportImage);
    mPreviousPane = SetTourPane(this);
    RefreshTourPane(false);
}

namespace
{
CPolyView* ExportPane()
{
    auto* view = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    return view ? view : dynamic_cast<CPolyView*>(NewView::GetFirstView());
}
}  // namespace

bool TourBar::CanExportVideo()
{
    const CPolyDoc* doc = GetPolyDoc();
    return doc && doc->GetFirstTourEvent() && ExportPane();
}

bool TourBar::ExportVideo()
{
    CPolyDoc* doc = GetPolyDoc();
    CPolyView* pane = ExportPane();
    if (!doc || !pane)
        return false;
    ExportSettings& settings = GetExportSettings();
    const int wasAnimation = settings.isAnimation;
    const int wasTour = settings.tour;
    settings.isAnimation = 1;
    settings.tour = 1;
    doc->StopTour();
    const bool written = pane->ExportImage();
    // Nothing exported: File > Export Image/Video starts as it was, not as a tour's export that
    // would show the tour's first event.
    if (!written && settings.isAnimation == 1 && settings.tour == 1)
    {
        settings.isAnimation = wasAnimation;
        settings.tour = wasTour;
    }
    return written;
}

TourBar::~TourBar()
{
    AttachAccelerators();
    if (GetTourPane() == this)
        SetTourPane(mPreviousPane);
}

std::string TourBar::CellTextOf(const TourEvent& event, int column)
{
    switch (column)
    {
    case 0:
        return event.mName;
    case 1:
        return FormatReal(event.mHoldTime, 2);
    case 2:
        return event.mTransition.duration == TransitionSettings::kUnset ? kDefaultText
                                                                         : FormatReal(event.mTransition.duration, 2);
    case 3:
        return TransitionTypeName(event.mTransition.type);
    case 4:
        return event.mFlags & TourEvent::kInheritLayout ? "Yes" : "No";
    default:
        return "";
    }
}

void TourBar::RefreshTourPane(bool keepSelection)
{
    const CPolyDoc* doc = GetPolyDoc();
    if (!mList || !doc)
        return;
    const int top = int(mList->GetTopItem());
    auto* scroll = dynamic_cast<wxScrollHelper*>(mList->RowsWindow());
    const int across = scroll ? scroll->GetViewStart().x : 0;
    if (keepSelection)
        for (TourEvent* e : SelectedTourEvents())
            e->mFlags |= TourEvent::kMarked;
    mList->Freeze();
    mList->ForgetCellTip();
    mList->DeleteAllItems();
    int row = 0;
    for (TourEvent* e = doc->GetFirstTourEvent(); e; e = e->next, ++row)
    {
        mList->InsertItem(row, wxString::FromUTF8(e->mName));
        for (int c = 1; c < int(std::size(kColumns)); ++c)
            mList->SetItem(row, c, wxString::FromUTF8(CellTextOf(*e, c)));
        if (e->mFlags & TourEvent::kMarked)
        {
            mList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            e->mFlags &= ~TourEvent::kMarked;
        }
    }
    if (row > 0)
    {
        mList->EnsureVisible(row - 1);
        if (top >= 0 && top < row)
            mList->EnsureVisible(top);
    }
    SelectCurrentTourRow(false);
    if (scroll)
        scroll->Scroll(across, -1);
    mList->Thaw();
    RefreshTransitionsDialog();
}

void TourBar::SelectCurrentTourRow(bool clearOthers)
{
    const CPolyDoc* doc = GetPolyDoc();
    if (!mList || !doc)
        return;
    if (clearOthers)
        mList->ClearSelection();
    const int row = RowOf(doc->GetCurrentTourEvent());
    if (row < 0 || row >= mList->GetItemCount())
        return;
    mList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    mList->EnsureVisible(row);
}

std::vector<TourEvent*> TourBar::SelectedTourEvents() const
{
    std::vector<TourEvent*> events;
    if (!mList)
        return events;
    for (long row = mList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = mList->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (TourEvent* e = TourListCtrl::EventAt(int(row)))
            events.push_back(e);
    return events;
}

void TourBar::OnRowSelected(int row, bool selected)
{
    RefreshTransitionsDialog();
    CPolyDoc* doc = GetPolyDoc();
    TourEvent* event = TourListCtrl::EventAt(row);
    if (!selected || !doc || !event)
        return;
    doc->StopTour();
    doc->SetCurrentTourEvent(event);
    const bool listHasKeys = KeyFocusOf(wxWindow::FindFocus()) == KeyFocus::TourList;
    doc->ShowTourEvent(false, nullptr);
    if (listHasKeys)
        KeepKeysInList();
}

void TourBar::KeepKeysInList()
{
    // An event of another layout makes new panes, and the new active pane takes the keys: they stay
    // with the list the user works in, now and once the new panes have settled. A key or a click
    // that went elsewhere meanwhile (the list's own cell editor included) keeps its place.
    auto keepKeys = [this] {
        wxWindow* focus = wxWindow::FindFocus();
        for (wxWindow* w = focus; w; w = w->GetParent())
            if (w == mList)
                return;
        if (mList && (!focus || KeyFocusOf(focus) == KeyFocus::Pane))
            GiveKeyboardFocus(mList->RowsWindow());
    };
    keepKeys();
    CallAfter(keepKeys);
}

void TourBar::OnBeginEdit(wxListEvent& event)
{
    event.Skip();
    DetachAccelerators();
    // An edit that opened no editor (a yes/no cell flips at once) gives them back.
    CallAfter([this] {
        if (!mList)
            return;
        if (wxTextCtrl* edit = mList->GetEditControl())
            edit->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& key) {
                // A one-line box has no use for them; the toolkit would move the focus away and end
                // the edit, and the keys after them would act on the list.
                const int code = key.GetKeyCode();
                if (code != WXK_UP && code != WXK_DOWN && code != WXK_NUMPAD_UP && code != WXK_NUMPAD_DOWN)
                    key.Skip();
            });
        else if (!mList->OpenEditor())
            AttachAccelerators();
    });
}

void TourBar::OnEndEdit(wxListEvent& event)
{
    AttachAccelerators();
    const int column = std::max(0, event.GetColumn());
    if (event.IsEditCancelled())
        return;
    const wxString text = event.GetLabel().empty() ? event.GetText() : event.GetLabel();
    // The list's own name editor takes the text unless refused.
    if (column == 0 && Trimmed(text).empty())
        event.Veto();
    EndCellEdit(int(event.GetIndex()), column, &text);
}

void TourBar::EndCellEdit(int row, int column, const wxString* text)
{
    TourEvent* event = TourListCtrl::EventAt(row);
    if (!text || !event)
        return;
    const std::string typed = Trimmed(*text);
    if (typed.empty())
        return;
    double value = 0.0;
    switch (column)
    {
    case 0:
        event->SetName(typed, true);
        break;
    case 1:
        if (!ParseNumber(typed, value) || !(value > 0.01))
            return;
        event->mHoldTime = float(value);
        break;
    case 2:
        if (!ParseNumber(typed, value))
            return;
        event->mTransition.duration = value >= 0.0 ? value : TransitionSettings::kUnset;
        break;
    case 3:
    {
        const int type = TransitionTypeByName(typed.c_str());
        if (type < 0)
            return;
        event->mTransition.type = type;
        break;
    }
    case 4:
        if (typed[0] == 'Y')
            event->mFlags |= TourEvent::kInheritLayout;
        else
            event->mFlags &= ~TourEvent::kInheritLayout;
        break;
    default:
        return;
    }
    mList->SetItem(row, column, wxString::FromUTF8(CellTextOf(*event, column)));
    if (column == 2 || column == 3)
        RefreshTransitionsDialog();
}

void TourBar::DetachAccelerators()
{
    wxFrame* frame = GetMainFrame();
    if (mAcceleratorsDetached || !frame)
        return;
    mAcceleratorsDetached = true;
    if (const wxAcceleratorTable* table = frame->GetAcceleratorTable())
        mSavedAccelerators = *table;
    frame->SetAcceleratorTable(wxNullAcceleratorTable);
}

void TourBar::AttachAccelerators()
{
    if (!mAcceleratorsDetached)
        return;
    mAcceleratorsDetached = false;
    if (wxFrame* frame = GetMainFrame())
        frame->SetAcceleratorTable(mSavedAccelerators);
    mSavedAccelerators = wxNullAcceleratorTable;
}

wxMenu* TourBar::PrepareContextMenu(const wxPoint& rowsPoint, bool shift, bool ctrl)
{
    CPolyDoc* doc = GetPolyDoc();
    if (!doc || !doc->GetFirstTourEvent())
        return nullptr;
    int column = -1;
    const int row = mList->HitTestCell(rowsPoint + mList->RowsWindow()->GetPosition(), column);
    if (row >= 0 && !mList->GetItemState(row, wxLIST_STATE_SELECTED))
    {
        if (!shift && !ctrl)
            mList->ClearSelection();
        mList->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        if (TourEvent* event = TourListCtrl::EventAt(row))
        {
            doc->SetCurrentTourEvent(event);
            doc->ShowTourEvent(false, nullptr);
        }
    }
    auto* menu = new wxMenu;
    menu->Append(kCmdTourSetDuration, "Set Duration (seconds)...");
    menu->Append(kCmdTourTransitionOptions, "Transition Options...");
    menu->AppendCheckItem(kCmdTourInheritLayout, "Inherit Layout");
    menu->AppendSeparator();
    menu->Append(kCmdExportImage, "Export Video...");
    menu->AppendSeparator();
    menu->Append(kCmdRemoveFromTour, "Delete");
    return menu;
}

void TourBar::OnRightDown(wxMouseEvent& event)
{
    std::unique_ptr<wxMenu> menu(PrepareContextMenu(event.GetPosition(), event.ShiftDown(), event.ControlDown()));
    if (menu)
        mList->RowsWindow()->PopupMenu(menu.get(), event.GetPosition());
}

void TourBar::OnListKey(wxKeyEvent& event)
{
    // Ctrl+A in the list selects every event, as in other lists.
    if (mList && event.GetModifiers() == wxMOD_CONTROL && (event.GetKeyCode() == 'A' || event.GetKeyCode() == 'a') &&
        KeyFocusOf(wxWindow::FindFocus()) == KeyFocus::TourList)
    {
        for (int row = 0; row < mList->GetItemCount(); ++row)
            mList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        RefreshTransitionsDialog();
        return;
    }
    // The list's keys are cases of the window's keys; a floating bar gets them here.
    const bool listHasKeys = KeyFocusOf(wxWindow::FindFocus()) == KeyFocus::TourList;
    if (!HandleKeyActionEvent(event))
        event.Skip();
    else if (listHasKeys)
        KeepKeysInList();
}

bool TourBar::AllSelectedInherit() const
{
    const std::vector<TourEvent*> events = SelectedTourEvents();
    return !events.empty() && std::all_of(events.begin(), events.end(), [](const TourEvent* e) {
        return (e->mFlags & TourEvent::kInheritLayout) != 0;
    });
}

void TourBar::SetSelectedDuration()
{
    std::vector<TourEvent*> events = SelectedTourEvents();
    // From the Tour menu with no row selected: the event shown.
    if (const CPolyDoc* doc = GetPolyDoc(); events.empty() && doc && doc->GetCurrentTourEvent())
        events.push_back(doc->GetCurrentTourEvent());
    if (events.empty())
        return;
    double value = events.front()->mHoldTime;
    for (const TourEvent* e : events)
        value = std::min(value, double(e->mHoldTime));
    if (!PromptReal("How long is each selected event shown (seconds)?", value))
        return;
    // The hold-time cell's own rule: a tour cannot hold an event for no time or less.
    if (!(value > 0.01))
        return;
    for (TourEvent* e : events)
        e->mHoldTime = float(value);
    RefreshTourPane(true);
}

void TourBar::ToggleSelectedInheritLayout()
{
    const bool clear = AllSelectedInherit();
    for (TourEvent* e : SelectedTourEvents())
        if (clear)
            e->mFlags &= ~TourEvent::kInheritLayout;
        else
            e->mFlags |= TourEvent::kInheritLayout;
    RefreshTourPane(true);
}
