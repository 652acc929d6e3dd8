// The Model Info bar: its whole rebuild, the lazily filled type lists, the rows that select
// elements and the right-click menu that edits names and measures.

#include "ui/InfoBar.h"

#include "document/AppShell.h"
#include "document/InfoItemKeys.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "kernel/Messages.h"
#include "kernel/Shell.h"
#include "kernel/StatusText.h"
#include "kernel/UnitSettings.h"
#include "kernel/WaitCursor.h"
#include "library/EnclosedSolid.h"
#include "model/CompoundPart.h"
#include "model/Edge.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/MainWindow.h"
#include "platform/OpenLink.h"
#include "platform/WxSupport.h"
#include "stellation/Stellation.h"
#include "ui/Commands.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The hooks handed to the rest of the program are plain functions without a bar of their own, so
// they reach it through this pointer. It is null before the constructor and after the destructor.
InfoBar* gBar = nullptr;
// The key of the first visible row, 0 when none is known. It lives outside the bar, so it outlasts
// both the rows, which a rebuild deletes, and the bar itself.
int gTopKey = 0;
// True from the start of Rebuild to its end. Deleting, adding and expanding rows raises the same
// tree events as a user's clicks, so the expansion and selection handlers return at once while it
// is set.
bool gRebuilding = false;
// An expanded row is building its stellation or nets: the progress display lets idle passes run,
// and a rebuild then would delete the row under the expansion.
bool gExpandBuilding = false;

// Counts the terminating zero: a row holds at most 127 bytes of text.
constexpr size_t kRowTextSize = 128;
// Unfilled lists are recognised by this text, so it must stay the same as the row that AddCountRow
// appends.
constexpr const char* kPlaceholder = "Please wait...";
constexpr const char* kTreePrompt = "Click on \"+\" or \"-\" to expand or collapse items";

// AddInfoRow attaches one to each row it makes, and the tree deletes it with the row. The hidden
// root has none, so readers of the data test for null.
class InfoItemData : public wxTreeItemData
{
public:
    explicit InfoItemData(int key) : mKey(key) {}
    int mKey;
};

// The command is the one the main window handles. In the popup menu each of these items carries
// the single id kCmdInfoEditItem instead, and the key of the clicked row tells them apart.
struct RowMenuItem
{
    int key;
    const char* label;
    int command;
};

// The edit item of each row that has one, and the command it runs.
const RowMenuItem kRowMenuItems[] = {
    {kInfoBase, "Edit base name...", kCmdEditBaseName},
    {kInfoLink, "Edit link...", kCmdEditLink},
    {kInfoComments, "Edit comments...", kCmdEditComments},
    {kInfoCommentLine, "Edit comments...", kCmdEditComments},
    {kInfoBaseMidRadius, "Edit midradius...", kCmdScaleMidradius},
    {kInfoBaseRadius, "Edit base radius...", kCmdScaleBaseRadius},
    {kInfoSurfaceArea, "Edit surface area...", kCmdScaleBaseArea},
    {kInfoVolume, "Edit base volume...", kCmdScaleBaseVolume},
    {kInfoDual, "Edit dual name...", kCmdEditDualName},
    {kInfoDualInRadius, "Edit dual inradius...", kCmdScaleDualInradius},
    {kInfoDualMidRadius, "Edit midradius...", kCmdScaleMidradius},
    {kInfoDualRadius, "Edit dual radius...", kCmdScaleDualRadius},
    {kInfoDualSurfaceArea, "Edit dual surface area...", kCmdScaleDualArea},
    {kInfoDualVolume, "Edit dual volume...", kCmdScaleDualVolume},
};

const RowMenuItem* FindRowMenuItem(int key)
{
    for (const RowMenuItem& item : kRowMenuItems)
        if (item.key == key)
            return &item;
    return nullptr;
}

