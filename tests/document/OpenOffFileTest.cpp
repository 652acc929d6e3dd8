// OFF files opened as the document's model: the faces (with their colours when the file gives
// them) in one "File-Open" undo step, counts as published for the project's own files, and every
// damaged file refused with one message and the model as it was.

#include "document/AppShell.h"
#include "document/DocumentSettings.h"
#include "document/ModelRecord.h"
#include "document/PolyDoc.h"
#include "document/RecentFileList.h"
#include "document/UndoList.h"
#include "document/WholeModelUndo.h"
#include "kernel/ColorRGB.h"
#include "kernel/Paths.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryLookup.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "support/ModelUndoByCopy.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace open_off_file_test
{
namespace
{
constexpr char kCube[] =
    "OFF\n"
    "# a unit cube\n"
    "8 6 12\n"
    "-0.5 -0.5 -0.5\n 0.5 -0.5 -0.5\n 0.5 0.5 -0.5\n -0.5 0.5 -0.5\n"
    "-0.5 -0.5 0.5\n 0.5 -0.5 0.5\n 0.5 0.5 0.5\n -0.5 0.5 0.5\n"
    "4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n4 1 2 6 5\n4 2 3 7 6\n4 3 0 4 7\n";

// The cube with its faces coloured: bytes on four faces, fractions on two.
constexpr char kColouredCube[] =
    "OFF\n8 6 12\n"
    "-0.5 -0.5 -0.5\n 0.5 -0.5 -0.5\n 0.5 0.5 -0.5\n -0.5 0.5 -0.5\n"
    "-0.5 -0.5 0.5\n 0.5 -0.5 0.5\n 0.5 0.5 0.5\n -0.5 0.5 0.5\n"
    "4 0 3 2 1 255 0 0\n4 4 5 6 7 255 0 0\n4 0 1 5 4 0 255 0\n4 1 2 6 5 0 255 0\n"
    "4 2 3 7 6 0.0 0.0 1.0\n4 3 0 4 7 0 0 1.0 1.0\n";

class OpenOffFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!WxTestAppRunning())
            GTEST_SKIP() << "needs a display (the GUI tests run under Xvfb)";
        mSaved = GetDocumentSettings();
        mRecent = GetRecentFileList();
        GetDocumentSettings().enableTransitions = false;
        ClearUndoList();
        InstallModelUndoByCopy();
        std::string temp;
        ASSERT_TRUE(GetTempFolder(temp));
        mFolder = temp + "/opening-off";
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
        mDoc = std::make_unique<CPolyDoc>();
        ASSERT_TRUE(mDoc->OpenLibraryModel(FindLibraryEntry("3.3.3.3.3", nullptr, false)));
        mDoc->FinishAllTransitions();
        ClearUndoList();
        mServices.services.Clear();
    }
    void TearDown() override
    {
        if (!mDoc)
            return;
        ClearUndoList();
        WholeModelUndo::SetModelFunctions(nullptr, nullptr);
        mDoc.reset();
        GetDocumentSettings() = mSaved;
        GetRecentFileList() = mRecent;
        std::filesystem::remove_all(mFolder);
    }

    const Poly& Current() const { return mDoc->GetCurrentRecord()->mPoly; }

    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = mFolder + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << text;
        return path;
    }

    bool Open(const std::string& path)
    {
        const bool opened = mDoc->OpenModelFile(path, 0);
        mDoc->FinishAllTransitions();
        return opened;
    }

    int Messages() const { return mServices.services.CountCalls("MessageBox"); }

    ScopedScriptedServices mServices;
    AppShell mShell;
    ScopedShell mShellScope{&mShell};
    DocumentSettings mSaved;
    RecentFileList mRecent{12};
    std::string mFolder;
    std::unique_ptr<CPolyDoc> mDoc;
};

