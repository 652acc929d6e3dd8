// The net panes on the cube: the Unfolded Net pane draws the current net and fits it, the Folding
// Net pane draws the nets folding, and cutting an edge by hand makes the nets again round it. On
// the tesseract (the cube's 4D prism) the Unfolded Net pane shows the cubes unfolded into 3D.

#include "PaneFixture.h"
#include "document/NetPageRules.h"
#include "kernel/FaceImage.h"
#include "kernel/IntersectionSphere.h"
#include "kernel/NetTabSettings.h"
#include "kernel/SphereOptions.h"
#include "kernel/UnitSettings.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/Transform3D.h"
#include "kernel/ViewTypes.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetTab.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/PolyElement.h"
#include "model/RenderMesh.h"
#include "model/SimplePoly.h"
#include "operations/PolyConversion.h"
#include "platform/CommandIds.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "render/GLSelection.h"
#include "view/Picking.h"

#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace net_pane_test
{
namespace
{
class NetPaneTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mFold = GetSceneParameters().foldRatio;
        ASSERT_NE(OpenModel("Cube"), nullptr);
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            CPolyView::SetMouseMode(kMouseModeSelect);
            GetSceneParameters().foldRatio = mFold;
        }
        PaneFixture::TearDown();
    }

    wxPoint ClientOf(double x, double y) const
    {
        Vec2D p;
        mPane->WorldToClient2D(p, x, y);
        return wxPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }

    // The middle of an edge in the net, and of a square facelet.
    wxPoint EdgeMiddle(const Edge3D* e) const
    {
        return ClientOf((e->mNetPos.x + e->GetNext()->mNetPos.x) / 2, (e->mNetPos.y + e->GetNext()->mNetPos.y) / 2);
    }
    wxPoint SquareCentre(const Face3D* f) const
    {
        double x = 0, y = 0;
        for (int k = 0; k < 4; ++k)
        {
            x += f->mEdges[size_t(k)].mNetPos.x / 4;
            y += f->mEdges[size_t(k)].mNetPos.y / 4;
        }
        return ClientOf(x, y);
    }

    CPolyView* mPane = nullptr;
    double mFold = 0.25;
};

GLHit Hit(int kind, int index, unsigned depth)
{
    return GLHit{GLSelectionName(kind, index) - 1, depth};
}

bool IsBackground(const unsigned char* p, const unsigned char* background)
{
    return std::abs(int(p[0]) - int(background[0])) <= 3 && std::abs(int(p[1]) - int(background[1])) <= 3 &&
           std::abs(int(p[2]) - int(background[2])) <= 3;
}
}  // namespace

TEST_F(NetPaneTest, TheUnfoldedNetPaneDrawsAndFitsTheCurrentNet)
{
    mPane->SetViewType(kViewTypeNet2D, false);
    EXPECT_STREQ(mPane->GetPlaceholderText(), "");
    const PaneFrame frame = DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetPendingFit(), 0);
    EXPECT_EQ(mPane->GetNetInfoLine(), "Net type 1 of 1.  Need 1 copy of this net.");
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(mesh && mesh->mCurrentNet);
    // Every square's centre is covered by the net; the pane's corner is background.
    const unsigned char* background = frame.At(1, 1);
    for (const Face3D* f = mesh->mCurrentNet->mFirstFace; f; f = f->mNextInNet)
    {
        double x = 0, y = 0;
        for (int k = 0; k < 4; ++k)
        {
            x += f->mEdges[size_t(k)].mNetPos.x / 4;
            y += f->mEdges[size_t(k)].mNetPos.y / 4;
        }
        const wxPoint c = ClientOf(x, y);
        ASSERT_TRUE(c.x > 0 && c.y > 0 && c.x < frame.width && c.y < frame.height);
        EXPECT_FALSE(IsBackground(frame.At(c.x, frame.height - 1 - c.y), background));
    }
}

TEST_F(NetPaneTest, APaneWithoutNetsDrawsNoLineAboutTheNetsOfTheModelBefore)
{
    mPane->SetViewType(kViewTypeNet2D, false);
    // The line about the net sits at the pane's top left, over the background.
    const auto captionPixels = [&] {
        const PaneFrame frame = DrawAndRead(mPane);
        const unsigned char* background = frame.At(1, 1);
        int count = 0;
        for (int y = 2; y < 16; ++y)
            for (int x = 2; x < std::min(frame.width, 200); ++x)
                count += !IsBackground(frame.At(x, frame.height - 1 - y), background);
        return count;
    };
    EXPECT_GT(captionPixels(), 50);
    // A cuploid has no stellation, so no mesh to unfold: the pane says "No nets." in its middle.
    ASSERT_NE(OpenModel("Pentagrammic Cuploid"), nullptr);
    EXPECT_STREQ(mPane->GetPlaceholderText(), "No nets.");
    EXPECT_EQ(captionPixels(), 0);
    ASSERT_NE(OpenModel("Cube"), nullptr);
    EXPECT_GT(captionPixels(), 50);
}

