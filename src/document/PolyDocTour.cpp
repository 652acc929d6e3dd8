// The document's tour: adding, replacing and removing events, stepping through them with their
// transitions, playing them on a one-shot timer, and the tour files.

#include "document/PolyApp.h"
#include "document/PolyDoc.h"
#include "document/TourEvent.h"
#include "document/TourFile.h"
#include "document/TourPane.h"
#include "document/UndoList.h"
#include "kernel/FileDialog.h"
#include "kernel/Messages.h"
#include "kernel/ProgramClock.h"
#include "kernel/Shell.h"
#include "kernel/UndoKinds.h"
#include "library/SceneFile.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "render/NewView.h"

#include <climits>
#include <cmath>
#include <vector>

namespace
{
// When set, ArmTourTimer still computes the wait and hands out an id but does not start the real
// timer, so OnTourTimer has to be called by other means for the tour to move on.
bool gManualTourTimer = false;
TourPane* gTourPane = nullptr;
// Source of the ids in mTourTimerId. Zero is reserved for "no timer armed", so ArmTourTimer skips
// it.
int gTourTimerSerial = 0;

// The time an event's transition adds to the tour; 0 when it plays none.
double TransitionTime(const TourEvent& event)
{
    const TransitionSettings s = ResolvedSettings(event.mTransition);
    return s.type == TransitionSettings::kTypeNone ? 0.0 : s.GetDuration();
}

// Keeps the option for the length of one reading and puts it back after.
class KeepLayoutScope
{
public:
    // KeepLayoutWhenOpening() returns a reference. The old value is saved in the initializer,
    // before the body overwrites it.
    explicit KeepLayoutScope(bool keep) : mSaved(KeepLayoutWhenOpening()) { KeepLayoutWhenOpening() = keep; }
    ~KeepLayoutScope() { KeepLayoutWhenOpening() = mSaved; }
    // A copy would restore the option a second time, at the wrong moment, so copying is ruled out.
    KeepLayoutScope(const KeepLayoutScope&) = delete;
    KeepLayoutScope& operator=(const KeepLayoutScope&) = delete;

private:
    bool mSaved;
};
}  // namespace

TourPane* GetTourPane()
{
    return gTourPane;
}

// Hands back the pane set before, so a caller can put it back. The pane may be null, and each use
// of it here checks for that.
TourPane* SetTourPane(TourPane* pane)
{
    TourPane* previous = gTourPane;
    gTourPane = pane;
    return previous;
}

bool& TourLoadErrorReported()
{
    // Shared by all tour events: once a loading error has been shown, later events load without
    // messages. The reference lets callers reset it.
    static bool reported = false;
    return reported;
}

bool AppIsTourPlaying()
{
    const CPolyDoc* doc = GetPolyDoc();
    return doc && doc->IsTourPlaying();
}

void CPolyDoc::UseManualTourTimer(bool manual)
{
    gManualTourTimer = manual;
}

int CPolyDoc::CountTourEvents() const
{
    int count = 0;
    for (const TourEvent* e = mFirstTourEvent; e; e = e->next)
        ++count;
    return count;
}

// Captures the scene before linking the event, so a failed capture frees it and leaves the tour as
// it was. The new event goes to the end, even when the current one is in the middle, and becomes
// current.
TourEvent* CPolyDoc::AddToTour()
{
    auto event = std::make_unique<TourEvent>();
    if (!event->Capture())
        return nullptr;
    // From here the linked list owns the event; DeleteTourEvent and ClearTour free it.
    TourEvent* added = event.release();
    ListAppend(added, mFirstTourEvent, mLastTourEvent);
    mCurrentTourEvent = added;
    if (gTourPane)
        gTourPane->RefreshTourPane(false);
    return added;
}

bool CPolyDoc::ReplaceCurrentTourEvent()
{
    if (!mCurrentTourEvent || !mCurrentTourEvent->Capture())
        return false;
    if (gTourPane)
        gTourPane->RefreshTourPane(true);
    return true;
}

// Frees the event. If it was current, the next one takes over, else the previous one, else none.
// This is worked out before the removal, while the event's links still hold.
void CPolyDoc::DeleteTourEvent(TourEvent* event)
{
    if (!event)
        return;
    if (event == mCurrentTourEvent)
    {
        mCurrentTourEvent = event->next ? event->next : event->prev;
        FinishAllTransitions();
    }
    ListRemove(event, mFirstTourEvent, mLastTourEvent);
    delete event;
}

