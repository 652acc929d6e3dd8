/*
 * Builds small SimplePoly models, runs one operation on each and reads the public fields back.
 * Corner positions mostly pass through FindOrCreateVert, which looks them up in the model's search
 * tree and advances a running counter when it makes a vertex; faces then point at the vertices it
 * returns, and face lists, normals, clean-up and projection work from those pointers. Growing
 * moves the vertex and face arrays, so a pointer fetched before it must be fetched again. Tests
 * that expect message boxes put scripted services in place first and count the calls. Display
 * options, the trace sink and face images are global, so tests that use them restore or check
 * them.
 */
#include "kernel/Messages.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "model/ElementDisplayOptions.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace simple_poly_test
{
namespace
{
using E = SimpleElem;
using P = SimplePoly;

// The cube with corners (+-1, +-1, +-1), made the way builders make models: each face lists its
// corner positions and the search tree merges the corners that meet.
std::unique_ptr<SimplePoly> MakeCube(uint32_t flags = 0)
{
    // Each row runs counter-clockwise seen from outside: the first two edges of row 0 are (0, 2,
    // 0) and (0, 0, 2), whose cross product points along +x. The rows go +x, -x, +y, -y, +z, -z,
    // and the tests of normals depend on both the winding and this order.
    static const int kFaces[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
    };
    // Room for 6 * 4 = 24 separate corners, the most the faces could need, so no growth happens
    // while they are filled. Only 8 records are used.
    auto poly = std::make_unique<SimplePoly>(24, 6);
    poly->mFlags |= flags;
    int next = 0;
    for (int f = 0; f < 6; ++f)
    {
        SimpleFace* face = poly->GetFace(f);
        face->SetNumVerts(4);
        for (int k = 0; k < 4; ++k)
        {
            const Vec3D p{double(kFaces[f][k][0]), double(kFaces[f][k][1]), double(kFaces[f][k][2])};
            // A position met before returns the vertex already made for it and leaves the counter
            // alone, so faces that meet share one record and can be compared by pointer.
            face->SetVert(k, poly->FindOrCreateVert(p, next));
        }
    }
    // The count is cut from 24 to the 8 vertices handed out; otherwise loops over the model would
    // also visit 16 unused records.
    poly->mNumVerts = next;
    return poly;
}

// Restores the display options a test changes.
class ElementOptionsGuard
{
public:
    // The whole option set is copied on entry and written back by the destructor, so the options
    // come back even when a failed ASSERT leaves the test early.
    ElementOptionsGuard() : mSaved(GetElementDisplayOptions()) {}
    ~ElementOptionsGuard() { GetElementDisplayOptions() = mSaved; }

private:
    ElementDisplayOptions mSaved;
};

// The sink is a plain function with no state of its own, so the traced text gathers here. A test
// has to clear it before it starts recording.
std::vector<std::string> gTrace;
void RecordTrace(const char* text)
{
    gTrace.emplace_back(text);
}
}  // namespace

TEST(SimplePolyTest, NewRecordsHaveTheirDefaults)
{
    SimplePoly poly(2, 2);
    ASSERT_EQ(poly.mNumVerts, 2);
    ASSERT_EQ(poly.mNumFaces, 2);
    EXPECT_EQ(poly.mFlags, 0u);
    EXPECT_DOUBLE_EQ(poly.mScale, 8.0);
    for (int i = 0; i < 2; ++i)
    {
        const SimpleVert& v = poly.mVerts[i];
        const SimpleFace& f = poly.mFaces[i];
        EXPECT_EQ(v.mOwner, &poly);
        EXPECT_EQ(f.mOwner, &poly);
        EXPECT_FALSE(v.IsFace());
        EXPECT_TRUE(f.IsFace());
        EXPECT_EQ(v.mColor, 0x0080FFu);
        EXPECT_EQ(v.mBackColor, 0xFF0080u);
        EXPECT_EQ(f.mColor, 0x0000FFu);
        EXPECT_EQ(f.mBackColor, 0x00FFFFu);
        EXPECT_EQ(v.mId, -1);
        // An element that shares its type or place with no other is a ring of one that points to
        // itself, so walking a ring needs no check for null.
        EXPECT_EQ(v.mNextOfType, &v);
        EXPECT_EQ(v.mNextCoincident, &v);
        EXPECT_EQ(f.mNextCoincident, &f);
        // An x of -2 is what a face holds before its normal is set. SetNormals(false) fills fresh
        // faces and leaves a normal that was given, as NormalsPointAwayFromTheCentre checks.
        EXPECT_EQ(f.mNormal.x, -2.0);
        EXPECT_EQ(f.mDensity, 1);
        EXPECT_EQ(v.GetIndex(), i);
        EXPECT_EQ(f.GetIndex(), i);
        EXPECT_EQ(v.CountOfKind(), 2);
        EXPECT_EQ(f.ElementOfKind(1), &poly.mFaces[1]);
        // Index 2 is one past the last of two vertices, which gives null rather than an element.
        EXPECT_EQ(v.ElementOfKind(2), nullptr);
    }
    EXPECT_EQ(SimpleVert::GetIndex(nullptr), -1);
    EXPECT_EQ(SimpleFace::GetIndex(nullptr), -1);

    // A negative count makes an empty array, just as zero does.
    SimplePoly none(0, -3);
    EXPECT_EQ(none.mNumVerts, 0);
    EXPECT_EQ(none.mNumFaces, 0);

    // Big enough to be written in runs on several threads, and grown the same way: every record is
    // made, in its place and owned, the moved ones keeping what they held.
    SimplePoly big(100001, 70001);
    // One vertex and one face near the end of the old arrays get values that no fresh record
    // holds, so a record made anew instead of moved would show.
    big.mVerts[100000].mPos = {1, 2, 3};
    big.mFaces[70000].mDensity = 3;
    ASSERT_TRUE(big.Grow(140003, 100003));
    int wrong = 0;
    for (int i = 0; i < big.mNumVerts; ++i)
    {
        const SimpleVert& v = big.mVerts[i];
        // The conditions join into one bool that adds 0 or 1, so a single check after the loops
        // stands for some 240000 records.
        wrong += v.mOwner != &big || v.GetIndex() != i || v.mNextCoincident != &v || v.mColor != 0x0080FFu;
    }
    for (int i = 0; i < big.mNumFaces; ++i)
    {
        const SimpleFace& f = big.mFaces[i];
        wrong += f.mOwner != &big || f.GetIndex() != i || f.mNextCoincident != &f || !f.IsFace() ||
                 f.mDensity != (i == 70000 ? 3 : 1);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(big.mVerts[100000].mPos.z, 3.0);
}

TEST(SimplePolyTest, FindOrCreateVertMergesWithinTolerance)
{
    struct Case
    {
        const char* name;
        Vec3D second;
        bool secondInf;
        bool merged;
    };
    const Vec3D first{0.25, -1.5, 3.0};
    // An offset of 0.9e-7 in all three coordinates is about 1.56e-7 in distance and still merges,
    // so the tolerance applies to each coordinate by itself and not to the distance. The three
    // cases at 3e-7 move one axis each, so that leaving an axis out of the comparison would be
    // noticed.
    const Case kCases[] = {
        {"same point", first, false, true},
        {"0.9e-7 off in every coordinate", {0.25 + 0.9e-7, -1.5 - 0.9e-7, 3.0 + 0.9e-7}, false, true},
        {"exactly 1e-7 off in x", {0.25 + 1e-7, -1.5, 3.0}, false, true},
        {"3e-7 off in x", {0.25 + 3e-7, -1.5, 3.0}, false, false},
        {"3e-7 off in y", {0.25, -1.5 - 3e-7, 3.0}, false, false},
        {"3e-7 off in z", {0.25, -1.5, 3.0 + 3e-7}, false, false},
        {"the same coordinates at infinity", first, true, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a model of its own, so the second point can meet only the first one and
        // not a point left by an earlier case.
        SimplePoly poly(4, 0);
        int next = 0;
        SimpleVert* a = poly.FindOrCreateVert(first, next, false);
        SimpleVert* b = poly.FindOrCreateVert(c.second, next, c.secondInf);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a == b, c.merged);
        // The counter moves on only when a vertex is made: 1 after a merge, 2 after two separate
        // vertices.
        EXPECT_EQ(next, c.merged ? 1 : 2);
        EXPECT_EQ((b->mFlags & E::kInf) != 0, c.secondInf);
        EXPECT_TRUE(b->mFlags & E::kInTree);
    }

    // Two directions at infinity merge like finite points, and never with a finite vertex.
    SimplePoly poly(4, 0);
    int next = 0;
    SimpleVert* inf = poly.FindOrCreateVert({0, 0, 1}, next, true);
    SimpleVert* finite = poly.FindOrCreateVert({0, 0, 1}, next, false);
    EXPECT_NE(inf, finite);
    // Both probes lie 5e-8 from two stored vertices with the same coordinates, and the infinity
    // argument alone decides which one is returned.
    EXPECT_EQ(poly.FindOrCreateVert({0, 0, 1 + 5e-8}, next, true), inf);
    EXPECT_EQ(poly.FindOrCreateVert({0, 0, 1 - 5e-8}, next, false), finite);
    EXPECT_EQ(next, 2);
}

TEST(SimplePolyTest, VerticesEnteredAllAtOnceAreFoundLikeOnesEnteredSingly)
{
    // Vertex 0 entered on its own first, 1 and 3 at one place, 4 a direction at infinity with the
    // coordinates of 2; the last record stays free for a new point.
    const Vec3D places[] = {{1, 2, 3}, {-0.5, 0, 4}, {0, 0, 1}, {-0.5, 0, 4}, {0, 0, 1}};
    SimplePoly poly(6, 0);
    // SetPos stores the position and enters the vertex in the search tree, whereas writing mPos
    // directly, as the loop below does, leaves it out until EnterAllInTree runs.
    poly.mVerts[0].SetPos(places[0]);
    for (int i = 1; i < 5; ++i)
        poly.mVerts[i].mPos = places[i];
    // The flag has to be set before the vertices are entered, because CompareVertPos sorts
    // directions at infinity apart from finite points. Vertex 4 would otherwise be filed as a
    // finite twin of vertex 2.
    poly.mVerts[4].mFlags |= E::kInf;
    poly.EnterAllInTree();
    poly.mVerts[5].SetPos({7, 7, 7});  // entered singly after the others

    struct Probe
    {
        const char* name;
        Vec3D pos;
        bool inf;
        int found;  // -1: a new vertex is made
    };
    // Vertices 1 and 3 share a place and the lower index has to win, so the result does not depend
    // on the order in which the tree was filled.
    const Probe kProbes[] = {
        {"entered singly before", places[0], false, 0},
        {"the lower of two records at one place", {-0.5 + 5e-8, 0, 4}, false, 1},
        {"finite, beside a direction of the same coordinates", places[2], false, 2},
        {"at infinity", {0, 0, 1 - 5e-8}, true, 4},
        {"entered singly after", {7, 7, 7}, false, 5},
        {"nowhere", {9, 9, 9}, false, -1},
    };
    for (const Probe& p : kProbes)
    {
        SCOPED_TRACE(p.name);
        // With the counter at 6 all six records are taken, so a probe that finds nothing needs a
        // seventh and the model has to grow. That is why kMayGrow is set, and why the probe that
        // misses expects index 6 and a counter of 7.
        int next = 6;
        poly.mFlags |= P::kMayGrow;
        SimpleVert* v = poly.FindOrCreateVert(p.pos, next, p.inf);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetIndex(), p.found < 0 ? 6 : p.found);
        EXPECT_EQ(next, p.found < 0 ? 7 : 6);
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(poly.mVerts[i].mFlags & E::kInTree) << i;
}

// The result is the order of the given point relative to the vertex: -1 before, 0 at the same
// place, 1 after. The search tree needs this order to be consistent, or entered vertices could not
// be found again.
TEST(SimplePolyTest, CompareVertPosOrdersFiniteBeforeInfinite)
{
    SimplePoly poly(1, 0);
    SimpleVert& v = poly.mVerts[0];
    v.mPos = {1, 2, 3};
    EXPECT_EQ(P::CompareVertPos({1, 2, 3}, false, v, kTol), 0);
    EXPECT_EQ(P::CompareVertPos({0, 9, 9}, false, v, kTol), -1);  // x decides first
    EXPECT_EQ(P::CompareVertPos({1, 2, 4}, false, v, kTol), 1);
    // The point is smaller in every coordinate and still sorts after the vertex, because being at
    // infinity is compared before the coordinates.
    EXPECT_EQ(P::CompareVertPos({-9, -9, -9}, true, v, kTol), 1);
    v.mFlags |= E::kInf;
    EXPECT_EQ(P::CompareVertPos({9, 9, 9}, false, v, kTol), -1);
    EXPECT_EQ(P::CompareVertPos({1, 2, 3}, true, v, kTol), 0);
}

TEST(SimplePolyTest, CubeBuiltFromFaceCornersHasEightVertices)
{
    auto cube = MakeCube();
    EXPECT_EQ(cube->mNumVerts, 8);
    // The argument forces a rebuild. Without it lists are made only when the model has none yet,
    // which is enough for a new cube.
    cube->CreateVertexFaceLists(false);
    int corners = 0;
    for (int i = 0; i < cube->mNumVerts; ++i)
    {
        const SimpleVert& v = cube->mVerts[i];
        EXPECT_NEAR(Vec3Length(v.mPos), std::sqrt(3.0), 1e-12);
        EXPECT_EQ(v.mNum, 3) << "vertex " << i;
        corners += v.mNum;
        // Each face listed at a vertex has that vertex among its corners.
        for (int k = 0; k < v.mNum; ++k)
        {
            const SimpleFace* f = v.GetFace(k);
            bool found = false;
            // Comparing pointers is enough here, since the corners in one place were merged into a
            // single record.
            for (int j = 0; j < f->mNum; ++j)
                found = found || f->GetVert(j) == &v;
            EXPECT_TRUE(found);
        }
    }
    // The same incidences counted from both sides: 6 faces of 4 corners and 8 vertices of 3 faces
    // both give 24.
    EXPECT_EQ(corners, 24);
}

TEST(SimplePolyTest, GrowKeepsEveryVertexFindable)
{
    // The model starts without vertex records, so the very first point already forces a growth,
    // and more follow on the way to 500.
    SimplePoly poly(0, 1);
    poly.mFlags |= P::kMayGrow;
    // A fixed seed gives the same points on every run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::vector<Vec3D> points;
    for (int i = 0; i < 500; ++i)
        points.push_back({coordinate(random), coordinate(random), coordinate(random)});

    // A face that refers to early vertices must follow them into the grown array.
    SimpleFace* face = poly.GetFace(0);
    face->SetNumVerts(3);
    int next = 0;
    for (int i = 0; i < 500; ++i)
    {
        SimpleVert* v = poly.FindOrCreateVert(points[i], next);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->GetIndex(), i);
        // The face is reached through the model again and not through the pointer taken before the
        // loop, since a growth may have moved the arrays.
        if (i < 3)
            poly.mFaces[0].SetVert(i, v);
    }
    EXPECT_EQ(next, 500);
    EXPECT_GE(poly.mNumVerts, 500);
    // The second pass asks for the same points. Getting index i back each time with the counter
    // still at 500 shows that the tree survived every growth; a lost vertex would have been made
    // again.
    for (int i = 0; i < 500; ++i)
    {
        SimpleVert* v = poly.FindOrCreateVert(points[i], next);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetIndex(), i);
        EXPECT_TRUE(Vec3Equal(v->mPos, points[i], 0.0));
    }
    EXPECT_EQ(next, 500);
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_EQ(poly.mFaces[0].GetVert(k), &poly.mVerts[k]);
        EXPECT_TRUE(Vec3Equal(poly.mFaces[0].GetVert(k)->mPos, points[k], 0.0));
    }
}

