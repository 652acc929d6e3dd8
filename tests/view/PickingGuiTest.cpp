// Clicking on the model as the user does, through the window system's pointer and keyboard: Shift+click
// selects and highlights a face, N selects nothing, Shift+right-click selects a vertex, and in the
// Color/Hide Faces mode Shift+click paints a face type like the selected face in one undo step.

#include "PaneFixture.h"
#include "document/UndoList.h"
#include "kernel/Transform3D.h"
#include "kernel/Polygon3D.h"
#include "kernel/RingVert.h"
#include "kernel/ColorRGB.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "stellation/Faceting.h"
#include "stellation/FacetingFace.h"
#include "stellation/Stellation.h"
#include "view/FacetingSteps.h"
#include "view/TitleButtons.h"
#include "platform/CommandIds.h"
#include "view/Picking.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace picking_gui_test
{
namespace
{
class PickingGuiTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
        mPane->SetViewType(kViewTypePoly, false);
        CPolyView::SetMouseMode(kMouseModeSelect);
    }

    void TearDown() override
    {
        if (!IsSkipped())
            CPolyView::SetMouseMode(kMouseModeSelect);
        PaneFixture::TearDown();
    }

    wxPoint Screen(wxPoint client) const { return mPane->GetCanvas()->ClientToScreen(client); }

    CPolyView* mPane = nullptr;
};

int Brightness(const PaneFrame& frame, wxPoint client)
{
    const unsigned char* p = frame.At(client.x, frame.height - 1 - client.y);
    return p[0] + p[1] + p[2];
}
}  // namespace

TEST_F(PickingGuiTest, ShiftClickSelectsAFaceNClearsItShiftRightClickSelectsAVertex)
{
    Poly* poly = OpenModel("3.3.3.3.3");
    ASSERT_NE(poly, nullptr);
    FaceVert* face = poly->mFaces.GetNth(5);
    LookAt(mPane, face->mCentre);
    const wxPoint centre = ClientPixel(mPane, *poly, face->mCentre);
    const int before = Brightness(DrawAndRead(mPane), centre);

    ClickWith(mPane, WXK_SHIFT, centre, wxMOUSE_BTN_LEFT, [&] { return poly->mSelectedFace == face; });
    EXPECT_EQ(poly->mSelectedFace, face);
    EXPECT_NE(mScripted.services.statusText.find("Selected base face 6"), std::string::npos)
        << mScripted.services.statusText;
    // The highlight lightens the face.
    const PaneFrame highlighted = DrawAndRead(mPane);
    EXPECT_GT(Brightness(highlighted, centre), before + 30);

    // The menus take the selection at the next idle time, as in the running program.
    wxTheApp->ProcessIdle();
    wxUIActionSimulator sim;
    sim.Char('n');
    EXPECT_TRUE(PumpEventsUntil([&] { return poly->mSelectedFace == nullptr; })) << "N did not clear the selection";
    EXPECT_LE(std::abs(Brightness(DrawAndRead(mPane), centre) - before), 6);

    // Two pixels beside a corner of the face.
    const FaceVert* corner = face->mNeighbours[0];
    wxPoint near = ClientPixel(mPane, *poly, corner->mPoint);
    near.x += 2;
    near.y += 1;
    ClickWith(mPane, WXK_SHIFT, near, wxMOUSE_BTN_RIGHT, [&] { return poly->mSelectedFace == corner; });
    EXPECT_EQ(poly->mSelectedFace, corner);
    EXPECT_TRUE(poly->mSelectedFace && poly->mSelectedFace->IsVert());
}

