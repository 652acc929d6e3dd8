// The Print Options dialog: its caption, the groups each view type keeps, and how it shows and reads
// back margins, line widths and net spacing.

#include "MainFrameFixture.h"

#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "kernel/ProgramClock.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryLookup.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/Poly.h"
#include "platform/MultiColumnCombo.h"
#include "kernel/ViewTypes.h"
#include "mesh/NetPagePrinting.h"
#include "stellation/Stellation.h"
#include "ui/PrintOptionsDialog.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace print_options_dialog_test
{
// Builds the print dialog straight from the main frame for a given view type and checks its
// controls without running it modally. The dialog fills its controls from the program-wide unit
// settings and print flags when constructed, and Commit writes them back, so each test sets those
// globals before creating the dialog. The fixture copies both globals before a test and restores
// them afterwards, which keeps one test's margins or flags out of the next. Two tests also send
// events by hand, to reach the paper list's selection handler and the Escape handling.
class PrintOptionsDialogTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mUnits = GetUnitSettings();
        mFlags = PrintFlags();
    }
    void TearDown() override
    {
        // A skipped SetUp returns before the copies are taken, so restoring here would overwrite
        // the program's settings with the members' initial values.
        if (!IsSkipped())
        {
            GetUnitSettings() = mUnits;
            PrintFlags() = mFlags;
        }
        MainFrameFixture::TearDown();
    }

    UnitSettings mUnits{false};
    uint32_t mFlags = 0;
};

TEST_F(PrintOptionsDialogTest, EachViewTypeKeepsItsGroups)
{
    {
        PrintOptionsDialog dialog(mFrame, kViewTypeNet2D, false, nullptr);
        EXPECT_EQ(dialog.GetTitle(), "Print Options for Unfolded Net");
        // The accessors give a pointer that tests false when the view type does not keep that
        // control, so check one before using it.
        EXPECT_FALSE(dialog.SizeRadio(0));
        EXPECT_FALSE(dialog.OrientationRadio(0));
        EXPECT_TRUE(dialog.SpacingBox());
        EXPECT_TRUE(dialog.DataBox(0));
        EXPECT_TRUE(dialog.LineWidthBox(0));
        EXPECT_TRUE(dialog.PaperColors());
    }
    {
        PrintOptionsDialog dialog(mFrame, kViewTypeStelDiagram, false, nullptr);
        ASSERT_TRUE(dialog.SizeRadio(1));
        EXPECT_EQ(dialog.SizeRadio(1)->GetLabel(), "Fit selected to page");
        EXPECT_TRUE(dialog.SizeRadio(3));
        EXPECT_TRUE(dialog.OrientationRadio(0));
        EXPECT_FALSE(dialog.SpacingBox());
    }
    {
        PrintOptionsDialog dialog(mFrame, kViewTypePoly, false, nullptr);
        EXPECT_TRUE(dialog.SizeRadio(0));
        // Buttons are kept one by one, not as a whole group: this view has size button 0 but
        // neither 1 nor 3.
        EXPECT_FALSE(dialog.SizeRadio(1));
        EXPECT_FALSE(dialog.SizeRadio(3));
        EXPECT_FALSE(dialog.OrientationRadio(0));
        EXPECT_FALSE(dialog.LineWidthBox(0));
        EXPECT_FALSE(dialog.DataBox(0));
    }
}

TEST_F(PrintOptionsDialogTest, MarginsInCentimetresSpacingInTheUnitAndWidthsAtLeastOne)
{
    UnitSettings& units = GetUnitSettings();
    // With inches as the unit, a margin wrongly following it would show about 0.79 instead of 2.
    units.SetDistanceUnit(kUnitInches);
    units.mLeftMargin = 1134;  // 2 cm
    units.mNetSpacing = 720;  // half an inch
    units.mPrintLineWidth = 0;
    PrintOptionsDialog dialog(mFrame, kViewTypeNet2D, false, nullptr);
    // The stored units are 1440 to the inch, so 1134 * 2.54 / 1440 = 2.00025, which shows as 2
    // after rounding to two decimals.
    EXPECT_EQ(dialog.MarginBox(0)->GetValue(), "2");
    EXPECT_EQ(dialog.SpacingBox()->GetValue(), "0.5");
    EXPECT_EQ(dialog.LineWidthBox(0)->GetValue(), 1);

    // TidyMargin limits the text to -1000 to 1000 and rounds it to two decimals; the next three
    // boxes try the upper limit, the lower limit and the rounding.
    dialog.MarginBox(1)->SetValue("5000");
    dialog.TidyMargin(1);
    EXPECT_EQ(dialog.MarginBox(1)->GetValue(), "1000");
    dialog.MarginBox(2)->SetValue("-5000");
    dialog.TidyMargin(2);
    EXPECT_EQ(dialog.MarginBox(2)->GetValue(), "-1000");
    dialog.MarginBox(3)->SetValue("1.234");
    dialog.TidyMargin(3);
    EXPECT_EQ(dialog.MarginBox(3)->GetValue(), "1.23");

    dialog.DataBox(1)->SetValue(true);
    dialog.Commit();
    // Commit converts the tidied text from centimetres: 1000 * 1440 / 2.54 = 566929.1, and 1.23
    // gives 697.3, both stored as whole numbers.
    EXPECT_EQ(GetUnitSettings().mRightMargin, 566929);
    EXPECT_EQ(GetUnitSettings().mBottomMargin, 697);
    EXPECT_EQ(GetUnitSettings().mNetSpacing, 720);
    EXPECT_TRUE(PrintFlags() & kPrintDihedrals);
}

