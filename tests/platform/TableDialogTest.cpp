// The "Table" dialog raised for real through the program's services.

#include "DialogDriver.h"
#include "WxServicesFixture.h"
#include "kernel/MemorySettingsStore.h"
#include "kernel/Registry.h"
#include "kernel/ShowTable.h"
#include "platform/DialogUtils.h"
#include "platform/NewListCtrl.h"
#include "platform/TableDialog.h"
#include "platform/WxUserServices.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace table_dialog_test
{
namespace
{
// These tests call ShowTable with a flat list of cells, answer the real dialog from driver steps,
// and check its layout, sorting, colours, return value and remembered placement. Steps read the
// list control while the dialog is open and store the values in locals, which are checked after
// the blocking call returns. An accepted row comes back as the index of its first cell in the
// caller's list, that is row times columns, whatever order the rows are shown in. Clicks and
// resizes take effect later, so the steps after them return false until the change is visible.
class TableDialogTest : public WxServicesFixture
{
};

// Gives null when the dialog is not a table, which the opening steps turn into another try.
TableDialog* AsTable(wxDialog& dialog)
{
    return dynamic_cast<TableDialog*>(&dialog);
}

// Column by column, the texts of the list as shown.
std::vector<std::string> ShownColumn(wxListCtrl* list, int column)
{
    // The texts come from the control and not from the caller's cells, so after a sort they are in
    // the order shown.
    std::vector<std::string> texts;
    for (long i = 0; i < list->GetItemCount(); ++i)
        texts.push_back(list->GetItemText(i, column).utf8_string());
    return texts;
}

void SelectItem(wxListCtrl* list, long item)
{
    // The state and the mask name the same bit, so the item's other states are left alone.
    list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// Clicks the heading of a column, as the user sorts. The list's heading is its child window at the
// top; its rows are below it.
void ClickHeading(wxListCtrl* list, int column)
{
    // The widths of the columns before the wanted one give its left edge, and half its own width
    // leads to its middle. With columns of 100 and 60, column 1 is clicked at 100 + 30 = 130. This
    // holds while the list is not scrolled sideways.
    int x = 0;
    for (int c = 0; c < column; ++c)
        x += list->GetColumnWidth(c);
    // The heading is told from the rows window by position and size: it sits at y 0 and is lower
    // than the list's client area.
    for (wxWindow* child : list->GetChildren())
        if (child->GetPosition().y == 0 && child->GetSize().y < list->GetClientSize().y)
            DialogDriver::Click(child, wxPoint(x + list->GetColumnWidth(column) / 2, child->GetClientSize().y / 2));
}

const std::vector<std::string> kHeadings = {"Name", "Faces"};
// Cells run row by row, two to a row, so row 2 is Dodecahedron with 12 and starts at index 4.
const std::vector<std::string> kCells = {"Cube", "6", "Tetrahedron", "4", "Dodecahedron", "12", "Octahedron", "8"};
}  // namespace

TEST_F(TableDialogTest, FortyRowsScrollWithinTheHeightLimit)
{
    std::vector<std::string> cells;
    for (int r = 0; r < 40; ++r)
    {
        cells.push_back("Uniform polyhedron number " + std::to_string(r + 1));
        cells.push_back(std::to_string(r * 7));
    }
    const std::vector<std::string> headings = {"Name", "Faces"};
    wxSize listSize;
    std::vector<int> widths;
    std::vector<int> expectedWidths;
    int perPage = 0;
    int scrollBar = 0;
    DialogDriver driver({[&](wxDialog& d) {
        TableDialog* t = AsTable(d);
        if (!t)
            return false;
        wxListCtrl* list = t->List();
        listSize = list->GetSize();
        perPage = list->GetCountPerPage();
        scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
        for (int c = 0; c < 2; ++c)
        {
            widths.push_back(list->GetColumnWidth(c));
            // The expected width is the larger of the heading plus 20 and the widest cell, plus
            // 19. A heading of 50 and a widest cell of 180 give max(70, 180) + 19 = 199.
            int w = MeasureTextGuiFont(t, headings[size_t(c)], 0).x + 20;
            for (int r = 0; r < 40; ++r)
                w = std::max(w, MeasureTextGuiFont(t, cells[size_t(r * 2 + c)], 0).x);
            expectedWidths.push_back(w + 19);
        }
        list->EnsureVisible(25);
        // Row 25 lies beyond the start of the list, so it is scrolled into view before it is
        // selected.
        SelectItem(list, 25);
        DialogDriver::Click(t->FindWindow(wxID_OK));
        return true;
    }});
    // Row 25 of a two-column table starts at cell 25 * 2 = 50, which is the value returned.
    EXPECT_EQ(ShowTable("Pick a polyhedron", 2, 40, headings, cells, -1, nullptr, {}, nullptr, {}, nullptr), 50);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(listSize.y, kTableMaxListHeight);
    EXPECT_LT(perPage, 40) << "the rows should scroll";
    EXPECT_EQ(widths, expectedWidths);
    // The list is as wide as its columns and the scroll bar together, so the bar covers no text
    // and no sideways scrolling is needed.
    EXPECT_EQ(listSize.x, expectedWidths[0] + expectedWidths[1] + scrollBar);
}

TEST_F(TableDialogTest, AShortTableIsAsHighAsItsRows)
{
    int listHeight = 0;
    int headingAndRows = 0;
    int shownSelection = -1;
    DialogDriver driver({[&](wxDialog& d) {
        TableDialog* t = AsTable(d);
        if (!t)
            return false;
        wxListCtrl* list = t->List();
        wxRect first, last;
        list->GetItemRect(0, first);
        list->GetItemRect(3, last);
        listHeight = list->GetSize().y;
        // The bottom of the last row is its last pixel, so one more gives the height. It is
        // counted from the top of the list and so includes the heading.
        headingAndRows = last.GetBottom() + 1;
        shownSelection = int(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
        DialogDriver::Click(t->FindWindow(wxID_OK));
        return true;
    }});
    // Enter on the initial row.
    EXPECT_EQ(ShowTable("Pick one", 2, 4, kHeadings, kCells, 2, "Polyhedra", {}, nullptr, {}, nullptr), 4);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(listHeight, headingAndRows);
    // The initial row 2 is already selected when the dialog opens, so OK alone returns its first
    // cell, 2 * 2 = 4.
    EXPECT_EQ(shownSelection, 2);
}

TEST_F(TableDialogTest, HeadingClicksSortAndTheChoiceIsTheCallersRow)
{
    std::vector<std::string> ascending, descending;
    // Counts the tries of both waiting steps together, which is why the second limit is 800 and
    // not 400.
    int clicks = 0;
    int pause = 0;
    DialogDriver driver({[&](wxDialog& d) {
                             TableDialog* t = AsTable(d);
                             if (!t)
                                 return false;
                             ClickHeading(t->List(), 1);
                             return true;
                         },
                         [&](wxDialog& d) {
                             wxListCtrl* list = AsTable(d)->List();
                             // The top row shows 4 once the ascending sort is done. After 400
                             // tries the step gives up with the list of texts still empty, and the
                             // comparison below fails.
                             if (list->GetItemText(0, 1) != "4")
                                 return ++clicks > 400;  // the click has not arrived yet
                             ascending = ShownColumn(list, 1);
                             return true;
                         },
                         [&](wxDialog& d) {
                             // Far enough apart not to make a double click.
                             if (++pause < 150)
                                 return false;
                             // A second click on the same heading turns the order round.
                             ClickHeading(AsTable(d)->List(), 1);
                             return true;
                         },
                         [&](wxDialog& d) {
                             wxListCtrl* list = AsTable(d)->List();
                             if (list->GetItemText(0, 1) != "12")
                                 return ++clicks > 800;
                             descending = ShownColumn(list, 1);
                             // The row is chosen by its place on the screen, but the result must
                             // name the caller's row: 2 * 2 = 4, not 0.
                             SelectItem(list, 0);  // Dodecahedron, the caller's row 2
                             DialogDriver::Click(d.FindWindow(wxID_OK));
                             return true;
                         }});
    int sortState = 0;
    EXPECT_EQ(ShowTable("Pick one", 2, 4, kHeadings, kCells, -1, "Polyhedra", {3, 4}, &sortState, {}, nullptr), 4);
    EXPECT_FALSE(driver.TimedOut());
    // Leading integers, not texts: 12 after 8.
    EXPECT_EQ(ascending, (std::vector<std::string>{"4", "6", "8", "12"}));
    EXPECT_EQ(descending, (std::vector<std::string>{"12", "8", "6", "4"}));
    // A descending sort is stored as the complement of its column, so column 1 becomes ~1, or -2.
    // Unlike a minus sign, this also works for column 0.
    EXPECT_EQ(sortState, ~1);
}

TEST_F(TableDialogTest, TheTableStartsSortedWithTheInitialRowSelected)
{
    std::vector<std::string> names;
    std::string selected;
    DialogDriver driver({[&](wxDialog& d) {
        TableDialog* t = AsTable(d);
        if (!t)
            return false;
        // Read as the dialog opens, with no click, so the order can come only from the sort state
        // passed in.
        names = ShownColumn(t->List(), 0);
        const long item = t->List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        // The selection is compared by name, since sorting moves the caller's row 1 to another
        // place in the list. With nothing selected the text is empty and the check fails.
        selected = item < 0 ? "" : t->List()->GetItemText(item, 0).utf8_string();
        DialogDriver::Click(t->FindWindow(wxID_CANCEL));
        return true;
    }});
    int sortState = ~0;  // names, descending
    EXPECT_EQ(ShowTable("Pick one", 2, 4, kHeadings, kCells, 1, nullptr, {3, 4}, &sortState, {}, nullptr), -1);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(names, (std::vector<std::string>{"Tetrahedron", "Octahedron", "Dodecahedron", "Cube"}));
    EXPECT_EQ(selected, "Tetrahedron");
    EXPECT_EQ(sortState, ~0);  // Cancel leaves it
}

TEST_F(TableDialogTest, AShownTableHasNoCancelAndRowsKeepTheirColours)
{
    // Starts as true, so the check below fails if the step never ran.
    bool cancelShown = true;
    wxColour back0, ink0, back2, ink2, back1;
    DialogDriver driver({[&](wxDialog& d) {
        TableDialog* t = AsTable(d);
        if (!t)
            return false;
        cancelShown = t->FindWindow(wxID_CANCEL)->IsShown();
        back0 = t->List()->GetItemBackgroundColour(0);
        ink0 = t->List()->GetItemTextColour(0);
        back1 = t->List()->GetItemBackgroundColour(1);
        back2 = t->List()->GetItemBackgroundColour(2);
        ink2 = t->List()->GetItemTextColour(2);
        // Escape has to close the table even though its Cancel button is hidden, and the call then
        // returns 0.
        DialogDriver::Type(d, WXK_ESCAPE);
        return true;
    }});
    // The lowest byte is red: 0x000000FF is pure red, and 0x00C0FFFF is red 255, green 255, blue
    // 192. There are three colours for four rows, so the last row has none.
    const std::vector<uint32_t> colours = {0x000000FFu, kNoRowColor, 0x00C0FFFFu};
    EXPECT_EQ(ShowTable("Counts", 2, 4, kHeadings, kCells, -2, "Table", {}, nullptr, colours, nullptr), 0);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_FALSE(cancelShown);
    EXPECT_EQ(back0, wxColour(255, 0, 0));
    EXPECT_EQ(ink0, *wxWHITE);  // 255 in all: dark
    // A row without a colour of its own may report an invalid colour, so the check only rules out
    // the red of row 0.
    EXPECT_FALSE(back1.IsOk() && back1 == wxColour(255, 0, 0));
    EXPECT_EQ(back2, wxColour(255, 255, 192));
    // The channels add up to 255 + 255 + 192 = 702, a light background, so the text is black.
    EXPECT_EQ(ink2, *wxBLACK);
}

TEST_F(TableDialogTest, PlacementAndColumnWidthsAreRemembered)
{
    // The settings written by the first table are read by the checks and by the second table, so
    // this store has to last to the end of the test.
    ScopedMemorySettingsStore settings;
    // The vendor name is part of where the settings are kept and belongs to the shared application
    // object, so the old one is saved to be put back at the end.
    const wxString vendor = wxTheApp->GetVendorName();
    wxTheApp->SetVendorName("OrvaneTest");
    wxSize grownTo;
    DialogDriver driver({[&](wxDialog& d) {
                             TableDialog* t = AsTable(d);
                             if (!t)
                                 return false;
                             grownTo = t->GetSize() + wxSize(120, 80);
                             t->SetSize(grownTo);
                             // An odd width that is unlikely to be the measured default, so
                             // finding it again means it was remembered.
                             t->List()->SetColumnWidth(0, 151);
                             return true;
                         },
                         [&](wxDialog& d) {
                             // The table must not be closed before the new size has arrived,
                             // because the size at closing is the one that gets stored.
                             if (d.GetSize() != grownTo)
                                 return false;
                             DialogDriver::Click(d.FindWindow(wxID_CANCEL));
                             return true;
                         }});
    // Cancel gives -1, yet the placement and column widths are still stored.
    EXPECT_EQ(ShowTable("Pick one", 2, 4, kHeadings, kCells, -1, nullptr, {}, nullptr, {}, "PickTable"), -1);
    EXPECT_FALSE(driver.TimedOut());

    // The key is opened directly under the same vendor, application and table name, so the stored
    // values are checked apart from the dialog's own reading of them.
    RegKeyPtr key = OpenRegKey(RegistryApp{"OrvaneTest", wxTheApp->GetAppName().utf8_string()}, nullptr, "PickTable");
    int w = 0, h = 0, column0 = 0;
    EXPECT_TRUE(RegReadInt(key.get(), "DialogW", w));
    EXPECT_TRUE(RegReadInt(key.get(), "DialogH", h));
    EXPECT_TRUE(RegReadInt(key.get(), "Column0", column0));
    EXPECT_EQ(wxSize(w, h), grownTo);
    EXPECT_EQ(column0, 151);

    wxSize reopened;
    int reopenedColumn = 0;
    DialogDriver again({[&](wxDialog& d) {
        TableDialog* t = AsTable(d);
        if (!t)
            return false;
        reopened = t->GetSize();
        reopenedColumn = t->List()->GetColumnWidth(0);
        DialogDriver::Click(t->FindWindow(wxID_CANCEL));
        return true;
    }});
    // This call must come before the vendor name is restored, or it would look for the settings in
    // another place.
    ShowTable("Pick one", 2, 4, kHeadings, kCells, -1, nullptr, {}, nullptr, {}, "PickTable");
    EXPECT_FALSE(again.TimedOut());
    wxTheApp->SetVendorName(vendor);
    EXPECT_EQ(reopened, grownTo);
    EXPECT_EQ(reopenedColumn, 151);
}
}  // namespace table_dialog_test
