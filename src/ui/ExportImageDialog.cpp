#include "ui/ExportImageDialog.h"

#include "document/ExportSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "kernel/FileDialog.h"
#include "kernel/Messages.h"
#include "kernel/MouseThrow.h"
#include "kernel/Paths.h"
#include "kernel/Strings.h"
#include "kernel/ViewTypes.h"
#include "model/Poly.h"
#include "platform/DialogUtils.h"
#include "platform/MultiColumnCombo.h"
#include "render/AviWriter.h"
#include "render/ImageExportFiles.h"
#include "view/ImageExportFields.h"
#include "view/ImageExportRenderer.h"
#include "view/PolyView.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace
{
struct Preset
{
    const char* text;
    int width;  // 0: the window's size
    int height;
    const char* aspect;
    const char* fps;  // null: the frame rate stays
};

// The dialog's place on the screen, kept from one opening to the next; unset until it first closes.
int gExportImageDialogPosition[2] = {-1, -1};

struct Unit
{
    const char* name;
    double scale;
};
const Unit kUnits[] = {{"cms", 2.54}, {"inches", 1.0}};

int UnitIndex(double scale)
{
    for (int i = 0; i < int(std::size(kUnits)); ++i)
        if (kUnits[i].scale == scale)
            return i;
    return 0;
}

const Preset kPresets[] = {
    {"<Common resolutions>", -1, -1, nullptr, nullptr},
    {"Same as screen\tUse same resolution as current view", 0, 0, "1", nullptr},
    {"YouTube 16:9\tYouTube high definition widescreen, 1280x720", 1280, 720, "1", "30"},
    {"YouTube 4:3\tYouTube standard definition, 640x480", 640, 480, "1", "30"},
    {"ATSC FullHD\tFull High definition ATSC, 1920x1080", 1920, 1080, "1", "60"},
    {"ATSC HD\tHigh definition ATSC, 1280x720", 1280, 720, "1", "60"},
    {"NTSC SD\tStandard definition NTSC, 720x480", 720, 480, "4320/4739", "29.97"},
    {"PAL FullHD\tFull High definition PAL, 1920x1080", 1920, 1080, "1", "50"},
    {"PAL HD\tHigh definition PAL, 1280x720", 1280, 720, "1", "50"},
    {"PAL SD\tStandard definition PAL, 720x576", 720, 576, "128/117", "25"},
    {"qHD\tQuarter Full Hi-Def, 960x540", 960, 540, "1", "30"},
    {"SVGA\tSuper VGA, 800x600", 800, 600, "1", "30"},
    {"WVGA\tWide VGA, 800x480", 800, 480, "1", "30"},
    {"VGA\tVGA, 640x480", 640, 480, "1", "30"},
    {"QVGA\tQuarter VGA, 320x240", 320, 240, "1", "30"},
};

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

std::string Text(const wxTextCtrl* control)
{
    return control->GetValue().ToStdString(wxConvUTF8);
}

double Number(const wxTextCtrl* control)
{
    return std::atof(Text(control).c_str());
}

wxTextCtrl* AddField(wxWindow* parent, wxSizer* row, const char* label, int width)
{
    if (label)
        row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* field = new wxTextCtrl(parent, wxID_ANY, "", wxDefaultPosition, wxSize(width, -1));
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    return field;
}
}  // namespace

