#include "SolidModels.h"
#include "SolidPoints.h"
#include "kernel/Tolerance.h"
#include "model/ConvexHull.h"
#include "model/RotationAxisTester.h"
#include "model/SimplePoly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rotation_axis_tester_test
{
namespace
{
using E = SimpleElem;

std::unique_ptr<SimplePoly> Solid(const std::string& name)
{
    static const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    auto poly = MakeModel(ConvexSolid(FindSolid(solids, name).points));
    poly->CreateVertexFaceLists(true);
    poly->ResetTypeIds();
    return poly;
}

const SimpleFace* FaceWithNormal(const SimplePoly& poly, const Vec3D& n)
{
    for (int i = 0; i < poly.mNumFaces; ++i)
    {
        if (Vec3Equal(poly.mFaces[i].mNormal, n, kTol))
            return &poly.mFaces[i];
    }
    return nullptr;
}

// Every element of a model grouped by type id, each id checked against its ring.
std::map<int, std::set<int>> TypesOf(const SimplePoly& poly, bool faces)
{
    std::map<int, std::set<int>> types;
    const int n = faces ? poly.mNumFaces : poly.mNumVerts;
    for (int i = 0; i < n; ++i)
    {
        const SimpleElem* e = faces ? static_cast<const SimpleElem*>(&poly.mFaces[i]) : &poly.mVerts[i];
        types[e->mId].insert(i);
        int ring = 0;
        const SimpleElem* r = e;
        do
        {
            EXPECT_EQ(r->mId, e->mId);
            r = r->mNextOfType;
        } while (r != e && ++ring < 1000);
    }
    return types;
}

// The geodesic sphere of the frequency over the icosahedron, ready for turn tests.
std::unique_ptr<SimplePoly> Geodesic(int frequency)
{
    auto sphere = SimplePoly::Subdivide(*Solid("icosahedron"), SimplePoly::kGeodesic, frequency);
    if (!sphere)
        return nullptr;
    sphere->SetNormals(true);
    sphere->CreateVertexFaceLists(true);
    sphere->ResetTypeIds();
    return sphere;
}

// The pyramid of apex (0, 0, 1) on a regular polygon of the given sides.
std::unique_ptr<SimplePoly> Pyramid(int sides)
{
    std::vector<Vec3D> points = {{0.0, 0.0, 1.0}};
    for (int i = 0; i < sides; ++i)
    {
        const double a = 2.0 * 3.14159265358979323846 * i / sides;
        points.push_back({std::cos(a), std::sin(a), -0.5});
    }
    auto model = MakeModel(ConvexSolid(points));
    model->CreateVertexFaceLists(true);
    model->ResetTypeIds();
    return model;
}

// The model's vertex that lies along dir, or null.
SimpleVert* VertAlong(SimplePoly& poly, const Vec3D& dir)
{
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        if (Vec3Dot(poly.mVerts[i].mPos, dir) > 0.0 && Vec3Parallel(poly.mVerts[i].mPos, dir, 1e-9))
            return &poly.mVerts[i];
    }
    return nullptr;
}

// The cube with its top face given twice (two faces in one place), or cut in two triangles.
std::unique_ptr<SimplePoly> CubeWithTop(bool split)
{
    const auto cube = Solid("cube");
    const SimplePoly& poly = *cube;
    const Vec3D normal{0, 0, 1};
    FacedSolid out;
    for (int i = 0; i < poly.mNumVerts; ++i)
        out.verts.push_back(poly.mVerts[i].mPos);
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        std::vector<int> corners;
        for (int k = 0; k < poly.mFaces[f].mNum; ++k)
            corners.push_back(poly.mFaces[f].GetVert(k)->GetIndex());
        if (!Vec3Equal(poly.mFaces[f].mNormal, normal, kTol))
            out.faces.push_back(corners);
        else if (split)
        {
            out.faces.push_back({corners[0], corners[1], corners[2]});
            out.faces.push_back({corners[0], corners[2], corners[3]});
        }
        else
        {
            out.faces.push_back(corners);
            out.faces.push_back(corners);
        }
    }
    auto model = MakeModel(out);
    model->CreateVertexFaceLists(true);
    model->ResetTypeIds();
    return model;
}

bool AnyMarks(const SimplePoly& poly)
{
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        if (poly.mVerts[i].mFlags & (E::kDone | E::kEdgeTypeMark))
            return true;
    }
    for (int i = 0; i < poly.mNumFaces; ++i)
    {
        if (poly.mFaces[i].mFlags & (E::kDone | E::kEdgeTypeMark))
            return true;
    }
    return false;
}
}  // namespace

