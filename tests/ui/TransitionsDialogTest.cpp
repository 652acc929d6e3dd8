// The Transitions dialog: the values of one occasion, of several, or of the selected tour events
// as value lists and a shown value; edits stored into every record; the enabling rule; the
// set-ups, built in and named files; one dialog at a time that keeps models moving.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/TourEvent.h"
#include "kernel/MemorySettingsStore.h"
#include "kernel/Paths.h"
#include "kernel/ProgramClock.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TransitionSettings.h"
#include "kernel/TransitionSetups.h"
#include "kernel/UserServices.h"
#include "library/LibraryLookup.h"
#include "library/LibrarySearchResult.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "platform/GLCanvasWindow.h"
#include "platform/HtmlRichEdit.h"
#include "platform/MultiColumnCombo.h"
#include "platform/SelectItemDialog.h"
#include "render/OpenGLView.h"
#include "ui/TourBar.h"
#include "ui/TransitionsDialog.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace transitions_dialog_test
{
// Index into the occasion table, yet choosing it edits the records of the tour events selected in
// the tour pane. With no event selected it adds no record at all, which two of the tests below
// rely on.
constexpr int kTourOccasion = 1;
// An ordinary occasion whose record is the table entry itself. The last test also needs this very
// index, because stepping to the next model plays the transition stored in entry 3.
constexpr int kLoadBuiltInOccasion = 3;

// One line of a value box's drop list, comparable so that a whole list can be checked against an
// expected vector, order included.
struct Row
{
    std::string value;
    // Says where the value comes from, "Current value" or "Current default". It is empty for the
    // bracketed choices such as "<No change>".
    std::string note;
    bool operator==(const Row& other) const { return value == other.value && note == other.note; }
};

// Takes columns 0 and 1 of each item without a check, so the box must have been filled with at
// least two columns per item.
std::vector<Row> Rows(const MultiColumnCombo* box)
{
    std::vector<Row> rows;
    for (int i = 0; i < box->GetItemCount(); ++i)
        rows.push_back({box->GetItem(i).columns[0], box->GetItem(i).columns[1]});
    return rows;
}

// What the user sees in a control. A combo keeps its shown text as its value, while other windows
// give their label, so the type has to be found out first.
std::string Text(const wxWindow* box)
{
    if (auto* combo = dynamic_cast<const wxOwnerDrawnComboBox*>(box))
        return combo->GetValue().utf8_string();
    return box->GetLabel().utf8_string();
}

// The user picks an entry of a drop list.
void Choose(wxChoice* list, const std::string& text)
{
    // The second argument makes the search case-sensitive, so an entry that differs in case counts
    // as missing.
    const int index = list->FindString(wxString::FromUTF8(text), true);
    // A failed assertion leaves this helper but not the calling test, which goes on with the old
    // selection.
    ASSERT_NE(index, wxNOT_FOUND) << text;
    list->SetSelection(index);
    // Setting the selection from code sends no event in wxWidgets, so the event a user's pick
    // would cause is built and sent by hand. Without it the dialog would never learn of the
    // choice.
    wxCommandEvent event(wxEVT_CHOICE, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->ProcessWindowEvent(event);
}

// The user types into a value box and then leaves it.
void TypeThenLeave(MultiColumnCombo* box, const std::string& text)
{
    box->SetValue(wxString::FromUTF8(text));
    // The keyboard focus belongs to the text control inside the combo, so the event names that
    // control as its source and is sent there. Setting the text is the typing; this loss of focus
    // is what makes the dialog store the value for good.
    wxFocusEvent leave(wxEVT_KILL_FOCUS, box->GetTextCtrl()->GetId());
    leave.SetEventObject(box->GetTextCtrl());
    box->GetTextCtrl()->ProcessWindowEvent(leave);
}

// The handler runs to its end before this returns, message boxes included. An answer for a
// question it asks must therefore be queued before the press.
void Press(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// A step of the tick list's driver.
DialogDriver::Step OnTickList(std::function<void(SelectItemDialog&)> act)
{
    // The action is captured by copy because the step runs later, after the parameter is gone.
    return [act](wxDialog& d) {
        auto* dialog = dynamic_cast<SelectItemDialog*>(&d);
        // A dialog of another type is left untouched and answered with false.
        if (!dialog)
            return false;
        act(*dialog);
        return true;
    };
}

// Compares every value exactly, doubles too, which suits settings that were copied or read back
// and not calculated. Two unset values count as equal. A field added to the settings must be added
// here as well, or the tests would not notice a difference in it.
bool SameSettings(const TransitionSettings& a, const TransitionSettings& b)
{
    return a.type == b.type && a.duration == b.duration && a.shrinkSpin == b.shrinkSpin &&
           a.sidewaysAngle == b.sidewaysAngle && a.sidewaysSpin == b.sidewaysSpin && a.orbitTilt == b.orbitTilt &&
           a.orbitCount == b.orbitCount && a.orbitSpin == b.orbitSpin && a.explosionSize == b.explosionSize &&
           a.explodeSpin == b.explodeSpin;
}

// A copy of the whole occasion table, so later edits through the dialog do not change the
// snapshot.
std::vector<TransitionSettings> Table()
{
    const TransitionSettings* o = GetTransitionOccasions();
    return std::vector<TransitionSettings>(o, o + kTransitionOccasionCount);
}

// The argument must hold an entry for every occasion, as a snapshot from Table does, since the
// index is not checked.
bool TableIs(const std::vector<TransitionSettings>& table)
{
    for (int i = 0; i < kTransitionOccasionCount; ++i)
        if (!SameSettings(GetTransitionOccasions()[i], table[size_t(i)]))
            return false;
    return true;
}

// Main window fixture for the dialog. The shell, document settings, occasion table, clock, data
// folder variable and list of ticked occasions are shared by the whole process, so each is saved
// or reset before a test and put back or freed afterwards. Otherwise the result of one test would
// depend on those run before it.
class TransitionsDialogTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // When the base fixture skips, nothing has been replaced yet. TearDown asks the same
        // question, so it does not restore values that were never saved.
        if (IsSkipped())
            return;
        mPrevious = SetShell(&mShell);
        mSettings = GetDocumentSettings();
        // Saved before the reset on the next line; the other way round, TearDown would put back
        // the built-in values in place of those found here.
        mOccasions = Table();
        ResetTransitionOccasions();
        // Time stands still at 100 seconds until a test moves it, so a transition cannot run on by
        // itself.
        mPreviousTime = SetFrozenTime(100.0);
        const char* data = std::getenv("XDG_DATA_HOME");
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after setenv. The flag on the next line keeps a variable that was unset apart from one
        // that was set but empty.
        mSavedData = data ? data : "";
        mHadData = data != nullptr;
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mData = temp + "/transitions-data";
        // Removes what an interrupted earlier run may have left, since an extra set-up file would
        // change the list of names and its count.
        std::filesystem::remove_all(mData);
        std::filesystem::create_directories(mData);
        // Sends the named set-ups to the temporary folder, so that tests neither read nor
        // overwrite the user's own. It has to happen before a dialog looks for its files.
        setenv("XDG_DATA_HOME", mData.c_str(), 1);
        TransitionsDialogMultipleOccasions().clear();
    }
    void TearDown() override
    {
        // Done even for a skipped test, and first, because a hook refers to local variables of the
        // function that installed it.
        LiveDialog::SetIdleHook(nullptr);
        if (!IsSkipped())
        {
            if (mHadData)
                setenv("XDG_DATA_HOME", mSavedData.c_str(), 1);
            else
                unsetenv("XDG_DATA_HOME");
            std::filesystem::remove_all(mData);
            SetFrozenTime(mPreviousTime);
            GetDocumentSettings() = mSettings;
            // The table is restored entry by entry, because callers reach it through a pointer to
            // the shared array and that array cannot be swapped for another.
            for (int i = 0; i < kTransitionOccasionCount; ++i)
                GetTransitionOccasions()[i] = mOccasions[size_t(i)];
            FreeTransitionsDialogBuffers();
        }
        // The base fixture takes the main window down while the test's shell is still installed.
        // The previous shell goes back afterwards, before mShell is destroyed along with the
        // fixture.
        MainFrameFixture::TearDown();
        if (!IsSkipped())
            SetShell(mPrevious);
    }

    // Runs the dialog's loop: the body sees the open dialog at each idle step, and the dialog closes
    // after the step once the body answers true (or at once when the body is a void one).
    void WhileOpenSteps(const std::function<void()>& open, const std::function<bool(TransitionsDialog&)>& body)
    {
        bool ran = false;
        // The hook captures the local variables by reference, so it has to be removed again before
        // this function returns.
        LiveDialog::SetIdleHook([&](LiveDialog& live) {
            auto* dialog = dynamic_cast<TransitionsDialog*>(&live);
            if (!dialog)
            {
                ADD_FAILURE() << "another live dialog";
                // A dialog that is not the expected one is closed, as otherwise its loop would go
                // on and the test would hang.
                live.EndLive(wxID_CANCEL);
                return;
            }
            ran = true;
            if (body(*dialog))
                dialog->EndLive(wxID_OK);
        });
        // Does not return until the dialog has closed; the body runs inside this call, from the
        // idle hook.
        open();
        LiveDialog::SetIdleHook(nullptr);
        // Without this check a dialog that never opened would let the test pass, since none of the
        // body's expectations would have run.
        EXPECT_TRUE(ran) << "the dialog never ran";
        EXPECT_EQ(TransitionsDialog::GetOpen(), nullptr);
        EXPECT_EQ(LiveDialog::FirstOpen(), nullptr);
    }
    // For bodies that need one step. True is answered after the body whatever happened in it, so
    // an assertion that ends the body early still lets the dialog close.
    void WhileOpen(const std::function<void()>& open, const std::function<void(TransitionsDialog&)>& body)
    {
        WhileOpenSteps(open, [&](TransitionsDialog& dialog) {
            body(dialog);
            return true;
        });
    }
    void WhileOpen(int occasion, const std::function<void(TransitionsDialog&)>& body)
    {
        WhileOpen([occasion] { ShowTransitionsDialog(occasion); }, body);
    }

    // Three tour events of the current model, with these transition durations.
    std::vector<TourEvent*> MakeTour(const std::vector<double>& durations)
    {
        // The events are returned in the order of the durations. A failed addition ends the loop
        // and gives a shorter list, because a fatal assertion cannot be used in a function that
        // returns a value. Callers therefore check the size before they index.
        std::vector<TourEvent*> events;
        for (double d : durations)
        {
            TourEvent* e = mDocument->AddToTour();
            EXPECT_NE(e, nullptr);
            if (!e)
                break;
            e->mTransition.duration = d;
            events.push_back(e);
        }
        // The events were added directly to the document, so the pane is refreshed to get a row
        // for each. The selection is then cleared so that a test starts from none and picks its
        // own rows.
        mFrame->GetTourBar()->RefreshTourPane(false);
        mFrame->GetTourBar()->GetList()->ClearSelection();
        Pump();
        return events;
    }

    // Where the dialog is expected to keep its files below the replaced data folder. The tests
    // look here on disk and also plant a corrupt file here.
    std::string SetupFolder() const { return mData + "/Orvane/FadeSetups"; }

    std::vector<std::string> SetupNames(TransitionsDialog& dialog) const
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < dialog.SetupBox()->GetCount(); ++i)
            names.push_back(dialog.SetupBox()->GetString(i).utf8_string());
        return names;
    }

    // Installed as the process's shell during a test, so it has to live as long as the fixture
    // does.
    AppShell mShell;
    Shell* mPrevious = nullptr;
    // Records message boxes instead of showing them and answers them from a queue, so a question
    // does not block a test.
    ScopedScriptedServices mScripted;
    DocumentSettings mSettings;
    std::vector<TransitionSettings> mOccasions;
    double mPreviousTime = -1.0;
    std::string mData;
    std::string mSavedData;
    bool mHadData = false;
};

