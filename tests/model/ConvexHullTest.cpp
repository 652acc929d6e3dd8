#include "HullChecks.h"
#include "SolidPoints.h"

#include "kernel/Palette.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/HullBuilder.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace convex_hull_test
{
namespace
{
using E = SimpleElem;
using P = SimplePoly;

std::vector<Vec3D> CubeCorners()
{
    return FindSolid(PlatonicAndArchimedeanSolids(), "cube").points;
}

// The 27 points of the 3 x 3 x 3 grid over the cube: corners, edge midpoints, face centres, centre.
std::vector<Vec3D> CubeGrid()
{
    std::vector<Vec3D> points;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                points.push_back({double(x), double(y), double(z)});
    return points;
}

bool IsCubeCorner(const Vec3D& p)
{
    return std::fabs(p.x) == 1 && std::fabs(p.y) == 1 && std::fabs(p.z) == 1;
}

// A closed model from face corner lists, each face in a colour of its own.
std::unique_ptr<SimplePoly> MakeModel(const std::vector<Vec3D>& verts, const std::vector<std::vector<int>>& faces)
{
    auto poly = MakeFacedPoly(verts, faces);
    for (int f = 0; f < poly->mNumFaces; ++f)
        poly->mFaces[f].mColor = poly->mFaces[f].mBackColor = 0x000010u * uint32_t(f + 1);
    return poly;
}

// The cube with its top face pushed in to a point below it: 4 triangles instead of the square.
std::unique_ptr<SimplePoly> MakeDentedCube()
{
    std::vector<Vec3D> verts = CubeCorners();
    verts.push_back({0, 0, 0.5});
    const int dent = int(verts.size()) - 1;
    std::vector<std::vector<int>> faces = CubeFaces(verts);
    const std::vector<int> top = faces[4];
    faces.erase(faces.begin() + 4);
    for (int k = 0; k < 4; ++k)
        faces.push_back({top[size_t(k)], top[size_t((k + 1) % 4)], dent});
    return MakeModel(verts, faces);
}

// Checks that every vertex's face list holds exactly the live faces it is a corner of, in face
// order, and that a vertex on no face is Temp; the truth is read off the faces' corner lists.
void ExpectFaceListsMatchCorners(const SimplePoly& poly)
{
    ASSERT_TRUE(poly.mFlags & P::kHasVertFaceLists);
    std::vector<std::vector<const SimpleElem*>> expected(size_t(poly.mNumVerts));
    for (int fi = 0; fi < poly.mNumFaces; ++fi)
    {
        const SimpleFace& f = poly.mFaces[fi];
        if (f.mFlags & E::kTemp)
            continue;
        for (int k = 0; k < f.mNum; ++k)
            expected[size_t(f.GetVert(k)->GetIndex())].push_back(&f);
    }
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        SCOPED_TRACE(i);
        const SimpleVert& v = poly.mVerts[i];
        const std::vector<const SimpleElem*> list(v.mList.get(), v.mList.get() + v.mNum);
        EXPECT_EQ(list, expected[size_t(i)]);
        EXPECT_EQ(v.mNum == 0, (v.mFlags & E::kTemp) != 0);
    }
}
}  // namespace

TEST(ConvexHullTest, HullsOfPointSets)
{
    const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    std::vector<Vec3D> nearDuplicate = CubeCorners();
    nearDuplicate.push_back({1 + 0.5 * kTol, 1 - 0.5 * kTol, 1});
    // A point on the line of the cube's edge x = y = 1, beyond its corner (1, 1, 1): that corner
    // ends straight between (1, 1, -1) and the new point, and the top splits into two triangles.
    std::vector<Vec3D> extended = CubeCorners();
    extended.push_back({1, 1, 3});
    // Two points inside each edge, four inside each face: runs of straight corners on the rings;
    // then the same moved at random by a tenth of the tolerance, as a model written out rounded.
    std::vector<Vec3D> lattice, noisyLattice;
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> noise(-0.1 * kTol, 0.1 * kTol);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 4; ++z)
            {
                lattice.push_back({double(x), double(y), double(z)});
                noisyLattice.push_back({x + noise(rng), y + noise(rng), z + noise(rng)});
            }

    struct HullCase
    {
        const char* name;
        std::vector<Vec3D> points;
        int v, e, f;
        int cornerSides;  // every face has this many corners; 0: mixed
    };
    const HullCase kCases[] = {
        {"tetrahedron", FindSolid(solids, "tetrahedron").points, 4, 6, 4, 3},
        {"cube corners", CubeCorners(), 8, 12, 6, 4},
        {"dodecahedron corners", FindSolid(solids, "dodecahedron").points, 20, 30, 12, 5},
        {"cube with edge midpoints, face centres and centre", CubeGrid(), 8, 12, 6, 4},
        {"cube with a point within the tolerance of a corner", nearDuplicate, 8, 12, 6, 4},
        {"cube with a point beyond a corner on an edge's line", extended, 8, 13, 7, 0},
        {"4 x 4 x 4 lattice", lattice, 8, 12, 6, 4},
        {"4 x 4 x 4 lattice moved within the tolerance", noisyLattice, 8, 12, 6, 4},
    };
    for (const HullCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto source = MakePointPoly(c.points);
        std::unique_ptr<SimplePoly> hull = CreateConvexHull(source.get(), 0);
        ASSERT_TRUE(hull);
        const HullShape shape = CheckSoundHull(*hull, &c.points, kTol);
        EXPECT_EQ(shape.v, c.v);
        EXPECT_EQ(shape.e, c.e);
        EXPECT_EQ(shape.f, c.f);
        ASSERT_EQ(hull->mNumVerts, int(c.points.size()));
        for (int i = 0; i < hull->mNumVerts; ++i)
            EXPECT_TRUE(Vec3Equal(hull->mVerts[i].mPos, c.points[size_t(i)], 0.0)) << "vertex " << i;
        for (int fi = 0; fi < hull->mNumFaces && c.cornerSides; ++fi)
            EXPECT_EQ(hull->mFaces[fi].mNum, c.cornerSides);
    }
}

