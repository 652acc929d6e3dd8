// The near misses that were authored without public data: each opens from its stored positions as
// the closed convex surface that its name, counts and description promise. The geometry is checked
// on the stored model itself, with a triangle test and a convexity test of our own.

#include "LibraryStateFixture.h"
#include "SurfaceChecks.h"

#include "kernel/ScriptedServices.h"
#include "library/LibraryBrowsing.h"
#include "library/LibraryEntry.h"
#include "library/LibraryLookup.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/CompoundPart.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/PolyConversion.h"
#include "operations/PolySubdivide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace near_miss_rows_test
{
namespace
{
using L = LibraryEntry;

struct NearMiss
{
    int position;
    std::vector<int> promisedSizes;  // face sizes the name or symbol promises
};

// 198, the Dodecagonal-faced Polyhedron, is not among them: it has no data yet.
const NearMiss kRows[] = {
    {197, {}},      {199, {9}},    {201, {11}},   {204, {}},     {205, {10}}, {206, {}},
    {207, {5, 4}}, {208, {5, 4}}, {209, {4, 5}}, {210, {5, 6}}, {211, {6, 7}},
};

using Model = SurfaceModel;

Model ModelOf(const SimplePoly& poly)
{
    return SurfaceModelOf(poly);
}

Vec3D Sub(const Vec3D& a, const Vec3D& b)
{
    return Vec3D{a.x - b.x, a.y - b.y, a.z - b.z};
}

double Dot(const Vec3D& a, const Vec3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Distance(const Vec3D& a, const Vec3D& b)
{
    return std::sqrt(Dot(Sub(a, b), Sub(a, b)));
}

// Every vertex off a face lies strictly below its plane, on the side away from the face's
// outward normal; answers the smallest clearance found.
double ConvexClearance(const Model& model)
{
    Vec3D centre{};
    for (const Vec3D& p : model.verts)
        centre = Vec3D{centre.x + p.x, centre.y + p.y, centre.z + p.z};
    const double n = double(model.verts.size());
    centre = Vec3D{centre.x / n, centre.y / n, centre.z / n};
    double clearance = 1e300;
    for (const std::vector<int>& face : model.faces)
    {
        const Vec3D c = SurfaceCentroid(model, face);
        Vec3D normal = SurfaceAreaNormal(model, face);
        if (Dot(normal, Sub(c, centre)) < 0)
            normal = Vec3D{-normal.x, -normal.y, -normal.z};
        for (size_t i = 0; i < model.verts.size(); ++i)
        {
            if (std::find(face.begin(), face.end(), int(i)) == face.end())
                clearance = std::min(clearance, -Dot(Sub(model.verts[i], c), normal));
        }
    }
    return clearance;
}

class NearMissRowsTest : public LibraryStateTest
{
};
}  // namespace

TEST_F(NearMissRowsTest, EachOpensByNameAndByStepWithoutRelaxing)
{
    for (const NearMiss& c : kRows)
    {
        L& row = Row(c.position);
        SCOPED_TRACE(row.mName);
        ScopedScriptedServices scripted;
        // A text that starts with a digit is read as a 4D polytope's name, so the acrohedron is
        // found by the rest of its name.
        const char* name = c.position == 207 ? "Acrohedron" : row.mName;
        EXPECT_EQ(FindLibraryEntry(name, nullptr, false), &row);
        // The rows before and after with data: the near misses with public data are stepped
        // through too, and only the Dodecagonal-faced Polyhedron is passed over.
        const int before = c.position == 197 ? 196 : c.position == 199 ? 197 : c.position - 1;
        const int after = c.position == 197 ? 199 : c.position + 1;
        EXPECT_EQ(StepLibraryEntry(&Row(before), nullptr, 1), &row);
        EXPECT_EQ(StepLibraryEntry(&row, nullptr, -1), &Row(before));
        EXPECT_EQ(StepLibraryEntry(&row, nullptr, 1), &Row(after));

        PolyTemplate templ;
        Poly poly;
        {
            RacingProgressClock clock;
            ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &row, false));
        }
        EXPECT_EQ(poly.mFaces.mCount, row.mNumFaces);
        EXPECT_EQ(poly.mNumEdges, row.mNumEdges);
        EXPECT_EQ(poly.mVerts.mCount, row.mNumVerts);
        // Stored positions: nothing was settled.
        EXPECT_FALSE(RelaxationReported(scripted.services));
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);

        // A closed surface of genus 0 in one part.
        EXPECT_EQ(poly.mVerts.mCount - poly.mNumEdges + poly.mFaces.mCount, 2);
        ASSERT_EQ(poly.GetNumParts(), 1);
        EXPECT_EQ(poly.GetNthPart(0)->GetGenus(), 0);
        EXPECT_EQ(poly.GetGenus(), 0);
    }
}