// An edit item runs its command only once the command itself runs: the name, comment and link
// editors stay greyed here for as long as their Edit menu commands wait for their feature.
bool CommandIsBuilt(int command)
{
    // An id the command table does not hold gives null, which counts as not built.
    const CommandInfo* info = GetCommandTable().Find(command);
    return info && !info->waitsFor;
}

// Null, an empty text and one of white space alone are all blank. The cast to unsigned char is
// needed because isspace is undefined for negative values, which bytes above 127 become where char
// is signed.
bool IsBlankText(const char* text)
{
    if (!text)
        return true;
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

void SelectHook(int kind, int index, bool dual)
{
    if (gBar)
        gBar->SelectElementItem(kind, index, dual);
}

// What the rows describe, to tell whether it changed while they were being built.
struct RowsSourceState
{
    // Both addresses are compared, not followed, so it does not matter if the object is gone by
    // then.
    const Poly* poly = nullptr;
    const void* polytope = nullptr;
    int faces = 0, verts = 0;
    bool showDual = false;
    double scale = 0.0;
    std::string baseName, dualName;
    bool operator==(const RowsSourceState&) const = default;
};

// Without a model the defaults stay, so two such states are equal as long as the scale is the
// same. The names are held as strings of the state's own, so a rename in place still shows as a
// difference.
RowsSourceState RowsSource()
{
    RowsSourceState state;
    state.scale = GetUnitSettings().GetScale();
    if (const Poly* poly = GetCurrentPoly())
    {
        state.poly = poly;
        state.polytope = poly->mPolytope.get();
        state.faces = poly->mFaces.mCount;
        state.verts = poly->mVerts.mCount;
        state.showDual = poly->mShowDual;
        state.baseName = poly->mBaseName;
        state.dualName = poly->mDualName;
    }
    return state;
}

void IdleHook()
{
    InfoBar::UpdateIfNeeded();
}

// The lists in the order an expansion looks for the one it concerns.
constexpr int kListOrder[] = {kInfoBaseFaces, kInfoBaseVerts, kInfoDualFaces, kInfoDualVerts,
                              kInfoBaseEdges, kInfoDualEdges, kInfoBaseCells, kInfoDualCells};

// Counts direct children. A filled list may also have just one row, when there is one type, so the
// text decides.
bool HoldsOnlyPlaceholder(const wxTreeCtrl& tree, const wxTreeItemId& row)
{
    if (tree.GetChildrenCount(row, false) != 1)
        return false;
    wxTreeItemIdValue cookie;
    const wxTreeItemId child = tree.GetFirstChild(row, cookie);
    return child.IsOk() && tree.GetItemText(child) == kPlaceholder;
}
}  // namespace

