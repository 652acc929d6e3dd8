#include "ui/PolygonFillDialog.h"

#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "kernel/PolygonFillOptions.h"
#include "model/Poly.h"
#include "polytope4d/Polytope4D.h"
#include "platform/ColorButton.h"
#include "render/NewView.h"
#include "render/PickColor.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>
#include <cstdlib>

PolygonFillDialog* PolygonFillDialog::sOpen = nullptr;

namespace
{
int gPolygonFillDialogPosition[2] = {-1, -1};

// c moved by t towards white (lighten) or black (darken).
ColorRGB Toward(const ColorRGB& c, double t, bool lighten, bool darken)
{
    if (!lighten && !darken)
        return c;
    const double target = lighten ? 1.0 : 0.0;
    const auto move = [&](float v) { return float(v + t * (target - v)); };
    return ColorRGB{move(c.r), move(c.g), move(c.b)};
}

unsigned char Byte(float c)
{
    return static_cast<unsigned char>(std::lround(std::clamp(double(c), 0.0, 1.0) * 255.0));
}

wxColour Brush(const ColorRGB& c)
{
    unsigned char r = Byte(c.r), g = Byte(c.g), b = Byte(c.b);
    if (r == 0 && g == 0 && b == 0)
        r = g = b = 1;
    return wxColour(r, g, b);
}
}  // namespace

FillPreviewColors ComputeFillPreviewColors(int colouring, int method, bool cancel, bool dense, bool lighten,
                                           bool darken, double percent, const ColorRGB& single)
{
    FillPreviewColors c;
    const ColorRGB red{1.0f, 0.0f, 0.0f}, yellow{1.0f, 1.0f, 0.0f};
    const bool modulo2 = method == 2;
    const bool blend = colouring == 0;
    c.outerCentreEmpty = modulo2;
    c.outerCentre = (blend && dense) ? Toward(red, percent, lighten, darken) : red;
    c.armOverlapsEmpty = modulo2 && cancel;
    if (colouring == 1)
        c.armOverlaps = red;
    else if (colouring == 2)
        c.armOverlaps = single;
    else
        c.armOverlaps = Toward(ColorRGB{1.0f, 0.5f, 0.0f}, percent, lighten, darken);
    if (modulo2)
        c.innerCentre = yellow;
    else if (colouring == 1)
        c.innerCentre = red;
    else if (colouring == 2)
        c.innerCentre = single;
    else
    {
        const int n = dense ? 3 : 2;
        // Yellow once, red n - 1 times.
        const ColorRGB mean{1.0f, float(1.0 / n), 0.0f};
        c.innerCentre = Toward(mean, 1.0 - std::pow(1.0 - percent, n - 1), lighten, darken);
    }
    return c;
}

namespace
{
// Black one-pixel lines between the points, every pixel of each line set as the line walks.
void DrawBlackPath(wxImage& image, std::initializer_list<wxPoint> points)
{
    const wxPoint* previous = nullptr;
    for (const wxPoint& p : points)
    {
        if (previous)
        {
            int x = previous->x, y = previous->y;
            const int dx = std::abs(p.x - x), dy = -std::abs(p.y - y);
            const int sx = x < p.x ? 1 : -1, sy = y < p.y ? 1 : -1;
            int err = dx + dy;
            for (;;)
            {
                if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight())
                    image.SetRGB(x, y, 0, 0, 0);
                if (x == p.x && y == p.y)
                    break;
                const int e2 = 2 * err;
                if (e2 >= dy)
                {
                    err += dy;
                    x += sx;
                }
                if (e2 <= dx)
                {
                    err += dx;
                    y += sy;
                }
            }
        }
        previous = &p;
    }
}

bool IsBlack(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
}

// Fills the 4-connected area of the seed up to black pixels.
void FloodFillToBlack(wxImage& image, wxPoint seed, const wxColour& colour)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    if (seed.x < 0 || seed.y < 0 || seed.x >= w || seed.y >= h || IsBlack(image, seed.x, seed.y))
        return;
    std::vector<bool> done(size_t(w) * h, false);
    std::vector<wxPoint> stack{seed};
    while (!stack.empty())
    {
        const wxPoint p = stack.back();
        stack.pop_back();
        if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h || done[size_t(p.y) * w + p.x] || IsBlack(image, p.x, p.y))
            continue;
        done[size_t(p.y) * w + p.x] = true;
        image.SetRGB(p.x, p.y, colour.Red(), colour.Green(), colour.Blue());
        stack.push_back({p.x + 1, p.y});
        stack.push_back({p.x - 1, p.y});
        stack.push_back({p.x, p.y + 1});
        stack.push_back({p.x, p.y - 1});
    }
}
}  // namespace

