// The View menu on the model panes: view types and their marks, base and dual, the axis and
// selection orientations, the typed rotations, the fits and the orthogonal projection.

#include "document/ModelRecord.h"
#include "kernel/Mat4.h"
#include "kernel/Tolerance.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "platform/CommandIds.h"
#include "platform/MenuPictureChecks.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"
#include "render/ViewSnapshot.h"
#include "view/PaneFixture.h"
#include "view/PolyCaptionWnd.h"
#include "view/ViewOrientation.h"

#include <wx/menu.h>

#include <cmath>
#include <memory>
#include <string>

namespace view_menu_test
{
namespace
{
using ViewMenuTest = PaneFixture;

// What an update event leaves behind for one command. UpdateOf fills it, so that greying, marks
// and names can be checked without opening a menu.
struct UpdateState
{
    bool enabled = false;
    bool checked = false;
    std::string text;
};

UpdateState UpdateOf(wxWindow* frame, int id)
{
    wxUpdateUIEvent update(id);
    update.SetEventObject(frame);
    frame->ProcessWindowEvent(update);
    UpdateState state;
    // An event that no handler answers leaves a wx menu item as it is, so it counts as enabled
    // here. A true does not prove that a handler ran, while a false does.
    state.enabled = update.GetSetEnabled() ? update.GetEnabled() : true;
    state.checked = update.GetSetChecked() && update.GetChecked();
    state.text = update.GetSetText() ? wxStripMenuCodes(update.GetText()).ToStdString() : std::string();
    return state;
}

// Compares component by component. Callers pass a tolerance of 0.0 where a vector must be left
// alone or copied exactly, and a small one where it is computed, so a camera rebuilt with rounding
// fails the strict form.
void ExpectVecNear(const Vec3D& a, const Vec3D& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The loops over this table see only what is listed, so a new view type command has to be added by
// hand. Its 23 entries agree with the item count that the caption menu test expects.
constexpr int kViewTypeCommandIds[] = {
    kCmdViewBasePolyhedron, kCmdViewDualPolyhedron,    kCmdViewBaseAndDual,        kCmdViewBaseStellation,
    kCmdViewDualStellation, kCmdViewPreviewFaceting,   kCmdViewFace,               kCmdViewStellationFace,
    kCmdViewStellationDiagram, kCmdViewCellDiagram,    kCmdViewVertexFigure,       kCmdViewFacetingDiagram,
    kCmdViewCrossSection,   kCmdViewUnfoldedNet,       kCmdViewFoldingNet,         kCmdMorphBySizing,
    kCmdMorphByTruncation,  kCmdMorphByAugmentation,   kCmdMorphByExpansion,       kCmdMorphByTiltingQuads,
    kCmdMorphByTiltingTriangles, kCmdMorphByTiltingToCompound, kCmdMorphByTiltingToRectify};
}  // namespace

// The null group forces the fallback. Crossing with the coordinate axis that d has least of keeps
// the product well away from zero, since that axis is the farthest from being parallel to d.
TEST(ViewOrientationTest, ChooseUpVectorWithoutAUsableAxisCrossesTheSmallestCoordinateAxis)
{
    // Smallest is meant by magnitude. By signed value y = -0.8 would win here, and d x (0, 1, 0) =
    // (0, 0, 0.6) would come out instead. Both inputs have unit length and a zero component, so
    // the expected vectors have unit length too.
    const Vec3D d{0.6, -0.8, 0.0};
    // The smallest component is z: d x (0, 0, 1) = (-0.8, -0.6, 0).
    ExpectVecNear(ChooseUpVector(d, nullptr), Vec3D{-0.8, -0.6, 0.0}, 1e-15);
    // The smallest component is x: d x (1, 0, 0) = (0, 0.8, -0.6).
    ExpectVecNear(ChooseUpVector(Vec3D{0.0, 0.6, 0.8}, nullptr), Vec3D{0.0, 0.8, -0.6}, 1e-15);
}

TEST(ViewOrientationTest, ExportOrientationAxisNamesTheClassOfTheLookDownAndSitOnCodes)
{
    // Indexed by code. Codes 2, 3, 4 give the axis classes 0, 1, 2 and codes 6, 7, 8 give the same
    // classes again; the others name no axis and give -1. The loop's bound of 10 has to follow the
    // length of the table.
    const int expected[] = {-1, -1, 0, 1, 2, -1, 0, 1, 2, -1, -1};
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(ExportOrientationAxis(code), expected[code]) << code;
    EXPECT_EQ(ExportOrientationAxis(-1), -1);
}

TEST_F(ViewMenuTest, TheViewTypeItemsMarkThePaneTypeAndSwitchIt)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    for (int id : kViewTypeCommandIds)
    {
        const int code = ViewTypeOfCommand(id);
        SCOPED_TRACE(GetViewTypeName(code));
        ASSERT_NE(code, kViewTypeNone);
        RunCommand(id);
        EXPECT_EQ(pane->GetViewType(), code);
        // Asks for the marks of all the listed commands after each switch, 23 times 23 updates.
        // This finds a mark that stays behind on the previous type as well as two commands that
        // claim the same type.
        for (int other : kViewTypeCommandIds)
            EXPECT_EQ(UpdateOf(mFrame, other).checked, other == id) << other;
    }
    RunCommand(kCmdViewBasePolyhedron);
    EXPECT_EQ(pane->GetViewType(), kViewTypePoly);
}

TEST_F(ViewMenuTest, TheAxisItemsAreNamedAfterTheGroupAndGreyedForAMissingClass)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    Pane(0)->Activate(true);
    EXPECT_EQ(UpdateOf(mFrame, kCmdLookDownAxis0).text, "Look Down 5-fold Axis");
    EXPECT_TRUE(UpdateOf(mFrame, kCmdSitOnAxis2).enabled);

