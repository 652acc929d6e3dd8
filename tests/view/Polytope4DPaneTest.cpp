// A 4D model in a real pane: 4D > Create 4D Prism on Current Polyhedron makes the tesseract of the
// cube, the pane draws its cells as the hiding modes and the shrink say, picks its cells, faces and
// vertices, and Ctrl+Z gives the cube back.

#include "PaneFixture.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/PickedPoints.h"
#include "model/ElementDisplayOptions.h"
#include "kernel/SceneParameters.h"
#include "kernel/Transform3D.h"
#include "kernel/UnitSettings.h"
#include "model/RenderMesh.h"
#include "model/SimplePoly.h"
#include "operations/Measurement.h"
#include "operations/PolyConversion.h"
#include "platform/CommandIds.h"
#include "kernel/Hyperplane.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"
#include "polytope4d/Projection4D.h"
#include "kernel/RenderSettings.h"
#include "render/GLContextState.h"
#include "render/KitStyle.h"
#include "support/ModelUndoByCopy.h"
#include "view/ElementMaterial.h"
#include "view/Picking.h"
#include "view/SectionDisplay.h"
#include "view/TitleButtons.h"
#include "view/ViewDisplayOptions.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace polytope_4d_pane_test
{
namespace
{
class Polytope4DPaneTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mHiding = GetCellHidingMode4D();
        InstallModelUndoByCopy();
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
        mPane->SetViewType(kViewTypePoly, false);
        CPolyView::SetMouseMode(kMouseModeSelect);
        ASSERT_NE(OpenModel("Cube"), nullptr);
        ClearUndoList();
        RunCommand(kCmdCreate4DPrism);
        mDocument->FinishAllTransitions();
        Pump();
        // Along a diagonal the middle of the pane sees the far cube past the side cells' corners.
        LookAlongDiagonal();
    }

    void LookAlongDiagonal() { TurnCameraToLookFrom(mPane, Vec3D{1.0, 1.0, 1.0}); }

    void TearDown() override
    {
        if (!IsSkipped())
        {
            CPolyView::SetMouseMode(kMouseModeSelect);
            SetCellHidingMode4D(mHiding);
            GetSelection4D() = Selection4D();
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        }
        PaneFixture::TearDown();
    }

    Polytope4D* Polytope() const
    {
        Poly* poly = GetCurrentPoly();
        return poly ? poly->mPolytope.get() : nullptr;
    }

    // The cell whose outward normal points along the pane's line of sight, away from or towards it.
    Cell4D* CellFacing(bool towardViewer) const
    {
        const Mat4& r = mPane->GetRotation4D();
        const Vec4D sight{r.At(3, 0), r.At(3, 1), r.At(3, 2), r.At(3, 3)};
        for (Element4D* e = Polytope()->mFirstCell; e; e = e->next)
        {
            const double d = Vec4Dot(Element4D::AsCell(e)->mPlane.n, sight);
            if (std::fabs(d - (towardViewer ? 1.0 : -1.0)) < 1e-9)
                return Element4D::AsCell(e);
        }
        return nullptr;
    }

    // The pane's client pixel (y down) of a 4D point as the pane draws it.
    wxPoint ClientPixel(const Vec4D& p) const
    {
        const Poly* poly = GetCurrentPoly();
        const double m = Calc4DProjectionScale(mPane->GetViewRadius(0)) * poly->mDisplayScale;
        Vec3D q, w;
        mPane->Project4DPoint(q, p, m, Polytope());
        mPane->ProjectToWindow(w, q);
        return wxPoint(int(std::lround(w.x)), int(std::lround(w.y)));
    }
    wxPoint Middle() const
    {
        const wxSize size = mPane->GetCanvas()->GetClientSize();
        return wxPoint(size.x / 2, size.y / 2);
    }

    // Pixels of the frame that differ from its corner, the background.
    static int ModelPixels(const PaneFrame& frame)
    {
        const unsigned char* bg = frame.At(0, 0);
        int n = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const unsigned char* p = frame.At(x, y);
                n += std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 12;
            }
        return n;
    }

    // The larger side of the box round every pixel that differs from the corner, the background.
    static int DrawnSize(const PaneFrame& frame)
    {
        const unsigned char* bg = frame.At(0, 0);
        int left = frame.width, right = -1, bottom = frame.height, top = -1;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const unsigned char* p = frame.At(x, y);
                if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) <= 12)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        return right < 0 ? 0 : std::max(right - left, top - bottom);
    }
    bool InPane(const wxPoint& at) const
    {
        const wxSize size = mPane->GetCanvas()->GetClientSize();
        return at.x >= 0 && at.y >= 0 && at.x < size.x && at.y < size.y;
    }

    // The middle of the far cube's face turned most towards the camera, as the far cube is drawn:
    // far cells project about the origin, shrunk.
    wxPoint FarCubeFacePixel(const Cell4D* far) const
    {
        const double m = Calc4DProjectionScale(mPane->GetViewRadius(0)) * GetCurrentPoly()->mDisplayScale;
        Vec3D best{0, 0, 0};
        for (int i = 0; i < far->mNumFaces; ++i)
        {
            Vec4D centre;
            far->mFaces[i]->GetCentre(centre);
            Vec3D q;
            mPane->Project4DPoint(q, centre, m, Polytope());
            if (q.x + q.y + q.z > best.x + best.y + best.z)
                best = q;
        }
        Vec3D shrunk, window;
        Vec3Scale(shrunk, best, GetSceneParameters().shrink4D);
        mPane->ProjectToWindow(window, shrunk);
        return wxPoint(int(std::lround(window.x)), int(std::lround(window.y)));
    }
    // The pixels along both arms of the measured angle changed between the frames.
    void ExpectAngleArmsDrawn(const PaneFrame& before, const PaneFrame& after) const
    {
        for (int arm : {0, 2})
        {
            SCOPED_TRACE(arm);
            Vec4D middle;
            Vec4Add(middle, GetMeasurePoints()[arm], GetMeasurePoints()[1]);
            Vec4Scale(middle, 0.5);
            const wxPoint at = ClientPixel(middle);
            bool changed = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                {
                    const int x = at.x + dx, y = before.height - 1 - (at.y + dy);
                    if (!before.Inside(x, y))
                        continue;
                    const unsigned char* a = before.At(x, y);
                    const unsigned char* b = after.At(x, y);
                    changed = changed || a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
                }
            EXPECT_TRUE(changed) << at.x << "," << at.y;
        }
    }
    void Pick(int request, wxPoint at)
    {
        PickRequest r;
        r.kind = request;
        r.x = at.x;
        r.y = at.y;
        mPane->PickAt(r, nullptr);
    }

    CPolyView* mPane = nullptr;
    int mHiding = kCellHidingFront;
};
}  // namespace

TEST_F(Polytope4DPaneTest, ThePrismOfTheCubeIsTheTesseractAndUndoGivesTheCubeBack)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mNumCells, 8);
    EXPECT_EQ(p->mNumFaces, 24);
    EXPECT_EQ(p->mNumEdges, 32);
    EXPECT_EQ(p->mNumVerts, 16);
    EXPECT_STREQ(GetCurrentPoly()->GetBaseName(), "Cube Prism");
    EXPECT_NE(mPane->GetViewName().find("Cube Prism"), std::string::npos) << mPane->GetViewName();
    EXPECT_EQ(GetUndoStepCount(), 1);
    // The automatic direction looks at a cell straight on.
    EXPECT_NE(CellFacing(true), nullptr);
    EXPECT_NE(CellFacing(false), nullptr);

    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    Poly* cube = GetCurrentPoly();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->mPolytope, nullptr);
    EXPECT_EQ(cube->mFaces.mCount, 6);
    EXPECT_EQ(cube->mVerts.mCount, 8);
}

TEST_F(Polytope4DPaneTest, TheCubeAsVertexFigureGivesThe24CellAndUndoGivesTheCubeBack)
{
    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    ASSERT_EQ(GetCurrentPoly()->mPolytope, nullptr);
    RunCommand(kCmdCreatePolychoron);
    mDocument->FinishAllTransitions();
    Pump();
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mNumVerts, 24);
    EXPECT_EQ(p->mNumEdges, 96);
    EXPECT_EQ(p->mNumFaces, 96);
    EXPECT_EQ(p->mNumCells, 24);
    EXPECT_STREQ(GetCurrentPoly()->GetBaseName(), "Polychoron with Cube Vertex Figure");
    EXPECT_EQ(mScripted.services.CountCalls("Question"), 0) << "the cube's edges fit triangles only";

    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    Poly* cube = GetCurrentPoly();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->mPolytope, nullptr);
    EXPECT_EQ(cube->mFaces.mCount, 6);
}

