/*
 * Carries the common part of all panes: their numbered list, redraw marks, messages, captions,
 * layout, scroll bars and input. Invalidating a view only sets marks, and RedrawNow later repaints
 * the views that have them. Mouse and key events of the client child come to handlers here, which
 * bring the shared button and modifier state up to date and pass them on to the view's methods.
 * The active, hint and mouse views are static pointers, so a view that goes has to take itself out
 * of them.
 */
#include "render/NewView.h"

#include "kernel/ProgramClock.h"
#include "kernel/Strings.h"
#include "render/CaptionWnd.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdarg>

bool gNewStyleTitleBars = true;

NewView* NewView::sFirst = nullptr;
NewView* NewView::sLast = nullptr;
NewView* NewView::sActive = nullptr;
// The view whose mouse hints and cursor are shown: the one last activated or last moved over.
NewView* NewView::sHintView = nullptr;
NewView* NewView::sFullScreenView = nullptr;
ColorRGB NewView::sDefaultBackground{0.5f, 0.5f, 0.5f};
bool NewView::sCaptionsShown = true;
// While false, SetScrollRanges and SetScrollPositions leave the bars and the stored ranges as they
// are.
bool NewView::sScrollBarUpdate = true;
// The mouse buttons held down, one bit each, over all panes.
int NewView::sButtons = 0;
// The view that took the latest press; ReleaseMouseButtons sends it the releases.
NewView* NewView::sMouseView = nullptr;
// Shift, control and space bar as last known, one bit each.
int NewView::sModifiers = 0;
wxPoint NewView::sButtonDown;
wxPoint NewView::sLastMouse;

namespace
{
MouseHintsSink gHintsSink = nullptr;

constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 15;

int ModifierFlags(const wxMouseState& state)
{
    return (state.ShiftDown() ? NewView::kShift : 0) | (state.ControlDown() ? NewView::kCtrl : 0);
}

int ButtonOf(const wxMouseEvent& event)
{
    switch (event.GetButton())
    {
    case wxMOUSE_BTN_LEFT:
        return NewView::kLeftButton;
    case wxMOUSE_BTN_MIDDLE:
        return NewView::kMiddleButton;
    case wxMOUSE_BTN_RIGHT:
        return NewView::kRightButton;
    default:
        return 0;
    }
}

// The bars report their own event types; the views take the codes of a scroll request.
int ScrollCodeOf(wxEventType type)
{
    if (type == wxEVT_SCROLL_LINEUP)
        return NewView::kScrollLineUp;
    if (type == wxEVT_SCROLL_LINEDOWN)
        return NewView::kScrollLineDown;
    if (type == wxEVT_SCROLL_PAGEUP)
        return NewView::kScrollPageUp;
    if (type == wxEVT_SCROLL_PAGEDOWN)
        return NewView::kScrollPageDown;
    if (type == wxEVT_SCROLL_THUMBTRACK)
        return NewView::kScrollThumbTrack;
    if (type == wxEVT_SCROLL_THUMBRELEASE)
        return NewView::kScrollThumbPosition;
    if (type == wxEVT_SCROLL_TOP)
        return NewView::kScrollTop;
    if (type == wxEVT_SCROLL_BOTTOM)
        return NewView::kScrollBottom;
    // Any other event type counts as the end of a scroll.
    return NewView::kScrollEnd;
}

// The toolkit lays the pane out again and repaints it whenever a bar is set, even to what it
// holds: a pane that sets its ranges while it paints would then paint without end.
void SetBarRangeIfChanged(wxScrollBar* bar, int page, int range)
{
    // The page serves as both thumb and page size, so both are compared.
    if (bar->GetRange() != range || bar->GetThumbSize() != page || bar->GetPageSize() != page)
        bar->SetScrollbar(bar->GetThumbPosition(), page, range, page);
}
}  // namespace

