// Opening model files as the document's model: one "File-Open" undo step with the transition of a
// model loaded from file, the path and the recent files, and a failed or cancelled reading that
// leaves everything as it was.

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/PolyDoc.h"
#include "document/RecentFileList.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ColorRGB.h"
#include "kernel/Paths.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TokenFile.h"
#include "kernel/TransitionSettings.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "library/SceneFile.h"
#include "model/CreatePoly.h"
#include "model/Face.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "render/OpenGLView.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace open_model_file_test
{
namespace
{
// In milliseconds. HurryingClock alone advances it and it is not set back between tests, so the
// time it gives only moves forward.
int64_t gClockMs = 0;
// Each reading of the clock is two seconds later: the progress window opens at once.
int64_t HurryingClock()
{
    return gClockMs += 2000;
}

// The settings, recent files, transition occasions and undo list are global, so the fixture copies
// the first three aside and empties the last around a test. A test starts with transitions off, an
// empty document and a binary file holding a cube with one painted face.
class OpenModelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, which leaves mDoc null. TearDown relies on that
        // to tell a skipped test from one that ran.
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mSaved = GetDocumentSettings();
        mRecent = GetRecentFileList();
        for (int i = 0; i < kTransitionOccasionCount; ++i)
            mOccasions[i] = GetTransitionOccasions()[i];
        GetDocumentSettings().enableTransitions = false;
        ClearUndoList();
        InstallModelUndoByCopy();
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFolder = temp + "/opening";
        // Files left by a run that was broken off would otherwise be found again. Removing a
        // folder that does not exist is not an error.
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        mDoc = std::make_unique<CPolyDoc>();

        // The cube as a file, written aside.
        PolyTemplate templ;
        Poly cube;
        ASSERT_TRUE(CreateFromLibraryEntry(cube, &templ, FindLibraryEntry("4.4.4", nullptr, false), false));
        // Magenta on face 2 marks this cube: when the colour turns up after an opening, it was
        // read from the file and not given by the library.
        cube.GetNthFace(2)->mColor = ColorRGB{1.0f, 0.0f, 1.0f};
        mCubePath = mFolder + "/cube.orva";
        ASSERT_TRUE(WriteSceneFile(mCubePath.c_str(), kIoBinary, &cube, 0));
    }
    void TearDown() override
    {
        // On a skipped test nothing was copied aside, so the default-constructed copies must not
        // be written over the global settings.
        if (!mDoc)
            return;
        // The undo list outlives the document, so it is emptied while the document and its models
        // still exist.
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        mDoc.reset();
        GetDocumentSettings() = mSaved;
        GetRecentFileList() = mRecent;
        for (int i = 0; i < kTransitionOccasionCount; ++i)
            GetTransitionOccasions()[i] = mOccasions[i];
        std::filesystem::remove_all(mFolder);
    }

    // Looks the record up at each call, because opening, undo and redo can make another record
    // current. A reference kept from an earlier call may belong to a model that has been replaced.
    const Poly& Current() const { return mDoc->GetCurrentRecord()->mPoly; }

    // Binary mode keeps the bytes exactly as given. The stream closes when the function returns,
    // so the file is complete before the caller opens the path.
    std::string Write(const char* name, const std::string& bytes) const
    {
        const std::string path = mFolder + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    // Reads the whole file without newline translation. The string can hold zero bytes, so the
    // pieces cut from a binary scene stay exact.
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Counts the boxes since the services were last cleared. A test that checks several openings
    // has to clear them before each one.
    int Messages() const { return mServices.services.CountCalls("MessageBox"); }

    ScopedScriptedServices mServices;
    AppShell mShell;
    // Declared after mShell because it takes its address: members are destroyed in reverse order,
    // so the scope ends before the shell does.
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
    RecentFileList mRecent{12};
    TransitionSettings mOccasions[kTransitionOccasionCount];
    std::string mFolder;
    std::string mCubePath;
    std::unique_ptr<CPolyDoc> mDoc;
};
}  // namespace

