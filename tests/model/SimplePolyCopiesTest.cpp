/*
 * Tests the operations that derive one model from another or gather data from it: cloning,
 * combining, mirroring, triangulating, taking the dual, and collecting colours, edges and images.
 * The recurring question is whether pointers in a result lead into the result's own arrays, so the
 * tests compare addresses and indices as well as values. Small builders supply a fresh cube,
 * tetrahedron or star for each test. Edge lists come back as linked VertexPair chains that the
 * test must free, while face images are counted across all models, so the image tests end by
 * releasing their models.
 */
#include "HemiPolyhedra.h"
#include "SolidModels.h"
#include "SolidPoints.h"
#include "kernel/ColorRGB.h"
#include "kernel/FaceImage.h"
#include "kernel/GrowableArray.h"
#include "kernel/Mat3.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "kernel/VertexPair.h"
#include "model/ElementDisplayOptions.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/VertexFans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace simple_poly_copies_test
{
namespace
{
using E = SimpleElem;
using P = SimplePoly;

// The cube has side 2, 8 vertices and 6 four-cornered faces; the lengths, areas and index offsets
// expected below rest on these numbers.
std::unique_ptr<SimplePoly> MakeCube()
{
    const KnownSolid cube = FindSolid(PlatonicAndArchimedeanSolids(), "cube");
    return MakeFacedPoly(cube.points, CubeFaces(cube.points));
}

std::unique_ptr<SimplePoly> MakeTetrahedron()
{
    const KnownSolid tetra = FindSolid(PlatonicAndArchimedeanSolids(), "tetrahedron");
    return MakeModel(ConvexSolid(tetra.points));
}

// A model of one regular {n/d} star polygon of circumradius 1 in the plane z = 1, its corners
// running counterclockwise seen from above.
std::unique_ptr<SimplePoly> MakeStar(int n, int d)
{
    std::vector<Vec3D> points;
    std::vector<int> corners;
    for (int k = 0; k < n; ++k)
    {
        points.push_back({std::cos(2 * kPi * k / n), std::sin(2 * kPi * k / n), 1.0});
        // The points lie in circle order and the step of d is in the corner list: {5/2} visits 0,
        // 2, 4, 1, 3. n and d must have no common factor, or the walk repeats itself; n = 6, d = 2
        // would give 0, 2, 4, 0, 2, 4.
        corners.push_back(k * d % n);
    }
    return MakeFacedPoly(points, {corners});
}

// Half the cross product of two sides: its length is the triangle's area and its direction follows
// the corner order. The stored mNormal is not consulted, so the tests can hold the two against
// each other. Corners after the third are ignored.
Vec3D TriangleAreaVector(const SimpleFace& f)
{
    Vec3D a, b, n;
    Vec3Sub(a, f.GetVert(1)->mPos, f.GetVert(0)->mPos);
    Vec3Sub(b, f.GetVert(2)->mPos, f.GetVert(0)->mPos);
    Vec3Cross(n, a, b);
    Vec3Scale(n, n, 0.5);
    return n;
}

double DistanceToSegment(const Vec3D& p, const Vec3D& a, const Vec3D& b)
{
    Vec3D ab, ap, foot;
    Vec3Sub(ab, b, a);
    Vec3Sub(ap, p, a);
    // t is where the foot of the perpendicular falls along the segment, held to 0..1 so that a
    // point beyond an end is measured to that end. For p = (3, 1, 0) on the segment from (0, 0, 0)
    // to (2, 0, 0), t is 6 / 4, cut to 1, and the distance is the square root of 2. The ends must
    // differ, since their squared distance is the divisor.
    const double t = std::clamp(Vec3Dot(ap, ab) / Vec3Dot(ab, ab), 0.0, 1.0);
    Vec3AddScaled(foot, a, t, ab);
    return Vec3Distance(p, foot);
}

// The set hides duplicates and drops the colour values, so tests that care about either look at
// the list itself too. The list stays the caller's to free.
std::set<std::pair<int, int>> PairSet(const VertexPair* list)
{
    std::set<std::pair<int, int>> out;
    for (; list; list = list->mNext)
        out.insert({list->mLow, list->mHigh});
    return out;
}
}  // namespace

TEST(SimplePolyCopiesTest, CloneCopiesRecordsListsAndTextsIntoItsOwnArrays)
{
    auto cube = MakeCube();
    // The face lists have to exist before they can be sorted into fans. Sorted fans are what lets
    // the loop below compare the copy's lists entry by entry.
    cube->CreateVertexFaceLists(true);
    ASSERT_TRUE(SimpleSortVertFaces(*cube));
    cube->SetName("Cube");
    cube->SetDualName("Octahedron");
    cube->SetComments("six squares");
    cube->SetLink("https://example.org/cube");
    // The group made here is destroyed at the end of the statement, so the model has to keep a
    // copy of its own for the comparison with the clone's group.
    cube->SetSymGroup(SymGroup::Create(SymGroup::kOctahedral).get());
    // A pointer into the cube's own face array; the clone must turn it into its own face 3 and not
    // copy the address.
    cube->mSelectedFace = &cube->mFaces[3];
    cube->mScale = 2.5;
    cube->mFlags |= P::kKeepCentre;
    cube->mFaces[1].mRots = 4;
    cube->mFaces[1].mId = 7;
    cube->mFaces[1].mColor = 0x102030;
    cube->mFaces[1].SetText("one");
    cube->mVerts[2].mId = 5;
    cube->mVerts[6].mFlags |= E::kHidden;
    // Type rings are the source's business: the copy's elements stand alone.
    cube->mFaces[0].mNextOfType = &cube->mFaces[1];
    cube->mFaces[1].mNextOfType = &cube->mFaces[0];

    auto copy = SimplePoly::Clone(cube.get());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->mNumVerts, 8);
    ASSERT_EQ(copy->mNumFaces, 6);
    EXPECT_EQ(copy->mFlags, cube->mFlags);
    EXPECT_EQ(copy->mScale, 2.5);
    EXPECT_EQ(copy->mName, "Cube");
    EXPECT_EQ(copy->mDualName, "Octahedron");
    EXPECT_EQ(copy->mComments, "six squares");
    EXPECT_EQ(copy->mLink, "https://example.org/cube");
    ASSERT_TRUE(copy->mSymGroup);
    EXPECT_NE(copy->mSymGroup.get(), cube->mSymGroup.get());
    EXPECT_EQ(copy->mSymGroup->mKind, SymGroup::kOctahedral);
    EXPECT_EQ(copy->mSelectedFace, &copy->mFaces[3]);
    for (int i = 0; i < 8; ++i)
    {
        // Faces and vertices refer to each other by pointer, so each reference is checked by
        // taking the index in the source and looking up the same index in the copy.
        const SimpleVert& v = copy->mVerts[i];
        EXPECT_TRUE(Vec3Equal(v.mPos, cube->mVerts[i].mPos, 0.0));
        EXPECT_EQ(v.mId, cube->mVerts[i].mId);
        EXPECT_EQ(v.mFlags & E::kHidden, cube->mVerts[i].mFlags & E::kHidden);
        // The fans in the source's order, as faces of the copy.
        ASSERT_EQ(v.mNum, 3);
        for (int k = 0; k < v.mNum; ++k)
            EXPECT_EQ(v.GetFace(k), &copy->mFaces[cube->mVerts[i].GetFace(k)->GetIndex()]);
    }
    for (int f = 0; f < 6; ++f)
    {
        const SimpleFace& face = copy->mFaces[f];
        // A ring of one: the face is its own next, although faces 0 and 1 of the source point at
        // each other.
        EXPECT_EQ(face.mNextOfType, &face);
        ASSERT_EQ(face.mNum, 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(face.GetVert(k), &copy->mVerts[cube->mFaces[f].GetVert(k)->GetIndex()]);
        EXPECT_TRUE(Vec3Equal(face.mNormal, cube->mFaces[f].mNormal, 0.0));
    }
    EXPECT_EQ(copy->mFaces[1].mRots, 4);
    EXPECT_EQ(copy->mFaces[1].mId, 7);
    EXPECT_EQ(copy->mFaces[1].mColor, 0x102030u);
    EXPECT_EQ(copy->mFaces[1].mText, "one");

    EXPECT_EQ(SimplePoly::Clone(nullptr), nullptr);
}

TEST(SimplePolyCopiesTest, CloneBuildsTheFaceListsASourceHasUnsorted)
{
    auto cube = MakeCube();
    cube->CreateVertexFaceLists(true);
    // Makes sure that the source has lists but no sorted fans, the case that the test above does
    // not reach.
    ASSERT_FALSE(cube->mFlags & P::kSortedFaceLists);
    auto copy = SimplePoly::Clone(cube.get());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->mFlags & P::kHasVertFaceLists);
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_EQ(copy->mVerts[i].mNum, 3);
        // No order is compared here. It is enough that each listed face really has the vertex
        // among its corners; -1 is the answer asked for when it does not.
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(copy->mVerts[i].GetFace(k)->IndexInList(&copy->mVerts[i], -1), 0);
    }
}

