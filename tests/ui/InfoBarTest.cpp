// The Model Info bar in the main window: the rows of known models checked against published
// values, the rebuild only while shown, type rows that select elements and back, the right-click
// menu, and the bar's docking.

#include "MainFrameFixture.h"

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/InfoItemKeys.h"
#include "document/ModelRecord.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/Progress.h"
#include "kernel/RenderSettings.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "library/EnclosedSolid.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "mesh/StellationMesh.h"
#include "model/CreatePoly.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "platform/CommandIds.h"
#include "platform/CommandTable.h"
#include "platform/OpenLink.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/Polytope4D.h"
#include "render/KitStyle.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "support/ModelUndoByCopy.h"
#include "support/RecordingShell.h"
#include "ui/Commands.h"
#include "ui/FacetingCommands.h"
#include "ui/InfoBar.h"

#include <wx/aui/framemanager.h>
#include <wx/imaglist.h>
#include <wx/menu.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace info_bar_test
{
namespace
{
class InfoBarTest : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        if (IsSkipped())
            return;
        mSaved = GetDocumentSettings();
        mSavedUnits = GetUnitSettings();
        for (int k = 0; k < kNumInfoKeys; ++k)
            mSavedExpanded[size_t(k)] = IsInfoExpanded(k);
        ResetInfoExpanded();
        GetDocumentSettings().enableTransitions = false;
        InstallModelUndoByCopy();
        GetUnitSettings().SetDistanceUnit(kUnitCm);
        // The size the user chose: library models open at it.
        GetUnitSettings().SetChosenScale(1.0);
        GetUnitSettings().SetScale(1.0, false);
        ASSERT_NE(Bar(), nullptr);
        ShowBar(true);
    }
    void TearDown() override
    {
        SetKitStyle(false, GetCurrentPoly());
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        if (!IsSkipped())
        {
            GetDocumentSettings() = mSaved;
            GetUnitSettings() = mSavedUnits;
            for (int k = 0; k < kNumInfoKeys; ++k)
                SetInfoExpanded(k, mSavedExpanded[size_t(k)]);
        }
        MainFrameFixture::TearDown();
    }

    InfoBar* Bar() const { return mFrame->GetInfoBar(); }
    InfoTreeCtrl& Tree() const { return *Bar()->GetTree(); }
    Poly& Current() const { return mDocument->GetCurrentRecord()->mPoly; }

    void ShowBar(bool show)
    {
        wxAuiPaneInfo& pane = mFrame->GetDockManager().GetPane(Bar());
        if (pane.IsShown() != show)
            RunCommand(kCmdModelInfo);
        Pump();
    }

    void Open(const char* name)
    {
        ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry(name, nullptr, false))) << name;
        ClearUndoList();
    }

    // The idle step's rebuild, at once.
    void Update() { InfoBar::UpdateIfNeeded(); }

    // The rows once a star's enclosed solid, asked for by the rows, is found and told.
    void UpdateOnceFound()
    {
        GetShell().InfoNeedsUpdate(15);
        Update();
        WaitForEnclosedSolids();
        Pump();
        Update();
    }

    // Expands the row of the key as a click on its expander does.
    void ExpandRow(int key)
    {
        const wxTreeItemId row = FindItemInTree(Tree(), key, true);
        ASSERT_TRUE(row.IsOk()) << key;
        Tree().Expand(row);
    }

    // Every row's text in display order, expanded or not.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        Collect(Tree().GetRootItem(), rows);
        return rows;
    }
    void Collect(const wxTreeItemId& item, std::vector<std::string>& rows) const
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = Tree().GetFirstChild(item, cookie); child.IsOk();
             child = Tree().GetNextChild(item, cookie))
        {
            rows.push_back(Tree().GetItemText(child).utf8_string());
            Collect(child, rows);
        }
    }
    bool HasRow(const std::string& text) const
    {
        for (const std::string& row : Rows())
            if (row == text)
                return true;
        return false;
    }
    std::string RowStarting(const std::string& start) const
    {
        for (const std::string& row : Rows())
            if (row.rfind(start, 0) == 0)
                return row;
        return "";
    }
    std::vector<std::string> Children(int key) const
    {
        std::vector<std::string> rows;
        const wxTreeItemId row = FindItemInTree(Tree(), key, true);
        if (!row.IsOk())
            return rows;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = Tree().GetFirstChild(row, cookie); child.IsOk();
             child = Tree().GetNextChild(row, cookie))
            rows.push_back(Tree().GetItemText(child).utf8_string());
        return rows;
    }

    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    ScopedScriptedServices mServices;
    DocumentSettings mSaved;
    UnitSettings mSavedUnits{true};
    std::array<bool, kNumInfoKeys> mSavedExpanded{};
};

// A value of a row "Label: value" as a number.
double ValueOf(const std::string& row)
{
    const size_t colon = row.rfind(": ");
    return colon == std::string::npos ? -1.0 : std::atof(row.c_str() + colon + 2);
}
}  // namespace

// Every length, area and volume names the distance unit, raised to its power.
TEST_F(InfoBarTest, SizesNameTheirUnit)
{
    Open("Icosahedron");
    for (int key : {kInfoNumBaseFaces, kInfoNumBaseEdges})
        SetInfoExpanded(key, true);
    struct UnitCase
    {
        int unit;
        const char* length;
        const char* area;
        const char* volume;
    };
    const UnitCase kCases[] = {{kUnitInches, " in", " in\u00B2", " in\u00B3"},
                               {kUnitMm, " mm", " mm\u00B2", " mm\u00B3"},
                               {kUnitFeet, " ft", " ft\u00B2", " ft\u00B3"}};
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    for (const UnitCase& c : kCases)
    {
        SCOPED_TRACE(c.length);
        GetUnitSettings().SetDistanceUnit(c.unit);
        GetUnitSettings().SetScale(1.0, false);
        GetShell().InfoNeedsUpdate(15);
        Update();
        EXPECT_EQ(RowStarting("Radius: "), std::string("Radius: 1") + c.length);
        for (const char* row : {"Midradius: ", "Inradius: "})
            EXPECT_TRUE(endsWith(RowStarting(row), c.length)) << RowStarting(row);
        EXPECT_TRUE(endsWith(RowStarting("Surface area: "), c.area)) << RowStarting("Surface area: ");
        EXPECT_TRUE(endsWith(RowStarting("Volume: "), c.volume)) << RowStarting("Volume: ");
        EXPECT_NEAR(ValueOf(RowStarting("Volume: ")), 2.53615, 1e-5);
        // The icosahedron of circumradius 1 has edges of 1.05146 and faces of area 0.478727.
        EXPECT_EQ(Children(kInfoNumBaseEdges), std::vector<std::string>{std::string("1: 30 x length 1.05146") + c.length});
        const std::vector<std::string> faces = Children(kInfoNumBaseFaces);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_NE(faces[0].find(std::string("area 0.478727") + c.area + ","), std::string::npos) << faces[0];
    }
}

