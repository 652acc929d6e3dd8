// The STL a printer gets: the closed outer surface of every model, read back from the file and
// checked against the solid worked out another way.

#include "document/PolyDoc.h"
#include "kernel/ViewTypes.h"
#include "library/Export3DOptions.h"
#include "library/ExportWriting.h"
#include "library/LibraryEntry.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "platform/CommandIds.h"
#include "platform/DialogDriver.h"
#include "support/GridVolume.h"
#include "support/ModelUndoByCopy.h"
#include "ui/AugmentDialog.h"
#include "ui/KeyActions.h"
#include "ui/PutModelsDialog.h"
#include "ui/WatermanDialog.h"
#include "view/Export3DFixture.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace outer_surface_export_test
{
namespace
{
constexpr uint32_t kAllTriangles = (0x11A & ~7u) | kExport3DTriangulateAll;

using Triangle = std::array<Vec3D, 3>;

std::vector<Triangle> ReadStl(const std::string& path)
{
    std::ifstream in(path);
    std::string word;
    std::vector<Triangle> tris;
    Triangle t;
    int k = 0;
    while (in >> word)
        if (word == "vertex")
        {
            in >> t[size_t(k)].x >> t[size_t(k)].y >> t[size_t(k)].z;
            if (++k == 3)
            {
                tris.push_back(t);
                k = 0;
            }
        }
    return tris;
}

struct StlFacts
{
    int triangles = 0;
    int verts = 0;
    int edges = 0;
    int edgesNotInTwo = 0;  // undirected edges in other than two triangles
    int edgesRunTwice = 0;  // directed edges run twice: neighbours turned against each other
    int edgesInMore = 0;   // in four, six...: where the solid touches itself along an edge
    int edgesUnpaired = 0; // run more often one way than the other
    int parts = 0;
    double volume = 0.0;
};

// Corners are one vertex when written the same, as a slicer joins them.
StlFacts Examine(const std::vector<Triangle>& tris)
{
    StlFacts facts;
    facts.triangles = int(tris.size());
    std::map<std::array<double, 3>, int> ids;
    std::map<std::pair<int, int>, int> undirected, directed;
    std::map<std::pair<int, int>, int> firstTri;
    std::vector<int> parent(tris.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int i) {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    };
    for (size_t f = 0; f < tris.size(); ++f)
    {
        const Triangle& p = tris[f];
        facts.volume += (p[0].x * (p[1].y * p[2].z - p[1].z * p[2].y) - p[0].y * (p[1].x * p[2].z - p[1].z * p[2].x) +
                         p[0].z * (p[1].x * p[2].y - p[1].y * p[2].x)) /
                        6.0;
        int v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = ids.emplace(std::array<double, 3>{p[size_t(k)].x, p[size_t(k)].y, p[size_t(k)].z}, int(ids.size()))
                       .first->second;
        for (int k = 0; k < 3; ++k)
        {
            const int a = v[k], b = v[(k + 1) % 3];
            const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
            ++undirected[key];
            ++directed[{a, b}];
            const auto [it, fresh] = firstTri.emplace(key, int(f));
            if (!fresh)
                parent[size_t(find(int(f)))] = find(it->second);
        }
    }
    facts.verts = int(ids.size());
    facts.edges = int(undirected.size());
    for (const auto& [edge, count] : undirected)
    {
        facts.edgesNotInTwo += count != 2;
        facts.edgesInMore += count > 2 && count % 2 == 0;
    }
    for (const auto& [edge, count] : directed)
    {
        facts.edgesRunTwice += count > 1;
        const auto back = directed.find({edge.second, edge.first});
        facts.edgesUnpaired += back == directed.end() || back->second != count;
    }
    for (size_t f = 0; f < tris.size(); ++f)
        facts.parts += find(int(f)) == int(f);
    return facts;
}

// One closed solid wound outwards, with the counts given (-1: any).
void ExpectOneClosedSolid(const StlFacts& facts, int triangles, int verts, int edges)
{
    EXPECT_TRUE(triangles < 0 || facts.triangles == triangles) << facts.triangles << " triangles";
    EXPECT_TRUE(verts < 0 || facts.verts == verts) << facts.verts << " corners";
    EXPECT_TRUE(edges < 0 || facts.edges == edges) << facts.edges << " edges";
    EXPECT_EQ(facts.edgesNotInTwo, 0);
    EXPECT_EQ(facts.edgesRunTwice, 0);
    EXPECT_EQ(facts.parts, 1);
}

class OuterSurfaceExportTest : public Export3DFixture
{
protected:
    void SetUp() override
    {
        Export3DFixture::SetUp();
        if (IsSkipped())
            return;
        GetUnitSettings().SetDistanceUnit(kUnitMm);
        gExport3DOrientation = 0;
    }

    // The triangles the export starts from: every face of the pane's model as drawn.
    static std::vector<Triangle> DrawnTriangles()
    {
        gExport3DOptions = kAllTriangles | kExport3DStlEveryFace;
        std::vector<Triangle> tris;
        std::unique_ptr<SimplePoly> poly = Pane(0)->PrepareExport3D(0, nullptr);
        if (!poly)
            return tris;
        for (int f = 0; f < poly->mNumFaces; ++f)
        {
            const SimpleFace& face = poly->mFaces[f];
            if (!IsWrittenFace(face))
                continue;
            for (int k = 1; k + 1 < face.mNum; ++k)
                tris.push_back({face.GetVert(0)->mPos, face.GetVert(k)->mPos, face.GetVert(k + 1)->mPos});
        }
        return tris;
    }

    // The outer surface as the STL export writes it.
    std::vector<Triangle> OuterSurfaceStl()
    {
        gExport3DOptions = kAllTriangles;
        const std::string path = Scratch("outer.stl");
        if (!Export(CPolyView::kExportStl, path))
            return {};
        return ReadStl(path);
    }
};
}  // namespace

// The models of the walks: a star whose pentagrams hide their centres, pyramids standing on the
// faces of a cube, and a chiral pair whose faces meet edge on corner.
TEST_F(OuterSurfaceExportTest, TheStarThePyramidsAndTheChiralPairAreTheirSolids)
{
    {
        SCOPED_TRACE("Small Stellated Dodecahedron");
        ASSERT_NE(OpenModel("Small Stellated Dodecahedron"), nullptr);
        const std::vector<Triangle> tris = OuterSurfaceStl();
        const StlFacts facts = Examine(tris);
        ExpectOneClosedSolid(facts, 60, 32, 90);
        // Each spike face is a golden triangle on an edge a of the dodecahedron it stands on,
        // the shortest edge, in the published volume (5/4)(7 + 3 sqrt 5) a^3.
        double a = 0.0;
        for (const Triangle& t : tris)
            for (int k = 0; k < 3; ++k)
            {
                const double d = Vec3Distance(t[size_t(k)], t[size_t((k + 1) % 3)]);
                a = a == 0.0 ? d : std::min(a, d);
            }
        EXPECT_NEAR(facts.volume / (a * a * a), 1.25 * (7.0 + 3.0 * std::sqrt(5.0)), 1e-6);
    }
    {
        SCOPED_TRACE("Cube with Square Pyramids on Faces");
        InstallModelUndoByCopy();
        ASSERT_NE(OpenModel("Cube"), nullptr);
        GetCurrentPoly()->SelectFace(GetCurrentPoly()->GetNthFace(0), false);
        DialogDriver driver({[](wxDialog& top) {
            auto* dialog = dynamic_cast<PutModelsDialog*>(&top);
            if (!dialog)
                return false;
            dialog->SymbolBox()->SetValue("J1");
            dialog->ApplyButton(PutModelsOptions::kApplyAll)->SetValue(true);
            dialog->SizeButton(PutModelsOptions::kSizeFitElement)->SetValue(true);
            DialogDriver::Click(dialog->FindWindow(wxID_OK));
            return true;
        }});
        RunCommand(kCmdPutModelsOnFaces);
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        EXPECT_FALSE(driver.TimedOut());
        mDocument->FinishAllTransitions();
        ASSERT_EQ(GetCurrentPoly()->GetNumParts(), 7);
        const std::vector<Triangle> tris = OuterSurfaceStl();
        const StlFacts facts = Examine(tris);
        ExpectOneClosedSolid(facts, 72, -1, -1);
        // The cube's edge s is the longest; a pyramid's apex lies farthest out, its edge b the
        // distance to its nearest corners. The cube and six pyramids of height b / sqrt 2.
        double s = 0.0, apexRadius = 0.0;
        Vec3D apex{};
        for (const Triangle& t : tris)
            for (int k = 0; k < 3; ++k)
            {
                s = std::max(s, Vec3Distance(t[size_t(k)], t[size_t((k + 1) % 3)]));
                if (Vec3Length(t[size_t(k)]) > apexRadius)
                {
                    apexRadius = Vec3Length(t[size_t(k)]);
                    apex = t[size_t(k)];
                }
            }
        double b = s;
        for (const Triangle& t : tris)
            for (const Vec3D& p : t)
                if (Vec3Distance(p, apex) > 1e-6 * s)
                    b = std::min(b, Vec3Distance(p, apex));
        ASSERT_LT(b, s);
        EXPECT_NEAR(apexRadius, s / 2.0 + b / std::sqrt(2.0), 1e-6 * s);
        EXPECT_NEAR(facts.volume, s * s * s + std::sqrt(2.0) * b * b * b, 1e-6 * s * s * s);
    }
    {
        SCOPED_TRACE("Compound of enantiomorphic pair");
        ASSERT_NE(OpenModel("Snub Cube"), nullptr);
        RunCommand(kCmdAddMirrorImage);
        mDocument->FinishAllTransitions();
        ASSERT_EQ(GetCurrentPoly()->GetNumParts(), 2);
        const std::vector<Triangle> drawn = DrawnTriangles();
        const StlFacts facts = Examine(OuterSurfaceStl());
        ExpectOneClosedSolid(facts, -1, -1, -1);
        const double byGrid = VolumeByGrid(drawn, 160);
        EXPECT_NEAR(facts.volume, byGrid, 0.01 * byGrid);
    }
    {
        // Poly > Augment Polyhedron with its first choice, applied from the preview: a pyramid with
        // equal edges on each of the cube's squares, of height s / sqrt 2 on an edge s.
        SCOPED_TRACE("Augmented cube");
        ASSERT_NE(OpenModel("Cube"), nullptr);
        DialogDriver driver({DialogDriver::On<AugmentDialog>(
            [](AugmentDialog& dialog) { DialogDriver::Click(dialog.FindWindow(wxID_OK)); })});
        RunCommand(kCmdAugmentPolyhedron);
        EXPECT_EQ(driver.StepsDone(), 1u);
        ASSERT_TRUE(RunKeyAction(nullptr, KeyActionOf(WXK_RETURN, wxMOD_NONE)));
        mDocument->FinishAllTransitions();
        ASSERT_EQ(GetCurrentPoly()->mFaces.mCount, 24);
        const std::vector<Triangle> tris = OuterSurfaceStl();
        const StlFacts facts = Examine(tris);
        ExpectOneClosedSolid(facts, -1, 14, -1);
        // The cube's edge is the longest edge written.
        double s = 0.0;
        for (const Triangle& t : tris)
            for (int k = 0; k < 3; ++k)
                s = std::max(s, Vec3Distance(t[size_t(k)], t[size_t((k + 1) % 3)]));
        EXPECT_NEAR(facts.volume, (1.0 + std::sqrt(2.0)) * s * s * s, 1e-6 * s * s * s);
    }
    {
        // The hull of the lattice points within the root's sphere: convex, of faces of many kinds.
        SCOPED_TRACE("Waterman polyhedron, root 10 about a lattice point");
        ASSERT_NE(OpenModel("Cube"), nullptr);
        DialogDriver driver({DialogDriver::On<WatermanDialog>([](WatermanDialog& dialog) {
            dialog.RootBox()->SetValue("10");
            dialog.CentreButton(0)->SetValue(true);
            dialog.FourDBox()->SetValue(false);
            DialogDriver::Click(dialog.FindWindow(wxID_OK));
        })});
        RunCommand(kCmdCreateWatermanPolyhedron);
        EXPECT_EQ(driver.StepsDone(), 1u);
        EXPECT_FALSE(driver.TimedOut());
        mDocument->FinishAllTransitions();
        ASSERT_EQ(GetCurrentPoly()->GetNumParts(), 1);
        ASSERT_GT(GetCurrentPoly()->mFaces.mCount, 6) << "the cube is still shown";
        const std::vector<Triangle> drawn = DrawnTriangles();
        const StlFacts facts = Examine(OuterSurfaceStl());
        ExpectOneClosedSolid(facts, -1, -1, -1);
        const double byGrid = VolumeByGrid(drawn, 160);
        EXPECT_NEAR(facts.volume, byGrid, 0.01 * byGrid);
    }
}
}  // namespace outer_surface_export_test

