#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <string>
#include <vector>

class Augmenter;
class ColorButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;
struct LibraryEntry;

// The options of Poly > Augment Polyhedron: what is added to the faces, how high, on which faces,
// which way, in which colours and how the preview shows it. The options live for the whole run, so
// the dialog opens on the last choices; OK stores them back. Owned by the command that runs it.
class AugmentDialog : public wxDialog
{
public:
    static constexpr uint32_t kDefaultFlags = 0x01C24001;

    explicit AugmentDialog(wxWindow* parent);
    ~AugmentDialog() override;

    // The options into the current model's augmenter: scale (a negative scale flips outwards and
    // inwards), flags, memory slot, library entry, file path and the new-face colour.
    static void FillParameters(Augmenter& augmenter);

    // The remembered options, for the command and for tests.
    static uint32_t& Flags();
    static std::string& ScaleText();
    static int& MemorySlot();
    static const LibraryEntry*& Entry();
    static std::string& FilePath();
    static void ResetOptions();

    // Controls, for tests.
    wxRadioButton* SourceRadio(int i) const { return mSource[i]; }
    wxChoice* MemoryList() const { return mMemoryList; }
    wxChoice* PyramidHeight() const { return mPyramidHeight; }
    wxChoice* PrismHeight() const { return mPrismHeight; }
    wxTextCtrl* ScaleBox() const { return mScale; }
    wxTextCtrl* SymbolBox() const { return mSymbol; }
    wxStaticText* NameLine() const { return mName; }
    wxRadioButton* WhichRadio(int i) const { return mWhich[i]; }
    wxRadioButton* DirectionRadio(int i) const { return mDirection[i]; }
    wxCheckBox* KeepCoincident() const { return mKeepCoincident; }

private:
    void SetSource(int index);
    void ShowEntryName();
    void OnSymbolText();
    void OnSpin(int delta);
    void OnBrowse();
    bool BrowseForFile();
    bool Commit();

    wxRadioButton* mSource[7] = {};
    wxChoice* mMemoryList = nullptr;
    std::vector<int> mMemorySlots;  // the slot of each list entry
    wxChoice* mPyramidHeight = nullptr;
    wxChoice* mPrismHeight = nullptr;
    wxCheckBox* mCrossed = nullptr;
    wxCheckBox* mDual = nullptr;
    wxTextCtrl* mSymbol = nullptr;
    wxSpinButton* mSpin = nullptr;
    wxStaticText* mName = nullptr;
    wxStaticText* mFileName = nullptr;
    wxTextCtrl* mScale = nullptr;
    wxRadioButton* mWhich[4] = {};
    wxRadioButton* mDirection[2] = {};
    wxRadioButton* mColoring[5] = {};
    ColorButton* mColor = nullptr;
    wxCheckBox* mOnlySameColor = nullptr;
    wxRadioButton* mPreviewWhen[2] = {};
    wxRadioButton* mPreviewStyle[3] = {};
    wxCheckBox* mKeepCoincident = nullptr;
    const LibraryEntry* mEntry = nullptr;
    std::string mPath;
};

// Poly > Augment Polyhedron...: the refusals, the dialog, then the augmentation applied at once
// or previewed in the active pane.
void RunAugmentCommand(wxWindow* parent);
// Whether the active pane shows a model that augmentation works on (the base or dual model).
bool CanAugmentInActivePane();
// Installs the program's library and model-file readers and the pane hook of the augmenter.
void InstallAugmentHooks();
