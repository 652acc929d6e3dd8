// The measurement mode in a model pane, clicked as the user does: two adjacent faces of the
// dodecahedron give the dihedral angle on the status bar, the pane shows the items, and the
// centre button measures from the origin.

#include "PaneFixture.h"
#include "kernel/PickedPoints.h"
#include "kernel/Transform3D.h"
#include "kernel/UnitSettings.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "operations/Measurement.h"
#include "platform/CommandIds.h"
#include "view/TitleButtons.h"

#include <wx/uiaction.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

namespace measurement_pane_test
{
namespace
{
class MeasurementPaneTest : public PaneFixture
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
        mAngleMode = GetUnitSettings().GetAngleMode();
        mScale = GetUnitSettings().GetScale();
        GetUnitSettings().SetAngleMode(kAngleDegrees);
        GetUnitSettings().SetScale(1.0, false);
    }

    void TearDown() override
    {
        if (!IsSkipped())
        {
            CPolyView::SetMouseMode(kMouseModeSelect);
            GetUnitSettings().SetAngleMode(mAngleMode);
            GetUnitSettings().SetScale(mScale, false);
            ResetMeasurement();
        }
        PaneFixture::TearDown();
    }

    // A point of the face a little way from its centre towards a corner: inside the face, clear
    // of the other face's edge.
    static Vec3D InsideFace(const FaceVert& face)
    {
        Vec3D p;
        Vec3Midpoint(p, face.mCentre, face.mNeighbours[0]->mPoint);
        Vec3Midpoint(p, p, face.mCentre);
        return p;
    }

    CPolyView* mPane = nullptr;
    int mAngleMode = 0;
    double mScale = 1.0;
};

bool SharesAnEdge(const FaceVert& a, const FaceVert& b)
{
    int shared = 0;
    for (int i = 0; i < a.mNumSides; ++i)
        for (int j = 0; j < b.mNumSides; ++j)
            shared += a.mNeighbours[size_t(i)] == b.mNeighbours[size_t(j)];
    return shared == 2;
}
}  // namespace

// Compares pixels the help text may cover: depends on the test fonts pinned by tests/support/fonts.conf.
TEST_F(MeasurementPaneTest, TwoAdjacentFacesOfTheDodecahedronGiveTheDihedralAngle)
{
    Poly* poly = OpenModel("5.5.5");
    ASSERT_NE(poly, nullptr);
    FaceVert* first = poly->mFaces.mFirst;
    FaceVert* second = nullptr;
    for (FaceVert* f = first->mNext; f && !second; f = f->mNext)
        if (SharesAnEdge(*first, *f))
            second = f;
    ASSERT_NE(second, nullptr);

    RunCommand(kCmdModeMeasure);
    ASSERT_EQ(GetMouseMode(), kMouseModeMeasure);
    EXPECT_EQ(mPane->GetMessage().rfind("MEASUREMENT MODE\nMeasure distance and angle between items\nItems can be "
                                        "points, lines or planes",
                                        0),
              0u)
        << mPane->GetMessage();
    EXPECT_EQ(mScripted.services.statusText, "");

    Vec3D between;
    Vec3Midpoint(between, first->mCentre, second->mCentre);
    LookAt(mPane, between);
    const wxPoint a = ClientPixel(mPane, *poly, InsideFace(*first));
    const wxPoint b = ClientPixel(mPane, *poly, InsideFace(*second));
    const Frame before = DrawAndRead(mPane);

    // Shift+click: a new item of the face's corners; the help goes at the first pick.
    ClickWith(mPane, WXK_SHIFT, a, wxMOUSE_BTN_LEFT, [] { return GetPickedSets()[0].mCount == 3; });
    EXPECT_EQ(mPane->GetMessage(), "");
    EXPECT_EQ(mScripted.services.statusText, "");
    ClickWith(mPane, WXK_SHIFT, b, wxMOUSE_BTN_LEFT, [] { return GetPickedSets()[1].mCount == 3; });
    EXPECT_EQ(GetPickedSets()[0].mCount, 3);
    EXPECT_EQ(GetMeasuredDistance(), DBL_MAX);
    EXPECT_NEAR(GetMeasuredAngle(0), std::acos(-1.0 / std::sqrt(5.0)), 1e-9);
    EXPECT_EQ(mScripted.services.statusText, "Items intersect, angle 116.565\xC2\xB0");

    // Each item is filled over its face (screen-door: every other pixel), round the middle of its
    // three points.
    const Frame after = DrawAndRead(mPane);
    for (int s = 0; s < 2; ++s)
    {
        Vec4D middle;
        GetPickedSets()[s].Centroid(middle);
        const wxPoint p = ClientPixel(mPane, *poly, Vec3D{middle.x, middle.y, middle.z});
        int changed = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const int x = p.x + dx, y = after.height - 1 - (p.y + dy);
                const unsigned char* was = before.At(x, y);
                const unsigned char* now = after.At(x, y);
                changed += was[0] != now[0] || was[1] != now[1] || was[2] != now[2];
            }
        EXPECT_GE(changed, 8) << s;
    }

    // Leaving the mode and coming back keeps the items and shows the measurement again.
    CPolyView::SetMouseMode(kMouseModeSelect);
    mScripted.services.statusText.clear();
    CPolyView::SetMouseMode(kMouseModeMeasure);
    EXPECT_EQ(mScripted.services.statusText, "Items intersect, angle 116.565\xC2\xB0");

    // The centre button adds the origin as a point: its distance from the second face's plane.
    mPane->DefineTitleButtons();
    EXPECT_FALSE(mPane->OnTitleButton(0, kTitleCentre, 0));
    EXPECT_EQ(GetPickedSets()[0].mCount, 1);
    EXPECT_NEAR(GetMeasuredDistance(), Vec3Length(second->mCentre), 1e-9);
    EXPECT_EQ(mScripted.services.statusText.rfind("Measured distance is ", 0), 0u);
}

TEST_F(MeasurementPaneTest, ANewModelClearsTheItems)
{
    ASSERT_NE(OpenModel("5.5.5"), nullptr);
    CPolyView::SetMouseMode(kMouseModeMeasure);
    mPane->OnTitleButton(0, kTitleCentre, 0);
    EXPECT_EQ(GetPickedSets()[0].mCount, 1);
    ASSERT_NE(OpenModel("Cube"), nullptr);
    EXPECT_EQ(GetPickedSets()[0].mCount, 0);
    // Outside the measurement mode the centre button does not measure.
    CPolyView::SetMouseMode(kMouseModeSelect);
    mPane->OnTitleButton(0, kTitleCentre, 0);
    EXPECT_EQ(GetPickedSets()[0].mCount, 0);
}
}  // namespace measurement_pane_test
