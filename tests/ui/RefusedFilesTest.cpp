// Damaged model files opened through the main window: each is refused with exactly one message that
// names it, and the model, the panes, their titles, the window title and the undo list stay as they
// were, also while the message is up. Stepping through a folder passes over such files with one note.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/RecentFileList.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TokenFile.h"
#include "kernel/TransitionSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/SceneFile.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "polytope4d/Polytope4D.h"
#include "render/NewView.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace refused_files_test
{
namespace
{
// What the window shows of the model: compared before, during and after a refusal.
struct WindowState
{
    const Poly* poly = nullptr;
    std::string title;
    std::string path;
    std::vector<std::string> paneTitles;
    std::vector<int> viewTypes;
    int undoCount = 0;

    bool operator==(const WindowState&) const = default;
};

// Scripted services that look at the window whenever a message box comes up.
class WatchingServices : public ScriptedServices
{
public:
    std::function<void()> onMessage;

    int MessageBox(const std::string& text, const std::string& caption, unsigned type) override
    {
        if (onMessage)
            onMessage();
        return ScriptedServices::MessageBox(text, caption, type);
    }
};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RefusedFilesTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mPrevious = SetServices(&mServices);
        mSaved = GetDocumentSettings();
        mRecent = GetRecentFileList();
        GetDocumentSettings().enableTransitions = false;
        KeepLayoutWhenOpening() = false;
        ClearUndoList();
        InstallModelUndoByCopy();
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFolder = temp + "/refused-files";
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
            GetRecentFileList() = mRecent;
            KeepLayoutWhenOpening() = false;
            std::filesystem::remove_all(mFolder);
            SetServices(mPrevious);
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }

    WindowState State()
    {
        WindowState s;
        s.poly = &Current();
        s.title = mFrame->GetTitle().utf8_string();
        s.path = mDocument->GetPathName();
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        {
            s.paneTitles.push_back(v->GetTitle());
            s.viewTypes.push_back(GetShell().ViewTypeCode(v));
        }
        s.undoCount = GetUndoStepCount();
        return s;
    }

    // The library model saved as a file and opened from it, at rest.
    std::string SaveAndOpen(const char* entry, const char* name, int form)
    {
        EXPECT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(entry, nullptr, false)));
        mDocument->FinishAllTransitions();
        const std::string path = mFolder + "/" + name;
        EXPECT_TRUE(WriteSceneFile(path.c_str(), form, &Current(), 0));
        EXPECT_TRUE(mDocument->OpenModelFile(path, 0));
        mDocument->FinishAllTransitions();
        Pump();
        return path;
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = mFolder + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    // Opens the file, which must be refused with one error naming it and nothing changed.
    void ExpectRefused(const std::string& path, const std::string& message)
    {
        SCOPED_TRACE(path);
        const WindowState before = State();
        std::vector<WindowState> during;
        mServices.onMessage = [&] { during.push_back(State()); };
        mServices.Clear();
        EXPECT_FALSE(mDocument->OpenModelFile(path, 0));
        mServices.onMessage = nullptr;
        Pump();
        ASSERT_EQ(mServices.CountCalls("MessageBox"), 1);
        const ScriptedServices::Call* call = mServices.LastCall("MessageBox");
        EXPECT_EQ(call->caption, "Error");
        EXPECT_EQ(call->text, message);
        ASSERT_EQ(during.size(), 1u);
        EXPECT_TRUE(during[0] == before) << "while the message is up the window shows \"" << during[0].title << "\"";
        const WindowState after = State();
        EXPECT_TRUE(after == before) << after.title;
        for (size_t i = 0; i < after.paneTitles.size() && i < before.paneTitles.size(); ++i)
            EXPECT_EQ(after.paneTitles[i], before.paneTitles[i]);
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    WatchingServices mServices;
    UserServices* mPrevious = nullptr;
    DocumentSettings mSaved;
    RecentFileList mRecent{12};
    std::string mFolder;
};

std::string Damaged(const std::string& name)
{
    return "'" + name + "' is damaged or not a model file.";
}
}  // namespace

