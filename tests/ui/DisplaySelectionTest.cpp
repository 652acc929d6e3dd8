// Showing and hiding elements, stepping face types, the stereo modes, the selected-face display,
// the mouse modes' 4D fallback and the Section menu, given to the main window as the menu does.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/ShowHide.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/RenderSettings.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "model/ColorSchemes.h"
#include "model/ElementDisplayOptions.h"
#include "model/Edge.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SectionGeometry.h"
#include "model/SymAxis.h"
#include "model/SymAxisSet.h"
#include "model/SymGroup.h"
#include "platform/CommandIds.h"
#include "render/GLLight.h"
#include "render/OpenGLView.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/EscapeCommands.h"
#include "ui/SelectByIndexDialog.h"
#include "view/PolyView.h"
#include "view/SectionDisplay.h"
#include "view/ViewDisplayOptions.h"

#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace display_selection_test
{
namespace
{
// Runs main window commands on a loaded polyhedron and checks what they leave behind: hidden
// marks, selection, stereo mode and lights, section plane, menu labels and undo steps. A test
// usually picks an element through Current(), gives a command with RunCommand, then reads the
// model, the global settings or a refreshed menu item. Message boxes and text prompts are answered
// by the scripted services, so an answer has to be pushed before the command that asks for it.
// Settings, scene parameters and view options are global, so the fixture saves them before a test
// and puts them back afterwards. Tests start from the cuboctahedron, with 8 triangles, 6 squares,
// 12 vertices and 24 edges, unless they open another model.
class DisplaySelectionTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be asked
        // about here. Nothing has been saved at this point, which is why TearDown makes the same
        // check before it restores.
        if (IsSkipped())
            return;
        // The globals are copied before anything below changes them; a change moved above these
        // lines would be saved as the old state and leak into later tests.
        mSavedSettings = GetDocumentSettings();
        mSavedScene = GetSceneParameters();
        mSavedViewOptions = GetViewDisplayOptions();
        mSavedFaceDisplay = SelectedFaceDisplay();
        GetDocumentSettings().enableTransitions = false;
        // Gives whole-model undo its copying functions, which TearDown takes away again. It comes
        // before the model is opened, so they are in place for every command a test gives.
        InstallModelUndoByCopy();
        Open("Cuboctahedron");
        Panes()[0]->Activate(false);
    }
    void TearDown() override
    {
        // For a skipped test the saved members still hold their default values, and restoring
        // would write those over the real settings.
        if (!IsSkipped())
        {
            // Stereo, rainbow colours and the mouse mode go back to fixed values, not to saved
            // ones. They are reset before the saved structures are copied back, so the saved
            // values have the last word where a setter also touches one of them.
            SetStereoDisplay(0);
            OpenGLView::SetRainbowColorMode(false);
            CPolyView::SetMouseMode(kMouseModeSelect);
            GetDocumentSettings() = mSavedSettings;
            GetSceneParameters() = mSavedScene;
            GetViewDisplayOptions() = mSavedViewOptions;
            SelectedFaceDisplay() = mSavedFaceDisplay;
        }
        // The undo list is emptied while the model functions are still installed and the window
        // still exists.
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        MainFrameFixture::TearDown();
    }

    void Open(const char* name)
    {
        // A failed assertion here returns from this helper only. The calling test goes on with
        // whichever model is then current, so the name is put in the message.
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false), false, false)) << name;
    }
    // Looks the record up on every call, so it follows Open to the new model. A reference or
    // element pointer kept from before an Open should not be relied on.
    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }

    wxMenuItem* Item(int id)
    {
        // Refreshing the menus runs the update handlers, so the label, check mark and enabled
        // state are those of this moment. Some tests call Item only for this refresh.
        mFrame->GetMenuBar()->UpdateMenus();
        return mFrame->GetMenuBar()->FindItem(id);
    }

    // Gives one entry per face in list order, true for hidden. Two results can be compared entry
    // by entry as long as the face list keeps its order.
    std::vector<bool> FaceMarks()
    {
        std::vector<bool> marks;
        for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
            marks.push_back((f->mFlags & FaceVert::kHidden) != 0);
        return marks;
    }

    // Returns the first match in list order, or null when no face has that many sides. On the
    // cuboctahedron 3 gives a triangle and 4 a square.
    FaceVert* FirstFaceWithSides(int sides)
    {
        for (FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
            if (f->mNumSides == sides)
                return f;
        return nullptr;
    }

    // Without a selected face the answer is 0, which no face has, so a lost selection fails a
    // comparison instead of crashing it.
    int SelectedSides()
    {
        const FaceVert* face = Current().GetSelectedFace();
        return face ? face->mNumSides : 0;
    }

    std::string PaneMessage() { return Panes()[0]->GetMessage(); }

    AppShell mShell;
    // Declared after mShell because it takes its address: members are destroyed in reverse order,
    // so the scope ends while the shell still exists.
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSavedSettings;
    SceneParameters mSavedScene;
    ViewDisplayOptions mSavedViewOptions;
    int mSavedFaceDisplay = 0;
};

