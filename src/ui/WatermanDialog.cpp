#include "ui/WatermanDialog.h"

#include "document/ModelRecord.h"
#include "kernel/Messages.h"
#include "kernel/UnitSettings.h"
#include "kernel/UnitSymbol.h"
#include "operations/WatermanPoly.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

namespace
{
const char* const kCentreTexts[3] = {
    "Rhombic dodecahedron packing, with one at the centre (standard method).",
    "Rhombic dodecahedron packing, centred at vertex where 4-fold axes meet.",
    "Cube packing, with one cube at the centre.",
};
}  // namespace

WatermanDialog::WatermanDialog(wxWindow* parent, unsigned long root, int centre, bool is4D)
    : wxDialog(parent, wxID_ANY, "Waterman Polyhedra"), mRoot(root), mCentre(centre), mIs4D(is4D)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Waterman polyhedra are the convex hulls of the centres of closely packed spheres,\n"
                              "taken out to a maximum radius from the centre."),
             0, wxALL, 6);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Each is identified by its root number, which equals that radius squared."),
             0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Root number:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    mRootBox = new wxTextCtrl(this, wxID_ANY, wxString::Format("%lu", root), wxDefaultPosition, wxSize(90, -1));
    row->Add(mRootBox, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::Format("(%d to %d)", kWatermanMinRoot, kWatermanMaxRoot)), 0,
             wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    top->Add(row, 0, wxALL, 6);
    // The hull keeps the lattice's own size, which is seldom the size the user set.
    const std::string unit = GetUnitSettings().GetUnitName();
    const std::string chosen = FormatLengthWithUnit(GetUnitSettings().GetChosenScale());
    mSizeNote = new wxStaticText(
        this, wxID_ANY,
        wxString::FromUTF8("The lattice points have whole-number coordinates in " + unit +
                           ", and the polyhedron keeps that size\n(root 1 of the standard method has radius " +
                           FormatLengthWithUnit(1.4142135623730951) + "), not the " + chosen +
                           " of the Scale menu;\nthe Scale menu can resize it afterwards."));
    top->Add(mSizeNote, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    for (int i = 0; i < 3; ++i)
    {
        mCentres[i] = new wxRadioButton(this, wxID_ANY, kCentreTexts[i], wxDefaultPosition, wxDefaultSize,
                                        i == 0 ? wxRB_GROUP : 0);
        top->Add(mCentres[i], 0, wxLEFT | wxRIGHT | wxTOP, 6);
    }
    mCentres[centre >= 0 && centre < 3 ? centre : 0]->SetValue(true);
    m4DBox = new wxCheckBox(this, wxID_ANY, "Create 4D Waterman polytope");
    m4DBox->SetValue(is4D);
    top->Add(m4DBox, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &WatermanDialog::OnOk, this, wxID_OK);
}

bool WatermanDialog::Commit()
{
    unsigned long long root = 0;
    wxString text = mRootBox->GetValue();
    text.Trim().Trim(false);
    // Beyond the largest root the construction builds nothing: refused here, where the user can mend it.
    if (!text.ToULongLong(&root) || root < (unsigned long long)kWatermanMinRoot ||
        root > (unsigned long long)kWatermanMaxRoot || text.StartsWith("-"))
    {
        ErrorMessage("Please enter a whole number from %d to %d.", kWatermanMinRoot, kWatermanMaxRoot);
        return false;
    }
    mRoot = static_cast<unsigned long>(root);
    for (int i = 0; i < 3; ++i)
        if (mCentres[i]->GetValue())
            mCentre = i;
    mIs4D = m4DBox->GetValue();
    return true;
}

void WatermanDialog::OnOk(wxCommandEvent& /*event*/)
{
    if (Commit())
        EndModal(wxID_OK);
}

void RunWatermanCommand(wxWindow* parent)
{
    WatermanDialog dialog(parent, static_cast<unsigned long>(GetWatermanRoot()), GetWatermanCentre(),
                          GetWaterman4D());
    if (dialog.ShowModal() != wxID_OK)
        return;
    CreateWatermanPoly(GetCurrentPoly(), dialog.GetCentre(), int(dialog.GetRoot()), dialog.Is4D());
}
