/*
 * Checks the metric data export of a model pane from both ends: the text it writes and the pane
 * types that offer its command. The first test queues a path as the answer to the scripted file
 * dialog, runs the export for one view type after another and searches the file read back for the
 * title and the counts line. It then cancels the dialog once and finally tries a pane with no
 * single solid. The second test needs no pane, as it puts view types straight to the command
 * table's enabling rule.
 */
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "ui/Commands.h"
#include "view/PaneFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace poly_view_export_test
{
namespace
{
class PolyViewExportTest : public PaneFixture
{
protected:
    std::string TempPath() const
    {
        // The process id in the name keeps test processes running at the same time from writing to
        // each other's file.
        return (std::filesystem::temp_directory_path() / ("orvane-view-metric-" + std::to_string(::getpid()) + ".txt"))
            .string();
    }
};

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so a missing export fails the text
    // searches instead of stopping the test here.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST_F(PolyViewExportTest, MetricDataOfTheShownSideGoesToTheChosenFile)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    const std::string path = TempPath();
    std::remove(path.c_str());

    struct Case
    {
        const char* name;
        int type;
        const char* counts;
    };
    // Cube and dual swap 6 and 8 between facelets and vertices and share the 12 edgelets, so a
    // report on the wrong side shows up in the counts.
    const Case kCases[] = {
        {"the cube", kViewTypePoly, " 6 facelets, of 1 types; 12 edgelets; 8 vertices, of 1 types.\n"},
        {"its dual", kViewTypeDual, " 8 facelets, of 1 types; 12 edgelets; 6 vertices, of 1 types.\n"},
        {"its stellation", kViewTypeUniStellation, " 6 facelets, of 1 types; 12 edgelets; 8 vertices, of 1 types.\n"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        pane->SetViewType(c.type, true);
        // The answer has to be queued before the export, which asks for its file name while it
        // runs.
        mScripted.services.PushText(path);
        ASSERT_TRUE(pane->ExportMetricData());
        const ScriptedServices::Call* dialog = mScripted.services.LastCall("FileDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->caption, "Save Face Table Data");
        EXPECT_EQ(mScripted.services.lastFileDialog.filter, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
        const std::string text = ReadFile(path);
        EXPECT_NE(text.find("Metric Data File\n================\n\n" + pane->GetStellationName() + "\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(c.counts), std::string::npos) << text;
        // With the file gone, the next case has to write its own, and the cancelled export below
        // starts with no file at the path.
        std::remove(path.c_str());
    }

    // Cancelled: nothing written.
    pane->SetViewType(kViewTypePoly, true);
    mScripted.services.PushText("", false);
    EXPECT_FALSE(pane->ExportMetricData());
    EXPECT_FALSE(std::filesystem::exists(path));

    // A pane of both sides has no mesh to report, and says why.
    pane->SetViewType(kViewTypePolyAndDual, true);
    EXPECT_FALSE(pane->ExportMetricData());
    const ScriptedServices::Call* error = mScripted.services.LastCall("MessageBox");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text, "Couldn't create 3D model:\nThis pane shows no one side's solid.");
}

TEST_F(PolyViewExportTest, TheCommandIsOfferedWhereAPaneShowsOneSide)
{
    const CommandInfo* command = GetCommandTable().Find(kCmdExportMetricData);
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->text, "Export &Metric Data...");
    EXPECT_STREQ(command->menuPath, "&File");
    EXPECT_TRUE(CommandEnabledByRule(command->update, kViewTypePoly, false));
    EXPECT_TRUE(CommandEnabledByRule(command->update, kViewTypeDual, false));
    EXPECT_TRUE(CommandEnabledByRule(command->update, kViewTypeUniStellation, false));
    EXPECT_FALSE(CommandEnabledByRule(command->update, kViewTypePolyAndDual, false));
    EXPECT_FALSE(CommandEnabledByRule(command->update, kViewTypeMorphSizing, false));
    EXPECT_FALSE(CommandEnabledByRule(command->update, kViewTypePoly, true));
}
}  // namespace poly_view_export_test
