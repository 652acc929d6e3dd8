// One rule for the model's size: a library model, or a model made from nothing, opens at the scale
// the user chose in the Scale menu, never at one a construction or a file left behind. A construction
// that changes the size says so on the pane, and its undo and redo carry the size with the model.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/TokenFile.h"
#include "kernel/UnitSettings.h"
#include "kernel/UnitSymbol.h"
#include "library/LibraryLookup.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "polytope4d/Polytope4D.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/StretchDialog.h"
#include "ui/WatermanDialog.h"
#include "view/PolyView.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace model_size_test
{
namespace
{
class ModelSizeTest : public MainFrameFixture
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
        RunCommand(kCmdLayout1);
        Pump();
        Activate();
    }
    void TearDown() override
    {
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        if (!mFile.empty())
            std::remove(mFile.c_str());
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSaved;
            GetUnitSettings() = mSavedUnits;
            RememberedStretchChoices() = mSavedChoices;
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }
    static double Scale() { return GetUnitSettings().GetScale(); }

    void Activate()
    {
        if (auto* view = dynamic_cast<CPolyView*>(Panes()[0]))
            view->Activate(true);
        Pump();
    }

    void Open(const char* name)
    {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false))) << name;
        Activate();
    }

    // The user types the radius in Scale > Base Polyhedron Radius.
    void ChooseRadius(const char* radius)
    {
        mServices.services.PushText(radius);
        RunCommand(kCmdScaleBaseRadius);
        Activate();
    }

    std::string ActiveNote() const { return Panes()[0] ? Panes()[0]->GetMessage() : std::string(); }

    template <class Dialog>
    void RunWithDialog(int command, std::function<void(Dialog&)> step)
    {
        DialogDriver driver({[step](wxDialog& top) {
            auto* dialog = dynamic_cast<Dialog*>(&top);
            if (!dialog)
                return false;
            step(*dialog);
            return true;
        }});
        RunCommand(command);
        EXPECT_FALSE(driver.TimedOut());
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    UnitSettings mSavedUnits{true};
    StretchChoices mSavedChoices;
    std::string mFile;
};

struct SizeCase
{
    const char* name;
    const char* start;        // the library model the user opens first
    std::function<void()> prepare;  // what the user did before the step (may be null)
    std::function<void()> step;
    double radius;            // the radius the construction leaves, over the chosen one
};
}  // namespace

