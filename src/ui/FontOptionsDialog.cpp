/*
 * Lets the user edit text settings in a working copy, mWork, and puts them in force on Apply or
 * OK. ShowWorking writes mWork to the controls and ReadControls takes them back, both under the
 * entity choice in mEntity, so the controls must be read before that choice changes. Each entity
 * has one word in mWork that packs its orientation code and two keep bits; the All choice shows
 * and edits the three words together. Load and Save copy values between mWork and the list of
 * named set-ups, independently of Apply.
 */
#include "ui/FontOptionsDialog.h"

#include "kernel/Messages.h"
#include "kernel/RenderSettings.h"
#include "kernel/Strings.h"
#include "platform/ColorButton.h"
#include "platform/DialogUtils.h"
#include "render/FontCache.h"
#include "render/GLFont.h"
#include "render/NewView.h"
#include "render/PickColor.h"
#include "ui/FontComboBox.h"
#include "view/PolyView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Null means that the dialog is really shown; otherwise this function answers in its place.
FontOptionsRunner gRunner = nullptr;
// Negative until a dialog has been closed; from then on the next one opens where the last one
// stood.
int gFontOptionsDialogPosition[2] = {-1, -1};
// The entity choice of the last Apply, kept for the run.
int gEntity = FontOptionsDialog::kFaces;

const char* const kEntityNames[4] = {"Faces", "Edges", "Vertices", "All"};
const char* const kElementWords[4] = {"face", "edge", "vertex", "feature"};
// The index in this list is the size mode itself, so the order must match the mode numbers.
const char* const kSizeModes[4] = {"Screen", "Inverse square root of number of edges", "Edge length", "Model radius"};
// Orientation box entry -> orientation code, and back.
constexpr uint32_t kEntryCode[4] = {3, 1, 2, 0};
// The mapping swaps 0 and 3 and leaves 1 and 2, so it is its own inverse and both tables hold the
// same numbers: entry 0, "Aligned to screen", is code 3, and code 3 is entry 0.
constexpr int kCodeEntry[4] = {3, 1, 2, 0};
// Bits of an entity's word, in the order of the keep boxes: upright, then left-to-right. They lie
// above the low four bits, which hold the orientation code.
constexpr uint32_t kKeepBits[2] = {0x200, 0x400};

// The text-size factor of a size mode for the active pane's model: what a size of 1 becomes.
double TextSizeFactor(int mode)
{
    auto* view = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    if (!view)
        return 0.0;
    RenderSettings& r = GetRenderSettings();
    // GetTextSize works from the program-wide settings, so mode and size are borrowed for one call
    // and must be put back before returning. Without an active CPolyView the result is 0, which
    // callers take as "unknown".
    const int savedMode = r.textSizeMode;
    const double savedSize = r.textSize;
    r.textSizeMode = mode;
    r.textSize = 1.0;
    const double factor = view->GetTextSize();
    r.textSizeMode = savedMode;
    r.textSize = savedSize;
    return factor;
}
}  // namespace

FontOptionsRunner SetFontOptionsRunner(FontOptionsRunner runner)
{
    // The previous runner is handed back so that a caller can restore it afterwards.
    const FontOptionsRunner previous = gRunner;
    gRunner = runner;
    return previous;
}

bool RunFontOptions(wxWindow* parent)
{
    FontOptionsDialog dialog(parent);
    const bool ok = gRunner ? gRunner(dialog) : dialog.ShowModal() == wxID_OK;
    // Only OK needs a redraw here, since the Apply button redraws the panes itself while the
    // dialog is still open.
    if (ok)
        NewView::InvalidateAll(false, false);
    return ok;
}

