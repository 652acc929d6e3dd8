#include "ui/ToolBarCombos.h"

#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "document/SubSymmetryUndo.h"
#include "document/UndoList.h"
#include "kernel/StatusText.h"
#include "kernel/UndoKinds.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryBrowsing.h"
#include "library/LibraryCategory.h"
#include "library/LibraryCountFilter.h"
#include "library/LibraryEntry.h"
#include "library/LibraryFileNames.h"
#include "library/LibraryLookup.h"
#include "library/LibraryParameter.h"
#include "library/LibrarySearchResult.h"
#include "model/Poly.h"
#include "model/SymDescriptor.h"
#include "model/SymGroup.h"
#include "platform/DialogUtils.h"
#include "platform/GLCanvasWindow.h"
#include "platform/MainWindow.h"
#include "platform/MultiColumnCombo.h"
#include "platform/WxSupport.h"
#include "render/NewView.h"
#include "render/OpenGLView.h"
#include "ui/PolyhedraDialog.h"
#include "view/PolyView.h"

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/odcombo.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>

namespace
{
bool gListOpen = false;
wxAcceleratorTable gSavedAccelerators;

constexpr const char* kUnknownCategory = "<Unknown Category>";
constexpr const char* kUnknownModel = "<Unknown Model>";

// Widths in average characters and open lists in lines of the default GUI font.
struct ComboSize
{
    int chars;
    int lines;
};
constexpr ComboSize kCategorySize{29, 28};
constexpr ComboSize kModelSize{56, 28};
constexpr ComboSize kSymbolsSize{32, 40};
constexpr ComboSize kRotationalSize{20, 40};
constexpr ComboSize kReflectiveSize{25, 40};
// Where the symbols list's second and third columns start.
constexpr int kSymbolsColumn2 = 40;
constexpr int kSymbolsColumn3 = 84;

// The search result the shown model came from. Undo, a construction or another file put a model of
// their own in its place: the result stays current for Next and Previous, but the boxes name the
// model shown.
const LibrarySearchResult* ShownSearchResult()
{
    const CPolyDoc* document = GetPolyDoc();
    return document && document->ShownModelIsCurrentSearchResult() ? GetCurrentSearchResult() : nullptr;
}

const LibraryEntry* CurrentEntry()
{
    const Poly* poly = GetCurrentPoly();
    return poly ? poly->mLibraryEntry : nullptr;
}

// The group whose subgroups the lists offer: the full group, also while a subgroup is applied,
// as the subgroup choices count through its subgroups.
const SymGroup* FullGroup(const Poly* poly)
{
    if (!poly)
        return nullptr;
    return poly->mFullGroup ? poly->mFullGroup.get() : poly->GetSymGroup();
}

void SizeCombo(wxWindow* combo, const ComboSize& size)
{
    wxClientDC dc(combo);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxFontMetrics metrics = dc.GetFontMetrics();
    combo->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    combo->SetMinSize(wxSize(size.chars * std::max(1, metrics.averageWidth), -1));
    combo->SetSize(combo->GetMinSize().x, -1);
    if (auto* drop = dynamic_cast<wxOwnerDrawnComboBox*>(combo))
        drop->SetPopupMaxHeight(size.lines * (metrics.height + metrics.externalLeading));
}

wxOwnerDrawnComboBox* MakeTextCombo(wxWindow* parent, const ComboSize& size)
{
    auto* combo = new wxOwnerDrawnComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                           nullptr, wxCB_READONLY);
    SizeCombo(combo, size);
    return combo;
}

void SetSingleEntry(wxOwnerDrawnComboBox* combo, const std::string& text)
{
    combo->Clear();
    combo->Append(wxString::FromUTF8(text));
    combo->SetSelection(0);
}

// The category name indented with one "- " per level.
std::string IndentedCategoryName(int category)
{
    std::string text;
    for (int i = 0; i < GetLibraryCategoryDepth(category); ++i)
        text += "- ";
    const char* name = GetLibraryCategoryName(category);
    return text + (name ? name : "");
}