    // The square pyramid's group has two axis classes: the two ends of its 4-fold axis.
    Poly* pyramid = OpenModel("Square Pyramid");
    ASSERT_NE(pyramid, nullptr);
    ASSERT_NE(pyramid->GetSymGroup(), nullptr);
    EXPECT_EQ(UpdateOf(mFrame, kCmdLookDownAxis0).text, "Look Down 4-fold Axis");
    EXPECT_TRUE(UpdateOf(mFrame, kCmdSitOnAxis0).enabled);
    std::string fallback;
    // GetAxisText returns false for a class the group lacks but still writes a usable text.
    // Classes count from 0, so class 2 becomes the "3rd" axis. The greyed menu item below has to
    // carry this same text.
    EXPECT_FALSE(SymGroup::GetAxisText(pyramid->GetSymGroup(), fallback, "Look Down", 2));
    EXPECT_EQ(fallback, "Look Down 3rd Axis");
    const UpdateState look = UpdateOf(mFrame, kCmdLookDownAxis2);
    EXPECT_FALSE(look.enabled);
    EXPECT_EQ(look.text, fallback);
    EXPECT_FALSE(UpdateOf(mFrame, kCmdSitOnAxis2).enabled);
    EXPECT_TRUE(UpdateOf(mFrame, kCmdSitOnAxis1).enabled);
    // Nothing happens when the command comes anyway.
    const Vec3D up = Pane(0)->GetUp();
    EXPECT_FALSE(Pane(0)->SitOnAxis(2, true));
    ExpectVecNear(Pane(0)->GetUp(), up, 0.0);
}

// A flat pane active greys the axis items, and they still name the model's axes.
TEST_F(ViewMenuTest, TheAxisItemsKeepTheirNamesGreyedInAFlatPane)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    Pane(0)->SetViewType(kViewTypeNet2D, false);
    Pane(0)->Activate(true);
    const struct
    {
        int id;
        const char* text;
    } cases[] = {{kCmdLookDownAxis0, "Look Down 5-fold Axis"}, {kCmdSitOnAxis0, "Sit On 5-fold Axis"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const UpdateState state = UpdateOf(mFrame, c.id);
        EXPECT_FALSE(state.enabled);
        EXPECT_EQ(state.text, c.text);
    }
}

