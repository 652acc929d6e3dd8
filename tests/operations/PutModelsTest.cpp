// Copies of a model placed on the faces or vertices of another: counts and symmetry of the
// compound, where each copy stands, how it is turned, sized and coloured, and the refusals.

#include "OperationTestModels.h"

#include "kernel/ColorRGB.h"
#include "kernel/GrowableArray.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/Vert.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/StellationOptions.h"
#include "model/SymGroup.h"
#include "operations/PolyConversion.h"
#include "operations/PutModels.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace put_models_test
{
namespace
{
using Options = PutModelsOptions;

std::unique_ptr<SimplePoly> SideOf(Poly& poly)
{
    return CreateSimplePoly(poly, Poly::kConvertBase, nullptr, nullptr);
}

// The model to place, as the library hands it over: with its symmetry group.
std::unique_ptr<SimplePoly> PlacedModel(const char* name)
{
    Poly poly;
    if (!BuildAnalysedPoly(poly, NamedSolid(name)))
        return nullptr;
    return SideOf(poly);
}

std::unique_ptr<SimplePoly> Put(Poly& base, FaceVert* anchor, SimplePoly& model, const Options& options)
{
    return PutModelsOnElements(base, anchor, SideOf(base), model, options);
}

// Copy k (0-based) of a result whose base has baseVerts vertices and whose copies have n each.
std::vector<Vec3D> CopyVerts(const SimplePoly& result, int baseVerts, int n, int k)
{
    std::vector<Vec3D> out;
    for (int i = 0; i < n; ++i)
        out.push_back(result.mVerts[baseVerts + k * n + i].mPos);
    return out;
}

Vec3D Mean(const std::vector<Vec3D>& points)
{
    Vec3D sum;
    for (const Vec3D& p : points)
        Vec3AddTo(sum, p);
    Vec3Scale(sum, sum, 1.0 / double(points.size()));
    return sum;
}

// The largest coordinate of the base cube: half its edge, the inradius of its faces.
double HalfEdge(const SimplePoly& cube)
{
    double h = 0.0;
    for (int i = 0; i < cube.mNumVerts; ++i)
        h = std::max(h, std::fabs(cube.mVerts[i].mPos.x));
    return h;
}

// The face of the cube whose outward normal is nearest to the direction.
const FaceVert* FaceToward(Poly& cube, const Vec3D& direction)
{
    const FaceVert* best = nullptr;
    double bestDot = -2.0;
    for (int i = 0; i < cube.mFaces.mCount; ++i)
    {
        const FaceVert* f = cube.GetNthFace(i);
        Vec3D d = direction;
        Vec3Normalize(d);
        if (Vec3Dot(f->mZAxis, d) > bestDot)
        {
            bestDot = Vec3Dot(f->mZAxis, d);
            best = f;
        }
    }
    return best;
}

class PutModelsTest : public ::testing::Test
{
protected:
    void SetUp() override { mSavedStellationOptions = GetStellationOptions(); }
    void TearDown() override { StoreStellationOptions(mSavedStellationOptions); }

    ScopedScriptedServices mServices;
    ScopedModelScale mScale;
    int mSavedStellationOptions = 0;
};
}  // namespace

// Icosahedra on the twelve faces of the dodecahedron and octahedra on the eight vertices of the
// cube: each copy is turned into the base's symmetry frame, so the compound keeps the full group.
TEST_F(PutModelsTest, CopiesOnEveryElementKeepTheFullSymmetry)
{
    struct Case
    {
        const char* name;
        const char* base;
        const char* placed;
        int placement;
        int faces;
        int parts;
        int kind;
    };
    const Case cases[] = {
        {"icosahedra on the dodecahedron's faces", "dodecahedron", "icosahedron", Options::kOnFaces, 12 + 12 * 20, 13,
         SymGroup::kIcosahedral},
        {"octahedra on the cube's vertices", "cube", "octahedron", Options::kOnVerts, 6 + 8 * 8, 9,
         SymGroup::kOctahedral},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poly base;
        ASSERT_TRUE(BuildAnalysedPoly(base, NamedSolid(c.base)));
        std::unique_ptr<SimplePoly> placed = PlacedModel(c.placed);
        ASSERT_TRUE(placed);
        Options options;
        options.placement = c.placement;
        options.applyTo = Options::kApplyAll;
        FaceVert* anchor = c.placement == Options::kOnFaces ? static_cast<FaceVert*>(base.GetNthFace(0))
                                                            : static_cast<FaceVert*>(base.GetNthVert(0));
        std::unique_ptr<SimplePoly> result = Put(base, anchor, *placed, options);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->mNumFaces, c.faces);
        EXPECT_TRUE(result->mFlags & SimplePoly::kKeepOrientation);
        EXPECT_TRUE(result->mFlags & SimplePoly::kKeepRealSize);

        Poly compound;
        ASSERT_TRUE(CreatePoly(result.get(), &compound, true, true));
        EXPECT_EQ(compound.mFaces.mCount, c.faces);
        EXPECT_EQ(compound.GetNumParts(), c.parts);
        ASSERT_TRUE(compound.mGroup);
        EXPECT_EQ(compound.mGroup->mKind, c.kind);
        EXPECT_EQ(compound.mGroup->mReflection, SymGroup::kHorizontal);
        EXPECT_TRUE(mServices.services.calls.empty());
    }
}

