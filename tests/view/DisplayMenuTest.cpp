// The Display menu on the model panes: the program-wide switches and sizes, the switches of one
// pane, and the kit's edge-style menu over its toolbar button.

#include "kernel/KitPalette.h"
#include "library/WenningerStellation.h"
#include "mesh/Edge3D.h"
#include "mesh/Model3D.h"
#include "mesh/StellationMesh.h"
#include "mesh/Vert3D.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/SimplePoly.h"
#include "model/StellationSettings.h"
#include "platform/CommandIds.h"
#include "platform/MenuPictureChecks.h"
#include "render/GLContextState.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "ui/DisplayCommands.h"
#include "ui/ToolBarDropDowns.h"
#include "support/PolyBuilder.h"
#include "view/PaneFixture.h"

#include <wx/menu.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace display_menu_test
{
namespace
{
// Drives Display menu commands through the main frame and checks three results: the setting behind
// a command, the mark its menu item shows, and the pixels a pane then draws. A typical test fixes
// the display switches, reads a frame, runs a command and compares a second frame with the first.
// The switches are program-wide state, so the fixture keeps a copy of the stellation settings from
// before the test and puts it back afterwards. A derived fixture does the same for the stencil
// globals and adds helpers that project points of a solid to pixels and look for the expected
// colour there.
class DisplayMenuTest : public PaneFixture
{
protected:
    // The base goes first because it may skip the test. A skip there returns from the base's SetUp
    // only, so this body still runs and has to ask IsSkipped before it reads the settings.
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (!IsSkipped())
            mStellation = GetStellationSettings();
    }
    // Runs after a skipped SetUp too; mStellation then holds just its defaults, and writing those
    // back would overwrite the program's settings, hence the same test as in SetUp.
    void TearDown() override
    {
        if (!IsSkipped())
            GetStellationSettings() = mStellation;
        // The chooser a test installs is a lambda holding references to that test's locals, which
        // are gone by now. Clearing it here also covers a test that stopped early at an ASSERT.
        SetDropDownChooser(nullptr);
        PaneFixture::TearDown();
    }

    // Asks as the menu does, by sending an update event through the frame. True needs a handler
    // that both set the check state and set it on, so a command whose handler says nothing about a
    // mark reads as unchecked.
    bool Checked(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        return update.GetSetChecked() && update.GetChecked();
    }
    // The default is the reverse of Checked: wxWidgets leaves an item usable unless a handler
    // disables it, so an update with no word on enabling counts as enabled. Just the false answer
    // proves that a handler decided.
    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        return !update.GetSetEnabled() || update.GetEnabled();
    }

    StellationSettings mStellation;
};
}  // namespace

// Runs each command twice, so the second run tests switching back and also leaves the flag as it
// was for the next case. A flag that starts true goes true, false, true, and the mark must follow
// it at both steps checked.
TEST_F(DisplayMenuTest, TheProgramWideSwitchesToggleWithTheirMarks)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    Pane(0)->Activate(true);
    struct Case
    {
        const char* name;
        int command;
        // A reference to the live setting, so reading it after a command shows what the command
        // did. The test copies the value into a plain bool first, since the flag changes under it.
        bool& flag;
    };
    ElementDisplayOptions& o = GetElementDisplayOptions();
    const Case kCases[] = {
        {"vertices", kCmdShowVertices, o.mShowVerts},
        {"edges", kCmdShowEdges, o.mShowEdges},
        {"stellation vertices", kCmdShowStellationVertices, o.mShowStelVerts},
        {"stellation edges", kCmdShowStellationEdges, o.mShowStelEdges},
        {"spheres and cylinders", kCmdUseSpheresAndCylinders, o.mSpheresAndCylinders},
        {"midsphere", kCmdShowMidsphere, GetViewDisplayOptions().showMidsphere},
        {"between hidden faces", kCmdHideBetweenHiddenFaces, o.mHideBetweenHiddenFaces},
        {"auto-frame", kCmdAutoFrameStellation, GetStellationSettings().autoFrame},
        {"original edges", kCmdShowOriginalEdges, GetStellationSettings().showOriginalEdges},
        {"cell lines", kCmdShowCellLines, GetStellationSettings().showCellLines},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const bool before = c.flag;
        EXPECT_TRUE(Enabled(c.command));
        EXPECT_EQ(Checked(c.command), before);
        RunCommand(c.command);
        EXPECT_EQ(c.flag, !before);
        EXPECT_EQ(Checked(c.command), !before);
        RunCommand(c.command);
        EXPECT_EQ(c.flag, before);
    }
}

TEST_F(DisplayMenuTest, ShowEdgesRedrawsThePaneWithTheEdges)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    // Vertices are off in all three frames and the edges start off whatever the settings were, so
    // the edges are the one thing the command can add to the picture.
    GetElementDisplayOptions().mShowVerts = false;
    GetElementDisplayOptions().mShowEdges = false;
    const PaneFrame without = DrawAndRead(pane);
    RunCommand(kCmdShowEdges);
    const PaneFrame with = DrawAndRead(pane);
    EXPECT_NE(without.rgb, with.rgb);
    RunCommand(kCmdShowEdges);
    // The first inequality would accept some unrelated change. Getting back the first frame byte
    // for byte shows that the difference came from the switch and went with it.
    EXPECT_EQ(DrawAndRead(pane).rgb, without.rgb);
}

