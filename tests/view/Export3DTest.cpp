/*
 * Exports library models from a pane to OFF, OBJ, STL and DXF and checks the result, either by
 * parsing the text here or by running assimp, admesh and ezdxf and picking numbers out of their
 * reports. A test opens its model first, then sets the global export options, units or camera, and
 * exports last, because the export takes its choices from that shared state. The fixture's
 * scripted services stand in for the user: answers are queued before the call that asks for them,
 * and messages, dialogs and progress windows are recorded for checking afterwards. Tests that
 * change the progress clock or the STL orientation put the old values back.
 */
#include "kernel/Paths.h"
#include "kernel/Polygon3D.h"
#include "kernel/Progress.h"
#include "kernel/RingVert.h"
#include "kernel/UnitSettings.h"
#include "kernel/VertexPair.h"
#include "library/Export3DOptions.h"
#include "model/CompoundPart.h"
#include "model/FaceVert.h"
#include "model/SimplePoly.h"
#include "platform/CommandIds.h"
#include "support/ExternalReaders.h"
#include "view/Export3DFixture.h"
#include "view/PaneFixture.h"

#include <wx/menu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace export_3d_test
{
namespace
{
// The low three bits are cleared before the triangulation choice goes in, so 0x11A becomes 0x118
// and the two option sets differ only in the flag added here.
constexpr uint32_t kWholeFaces = (0x11A & ~7u) | kExport3DTriangulateHoles;
constexpr uint32_t kAllTriangles = (0x11A & ~7u) | kExport3DTriangulateAll;

// Every face's normal as written against the normal of its corners (Newell's, so that a
// non-convex polygon counts too): how many point the other way.
int CountStlNormalsAgainstCorners(const std::string& text, int* facets)
{
    // Read word by word, so indentation and line breaks don't matter. The loop finds the word
    // "facet"; "endfacet" is a different word and starts nothing.
    std::istringstream in(text);
    std::string word;
    int against = 0;
    *facets = 0;
    while (in >> word)
    {
        if (word != "facet")
            continue;
        // A facet reads "facet normal x y z outer loop", then three times "vertex x y z". The
        // words between the numbers are read into the same string and dropped.
        Vec3D n, v[3];
        in >> word >> n.x >> n.y >> n.z >> word >> word;
        for (Vec3D& p : v)
            in >> word >> p.x >> p.y >> p.z;
        // The cross product of the two sides from the first corner points to where the corners run
        // counterclockwise: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
        Vec3D a, b, c;
        Vec3Sub(a, v[1], v[0]);
        Vec3Sub(b, v[2], v[0]);
        Vec3Cross(c, a, b);
        ++*facets;
        // Written as "not greater" so that a zero normal, a facet without area or a NaN counts as
        // against too; a plain "less than zero" would let them pass.
        if (!(Vec3Dot(c, n) > 0.0))
            ++against;
    }
    return against;
}

// The OBJ counterpart of the STL check. Positions and normals are gathered as they come and faces
// look them up by number, so a face can only use lines above it.
int CountObjNormalsAgainstCorners(const std::string& text, int* faces)
{
    std::istringstream in(text);
    std::string line;
    std::vector<Vec3D> verts, normals;
    int against = 0;
    *faces = 0;
    while (std::getline(in, line))
    {
        std::istringstream l(line);
        std::string kind;
        l >> kind;
        Vec3D p;
        if (kind == "v" || kind == "vn")
        {
            l >> p.x >> p.y >> p.z;
            (kind == "v" ? verts : normals).push_back(p);
            continue;
        }
        if (kind != "f")
            continue;
        std::vector<Vec3D> corners;
        // Each corner overwrites this, so the last corner's normal is the one compared. That is
        // enough for flat faces whose corners share one normal.
        int normal = 0;
        std::string item;
        while (l >> item)
        {
            // A corner reads "position//normal", with no texture number between: "5//2" is the
            // fifth position and the second normal. OBJ counts from 1, hence the minus one, and
            // at() throws on a number out of range rather than reading past the end.
            const size_t slashes = item.find("//");
            corners.push_back(verts.at(size_t(std::stoi(item.substr(0, slashes)) - 1)));
            normal = std::stoi(item.substr(slashes + 2));
        }
        Vec3D newell;
        // The modulo joins the last corner to the first to close the outline. The sum has twice
        // the polygon's area as its length: the square (0,0), (1,0), (1,1), (0,1) at z = 0 adds 0,
        // 0, 2 and 0 to z, giving (0,0,2).
        for (size_t k = 0; k < corners.size(); ++k)
        {
            const Vec3D& a = corners[k];
            const Vec3D& b = corners[(k + 1) % corners.size()];
            newell.x += (a.y - b.y) * (a.z + b.z);
            newell.y += (a.z - b.z) * (a.x + b.x);
            newell.z += (a.x - b.x) * (a.y + b.y);
        }
        ++*faces;
        if (!(Vec3Dot(newell, normals.at(size_t(normal - 1))) > 0.0))
            ++against;
    }
    return against;
}

// Searching backwards from position 0 can match only there, so this is a test of how the line
// begins; the text found further along a line doesn't count.
int CountLines(const std::string& text, const std::string& start)
{
    int n = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0)
            ++n;
    return n;
}

// Adds one measurement to the shared fixture. The size tests need it to choose a scale that gives
// the written edges a known length.
class Export3DTest : public Export3DFixture
{
protected:
    // The length of a model edge as written: after the model scale.
    static double WrittenEdgeLength()
    {
        // The caller's export options are replaced here and not put back, so a test sets its own
        // after this call or goes on with whole faces.
        gExport3DOptions = kWholeFaces;
        std::unique_ptr<SimplePoly> poly = Pane(0)->PrepareExport3D(0, nullptr);
        // Zero stands for "nothing to measure". Callers assert a positive length before they
        // divide by it.
        if (!poly || poly->mNumFaces == 0)
            return 0.0;
        // The first edge of the first face stands for them all, so this suits models with equal
        // edges, like the cube and the snub dodecahedron.
        const SimpleFace& face = poly->mFaces[0];
        Vec3D d;
        Vec3Sub(d, face.GetVert(1)->mPos, face.GetVert(0)->mPos);
        return Vec3Length(d);
    }

};

// The element counts a model must keep on its way through a file and an outside reader, with faces
// written whole.
struct LibraryCase
{
    const char* name;
    int faces, verts, edges;
    // The same counts as one line of the OFF file, in the order vertices, faces, edges: the cube's
    // 6, 8, 12 above becomes "8 6 12".
    const char* offCounts;
};
// The star counts each pentagram as one face and its 12 points as the only vertices. Points where
// its edges cross inside the figure must not turn up as vertices.
const LibraryCase kLibraryCases[] = {
    {"Cube", 6, 8, 12, "8 6 12"},
    {"Snub Dodecahedron", 92, 60, 150, "60 92 150"},
    {"Small Stellated Dodecahedron", 12, 12, 30, "12 12 30"},
};
}  // namespace

