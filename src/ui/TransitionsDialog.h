#pragma once

#include "ui/LiveDialog.h"

#include <string>
#include <vector>

class HtmlRichEdit;
class MultiColumnCombo;
class wxButton;
class wxChoice;
class wxComboBox;
class wxStaticBox;
struct TransitionSettings;

// Options > Transition Options... and the tour pane's "Transition Options...": the method, duration
// and style values of the transition occasions, of several at once, or of the selected tour events,
// and the set-ups that load a whole occasion table. It stays open while models keep changing; one at
// a time, owned by the call of ShowTransitionsDialog that opened it.
class TransitionsDialog : public LiveDialog
{
public:
    // The occasion list's last entry: the occasions chosen by ticking.
    static constexpr int kMultipleOccasions = 13;
    // The value boxes in order: duration, Shrink & Grow spin, Sideways angle and spin, Orbit tilt,
    // orbits and spin, explosion size and Explode/Implode spin.
    static constexpr int kValueBoxes = 9;

    explicit TransitionsDialog(wxWindow* parent);
    ~TransitionsDialog() override;
    bool Destroy() override;

    static TransitionsDialog* GetOpen() { return sOpen; }

    // The occasion choice (0-12, or kMultipleOccasions), shown again.
    void SelectOccasion(int occasion);
    int GetOccasionChoice() const { return mOccasionChoice; }
    // Gathers the edited records and shows their method and values, then enables the controls.
    void ShowTransitionValues();
    const std::vector<TransitionSettings*>& EditedRecords() const { return mRecords; }
    // The edit includes the selected tour events (and is not being shown right now).
    bool EditsTourEvents() const;

    // The set-up buttons, on the name in the set-up box.
    void LoadSetup();
    void SaveSetup();
    void DeleteSetup();
    // The set-up list again from the built-in names and the set-up folder.
    void FillSetupList();

    // What the user picked or typed: applied to every edited record, then everything shown again.
    void MethodChosen();
    void ValueEntered(int box);
    // The text of a value box changed while typed into.
    void ValueTyped(int box);

    wxComboBox* SetupBox() const { return mSetup; }
    wxButton* LoadButton() const { return mLoad; }
    wxButton* SaveButton() const { return mSave; }
    wxButton* DeleteButton() const { return mDelete; }
    wxChoice* OccasionList() const { return mOccasion; }
    HtmlRichEdit* Description() const { return mDescription; }
    wxChoice* MethodList() const { return mMethod; }
    MultiColumnCombo* ValueBox(int box) const { return mValues[box]; }

private:
    void OccasionChosen();
    void GatherRecords();
    void ShowMethod();
    void ShowValueBox(int box);
    void EnableControls();
    // Stores a value box's text in every edited record; false when the text says nothing to store.
    bool StoreValueText(int box, const std::string& text);
    void RefreshTour();

    wxComboBox* mSetup = nullptr;
    wxButton* mLoad = nullptr;
    wxButton* mSave = nullptr;
    wxButton* mDelete = nullptr;
    wxChoice* mOccasion = nullptr;
    HtmlRichEdit* mDescription = nullptr;
    wxChoice* mMethod = nullptr;
    MultiColumnCombo* mValues[kValueBoxes] = {};
    wxStaticBox* mGroups[4] = {};

    int mOccasionChoice = 0;
    std::vector<TransitionSettings*> mRecords;
    bool mIncludesDefault = false;
    bool mIncludesTour = false;
    // The box being typed into keeps its text while the rest is shown again.
    MultiColumnCombo* mTyping = nullptr;
    bool mShowing = false;

    static TransitionsDialog* sOpen;
};

// Opens the dialog on an occasion (0-13; -1 keeps the one chosen last) and runs it until it is
// closed; with the dialog open, only selects the occasion on it.
void ShowTransitionsDialog(int occasion);
// Shows the values again when the open dialog edits tour events: the tour pane calls it when its
// selection or an event's transition changes.
void RefreshTransitionsDialog();
// The occasions chosen for "<Multiple occasions...>"; empty until the user ticks some.
std::vector<int>& TransitionsDialogMultipleOccasions();
// Frees what the dialog keeps between openings (the main window's shut-down).
void FreeTransitionsDialogBuffers();
