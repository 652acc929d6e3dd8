// The stellation panes: what they draw, their titles and sizes, the cell commands of the Stellation
// menu, and a model too complex to stellate.

#include "document/PolyApp.h"
#include "document/UndoList.h"
#include "kernel/Progress.h"
#include "kernel/UndoKinds.h"
#include "kernel/UserServices.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "mesh/Vert3D.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/MemorySlots.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "platform/CommandIds.h"
#include "stellation/Stellation.h"
#include "view/PaneFixture.h"

#include <cmath>
#include <memory>
#include <string>

namespace stellation_pane_test
{
namespace
{
using StellationPaneTest = PaneFixture;

// The mesh corner farthest from the centre, at the model's display scale.
Vec3D OuterCorner(Poly& poly, Stellation* stellation)
{
    Vec3D best{0, 0, 0};
    if (Model3D* mesh = GetStellationMesh(*stellation, false))
        for (int i = 0; i < mesh->GetNumVerts(); ++i)
            if (Vec3Length(mesh->GetVert(i)->mPos) > Vec3Length(best))
                best = mesh->GetVert(i)->mPos;
    Vec3Scale(best, best, poly.mDisplayScale);
    return best;
}

int CountLit(const PaneFrame& frame)
{
    return frame.CountLit(0, 0, frame.width, frame.height);
}

TEST_F(StellationPaneTest, TheBaseStellationPaneShowsTheModelThenItsStellation)
{
    Poly* poly = OpenModel("Icosahedron");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    const std::string baseExport = pane->GetExportTitle();
    const int baseLit = CountLit(DrawAndRead(pane));
    const wxSize size = pane->GetCanvas()->GetClientSize();
    const std::string basePick = pane->IdentifyAt(size.x / 2, size.y / 2);
    ASSERT_EQ(basePick.rfind("Selected base-face ", 0), 0u) << basePick;

    pane->SetViewType(kViewTypeUniStellation, false);
    EXPECT_STREQ(pane->GetPlaceholderText(), "");
    // At the original polyhedron the pane is the model itself.
    EXPECT_EQ(pane->GetExportTitle(), baseExport);
    const int stellationLit = CountLit(DrawAndRead(pane));
    EXPECT_GT(stellationLit, 0);
    EXPECT_NEAR(stellationLit, baseLit, baseLit / 50);
    // A facelet picked there names the same face.
    const std::string picked = pane->IdentifyAt(size.x / 2, size.y / 2);
    EXPECT_EQ(picked.rfind(basePick + " facelet ", 0), 0u) << picked;

    // W26 opens the icosahedron stellated: twenty three-sided spikes.
    mDocument->OpenModelByName("W26");
    mDocument->FinishAllTransitions();
    poly = GetCurrentPoly();
    Stellation* stellation = pane->GetStellationUpTo(kStellationBuilt);
    ASSERT_NE(stellation, nullptr);
    EXPECT_FALSE(stellation->IsOriginal());
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
    UpdateAllViewTitles();
    EXPECT_EQ(pane->GetTitle().rfind("Stellation of ", 0), 0u) << pane->GetTitle();
    EXPECT_EQ(pane->GetExportTitle().rfind("Stellation of ", 0), 0u);
    EXPECT_NEAR(pane->GetViewRadius(0), GetStellationRadius(*stellation), 1e-9);

    // Well inside a spike, on the line from the centre to its tip, the pane is covered; on the
    // icosahedron that point lies outside.
    const Frame frame = DrawAndRead(pane);
    Vec3D inside = OuterCorner(*poly, stellation);
    Vec3Scale(inside, inside, 0.9);
    // The spikes stand on the faces, whose planes lie at the icosahedron's inradius.
    const double inradius = std::sqrt(3.0) * (3.0 + std::sqrt(5.0)) / 12.0 / std::sin(2.0 * kPi / 5.0);
    ASSERT_GT(Vec3Length(inside), 1.05 * inradius * poly->mDisplayScale);
    int x = 0, y = 0;
    ProjectToPixel(pane, inside, x, y);
    EXPECT_TRUE(frame.Covered(x, y));
    EXPECT_GT(pane->GetTextSize(), 0.0);
}

TEST_F(StellationPaneTest, TheCellCommandsAreNamedAfterTheAxesAndUndoAsOneStep)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypeUniStellation, false);
    EXPECT_EQ(GetCellsAboveAxisMenuText(GetCurrentPoly(), 0), "Select All Cells Above 5-fold Axis");
    EXPECT_TRUE(CanSelectCellsAboveAxis(*pane, 2));

