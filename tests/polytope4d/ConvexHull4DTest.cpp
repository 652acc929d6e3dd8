#include "Polytope4DFixtures.h"
#include "RegularPolytopes4D.h"

#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Prisms4D.h"
#include "support/QhullReference.h"
#include "HullConvexity4D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace convex_hull_4d_test
{
using namespace Lists4D;

namespace
{
using ConvexHull4DTest = Polytope4DTestBase;

std::unique_ptr<Polytope4D> FromPoints(const std::vector<Vec4D>& points)
{
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& q : points)
        p->NewVert(&q);
    return p;
}

std::vector<Vec4D> TesseractVerts()
{
    std::vector<Vec4D> verts;
    for (int i = 0; i < 16; ++i)
        verts.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0, i & 8 ? 1.0 : -1.0});
    return verts;
}

std::vector<Vec4D> GeneralFive()
{
    return {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.1, 0.2, 0.3, 1}};
}

// The indices of the vertices that kept faces (the hull's vertices), ascending.
std::vector<int> HullVertIndices(Polytope4D& p)
{
    std::set<const Vert4D*> used;
    for (Face4D* f = FirstFace(p); f; f = Next(f))
        for (int k = 0; k < f->mNumSides; ++k)
            used.insert(f->mVerts[k]);
    std::vector<int> indices;
    int i = 0;
    for (Vert4D* v = FirstVert(p); v; v = Next(v), ++i)
    {
        if (used.count(v))
            indices.push_back(i);
    }
    return indices;
}

int CountFlagged(Polytope4D& p, uint32_t flag)
{
    int n = 0;
    for (Vert4D* v = FirstVert(p); v; v = Next(v))
        n += (v->mFlags & flag) != 0;
    return n;
}
}  // namespace