TEST_F(ViewMenuTest, LookAtSelectedVertexOfTheCubeFacesItWithATwoFoldAxisUp)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    DrawAndRead(pane);
    FaceVert* vertex = poly->mVerts.mFirst;
    ASSERT_NE(vertex, nullptr);
    poly->SelectFace(vertex, true);
    const double distance = Vec3Length(pane->GetEye());

    RunCommand(kCmdLookAtSelected);
    Vec3D z = vertex->mPoint;
    Vec3Normalize(z);
    ExpectVecNear(pane->GetBackward(), z, 1e-12);
    // A cube vertex lies on a 3-fold axis: (±1, ±1, ±1)/√3.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(std::fabs(z[k]), 1.0 / std::sqrt(3.0), 1e-12);
    const Vec3D& y = pane->GetUp();
    // Up must be perpendicular to the view. For a vertex along (1, 1, 1) the 2-fold axis along (1,
    // -1, 0) fits: 1 - 1 + 0 = 0. No 3-fold or 4-fold axis of the cube is perpendicular to that
    // direction, which is why the order found below has to be 2.
    EXPECT_NEAR(Vec3Dot(y, z), 0.0, 1e-12);
    EXPECT_NE(poly->GetSymGroup()->FindAxisByAbsDir(y), nullptr);
    const SymAxisSet* set = poly->GetSymGroup()->FindAxisByAbsDir(y);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mOrder, 2);
    EXPECT_NEAR(Vec3Length(pane->GetEye()), distance, 1e-9);

    // Sitting on it puts the vertex straight down.
    RunCommand(kCmdSitOnSelected);
    ExpectVecNear(pane->GetUp(), Vec3D{-z.x, -z.y, -z.z}, 1e-12);
    EXPECT_NEAR(Vec3Length(pane->GetEye()), distance, 1e-9);
}

// One command takes two routes. A type that serves both sides stays and the model's mShowDual
// flips; a type bound to one side is exchanged for its counterpart, and mShowDual then follows the
// new type of the active pane.
TEST_F(ViewMenuTest, DualOfCurrentViewSwapsTheTypeOrTheModelSide)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    pane->SetViewType(kViewTypeFace, false);
    const bool side = poly->mShowDual;
    RunCommand(kCmdDualOfCurrentView);
    EXPECT_EQ(pane->GetViewType(), kViewTypeFace);
    EXPECT_EQ(poly->mShowDual, !side);

    // The swap of a one-sided type does not toggle the side itself: the model shows the side of
    // the active pane, as after any type switch.
    pane->SetViewType(kViewTypeDualStellation, false);
    ASSERT_TRUE(poly->mShowDual);
    RunCommand(kCmdDualOfCurrentView);
    EXPECT_EQ(pane->GetViewType(), kViewTypeUniStellation);
    EXPECT_FALSE(poly->mShowDual);
    RunCommand(kCmdDualOfCurrentView);
    EXPECT_EQ(pane->GetViewType(), kViewTypeDualStellation);
    EXPECT_TRUE(poly->mShowDual);
}

TEST_F(ViewMenuTest, DualAllViewsSwapsTheOtherPaneAndFlipsTheSideOnce)
{
    mFrame->SetLayout(kLayout2);
    Pump();
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    CPolyView* base = Pane(0);
    CPolyView* face = Pane(1);
    ASSERT_NE(face, nullptr);
    base->SetViewType(kViewTypePoly, false);
    face->SetViewType(kViewTypeFace, false);
    face->Activate(true);
    const bool side = poly->mShowDual;
    RunCommand(kCmdDualAllViews);
    EXPECT_EQ(base->GetViewType(), kViewTypeDual);
    EXPECT_EQ(face->GetViewType(), kViewTypeFace);
    // The base pane changes to dual and the face pane keeps its type, yet the model has one side
    // flag for both. A toggle for each pane would flip it twice and end where it began.
    EXPECT_EQ(poly->mShowDual, !side);
}