FontOptionsDialog::FontOptionsDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Font Options")
{
    // The capture comes first; the name, font and resolution are then set over whatever it left in
    // those fields.
    CaptureTextSettings(mWork);
    mWork.mName.clear();
    mWork.mFontName = GetDefaultFontFace();
    mWork.mResolution = GetFontResolution();
    mEntity = gEntity;

    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* setups = new wxStaticBoxSizer(wxHORIZONTAL, this, "Font setup");
    mSetupName = new wxComboBox(setups->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(200, -1),
                                0, nullptr, wxCB_DROPDOWN | wxCB_SORT);
    setups->Add(mSetupName, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    const struct
    {
        const char* label;
        bool (FontOptionsDialog::*action)();
    } kSetupButtons[] = {{"Load", &FontOptionsDialog::Load},
                         {"Save", &FontOptionsDialog::Save},
                         {"Delete", &FontOptionsDialog::Delete}};
    for (const auto& b : kSetupButtons)
    {
        auto* button = new wxButton(setups->GetStaticBox(), wxID_ANY, b.label);
        // The button ignores the bool result, because the action has already told the user why it
        // was refused.
        button->Bind(wxEVT_BUTTON, [this, action = b.action](wxCommandEvent&) { (this->*action)(); });
        setups->Add(button, 0, wxALL, 3);
    }
    top->Add(setups, 0, wxEXPAND | wxALL, 6);

    auto* grid = new wxFlexGridSizer(2, 4, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Default font"), 0, wxALIGN_CENTER_VERTICAL);
    mFont = new FontComboBox(this, wxID_ANY);
    // Must be set before Fill, which reads it to choose the families. SelectFace also comes first,
    // because Fill selects the remembered face again once the list is built.
    mFont->mTrueTypeOnly = true;
    mFont->SelectFace(mWork.mFontName);
    mFont->Fill();
    grid->Add(mFont, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Resolution"), 0, wxALIGN_CENTER_VERTICAL);
    mResolution = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 8,
                                 1024, 48);
    grid->Add(mResolution, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Size"), 0, wxALIGN_CENTER_VERTICAL);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    mSize = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(110, -1));
    auto* sizeSpin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    BindSpinStep(sizeSpin, mSize, 0.1, -1e100, 1e100, 6);
    sizeRow->Add(mSize, 0, wxALIGN_CENTER_VERTICAL);
    sizeRow->Add(sizeSpin, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(sizeRow, 0);
    grid->Add(new wxStaticText(this, wxID_ANY, "Size proportional to"), 0, wxALIGN_CENTER_VERTICAL);
    mSizeMode = new wxChoice(this, wxID_ANY);
    for (const char* mode : kSizeModes)
        mSizeMode->Append(mode);
    mSizeMode->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { ChooseSizeMode(event.GetSelection()); });
    grid->Add(mSizeMode, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxALL, 8);

    auto* colorRow = new wxBoxSizer(wxHORIZONTAL);
    mColor = new ColorButton(this, wxID_ANY, "Color");
    mColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickTextColor(); });
    mAutoColor = new wxToggleButton(this, wxID_ANY, "Auto\ncolor");
    mAutoColor->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& event) { SetAutoColor(event.IsChecked()); });
    colorRow->Add(mColor, 0, wxALL | wxEXPAND, 3);
    colorRow->Add(mAutoColor, 0, wxALL, 3);
    top->Add(colorRow, 0, wxLEFT | wxRIGHT, 6);

    auto* placing = new wxStaticBoxSizer(wxVERTICAL, this, "Text on");
    wxWindow* box = placing->GetStaticBox();
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 4; ++i)
    {
        // wxRB_GROUP on the first button starts the group and the other three join it, so one
        // choice excludes the rest.
        mEntityRadio[i] = new wxRadioButton(box, wxID_ANY, kEntityNames[i], wxDefaultPosition, wxDefaultSize,
                                            i == 0 ? wxRB_GROUP : 0);
        mEntityRadio[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { ChooseEntity(i); });
        radios->Add(mEntityRadio[i], 0, wxALL, 3);
    }
    placing->Add(radios, 0);
    auto* orientationRow = new wxBoxSizer(wxHORIZONTAL);
    orientationRow->Add(new wxStaticText(box, wxID_ANY, "Orientation"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    mOrientation = new wxChoice(box, wxID_ANY, wxDefaultPosition, wxSize(240, -1));
    orientationRow->Add(mOrientation, 1, wxALL, 3);
    placing->Add(orientationRow, 0, wxEXPAND);
    const char* const keepLabels[2] = {"Keep text upright", "Keep text left-to-right"};
    for (int states = 0; states < 2; ++states)
        for (int k = 0; k < 2; ++k)
        {
            // Both pairs are created and added to the sizer here, and ShowWorking then shows one
            // of them. Only the second pair has a third state, needed when faces, edges and
            // vertices disagree.
            const long style = states ? wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER : wxCHK_2STATE;
            mKeep[states][k] = new wxCheckBox(box, wxID_ANY, keepLabels[k], wxDefaultPosition, wxDefaultSize, style);
            placing->Add(mKeep[states][k], 0, wxALL, 3);
        }
    top->Add(placing, 0, wxEXPAND | wxALL, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* apply = new wxButton(this, wxID_APPLY, "Apply");
    // Apply only stores the settings, so the redraw is asked for here and carried out at once,
    // while the dialog stays open.
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        Apply();
        NewView::InvalidateAll(false, false);
        NewView::RedrawAllNow();
    });
    buttons->Add(apply, 0, wxALL, 3);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 3);
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);
    // Cancel has no handler of its own: wxDialog closes the window and the working copy is
    // dropped, but settings from an earlier Apply stay in force.
    Bind(wxEVT_BUTTON, &FontOptionsDialog::OnOK, this, wxID_OK);

    FillSetupNames();
    // Setting a radio button from code sends no event, so ShowWorking is called explicitly. It
    // runs before the fit so that the hidden pair of keep boxes takes up no room.
    mEntityRadio[mEntity]->SetValue(true);
    ShowWorking();
    SetSizerAndFit(top);
    PlaceDialog(this, gFontOptionsDialogPosition[0] >= 0 ? gFontOptionsDialogPosition : nullptr, nullptr, parent);
}

