// The Main toolbar's category and model boxes name the model shown after every road the model takes,
// a search result's included; a model chosen from the open model list opens, whichever way the
// list was closed.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/RecentFileList.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/TokenFile.h"
#include "library/LibraryCategory.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/LibrarySearchResult.h"
#include "model/Poly.h"
#include "polytope4d/Polytope4D.h"
#include "operations/WatermanPoly.h"
#include "platform/CommandIds.h"
#include "render/FreeImageInclude.h"
#include "support/ModelUndoByCopy.h"
#include "ui/ImageList.h"
#include "ui/ToolBarCombos.h"

#include <wx/odcombo.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace toolbar_boxes_roads_test
{
namespace
{
class ToolbarBoxesRoadsTest : public MainFrameFixture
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
        InstallModelUndoByCopy();
        ClearUndoList();
        ClearSearchResults();
        mMain = dynamic_cast<MainToolBar*>(mFrame->GetToolBar(kMainToolBar));
        ASSERT_NE(mMain, nullptr);
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFile = temp + "/toolbar-boxes-model.orva";
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ClearUndoList();
            ClearSearchResults();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
            GetRecentFileList() = mRecent;
            std::remove(mFile.c_str());
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }
    static LibraryEntry* Entry(const char* name) { return FindLibraryEntry(name, nullptr, false); }
    void Open(const char* name) { ASSERT_TRUE(mDocument->OpenLibraryModel(Entry(name), false, false)) << name; }
    // Opened as "Find all" in the chooser opens a result: the search stays current.
    void OpenAsSearchResult(const char* name)
    {
        ClearSearchResults();
        SetCurrentSearchResult(AppendSearchResult(Entry(name)));
        ASSERT_TRUE(mDocument->OpenLibraryModel(Entry(name), false, true)) << name;
    }

    static std::string Shown(const wxOwnerDrawnComboBox* combo)
    {
        const int row = combo->GetSelection();
        return row < 0 ? std::string() : combo->GetString(unsigned(row)).utf8_string();
    }
    static std::string CategoryRow(int category)
    {
        std::string text;
        for (int i = 0; i < GetLibraryCategoryDepth(category); ++i)
            text += "- ";
        return text + GetLibraryCategoryName(category);
    }
    // The boxes against what the model shown is: its library place, else the unknown rows.
    void ExpectBoxesNameTheModel(const std::string& road)
    {
        SCOPED_TRACE(road);
        const LibraryEntry* entry = Current().mLibraryEntry;
        EXPECT_EQ(Shown(mMain->GetCategoryCombo()), entry ? CategoryRow(entry->mCategory) : "<Unknown Category>");
        EXPECT_EQ(Shown(mMain->GetModelCombo()), entry ? entry->mName : "<Unknown Model>");
    }

    ScopedScriptedServices mServices;
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
    RecentFileList mRecent{12};
    MainToolBar* mMain = nullptr;
    std::string mFile;
};
}  // namespace

