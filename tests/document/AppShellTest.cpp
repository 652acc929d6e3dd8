#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "document/UndoItem.h"
#include "document/UndoList.h"
#include "kernel/Progress.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "mesh/StellationMesh.h"
#include "model/FaceType.h"
#include "model/ModelBuildSuspension.h"
#include "model/Poly.h"
#include "model/SectionSettings.h"
#include "render/OpenGLView.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "support/RecordingShell.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace app_shell_test
{
namespace
{
// A pane that reports the view-type code it is given.
class CodedView : public OpenGLView
{
public:
    CodedView(wxWindow* parent, int code) : OpenGLView(parent), mCode(code) {}
    int ViewTypeCode() const override { return mCode; }

private:
    int mCode;
};

class AppShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mFrame = new wxFrame(nullptr, wxID_ANY, "shell");
        mSlice = new CodedView(mFrame, kViewTypeSlice);
        mNet = new CodedView(mFrame, kViewTypeNet2D);
        mPlain = new NewView(mFrame);
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            NewView::ClearRedrawFlags(v);
    }
    void TearDown() override
    {
        if (mFrame)
        {
            mFrame->Destroy();
            PumpEventsUntil([] { return false; }, 5);
        }
    }

    AppShell mShell;
    wxFrame* mFrame = nullptr;
    CodedView* mSlice = nullptr;
    CodedView* mNet = nullptr;
    NewView* mPlain = nullptr;
};
}  // namespace

TEST_F(AppShellTest, CoreWalksTheViewsWithTheirTypes)
{
    std::vector<void*> walked;
    for (void* v = mShell.NextView(nullptr); v; v = mShell.NextView(v))
        walked.push_back(v);
    // Views are listed in creation order, so ours come last.
    ASSERT_GE(walked.size(), 3u);
    const size_t first = walked.size() - 3;
    EXPECT_EQ(walked[first], static_cast<NewView*>(mSlice));
    EXPECT_EQ(walked[first + 1], static_cast<NewView*>(mNet));
    EXPECT_EQ(walked[first + 2], mPlain);

    EXPECT_EQ(mShell.ViewTypeCode(static_cast<NewView*>(mSlice)), kViewTypeSlice);
    EXPECT_EQ(mShell.ViewTypeCode(static_cast<NewView*>(mNet)), kViewTypeNet2D);
    EXPECT_EQ(mShell.ViewTypeCode(mPlain), kViewTypeNone);  // not a drawing pane
}

TEST_F(AppShellTest, NotificationsMarkTheViewsTheyConcern)
{
    mShell.InvalidateCrossSectionViews(0);
    EXPECT_TRUE(mSlice->GetRedrawMarks() & NewView::kRedraw);
    EXPECT_EQ(mNet->GetRedrawMarks(), 0);
    EXPECT_EQ(mPlain->GetRedrawMarks(), 0);

    mShell.UpdateViewTitle(mNet);
    EXPECT_EQ(mNet->GetRedrawMarks(), NewView::kRedrawCaption);

    mShell.RequestViewFit(mPlain, 1);
    EXPECT_TRUE(mPlain->GetRedrawMarks() & NewView::kRedraw);

    // Null means the active view.
    mNet->Activate(false);
    EXPECT_FALSE(mNet->GetRedrawMarks() & NewView::kRedraw);
    mShell.RequestViewFit(nullptr, 1);
    EXPECT_TRUE(mNet->GetRedrawMarks() & NewView::kRedraw);
}

// Core code records its changes through the shell: the program's shell keeps them in the undo list.
TEST(AppShellUndo, CoreChangesReachTheUndoList)
{
    // An item of a recording kind that saw no change.
    struct Unchanged : UndoItem
    {
        using UndoItem::UndoItem;
        bool CloseUndo() override { return false; }
    };
    ClearUndoList();
    SetUndoItemMaker([](int kind) -> UndoItem* {
        return kind == kUndoStellationChange ? new Unchanged(kind) : new UndoItem(kind);
    });
    AppShell appShell;
    Shell& shell = appShell;
    shell.AddUndo(kUndoImageOptions, false);
    EXPECT_EQ(GetUndoStepCount(), 1);
    shell.BeginUndoGroup(kUndoImageOptions);
    shell.AddUndo(kUndoImageOptions, false);
    shell.EndUndoGroup();
    EXPECT_EQ(GetUndoStepCount(), 2);
    shell.AddUndo(kUndoImageOptions, false);
    shell.DiscardLastUndo();
    EXPECT_EQ(GetUndoStepCount(), 2);
    // The item of a recording kind stays open until closed; with nothing recorded it goes.
    shell.AddUndo(kUndoStellationChange, false);
    EXPECT_EQ(GetUndoStepCount(), 3);
    shell.CloseUndo();
    EXPECT_EQ(GetUndoStepCount(), 2);
    EXPECT_EQ(UndoMenuText(false), "&Undo Image Options");
    ClearUndoList();
    SetUndoItemMaker(nullptr);
}