// Follows an edit from the pane's menu command through the dialog into the events and back to the
// pane's columns. The steps build on each other: the three events differ at first, then share a
// duration and a method, and at last one is edited alone.
TEST_F(TransitionsDialogTest, TheTourPaneOpensItOnTheSelectedEventsAndATypedDurationReachesEachOne)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    const std::vector<TourEvent*> events = MakeTour({1.0, 2.0, 2.0});
    ASSERT_EQ(events.size(), 3u);
    TourListCtrl* list = mFrame->GetTourBar()->GetList();
    for (int row = 0; row < 3; ++row)
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_EQ(mFrame->GetTourBar()->SelectedTourEvents().size(), 3u);

    // Sent to the tour pane itself, so the pane's own handler has to choose the tour occasion; the
    // test passes no occasion number.
    wxCommandEvent command(wxEVT_MENU, kCmdTourTransitionOptions);
    WhileOpen([&] { mFrame->GetTourBar()->ProcessWindowEvent(command); }, [&](TransitionsDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Transitions");
        EXPECT_EQ(dialog.GetOccasionChoice(), kTourOccasion);
        EXPECT_EQ(dialog.OccasionList()->GetStringSelection(), "Selected tour events");
        EXPECT_EQ(dialog.EditedRecords().size(), 3u);
        MultiColumnCombo* duration = dialog.ValueBox(0);
        // The durations 1, 2 and 2 give two rows, as an equal value is listed once. The default of
        // 0.5 follows, and "<No change>" is offered because the records disagree.
        const std::vector<Row> expected = {{"1", "Current value"},
                                           {"2", "Current value"},
                                           {"0.5", "Current default"},
                                           {"<Use default>", ""},
                                           {"<No change>", ""}};
        EXPECT_EQ(Rows(duration), expected);
        EXPECT_EQ(Text(duration), "<No change>");
        // Every event has the Default occasion's type: the method shows it.
        EXPECT_EQ(dialog.MethodList()->GetStringSelection(), "<Use default>");

        // While typed, the pane's column already follows; leaving the box stores it for good.
        duration->SetValue("3");
        EXPECT_EQ(list->CellText(0, 2), "3");
        TypeThenLeave(duration, "3");
        for (TourEvent* e : events)
            EXPECT_DOUBLE_EQ(e->mTransition.duration, 3.0);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(list->CellText(row, 2), "3") << "row " << row;
        EXPECT_EQ(mFrame->GetTourBar()->SelectedTourEvents().size(), 3u) << "the pane kept its selection";
        EXPECT_EQ(Text(duration), "3");
        // All three records now hold 3, so one current value is left and "<No change>" is gone.
        EXPECT_EQ(Rows(duration), (std::vector<Row>{{"3", "Current value"},
                                                    {"0.5", "Current default"},
                                                    {"<Use default>", ""}}));

        // "<No change>" and text that is no number leave the records alone.
        TypeThenLeave(duration, "<No change>");
        TypeThenLeave(duration, "soon");
        TypeThenLeave(duration, "-1");
        for (TourEvent* e : events)
            EXPECT_DOUBLE_EQ(e->mTransition.duration, 3.0);
        // The box does not keep the refused text but goes back to the value the records hold.
        EXPECT_EQ(Text(duration), "3");

        // A method for all three, then one event's own duration back to the default.
        Choose(dialog.MethodList(), "Orbit");
        for (TourEvent* e : events)
            EXPECT_EQ(e->mTransition.type, TransitionSettings::kTypeOrbit);
        EXPECT_EQ(list->CellText(1, 3), "Orbit");
        list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
        list->SetItemState(1, 0, wxLIST_STATE_SELECTED);
        // Rows 0 and 1 were deselected above, so the refresh leaves the event of row 2 as the one
        // record being edited.
        RefreshTransitionsDialog();
        ASSERT_EQ(dialog.EditedRecords().size(), 1u);
        EXPECT_FALSE(dialog.MethodList()->IsEmpty());
        EXPECT_EQ(dialog.MethodList()->FindString("<No change>"), wxNOT_FOUND) << "one record";
        TypeThenLeave(dialog.ValueBox(0), "<Use default>");
        // Going back to the default stores the unset marker, not the 0.5 in force now, so the
        // event keeps following the default.
        EXPECT_EQ(events[2]->mTransition.duration, TransitionSettings::kUnset);
        EXPECT_DOUBLE_EQ(events[0]->mTransition.duration, 3.0);
        EXPECT_EQ(list->CellText(2, 2), "<Default>");
        EXPECT_EQ(Text(dialog.ValueBox(0)), "<Use default>");
    });
}

