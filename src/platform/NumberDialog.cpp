#include "platform/NumberDialog.h"

#include "kernel/Prompt.h"
#include "platform/DialogUtils.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

NumberDialog::NumberDialog(wxWindow* owner, const std::string& prompt, int value)
    : wxDialog(owner, wxID_ANY, "Enter a number"), mValue(value)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(prompt)), 0, wxLEFT | wxRIGHT | wxTOP, kDialogMargin);
    mEdit = new wxTextCtrl(this, wxID_ANY, wxString::Format("%d", value));
    // Keys other than digits and signs never reach the box; pasted text is checked on OK.
    wxTextValidator digits(wxFILTER_INCLUDE_CHAR_LIST);
    digits.SetCharIncludes("0123456789-+");
    mEdit->SetValidator(digits);
    top->Add(mEdit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kDialogMargin);
    // Room for the note is kept from the start, so that the dialog does not jump when it shows.
    mNote = new wxStaticText(this, wxID_ANY, " ");
    top->Add(mNote, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kDialogMargin);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, kDialogMargin);
    SetSizerAndFit(top);
    CentreOnParent();
    mEdit->SetFocus();
    mEdit->SelectAll();
    Bind(wxEVT_BUTTON, &NumberDialog::OnOk, this, wxID_OK);
}

void NumberDialog::OnOk(wxCommandEvent&)
{
    int number = 0;
    const std::string text = mEdit->GetValue().utf8_string();
    if (!ReadWholeNumber(text, number))
    {
        const bool empty = text.find_first_not_of(" \t") == std::string::npos;
        mNote->SetLabel(empty ? "Please enter a number." : "Please enter a whole number.");
        wxBell();
        mEdit->SetFocus();
        mEdit->SelectAll();
        return;
    }
    mValue = number;
    EndModal(wxID_OK);
}

std::string NumberDialog::Note() const
{
    const std::string note = mNote->GetLabel().utf8_string();
    return note == " " ? std::string() : note;
}

bool RunNumberDialog(wxWindow* owner, const std::string& prompt, int& value)
{
    NumberDialog dialog(owner, prompt, value);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    value = dialog.Value();
    return true;
}