TEST(SimplePolyCopiesTest, CloneFindsItsVerticesAtInfinityAndInSpace)
{
    const HemiPolyhedron hemi = HemiPolyhedra()[1];
    auto model = MakeModel(hemi.solid);
    // Faces through the centre have no finite reciprocal point, so the dual holds vertices at
    // infinity next to ordinary ones, and a search in the copy has to find both kinds.
    auto dual = SimplePoly::CreateDual(model.get(), 1.0);
    ASSERT_TRUE(dual);
    auto copy = SimplePoly::Clone(dual.get());
    ASSERT_TRUE(copy);
    int atInfinity = 0;
    for (int i = 0; i < copy->mNumVerts; ++i)
    {
        const SimpleVert& v = copy->mVerts[i];
        const bool inf = (v.mFlags & E::kInf) != 0;
        atInfinity += inf;
        // Starts at the vertex count. A search that finds an existing vertex must leave it there,
        // which shows that nothing was added.
        int next = copy->mNumVerts;
        EXPECT_EQ(copy->FindOrCreateVert(v.mPos, next, inf), &v) << i;
        EXPECT_EQ(next, copy->mNumVerts);
    }
    EXPECT_EQ(atInfinity, 4);  // the octahemioctahedron's hexagons
}

TEST(SimplePolyCopiesTest, CombiningAModelWithItselfDoublesEveryVertexAndFace)
{
    auto cube = MakeCube();
    cube->mSelectedFace = &cube->mFaces[2];
    cube->SetName("Cube");
    // The same model is both source and argument, so the second half repeats the first: vertex i
    // comes back as i and i + 8, face f as f and f + 6.
    auto both = cube->Combine(*cube);
    ASSERT_TRUE(both);
    ASSERT_EQ(both->mNumVerts, 16);
    ASSERT_EQ(both->mNumFaces, 12);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_TRUE(Vec3Equal(both->mVerts[i].mPos, cube->mVerts[i].mPos, 0.0));
        EXPECT_TRUE(Vec3Equal(both->mVerts[i + 8].mPos, cube->mVerts[i].mPos, 0.0));
        // Of two vertices in one place a search finds the first.
        int next = both->mNumVerts;
        EXPECT_EQ(both->FindOrCreateVert(cube->mVerts[i].mPos, next), &both->mVerts[i]);
    }
    for (int f = 0; f < 6; ++f)
    {
        for (int k = 0; k < 4; ++k)
        {
            const int corner = cube->mFaces[f].GetVert(k)->GetIndex();
            EXPECT_EQ(both->mFaces[f].GetVert(k), &both->mVerts[corner]);
            EXPECT_EQ(both->mFaces[f + 6].GetVert(k), &both->mVerts[corner + 8]);
        }
    }
    // Both sources have face 2 selected; the selection ends up on the first half, not on face 8.
    EXPECT_EQ(both->mSelectedFace, &both->mFaces[2]);
    EXPECT_TRUE(both->mName.empty());
    // Orientation and real size are set on the result, while the centre and 4D flags stay clear
    // here. The next test sets those two on one source and finds them in the result.
    EXPECT_EQ(both->mFlags & (P::kKeepOrientation | P::kKeepRealSize | P::kKeepCentre | P::kFrom4D),
              P::kKeepOrientation | P::kKeepRealSize);
}

