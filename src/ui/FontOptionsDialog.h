#pragma once

#include "kernel/FontSetup.h"

#include <wx/dialog.h>

class ColorButton;
class FontComboBox;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;
class wxToggleButton;

// Font Options: edits the program's text settings (font, glyph resolution, size and what it is
// proportional to, colour, and how face, edge and vertex texts are placed), and loads, saves and
// deletes named set-ups. The settings are edited in a working copy; Apply and OK put it in force.
class FontOptionsDialog : public wxDialog
{
public:
    // The entity radios.
    static constexpr int kFaces = 0;
    static constexpr int kEdges = 1;
    static constexpr int kVertices = 2;
    static constexpr int kAll = 3;
    // The orientation box's entry that leaves each entity's orientation as it is.
    static constexpr int kDiffering = 4;

    explicit FontOptionsDialog(wxWindow* parent);
    ~FontOptionsDialog() override;

    // What a click on the entity radio, a choice of size mode, the auto-colour toggle and the
    // colour button do.
    void ChooseEntity(int entity);
    void ChooseSizeMode(int mode);
    void SetAutoColor(bool on);
    void PickTextColor();
    // The buttons; false (with the user told) when refused or cancelled.
    bool Load();
    bool Save();
    bool Delete();
    void Apply();

    // The controls into the working copy under the entity choice in force, and back.
    void ReadControls();
    void ShowWorking();

    int GetEntity() const { return mEntity; }
    const FontSetup& GetWorking() const { return mWork; }
    wxComboBox* GetSetupBox() const { return mSetupName; }
    FontComboBox* GetFontBox() const { return mFont; }
    wxTextCtrl* GetSizeBox() const { return mSize; }
    wxSpinCtrl* GetResolutionBox() const { return mResolution; }
    wxChoice* GetOrientationBox() const { return mOrientation; }
    // 0 keep upright, 1 keep left-to-right; the three-state pair while all entities are chosen.
    wxCheckBox* GetKeepBox(int which) const;
    ColorButton* GetColorButton() const { return mColor; }

private:
    void FillSetupNames();
    uint32_t AutomaticColor(uint32_t otherwise) const;
    void OnOK(wxCommandEvent& event);

    FontSetup mWork;
    int mEntity = kFaces;
    wxComboBox* mSetupName = nullptr;
    FontComboBox* mFont = nullptr;
    wxSpinCtrl* mResolution = nullptr;
    wxTextCtrl* mSize = nullptr;
    wxChoice* mSizeMode = nullptr;
    ColorButton* mColor = nullptr;
    wxToggleButton* mAutoColor = nullptr;
    wxRadioButton* mEntityRadio[4] = {};
    wxChoice* mOrientation = nullptr;
    // [two-state, three-state][keep upright, keep left-to-right]; one pair is shown.
    wxCheckBox* mKeep[2][2] = {};
};

// Runs the dialog (tests answer it instead): true on OK.
using FontOptionsRunner = bool (*)(FontOptionsDialog& dialog);
FontOptionsRunner SetFontOptionsRunner(FontOptionsRunner runner);
// Edit > Text Options...: the dialog, then every pane redrawn when OK put the settings in force.
bool RunFontOptions(wxWindow* parent);
