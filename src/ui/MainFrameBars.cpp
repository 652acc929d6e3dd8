// The main window's toolbars: made from the command table, docked by the window's dock manager,
// shown and hidden by the View > Toolbars commands, and kept between runs in "BarState".

#include "ui/MainFrame.h"
#include "ui/MainToolBars.h"

#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "document/ToolbarBoxes.h"
#include "kernel/KitPalette.h"
#include "kernel/Registry.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/MainWindow.h"
#include "platform/ToolBarEx.h"
#include "platform/ToolBarUtils.h"
#include "render/NewView.h"
#include "document/DocumentSettings.h"
#include "document/InfoItemKeys.h"
#include "document/ModelRecord.h"
#include "ui/CommandPictures.h"
#include "ui/InfoBar.h"
#include "ui/TourBar.h"
#include "ui/Commands.h"
#include "ui/ToolBarCombos.h"
#include "ui/ToolBarDropDowns.h"
#include "view/PolyCaptionWnd.h"

#include <wx/artprov.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace
{

// A command's id from its number.
constexpr int C(int number)
{
    // The button lists below write command numbers in full, and this takes the base off to get the
    // id the command table is searched by. A bare 0 (separator) and kComboPlace (a box) stand in
    // the lists without it, because CreateToolBars compares them as they are.
    return number - kCommandIdBase;
}

// Indexed by MainToolBarIndex, so the entries must keep the order of that enum. The two numbers
// that end each entry are the first row and the neighbour the bar is docked beside, -1 for a bar
// that starts its row. The name is also the pane name written into "BarState": once it is changed,
// IsDockStateUsable turns down every state stored with the old one.
const MainToolBarDesign kDesigns[kNumMainToolBars] = {
    {"MainToolBar", "Main toolbar", kCmdShowMainToolbar,
     {C(57601), C(57603), C(57604), C(57609), 0, C(57643), C(57644), 0, C(32785), kComboPlace, kComboPlace, C(32791),
      C(32792), 0, C(33008), C(33151), C(33152), C(33126)},
     0, -1},
    {"TourToolBar", "Tour toolbar", kCmdShowTourToolbar,
     {C(33486), 0, C(33487), C(33493), C(33488), 0, C(33480), 0, C(33479), C(33483), C(33482), C(33485), C(33484)},
     0, kMainToolBar},
    // The eleven edge-style buttons of the kit are one button that shows the current style.
    {"OptionToolBar", "Option toolbar", kCmdShowOptionToolbar,
     {C(32963), 0, C(33524), C(33127), C(32983), C(33116), C(32879), C(32984), C(33114), 0, C(32935), C(32936),
      C(33157), C(33159), C(33169), 0, C(33122), 0, C(32795), C(32796), 0, kComboPlace, C(32850), kComboPlace,
      C(33074), kComboPlace, C(33009), 0, C(32816), C(32815), C(32868)},
     1, -1},
    {"ModeToolBar", "Mode toolbar", kCmdShowModeToolbar,
     {C(32937), C(32945), C(32938), C(32939), C(32940), C(33175), C(33186), C(33384), C(33382)}, 2, -1},
    // View Polyhedral Fractal, Compound and Morph Duals via Snub have no buttons.
    {"ViewToolBar", "View toolbar", kCmdShowViewTypeToolbar,
     {C(32772), C(32773), C(32774), C(32797), C(32798), C(33104), 0, C(32834), C(32870), C(32836), C(32838), C(32833),
      C(33130), C(33315), 0, C(32840), C(32883), 0, C(32782), C(32781), C(32783), C(32947), C(32948), C(33154),
      C(33499), C(33500)},
     2, kModeToolBar},
};

// Like the toolbars' names, the pane names here are part of the stored docking state and are
// looked up again by ApplyDockState.
constexpr const char* kClientPaneName = "Panes";
constexpr const char* kInfoPaneName = "InfoBar";
constexpr int kInfoBarWidth = 250;
constexpr const char* kTourPaneName = "TourBar";
constexpr const char* kBarStateSetting = "BarState";
constexpr int kBarStateMaxLength = 32768;

// The pane names of a stored docking state ("layout2|name=A;...|name=B;...|dock_size(...)=..|").
std::vector<std::string> PaneNamesOf(const std::string& state)
{
    // Cuts the state at each '|' and keeps the text between "name=" and the first ';'.
    // "layout2|name=A;x|name=B;y|" has the parts "layout2", "name=A;x", "name=B;y" and an empty
    // last one, and gives A and B. The last part ends at the text's size, so start becomes size +
    // 1 and the loop stops. A part without ';' gives all that follows "name=".
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= state.size())
    {
        size_t end = state.find('|', start);
        if (end == std::string::npos)
            end = state.size();
        const std::string part = state.substr(start, end - start);
        if (part.compare(0, 5, "name=") == 0)
            names.push_back(part.substr(5, part.find(';') - 5));
        start = end + 1;
    }
    return names;
}
}  // namespace

