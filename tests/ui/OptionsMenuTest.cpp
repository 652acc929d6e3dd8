// The Options menu given to the main window as the menu gives it: the dual-morph ratio and its
// clamping, the diagnostic numbers with their exclusive groups, and the mouse options.

#include "MainFrameFixture.h"
#include "ProgramOptions.h"

#include "document/AppShell.h"
#include "document/ModelRecord.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryLookup.h"
#include "library/SceneFile.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "render/OpenGLView.h"
#include "view/PolyView.h"
#include "view/ViewThrows.h"

#include <cmath>

namespace options_menu_test
{
namespace
{
// Each test runs commands against the real frame and the process-wide option globals, so the
// fixture remembers the installed shell and the options in SetUp and puts both back in TearDown.
// The tests mostly write a known starting value straight to a global, run a command, then compare
// the global and the menu mark.
class OptionsMenuTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // The base SetUp can skip the test. Returning here leaves mPrevious and mOptions unfilled,
        // and TearDown checks the same condition so that it never restores values that were not
        // saved.
        if (IsSkipped())
            return;
        mPrevious = SetShell(&mShell);
        mOptions = SavedProgramOptions();
    }
    void TearDown() override
    {
        // The options go back before the base teardown and the previous shell only after it, so
        // the base teardown still runs with mShell installed.
        if (!IsSkipped())
            mOptions.Restore();
        MainFrameFixture::TearDown();
        if (!IsSkipped())
            SetShell(mPrevious);
    }

    // Sends the frame the update event for one command and reads the mark its handler set. The
    // result is false when the handler clears the mark and also when nothing sets it.
    bool Checked(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        return update.GetSetChecked() && update.GetChecked();
    }

    // SetShell receives the address of this member, so the previous shell must be back in place
    // before the fixture is destroyed.
    AppShell mShell;
    Shell* mPrevious = nullptr;
    ScopedScriptedServices mScripted;
    SavedProgramOptions mOptions;
};
}  // namespace

TEST_F(OptionsMenuTest, TheMorphRatioIsTypedAsAPercentageAndClampedWhileClampingIsOn)
{
    struct Case
    {
        const char* name;
        bool clamp;
        const char* typed;
        bool ok;
        double ratio;
    };
    // The typed number is divided by 100 and then limited to 0..1 if clamping is on: 150 gives
    // 1.5, which stays 1.5 or becomes 1.0, and 100/4 is worked out to 25, giving 0.25.
    const Case kCases[] = {
        {"clamped", true, "150", true, 1.0},
        {"not clamped", false, "150", true, 1.5},
        {"below nothing, clamped", true, "-20", true, 0.0},
        {"an expression", true, "100/4", true, 0.25},
        {"cancel keeps it", true, "90", false, 0.5},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Every case starts from 0.5, which no accepted row expects, so a ratio left untouched is
        // told apart from one that was set. In the cancelled row 90 would have given 0.9.
        SetMorphRatio(0.5, false);
        gClampMorphing = c.clamp;
        // The answer is queued before the command runs, because the command asks for its text
        // while it is running.
        mScripted.services.PushText(c.typed, c.ok);
        RunCommand(kCmdSetMorphRatio);
        EXPECT_DOUBLE_EQ(GetSceneParameters().morphRatio, c.ratio);
    }
}

TEST_F(OptionsMenuTest, ClampingOnBringsTheRatioBackAtOnce)
{
    // Clamping has to be off for -0.2 to be a valid starting point. The command then toggles the
    // flag on and pulls the ratio up to 0.
    gClampMorphing = false;
    SetMorphRatio(-0.2, false);
    RunCommand(kCmdClampMorphing);
    EXPECT_TRUE(gClampMorphing);
    EXPECT_TRUE(Checked(kCmdClampMorphing));
    EXPECT_DOUBLE_EQ(GetSceneParameters().morphRatio, 0.0);

    // This run turns clamping off again so that 1.7 can be set. The next one turns it on and
    // brings the ratio down to 1.0, the other end of the range.
    RunCommand(kCmdClampMorphing);
    SetMorphRatio(1.7, false);
    RunCommand(kCmdClampMorphing);
    EXPECT_DOUBLE_EQ(GetSceneParameters().morphRatio, 1.0);
    // Switching it off leaves the ratio where it is.
    RunCommand(kCmdClampMorphing);
    EXPECT_FALSE(gClampMorphing);
    EXPECT_DOUBLE_EQ(GetSceneParameters().morphRatio, 1.0);
}