// A star's faces wind round its core more than once: the bar gives the solid a print holds first,
// and says which figure is which; a convex model keeps its one figure.
TEST_F(InfoBarTest, AStarsVolumeAndAreaSayWhichSolidTheyMeasure)
{
    // Circumradius 1. The small stellated dodecahedron stands on the dodecahedron of edge
    // a = 4 / sqrt(50 + 22 sqrt 5) and holds (5/4)(7 + 3 sqrt 5) a^3 under 60 golden triangles of
    // sides a phi, a phi, a. The small complex icosidodecahedron is the great dodecahedron with
    // the icosahedron whose corners and edges it shares (edge 4 / sqrt(10 + 2 sqrt 5)), and lies
    // within it: it holds that icosahedron.
    const double root5 = std::sqrt(5.0), phi = (1.0 + root5) / 2.0;
    const double a = 4.0 / std::sqrt(50.0 + 22.0 * root5);
    const double side = a * phi, height = std::sqrt(side * side - a * a / 4.0);
    const double e = 4.0 / std::sqrt(10.0 + 2.0 * root5);
    struct StarCase
    {
        const char* name;
        double volume;
        double area;
    };
    const StarCase kCases[] = {
        {"Small Stellated Dodecahedron", 1.25 * (7.0 + 3.0 * root5) * a * a * a, 60.0 * a * height / 2.0},
        {"Small Complex Icosidodecahedron, Type II",
         5.0 / 12.0 * (3.0 + root5) * e * e * e, 5.0 * std::sqrt(3.0) * e * e},
    };
    GetUnitSettings().SetDistanceUnit(kUnitCm);
    for (const StarCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Open(c.name);
        GetUnitSettings().SetScale(1.0, false);
        UpdateOnceFound();
        const std::string volume = RowStarting("Volume: ");
        const std::string area = RowStarting("Surface area: ");
        EXPECT_NE(volume.find(" enclosed, as printed ("), std::string::npos) << volume;
        EXPECT_NE(volume.find(" counted by winding)"), std::string::npos) << volume;
        EXPECT_NE(area.find(" outside, as printed ("), std::string::npos) << area;
        EXPECT_NEAR(ValueOf(volume.substr(0, volume.find(" enclosed"))), c.volume, 1e-5);
        EXPECT_NEAR(ValueOf(area.substr(0, area.find(" outside"))), c.area, 1e-5);
    }

    Open("Cube");
    Update();
    EXPECT_EQ(RowStarting("Volume: ").find("enclosed"), std::string::npos) << RowStarting("Volume: ");
}

// Finding a star's outer surface takes seconds for a big one: the open and the rows go on without
// it, the rows are built again once it is found, and a model of the same shape shown again (here by
// Undo) has it at once, found only the once.
TEST_F(InfoBarTest, AStarsEnclosedSolidIsFoundBesideTheOpenAndKeptForItsShape)
{
    HoldEnclosedSolidWork(true);
    Open("Small Stellated Dodecahedron");
    GetShell().InfoNeedsUpdate(15);
    Update();
    EXPECT_NE(RowStarting("Volume: ").find(" (enclosed being found)"), std::string::npos) << RowStarting("Volume: ");
    EXPECT_NE(RowStarting("Surface area: ").find(" (outside being found)"), std::string::npos)
        << RowStarting("Surface area: ");
    const uint64_t found = EnclosedSolidsFound();
    HoldEnclosedSolidWork(false);
    // The worker's news alone brings the rows up to date.
    WaitForEnclosedSolids();
    Pump();
    Update();
    const std::string volume = RowStarting("Volume: ");
    EXPECT_NE(volume.find(" enclosed, as printed ("), std::string::npos) << volume;
    EXPECT_EQ(EnclosedSolidsFound(), found + 1);

    ASSERT_TRUE(mDocument->OpenLibraryModel(FindLibraryEntry("Cube", nullptr, false)));
    Update();
    RunCommand(kCmdUndo);
    ASSERT_EQ(Current().mFaces.mCount, 12);
    GetShell().InfoNeedsUpdate(15);
    Update();
    EXPECT_EQ(RowStarting("Volume: "), volume);
    WaitForEnclosedSolids();
    EXPECT_EQ(EnclosedSolidsFound(), found + 1);
}

// A star left before its solid is found takes no more of the machine: the work goes with it.
TEST_F(InfoBarTest, AStarLeftBeforeItsSolidIsFoundIsNoLongerWorkedOn)
{
    HoldEnclosedSolidWork(true);
    Open("Great Stellated Dodecahedron");
    GetShell().InfoNeedsUpdate(15);
    Update();
    ASSERT_NE(RowStarting("Volume: ").find(" (enclosed being found)"), std::string::npos) << RowStarting("Volume: ");
    const uint64_t found = EnclosedSolidsFound();
    Open("Cube");
    Update();
    HoldEnclosedSolidWork(false);
    WaitForEnclosedSolids();
    EXPECT_EQ(EnclosedSolidsFound(), found);
}

// The theme's expanders are SVG icons, whose library costs several MB resident from the first
// paint of the tree on; the tree draws its own: right-pointing while closed, down-pointing open.
TEST_F(InfoBarTest, TheTreeDrawsItsOwnExpandButtons)
{
    const wxImageList* images = Tree().GetButtonsImageList();
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->GetImageCount(), int(wxTreeItemIcon_Max));
    for (const int state : {int(wxTreeItemIcon_Normal), int(wxTreeItemIcon_Expanded)})
    {
        const wxImage image = images->GetBitmap(state).ConvertToImage();
        ASSERT_TRUE(image.HasAlpha());
        const int w = image.GetWidth(), h = image.GetHeight();
        long left = 0, right = 0, top = 0, bottom = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                if (2 * x < w - 1)
                    left += image.GetAlpha(x, y);
                else if (2 * x > w - 1)
                    right += image.GetAlpha(x, y);
                if (2 * y < h - 1)
                    top += image.GetAlpha(x, y);
                else if (2 * y > h - 1)
                    bottom += image.GetAlpha(x, y);
            }
        if (state == wxTreeItemIcon_Expanded)
            EXPECT_GT(top, 2 * bottom);
        else
            EXPECT_GT(left, 2 * right);
    }
}