FontOptionsDialog::~FontOptionsDialog()
{
    // Done in the destructor, so the place is remembered whichever way the dialog was closed.
    const wxPoint p = GetPosition();
    gFontOptionsDialogPosition[0] = p.x;
    gFontOptionsDialogPosition[1] = p.y;
}

wxCheckBox* FontOptionsDialog::GetKeepBox(int which) const
{
    return mKeep[mEntity == kAll ? 1 : 0][which];
}

void FontOptionsDialog::FillSetupNames()
{
    // Clearing a combo box also empties its text field, so the typed name is saved and put back.
    const wxString typed = mSetupName->GetValue();
    mSetupName->Clear();
    for (const FontSetup* s = GetFirstFontSetup(); s; s = s->next)
        mSetupName->Append(wxString::FromUTF8(s->mName));
    mSetupName->SetValue(typed);
}

void FontOptionsDialog::ShowWorking()
{
    mFont->SelectFace(mWork.mFontName);
    SetWindowTextNumber(mSize, mWork.mSize, 6);
    mResolution->SetValue(mWork.mResolution);
    // A mode outside 0 to 3 shows no selection, and ReadControls then leaves the stored mode
    // alone.
    mSizeMode->SetSelection(mWork.mSizeMode >= 0 && mWork.mSizeMode < 4 ? mWork.mSizeMode : wxNOT_FOUND);
    mColor->SetColor(mWork.mColor);
    mAutoColor->SetValue(mWork.mAutoColor);

    // The entries are worded for the chosen entity, so the list is rebuilt each time; for edges it
    // reads "Flat on edge", "Stand along edge", "Extend from edge".
    mOrientation->Clear();
    const std::string word = kElementWords[mEntity];
    const std::string stand = mEntity == kEdges ? "Stand along " : "Stand on ";
    for (const std::string& entry : {std::string("Aligned to screen"), "Flat on " + word, stand + word,
                                     "Extend from " + word})
        mOrientation->Append(entry);
    const bool all = mEntity == kAll;
    // This fifth entry has index 4, kDiffering, and exists only under All.
    if (all)
        mOrientation->Append("Settings differ between entities");
    const int shown = all ? kFaces : mEntity;
    // Under All the faces' word stands for the three. The low four bits are capped at 3 to stay
    // inside kCodeEntry: 0xf becomes 3 and shows entry 0.
    const uint32_t code = std::min(mWork.mEntity[shown] & 0xfu, 3u);
    bool sameCode = true;
    if (all)
        for (int e = 1; e < 3; ++e)
            sameCode = sameCode && (mWork.mEntity[e] & 0xf) == (mWork.mEntity[0] & 0xf);
    // If edges or vertices have a different code from faces, the box says so instead of showing
    // the faces' orientation as if it were shared.
    mOrientation->SetSelection(sameCode ? kCodeEntry[code] : kDiffering);

    for (int k = 0; k < 2; ++k)
    {
        const uint32_t bit = kKeepBits[k];
        const bool on = (mWork.mEntity[shown] & bit) != 0;
        bool differ = false;
        if (all)
            for (int e = 1; e < 3; ++e)
                differ = differ || ((mWork.mEntity[e] & bit) != 0) != ((mWork.mEntity[0] & bit) != 0);
        // Row 1, the three-state pair, is visible under All, and row 0 otherwise.
        for (int states = 0; states < 2; ++states)
            mKeep[states][k]->Show(states == (all ? 1 : 0));
        wxCheckBox* box = GetKeepBox(k);
        if (all)
            box->Set3StateValue(differ ? wxCHK_UNDETERMINED : on ? wxCHK_CHECKED : wxCHK_UNCHECKED);
        else
            box->SetValue(on);
    }
    // Showing and hiding boxes changes what the sizer has to place, so the dialog is laid out
    // again.
    Layout();
}

