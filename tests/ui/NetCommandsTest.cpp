// The Nets menu from the main window: the net options are stored and make the nets that exist
// again, Next and Previous Net wrap round the net types, and the Unfolded Net pane names the
// current net.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/NetPageRules.h"
#include "kernel/NetTabSettings.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetTab.h"
#include "mesh/StellationMesh.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "stellation/Stellation.h"
#include "support/RecordingShell.h"
#include "view/TitleButtons.h"

#include <wx/menu.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace net_commands_test
{
namespace
{
class NetCommandsTest : public MainFrameFixture
{
protected:
    // The base fixture decides about skipping, so the settings are copied only after it has run
    // and before the test changes any of them.
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSavedSettings = GetDocumentSettings();
        mSavedUnits = GetUnitSettings();
        GetDocumentSettings().enableTransitions = false;
    }
    void TearDown() override
    {
        // After a skip the saved copies were never filled, and writing them back would replace the
        // real settings with blank ones.
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSavedSettings;
            GetUnitSettings() = mSavedUnits;
        }
        MainFrameFixture::TearDown();
    }

    // The model in a base pane only, so that no net pane makes nets while drawing.
    void Open(const char* name)
    {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false)));
        for (ModelPane* pane : Panes())
            pane->SetViewType(kViewTypePoly, true);
        Panes()[0]->Activate(true);
    }
    // Looked up anew at each call, so it follows the current model after Open has replaced it.
    Stellation* Base() { return GetFaceStellation(*GetCurrentPoly()); }

    // Answers and texts for prompts are queued here before the command that asks for them is run.
    ScopedScriptedServices mServices;
    DocumentSettings mSavedSettings;
    UnitSettings mSavedUnits{false};
};
}  // namespace

TEST_F(NetCommandsTest, MaximumFacesPerNetStoresAtLeastOneAndRebuildsTheNets)
{
    Open("Cube");
    // Nets must exist before the command runs, since the test is about making existing ones again.
    // The pointer is used again after each command, so the rebuild has to happen inside the same
    // mesh.
    Model3D* mesh = GetStellationMesh(*Base(), true);
    ASSERT_TRUE(mesh && mesh->HasSingleNet());
    mServices.services.PushAnswer(0);
    RunCommand(kCmdMaximumFacesPerNet);
    ASSERT_EQ(mServices.services.CountCalls("Integer"), 1);
    EXPECT_EQ(mServices.services.LastCall("Integer")->text, "Maximum number of faces allowed per net:");
    // The answer 0 is raised to 1, as a net needs at least one face.
    EXPECT_EQ(GetUnitSettings().mMaxFacesPerNet, 1);
    // Every square is a net of its own now.
    int nets = 0;
    // Equal nets share one NetType that carries a number of copies, so the copies are added up;
    // counting the types alone would miss repeated squares.
    for (const NetType* t = mesh->mNetTypes; t; t = t->mNext)
        nets += t->mNumNets;
    EXPECT_EQ(nets, 6);

    // A limit of 1000 is far above the cube's six faces, so they fit into one net again.
    mServices.services.PushAnswer(1000);
    RunCommand(kCmdMaximumFacesPerNet);
    EXPECT_EQ(GetUnitSettings().mMaxFacesPerNet, 1000);
    EXPECT_TRUE(mesh->HasSingleNet());
}

TEST_F(NetCommandsTest, CoincidentEdgeMethodAndColourMixingAreRadiosThatMakeNoNetsOfTheirOwn)
{
    Open("Cube");
    wxMenuBar* bar = mFrame->GetMenuBar();
    // This is the starting condition for the check further down: with no nets at the start, any
    // found later would have been made by one of the two commands.
    ASSERT_FALSE(StellationHasNets(*Base()));
    RunCommand(kCmdEdgesDisconnected);
    EXPECT_EQ(GetUnitSettings().mCoincEdgeMethod, kCoincUnconnected);
    RunCommand(kCmdColorMixingOnePerNet);
    EXPECT_EQ(GetUnitSettings().mColorPagesMode, kSingleColorPages);
    EXPECT_FALSE(StellationHasNets(*Base()));
    // The marks on the menu items are refreshed only when the menu bar is updated, so without this
    // call the checks would read old states.
    bar->UpdateMenus();
    for (int id : {kCmdEdgesDisconnected, kCmdColorMixingOnePerNet})
    {
        ASSERT_TRUE(bar->FindItem(id)->IsEnabled()) << id;
        EXPECT_TRUE(bar->FindItem(id)->IsChecked()) << id;
    }
    // The other choices of both groups must be off, which is what makes them radios and not
    // separate switches.
    for (int id : {kCmdEdgesInternalSupport, kCmdEdgesTongueInGroove, kCmdColorMixingAuto, kCmdColorMixingAllow})
        EXPECT_FALSE(bar->FindItem(id)->IsChecked()) << id;
    // Going back to another choice shows that the mark moves both ways and was not just the
    // initial state.
    RunCommand(kCmdEdgesInternalSupport);
    RunCommand(kCmdColorMixingAuto);
    bar->UpdateMenus();
    EXPECT_TRUE(bar->FindItem(kCmdEdgesInternalSupport)->IsChecked());
    EXPECT_TRUE(bar->FindItem(kCmdColorMixingAuto)->IsChecked());
}