// The face counts tell the models apart: the icosahedron has 20 and the cube 6. Opening the file
// goes from 20 to 6, undo returns to 20 and redo to 6, and the document's path has to follow the
// model both ways.
TEST_F(OpenModelFileTest, AFileIsOneUndoStepThatUndoAndRedoPlayBack)
{
    ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("3.3.3.3.3", nullptr, false)));
    // Drops the step of the library model, so that the count of 1 below belongs to the file alone.
    ClearUndoList();

    ASSERT_TRUE(mDoc->OnOpenDocument(mCubePath));
    EXPECT_EQ(Messages(), 0);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(ColorToRGB(Current().GetNthFace(2)->mColor), ColorToRGB(ColorRGB{1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(mDoc->GetPathName(), mCubePath);
    EXPECT_EQ(GetRecentFileList().Get(0), mCubePath);
    EXPECT_EQ(mDoc->GetFileForm(), kIoBinary);
    EXPECT_NE(mDoc->GetTitle().find("\"cube.orva\""), std::string::npos) << mDoc->GetTitle();
    EXPECT_EQ(UndoMenuText(true), "&Undo File-Open\tCtrl+Z");
    EXPECT_EQ(GetUndoStepCount(), 1);

    UndoList::Undo();
    EXPECT_EQ(Current().mFaces.mCount, 20);
    // The icosahedron came from the library and had no file, so undo must clear the path as well
    // as bring back the model. Redo then has to set it again.
    EXPECT_TRUE(mDoc->GetPathName().empty());
    EXPECT_EQ(RedoMenuText(true), "&Redo File-Open\tCtrl+R");
    UndoList::Redo();
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(mDoc->GetPathName(), mCubePath);
}

// Which of the face stellation's cells are in, in the order the stellation lists them.
std::vector<bool> IncludedFaceCells(Poly& poly)
{
    std::vector<bool> included;
    for (const StellationCell* c = GetFaceStellation(poly)->mFirstCell; c; c = c->next)
        included.push_back(c->IsIncluded());
    return included;
}

// The cells travel from the icosahedron to the file, back in by opening it, and once more by redo.
// The octahedron in between has 8 faces and no stellation of its own, so cells carried over to the
// wrong model would show.
TEST_F(OpenModelFileTest, RedoingAFileOpenPutsBackTheStellationTheFileHeld)
{
    // The icosahedron's third stellation, written aside; the file is opened over the plain octahedron.
    ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("3.3.3.3.3", nullptr, false)));
    Poly& icosahedron = mDoc->GetCurrentRecord()->mPoly;
    Stellation* st = GetFaceStellation(icosahedron);
    CreateStellation(icosahedron, st, kStellationBuilt);
    // The plain model counts as the first stellation, so two steps lead to the third.
    ASSERT_TRUE(st->NextByCriteria());
    ASSERT_TRUE(st->NextByCriteria());
    // Copied out as plain values now, since both icosahedron and st point into a model that the
    // octahedron replaces below.
    const std::vector<bool> written = IncludedFaceCells(icosahedron);
    // Guards the comparisons that follow: two lists that are empty, or that include no cell at
    // all, would be equal and prove nothing.
    ASSERT_GT(std::count(written.begin(), written.end(), true), 0);
    const std::string path = mFolder + "/stellated.orva";
    ASSERT_TRUE(mDoc->WriteModelFile(path, kIoBinary));
    ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("3.3.3.3", nullptr, false)));

    ASSERT_TRUE(mDoc->OpenModelFile(path, 0));
    EXPECT_EQ(IncludedFaceCells(mDoc->GetCurrentRecord()->mPoly), written);
    UndoList::Undo();
    EXPECT_EQ(Current().mFaces.mCount, 8);
    EXPECT_TRUE(Stellation::IsOriginal(GetFaceStellation(Current())));
    // Redo is a road to the file's model too: with the cells the file held, not the plain model.
    UndoList::Redo();
    EXPECT_EQ(Current().mFaces.mCount, 20);
    EXPECT_EQ(IncludedFaceCells(mDoc->GetCurrentRecord()->mPoly), written);
    // A second undo after the redo checks that restoring the file's cells has not touched the
    // octahedron's own state.
    UndoList::Undo();
    EXPECT_TRUE(Stellation::IsOriginal(GetFaceStellation(Current())));
}