TEST_F(Export3DTest, ObjAndOffWithWholeFacesReadBackInAssimp)
{
    for (const LibraryCase& c : kLibraryCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenModel(c.name), nullptr);
        gExport3DOptions = kWholeFaces;

        const std::string off = Scratch("whole.off");
        ASSERT_TRUE(Export(CPolyView::kExportOff, off));
        const std::string offText = ReadWholeFile(off);
        // The line breaks on both sides make the whole line match, so "18 6 12" or "8 6 120" would
        // not pass for "8 6 12".
        EXPECT_NE(offText.find(std::string("\n") + c.offCounts + "\n"), std::string::npos) << offText.substr(0, 200);
        int status = 0;
        // The -r switch asks for a raw import. Without it assimp post-processes the model, which
        // can split polygons into triangles, and the face counts would no longer be those in the
        // file.
        std::string info = RunReader("assimp info '" + off + "' -r", &status);
        EXPECT_EQ(status, 0) << info;
        EXPECT_EQ(NumberAfter(info, "\\nFaces:"), c.faces) << info;
        EXPECT_EQ(NumberAfter(info, "\\nVertices:"), c.verts) << info;

        const std::string obj = Scratch("whole.obj");
        mFiles.push_back(WithExtension(obj.c_str(), "mtl"));
        // A material file left there would make the export ask whether to overwrite it, and no
        // answer is queued for that question here.
        std::remove(mFiles.back().c_str());
        ASSERT_TRUE(Export(CPolyView::kExportObj, obj));
        const std::string objText = ReadWholeFile(obj);
        // Counts the material switches in the file. Assimp's mesh count is held against this
        // below, so the number of colours need not be known beforehand.
        const int groups = CountLines(objText, "usemtl ");
        EXPECT_GE(groups, 1);
        EXPECT_NE(objText.find("usemtl Material_0\n"), std::string::npos);
        EXPECT_NE(ReadWholeFile(mFiles.back()).find("newmtl Material_0\n"), std::string::npos);
        info = RunReader("assimp info '" + obj + "' -r", &status);
        EXPECT_EQ(status, 0) << info;
        EXPECT_EQ(NumberAfter(info, "\\nFaces:"), c.faces) << info;
        // One mesh per face colour.
        EXPECT_EQ(NumberAfter(info, "\\nMeshes:"), groups) << info;
    }
}

