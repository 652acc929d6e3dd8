#include "Polytope4DFixtures.h"

#include "kernel/Palette.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Vec3D.h"
#include "kernel/Vec4D.h"
#include "library/LibraryEntry.h"
#include "library/PolyFromLibraryEntry.h"
#include "model/CreatePoly.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "operations/PolySubdivide.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"
#include "support/PolyBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace prisms_4d_test
{
namespace
{
using Prisms4DTest = Polytope4DTestBase;

LibraryEntry* FindRow(const char* name)
{
    for (LibraryEntry& row : GetLibraryTable())
    {
        if (std::strcmp(row.mName, name) == 0)
            return &row;
    }
    return nullptr;
}

// The convex uniform rows: Platonic, Archimedean, and the prisms and antiprisms of convex polygons.
bool IsConvexUniformRow(const LibraryEntry& row)
{
    if (row.mFlags & (LibraryEntry::kAnyFamily | LibraryEntry::kParametricFamily))
        return false;
    if (row.mCategory == LibraryEntry::kCategoryPlatonic || row.mCategory == 7)
        return true;
    return row.mCategory == LibraryEntry::kCategoryPrisms && !std::strchr(row.mSymbol, '/');
}

int CountTypes(const VertType4D* first)
{
    int n = 0;
    for (; first; first = first->next)
        ++n;
    return n;
}

template <class Type>
std::vector<int> TypeCounts(const Type* first)
{
    std::vector<int> counts;
    for (const Type* t = first; t; t = t->next)
        counts.push_back(t->mCount);
    return counts;
}

// The prism over a solid of v vertices, e edges and f faces: closed, orientable, in one part.
void ExpectPrismOf(const Polytope4D& prism, int v, int e, int f)
{
    EXPECT_EQ(prism.mNumVerts, 2 * v);
    EXPECT_EQ(prism.mNumEdges, 2 * e + v);
    EXPECT_EQ(prism.mNumFaces, 2 * f + e);
    EXPECT_EQ(prism.mNumCells, f + 2);
    EXPECT_EQ(prism.mFlags & (Polytope4D::kNoCellsFormed | Polytope4D::kNotClosed | Polytope4D::kNotOrientable), 0u);
    EXPECT_EQ(prism.GetNumParts(), 1);
}

std::unique_ptr<Poly> BuildRow(const LibraryEntry* row)
{
    auto poly = std::make_unique<Poly>();
    PolyTemplate templ;
    if (!row || !CreateFromLibraryEntry(*poly, &templ, row, false))
        return nullptr;
    return poly;
}
}  // namespace

TEST_F(Prisms4DTest, PrismsOfTheConvexUniformRowsHaveThePrismCounts)
{
    ScopedScriptedServices scripted;
    int rows = 0;
    for (const LibraryEntry& row : GetLibraryTable())
    {
        if (!IsConvexUniformRow(row))
            continue;
        SCOPED_TRACE(row.mName);
        ++rows;
        std::unique_ptr<Poly> poly = BuildRow(&row);
        ASSERT_NE(poly, nullptr);
        const int v = row.mNumVerts, e = row.mNumEdges, f = row.mNumFaces;
        std::unique_ptr<Polytope4D> prism = Create4DPrism(poly.get(), 3);
        ASSERT_NE(prism, nullptr);
        ExpectPrismOf(*prism, v, e, f);
        EXPECT_EQ(CountTypes(prism->mFirstVertType), 1);
        // Half an edge either side: every edge of the prism is as long as the solid's.
        prism->CalcEdgeLengthRange();
        EXPECT_NEAR(prism->mMinEdgeLength, prism->mMaxEdgeLength, 1e-9);
    }
    EXPECT_EQ(rows, 5 + 13 + 12);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(Prisms4DTest, CubeAndTruncatedIcosahedronPrisms)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> cube = BuildRow(FindRow("Cube"));
    ASSERT_NE(cube, nullptr);
    std::unique_ptr<Polytope4D> built = Build4DPrism(cube.get(), 3);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->mNumVerts, 16);
    EXPECT_EQ(built->mNumFaces, 6 + 6 + 12);
    EXPECT_EQ(built->mNumEdges, 0);
    ASSERT_EQ(built->mNumCells, 2 + 6);
    EXPECT_EQ(built->GetCell(0)->mNumFaces, 6);
    EXPECT_EQ(built->GetCell(2)->mNumFaces, 6);
    // Axis 3: the cube's (x, y, z) stay and w is half an edge either way.
    const double h = std::fabs(built->GetVert(0)->mPos.w);
    EXPECT_GT(h, 0.0);
    EXPECT_EQ(built->GetVert(0)->mPos.w, h);
    EXPECT_EQ(built->GetVert(8)->mPos.w, -h);
    EXPECT_EQ(built->GetVert(8)->mPos.x, built->GetVert(0)->mPos.x);
    // The square on a side joins its ends in both copies: (a, a + V, b + V, b).
    const Face4D* square = built->GetFace(12);
    EXPECT_EQ(Vert4D::GetIndex(square->mVerts[1]), Vert4D::GetIndex(square->mVerts[0]) + 8);
    EXPECT_EQ(Vert4D::GetIndex(square->mVerts[2]), Vert4D::GetIndex(square->mVerts[3]) + 8);

    ASSERT_TRUE(built->FinishPolytope());
    EXPECT_EQ(built->mNumEdges, 32);
    EXPECT_NEAR(built->mVolume, 1.0, 1e-9);
    EXPECT_EQ(CountTypes(built->mFirstVertType), 1);
    int cellTypes = 0;
    for (const CellType4D* t = built->mFirstCellType; t; t = t->next)
        ++cellTypes;
    EXPECT_EQ(cellTypes, 1);  // the tesseract: the copies and the face prisms are all cubes

    // Along another axis the same tesseract.
    std::unique_ptr<Polytope4D> alongX = Create4DPrism(cube.get(), 0);
    ASSERT_NE(alongX, nullptr);
    EXPECT_EQ(alongX->mNumCells, 8);
    EXPECT_NEAR(alongX->mVolume, 1.0, 1e-9);
    EXPECT_EQ(std::fabs(alongX->GetVert(0)->mPos.x), 0.5);

    const LibraryEntry* tipe = FindRow("902-Tipe");
    ASSERT_NE(tipe, nullptr);
    std::unique_ptr<Poly> ti = BuildRow(FindRow("Truncated Icosahedron"));
    ASSERT_NE(ti, nullptr);
    std::unique_ptr<Polytope4D> prism = Create4DPrism(ti.get(), 3);
    ASSERT_NE(prism, nullptr);
    EXPECT_EQ(prism->mNumVerts, 120);
    EXPECT_EQ(prism->mNumEdges, 240);
    EXPECT_EQ(prism->mNumFaces, 154);
    EXPECT_EQ(prism->mNumCells, 34);
    EXPECT_EQ(prism->mNumVerts, tipe->mNumVerts);
    EXPECT_EQ(prism->mNumEdges, tipe->mNumEdges);
    EXPECT_EQ(prism->mNumFaces, tipe->mNumFaces);
    EXPECT_EQ(prism->mNumCells, tipe->mNumCells);

    // The types in their order, fewest faces (then edges, ...) first. Cells: 12 pentagonal prisms,
    // 20 hexagonal prisms, the two truncated icosahedra. Faces: the squares on the solid's
    // pentagon-hexagon edges (between the two kinds of prism), then those on its hexagon-hexagon
    // edges, then the copies' 24 pentagons and 40 hexagons. Edges, by the faces of the cells around
    // them: the 60 edges across (7 + 8 + 8), the 120 pentagon-hexagon edges of the copies
    // (32 + 7 + 8), the 60 hexagon-hexagon ones (32 + 8 + 8).
    EXPECT_EQ(TypeCounts(prism->mFirstCellType), (std::vector<int>{12, 20, 2}));
    EXPECT_EQ(TypeCounts(prism->mFirstFaceType), (std::vector<int>{60, 30, 24, 40}));
    EXPECT_EQ(TypeCounts(prism->mFirstEdgeType), (std::vector<int>{60, 120, 60}));
    EXPECT_EQ(TypeCounts(prism->mFirstVertType), (std::vector<int>{120}));
    EXPECT_EQ(prism->mFirstCellType->mFirst->mNumFaces, 7);
    for (Element4D* e = prism->mFirstFace; e; e = e->next)
        EXPECT_EQ(static_cast<Face4D*>(e)->mNumWraps, 1);  // pentagons and hexagons wind once
    const Edge4D* across = prism->mFirstEdgeType->mFirst;
    EXPECT_NE(across->mVerts[0]->mPos.w, 0.0);
    EXPECT_EQ(across->mVerts[0]->mPos.w, -across->mVerts[1]->mPos.w);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// The frequency-8 geodesic sphere (642 vertices, 1,920 edges, 1,280 faces) has caps far bigger than
// any solid of the library, so the walks inside a cell meet many faces at every corner. Under the
// icosahedral group with inversion its vertices, edges and faces fall into 10, 20 and 15 orbits
// (counted by brute force over the 120 elements); the prism's group adds the swap of the caps.
TEST_F(Prisms4DTest, ThePrismOfAGeodesicSphereHasThePrismCountsAndOrbits)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> icosahedron = BuildRow(FindRow("Icosahedron"));
    ASSERT_NE(icosahedron, nullptr);
    std::unique_ptr<SimplePoly> subdivided = Subdivide(*icosahedron, true, 8);
    ASSERT_NE(subdivided, nullptr);
    Poly sphere;
    ASSERT_TRUE(CreatePoly(subdivided.get(), &sphere, false, false));
    const int v = 642, e = 1920, f = 1280;
    std::unique_ptr<Polytope4D> prism = Create4DPrism(&sphere, 3);
    ASSERT_NE(prism, nullptr);
    ExpectPrismOf(*prism, v, e, f);
    int caps = 0, triangularPrisms = 0;
    for (int i = 0; i < prism->mNumCells; ++i)
    {
        const Cell4D* cell = prism->GetCell(i);
        caps += cell->mNumFaces == f && cell->mNumVerts == v && cell->mNumEdges == e;
        triangularPrisms += cell->mNumFaces == 5 && cell->mNumVerts == 6 && cell->mNumEdges == 9;
    }
    EXPECT_EQ(caps, 2);
    EXPECT_EQ(triangularPrisms, f);
    for (int i = 0; i < prism->mNumFaces; ++i)
        ASSERT_EQ(prism->GetFace(i)->mNumCells, 2);
    // Vertices: the sphere's orbits. Edges: the caps' edges, then one across per vertex orbit.
    // Faces: the caps' triangles and one square per edge orbit. Cells: one per face orbit, and the caps.
    EXPECT_EQ(CountTypes(prism->mFirstVertType), 10);
    EXPECT_EQ(TypeCounts(prism->mFirstEdgeType).size(), 20u + 10u);
    EXPECT_EQ(TypeCounts(prism->mFirstFaceType).size(), 15u + 20u);
    EXPECT_EQ(TypeCounts(prism->mFirstCellType).size(), 15u + 1u);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

namespace
{
struct UnionFind
{
    std::vector<int> parent;
    explicit UnionFind(int n) : parent(size_t(n)) { std::iota(parent.begin(), parent.end(), 0); }
    int Root(int i)
    {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    }
    void Join(int a, int b) { parent[size_t(Root(a))] = Root(b); }
    int CountRoots()
    {
        int n = 0;
        for (int i = 0; i < int(parent.size()); ++i)
            n += Root(i) == i;
        return n;
    }
};

using PointKey = std::array<long long, 4>;

PointKey KeyOf(const Vec4D& p)
{
    return {std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6), std::llround(p.w * 1e6)};
}

Vec3D CrossOf(const Vec3D& a, const Vec3D& b)
{
    Vec3D c;
    Vec3Cross(c, a, b);
    return c;
}

Vec3D Scaled(const Vec3D& v, double s)
{
    return {v.x * s, v.y * s, v.z * s};
}

// The rows of the 3D map taking the frame (a, b, a x b) to (a2, b2, sign a2 x b2).
std::array<Vec3D, 3> FrameMap(const Vec3D& a, const Vec3D& b, const Vec3D& a2, const Vec3D& b2, double sign)
{
    const Vec3D c = CrossOf(a, b);
    const Vec3D c2 = Scaled(CrossOf(a2, b2), sign);
    // The rows of the inverse of the matrix with columns a, b, c: cross products over the determinant.
    const double det = Vec3Dot(a, CrossOf(b, c));
    const Vec3D inv[3] = {Scaled(CrossOf(b, c), 1.0 / det), Scaled(CrossOf(c, a), 1.0 / det),
                          Scaled(CrossOf(a, b), 1.0 / det)};
    std::array<Vec3D, 3> rows;
    for (int r = 0; r < 3; ++r)
    {
        for (int k = 0; k < 3; ++k)
            rows[size_t(r)][k] = a2[r] * inv[0][k] + b2[r] * inv[1][k] + c2[r] * inv[2][k];
    }
    return rows;
}

std::vector<int> SortedVerts(Vert4D* const* verts, int count)
{
    std::vector<int> key;
    for (int i = 0; i < count; ++i)
        key.push_back(Vert4D::GetIndex(verts[i]));
    std::sort(key.begin(), key.end());
    return key;
}

// Orbits of the prism's vertices, edges, faces and cells under the prism of the icosahedral group with
// inversion. Generators, found from the sphere's twelve five-valent corners a and a neighbouring corner b:
// a turn about a, the half turn swapping a and b (two five-fold axes give the rotations), the mirror
// through a and b, and the swap of the caps.
std::array<UnionFind, 4> GeodesicPrismOrbits(Polytope4D& prism)
{
    std::vector<Vec3D> corners;
    for (int i = 0; i < prism.mNumVerts; ++i)
    {
        const Vert4D* vert = prism.GetVert(i);
        if (vert->mPos.w > 0.0 && vert->mNumEdges == 6)
            corners.push_back({vert->mPos.x, vert->mPos.y, vert->mPos.z});
    }
    EXPECT_EQ(corners.size(), 12u);
    const Vec3D a = corners[0];
    std::vector<Vec3D> near;
    for (size_t i = 1; i < corners.size(); ++i)
        near.push_back(corners[i]);
    std::sort(near.begin(), near.end(),
              [&](const Vec3D& p, const Vec3D& q) { return Vec3Distance(p, a) < Vec3Distance(q, a); });
    const Vec3D b = near[0], b1 = near[1];
    std::vector<std::array<Vec3D, 3>> maps = {FrameMap(a, b, a, b1, 1.0), FrameMap(a, b, b, a, 1.0),
                                              FrameMap(a, b, a, b, -1.0), FrameMap(a, b, a, b, 1.0)};

    std::map<PointKey, int> vertAt;
    for (int i = 0; i < prism.mNumVerts; ++i)
        vertAt[KeyOf(prism.GetVert(i)->mPos)] = i;
    std::map<std::vector<int>, int> edgeAt, faceAt, cellAt;
    for (int i = 0; i < prism.mNumEdges; ++i)
        edgeAt[SortedVerts(prism.GetEdge(i)->mVerts, 2)] = i;
    for (int i = 0; i < prism.mNumFaces; ++i)
        faceAt[SortedVerts(prism.GetFace(i)->mVerts.get(), prism.GetFace(i)->mNumSides)] = i;
    for (int i = 0; i < prism.mNumCells; ++i)
        cellAt[SortedVerts(prism.GetCell(i)->mVerts.get(), prism.GetCell(i)->mNumVerts)] = i;

    std::array<UnionFind, 4> orbits = {UnionFind(prism.mNumVerts), UnionFind(prism.mNumEdges),
                                       UnionFind(prism.mNumFaces), UnionFind(prism.mNumCells)};
    for (size_t g = 0; g < maps.size(); ++g)
    {
        const std::array<Vec3D, 3>& m = maps[g];
        const double wSign = g == 3 ? -1.0 : 1.0;
        std::vector<int> image(size_t(prism.mNumVerts), -1);
        for (int i = 0; i < prism.mNumVerts; ++i)
        {
            const Vec4D& p = prism.GetVert(i)->mPos;
            const Vec3D p3 = {p.x, p.y, p.z};
            const Vec4D q = {Vec3Dot(m[0], p3), Vec3Dot(m[1], p3), Vec3Dot(m[2], p3), wSign * p.w};
            const auto found = vertAt.find(KeyOf(q));
            if (found == vertAt.end())
            {
                ADD_FAILURE() << "a generator does not map the vertices onto themselves";
                return orbits;
            }
            image[size_t(i)] = found->second;
            orbits[0].Join(i, found->second);
        }
        auto mapped = [&](const std::map<std::vector<int>, int>& at, UnionFind& uf) {
            for (const auto& [key, index] : at)
            {
                std::vector<int> imageKey;
                for (int v : key)
                    imageKey.push_back(image[size_t(v)]);
                std::sort(imageKey.begin(), imageKey.end());
                const auto found = at.find(imageKey);
                ASSERT_NE(found, at.end());
                uf.Join(index, found->second);
            }
        };
        mapped(edgeAt, orbits[1]);
        mapped(faceAt, orbits[2]);
        mapped(cellAt, orbits[3]);
    }
    return orbits;
}

// Every type lies within one orbit and there are as many types as orbits: the types are the orbits.
template <class Type, class Elem>
void ExpectTypesAreOrbits(const Type* first, UnionFind& orbits, const char* kind)
{
    SCOPED_TRACE(kind);
    int types = 0, typed = 0, mixed = 0;
    for (const Type* t = first; t; t = t->next, ++types)
    {
        const int root = orbits.Root(Elem::GetIndex(t->mFirst));
        bool within = true;
        for (const Elem* e = t->mFirst; e; e = e->mNextOfType, ++typed)
            within = within && orbits.Root(Elem::GetIndex(e)) == root;
        mixed += !within;
    }
    EXPECT_EQ(mixed, 0) << "types that span two orbits";
    EXPECT_EQ(typed, int(orbits.parent.size()));
    EXPECT_EQ(types, orbits.CountRoots());
}
}  // namespace

