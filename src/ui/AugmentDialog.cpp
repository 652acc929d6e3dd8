#include "ui/AugmentDialog.h"

#include "document/ModelFileNames.h"
#include "document/ModelRecord.h"
#include "kernel/BigUInt.h"
#include "kernel/ColorRGB.h"
#include "kernel/EvaluateExpression.h"
#include "kernel/GrowableArray.h"
#include "kernel/Messages.h"
#include "kernel/Palette.h"
#include "kernel/UserServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryBrowsing.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/SceneFile.h"
#include "model/FaceVert.h"
#include "model/MemorySlots.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/Augmenter.h"
#include "platform/ColorButton.h"
#include "platform/DialogUtils.h"
#include "view/PaneHelpers.h"
#include "view/PolyView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace
{
uint32_t gFlags = AugmentDialog::kDefaultFlags;
int gPyramidHeight = 0;
int gPrismHeight = 0;
std::string gScaleText = "1";
int gMemorySlot = 0;
const LibraryEntry* gEntry = nullptr;
std::string gFilePath;
uint32_t gNewColor = 0x0000ff;  // red
int gAugmentDialogPosition[2] = {-1, -1};

const char* const kSources[7] = {"Pyramid", "Cupola", "Prism", "Antiprism", "Memory:", "Built-in model:", "File:"};
const char* const kPyramidHeights[7] = {"Guess",           "Keep edges same length", "Face radius",
                                        "Face diameter",   "Touch model radius",     "New edge lengths = 1",
                                        "Height = 1"};
const char* const kPrismHeights[4] = {"Average edge length", "Shortest edge length", "Longest edge length",
                                      "Height = 1"};
const char* const kWhich[4] = {"Selected face only", "All faces of same type", "All of same shape && size",
                               "All of same shape"};
const char* const kColoring[5] = {"Re-color faces according to current color scheme",
                                  "Keep colors from original models", "Inherit colors from augmented faces",
                                  "Use a single color for new faces:", "Use any single new color for new faces"};

int SourceIndex(uint32_t flags)
{
    for (int i = 0; i < 7; ++i)
        if (flags & (1u << i))
            return i;
    return 0;
}

bool IsModelView(int type)
{
    return type == kViewTypePoly || type == kViewTypeDual;
}

std::string FileNamePart(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::unique_ptr<SimplePoly> LoadAugmentModel(const LibraryEntry* entry, const std::string& path, bool dual)
{
    if (entry)
        return LibraryEntry::CreatePoly(entry, dual);
    return ReadModelSimplePoly(path.c_str(), dual);
}

// The panes after the augmented model arrived.
void AfterAugmentation(void* previewView, double /*ratio*/)
{
    // The augmented model is framed as a fresh open frames it: kept at its old apparent size it
    // would stand larger than the pane.
    bool baseShown = false;
    ForEachPolyView([&](CPolyView& view) {
        const int type = view.GetViewType();
        if (type == kViewTypePoly || type == kViewTypeUniStellation)
            baseShown = true;
        view.RequestFit(1);
    });
    auto* view = dynamic_cast<CPolyView*>(previewView ? static_cast<NewView*>(previewView) : NewView::GetActiveView());
    if (view && view->GetViewType() == kViewTypeDual && !baseShown)
    {
        view->SetViewType(kViewTypePoly, false);
        NewView::SetMessage(view, "%s",
                            "Changed from dual to base view, so that you\ncan see the result of your augmentation.");
    }
    NewView::InvalidateAll(false, true);
}

std::string PreviewHelp(uint32_t flags)
{
    std::string text = "AUGMENTATION PREVIEW\n\nLeft/Right arrows --- Change orientation of added model";
    text += "\nUp/Down arrows --- Attach at different face of added model";
    if (flags & Augmenter::kBuiltSolids)
        text += "\nCtrl + Left-drag --- Change augmentation height";
    if (flags & Augmenter::kAddPrism)
        text += "\nCtrl + Right-drag --- Scale top of prism";
    if (flags & Augmenter::kAddAntiprism)
        text += "\nCtrl + Right-drag --- Scale top of antiprism";
    if (flags & Augmenter::kAddCupola)
        text += "\nCtrl + Right-drag --- Scale top of cupola";
    text += "\nCtrl + Shift + Left-drag --- Explode augmentation apart";
    text += "\nCtrl + Shift + Right-click --- Unexplode augmentation";
    text += "\n\"a\" --- Change augmentation options";
    text += "\nEnter/Tick --- Accept augmented polyhedron";
    text += "\nEsc/Cross --- Cancel augmentation";
    return text;
}
}  // namespace

uint32_t& AugmentDialog::Flags()
{
    return gFlags;
}

std::string& AugmentDialog::ScaleText()
{
    return gScaleText;
}

int& AugmentDialog::MemorySlot()
{
    return gMemorySlot;
}

const LibraryEntry*& AugmentDialog::Entry()
{
    return gEntry;
}

std::string& AugmentDialog::FilePath()
{
    return gFilePath;
}

void AugmentDialog::ResetOptions()
{
    gFlags = kDefaultFlags;
    gPyramidHeight = gPrismHeight = 0;
    gScaleText.assign(1, '1');
    gMemorySlot = 0;
    gEntry = nullptr;
    gFilePath.clear();
    gNewColor = 0x0000ff;
}

AugmentDialog::AugmentDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Augmentation"), mEntry(gEntry), mPath(gFilePath)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);

    // What is added.
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    for (int i = 0; i < 7; ++i)
    {
        mSource[i] = new wxRadioButton(this, wxID_ANY, kSources[i], wxDefaultPosition, wxDefaultSize,
                                       i == 0 ? wxRB_GROUP : 0);
        mSource[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { SetSource(i); });
    }
    mPyramidHeight = new wxChoice(this, wxID_ANY);
    for (const char* text : kPyramidHeights)
        mPyramidHeight->Append(text);
    mPyramidHeight->SetSelection(gPyramidHeight);
    mPyramidHeight->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SetSource(0); });
    mPrismHeight = new wxChoice(this, wxID_ANY);
    for (const char* text : kPrismHeights)
        mPrismHeight->Append(text);
    mPrismHeight->SetSelection(gPrismHeight);
    mPrismHeight->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SetSource(2); });
    mCrossed = new wxCheckBox(this, wxID_ANY, "Crossed");
    mCrossed->SetValue((gFlags & Augmenter::kCrossed) != 0);
    mCrossed->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetSource(3); });
    mMemoryList = new wxChoice(this, wxID_ANY);
    for (int slot = 0; slot < kNumMemorySlots; ++slot)
    {
        const SimplePoly* model = GetMemorySlot(slot);
        if (model && !model->StandsFor4D())
        {
            mMemorySlots.push_back(slot);
            mMemoryList->Append(GetMemoryText(slot));
        }
    }
    mMemoryList->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SetSource(4); });
    mSymbol = new wxTextCtrl(this, wxID_ANY, mEntry ? LibraryEntry::GetSymbol(mEntry) : std::string());
    mSymbol->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSymbolText(); });
    mSpin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    mSpin->SetRange(-10000, 10000);
    mSpin->SetValue(0);
    mSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { OnSpin(-1); });
    mSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { OnSpin(1); });
    mDual = new wxCheckBox(this, wxID_ANY, "Dual");
    mDual->SetValue((gFlags & Augmenter::kUseDual) != 0);
    mDual->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        SetSource(5);
        ShowEntryName();
    });
    mName = new wxStaticText(this, wxID_ANY, "");
    mFileName = new wxStaticText(this, wxID_ANY, FileNamePart(mPath));
    auto* browse = new wxButton(this, wxID_ANY, "Browse...");
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });

    auto* symbolRow = new wxBoxSizer(wxHORIZONTAL);
    symbolRow->Add(new wxStaticText(this, wxID_ANY, "Symbol:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    symbolRow->Add(mSymbol, 1, wxALIGN_CENTER_VERTICAL);
    symbolRow->Add(mSpin, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(mSource[0]);
    grid->Add(new wxStaticText(this, wxID_ANY, "Pyramid height:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(mPyramidHeight);
    grid->Add(mSource[1]);
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    grid->Add(mSource[2]);
    grid->Add(new wxStaticText(this, wxID_ANY, "Prism height:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(mPrismHeight);
    grid->Add(mSource[3]);
    grid->Add(mCrossed);
    grid->AddSpacer(0);
    grid->Add(mSource[4]);
    grid->Add(mMemoryList, 0, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(mSource[5]);
    grid->Add(symbolRow, 0, wxEXPAND);
    grid->Add(mDual);
    grid->AddSpacer(0);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxRIGHT, 4);
    nameRow->Add(mName, 1);
    grid->Add(nameRow, 0, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(mSource[6]);
    grid->Add(mFileName, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(browse);
    left->Add(grid, 0, wxALL, 6);

    auto* scaleRow = new wxBoxSizer(wxHORIZONTAL);
    scaleRow->Add(new wxStaticText(this, wxID_ANY, "Scale:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mScale = new wxTextCtrl(this, wxID_ANY, gScaleText);
    scaleRow->Add(mScale, 1);
    left->Add(scaleRow, 0, wxEXPAND | wxALL, 6);

    for (int i = 0; i < 4; ++i)
    {
        mWhich[i] = new wxRadioButton(this, wxID_ANY, kWhich[i], wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0);
        left->Add(mWhich[i], 0, wxLEFT | wxRIGHT | wxTOP, 6);
    }
    mWhich[(gFlags & Augmenter::kWhichFacesMask) >> 14]->SetValue(true);

    mDirection[0] = new wxRadioButton(this, wxID_ANY, "Augment (outwards)", wxDefaultPosition, wxDefaultSize,
                                      wxRB_GROUP);
    mDirection[1] = new wxRadioButton(this, wxID_ANY, "Excavate (inwards)");
    mDirection[(gFlags & Augmenter::kExcavate) ? 1 : 0]->SetValue(true);
    for (wxRadioButton* radio : mDirection)
        right->Add(radio, 0, wxLEFT | wxRIGHT | wxTOP, 6);

    for (int i = 0; i < 5; ++i)
    {
        mColoring[i] = new wxRadioButton(this, wxID_ANY, kColoring[i], wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
        right->Add(mColoring[i], 0, wxLEFT | wxRIGHT | wxTOP, 6);
        if (i == 3)
        {
            mColor = new ColorButton(this, wxID_ANY, "Color");
            mColor->SetColor(gNewColor);
            mColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
                mColoring[3]->SetValue(true);
                uint32_t color = mColor->GetColor();
                if (Services().ChooseColor(color))
                    mColor->SetColor(color);
            });
            right->Add(mColor, 0, wxLEFT, 30);
        }
    }
    int coloring = 0;
    for (int i = 1; i < 5; ++i)
        if (gFlags & (Augmenter::kKeepModelColors << (i - 1)))
            coloring = i;
    mColoring[coloring]->SetValue(true);
    mOnlySameColor = new wxCheckBox(this, wxID_ANY, "Only faces of same color");
    mOnlySameColor->SetValue((gFlags & Augmenter::kOnlySameColor) != 0);
    right->Add(mOnlySameColor, 0, wxALL, 6);

    mPreviewWhen[0] = new wxRadioButton(this, wxID_ANY, "Always show a preview", wxDefaultPosition, wxDefaultSize,
                                        wxRB_GROUP);
    mPreviewWhen[1] = new wxRadioButton(this, wxID_ANY, "Only preview when more than one orientation");
    mPreviewWhen[(gFlags & Augmenter::kAlwaysPreview) ? 0 : 1]->SetValue(true);
    for (wxRadioButton* radio : mPreviewWhen)
        right->Add(radio, 0, wxLEFT | wxRIGHT | wxTOP, 6);
    auto* styleRow = new wxBoxSizer(wxHORIZONTAL);
    styleRow->Add(new wxStaticText(this, wxID_ANY, "Preview:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    const char* const styles[3] = {"Wire-frame", "Solid", "Both"};
    for (int i = 0; i < 3; ++i)
    {
        mPreviewStyle[i] = new wxRadioButton(this, wxID_ANY, styles[i], wxDefaultPosition, wxDefaultSize,
                                             i == 0 ? wxRB_GROUP : 0);
        styleRow->Add(mPreviewStyle[i], 0, wxRIGHT, 6);
    }
    const bool solid = (gFlags & Augmenter::kPreviewSolid) != 0;
    const bool wire = (gFlags & Augmenter::kPreviewWire) != 0;
    mPreviewStyle[solid && wire ? 2 : solid ? 1 : 0]->SetValue(true);
    right->Add(styleRow, 0, wxALL, 6);
    mKeepCoincident = new wxCheckBox(this, wxID_ANY, "Keep coincident faces");
    mKeepCoincident->SetValue((gFlags & Augmenter::kKeepCoincidentFaces) != 0);
    right->Add(mKeepCoincident, 0, wxALL, 6);

    columns->Add(left, 0, wxALL, 4);
    columns->Add(right, 0, wxALL, 4);
    top->Add(columns);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);

    int source = SourceIndex(gFlags);
    if (mMemorySlots.empty())
    {
        mSource[4]->Disable();
        mMemoryList->Disable();
        if (source == 4)
            source = 0;
    }
    else
    {
        int selection = 0;
        for (size_t i = 0; i < mMemorySlots.size(); ++i)
            if (mMemorySlots[i] == gMemorySlot)
                selection = int(i);
        mMemoryList->SetSelection(selection);
    }
    mSource[source]->SetValue(true);
    gFlags = (gFlags & ~Augmenter::kSourceMask) | (1u << source);
    ShowEntryName();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (Commit())
            event.Skip();
    }, wxID_OK);
    PlaceDialog(this, gAugmentDialogPosition, nullptr, parent);
}

AugmentDialog::~AugmentDialog()
{
    GetWindowPosSize(this, gAugmentDialogPosition, nullptr);
}

void AugmentDialog::SetSource(int index)
{
    if (!mSource[index]->IsEnabled())
        return;
    mSource[index]->SetValue(true);
    gFlags = (gFlags & ~Augmenter::kSourceMask) | (1u << index);
}

void AugmentDialog::ShowEntryName()
{
    std::string name;
    if (mEntry)
    {
        if (mDual->GetValue() && !LibraryEntry::GetDualFirstName(mEntry).empty())
            name = LibraryEntry::GetDualFirstName(mEntry);
        else if (mEntry->mFlags & LibraryEntry::kFileEntry)
            name = FileNamePart(mEntry->mName ? mEntry->mName : "");
        else
            name = mEntry->mName ? mEntry->mName : "";
    }
    mName->SetLabel(name);
}

void AugmentDialog::OnSymbolText()
{
    SetSource(5);
    const std::string text = mSymbol->GetValue().ToStdString();
    if (LibraryEntry* entry = FindLibraryEntry(text.c_str(), nullptr, false))
    {
        mEntry = entry;
        ShowEntryName();
    }
}

void AugmentDialog::OnSpin(int delta)
{
    SetSource(5);
    const std::string text = mSymbol->GetValue().ToStdString();
    const LibraryEntry* from = FindLibraryEntry(text.c_str(), nullptr, false);
    if (!from)
        from = mEntry;
    if (LibraryEntry* entry = StepLibraryEntry(from, nullptr, delta))
    {
        mEntry = entry;
        mSymbol->ChangeValue(LibraryEntry::GetSymbol(entry));
        ShowEntryName();
    }
}

bool AugmentDialog::BrowseForFile()
{
    FileDialogRequest request;
    request.title = "Open Orvane Model";
    request.mustExist = true;
    request.filter = "Orvane Models (*.orva)|*.orva|All Files (*.*)|*.*||";
    // The panel under the list tells what model the selected file holds.
    request.describe = [](const std::string& selected) {
        std::string text;
        ModelFileInfoText(selected.c_str(), text);
        return text;
    };
    if (!mPath.empty())
    {
        const std::filesystem::path path(mPath);
        request.folder = path.parent_path().string();
        request.name = path.filename().string();
    }
    if (!Services().FileDialog(request) || request.path.empty())
        return false;
    mPath = request.path;
    mFileName->SetLabel(FileNamePart(mPath));
    return true;
}

void AugmentDialog::OnBrowse()
{
    SetSource(6);
    BrowseForFile();
}

bool AugmentDialog::Commit()
{
    const std::string scale = mScale->GetValue().ToStdString();
    if (!IsValidExpression(scale.c_str(), true))
        return false;
    const int source = SourceIndex(gFlags);
    if (source == 5 && !mEntry)
        return false;
    if (source == 6)
    {
        std::error_code error;
        if (mPath.empty() || !std::filesystem::exists(mPath, error))
        {
            BrowseForFile();
            if (mPath.empty() || !std::filesystem::exists(mPath, error))
                return false;
        }
    }
    uint32_t flags = gFlags & Augmenter::kSourceMask;
    if (mCrossed->GetValue())
        flags |= Augmenter::kCrossed;
    if (mDual->GetValue())
        flags |= Augmenter::kUseDual;
    for (int i = 0; i < 4; ++i)
        if (mWhich[i]->GetValue())
            flags |= uint32_t(i) << 14;
    if (mDirection[1]->GetValue())
        flags |= Augmenter::kExcavate;
    for (int i = 1; i < 5; ++i)
        if (mColoring[i]->GetValue())
            flags |= Augmenter::kKeepModelColors << (i - 1);
    if (mOnlySameColor->GetValue())
        flags |= Augmenter::kOnlySameColor;
    if (mPreviewWhen[0]->GetValue())
        flags |= Augmenter::kAlwaysPreview;
    if (!mPreviewStyle[0]->GetValue())
        flags |= Augmenter::kPreviewSolid;
    if (!mPreviewStyle[1]->GetValue())
        flags |= Augmenter::kPreviewWire;
    if (mKeepCoincident->GetValue())
        flags |= Augmenter::kKeepCoincidentFaces;
    gPyramidHeight = mPyramidHeight->GetSelection();
    gPrismHeight = mPrismHeight->GetSelection();
    if (source == 0)
        flags |= uint32_t(gPyramidHeight) << 8;
    else if (source == 2)
        flags |= uint32_t(gPrismHeight) << 8;
    gFlags = flags;
    gScaleText = scale;
    const int selection = mMemoryList->GetSelection();
    if (selection >= 0 && size_t(selection) < mMemorySlots.size())
        gMemorySlot = mMemorySlots[size_t(selection)];
    gEntry = mEntry;
    gFilePath = mPath;
    gNewColor = mColor->GetColor();
    return true;
}

void AugmentDialog::FillParameters(Augmenter& augmenter)
{
    uint32_t flags = gFlags;
    double scale = 1.0;
    if (flags & Augmenter::kBuiltSolids)
        scale = EvaluateNumber(gScaleText.c_str(), false);
    if (scale < 0.0)
    {
        scale = -scale;
        flags ^= Augmenter::kExcavate;
    }
    augmenter.mScale = scale;
    augmenter.mFlags = flags;
    augmenter.mMemorySlot = gMemorySlot;
    augmenter.mLibraryEntry = gEntry;
    augmenter.mFilePath = gFilePath;
    if ((flags & Augmenter::kAnyNewColor) && augmenter.mPoly)
    {
        GrowableArray<ColorRGB> used;
        for (const FaceVert* face = augmenter.mPoly->mFaces.mFirst; face; face = face->mNext)
            used.Add(face->mColor);
        augmenter.mNewColor = NextUnusedPaletteColorRef(used, true);
    }
    else
        augmenter.mNewColor = gNewColor;
}

void InstallAugmentHooks()
{
    SetAugmentModelLoader(&LoadAugmentModel);
    SetAugmentAppliedHook(&AfterAugmentation);
}

bool CanAugmentInActivePane()
{
    auto* view = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    return GetCurrentPoly() && view && IsModelView(view->GetViewType());
}

void RunAugmentCommand(wxWindow* parent)
{
    InstallAugmentHooks();
    Poly* poly = GetCurrentPoly();
    auto* view = dynamic_cast<CPolyView*>(NewView::GetActiveView());
    if (!poly || !view || !IsModelView(view->GetViewType()))
    {
        ErrorMessage("Augmentation is only allowed in a base or dual model view");
        return;
    }
    if (view->GetViewType() == kViewTypeDual)
    {
        for (const FaceVert* face = poly->mFaces.mFirst; face; face = face->mNext)
        {
            if (face->mFlags & FaceVert::kHemi)
            {
                ErrorMessage("Augmentation not allowed because\nmodel has some infinite faces");
                return;
            }
        }
    }
    {
        AugmentDialog dialog(parent);
        if (dialog.ShowModal() != wxID_OK)
            return;
    }
    Augmenter& augmenter = GetAugmenter(*poly);
    augmenter.Clear();
    AugmentDialog::FillParameters(augmenter);
    if (!BeginAugmentation(*poly, augmenter.mFlags, augmenter))
    {
        augmenter.Clear();
        return;
    }
    BigUInt count;
    augmenter.CountCombinations(count);
    const bool single = count.NumWords() <= 1 && count.Word(0) <= 1;
    if (!(augmenter.mFlags & Augmenter::kAlwaysPreview) && single)
    {
        augmenter.Apply();
        return;
    }
    augmenter.mPreviewView = static_cast<NewView*>(view);
    // The copies stand out of the model: the pane is fitted to them as well.
    view->RequestFit(1);
    view->DefineTitleButtons();
    NewView::SetMessage(view, "%s", PreviewHelp(augmenter.mFlags).c_str());
    NewView::Invalidate(view, true);
}
