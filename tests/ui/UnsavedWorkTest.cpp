// Work not yet saved is offered for saving before Exit, Open and a new model discard it: a changed
// tour, and a changed model that has a file of its own. Cancel leaves everything as it was.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/ModelRecord.h"
#include "document/DocumentSettings.h"
#include "document/RecentFileList.h"
#include "document/TourEvent.h"
#include "document/TourFile.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TokenFile.h"
#include "kernel/UserServices.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
class UnsavedWorkTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mRecent = GetRecentFileList();
        GetDocumentSettings().enableTransitions = false;
        GetDocumentSettings().undoEnabled = true;
        InstallModelUndoByCopy();
        ClearUndoList();
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFolder = temp + "/unsaved";
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        ASSERT_TRUE(Open("3.3.3.3.3"));
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSaved;
            GetRecentFileList() = mRecent;
            std::filesystem::remove_all(mFolder);
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        }
        MainFrameFixture::TearDown();
    }

    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool Open(const char* name) { return mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false)); }

    // The main window asked to close as the window manager or File > Exit asks it; true when it went.
    bool Exit()
    {
        RunCommand(kCmdAppExit);
        Pump();
        bool alive = false;
        for (wxWindow* w : wxTopLevelWindows)
            alive = alive || w == mFrame;
        if (!alive || mFrame->IsBeingDeleted())
        {
            mFrame = nullptr;
            return true;
        }
        return false;
    }

    std::vector<std::string> Questions() const
    {
        std::vector<std::string> texts;
        for (const ScriptedServices::Call& call : mServices.services.calls)
            if (call.kind == "MessageBox" && (call.type & kMbYesNoCancel) == kMbYesNoCancel)
                texts.push_back(call.text);
        return texts;
    }

    // A change the user makes to the model: the colour scheme switched (Tab), one undo step.
    void ColorTheModel()
    {
        const int64_t before = UndoStatePoint();
        RunCommand(kCmdToggleSingleColor);
        ASSERT_NE(UndoStatePoint(), before);
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    RecentFileList mRecent{12};
    std::string mFolder;
};
}  // namespace