// In Select Faces/Vertices mode a plain click selects what it lands on; a plain drag turns the model
// and leaves the selection alone.
TEST_F(PickingGuiTest, APlainClickSelectsAndAPlainDragOnlyTurns)
{
    Poly* poly = OpenModel("3.3.3.3.3");
    ASSERT_NE(poly, nullptr);
    poly->ClearSelection();
    FaceVert* face = poly->mFaces.GetNth(5);
    LookAt(mPane, face->mCentre);
    wxUIActionSimulator sim;
    sim.MouseMove(Screen(ClientPixel(mPane, *poly, face->mCentre)));
    Pump();
    sim.MouseClick(wxMOUSE_BTN_LEFT);
    EXPECT_TRUE(PumpEventsUntil([&] { return poly->mSelectedFace == face; })) << "the click selected nothing";
    EXPECT_NE(mScripted.services.statusText.find("Selected base face 6"), std::string::npos)
        << mScripted.services.statusText;
    sim.MouseMove(Screen(wxPoint(4, 4)));
    Pump();

    // A drag from a neighbouring face.
    Transform3D before;
    mPane->GetCameraTransform(before);
    const FaceVert* other = face->mNeighbours[0];
    ASSERT_NE(other, nullptr);
    const wxPoint start = ClientPixel(mPane, *poly, other->mCentre);
    sim.MouseMove(Screen(start));
    Pump();
    sim.MouseDown(wxMOUSE_BTN_LEFT);
    Pump();
    for (int step = 1; step <= 4; ++step)
    {
        sim.MouseMove(Screen(wxPoint(start.x + 12 * step, start.y + 3 * step)));
        Pump();
    }
    sim.MouseUp(wxMOUSE_BTN_LEFT);
    Pump();
    Transform3D after;
    mPane->GetCameraTransform(after);
    double turned = 0.0;
    for (int i = 0; i < 9; ++i)
        turned += std::fabs(after.m.m[i] - before.m.m[i]);
    EXPECT_GT(turned, 0.05) << "the drag did not turn the model";
    EXPECT_EQ(poly->mSelectedFace, face);
    sim.MouseMove(Screen(wxPoint(4, 4)));
    Pump();
}

// The pointer can fly from press to release with no motion reaching the pane between them (a busy
// pane, a quick flick): a release far from the press still ends a drag, and picks nothing where it
// lands. Pressed and released in one place, the same events select.
TEST_F(PickingGuiTest, AReleaseFarFromThePressSelectsNothing)
{
    Poly* poly = OpenModel("3.3.3.3.3");
    ASSERT_NE(poly, nullptr);
    FaceVert* face = poly->mFaces.GetNth(5);
    LookAt(mPane, face->mCentre);
    const wxPoint centre = ClientPixel(mPane, *poly, face->mCentre);
    wxWindow* canvas = mPane->GetCanvas();
    auto send = [&](wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetEventObject(canvas);
        event.SetId(canvas->GetId());
        event.SetPosition(at);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN);
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    const struct
    {
        wxPoint press;
        bool selects;
    } cases[] = {{centre, true}, {centre + wxPoint(2, -3), true}, {centre + wxPoint(70, 20), false},
                 {centre - wxPoint(0, 40), false}};
    for (const auto& c : cases)
    {
        poly->ClearSelection();
        send(wxEVT_LEFT_DOWN, c.press);
        send(wxEVT_LEFT_UP, centre);
        Pump();
        EXPECT_EQ(poly->mSelectedFace == face, c.selects)
            << "pressed at " << c.press.x - centre.x << "," << c.press.y - centre.y << " from where released";
    }
}

