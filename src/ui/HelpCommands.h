#pragma once

#include "document/ProgramIdentity.h"

#include <string>

class wxWindow;

// The Help menu, handled for the whole main window: the manual installed beside the program, the
// maker's web pages, and the About box.

// The program's identity as the About box and the manual show it.
inline constexpr char kProgramDate[] = "1st December 2026";
// The manual's contents page; its chapters and pictures lie beside it.
inline constexpr char kManualFileName[] = "manual/index.html";

// The pages the Help menu and the About box open.
enum class HelpPage
{
    kHome,
    kPaper,
    kForums,
    kSocial,
    kCompanionApp,
    kProduct,
    kEnquiries,
};
// Its address: the pages lie on the site address the update check keeps, and there are none while
// that is empty; the program has no enquiries address, so that page is always empty.
std::string GetHelpPageAddress(HelpPage page);
// The enquiry e-mail address as the About box shows it: none.
const char* GetEnquiryAddress();

// The manual for a program at programPath: beside it, else in "Installation" beside it, else in
// "../Installation"; the last tried is the answer when it exists. False when none does.
bool FindManual(const std::string& programPath, std::string& found);

// Shows the manual found for the program at programPath (F1 gives the running program's) in the
// program's own manual window, at the page ("nets.html#printing"; "" for the contents), or says
// "Can't find '...'.". From a modal dialog the manual is shown modally over it.
void OpenManual(const std::string& programPath, const std::string& page = "", wxWindow* from = nullptr);
// The same for the running program.
void OpenManualHere(const std::string& page, wxWindow* from);

void BindHelpCommands(wxWindow* frame);