void FontOptionsDialog::ReadControls()
{
    mWork.mFontName = mFont->GetFaceName();
    mWork.mResolution = mResolution->GetValue();
    // atof gives 0 for text that doesn't begin with a number, so an empty box reads as size 0.
    mWork.mSize = std::atof(mSize->GetValue().utf8_string().c_str());
    if (mSizeMode->GetSelection() != wxNOT_FOUND)
        mWork.mSizeMode = mSizeMode->GetSelection();
    mWork.mAutoColor = mAutoColor->GetValue();

    // All writes to words 0 to 2, the faces, edges and vertices; a single entity writes only its
    // own.
    const int first = mEntity == kAll ? 0 : mEntity;
    const int last = mEntity == kAll ? 2 : mEntity;
    const int entry = mOrientation->GetSelection();
    for (int e = first; e <= last; ++e)
    {
        uint32_t& word = mWork.mEntity[e];
        // No selection (-1) and kDiffering (4) both leave each entity's orientation alone.
        // Otherwise only the low four bits change: 0x203 with entry 1 becomes 0x201, keeping its
        // upright bit.
        if (entry >= 0 && entry < 4)
            word = (word & ~0xfu) | kEntryCode[entry];
        for (int k = 0; k < 2; ++k)
        {
            // An undetermined box matches neither branch, so entities that differ keep their own
            // bits.
            const wxCheckBoxState state = GetKeepBox(k)->Get3StateValue();
            if (state == wxCHK_CHECKED)
                word |= kKeepBits[k];
            else if (state == wxCHK_UNCHECKED)
                word &= ~kKeepBits[k];
        }
    }
}

void FontOptionsDialog::ChooseEntity(int entity)
{
    if (entity < kFaces || entity > kAll)
        return;
    // Must run before mEntity changes, because it files the controls under the entity they were
    // showing; the other way round, one entity's placing would overwrite another's.
    ReadControls();
    mEntity = entity;
    mEntityRadio[entity]->SetValue(true);
    ShowWorking();
}

void FontOptionsDialog::ChooseSizeMode(int mode)
{
    if (mode < 0 || mode > 3)
        return;
    // Taken before ReadControls, which replaces the stored mode with the new selection.
    const int oldMode = mWork.mSizeMode;
    mSizeMode->SetSelection(mode);
    ReadControls();
    // The drawn text keeps its size: size x r(old mode) / r(new mode).
    const double before = TextSizeFactor(oldMode);
    const double after = TextSizeFactor(mode);
    // If either factor is unknown or zero, the size number stays as typed and only the mode
    // changes.
    if (oldMode != mode && before > 0.0 && after > 0.0)
    {
        // With factors 0.5 before and 2 after, a size of 4 becomes 1, and the drawn size is 2 both
        // times.
        mWork.mSize *= before / after;
        SetWindowTextNumber(mSize, mWork.mSize, 6);
    }
}

uint32_t FontOptionsDialog::AutomaticColor(uint32_t otherwise) const
{
    const NewView* view = NewView::GetActiveView();
    if (!view)
        return otherwise;
    const ColorRGB& back = view->GetBackgroundColor();
    // Black on a light background, white on a dark one. Components of 0.8 sum to 2.4 and give
    // black; 0.5 each sum to exactly 1.5 and give white.
    return back.r + back.g + back.b > 1.5f ? 0x000000u : 0xFFFFFFu;
}