const MainToolBarDesign& GetMainToolBarDesign(int bar)
{
    // The index is not checked: it must be from 0 to kNumMainToolBars - 1.
    return kDesigns[bar];
}

int GetGeomagEdgeStyle()
{
    return GetKitEdgeStyle();
}

bool CMainFrame::CreateToolBars()
{
    // A bar enters mToolBars only once it is complete. When AddCombos fails, that entry and the
    // later ones stay null, and the size handler and the hooks set after the loop are not
    // installed.
    const CommandTable& table = GetCommandTable();
    for (int b = 0; b < kNumMainToolBars; ++b)
    {
        const MainToolBarDesign& design = kDesigns[b];
        // The two bars whose lists hold kComboPlace get classes of their own. Code that needs the
        // boxes finds them again by a dynamic_cast of the mToolBars entry.
        MainWindowToolBar* bar = b == kMainToolBar     ? new MainToolBar(this, this)
                                 : b == kOptionToolBar ? new OptionToolBar(this, this)
                                                       : new MainWindowToolBar(this, this);
        bar->SetToolBitmapSize(wxSize(16, 16));
        if (!bar->AddCombos())
            return false;
        // The boxes were made by AddCombos before this loop; each kComboPlace puts the next of
        // them in, so the order of the places in the list decides which box stands where.
        for (int id : design.buttons)
        {
            if (id == 0)
            {
                bar->AddSeparator();
                continue;
            }
            if (id == kComboPlace)
            {
                bar->AddNextCombo();
                continue;
            }
            const CommandInfo* command = id == kComboPlace ? nullptr : table.Find(id);
            // A button whose id the command table lacks is left out without a message.
            if (!command)
                continue;
            const wxBitmapBundle picture =
                command->bitmap ? wxArtProvider::GetBitmapBundle(command->bitmap, kCommandArtClient, wxSize(16, 16))
                                : wxBitmapBundle();
            bar->AddTool(id, wxString::FromUTF8(CommandPlainText(*command)), picture,
                         wxString::FromUTF8(GetToolTipString(id)),
                         command->update.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
        }
        // Buttons left out above can leave separators side by side or at an end of the bar.
        RemoveExtraSeparators(bar);
        // The tip given to AddTool is the text of this moment. The tips of Undo, Redo and the
        // commands with a wording change with the document and the selection, so the bar also gets
        // a function that makes the text afresh.
        bar->SetTipSource([](int command) { return GetToolTipString(command); });
        bar->SetName(design.name);
        bar->SetLabel(design.caption);
        bar->Realize();
        mToolBars[size_t(b)] = bar;
        mDock.AddPane(bar, wxAuiPaneInfo()
                               .Name(design.name)
                               .Caption(design.caption)
                               .ToolbarPane()
                               .Top()
                               .Row(design.row)
                               .Position(design.neighbour < 0 ? 0 : 1)
                               .LeftDockable()
                               .RightDockable());
        Bind(wxEVT_MENU, &CMainFrame::OnShowToolBar, this, design.showCommand);
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateShowToolBar, this, design.showCommand);
        // A floating bar has no dock to be dragged to where the window system moves no windows: a
        // double click beside its buttons puts it back in its first place.
        bar->Bind(wxEVT_LEFT_DCLICK, [this, b, bar](wxMouseEvent& event) {
            // No item is found beside the tools, and a separator counts as empty space too. A
            // double click on a button or a box, or on a bar that is already docked, goes on to
            // its usual handling.
            const wxAuiToolBarItem* item = bar->FindToolByPosition(event.GetX(), event.GetY());
            if (!mDock.GetPane(bar).IsFloating() || (item && item->GetKind() != wxITEM_SEPARATOR))
            {
                event.Skip();
                return;
            }
            DockToolBar(b);
            mDock.Update();
            FitToolBars();
        });
    }
    // A bar dropped on the rows joins one of them: the rows are made again to fit.
    mDock.SetMoveEndHandler([this] { CallAfter([this] { FitToolBars(); }); });
    // The window's width decides the rows, once the dock has laid the bars out for it.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        CallAfter([this] { FitToolBars(); });
    });
    // Comes after the loop because the picture is put on the Option toolbar's button, which must
    // exist by now.
    SetGeomagEdgeStyleButton(0);
    ViewTypeMenuSource source;
    source.picture = [](int index) {
        const std::vector<std::string>& names = GetViewTypePictureNames();
        // An index outside the list of names gives an empty picture instead of reading past its
        // end.
        return index >= 0 && size_t(index) < names.size() ? GetCommandPicture(names[size_t(index)]) : wxBitmapBundle();
    };
    source.menu = []() { return BuildCommandMenu(GetCommandTable(), kDesigns[kViewToolBar].buttons); };
    SetViewTypeMenuSource(source);

    ToolbarBoxesHooks boxes;
    // These two hooks hold no pointer to this window. Each call asks for the main frame again and
    // does nothing when there is none or the bar is not there, so they need no removal when the
    // window goes.
    boxes.showCurrent = []() {
        auto* frame = dynamic_cast<CMainFrame*>(GetMainFrame());
        if (!frame)
            return;
        if (auto* bar = dynamic_cast<MainToolBar*>(frame->GetToolBar(kMainToolBar)))
        {
            bar->ShowCurrentCategory();
            bar->ShowCurrentModel();
        }
        frame->UpdateSymmetryCombos();
    };
    boxes.showSymmetry = [](int rotational, int reflective) {
        auto* frame = dynamic_cast<CMainFrame*>(GetMainFrame());
        if (auto* bar = frame ? dynamic_cast<OptionToolBar*>(frame->GetToolBar(kOptionToolBar)) : nullptr)
            bar->ShowSymmetry(rotational, reflective);
    };
    SetToolbarBoxesHooks(boxes);
    return true;
}