TEST_F(PickingGuiTest, PaintingColoursAFaceTypeInOneUndoStep)
{
    Poly* poly = OpenModel("Cuboctahedron");
    ASSERT_NE(poly, nullptr);
    FaceVert* triangle = nullptr;
    FaceVert* square = nullptr;
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
    {
        if (f->mNumSides == 3 && !triangle)
            triangle = f;
        if (f->mNumSides == 4 && !square)
            square = f;
    }
    ASSERT_TRUE(triangle && square);
    poly->SelectElement(triangle, false);
    const ColorRGB paint{0.8f, 0.2f, 0.4f};
    triangle->mColor = paint;
    triangle->mBackColor = paint;
    std::vector<ColorRGB> colors;
    for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        colors.push_back(f->mColor);
    const int steps = GetUndoStepCount();

    RunCommand(kCmdModeColorFaces);
    ASSERT_EQ(GetMouseMode(), kMouseModeColorFaces);
    LookAt(mPane, square->mCentre);
    ClickWith(mPane, WXK_SHIFT, ClientPixel(mPane, *poly, square->mCentre), wxMOUSE_BTN_LEFT,
              [&] { return square->mColor.r == paint.r; });
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    int painted = 0;
    for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
    {
        const bool same = f->mColor.r == paint.r && f->mColor.g == paint.g && f->mColor.b == paint.b;
        if (f->mNumSides == 4)
        {
            EXPECT_TRUE(same) << "square " << f->mIndex;
            painted += same;
        }
        else if (f != triangle)
        {
            EXPECT_EQ(f->mColor.r, colors[size_t(f->mIndex)].r) << "triangle " << f->mIndex;
        }
    }
    EXPECT_EQ(painted, 6);

    // Ctrl+Z from the keyboard brings every colour back.
    wxTheApp->ProcessIdle();
    wxUIActionSimulator sim;
    sim.Char('z', wxMOD_CONTROL);
    EXPECT_TRUE(PumpEventsUntil([&] { return GetUndoStepCount() == steps || square->mColor.r != paint.r; }));
    for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
    {
        EXPECT_NEAR(f->mColor.r, colors[size_t(f->mIndex)].r, 1.0 / 255) << f->mIndex;
        EXPECT_NEAR(f->mColor.g, colors[size_t(f->mIndex)].g, 1.0 / 255) << f->mIndex;
        EXPECT_NEAR(f->mColor.b, colors[size_t(f->mIndex)].b, 1.0 / 255) << f->mIndex;
    }
}

namespace
{
// Every face's and vertex's colours, hidden mark and opacity, then every edge's colour and hidden mark.
struct Look3D
{
    std::vector<uint32_t> colors;
    std::vector<uint32_t> hidden;
    std::vector<float> opacities;
    bool operator==(const Look3D&) const = default;
};

Look3D LookOf(Poly& poly)
{
    Look3D look;
    for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
        for (FaceVert* e = list->mFirst; e; e = e->mNext)
        {
            look.colors.push_back(ColorToRGB(e->mColor));
            look.colors.push_back(ColorToRGB(e->mBackColor));
            look.hidden.push_back(e->mFlags & FaceVert::kHidden);
            look.opacities.push_back(e->mOpacity);
        }
    for (int i = 0; i < poly.mNumEdges; ++i)
    {
        look.colors.push_back(ColorToRGB(poly.mEdges[i].mColor));
        look.hidden.push_back(poly.mEdges[i].mFlags & Edge::kHidden);
    }
    return look;
}
}  // namespace