TEST_F(NetPaneTest, TheUnfoldedNetShowsWhereASphereCutsEachSquare)
{
    mPane->SetViewType(kViewTypeNet2D, false);
    DrawAndRead(mPane);
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(mesh && mesh->mCurrentNet);
    const Face3D* f = mesh->mCurrentNet->mFirstFace;
    const double d = Vec3Length(f->mElement->mCentre);
    const double side = std::hypot(f->mEdges[1].mNetPos.x - f->mEdges[0].mNetPos.x,
                                   f->mEdges[1].mNetPos.y - f->mEdges[0].mNetPos.y);
    // A circle of a quarter of the side about each square's centre.
    const double h = side / 4;
    const SphereOptions saved = GetSphereOptions();
    GetSphereOptions().showIntersectionsOnNets = true;
    GetSphereOptions().showCircleCentresOnNets = false;
    const PaneFrame without = DrawAndRead(mPane);
    AppendIntersectionSphere(std::sqrt(d * d + h * h) * GetUnitSettings().GetScale(), d * d);
    const PaneFrame with = DrawAndRead(mPane);
    FreeIntersectionSpheres();
    GetSphereOptions() = saved;
    const ColorRGB& e = GetElementDisplayOptions().mDefaultEdgeColor;
    const unsigned char edge[3] = {(unsigned char)std::lround(e.r * 255), (unsigned char)std::lround(e.g * 255),
                                   (unsigned char)std::lround(e.b * 255)};
    for (const Face3D* g = mesh->mCurrentNet->mFirstFace; g; g = g->mNextInNet)
    {
        double x = 0, y = 0;
        for (int k = 0; k < 4; ++k)
        {
            x += g->mEdges[size_t(k)].mNetPos.x / 4;
            y += g->mEdges[size_t(k)].mNetPos.y / 4;
        }
        for (double a : {0.0, 1.0, 2.0, 4.0, 5.0})
        {
            const wxPoint on = ClientOf(x + h * std::cos(a), y + h * std::sin(a));
            const wxPoint centre = ClientOf(x, y);
            EXPECT_TRUE(with.NearColor(on.x, with.height - 1 - on.y, 2, edge, 40)) << on.x << " " << on.y;
            EXPECT_FALSE(without.NearColor(on.x, without.height - 1 - on.y, 1, edge, 40));
            EXPECT_FALSE(with.NearColor(centre.x, with.height - 1 - centre.y, 2, edge, 40));
        }
    }
}

// A face's picture shows on its facelet (white unless it takes the face's colour), and its text
// is written over the facelet's middle.
TEST_F(NetPaneTest, TheUnfoldedNetShowsAFacesPictureAndText)
{
    mPane->SetViewType(kViewTypeNet2D, false);
    DrawAndRead(mPane);
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(mesh && mesh->mCurrentNet);
    const Face3D* pictured = mesh->mCurrentNet->mFirstFace;
    const Face3D* written = pictured->mNextInNet;
    ASSERT_TRUE(written);
    const auto middle = [&](const Face3D* f) {
        double x = 0, y = 0;
        for (int k = 0; k < 4; ++k)
        {
            x += f->mEdges[size_t(k)].mNetPos.x / 4;
            y += f->mEdges[size_t(k)].mNetPos.y / 4;
        }
        return ClientOf(x, y);
    };
    const ColorRGB colour = pictured->GetColor();
    const unsigned char own[3] = {(unsigned char)std::lround(colour.r * 255), (unsigned char)std::lround(colour.g * 255),
                                  (unsigned char)std::lround(colour.b * 255)};
    const unsigned char white[3] = {255, 255, 255};
    ElementDisplayOptions& display = GetElementDisplayOptions();
    const bool showText = display.mShowText;
    display.mShowText = true;

    FaceImage* image = FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapClamp,
                                         pictured->mElement, false);
    pictured->mElement->mImage.Set(image);
    const wxPoint p = middle(pictured);
    const PaneFrame plainPicture = DrawAndRead(mPane);
    image->mFlags = FaceImage::kUseFaceColor;
    const PaneFrame tintedPicture = DrawAndRead(mPane);
    pictured->mElement->mImage.Set(nullptr);
    EXPECT_TRUE(plainPicture.NearColor(p.x, plainPicture.height - 1 - p.y, 0, white, 8));
    EXPECT_TRUE(tintedPicture.NearColor(p.x, tintedPicture.height - 1 - p.y, 0, own, 8));

    // The text changes pixels about the written facelet's middle, and only there.
    const wxPoint q = middle(written);
    const PaneFrame before = DrawAndRead(mPane);
    PolyElement::SetText(written->mElement, "XXXX");
    const PaneFrame after = DrawAndRead(mPane);
    PolyElement::SetText(written->mElement, nullptr);
    display.mShowText = showText;
    ASSERT_EQ(before.rgb.size(), after.rgb.size());
    int near = 0, far = 0;
    const double reach = std::hypot(q.x - p.x, q.y - p.y) / 2;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (!std::equal(before.At(x, y), before.At(x, y) + 3, after.At(x, y)))
                ++(std::hypot(x - q.x, (after.height - 1 - y) - q.y) < reach ? near : far);
    EXPECT_GT(near, 10);
    EXPECT_EQ(far, 0);
}