TEST(RotationAxisTesterTest, HexagonAtOrderThreeSeedsItsAlternateCorners)
{
    auto model = Solid("truncated tetrahedron");
    auto hull = CreateConvexHull(model.get(), kHullMarkingMode);
    ASSERT_TRUE(hull);
    const SimpleFace* hexagon = nullptr;
    for (int i = 0; i < hull->mNumFaces && !hexagon; ++i)
        hexagon = hull->mFaces[i].mNum == 6 ? &hull->mFaces[i] : nullptr;
    ASSERT_NE(hexagon, nullptr);

    RotationAxisTester tester(*model, 6);
    Mat3 turn;
    EXPECT_FALSE(tester.TestRotation(hexagon, nullptr, -1, hexagon->mNormal, turn, 6, 6));
    model->ClearFlags(E::kDone);
    ASSERT_TRUE(tester.TestRotation(hexagon, nullptr, -1, hexagon->mNormal, turn, 6, 3));
    model->ClearFlags(E::kDone);

    const auto& work = tester.Work();
    ASSERT_EQ(tester.Count(), 12);
    auto corner = [&](int k) { return &model->mVerts[hexagon->GetVert(k)->GetIndex()]; };
    EXPECT_EQ(work[0], corner(0));
    EXPECT_EQ(work[1], corner(2));
    EXPECT_EQ(work[2], corner(4));
    // Each vertex once, each group a vertex and its images.
    std::set<const SimpleVert*> seen(work.begin(), work.begin() + 12);
    EXPECT_EQ(seen.size(), 12u);
    for (int g = 0; g < 12; g += 3)
    {
        Vec3D p = work[size_t(g)]->mPos;
        for (int j = 1; j < 3; ++j)
        {
            turn.Transform(p, p);
            EXPECT_TRUE(Vec3Equal(work[size_t(g + j)]->mPos, p, kTol));
        }
        // Growth from the first group reached corner 1 before its seed came up: no group starts there.
        EXPECT_NE(work[size_t(g)], corner(1));
    }
}

TEST(RotationAxisTesterTest, AQuarterTurnOfTheCubeMergesItsOrbits)
{
    auto cube = Solid("cube");
    const SimpleFace* top = FaceWithNormal(*cube, {0, 0, 1});
    RotationAxisTester tester(*cube, 4);
    EXPECT_FALSE(tester.TestAxisAndCombineSameTypes(top, nullptr, -1, {0, 0, 1}, 4, 3));  // 4 is no multiple of 3
    EXPECT_FALSE(AnyMarks(*cube));
    ASSERT_TRUE(tester.TestAxisAndCombineSameTypes(top, nullptr, -1, {0, 0, 1}, 4, 4));
    EXPECT_FALSE(AnyMarks(*cube));

    // Vertices: the top four and the bottom four. Faces: top, bottom and the four sides.
    std::map<int, std::set<int>> verts = TypesOf(*cube, false);
    ASSERT_EQ(verts.size(), 2u);
    for (const auto& [id, members] : verts)
    {
        ASSERT_EQ(members.size(), 4u);
        const double z = cube->mVerts[*members.begin()].mPos.z;
        for (int i : members)
            EXPECT_EQ(cube->mVerts[i].mPos.z, z);
    }
    std::map<int, std::set<int>> faces = TypesOf(*cube, true);
    ASSERT_EQ(faces.size(), 3u);
    std::multiset<size_t> sizes;
    for (const auto& [id, members] : faces)
        sizes.insert(members.size());
    EXPECT_EQ(sizes, (std::multiset<size_t>{1, 1, 4}));
    // No face lies where another does.
    for (int i = 0; i < cube->mNumFaces; ++i)
        EXPECT_EQ(cube->mFaces[i].mNextCoincident, &cube->mFaces[i]);

    // The quarter turn about a body diagonal is no symmetry; the third turn is.
    Vec3D diagonal{1, 1, 1};
    Vec3Normalize(diagonal);
    const SimpleVert* corner = nullptr;
    for (int i = 0; i < cube->mNumVerts && !corner; ++i)
        corner = Vec3Equal(cube->mVerts[i].mPos, {1, 1, 1}, kTol) ? &cube->mVerts[i] : nullptr;
    ASSERT_NE(corner, nullptr);
    Mat3 turn;
    EXPECT_TRUE(tester.TestRotation(nullptr, corner, -1, diagonal, turn, 3, 3));
    EXPECT_EQ(tester.Work()[0], corner);  // on the axis: a group of itself
    EXPECT_EQ(tester.Work()[2], corner);
    cube->ClearFlags(E::kDone);
}

