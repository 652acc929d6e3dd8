// Every command the window offers, sent one after another to each kind of pane with a few kinds of
// model: nothing may crash, the model stays whole (its counts, Euler's formula), every change can be
// undone to exactly where it started and redone, and a step recorded for the model's shape changes
// its shape.

#include "MainFrameFixture.h"
#include "ModelShape.h"
#include "ProgramOptions.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/UndoItem.h"
#include "document/UpdateCheckSettings.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ProgramClock.h"
#include "kernel/UndoKinds.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/Commands.h"
#include "ui/LiveDialog.h"
#include "ui/MainFrame.h"
#include "ui/PaneLayout.h"
#include "ui/ToolBarDropDowns.h"

#include <wx/eventfilter.h>
#include <wx/modalhook.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace command_walk_test
{
namespace
{
class CancelEveryDialog : public wxModalDialogHook
{
public:
    CancelEveryDialog() { Register(); }
    ~CancelEveryDialog() override { Unregister(); }

protected:
    int Enter(wxDialog*) override { return wxID_CANCEL; }
    void Exit(wxDialog*) override {}
};

// Keeps the main window open when File > Exit asks it to close.
class CloseCatcher : public wxEventFilter
{
public:
    CloseCatcher() { wxEvtHandler::AddFilter(this); }
    ~CloseCatcher() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        return event.GetEventType() == wxEVT_CLOSE_WINDOW ? Event_Processed : Event_Skip;
    }
};

// Seconds past the end of any transition a command can start.
constexpr double kLongAfterAnyTransition = 1e6;

const char* const kFiveTetrahedra = "compound of five tetrahedra";

// The five tetrahedra inscribed in the dodecahedron: one turned by fifths of a turn about a 5-fold
// axis, each face turned away from the centre.
std::unique_ptr<SimplePoly> FiveTetrahedra()
{
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    Vec3D axis{0.0, 1.0, g};
    Vec3Normalize(axis);
    const Vec3D tetrahedron[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    auto model = std::make_unique<SimplePoly>(20, 20);
    model->mNumVerts = 20;
    model->mNumFaces = 20;
    for (int k = 0; k < 5; ++k)
    {
        const double angle = 2.0 * M_PI * k / 5.0;
        for (int i = 0; i < 4; ++i)
        {
            // Rodrigues' formula.
            const Vec3D& p = tetrahedron[i];
            Vec3D cross;
            Vec3Cross(cross, axis, p);
            Vec3D q;
            Vec3Scale(q, p, std::cos(angle));
            Vec3AddScaledTo(q, std::sin(angle), cross);
            Vec3AddScaledTo(q, Vec3Dot(axis, p) * (1.0 - std::cos(angle)), axis);
            model->mVerts[4 * k + i].SetPos(q);
        }
        for (int skip = 0; skip < 4; ++skip)
        {
            int corners[3];
            int n = 0;
            for (int i = 0; i < 4; ++i)
                if (i != skip)
                    corners[n++] = 4 * k + i;
            // The skipped corner lies behind the face.
            Vec3D a, b, normal, out;
            Vec3Sub(a, model->mVerts[corners[1]].mPos, model->mVerts[corners[0]].mPos);
            Vec3Sub(b, model->mVerts[corners[2]].mPos, model->mVerts[corners[0]].mPos);
            Vec3Cross(normal, a, b);
            Vec3Sub(out, model->mVerts[corners[0]].mPos, model->mVerts[4 * k + skip].mPos);
            if (Vec3Dot(normal, out) < 0.0)
                std::swap(corners[1], corners[2]);
            SimpleFace& face = model->mFaces[4 * k + skip];
            face.SetNumVerts(3);
            for (int c = 0; c < 3; ++c)
                face.SetVert(c, &model->mVerts[corners[c]]);
        }
    }
    return model;
}

using Shape = ModelShape;

std::string Describe(const Shape& s)
{
    return DescribeShape(s);
}

Shape ShapeOf(const Poly& poly)
{
    return ShapeOfModel(poly);
}

// The steps that may undo: at most the history's length, enough for a walk that undoes each one.
int UndoableSteps()
{
    bool more = false;
    return int(UndoHistoryTexts(true, more).size());
}

// Kinds whose step always gives the model another shape. The hull, the core and the projection
// onto the sphere of a convex model inscribed in a sphere are the model itself.
bool ChangesShape(int kind)
{
    switch (kind)
    {
    case kUndoAugmentation:
    case kUndoModelsOnFaces:
    case kUndoAddToDual:
    case kUndoAddEnantiomorphs:
    case kUndoDeletePart:
    case kUndoKeepPart:
    case kUndoSubdivideFaces:
    case kUndoGeodesicSphere:
    case kUndoZonohedrify:
    case kUndo4DTruncation:
    case kUndo4DRectification:
    case kUndo4DExpansion:
    case kUndo4DPrism:
        return true;
    default:
        return false;
    }
}

// The menus whose commands change the model.
bool ActsOnModel(const CommandInfo& command)
{
    const std::string path = command.menuPath ? command.menuPath : "";
    for (const char* menu : {"&Poly", "&Stellation", "Facetin&g", "&4D", "&Nets", "&Edit"})
        if (path.rfind(menu, 0) == 0)
            return true;
    return false;
}

bool Sampled(const CommandInfo& command, int index)
{
    if (command.update.viewFamilies)
        return true;
    return ActsOnModel(command) ? index % 2 == 0 : index % 6 == 0;
}

struct WalkCase
{
    const char* model;
    std::vector<int> paneTypes;
    // The counts as published: V, E, F (and C for a polytope); E 0 leaves them unchecked.
    Shape truth;
};

class CommandWalkTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mOptions = SavedProgramOptions();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        KeepLayoutWhenOpening() = false;
        CPolyDoc::UseManualTourTimer(true);
        mServices.services.cancelUnanswered = true;
        mServices.services.cancelAtPump = 100;
        LiveDialog::SetIdleHook([](LiveDialog& live) { live.EndLive(wxID_CANCEL); });
        // The pop-up choosers close without a choice.
        SetDropDownChooser([](wxMenu&, int) { return int(wxID_NONE); });
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFolder = temp + "/command-walk";
        std::filesystem::create_directories(mFolder);
        const char* config = std::getenv("XDG_CONFIG_HOME");
        mHadConfig = config != nullptr;
        mSavedConfig = config ? config : "";
        setenv("XDG_CONFIG_HOME", mFolder.c_str(), 1);
        mSavedSite = GetUpdateCheckSettings().siteAddress;
        GetUpdateCheckSettings().siteAddress.clear();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            NewView::ExitFullScreen();
            CPolyView::SetMouseMode(kMouseModeSelect);
            SetStereoDisplay(0);
            LiveDialog::SetIdleHook(nullptr);
            SetDropDownChooser(nullptr);
            GetUpdateCheckSettings().siteAddress = mSavedSite;
            if (mHadConfig)
                setenv("XDG_CONFIG_HOME", mSavedConfig.c_str(), 1);
            else
                unsetenv("XDG_CONFIG_HOME");
            std::filesystem::remove_all(mFolder);
            CPolyDoc::UseManualTourTimer(false);
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetDocumentSettings() = mSaved;
            // The walk sends the Options menu's switches too, some of which no setting keeps.
            mOptions.Restore();
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() { return mDocument->GetCurrentRecord()->mPoly; }
    CPolyView* ActivePane() const { return dynamic_cast<CPolyView*>(NewView::GetActiveView()); }

    bool Open(const char* name)
    {
        if (std::string(name) == kFiveTetrahedra)
        {
            std::unique_ptr<SimplePoly> model = FiveTetrahedra();
            if (!SetModelFromSimplePoly(model.get(), GetCurrentPoly(), -1, false, false))
                return false;
            Pump();
            ClearUndoList();
            return Current().GetNumParts() == 5;
        }
        const LibraryEntry* entry = FindLibraryEntry(name, nullptr, false);
        if (!entry || !mDocument->OpenLibraryModel(entry, false, false))
            return false;
        Pump();
        ClearUndoList();
        return true;
    }

    bool Enabled(int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(update);
        return !update.GetSetEnabled() || update.GetEnabled();
    }

    void Send(int id)
    {
        wxCommandEvent run(wxEVT_MENU, id);
        run.SetEventObject(mFrame);
        mFrame->ProcessWindowEvent(run);
        Settle();
        // This program has no idle step to move transitions on: one a command started (Enable
        // Transitions is among them) runs to its end before the next, as for a user who waits.
        mDocument->AdvanceTransitions(GetElapsedSeconds(true) + kLongAfterAnyTransition);
    }

    // A short catch-up: enough for the calls a command queues.
    static void Settle() { PumpEventsUntil([] { return false; }, 2); }

    // One pane of the type, active, in the window as it started.
    void Restore(int paneType)
    {
        bool changed = false;
        if (NewView::GetFullScreenView())
        {
            NewView::ExitFullScreen();
            changed = true;
        }
        CPolyView::SetMouseMode(kMouseModeSelect);
        // The whole-model steps keep the side the document shows; the walk keeps the base shown,
        // so that the base is what they give back.
        if (Current().mShowDual)
        {
            Current().mShowDual = false;
            NewView::InvalidateAll(false, true);
            changed = true;
        }
        if (Panes().size() != 1)
        {
            mFrame->SetLayout(kLayout1);
            changed = true;
        }
        if (!ActivePane())
        {
            Panes().front()->Activate(true);
            changed = true;
        }
        if (ActivePane() && ActivePane()->GetViewType() != paneType)
        {
            ActivePane()->SetViewType(paneType, false);
            changed = true;
        }
        if (changed)
            Settle();
    }

    // Sends the commands enabled for the pane: all of them, or with sample set those that act on
    // the pane, every other one of those that act on the model and every sixth of the rest, a
    // different share with each pane. Answers how many ran.
    int Walk(const WalkCase& c, int paneType, bool sample)
    {
        const CommandTable& table = GetCommandTable();
        int ran = 0;
        int index = 0;
        for (size_t i = 0; i < table.count; ++i)
        {
            const CommandInfo& command = table.entries[i];
            if (!command.text || command.id == kCmdUndo || command.id == kCmdRedo || command.id == kCmdEditUndo ||
                command.id == kCmdEditRedo)
                continue;
            Restore(paneType);
            if (!Enabled(command.id))
                continue;
            if (sample && !Sampled(command, mOffset + index++))
                continue;
            SCOPED_TRACE(command.text);
            const Shape before = ShapeOf(Current());
            const int steps = UndoableSteps();
            // A long search is stopped as a user would stop it, from its progress window.
            mServices.services.progressPumps = 0;
            Send(command.id);
            ++ran;
            if (HasFatalFailure())
                return ran;
            const Shape after = ShapeOf(Current());
            const bool recorded = UndoableSteps() > steps;
            if (!recorded)
            {
                // Next Stellation at the end of the sequence (or on a model with none) once said it
                // had changed the stellation.
                EXPECT_NE(ActivePane()->GetMessage().rfind("Stellation changed", 0), 0u)
                    << "announced a change that was not made";
                if (!(after == before))
                {
                    ADD_FAILURE() << "the model changed without an undo step: " << Describe(before) << " -> "
                                  << Describe(after);
                    if (!Open(c.model))
                    {
                        ADD_FAILURE() << "cannot open the model again";
                        return ran;
                    }
                }
                continue;
            }
            const UndoItem* step = GetNewestUndoItem();
            if (step && ChangesShape(step->GetKind()))
            {
                EXPECT_FALSE(after == before) << "a shape step that left the shape as it was: " << Describe(after);
            }
            UndoList::Undo();
            Settle();
            EXPECT_EQ(UndoableSteps(), steps) << "undo left the list at another length";
            EXPECT_TRUE(ShapeOf(Current()) == before)
                << "undo gave " << Describe(ShapeOf(Current())) << ", not " << Describe(before);
            if (CanRedo())
            {
                UndoList::Redo();
                Settle();
                const Shape redone = ShapeOf(Current());
                EXPECT_TRUE(redone == after) << "redo gave " << Describe(redone) << ", not " << Describe(after);
                EXPECT_EQ(redone.Euler(), after.Euler());
                UndoList::Undo();
                Settle();
            }
            else
            {
                ADD_FAILURE() << "nothing to redo after undo";
            }
            if (!(ShapeOf(Current()) == before) && !Open(c.model))
            {
                ADD_FAILURE() << "cannot open the model again";
                return ran;
            }
        }
        return ran;
    }

    void RunCase(const WalkCase& c)
    {
        SCOPED_TRACE(c.model);
        ASSERT_TRUE(Open(c.model));
        const Shape start = ShapeOf(Current());
        if (c.truth.e)
        {
            EXPECT_EQ(start.is4D, c.truth.is4D);
            EXPECT_EQ(start.v, c.truth.v);
            EXPECT_EQ(start.e, c.truth.e);
            EXPECT_EQ(start.f, c.truth.f);
            EXPECT_EQ(start.c, c.truth.c);
            EXPECT_EQ(start.Euler(), c.truth.Euler());
        }
        for (size_t k = 0; k < c.paneTypes.size(); ++k)
        {
            const int paneType = c.paneTypes[k];
            SCOPED_TRACE(GetViewTypeName(paneType, start.is4D));
            Restore(paneType);
            ASSERT_EQ(ActivePane()->GetViewType(), paneType);
            const int ran = Walk(c, paneType, true);
            ++mOffset;
            EXPECT_GT(ran, 10);
            if (HasFatalFailure())
                return;
            EXPECT_TRUE(ShapeOf(Current()) == start) << Describe(ShapeOf(Current()));
        }
    }

    int mOffset = 0;  // moves the sample on from pane to pane
    ScopedScriptedServices mServices;
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    CancelEveryDialog mDialogs;
    CloseCatcher mCloser;
    DocumentSettings mSaved;
    SavedProgramOptions mOptions;
    std::string mFolder;
    bool mHadConfig = false;
    std::string mSavedConfig;
    std::string mSavedSite;
};
}  // namespace