// The dodecahedron's points (+-1, +-1, +-1), (0, +-1/phi, +-phi) and the rest by cycling, written
// to that many significant digits; each face is the five points nearest a face centre.
std::string DodecahedronOff(int digits)
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Vec3D> points;
    for (double x : {-1.0, 1.0})
        for (double y : {-1.0, 1.0})
            for (double z : {-1.0, 1.0})
                points.push_back({x, y, z});
    for (int axis = 0; axis < 3; ++axis)
        for (double a : {-1.0 / phi, 1.0 / phi})
            for (double b : {-phi, phi})
            {
                Vec3D p;
                p[(axis + 1) % 3] = a;
                p[(axis + 2) % 3] = b;
                points.push_back(p);
            }
    // The face centres lie along the icosahedron's points (+-1, 0, +-phi) and cycles.
    std::vector<Vec3D> centres;
    for (int axis = 0; axis < 3; ++axis)
        for (double a : {-1.0, 1.0})
            for (double b : {-phi, phi})
            {
                Vec3D p;
                p[axis] = a;
                p[(axis + 2) % 3] = b;
                centres.push_back(p);
            }
    std::ostringstream out;
    out << "OFF\n20 12 30\n";
    char text[128];
    for (const Vec3D& p : points)
    {
        std::snprintf(text, sizeof text, "%.*g %.*g %.*g\n", digits, p.x, digits, p.y, digits, p.z);
        out << text;
    }
    for (const Vec3D& c : centres)
    {
        // The five nearest points, in order around the centre.
        std::vector<std::pair<double, int>> near;
        for (size_t i = 0; i < points.size(); ++i)
            near.push_back({Vec3Distance(points[i], c), int(i)});
        std::sort(near.begin(), near.end());
        Vec3D axis = c, u, w;
        Vec3Normalize(axis);
        Vec3Perpendicular(u, axis);
        Vec3Cross(w, axis, u);
        std::vector<std::pair<double, int>> around;
        for (int k = 0; k < 5; ++k)
        {
            const Vec3D& p = points[size_t(near[size_t(k)].second)];
            around.push_back({std::atan2(Vec3Dot(p, w), Vec3Dot(p, u)), near[size_t(k)].second});
        }
        std::sort(around.begin(), around.end());
        out << 5;
        for (const auto& a : around)
            out << ' ' << a.second;
        out << '\n';
    }
    return out.str();
}

std::tuple<int, int, int> ColorBytes(const ColorRGB& c)
{
    return {int(std::lround(c.r * 255.0f)), int(std::lround(c.g * 255.0f)), int(std::lround(c.b * 255.0f))};
}
}  // namespace

TEST_F(OpenOffFileTest, ACubeOpensAsOneUndoStepNamedAfterItsFile)
{
    const std::string path = Write("my cube.off", kCube);
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Messages(), 0);
    EXPECT_EQ(Current().mFaces.mCount, 6);
    EXPECT_EQ(Current().mVerts.mCount, 8);
    EXPECT_EQ(Current().mNumEdges, 12);
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        EXPECT_EQ(f->mNumSides, 4);
    EXPECT_EQ(Current().mBaseName, "my cube");
    // No path: Save must not write a model file over the OFF file.
    EXPECT_TRUE(mDoc->GetFilePath().empty());
    EXPECT_EQ(GetRecentFileList().Get(0), path);
    EXPECT_EQ(GetUndoStepCount(), 1);

    UndoList::Undo();
    mDoc->FinishAllTransitions();
    EXPECT_EQ(Current().mFaces.mCount, 20);
}

TEST_F(OpenOffFileTest, FaceColoursComeFromTheFile)
{
    ASSERT_TRUE(Open(Write("coloured.off", kColouredCube)));
    EXPECT_EQ(Messages(), 0);
    ASSERT_EQ(Current().mFaces.mCount, 6);
    std::multiset<std::tuple<int, int, int>> colours;
    for (const FaceVert* f = Current().mFaces.mFirst; f; f = f->mNext)
        colours.insert(ColorBytes(f->mColor));
    const std::multiset<std::tuple<int, int, int>> expected = {{255, 0, 0}, {255, 0, 0}, {0, 255, 0},
                                                               {0, 255, 0}, {0, 0, 255}, {0, 0, 255}};
    EXPECT_EQ(colours, expected);
}