// The road of a user colouring and hiding faces: a face coloured, Ctrl+H hides a square, the
// Color/Hide Faces mode hides another like it and paints the squares like the coloured face. Each is
// one step, named in the Edit menu; Ctrl+Z goes back step by step to the model as it was before
// each, Ctrl+R forward again, and all the way back is the model a fresh open gives.
TEST_F(PickingGuiTest, HidingAndPaintingAreUndoneAndRedoneStepByStep)
{
    Poly* poly = OpenModel("Cuboctahedron");
    ASSERT_NE(poly, nullptr);
    ClearUndoList();
    FaceVert* triangle = nullptr;
    std::vector<FaceVert*> squares;
    for (FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
    {
        if (f->mNumSides == 3 && !triangle)
            triangle = f;
        if (f->mNumSides == 4)
            squares.push_back(f);
    }
    ASSERT_TRUE(triangle && squares.size() == 6);
    FaceVert* hiddenByKey = squares[0];
    FaceVert* hiddenByPaint = squares[1];
    FaceVert* painted = squares[2];
    const auto undoLabel = [this] {
        mFrame->GetMenuBar()->UpdateMenus();
        return mFrame->GetMenuBar()->FindItem(kCmdUndo)->GetItemLabel().utf8_string();
    };
    const auto press = [](char key, const std::function<bool()>& done) {
        wxTheApp->ProcessIdle();
        wxUIActionSimulator sim;
        sim.Char(key, wxMOD_CONTROL);
        return PumpEventsUntil(done);
    };
    const auto hidden = [](const FaceVert* f) { return (f->mFlags & FaceVert::kHidden) != 0; };
    constexpr uint32_t kPaint = 0x336699;  // in no scheme
    std::vector<Look3D> looks{LookOf(*poly)};
    std::vector<std::string> labels;
    mPane->GetCanvas()->SetFocus();
    Pump();

    poly->SelectElement(triangle, false);
    mScripted.services.PushAnswer(int(kPaint));
    RunCommand(kCmdSetSingleFaceColor);
    ASSERT_EQ(ColorToRGB(triangle->mColor), kPaint);
    looks.push_back(LookOf(*poly));
    labels.push_back(undoLabel());

    poly->SelectElement(hiddenByKey, false);
    EXPECT_TRUE(press('h', [&] { return hidden(hiddenByKey); })) << "Ctrl+H";
    looks.push_back(LookOf(*poly));
    labels.push_back(undoLabel());

    RunCommand(kCmdModeColorFaces);
    ASSERT_EQ(GetMouseMode(), kMouseModeColorFaces);
    ASSERT_EQ(poly->GetSelectedFace(), hiddenByKey);
    LookAt(mPane, hiddenByPaint->mCentre);
    ClickWith(mPane, WXK_CONTROL, ClientPixel(mPane, *poly, hiddenByPaint->mCentre), wxMOUSE_BTN_LEFT,
              [&] { return hidden(hiddenByPaint); });
    looks.push_back(LookOf(*poly));
    labels.push_back(undoLabel());

    poly->SelectElement(triangle, false);
    LookAt(mPane, painted->mCentre);
    ClickWith(mPane, WXK_SHIFT, ClientPixel(mPane, *poly, painted->mCentre), wxMOUSE_BTN_LEFT,
              [&] { return ColorToRGB(painted->mColor) == kPaint; });
    for (const FaceVert* square : squares)
        EXPECT_EQ(ColorToRGB(square->mColor), kPaint) << "square " << square->mIndex;
    looks.push_back(LookOf(*poly));
    labels.push_back(undoLabel());

    EXPECT_EQ(GetUndoStepCount(), 4);
    const std::vector<std::string> named = {"&Undo Color Change\tCtrl+Z", "&Undo Show/Hide\tCtrl+Z",
                                            "&Undo Show/Hide\tCtrl+Z", "&Undo Color Change\tCtrl+Z"};
    EXPECT_EQ(labels, named);
    for (size_t i = 1; i < looks.size(); ++i)
        ASSERT_NE(looks[i], looks[i - 1]) << "step " << i << " changed nothing";

    for (size_t i = looks.size() - 1; i > 0; --i)
    {
        SCOPED_TRACE("undo of step " + std::to_string(i));
        EXPECT_TRUE(press('z', [&] { return LookOf(*poly) == looks[i - 1]; }));
        EXPECT_EQ(LookOf(*poly), looks[i - 1]);
    }
    for (size_t i = 1; i < looks.size(); ++i)
    {
        SCOPED_TRACE("redo of step " + std::to_string(i));
        EXPECT_TRUE(press('r', [&] { return LookOf(*poly) == looks[i]; }));
        EXPECT_EQ(LookOf(*poly), looks[i]);
    }
    for (size_t i = looks.size() - 1; i > 0; --i)
        press('z', [&] { return LookOf(*poly) == looks[i - 1]; });
    const Look3D undone = LookOf(*poly);

    Poly* fresh = OpenModel("Cuboctahedron");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(LookOf(*fresh), undone);
}

TEST_F(PickingGuiTest, TheModeItemsAndSelectNoneFollowTheirState)
{
    Poly* poly = OpenModel("3.3.3.3.3");
    ASSERT_NE(poly, nullptr);
    const auto enabled = [this](int id) {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        return update.GetEnabled();
    };
    EXPECT_FALSE(enabled(kCmdSelectNone));
    poly->SelectElement(poly->mFaces.mFirst, false);
    EXPECT_TRUE(enabled(kCmdSelectNone));
    RunCommand(kCmdSelectNone);
    EXPECT_EQ(poly->mSelectedFace, nullptr);
    EXPECT_FALSE(enabled(kCmdSelectNone));

    RunCommand(kCmdModeIdentify);
    EXPECT_EQ(GetMouseMode(), kMouseModeIdentify);
    EXPECT_NE(mPane->GetMessage().find("IDENTIFICATION MODE"), std::string::npos);
    wxUpdateUIEvent check(kCmdModeIdentify);
    check.SetEventObject(mFrame);
    mFrame->ProcessWindowEvent(check);
    EXPECT_TRUE(check.GetChecked());
    RunCommand(kCmdModeSelect);
    EXPECT_EQ(GetMouseMode(), kMouseModeSelect);
}

// A text goes on what the user selected: with nothing selected Ctrl+T is greyed and does nothing; the face
// Identification Mode names "Selected" is the one Ctrl+T edits.
TEST_F(PickingGuiTest, TextsGoOnlyOnTheSelection)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    const auto enabled = [this](int id) {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        return update.GetEnabled();
    };
    poly->ClearSelection();
    // Greyed, not offered as if it would act.
    EXPECT_FALSE(enabled(kCmdEditElementText));
    EXPECT_FALSE(mDocument->EditElementText());
    EXPECT_EQ(mScripted.services.CountCalls("Prompt"), 0);
    for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        EXPECT_TRUE(!f->GetText() || !*f->GetText());

    CPolyView::SetMouseMode(kMouseModeIdentify);
    FaceVert* face = poly->mFaces.GetNth(3);
    LookAt(mPane, face->mCentre);
    ClickWith(mPane, WXK_SHIFT, ClientPixel(mPane, *poly, face->mCentre), wxMOUSE_BTN_LEFT,
              [&] { return poly->mSelectedElement == face; });
    EXPECT_EQ(mScripted.services.statusText.rfind("Selected ", 0), 0u) << mScripted.services.statusText;
    EXPECT_TRUE(enabled(kCmdEditElementText));
    mScripted.services.PushText("Front");
    ASSERT_TRUE(mDocument->EditElementText());
    EXPECT_STREQ(face->GetText(), "Front");
}