ExportImageDialog::ExportImageDialog(wxWindow* parent, CPolyView& view, ImageExportFields& fields,
                                     ImageExportRenderer& renderer)
    : wxDialog(parent, wxID_ANY, "Exporting Image/Video"), mView(view), mFields(fields), mRenderer(&renderer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    // The file.
    auto* file = new wxStaticBoxSizer(wxVERTICAL, this, "Save as");
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    mFileName = AddField(this, nameRow, nullptr, 260);
    mFileType = new wxChoice(this, wxID_ANY);
    for (int i = 0; GetExportImageTypeShortName(i); ++i)
        mFileType->Append(GetExportImageTypeShortName(i));
    nameRow->Add(mFileType, 0, wxALIGN_CENTER_VERTICAL);
    file->Add(nameRow, 0, wxALL, 2);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(new wxStaticText(this, wxID_ANY, "Folder"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mFolder = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxSize(300, -1));
    folderRow->Add(mFolder, 1, wxRIGHT, 4);
    auto* browse = new wxButton(this, wxID_ANY, "Browse...");
    folderRow->Add(browse, 0);
    file->Add(folderRow, 0, wxEXPAND | wxALL, 2);
    top->Add(file, 0, wxEXPAND | wxALL, 4);

    // Resolution and fit.
    auto* resolution = new wxStaticBoxSizer(wxVERTICAL, this, "Resolution");
    mPresets = new MultiColumnCombo(this, wxID_ANY);
    for (const Preset& p : kPresets)
        mPresets->AddItem(p.text);
    mPresets->SetCurSel(0);
    resolution->Add(mPresets, 0, wxEXPAND | wxALL, 2);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    mSameSize = new wxCheckBox(this, wxID_ANY, "Same as window");
    sizeRow->Add(mSameSize, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    mWidth = AddField(this, sizeRow, nullptr, 70);
    sizeRow->Add(new wxStaticText(this, wxID_ANY, "X"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    mHeight = AddField(this, sizeRow, nullptr, 70);
    sizeRow->Add(new wxStaticText(this, wxID_ANY, "pixels"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    resolution->Add(sizeRow, 0, wxALL, 2);
    auto* physicalRow = new wxBoxSizer(wxHORIZONTAL);
    mPhysicalWidth = AddField(this, physicalRow, nullptr, 70);
    physicalRow->Add(new wxStaticText(this, wxID_ANY, "X"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    mPhysicalHeight = AddField(this, physicalRow, nullptr, 70);
    mUnit = new wxButton(this, wxID_ANY, kUnits[UnitIndex(fields.unitScale)].name, wxDefaultPosition, wxDefaultSize,
                         wxBU_EXACTFIT);
    physicalRow->Add(mUnit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    const wxString dpis[] = {"72", "96", "150", "300", "600", "1200"};
    mDpi = new wxComboBox(this, wxID_ANY, "", wxDefaultPosition, wxSize(80, -1), 6, dpis);
    physicalRow->Add(mDpi, 0, wxRIGHT, 4);
    physicalRow->Add(new wxStaticText(this, wxID_ANY, "DPI"), 0, wxALIGN_CENTER_VERTICAL);
    resolution->Add(physicalRow, 0, wxALL, 2);
    auto* aspectRow = new wxBoxSizer(wxHORIZONTAL);
    mAspectLabel = new wxStaticText(this, wxID_ANY, "Pixel aspect ratio:");
    aspectRow->Add(mAspectLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mAspect = AddField(this, aspectRow, nullptr, 100);
    resolution->Add(aspectRow, 0, wxALL, 2);
    auto* fitRow = new wxBoxSizer(wxHORIZONTAL);
    mFit = new wxCheckBox(this, wxID_ANY, "Fit tightly (each frame)");
    mFitLoose = new wxCheckBox(this, wxID_ANY, "Fit with room for rotation etc.");
    fitRow->Add(mFit, 0, wxRIGHT, 8);
    fitRow->Add(mFitLoose, 0, wxRIGHT, 8);
    mBorders = AddField(this, fitRow, "Borders when fitting:", 50);
    fitRow->Add(new wxStaticText(this, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL);
    resolution->Add(fitRow, 0, wxALL, 2);
    top->Add(resolution, 0, wxEXPAND | wxALL, 4);

    // Quality and orientation.
    auto* quality = new wxStaticBoxSizer(wxHORIZONTAL, this, "Quality");
    quality->Add(new wxStaticText(this, wxID_ANY, "Over-sampling"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mOverSample = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 3, 2);
    quality->Add(mOverSample, 0, wxRIGHT, 12);
    quality->Add(new wxStaticText(this, wxID_ANY, "JPeg Quality"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mJpegQuality = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 95);
    quality->Add(mJpegQuality, 0, wxRIGHT, 12);
    quality->Add(new wxStaticText(this, wxID_ANY, "Orientation"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mOrientation = new wxChoice(this, wxID_ANY);
    quality->Add(mOrientation, 1);
    top->Add(quality, 0, wxEXPAND | wxALL, 4);

    // Animation.
    auto* animation = new wxStaticBoxSizer(wxVERTICAL, this, "Animation options");
    auto* kindRow = new wxBoxSizer(wxHORIZONTAL);
    mAnimation = new wxCheckBox(this, wxID_ANY, "Export animation (image sequence)");
    mTour = new wxCheckBox(this, wxID_ANY, "Export current tour");
    kindRow->Add(mAnimation, 0, wxRIGHT, 12);
    kindRow->Add(mTour, 0);
    animation->Add(kindRow, 0, wxALL, 2);
    auto* turnRow = new wxBoxSizer(wxHORIZONTAL);
    turnRow->Add(new wxStaticText(this, wxID_ANY, "Rotate around"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mAroundVertical = new wxRadioButton(this, wxID_ANY, "Vertical axis", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    mAroundSelected = new wxRadioButton(this, wxID_ANY, "Selected item");
    turnRow->Add(mAroundVertical, 0, wxRIGHT, 4);
    turnRow->Add(mAroundSelected, 0, wxRIGHT, 12);
    mRotate4D = new wxCheckBox(this, wxID_ANY, "4D rotation");
    turnRow->Add(mRotate4D, 0);
    animation->Add(turnRow, 0, wxALL, 2);
    auto* numberRow = new wxBoxSizer(wxHORIZONTAL);
    mRotations = AddField(this, numberRow, "Number of rotations\n(May use equation, eg 1/5)", 70);
    mTilt = AddField(this, numberRow, "Tilt forward (degrees)", 50);
    // Whole degrees a step, without limits.
    mTiltSpin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    numberRow->Add(mTiltSpin, 0, wxALIGN_CENTER_VERTICAL);
    BindSpinStep(mTiltSpin, mTilt, 1.0, -1e9, 1e9, 0);
    animation->Add(numberRow, 0, wxALL, 2);
    auto* ratioRow = new wxBoxSizer(wxHORIZONTAL);
    mRatioLabel = new wxStaticText(this, wxID_ANY, "Initial ratio");
    ratioRow->Add(mRatioLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mStartRatio = AddField(this, ratioRow, nullptr, 60);
    mEndRatio = AddField(this, ratioRow, "to", 60);
    animation->Add(ratioRow, 0, wxALL, 2);
    auto* timeRow = new wxBoxSizer(wxHORIZONTAL);
    mFrameRate = AddField(this, timeRow, "Frame rate", 60);
    timeRow->Add(new wxStaticText(this, wxID_ANY, "fps"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    mLength = AddField(this, timeRow, "Length", 60);
    timeRow->Add(new wxStaticText(this, wxID_ANY, "secs. = "), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    mFrames = AddField(this, timeRow, nullptr, 60);
    timeRow->Add(new wxStaticText(this, wxID_ANY, "frames"), 0, wxALIGN_CENTER_VERTICAL);
    animation->Add(timeRow, 0, wxALL, 2);
    auto* loopRow = new wxBoxSizer(wxHORIZONTAL);
    const wxString interlaces[] = {"Not interlaced", "Lower field first", "Upper field first"};
    mInterlace = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, interlaces);
    loopRow->Add(mInterlace, 0, wxRIGHT, 12);
    mSeamless = new wxCheckBox(this, wxID_ANY, "Seemless looping");
    loopRow->Add(mSeamless, 0);
    animation->Add(loopRow, 0, wxALL, 2);
    BuildPlayer(animation);
    top->Add(animation, 0, wxEXPAND | wxALL, 4);

    // The video box: the compressors the installed library encodes with, "<No compression>" last.
    auto* video = new wxStaticBoxSizer(wxVERTICAL, this, "AVI video compression");
    auto* videoRow = new wxBoxSizer(wxHORIZONTAL);
    mCompressor = new wxChoice(this, wxID_ANY);
    for (const VideoCompressor& c : ListVideoCompressors())
        mCompressor->Append(Utf8(c.description), reinterpret_cast<void*>(uintptr_t(c.fourCC)));
    videoRow->Add(mCompressor, 1, wxRIGHT, 4);
    // The library's encoders have neither an about box nor a set-up dialog of their own.
    auto* about = new wxButton(this, wxID_ANY, "About...");
    auto* configure = new wxButton(this, wxID_ANY, "Configure");
    about->Disable();
    configure->Disable();
    videoRow->Add(about, 0, wxRIGHT, 4);
    videoRow->Add(configure, 0);
    video->Add(videoRow, 0, wxEXPAND | wxALL, 2);
    mQualityLabel = new wxStaticText(this, wxID_ANY, "Compression quality 100%");
    video->Add(mQualityLabel, 0, wxALL, 2);
    mQuality = new wxSlider(this, wxID_ANY, 85, 0, 100);
    mQuality->SetLineSize(1);
    mQuality->SetPageSize(10);
    video->Add(mQuality, 0, wxEXPAND | wxALL, 2);
    mCompressor->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateControlStates(); });
    mQuality->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { ShowQuality(); });
    top->Add(video, 0, wxEXPAND | wxALL, 4);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    mHideText = new wxCheckBox(this, wxID_ANY, "Hide messages during render");
    mOpenAfter = new wxCheckBox(this, wxID_ANY, "Open after exporting");
    options->Add(mHideText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    options->Add(mOpenAfter, 0, wxALIGN_CENTER_VERTICAL);
    options->AddStretchSpacer(1);
    auto* saveClose = new wxButton(this, wxID_ANY, "Save settings and close");
    options->Add(saveClose, 0, wxLEFT | wxRIGHT, 20);
    options->Add(new wxButton(this, wxID_OK, "Export"), 0, wxRIGHT, 4);
    options->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    top->Add(options, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);
    PlaceDialog(this, gExportImageDialogPosition, nullptr, parent, FirstPlacement::kCentred);
    // The toolkit gives some controls their real sizes only once it shows them, and the dialog grows:
    // a first opening stays centred through that (the dialog cannot be resized by the user).
    if (gExportImageDialogPosition[0] < 0)
    {
        auto centre = [this, parent](wxEvent& event) {
            event.Skip();
            if (IsShown())
                PlaceDialog(this, nullptr, nullptr, parent, FirstPlacement::kCentred);
        };
        Bind(wxEVT_SHOW, centre);
        Bind(wxEVT_SIZE, centre);
    }

    FillFromFields();
    SetTooltips();

    // Rules.
    mFileName->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (mGuard)
            return;
        mNameChanged = true;
        mOverwriteConfirmed = false;
        const int index = GetExportFilterIndex(Text(mFileName));
        mFields.imageType = index + 1;
        const int type = ExportFilterToTypeIndex(index);
        if (type >= 0)
            mFileType->SetSelection(type);
        UpdateControlStates();
    });
    mFileType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int index = ExportTypeToFilterIndex(mFileType->GetSelection());
        mFields.imageType = index + 1;
        mGuard = true;
        mFileName->ChangeValue(Utf8(AddExportImageExtension(Text(mFileName), index)));
        mGuard = false;
        mNameChanged = true;
        mOverwriteConfirmed = false;
        UpdateControlStates();
    });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        gBrowseExport.SetPath(mFolder->GetValue().ToStdString(wxConvUTF8).c_str());
        std::string path = AddExportImageExtension(Text(mFileName), mFields.imageType - 1);
        int filter = mFields.imageType;
        if (!AskSaveFile("Save Image/Video", path, "gif", BuildExportImageFilter().c_str(), &gBrowseExport, &filter))
            return;
        PutFolderFirst(GetFolderPart(path.c_str()));
        mFileName->SetValue(Utf8(GetFileNamePart(path.c_str())));
        // The save dialog has asked about replacing the file.
        mOverwriteConfirmed = true;
    });
    mFolder->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { mOverwriteConfirmed = false; });
    mFolder->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { mOverwriteConfirmed = false; });
    mPresets->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ChoosePreset(mPresets->GetSelection()); });
    mSameSize->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControlStates(); });
    mWidth->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { PixelsEdited(); });
    mHeight->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { PixelsEdited(); });
    mPhysicalWidth->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { PhysicalSizeEdited(); });
    mPhysicalHeight->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { PhysicalSizeEdited(); });
    mDpi->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { PhysicalSizeEdited(); });
    mDpi->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        // The chosen item is put into the box before the rule reads it.
        mDpi->ChangeValue(mDpi->GetStringSelection());
        PhysicalSizeEdited();
    });
    mUnit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { NextUnit(); });
    mFit->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (mFit->GetValue())
            mFitLoose->SetValue(false);
        UpdateControlStates();
    });
    mFitLoose->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (mFitLoose->GetValue())
            mFit->SetValue(false);
        UpdateControlStates();
    });
    mAnimation->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (!mAnimation->GetValue())
            PressPlayer(kStop);
        UpdateControlStates();
    });
    mTour->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // A transition left half way would stay in the pane.
        if (!mTour->GetValue())
            if (CPolyDoc* doc = GetPolyDoc())
                doc->FinishAllTransitions();
        UpdateControlStates();
    });
    mFrameRate->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { FrameRateEdited(); });
    mLength->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { LengthEdited(); });
    mFrames->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { FramesEdited(); });
    mInterlace->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdatePreview(); });
    mSeamless->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        TakeTourLength();
        UpdatePreview();
    });
    // Fields the pictures depend on.
    mOrientation->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdatePreview(); });
    for (wxTextCtrl* field : {mBorders, mRotations, mTilt, mStartRatio, mEndRatio})
        field->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdatePreview(); });
    for (wxRadioButton* radio : {mAroundVertical, mAroundSelected})
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdatePreview(); });
    mRotate4D->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdatePreview(); });
    mOverSample->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { UpdatePreview(); });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        OnIdle();
        if (mSpeed != 0.0f)
            event.RequestMore();
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept())
            EndModal(wxID_OK);
    }, wxID_OK);
    saveClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ReadFields();
        StoreSettings();
        EndModal(wxID_CANCEL);
    });
    UpdateControlStates();
    SetSpeed(0.0f);
    SetPreview(mFields.previewing, true);
    UpdatePreview();
}