void CPolyDoc::MoveTourEvent(TourEvent* event, TourEvent* before)
{
    // An event cannot be put before itself: once removed, it would no longer be in the list to
    // serve as the place to insert.
    if (!event || event == before)
        return;
    ListRemove(event, mFirstTourEvent, mLastTourEvent);
    ListInsertBefore(before, event, mFirstTourEvent, mLastTourEvent);
}

void CPolyDoc::RemoveFromTour()
{
    if (!mCurrentTourEvent)
        return;
    // The selection is copied before anything is deleted. With no rows selected, the current event
    // is the one to go.
    std::vector<TourEvent*> doomed;
    if (gTourPane)
        doomed = gTourPane->SelectedTourEvents();
    if (doomed.empty())
        doomed.push_back(mCurrentTourEvent);
    // The current event may move several times here. In a tour A, B, C with B current and B and C
    // selected, deleting B makes C current, and deleting C then makes A current.
    for (TourEvent* event : doomed)
        DeleteTourEvent(event);
    if (mCurrentTourEvent)
        ShowTourEvent(true, nullptr);
    else
        StopTour();
    if (gTourPane)
        gTourPane->RefreshTourPane(false);
}

void CPolyDoc::ClearTour()
{
    // The timer is stopped and the current pointer cleared before the events are freed, so that
    // neither can lead to a deleted event.
    StopTour();
    mCurrentTourEvent = nullptr;
    ListDeleteAll(mFirstTourEvent, mLastTourEvent);
    if (gTourPane)
        gTourPane->RefreshTourPane(false);
}

void CPolyDoc::ShowTourEvent(bool clearListSelection, const TransitionSettings* settings)
{
    if (IsTourPlaying())
    {
        // PlayTour on a playing tour just stops it, so the tour is stopped first. The second call
        // then shows the current event and starts its hold time afresh.
        StopTour();
        PlayTour(settings);
        return;
    }
    if (!mCurrentTourEvent)
        return;
    mCurrentTourEvent->Load(settings);
    if (gTourPane)
        gTourPane->SelectCurrentTourRow(clearListSelection);
}

// Works as a toggle: a call while playing stops the tour. Otherwise it starts from the current
// event, or from the first when none is current.
void CPolyDoc::PlayTour(const TransitionSettings* settings)
{
    if (IsTourPlaying())
    {
        StopTour();
        return;
    }
    if (!mFirstTourEvent)
        return;
    if (!mCurrentTourEvent)
        mCurrentTourEvent = mFirstTourEvent;
    mCurrentTourEvent->Load(settings);
    if (gTourPane)
        gTourPane->SelectCurrentTourRow(true);
    // A negative time stands for the event's own hold time.
    ArmTourTimer(-1.0f);
    UpdateTourCursor();
}

// Leaves the current event in place, so that playing again carries on from there.
void CPolyDoc::StopTour()
{
    if (!IsTourPlaying())
        return;
    mTourTimer.Stop();
    mTourTimerId = 0;
    UpdateTourCursor();
}

void CPolyDoc::UpdateTourCursor()
{
    if (NewView* view = NewView::GetActiveView())
        NewView::UpdateModeCursor(view);
}

void CPolyDoc::ArmTourTimer(float seconds)
{
    if (!mCurrentTourEvent)
        return;
    if (seconds < 0.0f)
        seconds = mCurrentTourEvent->mHoldTime;
    // std::round takes halves away from zero; a time past the timer's range waits as long as it can.
    const double ms = std::round(double(seconds) * 1000.0);
    // A hold of 2.5 s gives 2500 ms. 0.0004 s rounds to 0 and is raised to 1, and 3,000,000 s
    // would be 3,000,000,000 ms, past INT_MAX, and is held at INT_MAX. The test is written as "not
    // less than" so that a NaN also lands on INT_MAX and does not reach the cast to int.
    mTourTimerMs = !(ms < double(INT_MAX)) ? INT_MAX : ms < 1.0 ? 1 : int(ms);
    mTourTimer.Stop();
    if (!gManualTourTimer)
        mTourTimer.StartOnce(mTourTimerMs);
    mTourTimerId = ++gTourTimerSerial;
    if (mTourTimerId == 0)
        mTourTimerId = ++gTourTimerSerial;
}

