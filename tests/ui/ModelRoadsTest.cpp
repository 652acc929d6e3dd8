// Every road by which the model changes (a construction, undo, redo, a library open) leaves the Model
// Info bar, the nets, the panes' framing and their title-bar buttons as a fresh open of the same model
// gives them, and undo gives back exactly the model of before the step: its vertices, names, size and
// base/dual roles.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/InfoItemKeys.h"
#include "document/ModelRecord.h"
#include "document/NetPageRules.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/KitPalette.h"
#include "kernel/Paths.h"
#include "kernel/ProgramClock.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/TokenFile.h"
#include "kernel/Transform3D.h"
#include "kernel/UnitSettings.h"
#include "kernel/ViewTypes.h"
#include "library/LibraryLookup.h"
#include "mesh/Model3D.h"
#include "mesh/Net.h"
#include "mesh/StellationMesh.h"
#include "model/ColorSchemes.h"
#include "model/CreatePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/FacetingSettings.h"
#include "model/FaceVert.h"
#include "model/MemorySlots.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/StellationOptions.h"
#include "model/SymGroup.h"
#include "operations/Augmenter.h"
#include "operations/PolyConversion.h"
#include "operations/WatermanPoly.h"
#include "platform/CommandIds.h"
#include "polytope4d/Polytope4D.h"
#include "render/KitStyle.h"
#include "platform/DialogDriver.h"
#include "render/OpenGLView.h"
#include "stellation/Stellation.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/AugmentDialog.h"
#include "ui/FacetingCommands.h"
#include "ui/InfoBar.h"
#include "ui/KeyActions.h"
#include "ui/ZonohedrifyDialog.h"
#include "view/PolyView.h"
#include "view/TitleButtons.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace model_roads_test
{
namespace
{
// What the user reads off the model and its panes.
struct Derived
{
    std::string type, convexity, density, genus, midradius, parts;
    int nets = 0;
    int netTypes = 0;
    std::vector<std::string> netShapes;  // per net type in order: "copies x facelets"
    std::vector<std::string> netLines;   // per unfolded-net pane: the line over its net
    std::vector<double> framing;  // per pane: the eye's distance (3D) or the 2D zoom
    std::vector<std::string> titles;
    std::vector<std::vector<int>> buttons;  // per pane: the kinds of its title-bar buttons
    std::vector<std::string> notes;         // per pane but the active one: the note on it
    std::vector<std::string> kit;           // the kit rows of both sides

    std::string Describe() const
    {
        std::string text = type + " | " + convexity + " | " + density + " | " + genus + " | " + midradius + " | " +
                           parts + " | nets " + std::to_string(nets) + " of " + std::to_string(netTypes) +
                           " types |";
        for (const std::string& n : netShapes)
            text += " " + n;
        text += " | framing";
        for (double f : framing)
            text += " " + std::to_string(f);
        for (const std::string& t : titles)
            text += " | " + t;
        for (const std::string& n : notes)
            text += " | note \"" + n + "\"";
        return text;
    }
};

// The model itself, as undo must give it back.
struct Model
{
    std::vector<Vec3D> verts;
    int faces = 0;
    std::string name, dualName;
    double scale = 1.0;
    bool showDual = false;
    std::vector<int> paneTypes;
};

void ExpectSameDerived(const Derived& actual, const Derived& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.type, expected.type);
    EXPECT_EQ(actual.convexity, expected.convexity);
    EXPECT_EQ(actual.density, expected.density);
    EXPECT_EQ(actual.genus, expected.genus);
    EXPECT_EQ(actual.midradius, expected.midradius);
    EXPECT_EQ(actual.parts, expected.parts);
    EXPECT_EQ(actual.nets, expected.nets);
    EXPECT_EQ(actual.netTypes, expected.netTypes);
    EXPECT_EQ(actual.netShapes, expected.netShapes);
    EXPECT_EQ(actual.netLines, expected.netLines);
    EXPECT_EQ(actual.titles, expected.titles);
    EXPECT_EQ(actual.buttons, expected.buttons);
    EXPECT_EQ(actual.notes, expected.notes);
    EXPECT_EQ(actual.kit, expected.kit);
    ASSERT_EQ(actual.framing.size(), expected.framing.size());
    for (size_t i = 0; i < actual.framing.size(); ++i)
        EXPECT_NEAR(actual.framing[i], expected.framing[i], 0.01 * std::fabs(expected.framing[i]))
            << "pane " << i << "\n  actual:   " << actual.Describe() << "\n  expected: " << expected.Describe();
}

void ExpectSameModel(const Model& actual, const Model& expected, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.dualName, expected.dualName);
    EXPECT_DOUBLE_EQ(actual.scale, expected.scale);
    EXPECT_EQ(actual.showDual, expected.showDual);
    EXPECT_EQ(actual.paneTypes, expected.paneTypes);
    EXPECT_EQ(actual.faces, expected.faces);
    ASSERT_EQ(actual.verts.size(), expected.verts.size());
    // The same points, in any order.
    for (const Vec3D& p : expected.verts)
        EXPECT_TRUE(std::any_of(actual.verts.begin(), actual.verts.end(),
                                [&](const Vec3D& q) {
                                    Vec3D d;
                                    Vec3Sub(d, p, q);
                                    return Vec3Length(d) < 1e-6;
                                }))
            << p.x << ", " << p.y << ", " << p.z;
}

class ModelRoadsTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mSavedScale = GetUnitSettings().GetScale();
        mSavedOptions = GetStellationOptions();
        GetDocumentSettings().enableTransitions = false;
        GetFacetingSettings() = FacetingSettings();
        InstallModelUndoByCopy();
        // The program's link from the units to the model: a convex model's nets join faces of
        // different colours, as the user's do.
        mLinkBefore = SetUnitModelLink(&GetCurrentModelUnitLink());
        GetUnitSettings().SetScale(1.0, false);
        ShowInfoBar();
        // A model pane, the dual beside it, the stellation diagram and the unfolded net.
        RunCommand(kCmdLayout4);
        Pump();
        const std::vector<ModelPane*> panes = Panes();
        ASSERT_GE(panes.size(), 4u);
        const int types[] = {kViewTypePoly, kViewTypeDual, kViewTypeStelDiagram, kViewTypeNet2D};
        for (size_t i = 0; i < 4; ++i)
            panes[i]->SetViewType(types[i], false);
        Activate(0);
    }
    void TearDown() override
    {
        if (!IsSkipped())
        {
            GetAugmenter(Current()).Clear();
            mDocument->ClearTour();
        }
        ClearMemorySlots();
        if (!IsSkipped())
            SetKitStyle(false, &Current());
        if (!mFile.empty())
            std::remove(mFile.c_str());
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        SetUnitModelLink(mLinkBefore);
        for (const std::string& file : mMoreFiles)
            std::remove(file.c_str());
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSaved;
            GetUnitSettings().SetScale(mSavedScale, false);
            GetFacetingSettings() = FacetingSettings();
            StoreStellationOptions(mSavedOptions);
            AugmentDialog::ResetOptions();
        }
        MainFrameFixture::TearDown();
    }

    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    void ShowInfoBar()
    {
        InfoBar* bar = mFrame->GetInfoBar();
        ASSERT_NE(bar, nullptr);
        if (!mFrame->GetDockManager().GetPane(bar).IsShown())
            RunCommand(kCmdModelInfo);
        Pump();
    }

    void Activate(size_t pane)
    {
        auto* view = dynamic_cast<CPolyView*>(Panes()[pane]);
        ASSERT_NE(view, nullptr);
        view->Activate(true);
        Pump();
    }

    void Open(const char* name)
    {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false))) << name;
        Activate(0);
        ClearUndoList();
    }

    // Lets every pending fit and the Info bar's rebuild happen, as the idle time after a command does.
    void Settle()
    {
        for (ModelPane* pane : Panes())
            if (auto* window = dynamic_cast<wxWindow*>(pane))
            {
                window->Refresh();
                window->Update();
            }
        Pump();
        InfoBar::UpdateIfNeeded();
    }

    std::string Row(int key) const
    {
        const InfoTreeCtrl& tree = *mFrame->GetInfoBar()->GetTree();
        const wxTreeItemId row = FindItemInTree(tree, key, true);
        return row.IsOk() ? tree.GetItemText(row).utf8_string() : std::string("(none)");
    }

    Derived ReadDerived()
    {
        Settle();
        Derived d;
        d.type = Row(kInfoType);
        d.convexity = Row(kInfoConvexity);
        d.density = Row(kInfoDensity);
        d.genus = Row(kInfoGenus);
        d.midradius = Row(kInfoBaseMidRadius);
        d.parts = Row(kInfoNumComponents);
        for (int key : {kInfoBaseGeomagBalls, kInfoBaseGeomagRods, kInfoBaseGeomagPanels, kInfoBaseGeomagError,
                        kInfoDualGeomagBalls, kInfoDualGeomagRods, kInfoDualGeomagPanels, kInfoDualGeomagError})
            d.kit.push_back(Row(key));
        if (Model3D* mesh = GetStellationMesh(*GetFaceStellation(Current()), true))
        {
            d.netTypes = mesh->GetNumNetTypes();
            for (const NetType* t = mesh->mNetTypes; t; t = t->mNext)
            {
                d.nets += t->mNumNets;
                d.netShapes.push_back(std::to_string(t->mNumNets) + " x " + std::to_string(t->GetNumFaces()));
            }
        }
        for (ModelPane* pane : Panes())
        {
            auto* view = dynamic_cast<CPolyView*>(pane);
            if (!view)
                continue;
            // A 4D model has no stellation diagram or net: those panes show nothing to frame.
            if (Current().mPolytope && !view->Is3D())
                d.framing.push_back(-1.0);
            else
                d.framing.push_back(view->Is3D() ? Vec3Length(view->GetEye()) : double(view->Get2DZoom()));
            d.titles.push_back(view->GetTitle());
            if (view->GetViewType() == kViewTypeNet2D)
                d.netLines.push_back(view->GetNetInfoLine());
            // The kit's verdict, on the panes beside the active one, where undo and redo say what they did.
            if (view != Panes()[0])
                d.notes.push_back(view->GetMessage());
            std::vector<int>& kinds = d.buttons.emplace_back();
            for (int i = 0; i < view->GetButtonCount(); ++i)
                kinds.push_back(view->GetButton(i).command);
        }
        return d;
    }

    Model ReadModel() const
    {
        Model m;
        for (const FaceVert* v = Current().mVerts.mFirst; v; v = v->mNext)
            m.verts.push_back(v->mPoint);
        m.faces = Current().mFaces.mCount;
        m.name = Current().mBaseName;
        m.dualName = Current().mDualName;
        m.scale = GetUnitSettings().GetScale();
        m.showDual = Current().mShowDual;
        for (ModelPane* pane : Panes())
            if (auto* view = dynamic_cast<CPolyView*>(pane))
                m.paneTypes.push_back(view->GetViewType());
        return m;
    }

    // The current model as a fresh open gives it: its plain copy, names and colours kept, adopted as
    // a new model with no undo step. The step's undo list is kept aside meanwhile.
    Derived ReadFreshOpen()
    {
        // A model of the library opens from its row.
        if (Current().mTemplate && Current().mLibraryEntry)
        {
            EXPECT_TRUE(mDocument->OpenLibraryModel(Current().mLibraryEntry));
            Activate(0);
            return ReadDerived();
        }
        std::unique_ptr<SimplePoly> copy =
            CreateSimplePoly(Current(), Poly::kConvertBase | Poly::kConvertKeepPolytope, nullptr, nullptr);
        EXPECT_NE(copy, nullptr);
        if (!copy)
            return Derived();
        copy->mFlags |= SimplePoly::kKeepOrientation | SimplePoly::kKeepCentre | SimplePoly::kKeepRealSize |
                        SimplePoly::kKeepBaseColors | SimplePoly::kKeepDualColors;
        EXPECT_TRUE(SetModelFromSimplePoly(copy.get(), GetCurrentPoly(), -1, true, true));
        Activate(0);
        return ReadDerived();
    }

    // Undo of the step just made gives back the model and what followed from it before the step, and
    // redo those after it; what redo gives is returned.
    Derived UndoAndRedo(const Model& before, const Derived& derivedBefore, const Model& after,
                        const Derived& derivedAfter)
    {
        UndoList::Undo();
        Activate(0);
        ExpectSameModel(ReadModel(), before, "undo");
        ExpectSameDerived(ReadDerived(), derivedBefore, "undo");

        UndoList::Redo();
        Activate(0);
        ExpectSameModel(ReadModel(), after, "redo");
        const Derived redone = ReadDerived();
        ExpectSameDerived(redone, derivedAfter, "redo");
        return redone;
    }

    template <class Dialog>
    void RunWithDialog(int command, std::function<void(Dialog&)> step)
    {
        DialogDriver driver({[step](wxDialog& top) {
            auto* dialog = dynamic_cast<Dialog*>(&top);
            if (!dialog)
                return false;
            step(*dialog);
            return true;
        }});
        RunCommand(command);
        EXPECT_FALSE(driver.TimedOut());
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    double mSavedScale = 1.0;
    int mSavedOptions = 0;
    UnitModelLink* mLinkBefore = nullptr;
    std::string mFile;
    std::vector<std::string> mMoreFiles;
};