std::string ShownModelName()
{
    if (const LibrarySearchResult* result = ShownSearchResult())
    {
        const LibraryEntry* entry = result->mEntry;
        if (entry && (entry->mFlags & LibraryEntry::kFileEntry))
        {
            std::string name = GetLibraryFileDisplayName(entry->mName);
            StripModelFileExtension(name);
            ToSlashNames(name);
            return name;
        }
        if (result->mDual)
            return LibraryEntry::GetDualFirstName(entry);
        return entry && entry->mName ? entry->mName : "";
    }
    if (const LibraryEntry* entry = CurrentEntry(); entry && entry->mName)
        return entry->mName;
    return kUnknownModel;
}

void TakeAcceleratorsAway()
{
    wxFrame* frame = GetMainFrame();
    if (gListOpen || !frame)
        return;
    gListOpen = true;
    if (const wxAcceleratorTable* table = frame->GetAcceleratorTable())
        gSavedAccelerators = *table;
    frame->SetAcceleratorTable(wxNullAcceleratorTable);
}

void GiveAcceleratorsBack()
{
    if (!gListOpen)
        return;
    gListOpen = false;
    if (wxFrame* frame = GetMainFrame())
        frame->SetAcceleratorTable(gSavedAccelerators);
    gSavedAccelerators = wxNullAcceleratorTable;
}

// Keys typed further apart than this start a new name, as in any list.
constexpr long long kTypingPauseMs = 1000;

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RedrawAllViews()
{
    NewView::InvalidateAll(false, true);
}

// What the Polyhedron List reads in a text beyond the start of a name: other and dual names,
// initials, configurations, Wythoff symbols and index numbers. The chooser's count ranges belong to
// the chooser: set aside for the lookup.
struct TypedLookup
{
    LibraryEntry* entry = nullptr;
    bool recognised = false;
    bool dual = false;
};

TypedLookup LookUpTypedText(const std::string& text)
{
    LibraryCountFilter& filter = GetLibraryCountFilter();
    const LibraryCountFilter kept = filter;
    filter.Reset();
    TypedLookup lookup;
    lookup.entry = FindLibraryEntry(text.c_str(), &lookup.recognised, false, &lookup.dual);
    filter = kept;
    // A model file's row is a path nobody types.
    if (lookup.entry && (lookup.entry->mFlags & LibraryEntry::kFileEntry))
        lookup.entry = nullptr;
    return lookup;
}

bool IsConfigurationText(const std::string& text)
{
    return text.find_first_of(".,") != std::string::npos && text.find('*') == std::string::npos;
}
}  // namespace

bool IsToolBarListOpen()
{
    return gListOpen;
}

// ---- The Main toolbar ----

MainToolBar::MainToolBar(wxWindow* parent, wxWindow* target) : MainWindowToolBar(parent, target)
{
}

bool MainToolBar::AddCombos()
{
    mCategory = MakeTextCombo(this, kCategorySize);
    mModel = MakeTextCombo(this, kModelSize);
    if (!mCategory || !mModel)
        return false;
    mCategory->SetToolTip("Library category");
    mModel->SetToolTip("Library model");
    for (wxOwnerDrawnComboBox* combo : {mCategory, mModel})
    {
        combo->Bind(wxEVT_COMBOBOX_DROPDOWN, &MainToolBar::OnDropDownList, this);
        combo->Bind(wxEVT_COMBOBOX_CLOSEUP, &MainToolBar::OnCloseUpList, this);
    }
    mCategory->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { OnCategorySelected(event.GetSelection()); });
    mModel->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { OnModelSelected(event.GetSelection()); });
    // Ahead of the list's own typing, which opened a model at every key.
    mModel->Bind(wxEVT_CHAR, &MainToolBar::OnModelChar, this);
    mModel->Bind(wxEVT_KEY_DOWN, &MainToolBar::OnModelKeyDown, this);
    mTypingPause.SetOwner(this);
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent&) {
            if (mModel && !mModel->IsPopupShown())
                OpenTypedModel();
        },
        mTypingPause.GetId());
    ShowCurrentCategory();
    ShowCurrentModel();
    return true;
}

void MainToolBar::AddNextCombo()
{
    wxOwnerDrawnComboBox* combo = mNextCombo == 0 ? mCategory : mNextCombo == 1 ? mModel : nullptr;
    if (combo)
        AddControl(combo);
    ++mNextCombo;
}