TEST_F(InfoBarTest, IcosahedronShowsItsPublishedFacts)
{
    Open("Icosahedron");
    Update();
    for (const char* row :
         {"Type: Uniform, Regular, Platonic", "Vertex Description: 3.3.3.3.3", "Wythoff Symbol: 5 | 2 3",
          "Wenninger number: W4", "\"Polyhedron Models\" p17", "\"Dual Models\" p9", "Maeder Index: U22",
          "convex, orientable", "1 part (not a compound)", "20 faces of 1 type", "30 edges of 1 type",
          "12 vertices of 1 type", "Genus: 0", "Density: 1", "Midradius: 0.850651 cm", "Radius: 1 cm", "Comments..."})
        EXPECT_TRUE(HasRow(row)) << row;
    // The icosahedron of circumradius 1: edge 1.05146, area 20 sqrt(3)/4 a^2, volume 5/12 (3 + sqrt 5) a^3.
    EXPECT_NEAR(ValueOf(RowStarting("Surface area: ")), 9.57454, 1e-5);
    EXPECT_NEAR(ValueOf(RowStarting("Volume: ")), 2.53615, 1e-5);
    // Its dual, the dodecahedron, with 12 faces of the 5-valent vertices and 20 vertices.
    EXPECT_EQ(RowStarting("Dual: "), "Dual: \"Dodecahedron\"");
    EXPECT_TRUE(HasRow("12 faces of 1 type"));
    EXPECT_TRUE(HasRow("20 vertices of 1 type"));
    EXPECT_NEAR(ValueOf(RowStarting("Inradius: ")), 0.850651 * 0.850651, 1e-5);

    // Base Polyhedron Radius 2: lengths double, the area times 4, the volume times 8.
    mServices.services.PushText("2");
    RunCommand(kCmdScaleBaseRadius);
    Update();
    EXPECT_TRUE(HasRow("Radius: 2 cm"));
    EXPECT_NEAR(ValueOf(RowStarting("Midradius: ")), 2 * 0.850651, 1e-5);
    EXPECT_NEAR(ValueOf(RowStarting("Surface area: ")), 4 * 9.57454, 4e-5);
    EXPECT_NEAR(ValueOf(RowStarting("Volume: ")), 8 * 2.53615, 8e-5);

    // Large sizes stay in plain notation.
    mServices.services.PushText("200");
    RunCommand(kCmdScaleBaseRadius);
    Update();
    const std::string volume = RowStarting("Volume: ");
    EXPECT_EQ(volume.find('e', volume.find(": ")), std::string::npos) << volume;
    EXPECT_NEAR(ValueOf(volume), 8e6 * 2.53615, 100.0);

    // So do the rows of the types: at radius 2000 a face has an area of 0.478727 R^2.
    GetUnitSettings().SetScale(2000.0, false);
    for (int key : {kInfoNumBaseFaces, kInfoNumBaseEdges, kInfoNumBaseVerts, kInfoNumDualFaces, kInfoNumDualVerts})
        SetInfoExpanded(key, true);
    GetShell().InfoNeedsUpdate(15);
    Update();
    const struct
    {
        int key;
        const char* value;
        double truth;
    } kTypeRows[] = {{kInfoNumBaseFaces, "area ", 0.478727 * 4e6},
                     {kInfoNumBaseEdges, "length ", 1.05146 * 2000},
                     {kInfoNumBaseVerts, "radius ", 2000},
                     {kInfoNumDualFaces, "area ", 0.0},
                     {kInfoNumDualVerts, "radius ", 0.0}};
    for (const auto& c : kTypeRows)
    {
        const std::vector<std::string> rows = Children(c.key);
        ASSERT_EQ(rows.size(), 1u) << c.key;
        const size_t at = rows[0].find(c.value);
        ASSERT_NE(at, std::string::npos) << rows[0];
        const std::string number = rows[0].substr(at + std::strlen(c.value));
        EXPECT_EQ(number.find("e+"), std::string::npos) << rows[0];
        if (c.truth > 0.0)
        {
            EXPECT_NEAR(std::atof(number.c_str()), c.truth, 1e-5 * c.truth) << rows[0];
        }
    }
}

// The compound of five cubes: each cube counts its own 8 corners, 40 in all, but two cubes meet at
// each of the dodecahedron's 20 corners, which is what a person counts.
TEST_F(InfoBarTest, ACompoundsSharedCornersAreCountedAsAPersonSeesThem)
{
    Open("Dodecahedron");
    Update();
    EXPECT_EQ(RowStarting("20 vert"), "20 vertices of 1 type");
    RunCommand(kCmdFacetingIsohedral);
    RunFacetingStep(FacetingStep::Next);
    RunFacetingStep(FacetingStep::Next);
    RunCommand(kCmdCreateFacetedPolyhedron);
    ASSERT_EQ(Current().mFaces.mCount, 30);
    ASSERT_EQ(Current().GetNumParts(), 5);
    GetShell().InfoNeedsUpdate(15);
    Update();
    EXPECT_EQ(RowStarting("40 vert"), "40 vertices of 2 types, counted per part (20 distinct points)");
    EXPECT_TRUE(HasRow("5 parts in compound"));
}

// The other hand of the snub cube is the same uniform solid with the same midsphere.
TEST_F(InfoBarTest, AMirrorImageKeepsItsTypeAndMidradius)
{
    Open("Snub Cube");
    Update();
    const std::string type = RowStarting("Type: ");
    const std::string midradius = RowStarting("Midradius: ");
    EXPECT_EQ(type, "Type: Uniform, Semi-regular, Archimedean");
    ASSERT_FALSE(midradius.empty());
    RunCommand(kCmdGoToVariation);
    ASSERT_EQ(GetUndoStepCount(), 1);
    ASSERT_EQ(Current().mTemplate, nullptr) << "made from the mirrored vertices";
    GetShell().InfoNeedsUpdate(15);
    Update();
    EXPECT_EQ(RowStarting("Type: "), type);
    EXPECT_EQ(RowStarting("Midradius: "), midradius);
    // A model whose edges lie at different distances from its centre has no midsphere.
    Open("Square Pyramid");
    Update();
    EXPECT_EQ(RowStarting("Midradius: "), "");
}