template <class Type>
std::vector<int> SortedTypeCounts(const Type* first)
{
    std::vector<int> counts = TypeCounts(first);
    std::sort(counts.begin(), counts.end());
    return counts;
}

// Alike in every measure and in the counts around them, elements of different orbits are still
// different types. Under the prism of the tetrahedral group with mirrors (order 48) the truncated
// tetrahedron's prism has one orbit of vertices; of edges, the caps' 24 between a triangle and a
// hexagon, their 12 between two hexagons and the 12 across; of faces, the caps' 8 triangles and 8
// hexagons and the squares on the solid's two kinds of edge; of cells, 4 and 4 prisms and the caps.
TEST_F(Prisms4DTest, TheTypesOfTheTruncatedTetrahedronPrismAreItsOrbits)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> solid = BuildRow(FindRow("Truncated Tetrahedron"));
    ASSERT_NE(solid, nullptr);
    std::unique_ptr<Polytope4D> prism = Create4DPrism(solid.get(), 3);
    ASSERT_NE(prism, nullptr);
    EXPECT_EQ(SortedTypeCounts(prism->mFirstVertType), (std::vector<int>{24}));
    EXPECT_EQ(SortedTypeCounts(prism->mFirstEdgeType), (std::vector<int>{12, 12, 24}));
    EXPECT_EQ(SortedTypeCounts(prism->mFirstFaceType), (std::vector<int>{6, 8, 8, 12}));
    EXPECT_EQ(SortedTypeCounts(prism->mFirstCellType), (std::vector<int>{2, 4, 4}));
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);

    // The small complex icosidodecahedron's faces coincide in pairs, and which of two a cell takes is
    // no property of the model; its 12 vertices, at the icosahedron's, stay one orbit in the prism
    // (which is reported open).
    std::unique_ptr<Poly> complex = BuildRow(FindRow("Small Complex Icosidodecahedron, Type I"));
    ASSERT_NE(complex, nullptr);
    std::unique_ptr<Polytope4D> complexPrism = Create4DPrism(complex.get(), 3);
    ASSERT_NE(complexPrism, nullptr);
    EXPECT_EQ(SortedTypeCounts(complexPrism->mFirstVertType), (std::vector<int>{24}));
}

