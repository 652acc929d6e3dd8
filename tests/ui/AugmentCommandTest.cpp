// Poly > Augment Polyhedron... from the main window: the dialog's remembered choices, the preview in
// the pane with its keys, and the result adopted as one undo step.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TokenFile.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "library/SceneFile.h"
#include "model/PolyTemplate.h"
#include "model/FaceVert.h"
#include "model/MemorySlots.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "operations/Augmenter.h"
#include "operations/PolyConversion.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "polytope4d/Polytope4D.h"
#include "stellation/Stellation.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/AugmentDialog.h"
#include "ui/KeyActions.h"
#include "view/PolyView.h"

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace augment_command_test
{
namespace
{
class AugmentCommandTest : public MainFrameFixture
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
        InstallModelUndoByCopy();
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
        ClearUndoList();
        ClearMemorySlots();
        AugmentDialog::ResetOptions();
        Poly& poly = Current();
        GetFaceStellation(poly)->SetSelectedFace(poly.mFaces.mFirst);
        mServices.services.Clear();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            GetAugmenter(Current()).Clear();
            ClearMemorySlots();
            AugmentDialog::ResetOptions();
        }
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSaved;
            GetUnitSettings().SetScale(mSavedScale, false);
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    CPolyView* ActivePane() const { return dynamic_cast<CPolyView*>(NewView::GetActiveView()); }

    // Runs the command with one step against its dialog.
    void RunWithDialog(std::function<void(AugmentDialog&)> step)
    {
        DialogDriver driver({DialogDriver::On<AugmentDialog>(step)});
        RunCommand(kCmdAugmentPolyhedron);
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(driver.opened.size(), 1u);
    }

    static void Choose(wxRadioButton* radio)
    {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
    }

    std::string LastMessage() const
    {
        const ScriptedServices::Call* call = mServices.services.LastCall("MessageBox");
        return call ? call->text : std::string();
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    double mSavedScale = 1.0;
};
}  // namespace

TEST_F(AugmentCommandTest, PyramidsOnTheCubePreviewThenApplyAsOneUndoStep)
{
    ASSERT_TRUE(ActivePane());
    RunWithDialog([](AugmentDialog& dialog) { DialogDriver::Click(dialog.FindWindow(wxID_OK)); });
    Augmenter& augmenter = GetAugmenter(Current());
    ASSERT_NE(augmenter.mPreviewView, nullptr);
    EXPECT_EQ(augmenter.mPreviewView, static_cast<NewView*>(ActivePane()));
    EXPECT_EQ(ActivePane()->GetMessage().rfind("AUGMENTATION PREVIEW\n\nLeft/Right arrows --- Change orientation of "
                                               "added model",
                                               0),
              0u);
    // One orientation and one face: the arrows say so.
    EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_RIGHT, wxMOD_NONE)));
    EXPECT_EQ(ActivePane()->GetMessage(), "There is only one orientation");
    EXPECT_FALSE(RunKeyAction(nullptr, KeyActionOf(WXK_RIGHT, wxMOD_CONTROL)));
    Pump();

    EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
    EXPECT_EQ(augmenter.mPreviewView, nullptr);
    // The tetrakis hexahedron: a pyramid with equal edges on each square.
    EXPECT_EQ(Current().mFaces.mCount, 24);
    EXPECT_EQ(Current().mVerts.mCount, 14);
    EXPECT_STREQ(SymGroup::GetSchoenflies(Current().GetSymGroup()), "Oh");
    EXPECT_EQ(GetUndoStepCount(), 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Augmentation");
    UndoList::Undo();
    EXPECT_EQ(Current().mFaces.mCount, 6);
}

TEST_F(AugmentCommandTest, EscapeCancelsThePreviewAndLeavesTheModel)
{
    RunWithDialog([](AugmentDialog& dialog) { DialogDriver::Click(dialog.FindWindow(wxID_OK)); });
    ASSERT_NE(GetAugmenter(Current()).mPreviewView, nullptr);
    EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_ESCAPE, wxMOD_NONE)));
    EXPECT_EQ(GetAugmenter(Current()).mPreviewView, nullptr);
    EXPECT_EQ(GetAugmenter(Current()).mAddedModel, nullptr);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(GetUndoStepCount(), 0);
    EXPECT_FALSE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
}