NewView::NewView(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN),
      mBackground(sDefaultBackground)
{
    // Numbers follow the order of the list, from 0 without gaps.
    mNumber = sLast ? sLast->mNumber + 1 : 0;
    ListAppend(this, sFirst, sLast);
    // This holds for the first view, and for the next one made after the active view has been
    // destroyed.
    if (!sActive)
    {
        sActive = this;
        sHintView = this;
    }
    mHBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    mVBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    mHBar->Hide();
    mVBar->Hide();
    for (wxScrollBar* bar : {mHBar, mVBar})
        for (const wxEventTypeTag<wxScrollEvent>& type :
             {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
              wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
            bar->Bind(type, &NewView::OnScroll, this);
    Bind(wxEVT_SIZE, &NewView::OnSize, this);
}

NewView::~NewView()
{
    if (mFullScreen)
    {
        sFullScreenView = nullptr;
        // The window it was lent to goes without trying to give back a view that is going.
        mFullScreen = false;
        if (mFullScreenFrame && !mFullScreenFrame->IsBeingDeleted())
            mFullScreenFrame->Destroy();
    }
    RemoveFromList();
    if (sActive == this)
        sActive = nullptr;
    if (sMouseView == this)
        sMouseView = nullptr;
    // This comes after sActive has been cleared, so the hints cannot fall back to the view that is
    // going.
    if (sHintView == this)
        sHintView = sActive;
    mMessage.clear();
    mButtons.clear();
}

// The list.

NewView* NewView::FindView(int number)
{
    for (NewView* v = sFirst; v; v = v->next)
        if (v->mNumber == number)
            return v;
    return nullptr;
}

bool NewView::IsListed(const NewView* view)
{
    for (NewView* v = sFirst; v; v = v->next)
        if (v == view)
            return true;
    return false;
}

// Numbers the views from this one to the end of the list; a null start does nothing.
void NewView::Renumber(NewView* from, int number)
{
    for (NewView* v = from; v; v = v->next)
        v->mNumber = number++;
}

void NewView::RemoveFromList()
{
    // A number of -1 marks a view that is off the list, so a second removal does nothing.
    if (mNumber < 0)
        return;
    // The follower is read before the links are cleared. Taking view 1 out of 0, 1, 2, 3 turns 2
    // and 3 into 1 and 2.
    NewView* after = next;
    const int number = mNumber;
    ListRemove(this, sFirst, sLast);
    next = prev = nullptr;
    Renumber(after, number);
    mNumber = -1;
}

void NewView::SetViewIndex(int n)
{
    if (mNumber == n)
        return;
    RemoveFromList();
    // The removal has already closed the gap, so n counts among the other views. Moving D to 1 in
    // A, B, C, D finds B there, and D, B, C become 1, 2, 3. When no view has that number, the
    // whole list is numbered from 0.
    NewView* before = FindView(n);
    ListInsertBefore(before, this, sFirst, sLast);
    Renumber(before ? this : sFirst, before ? n : 0);
}

void NewView::Activate(bool setFrameActiveView)
{
    if (sActive == this)
        return;
    ClearMessage(this);
    // A note tells what was just done in the pane being worked in: once the user turns to another
    // pane it is stale. A mouse mode's help stays with its pane.
    if (sActive && !sActive->mModeMessage)
        ClearMessage(sActive);
    // The keyboard focus moves only on request; a mouse press activates the view without it.
    if (setFrameActiveView && mClient)
        mClient->SetFocus();
    // The caption of the view losing its place is marked before sActive is replaced, since both
    // change their look.
    InvalidateCaption(sActive);
    InvalidateCaption(this);
    sActive = this;
    sHintView = this;
}

// Redraw marks.

namespace
{
// Every request to repaint a view raises the first count, but only those that may have changed the
// scene raise the second. What is kept of a scene can therefore outlive a repaint for a message.
unsigned gRedrawRequests = 0;
unsigned gSceneChanges = 0;
}  // namespace

unsigned NewView::GetRedrawRequestCount()
{
    return gRedrawRequests;
}

unsigned NewView::GetSceneChangeCount()
{
    return gSceneChanges;
}

void NewView::Invalidate(NewView* view, bool keepMessage)
{
    if (!view)
        return;
    ++gSceneChanges;
    InvalidateKeepingScene(view, keepMessage);
}

void NewView::InvalidateKeepingScene(NewView* view, bool keepMessage)
{
    if (!view)
        return;
    ++gRedrawRequests;
    // A request that keeps the message wins until the flags are cleared: later requests before the
    // repaint no longer clear it. ClearMessage calls back here, but only after emptying the
    // message, so the second pass finds nothing to clear and the recursion ends.
    if (keepMessage)
        view->mRedrawMarks |= kKeepMessage;
    else if (!(view->mRedrawMarks & kKeepMessage))
        ClearMessage(view);
    view->mRedrawMarks |= kRedraw;
}

void NewView::InvalidateCaption(NewView* view)
{
    if (view)
        view->mRedrawMarks |= kRedrawCaption;
}

void NewView::InvalidateAll(bool withCaption, bool keepMessage)
{
    for (NewView* v = sFirst; v; v = v->next)
    {
        Invalidate(v, keepMessage);
        if (withCaption)
            InvalidateCaption(v);
    }
}

void NewView::RedrawNow(NewView* view)
{
    if (!view || !view->mRedrawMarks)
        return;
    if (view->mRedrawMarks & kRedrawCaption)
    {
        if (view->mCaption && sCaptionsShown && view->mCaption->IsShown())
        {
            view->mCaption->Refresh();
            view->mCaption->Update();
        }
        // The mark goes even when no caption is showing, or it would bring every later call back
        // here.
        view->mRedrawMarks &= ~kRedrawCaption;
    }
    // The redraw mark is not cleared here but by ClearRedrawFlags.
    if (view->mRedrawMarks & kRedraw)
        view->RepaintNow();
}

void NewView::RedrawAllNow()
{
    for (NewView* v = sFirst; v; v = v->next)
        RedrawNow(v);
}

void NewView::ClearRedrawFlags(NewView* view)
{
    if (view)
        view->mRedrawMarks &= ~(kRedraw | kKeepMessage);
}

void NewView::RepaintNow()
{
    // Refresh only marks the window, without erasing its background; Update makes the paint happen
    // before the call returns.
    Refresh(false);
    Update();
}

// Messages.

void NewView::SetMessage(NewView* view, const char* format, ...)
{
    if (!view)
        return;
    // A null format clears the message, and so does a text that comes out blank.
    if (!format)
    {
        ClearMessage(view);
        return;
    }
    va_list args;
    va_start(args, format);
    const std::string text = FormatMessageText(1024, format, args);
    va_end(args);
    if (text != view->mMessage)
    {
        if (IsBlank(text))
            view->mMessage.clear();
        else
            view->mMessage = text;
    }
    // A new message is plain until told otherwise: it ends the mode state and the deadline of the
    // one before. SetModeMessage and SetNotice therefore set theirs after calling SetMessage.
    view->mModeMessage = false;
    view->mNoticeUntil = -1.0;
    // The message lies over the scene, which stays as it is.
    InvalidateKeepingScene(view, true);
}

void NewView::SetModeMessage(NewView* view, const std::string& text)
{
    if (!view)
        return;
    // The text goes in as an argument, so that a percent sign in it is not taken for a format.
    SetMessage(view, "%s", text.c_str());
    view->mModeMessage = true;
}

void NewView::ClearMessage(NewView* view)
{
    if (!view)
        return;
    view->mModeMessage = false;
    view->mNoticeUntil = -1.0;
    // With nothing shown there is nothing to repaint, which also ends the recursion with
    // InvalidateKeepingScene.
    if (view->mMessage.empty())
        return;
    // The mark belonged to the message now going, and would otherwise hold for the next one.
    view->mRedrawMarks &= ~kKeepMessage;
    view->mMessage.clear();
    InvalidateKeepingScene(view, false);
}

namespace
{
// Wakes when the earliest notice is due.
class NoticeTimer : public wxTimer
{
public:
    void Notify() override { NewView::ExpireNotices(GetElapsedSeconds(false)); }
};

NoticeTimer& GetNoticeTimer()
{
    // Made at the first notice and never deleted, so no timer is destroyed while the program shuts
    // down.
    static NoticeTimer* timer = new NoticeTimer;
    return *timer;
}
}  // namespace

// A text of 40 bytes stays 6 seconds; from 220 bytes on the limit of 15 seconds holds.
double NewView::NoticeSeconds(const std::string& text)
{
    // Time to read it: a few seconds, more for a longer text.
    return std::min(15.0, 4.0 + 0.05 * double(text.size()));
}

void NewView::SetNotice(NewView* view, const std::string& text)
{
    if (!view)
        return;
    SetMessage(view, "%s", text.c_str());
    // A blank text leaves no message, and so needs no deadline.
    if (view->mMessage.empty())
        return;
    view->mNoticeUntil = GetElapsedSeconds(false) + NoticeSeconds(text);
    // The extra 50 ms make the timer wake just after the deadline, so that the notice is found
    // due: 6 seconds start it for 6050 ms.
    if (wxTheApp)
        GetNoticeTimer().StartOnce(int(NoticeSeconds(text) * 1000.0) + 50);
}

// Clears the notices that are due, finds the nearest deadline among the rest and sets the timer
// for it. A negative time means no deadline, both in a view and in the search.
void NewView::ExpireNotices(double now)
{
    double next = -1.0;
    for (NewView* v = sFirst; v; v = v->next)
    {
        if (v->mNoticeUntil < 0.0)
            continue;
        if (now >= v->mNoticeUntil)
            ClearMessage(v);
        else if (next < 0.0 || v->mNoticeUntil < next)
            next = v->mNoticeUntil;
    }
    if (next >= 0.0 && wxTheApp)
        GetNoticeTimer().StartOnce(int((next - now) * 1000.0) + 50);
}

void NewView::ClearAllMessages()
{
    for (NewView* v = sFirst; v; v = v->next)
        ClearMessage(v);
}

void NewView::ClearModelMessages()
{
    for (NewView* v = sFirst; v; v = v->next)
        if (!v->mModeMessage)
            ClearMessage(v);
}

void NewView::ClearModeMessages()
{
    for (NewView* v = sFirst; v; v = v->next)
        if (v->mModeMessage)
            ClearMessage(v);
}

// Background.

void NewView::SetBackgroundColor(NewView* view, const ColorRGB& color)
{
    if (!view)
        return;
    view->mBackground = color;
    // The background is part of the scene, so this counts as a scene change; the message stays.
    Invalidate(view, true);
}

void NewView::SetDefaultBackgroundColor(const ColorRGB& color)
{
    sDefaultBackground = color;
}

void NewView::SetBackgroundColorAll(const ColorRGB& color)
{
    // Views made later start with this colour too.
    SetDefaultBackgroundColor(color);
    for (NewView* v = sFirst; v; v = v->next)
        SetBackgroundColor(v, color);
}

// Captions and title-bar buttons.

void NewView::SetTitle(const std::string& text)
{
    if (text == mTitle)
        return;
    // The caption is repainted only for a changed text, so a title may be set again at every
    // update without cost.
    mTitle = text;
    if (mCaption)
        mCaption->Refresh();
}

// A derived view can make its own kind here, or answer null for none; the callers allow for null.
CaptionWnd* NewView::CreateCaptionWnd()
{
    return new CaptionWnd(this);
}

// Answers the earlier setting so that a caller can put it back. The setting changes only when at
// least one view has a caption to show or hide.
bool NewView::SetCaptionsShown(bool on)
{
    const bool previous = sCaptionsShown;
    bool any = false;
    for (NewView* v = sFirst; v; v = v->next)
    {
        // A view made while the captions were hidden makes its own now.
        if (on && !v->mCaption && !v->mCaptionTried && gNewStyleTitleBars && !v->mFullScreen)
        {
            // Marked as tried whatever comes of it, so a view that makes no caption is not asked
            // again.
            v->mCaptionTried = true;
            v->mCaption = v->CreateCaptionWnd();
        }
        if (v->mCaption)
        {
            any = true;
            v->mCaption->Show(on);
            v->LayoutPanes();
        }
    }
    if (any)
        sCaptionsShown = on;
    return previous;
}

int NewView::GetCaptionHeight()
{
    // GTK reports no caption metric for child windows: one line of the GUI font with a margin.
    const int metric = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y);
    if (metric > 0)
        return metric;
    // Worked out once and kept: a font 13 pixels high gives 21, and one of 10 or less gives the
    // minimum of 18.
    static const int height = [] {
        const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        return std::max(18, font.GetPixelSize().y + 8);
    }();
    return height;
}

// Without a caption window this is a strip along the top of the pane, so the button places can be
// worked out either way.
void NewView::GetCaptionRect(wxRect& rect) const
{
    if (mCaption)
        rect = wxRect(wxPoint(0, 0), mCaption->GetClientSize());
    else
        rect = wxRect(0, 0, GetSize().x, GetCaptionHeight());
}

void NewView::SetReservedCaptionWidth(int width)
{
    mReservedCaptionWidth = std::max(0, width);
    if (mCaption)
        mCaption->Refresh();
}

void NewView::SetButtonCount(int n)
{
    // All earlier definitions are dropped, so each button has to be defined again. The pressed
    // index is reset with them, as it may lie beyond the new count.
    mButtons.assign(size_t(std::max(0, n)), TitleButton());
    mPressedButton = -1;
    if (mCaption)
        mCaption->Refresh();
}

void NewView::DefineButton(int index, int command, const wxBitmap& icon, int flags)
{
    if (index < 0 || index >= GetButtonCount())
    {
        InternalError("DefineButton: index %d invalid", index);
        return;
    }
    mButtons[size_t(index)] = TitleButton{command, icon, flags};
    RedrawButton(index);
}

void NewView::GetButtonRect(int index, wxRect& rect, bool screen) const
{
    wxRect caption;
    GetCaptionRect(caption);
    // Buttons run from the right edge to the left. GetRight is the last pixel inside, hence the 1,
    // and 2 pixels stay free at the edge. In a caption 200 wide and 21 high, button 0 lies at x
    // 182 and y 3, and button 1 at 166, or at 164 if its flags ask for a gap.
    int right = caption.GetRight() + 1 - 2;
    const int top = caption.GetTop() + (caption.GetHeight() - kButtonHeight) / 2;
    for (int i = 0; i < index; ++i)
    {
        right -= kButtonWidth;
        if (i + 1 < GetButtonCount() && (mButtons[size_t(i + 1)].flags & kButtonGap))
            right -= 2;
    }
    rect = wxRect(right - kButtonWidth, top, kButtonWidth, kButtonHeight);
    if (screen)
    {
        // The rectangle is relative to the caption window when there is one, else to the pane, so
        // the same window has to convert it.
        const wxWindow* base = mCaption ? static_cast<const wxWindow*>(mCaption) : this;
        rect.SetPosition(base->ClientToScreen(rect.GetPosition()));
    }
}

void NewView::RedrawButton(int index)
{
    if (!mCaption || index < 0 || index >= GetButtonCount())
        return;
    wxRect rect;
    GetButtonRect(index, rect, false);
    mCaption->RefreshRect(rect, false);
}

// The base view has no action for its buttons; a derived view answers here.
bool NewView::OnTitleButton(int /*index*/, int /*command*/, int /*flags*/)
{
    return false;
}

void NewView::TrackTitleButton(const wxPoint& captionPoint)
{
    if (mPressedButton < 0)
        return;
    wxRect rect;
    GetButtonRect(mPressedButton, rect, false);
    const bool inside = rect.Contains(captionPoint);
    // Only crossing the button's edge changes its look, so moves within it or outside it repaint
    // nothing.
    if (inside != mPressedInside)
    {
        mPressedInside = inside;
        RedrawButton(mPressedButton);
    }
}

// The button under the pointer at release, or -1.
void NewView::ReleaseTitleButton(int index)
{
    if (mPressedButton < 0)
        return;
    // The press is ended and the mouse given back before the command runs, because the command may
    // replace the buttons or open a window. A release elsewhere differs from the pressed index, so
    // it cancels the press.
    const int pressed = mPressedButton;
    mPressedInside = false;
    RedrawButton(pressed);
    mPressedButton = -1;
    if (mCaption && mCaption->HasCapture())
        mCaption->ReleaseMouse();
    if (index == pressed)
        OnTitleButton(index, mButtons[size_t(index)].command, 0);
}

// Layout and scroll bars.

void NewView::SetClientChild(wxWindow* child)
{
    // The child covers the pane's drawing area and receives its input, so its events are bound to
    // this view. The child must not be null.
    mClient = child;
    child->Bind(wxEVT_LEFT_DOWN, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_LEFT_UP, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_LEFT_DCLICK, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_MIDDLE_DOWN, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_MIDDLE_UP, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_MIDDLE_DCLICK, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_RIGHT_DOWN, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_RIGHT_UP, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_RIGHT_DCLICK, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_MOTION, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_MOUSEWHEEL, &NewView::OnChildMouse, this);
    child->Bind(wxEVT_KEY_DOWN, &NewView::OnChildKey, this);
    child->Bind(wxEVT_KEY_UP, &NewView::OnChildKey, this);
    child->Bind(wxEVT_KILL_FOCUS, &NewView::OnChildKillFocus, this);
    child->Bind(wxEVT_SET_FOCUS, &NewView::OnChildSetFocus, this);
    child->Bind(wxEVT_MOUSE_CAPTURE_LOST, &NewView::OnCaptureLost, this);
    LayoutPanes();
}

int NewView::GetScrollBarThickness()
{
    static int thickness = 0;
    if (thickness <= 0)
    {
        // Asked for once and then kept; 15 pixels stand in when the system has no answer.
        thickness = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y);
        if (thickness <= 0)
            thickness = 15;
    }
    return thickness;
}

