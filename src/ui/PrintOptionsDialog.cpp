/*
 * Builds the print options dialog for one pane and stores what the user chose. The constructor
 * copies the global print flags and unit settings, then calls the Add methods for the groups that
 * suit the view type; controls of a group left out stay null. Commit tests those pointers, reads
 * the controls that exist into the copies and writes both copies back as its last step. It runs
 * from the "Preview..." handler, so Cancel leaves the flags and settings as they were. The paper
 * colour is the exception: choosing one changes the mesh's current net and redraws the net views
 * at once.
 */
#include "ui/PrintOptionsDialog.h"

#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "kernel/Shell.h"
#include "kernel/ViewTypes.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/NetPagePrinting.h"
#include "mesh/NetPages.h"
#include "platform/DialogUtils.h"
#include "platform/MultiColumnCombo.h"
#include "view/PaneHelpers.h"
#include "view/PolyPrintout.h"
#include "view/PolyView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// 1440 twips to the inch divided by 2.54 cm. The settings hold margins in whole twips while the
// boxes show centimetres.
constexpr double kTwipsPerCm = 566.9291338582677;
// In centimetres. The spin buttons, TidyMargin and Commit share it; 1000 cm is about 566929 twips,
// well within an int32_t.
constexpr double kMarginLimit = 1000.0;
// This order is also that of the margin arrays in AddMargins and Commit; change all three
// together.
const char* const kMarginNames[4] = {"Left", "Right", "Top", "Bottom"};
// Runs parallel to kDataNames: check box i shows name i and stands for bit i.
const uint32_t kDataBits[5] = {kPrintConnectionIds, kPrintDihedrals, kPrintMitres, kPrintLengths, kPrintFaceAngles};
const char* const kDataNames[5] = {"Edge connection IDs", "Dihedral angles", "Mitre angles", "Edge lengths", "Face angles"};

// Parses the whole trimmed text in the C locale, so the decimal sign is a point whatever the
// system language. A null box, an empty one or text such as "12abc" gives the fallback, which is
// how Commit keeps the old value on unreadable input. Trimming works on a copy and leaves the box
// alone.
double ReadNumber(const wxTextCtrl* box, double fallback)
{
    double v = 0.0;
    return box && box->GetValue().Trim().Trim(false).ToCDouble(&v) ? v : fallback;
}

// Four significant digits: 12.3456 shows as 12.35. Commit parses this same text back.
wxString Format4g(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

// Packs red into the lowest byte, then green, then blue, to compare with the mesh's net colours.
// The clamp keeps a component outside 0 to 1 from spilling into its neighbour's byte. Red 1, green
// 0.5, blue 0 gives bytes 255, 128, 0, that is 0x0080FF.
uint32_t PackColor(const ColorRGB& c)
{
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16);
}
}  // namespace

// Margins are offered for every pane; the other groups depend on the two flags worked out first. A
// 4D model counts as the 3D family whatever its view type number, so it gets neither nets, line
// widths nor shading.
PrintOptionsDialog::PrintOptionsDialog(wxWindow* parent, int viewType, bool model4D, Model3D* mesh)
    : wxDialog(parent, wxID_ANY, wxString::Format("Print Options for %s", GetViewTypeName(viewType, model4D))),
      mFlags(PrintFlags()), mUnits(GetUnitSettings()), mMesh(mesh)
{
    const bool net = viewType == kViewTypeNet2D && !model4D;
    const bool family3D = (viewType & kViewFamily3D) != 0 || model4D;
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    columns->Add(left, 0, wxALL, 4);
    columns->Add(right, 0, wxALL, 4);
    // "Fit selected" needs a stellation diagram. Actual size and the orientation choice are left
    // out for cell diagrams and the 3D family, which keep just "Fit to page" and "Same as in
    // window".
    if (!net)
        AddSizeAndOrientation(left, viewType == kViewTypeStelDiagram && !model4D,
                              !(viewType == kViewTypeCellDiagram || family3D),
                              !(viewType == kViewTypeCellDiagram || family3D));
    AddMargins(left);
    if (!family3D)
        AddLineWidths(left);
    if (net || (viewType == kViewTypeSlice && !model4D))
        AddShading(left);
    // These three go together: Commit takes the presence of the spacing box as proof that the cell
    // line radios exist too.
    if (net)
    {
        AddNets(right, mesh);
        AddPrintedData(right);
        AddCellLines(right);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(columns, 0, wxALL, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* setup = new wxButton(this, wxID_ANY, "Printer settings...");
    buttons->Add(setup, 0, wxALL, 4);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Preview..."), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    top->Add(buttons, 0, wxEXPAND | wxALL, 4);
    SetSizerAndFit(top);

    setup->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunPrintSetup(this); });
    // Commit has to come before EndModal, so that the settings are stored by the time ShowModal
    // returns to the caller. The event is not skipped, so the standard OK handling does not run as
    // well; Cancel keeps its standard handling and never reaches Commit.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Commit();
        EndModal(wxID_OK);
    }, wxID_OK);
}

