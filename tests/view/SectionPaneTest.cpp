// The Cross-Section pane of a 3D model: the filled section of the icosahedron, its outline without
// fill, and the same section traced on a model pane. The Morph Duals panes of the cube.
#include "PaneFixture.h"
#include "kernel/MouseThrow.h"
#include "kernel/PickedPoints.h"
#include "kernel/RenderSettings.h"
#include "model/Edge.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/SectionPolygon.h"
#include "model/SectionSettings.h"
#include "operations/Measurement.h"
#include "platform/CommandIds.h"
#include "view/TitleButtons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace section_pane_test
{
namespace
{
class SectionPaneTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mSettings = GetSectionSettings();
        mPoly = OpenModel("Icosahedron");
        ASSERT_NE(mPoly, nullptr);
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
        GetSceneParameters().sliceMatrix.SetIdentity();
        GetSceneParameters().sliceRatio = 0.5;
    }
    void TearDown() override
    {
        GetSectionSettings() = mSettings;
        PaneFixture::TearDown();
    }

    wxPoint ClientOf(double x, double y) const
    {
        Vec2D p;
        mPane->WorldToClient2D(p, x, y);
        return wxPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }
    // The pixel differs from the pane's corner, which shows the background.
    static bool Lit(const PaneFrame& frame, wxPoint client)
    {
        const unsigned char* p = frame.At(client.x, frame.height - 1 - client.y);
        const unsigned char* b = frame.At(2, 2);
        return std::abs(p[0] - b[0]) + std::abs(p[1] - b[1]) + std::abs(p[2] - b[2]) > 12;
    }
    static double LoopRadius(const SectionPolygon& p)
    {
        double r = 0.0;
        for (int i = 0; i < p.mNumPoints; ++i)
            r = std::max(r, std::hypot(p.mPoints[i].x, p.mPoints[i].y));
        return r;
    }

    SectionSettings mSettings;
    Poly* mPoly = nullptr;
    CPolyView* mPane = nullptr;
};

TEST_F(SectionPaneTest, TheSectionIsFilledOrOutlinedAndFitsThePane)
{
    mPane->SetViewType(kViewTypeSlice, false);
    EXPECT_STREQ(mPane->GetPlaceholderText(), "");
    PaneFrame frame = DrawAndRead(mPane);
    EXPECT_EQ(mPane->GetPendingFit(), 0);
    ASSERT_NE(mPoly->mSectionPolygons, nullptr);
    // Through the centre: the middle of the section is filled, the pane's corner is not.
    EXPECT_TRUE(Lit(frame, ClientOf(0.0, 0.0)));
    double left = 0, bottom = 0, right = 0, top = 0;
    ASSERT_TRUE(mPane->GetDiagramExtent(left, bottom, right, top));
    EXPECT_LT(left, 0.0);
    EXPECT_GT(right, 0.0);

    // Fill off: the outline alone, the middle empty.
    SetSectionFill(mPoly, false);
    mPoly->InvalidateCrossSection();
    frame = DrawAndRead(mPane);
    EXPECT_FALSE(Lit(frame, ClientOf(0.0, 0.0)));
    const SectionPolygon* loop = mPoly->mSectionPolygons;
    ASSERT_NE(loop, nullptr);
    const Vec3D& p = loop->mPoints[0];
    const Vec3D& q = loop->mPoints[1];
    bool outlined = false;
    const wxPoint mid = ClientOf((p.x + q.x) / 2, (p.y + q.y) / 2);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            outlined = outlined || Lit(frame, wxPoint(mid.x + dx, mid.y + dy));
    EXPECT_TRUE(outlined);
}