TEST(SimplePolyTest, GetVertPastTheEnd)
{
    {
        ScopedScriptedServices scope;
        // Without kMayGrow an index past the end gives null and one message box, and the counts
        // stay as they were.
        SimplePoly poly(4, 2);
        EXPECT_EQ(poly.GetVert(4), nullptr);
        ASSERT_EQ(scope.services.CountCalls("MessageBox"), 1);
        EXPECT_EQ(scope.services.LastCall()->caption, "Internal Error");
        EXPECT_EQ(scope.services.LastCall()->text, "GetVert: vertIdx 4 >= mNumVerts 4");
        EXPECT_EQ(poly.GetFace(7), nullptr);
        EXPECT_EQ(scope.services.LastCall()->text, "GetFace: faceIdx 7 >= mNumFaces 2");
        EXPECT_EQ(poly.mNumVerts, 4);
        EXPECT_EQ(poly.GetVert(3), &poly.mVerts[3]);
        // Still two boxes: the valid request for vertex 3 reported nothing.
        EXPECT_EQ(scope.services.CountCalls("MessageBox"), 2);
    }
    {
        ScopedScriptedServices scope;
        SimplePoly poly(4, 2);
        poly.mFlags |= P::kMayGrow;
        // Edges are allocated only to show that growing the model drops them; code that uses edges
        // has to make them again afterwards.
        ASSERT_TRUE(poly.AllocateEdges(3));
        poly.mVerts[1].mPos = {1, 2, 3};
        poly.mVerts[1].SetText("kept");
        SimpleVert* v = poly.GetVert(4);
        ASSERT_NE(v, nullptr);
        // The new count comes from the index asked for: 2 * 4 + 10 = 18. The face request below
        // separates this from doubling the old count, since index 5 in a model of 2 faces gives 2
        // * 5 + 10 = 20 and not 14.
        EXPECT_EQ(poly.mNumVerts, 2 * 4 + 10);
        EXPECT_EQ(poly.mNumEdges, 0);
        EXPECT_EQ(v, &poly.mVerts[4]);
        EXPECT_EQ(v->mColor, 0x0080FFu);
        EXPECT_EQ(v->mOwner, &poly);
        EXPECT_TRUE(Vec3Equal(poly.mVerts[1].mPos, {1, 2, 3}, 0.0));
        EXPECT_EQ(poly.mVerts[1].mText, "kept");
        SimpleFace* f = poly.GetFace(5);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(poly.mNumFaces, 2 * 5 + 10);
        EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0);
    }
}

