// The main window's five toolbars: their buttons, their places at first start, docking, floating
// and hiding, a stored docking state, and buttons that follow their commands as the menu does.

#include "MainFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "library/LibrarySearchResult.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "platform/CommandIds.h"
#include "platform/MenuPictureChecks.h"
#include "platform/ToolBarEx.h"
#include "ui/CommandPictures.h"
#include "ui/MainToolBars.h"
#include "support/ModelUndoByCopy.h"

#include <wx/aui/auibar.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

namespace tool_bars_test
{
namespace
{
// Drives the main window through its toolbars and its wxAUI dock manager and checks what they then
// show. SetUp opens the window, copies the document settings and installs whole-model undo, and
// TearDown undoes this in turn. The docking tests change a bar's pane info, let the dock manager
// lay it out, save the layout as a string, build a new window with Restart and apply the string
// there. The command tests compare toolbar buttons with the menu, or send events to a bar and look
// at the current model and the undo list. Settings, undo steps, the edge style and search results
// are reached through free functions rather than the window, so a test that changes them has to
// leave them as it found them.
class ToolBarsTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skipped test must not go on to the undo and settings work below; TearDown makes the
        // same check, because mSaved is filled only past this point.
        if (IsSkipped())
            return;
        // The copy has to be taken before transitions are switched off, or TearDown would write
        // the changed value back.
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        ClearUndoList();
        // Undo steps keep the whole model, as the program does.
        InstallModelUndoByCopy();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            // The steps go while the model functions are still installed; the next line takes
            // those functions away.
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }
    // The returned reference is the dock manager's own record: changing it moves nothing until the
    // manager's Update runs.
    wxAuiPaneInfo& Pane(int bar) { return mFrame->GetDockManager().GetPane(mFrame->GetToolBar(bar)); }

    // A new main window in place of the fixture's, as at the next start.
    void Restart()
    {
        // Destroying a top-level window is put off until events are handled, so Pump comes before
        // the new window is made. The base SetUp is called rather than this class's, which would
        // overwrite mSaved with the settings already changed for the test. Bars, panes and the
        // dock manager obtained before this call are gone afterwards.
        mFrame->Destroy();
        Pump();
        MainFrameFixture::SetUp();
    }

    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
};

// The numbers of the commands as the program's lists give them.
std::vector<int> Ids(std::initializer_list<int> numbers)
{
    std::vector<int> ids;
    // Zero marks a separator and -1 a combo box, so both pass unchanged and a positive number
    // loses the base. Ids({57601, 0, -1}) gives 57601 - kCommandIdBase, 0, -1.
    for (int n : numbers)
        ids.push_back(n <= 0 ? n : n - kCommandIdBase);
    return ids;
}

// The same picture: equal pixels and equal opacity.
bool SamePixels(const wxBitmap& a, const wxBitmap& b)
{
    wxImage x = a.ConvertToImage();
    wxImage y = b.ConvertToImage();
    // Unequal sizes, or alpha in one picture only, end the comparison here, so the buffers
    // compared below have equal lengths.
    if (x.GetSize() != y.GetSize() || x.HasAlpha() != y.HasAlpha())
        return false;
    // Colour takes three bytes a pixel and alpha one: a 16 by 16 picture has n = 256, so 768
    // colour bytes and 256 alpha bytes are compared.
    const size_t n = size_t(x.GetWidth()) * size_t(x.GetHeight());
    if (!std::equal(x.GetData(), x.GetData() + 3 * n, y.GetData()))
        return false;
    // An image without alpha has no alpha buffer to read, so HasAlpha is asked first; the check
    // above has made the answer the same for both.
    return !x.HasAlpha() || std::equal(x.GetAlpha(), x.GetAlpha() + n, y.GetAlpha());
}
}  // namespace

