#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "model/CoplanarFaces.h"
#include "model/CreatePoly.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace subdivide_test
{
namespace
{
using Face = std::vector<int>;

std::unique_ptr<SimplePoly> MakePoly(const std::vector<Vec3D>& points, const std::vector<Face>& faces,
                                     const char* name = "")
{
    auto poly = std::make_unique<SimplePoly>(int(points.size()), int(faces.size()));
    for (size_t i = 0; i < points.size(); ++i)
        poly->GetVert(int(i))->SetPos(points[i]);
    for (size_t f = 0; f < faces.size(); ++f)
    {
        SimpleFace* face = poly->GetFace(int(f));
        face->SetNumVerts(int(faces[f].size()));
        for (size_t k = 0; k < faces[f].size(); ++k)
            face->SetVert(int(k), poly->GetVert(faces[f][k]));
        face->mColor = 0x102030u + uint32_t(f);
    }
    poly->SetName(name);
    return poly;
}

// The regular icosahedron with its twelve vertices at (0, ±1, ±g) and cyclic permutations.
std::unique_ptr<SimplePoly> MakeIcosahedron()
{
    const double g = (1 + std::sqrt(5.0)) / 2;
    std::vector<Vec3D> p = {{0, 1, g},  {0, -1, g},  {0, 1, -g},  {0, -1, -g}, {1, g, 0},  {-1, g, 0},
                            {1, -g, 0}, {-1, -g, 0}, {g, 0, 1},   {-g, 0, 1},  {g, 0, -1}, {-g, 0, -1}};
    // The faces are the triples of mutually adjacent vertices (edge length 2).
    std::vector<Face> faces;
    auto adjacent = [&](int a, int b) { return std::fabs(Vec3Distance(p[a], p[b]) - 2.0) < 1e-9; };
    for (int a = 0; a < 12; ++a)
        for (int b = a + 1; b < 12; ++b)
            for (int c = b + 1; c < 12; ++c)
                if (adjacent(a, b) && adjacent(b, c) && adjacent(a, c))
                {
                    Vec3D n;
                    Vec3Normal3(n, p[a], p[b], p[c]);
                    faces.push_back(Vec3Dot(n, p[a]) > 0 ? Face{a, b, c} : Face{a, c, b});
                }
    auto poly = MakePoly(p, faces, "Icosahedron");
    poly->mFlags |= SimplePoly::kConvex;
    return poly;
}

std::unique_ptr<SimplePoly> MakeCube()
{
    std::vector<Vec3D> p;
    for (int i = 0; i < 8; ++i)
        p.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
    return MakePoly(p, {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}}, "Cube");
}

// Counts edges by their vertex pairs; closed when every edge lies in exactly two faces.
int CountEdges(const SimplePoly& poly, bool& closed)
{
    std::map<std::pair<int, int>, int> uses;
    for (int f = 0; f < poly.mNumFaces; ++f)
    {
        const SimpleFace& face = poly.mFaces[f];
        for (int k = 0; k < face.mNum; ++k)
        {
            const int a = face.GetVert(k)->GetIndex();
            const int b = face.GetVert((k + 1) % face.mNum)->GetIndex();
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    closed = true;
    for (const auto& u : uses)
        closed = closed && u.second == 2;
    return int(uses.size());
}
}  // namespace

TEST(Subdivide, SplitsFacesIntoTriangularGrids)
{
    struct Case
    {
        const char* name;
        std::vector<Vec3D> points;
        int n, faces, verts;
    };
    const std::vector<Vec3D> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<Vec3D> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Vertex counts from Euler's formula for a disc: V = 1 + E - F.
    const Case cases[] = {
        {"triangle copied", triangle, 1, 1, 3},
        {"triangle in four", triangle, 2, 4, 6},
        {"square fan", square, 1, 4, 5},
        {"square in 36", square, 3, 36, 25},
    };
    ScopedScriptedServices scope;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Face face;
        for (size_t i = 0; i < c.points.size(); ++i)
            face.push_back(int(i));
        auto source = MakePoly(c.points, {face}, "Patch");
        auto result = SimplePoly::Subdivide(*source, 0, c.n);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->mNumFaces, c.faces);
        EXPECT_EQ(result->mNumVerts, c.verts);
        for (int f = 0; f < result->mNumFaces; ++f)
        {
            EXPECT_EQ(result->mFaces[f].mNum, 3);
            EXPECT_EQ(result->mFaces[f].mColor, source->mFaces[0].mColor);
            EXPECT_EQ(result->mFaces[f].mBackColor, source->mFaces[0].mColor);
        }
        EXPECT_EQ(result->mName, "Subdivided Patch");
    }
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0);
}