void ExportImageDialog::ForgetPlace()
{
    gExportImageDialogPosition[0] = gExportImageDialogPosition[1] = -1;
}

ExportImageDialog::~ExportImageDialog()
{
    SetMouseThrowBounce(false);
    StoreFolderHistory();
    GetWindowPosSize(this, gExportImageDialogPosition, nullptr);
}

bool ExportImageDialog::IsAnimation() const
{
    return mAnimation->GetValue() || HasExtension(Text(mFileName), ".avi");
}

void ExportImageDialog::PutFolderFirst(const std::string& folder)
{
    const wxString text = Utf8(folder);
    for (int i = int(mFolder->GetCount()) - 1; i >= 0; --i)
        if (mFolder->GetString(unsigned(i)).IsSameAs(text, false))
            mFolder->Delete(unsigned(i));
    if (!IsBlank(folder))
        mFolder->Insert(text, 0);
    mGuard = true;
    mFolder->SetValue(text);
    mGuard = false;
}

void ExportImageDialog::WritePhysicalSize()
{
    const double dpi = std::atof(mDpi->GetValue().ToStdString(wxConvUTF8).c_str());
    if (dpi <= 0.0)
        return;
    auto physical = [&](const wxTextCtrl* pixels) {
        const double inUnits = std::atof(Text(pixels).c_str()) * mFields.unitScale / dpi;
        return Utf8(FormatReal(std::lround(inUnits * 1000.0) / 1000.0, 3));
    };
    const bool guard = mGuard;
    mGuard = true;
    mPhysicalWidth->ChangeValue(physical(mWidth));
    mPhysicalHeight->ChangeValue(physical(mHeight));
    mGuard = guard;
}