TEST_F(SectionPaneTest, SegmentsCarryTheirFaceNumbersInTheTitleColour)
{
    mPane->SetViewType(kViewTypeSlice, false);
    SetSectionFill(mPoly, false);
    mPoly->InvalidateCrossSection();
    const float kTitle[3] = {1.0f, 0.5f, 0.0f};
    std::copy(kTitle, kTitle + 3, GetRenderSettings().sceneTextColor);
    const auto titlePixels = [&](const PaneFrame& frame) {
        const unsigned char c[3] = {255, 128, 0};
        int n = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                n += std::abs(frame.At(x, y)[0] - c[0]) <= 8 && std::abs(frame.At(x, y)[1] - c[1]) <= 8 &&
                     std::abs(frame.At(x, y)[2] - c[2]) <= 8;
        return n;
    };
    ElementDisplayOptions& display = GetElementDisplayOptions();
    display.mDiagnosticLabelFlags = 0;
    const int without = titlePixels(DrawAndRead(mPane));
    display.mDiagnosticLabelFlags = kDiagnosticFaceNumbers | kDiagnosticFaceTypeNumbers;
    const PaneFrame frame = DrawAndRead(mPane);
    const int with = titlePixels(frame);
    ASSERT_NE(mPoly->mSectionPolygons, nullptr);
    // A label of a few digits at each segment's middle.
    EXPECT_GT(with, without + 20 * mPoly->mSectionPolygons->mNumPoints);
    const SectionPolygon* loop = mPoly->mSectionPolygons;
    const Vec3D& p = loop->mPoints[0];
    const Vec3D& q = loop->mPoints[1];
    const wxPoint mid = ClientOf((p.x + q.x) / 2, (p.y + q.y) / 2);
    const unsigned char title[3] = {255, 128, 0};
    EXPECT_TRUE(frame.NearColor(mid.x, frame.height - 1 - mid.y, 20, title, 8));
}

TEST_F(SectionPaneTest, MeasuredItemFirstCutsAcrossTheItemThroughItsFirstPoint)
{
    ResetMeasurement();
    RunCommand(kCmdSectionMeasuredFirst);
    const ScriptedServices::Call* info = mScripted.services.LastCall("MessageBox");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text, "Before selecting this menu item, please define a point,\nline or plane using "
                          "Measurement Mode.\n\nTo enter Measurement Mode, use\n\"Measurement Mode\"\nor its "
                          "matching toolbar button.");
    EXPECT_EQ(GetSceneParameters().sliceRatio, 0.5);

    // A point half-way to a vertex: across the vertex's direction, a quarter of the way down from
    // the vertex to the opposite one (the depth runs from the top).
    const FaceVert* vert = mPoly->mVerts.mFirst;
    ASSERT_NE(vert, nullptr);
    Vec4D half{vert->mPoint.x / 2, vert->mPoint.y / 2, vert->mPoint.z / 2, 0.0};
    UpdateMeasurement(GetCurrentPoly(), half, 0);
    RunCommand(kCmdSectionMeasuredFirst);
    Vec3D expected = vert->mPoint;
    Vec3Normalize(expected);
    Vec4D normal;
    GetSceneParameters().sliceMatrix.GetColumn(normal, 2);
    EXPECT_TRUE(Vec3Equal(Vec3D{normal.x, normal.y, normal.z}, expected, 1e-12));
    EXPECT_NEAR(GetSceneParameters().sliceRatio, 0.25, 1e-12);
    ResetMeasurement();
}

TEST_F(SectionPaneTest, ModelPanesTraceTheSectionWhenAsked)
{
    GetViewDisplayOptions().sectionDisplayMode = 2;
    mPane->SetViewType(kViewTypePoly, false);
    DrawAndRead(mPane);
    ASSERT_NE(mPoly->mSectionPolygons, nullptr);
    // Any plane through the centre cuts the icosahedron in one loop.
    int loops = 0;
    for (const SectionPolygon* p = mPoly->mSectionPolygons; p; p = p->mNext)
        ++loops;
    EXPECT_EQ(loops, 1);
    // A new depth is traced at the next drawing.
    const double before = LoopRadius(*mPoly->mSectionPolygons);
    GetSceneParameters().sliceRatio = 0.02;
    DrawAndRead(mPane);
    ASSERT_NE(mPoly->mSectionPolygons, nullptr);
    EXPECT_LT(LoopRadius(*mPoly->mSectionPolygons), before);
    Vec3D n, u, v;
    double d = 0.0;
    mPoly->GetCrossSectionFrame(n, d, u, v);
    double min = 0.0, max = 0.0;
    EXPECT_NEAR(-d, mPoly->GetCrossSectionRange(min, max), 1e-12);
    EXPECT_NEAR(-d, max - 0.02 * (max - min), 1e-12);
}