// On big spheres the elements of different orbits differ in their measures by less than any
// tolerance; the types must still be the orbits.
TEST_F(Prisms4DTest, TheTypesOfGeodesicSpherePrismsAreTheOrbitsOfTheirGroup)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> icosahedron = BuildRow(FindRow("Icosahedron"));
    ASSERT_NE(icosahedron, nullptr);
    for (int frequency : {8, 16})
    {
        SCOPED_TRACE(frequency);
        std::unique_ptr<SimplePoly> subdivided = Subdivide(*icosahedron, true, frequency);
        ASSERT_NE(subdivided, nullptr);
        Poly sphere;
        ASSERT_TRUE(CreatePoly(subdivided.get(), &sphere, false, false));
        std::unique_ptr<Polytope4D> prism = Create4DPrism(&sphere, 3);
        ASSERT_NE(prism, nullptr);
        std::array<UnionFind, 4> orbits = GeodesicPrismOrbits(*prism);
        // The sphere's vertex orbits: the corners (i, j, k), i + j + k = f, of one triangle of the
        // icosahedron up to order.
        int sorted = 0;
        for (int i = 0; i <= frequency; ++i)
            for (int j = i; i + j <= frequency; ++j)
                sorted += frequency - i - j >= j;
        EXPECT_EQ(orbits[0].CountRoots(), sorted);
        ExpectTypesAreOrbits<VertType4D, Vert4D>(prism->mFirstVertType, orbits[0], "vertices");
        ExpectTypesAreOrbits<EdgeType4D, Edge4D>(prism->mFirstEdgeType, orbits[1], "edges");
        ExpectTypesAreOrbits<FaceType4D, Face4D>(prism->mFirstFaceType, orbits[2], "faces");
        ExpectTypesAreOrbits<CellType4D, Cell4D>(prism->mFirstCellType, orbits[3], "cells");
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// The completion reports between its steps: a cancel at any report gives no prism and closes the
// window; with the cancel set past the last report the prism comes whole.
TEST_F(Prisms4DTest, ACancelledPrismIsDroppedAndTheWindowClosed)
{
    std::unique_ptr<Poly> cube = BuildRow(FindRow("Cube"));
    ASSERT_NE(cube, nullptr);
    int reports = 0;
    for (int pump : {1, 4, 7, 8})
    {
        SCOPED_TRACE(pump);
        ScopedScriptedServices scripted;
        scripted.services.cancelAtPump = pump;
        const ProgressClock previous = SetProgressClock(FakeProgressClock);
        std::unique_ptr<Polytope4D> prism = Create4DPrism(cube.get(), 3);
        SetProgressClock(previous);
        EXPECT_FALSE(InProgress());
        EXPECT_FALSE(scripted.services.progressWindowOpen);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
        ASSERT_FALSE(scripted.services.progressUpdates.empty());
        EXPECT_EQ(scripted.services.progressUpdates.back().caption, "Creating 4D prism");
        if (pump < 8)
        {
            EXPECT_EQ(prism, nullptr);
            EXPECT_EQ(scripted.services.progressPumps, pump + 1);
            continue;
        }
        reports = scripted.services.progressPumps;
        ASSERT_NE(prism, nullptr);
        EXPECT_EQ(prism->mNumCells, 8);
        EXPECT_EQ(prism->mNumEdges, 32);
        EXPECT_EQ(prism->mFlags & Polytope4D::kCompletionCancelled, 0u);
    }
    EXPECT_EQ(reports, 8);
}

TEST_F(Prisms4DTest, ThePrismIsBuiltOnTheSideShown)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> cube = BuildRow(FindRow("Cube"));
    ASSERT_NE(cube, nullptr);
    cube->mShowDual = true;
    // The octahedron's prism: 2 x 6 vertices, 2 x 12 + 6 edges, 2 x 8 + 12 faces, 8 + 2 cells.
    std::unique_ptr<Polytope4D> prism = Create4DPrism(cube.get(), 3);
    ASSERT_NE(prism, nullptr);
    EXPECT_EQ(prism->mNumVerts, 12);
    EXPECT_EQ(prism->mNumEdges, 30);
    EXPECT_EQ(prism->mNumFaces, 28);
    EXPECT_EQ(prism->mNumCells, 10);
    EXPECT_EQ(prism->mFlags & (Polytope4D::kNotClosed | Polytope4D::kNotOrientable), 0u);
}