TEST(ConvexHullTest, OnlyTheCornersStayAndTheEarlierOfTwoNearPointsWins)
{
    auto grid = MakePointPoly(CubeGrid());
    auto hull = CreateConvexHull(grid.get(), 0);
    ASSERT_TRUE(hull);
    for (int i = 0; i < hull->mNumVerts; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ((hull->mVerts[i].mFlags & E::kTemp) == 0, IsCubeCorner(hull->mVerts[i].mPos));
    }

    std::vector<Vec3D> points = CubeCorners();
    points.push_back({1 + 0.5 * kTol, 1, 1 - 0.5 * kTol});  // the later copy of corner (1, 1, 1)
    auto twice = MakePointPoly(points);
    hull = CreateConvexHull(twice.get(), 0);
    ASSERT_TRUE(hull);
    EXPECT_TRUE(hull->mVerts[8].mFlags & E::kTemp);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(hull->mVerts[i].mFlags & E::kTemp) << i;

    // The corner the line runs through is no corner any more.
    points = CubeCorners();
    points.push_back({1, 1, 3});
    auto extended = MakePointPoly(points);
    hull = CreateConvexHull(extended.get(), 0);
    ASSERT_TRUE(hull);
    for (int i = 0; i < hull->mNumVerts; ++i)
    {
        const Vec3D& p = hull->mVerts[i].mPos;
        EXPECT_EQ((hull->mVerts[i].mFlags & E::kTemp) != 0, p.x == 1 && p.y == 1 && p.z == 1) << i;
    }
}

// A few points round the x axis and a spike on it of two points closer than the tolerance as
// Vec3Equal rounds it, yet farther apart than the engine's duplicate test: x = 1 and 1.0000001
// differ by a hair over 1e-7. Both stay corners, often of one face, a triangle or larger.
std::vector<std::vector<Vec3D>> NearTwinSpikes()
{
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<std::vector<Vec3D>> clouds;
    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<Vec3D> c;
        for (int i = 0; i < 3 + trial % 5; ++i)
            c.push_back({0.3 * u(rng), u(rng), u(rng)});
        const bool one = trial % 2 != 0;
        const int side = (trial >> 1) % 4;
        const double y = 0.01 * u(rng), z = 0.01 * u(rng);
        c.push_back({one ? 1.0 : 0.3, y, z});
        c.push_back({one ? 1.0000001 : 0.3000001, y + (side & 1 ? 9e-8 : -9e-8), z + (side & 2 ? 9e-8 : -9e-8)});
        clouds.push_back(std::move(c));
    }
    return clouds;
}

TEST(ConvexHullTest, CornersNearerThanTheToleranceAreReportedAndCleanedAway)
{
    int nearInTriangle = 0, nearInLarger = 0, trial = 0;
    for (const std::vector<Vec3D>& points : NearTwinSpikes())
    {
        SCOPED_TRACE("cloud " + std::to_string(trial++));
        // The engine's report against its own faces.
        HullBuilder engine;
        ASSERT_TRUE(engine.Build(points, kTol));
        bool near = false;
        for (int f = 0; f < engine.NumFaces(); ++f)
        {
            const int* c = engine.FaceCorners(f);
            const int n = engine.NumFaceCorners(f);
            bool here = false;
            for (int k = 0; k < n; ++k)
                here = here || Vec3Equal(points[size_t(c[k])], points[size_t(c[(k + 1) % n])], kTol) ||
                       Vec3Equal(points[size_t(c[k])], points[size_t(c[(k + 2) % n])], kTol);
            near = near || here;
            nearInTriangle += here && n == 3 ? 1 : 0;
            nearInLarger += here && n > 3 ? 1 : 0;
        }
        EXPECT_EQ(engine.HasNearCorners(), near);

        // The model's faces keep no two such corners side by side, and still close up round
        // every point.
        auto source = MakePointPoly(points);
        auto hull = CreateConvexHull(source.get(), 0);
        ASSERT_TRUE(hull);
        CheckSoundHull(*hull, &points, kTol);
        for (int f = 0; f < hull->mNumFaces; ++f)
        {
            const SimpleFace& face = hull->mFaces[f];
            for (int k = 0; k < face.mNum && !(face.mFlags & E::kTemp); ++k)
                EXPECT_FALSE(Vec3Equal(face.GetVert(k)->mPos, face.GetVert((k + 1) % face.mNum)->mPos, kTol));
        }
    }
    // The clouds do reach both kinds of face.
    EXPECT_GT(nearInTriangle, 10);
    EXPECT_GT(nearInLarger, 10);
}

TEST(ConvexHullTest, NoSolidGivesNoHull)
{
    struct FlatCase
    {
        const char* name;
        std::vector<Vec3D> points;
    };
    const FlatCase kCases[] = {
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"four points in one plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
        {"a square grid", {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {0, 2, 1}}},
        {"a plane within the tolerance", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5 * kTol}, {3, 2, -0.5 * kTol}}},
        {"points on one line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {-3, -3, -3}, {0.5, 0.5, 0.5}}},
        {"one point many times", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3 + 0.5 * kTol}, {1, 2, 3}}},
    };
    for (const FlatCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto source = MakePointPoly(c.points);
        EXPECT_FALSE(CreateConvexHull(source.get(), 0));

        // The in-place form leaves the faces as they were.
        source->mFlags |= P::kMayGrow;
        source->GetFace(0)->SetNumVerts(3);
        const int faces = source->mNumFaces;
        EXPECT_FALSE(source->ComputeConvexHull(faces));
        EXPECT_EQ(source->mNumFaces, faces);
    }
    EXPECT_FALSE(CreateConvexHull(nullptr, 0));
}

TEST(ConvexHullTest, TempInfiniteAndMarkedVerticesTakeNoPart)
{
    std::vector<Vec3D> points = CubeCorners();
    points.push_back({10, 0, 0});  // left out by the caller
    points.push_back({0, 0, 1});   // a direction, not a point
    auto source = MakePointPoly(points);
    source->mVerts[8].mFlags |= E::kTemp;
    source->mVerts[9].mFlags |= E::kInf;
    auto hull = CreateConvexHull(source.get(), 0);
    ASSERT_TRUE(hull);
    HullShape shape = CheckSoundHull(*hull, nullptr, kTol);
    EXPECT_EQ(shape.v, 8);
    EXPECT_EQ(shape.f, 6);
    EXPECT_TRUE(hull->mVerts[8].mFlags & E::kTemp);
    EXPECT_TRUE(hull->mVerts[9].mFlags & E::kTemp);

    // In place, vertices with a scratch mark (done, edge type) are left out too, and end Temp.
    points.push_back({0, -7, 0});
    auto poly = MakePointPoly(points);
    poly->mVerts[8].mFlags |= E::kDone;
    poly->mVerts[9].mFlags |= E::kInf;
    poly->mVerts[10].mFlags |= E::kEdgeTypeMark;
    ASSERT_TRUE(poly->ComputeConvexHull(0));
    shape = CheckSoundHull(*poly, nullptr, kTol);
    EXPECT_EQ(shape.v, 8);
    EXPECT_EQ(shape.f, 6);
    for (int i = 8; i < 11; ++i)
        EXPECT_TRUE(poly->mVerts[i].mFlags & E::kTemp) << i;
    EXPECT_FALSE(poly->mVerts[8].mFlags & E::kDone);
}

