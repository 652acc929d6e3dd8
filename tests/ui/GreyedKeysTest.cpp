// A key whose menu item is greyed in the active pane does nothing: no dialog, no message box, the
// model as it was.

#include "MainFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/DialogDriver.h"
#include "platform/GLCanvasWindow.h"
#include "ui/Commands.h"
#include "view/PolyView.h"

#include <wx/menu.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace greyed_keys_test
{
namespace
{
// Runs commands that are disabled for the active pane and checks that no dialog or message box
// appears and that the face count and pane type stay put. The fixture opens a cube, asks the frame
// through an update event whether a command is enabled, and picks the commands bound to a bare
// letter or digit out of the command table. One test sends each disabled command by id in five
// kinds of pane; the other types a real key while the menu still holds the state of another pane.
// Both rely on the scripted services to record message boxes and on a dialog driver to cancel
// dialogs.
class GreyedKeysTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
        // Drops whatever opening the cube recorded, so later counts start from zero.
        mServices.services.Clear();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            GetDocumentSettings() = mSaved;
        MainFrameFixture::TearDown();
    }

    CPolyView* ActivePane() const { return dynamic_cast<CPolyView*>(NewView::GetActiveView()); }

    // Whether the command's item is enabled now, as its menu would show it.
    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        // An update event that no handler enabled or disabled counts as enabled, since
        // GetSetEnabled is then false.
        return !update.GetSetEnabled() || update.GetEnabled();
    }

    // The commands a letter or digit runs, with or without Shift.
    static std::vector<const CommandInfo*> PlainKeyCommands()
    {
        std::vector<const CommandInfo*> commands;
        const CommandTable& table = GetCommandTable();
        for (size_t i = 0; i < table.count; ++i)
        {
            std::string keys = CommandAcceleratorText(table.entries[i]);
            // "Shift+A" becomes "A" and passes the test below, while "Ctrl+A" and "F2" stay longer
            // than one character and are left out.
            if (keys.rfind("Shift+", 0) == 0)
                keys.erase(0, 6);
            if (keys.size() == 1 && std::isalnum(static_cast<unsigned char>(keys[0])))
                commands.push_back(&table.entries[i]);
        }
        return commands;
    }

    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
};
}  // namespace

TEST_F(GreyedKeysTest, GreyedKeyCommandsDoNothingInEachKindOfPane)
{
    const std::vector<const CommandInfo*> commands = PlainKeyCommands();
    // Guards against a nearly empty list, with which the loops below would check next to nothing.
    ASSERT_GE(commands.size(), 20u);
    const Poly& poly = mDocument->GetCurrentRecord()->mPoly;
    int greyedSeen = 0;
    for (int type : {kViewTypeSlice, kViewTypeFace, kViewTypeVertexFigure, kViewTypeStelDiagram, kViewTypeNet2D})
    {
        ASSERT_TRUE(ActivePane());
        ActivePane()->SetViewType(type, false);
        Pump();
        for (const CommandInfo* command : commands)
        {
            if (Enabled(command->id))
                continue;
            SCOPED_TRACE(std::to_string(type) + " " + CommandPlainText(*command));
            ++greyedSeen;
            const int faces = poly.mFaces.mCount;
            mServices.services.Clear();
            // Cancels a dialog that does open, so a failure shows up in the expectations instead
            // of blocking in a modal loop.
            DialogDriver driver({[](wxDialog& top) {
                top.EndModal(wxID_CANCEL);
                return true;
            }});
            RunCommand(command->id);
            EXPECT_TRUE(driver.opened.empty());
            EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
            EXPECT_EQ(poly.mFaces.mCount, faces);
            EXPECT_EQ(ActivePane()->GetViewType(), type);
        }
    }
    // Augment among them, in every one of these panes.
    EXPECT_GE(greyedSeen, 5);
}

TEST_F(GreyedKeysTest, TheAKeyInACrossSectionPaneIsQuiet)
{
    ASSERT_TRUE(ActivePane());
    ActivePane()->SetViewType(kViewTypeSlice, false);
    // The menus as a user last saw them: opened in a model pane, the item then enabled.
    ActivePane()->SetViewType(kViewTypePoly, false);
    // Refreshes the items while the model pane is active; the switch to the slice pane comes after
    // it, so the key meets an item state set for the other kind of pane.
    mFrame->GetMenuBar()->UpdateMenus();
    ActivePane()->SetViewType(kViewTypeSlice, false);
    Pump();
    ASSERT_FALSE(Enabled(kCmdAugmentPolyhedron));
    // The simulated key goes to the window with keyboard focus, so the canvas must have it before
    // typing.
    ActivePane()->GetCanvas()->SetFocus();
    Pump();
    DialogDriver driver({[](wxDialog& top) {
        top.EndModal(wxID_CANCEL);
        return true;
    }});
    wxUIActionSimulator sim;
    sim.Char('a');
    Pump();
    EXPECT_TRUE(driver.opened.empty());
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(ActivePane()->GetViewType(), kViewTypeSlice);
}
}  // namespace greyed_keys_test
