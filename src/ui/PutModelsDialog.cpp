/*
 * Lets the user choose a model, its placement, size and colour, and puts copies of it on the faces
 * or vertices of the current model. gChoice keeps the choice between runs: the dialog's
 * constructor loads it into the controls, and Commit checks the input and writes it back.
 * RunPutModelsCommand then hands gChoice to PutModelsOnCurrentModel, which builds the base and the
 * model to add, combines them and adopts the result. Within the dialog gChoice changes only after
 * every check in Commit has passed, so Cancel or a refused OK keeps the previous choice.
 */
#include "ui/PutModelsDialog.h"

#include "document/ModelRecord.h"
#include "kernel/EvaluateExpression.h"
#include "kernel/FileDialog.h"
#include "kernel/Messages.h"
#include "kernel/Strings.h"
#include "kernel/Tolerance.h"
#include "kernel/UndoKinds.h"
#include "kernel/UnitSettings.h"
#include "library/LibraryBrowsing.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/SceneFile.h"
#include "model/FaceVert.h"
#include "model/MemorySlots.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/PolyConversion.h"
#include "operations/PolyMenuCommands.h"
#include "platform/ColorButton.h"
#include "platform/DialogUtils.h"
#include "render/PickColor.h"
#include "ui/PolyhedraDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/richtooltip.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>