TEST_F(DisplaySelectionTest, ShowHideColorGroupShowsAPartlyHiddenGroupThenHidesIt)
{
    FaceVert* triangle = FirstFaceWithSides(3);
    ASSERT_NE(triangle, nullptr);
    Current().SelectElement(triangle, false);
    // One other face of the triangles' colour is hidden.
    FaceVert* other = nullptr;
    for (FaceVert* f = Current().mFaces.mFirst; f && !other; f = f->mNext)
        if (f != triangle && f->mNumSides == 3)
            other = f;
    ASSERT_NE(other, nullptr);
    other->mFlags |= FaceVert::kHidden;

    // One triangle is hidden and the rest are shown, so the group counts as partly hidden and the
    // command shows it. A plain flip of each mark would have hidden the other seven.
    RunCommand(kCmdShowHideSelectedColor);
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        EXPECT_FALSE(f->mFlags & FaceVert::kHidden) << f->mIndex;

    RunCommand(kCmdShowHideSelectedColor);
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
    {
        // The expectation goes by colour, channel by channel, because that is what the command
        // groups by; the number of sides only served to find the triangles.
        const bool sameColor = f->mColor.r == triangle->mColor.r && f->mColor.g == triangle->mColor.g &&
                               f->mColor.b == triangle->mColor.b;
        EXPECT_EQ((f->mFlags & FaceVert::kHidden) != 0, sameColor) << f->mIndex;
    }
}

TEST_F(DisplaySelectionTest, TypeSingleAndAllFollowTheirRules)
{
    // The commands build on one another: of 14 faces 6 are hidden by type, 5 remain hidden after
    // the single flip, then none are, then all 14. Reordering them changes what each one should
    // do.
    FaceVert* square = FirstFaceWithSides(4);
    ASSERT_NE(square, nullptr);
    Current().SelectElement(square, false);
    RunCommand(kCmdShowHideSelectedType);
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        EXPECT_EQ((f->mFlags & FaceVert::kHidden) != 0, f->mNumSides == 4) << f->mIndex;
    // Ctrl+H flips the square alone: it is shown again.
    RunCommand(kCmdShowHideSelected);
    EXPECT_FALSE(square->mFlags & FaceVert::kHidden);
    // Some faces are hidden: Show/Hide All Faces shows them all, and again hides them all.
    RunCommand(kCmdShowHideAll);
    for (bool hidden : FaceMarks())
        EXPECT_FALSE(hidden);
    RunCommand(kCmdShowHideAll);
    for (bool hidden : FaceMarks())
        EXPECT_TRUE(hidden);
}

TEST_F(DisplaySelectionTest, ToggleTwiceRestoresEveryMark)
{
    Current().SelectElement(FirstFaceWithSides(3), false);
    int i = 0;
    // Hides every third face, those at positions 0, 3, 6, 9 and 12, so 5 of the 14. A mixed start
    // tells a toggle from a command that shows or hides all: after one toggle the other 9 are
    // hidden.
    for (FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext, ++i)
        if (i % 3 == 0)
            f->mFlags |= FaceVert::kHidden;
    const std::vector<bool> before = FaceMarks();
    RunCommand(kCmdToggleShownHidden);
    const std::vector<bool> toggled = FaceMarks();
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_NE(toggled[k], before[k]) << k;
    RunCommand(kCmdToggleShownHidden);
    EXPECT_EQ(FaceMarks(), before);
}

TEST_F(DisplaySelectionTest, InPlaneIsGreyedForASelectedVertex)
{
    EXPECT_TRUE(Item(kCmdShowHideInPlane)->IsEnabled());
    // Faces and vertices are both FaceVert objects. The second argument is true where these tests
    // select a vertex and false for a face or an edge.
    Current().SelectElement(Current().mVerts.mFirst, true);
    EXPECT_FALSE(Item(kCmdShowHideInPlane)->IsEnabled());
    EXPECT_TRUE(Item(kCmdShowHideAroundVertex)->IsEnabled());
    Current().SelectElement(FirstFaceWithSides(4), false);
    EXPECT_TRUE(Item(kCmdShowHideInPlane)->IsEnabled());
    EXPECT_FALSE(Item(kCmdShowHideAroundVertex)->IsEnabled());
}

TEST_F(DisplaySelectionTest, FacesAroundAVertexHideAndShowTogether)
{
    FaceVert* vert = Current().mVerts.mFirst;
    Current().SelectElement(vert, true);
    RunCommand(kCmdShowHideAroundVertex);
    // The cuboctahedron's vertex has two triangles and two squares about it, and nothing coincides.
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    int hidden = 0;
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        if (f->mFlags & FaceVert::kHidden)
        {
            ++hidden;
            // Each hidden face must touch the vertex; together with the count of 4 below, this
            // shows that exactly the faces about it were hidden.
            EXPECT_TRUE(vert->HasNeighbour(f));
        }
    EXPECT_EQ(hidden, 4);
    RunCommand(kCmdShowHideAroundVertex);
    for (bool h : FaceMarks())
        EXPECT_FALSE(h);
}