TEST_F(OpenModelFileTest, TheModelArrivesWithTheTransitionOfAFile)
{
    GetDocumentSettings().enableTransitions = true;
    // A library model and a file each have a transition of their own.
    GetTransitionOccasions()[3].type = TransitionSettings::kTypeSideways;
    GetTransitionOccasions()[3].duration = 1.5;
    // Occasion 4 is the one a file must use, so the arriving model is expected with kTypeOrbit and
    // 0.75. Taking occasion 3 by mistake would give kTypeSideways and 1.5, and both checks would
    // fail.
    GetTransitionOccasions()[4].type = TransitionSettings::kTypeOrbit;
    GetTransitionOccasions()[4].duration = 0.75;
    ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("3.3.3.3.3", nullptr, false)));
    // The library model starts a transition of its own. It is ended here so that the one seen
    // later can only come from the file, with the icosahedron alone as the outgoing model.
    mDoc->FinishAllTransitions();

    ASSERT_TRUE(mDoc->OpenModelFile(mCubePath, 0));
    const Poly& arriving = Current();
    EXPECT_EQ(arriving.mFaces.mCount, 6);
    EXPECT_TRUE(arriving.InTransition());
    EXPECT_TRUE(arriving.mIncoming);
    EXPECT_EQ(arriving.mTransition.type, TransitionSettings::kTypeOrbit);
    EXPECT_DOUBLE_EQ(arriving.GetTransitionLength(), 0.75);
    // During a transition the outgoing model keeps its record in front of the arriving one. The
    // first record therefore still holds the icosahedron's 20 faces while the current one has the
    // cube's 6.
    ASSERT_NE(mDoc->GetFirstRecord(), mDoc->GetCurrentRecord());
    EXPECT_EQ(mDoc->GetFirstRecord()->mPoly.mFaces.mCount, 20);
}

TEST_F(OpenModelFileTest, AFileThatCannotBeReadChangesNothing)
{
    // Two openings put steps on the undo list, so a failed reading that dropped or added one would
    // change the count or the menu text.
    ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("3.3.3.3.3", nullptr, false)));
    ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("3.3.3.3", nullptr, false)));
    Poly& model = mDoc->GetCurrentRecord()->mPoly;
    // A colour set by hand tells this very octahedron from one loaded afresh from the library.
    model.GetNthFace(3)->mColor = ColorRGB{0.0f, 0.5f, 1.0f};
    const std::string kept = mFolder + "/kept.orva";
    // Writing also gives the document this path and the ASCII form. The failures below must leave
    // both alone, although the files they try have other names.
    ASSERT_TRUE(mDoc->WriteModelFile(kept, kIoAscii));
    const int steps = GetUndoStepCount();
    const std::string undoText = UndoMenuText(true);
    // A copy and not a reference, because the loop compares the live list with it.
    const RecentFileList recent = GetRecentFileList();

    const std::string whole = Bytes(mCubePath);
    struct Case
    {
        const char* name;
        std::string path;
        int messages;
    };
    // The first case replaces just the leading six bytes and keeps the rest of a good file; the
    // second loses its last 20 bytes, so the damage shows only late in the reading. The random
    // bytes carry an explicit length of 12. The missing file is a path that nothing has written.
    const Case kCases[] = {
        {"wrong magic", Write("magic.orva", "Orvant" + whole.substr(6)), 1},
        {"cut in its body", Write("cut.orva", whole.substr(0, whole.size() - 20)), 1},
        {"random bytes", Write("random.orva", std::string("\x13\x99 scene?\n\xff\x01", 12)), 1},
        {"missing", mFolder + "/gone.orva", 1},
        {"a scene without a model", Write("empty.orva", "Orvane ASCII 8.10\nScene \"None\"\n"), 1},
    };
    // Both settings are tried because a transition keeps two records at once: a failed reading
    // must not leave a second one behind in that mode either.
    for (bool transitions : {false, true})
        for (const Case& c : kCases)
        {
            SCOPED_TRACE(std::string(c.name) + (transitions ? " with transitions" : ""));
            GetDocumentSettings().enableTransitions = transitions;
            mServices.services.Clear();
            EXPECT_FALSE(mDoc->OpenModelFile(c.path, 0));
            EXPECT_EQ(Messages(), c.messages);
            const Poly& now = Current();
            // Compares addresses: the model must be the same object throughout, not an equal copy
            // put back after the failure.
            EXPECT_EQ(&now, &model);
            EXPECT_EQ(now.mFaces.mCount, 8);
            EXPECT_EQ(ColorToRGB(now.GetNthFace(3)->mColor), ColorToRGB(ColorRGB{0.0f, 0.5f, 1.0f}));
            EXPECT_EQ(mDoc->GetFirstRecord(), mDoc->GetLastRecord());
            EXPECT_EQ(GetUndoStepCount(), steps);
            EXPECT_EQ(UndoMenuText(true), undoText);
            EXPECT_EQ(mDoc->GetPathName(), kept);
            EXPECT_EQ(mDoc->GetFileForm(), kIoAscii);
            ASSERT_EQ(GetRecentFileList().Count(), recent.Count());
            EXPECT_EQ(GetRecentFileList().Get(0), recent.Get(0));
        }

    // A cancelled reading is a failure without a message.
    GetDocumentSettings().enableTransitions = false;
    mServices.services.Clear();
    // The same cube file opens without trouble in other tests, so the cancel is the one thing that
    // can make this opening fail. The hurried clock makes the progress window appear, and the
    // scripted services then cancel at pump 0.
    const ProgressClock previous = SetProgressClock(HurryingClock);
    mServices.services.cancelAtPump = 0;
    EXPECT_FALSE(mDoc->OpenModelFile(mCubePath, 0));
    // The clock is global, so it is put back before anything else can read the hurried time.
    SetProgressClock(previous);
    EXPECT_EQ(Messages(), 0);
    EXPECT_EQ(Current().mFaces.mCount, 8);
    EXPECT_EQ(GetUndoStepCount(), steps);
    EXPECT_EQ(mDoc->GetPathName(), kept);
}