TEST_F(ViewMenuTest, RotatePromptsRememberTheirOwnAngleAndTurnTheCameraBack)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    // The angles are remembered outside the pane, one for each axis, with 0, 1, 2 for x, y, z.
    // Setting them first makes the test independent of earlier ones; the loop at the end puts them
    // back for later ones.
    for (int axis = 0; axis < 3; ++axis)
        RememberedRotateAngle(axis) = 90.0f;
    mScripted.services.promptStarts.clear();

    RunCommand(kCmdRotateAroundX);  // OK on the offered 90
    // Turning the camera by -90 about x brings its up axis to where the z axis pointed.
    ExpectVecNear(pane->GetUp(), Vec3D{0, 0, -1}, 1e-12);
    // The pushed text answers one prompt. The offered values run 90 (accepted), 90 (30 typed over
    // it), 30 (accepted), then 90 for y and 90 for z, because the typed 30 belongs to x alone.
    mScripted.services.PushText("30");
    RunCommand(kCmdRotateAroundX);
    RunCommand(kCmdRotateAroundX);
    RunCommand(kCmdRotateAroundY);
    RunCommand(kCmdRotateAroundZ);
    ASSERT_EQ(mScripted.services.promptStarts.size(), 5u);
    EXPECT_EQ(mScripted.services.promptStarts[0], "90");
    EXPECT_EQ(mScripted.services.promptStarts[1], "90");
    EXPECT_EQ(mScripted.services.promptStarts[2], "30");
    EXPECT_EQ(mScripted.services.promptStarts[3], "90");
    EXPECT_EQ(mScripted.services.promptStarts[4], "90");
    // The prompt names its axis and unit.
    ASSERT_NE(mScripted.services.LastCall("Prompt"), nullptr);
    EXPECT_EQ(mScripted.services.LastCall("Prompt")->text, "Rotate view around the Z axis by what angle (degrees)?");

    // A cancelled prompt leaves the camera alone.
    const Vec3D up = pane->GetUp();
    mScripted.services.PushText("45", false);
    RunCommand(kCmdRotateAroundZ);
    ExpectVecNear(pane->GetUp(), up, 0.0);
    for (int axis = 0; axis < 3; ++axis)
        RememberedRotateAngle(axis) = 90.0f;
}

TEST_F(ViewMenuTest, OrthogonalViewIsGreyedInDiagramsAndFollowedByLockedPanes)
{
    mFrame->SetLayout(kLayout2);
    Pump();
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* first = Pane(0);
    CPolyView* second = Pane(1);
    ASSERT_NE(second, nullptr);
    first->SetViewType(kViewTypeFace, false);
    first->Activate(true);
    EXPECT_FALSE(UpdateOf(mFrame, kCmdOrthogonalView).enabled);

    first->SetViewType(kViewTypePoly, false);
    second->SetViewType(kViewTypeDual, false);
    DrawAndRead(first);
    DrawAndRead(second);
    OpenGLView::ViewsLocked() = true;
    RunCommand(kCmdOrthogonalView);
    EXPECT_TRUE(first->IsOrthogonal());
    EXPECT_TRUE(UpdateOf(mFrame, kCmdOrthogonalView).checked);
    EXPECT_TRUE(second->IsOrthogonal());
    ExpectVecNear(second->GetEye(), first->GetEye(), 0.0);
    ExpectVecNear(second->GetUp(), first->GetUp(), 0.0);
}