struct RoadCase
{
    const char* name;
    const char* start;     // the library model the step starts from
    double startScale;     // the model scale the user set before the step
    std::function<void()> prepare;  // what the user did before the step (may be null)
    std::function<void()> step;
    std::function<void(const Poly&, const Derived&)> truth;  // what is known of the result
    // A scene's panes keep its own framing: its fresh open is the step again, from this library model.
    const char* stepAgainFrom = nullptr;
};

}  // namespace

TEST_F(ModelRoadsTest, EveryRoadLeavesWhatAFreshOpenGivesAndUndoGivesTheModelBack)
{
    // The cube's 4D prism, the tesseract: 8 cubes about 16 vertices.
    const auto makeTesseract = [&] {
        RunCommand(kCmdCreate4DPrism);
        Activate(0);
    };
    const auto isTesseract = [](const Poly& poly, const Derived&) {
        ASSERT_NE(poly.mPolytope, nullptr);
        EXPECT_EQ(poly.mPolytope->mNumCells, 8);
        EXPECT_EQ(poly.mPolytope->mNumVerts, 16);
    };
    // Eleven pentagons of the dodecahedron and five triangles of the pyramid on the twelfth, all
    // of one edge: green triangles and red pentagons, 21 balls and 35 rods.
    const auto isAugmentedDodecahedronInKitColours = [](const Poly& poly, const Derived& d) {
        EXPECT_EQ(poly.mFaces.mCount, 16);
        EXPECT_EQ(poly.mVerts.mCount, 21);
        int otherColours = 0;
        for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        {
            const int want = f->mNumSides == 3 ? kKitGreen : kKitRed;
            otherColours += FindKitColor(f->mColor) != want || FindKitColor(f->mBackColor) != want;
        }
        EXPECT_EQ(otherColours, 0) << "faces not in their panels' colours";
        EXPECT_EQ(d.kit[0], "21 Geomag balls required");
        EXPECT_EQ(d.kit[1], "35 Geomag rods required");
        EXPECT_EQ(d.kit[3], "(none)");
        // The panes beside: the dual, whose edges join face centres at unequal distances, and the
        // stellation diagram, which the kit does not draw.
        ASSERT_EQ(d.notes.size(), 3u);
        EXPECT_EQ(d.notes[0], "Model can't be made with Geomag.\nEdges have different lengths.");
        EXPECT_EQ(d.notes[1], "Geomag-style not available in this view.");
    };
    const std::vector<RoadCase> cases = {
        {"faceting", "Dodecahedron", 1.0,
         [&] {
             RunCommand(kCmdFacetingIsohedral);
             RunFacetingStep(FacetingStep::Next);
             RunFacetingStep(FacetingStep::Next);
         },
         [&] { RunCommand(kCmdCreateFacetedPolyhedron); },
         [](const Poly& poly, const Derived& d) {
             // The compound of five cubes.
             EXPECT_EQ(poly.mFaces.mCount, 30);
             EXPECT_EQ(d.parts, "5 parts in compound");
             EXPECT_EQ(d.genus, "(none)");
         }},
        {"dual made the model", "Cube", 1.0, nullptr,
         [&] {
             auto* dual = dynamic_cast<CPolyView*>(Panes()[1]);
             ASSERT_NE(dual, nullptr);
             dual->Activate(true);
             ASSERT_TRUE(dual->OnTitleButton(0, kTitleMakeBase, 0));
         },
         [](const Poly& poly, const Derived& d) {
             EXPECT_EQ(poly.mFaces.mCount, 8);
             EXPECT_EQ(d.convexity, "convex, orientable");
             EXPECT_EQ(d.genus, "Genus: 0");
         }},
        {"augment", "Dodecahedron", 1.0, nullptr,
         [&] {
             GetFaceStellation(Current())->SetSelectedFace(Current().mFaces.mFirst);
             RunWithDialog<AugmentDialog>(kCmdAugmentPolyhedron, [](AugmentDialog& dialog) {
                 DialogDriver::Click(dialog.FindWindow(wxID_OK));
             });
             EXPECT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
         },
         [](const Poly& poly, const Derived& d) {
             // Pentagonal pyramids of equal edges stand out of the dodecahedron: a spiky solid.
             EXPECT_EQ(poly.mFaces.mCount, 60);
             EXPECT_EQ(poly.mVerts.mCount, 32);
             EXPECT_EQ(d.convexity, "nonconvex, orientable");
             EXPECT_NE(poly.mDualName, "Icosahedron");
         }},
        {"zonohedrify", "Icosahedron", 1.0, nullptr,
         [&] {
             RunWithDialog<ZonohedrifyDialog>(kCmdZonohedrify, [](ZonohedrifyDialog& dialog) {
                 dialog.ModeButton(0)->SetValue(true);
                 dialog.MaxZonesBox()->SetValue(0);  // no limit; the dialog offers what it was given last
                 DialogDriver::Click(dialog.FindWindow(wxID_OK));
             });
         },
         [](const Poly& poly, const Derived& d) {
             // The rhombic triacontahedron: 30 faces, 32 vertices, convex, density 1, genus 0.
             EXPECT_EQ(poly.mFaces.mCount, 30);
             EXPECT_EQ(poly.mVerts.mCount, 32);
             EXPECT_EQ(d.convexity, "convex, orientable");
             EXPECT_EQ(d.density, "Density: 1");
             EXPECT_EQ(d.genus, "Genus: 0");
         }},
        {"geodesic", "Icosahedron", 1.0, nullptr,
         [&] {
             mServices.services.PushAnswer(2);
             RunCommand(kCmdCreateGeodesicSphere);
         },
         [](const Poly& poly, const Derived& d) {
             EXPECT_EQ(poly.mFaces.mCount, 80);
             EXPECT_EQ(d.convexity, "convex, orientable");
         }},
        // Big enough that the net panes get their nets after a first draw.
        {"geodesic under the kit style", "Icosahedron", 1.0, [&] { SetKitStyle(true, &Current()); },
         [&] {
             mServices.services.PushAnswer(13);
             RunCommand(kCmdCreateGeodesicSphere);
         },
         [&](const Poly& poly, const Derived& d) {
             // Each triangle cut into 13 x 13 and lifted to the sphere: 20 * 169 triangles about
             // 10 * 169 + 2 vertices, whose edges differ in length, which no set of rods can build.
             EXPECT_EQ(poly.mFaces.mCount, 3380);
             EXPECT_EQ(poly.mVerts.mCount, 1692);
             EXPECT_EQ(d.kit[2], "Model can't be made with Geomag");
             EXPECT_EQ(d.kit[3], "Edges have different lengths.");
             // The net pane, third beside the active one, unfolds the model itself.
             EXPECT_EQ(d.notes[2], "Model can't be made with Geomag.\nEdges have different lengths.");
         }},
        {"hull", "Small Stellated Dodecahedron", 1.0, nullptr, [&] { RunCommand(kCmdCreateConvexHull); },
         [](const Poly& poly, const Derived& d) {
             // The icosahedron the twelve spikes end at.
             EXPECT_EQ(poly.mFaces.mCount, 20);
             EXPECT_EQ(d.convexity, "convex, orientable");
             EXPECT_STREQ(poly.GetBaseName(), "Convex hull");
         }},
        {"core", "Small Stellated Dodecahedron", 1.0, nullptr, [&] { RunCommand(kCmdCreateConvexCore); },
         [](const Poly& poly, const Derived& d) {
             // The dodecahedron the spikes stand on.
             EXPECT_EQ(poly.mFaces.mCount, 12);
             EXPECT_EQ(d.convexity, "convex, orientable");
             EXPECT_STREQ(poly.GetBaseName(), "Convex core");
         }},
        {"compound with dual", "Cube", 1.0, nullptr, [&] { RunCommand(kCmdAddBaseAndDual); },
         [](const Poly& poly, const Derived& d) {
             EXPECT_EQ(poly.mFaces.mCount, 14);
             EXPECT_EQ(d.parts, "2 parts in compound");
             EXPECT_EQ(d.genus, "(none)");
         }},
        {"stellation step", "Icosahedron", 1.0, nullptr, [&] { RunCommand(kCmdNextStellation); },
         [](const Poly& poly, const Derived&) { EXPECT_FALSE(Stellation::IsOriginal(GetFaceStellation(poly))); }},
        {"Waterman after a rescale", "Cube", 50.0, nullptr,
         [&] { ASSERT_TRUE(CreateWatermanPoly(GetCurrentPoly(), 0, 1)); },
         [](const Poly& poly, const Derived& d) {
             // Root 1 about a lattice point: the cuboctahedron of the twelve nearest points.
             EXPECT_EQ(poly.mVerts.mCount, 12);
             EXPECT_EQ(poly.mFaces.mCount, 14);
             EXPECT_EQ(d.convexity, "convex, orientable");
         }},
        {"library open", "Cube", 1.0, nullptr,
         [&] {
             ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
         },
         [](const Poly&, const Derived& d) {
             EXPECT_EQ(d.type, "Type: Uniform, Regular, Platonic");
             EXPECT_EQ(d.nets, 1);
             EXPECT_EQ(d.netTypes, 1);
         }},
        {"3D model after a 4D one", "Cube", 1.0, makeTesseract,
         [&] {
             ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
         },
         [](const Poly& poly, const Derived& d) {
             EXPECT_EQ(poly.mPolytope, nullptr);
             EXPECT_EQ(d.type, "Type: Uniform, Regular, Platonic");
             EXPECT_EQ(d.convexity, "convex, orientable");
             EXPECT_EQ(d.nets, 1);
         }},
        {"file open of a 4D model", "Cube", 1.0,
         [&] {
             makeTesseract();
             // Saved as the user sees it, every pane fitted.
             Settle();
             std::string temp;
             ASSERT_TRUE(GetTempFolder(temp));
             mFile = temp + "/model-roads-tesseract.orva";
             ASSERT_TRUE(mDocument->WriteModelFile(mFile, kIoBinary));
             Open("Cube");
         },
         [&] {
             mServices.services.PushText(mFile);
             RunCommand(kCmdFileOpen);
         },
         isTesseract},
        {"tour event of a 4D model", "Cube", 1.0,
         [&] {
             makeTesseract();
             Settle();
             ASSERT_NE(mDocument->AddToTour(), nullptr);
             Open("Cube");
         },
         [&] { RunCommand(kCmdNextTourEvent); }, isTesseract},
        {"4D prism", "Cube", 1.0, nullptr, makeTesseract, isTesseract},
        // A scene kept in other colours shown in the kit style: its faces come in their panels'
        // colours, as every rebuild of it gives them.
        {"tour event under the kit style", "Augmented Dodecahedron", 1.0,
         [&] {
             mDocument->ClearTour();
             Settle();
             ASSERT_NE(mDocument->AddToTour(), nullptr);
             SetKitStyle(true, &Current());
             Open("Decagonal Prism");
         },
         [&] { RunCommand(kCmdPreviousTourEvent); }, isAugmentedDodecahedronInKitColours, "Decagonal Prism"},
        {"scene file under the kit style", "Augmented Dodecahedron", 1.0,
         [&] {
             std::string temp;
             ASSERT_TRUE(GetTempFolder(temp));
             mFile = temp + "/model-roads-augmented.orva";
             Settle();
             ASSERT_TRUE(mDocument->WriteModelFile(mFile, kIoAscii));
             SetKitStyle(true, &Current());
             Open("Decagonal Prism");
         },
         [&] {
             mServices.services.PushText(mFile);
             RunCommand(kCmdFileOpen);
         },
         isAugmentedDodecahedronInKitColours, "Decagonal Prism"},
        {"memory retrieve over a 4D model", "Icosahedron", 1.0,
         [&] {
             RunCommand(kCmdPutInMemory1);
             Open("Cube");
             makeTesseract();
         },
         [&] { RunCommand(kCmdRetrieveFromMemory1); },
         [](const Poly& poly, const Derived& d) {
             EXPECT_EQ(poly.mPolytope, nullptr);
             EXPECT_EQ(poly.mFaces.mCount, 20);
             EXPECT_EQ(poly.mBaseName, "Icosahedron");
             EXPECT_EQ(d.convexity, "convex, orientable");
             EXPECT_EQ(d.nets, 1);
         }},
    };
    for (const RoadCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetKitStyle(false, &Current());
        Open(c.start);
        GetUnitSettings().SetScale(c.startScale, false);
        if (c.prepare)
        {
            c.prepare();
            Activate(0);
        }
        const Derived fresh = ReadDerived();
        const int stepsBefore = GetUndoStepCount();
        const Model before = ReadModel();

        c.step();
        Activate(0);
        ASSERT_EQ(GetUndoStepCount(), stepsBefore + 1);
        const Derived built = ReadDerived();
        const Model after = ReadModel();
        c.truth(Current(), built);

        const Derived redone = UndoAndRedo(before, fresh, after, built);
        c.truth(Current(), redone);

        // The constructed model opened afresh reads the same.
        if (c.stepAgainFrom)
        {
            Open(c.stepAgainFrom);
            c.step();
            Activate(0);
            ExpectSameDerived(ReadDerived(), built, "the step again");
        }
        else if (c.name != std::string("stellation step"))
            ExpectSameDerived(ReadFreshOpen(), built, "fresh open of the result");
    }
}

}  // namespace model_roads_test

