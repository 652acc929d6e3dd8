// Display > Show Intersections with Spheres: the rows of spheres and circles, typing and spinning,
// the window onto the list, the switches' greying, and the spheres drawn about the model.

#include "view/PaneFixture.h"

#include "kernel/IntersectionSphere.h"
#include "kernel/SphereOptions.h"
#include "kernel/Strings.h"
#include "kernel/UnitSettings.h"
#include "model/FaceVert.h"
#include "stellation/Stellation.h"
#include "platform/CommandIds.h"
#include "ui/LiveDialog.h"
#include "ui/SpheresDialog.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace spheres_dialog_test
{
namespace
{
// Lets a DialogPtr end the dialog at the close of any scope, through wx's Destroy instead of
// delete. The drawing test uses this to be rid of the dialog before it reads its second frame.
struct DialogCloser
{
    void operator()(SpheresDialog* d) const { d->Destroy(); }
};
using DialogPtr = std::unique_ptr<SpheresDialog, DialogCloser>;

// The list of spheres, the sphere options and the unit scale are global and outlive a test. The
// fixture saves the options and the scale, starts each test with an empty list, and puts
// everything back afterwards.
class SpheresDialogTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it may skip the test; in that case nothing is saved below.
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mOptions = GetSphereOptions();
        mScale = GetUnitSettings().GetScale();
        FreeIntersectionSpheres();
    }
    void TearDown() override
    {
        // After a skip the members still hold their initial values, and writing those back would
        // overwrite the real settings.
        if (!IsSkipped())
        {
            FreeIntersectionSpheres();
            GetSphereOptions() = mOptions;
            GetUnitSettings().SetScale(mScale, false);
        }
        // The base is torn down last, so the globals are restored while its set-up still stands.
        PaneFixture::TearDown();
    }
    // The cube with a face selected and the scale set so that the face's plane lies at 1.5 units.
    Poly* CubeWithPlaneAtOneAndAHalf()
    {
        Poly* poly = OpenModel("Cube");
        if (!poly)
            return nullptr;
        FaceVert* face = poly->mFaces.mFirst;
        poly->SelectFace(face, false);
        // The plane is measured on the face the stellation reports, which is the one the dialog's
        // circles depend on.
        const FaceVert* shown = poly->GetStellationFace();
        // A gtest ASSERT cannot be used in a function that returns a value, so a failure is
        // recorded here and the null return lets the caller's ASSERT stop the test.
        EXPECT_NE(shown, nullptr);
        if (!shown)
            return nullptr;
        // A cube face's centre is the point of its plane nearest the origin, so its length is the
        // plane's distance. With a length of 0.5 the scale becomes 3, and 3 * 0.5 = 1.5.
        GetUnitSettings().SetScale(1.5 / Vec3Length(shown->mCentre), false);
        return poly;
    }
    static void Click(wxCheckBox* box)
    {
        // Toggles the box. SetValue sends no event in wx, so the click is sent separately.
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(box->GetValue());
        box->ProcessWindowEvent(event);
    }
    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        // Without a handler's verdict the item stays as it is, which counts as enabled.
        return !update.GetSetEnabled() || update.GetEnabled();
    }

    SphereOptions mOptions;
    double mScale = 1.0;
};
}  // namespace

TEST_F(SpheresDialogTest, CirclesFollowTheSelectedFacesPlane)
{
    ASSERT_NE(CubeWithPlaneAtOneAndAHalf(), nullptr);
    AppendIntersectionSphere(2.0, 0.0);
    AppendIntersectionSphere(1.0, 0.0);
    DialogPtr d(new SpheresDialog(mFrame));
    // The distance is kept squared: 1.5 * 1.5 = 2.25.
    EXPECT_NEAR(d->GetPlaneDistance2(), 2.25, 1e-12);
    // By Pythagoras the circle's squared radius is the sphere's less the plane's distance squared:
    // 4 - 2.25 = 1.75. The second sphere gives 1 - 2.25, below zero, so it misses the plane and
    // its box says so.
    EXPECT_EQ(d->CircleBox(0)->GetValue(), FormatReal(std::sqrt(1.75), 15));
    EXPECT_EQ(d->CircleBox(1)->GetValue(), "<No Intersection>");
    EXPECT_EQ(d->RadiusBox(0)->GetValue(), FormatReal(2.0, 15));
    // Row 2 has no sphere behind it, so it is blank and greyed.
    EXPECT_EQ(d->RadiusBox(2)->GetValue(), "");
    EXPECT_EQ(d->RowLabel(0)->GetLabel(), "0");
    EXPECT_TRUE(d->RowLabel(1)->IsEnabled());
    EXPECT_FALSE(d->RowLabel(2)->IsEnabled());
    EXPECT_FALSE(d->RadiusBox(2)->IsEnabled());

    // Typing a circle works the other way round: 2.5 * 2.5 + 2.25 = 8.5 is the squared radius of
    // the sphere. The box being typed in keeps its text; only its partner is rewritten.
    d->CircleBox(0)->SetValue("2.5");
    IntersectionSphere* first = FirstIntersectionSphere();
    EXPECT_DOUBLE_EQ(first->radius, std::sqrt(8.5));
    EXPECT_EQ(d->RadiusBox(0)->GetValue(), FormatReal(std::sqrt(8.5), 15));
    EXPECT_EQ(d->CircleBox(0)->GetValue(), "2.5");
    // Typing a radius recomputes the circle.
    d->RadiusBox(1)->SetValue("sqrt(3.25)");
    // 3.25 - 2.25 = 1. The expression stays in the radius box as typed, while the circle box gets
    // a plain number.
    EXPECT_NEAR(first->next->circleRadius, 1.0, 1e-12);
    EXPECT_EQ(d->CircleBox(1)->GetValue(), FormatReal(first->next->circleRadius, 15));
    EXPECT_EQ(d->RadiusBox(1)->GetValue(), "sqrt(3.25)");
    // Spinning: a step of the scale's power of ten, never below one step.
    const double step = SphereSpinStep(GetUnitSettings().GetScale());
    // Spinning down from zero would go negative, so the result is held at one step.
    d->RadiusBox(1)->SetValue("0");
    d->Spin(1, false, -1);
    EXPECT_DOUBLE_EQ(first->next->radius, std::atof(d->RadiusBox(1)->GetValue().utf8_string().c_str()));
    EXPECT_NEAR(first->next->radius, step, 1e-9);
}