namespace
{
// Lives for the run of the program and starts with the defaults of PutModelsChoice.
PutModelsChoice gChoice;
// Read when the dialog opens and written when it is destroyed, so the place is remembered after
// Cancel too.
int gPutModelsDialogPosition[2] = {-1, -1};

using Options = PutModelsOptions;

// "models/cube.txt" gives "cube.txt", and an empty path gives an empty string.
std::string FileNamePart(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// A model that the placement can use: in a slot and 3D.
bool Is3DModel(const SimplePoly* model)
{
    // Null covers a slot without a model. PutModelsOnCurrentModel uses the same two 4D tests on
    // the model it is about to place.
    return model && !model->StandsFor4D() && !(model->mFlags & SimplePoly::kFrom4D);
}

// The element the actual scale is measured on: the current face or vertex of the shown side.
FaceVert* CurrentElement(Poly* poly, int placement)
{
    if (!poly)
        return nullptr;
    // Any placement other than vertices counts as faces, the same rule by which
    // PutModelsOnCurrentModel picks its anchor.
    return placement == Options::kOnVerts ? poly->GetStellationVert() : poly->GetStellationFace();
}

// Gives the length that a typed scale of 1 stands for, before the unit scale is applied. Fitting
// to the element takes the least distance from a face's centroid to its sides, or half the
// shortest edge at a vertex; fitting to the smallest takes the corresponding minimum over the
// part.
double MeasureForScale(FaceVert& e, int placement, int sizeMode)
{
    const bool faces = placement == Options::kOnFaces;
    switch (sizeMode)
    {
    case Options::kSizeFitElement:
        return faces ? e.GetMinSideDistance(e.mCentroid, true) : e.GetHalfMinEdge(true);
    case Options::kSizeFitSmallest:
        return faces ? e.GetPartMinInradius(true) : e.GetPartHalfMinEdge(true);
    default:
        // The radius of the part's vertices, for faces as for vertices.
        return e.GetPartRadius(faces);
    }
}

// The radios are all children of the dialog itself, so only the order of creation separates the
// groups: each one made with first set opens a group, and those after it belong to it. A radio
// created out of turn would join the wrong group.
wxRadioButton* Radio(wxWindow* parent, const char* label, bool first)
{
    return new wxRadioButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
}

// Only the direction of a click matters, not the position. Starting at 0 in the middle of the
// range leaves room for both arrows.
wxSpinButton* Spin(wxWindow* parent)
{
    auto* spin = new wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    spin->SetRange(-10000, 10000);
    spin->SetValue(0);
    return spin;
}
}  // namespace

// Hands out the stored object itself, so a change made through the reference shows the next time
// the dialog opens.
PutModelsChoice& GetPutModelsChoice()
{
    return gChoice;
}

// The entry, path and colour are copied to members since no control holds them in full. That must
// precede BuildControls, which reads all three, and the scale readout comes last because it reads
// the finished controls.
PutModelsDialog::PutModelsDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Put Models on Faces/Vertices")
{
    mEntry = gChoice.entry;
    mFilePath = gChoice.filePath;
    mSingleColor = gChoice.options.singleColor;
    BuildControls();
    PlaceDialog(this, gPutModelsDialogPosition, nullptr);
    ShowActualScale();
}

PutModelsDialog::~PutModelsDialog()
{
    GetWindowPosSize(this, gPutModelsDialogPosition, nullptr);
}

// Works in three stages: create the controls, set the kept values, bind the handlers. Binding last
// keeps the filling in from running handlers that would switch the source. The radio arrays are
// indexed by the numbers stored in the options, so the order of the labels is part of the meaning
// of those numbers.
void PutModelsDialog::BuildControls()
{
    const PutModelsChoice& c = gChoice;
    Poly* poly = GetCurrentPoly();
    auto* top = new wxBoxSizer(wxVERTICAL);

    // The model to place.
    auto* sourceBox = new wxStaticBoxSizer(wxVERTICAL, this, "Model to add");
    auto* memoryRow = new wxBoxSizer(wxHORIZONTAL);
    mSources[PutModelsChoice::kFromMemory] = Radio(this, "Memory:", true);
    mMemory = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                             wxCB_READONLY);
    for (int slot = 0; slot < kNumMemorySlots; ++slot)
        if (Is3DModel(GetMemorySlot(slot)))
        {
            // Rows skip unusable slots, so mSlots translates a row to its slot. If slots 0, 3 and
            // 4 are usable, row 1 stands for slot 3.
            mSlots.push_back(slot);
            mMemory->Append(wxString::FromUTF8(GetMemoryText(slot)));
        }
    memoryRow->Add(mSources[PutModelsChoice::kFromMemory], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    memoryRow->Add(mMemory, 1, wxEXPAND);
    sourceBox->Add(memoryRow, 0, wxEXPAND | wxALL, 4);

    auto* libraryRow = new wxBoxSizer(wxHORIZONTAL);
    mSources[PutModelsChoice::kFromLibrary] = Radio(this, "Built-in polyhedron", false);
    libraryRow->Add(mSources[PutModelsChoice::kFromLibrary], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    libraryRow->Add(new wxStaticText(this, wxID_ANY, "Symbol:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mSymbol = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(110, -1));
    libraryRow->Add(mSymbol, 0, wxALIGN_CENTER_VERTICAL);
    mSymbolSpin = Spin(this);
    libraryRow->Add(mSymbolSpin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    mDual = new wxCheckBox(this, wxID_ANY, "Dual");
    mDual->SetValue(c.dual);
    libraryRow->Add(mDual, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    mLibraryBrowse = new wxButton(this, wxID_ANY, "Browse...");
    libraryRow->Add(mLibraryBrowse, 0, wxALIGN_CENTER_VERTICAL);
    sourceBox->Add(libraryRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    mName = new wxStaticText(this, wxID_ANY, wxEmptyString);
    sourceBox->Add(mName, 0, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM, 4);

    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    mSources[PutModelsChoice::kFromFile] = Radio(this, "File", false);
    fileRow->Add(mSources[PutModelsChoice::kFromFile], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    mFile = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(FileNamePart(mFilePath)));
    fileRow->Add(mFile, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    mFileBrowse = new wxButton(this, wxID_ANY, "Browse...");
    fileRow->Add(mFileBrowse, 0, wxALIGN_CENTER_VERTICAL);
    sourceBox->Add(fileRow, 0, wxEXPAND | wxALL, 4);
    top->Add(sourceBox, 0, wxEXPAND | wxALL, 6);

    // Where the copies go.
    auto* placeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Placement");
    mPlacements[0] = Radio(this, "Put models on faces", true);
    mPlacements[1] = Radio(this, "Put models on vertices", false);
    auto* placeRow = new wxBoxSizer(wxHORIZONTAL);
    placeRow->Add(mPlacements[0], 0, wxRIGHT, 12);
    placeRow->Add(mPlacements[1]);
    placeBox->Add(placeRow, 0, wxALL, 4);
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    const char* const applyLabels[5] = {"One", "All of same type", "All of same shape && size",
                                        "All of same shape (any size)", "All faces/vertices"};
    for (int i = 0; i < 5; ++i)
    {
        mApply[i] = Radio(this, applyLabels[i], i == 0);
        placeBox->Add(mApply[i], 0, wxLEFT | wxRIGHT, 4);
    }
    mHeightReferences[0] = Radio(this, "Height uses tight bounding box", true);
    mHeightReferences[1] = Radio(this, "Height uses bounding sphere", false);
    placeBox->Add(mHeightReferences[0], 0, wxLEFT | wxRIGHT | wxTOP, 4);
    placeBox->Add(mHeightReferences[1], 0, wxLEFT | wxRIGHT, 4);
    auto* heightRow = new wxBoxSizer(wxHORIZONTAL);
    heightRow->Add(new wxStaticText(this, wxID_ANY, "Height of models above faces/vertices:"), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // Height and scale are kept as typed text and not as numbers, so an expression comes back just
    // as it was written.
    mHeight = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(c.options.height), wxDefaultPosition,
                             wxSize(80, -1));
    heightRow->Add(mHeight, 0, wxALIGN_CENTER_VERTICAL);
    mHeightSpin = Spin(this);
    heightRow->Add(mHeightSpin, 0, wxALIGN_CENTER_VERTICAL);
    heightRow->Add(new wxStaticText(this, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    placeBox->Add(heightRow, 0, wxALL, 4);
    top->Add(placeBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    // How large.
    auto* sizeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Size");
    const char* const sizeLabels[3] = {"Fit to current face/vertex", "Fit to smallest face/vertex of part",
                                       "Same size as base part"};
    for (int i = 0; i < 3; ++i)
    {
        mSizes[i] = Radio(this, sizeLabels[i], i == 0);
        sizeBox->Add(mSizes[i], 0, wxLEFT | wxRIGHT, 4);
    }
    auto* scaleRow = new wxBoxSizer(wxHORIZONTAL);
    scaleRow->Add(new wxStaticText(this, wxID_ANY, "Scale:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mScale = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(c.options.scale), wxDefaultPosition, wxSize(90, -1));
    scaleRow->Add(mScale, 0, wxALIGN_CENTER_VERTICAL);
    mScaleSpin = Spin(this);
    scaleRow->Add(mScaleSpin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Read-only, as ShowActualScale computes the content.
    mActualScale = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(100, -1), wxTE_READONLY);
    scaleRow->Add(mActualScale, 0, wxALIGN_CENTER_VERTICAL);
    sizeBox->Add(scaleRow, 0, wxALL, 4);
    mStacked = new wxCheckBox(this, wxID_ANY, "Scale stacked models from base");
    mStacked->SetValue(c.scaleStackedFromBase);
    mStacked->Hide();
    sizeBox->Add(mStacked, 0, wxLEFT, 4);
    top->Add(sizeBox, 0, wxEXPAND | wxALL, 6);

    // Colour and centre.
    auto* colorBox = new wxStaticBoxSizer(wxVERTICAL, this, "Color");
    mColorModes[0] = Radio(this, "From source", true);
    mColorModes[1] = Radio(this, "Single color:", false);
    mColorModes[2] = Radio(this, "Any single new color", false);
    colorBox->Add(mColorModes[0], 0, wxLEFT | wxRIGHT, 4);
    auto* colorRow = new wxBoxSizer(wxHORIZONTAL);
    colorRow->Add(mColorModes[1], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    mColor = new ColorButton(this, wxID_ANY, "Color");
    mColor->SetColor(ColorToRGB(mSingleColor));
    colorRow->Add(mColor, 0, wxALIGN_CENTER_VERTICAL);
    colorBox->Add(colorRow, 0, wxLEFT | wxRIGHT, 4);
    colorBox->Add(mColorModes[2], 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
    top->Add(colorBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    mKeepCentre = new wxCheckBox(this, wxID_ANY, "Retain original model centre");
    mKeepCentre->SetValue(c.keepCentre);
    top->Add(mKeepCentre, 0, wxALL, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);

    // The values kept; the selection decides between faces and vertices when there is one.
    int source = c.source;
    // With no usable slot the memory choice is disabled, and a kept choice of memory moves to the
    // library so that the selected source is one the user can use.
    if (mSlots.empty())
    {
        mSources[PutModelsChoice::kFromMemory]->Disable();
        mMemory->Disable();
        if (source == PutModelsChoice::kFromMemory)
            source = PutModelsChoice::kFromLibrary;
    }
    else
    {
        // The slot used last may have been emptied or may now hold a 4D model; then the first
        // usable slot is selected.
        int row = 0;
        for (size_t i = 0; i < mSlots.size(); ++i)
            if (mSlots[i] == c.memorySlot)
                row = int(i);
        mMemory->SetSelection(row);
    }
    mSources[source]->SetValue(true);
    int placement = c.options.placement;
    // A present selection overrides the kept placement, so the dialog opens for the kind of
    // element the user has just picked.
    if (poly && poly->mSelectedElement)
        placement = poly->HasSelectedVert() ? Options::kOnVerts : Options::kOnFaces;
    mPlacements[placement]->SetValue(true);
    // The kept numbers index the arrays unchecked, so whatever writes the stored choice must keep
    // them within the radios available. Commit does so by storing the radios' own indices.
    mApply[c.options.applyTo]->SetValue(true);
    mHeightReferences[c.options.heightReference]->SetValue(true);
    mSizes[c.options.sizeMode]->SetValue(true);
    mColorModes[c.options.colorMode]->SetValue(true);
    // Needs the symbol box, the Dual box and the name label to exist. A null entry merely clears
    // the name.
    ShowEntry(mEntry, true);

    // Put together once with the unit scale in force when the dialog opens; the handler below
    // reuses the text.
    mScaleTip = "This is the actual scale (ie radius) of the\nmodel to be added, given that the base\nmodel's radius is " +
                FormatReal(GetUnitSettings().GetScale(), 6) + ".";
    mActualScale->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        wxRichToolTip tip("Tip", wxString::FromUTF8(mScaleTip));
        tip.SetIcon(wxICON_INFORMATION);
        // In milliseconds, so the tip stays for about 33 seconds unless it is dismissed earlier.
        tip.SetTimeout(32767);
        tip.ShowFor(mActualScale);
        event.Skip();
    });

    // Opening the list already selects memory as the source, even if no other row is then chosen.
    mMemory->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) {
        mSources[PutModelsChoice::kFromMemory]->SetValue(true);
    });
    mMemory->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { mSources[PutModelsChoice::kFromMemory]->SetValue(true); });
    mSymbol->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSymbolTyped(); });
    mSymbolSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { OnSymbolSpin(1); });
    mSymbolSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { OnSymbolSpin(-1); });
    mDual->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        mSources[PutModelsChoice::kFromLibrary]->SetValue(true);
        // Refreshes the name for the side now chosen; the symbol is the same for both sides and is
        // left as typed.
        ShowEntry(mEntry, false);
    });
    mLibraryBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLibraryBrowse(); });
    mFileBrowse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFileBrowse(); });
    mColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColor(); });
    // The height moves in whole percent, the scale below it by 0.01 with up to six decimals.
    BindSpinStep(mHeightSpin, mHeight, 1.0, -10000.0, 10000.0, 0);
    BindSpinStep(mScaleSpin, mScale, 0.01, -1e100, 1e100, 6);
    // The readout depends on the scale text, the placement and the size mode, so a change to any
    // of the three recomputes it.
    mScale->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ShowActualScale(); });
    for (wxRadioButton* button : mPlacements)
        button->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowActualScale(); });
    for (wxRadioButton* button : mSizes)
        button->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowActualScale(); });
    // The event is not skipped, so the standard OK handling cannot close the dialog when Commit
    // refuses; the user stays in it and can correct the input.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Commit())
            EndModal(wxID_OK);
    }, wxID_OK);
    SetSizerAndFit(top);
}

