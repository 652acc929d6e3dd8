// Every pane is fitted when its model, its side, its nets or its cell change, as a library open fits
// it: what the pane draws lies wholly inside it and fills a good part of it, after the change, after
// its undo and after its redo. A 4D model stays inside its pane when turned in 4D, and a pane that
// hides cells says so. Undo of a tour event gives back the panes' types. Every construction of the
// Poly and 4D menus leaves the Info bar counting the model shown and the panes framed as a fresh fit
// frames it.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyApp.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/MemBlock.h"
#include "kernel/NetTabSettings.h"
#include "kernel/Paths.h"
#include "kernel/Progress.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/TokenFile.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "mesh/Edge3D.h"
#include "mesh/Face3D.h"
#include "mesh/Face3DType.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "library/SceneFile.h"
#include "model/Face.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "operations/Augmenter.h"
#include "operations/PutModels.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/DialogDriver.h"
#include "platform/WindowPlacement.h"
#include "platform/QuestionDialog.h"
#include "platform/WxUserServices.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Polytope4DOptions.h"
#include "render/OpenGLView.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/AugmentDialog.h"
#include "ui/Commands.h"
#include "ui/InfoBar.h"
#include "ui/KeyActions.h"
#include "ui/MainFrame.h"
#include "ui/PutModelsDialog.h"
#include "ui/StretchDialog.h"
#include "ui/WatermanDialog.h"
#include "ui/ZonohedrifyDialog.h"
#include "view/PaneFrame.h"
#include "view/PolyView.h"

#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

