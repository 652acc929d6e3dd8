#pragma once

#include "document/TourPane.h"
#include "platform/NewListCtrl.h"

#include <wx/accel.h>
#include <wx/panel.h>

#include <string>
#include <vector>

class TourBar;
class TourEvent;
class wxListEvent;

// The tour's events as rows in tour order: name, hold time, transition duration and type, and
// Inherit Layout, each edited in place; rows are dragged to reorder the tour.
class TourListCtrl : public NewListCtrl
{
public:
    TourListCtrl(TourBar* bar, wxWindow* parent);

    // The event of a row in tour order; null past the last.
    static TourEvent* EventAt(int row);

    std::string GetCellEditText(int row, int column) override;
    bool CanDragRow(int row) override;
    void OnRowDropped(NewListCtrl* target, int fromRow, int toRow) override;
    void OnChoiceCell(int row, int column) override;

private:
    TourBar* mBar;
};

// The docked "Tour" bar: a Play Tour button above the list. The main window makes the one bar,
// which serves the document as its tour pane while it exists.
class TourBar : public wxPanel, public TourPane
{
public:
    explicit TourBar(wxWindow* parent);
    ~TourBar() override;

    void RefreshTourPane(bool keepSelection) override;
    void SelectCurrentTourRow(bool clearOthers) override;
    std::vector<TourEvent*> SelectedTourEvents() const override;

    TourListCtrl* GetList() const { return mList; }
    // The cell text of an event's column as the list shows it.
    static std::string CellTextOf(const TourEvent& event, int column);

    // The list's pop-up menu at a point of its rows window, after the right-click selection rule.
    // Null while the tour has no events.
    wxMenu* PrepareContextMenu(const wxPoint& rowsPoint, bool shift, bool ctrl);
    // The edit that closed with this text in the cell (no text: cancelled).
    void EndCellEdit(int row, int column, const wxString* text);
    // The pop-up's commands.
    void SetSelectedDuration();
    void ToggleSelectedInheritLayout();
    // "Export Video...": the image export of the active pane with the tour as its animation; false
    // when nothing was written.
    bool ExportVideo();
    static bool CanExportVideo();
    bool AllSelectedInherit() const;

private:
    void OnRowSelected(int row, bool selected);
    void OnBeginEdit(wxListEvent& event);
    void OnEndEdit(wxListEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnListKey(wxKeyEvent& event);
    // After the list showed an event: the keys it had stay with it.
    void KeepKeysInList();
    void DetachAccelerators();
    void AttachAccelerators();

    TourListCtrl* mList = nullptr;
    TourPane* mPreviousPane = nullptr;
    wxAcceleratorTable mSavedAccelerators;
    bool mAcceleratorsDetached = false;
};
