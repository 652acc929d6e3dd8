#pragma once

#include "kernel/UnitSettings.h"

#include <wx/dialog.h>

#include <cstdint>

class CPolyView;
class Model3D;
class MultiColumnCombo;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticBoxSizer;
class wxTextCtrl;

// File > Print (via Preview)...: how the pane's content goes on paper (size and orientation,
// margins, line widths, shading, the data printed beside nets, net spacing and copies, the paper
// colour whose nets print). It offers only the groups that apply to the pane's view type. It works
// on copies of the print flags and the unit settings; "Preview..." stores them.
class PrintOptionsDialog : public wxDialog
{
public:
    // mesh (may be null) gives the paper colours of an Unfolded Net.
    PrintOptionsDialog(wxWindow* parent, int viewType, bool model4D, Model3D* mesh);

    // What "Preview..." does: the values of the groups present go back to the flags and settings.
    void Commit();

    // The controls, null for a group removed.
    wxRadioButton* SizeRadio(int i) const { return mSize[i]; }  // fit, fit selected, as window, actual
    wxRadioButton* OrientationRadio(int i) const { return mOrientation[i]; }
    wxTextCtrl* MarginBox(int i) const { return mMargins[i]; }  // left, right, top, bottom
    wxSpinCtrl* LineWidthBox(int i) const { return mLineWidths[i]; }
    wxTextCtrl* SpacingBox() const { return mSpacing; }
    wxTextCtrl* FirstPageTopBox() const { return mFirstTop; }
    wxCheckBox* DataBox(int i) const { return mData[i]; }
    MultiColumnCombo* PaperColors() const { return mPaper; }
    // Leaving a margin box: the number held to -1000 .. 1000 with at most two decimals.
    void TidyMargin(int i);

private:
    void AddSizeAndOrientation(wxSizer* column, bool withSelected, bool withActual, bool withOrientation);
    void AddMargins(wxSizer* column);
    void AddLineWidths(wxSizer* column);
    void AddShading(wxSizer* column);
    void AddNets(wxSizer* column, Model3D* mesh);
    void AddPrintedData(wxSizer* column);
    void AddCellLines(wxSizer* column);
    void UpdateOrientationEnabling();

    uint32_t mFlags;
    UnitSettings mUnits;
    Model3D* mMesh;
    wxRadioButton* mSize[4] = {};
    wxRadioButton* mOrientation[2] = {};
    wxTextCtrl* mMargins[4] = {};
    wxSpinCtrl* mLineWidths[2] = {};
    wxRadioButton* mShading[4] = {};
    wxTextCtrl* mShadeMax = nullptr;
    wxRadioButton* mRepeat[2] = {};
    wxTextCtrl* mExtraNets = nullptr;
    wxTextCtrl* mCopies = nullptr;
    wxCheckBox* mDashed = nullptr;
    wxTextCtrl* mSpacing = nullptr;
    wxTextCtrl* mFirstTop = nullptr;
    MultiColumnCombo* mPaper = nullptr;
    wxCheckBox* mData[5] = {};
    wxRadioButton* mCellLines[3] = {};
};

// Runs the dialog for the pane; false on Cancel. The main window installs it before previews.
bool AskPrintOptions(CPolyView& view);