void MainToolBar::OnDropDownList(wxCommandEvent& event)
{
    TakeAcceleratorsAway();
    // A tour step would change the model under the open list.
    if (CPolyDoc* document = GetPolyDoc())
        document->StopTour();
    if (event.GetEventObject() == mCategory)
    {
        FillCategoryList(false);
        FitComboDropWidth(mCategory);
    }
    else
    {
        FillModelList();
        FitComboDropWidth(mModel);
        // The open list may take the keys itself.
        if (!mPopupKeysBound && mModel->GetPopupControl() && mModel->GetPopupControl()->GetControl())
        {
            mPopupKeysBound = true;
            wxWindow* list = mModel->GetPopupControl()->GetControl();
            list->Bind(wxEVT_CHAR, &MainToolBar::OnModelChar, this);
            list->Bind(wxEVT_KEY_DOWN, &MainToolBar::OnModelKeyDown, this);
        }
    }
}

void MainToolBar::OnCloseUpList(wxCommandEvent& event)
{
    GiveAcceleratorsBack();
    // The closed box is what the user typed in or chose from: the keys stay with it.
    if (auto* combo = dynamic_cast<wxWindow*>(event.GetEventObject()))
        CallAfter([combo] { GiveKeyboardFocus(combo); });
    // A list closed with no typed match waiting shows the current model again, not the last match.
    if (event.GetEventObject() == mModel && mTypedPlace < 0)
        CallAfter([this] { ShowCurrentModel(); });
}

bool MainToolBar::HasUnknownCategoryRow() const
{
    return mCategory && mCategory->GetCount() > 0 && mCategory->GetString(0) == kUnknownCategory;
}

int MainToolBar::CategoryOfRow(int row) const
{
    if (!mCategory || row < 0 || row >= int(mCategory->GetCount()))
        return -1;
    // A closed list's single entry stands for the category it names.
    if (mCategory->GetCount() == 1)
    {
        const std::string text = mCategory->GetString(0).ToStdString(wxConvUTF8);
        for (int c = 0; GetLibraryCategoryName(c); ++c)
            if (IndentedCategoryName(c) == text)
                return c;
        return -1;
    }
    if (HasUnknownCategoryRow())
        --row;
    return row >= 0 && row < mCategoryRows ? row : -1;
}

int MainToolBar::SelectedCategory() const
{
    return mCategory ? CategoryOfRow(mCategory->GetSelection()) : -1;
}

void MainToolBar::ShowCurrentCategory()
{
    if (!mCategory)
        return;
    if (mCategory->IsPopupShown())
    {
        FillCategoryList(true);
        return;
    }
    const LibraryEntry* entry = CurrentEntry();
    if (mCategory->GetCount() > 1)
    {
        const int selected = SelectedCategory();
        if (entry && selected >= 0 && IsInLibraryCategory(entry->mCategory, selected))
        {
            if (HasUnknownCategoryRow())
            {
                const int row = mCategory->GetSelection();
                mCategory->Delete(0);
                mCategory->SetSelection(row - 1);
            }
            return;
        }
    }
    mRowsFilled = 0;
    mCategoryRows = 999999;
    if (ShownSearchResult())
        SetSingleEntry(mCategory, IndentedCategoryName(LibraryEntry::kCategorySearchResults));
    else if (entry)
        SetSingleEntry(mCategory, IndentedCategoryName(entry->mCategory));
    else
        SetSingleEntry(mCategory, kUnknownCategory);
}

void MainToolBar::FillCategoryList(bool force)
{
    if (!mCategory || (!force && mCategory->GetCount() >= 2))
        return;
    const int previous = SelectedCategory();
    const LibraryEntry* entry = CurrentEntry();
    const bool searching = ShownSearchResult() != nullptr;
    mCategory->Clear();
    const bool unknown = !searching && !entry;
    if (unknown)
        mCategory->Append(kUnknownCategory);
    int categories = 0;
    for (int c = 0; GetLibraryCategoryName(c); ++c, ++categories)
        mCategory->Append(wxString::FromUTF8(IndentedCategoryName(c)));
    // The extra libraries are browsed through File > Open and the folder stepping instead: no
    // folder of them ships with the program, so their rows are left out.
    mCategoryRows = categories;
    mRowsFilled = categories;
    int selected = 0;
    if (searching)
        selected = LibraryEntry::kCategorySearchResults;
    else if (entry)
        selected = previous >= 0 && IsInLibraryCategory(entry->mCategory, previous) ? previous : entry->mCategory;
    mCategory->SetSelection(unknown ? 0 : selected);
}

