// Every pane is fitted when its model, its side, its nets or its cell change, as a library open fits
// it: what the pane draws lies wholly inside it and fills a good part of it, after the change, after
// its undo and after its redo. A 4D model stays inside its pane when turned in 4D, and a pane that
// hides cells says so. Undo of a tour event gives back the panes' types.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/PolyApp.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/TokenFile.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "model/Face.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "operations/Augmenter.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "platform/QuestionDialog.h"
#include "platform/WxUserServices.h"
#include "kernel/Progress.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"
#include "render/OpenGLView.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/AugmentDialog.h"
#include "ui/InfoBar.h"
#include "ui/KeyActions.h"
#include "view/PaneFrame.h"
#include "view/PolyView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <wx/evtloop.h>
#include <string>

namespace pane_framing_test
{
namespace
{
// The box round what a pane draws, in the pane's pixels (rows from the bottom).
struct Drawn
{
    int left = 0, right = -1, bottom = 0, top = -1;
    int width = 0, height = 0;
    bool Empty() const { return right < 0; }
    std::string Describe() const
    {
        char text[120];
        std::snprintf(text, sizeof text, "drawn x %d..%d, y %d..%d in %d x %d", left, right, bottom, top, width,
                      height);
        return text;
    }
};

Drawn ReadDrawn(CPolyView* pane)
{
    const PaneFrame frame = DrawPaneAndRead(pane);
    Drawn d;
    d.width = frame.width;
    d.height = frame.height;
    d.left = frame.width;
    d.bottom = frame.height;
    const unsigned char* bg = frame.At(0, 0);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const unsigned char* p = frame.At(x, y);
            if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) <= 12)
                continue;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.bottom = std::min(d.bottom, y);
            d.top = std::max(d.top, y);
        }
    return d;
}

// Fitted: nothing runs to the pane's edges (the corner read as background is one of them), and the
// drawing spans at least a third of the pane one way.
void ExpectFramed(const Drawn& d, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_FALSE(d.Empty()) << "the pane is blank";
    EXPECT_GT(d.left, 1) << d.Describe();
    EXPECT_GT(d.bottom, 1) << d.Describe();
    EXPECT_LT(d.right, d.width - 2) << d.Describe();
    EXPECT_LT(d.top, d.height - 2) << d.Describe();
    const double fill =
        std::max(double(d.right - d.left) / double(d.width), double(d.top - d.bottom) / double(d.height));
    EXPECT_GT(fill, 0.33) << d.Describe();
}

class PaneFramingTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mSavedUnits = GetUnitSettings();
        mHiding = GetCellHidingMode4D();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        // The captions and notes are not what is framed.
        OpenGLView::ViewTextsEnabled() = false;
        RunCommand(kCmdLayout2);
        Pump();
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            ClearUndoList();
            WholeModelUndo::SetModelFunctions(nullptr, nullptr);
            GetAugmenter(Current()).Clear();
            mDocument->ClearTour();
            OpenGLView::ViewTextsEnabled() = true;
            GetDocumentSettings() = mSaved;
            GetUnitSettings() = mSavedUnits;
            SetCellHidingMode4D(mHiding);
        }
        if (!mFile.empty())
            std::remove(mFile.c_str());
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }
    static CPolyView* View(size_t i) { return dynamic_cast<CPolyView*>(Panes()[i]); }

    void Activate(size_t pane)
    {
        View(pane)->Activate(true);
        Pump();
    }
    void Open(const char* name)
    {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false))) << name;
        Activate(0);
    }
    void SetTypes(int left, int right)
    {
        View(0)->SetViewType(left, false);
        View(1)->SetViewType(right, false);
        Activate(0);
    }
    // Draws the panes twice, as the paint after a change and the one after its fit.
    Drawn Framing(size_t pane)
    {
        ReadDrawn(View(pane));
        Pump();
        return ReadDrawn(View(pane));
    }
    void SaveCurrent(const char* name)
    {
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFile = temp + "/" + name;
        ASSERT_TRUE(mDocument->WriteModelFile(mFile, kIoBinary));
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    UnitSettings mSavedUnits{true};
    int mHiding = kCellHidingFront;
    std::string mFile;
};