void CPolyDoc::OnTourTimerEvent(wxTimerEvent& /*event*/)
{
    // Found through the application, as the timer outlives nothing it does not own.
    if (CPolyDoc* doc = GetPolyDoc())
        doc->OnTourTimer();
}

void CPolyDoc::OnTourTimer()
{
    // The id is cleared before the next event loads, and ArmTourTimer sets a new one at the end.
    // Each shot arms the following one, so the chain ends if this returns early.
    mTourTimer.Stop();
    mTourTimerId = 0;
    if (!mCurrentTourEvent)
    {
        UpdateTourCursor();
        return;
    }
    const double duration = PlayNextTourEvent(-1.0);
    if (!mCurrentTourEvent)
        return;
    if (gTourPane)
        gTourPane->SelectCurrentTourRow(true);
    // The hold begins when the transition is over, so the two are added: a 1.5 s transition into
    // an event held for 4 s waits 5500 ms.
    ArmTourTimer(float(duration + mCurrentTourEvent->mHoldTime));
}

// Steps to the next event, going round from the last to the first, and returns the length of the
// transition played. With no current event it acts as if leaving the last one, and so shows the
// first.
double CPolyDoc::PlayNextTourEvent(double time)
{
    if (!mFirstTourEvent)
        return 0.0;
    TourEvent* left = mCurrentTourEvent ? mCurrentTourEvent : mLastTourEvent;
    // A transition belongs to the event being left, not to the one arriving.
    const TransitionSettings settings = ResolvedSettings(left->mTransition);
    mCurrentTourEvent = left->next ? left->next : mFirstTourEvent;
    double duration = 0.0;
    // If the load fails, duration stays 0 and the event is current all the same, so a playing tour
    // waits out its hold time and moves on.
    LoadTourEvent(*mCurrentTourEvent, &settings, time, &duration);
    return duration;
}

// Shows an event's scene in place of the current model, with a transition when settings are given
// and one can be prepared. The old record is kept until the new scene has been read, so a failure
// can go back to it. A negative time means the clock's time now; duration, if asked for, receives
// the transition's length or 0.
bool CPolyDoc::LoadTourEvent(TourEvent& event, const TransitionSettings* settings, double time, double* duration)
{
    if (duration)
        *duration = 0.0;
    // A pane shown full screen becomes the whole layout full screen: the event's panes all show,
    // in whatever layout it has.
    struct PresentFullScreen
    {
        bool on = NewView::GetFullScreenView() != nullptr;
        // Runs on every return, so the full screen state noted at the start is applied after a
        // failed load too.
        ~PresentFullScreen()
        {
            if (on)
                NewView::SetLayoutFullScreen(true);
        }
    } present;
    // The group's item records the model shown before: it is made before the fresh record is, and
    // a failed load discards that item alone.
    BeginUndoGroup(kUndoOpenTourItem);
    bool read = false;
    bool reported = false;
    ModelRecord* old = GetCurrentRecord();
    // Noted now, because the old record may be deleted before the comparison with the new model
    // further down.
    const bool was4D = old && (old->mPoly.mFlags & Poly::kIs4D);
    Poly* target = nullptr;
    if (settings)
        target = PrepareTransition(*settings, old, true);
    // PrepareTransition shows its success by making another record current. If the current record
    // is still the old one, the event is loaded without animation.
    const bool animated = GetCurrentRecord() != old;
    // The scene is read into a fresh record, which replaces the shown one only when it is whole.
    if (!animated)
        target = AppendIncomingRecord(old, true);
    {
        // Lives just for the reading, so the user's own option is back in force before any message
        // or refresh.
        KeepLayoutScope keep((event.mFlags & TourEvent::kInheritLayout) != 0);
        const int options = TourLoadErrorReported() ? kSceneNoMessages : 0;
        const std::string base = event.mFilePath.empty() ? event.mPathName : event.mFilePath;
        // An event with an empty block counts as failed without a read being tried.
        read = event.mBlock.mSize > 0 &&
               ReadSceneFile(base.c_str(), target, GetCurrentTemplate(), options, nullptr, &event.mBlock, &reported);
    }
    if (!read)
    {
        if (animated)
            CancelTransition(old);
        else
        {
            // Fetched before the switch, which makes the old record current again; asking
            // afterwards would give the old record, and the wrong one would be deleted.
            ModelRecord* fresh = GetCurrentRecord();
            SwitchModelRecord(old, kNoPaths, nullptr);
            DeleteModelRecord(fresh);
        }
        DiscardLastUndo();
        EndUndoGroup();
        if (!TourLoadErrorReported())
        {
            TourLoadErrorReported() = true;
            ErrorMessage("Failed to load tour event.");
        }
        return false;
    }
    // The scene was read, but with a message shown. That counts as the one report, and later
    // events stay quiet.
    if (reported)
        TourLoadErrorReported() = true;
    if (animated)
    {
        StartTransition(*settings, time < 0.0 ? GetElapsedSeconds(true) : time, old, false, true);
        const Poly& arriving = GetCurrentRecord()->mPoly;
        // Stays 0 when the arriving model ended up without a running transition.
        if (duration && arriving.InTransition())
            *duration = arriving.GetTransitionLength();
    }
    else
        DeleteModelRecord(old);
    SetPathName(event.mPathName.c_str(), false);
    SetOwnFilePath(event.mFilePath);
    RefreshDocument(5);
    // Panes kept from a scene of the other dimension are framed for a model of other sizes (a 3D
    // camera showed the tesseract at a tenth of its pane): they are fitted to the one arriving.
    const bool now4D = (GetCurrentRecord()->mPoly.mFlags & Poly::kIs4D) != 0;
    if ((event.mFlags & TourEvent::kInheritLayout) && now4D != was4D)
        for (void* v = GetShell().NextView(nullptr); v; v = GetShell().NextView(v))
            GetShell().RequestViewFit(v, 1);
    // The flag is renewed from the model actually loaded, in both directions.
    if (GetCurrentRecord()->mPoly.mFlags & Poly::kIs4D)
        event.mFlags |= TourEvent::kModelWas4D;
    else
        event.mFlags &= ~TourEvent::kModelWas4D;
    CloseUndo();
    EndUndoGroup();
    // The scene is the event's as kept: a change made from here on is one to ask about.
    MarkModelSaved();
    mShowingTourScene = true;
    for (NewView* v = NewView::GetFirstView(); v; v = v->next)
        NewView::SetMessage(v, "%s", "");
    // The kit's verdict on the scene is no leftover: it comes back as on any other model.
    GetShell().UpdateGeomagAvailability();
    return true;
}