// A layout change replaces every pane: the preview's pane is gone, so the preview ends, and the
// model that held it can go later without speaking to a pane that no longer exists.
TEST_F(AugmentCommandTest, APreviewEndsWithItsPaneWhenTheLayoutChanges)
{
    RunWithDialog([](AugmentDialog& dialog) { DialogDriver::Click(dialog.FindWindow(wxID_OK)); });
    ASSERT_NE(GetAugmenter(Current()).mPreviewView, nullptr);
    mFrame->SetLayout(GetCurrentLayoutIndex() == kLayout2 ? kLayout1 : kLayout2);
    Pump();
    EXPECT_EQ(GetAugmenter(Current()).mPreviewView, nullptr);
    EXPECT_EQ(GetAugmenter(Current()).mAddedModel, nullptr);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_FALSE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Octahedron", nullptr, false)));
    EXPECT_EQ(Current().mFaces.mCount, 8);
}

TEST_F(AugmentCommandTest, WithoutAskingForAPreviewASingleOrientationAppliesAtOnce)
{
    RunWithDialog([](AugmentDialog& dialog) {
        Choose(dialog.WhichRadio(0));
        wxWindow* radio = dialog.FindWindowByLabel("Only preview when more than one orientation");
        ASSERT_TRUE(radio);
        Choose(static_cast<wxRadioButton*>(radio));
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(GetAugmenter(Current()).mPreviewView, nullptr);
    // One square pyramid: 5 + 4 faces... the square goes, four triangles come.
    EXPECT_EQ(Current().mFaces.mCount, 9);
    EXPECT_EQ(Current().mVerts.mCount, 9);
    EXPECT_EQ(GetUndoStepCount(), 1);
}

TEST_F(AugmentCommandTest, ANegativeScaleExcavatesButTheDialogKeepsOutwards)
{
    RunWithDialog([](AugmentDialog& dialog) {
        EXPECT_TRUE(dialog.DirectionRadio(0)->GetValue());
        dialog.ScaleBox()->SetValue("-2");
        dialog.PyramidHeight()->SetSelection(2);  // Face radius
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    });
    const Augmenter& augmenter = GetAugmenter(Current());
    EXPECT_TRUE(augmenter.mFlags & Augmenter::kExcavate);
    EXPECT_DOUBLE_EQ(augmenter.mScale, 2.0);
    EXPECT_EQ(augmenter.mFlags & Augmenter::kPyramidHeightMask, Augmenter::kHeightFaceRadius);
    EXPECT_FALSE(AugmentDialog::Flags() & Augmenter::kExcavate);
    AugmentDialog dialog(mFrame);
    EXPECT_TRUE(dialog.DirectionRadio(0)->GetValue());
    EXPECT_EQ(dialog.ScaleBox()->GetValue(), "-2");
}

TEST_F(AugmentCommandTest, TheMemoryListOffersOnly3DModels)
{
    {
        // Nothing in memory: the choice is greyed and a remembered memory source becomes a pyramid.
        AugmentDialog::Flags() = (AugmentDialog::kDefaultFlags & ~Augmenter::kSourceMask) | Augmenter::kAddMemoryModel;
        AugmentDialog dialog(mFrame);
        EXPECT_FALSE(dialog.SourceRadio(4)->IsEnabled());
        EXPECT_FALSE(dialog.MemoryList()->IsEnabled());
        EXPECT_TRUE(dialog.SourceRadio(0)->GetValue());
    }
    auto fourD = std::make_unique<SimplePoly>();
    auto polytope = std::make_unique<Polytope4D>();
    polytope->mNumCells = 8;
    polytope->mNumVerts = 16;
    fourD->InitFromPolytope4D(std::move(polytope), false);
    SetMemorySlot(0, std::move(fourD));
    SetMemorySlot(1, CreateSimplePoly(Current(), Poly::kConvertBase, nullptr, nullptr));
    SetMemorySlot(2, CreateSimplePoly(Current(), Poly::kConvertBase, nullptr, nullptr));
    RunWithDialog([](AugmentDialog& dialog) {
        EXPECT_TRUE(dialog.SourceRadio(4)->IsEnabled());
        EXPECT_EQ(dialog.MemoryList()->GetCount(), 2u);
        Choose(dialog.SourceRadio(4));
        dialog.MemoryList()->SetSelection(0);
        Choose(dialog.WhichRadio(0));
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(AugmentDialog::MemorySlot(), 1);
    EXPECT_EQ(GetAugmenter(Current()).mMemorySlot, 1);
}

TEST_F(AugmentCommandTest, OnlyTheModelPanesAugment)
{
    ASSERT_TRUE(ActivePane());
    ActivePane()->SetViewType(kViewTypeFace, false);
    DialogDriver driver({[](wxDialog&) { return true; }});
    RunCommand(kCmdAugmentPolyhedron);
    // Greyed there, so its key does nothing: no dialog and no box.
    EXPECT_TRUE(driver.opened.empty());
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    // The menu item is greyed in the panes that do not augment, the cross-section among them.
    for (int type : {kViewTypeFace, kViewTypeSlice, kViewTypeUniStellation})
    {
        SCOPED_TRACE(type);
        ActivePane()->SetViewType(type, false);
        mFrame->GetMenuBar()->UpdateMenus();
        EXPECT_FALSE(mFrame->GetMenuBar()->FindItem(kCmdAugmentPolyhedron)->IsEnabled());
    }
    for (int type : {kViewTypePoly, kViewTypeDual})
    {
        SCOPED_TRACE(type);
        ActivePane()->SetViewType(type, false);
        mFrame->GetMenuBar()->UpdateMenus();
        EXPECT_TRUE(mFrame->GetMenuBar()->FindItem(kCmdAugmentPolyhedron)->IsEnabled());
    }
}

TEST_F(AugmentCommandTest, AnExcavationPastTheCentreIsMadeOnlyWhenConfirmed)
{
    // Guessed pyramids dug into the cube's squares reach sqrt 2 times as deep as the centre lies.
    const auto excavate = [](const char* scale) {
        return [scale](AugmentDialog& dialog) {
            Choose(dialog.DirectionRadio(1));
            dialog.PyramidHeight()->SetSelection(0);
            dialog.ScaleBox()->SetValue(scale);
            DialogDriver::Click(dialog.FindWindow(wxID_OK));
        };
    };
    mServices.services.PushAnswer(kIdNo);
    RunWithDialog(excavate("1"));
    ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(LastMessage().rfind("Excavating ", 0), 0u) << LastMessage();
    EXPECT_NE(LastMessage().find("deep digs past the centre of the model"), std::string::npos) << LastMessage();
    EXPECT_EQ(GetAugmenter(Current()).mPreviewView, nullptr);
    EXPECT_EQ(GetAugmenter(Current()).mAddedModel, nullptr);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(GetUndoStepCount(), 0);

    mServices.services.Clear();
    mServices.services.PushAnswer(kIdYes);
    RunWithDialog(excavate("1"));
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_NE(GetAugmenter(Current()).mPreviewView, nullptr);
    EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_ESCAPE, wxMOD_NONE)));

    // A shallower dig that stays short of the centre asks nothing.
    mServices.services.Clear();
    RunWithDialog(excavate("0.8"));
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    EXPECT_NE(GetAugmenter(Current()).mPreviewView, nullptr);
    EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_ESCAPE, wxMOD_NONE)));
}

