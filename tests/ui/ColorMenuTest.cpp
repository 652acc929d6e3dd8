// The Color menu given to the main window as the menu or a key gives it, with the colour chooser
// and the questions answered by the scripted services.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Mat4.h"
#include "kernel/RenderSettings.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "model/ColorSchemes.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PredefinedColorIndex.h"
#include "model/StellationSettings.h"
#include "platform/CommandIds.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/RegularPolytopes4D.h"
#include "stellation/PolyStellation.h"
#include "render/NewView.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "view/PolyView.h"

#include <wx/menu.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace color_menu_test
{
namespace
{
// Runs the Color menu's commands on a main frame and reads the outcome from the model's colours,
// the menu marks, the pane's message and the undo list. Choosers and questions take their replies
// from one queue, so a test pushes its answers before RunCommand and in the order the command will
// ask. Colours are compared as packed integers with red in the low byte, which makes 0x0000ff red.
// The colour settings outlive a single test, so the fixture saves them in SetUp and puts them back
// in TearDown.
constexpr uint32_t kRed = 0x0000ff;
// The tests count faces or cells by this colour and by kPaint, which works only while no scheme
// hands out either of them itself.
constexpr uint32_t kFresh = 0x123456;
constexpr uint32_t kPaint = 0x654321;

class ColorMenuTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // After a skip nothing has been saved. TearDown makes the same check, or it would write
        // the members' initial values over the real settings.
        if (IsSkipped())
            return;
        mSavedSettings = GetDocumentSettings();
        mSavedScheme = FaceColorScheme();
        mSavedEdgeScheme = EdgeColorScheme();
        mSavedDiagramScheme = StellationDiagramColorScheme();
        mSavedDisplay = GetElementDisplayOptions();
        mSavedStellation = GetStellationSettings();
        mSavedBackground = NewView::GetDefaultBackgroundColor();
        // Changed after the copy above was taken, so TearDown brings the earlier value back.
        // Without transitions a test can read the model straight after a command.
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        Open("Cuboctahedron");
        Panes()[0]->Activate(false);
    }
    void TearDown() override
    {
        // The undo list is emptied first, while the model functions its steps may need are still
        // installed. Both calls run for a skipped test too.
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSavedSettings;
            FaceColorScheme() = mSavedScheme;
            EdgeColorScheme() = mSavedEdgeScheme;
            StellationDiagramColorScheme() = mSavedDiagramScheme;
            GetElementDisplayOptions() = mSavedDisplay;
            GetStellationSettings() = mSavedStellation;
            // The background goes back through the setter for all views, not by assignment as the
            // settings above do.
            NewView::SetBackgroundColorAll(mSavedBackground);
        }
        MainFrameFixture::TearDown();
    }

    void Open(const char* name)
    {
        // A failure here ends Open but not the test, which would go on with the model that was
        // open before.
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false), false, false)) << name;
    }
    // Looked up at each call, so it follows the document's current record after another model is
    // opened.
    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }

    wxMenuItem* Item(int id)
    {
        // Check marks and greying are brought up to date only when asked for. Without this call a
        // test would read the state from before its last command.
        mFrame->GetMenuBar()->UpdateMenus();
        return mFrame->GetMenuBar()->FindItem(id);
    }

    // Every colour of the model: faces and vertices front and back, then the edges.
    std::vector<uint32_t> Colors()
    {
        // The order is fixed, so two results are equal only if each element kept its own colour.
        // The cuboctahedron gives 2 * 14 for faces, 2 * 12 for vertices and 24 for edges, 76 in
        // all.
        std::vector<uint32_t> colors;
        for (ElemList* list : {static_cast<ElemList*>(&Current().mFaces), static_cast<ElemList*>(&Current().mVerts)})
            for (const FaceVert* e = list->mFirst; e; e = e->mNext)
            {
                colors.push_back(ColorToRGB(e->mColor));
                colors.push_back(ColorToRGB(e->mBackColor));
            }
        // Edges sit in a counted array, not in a linked list like faces and vertices, and have one
        // colour each.
        for (int i = 0; i < Current().mEdges.count; ++i)
            colors.push_back(ColorToRGB(Current().mEdges[i].mColor));
        return colors;
    }

    // How many faces carry each front colour.
    std::map<uint32_t, int> FaceColorUse()
    {
        // The counts add up to the number of faces: the cuboctahedron coloured by type gives one
        // colour 8 times and another 6 times.
        std::map<uint32_t, int> use;
        for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
            ++use[ColorToRGB(f->mColor)];
        return use;
    }

    // Takes the first match in list order, or null if there is none. Callers use the result
    // unchecked, so they must ask for a number of sides the model has.
    FaceVert* FirstFaceWithSides(int sides)
    {
        for (FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
            if (f->mNumSides == sides)
                return f;
        return nullptr;
    }

    std::string PaneMessage() { return Panes()[0]->GetMessage(); }

    // Declared before mShellScope, which is given its address: members are built in this order and
    // destroyed in reverse, so the scope ends while the shell still exists.
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSavedSettings;
    uint32_t mSavedScheme = 0;
    int mSavedEdgeScheme = 0;
    int mSavedDiagramScheme = 0;
    ElementDisplayOptions mSavedDisplay;
    StellationSettings mSavedStellation;
    ColorRGB mSavedBackground;
};
}  // namespace