void ExportImageDialog::PixelsEdited()
{
    if (mGuard)
        return;
    WritePhysicalSize();
    UpdatePreview();
}

void ExportImageDialog::PhysicalSizeEdited()
{
    if (mGuard)
        return;
    const double dpi = std::atof(mDpi->GetValue().ToStdString(wxConvUTF8).c_str());
    auto pixels = [&](const wxTextCtrl* physical) {
        return wxString::Format("%ld", std::lround(dpi * Number(physical) / mFields.unitScale));
    };
    mGuard = true;
    mWidth->ChangeValue(pixels(mPhysicalWidth));
    mHeight->ChangeValue(pixels(mPhysicalHeight));
    mGuard = false;
    UpdatePreview();
}

void ExportImageDialog::NextUnit()
{
    const int next = (UnitIndex(mFields.unitScale) + 1) % int(std::size(kUnits));
    mFields.unitScale = kUnits[next].scale;
    mUnit->SetLabel(kUnits[next].name);
    WritePhysicalSize();
}

void ExportImageDialog::SetTooltips()
{
    mPresets->SetToolTip("Select one of the image formats here to automatically\nfill in the image size and pixel "
                         "aspect ratio.\nThe video frame rate is also set.");
    const char* physical = "Physical image dimensions don't mean a lot\nfor images, unless the image will be "
                           "imported into\na package like MS Word or sent to a publisher.";
    mPhysicalWidth->SetToolTip(physical);
    mPhysicalHeight->SetToolTip(physical);
    mDpi->SetToolTip("DPI is Dots Per Inch.  It is mostly unimportant\nfor images, unless the image will be "
                     "imported into\na package like MS Word or sent to a publisher.");
    const char* aspect = "Almost everything has square pixels these days,\nwhich means you should mostly leave "
                         "this set to 1.\nHowever standard definition NTSC and PAL pixels aren't\nquite square, so "
                         "this allows you to adjust for that.";
    mAspect->SetToolTip(aspect);
    mAspectLabel->SetToolTip(aspect);
    mRotations->SetToolTip("Number of complete rotations around selected axis.\nMay be a fraction.  For example, "
                           "if rotating around\na 5-fold symmetry axis, you may want to enter \"1/5\"\nto "
                           "complete just one fifth of a turn.  This would be\nenough for a continuous looped "
                           "animation.");
    mTilt->SetToolTip("Tilt the vertical axis, used for rotation,\ntowards the viewer (along with the model).");
    const char* ratio = "Start at 0, end at 1 to complete one full transformation.\nValues above 1 cause the "
                        "direction to change, so\nstart at 1, end at 2 for a reverse transformation, or\nstart "
                        "at 0, end at 2 for a complete cycle in both directions.";
    mStartRatio->SetToolTip(ratio);
    mEndRatio->SetToolTip(ratio);
    mRotate4D->SetToolTip(mView.GetViewType() == kViewTypeFacetPreview
                              ? "Rotate cross-sectioning hyperplane in 4D\naround a plane perpendicular to it "
                                "and\nthrough the selected cell or vertex."
                              : "4D rotation will rotate through the currently\nselected cell or vertex.");
    mSeamless->SetToolTip("Leave this unticked for animations that will\nplay through only once.  Tick it for "
                          "looped\nanimations so that the final frame is not\nrepeated when looping back to the "
                          "first frame.");
}