// Runs the builds the panes' frames left for after them, as the program does between frames. Every
// reading of the clock is ten seconds on: the progress window is open from the first pump.
class AppShellDerivedData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mPreviousClock = SetProgressClock([] {
            static int64_t now = 0;
            return now += 10000;
        });
        mScripted = std::make_unique<ScopedScriptedServices>();
        mScope = std::make_unique<ScopedShell>(&shell);
        mSaved = GetDocumentSettings();
        mSavedSection = GetSectionSettings();
        mSavedScene = GetSceneParameters();
        GetDocumentSettings().enableTransitions = false;
        GetSectionSettings() = SectionSettings{};
        doc = std::make_unique<CPolyDoc>();
    }
    void TearDown() override
    {
        if (!doc)
            return;
        doc.reset();
        ClearUndoList();
        GetDocumentSettings() = mSaved;
        GetSectionSettings() = mSavedSection;
        GetSceneParameters() = mSavedScene;
        SetProgressClock(mPreviousClock);
        mScope.reset();
        mScripted.reset();
    }

    Poly* Open(const char* name)
    {
        const LibraryEntry* row = FindLibraryEntry(name, nullptr, false);
        EXPECT_TRUE(row) << name;
        if (!row || !doc->OpenLibraryModel(row))
            return nullptr;
        doc->FinishAllTransitions();
        return GetCurrentPoly();
    }
    ScriptedServices& Services() { return mScripted->services; }

    AppShell shell;
    std::unique_ptr<CPolyDoc> doc;

private:
    ProgressClock mPreviousClock{};
    std::unique_ptr<ScopedScriptedServices> mScripted;
    std::unique_ptr<ScopedShell> mScope;
    DocumentSettings mSaved;
    SectionSettings mSavedSection;
    SceneParameters mSavedScene;
};

// The panes' frames asked for the faces' own meshes of both sides of the model, to be made after the
// frames. A Cancel while the first is made ends the whole wait: neither side gets its mesh, the
// caller hears of the cancel, and the next frames do not start the wait over. A new model is made
// its meshes again.
TEST_F(AppShellDerivedData, ACancelWhileASidesMeshIsMadeEndsTheWaitForBothSides)
{
    const auto open = [&] {
        Poly* poly = Open("Snub Dodecahedron");
        for (Stellation* side : {GetFaceStellation(*poly), GetVertStellation(*poly)})
        {
            EXPECT_EQ(side->PeekModel3D(), nullptr);
            side->mMeshAsked = true;
        }
        return poly;
    };

    Poly* poly = open();
    ASSERT_TRUE(poly);
    int before = Services().progressPumps;
    EXPECT_TRUE(shell.PrepareDerivedData());
    EXPECT_NE(GetFaceStellation(*poly)->PeekModel3D(), nullptr);
    EXPECT_NE(GetVertStellation(*poly)->PeekModel3D(), nullptr);
    // The window answers while each mesh is made, beside its opening for each.
    ASSERT_GE(Services().progressPumps - before, 4);

    // The window's first pump is its opening; the Cancel comes at the next, in the first mesh.
    poly = open();
    before = Services().progressPumps;
    Services().cancelAtPump = before + 1;
    EXPECT_FALSE(shell.PrepareDerivedData());
    EXPECT_EQ(Services().progressPumps, before + 2);
    for (Stellation* side : {GetFaceStellation(*poly), GetVertStellation(*poly)})
    {
        EXPECT_EQ(side->PeekModel3D(), nullptr);
        EXPECT_TRUE(side->mMeshDeclined);
        PaneFrameScope frame;
        EXPECT_EQ(GetStellationMesh(*side, false), nullptr);
        EXPECT_FALSE(side->mMeshAsked);
    }
    EXPECT_EQ(GetStellationMesh(*GetFaceStellation(*poly), false), nullptr);
    EXPECT_EQ(Services().progressPumps, before + 2);

    Services().cancelAtPump = -1;
    poly = open();
    EXPECT_TRUE(shell.PrepareDerivedData());
    EXPECT_NE(GetFaceStellation(*poly)->PeekModel3D(), nullptr);
    EXPECT_NE(GetVertStellation(*poly)->PeekModel3D(), nullptr);
}