TEST_F(ColorMenuTest, ACancelledChooserChangesNothingAndLeavesNoUndoStep)
{
    // Gives the commands that work on a face or its type a selected face, so that they get as far
    // as the chooser.
    Current().SelectFace(FirstFaceWithSides(4), false);
    const std::vector<uint32_t> before = Colors();
    const int steps = GetUndoStepCount();
    const ColorRGB background = NewView::GetDefaultBackgroundColor();
    const ElementDisplayOptions display = GetElementDisplayOptions();
    for (int id : {kCmdReplaceFaceColor, kCmdSetFaceTypeColor, kCmdSetSingleFaceColor, kCmdSetAllFaceColors,
                   kCmdReplaceBackFaceColor, kCmdSetBackFaceTypeColor, kCmdSetSingleBackFaceColor,
                   kCmdSetAllBackFaceColors, kCmdColorCompoundPart, kCmdSetBackgroundColor, kCmdDefaultVertexColor,
                   kCmdDefaultEdgeColor, kCmdSetMidsphereColor, kCmdSetCellLineColor})
    {
        SCOPED_TRACE(id);
        // Calls add up over the whole loop, so each command is measured against the count before
        // it. A rise of exactly one shows that it did reach the chooser and was not turned away
        // earlier.
        const int opened = mServices.services.CountCalls("Color");
        // The false makes this reply a cancelled chooser, not a chosen colour.
        mServices.services.PushText("", false);
        RunCommand(id);
        EXPECT_EQ(mServices.services.CountCalls("Color"), opened + 1);
        EXPECT_EQ(Colors(), before);
        EXPECT_EQ(GetUndoStepCount(), steps);
    }
    const ColorRGB after = NewView::GetDefaultBackgroundColor();
    // The channels are compared exactly, since a colour nobody touched must come back bit for bit.
    EXPECT_TRUE(after.r == background.r && after.g == background.g && after.b == background.b);
    EXPECT_EQ(ColorToRGB(GetElementDisplayOptions().mDefaultVertColor), ColorToRGB(display.mDefaultVertColor));
    EXPECT_EQ(ColorToRGB(GetElementDisplayOptions().mMidsphereColor), ColorToRGB(display.mMidsphereColor));
}

TEST_F(ColorMenuTest, ByFaceTypeTheCuboctahedronHasOneColourForTrianglesAndOneForSquares)
{
    RunCommand(kCmdSchemeByFaceType);
    EXPECT_TRUE(Item(kCmdSchemeByFaceType)->IsChecked());
    EXPECT_FALSE(Item(kCmdSchemeSingleColor)->IsChecked());
    const std::map<uint32_t, int> use = FaceColorUse();
    // Two colours are required before the counts are read: if both types shared one colour, both
    // lookups would find the same entry of 14.
    ASSERT_EQ(use.size(), 2u);
    const uint32_t triangles = ColorToRGB(FirstFaceWithSides(3)->mColor);
    const uint32_t squares = ColorToRGB(FirstFaceWithSides(4)->mColor);
    EXPECT_EQ(use.at(triangles), 8);
    EXPECT_EQ(use.at(squares), 6);

    // A single colour, then undone in one step.
    RunCommand(kCmdSchemeSingleColor);
    EXPECT_EQ(FaceColorUse().size(), 1u);
    EXPECT_TRUE(Item(kCmdSchemeSingleColor)->IsChecked());
    // The whole map is compared, so undo must bring back the same two colours and not merely an 8
    // and 6 split.
    UndoList::Undo();
    EXPECT_EQ(FaceColorUse(), use);
}