bool NewView::HasHorizontalScrollBar() const
{
    return mHBar->IsShown();
}

bool NewView::HasVerticalScrollBar() const
{
    return mVBar->IsShown();
}

// Gives the height that remains with a horizontal bar, shown or not, so that it does not jump as
// the bar comes and goes. In a space 400 high with bars of 15, mHeight is 385 with the bar and 400
// without it, and both give 385.
int NewView::GetClientHeight() const
{
    const int h = HasHorizontalScrollBar() ? mHeight : mHeight - GetScrollBarThickness();
    return std::max(1, h);
}

void NewView::LayoutPanes()
{
    // A call from inside the layout, as when a resize shows or hides a bar, only asks the running
    // one for another round. This keeps the layout from nesting.
    if (mLayingOut)
    {
        mLayoutAgain = true;
        return;
    }
    mLayingOut = true;
    // Showing a bar narrows the client, which may call for the other bar: settle in a few rounds.
    for (int round = 0; round < 4; ++round)
    {
        mLayoutAgain = false;
        const wxSize size = GetClientSize();
        int top = 0;
        if (mCaption && mCaption->IsShown())
        {
            top = GetCaptionHeight();
            mCaption->SetSize(0, 0, size.x, top);
        }
        const int bar = GetScrollBarThickness();
        const int vBar = mVBar->IsShown() ? bar : 0;
        const int hBar = mHBar->IsShown() ? bar : 0;
        // Never below 1, so a pane squeezed to nothing still has a valid size.
        const int w = std::max(1, size.x - vBar);
        const int h = std::max(1, size.y - top - hBar);
        if (mClient)
            mClient->SetSize(0, top, w, h);
        if (vBar)
            mVBar->SetSize(w, top, vBar, h);
        if (hBar)
            mHBar->SetSize(0, top + h, w, hBar);
        const bool changed = w != mWidth || h != mHeight;
        // While printing, the stored size is left alone and no resize is reported.
        if (!mPrinting && changed)
        {
            // The new size is stored before the report, so that whatever the report calls works
            // with it, and a nested layout finds no further change.
            mWidth = w;
            mHeight = h;
            OnClientResized();
        }
        // Another round is needed only if something asked for a layout during this one.
        if (!mLayoutAgain)
            break;
    }
    mLayingOut = false;
}