TEST_F(NetCommandsTest, NextNetWrapsRoundTheTypesAndThePaneNamesTheCurrentNet)
{
    // One face per net: the triangular prism's three squares and two triangles are two types.
    GetUnitSettings().mMaxFacesPerNet = 1;
    // The limit above has to be set before the nets are made, for the mesh to come out as five
    // nets of one face each.
    Open("Triangular Prism");
    Model3D* mesh = GetStellationMesh(*Base(), true);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->GetNumNetTypes(), 2);
    NetType* first = mesh->mNetTypes;
    NetType* second = first->mNext;
    // Which type comes first is left open: the counts are read from the mesh and only their sum, 3
    // + 2 = 5, is fixed.
    const int copies[2] = {first->mNumNets, second->mNumNets};
    EXPECT_EQ(copies[0] + copies[1], 5);
    EXPECT_EQ(mesh->mCurrentNet, first->GetFirstNet());

    ModelPane* net = Panes()[1];
    net->SetViewType(kViewTypeNet2D, true);
    // For type 1 with 3 copies this gives "Net type 1 of 2.  Need 3 copies of this net."; the two
    // spaces after the full stop are part of the expected text.
    auto line = [](int type, int need) {
        return "Net type " + std::to_string(type) + " of 2.  Need " + std::to_string(need) + " copies of this net.";
    };
    EXPECT_EQ(net->GetNetInfoLine(), line(1, copies[0]));
    RunCommand(kCmdNextNet);
    EXPECT_EQ(mesh->mCurrentNet, second->GetFirstNet());
    EXPECT_EQ(net->GetNetInfoLine(), line(2, copies[1]));
    // With two types the second step forward runs off the end of the list and must come back to
    // the first.
    RunCommand(kCmdNextNet);
    EXPECT_EQ(mesh->mCurrentNet, first->GetFirstNet());
    // Stepping back from the first type wraps the other way, to the last one.
    RunCommand(kCmdPreviousNet);
    EXPECT_EQ(mesh->mCurrentNet, second->GetFirstNet());
    // The net pane's own next button steps too.
    EXPECT_TRUE(net->OnTitleButton(0, kTitleNextElement, 0));
    EXPECT_EQ(mesh->mCurrentNet, first->GetFirstNet());
}

TEST_F(NetCommandsTest, ShortestEdgeLengthScalesByTheNetsShortestEdge)
{
    Open("Cube");
    GetUnitSettings().SetScale(1.0, false);
    mServices.services.PushText("6");
    RunCommand(kCmdScaleShortestEdge);
    // The test itself asked for no nets and Open keeps net panes away, so finding them here shows
    // that the command made them to measure the shortest edge.
    Model3D* mesh = Base()->PeekModel3D();
    ASSERT_TRUE(mesh && Model3D::HasNets(mesh));
    ASSERT_EQ(mServices.services.promptStarts.size(), 1u);
    // The mesh keeps its own unscaled lengths, so the typed 6 must equal scale times length. With
    // the cube's edge of 2 / sqrt(3), about 1.1547, the scale comes out near 5.196.
    EXPECT_NEAR(GetUnitSettings().GetScale() * mesh->GetShortestEdgeLength(), 6.0, 1e-9);
}