    ClearUndoList();
    Stellation* stellation = pane->GetStellationUpTo(kStellationBuilt);
    ASSERT_NE(stellation, nullptr);
    const int before = stellation->GetNumIncludedCells();
    wxCommandEvent command(wxEVT_MENU, kCmdSelectUnsupportableCells);
    pane->ProcessWindowEvent(command);
    EXPECT_NE(stellation->GetNumIncludedCells(), before);
    EXPECT_EQ(UndoMenuText(false), "&Undo Stellation Change");
    UndoList::Undo();
    EXPECT_EQ(stellation->GetNumIncludedCells(), before);
    EXPECT_TRUE(stellation->IsOriginal());
    UndoList::Redo();
    EXPECT_NE(stellation->GetNumIncludedCells(), before);

    // The dual side's pane records the dual's stellation.
    pane->SetViewType(kViewTypeDualStellation, false);
    wxCommandEvent axis(wxEVT_MENU, kCmdCellsAboveAxis1);
    pane->ProcessWindowEvent(axis);
    EXPECT_EQ(UndoMenuText(false), "&Undo Dual Stellation Change");

    // A group with two axis classes has no third item.
    Poly* twoClasses = nullptr;
    for (const char* name : {"Square Antiprism", "Pentagonal Antiprism", "Square Pyramid", "Pentagonal Pyramid"})
    {
        Poly* poly = OpenModel(name);
        if (poly && poly->GetSymGroup() && poly->GetSymGroup()->mNumAxisSets == 2)
        {
            twoClasses = poly;
            break;
        }
    }
    ASSERT_NE(twoClasses, nullptr);
    pane->SetViewType(kViewTypeUniStellation, false);
    EXPECT_TRUE(CanSelectCellsAboveAxis(*pane, 1));
    EXPECT_FALSE(CanSelectCellsAboveAxis(*pane, 2));
    ClearUndoList();
}

// Without a group every face of the hull of random points is a type of its own: a model whose
// stellation asks before it is built.
std::unique_ptr<SimplePoly> ComplexHull()
{
    std::vector<Vec3D> points;
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
    };
    while (points.size() < 400)
    {
        Vec3D p{next(), next(), next()};
        if (Vec3Normalize(p))
            points.push_back(p);
    }
    auto source = std::make_unique<SimplePoly>(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        source->mVerts[i].SetPos(points[i]);
    return CreateConvexHull(source.get(), 0);
}

TEST_F(StellationPaneTest, AModelTooComplexToStellateIsShownUnstellatedAndAskedAboutOnce)
{
    std::unique_ptr<SimplePoly> hull = ComplexHull();
    ASSERT_NE(hull, nullptr);
    ASSERT_TRUE(SetModelFromSimplePoly(hull.get(), GetCurrentPoly(), kUndoCreateNewModel, false, true));
    mDocument->FinishAllTransitions();
    ASSERT_GT(GetFaceStellation(*GetCurrentPoly())->GetComplexity(), kComplexityAsk);

    // Unstellated, a convex model is its own mesh: the pane shows it without building anything.
    CPolyView* pane = Pane(0);
    const int asked = mScripted.services.CountCalls("Question");
    pane->SetViewType(kViewTypeUniStellation, false);
    EXPECT_TRUE(DrawAndRead(pane).Covered(pane->GetViewport()[2] / 2, pane->GetViewport()[3] / 2));
    EXPECT_EQ(mScripted.services.CountCalls("Question"), asked);

    // The build asks first; declined, it is not asked about again for this model.
    mScripted.services.PushAnswer(1);  // Cancel
    EXPECT_EQ(pane->GetStellationUpTo(kStellationBuilt), nullptr);
    EXPECT_EQ(mScripted.services.CountCalls("Question"), asked + 1);
    EXPECT_EQ(pane->GetStellationUpTo(kStellationBuilt), nullptr);
    wxCommandEvent command(wxEVT_MENU, kCmdSelectUnsupportableCells);
    pane->ProcessWindowEvent(command);
    EXPECT_TRUE(DrawAndRead(pane).Covered(pane->GetViewport()[2] / 2, pane->GetViewport()[3] / 2));
    EXPECT_EQ(mScripted.services.CountCalls("Question"), asked + 1);
    EXPECT_TRUE(IsUndoListEmpty() || UndoMenuText(false) != "&Undo Stellation Change");

    // Another model starts afresh.
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    EXPECT_NE(pane->GetStellationUpTo(kStellationBuilt), nullptr);
    ClearUndoList();
}