TEST_F(ToolbarBoxesRoadsTest, AfterEveryRoadFromASearchResultTheBoxesNameTheModelShown)
{
    Open("Octahedron");
    ASSERT_TRUE(mDocument->WriteModelFile(mFile, kIoBinary));
    struct Road
    {
        const char* name;
        std::function<void()> step;
        // The model the road leads to, when it is a library model; null for a made one.
        const char* model;
        // The steps back to the search's model: undo (negative) or redo.
        int back;
    };
    const Road roads[] = {
        {"undo", [] { UndoList::Undo(); }, "Icosahedron", 1},
        {"compound with its dual", [&] { RunCommand(kCmdAddBaseAndDual); }, nullptr, -1},
        {"convex hull", [&] { RunCommand(kCmdCreateConvexHull); }, nullptr, -1},
        {"Waterman", [] { ASSERT_TRUE(CreateWatermanPoly(GetCurrentPoly(), 0, 1)); }, nullptr, -1},
        // Waterman root 3 has rectangles that relax into squares.
        {"relaxing",
         [&] {
             ASSERT_TRUE(CreateWatermanPoly(GetCurrentPoly(), 0, 3));
             const int steps = GetUndoStepCount();
             RunCommand(kCmdMakeFacesRegular);
             ASSERT_EQ(GetUndoStepCount(), steps + 1);
         },
         nullptr, -2},
        {"File > Open", [&] { ASSERT_TRUE(mDocument->OpenModelFile(mFile, 0)); }, "Octahedron", -1},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.name);
        Open("Icosahedron");
        OpenAsSearchResult("Cube");
        ASSERT_TRUE(mDocument->ShownModelIsCurrentSearchResult());
        // The model shown is the search's: the boxes say so.
        EXPECT_EQ(Shown(mMain->GetCategoryCombo()), "Search Results");
        EXPECT_EQ(Shown(mMain->GetModelCombo()), "Cube");

        road.step();
        if (road.model)
        {
            ASSERT_NE(Current().mLibraryEntry, nullptr);
            EXPECT_STREQ(Current().mLibraryEntry->mName, road.model);
        }
        else
            EXPECT_EQ(Current().mLibraryEntry, nullptr);
        ExpectBoxesNameTheModel(road.name);
        // The search is still there to step through, but it is not what the boxes name.
        EXPECT_NE(GetCurrentSearchResult(), nullptr);

        // Back to the search's model: the boxes name the search again.
        for (int i = 0; i < road.back; ++i)
            UndoList::Redo();
        for (int i = 0; i > road.back; --i)
            UndoList::Undo();
        EXPECT_EQ(Shown(mMain->GetCategoryCombo()), "Search Results");
        EXPECT_EQ(Shown(mMain->GetModelCombo()), "Cube");
    }
}

// The list sends the chosen row after it closed: closing puts the single entry back first, and the
// choice must still open the row chosen.
TEST_F(ToolbarBoxesRoadsTest, AModelChosenFromTheOpenListOpensIt)
{
    Open("Icosahedron");
    ClearUndoList();
    wxOwnerDrawnComboBox* model = mMain->GetModelCombo();
    for (const char* chosen : {"Cube", "Dodecahedron"})
    {
        SCOPED_TRACE(chosen);
        // Dropped down: the list of the model's category.
        wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, model->GetId());
        drop.SetEventObject(model);
        model->ProcessWindowEvent(drop);
        const int row = model->FindString(chosen);
        ASSERT_GE(row, 0);
        // The list closes, then its choice arrives as a queued event, as the list control sends it.
        wxCommandEvent close(wxEVT_COMBOBOX_CLOSEUP, model->GetId());
        close.SetEventObject(model);
        model->ProcessWindowEvent(close);
        wxCommandEvent choice(wxEVT_COMBOBOX, model->GetId());
        choice.SetEventObject(model);
        choice.SetInt(row);
        model->GetEventHandler()->AddPendingEvent(choice);
        Pump();
        ASSERT_NE(Current().mLibraryEntry, nullptr);
        EXPECT_STREQ(Current().mLibraryEntry->mName, chosen);
        ExpectBoxesNameTheModel(chosen);
    }
    EXPECT_EQ(GetUndoStepCount(), 2);
}

