// The spring-built rows of the library: the Johnson solids and the other rows with stored data
// against their published counts and symmetry groups, and the pyramids and cupolae relaxed.

#include "LibraryStateFixture.h"

#include "kernel/Messages.h"
#include "kernel/ScriptedServices.h"
#include "library/LibraryBrowsing.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/LibraryParameter.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/Edge.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "stellation/PolyStellation.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace spring_built_rows_test
{
namespace
{
using L = LibraryEntry;
constexpr int kFirstJohnson = 105;
constexpr int kLastToroid = 240;

// Spring-built rows that have no stored data yet: refused with a message and passed over by
// stepping. Each leaves this list when its data lands.
const std::set<int> kWaiting = {198, 214, 215, 233};

// The symmetry groups of the Johnson solids as published.
struct GroupRow
{
    const char* group;
    std::vector<int> solids;
};
const GroupRow kJohnsonGroups[] = {
    {"C4v", {1, 4, 8, 10, 19, 23, 66}},
    {"C5v", {2, 5, 6, 9, 11, 20, 21, 24, 25, 32, 33, 40, 41, 58, 68, 72, 76, 77}},
    {"C3v", {3, 7, 18, 22, 61, 63, 64, 65, 71, 75, 83, 92}},
    {"C2v", {49, 50, 52, 53, 54, 56, 60, 62, 70, 74, 81, 86, 88, 89}},
    {"Cs", {78, 79, 82, 87}},
    {"C5", {47}},
    {"D3h", {12, 14, 27, 35, 51, 57}},
    {"D4h", {15, 28, 67}},
    {"D5h", {13, 16, 30, 34, 38, 42}},
    {"D2d", {26, 84, 90}},
    {"D3d", {36}},
    {"D4d", {17, 29, 37, 85}},
    {"D5d", {31, 39, 43, 59, 69, 73, 80}},
    {"D2h", {55, 91}},
    {"D3", {44}},
    {"D4", {45}},
    {"D5", {46, 48}},
};

std::string JohnsonGroup(int j)
{
    for (const GroupRow& row : kJohnsonGroups)
    {
        if (std::find(row.solids.begin(), row.solids.end(), j) != row.solids.end())
            return row.group;
    }
    return "";
}

Vec3D Sub(const Vec3D& a, const Vec3D& b)
{
    Vec3D d;
    Vec3Sub(d, a, b);
    return d;
}

// The largest departure of the model's faces from regular planar polygons, relative to the edge:
// unequal sides, unequal distances of the corners from the centroid, corners off the face's plane.
double WorstFaceError(const Poly& poly, double edge)
{
    double worst = 0.0;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        const int n = f->mNumSides;
        Vec3D centroid{};
        for (int k = 0; k < n; ++k)
            Vec3Add(centroid, centroid, f->mNeighbours[k]->mPoint);
        Vec3Scale(centroid, centroid, 1.0 / n);
        Vec3D normal{};
        for (int k = 0; k < n; ++k)
        {
            Vec3D c;
            Vec3Cross(c, Sub(f->mNeighbours[k]->mPoint, centroid), Sub(f->mNeighbours[(k + 1) % n]->mPoint, centroid));
            Vec3Add(normal, normal, c);
        }
        Vec3Normalize(normal);
        // The circumradius of a regular n-gon with this edge.
        const double radius = edge / (2.0 * std::sin(M_PI / n));
        for (int k = 0; k < n; ++k)
        {
            const Vec3D& p = f->mNeighbours[k]->mPoint;
            worst = std::max(worst, std::fabs(Vec3Length(Sub(f->mNeighbours[(k + 1) % n]->mPoint, p)) - edge));
            worst = std::max(worst, std::fabs(Vec3Length(Sub(p, centroid)) - radius));
            worst = std::max(worst, std::fabs(Vec3Dot(Sub(p, centroid), normal)));
        }
    }
    return worst / edge;
}

struct EdgeRange
{
    double shortest = 1e300;
    double longest = 0.0;
};

EdgeRange EdgeLengths(const Poly& poly)
{
    EdgeRange range;
    for (const Edge& edge : poly.mEdges)
    {
        range.shortest = std::min(range.shortest, edge.GetLength(false));
        range.longest = std::max(range.longest, edge.GetLength(false));
    }
    return range;
}

struct OffModel
{
    std::vector<Vec3D> verts;
    std::vector<std::vector<int>> faces;
};

OffModel ReadOff(int position)
{
    OffModel model;
    for (const auto& entry : std::filesystem::directory_iterator(ORVANE_POLYHEDRA_DIR))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(std::to_string(position) + "-", 0) != 0)
            continue;
        std::ifstream in(entry.path());
        std::string word;
        int nv = 0, nf = 0, ne = 0;
        in >> word >> nv >> nf >> ne;
        model.verts.resize(size_t(nv));
        for (Vec3D& v : model.verts)
            in >> v.x >> v.y >> v.z;
        model.faces.resize(size_t(nf));
        for (std::vector<int>& face : model.faces)
        {
            int n = 0;
            in >> n;
            face.resize(size_t(n));
            for (int& i : face)
                in >> i;
        }
    }
    return model;
}