TEST_F(ViewMenuTest, OrthogonalOnAndOffKeepsTheApparentSize)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    // Draws a fresh frame and gives the distance between the first and last pixel columns that
    // contain a lit pixel. lo and hi start crossed over, so an empty frame 200 pixels wide gives
    // -1 - 200 = -201, which the check for more than 10 rejects.
    const auto extent = [&] {
        const PaneFrame frame = DrawAndRead(pane);
        int lo = frame.width, hi = -1;
        for (int x = 0; x < frame.width; ++x)
            if (frame.CountLit(x, 0, x + 1, frame.height) > 0)
            {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        return hi - lo;
    };
    const int before = extent();
    ASSERT_GT(before, 10);
    RunCommand(kCmdOrthogonalView);
    ASSERT_TRUE(pane->IsOrthogonal());
    RunCommand(kCmdOrthogonalView);
    EXPECT_FALSE(pane->IsOrthogonal());
    EXPECT_NEAR(extent(), before, 2);
}

TEST_F(ViewMenuTest, FitAllActsOnEveryPaneAndDefaultOrientationPutsTheAxesBack)
{
    mFrame->SetLayout(kLayout2);
    Pump();
    ASSERT_NE(OpenModel("Cube"), nullptr);
    Pane(0)->Activate(true);
    DrawAndRead(Pane(0));
    DrawAndRead(Pane(1));
    RunCommand(kCmdFitAllViews);
    EXPECT_EQ(Pane(0)->GetPendingFit(), 1);
    EXPECT_EQ(Pane(1)->GetPendingFit(), 1);
    RunCommand(kCmdTightFitView);
    // A fit waits as a code until the next frame: 1 for the ordinary fit, 3 for the tight one. No
    // frame is drawn in between, so the 3 replaces the 1 that was waiting.
    EXPECT_EQ(Pane(0)->GetPendingFit(), 3);

    Pane(0)->RotateView(1, 40.0);
    RunCommand(kCmdDefaultOrientation);
    ExpectVecNear(Pane(0)->GetRight(), Vec3D{1, 0, 0}, 0.0);
    ExpectVecNear(Pane(0)->GetUp(), Vec3D{0, 1, 0}, 0.0);
    ExpectVecNear(Pane(0)->GetBackward(), Vec3D{0, 0, 1}, 0.0);
    EXPECT_EQ(Pane(0)->GetPendingFit(), 1);
}

TEST_F(ViewMenuTest, FullScreenGoesAndComesBack)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    RunCommand(kCmdFullScreen);
    EXPECT_TRUE(pane->IsFullScreen());
    Pump();
    RunCommand(kCmdFullScreen);
    EXPECT_FALSE(pane->IsFullScreen());
    Pump();
}

TEST_F(ViewMenuTest, TightFitComesAsCloseAsTheCubeAsTurnedNowAllows)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    DrawAndRead(pane);
    // Face on, the unit-circumradius cube's half side a = 1/sqrt(3) is all an orthogonal camera
    // needs vertically; the rotation-proof fit needs the whole circumradius.
    const double a = 1.0 / std::sqrt(3.0);
    const double margin = pane->GetMarkerMargin();
    pane->SetOrthogonal(true);
    RunCommand(kCmdFitView);
    // The command leaves a pending fit, and the half height changes when the frame is drawn. Each
    // fit in this test is therefore followed by a draw before anything is measured.
    DrawAndRead(pane);
    // The formulas below work with the height, and that is the tighter direction only in a pane
    // wider than it is high.
    ASSERT_GT(pane->GetWidth(), pane->GetHeight());
    EXPECT_NEAR(pane->GetHalfHeight(), 1.0 + margin, 1e-5);
    RunCommand(kCmdTightFitView);
    DrawAndRead(pane);
    // A tight fit keeps three pixels at each side for the lines drawn about the outermost points.
    const double room = 1.0 - 2.0 * 3 * std::max(pane->GetOverSampling(), 1) / pane->GetHeight();
    // The half height grows until the cube plus its marker margin fits into the share of the
    // picture that is left. For 300 pixels without oversampling room is 1 - 6 / 300 = 0.98, so the
    // result is (0.577 + margin) / 0.98.
    EXPECT_NEAR(pane->GetHalfHeight(), (a + margin) / room, 1e-5);

    // In perspective the nearest top corners (a, a, a) touch the top of the view cone, widened by
    // the marker margin.
    pane->SetOrthogonal(false);
    RunCommand(kCmdFitView);
    DrawAndRead(pane);
    const double sphereDistance = Vec3Length(pane->GetEye());
    RunCommand(kCmdTightFitView);
    DrawAndRead(pane);
    const double distance = Vec3Length(pane->GetEye());
    EXPECT_LT(distance, sphereDistance);
    // The cone is narrowed by the same room: its half angle's tangent t.
    const double t = std::tan(pane->GetVerticalFOV() * kPi / 360.0) * room;
    // The corner is at height a and at distance - a in front of the eye, so without a margin t *
    // (distance - a) = a; for t = 0.5 that gives 1.155 + 0.577 = 1.732. The margin is measured
    // square to the sloping side of the cone, which adds margin * sqrt(1 + t * t) to the height.
    EXPECT_NEAR(distance, a / t + a + margin * std::sqrt(1.0 + t * t) / t, 1e-4);
    ExpectVecNear(pane->GetBackward(), Vec3D{0, 0, 1}, 1e-12);
}