TEST_F(Prisms4DTest, PentagramsOfTheSmallStellatedDodecahedronWindTwice)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildRow(FindRow("Small Stellated Dodecahedron"));
    ASSERT_NE(poly, nullptr);
    std::unique_ptr<Polytope4D> prism = Create4DPrism(poly.get(), 3);
    ASSERT_NE(prism, nullptr);
    ASSERT_EQ(prism->mNumFaces, 24 + 30);
    int pentagrams = 0;
    for (Element4D* e = prism->mFirstFace; e; e = e->next)
    {
        const Face4D* face = static_cast<Face4D*>(e);
        EXPECT_EQ(face->mNumWraps, face->mNumSides == 5 ? 2 : 1);
        pentagrams += face->mNumSides == 5;
    }
    EXPECT_EQ(pentagrams, 24);
    EXPECT_EQ(prism->mNumCells, 14);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(Prisms4DTest, CellsThroughTheCentreLeaveNoFiniteDual)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> poly = BuildRow(FindRow("Octahemioctahedron"));
    ASSERT_NE(poly, nullptr);
    std::unique_ptr<Polytope4D> prism = Create4DPrism(poly.get(), 3);
    ASSERT_NE(prism, nullptr);
    EXPECT_TRUE(prism->mFlags & Polytope4D::kNoFiniteDual);
    EXPECT_EQ(prism->GetDual(), nullptr);
    // The 4 hexagonal prisms stand on hexagons through the centre; the octahemioctahedra and the
    // 8 triangular prisms do not.
    int through = 0;
    for (const CellType4D* type = prism->mFirstCellType; type; type = type->next)
    {
        const Cell4D* first = type->mFirst;
        const bool central = std::fabs(first->mPlane.d) < 1e-7;
        for (const Cell4D* cell = first; cell; cell = cell->mNextOfType)
        {
            EXPECT_EQ((cell->mFlags & Cell4D::kThroughCentre) != 0, central);
            through += central;
        }
    }
    EXPECT_EQ(through, 4);
    for (Element4D* e = prism->mFirstCell; e; e = e->next)
    {
        const Cell4D* cell = static_cast<Cell4D*>(e);
        if (cell->mFlags & Cell4D::kThroughCentre)
        {
            EXPECT_EQ(cell->mNumFaces, 8);  // a hexagonal prism
        }
    }
}