TEST_F(InfoBarTest, CountsTakeSingularOnlyForExactlyOne)
{
    // The truncated cuboctahedron: 26 faces of 3 types, 72 edges, 48 vertices of one type.
    Open("Truncated Cuboctahedron");
    Update();
    EXPECT_TRUE(HasRow("26 faces of 3 types"));
    // Its vertices are alike up to reflection: the second type is the mirror image of the first.
    EXPECT_TRUE(HasRow("48 vertices of 2 types"));
    SetInfoExpanded(kInfoNumBaseVerts, true);
    GetShell().InfoNeedsUpdate(15);
    Update();
    const std::vector<std::string> verts = Children(kInfoNumBaseVerts);
    ASSERT_EQ(verts.size(), 2u);
    EXPECT_EQ(verts[0].rfind("1: 24 x 3-valence, radius 1", 0), 0u) << verts[0];
    EXPECT_EQ(verts[1], "2: Reflection of vertex type 1");
    // The same types are the faces of the dual, and are called so there.
    SetInfoExpanded(kInfoDual, true);
    SetInfoExpanded(kInfoNumDualFaces, true);
    GetShell().InfoNeedsUpdate(15);
    Update();
    const std::vector<std::string> dualFaces = Children(kInfoNumDualFaces);
    ASSERT_EQ(dualFaces.size(), 2u);
    EXPECT_EQ(dualFaces[1], "2: Reflection of face type 1");
    EXPECT_EQ(RowStarting("72 edge"), "72 edges of 3 types");
    EXPECT_TRUE(HasRow("Type: Uniform, Semi-regular, Archimedean"));
    // A model with neither entry nor template is of no known type and has no other names.
    Open("Cube");
    std::unique_ptr<SimplePoly> plain = LibraryEntry::CreatePoly(FindLibraryEntry("Cube", nullptr, false), false);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(SetModelFromSimplePoly(plain.get(), GetCurrentPoly(), -1, false, false));
    Current().mLibraryEntry = nullptr;
    Current().mTemplate = nullptr;
    GetShell().InfoNeedsUpdate(15);
    Update();
    EXPECT_TRUE(HasRow("Type: Unknown"));
    EXPECT_TRUE(Children(kInfoType).empty());
    EXPECT_FALSE(HasRow("Other names..."));
    EXPECT_TRUE(HasRow("6 faces of 1 type"));
    EXPECT_TRUE(HasRow("8 vertices of 1 type"));
}

TEST_F(InfoBarTest, CommentsAreWrappedUnderTheirRow)
{
    Open("Cube");
    Update();
    EXPECT_TRUE(Children(kInfoComments).empty());
    const std::string word(60, 'w');
    Current().SetComments((word + " short\nnext line").c_str());
    SetInfoExpanded(kInfoComments, true);
    Update();
    const std::vector<std::string> lines = Children(kInfoComments);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], word);
    EXPECT_EQ(lines[1], "short");
    EXPECT_EQ(lines[2], "next line");
}

TEST_F(InfoBarTest, HiddenBarRebuildsOnceWhenShownAgain)
{
    Open("Cube");
    Update();
    ShowBar(false);
    const int before = Bar()->GetRebuildCount();
    for (const char* name : {"Tetrahedron", "Octahedron", "Dodecahedron"})
    {
        Open(name);
        Update();
    }
    EXPECT_EQ(Bar()->GetRebuildCount(), before);
    ShowBar(true);
    Update();
    Update();
    EXPECT_EQ(Bar()->GetRebuildCount(), before + 1);
    EXPECT_EQ(RowStarting("\""), "\"Dodecahedron\"");
    EXPECT_TRUE(HasRow("12 faces of 1 type"));
}

// Each face of a cube subtends a sixth of the sphere, 4 pi / 6 steradians, and each face of the
// octahedron an eighth; no library row points to a site the program has no pages on.
TEST_F(InfoBarTest, SolidAnglesAreInSteradiansAndNoRowLinksToAMadeUpSite)
{
    const struct
    {
        const char* name;
        const char* row;
    } kCases[] = {{"Cube", "1: 6 x 4-gon, area 1.33333 cm\u00B2, solid angle 2.0944 sr"},
                  {"Octahedron", "1: 8 x 3-gon, area 0.866025 cm\u00B2, solid angle 1.5708 sr"}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Open(c.name);
        SetInfoExpanded(kInfoNumBaseFaces, true);
        GetShell().InfoNeedsUpdate(15);
        Update();
        const std::vector<std::string> types = Children(kInfoNumBaseFaces);
        ASSERT_EQ(types.size(), 1u);
        EXPECT_EQ(types[0], c.row);
        EXPECT_TRUE(HasRow("<No link>"));
    }
}

TEST_F(InfoBarTest, TypeRowsSelectElementsAndFollowTheSelection)
{
    Open("Truncated Cuboctahedron");
    SetInfoExpanded(kInfoNumBaseFaces, true);
    Update();
    const std::vector<std::string> types = Children(kInfoNumBaseFaces);
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].rfind("1: ", 0), 0u);

    // A click on the row of type 3 selects that type's first face and says so.
    wxTreeItemId row = FindItemInTree(Tree(), kInfoBaseFaces, true);
    row = Tree().GetNextSibling(Tree().GetNextSibling(row));
    ASSERT_TRUE(row.IsOk());
    ASSERT_EQ(Tree().GetItemText(row).utf8_string().rfind("3:", 0), 0u);
    Tree().SelectItem(row);
    Poly& poly = Current();
    ASSERT_NE(poly.mSelectedFace, nullptr);
    EXPECT_TRUE(poly.mSelectedFace->IsFace());
    EXPECT_EQ(poly.mSelectedFace, GetFaceStellation(poly)->GetFaceType(2)->mFirstFace);
    EXPECT_EQ(Tree().GetSelection(), row);

    // A face selected another way selects its type's row.
    FaceVert* other = GetFaceStellation(poly)->GetFaceType(0)->mFirstFace;
    poly.SelectElement(other, false);
    const wxTreeItemId selected = Tree().GetSelection();
    ASSERT_TRUE(selected.IsOk());
    EXPECT_EQ(Tree().GetItemText(selected).utf8_string().rfind("1:", 0), 0u);
    poly.SelectElement(nullptr, false);
    EXPECT_FALSE(Tree().GetSelection().IsOk());
}

TEST_F(InfoBarTest, CollapsedListIsFilledWhenExpanded)
{
    Open("Cube");
    SetInfoExpanded(kInfoNumBaseEdges, false);
    Update();
    EXPECT_EQ(Children(kInfoNumBaseEdges), std::vector<std::string>{"Please wait..."});
    Tree().Expand(FindItemInTree(Tree(), kInfoNumBaseEdges, true));
    EXPECT_TRUE(IsInfoExpanded(kInfoNumBaseEdges));
    Update();
    const std::vector<std::string> edges = Children(kInfoNumBaseEdges);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].rfind("1: 12 x length ", 0), 0u);
    // The unit cube's edge: 2 / sqrt 3.
    EXPECT_NEAR(std::atof(edges[0].c_str() + 15), 1.1547, 1e-4);
}