// Every command that shows or hides is one "Show/Hide" step: undo gives back every hidden mark of
// faces, vertices and edges, redo the command's.
TEST_F(DisplaySelectionTest, EveryShowHideCommandIsOneUndoStep)
{
    // Collects the marks in a fixed order, faces, then vertices, then edges, which makes 14 + 12 +
    // 24 = 50 entries for this model. It goes through Current() each time, so it reads the model
    // as it stands after an undo or redo.
    const auto marks = [this] {
        std::vector<bool> all = FaceMarks();
        for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
            all.push_back((v->mFlags & FaceVert::kHidden) != 0);
        for (int i = 0; i < Current().mNumEdges; ++i)
            all.push_back((Current().mEdges[i].mFlags & Edge::kHidden) != 0);
        return all;
    };
    struct Case
    {
        const char* name;
        int command;
        const char* select;  // "face", "vertex" or "edge"
    };
    // The command for the selected element appears twice because it acts on what is selected, here
    // once a face and once an edge.
    const Case kCases[] = {
        {"faces of the selected colour", kCmdShowHideSelectedColor, "face"},
        {"faces of the selected type", kCmdShowHideSelectedType, "face"},
        {"the selected face", kCmdShowHideSelected, "face"},
        {"the selected edge", kCmdShowHideSelected, "edge"},
        {"all faces", kCmdShowHideAll, "face"},
        {"toggled faces", kCmdToggleShownHidden, "face"},
        {"faces in the plane", kCmdShowHideInPlane, "face"},
        {"a part of the compound", kCmdShowHideCompoundPart, "face"},
        {"faces around a vertex", kCmdShowHideAroundVertex, "vertex"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string what = c.select;
        if (what == "face")
            Current().SelectElement(FirstFaceWithSides(4), false);
        else if (what == "vertex")
            Current().SelectElement(Current().mVerts.mFirst, true);
        else
            Current().SelectElement(Current().GetEdge(0), false);
        // Cleared after the selection and just before the command, so the count of 1 below can
        // come only from the command.
        ClearUndoList();
        const std::vector<bool> before = marks();
        RunCommand(c.command);
        const std::vector<bool> after = marks();
        // A command that changed nothing would let the undo and redo comparisons pass without
        // proving anything, so the test stops here in that case.
        ASSERT_NE(after, before);
        EXPECT_EQ(GetUndoStepCount(), 1);
        EXPECT_EQ(Item(kCmdUndo)->GetItemLabel(), "&Undo Show/Hide\tCtrl+Z");
        RunCommand(kCmdUndo);
        EXPECT_EQ(marks(), before);
        RunCommand(kCmdRedo);
        EXPECT_EQ(marks(), after);
        // The cases share one model, so this last undo gives the next case a start with nothing
        // hidden. A group left partly hidden would turn the next hide into a show.
        RunCommand(kCmdUndo);
    }
}

TEST(CoincidentVertexQuestionTest, WordingFollowsTheCount)
{
    struct Case
    {
        const char* name;
        std::vector<int> others;
        const char* text;
    };
    // The cases cover the singular wording, a list whose last index is joined by an ampersand, and
    // a long list. With twelve others the count still says 12, but only the first ten indices are
    // written, followed by dots.
    const Case kCases[] = {
        {"one", {7}, "This vertex (index 3) is coincident with 1 other\n(index 7).\nShow/hide faces around those too?"},
        {"three",
         {4, 5, 9},
         "This vertex (index 3) is coincident with 3 others\n(indices 4, 5 & 9).\nShow/hide faces around those too?"},
        {"twelve",
         {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         "This vertex (index 3) is coincident with 12 others\n(indices 1, 2, 4, 5, 6, 7, 8, 9, 10, 11...).\n"
         "Show/hide faces around those too?"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CoincidentVertexQuestion(3, c.others), c.text);
    }
}

TEST_F(DisplaySelectionTest, NextFaceTypeStepsAndWraps)
{
    // With two face types, the steps forward go 3, 4, 3 and the steps back 4, 3, so each direction
    // passes the end of the type list once.
    Current().SelectElement(FirstFaceWithSides(3), false);
    RunCommand(kCmdSelectNextFaceType);
    EXPECT_EQ(SelectedSides(), 4);
    RunCommand(kCmdSelectNextFaceType);
    EXPECT_EQ(SelectedSides(), 3);
    RunCommand(kCmdSelectPreviousFaceType);
    EXPECT_EQ(SelectedSides(), 4);
    RunCommand(kCmdSelectPreviousFaceType);
    EXPECT_EQ(SelectedSides(), 3);
}

// With nothing selected the command selects a face of the next type, where the user sees it.
TEST_F(DisplaySelectionTest, NextFaceTypeFromNoSelectionSelectsAFace)
{
    Current().ClearSelection();
    // The stellation face is there even without a selection and serves as the reference type. It
    // is read before the command, which may change it.
    const int sides = Current().GetStellationFace()->mNumSides;
    RunCommand(kCmdSelectNextFaceType);
    const FaceVert* selected = Current().mSelectedElement ? Current().mSelectedElement->AsFaceVert() : nullptr;
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->IsFace());
    // The cuboctahedron has only triangles and squares, so the next type after one is the other.
    EXPECT_EQ(selected->mNumSides, sides == 3 ? 4 : 3);
}

TEST_F(DisplaySelectionTest, OneFaceTypeIsSaidAndTheSelectionStays)
{
    Open("Icosahedron");
    FaceVert* face = Current().mFaces.mFirst;
    Current().SelectElement(face, false);
    RunCommand(kCmdSelectNextFaceType);
    // All 20 faces of the icosahedron are triangles, so comparing side counts would not notice a
    // move to another face; the pointer does.
    EXPECT_EQ(Current().GetSelectedFace(), face);
    EXPECT_NE(PaneMessage().find("There is only one type of face"), std::string::npos) << PaneMessage();
}

TEST_F(DisplaySelectionTest, GlassesDrawWithDefaultLightsAndOffRestoresRainbow)
{
    OpenGLView::SetRainbowColorMode(true);
    Pump();
    LightSet* rainbow = FindLightSet("Rainbow", false);
    ASSERT_NE(rainbow, nullptr);
    // Establishes that the rainbow lights are in use before stereo starts. Otherwise the later
    // checks that they are replaced and come back would mean little.
    EXPECT_EQ(GetCurrentLightSet(), rainbow);

    RunCommand(kCmdStereoRedCyan);
    EXPECT_EQ(GetStereoMode(), 3);
    EXPECT_TRUE(GetRenderFlags() & RenderSettings::kStereoGlasses);
    EXPECT_NE(GetCurrentLightSet(), rainbow);
    EXPECT_TRUE(Item(kCmdStereoRedCyan)->IsChecked());

    RunCommand(kCmdStereoOff);
    EXPECT_EQ(GetStereoMode(), 0);
    EXPECT_FALSE(GetRenderFlags() & RenderSettings::kStereoGlasses);
    EXPECT_EQ(GetCurrentLightSet(), rainbow);
    EXPECT_TRUE(Item(kCmdStereoOff)->IsChecked());

    // Cross-eyed viewing is a stereo mode of its own, but needs no coloured glasses, so the
    // glasses flag stays clear.
    RunCommand(kCmdStereoCrossEyed);
    EXPECT_EQ(GetStereoMode(), 2);
    EXPECT_FALSE(GetRenderFlags() & RenderSettings::kStereoGlasses);
}

TEST_F(DisplaySelectionTest, EscapeEndsGlassesStereoTheSameWay)
{
    OpenGLView::SetRainbowColorMode(true);
    RunCommand(kCmdStereoRedGreen);
    // Escape acts on what is active, so stereo must be on before the key is tried.
    ASSERT_EQ(GetStereoMode(), 5);
    EXPECT_TRUE(RunEscapeKey());
    EXPECT_EQ(GetStereoMode(), 0);
    EXPECT_FALSE(GetRenderFlags() & RenderSettings::kStereoGlasses);
    EXPECT_EQ(GetCurrentLightSet(), FindLightSet("Rainbow", false));
}

TEST_F(DisplaySelectionTest, HighlightWithoutASelectedFaceSaysHowToSelectOne)
{
    Current().ClearSelection();
    // Moves the setting away from highlight first, so the 0 expected after the next command is a
    // real change and not the starting value.
    RunCommand(kCmdSelectedFaceDiagram);
    EXPECT_EQ(SelectedFaceDisplay(), 1);
    RunCommand(kCmdSelectedFaceHighlight);
    EXPECT_EQ(SelectedFaceDisplay(), 0);
    EXPECT_EQ(PaneMessage(),
              "You must select a face to see the effect of this option.\nUse Shift+Left-click to select a face.");
    // Sends the frame the update event a menu refresh would send and reads the answer from the
    // event itself, without going through a menu item.
    wxUpdateUIEvent update(kCmdSelectedFaceHighlight);
    mFrame->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetChecked());
}

