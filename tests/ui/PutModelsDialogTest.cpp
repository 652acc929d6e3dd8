// Poly > Put Models on Faces/Vertices... from the main window: its dialog's checks and preset
// choices, and the copies adopted as one undo step.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/Strings.h"
#include "kernel/UnitSettings.h"
#include "kernel/TokenFile.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "library/SceneFile.h"
#include "model/Face.h"
#include "model/FaceVert.h"
#include "model/Vert.h"
#include "model/MemorySlots.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "operations/PolyConversion.h"
#include "stellation/Stellation.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "polytope4d/Polytope4D.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/PutModelsDialog.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace put_models_dialog_test
{
namespace
{
// Drives the Put Models dialog and the command behind it against a real main window, with scripted
// services recording message boxes instead of showing them. The fixture opens a cube with an empty
// undo list and saves the global settings, scale and last dialog choice that the tests overwrite,
// so TearDown can put them back. Two tests build the dialog directly and check its controls and
// what Commit keeps. One goes through the menu item with a driver answering the dialog, and two
// call PutModelsOnCurrentModel with a choice filled in by hand. Face counts, part counts and
// message texts show the outcome.
class PutModelsDialogTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // about here before touching the document.
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mSavedScale = GetUnitSettings().GetScale();
        mSavedChoice = GetPutModelsChoice();
        GetDocumentSettings().enableTransitions = false;
        // The size the user chose: library models open at it.
        GetUnitSettings().SetChosenScale(1.0);
        GetUnitSettings().SetScale(1.0, false);
        InstallModelUndoByCopy();
        Open("Cube");
        // Forgets calls recorded while the cube was opened, so that later counts and LastMessage
        // concern the test's own actions.
        mServices.services.Clear();
    }
    void TearDown() override
    {
        // Undo steps and memory slots are dropped while the undo functions are still installed;
        // only then are those set to null.
        ClearUndoList();
        ClearMemorySlots();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        // TearDown also runs after a skipped SetUp, when the saved members still hold their
        // defaults and must not be written over the global settings.
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSaved;
            GetUnitSettings().SetScale(mSavedScale, false);
            GetPutModelsChoice() = mSavedChoice;
        }
        MainFrameFixture::TearDown();
    }

    void Open(const char* name)
    {
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false)));
        // Opening is not to count as a step: the tests expect a single Undo to take back the put,
        // and a refusal to leave zero steps.
        ClearUndoList();
    }

    // Looks the record up at each call, so tests need not hold a Poly reference across a command
    // or an undo.
    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    std::string LastMessage() const
    {
        const ScriptedServices::Call* call = mServices.services.LastCall("MessageBox");
        return call ? call->text : std::string();
    }

    AppShell mShell;
    // Declared after mShell and so destroyed before it: the scope ends while the shell it points
    // to still exists.
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    double mSavedScale = 1.0;
    PutModelsChoice mSavedChoice;
};
}  // namespace