// One row of the data folder's index.
struct IndexRow
{
    int position = 0;
    std::string name;
    int f = 0, e = 0, v = 0;
    std::string status;
};

std::map<int, IndexRow> ReadIndex()
{
    std::map<int, IndexRow> rows;
    std::ifstream in(std::string(ORVANE_POLYHEDRA_DIR) + "/INDEX.tsv");
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line))
    {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        if (fields.size() < 11)
            continue;
        IndexRow row;
        row.position = std::stoi(fields[0]);
        row.name = fields[1];
        row.f = std::stoi(fields[2]);
        row.e = std::stoi(fields[3]);
        row.v = std::stoi(fields[4]);
        row.status = fields[10];
        rows[row.position] = row;
    }
    return rows;
}

// The distances between all pairs of points, sorted, at the scale where the largest is 1: equal
// lists (within a tolerance) for two point sets that are congruent up to scale.
std::vector<double> ScaledPairDistances(const std::vector<Vec3D>& points)
{
    std::vector<double> out;
    for (size_t i = 0; i < points.size(); ++i)
    {
        for (size_t j = i + 1; j < points.size(); ++j)
            out.push_back(Vec3Length(Sub(points[i], points[j])));
    }
    std::sort(out.begin(), out.end());
    if (!out.empty() && out.back() > 0)
    {
        const double largest = out.back();
        for (double& d : out)
            d /= largest;
    }
    return out;
}

class SpringBuiltRowsTest : public LibraryStateTest
{
};
}  // namespace

// What the rows with stored data are checked for: a family's row is relaxed as it opens, and says so
// in the progress window (cancelled at once: only its report matters here).
TEST_F(SpringBuiltRowsTest, AFamilyRowReportsItsRelaxation)
{
    const LibraryEntry* family = nullptr;
    for (const LibraryEntry& row : GetLibraryTable())
        if (!family && (row.mFlags & L::kSpringBuilt) && (row.mFlags & L::kAnyFamily))
            family = &row;
    ASSERT_NE(family, nullptr);
    SCOPED_TRACE(family->mName);
    ScopedScriptedServices scripted;
    scripted.services.cancelAtCaption = "force remaining in springs";
    PolyTemplate templ;
    Poly poly;
    {
        RacingProgressClock clock;
        CreateFromLibraryEntry(poly, &templ, family, false);
    }
    EXPECT_TRUE(RelaxationReported(scripted.services));
}