// Checks size as well as soundness. The volume of a solid with edge 1 times the cube of the
// written edge is what admesh must find, so a wrong unit or scale shows as a wrong volume.
TEST_F(Export3DTest, StlOfClosedSolidsPassesAdmeshWithTheirVolume)
{
    struct Case
    {
        const char* name;
        double volumePerCubedEdge;
    };
    const Case kCases[] = {{"Cube", 1.0}, {"Snub Dodecahedron", 37.61665}};
    // Shown in centimetres, written in millimetres.
    GetUnitSettings().SetDistanceUnit(kUnitCm);
    const double mmPerUnit = 10.0;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenModel(c.name), nullptr);
        // The model scaled to edges of one unit, then of 2.5 units.
        const double edge = WrittenEdgeLength() / GetUnitSettings().GetScale();
        // The written edge divided by the scale in force is the edge at scale 1, so a scale of
        // written / edge makes the edge come out as "written". With an edge of 2, a wish for 2.5
        // gives a scale of 1.25.
        ASSERT_GT(edge, 0.0);
        for (const double written : {1.0, 2.5})
        {
            GetUnitSettings().SetScale(written / edge, false);
            // STL takes triangles whatever the choice.
            gExport3DOptions = kWholeFaces;
            const std::string stl = Scratch("solid.stl");
            ASSERT_TRUE(Export(CPolyView::kExportStl, stl));
            int status = 0;
            const std::string report = RunReader("admesh '" + stl + "'", &status);
            EXPECT_EQ(status, 0) << report;
            // Admesh mends what it reads and reports how much. One part and zeros in the lines
            // that follow mean the facets already formed a single closed surface, all turned the
            // same way.
            EXPECT_EQ(NumberAfter(report, "Number of parts\\s*:"), 1) << report;
            EXPECT_EQ(NumberAfter(report, "Total disconnected facets\\s*:"), 0) << report;
            EXPECT_EQ(NumberAfter(report, "Degenerate facets\\s*:"), 0) << report;
            EXPECT_EQ(NumberAfter(report, "Facets reversed\\s*:"), 0) << report;
            EXPECT_EQ(NumberAfter(report, "Normals fixed\\s*:"), 0) << report;
            EXPECT_EQ(NumberAfter(report, "Backwards edges\\s*:"), 0) << report;
            // For the cube at 2.5 this is 25 mm, so 15625 cubic mm with a tolerance of about 0.16.
            // The tolerance grows with the volume because the coordinates and the snub
            // dodecahedron's factor are rounded.
            const double mm = written * mmPerUnit;
            const double volume = c.volumePerCubedEdge * mm * mm * mm;
            EXPECT_NEAR(NumberAfter(report, "Volume\\s*:"), volume, 1e-5 * volume + 1e-6) << report;
        }
    }

    // Here the star need only be readable and have faces; its volume is measured in the next test.
    ASSERT_NE(OpenModel("Small Stellated Dodecahedron"), nullptr);
    const std::string stl = Scratch("star.stl");
    ASSERT_TRUE(Export(CPolyView::kExportStl, stl));
    int status = 0;
    const std::string info = RunReader("assimp info '" + stl + "' -r", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_GT(NumberAfter(info, "\\nFaces:"), 0) << info;
}

