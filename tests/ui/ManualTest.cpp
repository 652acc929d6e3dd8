// The manual shipped beside the program: its reference names every menu item of the command
// table, its links and pictures resolve, it promises nothing the program lacks, and F1 in a dialog
// opens it at that dialog's section in the program's own window.

#include "MainFrameFixture.h"

#include "document/DocumentSettings.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/DialogDriver.h"
#include "platform/GuiInput.h"
#include "platform/IconMenu.h"
#include "platform/OpenLink.h"
#include "support/ModelUndoByCopy.h"
#include "ui/Commands.h"
#include "ui/DialogHelpKey.h"
#include "ui/HelpCommands.h"
#include "ui/LiveDialog.h"
#include "ui/ManualReference.h"
#include "ui/ManualWindow.h"
#include "ui/TransitionsDialog.h"
#include "ui/UndoSettingsDialog.h"
#include "ui/WatermanDialog.h"

#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace manual_test
{
namespace fs = std::filesystem;

namespace
{
// The manual as the build put it beside the program.
fs::path ManualFolder()
{
    return fs::path(ORVANE_EXE).parent_path() / "manual";
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string HtmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
    return out;
}

// Every page of the manual and its text.
std::map<std::string, std::string> Pages()
{
    std::map<std::string, std::string> pages;
    for (const auto& entry : fs::directory_iterator(ManualFolder()))
        if (entry.path().extension() == ".html")
            pages[entry.path().filename().string()] = ReadAll(entry.path());
    return pages;
}

// The anchors a page defines: <a name="x"> and id="x".
std::set<std::string> Anchors(const std::string& page)
{
    std::set<std::string> anchors;
    static const std::regex kAnchor(R"re((?:name|id)\s*=\s*"([^"]+)")re", std::regex::icase);
    for (std::sregex_iterator it(page.begin(), page.end(), kAnchor), end; it != end; ++it)
        anchors.insert((*it)[1]);
    return anchors;
}

// Whether a link ("page.html#anchor", "#anchor", "page.html") leads somewhere in the manual.
bool Resolves(const std::map<std::string, std::string>& pages, const std::string& from, const std::string& href)
{
    const size_t hash = href.find('#');
    const std::string file = hash == 0 ? from : href.substr(0, hash);
    const auto page = pages.find(file);
    if (page == pages.end())
        return false;
    return hash == std::string::npos || Anchors(page->second).count(href.substr(hash + 1)) == 1;
}

TEST(Manual, TheReferenceNamesEveryMenuItemWithItsKeyAndIsTheProgramsOwn)
{
    const auto pages = Pages();
    ASSERT_TRUE(pages.count("menus.html")) << ManualFolder();
    const std::string& menus = pages.at("menus.html");
    // The shipped page is the one the program's table writes today.
    EXPECT_EQ(menus, BuildMenuReferencePage(GetCommandTable()));
    const CommandTable& table = GetCommandTable();
    int items = 0;
    for (size_t i = 0; i < table.count; ++i)
    {
        const CommandInfo& c = table.entries[i];
        if (!c.menuPath || !c.text)
            continue;
        ++items;
        const std::string text = HtmlEscaped(MenuReferenceItemText(c));
        const std::string key = CommandAcceleratorText(c);
        // The item's row: its text, then its key in the next cell.
        const std::string row = text + "</td><td>" + (key.empty() ? "&nbsp;" : "<b>" + HtmlEscaped(key) + "</b>");
        EXPECT_NE(menus.find(row), std::string::npos) << MenuReferenceItemText(c) << " " << key;
    }
    EXPECT_GT(items, 400);
    // Each menu of the bar has its section, and the contents page leads to the reference.
    for (const char* menu : {"File", "Edit", "View", "Poly", "Stellation", "Faceting", "4D", "Nets", "Color",
                             "Display", "Image", "Selection", "Section", "Scale", "Tour", "Options", "Help"})
        EXPECT_NE(menus.find(std::string(">The ") + menu + " menu</h2>"), std::string::npos) << menu;
    EXPECT_TRUE(Resolves(pages, "index.html", "menus.html#menu-tour"));
}

TEST(Manual, EveryLinkAndPictureResolvesAndEveryChapterIsInTheContents)
{
    const auto pages = Pages();
    ASSERT_TRUE(pages.count("index.html")) << ManualFolder();
    ASSERT_GE(pages.size(), 10u);
    static const std::regex kLink(R"re(<a\s[^>]*href\s*=\s*"([^"]+)")re", std::regex::icase);
    static const std::regex kPicture(R"re(<img\s[^>]*src\s*=\s*"([^"]+)")re", std::regex::icase);
    int pictures = 0;
    for (const auto& [name, text] : pages)
    {
        SCOPED_TRACE(name);
        for (std::sregex_iterator it(text.begin(), text.end(), kLink), end; it != end; ++it)
        {
            const std::string href = (*it)[1];
            if (IsOpenableAddress(href))
                continue;
            EXPECT_TRUE(Resolves(pages, name, href)) << href;
        }
        for (std::sregex_iterator it(text.begin(), text.end(), kPicture), end; it != end; ++it)
        {
            const std::string src = (*it)[1];
            EXPECT_TRUE(fs::is_regular_file(ManualFolder() / src)) << src;
            EXPECT_EQ(fs::path(src).extension(), ".png") << src;
            ++pictures;
        }
        if (name != "index.html")
        {
            EXPECT_NE(pages.at("index.html").find("href=\"" + name), std::string::npos) << "not in the contents";
        }
    }
    EXPECT_GE(pictures, 10);
    // Each dialog's F1 lands on a section that is there.
    for (const std::string& section : DialogManualSections())
        EXPECT_TRUE(Resolves(pages, "index.html", section)) << section;
}

TEST(Manual, PromisesNothingThatIsNotThereAndNamesTheProgramRightly)
{
    for (const auto& [name, text] : Pages())
    {
        SCOPED_TRACE(name);
        const std::string lower = Lower(text);
        for (const char* phrase : {"not yet built", "not built yet", "coming soon", "todo"})
            EXPECT_EQ(lower.find(phrase), std::string::npos) << phrase;
        // The reference pages carry the menus' own words; the written pages name the program.
        if (name != "menus.html" && name != "mouse.html")
        {
            EXPECT_EQ(lower.find("orvanemax"), std::string::npos);
        }
    }
}

// The pictures are the program's as it draws them now, at their sizes: made again with the program
// on a display and settings of their own (as scripts/manual-pictures makes them), each is the one
// the manual shows. A picture left from an older program showed other numbers in the Info bar.
TEST(Manual, EachPictureIsTheOneTheProgramMakesNow)
{
    const fs::path made = fs::temp_directory_path() / ("orvane-manual-pictures-" + std::to_string(getpid()));
    const fs::path data = made / "data";
    fs::remove_all(made);
    fs::create_directories(data);
    const std::string command = "XDG_DATA_HOME='" + data.string() + "' '" + ORVANE_DISPLAY_RUNNER + "' '" +
                                ORVANE_MANUAL_PICTURES + "' '" + made.string() + "' 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, child)) > 0;)
        output.append(buffer, n);
    ASSERT_EQ(pclose(child), 0) << output;

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    std::set<std::string> shipped, drawn;
    for (const auto& entry : fs::directory_iterator(ManualFolder() / "pictures"))
        shipped.insert(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(made))
        if (entry.path().extension() == ".png")
            drawn.insert(entry.path().filename().string());
    EXPECT_EQ(shipped, drawn);
    for (const std::string& name : drawn)
    {
        SCOPED_TRACE(name + " (scripts/manual-pictures makes the pictures again)");
        const wxImage now(wxString::FromUTF8((made / name).string()), wxBITMAP_TYPE_PNG);
        const wxImage manual(wxString::FromUTF8((ManualFolder() / "pictures" / name).string()), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(now.IsOk() && manual.IsOk());
        ASSERT_EQ(manual.GetSize(), now.GetSize());
        // A digit or a line drawn otherwise is a pixel of another colour, not a shade off.
        int differ = 0;
        const unsigned char* a = now.GetData();
        const unsigned char* b = manual.GetData();
        for (int i = 0; i < now.GetWidth() * now.GetHeight() * 3; ++i)
            if (std::abs(int(a[i]) - int(b[i])) > 40)
                ++differ;
        EXPECT_EQ(differ, 0);
    }
    fs::remove_all(made);
}

// A page's words as a reader sees them: no tags, the entities read, each run of blanks one space.
std::string ReadableText(const std::string& page)
{
    std::string text;
    bool inTag = false;
    for (size_t i = 0; i < page.size(); ++i)
    {
        const char c = page[i];
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
        {
            char out = std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
            for (const auto& [entity, ch] : {std::pair<const char*, char>{"&amp;", '&'}, {"&lt;", '<'},
                                             {"&gt;", '>'}, {"&quot;", '"'}, {"&nbsp;", ' '}})
                if (page.compare(i, std::strlen(entity), entity) == 0)
                {
                    out = ch;
                    i += std::strlen(entity) - 1;
                    break;
                }
            if (!(out == ' ' && !text.empty() && text.back() == ' '))
                text += out;
        }
    }
    return Lower(text);
}

// The menus a teacher works through while preparing a lesson are explained on the written pages,
// not only listed in the reference.
TEST(Manual, TheWrittenPagesNameEveryItemOfTheOptionsColorAndDisplayMenus)
{
    std::string written;
    for (const auto& [name, text] : Pages())
        if (name != "menus.html" && name != "mouse.html")
            written += ReadableText(text) + " ";
    const CommandTable& table = GetCommandTable();
    int checked = 0;
    for (size_t i = 0; i < table.count; ++i)
    {
        const CommandInfo& c = table.entries[i];
        if (!c.menuPath || !c.text)
            continue;
        const std::string path = c.menuPath;
        const std::string top = IconMenu::GetPlainItemText(path.substr(0, path.find('>')));
        if (top != "Options" && top != "Color" && top != "Display")
            continue;
        EXPECT_NE(written.find(Lower(CommandPlainText(c))), std::string::npos) << top << ": " << CommandPlainText(c);
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

class ManualWindowTest : public MainFrameFixture
{
protected:
    void TearDown() override
    {
        if (ManualWindow* shown = ManualWindow::GetShown())
            shown->Destroy();
        Pump();
        SetLinkOpener(mPreviousOpener);
        MainFrameFixture::TearDown();
    }

    // No browser: nothing may be handed to the desktop.
    std::vector<std::string> mHanded;
    LinkOpener mPreviousOpener = SetLinkOpener([this](const std::string& target, LinkKind) {
        mHanded.push_back(target);
        return false;
    });
    ScopedScriptedServices mScripted;
};

TEST_F(ManualWindowTest, F1ShowsTheManualInTheProgramsOwnWindowWithoutABrowser)
{
    GuiInput::Key(mFrame, GDK_KEY_F1);
    PumpEventsUntil([] { return ManualWindow::GetShown() != nullptr; }, 400);
    ManualWindow* manual = ManualWindow::GetShown();
    ASSERT_NE(manual, nullptr);
    Pump();
    EXPECT_TRUE(manual->IsShown());
    EXPECT_NE(manual->OpenedPage().find("manual/index.html"), std::string::npos) << manual->OpenedPage();
    EXPECT_NE(manual->Html()->ToText().find("Getting started"), wxNOT_FOUND);
    EXPECT_TRUE(mHanded.empty());
    EXPECT_TRUE(mScripted.services.calls.empty());

    // A second F1 brings the same window back to the contents.
    manual->ShowPage("nets.html#printing");
    GuiInput::Key(mFrame, GDK_KEY_F1);
    PumpEventsUntil([manual] { return manual->OpenedPage().find("index.html") != std::string::npos; }, 400);
    EXPECT_EQ(ManualWindow::GetShown(), manual);
    EXPECT_NE(manual->OpenedPage().find("index.html"), std::string::npos);
}

TEST_F(ManualWindowTest, F1InADialogOpensTheManualAtThatDialogsSection)
{
    struct Seen
    {
        std::string page;
        std::string anchor;
    };
    // A modal dialog: the manual comes modally over it, at its section; closing it returns to the dialog.
    auto modal = [&](int command, auto* dialogType, const char* expectedPage, const char* expectedAnchor) {
        using Dialog = std::remove_pointer_t<decltype(dialogType)>;
        Seen seen;
        wxDialog* asked = nullptr;
        DialogDriver driver({[&](wxDialog& top) {
                                 if (!dynamic_cast<Dialog*>(&top))
                                     return false;
                                 asked = &top;
                                 GuiInput::Key(&top, GDK_KEY_F1);
                                 return true;
                             },
                             [&](wxDialog& top) {
                                 auto* manual = dynamic_cast<ManualWindow*>(&top);
                                 // The section is in sight once the window is on the screen:
                                 // each section asked for lies below the top of its page.
                                 if (!manual || manual->Html()->GetViewStart().y == 0)
                                     return false;
                                 seen = {manual->OpenedPage(), manual->OpenedAnchor()};
                                 DialogDriver::Click(manual->FindWindow(wxID_CLOSE));
                                 return true;
                             },
                             [&](wxDialog& top) {
                                 if (&top != asked)
                                     return false;
                                 DialogDriver::Click(top.FindWindow(wxID_CANCEL));
                                 return true;
                             }});
        RunCommand(command);
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(driver.StepsDone(), 3u);
        EXPECT_NE(seen.page.find(std::string("manual/") + expectedPage), std::string::npos) << seen.page;
        EXPECT_EQ(seen.anchor, expectedAnchor);
    };
    {
        SCOPED_TRACE("Undo Settings");
        modal(kCmdUndoSettings, static_cast<UndoSettingsDialog*>(nullptr), "start.html", "undo");
    }
    {
        SCOPED_TRACE("Waterman");
        modal(kCmdCreateWatermanPolyhedron, static_cast<WatermanDialog*>(nullptr), "building.html", "waterman");
    }

    // A live dialog leaves the panes working: the manual comes in its own window beside it.
    {
        SCOPED_TRACE("Transitions");
        bool pressed = false;
        std::string page;
        std::string anchor;
        LiveDialog::SetIdleHook([&](LiveDialog& dialog) {
            if (!dynamic_cast<TransitionsDialog*>(&dialog))
                return;
            if (!pressed)
            {
                pressed = true;
                GuiInput::Key(&dialog, GDK_KEY_F1);
                return;
            }
            if (ManualWindow* manual = ManualWindow::GetShown())
            {
                page = manual->OpenedPage();
                anchor = manual->OpenedAnchor();
                dialog.EndLive(wxID_CANCEL);
            }
        });
        RunCommand(kCmdTransitionOptions);
        LiveDialog::SetIdleHook(nullptr);
        EXPECT_TRUE(pressed);
        EXPECT_NE(page.find("manual/tours.html"), std::string::npos) << page;
        EXPECT_EQ(anchor, "transitions");
    }
    EXPECT_TRUE(mHanded.empty());
    EXPECT_TRUE(mScripted.services.calls.empty());
}

// Whether the menu's text is the reference's, a part in angle brackets standing for any text.
bool ShownAs(const std::string& reference, const std::string& shown)
{
    const size_t open = reference.find('<');
    if (open == std::string::npos)
        return reference == shown;
    const size_t close = reference.find('>', open);
    if (close == std::string::npos || shown.compare(0, open, reference, 0, open) != 0)
        return false;
    const std::string rest = reference.substr(close + 1);
    for (size_t from = open; from <= shown.size(); ++from)
        if (ShownAs(rest, shown.substr(from)))
            return true;
    return false;
}

// The reference names each item as the menu bar shows it; an item the menu rewords for the model
// shown is named by one of the texts it takes, the parts the program fills in standing in brackets.
TEST_F(ManualWindowTest, TheReferenceNamesEachMenuItemAsTheMenuShowsIt)
{
    EXPECT_TRUE(ShownAs("Look Down <1st kind of> Axis", "Look Down 4-fold Axis"));
    EXPECT_FALSE(ShownAs("Look Down <1st kind of> Axis", "Sit On 4-fold Axis"));
    EXPECT_FALSE(ShownAs("Go to Variation", "Create Mirror Image"));
    const DocumentSettings saved = GetDocumentSettings();
    GetDocumentSettings().enableTransitions = false;
    GetDocumentSettings().undoEnabled = true;
    InstallModelUndoByCopy();
    std::map<int, std::set<std::string>> shown;
    std::function<void(wxMenu*)> collect = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems())
        {
            if (item->GetSubMenu())
                collect(item->GetSubMenu());
            else if (!item->IsSeparator())
            {
                const std::string label = item->GetItemLabel().utf8_string();
                shown[item->GetId()].insert(IconMenu::GetPlainItemText(label.substr(0, label.find('\t'))));
            }
        }
    };
    // Plain, chiral, with a pseudo version, and 4D: the models the rewording turns on.
    wxMenuBar* bar = mFrame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    auto collectBar = [&] {
        bar->UpdateMenus();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            collect(bar->GetMenu(i));
    };
    // Each model shown with a step to undo, then once more with a step to redo.
    for (const char* model : {"Cube", "Snub Cube", "Rhombicuboctahedron", "2-Tes, 8-cell, Tesseract"})
    {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(model, nullptr, false))) << model;
        collectBar();
        UndoList::Undo();
        collectBar();
        UndoList::Redo();
    }
    ClearUndoList();
    WholeModelUndo::SetModelFunctions(nullptr, nullptr);
    GetDocumentSettings() = saved;
    const std::string menus = ReadAll(ManualFolder() / "menus.html");
    const CommandTable& table = GetCommandTable();
    int checked = 0;
    for (size_t i = 0; i < table.count; ++i)
    {
        const CommandInfo& c = table.entries[i];
        const auto item = shown.find(c.id);
        // Items this window leaves out of its bar are another test's business.
        if (!c.menuPath || !c.text || item == shown.end())
            continue;
        const std::string text = MenuReferenceItemText(c);
        std::string seen;
        bool named = false;
        for (const std::string& s : item->second)
        {
            seen += " \"" + s + "\"";
            named = named || ShownAs(text, s);
        }
        EXPECT_TRUE(named) << "the reference says \"" << text << "\", the menu" << seen;
        EXPECT_NE(menus.find(HtmlEscaped(text) + "</td>"), std::string::npos) << text;
        ++checked;
    }
    EXPECT_GT(checked, 400);
}
}  // namespace
}  // namespace manual_test
