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
#include "library/OffFile.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SymGroup.h"
#include "support/ModelUndoByCopy.h"
#include "support/WxTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// Points and faces (corners counter-clockwise seen from outside), written as other programs write
// them.
struct Solid
{
    std::vector<Vec3D> points;
    std::vector<std::vector<int>> faces;
};

// The index of the point at p, added when none lies within 1e-9 of it.
int PointAt(std::vector<Vec3D>& points, const Vec3D& p)
{
    for (size_t i = 0; i < points.size(); ++i)
        if (Vec3Distance(points[i], p) < 1e-9)
            return int(i);
    points.push_back(p);
    return int(points.size() - 1);
}

// The corners in order round the normal, counter-clockwise seen from where it points.
void OrderAround(const std::vector<Vec3D>& points, std::vector<int>& corners, const Vec3D& normal)
{
    Vec3D centre{0, 0, 0};
    for (int c : corners)
        Vec3AddScaledTo(centre, 1.0 / double(corners.size()), points[size_t(c)]);
    Vec3D u, w;
    Vec3Perpendicular(u, normal);
    Vec3Normalize(u);
    Vec3Cross(w, normal, u);
    const auto angle = [&](int c) {
        const Vec3D d = Vec3Difference(points[size_t(c)], centre);
        return std::atan2(Vec3Dot(d, w), Vec3Dot(d, u));
    };
    std::sort(corners.begin(), corners.end(), [&](int a, int b) { return angle(a) < angle(b); });
}