// A star's STL is the solid a person sees. The great stellated dodecahedron shows an icosahedron
// of edge b with a spike on each face whose sides are golden triangles (legs phi b): the twenty
// spikes hold twice the icosahedron's volume, 3 (5/12)(3 + sqrt 5) b^3 in all. The star's edge is
// phi^3 b and its corners lie at sqrt 3 (sqrt 5 - 1) / 4 of its edge from the centre.
TEST_F(Export3DTest, AStarWritesTheClosedSurfaceOfTheSolidSeen)
{
    GetUnitSettings().SetDistanceUnit(kUnitCm);
    ASSERT_NE(OpenModel("Great Stellated Dodecahedron"), nullptr);
    gExport3DOptions = kWholeFaces;
    const std::string stl = Scratch("star.stl");
    ASSERT_TRUE(Export(CPolyView::kExportStl, stl));
    std::istringstream in(ReadWholeFile(stl));
    std::string word;
    double radius = 0.0;
    while (in >> word)
        if (word == "vertex")
        {
            Vec3D p;
            in >> p.x >> p.y >> p.z;
            // The farthest corner from the origin is the tip of a spike. Its distance gives the
            // size of the star, so no scale has to be set or known.
            radius = std::max(radius, Vec3Length(p));
        }
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    // Radius to edge, edge to b, b to volume, by the formulas above. A radius of 0.5352 gives an
    // edge of 1, b of 0.2361 and a volume of about 0.0861.
    const double edge = 4.0 * radius / (std::sqrt(3.0) * (std::sqrt(5.0) - 1.0));
    const double b = edge / (phi * phi * phi);
    const double volume = 3.0 * 5.0 / 12.0 * (3.0 + std::sqrt(5.0)) * b * b * b;
    int status = 0;
    const std::string report = RunReader("admesh '" + stl + "'", &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(NumberAfter(report, "Number of parts\\s*:"), 1) << report;
    // Counts edges admesh had to join because they were near each other but not equal. Zero means
    // neighbouring facets were written with exactly the same corners.
    EXPECT_EQ(NumberAfter(report, "Edges fixed\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Total disconnected facets\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Degenerate facets\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Facets reversed\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Backwards edges\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Normals fixed\\s*:"), 0) << report;
    EXPECT_NEAR(NumberAfter(report, "Volume\\s*:"), volume, 1e-6 * volume) << report;

    // Asked for, every face as drawn: the pentagrams whole, crossing inside the star.
    gExport3DOptions = kWholeFaces | kExport3DStlEveryFace;
    ASSERT_TRUE(Export(CPolyView::kExportStl, stl));
    const std::string drawn = RunReader("admesh '" + stl + "'", &status);
    // Volume is summed over the facets, so space that the crossing faces enclose more than once is
    // counted more than once. The bound only asks for clearly more than the solid seen; how sound
    // admesh finds this surface is not checked.
    EXPECT_GT(NumberAfter(drawn, "Volume\\s*:"), 1.2 * volume) << drawn;
}

// Every regular star's STL is one closed solid a slicer reads without mending anything.
TEST_F(Export3DTest, EveryRegularStarWritesOneSoundSolid)
{
    // These are the four Kepler-Poinsot solids. Their volumes are not worked out here, so the last
    // check asks only for a positive one.
    for (const char* name : {"Small Stellated Dodecahedron", "Great Dodecahedron", "Great Stellated Dodecahedron",
                             "Great Icosahedron"})
    {
        SCOPED_TRACE(name);
        ASSERT_NE(OpenModel(name), nullptr);
        gExport3DOptions = kWholeFaces;
        const std::string stl = Scratch("star.stl");
        ASSERT_TRUE(Export(CPolyView::kExportStl, stl));
        int status = 0;
        const std::string report = RunReader("admesh '" + stl + "'", &status);
        EXPECT_EQ(status, 0) << report;
        EXPECT_EQ(NumberAfter(report, "Number of parts\\s*:"), 1) << report;
        EXPECT_EQ(NumberAfter(report, "Edges fixed\\s*:"), 0) << report;
        EXPECT_EQ(NumberAfter(report, "Total disconnected facets\\s*:"), 0) << report;
        EXPECT_EQ(NumberAfter(report, "Degenerate facets\\s*:"), 0) << report;
        EXPECT_EQ(NumberAfter(report, "Facets reversed\\s*:"), 0) << report;
        EXPECT_EQ(NumberAfter(report, "Backwards edges\\s*:"), 0) << report;
        EXPECT_GT(NumberAfter(report, "Volume\\s*:"), 0.0) << report;
    }
}

// A star's outer surface is found under the progress window: Cancel there writes no file and shows
// no message; left to finish, the file is one sound solid.
TEST_F(Export3DTest, TheOuterSurfaceShowsItsProgressAndCancelWritesNothing)
{
    ASSERT_NE(OpenModel("Great Ditrigonal Icosidodecahedron"), nullptr);
    // Static, so that the lambda can use it without capturing it.
    static int64_t now = 0;
    // Every clock reading is two seconds on: the window opens at the first report.
    const ProgressClock saved = SetProgressClock([] { return now += 2000; });
    gExport3DOptions = kWholeFaces;
    const std::string stl = Scratch("star.stl");
    struct CancelCase
    {
        const char* name;
        const char* cancelAt;
        bool written;
    };
    // The order matters: the cancelled run must leave no file, and the finished run comes last
    // because admesh reads its file after the loop.
    const CancelCase kCases[] = {{"cancelled", "outer surface", false}, {"left to finish", "", true}};
    for (const CancelCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Removed before each run, so that finding the file afterwards can only be the work of
        // this run.
        std::filesystem::remove(stl);
        ScriptedServices& services = mScripted.services;
        // The services keep counting through both runs, so the totals are noted first and each run
        // is judged by the difference.
        const int opened = services.progressOpened;
        const int boxes = services.CountCalls("MessageBox");
        services.cancelAtCaption = c.cancelAt;
        EXPECT_EQ(Export(CPolyView::kExportStl, stl), c.written);
        services.cancelAtCaption.clear();
        EXPECT_GT(services.progressOpened, opened);
        // As many windows closed as opened, on the cancelled path too: none may stay on the
        // screen.
        EXPECT_EQ(services.progressOpened, services.progressClosed);
        EXPECT_EQ(std::filesystem::exists(stl), c.written);
        EXPECT_EQ(services.CountCalls("MessageBox"), boxes);
    }
    // The loop uses only EXPECT checks, which carry on after a failure, so the real clock comes
    // back for later tests even when one of them fails.
    SetProgressClock(saved);
    int status = 0;
    const std::string report = RunReader("admesh '" + stl + "'", &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(NumberAfter(report, "Number of parts\\s*:"), 1) << report;
    EXPECT_EQ(NumberAfter(report, "Edges fixed\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Backwards edges\\s*:"), 0) << report;
    EXPECT_GT(NumberAfter(report, "Volume\\s*:"), 0.0) << report;
}

// Sat on an axis, the STL stands on the print bed: the axis is z, the lowest point at z = 0. A
// cube of 1 cm edges stands 10 mm tall on a face, 10 sqrt 2 on an edge and 10 sqrt 3 on a corner,
// touching the bed with 4, 2 and 1 corners.
TEST_F(Export3DTest, AnStlSatOnAnAxisStandsOnThePrintBed)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    GetUnitSettings().SetDistanceUnit(kUnitCm);
    const double edge = WrittenEdgeLength() / GetUnitSettings().GetScale();
    ASSERT_GT(edge, 0.0);
    // Makes the edge 1 cm, which the STL holds as 10. The whole-face options were already set by
    // the measurement above.
    GetUnitSettings().SetScale(1.0 / edge, false);
    const int savedOrientation = gExport3DOrientation, savedClass = gExport3DSitOnClass;
    // One entry for each axis class: the height of the cube, then how many different corners touch
    // the bed.
    std::vector<std::pair<double, int>> stands;
    for (int axis = 0; axis < 3; ++axis)
    {
        gExport3DOrientation = 3;
        gExport3DSitOnClass = axis;
        const std::string stl = Scratch("sat.stl");
        ASSERT_TRUE(Export(CPolyView::kExportStl, stl));
        std::istringstream in(ReadWholeFile(stl));
        std::string word;
        std::vector<Vec3D> corners;
        while (in >> word)
            if (word == "vertex")
            {
                Vec3D p;
                in >> p.x >> p.y >> p.z;
                corners.push_back(p);
            }
        ASSERT_FALSE(corners.empty());
        // Starting limits far outside a cube of this size, so the first corner replaces both.
        double lo = 1e9, hi = -1e9;
        for (const Vec3D& p : corners)
        {
            lo = std::min(lo, p.z);
            hi = std::max(hi, p.z);
        }
        EXPECT_NEAR(lo, 0.0, 1e-6);
        std::vector<Vec3D> onBed;
        // STL repeats a corner in each facet that uses it: the cube's 12 triangles list 36 corners
        // for 8 points. A corner is added only if none within 1e-5 is there yet, otherwise the
        // count would depend on how the faces were cut.
        for (const Vec3D& p : corners)
            if (std::fabs(p.z - lo) < 1e-5 &&
                std::none_of(onBed.begin(), onBed.end(), [&](const Vec3D& q) { return Vec3Distance(p, q) < 1e-5; }))
                onBed.push_back(p);
        stands.emplace_back(hi - lo, int(onBed.size()));
    }
    gExport3DOrientation = savedOrientation;
    gExport3DSitOnClass = savedClass;
    // Sorted by height, so the test doesn't depend on which class number means face, edge or
    // corner. The expected heights are 10, 14.14 and 17.32, with 4, 2 and 1 corners in that order.
    std::sort(stands.begin(), stands.end());
    ASSERT_EQ(stands.size(), 3u);
    const double heights[3] = {10.0, 10.0 * std::sqrt(2.0), 10.0 * std::sqrt(3.0)};
    const int touching[3] = {4, 2, 1};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(stands[size_t(k)].first, heights[k], 1e-6) << k;
        EXPECT_EQ(stands[size_t(k)].second, touching[k]) << k;
    }
}

