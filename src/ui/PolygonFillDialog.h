#pragma once

#include "kernel/ColorRGB.h"
#include "ui/LiveDialog.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstdint>

class ColorButton;
class wxCheckBox;
class wxPanel;
class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;

// The fill colours of the preview's areas, 0..1, from the dialog's choices; an area left empty
// shows the background.
struct FillPreviewColors
{
    ColorRGB arms{1.0f, 0.0f, 0.0f};
    ColorRGB square{1.0f, 1.0f, 0.0f};
    ColorRGB outerCentre;  // the star's centre outside the square: covered twice by the star
    bool outerCentreEmpty = false;
    ColorRGB armOverlaps;  // the arms inside the square: once by each face
    bool armOverlapsEmpty = false;
    ColorRGB innerCentre;  // twice by the star and once by the square
};

// colouring 0 blend, 1 smallest on top, 2 single colour; method 0 auto, 1 density, 2 modulo-2.
FillPreviewColors ComputeFillPreviewColors(int colouring, int method, bool cancel, bool dense, bool lighten,
                                           bool darken, double percent, const ColorRGB& single);

// Draws the preview into the image (at least 120 x 101 pixels): the background, a pentagram over a
// square in black outlines, and each area flood-filled from its seed. A fill colour that comes out
// black is drawn as (1, 1, 1), since black bounds the fills.
void DrawFillPreview(wxImage& image, const FillPreviewColors& colors, const ColorRGB& background);

// Display > Polygon Filling Options: how overlapping and self-crossing faces are coloured, over the
// program's filling options, stored and drawn at every change, with a preview of its own. One at a
// time; the command that opens it owns it for the length of its loop.
class PolygonFillDialog : public LiveDialog
{
public:
    explicit PolygonFillDialog(wxWindow* parent);
    ~PolygonFillDialog() override;
    bool Destroy() override;

    static bool IsOpen() { return sOpen != nullptr; }

    // Reads the controls into the options, redraws the model and the preview.
    void Apply();
    void PickSingleColor();
    // One spin step of the percent, +1 or -1.
    void Spin(int direction);

    wxRadioButton* ColoringButton(int i) const { return mColoring[i]; }
    wxRadioButton* MethodButton(int i) const { return mMethod[i]; }
    wxCheckBox* DenseBox() const { return mDense; }
    wxCheckBox* CancelBox() const { return mCancel; }
    wxCheckBox* LightenBox() const { return mLighten; }
    wxCheckBox* DarkenBox() const { return mDarken; }
    wxTextCtrl* PercentBox() const { return mPercent; }
    ColorButton* SingleColorButton() const { return mSingleColor; }
    // The preview as last drawn.
    const wxImage& GetPreview() const { return mPreviewImage; }
    static constexpr int kPreviewWidth = 150;
    static constexpr int kPreviewHeight = 112;

private:
    void DrawPreview();

    wxRadioButton* mColoring[3];
    wxRadioButton* mMethod[3];
    wxCheckBox* mCancel;
    wxCheckBox* mDense;
    wxCheckBox* mLighten;
    wxCheckBox* mDarken;
    wxTextCtrl* mPercent;
    wxSpinButton* mPercentSpin;
    ColorButton* mSingleColor;
    wxPanel* mPreviewPanel;
    wxImage mPreviewImage;
    wxBitmap mPreview;
    bool mReady = false;

    static PolygonFillDialog* sOpen;
};
