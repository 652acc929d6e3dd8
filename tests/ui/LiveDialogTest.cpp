// The loop of the option dialogs that stay open while the model moves: a small dialog built on
// it keeps the idle step going, ends by its buttons and close box, and ends when the main window
// closes. Time comes from the frozen program clock, moved by the test at each idle step.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "kernel/MemorySettingsStore.h"
#include "kernel/ProgramClock.h"
#include "kernel/Registry.h"
#include "kernel/ScriptedServices.h"
#include "kernel/TransitionSettings.h"
#include "library/LibraryLookup.h"
#include "model/Poly.h"
#include "platform/GLCanvasWindow.h"
#include "render/OpenGLView.h"
#include "ui/LiveDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <string>

namespace live_dialog_test
{
namespace
{
// The smallest live dialog: OK and Cancel.
class TestLiveDialog : public LiveDialog
{
public:
    explicit TestLiveDialog(wxWindow* parent) : LiveDialog(parent, "Live test")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // These flags create buttons with the ids wxID_OK and wxID_CANCEL, the values the tests
        // expect from RunLive.
        sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL, 8);
        SetSizerAndFit(sizer);
    }
};

// The occasion of opening a library model.
constexpr int kOccasionLoadBuiltInModel = 3;

// Saves the shell, the document settings, one transition occasion and the clock, all of them
// global, and puts them back so that later tests do not see the changes.
class LiveDialogTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        // A skipped base fixture leaves nothing saved. TearDown makes the same check, or it would
        // write the members' initial values over the global settings.
        if (IsSkipped())
            return;
        mPrevious = SetShell(&mShell);
        mSettings = GetDocumentSettings();
        mOccasion = GetTransitionOccasions()[kOccasionLoadBuiltInModel];
        mPreviousTime = SetFrozenTime(100.0);
    }
    void TearDown() override
    {
        // Cleared first, because a hook may hold references to locals of a test body that has
        // already returned.
        LiveDialog::SetIdleHook(nullptr);
        if (!IsSkipped())
        {
            SetFrozenTime(mPreviousTime);
            GetDocumentSettings() = mSettings;
            GetTransitionOccasions()[kOccasionLoadBuiltInModel] = mOccasion;
        }
        MainFrameFixture::TearDown();
        // The test's shell stays in place until the base fixture has finished its own teardown.
        if (!IsSkipped())
            SetShell(mPrevious);
    }

    // A two-second transition from the current model to the cube, started at the frozen time.
    void StartTransition()
    {
        // Settings have to be in place before the model is opened, since opening it is what starts
        // the transition.
        GetDocumentSettings().enableTransitions = true;
        GetTransitionOccasions()[kOccasionLoadBuiltInModel].type = TransitionSettings::kTypeOrbit;
        GetTransitionOccasions()[kOccasionLoadBuiltInModel].duration = 2.0;
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
        ASSERT_TRUE(GetCurrentPoly()->InTransition());
    }

    AppShell mShell;
    Shell* mPrevious = nullptr;
    ScopedScriptedServices mScripted;
    DocumentSettings mSettings;
    TransitionSettings mOccasion;
    double mPreviousTime = -1.0;
};
}  // namespace

TEST_F(LiveDialogTest, ATransitionRunsToItsEndAndThePanesPaintWhileTheDialogIsOpen)
{
    StartTransition();
    auto* pane = dynamic_cast<OpenGLView*>(NewView::GetFirstView());
    ASSERT_NE(pane, nullptr);
    int frames = 0;
    pane->GetCanvas()->SetFrameDrawnCallback([&](GLCanvasWindow&) { ++frames; });
    double now = 100.0;
    bool endedWhileOpen = false;
    // Runs at each idle step inside RunLive, so it is the test's only way to act while the dialog
    // is open.
    LiveDialog::SetIdleHook([&](LiveDialog& dialog) {
        EXPECT_EQ(LiveDialog::FirstOpen(), &dialog);
        EXPECT_TRUE(dialog.IsShown());
        if (!GetCurrentPoly()->InTransition())
        {
            endedWhileOpen = true;
            // Stands in for a click on OK by sending the dialog a button event with that id.
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(&dialog);
            dialog.ProcessWindowEvent(ok);
            return;
        }
        // The frozen clock moves only here; without it the transition would not end and RunLive
        // would not return. Two seconds at 0.25 a step take 8 steps.
        now += 0.25;
        SetFrozenTime(now);
    });
    auto* dialog = new TestLiveDialog(mFrame);
    EXPECT_EQ(dialog->RunLive(), wxID_OK);
    // The callback refers to the local frames, so it is removed before the test returns.
    pane->GetCanvas()->SetFrameDrawnCallback(nullptr);
    EXPECT_TRUE(endedWhileOpen);
    EXPECT_GE(dialog->GetIdleSteps(), 8u) << "two seconds in steps of a quarter";
    EXPECT_GT(frames, 4);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(LiveDialog::FirstOpen(), nullptr);
    // RunLive hides the dialog but does not delete it; that is left to the caller.
    dialog->Destroy();
}

TEST_F(LiveDialogTest, TheCloseBoxEndsItAsCancel)
{
    LiveDialog::SetIdleHook([](LiveDialog& dialog) {
        if (dialog.GetIdleSteps() == 3)
            dialog.Close();
    });
    auto* dialog = new TestLiveDialog(mFrame);
    EXPECT_EQ(dialog->RunLive(), wxID_CANCEL);
    EXPECT_FALSE(dialog->IsLiveRunning());
    EXPECT_EQ(LiveDialog::FirstOpen(), nullptr);
    dialog->Destroy();
}

TEST_F(LiveDialogTest, ClosingTheMainWindowEndsEveryOpenDialogAndSavesTheSettings)
{
    ScopedMemorySettingsStore store;
    // A copy, because the key is replaced on the next line and restored at the end.
    const std::string company = CPolyApp::GetRegistryApp().companyKey;
    CPolyApp::SetRegistryKey("OrvaneSoft");
    StartTransition();
    int inner = -1;
    LiveDialog::SetIdleHook([&](LiveDialog& dialog) {
        // Each dialog counts its own steps, so both act once, at their second.
        if (dialog.GetIdleSteps() != 2)
            return;
        // True only for a dialog that is alone in the list. The second dialog fails this test
        // because the first is still open, and goes on to close the main window.
        if (LiveDialog::FirstOpen() == &dialog && !dialog.NextOpen())
        {
            // A second dialog, opened from inside the first one's loop.
            auto* second = new TestLiveDialog(mFrame);
            // Returns only after the second dialog has ended, so the first one's loop waits inside
            // this hook call meanwhile.
            inner = second->RunLive();
            second->Destroy();
            return;
        }
        // One close, made from the innermost loop, has to end both dialogs as cancelled.
        mFrame->Close();
    });
    auto* dialog = new TestLiveDialog(mFrame);
    const int outer = dialog->RunLive();
    LiveDialog::SetIdleHook(nullptr);
    EXPECT_EQ(inner, wxID_CANCEL);
    EXPECT_EQ(outer, wxID_CANCEL);
    EXPECT_EQ(LiveDialog::FirstOpen(), nullptr);
    mFrame = nullptr;
    Pump();
    EXPECT_EQ(NewView::GetFirstView(), nullptr) << "the main window went";
    SettingValue value;
    // Only the presence of the value under the changed key is checked, not what it holds.
    EXPECT_TRUE(store.store.ReadValue("Software\\OrvaneSoft\\Orvane\\Settings", "ShowVerts", value));
    CPolyApp::SetRegistryKey(company.c_str());
}
}  // namespace live_dialog_test