TEST_F(Export3DTest, DxfReadsInAssimpAndPassesTheEzdxfAudit)
{
    for (const LibraryCase& c : kLibraryCases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenModel(c.name), nullptr);
        gExport3DOptions = kWholeFaces | kExport3DEdges;
        // The model is prepared once more as triangles to learn how many faces the DXF should
        // hold. Temporary and hidden faces are left out of the count.
        std::unique_ptr<SimplePoly> triangles = Pane(0)->PrepareExport3D(SimplePoly::kTriangulateAll, nullptr);
        ASSERT_NE(triangles, nullptr);
        const int numTriangles = SimplePoly::CountFacesWithout(triangles.get(), SimpleElem::kTemp | SimpleElem::kHidden);

        const std::string dxf = Scratch("model.dxf");
        ASSERT_TRUE(Export(CPolyView::kExportDxf, dxf));
        const std::string text = ReadWholeFile(dxf);
        int status = 0;
        // The recover reader loads even a damaged file and lists what was wrong in its auditor, so
        // errors come back as a number to compare. The path is handed over as an argument after
        // the script.
        const std::string audit = RunReader(
            "/usr/bin/python3 -c \"import sys, ezdxf; from ezdxf import recover; "
            "doc, auditor = recover.readfile(sys.argv[1]); msp = doc.modelspace(); "
            "print('errors', len(auditor.errors)); print('faces', len(msp.query('3DFACE'))); "
            "print('lines', len(msp.query('LINE'))); print('layers', len(doc.layers))\" '" +
                dxf + "'",
            &status);
        EXPECT_EQ(status, 0) << audit;
        EXPECT_EQ(NumberAfter(audit, "errors"), 0) << audit;
        EXPECT_EQ(NumberAfter(audit, "faces"), numTriangles) << audit;
        EXPECT_EQ(NumberAfter(audit, "lines"), c.edges) << audit;

        const std::string info = RunReader("assimp info '" + dxf + "' -r", &status);
        EXPECT_EQ(status, 0) << info;
        // A mesh per colour layer and one of lines for the edges.
        const int colorLayers = int(NumberAfter(text, "2\\nLAYER\\n70\\n")) - 1;
        // The number after the head of the LAYER table is its count of layers. One is taken off
        // for the edges and their mesh is added back: with 3 layers there are 2 colours and 3
        // meshes.
        EXPECT_EQ(NumberAfter(info, "\\nMeshes:"), colorLayers + 1) << info;
        EXPECT_NE(info.find("Edges"), std::string::npos) << info;
    }
}