// Guards the pointers the dialog holds while a value is being typed. Both events are being edited
// when one is destroyed without the pane being told, and storing the value must reach the survivor
// alone.
TEST_F(TransitionsDialogTest, AnEventDeletedWhileItsDurationIsTypedIsNotWrittenTo)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    const std::vector<TourEvent*> events = MakeTour({1.0, 2.0});
    ASSERT_EQ(events.size(), 2u);
    TourListCtrl* list = mFrame->GetTourBar()->GetList();
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    WhileOpen(kTourOccasion, [&](TransitionsDialog& dialog) {
        ASSERT_EQ(dialog.EditedRecords().size(), 2u);
        dialog.ValueBox(0)->SetValue("4");
        // Gone behind the dialog's back, before the pane is shown again.
        mDocument->DeleteTourEvent(events[0]);
        // From here on events[0] points to a deleted event and may be compared but not read. The
        // dialog has to look up its records again before it stores the 5.
        TypeThenLeave(dialog.ValueBox(0), "5");
        ASSERT_EQ(mDocument->GetFirstTourEvent(), events[1]);
        EXPECT_DOUBLE_EQ(events[1]->mTransition.duration, 5.0);
        EXPECT_EQ(dialog.EditedRecords().size(), 1u);
    });
}

// Covers the tour occasion with an empty selection: the warning and its formatting, the disabled
// fields, and the recovery once a row is selected while the dialog stays open.
TEST_F(TransitionsDialogTest, WithoutSelectedTourEventsItWarnsAndEditsNothing)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    MakeTour({1.0});
    mFrame->GetTourBar()->GetList()->ClearSelection();
    WhileOpen(kTourOccasion, [&](TransitionsDialog& dialog) {
        EXPECT_TRUE(dialog.EditedRecords().empty());
        HtmlRichEdit* text = dialog.Description();
        EXPECT_EQ(text->GetValue(), "Warning: No tour events selected.") << "rendered, not as tags";
        wxRichTextAttr warning;
        // Position 1 lies within "Warning:", which should be red and bold. Position 12, looked at
        // below, is the "t" of "tour", past the nine characters of "Warning: ", where the text is
        // bold but not red.
        ASSERT_TRUE(text->GetStyle(1, warning));
        EXPECT_EQ(warning.GetTextColour(), wxColour(0xc0, 0x00, 0x00));
        EXPECT_EQ(warning.GetFontWeight(), wxFONTWEIGHT_BOLD);
        wxRichTextAttr rest;
        ASSERT_TRUE(text->GetStyle(12, rest));
        EXPECT_NE(rest.GetTextColour(), wxColour(0xc0, 0x00, 0x00));
        EXPECT_EQ(rest.GetFontWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_FALSE(dialog.MethodList()->IsEnabled());
        for (int box = 0; box < TransitionsDialog::kValueBoxes; ++box)
            EXPECT_FALSE(dialog.ValueBox(box)->IsEnabled()) << "box " << box;
        // Selecting a row gives the dialog its event.
        TourListCtrl* list = mFrame->GetTourBar()->GetList();
        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Refreshing the pane also makes the dialog read the selection again, so the test does not
        // call the dialog itself.
        mFrame->GetTourBar()->RefreshTourPane(true);
        EXPECT_EQ(dialog.EditedRecords().size(), 1u);
        EXPECT_TRUE(dialog.MethodList()->IsEnabled());
        EXPECT_EQ(dialog.Description()->GetValue(),
                  "Inverse transition will be done when stepping to previous event in tour.");
    });
}