TEST_F(ToolBarsTest, EachBarHoldsItsButtonsInOrderWithTidySeparators)
{
    struct Case
    {
        int bar;
        const char* caption;
        std::vector<int> buttons;
    };
    // The combo boxes stand at their places (kComboPlace); the buttons never made (View Polyhedral
    // Fractal, Compound, Morph Duals via Snub, the colour steps and the eleven edge styles) are absent.
    const Case kCases[] = {
        {kMainToolBar, "Main toolbar",
         Ids({57601, 57603, 57604, 57609, 0, 57643, 57644, 0, 32785, -1, -1, 32791, 32792, 0, 33008, 33151, 33152,
              33126})},
        {kTourToolBar, "Tour toolbar",
         Ids({33486, 0, 33487, 33493, 33488, 0, 33480, 0, 33479, 33483, 33482, 33485, 33484})},
        {kOptionToolBar, "Option toolbar",
         Ids({32963, 0, 33524, 33127, 32983, 33116, 32879, 32984, 33114, 0, 32935, 32936, 33157, 33159, 33169, 0,
              33122, 0, 32795, 32796, 0, -1, 32850, -1, 33074, -1, 33009, 0, 32816, 32815, 32868})},
        {kModeToolBar, "Mode toolbar", Ids({32937, 32945, 32938, 32939, 32940, 33175, 33186, 33384, 33382})},
        {kViewToolBar, "View toolbar",
         Ids({32772, 32773, 32774, 32797, 32798, 33104, 0, 32834, 32870, 32836, 32838, 32833, 33130, 33315, 0, 32840,
              32883, 0, 32782, 32781, 32783, 32947, 32948, 33154, 33499, 33500})},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.caption);
        CToolBarEx* bar = mFrame->GetToolBar(c.bar);
        ASSERT_NE(bar, nullptr);
        std::vector<int> commands;
        for (size_t i = 0; i < bar->GetToolCount(); ++i)
        {
            wxAuiToolBarItem* item = bar->FindToolByIndex(int(i));
            // The bar's command list runs parallel to its tools, separators included, so one index
            // serves both. A tool that holds a window is a combo box and is recorded as
            // kComboPlace instead of its own id.
            commands.push_back(item->GetWindow() ? kComboPlace : bar->GetButtonCommands()[i]);
        }
        EXPECT_EQ(commands, c.buttons);
        EXPECT_EQ(Pane(c.bar).caption, c.caption);
        for (size_t i = 0; i < bar->GetToolCount(); ++i)
        {
            wxAuiToolBarItem* item = bar->FindToolByIndex(int(i));
            // Separators and combo boxes carry no bitmap, so they are left out of the picture
            // check.
            if (item->GetKind() != wxITEM_SEPARATOR && !item->GetWindow())
            {
                EXPECT_TRUE(item->GetBitmapBundle().IsOk()) << "no picture on " << item->GetId();
            }
        }
    }
}