TEST_F(Export3DTest, WrittenNormalsAgreeWithTheCornerOrder)
{
    struct Case
    {
        const char* name;
        bool invert;  // the model turned inside out: every face reversed
    };
    // The octahemioctahedron has hexagons through its centre, for which "away from the centre"
    // gives no direction. Comparing with the corner order works for those and for the inverted
    // cube alike.
    const Case kCases[] = {
        {"Octahemioctahedron", false},
        {"Snub Dodecahedron", false},
        {"Small Stellated Dodecahedron", false},
        {"Cube", true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Poly* poly = OpenModel(c.name);
        ASSERT_NE(poly, nullptr);
        if (c.invert)
        {
            // Working space for the inversion, sized by the model's faces and vertices plus one
            // and passed on with its length.
            std::vector<FaceVert*> buffer(size_t(poly->mFaces.mCount + poly->mVerts.mCount + 1));
            InvertCompoundPart(poly->mFaces.mFirst, true, true, buffer.data(), int(buffer.size()));
            // Makes sure the inversion took place; otherwise this case would only test an ordinary
            // cube again.
            ASSERT_TRUE(poly->mFaces.mFirst->mFlags & (FaceVert::kReversed | FaceVert::kReverseNorm));
        }
        for (const uint32_t options : {kWholeFaces, kAllTriangles})
        {
            SCOPED_TRACE(options == kWholeFaces ? "whole faces" : "triangles");
            gExport3DOptions = options;
            const std::string stl = Scratch("normals.stl");
            ASSERT_TRUE(Export(CPolyView::kExportStl, stl));
            int facets = 0;
            EXPECT_EQ(CountStlNormalsAgainstCorners(ReadWholeFile(stl), &facets), 0);
            // No normals against the corners would also be true of an empty file, so there must be
            // some facets.
            EXPECT_GT(facets, 0);

            const std::string obj = Scratch("normals.obj");
            mFiles.push_back(WithExtension(obj.c_str(), "mtl"));
            std::remove(mFiles.back().c_str());
            ASSERT_TRUE(Export(CPolyView::kExportObj, obj));
            int faces = 0;
            EXPECT_EQ(CountObjNormalsAgainstCorners(ReadWholeFile(obj), &faces), 0);
            EXPECT_GT(faces, 0);
        }
    }
}

TEST_F(Export3DTest, ThePaneTurnsAndSizesTheWrittenModel)
{
    Poly* poly = OpenModel("Snub Cube");
    ASSERT_NE(poly, nullptr);
    gExport3DOptions = kWholeFaces;
    CPolyView* pane = Pane(0);
    // An oblique camera, so that no axis of the model stays where it was.
    pane->RotateCameraAboutWorldAxis(Vec3D{1.0, 2.0, 3.0}, 40.0);
    pane->RotateCameraAboutWorldAxis(Vec3D{0.0, 1.0, 0.0}, 25.0);
    GetUnitSettings().SetScale(2.5, false);
    // The expected axes are worked out here from the pane's directions: backward is made unit
    // length, right loses its part along backward and is made unit length too. Backward cross
    // right gives up, as z cross x gives y, so the three are right-handed.
    Vec3D right = pane->GetRight(), backward = pane->GetBackward(), up;
    Vec3Normalize(backward);
    Vec3AddScaled(right, right, -Vec3Dot(right, backward), backward);
    Vec3Normalize(right);
    Vec3Cross(up, backward, right);
    // If right still lay along x, an export that ignored the camera could come close to the
    // expected values, so the test insists that the view has really turned.
    ASSERT_FALSE(WithinTol(std::fabs(right.x), 1.0, 1e-3));

    std::unique_ptr<SimplePoly> written = pane->PrepareExport3D(0, nullptr);
    ASSERT_NE(written, nullptr);
    // The written vertices are matched to the model's by position in the list, so the counts must
    // agree before the walk below.
    ASSERT_EQ(written->mNumVerts, poly->mVerts.mCount);
    int i = 0;
    for (const FaceVert* v = poly->mVerts.mFirst; v; v = v->mNext, ++i)
    {
        SCOPED_TRACE(i);
        // x to the right, y up and z towards the viewer, in units.
        const Vec3D& p = written->mVerts[i].mPos;
        EXPECT_NEAR(p.x, 2.5 * Vec3Dot(v->mPoint, right), 1e-9);
        EXPECT_NEAR(p.y, 2.5 * Vec3Dot(v->mPoint, up), 1e-9);
        EXPECT_NEAR(p.z, 2.5 * Vec3Dot(v->mPoint, backward), 1e-9);
    }
}

TEST_F(Export3DTest, TheCompoundPaneRefusesAndWritesNothing)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypeCompound, true);
    // The camera directions are noted after the change of view, to show that the refused export
    // leaves them exactly as they were.
    const Vec3D right = pane->GetRight();
    const Vec3D backward = pane->GetBackward();
    const std::string path = Scratch("compound.stl");
    EXPECT_FALSE(Export(CPolyView::kExportStl, path));
    EXPECT_FALSE(std::filesystem::exists(path));
    const ScriptedServices::Call* error = mScripted.services.LastCall("MessageBox");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text, "Can't perform that operation from this type of view.\nPlease select another type of view "
                           "first.");
    EXPECT_EQ(pane->GetRight().x, right.x);
    EXPECT_EQ(pane->GetRight().y, right.y);
    EXPECT_EQ(pane->GetBackward().z, backward.z);
}