TEST_F(DisplaySelectionTest, FourDTumbleModeFallsBackOnA3DModel)
{
    Open("Cube");
    RunCommand(kCmdCreate4DPrism);
    // The prism is a model change that may still be in transition; finishing it makes sure the 4D
    // flag is read from the final model.
    mDocument->FinishAllTransitions();
    ASSERT_TRUE(Current().mFlags & Poly::kIs4D);
    RunCommand(kCmdMode4DTumble);
    // The returned item is not used: the call refreshes the menus, and that refresh is where an
    // unsuitable mouse mode is dropped. On a 4D model the mode has to survive it.
    Item(kCmdMode4DTumble);
    EXPECT_EQ(GetMouseMode(), kMouseMode4DTumble);
    for (int id : {kCmdSectionAlongAxis0, kCmdSectionAlongAxis1, kCmdSectionAlongAxis2})
        EXPECT_FALSE(Item(id)->IsEnabled());
    Open("Cube");
    // The same refresh on a 3D model puts the mouse back to selecting; the mode is read only after
    // it.
    Item(kCmdMode4DTumble);
    EXPECT_EQ(GetMouseMode(), kMouseModeSelect);
}

TEST_F(DisplaySelectionTest, SectionDepthIsHeldToTheUnitRange)
{
    // The typed text is queued before the command, which takes it when it prompts. Depths outside
    // 0 to 1 go to the nearer end: 1.5 becomes 1 and -3 becomes 0.
    mServices.services.PushText("1.5");
    RunCommand(kCmdSetSectionDepth);
    EXPECT_EQ(GetSceneParameters().sliceRatio, 1.0);
    mServices.services.PushText("-3");
    RunCommand(kCmdSetSectionDepth);
    EXPECT_EQ(GetSceneParameters().sliceRatio, 0.0);
    mServices.services.PushText("0.25");
    RunCommand(kCmdSetSectionDepth);
    EXPECT_EQ(GetSceneParameters().sliceRatio, 0.25);
    // The false makes this a cancelled prompt, so the typed 0.75 is ignored and the depth stays
    // 0.25.
    mServices.services.PushText("0.75", false);
    RunCommand(kCmdSetSectionDepth);
    EXPECT_EQ(GetSceneParameters().sliceRatio, 0.25);
}

