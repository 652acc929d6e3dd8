// Presenting: the main window over the whole screen with its pane layout alone, the bars, menus,
// status bar and pane captions hidden. Layouts that change meanwhile are laid out in it.

#include "ui/MainFrame.h"

#include "platform/FullScreenPlacement.h"
#include "platform/MainWindow.h"
#include "render/NewView.h"
#include "render/OpenGLView.h"
#include "platform/GLCanvasWindow.h"

#include <wx/aui/floatpane.h>
#include <wx/dialog.h>
#include <wx/statusbr.h>

namespace
{
bool LayoutFullScreenOfMainFrame(bool on)
{
    auto* frame = dynamic_cast<CMainFrame*>(GetMainFrame());
    return frame && frame->ShowLayoutFullScreen(on);
}
}  // namespace

void CMainFrame::InstallLayoutFullScreen()
{
    NewView::SetLayoutFullScreenHandler(&LayoutFullScreenOfMainFrame);
}

bool CMainFrame::ShowLayoutFullScreen(bool on)
{
    if (on == mLayoutFullScreen)
        return true;
    if (on)
    {
        mDockBeforeFullScreen = mDock.SavePerspective();
        mBarsBeforeFullScreen.clear();
        wxAuiPaneInfoArray& panes = mDock.GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
        {
            wxAuiPaneInfo& pane = panes.Item(i);
            if (pane.IsShown() && pane.dock_direction != wxAUI_DOCK_CENTER)
            {
                mBarsBeforeFullScreen.push_back(pane.window);
                pane.Hide();
            }
        }
        mCaptionsBeforeFullScreen = NewView::SetCaptionsShown(false);
        mDock.Update();
        // The program's other windows (the manual, a dialog left open) would stand in front of the
        // presentation.
        mWindowsBeforeFullScreen.clear();
        for (wxWindow* window : wxTopLevelWindows)
        {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            // Pop-ups are not windows of their own here, and the docks own their floating bars.
            const bool own = dynamic_cast<wxTopLevelWindow*>(window) && !dynamic_cast<wxAuiFloatingFrame*>(window);
            if (window != this && own && window->IsShown() && !(dialog && dialog->IsModal()))
            {
                mWindowsBeforeFullScreen.emplace_back(window);
                window->Hide();
            }
        }
        mLayoutFullScreen = true;
        ShowFullScreenOnDisplay(*this, true, wxFULLSCREEN_ALL);
    }
    else
    {
        mLayoutFullScreen = false;
        ShowFullScreenOnDisplay(*this, false, wxFULLSCREEN_ALL);
        for (wxWindow* bar : mBarsBeforeFullScreen)
            if (wxAuiPaneInfo& pane = mDock.GetPane(bar); pane.IsOk())
                pane.Show();
        mBarsBeforeFullScreen.clear();
        // The docks take back the widths the user gave them: emptied, they had fallen back to
        // their first sizes.
        if (!mDockBeforeFullScreen.empty())
            mDock.LoadPerspective(mDockBeforeFullScreen, false);
        mDockBeforeFullScreen.clear();
        NewView::SetCaptionsShown(mCaptionsBeforeFullScreen);
        mDock.Update();
        for (const wxWeakRef<wxWindow>& window : mWindowsBeforeFullScreen)
            if (window)
                window->Show();
        mWindowsBeforeFullScreen.clear();
    }
    SendSizeEvent();
    // The keys go on reaching the active pane, Esc and F2 among them, without a click first: the
    // pane's own full-screen window, which had them, may just have gone.
    Raise();
    if (auto* pane = dynamic_cast<OpenGLView*>(NewView::GetActiveView()))
        pane->GetCanvas()->SetFocus();
    return true;
}