// Adds up holds and transitions. Two events held 3 s and 4 s with transitions of 1 s and 2 s give
// 8 s, or 10 s when the last transition, the one back to the first event, is included.
double CPolyDoc::GetTourDuration(bool includeLastTransition) const
{
    double total = 0.0;
    for (const TourEvent* e = mFirstTourEvent; e; e = e->next)
    {
        total += e->mHoldTime;
        if (e->next || includeLastTransition)
            total += TransitionTime(*e);
    }
    return total;
}

// Finds what shows at a given time. The result is the event's start time, and next is null during
// its hold or the arriving event during its transition. With holds 3 and 4 and transitions 1 and
// 2, time 3.5 gives the first event, next the second, start 0; time 6 gives the second, next null,
// start 4; time 9 gives the second, next the first, start 4.
double CPolyDoc::FindTourTime(double seconds, TourEvent*& event, TourEvent*& next) const
{
    double start = 0.0;
    for (TourEvent* e = mFirstTourEvent; e; e = e->next)
    {
        const double holdEnd = start + e->mHoldTime;
        event = e;
        // A time exactly at the end of a hold still belongs to the hold.
        if (seconds <= holdEnd)
        {
            next = nullptr;
            return start;
        }
        const double transition = TransitionTime(*e);
        if (seconds <= holdEnd + transition)
        {
            next = e->next ? e->next : mFirstTourEvent;
            return start;
        }
        start = holdEnd + transition;
    }
    // Past the end of the tour the answer is the first event at its start; for an empty tour,
    // event becomes null.
    event = mFirstTourEvent;
    next = nullptr;
    return 0.0;
}

void CPolyDoc::OnTourNextEvent()
{
    if (!mFirstTourEvent)
        return;
    TourEvent* left = mCurrentTourEvent;
    mCurrentTourEvent = left && left->next ? left->next : mFirstTourEvent;
    // With no current event there is none to leave, hence no transition to play.
    const bool animate = AreTransitionsEnabled() && left;
    ShowTourEvent(true, animate ? &left->mTransition : nullptr);
}