TEST(SimplePolyTest, GrowMovesFaceContentsAndKeepsRings)
{
    SimplePoly poly(3, 2);
    poly.mFlags |= P::kMayGrow;
    int next = 0;
    for (int i = 0; i < 3; ++i)
        poly.FindOrCreateVert({double(i), 0, 0}, next);
    SimpleFace& f0 = poly.mFaces[0];
    f0.SetNumVerts(3, 1);
    for (int k = 0; k < 3; ++k)
        f0.SetVert(k, &poly.mVerts[k]);
    poly.mFaces[1].SetNumVerts(3, 1);
    // Face 1 lists the vertices in reverse, 2, 1, 0, so its corners cannot be mistaken for those
    // of face 0 after the move.
    for (int k = 0; k < 3; ++k)
        poly.mFaces[1].SetVert(k, &poly.mVerts[2 - k]);
    // Rings, the selected face, the corner lists and the face lists of the vertices all hold
    // pointers into the arrays. Growing must redirect each of them to the new records, so one of
    // every sort is set up here.
    poly.mFaces[0].mNextOfType = &poly.mFaces[1];
    poly.mFaces[1].mNextOfType = &poly.mFaces[0];
    poly.mFaces[1].mId = 0;
    poly.mFaces[1].mRots = 3;
    poly.mFaces[1].mOpacity = 0.5f;
    poly.mSelectedFace = &poly.mFaces[1];
    poly.CreateVertexFaceLists(true);

    // Grow takes the new counts exactly, without the extra room that GetVert and GetFace add. The
    // reference to face 0 taken above must not be used after this call.
    ASSERT_TRUE(poly.Grow(20, 9));
    EXPECT_EQ(poly.mNumVerts, 20);
    EXPECT_EQ(poly.mNumFaces, 9);
    EXPECT_EQ(poly.mSelectedFace, &poly.mFaces[1]);
    EXPECT_EQ(poly.mFaces[0].mNextOfType, &poly.mFaces[1]);
    EXPECT_EQ(poly.mFaces[1].mNextOfType, &poly.mFaces[0]);
    EXPECT_EQ(poly.mFaces[1].mRots, 3);
    EXPECT_EQ(poly.mFaces[1].mOpacity, 0.5f);
    EXPECT_EQ(poly.mFaces[1].GetVert(0), &poly.mVerts[2]);
    for (int i = 0; i < 3; ++i)
    {
        // Each vertex is a corner of both faces, so its list keeps two entries in the order of the
        // faces.
        ASSERT_EQ(poly.mVerts[i].mNum, 2);
        EXPECT_EQ(poly.mVerts[i].GetFace(0), &poly.mFaces[0]);
        EXPECT_EQ(poly.mVerts[i].GetFace(1), &poly.mFaces[1]);
    }
    // Records added by the growth are like new ones: no corners and a type ring of one.
    EXPECT_EQ(poly.mFaces[5].mNum, 0);
    EXPECT_EQ(poly.mFaces[5].mNextOfType, &poly.mFaces[5]);
}

TEST(SimplePolyTest, SetNameRules)
{
    struct Case
    {
        const char* name;
        const char* base;
        const char* prefix;
        bool force;
        std::string expected;  // empty: no name
    };
    // The table below keeps bare pointers into these strings, so they have to live as long as the
    // table does.
    const std::string prefix30(30, 'p');
    const std::string base31(31, 'b');
    const std::string base30(30, 'b');
    // A prefix already at the start of the base is not added again, whatever its letter case,
    // unless it is forced. A blank base with a real prefix becomes "Polyhedron". So does a base
    // that is too long together with its prefix: 30 + 31 = 61 characters replace it, 30 + 30 = 60
    // keep it.
    const Case kCases[] = {
        {"base alone", "Cube", nullptr, false, "Cube"},
        {"prefix and base", "Cube", "Dual of ", false, "Dual of Cube"},
        {"base already has the prefix", "dual OF cube", "Dual of ", false, "dual OF cube"},
        {"forced prefix", "Dual of Cube", "Dual of ", true, "Dual of Dual of Cube"},
        {"blank base, blank prefix", "  ", " \t", false, ""},
        {"null base, null prefix", nullptr, nullptr, false, ""},
        {"blank base with a prefix", "", "Hull of ", false, "Hull of Polyhedron"},
        {"61 characters together", base31.c_str(), prefix30.c_str(), false, prefix30 + "Polyhedron"},
        {"60 characters together", base30.c_str(), prefix30.c_str(), false, prefix30 + base30},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        SimplePoly poly;
        // A name is stored first, so an empty result shows that the old name was cleared and not
        // merely that none was ever set.
        poly.SetName("old", nullptr, false);
        poly.SetName(c.base, c.prefix, c.force);
        EXPECT_EQ(poly.mName, c.expected);
    }

    SimplePoly poly;
    // For the dual a blank base becomes "Dual" instead of "Polyhedron", and the model's own name
    // is left untouched.
    poly.SetDualName("", "Dual of ");
    EXPECT_EQ(poly.mDualName, "Dual of Dual");
    poly.SetDualName("Octahedron");
    EXPECT_EQ(poly.mDualName, "Octahedron");
    EXPECT_TRUE(poly.mName.empty());
}

// A name holds at most 127 characters. A longer one keeps its first 124 and ends in three dots,
// 124 + 3 = 127. The limit of 60 for prefix and base plays no part here, because no prefix is
// given.
TEST(SimplePolyTest, LongNamesAreCut)
{
    SimplePoly poly;
    const std::string long200(200, 'x');
    poly.SetName(long200.c_str());
    ASSERT_EQ(poly.mName.size(), 127u);
    EXPECT_EQ(poly.mName.substr(0, 124), long200.substr(0, 124));
    EXPECT_EQ(poly.mName.substr(124), "...");

    // The two sides of the limit: 127 characters stay whole, while 128 already lose four to make
    // room for the dots.
    const std::string fits(127, 'y');
    poly.SetName(fits.c_str());
    EXPECT_EQ(poly.mName, fits);
    const std::string tooLong(128, 'z');
    poly.SetName(tooLong.c_str());
    EXPECT_EQ(poly.mName, std::string(124, 'z') + "...");
}

TEST(SimplePolyTest, BlankTextsStoreNothing)
{
    SimplePoly poly(1, 1);
    // Real texts go in first, so the second round shows that white space or null clears what was
    // stored instead of being ignored.
    poly.SetComments("Made by hand");
    poly.SetLink("http://example.org/");
    poly.mVerts[0].SetText("v");
    EXPECT_EQ(poly.mComments, "Made by hand");
    EXPECT_EQ(poly.mLink, "http://example.org/");
    EXPECT_EQ(poly.mVerts[0].mText, "v");
    poly.SetComments(" \n ");
    poly.SetLink(nullptr);
    poly.mVerts[0].SetText("\t");
    EXPECT_TRUE(poly.mComments.empty());
    EXPECT_TRUE(poly.mLink.empty());
    EXPECT_TRUE(poly.mVerts[0].mText.empty());
}

TEST(SimplePolyTest, SymGroupIsCopied)
{
    SimplePoly poly;
    // The caller keeps its own group; the model holds a separate copy, so either may be destroyed
    // or changed without the other.
    std::unique_ptr<SymGroup> group = SymGroup::Create(SymGroup::kOctahedral);
    poly.SetSymGroup(group.get());
    ASSERT_NE(poly.mSymGroup, nullptr);
    EXPECT_NE(poly.mSymGroup.get(), group.get());
    EXPECT_EQ(poly.mSymGroup->mKind, SymGroup::kOctahedral);
    EXPECT_EQ(poly.mSymGroup->mOrder, 24);
    poly.SetSymGroup(nullptr);
    EXPECT_EQ(poly.mSymGroup, nullptr);
}

