#pragma once

#include "operations/PutModels.h"

#include <wx/dialog.h>

#include <string>

class ColorButton;
class LibraryEntry;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxRadioButton;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

// Everything Poly > Put Models on Faces/Vertices asks: the model to place and how its copies are
// placed, sized and coloured. Kept for the rest of the run; OK of the dialog stores it.
struct PutModelsChoice
{
    static constexpr int kFromMemory = 0;
    static constexpr int kFromLibrary = 1;
    static constexpr int kFromFile = 2;

    int source = kFromLibrary;
    int memorySlot = 0;
    const LibraryEntry* entry = nullptr;
    bool dual = false;
    std::string filePath;
    // Not shown: the box is hidden, its value kept and handed on.
    bool scaleStackedFromBase = true;
    bool keepCentre = true;
    PutModelsOptions options;
};

// The choice last accepted (the library source, faces, the tight box, "One", the smallest element
// of the part, scale "1.0" and red at first).
PutModelsChoice& GetPutModelsChoice();

// The Put Models on Faces/Vertices dialog, made from the kept choice; OK stores it back.
class PutModelsDialog : public wxDialog
{
public:
    explicit PutModelsDialog(wxWindow* parent);
    ~PutModelsDialog() override;

    // What OK does: false, with the dialog left open, for a scale or height that does not evaluate,
    // a zero scale, no built-in model chosen or a model file that does not exist.
    bool Commit();

    wxRadioButton* SourceButton(int source) const { return mSources[source]; }
    wxComboBox* MemoryList() const { return mMemory; }
    wxTextCtrl* SymbolBox() const { return mSymbol; }
    wxSpinButton* SymbolSpin() const { return mSymbolSpin; }
    wxCheckBox* DualBox() const { return mDual; }
    wxStaticText* NameLine() const { return mName; }
    wxStaticText* FileLine() const { return mFile; }
    wxRadioButton* PlacementButton(int placement) const { return mPlacements[placement]; }
    wxRadioButton* HeightReferenceButton(int reference) const { return mHeightReferences[reference]; }
    wxTextCtrl* HeightBox() const { return mHeight; }
    wxRadioButton* ApplyButton(int applyTo) const { return mApply[applyTo]; }
    wxRadioButton* SizeButton(int size) const { return mSizes[size]; }
    wxTextCtrl* ScaleBox() const { return mScale; }
    wxTextCtrl* ActualScaleBox() const { return mActualScale; }
    wxCheckBox* StackedBox() const { return mStacked; }
    wxRadioButton* ColorModeButton(int mode) const { return mColorModes[mode]; }
    ColorButton* ColorSwatch() const { return mColor; }
    wxCheckBox* KeepCentreBox() const { return mKeepCentre; }
    // The text of the actual-scale box's tip.
    const std::string& ScaleTip() const { return mScaleTip; }
    // The slot of each memory list entry, in order.
    const std::vector<int>& MemorySlots() const { return mSlots; }

    // The actual scale, again, from the current element and the scale text.
    void ShowActualScale();

private:
    void BuildControls();
    void ShowEntry(const LibraryEntry* entry, bool writeSymbol);
    void OnSymbolTyped();
    void OnSymbolSpin(int step);
    void OnLibraryBrowse();
    void OnFileBrowse();
    void OnColor();

    wxRadioButton* mSources[3] = {};
    wxComboBox* mMemory = nullptr;
    wxTextCtrl* mSymbol = nullptr;
    wxSpinButton* mSymbolSpin = nullptr;
    wxCheckBox* mDual = nullptr;
    wxButton* mLibraryBrowse = nullptr;
    wxStaticText* mName = nullptr;
    wxStaticText* mFile = nullptr;
    wxButton* mFileBrowse = nullptr;
    wxRadioButton* mPlacements[2] = {};
    wxRadioButton* mHeightReferences[2] = {};
    wxTextCtrl* mHeight = nullptr;
    wxSpinButton* mHeightSpin = nullptr;
    wxRadioButton* mApply[5] = {};
    wxRadioButton* mSizes[3] = {};
    wxTextCtrl* mScale = nullptr;
    wxSpinButton* mScaleSpin = nullptr;
    wxTextCtrl* mActualScale = nullptr;
    wxCheckBox* mStacked = nullptr;
    wxRadioButton* mColorModes[3] = {};
    ColorButton* mColor = nullptr;
    wxCheckBox* mKeepCentre = nullptr;

    const LibraryEntry* mEntry = nullptr;
    std::string mFilePath;
    ColorRGB mSingleColor;
    std::vector<int> mSlots;
    std::string mScaleTip;
};

// Poly > Put Models on Faces/Vertices...: the dialog, then the copies placed on the current model.
void RunPutModelsCommand(wxWindow* parent);

// The placement with the kept choice, adopted as one undo step ("Models on Faces"); false, after
// telling the user, when nothing was made.
bool PutModelsOnCurrentModel(const PutModelsChoice& choice);