TEST(SimplePolyCopiesTest, CombineOffsetsTheSecondModelAndKeepsSortedFans)
{
    auto cube = MakeCube();
    auto tetra = MakeTetrahedron();
    // Both models need sorted fans, because Combine carries fans over only when the two sides have
    // them.
    for (SimplePoly* m : {cube.get(), tetra.get()})
    {
        m->CreateVertexFaceLists(true);
        ASSERT_TRUE(SimpleSortVertFaces(*m));
    }
    cube->mScale = 2.0;
    tetra->mScale = 5.0;
    tetra->mFlags |= P::kKeepCentre | P::kFrom4D;
    auto both = cube->Combine(*tetra);
    ASSERT_TRUE(both);
    ASSERT_EQ(both->mNumVerts, 12);
    ASSERT_EQ(both->mNumFaces, 10);
    EXPECT_EQ(both->mScale, 5.0);
    EXPECT_TRUE(both->mFlags & P::kKeepCentre);
    EXPECT_TRUE(both->mFlags & P::kFrom4D);
    EXPECT_TRUE(both->mFlags & P::kSortedFaceLists);
    for (int f = 0; f < 4; ++f)
    {
        // The tetrahedron's elements follow the cube's 8 vertices and 6 faces, so its face 1
        // becomes face 7 and its vertex 2 becomes vertex 10.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(both->mFaces[6 + f].GetVert(k), &both->mVerts[8 + tetra->mFaces[f].GetVert(k)->GetIndex()]);
    }
    for (int i = 0; i < 12; ++i)
    {
        // Fans keep their order but their faces shift with the model: result vertex 9 is the
        // tetrahedron's vertex 1, and a face 2 in its fan must appear as face 8.
        const SimpleVert& from = i < 8 ? cube->mVerts[i] : tetra->mVerts[i - 8];
        ASSERT_EQ(both->mVerts[i].mNum, 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(both->mVerts[i].GetFace(k), &both->mFaces[from.GetFace(k)->GetIndex() + (i < 8 ? 0 : 6)]);
    }

    // Without sorted fans on both sides no lists are made.
    tetra->mFlags &= ~P::kSortedFaceLists;
    // The tetrahedron's lists are still in place and just the flag is gone, so it is the flag that
    // decides.
    auto unsorted = cube->Combine(*tetra);
    ASSERT_TRUE(unsorted);
    EXPECT_FALSE(unsorted->mFlags & P::kHasVertFaceLists);
}

TEST(SimplePolyCopiesTest, MirrorImageReflectsInTheGroupsTurnedPlane)
{
    const Mat3 turn = RandomRotation(17);
    struct Case
    {
        const char* name;
        bool withGroup;
        bool turned;
    };
    const Case kCases[] = {{"no group", false, false}, {"group not turned", true, false}, {"turned group", true, true}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto cube = MakeCube();
        // Neither the turn nor the reflection may touch this marker, so it is compared exactly at
        // the end.
        cube->mFaces[5].mNormal = {-2, -2, -2};  // not yet computed: stays so
        // Turn the model off its axes so that the reflection is told apart from its symmetries.
        const Mat3 place = RandomRotation(5);
        cube->Rotate(place);
        std::vector<Vec3D> before;
        for (int i = 0; i < 8; ++i)
            before.push_back(cube->mVerts[i].mPos);
        std::unique_ptr<SymGroup> group;
        if (c.withGroup)
        {
            group = SymGroup::Create(SymGroup::kOctahedral);
            if (c.turned)
                group->Rotate(turn);
        }
        // The group joins the model after the model was turned, so its frame is exactly the one
        // tested: none, unturned or turned by the first rotation. The separate group object stays
        // alive for the call to MirrorImage.
        cube->SetSymGroup(group.get());
        cube->MirrorImage(group.get());
        // The model gives up its group when it is mirrored, whichever case is run.
        EXPECT_FALSE(cube->mSymGroup);
        // x -> -x in the group's own frame.
        const Mat3 frame = c.turned ? turn : Mat3();
        for (int i = 0; i < 8; ++i)
        {
            Vec3D local, expected;
            // The transpose of a rotation is its inverse, so this brings the old position into the
            // group's frame. There x changes sign, and the rotation takes the point back. With no
            // turn, (1, 2, 3) simply becomes (-1, 2, 3).
            frame.TransformTransposed(local, before[size_t(i)]);
            local.x = -local.x;
            frame.Transform(expected, local);
            EXPECT_TRUE(Vec3Equal(cube->mVerts[i].mPos, expected, 1e-12)) << i;
            int next = cube->mNumVerts;
            // Searching by the new position must lead to the moved vertex, so the lookup has to
            // follow the change of positions.
            EXPECT_EQ(cube->FindOrCreateVert(expected, next), &cube->mVerts[i]);
        }
        // Normals follow their faces, whose corner order is left as it was.
        for (int f = 0; f < 5; ++f)
        {
            // A reflection reverses the sense in which unchanged corners run, so the area vector
            // points against the moved normal. A face at x = 1 with normal (1, 0, 0) moves to x =
            // -1 with normal (-1, 0, 0), but its corner order still gives +x. Hence the minus
            // signs. Face 5 is left out because it holds the marker.
            Vec3D area = cube->mFaces[f].GetAreaVector();
            Vec3Normalize(area);
            EXPECT_TRUE(Vec3Equal(cube->mFaces[f].mNormal, Vec3D{-area.x, -area.y, -area.z}, 1e-12)) << f;
        }
        EXPECT_EQ(cube->mFaces[5].mNormal.x, -2.0);
    }
}

TEST(SimplePolyCopiesTest, CopyTriangulatedCutsStarPolygonsWhereTheirSidesCross)
{
    struct Case
    {
        int n, d;
    };
    for (const Case c : {Case{5, 2}, Case{7, 2}, Case{7, 3}, Case{8, 3}})
    {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.d));
        auto star = MakeStar(c.n, c.d);
        // Must start as null: CopyTriangulated fills the slot only when it is empty, as a later
        // test shows.
        VertexPair* edges = nullptr;
        auto tri = SimplePoly::CopyTriangulated(star.get(), P::kTriangulateAll, &edges);
        ASSERT_TRUE(tri);
        // The sides before the cut: the star's own n sides.
        EXPECT_EQ(CountVertexPairs(edges), c.n);
        // Pairs are stored low end first, so a side that wraps past the last corner shows up as n
        // - d. In {5/2} the side from 3 to 0 is stored as (0, 3), and 0 - 3 + 5 = 2.
        for (const auto& [a, b] : PairSet(edges))
            EXPECT_TRUE((b - a) % c.n == c.d || (a - b + c.n) % c.n == c.d);
        FreeVertexPairs(edges);

        // Every side is crossed by 2 (d - 1) others: n (d - 1) crossings, each a new vertex on two sides.
        ASSERT_EQ(tri->mNumVerts, c.n + c.n * (c.d - 1));
        // The original corners keep the first n places and the crossings follow them. Counting the
        // star's sides within 1e-9 of a crossing must give exactly two.
        for (int i = c.n; i < tri->mNumVerts; ++i)
        {
            int sides = 0;
            for (int k = 0; k < c.n; ++k)
                sides += DistanceToSegment(tri->mVerts[i].mPos, star->mVerts[k].mPos,
                                           star->mVerts[(k + c.d) % c.n].mPos) < 1e-9;
            EXPECT_EQ(sides, 2) << i;
        }
        // The outline is filled once, the inner regions wound around more than once included:
        // n kites of the outer radius and the inner one of the outline.
        const double inner = std::cos(kPi * c.d / c.n) / std::cos(kPi * (c.d - 1) / c.n);
        // For {5/2} the inner radius is cos 72 / cos 36 degrees = 0.382 and the area about 1.1226.
        // Counting the middle pentagon twice would give more, leaving it out less.
        const double area = c.n * inner * std::sin(kPi / c.n);
        double sum = 0.0;
        for (int f = 0; f < tri->mNumFaces; ++f)
        {
            const SimpleFace& face = tri->mFaces[f];
            ASSERT_EQ(face.mNum, 3);
            // The star lies in a plane of constant z, so the z component is the signed area of the
            // triangle.
            const Vec3D a = TriangleAreaVector(face);
            EXPECT_GT(a.z, 0.0);  // the way the star runs
            sum += a.z;
            // The triangles take over the normal of the face they were cut from unchanged, hence
            // the zero tolerance.
            EXPECT_TRUE(Vec3Equal(face.mNormal, star->mFaces[0].mNormal, 0.0));
        }
        EXPECT_NEAR(sum, area, 1e-12);
    }
}