TEST_F(SectionPaneTest, ACtrlDragInTheSectionPaneMovesTheOutlineShownOnTheModel)
{
    // Without throws the drag's depth stays where the mouse leaves it.
    GetViewDisplayOptions().sectionDisplayMode = 2;
    mPane->SetViewType(kViewTypePoly, false);
    DrawAndRead(mPane);
    ASSERT_NE(mPoly->mSectionPolygons, nullptr);
    const double centred = LoopRadius(*mPoly->mSectionPolygons);
    const bool throws = MouseThrowsEnabled();
    EnableMouseThrows(false);
    mPane->SetViewType(kViewTypeSlice, false);
    DrawAndRead(mPane);
    wxWindow* canvas = mPane->GetCanvas();
    const auto send = [&](wxEventType type, int x, bool held) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, 250));
        event.SetControlDown(true);
        event.SetLeftDown(held);
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    // 100 pixels to the right: a tenth of the depth.
    send(wxEVT_MOTION, 300, false);
    send(wxEVT_LEFT_DOWN, 300, true);
    for (int x = 320; x <= 400; x += 20)
        send(wxEVT_MOTION, x, true);
    send(wxEVT_LEFT_UP, 400, false);
    EnableMouseThrows(throws);
    EXPECT_NEAR(GetSceneParameters().sliceRatio, 0.6, 1e-12);

    // The model pane traces the section at the new depth.
    mPane->SetViewType(kViewTypePoly, false);
    DrawAndRead(mPane);
    ASSERT_NE(mPoly->mSectionPolygons, nullptr);
    Vec3D n, u, v;
    double d = 0.0;
    mPoly->GetCrossSectionFrame(n, d, u, v);
    double min = 0.0, max = 0.0;
    mPoly->GetCrossSectionRange(min, max);
    EXPECT_NEAR(-d, max - 0.6 * (max - min), 1e-12);
    // Off the centre, the loop is smaller than the one through it.
    EXPECT_LT(LoopRadius(*mPoly->mSectionPolygons), centred - 1e-3);
}

class MorphPaneTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mPoly = OpenModel("Cube");
        ASSERT_NE(mPoly, nullptr);
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
        NewView::SetBackgroundColor(mPane, ColorRGB{0.0f, 0.0f, 0.0f});
        GetSceneParameters().morphRatio = 0.5;
    }
    // The lit pixels of the frame as a mask about the projected centre, turned by a quarter turn:
    // how many lit pixels have no lit partner.
    static int QuarterTurnMismatches(const PaneFrame& frame, int cx, int cy, int radius, int& lit)
    {
        int mismatches = 0;
        lit = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
            {
                if (!frame.Covered(cx + dx, cy + dy))
                    continue;
                ++lit;
                // A pixel on the outline may fall either way: its neighbourhood decides.
                bool partner = false;
                for (int e = -1; e <= 1 && !partner; ++e)
                    for (int f = -1; f <= 1 && !partner; ++f)
                        partner = frame.Covered(cx - dy + e, cy + dx + f);
                mismatches += !partner;
            }
        return mismatches;
    }

    Poly* mPoly = nullptr;
    CPolyView* mPane = nullptr;
};