TEST_F(SpringBuiltRowsTest, EverySpringBuiltRowOpensFromStoredData)
{
    const std::map<int, IndexRow> index = ReadIndex();
    ASSERT_EQ(int(index.size()), kLastToroid - kFirstJohnson + 1);
    int opened = 0;
    for (const auto& [position, data] : index)
    {
        L& row = Row(position);
        SCOPED_TRACE(std::to_string(position) + " " + row.mName);
        ASSERT_TRUE(row.mFlags & L::kSpringBuilt);
        EXPECT_EQ(data.name, row.mName);
        // The catalogue and the data folder agree on the counts.
        EXPECT_EQ(std::vector<int>({row.mNumFaces, row.mNumEdges, row.mNumVerts}),
                  std::vector<int>({data.f, data.e, data.v}));
        ScopedScriptedServices scripted;
        if (kWaiting.count(position))
        {
            EXPECT_FALSE(L::HasSpringData(&row)) << "built: take it off the waiting list";
            continue;
        }
        // A text that starts with a digit is read as a 4D polytope's name: the acrohedron is found by
        // the rest of its name.
        EXPECT_EQ(FindLibraryEntry(position == 207 ? "Acrohedron" : row.mName, nullptr, false), &row);
        PolyTemplate templ;
        Poly poly;
        {
            RacingProgressClock clock;
            ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false));
        }
        ++opened;
        // From the stored positions: nothing was relaxed and no message.
        EXPECT_FALSE(RelaxationReported(scripted.services));
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
        EXPECT_EQ(poly.mFaces.mCount, data.f);
        EXPECT_EQ(poly.mNumEdges, data.e);
        EXPECT_EQ(poly.mVerts.mCount, data.v);

        // One closed part, of the genus its counts imply.
        const int euler = data.v - data.e + data.f;
        ASSERT_EQ(euler % 2, 0);
        EXPECT_EQ(poly.GetNumParts(), 1);
        EXPECT_EQ(poly.GetGenus(), (2 - euler) / 2);

        if (position < 197)
        {
            EXPECT_EQ(SymGroup::GetSchoenflies(poly.GetSymGroup()), JohnsonGroup(position - kFirstJohnson + 1));
        }

        // Congruent with the published data, where there is any (row 203's file is the canonical
        // form, not the shape of the row).
        if (data.status == "ok" && position != 203)
        {
            const OffModel off = ReadOff(position);
            ASSERT_EQ(int(off.verts.size()), data.v);
            std::vector<Vec3D> ours;
            for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
                ours.push_back(v->mPoint);
            const std::vector<double> a = ScaledPairDistances(ours);
            const std::vector<double> b = ScaledPairDistances(off.verts);
            ASSERT_EQ(a.size(), b.size());
            double worst = 0.0;
            for (size_t k = 0; k < a.size(); ++k)
                worst = std::max(worst, std::fabs(a[k] - b[k]));
            EXPECT_LT(worst, 1e-6);
        }
    }
    EXPECT_EQ(opened, int(index.size() - kWaiting.size()));
}