void CMainFrame::CreateInfoBar()
{
    // The pane must be known to the dock before DockInfoBar, which looks it up by its window. The
    // item scrolled to is the one CloseApplication stored as topInfoItem.
    mInfoBar = new InfoBar(this);
    mDock.AddPane(mInfoBar, wxAuiPaneInfo()
                                .Name(kInfoPaneName)
                                .Caption("Info")
                                .CloseButton(true)
                                .MaximizeButton(false)
                                .Dockable(true)
                                .Floatable(true)
                                .MinSize(wxSize(33, 75))
                                .BestSize(wxSize(kInfoBarWidth, 400))
                                .FloatingSize(wxSize(kInfoBarWidth, 400)));
    DockInfoBar();
    mInfoBar->ScrollToItem(FindInfoItemKey(GetDocumentSettings().topInfoItem.c_str()));
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleInfoBar(); }, kCmdModelInfo);
    Bind(wxEVT_SIZE, &CMainFrame::OnSizeForInfoBar, this);
    // The close button is vetoed so that the bar is hidden by HideInfoBar, which keeps its width.
    // CreateTourBar binds a second handler to the same event; each skips the panes that are not
    // its own, and without that Skip the other would never see its bar being closed.
    mDock.Bind(wxEVT_AUI_PANE_CLOSE, [this](wxAuiManagerEvent& event) {
        if (event.GetPane() && event.GetPane()->window == mInfoBar)
        {
            event.Veto();
            HideInfoBar();
            return;
        }
        event.Skip();
    });
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(mDock.GetPane(mInfoBar).IsShown()); },
        kCmdModelInfo);
}

void CMainFrame::DockInfoBar()
{
    // Changes only the pane's description; the caller has to call mDock.Update for it to show. The
    // tour bar takes position 1 of the same layer and row, so the two share one dock, with the
    // Info bar first. Layer 0 lies inside the toolbars' layer 10.
    mDock.GetPane(mInfoBar).Right().Layer(0).Row(0).Position(0).Dock().Show();
}

