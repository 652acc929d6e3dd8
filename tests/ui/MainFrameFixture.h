#pragma once

#include "document/PolyDoc.h"
#include "model/ColorSchemes.h"
#include "render/NewView.h"
#include "support/SavedProgramSettings.h"
#include "support/StoredSettings.h"
#include "support/WxTestApp.h"
#include "ui/MainFrame.h"
#include "ui/ModelPane.h"
#include "ui/PaneLayout.h"
#include "view/ViewDisplayOptions.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

// A shown main window with its own document, as the program makes it, at 1000 x 800.
class MainFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFaceColorScheme = FaceColorScheme();
        mViewOptions = GetViewDisplayOptions();
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mSettings = std::make_unique<SavedProgramSettings>();
        mStoredBefore = StoredProgramSettings();
        mDocument = std::make_unique<CPolyDoc>();
        mFrame = new CMainFrame(mDocument.get());
        mFrame->SetSize(40, 40, 1000, 800);
        wxTheApp->SetTopWindow(mFrame);
        mFrame->Show();
        PumpEventsUntil([this] { return mFrame->IsShownOnScreen() && mFrame->GetClientSize().x > 900; });
        Pump();
    }

    void TearDown() override
    {
        if (mFrame)
        {
            mFrame->Destroy();
            Pump();
        }
        mDocument.reset();
        // The colour scheme and display options are the program's, not the window's: a suite run after this
        // one starts as the program does.
        FaceColorScheme() = mFaceColorScheme;
        GetViewDisplayOptions() = mViewOptions;
        // The settings are the program's, not the window's: commands and dialogs change them, and the
        // next test must start with the program's. Their stored form shows that nothing was missed.
        if (mSettings)
        {
            mSettings->Restore();
            std::string changed;
            for (const std::string& name : StoredProgramSettings()->DifferingValues(*mStoredBefore))
                changed += " " + name;
            EXPECT_TRUE(changed.empty()) << "settings not put back:" << changed;
        }
    }

    // Lets the window system and the queued calls catch up.
    static void Pump() { PumpEventsUntil([] { return false; }, 10); }

    // A command as a menu or key gives it to the frame.
    void RunCommand(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(event);
    }

    static std::vector<ModelPane*> Panes()
    {
        std::vector<ModelPane*> panes;
        for (NewView* v = NewView::GetFirstView(); v; v = v->next)
            panes.push_back(dynamic_cast<ModelPane*>(v));
        return panes;
    }

    // A pane's rectangle in the frame's client area.
    wxRect ClientRect(const wxWindow* window) const
    {
        wxRect r = window->GetScreenRect();
        r.SetPosition(mFrame->ScreenToClient(r.GetPosition()));
        return r;
    }

    std::unique_ptr<CPolyDoc> mDocument;
    CMainFrame* mFrame = nullptr;
    uint32_t mFaceColorScheme = 0;
    ViewDisplayOptions mViewOptions;
    std::unique_ptr<SavedProgramSettings> mSettings;
    std::unique_ptr<MemorySettingsStore> mStoredBefore;
};