TEST_F(OpenOffFileTest, TheProjectsOwnOffFilesOpenWithTheirPublishedCounts)
{
    // INDEX.tsv: position, name, F, E, V expected, ..., status.
    std::ifstream index(std::string(ORVANE_POLYHEDRA_DIR) + "/INDEX.tsv");
    ASSERT_TRUE(index);
    std::string line;
    std::getline(index, line);
    int opened = 0;
    while (std::getline(index, line))
    {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() < 11 || cells[10] != "ok")
            continue;
        std::string path;
        for (const auto& entry : std::filesystem::directory_iterator(ORVANE_POLYHEDRA_DIR))
            if (entry.path().filename().string().rfind(cells[0] + "-", 0) == 0)
                path = entry.path().string();
        SCOPED_TRACE(cells[0] + " " + cells[1]);
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(Open(path));
        EXPECT_EQ(Messages(), 0) << mServices.services.LastCall("MessageBox")->text;
        EXPECT_EQ(Current().mFaces.mCount, std::stoi(cells[2]));
        EXPECT_EQ(Current().mNumEdges, std::stoi(cells[3]));
        EXPECT_EQ(Current().mVerts.mCount, std::stoi(cells[4]));
        // Euler: each of these is a sphere, or the one torus (the drilled truncated octahedron).
        const int euler = Current().mVerts.mCount - Current().mNumEdges + Current().mFaces.mCount;
        EXPECT_EQ(euler, cells[0] == "221" ? 0 : 2);
        ++opened;
    }
    EXPECT_EQ(opened, 97);
}

TEST_F(OpenOffFileTest, DamagedOffFilesAreRefusedWithOneMessageAndTheModelKept)
{
    const std::string cube = kCube;
    const size_t faces = cube.find("4 0 3 2 1");
    struct Case
    {
        const char* name;
        std::string text;
        const char* problem;
    };
    const Case kCases[] = {
        {"empty", "", "The file is empty."},
        {"no keyword", "8 6 12\n", "It does not begin with \"OFF\"."},
        {"counts not numbers", "OFF\neight six twelve\n", "The numbers of vertices and faces cannot be read."},
        {"too few faces", "OFF\n8 2 12\n", "It gives 8 vertices and 2 faces: a polyhedron has at least 4 of each."},
        {"more faces than lines", "OFF\n8 7 12\n" + cube.substr(cube.find("-0.5")), "It ends before its last face."},
        {"cut short in the vertices", cube.substr(0, cube.find(" 0.5 0.5 0.5")), "It ends before its last vertex."},
        {"cut short in the faces", cube.substr(0, faces + 20), "It ends before its last face."},
        {"vertex not a number", "OFF\n8 6 12\n-0.5 x -0.5\n" + cube.substr(cube.find(" 0.5 -0.5 -0.5")),
         "Vertex 1 (line 3) is not three numbers."},
        {"index out of range", cube.substr(0, faces) + "4 0 3 2 8" + cube.substr(faces + 9),
         "Face 1 (line 12) names vertex 8, but there are only 8 vertices (0 to 7)."},
        {"negative index", cube.substr(0, faces) + "4 0 3 2 -1" + cube.substr(faces + 9),
         "Face 1 (line 12) names vertex -1, but there are only 8 vertices (0 to 7)."},
        {"corner not a number", cube.substr(0, faces) + "4 0 3 two 1" + cube.substr(faces + 9),
         "Face 1 (line 12) has a corner that is not a number."},
        {"two-cornered face", cube.substr(0, faces) + "2 0 3" + cube.substr(faces + 9),
         "Face 1 (line 12) does not list three corners or more."},
        // The walk's file: the second face line names a ninth vertex.
        {"second face out of range", cube.substr(0, faces) + "4 0 3 2 1\n4 4 5 6 9" + cube.substr(faces + 19),
         "Face 2 (line 13) names vertex 9, but there are only 8 vertices (0 to 7)."},
        {"4D file", "4OFF\n8 6 12\n", "It holds a shape of another dimension than 3."},
    };
    const Poly* before = &Current();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        mServices.services.Clear();
        const std::string path = Write("damaged.off", c.text);
        EXPECT_FALSE(Open(path));
        ASSERT_EQ(Messages(), 1);
        EXPECT_EQ(mServices.services.LastCall("MessageBox")->text,
                  std::string("'damaged.off' is damaged or not an OFF file.\n") + c.problem);
        EXPECT_EQ(&Current(), before);
        EXPECT_EQ(Current().mFaces.mCount, 20);
        EXPECT_EQ(GetUndoStepCount(), 0);
    }

    // Faces that read but make no solid (one face missing) are refused by the model's own check.
    mServices.services.Clear();
    const std::string open = "OFF\n8 5 12\n" + cube.substr(cube.find("-0.5"), cube.rfind("4 3 0 4 7") - cube.find("-0.5"));
    EXPECT_FALSE(Open(Write("open.off", open)));
    ASSERT_EQ(Messages(), 1);
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text.rfind("'open.off' does not hold a model that can be opened.\n", 0), 0u)
        << mServices.services.LastCall("MessageBox")->text;
    EXPECT_EQ(Current().mFaces.mCount, 20);
    EXPECT_EQ(GetUndoStepCount(), 0);
}