TEST(ConvexHullTest, HullRecordTakesTheSourcesScaleAndFlags)
{
    auto source = MakePointPoly(CubeCorners());
    source->mScale = 3.5;
    source->mFlags |= P::kFrom4D;
    auto hull = CreateConvexHull(source.get(), 0);
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->mScale, 3.5);
    for (uint32_t flag : {P::kKeepRealSize, P::kFrom4D, P::kMayGrow, P::kConvex, P::kRadiallyConvex,
                          P::kNonSelfIntersecting})
        EXPECT_TRUE(hull->mFlags & flag) << std::hex << flag;
    EXPECT_FALSE(hull->mFlags & P::kKeepBaseColors);
    EXPECT_EQ(hull->mName, "Convex hull");
    for (int fi = 0; fi < hull->mNumFaces; ++fi)
    {
        // The cube's faces are its axis planes: the outward normal is the axis of the corners' shared
        // coordinate.
        const SimpleFace& f = hull->mFaces[fi];
        const Vec3D& n = f.mNormal;
        for (int k = 0; k < f.mNum; ++k)
            EXPECT_NEAR(Vec3Dot(n, f.GetVert(k)->mPos), 1.0, 1e-12);
        EXPECT_NEAR(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1.0, 1e-12);
    }
}

TEST(ConvexHullTest, InPlaceHullWritesFromTheGivenFace)
{
    auto poly = MakePointPoly(FindSolid(PlatonicAndArchimedeanSolids(), "octahedron").points);
    poly->mFlags |= P::kMayGrow;
    SimpleFace* kept = poly->GetFace(1);
    kept->SetNumVerts(3);
    kept->mColor = 0x123456;
    poly->mNumFaces = 2;
    ASSERT_TRUE(poly->ComputeConvexHull(2));
    EXPECT_EQ(poly->mNumFaces, 10);
    EXPECT_EQ(poly->mFaces[1].mColor, 0x123456u);
    EXPECT_EQ(poly->mFaces[1].mNum, 3);
    for (int fi = 2; fi < poly->mNumFaces; ++fi)
        EXPECT_EQ(poly->mFaces[fi].mNum, 3);
    for (int i = 0; i < poly->mNumVerts; ++i)
        EXPECT_FALSE(poly->mVerts[i].mFlags & (E::kTemp | E::kDone));
}

TEST(ConvexHullTest, HullVerticesKnowTheirFacesAndCanBeFoundByPosition)
{
    const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    std::vector<Vec3D> nearDuplicate = CubeCorners();
    nearDuplicate.push_back({1 + 0.5 * kTol, 1 - 0.5 * kTol, 1});
    struct ListCase
    {
        const char* name;
        std::vector<Vec3D> points;
        int facesAtCorner;
    };
    const ListCase kCases[] = {
        {"cube grid", CubeGrid(), 3},
        {"cube with a point within the tolerance of a corner", nearDuplicate, 3},
        {"icosahedron", FindSolid(solids, "icosahedron").points, 5},
        {"truncated octahedron", FindSolid(solids, "truncated octahedron").points, 3},
    };
    for (const ListCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto source = MakePointPoly(c.points);
        auto hull = CreateConvexHull(source.get(), 0);
        ASSERT_TRUE(hull);
        ExpectFaceListsMatchCorners(*hull);
        for (int i = 0; i < hull->mNumVerts; ++i)
        {
            const SimpleVert& v = hull->mVerts[i];
            if (!(v.mFlags & E::kTemp))
            {
                EXPECT_EQ(v.mNum, c.facesAtCorner) << i;
            }
            // Every vertex of the hull can be found where it stands; none is made.
            int next = hull->mNumVerts;
            EXPECT_EQ(hull->FindOrCreateVert(c.points[size_t(i)], next), &hull->mVerts[i]) << i;
            EXPECT_EQ(next, hull->mNumVerts);
        }

        // In place, the hull leaves the lists too.
        auto poly = MakePointPoly(c.points);
        ASSERT_TRUE(poly->ComputeConvexHull(0));
        ExpectFaceListsMatchCorners(*poly);
    }
}

TEST(ConvexHullTest, HullsWrittenAgainIntoOneModelStaySound)
{
    // The grid with corner (1, 1, 1) left out: the cube with that corner cut off through the
    // three edge midpoints next to it.
    auto poly = MakePointPoly(CubeGrid());
    ASSERT_TRUE(poly->ComputeConvexHull(0));
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        poly->mNumFaces = 0;
        for (int i = 0; i < poly->mNumVerts; ++i)
        {
            SimpleVert& v = poly->mVerts[i];
            v.mFlags &= ~E::kTemp;
            if (round != 1 && v.mPos.x == 1 && v.mPos.y == 1 && v.mPos.z == 1)
                v.mFlags |= E::kDone;
        }
        ASSERT_TRUE(poly->ComputeConvexHull(0));
        const HullShape shape = CheckSoundHull(*poly, nullptr, kTol);
        EXPECT_EQ(shape.v, round == 1 ? 8 : 10);
        EXPECT_EQ(shape.e, round == 1 ? 12 : 15);
        EXPECT_EQ(shape.f, round == 1 ? 6 : 7);
        ExpectFaceListsMatchCorners(*poly);
    }
    auto copy = SimplePoly::Clone(poly.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(CheckSoundHull(*copy, nullptr, kTol).f, 7);

    // Faces written after kept ones leave the old face lists behind: the next cleaning makes new.
    SimpleFace* kept = poly->GetFace(0);
    ASSERT_TRUE(kept);
    poly->mNumFaces = 1;
    for (int i = 0; i < poly->mNumVerts; ++i)
        poly->mVerts[i].mFlags &= ~E::kTemp;
    ASSERT_TRUE(poly->ComputeConvexHull(1));
    EXPECT_FALSE(poly->mFlags & P::kHasVertFaceLists);
    poly->CleanFaces();
    ExpectFaceListsMatchCorners(*poly);
}