TEST(RotationAxisTesterTest, PositionsAloneDoNotMakeASymmetry)
{
    // Two square pyramids apex to apex, each apex its own vertex at the origin; the lower base is
    // cut into two triangles along a diagonal.
    const std::vector<Vec3D> verts = {{0, 0, 0},  {0, 0, 0},   {1, 1, 1},   {-1, 1, 1},  {-1, -1, 1},
                                      {1, -1, 1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}};
    auto poly = MakeFacedPoly(verts, {{0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 2}, {2, 5, 4, 3}, {1, 6, 7},
                                      {1, 7, 8}, {1, 8, 9}, {1, 9, 6}, {6, 9, 8}, {6, 8, 7}});
    poly->CreateVertexFaceLists(true);
    poly->ResetTypeIds();
    poly->mVerts[0].mNextCoincident = &poly->mVerts[1];
    poly->mVerts[1].mNextCoincident = &poly->mVerts[0];
    const SimpleFace* base = &poly->mFaces[4];
    RotationAxisTester tester(*poly, 4);
    Mat3 turn;

    // The half turn about z keeps both pyramids and the cut.
    EXPECT_TRUE(tester.TestRotation(base, nullptr, -1, {0, 0, 1}, turn, 4, 2));
    poly->ClearFlags(E::kDone);
    // The quarter turn about z moves every vertex onto one, but not the cut.
    EXPECT_FALSE(tester.TestRotation(base, nullptr, -1, {0, 0, 1}, turn, 4, 4));
    poly->ClearFlags(E::kDone);
    // The half turn about x, through the centre of the hull's face x = 1, swaps the apexes, which
    // is right for them, but takes the square onto the two triangles.
    auto hull = CreateConvexHull(poly.get(), 0);
    ASSERT_TRUE(hull);
    const SimpleFace* side = FaceWithNormal(*hull, {1, 0, 0});
    ASSERT_NE(side, nullptr);
    EXPECT_FALSE(tester.TestRotation(side, nullptr, -1, {1, 0, 0}, turn, 4, 2));
    poly->ClearFlags(E::kDone);

    // With a square below as well, the half turn about x holds, and it pairs each apex with the other.
    auto whole = MakeFacedPoly(verts, {{0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 2}, {2, 5, 4, 3}, {1, 6, 7},
                                       {1, 7, 8}, {1, 8, 9}, {1, 9, 6}, {6, 9, 8, 7}});
    whole->CreateVertexFaceLists(true);
    whole->ResetTypeIds();
    whole->mVerts[0].mNextCoincident = &whole->mVerts[1];
    whole->mVerts[1].mNextCoincident = &whole->mVerts[0];
    RotationAxisTester wholeTester(*whole, 4);
    ASSERT_TRUE(wholeTester.TestAxisAndCombineSameTypes(side, nullptr, -1, {1, 0, 0}, 4, 2));
    EXPECT_EQ(whole->mVerts[0].mId, whole->mVerts[1].mId);
    EXPECT_EQ(whole->mFaces[4].mId, whole->mFaces[9].mId);
}

TEST(RotationAxisTesterTest, EmptyFacesMustHaveImages)
{
    auto cube = Solid("cube");
    const int first = cube->mNumFaces;
    cube->Grow(cube->mNumVerts, first + 2);
    const Vec3D points[2] = {{0, 0, 2}, {0, 0, -2}};
    for (int i = 0; i < 2; ++i)
    {
        cube->mFaces[first + i].SetNumVerts(0);
        cube->mFaces[first + i].mNormal = points[i];
    }
    cube->ResetTypeIds();
    ASSERT_TRUE(cube->mFlags & SimplePoly::kHasEmptyFaces);
    const SimpleFace* top = FaceWithNormal(*cube, {0, 0, 1});
    const SimpleFace* side = FaceWithNormal(*cube, {1, 0, 0});
    RotationAxisTester tester(*cube, 4);
    // About z each point stays; about x the quarter turn takes them where no empty face is.
    EXPECT_TRUE(tester.TestAxisAndCombineSameTypes(top, nullptr, -1, {0, 0, 1}, 4, 4));
    EXPECT_NE(cube->mFaces[first].mId, cube->mFaces[first + 1].mId);
    EXPECT_FALSE(tester.TestAxisAndCombineSameTypes(side, nullptr, -1, {1, 0, 0}, 4, 4));
    // The half turn about x swaps them: one type.
    EXPECT_TRUE(tester.TestAxisAndCombineSameTypes(side, nullptr, -1, {1, 0, 0}, 4, 2));
    EXPECT_EQ(cube->mFaces[first].mId, cube->mFaces[first + 1].mId);
    EXPECT_FALSE(AnyMarks(*cube));
}