TEST(SimplePolyTest, MemorySizeCountsRecordsListsAndTexts)
{
    EXPECT_EQ(P::GetMemorySize(nullptr), 0u);
    auto cube = MakeCube();
    const size_t bare = P::GetMemorySize(cube.get());
    // A lower bound only, since the size may include more than the records. The last term is the
    // 24 corner pointers held by the six faces.
    EXPECT_GE(bare, sizeof(SimplePoly) + 8 * sizeof(SimpleVert) + 6 * sizeof(SimpleFace) + 24 * sizeof(void*));
    cube->SetComments("abcd");
    // Four characters and the terminating null make 5 bytes.
    EXPECT_EQ(P::GetMemorySize(cube.get()), bare + 5);
    cube->CreateVertexFaceLists(false);
    // The lists at the vertices add one pointer for each corner of each face: 8 vertices of 3
    // faces are 24 pointers.
    EXPECT_EQ(P::GetMemorySize(cube.get()), bare + 5 + 24 * sizeof(void*));
}

TEST(SimplePolyTest, VertexFaceListsFollowTheFaces)
{
    auto cube = MakeCube();
    // The flag is raised by hand to serve as a marker: building the lists clears it, so whether it
    // is still up tells whether a build took place.
    cube->mFlags |= P::kSortedFaceLists;
    cube->CreateVertexFaceLists(false);
    EXPECT_TRUE(cube->mFlags & P::kHasVertFaceLists);
    EXPECT_FALSE(cube->mFlags & P::kSortedFaceLists);

    // Without force nothing changes, even though a face has gone.
    cube->mFaces[2].mFlags |= E::kTemp;
    cube->mFlags |= P::kSortedFaceLists;
    // The lists exist and no force is given, so the call returns with both the marker and the old
    // lists as they were, and the vertex still counts the Temp face among its 3. Whoever removes
    // faces has to force a rebuild.
    cube->CreateVertexFaceLists(false);
    EXPECT_TRUE(cube->mFlags & P::kSortedFaceLists);
    EXPECT_EQ(cube->mFaces[2].GetVert(0)->mNum, 3);

    cube->CreateVertexFaceLists(true);
    EXPECT_FALSE(cube->mFlags & P::kSortedFaceLists);
    const SimpleVert* corner = cube->mFaces[2].GetVert(0);
    // The forced build leaves out Temp faces, which takes this corner from 3 faces to 2.
    ASSERT_EQ(corner->mNum, 2);
    EXPECT_LT(corner->GetFace(0)->GetIndex(), corner->GetFace(1)->GetIndex());
    EXPECT_EQ(corner->CountLiveFaces(), 2);

    // A Temp vertex gets no list; a face that lists a vertex twice is entered twice.
    SimplePoly poly(4, 1);
    int next = 0;
    for (int i = 0; i < 4; ++i)
        poly.FindOrCreateVert({double(i), double(i * i), 0}, next);
    SimpleFace& f = poly.mFaces[0];
    f.SetNumVerts(5);
    // Vertex 0 comes up at positions 0 and 3. The list holds one entry for each mention, so its
    // length is not always the number of different faces.
    const int corners[5] = {0, 1, 2, 0, 3};
    for (int k = 0; k < 5; ++k)
        f.SetVertByIndex(k, corners[k]);
    // The vertex remains a corner of the face; being Temp only keeps it from getting a list of its
    // own.
    poly.mVerts[3].mFlags |= E::kTemp;
    poly.CreateVertexFaceLists(true);
    ASSERT_EQ(poly.mVerts[0].mNum, 2);
    EXPECT_EQ(poly.mVerts[0].GetFace(0), &f);
    EXPECT_EQ(poly.mVerts[0].GetFace(1), &f);
    EXPECT_EQ(poly.mVerts[1].mNum, 1);
    EXPECT_EQ(poly.mVerts[3].mNum, 0);
}