TEST_F(Prisms4DTest, NothingToBuildOn)
{
    ScopedScriptedServices scripted;
    Poly empty;
    EXPECT_EQ(Create4DPrism(&empty, 3), nullptr);
    EXPECT_EQ(Create4DPrism(nullptr, 3), nullptr);
    std::unique_ptr<Poly> cube = BuildRow(FindRow("Cube"));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(Create4DPrism(cube.get(), 4), nullptr);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);

    // The dual of a hemipolyhedron has vertices at infinity, which no copy can be placed at.
    std::unique_ptr<Poly> hemi = BuildRow(FindRow("Octahemioctahedron"));
    ASSERT_NE(hemi, nullptr);
    hemi->mShowDual = true;
    EXPECT_EQ(Create4DPrism(hemi.get(), 3), nullptr);
    ASSERT_EQ(scripted.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text.rfind("Can't make a 4D prism: vertex ", 0), 0u);
}

TEST_F(Prisms4DTest, AModelNotYetAnalysedGetsAPrismOfItsEdgeLength)
{
    ScopedScriptedServices scripted;
    Poly cube;
    BuildPoly(cube, CubeSpec(), false);
    std::unique_ptr<Polytope4D> built = Build4DPrism(&cube, 3);
    ASSERT_NE(built, nullptr);
    // The cube's edges are 2 long: the copies lie at w = 1 and -1, not on top of each other.
    EXPECT_EQ(built->GetVert(0)->mPos.w, 1.0);
    EXPECT_EQ(built->GetVert(8)->mPos.w, -1.0);
    std::unique_ptr<Polytope4D> finished = Create4DPrism(&cube, 3);
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->mNumCells, 8);
    finished->PrepareFacePlanes(false);
    for (Element4D* e = finished->mFirstFace; e; e = e->next)
        EXPECT_EQ(Element4D::AsFace(e)->mPlane.mNumIndices, 6) << "every square and cube face draws";
}

