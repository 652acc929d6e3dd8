/*
 * Edits the transition settings of one occasion, of several at once, or of the selected tour
 * events, writing straight into the live records with no step to confirm or cancel. A choice of
 * occasion makes GatherRecords collect pointers to the affected TransitionSettings; the showing
 * methods then fill the controls from what those records agree on, and an edit writes one value to
 * all of them before the controls are filled again. Two pieces of state steer this: mShowing marks
 * changes the dialog makes itself, and mTyping names the box whose unfinished text must not be
 * overwritten. Named set-ups are loaded, saved and deleted through the same window.
 */
#include "ui/TransitionsDialog.h"

#include "document/TourEvent.h"
#include "document/TourPane.h"
#include "kernel/Messages.h"
#include "kernel/Paths.h"
#include "kernel/SpecialFolders.h"
#include "kernel/Strings.h"
#include "kernel/TransitionSettings.h"
#include "kernel/TransitionSetups.h"
#include "platform/HtmlRichEdit.h"
#include "platform/MainWindow.h"
#include "platform/MultiColumnCombo.h"
#include "platform/SelectItemDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

// Set at the end of the constructor and cleared by Destroy or the destructor, so that
// ShowTransitionsDialog reuses an open dialog instead of making a second.
TransitionsDialog* TransitionsDialog::sOpen = nullptr;