void MainToolBar::OnCategorySelected(int row)
{
    const int category = CategoryOfRow(row);
    if (category < 0)
        return;
    OpenCategoryEntry(category, 0);
}

void MainToolBar::OpenCategoryEntry(int category, int n, bool askParameter)
{
    LibraryEntry* entry = GetLibraryEntryInCategory(category, n, true);
    CPolyDoc* document = GetPolyDoc();
    bool opened = false;
    if (entry && document && (!askParameter || PromptLibraryParameter(entry, CurrentEntry(), true)))
        opened = document->OpenLibraryModel(entry, false, category == LibraryEntry::kCategorySearchResults);
    if (!opened)
    {
        ShowCurrentCategory();
        ShowCurrentModel();
    }
}

void MainToolBar::ShowCurrentModel()
{
    if (!mModel)
        return;
    if (mModel->IsPopupShown())
    {
        FillModelList();
        return;
    }
    mShownModelCategory = -1;
    mModelHasUnknownRow = false;
    SetSingleEntry(mModel, ShownModelName());
}

void MainToolBar::FillModelList()
{
    if (!mModel || !mCategory)
        return;
    const LibraryEntry* entry = CurrentEntry();
    const bool searching = ShownSearchResult() != nullptr;
    const LibraryModelBox box = GetLibraryModelBox(SelectedCategory(), int(mCategory->GetCount()), entry, searching);
    mModel->Clear();
    for (const std::string& line : box.lines)
        mModel->Append(wxString::FromUTF8(line));
    mShownModelCategory = box.shownCategory;
    mModelHasUnknownRow = !entry && !searching;
    mChoiceCategory = mShownModelCategory;
    mChoiceHasUnknownRow = mModelHasUnknownRow;
    mChoiceRows = int(box.lines.size());
    if (!box.lines.empty())
        mModel->SetSelection(std::clamp(box.selection, 0, int(box.lines.size()) - 1));
}

void MainToolBar::OnModelSelected(int row)
{
    // The list sends the choice after it closed, and closing already put the single entry back:
    // the row counts in the list as it was filled.
    const int category = mChoiceCategory;
    const bool unknownRow = mChoiceHasUnknownRow;
    const int rows = mChoiceRows;
    mChoiceCategory = -1;
    if (category < 0 || row < 0 || row >= rows)
        return;
    if (unknownRow)
    {
        if (row == 0)
            return;
        --row;
    }
    FillCategoryList(false);
    OpenCategoryEntry(category, row);
    GiveKeysToActivePane();
}

// A model opened from the box hands the keys back to the pane: its letters are commands again, and a
// letter typed next must not start a name in the box that opens another model after the pause.
void MainToolBar::GiveKeysToActivePane()
{
    CallAfter([] {
        if (auto* pane = dynamic_cast<OpenGLView*>(NewView::GetActiveView()))
            if (wxWindow* canvas = pane->GetCanvas())
                canvas->SetFocus();
    });
}

void MainToolBar::OnModelChar(wxKeyEvent& event)
{
    const wxChar c = event.GetUnicodeKey();
    const bool printable = c >= ' ' && c != 127 && !event.ControlDown() && !event.AltDown();
    if (!printable && !(c == WXK_BACK && !mTyped.empty()))
    {
        event.Skip();
        return;
    }
    TypeInModelBox(wchar_t(c));
}

