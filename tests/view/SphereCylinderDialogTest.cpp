// Display > Vertex & Edge Options > Sphere and Cylinder Options: what the sizes and materials typed
// and chosen store, how the basis keeps the drawn spheres' size, and the menu item's enabling.

#include "view/PaneFixture.h"

#include "platform/ColorButton.h"
#include "platform/CommandIds.h"
#include "platform/LinkLabel.h"
#include "ui/LiveDialog.h"
#include "ui/SphereCylinderDialog.h"
#include "view/ElementMaterial.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cmath>
#include <memory>
#include <string>

namespace sphere_cylinder_dialog_test
{
namespace
{
// SphereCylinderDialog is a wx window, and wx puts off the deletion of a top-level window until
// its pending events are handled. The smart pointer therefore ends it with Destroy; a plain delete
// could leave queued events pointing at freed memory.
struct DialogCloser
{
    void operator()(SphereCylinderDialog* d) const { d->Destroy(); }
};
using DialogPtr = std::unique_ptr<SphereCylinderDialog, DialogCloser>;

// In wx, setting the value of a list, check box or radio button from code sends no event, so the
// dialog would not notice. Each helper here sets the control first and then sends the notification
// by hand. Text boxes need no helper, because wxTextCtrl::SetValue sends its own text event.
class SphereCylinderDialogTest : public PaneFixture
{
protected:
    // Builds the dialog without running its loop. Tests set the display options before calling
    // this, as the boxes and buttons take their first contents from them.
    DialogPtr Open() { return DialogPtr(new SphereCylinderDialog(mFrame)); }
    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        // A handler that never called Enable on the event has no say in the item's state, and wx
        // then leaves the item as it is; that case counts as enabled.
        return !update.GetSetEnabled() || update.GetEnabled();
    }
    // Picks the list entry as the user does, with its notification.
    static void Choose(wxChoice* list, int item)
    {
        list->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, list->GetId());
        event.SetEventObject(list);
        // The event carries the index as well, so a handler reading the event and one reading the
        // list see the same entry.
        event.SetInt(item);
        list->ProcessWindowEvent(event);
    }
    static void Click(wxCheckBox* box, bool value)
    {
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        // wxCommandEvent::IsChecked reads this integer, so without it a handler would see the box
        // as cleared.
        event.SetInt(value);
        box->ProcessWindowEvent(event);
    }
    static void Click(wxRadioButton* button)
    {
        // Setting one radio button also releases the others of its group; only the pressed one
        // gets an event, as with a real click.
        button->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
};
}  // namespace

TEST_F(SphereCylinderDialogTest, TypedFractionsAreStoredByTheirValue)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    ElementDisplayOptions& o = GetElementDisplayOptions();
    // Two different starting values, so that a box tied to the other's option would show up at
    // once.
    o.mSphereRad = 0.25;
    o.mCylinderRad = 0.5;
    DialogPtr dialog = Open();
    EXPECT_EQ(dialog->SphereBox()->GetValue(), "0.25");
    EXPECT_EQ(dialog->CylinderBox()->GetValue(), "0.5");
    struct Case
    {
        const char* text;
        double sphere;     // stored after typing into the sphere box
        double cylinder;   // ... into the cylinder box
        const char* error;  // the start of the red line, "" for none
    };
    // The rows run in order on one dialog, and a text that cannot be evaluated expects the value
    // left by the row before: "1/0" keeps 1/3 and "2 +" keeps 2*sqrt(2). A negative number is
    // stored by its size, -0.5 as 0.5. Zero and 1e-8, too small to use, give 0.4 for spheres and
    // 0.7 for cylinders. Moving a row changes what its neighbours must expect.
    const Case kCases[] = {
        {"1/3", 1.0 / 3.0, 1.0 / 3.0, ""},
        {"1/0", 1.0 / 3.0, 1.0 / 3.0, "Division by zero at '"},
        {"-0.5", 0.5, 0.5, ""},
        {"0", 0.4, 0.7, ""},
        {"1e-8", 0.4, 0.7, ""},
        {"2*sqrt(2)", 2.0 * std::sqrt(2.0), 2.0 * std::sqrt(2.0), ""},
        {"2 +", 2.0 * std::sqrt(2.0), 2.0 * std::sqrt(2.0), ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        dialog->SphereBox()->SetValue(c.text);
        EXPECT_NEAR(o.mSphereRad, c.sphere, 1e-12);
        dialog->CylinderBox()->SetValue(c.text);
        EXPECT_NEAR(o.mCylinderRad, c.cylinder, 1e-12);
        const std::string sphereError = dialog->SphereError()->GetLabel().utf8_string();
        const std::string cylinderError = dialog->CylinderError()->GetLabel().utf8_string();
        if (*c.error)
        {
            // rfind with position 0 matches only at the start, so the rest of the message, after
            // the opening quote, is left open.
            EXPECT_EQ(sphereError.rfind(c.error, 0), 0u) << sphereError;
            EXPECT_EQ(cylinderError.rfind(c.error, 0), 0u) << cylinderError;
        }
        else if (std::string(c.text) != "2 +")
        {
            // The unfinished "2 +" is left out of this check: the test fixes that it stores
            // nothing, not what the red line says about it.
            EXPECT_EQ(sphereError, "");
            EXPECT_EQ(cylinderError, "");
        }
    }
    // The next change that evaluates clears the message.
    dialog->SphereBox()->SetValue("1/0");
    EXPECT_NE(dialog->SphereError()->GetLabel(), "");
    dialog->SphereBox()->SetValue("0.3");
    EXPECT_EQ(dialog->SphereError()->GetLabel(), "");
    EXPECT_DOUBLE_EQ(o.mSphereRad, 0.3);
}