// A construction of the Poly or 4D menu on one of three models: what the user did before it, then the
// command as the user runs it, its dialog filled in and accepted.
struct Construction
{
    std::vector<const char*> models;
    std::function<void(size_t model)> prepare;  // may be null
    std::function<void(size_t model)> step;
};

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
    // The last Folding Net pane, or the count of panes when none shows.
    static size_t FoldingPane()
    {
        size_t folding = Panes().size();
        for (size_t i = 0; i < Panes().size(); ++i)
            if (View(i) && View(i)->GetViewType() == kViewTypeNet3D)
                folding = i;
        return folding;
    }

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
    // The pane shows its model as a fresh fit does (F, as an open fits it): the drawing's box is the
    // one the fit gives, so it lies inside the pane and fills as much of it.
    void ExpectFramedAsFresh(size_t pane, const char* what)
    {
        SCOPED_TRACE(what);
        const Drawn shown = Framing(pane);
        View(pane)->RequestFit(1);
        const Drawn fresh = Framing(pane);
        ASSERT_FALSE(shown.Empty()) << "the pane is blank";
        ASSERT_FALSE(fresh.Empty()) << "the pane is blank once fitted";
        const int tolerance = std::max(3, std::max(fresh.width, fresh.height) / 50);
        EXPECT_NEAR(shown.left, fresh.left, tolerance) << shown.Describe() << ", fitted " << fresh.Describe();
        EXPECT_NEAR(shown.right, fresh.right, tolerance) << shown.Describe() << ", fitted " << fresh.Describe();
        EXPECT_NEAR(shown.bottom, fresh.bottom, tolerance) << shown.Describe() << ", fitted " << fresh.Describe();
        EXPECT_NEAR(shown.top, fresh.top, tolerance) << shown.Describe() << ", fitted " << fresh.Describe();
        const double fill = std::max(double(shown.right - shown.left) / double(shown.width),
                                     double(shown.top - shown.bottom) / double(shown.height));
        EXPECT_GT(fill, 0.33) << shown.Describe();
    }
    void ExpectEveryConstructionShown(const std::vector<const char*>& menus, const std::map<int, Construction>& cases);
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
// spread well past the model: after the layout change, after each change of the Nets menu or a
// hand cut that makes the nets again, after a new scale for the pages or a new model, and after
// their undo.
TEST_F(PaneFramingTest, TheFoldingNetPaneIsFittedInTheLayoutsThatShowIt)
{
    const NetTabSettings tabs = GetNetTabSettings();
    // An edge of the Unfolded Net pane's net cut where the pane draws it, as Shift+Right-click does.
    const auto cutByHand = [&] {
        ASSERT_EQ(View(1)->GetViewType(), kViewTypeNet2D);
        Framing(1);
        Model3D* mesh = View(1)->GetStellationModel3D(true);
        ASSERT_TRUE(Model3D::HasNets(mesh) && mesh->mCurrentNet);
        const Face3D* root = mesh->mCurrentNet->mFirstFace;
        const Edge3D* fold = nullptr;
        for (int k = 0; !fold && k < root->mType->mNumSides; ++k)
            if (root->mEdges[size_t(k)].mFlags & kEdge3DJoined)
                fold = &root->mEdges[size_t(k)];
        ASSERT_NE(fold, nullptr);
        Vec2D p;
        View(1)->WorldToClient2D(p, (fold->mNetPos.x + fold->GetNext()->mNetPos.x) / 2,
                                 (fold->mNetPos.y + fold->GetNext()->mNetPos.y) / 2);
        const float zoom = View(1)->Get2DZoom();
        ASSERT_TRUE(View(1)->CutEdgeAt(int(std::lround(p.x)), int(std::lround(p.y)), false));
        Framing(1);
        EXPECT_EQ(View(1)->Get2DZoom(), zoom) << "the pane cut in keeps the framing it is cut at";
    };
    const auto undo = [&] {
        ASSERT_TRUE(CanUndo());
        RunCommand(kCmdUndo);
    };
    const struct
    {
        const char* name;
        std::function<void()> step;
    } roads[] = {
        {"nets of five faces",
         [&] {
             mServices.services.PushAnswer(5);
             RunCommand(kCmdMaximumFacesPerNet);
         }},
        {"one folded net shown", [&] { RunCommand(kCmdFoldingOneNet); }},
        {"every folded net shown again", [&] { RunCommand(kCmdFoldingAllNets); }},
        {"nets of one colour each", [&] { RunCommand(kCmdColorMixingOnePerNet); }},
        {"single tabs", [&] { RunCommand(kCmdTabsSingle); }},
        {"one net again",
         [&] {
             mServices.services.PushAnswer(1000000);
             RunCommand(kCmdMaximumFacesPerNet);
         }},
        {"colours mixed again", [&] { RunCommand(kCmdColorMixingAuto); }},
        {"an edge cut by hand", cutByHand},
        {"the cut undone", undo},
        {"nets fitted to pages", [&] { RunCommand(kCmdFitNetsToPages); }},
        {"the fit to pages undone", undo},
        {"another model opened", [&] { Open("Snub Cube"); }},
        {"the open undone", undo},
    };
    for (const char* model : {"Icosahedron", "Dodecahedron", "Cube", "Truncated Icosahedron"})
        for (const int layout : {kCmdLayout4, kCmdLayout6})
        {
            SCOPED_TRACE(model);
            SCOPED_TRACE(layout == kCmdLayout4 ? "four panes" : "six panes");
            Open(model);
            RunCommand(layout);
            Pump();
            const size_t folding = FoldingPane();
            ASSERT_LT(folding, Panes().size());
            ExpectFramed(Framing(folding), "after the layout change");
            ClearUndoList();
            for (const auto& road : roads)
            {
                road.step();
                Activate(0);
                ExpectFramed(Framing(folding), road.name);
            }
            GetNetTabSettings() = tabs;
            RunCommand(kCmdLayout2);
            Pump();
        }
}

// The Folding Net pane showing one net, as the user left it, is fitted again once it shows all of
// them: they spread far past the one it was framed for.
TEST_F(PaneFramingTest, TheFoldingNetPaneIsFittedWhenItShowsAllNetsAfterOne)
{
    RunCommand(kCmdFoldingOneNet);
    Open("Icosahedron");
    RunCommand(kCmdLayout4);
    Pump();
    const size_t folding = FoldingPane();
    ASSERT_LT(folding, Panes().size());
    // Nets of at most five faces: several where the whole model is one.
    mServices.services.PushAnswer(5);
    RunCommand(kCmdMaximumFacesPerNet);
    Activate(0);
    ExpectFramed(Framing(folding), "one net shown");
    RunCommand(kCmdFoldingAllNets);
    Activate(0);
    ExpectFramed(Framing(folding), "all nets shown");
}

