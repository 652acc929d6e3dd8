#pragma once

#include <wx/dialog.h>

#include <string>

class wxHtmlWindow;
class wxHtmlLinkEvent;

// The manual in the program's own window, so that Help needs no browser: the pages in an HTML view
// with Contents, Back and Forward. Opened from the main window it stays beside it, one for the
// program; opened from a dialog it is shown modally over the dialog, whose modal grab would keep
// any other window from the mouse.
class ManualWindow : public wxDialog
{
public:
    explicit ManualWindow(wxWindow* parent, const std::string& contentsPage);
    ~ManualWindow() override;

    // Shows the page (a file path, with "#anchor" when asked) and brings the window forward.
    bool ShowPage(const std::string& page);
    // The file and anchor shown, as the HTML view names them.
    std::string OpenedPage() const;
    std::string OpenedAnchor() const;
    wxHtmlWindow* Html() const { return mHtml; }

    // The modeless manual window while one is open; null otherwise.
    static ManualWindow* GetShown();

private:
    void OnLink(wxHtmlLinkEvent& event);
    void UpdateButtons();

    wxHtmlWindow* mHtml;
    std::string mContents;
    std::string mShownPage;  // the address ShowPage loaded last
};

// Shows the manual's page at the page ("stellating.html#criteria", or "" for its contents): modally
// over a modal dialog, else in the one manual window. contentsPage is the manual's index file.
ManualWindow* ShowManual(wxWindow* from, const std::string& contentsPage, const std::string& page);