TEST_F(Polytope4DPaneTest, StepPrismReplacesTheModelAndUndoGivesThePrismBack)
{
    ASSERT_NE(Polytope(), nullptr);
    ClearUndoList();
    mScripted.services.PushText("7 2");
    RunCommand(kCmdCreateStepPrism);
    mDocument->FinishAllTransitions();
    Pump();
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mNumVerts, 7);
    EXPECT_EQ(p->mNumEdges, 21);
    EXPECT_EQ(p->mNumFaces, 28);
    EXPECT_EQ(p->mNumCells, 14);
    EXPECT_STREQ(GetCurrentPoly()->GetBaseName(), "Step Prism 7-2");
    EXPECT_STREQ(GetCurrentPoly()->GetDualName(), "Gyrochoron 7-2");
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_GT(ModelPixels(DrawAndRead(mPane)), 0);
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);

    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    ASSERT_NE(Polytope(), nullptr);
    EXPECT_EQ(Polytope()->mNumVerts, 16);
    EXPECT_STREQ(GetCurrentPoly()->GetBaseName(), "Cube Prism");
}

TEST_F(Polytope4DPaneTest, StepPrismRefusesWhatItCannotBuildAndKeepsTheModel)
{
    const Polytope4D* before = Polytope();
    ASSERT_NE(before, nullptr);
    ClearUndoList();
    struct Case
    {
        const char* text;
        const char* message;  // null: nothing to say
    };
    const Case cases[] = {
        {"7/2 2", "Polygon must be convex, not a star"},
        {"7 x", "Expected step size, got 'x'"},
        {"seven", "Format incorrect, please try again"},
        {"7 7", nullptr},  // every point in one plane: no hull
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        mScripted.services.Clear();
        mScripted.services.PushText(c.text);
        RunCommand(kCmdCreateStepPrism);
        mDocument->FinishAllTransitions();
        EXPECT_EQ(Polytope(), before);
        EXPECT_EQ(GetUndoStepCount(), 0);
        if (c.message)
        {
            ASSERT_NE(mScripted.services.LastCall("MessageBox"), nullptr);
            EXPECT_EQ(mScripted.services.LastCall("MessageBox")->text, c.message);
        }
        else
            EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
    }
}

TEST_F(Polytope4DPaneTest, TruncateExpandAndRectifyTheShownPolytopeWithUndo)
{
    ASSERT_NE(Polytope(), nullptr);
    ClearUndoList();
    mScripted.services.PushAnswer(0);  // Normal truncation
    RunCommand(kCmdTruncate4D);
    mDocument->FinishAllTransitions();
    Pump();
    ASSERT_NE(Polytope(), nullptr);
    EXPECT_EQ(Polytope()->mNumVerts, 64);
    EXPECT_EQ(Polytope()->mNumEdges, 128);
    EXPECT_EQ(Polytope()->mNumFaces, 88);
    EXPECT_EQ(Polytope()->mNumCells, 24);
    EXPECT_STREQ(GetCurrentPoly()->GetBaseName(), "Truncated Cube Prism");
    EXPECT_EQ(mScripted.services.CountCalls("Question"), 1);
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_GT(ModelPixels(DrawAndRead(mPane)), 0);

    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    ASSERT_NE(Polytope(), nullptr);
    EXPECT_EQ(Polytope()->mNumVerts, 16);

    // Cancelling the question leaves the model and the undo list.
    const Polytope4D* tesseract = Polytope();
    mScripted.services.PushAnswer(2);
    RunCommand(kCmdTruncate4D);
    mDocument->FinishAllTransitions();
    EXPECT_EQ(Polytope(), tesseract);

    RunCommand(kCmdExpand4D);
    mDocument->FinishAllTransitions();
    Pump();
    ASSERT_NE(Polytope(), nullptr);
    EXPECT_EQ(Polytope()->mNumVerts, 64);
    EXPECT_EQ(Polytope()->mNumEdges, 192);
    EXPECT_EQ(Polytope()->mNumFaces, 208);
    EXPECT_EQ(Polytope()->mNumCells, 80);
    EXPECT_STREQ(GetCurrentPoly()->GetBaseName(), "Expanded Cube Prism");
    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    ASSERT_NE(Polytope(), nullptr);
    EXPECT_EQ(Polytope()->mNumVerts, 16);

    RunCommand(kCmdRectify4D);
    mDocument->FinishAllTransitions();
    Pump();
    ASSERT_NE(Polytope(), nullptr);
    EXPECT_EQ(Polytope()->mNumVerts, 32);
    EXPECT_EQ(Polytope()->mNumEdges, 96);
    EXPECT_EQ(Polytope()->mNumFaces, 88);
    EXPECT_EQ(Polytope()->mNumCells, 24);
    EXPECT_STREQ(GetCurrentPoly()->GetBaseName(), "Rectified Cube Prism");

    // No sphere touches all the step prism's edges: a message, and the model stays.
    mScripted.services.PushText("7 2");
    RunCommand(kCmdCreateStepPrism);
    mDocument->FinishAllTransitions();
    const Polytope4D* step = Polytope();
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->mNumVerts, 7);
    mScripted.services.Clear();
    RunCommand(kCmdRectify4D);
    mDocument->FinishAllTransitions();
    EXPECT_EQ(Polytope(), step);
    ASSERT_NE(mScripted.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(mScripted.services.LastCall("MessageBox")->text,
              "Can't rectify: polytope does not have edge-tangency sphere");
}

TEST_F(Polytope4DPaneTest, DuoprismsAndAntiduoprismsFromTypedPolygons)
{
    ASSERT_NE(Polytope(), nullptr);
    ClearUndoList();
    struct Case
    {
        int command;
        const char* text;
        const char* name;
        int v, e, f, c;
    };
    const Case cases[] = {
        {kCmdCreateDuoprism, "3 7", "3,7 Duoprism", 21, 42, 31, 10},
        {kCmdCreateDuoprism, "4", "4 Duoprism", 16, 32, 24, 8},
        {kCmdCreateDuoprism, "3 3/1", "3 Duoprism", 9, 18, 15, 6},
        {kCmdCreateDuoprism, "5/2 3", "5/2,3 Duoprism", 15, 30, 23, 8},
        {kCmdCreateAntiduoprism, "7", "7 Antiduoprism", 28, 70, 60, 18},
        {kCmdCreateAntiduoprism, "5/2", "5/2 Antiduoprism", 20, 50, 44, 14},
    };
    int steps = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        mScripted.services.PushText(c.text);
        RunCommand(c.command);
        mDocument->FinishAllTransitions();
        Pump();
        Polytope4D* p = Polytope();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->mNumVerts, c.v);
        EXPECT_EQ(p->mNumEdges, c.e);
        EXPECT_EQ(p->mNumFaces, c.f);
        EXPECT_EQ(p->mNumCells, c.c);
        EXPECT_STREQ(GetCurrentPoly()->GetBaseName(), c.name);
        EXPECT_EQ(GetUndoStepCount(), ++steps);
        EXPECT_GT(ModelPixels(DrawAndRead(mPane)), 0);
    }
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);

    // Bad text and unbuildable polygons leave the model and the undo list alone.
    const Polytope4D* before = Polytope();
    const struct
    {
        int command;
        const char* text;
        const char* message;
    } refusals[] = {
        {kCmdCreateDuoprism, "three", "Format incorrect, please try again"},
        {kCmdCreateDuoprism, "3 x", "Format incorrect, please try again"},
        {kCmdCreateAntiduoprism, "x", "Format incorrect, please try again"},
        {kCmdCreateDuoprism, "6/2 3", nullptr},
    };
    for (const auto& r : refusals)
    {
        SCOPED_TRACE(r.text);
        mScripted.services.Clear();
        mScripted.services.PushText(r.text);
        RunCommand(r.command);
        mDocument->FinishAllTransitions();
        EXPECT_EQ(Polytope(), before);
        EXPECT_EQ(GetUndoStepCount(), steps);
        ASSERT_NE(mScripted.services.LastCall("MessageBox"), nullptr);
        if (r.message)
        {
            EXPECT_EQ(mScripted.services.LastCall("MessageBox")->text, r.message);
        }
    }

    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    ASSERT_NE(Polytope(), nullptr);
    EXPECT_EQ(Polytope()->mNumVerts, 28);
    EXPECT_STREQ(GetCurrentPoly()->GetBaseName(), "7 Antiduoprism");
}

// The tesseract's balls, each as large as its depth in 4D makes it, are drawn together: the picture
// is the one of each ball drawn alone at its own size, and a frame takes a few draws, not one a ball.
TEST_F(Polytope4DPaneTest, BallsAreDrawnTogetherEachAtItsOwnSize)
{
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = true;
    options.mShowVerts = true;
    options.mShowEdges = false;
    for (const int material : {kMaterialSolid, kMaterialGold})
    {
        SCOPED_TRACE(material);
        options.mSphereMaterial = material;
        NewView::SetBackgroundColor(mPane, ColorRGB{0.0f, 0.0f, 0.0f});
        DrawAndRead(mPane);
        OpenGLView::SetSharedShapes(false);
        const Frame inPlace = DrawAndRead(mPane);
        OpenGLView::SetSharedShapes(true);
        const unsigned draws = OpenGLView::SharedShapeDraws();
        const Frame together = DrawAndRead(mPane);
        EXPECT_LE(OpenGLView::SharedShapeDraws() - draws, 4u) << "the 16 balls were drawn one by one";
        ExpectLooksAsDrawnInPlace(inPlace, together, 0.01);
    }
}

