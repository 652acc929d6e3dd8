#include "ui/SphereCylinderDialog.h"

#include "document/ModelRecord.h"
#include "kernel/ColorRGB.h"
#include "kernel/EvaluateExpression.h"
#include "kernel/Strings.h"
#include "kernel/Tolerance.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "platform/ColorButton.h"
#include "platform/DialogUtils.h"
#include "platform/LinkLabel.h"
#include "render/NewView.h"
#include "render/PickColor.h"
#include "view/ElementMaterial.h"
#include "view/PolyView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

SphereCylinderDialog* SphereCylinderDialog::sOpen = nullptr;

namespace
{
int gSphereCylinderDialogPosition[2] = {-1, -1};

constexpr uint32_t kErrorRed = 0x0000C0;  // 0x00BBGGRR

std::string FractionText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string s = text;
    TrimTrailingZeros(s);
    return s;
}

const char* const kKindTexts[] = {"Solid color", nullptr, "Gold", "Silver", "Copper", "Wood", "Stone"};

wxChoice* KindList(wxWindow* parent, const char* sameText)
{
    wxChoice* list = new wxChoice(parent, wxID_ANY);
    for (const char* text : kKindTexts)
        list->Append(text ? text : sameText);
    return list;
}

// A fraction box with its spin button beside it and the red error line under it.
wxSizer* SizeRow(wxWindow* parent, const char* caption, wxTextCtrl*& box, wxSpinButton*& spin, LinkLabel*& error)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(parent, wxID_ANY, caption), 0, wxTOP, 6);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    box = new wxTextCtrl(parent, wxID_ANY);
    spin = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    spin->SetRange(-1000, 1000);
    row->Add(box, 1, wxEXPAND);
    row->Add(spin, 0, wxEXPAND);
    column->Add(row, 0, wxEXPAND | wxTOP, 2);
    error = new LinkLabel(parent, wxID_ANY, std::string());
    error->SetTextColor(kErrorRed);
    error->SetBold(true);
    column->Add(error, 0, wxEXPAND | wxTOP, 2);
    return column;
}
}  // namespace

double ReadSizeFraction(const std::string& text, double fallback, double previous, std::string& error)
{
    const char* message = nullptr;
    const double value = EvaluateExpression(text.c_str(), &message);
    if (message)
    {
        error = message;
        return previous;
    }
    error.clear();
    const double size = std::fabs(value);
    return size < kTol ? fallback : size;
}