TEST_F(TransitionsDialogTest, TheMethodEnablesTheValuesItUses)
{
    struct EnableCase
    {
        int occasion;  // 13: "<Multiple occasions...>" on Default-free occasions
        const char* method;
        // Box 0 is the duration; then come shrink spin, sideways angle and spin, orbit tilt, count
        // and spin, explosion size and explode spin. Orbit, for example, enables boxes 0, 4, 5 and
        // 6.
        std::vector<bool> enabled;  // the nine boxes in order
    };
    const std::vector<bool> all(9, true);
    const std::vector<bool> none(9, false);
    const EnableCase kCases[] = {
        {kLoadBuiltInOccasion, "No transition", none},
        {kLoadBuiltInOccasion, "Orbit", {true, false, false, false, true, true, true, false, false}},
        {kLoadBuiltInOccasion, "Sideways", {true, false, true, true, false, false, false, false, false}},
        {kLoadBuiltInOccasion, "Shrink & Grow", {true, true, false, false, false, false, false, false, false}},
        {kLoadBuiltInOccasion, "Shrink & Implode", {true, false, false, false, false, false, false, true, true}},
        {kLoadBuiltInOccasion, "Random", all},
        // "<Use default>" follows the Default occasion's built-in Sideways.
        {kLoadBuiltInOccasion, "<Use default>", {true, false, true, true, false, false, false, false, false}},
        {0, "No transition", all},
        {TransitionsDialog::kMultipleOccasions, "No transition", all},
    };
    // Ticked in advance, so that selecting the multiple choice below has its occasions ready and
    // no tick list has to be answered.
    TransitionsDialogMultipleOccasions() = {4, 5};
    WhileOpen(kLoadBuiltInOccasion, [&](TransitionsDialog& dialog) {
        // Every field says what it sets; the four spins say it alike.
        std::vector<wxWindow*> fields = {dialog.SetupBox(), dialog.LoadButton(), dialog.SaveButton(),
                                         dialog.DeleteButton(), dialog.OccasionList(), dialog.MethodList()};
        for (int box = 0; box < TransitionsDialog::kValueBoxes; ++box)
            fields.push_back(dialog.ValueBox(box));
        for (wxWindow* field : fields)
            EXPECT_FALSE(field->GetToolTipText().empty()) << field->GetName();
        EXPECT_NE(dialog.ValueBox(0)->GetToolTipText().Find("seconds"), wxNOT_FOUND);
        for (const int spin : {1, 3, 6, 8})
            EXPECT_EQ(dialog.ValueBox(spin)->GetToolTipText(), dialog.ValueBox(1)->GetToolTipText());
        // The order of the cases matters. "<Use default>" expects the Default occasion to be
        // Sideways still, so it must come before the case that sets that occasion to "No
        // transition".
        for (const EnableCase& c : kCases)
        {
            SCOPED_TRACE(std::to_string(c.occasion) + " " + c.method);
            dialog.SelectOccasion(c.occasion);
            Choose(dialog.MethodList(), c.method);
            EXPECT_TRUE(dialog.MethodList()->IsEnabled());
            for (int box = 0; box < TransitionsDialog::kValueBoxes; ++box)
                EXPECT_EQ(dialog.ValueBox(box)->IsEnabled(), c.enabled[size_t(box)]) << "box " << box;
            const int type = TransitionTypeByName(c.method);
            for (const TransitionSettings* r : dialog.EditedRecords())
                EXPECT_EQ(r->type, type) << "stored in every edited record";
        }
        // The Default occasion cannot fall back on itself.
        dialog.SelectOccasion(0);
        EXPECT_EQ(dialog.MethodList()->FindString("<Use default>"), wxNOT_FOUND);
        EXPECT_EQ(dialog.ValueBox(3)->FindString("<Use default>"), wxNOT_FOUND);
        EXPECT_EQ(dialog.ValueBox(3)->FindString("3"), 0);
        // The Default occasion has nothing to fall back on, so neither a default row nor "<Use
        // default>" is offered, and typing that text below leaves the stored 3 alone.
        EXPECT_EQ(Rows(dialog.ValueBox(3)), (std::vector<Row>{{"3", "Current value"}}));
        TypeThenLeave(dialog.ValueBox(3), "<Use default>");
        EXPECT_DOUBLE_EQ(GetTransitionOccasions()[0].sidewaysSpin, 3.0);
        // Angles show one decimal, the rest two.
        TypeThenLeave(dialog.ValueBox(2), "12.345");
        TypeThenLeave(dialog.ValueBox(8), "1.23456");
        // Rounding is for display alone: 12.345 is stored in full while the box shows 12.3.
        EXPECT_DOUBLE_EQ(GetTransitionOccasions()[0].sidewaysAngle, 12.345);
        EXPECT_EQ(Text(dialog.ValueBox(2)), "12.3");
        EXPECT_EQ(Text(dialog.ValueBox(8)), "1.23");
    });
}