TEST_F(PutModelsDialogTest, ASelectedVertexPresetsVerticesAndTheScaleIsChecked)
{
    // Nothing selected: the choice made last time.
    GetPutModelsChoice().options.placement = PutModelsOptions::kOnVerts;
    Current().ClearSelection();
    {
        PutModelsDialog unselected(mFrame);
        EXPECT_TRUE(unselected.PlacementButton(PutModelsOptions::kOnVerts)->GetValue());
    }
    // The remembered choice is set to faces on purpose, so the vertices preset below can only come
    // from the selected vertex.
    GetPutModelsChoice().options.placement = PutModelsOptions::kOnFaces;
    Current().SelectElement(Current().GetNthVert(2), true);
    ASSERT_TRUE(Current().GetStellationVert());
    PutModelsDialog dialog(mFrame);
    EXPECT_EQ(dialog.GetTitle(), "Put Models on Faces/Vertices");
    EXPECT_TRUE(dialog.PlacementButton(PutModelsOptions::kOnVerts)->GetValue());
    EXPECT_FALSE(dialog.PlacementButton(PutModelsOptions::kOnFaces)->GetValue());
    EXPECT_FALSE(dialog.StackedBox()->IsShown());
    EXPECT_TRUE(dialog.StackedBox()->GetValue());
    EXPECT_EQ(dialog.ScaleTip(), "This is the actual scale (ie radius) of the\nmodel to be added, given that the base\n"
                                 "model's radius is 1.");
    // No 3D model in memory: the memory source is off.
    EXPECT_FALSE(dialog.SourceButton(PutModelsChoice::kFromMemory)->IsEnabled());

    dialog.SymbolBox()->SetValue("Octahedron");
    EXPECT_TRUE(dialog.SourceButton(PutModelsChoice::kFromLibrary)->GetValue());
    EXPECT_EQ(dialog.NameLine()->GetLabel(), "Octahedron");
    dialog.DualBox()->SetValue(true);
    // SetValue on a wxCheckBox sends no event, so the tick is sent by hand for the dialog to
    // react. The name line then shows the dual's name, while the kept entry stays the Octahedron
    // with the dual flag set.
    wxCommandEvent tick(wxEVT_CHECKBOX, dialog.DualBox()->GetId());
    tick.SetEventObject(dialog.DualBox());
    dialog.DualBox()->ProcessWindowEvent(tick);
    EXPECT_EQ(dialog.NameLine()->GetLabel(), "Cube");

    struct Case
    {
        const char* scale;
        const char* height;
        const char* message;  // null: accepted; "" : an expression's own error
        const char* prefix;
    };
    // 1e-8 is refused as zero but 1e-6 is accepted, so the dialog's limit lies between them. The
    // accepted row stands last because the checks after the loop look for its texts, kept as
    // typed.
    const Case cases[] = {
        {"1e-8", "0", "A scale of zero is not allowed.", nullptr},
        {"2 *", "0", nullptr, "Invalid scale:\n"},
        {"1", "5 +", nullptr, "Error in equation:"},
        {"1e-6", "10", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.scale) + " " + c.height);
        mServices.services.Clear();
        dialog.ScaleBox()->SetValue(c.scale);
        dialog.HeightBox()->SetValue(c.height);
        // A row is accepted only if both message and prefix are null. A prefix row compares just
        // the start of the message, as the rest depends on the expression's error.
        const bool accepted = !c.message && !c.prefix;
        EXPECT_EQ(dialog.Commit(), accepted);
        if (c.message)
            EXPECT_EQ(LastMessage(), c.message);
        else if (c.prefix)
            EXPECT_EQ(LastMessage().rfind(c.prefix, 0), 0u) << LastMessage();
        else
            EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    }
    const PutModelsChoice& kept = GetPutModelsChoice();
    EXPECT_EQ(kept.options.placement, PutModelsOptions::kOnVerts);
    EXPECT_EQ(kept.options.scale, "1e-6");
    EXPECT_EQ(kept.options.height, "10");
    EXPECT_TRUE(kept.dual);
    ASSERT_TRUE(kept.entry);
    EXPECT_EQ(std::string(kept.entry->mName), "Octahedron");
}