// The compound keeps the base's name and says what stands where, counted as a person would.
TEST_F(PutModelsTest, TheCompoundIsNamedAfterTheBaseAndWhatWasPut)
{
    struct Case
    {
        const char* placed;
        const char* placedName;
        int placement;
        int applyTo;
        const char* name;
    };
    const Case cases[] = {
        {"octahedron", "Octahedron", Options::kOnFaces, Options::kApplyAll, "Cube with Octahedra on Faces"},
        {"octahedron", "Octahedron", Options::kOnFaces, Options::kApplyOne, "Cube with an Octahedron on a Face"},
        {"cube", "Cube", Options::kOnVerts, Options::kApplyAll, "Cube with Cubes on Vertices"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poly base;
        ASSERT_TRUE(BuildAnalysedPoly(base, NamedSolid("cube")));
        base.SetBaseName("Cube");
        std::unique_ptr<SimplePoly> placed = PlacedModel(c.placed);
        ASSERT_TRUE(placed);
        placed->SetName(c.placedName);
        Options options;
        options.placement = c.placement;
        options.applyTo = c.applyTo;
        FaceVert* anchor = c.placement == Options::kOnFaces ? static_cast<FaceVert*>(base.GetNthFace(0))
                                                            : static_cast<FaceVert*>(base.GetNthVert(0));
        std::unique_ptr<SimplePoly> result = Put(base, anchor, *placed, options);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->mName, c.name);
    }
}