void NewView::OnSize(wxSizeEvent& /*event*/)
{
    // Made at the first size rather than in the constructor, so that a derived view makes its own.
    if (!mCaptionTried && sCaptionsShown && gNewStyleTitleBars && !mFullScreen)
    {
        mCaptionTried = true;
        mCaption = CreateCaptionWnd();
        if (!mCaption)
            DebugTrace("View %d has no caption window\n", mNumber);
    }
    // This follows the making of the caption, so that its height is taken off the client area at
    // once.
    LayoutPanes();
    Invalidate(this, true);
}

void NewView::SetScrollRanges(int w, int h)
{
    // The ranges kept are the bars' own: a model only passing through (the outgoing one of a
    // transition, drawn each frame) must leave both, or the shown one finds them changed and sets
    // the bars again, which asks for another frame.
    if (!sScrollBarUpdate)
        return;
    mScrollRangeX = w;
    mScrollRangeY = h;
    // The stored range keeps the value as given, while the bar gets no negative one.
    SetBarRangeIfChanged(mHBar, mWidth, std::max(w, 0));
    SetBarRangeIfChanged(mVBar, mHeight, std::max(h, 0));
    ShowScrollBarsForRanges();
}

void NewView::ShowScrollBarsForRanges()
{
    // As with the system's bars, a bar whose page holds its whole range is hidden; presenting, the
    // panes show their models alone.
    const bool bars = WantsScrollBars() && !sLayoutFullScreen;
    const bool showH = bars && mScrollRangeX > mWidth;
    const bool showV = bars && mScrollRangeY > mHeight;
    // The layout runs only when a bar appears or goes; ranges set again at every paint would
    // otherwise lay the pane out each time.
    if (showH != mHBar->IsShown() || showV != mVBar->IsShown())
    {
        mHBar->Show(showH);
        mVBar->Show(showV);
        LayoutPanes();
    }
}