TEST_F(ColorMenuTest, ReplacingAskedBeforeMergingAndNoOffersTheOldColourAgain)
{
    RunCommand(kCmdSchemeByFaceType);
    FaceVert* square = FirstFaceWithSides(4);
    FaceVert* triangle = FirstFaceWithSides(3);
    Current().SelectFace(square, false);
    const uint32_t squareColor = ColorToRGB(square->mColor);
    const uint32_t triangleColor = ColorToRGB(triangle->mColor);
    const int steps = GetUndoStepCount();

    // The triangles' colour: the question; No, and a colour nobody has replaces at once.
    mServices.services.PushAnswer(int(triangleColor));
    // Colours and button ids go through the same queue. The command takes them as chooser, message
    // box, chooser.
    mServices.services.PushAnswer(kIdNo);
    mServices.services.PushAnswer(int(kFresh));
    // Emptied so that the list holds just what this one command offers.
    mServices.services.offeredColors.clear();
    RunCommand(kCmdReplaceFaceColor);
    ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text,
              "There are already other faces of that color.\nWould you like to merge the two sets of faces\n"
              "into a single color group?");
    // Two choosers were opened and both started from the squares' own colour. The colour turned
    // down with No did not become the new starting point.
    EXPECT_EQ(mServices.services.offeredColors, (std::vector<uint32_t>{squareColor, squareColor}));
    std::map<uint32_t, int> use = FaceColorUse();
    EXPECT_EQ(use, (std::map<uint32_t, int>{{kFresh, 6}, {triangleColor, 8}}));
    // The second round of choosing belongs to the same command, so it adds no step of its own.
    EXPECT_EQ(GetUndoStepCount(), steps + 1);

    // Yes merges the two groups.
    mServices.services.PushAnswer(int(triangleColor));
    // The squares are kFresh by now. Merging adds those 6 to the 8 triangles, giving 14 of one
    // colour.
    mServices.services.PushAnswer(kIdYes);
    RunCommand(kCmdReplaceFaceColor);
    EXPECT_EQ(FaceColorUse(), (std::map<uint32_t, int>{{triangleColor, 14}}));
    UndoList::Undo();
    // The map in use was taken after the first replacement, so a single undo must lead back to
    // kFresh and not as far as the scheme's colours.
    EXPECT_EQ(FaceColorUse(), use);
}

TEST_F(ColorMenuTest, SetAndBackCommandsColourWhatTheySay)
{
    RunCommand(kCmdSchemeByFaceType);
    FaceVert* triangle = FirstFaceWithSides(3);
    Current().SelectFace(triangle, false);
    mServices.services.PushAnswer(int(kPaint));
    RunCommand(kCmdSetFaceTypeColor);
    // Indexing the map gives 0 for a colour no face has, so a command that painted nothing fails
    // the comparison instead of throwing.
    EXPECT_EQ(FaceColorUse()[kPaint], 8);
    mServices.services.PushAnswer(int(kFresh));
    RunCommand(kCmdSetSingleFaceColor);
    EXPECT_EQ(ColorToRGB(triangle->mColor), kFresh);
    // The selected triangle has left the eight painted ones, so seven remain.
    EXPECT_EQ(FaceColorUse()[kPaint], 7);
    mServices.services.PushAnswer(int(kFresh));
    RunCommand(kCmdSetAllBackFaceColors);
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        EXPECT_EQ(ColorToRGB(f->mBackColor), kFresh);
    // Front colours must come through a back command untouched, so the count is still 7.
    EXPECT_EQ(FaceColorUse()[kPaint], 7);
}

TEST_F(ColorMenuTest, TabTwiceGoesThroughASingleColourBackToAuto)
{
    RunCommand(kCmdSchemeByFaceType);
    // The order matters: the first Tab must give the single colour and the second Auto.
    for (uint32_t expected : {kFaceColorSingle, kFaceColorAuto})
    {
        // The pane passes Tab on as the command.
        EXPECT_TRUE(Panes()[0]->OnPaneKey(WXK_TAB, false));
        // The mask keeps only the basic scheme, so modifiers and arrangements that happen to be
        // set do not disturb the comparison.
        EXPECT_EQ(FaceColorScheme() & kFaceColorBasicMask, expected);
    }
    EXPECT_TRUE(Item(kCmdSchemeSingleColor)->IsEnabled());
    EXPECT_FALSE(Item(kCmdSchemeSingleColor)->IsChecked());
}