// The program starting in a layout that shows a Folding Net, as a layout kept from the last run
// comes back: the first model is opened and the layout set before the window takes its size and
// shows, and the model may still be arriving in its transition while the first frames are drawn.
TEST_F(PaneFramingTest, TheFoldingNetPaneIsFittedWhenTheProgramStartsInALayoutThatShowsIt)
{
    const struct
    {
        const char* name;
        int layout;
        bool arriving;  // in its transition
        bool grown;     // the window made larger once shown, as a maximised one is
    } starts[] = {
        {"three panes", kLayout3Equal, false, false},
        {"four panes", kLayout4Grid, false, false},
        {"six panes", kLayout6, false, false},
        {"four panes, the model arriving", kLayout4Grid, true, false},
        {"six panes, the model arriving", kLayout6, true, false},
        {"six panes in a window made larger", kLayout6, true, true},
    };
    for (const auto& start : starts)
    {
        SCOPED_TRACE(start.name);
        mFrame->Destroy();
        Pump();
        GetDocumentSettings().enableTransitions = start.arriving;
        mFrame = new CMainFrame(mDocument.get());
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("3.3.3.3.3", nullptr, false)));
        mFrame->SetLayout(start.layout);
        mFrame->SetSize(40, 40, 1000, 800);
        LayOutBeforeFirstShow(*mFrame);
        wxTheApp->SetTopWindow(mFrame);
        mFrame->Show();
        PumpEventsUntil([this] { return mFrame->IsShownOnScreen() && mFrame->GetClientSize().x > 900; });
        const size_t folding = FoldingPane();
        ASSERT_LT(folding, Panes().size());
        // The first frames, while the model may still be on its way.
        Framing(folding);
        if (start.grown)
        {
            mFrame->SetSize(1200, 960);
            PumpEventsUntil([this] { return mFrame->GetSize() == wxSize(1200, 960); });
            Framing(folding);
        }
        mDocument->FinishAllTransitions();
        ExpectFramed(Framing(folding), "once started");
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

// The items of the menus that make a model: all but their checked settings and the steps through the
// list.
std::vector<int> ConstructionsOfMenus(const std::vector<const char*>& menus)
{
    std::vector<int> ids;
    const CommandTable& table = GetCommandTable();
    for (size_t i = 0; i < table.count; ++i)
    {
        const CommandInfo& c = table.entries[i];
        const bool listed = c.menuPath && std::any_of(menus.begin(), menus.end(), [&](const char* menu) {
                                return std::strcmp(c.menuPath, menu) == 0;
                            });
        if (c.id == 0 || !c.text || !listed || c.update.checkable || c.id == kCmdPreviousPolyhedron ||
            c.id == kCmdNextPolyhedron)
            continue;
        ids.push_back(c.id);
    }
    return ids;
}