TEST_F(MorphPaneTest, TruncationHalfWayShowsTheCuboctahedronAndMakesItAModel)
{
    // The library's cube has its 4-fold axes along the coordinate axes.
    ASSERT_NEAR(std::fabs(mPoly->mFaces.mFirst->GetNormal().x) + std::fabs(mPoly->mFaces.mFirst->GetNormal().y) +
                    std::fabs(mPoly->mFaces.mFirst->GetNormal().z),
                1.0, 1e-9);
    mPane->SetViewType(kViewTypeMorphTruncating, false);
    EXPECT_STREQ(mPane->GetPlaceholderText(), "");
    mPane->LookAlong(Vec3D{0, 0, -1}, true);
    const PaneFrame frame = DrawAndRead(mPane);
    int cx = 0, cy = 0;
    ProjectToPixel(mPane, Vec3D{0, 0, 0}, cx, cy);
    ASSERT_TRUE(frame.Inside(cx, cy));
    // The outline reaches the cube's own corners' projection: the cuboctahedron's corners (+-1, +-1, 0).
    const double s = mPoly->mDisplayScale;
    const double half = mPoly->mMidRadius / std::sqrt(2.0);  // half the cube's edge
    int px = 0, py = 0;
    ProjectToPixel(mPane, Vec3D{half * s, half * s, 0.0}, px, py);
    const int radius = std::max(std::abs(px - cx), std::abs(py - cy)) + 4;
    ASSERT_GT(radius, 20);
    int lit = 0;
    const int mismatches = QuarterTurnMismatches(frame, cx, cy, radius, lit);
    EXPECT_GT(lit, radius * radius);  // about (2 x half-extent)^2 of a filled square
    EXPECT_LT(mismatches, lit / 100) << "of " << lit;
    // Not the cube: the square face at the centre faces the viewer, the triangle near a corner of
    // the outline is seen aslant, and lit differently.
    int qx = 0, qy = 0;
    ProjectToPixel(mPane, Vec3D{0.8 * half * s, 0.8 * half * s, 0.0}, qx, qy);
    const unsigned char* centre = frame.At(cx, cy);
    const unsigned char* corner = frame.At(qx, qy);
    EXPECT_TRUE(frame.Covered(qx, qy));
    EXPECT_GT(std::abs(centre[0] - corner[0]) + std::abs(centre[1] - corner[1]) + std::abs(centre[2] - corner[2]), 12);

    // The title button that makes the view's model a model: the cuboctahedron.
    EXPECT_TRUE(mPane->OnTitleButton(0, kTitleMakeBase, 0));
    const Poly* made = GetCurrentPoly();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->mVerts.mCount, 12);
    EXPECT_EQ(made->mEdges.count, 24);
    EXPECT_EQ(made->mFaces.mCount, 14);
}

TEST_F(MorphPaneTest, EveryMorphPaneOfTheCubeDrawsSomethingButTheSnub)
{
    const int kTypes[] = {kViewTypeMorphSizing,      kViewTypeMorphTruncating,  kViewTypeMorphAugmentation,
                          kViewTypeMorphWithRects,   kViewTypeMorphTiltQuads,   kViewTypeMorphTiltTris,
                          kViewTypeMorphViaCompound, kViewTypeMorphViaRectified, kViewTypeMorphViaSnub};
    for (int type : kTypes)
    {
        SCOPED_TRACE(type);
        mPane->SetViewType(type, false);
        const PaneFrame frame = DrawAndRead(mPane);
        int cx = 0, cy = 0;
        ProjectToPixel(mPane, Vec3D{0, 0, 0}, cx, cy);
        // The middle of the pane: the model, except for the snub which draws nothing there.
        const int lit = frame.CountLit(cx - 10, cy - 10, cx + 10, cy + 10);
        if (type == kViewTypeMorphViaSnub)
            EXPECT_EQ(lit, 0);
        else
            EXPECT_EQ(lit, 400);
    }
}
}  // namespace
}  // namespace section_pane_test
