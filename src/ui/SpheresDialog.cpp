#include "ui/SpheresDialog.h"

#include "document/ModelRecord.h"
#include "kernel/EvaluateExpression.h"
#include "kernel/IntersectionSphere.h"
#include "kernel/SphereOptions.h"
#include "kernel/Strings.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "platform/DialogUtils.h"
#include "render/NewView.h"
#include "stellation/Stellation.h"
#include "view/PolyView.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

SpheresDialog* SpheresDialog::sOpen = nullptr;

namespace
{
int gSpheresDialogPosition[2] = {-1, -1};

double ModelScale()
{
    return GetUnitSettings().GetScale();
}

// The selected face's plane's squared distance from the centre, in units; 0 without one.
double SelectedPlaneDistance2()
{
    Poly* poly = GetCurrentPoly();
    if (!poly || poly->mPolytope || !GetShownStellation(*poly))
        return 0.0;
    const FaceVert* face = poly->GetStellationFace();
    if (!face)
        return 0.0;
    const double d = Vec3Length(face->mCentre) * ModelScale();
    return d * d;
}
}  // namespace

SpheresDialog::SpheresDialog(wxWindow* parent) : LiveDialog(parent, "Spheres")
{
    RememberPositionIn(gSpheresDialogPosition);
    const SphereOptions& options = GetSphereOptions();
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* table = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* grid = new wxFlexGridSizer(6, 4, 4);
    grid->AddSpacer(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Sphere Radius"), 0, wxALIGN_BOTTOM);
    grid->AddSpacer(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Radius of circle of intersection\nwith selected face plane"), 0,
              wxALIGN_BOTTOM);
    grid->AddSpacer(1);
    grid->AddSpacer(1);
    const wxBitmap scissors = wxArtProvider::GetBitmap(wxART_CUT, wxART_BUTTON);
    for (int r = 0; r < kRows; ++r)
    {
        mLabel[r] = new wxStaticText(this, wxID_ANY, "00", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
        mRadius[r] = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(170, -1));
        mRadiusSpin[r] = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        mCircle[r] = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(170, -1));
        mCircleSpin[r] = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        mDelete[r] = new wxBitmapButton(this, wxID_ANY, scissors);
        mDelete[r]->SetToolTip("Delete this sphere");
        grid->Add(mLabel[r], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(mRadius[r], 1, wxEXPAND);
        grid->Add(mRadiusSpin[r], 0, wxEXPAND);
        grid->Add(mCircle[r], 1, wxEXPAND);
        grid->Add(mCircleSpin[r], 0, wxEXPAND);
        grid->Add(mDelete[r], 0);
        mRadius[r]->Bind(wxEVT_TEXT, [this, r](wxCommandEvent&) { Typed(r, false); });
        mCircle[r]->Bind(wxEVT_TEXT, [this, r](wxCommandEvent&) { Typed(r, true); });
        for (const bool circle : {false, true})
        {
            wxSpinButton* spin = circle ? mCircleSpin[r] : mRadiusSpin[r];
            spin->SetRange(-1000, 1000);
            spin->Bind(wxEVT_SPIN_UP, [this, r, circle](wxSpinEvent& e) {
                Spin(r, circle, +1);
                e.Veto();
            });
            spin->Bind(wxEVT_SPIN_DOWN, [this, r, circle](wxSpinEvent& e) {
                Spin(r, circle, -1);
                e.Veto();
            });
        }
        mDelete[r]->Bind(wxEVT_BUTTON, [this, r](wxCommandEvent&) { DeleteRow(r); });
    }
    table->Add(grid, 1, wxEXPAND);
    mScroll = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    table->Add(mScroll, 0, wxEXPAND | wxLEFT, 4);
    top->Add(table, 1, wxEXPAND | wxALL, 8);

    mShowSpheres = new wxCheckBox(this, wxID_ANY, "Show spheres");
    mShowOnNets = new wxCheckBox(this, wxID_ANY, "Show intersections with spheres on nets");
    mShowCentres = new wxCheckBox(this, wxID_ANY, "Show centre of circles of intersection on nets");
    mHideInNets = new wxCheckBox(this, wxID_ANY, "Hide spheres in views showing intersections");
    for (wxCheckBox* box : {mShowSpheres, mShowOnNets, mShowCentres, mHideInNets})
    {
        top->Add(box, 0, wxLEFT | wxRIGHT | wxTOP, 8);
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SwitchChanged(); });
    }
    mShowSpheres->SetValue(options.showSpheres);
    mShowOnNets->SetValue(options.showIntersectionsOnNets);
    mShowCentres->SetValue(options.showCircleCentresOnNets);
    mHideInNets->SetValue(options.hideSpheresInIntersectionViews);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    mAdd = new wxButton(this, wxID_ANY, "Add Sphere");
    mDeleteAll = new wxButton(this, wxID_ANY, "Delete All");
    wxButton* close = new wxButton(this, wxID_CANCEL, "Close");
    buttons->Add(mAdd, 0, wxRIGHT, 8);
    buttons->Add(mDeleteAll, 0);
    buttons->AddStretchSpacer();
    buttons->Add(close, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    mAdd->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSphere(); });
    mDeleteAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteAll(); });

    const auto scrolled = [this](wxScrollEvent& e) {
        const wxEventType t = e.GetEventType();
        if (t == wxEVT_SCROLL_LINEUP)
            ScrollTo(mFirstVisible - 1);
        else if (t == wxEVT_SCROLL_LINEDOWN)
            ScrollTo(mFirstVisible + 1);
        else if (t == wxEVT_SCROLL_PAGEUP)
            ScrollTo(mFirstVisible - kRows);
        else if (t == wxEVT_SCROLL_PAGEDOWN)
            ScrollTo(mFirstVisible + kRows);
        else if (t == wxEVT_SCROLL_TOP)
            ScrollTo(0);
        else if (t == wxEVT_SCROLL_BOTTOM)
            ScrollTo(CountIntersectionSpheres() - kRows);
        else
            ScrollTo(e.GetPosition());
    };
    mScroll->Bind(wxEVT_SCROLL_LINEUP, scrolled);
    mScroll->Bind(wxEVT_SCROLL_LINEDOWN, scrolled);
    mScroll->Bind(wxEVT_SCROLL_PAGEUP, scrolled);
    mScroll->Bind(wxEVT_SCROLL_PAGEDOWN, scrolled);
    mScroll->Bind(wxEVT_SCROLL_TOP, scrolled);
    mScroll->Bind(wxEVT_SCROLL_BOTTOM, scrolled);
    mScroll->Bind(wxEVT_SCROLL_THUMBTRACK, scrolled);

    SetSizerAndFit(top);
    sOpen = this;
    // The circles refer to the face selected now.
    mD2 = SelectedPlaneDistance2();
    for (IntersectionSphere* s = FirstIntersectionSphere(); s; s = s->next)
        SetCircleFromRadius(*s, mD2);
    ShowScrollBar();
    ShowRows();
}