namespace
{
// Outlives the dialog: Destroy writes it and the next constructor starts from it.
int gRememberedOccasion = 0;
int gTransitionsDialogPosition[2] = {-1, -1};
// Indices into kOccasionNames for the multiple choice, kept between openings; the tour occasion
// may be among them.
std::vector<int> gMultipleOccasions;

// The order is fixed: a name's position is its index in the table from GetTransitionOccasions.
// Entry 1 is the exception, as GatherRecords puts the selected tour events in its place.
const char* const kOccasionNames[kTransitionOccasionCount] = {
    "Default",
    "Selected tour events",
    "Start-up",
    "Load built-in model",
    "Load from file",
    "Load from memory slot",
    "Create new model",
    "Add base to dual/mirror/memory",
    "Convex hull/core",
    "Zonohedrify",
    "Create geodesic sphere",
    "Create Waterman polyhedron",
    "Create faceting",
};
constexpr const char* kMultipleText = "<Multiple occasions...>";
// This text and the next are compared as well as shown: the method list and the value boxes
// recognise these choices by their wording.
constexpr const char* kUseDefault = "<Use default>";
constexpr const char* kNoChange = "<No change>";
constexpr const char* kNoEventsWarning = "<b><font color=#c00000>Warning:</font> No tour events selected.</b>";
constexpr int kTourOccasion = 1;

const char* OccasionDescription(int occasion)
{
    switch (occasion)
    {
    case 0:
        return "Default values, for transition occasions which don't specify otherwise.";
    case 1:
        return "<b>Inverse transition</b> will be done when stepping to previous event in tour.";
    case 2:
        return "This transition only occurs when first starting the program.";
    case 3:
        return "<b>Inverse transition</b> will be done when stepping to previous built-in polyhedron.";
    case 4:
        return "<b>Inverse transition</b> will be done when stepping to previous file in folder.";
    case 6:
        return "E.g. Create block, torus, 4D prism, duoprism, antiduoprism.";
    case 8:
        return "<b>Inverse transition</b> will be done when creating convex core.";
    case 11:
        return "<b>Inverse transition</b> will be done when stepping to previous Waterman polyhedron.";
    default:
        return "";
    }
}

// Indexed by box number. The same numbers are used in the constructor's addBox calls and tooltips,
// in BoxDecimals, in BoxServesType and in the grouping in EnableControls, so a reordering must
// reach all of them.
double TransitionSettings::*const kBoxValues[TransitionsDialog::kValueBoxes] = {
    &TransitionSettings::duration,   &TransitionSettings::shrinkSpin, &TransitionSettings::sidewaysAngle,
    &TransitionSettings::sidewaysSpin, &TransitionSettings::orbitTilt, &TransitionSettings::orbitCount,
    &TransitionSettings::orbitSpin,  &TransitionSettings::explosionSize, &TransitionSettings::explodeSpin,
};

int BoxDecimals(int box)
{
    // The two angles.
    return box == 2 || box == 4 ? 1 : 2;
}

// Whether a value box matters for a transition type.
bool BoxServesType(int box, int type)
{
    switch (box)
    {
    case 0:
        return type != TransitionSettings::kTypeNone;
    case 1:
        return type == TransitionSettings::kTypeRandom || type == TransitionSettings::kTypeShrinkGrow;
    case 2:
    case 3:
        return type == TransitionSettings::kTypeRandom || type == TransitionSettings::kTypeSideways;
    case 4:
    case 5:
    case 6:
        return type == TransitionSettings::kTypeRandom || type == TransitionSettings::kTypeOrbit;
    // Boxes 7 and 8, explosion size and its spin.
    default:
        return type == TransitionSettings::kTypeRandom || type == TransitionSettings::kTypeExplodeGrow ||
               type == TransitionSettings::kTypeShrinkImplode || type == TransitionSettings::kTypeExplodeImplode;
    }
}

std::string TrimmedText(const wxString& text)
{
    std::string s = text.utf8_string();
    const size_t first = s.find_first_not_of(" \t");
    // Text of nothing but blanks gives an empty string, which StoreValueText refuses. Otherwise "
    // 1.5 " has first = 1 and its last kept character at 3, so three characters are copied: "1.5".
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A finite number taking the whole text.
bool ParseValue(const std::string& text, double& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it after success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    value = std::strtod(start, &end);
    // Each test stops a different input: no digits at all, trailing text as in "1.5s", a number
    // out of range, and the words "inf" and "nan", which strtod accepts. On failure value may
    // already have been overwritten.
    return end != start && *end == '\0' && errno == 0 && std::isfinite(value);
}

// Builds the path of a set-up's file in the application data folder. Saving passes
// kSpecialFileCreate, loading and deleting pass 0; the path is to be used only when ok comes back
// true.
std::string SetupFolderFile(const std::string& name, int flags, bool& ok, bool& existed)
{
    std::string path;
    existed = false;
    ok = GetSpecialFolderFile(path, kSpecialFolderAppData, kTransitionSetupFolder,
                              TransitionSetupFileName(name).c_str(), flags, &existed);
    return path;
}
}  // namespace

TransitionsDialog::TransitionsDialog(wxWindow* parent) : LiveDialog(parent, "Transitions")
{
    RememberPositionIn(gTransitionsDialogPosition);
    mOccasionChoice = gRememberedOccasion;
    // The list of several occasions can have been emptied since the last opening, which would
    // leave nothing to edit, so the Default occasion is taken instead.
    if (mOccasionChoice == kMultipleOccasions && gMultipleOccasions.empty())
        mOccasionChoice = 0;

    const int boxWidth = ConvertDialogToPixels(wxSize(75, 0)).x;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* setupRow = new wxBoxSizer(wxHORIZONTAL);
    setupRow->Add(new wxStaticText(this, wxID_ANY, "Setup"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    mSetup = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                            wxSize(ConvertDialogToPixels(wxSize(120, 0)).x, -1), 0, nullptr, wxTE_PROCESS_ENTER);
    setupRow->Add(mSetup, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    mLoad = new wxButton(this, wxID_ANY, "Load", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    mSave = new wxButton(this, wxID_ANY, "Save", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    mDelete = new wxButton(this, wxID_ANY, "Delete", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    for (wxButton* b : {mLoad, mSave, mDelete})
        setupRow->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    top->Add(setupRow, 0, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* occasionRow = new wxBoxSizer(wxHORIZONTAL);
    occasionRow->Add(new wxStaticText(this, wxID_ANY, "Occasion"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    mOccasion = new wxChoice(this, wxID_ANY);
    for (const char* name : kOccasionNames)
        mOccasion->Append(name);
    // Added after all the names, so that its index is the one compared with kMultipleOccasions.
    mOccasion->Append(kMultipleText);
    occasionRow->Add(mOccasion, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(occasionRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    mDescription = new HtmlRichEdit(this, wxID_ANY, wxDefaultPosition,
                                    wxSize(-1, ConvertDialogToPixels(wxSize(0, 18)).y));
    top->Add(mDescription, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);

    // A label and its box in a grid of two columns.
    auto addBox = [&](wxWindow* parent, wxFlexGridSizer* grid, const char* label, int box) {
        // The label must be created directly before its box under the same parent: EnableControls
        // finds it as the box's previous sibling. A window created between the two would be greyed
        // in its place.
        grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        mValues[box] = new MultiColumnCombo(parent, wxID_ANY, wxDefaultPosition, wxSize(boxWidth, -1),
                                            wxTE_PROCESS_ENTER);
        grid->Add(mValues[box], 0, wxALIGN_CENTER_VERTICAL);
    };
    auto addGroup = [&](int group, const char* title, std::initializer_list<std::pair<const char*, int>> boxes) {
        auto* sizer = new wxStaticBoxSizer(wxVERTICAL, this, title);
        // The static box is also the parent of the labels and boxes inside it, so disabling a
        // group disables its contents too.
        mGroups[group] = sizer->GetStaticBox();
        auto* grid = new wxFlexGridSizer(2, 4, 6);
        for (const auto& [label, box] : boxes)
            addBox(mGroups[group], grid, label, box);
        sizer->Add(grid, 0, wxALL, 4);
        return sizer;
    };

    auto* methodGrid = new wxFlexGridSizer(3, 4, 6);
    // Created directly before the method list for the same sibling lookup.
    methodGrid->Add(new wxStaticText(this, wxID_ANY, "Method"), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    mMethod = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(boxWidth, -1));
    methodGrid->Add(mMethod, 0, wxALIGN_CENTER_VERTICAL);
    methodGrid->AddSpacer(1);
    addBox(this, methodGrid, "Duration", 0);
    // Must be the next window created after the duration box, since EnableControls reaches it
    // through GetNextSibling.
    methodGrid->Add(new wxStaticText(this, wxID_ANY, "seconds"), 0, wxALIGN_CENTER_VERTICAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    // Group numbers follow the mapping in EnableControls, not the layout: the left column holds 0
    // and 2, the right column 1 and 3. The doubled ampersand shows as a single one.
    left->Add(addGroup(0, "Shrink && Grow", {{"Fade-out spin", 1}}), 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(addGroup(2, "Orbit", {{"Tilt angle", 4}, {"Number of orbits", 5}, {"Fade-out spin", 6}}), 0,
              wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(addGroup(1, "Sideways", {{"Angle", 2}, {"Fade-out spin", 3}}), 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(addGroup(3, "Explode/Implode", {{"Explosion size", 7}, {"Fade-out spin", 8}}), 0, wxEXPAND);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    groups->Add(left, 0, wxRIGHT, 8);
    groups->Add(right, 0);

    top->Add(methodGrid, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(groups, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* close = new wxButton(this, wxID_OK, "Close");

    mSetup->SetToolTip("The name of a set-up: every occasion's transition kept together in one file");
    mLoad->SetToolTip("Load the set-up named in the box");
    mSave->SetToolTip("Save every occasion's transition under the name in the box");
    mDelete->SetToolTip("Delete the set-up named in the box");
    mOccasion->SetToolTip("When the transition plays: what you edit below applies to this occasion");
    mMethod->SetToolTip("The kind of transition");
    const char* const spin = "How fast the model spins about its upright axis as it leaves and arrives: the value "
                             "times 180 degrees each second (0: no spin)";
    const char* const valueTips[kValueBoxes] = {
        "How long the transition takes, in seconds",
        spin,
        "The direction, in degrees, in which the models slide out and in",
        spin,
        "How far the circle the models travel on is tilted",
        "How many times the models go round the circle",
        spin,
        "How far the faces fly apart before the new model forms: the larger, the further",
        spin};
    for (int box = 0; box < kValueBoxes; ++box)
        mValues[box]->SetToolTip(valueTips[box]);
    close->SetToolTip("Close the dialog; the values are kept as you change them");
    // As the default button, Close would take the Enter key; the name and value boxes are made
    // with wxTE_PROCESS_ENTER so that they receive it themselves.
    close->SetDefault();
    top->Add(close, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);

    mLoad->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadSetup(); });
    mSave->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveSetup(); });
    mDelete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSetup(); });
    // Enter in the name box is no Close.
    mSetup->Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) {});
    mOccasion->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OccasionChosen(); });
    mMethod->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { MethodChosen(); });
    for (int box = 0; box < kValueBoxes; ++box)
    {
        MultiColumnCombo* c = mValues[box];
        // Typing marks the box as unfinished, while Enter, a pick from the list or loss of focus
        // completes the entry.
        c->Bind(wxEVT_TEXT, [this, box](wxCommandEvent&) { ValueTyped(box); });
        c->Bind(wxEVT_TEXT_ENTER, [this, box](wxCommandEvent&) { ValueEntered(box); });
        c->Bind(wxEVT_COMBOBOX, [this, box](wxCommandEvent&) { ValueEntered(box); });
        if (wxWindow* text = c->GetTextCtrl())
            text->Bind(wxEVT_KILL_FOCUS, [this, box](wxFocusEvent& event) {
                // Skip lets the text control do its own focus handling. The value is stored only
                // if this box has unfinished typing, so merely tabbing through the boxes writes
                // nothing.
                event.Skip();
                if (mTyping == mValues[box] && !IsBeingDeleted())
                    ValueEntered(box);
            });
    }

    // From here on the dialog can be found by others; the controls they would fill all exist by
    // now.
    sOpen = this;
    FillSetupList();
    mOccasion->SetSelection(mOccasionChoice);
    ShowTransitionValues();
}

TransitionsDialog::~TransitionsDialog()
{
    // A newer dialog may have registered itself between Destroy and this deferred deletion, and
    // its pointer must stay.
    if (sOpen == this)
        sOpen = nullptr;
}

bool TransitionsDialog::Destroy()
{
    // Deletion waits for the event loop: the next opening must not find this one.
    if (sOpen == this)
    {
        gRememberedOccasion = mOccasionChoice;
        sOpen = nullptr;
    }
    // The records point into the occasion table and into tour events that may go before the
    // deletion happens, so they are dropped at once.
    mRecords.clear();
    return LiveDialog::Destroy();
}

// Switches the dialog from code. An occasion out of range is ignored and the current one stays.
void TransitionsDialog::SelectOccasion(int occasion)
{
    if (occasion < 0 || occasion > kMultipleOccasions)
        return;
    mOccasionChoice = occasion;
    // SetSelection sends no choice event, so the values are shown explicitly below. Clearing
    // mTyping first lets a half-typed box be refilled for the new occasion.
    mOccasion->SetSelection(occasion);
    mTyping = nullptr;
    ShowTransitionValues();
}

void TransitionsDialog::OccasionChosen()
{
    const int chosen = mOccasion->GetSelection();
    if (chosen == kMultipleOccasions)
    {
        std::vector<std::string> names(std::begin(kOccasionNames), std::end(kOccasionNames));
        std::vector<int> result;
        // A result below 1 keeps the earlier list. If that list has entries, the dialog still
        // switches to the multiple choice and edits those occasions.
        if (SelectItemsFromList("Select transition occasions", names, gMultipleOccasions, result) >= 1)
            gMultipleOccasions = result;
        // Without any occasion ticked there is nothing to edit: the previous choice stays.
        if (gMultipleOccasions.empty())
        {
            mOccasion->SetSelection(mOccasionChoice);
            return;
        }
    }
    if (chosen >= 0)
        mOccasionChoice = chosen;
    mTyping = nullptr;
    ShowTransitionValues();
}

// Rebuilds the list of records that an edit writes to and sets the two flags that go with it. With
// occasions 0, 1 and 4 ticked and two tour events selected, it holds table entries 0 and 4
// followed by the two events' transitions, and both flags are true.
void TransitionsDialog::GatherRecords()
{
    mRecords.clear();
    mIncludesDefault = false;
    mIncludesTour = false;
    TransitionSettings* occasions = GetTransitionOccasions();
    bool tour = false;
    auto add = [&](int occasion) {
        if (occasion == kTourOccasion)
            tour = true;
        else if (occasion >= 0 && occasion < kTransitionOccasionCount)
        {
            mRecords.push_back(&occasions[occasion]);
            mIncludesDefault = mIncludesDefault || occasion == 0;
        }
    };
    if (mOccasionChoice == kMultipleOccasions)
        for (int occasion : gMultipleOccasions)
            add(occasion);
    else
        add(mOccasionChoice);
    if (tour)
    {
        // Set even when no event is selected, so that RefreshTransitionsDialog still fills the
        // dialog once a selection appears.
        mIncludesTour = true;
        if (TourPane* pane = GetTourPane())
            for (TourEvent* event : pane->SelectedTourEvents())
                mRecords.push_back(&event->mTransition);
    }
}

void TransitionsDialog::ShowMethod()
{
    mMethod->Clear();
    // The types go in first and in order, so that a list index below kTypeDefault is the type
    // itself. The special entries after them have no fixed index, which is why other methods
    // recognise "use default" by its text.
    for (int type = 0; type < TransitionSettings::kTypeDefault; ++type)
        mMethod->Append(TransitionTypeName(type));
    const int useDefault = mIncludesDefault ? -1 : int(mMethod->Append(kUseDefault));
    // Offered only for two or more records. Types can differ only in that case, so the index is
    // valid wherever it is used below.
    const int noChange = mRecords.size() > 1 ? int(mMethod->Append(kNoChange)) : -1;
    int choice = -1;
    if (!mRecords.empty())
    {
        const int type = mRecords.front()->type;
        const bool same = std::all_of(mRecords.begin(), mRecords.end(),
                                      [type](const TransitionSettings* r) { return r->type == type; });
        if (!same)
            choice = noChange;
        else if (type == TransitionSettings::kTypeDefault)
            choice = useDefault;
        else if (type >= 0 && type < TransitionSettings::kTypeDefault)
            choice = type;
    }
    mMethod->SetSelection(choice);
}

void TransitionsDialog::ShowValueBox(int box)
{
    MultiColumnCombo* c = mValues[box];
    // Refilling the box under the user's hands would replace the unfinished text.
    if (c == mTyping)
        return;
    double TransitionSettings::*member = kBoxValues[box];
    const int decimals = BoxDecimals(box);
    c->RemoveAllItems();
    std::vector<double> set;
    for (const TransitionSettings* r : mRecords)
        if (r->*member != TransitionSettings::kUnset)
            set.push_back(r->*member);
    // Unique drops equal neighbours only, so the values must be sorted first. Records holding 2,
    // unset, 1 and 2 offer 1 and 2.
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    // The tab divides the value from its remark in the list's second column.
    for (double value : set)
        c->AddItem(FormatReal(value, decimals) + "\tCurrent value");
    const double defaultValue = GetTransitionOccasions()[0].*member;
    // Left out when the Default occasion itself is edited, where it would repeat the current
    // value.
    if (mOccasionChoice != 0 && defaultValue != TransitionSettings::kUnset)
        c->AddItem(FormatReal(defaultValue, decimals) + "\tCurrent default");
    if (!mIncludesDefault)
        c->AddItem(kUseDefault);
    std::string text;
    if (!mRecords.empty())
    {
        const double first = mRecords.front()->*member;
        const bool agree = std::all_of(mRecords.begin(), mRecords.end(),
                                       [&](const TransitionSettings* r) { return r->*member == first; });
        // All records must hold exactly the same number, unset included; one differing record
        // gives "no change". Without records the text stays empty.
        if (agree)
            text = first == TransitionSettings::kUnset ? kUseDefault : FormatReal(first, decimals);
        else
        {
            c->AddItem(kNoChange);
            text = kNoChange;
        }
    }
    c->SetValue(wxString::FromUTF8(text));
}

void TransitionsDialog::ShowTransitionValues()
{
    // The earlier state is put back rather than false, so a nested call does not lift the guard of
    // the outer one.
    const bool wasShowing = mShowing;
    mShowing = true;
    GatherRecords();
    std::string description;
    if (mRecords.empty())
        description = kNoEventsWarning;
    else if (mOccasionChoice == kMultipleOccasions)
    {
        // Several occasions are described by their names: 0 and 2 give "Default, Start-up".
        for (int occasion : gMultipleOccasions)
            if (occasion >= 0 && occasion < kTransitionOccasionCount)
                description += (description.empty() ? "" : ", ") + std::string(kOccasionNames[occasion]);
    }
    else
        description = OccasionDescription(mOccasionChoice);
    mDescription->SetHtmlText(description);
    ShowMethod();
    for (int box = 0; box < kValueBoxes; ++box)
        ShowValueBox(box);
    mShowing = wasShowing;
    // Must follow ShowMethod, because it reads the type back from the method list's selection.
    EnableControls();
}

void TransitionsDialog::EnableControls()
{
    const bool any = !mRecords.empty();
    int type = mMethod->GetSelection();
    // An occasion that uses the default is judged by the Default occasion's type: if that is the
    // orbit type, the duration and the three orbit boxes are enabled.
    if (mMethod->GetStringSelection() == kUseDefault)
        type = GetTransitionOccasions()[0].type;
    // The Default occasion's values serve others whose methods may differ, and several occasions
    // may have different methods, so the method does not narrow the boxes here.
    const bool every = mOccasionChoice == 0 || mOccasionChoice == kMultipleOccasions;
    mMethod->Enable(any);
    bool groupOn[4] = {};
    for (int box = 0; box < kValueBoxes; ++box)
    {
        const bool on = any && (every || BoxServesType(box, type));
        mValues[box]->Enable(on);
        // The label before each box goes with it.
        if (wxWindow* label = mValues[box]->GetPrevSibling())
            label->Enable(on);
        // Box 1 belongs to group 0, boxes 2 and 3 to group 1, 4 to 6 to group 2, 7 and 8 to group
        // 3. Box 0 would land in group 1 but stands outside the groups, hence the test below.
        const int group = box == 1 ? 0 : box <= 3 ? 1 : box <= 6 ? 2 : 3;
        if (box > 0)
            groupOn[group] = groupOn[group] || on;
    }
    for (int group = 0; group < 4; ++group)
        mGroups[group]->Enable(groupOn[group]);
    if (wxWindow* label = mMethod->GetPrevSibling())
        label->Enable(any);
    // IsThisEnabled reads the box's own state, whatever the state of its parents.
    if (wxWindow* seconds = mValues[0]->GetNextSibling())
        seconds->Enable(mValues[0]->IsThisEnabled());
}

void TransitionsDialog::RefreshTour()
{
    // Asks for the selection to be kept, since the selected rows decide which events are edited
    // here.
    if (TourPane* pane = GetTourPane())
        pane->RefreshTourPane(true);
}

void TransitionsDialog::MethodChosen()
{
    if (mShowing)
        return;
    const int chosen = mMethod->GetSelection();
    const wxString text = mMethod->GetStringSelection();
    // Stays -1 when "no change" is picked: nothing is stored, and the controls are merely shown
    // again.
    int type = -1;
    if (text == kUseDefault)
        type = TransitionSettings::kTypeDefault;
    else if (chosen >= 0 && chosen < TransitionSettings::kTypeDefault)
        type = chosen;
    if (type >= 0)
    {
        // Tour events may have gone since the records were shown: take them afresh.
        GatherRecords();
        for (TransitionSettings* r : mRecords)
            r->type = type;
    }
    mTyping = nullptr;
    ShowTransitionValues();
    if (type >= 0 && mIncludesTour)
        RefreshTour();
}

// Writes one box's text to all records and returns whether anything was stored. Empty text, "no
// change", anything that is no number and a negative duration are refused, leaving the records
// untouched; "-1" is thus refused for box 0 but accepted for an angle.
bool TransitionsDialog::StoreValueText(int box, const std::string& text)
{
    // Tour events may have gone since the records were shown: take them afresh.
    GatherRecords();
    if (mRecords.empty() || text.empty() || text == kNoChange)
        return false;
    // Remains unset when the text asks for the default, and is then what gets stored.
    double value = TransitionSettings::kUnset;
    if (CompareStringsNoCase(text.c_str(), kUseDefault) == 0)
    {
        // The Default occasion is what the others fall back on: it keeps a value of its own.
        if (mIncludesDefault)
            return false;
    }
    else if (!ParseValue(text, value) || (box == 0 && value < 0.0))
        return false;
    for (TransitionSettings* r : mRecords)
        r->*kBoxValues[box] = value;
    return true;
}

void TransitionsDialog::ValueTyped(int box)
{
    if (mShowing)
        return;
    // Protects this box from ShowValueBox until the entry is completed, also if the tour's refresh
    // leads back to this dialog.
    mTyping = mValues[box];
    // The tour pane's duration column follows the duration as it is typed.
    if (box == 0 && mIncludesTour)
    {
        double value = 0.0;
        const std::string text = TrimmedText(mValues[box]->GetValue());
        // Parsing first keeps "use default" from being stored before it is entered. Typing "1.5"
        // stores 1, then 1 again for "1.", then 1.5.
        if (ParseValue(text, value) && StoreValueText(box, text))
            RefreshTour();
    }
}

void TransitionsDialog::ValueEntered(int box)
{
    if (mShowing)
        return;
    const bool stored = StoreValueText(box, TrimmedText(mValues[box]->GetValue()));
    // Cleared before showing, so that this box is refilled too: an accepted number appears in its
    // standard format, and a refused text gives way to the stored value.
    mTyping = nullptr;
    ShowTransitionValues();
    if (stored && mIncludesTour)
        RefreshTour();
}

void TransitionsDialog::FillSetupList()
{
    // Clear can empty the text as well as the list, so the name is kept and put back at the end.
    const wxString remembered = mSetup->GetValue();
    mSetup->Clear();
    for (int i = 0; i < kBuiltInTransitionSetupCount; ++i)
        mSetup->Append(BuiltInTransitionSetupName(i));
    std::string folder;
    if (GetSpecialFolder(folder, kSpecialFolderAppData, kTransitionSetupFolder, false))
        for (const std::string& file : ListFiles((folder + "/*" + kTransitionSetupExtension).c_str(), 1))
            mSetup->Append(wxString::FromUTF8(TransitionSetupNameOfFile(file)));
    // The comparison respects case. A name not in the list, such as one just deleted, returns as
    // plain text through ChangeValue, which sends no text event.
    const int found = mSetup->FindString(remembered, true);
    if (found != wxNOT_FOUND)
        mSetup->SetSelection(found);
    else
        mSetup->ChangeValue(remembered);
}

void TransitionsDialog::LoadSetup()
{
    const std::string name = TrimmedText(mSetup->GetValue());
    // Built-in names are looked up first, so a file of the same name is not reached.
    const int builtIn = FindBuiltInTransitionSetup(name);
    if (builtIn >= 0)
        ApplyBuiltInTransitionSetup(builtIn);
    else
    {
        bool ok = false;
        bool existed = false;
        const std::string path = SetupFolderFile(name, 0, ok, existed);
        if (!ok || !ReadTransitionSetup(path))
            ErrorMessage("Couldn't load transition set-up '%s'", name.c_str());
    }
    mTyping = nullptr;
    // Shown after a failure as well, so that the controls match whatever the records now hold.
    ShowTransitionValues();
}

void TransitionsDialog::SaveSetup()
{
    const std::string name = TrimmedText(mSetup->GetValue());
    if (IsBlank(name))
    {
        ErrorMessage("Please enter a name for your transition set-up first.");
        return;
    }
    if (FindBuiltInTransitionSetup(name) >= 0)
    {
        ErrorMessage("You may not replace the built-in set-ups.");
        return;
    }
    bool ok = false;
    bool existed = false;
    const std::string path = SetupFolderFile(name, kSpecialFileCreate, ok, existed);
    if (!ok)
    {
        ErrorMessage("Couldn't save transition set-up '%s'", name.c_str());
        return;
    }
    // A refusal leaves the existing file as it was, because nothing has been written to it yet.
    if (existed && !AskYesNo("Set-up '%s' already exists.  Overwrite?", name.c_str()))
        return;
    if (!WriteTransitionSetup(path))
    {
        // A set-up that is not whole must not be there to load.
        FileDelete(path.c_str());
        ErrorMessage("Couldn't save transition set-up '%s'", name.c_str());
    }
    FillSetupList();
}

void TransitionsDialog::DeleteSetup()
{
    const std::string name = TrimmedText(mSetup->GetValue());
    if (FindBuiltInTransitionSetup(name) >= 0)
    {
        ErrorMessage("You may not delete the built-in transition set-ups.");
        return;
    }
    bool ok = false;
    bool existed = false;
    const std::string path = SetupFolderFile(name, 0, ok, existed);
    // A blank name counts as not found, so no question is asked about it.
    if (!ok || IsBlank(name))
    {
        ErrorMessage("Couldn't find set-up called '%s' to delete.", name.c_str());
        return;
    }
    if (!AskYesNo("Are you sure you want to delete set-up '%s'?", name.c_str()))
        return;
    if (!FileDelete(path.c_str()))
        ErrorMessage("Couldn't delete set-up '%s'", name.c_str());
    FillSetupList();
}

bool TransitionsDialog::EditsTourEvents() const
{
    // False while the controls are being filled, so that a refresh arriving in the middle does not
    // start another.
    return mIncludesTour && !mShowing;
}

void ShowTransitionsDialog(int occasion)
{
    // One dialog serves all requests: an open one is switched to the occasion and raised.
    if (TransitionsDialog* open = TransitionsDialog::GetOpen())
    {
        open->SelectOccasion(occasion);
        open->Raise();
        return;
    }
    auto* dialog = new TransitionsDialog(GetMainFrame());
    // Overrides the remembered occasion. An occasion out of range is ignored, so the dialog then
    // opens at the remembered one.
    dialog->SelectOccasion(occasion);
    dialog->RunLive();
    dialog->Destroy();
}

// Refills an open dialog when tour events are among what it edits; in other cases it does nothing,
// as the table's occasions do not depend on the tour.
void RefreshTransitionsDialog()
{
    TransitionsDialog* open = TransitionsDialog::GetOpen();
    if (open && open->EditsTourEvents() && !open->IsBeingDeleted())
        open->ShowTransitionValues();
}

// Gives the list itself, not a copy: changes by the caller take effect the next time records are
// gathered.
std::vector<int>& TransitionsDialogMultipleOccasions()
{
    return gMultipleOccasions;
}

void FreeTransitionsDialogBuffers()
{
    gMultipleOccasions.clear();
    // Clear keeps the capacity; this asks for the memory to be given back.
    gMultipleOccasions.shrink_to_fit();
    // The multiple choice means nothing without its list, so the next opening starts at Default.
    if (gRememberedOccasion == TransitionsDialog::kMultipleOccasions)
        gRememberedOccasion = 0;
}