// What undo of a case's step gives the pane.
enum class Undo
{
    kNone,            // the step is no undo step
    kFramedAsBefore,  // the framing the pane had before the step
    // A fresh fit: the nets that come back are cut by the settings of now, not those the old
    // framing was made for, and would not fit it.
    kFittedAfresh,
};

struct FramingCase
{
    const char* name;
    const char* start;
    int left, right;          // the panes' types
    size_t pane;              // the pane whose framing the change concerns
    std::function<void()> prepare;
    std::function<void()> step;
    Undo undo;
};
}  // namespace

TEST_F(PaneFramingTest, EveryPaneIsFittedAfterItsModelOrNetsChange)
{
    const FramingCase cases[] = {
        {"nets remade by Maximum Faces per Net", "Dodecahedron", kViewTypePoly, kViewTypeNet2D, 1,
         [&] {
             mServices.services.PushAnswer(5);
             RunCommand(kCmdMaximumFacesPerNet);
             Framing(1);
         },
         [&] {
             mServices.services.PushAnswer(1000000);
             RunCommand(kCmdMaximumFacesPerNet);
         },
         Undo::kNone},
        {"vertex figure after a part of the compound is deleted", "Cube", kViewTypePoly, kViewTypeVertexFigure, 1,
         [&] {
             RunCommand(kCmdAddBaseAndDual);
             Activate(0);
             Framing(1);
             // A triangle: a face of the octahedron.
             FaceVert* triangle = Current().mFaces.mFirst;
             while (triangle && triangle->mNumSides != 3)
                 triangle = triangle->mNext;
             ASSERT_NE(triangle, nullptr);
             Current().SelectElement(triangle, false);
         },
         [&] { RunCommand(kCmdDeleteCompoundPart); }, Undo::kFramedAsBefore},
        {"step prism built", "Cube", kViewTypePoly, kViewTypeNet2D, 0, nullptr,
         [&] {
             mServices.services.PushText("7 2");
             RunCommand(kCmdCreateStepPrism);
         },
         Undo::kFramedAsBefore},
        {"step prism opened from its file", "Cube", kViewTypePoly, kViewTypeNet2D, 0,
         [&] {
             mServices.services.PushText("7 2");
             RunCommand(kCmdCreateStepPrism);
             Activate(0);
             // Saved as the user sees it, fitted.
             Framing(0);
             SaveCurrent("pane-framing-step-prism.orva");
             Open("Cube");
             Framing(0);
         },
         [&] {
             mServices.services.PushText(mFile);
             RunCommand(kCmdFileOpen);
         },
         Undo::kFramedAsBefore},
        // One net for the model that comes back: fitted as that net, not as the one-face nets shown
        // before the open.
        {"nets of the model an open replaced", "Truncated Icosahedron", kViewTypePoly, kViewTypeNet2D, 1,
         [&] {
             mServices.services.PushAnswer(1);
             RunCommand(kCmdMaximumFacesPerNet);
             Framing(1);
         },
         [&] {
             Open("Cube");
             mServices.services.PushAnswer(1000000);
             RunCommand(kCmdMaximumFacesPerNet);
         },
         Undo::kFittedAfresh},
        {"augmentation preview", "Icosahedron", kViewTypePoly, kViewTypeNet2D, 0,
         [&] { Current().SelectElement(Current().GetNthFace(0), false); },
         [&] {
             DialogDriver driver({[](wxDialog& top) {
                 if (!dynamic_cast<AugmentDialog*>(&top))
                     return false;
                 DialogDriver::Click(top.FindWindow(wxID_OK));
                 return true;
             }});
             RunCommand(kCmdAugmentPolyhedron);
             EXPECT_FALSE(driver.TimedOut());
         },
         Undo::kNone},
        {"a dual opened from the chooser turning the pane to the dual", "Tetrahedron", kViewTypePoly, kViewTypeNet2D,
         1, nullptr,
         [&] {
             // As the chooser does on "change the current view to a dual view": the open, then the turn.
             ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosidodecahedron", nullptr, false), true, true));
             View(0)->SetViewType(kViewTypeDual, false);
             EXPECT_TRUE(View(1)->FitPending());
         },
         Undo::kFramedAsBefore},
        {"augmentation applied from its preview", "Icosahedron", kViewTypePoly, kViewTypeNet2D, 0,
         [&] { Current().SelectElement(Current().GetNthFace(0), false); },
         [&] {
             DialogDriver driver({[](wxDialog& top) {
                 if (!dynamic_cast<AugmentDialog*>(&top))
                     return false;
                 DialogDriver::Click(top.FindWindow(wxID_OK));
                 return true;
             }});
             RunCommand(kCmdAugmentPolyhedron);
             EXPECT_FALSE(driver.TimedOut());
             // The preview is framed with its copies; Enter makes the model.
             Framing(0);
             EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
         },
         Undo::kFramedAsBefore},
    };
    for (const FramingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Open(c.start);
        SetTypes(c.left, c.right);
        ExpectFramed(Framing(c.pane), "as opened");
        if (c.prepare)
            c.prepare();
        const Drawn before = Framing(c.pane);
        ClearUndoList();
        c.step();
        Activate(0);
        ExpectFramed(Framing(c.pane), "after the change");
        if (c.undo == Undo::kNone)
            continue;
        ASSERT_TRUE(CanUndo());
        RunCommand(kCmdUndo);
        Activate(0);
        const Drawn undone = Framing(c.pane);
        ExpectFramed(undone, "after undo");
        // Undo gives the model back at the size it was seen at before the step.
        if (c.undo == Undo::kFramedAsBefore)
        {
            const int slack = std::max(3, before.width / 50);
            EXPECT_NEAR(undone.right - undone.left, before.right - before.left, slack) << undone.Describe();
            EXPECT_NEAR(undone.top - undone.bottom, before.top - before.bottom, slack) << undone.Describe();
        }
        else
        {
            // As Fit View frames it now.
            View(c.pane)->RequestFit(1);
            const Drawn fitted = Framing(c.pane);
            const int slack = std::max(3, fitted.width / 50);
            EXPECT_NEAR(undone.right - undone.left, fitted.right - fitted.left, slack) << undone.Describe();
            EXPECT_NEAR(undone.top - undone.bottom, fitted.top - fitted.bottom, slack) << undone.Describe();
        }
        RunCommand(kCmdRedo);
        Activate(0);
        ExpectFramed(Framing(c.pane), "after redo");
    }
    GetAugmenter(Current()).Clear();
}