TEST(Subdivide, SharesGridPointsBetweenNeighbours)
{
    ScopedScriptedServices scope;
    auto cube = MakeCube();
    auto result = SimplePoly::Subdivide(*cube, 0, 3);
    ASSERT_NE(result, nullptr);
    bool closed = false;
    const int edges = CountEdges(*result, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(result->mNumFaces, 6 * 4 * 9);
    EXPECT_EQ(result->mNumVerts - edges + result->mNumFaces, 2);
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0);  // the exact closed-model count held
}

TEST(Subdivide, GeodesicSpheresHaveTheKnownCounts)
{
    ScopedScriptedServices scope;
    std::unique_ptr<SimplePoly> sphere = MakeIcosahedron();
    ASSERT_EQ(sphere->mNumFaces, 20);
    for (int f = 2; f <= 64; f *= 2)
    {
        SCOPED_TRACE(f);
        sphere = SimplePoly::Subdivide(*sphere, SimplePoly::kGeodesic, 2);
        ASSERT_NE(sphere, nullptr);
        bool closed = false;
        const int edges = CountEdges(*sphere, closed);
        EXPECT_TRUE(closed);
        EXPECT_EQ(sphere->mNumVerts, 10 * f * f + 2);
        EXPECT_EQ(edges, 30 * f * f);
        EXPECT_EQ(sphere->mNumFaces, 20 * f * f);
        double worst = 0;
        for (int v = 0; v < sphere->mNumVerts; ++v)
            worst = std::max(worst, std::fabs(Vec3Length(sphere->mVerts[v].mPos) - 1.0));
        EXPECT_LT(worst, 1e-12);
        // A convex source makes the first sphere radially convex; the sphere itself is not marked convex.
        EXPECT_EQ((sphere->mFlags & SimplePoly::kRadiallyConvex) != 0, f == 2);
        EXPECT_FALSE(sphere->mFlags & SimplePoly::kConvex);
    }
    EXPECT_EQ(sphere->mName, "Geodesic Icosahedron");  // the prefix once, however often it is applied
}

TEST(Subdivide, RefusesFewerThanOnePart)
{
    ScopedScriptedServices scope;
    auto cube = MakeCube();
    EXPECT_EQ(SimplePoly::Subdivide(*cube, 0, 0), nullptr);
    ASSERT_NE(scope.services.LastCall("MessageBox"), nullptr);
    EXPECT_EQ(scope.services.LastCall("MessageBox")->text, "Number of subdivisions must be at least 1.");
    EXPECT_EQ(scope.services.LastCall("MessageBox")->caption, "Error");
}

// Faces of two corners (the dual side of some compounds has them) enclose nothing: they are neither
// cut nor counted, so the counts made and foreseen agree and no internal check reaches the user.
TEST(Subdivide, FacesWithTwoCornersMakeNothing)
{
    ScopedScriptedServices scope;
    auto poly = MakePoly({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 1}, {1, 2}});
    auto result = SimplePoly::Subdivide(*poly, 0, 2);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->mNumFaces, 4);
    EXPECT_EQ(result->mNumVerts, 6);
    EXPECT_EQ(scope.services.LastCall("MessageBox"), nullptr);
}