TEST(ConvexHullTest, MarkingModeFindsTheFacesOnTheHull)
{
    // A convex model: every face lies on the hull.
    const std::vector<Vec3D> corners = CubeCorners();
    auto cube = MakeModel(corners, CubeFaces(corners));
    auto hull = CreateConvexHull(cube.get(), kHullMarkingMode);
    ASSERT_TRUE(hull);
    EXPECT_TRUE(cube->mFlags & P::kConvex);
    for (int fi = 0; fi < cube->mNumFaces; ++fi)
        EXPECT_TRUE(cube->mFaces[fi].mFlags & E::kHullMark) << fi;
    for (int i = 0; i < cube->mNumVerts; ++i)
        EXPECT_TRUE(cube->mVerts[i].mFlags & E::kHullMark) << i;
    for (int fi = 0; fi < hull->mNumFaces; ++fi)
        EXPECT_FALSE(hull->mFaces[fi].mFlags & E::kDone);

    // A dented model: its hull's top has no face behind it, so nothing is concluded.
    auto dented = MakeDentedCube();
    hull = CreateConvexHull(dented.get(), kHullMarkingMode);
    ASSERT_TRUE(hull);
    EXPECT_FALSE(dented->mFlags & P::kConvex);
    for (int fi = 0; fi < dented->mNumFaces; ++fi)
        EXPECT_EQ((dented->mFaces[fi].mFlags & E::kHullMark) != 0, dented->mFaces[fi].mNum == 4) << fi;
    for (int i = 0; i < dented->mNumVerts; ++i)
        EXPECT_FALSE(dented->mVerts[i].mFlags & E::kHullMark) << i;
}

TEST(ConvexHullTest, MarkingModeMatchesThroughCoincidentVertices)
{
    // Face 2 of the cube uses a second record at the place of one corner; the hull keeps only the
    // first record, and the ring of coincident vertices still leads to face 2.
    std::vector<Vec3D> verts = CubeCorners();
    const std::vector<std::vector<int>> faces = CubeFaces(verts);
    const int shared = faces[2][0];
    verts.push_back(verts[size_t(shared)]);
    std::vector<std::vector<int>> split = faces;
    split[2][0] = 8;
    auto cube = MakeModel(verts, split);
    cube->mVerts[shared].mNextCoincident = &cube->mVerts[8];
    cube->mVerts[8].mNextCoincident = &cube->mVerts[shared];

    auto hull = CreateConvexHull(cube.get(), kHullMarkingMode);
    ASSERT_TRUE(hull);
    EXPECT_TRUE(hull->mVerts[8].mFlags & E::kTemp);
    for (int fi = 0; fi < cube->mNumFaces; ++fi)
        EXPECT_TRUE(cube->mFaces[fi].mFlags & E::kHullMark) << fi;
    EXPECT_TRUE(cube->mFlags & P::kConvex);
}

// The command's hull: a cube given as a cloud with a corner twice and points inside, and as a
// model whose faces each have corner records of their own, in colours of their own. Either way
// the hull is the cube, and the faces of the second keep their colours.
TEST(ConvexHullTest, TheCommandsHullOfACloudOrOfFacesWithUnsharedCorners)
{
    std::vector<Vec3D> cloud = CubeCorners();
    cloud.push_back({cloud[3].x + 0.4 * kTol, cloud[3].y, cloud[3].z - 0.4 * kTol});
    for (const Vec3D& p : CubeGrid())
        if (!IsCubeCorner(p))
            cloud.push_back({0.9 * p.x, 0.5 * p.y, 0.7 * p.z});
    auto points = MakePointPoly(cloud);

    const std::vector<Vec3D> corners = CubeCorners();
    std::vector<Vec3D> verts;
    std::vector<std::vector<int>> faces;
    for (const std::vector<int>& face : CubeFaces(corners))
    {
        faces.emplace_back();
        for (int c : face)
        {
            faces.back().push_back(int(verts.size()));
            verts.push_back(corners[size_t(c)]);
        }
    }
    auto unshared = MakeModel(verts, faces);

    for (SimplePoly* model : {points.get(), unshared.get()})
    {
        const bool faced = model == unshared.get();
        SCOPED_TRACE(faced ? "faces with unshared corners" : "a cloud");
        std::unique_ptr<SimplePoly> hull = CreateConvexHullOfModel(*model);
        ASSERT_TRUE(hull);
        EXPECT_TRUE(hull->mFlags & P::kKeepOrientation);
        EXPECT_EQ(hull->mNumVerts, 8);
        for (int i = 0; i < hull->mNumVerts; ++i)
            EXPECT_TRUE(IsCubeCorner(hull->mVerts[i].mPos)) << i;
        ASSERT_EQ(hull->mNumFaces, 6);
        for (int f = 0; f < hull->mNumFaces; ++f)
        {
            const SimpleFace& h = hull->mFaces[f];
            EXPECT_EQ(h.mNum, 4);
            if (!faced)
                continue;
            // The model's face over this one, by its normal.
            const SimpleFace* behind = nullptr;
            for (int s = 0; s < model->mNumFaces; ++s)
                if (Vec3Equal(model->mFaces[s].mNormal, h.mNormal, 1e-9))
                    behind = &model->mFaces[s];
            ASSERT_TRUE(behind) << f;
            EXPECT_EQ(h.mColor, behind->mColor) << f;
        }
    }
}

TEST(ConvexHullTest, ColourModeKeepsSourceColoursAndTintsNewFaces)
{
    auto dented = MakeDentedCube();
    dented->mFaces[0].mBackColor = 0x00ff00;
    auto hull = CreateConvexHull(dented.get(), kHullColorMode);
    ASSERT_TRUE(hull);
    EXPECT_TRUE(hull->mFlags & P::kKeepBaseColors);
    EXPECT_FALSE(dented->mFlags & P::kConvex);

    // The source's square faces carry their own colours; the hull's faces over them take them.
    GrowableArray<ColorRGB> used;
    used.Reserve(16);
    int fresh = -1;
    for (int fi = 0; fi < hull->mNumFaces; ++fi)
    {
        const SimpleFace& h = hull->mFaces[fi];
        EXPECT_FALSE(h.mFlags & E::kDone);
        const SimpleFace* behind = nullptr;
        for (int s = 0; s < dented->mNumFaces; ++s)
        {
            const SimpleFace& u = dented->mFaces[s];
            if (u.mNum == 4 && Vec3Equal(u.mNormal, h.mNormal, 1e-9))
                behind = &u;
        }
        if (behind)
        {
            EXPECT_EQ(h.mColor, behind->mColor);
            EXPECT_EQ(h.mBackColor, behind->mBackColor);
            ColorRGB c;
            ColorFromRGB(c, behind->mColor);
            used.Add(c);
            ColorFromRGB(c, behind->mBackColor);
            used.Add(c);
        }
        else
        {
            EXPECT_EQ(fresh, -1) << "one face has nothing behind it";
            fresh = fi;
        }
    }
    ASSERT_GE(fresh, 0);

    // The new colour is 70 % dark grey and 30 % a palette colour that no kept face uses.
    const SimpleFace& top = hull->mFaces[fresh];
    EXPECT_EQ(top.mColor, top.mBackColor);
    ColorRGB got;
    ColorFromRGB(got, top.mColor);
    bool found = false;
    for (int i = 0; i < kPaletteSize && !found; ++i)
    {
        ColorRGB p;
        ColorFromRGB(p, PaletteEntry(i));
        const float mixed[3] = {0.7f * 0.2509804f + 0.3f * p.r, 0.7f * 0.2509804f + 0.3f * p.g,
                                0.7f * 0.2509804f + 0.3f * p.b};
        if (std::fabs(mixed[0] - got.r) <= 1.0f / 255 && std::fabs(mixed[1] - got.g) <= 1.0f / 255 &&
            std::fabs(mixed[2] - got.b) <= 1.0f / 255)
        {
            bool taken = false;
            for (const ColorRGB& u : used)
                taken = taken || ColorSame(u, p);
            found = !taken;
        }
    }
    EXPECT_TRUE(found) << std::hex << top.mColor;
}