TEST_F(CommandWalkTest, PolyhedraInEveryKindOfPane)
{
    const WalkCase kCases[] = {
        {"Cube",
         {kViewTypePoly, kViewTypeDual, kViewTypePolyAndDual, kViewTypeNet2D, kViewTypeNet3D},
         {false, 8, 12, 6, 0}},
        {"Great Dodecahedron",
         {kViewTypeUniStellation, kViewTypeStelDiagram, kViewTypeCellDiagram, kViewTypeStelFace},
         {false, 12, 30, 12, 0}},
        {kFiveTetrahedra, {kViewTypePoly}, {false, 20, 30, 20, 0}},
        {"Square Cupola", {kViewTypeFace, kViewTypeVertexFigure}, {false, 12, 20, 10, 0}},
        {"Drilled Elongated Triangular Cupola", {kViewTypePoly, kViewTypeSlice}, {false, 18, 39, 21, 0}},
    };
    for (const WalkCase& c : kCases)
    {
        RunCase(c);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(CommandWalkTest, PolytopesInEveryKindOfPane)
{
    const WalkCase kCases[] = {
        {"2-Tes, 8-cell, Tesseract",
         {kViewTypePoly, kViewTypeFace, kViewTypeVertexFigure, kViewTypeSlice},
         {true, 16, 32, 24, 8}},
        {"4-Ico, 24-cell", {kViewTypeVertexFigure}, {true, 24, 96, 96, 24}},
    };
    for (const WalkCase& c : kCases)
    {
        RunCase(c);
        if (HasFatalFailure())
            return;
    }
}
}  // namespace command_walk_test