TEST(SimplePolyCopiesTest, CopyTriangulatedKeepsEachFacesCornersDataAndOrientation)
{
    auto cube = MakeCube();
    cube->SetName("Cube");
    cube->mScale = 4.0;
    cube->mFlags |= P::kKeepRealSize;
    cube->mFaces[3].mColor = 0x00FF00;
    cube->CreateVertexFaceLists(true);
    // The squares are cut although they are convex: 6 faces give 12 triangles. Their sides do not
    // cross, so the 8 vertices remain the same.
    auto tri = SimplePoly::CopyTriangulated(cube.get(), P::kTriangulateNonConvex, nullptr);
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->mNumVerts, 8);
    ASSERT_EQ(tri->mNumFaces, 12);
    EXPECT_EQ(tri->mName, "Cube");
    EXPECT_EQ(tri->mScale, 4.0);
    EXPECT_TRUE(tri->mFlags & P::kKeepRealSize);
    EXPECT_FALSE(tri->mFlags & P::kMayGrow);
    EXPECT_FALSE(tri->mFlags & P::kSortedFaceLists);
    int green = 0;
    for (int f = 0; f < 12; ++f)
    {
        const SimpleFace& face = tri->mFaces[f];
        ASSERT_EQ(face.mNum, 3);
        Vec3D a = TriangleAreaVector(face);
        EXPECT_NEAR(Vec3Length(a), 2.0, 1e-12);  // half of a 2 x 2 square
        Vec3Normalize(a);
        // The corner order of each triangle must agree with the normal it carries, or it would
        // face inwards.
        EXPECT_TRUE(Vec3Equal(a, face.mNormal, 1e-12)) << f;
        green += face.mColor == 0x00FF00;
    }
    // Face 3 was cut in two, and both halves keep its colour.
    EXPECT_EQ(green, 2);
    // Three squares meet at a cube corner and each contributes one or two of its triangles,
    // depending on where the diagonal runs, so a list holds from 3 to 6 faces.
    for (int i = 0; i < 8; ++i)
        EXPECT_GE(tri->mVerts[i].mNum, 3);  // the lists the source had are made again
}

