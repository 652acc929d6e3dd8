// Subdivided faces and geodesic spheres from the side of an analysed model that is shown.

#include "ElementFixtures.h"
#include "HemiPolyhedra.h"
#include "JohnsonSolids.h"
#include "OperationTestModels.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/ColorRGB.h"
#include "model/CreatePoly.h"
#include "model/Face.h"
#include "model/Vert.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "operations/ParametricSolids.h"
#include "operations/PolyMenuCommands.h"
#include "operations/PolySubdivide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace poly_subdivide_test
{
namespace
{
const char* const kHemiMessage =
    "This operation may not be performed on a model with hemispherical faces\n(faces through the centre)";
const char* const kInfiniteMessage = "This operation may not be performed on a model with infinite faces";

FacedSolid Octahemioctahedron()
{
    for (const HemiPolyhedron& hemi : HemiPolyhedra())
        if (hemi.name == "octahemioctahedron")
            return hemi.solid;
    return {};
}

std::string LastMessage(const ScriptedServices& services)
{
    const ScriptedServices::Call* call = services.LastCall("MessageBox");
    return call ? call->text : std::string();
}
}  // namespace

// Class I geodesic spheres, T = b^2: the counts of each base solid's faces times b^2.
TEST(PolySubdivide, GeodesicSpheresOfEveryFrequencyToTwelve)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    struct Case
    {
        const char* solid;
        int faces;  // F = faces b^2
        int verts;  // V = verts b^2 + 2
    };
    const Case cases[] = {{"icosahedron", 20, 10}, {"octahedron", 8, 4}, {"tetrahedron", 4, 2}, {"cube", 24, 12}};
    for (const Case& c : cases)
    {
        Poly base;
        ASSERT_TRUE(BuildAnalysedPoly(base, NamedSolid(c.solid)));
        for (int b = 1; b <= 12; ++b)
        {
            SCOPED_TRACE(std::string(c.solid) + " frequency " + std::to_string(b));
            std::unique_ptr<SimplePoly> sphere = Subdivide(base, true, b);
            ASSERT_NE(sphere, nullptr);
            ModelCounts counts = CountModel(*sphere);
            EXPECT_TRUE(counts.closed);
            EXPECT_EQ(counts.f, c.faces * b * b);
            EXPECT_EQ(counts.faceSizes[3], counts.f);
            EXPECT_EQ(counts.v, c.verts * b * b + 2);
            EXPECT_EQ(counts.v - counts.e + counts.f, 2);
            double worst = 0.0;
            for (int v = 0; v < sphere->mNumVerts; ++v)
                worst = std::max(worst, std::fabs(Vec3Length(sphere->mVerts[v].mPos) - 1.0));
            EXPECT_LT(worst, 1e-12);
        }
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST(PolySubdivide, GeodesicSpheresOfTheIcosahedronKeepItsFullSymmetry)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    Poly base;
    ASSERT_TRUE(BuildAnalysedPoly(base, NamedSolid("icosahedron")));
    for (int b = 1; b <= 12; ++b)
    {
        SCOPED_TRACE(b);
        std::unique_ptr<SimplePoly> sphere = Subdivide(base, true, b);
        ASSERT_NE(sphere, nullptr);
        Poly made;
        ASSERT_TRUE(CreatePoly(sphere.get(), &made, false, true));
        ASSERT_NE(made.mGroup, nullptr);
        EXPECT_EQ(made.mGroup->mKind, SymGroup::kIcosahedral);
        EXPECT_EQ(made.mGroup->mReflection, SymGroup::kHorizontal);
        EXPECT_EQ(made.mFaces.mCount, 20 * b * b);
        EXPECT_EQ(made.mVerts.mCount, 10 * b * b + 2);
    }
}

// Tori as Create Torus makes them (dihedral groups of high order, n 2-fold axes in two classes),
// subdivided: the edges' new points lie on the half turns' axes too, and the group stays whole.
TEST(PolySubdivide, SubdividedToriKeepTheirDihedralGroup)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    struct Case
    {
        int segments;
        int armSegments;
        int parts;
    };
    for (const Case& c : {Case{24, 12, 2}, Case{24, 12, 3}, Case{7, 5, 2}, Case{40, 16, 2}})
    {
        SCOPED_TRACE(std::to_string(c.segments) + "x" + std::to_string(c.armSegments) + " in " +
                     std::to_string(c.parts));
        scripted.services.Clear();
        std::unique_ptr<SimplePoly> torus = CreateTorus(0.5, c.segments, c.armSegments);
        ASSERT_NE(torus, nullptr);
        Poly base;
        ASSERT_TRUE(CreatePoly(torus.get(), &base, false, true));
        ASSERT_NE(base.mGroup, nullptr);
        ASSERT_EQ(base.mGroup->mOrder, 2 * c.segments);
        std::unique_ptr<SimplePoly> finer = Subdivide(base, false, c.parts);
        ASSERT_NE(finer, nullptr);
        Poly made;
        ASSERT_TRUE(CreatePoly(finer.get(), &made, true, true));
        ASSERT_NE(made.mGroup, nullptr);
        EXPECT_EQ(made.mGroup->mKind, SymGroup::kDihedral);
        EXPECT_EQ(made.mGroup->mOrder, 2 * c.segments);
        for (const ScriptedServices::Call& call : scripted.services.calls)
            EXPECT_NE(call.caption, "Internal Error") << call.text;
    }
}

