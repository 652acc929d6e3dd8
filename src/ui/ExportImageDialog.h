#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <string>

class CPolyView;
class ImageExportRenderer;
class MultiColumnCombo;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxSlider;
class wxSpinButton;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;
struct ImageExportFields;

// "Exporting Image/Video" of File > Export Image/Video...: the file, the resolution, the fit, the
// quality, the orientation, the animation and its timing. OK checks the fields, asks before
// replacing a file and stores them in the export settings; "Save settings and close" stores them
// and exports nothing. The preview plays the animation in the pane itself through the renderer,
// with player buttons and a slider over the frames (over the fields when interlaced).
class ExportImageDialog : public wxDialog
{
public:
    // The renderer is the one the preview plays through.
    ExportImageDialog(wxWindow* parent, CPolyView& view, ImageExportFields& fields, ImageExportRenderer& renderer);
    // Keeps the folder list as the history and the dialog's place; the pane's throws stop bouncing.
    ~ExportImageDialog() override;
    // The next opening is centred on its parent again, as the first of a run is.
    static void ForgetPlace();

    // "Export animation" ticked, or an AVI name (an AVI is always an animation).
    bool IsAnimation() const;

    // OK's steps: false (the dialog stays) after telling the user about a fault or a file kept.
    bool Accept();
    // Reads the controls into the fields.
    void ReadFields();
    // Enables the controls that apply to the name, the kind of export and the view.
    void UpdateControlStates();
    // A preset of the resolution list (1..14); 0 does nothing.
    void ChoosePreset(int preset);
    // The timing rules: the others of frame rate, length and frames follow the one edited.
    void FrameRateEdited();
    // An animation of the document's tour is asked for.
    bool IsTourExport() const;
    void LengthEdited();
    void FramesEdited();
    // The physical size and the DPI: the pixels give the size, a size or a DPI edited gives the pixels.
    void PixelsEdited();
    void PhysicalSizeEdited();
    // The unit button: the next unit, and the size in it.
    void NextUnit();

    // The preview in the pane and its player.
    enum PlayerButton
    {
        kFirstFrame,     // "|<-"
        kFastBackward,   // "<<"
        kBackward,       // "<"
        kPreviousFrame,  // "<||"
        kStop,           // "o"
        kNextFrame,      // "||>"
        kForward,        // ">"
        kFastForward,    // ">>"
        kPlayerButtons
    };
    void PressPlayer(PlayerButton button);
    void TogglePreview();
    // Turns the preview on or off; nothing when unchanged unless forced.
    void SetPreview(bool on, bool force);
    // The pane shows the current frame; the slider and the time text follow.
    void UpdatePreview(bool turnOn = false);
    // The frame, clamped; with setTime the playback time moves to it too.
    void GoToFrame(int frame, bool setTime);
    void SetSpeed(float speed);
    // Playback after realSeconds have passed: the time moves by them times the speed, wrapping at the
    // ends; false when nothing plays (stopped, or an animation without length).
    bool PlaybackStep(double realSeconds);
    int GetCurrentFrame() const { return mCurrentFrame; }
    float GetSpeed() const { return mSpeed; }
    bool IsPreviewing() const;