TEST_F(OpenModelFileTest, ARecentFileThatNoLongerOpensLeavesTheList)
{
    // A name with ';' is opened as it is.
    const std::string other = mFolder + "/a;b.orva";
    std::filesystem::copy_file(mCubePath, other);
    const std::string gone = mFolder + "/gone.orva";
    std::filesystem::copy_file(mCubePath, gone);
    GetRecentFileList() = RecentFileList(12);
    GetRecentFileList().Add(other);
    GetRecentFileList().Add(gone);
    // The newest entry comes first, so the list now reads cube, gone, a;b at indexes 0, 1 and 2.
    GetRecentFileList().Add(mCubePath);
    std::filesystem::remove(gone);

    // Index 1 is the deleted file. Its failure takes it off the list, which moves a;b from index 2
    // to index 1, and the same index opens that file next.
    EXPECT_FALSE(mDoc->OpenRecentFile(1));
    EXPECT_EQ(Messages(), 1);
    ASSERT_EQ(GetRecentFileList().Count(), 2);
    EXPECT_EQ(GetRecentFileList().Get(0), mCubePath);
    EXPECT_EQ(GetRecentFileList().Get(1), other);

    EXPECT_TRUE(mDoc->OpenRecentFile(1));
    EXPECT_EQ(mDoc->GetPathName(), other);
    // Opening a file already on the list moves it to the front instead of adding it twice, so the
    // count stays 2.
    EXPECT_EQ(GetRecentFileList().Get(0), other);
    EXPECT_EQ(GetRecentFileList().Count(), 2);
    // An index past the end is refused and leaves the list as it is.
    EXPECT_FALSE(mDoc->OpenRecentFile(5));
    EXPECT_EQ(GetRecentFileList().Count(), 2);
}

TEST_F(OpenModelFileTest, AnEntryHeldInAFileOpensTheFile)
{
    ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("3.3.3.3.3", nullptr, false)));
    GetRecentFileList() = RecentFileList(12);
    std::unique_ptr<LibraryEntry> entry(CreateFileEntry(mCubePath.c_str()));
    // Stepping onto it sets the path only; the chooser's choice also joins the recent files.
    ASSERT_TRUE(mDoc->OpenLibraryModel(entry.get(), false, false));
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(mDoc->GetPathName(), mCubePath);
    EXPECT_EQ(GetRecentFileList().Count(), 0);
    // With false the text lacks the tab and the shortcut that the call with true returns.
    EXPECT_EQ(UndoMenuText(false), "&Undo File-Open");
    ASSERT_TRUE(mDoc->OpenLibraryModel(entry.get(), true, false));
    EXPECT_EQ(GetRecentFileList().Get(0), mCubePath);
    // The strings are freed by this call, before the unique_ptr deletes the entry itself.
    entry->FreeStrings();
}

