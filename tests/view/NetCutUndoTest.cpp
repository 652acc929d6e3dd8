// Cutting and joining net edges by hand in the Unfolded Net pane, with the mouse as the user does
// it: each cut or join is one undo step, and undo and redo give back exactly the nets before and
// after it, leaving the step made before the cut where it was.

#include "PaneFixture.h"
#include "document/UndoList.h"
#include "kernel/ViewTypes.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Model3D.h"
#include "kernel/UnitSettings.h"
#include "mesh/Net.h"
#include "platform/CommandIds.h"

#include <wx/uiaction.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace net_cut_undo_test
{
namespace
{
// What the user sees of the nets: which net each facelet lies in (nets numbered in their order),
// where each edge lies in its net, and the edges cut by hand.
struct NetShape
{
    int netTypes = 0;
    int nets = 0;
    std::vector<int> netOfFacelet;
    std::vector<double> edgePlaces;
    std::vector<int> userCuts;
};

NetShape ShapeOf(const Model3D& mesh)
{
    NetShape shape;
    std::map<const Net*, int> number;
    for (const NetType* type = mesh.mNetTypes; type; type = type->mNext)
    {
        ++shape.netTypes;
        for (int k = 0; k < type->mNumNets; ++k)
            number[&type->mNets[size_t(k)]] = shape.nets++;
    }
    for (int i = 0; i < mesh.GetNumFaces(); ++i)
    {
        const Face3D* face = mesh.GetFace(i);
        shape.netOfFacelet.push_back(face && face->mNet ? number[face->mNet] : -1);
    }
    for (int i = 0; i < mesh.GetNumEdgeSlots(); ++i)
    {
        const Edge3D* edge = mesh.GetEdge(i);
        shape.edgePlaces.push_back(edge->mNetPos.x);
        shape.edgePlaces.push_back(edge->mNetPos.y);
        if (edge->mFlags & kEdge3DUserCut)
            shape.userCuts.push_back(i);
    }
    return shape;
}

void ExpectSameShape(const NetShape& a, const NetShape& b)
{
    EXPECT_EQ(a.netTypes, b.netTypes);
    EXPECT_EQ(a.nets, b.nets);
    EXPECT_EQ(a.netOfFacelet, b.netOfFacelet);
    EXPECT_EQ(a.userCuts, b.userCuts);
    ASSERT_EQ(a.edgePlaces.size(), b.edgePlaces.size());
    for (size_t i = 0; i < a.edgePlaces.size(); ++i)
        EXPECT_NEAR(a.edgePlaces[i], b.edgePlaces[i], 1e-9) << "edge coordinate " << i;
}

class NetCutUndoTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        ClearUndoList();
        ASSERT_NE(OpenModel("Dodecahedron"), nullptr);
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            CPolyView::SetMouseMode(kMouseModeSelect);
            ClearUndoList();
        }
        PaneFixture::TearDown();
    }

    wxPoint EdgeMiddle(const Edge3D* e) const
    {
        Vec2D p;
        mPane->WorldToClient2D(p, (e->mNetPos.x + e->GetNext()->mNetPos.x) / 2,
                               (e->mNetPos.y + e->GetNext()->mNetPos.y) / 2);
        return wxPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }

    // Shift+Right-click, as the window system gives it.
    void ShiftRightClick(wxPoint client, const std::function<bool()>& done)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(mPane->GetCanvas()->ClientToScreen(client));
        Pump();
        sim.KeyDown(WXK_SHIFT);
        Pump();
        sim.MouseDown(wxMOUSE_BTN_RIGHT);
        sim.MouseUp(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(PumpEventsUntil(done)) << "the click did not act";
        sim.KeyUp(WXK_SHIFT);
        Pump();
        sim.MouseMove(mPane->GetCanvas()->ClientToScreen(wxPoint(4, 4)));
        Pump();
    }

    // A fold of the current net's root facelet.
    static Edge3D* RootFold(Model3D& mesh)
    {
        Face3D* root = mesh.mCurrentNet ? mesh.mCurrentNet->mFirstFace : nullptr;
        for (int k = 0; root && k < root->mType->mNumSides; ++k)
            if (root->mEdges[size_t(k)].mFlags & kEdge3DJoined)
                return &root->mEdges[size_t(k)];
        return nullptr;
    }

    CPolyView* mPane = nullptr;
};
}  // namespace

