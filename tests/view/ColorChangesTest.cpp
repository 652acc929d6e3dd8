/*
 * Checks what the user is told, and which stored results are dropped, when a model's colours
 * change. Two tests replace colours through Poly and read the message on the active view; the
 * third calls InvalidateModelDisplay directly and looks at flags, info mask and redraw marks.
 * Messages and the info mask carry over between steps, so they are emptied before the step under
 * test.
 */
#include "model/FaceVert.h"
#include "render/KitStyle.h"
#include "view/ColorChanges.h"
#include "view/PaneFixture.h"

#include <string>

namespace color_changes_test
{
namespace
{
class ColorChangesTest : public PaneFixture
{
protected:
    // With no active view this gives an empty string, so a test waiting for a warning fails
    // instead of crashing.
    static std::string ActiveMessage()
    {
        NewView* view = NewView::GetActiveView();
        return view ? view->GetMessage() : std::string();
    }
};

// Red is in the low byte, the order in which ColorToRGB is compared here.
constexpr uint32_t kRed = 0x0000ff;
constexpr uint32_t kBlue = 0xff0000;

TEST_F(ColorChangesTest, ColourChangesInRainbowModeSayTheyCannotBeSeen)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    Pane(0)->Activate(true);
    const uint32_t edgeColor = ColorToRGB(poly->mEdges[0].mColor);

    NewView::ClearMessage(NewView::GetActiveView());
    // The silent case comes first; it also leaves the edges red, so the next replacement has a
    // colour to find.
    poly->ReplaceEdgeColor(kRed, edgeColor);
    EXPECT_EQ(ActiveMessage(), "");

    GetRenderSettings().renderFlags |= RenderSettings::kRainbowColors;
    poly->ReplaceEdgeColor(kBlue, kRed);
    EXPECT_NE(ActiveMessage().find("no visible effect in\n'Rainbow Color Mode'"), std::string::npos)
        << ActiveMessage();

    // Face colours take the same road.
    NewView::ClearMessage(NewView::GetActiveView());
    GetElementDisplayOptions().mColorVertsSameAsDualFace = true;
    const uint32_t vertColor = ColorToRGB(poly->mVerts.mFirst->mColor);
    poly->ReplaceVertexColor(kRed, vertColor);
    EXPECT_NE(ActiveMessage().find("Rainbow Color Mode"), std::string::npos);
}

TEST_F(ColorChangesTest, EdgeColoursHiddenByCylindersSaySo)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    Pane(0)->Activate(true);
    ElementDisplayOptions& options = GetElementDisplayOptions();
    options.mSpheresAndCylinders = true;
    options.mCylinderSwitch = true;
    const uint32_t edgeColor = ColorToRGB(poly->mEdges[0].mColor);

    struct Case
    {
        int material;
        bool warned;
    };
    const Case kCases[] = {{3, true}, {1, false}};
    // Follows the edges' present colour, so that each replacement finds edges to change.
    uint32_t from = edgeColor;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.material);
        options.mCylinderMaterial = c.material;
        NewView::ClearMessage(NewView::GetActiveView());
        // Picks whichever colour the edges do not have, which makes every pass a real change.
        const uint32_t to = from == kRed ? kBlue : kRed;
        poly->ReplaceEdgeColor(to, from);
        from = to;
        // A find result of 0 means the message begins with the warning, so one comparison serves
        // both the warned and the silent case.
        EXPECT_EQ(ActiveMessage().find("Warning: you have changed the color for edges drawn as lines.") == 0,
                  c.warned)
            << ActiveMessage();
    }
}

TEST_F(ColorChangesTest, ASideShownAnewForgetsOnlyItsOwnKitCheck)
{
    Poly* poly = OpenModel("4.4.4");
    ASSERT_NE(poly, nullptr);
    SetKitStyle(true, GetCurrentPoly());
    poly->IsKitBuildable(false, nullptr);
    poly->IsKitBuildable(true, nullptr);
    // Either answer will do: the test needs only that one is stored for each side.
    const uint32_t base = Poly::kKitYes | Poly::kKitNo;
    const uint32_t dual = Poly::kDualKitYes | Poly::kDualKitNo;
    ASSERT_NE(poly->mFlags & base, 0u);
    ASSERT_NE(poly->mFlags & dual, 0u);
    mShell.TakeInfoMask();
    // Cleared first, so that the flag found set afterwards must come from the call.
    poly->mFlags &= ~(Poly::kRecolorFaceDiagrams | Poly::kRecolorMorphDiagrams | Poly::kRecolorSection);

    InvalidateModelDisplay(poly, false, false);
    EXPECT_EQ(poly->mFlags & base, 0u);
    EXPECT_NE(poly->mFlags & dual, 0u) << "the dual side was not changed";
    EXPECT_EQ(mShell.TakeInfoMask(), 15);
    EXPECT_NE(poly->mFlags & Poly::kRecolorFaceDiagrams, 0u);
    EXPECT_NE(Pane(0)->GetRedrawMarks() & NewView::kRedraw, 0);

    // Without the kit style nothing about the kit is forgotten.
    SetKitStyle(false, GetCurrentPoly());
    // Asked again because the call above dropped the base side's answer.
    poly->IsKitBuildable(false, nullptr);
    mShell.TakeInfoMask();
    InvalidateModelDisplay(poly, false, false);
    EXPECT_NE(poly->mFlags & base, 0u);
    EXPECT_EQ(mShell.TakeInfoMask(), 0);
}
}  // namespace
}  // namespace color_changes_test
