// Long commands on big models from the main window: a pane never makes nets while it draws (nets of
// cells included), the Poly menu's geodesic sphere makes them under the progress window, the 4D
// menu's prism is made there too, and Cancel in either keeps the old model.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/Stellation.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"

#include <cstdint>
#include <string>

namespace big_nets_test
{
namespace
{
int64_t gNow = 0;

class BigNetsTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSavedSettings = GetDocumentSettings();
        mSavedUnits = GetUnitSettings();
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
            GetUnitSettings() = mSavedUnits;
        }
        MainFrameFixture::TearDown();
    }

    void Open(const char* name)
    {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false)));
        ClearUndoList();
    }
    static ModelPane* UnfoldedNetPane()
    {
        for (ModelPane* pane : Panes())
            if (pane && pane->GetViewType() == kViewTypeNet2D)
                return pane;
        return nullptr;
    }
    static Poly& Current() { return *GetCurrentPoly(); }
    static Model3D* BaseMesh() { return GetFaceStellation(Current())->PeekModel3D(); }

    // Every facelet of the mesh's own types lies in exactly one net.
    static void ExpectEveryFaceletInANet(const Model3D& mesh)
    {
        int inNets = 0;
        for (const NetType* t = mesh.mNetTypes; t; t = t->mNext)
            for (int k = 0; k < t->mNumNets; ++k)
                for (const Face3D* f = t->mNets[size_t(k)].mFirstFace; f; f = f->mNextInNet)
                {
                    EXPECT_EQ(f->mNet, &t->mNets[size_t(k)]);
                    ++inNets;
                }
        int faces = 0;
        for (const Face3DType* type = mesh.mFaceTypes; type; type = type->mNext)
            for (int f = 0; f < type->mNumFaces; ++f)
            {
                EXPECT_NE(type->mFaces[size_t(f)].mNet, nullptr);
                ++faces;
            }
        EXPECT_EQ(inNets, faces);
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSavedSettings;
    UnitSettings mSavedUnits{false};
    ProgressClock mSavedClock = nullptr;
};
}  // namespace

// The dodecahedron's frequency-30 geodesic sphere: twelve pentagons of five triangles of 900.
TEST_F(BigNetsTest, GeodesicSphereMakesTheUnfoldedNetPanesNetsUnderTheProgressWindow)
{
    Open("Dodecahedron");
    ModelPane* netPane = UnfoldedNetPane();
    ASSERT_NE(netPane, nullptr) << "the default layout shows an Unfolded Net pane";
    mServices.services.PushAnswer(30);
    RunCommand(kCmdCreateGeodesicSphere);
    ASSERT_EQ(Current().mFaces.mCount, 54000);
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_GE(mServices.services.progressOpened, 1);
    bool captioned = false;
    for (const ProgressDisplay& d : mServices.services.progressUpdates)
        captioned = captioned || d.caption == "Making nets";
    EXPECT_TRUE(captioned);
    // The nets stand before the pane draws: drawing asks for nothing more.
    Model3D* mesh = BaseMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(Model3D::HasNets(mesh));
    EXPECT_EQ(mesh->GetNumFaces(), 54000);
    ExpectEveryFaceletInANet(*mesh);
    EXPECT_STREQ(netPane->GetPlaceholderText(), "");
}

TEST_F(BigNetsTest, CancelWhileMakingTheNetsKeepsTheOldModel)
{
    Open("Dodecahedron");
    ASSERT_NE(UnfoldedNetPane(), nullptr);
    mServices.services.cancelAtCaption = "Making nets";
    mServices.services.PushAnswer(30);
    RunCommand(kCmdCreateGeodesicSphere);
    EXPECT_GE(mServices.services.progressOpened, 1);
    EXPECT_EQ(mServices.services.progressOpened, mServices.services.progressClosed);
    EXPECT_EQ(Current().mFaces.mCount, 12);
    EXPECT_EQ(Current().mVerts.mCount, 20);
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    // The dodecahedron's own nets are small: the pane makes them as it draws.
    mServices.services.cancelAtCaption.clear();
    EXPECT_STREQ(UnfoldedNetPane()->GetPlaceholderText(), "");
    ASSERT_NE(BaseMesh(), nullptr);
    EXPECT_EQ(BaseMesh()->GetNumFaces(), 12);
}