// Each construction of the menu on three models: after it, after its undo and after its redo, the Info
// bar counts what a fresh analysis of the model shown finds, and both panes show it framed. A menu item
// with no case fails.
void PaneFramingTest::ExpectEveryConstructionShown(const std::vector<const char*>& menus,
                                                   const std::map<int, Construction>& cases)
{
    wxAuiPaneInfo& bar = mFrame->GetDockManager().GetPane(mFrame->GetInfoBar());
    if (!bar.IsShown())
        RunCommand(kCmdModelInfo);
    const auto expectShown = [&](const char* stage) {
        SCOPED_TRACE(stage);
        Activate(0);
        Pump();
        InfoBar::UpdateIfNeeded();
        const std::map<std::string, int> rows = InfoCounts(*mFrame->GetInfoBar()->GetTree());
        // A fresh analysis: the model shown, written as a file is and read back into a new model.
        MemBlock block;
        ASSERT_TRUE(WriteSceneToBuffer("fresh.orva", &Current(), 0, block));
        Poly fresh;
        PolyTemplate templ;
        ASSERT_TRUE(ReadSceneFile("fresh.orva", &fresh, &templ, kSceneModelOnly | kSceneKeepSettings | kSceneNoMessages,
                                  nullptr, &block, nullptr));
        const auto row = [&](const char* what) { return rows.count(what) ? rows.at(what) : -1; };
        if (const Polytope4D* p = fresh.mPolytope.get())
        {
            EXPECT_EQ(row("cells"), p->mNumCells);
            EXPECT_EQ(row("vertices"), p->mNumVerts);
        }
        else
        {
            EXPECT_EQ(row("faces"), fresh.mFaces.mCount);
            EXPECT_EQ(row("edges"), fresh.mNumEdges);
            EXPECT_EQ(row("vertices"), fresh.mVerts.mCount);
        }
        ExpectFramedAsFresh(0, "model pane");
        ExpectFramedAsFresh(1, "net pane");
    };
    const std::vector<int> ids = ConstructionsOfMenus(menus);
    ASSERT_FALSE(ids.empty()) << menus.front();
    for (const auto& [id, c] : cases)
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << GetCommandMenuText(id) << " is not in the menu";
    for (int id : ids)
    {
        const std::string name = GetCommandMenuText(id);
        const auto found = cases.find(id);
        if (found == cases.end())
        {
            ADD_FAILURE() << name << " has no case";
            continue;
        }
        const Construction& c = found->second;
        for (size_t k = 0; k < c.models.size(); ++k)
        {
            SCOPED_TRACE(name + " on the " + c.models[k]);
            Open(c.models[k]);
            SetTypes(kViewTypePoly, kViewTypeNet2D);
            if (c.prepare)
                c.prepare(k);
            ClearUndoList();
            mServices.services.Clear();
            c.step(k);
            ASSERT_TRUE(CanUndo());
            EXPECT_EQ(mServices.services.CountCalls("MessageBox"), 0);
            expectShown("built");
            RunCommand(kCmdUndo);
            expectShown("undone");
            RunCommand(kCmdRedo);
            expectShown("redone");
        }
    }
}