namespace model_roads_test
{
// A model pane turned to Faceting Preview facets the model it showed, though a Dual pane stands
// beside it; undo of the faceting gives back that model in its role.
TEST_F(ModelRoadsTest, FacetingPreviewBesideADualPaneFacetsTheModelTheUserSaw)
{
    Open("Icosahedron");
    const Model before = ReadModel();
    Panes()[0]->SetViewType(kViewTypeFacetPreview, false);
    Activate(0);
    EXPECT_FALSE(Current().mShowDual);
    RunCommand(kCmdFacetingIsohedral);
    RunFacetingStep(FacetingStep::Next);
    RunFacetingStep(FacetingStep::Next);
    ClearUndoList();
    RunCommand(kCmdCreateFacetedPolyhedron);
    ASSERT_EQ(GetUndoStepCount(), 1);
    // Facets of the icosahedron's twelve vertices, never of the dodecahedron's twenty.
    EXPECT_EQ(Current().mVerts.mCount, 12);
    EXPECT_EQ(std::string(Current().GetBaseName()).rfind("Faceted Icosahedron", 0), 0u) << Current().GetBaseName();
    UndoList::Undo();
    EXPECT_EQ(Current().mFaces.mCount, 20);
    EXPECT_STREQ(Current().GetBaseName(), "Icosahedron");
    EXPECT_FALSE(Current().mShowDual);
    Settle();
    EXPECT_EQ(Row(kInfoType), "Type: Uniform, Regular, Platonic");
    Panes()[0]->SetViewType(kViewTypePoly, false);
    Activate(0);
    ExpectSameModel(ReadModel(), before, "undo");
}
}  // namespace model_roads_test