// The tabs keep their size on paper, so the nets' extent changes with the scale: the Unfolded Net
// pane is fitted again, as for a new model, not left at a zoom made for the old extent.
TEST_F(NetCommandsTest, AScaleChangeFitsTheUnfoldedNetPaneAgain)
{
    // The program's shell and link from the units to the current model, which lays the nets out
    // again.
    AppShell shell;
    ScopedShell shellScope{&shell};
    UnitModelLink* const before = SetUnitModelLink(&GetCurrentModelUnitLink());
    // A failed ASSERT returns from the test early, so the link is put back by a destructor. Being
    // declared after the shell, this object is destroyed first, while the shell is still in place.
    struct Restore
    {
        UnitModelLink* link;
        ~Restore() { SetUnitModelLink(link); }
    } restore{before};
    Open("Cube");
    GetUnitSettings().SetDistanceUnit(kUnitCm);
    GetUnitSettings().SetScale(1.0, false);
    // With tabs of no size the extent would simply grow with the scale, and the test would show
    // nothing.
    ASSERT_GT(GetTabSize(), 0.0);
    ModelPane* net = Panes()[1];
    net->SetViewType(kViewTypeNet2D, true);
    // A requested fit is carried out while drawing, so the pane is drawn until no fit is pending;
    // reading the zoom earlier would give the old one.
    const auto drawn = [&] {
        net->Refresh();
        return PumpEventsUntil([&] { return net->GetPendingFit() == 0; });
    };
    // Records the zoom and scroll area as the scale change left them, then asks for a fit and
    // compares. A pane still at its old zoom would be changed by that fit and fail. The ASSERTs in
    // here leave only the lambda, not the test.
    const auto fitted = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(drawn());
        const float zoom = net->Get2DZoom();
        float left = 0, top = 0, right = 0, bottom = 0;
        net->GetScrollArea(left, top, right, bottom);
        // A fresh fit changes nothing.
        net->RequestFit(1);
        ASSERT_TRUE(drawn());
        EXPECT_FLOAT_EQ(net->Get2DZoom(), zoom);
        float freshLeft = 0, freshTop = 0, freshRight = 0, freshBottom = 0;
        net->GetScrollArea(freshLeft, freshTop, freshRight, freshBottom);
        EXPECT_FLOAT_EQ(freshLeft, left);
        EXPECT_FLOAT_EQ(freshTop, top);
        EXPECT_FLOAT_EQ(freshRight, right);
        EXPECT_FLOAT_EQ(freshBottom, bottom);
    };
    ASSERT_TRUE(drawn());
    // The zoom at scale 1, kept for comparison with that of the small cube after the loop.
    const float firstZoom = net->Get2DZoom();
    // The library cube has radius 1, edges of 2 / sqrt(3).
    for (const double edge : {300.0, 0.3})
    {
        mServices.services.PushText(std::to_string(edge));
        RunCommand(kCmdScaleEdgeLength);
        // The scale is the wanted edge divided by 2 / sqrt(3): 300 gives about 259.8 and 0.3 gives
        // about 0.2598.
        ASSERT_NEAR(GetUnitSettings().GetScale(), edge * std::sqrt(3.0) / 2.0, 1e-9);
        fitted(edge > 1.0 ? "large" : "small");
    }
    EXPECT_LT(net->Get2DZoom(), firstZoom);  // the small cube's tabs take room
}

TEST_F(NetCommandsTest, EdgeDataIsOneKindAtATimeAndFaceAnglesStandBesideIt)
{
    Open("Cube");
    wxMenuBar* bar = mFrame->GetMenuBar();
    // One value holds both parts: the edge kinds exclude each other, while the face angles have a
    // bit of their own.
    GetUnitSettings().mNetEdgeData = 0;
    RunCommand(kCmdEdgeDataLengths);
    EXPECT_EQ(GetUnitSettings().mNetEdgeData, kNetEdgeLengths);
    RunCommand(kCmdEdgeDataLengths);
    EXPECT_EQ(GetUnitSettings().mNetEdgeData, 0) << "choosing the kind shown again shows none";
    RunCommand(kCmdEdgeDataLengths);
    RunCommand(kCmdEdgeDataNames);
    // Comparing the whole value, not just the names bit, shows that the lengths chosen before are
    // gone.
    EXPECT_EQ(GetUnitSettings().mNetEdgeData, kNetEdgeNames);
    RunCommand(kCmdShowFaceAngles);
    EXPECT_EQ(GetUnitSettings().mNetEdgeData, kNetEdgeNames | kNetFaceAngles);
    RunCommand(kCmdEdgeDataNone);
    // None clears the edge kind only; the face angles switched on before must survive it.
    EXPECT_EQ(GetUnitSettings().mNetEdgeData, kNetFaceAngles);
    bar->UpdateMenus();
    EXPECT_TRUE(bar->FindItem(kCmdEdgeDataNone)->IsChecked());
    EXPECT_TRUE(bar->FindItem(kCmdShowFaceAngles)->IsChecked());
    EXPECT_FALSE(bar->FindItem(kCmdEdgeDataNames)->IsChecked());
}