TEST_F(NearMissRowsTest, EachIsAPlanarFacedConvexSurfaceWithoutSelfIntersection)
{
    ScopedScriptedServices scripted;
    for (const NearMiss& c : kRows)
    {
        L& row = Row(c.position);
        SCOPED_TRACE(row.mName);
        std::unique_ptr<SimplePoly> plain = row.CreateSpringPoly(nullptr);
        ASSERT_NE(plain, nullptr);
        const Model model = ModelOf(*plain);
        ASSERT_EQ(int(model.faces.size()), row.mNumFaces);
        ASSERT_EQ(int(model.verts.size()), row.mNumVerts);

        // Every edge lies in exactly two faces.
        const auto edges = FacesByEdge(model);
        EXPECT_EQ(int(edges.size()), row.mNumEdges);
        for (const auto& [edge, faces] : edges)
            EXPECT_EQ(faces.size(), 2u) << edge.first << "-" << edge.second;

        double worstPlane = 0.0;
        for (const std::vector<int>& face : model.faces)
            worstPlane = std::max(worstPlane, WorstPlaneDistance(model, face));
        EXPECT_LT(worstPlane, 1e-7);

        EXPECT_EQ(CountFacePairsThatMeet(model), 0);

        // Convex: every other vertex clearly below each face, and the hull is the model itself.
        EXPECT_GT(ConvexClearance(model), 1e-6);
        std::unique_ptr<SimplePoly> hull = CreateConvexHull(plain.get(), 0);
        ASSERT_NE(hull, nullptr);
        int hullVerts = 0, hullSides = 0;
        for (int i = 0; i < hull->mNumVerts; ++i)
            hullVerts += (hull->mVerts[i].mFlags & SimpleElem::kTemp) ? 0 : 1;
        for (int f = 0; f < hull->mNumFaces; ++f)
            hullSides += hull->mFaces[f].mNum;
        EXPECT_EQ(hull->mNumFaces, row.mNumFaces);
        EXPECT_EQ(hullSides / 2, row.mNumEdges);
        EXPECT_EQ(hullVerts, row.mNumVerts);

        std::map<int, int> sizes;
        for (const std::vector<int>& face : model.faces)
            ++sizes[int(face.size())];
        for (int size : c.promisedSizes)
            EXPECT_GT(sizes[size], 0) << size << "-gons";
    }
}

TEST_F(NearMissRowsTest, NamesAndSymbolsKeepTheirPromises)
{
    ScopedScriptedServices scripted;
    auto model = [this](int position) { return ModelOf(*Row(position).CreateSpringPoly(nullptr)); };
    auto count = [](const Model& m, int size) {
        return int(std::count_if(m.faces.begin(), m.faces.end(), [size](const auto& f) { return int(f.size()) == size; }));
    };
    EXPECT_EQ(count(model(199), 9), 8);
    EXPECT_EQ(count(model(201), 11), 24);
    EXPECT_EQ(count(model(205), 10), 12);

    // Each mixed prism: one base of each size its symbol names, joined by one quadrilateral and
    // triangles. The square-pentagonal one has two quadrilaterals: its square base and the side.
    struct Mixed
    {
        int position, n;
    };
    for (const Mixed m : {Mixed{209, 4}, Mixed{210, 5}, Mixed{211, 6}})
    {
        SCOPED_TRACE(Row(m.position).mName);
        const Model mixed = model(m.position);
        EXPECT_EQ(count(mixed, m.n + 1), 1);
        EXPECT_EQ(count(mixed, m.n), m.n == 4 ? 2 : 1);
        EXPECT_EQ(count(mixed, 3), 2 * m.n - 1);
        EXPECT_EQ(int(mixed.faces.size()), m.n == 4 ? 10 : 2 + 2 * m.n);
    }

    // The 5-5-4 Acrohedron has a corner where exactly two pentagons and one square meet.
    const Model acro = model(207);
    std::map<int, std::vector<int>> around;
    for (const std::vector<int>& face : acro.faces)
    {
        for (int i : face)
            around[i].push_back(int(face.size()));
    }
    int found = 0;
    for (auto& [vert, sizes] : around)
    {
        std::sort(sizes.begin(), sizes.end());
        found += sizes == std::vector<int>{4, 5, 5} ? 1 : 0;
    }
    EXPECT_GT(found, 0);
}