// The dual morph draws both sides as models: their stellations' sides show on the faces whether
// or not another pane built those meshes first.
TEST_F(DisplayMenuTest, TheDualMorphShowsBothSidesStellationSidesUnbuiltBefore)
{
    Poly* poly = OpenModel("Octahedron");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    pane->Activate(true);
    pane->SetViewType(kViewTypeMorphSizing, false);
    GetSceneParameters().morphRatio = 0.5;
    ElementDisplayOptions& o = GetElementDisplayOptions();
    // With the other marks off, the stellation edges are the lines left to compare, so a side
    // missing from either model changes the frame.
    o.mShowVerts = o.mShowEdges = o.mShowStelVerts = o.mSpheresAndCylinders = false;
    o.mShowStelEdges = true;
    Stellation* base = GetFaceStellation(*poly);
    Stellation* dual = GetVertStellation(*poly);
    // Both meshes are built before the reference frame is read, which makes it the picture to
    // expect when nothing has to be built during drawing.
    ASSERT_NE(GetStellationMesh(*base, false), nullptr);
    ASSERT_NE(GetStellationMesh(*dual, false), nullptr);
    const PaneFrame built = DrawAndRead(pane);

    for (Stellation* side : {base, dual})
    {
        SCOPED_TRACE(side == base ? "base" : "dual");
        // Drops one mesh while the other stays, so a failure names its side. The draw that follows
        // must build the mesh again, which the Peek below confirms without asking for a build; the
        // second round therefore starts with both present.
        side->DropModel3D();
        EXPECT_EQ(DrawAndRead(pane).rgb, built.rgb);
        EXPECT_NE(side->PeekModel3D(), nullptr);
    }
    // The counter-check: if the sides were not drawn at all, the equal frames above would prove
    // nothing. Switching them off must change the picture.
    o.mShowStelEdges = false;
    EXPECT_NE(DrawAndRead(pane).rgb, built.rgb);
}

TEST_F(DisplayMenuTest, SpheresAndCylindersWithNothingShownSaysWhereToShowThem)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    Pane(0)->Activate(true);
    ElementDisplayOptions& o = GetElementDisplayOptions();
    // The message depends on there being no vertices or edges to draw as spheres and cylinders, so
    // all four switches are put off first. The option itself still toggles; the message is advice
    // and not a refusal.
    o.mShowVerts = o.mShowEdges = o.mShowStelVerts = o.mShowStelEdges = false;
    const bool before = o.mSpheresAndCylinders;
    RunCommand(kCmdUseSpheresAndCylinders);
    EXPECT_EQ(o.mSpheresAndCylinders, !before);
    EXPECT_EQ(Pane(0)->GetMessage(),
              "The effect of changing this option won't be apparent unless you use\n"
              "\"Display->Vertex & Edge Options->Show Vertices\" or\n"
              "\"Display->Vertex & Edge Options->Show Edges\".");

    // Without this the old text would still be in the pane, and the empty message expected below
    // could not be told from one left over. One of the four switches, the edges, is enough to keep
    // the command quiet.
    NewView::ClearMessage(Pane(0));
    o.mShowEdges = true;
    RunCommand(kCmdUseSpheresAndCylinders);
    EXPECT_EQ(o.mSpheresAndCylinders, before);
    EXPECT_EQ(Pane(0)->GetMessage(), "");
}

TEST_F(DisplayMenuTest, SizesAreTypedAndCancelKeepsThem)
{
    // Both start values differ from the results expected, so a command that did nothing would
    // fail: 3 becomes 7 and 1 becomes 2.5. The typed text is worked out as an expression, 2*3.5
    // giving 7.
    GetElementDisplayOptions().mVertSize = 3.0f;
    GetRenderSettings().edgeWidth = 1.0f;
    mScripted.services.PushText("2*3.5");
    RunCommand(kCmdVertexSize);
    EXPECT_FLOAT_EQ(GetElementDisplayOptions().mVertSize, 7.0f);
    // The false makes the scripted dialog answer as cancelled although a 9 was typed, so the size
    // has to stay at 7.
    mScripted.services.PushText("9", false);
    RunCommand(kCmdVertexSize);
    EXPECT_FLOAT_EQ(GetElementDisplayOptions().mVertSize, 7.0f);
    mScripted.services.PushText("2.5");
    RunCommand(kCmdEdgeWidth);
    EXPECT_FLOAT_EQ(GetRenderSettings().edgeWidth, 2.5f);
}

