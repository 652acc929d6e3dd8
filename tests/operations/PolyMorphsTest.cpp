#include "OperationTestModels.h"

#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/ViewTypes.h"
#include "model/FaceVert.h"
#include "model/MorphGeometry.h"
#include "operations/MorphSupport.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "operations/PolyConversion.h"
#include "operations/PolyMorphs.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace poly_morphs_test
{
namespace
{
using Converter = std::function<std::unique_ptr<SimplePoly>(Poly&, double)>;

struct MorphKind
{
    const char* name;
    int viewType;
    Converter convert;
};

const MorphKind kKinds[] = {
    {"sizing", kViewTypeMorphSizing, [](Poly& p, double t) { return CreateSizingMorph(p, t, 0); }},
    {"truncation", kViewTypeMorphTruncating, [](Poly& p, double t) { return CreateTruncationMorph(p, t, 0); }},
    {"augmentation", kViewTypeMorphAugmentation, [](Poly& p, double t) { return CreateAugmentationMorph(p, t, 0); }},
    {"expansion", kViewTypeMorphWithRects, [](Poly& p, double t) { return CreateExpansionMorph(p, t, 0); }},
    {"tilting quads", kViewTypeMorphTiltQuads, [](Poly& p, double t) { return CreateTiltingQuadsMorph(p, t, 0); }},
    {"tilting triangles", kViewTypeMorphTiltTris,
     [](Poly& p, double t) { return CreateTiltingTrianglesMorph(p, t, 0); }},
    {"tilting to compound", kViewTypeMorphViaCompound,
     [](Poly& p, double t) { return CreateTiltingToCompoundMorph(p, t, 0, kViewTypeMorphViaCompound); }},
    {"tilting to rectification", kViewTypeMorphViaRectified,
     [](Poly& p, double t) { return CreateTiltingToCompoundMorph(p, t, 0, kViewTypeMorphViaRectified); }},
    {"snub", kViewTypeMorphViaSnub, [](Poly& p, double t) { return CreateSnubMorph(p, t, 0); }},
};

class ViewTypeShell : public Shell
{
public:
    int type = kViewTypeNone;
    int ViewTypeCode(void*) override { return type; }
};

bool AllFinite(const SimplePoly& sp)
{
    for (int v = 0; v < sp.mNumVerts; ++v)
    {
        const Vec3D& p = sp.mVerts[v].mPos;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(sp.mVerts[v].mOpacity))
            return false;
    }
    for (int f = 0; f < sp.mNumFaces; ++f)
        if (!std::isfinite(sp.mFaces[f].mOpacity))
            return false;
    return true;
}

double Radius(const SimplePoly& sp, int v)
{
    const Vec3D& p = sp.mVerts[v].mPos;
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

class PolyMorphsTest : public ::testing::Test
{
protected:
    ScopedScriptedServices scripted;
    ScopedModelScale scale;
};
}  // namespace

TEST_F(PolyMorphsTest, EndPointsAreTheModelAndItsDualWithTheirNames)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    cube.SetBaseName("Cube");
    cube.SetDualName("Octahedron");
    for (const MorphKind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<SimplePoly> base = kind.convert(cube, 0.0);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->mNumVerts, 8);
        EXPECT_EQ(base->mNumFaces, 6);
        EXPECT_EQ(base->mName, "Cube");
        std::unique_ptr<SimplePoly> dual = kind.convert(cube, 1.0);
        ASSERT_NE(dual, nullptr);
        EXPECT_EQ(dual->mNumVerts, 6);
        EXPECT_EQ(dual->mNumFaces, 8);
        EXPECT_EQ(dual->mName, "Octahedron");
    }
    // The snub's in-between shapes are never built, and nothing is said about it.
    EXPECT_EQ(CreateSnubMorph(cube, 0.5, 0), nullptr);
    EXPECT_EQ(scripted.services.LastCall("MessageBox"), nullptr);
}