TEST(PolySubdivide, FrequencyOneFansPolygonsAndKeepsTriangles)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    std::unique_ptr<SimplePoly> fanned = Subdivide(cube, false, 1);
    ASSERT_NE(fanned, nullptr);
    ModelCounts counts = CountModel(*fanned);
    EXPECT_EQ(counts.f, 24);
    EXPECT_EQ(counts.faceSizes[3], 24);
    EXPECT_EQ(counts.v, 14);
    // Without the geodesic option the points stay on the faces: the eight corners at the
    // circumradius and the six centres of the squares at the inradius, 1/sqrt 3 of it.
    int corners = 0;
    int centres = 0;
    const double radius = Vec3Length(cube.GetNthVert(0)->mPoint);
    for (int v = 0; v < fanned->mNumVerts; ++v)
    {
        const double r = Vec3Length(fanned->mVerts[v].mPos);
        corners += std::fabs(r - radius) < 1e-12;
        centres += std::fabs(r - radius / std::sqrt(3.0)) < 1e-12;
    }
    EXPECT_EQ(corners, 8);
    EXPECT_EQ(centres, 6);

    Poly icosahedron;
    ASSERT_TRUE(BuildAnalysedPoly(icosahedron, NamedSolid("icosahedron")));
    std::unique_ptr<SimplePoly> same = Subdivide(icosahedron, false, 1);
    ASSERT_NE(same, nullptr);
    counts = CountModel(*same);
    EXPECT_EQ(counts.f, 20);
    EXPECT_EQ(counts.v, 12);
    EXPECT_EQ(counts.e, 30);
    for (int v = 0; v < same->mNumVerts; ++v)
        EXPECT_NE(icosahedron.mVerts.FindAtPoint(same->mVerts[v].mPos), nullptr);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}

TEST(PolySubdivide, NamesColoursAndFlagsFollowTheModel)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    cube.SetBaseName("Cube");
    cube.SetDualName("Octahedron");
    ColorFromRGB(cube.GetNthFace(2)->mColor, 0x123456u);
    cube.GetNthFace(2)->mOpacity = 0.25f;

    std::unique_ptr<SimplePoly> subdivided = Subdivide(cube, false, 2);
    ASSERT_NE(subdivided, nullptr);
    EXPECT_EQ(subdivided->mName, "Subdivided Cube");
    EXPECT_EQ(subdivided->mFlags & 0x3840u, 0x3840u);
    // Face 2 is the third square: its 4 x 4 triangles follow the first two squares' 32.
    for (int f = 32; f < 48; ++f)
    {
        EXPECT_EQ(subdivided->mFaces[f].mColor, 0x123456u);
        EXPECT_EQ(subdivided->mFaces[f].mBackColor, 0x123456u);
        EXPECT_EQ(subdivided->mFaces[f].mOpacity, 0.25f);
    }
    EXPECT_NE(subdivided->mFaces[31].mColor, 0x123456u);

    std::unique_ptr<SimplePoly> sphere = Subdivide(cube, true, 2);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->mName, "Geodesic Cube");
    EXPECT_EQ(sphere->mFlags & 0x3840u, 0x3000u);

    // The dual shown: its faces are cut and its name is used.
    cube.SetShowDual(true);
    std::unique_ptr<SimplePoly> dual = Subdivide(cube, true, 3);
    ASSERT_NE(dual, nullptr);
    EXPECT_EQ(dual->mName, "Geodesic Octahedron");
    EXPECT_EQ(dual->mNumFaces, 8 * 9);
    EXPECT_EQ(dual->mNumVerts, 4 * 9 + 2);
}

