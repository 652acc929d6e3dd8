#include "ui/HelpCommands.h"

#include "document/UpdateCheckWorker.h"

#include "document/UpdateCheckSettings.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/OpenLink.h"
#include "ui/AboutDialog.h"
#include "ui/Commands.h"
#include "ui/DialogHelpKey.h"
#include "ui/ManualWindow.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>
#include <wx/window.h>

namespace
{
struct PageRow
{
    HelpPage page;
    const char* path;  // on the site set; null for the enquiries, which have no address
};
const PageRow kPages[] = {
    {HelpPage::kHome, ""},
    {HelpPage::kPaper, "Paper.php"},
    {HelpPage::kForums, "Forums"},
    // The maker's own pages send the visitor on to the social-media page and the app store, so
    // that those addresses can change without a new version of the program.
    {HelpPage::kSocial, "Social.php"},
    {HelpPage::kCompanionApp, "Pocket.php"},
    {HelpPage::kProduct, "Orvane.php"},
    {HelpPage::kEnquiries, nullptr},
};

std::string SitePage(const char* path)
{
    std::string base = GetUpdateCheckSettings().siteAddress;
    if (base.empty())
        return base;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return *path ? base + "/" + path : base;
}

constexpr char kNoUpdateSiteText[] = "Check for Software &Updates (No Update Site Set)";

std::string NoUpdateSiteHelp()
{
    std::string help = "Greyed: no update site is set (the setting \"WebSite ";
    help += kUpdateCheckProgramName;
    help += "\" in the settings file)";
    return help;
}

void OpenPage(HelpPage page)
{
    OpenLink(GetHelpPageAddress(page));  // a page that cannot be opened says nothing
}
}  // namespace

std::string GetHelpPageAddress(HelpPage page)
{
    for (const PageRow& row : kPages)
        if (row.page == page)
            return row.path ? SitePage(row.path) : std::string();
    return std::string();
}

const char* GetEnquiryAddress()
{
    return "";
}

bool FindManual(const std::string& programPath, std::string& found)
{
    const size_t slash = programPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
    for (const char* place : {"", "Installation/", "../Installation/"})
    {
        found = folder + place + kManualFileName;
        if (PathExists(found.c_str()))
            return true;
    }
    found.clear();
    return false;
}

void OpenManual(const std::string& programPath, const std::string& page, wxWindow* from)
{
    std::string path;
    if (!FindManual(programPath, path))
    {
        ErrorMessage("Can't find '%s'.", kManualFileName);
        return;
    }
    std::string full;
    if (!GetFullPath(full, path.c_str()))
        full = path;
    ShowManual(from, full, page);
}

void OpenManualHere(const std::string& page, wxWindow* from)
{
    OpenManual(wxStandardPaths::Get().GetExecutablePath().utf8_string(), page, from);
}

void BindHelpCommands(wxWindow* frame)
{
    frame->Bind(wxEVT_MENU, [frame](wxCommandEvent&) { OpenManualHere("", frame); }, kCmdHelpManual);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { OpenPage(HelpPage::kPaper); }, kCmdHelpPaper);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { OpenPage(HelpPage::kForums); }, kCmdHelpForums);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { OpenPage(HelpPage::kSocial); }, kCmdHelpSocialPage);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { OpenPage(HelpPage::kCompanionApp); }, kCmdHelpCompanionApp);
    frame->Bind(wxEVT_MENU, [frame](wxCommandEvent&) { RunAboutDialog(frame); }, kCmdHelpAbout);
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { CheckForUpdatesNow(); }, kCmdCheckForUpdates);
    // The web pages lie on the site the user set; without one they are greyed.
    for (int id : {kCmdHelpPaper, kCmdHelpForums, kCmdHelpSocialPage, kCmdHelpCompanionApp})
        frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
            event.Enable(!GetUpdateCheckSettings().siteAddress.empty());
        }, id);
    // So is the update check, whose item then says why: in its text, since a greyed item is never
    // highlighted to show its help, and in its help for the tests and the toolkits that show it.
    frame->Bind(wxEVT_UPDATE_UI, [frame](wxUpdateUIEvent& event) {
        const bool site = !GetUpdateCheckSettings().siteAddress.empty();
        const CommandInfo& command = *GetCommandTable().Find(kCmdCheckForUpdates);
        event.Enable(site);
        event.SetText(wxString::FromUTF8(site ? CommandItemLabel(command, command.text) : kNoUpdateSiteText));
        if (wxMenuBar* bar = static_cast<wxFrame*>(frame)->GetMenuBar())
            if (wxMenuItem* item = bar->FindItem(kCmdCheckForUpdates))
                item->SetHelp(site ? command.prompt : NoUpdateSiteHelp());
    }, kCmdCheckForUpdates);
    InstallDialogHelpKey(frame);
}