TEST_F(InfoBarTest, RightClickMenusEditTheirRow)
{
    Open("Cube");
    Update();
    EXPECT_EQ(Tree().CreateRowMenu(kInfoNumBaseFaces), nullptr);

    std::unique_ptr<wxMenu> radius(Tree().CreateRowMenu(kInfoBaseRadius));
    ASSERT_TRUE(radius);
    ASSERT_EQ(radius->GetMenuItemCount(), 1u);
    EXPECT_EQ(radius->FindItemByPosition(0)->GetItemLabelText(), "Edit base radius...");
    EXPECT_TRUE(radius->IsEnabled(kCmdInfoEditItem));
    Tree().SetMenuKey(kInfoBaseRadius);
    mServices.services.PushText("3");
    wxCommandEvent edit(wxEVT_MENU, kCmdInfoEditItem);
    Tree().ProcessWindowEvent(edit);
    EXPECT_DOUBLE_EQ(GetUnitSettings().GetScale(), 3.0);

    // Without a link only the editor is offered, greyed until the link editor is built.
    Current().SetLink(nullptr);
    GetShell().InfoNeedsUpdate(15);
    Update();
    EXPECT_TRUE(HasRow("<No link>"));
    std::unique_ptr<wxMenu> link(Tree().CreateRowMenu(kInfoLink));
    ASSERT_TRUE(link);
    ASSERT_EQ(link->GetMenuItemCount(), 1u);
    EXPECT_EQ(link->FindItemByPosition(0)->GetItemLabelText(), "Edit link...");
    // The name, comment and link editors run their commands once those are built; greyed till then.
    for (int key : {kInfoBase, kInfoLink, kInfoComments, kInfoDual})
    {
        std::unique_ptr<wxMenu> menu(Tree().CreateRowMenu(key));
        const CommandInfo* command = GetCommandTable().Find(InfoEditCommand(key));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(menu->IsEnabled(kCmdInfoEditItem), command->waitsFor == nullptr) << key;
    }
}

TEST_F(InfoBarTest, OpenLinkOpensOnlyWebAddresses)
{
    Open("Cube");
    std::vector<std::string> opened;
    const LinkOpener previous = SetLinkOpener([&opened](const std::string& target, LinkKind) {
        opened.push_back(target);
        return true;
    });
    Tree().SetMenuKey(kInfoLink);
    struct LinkCase
    {
        const char* link;
        bool opens;
    };
    for (const LinkCase& c : {LinkCase{"https://example.org/cube", true}, LinkCase{"file:///etc/passwd", false}})
    {
        SCOPED_TRACE(c.link);
        opened.clear();
        mServices.services.Clear();
        Current().SetLink(c.link);
        std::unique_ptr<wxMenu> menu(Tree().CreateRowMenu(kInfoLink));
        ASSERT_EQ(menu->GetMenuItemCount(), 2u);
        wxCommandEvent open(wxEVT_MENU, kCmdInfoOpenLink);
        Tree().ProcessWindowEvent(open);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        const auto* box = mServices.services.LastCall("MessageBox");
        if (c.opens)
            EXPECT_EQ(box, nullptr);
        else
        {
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text, std::string("Couldn't open link '") + c.link + "'.");
        }
    }
    SetLinkOpener(previous);
}

TEST_F(InfoBarTest, BarClosesAndComesBackDockedWhereItWas)
{
    wxAuiManager& dock = mFrame->GetDockManager();
    EXPECT_EQ(dock.GetPane(Bar()).dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_EQ(Bar()->GetSize().x, 250);
    // A width the user gave it, as a stored docking state brings it back.
    std::string state = dock.SavePerspective().utf8_string();
    const size_t at = state.find("dock_size(2,0,0)=");
    ASSERT_NE(at, std::string::npos) << state;
    state.replace(at, state.find('|', at) - at, "dock_size(2,0,0)=300");
    ASSERT_TRUE(mFrame->ApplyDockState(state));
    Pump();
    // The dock's width holds the bar and the sash.
    const int width = Bar()->GetSize().x;
    EXPECT_GT(width, 290);
    ShowBar(false);
    EXPECT_FALSE(Bar()->IsShown());
    ShowBar(true);
    EXPECT_TRUE(Bar()->IsShown());
    EXPECT_EQ(dock.GetPane(Bar()).dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_EQ(Bar()->GetSize().x, width);
}

TEST_F(InfoBarTest, FirstVisibleRowIsKeptAcrossRebuilds)
{
    Open("Truncated Cuboctahedron");
    for (int key : {kInfoNumBaseFaces, kInfoNumBaseEdges, kInfoNumBaseVerts, kInfoNumDualFaces, kInfoNumDualEdges,
                    kInfoNumDualVerts})
        SetInfoExpanded(key, true);
    mFrame->SetSize(40, 40, 1000, 420);
    Pump();
    GetShell().InfoNeedsUpdate(15);
    Update();
    Pump();
    Bar()->ScrollToItem(kInfoDual);
    EXPECT_EQ(Bar()->RememberTopItem(), kInfoDual);
    Open("Icosahedron");
    Update();
    Pump();
    EXPECT_EQ(Bar()->RememberTopItem(), kInfoDual);
    // A key without a row scrolls to the nearest row before it.
    Bar()->ScrollToItem(6);
    const int top = Bar()->RememberTopItem();
    EXPECT_GE(top, kInfoComments);
    EXPECT_LT(top, 6);
}

TEST_F(InfoBarTest, TesseractShowsItsPolytopeAndItsDual)
{
    Open("2-Tes, 8-cell, Tesseract");
    ASSERT_TRUE(Current().mFlags & Poly::kIs4D);
    SetInfoExpanded(kInfoNumBaseCells, true);
    SetInfoExpanded(kInfoNumBaseVerts, true);
    SetInfoExpanded(kInfoNumDualCells, true);
    GetShell().InfoNeedsUpdate(15);
    Update();
    // Its dual is the 16-cell: cells and vertices, faces and edges swap.
    for (const char* row : {"orientable", "8 cells of 1 type", "24 faces of 1 type", "32 edges of 1 type",
                            "16 vertices of 1 type", "16 cells of 1 type", "32 faces of 1 type", "24 edges of 1 type",
                            "8 vertices of 1 type", "1 part (not a compound)", "Genus: 0"})
        EXPECT_TRUE(HasRow(row)) << row;
    EXPECT_FALSE(HasRow("Density: 1"));
    // At circumradius 1 its edge is 1: cubes of volume 1, content 1.
    const std::vector<std::string> cells = Children(kInfoNumBaseCells);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0], "1: 8 x 6-hedron, 12 edges, 8 vertices, orientable, volume 1 cm\u00B3");
    EXPECT_NEAR(ValueOf(RowStarting("Volume: ")), 1.0, 1e-9);
    EXPECT_EQ(Children(kInfoNumBaseVerts), std::vector<std::string>{"1: 16 x 4 edges, 6 faces, 4 cells, radius 1 cm"});
    EXPECT_EQ(Children(kInfoNumDualCells), std::vector<std::string>{"1: 16 x 4-hedron, 6 edges, 4 vertices"});

    // Scaled by 100, a cell of volume 1e6 and the content 1e8 in plain notation.
    GetUnitSettings().SetScale(100.0, false);
    GetShell().InfoNeedsUpdate(15);
    Update();
    EXPECT_EQ(Children(kInfoNumBaseCells),
              std::vector<std::string>{"1: 8 x 6-hedron, 12 edges, 8 vertices, orientable, volume 1000000 cm\u00B3"});
    EXPECT_EQ(Children(kInfoNumBaseVerts), std::vector<std::string>{"1: 16 x 4 edges, 6 faces, 4 cells, radius 100 cm"});
    EXPECT_EQ(RowStarting("Volume: "), "Volume: 100000000 cm\u2074");
    GetUnitSettings().SetScale(1.0, false);
    GetShell().InfoNeedsUpdate(15);
    Update();

    // The cell row selects a cell, and the tree follows.
    const wxTreeItemId row = FindItemInTree(Tree(), kInfoBaseCells, true);
    ASSERT_TRUE(row.IsOk());
    Tree().SelectItem(row);
    ASSERT_NE(GetSelection4D().mCell, nullptr);
    EXPECT_EQ(GetSelection4D().mCell->mOwner, Current().mPolytope.get());
    EXPECT_EQ(Tree().GetSelection(), row);
}