TEST_F(Polytope4DPaneTest, HidingModesAndTheShrinkChangeThePicture)
{
    ASSERT_NE(Polytope(), nullptr);
    ASSERT_EQ(GetCellHidingMode4D(), kCellHidingFront);
    const int seven = ModelPixels(DrawAndRead(mPane));
    RunCommand(kCmdHideBackCells);
    EXPECT_EQ(GetCellHidingMode4D(), kCellHidingBack);
    const int one = ModelPixels(DrawAndRead(mPane));
    RunCommand(kCmdHideBackCells);
    EXPECT_EQ(GetCellHidingMode4D(), kCellHidingNone);
    const int eight = ModelPixels(DrawAndRead(mPane));
    EXPECT_GT(one, 0);
    EXPECT_LT(one, seven);
    EXPECT_GT(eight, seven);

    // Growing the cells covers more of the pane.
    GetSceneParameters().shrink4D = 0.6;
    EXPECT_GT(ModelPixels(DrawAndRead(mPane)), eight);
}

TEST_F(Polytope4DPaneTest, ShiftClickOnTheFarCubeSelectsIt)
{
    Cell4D* far = CellFacing(false);
    ASSERT_NE(far, nullptr);
    DrawAndRead(mPane);
    const wxPoint onFar = FarCubeFacePixel(far);
    wxUIActionSimulator sim;
    sim.MouseMove(mPane->GetCanvas()->ClientToScreen(onFar));
    Pump();
    sim.KeyDown(WXK_SHIFT);
    Pump();
    sim.MouseClick(wxMOUSE_BTN_LEFT);
    EXPECT_TRUE(PumpEventsUntil([&] { return GetSelection4D().mCell == far; })) << "the click selected no cell";
    sim.KeyUp(WXK_SHIFT);
    Pump();
    char expected[96];
    std::snprintf(expected, sizeof expected, "Selected base cell %d (type 1, 6-hedron)", Cell4D::GetNumber(far));
    EXPECT_EQ(mScripted.services.statusText, expected);

    // In Identification Mode the status bar names the cell.
    CPolyView::SetMouseMode(kMouseModeIdentify);
    const std::string text = mPane->IdentifyAt(onFar.x, onFar.y);
    EXPECT_NE(text.find("base-cell " + std::to_string(Cell4D::GetNumber(far)) + ","), std::string::npos) << text;
}

TEST_F(Polytope4DPaneTest, WholeCellsAlternateBetweenTheTwoCellsOfAFace)
{
    SetCellHidingMode4D(kCellHidingNone);
    GetSceneParameters().shrink4D = 1.0;
    DrawAndRead(mPane);
    // A point a little off the middle lies on the near cube's face, between it and a side cube.
    const wxPoint at(Middle().x + 3, Middle().y + 2);
    Pick(kPickAnything, at);
    Cell4D* first = GetSelection4D().mCell;
    ASSERT_NE(first, nullptr);
    Pick(kPickAnything, at);
    Cell4D* second = GetSelection4D().mCell;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    bool shareFace = false;
    for (int i = 0; i < first->mNumFaces; ++i)
        shareFace = shareFace || second->HasFace(first->mFaces[i]);
    EXPECT_TRUE(shareFace);
    Pick(kPickAnything, at);
    EXPECT_EQ(GetSelection4D().mCell, first);
}

TEST_F(Polytope4DPaneTest, ShiftRightClickNearAVertexSelectsIt)
{
    SetCellHidingMode4D(kCellHidingNone);
    // Shown, so that the fit keeps it in the pane to be clicked.
    GetElementDisplayOptions().mShowVerts = true;
    RunCommand(kCmdFitView);
    DrawAndRead(mPane);
    // A corner of the near cube, drawn largest.
    Cell4D* nearCell = CellFacing(true);
    ASSERT_NE(nearCell, nullptr);
    // Its corner farthest from the middle on the screen stands alone there.
    Vert4D* vert = nullptr;
    double farthest = -1.0;
    for (int i = 0; i < nearCell->mNumVerts; ++i)
    {
        const wxPoint p = ClientPixel(nearCell->mVerts[i]->mPos);
        const double d = std::hypot(p.x - Middle().x, p.y - Middle().y);
        if (d > farthest)
        {
            farthest = d;
            vert = nearCell->mVerts[i];
        }
    }
    ASSERT_NE(vert, nullptr);
    wxPoint at = ClientPixel(vert->mPos);
    at.x += 2;
    at.y += 1;
    wxUIActionSimulator sim;
    sim.MouseMove(mPane->GetCanvas()->ClientToScreen(at));
    Pump();
    sim.KeyDown(WXK_SHIFT);
    Pump();
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpEventsUntil([&] { return GetSelection4D().mVert == vert; })) << "no vertex selected";
    sim.KeyUp(WXK_SHIFT);
    Pump();
}

TEST_F(Polytope4DPaneTest, ProjectionCommandsTurnAndProjectThePane)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    Vert4D* vert = p->GetCurrentVert(true);
    ASSERT_NE(vert, nullptr);
    RunCommand(kCmdProjectVertexFirst);
    Vec4D d = vert->mPos;
    Vec4Div(d, Vec4Length(d));
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(mPane->GetRotation4D().At(3, k), d[k], 1e-12);

    RunCommand(kCmdProjection4DOrthogonal);
    EXPECT_TRUE(mPane->IsOrthogonal4D());
    RunCommand(kCmdProjection4DSameAs3D);
    EXPECT_EQ(mPane->IsOrthogonal4D(), mPane->IsOrthogonal());
    RunCommand(kCmdProjection4DPerspective);
    EXPECT_FALSE(mPane->IsOrthogonal4D());
}

TEST_F(Polytope4DPaneTest, MeasureItemFirstLooksAlongTheMeasuredCellAsCellFirstDoes)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    ResetMeasurement();
    RunCommand(kCmdProjectMeasuredFirst);
    const ScriptedServices::Call* info = mScripted.services.LastCall("MessageBox");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text, "Before selecting this menu item, please define a point,\nline, plane or hyperplane using "
                          "Measurement Mode.\n\nTo enter Measurement Mode, use\n\"Measurement Mode\"\nor its "
                          "matching toolbar button.");

    Cell4D* cell = p->GetCurrentCell(true);
    ASSERT_NE(cell, nullptr);
    Vert4D* spanning[4] = {};
    ASSERT_EQ(p->GetSpanningVerts(spanning, cell), 4);
    for (int i = 0; i < 4; ++i)
        UpdateMeasurement(GetCurrentPoly(), spanning[i]->mPos, i == 0 ? 0 : kMeasureExtend);
    RunCommand(kCmdProjectMeasuredFirst);
    const Mat4 measured = mPane->GetRotation4D();
    LookAlongDiagonal();
    RunCommand(kCmdProjectVertexFirst);
    RunCommand(kCmdProjectCellFirst);
    const Mat4& cellFirst = mPane->GetRotation4D();
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(measured.At(i, k), cellFirst.At(i, k), 1e-12) << i << k;
    ResetMeasurement();
}

TEST_F(Polytope4DPaneTest, TwoAdjacentCubesMeasureARightAngleDrawnInTheProjection)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    Cell4D* far = CellFacing(false);
    ASSERT_NE(far, nullptr);
    Cell4D* side = nullptr;
    for (Element4D* e = p->mFirstCell; e && !side; e = e->next)
        if (std::fabs(Vec4Dot(Element4D::AsCell(e)->mPlane.n, far->mPlane.n)) < 1e-9)
            side = Element4D::AsCell(e);
    ASSERT_NE(side, nullptr);
    RunCommand(kCmdModeMeasure);
    const int angleMode = GetUnitSettings().GetAngleMode();
    GetUnitSettings().SetAngleMode(kAngleDegrees);
    ResetMeasurement();
    const Frame before = DrawAndRead(mPane);
    for (Cell4D* cell : {far, side})
    {
        Vert4D* spanning[4] = {};
        ASSERT_EQ(p->GetSpanningVerts(spanning, cell), 4);
        for (int i = 0; i < 4; ++i)
            UpdateMeasurement(GetCurrentPoly(), spanning[i]->mPos, i == 0 ? 0 : kMeasureExtend);
    }
    EXPECT_EQ(mScripted.services.statusText, "Items intersect, angle 90\xC2\xB0");
    const Frame after = DrawAndRead(mPane);
    ExpectAngleArmsDrawn(before, after);
    GetUnitSettings().SetAngleMode(angleMode);
    ResetMeasurement();
    CPolyView::SetMouseMode(kMouseModeSelect);
}

TEST_F(Polytope4DPaneTest, TumbleDragsTurnThroughAVertexAndWidenTheView)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    const double eye = GetEyeDistance4D();
    mPane->DragFieldOfView4D(0.0f, 20.0f);
    EXPECT_NEAR(GetEyeDistance4D(), (eye - 1.0) * std::pow(1.008, 20.0) + 1.0, 1e-12);
    char expected[64];
    std::snprintf(expected, sizeof expected, "4D projection FOV: %.1f degrees", GetFieldOfView4D());
    EXPECT_EQ(mScripted.services.statusText, expected);
    SetEyeDistance4D(eye);

    // Away from the model nothing is picked: the current vertex is turned through.
    Vert4D* vert = p->GetCurrentVert(true);
    ASSERT_NE(vert, nullptr);
    mPane->StartTurnThrough4D(63, 2, 2);
    Vec4D turned = vert->mPos;
    mPane->GetRotation4D().TransformInPlace(turned);
    turned.w = 0.0;
    Vec4Div(turned, Vec4Length(turned));
    EXPECT_TRUE(Vec4Equal(mPane->GetRotateThrough4DThrow().GetDirection(), turned, 1e-9));
}