namespace model_roads_test
{
// The user's road with transitions on: a 4D model opened from the library over a 3D one, then undo
// and redo. The panes' title buttons are those of the model each step leaves shown.
TEST_F(ModelRoadsTest, TitleButtonsFollowTheModelThroughTransitions)
{
    Open("Cube");
    const Derived cube = ReadDerived();
    Open("Tesseract");
    ASSERT_NE(Current().mPolytope, nullptr);
    const Derived tesseract = ReadDerived();
    ASSERT_NE(tesseract.buttons, cube.buttons);

    Open("Cube");
    GetDocumentSettings().enableTransitions = true;
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Tesseract", nullptr, false)));
    mDocument->FinishAllTransitions();
    ASSERT_NE(Current().mPolytope, nullptr);
    EXPECT_EQ(ReadDerived().buttons, tesseract.buttons) << "open";
    UndoList::Undo();
    mDocument->FinishAllTransitions();
    ASSERT_EQ(Current().mPolytope, nullptr);
    EXPECT_EQ(ReadDerived().buttons, cube.buttons) << "undo";
    UndoList::Redo();
    mDocument->FinishAllTransitions();
    ASSERT_NE(Current().mPolytope, nullptr);
    EXPECT_EQ(ReadDerived().buttons, tesseract.buttons) << "redo";
}
}  // namespace model_roads_test