TEST_F(TransitionsDialogTest, MultipleOccasionsAreTickedInAListAndEditedTogether)
{
    WhileOpen(0, [&](TransitionsDialog& dialog) {
        {
            // Cancelled with nothing chosen before: the Default occasion stays.
            DialogDriver driver({OnTickList([](SelectItemDialog& d) { d.EndModal(wxID_CANCEL); })});
            // The tick list opens and closes within this call, so its driver must already exist.
            // The enclosing block ends that driver before the next one is set up.
            Choose(dialog.OccasionList(), "<Multiple occasions...>");
            EXPECT_FALSE(driver.TimedOut());
        }
        EXPECT_EQ(dialog.GetOccasionChoice(), 0);
        EXPECT_EQ(dialog.OccasionList()->GetSelection(), 0);
        std::string prompt;
        {
            // The prompt is copied out while the list is open, because its windows cannot be asked
            // once it has closed. If no child carries the text, the string stays empty and the
            // check below fails.
            DialogDriver driver({OnTickList([&](SelectItemDialog& d) {
                for (wxWindow* child : d.GetChildren())
                    if (child->GetLabel() == "Select transition occasions")
                        prompt = "Select transition occasions";
                d.List()->Check(4);
                d.List()->Check(5);
                d.List()->Check(kTourOccasion);
                d.EndModal(wxID_OK);
            })});
            Choose(dialog.OccasionList(), "<Multiple occasions...>");
            EXPECT_FALSE(driver.TimedOut());
        }
        EXPECT_EQ(prompt, "Select transition occasions");
        EXPECT_EQ(dialog.GetOccasionChoice(), TransitionsDialog::kMultipleOccasions);
        // Ticked as 4, 5, 1 but kept in list order.
        EXPECT_EQ(TransitionsDialogMultipleOccasions(), (std::vector<int>{1, 4, 5}));
        EXPECT_EQ(dialog.Description()->GetValue(),
                  "Selected tour events, Load from file, Load from memory slot");
        // Three occasions give two records: entries 4 and 5 of the table. The tour occasion stands
        // for the selected events, of which there are none.
        ASSERT_EQ(dialog.EditedRecords().size(), 2u) << "no tour event is selected";
        EXPECT_TRUE(dialog.EditsTourEvents());
        // Their built-in sideways angles differ: both rows and "<No change>".
        EXPECT_EQ(Rows(dialog.ValueBox(2)), (std::vector<Row>{{"-15", "Current value"},
                                                              {"120", "Current value"},
                                                              {"30", "Current default"},
                                                              {"<Use default>", ""},
                                                              {"<No change>", ""}}));
        // Row 3 of the list just checked is "<Use default>". As with the drop lists, the event for
        // the pick has to be sent by hand.
        dialog.ValueBox(2)->SetSelection(3);
        wxCommandEvent picked(wxEVT_COMBOBOX, dialog.ValueBox(2)->GetId());
        picked.SetEventObject(dialog.ValueBox(2));
        dialog.ValueBox(2)->ProcessWindowEvent(picked);
        EXPECT_EQ(GetTransitionOccasions()[4].sidewaysAngle, TransitionSettings::kUnset);
        EXPECT_EQ(GetTransitionOccasions()[5].sidewaysAngle, TransitionSettings::kUnset);
        EXPECT_EQ(Text(dialog.ValueBox(2)), "<Use default>");
    });
    // The choice outlives the dialog until the main window closes.
    EXPECT_EQ(TransitionsDialogMultipleOccasions().size(), 3u);
    // In place before the window closes, so that settings stored on closing stay in memory.
    ScopedMemorySettingsStore store;
    mFrame->Close();
    // A closed frame is destroyed later, when events are processed, so the pointer is dropped
    // before Pump and is not used again.
    mFrame = nullptr;
    Pump();
    EXPECT_TRUE(TransitionsDialogMultipleOccasions().empty());
}