TEST_F(DisplaySelectionTest, SnapPutsThePlaneOnTheNearestVertexOnce)
{
    SetCrossSectionDirection3D(Vec3D{0, 0, 1});
    GetSceneParameters().sliceRatio = 0.3;
    RunCommand(kCmdSnapSectionDepth);
    const double snapped = GetSceneParameters().sliceRatio;
    // The plane now passes through a vertex of the cuboctahedron.
    const Mat4& frame = GetSceneParameters().sliceMatrix;
    double lowest, highest;
    ASSERT_TRUE(GetShownSectionRange(Current(), frame, lowest, highest));
    // Depth runs downwards from the highest vertex: ratio 0 lies at the highest offset and 1 at
    // the lowest. For a range from -1 to 1, a ratio of 0.5 would put the plane at 0.
    const double plane = highest - snapped * (highest - lowest);
    double nearest = 1e9;
    for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
        nearest = std::min(nearest, std::fabs(SectionOffsetOf(frame, v->mPoint) - plane));
    EXPECT_LT(nearest, 1e-9);
    // The cuboctahedron's vertices lie in three layers along a 4-fold axis, at depths 0, 0.5 and
    // 1: from 0.3 the middle one is nearest.
    EXPECT_NEAR(snapped, 0.5, 1e-9);
    // The plane already passes through a vertex, so the nearest one is where it stands. The
    // comparison is exact: repeated snapping must not drift.
    RunCommand(kCmdSnapSectionDepth);
    EXPECT_EQ(GetSceneParameters().sliceRatio, snapped);
}

TEST_F(DisplaySelectionTest, AlongAxisFollowsTheModelsAxisClasses)
{
    // The cuboctahedron's full group has three classes; Along Axis 0 is its 4-fold axis.
    EXPECT_TRUE(Item(kCmdSectionAlongAxis1)->IsEnabled());
    EXPECT_NE(Item(kCmdSectionAlongAxis0)->GetItemLabelText().Find("4-fold"), wxNOT_FOUND);
    // A unit vector along this diagonal has components of about 0.577, so the check for a largest
    // component of 1 fails unless the command really turns the plane.
    SetCrossSectionDirection3D(Vec3D{1, 1, 1});
    RunCommand(kCmdSectionAlongAxis0);
    Vec3D u, v, n;
    GetSectionFrame(u, v, n);
    // A 4-fold axis of the cuboctahedron is a coordinate axis.
    const double largest = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
    EXPECT_NEAR(largest, 1.0, 1e-9);

    // The square pyramid's axis has two unlike ends, two classes: no third.
    Open("Square Pyramid");
    EXPECT_TRUE(Item(kCmdSectionAlongAxis1)->IsEnabled());
    EXPECT_FALSE(Item(kCmdSectionAlongAxis2)->IsEnabled());
}

TEST_F(DisplaySelectionTest, ModelViewModesAreRadios)
{
    // The position in this array is the mode number the command sets, so the order of the entries
    // matters.
    const int commands[] = {kCmdSectionInModelsNever, kCmdSectionInModelsWithView, kCmdSectionInModelsAlways};
    for (int mode = 2; mode >= 0; --mode)
    {
        RunCommand(commands[mode]);
        EXPECT_EQ(GetViewDisplayOptions().sectionDisplayMode, mode);
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(Item(commands[other])->IsChecked(), other == mode);
    }
}