TEST_F(NetCommandsTest, TheFoldingPaneShowsPolyhedronArrowsForAllNetsAndNetArrowsOtherwise)
{
    Open("Cube");
    ModelPane* folding = Panes()[1];
    folding->SetViewType(kViewTypeNet3D, true);
    // This choice outlives the model, so it is read here and put back after the loop.
    const int before = GetNetsShownInFoldingView();
    // Each case gives the command, the value it must store, and the arrow button the pane must
    // then have.
    struct Case { int command; int shown; int button; } const kCases[] = {
        {kCmdFoldingOneNet, kNetsShownOne, kTitleNextElement},
        {kCmdFoldingOneNetType, kNetsShownOneType, kTitleNextElement},
        {kCmdFoldingAllNets, kNetsShownAll, kTitleNextPolyhedron},
    };
    wxMenuBar* bar = mFrame->GetMenuBar();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.shown);
        RunCommand(c.command);
        EXPECT_EQ(GetNetsShownInFoldingView(), c.shown);
        // The pane's buttons follow the choice when they are made.
        folding->SetViewType(kViewTypePoly, true);
        folding->SetViewType(kViewTypeNet3D, false);
        bool arrows = false, otherArrows = false;
        // The arrow belonging to the other choice is looked for as well, since a pane with both
        // kinds would otherwise pass.
        const int other = c.button == kTitleNextElement ? kTitleNextPolyhedron : kTitleNextElement;
        for (int i = 0; i < folding->GetButtonCount(); ++i)
        {
            // The results are gathered over the whole row of buttons, so their places in the title
            // bar do not matter.
            arrows = arrows || folding->GetButton(i).command == c.button;
            otherArrows = otherArrows || folding->GetButton(i).command == other;
        }
        EXPECT_TRUE(arrows);
        EXPECT_FALSE(otherArrows);
        bar->UpdateMenus();
        EXPECT_TRUE(bar->FindItem(c.command)->IsChecked());
    }
    SetNetsShownInFoldingView(before);
}

TEST_F(NetCommandsTest, SelectNeighbouringEdgeSelectsThePartnerInTheNet)
{
    Open("Cube");
    Model3D* mesh = GetStellationMesh(*Base(), true);
    ASSERT_TRUE(mesh);
    wxMenuBar* bar = mFrame->GetMenuBar();
    bar->UpdateMenus();
    // No edge has been selected yet, so there is nothing to take a neighbour of and the item is
    // greyed.
    EXPECT_FALSE(bar->FindItem(kCmdSelectNeighbouringEdge)->IsEnabled());
    Edge3D* e = &mesh->GetFace(0)->mEdges[0];
    mesh->SelectEdge(e);
    bar->UpdateMenus();
    ASSERT_TRUE(bar->FindItem(kCmdSelectNeighbouringEdge)->IsEnabled());
    RunCommand(kCmdSelectNeighbouringEdge);
    // The neighbour is the same edge of the solid as seen from the face on its other side. The
    // relation works both ways, so running the command a second time returns to e.
    EXPECT_EQ(mesh->mSelectedEdge, e->GetNeighInNet(false));
    RunCommand(kCmdSelectNeighbouringEdge);
    EXPECT_EQ(mesh->mSelectedEdge, e);
}