TEST_F(SphereCylinderDialogTest, SpinningHoldsAtOneHundredthAndResetKeepsTheColours)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    ElementDisplayOptions& o = GetElementDisplayOptions();
    // Two steps above zero: the first spin down gives 0.01, and the second, which would reach 0,
    // has to stay there.
    o.mSphereRad = 0.02;
    o.mSphereColor = ColorRGB{0.2f, 0.4f, 0.6f};
    o.mCylinderColor = ColorRGB{0.6f, 0.4f, 0.2f};
    DialogPtr dialog = Open();
    // The first argument picks the box, true for the spheres and false for the cylinders; the
    // second is the direction.
    dialog->Spin(true, -1);
    EXPECT_EQ(dialog->SphereBox()->GetValue(), "0.01");
    dialog->Spin(true, -1);
    EXPECT_EQ(dialog->SphereBox()->GetValue(), "0.01");
    EXPECT_DOUBLE_EQ(o.mSphereRad, 0.01);
    dialog->Spin(false, +1);
    // One step of 0.01 up from 0.7. The test does not set the cylinder fraction itself, so it
    // relies on 0.7 being in force when it starts.
    EXPECT_DOUBLE_EQ(o.mCylinderRad, 0.71);

    // Basis, sharing and material are all moved away from the values expected after the reset, so
    // that each check below has something to prove.
    Click(dialog->BasisButton(2));
    Click(dialog->ShareBox(), true);
    Choose(dialog->SphereKindList(), kMaterialWood);
    dialog->Reset();
    EXPECT_EQ(o.mSphereRadBasedOn, 0);
    EXPECT_TRUE(dialog->BasisButton(0)->GetValue());
    EXPECT_DOUBLE_EQ(o.mSphereRad, 0.4);
    EXPECT_DOUBLE_EQ(o.mCylinderRad, 0.7);
    EXPECT_EQ(dialog->SphereBox()->GetValue(), "0.4");
    EXPECT_EQ(dialog->CylinderBox()->GetValue(), "0.7");
    EXPECT_FALSE(o.mShareMaterial);
    EXPECT_EQ(o.mSphereMaterial, kMaterialGold);
    EXPECT_EQ(o.mCylinderMaterial, kMaterialSilver);
    // Sharing copied the sphere colour onto the cylinders; reset leaves both as they are.
    EXPECT_EQ(ColorToRGB(o.mSphereColor), ColorToRGB(ColorRGB{0.2f, 0.4f, 0.6f}));
    EXPECT_EQ(ColorToRGB(o.mCylinderColor), ColorToRGB(ColorRGB{0.2f, 0.4f, 0.6f}));
}