TEST_F(AugmentCommandTest, AModelFileIsAddedThroughTheFileReader)
{
    std::string temp;
    ASSERT_TRUE(GetTempFolder(temp));
    const std::string folder = temp + "/augment-file";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/cube.orva";
    {
        PolyTemplate templ;
        Poly cube;
        ASSERT_TRUE(CreateFromLibraryEntry(cube, &templ, FindLibraryEntry("4.4.4", nullptr, false), false));
        ASSERT_TRUE(WriteSceneFile(path.c_str(), kIoAscii, &cube, 0));
    }
    // A path that is gone sends OK to the file dialog first, which shows what the file holds.
    AugmentDialog::FilePath() = folder + "/gone.orva";
    mServices.services.PushText(path);
    RunWithDialog([](AugmentDialog& dialog) {
        Choose(dialog.SourceRadio(6));
        Choose(dialog.WhichRadio(0));
        wxWindow* radio = dialog.FindWindowByLabel("Only preview when more than one orientation");
        ASSERT_TRUE(radio);
        Choose(static_cast<wxRadioButton*>(radio));
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(mServices.services.lastFileDialog.title, "Open Orvane Model");
    EXPECT_NE(mServices.services.lastFileInfo.find("faces"), std::string::npos) << mServices.services.lastFileInfo;
    EXPECT_EQ(AugmentDialog::FilePath(), path);
    // The cube on a square of the cube, blended: the 2 x 1 x 1 box.
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(Current().mVerts.mCount, 8);
    EXPECT_STREQ(SymGroup::GetSchoenflies(Current().GetSymGroup()), "D4h");
    EXPECT_EQ(GetUndoStepCount(), 1);
    std::filesystem::remove_all(folder);
}

TEST_F(AugmentCommandTest, AugmentingTheDualPaneTurnsItToTheBaseModel)
{
    ASSERT_TRUE(ActivePane());
    ActivePane()->SetViewType(kViewTypeDual, false);
    Poly& poly = Current();
    GetVertStellation(poly)->SetSelectedFace(poly.mVerts.mFirst);
    RunWithDialog([](AugmentDialog& dialog) { DialogDriver::Click(dialog.FindWindow(wxID_OK)); });
    ASSERT_NE(GetAugmenter(Current()).mPreviewView, nullptr);
    EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
    // Pyramids on the octahedron's triangles: the triakis octahedron.
    EXPECT_EQ(Current().mFaces.mCount, 24);
    EXPECT_EQ(Current().mVerts.mCount, 14);
    // No other pane shows the base model: the dual pane turns to it.
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
    {
        if (v == ActivePane())
            continue;
        ASSERT_NE(dynamic_cast<CPolyView*>(v)->GetViewType(), kViewTypePoly);
    }
    EXPECT_EQ(ActivePane()->GetViewType(), kViewTypePoly);
    EXPECT_EQ(ActivePane()->GetMessage(),
              "Changed from dual to base view, so that you\ncan see the result of your augmentation.");
}

// Pyramids dug into the dodecahedron are named for what was done: one, two, then all twelve faces
// (the solid of 60 triangles, 90 edges and 32 corners).
TEST_F(AugmentCommandTest, ExcavationsAreNamedExcavatedWithTheirCount)
{
    struct Case
    {
        int which;  // 0 the selected face, 1 all faces of its type
        int faces, edges, verts;
        const char* name;
    };
    const Case kCases[] = {{0, 16, 35, 21, "Excavated Dodecahedron"},
                           {0, 20, 40, 22, "Biexcavated Dodecahedron"},
                           {1, 60, 90, 32, "Excavated Dodecahedron (12 faces)"}};
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Dodecahedron", nullptr, false)));
    Vec3D first;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The second dig goes opposite the first, into a pentagon still whole.
        FaceVert* face = Current().mFaces.mFirst;
        if (c.faces == 20)
        {
            while (face && !(face->mNumSides == 5 && Vec3Dot(face->mCentroid, first) < 0.0))
                face = face->mNext;
        }
        ASSERT_NE(face, nullptr);
        first = face->mCentroid;
        if (c.which == 1)
        {
            ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Dodecahedron", nullptr, false)));
        }
        GetFaceStellation(Current())->SetSelectedFace(c.which == 1 ? Current().mFaces.mFirst : face);
        RunWithDialog([&](AugmentDialog& dialog) {
            Choose(dialog.SourceRadio(0));
            Choose(dialog.WhichRadio(c.which));
            Choose(dialog.DirectionRadio(1));
            DialogDriver::Click(dialog.FindWindow(wxID_OK));
        });
        EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
        EXPECT_EQ(Current().mFaces.mCount, c.faces);
        EXPECT_EQ(Current().mEdges.count, c.edges);
        EXPECT_EQ(Current().mVerts.mCount, c.verts);
        EXPECT_NE(Current().FindConvexity(), 1);
        EXPECT_STREQ(Current().GetBaseName(), c.name);
    }
}

// The counted names say how many of the base solid's own faces carry a solid: a pyramid put on a
// triangle of an earlier pyramid is no second augmentation of the dodecahedron's pentagons, and the
// model is named after what it was made from.
TEST_F(AugmentCommandTest, APyramidOnAnEarlierPyramidIsNotCountedAsAnotherAugmentation)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Dodecahedron", nullptr, false)));
    const auto pyramidOn = [&](int sides) {
        FaceVert* face = Current().mFaces.mFirst;
        while (face && face->mNumSides != sides)
            face = face->mNext;
        ASSERT_NE(face, nullptr);
        GetFaceStellation(Current())->SetSelectedFace(face);
        RunWithDialog([&](AugmentDialog& dialog) {
            Choose(dialog.SourceRadio(0));
            Choose(dialog.WhichRadio(0));
            Choose(dialog.DirectionRadio(0));
            DialogDriver::Click(dialog.FindWindow(wxID_OK));
        });
        EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
    };
    pyramidOn(5);
    EXPECT_STREQ(Current().GetBaseName(), "Augmented Dodecahedron");
    pyramidOn(3);
    EXPECT_EQ(Current().mVerts.mCount, 22);
    EXPECT_STREQ(Current().GetBaseName(), "Augmented Augmented Dodecahedron");
}