TEST_F(PutModelsDialogTest, ActualScaleAndTheMemoryListOfThreeDModels)
{
    // A 4D polytope in slot 1, a cube in slot 4.
    auto fourD = std::make_unique<SimplePoly>();
    auto polytope = std::make_unique<Polytope4D>();
    polytope->mNumCells = 8;
    polytope->mNumVerts = 16;
    fourD->InitFromPolytope4D(std::move(polytope), false);
    // Slots are indexed from 0, so index 0 is slot 1 and index 3 is slot 4. The slot takes
    // ownership of the model.
    SetMemorySlot(0, std::move(fourD));
    SetMemorySlot(3, CreateSimplePoly(Current(), Poly::kConvertBase, nullptr, nullptr));

    Current().SelectFace(Current().GetNthFace(0), false);
    double radius = 0.0;
    for (int i = 0; i < Current().mVerts.mCount; ++i)
        radius = std::max(radius, Vec3Length(Current().GetNthVert(i)->mPoint));

    PutModelsDialog dialog(mFrame);
    EXPECT_TRUE(dialog.PlacementButton(PutModelsOptions::kOnFaces)->GetValue());
    ASSERT_EQ(dialog.MemoryList()->GetCount(), 1u);
    EXPECT_EQ(dialog.MemorySlots(), std::vector<int>{3});
    EXPECT_TRUE(dialog.SourceButton(PutModelsChoice::kFromMemory)->IsEnabled());

    dialog.SizeButton(PutModelsOptions::kSizeOfPart)->SetValue(true);
    // The expression comes to 1, so the actual scale must equal the cube's own radius, measured
    // above as the greatest distance of a vertex from the origin.
    dialog.ScaleBox()->SetValue("4*0.25");
    EXPECT_EQ(dialog.ActualScaleBox()->GetValue(), FormatReal(radius, 6));
    dialog.SizeButton(PutModelsOptions::kSizeFitElement)->SetValue(true);
    dialog.ScaleBox()->SetValue("2");
    // The cube's face: inradius half the edge, radius / sqrt(3) of the circumradius... times 2.
    EXPECT_EQ(dialog.ActualScaleBox()->GetValue(), FormatReal(2.0 * radius / std::sqrt(3.0), 6));

    dialog.SourceButton(PutModelsChoice::kFromMemory)->SetValue(true);
    ASSERT_TRUE(dialog.Commit());
    EXPECT_EQ(GetPutModelsChoice().source, PutModelsChoice::kFromMemory);
    // The slot's index is kept, not the row in the list, which is 0 here.
    EXPECT_EQ(GetPutModelsChoice().memorySlot, 3);
}

// Icosahedra on every face of the dodecahedron through the menu item: one undo step, 252 faces in
// 13 parts keeping the full icosahedral group.
TEST_F(PutModelsDialogTest, TheCommandPutsIcosahedraOnTheDodecahedronAsOneUndoStep)
{
    Open("Dodecahedron");
    Current().SelectFace(Current().GetNthFace(0), false);
    mFrame->GetMenuBar()->UpdateMenus();
    EXPECT_TRUE(mFrame->GetMenuBar()->FindItem(kCmdPutModelsOnFaces)->IsEnabled());
    // Set up before RunCommand, because the dialog is answered while that call is still running.
    DialogDriver driver({[](wxDialog& top) {
        auto* dialog = dynamic_cast<PutModelsDialog*>(&top);
        if (!dialog)
            return false;
        dialog->SymbolBox()->SetValue("Icosahedron");
        // Only one face is selected; applying to all is what spreads the copies over the other
        // eleven.
        dialog->ApplyButton(PutModelsOptions::kApplyAll)->SetValue(true);
        dialog->SizeButton(PutModelsOptions::kSizeFitElement)->SetValue(true);
        dialog->HeightReferenceButton(PutModelsOptions::kHeightTightBox)->SetValue(true);
        dialog->HeightBox()->SetValue("0");
        dialog->ScaleBox()->SetValue("1");
        DialogDriver::Click(dialog->FindWindow(wxID_OK));
        return true;
    }});
    RunCommand(kCmdPutModelsOnFaces);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0) << LastMessage();
    // 12 faces of the dodecahedron and 12 icosahedra of 20 make 12 + 240 = 252; the base and its
    // 12 copies make 13 parts.
    EXPECT_EQ(Current().mFaces.mCount, 252);
    EXPECT_EQ(Current().GetNumParts(), 13);
    ASSERT_TRUE(Current().GetSymGroup());
    EXPECT_EQ(Current().GetSymGroup()->mKind, SymGroup::kIcosahedral);
    EXPECT_EQ(UndoMenuText(false), "&Undo Models on Faces");
    UndoList::Undo();
    EXPECT_EQ(Current().mFaces.mCount, 12);
}