void ExportImageDialog::FillFromFields()
{
    mGuard = true;
    mFileName->ChangeValue(Utf8(mFields.fileName));
    const int type = ExportFilterToTypeIndex(mFields.imageType - 1);
    mFileType->SetSelection(type);
    const ExportSettings& settings = GetExportSettings();
    for (const std::string& folder : settings.folders)
        if (!IsBlank(folder))
            mFolder->Append(Utf8(folder));
    const char* remembered = gBrowseExport.GetPath();
    mFolder->SetValue(Utf8(remembered ? remembered : mFields.folder));
    // Filling the name counts as a change: it is remembered even when the user keeps it.
    mNameChanged = true;
    mPresets->SetSelection(0);
    mSameSize->SetValue(mFields.sameSizeAsView);
    mWidth->ChangeValue(wxString::Format("%d", mFields.width));
    mHeight->ChangeValue(wxString::Format("%d", mFields.height));
    mDpi->SetValue(Utf8(mFields.dpiText));
    WritePhysicalSize();
    mAspect->ChangeValue(Utf8(mFields.aspect));
    mFit->SetValue(mFields.fit);
    mFitLoose->SetValue(mFields.fitLoose);
    mBorders->ChangeValue(Utf8(FormatReal(mFields.borders, 2)));
    mOverSample->SetValue(mFields.overSample);
    mJpegQuality->SetValue(mFields.jpegQuality);
    {
        const VideoCompressor* stored = FindVideoCompressor(uint32_t(mFields.compression));
        const uint32_t wanted = stored ? stored->fourCC : 0;
        for (unsigned i = 0; i < mCompressor->GetCount(); ++i)
            if (uint32_t(uintptr_t(mCompressor->GetClientData(i))) == wanted)
                mCompressor->SetSelection(int(i));
        mQuality->SetValue(int(std::lround(mFields.quality * 0.01)));
        ShowQuality();
    }
    // The orientations the model's group has.
    const struct
    {
        int code;
        const char* name;
        int axisClass;
    } orientations[] = {{0, "Current orientation", -1},
                        {1, "Default orientation", -1},
                        {2, "Look down", 0},
                        {3, "Look down", 1},
                        {4, "Look down", 2},
                        {5, "Look at current face/edge/vertex/symmetry", -1},
                        {6, "Sit on", 0},
                        {7, "Sit on", 1},
                        {8, "Sit on", 2},
                        {9, "Sit on current face/edge/vertex/symmetry", -1}};
    for (const auto& o : orientations)
    {
        std::string text = o.name;
        if (o.axisClass >= 0)
        {
            // A class the group has reads "n-fold"; one it lacks only its ordinal ("3rd axis").
            text = GetAxisMenuText(o.name, o.axisClass);
            if (text.find("-fold") == std::string::npos)
                continue;
        }
        mOrientation->Append(Utf8(text), reinterpret_cast<void*>(intptr_t(o.code)));
        if (o.code == mFields.orientation)
            mOrientation->SetSelection(int(mOrientation->GetCount()) - 1);
    }
    // A class the model's group lacks: the same kind of orientation for class 0, else the current one.
    if (mOrientation->GetSelection() == wxNOT_FOUND)
    {
        const int o = mFields.orientation;
        const int kindBase = o >= 2 && o <= 4 ? 2 : o >= 6 && o <= 8 ? 6 : -1;
        const int fallback = kindBase >= 0 ? FindComboItemByData(mOrientation, kindBase) : -1;
        mOrientation->SetSelection(fallback >= 0 ? fallback : 0);
    }
    mAnimation->SetValue(mFields.isAnimation);
    mTour->SetValue(mFields.tour && HasTour());
    mAroundVertical->SetValue(mFields.rotateAround == 0);
    mAroundSelected->SetValue(mFields.rotateAround == 1);
    mRotations->ChangeValue(Utf8(mFields.numRotations));
    mRotate4D->SetValue(mFields.rotate4D);
    mTilt->ChangeValue(Utf8(mFields.tilt));
    mStartRatio->ChangeValue(Utf8(mFields.startRatio));
    mEndRatio->ChangeValue(Utf8(mFields.endRatio));
    mInterlace->SetSelection(mFields.interlaceMethod);
    mSeamless->SetValue(mFields.seamless);
    mHideText->SetValue(mFields.hideText);
    mOpenAfter->SetValue(mFields.openAfter);
    mGuard = false;
    WriteTiming();
}

