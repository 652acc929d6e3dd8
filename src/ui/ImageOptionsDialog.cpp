/*
 * Builds and runs the modal dialog that collects six groups of radio choices about placing an
 * image. A private copy of the shared options fills the controls, and ReadControls writes the
 * controls back to both the copy and the shared options. Hovering, a change of projection, a
 * border edit and OK all go through that read, so the shared options follow the controls while the
 * dialog is still open. A new projection also moves the apply-to and orientation groups, so the
 * order in which those are read and set matters. A hidden radio in each group stands for no
 * choice, which is reported as -1 and leaves the stored value as it was.
 */
#include "ui/ImageOptionsDialog.h"

#include "kernel/ColorRGB.h"
#include "kernel/Strings.h"
#include "platform/ColorButton.h"
#include "platform/DialogUtils.h"
#include "platform/HtmlRichEdit.h"
#include "render/ImageFile.h"
#include "render/PickColor.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>

#include <cmath>

namespace
{
// While this is null the dialog is shown modally; otherwise the function answers in its place.
ImageOptionsRunner gRunner = nullptr;
// A negative x makes the constructor hand PlaceDialog a null position instead of this one.
int gImageOptionsDialogPosition[2] = {-1, -1};

// Rows follow ImageOptionGroup and columns are the values stored in ImageOptions, so reordering
// either changes what a click means. Short rows are padded with null, which is why loops stop at
// mGroupSizes and not at 6.
const char* const kLabels[kImageGroupCount][6] = {
    {"Selected face only", "All faces with no image", "All faces", "All faces of selected face type",
     "All faces of selected face color", "All faces with selected face image"},
    {"Border around image", "Clamp image", "Repeat image"},
    {"Guess scale", "Fit within", "Fit around"},
    {"Project onto each face separately", "Planar projection", "Cylindrical projection", "Spherical projection",
     "Cubic projection"},
    {"No change", "Project towards selected item (face/edge/vertex/symmetry)", "Align height of image to selected item"},
    {"Use face color in addition to image", "Ignore face color"},
};
const char* const kCaptions[kImageGroupCount] = {"Apply image to", "Image boundary", "Scale", "Projection",
                                                 "Orientation", "Color"};

// The picture help: which picture each radio shows.
const char* const kPictures[kImageGroupCount][6] = {
    {"apply.png", "apply.png", "apply.png", "apply.png", "apply.png", "apply.png"},
    {"border.png", "clamp.png", "repeat.png"},
    {"", "fitwithin.png", "fitaround.png"},
    {"eachface.png", "planar.png", "cylindrical.png", "spherical.png", ""},
    {"", "", ""},
    {"facecolor.png", "planar.png"},
};

// Packs red into the lowest byte. Each part is clamped to 0..1 before scaling so that it cannot
// spill into its neighbour: {1, 0.5, 0} gives 255, 128 and 0, hence 0x0080FF.
uint32_t ToBgr(const float rgb[3])
{
    const auto byte = [](float c) { return uint32_t(std::lround(std::fmin(std::fmax(c, 0.0f), 1.0f) * 255.0f)); };
    return byte(rgb[0]) | byte(rgb[1]) << 8 | byte(rgb[2]) << 16;
}

// Maps a group number to its member by reference, so the loops over groups can both read and
// write. Colouring has no case of its own and is reached through the default.
int& Field(ImageOptions& o, int group)
{
    switch (group)
    {
    case kImageGroupApplyTo:
        return o.applyTo;
    case kImageGroupBoundary:
        return o.boundary;
    case kImageGroupScale:
        return o.scale;
    case kImageGroupProjection:
        return o.projection;
    case kImageGroupOrientation:
        return o.orientation;
    default:
        return o.coloring;
    }
}
}  // namespace

ImageOptions& GetImageOptions()
{
    static ImageOptions options;
    return options;
}

// Static, so it resets the shared options and not an object. A dialog already open keeps its own
// copy, and its next read writes the chosen groups back over these values.
void ImageOptions::SetDefaults()
{
    ImageOptions& o = GetImageOptions();
    o = ImageOptions();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    o.borderColor[0] = face.Red() / 255.0f;
    o.borderColor[1] = face.Green() / 255.0f;
    o.borderColor[2] = face.Blue() / 255.0f;
}

// Returns the runner it replaces so that a caller can put it back afterwards; null restores the
// modal dialog.
ImageOptionsRunner SetImageOptionsRunner(ImageOptionsRunner runner)
{
    const ImageOptionsRunner previous = gRunner;
    gRunner = runner;
    return previous;
}

// A runner receives the fully built dialog, with its controls already set from the options, and
// can work it through Choose and ReadControls without its being shown.
bool RunImageOptionsDialog(ImageOptionsDialog& dialog)
{
    if (gRunner)
        return gRunner(dialog);
    return dialog.ShowModal() == wxID_OK;
}