// Cubes on the cube's faces, fitted to the face (half the edge): with height 0 and the tight box
// each copy's lowest point along the face normal lies in the face's plane; with the bounding
// sphere the copy's centre stands s above the face at 0 %, 3s at 100 %.
TEST_F(PutModelsTest, HeightsLiftEachCopyAboveItsFace)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    std::unique_ptr<SimplePoly> side = SideOf(cube);
    const double s = HalfEdge(*side);
    ASSERT_GT(s, 0.1);
    std::unique_ptr<SimplePoly> placed = PlacedModel("cube");
    ASSERT_TRUE(placed);

    struct Case
    {
        const char* name;
        int reference;
        const char* height;
        double centreAbove;  // in units of s; negative: check the lowest point instead
    };
    const Case cases[] = {
        {"tight box, 0 %", Options::kHeightTightBox, "0", -1.0},
        {"tight box, 100 %", Options::kHeightTightBox, "50*2", -1.0},
        {"sphere, 0 %", Options::kHeightSphere, "0", 1.0},
        {"sphere, 100 %", Options::kHeightSphere, "100", 3.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Options options;
        options.applyTo = Options::kApplyAll;
        options.sizeMode = Options::kSizeFitElement;
        options.heightReference = c.reference;
        options.height = c.height;
        std::unique_ptr<SimplePoly> result = Put(cube, cube.GetNthFace(0), *placed, options);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->mNumFaces, 6 + 6 * 6);
        std::set<const FaceVert*> faces;
        for (int k = 0; k < 6; ++k)
        {
            const std::vector<Vec3D> verts = CopyVerts(*result, 8, 8, k);
            const Vec3D centre = Mean(verts);
            const FaceVert* face = FaceToward(cube, centre);
            faces.insert(face);
            const Vec3D& n = face->mZAxis;
            const double plane = Vec3Dot(n, face->mCentroid);
            double lo = 1e100;
            double hi = -1e100;
            for (const Vec3D& v : verts)
            {
                lo = std::min(lo, Vec3Dot(n, v));
                hi = std::max(hi, Vec3Dot(n, v));
            }
            // A cube of circumradius s: its edge is 2s / sqrt(3), and it stands square on the face.
            EXPECT_NEAR(hi - lo, 2.0 * s / std::sqrt(3.0), 1e-9);
            if (c.centreAbove < 0.0)
                EXPECT_NEAR(lo - plane, c.height[0] == '0' ? 0.0 : hi - lo, 1e-9);
            else
            {
                Vec3D offset;
                Vec3Sub(offset, centre, face->mCentroid);
                EXPECT_NEAR(Vec3Dot(offset, n), c.centreAbove * s, 1e-9);
                EXPECT_NEAR(Vec3Length(offset), c.centreAbove * s, 1e-9);
            }
        }
        EXPECT_EQ(faces.size(), 6u);
    }
}

// "One" places a single copy, on the anchor even though its type has five more faces; a face
// whose normal is reversed gets its copy on the other side of its plane.
TEST_F(PutModelsTest, OneCopyStandsOnTheAnchorOrBelowAReversedFace)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    std::unique_ptr<SimplePoly> placed = PlacedModel("octahedron");
    ASSERT_TRUE(placed);
    const double s = HalfEdge(*SideOf(cube));
    Options options;
    options.applyTo = Options::kApplyOne;
    options.sizeMode = Options::kSizeFitElement;
    options.heightReference = Options::kHeightSphere;
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed" : "plain");
        FaceVert* anchor = cube.GetNthFace(3);
        if (reversed)
            anchor->mFlags |= FaceVert::kReverseNorm;
        std::unique_ptr<SimplePoly> result = Put(cube, anchor, *placed, options);
        anchor->mFlags &= ~FaceVert::kReverseNorm;
        ASSERT_TRUE(result);
        EXPECT_EQ(result->mNumFaces, 6 + 8);
        EXPECT_EQ(result->mNumVerts, 8 + 6);
        Vec3D offset;
        Vec3Sub(offset, Mean(CopyVerts(*result, 8, 6, 0)), anchor->mCentroid);
        EXPECT_NEAR(Vec3Dot(offset, anchor->mZAxis), reversed ? -s : s, 1e-9);
        EXPECT_NEAR(Vec3Length(offset), s, 1e-9);
    }
}