TEST_F(PolyMorphsTest, CubeHalfWayGivesTheKnownSolids)
{
    struct Case
    {
        const char* name;
        int viewType;
        int v, e, f;
        std::map<int, int> faceSizes;
    };
    const Case cases[] = {
        // The cube and the octahedron at their own sizes, crossing.
        {"sizing", kViewTypeMorphSizing, 14, 24, 14, {{3, 8}, {4, 6}}},
        // Their common core: the cuboctahedron.
        {"truncation", kViewTypeMorphTruncating, 12, 24, 14, {{3, 8}, {4, 6}}},
        // Pyramids on both, coplanar pairs merged: the rhombic dodecahedron.
        {"augmentation", kViewTypeMorphAugmentation, 14, 24, 12, {{4, 12}}},
        // Faces, vertex figures and a rectangle per edge: the rhombicuboctahedron.
        {"expansion", kViewTypeMorphWithRects, 24, 48, 26, {{3, 8}, {4, 18}}},
        // Every face and vertex figure whole: the cuboctahedron again.
        {"tilting to rectification", kViewTypeMorphViaRectified, 12, 24, 14, {{3, 8}, {4, 6}}},
    };
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    SceneParameters& scene = GetSceneParameters();
    const double savedRatio = scene.morphRatio;
    scene.morphRatio = 0.5;
    ViewTypeShell shell;
    ScopedShell installed(&shell);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        shell.type = c.viewType;
        // Through the view's dispatch, as the title button and the exporters ask.
        std::unique_ptr<SimplePoly> sp = CreateSimplePolyFromView(cube, 0, nullptr, nullptr, nullptr);
        ASSERT_NE(sp, nullptr);
        const ModelCounts counts = CountModel(*sp);
        EXPECT_EQ(counts.v, c.v);
        EXPECT_EQ(counts.e, c.e);
        EXPECT_EQ(counts.f, c.f);
        EXPECT_EQ(counts.faceSizes, c.faceSizes);
        EXPECT_TRUE(counts.evenEdges);
        EXPECT_EQ(sp->mName, "Dual Morph 50.0%");
        EXPECT_TRUE(sp->mFlags & SimplePoly::kKeepRealSize);
    }
    scene.morphRatio = savedRatio;
}

TEST_F(PolyMorphsTest, TruncationCornersLieOnTheMidsphere)
{
    // The cuboctahedron's vertices are the cube's edge midpoints: all at the cube's midradius.
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    std::unique_ptr<SimplePoly> sp = CreateTruncationMorph(cube, 0.5, 0);
    ASSERT_NE(sp, nullptr);
    for (int v = 0; v < sp->mNumVerts; ++v)
        EXPECT_NEAR(Radius(*sp, v), cube.mMidRadius, 1e-9);
    // The augmentation's apexes: the octahedron's vertices, twice the face distance out.
    std::unique_ptr<SimplePoly> rd = CreateAugmentationMorph(cube, 0.5, 0);
    ASSERT_NE(rd, nullptr);
    int far = 0;
    for (int v = 0; v < rd->mNumVerts; ++v)
        far += std::fabs(Radius(*rd, v) - cube.mMidRadius * std::sqrt(2.0)) < 1e-9;
    EXPECT_EQ(far, 6);
}

TEST_F(PolyMorphsTest, ScalesMeetAtHalfWay)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    using ScaleFn = void (*)(const Poly&, double, double&, double&);
    const ScaleFn fns[] = {&GetDualMorphScales, &GetTruncationScales, &GetAugmentationScales};
    for (ScaleFn fn : fns)
    {
        double base = 0.0;
        double dual = 0.0;
        fn(cube, 0.5, base, dual);
        EXPECT_DOUBLE_EQ(base, 1.0);
        EXPECT_DOUBLE_EQ(dual, 1.0);
    }
    // Cube with midradius rho: its face planes lie at rho / sqrt 2, its vertices at rho * sqrt(3/2);
    // the octahedron's vertices at rho sqrt 2 and its planes at rho sqrt(2/3).
    double base = 0.0;
    double dual = 0.0;
    GetAugmentationScales(cube, 0.0, base, dual);
    EXPECT_NEAR(dual, 0.5, 1e-9);  // the dual's vertices on the cube's faces
    GetTruncationScales(cube, 0.0, base, dual);
    EXPECT_NEAR(dual, 1.5, 1e-9);  // the dual's planes through the cube's vertices
    GetTruncationScales(cube, 1.0, base, dual);
    EXPECT_NEAR(base, 2.0, 1e-9);  // the cube's planes through the octahedron's vertices
}

