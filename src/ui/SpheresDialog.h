#pragma once

#include "ui/LiveDialog.h"

class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxScrollBar;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

// Display > Show Intersections with Spheres: the list of spheres about the model's centre and the
// switches that show them in the 3D views and their circles on nets. Five spheres show at a time,
// each with its radius and the radius of its circle on the selected face's plane; either may be
// typed or stepped and the other follows. One at a time; the command that opens it owns it for the
// length of its loop. The spheres and switches outlive it.
class SpheresDialog : public LiveDialog
{
public:
    static constexpr int kRows = 5;

    explicit SpheresDialog(wxWindow* parent);
    ~SpheresDialog() override;
    bool Destroy() override;

    static bool IsOpen() { return sOpen != nullptr; }

    void AddSphere();
    void DeleteRow(int row);
    void DeleteAll();
    // The spin step of the row's radius (circle false) or circle box, direction +1 or -1.
    void Spin(int row, bool circle, int direction);
    // The window onto the list: the index of the sphere in the top row.
    int GetFirstVisible() const { return mFirstVisible; }
    void ScrollTo(int first);
    // The squared distance of the selected face's plane from the centre, in units.
    double GetPlaneDistance2() const { return mD2; }

    wxTextCtrl* RadiusBox(int row) const { return mRadius[row]; }
    wxTextCtrl* CircleBox(int row) const { return mCircle[row]; }
    wxStaticText* RowLabel(int row) const { return mLabel[row]; }
    wxBitmapButton* DeleteButton(int row) const { return mDelete[row]; }
    wxButton* AddButton() const { return mAdd; }
    wxButton* DeleteAllButton() const { return mDeleteAll; }
    wxCheckBox* ShowSpheresBox() const { return mShowSpheres; }
    wxCheckBox* ShowOnNetsBox() const { return mShowOnNets; }
    wxCheckBox* ShowCentresBox() const { return mShowCentres; }
    wxCheckBox* HideInNetsBox() const { return mHideInNets; }
    wxScrollBar* ScrollBar() const { return mScroll; }

private:
    void Typed(int row, bool circle);
    void ShowRows();
    void ShowScrollBar();
    void SwitchChanged();

    wxStaticText* mLabel[kRows];
    wxTextCtrl* mRadius[kRows];
    wxTextCtrl* mCircle[kRows];
    wxSpinButton* mRadiusSpin[kRows];
    wxSpinButton* mCircleSpin[kRows];
    wxBitmapButton* mDelete[kRows];
    wxButton* mAdd;
    wxButton* mDeleteAll;
    wxCheckBox* mShowSpheres;
    wxCheckBox* mShowOnNets;
    wxCheckBox* mShowCentres;
    wxCheckBox* mHideInNets;
    wxScrollBar* mScroll;
    double mD2 = 0.0;
    int mFirstVisible = 0;
    bool mRefreshing = false;
    wxTextCtrl* mTyping = nullptr;

    static SpheresDialog* sOpen;
};
