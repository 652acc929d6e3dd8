// Poly > Try to Make Faces Regular from the main window: the relaxed model as one undo step, and a
// relaxation that fails or is cancelled changing nothing.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "library/LibraryLookup.h"
#include "model/CreatePoly.h"
#include "kernel/ColorRGB.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/DialogDriver.h"
#include "ui/TorusDialog.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"

#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <memory>
#include <vector>

namespace make_faces_regular_test
{
namespace
{
int64_t gClockMs = 0;
// Every reading is two seconds later, so that the progress window opens at once.
int64_t RacingClock()
{
    return gClockMs += 2000;
}

// A box with corners (±1, ±1, ±1.3), its faces counter-clockwise seen from outside.
std::unique_ptr<SimplePoly> MakeBox()
{
    auto box = std::make_unique<SimplePoly>(8, 6);
    for (int i = 0; i < 8; ++i)
        box->mVerts[i].SetPosXYZ(i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.3 : -1.3);
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int f = 0; f < 6; ++f)
    {
        box->mFaces[f].SetNumVerts(4);
        for (int k = 0; k < 4; ++k)
            box->mFaces[f].SetVert(k, &box->mVerts[faces[f][k]]);
    }
    return box;
}

class MakeFacesRegularTest : public MainFrameFixture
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
        std::unique_ptr<SimplePoly> box = MakeBox();
        ASSERT_TRUE(SetModelFromSimplePoly(box.get(), GetCurrentPoly(), -1, false, false));
        ClearUndoList();
        mServices.services.Clear();
    }
    void TearDown() override
    {
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        if (!IsSkipped())
            GetDocumentSettings() = mSaved;
        MainFrameFixture::TearDown();
    }

    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }

    struct EdgeRange
    {
        double shortest = 1e300;
        double longest = 0.0;
    };
    EdgeRange Edges()
    {
        EdgeRange range;
        for (const Edge& edge : Current().mEdges)
        {
            range.shortest = std::min(range.shortest, edge.GetLength(false));
            range.longest = std::max(range.longest, edge.GetLength(false));
        }
        return range;
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
};
}  // namespace

TEST_F(MakeFacesRegularTest, TheBoxBecomesTheCubeAsOneUndoStep)
{
    EXPECT_EQ(GetCommandMenuText(kCmdMakeFacesRegular), "Poly->Try to Make Faces Regular");
    mFrame->GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(mFrame->GetMenuBar()->FindItem(kCmdMakeFacesRegular)->IsEnabled());
    const EdgeRange before = Edges();
    ASSERT_NEAR(before.longest / before.shortest, 1.3, 1e-9);
    EXPECT_STREQ(SymGroup::GetSchoenflies(Current().GetSymGroup()), "D4h");

    // The faces keep the colours they had, though the cube's faces are all of one type now.
    std::vector<uint32_t> colors;
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        colors.push_back(ColorToRGB(f->mColor));
    ASSERT_NE(colors.front(), colors.back());  // a side and an end

    RunCommand(kCmdMakeFacesRegular);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    size_t k = 0;
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext, ++k)
        EXPECT_EQ(ColorToRGB(f->mColor), colors[k]) << k;
    EXPECT_EQ(Current().mVerts.mCount, 8);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    const EdgeRange after = Edges();
    EXPECT_NEAR(after.longest, after.shortest, 1e-6 * after.longest);
    EXPECT_STREQ(SymGroup::GetSchoenflies(Current().GetSymGroup()), "Oh");
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Try to Make Faces Regular");

    UndoList::Undo();
    EXPECT_EQ(RedoMenuText(false), "&Redo Try to Make Faces Regular");
    const EdgeRange undone = Edges();
    EXPECT_NEAR(undone.longest / undone.shortest, 1.3, 1e-9);
    EXPECT_STREQ(SymGroup::GetSchoenflies(Current().GetSymGroup()), "D4h");
}