TEST_F(OptionsMenuTest, DiagnosticGroupsExcludeEachOtherAndTheNumberSetsToggleWhole)
{
    // A reference to the live mask, so each comparison below sees what the last command wrote.
    int& mask = GetElementDisplayOptions().mDiagnosticLabelFlags;
    mask = 0;
    EXPECT_TRUE(Checked(kCmdDiagnosticsNone));
    RunCommand(kCmdDiagnosticsCellBelow);
    RunCommand(kCmdDiagnosticsCellAbove);
    EXPECT_FALSE(Checked(kCmdDiagnosticsCellBelow));
    EXPECT_TRUE(Checked(kCmdDiagnosticsCellAbove));
    EXPECT_EQ(mask, kDiagnosticCellAboveNumbers);
    // Choosing the marked member of a group again clears it, so a group may have no member on.
    RunCommand(kCmdDiagnosticsCellAbove);
    EXPECT_EQ(mask, 0);
    EXPECT_TRUE(Checked(kCmdDiagnosticsNone));

    // One of the three numbers is already on, so the next command must complete the set. Flipping
    // each bit instead would leave only edges and vertices. A second run clears all three.
    RunCommand(kCmdDiagnosticsFaceNumbers);
    RunCommand(kCmdDiagnosticsAllNumbers);
    EXPECT_EQ(mask, kDiagnosticFaceNumbers | kDiagnosticEdgeNumbers | kDiagnosticVertexNumbers);
    EXPECT_TRUE(Checked(kCmdDiagnosticsAllNumbers));
    EXPECT_TRUE(Checked(kCmdDiagnosticsFaceVertexNumbers));
    EXPECT_TRUE(Checked(kCmdDiagnosticsEdgeNumbers));
    RunCommand(kCmdDiagnosticsAllNumbers);
    EXPECT_EQ(mask, 0);

    // Free numbers beside a group member stay when the group changes.
    RunCommand(kCmdDiagnosticsFaceTypeNumbers);
    // The facelet numbers give way to the facelet type numbers, while the face type numbers set
    // first survive. The diagram vertices then join both.
    RunCommand(kCmdDiagnosticsFaceletNumbers);
    RunCommand(kCmdDiagnosticsFaceletTypeNumbers);
    EXPECT_EQ(mask, kDiagnosticFaceTypeNumbers | kDiagnosticFaceletTypeNumbers);
    RunCommand(kCmdDiagnosticsDiagramVertices);
    EXPECT_EQ(mask, kDiagnosticFaceTypeNumbers | kDiagnosticFaceletTypeNumbers | kDiagnosticDiagramVertexNumbers);
}

TEST_F(OptionsMenuTest, EdgeletNumbersReplaceTheNetsEdgeDataAndNoDiagnosticsKeepsTheFaceAngles)
{
    int32_t& data = GetUnitSettings().mNetEdgeData;
    // Two bits are on: the edgelet numbers must replace the lengths but leave the face angles.
    // Switching the edgelet numbers off does not bring the lengths back.
    data = kNetEdgeLengths | kNetFaceAngles;
    RunCommand(kCmdDiagnosticsEdgeletNumbers);
    EXPECT_EQ(data, kNetEdgeletNumbers | kNetFaceAngles);
    EXPECT_TRUE(Checked(kCmdDiagnosticsEdgeletNumbers));
    RunCommand(kCmdDiagnosticsEdgeletNumbers);
    EXPECT_EQ(data, kNetFaceAngles);

    RunCommand(kCmdDiagnosticsEdgeletNumbers);
    // The label flags and the net's edge data are separate stores. With bits on in both, the None
    // command must zero the first and remove only the edgelet bit from the second.
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticRegionNumbers | kDiagnosticFaceNumbers;
    RunCommand(kCmdDiagnosticsNone);
    EXPECT_EQ(GetDiagnosticLabelFlags(), 0);
    EXPECT_EQ(data, kNetFaceAngles);
    EXPECT_FALSE(Checked(kCmdDiagnosticsEdgeletNumbers));
}

