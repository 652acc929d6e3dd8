// The main window's menu bar: every command of the table in its place, greyed until its feature
// exists, the texts and keys as the user sees them, the status-bar prompts and the walk through
// every item.

#include "MainFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/UpdateCheckSettings.h"
#include "kernel/MouseThrow.h"
#include "kernel/Paths.h"
#include "kernel/ViewTypes.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "ui/LiveDialog.h"
#include "platform/CommandTable.h"
#include "platform/IconMenu.h"
#include "platform/WxSupport.h"
#include "polytope4d/Polytope4D.h"
#include "ui/Commands.h"
#include "view/PolyView.h"

#include <wx/accel.h>
#include <wx/eventfilter.h>
#include <wx/menu.h>
#include <wx/modalhook.h>

#include <gtk/gtk.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace menu_bar_test
{
namespace
{
// Every item of a menu, depth first, with the path of plain texts that leads to it.
void ForEachItem(wxMenu* menu, const std::string& path, const std::function<void(wxMenuItem*, const std::string&)>& visit)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        // The label is cut to its plain text first, so an item labelled "&Print (via
        // Preview)...\tCtrl+P" under "File" is visited as "File->Print (via Preview)".
        const std::string here = path + "->" + IconMenu::GetPlainItemText(item->GetItemLabel().utf8_string());
        // Separators and the items that hold a pop-up are visited too, so a caller after commands
        // skips both. The item is asked for its pop-up afterwards, so a visitor must not delete
        // it.
        visit(item, here);
        if (item->GetSubMenu())
            ForEachItem(item->GetSubMenu(), here, visit);
    }
}

// Walks the menus from left to right. A menu's title starts the paths of its items but is not
// visited itself, so a test of the titles has to ask the bar.
void ForEachItem(wxMenuBar* bar, const std::function<void(wxMenuItem*, const std::string&)>& visit)
{
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        ForEachItem(bar->GetMenu(i), IconMenu::GetPlainItemText(bar->GetMenuLabel(i).utf8_string()), visit);
}

// The letter after a single '&', lower-cased; 0 without one.
char Mnemonic(const std::string& text)
{
    // Written as i + 1 < size so that an empty text does not wrap below zero and a lone '&' at the
    // very end, with no letter after it, counts as no mnemonic.
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        // A doubled '&' stands for the character itself. The extra step passes its second half,
        // which would otherwise mark the next character: "Tidy Facetings && &Duals" gives 'd', not
        // a blank.
        if (text[i] == '&' && text[i + 1] == '&')
            ++i;
        else if (text[i] == '&')
            return char(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// The label as the item carries it, with its '&' and, where the item takes a key, the tab and the
// key after it.
std::string Label(const wxMenuItem* item)
{
    return item->GetItemLabel().utf8_string();
}

// The key a menu item shows without taking it, as the toolkit draws it.
std::string ShownKey(wxMenuItem* item)
{
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->GetMenuItem()));
    // Two ways of drawing an item are read: the child is a GtkAccelLabel that may carry a key just
    // to show, or a container in which the key is a plain label beside the text.
    if (GTK_IS_ACCEL_LABEL(child))
    {
        guint key = 0;
        GdkModifierType mods = GdkModifierType(0);
        // This reads back what gtk_accel_label_set_accel stored. A key the item really takes comes
        // by way of an accelerator group and leaves the value 0, so such an item gives an empty
        // text here.
        gtk_accel_label_get_accel(GTK_ACCEL_LABEL(child), &key, &mods);
        if (!key)
            return std::string();
        gchar* text = gtk_accelerator_get_label(key, mods);
        // gtk_accelerator_get_label returns a new string that the caller owns: it is copied before
        // it is freed.
        std::string shown = text;
        g_free(text);
        return shown;
    }
    std::string shown;
    // The list belongs to the caller and the widgets in it do not, so the list alone is freed
    // below.
    GList* children = gtk_container_get_children(GTK_CONTAINER(child));
    // A GtkAccelLabel is a GtkLabel as well, hence the second test: without it the item's own text
    // could be taken for the key. With several plain labels the last one wins; with none the
    // result stays empty.
    for (GList* c = children; c; c = c->next)
        if (GTK_IS_LABEL(c->data) && !GTK_IS_ACCEL_LABEL(c->data))
            shown = gtk_label_get_text(GTK_LABEL(c->data));
    g_list_free(children);
    return shown;
}