void CMainFrame::ToggleInfoBar()
{
    // Full screen hides the bars and puts them back on leaving, so it has to end before IsShown
    // can tell whether the user had this bar open.
    NewView::ExitFullScreen();
    if (mDock.GetPane(mInfoBar).IsShown())
        HideInfoBar();
    else
    {
        mDock.GetPane(mInfoBar).Show();
        mDock.Update();
    }
}

void CMainFrame::HideInfoBar()
{
    HideDockedBar(mInfoBar);
}

void CMainFrame::HideDockedBar(wxWindow* bar)
{
    // A dock left empty is dropped with its size: the bar keeps its width as its best size.
    wxAuiPaneInfo& pane = mDock.GetPane(bar);
    // A bar widened to 310 in its dock comes back 310 wide when shown again. A floating bar is
    // left out because its size says nothing about the dock, and a width of 0, before the first
    // layout, would spoil the best size it was made with.
    if (!pane.IsFloating() && bar->GetSize().x > 0)
        pane.BestSize(bar->GetSize());
    pane.Hide();
    mDock.Update();
}

void CMainFrame::CreateTourBar()
{
    mTourBar = new TourBar(this);
    mDock.AddPane(mTourBar, wxAuiPaneInfo()
                                .Name(kTourPaneName)
                                .Caption("Tour")
                                .CloseButton(true)
                                .MaximizeButton(false)
                                .Dockable(true)
                                .Floatable(true)
                                .MinSize(wxSize(33, 75))
                                .BestSize(wxSize(kInfoBarWidth, 200))
                                .FloatingSize(wxSize(kInfoBarWidth * 3 / 2, 250)));
    DockTourBar();
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleTourBar(); }, kCmdShowTourList);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { mTourBar->SetSelectedDuration(); }, kCmdTourSetDuration);
    Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& event) {
            const CPolyDoc* doc = GetPolyDoc();
            event.Enable(doc && doc->GetCurrentTourEvent());
        },
        kCmdTourSetDuration);
    mDock.Bind(wxEVT_AUI_PANE_CLOSE, [this](wxAuiManagerEvent& event) {
        if (event.GetPane() && event.GetPane()->window == mTourBar)
        {
            event.Veto();
            HideDockedBar(mTourBar);
            return;
        }
        event.Skip();
    });
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(mDock.GetPane(mTourBar).IsShown()); },
        kCmdShowTourList);
}

void CMainFrame::DockTourBar()
{
    mDock.GetPane(mTourBar).Right().Layer(0).Row(0).Position(1).Dock().Show();
}

void CMainFrame::ToggleTourBar()
{
    // As in ToggleInfoBar, the shown state is only asked for once full screen has put the bars
    // back.
    NewView::ExitFullScreen();
    if (mDock.GetPane(mTourBar).IsShown())
        HideDockedBar(mTourBar);
    else
    {
        mDock.GetPane(mTourBar).Show();
        mDock.Update();
    }
}

void CMainFrame::OnSizeForInfoBar(wxSizeEvent& event)
{
    event.Skip();
    // Runs on each size event until the window is wide enough once; after that the width belongs
    // to the user, or to a restored docking state, and is left alone.
    if (mInfoBarSized || !mInfoBar)
        return;
    // With kInfoBarWidth at 250 the client area must be at least 834 wide: 834 * 3 = 2502 reaches
    // 2500, while 833 * 3 = 2499 does not. Below that, 0.3 of the window is less than the bar
    // wants, and the next size event tries again.
    const wxAuiPaneInfo& pane = mDock.GetPane(mInfoBar);
    // The dock is at most 0.3 of the window wide when it is first laid out.
    if (!pane.IsShown() || pane.IsFloating() || GetClientSize().x * 3 < kInfoBarWidth * 10)
        return;
    mInfoBarSized = true;
    if (mInfoBar->GetSize().x >= kInfoBarWidth)
        return;
    // Put off until the size event is over, since it lays the whole window out twice.
    CallAfter([this] {
        // The dock takes its width again only once it was empty: the tour bar beside it goes too.
        wxAuiPaneInfo& bar = mDock.GetPane(mInfoBar);
        wxAuiPaneInfo* tour = mTourBar ? &mDock.GetPane(mTourBar) : nullptr;
        // The tour bar counts only when it keeps the same dock alive: shown, docked, and on the
        // same side and layer. Otherwise it is not touched and does not flicker.
        const bool tourToo = tour && tour->IsShown() && !tour->IsFloating() &&
                             tour->dock_direction == bar.dock_direction && tour->dock_layer == bar.dock_layer;
        bar.Hide();
        if (tourToo)
            tour->Hide();
        // This first layout finds the dock empty and drops it with its old width; the second one,
        // with the bars shown again, makes it anew from their best sizes.
        mDock.Update();
        bar.Show();
        if (tourToo)
            tour->Show();
        mDock.Update();
    });
}