SpheresDialog::~SpheresDialog()
{
    if (sOpen == this)
        sOpen = nullptr;
}

bool SpheresDialog::Destroy()
{
    if (sOpen == this)
        sOpen = nullptr;
    return LiveDialog::Destroy();
}

void SpheresDialog::ShowScrollBar()
{
    const int count = CountIntersectionSpheres();
    mScroll->SetScrollbar(mFirstVisible, kRows, std::max(count, 1), kRows);
}

void SpheresDialog::ShowRows()
{
    const bool refreshing = mRefreshing;
    mRefreshing = true;
    const SphereOptions& options = GetSphereOptions();
    const bool on = options.showSpheres || options.showIntersectionsOnNets;
    mShowCentres->Enable(on);
    mAdd->Enable(on);
    mDeleteAll->Enable(on && FirstIntersectionSphere());
    const auto show = [this](wxTextCtrl* box, const IntersectionSphere* s, const std::optional<std::string>& text,
                             double value) {
        if (box == mTyping)
            return;
        box->ChangeValue(!s ? wxString() : text ? wxString::FromUTF8(*text) : wxString(FormatReal(value, 15)));
    };
    for (int r = 0; r < kRows; ++r)
    {
        const int k = mFirstVisible + r;
        const IntersectionSphere* s = IntersectionSphereAt(k);
        mLabel[r]->SetLabel(wxString::Format("%d", k));
        mLabel[r]->Enable(s != nullptr);
        for (wxWindow* w : std::initializer_list<wxWindow*>{mDelete[r], mRadius[r], mCircle[r], mRadiusSpin[r],
                                                             mCircleSpin[r]})
            w->Enable(s && on);
        show(mRadius[r], s, s ? s->radiusText : std::nullopt, s ? s->radius : 0.0);
        show(mCircle[r], s, s ? s->circleText : std::nullopt, s ? s->circleRadius : 0.0);
    }
    mRefreshing = refreshing;
}