TEST_F(PickingGuiTest, FacetingModeDrawsAFacetThroughTheVerticesClicked)
{
    Poly* poly = OpenModel("3.3.3.3.3");
    ASSERT_NE(poly, nullptr);
    CPolyView::SetMouseMode(kMouseModeFaceting);
    const FaceVert* face = poly->mFaces.GetNth(5);
    LookAt(mPane, face->mCentre);
    const Polygon3D* drawn = poly->mCurrentDrawnPolygon;
    const auto points = [&] { return RingCount(drawn->mRing); };
    for (int k = 0; k < 3; ++k)
    {
        const wxPoint corner = ClientPixel(mPane, *poly, face->mNeighbours[size_t(k)]->mPoint);
        ClickWith(mPane, WXK_SHIFT, corner, wxMOUSE_BTN_LEFT, [&] { return points() == k + 1; });
    }
    ASSERT_EQ(points(), 3);
    // The last corner again takes it back; then it goes in once more.
    const wxPoint last = ClientPixel(mPane, *poly, face->mNeighbours[2]->mPoint);
    ClickWith(mPane, WXK_SHIFT, last, wxMOUSE_BTN_LEFT, [&] { return points() == 2; });
    ClickWith(mPane, WXK_SHIFT, last, wxMOUSE_BTN_LEFT, [&] { return points() == 3; });
    // Shift+right-click accepts the facet: it joins the list and a new polygon is begun.
    ClickWith(mPane, WXK_SHIFT, ClientPixel(mPane, *poly, face->mCentre), wxMOUSE_BTN_RIGHT,
              [&] { return ListCount(poly->mFirstDrawnPolygon) == 2; });
    EXPECT_EQ(poly->mFirstDrawnPolygon, drawn);
    EXPECT_EQ(poly->mCurrentDrawnPolygon->mRing, nullptr);
}