SphereCylinderDialog::SphereCylinderDialog(wxWindow* parent) : LiveDialog(parent, "Sphere and Cylinder Options")
{
    RememberPositionIn(gSphereCylinderDialogPosition);
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* radii = new wxStaticBoxSizer(wxVERTICAL, this, "Sphere and cylinder radii");
    wxWindow* box = radii->GetStaticBox();
    radii->Add(new wxStaticText(box, wxID_ANY, "Sphere radius should be proportional to:"), 0, wxBOTTOM, 4);
    const char* basisTexts[] = {"Inverse square root of number of edges.", "Edge length of model", "Radius of model",
                                "Specify actual measurement"};
    for (int b = 0; b < 4; ++b)
    {
        mBasis[b] = new wxRadioButton(box, wxID_ANY, basisTexts[b], wxDefaultPosition, wxDefaultSize,
                                      b == 0 ? wxRB_GROUP : 0);
        radii->Add(mBasis[b], 0, wxLEFT | wxTOP, 4);
        if (b == 1)
            radii->Add(new wxStaticText(box, wxID_ANY, " (Actually average of shortest and longest edge lengths)"), 0,
                       wxLEFT, 24);
        mBasis[b]->Bind(wxEVT_RADIOBUTTON, [this, b](wxCommandEvent&) { ChangeBasis(b); });
    }
    mBasis[std::clamp(o.mSphereRadBasedOn, 0, 3)]->SetValue(true);
    wxSpinButton* sphereSpin;
    wxSpinButton* cylinderSpin;
    radii->Add(SizeRow(box, "Sphere radius (as fraction of above setting)", mSphereText, sphereSpin, mSphereError), 0,
               wxEXPAND);
    radii->Add(SizeRow(box, "Cylinder radius (as fraction of sphere radius)", mCylinderText, cylinderSpin,
                       mCylinderError),
               0, wxEXPAND);
    top->Add(radii, 0, wxEXPAND | wxALL, 8);

    wxStaticBoxSizer* materials = new wxStaticBoxSizer(wxVERTICAL, this, "Materials");
    box = materials->GetStaticBox();
    mShare = new wxCheckBox(box, wxID_ANY, "Use same material for spheres and cylinders");
    materials->Add(mShare, 0, wxBOTTOM, 6);
    wxFlexGridSizer* grid = new wxFlexGridSizer(3, 4, 6);
    mSphereKind = KindList(box, "Same color as points");
    mCylinderKind = KindList(box, "Same color as lines");
    mSphereColor = new ColorButton(box, wxID_ANY, "Color");
    mCylinderColor = new ColorButton(box, wxID_ANY, "Color");
    grid->Add(new wxStaticText(box, wxID_ANY, "Sphere Material"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(mSphereKind, 1, wxEXPAND);
    grid->Add(mSphereColor, 0, wxEXPAND);
    grid->Add(new wxStaticText(box, wxID_ANY, "Cylinder Material"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(mCylinderKind, 1, wxEXPAND);
    grid->Add(mCylinderColor, 0, wxEXPAND);
    grid->AddGrowableCol(1);
    materials->Add(grid, 0, wxEXPAND);
    top->Add(materials, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    wxButton* reset = new wxButton(this, wxID_ANY, "Reset to default settings");
    wxButton* close = new wxButton(this, wxID_OK, "Close");
    close->SetDefault();
    buttons->Add(reset, 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(close, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetEscapeId(wxID_OK);

    // The controls show the settings before any handler is bound, so nothing applies yet.
    mSphereText->ChangeValue(FractionText(o.mSphereRad));
    mCylinderText->ChangeValue(FractionText(o.mCylinderRad));
    mShare->SetValue(o.mShareMaterial);
    mSphereKind->SetSelection(std::clamp(o.mSphereMaterial, 0, 6));
    mCylinderKind->SetSelection(std::clamp(o.mCylinderMaterial, 0, 6));
    SetSizerAndFit(top);

    mSphereText->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ApplySettings(); });
    mCylinderText->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ApplySettings(); });
    mShare->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ToggleShare(); });
    mSphereKind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChangeSphereKind(); });
    mCylinderKind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplySettings(); });
    mSphereColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickSphereColor(); });
    mCylinderColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickCylinderColor(); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    const auto spin = [this](wxSpinButton* button, bool sphere) {
        button->Bind(wxEVT_SPIN_UP, [this, sphere](wxSpinEvent& e) { Spin(sphere, +1); e.Veto(); });
        button->Bind(wxEVT_SPIN_DOWN, [this, sphere](wxSpinEvent& e) { Spin(sphere, -1); e.Veto(); });
    };
    spin(sphereSpin, true);
    spin(cylinderSpin, false);
    // The "same colour" swatches follow the model's colours as the selection and colours change.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        ShowColors();
        e.Skip();
    });

    sOpen = this;
    ApplySettings();
}

SphereCylinderDialog::~SphereCylinderDialog()
{
    if (sOpen == this)
        sOpen = nullptr;
}

bool SphereCylinderDialog::Destroy()
{
    if (sOpen == this)
        sOpen = nullptr;
    return LiveDialog::Destroy();
}

int SphereCylinderDialog::ReadBasis() const
{
    for (int b = 0; b < 4; ++b)
        if (mBasis[b]->GetValue())
            return b;
    return 0;
}

void SphereCylinderDialog::ApplySettings()
{
    if (mApplying)
        return;
    mApplying = true;
    ElementDisplayOptions& o = GetElementDisplayOptions();
    std::string error;
    o.mSphereRad = ReadSizeFraction(mSphereText->GetValue().utf8_string(), 0.4, o.mSphereRad, error);
    mSphereError->SetLabel(wxString::FromUTF8(error));
    o.mCylinderRad = ReadSizeFraction(mCylinderText->GetValue().utf8_string(), 0.7, o.mCylinderRad, error);
    mCylinderError->SetLabel(wxString::FromUTF8(error));
    o.mSphereRadBasedOn = ReadBasis();
    o.mShareMaterial = mShare->GetValue();
    o.mSphereMaterial = mSphereKind->GetSelection();
    o.mCylinderMaterial = mCylinderKind->GetSelection();
    mCylinderKind->Enable(!o.mShareMaterial);
    ShowColors();
    NewView::InvalidateAll(false, true);
    mApplying = false;
}

