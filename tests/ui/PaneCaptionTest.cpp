// A pane's caption: a long title ends in "…" before the title-bar buttons, and a click on it gives
// the pane the keys.

#include "MainFrameFixture.h"

#include "platform/DialogDriver.h"
#include "platform/GLCanvasWindow.h"
#include "render/CaptionWnd.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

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
    ASSERT_GT(pane->GetButtonCount(), 0);

    pane->SetTitle("Cube");
    EXPECT_EQ(caption->GetShownTitle(), "Cube");

    const std::string longTitle(200, 'W');
    pane->SetTitle("Compound of " + longTitle);
    const wxString shown = caption->GetShownTitle();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.Last(), wxUniChar(0x2026)) << shown;
    EXPECT_TRUE(shown.StartsWith("Compound of W")) << shown;
    wxClientDC dc(caption);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    EXPECT_LE(4 + dc.GetTextExtent(shown).x, caption->GetTitleRight());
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
        ASSERT_TRUE(PumpEventsUntil([box] { return wxWindow::FindFocus() == box; }));
        DialogDriver::Click(pane->GetCaptionWnd(), wxPoint(20, pane->GetCaptionWnd()->GetClientSize().y / 2));
        EXPECT_TRUE(PumpEventsUntil([pane] { return wxWindow::FindFocus() == static_cast<wxWindow*>(pane->GetCanvas()); }));
        EXPECT_EQ(NewView::GetActiveView(), pane);
        box->Destroy();
        Pump();
    }
}
}  // namespace pane_caption_test