TEST(PolySubdivide, RefusalsSayWhy)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    for (bool geodesic : {false, true})
    {
        for (int frequency : {0, -3})
        {
            scripted.services.Clear();
            EXPECT_EQ(Subdivide(cube, geodesic, frequency), nullptr);
            EXPECT_EQ(LastMessage(scripted.services), geodesic ? "The frequency of a geodesic sphere must be at least 1."
                                                               : "Number of subdivisions must be at least 1.");
        }
    }

    // Faces through the centre: no geodesic sphere, but the faces can be cut. Eight triangles of
    // four and four hexagons fanned into six of four.
    Poly hemi;
    ASSERT_TRUE(BuildAnalysedPoly(hemi, Octahemioctahedron()));
    ASSERT_EQ(hemi.mFaces.mCount, 12);
    scripted.services.Clear();
    EXPECT_EQ(Subdivide(hemi, true, 2), nullptr);
    EXPECT_EQ(LastMessage(scripted.services), kHemiMessage);
    std::unique_ptr<SimplePoly> cut = Subdivide(hemi, false, 2);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->mNumFaces, 8 * 4 + 4 * 6 * 4);
    // The four hexagons meet at the centre, their spokes running along the same lines.
    EXPECT_TRUE(CountModel(*cut).evenEdges);

    // Its dual has vertices at infinity: neither option can place points on those faces.
    hemi.SetShowDual(true);
    for (bool geodesic : {false, true})
    {
        scripted.services.Clear();
        EXPECT_EQ(Subdivide(hemi, geodesic, 2), nullptr);
        EXPECT_EQ(LastMessage(scripted.services), kInfiniteMessage);
    }
}

namespace
{
// Two unit cubes side by side: the squares of each long side lie in one plane, so their poles, the
// dual's vertices, fall in one place.
FacedSolid TwoCubesInARow()
{
    FacedSolid solid;
    for (double x : {0.0, 1.0, 2.0})
        for (double y : {-0.5, 0.5})
            for (double z : {-0.5, 0.5})
                solid.verts.push_back(Vec3D{x - 1.0, y, z});
    // Vertex 4i + 2j + k is at x step i, y step j, z step k.
    auto at = [](int i, int j, int k) { return 4 * i + 2 * j + k; };
    solid.faces.push_back({at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0)});
    solid.faces.push_back({at(2, 0, 0), at(2, 1, 0), at(2, 1, 1), at(2, 0, 1)});
    for (int i = 0; i < 2; ++i)
    {
        solid.faces.push_back({at(i, 0, 0), at(i + 1, 0, 0), at(i + 1, 0, 1), at(i, 0, 1)});
        solid.faces.push_back({at(i, 1, 0), at(i, 1, 1), at(i + 1, 1, 1), at(i + 1, 1, 0)});
        solid.faces.push_back({at(i, 0, 0), at(i, 1, 0), at(i + 1, 1, 0), at(i + 1, 0, 0)});
        solid.faces.push_back({at(i, 0, 1), at(i + 1, 0, 1), at(i + 1, 1, 1), at(i, 1, 1)});
    }
    return solid;
}

FacedSolid SmallStellatedDodecahedron()
{
    const PolySpec spec = SmallStellatedDodecahedronSpec();
    return FacedSolid{spec.verts, spec.faces};
}
}  // namespace