// Makes the entry the current one and shows its name. writeSymbol is false while the user types,
// so that the text is not replaced under the cursor.
void PutModelsDialog::ShowEntry(const LibraryEntry* entry, bool writeSymbol)
{
    mEntry = entry;
    std::string name;
    if (entry)
    {
        // A file entry carries a path as its name, of which the last part is shown.
        if (entry->mFlags & LibraryEntry::kFileEntry)
            name = entry->mName ? FileNamePart(entry->mName) : std::string();
        else if (mDual->GetValue() && entry->mDualNames && *entry->mDualNames)
        {
            name = entry->mDualNames;
            // The dual names are separated by semicolons and the first is shown: "A; B" gives "A".
            // Without a semicolon find returns npos and the whole text stays. An entry without
            // dual names shows its own name even with Dual ticked.
            name = name.substr(0, name.find(';'));
        }
        else if (entry->mName)
            name = entry->mName;
        if (writeSymbol)
            mSymbol->ChangeValue(wxString::FromUTF8(entry->mSymbol ? entry->mSymbol : ""));
    }
    mName->SetLabel(wxString::FromUTF8(name));
}

void PutModelsDialog::OnSymbolTyped()
{
    mSources[PutModelsChoice::kFromLibrary]->SetValue(true);
    const std::string text = mSymbol->GetValue().utf8_string();
    // Text that matches no entry, such as a half-typed symbol, leaves the last entry and its name
    // in place.
    if (const LibraryEntry* entry = FindLibraryEntry(text.c_str(), nullptr, false))
        ShowEntry(entry, false);
}