// The big model's mesh is made before its nets, in the same wait: a Cancel then is the command's too.
TEST_F(BigNetsTest, CancelWhileMakingTheMeshOfTheNetsKeepsTheOldModel)
{
    Open("Dodecahedron");
    ASSERT_NE(UnfoldedNetPane(), nullptr);
    ScriptedServices& services = mServices.services;
    // A first run, cancelled as the nets begin, counts the pumps up to them; the second is cancelled
    // a few pumps before, while the mesh is made.
    services.cancelAtCaption = "Making nets";
    services.PushAnswer(30);
    const int first = services.progressPumps;
    RunCommand(kCmdCreateGeodesicSphere);
    const int toNets = services.progressPumps - first;
    ASSERT_EQ(Current().mFaces.mCount, 12);
    ASSERT_GT(toNets, 20);
    services.cancelAtCaption.clear();
    services.cancelAtPump = services.progressPumps + toNets - 8;
    services.PushAnswer(30);
    const size_t updates = services.progressUpdates.size();
    RunCommand(kCmdCreateGeodesicSphere);
    for (size_t i = updates; i < services.progressUpdates.size(); ++i)
        EXPECT_NE(services.progressUpdates[i].caption, "Making nets") << "the Cancel came before the nets";
    EXPECT_EQ(services.progressOpened, services.progressClosed);
    EXPECT_EQ(Current().mFaces.mCount, 12);
    EXPECT_EQ(Current().mVerts.mCount, 20);
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
    services.cancelAtPump = -1;
    EXPECT_STREQ(UnfoldedNetPane()->GetPlaceholderText(), "");
}

// Reached without the command, the big model's mesh is made after the panes drew: the net pane tells
// a Cancel then from a model without nets.
TEST_F(BigNetsTest, ANetPaneSaysItsNetsWereCancelledWithTheirMesh)
{
    Open("Dodecahedron");
    for (ModelPane* pane : Panes())
        pane->SetViewType(kViewTypePoly, true);
    mServices.services.PushAnswer(30);
    RunCommand(kCmdCreateGeodesicSphere);
    ASSERT_EQ(Current().mFaces.mCount, 54000);
    ASSERT_EQ(BaseMesh(), nullptr) << "no pane has drawn the sphere yet";
    ModelPane* pane = Panes()[1];
    pane->SetViewType(kViewTypeNet2D, true);
    {
        // As the pane's frame asks: the mesh is left for after it.
        const PaneFrameScope frame(true);
        EXPECT_STREQ(pane->GetPlaceholderText(), "No nets.");
    }
    // The window's first pump opens it; the next is the mesh's.
    mServices.services.cancelAtPump = mServices.services.progressPumps + 1;
    Pump();
    EXPECT_EQ(BaseMesh(), nullptr);
    EXPECT_EQ(Current().mFaces.mCount, 54000);
    EXPECT_STREQ(pane->GetPlaceholderText(), "Nets cancelled.");
}