// A crossed hexagon whose centre is its fourth corner, as the duals of some toroids have: the fan
// about the centre had two triangles at that corner holding it twice, which left no surface to
// walk round it. The hexagon closed by a cone of six triangles to a point below.
TEST(Subdivide, ACrossedFaceWhoseCentreIsACornerIsFannedFromThatCorner)
{
    ScopedScriptedServices scope;
    const std::vector<Vec3D> points = {{2, 0, 1},  {0, 2, 1},  {-2, 1, 1},        {0, 0, 1},
                                       {-1, -2, 1}, {1, -1, 1}, {0.3, 0.2, -3.0}};
    std::vector<Face> faces = {{0, 1, 2, 3, 4, 5}};
    for (int i = 0; i < 6; ++i)
        faces.push_back({6, (i + 1) % 6, i});
    auto source = MakePoly(points, faces, "Crossed");
    for (int mode : {0, int(SimplePoly::kGeodesic)})
    {
        for (int n : {1, 3})
        {
            SCOPED_TRACE(std::to_string(mode) + " at " + std::to_string(n));
            scope.services.Clear();
            auto result = SimplePoly::Subdivide(*source, mode, n);
            ASSERT_NE(result, nullptr);
            // Four triangles of the hexagon's fan and the six of the cone, each cut into n^2.
            EXPECT_EQ(result->mNumFaces, (4 + 6) * n * n);
            for (int f = 0; f < result->mNumFaces; ++f)
            {
                const SimpleFace& face = result->mFaces[f];
                EXPECT_TRUE(face.mList[0] != face.mList[1] && face.mList[1] != face.mList[2] &&
                            face.mList[2] != face.mList[0])
                    << "face " << f;
            }
            bool closed = false;
            const int edges = CountEdges(*result, closed);
            EXPECT_TRUE(closed);
            EXPECT_EQ(result->mNumVerts - edges + result->mNumFaces, 2);
            Poly made;
            EXPECT_TRUE(CreatePoly(result.get(), &made, false, true));
            EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0) << scope.services.LastCall("MessageBox")->text;
        }
    }
}

namespace
{
// Whether m carries face a onto face b with the corners running the same way round.
bool CarriesOnto(const FaceVert& a, const FaceVert& b, const Mat3& m)
{
    const int n = a.mNumSides;
    if (b.mNumSides != n)
        return false;
    for (int start = 0; start < n; ++start)
    {
        bool all = true;
        for (int k = 0; k < n && all; ++k)
        {
            Vec3D image;
            m.Transform(image, a.mNeighbours[k]->mPoint);
            all = Vec3Equal(image, b.mNeighbours[(start + k) % n]->mPoint, 1e-6);
        }
        if (all)
            return true;
    }
    return false;
}

// The types whose faces are not all images of the first face under the rotations of the group.
int CountTypesThatAreNoOrbits(const Poly& poly)
{
    const SymGroup* group = poly.GetSymGroup();
    int count = 0;
    for (const FaceType* type = poly.GetSide(false).mFirstFaceType; type; type = type->mNextFaceType)
    {
        const FaceVert* first = type->mFirstFace;
        bool orbit = first != nullptr && group != nullptr;
        for (const FaceVert* face = first; face && orbit; face = face->mNextOfType)
        {
            bool found = false;
            SymOpIterator it;
            Mat3 m;
            while (!found && group->NextOperation(it, true, &m))
                found = CarriesOnto(*first, *face, m);
            orbit = found;
        }
        count += !orbit;
    }
    return count;
}

// Whether the two faces have their corners in the same places, in any order.
bool SamePlace(const SimpleFace& a, const SimpleFace& b)
{
    if (a.mNum != b.mNum)
        return false;
    for (int i = 0; i < a.mNum; ++i)
    {
        bool found = false;
        for (int j = 0; j < b.mNum && !found; ++j)
            found = Vec3Equal(a.GetVert(i)->mPos, b.GetVert(j)->mPos, 1e-9);
        if (!found)
            return false;
    }
    return true;
}

// The faces whose ring of coincident faces misses some face in their place.
int CountBrokenStacks(const SimplePoly& poly)
{
    int broken = 0;
    for (int i = 0; i < poly.mNumFaces; ++i)
    {
        int inPlace = 0;
        for (int j = 0; j < poly.mNumFaces; ++j)
            inPlace += SamePlace(poly.mFaces[i], poly.mFaces[j]);
        broken += poly.mFaces[i].CountCoincident() != inPlace;
    }
    return broken;
}

// A cube whose every square lies twice, once each way round, all of one colour: the two squares of
// a place share their corners and edges, so every vertex has two fans.
std::unique_ptr<SimplePoly> MakeCubeWithReversedCopies()
{
    std::vector<Vec3D> p;
    for (int i = 0; i < 8; ++i)
        p.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
    std::vector<Face> faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (size_t f = 0; f < 6; ++f)
        faces.push_back(Face(faces[f].rbegin(), faces[f].rend()));
    auto poly = MakePoly(p, faces, "Doubled Cube");
    for (int f = 0; f < poly->mNumFaces; ++f)
        poly->mFaces[f].mColor = 0x808080u;
    return poly;
}
}  // namespace