TEST_F(SpheresDialogTest, WithoutASelectedFaceEachCircleIsItsSphere)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    // With no face selected the plane's distance counts as 0, and the square root of R * R - 0 is
    // R itself.
    GetShownStellation(*poly)->SetSelectedFace(nullptr);
    // The 9.0 is a wrong circle radius on purpose: finding 0.75 afterwards shows that opening the
    // dialog recomputed it.
    AppendIntersectionSphere(0.75, 9.0);
    DialogPtr d(new SpheresDialog(mFrame));
    EXPECT_EQ(d->GetPlaneDistance2(), 0.0);
    EXPECT_DOUBLE_EQ(FirstIntersectionSphere()->circleRadius, 0.75);
    EXPECT_EQ(d->CircleBox(0)->GetValue(), FormatReal(0.75, 15));
}

TEST_F(SpheresDialogTest, TheWindowOfFiveRowsFollowsAddingAndDeleting)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    DialogPtr d(new SpheresDialog(mFrame));
    EXPECT_FALSE(d->DeleteAllButton()->IsEnabled());
    // Two more than the five rows can show, so the window has to move.
    for (int i = 0; i < 7; ++i)
        d->AddSphere();
    EXPECT_EQ(CountIntersectionSpheres(), 7);
    // A new sphere takes the model's mid-radius in the user's units.
    EXPECT_NEAR(FirstIntersectionSphere()->radius, poly->mMidRadius * GetUnitSettings().GetScale(), 1e-12);
    // Adding keeps the newest sphere in view: spheres 2 to 6.
    EXPECT_EQ(d->GetFirstVisible(), 2);
    EXPECT_EQ(d->RowLabel(0)->GetLabel(), "2");
    EXPECT_TRUE(d->DeleteAllButton()->IsEnabled());
    // Deleting the last moves the window back to spheres 1 to 5.
    IntersectionSphere* second = IntersectionSphereAt(1);
    // The argument is a row of the window, not a place in the list: row 4 with the window at 2 is
    // sphere 6, the last. Six remain, and 6 - 5 = 1 is the furthest the window can stand.
    d->DeleteRow(4);
    EXPECT_EQ(CountIntersectionSpheres(), 6);
    EXPECT_EQ(d->GetFirstVisible(), 1);
    EXPECT_EQ(IntersectionSphereAt(d->GetFirstVisible()), second);
    // From the top, with six spheres from the window on, the window stays.
    d->ScrollTo(0);
    // Taken before the deletion, so the check can tell by identity that this sphere moved up from
    // place 2 to place 1.
    IntersectionSphere* third = IntersectionSphereAt(2);
    d->DeleteRow(1);
    EXPECT_EQ(d->GetFirstVisible(), 0);
    EXPECT_EQ(IntersectionSphereAt(1), third);
    // The window never runs past the end or before the start.
    d->ScrollTo(10);
    // Five spheres are left and five rows show them, so 10 is cut back to 5 - 5 = 0.
    EXPECT_EQ(d->GetFirstVisible(), 0);
    d->DeleteAll();
    EXPECT_EQ(CountIntersectionSpheres(), 0);
    EXPECT_FALSE(d->DeleteAllButton()->IsEnabled());
    EXPECT_FALSE(d->RowLabel(0)->IsEnabled());
}