TEST_F(SphereCylinderDialogTest, ChangingTheBasisKeepsTheDrawnSpheresSize)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    ElementDisplayOptions& o = GetElementDisplayOptions();
    o.mSphereRadBasedOn = 1;
    o.mSphereRad = 0.1;
    o.mSpheresAndCylinders = true;
    o.mShowVerts = true;
    DialogPtr dialog = Open();
    // The size on screen is the reference for the whole loop. It must be above zero, or a pane
    // drawing no spheres would pass every comparison.
    const double before = pane->GetDrawnSphereRadius();
    ASSERT_GT(before, 0.0);
    // Through the edge length, the radius of the model, the count of edges and a measurement.
    for (int basis : {2, 0, 3, 1})
    {
        SCOPED_TRACE(basis);
        Click(dialog->BasisButton(basis));
        EXPECT_EQ(o.mSphereRadBasedOn, basis);
        // A fraction rounded to six decimals is off by up to 5e-7, which shifts the drawn radius
        // by that times radius over fraction. The tolerance allows twice as much; at a fraction of
        // 0.1 that is one part in 100,000.
        EXPECT_NEAR(pane->GetDrawnSphereRadius(), before, 1e-6 * before / o.mSphereRad + 1e-9);
        EXPECT_EQ(dialog->SphereBox()->GetValue().utf8_string(),
                  [&] {
                      char text[64];
                      std::snprintf(text, sizeof text, "%.6f", o.mSphereRad);
                      std::string s = text;
                      // Builds the expected text by dropping trailing zeros and then a bare point:
                      // "0.250000" becomes "0.25" and "2.000000" becomes "2". The point stops the
                      // loop, so the zeros before it survive and the string never runs empty.
                      while (s.back() == '0')
                          s.pop_back();
                      if (s.back() == '.')
                          s.pop_back();
                      return s;
                  }());
    }
    // Nothing drawn: the fraction stays as typed.
    o.mShowVerts = false;
    // The vertices were switched off behind the open dialog's back, so the basis change must look
    // at the current state, not at the one from when it opened.
    dialog->SphereBox()->SetValue("0.123");
    Click(dialog->BasisButton(2));
    EXPECT_EQ(o.mSphereRadBasedOn, 2);
    EXPECT_EQ(dialog->SphereBox()->GetValue(), "0.123");
    EXPECT_DOUBLE_EQ(o.mSphereRad, 0.123);
}

TEST_F(SphereCylinderDialogTest, SharingAndKindsGreyTheListAndColourButtons)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    ElementDisplayOptions& o = GetElementDisplayOptions();
    o.mSphereMaterial = kMaterialSolid;
    o.mCylinderMaterial = kMaterialSolid;
    o.mShareMaterial = false;
    o.mSphereColor = ColorRGB{1.0f, 0.0f, 0.0f};
    o.mCylinderColor = ColorRGB{0.0f, 0.0f, 1.0f};
    DialogPtr dialog = Open();
    EXPECT_TRUE(dialog->CylinderKindList()->IsEnabled());
    EXPECT_TRUE(dialog->CylinderColorButton()->IsEnabled());
    // Button colours are packed with red in the lowest byte: pure red is 0x0000FF and pure blue
    // 0xFF0000.
    EXPECT_EQ(dialog->SphereColorButton()->GetColor(), 0x0000FFu);
    EXPECT_EQ(dialog->CylinderColorButton()->GetColor(), 0xFF0000u);

    // Gold greys the colour button, and returning to solid must bring the red back, so choosing a
    // material may not overwrite the stored colour.
    Choose(dialog->SphereKindList(), kMaterialGold);
    EXPECT_EQ(o.mSphereMaterial, kMaterialGold);
    EXPECT_FALSE(dialog->SphereColorButton()->IsEnabled());
    Choose(dialog->SphereKindList(), kMaterialSolid);
    EXPECT_TRUE(dialog->SphereColorButton()->IsEnabled());
    EXPECT_EQ(dialog->SphereColorButton()->GetColor(), 0x0000FFu);

    // The cylinders are still solid and blue here, so copper and red arriving on them can only
    // come from sharing.
    Choose(dialog->SphereKindList(), kMaterialCopper);
    Click(dialog->ShareBox(), true);
    EXPECT_TRUE(o.mShareMaterial);
    EXPECT_EQ(o.mCylinderMaterial, kMaterialCopper);
    EXPECT_EQ(ColorToRGB(o.mCylinderColor), 0x0000FFu);
    EXPECT_FALSE(dialog->CylinderKindList()->IsEnabled());
    EXPECT_FALSE(dialog->CylinderColorButton()->IsEnabled());
    // While shared, the cylinders follow the sphere list, and a solid colour stays greyed for them.
    Choose(dialog->SphereKindList(), kMaterialSolid);
    EXPECT_EQ(o.mCylinderMaterial, kMaterialSolid);
    EXPECT_FALSE(dialog->CylinderColorButton()->IsEnabled());
    // The scripted chooser takes its answer from a queue, so the colour has to be pushed before
    // the call that opens it.
    mScripted.services.PushAnswer(0x00FF00);
    dialog->PickSphereColor();
    EXPECT_EQ(ColorToRGB(o.mSphereColor), 0x00FF00u);
    EXPECT_EQ(ColorToRGB(o.mCylinderColor), 0x00FF00u);
    Click(dialog->ShareBox(), false);
    EXPECT_TRUE(dialog->CylinderKindList()->IsEnabled());
    EXPECT_TRUE(dialog->CylinderColorButton()->IsEnabled());

    // A cancelled chooser changes nothing.
    mScripted.services.PushText("", false);
    dialog->PickCylinderColor();
    // The green came over while sharing was on, so this also shows that ending the sharing does
    // not bring the old blue back.
    EXPECT_EQ(ColorToRGB(o.mCylinderColor), 0x00FF00u);
}

