// The Scale menu from the main window: a measure typed in real units sets the model scale as one
// undo step, the units keep the physical size, and the Stretch dialog and command.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/PickedPoints.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/CreatePoly.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/Measurement.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/PaneLayout.h"
#include "ui/StretchDialog.h"
#include "view/PolyView.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace scale_menu_test
{
namespace
{
class ScaleMenuTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mSavedUnits = GetUnitSettings();
        mSavedChoices = RememberedStretchChoices();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
        ClearUndoList();
        GetUnitSettings().SetScale(1.0, false);
        RememberedStretchChoices() = StretchChoices{};
        mServices.services.Clear();
    }
    void TearDown() override
    {
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSaved;
            GetUnitSettings() = mSavedUnits;
            RememberedStretchChoices() = mSavedChoices;
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    void RunStretch(std::function<void(StretchDialog&)> step)
    {
        DialogDriver driver({[step](wxDialog& top) {
            auto* dialog = dynamic_cast<StretchDialog*>(&top);
            if (!dialog)
                return false;
            step(*dialog);
            return true;
        }});
        RunCommand(kCmdStretch);
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(driver.opened.size(), 1u);
    }

    // The radio of the axis class of that fold; null when the dialog hides it.
    static wxRadioButton* AxisRadio(StretchDialog& dialog, int fold)
    {
        const wxString label = wxString::Format("Along %d-fold axis", fold);
        for (int i = 0; i < 3; ++i)
            if (dialog.DirectionRadio(i)->IsShown() && dialog.DirectionRadio(i)->GetLabel() == label)
                return dialog.DirectionRadio(i);
        return nullptr;
    }

    // Stretches the current model by the factor along an axis of the fold, through the menu.
    void StretchAlongAxis(int fold, const char* factor)
    {
        RunStretch([fold, factor](StretchDialog& dialog) {
            wxRadioButton* radio = AxisRadio(dialog, fold);
            ASSERT_NE(radio, nullptr);
            radio->SetValue(true);
            dialog.ModeRadio(0)->SetValue(true);
            dialog.ValueBox()->SetValue(factor);
            DialogDriver::Click(dialog.FindWindow(wxID_OK));
        });
    }

    std::vector<double> EdgeLengths() const
    {
        std::vector<double> lengths;
        for (int i = 0; i < Current().mNumEdges; ++i)
            lengths.push_back(Current().GetEdge(i)->GetLength(false));
        std::sort(lengths.begin(), lengths.end());
        return lengths;
    }

    std::vector<Vec3D> VertexPoints() const
    {
        std::vector<Vec3D> points;
        for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
            points.push_back(v->mPoint);
        std::sort(points.begin(), points.end(), [](const Vec3D& a, const Vec3D& b) {
            return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
        });
        return points;
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    UnitSettings mSavedUnits{true};
    StretchChoices mSavedChoices;
};
}  // namespace

TEST_F(ScaleMenuTest, BaseRadiusSetsTheScaleAsOneUndoStep)
{
    GetUnitSettings().SetScale(2.5, false);
    mServices.services.PushText("10");
    RunCommand(kCmdScaleBaseRadius);
    ASSERT_EQ(mServices.services.promptStarts.size(), 1u);
    EXPECT_EQ(mServices.services.promptStarts[0], "2.5");
    EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), 10.0);
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Change of Scale");
    UndoList::Undo();
    EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), 2.5);
    UndoList::Redo();
    EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), 10.0);

    // Cancel changes nothing and records nothing.
    ClearUndoList();
    mServices.services.PushText("3", false);
    RunCommand(kCmdScaleBaseVolume);
    EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), 10.0);
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(ScaleMenuTest, UnitsKeepThePhysicalSizeAndMarkTheChoice)
{
    wxMenuBar* bar = mFrame->GetMenuBar();
    GetUnitSettings().SetDistanceUnit(kUnitInches);
    GetUnitSettings().SetScale(1.0, false);
    RunCommand(kCmdUnitsMillimetres);
    EXPECT_EQ(GetUnitSettings().GetDistanceUnit(), kUnitMm);
    EXPECT_NEAR(GetUnitSettings().GetScale(), 25.4, 1e-9);
    bar->UpdateMenus();
    EXPECT_TRUE(bar->FindItem(kCmdUnitsMillimetres)->IsChecked());
    EXPECT_FALSE(bar->FindItem(kCmdUnitsInches)->IsChecked());
    RunCommand(kCmdUnitsFeet);
    EXPECT_NEAR(GetUnitSettings().GetScale(), 1.0 / 12.0, 1e-9);

    RunCommand(kCmdAnglesRadians);
    EXPECT_EQ(GetUnitSettings().GetAngleMode(), kAngleRadians);
    bar->UpdateMenus();
    EXPECT_TRUE(bar->FindItem(kCmdAnglesRadians)->IsChecked());
    EXPECT_FALSE(bar->FindItem(kCmdAnglesDegrees)->IsChecked());
    // Neither is a change of the model.
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(ScaleMenuTest, MeasuredDistanceWaitsForAMeasurement)
{
    wxMenuBar* bar = mFrame->GetMenuBar();
    bar->UpdateMenus();
    EXPECT_FALSE(bar->FindItem(kCmdScaleMeasuredDistance)->IsEnabled());
    for (int id : {kCmdFitNetsToPages, kCmdScaleBaseRadius, kCmdScaleEdgeLength, kCmdScaleShortestEdge, kCmdScaleBaseInradius, kCmdScaleDualVolume,
                   kCmdScaleStellationRadius, kCmdStretch, kCmdUnitsCentimetres, kCmdAnglesDms})
        EXPECT_TRUE(bar->FindItem(id)->IsEnabled()) << id;
}

// Fit Nets to Pages and Export Metric Data act on the one side's solid a pane shows: greyed in the
// panes that show both sides or a morph between them.
TEST_F(ScaleMenuTest, NetAndMetricCommandsAreGreyedWherePanesShowNoOneSide)
{
    AppShell shell;
    ScopedShell shellScope{&shell};
    mFrame->SetLayout(kLayout1);
    Pump();
    auto* pane = dynamic_cast<CPolyView*>(Panes().at(0));
    ASSERT_NE(pane, nullptr);
    pane->Activate(true);
    const auto enabled = [this](int id) {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        return update.GetEnabled();
    };
    struct Case
    {
        const char* name;
        int type;
        bool enabled;
    };
    const Case cases[] = {{"base", kViewTypePoly, true},
                          {"stellation", kViewTypeUniStellation, true},
                          {"folding net", kViewTypeNet3D, true},
                          {"base and dual compound", kViewTypePolyAndDual, false},
                          {"compound of the stellations", kViewTypeCompound, true},
                          {"dual morph", kViewTypeMorphSizing, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pane->SetViewType(c.type, false);
        Pump();
        EXPECT_EQ(enabled(kCmdFitNetsToPages), c.enabled);
        EXPECT_EQ(enabled(kCmdExportMetricData), c.enabled);
        if (!c.enabled)
            continue;
        // Where it is offered, it fits the nets the pane's side has.
        mServices.services.Clear();
        GetUnitSettings().SetScale(1.0, false);
        RunCommand(kCmdFitNetsToPages);
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
        EXPECT_NE(GetUnitSettings().GetScale(), 1.0);
    }
}

// A star's geodesic sphere, whose solid is its stellation's cells: the build asks first. Declined,
// Export Metric Data and Fit Nets to Pages say nothing; chosen again, each asks again.
TEST_F(ScaleMenuTest, ADeclinedStellationIsAskedForAgainAndNeverCalledAFailure)
{
    AppShell shell;
    ScopedShell shellScope{&shell};
    mFrame->SetLayout(kLayout1);
    Pump();
    Panes().at(0)->Activate(true);
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Great Inverted Retrosnub Icosidodecahedron", nullptr, false)));
    mServices.services.PushAnswer(3);
    RunCommand(kCmdCreateGeodesicSphere);
    Pump();
    ASSERT_EQ(Current().mFaces.mCount, 1260);
    mServices.services.Clear();
    mServices.services.cancelUnanswered = true;
    const double scale = GetUnitSettings().GetScale();
    for (const int id : {kCmdExportMetricData, kCmdExportMetricData, kCmdFitNetsToPages})
    {
        SCOPED_TRACE(id);
        const int asked = mServices.services.CountCalls("Question");
        RunCommand(id);
        EXPECT_EQ(mServices.services.CountCalls("Question"), asked + 1);
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
        EXPECT_EQ(mServices.services.CountCalls("FileDialog"), 0);
    }
    EXPECT_EQ(GetUnitSettings().GetScale(), scale);
    mServices.services.cancelUnanswered = false;
}

TEST_F(ScaleMenuTest, MeasuredDistanceSetsTheScaleFromTwoOppositeFaces)
{
    // Two opposite faces of the cube picked as items, each with its corners as the pane passes
    // them: the fourth corner of a square is one too many for a plane and is left out.
    ResetMeasurement();
    const FaceVert* first = Current().mFaces.mFirst;
    const FaceVert* opposite = nullptr;
    for (const FaceVert* f = first; f; f = f->mNext)
        if (Vec3Equal(f->mPoint, Vec3D{-first->mPoint.x, -first->mPoint.y, -first->mPoint.z}, 1e-9))
            opposite = f;
    ASSERT_NE(opposite, nullptr);
    for (const FaceVert* face : {first, opposite})
        for (int i = 0; i < face->mNumSides; ++i)
        {
            const Vec3D& p = face->mNeighbours[size_t(i)]->mPoint;
            UpdateMeasurement(GetCurrentPoly(), Vec4D{p.x, p.y, p.z, 0.0}, i == 0 ? 0 : kMeasureExtend);
        }
    EXPECT_EQ(GetMeasuredAngle(0), std::numeric_limits<double>::max());
    wxMenuBar* bar = mFrame->GetMenuBar();
    bar->UpdateMenus();
    EXPECT_TRUE(bar->FindItem(kCmdScaleMeasuredDistance)->IsEnabled());

    mServices.services.PushText("10");
    RunCommand(kCmdScaleMeasuredDistance);
    ASSERT_EQ(mServices.services.promptStarts.size(), 1u);
    EXPECT_NEAR(std::atof(mServices.services.promptStarts[0].c_str()), 1.1547, 1e-4);  // the edge, 2 / sqrt(3)
    const ScriptedServices::Call* prompt = mServices.services.LastCall("Prompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_NE(prompt->text.find("Enter measured distance"), std::string::npos);
    EXPECT_NEAR(GetUnitSettings().GetScale(), 10.0 / (2.0 / std::sqrt(3.0)), 1e-9);
    EXPECT_NEAR(GetUnitSettings().GetScale(), 8.66025, 1e-5);
    EXPECT_EQ(GetUndoStepCount(), 1);
    ResetMeasurement();
    bar->UpdateMenus();
    EXPECT_FALSE(bar->FindItem(kCmdScaleMeasuredDistance)->IsEnabled());
}

// The status bar's measured distance follows a change of units as the panes do: 2 cm between two
// points read 2 / 2.54 inches once the units are inches, and an unrelated text is left alone.
TEST_F(ScaleMenuTest, TheStatusBarsMeasurementFollowsTheUnits)
{
    RunCommand(kCmdUnitsCentimetres);
    GetUnitSettings().SetScale(1.0, false);
    ResetMeasurement();
    UpdateMeasurement(GetCurrentPoly(), Vec4D{0.0, 0.0, 0.0, 0.0}, 0);
    UpdateMeasurement(GetCurrentPoly(), Vec4D{2.0, 0.0, 0.0, 0.0}, 0);
    ASSERT_EQ(mServices.services.statusText, "Measured distance is 2 cm");

    RunCommand(kCmdUnitsInches);
    double inches = 0.0;
    ASSERT_EQ(std::sscanf(mServices.services.statusText.c_str(), "Measured distance is %lf", &inches), 1)
        << mServices.services.statusText;
    EXPECT_NEAR(inches, 2.0 / 2.54, 1e-9);
    EXPECT_EQ(mServices.services.statusText.substr(mServices.services.statusText.size() - 3), " in");
    EXPECT_EQ(mServices.services.statusText, MeasurementStatusText());

    SetStatusText("%s", "Selected base face 3 (type 1)");
    RunCommand(kCmdUnitsCentimetres);
    EXPECT_EQ(mServices.services.statusText, "Selected base face 3 (type 1)");
    ResetMeasurement();
}

TEST_F(ScaleMenuTest, StretchDialogShowsTheModelsChoices)
{
    struct Case
    {
        const char* name;
        const char* model;
        int select;  // 0 nothing, 1 an edge, 2 a vertex
        int rememberedDirection;
        bool segment;
        std::vector<int> folds;  // of the radios shown, in order
        const char* elementLabel;
        int direction;
    };
    const Case cases[] = {
        {"cube", "Cube", 0, 2, false, {4, 3, 2}, "Perpendicular to selected face", 2},
        {"pyramid", "Square Pyramid", 0, 2, true, {4}, "Perpendicular to selected face", 0},
        {"selected edge", "Cube", 1, 3, false, {4, 3, 2}, "Scale along selected edge", 3},
        {"selected vertex", "Cube", 2, 1, false, {4, 3, 2}, "Scale through selected vertex", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(c.model, nullptr, false)));
        Poly& poly = Current();
        if (c.select == 1)
            poly.SelectElement(poly.GetEdge(0), false);
        else if (c.select == 2)
            poly.SelectFace(poly.mVerts.mFirst, true);
        RememberedStretchChoices().direction = c.rememberedDirection;
        RememberedStretchChoices().mode = 2;
        const StretchSegment segment{{0, 0, 0}, {0, 1, 1}};
        StretchDialog dialog(mFrame, poly, c.segment ? &segment : nullptr);
        EXPECT_EQ(dialog.GetTitle(), "Stretch (Non-Uniform Scale)");
        std::vector<int> shown;
        for (int i = 0; i < 3; ++i)
            if (dialog.DirectionRadio(i)->IsShown())
            {
                int fold = 0;
                ASSERT_EQ(std::sscanf(dialog.DirectionRadio(i)->GetLabel().utf8_str(), "Along %d-fold axis", &fold), 1);
                shown.push_back(fold);
            }
        std::vector<int> wanted = c.folds;
        std::sort(shown.begin(), shown.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(shown, wanted);
        EXPECT_EQ(dialog.DirectionRadio(3)->GetLabel(), c.elementLabel);
        EXPECT_TRUE(dialog.DirectionRadio(c.direction)->GetValue());
        EXPECT_EQ(dialog.ModeRadio(2)->IsEnabled(), c.segment);
        EXPECT_TRUE(dialog.ModeRadio(c.segment ? 2 : 1)->GetValue());
        EXPECT_EQ(dialog.ValueBox()->GetValue(), "1.0");
        EXPECT_FALSE(dialog.RecolorBox()->GetValue());
    }
}

TEST_F(ScaleMenuTest, StretchDialogRemembersOnlyASuccessfulOk)
{
    {
        StretchDialog dialog(mFrame, Current(), nullptr);
        dialog.ValueBox()->SetValue("2*0.5");
        dialog.RecolorBox()->SetValue(true);
        ASSERT_TRUE(dialog.Commit());
        EXPECT_DOUBLE_EQ(dialog.GetResult().factor, 1.0);
    }
    EXPECT_EQ(RememberedStretchChoices().text, "2*0.5");
    EXPECT_TRUE(RememberedStretchChoices().recolor);

    // A refusal keeps the dialog's values to itself; Cancel then leaves the remembered ones.
    StretchDialog dialog(mFrame, Current(), nullptr);
    EXPECT_EQ(dialog.ValueBox()->GetValue(), "2*0.5");
    EXPECT_TRUE(dialog.RecolorBox()->GetValue());
    dialog.ValueBox()->SetValue("2*");
    dialog.RecolorBox()->SetValue(false);
    dialog.DirectionRadio(3)->SetValue(true);
    EXPECT_FALSE(dialog.Commit());
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text.rfind("Error in equation:", 0), 0u);
    EXPECT_EQ(RememberedStretchChoices().text, "2*0.5");
    EXPECT_TRUE(RememberedStretchChoices().recolor);
    EXPECT_EQ(RememberedStretchChoices().direction, 0);
}

TEST_F(ScaleMenuTest, StretchingTheCubeAlongAFourFoldAxis)
{
    const std::vector<Vec3D> before = VertexPoints();
    StretchAlongAxis(4, "1");
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Non-uniform Scale");
    const std::vector<Vec3D> same = VertexPoints();
    ASSERT_EQ(same.size(), before.size());
    for (size_t i = 0; i < same.size(); ++i)
    {
        EXPECT_NEAR(same[i].x, before[i].x, 1e-9);
        EXPECT_NEAR(same[i].y, before[i].y, 1e-9);
        EXPECT_NEAR(same[i].z, before[i].z, 1e-9);
    }

    StretchAlongAxis(4, "2");
    EXPECT_EQ(GetUndoStepCount(), 2);
    // The model is kept at circumradius 1 again: 8 edges of one length and 4 of twice it.
    const std::vector<double> lengths = EdgeLengths();
    ASSERT_EQ(lengths.size(), 12u);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(lengths[i], lengths[0], 1e-9);
    for (int i = 8; i < 12; ++i)
        EXPECT_NEAR(lengths[i], 2 * lengths[0], 1e-9);
    UndoList::Undo();
    EXPECT_NEAR(EdgeLengths().back(), EdgeLengths().front(), 1e-9);
}

TEST_F(ScaleMenuTest, FlatteningTheModelLeavesItAsItWas)
{
    const std::vector<Vec3D> before = VertexPoints();
    StretchAlongAxis(4, "0");
    // The flat model cannot be built: the user is told, and neither the model nor the undo list
    // changed.
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    const std::vector<Vec3D> after = VertexPoints();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i].x == before[i].x && after[i].y == before[i].y && after[i].z == before[i].z) << i;
}
}  // namespace scale_menu_test