// Enough faces that the lists are made in runs of faces on several threads: each vertex still
// lists its faces in the order of the faces, a face once for each time it names the vertex; Temp
// faces are left out and Temp vertices get no list.
TEST(SimplePolyTest, TheListsOfABigModelFollowTheFaces)
{
    constexpr int kVerts = 1000, kFaces = 60000;
    SimplePoly poly(kVerts, kFaces);
    for (int f = 0; f < kFaces; ++f)
    {
        SimpleFace& face = poly.mFaces[f];
        // Every tenth face names its first corner twice.
        const int sides = f % 10 == 0 ? 4 : 3;
        face.SetNumVerts(sides);
        // Face 10, for instance, names vertices 10, 73, 135 and again 10. The multipliers spread
        // the corners, so neighbouring faces do not touch neighbouring vertices and the lists draw
        // on faces from the whole range.
        const int corners[4] = {f % kVerts, (7 * f + 3) % kVerts, (13 * f + 5) % kVerts, f % kVerts};
        for (int k = 0; k < sides; ++k)
            ASSERT_TRUE(face.SetVertByIndex(k, corners[k]));
        if (f % 997 == 1)
            face.mFlags |= E::kTemp;
    }
    for (int v : {0, 499, 998})
        poly.mVerts[v].mFlags |= E::kTemp;
    // The reference lists are made in one plain pass over the faces, so their order is the face
    // order that the threaded build has to reproduce.
    std::vector<std::vector<const SimpleFace*>> expected(kVerts);
    for (int f = 0; f < kFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        for (int k = 0; !(face.mFlags & E::kTemp) && k < face.mNum; ++k)
        {
            const SimpleVert* v = face.GetVert(k);
            if (!(v->mFlags & E::kTemp))
                expected[size_t(v->GetIndex())].push_back(&face);
        }
    }
    // The first round makes the lists and the second forces them to be made again; entries added
    // to the old ones instead of replacing them would double the counts.
    for (bool again : {false, true})
    {
        SCOPED_TRACE(again ? "made again" : "made");
        poly.CreateVertexFaceLists(again);
        int wrong = 0;
        for (int v = 0; v < kVerts; ++v)
        {
            const SimpleVert& vert = poly.mVerts[v];
            ASSERT_EQ(vert.mNum, int(expected[size_t(v)].size())) << "vertex " << v;
            for (int k = 0; k < vert.mNum; ++k)
                wrong += vert.mList[k] != expected[size_t(v)][size_t(k)];
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(poly.mVerts[499].mNum, 0);
        // Vertex 500 is the first corner of 60 faces, which name it twice because their numbers
        // divide by ten, and the second and third corner of 60 more each: 240 entries less those
        // of Temp faces. The loose bound shows that the lists really are long.
        EXPECT_GT(poly.mVerts[500].mNum, 150);
    }
}

TEST(SimplePolyTest, NormalsPointAwayFromTheCentre)
{
    auto cube = MakeCube();
    cube->SetNormals(false);
    for (int f = 0; f < 6; ++f)
    {
        const SimpleFace& face = cube->mFaces[f];
        // The face's centre is its outward normal for this cube.
        Vec3D centre;
        // The sum needs a default Vec3D to start at zero.
        for (int k = 0; k < 4; ++k)
            Vec3AddTo(centre, face.GetVert(k)->mPos);
        Vec3Div(centre, centre, 4.0);
        EXPECT_TRUE(Vec3Equal(face.mNormal, centre, 1e-12)) << "face " << f;
        EXPECT_FALSE(face.mFlags & E::kPlaneThroughCentre);
    }

    // Only unset normals are computed unless all are asked for.
    cube->mFaces[0].mNormal = {0, 0, 5};
    cube->SetNormals(false);
    EXPECT_TRUE(Vec3Equal(cube->mFaces[0].mNormal, {0, 0, 5}, 0.0));
    // The second argument is the first face to compute, so face 0 keeps its false normal even
    // though all are asked for.
    cube->SetNormals(true, 1);
    EXPECT_TRUE(Vec3Equal(cube->mFaces[0].mNormal, {0, 0, 5}, 0.0));
    cube->SetNormals(true);
    EXPECT_TRUE(Vec3Equal(cube->mFaces[0].mNormal, {1, 0, 0}, 1e-12));

    // A square through the centre, with its first three corners in a line: the outline decides.
    SimplePoly poly(5, 1);
    int next = 0;
    SimpleFace& f = poly.mFaces[0];
    f.SetNumVerts(5);
    // All corners have y = 0, and the first three lie on the line z = -1. A normal taken from them
    // alone would be zero, so it has to come from the whole outline.
    const Vec3D corners[5] = {{-1, 0, -1}, {0, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    for (int k = 0; k < 5; ++k)
        f.SetVert(k, poly.FindOrCreateVert(corners[k], next));
    poly.SetNormals(true);
    EXPECT_TRUE(f.mFlags & E::kPlaneThroughCentre);
    // A plane through the centre has no outer side, so either direction is accepted, but the
    // length must be 1.
    EXPECT_TRUE(Vec3Equal(f.mNormal, {0, -1, 0}, 1e-12) || Vec3Equal(f.mNormal, {0, 1, 0}, 1e-12));
}

// Normals and fresh type ids in one go: every face's normal set, even one set before, and every
// element a type of its own; a model of two vertices has no normals, but its ids are reset.
TEST(SimplePolyTest, NormalsAndFreshTypeIdsTogether)
{
    auto cube = MakeCube();
    cube->SetNormals(false);
    cube->mFaces[2].mNormal = {0, 0, 5};
    for (int i = 0; i < 8; ++i)
    {
        cube->mVerts[i].mId = 3;
        // The vertices are linked into one ring of eight and the faces below into one of six, so
        // the reset has to break real rings and not just renumber.
        cube->mVerts[i].mNextOfType = &cube->mVerts[(i + 1) % 8];
    }
    for (int f = 0; f < 6; ++f)
    {
        cube->mFaces[f].mId = 1;
        cube->mFaces[f].mNextOfType = &cube->mFaces[(f + 1) % 6];
    }
    cube->SetNormalsAndResetTypeIds();
    const Vec3D outward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f)
    {
        EXPECT_TRUE(Vec3Equal(cube->mFaces[f].mNormal, outward[f], 1e-12)) << "face " << f;
        EXPECT_EQ(cube->mFaces[f].mId, f);
        EXPECT_EQ(cube->mFaces[f].mNextOfType, &cube->mFaces[f]);
    }
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(cube->mVerts[i].mId, i);
        EXPECT_EQ(cube->mVerts[i].mNextOfType, &cube->mVerts[i]);
    }

    // Two vertices cannot span a plane, so the normal given by hand stays, while the ids 4 and 7
    // still go back to the elements' own indices.
    SimplePoly two(2, 1);
    two.mFaces[0].mNormal = {0, 0, 5};
    two.mFaces[0].mId = 4;
    two.mVerts[1].mId = 7;
    two.SetNormalsAndResetTypeIds();
    EXPECT_TRUE(Vec3Equal(two.mFaces[0].mNormal, {0, 0, 5}, 0.0));
    EXPECT_EQ(two.mFaces[0].mId, 0);
    EXPECT_EQ(two.mFaces[0].mNextOfType, &two.mFaces[0]);
    EXPECT_EQ(two.mVerts[1].mId, 1);
}

// A face much smaller than a unit across encloses less area than the tolerance though its corners
// lie far from one line: it keeps its plane. Corners within the tolerance of one line or one point
// still give none.
TEST(SimplePolyTest, TinyFacesKeepTheirPlanes)
{
    // The plane x + 2y + 2z = 3 at distance 1, and two unit directions in it.
    const Vec3D n{1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0};
    const Vec3D u{2.0 / 3.0, 1.0 / 3.0, -2.0 / 3.0};
    const Vec3D v{-2.0 / 3.0, 2.0 / 3.0, -1.0 / 3.0};
    auto at = [&](double x, double y) {
        Vec3D p = n;
        Vec3AddScaledTo(p, x, u);
        Vec3AddScaledTo(p, y, v);
        return p;
    };
    // Cosine and sine of 120 degrees, -0.5 and about 0.866; the third corner, at 240 degrees, uses
    // the same pair with the sine negated.
    const double c = std::cos(2.0 * kPi / 3.0), s = std::sin(2.0 * kPi / 3.0);
    struct Case
    {
        const char* name;
        std::vector<Vec3D> corners;
        bool hasPlane;
    };
    // Area cannot be the test for a plane: the square encloses 4e-10 and the sliver 5e-10, and
    // both keep theirs. What counts is how far the corners lie from a line: the sliver's height of
    // 1e-6 is enough, while 1e-8 over the same base is not.
    const Case cases[] = {
        {"triangle 1e-4 across", {at(1e-4, 0.0), at(1e-4 * c, 1e-4 * s), at(1e-4 * c, -1e-4 * s)}, true},
        {"square 2e-5 across", {at(1e-5, 1e-5), at(-1e-5, 1e-5), at(-1e-5, -1e-5), at(1e-5, -1e-5)}, true},
        {"sliver 1e-3 long, 1e-6 high", {at(0.0, 0.0), at(1e-3, 0.0), at(5e-4, 1e-6)}, true},
        {"corners 1e-8 off a line", {at(0.0, 0.0), at(1e-3, 0.0), at(5e-4, 1e-8)}, false},
        {"corners within 5e-8 of a point", {at(0.0, 0.0), at(5e-8, 0.0), at(0.0, 5e-8)}, false},
    };
    for (const Case& tc : cases)
    {
        SCOPED_TRACE(tc.name);
        const int num = int(tc.corners.size());
        SimplePoly poly(num, 1);
        SimpleFace& f = poly.mFaces[0];
        f.SetNumVerts(num);
        for (int k = 0; k < num; ++k)
        {
            // Each corner is given its own record. FindOrCreateVert would merge corners 5e-8
            // apart, and the last case would then no longer have three separate corners to judge.
            poly.mVerts[k].SetPos(tc.corners[size_t(k)]);
            f.SetVert(k, &poly.mVerts[k]);
        }
        poly.SetNormals(true);
        // A face without a plane gets an exact zero normal, so code that divides by its length
        // must check for that first.
        if (tc.hasPlane)
        {
            EXPECT_TRUE(Vec3Equal(f.mNormal, n, 1e-9));
            EXPECT_FALSE(f.mFlags & E::kPlaneThroughCentre);
        }
        else
            EXPECT_TRUE(Vec3Equal(f.mNormal, {0, 0, 0}, 0.0));
    }
}

TEST(SimplePolyTest, RemoveDegenerateCornersCleansFaces)
{
    // A square with a repeated corner and a spike out to (3, 0, 0) and back, a sliver of two
    // distinct corners, and a vertex that no face uses.
    SimplePoly poly(7, 2);
    int next = 0;
    // The pointers returned here stay good through the test, because seven records are enough for
    // the six points and the array never moves.
    auto at = [&](double x, double y) { return poly.FindOrCreateVert({x, y, 0}, next); };
    SimpleVert* a = at(0, 0);
    SimpleVert* b = at(1, 0);
    SimpleVert* spike = at(3, 0);
    SimpleVert* c = at(1, 1);
    SimpleVert* d = at(0, 1);
    SimpleVert* lone = at(9, 9);
    SimpleFace& square = poly.mFaces[0];
    // Dropping the spike leaves b next to b, and dropping one of these and one c leaves a, b, c,
    // d. Removing one degenerate corner can create the next, so a single pass over the original
    // list would not be enough.
    SimpleVert* corners[] = {a, b, spike, b, c, c, d};
    square.SetNumVerts(7);
    for (int k = 0; k < 7; ++k)
        square.SetVert(k, corners[k]);
    SimpleFace& sliver = poly.mFaces[1];
    sliver.SetNumVerts(4);
    // Going to and fro between two places leaves fewer than three corners, so the face is marked
    // Temp as a whole; its record stays in the array.
    SimpleVert* sliverCorners[] = {a, spike, a, spike};
    for (int k = 0; k < 4; ++k)
        sliver.SetVert(k, sliverCorners[k]);
    poly.mNumVerts = next;
    // The flag claims lists that were never made. CleanFaces goes by it and makes them afresh
    // after cleaning, which is how vertex a comes to list one face, the square, and not the Temp
    // sliver.
    poly.mFlags |= P::kHasVertFaceLists;

    poly.CleanFaces();
    ASSERT_EQ(square.mNum, 4);
    EXPECT_EQ(square.GetVert(0), a);
    EXPECT_EQ(square.GetVert(1), b);
    EXPECT_EQ(square.GetVert(2), c);
    EXPECT_EQ(square.GetVert(3), d);
    EXPECT_TRUE(sliver.mFlags & E::kTemp);
    EXPECT_TRUE(poly.mFlags & P::kHasVertFaceLists);
    // After cleaning, the spike is named only by the sliver, and a Temp face does not keep its
    // vertices alive.
    EXPECT_TRUE(spike->mFlags & E::kTemp);
    EXPECT_TRUE(lone->mFlags & E::kTemp);
    EXPECT_FALSE(a->mFlags & E::kTemp);
    EXPECT_EQ(a->mNum, 1);
    EXPECT_EQ(P::CountFacesWithout(&poly, E::kTemp), 1);
    EXPECT_EQ(P::CountFacesWithout(nullptr, E::kTemp), 0);

    // A spike that wraps round the end of the list: the last corner and the first go.
    SimplePoly wrap(5, 1);
    next = 0;
    SimpleVert* p = wrap.FindOrCreateVert({0, 0, 0}, next);
    SimpleVert* q = wrap.FindOrCreateVert({2, 0, 0}, next);
    SimpleVert* r = wrap.FindOrCreateVert({2, 2, 0}, next);
    SimpleVert* tip = wrap.FindOrCreateVert({-4, -4, 0}, next);
    SimpleFace& f = wrap.mFaces[0];
    // The list is cyclic: the last p and the first tip are neighbours, so the tip has p on both
    // sides. Removing the tip and one p leaves p, q, r.
    SimpleVert* wrapCorners[] = {tip, p, q, r, p};
    f.SetNumVerts(5);
    for (int k = 0; k < 5; ++k)
        f.SetVert(k, wrapCorners[k]);
    wrap.mNumVerts = next;
    // Called without CleanFaces around it, the step itself marks the vertices left without a face
    // as Temp.
    wrap.RemoveDegenerateCorners();
    ASSERT_EQ(f.mNum, 3);
    EXPECT_EQ(f.GetVert(0), p);
    EXPECT_EQ(f.GetVert(1), q);
    EXPECT_EQ(f.GetVert(2), r);
    EXPECT_TRUE(tip->mFlags & E::kTemp);
}

TEST(SimplePolyTest, ProjectOntoSphere)
{
    auto cube = MakeCube();
    EXPECT_TRUE(cube->ProjectOntoSphere());
    for (int i = 0; i < cube->mNumVerts; ++i)
        EXPECT_NEAR(Vec3Length(cube->mVerts[i].mPos), 1.0, 1e-12);

    // A planar quadrilateral whose corners lie at different distances bends when projected.
    ScopedScriptedServices scope;
    SimplePoly poly(4, 1);
    int next = 0;
    SimpleFace& f = poly.mFaces[0];
    f.SetNumVerts(4);
    // All corners lie in z = 1, but at distances of about 1.41 and, for the third, 2.24.
    // Projection puts three of them at z = 0.71 and that one at 0.45, out of their plane.
    const Vec3D corners[4] = {{1, 0, 1}, {0, 1, 1}, {-2, 0, 1}, {0, -1, 1}};
    for (int k = 0; k < 4; ++k)
        f.SetVert(k, poly.FindOrCreateVert(corners[k], next));
    EXPECT_FALSE(poly.ProjectOntoSphere());
    ASSERT_EQ(scope.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(scope.services.LastCall()->text,
              "After projecting vertices onto a sphere,\nsome of the faces would no longer be planar.\n"
              "So the operation is not allowed for this model.");
    // A refusal does not undo the work: the vertices have already moved to the sphere, so a caller
    // who needs the old shape must keep a copy.
    EXPECT_NEAR(Vec3Length(poly.mVerts[2].mPos), 1.0, 1e-12);
}

namespace
{
// A model of the faces, each given by its corner positions; corners in one place are one vertex.
std::unique_ptr<SimplePoly> FacesAt(const std::vector<std::vector<Vec3D>>& faces)
{
    // The number of corners of all faces is the most vertices there can be, so the array never has
    // to grow while the faces take pointers into it.
    size_t corners = 0;
    for (const auto& face : faces)
        corners += face.size();
    auto poly = std::make_unique<SimplePoly>(int(corners), int(faces.size()));
    int next = 0;
    for (size_t f = 0; f < faces.size(); ++f)
    {
        SimpleFace* face = poly->GetFace(int(f));
        face->SetNumVerts(int(faces[f].size()));
        for (size_t k = 0; k < faces[f].size(); ++k)
            face->SetVert(int(k), poly->FindOrCreateVert(faces[f][k], next));
    }
    poly->mNumVerts = next;
    return poly;
}

// A bipyramid on the rhombus (6, 0, +-6), (6, +-3, 0) with tips at (12, 0, 0) and (4, 0, 0).
std::vector<std::vector<Vec3D>> SpindleFaces()
{
    // Both tips lie on the positive x axis as seen from the centre, so projection puts them both
    // at (1, 0, 0), and each face of the outer half comes to lie on one of the inner half.
    const Vec3D ring[4] = {{6, 0, -6}, {6, -3, 0}, {6, 0, 6}, {6, 3, 0}};
    std::vector<std::vector<Vec3D>> faces;
    for (int k = 0; k < 4; ++k)
    {
        faces.push_back({Vec3D{12, 0, 0}, ring[k], ring[(k + 1) % 4]});
        // The inner face runs through the shared ring edge in the opposite direction to the outer
        // one, as neighbouring faces of one closed surface do.
        faces.push_back({Vec3D{4, 0, 0}, ring[(k + 1) % 4], ring[k]});
    }
    return faces;
}

// The frustum cut from the pyramid with its apex at the centre over the square (+-1, +-1, 1).
std::vector<std::vector<Vec3D>> FrustumFaces()
{
    const Vec3D top[4] = {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};
    // The second face starts empty and is filled by the loop below, which goes backwards so that
    // the small square winds opposite to the large one.
    std::vector<std::vector<Vec3D>> faces = {{top[0], top[1], top[2], top[3]}, {}};
    for (int k = 3; k >= 0; --k)
        faces[1].push_back(Vec3D{top[k].x / 2, top[k].y / 2, top[k].z / 2});
    for (int k = 0; k < 4; ++k)
    {
        const Vec3D& a = top[k];
        const Vec3D& b = top[(k + 1) % 4];
        // a and a / 2 lie on one ray, for example (1, 1, 1) and (0.5, 0.5, 0.5), so projection
        // brings the two ends of each side edge together and every side face has corners that
        // coincide.
        faces.push_back({b, a, Vec3D{a.x / 2, a.y / 2, a.z / 2}, Vec3D{b.x / 2, b.y / 2, b.z / 2}});
    }
    return faces;
}

// A pentagon and, twice as far out on the rays of its corners, a pentagram.
std::vector<std::vector<Vec3D>> PentagonAndPentagramOnItsRays()
{
    std::vector<std::vector<Vec3D>> faces(2);
    for (int k = 0; k < 5; ++k)
    {
        // The pentagon steps by 72 degrees and the pentagram by 144, so corner 1 of the pentagram
        // is on the ray of corner 2 of the pentagon. Projected, the two share five places but join
        // them by different edges, so they are not the same face.
        const double a = 2.0 * M_PI * k / 5.0, b = 4.0 * M_PI * k / 5.0;
        faces[0].push_back(Vec3D{std::cos(a), std::sin(a), 1.0});
        faces[1].push_back(Vec3D{2.0 * std::cos(b), 2.0 * std::sin(b), 2.0});
    }
    return faces;
}
}  // namespace

// Where corners on one ray meet, the surface folds onto itself and no model can be made of it;
// corners and faces already in one place before are the model's own.
TEST(SimplePolyTest, ProjectingASurfaceThatMeetsARayTwiceIsRefusedWithTheReason)
{
    // The faces of two equal cubes are gathered as bare positions, and FacesAt then merges their
    // corners: 12 faces on 8 vertices, each face there twice before anything is projected.
    std::vector<std::vector<Vec3D>> cubeTwice;
    for (int f = 0; f < 2; ++f)
    {
        const auto cube = MakeCube();
        for (int i = 0; i < cube->mNumFaces; ++i)
        {
            cubeTwice.emplace_back();
            for (int k = 0; k < cube->mFaces[i].mNum; ++k)
                cubeTwice.back().push_back(cube->mFaces[i].GetVert(k)->mPos);
        }
    }
    std::vector<std::vector<Vec3D>> tetrahedronOnTheCentre = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}};
    // The refused shapes fail for three different reasons, and each must be reported with its own
    // message. The two accepted ones come close to a refusal: faces that coincided already, and
    // corners that meet without making equal faces.
    const struct
    {
        const char* name;
        std::vector<std::vector<Vec3D>> faces;
        const char* message;  // null: projected
    } kCases[] = {
        {"tips of a spindle on one ray", SpindleFaces(),
         "After projecting vertices onto a sphere,\nsome of the faces would lie on one another.\n"
         "So the operation is not allowed for this model."},
        {"frustum of a pyramid with its apex at the centre", FrustumFaces(),
         "After projecting vertices onto a sphere,\nsome of the faces would have two corners in one place.\n"
         "So the operation is not allowed for this model."},
        {"tetrahedron with a corner at the centre", tetrahedronOnTheCentre,
         "Some corners lie at the centre, which gives no direction to project them along.\n"
         "So the operation is not allowed for this model."},
        {"cube twice over", cubeTwice, nullptr},
        // As the small stellated dodecahedron and the great dodecahedron inside it become.
        {"pentagram on the rays of a pentagon", PentagonAndPentagramOnItsRays(), nullptr},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Fresh services for each case, so the count covers the boxes of this case alone.
        ScopedScriptedServices scope;
        auto poly = FacesAt(c.faces);
        EXPECT_EQ(poly->ProjectOntoSphere(), c.message == nullptr);
        if (c.message)
        {
            EXPECT_EQ(scope.services.CountCalls("MessageBox"), 1);
            const ScriptedServices::Call* call = scope.services.LastCall("MessageBox");
            // With no call recorded the comparison is made against an empty string, so the test
            // fails with a readable difference instead of following a null pointer.
            EXPECT_EQ(call ? call->text : std::string(), c.message);
        }
        else
        {
            EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0);
            for (int i = 0; i < poly->mNumVerts; ++i)
                EXPECT_NEAR(Vec3Length(poly->mVerts[i].mPos), 1.0, 1e-12);
        }
    }
}