TEST_F(Export3DTest, TheFacetingPreviewWritesTheFacetedModel)
{
    Poly* poly = OpenModel("Cube");
    ASSERT_NE(poly, nullptr);
    DrawTetrahedronFacetOnCube(poly);
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypeFacetPreview, false);

    gExport3DOptions = kWholeFaces;
    std::unique_ptr<SimplePoly> written = pane->PrepareExport3D(0, nullptr);
    ASSERT_NE(written, nullptr);
    // The tetrahedron repeated by the cube's symmetry makes two crossing tetrahedra: 4 + 4
    // triangles on the cube's 8 corners.
    EXPECT_EQ(written->mNumVerts, 8);
    EXPECT_EQ(written->mNumFaces, 8);
    for (int f = 0; f < written->mNumFaces; ++f)
        EXPECT_EQ(written->mFaces[f].mNum, 3);
    const std::string stl = Scratch("faceted.stl");
    ASSERT_TRUE(Export(CPolyView::kExportStl, stl));
    int facets = 0;
    // Called only for the number of facets; the normals are not judged. At least 8 is asked for,
    // since triangles that cross may be written in more pieces.
    CountStlNormalsAgainstCorners(ReadWholeFile(stl), &facets);
    EXPECT_GE(facets, 8);
    EXPECT_EQ(mScripted.services.LastCall("MessageBox"), nullptr);
}

TEST_F(Export3DTest, SaveDialogsAndTheMaterialFileQuestion)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    struct Case
    {
        int format;
        const char* caption;
        const char* filter;
    };
    const Case kCases[] = {
        {CPolyView::kExportDxf, "Export to DXF format", "DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*||"},
        {CPolyView::kExportObj, "Export to Alias|Wavefront format", "Wavefront Files (*.obj)|*.obj|All Files (*.*)|*.*||"},
        {CPolyView::kExportOff, "Export to OFF format", "OFF Files (*.off)|*.off|All Files (*.*)|*.*||"},
        {CPolyView::kExportStl, "Export to STL format", "STL Files (*.stl)|*.stl|All Files (*.*)|*.*||"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.caption);
        // Queues a refusal for the file dialog, so Export3D returns false and only the caption and
        // filter it was opened with are examined.
        mScripted.services.PushText("", false);
        EXPECT_FALSE(Pane(0)->Export3D(c.format));
        const ScriptedServices::Call* dialog = mScripted.services.LastCall("FileDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->caption, c.caption);
        EXPECT_EQ(mScripted.services.lastFileDialog.filter, c.filter);
    }

    // An existing material file: No asks for another file, Yes writes over it.
    const std::string first = Scratch("first.obj");
    const std::string firstMtl = WithExtension(first.c_str(), "mtl");
    mFiles.push_back(firstMtl);
    { std::ofstream(firstMtl) << "old\n"; }
    const std::string second = Scratch("second.obj");
    mFiles.push_back(WithExtension(second.c_str(), "mtl"));
    std::remove(mFiles.back().c_str());
    // Answers are queued in the order the export asks for them: a file name, No to overwriting its
    // material file, then another name.
    mScripted.services.PushText(first);
    mScripted.services.PushAnswer(kIdNo);
    mScripted.services.PushText(second);
    EXPECT_TRUE(Pane(0)->Export3D(CPolyView::kExportObj));
    // After No, nothing of the first choice is touched: its material file keeps the old text and
    // no first.obj appears. Only the second name is written.
    EXPECT_EQ(ReadWholeFile(firstMtl), "old\n");
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    const ScriptedServices::Call* question = mScripted.services.LastCall("MessageBox");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, "Material file '" + firstMtl + "' exists.  Overwrite?");

    // The same file name again, this time with Yes, so the old text gives way to a new material.
    mScripted.services.PushText(first);
    mScripted.services.PushAnswer(kIdYes);
    EXPECT_TRUE(Pane(0)->Export3D(CPolyView::kExportObj));
    EXPECT_NE(ReadWholeFile(firstMtl).find("newmtl Material_0"), std::string::npos);
}