TEST_F(OptionsMenuTest, TheSwitchesToggleWithTheirMarks)
{
    struct Case
    {
        const char* name;
        int command;
        // A reference to the option itself, so a row reads the current value after each command.
        bool& flag;
    };
    ElementDisplayOptions& o = GetElementDisplayOptions();
    const Case kCases[] = {
        {"coplanar vertex figures", kCmdShowCoplanarVertexFigures, o.mShowCoplanarVertexFigures},
        {"dual face on vertex figures", kCmdShowDualFaceOnVertexFigure, o.mShowDualFaceOnVertexFigure},
        {"recolour sub-symmetries", kCmdRecolorSubSymmetries, Poly::sRecolourOnSymmetryChange},
        {"keep layout", kCmdKeepLayoutOnOpen, KeepLayoutWhenOpening()},
        {"pivot", kCmdPivotAroundSelected, gPivotAroundAxis},
        {"lock", kCmdLockViews, OpenGLView::ViewsLocked()},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Copied by value, since c.flag changes with the command. Two runs cover both directions
        // whatever the starting value, and leave the flag as it was.
        const bool before = c.flag;
        RunCommand(c.command);
        EXPECT_EQ(c.flag, !before);
        EXPECT_EQ(Checked(c.command), !before);
        RunCommand(c.command);
        EXPECT_EQ(c.flag, before);
    }
    const bool implode = GetExplosionImplodeAllowed();
    RunCommand(kCmdAllowImplodeInertia);
    EXPECT_EQ(GetExplosionImplodeAllowed(), !implode);

    // The order matters: each command's index is the value expected in mVertexFigureLabels.
    const int labelCommands[] = {kCmdVertexFigureLabelsNone, kCmdVertexFigureLabelsSides,
                                 kCmdVertexFigureLabelsIndices, kCmdVertexFigureLabelsAroundVertex};
    for (int labels = 0; labels < 4; ++labels)
    {
        RunCommand(labelCommands[labels]);
        EXPECT_EQ(o.mVertexFigureLabels, labels);
        // Exactly one of the four may be marked. With labels at 2, the marks must read off, off,
        // on, off.
        for (int other = 0; other < 4; ++other)
            EXPECT_EQ(Checked(labelCommands[other]), other == labels);
    }
}

TEST_F(OptionsMenuTest, PivotingTurnsAboutTheSelectedFace)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    mDocument->FinishAllTransitions();
    auto* pane = dynamic_cast<CPolyView*>(NewView::GetFirstView());
    ASSERT_NE(pane, nullptr);
    pane->Activate(true);
    Poly* poly = GetCurrentPoly();
    ASSERT_NE(poly, nullptr);
    FaceVert* face = poly->mFaces.mFirst;
    ASSERT_NE(face, nullptr);
    poly->SelectFace(face, false);
    // A zero axis can't equal a unit vector, so the comparison fails if the command leaves the
    // axis alone.
    pane->GetPivotThrow().SetAxis(Vec3D{0, 0, 0});
    // The command toggles, so the flag must start off for this run to switch pivoting on.
    gPivotAroundAxis = false;
    RunCommand(kCmdPivotAroundSelected);
    EXPECT_TRUE(gPivotAroundAxis);
    // The axis should be the direction of the face's mPoint at unit length: a point at (0, 0, 2)
    // would give (0, 0, 1). Normalizing a copy leaves the face unchanged.
    Vec3D expected = face->mPoint;
    ASSERT_TRUE(Vec3Normalize(expected));
    const Vec3D& axis = pane->GetPivotThrow().GetAxis();
    EXPECT_NEAR(axis.x, expected.x, 1e-12);
    EXPECT_NEAR(axis.y, expected.y, 1e-12);
    EXPECT_NEAR(axis.z, expected.z, 1e-12);
}
}  // namespace options_menu_test