// The question comes once the model has arrived and every pane shows it: not while the model moves
// in (the panes would stay on a frame of the old model and the new together behind the box), and
// not before a pane later in the painting order than the asking one has painted the new model.
TEST_F(StellationPaneTest, AComplexModelIsAskedAboutOnlyOnceEveryPaneShowsIt)
{
    mFrame->SetLayout(kLayout2);
    Pump();
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* diagramPane = Pane(0);
    CPolyView* modelPane = Pane(1);
    ASSERT_NE(modelPane, nullptr);
    diagramPane->SetViewType(kViewTypeStelDiagram, false);
    modelPane->SetViewType(kViewTypePoly, false);
    Pump();

    std::unique_ptr<SimplePoly> hull = ComplexHull();
    ASSERT_NE(hull, nullptr);
    EnableTransitions(true);
    ASSERT_TRUE(SetModelFromSimplePoly(hull.get(), GetCurrentPoly(), kUndoCreateNewModel, false, true));
    Poly* arriving = GetCurrentPoly();
    ASSERT_TRUE(arriving->InTransition());
    Stellation* stellation = GetFaceStellation(*arriving);
    ASSERT_GT(stellation->GetComplexity(), kComplexityAsk);
    const int asked = mScripted.services.CountCalls("Question");
    EXPECT_EQ(diagramPane->GetStellationUpTo(kStellationBuilt), nullptr);
    EXPECT_EQ(mScripted.services.CountCalls("Question"), asked);
    EXPECT_FALSE(stellation->mBuildDeclined);
    mDocument->FinishAllTransitions();

    int modelFrames = 0;
    modelPane->GetCanvas()->SetFrameDrawnCallback([&modelFrames](GLCanvasWindow&) { ++modelFrames; });
    int framesAtQuestion = -1;
    mScripted.services.onQuestion = [&] { framesAtQuestion = modelFrames; };
    mScripted.services.PushAnswer(1);  // Cancel
    CPolyApp::IdleStep(-1.0);
    Pump();
    mScripted.services.onQuestion = nullptr;
    modelPane->GetCanvas()->SetFrameDrawnCallback(nullptr);
    EXPECT_EQ(mScripted.services.CountCalls("Question"), asked + 1);
    EXPECT_GT(framesAtQuestion, 0);
    EXPECT_TRUE(stellation->mBuildDeclined);
    ClearUndoList();
}

TEST_F(StellationPaneTest, AWenningerStellationOffersTheStellationPane)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    pane->Activate(true);

    // Cancel opens nothing.
    mScripted.services.PushAnswer(kIdCancel);
    mDocument->OpenModelByName("W19");
    EXPECT_EQ(GetCurrentPoly()->mFaces.mCount, 6);
    EXPECT_EQ(pane->GetViewType(), kViewTypePoly);

    // Yes switches the active pane, and the octahedron opens stellated.
    mScripted.services.PushAnswer(kIdYes);
    mDocument->OpenModelByName("W19");
    mDocument->FinishAllTransitions();
    EXPECT_EQ(pane->GetViewType(), kViewTypeUniStellation);
    EXPECT_EQ(GetCurrentPoly()->mFaces.mCount, 8);
    Stellation* stellation = pane->GetStellationUpTo(kStellationBuilt);
    ASSERT_NE(stellation, nullptr);
    EXPECT_FALSE(stellation->IsOriginal());
    ClearUndoList();
}
// Every reading of the progress clock is two seconds on, so the window opens at a build's first
// report; the steady clock comes back after.
class JumpingProgressClock
{
public:
    JumpingProgressClock() : mPrevious(SetProgressClock([] { return sNow += 2000; })) {}
    ~JumpingProgressClock() { SetProgressClock(mPrevious); }
    JumpingProgressClock(const JumpingProgressClock&) = delete;
    JumpingProgressClock& operator=(const JumpingProgressClock&) = delete;

private:
    static inline int64_t sNow = 0;
    ProgressClock mPrevious;
};