TEST(ConvexHullTest, CornersOnlyHullHasNoRecordsForInnerPoints)
{
    // The grid's corners come 1st, 3rd, 7th, 9th, 19th, 21st, 25th and 27th: the hull keeps them in
    // that order, and nothing else.
    const std::vector<Vec3D> grid = CubeGrid();
    auto source = MakePointPoly(grid);
    auto hull = CreateConvexHull(source.get(), kHullCornersOnly);
    ASSERT_TRUE(hull);
    ASSERT_EQ(hull->mNumVerts, 8);
    std::vector<Vec3D> corners;
    for (const Vec3D& p : grid)
        if (IsCubeCorner(p))
            corners.push_back(p);
    for (int i = 0; i < hull->mNumVerts; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Vec3Equal(hull->mVerts[i].mPos, corners[size_t(i)], 0.0));
        int next = hull->mNumVerts;
        EXPECT_EQ(hull->FindOrCreateVert(corners[size_t(i)], next), &hull->mVerts[i]);
    }
    const HullShape shape = CheckSoundHull(*hull, &grid, kTol);
    EXPECT_EQ(shape.v, 8);
    EXPECT_EQ(shape.e, 12);
    EXPECT_EQ(shape.f, 6);
    ExpectFaceListsMatchCorners(*hull);

    // Colours still come from the source faces behind: through the source's numbering, which an
    // inner point ahead of the corners shifts.
    auto dented = MakeDentedCube();
    std::vector<Vec3D> verts{{0, 0, 0}};
    for (int i = 0; i < dented->mNumVerts; ++i)
        verts.push_back(dented->mVerts[i].mPos);
    std::vector<std::vector<int>> faces;
    for (int f = 0; f < dented->mNumFaces; ++f)
    {
        faces.emplace_back();
        for (int k = 0; k < dented->mFaces[f].mNum; ++k)
            faces.back().push_back(dented->mFaces[f].GetVert(k)->GetIndex() + 1);
    }
    auto shifted = MakeModel(verts, faces);
    hull = CreateConvexHull(shifted.get(), kHullColorMode | kHullCornersOnly);
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->mNumVerts, 8);
    int withoutFaceBehind = 0;
    for (int fi = 0; fi < hull->mNumFaces; ++fi)
    {
        const SimpleFace& h = hull->mFaces[fi];
        const SimpleFace* behind = nullptr;
        for (int s = 0; s < shifted->mNumFaces; ++s)
        {
            const SimpleFace& u = shifted->mFaces[s];
            if (u.mNum == 4 && Vec3Equal(u.mNormal, h.mNormal, 1e-9))
                behind = &u;
        }
        if (behind)
            EXPECT_EQ(h.mColor, behind->mColor) << fi;
        else
            ++withoutFaceBehind;
    }
    EXPECT_EQ(withoutFaceBehind, 1);
}

// Most points of a big cloud are found inside early and take no further part: near copies among
// the rest are still settled in the points' order.
TEST(ConvexHullTest, AmongManyInnerPointsTheEarlierOfTwoNearCornersWins)
{
    std::vector<Vec3D> points;
    const Vec3D early{2 + 0.5 * kTol, 2 + 0.5 * kTol, 2 - 0.5 * kTol};  // before the corner (2, 2, 2)
    points.push_back(early);
    for (const Vec3D& p : BallPoints(6000, 1.0, 4u, 3u))
        points.push_back(p);
    std::vector<Vec3D> corners = CubeCorners();
    for (Vec3D& c : corners)
        Vec3Scale(c, c, 2.0);
    for (const Vec3D& c : corners)
        points.push_back(c);
    for (const Vec3D& c : corners)  // later copies, a little farther out
        points.push_back({c.x * (1 + 0.2 * kTol), c.y * (1 + 0.2 * kTol), c.z * (1 + 0.2 * kTol)});

    auto source = MakePointPoly(points);
    auto hull = CreateConvexHull(source.get(), kHullCornersOnly);
    ASSERT_TRUE(hull);
    const HullShape shape = CheckSoundHull(*hull, &points, 2 * kTol);
    EXPECT_EQ(shape.v, 8);
    EXPECT_EQ(shape.e, 12);
    EXPECT_EQ(shape.f, 6);
    ASSERT_EQ(hull->mNumVerts, 8);
    EXPECT_TRUE(Vec3Equal(hull->mVerts[0].mPos, early, 0.0));
    for (int i = 1; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        const Vec3D& p = hull->mVerts[i].mPos;
        EXPECT_TRUE(std::fabs(p.x) == 2 && std::fabs(p.y) == 2 && std::fabs(p.z) == 2);
        EXPECT_FALSE(p.x == 2 && p.y == 2 && p.z == 2);
    }
}