TEST_F(OpenOffFileTest, ADodecahedronOfSevenDigitsOpensWithItsFullGroupAndSaysSo)
{
    ASSERT_TRUE(Open(Write("dodecahedron.off", DodecahedronOff(7))));
    EXPECT_EQ(Messages(), 0);
    EXPECT_STREQ(SymGroup::GetName(Current().GetSymGroup()), "Icosahedral");
    EXPECT_EQ(Current().mSides[0].GetNumFaceTypes(), 1);
    EXPECT_EQ(Current().mNumEdgeTypes, 1);
    EXPECT_EQ(Current().FindConvexity(), 1);
    const std::string status = mServices.services.statusText;
    EXPECT_EQ(status.rfind("Coordinates evened out to the model's symmetry (largest move ", 0), 0u) << status;
    EXPECT_NE(status.find("e-"), std::string::npos) << status;
    // The move belongs to the opening: one step takes back the file and the move with it.
    EXPECT_EQ(GetUndoStepCount(), 1);
    UndoList::Undo();
    mDoc->FinishAllTransitions();
    EXPECT_EQ(Current().mFaces.mCount, 20);

    // Written to full precision, the points move by round-off only: nothing is said.
    mServices.services.Clear();
    ASSERT_TRUE(Open(Write("exact dodecahedron.off", DodecahedronOff(17))));
    EXPECT_STREQ(SymGroup::GetName(Current().GetSymGroup()), "Icosahedral");
    EXPECT_EQ(mServices.services.statusText.find("evened out"), std::string::npos) << mServices.services.statusText;
}

TEST_F(OpenOffFileTest, ModelsTrulyLessSymmetricKeepTheirLowerGroup)
{
    // The cube with its corner (0.5, 0.5, 0.5) moved out along its diagonal by 1% of an edge: the
    // three faces there are no longer flat, and only the turns and mirrors through that corner stay.
    std::string moved = kCube;
    const std::string corner = " 0.5 0.5 0.5\n";
    moved.replace(moved.find(corner), corner.size(), " 0.505774 0.505774 0.505774\n");
    ASSERT_TRUE(Open(Write("moved corner.off", moved)));
    EXPECT_EQ(Messages(), 0);
    const SymGroup* group = Current().GetSymGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_LE(group->mOrder * (group->mReflection == SymGroup::kChiral ? 1 : 2), 6);
}

// The Open dialog offers again the file type the user chose last, with no name filled in.
TEST_F(OpenOffFileTest, TheOpenDialogKeepsTheFileTypeChosen)
{
    const std::string cube = Write("cube.off", kCube);
    mServices.services.nextFilterIndex = 2;
    mServices.services.PushText(cube);
    ASSERT_TRUE(mDoc->AskOpenModelFile());
    mDoc->FinishAllTransitions();
    EXPECT_EQ(Current().mFaces.mCount, 6);

    mServices.services.PushText("", false);
    EXPECT_FALSE(mDoc->AskOpenModelFile());
    EXPECT_EQ(mServices.services.lastFileDialog.filterIndex, 2);
    EXPECT_EQ(mServices.services.lastFileDialog.name, "");
    EXPECT_EQ(mServices.services.lastFileDialog.folder, mFolder);
}