// Steps from the entry the typed symbol names, or from the current entry when the box is empty or
// its text is unknown. The new symbol is written back, so the next click goes on from there.
void PutModelsDialog::OnSymbolSpin(int step)
{
    mSources[PutModelsChoice::kFromLibrary]->SetValue(true);
    const std::string text = mSymbol->GetValue().utf8_string();
    const LibraryEntry* from = text.empty() ? mEntry : FindLibraryEntry(text.c_str(), nullptr, false);
    if (!from)
        from = mEntry;
    if (const LibraryEntry* entry = StepLibraryEntry(from, nullptr, step))
        ShowEntry(entry, true);
    // Back to the middle, so that repeated clicks in one direction never run into the end of the
    // range.
    mSymbolSpin->SetValue(0);
}

// The source switches to the library even if the chooser is cancelled; the entry changes only when
// one was chosen. Commit calls this as well when the library is the source and there is no entry
// yet.
void PutModelsDialog::OnLibraryBrowse()
{
    mSources[PutModelsChoice::kFromLibrary]->SetValue(true);
    if (const LibraryEntry* entry = ChooseLibraryModel(this, mEntry, nullptr))
        ShowEntry(entry, true);
}

void PutModelsDialog::OnFileBrowse()
{
    // The file dialog works on a copy, so cancelling leaves the path, the label and the source as
    // they were.
    std::string path = mFilePath;
    if (!AskOpenFile("Model to Put on Faces/Vertices", path, "orva", nullptr, nullptr))
        return;
    mFilePath = path;
    mFile->SetLabel(wxString::FromUTF8(FileNamePart(path)));
    mSources[PutModelsChoice::kFromFile]->SetValue(true);
}

