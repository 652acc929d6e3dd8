#pragma once

#include "document/PolyDoc.h"
#include "mesh/Net.h"
#include "model/ColorSchemes.h"
#include "model/StellationOptions.h"
#include "polytope4d/Polytope4DOptions.h"
#include "polytope4d/Projection4D.h"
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

// The words the commands change that are the program's, not a window's, and that no setting keeps:
// a test started after another must meet them as the program starts with them.
struct ProgramWideWords
{
    uint32_t faceColorScheme = FaceColorScheme();
    ViewDisplayOptions viewOptions = GetViewDisplayOptions();
    int stellationCriterion = GetStellationCriterion();
    int stellationOptions = GetStellationOptions();
    bool autoProjection4D = GetAutoProjection4D();
    double eyeDistance4D = GetEyeDistance4D();
    int cellHiding4D = GetCellHidingMode4D();
    int netsShownFolding = GetNetsShownInFoldingView();

    void Restore() const
    {
        FaceColorScheme() = faceColorScheme;
        GetViewDisplayOptions() = viewOptions;
        StoreStellationCriterion(stellationCriterion);
        StoreStellationOptions(stellationOptions);
        SetAutoProjection4D(autoProjection4D);
        SetEyeDistance4D(eyeDistance4D);
        SetCellHidingMode4D(cellHiding4D);
        SetNetsShownInFoldingView(netsShownFolding);
    }

    // The names of the words that differ from other's, each after a space.
    std::string Differing(const ProgramWideWords& other) const
    {
        std::string names;
        const auto check = [&names](bool same, const char* name) {
            if (!same)
                names += std::string(" ") + name;
        };
        check(faceColorScheme == other.faceColorScheme, "face colour scheme");
        check(viewOptions.showMidsphere == other.viewOptions.showMidsphere &&
                  viewOptions.sectionDisplayMode == other.viewOptions.sectionDisplayMode &&
                  viewOptions.autoSectionDirection == other.viewOptions.autoSectionDirection,
              "view display options");
        check(stellationCriterion == other.stellationCriterion, "stellation criterion");
        check(stellationOptions == other.stellationOptions, "stellation options");
        check(autoProjection4D == other.autoProjection4D, "automatic 4D projection");
        check(eyeDistance4D == other.eyeDistance4D, "4D eye distance");
        check(cellHiding4D == other.cellHiding4D, "4D cell hiding");
        check(netsShownFolding == other.netsShownFolding, "nets shown folding");
        return names;
    }
};

// As the program starts with them, taken when the tests are loaded.
inline const ProgramWideWords kProgramWordsAtStart;

// A shown main window with its own document, as the program makes it, at 1000 x 800.
class MainFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        // A word left changed colours or frames this test's models wrongly, far from the test that left it.
        const std::string left = mProgramWords.Differing(kProgramWordsAtStart);
        EXPECT_TRUE(left.empty()) << "an earlier test left changed:" << left;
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
        mProgramWords.Restore();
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
    // Taken when the fixture is made, not in SetUp: TearDown puts them back also after a SetUp that
    // skipped before reaching this fixture's.
    ProgramWideWords mProgramWords;
    std::unique_ptr<SavedProgramSettings> mSettings;
    std::unique_ptr<MemorySettingsStore> mStoredBefore;
};