void MainToolBar::OnModelKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // While a name is being typed Enter is for it: a name that matches nothing opens nothing.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !mTyped.empty())
    {
        OpenTypedModel();
        return;
    }
    // The open list takes a space as a key of its own: within a name it is part of the name.
    if (key == WXK_SPACE && !mTyped.empty() && !event.HasAnyModifiers())
    {
        TypeInModelBox(L' ');
        return;
    }
    if (key == WXK_ESCAPE)
    {
        // The match named in the status bar is no longer waiting for Enter.
        if (mTypedPlace >= 0)
            SetStatusText("%s", "");
        ForgetTyping();
    }
    event.Skip();
}

void MainToolBar::ForgetTyping()
{
    mTypingPause.Stop();
    mTyped.clear();
    mTypedCategory = -1;
    mTypedPlace = -1;
    mTypedDual = false;
    mTypedMember = false;
    mTypedToBuild = false;
}

void MainToolBar::TypeInModelBox(wchar_t c)
{
    if (!mModel || !mCategory)
        return;
    const long long now = NowMs();
    if (now - mTypedAt > kTypingPauseMs)
        mTyped.clear();
    mTypedAt = now;
    if (c == WXK_BACK)
    {
        wxString text = wxString::FromUTF8(mTyped);
        if (!text.empty())
            text.RemoveLast();
        mTyped = text.utf8_string();
    }
    else
        mTyped += wxString(wxUniChar(c)).utf8_string();
    mTypedCategory = -1;
    mTypedPlace = -1;
    mTypedDual = false;
    mTypedMember = false;
    mTypedToBuild = false;
    mTypingPause.Stop();
    if (mTyped.find_first_not_of(' ') == std::string::npos)
        return;

    const LibraryEntry* entry = CurrentEntry();
    LibraryModelBox box =
        GetLibraryModelBox(SelectedCategory(), int(mCategory->GetCount()), entry, ShownSearchResult() != nullptr);
    const bool unknownRow = box.shownCategory != LibraryEntry::kCategorySearchResults && !entry && !box.lines.empty();
    if (unknownRow)
        box.lines.erase(box.lines.begin());
    // The shown category's models first, unless another names the model more wholly.
    TypedMatch inBox = TypedMatch::kNone;
    TypedMatch inLibrary = TypedMatch::kNone;
    const int row = box.shownCategory >= 0 ? FindTypedModelName(box.lines, mTyped, &inBox) : -1;
    int category = -1;
    int place = -1;
    const LibraryEntry* found = FindTypedLibraryEntry(mTyped, category, place, &inLibrary);
    std::string name;
    if (row >= 0 && inBox <= inLibrary)
    {
        mTypedCategory = box.shownCategory;
        mTypedPlace = row;
        name = box.lines[size_t(row)];
    }
    else if (found)
    {
        mTypedCategory = category;
        mTypedPlace = place;
        name = found->mName;
    }
    // No name starts so: the text may be another name, a symbol or a number, as in the chooser.
    if (std::min(inBox, inLibrary) > TypedMatch::kStart)
    {
        const TypedLookup lookup = LookUpTypedText(mTyped);
        if (lookup.entry)
        {
            mTypedCategory = lookup.entry->mCategory;
            mTypedPlace = GetLibraryModelBoxIndex(mTypedCategory, lookup.entry);
            mTypedDual = lookup.dual;
            mTypedMember = (lookup.entry->mFlags & LibraryEntry::kParametricFamily) && IsConfigurationText(mTyped);
            name = lookup.entry->mName ? lookup.entry->mName : "";
            if (mTypedDual)
                name = "Dual of " + name;
        }
        else if (mTypedPlace < 0)
            mTypedToBuild = lookup.recognised || IsConfigurationText(mTyped);
    }
    if (mTypedPlace < 0)
    {
        mTypedCategory = -1;
        if (mModel->IsPopupShown())
        {
            if (auto* list = dynamic_cast<wxVListBoxComboPopup*>(mModel->GetPopupControl()))
                list->SetSelection(wxNOT_FOUND);
            // An earlier match left in the box would name a model that Enter does not open.
            mModel->SetText(wxString::FromUTF8(mTyped));
        }
        // A stellation's number or a configuration is opened or built on Enter only: a pause could
        // come in the middle of typing it.
        if (mTypedToBuild)
        {
            SetStatusText("\"%s\": Enter opens it", mTyped.c_str());
            return;
        }
        SetStatusText("No library model matches \"%s\"", mTyped.c_str());
        wxBell();
        return;
    }
    if (mModel->IsPopupShown())
    {
        // A model of another category is not in the list: no row stays marked as if it were.
        if (mTypedCategory == mShownModelCategory)
            mModel->SetSelection(mTypedPlace + (mModelHasUnknownRow ? 1 : 0));
        else if (auto* list = dynamic_cast<wxVListBoxComboPopup*>(mModel->GetPopupControl()))
            list->SetSelection(wxNOT_FOUND);
        // The box itself names the match, wherever it is.
        mModel->SetText(wxString::FromUTF8(name));
        SetStatusText("%s: Enter opens it", name.c_str());
    }
    else
    {
        SetStatusText("%s", name.c_str());
        mTypingPause.StartOnce(int(kTypingPauseMs));
    }
}