TEST_F(PaneFramingTest, AfterEveryPolyMenuConstructionTheInfoBarAndThePanesShowTheModel)
{
    const auto withDialog = [&](int command, std::function<void(wxDialog&)> fill) {
        DialogDriver driver({[fill](wxDialog& top) {
            fill(top);
            DialogDriver::Click(top.FindWindow(wxID_OK));
            return true;
        }});
        RunCommand(command);
        EXPECT_FALSE(driver.TimedOut());
        EXPECT_EQ(driver.StepsDone(), 1u);
    };
    const auto accept = [](wxDialog&) {};
    const auto selectFirstFace = [&] { Current().SelectElement(Current().mFaces.mFirst, false); };
    const auto compound = [&](size_t) { RunCommand(kCmdAddBaseAndDual); };
    // Drawn out along an axis: no face is regular, as the model was.
    const auto stretch = [&](size_t) {
        withDialog(kCmdStretch, [](wxDialog& top) {
            auto& dialog = dynamic_cast<StretchDialog&>(top);
            dialog.DirectionRadio(0)->SetValue(true);
            dialog.ModeRadio(0)->SetValue(true);
            dialog.ValueBox()->SetValue("1.3");
        });
    };
    const std::vector<const char*> platonic = {"Cube", "Dodecahedron", "Icosahedron"};
    const std::vector<const char*> stars = {"Great Icosahedron", "Small Stellated Dodecahedron",
                                            "Great Dodecahedron"};
    const std::vector<const char*> offCentre = {"Square Pyramid", "Triangular Cupola", "Pentagonal Rotunda"};
    const std::vector<const char*> chiral = {"Snub Cube", "Snub Dodecahedron", "Pentagonal Icositetrahedron"};
    const std::map<int, Construction> cases = {
        // Root 2 about a lattice point, the third in 4D.
        {kCmdCreateWatermanPolyhedron,
         {{"Cube", "Octahedron", "Icosahedron"}, nullptr,
          [&](size_t k) {
              withDialog(kCmdCreateWatermanPolyhedron, [k](wxDialog& top) {
                  auto& dialog = dynamic_cast<WatermanDialog&>(top);
                  dialog.RootBox()->SetValue("2");
                  dialog.CentreButton(0)->SetValue(true);
                  dialog.FourDBox()->SetValue(k == 2);
              });
          }}},
        {kCmdCreateTorus, {platonic, nullptr, [&](size_t) { withDialog(kCmdCreateTorus, accept); }}},
        {kCmdCreateBlock, {platonic, nullptr, [&](size_t) { withDialog(kCmdCreateBlock, accept); }}},
        {kCmdCreateGeodesicSphere,
         {{"Icosahedron", "Octahedron", "Tetrahedron"}, nullptr,
          [&](size_t) {
              mServices.services.PushAnswer(2);
              RunCommand(kCmdCreateGeodesicSphere);
          }}},
        {kCmdSubdivideFaces,
         {platonic, nullptr,
          [&](size_t) {
              mServices.services.PushAnswer(2);
              RunCommand(kCmdSubdivideFaces);
          }}},
        {kCmdZonohedrify,
         {platonic, nullptr,
          [&](size_t) {
              withDialog(kCmdZonohedrify,
                         [](wxDialog& top) { dynamic_cast<ZonohedrifyDialog&>(top).ModeButton(0)->SetValue(true); });
          }}},
        {kCmdProjectOntoSphere,
         {{"Rhombic Dodecahedron", "Rhombic Triacontahedron", "Pentakis Dodecahedron"}, nullptr,
          [&](size_t) { RunCommand(kCmdProjectOntoSphere); }}},
        // Pyramids on a face, the preview accepted with Enter.
        {kCmdAugmentPolyhedron,
         {{"Dodecahedron", "Cube", "Icosahedron"}, nullptr,
          [&](size_t) {
              GetFaceStellation(Current())->SetSelectedFace(Current().mFaces.mFirst);
              withDialog(kCmdAugmentPolyhedron, accept);
              // The preview is seen before it is accepted.
              Framing(0);
              EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
          }}},
        {kCmdPutModelsOnFaces,
         {{"Cube", "Octahedron", "Dodecahedron"}, nullptr,
          [&](size_t) {
              selectFirstFace();
              withDialog(kCmdPutModelsOnFaces, [](wxDialog& top) {
                  auto& dialog = dynamic_cast<PutModelsDialog&>(top);
                  dialog.SymbolBox()->SetValue("Tetrahedron");
                  dialog.ApplyButton(PutModelsOptions::kApplyAll)->SetValue(true);
              });
          }}},
        {kCmdAddBaseAndDual,
         {{"Cube", "Dodecahedron", "Tetrahedron"}, nullptr, [&](size_t) { RunCommand(kCmdAddBaseAndDual); }}},
        {kCmdAddMirrorImage, {chiral, nullptr, [&](size_t) { RunCommand(kCmdAddMirrorImage); }}},
        {kCmdDeleteCompoundPart,
         {platonic, compound,
          [&](size_t) {
              selectFirstFace();
              RunCommand(kCmdDeleteCompoundPart);
          }}},
        {kCmdKeepCompoundPart,
         {platonic, compound,
          [&](size_t) {
              selectFirstFace();
              RunCommand(kCmdKeepCompoundPart);
          }}},
        {kCmdCreateConvexHull, {stars, nullptr, [&](size_t) { RunCommand(kCmdCreateConvexHull); }}},
        {kCmdCreateConvexCore, {stars, nullptr, [&](size_t) { RunCommand(kCmdCreateConvexCore); }}},
        {kCmdMakeFacesRegular, {platonic, stretch, [&](size_t) { RunCommand(kCmdMakeFacesRegular); }}},
        // Models on a sphere whose vertices and edges lie unevenly about its centre.
        {kCmdCentreAtVertexCentroid, {offCentre, nullptr, [&](size_t) { RunCommand(kCmdCentreAtVertexCentroid); }}},
        {kCmdCentreAtEdgeCentroid, {offCentre, nullptr, [&](size_t) { RunCommand(kCmdCentreAtEdgeCentroid); }}},
        {kCmdCentreAtCircumcentre, {offCentre, nullptr, [&](size_t) { RunCommand(kCmdCentreAtCircumcentre); }}},
        {kCmdGoToVariation,
         {{"Snub Cube", "Snub Dodecahedron", "Rhombicuboctahedron"}, nullptr,
          [&](size_t) { RunCommand(kCmdGoToVariation); }}},
    };
    ExpectEveryConstructionShown({"&Poly", "&Poly>C&entre for Reciprocation"}, cases);
}