void DrawFillPreview(wxImage& image, const FillPreviewColors& colors, const ColorRGB& background)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetRGB(x, y, Byte(background.r), Byte(background.g), Byte(background.b));
    wxPoint star[6];
    star[0] = wxPoint(75, 5);
    for (int i = 1; i <= 5; ++i)
    {
        const double a = i * 2.5132741228718345;
        star[i] = wxPoint(75 + int(std::lround(45.0 * std::sin(a))), 50 - int(std::lround(45.0 * std::cos(a))));
    }
    DrawBlackPath(image, {star[0], star[1], star[2], star[3], star[4], star[5]});
    DrawBlackPath(image, {{10, 30}, {80, 30}, {80, 100}, {10, 100}, {10, 30}});
    const auto fill = [&](const ColorRGB& c, std::initializer_list<wxPoint> seeds) {
        for (const wxPoint& p : seeds)
            FloodFillToBlack(image, p, Brush(c));
    };
    fill(colors.arms, {{76, 27}, {91, 44}, {83, 64}});
    fill(colors.square, {{54, 57}});
    if (!colors.outerCentreEmpty)
        fill(colors.outerCentre, {{83, 51}});
    if (!colors.armOverlapsEmpty)
        fill(colors.armOverlaps, {{58, 47}, {62, 62}, {78, 67}, {71, 34}});
    fill(colors.innerCentre, {{64, 53}});
}

PolygonFillDialog::PolygonFillDialog(wxWindow* parent) : LiveDialog(parent, "Polygon Filling Options")
{
    RememberPositionIn(gPolygonFillDialogPosition);
    const PolygonFillOptions& o = GetPolygonFillOptions();
    const uint32_t f = o.mFlags;
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* upper = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "How to color areas where coplanar faces overlap:"), 0, wxBOTTOM, 4);
    const char* colouring[] = {"Blend colors", "Face with smallest area on top", "Single new color:"};
    for (int i = 0; i < 3; ++i)
        mColoring[i] = new wxRadioButton(this, wxID_ANY, colouring[i], wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
    left->Add(mColoring[0], 0, wxLEFT, 8);
    mDense = new wxCheckBox(this, wxID_ANY, "Color dense areas within a face more densely");
    left->Add(mDense, 0, wxLEFT | wxTOP, 24);
    mLighten = new wxCheckBox(this, wxID_ANY, "Lighten dense areas");
    mDarken = new wxCheckBox(this, wxID_ANY, "Darken dense areas");
    left->Add(mLighten, 0, wxLEFT | wxTOP, 24);
    left->Add(mDarken, 0, wxLEFT | wxTOP, 24);
    wxBoxSizer* percentRow = new wxBoxSizer(wxHORIZONTAL);
    mPercent = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
    mPercentSpin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    mPercentSpin->SetRange(0, 100);
    percentRow->Add(mPercent, 0);
    percentRow->Add(mPercentSpin, 0, wxEXPAND);
    percentRow->Add(new wxStaticText(this, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    left->Add(percentRow, 0, wxLEFT | wxTOP, 40);
    left->Add(mColoring[1], 0, wxLEFT | wxTOP, 8);
    wxBoxSizer* singleRow = new wxBoxSizer(wxHORIZONTAL);
    mSingleColor = new ColorButton(this, wxID_ANY, "Color");
    singleRow->Add(mColoring[2], 0, wxALIGN_CENTER_VERTICAL);
    singleRow->Add(mSingleColor, 0, wxLEFT, 8);
    left->Add(singleRow, 0, wxLEFT | wxTOP, 8);
    mCancel = new wxCheckBox(this, wxID_ANY, "Allow coplanar faces to cancel each other out");
    left->Add(mCancel, 0, wxTOP, 10);
    left->Add(new wxStaticText(this, wxID_ANY, "Filling method:"), 0, wxTOP, 10);
    const char* methods[] = {"Auto (depends on orientability)", "Density/winding method", "Modulo-2 method"};
    for (int i = 0; i < 3; ++i)
    {
        mMethod[i] = new wxRadioButton(this, wxID_ANY, methods[i], wxDefaultPosition, wxDefaultSize,
                                       i == 0 ? wxRB_GROUP : 0);
        left->Add(mMethod[i], 0, wxLEFT | wxTOP, 8);
    }
    upper->Add(left, 1, wxALL, 8);
    mPreviewPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(kPreviewWidth, kPreviewHeight),
                                wxBORDER_SUNKEN);
    mPreviewPanel->SetMinSize(wxSize(kPreviewWidth, kPreviewHeight));
    upper->Add(mPreviewPanel, 0, wxALL, 8);
    top->Add(upper, 1, wxEXPAND);
    wxButton* close = new wxButton(this, wxID_CANCEL, "Close");
    close->SetDefault();
    top->Add(close, 0, wxALIGN_RIGHT | wxALL, 8);

    mColoring[(f & PolygonFillOptions::kBlend) ? 0 : (f & PolygonFillOptions::kSmallestOnTop) ? 1 : 2]->SetValue(true);
    mMethod[(f & PolygonFillOptions::kAuto) ? 0 : (f & PolygonFillOptions::kModulo2) ? 2 : 1]->SetValue(true);
    mCancel->SetValue(f & PolygonFillOptions::kCancel);
    mDense->SetValue(f & PolygonFillOptions::kDenseWeighting);
    mLighten->SetValue(f & PolygonFillOptions::kLighten);
    mDarken->SetValue(f & PolygonFillOptions::kDarken);
    mSingleColor->SetColor(ColorToRGB(o.mSingleNewColor));
    mPercent->ChangeValue(wxString::Format("%d", int(std::lround(o.mDensityFactor * 100.0))));
    SetSizerAndFit(top);

    for (wxRadioButton* b : mColoring)
        b->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Apply(); });
    for (wxRadioButton* b : mMethod)
        b->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Apply(); });
    for (wxCheckBox* b : {mCancel, mDense})
        b->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Apply(); });
    mLighten->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        mDarken->SetValue(false);
        Apply();
    });
    mDarken->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        mLighten->SetValue(false);
        Apply();
    });
    mPercent->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (mReady)
            Apply();
    });
    mPercentSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& e) {
        Spin(+1);
        e.Veto();
    });
    mPercentSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& e) {
        Spin(-1);
        e.Veto();
    });
    mSingleColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickSingleColor(); });
    mPreviewPanel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(mPreviewPanel);
        if (mPreview.IsOk())
            dc.DrawBitmap(mPreview, 0, 0);
    });

    sOpen = this;
    mReady = true;
    Apply();
}