TEST_F(NetCutUndoTest, EachCutAndJoinIsAnUndoStepThatGivesBackItsNets)
{
    // An undoable step before the cut: the first stellation and back to the dodecahedron.
    RunCommand(kCmdNextStellation);
    RunCommand(kCmdOriginalPolyhedron);
    ASSERT_EQ(UndoMenuText(false), "&Undo Stellation Change");

    mPane->SetViewType(kViewTypeNet2D, false);
    DrawAndRead(mPane);
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(mesh && mesh->HasSingleNet());
    const NetShape whole = ShapeOf(*mesh);
    ASSERT_EQ(whole.nets, 1);
    ASSERT_TRUE(whole.userCuts.empty());

    CPolyView::SetMouseMode(kMouseModeCutEdges);
    Edge3D* fold = RootFold(*mesh);
    ASSERT_TRUE(fold);
    const int foldIndex = Edge3D::GetRunningIndex(fold);
    ShiftRightClick(EdgeMiddle(fold), [&] { return (mesh->GetEdge(foldIndex)->mFlags & kEdge3DUserCut) != 0; });
    const NetShape cut = ShapeOf(*mesh);
    ASSERT_EQ(cut.userCuts.size(), 2u);  // the edge and its partner
    EXPECT_EQ(UndoMenuText(false), "&Undo Cut Net Edge");

    // Undo takes back the cut alone; the stellation step stays the next one to undo.
    RunCommand(kCmdUndo);
    ExpectSameShape(ShapeOf(*mesh), whole);
    EXPECT_EQ(UndoMenuText(false), "&Undo Stellation Change");
    EXPECT_EQ(RedoMenuText(false), "&Redo Cut Net Edge");
    EXPECT_EQ(mPane->GetMessage(), "Undid Cut Net Edge");

    // Redo gives back exactly the cut nets.
    RunCommand(kCmdRedo);
    ExpectSameShape(ShapeOf(*mesh), cut);
    EXPECT_EQ(UndoMenuText(false), "&Undo Cut Net Edge");

    // Joining the edge again, where the new layout draws it, is a step of its own.
    DrawAndRead(mPane);
    const Edge3D* drawn = mesh->GetEdge(foldIndex)->GetFirstNetEdge();
    ASSERT_TRUE(drawn);
    ShiftRightClick(EdgeMiddle(drawn), [&] { return !(mesh->GetEdge(foldIndex)->mFlags & kEdge3DUserCut); });
    ExpectSameShape(ShapeOf(*mesh), whole);
    EXPECT_EQ(UndoMenuText(false), "&Undo Join Net Edge");
    RunCommand(kCmdUndo);
    ExpectSameShape(ShapeOf(*mesh), cut);
    RunCommand(kCmdUndo);
    ExpectSameShape(ShapeOf(*mesh), whole);
    RunCommand(kCmdRedo);
    RunCommand(kCmdRedo);
    ExpectSameShape(ShapeOf(*mesh), whole);
    EXPECT_EQ(UndoMenuText(false), "&Undo Join Net Edge");
}

}  // namespace net_cut_undo_test

namespace net_cut_undo_test
{
// Nets kept to one colour each follow a recolouring at once: made while every face met only faces
// of other colours, they become one net when all faces turn red, and a cut's undo gives back that
// net rather than nets of the colours before.
TEST_F(NetCutUndoTest, NetsFollowARecolouringAndUndoOfACutGivesBackTheNetSeen)
{
    RunCommand(kCmdArrangeDodecahedral1);
    ClearUndoList();
    mPane->SetViewType(kViewTypeNet2D, false);
    DrawAndRead(mPane);
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(Model3D::HasNets(mesh));
    ASSERT_TRUE(GetUnitSettings().UseSingleColorPages());
    // Six colours, each on two opposite faces: every face is a net of its own.
    const NetShape arranged = ShapeOf(*mesh);
    EXPECT_EQ(arranged.nets, 12);

    mScripted.services.PushAnswer(0x0000FF);
    RunCommand(kCmdSetAllFaceColors);
    ASSERT_EQ(mPane->GetStellationModel3D(true), mesh);
    EXPECT_TRUE(mesh->HasSingleNet());
    DrawAndRead(mPane);
    const NetShape recoloured = ShapeOf(*mesh);
    ASSERT_EQ(recoloured.nets, 1);

    CPolyView::SetMouseMode(kMouseModeCutEdges);
    Edge3D* fold = RootFold(*mesh);
    ASSERT_TRUE(fold);
    const int foldIndex = Edge3D::GetRunningIndex(fold);
    ShiftRightClick(EdgeMiddle(fold), [&] { return (mesh->GetEdge(foldIndex)->mFlags & kEdge3DUserCut) != 0; });
    EXPECT_EQ(UndoMenuText(false), "&Undo Cut Net Edge");
    RunCommand(kCmdUndo);
    ExpectSameShape(ShapeOf(*mesh), recoloured);
    // The colours' undo gives back the nets of the colours before.
    EXPECT_EQ(UndoMenuText(false), "&Undo Color Change");
    RunCommand(kCmdUndo);
    ExpectSameShape(ShapeOf(*mesh), arranged);
}
}  // namespace net_cut_undo_test
