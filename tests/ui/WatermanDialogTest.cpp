// Poly > Create Waterman Polyhedron: the dialog's checks, and the command making the model that
// Next Polyhedron then steps from, all through the main window.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "operations/WatermanPoly.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/WatermanDialog.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace waterman_dialog_test
{
namespace
{
class WatermanDialogTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mSavedScale = GetUnitSettings().GetScale();
        GetDocumentSettings().enableTransitions = false;
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSaved;
            GetUnitSettings().SetScale(mSavedScale, false);
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    double mSavedScale = 1.0;
};

TEST_F(WatermanDialogTest, OnlyARootFromOneToTenIsTaken)
{
    WatermanDialog dialog(mFrame, 6, 1, false);
    EXPECT_EQ(dialog.RootBox()->GetValue(), "6");
    EXPECT_TRUE(dialog.CentreButton(1)->GetValue());
    for (const char* text : {"0", "-3", "abc", "2.5", "11", "12", "15", "19", "20", "50", "4294967296", ""})
    {
        SCOPED_TRACE(text);
        mServices.services.Clear();
        dialog.RootBox()->SetValue(text);
        EXPECT_FALSE(dialog.Commit());
        ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
        EXPECT_EQ(mServices.services.LastCall("MessageBox")->text, "Please enter a whole number from 1 to 10.");
    }
    dialog.RootBox()->SetValue(" 10 ");
    dialog.CentreButton(2)->SetValue(true);
    ASSERT_TRUE(dialog.Commit());
    EXPECT_EQ(dialog.GetRoot(), 10ul);
    EXPECT_EQ(dialog.GetCentre(), 2);
}

TEST_F(WatermanDialogTest, TheCommandMakesThePolyhedronThatNextStepsFrom)
{
    DialogDriver driver({[](wxDialog& top) {
        auto* dialog = dynamic_cast<WatermanDialog*>(&top);
        if (!dialog)
            return false;
        dialog->RootBox()->SetValue("3");
        dialog->CentreButton(2)->SetValue(true);
        dialog->FourDBox()->SetValue(false);  // the dialog offers the choice made last
        DialogDriver::Click(dialog->FindWindow(wxID_OK));
        return true;
    }});
    RunCommand(kCmdCreateWatermanPolyhedron);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(Current().mBaseName, "Waterman R3, cubic");
    // The lattice points within squared radius 3 are the corners of a cube and what lies inside.
    EXPECT_EQ(Current().mVerts.mCount, 8);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    // The choice is offered again next time.
    EXPECT_EQ(GetWatermanRoot(), 3);
    EXPECT_EQ(GetWatermanCentre(), 2);

    RunCommand(kCmdNextPolyhedron);
    EXPECT_EQ(Current().mBaseName, "Waterman R4, cubic");
    // Squared radius 4 adds the six points two steps along the axes: a rhombic dodecahedron.
    EXPECT_EQ(Current().mVerts.mCount, 14);
    EXPECT_EQ(Current().mFaces.mCount, 12);
}

TEST_F(WatermanDialogTest, TheFourDChoiceMakesThePolytopeAsOneStep)
{
    AppShell shell;
    ScopedShell shellScope{&shell};
    struct UndoByCopy
    {
        UndoByCopy() { InstallModelUndoByCopy(); }
        ~UndoByCopy()
        {
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        }
    } undo;
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    ClearUndoList();
    DialogDriver driver({[](wxDialog& top) {
        auto* dialog = dynamic_cast<WatermanDialog*>(&top);
        if (!dialog)
            return false;
        dialog->RootBox()->SetValue("1");
        dialog->CentreButton(0)->SetValue(true);
        dialog->FourDBox()->SetValue(true);
        DialogDriver::Click(dialog->FindWindow(wxID_OK));
        return true;
    }});
    RunCommand(kCmdCreateWatermanPolyhedron);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(Current().mBaseName, "4D Waterman R1");
    EXPECT_EQ(Current().mDualName, "4D Waterman dual R1");
    ASSERT_TRUE(Current().mFlags & Poly::kIs4D);
    // The 24 nearest neighbours of a point of the checkerboard lattice: the 24-cell.
    ASSERT_NE(Current().mPolytope, nullptr);
    EXPECT_EQ(Current().mPolytope->mNumVerts, 24);
    EXPECT_EQ(Current().mPolytope->mNumCells, 24);
    EXPECT_TRUE(GetWaterman4D());
    EXPECT_EQ(GetUndoStepCount(), 1);
    // The lattice points keep their whole-number coordinates in cm: (1, 1, 0, 0) and its images, at
    // radius sqrt 2 cm as the 3D Waterman R1.
    const auto radiusInCm = [&] {
        double most = 0.0;
        for (Vert4D* v : Lists4D::Verts(*Current().mPolytope))
            most = std::max(most, Vec4Length(v->mPos));
        return most * GetUnitSettings().GetScale();
    };
    EXPECT_NEAR(radiusInCm(), std::sqrt(2.0), 1e-9);

    // Next keeps to 4D: root 2 reaches the 8 axis points and 16 tesseract corners, a larger 24-cell
    // with the 24 points of root 1 at the centres of its cells.
    RunCommand(kCmdNextPolyhedron);
    EXPECT_EQ(Current().mBaseName, "4D Waterman R2");
    ASSERT_NE(Current().mPolytope, nullptr);
    EXPECT_EQ(Current().mPolytope->mNumVerts, 24);
    EXPECT_NEAR(radiusInCm(), 2.0, 1e-9);

    EXPECT_EQ(GetUndoStepCount(), 2);
    UndoList::Undo();
    EXPECT_EQ(Current().mBaseName, "4D Waterman R1");
    UndoList::Undo();
    EXPECT_FALSE(Current().mFlags & Poly::kIs4D);
    EXPECT_EQ(Current().mFaces.mCount, 6);
}

TEST_F(WatermanDialogTest, CancelChangesNothing)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    DialogDriver driver({[](wxDialog& top) {
        auto* dialog = dynamic_cast<WatermanDialog*>(&top);
        if (!dialog)
            return false;
        dialog->RootBox()->SetValue("5");
        DialogDriver::Click(dialog->FindWindow(wxID_CANCEL));
        return true;
    }});
    RunCommand(kCmdCreateWatermanPolyhedron);
    EXPECT_FALSE(driver.TimedOut());
    ASSERT_NE(Current().mLibraryEntry, nullptr);
    EXPECT_STREQ(Current().mLibraryEntry->mName, "Cube");
}

}  // namespace
}  // namespace waterman_dialog_test