// The refusals leave the model and the undo list as they were.
TEST_F(PutModelsDialogTest, RefusalsChangeNothing)
{
    PutModelsChoice choice;
    choice.entry = FindLibraryEntry("Octahedron", nullptr, false);
    Current().ClearSelection();
    // The shown side's selected face is cleared as well as the selection, so that no face is left
    // to put a model on.
    Current().GetShownSide().mSelectedFace = nullptr;
    EXPECT_FALSE(PutModelsOnCurrentModel(choice));
    EXPECT_EQ(LastMessage(), "Please select a face/vertex first.");

    Current().SelectFace(Current().GetNthFace(0), false);
    choice.options.scale = "0";
    EXPECT_FALSE(PutModelsOnCurrentModel(choice));
    EXPECT_EQ(LastMessage(), "Failed: model would be scaled to zero size");

    // This check is stricter than the dialog's: Commit lets 1e-6 through, yet 0.0001 is refused
    // here.
    choice.options.scale = "0.0001";
    EXPECT_FALSE(PutModelsOnCurrentModel(choice));
    EXPECT_EQ(LastMessage(), "Failed: model scaled too small");

    auto fourD = std::make_unique<SimplePoly>();
    auto polytope = std::make_unique<Polytope4D>();
    polytope->mNumCells = 8;
    polytope->mNumVerts = 16;
    fourD->InitFromPolytope4D(std::move(polytope), false);
    SetMemorySlot(1, std::move(fourD));
    // A valid scale again, so that the mix of 3D and 4D is the only reason left to refuse.
    choice.options.scale = "1";
    choice.source = PutModelsChoice::kFromMemory;
    choice.memorySlot = 1;
    EXPECT_FALSE(PutModelsOnCurrentModel(choice));
    EXPECT_EQ(LastMessage(), "Can't use these models.\nOne is 3D and the other is 4D.");

    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(GetUndoStepCount(), 0);
}

// The model to put read from a model file, or its dual: the document's model and its file stay.
TEST_F(PutModelsDialogTest, TheModelToPutComesFromAFile)
{
    const std::string folder = testing::TempDir() + "put-models-file";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Cube.orva";
    {
        // The template is declared first so that it outlives the cube built with it.
        PolyTemplate templ;
        Poly cube;
        ASSERT_TRUE(CreateFromLibraryEntry(cube, &templ, FindLibraryEntry("4.4.4", nullptr, false), false));
        ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &cube, 0));
    }
    Open("Dodecahedron");
    Current().SelectFace(Current().GetNthFace(0), false);
    PutModelsChoice choice;
    choice.source = PutModelsChoice::kFromFile;
    choice.filePath = path;
    for (bool dual : {false, true})
    {
        SCOPED_TRACE(dual ? "dual" : "model");
        choice.dual = dual;
        ASSERT_TRUE(PutModelsOnCurrentModel(choice)) << LastMessage();
        // The cube adds its 6 faces, giving 18; its dual, the octahedron, adds 8, giving 20.
        EXPECT_EQ(Current().mFaces.mCount, 12 + (dual ? 8 : 6));
        EXPECT_EQ(Current().GetNumParts(), 2);
        // Brings back the bare dodecahedron for the next round, which selects no face anew and so
        // relies on one still being selected after the undo.
        UndoList::Undo();
        EXPECT_EQ(Current().mFaces.mCount, 12);
    }
    choice.filePath = folder + "/Missing.orva";
    mServices.services.Clear();
    EXPECT_FALSE(PutModelsOnCurrentModel(choice));
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(Current().mFaces.mCount, 12);
    std::filesystem::remove_all(folder);
}
}  // namespace put_models_dialog_test