TEST(SimplePolyCopiesTest, CopyTriangulatedWithoutATriangleRequestIsAPlainCopy)
{
    auto star = MakeStar(5, 2);
    // kTriangulateHoles by itself does not ask for triangles, so the star stays one face of five
    // corners and no crossings are added.
    auto copy = SimplePoly::CopyTriangulated(star.get(), P::kTriangulateHoles, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->mNumVerts, 5);
    ASSERT_EQ(copy->mNumFaces, 1);
    EXPECT_EQ(copy->mFaces[0].mNum, 5);
    EXPECT_EQ(SimplePoly::CopyTriangulated(nullptr, P::kTriangulateAll, nullptr), nullptr);

    // A slot that holds a list already keeps it.
    VertexPair* edges = nullptr;
    AddVertexPair(7, 9, 1, edges);
    // The slot is not empty, so the star's five sides are not added and the count stays at 1.
    auto tri = SimplePoly::CopyTriangulated(star.get(), P::kTriangulateAll, &edges);
    EXPECT_EQ(CountVertexPairs(edges), 1);
    FreeVertexPairs(edges);
}

TEST(SimplePolyCopiesTest, CollectColorsListsEachVisibleColourOnce)
{
    auto cube = MakeCube();
    const uint32_t colors[6] = {0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00, 0xFF0000, 0x00FFFF};
    for (int f = 0; f < 6; ++f)
        cube->mFaces[f].mColor = colors[f];
    cube->mFaces[4].mFlags |= E::kHidden;
    cube->mFaces[5].mFlags |= E::kTemp;
    GrowableArray<ColorRGB> list;
    ColorRGB stale{0.5f, 0.5f, 0.5f};
    // An entry from before the call must be gone afterwards; the count of 2 below would otherwise
    // be 3.
    list.Add(stale);
    cube->CollectColors(list);
    // Room is made for one colour a face, hidden ones included, though just two colours are
    // stored. They come in the order in which the faces first show them.
    EXPECT_EQ(list.capacity, 6u);
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(ColorToRGB(list[0]), 0x0000FFu);
    EXPECT_EQ(ColorToRGB(list[1]), 0x00FF00u);
}