bool MainToolBar::OpenTypedModel()
{
    const int category = mTypedCategory;
    const int place = mTypedPlace;
    const bool dual = mTypedDual;
    const bool member = mTypedMember;
    const std::string toBuild = mTypedToBuild ? mTyped : std::string();
    ForgetTyping();
    if (!mModel)
        return false;
    if (!toBuild.empty())
    {
        if (mModel->IsPopupShown())
            mModel->Dismiss();
        CPolyDoc* document = GetPolyDoc();
        // The lookup tells the user what it could not open or build.
        if (!document || !document->OpenModelByName(toBuild.c_str()))
            return false;
        ShowCurrentCategory();
        ShowCurrentModel();
        GiveKeysToActivePane();
        return true;
    }
    if (category < 0 || place < 0)
        return false;
    CPolyView* paneToTurn = nullptr;
    if (dual && !AskForDualPane(paneToTurn))
        return false;
    if (mModel->IsPopupShown())
        mModel->Dismiss();
    FillCategoryList(false);
    OpenCategoryEntry(category, place, !member);
    if (paneToTurn)
        paneToTurn->SetViewType(kViewTypeDual, false);
    GiveKeysToActivePane();
    return true;
}

const LibraryEntry* MainToolBar::GetTypedModel() const
{
    return mTypedPlace >= 0 ? GetLibraryEntryInCategory(mTypedCategory, mTypedPlace, false) : nullptr;
}

// ---- The Option toolbar ----

OptionToolBar::OptionToolBar(wxWindow* parent, wxWindow* target) : MainWindowToolBar(parent, target)
{
}

bool OptionToolBar::AddCombos()
{
    mSymbols = new MultiColumnCombo(this, wxID_ANY);
    SizeCombo(mSymbols, kSymbolsSize);
    mSymbols->SetColumnLayout(kSymbolsColumn2, kSymbolsColumn3 - kSymbolsColumn2, -1);
    mRotational = MakeTextCombo(this, kRotationalSize);
    mReflective = MakeTextCombo(this, kReflectiveSize);
    if (!mSymbols || !mRotational || !mReflective)
        return false;
    mSymbols->SetToolTip("Symmetry group: Schoenflies, orbifold and Coxeter symbols");
    mRotational->SetToolTip("Rotational symmetry");
    mReflective->SetToolTip("Reflective symmetry");
    for (wxOwnerDrawnComboBox* combo : {static_cast<wxOwnerDrawnComboBox*>(mSymbols), mRotational, mReflective})
    {
        combo->Bind(wxEVT_COMBOBOX_DROPDOWN, &OptionToolBar::OnDropDownList, this);
        combo->Bind(wxEVT_COMBOBOX_CLOSEUP, &OptionToolBar::OnCloseUpList, this);
    }
    mSymbols->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { OnSymbolsSelected(event.GetSelection()); });
    mRotational->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { OnRotationalSelected(event.GetSelection()); });
    mReflective->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) { OnReflectiveSelected(event.GetSelection()); });
    ShowCurrentSymbols();
    ShowCurrentRotational();
    ShowCurrentReflective();
    return true;
}