TEST_F(MakeFacesRegularTest, ACancelledRelaxationChangesNothing)
{
    const ProgressClock previous = SetProgressClock(RacingClock);
    mServices.services.cancelAtPump = 0;
    RunCommand(kCmdMakeFacesRegular);
    SetProgressClock(previous);
    EXPECT_GE(mServices.services.progressOpened, 1);
    ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text, "Could not make faces regular.");
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->caption, "Error");
    const EdgeRange edges = Edges();
    EXPECT_NEAR(edges.longest / edges.shortest, 1.3, 1e-9);
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_FALSE(CanUndo());
}
// The torus of the Create Torus dialog as it first opens (24 by 12 squares, the arm half the loop)
// has unit edges and square faces only when its inner ring folds flat onto its outer one, its
// corners meeting: no model, so the command refuses it in one plain message and changes nothing.
TEST_F(MakeFacesRegularTest, ATorusThatOnlyFoldsFlatIsRefusedAndKept)
{
    DialogDriver driver({DialogDriver::On<TorusDialog>([](TorusDialog& dialog) {
        dialog.SegmentsBox()->SetValue("24");
        dialog.ArmSegmentsBox()->SetValue("12");
        dialog.RadiusBox()->SetValue("0.5");
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    })});
    RunCommand(kCmdCreateTorus);
    ASSERT_EQ(driver.opened.size(), 1u);
    ASSERT_EQ(Current().mFaces.mCount, 24 * 12);
    ASSERT_EQ(Current().mVerts.mCount, 24 * 12);
    ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    std::vector<Vec3D> before;
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
        before.push_back(v->mPoint);
    const int steps = GetUndoStepCount();

    RunCommand(kCmdMakeFacesRegular);
    ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    const ScriptedServices::Call* message = mServices.services.LastCall("MessageBox");
    EXPECT_EQ(message->caption, "Error");
    EXPECT_EQ(message->text.rfind("Try to Make Faces Regular can't work on this model: ", 0), 0u) << message->text;
    EXPECT_EQ(GetUndoStepCount(), steps);
    EXPECT_EQ(UndoMenuText(false), "&Undo Create New Model");
    ASSERT_EQ(Current().mVerts.mCount, int(before.size()));
    EXPECT_EQ(Current().mFaces.mCount, 24 * 12);
    size_t k = 0;
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext, ++k)
        EXPECT_TRUE(Vec3Equal(v->mPoint, before[k], 1e-12)) << k;
}

// The frequency-2 geodesic icosahedron has equilateral triangles only when the six-valent corners sink
// to the icosahedron's edge midpoints and each four triangles lie flat in one of its faces: that is
// the icosahedron cut up, not a regular-faced model of the geodesic sphere, so it is refused.
TEST_F(MakeFacesRegularTest, AGeodesicSphereWhoseFacesWouldLieFlatIsRefusedAndKept)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
    mServices.services.PushAnswer(2);
    RunCommand(kCmdCreateGeodesicSphere);
    ASSERT_EQ(Current().mFaces.mCount, 80);
    ASSERT_EQ(Current().mVerts.mCount, 42);
    const std::string name = Current().GetBaseName();
    std::vector<Vec3D> before;
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
        before.push_back(v->mPoint);
    const int steps = GetUndoStepCount();
    const std::string undoText = UndoMenuText(false);
    mServices.services.Clear();

    RunCommand(kCmdMakeFacesRegular);
    ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    const ScriptedServices::Call* message = mServices.services.LastCall("MessageBox");
    EXPECT_EQ(message->caption, "Error");
    EXPECT_NE(message->text.find("neighbouring faces lie flat in one plane"), std::string::npos) << message->text;
    EXPECT_EQ(Current().GetBaseName(), name);
    EXPECT_EQ(GetUndoStepCount(), steps);
    EXPECT_EQ(UndoMenuText(false), undoText);
    ASSERT_EQ(Current().mVerts.mCount, int(before.size()));
    size_t k = 0;
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext, ++k)
        EXPECT_TRUE(Vec3Equal(v->mPoint, before[k], 1e-12)) << k;
}