TEST_F(RefusedFilesTest, DamagedModelFilesAreRefusedOnceWithNothingChanged)
{
    const std::string cube = SaveAndOpen("4.4.4", "cube.orva", kIoBinary);
    const std::string bytes = ReadBytes(cube);
    ASSERT_GT(bytes.size(), 100u);
    const std::string text = [&] {
        const std::string path = mFolder + "/cube-text.orva";
        EXPECT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &Current(), 0));
        return ReadBytes(path);
    }();
    // Another model is current, so that a refused cube would show.
    SaveAndOpen("3.3.3.3.3", "icosahedron.orva", kIoBinary);
    ASSERT_EQ(Current().mFaces.mCount, 20);

    // Cut short: half the BINARY file, the text file before the model is built.
    ExpectRefused(Write("half.orva", bytes.substr(0, bytes.size() / 2)), Damaged("half.orva"));
    ExpectRefused(Write("short-text.orva", text.substr(0, text.find("\nScale"))), Damaged("short-text.orva"));

    // One byte changed: in the BINARY file's header block, at the start of its body block's
    // compressed bytes, and a word of the text file.
    std::string header = bytes;
    header[30] = char(header[30] ^ 0x5a);
    ExpectRefused(Write("header-byte.orva", header), Damaged("header-byte.orva"));
    const std::string magic = "\xb8\xa5\xa9\x6a";
    const size_t bodyBlock = bytes.find(magic, bytes.find(magic) + 4);
    ASSERT_NE(bodyBlock, std::string::npos);
    std::string body = bytes;
    body[bodyBlock + 4] = char(body[bodyBlock + 4] ^ 0x5a);
    ExpectRefused(Write("body-byte.orva", body), Damaged("body-byte.orva"));
    std::string word = text;
    word.replace(word.find("\nScale") + 5, 1, "f");
    ExpectRefused(Write("word.orva", word), Damaged("word.orva"));
    // The text file's face count no longer the model's.
    std::string count = text;
    const size_t faces = count.find("NumFaces\t6");
    ASSERT_NE(faces, std::string::npos);
    count.replace(faces, 10, "NumFaces\t7");
    ExpectRefused(Write("counts.orva", count), Damaged("counts.orva"));
    // Words that are no model file at all.
    ExpectRefused(Write("words.orva", "This is a letter, not a model.\n"), Damaged("words.orva"));
    EXPECT_EQ(Current().mFaces.mCount, 20);
}

TEST_F(RefusedFilesTest, TheVersionWarningComesOnlyWithAFileThatReads)
{
    const std::string cube = SaveAndOpen("4.4.4", "cube.orva", kIoAscii);
    std::string text = ReadBytes(cube);
    ASSERT_EQ(text.rfind("Orvane ASCII 8.10\n", 0), 0u);
    text.replace(0, 17, "Orvane ASCII 8.99");
    SaveAndOpen("3.3.3.3.3", "icosahedron.orva", kIoBinary);

    // A slightly newer file that reads: its warning, once, over the model it brought.
    mServices.Clear();
    EXPECT_TRUE(mDocument->OpenModelFile(Write("newer.orva", text), 0));
    mDocument->FinishAllTransitions();
    ASSERT_EQ(mServices.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mServices.LastCall("MessageBox")->caption, "Warning");
    EXPECT_NE(mServices.LastCall("MessageBox")->text.find("newer version"), std::string::npos);
    EXPECT_EQ(Current().mFaces.mCount, 6);

    // The same, damaged: the refusal alone.
    SaveAndOpen("3.3.3.3.3", "icosahedron.orva", kIoBinary);
    ExpectRefused(Write("newer-damaged.orva", text.substr(0, text.find("\nScale"))), Damaged("newer-damaged.orva"));
}