TEST(SimplePolyCopiesTest, CollectEdgesTakesTheSidesOfVisibleFacesOrTheEdgeRecords)
{
    // The cube without edge records: its twelve edges in the default edge colour.
    auto cube = MakeCube();
    VertexPair* edges = cube->CollectEdges();
    const std::set<std::pair<int, int>> pairs = PairSet(edges);
    // Six squares have 24 sides, and each edge is shared by two of them, so it must be listed once
    // and not twice.
    EXPECT_EQ(CountVertexPairs(edges), 12);
    // A length of 2 tells an edge from a diagonal of a face, which would be 2.83 long.
    for (const auto& [a, b] : pairs)
        EXPECT_DOUBLE_EQ(Vec3Distance(cube->mVerts[a].mPos, cube->mVerts[b].mPos), 2.0);
    const int defaultColor = int(ColorToRGB(GetElementDisplayOptions().mDefaultEdgeColor));
    for (const VertexPair* p = edges; p; p = p->mNext)
        EXPECT_EQ(p->mValue, defaultColor);
    FreeVertexPairs(edges);

    // Two triangles on a diagonal: a hidden one and a Temp one add nothing of their own.
    SimplePoly pair(4, 3);
    pair.mVerts[0].SetPos({0, 0, 1});
    pair.mVerts[1].SetPos({1, 0, 1});
    pair.mVerts[2].SetPos({1, 1, 1});
    pair.mVerts[3].SetPos({0, 1, 1});
    // Face 0 is the visible one. Face 1 would add the sides 2-3 and 0-3 and face 2 the sides 1-3
    // and 2-3, so any of these in the result would betray a face that should be skipped.
    const int corners[3][3] = {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}};
    for (int f = 0; f < 3; ++f)
    {
        pair.mFaces[f].SetNumVerts(3);
        for (int k = 0; k < 3; ++k)
            pair.mFaces[f].SetVert(k, &pair.mVerts[corners[f][k]]);
    }
    pair.mFaces[1].mFlags |= E::kHidden;
    pair.mFaces[2].mFlags |= E::kTemp;
    edges = pair.CollectEdges();
    EXPECT_EQ(PairSet(edges), (std::set<std::pair<int, int>>{{0, 1}, {1, 2}, {0, 2}}));
    FreeVertexPairs(edges);

    // With edge records: their own colours, hidden ones and those of hidden faces left out.
    ASSERT_TRUE(pair.AllocateEdges(4));
    const int ends[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (int i = 0; i < 4; ++i)
    {
        pair.mEdges[i].mVerts[0] = &pair.mVerts[ends[i][0]];
        pair.mEdges[i].mVerts[1] = &pair.mVerts[ends[i][1]];
        pair.mEdges[i].mColor = 0x10u * uint32_t(i + 1);
    }
    // Edge 0 has a visible face and stays. Edge 1 has one too but is hidden itself. Edge 2 lies
    // between the hidden and the Temp face and drops out. Edge 3 has one hidden and one visible
    // face, and the visible one is enough to keep it.
    pair.mEdges[0].mFaces[0] = &pair.mFaces[0];
    pair.mEdges[1].mFaces[0] = &pair.mFaces[0];
    pair.mEdges[1].mFlags |= SimpleEdge::kHidden;
    pair.mEdges[2].mFaces[0] = &pair.mFaces[1];
    pair.mEdges[2].mFaces[1] = &pair.mFaces[2];
    pair.mEdges[3].mFaces[1] = &pair.mFaces[1];
    pair.mEdges[3].mFaces[0] = &pair.mFaces[0];
    edges = pair.CollectEdges();
    // Edge 3 was recorded from 3 to 0, but the pair comes out as (0, 3), low index first.
    EXPECT_EQ(PairSet(edges), (std::set<std::pair<int, int>>{{0, 1}, {0, 3}}));
    // The upper index tells the two apart: edge 0 ends at 1 with colour 0x10, edge 3 at 3 with
    // 0x10 x 4 = 0x40.
    for (const VertexPair* p = edges; p; p = p->mNext)
        EXPECT_EQ(p->mValue, p->mHigh == 1 ? 0x10 : 0x40);
    FreeVertexPairs(edges);
}