// Formats like printf and reads the result as UTF-8. The arguments must match the format, as they
// pass through a variable argument list.
wxTreeItemId AddInfoRow(wxTreeCtrl& tree, int key, const wxTreeItemId& parent, const char* format, ...)
{
    char text[kRowTextSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf answers the length the whole text would have had. For a text of 200 bytes the
    // buffer holds the first 127, and the last four places are overwritten with three dots and the
    // zero, which leaves 124 bytes of text before the dots.
    if (length >= int(sizeof text))
        std::memcpy(text + sizeof text - 4, "...", 4);
    // The root is hidden, so its children appear as the top rows.
    const wxTreeItemId under = parent.IsOk() ? parent : tree.GetRootItem();
    return tree.AppendItem(under, wxString::FromUTF8(text), -1, -1, new InfoItemData(key));
}

// Walks the rows from top to bottom and relies on keys that never fall along the way: the first
// higher key ends the search. With rows keyed 3, 5 and 9, a search for 6 stops at 9 and answers
// the row of 5, or no row when exact. Several rows may share a key, as in a type list, and the
// first of them is the answer.
wxTreeItemId FindItemInTree(const wxTreeCtrl& tree, int key, bool exact)
{
    const wxTreeItemId root = tree.GetRootItem();
    if (!root.IsOk())
        return wxTreeItemId();
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree.GetFirstChild(root, cookie);
    wxTreeItemId last;
    while (item.IsOk())
    {
        const auto* data = static_cast<const InfoItemData*>(tree.GetItemData(item));
        const int itemKey = data ? data->mKey : -1;
        if (itemKey == key)
            return item;
        if (itemKey > key)
            return exact ? wxTreeItemId() : last;
        last = item;
        // Rows under a collapsed key are passed over, so a caller never gets a row the user cannot
        // see because of it.
        if (IsInfoExpanded(itemKey) && tree.ItemHasChildren(item))
        {
            wxTreeItemIdValue childCookie;
            const wxTreeItemId child = tree.GetFirstChild(item, childCookie);
            if (child.IsOk())
            {
                item = child;
                continue;
            }
        }
        // With no child to enter, the walk goes on to the next sibling, or to that of the nearest
        // ancestor that has one. Climbing as far as the root means that the last row has been
        // seen.
        while (item.IsOk() && item != root)
        {
            const wxTreeItemId next = tree.GetNextSibling(item);
            if (next.IsOk())
            {
                item = next;
                break;
            }
            item = tree.GetItemParent(item);
        }
        if (item == root)
            break;
    }
    return exact ? wxTreeItemId() : last;
}

int InfoEditCommand(int key)
{
    const RowMenuItem* item = FindRowMenuItem(key);
    return item ? item->command : 0;
}

InfoTreeCtrl::InfoTreeCtrl(wxWindow* parent)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN)
{
    UseDrawnTreeButtons(*this);
    // Skipping the event lets the tree's own mouse handling run as well.
    Bind(wxEVT_ENTER_WINDOW, [](wxMouseEvent& event) {
        SetStatusText("%s", kTreePrompt);
        event.Skip();
    });
    // The hint is about the tree: it goes when the mouse does, unless something else wrote since.
    Bind(wxEVT_LEAVE_WINDOW, [](wxMouseEvent& event) {
        if (GetLastStatusText() == kTreePrompt)
            SetStatusText("%s", "");
        event.Skip();
    });
    Bind(wxEVT_RIGHT_DOWN, &InfoTreeCtrl::OnRightDown, this);
    // A popup menu sends its commands to the window that opened it, so they are handled here and
    // not in the main frame.
    Bind(wxEVT_MENU, &InfoTreeCtrl::OnEditItem, this, kCmdInfoEditItem);
    Bind(wxEVT_MENU, &InfoTreeCtrl::OnOpenLink, this, kCmdInfoOpenLink);
}

int InfoTreeCtrl::GetItemKey(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return -1;
    const auto* data = static_cast<const InfoItemData*>(GetItemData(item));
    return data ? data->mKey : -1;
}

// The caller owns the menu and must delete it. An "Open link..." item appears on the link row just
// when the model has a link that is not blank, while the edit item is there for each key in the
// table, greyed if its command cannot run.
wxMenu* InfoTreeCtrl::CreateRowMenu(int key)
{
    const RowMenuItem* item = FindRowMenuItem(key);
    if (!item)
        return nullptr;
    auto* menu = new wxMenu;
    if (key == kInfoLink)
    {
        const Poly* poly = GetCurrentPoly();
        if (poly && !IsBlankText(poly->GetLink()))
            menu->Append(kCmdInfoOpenLink, "Open link...");
    }
    menu->Append(kCmdInfoEditItem, item->label);
    menu->Enable(kCmdInfoEditItem, CommandIsBuilt(item->command));
    return menu;
}

void InfoTreeCtrl::OnRightDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (!item.IsOk())
        return;
    const int key = GetItemKey(item);
    wxMenu* menu = CreateRowMenu(key);
    if (!menu)
        return;
    // Stored before the menu opens because the handlers of its items read it to learn which row
    // was meant. PopupMenu returns once the menu is closed, so the menu can be deleted right
    // after.
    mMenuKey = key;
    PopupMenu(menu, event.GetPosition());
    delete menu;
}