// The indices of mSize are fixed to the four choices, and a choice not offered leaves a null at
// its index. "Fit to page" is always made, so mSize[0] tells Commit whether the group exists.
void PrintOptionsDialog::AddSizeAndOrientation(wxSizer* column, bool withSelected, bool withActual,
                                               bool withOrientation)
{
    auto* size = new wxStaticBoxSizer(wxVERTICAL, this, "Size");
    wxWindow* box = size->GetStaticBox();
    const char* names[4] = {"Fit to page", "Fit selected to page", "Same as in window", "Actual size"};
    const bool present[4] = {true, withSelected, true, withActual};
    for (int i = 0; i < 4; ++i)
        if (present[i])
        {
            // Index 0 is present in every case, so the radio that opens the group is never
            // missing.
            mSize[i] = new wxRadioButton(box, wxID_ANY, names[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            size->Add(mSize[i], 0, wxALL, 2);
            mSize[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateOrientationEnabling(); });
        }
    column->Add(size, 0, wxEXPAND | wxALL, 4);
    // The size radio from the flags; a radio removed falls back to "Fit to page".
    int chosen = 2;
    // The first bit found wins. With none of these three set the choice stays 2, "Same as in
    // window".
    if (mFlags & kPrintFitToPage)
        chosen = 0;
    else if (mFlags & kPrintFitSelected)
        chosen = 1;
    else if (mFlags & kPrintActualSize)
        chosen = 3;
    // For example, actual size kept from a net-free flat diagram and then a cell diagram opened:
    // index 3 is null here, so index 0 is chosen.
    if (!mSize[chosen])
        chosen = 0;
    mSize[chosen]->SetValue(true);
    if (!withOrientation)
        return;
    auto* orientation = new wxStaticBoxSizer(wxVERTICAL, this, "Orientation");
    wxWindow* obox = orientation->GetStaticBox();
    mOrientation[0] = new wxRadioButton(obox, wxID_ANY, "Same as in window", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    mOrientation[1] = new wxRadioButton(obox, wxID_ANY, "Nice orientation");
    orientation->Add(mOrientation[0], 0, wxALL, 2);
    orientation->Add(mOrientation[1], 0, wxALL, 2);
    column->Add(orientation, 0, wxEXPAND | wxALL, 4);
    // Setting a radio from code sends no event, so the enabling is brought up to date by hand just
    // below.
    mOrientation[(mFlags & kPrintOrientationAsWindow) ? 0 : 1]->SetValue(true);
    UpdateOrientationEnabling();
}

// The orientation can be chosen unless the size is "Same as in window". The radios may be null,
// since the size radios call this even where no orientation group was made. Disabling keeps the
// chosen radio, so it is still there when another size is picked.
void PrintOptionsDialog::UpdateOrientationEnabling()
{
    const bool enable = !(mSize[2] && mSize[2]->GetValue());
    for (wxRadioButton* radio : mOrientation)
        if (radio)
            radio->Enable(enable);
}

void PrintOptionsDialog::AddMargins(wxSizer* column)
{
    auto* margins = new wxStaticBoxSizer(wxVERTICAL, this, "Margins (cm)");
    wxWindow* box = margins->GetStaticBox();
    auto* grid = new wxFlexGridSizer(4, 3, 2, 4);
    const int32_t twips[4] = {mUnits.mLeftMargin, mUnits.mRightMargin, mUnits.mTopMargin, mUnits.mBottomMargin};
    for (int i = 0; i < 4; ++i)
    {
        grid->Add(new wxStaticText(box, wxID_ANY, kMarginNames[i]), 0, wxALIGN_CENTER_VERTICAL);
        mMargins[i] = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxSize(70, -1));
        // 1134 twips divided by 566.929 is 2.0002, shown as 2 after rounding to two decimals.
        SetWindowTextNumber(mMargins[i], twips[i] / kTwipsPerCm, 2);
        grid->Add(mMargins[i], 0, wxALIGN_CENTER_VERTICAL);
        auto* spin = new wxSpinButton(box, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        BindSpinStep(spin, mMargins[i], 0.1, -kMarginLimit, kMarginLimit, 2);
        grid->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
        // The index is captured by value because the handler outlives the loop. Skip passes the
        // event on, which the native text control needs to finish losing the focus.
        mMargins[i]->Bind(wxEVT_KILL_FOCUS, [this, i](wxFocusEvent& event) {
            TidyMargin(i);
            event.Skip();
        });
    }
    margins->Add(grid, 0, wxALL, 4);
    column->Add(margins, 0, wxEXPAND | wxALL, 4);
}

void PrintOptionsDialog::TidyMargin(int i)
{
    // A step of zero changes nothing by itself, so just the limits and the rounding act on the
    // number. The index is checked because this method is public.
    if (i >= 0 && i < 4 && mMargins[i])
        StepDlgItemNumber(mMargins[i], 0, 0.1, -kMarginLimit, kMarginLimit, 2);
}

void PrintOptionsDialog::AddLineWidths(wxSizer* column)
{
    auto* widths = new wxStaticBoxSizer(wxVERTICAL, this, "Line Widths");
    wxWindow* box = widths->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 2, 2, 4);
    const char* names[2] = {"Edges", "Cells"};
    const int values[2] = {mUnits.mPrintLineWidth, mUnits.mPrintCellLineWidth};
    for (int i = 0; i < 2; ++i)
    {
        grid->Add(new wxStaticText(box, wxID_ANY, names[i]), 0, wxALIGN_CENTER_VERTICAL);
        // The box accepts 1 to 1000; a stored width of 0 or less is raised to 1 and is saved as 1
        // if the dialog is confirmed.
        mLineWidths[i] = new wxSpinCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                                        1000, std::max(1, values[i]));
        grid->Add(mLineWidths[i], 0, wxALIGN_CENTER_VERTICAL);
    }
    widths->Add(grid, 0, wxALL, 4);
    column->Add(widths, 0, wxEXPAND | wxALL, 4);
}