namespace model_roads_test
{
// Every frame of a transition lends each pane the outgoing model to draw and then gives it its own
// back. Between a 3D and a 4D model that applies the pane's view type again each time; an unfolded
// net's scroll bars must come through it as they were, or each frame lays the pane out and asks for
// the next frame, without end. The road goes to the 4D model and back: the way back is where the
// bars went to and fro.
TEST_F(ModelRoadsTest, ANetPanesScrollBarsStayPutThroughTransitionsBetween3DAnd4D)
{
    CPolyView* net = Panes()[3];
    ASSERT_EQ(net->GetViewType(), kViewTypeNet2D);
    wxWindow* canvas = net->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    const auto paint = [&] {
        canvas->Refresh();
        canvas->Update();
    };
    int toggles = 0;
    for (wxWindow* child : net->GetChildren())
        if (dynamic_cast<wxScrollBar*>(child))
            child->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
                ++toggles;
                event.Skip();
            });
    // The transitions stand still half-way: every paint draws both models.
    const double previousTime = SetFrozenTime(100.0);
    struct Thaw
    {
        double time;
        ~Thaw() { SetFrozenTime(time); }
    } thaw{previousTime};

    const char* const roads[][2] = {{"Cube", "Tesseract"}, {"Tesseract", "Cube"}};
    for (const auto& road : roads)
    {
        SCOPED_TRACE(std::string(road[0]) + " to " + road[1]);
        GetDocumentSettings().enableTransitions = false;
        Open(road[0]);
        paint();
        // Zoomed in until the net, where there is one, overflows the pane.
        net->Set2DZoom(net->Get2DZoom() * 8.0f);
        net->UpdateScrollSize();
        paint();
        GetDocumentSettings().enableTransitions = true;
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(road[1], nullptr, false)));
        ASSERT_NE(mDocument->GetFirstRecord(), mDocument->GetLastRecord()) << "no transition under way";
        paint();
        toggles = 0;
        for (int frame = 0; frame < 3; ++frame)
            paint();
        EXPECT_EQ(toggles, 0);
        mDocument->FinishAllTransitions();
        ASSERT_EQ(mDocument->GetFirstRecord(), mDocument->GetLastRecord());
    }
}
}  // namespace model_roads_test

namespace model_roads_test
{
// A folding net draws each face's label flat, with depth testing off and on again around it. A camera
// taken from a zoomed diagram gives the net's pane a flat area wider than the pane: were the bars to
// follow each label's flat moment, every label would lay the pane out twice and ask for the next frame,
// whose labels did the same, without end.
TEST_F(ModelRoadsTest, AFoldingNetsLabelsLeaveItsScrollBarsAlone)
{
    Open("Cube");
    const int labelsWere = GetElementDisplayOptions().mDiagnosticLabelFlags;
    struct Restore
    {
        int flags;
        ~Restore() { GetElementDisplayOptions().mDiagnosticLabelFlags = flags; }
    } restore{labelsWere};
    CPolyView* diagram = Panes()[2];
    CPolyView* net = Panes()[3];
    ASSERT_EQ(diagram->GetViewType(), kViewTypeStelDiagram);
    Settle();
    diagram->Set2DZoom(diagram->Get2DZoom() * 8.0f);
    diagram->UpdateScrollSize();
    Activate(2);
    RunCommand(kCmdStoreCamera1 + 1);
    Activate(3);
    net->SetViewType(kViewTypeNet3D, false);
    Settle();
    RunCommand(kCmdUseCamera1 + 1);
    RunCommand(kCmdDiagnosticsFaceTypeNumbers);
    ASSERT_NE(GetDiagnosticLabelFlags() & kDiagnosticFaceTypeNumbers, 0);

    int toggles = 0;
    for (wxWindow* child : net->GetChildren())
        if (dynamic_cast<wxScrollBar*>(child))
            child->Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
                ++toggles;
                event.Skip();
            });
    wxWindow* canvas = net->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    for (int frame = 0; frame < 3; ++frame)
    {
        canvas->Refresh();
        canvas->Update();
    }
    EXPECT_EQ(toggles, 0);
    EXPECT_FALSE(net->HasHorizontalScrollBar());
    EXPECT_FALSE(net->HasVerticalScrollBar());
}
}  // namespace model_roads_test