TEST_F(UnsavedWorkTest, ExitWithAChangedTourAsksAndCancelKeepsTheProgramWithTheTour)
{
    ASSERT_NE(mDocument->AddToTour(), nullptr);
    ASSERT_NE(mDocument->AddToTour(), nullptr);
    const std::string path = mFolder + "/class.tour";
    ASSERT_TRUE(mDocument->SaveTourFile(path));
    // A saved tour, unchanged: Exit asks nothing. (Checked on the question alone: the window
    // stays while the answer is Cancel.)
    EXPECT_FALSE(mDocument->IsTourChanged());

    ASSERT_NE(mDocument->AddToTour(), nullptr);
    mServices.services.PushAnswer(kIdCancel);
    EXPECT_FALSE(Exit());
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0], "Save the tour 'class.tour' before closing?");
    EXPECT_TRUE(mFrame->IsShown());
    EXPECT_EQ(mDocument->CountTourEvents(), 3);

    // Yes saves the tour to the file the question named, with no chooser and no replace question,
    // then the window goes.
    mServices.services.PushAnswer(kIdYes);
    const int dialogs = mServices.services.CountCalls("FileDialog");
    EXPECT_TRUE(Exit());
    EXPECT_EQ(mServices.services.CountCalls("FileDialog"), dialogs);
    EXPECT_EQ(Questions().size(), 2u);
    std::vector<std::unique_ptr<TourEvent>> events;
    ASSERT_TRUE(ReadTourFile(path, events));
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(UnsavedWorkTest, EveryChangeOfATourCountsAndSavingOrOpeningClearsIt)
{
    EXPECT_FALSE(mDocument->IsTourChanged());
    ASSERT_NE(mDocument->AddToTour(), nullptr);
    ASSERT_TRUE(Open("4.4.4"));
    ASSERT_NE(mDocument->AddToTour(), nullptr);
    EXPECT_TRUE(mDocument->IsTourChanged());
    const std::string path = mFolder + "/two.tour";
    ASSERT_TRUE(mDocument->SaveTourFile(path));
    EXPECT_FALSE(mDocument->IsTourChanged());

    struct Change
    {
        const char* name;
        void (*apply)(CPolyDoc&, TourEvent&);
    };
    const Change kChanges[] = {
        {"renamed", [](CPolyDoc&, TourEvent& e) { e.SetName("Opening", true); }},
        {"hold time", [](CPolyDoc&, TourEvent& e) { e.mHoldTime = 8.0f; }},
        {"fade", [](CPolyDoc&, TourEvent& e) { e.mTransition.duration = 2.0; }},
        {"inherit layout", [](CPolyDoc&, TourEvent& e) { e.mFlags ^= TourEvent::kInheritLayout; }},
        {"moved", [](CPolyDoc& d, TourEvent& e) { d.MoveTourEvent(&e, nullptr); }},
        {"scene replaced", [](CPolyDoc& d, TourEvent& e) {
             d.SetCurrentTourEvent(&e);
             d.OpenLibraryModel(FindLibraryEntry("4.4.4", nullptr, false));
             d.ReplaceCurrentTourEvent();
         }},
    };
    for (const Change& c : kChanges)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mDocument->OpenTourFile(path, false));
        EXPECT_FALSE(mDocument->IsTourChanged());
        c.apply(*mDocument, *mDocument->GetFirstTourEvent());
        EXPECT_TRUE(mDocument->IsTourChanged());
    }
    // The list's selection and showing an event are no changes.
    ASSERT_TRUE(mDocument->OpenTourFile(path, false));
    mDocument->GetFirstTourEvent()->mFlags |= TourEvent::kMarked;
    mDocument->OnTourNextEvent();
    EXPECT_FALSE(mDocument->IsTourChanged());

    // Open Tour with a changed tour asks first; Cancel opens nothing and keeps the tour.
    mDocument->GetFirstTourEvent()->mHoldTime = 9.0f;
    mServices.services.PushAnswer(kIdCancel);
    const int dialogs = mServices.services.CountCalls("FileDialog");
    RunCommand(kCmdOpenTour);
    EXPECT_EQ(mServices.services.CountCalls("FileDialog"), dialogs);
    EXPECT_EQ(mDocument->GetFirstTourEvent()->mHoldTime, 9.0f);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0], "Save the tour 'two.tour' before opening another tour?");
}

TEST_F(UnsavedWorkTest, AChangedModelFileIsOfferedForSavingButALibraryModelIsNot)
{
    // A library model, coloured: it has no file of its own, and is one step away in the library.
    ColorTheModel();
    EXPECT_FALSE(mDocument->IsModelChanged());

    const std::string path = mFolder + "/ico.orva";
    ASSERT_TRUE(mDocument->WriteModelFile(path, kIoAscii));
    const std::string before = FileText(path);
    EXPECT_FALSE(mDocument->IsModelChanged());
    ColorTheModel();
    EXPECT_TRUE(mDocument->IsModelChanged());
    // Undo back to the file's state is no change; Redo is one again.
    RunCommand(kCmdEditUndo);
    EXPECT_FALSE(mDocument->IsModelChanged());
    RunCommand(kCmdEditRedo);
    EXPECT_TRUE(mDocument->IsModelChanged());

    // File > Open asks; Cancel shows no file dialog and keeps the model.
    mServices.services.PushAnswer(kIdCancel);
    RunCommand(kCmdFileOpen);
    EXPECT_EQ(mServices.services.CountCalls("FileDialog"), 0);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0], "Save the changes to 'ico.orva' before opening another model?");
    EXPECT_EQ(mDocument->GetFilePath(), path);

    // Exit: Yes writes the file (with the new colours) and the window goes.
    mServices.services.PushAnswer(kIdYes);
    EXPECT_TRUE(Exit());
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_EQ(Questions()[1], "Save the changes to 'ico.orva' before closing?");
    EXPECT_NE(FileText(path), before);
    EXPECT_EQ(mServices.services.CountCalls("FileDialog"), 0);
}