// Corners among many inner points: each hull vertex is the source's corner of the same rank, with
// what it carried, and the points left out stay out wherever they lie.
TEST(ConvexHullTest, ACornersOnlyHullKeepsTheCornersInOrderWithTheirHeaders)
{
    std::vector<Vec3D> points = BallPoints(6000, 1.0, 6u, 5u);
    // The corners of the cube (+-2)^3, and far points the hull must not take.
    std::vector<Vec3D> corners = CubeCorners();
    const int cornerAt[8] = {17, 1000, 1001, 2047, 3000, 4096, 5000, 5999};
    for (int k = 0; k < 8; ++k)
        Vec3Scale(points[size_t(cornerAt[k])], corners[size_t(k)], 2.0);
    const int leftOutAt[4] = {5, 1500, 3500, 5998};
    const uint32_t leftOutBy[4] = {E::kTemp, E::kDone, E::kInf, E::kTemp};
    for (int k = 0; k < 4; ++k)
        points[size_t(leftOutAt[k])] = {50.0 * (k + 1), 0, 0};
    auto source = MakePointPoly(points);
    for (int k = 0; k < 4; ++k)
        source->mVerts[leftOutAt[k]].mFlags |= leftOutBy[k];
    for (int k = 0; k < 8; ++k)
    {
        SimpleVert& v = source->mVerts[cornerAt[k]];
        v.mColor = 0x010101u * uint32_t(k + 1);
        v.mOpacity = 0.5f;
        v.mSizeFactor = k;
        if (k % 2)
            v.mFlags |= E::kHidden;
        if (k == 3 || k == 6)
            v.SetText(("corner " + std::to_string(k)).c_str());
    }

    auto hull = CreateConvexHull(source.get(), kHullCornersOnly);
    ASSERT_TRUE(hull);
    ASSERT_EQ(hull->mNumVerts, 8);
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE(k);
        const SimpleVert& v = hull->mVerts[k];
        EXPECT_EQ(v.mPos.x, 2 * corners[size_t(k)].x);
        EXPECT_EQ(v.mPos.y, 2 * corners[size_t(k)].y);
        EXPECT_EQ(v.mPos.z, 2 * corners[size_t(k)].z);
        EXPECT_EQ(v.mColor, 0x010101u * uint32_t(k + 1));
        EXPECT_EQ(v.mOpacity, 0.5f);
        EXPECT_EQ(v.mSizeFactor, k);
        EXPECT_EQ((v.mFlags & E::kHidden) != 0, k % 2 == 1);
        EXPECT_FALSE(v.mFlags & (E::kTemp | E::kDone));
        EXPECT_EQ(v.mText, k == 3 || k == 6 ? "corner " + std::to_string(k) : "");
        EXPECT_EQ(v.mOwner, hull.get());
    }
    std::vector<Vec3D> usable = points;
    for (int k = 3; k >= 0; --k)
        usable.erase(usable.begin() + leftOutAt[k]);
    const HullShape shape = CheckSoundHull(*hull, &usable, kTol);
    EXPECT_EQ(shape.v, 8);
    EXPECT_EQ(shape.e, 12);
    EXPECT_EQ(shape.f, 6);
    ExpectFaceListsMatchCorners(*hull);
}

// A big model's vertices are read in runs on several threads: the usable ones still come in order,
// each with its index, wherever the ones left out lie.
TEST(ConvexHullTest, HullPointsOfABigModelComeInTheVerticesOrder)
{
    const int n = 140001;
    SimplePoly model(n, 0);
    for (int i = 0; i < n; ++i)
        model.mVerts[i].mPos = {double(i), 0.5 * i, -double(i)};
    const int leftOutAt[6] = {0, 1, 65535, 65536, 100000, n - 1};
    for (int i : leftOutAt)
        model.mVerts[i].mFlags |= (i % 2) ? E::kTemp : E::kInf;
    model.mVerts[7].mFlags |= E::kHidden;  // not asked about: stays in
    LargeVector<Vec3D> points;
    UninitLargeVector<int> vertOf;
    SimplePoly::CollectHullPoints(model, E::kTemp | E::kInf, points, vertOf);
    ASSERT_EQ(points.size(), size_t(n - 6));
    ASSERT_EQ(vertOf.size(), points.size());
    int wrong = 0;
    int expect = 0;
    for (size_t p = 0; p < points.size(); ++p, ++expect)
    {
        while (std::find(std::begin(leftOutAt), std::end(leftOutAt), expect) != std::end(leftOutAt))
            ++expect;
        wrong += vertOf[p] != expect || points[p].x != double(expect) || points[p].z != -double(expect);
    }
    EXPECT_EQ(wrong, 0);
}