TEST_F(PolyMorphsTest, ExpansionHasTwiceTheEdgesForVerticesAndVPlusEPlusFFaces)
{
    const char* const solids[] = {"tetrahedron", "cube", "icosahedron", "dodecahedron", "truncated octahedron"};
    for (const char* name : solids)
    {
        SCOPED_TRACE(name);
        Poly poly;
        ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid(name)));
        const int v = poly.mVerts.mCount;
        const int f = poly.mFaces.mCount;
        const int e = v + f - 2;
        for (double t : {0.25, 0.5, 0.8})
        {
            std::unique_ptr<SimplePoly> sp = CreateExpansionMorph(poly, t, 0);
            ASSERT_NE(sp, nullptr);
            const ModelCounts counts = CountModel(*sp);
            EXPECT_EQ(counts.v, 2 * e);
            EXPECT_EQ(counts.f, v + e + f);
            EXPECT_EQ(counts.v - counts.e + counts.f, 2);
            EXPECT_TRUE(counts.closed);
        }
    }
}

TEST_F(PolyMorphsTest, NameShowsOneDecimal)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    std::unique_ptr<SimplePoly> sp = CreateExpansionMorph(cube, 0.25, 0);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->mName, "Dual Morph 25.0%");
}

TEST_F(PolyMorphsTest, EveryKindBuildsAValidModelBetweenTheEnds)
{
    const char* const solids[] = {"tetrahedron", "cube", "icosahedron", "cuboctahedron"};
    for (const char* name : solids)
    {
        Poly poly;
        ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid(name)));
        for (const MorphKind& kind : kKinds)
        {
            if (kind.viewType == kViewTypeMorphViaSnub)
                continue;
            for (double t : {0.2, 0.5, 0.7})
            {
                SCOPED_TRACE(std::string(name) + ", " + kind.name + ", t = " + std::to_string(t));
                std::unique_ptr<SimplePoly> sp = kind.convert(poly, t);
                ASSERT_NE(sp, nullptr);
                EXPECT_TRUE(AllFinite(*sp));
                EXPECT_TRUE(CountModel(*sp).evenEdges);
            }
        }
    }
}

TEST_F(PolyMorphsTest, FacesOnTheReciprocationSphereGiveFiniteMorphs)
{
    // A square prism whose square faces touch the reciprocation sphere (the geometric mean of the
    // distances to the edge lines): half-heights c with c^6 = 2 (1 + c^2)^2 over a unit half-square.
    double u = 3.0;
    for (int i = 0; i < 60; ++i)
        u = std::cbrt(2.0 * (1.0 + u) * (1.0 + u));
    const double c = std::sqrt(u);
    FacedSolid box;
    for (int k = 0; k < 8; ++k)
        box.verts.push_back(Vec3D{(k & 1) ? 1.0 : -1.0, (k & 2) ? 1.0 : -1.0, (k & 4) ? c : -c});
    box = ConvexSolid(box.verts);
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, box));
    // Some face's plane is the reciprocation sphere's tangent plane: its pole is its foot.
    bool touching = false;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        touching = touching || std::fabs(std::sqrt(Vec3Dot(f->mCentre, f->mCentre)) - poly.mMidRadius) < 1e-9;
    ASSERT_TRUE(touching);
    for (const MorphKind& kind : kKinds)
    {
        for (double t : {0.1, 0.3, 0.5, 0.9})
        {
            SCOPED_TRACE(std::string(kind.name) + ", t = " + std::to_string(t));
            std::unique_ptr<SimplePoly> sp = kind.convert(poly, t);
            if (sp)
            {
                EXPECT_TRUE(AllFinite(*sp));
            }
        }
    }
}

TEST_F(PolyMorphsTest, PyramidColourWeightIsFiniteOrRefused)
{
    // A cube's face and its apex: foot 1, pole 2, both sides' ratio 1/2; the weight runs 0..1
    // between the two crossings.
    double w = -1.0;
    ASSERT_TRUE(AugmentationColorWeight(0.25, 1.0, 2.0, 1.0, 3.0, 0.5, 0.5, w));
    EXPECT_TRUE(std::isfinite(w));
    // A face on the reciprocation sphere (ratio 1) has no crossing: no weight, the start colour.
    struct Case
    {
        const char* name;
        double g, h, g1, h1, ra, rb;
    };
    const Case cases[] = {
        {"below its pole, own ratio 1", 1.0, 2.0, 1.0, 3.0, 1.0, 0.5},
        {"at its pole, other ratio 1", 2.0, 2.0, 1.0, 3.0, 0.5, 1.0},
        {"same crossing for the side", 1.0, 2.0, 1.0, 2.0, 0.5, 0.5},
        {"pole at the centre", 1.0, 0.0, 1.0, 0.0, 0.5, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(AugmentationColorWeight(0.25, c.g, c.h, c.g1, c.h1, c.ra, c.rb, w));
    }
}
}  // namespace poly_morphs_test