// Faces lying in one place, alike but for the way round their corners run, are layers of one stack;
// each layer's type must be an orbit of the group, or the face frames and the order of coplanar
// faces cannot be matched across the type.
TEST(Subdivide, StackedFacesOfOneColourKeepOneOrbitPerType)
{
    ScopedScriptedServices scope;
    for (int n : {1, 2, 3})
    {
        SCOPED_TRACE(n);
        scope.services.Clear();
        auto doubled = MakeCubeWithReversedCopies();
        auto result = SimplePoly::Subdivide(*doubled, 0, n);
        ASSERT_NE(result, nullptr);
        Poly made;
        ASSERT_TRUE(CreatePoly(result.get(), &made, false, true));
        const SymGroup* group = made.GetSymGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->mKind, SymGroup::kOctahedral);
        // Each square is a fan of four triangles, each cut into n^2; the 24 rotations move no
        // triangle onto itself, so every type holds 24.
        int faces = 0, types = 0;
        for (const FaceType* type = made.GetSide(false).mFirstFaceType; type; type = type->mNextFaceType)
        {
            EXPECT_EQ(type->mCount, 24);
            faces += type->mCount;
            ++types;
        }
        EXPECT_EQ(faces, 2 * 6 * 4 * n * n);
        EXPECT_EQ(types, 2 * n * n);
        EXPECT_EQ(CountTypesThatAreNoOrbits(made), 0);
        // The analysis splits every vertex into its two fans and looks again: the faces of a place
        // must still be found as one stack, though they no longer share their corners' records.
        EXPECT_EQ(CountBrokenStacks(*result), 0);
        EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0) << scope.services.LastCall("MessageBox")->text;
    }
}