// The Folding Net pane of the four- and six-pane layouts shows its part-folded nets whole, which
// spread well past the model; so after the nets are remade.
TEST_F(PaneFramingTest, TheFoldingNetPaneIsFittedInTheLayoutsThatShowIt)
{
    for (const char* model : {"Icosahedron", "Dodecahedron", "Cube", "Truncated Icosahedron"})
        for (const int layout : {kCmdLayout4, kCmdLayout6})
        {
            SCOPED_TRACE(model);
            SCOPED_TRACE(layout == kCmdLayout4 ? "four panes" : "six panes");
            Open(model);
            RunCommand(layout);
            Pump();
            size_t folding = Panes().size();
            for (size_t i = 0; i < Panes().size(); ++i)
                if (View(i) && View(i)->GetViewType() == kViewTypeNet3D)
                    folding = i;
            ASSERT_LT(folding, Panes().size());
            ExpectFramed(Framing(folding), "after the layout change");
            mServices.services.PushAnswer(5);
            RunCommand(kCmdMaximumFacesPerNet);
            Activate(0);
            ExpectFramed(Framing(folding), "nets of five faces");
            mServices.services.PushAnswer(1000000);
            RunCommand(kCmdMaximumFacesPerNet);
            Activate(0);
            RunCommand(kCmdLayout2);
            Pump();
        }
}