void FontOptionsDialog::SetAutoColor(bool on)
{
    mAutoColor->SetValue(on);
    mWork.mAutoColor = on;
    // Switching off keeps the colour last shown as the fixed one.
    if (!on)
        return;
    mWork.mColor = AutomaticColor(mWork.mColor);
    mColor->SetColor(mWork.mColor);
}

void FontOptionsDialog::PickTextColor()
{
    ReadControls();
    uint32_t color = mWork.mColor;
    if (!PickColorRGB(color, false))
        return;
    mWork.mColor = color;
    mColor->SetColor(color);
    // A colour picked by hand ends automatic colouring; a cancelled pick returns earlier and
    // leaves the toggle as it was.
    SetAutoColor(false);
}

bool FontOptionsDialog::Load()
{
    ReadControls();
    const std::string name = mSetupName->GetValue().utf8_string();
    const FontSetup* setup = FindFontSetup(name);
    if (!setup)
    {
        ErrorMessage("No font setup called '%s'", name.c_str());
        return false;
    }
    // Both are saved before CopyValues overwrites them. For an automatic set-up, a colour that was
    // already automatic is kept; otherwise it is worked out from the background, with the set-up's
    // own colour used when there is no active view.
    const bool wasAuto = mWork.mAutoColor;
    const uint32_t shown = mWork.mColor;
    mWork.CopyValues(*setup);
    if (setup->mAutoColor)
        mWork.mColor = wasAuto ? shown : AutomaticColor(mWork.mColor);
    ShowWorking();
    return true;
}

bool FontOptionsDialog::Save()
{
    // The set-up stores what the controls show now, whether or not it has been applied.
    ReadControls();
    const std::string name = mSetupName->GetValue().utf8_string();
    if (IsBlank(name))
    {
        ErrorMessage("Please enter a name for your new font setup first.");
        return false;
    }
    // Checked before the lookup, so a built-in set-up never reaches the question about replacing
    // it.
    if (IsBuiltInFontSetup(name))
    {
        ErrorMessage("You can't save over built-in font setups.\nPlease enter a new name first.");
        return false;
    }
    FontSetup* setup = FindFontSetup(name);
    if (setup && !AskOkCancel("Replace existing font setup '%s'?", name.c_str()))
        return false;
    // A new entry is added only after every refusal is past, so a rejected save leaves the list
    // unchanged.
    if (!setup)
        setup = AppendFontSetup(name);
    setup->CopyValues(mWork);
    FillSetupNames();
    return true;
}

bool FontOptionsDialog::Delete()
{
    const std::string name = mSetupName->GetValue().utf8_string();
    if (IsBlank(name))
    {
        ErrorMessage("To delete a font setup, first select one from the list.");
        return false;
    }
    if (IsBuiltInFontSetup(name))
    {
        ErrorMessage("You can't delete the built-in font setups.");
        return false;
    }
    FontSetup* setup = FindFontSetup(name);
    if (!setup)
    {
        ErrorMessage("No font setup called '%s'", name.c_str());
        return false;
    }
    if (!AskOkCancel("Are you sure you want to delete font setup '%s'?", name.c_str()))
        return false;
    DeleteFontSetup(setup);
    // Emptied before the refill, since FillSetupNames puts back whatever text it finds and would
    // bring the deleted name back.
    mSetupName->SetValue(wxEmptyString);
    FillSetupNames();
    return true;
}

void FontOptionsDialog::Apply()
{
    ReadControls();
    // Remembered on Apply and OK only, so the next dialog opens on this entity, while a choice
    // that was cancelled is forgotten.
    gEntity = mEntity;
    ApplyTextSettings(mWork);
    // The scene font rebuilds its glyphs at its next use.
    if (mWork.mResolution != GetFontResolution())
        SetFontResolution(mWork.mResolution);
    // An empty name leaves the default font alone, and so does one that differs only in upper or
    // lower case.
    if (!mWork.mFontName.empty() && CompareStringsNoCase(mWork.mFontName.c_str(), GetDefaultFontFace().c_str()) != 0)
        SetDefaultFontFace(mWork.mFontName.c_str());
}

void FontOptionsDialog::OnOK(wxCommandEvent& event)
{
    Apply();
    // Skip passes the event on to wxDialog, whose own handling closes the dialog with wxID_OK.
    event.Skip();
}