// Opens the cube in the main window for each test and puts the settings, the mouse inertia and the
// undo list in order afterwards, so that the tests can run commands and change settings without
// touching one another.
class MenuBarTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skipped test stops before anything is saved. TearDown asks the same question, or it
        // would write a default-made DocumentSettings over the real ones.
        if (IsSkipped())
            return;
        mSavedSettings = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        // The inertia switch is reached through functions of its own, so it is saved beside the
        // document settings. Both are saved before the assertions below, because TearDown also
        // runs when SetUp fails.
        mInertia = MouseThrowsEnabled();
        ClearUndoList();
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
        mBar = mFrame->GetMenuBar();
        ASSERT_NE(mBar, nullptr);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            // Put back before the base class takes its own part down, the reverse of the order in
            // SetUp.
            EnableMouseThrows(mInertia);
            ClearUndoList();
            GetDocumentSettings() = mSavedSettings;
        }
        MainFrameFixture::TearDown();
    }

    // Asks the document afresh at each call. A command may replace the model, so the reference
    // should not be kept across one.
    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }

    const CommandTable& Table() const { return GetCommandTable(); }

    ScopedScriptedServices mServices;
    DocumentSettings mSavedSettings;
    bool mInertia = true;
    wxMenuBar* mBar = nullptr;
};
}  // namespace

// Compares the titles as one list, so a missing, added or moved menu fails alike, then walks the
// items twice: once for recent-file rows and empty pop-ups, once for stray separators.
TEST_F(MenuBarTest, TheBarHoldsEveryMenuInItsOrderWithoutDebugOrPlaceholders)
{
    std::vector<std::string> tops;
    for (size_t i = 0; i < mBar->GetMenuCount(); ++i)
        tops.push_back(mBar->GetMenuLabelText(i).utf8_string());
    const std::vector<std::string> expected = {"File",  "Edit",    "View",      "Poly",    "Stellation", "Faceting",
                                               "4D",    "Nets",    "Color",     "Display", "Image",      "Selection",
                                               "Section", "Scale", "Tour",      "Options", "Help"};
    EXPECT_EQ(tops, expected);

    ForEachItem(mBar, [](wxMenuItem* item, const std::string& path) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(item->GetId() >= kCmdFileMruFirst && item->GetId() <= kCmdFileMruLast) << "a recent-file row";
        if (wxMenu* sub = item->GetSubMenu())
        {
            EXPECT_GT(sub->GetMenuItemCount(), 0u) << "an empty pop-up";
        }
    });
    // No separator first, last or doubled in any pop-up.
    std::function<void(wxMenu*, const std::string&)> tidy = [&](wxMenu* menu, const std::string& path) {
        SCOPED_TRACE(path);
        const wxMenuItemList& items = menu->GetMenuItems();
        // Leaves this call of the lambda when the menu is empty, as front() and back() need at
        // least one item.
        ASSERT_FALSE(items.empty());
        EXPECT_FALSE(items.front()->IsSeparator());
        EXPECT_FALSE(items.back()->IsSeparator());
        // Starts anew in each menu: a separator at the end of one pop-up has no bearing on the
        // next.
        bool previousSeparator = false;
        for (wxMenuItem* item : items)
        {
            EXPECT_FALSE(previousSeparator && item->IsSeparator()) << "two separators after " << Label(item);
            previousSeparator = item->IsSeparator();
            if (item->GetSubMenu())
                tidy(item->GetSubMenu(), path + "->" + Label(item));
        }
    };
    for (size_t i = 0; i < mBar->GetMenuCount(); ++i)
        tidy(mBar->GetMenu(i), mBar->GetMenuLabel(i).utf8_string());
}