TEST_F(ViewMenuTest, ExportOrientationsTurnTheViewAndTheRestoreGivesTheCameraBack)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    const SymGroup* group = poly->GetSymGroup();
    ASSERT_NE(group, nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    DrawAndRead(pane);
    pane->SetOrthogonal(true);
    pane->RotateView(0, 30.0);
    pane->RotateView(1, 20.0);
    const float halfHeight = pane->GetHalfHeight();
    Vec3D up = pane->GetUp();

    // Here the orientation and the axis class are separate: 2 looks down the class, 3 sits on it,
    // and 1 is the default view, which ignores the class. The picture codes at the end of the test
    // put both into one number.
    struct Case
    {
        int orientation;
        int axisClass;
    };
    for (const Case c : {Case{2, 0}, Case{3, 1}, Case{1, 0}})
    {
        SCOPED_TRACE(c.orientation);
        const Vec3D eye = pane->GetEye(), right = pane->GetRight();
        up = pane->GetUp();
        ExportOrientation3D options;
        options.orientation = c.orientation;
        options.lookDownClass = options.sitOnClass = c.axisClass;
        ViewSnapshot store;
        pane->OrientForExport3D(options, store);
        Vec3D dir = group->mAxisSets[size_t(c.axisClass)].mAxes[0].mDir;
        Vec3Normalize(dir);
        if (c.orientation == 2)
            ExpectVecNear(pane->GetBackward(), dir, 1e-12);
        else if (c.orientation == 3)
        {
            Vec3D down;
            Vec3Scale(down, pane->GetUp(), -1.0);
            ExpectVecNear(down, dir, 1e-12);
        }
        else
        {
            ExpectVecNear(pane->GetBackward(), Vec3D{0, 0, 1}, 0.0);
            // The default fit happens at once, not at the next frame.
            EXPECT_NEAR(pane->GetHalfHeight(), 1.0 + pane->GetMarkerMargin(), 1e-5);
        }
        pane->RestoreAfterExport3D(store);
        ExpectVecNear(pane->GetEye(), eye, 0.0);
        ExpectVecNear(pane->GetRight(), right, 0.0);
        ExpectVecNear(pane->GetUp(), up, 0.0);
        EXPECT_EQ(pane->GetHalfHeight(), halfHeight);
        // An emptied store restores nothing a second time.
        pane->RotateView(2, 10.0);
        const Vec3D turned = pane->GetRight();
        pane->RestoreAfterExport3D(store);
        ExpectVecNear(pane->GetRight(), turned, 0.0);
        pane->RotateView(2, -10.0);
    }

    // The picture codes: 6 sits on class 0, 0 puts the saved camera back.
    ViewSnapshot saved;
    saved.Save(*pane);
    pane->ApplyExportOrientation(6, saved);
    Vec3D dir = group->mAxisSets[0].mAxes[0].mDir;
    Vec3Normalize(dir);
    Vec3D down;
    Vec3Scale(down, pane->GetUp(), -1.0);
    ExpectVecNear(down, dir, 1e-12);
    pane->ApplyExportOrientation(0, saved);
    ExpectVecNear(pane->GetUp(), up, 0.0);
}