// The dual of a model with coplanar faces has their poles in one place, so some of its faces have
// two corners there: nothing cut from those faces closes into a surface the analysis can walk. The
// user is told why, and no check inside the analysis speaks.
TEST(PolySubdivide, FacesWithTwoCornersInOnePlaceAreRefusedWithTheReason)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    Poly cubes;
    ASSERT_TRUE(BuildAnalysedPoly(cubes, TwoCubesInARow()));
    cubes.SetShowDual(true);
    for (bool geodesic : {false, true})
    {
        for (int frequency : {1, 2})
        {
            SCOPED_TRACE(std::string(geodesic ? "geodesic" : "subdivided") + " at " + std::to_string(frequency));
            scripted.services.Clear();
            std::unique_ptr<SimplePoly> result = Subdivide(cubes, geodesic, frequency);
            if (result)
            {
                Poly made;
                EXPECT_TRUE(CreatePoly(result.get(), &made, false, true));
            }
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 1);
            EXPECT_EQ(LastMessage(scripted.services),
                      std::string("Can't ") + (geodesic ? "make a geodesic sphere of" : "subdivide the faces of") +
                          " this model: some of its faces have two corners in the same place.");
        }
    }

    // The cubes themselves, and a model whose points meet only where that closes the surface: each
    // pentagram's centre, seen from the centre, lies on the spike it is about.
    for (const FacedSolid& solid : {TwoCubesInARow(), SmallStellatedDodecahedron()})
    {
        for (bool geodesic : {false, true})
        {
            scripted.services.Clear();
            Poly base;
            ASSERT_TRUE(BuildAnalysedPoly(base, solid));
            std::unique_ptr<SimplePoly> result = Subdivide(base, geodesic, 2);
            ASSERT_NE(result, nullptr);
            Poly made;
            EXPECT_TRUE(CreatePoly(result.get(), &made, false, true));
            EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0) << LastMessage(scripted.services);
        }
    }
}

// The count is the frequency squared times the faces: far beyond what a model may hold, and
// beyond 32 bits, it is refused before anything is made.
TEST(PolySubdivide, ResultsTooLargeToHoldAreRefused)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    Poly icosahedron;
    ASSERT_TRUE(BuildAnalysedPoly(icosahedron, NamedSolid("icosahedron")));
    for (int frequency : {648, 10363, 46341, 2147483647})
    {
        SCOPED_TRACE(frequency);
        scripted.services.Clear();
        EXPECT_EQ(Subdivide(icosahedron, true, frequency), nullptr);
        EXPECT_NE(LastMessage(scripted.services).find("is too large to be made."), std::string::npos);
    }
    // 20 x 647^2 = 8,372,180 faces is still allowed; not made here, the size test alone is.
    EXPECT_TRUE(SimplePoly::CheckSize(10 * 647 * 647 + 2, 20 * 647 * 647));
}

// Subdivided faces lie in their face's plane, so the dual has faces of no area: a vertex inside a
// face gives one whose corners meet in a point, a vertex inside an edge one whose corners lie on
// two. The compound is both models whole, and no face of one lies on a face of the other; such a
// face has no plane, and the symmetries carry the dual with the model: T, O and C5 turns.
TEST(PolySubdivide, TheCompoundOfASubdividedModelAndItsDualIsBothWhole)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    FacedSolid rotunda;
    ASSERT_TRUE(ReadOff(JohnsonFile(6), rotunda));
    struct Case
    {
        const char* name;
        FacedSolid solid;
        int frequency;
        int v, e, f;  // of the subdivided model
        int rotations;
    };
    const Case kCases[] = {
        // 4 x 9 triangles; 4 corners, 2 points inside each edge, 1 inside each face.
        {"tetrahedron", NamedSolid("tetrahedron"), 3, 20, 54, 36, 12},
        // 6 x 4 fan triangles x 4; 8 corners, 12 edge and 6 face centres, 24 spoke midpoints.
        {"cube", NamedSolid("cube"), 2, 50, 144, 96, 24},
        // 10 + 40 + 10 fan triangles x 4; 20 corners, 35 edge and 7 face centres, 40 spoke midpoints.
        {"pentagonal rotunda", rotunda, 2, 102, 300, 200, 5},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        scripted.services.Clear();
        Poly base;
        ASSERT_TRUE(BuildAnalysedPoly(base, c.solid));
        std::unique_ptr<SimplePoly> subdivided = Subdivide(base, false, c.frequency);
        ASSERT_NE(subdivided, nullptr);
        Poly poly;
        ASSERT_TRUE(CreatePoly(subdivided.get(), &poly, false, true));
        ASSERT_EQ(poly.mVerts.mCount, c.v);
        ASSERT_EQ(poly.mEdges.count, c.e);
        ASSERT_EQ(poly.mFaces.mCount, c.f);

        std::unique_ptr<SimplePoly> compound = CreateBaseAndDualCompound(poly, kCompoundKeepPolytope);
        ASSERT_NE(compound, nullptr);
        Poly both;
        EXPECT_TRUE(CreatePoly(compound.get(), &both, false, true));
        EXPECT_TRUE(both.IsCompound());
        EXPECT_EQ(both.mVerts.mCount, c.v + c.f);
        EXPECT_EQ(both.mEdges.count, 2 * c.e);
        EXPECT_EQ(both.mFaces.mCount, c.f + c.v);
        ASSERT_NE(both.GetSymGroup(), nullptr);
        EXPECT_EQ(both.GetSymGroup()->mOrder, c.rotations);
        // Neither the coincident faces' question nor an internal message.
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0) << LastMessage(scripted.services);
    }
}