ImageOptionsDialog::ImageOptionsDialog(wxWindow* parent, int mode, const std::string& header, bool canNoImage,
                                       bool canSameImage)
    : wxDialog(parent, wxID_ANY, "Image Options"), mMode(mode), mOptions(GetImageOptions()), mHeader(header)
{
    // A cubic projection is not offered: it opens as planar.
    if (mOptions.projection > 3)
        mOptions.projection = 1;
    // These two modes alter images already in place, so "No change" is a real answer there. The
    // other modes must end with a definite orientation, so a stored 0 becomes 2 for a cylinder or
    // sphere and 1 otherwise.
    const bool changeMode = mode == kModeSelected || mode == kModeAll;
    if (!changeMode && mOptions.orientation == 0)
        mOptions.orientation = mOptions.projection >= 2 ? 2 : 1;

    auto* top = new wxBoxSizer(wxVERTICAL);
    if (!IsBlank(header))
    {
        auto* text = new HtmlRichEdit(this, wxID_ANY);
        text->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        text->SetHtmlText(header);
        text->SetMinSize(text->FitToText(460));
        top->Add(text, 0, wxEXPAND | wxALL, 6);
    }
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* boxes[kImageGroupCount] = {};
    for (int g = 0; g < kImageGroupCount; ++g)
    {
        boxes[g] = new wxStaticBoxSizer(wxVERTICAL, this, kCaptions[g]);
        wxWindow* box = boxes[g]->GetStaticBox();
        for (int i = 0; i < mGroupSizes[g]; ++i)
        {
            std::string label = kLabels[g][i];
            // Only the wording differs: in mode 3 the first scale radio reads "No change" instead
            // of "Guess scale", yet its value is still 0.
            if (changeMode && ((g == kImageGroupApplyTo && i == 0) || (g == kImageGroupScale && i == 0)))
                label = "No change";
            auto* radio = new wxRadioButton(box, wxID_ANY, label, wxDefaultPosition, wxDefaultSize,
                                            i == 0 ? wxRB_GROUP : 0);
            mRadios[g][i] = radio;
            boxes[g]->Add(radio, 0, wxALL, 2);
            radio->Bind(wxEVT_ENTER_WINDOW, [this, g, i](wxMouseEvent& event) {
                HoverRadio(g, i);
                event.Skip();
            });
            // Only the projection has other controls depending on it. The remaining groups are
            // simply picked up by the next ReadControls.
            radio->Bind(wxEVT_RADIOBUTTON, [this, g](wxCommandEvent&) {
                if (g == kImageGroupProjection)
                    ProjectionChanged();
            });
        }
        // GTK always keeps one button of a group on: a hidden one stands for "nothing chosen".
        mNone[g] = new wxRadioButton(box, wxID_ANY, "");
        // Made last and without wxRB_GROUP, it belongs to the group just built, so switching it on
        // clears the visible radios. GetChoice does not look at it and therefore returns -1.
        mNone[g]->Hide();
        if (g == kImageGroupBoundary)
        {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            mBorderColor = new ColorButton(box, wxID_ANY, "Border color");
            mBorderColor->SetColor(ToBgr(mOptions.borderColor));
            mBorderColor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickBorderColor(); });
            mBorderFromImage = new wxCheckBox(box, wxID_ANY, "Border color from image");
            mBorderFromImage->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { BorderFromImageClicked(); });
            for (wxWindow* w : {static_cast<wxWindow*>(mBorderColor), static_cast<wxWindow*>(mBorderFromImage)})
                w->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
                    ReadControls();
                    ShowPicture("border.png");
                    event.Skip();
                });
            row->Add(mBorderColor, 0, wxALL, 2);
            row->Add(mBorderFromImage, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
            boxes[g]->Add(row, 0, wxLEFT, 16);
        }
        if (g == kImageGroupOrientation)
        {
            mKeepUpright = new wxCheckBox(box, wxID_ANY, "Keep image upright");
            mKeepUpright->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
                ReadControls();
                ShowPicture("apply.png");
                event.Skip();
            });
            boxes[g]->Add(mKeepUpright, 0, wxALL, 2);
        }
    }
    // The cubic radio is still created so that indices match the tables and group size, but it can
    // be neither seen nor clicked. Hiding it before the sizer is fitted keeps it from taking up
    // room.
    mRadios[kImageGroupProjection][4]->Disable();
    mRadios[kImageGroupProjection][4]->Hide();
    if (mode == kModeSelected)
        mRadios[kImageGroupApplyTo][5]->Hide();
    if (mode != kModeAll)
    {
        mRadios[kImageGroupApplyTo][1]->Enable(canNoImage);
        mRadios[kImageGroupApplyTo][5]->Enable(canSameImage);
    }
    // In mode 4 the apply-to box stays out of the layout, but its radios still exist, so code that
    // loops over all groups needs no special case.
    if (mode != kModeAll)
        left->Add(boxes[kImageGroupApplyTo], 0, wxEXPAND | wxALL, 4);
    else
        boxes[kImageGroupApplyTo]->GetStaticBox()->Hide();
    left->Add(boxes[kImageGroupProjection], 0, wxEXPAND | wxALL, 4);
    left->Add(boxes[kImageGroupOrientation], 0, wxEXPAND | wxALL, 4);
    right->Add(boxes[kImageGroupBoundary], 0, wxEXPAND | wxALL, 4);
    right->Add(boxes[kImageGroupScale], 0, wxEXPAND | wxALL, 4);
    right->Add(boxes[kImageGroupColoring], 0, wxEXPAND | wxALL, 4);
    // The blank bitmap reserves space for the help picture when the dialog is fitted.
    mPictureBox = new wxStaticBitmap(this, wxID_ANY, wxBitmap(160, 120));
    right->Add(mPictureBox, 0, wxALIGN_CENTER | wxALL, 4);
    columns->Add(left, 1, wxEXPAND);
    columns->Add(right, 1, wxEXPAND);
    top->Add(columns, 1, wxEXPAND);
    auto* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    top->Add(buttons, 0, wxEXPAND | wxALL, 6);
    for (int id : {wxID_OK, wxID_CANCEL})
        if (wxWindow* button = FindWindow(id))
            button->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
                ReadControls();
                ShowPicture("intro.png");
                event.Skip();
            });
    Bind(wxEVT_BUTTON, &ImageOptionsDialog::OnOK, this, wxID_OK);
    SetSizerAndFit(top);
    PlaceDialog(this, gImageOptionsDialogPosition[0] >= 0 ? gImageOptionsDialogPosition : nullptr, nullptr, parent);

    // Must run before anything calls ReadControls: until then the radios hold the toolkit's
    // initial state, which would be stored over the shared options.
    UpdateFromOptions();
    ShowPicture("intro.png");
}