TEST_F(MenuBarTest, MnemonicsAreUniqueInEveryPopup)
{
    // One call checks one group of labels that are open together. The map lives for that call
    // alone, so the same letter may serve again in another pop-up. Labels without a mnemonic give
    // 0 and are passed over.
    std::function<void(const std::vector<std::string>&, const std::string&)> check =
        [](const std::vector<std::string>& labels, const std::string& where) {
            std::map<char, std::string> seen;
            for (const std::string& label : labels)
                if (const char m = Mnemonic(label))
                {
                    // The message is built on failure alone, when the letter is already in the
                    // map, so seen[m] adds no entry here. After a clash the later label takes the
                    // place, and a third one is reported against the second.
                    EXPECT_EQ(seen.count(m), 0u) << where << ": '" << m << "' of " << label << " and " << seen[m];
                    seen[m] = label;
                }
        };
    std::vector<std::string> tops;
    for (size_t i = 0; i < mBar->GetMenuCount(); ++i)
        tops.push_back(mBar->GetMenuLabel(i).utf8_string());
    // The titles are a group of their own, apart from the items below them.
    check(tops, "the menu bar");
    std::function<void(wxMenu*, const std::string&)> visit = [&](wxMenu* menu, const std::string& where) {
        std::vector<std::string> labels;
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            if (item->IsSeparator())
                continue;
            labels.push_back(Label(item));
            if (item->GetSubMenu())
                visit(item->GetSubMenu(), where + "->" + Label(item));
        }
        // An item that opens a pop-up counts among its neighbours here, while the pop-up's own
        // items were checked as a separate group by the call above.
        check(labels, where);
    };
    for (size_t i = 0; i < mBar->GetMenuCount(); ++i)
        visit(mBar->GetMenu(i), tops[i]);
}