// Loads one built-in set-up that changes the whole table, then the recommended one, which must
// bring back exactly the table the fixture's reset produced.
TEST_F(TransitionsDialogTest, BuiltInSetUpsLoadTheirTables)
{
    WhileOpen(3, [&](TransitionsDialog& dialog) {
        const std::vector<std::string> names = SetupNames(dialog);
        ASSERT_GE(names.size(), 8u);
        for (int i = 0; i < kBuiltInTransitionSetupCount; ++i)
            EXPECT_EQ(names[size_t(i)], BuiltInTransitionSetupName(i));
        const std::vector<TransitionSettings> builtIn = Table();
        dialog.SetupBox()->SetValue("<Same for all - orbit>");
        Press(dialog.LoadButton());
        // This set-up keeps the Default occasion's values and changes its type alone. Every other
        // occasion becomes wholly unset and so follows it.
        TransitionSettings orbitDefault = builtIn[0];
        orbitDefault.type = TransitionSettings::kTypeOrbit;
        EXPECT_TRUE(SameSettings(GetTransitionOccasions()[0], orbitDefault));
        for (int i = 1; i < kTransitionOccasionCount; ++i)
            EXPECT_TRUE(SameSettings(GetTransitionOccasions()[i], TransitionSettings())) << "occasion " << i;
        // The dialog shows the loaded table at once.
        EXPECT_EQ(dialog.MethodList()->GetStringSelection(), "<Use default>");
        EXPECT_EQ(Text(dialog.ValueBox(0)), "<Use default>");
        // Built-in names are matched without regard to case: this spelling loads, and the
        // lower-case one is refused for saving in the next test.
        dialog.SetupBox()->SetValue("<RECOMMENDED>");
        Press(dialog.LoadButton());
        EXPECT_TRUE(TableIs(builtIn));
        EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
    });
}