// Auto colours a polyhedron by its face types: the menu ticks that scheme.
TEST_F(ColorMenuTest, AutoShowsTheSchemeItColoursBy)
{
    for (const char* model : {"Cube", "Snub Cube", "Truncated Icosidodecahedron"})
    {
        SCOPED_TRACE(model);
        // Set before Open, so that the model is coloured under the initial scheme and not under
        // one left from the previous round.
        FaceColorScheme() = kInitialFaceColorScheme;
        ASSERT_TRUE(FaceColorScheme() & kFaceColorAuto);
        Open(model);
        // One tick among the five schemes, together with the check on face type below, means that
        // none of the other four is ticked.
        int ticked = 0;
        for (int command : {kCmdSchemeSingleColor, kCmdSchemeBySides, kCmdSchemeByFaceType, kCmdSchemeAlongSection,
                            kCmdSchemePerFace})
            ticked += Item(command)->IsChecked() ? 1 : 0;
        EXPECT_EQ(ticked, 1);
        EXPECT_TRUE(Item(kCmdSchemeByFaceType)->IsChecked());
        // The faces really are coloured by type: alike within a type.
        for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
            for (const FaceVert* g = f->mNext; g; g = g->mNext)
            {
                // Only faces of the same type are compared. Two types that came out in the same
                // colour would not fail here.
                if (f->mFaceType == g->mFaceType)
                {
                    EXPECT_EQ(ColorToRGB(f->mColor), ColorToRGB(g->mColor));
                }
            }
    }
    FaceColorScheme() = kInitialFaceColorScheme;
}

TEST_F(ColorMenuTest, AnArrangementChosenAgainGoesAndOneOfItsClassReplacesTheOther)
{
    Open("Icosidodecahedron");
    RunCommand(kCmdArrangeDodecahedral1);
    EXPECT_TRUE(FaceColorScheme() & kDodecahedralArrangement1);
    EXPECT_TRUE(Item(kCmdArrangeDodecahedral1)->IsChecked());
    RunCommand(kCmdArrangeDodecahedral1);
    // Both bits are tested: choosing the arrangement again must not switch on its alternative.
    EXPECT_FALSE(FaceColorScheme() & (kDodecahedralArrangement1 | kDodecahedralArrangement2));
    RunCommand(kCmdArrangeDodecahedral2);
    RunCommand(kCmdArrangeDodecahedral1);
    // Masking both bits and comparing with one shows that the first is set and the second has been
    // cleared.
    EXPECT_EQ(FaceColorScheme() & (kDodecahedralArrangement1 | kDodecahedralArrangement2), kDodecahedralArrangement1);
    EXPECT_FALSE(Item(kCmdArrangeDodecahedral2)->IsChecked());
    // The cubic arrangement toggles on its own.
    RunCommand(kCmdArrangeCubic);
    RunCommand(kCmdArrangeCubic);
    EXPECT_FALSE(FaceColorScheme() & kCubicArrangement);
    RunCommand(kCmdArrangeDodecahedral1);
}

TEST_F(ColorMenuTest, ModifiersAreGreyedUnlessTheSchemeTheyModifyIsOn)
{
    // Under a single colour the chiral and coplanar modifiers have no groups to join, while front
    // and back can still differ. That is why only the last of the three stays enabled.
    RunCommand(kCmdSchemeSingleColor);
    EXPECT_FALSE(Item(kCmdSameColorChiralPairs)->IsEnabled());
    EXPECT_FALSE(Item(kCmdSameColorCoplanar)->IsEnabled());
    EXPECT_TRUE(Item(kCmdSameColorFrontAndBack)->IsEnabled());
    RunCommand(kCmdSchemeByFaceType);
    EXPECT_TRUE(Item(kCmdSameColorChiralPairs)->IsEnabled());
    EXPECT_TRUE(Item(kCmdSameColorCoplanarChiral)->IsEnabled());
    // The modifier may start either way, so the test expects the opposite of what it found.
    const bool was = FaceColorScheme() & kFaceColorChiralAlike;
    RunCommand(kCmdSameColorChiralPairs);
    EXPECT_EQ(Item(kCmdSameColorChiralPairs)->IsChecked(), !was);
    // Per-face colouring is stricter than the single colour: here the front and back modifier is
    // greyed as well.
    RunCommand(kCmdSchemePerFace);
    EXPECT_FALSE(Item(kCmdSameColorChiralPairs)->IsEnabled());
    EXPECT_FALSE(Item(kCmdSameColorFrontAndBack)->IsEnabled());
}