TEST_F(ConvexHull4DTest, SmallHullsMergeCoplanarPiecesIntoCellsAndPolygons)
{
    ScopedScriptedServices scripted;
    struct Case
    {
        const char* name;
        std::vector<Vec4D> points;
        int cells, faces, cellFaces, faceSides;
    };
    const Case cases[] = {
        {"tesseract", TesseractVerts(), 8, 24, 6, 4},
        {"five in general position", GeneralFive(), 5, 10, 4, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto p = FromPoints(c.points);
        ASSERT_TRUE(p->CreateConvexHull());
        EXPECT_EQ(p->mNumCells, c.cells);
        EXPECT_EQ(p->mNumFaces, c.faces);
        for (Cell4D* cell = FirstCell(*p); cell; cell = Next(cell))
            EXPECT_EQ(cell->mNumFaces, c.cellFaces);
        for (Face4D* f = FirstFace(*p); f; f = Next(f))
        {
            ASSERT_EQ(f->mNumSides, c.faceSides);
            // No straight angles: consecutive sides turn.
            for (int k = 0; k < f->mNumSides; ++k)
            {
                Vec4D in, out;
                Vec4Sub(in, f->mVerts[k]->mPos, f->mVerts[(k + f->mNumSides - 1) % f->mNumSides]->mPos);
                Vec4Sub(out, f->mVerts[(k + 1) % f->mNumSides]->mPos, f->mVerts[k]->mPos);
                EXPECT_FALSE(Vec4Parallel(in, out, 1e-7));
            }
        }
        EXPECT_EQ(CountFlagged(*p, Polytope4D::kVertOnHull), 0);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
        EXPECT_TRUE(p->FinishPolytope());
    }
}

// Five points of the 3-sphere within 5e-9 of one hyperplane, among them the sliver A, B, D, E whose
// normal is 1.75e-5 off its neighbours' (C lies 6.3e-7 below its hyperplane); the other eight close
// the hull well below them. The five make one flat cell with six triangles, never a dented cell
// with the sliver beside it sharing two of its faces.
TEST_F(ConvexHull4DTest, SliverAmongCoplanarFacetsJoinsTheirCell)
{
    ScopedScriptedServices scripted;
    std::vector<Vec4D> points = {
        {0.30709345228512747, 0.78857255465360876, -0.28064933217807991, 0.45286078430206461},
        {0.35789182034691358, 0.80481820008284877, -0.29717635169635281, 0.36860185259521094},
        {0.35297982357874957, 0.81506989799566698, -0.25938039646409977, 0.37919403404823537},
        {0.34527231113984991, 0.78631001178701698, -0.27655767876343473, 0.43129971810868228},
        {0.31114827120712679, 0.82484286599374967, -0.32225720288840581, 0.34492215778429536}};
    for (int axis = 0; axis < 4; ++axis)
    {
        for (double s : {0.5, -0.5})
        {
            Vec4D v;
            v[axis] = s;
            points.push_back(v);
        }
    }
    auto p = FromPoints(points);
    ASSERT_TRUE(p->CreateConvexHull());
    std::vector<Cell4D*> cells;
    int holdingFive = 0;
    for (Cell4D* cell = FirstCell(*p); cell; cell = Next(cell))
    {
        cells.push_back(cell);
        std::set<int> corners;
        for (int k = 0; k < cell->mNumFaces; ++k)
            for (int j = 0; j < cell->mFaces[k]->mNumSides; ++j)
                corners.insert(Vert4D::GetIndex(cell->mFaces[k]->mVerts[j]));
        const long among = std::count_if(corners.begin(), corners.end(), [](int i) { return i < 5; });
        if (among < 4)
            continue;
        ++holdingFive;
        EXPECT_EQ(among, 5);
        EXPECT_EQ(corners.size(), 5u);
        EXPECT_EQ(cell->mNumFaces, 6);
    }
    EXPECT_EQ(holdingFive, 1);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        for (size_t j = i + 1; j < cells.size(); ++j)
        {
            int shared = 0;
            for (int k = 0; k < cells[i]->mNumFaces; ++k)
                shared += cells[j]->HasFace(cells[i]->mFaces[k]);
            EXPECT_LE(shared, 1) << "cells " << i << " and " << j;
        }
    }
    EXPECT_LE(FarthestOutsideACell(*p, points), 1e-7L);
    EXPECT_TRUE(p->FinishPolytope());
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

namespace
{
// The points moved by up to `size` along each axis, in order, then shuffled, all from one seed.
std::vector<Vec4D> Strayed(std::vector<Vec4D> points, double size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (Vec4D& v : points)
        for (int axis = 0; axis < 4; ++axis)
            v[axis] += size * unit(rng);
    std::shuffle(points.begin(), points.end(), rng);
    return points;
}

// The hull is the tesseract's eight cubes of six squares, every point inside within the tolerance.
void ExpectTesseractCells(Polytope4D& p, const std::vector<Vec4D>& points)
{
    EXPECT_EQ(p.mNumCells, 8);
    EXPECT_EQ(p.mNumFaces, 24);
    for (Cell4D* cell = FirstCell(p); cell; cell = Next(cell))
        EXPECT_EQ(cell->mNumFaces, 6);
    for (Face4D* f = FirstFace(p); f; f = Next(f))
        EXPECT_EQ(f->mNumSides, 4);
    EXPECT_LE(FarthestOutsideACell(p, points), 1e-7L);
}
}  // namespace

// A tesseract whose corners stray from their places by far less than the tolerance, in a few
// orders: still eight cubes of six squares each, never squares split into triangles that two cubes
// share in pairs.
TEST_F(ConvexHull4DTest, TesseractWithStrayingCornersHasItsSquaresAndCubes)
{
    ScopedScriptedServices scripted;
    for (double stray : {1e-12, 1e-11, 1e-10, 1e-9, 1e-8})
    {
        for (unsigned seed = 1; seed <= 8; ++seed)
        {
            SCOPED_TRACE(testing::Message() << "stray " << stray << ", seed " << seed);
            const std::vector<Vec4D> points = Strayed(TesseractVerts(), stray, seed);
            auto p = FromPoints(points);
            ASSERT_TRUE(p->CreateConvexHull());
            ExpectTesseractCells(*p, points);
            ASSERT_TRUE(p->FinishPolytope());
            EXPECT_EQ(p->mNumVerts, 16);
            EXPECT_EQ(p->mNumEdges, 32);
        }
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// The boundary points of a 3x3x3x3 grid on the tesseract, each moved by far less than the
// tolerance: many nearly coplanar points in every cube and square, so facets whose hyperplane is
// only rounding, and nearly collinear triangles, come up in the merge. Still the eight cubes of six
// squares, every point inside within the tolerance.
TEST_F(ConvexHull4DTest, NoisyGridOnTheTesseractsBoundaryMergesIntoItsCubes)
{
    ScopedScriptedServices scripted;
    std::vector<Vec4D> grid;
    for (int i = 0; i < 81; ++i)
    {
        const int c[4] = {i % 3, i / 3 % 3, i / 9 % 3, i / 27};
        if (std::count(c, c + 4, 1) == 4)
            continue;  // the centre: not on the boundary
        grid.push_back(Vec4D{double(c[0] - 1), double(c[1] - 1), double(c[2] - 1), double(c[3] - 1)});
    }
    for (double noise : {1e-11, 1e-10, 1e-9, 1e-8})
    {
        for (unsigned seed = 1; seed <= 18; ++seed)
        {
            SCOPED_TRACE(testing::Message() << "noise " << noise << ", seed " << seed);
            const std::vector<Vec4D> points = Strayed(grid, noise, seed);
            auto p = FromPoints(points);
            const bool made = p->CreateConvexHull();
            EXPECT_TRUE(made);
            EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
            scripted.services.calls.clear();
            if (made)
                ExpectTesseractCells(*p, points);
        }
    }
}

TEST_F(ConvexHull4DTest, PointsInsideOrOnAVertexAreFlaggedAndLeftOut)
{
    ScopedScriptedServices scripted;
    std::vector<Vec4D> points = TesseractVerts();
    // Inside, then on a corner, then a second inside one before the last corners come.
    points.insert(points.begin() + 5, Vec4D{0.1, 0.2, -0.3, 0.4});
    points.insert(points.begin() + 9, points[3]);
    points.push_back({0.0, 0.0, 0.0, 0.999});
    auto p = FromPoints(points);
    ASSERT_TRUE(p->CreateConvexHull());
    EXPECT_EQ(p->mNumCells, 8);
    EXPECT_EQ(p->mNumFaces, 24);
    const std::vector<int> onHull = HullVertIndices(*p);
    EXPECT_EQ(onHull.size(), 16u);
    for (int i : {5, 9, 18})
    {
        EXPECT_FALSE(std::binary_search(onHull.begin(), onHull.end(), i)) << i;
        EXPECT_TRUE(p->GetVert(i)->mFlags & Polytope4D::kVertNotOnHull) << i;
    }
    EXPECT_EQ(CountFlagged(*p, Polytope4D::kVertNotOnHull), 3);
}

TEST_F(ConvexHull4DTest, HullOfFlatOrTooFewPointsIsRefused)
{
    ScopedScriptedServices scripted;
    const std::vector<Vec4D> flat = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 0}};
    const std::vector<Vec4D> four = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
    const std::vector<Vec4D> repeated(8, Vec4D{1, 2, 3, 4});
    for (const auto* points : {&flat, &four, &repeated})
    {
        auto p = FromPoints(*points);
        EXPECT_FALSE(p->CreateConvexHull());
        EXPECT_EQ(p->mNumFaces, 0);
        EXPECT_EQ(p->mNumCells, 0);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(ConvexHull4DTest, RegularPolytopesHaveTheirCountsAndQhullsCells)
{
    ScopedScriptedServices scripted;
    struct Case
    {
        const char* name;
        std::vector<Vec4D> points;
        int v, e, f, c;
    };
    const Case cases[] = {
        {"5-cell", SimplexVerts4D(), 5, 10, 10, 5},
        {"tesseract", TesseractVerts(), 16, 32, 24, 8},
        {"16-cell", CrossPolytopeVerts4D(), 8, 24, 32, 16},
        {"24-cell", Verts24Cell(), 24, 96, 96, 24},
        {"600-cell", Verts600Cell(), 120, 720, 1200, 600},
        {"120-cell", Verts120Cell(), 600, 1200, 720, 120},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(int(c.points.size()), c.v);
        const QhullHull4D reference = QhullHull4DOf(c.points);
        ASSERT_TRUE(reference.ok);
        auto p = FromPoints(c.points);
        ASSERT_TRUE(p->CreateConvexHull());
        ASSERT_TRUE(p->FinishPolytope());
        EXPECT_EQ(p->mNumVerts, c.v);
        EXPECT_EQ(p->mNumEdges, c.e);
        EXPECT_EQ(p->mNumFaces, c.f);
        EXPECT_EQ(p->mNumCells, c.c);
        EXPECT_EQ(p->mNumVerts - p->mNumEdges + p->mNumFaces - p->mNumCells, 0);
        EXPECT_EQ(p->mNumCells, int(reference.facets.size()));
        // Regular: every element alike to every other of its kind.
        auto numTypes = [](const auto* first) {
            int n = 0;
            for (const auto* t = first; t; t = t->next)
                ++n;
            return n;
        };
        EXPECT_EQ(numTypes(p->mFirstVertType), 1);
        EXPECT_EQ(numTypes(p->mFirstEdgeType), 1);
        EXPECT_EQ(numTypes(p->mFirstFaceType), 1);
        EXPECT_EQ(numTypes(p->mFirstCellType), 1);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(ConvexHull4DTest, PointsOnTheThreeSphereAreAllVerticesOfTetrahedralCells)
{
    ScopedScriptedServices scripted;
    const std::vector<Vec4D> points = RandomSpherePoints(10000, 1);
    const QhullHull4D reference = QhullHull4DOf(points);
    ASSERT_TRUE(reference.ok);
    // Neighbours nearer than the tolerance would rightly be one cell of more than four faces.
    ASSERT_GT(reference.nearestNeighbourPlanes, 1e-7);
    auto p = FromPoints(points);
    ASSERT_TRUE(p->CreateConvexHull());
    EXPECT_EQ(HullVertIndices(*p).size(), points.size());
    EXPECT_EQ(CountFlagged(*p, Polytope4D::kVertNotOnHull), 0);
    for (Cell4D* cell = FirstCell(*p); cell; cell = Next(cell))
    {
        ASSERT_EQ(cell->mNumFaces, 4);
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(cell->mFaces[k]->mNumSides, 3);
    }
    EXPECT_EQ(p->mNumFaces, 2 * p->mNumCells);
    EXPECT_EQ(p->mNumCells, int(reference.facets.size()));
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// Every input point lies inside or within the tolerance on every cell's hyperplane, and the cells
// are Qhull's, over several draws of points on the 3-sphere.
TEST_F(ConvexHull4DTest, HullOfThreeSpherePointsIsConvexAgainstEveryPoint)
{
    ScopedScriptedServices scripted;
    for (unsigned seed : {12u, 13u, 14u})
    {
        SCOPED_TRACE(seed);
        const std::vector<Vec4D> points = RandomSpherePoints(10000, seed);
        auto p = FromPoints(points);
        ASSERT_TRUE(p->CreateConvexHull());
        EXPECT_LE(FarthestOutsideACell(*p, points), 1e-7L);
        EXPECT_EQ(CountFlagged(*p, Polytope4D::kVertNotOnHull), 0);
        const QhullHull4D reference = QhullHull4DOf(points);
        ASSERT_TRUE(reference.ok);
        if (reference.nearestNeighbourPlanes > 1e-7)
        {
            EXPECT_EQ(p->mNumCells, int(reference.facets.size()));
        }
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// From the extreme facets the climb to the farthest facet stops, for a few of these points, on a
// facet that does not see them although others do: every point must still become a vertex.
TEST_F(ConvexHull4DTest, ClimbThatStopsShortDropsNoPointOutside)
{
    ScopedScriptedServices scripted;
    const std::vector<Vec4D> points = RandomSpherePoints(20000, 2);
    const QhullHull4D reference = QhullHull4DOf(points);
    ASSERT_EQ(reference.vertices.size(), points.size());
    auto p = FromPoints(points);
    ASSERT_TRUE(p->CreateConvexHull());
    EXPECT_EQ(CountFlagged(*p, Polytope4D::kVertNotOnHull), 0);
    EXPECT_EQ(HullVertIndices(*p), reference.vertices);
}

// Far from round the climb to the farthest facet has the most room to stop short. Many points are
// added in an order of their own, each looked up from the facets of the one before: both sizes.
TEST_F(ConvexHull4DTest, HullsFarFromRoundKeepQhullsVertices)
{
    ScopedScriptedServices scripted;
    for (size_t size : {2000u, 6000u})
    {
    SCOPED_TRACE(size);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<Vec4D> ball, ellipsoid, box;
    while (ball.size() < size)
    {
        const Vec4D v{unit(rng), unit(rng), unit(rng), unit(rng)};
        if (Vec4Length(v) <= 1.0)
            ball.push_back(v);
    }
    for (const Vec4D& v : RandomSpherePoints(int(size), 3))
        ellipsoid.push_back({v.x, v.y, v.z, 100.0 * v.w});
    for (int i = 0; i < 16; ++i)
        box.push_back({i & 1 ? 100.0 : -100.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0, i & 8 ? 1.0 : -1.0});
    while (box.size() < size)
        box.push_back({99.0 * unit(rng), 0.99 * unit(rng), 0.99 * unit(rng), 0.99 * unit(rng)});
    std::shuffle(box.begin(), box.end(), rng);
    // A lattice: many points on each cell of its box, and whole cells of coplanar facets.
    std::vector<Vec4D> grid;
    for (int i = 0; i < 9 * 9 * 9 * 9 && grid.size() < size; ++i)
        grid.push_back({i % 9 * 0.25 - 1.0, i / 9 % 9 * 0.25 - 1.0, i / 81 % 9 * 0.25 - 1.0, i / 729 * 0.25 - 1.0});
    std::shuffle(grid.begin(), grid.end(), rng);

    struct Case
    {
        const char* name;
        const std::vector<Vec4D>& points;
    };
    for (const Case& c : {Case{"ball", ball}, Case{"ellipsoid 1:1:1:100", ellipsoid}, Case{"box 100:1:1:1", box},
                          Case{"lattice", grid}})
    {
        SCOPED_TRACE(c.name);
        const QhullHull4D reference = QhullHull4DOf(c.points);
        ASSERT_TRUE(reference.ok);
        auto p = FromPoints(c.points);
        ASSERT_TRUE(p->CreateConvexHull());
        EXPECT_EQ(HullVertIndices(*p), reference.vertices);
        EXPECT_EQ(p->mNumCells, int(reference.facets.size()));
    }
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// Of points given twice, the copy given first is the vertex, in an input large enough to be added
// in an order of its own as in a small one.
TEST_F(ConvexHull4DTest, OfRepeatedPointsTheFirstGivenIsTheVertex)
{
    ScopedScriptedServices scripted;
    for (int size : {200, 5000})
    {
        SCOPED_TRACE(size);
        const std::vector<Vec4D> sphere = RandomSpherePoints(size, 31);
        // Copies of the first 50 before all of them, and of the next 50 after.
        std::vector<Vec4D> points(sphere.begin(), sphere.begin() + 50);
        points.insert(points.end(), sphere.begin(), sphere.end());
        points.insert(points.end(), sphere.begin() + 50, sphere.begin() + 100);
        std::vector<int> expected;
        for (int i = 0; i < 50; ++i)
            expected.push_back(i);
        for (int i = 100; i < 50 + size; ++i)
            expected.push_back(i);
        auto p = FromPoints(points);
        ASSERT_TRUE(p->CreateConvexHull());
        EXPECT_EQ(HullVertIndices(*p), expected);
        EXPECT_EQ(CountFlagged(*p, Polytope4D::kVertNotOnHull), 100);
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

// Points after a shell are mostly deep inside it and are passed over without a search; those
// between the shell and the ball the hull clears must still be looked at, and a hull stretched far
// from round has a small such ball off its centre.
TEST_F(ConvexHull4DTest, PointsAfterAShellKeepQhullsVerticesAndCells)
{
    ScopedScriptedServices scripted;
    struct Case
    {
        const char* name;
        Vec4D axes;
    };
    for (const Case& c : {Case{"round", {1, 1, 1, 1}}, Case{"ellipsoid 1:2:3:40", {1, 2, 3, 40}}})
    {
        SCOPED_TRACE(c.name);
        const Vec4D& a = c.axes;
        std::vector<Vec4D> points;
        for (const Vec4D& v : RandomSpherePoints(2000, 21))
            points.push_back({a.x * v.x, a.y * v.y, a.z * v.z, a.w * v.w});
        // Inside at every depth, from near the centre to just under the shell.
        std::mt19937 rng(22);
        std::uniform_real_distribution<double> depth(0.0, 0.999);
        for (const Vec4D& v : RandomSpherePoints(2000, 23))
        {
            const double s = depth(rng);
            points.push_back({s * a.x * v.x, s * a.y * v.y, s * a.z * v.z, s * a.w * v.w});
        }
        const QhullHull4D reference = QhullHull4DOf(points);
        ASSERT_TRUE(reference.ok);
        auto p = FromPoints(points);
        ASSERT_TRUE(p->CreateConvexHull());
        EXPECT_EQ(HullVertIndices(*p), reference.vertices);
        EXPECT_EQ(p->mNumCells, int(reference.facets.size()));
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(ConvexHull4DTest, StepPrismsHaveQhullsCountsAndTetrahedralCells)
{
    ScopedScriptedServices scripted;
    struct Case
    {
        int n, step, v, e, f, c;
    };
    const Case cases[] = {{7, 2, 7, 21, 28, 14}, {9, 2, 9, 36, 54, 27}, {13, 3, 13, 65, 104, 52}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.step);
        std::vector<Vec4D> points;
        for (int i = 0; i < c.n; ++i)
        {
            const double a = 2.0 * kPi * i / c.n, b = 2.0 * kPi * ((i * c.step) % c.n) / c.n;
            points.push_back({std::cos(a), std::sin(a), std::cos(b), std::sin(b)});
        }
        const QhullHull4D reference = QhullHull4DOf(points);
        ASSERT_TRUE(reference.ok);
        auto p = CreateStepPrism(c.n, 1, c.step);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->mNumVerts, c.v);
        EXPECT_EQ(p->mNumEdges, c.e);
        EXPECT_EQ(p->mNumFaces, c.f);
        EXPECT_EQ(p->mNumCells, c.c);
        EXPECT_EQ(p->mNumCells, int(reference.facets.size()));
        EXPECT_EQ(p->mNumVerts, int(reference.vertices.size()));
        for (Cell4D* cell = FirstCell(*p); cell; cell = Next(cell))
            EXPECT_EQ(cell->mNumFaces, 4);
    }
    EXPECT_EQ(CreateStepPrism(7, 1, 7), nullptr);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(ConvexHull4DTest, CancelGivesFalseAndNoFacesOrCells)
{
    ScopedScriptedServices scope;
    scope.services.cancelAtPump = 3;
    const ProgressClock previous = SetProgressClock(FakeProgressClock);
    auto p = FromPoints(RandomSpherePoints(200, 5));
    EXPECT_FALSE(p->CreateConvexHull());
    SetProgressClock(previous);
    EXPECT_EQ(p->mNumFaces, 0);
    EXPECT_EQ(p->mNumCells, 0);
    EXPECT_EQ(CountFlagged(*p, Polytope4D::kVertOnHull), 0);
    EXPECT_FALSE(InProgress());
    EXPECT_EQ(scope.services.waitCursorDepth, 0);
    EXPECT_GE(scope.services.progressOpened, 1);
    ASSERT_FALSE(scope.services.progressUpdates.empty());
    EXPECT_EQ(scope.services.progressUpdates.back().caption, "Creating 4D convex hull");
}
}  // namespace convex_hull_4d_test