namespace
{
TEST_F(Polytope4DPaneTest, TwoAdjacentCubesClickedInMeasurementModeMeasureARightAngle)
{
    Cell4D* far = CellFacing(false);
    ASSERT_NE(far, nullptr);
    DrawAndRead(mPane);
    const wxPoint onFar = FarCubeFacePixel(far);
    // A pixel on a side cube, found by picking across the pane; the measurement below is clicked.
    wxPoint onSide(-1, -1);
    const wxSize size = mPane->GetCanvas()->GetClientSize();
    for (int y = 8; y < size.y && onSide.x < 0; y += 8)
        for (int x = 8; x < size.x && onSide.x < 0; x += 8)
        {
            GetSelection4D() = Selection4D();
            Pick(kPickAnything, wxPoint(x, y));
            const Cell4D* cell = GetSelection4D().mCell;
            if (cell && std::fabs(Vec4Dot(cell->mPlane.n, far->mPlane.n)) < 1e-9)
                onSide = wxPoint(x, y);
        }
    ASSERT_GE(onSide.x, 0) << "no side cube in sight";
    GetSelection4D() = Selection4D();

    RunCommand(kCmdModeMeasure);
    const int angleMode = GetUnitSettings().GetAngleMode();
    GetUnitSettings().SetAngleMode(kAngleDegrees);
    ResetMeasurement();
    const Frame before = DrawAndRead(mPane);
    wxUIActionSimulator sim;
    int item = 0;
    for (const wxPoint at : {onFar, onSide})
    {
        sim.MouseMove(mPane->GetCanvas()->ClientToScreen(at));
        Pump();
        sim.KeyDown(WXK_SHIFT);
        Pump();
        sim.MouseClick(wxMOUSE_BTN_LEFT);
        // Each click makes an item of the cell's four spanning vertices.
        EXPECT_TRUE(PumpEventsUntil([&] { return GetPickedSets()[item].mCount == 4; })) << "click " << item;
        sim.KeyUp(WXK_SHIFT);
        Pump();
        sim.MouseMove(mPane->GetCanvas()->ClientToScreen(wxPoint(4, 4)));
        Pump();
        ++item;
    }
    EXPECT_EQ(mScripted.services.statusText, "Items intersect, angle 90\xC2\xB0");

    const Frame after = DrawAndRead(mPane);
    ExpectAngleArmsDrawn(before, after);
    GetUnitSettings().SetAngleMode(angleMode);
    ResetMeasurement();
    CPolyView::SetMouseMode(kMouseModeSelect);
}
}  // namespace

TEST_F(Polytope4DPaneTest, CellVertexFigureAndSectionPanesShowTheirElement)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    const struct
    {
        int type;
        const char* line;
        int verts, faces;  // of the model the pane converts into: a cube, a tetrahedron, a cube
    } cases[] = {
        {kViewTypeFace, "Cell type 1 of 1.  8 cells of this type.  Orientable", 8, 6},
        {kViewTypeVertexFigure, "Vertex type 1 of 1.  16 vertices of this type.", 4, 4},
        {kViewTypeSlice, "", 8, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        mPane->SetViewType(c.type, false);
        Pump();
        EXPECT_EQ(mPane->GetElementPaneLine4D(), c.line);
        EXPECT_EQ(std::string(mPane->GetPlaceholderText()), "");
        EXPECT_GT(ModelPixels(DrawAndRead(mPane)), 2000);
        std::unique_ptr<SimplePoly> model =
            CreateSimplePolyFromView(*GetCurrentPoly(), 0, nullptr, nullptr, static_cast<NewView*>(mPane));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->mNumVerts, c.verts);
        EXPECT_EQ(model->mNumFaces, c.faces);
        EXPECT_TRUE(model->mFlags & SimplePoly::kFrom4D);
    }
    EXPECT_TRUE(p->mCellMesh->IsValid());
    EXPECT_TRUE(p->mVertFigureMesh->IsValid());
    EXPECT_TRUE(p->mSectionMesh->IsValid());
    EXPECT_EQ(p->mCellMesh->mNumFaces, 6);
    EXPECT_EQ(p->mVertFigureMesh->mNumFaces, 4);
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
}

// With the stencil chosen, the element panes' lone convex faces go pushed back with their outlines
// drawn together after them: the picture is the one the offset method draws, faces shaded, edges and
// corners whole and the faces' numbers written, in the net, cell and vertex figure panes.
TEST_F(Polytope4DPaneTest, ElementPanesThroughTheStencilLookAsTheOffsetMethodDrawsThem)
{
    if (gStencilBits == 0)
        GTEST_SKIP() << "no stencil planes";
    const bool useStencil = gUseStencil, autoStencil = gAutoStencil;
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = false;
    options.mShowVerts = options.mShowEdges = true;
    options.mDefaultEdgeColor = ColorRGB{0.0f, 1.0f, 0.0f};
    options.mDefaultVertColor = ColorRGB{1.0f, 1.0f, 0.0f};
    float* text = GetRenderSettings().sceneTextColor;
    const std::vector<float> textBefore(text, text + 4);
    const float magenta[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    std::copy(magenta, magenta + 4, text);
    NewView::SetBackgroundColor(mPane, ColorRGB{0.0f, 0.0f, 0.0f});
    const auto edgePixels = [](const Frame& frame) {
        return frame.Count([](const unsigned char* p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; });
    };
    const auto textPixels = [](const Frame& frame) {
        return frame.Count([](const unsigned char* p) { return p[0] > 200 && p[1] < 60 && p[2] > 200; });
    };
    const int labels = options.mDiagnosticLabelFlags;
    const struct
    {
        int type, labels;
    } cases[] = {{kViewTypeNet2D, 0},
                 {kViewTypeFace, 0},
                 {kViewTypeVertexFigure, 0},
                 {kViewTypeNet2D, kDiagnosticFaceNumbers},
                 {kViewTypeFace, kDiagnosticFaceNumbers}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pane " << c.type << ", labels " << c.labels);
        options.mDiagnosticLabelFlags = c.labels;
        mPane->SetViewType(c.type, false);
        Pump();
        RunCommand(kCmdCoplanarOffset);
        const Frame offset = DrawAndRead(mPane);
        RunCommand(kCmdCoplanarStencil);
        ASSERT_TRUE(gUseStencil);
        const Frame stencil = DrawAndRead(mPane);
        ASSERT_EQ(stencil.rgb.size(), offset.rgb.size());
        int differ = 0;
        for (int y = 0; y < stencil.height; ++y)
            for (int x = 0; x < stencil.width; ++x)
            {
                int most = 0;
                for (int k = 0; k < 3; ++k)
                    most = std::max(most, std::abs(int(stencil.At(x, y)[k]) - int(offset.At(x, y)[k])));
                differ += most > 40;
            }
        const int lit = offset.CountLit(0, 0, offset.width, offset.height);
        EXPECT_GT(lit, 2000);
        EXPECT_LE(differ, lit / 50) << "of " << lit << " pixels drawn";
        const int edges = edgePixels(offset);
        EXPECT_GT(edges, 200);
        EXPECT_NEAR(edgePixels(stencil), edges, edges / 20);
        const int numbers = textPixels(offset);
        if (c.labels)
        {
            EXPECT_GT(numbers, 100);
        }
        EXPECT_NEAR(textPixels(stencil), numbers, numbers / 10);
    }
    std::copy(textBefore.begin(), textBefore.end(), text);
    options.mDiagnosticLabelFlags = labels;
    gUseStencil = useStencil;
    gAutoStencil = autoStencil;
}

// A type of a single element (a pyramid's base cell, its apex) is named in the singular: the
// tesseract's types are given one element each for the check.
TEST_F(Polytope4DPaneTest, AnElementTypeOfOneIsNamedInTheSingular)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    mPane->SetViewType(kViewTypeFace, false);
    Pump();
    ASSERT_TRUE(p->mCurrentCell && p->mCurrentCell->mType);
    const int32_t cells = p->mCurrentCell->mType->mCount;
    p->mCurrentCell->mType->mCount = 1;
    EXPECT_EQ(mPane->GetElementPaneLine4D(), "Cell type 1 of 1.  1 cell of this type.  Orientable");
    p->mCurrentCell->mType->mCount = cells;

    mPane->SetViewType(kViewTypeVertexFigure, false);
    Pump();
    ASSERT_TRUE(p->mCurrentVert && p->mCurrentVert->mType);
    const int32_t verts = p->mCurrentVert->mType->mCount;
    p->mCurrentVert->mType->mCount = 1;
    EXPECT_EQ(mPane->GetElementPaneLine4D(), "Vertex type 1 of 1.  1 vertex of this type.");
    p->mCurrentVert->mType->mCount = verts;
}

