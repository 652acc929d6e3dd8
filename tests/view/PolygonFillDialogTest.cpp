// Display > Polygon Filling Options: the options the controls store, their enabling, and the
// preview's areas read at their seeds.

#include "view/PaneFixture.h"

#include "kernel/PolygonFillOptions.h"
#include "model/FaceVert.h"
#include "platform/ColorButton.h"
#include "platform/CommandIds.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"
#include "ui/LiveDialog.h"
#include "ui/PolygonFillDialog.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <array>
#include <memory>

namespace polygon_fill_dialog_test
{
namespace
{
// A wxWidgets dialog is ended with Destroy(), which lets pending events finish before the object
// is freed, so the smart pointer must not delete it directly.
struct DialogCloser
{
    void operator()(PolygonFillDialog* d) const { d->Destroy(); }
};
using DialogPtr = std::unique_ptr<PolygonFillDialog, DialogCloser>;

using Rgb = std::array<int, 3>;

// The background of the preview: the active pane's.
const ColorRGB kBackground{0.2f, 0.4f, 0.6f};
// The colour above in bytes: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153.
const Rgb kBack{51, 102, 153};

class PolygonFillDialogTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        // The base SetUp may skip the test. Nothing has been saved then, which is why TearDown
        // writes the options back only for a test that ran.
        if (IsSkipped())
            return;
        mSaved = GetPolygonFillOptions();
        GetPolygonFillOptions() = PolygonFillOptions();
        ASSERT_NE(OpenModel("Cube"), nullptr);
        Pane(0)->Activate(true);
        NewView::SetBackgroundColor(Pane(0), kBackground);
    }
    void TearDown() override
    {
        if (!IsSkipped())
            GetPolygonFillOptions() = mSaved;
        PaneFixture::TearDown();
    }

    static Rgb At(const PolygonFillDialog& d, int x, int y)
    {
        const wxImage& image = d.GetPreview();
        return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    }
    // SetValue on a check box sends no event, so the click is completed by hand: the new state is
    // set first, and the event then carries it to the dialog's handler.
    static void Click(wxCheckBox* box)
    {
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(box->GetValue());
        box->ProcessWindowEvent(event);
    }
    static void Click(wxRadioButton* button)
    {
        button->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // Asks the frame the way a menu does, with an update event. If no handler sets a state, the
    // item counts as enabled.
    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        return !update.GetSetEnabled() || update.GetEnabled();
    }

    PolygonFillOptions mSaved;
};

// The seeds of each area.
const wxPoint kArms[] = {{76, 27}, {91, 44}, {83, 64}};
const wxPoint kSquare = {54, 57};
const wxPoint kOuterCentre = {83, 51};
const wxPoint kOverlaps[] = {{58, 47}, {62, 62}, {78, 67}, {71, 34}};
const wxPoint kInnerCentre = {64, 53};
}  // namespace

