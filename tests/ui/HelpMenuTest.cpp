// The Help menu: the manual found beside the program and shown in its own window, the web pages, the
// update check and the About box. Links are recorded, never opened.

#include "MainFrameFixture.h"

#include "document/UpdateCheckSettings.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/DialogDriver.h"
#include "platform/GuiInput.h"
#include "platform/LinkLabel.h"
#include "platform/OpenLink.h"
#include "ui/AboutDialog.h"
#include "ui/Commands.h"
#include "ui/HelpCommands.h"
#include "ui/ManualWindow.h"

#include <wx/filesys.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stdpaths.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace help_menu_test
{
namespace fs = std::filesystem;

namespace
{
// Checks the Help commands by swapping the program's link opener for one that notes each request,
// then comparing what was noted, what messages the scripted services caught and what the windows
// show. The manual search is tested on a scratch folder tree; the other tests run on a main frame
// with a made-up site address, from which the expected page addresses are built. The opener and
// the update settings are shared by the whole program, so a recorder saves both before a test
// changes them and puts them back afterwards.
struct OpenedLink
{
    std::string target;
    LinkKind kind;
};

// Records the links instead of opening them, and keeps the update check's settings.
class LinkRecorder
{
public:
    // The lambda holds this object's address, so a recorder must stay where it was built: on the
    // stack or behind a pointer. It returns true so that callers take the link as opened.
    LinkRecorder()
        : mSaved(GetUpdateCheckSettings()), mPrevious(SetLinkOpener([this](const std::string& target, LinkKind kind) {
              opened.push_back({target, kind});
              return true;
          }))
    {
    }
    ~LinkRecorder()
    {
        // The opener goes back before the members are destroyed; left installed, it would write
        // into a vector that no longer exists.
        SetLinkOpener(mPrevious);
        GetUpdateCheckSettings() = mSaved;
    }

    // Declared ahead of mPrevious, whose initialiser installs the opener, so the vector already
    // exists when the first link could arrive.
    std::vector<OpenedLink> opened;

private:
    UpdateCheckSettings mSaved;
    LinkOpener mPrevious;
};

// Each case builds its own folder tree and asks for the manual of a program at bin/orvane. With
// copies in all three folders the one in bin must win; taking copies away case by case shows the
// order of the rest.
TEST(HelpManual, IsFoundBesideTheProgramThenInTheInstallationFolders)
{
    std::string temp;
    ASSERT_TRUE(GetTempFolder(temp));
    const fs::path root = fs::path(temp) / "help-manual";
    struct Case
    {
        const char* name;
        std::vector<const char*> manuals;  // folders under root holding the manual
        // Compared as text, not as a resolved path, so the sibling case has to keep its "bin/.."
        // part.
        const char* found;                 // relative to root; null when none
    };
    const Case kCases[] = {
        {"beside the program first", {"bin", "bin/Installation", "Installation"}, "bin/manual/index.html"},
        {"in Installation beside the program", {"bin/Installation", "Installation"},
         "bin/Installation/manual/index.html"},
        {"in the sibling Installation", {"Installation"}, "bin/../Installation/manual/index.html"},
        {"nowhere", {}, nullptr},
        {"not in the program's parent", {""}, nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Also clears what an earlier run left behind if it stopped at an assertion before the
        // final clean-up.
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        for (const char* folder : c.manuals)
        {
            fs::create_directories(root / folder / "manual");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the search. The folder has to be made first, as a stream creates none.
            std::ofstream(root / folder / kManualFileName) << "<html></html>\n";
        }
        // A non-empty start value shows that a failed search empties the result instead of leaving
        // it untouched.
        std::string found = "stale";
        const bool ok = FindManual((root / "bin" / "orvane").string(), found);
        EXPECT_EQ(ok, c.found != nullptr);
        EXPECT_EQ(found, c.found ? (root / c.found).string() : std::string());
    }

    // A program with none tells the user and opens nothing.
    fs::create_directories(root / "bin");
    LinkRecorder links;
    ScopedScriptedServices scripted;
    // The last case's manual still lies directly under root, a place the search does not accept,
    // so this call has nothing to show.
    OpenManual((root / "bin" / "orvane").string());
    EXPECT_TRUE(links.opened.empty());
    ASSERT_EQ(scripted.services.calls.size(), 1u);
    EXPECT_EQ(scripted.services.calls[0].text, "Can't find 'manual/index.html'.");
    fs::remove_all(root);
}

class HelpMenuTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mLinks = std::make_unique<LinkRecorder>();
        // Set after the recorder is built, since the recorder saves the settings it finds; the
        // other way round, the test address would be restored as the user's own.
        GetUpdateCheckSettings().siteAddress = "https://site.test/maker/";
    }
    void TearDown() override
    {
        // Puts the opener and settings back while the frame still exists. After a skipped set-up
        // the pointer is null and this does nothing.
        mLinks.reset();
        MainFrameFixture::TearDown();
    }

    // As the menu shows it after its update rules ran.
    bool IsEnabled(int id)
    {
        // Runs the update handlers now, so a setting changed a line earlier already shows in the
        // item's state, label and help text. An id without an item counts as disabled.
        mFrame->GetMenuBar()->UpdateMenus();
        wxMenuItem* item = mFrame->GetMenuBar()->FindItem(id);
        return item && item->IsEnabled();
    }

    std::unique_ptr<LinkRecorder> mLinks;
    ScopedScriptedServices mScripted;
};

TEST_F(HelpMenuTest, F1ShowsTheManualShippedBesideTheProgramInItsOwnWindow)
{
    GuiInput::Key(mFrame, GDK_KEY_F1);
    // Waits for the window instead of expecting it straight after the key; if the wait runs out,
    // the null check below ends the test.
    PumpEventsUntil([] { return ManualWindow::GetShown() != nullptr; }, 400);
    ManualWindow* manual = ManualWindow::GetShown();
    ASSERT_NE(manual, nullptr);
    // The build's copy of the project's own contents page, and no browser asked.
    const fs::path program = wxStandardPaths::Get().GetExecutablePath().utf8_string();
    const fs::path shipped = program.parent_path() / "manual" / "index.html";
    EXPECT_EQ(manual->OpenedPage(), wxFileSystem::FileNameToURL(wxFileName(shipped.string())).utf8_string());
    EXPECT_EQ(manual->Html()->GetOpenedPageTitle(), "Orvane Manual");
    EXPECT_TRUE(mLinks->opened.empty());
    EXPECT_TRUE(mScripted.services.calls.empty());
    // wxWidgets puts off deleting a top-level window until events run, so the pump follows to keep
    // it from lasting into the next test.
    manual->Destroy();
    Pump();
}

TEST_F(HelpMenuTest, EachWebCommandOpensItsPageOnTheMakersSite)
{
    const std::pair<int, const char*> kCases[] = {
        {kCmdHelpPaper, "https://site.test/maker/Paper.php"},
        {kCmdHelpForums, "https://site.test/maker/Forums"},
        {kCmdHelpSocialPage, "https://site.test/maker/Social.php"},
        {kCmdHelpCompanionApp, "https://site.test/maker/Pocket.php"},
    };
    // With a site the update check can be asked for, and its item says what it does.
    ASSERT_TRUE(IsEnabled(kCmdCheckForUpdates));
    EXPECT_EQ(mFrame->GetMenuBar()->FindItem(kCmdCheckForUpdates)->GetHelp(),
              GetCommandTable().Find(kCmdCheckForUpdates)->prompt);
    EXPECT_EQ(mFrame->GetMenuBar()->FindItem(kCmdCheckForUpdates)->GetItemLabelText(),
              "Check for Software Updates Now...");
    for (const auto& [command, address] : kCases)
    {
        SCOPED_TRACE(address);
        // Emptied for each command, so a count of one means that this command opened exactly one
        // link.
        mLinks->opened.clear();
        ASSERT_TRUE(IsEnabled(command));
        RunCommand(command);
        ASSERT_EQ(mLinks->opened.size(), 1u);
        EXPECT_EQ(mLinks->opened[0].target, address);
        EXPECT_EQ(mLinks->opened[0].kind, LinkKind::kAddress);
    }
    // A page that cannot be opened says nothing.
    SetLinkOpener([](const std::string&, LinkKind) { return false; });
    // The failing opener replaces the recorder's, yet tear-down still restores the original, which
    // the recorder saved at its start.
    RunCommand(kCmdHelpForums);
    EXPECT_TRUE(mScripted.services.calls.empty());
}

TEST_F(HelpMenuTest, TheVersionSaysWhenANewerOneIsKnown)
{
    struct Case
    {
        const char* stored;
        const char* shown;
    };
    // No stored version and a stored version equal to the program's 5.4 both give the plain text;
    // 5.5 adds the remark.
    const Case kCases[] = {
        {"", "Version 5.4"},
        {"5.4", "Version 5.4"},
        {"5.5", "Version 5.4  (not the latest!)"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.stored);
        // Stored before the dialog is built, with a new dialog for each case, so no label carries
        // over from the case before.
        GetUpdateCheckSettings().latestKnownVersion = c.stored;
        AboutDialog dialog(mFrame);
        EXPECT_EQ(dialog.VersionLabel()->GetLabelText().utf8_string(), c.shown);
    }
}

TEST_F(HelpMenuTest, TheAboutBoxShowsTheNameLinksAndPicture)
{
    AboutDialog dialog(mFrame);
    EXPECT_EQ(dialog.GetTitle(), "About Orvane");
    EXPECT_EQ(dialog.NameLabel()->GetLabelText(), "Orvane");
    EXPECT_EQ(dialog.NameLabel()->GetForegroundColour(), wxColour(64, 144, 0));
    EXPECT_EQ(dialog.NameLabel()->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // The home address drops the slash that ends the site setting, while the product page is
    // joined on after it: ".../maker/" gives ".../maker" and ".../maker/Orvane.php".
    EXPECT_EQ(dialog.HomeLink()->Target(), "https://site.test/maker");
    EXPECT_EQ(dialog.ProductLink()->GetLabelText(), "https://site.test/maker/Orvane.php");
    EXPECT_EQ(dialog.ProductLink()->Target(), "https://site.test/maker/Orvane.php");
    // The program has no enquiries address of its own: that row is not shown.
    EXPECT_FALSE(dialog.EnquiryLink()->IsShown());

    // The picture: the solid fills the middle and leaves the corners to the background.
    const wxImage picture = dialog.Picture()->GetBitmap().ConvertToImage();
    ASSERT_TRUE(picture.IsOk());
    const wxColour background = dialog.GetBackgroundColour();
    auto pixel = [&](int x, int y) { return wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)); };
    EXPECT_EQ(pixel(1, 1), background);
    // One pixel in from the far corner: in a picture 100 wide, x is 98 of 0 to 99.
    EXPECT_EQ(pixel(picture.GetWidth() - 2, picture.GetHeight() - 2), background);
    const wxColour middle = pixel(picture.GetWidth() / 2, picture.GetHeight() / 2);
    EXPECT_NE(middle, background);
    EXPECT_GT(middle.Red(), middle.Blue());  // the faces' orange, lit
}