void ExportImageDialog::WriteTiming()
{
    mKeptLength = mFields.GetLength();
    mGuard = true;
    mFrameRate->ChangeValue(Utf8(FormatReal(mFields.fps, 2)));
    if (mFields.fps > 0.001f)
        mLength->ChangeValue(Utf8(FormatReal(mFields.GetLength(), 2)));
    mFrames->ChangeValue(wxString::Format("%d", mFields.numFrames));
    mGuard = false;
}

bool ExportImageDialog::HasTour()
{
    const CPolyDoc* doc = GetPolyDoc();
    return doc && doc->GetFirstTourEvent();
}

bool ExportImageDialog::IsTourExport() const
{
    return (mAnimation->GetValue() || HasExtension(Text(mFileName), ".avi")) && mTour->GetValue();
}

void ExportImageDialog::TakeTourLength()
{
    if (!IsTourExport())
        return;
    const CPolyDoc* doc = GetPolyDoc();
    if (!doc)
        return;
    mFields.fps = float(std::max(Number(mFrameRate), 0.001));
    mFields.numFrames = std::max(FramesForLength(mFields.fps, doc->GetTourDuration(mSeamless->GetValue())), 1);
    WriteTiming();
}

void ExportImageDialog::FrameRateEdited()
{
    if (mGuard)
        return;
    const CPolyDoc* doc = GetPolyDoc();
    const double length = IsTourExport() && doc ? doc->GetTourDuration(mSeamless->GetValue()) : mKeptLength;
    mFields.fps = float(std::max(Number(mFrameRate), 0.001));
    mFields.numFrames = FramesForLength(mFields.fps, length);
    if (mFields.numFrames <= 0)
        mFields.numFrames = 1;
    mGuard = true;
    if (mFields.fps > 0.001f)
        mLength->ChangeValue(Utf8(FormatReal(mFields.GetLength(), 2)));
    else
        mLength->ChangeValue(Utf8(FormatReal(1.0 / mFields.fps, 2)));
    mFrames->ChangeValue(wxString::Format("%d", mFields.numFrames));
    mGuard = false;
    // The pane stays at the moment it showed, which is now another frame.
    const int fieldsPerFrame = mFields.interlaceMethod != ImageExportFields::kNotInterlaced ? 2 : 1;
    mCurrentFrame = int(std::lround(std::clamp(mPlayTime * mFields.fps * fieldsPerFrame, 0.0, 1e9)));
    UpdatePreview();
}

void ExportImageDialog::LengthEdited()
{
    if (mGuard)
        return;
    mFields.numFrames = FramesForLength(mFields.fps, Number(mLength));
    mKeptLength = Number(mLength);
    mGuard = true;
    if (mFields.numFrames <= 0)
    {
        mFields.numFrames = 1;
        mLength->ChangeValue(Utf8(FormatReal(1.0 / mFields.fps, 2)));
    }
    mFrames->ChangeValue(wxString::Format("%d", mFields.numFrames));
    mGuard = false;
    UpdatePreview();
}