TEST_F(ToolBarsTest, TheFirstStartHasItsBarsInRowsAboveThePanesWithinTheWindow)
{
    struct Place
    {
        int bar;
        int row;
        // Order within the row, 0 for the leftmost bar; it chooses which check on dock_pos is made
        // and is not itself compared with it.
        int position;
    };
    // The Tour toolbar belongs beside the Main toolbar; 1000 pixels hold only the Main one, so the
    // Tour toolbar has a row of its own under it.
    const Place kPlaces[] = {{kMainToolBar, 0, 0}, {kTourToolBar, 1, 0}, {kOptionToolBar, 2, 0},
                             {kModeToolBar, 3, 0}, {kViewToolBar, 3, 1}};
    // Docked toolbars keep their places in a row as pixel offsets.
    for (const Place& p : kPlaces)
    {
        SCOPED_TRACE(GetMainToolBarDesign(p.bar).caption);
        EXPECT_TRUE(Pane(p.bar).IsShown());
        EXPECT_TRUE(Pane(p.bar).IsDocked());
        EXPECT_EQ(Pane(p.bar).dock_direction, wxAUI_DOCK_TOP);
        EXPECT_EQ(Pane(p.bar).dock_row, p.row);
        if (p.position == 0)
        {
            EXPECT_EQ(Pane(p.bar).dock_pos, 0);
        }
        else
        {
            // The bar numbered one lower is the left neighbour here because the View toolbar's
            // number follows the Mode toolbar's, and these two share row 3.
            EXPECT_GT(Pane(p.bar).dock_pos, Pane(p.bar - 1).dock_pos);
        }
    }
    // On the screen: rows one under the other, the second bar of a row right of the first, and
    // every pane below them.
    auto rect = [this](int bar) { return ClientRect(mFrame->GetToolBar(bar)); };
    // GetBottom is the last pixel row inside a rectangle. A bar at y 0 and 30 high has its bottom
    // at 29, and a bar directly under it starts at 30, which passes.
    EXPECT_GE(rect(kTourToolBar).y, rect(kMainToolBar).GetBottom());
    EXPECT_GE(rect(kOptionToolBar).y, rect(kTourToolBar).GetBottom());
    EXPECT_GE(rect(kModeToolBar).y, rect(kOptionToolBar).GetBottom());
    EXPECT_EQ(rect(kModeToolBar).y, rect(kViewToolBar).y);
    EXPECT_GT(rect(kViewToolBar).x, rect(kModeToolBar).GetRight());
    for (ModelPane* pane : Panes())
        EXPECT_GE(ClientRect(static_cast<wxWindow*>(pane)).y, rect(kViewToolBar).GetBottom());

    // A window wide enough for both has the Tour toolbar back beside the Main one, and narrow
    // again, under it.
    const int wide = rect(kMainToolBar).width + rect(kTourToolBar).width + 40;
    // SetSize takes the outer size, so the 40 pixels beyond the two bars' widths must also cover
    // the window's borders. Bars of 600 and 300 would give 940.
    mFrame->SetSize(wide, 800);
    // The new layout arrives with later events, so the test waits for it; rect measures the bars
    // afresh at each call. The expectation after the wait is what fails if the bars never line up.
    PumpEventsUntil([&] { return rect(kTourToolBar).y == rect(kMainToolBar).y; });
    EXPECT_EQ(rect(kTourToolBar).y, rect(kMainToolBar).y);
    EXPECT_GT(rect(kTourToolBar).x, rect(kMainToolBar).GetRight());
    // With the Tour toolbar back in row 0, its old row closes up and the Option toolbar moves from
    // row 2 to row 1.
    EXPECT_EQ(Pane(kOptionToolBar).dock_row, 1);
    mFrame->SetSize(1000, 800);
    PumpEventsUntil([&] { return rect(kTourToolBar).y > rect(kMainToolBar).y; });
    EXPECT_EQ(Pane(kTourToolBar).dock_row, 1);
}

TEST_F(ToolBarsTest, TheToolbarCommandsShowAndHideTheirBarsAtOnce)
{
    // Indexed by bar number in the loop below, so the order must be that of the bars' numbers.
    const int kCommands[] = {kCmdShowMainToolbar, kCmdShowTourToolbar, kCmdShowOptionToolbar, kCmdShowModeToolbar,
                             kCmdShowViewTypeToolbar};
    wxMenuBar* menus = mFrame->GetMenuBar();
    for (int b = 0; b < kNumMainToolBars; ++b)
    {
        SCOPED_TRACE(GetMainToolBarDesign(b).caption);
        const int command = kCommands[b];
        // Menu items keep the state of their last update, so the menus are updated before each
        // reading of the check mark.
        menus->UpdateMenus();
        EXPECT_TRUE(menus->FindItem(command)->IsEnabled());
        EXPECT_TRUE(menus->FindItem(command)->IsChecked());
        RunCommand(command);
        // Hidden at once, without waiting for the next layout.
        EXPECT_FALSE(mFrame->GetToolBar(b)->IsShown());
        menus->UpdateMenus();
        EXPECT_FALSE(menus->FindItem(command)->IsChecked());
        RunCommand(command);
        EXPECT_TRUE(mFrame->GetToolBar(b)->IsShown());
        menus->UpdateMenus();
        EXPECT_TRUE(menus->FindItem(command)->IsChecked());
    }
}

