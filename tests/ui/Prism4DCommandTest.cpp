// The 4D menu's prism of the current model runs under the progress window; Cancel there keeps the
// model as it was, with no undo step.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/UndoList.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "polytope4d/Polytope4D.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"

#include <cstdint>

namespace prism_4d_command_test
{
namespace
{
int64_t gNow = 0;

class Prism4DCommandTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSavedSettings = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        // Every clock reading is two seconds on: the progress window opens at the first report.
        mSavedClock = SetProgressClock([] { return gNow += 2000; });
    }
    void TearDown() override
    {
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        if (!IsSkipped())
        {
            SetProgressClock(mSavedClock);
            GetDocumentSettings() = mSavedSettings;
        }
        MainFrameFixture::TearDown();
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSavedSettings;
    ProgressClock mSavedClock = nullptr;
};
}  // namespace

TEST_F(Prism4DCommandTest, CancelKeepsTheModelAndTheCommandThenMakesThePrism)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Truncated Icosahedron", nullptr, false)));
    ClearUndoList();
    mServices.services.cancelAtCaption = "Creating 4D prism";
    RunCommand(kCmdCreate4DPrism);
    EXPECT_GE(mServices.services.progressOpened, 1);
    EXPECT_EQ(mServices.services.progressOpened, mServices.services.progressClosed);
    EXPECT_FALSE(InProgress());
    EXPECT_EQ(GetCurrentPoly()->mPolytope, nullptr);
    EXPECT_EQ(GetCurrentPoly()->mFaces.mCount, 32);
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);

    mServices.services.cancelAtCaption.clear();
    RunCommand(kCmdCreate4DPrism);
    const Polytope4D* prism = GetCurrentPoly()->mPolytope.get();
    ASSERT_NE(prism, nullptr);
    // 2 V, 2 E + V, 2 F + E, F + 2.
    EXPECT_EQ(prism->mNumVerts, 120);
    EXPECT_EQ(prism->mNumEdges, 240);
    EXPECT_EQ(prism->mNumFaces, 154);
    EXPECT_EQ(prism->mNumCells, 34);
    EXPECT_EQ(GetUndoStepCount(), 1);
}
}  // namespace prism_4d_command_test