TEST_F(OpenOffFileTest, SurfacesThatAreNotClosedAreRefusedNamingTheReason)
{
    const std::string cube = kCube;
    const size_t faces = cube.find("4 0 3 2 1");
    const std::string points = cube.substr(cube.find("-0.5"), faces - cube.find("-0.5"));
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case kCases[] = {
        {"one face missing", "OFF\n8 5 12\n" + points + "4 4 5 6 7\n4 0 1 5 4\n4 1 2 6 5\n4 2 3 7 6\n4 3 0 4 7\n",
         "4 edges belong to one face only: the surface is not closed."},
        {"a face repeats a corner", "OFF\n8 6 12\n" + points + "4 0 3 2 3\n" + cube.substr(faces + 10),
         "Face 1 (line 11) repeats a corner."},
        // The cube with its diagonal square 0 1 6 7 inside, the two faces it cuts made triangles.
        {"three faces at an edge",
         "OFF\n8 9 0\n" + points +
             "4 0 3 2 1\n4 4 5 6 7\n4 0 1 5 4\n3 1 2 6\n3 1 6 5\n4 2 3 7 6\n3 3 0 7\n3 0 4 7\n4 0 1 6 7\n",
         "4 edges are shared by 3 faces: a surface has two faces at an edge, or four where it crosses itself."},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        mServices.services.Clear();
        EXPECT_FALSE(Open(Write("surface.off", c.text)));
        ASSERT_EQ(Messages(), 1);
        EXPECT_EQ(mServices.services.LastCall("MessageBox")->text,
                  std::string("'surface.off' does not hold a model that can be opened.\n") + c.reason);
        EXPECT_EQ(Current().mFaces.mCount, 20);
        EXPECT_EQ(GetUndoStepCount(), 0);
    }
}

TEST_F(OpenOffFileTest, FilesAsOtherProgramsWriteThemOpen)
{
    const std::string cube = kCube;
    const std::string points = cube.substr(cube.find("-0.5"), cube.find("4 0 3 2 1") - cube.find("-0.5"));
    const std::string faces = cube.substr(cube.find("4 0 3 2 1"));
    std::string crlf;
    for (char c : std::string("OFF\n8 6 12\n") + points + faces)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Each face with its own four corners, as programs that colour faces write them.
    std::ostringstream ownCorners;
    ownCorners << "OFF\n24 6 0\n";
    {
        std::istringstream pointLines(points);
        std::vector<std::string> lines;
        for (std::string line; std::getline(pointLines, line);)
            lines.push_back(line);
        std::istringstream faceLines(faces);
        std::ostringstream faceText;
        int next = 0;
        for (std::string line; std::getline(faceLines, line);)
        {
            std::istringstream words(line);
            int n = 0;
            words >> n;
            faceText << n;
            for (int k = 0, v = 0; k < n && words >> v; ++k)
            {
                ownCorners << lines[size_t(v)] << '\n';
                faceText << ' ' << next++;
            }
            faceText << '\n';
        }
        ownCorners << faceText.str();
    }
    const std::string withNormals = [&] {
        std::string text = "NOFF\n8 6 12\n";
        std::istringstream lines(points);
        for (std::string line; std::getline(lines, line);)
            text += line + " 0 0 1\n";
        return text + faces;
    }();
    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case kCases[] = {
        {"CRLF lines", crlf},
        {"counts on the keyword's line", "OFF 8 6 12\n" + points + faces},
        {"comments and blank lines", "# made elsewhere\n\nOFF\n\n8 6 12 # counts\n" + points + "\n# faces\n" + faces},
        {"COFF with vertex colours", [&] {
             std::string text = "COFF\n8 6 12\n";
             std::istringstream lines(points);
             for (std::string line; std::getline(lines, line);)
                 text += line + " 0.5 0.5 0.5 1\n";
             return text + faces;
         }()},
        {"NOFF with normals", withNormals},
        {"faces with more numbers than corners", [&] {
             std::string text = "OFF\n8 6 12\n" + points;
             std::istringstream lines(faces);
             for (std::string line; std::getline(lines, line);)
                 text += line + " 1 2\n";
             return text;
         }()},
        {"a byte-order mark", "\xEF\xBB\xBFOFF\n8 6 12\n" + points + faces},
        {"each face its own corners", ownCorners.str()},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        mServices.services.Clear();
        ASSERT_TRUE(Open(Write("other.off", c.text)));
        EXPECT_EQ(Messages(), 0);
        EXPECT_EQ(Current().mFaces.mCount, 6);
        EXPECT_EQ(Current().mVerts.mCount, 8);
        EXPECT_EQ(Current().mNumEdges, 12);
        EXPECT_STREQ(SymGroup::GetName(Current().GetSymGroup()), "Octahedral");
    }
}
}  // namespace open_off_file_test