TEST_F(PickingGuiTest, VerticesInThePlaneOfTheFacetBeingDrawnShowEnlarged)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    CPolyView::SetMouseMode(kMouseModeFaceting);
    ElementDisplayOptions& display = GetElementDisplayOptions();
    display.mShowVerts = false;
    display.mVertSize = 3.0f;
    const FaceVert* face = poly->mFaces.mFirst;
    ASSERT_EQ(face->mNumSides, 4);
    LookAt(mPane, face->mCentre);
    // A facet accepted, so that facets exist, then three corners of the front face drawn.
    const auto add = [&](int k) {
        AddRingVert(0.0, 0.0, nullptr, &face->mNeighbours[size_t(k)]->mPoint, poly->mCurrentDrawnPolygon->mRing);
        poly->mCurrentDrawnPolygon->Prepare();
    };
    for (int k = 0; k < 4; ++k)
        add(k);
    poly->CloseDrawnPolygon(false, false);
    poly->UpdateFacetedPoly();
    for (int k = 0; k < 3; ++k)
        add(k);
    // The fourth corner is in the facet's plane but not on it: only the marking draws it, in the
    // in-plane colour at the vertex size plus two.
    const wxPoint fourth = ClientPixel(mPane, *poly, face->mNeighbours[3]->mPoint);
    const auto greenAround = [&](const PaneFrame& frame) {
        int n = 0;
        const int y = frame.height - 1 - fourth.y;
        for (int yy = y - 8; yy <= y + 8; ++yy)
            for (int xx = fourth.x - 8; xx <= fourth.x + 8; ++xx)
                if (frame.Inside(xx, yy) && frame.At(xx, yy)[0] < 40 && frame.At(xx, yy)[1] > 215 &&
                    frame.At(xx, yy)[2] < 40)
                    ++n;
        return n;
    };
    const int marked = greenAround(DrawAndRead(mPane));
    EXPECT_GE(marked, 16);  // a point 5 pixels across, not 3
    EXPECT_LE(marked, 36);
    // A vertex off the plane is not marked: a facet in the plane through the back face.
    poly->mCurrentDrawnPolygon->Clear();
    const FaceVert* back = nullptr;
    for (const FaceVert* f = poly->mFaces.mFirst; f; f = f->mNext)
        if (Vec3Dot(f->mZAxis, face->mZAxis) < -0.5)
            back = f;
    ASSERT_NE(back, nullptr);
    AddRingVert(0.0, 0.0, nullptr, &back->mNeighbours[0]->mPoint, poly->mCurrentDrawnPolygon->mRing);
    AddRingVert(0.0, 0.0, nullptr, &back->mNeighbours[1]->mPoint, poly->mCurrentDrawnPolygon->mRing);
    AddRingVert(0.0, 0.0, nullptr, &back->mNeighbours[2]->mPoint, poly->mCurrentDrawnPolygon->mRing);
    poly->mCurrentDrawnPolygon->Prepare();
    EXPECT_EQ(greenAround(DrawAndRead(mPane)), 0);
}