TEST(RotationAxisTesterTest, FacesInOnePlaceJoinOneRingAndType)
{
    // The cube with its top face given twice.
    auto cube = Solid("cube");
    const SimpleFace* top = FaceWithNormal(*cube, {0, 0, 1});
    FacedSolid doubled;
    for (int i = 0; i < cube->mNumVerts; ++i)
        doubled.verts.push_back(cube->mVerts[i].mPos);
    for (int f = 0; f < cube->mNumFaces; ++f)
    {
        std::vector<int> corners;
        for (int k = 0; k < cube->mFaces[f].mNum; ++k)
            corners.push_back(cube->mFaces[f].GetVert(k)->GetIndex());
        doubled.faces.push_back(corners);
        if (&cube->mFaces[f] == top)
            doubled.faces.push_back(corners);
    }
    auto poly = MakeModel(doubled);
    poly->CreateVertexFaceLists(true);
    poly->ResetTypeIds();
    const SimpleFace* a = FaceWithNormal(*poly, {0, 0, 1});
    const SimpleFace* b = a + 1;
    ASSERT_TRUE(Vec3Equal(b->mNormal, a->mNormal, kTol));
    RotationAxisTester tester(*poly, 4);
    ASSERT_TRUE(tester.TestAxisAndCombineSameTypes(a, nullptr, -1, {0, 0, 1}, 4, 4));
    EXPECT_EQ(a->mNextCoincident, b);
    EXPECT_EQ(b->mNextCoincident, a);
    EXPECT_EQ(a->mId, b->mId);
    EXPECT_NE(a->mId, FaceWithNormal(*poly, {1, 0, 0})->mId);
}
TEST(RotationAxisTesterTest, ImagesAreUniqueOnlyWhereNoTwoFacesRoundAVertexCanMatch)
{
    // The answer is the same whether it is worked out alone or while the tables of a walk over the
    // whole model are filled.
    struct Case
    {
        const char* name;
        std::unique_ptr<SimplePoly> model;
        bool unique;
    };
    Case cases[] = {
        {"cube", Solid("cube"), true},
        {"snub dodecahedron", Solid("snub dodecahedron"), true},
        {"cube with its top given twice", CubeWithTop(false), false},
        {"cube with its top cut in two", CubeWithTop(true), false},
        // Its apex has more faces than are compared pair by pair.
        {"pyramid on a 13-gon", Pyramid(13), false},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.model);
        RotationAxisTester alone(*c.model, 2);
        EXPECT_EQ(alone.ImagesUnique(), c.unique);
        RotationAxisTester filled(*c.model, 2);
        filled.FillCentroidSums();
        EXPECT_EQ(filled.ImagesUnique(), c.unique);
    }
}