void NewView::SetScrollPositions(int x, int y)
{
    if (sFullScreenView || !sScrollBarUpdate)
        return;
    // The upper limit is applied first, so that a range smaller than the pane gives 0. A range of
    // 1000 in a pane 400 wide allows up to 600; a range of 300 gives -100, raised to 0.
    x = std::max(0, std::min(x, mScrollRangeX - mWidth));
    y = std::max(0, std::min(y, mScrollRangeY - mHeight));
    mHBar->SetThumbPosition(x);
    mVBar->SetThumbPosition(y);
}

void NewView::OnScroll(wxScrollEvent& event)
{
    const int code = ScrollCodeOf(event.GetEventType());
    // Both bars share this handler, so the sender tells the direction.
    if (event.GetEventObject() == mHBar)
        OnHScroll(code, event.GetPosition());
    else
        OnVScroll(code, event.GetPosition());
}

// Mouse, keys, hints and cursor.

void NewView::UpdateModifierState(int flags, bool force)
{
    // The space bar comes from the pane's own key messages: the toolkit cannot poll it everywhere.
    const int state = (flags & (kShift | kCtrl)) | (sModifiers & kSpaceBar);
    // Forcing refreshes hints and cursor though the modifiers are the same; the button handlers
    // use it because they have just changed sButtons.
    if (state != sModifiers || force)
    {
        sModifiers = state;
        UpdateMouseHints();
        UpdateModeCursor(mClient ? mClient : this);
    }
}