void SphereCylinderDialog::ShowColors()
{
    const ElementDisplayOptions& o = GetElementDisplayOptions();
    Poly* poly = GetCurrentPoly();
    const int sphereKind = mSphereKind->GetSelection();
    if (sphereKind == kMaterialSolid)
        mSphereColor->SetColor(ColorToRGB(o.mSphereColor));
    else if (sphereKind == kMaterialSameColor && poly)
        mSphereColor->SetColor(poly->GetVertColorRef());
    mSphereColor->Enable(sphereKind <= kMaterialSameColor);
    const int cylinderKind = mCylinderKind->GetSelection();
    if (cylinderKind == kMaterialSolid)
        mCylinderColor->SetColor(ColorToRGB(o.mCylinderColor));
    else if (cylinderKind == kMaterialSameColor && poly)
        mCylinderColor->SetColor(poly->GetSelectedEdgeColorRef());
    mCylinderColor->Enable(cylinderKind <= kMaterialSameColor && !mShare->GetValue());
}

void SphereCylinderDialog::ChangeBasis(int basis)
{
    mBasis[basis]->SetValue(true);
    const auto drawn = [] {
        const CPolyView* view = dynamic_cast<const CPolyView*>(NewView::GetActiveView());
        return view ? view->GetDrawnSphereRadius() : 0.0;
    };
    const double before = drawn();
    ApplySettings();
    const double after = drawn();
    if (before > 0.0 && after > 0.0)
    {
        const char* message = nullptr;
        double value = std::fabs(EvaluateExpression(mSphereText->GetValue().utf8_string().c_str(), &message));
        if (message)
            value = GetElementDisplayOptions().mSphereRad;
        mSphereText->ChangeValue(FractionText(value * before / after));
        ApplySettings();
    }
}

void SphereCylinderDialog::ToggleShare()
{
    if (mShare->GetValue())
    {
        ElementDisplayOptions& o = GetElementDisplayOptions();
        mCylinderKind->SetSelection(mSphereKind->GetSelection());
        o.mCylinderColor = o.mSphereColor;
    }
    ApplySettings();
}

void SphereCylinderDialog::ChangeSphereKind()
{
    if (mShare->GetValue())
        mCylinderKind->SetSelection(mSphereKind->GetSelection());
    ApplySettings();
}

void SphereCylinderDialog::PickSphereColor()
{
    ElementDisplayOptions& o = GetElementDisplayOptions();
    Poly* poly = GetCurrentPoly();
    const bool same = mSphereKind->GetSelection() == kMaterialSameColor && poly;
    ColorRGB color = o.mSphereColor;
    if (same)
        ColorFromRGB(color, poly->GetVertColorRef());
    if (!PickColor(color, false))
        return;
    if (same)
    {
        const ColorRGB old = o.mDefaultVertColor;
        poly->SetDefaultVertexColor(color, &old);
    }
    else
        o.mSphereColor = color;
    if (mShare->GetValue())
        o.mCylinderColor = o.mSphereColor;
    ApplySettings();
}

void SphereCylinderDialog::PickCylinderColor()
{
    ElementDisplayOptions& o = GetElementDisplayOptions();
    Poly* poly = GetCurrentPoly();
    const bool same = mCylinderKind->GetSelection() == kMaterialSameColor && poly;
    ColorRGB color = o.mCylinderColor;
    if (same)
        ColorFromRGB(color, poly->GetSelectedEdgeColorRef());
    if (!PickColor(color, false))
        return;
    if (same)
        poly->SetDefaultEdgeColor(color, nullptr);
    else
        o.mCylinderColor = color;
    ApplySettings();
}

void SphereCylinderDialog::Reset()
{
    mBasis[0]->SetValue(true);
    mSphereText->ChangeValue(FractionText(0.4));
    mCylinderText->ChangeValue(FractionText(0.7));
    mShare->SetValue(false);
    mSphereKind->SetSelection(kMaterialGold);
    mCylinderKind->SetSelection(kMaterialSilver);
    ApplySettings();
}

void SphereCylinderDialog::Spin(bool sphere, int direction)
{
    StepDlgItemNumber(sphere ? mSphereText : mCylinderText, direction, 0.01, 0.01, 1e100, 6);
    ApplySettings();
}