namespace outer_surface_export_test
{
// A faceting of the cube over its group: the two tetrahedra on its alternate corners, whose union
// is the stella octangula, half the cube's volume, with 24 triangles on 14 corners.
TEST_F(OuterSurfaceExportTest, TheFacetedCubeIsTheStellaOctangula)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    DrawTetrahedronFacetOnCube(poly);
    Pane(0)->SetViewType(kViewTypeFacetPreview, false);
    const std::vector<Triangle> tris = OuterSurfaceStl();
    const StlFacts facts = Examine(tris);
    ExpectOneClosedSolid(facts, 24, 14, 36);
    // The cube's edge as written: its corners are the eight tetrahedron tips, farthest out.
    double radius = 0.0;
    for (const Triangle& t : tris)
        for (const Vec3D& p : t)
            radius = std::max(radius, Vec3Length(p));
    const double s = 2.0 * radius / std::sqrt(3.0);
    EXPECT_NEAR(facts.volume, s * s * s / 2.0, 1e-6 * s * s * s);
}

namespace
{
struct RowOutcome
{
    std::string name;
    StlFacts facts;
    double byGrid = 0.0;
    double area = 0.0;
    double cell = 0.0;
};

std::string Describe(const RowOutcome& r)
{
    std::ostringstream out;
    out << r.name << ": " << r.facts.triangles << " triangles, " << r.facts.edgesNotInTwo << " edges not in two ("
        << r.facts.edgesInMore << " in four or more), " << r.facts.edgesUnpaired << " unpaired, " << r.facts.edgesRunTwice << " run twice, " << r.facts.parts
        << " parts, volume " << r.facts.volume << " against " << r.byGrid;
    return out.str();
}

double Area(const std::vector<Triangle>& tris)
{
    double area = 0.0;
    for (const Triangle& t : tris)
    {
        Vec3D u, v, c;
        Vec3Sub(u, t[1], t[0]);
        Vec3Sub(v, t[2], t[0]);
        Vec3Cross(c, u, v);
        area += Vec3Length(c) / 2.0;
    }
    return area;
}
}  // namespace