// The user sets the radius to 8 cm, builds, undoes, redoes and opens another library model: the new
// model is 8 cm whatever the construction left, and the undo of that open gives the construction's
// size back.
TEST_F(ModelSizeTest, LibraryModelsOpenAtTheChosenSizeAfterEveryConstruction)
{
    const SizeCase cases[] = {
        // The prism keeps the cube's edges: its height is the edge 2/sqrt(3), the radius
        // sqrt(1 + 1/3) of the cube's.
        {"4D prism", "Cube", nullptr, [&] { RunCommand(kCmdCreate4DPrism); }, std::sqrt(4.0 / 3.0)},
        // A model made from nothing opens at the chosen size, as a library model does.
        {"step prism", "Cube", nullptr,
         [&] {
             mServices.services.PushText("7 2");
             RunCommand(kCmdCreateStepPrism);
         },
         1.0},
        // The cube's dual, reciprocated in the midsphere (radius sqrt(2/3) of the cube's), has its
        // corners at midradius^2 / inradius = (2/3) / (1/sqrt(3)) = 2/sqrt(3): kept alone, the
        // octahedron keeps that size.
        {"keep part", "Cube", [&] { RunCommand(kCmdAddBaseAndDual); },
         [&] {
             // A triangle: a face of the octahedron.
             FaceVert* triangle = Current().mFaces.mFirst;
             while (triangle && triangle->mNumSides != 3)
                 triangle = triangle->mNext;
             ASSERT_NE(triangle, nullptr);
             Current().SelectElement(triangle, false);
             RunCommand(kCmdKeepCompoundPart);
             ASSERT_EQ(Current().mVerts.mCount, 6);
         },
         2.0 / std::sqrt(3.0)},
        // Doubling along a 4-fold axis: the corners (1, 1, 2) of a box whose half-sizes were
        // (1, 1, 1) / sqrt(3) of the radius; the new radius is sqrt(6) / sqrt(3) = sqrt(2).
        {"stretch", "Cube", nullptr,
         [&] {
             RunWithDialog<StretchDialog>(kCmdStretch, [](StretchDialog& dialog) {
                 for (int i = 0; i < 3; ++i)
                     if (dialog.DirectionRadio(i)->IsShown() &&
                         dialog.DirectionRadio(i)->GetLabel() == "Along 4-fold axis")
                         dialog.DirectionRadio(i)->SetValue(true);
                 dialog.ModeRadio(0)->SetValue(true);
                 dialog.ValueBox()->SetValue("2");
                 DialogDriver::Click(dialog.FindWindow(wxID_OK));
             });
         },
         std::sqrt(2.0)},
        // Root 1 about a lattice point: the twelve points (±1, ±1, 0), radius sqrt(2) lattice
        // units of 1 cm, whatever the Scale menu says.
        {"Waterman", "Cube", nullptr,
         [&] {
             RunWithDialog<WatermanDialog>(kCmdCreateWatermanPolyhedron, [](WatermanDialog& dialog) {
                 dialog.RootBox()->SetValue("1");
                 dialog.CentreButton(0)->SetValue(true);
                 dialog.FourDBox()->SetValue(false);
                 DialogDriver::Click(dialog.FindWindow(wxID_OK));
             });
         },
         std::sqrt(2.0) / 8.0},
        // The 4D one likewise: the 24-cell of the points (±1, ±1, 0, 0).
        {"4D Waterman", "Cube", nullptr,
         [&] {
             RunWithDialog<WatermanDialog>(kCmdCreateWatermanPolyhedron, [](WatermanDialog& dialog) {
                 dialog.RootBox()->SetValue("1");
                 dialog.CentreButton(0)->SetValue(true);
                 dialog.FourDBox()->SetValue(true);
                 DialogDriver::Click(dialog.FindWindow(wxID_OK));
             });
         },
         std::sqrt(2.0) / 8.0},
        // Root 3 (squared radius 6) made regular-faced: the rhombicuboctahedron at the radius it had.
        {"regular faces", "Cube",
         [&] {
             RunWithDialog<WatermanDialog>(kCmdCreateWatermanPolyhedron, [](WatermanDialog& dialog) {
                 dialog.RootBox()->SetValue("3");
                 dialog.CentreButton(0)->SetValue(true);
                 dialog.FourDBox()->SetValue(false);
                 DialogDriver::Click(dialog.FindWindow(wxID_OK));
             });
         },
         [&] {
             RunCommand(kCmdMakeFacesRegular);
             EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
         },
         std::sqrt(6.0) / 8.0},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(c.start);
        ChooseRadius("8");
        ASSERT_DOUBLE_EQ(Scale(), 8.0);
        if (c.prepare)
            c.prepare();
        const double before = Scale();
        ClearUndoList();

        c.step();
        Activate();
        ASSERT_EQ(GetUndoStepCount(), 1);
        const double built = Scale();
        EXPECT_NEAR(built, 8.0 * c.radius, 1e-9);
        if (std::fabs(built - before) > 1e-9)
        {
            // Said where the user looks, with both sizes and the one library models keep.
            const std::string note = ActiveNote();
            EXPECT_NE(note.find("Radius now " + FormatLengthWithUnit(built)), std::string::npos) << note;
            EXPECT_NE(note.find("was " + FormatLengthWithUnit(before)), std::string::npos) << note;
            EXPECT_NE(note.find("library models open at 8 cm"), std::string::npos) << note;
        }

        UndoList::Undo();
        EXPECT_DOUBLE_EQ(Scale(), before) << "undo";
        UndoList::Redo();
        EXPECT_NEAR(Scale(), built, 1e-12) << "redo";

        Open("Dodecahedron");
        EXPECT_DOUBLE_EQ(Scale(), 8.0) << "the next library model";
        UndoList::Undo();
        EXPECT_NEAR(Scale(), built, 1e-12) << "undo of the library open";
        UndoList::Redo();
        EXPECT_DOUBLE_EQ(Scale(), 8.0) << "redo of the library open";
    }
}