TEST_F(NearMissRowsTest, EqualEdgedRowsHaveEqualEdges)
{
    ScopedScriptedServices scripted;
    for (int position : {200, 204})
    {
        SCOPED_TRACE(Row(position).mName);
        const auto [shortest, longest] = EdgeRange(ModelOf(*Row(position).CreateSpringPoly(nullptr)));
        EXPECT_LT(longest - shortest, 1e-7 * longest);
    }
}

TEST_F(NearMissRowsTest, DescriptionsHoldForTheData)
{
    ScopedScriptedServices scripted;
    // Tetrated Dodecahedron: the pentagons are regular, so are the triangles that share no edge
    // with another triangle; each pair of triangles is irregular, its shared edge the longer one.
    const Model tetrated = ModelOf(*Row(197).CreateSpringPoly(nullptr));
    const auto edges = FacesByEdge(tetrated);
    const double unit = Distance(tetrated.verts[size_t(tetrated.faces[0][0])], tetrated.verts[size_t(tetrated.faces[0][1])]);
    int paired = 0, single = 0;
    for (size_t f = 0; f < tetrated.faces.size(); ++f)
    {
        const std::vector<int>& face = tetrated.faces[f];
        if (face.size() == 5)
        {
            EXPECT_TRUE(IsRegularFace(tetrated, face, 1e-9)) << f;
            continue;
        }
        ASSERT_EQ(face.size(), 3u);
        int triangleEdge = -1;
        for (size_t k = 0; k < 3; ++k)
        {
            const int a = face[k], b = face[(k + 1) % 3];
            for (int other : edges.at({std::min(a, b), std::max(a, b)}))
            {
                if (other != int(f) && tetrated.faces[size_t(other)].size() == 3)
                    triangleEdge = int(k);
            }
        }
        if (triangleEdge < 0)
        {
            EXPECT_TRUE(IsRegularFace(tetrated, face, 1e-9)) << f;
            ++single;
            continue;
        }
        ++paired;
        EXPECT_FALSE(IsRegularFace(tetrated, face, 1e-3)) << f;
        for (size_t k = 0; k < 3; ++k)
        {
            const double length =
                Distance(tetrated.verts[size_t(face[k])], tetrated.verts[size_t(face[(k + 1) % 3])]);
            if (int(k) == triangleEdge)
                EXPECT_GT(length, unit * (1 + 1e-3));
            else
                EXPECT_NEAR(length, unit, 1e-9);
        }
    }
    EXPECT_EQ(single, 4);
    EXPECT_EQ(paired, 12);

    // 5-5-4 Acrohedron: the pentagons are regular, the squares and triangles are not quite.
    const Model acro = ModelOf(*Row(207).CreateSpringPoly(nullptr));
    int irregular = 0;
    for (const std::vector<int>& face : acro.faces)
    {
        if (face.size() == 5)
            EXPECT_TRUE(IsRegularFace(acro, face, 1e-9));
        else
            irregular += IsRegularFace(acro, face, 1e-6) ? 0 : 1;
    }
    EXPECT_GT(irregular, 0);

    // Enneagonal-faced Polyhedron: regular enneagons and squares, and the triangles not quite.
    const Model ennea = ModelOf(*Row(199).CreateSpringPoly(nullptr));
    for (const std::vector<int>& face : ennea.faces)
        EXPECT_EQ(IsRegularFace(ennea, face, 1e-9), face.size() != 3) << face.size();
}