namespace
{
// The first count the Info bar's rows give of each element ("20 faces of 1 type", "600 cells ..."):
// the base side's, which comes first.
std::map<std::string, int> InfoCounts(const wxTreeCtrl& tree)
{
    std::map<std::string, int> counts;
    std::function<void(const wxTreeItemId&)> visit = [&](const wxTreeItemId& item) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie))
        {
            const std::string text = tree.GetItemText(child).utf8_string();
            char* end = nullptr;
            const long n = std::strtol(text.c_str(), &end, 10);
            if (end != text.c_str() && *end == ' ')
                for (const char* word : {"cells", "faces", "edges", "vertices"})
                    if (std::strncmp(end + 1, word, std::strlen(word)) == 0 && !counts.count(word))
                        counts[word] = int(n);
            visit(child);
        }
    };
    visit(tree.GetRootItem());
    return counts;
}
}  // namespace

// Each construction and 4D build on a few models: after it, after its undo and after its redo, the
// Info bar counts what the model shown has, and both panes show it framed.
TEST_F(PaneFramingTest, AfterEveryConstructionTheInfoBarAndThePanesShowTheModel)
{
    struct Construction
    {
        const char* name;
        std::vector<const char*> models;
        std::function<void()> step;
    };
    const Construction kConstructions[] = {
        {"geodesic sphere", {"Icosahedron", "Octahedron", "Tetrahedron"},
         [&] {
             mServices.services.PushAnswer(2);
             RunCommand(kCmdCreateGeodesicSphere);
         }},
        {"subdivided faces", {"Cube", "Dodecahedron", "Icosahedron"},
         [&] {
             mServices.services.PushAnswer(2);
             RunCommand(kCmdSubdivideFaces);
         }},
        {"base model and dual", {"Cube", "Dodecahedron", "Tetrahedron"}, [&] { RunCommand(kCmdAddBaseAndDual); }},
        {"variation", {"Snub Cube", "Snub Dodecahedron", "Rhombicuboctahedron"}, [&] { RunCommand(kCmdGoToVariation); }},
        {"4D prism", {"Cube", "Dodecahedron", "Icosahedron"}, [&] { RunCommand(kCmdCreate4DPrism); }},
        {"polychoron from its vertex figure", {"Cube", "Octahedron"}, [&] { RunCommand(kCmdCreatePolychoron); }},
        // Triangles about the icosahedron, the second of the two sets offered: the 600-cell.
        {"600-cell from its vertex figure", {"Icosahedron"},
         [&] {
             mServices.services.PushAnswer(1);
             RunCommand(kCmdCreatePolychoron);
             ASSERT_NE(Current().mPolytope, nullptr);
             EXPECT_EQ(Current().mPolytope->mNumCells, 600);
         }},
    };
    wxAuiPaneInfo& bar = mFrame->GetDockManager().GetPane(mFrame->GetInfoBar());
    if (!bar.IsShown())
        RunCommand(kCmdModelInfo);
    const auto expectShown = [&](const char* stage) {
        SCOPED_TRACE(stage);
        Activate(0);
        Pump();
        InfoBar::UpdateIfNeeded();
        const std::map<std::string, int> rows = InfoCounts(*mFrame->GetInfoBar()->GetTree());
        const Poly& poly = Current();
        if (const Polytope4D* p = poly.mPolytope.get())
        {
            EXPECT_EQ(rows.count("cells") ? rows.at("cells") : -1, p->mNumCells);
            EXPECT_EQ(rows.count("vertices") ? rows.at("vertices") : -1, p->mNumVerts);
        }
        else
        {
            EXPECT_EQ(rows.count("faces") ? rows.at("faces") : -1, poly.mFaces.mCount);
            EXPECT_EQ(rows.count("edges") ? rows.at("edges") : -1, poly.mNumEdges);
            EXPECT_EQ(rows.count("vertices") ? rows.at("vertices") : -1, poly.mVerts.mCount);
        }
        ExpectFramed(Framing(0), "model pane");
        ExpectFramed(Framing(1), "net pane");
    };
    for (const Construction& c : kConstructions)
        for (const char* model : c.models)
        {
            SCOPED_TRACE(std::string(c.name) + " on the " + model);
            Open(model);
            SetTypes(kViewTypePoly, kViewTypeNet2D);
            ClearUndoList();
            mServices.services.Clear();
            c.step();
            ASSERT_TRUE(CanUndo());
            EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
            expectShown("built");
            RunCommand(kCmdUndo);
            expectShown("undone");
            RunCommand(kCmdRedo);
            expectShown("redone");
        }
}