// The rhombic dodecahedron (cube corners and octahedron corners at twice the distance) has no
// regular-faced shape: four squares at each 4-valent corner would lie flat. The relaxation comes
// to rest on rhombi, so the command must say it failed and change nothing, name and undo list
// included.
TEST_F(MakeFacesRegularTest, TheRhombicDodecahedronIsRefusedAndKept)
{
    auto rhombic = std::make_unique<SimplePoly>(14, 0);
    for (int i = 0; i < 8; ++i)
        rhombic->mVerts[i].SetPosXYZ(i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0);
    for (int i = 0; i < 6; ++i)
    {
        const double s = i & 1 ? -2.0 : 2.0;
        rhombic->mVerts[8 + i].SetPosXYZ(i / 2 == 0 ? s : 0.0, i / 2 == 1 ? s : 0.0, i / 2 == 2 ? s : 0.0);
    }
    ASSERT_TRUE(rhombic->ComputeConvexHull(0));
    rhombic->SetName("Zonohedrified Cuboctahedron");
    ASSERT_TRUE(SetModelFromSimplePoly(rhombic.get(), GetCurrentPoly(), kUndoCreateNewModel, false, false));
    ASSERT_EQ(Current().mFaces.mCount, 12);
    ASSERT_EQ(Current().mVerts.mCount, 14);
    const std::string name = Current().GetBaseName();
    std::vector<Vec3D> before;
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
        before.push_back(v->mPoint);
    const int steps = GetUndoStepCount();
    mServices.services.Clear();

    RunCommand(kCmdMakeFacesRegular);
    ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text, "Could not make faces regular.");
    EXPECT_EQ(Current().GetBaseName(), name);
    EXPECT_EQ(GetUndoStepCount(), steps);
    EXPECT_EQ(UndoMenuText(false), "&Undo Create New Model");
    ASSERT_EQ(Current().mVerts.mCount, int(before.size()));
    size_t k = 0;
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext, ++k)
        EXPECT_TRUE(Vec3Equal(v->mPoint, before[k], 1e-12)) << k;
}
// The Crossed Pentagrammic Cupola with each edge cut in two: 160 triangles. The springs run out of
// steps with the edges still a few parts in 1e5 apart and the pentagram's and decagram's triangles
// not quite flat, each mirror image a little differently; the phase towards flat faces that follows
// dissolves every edge of a model of triangles and so ends with no force left. Such a shape is no
// regular-faced model: the command says it could not, once, and changes nothing.
TEST_F(MakeFacesRegularTest, ASubdividedCrossedCupolaTheSpringsCannotSettleIsRefusedAndKept)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Crossed Pentagrammic Cupola", nullptr, false)));
    mServices.services.PushAnswer(2);
    RunCommand(kCmdSubdivideFaces);
    ASSERT_EQ(Current().mFaces.mCount, 160);
    ASSERT_EQ(Current().mVerts.mCount, 82);
    std::vector<Vec3D> before;
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
        before.push_back(v->mPoint);
    const int steps = GetUndoStepCount();
    const std::string undoText = UndoMenuText(false);
    mServices.services.Clear();

    RunCommand(kCmdMakeFacesRegular);
    for (const ScriptedServices::Call& call : mServices.services.calls)
        EXPECT_NE(call.caption, "Internal Error") << call.text;
    ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text, "Could not make faces regular.");
    EXPECT_EQ(GetUndoStepCount(), steps);
    EXPECT_EQ(UndoMenuText(false), undoText);
    ASSERT_EQ(Current().mVerts.mCount, int(before.size()));
    size_t k = 0;
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext, ++k)
        EXPECT_TRUE(Vec3Equal(v->mPoint, before[k], 1e-12)) << k;
}
}  // namespace make_faces_regular_test