TEST_F(PolygonFillDialogTest, ThePreviewColoursEachAreaAsTheOptionsWould)
{
    DialogPtr d(new PolygonFillDialog(mFrame));
    EXPECT_EQ(GetPolygonFillOptions().mFlags, 0x41u);
    EXPECT_EQ(d->PercentBox()->GetValue(), "20");
    // Reads the preview as it is at the time of the call, so each block below changes the controls
    // first and then compares. The options left by one block are the start of the next.
    const auto expectAreas = [&](const Rgb& arms, const Rgb& square, const Rgb& outer, const Rgb& overlaps,
                                 const Rgb& inner) {
        for (const wxPoint& p : kArms)
            EXPECT_EQ(At(*d, p.x, p.y), arms) << "arm at " << p.x << "," << p.y;
        EXPECT_EQ(At(*d, kSquare.x, kSquare.y), square) << "square";
        EXPECT_EQ(At(*d, kOuterCentre.x, kOuterCentre.y), outer) << "centre outside the square";
        for (const wxPoint& p : kOverlaps)
            EXPECT_EQ(At(*d, p.x, p.y), overlaps) << "overlap at " << p.x << "," << p.y;
        EXPECT_EQ(At(*d, kInnerCentre.x, kInnerCentre.y), inner) << "centre inside the square";
        // The corners of the frame stay the background, and the outlines black.
        EXPECT_EQ(At(*d, 2, 2), kBack);
        EXPECT_EQ(At(*d, 10, 60), (Rgb{0, 0, 0}));
    };
    const Rgb red{255, 0, 0}, yellow{255, 255, 0};
    {
        SCOPED_TRACE("initial options");
        // One red and one yellow layer mix to (255, 127.5, 0), rounded to 128. The star covers its
        // own centre twice, so inside the square two red layers and one yellow give a green of 255
        // / 3 = 85.
        expectAreas(red, yellow, red, {255, 128, 0}, {255, 85, 0});
    }
    {
        SCOPED_TRACE("smallest on top");
        Click(d->ColoringButton(1));
        EXPECT_EQ(GetPolygonFillOptions().mFlags, 0x42u);
        // Red lies on top wherever both shapes meet, so no colours are mixed and the mixing
        // controls are disabled.
        expectAreas(red, yellow, red, red, red);
        EXPECT_FALSE(d->DenseBox()->IsEnabled());
        EXPECT_FALSE(d->LightenBox()->IsEnabled());
        EXPECT_FALSE(d->DarkenBox()->IsEnabled());
        EXPECT_FALSE(d->PercentBox()->IsEnabled());
    }
    {
        SCOPED_TRACE("modulo-2");
        Click(d->ColoringButton(0));
        EXPECT_TRUE(d->DenseBox()->IsEnabled());
        EXPECT_TRUE(d->PercentBox()->IsEnabled());
        Click(d->MethodButton(2));
        EXPECT_EQ(GetPolygonFillOptions().mFlags, 0x51u);
        // Counted modulo 2, the star's doubly covered centre is empty: outside the square the
        // background shows, inside it only the yellow.
        expectAreas(red, yellow, kBack, {255, 128, 0}, yellow);
        Click(d->CancelBox());
        EXPECT_EQ(GetPolygonFillOptions().mFlags, 0x59u);
        // The layers of both shapes now count together: an overlap has two and turns empty, while
        // the inner centre has three and stays filled, in yellow.
        expectAreas(red, yellow, kBack, kBack, yellow);
        Click(d->CancelBox());
        Click(d->MethodButton(0));
        EXPECT_EQ(GetPolygonFillOptions().mFlags, 0x61u);
        Click(d->MethodButton(1));
    }
    {
        SCOPED_TRACE("lighten at 100 percent");
        // Unlike a check box, a text control sends its event from SetValue, so the option follows
        // at once.
        d->PercentBox()->SetValue("100");
        EXPECT_DOUBLE_EQ(GetPolygonFillOptions().mDensityFactor, 1.0);
        Click(d->LightenBox());
        const Rgb white{255, 255, 255};
        // At 100 percent each area with more than one layer goes all the way to white, the star's
        // doubled centre included; single layers keep their colour.
        expectAreas(red, yellow, white, white, white);
        d->PercentBox()->SetValue("0");
        expectAreas(red, yellow, red, {255, 128, 0}, {255, 85, 0});
    }
    {
        SCOPED_TRACE("darken to black, and lighten and darken exclude each other");
        d->PercentBox()->SetValue("100");
        Click(d->DarkenBox());
        EXPECT_FALSE(d->LightenBox()->GetValue());
        EXPECT_EQ(GetPolygonFillOptions().mFlags, 0x141u);
        // Full darkening ends at 1 in each channel, so these areas still differ from the outlines'
        // 0.
        const Rgb nearBlack{1, 1, 1};
        expectAreas(red, yellow, nearBlack, nearBlack, nearBlack);
        Click(d->LightenBox());
        EXPECT_FALSE(d->DarkenBox()->GetValue());
        EXPECT_EQ(GetPolygonFillOptions().mFlags, 0xC1u);
    }
    {
        SCOPED_TRACE("half way, dense areas off: the centre mixes two layers");
        d->PercentBox()->SetValue("50");
        // Now the star's centre counts as one layer, so both mixed areas hold red and yellow in
        // equal parts, (255, 127.5, 0). Lightening is still on and goes half way to white: (127.5
        // + 255) / 2 gives 191, and 255 / 2 gives 128.
        Click(d->DenseBox());
        // The centre outside the square is one face's: it keeps its red without dense weighting.
        expectAreas(red, yellow, red, {255, 191, 128}, {255, 191, 128});
    }
}

TEST_F(PolygonFillDialogTest, PickingAColourChoosesTheSingleNewColour)
{
    DialogPtr d(new PolygonFillDialog(mFrame));
    // The first answer stands for a cancelled choice, after which button 0 is still the chosen
    // one.
    mScripted.services.PushText("", false);
    d->PickSingleColor();
    EXPECT_TRUE(d->ColoringButton(0)->GetValue());
    mScripted.services.PushAnswer(0x00FF00);  // 0x00BBGGRR: green
    d->PickSingleColor();
    EXPECT_TRUE(d->ColoringButton(2)->GetValue());
    EXPECT_EQ(GetPolygonFillOptions().mFlags, 0x44u);
    EXPECT_EQ(d->SingleColorButton()->GetColor(), 0x00FF00u);
    // The single colour replaces the mix where the two shapes meet; the star's centre outside the
    // square belongs to one face and stays red.
    EXPECT_EQ(At(*d, kOverlaps[0].x, kOverlaps[0].y), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(*d, kInnerCentre.x, kInnerCentre.y), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(*d, kOuterCentre.x, kOuterCentre.y), (Rgb{255, 0, 0}));
    d->Spin(+1);
    EXPECT_EQ(d->PercentBox()->GetValue(), "21");
}