void CMainFrame::SetSymmetry(int rotational, int reflective, bool refill)
{
    if (auto* bar = dynamic_cast<OptionToolBar*>(GetToolBar(kOptionToolBar)))
        bar->SetSymmetry(rotational, reflective, refill);
}

void CMainFrame::UpdateSymmetryCombos()
{
    auto* bar = dynamic_cast<OptionToolBar*>(GetToolBar(kOptionToolBar));
    const Poly* poly = GetCurrentPoly();
    if (!bar || !poly)
        return;
    // Only shows the pair the model already has; SetSymmetry is the one that applies a choice to
    // it.
    bar->ShowSymmetry(poly->mSubgroupChoice[0], poly->mSubgroupChoice[1]);
}

void CMainFrame::DockToolBar(int bar)
{
    // Sets the bar's first place in its pane description only, so callers follow it with
    // mDock.Update and then FitToolBars.
    const MainToolBarDesign& design = kDesigns[bar];
    if (design.neighbour >= 0)
    {
        DockBeside(bar, design.neighbour);
        return;
    }
    wxAuiPaneInfo& pane = mDock.GetPane(mToolBars[size_t(bar)]);
    // Layer 10 is the layer ToolbarPane gives a new toolbar, so the bar returns to the same dock
    // as the others.
    pane.Top().Row(design.row).Position(0).Layer(10).Dock().Show();
}

void CMainFrame::DockBeside(int bar, int neighbour)
{
    wxAuiPaneInfo& pane = mDock.GetPane(mToolBars[size_t(bar)]);
    const wxAuiPaneInfo& other = mDock.GetPane(mToolBars[size_t(neighbour)]);
    // A floating neighbour has no row to share: the bar then takes the row of its own design, at
    // position 1 to leave the start of the row to the neighbour.
    if (!other.IsOk() || other.IsFloating())
    {
        pane.Top().Row(kDesigns[bar].row).Position(1).Layer(10).Dock().Show();
        return;
    }
    // Follows the neighbour to whatever side, layer and row the user moved it. One position
    // further is enough to sort the bar after it; the layout and FitToolBars settle the real
    // offset.
    pane.Direction(other.dock_direction)
        .Layer(other.dock_layer)
        .Row(other.dock_row)
        .Position(other.dock_pos + 1)
        .Dock()
        .Show();
}

void CMainFrame::SetGeomagEdgeStyleButton(int style)
{
    // The list of pictures sets the range. A style outside it changes nothing, neither the stored
    // style nor the button.
    const std::vector<std::string>& names = GetKitEdgeStylePictureNames();
    if (style < 0 || style >= int(names.size()))
        return;
    SetKitEdgeStyle(style);
    if (CToolBarEx* bar = mToolBars[kOptionToolBar])
    {
        bar->SetToolBitmap(kCmdChooseKitEdgeStyle,
                           wxArtProvider::GetBitmapBundle(names[size_t(style)], kCommandArtClient, wxSize(16, 16)));
        bar->Refresh(false);
    }
    NewView::InvalidateAll(false, true);
}

void CMainFrame::OnShowToolBar(wxCommandEvent& event)
{
    for (int b = 0; b < kNumMainToolBars; ++b)
        if (kDesigns[b].showCommand == event.GetId())
        {
            // FitToolBars passes over hidden bars, so the rows may have been filled without this
            // one; they are fitted again each time a bar comes or goes.
            wxAuiPaneInfo& pane = mDock.GetPane(mToolBars[size_t(b)]);
            pane.Show(!pane.IsShown());
            mDock.Update();
            FitToolBars();
        }
}