// The radio's index is the value stored in mPrintShading, so the order of the names must not
// change on its own.
void PrintOptionsDialog::AddShading(wxSizer* column)
{
    auto* shading = new wxStaticBoxSizer(wxVERTICAL, this, "Shading");
    wxWindow* box = shading->GetStaticBox();
    const char* names[4] = {"Auto", "None", "Greyscale", "Colour"};
    for (int i = 0; i < 4; ++i)
    {
        mShading[i] = new wxRadioButton(box, wxID_ANY, names[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        shading->Add(mShading[i], 0, wxALL, 2);
    }
    // A stored value outside 0 to 3 would index past the array.
    if (mUnits.mPrintShading >= 0 && mUnits.mPrintShading < 4)
        mShading[mUnits.mPrintShading]->SetValue(true);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box, wxID_ANY, "Maximum shading"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // The setting is a fraction and the box a whole percentage: 0.35 shows as 35, and Commit
    // multiplies by 0.01 again.
    mShadeMax = new wxTextCtrl(box, wxID_ANY, wxString::Format("%ld", std::lround(mUnits.mPrintShadeMax * 100.0)),
                               wxDefaultPosition, wxSize(50, -1));
    row->Add(mShadeMax, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(new wxStaticText(box, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    shading->Add(row, 0, wxALL, 2);
    column->Add(shading, 0, wxEXPAND | wxALL, 4);
}

// Builds the paper colours, the two ways of repeating nets, and the spacing values. mesh may be
// null, so it is dereferenced only once HasNets has accepted it.
void PrintOptionsDialog::AddNets(wxSizer* column, Model3D* mesh)
{
    auto* nets = new wxStaticBoxSizer(wxVERTICAL, this, "Nets");
    wxWindow* box = nets->GetStaticBox();
    mPaper = new MultiColumnCombo(box, wxID_ANY, wxDefaultPosition, wxSize(200, -1));
    int selected = 0;
    if (Model3D::HasNets(mesh) && mUnits.mScale > 0.0)
    {
        // Without a current net white is looked for; if no listed colour matches, row 0 stays
        // selected.
        const uint32_t current = mesh->mCurrentNet ? PackColor(mesh->mCurrentNet->GetColor()) : 0xFFFFFF;
        for (const uint32_t color : mesh->GetNetColors())
        {
            const int row = mPaper->AddItem("Paper color", color);
            if (color == current)
                selected = row;
        }
    }
    // With no colours to list, a white row stands in so that selecting row 0 below is valid.
    if (mPaper->GetItemCount() == 0)
        mPaper->AddItem("Paper color", 0xFFFFFF);
    mPaper->SetCurSel(selected);
    mPaper->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (!mMesh)
            return;
        if (Net* net = mMesh->FindNetByColor(mPaper->GetItemColor(-1)))
        {
            mMesh->mCurrentNet = net;
            GetShell().InvalidateViewsOfType(kViewFamilyNet, 0);
            // Shown at once: the dialog's own loop runs no idle step until it closes.
            CPolyApp::IdleStep(-1.0);
        }
    });
    nets->Add(mPaper, 0, wxEXPAND | wxALL, 2);

    auto* extra = new wxBoxSizer(wxHORIZONTAL);
    mRepeat[0] = new wxRadioButton(box, wxID_ANY, "Print", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    mExtraNets = new wxTextCtrl(box, wxID_ANY, wxString::Format("%d", mUnits.mNumExtraNets), wxDefaultPosition, wxSize(50, -1));
    extra->Add(mRepeat[0], 0, wxALIGN_CENTER_VERTICAL);
    extra->Add(mExtraNets, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    extra->Add(new wxStaticText(box, wxID_ANY, "extra nets"), 0, wxALIGN_CENTER_VERTICAL);
    nets->Add(extra, 0, wxALL, 2);
    auto* copies = new wxBoxSizer(wxHORIZONTAL);
    // Made without the group style, so it joins the radio above although a text box was made in
    // between: exactly one way of repeating is chosen.
    mRepeat[1] = new wxRadioButton(box, wxID_ANY, "Print");
    mCopies = new wxTextCtrl(box, wxID_ANY, wxString::Format("%d", mUnits.mNumNetsToPrint), wxDefaultPosition, wxSize(50, -1));
    copies->Add(mRepeat[1], 0, wxALIGN_CENTER_VERTICAL);
    copies->Add(mCopies, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    copies->Add(new wxStaticText(box, wxID_ANY, "copies of each net"), 0, wxALIGN_CENTER_VERTICAL);
    nets->Add(copies, 0, wxALL, 2);
    mRepeat[mUnits.mPrintGivenNumNets ? 1 : 0]->SetValue(true);
    // Typing a number picks the radio beside it. The handlers are bound after the boxes have their
    // first text and the stored radio is set, so filling in cannot override the stored choice.
    mExtraNets->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { mRepeat[0]->SetValue(true); });
    mCopies->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { mRepeat[1]->SetValue(true); });

    mDashed = new wxCheckBox(box, wxID_ANY, "Concave edges dashed");
    mDashed->SetValue(mUnits.mPrintDashedLines);
    nets->Add(mDashed, 0, wxALL, 2);
    auto* grid = new wxFlexGridSizer(2, 3, 2, 4);
    grid->Add(new wxStaticText(box, wxID_ANY, "Net spacing"), 0, wxALIGN_CENTER_VERTICAL);
    mSpacing = new wxTextCtrl(box, wxID_ANY, Format4g(mUnits.GetNetSpacing()), wxDefaultPosition, wxSize(60, -1));
    grid->Add(mSpacing, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(box, wxID_ANY, mUnits.GetUnitName()), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(box, wxID_ANY, "Top margin of first page"), 0, wxALIGN_CENTER_VERTICAL);
    // The first page's top margin is kept in twips but shown in the user's unit; Commit converts
    // it back.
    mFirstTop = new wxTextCtrl(box, wxID_ANY, Format4g(mUnits.TwipsToUnits(GetFirstPageTop())), wxDefaultPosition,
                               wxSize(60, -1));
    grid->Add(mFirstTop, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(box, wxID_ANY, mUnits.GetUnitName()), 0, wxALIGN_CENTER_VERTICAL);
    nets->Add(grid, 0, wxALL, 2);
    auto* copyEnd = new wxButton(box, wxID_ANY, "Copy from end of last printout");
    // Fills the box only; the value takes effect at Commit like a typed one.
    copyEnd->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        mFirstTop->SetValue(wxString::Format("%g", mUnits.TwipsToUnits(GetEndOfLastPrintout())));
    });
    nets->Add(copyEnd, 0, wxALL, 2);
    column->Add(nets, 0, wxEXPAND | wxALL, 4);
}

void PrintOptionsDialog::AddPrintedData(wxSizer* column)
{
    auto* data = new wxStaticBoxSizer(wxVERTICAL, this, "Printed Data");
    for (int i = 0; i < 5; ++i)
    {
        mData[i] = new wxCheckBox(data->GetStaticBox(), wxID_ANY, kDataNames[i]);
        mData[i]->SetValue((mFlags & kDataBits[i]) != 0);
        data->Add(mData[i], 0, wxALL, 2);
    }
    column->Add(data, 0, wxEXPAND | wxALL, 4);
}

void PrintOptionsDialog::AddCellLines(wxSizer* column)
{
    auto* lines = new wxStaticBoxSizer(wxVERTICAL, this, "Show stellation cell lines");
    wxWindow* box = lines->GetStaticBox();
    // In the order of the setting: 0 no, 1 yes, 2 same as on screen.
    mCellLines[1] = new wxRadioButton(box, wxID_ANY, "Yes", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    mCellLines[0] = new wxRadioButton(box, wxID_ANY, "No");
    mCellLines[2] = new wxRadioButton(box, wxID_ANY, "Same as on screen");
    for (int i : {1, 0, 2})
        lines->Add(mCellLines[i], 0, wxALL, 2);
    if (mUnits.mPrintCellLines >= 0 && mUnits.mPrintCellLines < 3)
        mCellLines[mUnits.mPrintCellLines]->SetValue(true);
    column->Add(lines, 0, wxEXPAND | wxALL, 4);
}

// A block whose controls were not made is skipped. Number boxes fall back to the present value
// when their text cannot be read, so there is no failure to report.
void PrintOptionsDialog::Commit()
{
    if (mSize[0])
    {
        // All size bits go first so that one alone remains afterwards: with actual size stored and
        // "Fit to page" picked, the old bit would otherwise stay beside the new one.
        mFlags &= ~(kPrintSizeBits | kPrintOrientationAsWindow);
        const uint32_t bits[4] = {kPrintFitToPage, kPrintFitSelected, kPrintSameAsWindow, kPrintActualSize};
        for (int i = 0; i < 4; ++i)
            if (mSize[i] && mSize[i]->GetValue())
                mFlags |= bits[i];
        // "Nice orientation" has no bit of its own; it is the absence of this one.
        if (mOrientation[0] && mOrientation[0]->GetValue())
            mFlags |= kPrintOrientationAsWindow;
    }
    int32_t* margins[4] = {&mUnits.mLeftMargin, &mUnits.mRightMargin, &mUnits.mTopMargin, &mUnits.mBottomMargin};
    for (int i = 0; i < 4; ++i)
    {
        // 2.5 cm becomes 1417.32 and is stored as 1417 twips. The limits are applied again because
        // the text may have been set without TidyMargin having run.
        const double cm = std::clamp(ReadNumber(mMargins[i], *margins[i] / kTwipsPerCm), -kMarginLimit, kMarginLimit);
        *margins[i] = int32_t(std::lround(cm * kTwipsPerCm));
    }
    if (mLineWidths[0])
    {
        mUnits.mPrintLineWidth = mLineWidths[0]->GetValue();
        mUnits.mPrintCellLineWidth = mLineWidths[1]->GetValue();
    }
    if (mShadeMax)
    {
        for (int i = 0; i < 4; ++i)
            if (mShading[i]->GetValue())
                mUnits.mPrintShading = i;
        mUnits.mPrintShadeMax = float(ReadNumber(mShadeMax, mUnits.mPrintShadeMax * 100.0) * 0.01);
    }
    // The spacing box stands for the whole net layout, so the repeat radios, count boxes, dashed
    // box and cell line radios used here exist as well.
    if (mSpacing)
    {
        mUnits.mPrintGivenNumNets = mRepeat[1]->GetValue();
        // The counts are whole numbers, so 2.6 is stored as 3.
        mUnits.mNumExtraNets = int32_t(std::lround(ReadNumber(mExtraNets, mUnits.mNumExtraNets)));
        mUnits.mNumNetsToPrint = int32_t(std::lround(ReadNumber(mCopies, mUnits.mNumNetsToPrint)));
        mUnits.mPrintDashedLines = mDashed->GetValue();
        for (int i = 0; i < 3; ++i)
            if (mCellLines[i]->GetValue())
                mUnits.mPrintCellLines = i;
        mUnits.SetNetSpacing(ReadNumber(mSpacing, mUnits.GetNetSpacing()));
        // Unlike the lines around it, this goes straight to the stored first page top and not
        // through mUnits.
        SetFirstPageTop(mUnits.UnitsToTwipsRounded(ReadNumber(mFirstTop, mUnits.TwipsToUnits(GetFirstPageTop()))));
    }
    if (mData[0])
    {
        // Cleared as a set, so that an unticked box removes its bit.
        mFlags &= ~kPrintEdgeDataBits;
        for (int i = 0; i < 5; ++i)
            if (mData[i]->GetValue())
                mFlags |= kDataBits[i];
    }
    // The whole settings object is assigned, so a change made to the global settings while the
    // dialog was open is replaced by the dialog's copy.
    PrintFlags() = mFlags;
    GetUnitSettings() = mUnits;
}

// True means that Commit has already stored the options. The mesh is fetched for the net view
// alone, the one that lists paper colours.
bool AskPrintOptions(CPolyView& view)
{
    const bool model4D = IsModel4D(GetCurrentPoly());
    PrintOptionsDialog dialog(wxGetTopLevelParent(&view), view.GetViewType(), model4D,
                              view.GetViewType() == kViewTypeNet2D ? view.GetStellationModel3D(true) : nullptr);
    return dialog.ShowModal() == wxID_OK;
}