TEST_F(PolygonFillDialogTest, TheMenuItemOpensOneDialog)
{
    EXPECT_TRUE(Enabled(kCmdPolygonFillingOptions));
    int steps = 0;
    // True until the hook finds otherwise, so the test also fails if the hook does not run.
    bool another = true;
    LiveDialog::SetIdleHook([&](LiveDialog& live) {
        if (++steps == 1)
        {
            EXPECT_TRUE(PolygonFillDialog::IsOpen());
            // The command is run again while the first dialog is open. The hook then ends that
            // dialog, so that the outer RunCommand can return.
            RunCommand(kCmdPolygonFillingOptions);
            another = LiveDialog::FirstOpen()->NextOpen() != nullptr;
            live.EndLive(wxID_CANCEL);
        }
    });
    RunCommand(kCmdPolygonFillingOptions);
    // The hook holds references to locals of this test and must be gone before they are.
    LiveDialog::SetIdleHook(nullptr);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(another);
    EXPECT_FALSE(PolygonFillDialog::IsOpen());
}

// The options reach the model: each face of the small stellated dodecahedron is a pentagram, whose
// centre pentagon it covers twice. Exploded, the face nearest the viewer shows its centre filled
// under the density method and empty under modulo-2, where what lies behind shows through.
TEST_F(PolygonFillDialogTest, ModuloTwoEmptiesThePentagramCentresOfTheModel)
{
    Poly* poly = OpenModel("Small Stellated Dodecahedron");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    pane->SetViewType(kViewTypePoly, false);
    NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    pane->SetExplosion(2.0);
    pane->RequestFit(1);
    DialogPtr d(new PolygonFillDialog(mFrame));
    const PaneFrame filled = DrawAndRead(pane);
    // The face whose centre is nearest the viewer.
    const FaceVert* nearest = nullptr;
    double nearestDepth = 0.0;
    Vec3D centre;
    for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
    {
        Vec3D p, w;
        // The explosion factor 2 moves the face centres outwards, on top of the display scale, so
        // the same factor is needed to land on the drawn face.
        Vec3Scale(p, f->mCentre, 2.0 * poly->mDisplayScale);
        pane->ProjectToWindow(w, p);
        // Window depth grows away from the viewer, so the smallest z belongs to the nearest face.
        if (!nearest || w.z < nearestDepth)
        {
            nearest = f;
            nearestDepth = w.z;
            centre = p;
        }
    }
    ASSERT_NE(nearest, nullptr);
    int x, y;
    ProjectToPixel(pane, centre, x, y);
    ASSERT_TRUE(filled.Inside(x, y));
    const unsigned char* before = filled.At(x, y);
    const Rgb face{before[0], before[1], before[2]};
    EXPECT_NE(face, (Rgb{0, 0, 0}));

    Click(d->MethodButton(2));
    const PaneFrame parity = DrawAndRead(pane);
    const unsigned char* after = parity.At(x, y);
    EXPECT_NE((Rgb{after[0], after[1], after[2]}), face);

    Click(d->MethodButton(1));
    const PaneFrame back = DrawAndRead(pane);
    const unsigned char* again = back.At(x, y);
    // The exact match shows that the change under modulo-2 came from the option and not from
    // drawing again.
    EXPECT_EQ((Rgb{again[0], again[1], again[2]}), face);
}
TEST_F(PolygonFillDialogTest, ApplyTriangulatesTheStarFacesOfA4DModelAgain)
{
    Poly* poly = OpenModel("Small Stellated Dodecahedron");
    ASSERT_NE(poly, nullptr);
    std::unique_ptr<Polytope4D> prism = Create4DPrism(poly, 3);
    ASSERT_NE(prism, nullptr);
    // The prism is moved in, so from here on it belongs to the model and is reached through
    // mPolytope.
    SetModelFromPolytope4D(GetCurrentPoly(), -1, std::move(prism), 0, "Small Stellated Dodecahedral Prism", nullptr);
    poly = GetCurrentPoly();
    ASSERT_TRUE(poly && poly->mPolytope);
    Polytope4D& tope = *poly->mPolytope;
    // The pentagrams are the faces of five sides: filled whole, their centres count twice.
    auto starTriangles = [&tope] {
        int n = 0;
        for (Face4D* f = Lists4D::FirstFace(tope); f; f = Lists4D::Next(f))
            if (f->mNumSides == 5)
                n += f->mPlane.mNumIndices / 3;
        return n;
    };
    DialogPtr d(new PolygonFillDialog(mFrame));
    Click(d->MethodButton(1));
    // Prepares the triangles for the first count. No such call follows the later clicks, so a
    // changed count shows that the dialog had them made again.
    tope.PrepareFacePlanes(false);
    const int whole = starTriangles();
    ASSERT_GT(whole, 0);

    // Modulo 2 leaves each centre pentagon out: fewer triangles, at once.
    Click(d->MethodButton(2));
    const int parity = starTriangles();
    EXPECT_LT(parity, whole);
    // The arms must remain: no triangles at all would also be fewer.
    EXPECT_GT(parity, 0);

    Click(d->MethodButton(1));
    EXPECT_EQ(starTriangles(), whole);
}
}  // namespace polygon_fill_dialog_test