// A frame left the current model's cross-section fill for after it. The build after the frames makes
// it under the progress window; a Cancel there leaves the loops without the fill; while a question
// holds the builds nothing is made, and the flag goes so that the next frame asks again.
TEST_F(AppShellDerivedData, ASectionLeftByAFrameIsFilledAfterItUnderTheProgressWindow)
{
    Poly* poly = Open("Great Icosahedron");
    ASSERT_TRUE(poly);
    const auto ask = [&] {
        poly->DropCrossSection();
        poly->mSectionBuildAsked = true;
    };

    ask();
    int before = Services().progressPumps;
    EXPECT_TRUE(shell.PrepareDerivedData());
    EXPECT_FALSE(poly->mSectionBuildAsked);
    EXPECT_TRUE(poly->mFlags & Poly::kSectionValid);
    EXPECT_NE(poly->mSectionPolygons, nullptr);
    EXPECT_FALSE(poly->mOutline.IsEmpty());
    EXPECT_GT(Services().progressPumps, before);

    ask();
    before = Services().progressPumps;
    Services().cancelAtPump = before + 1;
    shell.PrepareDerivedData();
    EXPECT_TRUE(poly->mFlags & Poly::kSectionValid);
    EXPECT_NE(poly->mSectionPolygons, nullptr);
    EXPECT_TRUE(poly->mOutline.IsEmpty());
    Services().cancelAtPump = -1;

    ask();
    SetModelBuildSuspended(true);
    EXPECT_TRUE(shell.PrepareDerivedData());
    SetModelBuildSuspended(false);
    EXPECT_FALSE(poly->mSectionBuildAsked);
    EXPECT_FALSE(poly->mFlags & Poly::kSectionValid);
    EXPECT_EQ(poly->mSectionPolygons, nullptr);
}

// A frame left the current model's truncation morph for after it. The build after the frames makes
// it under the progress window, at the fraction the scene still has; a Cancel there leaves that
// fraction without it, and the frames at it neither build it nor ask again until the morph is made
// at another; a fraction the scene has moved from, or a question holding the builds, makes nothing.
TEST_F(AppShellDerivedData, ATruncationMorphLeftByAFrameIsMadeAfterItUnderTheProgressWindow)
{
    Poly* poly = Open("Great Icosahedron");
    ASSERT_TRUE(poly);
    const FaceType* last = poly->GetSide(false).mFirstFaceType;
    while (last && last->mNextFaceType)
        last = last->mNextFaceType;
    ASSERT_TRUE(last);
    const auto askAt = [&](double t, double asked) {
        SetMorphRatio(t, false);
        EXPECT_FALSE(last->IsMorphBuilt());
        poly->mTruncationMorphAsked = asked;
    };

    askAt(0.3, 0.3);
    int before = Services().progressPumps;
    EXPECT_TRUE(shell.PrepareDerivedData());
    EXPECT_EQ(poly->mTruncationMorphAsked, Poly::kNoMorphRatio);
    EXPECT_TRUE(last->IsMorphBuilt());
    EXPECT_FALSE(poly->GetSide(false).mFirstFaceType->GetMorphOutline().IsEmpty());
    EXPECT_GT(Services().progressPumps, before);

    askAt(0.4, 0.4);
    before = Services().progressPumps;
    Services().cancelAtPump = before + 1;
    shell.PrepareDerivedData();
    Services().cancelAtPump = -1;
    EXPECT_EQ(poly->mTruncationMorphDeclined, 0.4);
    EXPECT_FALSE(last->IsMorphBuilt());
    EXPECT_TRUE(poly->GetSide(false).mFirstFaceType->GetMorphOutline().IsEmpty());
    {
        RecordingSceneDrawer drawer;
        ScopedSceneDrawer drawing(&drawer);
        PaneFrameScope frame;
        poly->DrawMorphByTruncation(0.4, 1.0);
    }
    EXPECT_FALSE(last->IsMorphBuilt());
    EXPECT_EQ(poly->mTruncationMorphAsked, Poly::kNoMorphRatio);

    askAt(0.5, 0.45);
    EXPECT_TRUE(shell.PrepareDerivedData());
    EXPECT_EQ(poly->mTruncationMorphAsked, Poly::kNoMorphRatio);
    EXPECT_FALSE(last->IsMorphBuilt());

    // Made at another fraction, the morph is made again at the cancelled one.
    askAt(0.5, 0.5);
    EXPECT_TRUE(shell.PrepareDerivedData());
    EXPECT_TRUE(last->IsMorphBuilt());
    EXPECT_EQ(poly->mTruncationMorphDeclined, Poly::kNoMorphRatio);
    SetMorphRatio(0.4, false);
    {
        RecordingSceneDrawer drawer;
        ScopedSceneDrawer drawing(&drawer);
        PaneFrameScope frame;
        poly->DrawMorphByTruncation(0.4, 1.0);
    }
    EXPECT_TRUE(last->IsMorphBuilt());

    askAt(0.6, 0.6);
    SetModelBuildSuspended(true);
    EXPECT_TRUE(shell.PrepareDerivedData());
    SetModelBuildSuspended(false);
    EXPECT_EQ(poly->mTruncationMorphAsked, Poly::kNoMorphRatio);
    EXPECT_FALSE(last->IsMorphBuilt());
}
}  // namespace app_shell_test