// With the shown cell selected the Cell pane still draws the cube lit in its colour, not as a flat
// white shape.
TEST_F(Polytope4DPaneTest, TheSelectedCellKeepsItsShadingInTheCellPane)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    mPane->SetViewType(kViewTypeFace, false);
    Pump();
    DrawAndRead(mPane);
    ASSERT_NE(p->mCurrentCell, nullptr);
    Cell4D::Select(p->mCurrentCell);
    ASSERT_EQ(GetSelection4D().mCell, p->mCurrentCell);
    const Frame frame = DrawAndRead(mPane);
    const unsigned char* bg = frame.At(0, 0);
    int model = 0, white = 0;
    std::set<int> shades;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const unsigned char* px = frame.At(x, y);
            if (std::abs(px[0] - bg[0]) + std::abs(px[1] - bg[1]) + std::abs(px[2] - bg[2]) <= 12)
                continue;
            ++model;
            white += px[0] > 235 && px[1] > 235 && px[2] > 235;
            shades.insert((px[0] + px[1] + px[2]) / 24);
        }
    ASSERT_GT(model, 2000);
    EXPECT_LT(white, model / 10) << white << " of " << model << " pixels white";
    EXPECT_GE(shades.size(), 3u) << "the faces are not told apart";
}

// F brings the camera to the projected vertices: all inside the pane, the outermost near its edge.
// T brings it to the shrunk cells as drawn: they then span at least half the pane's shorter side.
TEST_F(Polytope4DPaneTest, FitsFillThePaneWithTheProjection)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    mPane->Activate(true);
    // Vertices drawn are fitted as the cells are: every one stays in the pane.
    GetElementDisplayOptions().mShowVerts = true;
    RunCommand(kCmdFitView);
    Frame frame = DrawAndRead(mPane);
    const double half = 0.5 * std::min(frame.width, frame.height);
    double outermost = 0.0;
    for (Element4D* e = p->mFirstVert; e; e = e->next)
    {
        const wxPoint at = ClientPixel(Element4D::AsVert(e)->mPos);
        EXPECT_TRUE(InPane(at)) << at.x << ", " << at.y;
        outermost = std::max(outermost, std::hypot(at.x - 0.5 * frame.width, at.y - 0.5 * frame.height));
    }
    // The fit leaves room for any 4D turn: a vertex can come to the outline of the circumsphere,
    // which the fit puts at the pane's edge; cell-first, the nearest corners stand at 0.66 of it.
    EXPECT_GT(outermost, 0.6 * half) << "the outermost vertex is " << outermost << " from the middle";

    GetElementDisplayOptions().mShowVerts = false;
    RunCommand(kCmdTightFitView);
    frame = DrawAndRead(mPane);
    EXPECT_GE(DrawnSize(frame), int(half)) << "drawn over " << DrawnSize(frame) << " of " << frame.width << " x "
                                           << frame.height;
}

// F comes in to the cells as drawn, shrunk about their centres, not to the vertices that are not
// drawn: a star polychoron's spike tips reach far past its shrunk cells.
TEST_F(Polytope4DPaneTest, FitFillsThePaneWithTheShrunkCells)
{
    for (const char* model : {"", "15-Gax", "16-Gogishi"})
    {
        SCOPED_TRACE(*model ? model : "tesseract");
        if (*model)
        {
            ASSERT_NE(OpenModel(model), nullptr);
            LookAlongDiagonal();
        }
        mPane->Activate(true);
        RunCommand(kCmdFitView);
        const Frame frame = DrawAndRead(mPane);
        const int shorter = std::min(frame.width, frame.height);
        EXPECT_GE(DrawnSize(frame), shorter / 2) << "drawn over " << DrawnSize(frame) << " of " << shorter;
    }
}

// The kit style stands aside for a 4D model, so the pane draws the user's own picture: F fits that
// picture as it does with the style off, not the balls and rods the kit would have put at every vertex.
TEST_F(Polytope4DPaneTest, FitWithTheKitStyleOnFitsTheCellsAsDrawn)
{
    mPane->Activate(true);
    RunCommand(kCmdFitView);
    const int plain = DrawnSize(DrawAndRead(mPane));
    SetKitStyle(true, GetCurrentPoly());
    ASSERT_TRUE(IsKitStyle());
    RunCommand(kCmdFitView);
    const Frame frame = DrawAndRead(mPane);
    const int shorter = std::min(frame.width, frame.height);
    EXPECT_NEAR(DrawnSize(frame), plain, 3);
    EXPECT_GE(DrawnSize(frame), shorter / 2) << "drawn over " << DrawnSize(frame) << " of " << shorter;
}

// The kit's note on a pane it cannot draw in belongs to a 3D model: a 4D model, for which the kit
// stands aside, takes it away, whether it comes from the library or by redo, and the 3D model
// brought back by undo has it again.
TEST_F(Polytope4DPaneTest, KitNotesGoWhenA4DModelArrives)
{
    RunCommand(kCmdLayout4);
    Pump();
    mPane = Pane(0);
    CPolyView* section = Pane(1);
    ASSERT_NE(mPane, nullptr);
    ASSERT_NE(section, nullptr);
    mPane->Activate(true);
    ASSERT_NE(OpenModel("Cube"), nullptr);
    section->SetViewType(kViewTypeSlice, false);
    SetKitStyle(true, GetCurrentPoly());
    const std::string note = section->GetMessage();
    ASSERT_EQ(note, "Geomag-style not available in this view.");

    EnableTransitions(true);
    ClearUndoList();
    ASSERT_NE(OpenModel("Tesseract"), nullptr);
    ASSERT_NE(Polytope(), nullptr);
    EXPECT_EQ(section->GetMessage(), "") << "library open";
    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    ASSERT_EQ(Polytope(), nullptr);
    EXPECT_EQ(section->GetMessage(), note) << "undo";
    RunCommand(kCmdRedo);
    mDocument->FinishAllTransitions();
    ASSERT_NE(Polytope(), nullptr);
    EXPECT_EQ(section->GetMessage(), "") << "redo";
}

// With vertices and edges not drawn, a click where an edge would stand over the background picks
// nothing; once edges are drawn, the same click picks the edge there.
TEST_F(Polytope4DPaneTest, AClickOnTheBackgroundPicksNoElementThatIsNotDrawn)
{
    SetCellHidingMode4D(kCellHidingNone);
    GetElementDisplayOptions().mShowVerts = false;
    GetElementDisplayOptions().mShowEdges = false;
    mPane->Activate(true);
    RunCommand(kCmdFitView);
    const Frame frame = DrawAndRead(mPane);
    const unsigned char* bg = frame.At(0, 0);
    const auto background = [&](int x, int y) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
            {
                const int fx = x + dx, fy = frame.height - 1 - (y + dy);
                if (!frame.Inside(fx, fy))
                    return false;
                const unsigned char* p = frame.At(fx, fy);
                if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 12)
                    return false;
            }
        return true;
    };
    // The middle of an edge that the shrunk cells leave bare.
    Edge4D* bare = nullptr;
    wxPoint at;
    for (Element4D* e = Polytope()->mFirstEdge; e && !bare; e = e->next)
    {
        Edge4D* edge = Element4D::AsEdge(e);
        Vec4D middle;
        Vec4Add(middle, edge->mVerts[0]->mPos, edge->mVerts[1]->mPos);
        Vec4Scale(middle, 0.5);
        at = ClientPixel(middle);
        if (InPane(at) && background(at.x, at.y))
            bare = edge;
    }
    ASSERT_NE(bare, nullptr) << "every edge's middle is covered by a cell";
    GetSelection4D() = Selection4D();
    Pick(kPickAnything, at);
    EXPECT_EQ(GetSelection4D().mEdge, nullptr);
    EXPECT_EQ(GetSelection4D().mVert, nullptr);
    EXPECT_EQ(GetSelection4D().mCell, nullptr);

    GetElementDisplayOptions().mShowEdges = true;
    DrawAndRead(mPane);
    Pick(kPickAnything, at);
    EXPECT_NE(GetSelection4D().mEdge, nullptr);
}

// A Face pane that drew the cube's face caption draws the tesseract's cell line alone, not over it.
TEST_F(Polytope4DPaneTest, TheCellLineReplacesTheCaptionOfTheModelBefore)
{
    mPane->SetViewType(kViewTypeFace, false);
    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    ASSERT_EQ(GetCurrentPoly()->mPolytope, nullptr);
    DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetDiagramCaption().rfind("Face type 1 of 1.", 0), 0u) << mPane->GetDiagramCaption();

    RunCommand(kCmdRedo);
    mDocument->FinishAllTransitions();
    ASSERT_NE(Polytope(), nullptr);
    DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetDiagramCaption(), "");
    EXPECT_EQ(mPane->GetElementPaneLine4D(), "Cell type 1 of 1.  8 cells of this type.  Orientable");
}