TEST_F(PaneFramingTest, AfterEvery4DBuildTheInfoBarAndThePanesShowTheModel)
{
    const std::vector<const char*> platonic = {"Cube", "Dodecahedron", "Tetrahedron"};
    const auto typed = [&](int command, std::vector<const char*> texts) {
        return [&, command, texts](size_t k) {
            mServices.services.PushText(texts[k]);
            RunCommand(command);
        };
    };
    // A polytope to derive from: the prism on the model.
    const auto prism = [&](size_t) { RunCommand(kCmdCreate4DPrism); };
    // The normal truncation where a choice is asked for.
    const auto derived = [&](int command) {
        return [&, command](size_t) {
            mServices.services.PushAnswer(0);
            RunCommand(command);
        };
    };
    const std::map<int, Construction> cases = {
        {kCmdTruncate4D, {platonic, prism, derived(kCmdTruncate4D)}},
        {kCmdRectify4D, {platonic, prism, derived(kCmdRectify4D)}},
        {kCmdExpand4D, {platonic, prism, derived(kCmdExpand4D)}},
        {kCmdCreateDuoprism, {platonic, nullptr, typed(kCmdCreateDuoprism, {"3 4", "5 5", "5/2 7"})}},
        {kCmdCreateAntiduoprism, {platonic, nullptr, typed(kCmdCreateAntiduoprism, {"4", "5", "7"})}},
        {kCmdCreateStepPrism, {platonic, nullptr, typed(kCmdCreateStepPrism, {"7 2", "9 2", "13 3"})}},
        {kCmdCreate4DPrism,
         {{"Cube", "Dodecahedron", "Icosahedron"}, nullptr, [&](size_t) { RunCommand(kCmdCreate4DPrism); }}},
        // About the icosahedron the second set of triangles offered: the 600-cell.
        {kCmdCreatePolychoron,
         {{"Cube", "Octahedron", "Icosahedron"}, nullptr,
          [&](size_t k) {
              if (k == 2)
                  mServices.services.PushAnswer(1);
              RunCommand(kCmdCreatePolychoron);
              ASSERT_NE(Current().mPolytope, nullptr);
              if (k == 2)
              {
                  EXPECT_EQ(Current().mPolytope->mNumCells, 600);
              }
          }}},
    };
    // The 4D menu's pop-ups set how panes project and cut the model: none makes one.
    ExpectEveryConstructionShown({"&4D"}, cases);
}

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
// The tight fit (T) of the Folding Net pane keeps the nets wholly inside the pane and fills it one
// way, in a wide pane and a tall one, the nets flat, part folded and nearly closed.
TEST_F(PaneFramingTest, TheFoldingNetsTightFitKeepsTheNetsInsideThePane)
{
    const double foldBefore = GetSceneParameters().foldRatio;
    for (const wxSize window : {wxSize(1240, 560), wxSize(560, 960)})
        for (const char* model : {"Icosahedron", "Dodecahedron", "Cube"})
            for (const double fold : {0.0, 0.5, 0.9})
            {
                SCOPED_TRACE(std::string(model) + (window.x > window.y ? ", wide pane" : ", tall pane") +
                             ", folded " + std::to_string(fold));
                mFrame->SetSize(20, 20, window.x, window.y);
                Open(model);
                SetTypes(kViewTypeNet3D, kViewTypePoly);
                GetSceneParameters().foldRatio = fold;
                InvalidateViewsOfType(kViewTypeNet3D, false);
                Framing(0);
                View(0)->RequestFit(3);
                ExpectFramed(Framing(0), "tight fit");
            }
    GetSceneParameters().foldRatio = foldBefore;
}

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