TEST_F(ViewMenuTest, TheSelectedPointOfA4DModelIsTheSelectedElementTurnedByThePaneRotation)
{
    Poly* cube = OpenModel("Cube");
    ASSERT_NE(cube, nullptr);
    // The prism over the cube has two copies of its 8 vertices, which gives the 16 checked below.
    // Its two cap cells lie at opposite ends of the w axis, and the last part of the test relies
    // on them.
    SetModelFromPolytope4D(GetCurrentPoly(), -1, Create4DPrism(cube, 0), Poly::kKeepScale, "Tesseract", nullptr);
    Poly* poly = GetCurrentPoly();
    ASSERT_NE(poly, nullptr);
    ASSERT_NE(poly->mPolytope, nullptr);
    Polytope4D& tesseract = *poly->mPolytope;
    ASSERT_EQ(tesseract.mNumVerts, 16);
    CPolyView* pane = Pane(0);
    // A new polytope turns the panes to its automatic direction: start from no turn.
    pane->SetRotation4D(Mat4());
    Selection4D& selection = GetSelection4D();
    // The selection lies outside the model and holds pointers into the polytope. It is cleared
    // here and again at the end, so that later code does not find pointers into this test's model.
    selection = Selection4D();
    Vert4D* vert = tesseract.GetVert(0);
    selection.mVert = vert;
    Vec3D point;
    Vec4D unturned;
    ASSERT_TRUE(pane->GetSelectedItemPoint4D(point, &unturned));
    ExpectVecNear(point, Vec3D{vert->mPos.x, vert->mPos.y, vert->mPos.z}, 1e-12);
    EXPECT_NEAR(Vec4Length(unturned), 1.0, 1e-12);

    // A quarter turn in the x-w plane brings w into x.
    Mat4 turn;
    // Row 0 becomes (0, 0, 0, 1) and row 3 becomes (-1, 0, 0, 0), so x' = w and w' = -x. A vertex
    // (0.1, 0.2, 0.3, 0.4) would go to (0.4, 0.2, 0.3, -0.1). The stored mPos is not changed, so
    // the expectation below can read w from it.
    turn.At(0, 0) = 0.0;
    turn.At(0, 3) = 1.0;
    turn.At(3, 0) = -1.0;
    turn.At(3, 3) = 0.0;
    pane->SetRotation4D(turn);
    ASSERT_TRUE(pane->GetSelectedItemPoint(point));
    ExpectVecNear(point, Vec3D{vert->mPos.w, vert->mPos.y, vert->mPos.z}, 1e-12);

    // An edge gives its midpoint; with nothing selected the current cell's centre.
    selection.mVert = nullptr;
    Edge4D* edge = tesseract.GetEdge(0);
    ASSERT_NE(edge, nullptr);
    selection.mEdge = edge;
    pane->SetRotation4D(Mat4());
    ASSERT_TRUE(pane->GetSelectedItemPoint(point));
    ExpectVecNear(point,
                  Vec3D{(edge->mVerts[0]->mPos.x + edge->mVerts[1]->mPos.x) / 2,
                        (edge->mVerts[0]->mPos.y + edge->mVerts[1]->mPos.y) / 2,
                        (edge->mVerts[0]->mPos.z + edge->mVerts[1]->mPos.z) / 2},
                  1e-12);
    selection = Selection4D();
    const Cell4D* cell = tesseract.GetCurrentCell(true);
    ASSERT_NE(cell, nullptr);
    const Vec3D centre{cell->mCentre.x, cell->mCentre.y, cell->mCentre.z};
    ASSERT_GT(Vec3Length(centre), 1e-7);
    ASSERT_TRUE(pane->GetSelectedItemPoint(point));
    ExpectVecNear(point, centre, 1e-12);

    // A cap cell lies on the w axis and projects onto the centre: no direction to look along.
    for (int i = 0; i < tesseract.mNumCells; ++i)
    {
        Cell4D* c = tesseract.GetCell(i);
        if (std::fabs(c->mCentre.x) + std::fabs(c->mCentre.y) + std::fabs(c->mCentre.z) < 1e-9)
            selection.mCell = c;
    }
    ASSERT_NE(selection.mCell, nullptr);
    EXPECT_FALSE(pane->GetSelectedItemPoint(point));
    selection = Selection4D();
}