TEST_F(ColorMenuTest, TheBandOfACubeTakesItsNeighboursColoursOnceAskedAndUndoesInOneStep)
{
    Open("Cube");
    Poly& cube = Current();
    // Finds the face whose mZAxis reaches furthest up for z = 1 and furthest down for z = -1: a
    // value of -1 times -1 gives 1, the largest. On a tie the first face in the list stays.
    auto towards = [&cube](double z) {
        FaceVert* best = cube.mFaces.mFirst;
        for (FaceVert* f = cube.mFaces.mFirst; f; f = f->mNext)
            if (f->mZAxis.z * z > best->mZAxis.z * z)
                best = f;
        return best;
    };
    // All faces start green and only the top and bottom get other colours, so any green left after
    // the command is a band face it missed.
    const ColorRGB green{0.0f, 1.0f, 0.0f};
    for (FaceVert* f = cube.mFaces.mFirst; f; f = f->mNext)
        f->mColor = f->mBackColor = green;
    FaceVert* top = towards(1.0);
    FaceVert* bottom = towards(-1.0);
    top->mColor = top->mBackColor = ColorRGB{1.0f, 0.0f, 0.0f};
    bottom->mColor = bottom->mBackColor = ColorRGB{0.0f, 0.0f, 1.0f};
    FaceVert* band = nullptr;
    // Stops at the first face that is neither top nor bottom. Any of the four sides will do to
    // mark the band.
    for (FaceVert* f = cube.mFaces.mFirst; f && !band; f = f->mNext)
        if (f != top && f != bottom)
            band = f;
    cube.SelectFace(band, false);
    const std::vector<uint32_t> before = Colors();

    mServices.services.PushAnswer(0);
    RunCommand(kCmdTakeNeighbourColors);
    // The command has to ask exactly once; the 0 pushed above is the reply to that question.
    EXPECT_EQ(mServices.services.CountCalls("Question"), 1);
    for (const FaceVert* f = cube.mFaces.mFirst; f; f = f->mNext)
    {
        EXPECT_NE(ColorToRGB(f->mColor), ColorToRGB(green));
        EXPECT_EQ(ColorToRGB(f->mColor), ColorToRGB(f->mBackColor));
    }
    UndoList::Undo();
    EXPECT_EQ(Colors(), before);
}

TEST_F(ColorMenuTest, TheBackgroundColourReachesEveryPaneAndPanesMadeLater)
{
    RunCommand(kCmdLayout2);
    Pump();
    // With a single pane the loop below could not show that the colour reaches the others.
    ASSERT_GE(Panes().size(), 2u);
    mServices.services.PushAnswer(0x604020);
    RunCommand(kCmdSetBackgroundColor);
    for (const ModelPane* pane : Panes())
        EXPECT_EQ(ColorToRGB(pane->GetBackgroundColor()), 0x604020u);
    // The default is checked apart from the panes, because it has to hold for views that do not
    // exist yet.
    EXPECT_EQ(ColorToRGB(NewView::GetDefaultBackgroundColor()), 0x604020u);
    RunCommand(kCmdLayout1);
    Pump();
    // The panes are fetched again after the layout change, so this looks at whatever panes the new
    // layout has.
    for (const ModelPane* pane : Panes())
        EXPECT_EQ(ColorToRGB(pane->GetBackgroundColor()), 0x604020u);
}