namespace model_roads_test
{
// Undo gives the model back framed as the user left it, and redo as the step left it, through the
// transitions too: the net zoomed in past its pane brings its scroll bars back while the model
// arrives, which must not fit it afresh.
TEST_F(ModelRoadsTest, UndoAndRedoGiveBackThePanesFraming)
{
    Open("Cube");
    Settle();
    auto* model = dynamic_cast<CPolyView*>(Panes()[0]);
    auto* net = dynamic_cast<CPolyView*>(Panes()[3]);
    ASSERT_TRUE(model && net);
    ASSERT_EQ(net->GetViewType(), kViewTypeNet2D);
    const float fittedZoom = net->Get2DZoom();
    net->Set2DZoom(3.0f * fittedZoom);
    net->UpdateScrollSize();
    Transform3D camera;
    camera.m.SetColumns(model->GetRight(), model->GetUp(), model->GetBackward());
    Vec3Scale(camera.t, model->GetEye(), 0.8);
    model->SetCameraTransform(camera);
    Settle();
    const double userEye = Vec3Length(model->GetEye());
    const float userZoom = net->Get2DZoom();
    ASSERT_FLOAT_EQ(userZoom, 3.0f * fittedZoom);

    GetDocumentSettings().enableTransitions = true;
    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false)));
    mDocument->FinishAllTransitions();
    Settle();
    const double stepEye = Vec3Length(model->GetEye());
    const float stepZoom = net->Get2DZoom();
    ASSERT_GT(std::fabs(stepEye - userEye), 0.01 * userEye) << "the open fits the new model";

    UndoList::Undo();
    mDocument->FinishAllTransitions();
    Settle();
    EXPECT_NEAR(Vec3Length(model->GetEye()), userEye, 1e-6 * userEye) << "undo";
    EXPECT_FLOAT_EQ(net->Get2DZoom(), userZoom) << "undo";
    UndoList::Redo();
    mDocument->FinishAllTransitions();
    Settle();
    EXPECT_NEAR(Vec3Length(model->GetEye()), stepEye, 1e-6 * stepEye) << "redo";
    EXPECT_FLOAT_EQ(net->Get2DZoom(), stepZoom) << "redo";
}
}  // namespace model_roads_test