// The zoom of a flat pane follows its height: a window made narrower and taller would show a
// blown-up part of a net fitted before. A net still at its fit fits again; a zoom the user chose
// stays.
TEST_F(NetPaneTest, TheUnfoldedNetStaysFittedWhenTheWindowChangesShape)
{
    mPane->SetViewType(kViewTypeNet2D, false);
    DrawAndRead(mPane);
    ASSERT_EQ(mPane->GetPendingFit(), 0);
    auto fitsInside = [this] {
        double l = 0, b = 0, r = 0, t = 0, vl = 0, vb = 0, vr = 0, vt = 0;
        if (!mPane->GetDiagramExtent(l, b, r, t))
            return false;
        mPane->GetVisibleWorld(vl, vb, vr, vt);
        const double slack = 1e-6 * (r - l);
        return l >= vl - slack && r <= vr + slack && b >= vb - slack && t <= vt + slack &&
               !mPane->HasHorizontalScrollBar() && !mPane->HasVerticalScrollBar();
    };
    ASSERT_TRUE(fitsInside());

    for (const wxSize size : {wxSize(520, 1000), wxSize(1000, 800), wxSize(1200, 420)})
    {
        SCOPED_TRACE(size.x);
        mFrame->SetSize(size);
        PumpEventsUntil([&] { return mFrame->GetSize() == size; });
        Pump();
        DrawAndRead(mPane);
        DrawAndRead(mPane);
        EXPECT_TRUE(fitsInside());
    }

    // Zoomed in by the user, the pane keeps the zoom through a change of size.
    mPane->Set2DZoom(mPane->Get2DZoom() * 3.0f);
    const float zoom = mPane->Get2DZoom();
    mFrame->SetSize(wxSize(1000, 800));
    PumpEventsUntil([&] { return mFrame->GetSize() == wxSize(1000, 800); });
    Pump();
    DrawAndRead(mPane);
    EXPECT_EQ(mPane->Get2DZoom(), zoom);
}

TEST_F(NetPaneTest, CuttingAFoldByHandCutsThatEdgeAndASecondClickJoinsItAgain)
{
    mPane->SetViewType(kViewTypeNet2D, false);
    DrawAndRead(mPane);
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(mesh && mesh->HasSingleNet());
    CPolyView::SetMouseMode(kMouseModeCutEdges);
    // A fold between the root and one of its neighbours, clicked at its middle.
    Net* net = mesh->mCurrentNet;
    Edge3D* fold = nullptr;
    for (int k = 0; k < 4 && !fold; ++k)
        if (net->mFirstFace->mEdges[size_t(k)].mFlags & kEdge3DJoined)
            fold = &net->mFirstFace->mEdges[size_t(k)];
    ASSERT_TRUE(fold);
    const int foldIndex = Edge3D::GetRunningIndex(fold);
    const wxPoint at = ClientOf((fold->mNetPos.x + fold->GetNext()->mNetPos.x) / 2,
                                (fold->mNetPos.y + fold->GetNext()->mNetPos.y) / 2);
    ASSERT_TRUE(mPane->CutEdgeAt(at.x, at.y, false));
    Edge3D* cut = mesh->GetEdge(foldIndex);
    EXPECT_TRUE(cut->mFlags & kEdge3DUserCut);
    EXPECT_FALSE(cut->mFlags & kEdge3DJoinBits);
    EXPECT_TRUE(cut->mNeigh->mFlags & kEdge3DUserCut);
    // Only that edge: the nets still hold all six squares.
    int userCuts = 0;
    for (int i = 0; i < mesh->GetNumEdgeSlots(); ++i)
        userCuts += (mesh->GetEdge(i)->mFlags & kEdge3DUserCut) != 0;
    EXPECT_EQ(userCuts, 2);
    ASSERT_TRUE(mesh->mCurrentNet);
    EXPECT_EQ(mesh->mCurrentNet, cut->mFace->mNet);

    // The same edge where the new layout draws it, clicked again, joins it.
    DrawAndRead(mPane);
    Edge3D* drawn = cut->GetFirstNetEdge();
    const Net* shown = mesh->mCurrentNet;
    ASSERT_EQ(drawn->mFace->mNet, shown->mNetType->GetFirstNet());
    const wxPoint again = ClientOf((drawn->mNetPos.x + drawn->GetNext()->mNetPos.x) / 2,
                                   (drawn->mNetPos.y + drawn->GetNext()->mNetPos.y) / 2);
    ASSERT_TRUE(mPane->CutEdgeAt(again.x, again.y, false));
    for (int i = 0; i < mesh->GetNumEdgeSlots(); ++i)
        EXPECT_FALSE(mesh->GetEdge(i)->mFlags & kEdge3DUserCut);
    EXPECT_TRUE(mesh->HasSingleNet());
}

TEST_F(NetPaneTest, TheFoldingNetPaneDrawsTheNetsAtTheFoldRatio)
{
    mPane->SetViewType(kViewTypeNet3D, false);
    GetSceneParameters().foldRatio = 1.0;
    const PaneFrame frame = DrawAndRead(mPane);
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->mFoldAmount, 1.0);
    // Folded whole, the cube covers the pane's centre.
    EXPECT_FALSE(IsBackground(frame.At(frame.width / 2, frame.height / 2), frame.At(1, 1)));
}