void NewView::GetMouseHints(std::string& left, std::string& right, std::string& both)
{
    left = right = both = "-";
}

void NewView::UpdateMouseHints()
{
    if (!sHintView)
        return;
    std::string left, right, both;
    sHintView->GetMouseHints(left, right, both);
    for (std::string* s : {&left, &right, &both})
        if (s->size() > 63)
            s->resize(63);
    ShowMouseHints(left.c_str(), right.c_str(), both.c_str());
}

void NewView::UpdateModeCursor(wxWindow* window)
{
    SetWindowCursor(window, sHintView ? sHintView->GetModeCursor() : nullptr);
}

void NewView::OnMouseButtonDown(int button, int flags, int x, int y)
{
    // The button is recorded before the hints are refreshed, so that they are asked for with the
    // new state.
    sButtons |= button;
    sMouseView = this;
    UpdateModifierState(flags, true);
    Activate(false);
    // With the mouse captured, a drag that leaves the pane still sends its moves and its release
    // here.
    if (mClient && !mClient->HasCapture())
        mClient->CaptureMouse();
    sButtonDown = sLastMouse = wxPoint(x, y);
}

void NewView::OnMouseButtonUp(int button, int flags, int /*x*/, int /*y*/)
{
    sButtons &= ~button;
    UpdateModifierState(flags, true);
    // The capture ends with the last button held. It stays while a title button is pressed, since
    // ReleaseTitleButton ends that press.
    if (!sButtons && mPressedButton < 0 && mClient && mClient->HasCapture())
        mClient->ReleaseMouse();
}