TEST(SimplePolyTest, CentroidTranslateScaleStretch)
{
    auto cube = MakeCube();
    EXPECT_NEAR(cube->GetRadius(), std::sqrt(3.0), 1e-12);
    // Translate subtracts its vector: moving by (-1, -2, -3) takes the centroid from the origin to
    // (1, 2, 3).
    cube->Translate({-1, -2, -3});
    Vec3D centroid = cube->GetVertexCentroid();
    EXPECT_TRUE(Vec3Equal(centroid, {1, 2, 3}, 1e-12));

    // Coincident vertices count once; Temp ones not at all; the marks are cleared.
    SimplePoly poly(4, 0);
    poly.mVerts[0].mPos = {0, 0, 0};
    poly.mVerts[1].mPos = {0, 0, 0};
    poly.mVerts[2].mPos = {3, 0, 0};
    poly.mVerts[3].mPos = {100, 0, 0};
    // Vertices 0 and 1 form one ring and are averaged as a single point: (0 + 3) / 2 = 1.5.
    // Counting both would give 1, and the Temp vertex at 100 would pull the result much further.
    poly.mVerts[0].mNextCoincident = &poly.mVerts[1];
    poly.mVerts[1].mNextCoincident = &poly.mVerts[0];
    poly.mVerts[3].mFlags |= E::kTemp;
    EXPECT_TRUE(Vec3Equal(poly.GetVertexCentroid(), {1.5, 0, 0}, 1e-12));
    // kDone marks the vertices already counted through their ring. A mark left behind would
    // mislead the next routine that uses the same flag.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(poly.mVerts[i].mFlags & E::kDone);
    // The radius ignores the Temp vertex too, or it would be 100.
    EXPECT_NEAR(poly.GetRadius(), 3.0, 0.0);
    poly.Centralise();
    EXPECT_TRUE(Vec3Equal(poly.mVerts[2].mPos, {1.5, 0, 0}, 1e-12));
    // A move within the tolerance in every coordinate is skipped altogether, so the position stays
    // exactly the same, as the zero tolerance below demands.
    poly.Translate({5e-8, -5e-8, 0});
    EXPECT_TRUE(Vec3Equal(poly.mVerts[2].mPos, {1.5, 0, 0}, 0.0));

    // Scaling reaches the stored plane points of empty faces, except planes through the centre.
    SimplePoly planes(1, 2);
    planes.mVerts[0].mPos = {1, 1, 1};
    // Faces without corners carry their plane only in mNormal; setting a count of zero also raises
    // the model's flag that such faces exist.
    planes.mFaces[0].SetNumVerts(0);
    planes.mFaces[1].SetNumVerts(0);
    EXPECT_TRUE(planes.mFlags & P::kHasEmptyFaces);
    planes.mFaces[0].mNormal = {0, 0, 2};
    planes.mFaces[1].mNormal = {0, 1, 0};
    planes.mFaces[1].mFlags |= E::kPlaneThroughCentre;
    // A factor this close to 1 is ignored, just like a tiny move.
    planes.Scale(1.00000005);
    EXPECT_TRUE(Vec3Equal(planes.mVerts[0].mPos, {1, 1, 1}, 0.0));
    planes.Scale(3.0);
    EXPECT_TRUE(Vec3Equal(planes.mVerts[0].mPos, {3, 3, 3}, 0.0));
    // For a plane away from the centre the vector also holds its distance and grows from 2 to 6;
    // for one through the centre it is only a direction and must keep its length.
    EXPECT_TRUE(Vec3Equal(planes.mFaces[0].mNormal, {0, 0, 6}, 0.0));
    EXPECT_TRUE(Vec3Equal(planes.mFaces[1].mNormal, {0, 1, 0}, 0.0));

    // Stretching doubles the component along the direction and keeps the rest.
    const Vec3D u{0.6, 0.8, 0};
    planes.StretchAlong(2.0, u);
    const double along = Vec3Dot(u, {3, 3, 3});
    EXPECT_NEAR(Vec3Dot(u, planes.mVerts[0].mPos), 2.0 * along, 1e-12);
    EXPECT_NEAR(planes.mVerts[0].mPos.z, 3.0, 1e-12);
}

