// A pane's caption: a long title ends in "…" before the title-bar buttons, and a click on it gives
// the pane the keys. A click in an inactive pane both activates it and acts.

#include "MainFrameFixture.h"

#include "document/DocumentSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "platform/DialogDriver.h"
#include "platform/GLCanvasWindow.h"
#include "render/CaptionWnd.h"
#include "stellation/CellDiagram.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "view/PolyView.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace pane_caption_test
{
namespace
{
using PaneCaptionTest = MainFrameFixture;
}  // namespace

TEST_F(PaneCaptionTest, ALongTitleEndsBeforeTheButtons)
{
    NewView* pane = NewView::GetActiveView();
    ASSERT_NE(pane, nullptr);
    CaptionWnd* caption = pane->GetCaptionWnd();
    ASSERT_NE(caption, nullptr);
    // Without buttons the right-hand limit checked at the end would not be the one that buttons
    // set.
    ASSERT_GT(pane->GetButtonCount(), 0);

    pane->SetTitle("Cube");
    EXPECT_EQ(caption->GetShownTitle(), "Cube");

    // Two hundred wide letters make the title too long for the caption, which forces the
    // shortening.
    const std::string longTitle(200, 'W');
    pane->SetTitle("Compound of " + longTitle);
    const wxString shown = caption->GetShownTitle();
    ASSERT_FALSE(shown.empty());
    // The last character must be the ellipsis, U+2026. The start must survive with at least one W,
    // which shows that the text is cut from its end.
    EXPECT_EQ(shown.Last(), wxUniChar(0x2026)) << shown;
    EXPECT_TRUE(shown.StartsWith("Compound of W")) << shown;
    // The shown text is measured in the system's default GUI font. Its width plus 4 may reach
    // GetTitleRight but not pass it: with a limit of 200, the text may be 196 wide.
    wxClientDC dc(caption);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    EXPECT_LE(4 + dc.GetTextExtent(shown).x, caption->GetTitleRight());
}

TEST_F(PaneCaptionTest, EveryTitleBarButtonAndTheViewPictureHaveATooltip)
{
    // Panes whose title bars carry the yellow arrows, the make-model arrow, the cross and others.
    const int kTypes[] = {kViewTypePoly, kViewTypeDual, kViewTypeFace, kViewTypeNet2D, kViewTypeMorphTruncating, kViewTypeFacetDiagram};
    // One pane is turned through all the listed types, so its caption and buttons are read anew
    // for each.
    auto* pane = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    ASSERT_NE(pane, nullptr);
    for (int type : kTypes)
    {
        SCOPED_TRACE(type);
        pane->SetViewType(type, false);
        Pump();
        CaptionWnd* caption = pane->GetCaptionWnd();
        ASSERT_NE(caption, nullptr);
        const int middle = caption->GetClientSize().y / 2;
        EXPECT_FALSE(caption->TipAt(wxPoint(4, middle)).empty()) << "the view-type picture";
        for (int i = 0; i < pane->GetButtonCount(); ++i)
        {
            wxRect rect;
            pane->GetButtonRect(i, rect, false);
            // Entries with a negative command are passed over: no tooltip is demanded of them.
            if (pane->GetButton(i).command < 0)
                continue;
            // The tip is asked for at the middle of the button: a rectangle at (100, 2) of size 16
            // by 16 is probed at (108, 10).
            EXPECT_FALSE(caption->TipAt(rect.GetPosition() + rect.GetSize() / 2).empty())
                << "button " << i << " of command " << pane->GetButton(i).command;
        }
        // The title itself has none.
        EXPECT_TRUE(caption->TipAt(wxPoint(caption->GetTitleRight() - 2, middle)).empty());
    }
}

TEST_F(PaneCaptionTest, AClickOnTheTitleGivesThePaneTheKeys)
{
    std::vector<ModelPane*> panes = Panes();
    ASSERT_GE(panes.size(), 2u);
    for (ModelPane* pane : {panes[0], panes[1]})
    {
        SCOPED_TRACE(pane == panes[0] ? "the pane active already" : "another pane");
        // The keys elsewhere first: in a text box of the window.
        auto* box = new wxTextCtrl(mFrame, wxID_ANY, "", wxPoint(0, 0), wxSize(40, 20));
        box->SetFocus();
        // The test waits until the text box really holds the focus. Otherwise the check after the
        // click could succeed on a canvas that had never lost it.
        ASSERT_TRUE(PumpEventsUntil([box] { return wxWindow::FindFocus() == box; }));
        DialogDriver::Click(pane->GetCaptionWnd(), wxPoint(20, pane->GetCaptionWnd()->GetClientSize().y / 2));
        // The focus must land on the pane's canvas, not on the caption that was clicked. It
        // arrives through events, so it is awaited.
        EXPECT_TRUE(PumpEventsUntil([pane] { return wxWindow::FindFocus() == static_cast<wxWindow*>(pane->GetCanvas()); }));
        EXPECT_EQ(NewView::GetActiveView(), pane);
        box->Destroy();
        Pump();
    }
}
TEST_F(PaneCaptionTest, AShiftRightClickInAnInactiveCellDiagramTogglesTheCell)
{
    // The whole settings are copied so that the last line can put them back in one assignment.
    const DocumentSettings saved = GetDocumentSettings();
    GetDocumentSettings().enableTransitions = false;
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
    std::vector<ModelPane*> panes = Panes();
    ASSERT_GE(panes.size(), 2u);
    auto* diagram = dynamic_cast<CPolyView*>(static_cast<NewView*>(panes[1]));
    ASSERT_NE(diagram, nullptr);
    diagram->SetViewType(kViewTypeCellDiagram, false);
    diagram->OnDraw();
    // The keys are in the other pane, as after working there.
    panes[0]->Activate(true);
    // The focus is moved off the diagram and awaited, so that the later click reaches a pane that
    // is not active.
    panes[0]->GetCanvas()->SetFocus();
    ASSERT_TRUE(PumpEventsUntil([&] { return wxWindow::FindFocus() == static_cast<wxWindow*>(panes[0]->GetCanvas()); }));
    Pump();
    Stellation* stellation = diagram->GetStellationUpTo(kStellationBuilt);
    ASSERT_NE(stellation, nullptr);
    const CellDiagramBox* second = nullptr;
    // The chosen box is kept as a pointer into this vector, so the vector must live, unchanged,
    // until the end of the test.
    const std::vector<CellDiagramBox> boxes = LayOutCellDiagram(*stellation);
    for (const CellDiagramBox& box : boxes)
        if (box.layer == 2 && !second)
            second = &box;
    ASSERT_NE(second, nullptr);
    // The cell must start out of the model, or finding it included afterwards would prove nothing
    // about the click.
    ASSERT_FALSE(second->cell->IsIncluded());
    Vec2D at;
    // The aim is the middle of the box. The layout's y is negated for the view: a box at y 2 with
    // height 1 would have its middle at -2.5.
    diagram->WorldToClient2D(at, second->x + kCellBoxWidth / 2, -(second->y + kCellBoxHeight / 2));

    // Shift+right-click, as the pointer and the keyboard give it.
    wxUIActionSimulator sim;
    // The simulator works in screen coordinates, so the canvas point is converted. The cast drops
    // fractions, taking 120.7 to 120.
    sim.MouseMove(diagram->GetCanvas()->ClientToScreen(wxPoint(int(at.x), int(at.y))));
    Pump();
    // Shift stays down through the press, the release and the wait, so the click is handled with
    // it held.
    sim.KeyDown(WXK_SHIFT);
    Pump();
    sim.MouseDown(wxMOUSE_BTN_RIGHT);
    sim.MouseUp(wxMOUSE_BTN_RIGHT);
    // The result is not checked here, so Shift is released even if the cell never changes. The
    // expectation below reports that case.
    PumpEventsUntil([&] { return second->cell->IsIncluded(); });
    sim.KeyUp(WXK_SHIFT);
    Pump();
    EXPECT_EQ(NewView::GetActiveView(), static_cast<NewView*>(panes[1]));
    EXPECT_TRUE(second->cell->IsIncluded()) << "the click only activated the pane";
    GetDocumentSettings() = saved;
}
}  // namespace pane_caption_test
