#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

// Poly > Create Waterman Polyhedron: the root number and the packing the polyhedron is centred in.
// The command keeps the last choice and offers it again.
class WatermanDialog : public wxDialog
{
public:
    WatermanDialog(wxWindow* parent, unsigned long root, int centre, bool is4D);

    // What OK does: false, with the dialog left open, for a root that is no whole number in the
    // range the construction builds.
    bool Commit();
    unsigned long GetRoot() const { return mRoot; }
    // 0 about a lattice point, 1 about an octahedral hole, 2 in the simple cubic lattice.
    int GetCentre() const { return mCentre; }
    bool Is4D() const { return mIs4D; }

    wxTextCtrl* RootBox() const { return mRootBox; }
    wxRadioButton* CentreButton(int centre) const { return mCentres[centre]; }
    wxCheckBox* FourDBox() const { return m4DBox; }
    // What the dialog says of the size the polyhedron comes out at.
    wxStaticText* SizeNote() const { return mSizeNote; }

private:
    void OnOk(wxCommandEvent& event);

    wxTextCtrl* mRootBox;
    wxRadioButton* mCentres[3];
    wxCheckBox* m4DBox;
    wxStaticText* mSizeNote;
    unsigned long mRoot;
    int mCentre;
    bool mIs4D;
};

// Asks for the root and the packing, then makes the polyhedron the current model.
void RunWatermanCommand(wxWindow* parent);