TEST_F(SphereCylinderDialogTest, SameColourKindsShowAndSetTheModelsColours)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    ElementDisplayOptions& o = GetElementDisplayOptions();
    o.mSphereMaterial = kMaterialSameColor;
    o.mCylinderMaterial = kMaterialSameColor;
    DialogPtr dialog = Open();
    // With this material the buttons show the model's own vertex and edge colours instead of the
    // sphere and cylinder colours in the options.
    EXPECT_EQ(dialog->SphereColorButton()->GetColor(), poly->GetVertColorRef());
    EXPECT_EQ(dialog->CylinderColorButton()->GetColor(), poly->GetSelectedEdgeColorRef());
    // Three different bytes, so a swap of red and blue on the way would be noticed.
    mScripted.services.PushAnswer(0x102030);
    dialog->PickSphereColor();
    // The pick goes to the default vertex colour, the one this material follows, and the button
    // shows it straight away.
    EXPECT_EQ(ColorToRGB(o.mDefaultVertColor), 0x102030u);
    EXPECT_EQ(dialog->SphereColorButton()->GetColor(), 0x102030u);
    mScripted.services.PushAnswer(0x405060);
    dialog->PickCylinderColor();
    EXPECT_EQ(ColorToRGB(o.mDefaultEdgeColor), 0x405060u);
}

TEST_F(SphereCylinderDialogTest, TheMenuItemIsGreyedInKitStyleAndOpensOneDialog)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    EXPECT_TRUE(Enabled(kCmdSphereCylinderOptions));
    SetKitStyle(true, GetCurrentPoly());
    EXPECT_FALSE(Enabled(kCmdSphereCylinderOptions));
    // Turning the style off again shows that the greying is not permanent, and the command below
    // needs the item enabled.
    SetKitStyle(false, GetCurrentPoly());
    EXPECT_TRUE(Enabled(kCmdSphereCylinderOptions));

    // The command runs the dialog's loop; a second choice of the item while it runs does nothing.
    int opened = 0;
    // Starts as true, so the test fails if the hook never gets to its check.
    bool secondOpenedAnother = true;
    // The hook is called from inside the dialog's loop and holds references to this test's locals,
    // so it has to be removed before they go out of scope.
    LiveDialog::SetIdleHook([&](LiveDialog& live) {
        if (++opened == 1)
        {
            SphereCylinderDialog* first = SphereCylinderDialog::GetOpen();
            // Chooses the item again from within the first dialog's loop. The counter keeps later
            // idle calls from repeating this.
            RunCommand(kCmdSphereCylinderOptions);
            secondOpenedAnother = SphereCylinderDialog::GetOpen() != first || LiveDialog::FirstOpen()->NextOpen();
            // Ends the loop; otherwise the outer RunCommand would not return.
            live.EndLive(wxID_OK);
        }
    });
    RunCommand(kCmdSphereCylinderOptions);
    LiveDialog::SetIdleHook(nullptr);
    // At least one, not exactly one, since the loop may go idle again before it ends.
    EXPECT_GE(opened, 1);
    EXPECT_FALSE(secondOpenedAnother);
    EXPECT_EQ(SphereCylinderDialog::GetOpen(), nullptr);
}
}  // namespace sphere_cylinder_dialog_test