// Checks both directions: each command item of the bar is looked up in the table, and each table
// row with a text and a path must have exactly one item, at the place its path names.
TEST_F(MenuBarTest, EveryTableCommandWithAPathHasOneItemThereAndEveryItemIsInTheTable)
{
    std::map<int, int> items;
    ForEachItem(mBar, [&](wxMenuItem* item, const std::string& path) {
        if (item->IsSeparator() || item->GetSubMenu())
            return;
        ++items[item->GetId()];
        EXPECT_NE(Table().Find(item->GetId()), nullptr) << path;
    });
    std::set<int> ids;
    for (size_t i = 0; i < Table().count; ++i)
    {
        const CommandInfo& c = Table().entries[i];
        // Rows without a text are separators. They share the id 0 and must not reach the check for
        // doubled ids.
        if (!c.text)
            continue;
        // Comes before the test for a path, so a command that has no menu item is checked for a
        // doubled id as well.
        EXPECT_TRUE(ids.insert(c.id).second) << "declared twice: " << c.text;
        if (!c.menuPath)
            continue;
        SCOPED_TRACE(c.text);
        // An id the walk did not meet is created here with 0, so a missing item fails just as a
        // doubled one does.
        EXPECT_EQ(items[c.id], 1);
        // The item sits where the table puts it.
        std::string expected;
        for (const char* p = c.menuPath; *p; ++p)
            expected += *p;
        std::string path;
        ASSERT_TRUE(IconMenu::GetCommandPath(mBar, c.id, path));
        std::string plainPath;
        size_t start = 0;
        // Turns the table's path into the form GetCommandPath gives, one pop-up at a time:
        // "&File>&Export" becomes "File->Export->", and the command text "&DXF" makes it
        // "File->Export->DXF". The last part has no '>' after it and ends the loop.
        while (true)
        {
            const size_t end = expected.find('>', start);
            plainPath += IconMenu::GetPlainItemText(expected.substr(start, end - start)) + "->";
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        EXPECT_EQ(path, plainPath + CommandPlainText(c));
    }
}

// One of a set of exclusive choices is drawn as a radio item (the Stellation criteria), an
// on-off choice as a check item; both stay able to show nothing chosen.
TEST_F(MenuBarTest, ExclusiveChoicesAreDrawnAsRadioItems)
{
    int radios = 0;
    ForEachItem(mBar, [&](wxMenuItem* item, const std::string& path) {
        const CommandInfo* c = item->IsSeparator() || item->GetSubMenu() ? nullptr : Table().Find(item->GetId());
        // Exclusive choices are check items too and differ in the drawing alone. A real radio
        // group of the toolkit would insist on one chosen item.
        if (!c || item->GetKind() != wxITEM_CHECK)
            return;
        EXPECT_EQ(IsMenuItemDrawnAsRadio(item), c->update.radio) << path;
        radios += c->update.radio;
    });
    // The comparison above would also hold if no row were marked as radio; this lower bound makes
    // sure that there was something to compare.
    EXPECT_GT(radios, 20);
    EXPECT_TRUE(IsMenuItemDrawnAsRadio(mBar->FindItem(kCmdCriteriaMillersRules)));
    EXPECT_FALSE(IsMenuItemDrawnAsRadio(mBar->FindItem(kCmdFullSupportAllCells)));
    // Nothing chosen can still be shown.
    mBar->FindItem(kCmdCriteriaMainline)->Check(false);
    EXPECT_FALSE(mBar->FindItem(kCmdCriteriaMainline)->IsChecked());
}

TEST_F(MenuBarTest, NoTwoCommandsTakeTheSameKey)
{
    // Keyed by the parsed modifiers and key code and not by the text, so two spellings of one key
    // still clash.
    std::map<std::pair<int, int>, std::string> taken;
    for (size_t i = 0; i < Table().count; ++i)
    {
        const CommandInfo& c = Table().entries[i];
        const std::string keys = c.text ? CommandAcceleratorText(c) : std::string();
        // Keys that are merely shown beside an item are left out: the item does not take them, so
        // they may repeat a key used elsewhere.
        if (keys.empty() || CommandKeyShownOnly(c))
            continue;
        wxAcceleratorEntry key;
        ASSERT_TRUE(key.FromString(wxString::FromUTF8(keys))) << c.text;
        const std::pair<int, int> code(key.GetFlags(), key.GetKeyCode());
        EXPECT_EQ(taken.count(code), 0u) << keys << ": " << c.text << " and " << taken[code];
        taken[code] = c.text;
    }
    // Guards against a pass over an empty or mostly skipped table.
    EXPECT_GT(taken.size(), 50u);
}

TEST_F(MenuBarTest, TheItemsTheWindowLeavesOutAreNotThere)
{
    // Menus and rows the program does not offer: the debug menu, the diagnostics it never draws,
    // the slow and removed stellation options, and the rows of features it does not have.
    const char* const kAbsent[] = {
        "Image->Image Projection->Cubic",
        "4D->Projection Direction->Identity Transform",
        "Section->Cross-Section Direction->Identity Transform",
        "File->3D Export->Export GEOM",
        "File->Export Shapes to Orvane Pocket",
        "File->Export Category to Orvane Pocket",
        "View->View Models->Compound",
        "View->View Duals Morphing->Via Snub",
        "Poly->Centre for Reciprocation->Use Canonical Reciprocation Centre",
        "Options->Diagnostic Mode->Show Stellation Diagram Vertex Coords",
        "Options->Diagnostic Mode->Show Line Numbers and Axes",
        "Options->Diagnostic Mode->Show Face Coord Axes",
        "Options->Diagnostic Mode->Show 2D Region Pointers",
        "Stellation->Stellation Criteria->Miller's Rules (Slow)",
        "Stellation->Stellation Criteria->Must Use All Facial Planes",
        "Stellation->Enumerate Slowly (One By One)",
        "Poly->Add One Vertex At A Time",
        "Poly->Add Vertex",
        "Poly->Remove Vertex",
        "Display->Show Macro Sphere (L)",
        "Color->Macro Sphere L Color",
        "Display->Show Micro Sphere (S)",
        "Color->Micro Sphere S Color",
        "File->Recent File",
    };
    // The set holds the paths of pop-ups as well as of commands, so a row of the list above is
    // found in either role.
    std::set<std::string> paths;
    ForEachItem(mBar, [&](wxMenuItem*, const std::string& path) { paths.insert(path); });
    for (const char* absent : kAbsent)
        EXPECT_EQ(paths.count(absent), 0u) << absent;
    // The titles never appear as a path of their own in the walk, so the Debug menu is looked for
    // on the bar.
    EXPECT_EQ(mBar->FindMenu("Debug"), wxNOT_FOUND);
    // Every other command path of the rows is there, for instance:
    for (const char* present : {"Selection->Mouse Selection Mode->Measurement Mode", "Edit->Load Text List->Persistent",
                                "Nets->Tabs->Tab Size", "Edit->Clear Memory->All Memories", "Help->About Orvane"})
        EXPECT_EQ(paths.count(present), 1u) << present;
}

TEST_F(MenuBarTest, TheRenamedItemsReadAsGiven)
{
    struct Case
    {
        int id;
        const char* text;
        const char* label;  // as the item carries it
        const char* key;    // shown without being the item's key; empty when the item takes it
    };
    const Case kCases[] = {
        {kCmdExportImage, "Export Image/Video...\tX", "Export Image/Video...\tX", ""},
        {kCmdChooseLayout, "Choose &Layout...\tCtrl+1-6", "Choose &Layout...", "Ctrl+1-6"},
        {kCmdHelpManual, "Orvane &Manual...\tF1", "Orvane &Manual...\tF1", ""},
        {kCmdHelpAbout, "&About Orvane...", "&About Orvane...", ""},
        // Keys that belong to the Esc command or to the panes are only shown.
        {kCmdModeSelect, "&Select Faces/Vertices\tEsc", "&Select Faces/Vertices", "Escape"},
        {kCmdNextStellation, "&Next Stellation\tUp", "&Next Stellation", "Up"},
        {kCmdStellationCore, "Stellation &Core\tCtrl+Home", "Stellation &Core", "Ctrl+Home"},
    };
    // Follows a key to the one place it may be. "Choose &Layout...\tCtrl+1-6" loses its key in the
    // label and has it drawn as "Ctrl+1-6"; "Orvane &Manual...\tF1" keeps it in the label and
    // gives an empty shown key.
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        const CommandInfo* info = Table().Find(c.id);
        ASSERT_NE(info, nullptr);
        EXPECT_STREQ(info->text, c.text);
        wxMenuItem* item = mBar->FindItem(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Label(item), c.label);
        EXPECT_EQ(ShownKey(item), c.key);
        // A shown key must not be an accelerator of the item as well, or the menu would take the
        // key press from the panes or from the Esc command.
        if (*c.key)
        {
            EXPECT_EQ(item->GetAccel(), nullptr);
        }
    }
}