TEST_F(NetCommandsTest, TheTabCommandsSetTheModelsKindOrTheSelectedEdgesAndTheSize)
{
    // The test changes these settings itself, so it keeps a copy for its last line; starting from
    // the defaults makes the tab counts below predictable.
    const NetTabSettings savedTabs = GetNetTabSettings();
    GetNetTabSettings() = NetTabSettings{};
    Open("Cube");
    Model3D* mesh = GetStellationMesh(*Base(), true);
    ASSERT_TRUE(mesh && Model3D::HasNets(mesh));
    // Counts the face sides that carry a tab. The cube has 12 edges, and a single net of six faces
    // keeps 5 of them as folds, so 7 are cut. Double tabs sit on both sides of a cut, giving 14,
    // and single tabs on one, giving 7.
    auto tabs = [&] {
        int n = 0;
        for (int i = 0; i < mesh->GetNumFaces(); ++i)
            for (int k = 0; k < 4; ++k)
                n += mesh->GetFace(i)->mEdges[size_t(k)].mTab != nullptr;
        return n;
    };
    wxMenuBar* bar = mFrame->GetMenuBar();
    bar->UpdateMenus();
    EXPECT_FALSE(bar->FindItem(kCmdTabsDefault)->IsEnabled()) << "Default Tabs needs a selected edge";
    EXPECT_TRUE(bar->FindItem(kCmdTabsDouble)->IsChecked());
    EXPECT_EQ(tabs(), 14);
    RunCommand(kCmdTabsSingle);
    EXPECT_EQ(GetNetTabSettings().tabType, kTabTypeSingle);
    EXPECT_EQ(tabs(), 7);
    RunCommand(kCmdTabsDouble);
    EXPECT_EQ(tabs(), 14);

    // On a selected cut edge: single tabs there, moved across by a second choice.
    Edge3D* cut = nullptr;
    // Finds the first side with none of the join bits set, which is a cut edge; the extra !cut in
    // both conditions ends the two loops as soon as there is one.
    for (int i = 0; i < mesh->GetNumFaces() && !cut; ++i)
        for (int k = 0; k < 4 && !cut; ++k)
            if (!(mesh->GetFace(i)->mEdges[size_t(k)].mFlags & kEdge3DJoinBits))
                cut = &mesh->GetFace(i)->mEdges[size_t(k)];
    ASSERT_TRUE(cut);
    const Edge3D* partner = cut->GetNeighInNet(false);
    mesh->SelectEdge(cut);
    bar->UpdateMenus();
    EXPECT_TRUE(bar->FindItem(kCmdTabsDefault)->IsEnabled());
    // Double tabs are in force here, yet Default is marked, because the edge has no choice of its
    // own so far.
    EXPECT_TRUE(bar->FindItem(kCmdTabsDefault)->IsChecked());
    RunCommand(kCmdTabsSingle);
    // Both sides had a tab under the double setting; the edge's own choice leaves just the one on
    // the selected side.
    EXPECT_TRUE(cut->mTab && !partner->mTab);
    RunCommand(kCmdTabsSingle);
    EXPECT_TRUE(!cut->mTab && partner->mTab);
    bar->UpdateMenus();
    EXPECT_TRUE(bar->FindItem(kCmdTabsSingle)->IsChecked());
    EXPECT_EQ(GetNetTabSettings().tabType, kTabTypeDouble) << "the model's kind stays";
    // With the selection cleared, the commands that follow no longer concern a single edge.
    mesh->SelectEdge(nullptr);

    // A size of nothing would fold the tabs over the net: it becomes the initial size.
    mServices.services.PushText("0");
    RunCommand(kCmdTabSize);
    ASSERT_EQ(mServices.services.promptStarts.size(), 1u);
    EXPECT_EQ(GetNetTabSettings().tabSize, kDefaultTabSize);
    mServices.services.PushText("1");
    RunCommand(kCmdTabSize);
    // Typing 1 gives twice the initial size, so the initial size corresponds to one half as typed.
    EXPECT_NEAR(GetNetTabSettings().tabSize, 2.0 * kDefaultTabSize, 1e-9);

    // The tabs are sized on paper: a new scale makes them again.
    auto height = [&] {
        double h = 0.0;
        for (int i = 0; i < mesh->GetNumFaces(); ++i)
            for (int k = 0; k < 4; ++k)
            {
                const Edge3D& e = mesh->GetFace(i)->mEdges[size_t(k)];
                if (!e.mTab)
                    continue;
                for (const TabPoint* p = e.mTab->mFirstPoint; p; p = p->next)
                {
                    const Vec2D a = e.mNetPos, b = e.GetNext()->mNetPos;
                    // The cross product of the edge with the line to the tab point, divided by the
                    // edge's length, is the point's distance from the edge. For an edge from (0,
                    // 0) to (2, 0) and a point (1, 0.25) it is 0.5 / 2 = 0.25. The largest such
                    // distance is the tab height.
                    const double cross = (b.x - a.x) * (p->mPos.y - a.y) - (b.y - a.y) * (p->mPos.x - a.x);
                    h = std::max(h, std::fabs(cross) / std::hypot(b.x - a.x, b.y - a.y));
                }
            }
        return h;
    };
    AppShell shell;
    ScopedShell scopedShell(&shell);
    GetUnitSettings().SetScale(4.0, false);
    // Heights are measured in the mesh's own unscaled units, so the size of 1 on paper appears as
    // 1 divided by the scale: 0.25 at scale 4 and 0.125 at scale 8.
    EXPECT_NEAR(height(), 1.0 / 4.0, 1e-9);
    GetUnitSettings().SetScale(8.0, false);
    EXPECT_NEAR(height(), 1.0 / 8.0, 1e-9);

    // The command is a switch, so the test compares with the state found here and does not rely on
    // a particular default.
    const bool shown = GetNetTabSettings().show3DTabs;
    RunCommand(kCmdShowTabsInFoldingView);
    EXPECT_NE(GetNetTabSettings().show3DTabs, shown);
    bar->UpdateMenus();
    EXPECT_EQ(bar->FindItem(kCmdShowTabsInFoldingView)->IsChecked(), !shown);
    GetNetTabSettings() = savedTabs;
}
}  // namespace net_commands_test