// A pane drawing its frame holds its GL context, so no progress window can open, and a frame must
// not wait: a long build is asked for and made after the frame, where Cancel answers.
TEST_F(StellationPaneTest, ALongStellationBuildWaitsForTheFrameToEndAndRunsUnderTheProgressWindow)
{
    JumpingProgressClock clock;
    CPolyView* pane = Pane(0);
    struct Road
    {
        const char* name;
        int viewType;
        bool cuttingEdges;  // the model pane draws the stellation's cut edges
        bool swapped;       // the model comes by Swap with Memory, else it is opened
    };
    const Road roads[] = {
        {"face pane, opened", kViewTypeFace, false, false},
        {"model pane cutting edges, swapped in", kViewTypePoly, true, true},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.name);
        pane->SetViewType(kViewTypePoly, false);
        if (road.swapped)
        {
            ASSERT_NE(OpenModel("Great Snub Icosidodecahedron"), nullptr);
            wxCommandEvent put(wxEVT_MENU, kCmdPutInMemory1);
            pane->ProcessWindowEvent(put);
            ASSERT_NE(OpenModel("Cube"), nullptr);
        }
        pane->SetViewType(road.viewType, false);
        CPolyView::SetMouseMode(road.cuttingEdges ? kMouseModeCutEdges : kMouseModeSelect);
        if (road.swapped)
        {
            wxCommandEvent swap(wxEVT_MENU, kCmdSwapWithMemory1);
            pane->ProcessWindowEvent(swap);
        }
        else
            ASSERT_NE(OpenModel("Great Snub Icosidodecahedron"), nullptr);
        mDocument->FinishAllTransitions();
        Poly* poly = GetCurrentPoly();
        ASSERT_EQ(poly->mFaces.mCount, 92);
        Stellation* stellation = GetFaceStellation(*poly);
        ASSERT_GT(stellation->GetComplexity(), kComplexityBuiltWhileDrawing);

        const int opened = mScripted.services.progressOpened;
        DrawAndRead(pane);
        EXPECT_FALSE(stellation->IsBuilt());
        EXPECT_EQ(mScripted.services.progressOpened, opened);
        Pump();
        EXPECT_TRUE(stellation->IsBuilt());
        EXPECT_GT(mScripted.services.progressOpened, opened);
        EXPECT_EQ(mScripted.services.progressOpened, mScripted.services.progressClosed);
        if (road.viewType == kViewTypeFace)
        {
            // The face's diagram is drawn once there, fitted to the pane.
            const PaneFrame frame = DrawAndRead(pane);
            EXPECT_GT(CountLit(frame), 0);
        }
        CPolyView::SetMouseMode(kMouseModeSelect);
        ClearMemorySlots();
    }

    // Cancelled, the build is declined: the pane shows the model without it and asks no more.
    pane->SetViewType(kViewTypeFace, false);
    ASSERT_NE(OpenModel("Great Snub Icosidodecahedron"), nullptr);
    Stellation* stellation = GetFaceStellation(*GetCurrentPoly());
    mScripted.services.cancelAtPump = mScripted.services.progressPumps;
    DrawAndRead(pane);
    Pump();
    mScripted.services.cancelAtPump = -1;
    EXPECT_FALSE(stellation->IsBuilt());
    EXPECT_TRUE(stellation->mBuildDeclined);
    const int pumps = mScripted.services.progressPumps;
    DrawAndRead(pane);
    Pump();
    EXPECT_EQ(mScripted.services.progressPumps, pumps);
    EXPECT_EQ(mScripted.services.progressOpened, mScripted.services.progressClosed);
    ClearUndoList();
}
}  // namespace
}  // namespace stellation_pane_test