// Remembers the place however the dialog was closed, for the next one opened in this run.
ImageOptionsDialog::~ImageOptionsDialog()
{
    const wxPoint p = GetPosition();
    gImageOptionsDialogPosition[0] = p.x;
    gImageOptionsDialogPosition[1] = p.y;
}

void ImageOptionsDialog::UpdateFromOptions()
{
    const bool changeMode = mMode == kModeSelected || mMode == kModeAll;
    for (int g = 0; g < kImageGroupCount; ++g)
    {
        // Mode 4 covers many images that may differ, so every group starts with nothing chosen. In
        // other modes a value outside the group also falls back to the hidden radio.
        const int value = mMode == kModeAll ? -1 : Field(mOptions, g);
        if (value >= 0 && value < mGroupSizes[g])
            mRadios[g][value]->SetValue(true);
        else
            mNone[g]->SetValue(true);
    }
    mBorderFromImage->SetValue(mOptions.borderFromImage);
    mKeepUpright->SetValue(mOptions.keepUpright);
    const int projection = GetChoice(kImageGroupProjection);
    // Orientation needs a projection, so it is greyed only for "each face" (0). With nothing
    // chosen (-1) it stays available.
    for (int i = 0; i < 3; ++i)
        mRadios[kImageGroupOrientation][i]->Enable(projection != 0);
    // Has to follow the loop above, which would otherwise enable the radio again.
    if (!changeMode)
        mRadios[kImageGroupOrientation][0]->Disable();
    mKeepUpright->Enable(projection <= 0);
    UpdateOrientationLabel(projection);
}

// A greyed radio still counts if it is on, so with "each face" the orientation keeps its value and
// is still stored.
int ImageOptionsDialog::GetChoice(int group) const
{
    for (int i = 0; i < mGroupSizes[group]; ++i)
        if (mRadios[group][i]->GetValue())
            return i;
    return -1;
}

void ImageOptionsDialog::Choose(int group, int index)
{
    // SetValue sends no event, so the follow-up of a projection click has to be called by hand.
    mRadios[group][index]->SetValue(true);
    if (group == kImageGroupProjection)
        ProjectionChanged();
}

void ImageOptionsDialog::ReadControls()
{
    ImageOptions& global = GetImageOptions();
    for (int g = 0; g < kImageGroupCount; ++g)
    {
        const int choice = GetChoice(g);
        // An unchosen group leaves both the copy and the shared options at their earlier value.
        if (choice < 0)
            continue;
        Field(mOptions, g) = choice;
        Field(global, g) = choice;
    }
    // The border details count only together with a chosen boundary; in mode 4 they are ignored
    // until one is picked.
    if (GetChoice(kImageGroupBoundary) >= 0)
    {
        mOptions.borderFromImage = mBorderFromImage->GetValue();
        global.borderFromImage = mOptions.borderFromImage;
        for (int i = 0; i < 3; ++i)
            global.borderColor[i] = mOptions.borderColor[i];
    }
    // A check box has no "nothing chosen" state, so this is stored on every read.
    mOptions.keepUpright = mKeepUpright->GetValue();
    global.keepUpright = mOptions.keepUpright;
}