// The zonohedron of the generators (no two parallel): a face for each plane two or more of them
// span, each side, the zonogon of those in the plane moved out by the others.
Solid Zonohedron(const std::vector<Vec3D>& generators)
{
    Solid solid;
    std::vector<Vec3D> planes;
    for (size_t i = 0; i < generators.size(); ++i)
        for (size_t j = i + 1; j < generators.size(); ++j)
        {
            Vec3D n;
            Vec3Cross(n, generators[i], generators[j]);
            Vec3Normalize(n);
            bool known = false;
            for (const Vec3D& m : planes)
                known = known || std::fabs(std::fabs(Vec3Dot(m, n)) - 1.0) < 1e-12;
            if (!known)
                planes.push_back(n);
        }
    for (const Vec3D& plane : planes)
        for (double side : {-1.0, 1.0})
        {
            Vec3D n;
            Vec3Scale(n, plane, side);
            Vec3D centre{0, 0, 0}, u, w;
            std::vector<std::pair<double, Vec3D>> inPlane;
            Vec3Perpendicular(u, n);
            Vec3Normalize(u);
            Vec3Cross(w, n, u);
            for (const Vec3D& g : generators)
            {
                const double along = Vec3Dot(g, n);
                if (std::fabs(along) > 1e-9 * Vec3Length(g))
                    Vec3AddScaledTo(centre, along > 0.0 ? 0.5 : -0.5, g);
                else
                {
                    // Each edge direction once, turned into the half-plane of angles [0, pi).
                    double angle = std::atan2(Vec3Dot(g, w), Vec3Dot(g, u));
                    Vec3D h = g;
                    if (angle < 0.0)
                        Vec3Negate(h), angle += std::acos(-1.0);
                    inPlane.push_back({angle, h});
                }
            }
            std::sort(inPlane.begin(), inPlane.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            Vec3D corner = centre;
            for (const auto& [angle, h] : inPlane)
                Vec3AddScaledTo(corner, -0.5, h);
            std::vector<int> face;
            for (double sense : {1.0, -1.0})
                for (const auto& [angle, h] : inPlane)
                {
                    face.push_back(PointAt(solid.points, corner));
                    Vec3AddScaledTo(corner, sense, h);
                }
            solid.faces.push_back(std::move(face));
        }
    return solid;
}

// The orbit of v under the group the matrices make, each direction once (either sign).
using Matrix = std::array<double, 9>;

Vec3D Times(const Matrix& m, const Vec3D& v)
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// All products of the generators.
std::vector<Matrix> GroupOf(const std::vector<Matrix>& generators)
{
    std::vector<Matrix> group = {Matrix{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    for (size_t next = 0; next < group.size(); ++next)
        for (const Matrix& g : generators)
        {
            Matrix p{};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 3; ++k)
                        p[size_t(3 * r + c)] += group[next][size_t(3 * r + k)] * g[size_t(3 * k + c)];
            bool known = false;
            for (const Matrix& m : group)
            {
                double apart = 0.0;
                for (size_t k = 0; k < 9; ++k)
                    apart = std::max(apart, std::fabs(m[k] - p[k]));
                known = known || apart < 1e-9;
            }
            if (!known)
                group.push_back(p);
        }
    return group;
}

std::vector<Vec3D> DirectionsOfOrbit(const std::vector<Matrix>& group, const Vec3D& v)
{
    std::vector<Vec3D> out;
    for (const Matrix& m : group)
    {
        const Vec3D image = Times(m, v);
        bool known = false;
        for (const Vec3D& d : out)
            known = known || Vec3Distance(d, image) < 1e-9 || Vec3Distance(d, Vec3D{-image.x, -image.y, -image.z}) < 1e-9;
        if (!known)
            out.push_back(image);
    }
    return out;
}

const double kPhi = (1.0 + std::sqrt(5.0)) / 2.0;

// The full octahedral group: the quarter turn about z, the third turn about (1, 1, 1) and the
// central inversion.
std::vector<Matrix> FullOctahedralGroup()
{
    return GroupOf({Matrix{0, -1, 0, 1, 0, 0, 0, 0, 1}, Matrix{0, 0, 1, 1, 0, 0, 0, 1, 0},
                    Matrix{-1, 0, 0, 0, -1, 0, 0, 0, -1}});
}

// The full icosahedral group with the coordinate axes as half-turn axes: the fifth turn about
// (0, 1, phi), the third turn about (1, 1, 1) and the central inversion.
std::vector<Matrix> FullIcosahedralGroup()
{
    Vec3D a{0.0, 1.0, kPhi};
    Vec3Normalize(a);
    const double t = 2.0 * std::acos(-1.0) / 5.0, c = std::cos(t), s = std::sin(t);
    const Matrix fifth = {c + a.x * a.x * (1 - c),       a.x * a.y * (1 - c) - a.z * s, a.x * a.z * (1 - c) + a.y * s,
                          a.y * a.x * (1 - c) + a.z * s, c + a.y * a.y * (1 - c),       a.y * a.z * (1 - c) - a.x * s,
                          a.z * a.x * (1 - c) - a.y * s, a.z * a.y * (1 - c) + a.x * s, c + a.z * a.z * (1 - c)};
    return GroupOf({fifth, Matrix{0, 0, 1, 1, 0, 0, 0, 1, 0}, Matrix{-1, 0, 0, 0, -1, 0, 0, 0, -1}});
}

// The compound of the truncated tetrahedra the full icosahedral group makes of one whose
// tetrahedral turns are its own: ten of them.
Solid CompoundOfTruncatedTetrahedra(const std::vector<Matrix>& group)
{
    // The points (3, 1, 1) in every order with an even number of signs turned; by each corner t
    // of the tetrahedron a triangle (p.t = 5), across from it a hexagon (p.t = -3).
    std::vector<Vec3D> part;
    for (int axis = 0; axis < 3; ++axis)
        for (int signs = 0; signs < 8; ++signs)
        {
            Vec3D p{1, 1, 1};
            p[axis] = 3;
            for (int k = 0; k < 3; ++k)
                if (signs & (1 << k))
                    p[k] = -p[k];
            if (p.x * p.y * p.z > 0)
                part.push_back(p);
        }
    std::vector<Vec3D> base;
    for (const Vec3D& p : part)
    {
        Vec3D q;
        Vec3Scale(q, p, 1.0 / std::sqrt(11.0));
        base.push_back(q);
    }
    std::vector<std::vector<int>> partFaces;
    for (const Vec3D& t : {Vec3D{1, 1, 1}, Vec3D{1, -1, -1}, Vec3D{-1, 1, -1}, Vec3D{-1, -1, 1}})
        for (double level : {5.0, -3.0})
        {
            std::vector<int> face;
            for (size_t i = 0; i < part.size(); ++i)
                if (std::fabs(Vec3Dot(part[i], t) - level) < 1e-9)
                    face.push_back(int(i));
            OrderAround(part, face, level > 0 ? t : Vec3D{-t.x, -t.y, -t.z});
            partFaces.push_back(face);
        }
    Solid solid;
    std::vector<std::vector<Vec3D>> parts;
    for (const Matrix& m : group)
    {
        std::vector<Vec3D> image;
        for (const Vec3D& p : base)
            image.push_back(Times(m, p));
        bool known = false;
        for (const std::vector<Vec3D>& other : parts)
            known = known || std::all_of(image.begin(), image.end(), [&](const Vec3D& p) {
                        return std::any_of(other.begin(), other.end(), [&](const Vec3D& q) { return Vec3Distance(p, q) < 1e-4; });
                    });
        if (known)
            continue;
        parts.push_back(image);
        const int first = int(solid.points.size());
        solid.points.insert(solid.points.end(), image.begin(), image.end());
        const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                           m[2] * (m[3] * m[7] - m[4] * m[6]);
        for (std::vector<int> face : partFaces)
        {
            // A mirror image runs the other way round.
            if (det < 0.0)
                std::reverse(face.begin(), face.end());
            for (int& c : face)
                c += first;
            solid.faces.push_back(face);
        }
    }
    return solid;
}

// The solid as OFF, its coordinates to that many significant digits.
std::string OffOf(const Solid& solid, int digits)
{
    std::ostringstream out;
    out << "OFF\n" << solid.points.size() << ' ' << solid.faces.size() << " 0\n";
    char text[160];
    for (const Vec3D& p : solid.points)
    {
        std::snprintf(text, sizeof text, "%.*g %.*g %.*g\n", digits, p.x, digits, p.y, digits, p.z);
        out << text;
    }
    for (const std::vector<int>& face : solid.faces)
    {
        out << face.size();
        for (int c : face)
            out << ' ' << c;
        out << '\n';
    }
    return out.str();
}

// The order of the group as the Info bar counts it, mirrors included.
int FullOrder(const SymGroup* group)
{
    return group ? group->mOrder * (group->mReflection == SymGroup::kChiral ? 1 : 2) : 0;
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
    EXPECT_EQ(status, "Coordinates evened out to the model's symmetry");
    const std::string tip = mServices.services.statusTip;
    EXPECT_EQ(tip.rfind("Largest move ", 0), 0u) << tip;
    EXPECT_NE(tip.find("e-"), std::string::npos) << tip;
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

// Big zonohedra and compounds written short open with the whole group their points hold, mirrors
// included: distinct coordinates within 1e-7 of each other (dozens on a zonohedron of many zones)
// once hid a mirror image from the analysis, and a compound's rounding reaches further than a solid's.
TEST_F(OpenOffFileTest, ZonohedraAndCompoundsWrittenShortOpenWithTheirFullGroups)
{
    const std::vector<Matrix> oh = FullOctahedralGroup();
    const std::vector<Matrix> ih = FullIcosahedralGroup();
    ASSERT_EQ(oh.size(), 48u);
    ASSERT_EQ(ih.size(), 120u);
    // The rhombicosidodecahedron's points (1, 1, phi^3), (phi^2, phi, 2 phi), (2 + phi, 0, phi^2):
    // thirty directions, as one orbit.
    std::vector<Vec3D> thirty = DirectionsOfOrbit(ih, {1.0, 1.0, kPhi * kPhi * kPhi});
    // Twelve directions in each coordinate plane, 15 degrees apart from 7.5: the sums of their
    // cosines meet in many ways, and the points share many coordinates.
    std::vector<Vec3D> planar;
    for (double degrees : {7.5, 22.5, 37.5})
    {
        const double angle = degrees * std::acos(-1.0) / 180.0;
        const std::vector<Vec3D> orbit = DirectionsOfOrbit(oh, {std::cos(angle), std::sin(angle), 0.0});
        planar.insert(planar.end(), orbit.begin(), orbit.end());
    }
    const std::vector<Vec3D> general = DirectionsOfOrbit(oh, {1.0, 2.0, 3.5});
    ASSERT_EQ(thirty.size(), 30u);
    ASSERT_EQ(planar.size(), 36u);
    ASSERT_EQ(general.size(), 24u);
    for (Vec3D& g : thirty)
        Vec3Scale(g, g, 0.1);
    const Solid compound = CompoundOfTruncatedTetrahedra(ih);
    struct Case
    {
        const char* name;
        std::string text;
        size_t faces;
        int order;
    };
    const Case kCases[] = {
        {"an octahedral zonohedron of 24 zones, 6 digits", OffOf(Zonohedron(general), 6), 24 * 23, 48},
        {"an octahedral zonohedron of 36 zones, 6 digits", OffOf(Zonohedron(planar), 6), 870, 48},
        {"the icosahedral zonohedron of 30 zones, 4 digits", OffOf(Zonohedron(thirty), 4), 30 * 29, 120},
        {"ten truncated tetrahedra, 6 digits", OffOf(compound, 6), 80, 120},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        mServices.services.Clear();
        ASSERT_TRUE(Open(Write("written short.off", c.text)));
        EXPECT_EQ(Messages(), 0);
        if (c.faces > 0)
        {
            EXPECT_EQ(size_t(Current().mFaces.mCount), c.faces);
        }
        EXPECT_EQ(Current().mVerts.mCount - Current().mNumEdges + Current().mFaces.mCount, c.order == 120 && c.faces == 80 ? 20 : 2);
        EXPECT_EQ(FullOrder(Current().GetSymGroup()), c.order) << SymGroup::GetName(Current().GetSymGroup());
    }
}

// The rounding of a file's coordinates is read from the shortest form of each: a program that
// writes its 6-digit values again to 17 digits, or computes some (a compound's other parts) in full
// from those, rounded them to 6.
TEST(OffCoordinateUnit, TheDigitsWrittenAreThoseOfTheCoordinatesWrittenShort)
{
    const std::string faces = std::string(kCube).substr(std::string(kCube).find("4 0 3 2 1"));
    struct Case
    {
        const char* name;
        const char* point;  // the first point; the others are (0.5, 0.5, 0.5) and the like
        const char* others;
        double unit;
    };
    const char* kHalves = "0.5 0.5 0.5\n";
    const char* kLong = "0.12345678901234567 0.5 0.5\n";
    const Case kCases[] = {
        {"6 digits", "1.10554 0.852803 0.5\n", kHalves, 5e-6},
        {"6 digits written to 17", "1.1055399999999999 0.85280299999999998 0.5\n", kHalves, 5e-6},
        {"6 digits among values computed in full", "1.10554 0.852803 0.5\n", kLong, 5e-6},
        {"all in full", "1.1055421122734312 0.85280299999999321 0.5\n", kLong, 0.0},
        {"sixteenths in full", "0.8125 0.0625 0.5\n", kLong, 0.0},
        {"halves", "1.5 0.5 0.5\n", kHalves, 0.0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::string text = std::string("OFF\n8 6 0\n") + c.point;
        for (int k = 1; k < 8; ++k)
            text += c.others;
        const OffReadResult read = ReadOffText(text + faces);
        ASSERT_TRUE(read.poly) << read.problem;
        EXPECT_NEAR(read.coordinateUnit, c.unit, 1e-14);
    }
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

// The Open dialog offers the type of the file opened last, whether its type was chosen, its name
// typed under another, or the file came from elsewhere.
TEST_F(OpenOffFileTest, TheOpenDialogOffersTheTypeOfTheFileOpenedLast)
{
    const std::string cube = Write("cube.off", kCube);
    const std::string model = mFolder + "/model.orva";
    mServices.services.PushText(model);
    mServices.services.nextFilterIndex = 1;
    ASSERT_TRUE(mDoc->SaveModelFileAs());

    struct Step
    {
        const char* name;
        std::string path;
        int chosen;  // the type chosen in the dialog
        int offeredNext;
    };
    const Step kSteps[] = {
        {"OFF chosen", cube, 2, 2},
        {"a model file's name typed under OFF", model, 2, 1},
        {"an OFF file's name typed under the model files", cube, 1, 2},
        {"a model file under All Files", model, 3, 1},
    };
    for (const Step& step : kSteps)
    {
        SCOPED_TRACE(step.name);
        mServices.services.nextFilterIndex = step.chosen;
        mServices.services.PushText(step.path);
        EXPECT_TRUE(mDoc->AskOpenModelFile());
        mDoc->FinishAllTransitions();
        mServices.services.PushText("", false);
        EXPECT_FALSE(mDoc->AskOpenModelFile());
        EXPECT_EQ(mServices.services.lastFileDialog.filterIndex, step.offeredNext);
        EXPECT_EQ(mServices.services.lastFileDialog.name, "");
        EXPECT_EQ(mServices.services.lastFileDialog.folder, mFolder);
    }
    // Opened from the recent files or the command line.
    ASSERT_TRUE(Open(cube));
    mServices.services.PushText("", false);
    EXPECT_FALSE(mDoc->AskOpenModelFile());
    EXPECT_EQ(mServices.services.lastFileDialog.filterIndex, 2);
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
        // The top square given again at the end, from another corner, and the other way round.
        {"a face given twice", "OFF\n8 7 12\n" + points + cube.substr(faces) + "4 6 7 4 5\n",
         "Face 7 (line 17) repeats face 2."},
        {"a face given twice the other way round", "OFF\n8 7 12\n" + points + cube.substr(faces) + "4 5 4 7 6\n",
         "Face 7 (line 17) repeats face 2."},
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