TEST_F(InfoBarTest, APolytopeShowsItsNetsOfCellsAndNoStellationOrKit)
{
    Open("2-Tes, 8-cell, Tesseract");
    ASSERT_TRUE(IsInfo4D(Current()));
    SetKitStyle(true, GetCurrentPoly());
    GetShell().InfoNeedsUpdate(15);
    Update();
    EXPECT_EQ(Children(kInfoStellation), std::vector<std::string>{"Not available for 4D polytopes"});
    // Collapsed, the nets are not made.
    EXPECT_EQ(Children(kInfoNets), std::vector<std::string>{"Please wait..."});
    EXPECT_FALSE(Current().mPolytope->HasNets());
    // No kit builds a polytope, base or dual.
    EXPECT_EQ(Children(kInfoBaseGeomag), (std::vector<std::string>{"Model can't be made with Geomag",
                                                                   "A 4D polytope has no 3D shape to build."}));
    EXPECT_EQ(Children(kInfoDualGeomag), Children(kInfoBaseGeomag));

    // Expanded, the eight cubes unfold; a net is a tree of cells, so it joins one face fewer than
    // it has cells, and of the 24 squares the rest stay unjoined.
    SetInfoExpanded(kInfoNumEdgelets, true);
    SetInfoExpanded(kInfoNumNets, true);
    ExpandRow(kInfoNets);
    Update();
    ASSERT_TRUE(Current().mPolytope->HasNets());
    EXPECT_EQ(Children(kInfoNets), (std::vector<std::string>{"8 cells of 1 type", "24 faces", "1 net"}));
    EXPECT_EQ(Children(kInfoNumEdgelets), (std::vector<std::string>{"7 joined faces", "17 unjoined faces"}));
    EXPECT_EQ(Children(kInfoNumNets), std::vector<std::string>{"1: 8 cells"});

    // At most three cells a net: the rows follow the nets made again.
    mServices.services.PushAnswer(3);
    RunCommand(kCmdMaximumFacesPerNet);
    Update();
    const int nets = Current().mPolytope->mNumNets;
    ASSERT_GE(nets, 3);
    EXPECT_TRUE(HasRow(std::to_string(nets) + " nets"));
    EXPECT_EQ(Children(kInfoNumEdgelets),
              (std::vector<std::string>{std::to_string(8 - nets) + " joined faces",
                                        std::to_string(16 + nets) + " unjoined faces"}));
    const std::vector<std::string> perNet = Children(kInfoNumNets);
    EXPECT_EQ(int(perNet.size()), nets);
    int cells = 0;
    for (const std::string& row : perNet)
    {
        const int n = std::atoi(row.c_str() + row.find(' ') + 1);
        EXPECT_LE(n, 3) << row;
        cells += n;
    }
    EXPECT_EQ(cells, 8);

    // A cube after it: its stellation row, and a kit of 8 balls and 12 rods.
    Open("Cube");
    Update();
    EXPECT_EQ(Children(kInfoStellation), std::vector<std::string>{"Please wait..."});
    EXPECT_TRUE(HasRow("8 Geomag balls required"));
    EXPECT_TRUE(HasRow("12 Geomag rods required"));
}

namespace
{
// Every progress step late enough to open the window and pump it.
struct FastProgressClock
{
    static int64_t Tick()
    {
        static int64_t now = 0;
        return now += 2000;
    }
    ProgressClock previous = SetProgressClock(&Tick);
    ~FastProgressClock() { SetProgressClock(previous); }
};
}  // namespace