TEST_F(Prisms4DTest, CellsColouredAlongADirectionShareAColourOnlyAtOnePositionAndType)
{
    ScopedScriptedServices scripted;
    std::unique_ptr<Poly> cube = BuildRow(FindRow("Cube"));
    ASSERT_NE(cube, nullptr);
    std::unique_ptr<Polytope4D> tesseract = Create4DPrism(cube.get(), 3);
    ASSERT_NE(tesseract, nullptr);
    ASSERT_EQ(tesseract->mNumCells, 8);
    struct Case
    {
        Vec4D direction;
        int axis;
    };
    // Along a coordinate axis the tesseract's cells stand at +h (one cell), 0 (six, all cubes of one
    // type) and -h (one): three colours from the start of the palette, farthest along first.
    for (const Case c : {Case{{0, 0, 0, 1}, 3}, Case{{1, 0, 0, 0}, 0}, Case{{0, 0, -2, 0}, 2}})
    {
        SCOPED_TRACE(c.axis);
        tesseract->ColorCellsAlong(c.direction);
        int front = 0, middle = 0, back = 0;
        for (int i = 0; i < tesseract->mNumCells; ++i)
        {
            const Cell4D* cell = tesseract->GetCell(i);
            const double along = Vec4Dot(cell->mCentre, c.direction);
            if (along > 1e-9)
            {
                ++front;
                EXPECT_EQ(cell->mColor, PaletteEntry(0));
            }
            else if (along < -1e-9)
            {
                ++back;
                EXPECT_EQ(cell->mColor, PaletteEntry(2));
            }
            else
            {
                ++middle;
                EXPECT_EQ(cell->mColor, PaletteEntry(1));
            }
        }
        EXPECT_EQ(front, 1);
        EXPECT_EQ(middle, 6);
        EXPECT_EQ(back, 1);
    }
}
}  // namespace prisms_4d_test