void OptionToolBar::AddNextCombo()
{
    wxWindow* combo = mNextCombo == 0   ? static_cast<wxWindow*>(mSymbols)
                      : mNextCombo == 1 ? static_cast<wxWindow*>(mRotational)
                      : mNextCombo == 2 ? static_cast<wxWindow*>(mReflective)
                                        : nullptr;
    if (combo)
        AddControl(static_cast<wxControl*>(combo));
    ++mNextCombo;
}

void OptionToolBar::OnDropDownList(wxCommandEvent& event)
{
    TakeAcceleratorsAway();
    const wxObject* combo = event.GetEventObject();
    if (combo == mSymbols)
        FillSymbolsList(false);
    else if (combo == mRotational)
    {
        FillRotationalList(false);
        FitComboDropWidth(mRotational);
    }
    else if (combo == mReflective)
    {
        FillReflectiveList(false);
        FitComboDropWidth(mReflective);
    }
}

void OptionToolBar::OnCloseUpList(wxCommandEvent& /*event*/)
{
    GiveAcceleratorsBack();
}

void OptionToolBar::ShowCurrentSymbols()
{
    const Poly* poly = GetCurrentPoly();
    const SymGroup* group = FullGroup(poly);
    if (!mSymbols)
        return;
    // A model without a 3D group (a 4D model) shows none, rather than the last model's.
    if (!group)
    {
        mSymbols->RemoveAllItems();
        return;
    }
    // An applied subgroup shows as its row of the whole list.
    if (mSymbols->IsPopupShown() || HasSubSymmetry(*poly))
    {
        FillSymbolsList(true);
        return;
    }
    mSymbols->RemoveAllItems();
    mSymbols->AddItem(SymGroup::GetSymbols(group, "\t"));
    mSymbols->SetCurSel(0);
}

void OptionToolBar::ShowCurrentRotational()
{
    const Poly* poly = GetCurrentPoly();
    const SymGroup* group = FullGroup(poly);
    if (!mRotational)
        return;
    // A model without a 3D group (a 4D model) shows none, rather than the last model's.
    if (!group)
    {
        ClearOwnerDrawnCombo(mRotational);
        return;
    }
    if (mRotational->IsPopupShown() || HasSubSymmetry(*poly))
    {
        FillRotationalList(true);
        return;
    }
    SetSingleEntry(mRotational, SymGroup::GetName(group));
}

void OptionToolBar::ShowCurrentReflective()
{
    const Poly* poly = GetCurrentPoly();
    const SymGroup* group = FullGroup(poly);
    if (!mReflective)
        return;
    // A model without a 3D group (a 4D model) shows none, rather than the last model's.
    if (!group)
    {
        ClearOwnerDrawnCombo(mReflective);
        return;
    }
    if (mReflective->IsPopupShown() || HasSubSymmetry(*poly))
    {
        FillReflectiveList(true);
        return;
    }
    SetSingleEntry(mReflective, SymGroup::GetReflectionName(group));
}

void OptionToolBar::FillSymbolsList(bool force)
{
    const Poly* poly = GetCurrentPoly();
    const SymGroup* group = FullGroup(poly);
    if (!mSymbols || !group || (!force && mSymbols->GetItemCount() >= 2))
        return;
    mSymbols->RemoveAllItems();
    SymDescriptor d;
    int rot = 0, refl = 0;
    while (SymGroup::NextSubgroup(group, d, rot, refl))
        mSymbols->AddItem(SymGroup::GetSymbols(&d, "\t"));
    const int row = SymGroup::FindSubgroupIndex(group, poly->mSubgroupChoice[0], poly->mSubgroupChoice[1]);
    mSymbols->SetCurSel(std::max(row, 0));
}

void OptionToolBar::FillRotationalList(bool force)
{
    const Poly* poly = GetCurrentPoly();
    const SymGroup* group = FullGroup(poly);
    if (!mRotational || !group || (!force && mRotational->GetCount() >= 2))
        return;
    mRotational->Clear();
    SymDescriptor d;
    while (SymGroup::NextRotationalSubgroup(group, d))
        mRotational->Append(wxString::FromUTF8(SymGroup::GetRotationalSubgroupName(group, d)));
    const int row = std::clamp(poly->mSubgroupChoice[0], 0, std::max(0, int(mRotational->GetCount()) - 1));
    if (mRotational->GetCount() > 0)
        mRotational->SetSelection(row);
}

