/*
 * Checks the function that turns a list of cells into a table request and the chosen row into a
 * result. It checks the input, completes the request, passes it to the current services and
 * multiplies the row they answer by the number of columns, which gives the index of that row's
 * first cell. Some tests use the scripted services, others a subclass that keeps the request it
 * was given.
 */
#include "kernel/ShowTable.h"
#include "kernel/ScriptedServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace show_table_test
{
namespace
{
// Sees the request as the dialog would and answers like a user who sorted the table first.
class TableServices : public ScriptedServices
{
public:
    TableRequest seen;
    int answer = -1;
    int sortTo = 0;
    int ShowTable(TableRequest& request) override
    {
        // Copied before the sort state is overwritten, so seen shows what the caller passed in.
        seen = request;
        // An initial row of -2 means the table is merely shown; closing it counts as OK, although
        // no row is answered.
        if (answer >= 0 || request.initialRow == -2)
            request.sortState = sortTo;  // OK: the services report the final sort
        return answer;
    }
};

const std::vector<std::string> kHeadings = {"Name", "Faces"};
const std::vector<std::string> kCells = {"Cube", "6", "Tetrahedron", "4", "Octahedron", "8"};
}  // namespace

TEST(ShowTableTest, AnswersTheFirstCellOfTheChosenRow)
{
    ScopedScriptedServices scope;
    ScriptedServices& s = scope.services;
    struct Case
    {
        const char* name;
        int initialRow;
        int scripted;  // -99: nothing scripted (Enter)
        int result;
    };
    // With two columns, row 2 starts at cell 4 and row 1 at cell 2. The rows are 0 to 2, so 7 acts
    // like no selection.
    const Case kCases[] = {
        {"chosen row", -1, 2, 4},
        {"Enter on the initial row", 1, -99, 2},
        {"Enter with nothing selected", -1, -99, -1},
        {"cancelled", 0, -1, -1},
        {"only shown", -2, -99, 0},
        {"an initial row past the end selects nothing", 7, -99, -1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // -1 is a real answer, cancel, so "nothing queued" needs a marker of its own.
        if (c.scripted != -99)
            s.PushAnswer(c.scripted);
        EXPECT_EQ(ShowTable("Pick one", 2, 3, kHeadings, kCells, c.initialRow, "Polyhedra", {}, nullptr, {}, nullptr),
                  c.result);
    }
    EXPECT_EQ(s.LastCall("Table")->caption, "Polyhedra");
    EXPECT_EQ(s.LastCall("Table")->text, "Pick one");
}

TEST(ShowTableTest, SortStateChangesOnlyOnOk)
{
    TableServices services;
    UserServices* previous = SetServices(&services);
    // Column n is stored as n + 1 when ascending and as ~n when descending. The signs keep the two
    // apart even for column 0: 1 and -1.
    int sortState = 2;  // column 1 ascending
    services.answer = 1;
    services.sortTo = ~0;  // the user sorted by column 0, descending
    // Row 1 of two columns gives 1 * 2 = 2.
    EXPECT_EQ(ShowTable("p", 2, 3, kHeadings, kCells, 0, "t", {1, 4}, &sortState, {}, "Table"), 2);
    EXPECT_EQ(services.seen.sortState, 2);
    EXPECT_EQ(sortState, ~0);

    services.answer = -1;  // Cancel
    services.sortTo = 1;
    EXPECT_EQ(ShowTable("p", 2, 3, kHeadings, kCells, 0, "t", {1, 4}, &sortState, {}, "Table"), -1);
    // Still the value from the OK before, not the 1 the services had ready.
    EXPECT_EQ(sortState, ~0);
    // The services object is local, so the previous one must be back before the test returns.
    SetServices(previous);

    EXPECT_EQ(services.seen.settingsKey, "Table");
    EXPECT_EQ(services.seen.sortKinds, (std::vector<int>{1, 4}));
}

TEST(ShowTableTest, RequestIsCompletedAndBadInputIsRefused)
{
    TableServices services;
    UserServices* previous = SetServices(&services);
    services.answer = 0;
    // Missing headings are blank and missing row colours none; extra cells are not the table's.
    std::vector<std::string> cells = kCells;
    cells.push_back("extra");
    // Null texts are allowed and arrive as empty strings. Six of the seven cells are passed on,
    // two for each of three rows.
    EXPECT_EQ(ShowTable(nullptr, 2, 3, {"Name"}, cells, -1, nullptr, {}, nullptr, {0x0000FFu}, nullptr), 0);
    EXPECT_EQ(services.seen.headings, (std::vector<std::string>{"Name", ""}));
    EXPECT_EQ(services.seen.rowColors, (std::vector<uint32_t>{0x0000FFu, kNoRowColor, kNoRowColor}));
    EXPECT_EQ(services.seen.cells, kCells);
    EXPECT_EQ(services.seen.title, "");

    // Too few cells: an internal error, and no table.
    services.seen = TableRequest();
    // Three columns by three rows need nine cells and there are six.
    EXPECT_EQ(ShowTable("p", 3, 3, kHeadings, kCells, -1, "t", {}, nullptr, {}, nullptr), -1);
    EXPECT_EQ(services.CountCalls("Table"), 0);
    // The request was cleared just above, so a column count of 0 shows that none arrived.
    EXPECT_EQ(services.seen.columns, 0);
    // Ends the test if no message was logged, as the next line dereferences the entry.
    ASSERT_NE(services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(services.LastCall("MessageBox")->caption, "Internal Error");
    // No columns and no rows is refused as well, although the cell count fits.
    EXPECT_EQ(ShowTable("p", 0, 0, {}, {}, -1, "t", {}, nullptr, {}, nullptr), -1);
    SetServices(previous);
}
}  // namespace show_table_test