TEST_F(OpenModelFileTest, TheDefaultSceneOpensWithoutBecomingTheDocumentsFile)
{
    GetRecentFileList() = RecentFileList(12);
    ASSERT_TRUE(mDoc->OpenModelFile(mCubePath, CPolyDoc::kOpenWithoutPath));
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_TRUE(mDoc->GetPathName().empty());
    EXPECT_EQ(GetRecentFileList().Count(), 0);
    // A document without a file has no file form, which is told by -1.
    EXPECT_EQ(mDoc->GetFileForm(), -1);
}

namespace
{
// A folder of model files and one pane whose message line the stepping writes to.
class FolderSteppingTest : public OpenModelFileTest
{
protected:
    void SetUp() override
    {
        OpenModelFileTest::SetUp();
        // The skip in the base SetUp returns from that function only. Without this check a window
        // would be created with no display to show it.
        if (IsSkipped())
            return;
        mFrame = new wxFrame(nullptr, wxID_ANY, "folder stepping test");
        mPane = new OpenGLView(mFrame);
        // A folder of its own, because mFolder already holds cube.orva and stepping would count it
        // among the files.
        mStepFolder = mFolder + "/step";
        std::filesystem::create_directories(mStepFolder);
    }
    void TearDown() override
    {
        if (mFrame)
        {
            // Gone before the next test, whose pane must be the first.
            mFrame->Destroy();
            // Destroy only schedules the deletion of a top-level window; wx carries it out while
            // events are handled. Pumping goes on until the pane has left the list of views.
            PumpEventsUntil([] { return NewView::GetFirstView() == nullptr; }, 50);
        }
        OpenModelFileTest::TearDown();
    }

    // The library model written as a file of the folder.
    std::string Save(const char* file, const char* model) const
    {
        PolyTemplate templ;
        Poly poly;
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(CreateFromLibraryEntry(poly, &templ, FindLibraryEntry(model, nullptr, false), false));
        const std::string path = mStepFolder + "/" + file;
        EXPECT_TRUE(WriteSceneFile(path.c_str(), kIoBinary, &poly, 0));
        return path;
    }
    std::string Damaged(const char* file) const
    {
        const std::string path = mStepFolder + "/" + file;
        // The first words look like a scene's header, but no scene follows. The temporary stream
        // closes at the end of this statement, so the file is complete when the path is returned.
        std::ofstream(path, std::ios::binary) << "Orvane BINARY 8.10 this is not a scene";
        return path;
    }
    std::string FileShown() const { return GetFileNamePart(mDoc->GetFilePath().c_str()); }
    std::string Message() const { return mPane->GetMessage(); }
    // Called before a step so that the message checked afterwards was written by that step.
    void ClearMessage() { NewView::SetMessage(mPane, "%s", ""); }

    wxFrame* mFrame = nullptr;
    OpenGLView* mPane = nullptr;
    std::string mStepFolder;
};
}  // namespace

// Starting at c, the steps go to a with a wrap, to b, back to a, and back to c with a wrap the
// other way. A step inside the folder leaves the message line empty.
TEST_F(FolderSteppingTest, NextAndPreviousGoThroughTheFolderInNaturalOrderAndWrap)
{
    Save("a.orva", "Cube");
    Save("b.orva", "Octahedron");
    const std::string c = Save("c.orva", "Tetrahedron");
    ASSERT_TRUE(mDoc->OpenModelFile(c, 0));
    const int recent = GetRecentFileList().Count();

    ClearMessage();
    mDoc->StepModel(1);
    EXPECT_EQ(FileShown(), "a.orva");
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(Message(), "Wrapped from last to first file in folder");

    ClearMessage();
    mDoc->StepModel(1);
    EXPECT_EQ(FileShown(), "b.orva");
    EXPECT_EQ(Message(), "");

    ClearMessage();
    mDoc->StepModel(-1);
    mDoc->StepModel(-1);
    EXPECT_EQ(FileShown(), "c.orva");
    EXPECT_EQ(Current().mFaces.mCount, 4);
    EXPECT_EQ(Message(), "Wrapped from first to last file in folder");
    EXPECT_EQ(GetRecentFileList().Count(), recent) << "stepping adds nothing to the recent files";
    EXPECT_EQ(Messages(), 0);
}