TEST_F(Polytope4DPaneTest, ShiftRightClickNearACornerOfTheCellPaneSelectsItsVertex)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    mPane->SetViewType(kViewTypeFace, false);
    Pump();
    DrawAndRead(mPane);
    const RenderMesh& mesh = *p->mCellMesh;
    ASSERT_GT(mesh.mNumVerts, 0);
    // The corner drawn farthest from the middle stands alone there.
    const double scale = GetCurrentPoly()->mDisplayScale;
    const MeshVert* corner = nullptr;
    wxPoint at;
    double farthest = -1.0;
    for (int i = 0; i < mesh.mNumVerts; ++i)
    {
        Vec3D q, w;
        Vec3Scale(q, mesh.mVerts[size_t(i)].mPos, scale);
        mPane->ProjectToWindow(w, q);
        const wxPoint pixel(int(std::lround(w.x)), int(std::lround(w.y)));
        const double d = std::hypot(pixel.x - Middle().x, pixel.y - Middle().y);
        if (d > farthest)
        {
            farthest = d;
            corner = &mesh.mVerts[size_t(i)];
            at = pixel;
        }
    }
    ASSERT_NE(corner, nullptr);
    const Vert4D* vert = static_cast<const Vert4D*>(corner->mData);
    at.x += 2;
    at.y += 1;
    wxUIActionSimulator sim;
    sim.MouseMove(mPane->GetCanvas()->ClientToScreen(at));
    Pump();
    sim.KeyDown(WXK_SHIFT);
    Pump();
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpEventsUntil([&] { return GetSelection4D().mVert == vert; })) << "no vertex selected";
    sim.KeyUp(WXK_SHIFT);
    Pump();
}

TEST_F(Polytope4DPaneTest, AChosenSectionDirectionEndsTheAutomaticOneAndOutlivesAConstructionAndItsUndo)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    GetViewDisplayOptions().autoSectionDirection = true;
    const auto sectionNormal = [] {
        Vec4D n;
        GetSceneParameters().sliceMatrix.GetColumn(n, 3);
        return n;
    };
    const auto automaticTicked = [this] {
        mFrame->GetMenuBar()->UpdateMenus();
        const wxMenuItem* item = mFrame->GetMenuBar()->FindItem(kCmdSectionAutomatic);
        return item && item->IsChecked();
    };
    ASSERT_TRUE(automaticTicked());
    RunCommand(kCmdSectionVertexFirst);
    Vec4D vertexFirst;
    ASSERT_TRUE(p->GetVertexFirstDirection(vertexFirst));
    EXPECT_TRUE(Vec4Equal(sectionNormal(), vertexFirst, 1e-12));
    EXPECT_FALSE(GetViewDisplayOptions().autoSectionDirection);
    EXPECT_FALSE(automaticTicked());
    // The submenu marks the direction in force, and only that one.
    const auto ticked = [this](int command) {
        mFrame->GetMenuBar()->UpdateMenus();
        const wxMenuItem* item = mFrame->GetMenuBar()->FindItem(command);
        return item && item->IsCheckable() && item->IsChecked();
    };
    EXPECT_TRUE(ticked(kCmdSectionVertexFirst));
    for (int other : {kCmdSectionCellFirst, kCmdSectionFaceFirst, kCmdSectionEdgeFirst})
        EXPECT_FALSE(ticked(other)) << other;
    RunCommand(kCmdSectionCellFirst);
    EXPECT_TRUE(ticked(kCmdSectionCellFirst));
    EXPECT_FALSE(ticked(kCmdSectionVertexFirst));
    RunCommand(kCmdSectionVertexFirst);
    // A new model keeps the chosen direction, and so does going back to the old one.
    RunCommand(kCmdRectify4D);
    mDocument->FinishAllTransitions();
    ASSERT_NE(Polytope(), p);
    EXPECT_TRUE(Vec4Equal(sectionNormal(), vertexFirst, 1e-12));
    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    EXPECT_TRUE(Vec4Equal(sectionNormal(), vertexFirst, 1e-12));
    EXPECT_FALSE(automaticTicked());
}

TEST_F(Polytope4DPaneTest, SectionDirectionsFollowTheProjectionUntilAnotherIsChosen)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    SceneParameters& scene = GetSceneParameters();
    const auto sectionNormal = [&] {
        Vec4D n;
        scene.sliceMatrix.GetColumn(n, 3);
        return n;
    };
    RunCommand(kCmdSectionCellFirst);
    Vec4D expected;
    ASSERT_TRUE(p->GetCellFirstDirection(expected));
    EXPECT_TRUE(Vec4Equal(sectionNormal(), expected, 1e-12));
    EXPECT_FALSE(scene.sliceSameAsProj);

    RunCommand(kCmdSectionSameAsProjection);
    EXPECT_TRUE(scene.sliceSameAsProj);
    EXPECT_FALSE(GetViewDisplayOptions().autoSectionDirection);
    p->CreateCrossSection(nullptr);
    ASSERT_TRUE(p->mSectionMesh->IsValid());
    // A new projection direction moves the section and drops its mesh.
    RunCommand(kCmdProjectVertexFirst);
    ASSERT_TRUE(p->GetVertexFirstDirection(expected));
    EXPECT_TRUE(Vec4Equal(sectionNormal(), expected, 1e-12));
    EXPECT_FALSE(p->mSectionMesh->IsValid());

    // Another direction stops the following.
    RunCommand(kCmdSectionEdgeFirst);
    EXPECT_FALSE(scene.sliceSameAsProj);
    ASSERT_TRUE(p->GetEdgeFirstDirection(expected));
    EXPECT_TRUE(Vec4Equal(sectionNormal(), expected, 1e-12));
    const Vec4D edgeFirst = sectionNormal();
    RunCommand(kCmdProjectCellFirst);
    EXPECT_TRUE(Vec4Equal(sectionNormal(), edgeFirst, 0.0));

    // Selected First: the selected vertex before the current cell.
    Vert4D* vert = p->GetVert(5);
    Vert4D::Select(vert);
    RunCommand(kCmdSectionSelectedFirst);
    Vec4D d = vert->mPos;
    Vec4Div(d, Vec4Length(d));
    EXPECT_TRUE(Vec4Equal(sectionNormal(), d, 1e-12));
    Vert4D::Select(nullptr);
}

TEST_F(Polytope4DPaneTest, MeasuredItemFirstCutsAcrossTheItemThroughItsFirstPoint)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    SceneParameters& scene = GetSceneParameters();
    ResetMeasurement();
    RunCommand(kCmdSectionCellFirst);
    const double depth = scene.sliceRatio;
    RunCommand(kCmdSectionMeasuredFirst);
    const ScriptedServices::Call* info = mScripted.services.LastCall("MessageBox");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text, "Before selecting this menu item, please define a point,\nline, plane or hyperplane using "
                          "Measurement Mode.\n\nTo enter Measurement Mode, use\n\"Measurement Mode\"\nor its "
                          "matching toolbar button.");
    EXPECT_EQ(scene.sliceRatio, depth);

    // A point half-way to a vertex: the section across the vertex's direction, a quarter of the
    // way down the tesseract's extent from |v| to -|v| along it (the depth runs from the top).
    const Vert4D* vert = p->GetVert(5);
    ASSERT_NE(vert, nullptr);
    Vec4D half = vert->mPos;
    Vec4Scale(half, 0.5);
    UpdateMeasurement(GetCurrentPoly(), half, 0);
    RunCommand(kCmdSectionMeasuredFirst);
    Vec4D normal, expected = vert->mPos;
    Vec4Div(expected, Vec4Length(expected));
    scene.sliceMatrix.GetColumn(normal, 3);
    EXPECT_TRUE(Vec4Equal(normal, expected, 1e-12));
    EXPECT_NEAR(scene.sliceRatio, 0.25, 1e-12);
    Hyperplane plane;
    p->GetSectionHyperplane(plane);
    EXPECT_NEAR(HyperplaneDistance(plane, half), 0.0, 1e-12);

    // A measured cell: the direction Cell First gives, the section in the cell's hyperplane.
    ResetMeasurement();
    Cell4D* cell = p->GetCurrentCell(true);
    ASSERT_NE(cell, nullptr);
    Vert4D* spanning[4] = {};
    ASSERT_EQ(p->GetSpanningVerts(spanning, cell), 4);
    for (int i = 0; i < 4; ++i)
        UpdateMeasurement(GetCurrentPoly(), spanning[i]->mPos, i == 0 ? 0 : kMeasureExtend);
    scene.sliceSameAsProj = true;
    RunCommand(kCmdSectionMeasuredFirst);
    EXPECT_FALSE(scene.sliceSameAsProj);
    ASSERT_TRUE(p->GetCellFirstDirection(expected));
    scene.sliceMatrix.GetColumn(normal, 3);
    EXPECT_TRUE(Vec4Equal(normal, expected, 1e-12));
    p->GetSectionHyperplane(plane);
    for (int i = 0; i < cell->mNumVerts; ++i)
        EXPECT_NEAR(HyperplaneDistance(plane, cell->mVerts[i]->mPos), 0.0, 1e-12) << i;
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
    ResetMeasurement();
}