// Every library row but the 4D ones, and the icosahedron's 59 stellations under Miller's rules:
// each STL is closed, wound outwards, and holds the solid a grid count finds from the faces as
// drawn. A solid that touches itself along an edge only has that edge in four (or six)
// triangles, as many each way: no STL can say more without widening it.
TEST_F(OuterSurfaceExportTest, EveryLibraryRowAndStellationWritesItsSolid)
{
    std::vector<RowOutcome> outcomes;
    std::vector<std::string> skipped, touching;
    const auto check = [&](const std::string& label) {
        RowOutcome r;
        r.name = label;
        const std::vector<Triangle> drawn = DrawnTriangles();
        if (drawn.empty())
        {
            skipped.push_back(label + ": no faces to write");
            return;
        }
        const std::vector<Triangle> stl = OuterSurfaceStl();
        r.facts = Examine(stl);
        r.byGrid = VolumeByGrid(drawn, 80);
        r.area = Area(stl);
        Vec3D lo = drawn[0][0], hi = lo;
        for (const Triangle& t : drawn)
            for (const Vec3D& p : t)
                for (int axis = 0; axis < 3; ++axis)
                {
                    lo[axis] = std::min(lo[axis], p[axis]);
                    hi[axis] = std::max(hi[axis], p[axis]);
                }
        r.cell = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) / 80.0;
        outcomes.push_back(r);
    };
    for (LibraryEntry& row : GetLibraryTable())
    {
        if (row.mCategory == LibraryEntry::kCategory4D || (row.mFlags & LibraryEntry::kFileEntry))
            continue;
        const std::string label = std::to_string(GetLibraryPosition(&row)) + " " + row.mName;
        if (!mDocument->OpenLibraryModel(&row))
        {
            const bool noData = (row.mFlags & LibraryEntry::kSpringBuilt) && !LibraryEntry::HasSpringData(&row);
            skipped.push_back(label + (noData ? ": spring-built without stored positions" : ": does not open here"));
            continue;
        }
        mDocument->FinishAllTransitions();
        check(label);
    }
    ASSERT_NE(OpenModel("Icosahedron"), nullptr);
    RunCommand(kCmdCriteriaMillersRules);
    Pane(0)->SetViewType(kViewTypeUniStellation, false);
    for (int i = 1; i <= 59; ++i)
    {
        check("stellation " + std::to_string(i) + " of the icosahedron");
        RunCommand(kCmdNextStellation);
        mDocument->FinishAllTransitions();
    }
    int passed = 0;
    for (const RowOutcome& r : outcomes)
    {
        SCOPED_TRACE(Describe(r));
        const StlFacts& f = r.facts;
        EXPECT_EQ(f.edgesNotInTwo, f.edgesInMore);
        EXPECT_EQ(f.edgesUnpaired, 0);
        // The grid misses at most a sliver half a cell deep along the faces, mostly cancelling out.
        const double tolerance = std::max(0.01 * r.byGrid, 0.2 * r.area * r.cell);
        EXPECT_NEAR(f.volume, r.byGrid, tolerance);
        const bool sound = f.edgesNotInTwo == f.edgesInMore && f.edgesUnpaired == 0 &&
                           std::abs(f.volume - r.byGrid) <= tolerance;
        passed += sound;
        if (f.edgesInMore > 0)
            touching.push_back(r.name + " (" + std::to_string(f.edgesInMore) + " edges)");
    }
    std::printf("%d of %zu models sound; touching itself along edges: %zu\n", passed, outcomes.size(), touching.size());
    for (const std::string& t : touching)
        std::printf("  touching: %s\n", t.c_str());
    for (const std::string& s : skipped)
        std::printf("  skipped: %s\n", s.c_str());
}
}  // namespace outer_surface_export_test