TEST_F(ToolBarsTest, FloatingDockedLeftAndHiddenBarsComeBackAtTheNextStart)
{
    wxAuiManager& dock = mFrame->GetDockManager();
    Pane(kOptionToolBar).Float().FloatingPosition(wxPoint(320, 260));
    // In wxAUI a higher layer lies further from the centre, so layer 10 puts this bar outside
    // docks of lower layers and to the left of the model panes.
    Pane(kModeToolBar).Left().Layer(10).Row(0).Position(0);
    dock.Update();
    RunCommand(kCmdShowTourToolbar);
    Pump();
    // The position is read back after the events have run, because the window system may place a
    // floating window elsewhere than at the 320, 260 asked for.
    const wxPoint floatingAt = wxGetTopLevelParent(mFrame->GetToolBar(kOptionToolBar))->GetPosition();
    // The layout is copied into a string because the dock manager goes with the old window in
    // Restart.
    const std::string state = dock.SavePerspective().utf8_string();

    Restart();
    ASSERT_TRUE(mFrame->ApplyDockState(state));
    Pump();
    EXPECT_TRUE(Pane(kOptionToolBar).IsFloating());
    EXPECT_TRUE(Pane(kOptionToolBar).IsShown());
    EXPECT_EQ(wxGetTopLevelParent(mFrame->GetToolBar(kOptionToolBar))->GetPosition(), floatingAt);
    EXPECT_EQ(Pane(kModeToolBar).dock_direction, wxAUI_DOCK_LEFT);
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(Panes().empty());
    EXPECT_LE(ClientRect(mFrame->GetToolBar(kModeToolBar)).GetRight(),
              ClientRect(static_cast<wxWindow*>(Panes().front())).x);
    EXPECT_FALSE(Pane(kTourToolBar).IsShown());
    EXPECT_FALSE(mFrame->GetToolBar(kTourToolBar)->IsShown());
    EXPECT_TRUE(Pane(kMainToolBar).IsShown());
    // The panes are there whatever the state holds.
    EXPECT_FALSE(Panes().empty());
    for (ModelPane* pane : Panes())
        EXPECT_TRUE(static_cast<wxWindow*>(pane)->IsShownOnScreen());
}

TEST_F(ToolBarsTest, AStoredStateNamingAnUnknownBarIsIgnoredWhole)
{
    wxAuiManager& dock = mFrame->GetDockManager();
    Pane(kModeToolBar).Left();
    dock.Update();
    std::string state = dock.SavePerspective().utf8_string();
    const size_t at = state.find("name=TourToolBar;");
    ASSERT_NE(at, std::string::npos);
    std::string unknown = state;
    // "name=TourToolBar;" is 17 characters long, so the name alone changes and the rest of the
    // stored state stays well formed.
    unknown.replace(at, 17, "name=FractalToolBar;");

    Restart();
    EXPECT_FALSE(mFrame->IsDockStateUsable(unknown));
    EXPECT_FALSE(mFrame->ApplyDockState(unknown));
    // The stored state had this bar docked left, so finding it at the top shows that none of the
    // refused state was applied.
    EXPECT_EQ(Pane(kModeToolBar).dock_direction, wxAUI_DOCK_TOP);  // the defaults stand
    EXPECT_TRUE(Pane(kTourToolBar).IsShown());
    // In turn: nothing at all, a header with no panes, a pane with no header, and plain text.
    for (const char* junk : {"", "layout2|", "name=MainToolBar;dir=4|", "garbage"})
        EXPECT_FALSE(mFrame->ApplyDockState(junk)) << junk;
    // The same state with its real names is accepted, so it was the unknown name that caused the
    // refusal.
    EXPECT_TRUE(mFrame->IsDockStateUsable(state));
}

TEST_F(ToolBarsTest, ABarTheStoredStateLacksTakesItsPlaceBesideItsNeighbour)
{
    wxAuiManager& dock = mFrame->GetDockManager();
    // The main toolbar moved to the bottom, the mode toolbar floats.
    Pane(kMainToolBar).Bottom().Row(0).Position(0);
    Pane(kModeToolBar).Float().FloatingPosition(wxPoint(200, 500));
    dock.Update();
    std::string state = dock.SavePerspective().utf8_string();
    // A state stored before the tour toolbar existed.
    const size_t start = state.find("name=TourToolBar;");
    // Erasing from npos would throw, so a missing entry ends the test here.
    ASSERT_NE(start, std::string::npos);
    // Removes the whole entry with its closing bar sign. With start at 100 and the sign at 180, 81
    // characters go and the next entry moves up to 100.
    state.erase(start, state.find('|', start) + 1 - start);

    Restart();
    ASSERT_TRUE(mFrame->ApplyDockState(state));
    Pump();
    EXPECT_EQ(Pane(kMainToolBar).dock_direction, wxAUI_DOCK_BOTTOM);
    EXPECT_TRUE(Pane(kModeToolBar).IsFloating());
    EXPECT_TRUE(Pane(kTourToolBar).IsShown());
    // Beside it, or in the row under it when the window cannot hold both.
    EXPECT_EQ(Pane(kTourToolBar).dock_direction, wxAUI_DOCK_BOTTOM);
    const wxRect main = ClientRect(mFrame->GetToolBar(kMainToolBar));
    const wxRect tour = ClientRect(mFrame->GetToolBar(kTourToolBar));
    if (Pane(kTourToolBar).dock_row == Pane(kMainToolBar).dock_row)
    {
        EXPECT_GT(tour.x, main.GetRight());
        EXPECT_EQ(tour.y, main.y);
    }
    else
    {
        EXPECT_EQ(Pane(kTourToolBar).dock_row, Pane(kMainToolBar).dock_row + 1);
        EXPECT_EQ(tour.x, main.x);
    }
    EXPECT_TRUE(wxRect(wxPoint(0, 0), mFrame->GetClientSize()).Contains(tour));
}