TEST_F(PickingGuiTest, LeavingFacetingModeForgetsTheFacetBeingDrawn)
{
    Poly* poly = OpenModel("3.3.3.3.3");
    ASSERT_NE(poly, nullptr);
    RunCommand(kCmdModeFaceting);
    ASSERT_EQ(GetMouseMode(), kMouseModeFaceting);
    const FaceVert* face = poly->mFaces.GetNth(5);
    LookAt(mPane, face->mCentre);
    const auto points = [&] { return RingCount(poly->mCurrentDrawnPolygon->mRing); };
    for (int k = 0; k < 2; ++k)
        ClickWith(mPane, WXK_SHIFT, ClientPixel(mPane, *poly, face->mNeighbours[size_t(k)]->mPoint), wxMOUSE_BTN_LEFT,
                  [&] { return points() == k + 1; });
    ASSERT_EQ(points(), 2);
    // Another mode: the half-drawn facet goes, the accepted list stays as it was.
    RunCommand(kCmdModeSelect);
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(ListCount(poly->mFirstDrawnPolygon), 1);
    // Without points there is nothing to forget: a mode change leaves the empty polygon alone.
    RunCommand(kCmdModeFaceting);
    RunCommand(kCmdModeSelect);
    EXPECT_EQ(points(), 0);
}

namespace
{
// The corners of a face of the faceted polyhedron, and their mean.
Vec3D FacetedFaceCentre(const Poly& poly, int f)
{
    const SimpleFace& face = poly.mFacetedModel->mFaces[f];
    Vec3D sum;
    for (int k = 0; k < face.mNum; ++k)
        Vec3AddTo(sum, face.GetVert(k)->mPos);
    Vec3Scale(sum, sum, 1.0 / face.mNum);
    return sum;
}
}  // namespace

// The Preview Faceting pane of the icosahedron with one of its own faces drawn as a facet: every
// facet is a face of the icosahedron, so the one under the point is the one whose centre it is.
TEST_F(PickingGuiTest, ShiftClickInTheFacetingPreviewMakesAFacetCurrent)
{
    Poly* poly = OpenModel("3.3.3.3.3");
    ASSERT_NE(poly, nullptr);
    mPane->SetViewType(kViewTypeFacetPreview, false);
    // One face of the model drawn as a facet, and the faceting rebuilt from it as a file gives it.
    const FaceVert* model = poly->mFaces.mFirst;
    for (int k = 0; k < model->mNumSides; ++k)
        poly->AddFacetVertex(model->mNeighbours[size_t(k)]->mPoint);
    poly->CloseDrawnPolygon(true, false);
    GetShownStellation(*poly)->mFaceting.SetFromDrawnFacets();
    poly->UpdateFacetedPoly();
    ASSERT_NE(poly->mFacetedModel, nullptr);
    ASSERT_EQ(poly->mFacetedModel->mNumFaces, 20);
    ASSERT_NE(GetShownStellation(*poly)->mFaceting.mFirstFacet, nullptr);
    for (const int f : {3, 17})
    {
        SCOPED_TRACE(f);
        const Vec3D centre = FacetedFaceCentre(*poly, f);
        LookAt(mPane, centre);
        mScripted.services.statusText.clear();
        ClickWith(mPane, WXK_SHIFT, ClientPixel(mPane, *poly, centre), wxMOUSE_BTN_LEFT,
                  [&] { return poly->mCurrentFacet == f; });
        EXPECT_EQ(poly->mCurrentFacet, f);
        // The facet it came from is described.
        EXPECT_EQ(mScripted.services.statusText, GetShownStellation(*poly)->mFaceting.mFirstFacet->Describe());
    }
}