void InfoTreeCtrl::OnEditItem(wxCommandEvent&)
{
    const int command = InfoEditCommand(mMenuKey);
    wxFrame* frame = GetMainFrame();
    // The checks of the menu are made again, since SetMenuKey can set a key without a menu having
    // been shown.
    if (!command || !frame || !CommandIsBuilt(command))
        return;
    wxCommandEvent run(wxEVT_MENU, command);
    run.SetEventObject(frame);
    // Runs the command at once, as if it had been chosen in the frame's own menu.
    frame->ProcessWindowEvent(run);
}

void InfoTreeCtrl::OnOpenLink(wxCommandEvent&)
{
    const Poly* poly = GetCurrentPoly();
    if (mMenuKey != kInfoLink || !poly || IsBlankText(poly->GetLink()))
        return;
    // A copy, because the text is needed again for the message after the attempt to open it.
    const std::string link = poly->GetLink();
    if (!OpenLink(link, LinkKind::kAddress))
        ErrorMessage("Couldn't open link '%s'.", link.c_str());
}

InfoBar::InfoBar(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    mTree = new InfoTreeCtrl(this);
    // Rows need a parent to be appended to, so even an empty tree has its hidden root.
    mTree->AddRoot("");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(mTree, 1, wxEXPAND);
    SetSizer(sizer);
    mTree->Bind(wxEVT_TREE_ITEM_EXPANDED, &InfoBar::OnItemExpanded, this);
    mTree->Bind(wxEVT_TREE_ITEM_COLLAPSED, &InfoBar::OnItemCollapsed, this);
    mTree->Bind(wxEVT_TREE_SEL_CHANGED, &InfoBar::OnSelChanged, this);
    // Names and measures are changed through commands, not by typing into a row.
    mTree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [](wxTreeEvent& event) { event.Veto(); });
    // Set before the hooks are installed, as they look the bar up here.
    gBar = this;
    SetInfoSelectHook(SelectHook);
    SetIdleInfoHook(IdleHook);
    // A star's enclosed solid is found on a worker thread; its rows are built again when it is.
    SetEnclosedSolidFoundHook([] {
        // CallAfter queues the call for the main thread, where the shell is told that the rows are
        // out of date. The application object may already be gone when the program is closing.
        if (wxTheApp)
            wxTheApp->CallAfter([] { GetShell().InfoNeedsUpdate(1); });
    });
}

InfoBar::~InfoBar()
{
    // A bar that is no longer the registered one leaves the hooks alone, since they then serve its
    // successor.
    if (gBar == this)
    {
        gBar = nullptr;
        SetInfoSelectHook(nullptr);
        SetIdleInfoHook(nullptr);
        SetEnclosedSolidFoundHook(nullptr);
        StopEnclosedSolidWork();
    }
}

InfoBar* InfoBar::Get()
{
    return gBar;
}

int InfoBar::GetRememberedTopKey()
{
    return gTopKey;
}

void InfoBar::UpdateIfNeeded()
{
    // Only an AppShell keeps marks to take; with another kind of shell there is nothing to do.
    auto* shell = dynamic_cast<AppShell*>(&GetShell());
    if (!gBar || !shell)
        return;
    // Rows being built pump events: what is told meanwhile waits for them to finish.
    if (gRebuilding)
        return;
    // Taking the marks clears them, so they are put back below if the rebuild could not be done.
    // They then wait for an idle pass that finds the bar shown and no expansion in progress.
    const int mask = shell->TakeInfoMask();
    if (!mask)
        return;
    // Noted before the rows are built, to be compared with the state afterwards.
    const RowsSourceState source = RowsSource();
    if (!gBar->Rebuild(mask))
    {
        shell->InfoNeedsUpdate(mask);
        return;
    }
    // Building the rows tells of the stellation or nets it made for them, which they show; a model,
    // name or size changed meanwhile (a 4D build finishing in those events) needs rows of its own.
    if (RowsSource() == source)
        shell->TakeInfoMask();
}