// The program's services, with a look at every pump of the progress window.
class WatchedServices : public WxUserServices
{
public:
    std::function<void()> afterPump;

    ProgressInput PumpProgressWindow() override
    {
        const ProgressInput input = WxUserServices::PumpProgressWindow();
        if (afterPump)
            afterPump();
        return input;
    }
};

// The 600-cell built on the program's own road, three times: the question answered in its window,
// the work under the progress window, the Info bar rebuilt by the program's idle work alone. Once the
// events settle, the Info bar counts the 600-cell.
TEST_F(PaneFramingTest, The600CellBuiltUnderTheProgressWindowIsCountedByTheInfoBar)
{
    wxAuiPaneInfo& bar = mFrame->GetDockManager().GetPane(mFrame->GetInfoBar());
    if (!bar.IsShown())
        RunCommand(kCmdModelInfo);
    WxUserServices real;
    UserServices* previous = SetServices(&real);
    static int64_t now = 0;
    const ProgressClock previousClock = SetProgressClock([] { return now += 2000; });
    wxTheApp->Bind(wxEVT_IDLE, &CPolyApp::HandleIdleEvent);
    const auto counts = [&](const char* what, int n) {
        const std::map<std::string, int> rows = InfoCounts(*mFrame->GetInfoBar()->GetTree());
        return rows.count(what) && rows.at(what) == n;
    };
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        Open("Icosahedron");
        ASSERT_TRUE(PumpEventsUntil([&] { return counts("faces", 20); }));
        ClearUndoList();
        DialogDriver driver({DialogDriver::On<QuestionDialog>([](QuestionDialog& question) {
            DialogDriver::Click(question.Button(1));
        })});
        // Run as a key's command is: in a handler the running event loop calls.
        wxGUIEventLoop loop;
        wxTheApp->CallAfter([&] {
            RunCommand(kCmdCreatePolychoron);
            loop.Exit();
        });
        loop.Run();
        EXPECT_EQ(driver.StepsDone(), 1u);
        ASSERT_NE(Current().mPolytope, nullptr);
        ASSERT_EQ(Current().mPolytope->mNumCells, 600);
        EXPECT_TRUE(PumpEventsUntil([&] { return counts("cells", 600) && counts("vertices", 120); }))
            << "the Info bar never counted the 600-cell";
    }
    wxTheApp->Unbind(wxEVT_IDLE, &CPolyApp::HandleIdleEvent);
    SetProgressClock(previousClock);
    SetServices(previous);
}

// The net pane of a window made larger before anything was drawn shows the net fitted, as the
// program's first start in a large window does.
TEST_F(PaneFramingTest, TheNetPaneIsFittedInAWindowMadeLarger)
{
    Open("Icosahedron");
    SetTypes(kViewTypePoly, kViewTypeNet2D);
    mFrame->SetSize(20, 20, 1590, 960);
    Pump();
    for (size_t pane : {0u, 1u})
        ExpectFramed(Framing(pane), pane == 0 ? "model pane" : "net pane");
}