void CMainFrame::FitToolBarWidth(CToolBarEx* bar, int width)
{
    // No box narrower than this: a few characters still tell what it shows.
    constexpr int kLeastBoxWidth = 60;
    // Works in two passes: every box first gets its own width back, then all are narrowed from
    // there if the bar is still too wide. Starting from the full widths lets the bar grow again
    // with the window and keeps repeated calls from shrinking the boxes further and further. A bar
    // without boxes has nothing to give.
    std::vector<wxAuiToolBarItem*> boxes;
    for (size_t i = 0; i < bar->GetToolCount(); ++i)
        if (wxAuiToolBarItem* item = bar->FindToolByIndex(int(i)); item && item->GetWindow())
            boxes.push_back(item);
    if (boxes.empty())
        return;
    // Sets the width on the box and on its toolbar item, since the bar is measured by the item's
    // minimum size. Returns whether anything changed, so that an unchanged bar is not laid out
    // again.
    const auto setWidth = [](wxAuiToolBarItem* item, int boxWidth) {
        wxWindow* box = item->GetWindow();
        if (box->GetMinSize().x == boxWidth)
            return false;
        box->SetMinSize(wxSize(boxWidth, box->GetMinSize().y));
        box->SetSize(boxWidth, -1);
        item->SetMinSize(wxSize(boxWidth, item->GetMinSize().y));
        return true;
    };
    bool changed = false;
    int own = 0;
    for (wxAuiToolBarItem* item : boxes)
    {
        // emplace leaves an entry that is already there as it is, so the map keeps the width from
        // the first call even after the box has been narrowed.
        const int boxWidth = mComboWidths.emplace(item->GetWindow(), item->GetWindow()->GetMinSize().x).first->second;
        own += boxWidth;
        changed = setWidth(item, boxWidth) || changed;
    }
    if (changed)
        bar->Realize();
    // Measured after Realize, with all boxes at their own widths.
    const int excess = bar->GetBestSize().x - width;
    if (excess > 0 && own > 0)
    {
        // Each box gives up its share of the excess, by its width.
        for (wxAuiToolBarItem* item : boxes)
        {
            // The share is rounded up so that the sum never falls short of the excess. Boxes of
            // 150 and 100 with an excess of 51 give up (51 * 150 + 249) / 250 = 31 and (51 * 100 +
            // 249) / 250 = 21, which leaves 119 and 79. The least width goes before the share, so
            // a bar with many small boxes can stay wider than asked.
            const int boxWidth = mComboWidths[item->GetWindow()];
            changed = setWidth(item, std::max(kLeastBoxWidth, boxWidth - (excess * boxWidth + own - 1) / own)) ||
                      changed;
        }
        bar->Realize();
    }
    // The dock lays panes out by the sizes in their description, so it has to be told the new
    // ones.
    if (changed)
        mDock.GetPane(bar).BestSize(bar->GetBestSize()).MinSize(bar->GetMinSize());
}

