#pragma once

#include <wx/dialog.h>

#include <string>

class wxStaticText;
class wxTextCtrl;

// The "Enter a number" prompt: the prompt over a box for a signed whole number. OK takes only a
// whole number; anything else keeps the dialog open and says under the box what is wanted.
class NumberDialog : public wxDialog
{
public:
    NumberDialog(wxWindow* owner, const std::string& prompt, int value);

    // The number of the last OK.
    int Value() const { return mValue; }
    wxTextCtrl* Edit() const { return mEdit; }
    // The line under the box; empty until OK was refused.
    std::string Note() const;

private:
    void OnOk(wxCommandEvent& event);

    wxTextCtrl* mEdit;
    wxStaticText* mNote;
    int mValue;
};

// Runs the dialog; on OK the value receives the number.
bool RunNumberDialog(wxWindow* owner, const std::string& prompt, int& value);