// Covers the switches a pane keeps for itself. The frames of both panes are read before the
// command, so the second pane can be shown to be unchanged to the byte, and the menu's mark must
// follow whichever pane is active.
TEST_F(DisplayMenuTest, SymmetryAxesShowInThePaneThatAskedOnly)
{
    mFrame->SetLayout(kLayout2);
    Pump();
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* first = Pane(0);
    CPolyView* second = Pane(1);
    ASSERT_NE(second, nullptr);
    first->SetViewType(kViewTypePoly, false);
    second->SetViewType(kViewTypePoly, false);
    first->Activate(true);
    const PaneFrame firstBefore = DrawAndRead(first);
    const PaneFrame secondBefore = DrawAndRead(second);

    RunCommand(kCmdShowSymmetryAxes);
    EXPECT_TRUE(first->mShowSymmetryAxes);
    EXPECT_FALSE(second->mShowSymmetryAxes);
    EXPECT_TRUE(Checked(kCmdShowSymmetryAxes));
    const PaneFrame firstAfter = DrawAndRead(first);
    // The axes reach out of the cube: pixels change at the pane's edges too.
    int changedOutside = 0;
    // Counts changed pixels in a border an eighth of the pane wide. In a pane 800 pixels across
    // that is x below 100 or from 700 on. The three bytes of a pixel are compared as a unit, so
    // one changed channel is enough.
    for (int y = 0; y < firstAfter.height; ++y)
        for (int x = 0; x < firstAfter.width; ++x)
            if ((x < firstAfter.width / 8 || x >= firstAfter.width * 7 / 8 || y < firstAfter.height / 8 ||
                 y >= firstAfter.height * 7 / 8) &&
                !std::equal(firstAfter.At(x, y), firstAfter.At(x, y) + 3, firstBefore.At(x, y)))
                ++changedOutside;
    EXPECT_NE(firstAfter.rgb, firstBefore.rgb);
    EXPECT_GT(changedOutside, 0) << "no axis beyond the cube";
    EXPECT_EQ(DrawAndRead(second).rgb, secondBefore.rgb);

    // Activating the other pane is what moves the commands and marks over to it: the axes mark
    // clears although the first pane still shows its axes, and the reflection planes go on in the
    // second pane alone.
    second->Activate(true);
    EXPECT_FALSE(Checked(kCmdShowSymmetryAxes));
    RunCommand(kCmdShowReflectionPlanes);
    EXPECT_TRUE(second->mShowReflectionPlanes);
    EXPECT_FALSE(first->mShowReflectionPlanes);
}

TEST_F(DisplayMenuTest, TheEdgeStyleMenuOpensWithTheCurrentStyleWhileTheKitStyleIsOn)
{
    EXPECT_FALSE(Enabled(kCmdChooseKitEdgeStyle));
    SetKitStyle(true, GetCurrentPoly());
    EXPECT_TRUE(Enabled(kCmdChooseKitEdgeStyle));
    // The button holds the index of the style: 3 is the fourth entry, Blue, counting Yellow as 0.
    // The menu has to open with that entry marked.
    mFrame->SetGeomagEdgeStyleButton(3);
    std::vector<std::string> labels;
    std::vector<int> checked;
    // The chooser takes the place of the popup, so the test sees the finished menu without a user.
    // Returning wxID_NONE picks nothing, and the kit's edge style is not chosen by this test.
    SetDropDownChooser([&](wxMenu& menu, int command) {
        EXPECT_EQ(command, kCmdChooseKitEdgeStyle);
        for (const wxMenuItem* item : menu.GetMenuItems())
        {
            labels.push_back(item->GetItemLabelText().ToStdString());
            // Items with pictures keep their check by their own means and are asked through the
            // helper. A plain item is asked for its check once it is known to be checkable.
            // Comparing the whole list afterwards also rules out a second marked item.
            if (IsPictureCheckItem(item) ? IsPictureCheckItemChecked(item) : item->IsCheckable() && item->IsChecked())
                checked.push_back(item->GetId());
        }
        return wxID_NONE;
    });
    RunCommand(kCmdChooseKitEdgeStyle);
    const std::vector<std::string> expected = {"Yellow",       "Red",         "Green",       "Blue",
                                               "Metallic Blue", "Metallic Silver", "Glow in the Dark",
                                               "Pastel Lemon", "Pastel Musk", "Pastel Mauve", "Pastel Sky"};
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(checked, std::vector<int>{kCmdKitEdgeBlue});
    mFrame->SetGeomagEdgeStyleButton(0);
}

TEST_F(DisplayMenuTest, TheGeomagItemsSwitchTheKitStyleSubdivisionAndRodColour)
{
    // The commands below are toggles, so the test holds only from a start with the kit style off.
    // Were it on, the first command would switch it off and the later expectations would be turned
    // round.
    ASSERT_FALSE(IsKitStyle());
    EXPECT_TRUE(Enabled(kCmdGeomagStyle));
    EXPECT_FALSE(Checked(kCmdGeomagStyle));
    RunCommand(kCmdGeomagStyle);
    EXPECT_TRUE(IsKitStyle());
    EXPECT_TRUE(Checked(kCmdGeomagStyle));

    const bool inwards = IsKitSubdivideInwards();
    EXPECT_EQ(Checked(kCmdSubdivideInwards), inwards);
    RunCommand(kCmdSubdivideInwards);
    EXPECT_EQ(IsKitSubdivideInwards(), !inwards);
    EXPECT_EQ(Checked(kCmdSubdivideInwards), !inwards);
    RunCommand(kCmdSubdivideInwards);

    RunCommand(kCmdKitEdgeMetallicSilver);
    // The style is the entry's place in the edge-style menu, from 0: Metallic Silver is 5 and
    // Yellow is 0. The marks behave as a radio group, so choosing silver must leave yellow
    // unmarked.
    EXPECT_EQ(GetKitEdgeStyle(), 5);
    EXPECT_TRUE(Checked(kCmdKitEdgeMetallicSilver));
    EXPECT_FALSE(Checked(kCmdKitEdgeYellow));
    RunCommand(kCmdKitEdgeYellow);
    EXPECT_EQ(GetKitEdgeStyle(), 0);

    RunCommand(kCmdGeomagStyle);
    EXPECT_FALSE(IsKitStyle());
    EXPECT_FALSE(Checked(kCmdGeomagStyle));
}