TEST(SimplePolyTest, RingsAndIndices)
{
    SimplePoly poly(3, 4);
    poly.mFaces[1].mFlags |= E::kTemp;
    // The live index counts only the faces before this one that are not Temp, so the four faces
    // give 0, -1, 1, 2.
    EXPECT_EQ(poly.mFaces[0].GetLiveIndex(), 0);
    EXPECT_EQ(poly.mFaces[1].GetLiveIndex(), -1);
    EXPECT_EQ(poly.mFaces[2].GetLiveIndex(), 1);
    EXPECT_EQ(poly.mFaces[3].GetLiveIndex(), 2);
    SimpleFace stray;
    // A face with no owner has no array to be counted in, and the two functions answer
    // differently: -999 for the live index, -1 for the plain one.
    EXPECT_EQ(stray.GetLiveIndex(), -999);
    EXPECT_EQ(stray.GetIndex(), -1);

    SimpleFace* f = poly.mFaces.get();
    f[0].JoinCoincident(&f[1]);
    f[2].JoinCoincident(&f[3]);
    EXPECT_EQ(f[0].CountCoincident(), 2);
    // Joining any member of one ring to any member of another merges them whole: 2 + 2 = 4.
    // Swapping the links of two members of the same ring would split it, so the repeated join
    // below must change nothing.
    f[1].JoinCoincident(&f[3]);
    EXPECT_EQ(f[0].CountCoincident(), 4);
    EXPECT_EQ(f[2].CountCoincident(), 4);
    f[3].JoinCoincident(&f[0]);  // already one ring: unchanged
    EXPECT_EQ(f[1].CountCoincident(), 4);

    poly.mVerts[0].mNextCoincident = &poly.mVerts[2];
    poly.mVerts[2].mNextCoincident = &poly.mVerts[0];
    // Marking starts at vertex 2 and goes round the ring to vertex 0; vertex 1 is outside the ring
    // and stays unmarked.
    poly.mVerts[2].MarkCoincident(E::kHidden);
    EXPECT_TRUE(poly.mVerts[0].mFlags & E::kHidden);
    EXPECT_FALSE(poly.mVerts[1].mFlags & E::kHidden);
    poly.mVerts[0].UnmarkCoincident(E::kHidden);
    EXPECT_FALSE(poly.mVerts[2].mFlags & E::kHidden);

    poly.ResetCoincidence();
    poly.ResetTypeIds();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(f[i].CountCoincident(), 1);
        EXPECT_EQ(f[i].mId, i);
        EXPECT_EQ(f[i].mNextOfType, &f[i]);
    }
    EXPECT_EQ(poly.mVerts[2].mNextCoincident, &poly.mVerts[2]);
    EXPECT_EQ(poly.mVerts[2].mId, 2);

    poly.mVerts[0].mFlags |= E::kDone | E::kHidden;
    poly.mFaces[0].mFlags |= E::kDone;
    poly.ClearFlags(E::kDone);
    // Only the flag named is taken away: kHidden stays on the vertex and kIsFace on the face,
    // whose kind depends on it.
    EXPECT_EQ(poly.mVerts[0].mFlags, E::kHidden);
    EXPECT_EQ(poly.mFaces[0].mFlags, E::kIsFace);
}

TEST(SimplePolyTest, FindCoincidentVertSearchesAfterStart)
{
    SimplePoly poly(4, 1);
    // Positions are written directly, so records 0, 2 and 3 stay separate although they lie in one
    // place within the tolerance. FindOrCreateVert would have made one vertex of them.
    poly.mVerts[0].mPos = {1, 1, 1};
    poly.mVerts[1].mPos = {2, 2, 2};
    poly.mVerts[2].mPos = {1, 1, 1 + 5e-8};
    poly.mVerts[3].mPos = {1, 1, 1};
    SimpleFace& f = poly.mFaces[0];
    f.SetNumVerts(4);
    for (int k = 0; k < 4; ++k)
        f.SetVert(k, &poly.mVerts[k]);
    // The search begins after the given corner, so -1 takes in the whole list, and passing each
    // result back in visits every match in turn: 0, 2, 3, then -1. It does not wrap round to the
    // start.
    EXPECT_EQ(f.FindCoincidentVert(&poly.mVerts[0], -1), 0);
    EXPECT_EQ(f.FindCoincidentVert(&poly.mVerts[0], 0), 2);
    EXPECT_EQ(f.FindCoincidentVert(&poly.mVerts[0], 2), 3);
    EXPECT_EQ(f.FindCoincidentVert(&poly.mVerts[0], 3), -1);
    EXPECT_EQ(f.FindCoincidentVert(&poly.mVerts[1], 1), -1);
}

