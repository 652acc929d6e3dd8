#pragma once

#include <string>
#include <vector>

class wxWindow;

// F1 in a dialog opens the manual at that dialog's section (its contents for a dialog without one):
// the main window's F1 does not reach a dialog, which takes the keys while it is up.

// The manual's page and anchor that explains the dialog ("tours.html#transitions"); "" for none.
std::string ManualSectionOf(const wxWindow* dialog);
// Every page and anchor some dialog's F1 opens.
std::vector<std::string> DialogManualSections();
// Puts F1 in every dialog of the program to that use for as long as the owner (the main window) lives.
void InstallDialogHelpKey(wxWindow* owner);