// The third orientation radio means a different axis for each projection; planar, "each face" and
// no choice share the height wording.
void ImageOptionsDialog::UpdateOrientationLabel(int projection)
{
    const char* label = projection == 3   ? "Align sphere axis to selected item"
                        : projection == 2 ? "Align cylinder axis to selected item"
                                          : "Align height of image to selected item";
    mRadios[kImageGroupOrientation][2]->SetLabel(label);
}

void ImageOptionsDialog::ProjectionChanged()
{
    ReadControls();
    const int projection = GetChoice(kImageGroupProjection);
    // A projection spans faces, so choosing one moves apply-to to "All faces" (2), and "each face"
    // moves it back to 0. In mode 3 a standing "No change" is respected.
    if (!(mMode == kModeSelected && GetChoice(kImageGroupApplyTo) == 0) && mMode != kModeAll)
        mRadios[kImageGroupApplyTo][projection != 0 ? 2 : 0]->SetValue(true);
    for (int i = 0; i < 3; ++i)
        mRadios[kImageGroupOrientation][i]->Enable(projection != 0);
    const int orientation = GetChoice(kImageGroupOrientation);
    // Gives the new projection a fitting orientation. In mode 4, with nothing chosen (-1), picking
    // cylindrical (2) also sets orientation 2; in mode 3 an orientation of "No change" (0) stays
    // as it is.
    if (projection != 0 && (mMode == kModeNewImage || mMode == kModeList || orientation != 0))
    {
        mRadios[kImageGroupOrientation][0]->Enable(mMode == kModeSelected || mMode == kModeAll);
        if (orientation != 0)
            mRadios[kImageGroupOrientation][projection >= 2 ? 2 : 1]->SetValue(true);
    }
    UpdateOrientationLabel(projection);
    mKeepUpright->Enable(projection == 0);
    // The radios set above sent no events, so a second read is needed to store them.
    ReadControls();
}

// The index must lie below the group's size, because the padding entries of kPictures are null and
// cannot become a string.
void ImageOptionsDialog::HoverRadio(int group, int index)
{
    ReadControls();
    std::string picture = kPictures[group][index];
    if (group == kImageGroupScale && index == 0)
    {
        // The first scale radio has no fixed picture. Outside mode 3 it shows what guessing leads
        // to: with planar projection and "All faces" that is fitaround.png, with "each face" it is
        // fitwithin.png.
        if (mMode == kModeSelected)
            picture = "apply.png";
        else
            picture = GetChoice(kImageGroupApplyTo) != 0 && GetChoice(kImageGroupProjection) != 0 ? "fitaround.png"
                                                                                                  : "fitwithin.png";
    }
    if (!picture.empty())
        ShowPicture(picture);
}

void ImageOptionsDialog::ShowPicture(const std::string& name)
{
    if (name == mPicture)
        return;
    // Set before loading, so GetPictureName reports the request even if no image is found, and the
    // same name is not tried again.
    mPicture = name;
    FIBITMAP* image = LoadImageResource(name);
    if (!image)
        return;
    mPictureBox->SetBitmap(ImageToBitmap(image));
    // The loaded image belongs to this method, which frees it once the bitmap has been made.
    FreeImage_Unload(image);
}

void ImageOptionsDialog::PickBorderColor()
{
    ReadControls();
    ColorRGB color{mOptions.borderColor[0], mOptions.borderColor[1], mOptions.borderColor[2]};
    if (!PickColor(color, false))
        return;
    mOptions.borderColor[0] = color.r;
    mOptions.borderColor[1] = color.g;
    mOptions.borderColor[2] = color.b;
    // A picked colour only makes sense for a border not taken from the image, so both controls are
    // set to match. This must precede the last read, which copies the colour to the shared options
    // only when a boundary is chosen.
    mRadios[kImageGroupBoundary][0]->SetValue(true);
    mBorderFromImage->SetValue(false);
    mBorderColor->SetColor(ToBgr(mOptions.borderColor));
    ReadControls();
}

void ImageOptionsDialog::BorderFromImageClicked()
{
    // Clearing the tick selects the border as well, since either state of the box concerns only a
    // border.
    mRadios[kImageGroupBoundary][0]->SetValue(true);
    ReadControls();
}

void ImageOptionsDialog::OnOK(wxCommandEvent& event)
{
    ReadControls();
    // Skipping lets wxDialog's own OK handling close the dialog.
    event.Skip();
}