void PutModelsDialog::OnColor()
{
    // The single colour mode is selected before the picker opens and stays selected if it is
    // cancelled; the colour itself then does not change.
    mColorModes[Options::kColorSingle]->SetValue(true);
    ColorRGB color = mSingleColor;
    if (!PickColor(color, false))
        return;
    mSingleColor = color;
    mColor->SetColor(ColorToRGB(color));
}

void PutModelsDialog::ShowActualScale()
{
    const int placement = mPlacements[1]->GetValue() ? Options::kOnVerts : Options::kOnFaces;
    FaceVert* element = CurrentElement(GetCurrentPoly(), placement);
    if (!element)
        return;
    int size = 0;
    for (int i = 0; i < 3; ++i)
        if (mSizes[i]->GetValue())
            size = i;
    const std::string text = mScale->GetValue().utf8_string();
    // Not examined here, because this runs on each keystroke and an expression may be half typed;
    // Commit reports the error.
    const char* error = nullptr;
    const double scale = EvaluateExpression(text.c_str(), &error);
    const double actual = scale * MeasureForScale(*element, placement, size) * GetUnitSettings().GetScale();
    mActualScale->ChangeValue(wxString::FromUTF8(FormatReal(actual, 6)));
}

// Every check comes before the first write to gChoice, so a refusal leaves the earlier choice
// whole. False keeps the dialog open.
bool PutModelsDialog::Commit()
{
    const std::string scaleText = mScale->GetValue().utf8_string();
    const char* error = nullptr;
    const double scale = EvaluateExpression(scaleText.c_str(), &error);
    if (error)
    {
        ErrorMessage("Invalid scale:\n%s", error);
        return false;
    }
    // The absolute value is compared, so a negative scale such as -0.5 passes and only values
    // within the tolerance of zero are refused.
    if (std::fabs(scale) <= kTol)
    {
        ErrorMessage("A scale of zero is not allowed.");
        return false;
    }
    // The height is checked as the scale is, so that no placement runs on a value nobody typed.
    const std::string heightText = mHeight->GetValue().utf8_string();
    if (!IsValidExpression(heightText.c_str(), true))
        return false;

    int source = PutModelsChoice::kFromLibrary;
    for (int i = 0; i < 3; ++i)
        if (mSources[i]->GetValue())
            source = i;
    if (source == PutModelsChoice::kFromLibrary && !mEntry)
    {
        // Rather than refusing at once, the chooser opens; the commit goes on if an entry comes
        // out of it.
        OnLibraryBrowse();
        if (!mEntry)
            return false;
    }
    std::error_code noThrow;
    // The overload with an error code reports a file system failure as "does not exist" instead of
    // throwing out of the event handler.
    if (source == PutModelsChoice::kFromFile && (mFilePath.empty() || !std::filesystem::exists(mFilePath, noThrow)))
        return false;

    // Nothing below can refuse any more.
    PutModelsChoice& c = gChoice;
    c.source = source;
    // The row is -1 when the list is empty; the slot kept earlier then stays.
    const int row = mMemory->GetSelection();
    if (row >= 0 && size_t(row) < mSlots.size())
        c.memorySlot = mSlots[size_t(row)];
    c.entry = mEntry;
    c.dual = mDual->GetValue();
    c.filePath = mFilePath;
    c.scaleStackedFromBase = mStacked->GetValue();
    c.keepCentre = mKeepCentre->GetValue();
    Options& o = c.options;
    o.placement = mPlacements[1]->GetValue() ? Options::kOnVerts : Options::kOnFaces;
    // The index of the chosen radio is the stored value; the next loop does the same for size and
    // colour, which have three radios each.
    for (int i = 0; i < 5; ++i)
        if (mApply[i]->GetValue())
            o.applyTo = i;
    for (int i = 0; i < 3; ++i)
    {
        if (mSizes[i]->GetValue())
            o.sizeMode = i;
        if (mColorModes[i]->GetValue())
            o.colorMode = i;
    }
    o.heightReference = mHeightReferences[1]->GetValue() ? Options::kHeightSphere : Options::kHeightTightBox;
    o.height = heightText;
    o.scale = scaleText;
    o.singleColor = mSingleColor;
    return true;
}