namespace
{
int64_t gFakeNow = 0;
int64_t FakeClock()
{
    return gFakeNow += 700;  // every reading is later than the last: the window opens at once
}
}  // namespace

TEST(PolySubdivide, CancelGivesNoModel)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    scripted.services.cancelAtPump = 3;
    const ProgressClock previous = SetProgressClock(FakeClock);
    EXPECT_EQ(Subdivide(cube, true, 8), nullptr);
    SetProgressClock(previous);
    EXPECT_FALSE(InProgress());
    EXPECT_GE(scripted.services.progressOpened, 1);
    bool counted = false;
    for (const ProgressDisplay& shown : scripted.services.progressUpdates)
        counted = counted || shown.caption.find(" of 1536 faces") != std::string::npos;
    EXPECT_TRUE(counted);
}
}  // namespace poly_subdivide_test

namespace poly_subdivide_test
{
namespace
{
// Two rhombic bipyramids on the x axis, mirror images through the centre, each with both tips on
// one ray: (+-12, 0, 0) and (+-4, 0, 0) about the rhombus (+-6, 0, +-6), (+-6, +-3, 0).
FacedSolid SpindlesWithTipsOnOneRay()
{
    FacedSolid solid;
    for (double s : {1.0, -1.0})
    {
        const int first = int(solid.verts.size());
        const Vec3D ring[4] = {{6 * s, 0, -6}, {6 * s, -3, 0}, {6 * s, 0, 6}, {6 * s, 3, 0}};
        solid.verts.insert(solid.verts.end(), ring, ring + 4);
        solid.verts.push_back(Vec3D{12 * s, 0, 0});
        solid.verts.push_back(Vec3D{4 * s, 0, 0});
        const Vec3D middle{6 * s, 0, 0};
        for (int tip : {first + 4, first + 5})
            for (int k = 0; k < 4; ++k)
            {
                std::vector<int> face = {tip, first + k, first + (k + 1) % 4};
                // Each turned away from the middle of its own bipyramid.
                Vec3D a, b, n, centre;
                Vec3Sub(a, solid.verts[size_t(face[1])], solid.verts[size_t(face[0])]);
                Vec3Sub(b, solid.verts[size_t(face[2])], solid.verts[size_t(face[0])]);
                Vec3Cross(n, a, b);
                Vec3Sub(centre, solid.verts[size_t(tip)], middle);
                if (Vec3Dot(n, centre) < 0.0)
                    std::swap(face[1], face[2]);
                solid.faces.push_back(face);
            }
    }
    return solid;
}
}  // namespace

// Seen from the centre, each spindle's two cones lie over one another: on the sphere the grid would
// fold the surface onto itself. The sphere is refused with the reason before any grid is cut, and
// no check inside the analysis speaks; the spindles can still be subdivided.
TEST(PolySubdivide, AGeodesicOfASurfaceThatMeetsARayTwiceIsRefusedWithTheReason)
{
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
    Poly spindles;
    ASSERT_TRUE(BuildAnalysedPoly(spindles, SpindlesWithTipsOnOneRay()));
    ASSERT_EQ(spindles.mFaces.mCount, 16);
    for (int frequency : {1, 2})
    {
        SCOPED_TRACE(frequency);
        scripted.services.Clear();
        std::unique_ptr<SimplePoly> result = Subdivide(spindles, true, frequency);
        if (result)
        {
            Poly made;
            EXPECT_TRUE(CreatePoly(result.get(), &made, false, true));
        }
        EXPECT_TRUE(result == nullptr);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 1);
        EXPECT_EQ(LastMessage(scripted.services), "After projecting vertices onto a sphere,\nsome of the faces would "
                                                  "lie on one another.\nSo the operation is not allowed for this model.");
    }
    scripted.services.Clear();
    std::unique_ptr<SimplePoly> cut = Subdivide(spindles, false, 2);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->mNumFaces, 16 * 4);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
}
}  // namespace poly_subdivide_test
