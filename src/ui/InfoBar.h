#pragma once

#include <wx/panel.h>
#include <wx/treectrl.h>

#include <string>

class Poly;

// The Model Info tree: one row per fact about the current model, each row carrying its item key
// (document/InfoItemKeys.h). A right click on a measure, name or link row offers to edit it.
class InfoTreeCtrl : public wxTreeCtrl
{
public:
    explicit InfoTreeCtrl(wxWindow* parent);

    // The row's key; -1 for no row.
    int GetItemKey(const wxTreeItemId& item) const;
    // The key of the row last right-clicked; -1 before any.
    int GetMenuKey() const { return mMenuKey; }
    // The right-click menu of a row's key: null for a key that has none. Items waiting for the
    // command they run are greyed.
    wxMenu* CreateRowMenu(int key);
    // Remembers the key, as a right click does, for the menu's commands.
    void SetMenuKey(int key) { mMenuKey = key; }

private:
    void OnRightDown(wxMouseEvent& event);
    void OnEditItem(wxCommandEvent& event);
    void OnOpenLink(wxCommandEvent& event);

    int mMenuKey = -1;
};

// The docked "Info" bar that holds the tree. The main window makes the one bar; model code marks
// it out of date through the shell and the idle step rebuilds it whole, only while it is shown.
class InfoBar : public wxPanel
{
public:
    explicit InfoBar(wxWindow* parent);
    ~InfoBar() override;

    // The one bar; null while there is none.
    static InfoBar* Get();
    // Rebuilds the shown bar when the shell has marked it; the marks are cleared once it did.
    static void UpdateIfNeeded();

    // The whole tree again; false, doing nothing, while the bar is hidden; true at once while a
    // rebuild runs. Flags with 0x10 keep the remembered first row.
    bool Rebuild(int flags);
    // Stores and answers the key of the first visible row (0 for none); a hidden or never built
    // tree answers the key it was last given.
    int RememberTopItem();
    // Stores the key and makes its row (or the nearest before it) the first visible one.
    void ScrollToItem(int key);
    // Selects the type row of an element (kind 0 cell, 1 face, 2 edge, 3 vertex) by the type's
    // position; an index below 0 clears the selection. Nothing while hidden or while a row chosen
    // in the tree is being applied.
    void SelectElementItem(int kind, int typeIndex, bool dual);
    // The type row of the model's selected element.
    void SelectCurrentElementType();

    InfoTreeCtrl* GetTree() const { return mTree; }
    // Completed rebuilds since the bar was made.
    int GetRebuildCount() const { return mRebuildCount; }
    static int GetRememberedTopKey();

private:
    void OnItemExpanded(wxTreeEvent& event);
    void OnItemCollapsed(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void ItemExpanded(const wxTreeItemId& item, bool expanded);
    // A programmatic selection, which the selection handler ignores.
    void SelectRow(const wxTreeItemId& item);
    void ApplyChosenRow(int key, int index);

    InfoTreeCtrl* mTree = nullptr;
    bool mSelecting = false;
    bool mProgramSelecting = false;
    int mRebuildCount = 0;
};

// The first row with the key in display order, descending only into rows whose key is remembered
// expanded. Not exact: the last row before it when there is none.
wxTreeItemId FindItemInTree(const wxTreeCtrl& tree, int key, bool exact);
// Appends a row (text cut to 127 characters, then "...") as the last child of parent, or at the
// top for an invalid parent.
wxTreeItemId AddInfoRow(wxTreeCtrl& tree, int key, const wxTreeItemId& parent, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// The rows of the current model, below the tree's root (InfoRows.cpp).
void AddInfoRows(wxTreeCtrl& tree, Poly& poly);
// The rows of a lazily filled list under its count row.
void FillInfoTypeList(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& countRow, int listKey);
// The count row of a list key.
int InfoListCountKey(int listKey);
// FormatSignificant with the distance unit's symbol: a length (power 1), an area (2), a volume (3)
// or a 4D content (4).
std::string FormatMeasure(double value, int power);

// The kit rows of the base or the dual, only while the kit style is on (InfoRowsStellation.cpp).
void AddInfoKitRows(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& parent, bool dual);
// The Stellation and Nets sections of the shown side, which build the stellation and its nets
// while their rows are expanded.
void AddInfoStellationRows(wxTreeCtrl& tree, Poly& poly);
// The expansion of the Stellation or Nets row: builds what the row shows, or takes its placeholder
// away; changed tells that the tree must be rebuilt. False for any other key.
bool ExpandInfoStellationRow(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& row, int key, bool& changed);

// A 4D model's kit rows: no kit builds a 4D polytope (InfoRowsStellation.cpp).
void AddInfoKitRows4D(wxTreeCtrl& tree, const wxTreeItemId& parent, bool dual);
// A 4D model's Stellation row, which has none, and Nets rows, the nets of cells of the shown
// polytope, made while the row is expanded.
void AddInfoStellationRows4D(wxTreeCtrl& tree, Poly& poly);

// The 4D model's rows (InfoRows4D.cpp): a 4D model shows its polytope.
bool IsInfo4D(const Poly& poly);
void AddInfoParts4D(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& row);
// The counts of the base or of the dual, with their lists.
void AddInfoCounts4D(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& section, bool dual);
// The polytope's content (the dual's: empty while the dual is not built).
std::string InfoVolume4D(const Poly& poly, bool dual);
void FillInfoTypeList4D(wxTreeCtrl& tree, Poly& poly, const wxTreeItemId& row, int listKey);
// Selects the first element of the type of a clicked row.
void SelectInfoType4D(Poly& poly, int key, int index);
// The tree kind, type position and side of the selected 4D element; false when none is selected.
bool FindSelectedType4D(int& kind, int& index, bool& dual);
// The command a row's edit item runs; 0 for a row without one.
int InfoEditCommand(int key);