// A placed model without symmetry stands on the face of its hull that subtends the largest solid
// angle at its centre: a 1 x 1 x 3 box lies on a long side, so it rises by its short edge.
TEST_F(PutModelsTest, AModelWithoutSymmetryStandsOnItsWidestFace)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    // The box spans 1 x 3 x 1 with its long edge along y; its group is the identity alone.
    auto box = std::make_unique<SimplePoly>(8, 6);
    for (int i = 0; i < 8; ++i)
        box->mVerts[i].SetPosXYZ(i & 1 ? 0.5 : -0.5, i & 2 ? 1.5 : -1.5, i & 4 ? 0.5 : -0.5);
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int f = 0; f < 6; ++f)
    {
        box->mFaces[f].SetNumVerts(4);
        for (int k = 0; k < 4; ++k)
            box->mFaces[f].SetVert(k, &box->mVerts[quads[f][k]]);
    }
    box->mSymGroup = SymGroup::Create(SymGroup::kNoSymmetry);
    ASSERT_TRUE(box->mSymGroup);
    const double radius = std::sqrt(0.25 + 2.25 + 0.25);

    const double s = HalfEdge(*SideOf(cube));
    Options options;
    options.applyTo = Options::kApplyOne;
    options.sizeMode = Options::kSizeFitElement;
    options.height = "100";
    FaceVert* anchor = cube.GetNthFace(0);
    std::unique_ptr<SimplePoly> result = Put(cube, anchor, *box, options);
    ASSERT_TRUE(result);
    const std::vector<Vec3D> verts = CopyVerts(*result, 8, 8, 0);
    const Vec3D& n = anchor->mZAxis;
    double lo = 1e100;
    double hi = -1e100;
    for (const Vec3D& v : verts)
    {
        lo = std::min(lo, Vec3Dot(n, v));
        hi = std::max(hi, Vec3Dot(n, v));
    }
    const double unit = s / radius;  // the box is scaled to circumradius s
    EXPECT_NEAR(hi - lo, 1.0 * unit, 1e-9);
    // At 100 % the lift is one height: the box floats its own height above the face.
    EXPECT_NEAR(lo - Vec3Dot(n, anchor->mCentroid), 1.0 * unit, 1e-9);
}

// A size within 0.001 of zero is refused with nothing made; a cancel after three copies keeps
// the base and those three.
TEST_F(PutModelsTest, TooSmallACopyFailsAndACancelKeepsTheCopiesMade)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    std::unique_ptr<SimplePoly> placed = PlacedModel("cube");
    ASSERT_TRUE(placed);
    Options options;
    options.applyTo = Options::kApplyAll;
    options.sizeMode = Options::kSizeFitElement;
    options.scale = "0.001";
    EXPECT_EQ(Put(cube, cube.GetNthFace(0), *placed, options), nullptr);
    ASSERT_EQ(mServices.services.CountCalls("MessageBox"), 1);
    EXPECT_EQ(mServices.services.LastCall("MessageBox")->text, "Failed: model scaled too small");
    EXPECT_FALSE(InProgress());

    mServices.services.Clear();
    options.scale = "1";
    static int64_t now = 0;
    const ProgressClock previous = SetProgressClock([]() { return now += 700; });
    mServices.services.cancelAtPump = 3;
    std::unique_ptr<SimplePoly> result = Put(cube, cube.GetNthFace(0), *placed, options);
    SetProgressClock(previous);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->mNumFaces, 6 + 3 * 6);
    EXPECT_EQ(result->mNumVerts, 8 + 3 * 8);
    EXPECT_FALSE(InProgress());
    EXPECT_EQ(mServices.services.waitCursorDepth, 0);
}