TEST_F(SpringBuiltRowsTest, NextPolyhedronStepsThroughEveryRowThatOpens)
{
    ScopedScriptedServices scripted;
    std::vector<int> expected;
    for (int position = kFirstJohnson; position <= kLastToroid; ++position)
    {
        if (!kWaiting.count(position))
            expected.push_back(position);
    }
    const std::span<L> table = GetLibraryTable();
    std::vector<int> visited;
    for (const L* row = &Row(kFirstJohnson); row && row - table.data() <= kLastToroid;
         row = StepLibraryEntry(row, nullptr, 1))
    {
        visited.push_back(int(row - table.data()));
        if (visited.size() > table.size())
            break;
    }
    EXPECT_EQ(visited, expected);
    // And back again.
    std::vector<int> back;
    for (const L* row = &Row(kLastToroid); row && row - table.data() >= kFirstJohnson;
         row = StepLibraryEntry(row, nullptr, -1))
    {
        back.insert(back.begin(), int(row - table.data()));
        if (back.size() > table.size())
            break;
    }
    EXPECT_EQ(back, expected);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(SpringBuiltRowsTest, JohnsonSolidsOpenWithTheirPublishedCountsAndSymmetry)
{
    ScopedScriptedServices scripted;
    for (int j = 1; j <= 92; ++j)
    {
        L& row = Row(kFirstJohnson + j - 1);
        const std::string symbol = "J" + std::to_string(j);
        SCOPED_TRACE(symbol + " " + row.mName);
        EXPECT_EQ(FindLibraryEntry(symbol.c_str(), nullptr, false), &row);
        EXPECT_EQ(FindLibraryEntry(row.mName, nullptr, false), &row);
        // After J92 come the near misses.
        L& next = Row(j < 92 ? kFirstJohnson + j : 197);
        EXPECT_EQ(StepLibraryEntry(&row, nullptr, 1), &next);
        EXPECT_EQ(StepLibraryEntry(&next, nullptr, -1), &row);

        PolyTemplate templ;
        Poly poly;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false));
        EXPECT_EQ(poly.mLibraryEntry, &row);
        EXPECT_EQ(poly.mFaces.mCount, row.mNumFaces);
        EXPECT_EQ(poly.mNumEdges, row.mNumEdges);
        EXPECT_EQ(poly.mVerts.mCount, row.mNumVerts);
        const EdgeRange edges = EdgeLengths(poly);
        EXPECT_NEAR(edges.longest, edges.shortest, 1e-9 * edges.longest);
        EXPECT_LT(WorstFaceError(poly, edges.longest), 1e-9);
        EXPECT_EQ(SymGroup::GetSchoenflies(poly.GetSymGroup()), JohnsonGroup(j));
        EXPECT_TRUE(poly.mFlags & Poly::kConvex);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(SpringBuiltRowsTest, NearMissesAndToroidsWithDataOpen)
{
    struct Case
    {
        int position;
        int genus;
        uint32_t flags;  // of the plain model
    };
    const uint32_t convex = SimplePoly::kConvex | SimplePoly::kRadiallyConvex | SimplePoly::kNonSelfIntersecting;
    const Case cases[] = {
        {200, 0, convex},
        {202, 0, convex},
        {203, 0, convex},
        {212, 0, SimplePoly::kNonSelfIntersecting},  // Stewart G3
        {221, 1, SimplePoly::kNonSelfIntersecting},  // K3 / Q3 T3
    };
    ScopedScriptedServices scripted;
    for (const Case& c : cases)
    {
        const L& row = Row(c.position);
        SCOPED_TRACE(row.mName);
        std::unique_ptr<SimplePoly> plain = row.CreateSpringPoly(nullptr);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->mFlags & (convex | SimplePoly::kKeepBaseColors), c.flags);

        PolyTemplate templ;
        Poly poly;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false));
        EXPECT_EQ(poly.mFaces.mCount, row.mNumFaces);
        EXPECT_EQ(poly.mNumEdges, row.mNumEdges);
        EXPECT_EQ(poly.mVerts.mCount, row.mNumVerts);
        EXPECT_EQ(poly.GetGenus(), c.genus);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(SpringBuiltRowsTest, StoredPositionsAreUsedAsTheyAre)
{
    ScopedScriptedServices scripted;
    std::string desc;
    std::unique_ptr<SimplePoly> j1 = Row(kFirstJohnson).CreateSpringPoly(&desc);
    ASSERT_NE(j1, nullptr);
    EXPECT_EQ(desc, "h (4 1 0 3) (1 4 2) (0 1 2) (3 0 2) (4 3 2)");
    // The five points are the data's own, to the last bit: nothing was relaxed.
    const OffModel off = ReadOff(kFirstJohnson);
    ASSERT_EQ(off.verts.size(), 5u);
    ASSERT_EQ(j1->mNumVerts, 5);
    std::vector<bool> used(5, false);
    for (int i = 0; i < 5; ++i)
    {
        const Vec3D& p = j1->mVerts[i].mPos;
        bool found = false;
        for (size_t k = 0; k < 5 && !found; ++k)
        {
            if (!used[k] && off.verts[k].x == p.x && off.verts[k].y == p.y && off.verts[k].z == p.z)
                used[k] = found = true;
        }
        EXPECT_TRUE(found) << i;
    }
    // The text's apex is vertex 2, on every triangle.
    for (int f = 1; f < 5; ++f)
        EXPECT_GE(j1->mFaces[f].IndexInList(&j1->mVerts[2], -1), 0);
    EXPECT_EQ(j1->mFlags & SimplePoly::kConvex, SimplePoly::kConvex);

    // Every other row with data is its file, vertex for vertex and face for face.
    for (int position = kFirstJohnson + 1; position <= 221; ++position)
    {
        const L& row = Row(position);
        const OffModel model = ReadOff(position);
        if (model.verts.empty() || position == 114 || position == 203)
            continue;
        SCOPED_TRACE(row.mName);
        std::unique_ptr<SimplePoly> plain = row.CreateSpringPoly(nullptr);
        ASSERT_NE(plain, nullptr);
        ASSERT_EQ(plain->mNumVerts, int(model.verts.size()));
        ASSERT_EQ(plain->mNumFaces, int(model.faces.size()));
        for (int i = 0; i < plain->mNumVerts; ++i)
            EXPECT_TRUE(Vec3Equal(plain->mVerts[i].mPos, model.verts[size_t(i)], 0.0)) << i;
        for (int f = 0; f < plain->mNumFaces; ++f)
        {
            ASSERT_EQ(plain->mFaces[f].mNum, int(model.faces[size_t(f)].size()));
            for (int k = 0; k < plain->mFaces[f].mNum; ++k)
                EXPECT_EQ(SimpleVert::GetIndex(plain->mFaces[f].GetVert(k)), model.faces[size_t(f)][size_t(k)]);
        }
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(SpringBuiltRowsTest, RowsWithoutDataAreRefusedAndPassedOver)
{
    ScopedScriptedServices scripted;
    // The Dodecagonal-faced Polyhedron has neither a description nor positions.
    const L& missing = Row(198);
    EXPECT_FALSE(L::HasSpringData(&missing));
    EXPECT_TRUE(L::HasSpringData(&Row(kFirstJohnson)));
    EXPECT_TRUE(L::HasSpringData(&Row(241)));  // a family builds its own
    EXPECT_FALSE(L::HasSpringData(&Row(1)));   // not spring-built at all
    PolyTemplate templ;
    Poly poly;
    EXPECT_FALSE(CreateFromLibraryEntry(poly, &templ, &missing, false));
    ASSERT_EQ(scripted.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(scripted.services.LastCall()->text,
              "\"Dodecagonal-faced Polyhedron\" cannot be built yet: the coordinates of this model are not available "
              "in this version.");

    // Stepping passes over the row without data both ways, and goes from the last toroid to the
    // pyramids.
    EXPECT_EQ(StepLibraryEntry(&Row(197), nullptr, 1), &Row(199));
    EXPECT_EQ(StepLibraryEntry(&Row(199), nullptr, -1), &Row(197));
    EXPECT_EQ(StepLibraryEntry(&Row(211), nullptr, 1), &Row(212));
    EXPECT_EQ(StepLibraryEntry(&Row(kLastToroid), nullptr, 1), &Row(241));
    EXPECT_EQ(StepLibraryEntry(&Row(241), nullptr, -1), &Row(kLastToroid));

    // The table ends with its 4D rows, which open: stepping back from the first row lands on the last one.
    const std::span<L> table = GetLibraryTable();
    ASSERT_EQ(table.back().mCategory, L::kCategory4D) << "the table should end with its 4D rows";
    EXPECT_EQ(StepLibraryEntry(&table.front(), nullptr, -1), &table.back());
    EXPECT_EQ(StepLibraryEntry(&table.back(), nullptr, 1), &table.front());
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 1);
}

TEST_F(SpringBuiltRowsTest, PyramidsAndCupolaeAreRelaxedFromTheirFamilies)
{
    ScopedScriptedServices scripted;
    int built = 0;
    for (int position = 241; position <= 263; ++position)
    {
        L& row = Row(position);
        if (row.mFlags & L::kParametricFamily)
            continue;
        SCOPED_TRACE(row.mName);
        std::unique_ptr<SimplePoly> plain = row.CreateSpringPoly(nullptr);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->mFlags & SimplePoly::kConvex, 0u);  // category 17 claims nothing
        PolyTemplate templ;
        Poly poly;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false));
        EXPECT_EQ(poly.mFaces.mCount, row.mNumFaces);
        EXPECT_EQ(poly.mNumEdges, row.mNumEdges);
        EXPECT_EQ(poly.mVerts.mCount, row.mNumVerts);
        const EdgeRange edges = EdgeLengths(poly);
        EXPECT_NEAR(edges.longest, edges.shortest, 1e-6 * edges.longest);
        ++built;
    }
    EXPECT_EQ(built, 19);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(SpringBuiltRowsTest, FamilyRowsAskForTheirParameter)
{
    struct Case
    {
        L* row;
        const char* typed;
        int f, e, v;
    };
    // A square pyramid (J1), a pentagonal cupola (J5), a cupolaic blend of two squares, and the
    // pentagrammic and crossed heptagrammic cuploids, whose star bases need the n/d form.
    L* cuploid = &Row(254);
    ASSERT_TRUE(cuploid->mFlags & L::kCuploidFamily);
    const Case cases[] = {{&Row(244), "4", 5, 8, 5},    {&Row(249), "5", 12, 25, 15},
                          {&Row(263), "4", 18, 32, 16}, {cuploid, "5/2", 11, 20, 10},
                          {cuploid, "7 / 4", 15, 28, 14}};
    for (const Case& c : cases)
    {
        L& row = *c.row;
        SCOPED_TRACE(std::string(row.mName) + " " + c.typed);
        ScopedScriptedServices scripted;
        scripted.services.PushText(c.typed);
        ASSERT_TRUE(PromptLibraryParameter(&row, nullptr, true));
        ASSERT_EQ(scripted.services.CountCalls("Prompt"), 1);
        EXPECT_EQ(scripted.services.LastCall("Prompt")->text, "Enter a value for <<N>");
        PolyTemplate templ;
        Poly poly;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false));
        EXPECT_EQ(poly.mFaces.mCount, c.f);
        EXPECT_EQ(poly.mNumEdges, c.e);
        EXPECT_EQ(poly.mVerts.mCount, c.v);
    }
}