TEST(RotationAxisTesterTest, TheWalkOverPackedTablesMakesTheRecordsWalksGroupsAndMerges)
{
    // Each case is made twice: one tester walks the records, the other the packed tables that
    // FillCentroidSums makes. Both must pass or fail alike with the same image groups and face
    // images in the same order, and merge the types into the orbits of the turn.
    struct Seed
    {
        const SimpleFace* face = nullptr;
        const SimpleVert* vert = nullptr;
        int sides = 0;
    };
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<SimplePoly>()> make;
        std::function<Seed(SimplePoly&)> seed;
        Vec3D axis;
        int k;
        bool passes;
        bool tables;     // whether the tables may be walked
        int vertOrbits;  // -1: not checked
        int faceOrbits;
    };
    const auto ico = Solid("icosahedron");
    const Vec3D fiveFold = ico->mVerts[0].mPos;
    const Vec3D threeFold = ico->mFaces[0].GetCentroid();
    Vec3D twoFold;
    Vec3Add(twoFold, ico->mFaces[0].GetVert(0)->mPos, ico->mFaces[0].GetVert(1)->mPos);
    // The seed: the model's vertex along the axis, or with onFace its face facing along it.
    auto seedOn = [](const Vec3D& axis, bool onFace) {
        return [axis, onFace](SimplePoly& poly) {
            Seed seed;
            if (onFace)
                seed.face = FaceWithNormal(poly, axis);
            else
                seed.vert = VertAlong(poly, axis);
            seed.sides = seed.face ? seed.face->mNum : seed.vert ? seed.vert->mNum : 0;
            return seed;
        };
    };
    auto snub = Solid("snub dodecahedron");
    const Vec3D pentagon = [&] {
        for (int i = 0; i < snub->mNumFaces; ++i)
        {
            if (snub->mFaces[i].mNum == 5)
                return snub->mFaces[i].mNormal;
        }
        return Vec3D{};
    }();
    // At frequency 12 the sphere has V = 10 * 144 + 2 vertices and F = 20 * 144 faces; a turn of
    // order k about an axis through two of its vertices has (V - 2) / k + 2 vertex orbits and F / k
    // face orbits.
    constexpr int V = 1442, F = 2880;
    Case cases[] = {
        {"geodesic, five-fold", [] { return Geodesic(12); }, seedOn(fiveFold, false), fiveFold, 5, true, true,
         (V - 2) / 5 + 2, F / 5},
        {"geodesic, three-fold", [] { return Geodesic(12); }, seedOn(threeFold, false), threeFold, 3, true, true,
         (V - 2) / 3 + 2, F / 3},
        {"geodesic, two-fold", [] { return Geodesic(12); }, seedOn(twoFold, false), twoFold, 2, true, true,
         (V - 2) / 2 + 2, F / 2},
        {"geodesic, six-fold about a three-fold axis", [] { return Geodesic(12); }, seedOn(threeFold, false), threeFold,
         6, false, true, -1, -1},
        // Pentagons are longer than a packed row: their corners are read from the records. The
        // turn fixes the two pentagons it runs through.
        {"snub dodecahedron, five-fold", [] { return Solid("snub dodecahedron"); }, seedOn(pentagon, true), pentagon, 5,
         true, true, 60 / 5, (92 - 2) / 5 + 2},
        // The apex has more faces than a row holds.
        {"heptagonal pyramid, seven-fold", [] { return Pyramid(7); }, seedOn({0, 0, 1}, false), {0, 0, 1}, 7, true,
         true, 2, 2},
        // Two faces in one place: images are not unique, and the walk keeps to the records.
        {"cube with its top given twice", [] { return CubeWithTop(false); }, seedOn({0, 0, 1}, true), {0, 0, 1}, 4,
         true, false, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto a = c.make();
        auto b = c.make();
        ASSERT_TRUE(a && b);
        RotationAxisTester records(*a, c.k);
        RotationAxisTester tables(*b, c.k);
        tables.FillCentroidSums();
        EXPECT_FALSE(records.WalksTables());
        EXPECT_EQ(tables.WalksTables(), c.tables);
        const Seed sa = c.seed(*a), sb = c.seed(*b);
        ASSERT_TRUE(sa.face || sa.vert);
        EXPECT_EQ(records.TestAxis(sa.face, sa.vert, -1, c.axis, sa.sides, c.k), c.passes);
        EXPECT_EQ(tables.TestAxis(sb.face, sb.vert, -1, c.axis, sb.sides, c.k), c.passes);

        ASSERT_EQ(records.Count(), tables.Count());
        EXPECT_GT(records.Count(), 0);
        for (int i = 0; i < records.Count(); ++i)
            ASSERT_EQ(records.Work()[size_t(i)]->GetIndex(), tables.Work()[size_t(i)]->GetIndex()) << i;
        ASSERT_EQ(records.FaceImages().size(), tables.FaceImages().size());
        for (size_t i = 0; i < records.FaceImages().size(); ++i)
            ASSERT_EQ(records.FaceImages()[i]->GetIndex(), tables.FaceImages()[i]->GetIndex()) << i;
        if (!c.passes)
            continue;

        records.CombineSameTypes(records.ImagesUnique());
        tables.CombineSameTypes(tables.ImagesUnique());
        records.ClearMarks();
        tables.ClearMarks();
        EXPECT_FALSE(AnyMarks(*a));
        EXPECT_FALSE(AnyMarks(*b));
        const auto vertTypes = TypesOf(*a, false), faceTypes = TypesOf(*a, true);
        EXPECT_EQ(vertTypes, TypesOf(*b, false));
        EXPECT_EQ(faceTypes, TypesOf(*b, true));
        if (c.vertOrbits >= 0)
        {
            EXPECT_EQ(int(vertTypes.size()), c.vertOrbits);
            EXPECT_EQ(int(faceTypes.size()), c.faceOrbits);
        }
    }
}
}  // namespace rotation_axis_tester_test
