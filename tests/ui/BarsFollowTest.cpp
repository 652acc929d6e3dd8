// The toolbars and the status bar's hints follow what the keyboard did at once: no mouse motion
// comes after a key to bring the window's next idle update, so these tests allow none.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "platform/CommandIds.h"
#include "platform/GLCanvasWindow.h"
#include "platform/ToolBarEx.h"
#include "render/OpenGLView.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/PaneLayout.h"

#include <wx/statusbr.h>

#include <string>

namespace bars_follow_test
{
namespace
{
class BarsFollowTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        ClearUndoList();
        mInterval = wxUpdateUIEvent::GetUpdateInterval();
        // No idle updates at all: whatever the bars show, a command showed them.
        wxUpdateUIEvent::SetUpdateInterval(-1);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            wxUpdateUIEvent::SetUpdateInterval(mInterval);
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    // Whether the button of the command is enabled, on whichever toolbar holds it.
    bool ButtonEnabled(int id) const
    {
        for (int b = 0; b < kNumMainToolBars; ++b)
            if (CToolBarEx* bar = mFrame->GetToolBar(b); bar && bar->FindTool(id))
                return bar->GetToolEnabled(id);
        ADD_FAILURE() << "no button for " << id;
        return false;
    }

    std::string Hint(int pane) const { return mFrame->GetStatusBar()->GetStatusText(pane).utf8_string(); }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    int mInterval = 0;
};
}  // namespace

TEST_F(BarsFollowTest, UndoRedoAndPartButtonsFollowKeyCommandsAtOnce)
{
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false), false, false));
    RunCommand(kCmdAddBaseAndDual);
    ASSERT_TRUE(Current().IsCompound());
    Pump();
    EXPECT_TRUE(ButtonEnabled(kCmdDeleteCompoundPart));
    EXPECT_TRUE(ButtonEnabled(kCmdEditUndo));
    EXPECT_FALSE(ButtonEnabled(kCmdEditRedo));

    // Ctrl+Z: the cube again, with something to redo and no part to delete.
    RunCommand(kCmdUndo);
    ASSERT_FALSE(Current().IsCompound());
    Pump();
    EXPECT_TRUE(ButtonEnabled(kCmdEditRedo));
    EXPECT_FALSE(ButtonEnabled(kCmdDeleteCompoundPart));

    // Ctrl+R: the compound, nothing more to redo.
    RunCommand(kCmdRedo);
    ASSERT_TRUE(Current().IsCompound());
    Pump();
    EXPECT_FALSE(ButtonEnabled(kCmdEditRedo));
    EXPECT_TRUE(ButtonEnabled(kCmdDeleteCompoundPart));

    // Ctrl+K: one part is left, and it cannot be deleted.
    Current().SelectFace(Current().mFaces.mFirst, false);
    RunCommand(kCmdKeepCompoundPart);
    ASSERT_FALSE(Current().IsCompound());
    Pump();
    EXPECT_FALSE(ButtonEnabled(kCmdDeleteCompoundPart));
}

// Ctrl held over a pane shows the Ctrl hints; a dialog taking the focus (Ctrl+N) takes the key's
// release with it, and the hints go back to the plain ones.
TEST_F(BarsFollowTest, HintsForgetAKeyHeldWhenThePaneLosesTheFocus)
{
    auto* pane = dynamic_cast<OpenGLView*>(NewView::GetFirstView());
    ASSERT_NE(pane, nullptr);
    pane->Activate(true);
    NewView::UpdateMouseHints();
    const std::string plain = Hint(1);
    wxWindow* canvas = pane->GetCanvas();
    ASSERT_NE(canvas, nullptr);

    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_CONTROL;
    down.m_controlDown = true;
    down.SetEventObject(canvas);
    canvas->ProcessWindowEvent(down);
    ASSERT_NE(Hint(1), plain);

    wxFocusEvent lost(wxEVT_KILL_FOCUS);
    lost.SetEventObject(canvas);
    canvas->ProcessWindowEvent(lost);
    EXPECT_EQ(Hint(1), plain);
    EXPECT_EQ(NewView::GetModifierState(), 0);
}

// After a layout switch the hints are those of the new panes, before any mouse press.
TEST_F(BarsFollowTest, ANewLayoutShowsItsOwnPanesHints)
{
    mFrame->SetLayout(kLayout2);
    Pump();
    auto* pane = dynamic_cast<ModelPane*>(NewView::GetFirstView());
    ASSERT_NE(pane, nullptr);
    pane->SetViewType(kViewTypeStelDiagram, false);
    pane->Activate(true);
    NewView::UpdateMouseHints();
    const std::string diagramHint = Hint(1);

    mFrame->SetLayout(kLayout1);
    Pump();
    NewView* now = NewView::GetActiveView();
    ASSERT_NE(now, nullptr);
    std::string left, right, both;
    now->GetMouseHints(left, right, both);
    ASSERT_NE("L: " + left, diagramHint) << "the new pane shows something else than a diagram";
    EXPECT_EQ(Hint(1), "L: " + left);
    EXPECT_EQ(Hint(2), "R: " + right);
    EXPECT_EQ(Hint(3), "L+R: " + both);
}
}  // namespace bars_follow_test