TEST_F(HelpMenuTest, WithoutASiteTheWebItemsAreGreyedAndTheAboutBoxLinksNowhere)
{
    // The frame is already up, so this also shows that the menu follows a setting changed while
    // the program runs.
    GetUpdateCheckSettings().siteAddress.clear();
    for (int command : {kCmdHelpPaper, kCmdHelpForums, kCmdHelpSocialPage, kCmdHelpCompanionApp})
        EXPECT_FALSE(IsEnabled(command)) << command;
    EXPECT_TRUE(IsEnabled(kCmdHelpManual));
    EXPECT_TRUE(IsEnabled(kCmdHelpAbout));
    // The update check is greyed too, and its item says why instead of an error box.
    EXPECT_FALSE(IsEnabled(kCmdCheckForUpdates));
    const std::string why = mFrame->GetMenuBar()->FindItem(kCmdCheckForUpdates)->GetHelp().utf8_string();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the wording free.
    EXPECT_EQ(why.rfind("Greyed: no update site is set", 0), 0u) << why;
    EXPECT_EQ(mFrame->GetMenuBar()->FindItem(kCmdCheckForUpdates)->GetItemLabelText(),
              "Check for Software Updates (No Update Site Set)");
    EXPECT_TRUE(mScripted.services.calls.empty());
    AboutDialog dialog(mFrame);
    EXPECT_FALSE(dialog.ProductLink()->IsShown());
    EXPECT_FALSE(dialog.EnquiryLink()->IsShown());
    EXPECT_EQ(dialog.HomeLink()->Target(), "");
    // Walks the enum by number, which also covers pages that have no menu item; it relies on the
    // values from kHome to kEnquiries running without gaps.
    for (int page = int(HelpPage::kHome); page <= int(HelpPage::kEnquiries); ++page)
        EXPECT_EQ(GetHelpPageAddress(HelpPage(page)), "") << page;
    EXPECT_TRUE(mLinks->opened.empty());
}