TEST_F(ColorMenuTest, TheBackgroundColourSetsTheAutomaticTextColour)
{
    RenderSettings& render = GetRenderSettings();
    // A full copy, because the fixture does not save the render settings. It is assigned back at
    // the end of the test.
    const RenderSettings saved = render;
    struct Case
    {
        const char* name;
        bool autoColor;
        uint32_t background;  // 0x00BBGGRR
        float start, expected;
    };
    // The start value is never what a wrong result would give: the first two cases start at the
    // opposite end, and the unchanged ones at a value that is neither black nor white. In 0x3020F0
    // red is 240 while green is 32 and blue 48, so the background is neither dark nor light
    // throughout. The last case is black, which would turn the text white if the automatic colour
    // were on.
    const Case cases[] = {
        {"dark: white", true, 0x302010, 0.0f, 1.0f},
        {"light: black", true, 0xF0E0D0, 1.0f, 0.0f},
        {"one light channel: unchanged", true, 0x3020F0, 0.5f, 0.5f},
        {"mid grey: unchanged", true, 0x808080, 0.2f, 0.2f},
        {"automatic colour off: unchanged", false, 0x000000, 0.3f, 0.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        render.textAutoColor = c.autoColor;
        render.sceneTextColor[0] = render.sceneTextColor[1] = render.sceneTextColor[2] = c.start;
        mServices.services.PushAnswer(int(c.background));
        RunCommand(kCmdSetBackgroundColor);
        // Confirms that the background took the colour before the text is judged; otherwise an
        // unchanged text colour would prove nothing.
        ASSERT_EQ(ColorToRGB(NewView::GetDefaultBackgroundColor()), c.background);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(render.sceneTextColor[i], c.expected);
    }
    render = saved;
}

TEST_F(ColorMenuTest, DefaultVertexAndEdgeColoursTellWhyTheyMayNotShow)
{
    ElementDisplayOptions& display = GetElementDisplayOptions();
    // With vertices hidden the colour is still stored, but the pane has to say why nothing seems
    // to happen. The test looks for fragments of that message, so the rest of the wording is free.
    display.mShowVerts = display.mShowStelVerts = false;
    mServices.services.PushAnswer(int(kRed));
    RunCommand(kCmdDefaultVertexColor);
    EXPECT_EQ(ColorToRGB(display.mDefaultVertColor), kRed);
    EXPECT_NE(PaneMessage().find("won't be apparent unless you use"), std::string::npos);
    EXPECT_NE(PaneMessage().find("Show Vertices"), std::string::npos);

    // Edges are shown this time, so being hidden cannot be the reason given. They are drawn as
    // cylinders, and the message must name that instead.
    display.mShowEdges = true;
    display.mSpheresAndCylinders = display.mCylinderSwitch = true;
    display.mCylinderMaterial = 3;
    mServices.services.PushAnswer(int(kFresh));
    RunCommand(kCmdDefaultEdgeColor);
    EXPECT_EQ(ColorToRGB(display.mDefaultEdgeColor), kFresh);
    EXPECT_NE(PaneMessage().find("does not affect the color of cylinders"), std::string::npos);
    EXPECT_NE(PaneMessage().find("Sphere and Cylinder Options"), std::string::npos);

    // Vertices drawn in the default colour: a vertex's own colour cannot be seen.
    display.mColorVertsSameAsDualFace = false;
    // The true takes the element from the vertices instead of the faces, which the next line
    // confirms. The single face command then works on the selected vertex.
    Current().SelectFace(Current().mVerts.mFirst, true);
    ASSERT_TRUE(Current().HasSelectedVert());
    mServices.services.PushAnswer(int(kFresh));
    RunCommand(kCmdSetSingleFaceColor);
    EXPECT_NE(PaneMessage().find("Color Vertices Same as Dual Face"), std::string::npos);
    // Runs the very command the message named, and expects the option and its mark to come on.
    RunCommand(kCmdVertexColorsFromDualFaces);
    EXPECT_TRUE(display.mColorVertsSameAsDualFace);
    EXPECT_TRUE(Item(kCmdVertexColorsFromDualFaces)->IsChecked());
}

// A part coloured from the dual's pane recolours the model's own faces: the model's nets, cut by
// colour once its faces are of one colour, follow at once, not only after an undo remakes them.
TEST_F(ColorMenuTest, APartColouredFromTheDualsPaneRemakesTheModelsNets)
{
    Open("Elongated Square Pyramid");
    Model3D* mesh = GetStellationMesh(*GetFaceStellation(Current()), true);
    ASSERT_TRUE(mesh && Model3D::HasNets(mesh));
    // The number of net types serves as the measure of whether the nets were cut again.
    const int typesBefore = mesh->GetNumNetTypes();
    // The command will be given from the dual's pane, while the faces checked below are the
    // model's own.
    Panes()[0]->SetViewType(kViewTypeDual, false);
    Panes()[0]->Activate(false);

    mServices.services.PushAnswer(int(kFresh));
    RunCommand(kCmdColorCompoundPart);
    // All nine faces, four triangles and five squares, must now share the colour.
    ASSERT_EQ(FaceColorUse(), (std::map<uint32_t, int>{{kFresh, 9}}));
    // The same mesh must still be in place, or the pointer kept from the start would no longer
    // tell about the model's current nets.
    ASSERT_EQ(GetFaceStellation(Current())->PeekModel3D(), mesh);
    // Read before the nets are made anew by hand. If the command had left old nets behind, this
    // number and the one after CreateNets would differ.
    const int typesShown = mesh->GetNumNetTypes();
    mesh->CreateNets();
    EXPECT_EQ(typesShown, mesh->GetNumNetTypes());
    // Without a real change in the number, the comparison above would hold even if nothing had
    // been remade.
    EXPECT_NE(typesShown, typesBefore);

    UndoList::Undo();
    EXPECT_EQ(mesh->GetNumNetTypes(), typesBefore);
}

TEST_F(ColorMenuTest, ColorAsACompoundIsGreyedWhereNoSingleSideIsShown)
{
    // Enabled in the view the fixture opens, so the greying below comes from the view type.
    EXPECT_TRUE(Item(kCmdColorAsCompound)->IsEnabled());
    for (int type : {kViewTypePolyAndDual, kViewTypeMorphSizing})
    {
        Panes()[0]->SetViewType(type, false);
        // The pane is activated again after its type changes and before the menu is read.
        Panes()[0]->Activate(false);
        EXPECT_FALSE(Item(kCmdColorAsCompound)->IsEnabled()) << type;
    }
}

TEST_F(ColorMenuTest, EachEdgeColouringCarriesItsMarkAndColoursTheIcosidodecahedron)
{
    Open("Icosidodecahedron");
    struct Case
    {
        int command;
        int classes;  // distinct edge colours; 0: not counted
    };
    // The icosidodecahedron has 60 edges: 15 directions with 4 edges each, or 6 great circles with
    // 10 each. They are all of one type, with or without reflections. For the two colourings taken
    // from the faces the number is left open and only the menu mark is checked.
    for (const Case& c : {Case{kCmdEdgeColorsParallel, 15}, Case{kCmdEdgeColorsGreatCircles, 6},
                          Case{kCmdEdgeColorsSame, 1}, Case{kCmdEdgeColorsByTypeWithReflections, 1},
                          Case{kCmdEdgeColorsByTypeWithoutReflections, 1}, Case{kCmdEdgeColorsFromFaces, 0},
                          Case{kCmdEdgeColorsFromFacesComplement, 0}})
    {
        SCOPED_TRACE(c.command);
        RunCommand(c.command);
        EXPECT_TRUE(Item(c.command)->IsChecked());
        // A set keeps each colour once, so its size is the number of classes.
        std::set<uint32_t> colors;
        for (int i = 0; i < Current().mEdges.count; ++i)
            colors.insert(ColorToRGB(Current().mEdges[i].mColor));
        if (c.classes)
        {
            EXPECT_EQ(int(colors.size()), c.classes);
        }
    }
}

namespace
{
// Two tesseracts side by side along w, as one polytope of two parts.
std::unique_ptr<Polytope4D> TwoTesseracts()
{
    auto p = std::make_unique<Polytope4D>();
    for (double w : {-3.0, 3.0})
    {
        // The spec is made anew in each round, so the shifts of -3 and 3 do not add up.
        PolytopeSpec4D spec = TesseractSpec(1.0, true);
        for (Vec4D& v : spec.verts)
            v.w += w;
        AddSpec(*p, spec);
    }
    // Comes after both specs have been added. It is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(p->FinishPolytope());
    return p;
}

// Colours come in cell list order, so two results can be compared for equality as well as counted.
std::vector<uint32_t> CellColors(const Polytope4D& p)
{
    std::vector<uint32_t> colors;
    for (const Element4D* c = p.mFirstCell; c; c = c->next)
        colors.push_back(c->mColor);
    return colors;
}
}  // namespace

TEST_F(ColorMenuTest, TheCellsOfA4DModelTakeTheirColoursAndGiveThemBackInOneStep)
{
    // The model takes over the polytope, so it is reached through the model from here on.
    Current().SetPolytope4D(TwoTesseracts(), 0);
    Polytope4D& p = *Current().mPolytope;
    ASSERT_EQ(p.GetNumParts(), 2);
    int cells = 0;
    // One grey for all cells gives a known start. This is written directly and not by a command,
    // so it is not among the steps undone at the end.
    for (Element4D* c = p.mFirstCell; c; c = c->next, ++cells)
        c->mColor = 0x808080;
    ASSERT_EQ(cells, 16);
    const std::vector<uint32_t> start = CellColors(p);
    // Fetched before the first command, so the test knows which cell must change.
    Cell4D* current = p.GetCurrentCell(true);
    ASSERT_NE(current, nullptr);

    mServices.services.PushAnswer(int(kPaint));
    RunCommand(kCmdSetSingleFaceColor);
    EXPECT_EQ(current->mColor, kPaint);
    const std::vector<uint32_t> single = CellColors(p);
    // Checking the current cell is not enough: the count shows that no other cell was painted with
    // it.
    EXPECT_EQ(std::count(single.begin(), single.end(), kPaint), 1);

    // One part: the eight cubes of the current cell's tesseract.
    mServices.services.PushAnswer(int(kFresh));
    RunCommand(kCmdColorCompoundPart);
    const std::vector<uint32_t> parted = CellColors(p);
    // The cell painted before belongs to this part, so its colour is overwritten too. The other
    // tesseract keeps all eight greys.
    EXPECT_EQ(std::count(parted.begin(), parted.end(), kFresh), 8);
    EXPECT_EQ(std::count(parted.begin(), parted.end(), 0x808080u), 8);

    // That part's colour throughout: no cell is red yet, so nothing is asked.
    mServices.services.PushAnswer(int(kRed));
    RunCommand(kCmdReplaceFaceColor);
    EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
    const std::vector<uint32_t> replaced = CellColors(p);
    // The current cell was kFresh, so all eight cells of that colour turn red and the grey ones
    // stay.
    EXPECT_EQ(std::count(replaced.begin(), replaced.end(), kRed), 8);

    mServices.services.PushAnswer(int(kPaint));
    RunCommand(kCmdSetAllFaceColors);
    const std::vector<uint32_t> all = CellColors(p);
    EXPECT_EQ(std::count(all.begin(), all.end(), kPaint), 16);

    // Four commands were given, for one cell, one part, one colour and all cells. Four undos lead
    // back to the grey start only if each command made a single step.
    for (int i = 0; i < 4; ++i)
        UndoList::Undo();
    EXPECT_EQ(CellColors(p), start);
}

TEST_F(ColorMenuTest, CellsColouredAlongThePanesViewingDirectionAreOneUndoStep)
{
    Current().SetPolytope4D(TwoTesseracts(), 0);
    Polytope4D& p = *Current().mPolytope;
    for (Element4D* c = p.mFirstCell; c; c = c->next)
        c->mColor = 0x808080;
    const std::vector<uint32_t> start = CellColors(p);
    // The 4D rotation is set on CPolyView, so the active view has to be cast to it first.
    auto* pane = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    ASSERT_NE(pane, nullptr);
    // Looking along w, each tesseract's cells stand at three places (its two caps and its six
    // sides between them), all cubes of one type: six colours in all.
    pane->SetRotation4D(Mat4());
    // Counted after the pane has been turned, so the difference is the colouring command's alone.
    const int steps = GetUndoStepCount();
    RunCommand(kCmdColorAlong4DAxis);
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    const std::vector<uint32_t> along = CellColors(p);
    // Three places in each of two tesseracts. Were the two coloured alike, there would be only
    // three colours.
    EXPECT_EQ(std::set<uint32_t>(along.begin(), along.end()).size(), 6u);
    UndoList::Undo();
    EXPECT_EQ(CellColors(p), start);
}

// The fixed arrangements colour a polyhedron's symmetry axes: a 4D model has none to colour, so
// they are greyed rather than adding an undo step that changes nothing.
TEST_F(ColorMenuTest, SpecialArrangementsAreGreyedForAFourDModel)
{
    const int arrangements[] = {kCmdArrangeDodecahedral1,        kCmdArrangeDodecahedral2,
                                kCmdArrangeIcosahedral1,         kCmdArrangeIcosahedral2,
                                kCmdArrangeIcosahedral3,         kCmdArrangeTriacontahedral1,
                                kCmdArrangeTriacontahedral2,     kCmdArrangeCubic,
                                kCmdArrangeOctahedral,           kCmdArrangeRhombicDodecahedral1,
                                kCmdArrangeRhombicDodecahedral2, kCmdArrangeRhombicDodecahedral3};
    // Checked first on the cuboctahedron opened by SetUp, so that greying later on can be put down
    // to the 4D model.
    for (int id : arrangements)
        EXPECT_TRUE(Item(id)->IsEnabled()) << id;
    Open("1-Pen, 5-cell");
    // Makes sure that the model opened really counts as 4D before the greying is judged.
    ASSERT_TRUE(Current().mFlags & Poly::kIs4D);
    for (int id : arrangements)
        EXPECT_FALSE(Item(id)->IsEnabled()) << id;
    Open("Cube");
    // Greying must not outlast the 4D model: opening a polyhedron enables the item again.
    EXPECT_TRUE(Item(kCmdArrangeCubic)->IsEnabled());
}
}  // namespace color_menu_test