TEST_F(Polytope4DPaneTest, TheCellPaneDrawsTheMeasuredPointsOfItsHyperplaneOnly)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    mPane->SetViewType(kViewTypeFace, false);
    Pump();
    Cell4D* cell = p->GetCurrentCell(true);
    ASSERT_NE(cell, nullptr);
    RunCommand(kCmdModeMeasure);
    ASSERT_TRUE(CPolyView::IsMeasurementDisplayed());
    ResetMeasurement();
    DrawAndRead(mPane);  // the pane's first frame fits the view
    const Frame before = DrawAndRead(mPane);
    const double scale = GetCurrentPoly()->mDisplayScale;
    const auto pixelOf = [&](const Vec4D& p4) {
        Vec3D q, w;
        EXPECT_TRUE(MapIntoCellMesh(*cell, p4, q));
        Vec3Scale(q, q, scale);
        mPane->ProjectToWindow(w, q);
        return wxPoint(int(std::lround(w.x)), int(std::lround(w.y)));
    };
    const auto changedNear = [](const PaneFrame& a, const PaneFrame& b, wxPoint at) {
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const int x = at.x + dx, y = a.height - 1 - (at.y + dy);
                if (!a.Inside(x, y))
                    continue;
                const unsigned char* pa = a.At(x, y);
                const unsigned char* pb = b.At(x, y);
                n += pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2];
            }
        return n;
    };

    // Two corners of the cube far apart on the screen, measured as a line: drawn between them.
    const Vert4D* a = cell->mVerts[0];
    const Vert4D* b = nullptr;
    double longest = 0.0;
    for (int i = 0; i < cell->mNumVerts; ++i)
    {
        const wxPoint pa = pixelOf(a->mPos), pb = pixelOf(cell->mVerts[i]->mPos);
        if (std::hypot(pb.x - pa.x, pb.y - pa.y) > longest)
        {
            longest = std::hypot(pb.x - pa.x, pb.y - pa.y);
            b = cell->mVerts[i];
        }
    }
    ASSERT_NE(b, nullptr);
    UpdateMeasurement(GetCurrentPoly(), a->mPos, 0);
    UpdateMeasurement(GetCurrentPoly(), b->mPos, kMeasureExtend);
    ASSERT_EQ(GetPickedSets()[0].mCount, 2);
    const Frame line = DrawAndRead(mPane);
    Vec4D diagonal, quarter;
    Vec4Sub(diagonal, b->mPos, a->mPos);
    Vec4AddScaled(quarter, a->mPos, 0.25, diagonal);

    // The line's end moved off the cell's hyperplane: the pane drops it and the line, and draws
    // what it draws for the first corner alone.
    ResetMeasurement();
    UpdateMeasurement(GetCurrentPoly(), a->mPos, 0);
    const Frame corner = DrawAndRead(mPane);
    EXPECT_GT(changedNear(before, corner, pixelOf(a->mPos)), 0) << "the corner is not drawn";
    EXPECT_GT(changedNear(corner, line, pixelOf(quarter)), 0) << "no line between the corners";
    Vec4D off = b->mPos;
    Vec4AddScaledTo(off, -1.0, cell->mPlane.n);
    UpdateMeasurement(GetCurrentPoly(), off, kMeasureExtend);
    ASSERT_EQ(GetPickedSets()[0].mCount, 2);
    const Frame dropped = DrawAndRead(mPane);
    EXPECT_EQ(dropped.rgb, corner.rgb) << "something drawn of the point off the cell";
    ResetMeasurement();
    CPolyView::SetMouseMode(kMouseModeSelect);
}
// The tesseract's Morph Duals panes: by expansion it passes through the runcination on its way to
// the 16-cell, by sizing both stand at their own sizes half way, and title button 12 makes the
// morph shown a model with those counts. The morphs without a 4D form say so.
TEST_F(Polytope4DPaneTest, MorphPanesTurnTheTesseractIntoThe16Cell)
{
    const double savedRatio = GetSceneParameters().morphRatio;
    Poly* poly = GetCurrentPoly();
    ASSERT_NE(poly, nullptr);
    mPane->SetViewType(kViewTypeMorphWithRects, false);
    EXPECT_STREQ(mPane->GetPlaceholderText(), "");
    struct Case
    {
        double t;
        int v, e, f, c;
    };
    const Case kCases[] = {{0.0, 16, 32, 24, 8}, {0.5, 64, 192, 208, 80}, {1.0, 8, 24, 32, 16}};
    std::vector<PaneFrame> frames;
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.t);
        GetSceneParameters().morphRatio = k.t;
        frames.push_back(DrawAndRead(mPane));
        // The pane drew the morph of its ratio, which is kept for it.
        ASSERT_NE(poly->mMorphPolytope, nullptr);
        EXPECT_EQ(poly->mMorphRatio, k.t);
        const Polytope4D& m = *poly->mMorphPolytope;
        EXPECT_EQ(m.mNumVerts, k.v);
        EXPECT_EQ(m.mNumEdges, k.e);
        EXPECT_EQ(m.mNumFaces, k.f);
        EXPECT_EQ(m.mNumCells, k.c);
    }
    // Each ratio draws another picture.
    for (size_t i = 1; i < frames.size(); ++i)
    {
        ASSERT_EQ(frames[i].rgb.size(), frames[0].rgb.size());
        size_t differing = 0;
        for (size_t b = 0; b < frames[0].rgb.size(); b += 3)
            differing += std::abs(int(frames[i].rgb[b]) - int(frames[i - 1].rgb[b])) > 12;
        EXPECT_GT(differing, 500u) << i;
    }

    GetSceneParameters().morphRatio = 0.5;
    mPane->SetViewType(kViewTypeMorphTiltQuads, false);
    DrawAndRead(mPane);
    ASSERT_NE(poly->mDualMorphPolytope, nullptr);
    EXPECT_EQ(poly->mDualMorphPolytope->mNumCells, 64);

    mPane->SetViewType(kViewTypeMorphWithRects, false);
    EXPECT_TRUE(mPane->OnTitleButton(0, kTitleMakeBase4D, 0));
    mDocument->FinishAllTransitions();
    Polytope4D* made = Polytope();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mNumVerts, 64);
    EXPECT_EQ(made->mNumEdges, 192);
    EXPECT_EQ(made->mNumFaces, 208);
    EXPECT_EQ(made->mNumCells, 80);
    RunCommand(kCmdUndo);
    mDocument->FinishAllTransitions();
    ASSERT_NE(Polytope(), nullptr);
    EXPECT_EQ(Polytope()->mNumCells, 8);

    mPane->SetViewType(kViewTypeMorphSizing, false);
    DrawAndRead(mPane);
    EXPECT_TRUE(mPane->OnTitleButton(0, kTitleMakeBase4D, 0));
    mDocument->FinishAllTransitions();
    made = Polytope();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mNumVerts, 24);
    EXPECT_EQ(made->mNumCells, 24);
    EXPECT_EQ(made->GetNumParts(), 2);

    for (int type : {kViewTypeMorphTruncating, kViewTypeMorphAugmentation, kViewTypeMorphTiltTris})
    {
        mPane->SetViewType(type, false);
        EXPECT_STREQ(mPane->GetPlaceholderText(), "This morph is not available for 4D polytopes.");
    }
    GetSceneParameters().morphRatio = savedRatio;
}

// Color/Hide Cells mode: the current cell is the pattern; Ctrl+click paints the cell clicked,
// Shift+click every cell of its type; a see-through pattern passes its opacity on, a hidden one hides.
TEST_F(Polytope4DPaneTest, ColorHideCellsModePaintsSeeThroughAndHidesLikeTheCurrentCell)
{
    Polytope4D* p = Polytope();
    Cell4D* far = CellFacing(false);
    Cell4D* near = CellFacing(true);
    ASSERT_TRUE(p && far && near);
    RunCommand(kCmdModeColorFaces);
    ASSERT_EQ(GetMouseMode(), kMouseModeColorFaces);
    DrawAndRead(mPane);
    const wxPoint onFar = FarCubeFacePixel(far);
    const auto makePattern = [&](uint32_t color) {
        GetSelection4D() = Selection4D();
        Cell4D::MakeCurrent(near);
        Cell4D::SetColor(near, color);
        ASSERT_EQ(p->GetCurrentCell(false), near);
    };
    std::vector<uint32_t> before;
    for (Element4D* e = p->mFirstCell; e; e = e->next)
        before.push_back(e->mColor);

    makePattern(0x123456);
    const int steps = GetUndoStepCount();
    ClickWith(mPane, WXK_CONTROL, onFar, wxMOUSE_BTN_LEFT, [&] { return far->mColor == 0x123456u; });
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    for (Element4D* e = p->mFirstCell; e; e = e->next)
    {
        if (e != far && e != near)
        {
            EXPECT_EQ(e->mColor, before[size_t(Cell4D::GetIndex(Element4D::AsCell(e)))]) << "cell " << e->mIndex;
        }
    }

    makePattern(0x0A0B0C);
    near->SetOpacity(0.5f);
    ClickWith(mPane, WXK_SHIFT, onFar, wxMOUSE_BTN_LEFT, [&] { return far->mColor == 0x0A0B0Cu; });
    int painted = 0;
    for (Cell4D* c = far->mType->mFirst; c; c = c->mNextOfType, ++painted)
    {
        EXPECT_EQ(c->mColor, 0x0A0B0Cu) << "cell " << c->mIndex;
        EXPECT_FLOAT_EQ(c->mOpacity, 0.5f) << "cell " << c->mIndex;
    }
    EXPECT_EQ(painted, far->mType->mCount);

    near->SetOpacity(1.0f);
    makePattern(0x0A0B0C);
    Cell4D::SetHidden(near, true);
    ClickWith(mPane, WXK_CONTROL, onFar, wxMOUSE_BTN_LEFT, [&] { return (far->mFlags & Element4D::kHidden) != 0; });
    Cell4D::SetHidden(near, false);
}