TEST_F(FolderSteppingTest, NumbersInNamesSortByValue)
{
    // Compared character by character, a10 would come before a2; by value 2 comes before 10. Next
    // from a2 is therefore a10, and the step after that wraps to a2.
    const std::string a2 = Save("a2.orva", "Cube");
    Save("a10.orva", "Octahedron");
    ASSERT_TRUE(mDoc->OpenModelFile(a2, 0));
    mDoc->StepModel(1);
    EXPECT_EQ(FileShown(), "a10.orva");
    mDoc->StepModel(1);
    EXPECT_EQ(FileShown(), "a2.orva");
}

TEST_F(FolderSteppingTest, AFolderWithNoOtherFileSaysSo)
{
    const std::string only = Save("only.orva", "Cube");
    // A file with another extension does not count as a neighbour to step to.
    std::ofstream(mStepFolder + "/notes.txt") << "not a model file";
    ASSERT_TRUE(mDoc->OpenModelFile(only, 0));
    ClearUndoList();
    mDoc->StepModel(1);
    EXPECT_EQ(Message(), "There are no other .ORVA files in this folder");
    EXPECT_EQ(FileShown(), "only.orva");
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(FolderSteppingTest, DamagedFilesArePassedOverAndEachIsTriedOnce)
{
    const std::string a = Save("a.orva", "Cube");
    Damaged("b.orva");
    Save("c.orva", "Octahedron");
    ASSERT_TRUE(mDoc->OpenModelFile(a, 0));
    mServices.services.Clear();
    mDoc->StepModel(1);
    EXPECT_EQ(FileShown(), "c.orva") << "b.orva cannot be read";
    // Passed over without a message box: the pane counts it.
    EXPECT_EQ(Messages(), 0);
    EXPECT_EQ(Message(), "Passed over 1 file that could not be read");

    // Only damaged files besides the current one: the model stays, each was tried once.
    std::filesystem::remove(mStepFolder + "/a.orva");
    Damaged("d.orva");
    mServices.services.Clear();
    ClearUndoList();
    // With a gone, the round from c is d, then b, then c again. Both others fail, so the count is
    // 2, the octahedron stays and no undo step is made.
    mDoc->StepModel(1);
    EXPECT_EQ(FileShown(), "c.orva");
    EXPECT_EQ(Current().mFaces.mCount, 8);
    EXPECT_EQ(Messages(), 0);
    EXPECT_EQ(Message(), "Passed over 2 files that could not be read") << "b.orva and d.orva, once each";
    EXPECT_EQ(GetUndoStepCount(), 0);
}

// Passing over the last file on the way round says both what was passed over and that the list
// wrapped.
TEST_F(FolderSteppingTest, TheWrapIsToldBesideTheFilesPassedOver)
{
    Save("a.orva", "Cube");
    const std::string b = Save("b.orva", "Octahedron");
    Damaged("c.orva");
    ASSERT_TRUE(mDoc->OpenModelFile(b, 0));
    // From b the next file is c, which cannot be read, and the search goes on past the end to a.
    // That is one file passed over and one wrap, told in that order on two lines.
    mDoc->StepModel(1);
    EXPECT_EQ(FileShown(), "a.orva");
    EXPECT_EQ(Message(), "Passed over 1 file that could not be read\nWrapped from last to first file in folder");
    // Backwards from a the round wraps to c, fails there and ends at b. The steps that follow go
    // to a and round once more, and the message is checked after the last one.
    mDoc->StepModel(-1);
    EXPECT_EQ(FileShown(), "b.orva");
    mDoc->StepModel(-1);
    EXPECT_EQ(FileShown(), "a.orva");
    mDoc->StepModel(-1);
    EXPECT_EQ(FileShown(), "b.orva");
    EXPECT_EQ(Message(), "Passed over 1 file that could not be read\nWrapped from first to last file in folder");
}
}  // namespace open_model_file_test