namespace model_roads_test
{
// A step made before the kit style came on and undone under it: the model given back comes in its
// panels' colours, as every model the style shows does, and so does the one redo gives.
TEST_F(ModelRoadsTest, AStepUndoneUnderTheKitStyleGivesThePanelColours)
{
    struct StepCase
    {
        const char* name;
        std::function<void()> step;
    };
    const StepCase cases[] = {
        // The cube comes back matched to its configuration, with the colours it had.
        {"library open",
         [&] { ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Icosahedron", nullptr, false))); }},
        {"colour scheme", [&] { mDocument->ChangeFaceColorScheme(kFaceColorPerFace); }},
    };
    // Triangles green, squares blue.
    const auto facesInOtherColours = [&] {
        int other = 0;
        for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        {
            const int want = f->mNumSides == 3 ? kKitGreen : kKitBlue;
            other += FindKitColor(f->mColor) != want || FindKitColor(f->mBackColor) != want;
        }
        return other;
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetKitStyle(false, &Current());
        Open("Cube");
        Settle();
        c.step();
        Activate(0);
        ASSERT_EQ(GetUndoStepCount(), 1);
        SetKitStyle(true, &Current());
        ASSERT_EQ(facesInOtherColours(), 0);

        UndoList::Undo();
        Activate(0);
        ASSERT_EQ(Current().mFaces.mCount, 6);
        EXPECT_EQ(facesInOtherColours(), 0) << "undo";
        UndoList::Redo();
        Activate(0);
        EXPECT_EQ(facesInOtherColours(), 0) << "redo";
    }
}
}  // namespace model_roads_test

namespace model_roads_test
{
// The kit's note on a pane is that of the type it shows now and of the side the model shows: after
// panes turn to other types, or another layout and back, every pane reads as when the same model is
// opened afresh into the same panes.
TEST_F(ModelRoadsTest, KitNotesFollowViewSwitches)
{
    const auto turn = [&](size_t pane, int type) {
        Panes()[pane]->SetViewType(type, false);
        Activate(0);
    };
    struct SwitchRoad
    {
        const char* name;
        std::function<void()> road;
    };
    const SwitchRoad roads[] = {
        {"diagram pane to the base", [&] { turn(2, kViewTypePoly); }},
        {"dual pane to a section and back", [&] {
             turn(1, kViewTypeSlice);
             turn(1, kViewTypeDual);
         }},
        {"active pane to the dual", [&] { turn(0, kViewTypeDual); }},
        // The net pane says nothing of the kit while the compound is shown: its note comes back.
        {"active pane through the compound", [&] {
             turn(0, kViewTypePolyAndDual);
             turn(0, kViewTypePoly);
         }},
        // The panes come back in their types, the active one among them.
        {"another layout and back", [&] {
             RunCommand(kCmdLayout2);
             Pump();
             RunCommand(kCmdLayout4);
             Pump();
             Activate(0);
         }},
    };
    // The notes of every pane, the active one's too: no step here leaves a message of its own.
    const auto allNotes = [&] {
        std::vector<std::string> notes;
        for (ModelPane* pane : Panes())
            if (auto* view = dynamic_cast<CPolyView*>(pane))
                notes.push_back(view->GetMessage());
        return notes;
    };
    const auto freshNotes = [&] {
        ReadFreshOpen();
        return allNotes();
    };
    for (const SwitchRoad& r : roads)
    {
        SCOPED_TRACE(r.name);
        // The small stellated dodecahedron's spikes meet at angles no ball takes; the net unfolds
        // the base, whose stellation no rods build either.
        Open("Small Stellated Dodecahedron");
        SetKitStyle(true, &Current());
        const int types[] = {kViewTypePoly, kViewTypeDual, kViewTypeStelDiagram, kViewTypeNet2D};
        for (size_t i = 0; i < 4; ++i)
            Panes()[i]->SetViewType(types[i], false);
        Activate(0);
        const std::vector<std::string> before = freshNotes();
        ASSERT_EQ(before.size(), 4u);
        ASSERT_EQ(before[0].rfind("Model can't be made with Geomag.\n", 0), 0u) << before[0];
        ASSERT_EQ(before[2], "Geomag-style not available in this view.");
        ASSERT_EQ(before[3].rfind("Model can't be made with Geomag.\n", 0), 0u) << before[3];
        r.road();
        ReadDerived();
        const std::vector<std::string> after = allNotes();
        EXPECT_EQ(after, freshNotes());
        SetKitStyle(false, &Current());
    }
}
}  // namespace model_roads_test

namespace model_roads_test
{
// The pentagonal rotunda with every coordinate written to six digits, as a file from elsewhere
// gives it: its points lie off the ideal by up to 5e-7.
const char* const kRotundaSixDigits = R"(OFF
20 17 35
0.262866 -0.809017 1.37638
-1.53884 -0.5 7.79976e-16
1.53884 0.5 -3.8457e-15
-0.425325 1.30902 0.850651
-0.425325 -1.30902 0.850651
1.11352 -0.809017 0.850651
-0.688191 -0.5 1.37638
0.850651 -5.37238e-15 1.37638
-0.951057 -1.30902 -4.17021e-15
1.53884 -0.5 -7.91246e-15
-1.37638 -8.75975e-16 0.850651
1.11352 0.809017 0.850651
-1.53884 0.5 4.84674e-15
0.951057 1.30902 1.10449e-15
-1.00369e-15 -1.61803 -8.07061e-15
0.951057 -1.30902 -9.50002e-15
-0.688191 0.5 1.37638
0.262866 0.809017 1.37638
-0.951057 1.30902 6.4343e-15
2.438e-15 1.61803 5.00489e-15
10 1 12 18 19 13 2 9 15 14 8
3 1 10 12
3 3 16 17
3 3 19 18
3 4 8 14
3 5 7 0
3 7 11 17
3 13 11 2
3 15 9 5
3 16 10 6
5 3 18 12 10 16
5 7 5 9 2 11
5 10 1 8 4 6
5 15 5 0 4 14
5 16 6 0 7 17
5 17 11 13 19 3
3 0 6 4
)";

// The zonohedron of a model's vertices unfolds into the same nets whichever road brought it: the
// command, redo after undo, a copy built afresh, and the saved file opened again. The roads carry the
// faces' normals by different turns, which leaves them apart in their last bits; equal dihedrals
// and edges then differ by rounding, and the nets must not follow that.
TEST_F(ModelRoadsTest, AZonohedronsNetsAreTheSameByEveryRoad)
{
    std::string temp;
    ASSERT_TRUE(GetTempFolder(temp));
    mFile = temp + "/model-roads-rotunda6.off";
    {
        std::FILE* out = std::fopen(mFile.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs(kRotundaSixDigits, out);
        std::fclose(out);
    }
    mServices.services.PushText(mFile);
    RunCommand(kCmdFileOpen);
    Activate(0);
    ASSERT_EQ(Current().mFaces.mCount, 17);
    ClearUndoList();
    const Derived rotunda = ReadDerived();
    const Model before = ReadModel();

    RunWithDialog<ZonohedrifyDialog>(kCmdZonohedrify, [](ZonohedrifyDialog& dialog) {
        // A zone along every vertex: the zonohedron, not a zonish model.
        dialog.ModeButton(0)->SetValue(true);
        dialog.MaxZonesBox()->SetValue(0);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                if (wxCheckBox* box = dialog.GridBox(row, column))
                    box->SetValue(row == 0 && column == 0);
        for (int axisClass = 0; axisClass < 3; ++axisClass)
            if (wxCheckBox* box = dialog.AxisBox(axisClass))
                box->SetValue(false);
        dialog.XyzBox()->SetValue(false);
        DialogDriver::Click(dialog.FindWindow(wxID_OK));
    });
    Activate(0);
    ASSERT_EQ(GetUndoStepCount(), 1);
    // Twenty zones, no three in a plane: a rhombus for each pair on each side, 2 * C(20, 2) = 380
    // faces, 760 edges and by Euler 382 vertices. The rotunda's C5v with the centre's inversion is
    // D5d: its ten turns move the rhombi in orbits of ten, but for two orbits of five centred on
    // the 2-fold axes, 37 + 2 = 39 face types.
    const Poly& zonohedron = Current();
    EXPECT_EQ(zonohedron.mFaces.mCount, 380);
    EXPECT_EQ(zonohedron.mVerts.mCount, 382);
    EXPECT_EQ(zonohedron.GetSide(false).GetNumFaceTypes(), 39);
    ASSERT_NE(zonohedron.mGroup, nullptr);
    EXPECT_EQ(zonohedron.mGroup->mKind, SymGroup::kDihedral);
    EXPECT_EQ(zonohedron.mGroup->mOrder, 10);
    EXPECT_TRUE(zonohedron.mGroup->HasCentralInversion());
    const Derived built = ReadDerived();
    const Model after = ReadModel();
    // Every facelet in one net.
    int facelets = 0;
    if (Model3D* mesh = GetStellationMesh(*GetFaceStellation(Current()), true))
        for (const NetType* t = mesh->mNetTypes; t; t = t->mNext)
            facelets += t->mNumNets * t->GetNumFaces();
    EXPECT_EQ(facelets, 380);
    ASSERT_EQ(built.netLines.size(), 1u);

    UndoAndRedo(before, rotunda, after, built);

    ExpectSameDerived(ReadFreshOpen(), built, "a copy built afresh");

    const std::string saved = temp + "/model-roads-zonohedron.orva";
    mMoreFiles.push_back(saved);
    ASSERT_TRUE(mDocument->WriteModelFile(saved, kIoBinary));
    Open("Cube");
    mServices.services.PushText(saved);
    RunCommand(kCmdFileOpen);
    Activate(0);
    ASSERT_EQ(Current().mFaces.mCount, 380);
    ExpectSameDerived(ReadDerived(), built, "the saved file opened");
}
}  // namespace model_roads_test