bool InfoBar::Rebuild(int flags)
{
    if (!IsShown())
        return false;
    // The rebuild already running counts as this one.
    if (gRebuilding)
        return true;
    if (gExpandBuilding)
        return false;
    gRebuilding = true;
    ScopedWaitCursor wait;
    if (!(flags & 0x10))
        RememberTopItem();
    {
        // The lock ends with this block, before the call that scrolls. Until then the tree is not
        // redrawn, which avoids flicker while the rows are replaced.
        wxWindowUpdateLocker lock(this);
        // Deleting the rows loses the scroll position, so it is kept and then limited to the range
        // of the new rows, which may be narrower.
        const int horizontal = mTree->GetScrollPos(wxHORIZONTAL);
        mTree->DeleteAllItems();
        mTree->AddRoot("");
        if (Poly* poly = GetCurrentPoly())
            AddInfoRows(*mTree, *poly);
        SelectCurrentElementType();
        mTree->SetScrollPos(wxHORIZONTAL, std::min(horizontal, mTree->GetScrollRange(wxHORIZONTAL)));
    }
    // A frozen tree does not scroll.
    ScrollToItem(gTopKey);
    gRebuilding = false;
    // RememberTopItem takes a count of 0 as a tree that was never built.
    ++mRebuildCount;
    return true;
}

int InfoBar::RememberTopItem()
{
    // A tree never built, or hidden with rows of an older model, keeps the key it was given.
    if (!IsShown() || mRebuildCount == 0)
        return gTopKey;
    wxTreeItemId top = mTree->GetFirstVisibleItem();
    // A row cut off at the top counts as scrolled past.
    wxRect rect;
    // A row 20 pixels high that starts at -3 is still the first visible one for the tree, but the
    // row after it is remembered.
    if (top.IsOk() && mTree->GetBoundingRect(top, rect) && rect.y < 0)
    {
        const wxTreeItemId next = mTree->GetNextVisible(top);
        if (next.IsOk())
            top = next;
    }
    const int key = mTree->GetItemKey(top);
    // A missing row has the key -1, which is stored as 0.
    gTopKey = key < 0 ? 0 : key;
    return gTopKey;
}

void InfoBar::ScrollToItem(int key)
{
    // Stored even if no row is found, so that a later rebuild can still use it.
    gTopKey = key;
    const wxTreeItemId item = FindItemInTree(*mTree, key, false);
    if (!item.IsOk())
        return;
    mTree->ScrollTo(item);
    // The tree scrolls in steps of several pixels: the row goes to the top with at most a sliver
    // of the row before it, which RememberTopItem passes over.
    wxRect rect;
    int unitX = 0, unitY = 0, startX = 0, startY = 0;
    mTree->GetScrollPixelsPerUnit(&unitX, &unitY);
    mTree->GetViewStart(&startX, &startY);
    // The row's position is relative to the window, so the part scrolled away is added first. With
    // steps of 10 pixels, a view starting at step 12 and a row at 37, (37 + 120) / 10 gives step
    // 15: the row then stands 7 pixels below the top edge. The -1 leaves the horizontal position
    // as it is.
    if (unitY > 0 && mTree->GetBoundingRect(item, rect))
        mTree->Scroll(-1, (rect.y + startY * unitY) / unitY);
}

void InfoBar::SelectRow(const wxTreeItemId& item)
{
    // Selecting raises the selection event during the call, and without this mark OnSelChanged
    // would treat it as a click and select an element in the model.
    mProgramSelecting = true;
    if (item.IsOk())
        mTree->SelectItem(item);
    else
        mTree->Unselect();
    mProgramSelecting = false;
}