TEST_F(UnsavedWorkTest, ARenamedModelFileCountsAsChangedAndOpeningAFileStartsClean)
{
    const std::string path = mFolder + "/ico.orva";
    ASSERT_TRUE(mDocument->WriteModelFile(path, kIoAscii));
    mServices.services.PushText("Class icosahedron");
    ASSERT_TRUE(mDocument->EditBaseName());
    EXPECT_TRUE(mDocument->IsModelChanged());
    ASSERT_TRUE(mDocument->OpenModelFile(path, CPolyDoc::kOpenPathOnly));
    EXPECT_FALSE(mDocument->IsModelChanged());
    // No: the window goes and the file stays as it was written.
    ColorTheModel();
    const std::string written = FileText(path);
    mServices.services.PushAnswer(kIdNo);
    EXPECT_TRUE(Exit());
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(FileText(path), written);
}

// A model the user built has no file yet is asked for by name before Exit and Open discard it; the
// library model it came from, browsed and coloured, is one step away in the library and is not.
TEST_F(UnsavedWorkTest, AModelBuiltFromTheLibraryIsAskedForButTheLibraryModelIsNot)
{
    ASSERT_TRUE(Open("4.4.4"));
    RunCommand(kCmdNextPolyhedron);
    ColorTheModel();
    EXPECT_FALSE(mDocument->IsModelChanged());

    RunCommand(kCmdAddBaseAndDual);
    ASSERT_EQ(mDocument->GetCurrentRecord()->mPoly.GetNumParts(), 2);
    const std::string name = mDocument->GetCurrentRecord()->mPoly.mBaseName;
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(mDocument->IsModelChanged());

    mServices.services.PushAnswer(kIdCancel);
    EXPECT_FALSE(Exit());
    mServices.services.PushAnswer(kIdCancel);
    RunCommand(kCmdFileOpen);
    EXPECT_EQ(mServices.services.CountCalls("FileDialog"), 0);
    const std::vector<std::string> expected = {"Save the model '" + name + "' before closing?",
                                               "Save the model '" + name + "' before opening another model?"};
    EXPECT_EQ(Questions(), expected);
    EXPECT_EQ(mDocument->GetCurrentRecord()->mPoly.GetNumParts(), 2);

    // Undone back to the library model, nothing is lost: Exit goes without a question.
    RunCommand(kCmdEditUndo);
    EXPECT_EQ(mDocument->GetCurrentRecord()->mPoly.GetNumParts(), 1);
    EXPECT_FALSE(mDocument->IsModelChanged());
    EXPECT_TRUE(Exit());
    EXPECT_EQ(Questions().size(), 2u);
}

TEST_F(UnsavedWorkTest, YesSavesABuiltModelToTheFileChosenBeforeTheWindowGoes)
{
    RunCommand(kCmdAddBaseAndDual);
    ASSERT_TRUE(mDocument->IsModelChanged());
    const std::string path = mFolder + "/compound.orva";
    // Cancel in the file dialog is a cancel of the Exit.
    mServices.services.PushAnswer(kIdYes);
    mServices.services.PushText(path, false);
    EXPECT_FALSE(Exit());
    EXPECT_FALSE(std::filesystem::exists(path));

    mServices.services.PushAnswer(kIdYes);
    mServices.services.PushText(path);
    EXPECT_TRUE(Exit());
    EXPECT_EQ(Questions().size(), 2u);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    EXPECT_EQ(mDocument->GetFilePath(), path);
}

// With both a changed tour and a built model, one question names both; No loses both and goes.
TEST_F(UnsavedWorkTest, ATourAndABuiltModelAreAskedForInOneQuestion)
{
    ASSERT_NE(mDocument->AddToTour(), nullptr);
    RunCommand(kCmdAddBaseAndDual);
    const std::string name = mDocument->GetCurrentRecord()->mPoly.mBaseName;
    mServices.services.PushAnswer(kIdNo);
    EXPECT_TRUE(Exit());
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0], "Save the tour and the model '" + name + "' before closing?");
}