TEST_F(ToolBarsTest, EveryButtonIsEnabledAndCheckedAsItsMenuItem)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    // Starts with nothing to undo, which the check on the disabled Undo button below depends on.
    ClearUndoList();
    wxMenuBar* menus = mFrame->GetMenuBar();
    auto compare = [&]() {
        menus->UpdateMenus();
        int compared = 0;
        for (int b = 0; b < kNumMainToolBars; ++b)
        {
            CToolBarEx* bar = mFrame->GetToolBar(b);
            // Buttons, like menu items, hold the state of their last update, so both sides are
            // refreshed before they are compared.
            bar->UpdateButtons();
            for (int id : bar->GetButtonCommands())
            {
                // Separators and the combo boxes.
                if (id == 0 || bar->FindTool(id)->GetWindow())
                    continue;
                SCOPED_TRACE(id + kCommandIdBase);
                bool enabled = false;
                bool checked = false;
                if (const wxMenuItem* item = menus->FindItem(id))
                {
                    enabled = item->IsEnabled();
                    // A menu item that is not checkable can still show its check as a picture, and
                    // that is read by a separate function.
                    checked = item->IsCheckable() ? item->IsChecked() : IsPictureCheckItemChecked(item);
                }
                else
                {
                    // A command with a button only: what its update says.
                    wxUpdateUIEvent update(id);
                    update.SetEventObject(bar);
                    mFrame->ProcessWindowEvent(update);
                    // An update handler may leave either state unset. A command whose enabling is
                    // not set counts as enabled, while one whose check is not set counts as
                    // unchecked.
                    enabled = !update.GetSetEnabled() || update.GetEnabled();
                    checked = update.GetSetChecked() && update.GetChecked();
                }
                EXPECT_EQ(bar->GetToolEnabled(id), enabled);
                // A plain push button has no toggled state to compare.
                if (bar->FindTool(id)->GetKind() == wxITEM_CHECK)
                {
                    EXPECT_EQ(bar->GetToolToggled(id), checked);
                }
                ++compared;
            }
        }
        return compared;
    };
    // The numbers are the buttons of the Main, Tour, Option, Mode and View toolbars without
    // separators and combo boxes, 77 in all. The total shows that the loop did not pass over
    // buttons unnoticed.
    EXPECT_EQ(compare(), 13 + 10 + 22 + 9 + 23);
    EXPECT_FALSE(mFrame->GetToolBar(kMainToolBar)->GetToolEnabled(kCmdEditUndo));
    EXPECT_TRUE(mFrame->GetToolBar(kMainToolBar)->GetToolEnabled(kCmdNextPolyhedron));

    RunCommand(kCmdNextPolyhedron);
    // Compared again because the step to the next model has changed which commands are available,
    // Undo among them.
    compare();
    EXPECT_TRUE(mFrame->GetToolBar(kMainToolBar)->GetToolEnabled(kCmdEditUndo));
    // The mouse mode the panes start in is the checked one.
    EXPECT_TRUE(mFrame->GetToolBar(kModeToolBar)->GetToolToggled(kCmdModeSelect));
}