void CMainFrame::FitToolBars()
{
    const int width = GetClientSize().x;
    // Skips a call made while one is running, and a window that has no real size yet, for which
    // every bar would be narrowed and wrapped.
    if (mFittingToolBars || width < 100)
        return;
    mFittingToolBars = true;
    // One docked bar during a fit. A home below 0 means that it is not known yet; row and position
    // are those the dock holds now.
    struct Placed
    {
        wxAuiPaneInfo* pane;
        double home;
        int row;
        int position;
    };
    // The docked bars by dock and layer.
    std::map<std::pair<int, int>, std::vector<Placed>> docks;
    for (CToolBarEx* bar : mToolBars)
    {
        // For a missing bar the lookup by an empty name gives a pane that is not IsOk, which the
        // next test drops. Bars docked at the left or right are passed over too, as the window's
        // width does not limit them.
        wxAuiPaneInfo& pane = bar ? mDock.GetPane(bar) : mDock.GetPane(wxString());
        if (!pane.IsOk() || !pane.IsShown() || pane.IsFloating() ||
            (pane.dock_direction != wxAUI_DOCK_TOP && pane.dock_direction != wxAUI_DOCK_BOTTOM))
            continue;
        FitToolBarWidth(bar, width);
        const auto row = mToolBarRow.find(bar);
        const auto home = mToolBarHome.find(bar);
        // The remembered home holds only while the bar is still in the row the last fit gave it.
        // In another row it was moved since, and its home is worked out again below.
        const bool kept = row != mToolBarRow.end() && home != mToolBarHome.end() && row->second == pane.dock_row;
        docks[{pane.dock_direction, pane.dock_layer}].push_back(
            {&pane, kept ? home->second : -1.0, pane.dock_row, pane.dock_pos});
    }
    bool changed = false;
    for (auto& [dock, bars] : docks)
    {
        // A bar put in a row of others joins their home; one put in a row of its own gets a home
        // between its neighbours'.
        for (Placed& bar : bars)
        {
            if (bar.home >= 0.0)
                continue;
            // With no homes known and five bars in rows 0, 0, 1, 2, 2, the first gets home 0 from
            // its row, the second joins it, the third gets 0 + 0.5, the fourth 0.5 + 0.5 = 1, and
            // the fifth joins the fourth. Only the order of homes matters, so halves leave room
            // between rows without renumbering the others.
            double below = -1.0;
            double above = 1e9;
            for (const Placed& other : bars)
            {
                if (other.home < 0.0)
                    continue;
                if (other.row == bar.row)
                    bar.home = other.home;
                else if (other.row < bar.row)
                    below = std::max(below, other.home);
                else
                    above = std::min(above, other.home);
            }
            if (bar.home < 0.0)
                bar.home = below >= 0.0 ? below + 0.5 : above < 1e9 ? above - 0.5 : double(bar.row);
            // A negative home would read as unknown, for the bars still to come and in the next
            // call. A bar put above home 0 therefore shares that home and stands first in it by
            // its smaller row.
            if (bar.home < 0.0)
                bar.home = 0.0;
        }
        // Within one home the present row goes before the position, so bars wrapped onto a second
        // row stay behind those of the first.
        std::stable_sort(bars.begin(), bars.end(), [](const Placed& a, const Placed& b) {
            return a.home != b.home ? a.home < b.home : a.row != b.row ? a.row < b.row : a.position < b.position;
        });
        // The starting home of -1 differs from every real one, so the first bar always opens row
        // 0.
        int row = -1;
        int x = 0;
        int position = 0;
        double home = -1.0;
        for (const Placed& bar : bars)
        {
            const int barWidth = bar.pane->window->GetBestSize().x;
            // In a window 1000 wide, bars of 400, 500 and 300 with one home fill row 0 up to 900,
            // and the third opens row 1. At 1200 all three fit in row 0 again, because the wrapped
            // bar kept its home.
            if (bar.home != home || x + barWidth > width)
            {
                ++row;
                x = 0;
                position = 0;
                home = bar.home;
            }
            // A bar staying in its row keeps its offset there, which the user may have chosen, while
            // it still fits: one dropped at the end of a full row wraps to a row that may keep its
            // number.
            if (bar.row != row || bar.pane->dock_pos + barWidth > width)
            {
                bar.pane->Row(row).Position(position == 0 ? 0 : x);
                changed = true;
            }
            // Noted for bars that did not move as well: the next call compares this row with the
            // dock's to tell whether the user has moved the bar.
            mToolBarHome[bar.pane->window] = bar.home;
            mToolBarRow[bar.pane->window] = row;
            x += barWidth;
            ++position;
        }
    }
    if (changed)
        mDock.Update();
    mFittingToolBars = false;
}

void CMainFrame::OnUpdateShowToolBar(wxUpdateUIEvent& event)
{
    for (int b = 0; b < kNumMainToolBars; ++b)
        if (kDesigns[b].showCommand == event.GetId())
            event.Check(mDock.GetPane(mToolBars[size_t(b)]).IsShown());
}

void CMainFrame::PanesReplaced(wxWindow* old, wxWindow* now)
{
    // DetachPane takes the window out of the dock without destroying it. The new window gets the
    // same pane name, so stored docking states fit it too.
    if (old && mDock.GetPane(old).IsOk())
        mDock.DetachPane(old);
    if (now)
        mDock.AddPane(now, wxAuiPaneInfo().Name(kClientPaneName).CenterPane().PaneBorder(false));
    mDock.Update();
}