TEST_F(Export3DTest, AFileThatCannotBeWrittenIsReported)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    // The folder doesn't exist, so the file can't be opened for writing. The export must return
    // false and name the full path in its message.
    const std::string path = "/nonexistent-orvane-folder/cube.stl";
    EXPECT_FALSE(Export(CPolyView::kExportStl, path));
    const ScriptedServices::Call* error = mScripted.services.LastCall("MessageBox");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text, "Couldn't write '" + path + "'.");
}

TEST_F(Export3DTest, DefaultNamesFollowTheFileOrTheModelAndThePane)
{
    ASSERT_NE(OpenModel("Truncated Icosahedron"), nullptr);
    CPolyView* pane = Pane(0);
    pane->SetViewType(kViewTypePoly, true);
    EXPECT_EQ(pane->DefaultExportFileName("dxf", false), "Truncated Icosahedron.dxf");
    // The slice ratio becomes part of the name with three decimals, so 0.25 reads "0.250".
    GetSceneParameters().sliceRatio = 0.25;
    pane->SetViewType(kViewTypeSlice, true);
    EXPECT_EQ(pane->DefaultExportFileName("stl", false), "Truncated Icosahedron-Slice0.250.stl");

    // Once the document has a path, its file name takes the place of the model's, without folder
    // or extension. The view's suffix follows, and the plain model view has none.
    mDocument->SetPathName("/tmp/My Poly.orva", false);
    pane->SetViewType(kViewTypeVertexFigure, true);
    EXPECT_EQ(pane->DefaultExportFileName("dxf", false), "My Poly-Verf.dxf");
    pane->SetViewType(kViewTypePoly, true);
    EXPECT_EQ(pane->DefaultExportFileName("dxf", false), "My Poly.dxf");
}

TEST_F(Export3DTest, TheMenuOffersTheExportsAndStlWritesThroughTheWindow)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    wxMenuBar* bar = mFrame->GetMenuBar();
    for (const int id : {kCmdExportDxf, kCmdExportObj, kCmdExportOff, kCmdExportStl})
    {
        wxMenuItem* item = bar->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        // The enabled state is worked out by update handlers, so these are run before the item is
        // asked; otherwise the state could be left from before the model was opened.
        mFrame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        Pump();
        bar->UpdateMenus();
        EXPECT_TRUE(item->IsEnabled()) << item->GetItemLabelText();
    }
    EXPECT_EQ(bar->FindItem(kCmdExportStl)->GetItemLabelText(), "Export STL (stereolithography)...");

    const std::string stl = Scratch("menu.stl");
    // Queued before the command, because the file dialog asks for it while the command is running.
    mScripted.services.PushText(stl);
    RunCommand(kCmdExportStl);
    int status = 0;
    const std::string report = RunReader("admesh '" + stl + "'", &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(NumberAfter(report, "Number of parts\\s*:"), 1) << report;
    EXPECT_EQ(NumberAfter(report, "Total disconnected facets\\s*:"), 0) << report;
    EXPECT_EQ(NumberAfter(report, "Facets reversed\\s*:"), 0) << report;

    // A faceting diagram is no solid to export.
    Pane(0)->SetViewType(kViewTypeFacetDiagram, true);
    wxUpdateUIEvent update(kCmdExportStl);
    update.SetEventObject(mFrame);
    mFrame->ProcessWindowEvent(update);
    // Both answers are needed: an update event that no handler touched also reads as not enabled,
    // so the first check shows that the window really decided.
    EXPECT_TRUE(update.GetSetEnabled());
    EXPECT_FALSE(update.GetEnabled());
}

namespace
{
TEST_F(Export3DTest, TheOffDialogDescribesTheFileItWouldReplace)
{
    ASSERT_NE(OpenModel("Cube"), nullptr);
    gExport3DOptions = kWholeFaces;
    const std::string off = Scratch("described.off");
    ASSERT_TRUE(Export(CPolyView::kExportOff, off));
    EXPECT_EQ(mScripted.services.lastFileInfo, "Select a model to see info about it") << "no file there yet";
    // The same export again, now with a file at that path for the dialog to describe. The text
    // gives faces, edges, vertices, while the OFF file itself has them as 8 6 12.
    ASSERT_TRUE(Export(CPolyView::kExportOff, off));
    EXPECT_EQ(mScripted.services.lastFileInfo, "6 faces, 12 edges, 8 vertices");

    // The other exports show no information.
    mScripted.services.lastFileInfo.clear();
    ASSERT_TRUE(Export(CPolyView::kExportStl, Scratch("plain.stl")));
    EXPECT_EQ(mScripted.services.lastFileInfo, "");
}
}  // namespace
}  // namespace export_3d_test