TEST_F(MenuBarTest, PlainTextsAndCommandPaths)
{
    struct Case
    {
        const char* text;
        const char* plain;
    };
    // The less obvious rows: "Undo\\tAlt+Back" holds a backslash and a 't', not a tab, and is cut
    // there all the same; blanks before the tab go too; and a text of nothing but "..." keeps its
    // dots, since nothing would be left.
    const Case kCases[] = {
        {"&Print (via Preview)...\tCtrl+P", "Print (via Preview)"},
        {"Tidy Facetings && &Duals", "Tidy Facetings & Duals"},
        {"Show Face, &Edge && Vertex Numbers", "Show Face, Edge & Vertex Numbers"},
        {"Undo\\tAlt+Back", "Undo"},
        {"Stop  \tEsc", "Stop"},
        {"...", "..."},
        {"A...", "A"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(IconMenu::GetPlainItemText(c.text), c.plain) << c.text;

    std::string path;
    ASSERT_TRUE(IconMenu::GetCommandPath(mBar, kCmdModeMeasure, path));
    EXPECT_EQ(path, "Selection->Mouse Selection Mode->Measurement Mode");
    // GetCommandMenuText has to agree with the path just found on the bar, and gives an empty text
    // for a command that has no item.
    EXPECT_EQ(GetCommandMenuText(kCmdModeMeasure), path);
    EXPECT_EQ(GetCommandMenuText(kCmdEscapeKey), "");  // a key, not an item
}

// Builds a bar from a table of its own, so the counts do not depend on the program's menus.
// DeleteItem takes single items out, and RemoveRedundantItems then clears what they leave behind.
TEST_F(MenuBarTest, DeletedItemsTakeTheirEmptyPopupsAndStraySeparatorsAlong)
{
    // A small bar: File holds a pop-up of one item between two separators.
    const CommandInfo kSmall[] = {
        {101, "&File", "&Open", nullptr, {}},
        {0, "&File", nullptr, nullptr, {}},
        {102, "&File>&Export", "&DXF", nullptr, {}},
        {0, "&File", nullptr, nullptr, {}},
        {0, "&File", nullptr, nullptr, {}},
        {103, "&File", "E&xit", nullptr, {}},
        {104, "&Debug", "&Trace", nullptr, {}},
    };
    // The bar is not attached to a window, so the test owns it and deletes it at the end.
    std::unique_ptr<wxMenuBar> bar(BuildMenuBar(CommandTable{kSmall, std::size(kSmall)}));
    wxMenu* file = bar->GetMenu(0);
    // Open, a separator, the Export pop-up, a separator and Exit: the two separator rows that
    // follow each other in the table have become one.
    ASSERT_EQ(file->GetMenuItemCount(), 5u);  // the doubled separator is gone already
    EXPECT_TRUE(IconMenu::DeleteItem(bar.get(), 102));
    // The second call finds nothing left under this id and says so by its result.
    EXPECT_FALSE(IconMenu::DeleteItem(bar.get(), 102));
    EXPECT_TRUE(IconMenu::DeleteItem(bar.get(), 104));
    // With DXF gone Export is empty and goes, which brings its two separators together, and one of
    // them goes as well. Debug has lost its one item, so the whole menu leaves the bar.
    IconMenu::RemoveRedundantItems(bar.get());
    ASSERT_EQ(bar->GetMenuCount(), 1u);
    std::vector<std::string> left;
    for (wxMenuItem* item : file->GetMenuItems())
        left.push_back(item->IsSeparator() ? "|" : Label(item));
    EXPECT_EQ(left, (std::vector<std::string>{"&Open", "|", "E&xit"}));
    IconMenu::DeleteItem(bar.get(), 103);
    // Without Exit the separator would be the last row, so it goes too and Open alone remains.
    IconMenu::RemoveRedundantItems(bar.get());
    EXPECT_EQ(file->GetMenuItemCount(), 1u);
}

namespace
{
// Ends every modal dialog a command opens with Cancel before it shows.
class CancelEveryDialog : public wxModalDialogHook
{
public:
    // The hook is in force for as long as the object lives, so a test simply keeps one on its
    // stack.
    CancelEveryDialog() { Register(); }
    ~CancelEveryDialog() override { Unregister(); }
    int opened = 0;

protected:
    int Enter(wxDialog*) override
    {
        ++opened;
        // Any answer but wxID_NONE keeps the dialog from being shown and becomes the result of
        // ShowModal, so the walk does not wait for a user.
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Keeps the main window open when File > Exit asks it to close.
class CloseCatcher : public wxEventFilter
{
public:
    // A filter hears the events of the whole program before their handlers do. It has to be taken
    // out again before the object goes.
    CloseCatcher() { wxEvtHandler::AddFilter(this); }
    ~CloseCatcher() override { wxEvtHandler::RemoveFilter(this); }
    int closes = 0;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_CLOSE_WINDOW)
            return Event_Skip;
        ++closes;
        // Ends the handling here: the window's own close handler does not hear the event, and the
        // frame is still there for the items that follow.
        return Event_Processed;
    }
};

// The 4D model for the rules that tell the two kinds apart.
void MakeModel4D(Poly& poly, bool on)
{
    // Attaching a default-made Polytope4D is enough to turn the model's kIs4D flag on, and passing
    // null turns it off again. The cube's own shape is not exchanged for a 4D one.
    poly.SetPolytope4D(on ? std::make_unique<Polytope4D>() : nullptr, 0);
}
}  // namespace

// Walks the whole bar twice, with the model marked 3D and then 4D, so that commands meant for one
// kind get their turn. A greyed item must have a reason in the table; an enabled one is sent to
// the frame and must find a handler.
TEST_F(MenuBarTest, EveryItemIsGreyedOrRunsAHandler)
{
    CancelEveryDialog dialogs;
    // The live option dialogs run loops of their own: each ends with Cancel after its first step.
    LiveDialog::SetIdleHook([](LiveDialog& live) { live.EndLive(wxID_CANCEL); });
    CloseCatcher closer;
    // A command that asks for a value the test has not scripted is cancelled instead of waiting
    // for an answer.
    mServices.services.cancelUnanswered = true;
    // Whatever a command writes beside the settings goes to a folder of the test's own.
    std::string temp;
    ASSERT_TRUE(GetTempFolder(temp));
    const std::string folder = temp + "/menu-walk";
    std::filesystem::create_directories(folder);
    const char* previousConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, since setenv may make the pointer from getenv invalid. After that the
    // pointer serves just to tell whether the variable was set at all.
    const std::string savedConfig = previousConfig ? previousConfig : "";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // No test reaches the network: without an address the update check fails at once.
    const std::string savedSite = GetUpdateCheckSettings().siteAddress;
    GetUpdateCheckSettings().siteAddress.clear();
    std::vector<std::string> notBuilt;
    int ran = 0;
    for (const bool model4D : {false, true})
    {
        SCOPED_TRACE(model4D ? "4D model" : "cube");
        MakeModel4D(Current(), model4D);
        ASSERT_EQ((Current().mFlags & Poly::kIs4D) != 0, model4D);
        ForEachItem(mBar, [&](wxMenuItem* item, const std::string& path) {
            if (item->IsSeparator() || item->GetSubMenu())
                return;
            SCOPED_TRACE(path);
            const int id = item->GetId();
            const CommandInfo* command = Table().Find(id);
            ASSERT_NE(command, nullptr);
            // Commands run on the way may have replaced the model.
            const bool current4D = (GetCurrentPoly()->mFlags & Poly::kIs4D) != 0;
            // Brings the enabling, marks and labels up to date, because the command run just
            // before may have changed what they depend on.
            mBar->UpdateMenus();
            // The label keeps its mnemonic however it is worded.
            const std::string label = Label(item);
            EXPECT_EQ(Mnemonic(label) != 0, Mnemonic(command->text) != 0) << label;
            if (!item->IsEnabled())
            {
                // Three reasons are accepted: the feature is still waited for, the rule of the
                // table forbids the command for this kind of model, or the owner of the command
                // decides its state itself.
                EXPECT_TRUE(command->waitsFor || !CommandEnabledByRule(command->update, -1, current4D) ||
                            command->update.ownerUpdates)
                    << "greyed without a reason";
                // Noted in the first pass alone, so that a command does not stand in the list
                // twice.
                if (command->waitsFor && !model4D)
                    notBuilt.push_back(path + " (" + command->waitsFor + ")");
                return;
            }
            EXPECT_FALSE(command->waitsFor) << "enabled although it waits for " << command->waitsFor;
            EXPECT_TRUE(CommandEnabledByRule(command->update, -1, current4D) || command->update.viewFamilies);
            // The marks that exist follow their rule before the command runs.
            if (id == kCmdAllowMouseInertia)
            {
                EXPECT_EQ(item->IsChecked(), MouseThrowsEnabled());
            }
            // Taken before the command runs, so that Exit is held to exactly one close request of
            // its own.
            const int closes = closer.closes;
            wxCommandEvent run(wxEVT_MENU, id);
            run.SetEventObject(mFrame);
            EXPECT_TRUE(mFrame->ProcessWindowEvent(run)) << "enabled but nothing handles it";
            ++ran;
            if (id == kCmdAppExit)
            {
                EXPECT_EQ(closer.closes, closes + 1);
            }
            // Handles what the command left in the event queue before the next item is looked at.
            Pump();
        });
    }
    // Undoes the preparations: the 3D model, the dialogs' hook, the address and the variable,
    // which is removed if it was not set before. The folder goes last, when the variable no longer
    // points to it.
    MakeModel4D(Current(), false);
    LiveDialog::SetIdleHook(nullptr);
    GetUpdateCheckSettings().siteAddress = savedSite;
    if (previousConfig)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(folder);
    EXPECT_GT(ran, 0);
    std::printf("Commands not built yet (%zu):\n", notBuilt.size());
    for (const std::string& line : notBuilt)
        std::printf("  not built yet: %s\n", line.c_str());
}

// Sends the update event for each table row straight to the frame, so commands without a menu item
// are checked too.
TEST_F(MenuBarTest, TheRulesGreyTheOtherKindOfModelsCommands)
{
    for (const bool model4D : {false, true})
    {
        MakeModel4D(Current(), model4D);
        for (size_t i = 0; i < Table().count; ++i)
        {
            const CommandInfo& c = Table().entries[i];
            if (!c.text)
                continue;
            wxUpdateUIEvent update(c.id);
            update.SetEventObject(mFrame);
            mFrame->ProcessWindowEvent(update);
            // modelKinds is a set of bits, and a command for both kinds passes either way. An
            // allowed command is not checked further, as it may be greyed for a reason of its own.
            const bool ruleAllows = c.update.modelKinds & (model4D ? kCommandFor4DModel : kCommandFor3DModel);
            if (!ruleAllows || c.waitsFor)
            {
                // GetSetEnabled tells an answer of "greyed" from no answer at all; GetEnabled
                // alone would not show whether a handler had spoken.
                EXPECT_TRUE(update.GetSetEnabled() && !update.GetEnabled()) << c.text;
            }
        }
    }
    MakeModel4D(Current(), false);
    // Allow Mouse Inertia's mark follows the setting for both kinds.
    for (const bool model4D : {false, true})
    {
        MakeModel4D(Current(), model4D);
        for (const bool on : {true, false})
        {
            EnableMouseThrows(on);
            mBar->UpdateMenus();
            EXPECT_EQ(mBar->FindItem(kCmdAllowMouseInertia)->IsChecked(), on);
        }
    }
    MakeModel4D(Current(), false);
}

// A pane's view-type menu is a copy of menu bar items: it is worded for the model itself, also when
// the bar's own item already reads right.
TEST_F(MenuBarTest, APanesViewTypeMenuIsWordedForTheModelWhateverTheBarSays)
{
    auto* pane = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    ASSERT_NE(pane, nullptr);
    // The 4D model comes both before and after the cube, so the wording has to change in both
    // directions and a label left over from the model before is noticed.
    const struct
    {
        const char* model;
        const char* label;
    } cases[] = {{"2-Tes, 8-cell, Tesseract", "Cell"}, {"Cube", "Face"}, {"2-Tes, 8-cell, Tesseract", "Cell"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(c.model, nullptr, false), false, false));
        mBar->UpdateMenus();
        ASSERT_NE(mBar->FindItem(kCmdViewFace), nullptr);
        EXPECT_EQ(mBar->FindItem(kCmdViewFace)->GetItemLabelText(), c.label);
        for (const int type : {kViewTypeSlice, kViewTypeNet2D})
        {
            pane->SetViewType(type, false);
            // The menu is built anew for each pane type and belongs to the caller.
            std::unique_ptr<wxMenu> menu(pane->BuildViewTypeMenu());
            ASSERT_NE(menu, nullptr);
            // Asks the frame to update the items of this copy; the update of the bar above does
            // not reach them.
            menu->UpdateUI(mFrame);
            const wxMenuItem* item = menu->FindItem(kCmdViewFace);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetItemLabelText(), c.label) << "pane type " << type;
        }
        pane->SetViewType(kViewTypePoly, false);
    }
}

TEST_F(MenuBarTest, AGreyedCommandNeverRunsWhateverSendsIt)
{
    // Cell First is greyed while the model is 3D; a handler bound for the test must not hear it.
    ASSERT_FALSE(Current().mFlags & Poly::kIs4D);
    int heard = 0;
    // Handlers bound at run time are asked newest first, so this one would hear the command if it
    // were let through. The count and the result of ProcessWindowEvent together show that it was
    // stopped before any handler.
    mFrame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++heard; }, kCmdProjectCellFirst);
    wxCommandEvent waiting(wxEVT_MENU, kCmdProjectCellFirst);
    EXPECT_FALSE(mFrame->ProcessWindowEvent(waiting));
    EXPECT_EQ(heard, 0);
}
}  // namespace menu_bar_test