TEST(SimplePolyCopiesTest, HasImagesLooksAtTheModelsOwnFaces)
{
    auto cube = MakeCube();
    auto other = MakeCube();
    EXPECT_FALSE(cube->HasImages());
    FaceImage* image =
        FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapRepeat, other->GetFace(0), false);
    other->GetFace(0)->mImage.Set(image);
    ASSERT_TRUE(FaceImagesExist());
    // FaceImagesExist answers for all models together, HasImages for one; the cube must not report
    // the other cube's image.
    EXPECT_FALSE(cube->HasImages());
    EXPECT_TRUE(other->HasImages());
    // The image belongs to the face it was set on, so it goes with the model and the test does not
    // delete it.
    other.reset();
    EXPECT_FALSE(FaceImagesExist());
}

TEST(SimplePolyCopiesTest, CopiesAndDualsCarryImagesAsClones)
{
    auto cube = MakeCube();
    FaceImage* image =
        FaceImage::Create(nullptr, FaceImage::kProjectPlanar, FaceImage::kWrapRepeat, cube->GetFace(1), false);
    cube->GetFace(1)->mImage.Set(image);
    auto copy = SimplePoly::Clone(cube.get());
    ASSERT_TRUE(copy);
    FaceImage* clone = copy->mFaces[1].mImage.Get();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, image);
    // The clone is a separate image whose owner is the copy's face. An owner still in the source
    // would dangle once the cube is released below.
    EXPECT_EQ(clone->mOwner, &copy->mFaces[1]);

    // In the dual, face 1's image goes to vertex 1, which places it.
    auto dual = SimplePoly::CreateDual(cube.get(), 1.0);
    ASSERT_TRUE(dual);
    FaceImage* dualImage = dual->mVerts[1].mImage.Get();
    ASSERT_NE(dualImage, nullptr);
    EXPECT_EQ(dualImage->mOwner, &dual->mVerts[1]);
    // Each model releases its own image. With the cube, its copy and its dual gone, none may be
    // left.
    cube.reset();
    copy.reset();
    dual.reset();
    EXPECT_FALSE(FaceImagesExist());
}
}  // namespace simple_poly_copies_test
