// The panes' notes and the status bar's text belong to the model and the mouse mode they were made
// for: a later model, by any road, starts without them, and a mode's help goes with the mode.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/StatusText.h"
#include "kernel/TokenFile.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "library/SceneFile.h"
#include "model/CreatePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "platform/CommandIds.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "view/PolyView.h"

#include <filesystem>
#include <string>

namespace pane_notes_test
{
namespace
{
class PaneNotesTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        ClearUndoList();
        CPolyView::SetMouseMode(kMouseModeSelect);
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
        ASSERT_GE(Panes().size(), 2u);
        Panes()[0]->Activate(true);
        NewView::ClearAllMessages();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            CPolyView::SetMouseMode(kMouseModeSelect);
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
            if (!mFolder.empty())
                std::filesystem::remove_all(mFolder);
        }
        MainFrameFixture::TearDown();
    }

    // Every pane's note, joined, for the messages of the checks.
    static std::string AllNotes()
    {
        std::string notes;
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            notes += "[" + v->GetMessage() + "]";
        return notes;
    }
    static bool NoNotes()
    {
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            if (!v->GetMessage().empty())
                return false;
        return true;
    }
    void Open(const char* name) { ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false))); }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    std::string mFolder;
};
}  // namespace

// "Undid ..." and "Redid ..." say what the last step did, in the pane that was active then; the
// next step, in whichever pane, takes them away.
TEST_F(PaneNotesTest, UndoAndRedoNotesGoWithTheNextStep)
{
    ModelPane* first = Panes()[0];
    ModelPane* second = Panes()[1];
    RunCommand(kCmdNextPolyhedron);
    RunCommand(kCmdUndo);
    EXPECT_EQ(first->GetMessage(), "Undid Open Built-in Model");

    // Redone from the other pane: only that pane speaks.
    second->Activate(true);
    RunCommand(kCmdRedo);
    EXPECT_EQ(second->GetMessage(), "Redid Open Built-in Model");
    EXPECT_EQ(first->GetMessage(), "") << AllNotes();

    // Another model from the library: no note about the earlier steps.
    Open("Icosahedron");
    EXPECT_TRUE(NoNotes()) << AllNotes();
}

// A note about the folder and a status text about the model go when the next model comes.
TEST_F(PaneNotesTest, FolderNotesAndStatusTextsGoWithTheModel)
{
    std::string temp;
    ASSERT_TRUE(GetTempFolder(temp));
    mFolder = temp + "/pane-notes";
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
    PolyTemplate templ;
    Poly cube;
    ASSERT_TRUE(CreateFromLibraryEntry(cube, &templ, FindLibraryEntry("4.4.4", nullptr, false), false));
    const std::string path = mFolder + "/lone.orva";
    ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &cube, 0));
    ASSERT_TRUE(mDocument->OpenModelFile(path, 0));

    RunCommand(kCmdNextPolyhedron);
    EXPECT_EQ(NewView::GetFirstView()->GetMessage(), "There are no other .ORVA files in this folder");
    SetStatusText("Clicked cell %d, layer %d", 9, 6);

    Open("Tetrahedron");
    EXPECT_TRUE(NoNotes()) << AllNotes();
    EXPECT_EQ(mServices.services.statusText, "");
}

// A mouse mode's help stays through changes of the model, and goes, from whichever pane shows
// it, once another mode is chosen.
TEST_F(PaneNotesTest, AModesHelpStaysWithTheModeOnly)
{
    ModelPane* first = Panes()[0];
    ModelPane* second = Panes()[1];
    CPolyView::SetMouseMode(kMouseModeCutEdges);
    const std::string help = first->GetMessage();
    ASSERT_EQ(help.rfind("CUTTING MODE", 0), 0u) << help;

    Open("Octahedron");
    EXPECT_EQ(first->GetMessage(), help);

    second->Activate(true);
    CPolyView::SetMouseMode(kMouseModeSelect);
    EXPECT_EQ(first->GetMessage(), "");
    EXPECT_EQ(second->GetMessage(), "");
}
}  // namespace pane_notes_test