TEST_F(ToolBarsTest, TheEdgeStyleButtonShowsTheCurrentStyle)
{
    CToolBarEx* bar = mFrame->GetToolBar(kOptionToolBar);
    // Fetches the button's picture at each call, so a later call sees the style set in between.
    auto shown = [bar] { return bar->FindTool(kCmdChooseKitEdgeStyle)->GetBitmapBundle().GetBitmap(wxSize(16, 16)); };
    auto picture = [](const char* name) { return GetCommandPicture(name).GetBitmap(wxSize(16, 16)); };
    EXPECT_EQ(GetGeomagEdgeStyle(), 0);
    EXPECT_TRUE(SamePixels(shown(), picture("kit-edge-yellow")));
    mFrame->SetGeomagEdgeStyleButton(3);
    EXPECT_EQ(GetGeomagEdgeStyle(), 3);
    EXPECT_TRUE(SamePixels(shown(), picture("kit-edge-blue")));
    EXPECT_FALSE(SamePixels(shown(), picture("kit-edge-yellow")));
    mFrame->SetGeomagEdgeStyleButton(11);  // no such style
    EXPECT_EQ(GetGeomagEdgeStyle(), 3);
    // The style is kept outside the window, so it is put back to the 0 this test expects at its
    // start.
    mFrame->SetGeomagEdgeStyleButton(0);
}

TEST_F(ToolBarsTest, RightClickingAButtonWithoutADropDownDoesNothing)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    ClearUndoList();
    CToolBarEx* bar = mFrame->GetToolBar(kMainToolBar);
    bar->UpdateButtons();
    // The two buttons tried below must differ, one enabled and one disabled, so that both cases
    // are covered.
    ASSERT_TRUE(bar->GetToolEnabled(kCmdNextPolyhedron));
    ASSERT_FALSE(bar->GetToolEnabled(kCmdEditUndo));
    const std::string before = Current().GetName();
    for (int id : {kCmdNextPolyhedron, kCmdEditUndo})
    {
        const wxRect r = bar->GetToolRect(id);
        wxMouseEvent down(wxEVT_RIGHT_DOWN);
        // The middle of the button: a rectangle at 40, 2 sized 24 by 22 gives 52, 13.
        down.SetPosition(r.GetPosition() + r.GetSize() / 2);
        down.SetEventObject(bar);
        bar->ProcessWindowEvent(down);
        wxMouseEvent up(wxEVT_RIGHT_UP);
        up.SetPosition(down.GetPosition());
        up.SetEventObject(bar);
        bar->ProcessWindowEvent(up);
        // Anything the click has queued is handled now, before the model and the undo list are
        // checked.
        Pump();
    }
    EXPECT_EQ(Current().GetName(), before);
    EXPECT_EQ(GetOldestUndoItem(), nullptr);
}

TEST_F(ToolBarsTest, AFloatingBarSendsItsCommandsToTheMainWindow)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    ClearUndoList();
    Pane(kMainToolBar).Float().FloatingPosition(wxPoint(300, 300));
    mFrame->GetDockManager().Update();
    Pump();
    CToolBarEx* bar = mFrame->GetToolBar(kMainToolBar);
    // Makes sure the bar really sits in a window of its own; otherwise the click below would prove
    // nothing about floating.
    ASSERT_NE(wxGetTopLevelParent(bar), mFrame);
    const std::string before = Current().GetName();
    wxCommandEvent click(wxEVT_MENU, kCmdNextPolyhedron);
    click.SetEventObject(bar);
    // ProcessEvent handles the click before it returns, so the model can be checked straight away
    // without pumping events.
    bar->GetEventHandler()->ProcessEvent(click);
    EXPECT_NE(Current().GetName(), before);
    bar->UpdateButtons();
    // The step to the next model left something to undo, and the floating bar still learns of it
    // through its update.
    EXPECT_TRUE(bar->GetToolEnabled(kCmdEditUndo));
}

TEST_F(ToolBarsTest, TheShutDownDropsTheSearchResults)
{
    AppendSearchResult(FindLibraryEntry("Cube", nullptr, false));
    ASSERT_NE(GetFirstSearchResult(), nullptr);
    EXPECT_TRUE(mFrame->CloseApplication());
    // The results are held outside the window, so the list can still be asked after the window has
    // closed.
    EXPECT_EQ(GetFirstSearchResult(), nullptr);
}
}  // namespace tool_bars_test