// A big model reached without the command (here: a pane turned into a net pane afterwards) gets its
// nets after the pane has drawn; Cancel leaves the model and says so in the pane.
TEST_F(BigNetsTest, APaneAsksForBigNetsAndTheyAreMadeAfterItDrew)
{
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancelled" : "made");
        Open("Icosahedron");
        for (ModelPane* pane : Panes())
            pane->SetViewType(kViewTypePoly, true);
        mServices.services.PushAnswer(13);
        RunCommand(kCmdCreateGeodesicSphere);
        ASSERT_EQ(Current().mFaces.mCount, 3380);
        ModelPane* pane = Panes()[1];
        pane->SetViewType(kViewTypeNet2D, true);
        mServices.services.cancelAtCaption = cancel ? "Making nets" : "";
        EXPECT_STREQ(pane->GetPlaceholderText(), "Making nets...");
        Model3D* mesh = BaseMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_FALSE(Model3D::HasNets(mesh));
        Pump();
        ASSERT_EQ(BaseMesh(), mesh);
        EXPECT_EQ(Current().mFaces.mCount, 3380);
        if (cancel)
        {
            EXPECT_FALSE(Model3D::HasNets(mesh));
            EXPECT_STREQ(pane->GetPlaceholderText(), "Nets cancelled.");
        }
        else
        {
            EXPECT_TRUE(Model3D::HasNets(mesh));
            ExpectEveryFaceletInANet(*mesh);
            EXPECT_STREQ(pane->GetPlaceholderText(), "");
        }
    }
}

// A big 4D polytope's nets of cells: a pane turned into the net pane leaves them for after its
// frame, and they are made then under the progress window.
TEST_F(BigNetsTest, APaneAsksForBigNetsOfCellsAndTheyAreMadeAfterItDrew)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("2-Tes, 8-cell, Tesseract", nullptr, false)));
    for (ModelPane* pane : Panes())
        pane->SetViewType(kViewTypePoly, true);
    // Expanded three times: 4,160 cells.
    for (int i = 0; i < 3; ++i)
    {
        RunCommand(kCmdExpand4D);
        mDocument->FinishAllTransitions();
    }
    Pump();
    Polytope4D* polytope = Current().mPolytope.get();
    ASSERT_NE(polytope, nullptr);
    ASSERT_EQ(polytope->mNumCells, 4160);
    EXPECT_FALSE(polytope->HasNets());
    const int opened = mServices.services.progressOpened;
    ModelPane* pane = Panes()[1];
    pane->SetViewType(kViewTypeNet2D, true);
    pane->OnDraw();
    EXPECT_TRUE(polytope->mNetsAsked);
    EXPECT_TRUE(polytope->mNetRecords.empty());
    Pump();
    ASSERT_EQ(Current().mPolytope.get(), polytope);
    ASSERT_TRUE(polytope->HasNets());
    EXPECT_EQ(polytope->mNetEndIndices.back(), 4160);
    EXPECT_GT(mServices.services.progressOpened, opened);
    EXPECT_FALSE(polytope->mNetsAsked);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
}

// Cancel keeps the model as it was, with no undo step; run again, the prism comes whole.
TEST_F(BigNetsTest, The4DPrismCanBeCancelledAndThenMade)
{
    Open("Truncated Icosahedron");
    mServices.services.cancelAtCaption = "Creating 4D prism";
    RunCommand(kCmdCreate4DPrism);
    EXPECT_GE(mServices.services.progressOpened, 1);
    EXPECT_EQ(mServices.services.progressOpened, mServices.services.progressClosed);
    EXPECT_FALSE(InProgress());
    EXPECT_EQ(Current().mPolytope, nullptr);
    EXPECT_EQ(Current().mFaces.mCount, 32);
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);

    mServices.services.cancelAtCaption.clear();
    RunCommand(kCmdCreate4DPrism);
    const Polytope4D* prism = Current().mPolytope.get();
    ASSERT_NE(prism, nullptr);
    // 2 V, 2 E + V, 2 F + E, F + 2.
    EXPECT_EQ(prism->mNumVerts, 120);
    EXPECT_EQ(prism->mNumEdges, 240);
    EXPECT_EQ(prism->mNumFaces, 154);
    EXPECT_EQ(prism->mNumCells, 34);
    EXPECT_EQ(GetUndoStepCount(), 1);
}
}  // namespace big_nets_test