TEST(SimplePolyTest, HiddenVerticesBetweenHiddenFaces)
{
    // Made before any option is changed, so it saves the values that have to come back.
    ElementOptionsGuard guard;
    auto cube = MakeCube();
    cube->CreateVertexFaceLists(false);
    SimpleVert& v = cube->mVerts[0];
    EXPECT_FALSE(v.IsHidden());
    // One face becomes Temp and the others hidden. The lists were made earlier and still hold the
    // Temp face, so IsHidden itself has to leave it out when it asks whether every face here is
    // hidden.
    for (int k = 0; k < v.mNum; ++k)
        v.GetFace(k)->mFlags |= (k == 0 ? E::kTemp : E::kHidden);
    EXPECT_FALSE(v.IsHidden());
    GetElementDisplayOptions().mHideBetweenHiddenFaces = true;
    EXPECT_TRUE(v.IsHidden());
    // One visible face at the vertex is enough to show it again.
    v.GetFace(1)->mFlags &= ~E::kHidden;
    EXPECT_FALSE(v.IsHidden());
    GetElementDisplayOptions().mHideBetweenHiddenFaces = false;
    // The vertex's own flag hides it whatever the option says.
    v.mFlags |= E::kHidden;
    EXPECT_TRUE(v.IsHidden());
}

TEST(SimplePolyTest, CopiesTakeTheHeaderButNotTheType)
{
    SimplePoly from(1, 1);
    SimplePoly to(1, 1);
    SimpleVert& a = from.mVerts[0];
    a.mPos = {1, 2, 3};
    a.mUserData[1] = 7.5;
    // The source carries flags that should travel and others that should not; the check below
    // shows kSplitMe and 0x2 left behind.
    a.mFlags = E::kDone | E::kTemp | E::kHidden | E::kInf | E::kInTree | E::kSplitMe | 0x2;
    a.mColor = 0x123456;
    a.mBackColor = 0x654321;
    a.mOpacity = 0.25f;
    a.mId = 9;
    a.SetText("A");
    SimpleVert& b = to.mVerts[0];
    b.CopyFrom(a, true);
    EXPECT_TRUE(Vec3Equal(b.mPos, {1, 2, 3}, 0.0));
    EXPECT_EQ(b.mUserData[1], 7.5);
    EXPECT_EQ(b.mFlags, E::kDone | E::kTemp | E::kHidden | E::kInf | E::kInTree);  // InTree from SetPos
    EXPECT_EQ(b.mColor, 0x123456u);
    EXPECT_EQ(b.mBackColor, 0x654321u);
    EXPECT_EQ(b.mOpacity, 0.25f);
    EXPECT_EQ(b.mText, "A");
    EXPECT_EQ(b.mId, -1);
    // The copy is in its own model's tree, as the root since it is the only vertex there. Taking
    // over the kInTree bit alone would claim this without the links.
    EXPECT_EQ(to.mVertTree, &b);

    SimpleFace& f = from.mFaces[0];
    f.mNormal = {0, 0, 1};
    f.mFlags |= E::kPlaneThroughCentre | E::kReverseNorm | E::kReversed;
    SimpleFace& g = to.mFaces[0];
    g.CopyFrom(f);
    EXPECT_TRUE(Vec3Equal(g.mNormal, {0, 0, 1}, 0.0));
    // How the normal is to be read travels with it, while kReversed does not.
    EXPECT_EQ(g.mFlags, E::kIsFace | E::kPlaneThroughCentre | E::kReverseNorm);
}

TEST(SimplePolyTest, CornersOutsideTheListAreRefused)
{
    ScopedScriptedServices scope;
    SimplePoly poly(1, 1);
    SimpleFace& f = poly.mFaces[0];
    f.SetNumVerts(3);
    // With three corners the valid positions are 0 to 2. Both 3 and -1 are reported and leave the
    // list alone, and the slots stay null until a vertex is set.
    f.SetVert(3, &poly.mVerts[0]);
    f.SetVert(-1, &poly.mVerts[0]);
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 2);
    EXPECT_EQ(scope.services.LastCall()->caption, "Internal Error");
    // Here the position is valid but the vertex index is not. GetVert reports it, the function
    // returns false and the slot keeps its null.
    EXPECT_FALSE(f.SetVertByIndex(0, 1));
    EXPECT_EQ(scope.services.LastCall()->text, "GetVert: vertIdx 1 >= mNumVerts 1");
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(f.GetVert(k), nullptr);
    EXPECT_TRUE(f.SetVertByIndex(2, 0));
    EXPECT_EQ(f.GetVert(2), &poly.mVerts[0]);
}

TEST(SimplePolyTest, DestroyingVerticesEmptiesTheTree)
{
    auto cube = MakeCube();
    ASSERT_NE(cube->mVertTree, nullptr);
    cube->Clear();
    // The tree is rooted at a vertex record, so once the records are gone a root left behind would
    // point into freed memory.
    EXPECT_EQ(cube->mVertTree, nullptr);
    EXPECT_EQ(cube->mNumVerts, 0);
    EXPECT_EQ(cube->mNumFaces, 0);
}

TEST(SimplePolyTest, DumpTracesTheModelAndBrokenRings)
{
    auto cube = MakeCube();
    cube->SetName("Cube");
    // Vertex 1 still points to itself, so the walk goes 0, 1, 1 and so on for ever. Dump has to
    // notice this and report a bad list instead of hanging.
    cube->mVerts[0].mNextCoincident = &cube->mVerts[1];  // a ring that never returns to vertex 0
    gTrace.clear();
    TraceSink previous = SetTraceSink(RecordTrace);
    P::Dump(cube.get());
    P::Dump(nullptr);
    SetTraceSink(previous);
    // The pieces are joined before searching, since one message may reach the sink in several
    // calls.
    std::string all;
    for (const std::string& line : gTrace)
        all += line;
    EXPECT_NE(all.find("\nSimplePoly 'Cube': 8 verts, 6 faces, scale 8\n"), std::string::npos);
    EXPECT_NE(all.find("BAD_COINC_LIST!"), std::string::npos);
    EXPECT_EQ(all.find("BAD_TYPE_LIST!"), std::string::npos);
    EXPECT_NE(all.find("\nSimplePoly: NULL\n"), std::string::npos);
}

TEST(SimplePolyTest, CopiedImagesBecomeOneClonePlacedByTheMatchingElement)
{
    auto a = MakeCube();
    auto b = MakeCube();
    ClearFaceImageClones();
    // Face 1 shows an image placed by face 0; face 2 shows the same image.
    FaceImage* image = FaceImage::Create(nullptr, FaceImage::kProjectPlanar, FaceImage::kWrapRepeat,
                                         a->GetFace(0), false);
    a->GetFace(1)->mImage.Set(image);
    a->GetFace(2)->mImage.Set(image);
    // The count follows the faces that carry the image: two calls of Set make two users, and being
    // face 0's placement does not make it a user.
    EXPECT_EQ(image->GetUserCount(), 2);

    b->GetFace(1)->CopyHeaderFrom(*a->GetFace(1));
    b->GetFace(2)->CopyHeaderFrom(*a->GetFace(2));
    FaceImage* clone = b->GetFace(1)->mImage.Get();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, image);
    EXPECT_EQ(b->GetFace(2)->mImage.Get(), clone);  // one clone for every carrier
    // The clone must not refer to an element of the other model, which may be destroyed first, as
    // happens below.
    EXPECT_EQ(clone->mOwner, b->GetFace(0));       // placed by the element at the same place
    EXPECT_EQ(clone->mProjection, FaceImage::kProjectPlanar);

    // The original goes with its last carrier; the clone stays with the copy.
    a.reset();
    // The old address is only compared, never followed, because the image it named should be gone
    // by now.
    for (FaceImage* i = GetFirstFaceImage(); i; i = i->next)
        EXPECT_NE(i, image);
    EXPECT_EQ(clone->GetUserCount(), 2);
    b.reset();
    EXPECT_FALSE(FaceImagesExist());
}

TEST(SimplePolyTest, GrowKeepsImagesAndTheirPlacement)
{
    auto cube = MakeCube();
    FaceImage* image = FaceImage::Create(nullptr, FaceImage::kProjectEachFace, FaceImage::kWrapRepeat,
                                         cube->GetFace(3), false);
    cube->GetFace(3)->mImage.Set(image);
    // The vertex count stays the same, but the faces move to a new array. The image's owner has to
    // follow face 3 there, and its user count must stay 1: moving a carrier neither adds a user
    // nor drops the last one.
    ASSERT_TRUE(cube->Grow(cube->mNumVerts, 40));
    EXPECT_EQ(cube->GetFace(3)->mImage.Get(), image);
    EXPECT_EQ(image->mOwner, cube->GetFace(3));
    EXPECT_EQ(image->GetUserCount(), 1);
    cube.reset();
    EXPECT_FALSE(FaceImagesExist());
}
}  // namespace simple_poly_test
