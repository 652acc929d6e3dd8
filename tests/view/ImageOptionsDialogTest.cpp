// The Image Options dialog's linked choices and how it stores what it reads.

#include "view/PaneFixture.h"

#include "ui/ImageOptionsDialog.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>

namespace image_options_dialog_test
{
namespace
{
// Fixture for tests that write the shared image options, both directly through GetImageOptions()
// and through the dialog. It copies them before each test and puts them back afterwards, so no
// test depends on what another one stored. Both steps are left out when the base fixture has
// skipped the test.
class ImageOptionsDialogTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (!IsSkipped())
            mOptions = GetImageOptions();
    }
    void TearDown() override
    {
        if (!IsSkipped())
            GetImageOptions() = mOptions;
        PaneFixture::TearDown();
    }
    // A full copy by value, so changes made through GetImageOptions() during the test don't reach
    // it.
    ImageOptions mOptions;
};
}  // namespace

TEST_F(ImageOptionsDialogTest, TheProjectionLeadsTheFacesAndTheOrientation)
{
    GetImageOptions() = ImageOptions();
    ImageOptionsDialog dialog(mFrame, ImageOptionsDialog::kModeNewImage, "Loading image \"a.png\"", true, false);
    EXPECT_EQ(dialog.GetChoice(kImageGroupApplyTo), 0);
    EXPECT_FALSE(dialog.GetRadio(kImageGroupApplyTo, 5)->IsEnabled());
    EXPECT_FALSE(dialog.GetRadio(kImageGroupOrientation, 1)->IsEnabled());

    // Choosing projection 2 must pull the other two groups along: the faces group moves from 0 to
    // 2, and orientation leaves 0, which is now greyed, for 2.
    dialog.Choose(kImageGroupProjection, 2);
    EXPECT_EQ(dialog.GetChoice(kImageGroupApplyTo), 2);
    EXPECT_EQ(dialog.GetRadio(kImageGroupOrientation, 2)->GetLabel(), "Align cylinder axis to selected item");
    EXPECT_EQ(dialog.GetChoice(kImageGroupOrientation), 2);
    EXPECT_TRUE(dialog.GetRadio(kImageGroupOrientation, 1)->IsEnabled());
    EXPECT_FALSE(dialog.GetRadio(kImageGroupOrientation, 0)->IsEnabled());
    EXPECT_FALSE(dialog.GetKeepUpright()->IsEnabled());

    dialog.Choose(kImageGroupProjection, 3);
    EXPECT_EQ(dialog.GetRadio(kImageGroupOrientation, 2)->GetLabel(), "Align sphere axis to selected item");

    dialog.Choose(kImageGroupProjection, 0);
    EXPECT_EQ(dialog.GetChoice(kImageGroupApplyTo), 0);
    EXPECT_TRUE(dialog.GetKeepUpright()->IsEnabled());
    EXPECT_EQ(dialog.GetRadio(kImageGroupOrientation, 2)->GetLabel(), "Align height of image to selected item");
}

TEST_F(ImageOptionsDialogTest, ARememberedCubicProjectionOpensAsPlanar)
{
    // 4 is a remembered value whose radio button is greyed here, so the dialog has to open on 1
    // instead.
    GetImageOptions().projection = 4;
    ImageOptionsDialog dialog(mFrame, ImageOptionsDialog::kModeNewImage, "", true, true);
    EXPECT_EQ(dialog.GetChoice(kImageGroupProjection), 1);
    EXPECT_FALSE(dialog.GetRadio(kImageGroupProjection, 4)->IsEnabled());
}

TEST_F(ImageOptionsDialogTest, WhatTheHoverReadIsKeptAfterCancel)
{
    GetImageOptions() = ImageOptions();
    {
        ImageOptionsDialog dialog(mFrame, ImageOptionsDialog::kModeNewImage, "", true, true);
        dialog.GetRadio(kImageGroupBoundary, 1)->SetValue(true);
        dialog.HoverRadio(kImageGroupBoundary, 1);
        EXPECT_EQ(dialog.GetPictureName(), "clamp.png");

        // Cancel: the dialog goes without OK.
    }
    EXPECT_EQ(GetImageOptions().boundary, 1);
}

TEST_F(ImageOptionsDialogTest, ForAllImagesNoGroupIsChosenAndOnlyChosenGroupsAreStored)
{
    GetImageOptions() = ImageOptions();
    // Projection 3 is the control value: its group stays unchosen, so ReadControls must leave the
    // 3 alone and not store the -1 of an empty group.
    GetImageOptions().projection = 3;
    ImageOptionsDialog dialog(mFrame, ImageOptionsDialog::kModeAll, "Options chosen will be applied to ALL images.",
                              true, true);
    // GetChoice gives -1 for a group in which no button is on.
    for (int g = 0; g < kImageGroupCount; ++g)
        EXPECT_EQ(dialog.GetChoice(g), -1) << g;
    EXPECT_EQ(dialog.GetRadio(kImageGroupScale, 0)->GetLabel(), "No change");
    dialog.GetRadio(kImageGroupBoundary, 2)->SetValue(true);
    dialog.ReadControls();
    EXPECT_EQ(GetImageOptions().boundary, 2);
    EXPECT_EQ(GetImageOptions().projection, 3);
}
}  // namespace image_options_dialog_test