// The Faceting Diagram of a vertex of the icosahedron faceted as the great dodecahedron: five facet
// lines pass round the vertex; Shift+click on one makes its facet current, and the title-bar arrows
// step the faceting.
TEST_F(PickingGuiTest, FacetingDiagramShowsTheFacetsRoundTheVertexAndPicksThem)
{
    Poly* poly = OpenModel("3.3.3.3.3");
    ASSERT_NE(poly, nullptr);
    FaceVert* vertex = poly->mVerts.mFirst;
    // The pentagon through the five neighbours of another vertex.
    const FaceVert* far = poly->mVerts.GetNth(5);
    for (int k = 0; k < far->mNumSides; ++k)
    {
        // A vertex's neighbours are its faces; each face's corner after far walks round far.
        const FaceVert* face = far->mNeighbours[size_t(k)];
        const int at = FaceVert::FindNeighbour(face, far, -1);
        poly->AddFacetVertex(face->mNeighbours[size_t((at + 1) % face->mNumSides)]->mPoint);
    }
    ASSERT_EQ(RingCount(poly->mCurrentDrawnPolygon->mRing), 5);
    poly->CloseDrawnPolygon(true, false);
    poly->UpdateFacetedPoly();
    ASSERT_NE(poly->mFacetedModel, nullptr);
    ASSERT_EQ(poly->mFacetedModel->mNumFaces, 12);

    mPane->SetViewType(kViewTypeFacetDiagram, false);
    poly->GetSide(true).mSelectedFace = vertex;
    mPane->RequestFit(1);
    const PaneFrame frame = DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetDiagramCaption(), "Vertex type 1 of 1.  Vertex 1 of 12.");
    EXPECT_EQ(mPane->GetMessage(), "");

    // The middle of a facet line: the corners before and after the vertex in one face through it.
    int face = -1;
    Vec2D a, b;
    const Transform3D toDiagram = vertex->GetWorldToLocal(false);
    for (int f = 0; f < poly->mFacetedModel->mNumFaces && face < 0; ++f)
    {
        const SimpleFace& sf = poly->mFacetedModel->mFaces[f];
        for (int k = 0; k < sf.mNum; ++k)
            if (Vec3Equal(sf.GetVert(k)->mPos, vertex->mPoint, 1e-9))
            {
                vertex->ProjectPoint(sf.GetVert((k + sf.mNum - 1) % sf.mNum)->mPos, false, toDiagram, a);
                vertex->ProjectPoint(sf.GetVert((k + 1) % sf.mNum)->mPos, false, toDiagram, b);
                face = f;
            }
    }
    ASSERT_GE(face, 0);
    Vec3D window;
    mPane->ProjectToWindow(window, Vec3D{(a.x + b.x) / 2, (a.y + b.y) / 2, 0.0});
    const wxPoint middle(int(std::lround(window.x)), int(std::lround(window.y)));
    // Something is drawn there: the facet's line.
    EXPECT_GT(Brightness(frame, middle), 0);
    ClickWith(mPane, WXK_SHIFT, middle, wxMOUSE_BTN_LEFT, [&] { return poly->mCurrentFacet == face; });
    EXPECT_EQ(poly->mCurrentFacet, face);

    // The cross deletes the selected facet's polygon; without a selection it says how to select one.
    EXPECT_FALSE(mPane->OnTitleButton(0, kTitleCancel, 0));
    EXPECT_EQ(ListCount(poly->mFirstDrawnPolygon), 1);
    EXPECT_EQ(poly->mCurrentFacet, -1);
    mPane->OnTitleButton(0, kTitleCancel, 0);
    EXPECT_NE(mPane->GetMessage().find("To delete an existing facet"), std::string::npos);

    // The forward arrow searches the first faceting under the criteria in force.
    mPane->OnTitleButton(0, kTitleNextFaceting, 0);
    EXPECT_GT(ListCount(poly->mFirstDrawnPolygon), 1);
    poly->UpdateFacetedPoly();
    ASSERT_NE(poly->mFacetedModel, nullptr);
    const int faces = poly->mFacetedModel->mNumFaces;

    // The make-model button makes the faceted polyhedron the model.
    EXPECT_TRUE(mPane->OnTitleButton(0, kTitleMakeBase, 0));
    const Poly* made = GetCurrentPoly();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mFaces.mCount, faces);
    ASSERT_NE(made->GetBaseName(), nullptr);
    EXPECT_EQ(std::string(made->GetBaseName()), "Faceted Icosahedron");
}
}  // namespace picking_gui_test