// Every copy's faces and vertices take the single colour, packed 0x00BBGGRR, or the first palette
// colour the base does not use; the back colours follow in every mode.
TEST_F(PutModelsTest, CopiesTakeTheChosenColourFrontAndBack)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    std::unique_ptr<SimplePoly> baseSide = SideOf(cube);
    std::set<uint32_t> baseColors;
    for (int i = 0; i < baseSide->mNumFaces; ++i)
        baseColors.insert(baseSide->mFaces[i].mColor);

    for (int mode : {Options::kColorFromSource, Options::kColorSingle, Options::kColorNew})
    {
        SCOPED_TRACE(mode);
        std::unique_ptr<SimplePoly> placed = PlacedModel("octahedron");
        ASSERT_TRUE(placed);
        for (int i = 0; i < placed->mNumFaces; ++i)
            placed->mFaces[i].mBackColor = 0x123456;  // to see it follow the front
        Options options;
        options.applyTo = Options::kApplyAll;
        options.colorMode = mode;
        options.singleColor = ColorRGB{0.2f, 0.4f, 0.6f};
        std::unique_ptr<SimplePoly> result = Put(cube, cube.GetNthFace(0), *placed, options);
        ASSERT_TRUE(result);
        std::set<uint32_t> copyColors;
        for (int i = 6; i < result->mNumFaces; ++i)
        {
            const SimpleFace& face = result->mFaces[i];
            EXPECT_EQ(face.mBackColor, face.mColor);
            copyColors.insert(face.mColor);
        }
        for (int i = 8; i < result->mNumVerts; ++i)
            EXPECT_EQ(result->mVerts[i].mBackColor, result->mVerts[i].mColor);
        if (mode == Options::kColorSingle)
        {
            EXPECT_EQ(copyColors, std::set<uint32_t>{0x996633u});  // 51, 102, 153
            for (int i = 8; i < result->mNumVerts; ++i)
                EXPECT_EQ(result->mVerts[i].mColor, 0x996633u);
        }
        if (mode == Options::kColorNew)
        {
            ASSERT_EQ(copyColors.size(), 1u);
            EXPECT_EQ(baseColors.count(*copyColors.begin()), 0u);
        }
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(result->mFaces[i].mColor, baseSide->mFaces[i].mColor);
    }
}

// The truncated cuboctahedron's vertices fall into two types of 24 that are each other's mirror
// images. "All of same type" serves the anchor's type; keeping the reflexibility serves its mirror
// type too, with mirrored copies, so that the compound keeps the reflections as well.
TEST_F(PutModelsTest, KeepingReflexibilityAlsoServesTheMirrorType)
{
    PolyTemplate templ;
    ASSERT_TRUE(templ.Parse("4.6.8", false));
    Poly base;
    ASSERT_TRUE(base.PrepareFromTemplate(&templ, 0));
    FaceVert* anchor = base.GetNthVert(0);
    ASSERT_TRUE(anchor->mFaceType);
    ASSERT_TRUE(anchor->mFaceType->mMirrorFace);
    ASSERT_NE(anchor->mFaceType->mMirrorFace, anchor->mFaceType);
    ASSERT_EQ(anchor->mFaceType->mCount, 24);
    std::unique_ptr<SimplePoly> placed = PlacedModel("octahedron");
    ASSERT_TRUE(placed);

    for (bool reflexible : {false, true})
    {
        SCOPED_TRACE(reflexible ? "reflexibility kept" : "reflexibility not kept");
        StoreStellationOptions(reflexible ? (mSavedStellationOptions | kCriteriaReflexible)
                                          : (mSavedStellationOptions & ~kCriteriaReflexible));
        Options options;
        options.placement = Options::kOnVerts;
        options.applyTo = Options::kApplySameType;
        options.sizeMode = Options::kSizeFitElement;
        options.scale = "0.5";
        std::unique_ptr<SimplePoly> result = Put(base, anchor, *placed, options);
        ASSERT_TRUE(result);
        const int copies = reflexible ? 48 : 24;
        EXPECT_EQ(result->mNumFaces, 26 + copies * 8);
        // Every vertex of the base carries at most one copy, the type's own or its mirror's.
        std::set<int> served;
        for (int k = 0; k < copies; ++k)
        {
            const Vec3D centre = Mean(CopyVerts(*result, 48, 6, k));
            int nearest = -1;
            double best = 1e100;
            for (int v = 0; v < 48; ++v)
            {
                const double d = Vec3Distance(centre, base.GetNthVert(v)->mPoint);
                if (d < best)
                {
                    best = d;
                    nearest = v;
                }
            }
            served.insert(nearest);
        }
        EXPECT_EQ(int(served.size()), copies);

        Poly compound;
        ASSERT_TRUE(CreatePoly(result.get(), &compound, true, true));
        ASSERT_TRUE(compound.mGroup);
        EXPECT_EQ(compound.mGroup->mKind, SymGroup::kOctahedral);
        EXPECT_EQ(compound.mGroup->mReflection, reflexible ? SymGroup::kHorizontal : SymGroup::kChiral);
    }
}