namespace
{
// Every element's colour, hidden mark and opacity: the polytope's, then its dual's when asked and built.
struct Look4D
{
    std::vector<uint32_t> colors;
    std::vector<uint32_t> hidden;
    std::vector<float> opacities;
    bool operator==(const Look4D&) const = default;
};

Look4D LookOf4D(Polytope4D& p, bool withDual)
{
    Look4D look;
    for (Polytope4D* side : {&p, withDual ? p.GetDualIfBuilt() : nullptr})
    {
        if (!side)
            continue;
        for (Element4D* list : {side->mFirstVert, side->mFirstEdge, side->mFirstFace, side->mFirstCell})
            for (Element4D* e = list; e; e = e->next)
            {
                look.colors.push_back(e->mColor);
                look.hidden.push_back(e->mFlags & Element4D::kHidden);
                look.opacities.push_back(Element4D::IsCell(e)   ? Element4D::AsCell(e)->mOpacity
                                         : Element4D::IsVert(e) ? Element4D::AsVert(e)->mOpacity
                                                                : 1.0f);
            }
    }
    return look;
}

// The cell a model file made see-through, in a colour of its own.
void MakeSeeThrough(Cell4D* cell)
{
    Cell4D::SetColor(cell, 0x0A0B0C);
    cell->SetOpacity(0.5f);
}
}  // namespace

// The road of a user hiding and painting cells: Ctrl+H hides a cell, the Color/Hide Cells mode paints
// a cell see-through like a see-through cell and then hides it like a hidden one. Each is one step,
// named in the Edit menu; Ctrl+Z goes back step by step to the model as it was before each, Ctrl+R
// forward again, and all the way back is the tesseract as a fresh make gives it.
TEST_F(Polytope4DPaneTest, HidingAndSeeThroughAreUndoneAndRedoneStepByStep)
{
    Polytope4D* p = Polytope();
    Cell4D* far = CellFacing(false);
    Cell4D* near = CellFacing(true);
    ASSERT_TRUE(p && far && near);
    Cell4D* side = nullptr;
    for (Element4D* e = p->mFirstCell; e && !side; e = e->next)
        if (e != far && e != near)
            side = Element4D::AsCell(e);
    ASSERT_NE(side, nullptr);
    MakeSeeThrough(near);
    ClearUndoList();
    RunCommand(kCmdModeColorFaces);
    DrawAndRead(mPane);
    const wxPoint onFar = FarCubeFacePixel(far);
    const auto undoLabel = [this] {
        mFrame->GetMenuBar()->UpdateMenus();
        return mFrame->GetMenuBar()->FindItem(kCmdUndo)->GetItemLabel().utf8_string();
    };
    const auto press = [](char key, const std::function<bool()>& done) {
        wxTheApp->ProcessIdle();
        wxUIActionSimulator sim;
        sim.Char(key, wxMOD_CONTROL);
        return PumpEventsUntil(done);
    };
    std::vector<Look4D> looks{LookOf4D(*p, true)};
    std::vector<std::string> labels;
    mPane->GetCanvas()->SetFocus();
    Pump();

    GetSelection4D() = Selection4D();
    Cell4D::MakeCurrent(side);
    EXPECT_TRUE(press('h', [&] { return (side->mFlags & Element4D::kHidden) != 0; })) << "Ctrl+H";
    looks.push_back(LookOf4D(*p, true));
    labels.push_back(undoLabel());

    Cell4D::MakeCurrent(near);
    ClickWith(mPane, WXK_CONTROL, onFar, wxMOUSE_BTN_LEFT, [&] { return far->mOpacity == 0.5f; });
    EXPECT_EQ(far->mColor, 0x0A0B0Cu);
    looks.push_back(LookOf4D(*p, true));
    labels.push_back(undoLabel());

    Cell4D::MakeCurrent(side);
    ClickWith(mPane, WXK_CONTROL, onFar, wxMOUSE_BTN_LEFT, [&] { return (far->mFlags & Element4D::kHidden) != 0; });
    looks.push_back(LookOf4D(*p, true));
    labels.push_back(undoLabel());

    EXPECT_EQ(GetUndoStepCount(), 3);
    const std::vector<std::string> named = {"&Undo Show/Hide\tCtrl+Z", "&Undo Color Change\tCtrl+Z",
                                            "&Undo Show/Hide\tCtrl+Z"};
    EXPECT_EQ(labels, named);
    for (size_t i = 1; i < looks.size(); ++i)
        ASSERT_NE(looks[i], looks[i - 1]) << "step " << i << " changed nothing";

    for (size_t i = looks.size() - 1; i > 0; --i)
    {
        SCOPED_TRACE("undo of step " + std::to_string(i));
        EXPECT_TRUE(press('z', [&] { return LookOf4D(*p, true) == looks[i - 1]; }));
        EXPECT_EQ(LookOf4D(*p, true), looks[i - 1]);
    }
    for (size_t i = 1; i < looks.size(); ++i)
    {
        SCOPED_TRACE("redo of step " + std::to_string(i));
        EXPECT_TRUE(press('r', [&] { return LookOf4D(*p, true) == looks[i]; }));
        EXPECT_EQ(LookOf4D(*p, true), looks[i]);
    }
    for (size_t i = looks.size() - 1; i > 0; --i)
        press('z', [&] { return LookOf4D(*p, true) == looks[i - 1]; });
    const Look4D undone = LookOf4D(*p, false);
    const int nearIndex = Cell4D::GetIndex(near);

    ASSERT_NE(OpenModel("Cube"), nullptr);
    RunCommand(kCmdCreate4DPrism);
    mDocument->FinishAllTransitions();
    ASSERT_NE(Polytope(), nullptr);
    MakeSeeThrough(Polytope()->GetCell(nearIndex));
    EXPECT_EQ(LookOf4D(*Polytope(), false), undone);
}
}  // namespace polytope_4d_pane_test

namespace polytope_4d_pane_test
{
namespace
{
// A turn of the x and y axes towards w, as a Shift+drag gives.
Mat4 TurnTowardsW(double a, double b)
{
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    Mat4 xw, yw, turn;
    xw.SetRows(Vec4D{ca, 0, 0, -sa}, Vec4D{0, 1, 0, 0}, Vec4D{0, 0, 1, 0}, Vec4D{sa, 0, 0, ca});
    yw.SetRows(Vec4D{1, 0, 0, 0}, Vec4D{0, cb, 0, -sb}, Vec4D{0, 0, 1, 0}, Vec4D{0, sb, 0, cb});
    Mat4Mul(turn, xw, yw);
    return turn;
}

bool SameMatrix(const Mat4& a, const Mat4& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > 1e-12)
            return false;
    return true;
}
}  // namespace

// Undo of a 4D construction gives back every view state the step changed: the model pane's 4D turn,
// the slice's turn, the size, and the tesseract drawn where it was before (each vertex on its pixel).
TEST_F(Polytope4DPaneTest, UndoOfA4DConstructionGivesBackTheTurnsAndTheFraming)
{
    const int commands[] = {kCmdTruncate4D, kCmdRectify4D};
    for (int command : commands)
    {
        SCOPED_TRACE(command);
        mPane->Activate(true);
        Mat4 turned;
        Mat4Mul(turned, TurnTowardsW(0.5, 0.3), mPane->GetRotation4D());
        mPane->SetRotation4D(turned);
        SetSliceFromRotation4D(TurnTowardsW(-0.4, 0.7));
        DrawAndRead(mPane);
        const Mat4 slice = GetSceneParameters().sliceMatrix;
        const double scale = GetUnitSettings().GetScale();
        std::vector<wxPoint> before;
        for (Element4D* e = Polytope()->mFirstVert; e; e = e->next)
            before.push_back(ClientPixel(Element4D::AsVert(e)->mPos));
        ASSERT_EQ(before.size(), 16u);

        ClearUndoList();
        RunCommand(command);
        mDocument->FinishAllTransitions();
        DrawAndRead(mPane);
        ASSERT_NE(Polytope()->mNumVerts, 16);
        RunCommand(kCmdUndo);
        mDocument->FinishAllTransitions();
        DrawAndRead(mPane);
        ASSERT_EQ(Polytope()->mNumVerts, 16);

        EXPECT_TRUE(SameMatrix(mPane->GetRotation4D(), turned)) << "the model pane's 4D turn";
        EXPECT_TRUE(SameMatrix(GetSceneParameters().sliceMatrix, slice)) << "the slice's turn";
        EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), scale);
        size_t i = 0;
        for (Element4D* e = Polytope()->mFirstVert; e; e = e->next, ++i)
        {
            const wxPoint at = ClientPixel(Element4D::AsVert(e)->mPos);
            // The same vertices, in any order: the nearest of the drawing before.
            int nearest = 1 << 30;
            for (const wxPoint& p : before)
                nearest = std::min(nearest, std::abs(p.x - at.x) + std::abs(p.y - at.y));
            EXPECT_LE(nearest, 2) << "vertex " << i << " at " << at.x << ", " << at.y;
        }
    }
}
}  // namespace polytope_4d_pane_test