// Looked at down the z axis many nets lie edge-on (the icosahedron's shows as a line): the Folding
// Net pane opens looking at a model's single net from an angle, so that the half-folded net covers a
// fair share of the pane; Default Orientation and a new model (while the pane was not turned) do the
// same.
TEST_F(NetPaneTest, TheFoldingNetPaneLooksAtItsNetNotAlongIt)
{
    GetSceneParameters().foldRatio = 0.25;
    const auto coverage = [this] {
        const PaneFrame frame = DrawAndRead(mPane);
        const unsigned char* background = frame.At(1, 1);
        int count = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                count += !IsBackground(frame.At(x, y), background);
        return double(count) / (double(frame.width) * double(frame.height));
    };
    for (const char* name : {"Cube", "Tetrahedron", "Icosahedron"})
    {
        SCOPED_TRACE(name);
        mPane->SetViewType(kViewTypePoly, false);
        ASSERT_NE(OpenModel(name), nullptr);
        mPane->SetViewType(kViewTypeNet3D, false);
        EXPECT_GT(coverage(), 0.15);
    }

    // Laid flat and turned to be seen edge-on, the net all but vanishes; Default Orientation brings
    // it back.
    GetSceneParameters().foldRatio = 0.0;
    Model3D* mesh = mPane->GetStellationModel3D(true);
    Vec3D rise;
    ASSERT_TRUE(mesh && mesh->GetFoldingRise(rise));
    Vec3D side{1, 0, 0};
    if (std::fabs(Vec3Dot(side, rise)) > 0.9)
        side = Vec3D{0, 1, 0};
    Vec3D backward, right;
    Vec3AddScaled(backward, side, -Vec3Dot(side, rise), rise);
    Vec3Normalize(backward);
    Vec3Cross(right, rise, backward);
    Transform3D edgeOn;
    edgeOn.m.SetColumns(right, rise, backward);
    Vec3Scale(edgeOn.t, backward, Vec3Length(mPane->GetEye()));
    // At the same scale, that of the sphere the pane's plain fit takes, and without perspective.
    mPane->SetOrthogonal(true);
    mPane->SetCameraTransform(edgeOn);
    mPane->RequestFit(1);
    const double edgeOnCoverage = coverage();
    EXPECT_LT(edgeOnCoverage, 0.03);
    mPane->SetDefaultOrientation();
    EXPECT_GT(coverage(), 0.15);
    mPane->RequestFit(1);
    EXPECT_GT(coverage(), 4.0 * edgeOnCoverage);
    mPane->SetOrthogonal(false);

    // Not turned since, the pane looks at the next model's net too.
    GetSceneParameters().foldRatio = 0.25;
    ASSERT_NE(OpenModel("Cube"), nullptr);
    mPane->RequestFit(1);
    EXPECT_GT(coverage(), 0.15);
}

TEST_F(NetPaneTest, AClickOnAFaceletOrATabSelectsItInTheMesh)
{
    NetTabSettings& tabs = GetNetTabSettings();
    const NetTabSettings saved = tabs;
    // Tall double tabs, so that a tab's middle lies well away from its edge's line.
    tabs.tabType = kTabTypeDouble;
    tabs.tabSize = 4.0 * kDefaultTabSize;
    mPane->SetViewType(kViewTypeNet2D, false);
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(mesh && mesh->mCurrentNet);
    mesh->CreateNets();
    DrawAndRead(mPane);

    // A facelet: its mesh's selected face.
    Face3D* square = mesh->mCurrentNet->mFirstFace->mNextInNet;
    double x = 0, y = 0;
    for (int k = 0; k < 4; ++k)
    {
        x += square->mEdges[size_t(k)].mNetPos.x / 4;
        y += square->mEdges[size_t(k)].mNetPos.y / 4;
    }
    PickRequest request;
    request.x = ClientOf(x, y).x;
    request.y = ClientOf(x, y).y;
    EXPECT_EQ(mPane->PickAt(request, nullptr), kPickFacelet);
    EXPECT_EQ(mesh->mSelectedFace, square);

    // A tab: the edge it stands on.
    Edge3D* tabbed = nullptr;
    for (Face3D* f = mesh->mCurrentNet->mFirstFace; f && !tabbed; f = f->mNextInNet)
        for (int k = 0; k < 4 && !tabbed; ++k)
            if (f->mEdges[size_t(k)].mTab && f->mEdges[size_t(k)].mTab->GetNumPoints() == 4)
                tabbed = &f->mEdges[size_t(k)];
    ASSERT_TRUE(tabbed);
    x = y = 0;
    for (const TabPoint* p = tabbed->mTab->mFirstPoint; p; p = p->next)
    {
        x += p->mPos.x / 4;
        y += p->mPos.y / 4;
    }
    request.x = ClientOf(x, y).x;
    request.y = ClientOf(x, y).y;
    request.precise = true;
    EXPECT_EQ(mPane->PickAt(request, nullptr), kPickMeshEdge);
    EXPECT_EQ(mesh->mSelectedEdge, tabbed);
    const std::string text = mPane->IdentifyAt(request.x, request.y);
    EXPECT_EQ(text.rfind(std::string("Selected  edge ") + Edge3D::GetName(tabbed) + ", neighbour ", 0), 0u) << text;
    EXPECT_NE(text.find("dihedral angle 90.0,"), std::string::npos) << text;
    tabs = saved;
    mesh->CreateNets();
}