// Works on any choice, not just one from the dialog, so it checks the anchor and the scale itself.
// Returns false when there is no current model, when a check or a conversion fails, or when the
// result is not adopted.
bool PutModelsOnCurrentModel(const PutModelsChoice& choice)
{
    Poly* poly = GetCurrentPoly();
    if (!poly)
        return false;
    const Options& options = choice.options;
    FaceVert* anchor = options.placement == Options::kOnVerts ? poly->GetStellationVert() : poly->GetStellationFace();
    if (!anchor)
    {
        ErrorMessage("Please select a face/vertex first.");
        return false;
    }
    // The scale arrives as text and is evaluated again here, with the same tolerance as in Commit.
    if (std::fabs(EvaluateNumber(options.scale.c_str(), true)) <= kTol)
    {
        ErrorMessage("Failed: model would be scaled to zero size");
        return false;
    }
    // The base is converted from the side being shown, base or dual.
    std::unique_ptr<SimplePoly> base =
        CreateSimplePoly(*poly, poly->mShowDual ? Poly::kConvertDual : Poly::kConvertBase, nullptr, nullptr);
    if (!base)
        return false;
    std::unique_ptr<SimplePoly> model;
    switch (choice.source)
    {
    case PutModelsChoice::kFromMemory:
        // A clone, so the slot keeps its own model. The Dual choice does not apply to memory; it
        // is passed on for files and library entries alone.
        model = SimplePoly::Clone(GetMemorySlot(choice.memorySlot));
        break;
    case PutModelsChoice::kFromFile:
        model = ReadModelSimplePoly(choice.filePath.c_str(), choice.dual);
        break;
    default:
        model = LibraryEntry::CreatePoly(choice.entry, choice.dual);
        break;
    }
    if (!model)
        return false;
    // The two must agree in dimension. The memory list offers 3D models only, but a file or a
    // library entry is first seen here.
    const bool current4D = (poly->mFlags & Poly::kIs4D) != 0;
    const bool model4D = model->StandsFor4D() || (model->mFlags & SimplePoly::kFrom4D);
    if (current4D != model4D)
    {
        ErrorMessage("Can't use these models.\nOne is 3D and the other is 4D.");
        return false;
    }
    // base is given away and is null after this call, while the model to add is lent and stays
    // owned here.
    std::unique_ptr<SimplePoly> result = PutModelsOnElements(*poly, anchor, std::move(base), *model, options);
    if (!result)
        return false;
    // Set before the adoption, so that the adopted model is handed over with the flag.
    if (choice.keepCentre)
        result->mFlags |= SimplePoly::kKeepCentre;
    // Passes a plain pointer: result still owns the model and frees it on return.
    return AdoptModelDirectly(poly, result.get(), kUndoModelsOnFaces, true, true, 1);
}

void RunPutModelsCommand(wxWindow* parent)
{
    PutModelsDialog dialog(parent);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // After OK, Commit has written the choice to gChoice, so that is what gets carried out.
    PutModelsOnCurrentModel(gChoice);
}