    wxTextCtrl* FileName() const { return mFileName; }
    wxChoice* FileType() const { return mFileType; }
    wxComboBox* Folder() const { return mFolder; }
    MultiColumnCombo* Presets() const { return mPresets; }
    wxTextCtrl* Width() const { return mWidth; }
    wxTextCtrl* Height() const { return mHeight; }
    wxCheckBox* SameSize() const { return mSameSize; }
    wxTextCtrl* PhysicalWidth() const { return mPhysicalWidth; }
    wxTextCtrl* PhysicalHeight() const { return mPhysicalHeight; }
    wxButton* Unit() const { return mUnit; }
    wxComboBox* Dpi() const { return mDpi; }
    wxTextCtrl* Aspect() const { return mAspect; }
    wxTextCtrl* Borders() const { return mBorders; }
    wxCheckBox* Animation() const { return mAnimation; }
    wxCheckBox* Tour() const { return mTour; }
    wxCheckBox* Seamless() const { return mSeamless; }
    wxTextCtrl* Rotations() const { return mRotations; }
    wxTextCtrl* FrameRate() const { return mFrameRate; }
    wxTextCtrl* Length() const { return mLength; }
    wxTextCtrl* Frames() const { return mFrames; }
    wxTextCtrl* Tilt() const { return mTilt; }
    wxChoice* Orientation() const { return mOrientation; }
    wxChoice* Compressor() const { return mCompressor; }
    wxSlider* CompressionQuality() const { return mQuality; }
    wxChoice* Interlace() const { return mInterlace; }
    wxCheckBox* Fit() const { return mFit; }
    wxCheckBox* FitLoose() const { return mFitLoose; }
    wxSlider* FrameSlider() const { return mSlider; }
    wxStaticText* TimeText() const { return mTime; }
    wxToggleButton* PreviewButton() const { return mPreview; }
    wxToggleButton* Player(PlayerButton button) const { return mPlayer[button]; }

private:
    // The four-character code of the chosen compressor; 0 for "<No compression>".
    uint32_t SelectedCompressor() const;
    void ShowQuality();
    void FillFromFields();
    void WriteTiming();
    static bool HasTour();
    // For a tour export the frames cover the tour's duration at the frame rate.
    void TakeTourLength();
    void StoreSettings();
    // The folder heads the list, once (ignoring case).
    void PutFolderFirst(const std::string& folder);
    void StoreFolderHistory();
    void WritePhysicalSize();
    void WriteTimeText(int frames);
    void ShowSpeed();
    void SetTooltips();
    void BuildPlayer(wxSizer* parent);
    void OnIdle();

    CPolyView& mView;
    ImageExportFields& mFields;
    ImageExportRenderer* mRenderer = nullptr;
    bool mGuard = false;
    bool mNameChanged = false;
    bool mOverwriteConfirmed = false;
    int mCurrentFrame = 0;
    float mSpeed = 0.0f;
    double mPlayTime = 0.0;
    // The length the user gave (or the frames gave): a frame rate edited on the way to another one
    // (an empty field reads as the smallest rate) does not change it.
    double mKeptLength = 0.0;

    wxTextCtrl* mFileName = nullptr;
    wxChoice* mFileType = nullptr;
    wxComboBox* mFolder = nullptr;
    MultiColumnCombo* mPresets = nullptr;
    wxCheckBox* mSameSize = nullptr;
    wxTextCtrl* mWidth = nullptr;
    wxTextCtrl* mHeight = nullptr;
    wxTextCtrl* mPhysicalWidth = nullptr;
    wxTextCtrl* mPhysicalHeight = nullptr;
    wxButton* mUnit = nullptr;
    wxComboBox* mDpi = nullptr;
    wxTextCtrl* mAspect = nullptr;
    wxStaticText* mAspectLabel = nullptr;
    wxCheckBox* mFit = nullptr;
    wxCheckBox* mFitLoose = nullptr;
    wxTextCtrl* mBorders = nullptr;
    wxSpinCtrl* mOverSample = nullptr;
    wxSpinCtrl* mJpegQuality = nullptr;
    wxChoice* mOrientation = nullptr;
    wxCheckBox* mAnimation = nullptr;
    wxCheckBox* mTour = nullptr;
    wxRadioButton* mAroundVertical = nullptr;
    wxRadioButton* mAroundSelected = nullptr;
    wxTextCtrl* mRotations = nullptr;
    wxCheckBox* mRotate4D = nullptr;
    wxTextCtrl* mTilt = nullptr;
    wxSpinButton* mTiltSpin = nullptr;
    wxStaticText* mRatioLabel = nullptr;
    wxTextCtrl* mStartRatio = nullptr;
    wxTextCtrl* mEndRatio = nullptr;
    wxTextCtrl* mFrameRate = nullptr;
    wxTextCtrl* mLength = nullptr;
    wxTextCtrl* mFrames = nullptr;
    wxChoice* mInterlace = nullptr;
    wxCheckBox* mSeamless = nullptr;
    wxCheckBox* mHideText = nullptr;
    wxCheckBox* mOpenAfter = nullptr;
    wxChoice* mCompressor = nullptr;
    wxSlider* mQuality = nullptr;
    wxStaticText* mQualityLabel = nullptr;
    wxToggleButton* mPlayer[kPlayerButtons] = {};
    wxSlider* mSlider = nullptr;
    wxStaticText* mTime = nullptr;
    wxToggleButton* mPreview = nullptr;
};

// The main window's asker of File > Export Image/Video....
bool AskExportImage(CPolyView& view, ImageExportFields& fields, ImageExportRenderer& renderer);