// The tesseract as first fitted stays in its pane however it is turned in 4D, and the pane says
// how many of its cells the hiding mode hides.
TEST_F(PaneFramingTest, A4DModelStaysInItsPaneWhenTurnedIn4D)
{
    SetCellHidingMode4D(kCellHidingNone);
    Open("Tesseract");
    SetTypes(kViewTypePoly, kViewTypeSlice);
    ExpectFramed(Framing(0), "as opened");
    EXPECT_EQ(View(0)->GetHiddenCellsLine4D(), "");
    const Mat4 start = View(0)->GetRotation4D();
    // Turns in the planes of x and of y with w, as Shift+drags give.
    for (int k = 1; k <= 6; ++k)
    {
        SCOPED_TRACE(k);
        const double a = 0.27 * k, b = 0.41 * k;
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        Mat4 xw, yw, both, turned;
        xw.SetRows(Vec4D{ca, 0, 0, -sa}, Vec4D{0, 1, 0, 0}, Vec4D{0, 0, 1, 0}, Vec4D{sa, 0, 0, ca});
        yw.SetRows(Vec4D{1, 0, 0, 0}, Vec4D{0, cb, 0, -sb}, Vec4D{0, 0, 1, 0}, Vec4D{0, sb, 0, cb});
        Mat4Mul(both, xw, yw);
        Mat4Mul(turned, both, start);
        View(0)->SetRotation4D(turned);
        const Drawn d = ReadDrawn(View(0));
        ASSERT_FALSE(d.Empty());
        EXPECT_GT(d.left, 1) << d.Describe();
        EXPECT_GT(d.bottom, 1) << d.Describe();
        EXPECT_LT(d.right, d.width - 2) << d.Describe();
        EXPECT_LT(d.top, d.height - 2) << d.Describe();
    }

    // The program starts hiding the front cell: the pane says so, and how to show it.
    View(0)->SetRotation4D(start);
    SetCellHidingMode4D(kCellHidingFront);
    EXPECT_EQ(View(0)->GetHiddenCellsLine4D(), "1 front cell hidden (4D > Hide Front-Cells)");
    SetCellHidingMode4D(kCellHidingBack);
    // The eye is close: beside the far cell the six side cells face away from it too.
    EXPECT_EQ(View(0)->GetHiddenCellsLine4D(), "7 back cells hidden (4D > Hide Back-Cells)");
    // The Cross-Section pane hides nothing.
    EXPECT_EQ(View(1)->GetHiddenCellsLine4D(), "");
}

// Tour > Next Event shows the event's model in the event's panes; undo gives back the model and the
// panes the user had, redo the event's again.
TEST_F(PaneFramingTest, UndoOfATourEventGivesBackThePanesTypes)
{
    Open("Tesseract");
    SetTypes(kViewTypePoly, kViewTypeSlice);
    ASSERT_NE(mDocument->AddToTour(), nullptr);
    mServices.services.PushText("7 2");
    RunCommand(kCmdCreateStepPrism);
    SetTypes(kViewTypePoly, kViewTypeNet2D);
    ClearUndoList();

    RunCommand(kCmdNextTourEvent);
    Activate(0);
    ASSERT_EQ(Current().mPolytope->mNumCells, 8);
    ASSERT_EQ(View(1)->GetViewType(), kViewTypeSlice);
    RunCommand(kCmdUndo);
    Activate(0);
    EXPECT_EQ(Current().mBaseName, "Step Prism 7-2");
    EXPECT_EQ(View(0)->GetViewType(), kViewTypePoly);
    EXPECT_EQ(View(1)->GetViewType(), kViewTypeNet2D);
    ExpectFramed(Framing(0), "model pane after undo");
    RunCommand(kCmdRedo);
    Activate(0);
    EXPECT_EQ(Current().mPolytope->mNumCells, 8);
    EXPECT_EQ(View(1)->GetViewType(), kViewTypeSlice);
}
}  // namespace pane_framing_test