// Choosing a paper colour makes that colour's nets the current ones and shows them at once.
TEST_F(PrintOptionsDialogTest, ChoosingAPaperColourShowsItsNetsAtOnce)
{
    const LibraryEntry* entry = FindLibraryEntry("Cuboctahedron", nullptr, false);
    ASSERT_TRUE(entry && mDocument->OpenLibraryModel(entry));
    Poly* poly = GetCurrentPoly();
    ASSERT_TRUE(poly);
    Model3D* mesh = GetStellationMesh(*GetShownStellation(*poly), true);
    ASSERT_TRUE(Model3D::HasNets(mesh));
    GetUnitSettings().SetScale(2.0, false);
    PrintOptionsDialog dialog(mFrame, kViewTypeNet2D, false, mesh);
    MultiColumnCombo* paper = dialog.PaperColors();
    ASSERT_TRUE(paper);
    // The triangles' nets and the squares' nets have colours of their own.
    ASSERT_GE(paper->GetItemCount(), 2);
    // Picks an entry that is not the current one, so the choice is a real change: 0 leads to 1,
    // anything else to 0.
    const int other = paper->GetCurSelItem() == 0 ? 1 : 0;
    paper->SetCurSel(other);
    const uint32_t chosen = paper->GetItemColor(other);
    // The program's clock held at a time no idle step has had: the step that shows the nets reads it.
    const double shownAt = CPolyApp::GetLastIdleStepTime() + 1000.0;
    const double previousTime = SetFrozenTime(shownAt);
    wxCommandEvent event(wxEVT_COMBOBOX, paper->GetId());
    event.SetEventObject(paper);
    paper->GetEventHandler()->ProcessEvent(event);
    // The clock is put back before the assertions, because a failing ASSERT returns at once and
    // would leave it frozen for later tests.
    SetFrozenTime(previousTime);
    // Without this check, a failed lookup and an unset current net would compare equal as two
    // nulls.
    ASSERT_TRUE(mesh->mCurrentNet);
    EXPECT_EQ(mesh->FindNetByColor(chosen), mesh->mCurrentNet);
    EXPECT_EQ(CPolyApp::GetLastIdleStepTime(), shownAt);
}

// Escape in the open paper-colour list closes the list, not the dialog with the changes in it.
TEST_F(PrintOptionsDialogTest, EscapeClosesTheOpenListOnly)
{
    PrintOptionsDialog dialog(mFrame, kViewTypeNet2D, false, nullptr);
    dialog.Show();
    // ChangeValue sets the text without sending a text event; 2.5 stands for an edit not yet
    // committed, which the first Escape must not lose.
    dialog.MarginBox(0)->ChangeValue("2.5");
    MultiColumnCombo* paper = dialog.PaperColors();
    ASSERT_TRUE(paper);
    paper->ShowPopup();
    ASSERT_TRUE(paper->IsPopupShown());
    const auto escape = [&] {
        // The key goes to the dialog's own handler with the combo as its source, so the result
        // does not depend on which window has the keyboard focus.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(paper);
        dialog.GetEventHandler()->ProcessEvent(key);
    };
    escape();
    EXPECT_FALSE(paper->IsPopupShown());
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog.MarginBox(0)->GetValue(), "2.5");
    // With the list closed, Escape is the dialog's Cancel again.
    escape();
    EXPECT_FALSE(dialog.IsShown());
}
}  // namespace print_options_dialog_test