// The toolkit sends a double-click in place of the second press, so neither sButtons nor the
// capture changes here.
void NewView::OnMouseDoubleClick(int /*button*/, int flags, int /*x*/, int /*y*/)
{
    UpdateModifierState(flags, false);
}

void NewView::OnMouseMove(int flags, int x, int y)
{
    UpdateModifierState(flags, false);
    // The hints follow the pointer into a pane without activating it.
    if (sHintView != this)
    {
        sHintView = this;
        UpdateMouseHints();
        UpdateModeCursor(mClient ? mClient : this);
    }
    sLastMouse = wxPoint(x, y);
}

void NewView::OnChildMouse(wxMouseEvent& event)
{
    const int flags = ModifierFlags(event);
    const int x = event.GetX(), y = event.GetY();
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION)
        OnMouseMove(flags, x, y);
    else if (type == wxEVT_MOUSEWHEEL)
    {
        // The wheel turns the view the hints belong to, which need not be the one that received
        // the event. A horizontal wheel is passed on as 0.
        NewView* target = sHintView ? sHintView : this;
        const int delta = event.GetWheelRotation();
        target->OnWheel(event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL ? delta : 0);
    }
    else if (event.ButtonDClick())
        OnMouseDoubleClick(ButtonOf(event), flags, x, y);
    else if (event.ButtonDown())
        OnMouseButtonDown(ButtonOf(event), flags, x, y);
    else if (event.ButtonUp())
        OnMouseButtonUp(ButtonOf(event), flags, x, y);
    // Skipping lets the toolkit go on with its own handling of the event.
    event.Skip();
}