// The copies stand in the base's coordinates: a placed model of another scale, or one that keeps
// its centre, changes neither the compound's scale nor whether it keeps its centre.
TEST_F(PutModelsTest, TheCompoundKeepsTheBasesScaleWhateverTheModelPut)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    const double baseScale = SideOf(cube)->mScale;
    std::unique_ptr<SimplePoly> placed = PlacedModel("octahedron");
    ASSERT_TRUE(placed);
    placed->mScale = 10.0 * baseScale + 1.0;
    placed->mFlags |= SimplePoly::kKeepCentre;
    Options options;
    options.applyTo = Options::kApplyAll;
    std::unique_ptr<SimplePoly> result = Put(cube, cube.GetNthFace(0), *placed, options);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->mNumFaces, 6 + 6 * 8);
    EXPECT_EQ(result->mScale, baseScale);
    EXPECT_FALSE(result->mFlags & SimplePoly::kKeepCentre);
}

// A square pyramid (four-fold, pyramidal) on a cube's face: the kinds differ, so the pyramid
// stands on the axis whose order shares most with the face's four-fold turn: its own main axis
// along the face's normal, apex on the face's axis, base corners level with one another.
TEST_F(PutModelsTest, AModelOfAnotherSymmetryStandsOnItsBestAxis)
{
    Poly cube;
    ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
    // The square pyramid with unit edges: base corners (+-1/2, +-1/2, 0), apex 1/sqrt 2 above.
    Poly pyramidModel;
    ASSERT_TRUE(BuildAnalysedPoly(pyramidModel, ConvexSolid({{0.5, 0.5, 0.0},
                                                             {-0.5, 0.5, 0.0},
                                                             {-0.5, -0.5, 0.0},
                                                             {0.5, -0.5, 0.0},
                                                             {0.0, 0.0, std::sqrt(0.5)}})));
    std::unique_ptr<SimplePoly> pyramid = SideOf(pyramidModel);
    ASSERT_TRUE(pyramid);
    ASSERT_TRUE(pyramid->mSymGroup);
    ASSERT_EQ(pyramid->mSymGroup->mKind, SymGroup::kPyramidal);
    ASSERT_EQ(pyramid->mNumVerts, 5);

    Options options;
    options.applyTo = Options::kApplyOne;
    FaceVert* anchor = cube.GetNthFace(2);
    std::unique_ptr<SimplePoly> result = Put(cube, anchor, *pyramid, options);
    ASSERT_TRUE(result);
    const std::vector<Vec3D> verts = CopyVerts(*result, 8, 5, 0);
    const Vec3D& n = anchor->mZAxis;
    std::vector<double> heights;
    int onAxis = 0;
    for (const Vec3D& v : verts)
    {
        Vec3D offset;
        Vec3Sub(offset, v, anchor->mCentroid);
        const double h = Vec3Dot(offset, n);
        heights.push_back(h);
        Vec3D across;
        Vec3AddScaled(across, offset, -h, n);
        onAxis += Vec3Length(across) < 1e-9;
    }
    EXPECT_EQ(onAxis, 1);  // the apex
    std::sort(heights.begin(), heights.end());
    EXPECT_NEAR(heights.front(), 0.0, 1e-9);  // standing on the face
    // Four corners at one height, the apex alone at the other end.
    const bool apexUp = std::fabs(heights[3] - heights[0]) < 1e-9;
    const bool apexDown = std::fabs(heights[4] - heights[1]) < 1e-9;
    EXPECT_TRUE(apexUp || apexDown);
}
}  // namespace put_models_test