TEST_F(DisplaySelectionTest, ANewModelTakesTheAutomaticSectionDirectionUntilOneIsChosen)
{
    ASSERT_TRUE(GetViewDisplayOptions().autoSectionDirection);
    SetCrossSectionDirection3D(Vec3D{1, 2, 3});
    // The icosahedron's first axis is no coordinate axis, nor the direction set above.
    Open("Icosahedron");
    const SymGroup* group = Current().GetSymGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_GT(group->mNumAxisSets, 0);
    // A copy, so normalising it leaves the axis stored in the symmetry group as it is.
    Vec3D axis = group->mAxisSets[0].mAxes[0].mDir;
    Vec3Normalize(axis);
    Vec3D u, v, n;
    GetSectionFrame(u, v, n);
    // Either end of the axis is accepted, hence the absolute value. The next two checks make sure
    // that u and v lie in the section plane.
    EXPECT_NEAR(std::fabs(Vec3Dot(n, axis)), 1.0, 1e-9);
    EXPECT_NEAR(Vec3Dot(u, n), 0.0, 1e-9);
    EXPECT_NEAR(Vec3Dot(v, n), 0.0, 1e-9);

    // A direction chosen from the menu ends the automatic one: the next model keeps it.
    RunCommand(kCmdSectionAlongAxis1);
    EXPECT_FALSE(GetViewDisplayOptions().autoSectionDirection);
    EXPECT_FALSE(Item(kCmdSectionAutomatic)->IsChecked());
    Vec3D chosen;
    GetSectionFrame(u, v, chosen);
    Open("Cuboctahedron");
    GetSectionFrame(u, v, n);
    // No absolute value here: the direction must be kept with its sense, not merely lie along the
    // same line.
    EXPECT_NEAR(Vec3Dot(n, chosen), 1.0, 1e-12);
}

TEST_F(DisplaySelectionTest, AutomaticDirectionGoesBackToTheModelsAxis)
{
    RunCommand(kCmdSectionAutomatic);  // off
    EXPECT_FALSE(GetViewDisplayOptions().autoSectionDirection);
    SetCrossSectionDirection3D(Vec3D{1, 2, 3});
    RunCommand(kCmdSectionAutomatic);  // on again
    EXPECT_TRUE(GetViewDisplayOptions().autoSectionDirection);
    EXPECT_TRUE(Item(kCmdSectionAutomatic)->IsChecked());
    Vec3D u, v, n;
    GetSectionFrame(u, v, n);
    // Along (1, 2, 3) the largest component of a unit vector is about 0.80, so a result of 1 shows
    // that the direction set by hand was replaced by a coordinate axis.
    const double largest = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
    EXPECT_NEAR(largest, 1.0, 1e-9);
}
}  // namespace

namespace
{
// Copies the coordinates, so the result stays valid for comparison after a command has changed or
// replaced the model.
std::vector<Vec3D> VertexPoints(const Poly& poly)
{
    std::vector<Vec3D> points;
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        points.push_back(v->mPoint);
    return points;
}

// Every point of a has a point of b within 1e-9, and the counts agree.
bool SamePointSet(const std::vector<Vec3D>& a, const std::vector<Vec3D>& b)
{
    if (a.size() != b.size())
        return false;
    // Order does not matter, since a rebuilt model may list its vertices differently. Checking one
    // way is enough when the counts agree and no two vertices of a model lie within the tolerance
    // of each other.
    for (const Vec3D& p : a)
    {
        bool found = false;
        for (const Vec3D& q : b)
            found = found || (std::fabs(p.x - q.x) < 1e-9 && std::fabs(p.y - q.y) < 1e-9 && std::fabs(p.z - q.z) < 1e-9);
        if (!found)
            return false;
    }
    return true;
}

TEST_F(DisplaySelectionTest, GoToVariationMirrorsAChiralModelInOneStep)
{
    Open("Snub Cube");
    EXPECT_EQ(Item(kCmdGoToVariation)->GetItemLabelText(), "Create Mirror Image");
    ASSERT_TRUE(Item(kCmdGoToVariation)->IsEnabled());
    const std::vector<Vec3D> before = VertexPoints(Current());
    std::vector<Vec3D> mirrored = before;
    for (Vec3D& p : mirrored)
        p.x = -p.x;
    // The snub cube is not its own mirror image.
    ASSERT_FALSE(SamePointSet(before, mirrored));
    // Counted beforehand so the test looks only at the growth: the whole change must add one step,
    // whatever the list held already.
    const int steps = GetUndoStepCount();
    RunCommand(kCmdGoToVariation);
    mDocument->FinishAllTransitions();
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    // Named as the user chose it, in the menu, the history and the note after undoing.
    EXPECT_EQ(UndoMenuText(false), "&Undo Create Mirror Image");
    bool more = false;
    ASSERT_FALSE(UndoHistoryTexts(true, more).empty());
    EXPECT_EQ(UndoHistoryTexts(true, more).front(), "&Undo Create Mirror Image");
    EXPECT_EQ(Current().mFaces.mCount, 38);
    EXPECT_EQ(Current().mVerts.mCount, 24);
    EXPECT_TRUE(SamePointSet(VertexPoints(Current()), mirrored));
    // Mirroring twice gives the first shape again, so the same command also leads back.
    RunCommand(kCmdGoToVariation);
    mDocument->FinishAllTransitions();
    EXPECT_TRUE(SamePointSet(VertexPoints(Current()), before));
}

TEST_F(DisplaySelectionTest, GoToVariationMakesThePseudoRhombicuboctahedronAndReturns)
{
    Open("Rhombicuboctahedron");
    EXPECT_EQ(Item(kCmdGoToVariation)->GetItemLabelText(), "Create Pseudo Version");
    ASSERT_TRUE(Item(kCmdGoToVariation)->IsEnabled());
    const std::vector<Vec3D> before = VertexPoints(Current());
    const int steps = GetUndoStepCount();
    RunCommand(kCmdGoToVariation);
    mDocument->FinishAllTransitions();
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    EXPECT_EQ(UndoMenuText(false), "&Undo Create Pseudo Version");

    // The elongated square gyrobicupola: one cupola turned by 45 degrees, symmetry D4d.
    const Poly& pseudo = Current();
    EXPECT_TRUE(pseudo.mVariation);
    int triangles = 0, squares = 0;
    for (const FaceVert* f = pseudo.mFaces.mFirst; f; f = f->mNext)
    {
        triangles += f->mNumSides == 3;
        squares += f->mNumSides == 4;
    }
    EXPECT_EQ(triangles, 8);
    EXPECT_EQ(squares, 18);
    // The counts agree with each other: 8 triangles and 18 squares have 8 x 3 + 18 x 4 = 96 sides,
    // two to an edge, so 48 edges, and 24 - 48 + 26 = 2. The ordinary rhombicuboctahedron has the
    // same counts, so only the symmetry and the vertex positions below tell the two apart.
    EXPECT_EQ(pseudo.mFaces.mCount, 26);
    EXPECT_EQ(pseudo.mNumEdges, 48);
    EXPECT_EQ(pseudo.mVerts.mCount, 24);
    // GetSymGroup is not a const method, hence the cast on the const reference.
    const SymGroup* group = const_cast<Poly&>(pseudo).GetSymGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->mKind, SymGroup::kDihedral);
    // D4d has 16 symmetries, of which 8 are rotations: four about the main axis, counting the
    // identity, and four half-turns across it.
    EXPECT_EQ(group->mOrder, 8);
    EXPECT_EQ(group->mReflection, SymGroup::kVertical);
    EXPECT_FALSE(SamePointSet(VertexPoints(pseudo), before));

