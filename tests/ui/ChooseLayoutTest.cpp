// View > Choose Layout...: the pictures of the eleven layouts and the switch to the one chosen.

#include "MainFrameFixture.h"

#include "platform/DialogDriver.h"
#include "platform/CommandIds.h"
#include "ui/ChooseLayoutDialog.h"

#include <wx/menu.h>
#include <wx/radiobut.h>

#include <gtk/gtk.h>

#include <string>

namespace choose_layout_test
{
namespace
{
// Covers the layout chooser in three parts: the pane rectangles of each layout, the dialog worked
// as a user works it, and the menu item that opens it. The dialog tests first put the main frame
// into a known layout with SwitchTo, then build a DialogDriver and only after that run the
// command, so that the steps are ready when the dialog comes up. What the dialog did is judged
// afterwards from the current layout index and the number of panes.
class ChooseLayoutTest : public MainFrameFixture
{
protected:
    // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
    // goes on.
    void SwitchTo(int layout)
    {
        mFrame->SetLayout(layout);
        Pump();
        ASSERT_EQ(GetCurrentLayoutIndex(), layout);
    }
};

// A step that returns false is not done yet. Another dialog on top therefore leaves the step
// waiting, as does an act that is not satisfied.
DialogDriver::Step OnLayoutDialog(std::function<bool(ChooseLayoutDialog&)> act)
{
    return [act](wxDialog& d) {
        auto* dialog = dynamic_cast<ChooseLayoutDialog*>(&d);
        return dialog && act(*dialog);
    };
}

// Returns true so that it can end a step, also behind a condition, as in GetValue() && PressOk(d).
bool PressOk(ChooseLayoutDialog& d)
{
    DialogDriver::Click(d.FindWindow(wxID_OK));
    return true;
}
}  // namespace

TEST(ChooseLayoutPictures, EachPictureShowsItsLayoutsPanesSideBySide)
{
    // No fixture stands behind this test, so it sets up the layouts itself before asking for them.
    PaneLayout::InitAll();
    // The area starts at (3, 3), not at the origin, so rectangles that left out its offset would
    // fall outside it.
    const wxRect area(3, 3, 90, 66);
    for (int layout = 0; layout < kNumPaneLayouts; ++layout)
    {
        SCOPED_TRACE(GetPaneLayoutName(layout));
        const std::vector<wxRect> panes = LayoutPaneRects(layout, area, 3);
        ASSERT_EQ(int(panes.size()), GetPaneLayout(layout).PaneCount());
        int covered = 0;
        for (size_t i = 0; i < panes.size(); ++i)
        {
            EXPECT_TRUE(area.Contains(panes[i])) << i;
            EXPECT_GT(panes[i].width, 0);
            EXPECT_GT(panes[i].height, 0);
            // The panes do not overlap, so the sum is the area really covered. It must exceed 90 *
            // 66 * 3 / 5 = 3564 of 5940.
            covered += panes[i].width * panes[i].height;
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(panes[i].Intersects(panes[j])) << i << " meets " << j;
        }
        // The gaps between panes take what the panes leave of the area, no more.
        EXPECT_GT(covered, area.width * area.height * 3 / 5);
    }
    // The narrow column of the three-pane layouts holds the nested pair.
    const std::vector<wxRect> splitLeft = LayoutPaneRects(kLayout3SplitLeft, area, 3);
    // Pane 0 is the wide one. Panes 1 and 2 share a left edge and do not overlap, so they stand
    // one above the other.
    EXPECT_LT(splitLeft[1].width, splitLeft[0].width);
    EXPECT_EQ(splitLeft[1].x, splitLeft[2].x);
}

TEST_F(ChooseLayoutTest, TheDialogOpensOnTheCurrentLayoutAndOkWithoutAChangeKeepsIt)
{
    SwitchTo(kLayout4SplitLeft);
    std::vector<bool> set;
    std::vector<std::string> labels;
    std::string caption;
    // The step only records what the dialog shows; the comparisons wait until the dialog has
    // closed.
    DialogDriver driver({OnLayoutDialog([&](ChooseLayoutDialog& d) {
        caption = d.GetTitle().utf8_string();
        for (int i = 0; i < kNumPaneLayouts; ++i)
        {
            set.push_back(d.Radio(i)->GetValue());
            labels.push_back(d.Radio(i)->GetLabel().utf8_string());
        }
        return PressOk(d);
    })});
    RunCommand(kCmdChooseLayout);
    Pump();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(caption, "Choose Layout");
    // kLayout4SplitLeft has index 6, so just the seventh button may be set.
    const std::vector<bool> seventh = {false, false, false, false, false, false, true, false, false, false, false};
    EXPECT_EQ(set, seventh);
    // Each layout's own label: a key that steps through arrangements says how many presses lead
    // to each (equal, split right, split left for three and four panes).
    const std::vector<std::string> keys = {"(Ctrl+1)",          "(Ctrl+2)",          "(Ctrl+3)",
                                           "(Ctrl+3 \u00d73)", "(Ctrl+3 \u00d72)", "(Ctrl+4)",
                                           "(Ctrl+4 \u00d73)", "(Ctrl+4 \u00d72)", "(Ctrl+5 \u00d72)",
                                           "(Ctrl+5)",          "(Ctrl+6)"};
    // The labels run in layout index order, not in order of presses: index 6, split left, takes
    // three presses of Ctrl+4 and index 7 takes two.
    EXPECT_EQ(labels, keys);
    EXPECT_EQ(GetCurrentLayoutIndex(), kLayout4SplitLeft);
    EXPECT_EQ(Panes().size(), 4u);
}

TEST_F(ChooseLayoutTest, ChoosingAPictureSwitchesAsItsKeyDoes)
{
    SwitchTo(kLayout4SplitLeft);
    // Two steps for one dialog: the first clicks the picture and leaves the dialog open, the
    // second presses OK only once the matching radio button is set.
    DialogDriver driver({OnLayoutDialog([](ChooseLayoutDialog& d) {
                             DialogDriver::Click(d.Picture(kLayout5SplitRight));
                             return true;
                         }),
                         OnLayoutDialog([](ChooseLayoutDialog& d) {
                             return d.Radio(kLayout5SplitRight)->GetValue() && PressOk(d);
                         })});
    RunCommand(kCmdChooseLayout);
    Pump();
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(GetCurrentLayoutIndex(), kLayout5SplitRight);
    EXPECT_EQ(Panes().size(), 5u);
    // Ctrl+5 from the same layout leads to the same place.
    EXPECT_EQ(LayoutForCommand(kCmdLayout5, kLayout4SplitLeft), kLayout5SplitRight);

    // Cancel changes nothing.
    DialogDriver cancel({OnLayoutDialog([](ChooseLayoutDialog& d) {
        // Another layout is picked first, so that Cancel has a choice to throw away.
        d.Radio(kLayout1)->SetValue(true);
        DialogDriver::Click(d.FindWindow(wxID_CANCEL));
        return true;
    })});
    RunCommand(kCmdChooseLayout);
    Pump();
    EXPECT_FALSE(cancel.TimedOut());
    EXPECT_EQ(GetCurrentLayoutIndex(), kLayout5SplitRight);
}

TEST_F(ChooseLayoutTest, TheMenuItemNamesTheLayoutKeysWithoutTakingOne)
{
    wxMenuItem* item = mFrame->GetMenuBar()->FindItem(kCmdChooseLayout);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabelText(), "Choose Layout...");
    // Ctrl+6 stays the six-pane layout's key.
    EXPECT_EQ(item->GetAccel(), nullptr);
    // The key hint is no accelerator, so wx does not report it and the GTK widgets inside the item
    // are read instead.
    GtkWidget* box = gtk_bin_get_child(GTK_BIN(item->GetMenuItem()));
    ASSERT_TRUE(GTK_IS_BOX(box));
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    std::string keys;
    // An accel label is a label too in GTK, so it has to be excluded by name to leave the plain
    // label with the hint.
    for (GList* c = children; c; c = c->next)
        if (GTK_IS_LABEL(c->data) && !GTK_IS_ACCEL_LABEL(c->data))
            keys = gtk_label_get_text(GTK_LABEL(c->data));
    // The list belongs to the caller but the widgets in it do not, so only the list is freed.
    g_list_free(children);
    EXPECT_EQ(keys, "Ctrl+1-6");
}
}  // namespace choose_layout_test