void ExportImageDialog::FramesEdited()
{
    if (mGuard)
        return;
    mFields.numFrames = std::max(std::atoi(Text(mFrames).c_str()), 1);
    mKeptLength = mFields.GetLength();
    mGuard = true;
    if (mFields.fps > 0.001f)
        mLength->ChangeValue(Utf8(FormatReal(mFields.GetLength(), 2)));
    mGuard = false;
    UpdatePreview();
}

void ExportImageDialog::ChoosePreset(int preset)
{
    if (preset <= 0 || preset >= int(std::size(kPresets)))
        return;
    const Preset& p = kPresets[preset];
    mSameSize->SetValue(p.width == 0);
    if (p.width > 0)
    {
        mWidth->ChangeValue(wxString::Format("%d", p.width));
        mHeight->ChangeValue(wxString::Format("%d", p.height));
    }
    mAspect->ChangeValue(p.aspect);
    WritePhysicalSize();
    UpdateControlStates();
    if (p.fps)
        mFrameRate->SetValue(p.fps);  // runs the frame-rate rule
}

uint32_t ExportImageDialog::SelectedCompressor() const
{
    const int i = mCompressor->GetSelection();
    return i < 0 ? 0 : uint32_t(uintptr_t(mCompressor->GetClientData(unsigned(i))));
}

void ExportImageDialog::ShowQuality()
{
    mQualityLabel->SetLabel(wxString::Format("Compression quality %d%%", mQuality->GetValue()));
}

void ExportImageDialog::UpdateControlStates()
{
    const std::string name = Text(mFileName);
    const bool avi = HasExtension(name, ".avi");
    const bool anim = mAnimation->GetValue() || avi;
    const wxString animationLabel = avi                          ? "Export video (AVI)"
                                    : HasExtension(name, ".gif") ? "Export animated GIF"
                                                                 : "Export animation (image sequence)";
    if (mAnimation->GetLabel() != animationLabel)
    {
        // The row makes room for the new label, which would otherwise be cut at the old one's width.
        mAnimation->SetLabel(animationLabel);
        mAnimation->InvalidateBestSize();
        Layout();
    }
    mAnimation->Enable(!avi);
    // Without a tour the box cannot stay ticked.
    if (!HasTour())
        mTour->SetValue(false);
    mTour->Enable(anim && HasTour());
    const bool tour = anim && mTour->GetValue();
    const bool rotation = anim && !tour;
    mOrientation->Enable(!tour);
    mJpegQuality->Enable(HasExtension(name, ".jpg") || HasExtension(name, ".jpeg"));
    mCompressor->Enable(avi);
    const VideoCompressor* compressor = FindVideoCompressor(SelectedCompressor());
    const bool quality = avi && compressor && compressor->hasQuality;
    mQuality->Enable(quality);
    mQualityLabel->Enable(quality);
    if (mSameSize->GetValue())
    {
        mWidth->ChangeValue(wxString::Format("%d", mView.GetWidth()));
        mHeight->ChangeValue(wxString::Format("%d", mView.GetHeight()));
        WritePhysicalSize();
    }
    mWidth->Enable(!mSameSize->GetValue());
    mHeight->Enable(!mSameSize->GetValue());
    mFit->Enable(!tour);
    mFitLoose->Enable(!tour);
    mBorders->Enable(!tour && (mFit->GetValue() || mFitLoose->GetValue()));
    mAroundVertical->Enable(rotation);
    mAroundSelected->Enable(rotation);
    mRotations->Enable(rotation);
    const Poly* poly = GetCurrentPoly();
    const int type = mView.GetViewType();
    const bool model4D = poly && (poly->mFlags & Poly::kIs4D);
    const bool can4D = rotation && model4D && (ViewTypeHasAll(type, kViewFamily3D) || type == kViewTypeFacetPreview);
    if (mRotate4D->IsEnabled())
        if (mRotate4D->IsEnabled())
        mFields.rotate4D = mRotate4D->GetValue();
    // A greyed box shows unticked; the choice waits for a 4D model.
    mRotate4D->Enable(can4D);
    mRotate4D->SetValue(can4D && mFields.rotate4D);
    mTilt->Enable(rotation && mView.Is3D());
    mTiltSpin->Enable(mTilt->IsEnabled());
    const char* ratio = nullptr;
    if (ViewTypeHasAll(type, kViewFamilyMorph))
        ratio = "Morph ratio:";
    else if (type == kViewTypeNet3D)
        ratio = "Unfolding ratio:";
    else if (IsSectionTarget(&mView, true))
        ratio = "Cross-section depth:";
    if (ratio)
        mRatioLabel->SetLabel(ratio);
    mStartRatio->Enable(rotation && ratio);
    mEndRatio->Enable(rotation && ratio);
    mFrameRate->Enable(anim);
    mInterlace->Enable(anim);
    mSeamless->Enable(anim);
    // A tour's length is the tour's.
    mLength->Enable(rotation);
    mFrames->Enable(rotation);
    for (wxToggleButton* button : mPlayer)
        button->Enable(anim);
    mSlider->Enable(anim);
    TakeTourLength();
    UpdatePreview();
}