// The rings of elements sharing a plane, checked against the planes the model is known to have: a
// cube's squares cut flat into fans hold 4n^2 triangles each (twice that with the reversed copies),
// in six planes; a geodesic sphere is strictly convex and no two of its faces or vertices share a
// plane. The cubes' types are orbits whose firsts share their planes with faces of their own type
// and of others: a search that read too little near a first would find too few rings.
TEST(Subdivide, CoplanarRingsAreThePlanesTheModelShares)
{
    ScopedScriptedServices scope;
    struct Case
    {
        const char* name;
        std::unique_ptr<SimplePoly> model;
        int ringSize;  // 0: no rings
    };
    std::vector<Case> cases;
    for (int n : {1, 2, 3})
    {
        cases.push_back({"cube", SimplePoly::Subdivide(*MakeCube(), 0, n), 4 * n * n});
        cases.push_back({"doubled cube", SimplePoly::Subdivide(*MakeCubeWithReversedCopies(), 0, n), 8 * n * n});
    }
    std::unique_ptr<SimplePoly> sphere = MakeIcosahedron();
    for (int f = 2; f <= 8; f *= 2)
        sphere = SimplePoly::Subdivide(*sphere, SimplePoly::kGeodesic, 2);
    cases.push_back({"geodesic sphere", std::move(sphere), 0});
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name + std::string(" of ") + std::to_string(c.model ? c.model->mNumFaces : 0));
        ASSERT_NE(c.model, nullptr);
        Poly made;
        ASSERT_TRUE(CreatePoly(c.model.get(), &made, false, true));
        ASSERT_NE(made.GetSymGroup(), nullptr);
        int rings = 0;
        for (const FaceVert* f = made.mFaces.mFirst; f; f = f->mNext)
        {
            if (c.ringSize == 0)
            {
                ASSERT_EQ(f->mNextCoplanar, nullptr);
                continue;
            }
            ASSERT_NE(f->mNextCoplanar, nullptr);
            const Vec3D& n = f->mZAxis;
            int size = 0;
            bool lowest = true;
            const FaceVert* g = f;
            do
            {
                ++size;
                lowest = lowest && g->mIndex >= f->mIndex;
                EXPECT_NEAR(std::fabs(Vec3Dot(g->mZAxis, n)), 1.0, 1e-9);
                EXPECT_NEAR(Vec3Dot(g->mCentre, n), Vec3Dot(f->mCentre, n), 1e-9);
                g = g->mNextCoplanar;
            } while (g && g != f && size <= made.mFaces.mCount);
            ASSERT_EQ(g, f);
            EXPECT_EQ(size, c.ringSize);
            rings += lowest ? 1 : 0;
        }
        EXPECT_EQ(rings, c.ringSize == 0 ? 0 : 6);
        for (const FaceVert* v = made.mVerts.mFirst; c.ringSize == 0 && v; v = v->mNext)
            ASSERT_EQ(v->mNextCoplanar, nullptr);
        // Rings and flags left from before go, also where no plane is shared.
        FaceVert* a = made.mFaces.mFirst;
        FaceVert* b = a->mNext;
        a->mNextCoplanar = b;
        b->mNextCoplanar = a;
        b->mFlags |= FaceVert::kCoplanar;
        FindCoplanarFaces(made.mFaces, made.GetSide(false).mFirstFaceType);
        EXPECT_EQ(a->mNextCoplanar == nullptr, c.ringSize == 0);
        if (c.ringSize == 0)
        {
            EXPECT_FALSE(b->mFlags & FaceVert::kCoplanar);
        }
    }
    EXPECT_EQ(scope.services.CountCalls("MessageBox"), 0);
}

namespace
{
int64_t gFakeNow = 0;
int64_t FakeClock()
{
    return gFakeNow += 700;  // every reading is later than the last: the window opens at once
}
}  // namespace

TEST(Subdivide, CancelDropsThePartialResult)
{
    ScopedScriptedServices scope;
    scope.services.cancelAtPump = 3;
    const ProgressClock previous = SetProgressClock(FakeClock);
    auto cube = MakeCube();
    EXPECT_EQ(SimplePoly::Subdivide(*cube, 0, 8), nullptr);
    SetProgressClock(previous);
    EXPECT_FALSE(InProgress());
    EXPECT_EQ(scope.services.waitCursorDepth, 0);
    EXPECT_GE(scope.services.progressOpened, 1);
}