// Two pyramids on the dodecahedron and two cupolae on the truncated dodecahedron's decagons, each
// applied with the dialog's answers as they come (only the solid and "Selected face only" chosen)
// and Enter in the preview: the second on the face opposite the first gives the parabiaugmented
// solid (J59, J69; D5d), on a face one removed from it the metabiaugmented one (J60, J70; C2v),
// convex and named so. The second cupola in meta position has two orientations, and only the second
// keeps the solid convex: the preview must open on it.
TEST_F(AugmentCommandTest, SecondAugmentationsGiveTheJohnsonSolidsNamedByPosition)
{
    struct Case
    {
        const char* name;
        const char* base;
        int sides;   // of the faces augmented
        int source;  // 0 pyramid, 1 cupola
        double cosine;  // of the angle between the two faces' directions
        int f1, e1, v1;
        const char* name1;
        int f2, e2, v2;
        const char* group;
        const char* name2;
    };
    const double meta = -1.0 / std::sqrt(5.0);
    const Case kCases[] = {
        {"J59", "Dodecahedron", 5, 0, -1.0, 16, 35, 21, "Augmented Dodecahedron", 20, 40, 22, "D5d",
         "Parabiaugmented Dodecahedron"},
        {"J60", "Dodecahedron", 5, 0, meta, 16, 35, 21, "Augmented Dodecahedron", 20, 40, 22, "C2v",
         "Metabiaugmented Dodecahedron"},
        {"J69", "Truncated Dodecahedron", 10, 1, -1.0, 42, 105, 65, "Augmented Truncated Dodecahedron", 52, 120, 70,
         "D5d", "Parabiaugmented Truncated Dodecahedron"},
        {"J70", "Truncated Dodecahedron", 10, 1, meta, 42, 105, 65, "Augmented Truncated Dodecahedron", 52, 120, 70,
         "C2v", "Metabiaugmented Truncated Dodecahedron"},
    };
    const auto unit = [](Vec3D v) {
        Vec3Normalize(v);
        return v;
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        AugmentDialog::ResetOptions();
        mServices.services.Clear();
        const auto augment = [&](FaceVert* face) {
            GetFaceStellation(Current())->SetSelectedFace(face);
            RunWithDialog([&](AugmentDialog& dialog) {
                Choose(dialog.SourceRadio(c.source));
                Choose(dialog.WhichRadio(0));
                DialogDriver::Click(dialog.FindWindow(wxID_OK));
            });
            EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
        };
        Vec3D site;
        const auto augmentFirst = [&] {
            ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(c.base, nullptr, false)));
            FaceVert* first = Current().mFaces.mFirst;
            while (first && first->mNumSides != c.sides)
                first = first->mNext;
            ASSERT_NE(first, nullptr);
            site = unit(first->mCentroid);
            augment(first);
            EXPECT_EQ(Current().mFaces.mCount, c.f1);
            EXPECT_EQ(Current().mEdges.count, c.e1);
            EXPECT_EQ(Current().mVerts.mCount, c.v1);
            EXPECT_STREQ(Current().GetBaseName(), c.name1);
        };
        // Every face at that place: the added solid moved the centre a little along the first
        // face's axis, so the directions are matched loosely.
        const auto candidates = [&] {
            std::vector<FaceVert*> faces;
            for (FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
                if (f->mNumSides == c.sides && std::fabs(Vec3Dot(unit(f->mCentroid), site) - c.cosine) < 0.1)
                    faces.push_back(f);
            return faces;
        };
        augmentFirst();
        const size_t count = candidates().size();
        ASSERT_EQ(count, c.cosine < -0.99 ? 1u : 5u);
        for (size_t k = 0; k < count; ++k)
        {
            SCOPED_TRACE(k);
            if (k > 0)
                augmentFirst();
            mServices.services.Clear();
            augment(candidates()[k]);
            EXPECT_EQ(mServices.services.CountCalls("Question"), 0);
            EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
            EXPECT_EQ(Current().mFaces.mCount, c.f2);
            EXPECT_EQ(Current().mEdges.count, c.e2);
            EXPECT_EQ(Current().mVerts.mCount, c.v2);
            EXPECT_EQ(Current().FindConvexity(), 1);
            EXPECT_STREQ(SymGroup::GetSchoenflies(Current().GetSymGroup()), c.group);
            EXPECT_STREQ(Current().GetBaseName(), c.name2);
        }
    }
}
}  // namespace augment_command_test