TEST_F(ViewMenuTest, TheCaptionPictureOpensTheViewTypesWithThePaneTypeCheckedAndItsChoiceComesToThePane)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    mFrame->SetLayout(kLayout2);
    Pump();
    CPolyView* pane = Pane(1);
    ASSERT_NE(pane, nullptr);
    auto* caption = dynamic_cast<PolyCaptionWnd*>(pane->GetCaptionWnd());
    ASSERT_NE(caption, nullptr);
    const wxRect icon = caption->GetIconRect();
    EXPECT_TRUE(wxRect(wxPoint(0, 0), caption->GetClientSize()).Contains(icon));
    EXPECT_EQ(icon.GetWidth(), 16);

    pane->SetViewType(kViewTypeStelFace, false);
    std::unique_ptr<wxMenu> menu(pane->BuildViewTypeMenu());
    ASSERT_NE(menu, nullptr);
    int checked = 0, items = 0;
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSeparator())
            continue;
        ++items;
        EXPECT_NE(ViewTypeOfCommand(item->GetId()), kViewTypeNone) << item->GetItemLabelText();
        // A mark can be a native check or a picture that stands for one. IsChecked is meant for
        // checkable wx items, so the kind of item is tested first and the picture is asked about
        // otherwise.
        if (item->IsCheckable() ? item->IsChecked() : IsPictureCheckItemChecked(item))
        {
            ++checked;
            EXPECT_EQ(item->GetId(), kCmdViewStellationFace);
        }
    }
    EXPECT_EQ(items, 23);
    EXPECT_EQ(checked, 1);

    // The choice reaches this pane even when another was active.
    Pane(0)->Activate(true);
    pane->RunViewTypeMenuChoice(kCmdViewDualPolyhedron);
    EXPECT_EQ(pane->GetViewType(), kViewTypeDual);
    EXPECT_EQ(Pane(0)->GetViewType(), kViewTypePoly);
}

TEST_F(ViewMenuTest, FullScreenEndsWhenAnotherProgramTakesTheFocusButNotForTheProgramsOwnWindows)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    RunCommand(kCmdFullScreen);
    ASSERT_TRUE(pane->IsFullScreen());
    Pump();
    wxWindow* screen = pane->GetParent();
    ASSERT_NE(screen, nullptr);
    // Sends the full-screen window the deactivation that a change of focus would bring, then lets
    // queued events run, so that an end of full screen put off to the event loop is seen by the
    // next check.
    const auto deactivate = [&]() {
        wxActivateEvent event(wxEVT_ACTIVATE, false);
        event.SetEventObject(screen);
        screen->ProcessWindowEvent(event);
        Pump();
    };

    // Swaps in a made-up answer to whether the program is still the active one and keeps the
    // previous check. True stands for one of the program's own windows taking the focus, false
    // below for another program. The previous check must go back at the end, or later tests would
    // run with the made-up answer.
    const NewView::ProgramActiveCheck before = NewView::SetProgramActiveCheck([]() { return true; });
    deactivate();
    EXPECT_TRUE(pane->IsFullScreen());

    NewView::SetProgramActiveCheck([]() { return false; });
    deactivate();
    EXPECT_FALSE(pane->IsFullScreen());
    NewView::SetProgramActiveCheck(before);
    Pump();
}
}  // namespace view_menu_test