TEST_F(NetPaneTest, ClicksInTheUnfoldedNetSelectAFaceletAnEdgeAndItsNeighbour)
{
    mPane->SetViewType(kViewTypeNet2D, false);
    DrawAndRead(mPane);
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(mesh && mesh->mCurrentNet);
    Face3D* root = mesh->mCurrentNet->mFirstFace;
    Face3D* square = root->mNextInNet;
    ASSERT_TRUE(square);

    // Shift+click on a square: that facelet, and the cube's face it lies on.
    ClickWith(mPane, WXK_SHIFT, SquareCentre(square), wxMOUSE_BTN_LEFT, [&] { return mesh->mSelectedFace == square; });
    EXPECT_EQ(mScripted.services.statusText,
              "Selected facelet " + std::to_string(Face3D::GetIndex(square)) + ", base-face " +
                  std::to_string(FaceVert::GetNumber(square->mElement)));

    // A fold of the root: Shift+right-click selects it, Ctrl+click the edge across the fold.
    Edge3D* fold = nullptr;
    for (int k = 0; k < 4 && !fold; ++k)
        if (root->mEdges[size_t(k)].mFlags & kEdge3DJoined)
            fold = &root->mEdges[size_t(k)];
    ASSERT_TRUE(fold);
    Edge3D* across = fold->GetNeighInNet(false);
    ASSERT_TRUE(across && across != fold);
    ClickWith(mPane, WXK_SHIFT, EdgeMiddle(fold), wxMOUSE_BTN_RIGHT,
              [&] { return mesh->mSelectedEdge == fold || mesh->mSelectedEdge == across; });
    // A fold is one line for both sides: either may be named, each with the other as neighbour.
    Edge3D* picked = mesh->mSelectedEdge;
    ASSERT_TRUE(picked == fold || picked == across);
    Edge3D* other = picked == fold ? across : fold;
    const std::string pickedName = Edge3D::GetName(picked);
    const std::string otherName = Edge3D::GetName(other);
    EXPECT_EQ(mScripted.services.statusText,
              "Selected edge " + pickedName + ", neighbour " + otherName + ", dihedral angle 90.0");
    mesh->SelectEdge(nullptr);
    ClickWith(mPane, WXK_CONTROL, EdgeMiddle(fold), wxMOUSE_BTN_LEFT, [&] { return mesh->mSelectedEdge != nullptr; });
    EXPECT_EQ(mesh->mSelectedEdge, picked->GetNeighInNet(false));

    // A cut edge on the net's outline: its partner is where it is glued, on another part of the outline.
    Edge3D* cut = nullptr;
    for (int k = 0; k < 4 && !cut; ++k)
        if (!(square->mEdges[size_t(k)].mFlags & kEdge3DJoinBits))
            cut = &square->mEdges[size_t(k)];
    ASSERT_TRUE(cut);
    mesh->SelectEdge(nullptr);
    ClickWith(mPane, WXK_CONTROL, EdgeMiddle(cut), wxMOUSE_BTN_LEFT, [&] { return mesh->mSelectedEdge != nullptr; });
    EXPECT_EQ(mesh->mSelectedEdge, cut->GetNeighInNet(false));
    EXPECT_EQ(mesh->mSelectedEdge->mFace, cut->mNeigh->mFace);
}

TEST_F(NetPaneTest, MeshHitsPreferTheEdgeAndCornerOfTheFrontFacelet)
{
    mPane->SetViewType(kViewTypeNet2D, false);
    DrawAndRead(mPane);
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(mesh && mesh->GetNumVerts() == 8);
    Face3D* f = mesh->GetFace(0);
    Face3D* g = mesh->GetFace(1);
    ASSERT_TRUE(f && g);
    Edge3D* edgeOfF = &f->mEdges[0];
    // A corner of f's first edge, a corner of f off that edge, a corner that f lacks.
    const int cornerOfEdge = int(edgeOfF->GetNext()->mVert - mesh->GetVert(0));
    const int cornerOffEdge = int(f->mEdges[2].mVert - mesh->GetVert(0));
    int notCorner = -1;
    for (int v = 0; v < 8 && notCorner < 0; ++v)
    {
        bool corner = false;
        for (int k = 0; k < 4; ++k)
            corner = corner || f->mEdges[size_t(k)].mVert == mesh->GetVert(v);
        if (!corner)
            notCorner = v;
    }
    ASSERT_GE(notCorner, 0);
    Edge3D* edgeOfG = nullptr;
    for (int k = 0; k < 4; ++k)
        if (g->mEdges[size_t(k)].mNeigh->mFace != f)
            edgeOfG = &g->mEdges[size_t(k)];
    const int fi = Face3D::GetIndex(f);
    const int ei = Edge3D::GetRunningIndex(edgeOfF);
    const int gi = Edge3D::GetRunningIndex(edgeOfG);
    struct Case
    {
        const char* name;
        std::vector<GLHit> hits;
        int kind, index;
    } cases[] = {
        {"facelet, its edge and that edge's corner", {Hit(7, fi, 10), Hit(23, ei, 30), Hit(32, cornerOfEdge, 40)}, 32, cornerOfEdge},
        {"facelet and its edge", {Hit(7, fi, 10), Hit(23, ei, 30)}, 23, ei},
        {"a corner off the edge gives way to the edge", {Hit(7, fi, 10), Hit(23, ei, 30), Hit(32, cornerOffEdge, 40)}, 23, ei},
        {"facelet and its corner, no edge", {Hit(7, fi, 10), Hit(32, cornerOffEdge, 40)}, 32, cornerOffEdge},
        {"another facelet's edge and a foreign corner", {Hit(7, fi, 10), Hit(23, gi, 30), Hit(32, notCorner, 40)}, 7, fi},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrderMeshHits(*mesh, c.hits);
        EXPECT_EQ(GetGLSelectionItemType(c.hits[0].code), c.kind);
        EXPECT_EQ(GetGLSelectionItemIndex(c.hits[0].code), c.index);
    }

    // Two edges on one line: the edge drawn for the ring gives way to the one on the facelet hit.
    Edge3D* drawn = edgeOfF;
    Edge3D* coincident = edgeOfG;
    Edge3D* const savedLink = drawn->mCoincEdge;
    drawn->mCoincEdge = coincident;
    std::vector<GLHit> hits{Hit(23, ei, 10), Hit(7, Face3D::GetIndex(coincident->mNeigh->mFace), 20)};
    OrderMeshHits(*mesh, hits);
    EXPECT_EQ(GetGLSelectionItemIndex(hits[0].code), Edge3D::GetRunningIndex(coincident->mNeigh));
    // A facelet of the drawn edge itself keeps it.
    hits = {Hit(23, ei, 10), Hit(7, fi, 20)};
    OrderMeshHits(*mesh, hits);
    EXPECT_EQ(GetGLSelectionItemIndex(hits[0].code), ei);
    drawn->mCoincEdge = savedLink;
}