// A model typed in the chooser as a vertex configuration that no library row answers is matched
// from it: it too opens at the size the user chose, whatever size a construction left (the
// icosidodecahedron after a regular-faced Waterman polyhedron kept its radius).
TEST_F(ModelSizeTest, AModelTypedAsAConfigurationOpensAtTheChosenSize)
{
    Open("Cube");
    ChooseRadius("8");
    for (const char* typed : {"3.5.3.5", "4.4.7"})
    {
        SCOPED_TRACE(typed);
        GetUnitSettings().SetScale(2.5, false);
        ClearUndoList();
        ASSERT_TRUE(mDocument->OpenModelByName(typed));
        EXPECT_DOUBLE_EQ(Scale(), 8.0);
        UndoList::Undo();
        EXPECT_DOUBLE_EQ(Scale(), 2.5) << "undo";
        UndoList::Redo();
        EXPECT_DOUBLE_EQ(Scale(), 8.0) << "redo";
    }
}

// A Waterman polyhedron in millimetres is measured in millimetre lattice units: the dialog says so
// and names the size the Scale menu holds; the next library model is back at that size.
TEST_F(ModelSizeTest, WatermanSaysItsSizeAndTheLibraryKeepsTheChosenOne)
{
    Open("Cube");
    RunCommand(kCmdUnitsMillimetres);
    ChooseRadius("80");
    std::string said;
    RunWithDialog<WatermanDialog>(kCmdCreateWatermanPolyhedron, [&](WatermanDialog& dialog) {
        said = dialog.SizeNote()->GetLabel().utf8_string();
        dialog.RootBox()->SetValue("1");
        dialog.CentreButton(0)->SetValue(true);
        dialog.FourDBox()->SetValue(false);
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_NE(said.find("coordinates in mm"), std::string::npos) << said;
    EXPECT_NE(said.find("radius 1.41421 mm"), std::string::npos) << said;
    EXPECT_NE(said.find("not the 80 mm of the Scale menu"), std::string::npos) << said;
    EXPECT_NEAR(Scale(), std::sqrt(2.0), 1e-9);
    Open("Cube");
    EXPECT_DOUBLE_EQ(Scale(), 80.0);
}

// A model file brings its own size; the library model opened after it is at the chosen size, and a
// step prism opened from its file is drawn at the size it was saved at.
TEST_F(ModelSizeTest, AFilesSizeStaysWithTheFile)
{
    Open("Cube");
    ChooseRadius("8");
    RunCommand(kCmdCreate4DPrism);
    const double saved = Scale();
    ASSERT_GT(std::fabs(saved - 8.0), 1e-6);
    std::string temp;
    ASSERT_TRUE(GetTempFolder(temp));
    mFile = temp + "/model-size-prism.orva";
    ASSERT_TRUE(mDocument->WriteModelFile(mFile, kIoBinary));
    Open("Icosahedron");
    ASSERT_DOUBLE_EQ(Scale(), 8.0);
    ClearUndoList();

    mServices.services.PushText(mFile);
    RunCommand(kCmdFileOpen);
    ASSERT_NE(Current().mPolytope, nullptr);
    EXPECT_NEAR(Scale(), saved, 1e-9);
    Open("Tesseract");
    EXPECT_DOUBLE_EQ(Scale(), 8.0);
    UndoList::Undo();
    EXPECT_NEAR(Scale(), saved, 1e-9);
}
}  // namespace model_size_test