TEST_F(SpringBuiltRowsTest, RowsOpenOnOneSideHaveNoStellationsAndSaySoWithoutABox)
{
    // A cuploid or cupolaic blend leaves out its base: every face plane looks up, so the cell round
    // the centre runs off downwards and no cell closes round it. Their crossed forms, a pyramid and
    // a hemi-polyhedron (planes through the centre) have their stellations.
    const struct
    {
        const char* name;
        bool stellates;
    } cases[] = {{"Pentagrammic Cuploid", false},      {"Heptagrammic Cuploid", false},
                 {"Digonal Cupolaic Blend", false},    {"Triangular Cupolaic Blend", false},
                 {"Square Cupolaic Blend", false},     {"Pentagonal Cupolaic Blend", false},
                 {"Heptagrammic Cupolaic Blend", false}, {"Crossed Pentagonal Cuploid", true},
                 {"Crossed Square Cupolaic Blend", true}, {"Square Pyramid", true},
                 {"Octahemioctahedron", true},         {"Cube", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        LibraryEntry* row = FindLibraryEntry(c.name, nullptr, false);
        ASSERT_TRUE(row);
        PolyTemplate templ;
        Poly poly;
        ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, row, false));
        Stellation* side = GetFaceStellation(poly);
        EXPECT_EQ(side->FacePlanesCloseRoundCentre(), c.stellates);
        CreateStellation(poly, side, 1);
        EXPECT_EQ(side->IsBuilt(), c.stellates);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
        EXPECT_EQ(scripted.services.statusText,
                  c.stellates ? "" : "No stellations: the faces leave the centre open.");
        // The dual side of each is closed: the vertices lie all round the centre.
        EXPECT_TRUE(GetVertStellation(poly)->FacePlanesCloseRoundCentre());
    }
}
}  // namespace spring_built_rows_test