void OptionToolBar::FillReflectiveList(bool force)
{
    const Poly* poly = GetCurrentPoly();
    const SymGroup* group = FullGroup(poly);
    if (!mReflective || !mRotational || !group || (!force && mReflective->GetCount() >= 2))
        return;
    // The choices that go with the rotational subgroup the rotational list has selected.
    int rotational = mRotational->GetCount() >= 2 ? mRotational->GetSelection() : poly->mSubgroupChoice[0];
    rotational = std::max(rotational, 0);
    SymDescriptor d;
    if (!SymGroup::GetRotationalSubgroup(group, rotational, d))
        return;
    mReflective->Clear();
    d.mReflection = -1;
    d.mSecondMirrorSet = false;
    while (SymGroup::NextReflectiveSubgroup(group, d))
        mReflective->Append(wxString::FromUTF8(SymGroup::GetReflectiveSubgroupName(group, d)));
    const int row = rotational == poly->mSubgroupChoice[0] ? poly->mSubgroupChoice[1] : 0;
    if (mReflective->GetCount() > 0)
        mReflective->SetSelection(std::clamp(row, 0, int(mReflective->GetCount()) - 1));
}

void OptionToolBar::OnSymbolsSelected(int row)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !FullGroup(poly) || row < 0)
        return;
    AddUndo(kUndoSubSymmetry, false);
    int first = row, second = -1;
    if (!poly->SetSymmetry(first, second))
        DiscardLastUndo();
    ShowSymmetry(poly->mSubgroupChoice[0], poly->mSubgroupChoice[1]);
    RedrawAllViews();
}

void OptionToolBar::OnRotationalSelected(int row)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !FullGroup(poly) || row < 0)
        return;
    AddUndo(kUndoSubSymmetry, false);
    int first = row, second = 0;
    if (!poly->SetSymmetry(first, second))
        DiscardLastUndo();
    ShowSymmetry(poly->mSubgroupChoice[0], poly->mSubgroupChoice[1]);
    RedrawAllViews();
}

void OptionToolBar::OnReflectiveSelected(int row)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !FullGroup(poly) || row < 0 || !mRotational)
        return;
    AddUndo(kUndoSubSymmetry, false);
    int first = std::max(0, mRotational->GetCount() >= 2 ? mRotational->GetSelection() : poly->mSubgroupChoice[0]);
    int second = row;
    if (!poly->SetSymmetry(first, second))
        DiscardLastUndo();
    ShowSymmetry(poly->mSubgroupChoice[0], poly->mSubgroupChoice[1]);
    RedrawAllViews();
}

void OptionToolBar::ShowSymmetry(int rotational, int reflective)
{
    const Poly* poly = GetCurrentPoly();
    if (!poly || !FullGroup(poly))
    {
        ShowCurrentSymbols();
        ShowCurrentRotational();
        ShowCurrentReflective();
        return;
    }
    if (rotational <= 0 && reflective <= 0)
    {
        // The full group: each box its closed single entry.
        if (mSymbols)
            mSymbols->RemoveAllItems();
        if (mRotational)
            mRotational->Clear();
        if (mReflective)
            mReflective->Clear();
        ShowCurrentSymbols();
        ShowCurrentRotational();
        ShowCurrentReflective();
        return;
    }
    FillSymbolsList(true);
    FillRotationalList(true);
    if (mRotational && rotational >= 0 && rotational < int(mRotational->GetCount()))
        mRotational->SetSelection(rotational);
    FillReflectiveList(true);
    if (mReflective && reflective >= 0 && reflective < int(mReflective->GetCount()))
        mReflective->SetSelection(reflective);
}

void OptionToolBar::SetSymmetry(int rotational, int reflective, bool refill)
{
    Poly* poly = GetCurrentPoly();
    if (!poly || !FullGroup(poly))
        return;
    if (refill || rotational > 0 || reflective > 0)
    {
        FillSymbolsList(true);
        FillRotationalList(true);
    }
    int first = rotational, second = reflective;
    poly->SetSymmetry(first, second);
    ShowSymmetry(poly->mSubgroupChoice[0], poly->mSubgroupChoice[1]);
}