void InfoBar::SelectElementItem(int kind, int typeIndex, bool dual)
{
    // Applying a chosen row changes the model's selection, which can call back here through the
    // hook. The row the user clicked must then stay selected.
    if (!IsShown() || mSelecting)
        return;
    // The range of kind also guards the two four-entry arrays below.
    if (typeIndex < 0 || kind < 0 || kind > 3)
    {
        SelectRow(wxTreeItemId());
        return;
    }
    static constexpr int kBaseLists[] = {kInfoBaseCells, kInfoBaseFaces, kInfoBaseEdges, kInfoBaseVerts};
    static constexpr int kDualLists[] = {kInfoDualCells, kInfoDualFaces, kInfoDualEdges, kInfoDualVerts};
    wxTreeItemId row = FindItemInTree(*mTree, dual ? kDualLists[kind] : kBaseLists[kind], true);
    // The rows of a list are siblings in type order, so type 2 is two rows after the first.
    // Running past the end gives no row, which clears the selection.
    for (int i = 0; i < typeIndex && row.IsOk(); ++i)
        row = mTree->GetNextSibling(row);
    // A list that is not filled yet has no row for the type, and its placeholder must not be
    // selected in its place.
    if (row.IsOk() && mTree->GetItemText(row) == kPlaceholder)
        row = wxTreeItemId();
    SelectRow(row);
}

void InfoBar::SelectCurrentElementType()
{
    const Poly* poly = GetCurrentPoly();
    if (!poly)
        return;
    if (IsInfo4D(*poly))
    {
        int kind = 0, index = -1;
        bool dual = false;
        if (FindSelectedType4D(kind, index, dual))
            SelectElementItem(kind, index, dual);
        return;
    }
    if (const FaceVert* element = poly->mSelectedFace)
    {
        // A face of the model is a face row while the base is shown (true != false) and a vertex
        // row while the dual is shown (true != true gives false). For a vertex of the model it is
        // the other way round.
        const bool faceOfShownSide = element->IsFace() != poly->mShowDual;
        SelectElementItem(faceOfShownSide ? 1 : 3, FaceType::GetIndex(element->mFaceType), poly->mShowDual);
    }
    else if (const Edge* edge = poly->GetSelectedEdge())
        SelectElementItem(2, edge->mType, poly->mShowDual);
}

void InfoBar::OnItemExpanded(wxTreeEvent& event)
{
    ItemExpanded(event.GetItem(), true);
}

void InfoBar::OnItemCollapsed(wxTreeEvent& event)
{
    ItemExpanded(event.GetItem(), false);
}

void InfoBar::ItemExpanded(const wxTreeItemId& item, bool expanded)
{
    if (gRebuilding || !item.IsOk())
        return;
    const int key = mTree->GetItemKey(item);
    // Keeps keys outside the known range, such as the -1 of a row without data, away from the
    // expansion state.
    if (key < 0 || key >= kNumInfoKeys)
        return;
    // The state is kept by key and not by row, which is how a rebuild can open the same rows
    // again.
    SetInfoExpanded(key, expanded);
    if (!expanded || gExpandBuilding)
        return;
    Poly* poly = GetCurrentPoly();
    const bool is4D = poly && (poly->mFlags & Poly::kIs4D);
    if (poly && !is4D && (key == kInfoStellation || key == kInfoNets))
    {
        bool changed = false;
        // Keeps Rebuild from deleting the row while it is being filled. A rebuild that turns out
        // to be needed is only marked here and is done by a later idle step.
        gExpandBuilding = true;
        ExpandInfoStellationRow(*mTree, *poly, item, key, changed);
        gExpandBuilding = false;
        if (changed)
            GetShell().InfoNeedsUpdate(key == kInfoStellation ? 7 : 2);
        return;
    }
    // The nets of cells are made by the rebuild while the row is expanded.
    if (is4D && key == kInfoNets)
    {
        GetShell().InfoNeedsUpdate(2);
        return;
    }
    for (int list : kListOrder)
    {
        if (!is4D && (list == kInfoBaseCells || list == kInfoDualCells))
            continue;
        const int countKey = InfoListCountKey(list);
        const int section = list < kInfoDual ? kInfoBase : kInfoDual;
        // A list is concerned when its own count row was opened, or when its section was opened
        // and the count row had been left expanded inside it. In the second case the list was not
        // filled, because AddCountRow fills it only if both are expanded.
        if (!(key == countKey || (key == section && IsInfoExpanded(section))) || !IsInfoExpanded(countKey))
            continue;
        const wxTreeItemId countRow = FindItemInTree(*mTree, countKey, true);
        if (countRow.IsOk() && HoldsOnlyPlaceholder(*mTree, countRow))
        {
            wxTreeItemIdValue cookie;
            // The real rows come from the rebuild that is asked for next.
            mTree->Delete(mTree->GetFirstChild(countRow, cookie));
            GetShell().InfoNeedsUpdate(0xF);
        }
        else
            SelectCurrentElementType();
        // One match is enough, as the rebuild makes the whole tree again.
        break;
    }
}