void NewView::OnChildKey(wxKeyEvent& event)
{
    // A key press the pane uses itself ends here: it changes no modifier and is not passed on.
    if (event.GetEventType() == wxEVT_KEY_DOWN && OnPaneKey(event.GetKeyCode(), event.ControlDown()))
        return;
    int bit = 0;
    switch (event.GetKeyCode())
    {
    case WXK_SHIFT:
        bit = kShift;
        break;
    case WXK_CONTROL:
        bit = kCtrl;
        break;
    case WXK_SPACE:
        bit = kSpaceBar;
        break;
    default:
        break;
    }
    if (bit)
    {
        const bool down = event.GetEventType() == wxEVT_KEY_DOWN;
        // A held key repeats its key-down: only the first one counts.
        if (down != ((sModifiers & bit) != 0))
        {
            sModifiers = down ? sModifiers | bit : sModifiers & ~bit;
            UpdateMouseHints();
            UpdateModeCursor(mClient ? mClient : this);
        }
    }
    event.Skip();
}

void NewView::OnChildKillFocus(wxFocusEvent& event)
{
    // The keys' release goes to the window taking the focus (a dialog): the hints forget them now.
    const bool held = sModifiers != 0;
    sModifiers = 0;
    if (held)
        UpdateMouseHints();
    event.Skip();
}

void NewView::OnChildSetFocus(wxFocusEvent& event)
{
    // Keys may have been released while another window had the focus, so the record is compared
    // with the keyboard when it returns.
    ForgetReleasedModifiers();
    event.Skip();
}

// Only takes keys away: a key held down but not recorded stays unrecorded. The space bar is not
// checked here.
void NewView::ForgetReleasedModifiers()
{
    int released = 0;
    if ((sModifiers & kShift) && !wxGetKeyState(WXK_SHIFT))
        released |= kShift;
    if ((sModifiers & kCtrl) && !wxGetKeyState(WXK_CONTROL))
        released |= kCtrl;
    if (!released)
        return;
    sModifiers &= ~released;
    UpdateMouseHints();
    if (sHintView)
        UpdateModeCursor(sHintView->mClient ? sHintView->mClient : sHintView);
}

void NewView::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
    // The releases are reported first, while sButtons still tells which buttons were held.
    ReleaseMouseButtons();
    sButtons = 0;
}

void NewView::ReleaseMouseButtons()
{
    // The view that took the press may have been destroyed since, which leaves null here; then
    // only the record is cleared.
    NewView* view = sMouseView;
    if (!view)
    {
        sButtons = 0;
        return;
    }
    for (const int button : {kLeftButton, kMiddleButton, kRightButton})
        if (sButtons & button)
            view->OnMouseButtonUp(button, sModifiers, sLastMouse.x, sLastMouse.y);
}

// Answers the sink before it, so that a caller can put it back; null switches the hints off.
MouseHintsSink SetMouseHintsSink(MouseHintsSink sink)
{
    const MouseHintsSink previous = gHintsSink;
    gHintsSink = sink;
    return previous;
}

void ShowMouseHints(const char* left, const char* right, const char* both)
{
    if (gHintsSink)
        gHintsSink(left, right, both);
}

void SetWindowCursor(wxWindow* window, const wxCursor* cursor)
{
    // No cursor of its own means the window returns to the default one.
    if (window)
        window->SetCursor(cursor ? *cursor : wxNullCursor);
}