TEST_F(NetPaneTest, TheTightFitOfTheFoldingNetFollowsTheNetsAsFolded)
{
    // Folded whole, the nets are the cube: the same fit as the model's own pane.
    mPane->SetViewType(kViewTypePoly, false);
    DrawAndRead(mPane);
    mPane->RequestFit(3);
    DrawAndRead(mPane);
    Transform3D model;
    mPane->GetCameraTransform(model);
    mPane->SetViewType(kViewTypeNet3D, false);
    GetSceneParameters().foldRatio = 1.0;
    DrawAndRead(mPane);
    // Seen from where the model pane looked (the Folding Net pane's own default looks elsewhere).
    mPane->SetCameraTransform(model);
    mPane->RequestFit(3);
    DrawAndRead(mPane);
    Transform3D folded;
    mPane->GetCameraTransform(folded);
    EXPECT_NEAR(Vec3Length(folded.t), Vec3Length(model.t), 1e-6 * Vec3Length(model.t));
    // Flat, the net spreads over three squares' width and lies pushed out from the centre.
    GetSceneParameters().foldRatio = 0.0;
    DrawAndRead(mPane);
    mPane->RequestFit(3);
    DrawAndRead(mPane);
    Transform3D flat;
    mPane->GetCameraTransform(flat);
    EXPECT_GT(Vec3Length(flat.t), 1.5 * Vec3Length(model.t));
}

TEST_F(NetPaneTest, AutomaticColourPagesKeepAConvexModelsColouredFacesInOneNet)
{
    // The program answers the automatic colour-pages rule from the model it shows.
    UnitModelLink* previous = SetUnitModelLink(&GetCurrentModelUnitLink());
    UnitSettings& units = GetUnitSettings();
    const int mode = units.mColorPagesMode;
    units.mColorPagesMode = kAutoColorPages;
    Poly* poly = OpenModel("Rhombicuboctahedron");
    ASSERT_NE(poly, nullptr);
    mPane->SetViewType(kViewTypeNet2D, false);
    DrawAndRead(mPane);
    // Convex, as built, in three colours: the colours share nets, and the 26 faces make one.
    EXPECT_FALSE(units.UseSingleColorPages());
    EXPECT_EQ(mPane->GetNetInfoLine(), "Net type 1 of 1.  Need 1 copy of this net.");
    Model3D* mesh = mPane->GetStellationModel3D(true);
    ASSERT_TRUE(mesh && mesh->mCurrentNet);
    int facelets = 0;
    for (const Face3D* f = mesh->mCurrentNet->mFirstFace; f; f = f->mNextInNet)
        ++facelets;
    EXPECT_EQ(facelets, 26);

    // Without an answer from the model the rule falls back on one colour to a net.
    SetUnitModelLink(previous);
    EXPECT_TRUE(units.UseSingleColorPages());
    SetUnitModelLink(&GetCurrentModelUnitLink());
    poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    // One colour on every face: nothing to keep apart either way.
    EXPECT_TRUE(units.UseSingleColorPages());
    units.mColorPagesMode = mode;
    SetUnitModelLink(previous);
}

namespace
{
class NetOfCellsPaneTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mShrink = GetSceneParameters().netShrink4D;
        mMaxPerNet = GetUnitSettings().mMaxFacesPerNet;
        ASSERT_NE(OpenModel("Cube"), nullptr);
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
        mNet = mPane;
        mNet->SetViewType(kViewTypeNet2D, false);
        Pump();
        DrawAndRead(mNet);
        RunCommand(kCmdCreate4DPrism);
        mDocument->FinishAllTransitions();
        Pump();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            CPolyView::SetMouseMode(kMouseModeSelect);
            SetNetShrink4D(mShrink, false);
            GetUnitSettings().mMaxFacesPerNet = mMaxPerNet;
        }
        PaneFixture::TearDown();
    }

    Polytope4D* Polytope() const
    {
        Poly* poly = GetCurrentPoly();
        return poly ? poly->mPolytope.get() : nullptr;
    }

    // The glued faces form a tree over the eight cubes, each shared corner placed alike.
    void ExpectOneTreeOfEightCubes()
    {
        Polytope4D* p = Polytope();
        ASSERT_EQ(p->mNumNets, 1);
        int glued = 0;
        for (Face4D* f = Lists4D::FirstFace(*p); f; f = Lists4D::Next(f))
        {
            if (!(f->mFlags & Polytope4D::kFaceGlued))
                continue;
            ++glued;
            for (int k = 0; k < f->mNumSides; ++k)
            {
                Vec3D a, b;
                f->mCells[0]->mNetRecord->Map3D(a, f->mVerts[k]->mPos);
                f->mCells[1]->mNetRecord->Map3D(b, f->mVerts[k]->mPos);
                EXPECT_NEAR(Vec3Length(Vec3D{a.x - b.x, a.y - b.y, a.z - b.z}), 0.0, 1e-7);
            }
        }
        EXPECT_EQ(glued, 7);
    }

    static int Differing(const PaneFrame& a, const PaneFrame& b)
    {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const unsigned char* p = a.At(x, y);
                const unsigned char* q = b.At(x, y);
                n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
            }
        return n;
    }

    // The client pixel of a mesh point as the pane draws it.
    wxPoint Pixel(const Vec3D& p) const
    {
        Vec3D q, w;
        Vec3Scale(q, p, GetCurrentPoly()->mDisplayScale);
        mNet->ProjectToWindow(w, q);
        return wxPoint(int(std::lround(w.x)), int(std::lround(w.y)));
    }

    CPolyView* mPane = nullptr;
    CPolyView* mNet = nullptr;
    double mShrink = 1.0;
    int mMaxPerNet = 1000000;
};
}  // namespace