// The octahedron's stellation: the core and the eight points of the stella octangula, two layers,
// one plane type; its face's diagram is the face with the three triangles of the points (six lines
// meeting three at a time at the face's corners: 1 - 6 + 3 * 2 + 3 * 1 = 4 bounded regions).
TEST_F(InfoBarTest, OctahedronStellationShowsItsCellsAndLayers)
{
    Open("Octahedron");
    Update();
    Stellation* st = GetShownStellation(Current());
    // A collapsed tree builds neither the stellation nor the nets.
    EXPECT_FALSE(st->IsBuilt());
    EXPECT_FALSE(StellationHasNets(*st));
    EXPECT_EQ(Children(kInfoStellation), std::vector<std::string>{"Please wait..."});
    EXPECT_EQ(Children(kInfoNets), std::vector<std::string>{"Please wait..."});

    ExpandRow(kInfoStellation);
    EXPECT_TRUE(IsInfoExpanded(kInfoStellation));
    ASSERT_TRUE(st->IsBuilt());
    const StellationCell* firstCell = st->mFirstCell;
    Update();
    EXPECT_EQ(Children(kInfoStellation),
              (std::vector<std::string>{"Connected, Accessible", "9 cells of 2 types",
                                        "1 cell of 1 type used in current stellation", "2 cell layers",
                                        "1 facial plane type"}));
    EXPECT_EQ(Children(kInfoNumCells),
              (std::vector<std::string>{"9 reflexible cells of 2 types", "0 chiral cells of 0 types"}));
    EXPECT_EQ(Children(kInfoNumLayers), std::vector<std::string>{"Maximum cell types per layer: 1"});
    EXPECT_EQ(Children(kInfoNumFacePlanes), std::vector<std::string>{"1: 4 2D regions"});
    // Later rebuilds use the stellation built once.
    GetShell().InfoNeedsUpdate(15);
    Update();
    EXPECT_EQ(st->mFirstCell, firstCell);
    EXPECT_FALSE(StellationHasNets(*st));

    // Every cell: the stella octangula, still connected and with nothing buried.
    st->GoToFinal(false);
    Update();
    EXPECT_TRUE(HasRow("9 cells of 2 types used in current stellation"));
    EXPECT_TRUE(HasRow("Connected, Accessible"));
    // The points alone bury the empty core. Connection is between cell types, and one type is
    // connected with itself.
    StellationCell::SetIncluded(st->mFirstCell, false);
    Update();
    EXPECT_TRUE(HasRow("8 cells of 1 type used in current stellation"));
    EXPECT_TRUE(HasRow("Connected, Not Accessible"));
}

// The icosahedron's cells as the published enumeration has them: eight shells A to H, eleven cell
// types (two each in shells E, F and G), one of them (f1) chiral, in 60 left and 60 right cells.
TEST_F(InfoBarTest, IcosahedronStellationAgreesWithThePublishedCells)
{
    Open("Icosahedron");
    SetInfoExpanded(kInfoStellation, true);
    GetShell().InfoNeedsUpdate(15);
    Update();
    EXPECT_TRUE(HasRow("8 cell layers"));
    EXPECT_TRUE(HasRow("1 facial plane type"));
    EXPECT_TRUE(HasRow("120 chiral cells of 1 type"));
    EXPECT_TRUE(HasRow("1 cell of 1 type used in current stellation"));
    EXPECT_TRUE(HasRow("Maximum cell types per layer: 3"));
    const std::string cells = RowStarting("Connected");
    EXPECT_EQ(cells, "Connected, Accessible");
    const std::vector<std::string> counts = Children(kInfoStellation);
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts[1].substr(counts[1].find(" of ")), " of 11 types") << counts[1];

    // The dodecahedron: core, 12 points, 30 wedges and 20 outer spikes in four layers; its face's
    // diagram is the pentagon, the five points of the small stellated dodecahedron, five more
    // triangles for the great dodecahedron and five for the great stellated one.
    Open("Dodecahedron");
    Update();
    EXPECT_TRUE(HasRow("63 cells of 4 types"));
    EXPECT_TRUE(HasRow("4 cell layers"));
    EXPECT_TRUE(HasRow("0 chiral cells of 0 types"));
    EXPECT_EQ(Children(kInfoNumFacePlanes), std::vector<std::string>{"1: 16 2D regions"});
}

// The cube's one net: 6 facelets, 12 edges of which 5 are folds inside the net and 7 are cut on
// both sides (a perimeter of 14) and glued once.
TEST_F(InfoBarTest, CubeNetTakesFiveFoldsAndSevenGluedEdges)
{
    Open("Cube");
    Update();
    ExpandRow(kInfoNets);
    EXPECT_TRUE(IsInfoExpanded(kInfoNets));
    ASSERT_TRUE(StellationHasNets(*GetShownStellation(Current())));
    Update();
    EXPECT_EQ(Children(kInfoNets),
              (std::vector<std::string>{"6 facelets of 1 type", "12 edgelets", "1 net of 1 type"}));
    EXPECT_EQ(Children(kInfoNumEdgelets),
              (std::vector<std::string>{"5 joined edges (1 score/fold each)",
                                        "7 unjoined edges (2 score/cut/folds & 1 glue each)",
                                        "Total edges to score/fold: 19", "Total edges to cut: 14",
                                        "Total edges to glue: 7"}));
    EXPECT_EQ(Children(kInfoNumNets), std::vector<std::string>{"1: 1 net with 6 facelets"});
    // Collapsed, the rows wait; expanded again, they come back without new nets.
    Tree().Collapse(FindItemInTree(Tree(), kInfoNets, true));
    EXPECT_FALSE(IsInfoExpanded(kInfoNets));
    Update();
    GetShell().InfoNeedsUpdate(2);
    Update();
    EXPECT_EQ(Children(kInfoNets), std::vector<std::string>{"Please wait..."});
    ExpandRow(kInfoNets);
    Update();
    EXPECT_TRUE(HasRow("Total edges to glue: 7"));

    // Pages of one colour each: the prism's three squares make one net and its two triangles a
    // net each, so 5 facelets in 3 nets join at 5 - 3 = 2 edges and leave 9 - 2 = 7 unjoined.
    GetUnitSettings().mColorPagesMode = kSingleColorPages;
    Open("Triangular Prism");
    Update();
    EXPECT_EQ(Children(kInfoNets),
              (std::vector<std::string>{"5 facelets of 2 types", "9 edgelets", "3 nets of 2 types"}));
    EXPECT_TRUE(HasRow("2 joined edges (1 score/fold each)"));
    EXPECT_TRUE(HasRow("Total edges to cut: 14"));
    EXPECT_EQ(Children(kInfoNumNets),
              (std::vector<std::string>{"1: 1 net with 3 facelets", "2: 2 nets with 1 facelet each"}));
}