TEST_F(TransitionsDialogTest, NamedSetUpsAreSavedLoadedAndDeletedAsFiles)
{
    ScriptedServices& s = mScripted.services;
    // The slash in the name "a/b" would otherwise name a subfolder, so it is written as %2f.
    const std::string file = SetupFolder() + "/a%2fb.fadeSetup";
    WhileOpen(0, [&](TransitionsDialog& dialog) {
        struct Refusal
        {
            const char* name;
            const char* message;
        };
        const Refusal kRefused[] = {
            {"<recommended>", "You may not replace the built-in set-ups."},
            {"  ", "Please enter a name for your transition set-up first."},
        };
        for (const Refusal& r : kRefused)
        {
            SCOPED_TRACE(r.name);
            // Forgets earlier calls, so that the message checked below comes from this press.
            s.Clear();
            dialog.SetupBox()->SetValue(r.name);
            Press(dialog.SaveButton());
            ASSERT_NE(s.LastCall("MessageBox"), nullptr);
            EXPECT_EQ(s.LastCall("MessageBox")->text, r.message);
        }
        EXPECT_FALSE(std::filesystem::exists(SetupFolder() + "/%3crecommended%3e.fadeSetup"));

        // Saved under an escaped file name, listed under its own.
        GetTransitionOccasions()[3].duration = 1.75;
        s.Clear();
        dialog.SetupBox()->SetValue("a/b");
        Press(dialog.SaveButton());
        EXPECT_EQ(s.CountCalls("MessageBox"), 0);
        EXPECT_TRUE(std::filesystem::exists(file));
        std::vector<std::string> names = SetupNames(dialog);
        // Eight built-in names and the new one, which therefore stands at index 8.
        ASSERT_EQ(names.size(), 9u);
        EXPECT_EQ(names[8], "a/b");
        EXPECT_EQ(dialog.SetupBox()->GetSelection(), 8);

        // Saving again asks first; No keeps the file as it was.
        GetTransitionOccasions()[3].duration = 4.0;
        // The table now holds 4.0 while the file holds 1.75. After the No, the load further down
        // must bring back 1.75, which shows that the file was not rewritten.
        s.PushAnswer(kIdNo);
        Press(dialog.SaveButton());
        ASSERT_NE(s.LastCall("MessageBox"), nullptr);
        EXPECT_EQ(s.LastCall("MessageBox")->text, "Set-up 'a/b' already exists.  Overwrite?");

        // Load restores what was saved and shows it.
        dialog.SelectOccasion(kLoadBuiltInOccasion);
        Press(dialog.LoadButton());
        EXPECT_DOUBLE_EQ(GetTransitionOccasions()[3].duration, 1.75);
        EXPECT_EQ(Text(dialog.ValueBox(0)), "1.75");

        // A missing and a corrupt set-up: the message, and the table stays.
        GetTransitionOccasions()[3].duration = 4.0;
        const std::vector<TransitionSettings> before = Table();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before Load reads it.
        std::ofstream(SetupFolder() + "/bad.fadeSetup") << "Orvane transition set-up 1\n0 2 nan\n";
        for (const char* name : {"bad", "nothing"})
        {
            SCOPED_TRACE(name);
            s.Clear();
            dialog.SetupBox()->SetValue(name);
            Press(dialog.LoadButton());
            ASSERT_NE(s.LastCall("MessageBox"), nullptr);
            EXPECT_EQ(s.LastCall("MessageBox")->text, std::string("Couldn't load transition set-up '") + name + "'");
            // The whole table is compared, since a load that fails partway must not leave some
            // occasions changed.
            EXPECT_TRUE(TableIs(before));
        }

        // Delete asks; No keeps the file, Yes removes it and its entry.
        dialog.SetupBox()->SetValue("a/b");
        s.Clear();
        s.PushAnswer(kIdNo);
        Press(dialog.DeleteButton());
        EXPECT_EQ(s.LastCall("MessageBox")->text, "Are you sure you want to delete set-up 'a/b'?");
        EXPECT_TRUE(std::filesystem::exists(file));
        s.PushAnswer(kIdYes);
        Press(dialog.DeleteButton());
        EXPECT_FALSE(std::filesystem::exists(file));
        names = SetupNames(dialog);
        EXPECT_EQ(std::count(names.begin(), names.end(), "a/b"), 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), "bad"), 1);
        s.Clear();
        // The box still holds "a/b" after its file and entry have gone, so this press asks for a
        // set-up that no longer exists.
        Press(dialog.DeleteButton());
        EXPECT_EQ(s.LastCall("MessageBox")->text, "Couldn't find set-up called 'a/b' to delete.");
        dialog.SetupBox()->SetValue("<Same for all - random>");
        Press(dialog.DeleteButton());
        EXPECT_EQ(s.LastCall("MessageBox")->text, "You may not delete the built-in transition set-ups.");
    });
}