// The frequency squared overflowed 32 bits before the count was widened; now every count is made
// in 64 bits and a result beyond what a model may hold is refused before anything is allocated.
TEST(Subdivide, FrequenciesBeyondWhatAModelHoldsAreRefused)
{
    ScopedScriptedServices scope;
    auto cube = MakeCube();
    for (int n : {1183, 46341, 65536, 2147483647})
    {
        SCOPED_TRACE(n);
        scope.services.Clear();
        EXPECT_EQ(SimplePoly::Subdivide(*cube, 0, n), nullptr);
        ASSERT_NE(scope.services.LastCall("MessageBox"), nullptr);
        EXPECT_NE(scope.services.LastCall("MessageBox")->text.find("is too large to be made."), std::string::npos);
    }
}

// Past about 2 * 10^7 vertex-plane tests a model's convexity is read near each face. The icosahedral
// sphere of frequency 32 (20,480 faces, 10,242 vertices) is a convex solid with its points on the
// sphere, also when written to six decimals; a corner pushed in or pulled out makes it not one. So
// do the twelve corners where five faces meet, moved alike: the dented sphere keeps the full group,
// and every dent's faces share their types with the other dents'.
TEST(Subdivide, BigGeodesicSpheresAreFoundConvexAndDentedOnesNot)
{
    ScopedScriptedServices scope;
    std::unique_ptr<SimplePoly> sphere = MakeIcosahedron();
    for (int f = 2; f <= 32; f *= 2)
        sphere = SimplePoly::Subdivide(*sphere, SimplePoly::kGeodesic, 2);
    ASSERT_NE(sphere, nullptr);
    ASSERT_EQ(sphere->mNumFaces, 20480);
    ASSERT_GT(double(sphere->mNumFaces) * sphere->mNumVerts, 2e7);
    // The faces at each vertex, counted from the faces' corners.
    std::vector<int> valence(size_t(sphere->mNumVerts), 0);
    for (int i = 0; i < sphere->mNumFaces; ++i)
    {
        const SimpleFace& face = sphere->mFaces[i];
        for (int k = 0; k < face.mNum; ++k)
            ++valence[size_t(face.GetVert(k) - sphere->mVerts.get())];
    }
    ASSERT_EQ(std::count(valence.begin(), valence.end(), 5), 12);
    const struct
    {
        const char* name;
        double moved;  // the distance from the centre of the vertices moved
        bool fiveFold;  // the twelve five-fold corners moved, not the first vertex
        bool sixDigits;
        bool convex;
    } cases[] = {{"as made", 1.0, false, false, true},
                 {"six digits", 1.0, false, true, true},
                 {"pushed in", 0.99, false, false, false},
                 {"pulled out", 1.01, false, false, false},
                 {"five-fold corners pushed in", 0.99, true, false, false},
                 {"five-fold corners pulled out", 1.01, true, false, false},
                 {"five-fold corners pulled out, six digits", 1.01, true, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SimplePoly> copy = SimplePoly::Clone(sphere.get());
        for (int v = 0; v < copy->mNumVerts; ++v)
        {
            Vec3D p = copy->mVerts[v].mPos;
            if (c.fiveFold ? valence[size_t(v)] == 5 : v == 0)
                Vec3Scale(p, p, c.moved);
            if (c.sixDigits)
                p = {std::round(p.x * 1e6) / 1e6, std::round(p.y * 1e6) / 1e6, std::round(p.z * 1e6) / 1e6};
            copy->mVerts[v].SetPos(p);
        }
        Poly made;
        ASSERT_TRUE(CreatePoly(copy.get(), &made, false, true));
        if (c.fiveFold && !c.sixDigits)
        {
            ASSERT_NE(made.GetSymGroup(), nullptr);
            EXPECT_EQ(made.GetSymGroup()->mKind, SymGroup::kIcosahedral);
            EXPECT_EQ(made.GetSymGroup()->mOrder, 60);
        }
        EXPECT_EQ(made.FindConvexity(), c.convex ? 1 : 0);
        EXPECT_EQ((made.mFlags & Poly::kConvex) != 0, c.convex);
    }
}
}  // namespace subdivide_test