void CPolyDoc::OnTourPreviousEvent()
{
    if (!mFirstTourEvent)
        return;
    // After the step back, the current event's own transition is the one that leads forward to the
    // event just left, which is why it is used below, reversed. From the first event, or from
    // none, this goes to the last.
    mCurrentTourEvent = mCurrentTourEvent && mCurrentTourEvent->prev ? mCurrentTourEvent->prev : mLastTourEvent;
    const bool animate = AreTransitionsEnabled();
    // Stepping back plays the way forward in reverse.
    InverseTransitionScope backwards(animate);
    ShowTourEvent(true, animate ? &mCurrentTourEvent->mTransition : nullptr);
}

bool CPolyDoc::OpenTourFile(const std::string& path, bool merge)
{
    // Read into a list of its own first, so that a file that fails to read leaves the present tour
    // untouched.
    std::vector<std::unique_ptr<TourEvent>> events;
    if (!ReadTourFile(path, events))
        return false;
    if (!merge)
    {
        ClearTour();
        mTourPath = path;
    }
    TourEvent* firstNew = nullptr;
    for (std::unique_ptr<TourEvent>& e : events)
    {
        TourEvent* added = e.release();
        ListAppend(added, mFirstTourEvent, mLastTourEvent);
        if (!firstNew)
            firstNew = added;
    }
    // Clearing left no current event, so an opened tour starts at its first. A merge into a tour
    // with a current event keeps that one.
    if (!mCurrentTourEvent)
        mCurrentTourEvent = firstNew;
    if (gTourPane)
        gTourPane->RefreshTourPane(merge);
    // Done after the events are appended. A merged tour is not marked, as it now differs from its
    // file.
    if (!merge)
        MarkTourSaved();
    if (!merge && mCurrentTourEvent)
        ShowTourEvent(true, nullptr);
    return true;
}

bool CPolyDoc::SaveTourFile(const std::string& path)
{
    if (!WriteTourFile(path, mFirstTourEvent))
        return false;
    // Path and saved mark change after a successful write, so a failed one leaves the tour counted
    // as it was.
    mTourPath = path;
    MarkTourSaved();
    return true;
}

void CPolyDoc::BindTourCommands()
{
    Bind(wxEVT_TIMER, &CPolyDoc::OnTourTimerEvent, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { AddToTour(); }, kCmdAddToTour);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ReplaceCurrentTourEvent(); }, kCmdReplaceTourEvent);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { RemoveFromTour(); }, kCmdRemoveFromTour);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnTourNextEvent(); }, kCmdNextTourEvent);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnTourPreviousEvent(); }, kCmdPreviousTourEvent);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { PlayTour(nullptr); }, kCmdPlayTour);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            if (!mFirstTourEvent)
                return;
            mCurrentTourEvent = mFirstTourEvent;
            ShowTourEvent(true, nullptr);
        },
        kCmdFirstTourEvent);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
            std::string path;
            // The order matters: the file dialog opens after AskToSaveTour has returned true, as
            // opening replaces the tour. Merging keeps the present events and asks nothing.
            if (AskToSaveTour("opening another tour") &&
                AskOpenFile("Open Tour", path, "tour", kTourFileFilter, &gBrowseTour))
                OpenTourFile(path, false);
        }, kCmdOpenTour);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
            std::string path;
            if (AskOpenFile("Merge Tour", path, "tour", kTourFileFilter, &gBrowseTour))
                OpenTourFile(path, true);
        }, kCmdMergeTour);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { AskSaveTourFile(); }, kCmdSaveTour);

    // Replacing and removing need a current event; the stepping and saving commands below need
    // just a tour that is not empty.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(mCurrentTourEvent != nullptr); },
         kCmdReplaceTourEvent);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(mCurrentTourEvent != nullptr); },
         kCmdRemoveFromTour);
    for (int id : {kCmdNextTourEvent, kCmdPreviousTourEvent, kCmdFirstTourEvent, kCmdSaveTour})
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(mFirstTourEvent != nullptr); }, id);
    // The check mark shows the state that the command toggles.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
            event.Enable(mFirstTourEvent != nullptr);
            event.Check(IsTourPlaying());
        }, kCmdPlayTour);
}