// Create Mirror Image keeps the model's identity: the other hand of the snub cube is the snub cube,
// from the same file.
TEST_F(ToolbarBoxesRoadsTest, TheMirrorImageKeepsItsFileAndLibraryPlace)
{
    Open("Snub Cube");
    ASSERT_TRUE(mDocument->WriteModelFile(mFile, kIoBinary));
    ASSERT_TRUE(mDocument->OpenModelFile(mFile, 0));
    const std::string title = mDocument->GetTitle();
    ASSERT_NE(title.find("toolbar-boxes-model.orva"), std::string::npos) << title;
    const int steps = GetUndoStepCount();

    RunCommand(kCmdGoToVariation);
    ASSERT_EQ(GetUndoStepCount(), steps + 1);
    EXPECT_EQ(Current().mVerts.mCount, 24);
    ASSERT_NE(Current().mLibraryEntry, nullptr);
    EXPECT_STREQ(Current().mLibraryEntry->mName, "Snub Cube");
    EXPECT_EQ(mDocument->GetTitle(), title);
    EXPECT_EQ(mDocument->GetPathName(), mFile);
    ExpectBoxesNameTheModel("mirror image");

    UndoList::Undo();
    EXPECT_EQ(mDocument->GetTitle(), title);
    ExpectBoxesNameTheModel("mirror image undone");
    UndoList::Redo();
    EXPECT_EQ(mDocument->GetTitle(), title);
    ExpectBoxesNameTheModel("mirror image redone");
}
// A library 4D model keeps its library place on the roads that carry it as a scene: a tour event
// shown again and its model file opened again.
TEST_F(ToolbarBoxesRoadsTest, ALibraryFourDModelKeepsItsPlaceThroughATourEventAndItsFile)
{
    const LibraryEntry* tesseract = Entry("2-Tes, 8-cell, Tesseract");
    ASSERT_NE(tesseract, nullptr);
    Open("2-Tes, 8-cell, Tesseract");
    ASSERT_TRUE(Current().mFlags & Poly::kIs4D);
    ASSERT_EQ(Current().mLibraryEntry, tesseract);
    ASSERT_NE(mDocument->AddToTour(), nullptr);
    ASSERT_TRUE(mDocument->WriteModelFile(mFile, kIoBinary));

    const std::function<void()> roads[] = {
        [&] { RunCommand(kCmdNextTourEvent); },
        [&] { ASSERT_TRUE(mDocument->OpenModelFile(mFile, 0)); },
    };
    for (const auto& road : roads)
    {
        Open("Cube");
        road();
        ASSERT_TRUE(Current().mFlags & Poly::kIs4D);
        // The tesseract itself: 8 cubes about 16 vertices.
        ASSERT_NE(Current().mPolytope, nullptr);
        EXPECT_EQ(Current().mPolytope->mNumCells, 8);
        EXPECT_EQ(Current().mPolytope->mNumVerts, 16);
        EXPECT_EQ(Current().mLibraryEntry, tesseract);
        ExpectBoxesNameTheModel("4D model back from a scene");
        EXPECT_EQ(Shown(mMain->GetModelCombo()), tesseract->mName);
    }
}
// A picture missing from a model file is asked for once, however many faces show it, and while the
// question is up the window still names the model it shows.
TEST_F(ToolbarBoxesRoadsTest, AMissingPictureIsAskedForOnceWithTheWindowUnchanged)
{
    Open("Cube");
    const std::string folder = mFile.substr(0, mFile.rfind('/'));
    const std::string picture = folder + "/toolbar-boxes-picture.png";
    const std::string list = folder + "/toolbar-boxes-pictures.txt";
    FIBITMAP* image = FreeImage_Allocate(16, 16, 24);
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, image, picture.c_str(), 0));
    FreeImage_Unload(image);
    {
        FILE* out = std::fopen(list.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fprintf(out, "(1) %s\n(2) %s\n", picture.c_str(), picture.c_str());
        std::fclose(out);
    }
    ASSERT_TRUE(ReadImageListFile(2, list));
    ASSERT_TRUE(mDocument->WriteModelFile(mFile, kIoBinary));
    std::remove(picture.c_str());
    std::remove(list.c_str());

    Open("Icosahedron");
    const std::string title = mFrame->GetTitle().utf8_string();
    std::vector<std::string> seen;
    mServices.services.onFileDialog = [&] {
        seen.push_back(mFrame->GetTitle().utf8_string() + " | " + Shown(mMain->GetCategoryCombo()) + " | " +
                       Shown(mMain->GetModelCombo()));
    };
    mServices.services.PushText("", false);
    ASSERT_TRUE(mDocument->OpenModelFile(mFile, 0));
    mServices.services.onFileDialog = nullptr;
    EXPECT_EQ(mServices.services.CountCalls("FileDialog"), 1);
    EXPECT_EQ(seen, std::vector<std::string>{title + " | - - - Platonic | Icosahedron"});
    // The cube read without its picture, the window names it.
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_NE(mFrame->GetTitle().utf8_string().find("toolbar-boxes-model.orva"), std::string::npos);
    ExpectBoxesNameTheModel("after the read");
}
}  // namespace toolbar_boxes_roads_test