TEST_F(NearMissRowsTest, TheWedgeIsOrientedWhenItOpens)
{
    ScopedScriptedServices scripted;
    const L& wedge = Row(208);
    std::string desc;
    std::unique_ptr<SimplePoly> plain = wedge.CreateSpringPoly(&desc);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(desc,
              "h ~3 (0 1 2 7 6) (0 1 8 13 12) (1 2 8) (0 6 12) (2 3 7) (3 4 7) (4 5 7)(5 6 7) (8 9 13) (9 10 13) "
              "(10 11 13) (11 12 13) (2 3 9 8) (3 4 10 9)(4 5 11 10) (5 6 12 11)");
    // In the description the two pentagons both run from 0 to 1; the model made from it has its
    // faces wound one way, each edge run once in each direction.
    const Model written = ModelOf(*plain);
    std::set<std::pair<int, int>> directed;
    int repeated = 0;
    for (const std::vector<int>& face : written.faces)
    {
        for (size_t k = 0; k < face.size(); ++k)
            repeated += directed.insert({face[k], face[(k + 1) % face.size()]}).second ? 0 : 1;
    }
    EXPECT_EQ(repeated, 0);

    // Opened, every face's normal points out of the solid.
    PolyTemplate templ;
    Poly poly;
    ASSERT_TRUE(CreateFromLibraryEntry(poly, &templ, &wedge, false));
    Vec3D centre{};
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        centre = Vec3D{centre.x + v->mPoint.x, centre.y + v->mPoint.y, centre.z + v->mPoint.z};
    centre = Vec3D{centre.x / poly.mVerts.mCount, centre.y / poly.mVerts.mCount, centre.z / poly.mVerts.mCount};
    int outward = 0;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        Vec3D c{};
        for (int k = 0; k < f->mNumSides; ++k)
            c = Vec3D{c.x + f->mNeighbours[k]->mPoint.x, c.y + f->mNeighbours[k]->mPoint.y,
                      c.z + f->mNeighbours[k]->mPoint.z};
        c = Vec3D{c.x / f->mNumSides, c.y / f->mNumSides, c.z / f->mNumSides};
        outward += Dot(f->GetNormal(), Sub(c, centre)) > 0 ? 1 : 0;
    }
    EXPECT_EQ(outward, poly.mFaces.mCount);
}

// The dual of a subdivided model has a stack of vertices in the place of each old face, and faces of
// no area there, one for each point inside the old face. Given back as a model of its own (Put Model
// in Memory from a Dual pane, then Retrieve), it keeps the model's group without an internal message:
// a face of no area is no plane through the centre whose stack a half turn splits in two.
TEST_F(NearMissRowsTest, TheDualOfASubdividedRelaxedRowMadeAModelKeepsItsGroup)
{
    ScopedScriptedServices scripted;
    for (int position : {204, 200})
    {
        SCOPED_TRACE(Row(position).mName);
        scripted.services.Clear();
        PolyTemplate templ;
        Poly base;
        ASSERT_TRUE(CreateFromLibraryEntry(base, &templ, &Row(position), false));
        ASSERT_NE(base.GetSymGroup(), nullptr);
        std::unique_ptr<SimplePoly> subdivided = Subdivide(base, false, 2);
        ASSERT_NE(subdivided, nullptr);
        Poly poly;
        ASSERT_TRUE(CreatePoly(subdivided.get(), &poly, false, true));
        std::unique_ptr<SimplePoly> dual = CreateSimplePoly(poly, Poly::kConvertDual, nullptr, nullptr);
        ASSERT_NE(dual, nullptr);
        std::unique_ptr<SimplePoly> stored = SimplePoly::Clone(dual.get());
        ASSERT_NE(stored, nullptr);
        Poly made;
        ASSERT_TRUE(CreatePoly(stored.get(), &made, false, true));
        EXPECT_EQ(made.mVerts.mCount, poly.mFaces.mCount);
        EXPECT_EQ(made.mFaces.mCount, poly.mVerts.mCount);
        ASSERT_NE(made.GetSymGroup(), nullptr);
        EXPECT_EQ(made.GetSymGroup()->mOrder, base.GetSymGroup()->mOrder);
        for (const ScriptedServices::Call& call : scripted.services.calls)
            EXPECT_NE(call.caption, "Internal Error") << call.text;
    }
}
}  // namespace near_miss_rows_test
