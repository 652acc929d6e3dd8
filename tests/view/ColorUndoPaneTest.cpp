// Colour changes, their undo and their redo as the panes draw them: the model pane, the net and the
// 4D element panes all show the colours the model has, at once, and the Color menu's arrangement
// marks follow undo.

#include "PaneFixture.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "model/ColorSchemes.h"
#include "platform/CommandIds.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "support/ModelUndoByCopy.h"

#include <wx/menu.h>

#include <cstdlib>

namespace color_undo_pane_test
{
namespace
{
// Colours as the chooser gives them: red in the low byte.
constexpr uint32_t kPureRed = 0x0000ff;
constexpr uint32_t kPureBlue = 0xff0000;

struct Tally
{
    int red = 0;
    int blue = 0;
};

// Pixels clearly red or clearly blue, whatever the shading.
Tally CountReds(const PaneFrame& frame)
{
    Tally t;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const unsigned char* p = frame.At(x, y);
            if (p[0] > p[1] + 40 && p[0] > p[2] + 40)
                ++t.red;
            else if (p[2] > p[0] + 40 && p[2] > p[1] + 40)
                ++t.blue;
        }
    return t;
}

int DifferingPixels(const PaneFrame& a, const PaneFrame& b)
{
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height + 1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += std::abs(a.At(x, y)[0] - b.At(x, y)[0]) + std::abs(a.At(x, y)[1] - b.At(x, y)[1]) +
                     std::abs(a.At(x, y)[2] - b.At(x, y)[2]) >
                 6;
    return n;
}

class ColorUndoPaneTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (IsSkipped())
            return;
        mScheme = FaceColorScheme();
        InstallModelUndoByCopy();
        mPane = Pane(0);
        ASSERT_NE(mPane, nullptr);
        mPane->Activate(true);
        mPane->SetViewType(kViewTypePoly, false);
        CPolyView::SetMouseMode(kMouseModeSelect);
        ClearUndoList();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            FaceColorScheme() = mScheme;
        }
        PaneFixture::TearDown();
    }

    void SetAllColors(uint32_t color)
    {
        mScripted.services.PushAnswer(int(color));
        RunCommand(kCmdSetAllFaceColors);
    }

    // The pane as the type shows it now, without its message line.
    PaneFrame Look(int viewType)
    {
        if (mPane->GetViewType() != viewType)
            mPane->SetViewType(viewType, false);
        Pump();
        NewView::ClearAllMessages();
        return DrawAndRead(mPane);
    }

    bool Checked(int id)
    {
        mFrame->GetMenuBar()->UpdateMenus();
        const wxMenuItem* item = mFrame->GetMenuBar()->FindItem(id);
        return item && item->IsChecked();
    }

    CPolyView* mPane = nullptr;
    uint32_t mScheme = 0;
};
}  // namespace

// Set All Face Colors, then undo and redo: the model pane and the net pane agree every time.
TEST_F(ColorUndoPaneTest, UndoAndRedoOfAColourChangeRecolourTheModelPaneAndTheNet)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    SetAllColors(kPureRed);
    const int panes[] = {kViewTypePoly, kViewTypeNet2D};
    for (int type : panes)
    {
        SCOPED_TRACE(type);
        const Tally t = CountReds(Look(type));
        EXPECT_GT(t.red, 1000);
        EXPECT_EQ(t.blue, 0);
    }
    const PaneFrame redModel = Look(kViewTypePoly);

    SetAllColors(kPureBlue);
    for (int type : panes)
    {
        SCOPED_TRACE(type);
        const Tally t = CountReds(Look(type));
        EXPECT_GT(t.blue, 1000);
        EXPECT_EQ(t.red, 0);
    }

    RunCommand(kCmdUndo);
    for (int type : panes)
    {
        SCOPED_TRACE(type);
        const Tally t = CountReds(Look(type));
        EXPECT_GT(t.red, 1000);
        EXPECT_EQ(t.blue, 0) << "the pane keeps the undone colour";
    }
    EXPECT_EQ(DifferingPixels(Look(kViewTypePoly), redModel), 0);

    RunCommand(kCmdRedo);
    for (int type : panes)
    {
        SCOPED_TRACE(type);
        const Tally t = CountReds(Look(type));
        EXPECT_GT(t.blue, 1000);
        EXPECT_EQ(t.red, 0) << "the pane keeps the colour before the redo";
    }
}

// An arrangement is a colour step: undo takes its colours and its menu mark away, redo brings both.
TEST_F(ColorUndoPaneTest, UndoOfAnArrangementTakesBackItsColoursAndItsMark)
{
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    ASSERT_FALSE(Checked(kCmdArrangeIcosahedral1));
    const PaneFrame before = Look(kViewTypePoly);

    RunCommand(kCmdArrangeIcosahedral1);
    EXPECT_TRUE(Checked(kCmdArrangeIcosahedral1));
    const PaneFrame arranged = Look(kViewTypePoly);
    EXPECT_GT(DifferingPixels(arranged, before), 1000);

    RunCommand(kCmdUndo);
    EXPECT_FALSE(Checked(kCmdArrangeIcosahedral1));
    EXPECT_EQ(DifferingPixels(Look(kViewTypePoly), before), 0);

    RunCommand(kCmdRedo);
    EXPECT_TRUE(Checked(kCmdArrangeIcosahedral1));
    EXPECT_EQ(DifferingPixels(Look(kViewTypePoly), arranged), 0);
}

// Set All Cell Colors on the tesseract: the Cross-Section and Vertex Figure panes, drawn before,
// show the new colour at their next draw, and the undone one after undo.
TEST_F(ColorUndoPaneTest, RecolouredCellsShowAtOnceInTheSectionAndVertexFigurePanes)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    RunCommand(kCmdCreate4DPrism);
    mDocument->FinishAllTransitions();
    Polytope4D* polytope = GetCurrentPoly()->mPolytope.get();
    ASSERT_NE(polytope, nullptr);
    ClearUndoList();
    SetAllColors(kPureRed);

    const int panes[] = {kViewTypeSlice, kViewTypeVertexFigure};
    for (int type : panes)
    {
        SCOPED_TRACE(type);
        const Tally t = CountReds(Look(type));
        ASSERT_GT(t.red, 500);
        EXPECT_EQ(t.blue, 0);
    }
    SetAllColors(kPureBlue);
    for (Element4D* c = polytope->mFirstCell; c; c = c->next)
        ASSERT_EQ(c->mColor, kPureBlue);
    for (int type : panes)
    {
        SCOPED_TRACE(type);
        const Tally t = CountReds(Look(type));
        EXPECT_GT(t.blue, 500);
        EXPECT_EQ(t.red, 0) << "the pane keeps the old colour";
    }
    RunCommand(kCmdUndo);
    for (int type : panes)
    {
        SCOPED_TRACE(type);
        const Tally t = CountReds(Look(type));
        EXPECT_GT(t.red, 500);
        EXPECT_EQ(t.blue, 0);
    }
}
}  // namespace color_undo_pane_test