TEST_F(NetOfCellsPaneTest, TheTesseractUnfoldsIntoEightCubesThatStandApartAndRehang)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->mNumCells, 8);
    const PaneFrame flat = DrawAndRead(mNet);
    EXPECT_EQ(mNet->GetElementPaneLine4D(), "Net 1 of 1");
    EXPECT_EQ(std::string(mNet->GetPlaceholderText()), "");
    ExpectOneTreeOfEightCubes();
    const RenderMesh& mesh = *p->mRenderNet3D;
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.mNumFaces, 48);
    // As a model: the 34 squares on the outside of the eight cubes.
    std::unique_ptr<SimplePoly> model =
        CreateSimplePolyFromView(*GetCurrentPoly(), 0, nullptr, nullptr, static_cast<NewView*>(mNet));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->mNumFaces, 34);
    EXPECT_TRUE(model->mFlags & SimplePoly::kFrom4D);

    // Ctrl+Shift+drag pulls the cubes apart about their own centres.
    const wxSize size = mNet->GetCanvas()->GetClientSize();
    wxUIActionSimulator sim;
    sim.MouseMove(mNet->GetCanvas()->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
    Pump();
    sim.KeyDown(WXK_CONTROL);
    sim.KeyDown(WXK_SHIFT);
    Pump();
    sim.MouseDown(wxMOUSE_BTN_LEFT);
    Pump();
    for (int i = 1; i <= 8; ++i)
    {
        sim.MouseMove(mNet->GetCanvas()->ClientToScreen(wxPoint(size.x / 2 - 10 * i, size.y / 2)));
        Pump();
    }
    sim.MouseUp(wxMOUSE_BTN_LEFT);
    Pump();
    sim.KeyUp(WXK_SHIFT);
    sim.KeyUp(WXK_CONTROL);
    Pump();
    GetSceneThrows().netShrink4D.Stop();
    const double shrink = GetSceneParameters().netShrink4D;
    EXPECT_LT(shrink, 1.0);
    EXPECT_GT(shrink, 0.0);
    EXPECT_TRUE(mesh.mFlags & RenderMesh::kNoStencil);
    const PaneFrame apart = DrawAndRead(mNet);
    EXPECT_GT(Differing(flat, apart), 500);
    SetNetShrink4D(1.0, true);
    EXPECT_FALSE(mesh.mFlags & RenderMesh::kNoStencil);

    // Ctrl+right-click on an open square of a cube hangs the cube beyond it there: the nearest
    // square facing the eye, so that nothing covers it.
    const PaneFrame before = DrawAndRead(mNet);
    Transform3D camera;
    mNet->GetCameraTransform(camera);
    const MeshFace* target = nullptr;
    Vec3D targetCentre;
    double nearest = 1e300;
    const double scale = GetCurrentPoly()->mDisplayScale;
    for (int i = 0; i < mesh.mNumFaces; ++i)
    {
        const MeshFace& face = mesh.mFaces[size_t(i)];
        Face4D* f = nullptr;
        Cell4D* c = nullptr;
        if (!p->GetFaceAndCell(int(reinterpret_cast<uintptr_t>(face.mOwner)), f, c) ||
            (f->mFlags & Polytope4D::kFaceGlued))
            continue;
        Vec3D centre{0, 0, 0};
        for (int k = 0; k < face.mNumVerts; ++k)
            Vec3AddScaledTo(centre, 1.0 / face.mNumVerts, mesh.mVerts[size_t(face.mFirstVert + k)].mPos);
        Vec3D toEye{camera.t.x / scale - centre.x, camera.t.y / scale - centre.y, camera.t.z / scale - centre.z};
        if (Vec3Dot(toEye, face.mNormal) <= 0.0)
            continue;
        if (Vec3Length(toEye) < nearest)
        {
            nearest = Vec3Length(toEye);
            target = &face;
            targetCentre = centre;
        }
    }
    ASSERT_NE(target, nullptr);
    Face4D* face = nullptr;
    Cell4D* cell = nullptr;
    ASSERT_TRUE(p->GetFaceAndCell(int(reinterpret_cast<uintptr_t>(target->mOwner)), face, cell));
    sim.MouseMove(mNet->GetCanvas()->ClientToScreen(Pixel(targetCentre)));
    Pump();
    sim.KeyDown(WXK_CONTROL);
    Pump();
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpEventsUntil([&] { return (face->mFlags & Polytope4D::kFaceGlued) != 0; })) << "nothing glued";
    sim.KeyUp(WXK_CONTROL);
    Pump();
    ExpectOneTreeOfEightCubes();
    EXPECT_GT(Differing(before, DrawAndRead(mNet)), 500);
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(NetOfCellsPaneTest, MaximumCellsPerNetSplitsTheNetsAlreadyMade)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    DrawAndRead(mNet);
    ASSERT_EQ(mNet->GetElementPaneLine4D(), "Net 1 of 1");
    mScripted.services.PushAnswer(3);
    RunCommand(kCmdMaximumFacesPerNet);
    const ScriptedServices::Call* prompt = mScripted.services.LastCall("Integer");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->text, "Maximum number of cells allowed per net:");
    EXPECT_EQ(GetUnitSettings().mMaxFacesPerNet, 3);
    // The eight cubes of the net already made, at most three a net.
    DrawAndRead(mNet);
    EXPECT_EQ(p->mNumNets, 3);
    EXPECT_EQ(mNet->GetElementPaneLine4D(), "Net 1 of 3");
}

