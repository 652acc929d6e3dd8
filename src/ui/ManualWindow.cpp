#include "ui/ManualWindow.h"

#include "platform/OpenLink.h"

#include <wx/button.h>
#include <wx/filesys.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/sizer.h>

namespace
{
ManualWindow* gShown = nullptr;

std::string PageUrl(const std::string& folder, const std::string& page)
{
    const size_t hash = page.find('#');
    const std::string file = page.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? std::string() : page.substr(hash);
    return wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(folder + file))).utf8_string() + anchor;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

ManualWindow::ManualWindow(wxWindow* parent, const std::string& contentsPage)
    : wxDialog(parent, wxID_ANY, "Orvane Manual", wxDefaultPosition, wxSize(820, 640),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX),
      mContents(contentsPage)
{
    // The pictures of the manual are PNG files.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* contents = new wxButton(this, wxID_HOME, "&Contents");
    auto* back = new wxButton(this, wxID_BACKWARD, "&Back");
    auto* forward = new wxButton(this, wxID_FORWARD, "&Forward");
    auto* close = new wxButton(this, wxID_CLOSE, "Close");
    contents->SetToolTip("Show the manual's table of contents");
    back->SetToolTip("Show the page shown before");
    forward->SetToolTip("Show the page shown after this one");
    close->SetToolTip("Close the manual");
    for (wxButton* b : {contents, back, forward})
        buttons->Add(b, 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(close);
    mHtml = new wxHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 6);
    sizer->Add(mHtml, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
    SetEscapeId(wxID_CLOSE);
    // A page loaded before the window is on the screen is laid out again at its size, which loses
    // the place of its anchor: the page is loaded once more when the window shows.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && !mShownPage.empty())
            CallAfter([this] { mHtml->LoadPage(wxString::FromUTF8(mShownPage)); });
    });

    contents->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPage(""); });
    back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        mHtml->HistoryBack();
        UpdateButtons();
    });
    forward->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        mHtml->HistoryForward();
        UpdateButtons();
    });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (IsModal())
            EndModal(wxID_CLOSE);
        else
            Destroy();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (IsModal())
            EndModal(wxID_CLOSE);
        else
            Destroy();
    });
    mHtml->Bind(wxEVT_HTML_LINK_CLICKED, &ManualWindow::OnLink, this);
}

ManualWindow::~ManualWindow()
{
    if (gShown == this)
        gShown = nullptr;
}

bool ManualWindow::ShowPage(const std::string& page)
{
    const std::string target = page.empty() ? mContents.substr(FolderOf(mContents).size()) : page;
    mShownPage = PageUrl(FolderOf(mContents), target);
    const bool ok = mHtml->LoadPage(wxString::FromUTF8(mShownPage));
    UpdateButtons();
    return ok;
}

std::string ManualWindow::OpenedPage() const
{
    return mHtml->GetOpenedPage().utf8_string();
}

std::string ManualWindow::OpenedAnchor() const
{
    return mHtml->GetOpenedAnchor().utf8_string();
}

ManualWindow* ManualWindow::GetShown()
{
    return gShown;
}

void ManualWindow::OnLink(wxHtmlLinkEvent& event)
{
    const std::string href = event.GetLinkInfo().GetHref().utf8_string();
    // Pages outside the manual are the browser's.
    if (IsOpenableAddress(href))
    {
        OpenLink(href);
        return;
    }
    event.Skip();
    CallAfter([this] { UpdateButtons(); });
}

void ManualWindow::UpdateButtons()
{
    if (wxWindow* back = FindWindow(wxID_BACKWARD))
        back->Enable(mHtml->HistoryCanBack());
    if (wxWindow* forward = FindWindow(wxID_FORWARD))
        forward->Enable(mHtml->HistoryCanForward());
}

ManualWindow* ShowManual(wxWindow* from, const std::string& contentsPage, const std::string& page)
{
    wxWindow* top = from ? wxGetTopLevelParent(from) : nullptr;
    auto* dialog = dynamic_cast<wxDialog*>(top);
    if (dialog && dialog->IsModal())
    {
        ManualWindow manual(dialog, contentsPage);
        manual.ShowPage(page);
        manual.ShowModal();
        return nullptr;
    }
    if (!gShown)
    {
        gShown = new ManualWindow(top, contentsPage);
        gShown->Show();
    }
    gShown->ShowPage(page);
    gShown->Raise();
    return gShown;
}