TEST_F(InfoBarTest, CancelledBuildsSayTheyWereCancelled)
{
    FastProgressClock clock;
    // The great dodecahedron's faces cross: its mesh is traced from its stellation, so even the
    // nets need the build that is cancelled here.
    Open("Great Dodecahedron");
    Update();
    mServices.services.cancelAtPump = 0;
    ExpandRow(kInfoNets);
    Update();
    EXPECT_GE(mServices.services.progressOpened, 1);
    EXPECT_FALSE(IsInfoExpanded(kInfoNets));
    EXPECT_EQ(Children(kInfoNets), std::vector<std::string>{"Net creation cancelled"});
    EXPECT_EQ(Children(kInfoStellation), std::vector<std::string>{"Stellation cancelled"});

    Open("Icosahedron");
    Update();
    mServices.services.cancelAtPump = mServices.services.progressPumps;
    ExpandRow(kInfoStellation);
    EXPECT_FALSE(IsInfoExpanded(kInfoStellation));
    Update();
    EXPECT_EQ(Children(kInfoStellation), std::vector<std::string>{"Stellation cancelled"});
    // Expanding again does not try again.
    const int opened = mServices.services.progressOpened;
    ExpandRow(kInfoStellation);
    Update();
    EXPECT_EQ(mServices.services.progressOpened, opened);
    EXPECT_EQ(Children(kInfoStellation), std::vector<std::string>{"Stellation cancelled"});
}

// While the stellation is built (its progress lets the idle step run), hiding and showing the bar
// starts no second rebuild and no second build.
TEST_F(InfoBarTest, BarShownAgainDuringABuildRebuildsOnce)
{
    FastProgressClock clock;
    ScriptedServices pumping;
    UserServices* previous = SetServices(&pumping);
    Open("Icosahedron");
    Update();
    Stellation* st = GetShownStellation(Current());
    int pumps = 0;
    pumping.onPump = [&] {
        if (++pumps == 1)
        {
            ShowBar(false);
            ShowBar(true);
        }
        EXPECT_TRUE(st->IsUnderConstruction());
        Update();
    };
    const int before = Bar()->GetRebuildCount();
    SetInfoExpanded(kInfoStellation, true);
    GetShell().InfoNeedsUpdate(15);
    Update();
    pumping.onPump = nullptr;
    SetServices(previous);
    EXPECT_GT(pumps, 0);
    EXPECT_EQ(Bar()->GetRebuildCount(), before + 1);
    EXPECT_TRUE(st->IsBuilt());
    EXPECT_TRUE(IsInfoExpanded(kInfoStellation));
    EXPECT_TRUE(HasRow("8 cell layers"));
    Update();
    EXPECT_EQ(Bar()->GetRebuildCount(), before + 1);

    // The same from the expander: the rebuild waits for the build.
    ScriptedServices again;
    previous = SetServices(&again);
    Open("Octahedron");
    SetInfoExpanded(kInfoStellation, false);
    GetShell().InfoNeedsUpdate(15);
    Update();
    const int rebuilt = Bar()->GetRebuildCount();
    again.onPump = [&] { Update(); };
    ExpandRow(kInfoStellation);
    again.onPump = nullptr;
    SetServices(previous);
    EXPECT_EQ(Bar()->GetRebuildCount(), rebuilt);
    Update();
    EXPECT_EQ(Bar()->GetRebuildCount(), rebuilt + 1);
    EXPECT_TRUE(HasRow("9 cells of 2 types"));
}

// A model changed while the rows are being built (the build pumps events, and a 4D build or a
// size change may come in them) is shown at the next rebuild: the rows just built may describe what
// was there before. What the rows' own building tells (the stellation it made) asks for none.
TEST_F(InfoBarTest, AChangeDuringARebuildIsShownAtTheNext)
{
    FastProgressClock clock;
    ScriptedServices pumping;
    UserServices* previous = SetServices(&pumping);
    Open("Icosahedron");
    Update();
    int pumps = 0;
    pumping.onPump = [&] {
        if (++pumps == 1)
            GetUnitSettings().SetScale(2.0, false);
    };
    SetInfoExpanded(kInfoStellation, true);
    GetShell().InfoNeedsUpdate(15);
    const int before = Bar()->GetRebuildCount();
    Update();
    pumping.onPump = nullptr;
    SetServices(previous);
    ASSERT_GT(pumps, 0);
    EXPECT_EQ(Bar()->GetRebuildCount(), before + 1);
    EXPECT_NE(mShell.PeekInfoMask(), 0);
    Update();
    EXPECT_EQ(Bar()->GetRebuildCount(), before + 2);
    EXPECT_EQ(mShell.PeekInfoMask(), 0);
    EXPECT_EQ(RowStarting("Radius: "), "Radius: 2 cm");
    Update();
    EXPECT_EQ(Bar()->GetRebuildCount(), before + 2);
}

// Kit style: the cube takes a ball per vertex, a rod per edge and six square panels, which the kit
// colours make blue; its dual, the octahedron, eight green triangles.
TEST_F(InfoBarTest, KitRowsCountBallsRodsAndPanels)
{
    Open("Cube");
    Update();
    EXPECT_FALSE(HasRow("Geomag"));
    SetKitStyle(true, GetCurrentPoly());
    ExpandRow(kInfoNets);
    Update();
    EXPECT_EQ(Children(kInfoBaseGeomag),
              (std::vector<std::string>{"8 Geomag balls required", "12 Geomag rods required",
                                        "6 Geomag panels required"}));
    EXPECT_EQ(Children(kInfoBaseGeomagPanels), std::vector<std::string>{"6 Blue Squares required"});
    EXPECT_EQ(Children(kInfoDualGeomag),
              (std::vector<std::string>{"6 Geomag balls required", "12 Geomag rods required",
                                        "8 Geomag panels required"}));
    EXPECT_EQ(Children(kInfoDualGeomagPanels), std::vector<std::string>{"8 Green Triangles required"});
    // The nets' mesh is the cube again.
    EXPECT_EQ(Children(kInfoNetsGeomag),
              (std::vector<std::string>{"8 Geomag balls required", "12 Geomag rods required",
                                        "6 Geomag panels required"}));
    EXPECT_EQ(Children(kInfoNetsGeomagPanels), std::vector<std::string>{"6 Blue Squares required"});

    // A single panel takes the singular; the square pyramid: 5 balls, 8 rods, 4 triangles, 1 square.
    Open("Square Pyramid");
    Update();
    EXPECT_TRUE(HasRow("5 Geomag balls required"));
    EXPECT_TRUE(HasRow("8 Geomag rods required"));
    EXPECT_TRUE(HasRow("5 Geomag panels required"));
    EXPECT_TRUE(HasRow("1 Blue Square required"));
    EXPECT_TRUE(HasRow("4 Green Triangles required"));

    // The truncated cuboctahedron's dual has edges of three lengths.
    Open("Truncated Cuboctahedron");
    Update();
    EXPECT_EQ(Children(kInfoDualGeomag),
              (std::vector<std::string>{"Model can't be made with Geomag", "Edges have different lengths."}));
    SetKitStyle(false, GetCurrentPoly());
    Update();
    EXPECT_FALSE(HasRow("Geomag"));
}
}  // namespace info_bar_test