TEST_F(HelpMenuTest, AboutOpensTheBoxWhoseSiteLinkOpensThePage)
{
    ASSERT_TRUE(IsEnabled(kCmdHelpAbout));
    ASSERT_TRUE(IsEnabled(kCmdHelpManual));
    std::string caption;
    // Set up before the command runs, because the box is open during that call and the steps must
    // act on it meanwhile. A step returns false while what it needs is not there yet.
    DialogDriver driver({[&](wxDialog& top) {
                             auto* about = dynamic_cast<AboutDialog*>(&top);
                             if (!about)
                                 return false;
                             // Copied out here because the dialog is no longer there to ask once
                             // the command has returned.
                             caption = about->GetTitle().utf8_string();
                             GuiInput::Click(about->ProductLink(), wxPoint(3, about->ProductLink()->GetClientSize().y / 2));
                             return true;
                         },
                         [&](wxDialog& top) {
                             // Holds back the OK click until the link has been noted, so the box
                             // cannot close before the first click has taken effect.
                             if (mLinks->opened.empty())
                                 return false;
                             DialogDriver::Click(top.FindWindow(wxID_OK));
                             return true;
                         }});
    RunCommand(kCmdHelpAbout);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_EQ(caption, "About Orvane");
    ASSERT_EQ(mLinks->opened.size(), 1u);
    EXPECT_EQ(mLinks->opened[0].target, "https://site.test/maker/Orvane.php");
}
}  // namespace
}  // namespace help_menu_test