    // Again: back to the first solution; and one undo step takes the pseudo version back.
    EXPECT_EQ(Item(kCmdGoToVariation)->GetItemLabelText(), "Create Pseudo Version");
    RunCommand(kCmdGoToVariation);
    mDocument->FinishAllTransitions();
    EXPECT_FALSE(Current().mVariation);
    EXPECT_TRUE(SamePointSet(VertexPoints(Current()), before));
    EXPECT_EQ(const_cast<Poly&>(Current()).GetSymGroup()->mKind, SymGroup::kOctahedral);
    // Takes back only the second command, so the pseudo version returns. Both solids have 26
    // faces; it is the dihedral group that proves which one is there.
    UndoList::Undo();
    mDocument->FinishAllTransitions();
    EXPECT_EQ(Current().mFaces.mCount, 26);
    EXPECT_EQ(const_cast<Poly&>(Current()).GetSymGroup()->mKind, SymGroup::kDihedral);
}

TEST_F(DisplaySelectionTest, GoToVariationIsGreyedWithoutAnotherSolution)
{
    // The cube's configuration has one solution; a Johnson solid has no configuration.
    for (const char* name : {"Cube", "Square Pyramid"})
    {
        Open(name);
        EXPECT_FALSE(Item(kCmdGoToVariation)->IsEnabled()) << name;
        EXPECT_EQ(Item(kCmdGoToVariation)->GetItemLabelText(), "Mirror Image/Pseudo Version") << name;
    }
}
}  // namespace

namespace
{
TEST_F(DisplaySelectionTest, SelectByIndexDialogShowsTheRangesOfTheModelAsShown)
{
    Current().ClearSelection();
    {
        // The dialog is never shown; the test works its controls and calls Commit itself. The
        // inner block ends it before the second one is made with other counts.
        SelectByIndexDialog dialog(mFrame, CountIndexedElements(Current()), kIndexFace, false);
        EXPECT_FALSE(dialog.KindButton(kIndexCell)->IsShown());
        EXPECT_EQ(dialog.KindButton(kIndexFace)->GetLabel(), "Select face (1-14)");
        EXPECT_EQ(dialog.KindButton(kIndexEdge)->GetLabel(), "Select edge (1-24)");
        EXPECT_EQ(dialog.KindButton(kIndexVertex)->GetLabel(), "Select vertex (1-12)");
        // No edge is selected: the box offers the first, which OK takes. A typed number stays when
        // the kind changes.
        const int messages = mServices.services.CountCalls("MessageBox");
        dialog.ChooseKind(kIndexEdge);
        EXPECT_EQ(dialog.IndexBox()->GetValue(), "1");
        EXPECT_TRUE(dialog.Commit());
        EXPECT_EQ(mServices.services.CountCalls("MessageBox"), messages);
        dialog.IndexBox()->SetValue("5");
        dialog.ChooseKind(kIndexVertex);
        EXPECT_EQ(dialog.IndexBox()->GetValue(), "5");
        // Numbers start at 1, so 0 is refused with a message, while 12, the last vertex, is still
        // accepted.
        dialog.IndexBox()->SetValue("0");
        EXPECT_FALSE(dialog.Commit());
        const ScriptedServices::Call* call = mServices.services.LastCall("MessageBox");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->text, "There is no vertex with index 0");
        dialog.IndexBox()->SetValue("12");
        EXPECT_TRUE(dialog.Commit());
        EXPECT_EQ(dialog.GetIndex(), 12);
        EXPECT_EQ(dialog.GetKind(), kIndexVertex);
    }
    // With the dual shown its faces are the base's twelve vertices.
    Current().SetShowDual(true);
    // The counts are taken afresh after the dual is switched on, and faces and vertices change
    // places: 14 and 12 become 12 and 14.
    SelectByIndexDialog dual(mFrame, CountIndexedElements(Current()), kIndexFace, false);
    EXPECT_EQ(dual.KindButton(kIndexFace)->GetLabel(), "Select face (1-12)");
    EXPECT_EQ(dual.KindButton(kIndexVertex)->GetLabel(), "Select vertex (1-14)");
    Current().SetShowDual(false);
}