TEST_F(RefusedFilesTest, APolytopeThatDoesNotCloseIsRefused)
{
    const std::string path = SaveAndOpen("2-Tes, 8-cell, Tesseract", "tesseract.orva", kIoAscii);
    ASSERT_NE(Current().mPolytope, nullptr);
    std::string text = ReadBytes(path);
    // The last cell takes a face of the first cell in place of its own first face: one face now
    // bounds three cells, another one only.
    const size_t tope = text.find("\nTope\t");
    ASSERT_NE(tope, std::string::npos) << text.substr(0, 2000);
    std::istringstream counts(text.substr(tope + 6, 40));
    int numVerts = 0, numFaces = 0, numCells = 0;
    counts >> numVerts >> numFaces >> numCells;
    ASSERT_EQ(numCells, 8);
    // The cells are the last lines of numbers in the section: each "n f0 f1 ...".
    std::vector<size_t> lineStarts;
    size_t at = text.find('\n', tope + 1) + 1;
    for (int line = 0; line < numVerts + numFaces + numCells; ++line)
    {
        lineStarts.push_back(at);
        at = text.find('\n', at) + 1;
    }
    const size_t firstCell = lineStarts[size_t(numVerts + numFaces)];
    const size_t lastCell = lineStarts.back();
    std::istringstream first(text.substr(firstCell, text.find('\n', firstCell) - firstCell));
    std::istringstream last(text.substr(lastCell, text.find('\n', lastCell) - lastCell));
    int n = 0;
    first >> n;
    std::vector<int> firstFaces(static_cast<size_t>(n));
    for (int& f : firstFaces)
        first >> f;
    last >> n;
    std::vector<int> lastFaces(static_cast<size_t>(n));
    for (int& f : lastFaces)
        last >> f;
    int borrowed = -1;
    for (const int f : firstFaces)
        if (std::find(lastFaces.begin(), lastFaces.end(), f) == lastFaces.end())
            borrowed = f;
    ASSERT_GE(borrowed, 0);
    lastFaces[0] = borrowed;
    std::string line = std::to_string(n);
    for (const int f : lastFaces)
        line += "\t" + std::to_string(f);
    text.replace(lastCell, text.find('\n', lastCell) - lastCell, line);
    const std::string open = Write("open-tesseract.orva", text);

    SaveAndOpen("3.3.3.3.3", "icosahedron.orva", kIoBinary);
    ExpectRefused(open, Damaged("open-tesseract.orva"));
    EXPECT_EQ(Current().mPolytope, nullptr);
}

TEST_F(RefusedFilesTest, AMovedRecentFileIsToldInPlainWordsAndLeavesTheList)
{
    const std::string path = SaveAndOpen("4.4.4", "moved.orva", kIoBinary);
    SaveAndOpen("3.3.3.3.3", "icosahedron.orva", kIoBinary);
    ASSERT_EQ(GetRecentFileList().Get(1), path);
    std::filesystem::rename(path, mFolder + "/elsewhere.orva");
    const WindowState before = State();
    mServices.Clear();
    EXPECT_FALSE(mDocument->OpenRecentFile(1));
    ASSERT_EQ(mServices.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mServices.LastCall("MessageBox")->text,
              "Can't find the file '" + path + "'.\nIt may have been moved, renamed or deleted.");
    EXPECT_TRUE(State() == before);
    for (int i = 0; i < GetRecentFileList().Count(); ++i)
        EXPECT_NE(GetRecentFileList().Get(i), path);
}

TEST_F(RefusedFilesTest, SteppingThroughAFolderPassesOverDamagedFilesWithOneNote)
{
    // a, b good; c, d damaged; e good.
    const std::string a = SaveAndOpen("4.4.4", "a.orva", kIoBinary);
    const std::string bytes = ReadBytes(a);
    SaveAndOpen("3.3.3.3.3", "b.orva", kIoBinary);
    Write("c.orva", bytes.substr(0, bytes.size() / 3));
    Write("d.orva", "not a model\n");
    SaveAndOpen("3.3.3.3", "e.orva", kIoAscii);
    ASSERT_TRUE(mDocument->OpenModelFile(mFolder + "/b.orva", 0));
    mDocument->FinishAllTransitions();
    ASSERT_EQ(Current().mFaces.mCount, 20);
    ClearUndoList();

    mServices.Clear();
    RunCommand(kCmdNextPolyhedron);
    mDocument->FinishAllTransitions();
    Pump();
    EXPECT_EQ(mServices.CountCalls("MessageBox"), 0);
    EXPECT_EQ(mDocument->GetPathName(), mFolder + "/e.orva");
    EXPECT_EQ(Current().mFaces.mCount, 8);
    EXPECT_EQ(NewView::GetFirstView()->GetMessage(), "Passed over 2 files that could not be read");
    EXPECT_EQ(GetUndoStepCount(), 1);

    // Back again: the same two passed over, and no message either.
    mServices.Clear();
    RunCommand(kCmdPreviousPolyhedron);
    mDocument->FinishAllTransitions();
    EXPECT_EQ(mServices.CountCalls("MessageBox"), 0);
    EXPECT_EQ(mDocument->GetPathName(), mFolder + "/b.orva");
    EXPECT_EQ(NewView::GetFirstView()->GetMessage(), "Passed over 2 files that could not be read");
}
}  // namespace refused_files_test
