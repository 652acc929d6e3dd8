#pragma once

#include <wx/aui/framemanager.h>

#include <functional>

// The main window's dock manager: wxAUI's, with floating panes that dock where their title bar is
// dropped over a dock. The main window owns it.
class DockManager : public wxAuiManager
{
public:
    // Called after a floating pane's drag by its title ended, whether it docked or not.
    void SetMoveEndHandler(std::function<void()> handler) { mMoveEnd = std::move(handler); }
    void FloatingMoveEnded()
    {
        if (mMoveEnd)
            mMoveEnd();
    }

    // Lays the panes out as wxAUI does, with the window drawn once afterwards instead of at once: under
    // GTK 3 an immediate repaint draws every model pane again for each layout.
    void Update();

    wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;

private:
    std::function<void()> mMoveEnd;
};