TEST_F(TransitionsDialogTest, ShowingItAgainSelectsTheOccasionOnTheOpenOne)
{
    // Counts runs of the body. Had the second call opened a dialog with a loop of its own, the
    // hook would have run the body again and the count would be 2.
    int opened = 0;
    WhileOpen(kLoadBuiltInOccasion, [&](TransitionsDialog& dialog) {
        ++opened;
        EXPECT_EQ(dialog.GetOccasionChoice(), kLoadBuiltInOccasion);
        ShowTransitionsDialog(5);
        EXPECT_EQ(TransitionsDialog::GetOpen(), &dialog);
        EXPECT_EQ(LiveDialog::FirstOpen(), &dialog);
        EXPECT_EQ(dialog.NextOpen(), nullptr) << "nothing new opened";
        EXPECT_EQ(dialog.GetOccasionChoice(), 5);
        EXPECT_EQ(dialog.OccasionList()->GetStringSelection(), "Load from memory slot");
        EXPECT_EQ(Text(dialog.ValueBox(2)), "120");
        // A negative occasion means no particular one, so the open dialog keeps its choice.
        ShowTransitionsDialog(-1);
        EXPECT_EQ(dialog.GetOccasionChoice(), 5);
    });
    EXPECT_EQ(opened, 1);
    // Options > Transition Options... opens it again on the occasion it was left at.
    WhileOpen([&] { RunCommand(kCmdTransitionOptions); }, [&](TransitionsDialog& dialog) {
        EXPECT_EQ(dialog.GetOccasionChoice(), 5);
    });
}

// Shows that the dialog does not stop the program's own work: a step to another model starts a
// transition with the values just edited, and the views paint it while the dialog's loop runs. The
// body is called once per idle step and moves the clock itself.
TEST_F(TransitionsDialogTest, ModelsStepWithTheChosenTransitionWhileItIsOpen)
{
    ClearSearchResults();
    GetDocumentSettings().enableTransitions = true;
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    // Ends any transition begun by opening the model, so that the one seen later belongs to the
    // step.
    mDocument->FinishAllTransitions();
    const std::string first = GetCurrentPoly()->GetName();
    auto* pane = dynamic_cast<OpenGLView*>(NewView::GetFirstView());
    ASSERT_NE(pane, nullptr);
    int frames = 0;
    pane->GetCanvas()->SetFrameDrawnCallback([&](GLCanvasWindow&) { ++frames; });
    // Has to match the time frozen in SetUp, or the first advance would jump.
    double now = 100.0;
    int step = 0;
    bool started = false;
    int framesAtStart = 0;
    WhileOpenSteps([] { ShowTransitionsDialog(kLoadBuiltInOccasion); }, [&](TransitionsDialog& dialog) {
        ++step;
        if (step == 1)
        {
            Choose(dialog.MethodList(), "Orbit");
            TypeThenLeave(dialog.ValueBox(0), "2");
            EXPECT_EQ(GetTransitionOccasions()[kLoadBuiltInOccasion].type, TransitionSettings::kTypeOrbit);
            // Ctrl+Right.
            RunCommand(kCmdNextPolyhedron);
            Poly* poly = GetCurrentPoly();
            started = poly->InTransition();
            EXPECT_TRUE(started);
            EXPECT_EQ(poly->mTransition.type, TransitionSettings::kTypeOrbit);
            EXPECT_DOUBLE_EQ(poly->GetTransitionLength(), 2.0);
            EXPECT_NE(poly->GetName(), first);
            // Frames drawn before this point do not count towards the check at the end.
            framesAtStart = frames;
            // If no transition began, the dialog closes at once, as there is nothing to wait for.
            return !started;
        }
        // The limit of 100 steps closes the dialog even if the transition never ends, so a fault
        // shows as a failed expectation and not as a hang.
        if (GetCurrentPoly()->InTransition() && step < 100)
        {
            // A length of 2 seconds at 0.25 per step takes about eight steps. The final check asks
            // for more than four frames, which leaves room for paints that are merged.
            now += 0.25;
            SetFrozenTime(now);
            return false;
        }
        return true;
    });
    // The callback counts into a local variable, so it must be gone before the test returns.
    pane->GetCanvas()->SetFrameDrawnCallback(nullptr);
    EXPECT_TRUE(started);
    EXPECT_FALSE(GetCurrentPoly()->InTransition());
    EXPECT_GT(frames - framesAtStart, 4) << "the panes painted the transition while the dialog was open";
}
}  // namespace transitions_dialog_test
