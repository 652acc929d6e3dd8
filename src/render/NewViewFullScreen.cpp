// Full screen: a view lent to a window of its own over the whole screen, and given back.

#include "render/NewView.h"

#include "platform/MenuKeys.h"
#include "platform/WxSupport.h"

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>

namespace
{
// The window a view is lent to for full screen. It only borrows the view: however it goes (the
// window manager's close, Close(), Destroy()), the view is first given back to the window it came
// from, so that the splitter or dock there never keeps a pane that went with this window.
class FullScreenFrame : public wxFrame
{
public:
    FullScreenFrame(NewView* view, const wxString& title)
        : wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), wxGetDisplaySize(),
                  wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR),
          mView(view)
    {
    }

    bool Destroy() override
    {
        // Leaving full screen destroys this window again, with the view gone from it.
        if (NewView* view = Lent())
        {
            mView = nullptr;
            view->SetFullScreen(false);
            if (view->GetParent() != this)
                return true;
            // The view could not leave: it goes with the window, as a child does.
        }
        mView = nullptr;
        return wxFrame::Destroy();
    }

private:
    NewView* Lent() const { return mView && mView->IsFullScreen() && mView->GetParent() == this ? mView : nullptr; }

    NewView* mView;
};
}  // namespace

void NewView::SetFullScreen(bool on)
{
    if (on == mFullScreen)
        return;
    if (on)
    {
        sFullScreenView = this;
        mCaptionsShownBefore = sCaptionsShown;
        if (mCaption)
            SetCaptionsShown(false);
        mParentBefore = GetParent();
        mRectBefore = GetRect();
        mSizerIndexBefore = -1;
        // A view docked in its frame leaves a stand-in in the dock: the dock's layout keeps items
        // of its own sizer, which must never lose one behind its back.
        wxAuiManager* dock = wxAuiManager::GetManager(this);
        if (dock && dock->GetPane(this).IsOk())
        {
            wxAuiPaneInfo place = dock->GetPane(this);
            mDockStandIn = new wxWindow(mParentBefore, wxID_ANY);
            dock->DetachPane(this);
            dock->AddPane(mDockStandIn, place.Window(mDockStandIn));
            dock->Update();
        }
        // The old parent's layout must not move the view while it is away.
        else if (wxSizer* sizer = GetContainingSizer())
        {
            int index = 0;
            for (wxSizerItem* item : sizer->GetChildren())
            {
                if (item->GetWindow() == this)
                {
                    mSizerIndexBefore = index;
                    mSizerProportionBefore = item->GetProportion();
                    mSizerFlagBefore = item->GetFlag();
                    mSizerBorderBefore = item->GetBorder();
                    break;
                }
                ++index;
            }
            sizer->Detach(this);
        }
        mFullScreenFrame = new FullScreenFrame(this, wxString::FromUTF8(mTitle));
        Reparent(mFullScreenFrame);
        mFullScreenFrame->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            if (mFullScreenFrame)
                SetSize(mFullScreenFrame->GetClientSize());
            event.Skip();
        });
        mFullScreenFrame->Bind(wxEVT_ACTIVATE, [](wxActivateEvent& event) {
            event.Skip();
            // Which window took the focus is known only once the switch is over.
            if (!event.GetActive())
                wxTheApp->CallAfter([]() {
                    if (!IsProgramActive())
                        ExitFullScreen();
                });
        });
        // The window of its own has no keys: the main window's keys (Esc among them) go on acting.
        mFullScreenFrame->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            wxWindow* main = mParentBefore ? wxGetTopLevelParent(mParentBefore) : nullptr;
            if (!main || main == mFullScreenFrame || !main->GetEventHandler()->ProcessEvent(event))
                event.Skip();
        });
        mFullScreen = true;
        mFullScreenFrame->Show();
        SetSize(mFullScreenFrame->GetClientSize());
        // Keys reach the pane at once, Esc and F2 among them, without a click in it first.
        mFullScreenFrame->Raise();
        SetFocus();
    }
    else
    {
        sFullScreenView = nullptr;
        mFullScreen = false;
        wxFrame* frame = mFullScreenFrame;
        mFullScreenFrame = nullptr;
        Reparent(mParentBefore);
        wxSizer* sizer = mParentBefore ? mParentBefore->GetSizer() : nullptr;
        wxAuiManager* dock = mDockStandIn ? wxAuiManager::GetManager(mDockStandIn) : nullptr;
        if (dock && dock->GetPane(mDockStandIn).IsOk())
        {
            wxAuiPaneInfo place = dock->GetPane(mDockStandIn);
            dock->DetachPane(mDockStandIn);
            dock->AddPane(this, place.Window(this));
            dock->Update();
        }
        else if (sizer && mSizerIndexBefore >= 0)
        {
            sizer->Insert(size_t(std::min<int>(mSizerIndexBefore, int(sizer->GetItemCount()))), this,
                          mSizerProportionBefore, mSizerFlagBefore, mSizerBorderBefore);
            mParentBefore->Layout();
        }
        else
            SetSize(mRectBefore);
        if (mDockStandIn)
        {
            mDockStandIn->Destroy();
            mDockStandIn = nullptr;
        }
        if (frame)
            frame->Destroy();
        if (mCaption)
            SetCaptionsShown(mCaptionsShownBefore);
        // The keys come back to the pane: the layout keys act only through a focused pane, and the
        // window that had the focus is gone.
        GiveKeyboardFocus(mClient ? mClient : this);
    }
    LayoutPanes();
    Invalidate(this, true);
}

namespace
{
bool AnyTopLevelWindowActive()
{
    // A menu opened over the window takes the keyboard from it for a while.
    if (IsAnyMenuOpen())
        return true;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); top && top->IsActive())
            return true;
    return false;
}

NewView::ProgramActiveCheck gProgramActiveCheck = &AnyTopLevelWindowActive;
}  // namespace

NewView::ProgramActiveCheck NewView::SetProgramActiveCheck(ProgramActiveCheck check)
{
    const ProgramActiveCheck before = gProgramActiveCheck;
    gProgramActiveCheck = check ? check : &AnyTopLevelWindowActive;
    return before;
}

bool NewView::IsProgramActive()
{
    return gProgramActiveCheck();
}

void NewView::ExitPaneFullScreen()
{
    if (sFullScreenView)
        sFullScreenView->SetFullScreen(false);
}

void NewView::ExitFullScreen()
{
    ExitPaneFullScreen();
    SetLayoutFullScreen(false);
}

namespace
{
NewView::LayoutFullScreenHandler gLayoutFullScreenHandler = nullptr;
}  // namespace

bool NewView::sLayoutFullScreen = false;

void NewView::SetLayoutFullScreenHandler(LayoutFullScreenHandler handler)
{
    gLayoutFullScreenHandler = handler;
    if (!handler)
        sLayoutFullScreen = false;
}

bool NewView::SetLayoutFullScreen(bool on)
{
    if (on == sLayoutFullScreen)
        return true;
    if (!gLayoutFullScreenHandler)
        return false;
    // One kind at a time: the pane lent away comes back into the layout first.
    if (on)
        ExitPaneFullScreen();
    if (!gLayoutFullScreenHandler(on))
        return false;
    sLayoutFullScreen = on;
    for (NewView* v = sFirst; v; v = v->next)
        v->ShowScrollBarsForRanges();
    InvalidateAll(true, true);
    return true;
}