TEST_F(NetOfCellsPaneTest, TheSelectedItemOfAnElementPaneIsWhereThatPaneShowsIt)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    struct ClearSelection
    {
        ~ClearSelection() { GetSelection4D() = Selection4D(); }
    } clear;
    const double scale = GetCurrentPoly()->mDisplayScale;
    const Edge4D* edge = Lists4D::FirstEdge(*p);
    ASSERT_NE(edge, nullptr);
    const double edgeLength = std::sqrt(edge->GetLengthSq());

    // The cell pane shows a cube: a selected square's centre lies half an edge from its centre.
    mNet->SetViewType(kViewTypeFace, false);
    DrawAndRead(mNet);
    Cell4D* cell = p->mCurrentCell;
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->mNumFaces, 6);
    Vec3D point;
    GetSelection4D() = Selection4D();
    EXPECT_FALSE(mNet->GetSelectedItemPoint(point)) << "the cell's own centre is the pane's";
    GetSelection4D().mFace = cell->mFaces[0];
    ASSERT_TRUE(mNet->GetSelectedItemPoint(point));
    EXPECT_NEAR(Vec3Length(point), 0.5 * edgeLength * scale, 1e-9);

    // The vertex figure is a regular tetrahedron whose faces stand for the four cubes at the
    // vertex: their centres are equally far apart.
    mNet->SetViewType(kViewTypeVertexFigure, false);
    DrawAndRead(mNet);
    Vert4D* vert = p->mCurrentVert;
    ASSERT_NE(vert, nullptr);
    ASSERT_EQ(vert->mNumCells, 4);
    std::vector<Vec3D> centres;
    for (int i = 0; i < vert->mNumCells; ++i)
    {
        GetSelection4D() = Selection4D();
        GetSelection4D().mCell = vert->mCells[i];
        ASSERT_TRUE(mNet->GetSelectedItemPoint(point)) << i;
        centres.push_back(point);
    }
    double least = 1e300, most = 0.0;
    for (size_t i = 0; i < centres.size(); ++i)
        for (size_t j = i + 1; j < centres.size(); ++j)
        {
            Vec3D d;
            Vec3Sub(d, centres[i], centres[j]);
            least = std::min(least, Vec3Length(d));
            most = std::max(most, Vec3Length(d));
        }
    EXPECT_GT(least, 1e-3);
    EXPECT_NEAR(most, least, 1e-9 * most);
    // Nothing selected: the current cell's face, when the current cell holds the vertex.
    GetSelection4D() = Selection4D();
    p->mCurrentCell = vert->mCells[2];
    ASSERT_TRUE(mNet->GetSelectedItemPoint(point));
    EXPECT_NEAR(point.x, centres[2].x, 1e-9);
    EXPECT_NEAR(point.y, centres[2].y, 1e-9);
    EXPECT_NEAR(point.z, centres[2].z, 1e-9);

    // Left+Right pivots about the selected item: a cell chosen in the pane turns the pivot to it.
    for (int i : {1, 3})
    {
        SCOPED_TRACE(i);
        Cell4D::Select(vert->mCells[i]);
        Vec3D axis = centres[size_t(i)];
        ASSERT_TRUE(Vec3Normalize(axis));
        const Vec3D& pivot = mNet->GetPivotThrow().GetAxis();
        EXPECT_NEAR(pivot.x, axis.x, 1e-9);
        EXPECT_NEAR(pivot.y, axis.y, 1e-9);
        EXPECT_NEAR(pivot.z, axis.z, 1e-9);
    }
}

TEST_F(NetOfCellsPaneTest, NextAndPreviousNetStepThroughTheNetsOfCells)
{
    Polytope4D* p = Polytope();
    ASSERT_NE(p, nullptr);
    GetUnitSettings().mMaxFacesPerNet = 3;
    p->FreeNets();
    DrawAndRead(mNet);
    ASSERT_EQ(p->mNumNets, 3);  // eight cubes, at most three a net
    EXPECT_EQ(mNet->GetElementPaneLine4D(), "Net 1 of 3");
    for (const char* line : {"Net 2 of 3", "Net 3 of 3", "Net 1 of 3"})
    {
        RunCommand(kCmdNextNet);
        DrawAndRead(mNet);
        EXPECT_EQ(mNet->GetElementPaneLine4D(), line);
    }
    RunCommand(kCmdPreviousNet);
    DrawAndRead(mNet);
    EXPECT_EQ(mNet->GetElementPaneLine4D(), "Net 3 of 3");
    EXPECT_EQ(p->GetCurrentCell(true), p->mNetRecords[size_t(p->mNetEndIndices[1])].mCell);
}

TEST_F(NetOfCellsPaneTest, AnArrivingPolytopeIsFittedAtTheSizeItGrowsTo)
{
    // A model that arrives by a transition starts at scale 0; fitted then, the pane would frame
    // nothing and show the grown net far too large.
    Poly* poly = GetCurrentPoly();
    ASSERT_NE(Polytope(), nullptr);
    const double settled = mNet->GetViewRadius(0);
    ASSERT_GT(settled, 0.5);
    EXPECT_NEAR(settled, Polytope()->GetRenderNetRadius() * poly->mDisplayScale, 1e-9);
    const double scale = poly->mDisplayScale;
    poly->mIncoming = true;
    poly->mTransitionEnd = 1e9;
    poly->mScaleStart = 0.0;
    poly->mScaleTarget = scale;
    poly->mDisplayScale = 0.0;
    EXPECT_NEAR(mNet->GetViewRadius(0), settled, 1e-9);
    poly->mTransitionEnd = -1.0;
    poly->mIncoming = false;
    poly->mDisplayScale = scale;
}
}  // namespace net_pane_test