TEST_F(DisplaySelectionTest, SelectByIndexSelectsTheNumberedElement)
{
    ASSERT_TRUE(SelectElementByIndex(Current(), kIndexFace, 3));
    EXPECT_EQ(FaceVert::GetNumber(Current().GetSelectedFace()), 3);
    EXPECT_TRUE(Current().GetSelectedFace()->IsFace());
    ASSERT_TRUE(SelectElementByIndex(Current(), kIndexEdge, 7));
    ASSERT_NE(Current().GetSelectedEdge(), nullptr);
    EXPECT_EQ(Edge::GetNumber(Current().GetSelectedEdge(), &Current()), 7);
    // The dialog opens on the selected edge's number.
    SelectByIndexDialog dialog(mFrame, CountIndexedElements(Current()), kIndexEdge, false);
    EXPECT_EQ(dialog.IndexBox()->GetValue(), "7");
    ASSERT_TRUE(SelectElementByIndex(Current(), kIndexVertex, 12));
    EXPECT_TRUE(PolyElement::IsVertInView(Current().mSelectedElement, false));
    // One past the last of the 12 vertices: the call reports failure.
    EXPECT_FALSE(SelectElementByIndex(Current(), kIndexVertex, 13));
}
}  // namespace

namespace
{
TEST_F(DisplaySelectionTest, FacesAroundACoincidentVertexAskFirst)
{
    // Two vertices far apart are made one coincidence ring: the command treats them as one place.
    FaceVert* vert = Current().mVerts.mFirst;
    FaceVert* other = nullptr;
    for (FaceVert* v = vert->mNext; v && !other; v = v->mNext)
    {
        bool sharesFace = false;
        // For a vertex the neighbours are the faces about it. A candidate sharing any face with
        // the first vertex is passed over, so the two groups of four are disjoint and together
        // make 8.
        for (int i = 0; i < v->mNumSides; ++i)
            sharesFace = sharesFace || vert->HasNeighbour(v->mNeighbours[i]);
        if (!sharesFace)
            other = v;
    }
    ASSERT_NE(other, nullptr);
    FaceVert* const savedVert = vert->mNextCoplanar;
    FaceVert* const savedOther = other->mNextCoplanar;
    // The two links form a closed ring, so a walk from either vertex meets the other and comes
    // back to its start. The old links were kept above so the model can be put right at the end.
    vert->mNextCoplanar = other;
    other->mNextCoplanar = vert;
    Current().SelectElement(vert, true);
    const auto hiddenCount = [this] {
        int n = 0;
        for (bool h : FaceMarks())
            n += h;
        return n;
    };

    // Cancel must leave every face as it was, though the question has been asked and its text can
    // be checked.
    mServices.services.PushAnswer(kIdCancel);
    RunCommand(kCmdShowHideAroundVertex);
    const ScriptedServices::Call* call = mServices.services.LastCall("MessageBox");
    ASSERT_NE(call, nullptr);
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "This vertex (index %d) is coincident with 1 other\n(index %d).\nShow/hide faces around those too?",
                  FaceVert::GetNumber(vert), FaceVert::GetNumber(other));
    EXPECT_EQ(call->text, expected);
    EXPECT_EQ(hiddenCount(), 0);

    // No limits the command to the selected vertex, so its own four faces are hidden. That leaves
    // the joint group of eight half hidden for the next command.
    mServices.services.PushAnswer(kIdNo);
    RunCommand(kCmdShowHideAroundVertex);
    EXPECT_EQ(hiddenCount(), 4);
    RunCommand(kCmdShowHideAroundVertex);  // the default answer, Yes: both vertices' faces
    EXPECT_EQ(hiddenCount(), 0);  // some of the group were hidden: all are shown
    // All eight faces are shown again by now, so with Yes the group is hidden as a whole.
    mServices.services.PushAnswer(kIdYes);
    RunCommand(kCmdShowHideAroundVertex);
    EXPECT_EQ(hiddenCount(), 8);

    vert->mNextCoplanar = savedVert;
    other->mNextCoplanar = savedOther;
}
}  // namespace
}  // namespace display_selection_test