void InfoBar::OnSelChanged(wxTreeEvent& event)
{
    if (gRebuilding || mProgramSelecting || !event.GetItem().IsOk())
        return;
    const wxString text = mTree->GetItemText(event.GetItem());
    // Type and part rows start with their number counted from 1, so "3: 12 x 5-gon" gives index 2.
    // Text without a leading digit gives -1, which ApplyChosenRow ignores. A count row such as "12
    // faces of 2 types" gives 11, but its key matches no case there.
    const int index = !text.empty() && std::isdigit(static_cast<unsigned char>(text[0].GetValue()))
                          ? std::atoi(text.utf8_string().c_str()) - 1
                          : -1;
    // Keeps SelectElementItem from moving the selection while the model reacts to the choice.
    mSelecting = true;
    ApplyChosenRow(mTree->GetItemKey(event.GetItem()), index);
    mSelecting = false;
}

void InfoBar::ApplyChosenRow(int key, int index)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || index < 0)
        return;
    if (IsInfo4D(*poly))
    {
        SelectInfoType4D(*poly, key, index);
        return;
    }
    // Finds the first element of a type: a vertex of the model when dualSide is true, else a face.
    // The tree may be older than the model, so an index past the last type gives null.
    auto typeHead = [poly, index](bool dualSide) -> FaceVert* {
        Stellation* stellation = dualSide ? GetVertStellation(*poly) : GetFaceStellation(*poly);
        FaceType* type = index < stellation->GetNumFaceTypes() ? stellation->GetFaceType(index) : nullptr;
        return type ? type->mFirstFace : nullptr;
    };
    // Base vertices and dual faces are the same elements, as are base faces and dual vertices. The
    // second argument of SelectElement is true for the two lists that show the element as a
    // vertex.
    switch (key)
    {
    case kInfoComponents:
        if (const CompoundPart* part = poly->GetNthPart(index); part && part->mFirstFace)
            poly->SelectElement(part->mFirstFace, false);
        break;
    case kInfoBaseFaces:
        if (FaceVert* face = typeHead(false))
            poly->SelectElement(face, false);
        break;
    // Both sides share the edge types, so either list leads to the same edge.
    case kInfoBaseEdges:
    case kInfoDualEdges:
        if (index < poly->mNumEdgeTypes && poly->mEdgeTypes[size_t(index)].mFirstEdge)
            poly->SelectElement(poly->mEdgeTypes[size_t(index)].mFirstEdge, false);
        break;
    case kInfoBaseVerts:
        if (FaceVert* vert = typeHead(true))
            poly->SelectElement(vert, true);
        break;
    case kInfoDualFaces:
        if (FaceVert* vert = typeHead(true))
            poly->SelectElement(vert, false);
        break;
    case kInfoDualVerts:
        if (FaceVert* face = typeHead(false))
            poly->SelectElement(face, true);
        break;
    default:
        break;
    }
}