// Once the triangles are done the engine bounds the faces and corners to come: by the triangles,
// and by the corners of a closed surface of that many triangles. The bounds are those of the
// triangulated hull, whatever merges afterwards.
TEST(ConvexHullTest, TheEngineBoundsTheFacesAndCornersBeforeMergingThem)
{
    struct Case
    {
        const char* name;
        std::vector<Vec3D> points;
        size_t triangles, corners;  // of the triangulated hull
        int faces;                  // after merging
    };
    const std::vector<Vec3D> sphere = SpherePoints(1000, 1.0, 3u);
    const Case cases[] = {
        {"octahedron", FindSolid(PlatonicAndArchimedeanSolids(), "octahedron").points, 8, 6, 8},
        {"cube grid", CubeGrid(), 12, 8, 6},  // the points off the corners lie on the faces
        {"sphere", sphere, 2 * sphere.size() - 4, sphere.size(), int(2 * sphere.size() - 4)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        size_t maxFaces = 0, maxCorners = 0;
        int reports = 0;
        HullBuilder hull;
        ASSERT_TRUE(hull.Build(c.points, kTol, [&](size_t faces, size_t corners) {
            maxFaces = faces;
            maxCorners = corners;
            ++reports;
        }));
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(maxFaces, c.triangles);
        EXPECT_EQ(maxCorners, c.corners);
        EXPECT_EQ(hull.NumFaces(), c.faces);
        size_t corners = 0;
        for (size_t p = 0; p < c.points.size(); ++p)
            corners += hull.IsCorner(int(p));
        EXPECT_LE(corners, maxCorners);
    }
}

// A hull big enough that its records are made ahead, while the engine merges, in blocks sized by
// the engine's bounds: every point of a sphere is a corner, the faces are at most the 2n - 4
// triangles, and with the source's numbering the vertex records are as many as the source's.
TEST(ConvexHullTest, AHullWhoseRecordsAreMadeAheadIsSound)
{
    const int n = 30000;
    std::vector<Vec3D> points = SpherePoints(n, 1.0, 11u);
    points.push_back({0.0, 0.0, 0.0});
    points.push_back({0.1, -0.2, 0.3});
    SimplePoly source(int(points.size()), 0);
    for (size_t i = 0; i < points.size(); ++i)
        source.mVerts[int(i)].mPos = points[i];
    for (int mode : {kHullCornersOnly, 0})
    {
        SCOPED_TRACE(mode);
        std::unique_ptr<SimplePoly> hull = CreateConvexHull(&source, mode);
        ASSERT_TRUE(hull);
        EXPECT_EQ(hull->mNumVerts, mode == 0 ? n + 2 : n);
        const int faces = hull->mNumFaces;
        EXPECT_LE(faces, 2 * n - 4);
        EXPECT_GT(faces, n);
        int wrongOwner = 0, corners = 0, liveVerts = 0;
        for (int i = 0; i < hull->mNumVerts; ++i)
        {
            wrongOwner += hull->mVerts[i].mOwner != hull.get();
            liveVerts += !(hull->mVerts[i].mFlags & E::kTemp);
        }
        for (int f = 0; f < faces; ++f)
        {
            wrongOwner += hull->mFaces[f].mOwner != hull.get() || (hull->mFaces[f].mFlags & E::kTemp);
            corners += hull->mFaces[f].mNum;
        }
        EXPECT_EQ(wrongOwner, 0);
        EXPECT_EQ(liveVerts, n);
        // Each edge is two corners; by Euler's formula there are V + F - 2 of them.
        EXPECT_EQ(corners, 2 * (n + faces - 2));
        ExpectFaceListsMatchCorners(*hull);
        if (mode == 0)
        {
            EXPECT_TRUE(hull->mVerts[n].mFlags & E::kTemp);
            EXPECT_TRUE(hull->mVerts[n + 1].mFlags & E::kTemp);
        }
    }
}

// Enough corners that the face lists are sorted in buckets of vertices, with points inside spread
// among them: a hull vertex then stands at another place than its point, and a bucket of vertices
// covers points of two. Whether the hull keeps the numbering, has the corners alone or is made in
// place with a few vertices barred, every vertex lists exactly its faces, in order.
TEST(ConvexHullTest, ManyCornersAmongInnerPointsListTheirFacesInOrder)
{
    const int numCorners = 20000;
    const std::vector<Vec3D> sphere = SpherePoints(numCorners, 1.0, 5u);
    std::vector<Vec3D> points;
    std::vector<bool> inner;
    for (int i = 0; i < numCorners; ++i)
    {
        points.push_back(sphere[size_t(i)]);
        inner.push_back(false);
        if (i % 7 == 3)
        {
            points.push_back({0.5 * sphere[size_t(i)].x, 0.5 * sphere[size_t(i)].y, 0.5 * sphere[size_t(i)].z});
            inner.push_back(true);
        }
    }
    auto source = MakePointPoly(points);
    for (int mode : {0, kHullCornersOnly})
    {
        SCOPED_TRACE(mode);
        std::unique_ptr<SimplePoly> hull = CreateConvexHull(source.get(), mode);
        ASSERT_TRUE(hull);
        EXPECT_EQ(hull->mNumVerts, mode == 0 ? int(points.size()) : numCorners);
        ExpectFaceListsMatchCorners(*hull);
    }

    // In place with every tenth point barred: the sphere points left are the corners, and the
    // rest are Temp without faces.
    auto poly = MakePointPoly(points);
    int corners = 0;
    for (int i = 0; i < poly->mNumVerts; ++i)
    {
        if (i % 10 == 0)
            poly->mVerts[i].mFlags |= E::kDone;
        else
            corners += inner[size_t(i)] ? 0 : 1;
    }
    ASSERT_TRUE(poly->ComputeConvexHull(0));
    ExpectFaceListsMatchCorners(*poly);
    int live = 0;
    for (int i = 0; i < poly->mNumVerts; ++i)
        live += !(poly->mVerts[i].mFlags & E::kTemp);
    EXPECT_EQ(live, corners);
}

// Enough points for the engine to work in space order, making triangles and polygons side by side:
// a prism over a 64-gon whose top is a dome of points on the sphere through its upper rim. Every
// point is a corner; the bottom is one 64-gon and each side one rectangle, corners in their order
// counter-clockwise seen from outside; every other face lies under the dome.
TEST(ConvexHullTest, AHullOfTrianglesAndPolygonsKeepsEachPolygonWhole)
{
    constexpr int kSides = 64, kDome = 5000;
    const double pi = std::acos(-1.0);
    std::vector<Vec3D> points;
    for (int k = 0; k < kSides; ++k)
        points.push_back({std::cos(2 * pi * k / kSides), std::sin(2 * pi * k / kSides), -1.0});
    for (int k = 0; k < kSides; ++k)
        points.push_back({std::cos(2 * pi * k / kSides), std::sin(2 * pi * k / kSides), 1.0});
    // Well inside the rim, so that no dome point leans out past a side's plane.
    for (const Vec3D& p : SpherePoints(8 * kDome, 1.0, 21u))
    {
        if (p.z > 0.44 && int(points.size()) < 2 * kSides + kDome)
            points.push_back({p.x, p.y, p.z + 1.0});
    }
    ASSERT_EQ(int(points.size()), 2 * kSides + kDome);
    // Shuffled, so that the two kinds of face are found and numbered among each other.
    std::vector<int> at(points.size());
    for (size_t i = 0; i < at.size(); ++i)
        at[i] = int(i);
    std::shuffle(at.begin(), at.end(), std::mt19937(4u));
    std::vector<Vec3D> input(points.size());
    for (size_t i = 0; i < at.size(); ++i)
        input[size_t(at[i])] = points[i];
    const auto bottom = [&](int k) { return at[size_t((k + kSides) % kSides)]; };
    const auto top = [&](int k) { return at[size_t(kSides + (k + kSides) % kSides)]; };

    HullBuilder hull;
    ASSERT_TRUE(hull.Build(input, kTol));
    int corners = 0;
    for (size_t i = 0; i < input.size(); ++i)
        corners += hull.IsCorner(int(i));
    EXPECT_EQ(corners, int(input.size()));
    // Each face's corners turned to start at their least index, to compare with the truth's.
    const auto turned = [](std::vector<int> c) {
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        return c;
    };
    std::vector<int> sides(kSides, 0);
    int bottoms = 0, domeFaces = 0, wrong = 0;
    for (int f = 0; f < hull.NumFaces(); ++f)
    {
        const std::vector<int> c = turned({hull.FaceCorners(f), hull.FaceCorners(f) + hull.NumFaceCorners(f)});
        const bool onBottom = std::any_of(c.begin(), c.end(), [&](int v) {
            return input[size_t(v)].z == -1.0;
        });
        if (!onBottom)
        {
            ++domeFaces;
            continue;
        }
        if (int(c.size()) == kSides)
        {
            std::vector<int> expected;
            for (int k = 0; k < kSides; ++k)
                expected.push_back(bottom(-k));
            wrong += c != turned(expected);
            ++bottoms;
            continue;
        }
        // The side from corner k to k + 1, found by its bottom corner with the least angle.
        int k = 0;
        while (k < kSides && !(c.size() == 4 && std::count(c.begin(), c.end(), bottom(k)) &&
                               std::count(c.begin(), c.end(), bottom(k + 1))))
            ++k;
        if (k == kSides)
        {
            ++wrong;
            continue;
        }
        wrong += c != turned({bottom(k), bottom(k + 1), top(k + 1), top(k)});
        ++sides[size_t(k)];
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(bottoms, 1);
    EXPECT_EQ(std::count(sides.begin(), sides.end(), 1), kSides);
    // Euler's formula over the dome's faces: at least the triangles of its points and rim, fewer
    // only where neighbours lie in one plane.
    EXPECT_GT(domeFaces, kDome);
    EXPECT_LE(domeFaces, kSides + 2 * kDome - 2);

    auto model = CreateConvexHull(MakePointPoly(input).get(), kHullCornersOnly);
    ASSERT_TRUE(model);
    const HullShape shape = CheckSoundHull(*model, &input, kTol);
    EXPECT_EQ(shape.v, int(input.size()));
    EXPECT_EQ(shape.f, hull.NumFaces());
}

TEST(ConvexHullTest, AddDistinctColorFindsOrAppendsWithinItsCapacity)
{
    ScopedScriptedServices scripted;
    GrowableArray<ColorRGB> list;
    list.Reserve(2);
    const ColorRGB red{1, 0, 0}, nearRed{1, 1.0f / 1024, 0}, blue{0, 0, 1}, green{0, 1, 0};
    EXPECT_EQ(AddDistinctColor(list, red), 0);
    EXPECT_EQ(AddDistinctColor(list, nearRed), 0);  // within 1/512 in every channel
    EXPECT_EQ(AddDistinctColor(list, blue), 1);
    EXPECT_EQ(list.count, 2u);
    EXPECT_EQ(AddDistinctColor(list, blue), 1);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    EXPECT_EQ(AddDistinctColor(list, green), -1);
    EXPECT_EQ(list.count, 2u);
    ASSERT_EQ(scripted.services.CountCalls("MessageBox"), 1);
    EXPECT_NE(scripted.services.LastCall("MessageBox")->text.find("Too many colors!"), std::string::npos);
}

// The hull of many points takes seconds: inside an operation it keeps the progress window answered,
// and a Cancel there ends it with no hull and nothing said.
TEST(ConvexHull, AHullOfManyPointsAnswersTheProgressWindowAndStopsAtItsCancel)
{
    const std::vector<Vec3D> sphere = SpherePoints(20000, 1.0, 7u);
    SimplePoly points(int(sphere.size()), 0);
    for (size_t i = 0; i < sphere.size(); ++i)
        points.mVerts[int(i)].SetPos(sphere[i]);
    static int64_t now = 0;
    const ProgressClock previous = SetProgressClock([] { return now += 2000; });
    int pumpsOfAWholeHull = 0;
    {
        ScopedScriptedServices scripted;
        ProgressScope progress;
        ShowProgress(0.0);  // the window opens
        const int before = scripted.services.progressPumps;
        std::unique_ptr<SimplePoly> hull = CreateConvexHull(&points, 0);
        ASSERT_TRUE(hull);
        pumpsOfAWholeHull = scripted.services.progressPumps - before;
    }
    EXPECT_GT(pumpsOfAWholeHull, 10);
    {
        ScopedScriptedServices scripted;
        ProgressScope progress;
        ShowProgress(0.0);
        scripted.services.cancelAtPump = scripted.services.progressPumps + 3;
        EXPECT_FALSE(CreateConvexHull(&points, 0));
        EXPECT_FALSE(InProgress());
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    }
    SetProgressClock(previous);
}
// The whole road to a model, the solid's corners spread among thousands of inner points and far
// points that their flags leave out: the model is the solid, corners in their order, with its group.
TEST(ConvexHullTest, TheModelOfTheHullOfASolidsCornersAmongManyPointsIsThatSolid)
{
    struct Case
    {
        const char* name;
        int order;  // of the full symmetry group
    };
    const Case cases[] = {{"cube", 48}, {"octahedron", 48}, {"icosahedron", 120}};
    const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    // A new model sets the measurement scale; the tests after this one expect it as it was.
    struct UnitsGuard
    {
        UnitSettings saved = GetUnitSettings();
        ~UnitsGuard() { GetUnitSettings() = saved; }
    } units;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const KnownSolid& solid = FindSolid(solids, c.name);
        std::vector<Vec3D> points = BallPoints(6000, 0.5, 9u, 10u);
        std::vector<Vec3D> corners;
        for (const Vec3D& p : solid.points)
        {
            Vec3D q;
            Vec3Scale(q, p, 2.0 / Vec3Length(p));  // every corner 2 from the centre
            corners.push_back(q);
            points[7 * corners.size() + 23] = q;  // several within 64 points, across a multiple of 64
        }
        const int leftOutAt[3] = {52, 2500, 5900};
        const uint32_t leftOutBy[3] = {E::kTemp, E::kInf, E::kDone};
        for (int k = 0; k < 3; ++k)
            points[size_t(leftOutAt[k])] = {40.0 * (k + 1), -30.0, 20.0};
        auto source = MakePointPoly(points);
        for (int k = 0; k < 3; ++k)
            source->mVerts[leftOutAt[k]].mFlags |= leftOutBy[k];

        std::unique_ptr<SimplePoly> hull = CreateConvexHullOfModel(*source);
        ASSERT_TRUE(hull);
        ASSERT_EQ(hull->mNumVerts, solid.v);
        for (int k = 0; k < hull->mNumVerts; ++k)
            EXPECT_TRUE(Vec3Equal(hull->mVerts[k].mPos, corners[size_t(k)], 0.0)) << k;
        ScopedScriptedServices scripted;
        Poly poly;
        ASSERT_TRUE(CreatePoly(hull.get(), &poly, false, false));
        EXPECT_EQ(poly.mVerts.mCount, solid.v);
        EXPECT_EQ(poly.mNumEdges, solid.e);
        EXPECT_EQ(poly.mFaces.mCount, solid.f);
        const SymGroup* group = poly.GetSymGroup();
        ASSERT_TRUE(group);
        EXPECT_EQ(group->mOrder * (group->mReflection == SymGroup::kChiral ? 1 : 2), c.order);
    }
}
}  // namespace convex_hull_test
