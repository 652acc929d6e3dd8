// The cross-section's colours follow the faces' through the idle step, also after the side the
// window shows has changed since the section was built: steps replayed from the main window as a
// user gives them.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/ColorSchemes.h"
#include "model/ElementDisplayOptions.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SectionPolygon.h"
#include "model/SectionSettings.h"
#include "platform/CommandIds.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "view/PolyView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace section_recolor_test
{
namespace
{
class SectionRecolorTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mSavedScheme = FaceColorScheme();
        mSavedSection = GetSectionSettings();
        GetDocumentSettings().enableTransitions = false;
        GetSectionSettings().fill = true;
        InstallModelUndoByCopy();
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false), false, false));
        ClearUndoList();
        Pump();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            CPolyView::SetMouseMode(kMouseModeSelect);
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
            FaceColorScheme() = mSavedScheme;
            GetSectionSettings() = mSavedSection;
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }
    static CPolyView* Active() { return dynamic_cast<CPolyView*>(NewView::GetActiveView()); }

    // A command as the menu gives it, then what it queued and the idle pass after it.
    void Send(int id)
    {
        RunCommand(id);
        Pump();
        CPolyApp::IdleStep(-1.0);
        Pump();
    }

    // The active pane shows the model's section filled, as a Cross-Section pane draws it.
    void ShowFilledSection()
    {
        Send(kCmdViewCrossSection);
        ASSERT_NE(Active(), nullptr);
        ASSERT_EQ(Active()->GetViewType(), kViewTypeSlice);
        Active()->OnDraw();
        ASSERT_NE(Current().mSectionPolygons, nullptr) << "the pane drew no section";
        ASSERT_NE(Current().mSectionLoopTypes.mLoopTypes, nullptr) << "the section was not filled";
    }

    // Each polygon of the section has the length-weighted mean colour of the faces its edges run
    // on; with one colour per face plane crossed, every polygon's colour is one of the faces'.
    void ExpectSectionColorsFromFaces()
    {
        const SectionPolygon* first = Current().mSectionPolygons;
        ASSERT_NE(first, nullptr);
        for (const SectionPolygon* p = first; p; p = p->mNext)
        {
            ASSERT_GT(p->mNumPoints, 2);
            bool anyFace = false;
            float lo[3] = {1.0f, 1.0f, 1.0f}, hi[3] = {0.0f, 0.0f, 0.0f};
            for (int i = 0; i < p->mNumPoints; ++i)
            {
                const FaceVert* f = p->mFaces[i];
                if (!f)
                    continue;
                anyFace = true;
                const float c[3] = {f->mColor.r, f->mColor.g, f->mColor.b};
                for (int k = 0; k < 3; ++k)
                {
                    lo[k] = std::min(lo[k], c[k]);
                    hi[k] = std::max(hi[k], c[k]);
                }
            }
            ASSERT_TRUE(anyFace);
            const float mean[3] = {p->mColor.r, p->mColor.g, p->mColor.b};
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_GE(mean[k], lo[k] - 1e-5f);
                EXPECT_LE(mean[k], hi[k] + 1e-5f);
            }
        }
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    uint32_t mSavedScheme = 0;
    SectionSettings mSavedSection;
};
}  // namespace

// A section built while the base was shown, then the dual shown: the colours of a new arrangement
// reach the idle step, which must not recolour the polygons of the section that went with the
// base. Seen as: Dual Polyhedron pane, an icosahedral arrangement, Ctrl+2, Color/Hide Faces,
// Ctrl+Z; and with the arrangement after a change of layout.
TEST_F(SectionRecolorTest, ShowingTheOtherSideThenRecolouringKeepsTheSectionSound)
{
    struct Step
    {
        const char* name;
        std::vector<int> commands;
    };
    const Step kCases[] = {
        {"arrangement 3, two panes, colour mode, undo",
         {kCmdViewDualPolyhedron, kCmdArrangeIcosahedral3, kCmdLayout2, kCmdModeColorFaces, kCmdUndo}},
        {"two panes, arrangement 2",
         {kCmdViewDualPolyhedron, kCmdLayout2, kCmdArrangeIcosahedral2}},
    };
    for (const Step& c : kCases)
    {
        SCOPED_TRACE(c.name);
        mFrame->SetLayout(kLayout1);
        Pump();
        Panes().front()->Activate(true);
        CPolyView::SetMouseMode(kMouseModeSelect);
        ShowFilledSection();
        if (HasFatalFailure())
            return;
        for (int id : c.commands)
        {
            Send(id);
            if (id == kCmdViewDualPolyhedron)
            {
                EXPECT_TRUE(Current().mShowDual) << "the section was built for the side no longer shown";
            }
        }
        // Back to the section of the base: it is built again, in the colours the faces have now.
        Panes().front()->Activate(true);
        Send(kCmdViewCrossSection);
        Active()->OnDraw();
        EXPECT_FALSE(Current().mShowDual);
        ExpectSectionColorsFromFaces();
        ClearUndoList();
    }
}
}  // namespace section_recolor_test
