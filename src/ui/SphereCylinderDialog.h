#pragma once

#include "ui/LiveDialog.h"

#include <string>

class ColorButton;
class LinkLabel;
class wxChoice;
class wxCheckBox;
class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;

// Display > Vertex & Edge Options > Sphere and Cylinder Options: how large vertex spheres and edge
// rods are and what they are made of, stored and drawn at every change while the dialog stays open.
// One at a time; the command that opens it owns it for the length of its loop.
class SphereCylinderDialog : public LiveDialog
{
public:
    explicit SphereCylinderDialog(wxWindow* parent);
    ~SphereCylinderDialog() override;
    // No longer the open one from here on, though the toolkit deletes the window later.
    bool Destroy() override;

    // The open dialog, or null.
    static SphereCylinderDialog* GetOpen() { return sOpen; }

    // Reads the controls, stores the settings, sets the enabling and colours and redraws.
    void ApplySettings();
    // The handlers, as the controls call them.
    void ChangeBasis(int basis);
    void ToggleShare();
    void ChangeSphereKind();
    void PickSphereColor();
    void PickCylinderColor();
    void Reset();
    // One spin-button step (+1 or -1) of the sphere (true) or cylinder fraction.
    void Spin(bool sphere, int direction);

    wxRadioButton* BasisButton(int basis) const { return mBasis[basis]; }
    wxTextCtrl* SphereBox() const { return mSphereText; }
    wxTextCtrl* CylinderBox() const { return mCylinderText; }
    LinkLabel* SphereError() const { return mSphereError; }
    LinkLabel* CylinderError() const { return mCylinderError; }
    wxCheckBox* ShareBox() const { return mShare; }
    wxChoice* SphereKindList() const { return mSphereKind; }
    wxChoice* CylinderKindList() const { return mCylinderKind; }
    ColorButton* SphereColorButton() const { return mSphereColor; }
    ColorButton* CylinderColorButton() const { return mCylinderColor; }

private:
    int ReadBasis() const;
    void ShowColors();

    wxRadioButton* mBasis[4];
    wxTextCtrl* mSphereText;
    wxTextCtrl* mCylinderText;
    LinkLabel* mSphereError;
    LinkLabel* mCylinderError;
    wxCheckBox* mShare;
    wxChoice* mSphereKind;
    wxChoice* mCylinderKind;
    ColorButton* mSphereColor;
    ColorButton* mCylinderColor;
    bool mApplying = false;

    static SphereCylinderDialog* sOpen;
};

// The fraction typed into a size box: its magnitude, with fallback for a size of 0 (below 1e-7),
// or the previous value when the text does not evaluate, whose message error then receives.
double ReadSizeFraction(const std::string& text, double fallback, double previous, std::string& error);