PolygonFillDialog::~PolygonFillDialog()
{
    if (sOpen == this)
        sOpen = nullptr;
}

bool PolygonFillDialog::Destroy()
{
    if (sOpen == this)
        sOpen = nullptr;
    return LiveDialog::Destroy();
}

void PolygonFillDialog::Apply()
{
    PolygonFillOptions& o = GetPolygonFillOptions();
    const int colouring = mColoring[0]->GetValue() ? 0 : mColoring[1]->GetValue() ? 1 : 2;
    const int method = mMethod[0]->GetValue() ? 0 : mMethod[2]->GetValue() ? 2 : 1;
    uint32_t f = colouring == 0 ? PolygonFillOptions::kBlend
               : colouring == 1 ? PolygonFillOptions::kSmallestOnTop
                                : PolygonFillOptions::kSingleNewColor;
    if (method == 0)
        f |= PolygonFillOptions::kAuto;
    else if (method == 2)
        f |= PolygonFillOptions::kModulo2;
    if (mCancel->GetValue())
        f |= PolygonFillOptions::kCancel;
    if (mDense->GetValue())
        f |= PolygonFillOptions::kDenseWeighting;
    if (mLighten->GetValue())
        f |= PolygonFillOptions::kLighten;
    if (mDarken->GetValue())
        f |= PolygonFillOptions::kDarken;
    o.mFlags = f;
    o.mDensityFactor = std::atoi(mPercent->GetValue().utf8_string().c_str()) * 0.01;
    // A 4D model's faces are triangulated once, by the filling in force then.
    if (Poly* poly = GetCurrentPoly(); poly && poly->mPolytope)
    {
        poly->mPolytope->PrepareFacePlanes(true);
        if (Polytope4D* dual = poly->mPolytope->GetDualIfBuilt())
            dual->PrepareFacePlanes(true);
    }
    MarkDiagramColorsChanged();
    const bool blend = colouring == 0;
    for (wxWindow* w : std::initializer_list<wxWindow*>{mDense, mLighten, mDarken, mPercent, mPercentSpin})
        w->Enable(blend);
    DrawPreview();
}

void PolygonFillDialog::DrawPreview()
{
    const PolygonFillOptions& o = GetPolygonFillOptions();
    const uint32_t f = o.mFlags;
    const int colouring = (f & PolygonFillOptions::kBlend) ? 0 : (f & PolygonFillOptions::kSmallestOnTop) ? 1 : 2;
    const int method = (f & PolygonFillOptions::kAuto) ? 0 : (f & PolygonFillOptions::kModulo2) ? 2 : 1;
    const FillPreviewColors colors = ComputeFillPreviewColors(
        colouring, method, f & PolygonFillOptions::kCancel, f & PolygonFillOptions::kDenseWeighting,
        f & PolygonFillOptions::kLighten, f & PolygonFillOptions::kDarken, o.mDensityFactor, o.mSingleNewColor);
    const NewView* view = NewView::GetActiveView();
    const ColorRGB background = view ? view->GetBackgroundColor() : NewView::GetDefaultBackgroundColor();
    mPreviewImage.Create(kPreviewWidth, kPreviewHeight, false);
    DrawFillPreview(mPreviewImage, colors, background);
    mPreview = wxBitmap(mPreviewImage);
    mPreviewPanel->Refresh(false);
}

void PolygonFillDialog::PickSingleColor()
{
    ColorRGB color = GetPolygonFillOptions().mSingleNewColor;
    if (!PickColor(color, true))
        return;
    GetPolygonFillOptions().mSingleNewColor = color;
    mColoring[2]->SetValue(true);
    mSingleColor->SetColor(ColorToRGB(color));
    Apply();
}

void PolygonFillDialog::Spin(int direction)
{
    const int value = std::clamp(std::atoi(mPercent->GetValue().utf8_string().c_str()) + direction, 0, 100);
    mPercent->ChangeValue(wxString::Format("%d", value));
    Apply();
}