void CMainFrame::UpdateBarsAfterCommand()
{
    // CloseApplication is releasing shared data at this point, so the buttons' update handlers are
    // not run.
    if (mClosing)
        return;
    for (CToolBarEx* bar : mToolBars)
        if (bar && bar->IsShown())
            bar->UpdateButtons();
}

bool CMainFrame::IsDockStateUsable(const std::string& state) const
{
    // The whole state is checked before any of it is applied: one that is refused here leaves the
    // present places untouched. It must name at least one pane, and each name must belong to a
    // pane of this window.
    if (state.compare(0, 8, "layout2|") != 0)
        return false;
    const std::vector<std::string> names = PaneNamesOf(state);
    if (names.empty())
        return false;
    for (const std::string& name : names)
        if (!const_cast<DockManager&>(mDock).GetPane(wxString::FromUTF8(name)).IsOk())
            return false;
    return true;
}

bool CMainFrame::ApplyDockState(const std::string& state)
{
    if (!IsDockStateUsable(state))
        return false;
    const std::vector<std::string> names = PaneNamesOf(state);
    const std::set<std::string> named(names.begin(), names.end());
    // The false puts off the layout, so that the corrections below and the loaded places are shown
    // together by one Update.
    if (!mDock.LoadPerspective(wxString::FromUTF8(state), false))
        return false;
    // The toolkit hides what the state does not name: the panes always show, and a bar the state
    // lacks (one added to the program after the state was stored) takes its first place.
    wxAuiPaneInfo& client = mDock.GetPane(kClientPaneName);
    if (client.IsOk())
        client.CenterPane().Show();
    // Going up through the indexes puts Main before Tour and Mode before View, so a neighbour that
    // is missing as well has its place before the bar that is docked beside it.
    for (int b = 0; b < kNumMainToolBars; ++b)
        if (!named.count(kDesigns[b].name))
            DockToolBar(b);
    // A state that names the Info bar brings its width along; marking it as sized keeps
    // OnSizeForInfoBar from replacing that width with the default.
    if (mInfoBar && !named.count(kInfoPaneName))
        DockInfoBar();
    else if (mInfoBar)
        mInfoBarSized = true;
    if (mTourBar && !named.count(kTourPaneName))
        DockTourBar();
    mDock.Update();
    // The rows the state holds are the bars' homes now.
    mToolBarHome.clear();
    mToolBarRow.clear();
    FitToolBars();
    // Under a window manager a floating bar restored at start may open behind the main window.
    for (CToolBarEx* bar : mToolBars)
        if (mDock.GetPane(bar).IsFloating() && mDock.GetPane(bar).IsShown())
            if (wxWindow* top = wxGetTopLevelParent(bar); top && top != this)
                top->Raise();
    return true;
}

void CMainFrame::LoadBarState()
{
    const RegistryApp& app = CPolyApp::GetRegistryApp();
    if (app.companyKey.empty())
        return;
    RegKeyPtr key = OpenRegKey(app, nullptr, "Settings");
    // A state names every pane with its places: far longer than the registry's usual texts.
    std::vector<char> state(static_cast<size_t>(kBarStateMaxLength));
    // With no stored text, an empty one or one ApplyDockState refuses, the bars keep the places
    // they were created with.
    if (RegReadStringBuf(key.get(), kBarStateSetting, state.data(), int(state.size())) && state[0])
        ApplyDockState(state.data());
}

void CMainFrame::SaveBarState()
{
    const RegistryApp& app = CPolyApp::GetRegistryApp();
    if (app.companyKey.empty())
        return;
    RegKeyPtr key = CreateRegKey(app, nullptr, "Settings");
    RegWriteString(key.get(), kBarStateSetting, mDock.SavePerspective().utf8_string().c_str());
}

bool CMainFrame::Destroy()
{
    // Destroy can be called more than once, but the state is written only the first time, and
    // before the base class starts taking the window down, while the dock still knows its panes.
    if (!mBarStateSaved)
    {
        mBarStateSaved = true;
        SaveBarState();
    }
    return NewFrame::Destroy();
}