void ExportImageDialog::ReadFields()
{
    mFields.fileName = Text(mFileName);
    mFields.folder = mFolder->GetValue().ToStdString(wxConvUTF8);
    mFields.sameSizeAsView = mSameSize->GetValue();
    mFields.width = std::atoi(Text(mWidth).c_str());
    mFields.height = std::atoi(Text(mHeight).c_str());
    mFields.dpiText = mDpi->GetValue().ToStdString(wxConvUTF8);
    mFields.aspect = Text(mAspect);
    mFields.fit = mFit->GetValue();
    mFields.fitLoose = mFitLoose->GetValue();
    mFields.borders = Number(mBorders);
    mFields.overSample = mOverSample->GetValue();
    mFields.jpegQuality = mJpegQuality->GetValue();
    mFields.compression = int(SelectedCompressor());
    mFields.quality = mQuality->GetValue() * 100;
    const int o = mOrientation->GetSelection();
    mFields.orientation = o < 0 ? 0 : int(intptr_t(mOrientation->GetClientData(unsigned(o))));
    mFields.isAnimation = mAnimation->GetValue();
    mFields.tour = mTour->GetValue();
    mFields.rotateAround = mAroundSelected->GetValue() ? 1 : 0;
    mFields.numRotations = Text(mRotations);
    if (mRotate4D->IsEnabled())
        mFields.rotate4D = mRotate4D->GetValue();
    mFields.tilt = Text(mTilt);
    mFields.startRatio = Text(mStartRatio);
    mFields.endRatio = Text(mEndRatio);
    mFields.fps = float(std::max(Number(mFrameRate), 0.001));
    mFields.numFrames = std::atoi(Text(mFrames).c_str());
    mFields.interlaceMethod = std::max(mInterlace->GetSelection(), 0);
    mFields.seamless = mSeamless->GetValue();
    mFields.hideText = mHideText->GetValue();
    mFields.openAfter = mOpenAfter->GetValue();
}

bool ExportImageDialog::Accept()
{
    ReadFields();
    const std::string faults = mFields.CheckFields();
    if (!faults.empty())
    {
        ErrorMessage("The following fields were filled out incorrectly:\n%s", faults.c_str());
        return false;
    }
    if (mFields.width < 1 || mFields.height < 1)
    {
        ErrorMessage("The following fields were filled out incorrectly:\n%s",
                     "\n  - The image must be at least one pixel wide and high");
        return false;
    }
    if (IsAnimation() && HasExtension(mFields.fileName, ".avi"))
    {
        const int width = mFields.sameSizeAsView ? mView.GetWidth() : mFields.width;
        const int height = mFields.sameSizeAsView ? mView.GetHeight() : mFields.height;
        const std::string fault = VideoSizeFault(uint32_t(mFields.compression), width, height);
        if (!fault.empty())
        {
            ErrorMessage("%s", fault.c_str());
            // The dialog stays with the size to mend in hand, the window's own size written out.
            if (mSameSize->GetValue())
            {
                mSameSize->SetValue(false);
                UpdateControlStates();
            }
            wxTextCtrl* odd = width % 2 ? mWidth : mHeight;
            odd->SetFocus();
            odd->SelectAll();
            return false;
        }
    }
    gBrowseExport.SetPath(mFields.folder.c_str());
    const std::string path = mFields.GetPath();
    if (!mOverwriteConfirmed && PathExists(path.c_str()) && !AskYesNo("%s already exists.\nDo you want to replace it?", path.c_str()))
        return false;
    if (mFields.IsTourExport())
        PressPlayer(kFirstFrame);
    StoreSettings();
    return true;
}

void ExportImageDialog::StoreSettings()
{
    // The next default name puts in the suffix of its own pane.
    if (mNameChanged)
        if (CPolyDoc* doc = GetPolyDoc())
        {
            std::string name = mFields.fileName;
            const size_t dot = name.rfind('.');
            const std::string suffix = mView.ViewTypeFileSuffix();
            const size_t stem = dot == std::string::npos ? name.size() : dot;
            if (!suffix.empty() && stem >= suffix.size() && name.compare(stem - suffix.size(), suffix.size(), suffix) == 0)
                name.erase(stem - suffix.size(), suffix.size());
            doc->SetExportName(name);
        }
    mFields.Store(GetExportSettings());
    // The folder heads the history, once.
    PutFolderFirst(mFields.folder);
    StoreFolderHistory();
}

void ExportImageDialog::StoreFolderHistory()
{
    // The list's entries become the history; slots past its end keep theirs.
    std::vector<std::string>& folders = GetExportSettings().folders;
    const int count = std::min(int(mFolder->GetCount()), ExportSettings::kMaxFolders);
    if (int(folders.size()) < count)
        folders.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        folders[size_t(i)] = mFolder->GetString(unsigned(i)).ToStdString(wxConvUTF8);
}

bool AskExportImage(CPolyView& view, ImageExportFields& fields, ImageExportRenderer& renderer)
{
    ExportImageDialog dialog(wxTheApp->GetTopWindow(), view, fields, renderer);
    return dialog.ShowModal() == wxID_OK;
}