TEST_F(SpheresDialogTest, WithNothingShownTheEditsAndButtonsAreGreyed)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    // Starts from default options, which the clicks below rely on having both display switches on.
    GetSphereOptions() = SphereOptions();
    AppendIntersectionSphere(1.0, 0.0);
    DialogPtr d(new SpheresDialog(mFrame));
    EXPECT_TRUE(d->AddButton()->IsEnabled());
    Click(d->ShowSpheresBox());
    EXPECT_FALSE(GetSphereOptions().showSpheres);
    // The nets still show the intersections, so one switch off greys nothing yet.
    EXPECT_TRUE(d->AddButton()->IsEnabled());
    Click(d->ShowOnNetsBox());
    EXPECT_FALSE(GetSphereOptions().showIntersectionsOnNets);
    // The list's type is spelled out because the pointers are of different control classes, from
    // which no common type could be deduced.
    for (wxWindow* w : std::initializer_list<wxWindow*>{d->RadiusBox(0), d->CircleBox(0), d->DeleteButton(0),
                                                         d->AddButton(), d->DeleteAllButton(), d->ShowCentresBox()})
        EXPECT_FALSE(w->IsEnabled());
    // Row labels follow whether a sphere exists, not the switches.
    EXPECT_TRUE(d->RowLabel(0)->IsEnabled());
    EXPECT_FALSE(d->RowLabel(1)->IsEnabled());
    Click(d->HideInNetsBox());
    EXPECT_TRUE(GetSphereOptions().hideSpheresInIntersectionViews);
    Click(d->ShowOnNetsBox());
    // One switch back on is enough, although the spheres themselves are still off.
    EXPECT_TRUE(d->RadiusBox(0)->IsEnabled());
    EXPECT_TRUE(d->ShowCentresBox()->IsEnabled());
}

TEST_F(SpheresDialogTest, TheMenuItemOpensOneDialogForA3DModel)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    EXPECT_TRUE(Enabled(kCmdShowSphereIntersections));
    int steps = 0;
    bool another = true;
    LiveDialog::SetIdleHook([&](LiveDialog& live) {
        // Only the first idle call acts. It chooses the item again while the dialog runs, checks
        // that no second live dialog stands behind the first, and then ends the loop so that the
        // outer command can return.
        if (++steps == 1)
        {
            EXPECT_TRUE(SpheresDialog::IsOpen());
            RunCommand(kCmdShowSphereIntersections);
            another = LiveDialog::FirstOpen()->NextOpen() != nullptr;
            live.EndLive(wxID_CANCEL);
        }
    });
    RunCommand(kCmdShowSphereIntersections);
    LiveDialog::SetIdleHook(nullptr);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(another);
    EXPECT_FALSE(SpheresDialog::IsOpen());
}

// The reciprocation sphere of the cube passes through its edges' midpoints: the faces' middles lie
// inside it and show the sphere, the corners stick out of it and show the faces.
TEST_F(SpheresDialogTest, ASphereAddedAboutTheCubeIsDrawnThroughItsEdgeMidpoints)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, false);
    NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    pane->RequestFit(1);
    // The reference picture. View and fit stay untouched from here on, so the two frames can be
    // compared pixel by pixel.
    const PaneFrame without = DrawAndRead(pane);
    {
        DialogPtr d(new SpheresDialog(mFrame));
        // The sphere belongs to the global list, so it stays when the dialog goes at the end of
        // this scope.
        d->AddSphere();
    }
    const PaneFrame with = DrawAndRead(pane);
    int changedInside = 0, changedOutside = 0, inside = 0, outside = 0;
    const double scale = poly->mDisplayScale;
    // Of a point and its opposite, the one nearer the viewer.
    const auto front = [&](const Vec3D& p) {
        Vec3D back, wp, wb;
        Vec3Neg(back, p);
        pane->ProjectToWindow(wp, p);
        pane->ProjectToWindow(wb, back);
        // A smaller window depth is nearer the viewer. The cube is symmetric about its centre, so
        // this picks the points on the side facing the viewer.
        return wp.z < wb.z;
    };
    const auto sample = [&](const Vec3D& p, int& count, int& changed) {
        if (!front(p))
            return;
        int x, y;
        ProjectToPixel(pane, p, x, y);
        // A point outside the frame is not counted at all, so it cannot pass as unchanged.
        if (!with.Inside(x, y))
            return;
        ++count;
        // Adds one when any of the pixel's three colour bytes differs between the frames.
        changed += std::memcmp(with.At(x, y), without.At(x, y), 3) != 0;
    };
    // The middles of the faces lie inside the sphere, the corners outside.
    for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
    {
        Vec3D p;
        Vec3Scale(p, f->mCentre, scale);
        sample(p, inside, changedInside);
    }
    for (const FaceVert* v = poly->mVerts.mFirst; v; v = v->mNext)
    {
        Vec3D p;
        // Drawn in by 3 percent, the sample avoids the blended pixels of the silhouette yet stays
        // outside the sphere. In half-edges a corner lies at 1.732 and the sphere at 1.414, and
        // 0.97 * 1.732 is about 1.68.
        Vec3Scale(p, v->mPoint, 0.97 * scale);
        sample(p, outside, changedOutside);
    }
    // With no samples both comparisons below would hold as 0 equal to 0, so each group must have
    // at least one.
    ASSERT_GT(inside, 0);
    ASSERT_GT(outside, 0);
    EXPECT_EQ(changedInside, inside);
    EXPECT_EQ(changedOutside, 0);
}
}  // namespace spheres_dialog_test
