#include "platform/DockManager.h"

#include <wx/aui/floatpane.h>
#include <wx/timer.h>

#include <cstdlib>

namespace
{
// How often the end of a drag is looked for: the button's release goes to whoever moves the window.
constexpr int kDragPollMs = 40;

// Works around wxAUI's floating frame missing the drags of its title bar under X11. It only starts
// following a move on a step of at most 3 pixels; the window system (or wxMiniFrame's own drag)
// moves the frame by whole pointer steps, so a brisk drag never began, its end was never seen,
// and the pane never docked. This frame follows every move made with the left button down and
// looks for the button's release itself.
class FollowedFloatingFrame : public wxAuiFloatingFrame
{
public:
    FollowedFloatingFrame(wxWindow* parent, DockManager* owner, const wxAuiPaneInfo& pane)
        : wxAuiFloatingFrame(parent, owner, pane), mOwner(owner), mPoll(this)
    {
        Bind(wxEVT_MOVE, &FollowedFloatingFrame::OnMoved, this);
        Bind(wxEVT_TIMER, &FollowedFloatingFrame::OnPoll, this, mPoll.GetId());
    }

protected:
    // The toolkit's own following, left out for the one below.
    void OnMoveStart() override {}
    void OnMoving(const wxRect&, wxDirection) override {}
    void OnMoveFinished() override {}

private:
    void OnMoved(wxMoveEvent& event)
    {
        event.Skip();
        const wxPoint at = GetPosition();
        const wxPoint step = at - mLast;
        mLast = at;
        // A drag out of a dock is the dock manager's own, with the mouse captured.
        if (!wxGetMouseState().LeftIsDown() || wxWindow::GetCapture() || !IsShown() || step == wxPoint())
            return;
        if (!mMoving)
        {
            mMoving = true;
            wxAuiFloatingFrame::OnMoveStart();
            mPoll.Start(kDragPollMs);
        }
        const wxDirection dir = std::abs(step.y) >= std::abs(step.x) ? (step.y < 0 ? wxNORTH : wxSOUTH)
                                                                      : (step.x < 0 ? wxWEST : wxEAST);
        wxAuiFloatingFrame::OnMoving(GetRect(), dir);
    }

    void OnPoll(wxTimerEvent&)
    {
        if (wxGetMouseState().LeftIsDown())
            return;
        mPoll.Stop();
        mMoving = false;
        // Docking destroys this frame later, not now.
        DockManager* owner = mOwner;
        wxAuiFloatingFrame::OnMoveFinished();
        owner->FloatingMoveEnded();
    }

    DockManager* mOwner;
    wxTimer mPoll;
    wxPoint mLast;
    bool mMoving = false;
};
}  // namespace

void DockManager::Update()
{
    wxWindow* frame = GetManagedWindow();
    if (frame)
        frame->Freeze();
    wxAuiManager::Update();
    if (frame)
        frame->Thaw();
}

wxAuiFloatingFrame* DockManager::CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane)
{
    return new FollowedFloatingFrame(parent, this, pane);
}