TEST(KitEdgeStyleMenuPlacement, TheCurrentItemOpensOverTheButtonAndTheMenuStaysOnScreen)
{
    struct Case
    {
        const char* name;
        wxPoint anchor;
        int offset;
        wxPoint at;
    };
    const wxSize menu(150, 300);
    const wxSize screen(1280, 1024);
    // The expected y is the anchor's y less the offset plus 2, kept on the screen. In the middle
    // 400 - 100 + 2 = 302. At the top 10 - 100 + 2 = -88 becomes 0. At the bottom 1000 - 10 + 2 =
    // 992 would leave too little room for a menu 300 high, so it becomes 1024 - 300 = 724.
    const Case kCases[] = {
        {"in the middle", {500, 400}, 100, {501, 302}},
        {"at the top edge", {500, 10}, 100, {501, 0}},
        {"at the bottom edge", {500, 1000}, 10, {501, 724}},
        {"at the left edge", {0, 400}, 0, {1, 402}},
        {"a frame wider than the gap", {0, 400}, 0, {0, 402}},
        {"at the right edge", {1270, 400}, 0, {1280 - 150 - 2 - 12, 402}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The frame width is chosen by the case's name, so renaming that case means changing the
        // string here as well. With a frame of 5 the left edge is expected at 0 instead of 1.
        const int frame = std::string(c.name) == "a frame wider than the gap" ? 5 : 1;
        EXPECT_EQ(PlaceKitEdgeStyleMenu(c.anchor, c.offset, menu, screen, frame), c.at);
    }
}

TEST_F(DisplayMenuTest, LockingTheViewsGivesTheOtherPanesTheActiveCameraAtOnce)
{
    mFrame->SetLayout(kLayout2);
    Pump();
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* first = Pane(0);
    CPolyView* second = Pane(1);
    ASSERT_NE(second, nullptr);
    first->SetViewType(kViewTypePoly, false);
    second->SetViewType(kViewTypeDual, false);
    first->Activate(true);
    // Turns the first pane away from the second, which also shows another view type, so the lock
    // has a real difference to remove and has to carry the camera over from a model view to a dual
    // view.
    ASSERT_TRUE(first->LookDownAxis(0, true));
    first->RotateView(2, 20.0);
    // Guards the test against passing for nothing: had the two cameras agreed already, the
    // comparisons after the lock would hold whatever the command did.
    ASSERT_GT(std::fabs(second->GetUp().x - first->GetUp().x) + std::fabs(second->GetEye().z - first->GetEye().z),
              1e-3);
    RunCommand(kCmdLockViews);
    EXPECT_TRUE(OpenGLView::ViewsLocked());
    // Read straight after the command, with no draw or event loop between, since the cameras must
    // agree at once. Eye, up and right together fix both the place and the turn of the camera.
    for (const auto& [a, b] : {std::pair{second->GetEye(), first->GetEye()}, std::pair{second->GetUp(), first->GetUp()},
                               std::pair{second->GetRight(), first->GetRight()}})
    {
        EXPECT_NEAR(a.x, b.x, 1e-12);
        EXPECT_NEAR(a.y, b.y, 1e-12);
        EXPECT_NEAR(a.z, b.z, 1e-12);
    }
    // The lock is a static state of the view class, shared by the panes, so the test takes it off
    // again before it ends.
    RunCommand(kCmdLockViews);
    EXPECT_FALSE(OpenGLView::ViewsLocked());
}

namespace
{
// The coplanar method and the stencil switch put back after each test.
class CoplanarMethodTest : public DisplayMenuTest
{
protected:
    void SetUp() override
    {
        DisplayMenuTest::SetUp();
        mUseStencil = gUseStencil;
        mAutoStencil = gAutoStencil;
        mStencilBits = gStencilBits;
    }
    void TearDown() override
    {
        // Put back before the base tears the panes down. The bit count is among them because one
        // test sets it to 0 to play a screen without stencil planes, and later tests would then
        // skip themselves.
        gUseStencil = mUseStencil;
        gAutoStencil = mAutoStencil;
        gStencilBits = mStencilBits;
        DisplayMenuTest::TearDown();
    }
    bool mUseStencil = true;
    bool mAutoStencil = true;
    int mStencilBits = -1;

    // Whether the face turns to the pane's eye by more than the cosine given.
    static bool FacesEye(CPolyView* pane, const Poly& poly, const FaceVert* f, double cosine)
    {
        Vec3D toEye, foot;
        // The face's centre is in model units while the eye is in the units drawn, so the centre
        // is scaled first. Dividing the dot product by the distance would give the cosine to the
        // normal; multiplying the limit instead avoids a division. A limit of 0.2 admits faces up
        // to about 78 degrees off the line to the eye.
        Vec3Scale(foot, f->mCentre, poly.mDisplayScale);
        Vec3Sub(toEye, pane->GetCurrentEyePosition(), foot);
        return Vec3Dot(toEye, f->GetNormal()) > cosine * Vec3Length(toEye);
    }

    // Samples along every edge of a face turned to the eye, and those not within a pixel of the
    // colour in the frame.
    static void SampleVisibleEdges(CPolyView* pane, const Poly& poly, const PaneFrame& frame,
                                   const unsigned char color[3], int& visible, int& samples, int& missing)
    {
        const double s = poly.mDisplayScale;
        visible = samples = missing = 0;
        for (const Edge& e : poly.mEdges)
        {
            const auto ends = e.GetVerts(false);
            bool front = false;
            // One face towards the eye is enough, since an edge on the outline has its other face
            // turned away; an empty face slot is passed over. This finds visible edges on a convex
            // solid, where no other face can stand in front.
            for (const FaceVert* f : e.GetFaces(false))
                front = front || (f && FacesEye(pane, poly, f, 1e-3));
            if (!front || !ends[0] || !ends[1])
                continue;
            ++visible;
            // Takes 19 points, from 5 to 95 percent of the edge, and leaves out the ends, where
            // other edges meet. Nine visible edges thus give 171 samples.
            for (int k = 1; k < 20; ++k)
            {
                const double t = k / 20.0;
                Vec3D p;
                // Blends the two ends and scales to drawn size in one go: at k = 5, t is 0.25 and
                // p is s times (0.75 of the first end + 0.25 of the second).
                Vec3Scale(p, ends[0]->mPoint, (1.0 - t) * s);
                Vec3AddScaled(p, p, t * s, ends[1]->mPoint);
                int x = 0, y = 0;
                ProjectToPixel(pane, p, x, y);
                ++samples;
                if (!frame.NearColor(x, y, 1, color, 40))
                    ++missing;
            }
        }
    }
};

TEST_F(CoplanarMethodTest, TheThreeMethodsSetTheSwitchesAndAStencillessScreenRefusesTheStencil)
{
    struct Case
    {
        const char* name;
        int command;
        bool automatic, stencil;
    };
    // Automatic and stencil both turn gUseStencil on, so gAutoStencil alone tells them apart. The
    // marks are compared by the address of the case, which demands exactly one of the three marked
    // after each command.
    const Case cases[] = {{"offset", kCmdCoplanarOffset, false, false},
                          {"stencil", kCmdCoplanarStencil, false, true},
                          {"auto", kCmdCoplanarAuto, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunCommand(c.command);
        EXPECT_EQ(gAutoStencil, c.automatic);
        EXPECT_EQ(gUseStencil, c.stencil);
        for (const Case& other : cases)
            EXPECT_EQ(Checked(other.command), &other == &c);
    }

    // Starts from the offset method so that a refusal can be seen: both switches are off, and a
    // command that went ahead despite the missing planes would turn gUseStencil on. The call list
    // is emptied so that the one message counted is the refusal.
    RunCommand(kCmdCoplanarOffset);
    gStencilBits = 0;
    mScripted.services.calls.clear();
    RunCommand(kCmdCoplanarStencil);
    ASSERT_EQ(mScripted.services.calls.size(), 1u);
    EXPECT_EQ(mScripted.services.calls[0].text,
              "Your computer does not support OpenGL stencil planes,\nwhich are required for this option.  Sorry :-(");
    EXPECT_FALSE(gUseStencil);
    EXPECT_FALSE(gAutoStencil);
    EXPECT_TRUE(Checked(kCmdCoplanarOffset));
}

// With the stencil chosen, every visible edge is whole in its colour over the faces it lies on, and
// every visible face shows its colour inside: on the icosahedron, whose faces are each alone in
// their planes and go pushed back, and on a cube whose split top is a ring of two faces in one plane
// (drawn through the stencil) beside faces that are not.
TEST_F(CoplanarMethodTest, EdgesOnTheFacesStayWholeThroughTheStencil)
{
    // With no stencil planes the command refuses and leaves gUseStencil as it was, so the test
    // could not reach the method it is about.
    if (gStencilBits == 0)
        GTEST_SKIP() << "no stencil planes";
    struct Case
    {
        const char* name;
        bool library;
        Vec3D lookFrom;  // zero: the fitted view as it comes
    };
    // The built model first, into the empty model the test starts with.
    const Case kCases[] = {{"cube with a split top", false, Vec3D{1.0, -1.3, 1.7}}, {"icosahedron", true, Vec3D{}}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Poly* poly = c.library ? OpenModel("3.3.3.3.3") : GetCurrentPoly();
        ASSERT_NE(poly, nullptr);
        if (!c.library)
        {
            ASSERT_EQ(poly->mFaces.mCount, 0);
            BuildSplitTopCube(*poly, true);
        }
        CPolyView* pane = Pane(0);
        pane->SetViewType(kViewTypePoly, false);
        NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
        // Blue inside: a face missing shows the inside through it.
        for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        {
            f->mColor = ColorRGB{1.0f, 0.0f, 0.0f};
            f->mBackColor = ColorRGB{0.0f, 0.0f, 1.0f};
        }
        for (Edge& e : poly->mEdges)
            e.mColor = ColorRGB{0.0f, 1.0f, 0.0f};
        poly->UpdateFaceDiagramColors();
        GetElementDisplayOptions().mShowEdges = true;
        GetElementDisplayOptions().mShowVerts = false;
        GetElementDisplayOptions().mSpheresAndCylinders = false;
        RunCommand(kCmdCoplanarStencil);
        ASSERT_TRUE(gUseStencil);
        pane->RequestFit(1);
        // This frame is not looked at. It lets the requested fit take effect before the camera is
        // turned and moved back, so that the fit does not undo those changes in the frame that is
        // measured.
        DrawAndRead(pane);
        if (!Vec3IsZero(c.lookFrom, 0.0))
        {
            TurnCameraToLookFrom(pane, c.lookFrom);
            ScaleCameraDistance(pane, 2.0);
        }
        const PaneFrame frame = DrawAndRead(pane);
        const unsigned char green[3] = {0, 255, 0};
        int visible = 0, samples = 0, missing = 0;
        SampleVisibleEdges(pane, *poly, frame, green, visible, samples, missing);
        // A cube seen from a general direction shows three faces, whose 12 sides share 3, leaving
        // 9 edges. The floor keeps a pass with no missing samples from meaning that nothing was
        // sampled.
        EXPECT_GE(visible, 9);
        EXPECT_EQ(missing, 0) << "of " << samples << " samples";
        // Halfway between a face's centroid and each corner lies inside it, clear of its edges (on
        // faces not seen edge on): lit red there, shaded but clearly over green and blue.
        const auto reddish = [&](int x, int y) {
            if (!frame.Inside(x, y))
                return false;
            const unsigned char* p = frame.At(x, y);
            // Light changes the brightness, so the test is on proportion: red must be more than
            // twice each of the others. (90, 30, 30) passes and (90, 50, 30) does not; black
            // background fails on the floor of 40, and the blue inside fails too.
            return p[0] > 40 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
        };
        int inside = 0, wrong = 0;
        for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        {
            // A stricter limit than for the edges, because on a face seen nearly edge on the
            // sample points crowd against its edges on the screen and could land on green.
            if (!FacesEye(pane, *poly, f, 0.2))
                continue;
            for (int k = 0; k < f->mNumSides; ++k)
            {
                Vec3D p;
                Vec3Midpoint(p, f->mCentroid, f->mNeighbours[k]->mPoint);
                Vec3Scale(p, p, poly->mDisplayScale);
                int x = 0, y = 0;
                ProjectToPixel(pane, p, x, y);
                ++inside;
                if (!reddish(x, y))
                    ++wrong;
            }
        }
        EXPECT_GE(inside, 3 * 4);
        EXPECT_EQ(wrong, 0) << "of " << inside << " samples";
    }
}

// The stellation pane draws its mesh's sides through the stencil: the compound of two tetrahedra
// shows every side on its hull whole in the side colour.
TEST_F(CoplanarMethodTest, TheStellationsSidesStayWholeThroughTheStencil)
{
    if (gStencilBits == 0)
        GTEST_SKIP() << "no stencil planes";
    Poly* poly = OpenModel("Octahedron");
    ASSERT_NE(poly, nullptr);
    Stellation* st = GetFaceStellation(*poly);
    CreateStellation(*poly, st, kStellationBuilt);
    // Takes the cells up to layer one and sets the others, and cells without a layer, to not
    // included. The mesh is asked for after this, so that it is built from the compound.
    for (StellationCell* cell = st->mFirstCell; cell; cell = cell->next)
        StellationCell::SetIncluded(cell, cell->mLayer && cell->mLayer->mNumber <= 1);
    Model3D* mesh = GetStellationMesh(*st, false);
    ASSERT_NE(mesh, nullptr);
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypeUniStellation, false);
    NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mShowEdges = true;
    options.mShowVerts = options.mShowStelVerts = options.mShowStelEdges = false;
    options.mSpheresAndCylinders = false;
    options.mDefaultEdgeColor = ColorRGB{0.0f, 1.0f, 0.0f};
    RunCommand(kCmdCoplanarStencil);
    ASSERT_TRUE(gUseStencil);
    pane->RequestFit(1);
    const PaneFrame frame = DrawAndRead(pane);
    const Vec3D eye = pane->GetCurrentEyePosition();
    const double s = poly->mDisplayScale;
    // The greatest distance from the centre sorts the mesh's vertices: for an octahedron with
    // corners at distance 1 the spikes' tips are at (±1, ±1, ±1), a distance of about 1.732, and
    // whatever lies nearer counts as a corner.
    double tip = 0.0;
    for (int i = 0; i < mesh->GetNumVerts(); ++i)
        if (const Vert3D* v = mesh->GetVert(i))
            tip = std::max(tip, Vec3Length(v->mPos));
    // A side from a spike's tip to a corner of the octahedron lies on the face of the hull (a cube)
    // whose centre is that corner; the side is in sight when that face is.
    const unsigned char green[3] = {0, 255, 0};
    int visible = 0, samples = 0, missing = 0;
    for (int i = 0; i < mesh->GetNumEdgeSlots(); ++i)
    {
        const Edge3D* e = mesh->GetEdge(i);
        const Vert3D* end = e ? e->GetEndVert() : nullptr;
        if (!e || !e->mVert || !end)
            continue;
        const bool startsAtTip = std::fabs(Vec3Length(e->mVert->mPos) - tip) < 1e-9;
        const bool endsAtTip = std::fabs(Vec3Length(end->mPos) - tip) < 1e-9;
        // Passes over an edge with both ends of the same kind; the sides sought run from a tip to
        // a corner.
        if (startsAtTip == endsAtTip)
            continue;
        const Vec3D& corner = startsAtTip ? end->mPos : e->mVert->mPos;
        Vec3D toEye, onFace;
        Vec3Scale(onFace, corner, s);
        Vec3Sub(toEye, eye, onFace);
        // The corner, measured from the centre of the solid, points along the outward normal of
        // the hull's face it is the middle of, so it serves as the normal here without being unit
        // length, as only the sign matters.
        if (Vec3Dot(toEye, corner) < 1e-3)
            continue;
        ++visible;
        for (int k = 1; k < 20; ++k)
        {
            const double t = k / 20.0;
            Vec3D p;
            Vec3Scale(p, e->mVert->mPos, (1.0 - t) * s);
            Vec3AddScaled(p, p, t * s, end->mPos);
            int x = 0, y = 0;
            ProjectToPixel(pane, p, x, y);
            ++samples;
            if (!frame.NearColor(x, y, 1, green, 40))
                ++missing;
        }
    }
    // Four sides meet at the middle of a hull face, half of each of its two diagonals, so two
    // faces in sight already give 8.
    EXPECT_GE(visible, 8);
    EXPECT_EQ(missing, 0) << "of " << samples << " samples";
}

// The faceting preview of the icosahedron's fifteen golden rectangles (each edge of the icosahedron
// the short side of exactly one, so every edge is a lone, green one) draws each rectangle round its
// sides through the stencil: every visible edge of the hull is whole in the check colour, none
// lost to a stencil step left marking or a face drawn over it.
TEST_F(CoplanarMethodTest, TheFacetingPreviewsEdgesStayWholeThroughTheStencil)
{
    if (gStencilBits == 0)
        GTEST_SKIP() << "no stencil planes";
    Poly* poly = OpenModel("3.3.3.3.3");
    ASSERT_NE(poly, nullptr);
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypeFacetPreview, false);
    NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    const Edge& first = *poly->mEdges.begin();
    const auto ends = first.GetVerts(false);
    ASSERT_TRUE(ends[0] && ends[1]);
    Vec3D v = ends[0]->mPoint, w = ends[1]->mPoint, minusV, minusW;
    Vec3Scale(minusV, v, -1.0);
    Vec3Scale(minusW, w, -1.0);
    // The order walks round the rectangle: v to w is a short side, w to -v a long one, -v to -w
    // the opposite short side, and -w back to v closes it. Swapping the last two would draw a
    // crossed polygon.
    for (const Vec3D& p : {v, w, minusV, minusW})
        poly->AddFacetVertex(p);
    poly->CloseDrawnPolygon(true, false);
    GetShownStellation(*poly)->mFaceting.SetFromDrawnFacets();
    poly->UpdateFacetedPoly();
    ASSERT_NE(poly->mFacetedModel, nullptr);
    // One rectangle was drawn by hand, and the model must hold the full set: 30 edges, two to a
    // rectangle as short sides, make 15.
    ASSERT_EQ(poly->mFacetedModel->mNumFaces, 15);
    for (int f = 0; f < poly->mFacetedModel->mNumFaces; ++f)
        poly->mFacetedModel->mFaces[f].mColor = 0x0000ffu;
    RunCommand(kCmdCoplanarStencil);
    ASSERT_TRUE(gUseStencil);
    pane->RequestFit(1);
    const PaneFrame frame = DrawAndRead(pane);
    const unsigned char green[3] = {128, 255, 128};
    int visible = 0, samples = 0, missing = 0;
    // Samples the icosahedron's own edges although the pane draws the faceting, which works
    // because each of them is a rectangle's short side. The faces' colour has no green in it, so a
    // face drawn over an edge shows up as missing samples.
    SampleVisibleEdges(pane, *poly, frame, green, visible, samples, missing);
    EXPECT_GE(visible, 10);
    EXPECT_EQ(missing, 0) << "of " << samples << " samples";
}

// Show Cell Lines draws the boundaries between the cells on the faces of the compound of five
// tetrahedra, whose faces such boundaries cross, in the cell-line colour through the stencil.
TEST_F(CoplanarMethodTest, CellLinesShowOnTheStellationsFaces)
{
    if (gStencilBits == 0)
        GTEST_SKIP() << "no stencil planes";
    Poly* poly = OpenModel("Icosahedron");
    ASSERT_NE(poly, nullptr);
    Stellation* st = GetFaceStellation(*poly);
    CreateStellation(*poly, st, kStellationBuilt);
    for (StellationCell* c = st->mFirstCell; c; c = c->next)
    {
        bool in = false;
        // A cell belongs to the compound when its index lies in one of the runs, both ends
        // included; cells outside are switched off explicitly, so nothing remains of an earlier
        // selection.
        for (const StellationRun& run : GetWenningerStellationRuns(24))
            in = in || (c->mIndex >= run.first && c->mIndex <= run.last);
        StellationCell::SetIncluded(c, in);
    }
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypeUniStellation, false);
    NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    ElementDisplayOptions& options = GetElementDisplayOptions();
    // Edges and vertices are hidden so that green can come from the cell lines alone. The count of
    // 0 with the lines off confirms it before the command turns them on.
    options.mShowEdges = options.mShowVerts = options.mShowStelVerts = options.mShowStelEdges = false;
    GetStellationSettings().cellLineColor = ColorRGB{0.0f, 1.0f, 0.0f};
    RunCommand(kCmdCoplanarStencil);
    ASSERT_TRUE(gUseStencil);
    pane->RequestFit(1);
    const auto greenPixels = [&] {
        return DrawAndRead(pane).Count(
            [](const unsigned char* p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; });
    };
    GetStellationSettings().showCellLines = false;
    EXPECT_EQ(greenPixels(), 0);
    RunCommand(kCmdShowCellLines);
    ASSERT_TRUE(GetStellationSettings().showCellLines);
    EXPECT_GT(greenPixels(), 100);
}
// Cell lines on faces alone in their planes go with the faces pushed back rather than through the
// stencil, and show as the offset method draws them, face by face: on the model pane, where the
// compound of five tetrahedra's lines reach far past the icosahedron's faces (the stencil never
// clipped them to the face), and on the stellation pane, where they lie on the facelets. Where a cell
// line lies on an edge of the mesh either may win the pixel.
TEST_F(CoplanarMethodTest, CellLinesThroughTheStencilMethodShowAsTheOffsetMethodDrawsThem)
{
    if (gStencilBits == 0)
        GTEST_SKIP() << "no stencil planes";
    Poly* poly = OpenModel("Icosahedron");
    ASSERT_NE(poly, nullptr);
    Stellation* st = GetFaceStellation(*poly);
    CreateStellation(*poly, st, kStellationBuilt);
    for (StellationCell* c = st->mFirstCell; c; c = c->next)
    {
        bool in = false;
        for (const StellationRun& run : GetWenningerStellationRuns(24))
            in = in || (c->mIndex >= run.first && c->mIndex <= run.last);
        StellationCell::SetIncluded(c, in);
    }
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        f->mColor = ColorRGB{1.0f, 0.0f, 0.0f};
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mShowVerts = options.mShowStelVerts = options.mShowStelEdges = false;
    options.mShowEdges = true;
    options.mSpheresAndCylinders = false;
    options.mDefaultEdgeColor = ColorRGB{0.0f, 0.0f, 1.0f};
    // The edges are blue through both the model's own edge colours and the default colour, so that
    // an edge in either view cannot be taken for a green cell line or a red face.
    for (Edge& e : poly->mEdges)
        e.mColor = ColorRGB{0.0f, 0.0f, 1.0f};
    GetStellationSettings().cellLineColor = ColorRGB{0.0f, 1.0f, 0.0f};
    GetStellationSettings().showCellLines = true;
    CPolyView* pane = Pane(0);
    NewView::SetBackgroundColor(pane, ColorRGB{0.0f, 0.0f, 0.0f});
    const auto cellLine = [](const PaneFrame& frame, int x, int y) {
        const unsigned char* p = frame.At(x, y);
        return p[1] > 200 && p[0] < 60 && p[2] < 60;
    };
    for (const int viewType : {kViewTypePoly, kViewTypeUniStellation})
    {
        SCOPED_TRACE(viewType);
        pane->SetViewType(viewType, false);
        pane->RequestFit(1);
        RunCommand(kCmdCoplanarOffset);
        DrawAndRead(pane);
        TurnCameraToLookFrom(pane, Vec3D{1.0, -1.3, 1.7});
        // The camera is turned before this frame and left alone until the stencil frame is read.
        // The two are compared pixel by pixel, so any movement between them would count as a
        // difference.
        const PaneFrame offset = DrawAndRead(pane);
        RunCommand(kCmdCoplanarStencil);
        ASSERT_TRUE(gUseStencil);
        const PaneFrame stencil = DrawAndRead(pane);
        ASSERT_EQ(stencil.rgb.size(), offset.rgb.size());
        int lines = 0, onlyOne = 0;
        for (int y = 0; y < stencil.height; ++y)
            for (int x = 0; x < stencil.width; ++x)
            {
                lines += cellLine(stencil, x, y);
                // Counts pixels that are cell line in one frame and not in the other, whichever
                // way round. One in a hundred is allowed for lines lying on mesh edges: 5000 line
                // pixels allow 50. The floor of 2000 keeps two nearly empty frames from agreeing.
                onlyOne += cellLine(stencil, x, y) != cellLine(offset, x, y);
            }
        EXPECT_GT(lines, 2000);
        EXPECT_LE(onlyOne, lines / 100) << "of " << lines << " cell-line pixels";
    }
}
}  // namespace
}  // namespace display_menu_test
