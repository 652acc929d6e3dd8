#pragma once

#include "ui/ToolBarDropDowns.h"

#include <wx/accel.h>
#include <wx/timer.h>

#include <string>
#include <vector>

class MultiColumnCombo;
struct LibraryEntry;
class wxCommandEvent;
class wxKeyEvent;
class wxOwnerDrawnComboBox;

// Keys typed while a toolbar list is open select in the list: the main window's accelerators are
// taken away meanwhile (and its plain letter keys asked to wait).
bool IsToolBarListOpen();

// The Main toolbar: the library's categories and the models of the chosen one.
class MainToolBar : public MainWindowToolBar
{
public:
    MainToolBar(wxWindow* parent, wxWindow* target);
    bool AddCombos() override;
    void AddNextCombo() override;

    // Closed: the current model's category, or its model, as the single entry.
    void ShowCurrentCategory();
    void ShowCurrentModel();
    // Open: every category in tree order; without force nothing when the list holds two or more.
    void FillCategoryList(bool force);
    void FillModelList();
    // What choosing a row does.
    void OnCategorySelected(int row);
    void OnModelSelected(int row);

    // Typing in the model box: each character narrows the name sought; an open list marks the
    // model found, and Enter (or, in the closed box, a pause) opens it.
    void TypeInModelBox(wchar_t c);
    // Opens the model the typing found; false when there is none.
    bool OpenTypedModel();
    void GiveKeysToActivePane();
    // The entry the typing names so far; null for none.
    const LibraryEntry* GetTypedModel() const;

    wxOwnerDrawnComboBox* GetCategoryCombo() const { return mCategory; }
    wxOwnerDrawnComboBox* GetModelCombo() const { return mModel; }

private:
    // The category of a row of the category list; -1 for none or the unknown row.
    int CategoryOfRow(int row) const;
    int SelectedCategory() const;
    bool HasUnknownCategoryRow() const;
    // askParameter: a family row asks for its member, unless the typed text already named it.
    void OpenCategoryEntry(int category, int n, bool askParameter = true);
    void OnDropDownList(wxCommandEvent& event);
    void OnCloseUpList(wxCommandEvent& event);
    void OnModelChar(wxKeyEvent& event);
    void OnModelKeyDown(wxKeyEvent& event);
    void ForgetTyping();

    wxOwnerDrawnComboBox* mCategory = nullptr;
    wxOwnerDrawnComboBox* mModel = nullptr;
    // The typed text, when it was last added to, and the model it names (category and place).
    std::string mTyped;
    long long mTypedAt = 0;
    int mTypedCategory = -1;
    int mTypedPlace = -1;
    // The typed text names the model's dual, or a family member by its configuration; or it names
    // no row but Enter may still open or build it (a stellation's number, a configuration).
    bool mTypedDual = false;
    bool mTypedMember = false;
    bool mTypedToBuild = false;
    wxTimer mTypingPause;
    bool mPopupKeysBound = false;
    int mNextCombo = 0;
    int mRowsFilled = 0;
    int mCategoryRows = 999999;
    int mShownModelCategory = -1;
    bool mModelHasUnknownRow = false;
    // The list a choice was made from, kept past its closing: its category, unknown row and length.
    int mChoiceCategory = -1;
    bool mChoiceHasUnknownRow = false;
    int mChoiceRows = 0;
};

// The Option toolbar: the current model's symmetry group and subgroups, by symbols, by rotation
// group and by reflection kind.
class OptionToolBar : public MainWindowToolBar
{
public:
    OptionToolBar(wxWindow* parent, wxWindow* target);
    bool AddCombos() override;
    void AddNextCombo() override;

    void ShowCurrentSymbols();
    void ShowCurrentRotational();
    void ShowCurrentReflective();
    void FillSymbolsList(bool force);
    void FillRotationalList(bool force);
    void FillReflectiveList(bool force);
    // Each applies a subgroup as one undo step.
    void OnSymbolsSelected(int row);
    void OnRotationalSelected(int row);
    void OnReflectiveSelected(int row);
    // Selects the pair in the three lists and applies it to the model; refill forces the lists
    // to be filled again.
    void SetSymmetry(int rotational, int reflective, bool refill);
    // Selects the pair without applying it.
    void ShowSymmetry(int rotational, int reflective);

    MultiColumnCombo* GetSymbolsCombo() const { return mSymbols; }
    wxOwnerDrawnComboBox* GetRotationalCombo() const { return mRotational; }
    wxOwnerDrawnComboBox* GetReflectiveCombo() const { return mReflective; }

private:
    void OnDropDownList(wxCommandEvent& event);
    void OnCloseUpList(wxCommandEvent& event);

    MultiColumnCombo* mSymbols = nullptr;
    wxOwnerDrawnComboBox* mRotational = nullptr;
    wxOwnerDrawnComboBox* mReflective = nullptr;
    int mNextCombo = 0;
};