void SpheresDialog::Typed(int row, bool circle)
{
    IntersectionSphere* s = IntersectionSphereAt(mFirstVisible + row);
    if (mRefreshing || !s)
        return;
    mRefreshing = true;
    wxTextCtrl* box = circle ? mCircle[row] : mRadius[row];
    mTyping = box;
    (circle ? s->circleText : s->radiusText) = box->GetValue().utf8_string();
    if (s->radiusText)
        s->radius = EvaluateNumber(s->radiusText->c_str(), false);
    if (s->circleText)
        s->circleRadius = EvaluateNumber(s->circleText->c_str(), false);
    if (circle)
        SetRadiusFromCircle(*s, mD2);
    else
        SetCircleFromRadius(*s, mD2);
    ShowRows();
    mTyping = nullptr;
    mRefreshing = false;
    NewView::InvalidateAll(false, true);
}

void SpheresDialog::Spin(int row, bool circle, int direction)
{
    const double step = SphereSpinStep(ModelScale());
    StepDlgItemNumber(circle ? mCircle[row] : mRadius[row], direction, step, step, 9.99999e99, 6);
    Typed(row, circle);
}

void SpheresDialog::AddSphere()
{
    const Poly* poly = GetCurrentPoly();
    const double radius = poly ? poly->mMidRadius * ModelScale() : ModelScale();
    AppendIntersectionSphere(radius, mD2);
    const int count = CountIntersectionSpheres();
    while (count - mFirstVisible > kRows)
        ++mFirstVisible;
    ShowScrollBar();
    ShowRows();
    NewView::InvalidateAll(false, true);
}

void SpheresDialog::DeleteRow(int row)
{
    const int k = mFirstVisible + row;
    IntersectionSphere* s = IntersectionSphereAt(k);
    if (!s)
        return;
    // With a full window after the deletion the window stays; otherwise it moves back by one.
    if (CountIntersectionSpheres() - mFirstVisible < kRows + 1 && mFirstVisible > 0)
        --mFirstVisible;
    DeleteIntersectionSphere(s);
    ShowScrollBar();
    ShowRows();
    NewView::InvalidateAll(false, true);
}

void SpheresDialog::DeleteAll()
{
    while (IntersectionSphere* s = IntersectionSphereAt(mFirstVisible))
    {
        (void)s;
        DeleteRow(0);
    }
    ShowScrollBar();
    ShowRows();
}

void SpheresDialog::ScrollTo(int first)
{
    const int count = CountIntersectionSpheres();
    mFirstVisible = std::max(0, std::min(first, count - kRows));
    ShowScrollBar();
    ShowRows();
}

void SpheresDialog::SwitchChanged()
{
    SphereOptions& options = GetSphereOptions();
    const bool spheres = mShowSpheres->GetValue() != options.showSpheres;
    options.showSpheres = mShowSpheres->GetValue();
    options.showIntersectionsOnNets = mShowOnNets->GetValue();
    options.showCircleCentresOnNets = mShowCentres->GetValue();
    options.hideSpheresInIntersectionViews = mHideInNets->GetValue();
    ShowRows();
    if (spheres)
        NewView::InvalidateAll(false, true);
    else
        InvalidateViewsOfType(kViewFamilyNet, true);
}
