// Augmenting faces with pyramids, cupolae, prisms, antiprisms and models, checked against the
// published Johnson solids they make (counts and symmetry group).

#include "JohnsonSolids.h"
#include "OperationTestModels.h"
#include "SolidModels.h"
#include "SolidPoints.h"
#include "kernel/BigUInt.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "model/CreatePoly.h"
#include "model/FaceType.h"
#include "model/FaceVert.h"
#include "model/MemorySlots.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/StellationOptions.h"
#include "model/SymDescriptor.h"
#include "model/SymGroup.h"
#include "operations/Augmenter.h"
#include "operations/PolyConversion.h"
#include "stellation/Stellation.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace augment_test
{
namespace
{
using A = Augmenter;

// Gives an empty string when no box was recorded, so a comparison with "" holds both for no box
// and for a box without text. Tests that must prove nothing was asked compare LastCall with
// nullptr instead.
std::string LastMessage(const ScriptedServices& services)
{
    const ScriptedServices::Call* call = services.LastCall("MessageBox");
    return call ? call->text : std::string();
}

FacedSolid JohnsonSolid(int j)
{
    FacedSolid solid;
    ReadOff(JohnsonFile(j), solid);
    return solid;
}

// The first face of the model with the given number of sides, made the current face.
FaceVert* ChooseFace(Poly& poly, int sides, int skip = 0)
{
    // The side count is tested before skip is decremented, so skip counts faces of the wanted size
    // and not all faces: 0 takes the first match, 1 the second. When nothing matches, the
    // selection stays as it was and the caller gets null.
    for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        if (f->mNumSides == sides && skip-- == 0)
        {
            poly.GetSide(false).mSelectedFace = f;
            return f;
        }
    }
    return nullptr;
}

// What a test compares after an augmentation. The counts stay zero and the group empty when no
// model was made or CreatePoly refused it, so a failed run shows up as mismatched numbers and
// needs no separate check.
struct Result
{
    int f = 0, e = 0, v = 0;
    std::string group;
    // Number of sides to number of faces with that many sides. A size that does not occur has no
    // entry, so look it up with count before at.
    std::map<int, int> faceSizes;
};

// The augmented model made into a Poly, as the program makes it the current model.
Result Adopt(std::unique_ptr<SimplePoly> made)
{
    Result r;
    if (!made)
        return r;
    Poly poly;
    if (!CreatePoly(made.get(), &poly, false, true))
        return r;
    r.f = poly.mFaces.mCount;
    r.v = poly.mVerts.mCount;
    r.e = poly.mNumEdges;
    r.group = SymGroup::GetSchoenflies(poly.GetSymGroup());
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        ++r.faceSizes[f->mNumSides];
    return r;
}

// One augmentation run as the command runs it, taking the orientation after steps Right presses.
std::unique_ptr<SimplePoly> Augment(Poly& poly, uint32_t flags, double scale = 1.0, int steps = 0)
{
    // Callers set mMemorySlot or mFilePath on the augmenter before they call this, so they rely on
    // Clear leaving those two alone. The scale has to be set after Clear and before
    // BeginAugmentation, which works out the height from it.
    Augmenter& a = GetAugmenter(poly);
    a.Clear();
    a.mScale = scale;
    if (!BeginAugmentation(poly, flags, a))
        return nullptr;
    for (int i = 0; i < steps; ++i)
        a.NextOrientation();
    // Builds with the flags held by the augmenter, as the command does, and not with the argument.
    // Null comes back from here or from BeginAugmentation, and Adopt turns either into an empty
    // Result.
    return CreateAugmentedPoly(a.mFlags, a);
}

std::string Text(const BigUInt& n)
{
    // The return type makes a std::string from the digits before the local buffer goes out of
    // scope.
    char buffer[60];
    return n.ToText(buffer, sizeof buffer);
}

// A new fixture is built for each test, so recorded calls and pushed answers do not carry over
// between tests. Within one test they do pile up, across loop rounds as well.
class AugmentTest : public ::testing::Test
{
protected:
    // Not the augmenter's mScale, which the tests set to change the height of the added solid.
    ScopedModelScale mScale;
    ScopedScriptedServices mScripted;
};
}  // namespace

TEST_F(AugmentTest, PyramidsAndCupolaeMakeThePublishedJohnsonSolids)
{
    struct Case
    {
        const char* name;
        FacedSolid solid;
        int sides;
        uint32_t flags;
        int f, e, v;
        const char* group;
    };
    // Side edges as long as the face's own make the new triangles equilateral, which a Johnson
    // solid needs.
    const uint32_t equalPyramid = A::kAddPyramid | A::kHeightEqualEdges;
    // Gluing a pyramid onto an n-gon hides that face and adds n triangles, n edges and one vertex.
    // The triangular prism has 5 faces, 9 edges and 6 vertices, so one square pyramid gives 5 - 1
    // + 4 = 8, 9 + 4 = 13 and 6 + 1 = 7, and three give 14, 21 and 9.
    const Case cases[] = {
        {"J49 square pyramid on a square of the triangular prism", ConvexSolid(Prism(3).points), 4, equalPyramid, 8, 13,
         7, "C2v"},
        {"J51 on all three squares", ConvexSolid(Prism(3).points), 4, equalPyramid | A::kAllOfType, 14, 21, 9, "D3h"},
        {"J58 pentagonal pyramid on the dodecahedron", NamedSolid("dodecahedron"), 5, equalPyramid, 16, 35, 21,
         "C5v"},
        {"octahedron from a square pyramid on J1", JohnsonSolid(1), 4, equalPyramid, 8, 12, 6, "Oh"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poly poly;
        ASSERT_TRUE(BuildAnalysedPoly(poly, c.solid));
        ASSERT_TRUE(ChooseFace(poly, c.sides));
        const Result r = Adopt(Augment(poly, c.flags));
        EXPECT_EQ(r.f, c.f);
        EXPECT_EQ(r.e, c.e);
        EXPECT_EQ(r.v, c.v);
        EXPECT_EQ(r.group, c.group);
    }
    // None of these cases may warn or ask anything; the check after the loop covers all four
    // rounds.
    EXPECT_EQ(LastMessage(mScripted.services), "");
}

// Augments twice, the second time on the result of the first. The counts alone would not prove the
// right face was taken, because two pyramids on non-opposite, non-adjacent pentagons give the same
// numbers with group C2v. D5d is what shows that the pyramids are opposite.
TEST_F(AugmentTest, ASecondPyramidOnTheOppositeFaceOfTheDodecahedronGivesJ59)
{
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("dodecahedron")));
    FaceVert* face = ChooseFace(poly, 5);
    ASSERT_TRUE(face);
    std::unique_ptr<SimplePoly> j58 = Augment(poly, A::kAddPyramid | A::kHeightEqualEdges);
    ASSERT_TRUE(j58);
    Poly augmented;
    ASSERT_TRUE(CreatePoly(j58.get(), &augmented, false, true));
    // The pentagon opposite the first pyramid: its normal points the other way.
    const Vec3D first = face->GetNormal();
    FaceVert* opposite = nullptr;
    for (FaceVert* f = augmented.mFaces.mFirst; f; f = f->mNext)
    {
        Vec3D n = f->GetNormal();
        // Opposite unit normals have a dot product of -1; the margin of 1e-6 absorbs rounding.
        if (f->mNumSides == 5 && Vec3Dot(n, first) < -1.0 + 1e-6)
            opposite = f;
    }
    // CreatePoly may turn the model; the pentagon whose normal is most opposite to the apex.
    if (!opposite)
    {
        // Begins above any value the wanted face can give: that face looks away from the apex, so
        // its product is negative.
        double best = 2.0;
        Vec3D apexDir{};
        for (FaceVert* v = augmented.mVerts.mFirst; v; v = v->mNext)
            if (v->mNumSides == 5)
            {
                // The side count of a vertex already singles out the apex. The corners of the
                // covered pentagon have four edges and the other fifteen vertices have three.
                bool pyramidApex = true;
                for (int i = 0; i < 5; ++i)
                    pyramidApex = pyramidApex && v->mNeighbours[i]->mNumSides == 3;
                if (pyramidApex)
                    apexDir = v->mPoint;
            }
        for (FaceVert* f = augmented.mFaces.mFirst; f; f = f->mNext)
        {
            const double d = Vec3Dot(f->GetNormal(), apexDir);
            if (f->mNumSides == 5 && d < best)
            {
                best = d;
                opposite = f;
            }
        }
    }
    ASSERT_TRUE(opposite);
    augmented.GetSide(false).mSelectedFace = opposite;
    const Result r = Adopt(Augment(augmented, A::kAddPyramid | A::kHeightEqualEdges));
    // Two pyramids on the dodecahedron's 12 faces, 30 edges and 20 vertices: 12 + 2 * 4 = 20, 30 +
    // 2 * 5 = 40 and 20 + 2 = 22.
    EXPECT_EQ(r.f, 20);
    EXPECT_EQ(r.e, 40);
    EXPECT_EQ(r.v, 22);
    EXPECT_EQ(r.group, "D5d");
}

// Triangles and squares alternate around a cupola's base, so turning it by one side swaps which of
// them meets which neighbour, and turning it by two changes nothing. That leaves two placements,
// of which one is the Johnson solid.
TEST_F(AugmentTest, OneOfTheTwoCupolaOrientationsGivesTheAugmentedTruncatedSolid)
{
    struct Case
    {
        const char* solid;
        int sides;
        int f, e, v;
        const char* group;
    };
    // The base face disappears from both solids and its corners and sides are shared. For the
    // truncated tetrahedron (8, 18, 12) and the triangular cupola (8, 15, 9) this gives 8 + 8 - 2
    // = 14 faces, 18 + 15 - 6 = 27 edges and 12 + 9 - 6 = 15 vertices.
    const Case cases[] = {
        {"truncated tetrahedron", 6, 14, 27, 15, "C3v"},
        {"truncated cube", 8, 22, 48, 28, "C4v"},
        {"truncated dodecahedron", 10, 42, 105, 65, "C5v"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.solid);
        Poly poly;
        ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid(c.solid)));
        ASSERT_TRUE(ChooseFace(poly, c.sides));
        Augmenter& a = GetAugmenter(poly);
        a.Clear();
        ASSERT_TRUE(BeginAugmentation(poly, A::kAddCupola, a));
        BigUInt count;
        a.CountCombinations(count);
        EXPECT_EQ(Text(count), "2");
        int matches = 0;
        for (int orientation = 0; orientation < 2; ++orientation)
        {
            // Each orientation starts from a newly built model, because Augment counts its steps
            // from the first placement.
            Poly again;
            ASSERT_TRUE(BuildAnalysedPoly(again, NamedSolid(c.solid)));
            ASSERT_TRUE(ChooseFace(again, c.sides));
            const Result r = Adopt(Augment(again, A::kAddCupola, 1.0, orientation));
            if (r.f == c.f && r.e == c.e && r.v == c.v && r.group == c.group)
                ++matches;
        }
        // Which of the two comes first is left open; the test asks that exactly one of them fits.
        EXPECT_EQ(matches, 1);
    }
}

TEST_F(AugmentTest, PyramidsOnTheCubeAtTheTouchingHeightBlendIntoTheRhombicDodecahedron)
{
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("cube")));
    ASSERT_TRUE(ChooseFace(poly, 4));
    // The answer must be queued before the run, since the question about blending coplanar faces
    // comes up while the model is being built.
    mScripted.services.PushAnswer(kIdYes);
    // The scale is the side edge in units of the cube's edge. A square of edge 1 has radius
    // sqrt(1/2), so the height is sqrt(3/4 - 1/2) = 1/2. At that height the triangles on both
    // sides of a cube edge are coplanar, and the 24 triangles merge in pairs into 12 rhombi.
    const Result r = Adopt(Augment(poly, A::kAddPyramid | A::kHeightEqualEdges | A::kAllOfType, std::sqrt(3.0) / 2));
    EXPECT_EQ(r.f, 12);
    EXPECT_EQ(r.v, 14);
    EXPECT_EQ(r.faceSizes.count(4) ? r.faceSizes.at(4) : 0, 12);
    EXPECT_EQ(r.group, "Oh");
}

TEST_F(AugmentTest, BuiltSolidsStandOnTheFace)
{
    // A cupola on a square is a triangular prism lying on its side.
    {
        Poly cube;
        ASSERT_TRUE(BuildAnalysedPoly(cube, NamedSolid("cube")));
        FaceVert* face = ChooseFace(cube, 4);
        // Works out the height and builds the solid into mAddedModel without looking for
        // placements, which is enough to examine its shape.
        ASSERT_TRUE(GetAugmentationHeight(cube, A::kAddCupola, face, GetAugmenter(cube)));
        const ModelCounts counts = CountModel(*GetAugmenter(cube).mAddedModel);
        // The top of a cupola has half as many corners as its base, so over a square it shrinks to
        // one edge: 4 + 2 = 6 vertices, and a base, two squares and two triangles make 5 faces.
        EXPECT_EQ(counts.v, 6);
        EXPECT_EQ(counts.f, 5);
        EXPECT_TRUE(counts.closed);
        // Its faces are regular: every edge as long as the cube's.
        const double e = face->GetAverageSideLength();
        const SimplePoly& prism = *GetAugmenter(cube).mAddedModel;
        for (int f = 0; f < prism.mNumFaces; ++f)
            for (int k = 0; k < prism.mFaces[f].mNum; ++k)
                EXPECT_NEAR(Vec3Distance(prism.mFaces[f].GetVert(k)->mPos,
                                         prism.mFaces[f].GetVert((k + 1) % prism.mFaces[f].mNum)->mPos),
                            e, 1e-9);
    }
    // An antiprism on a triangle: top corners over the side midpoints at the face's radius.
    {
        Poly tetra;
        ASSERT_TRUE(BuildAnalysedPoly(tetra, NamedSolid("tetrahedron")));
        FaceVert* face = ChooseFace(tetra, 3);
        Augmenter& a = GetAugmenter(tetra);
        ASSERT_TRUE(GetAugmentationHeight(tetra, A::kAddAntiprism, face, a));
        const double e = face->GetAverageSideLength();
        const double r = face->GetRadiusFromCentroid();
        // Distance from the centre to a side's midpoint: the right triangle has the radius as
        // hypotenuse and half a side as one leg.
        const double apothem = std::sqrt(r * r - e * e / 4);
        // A side triangle has altitude squared 0.75 e², and its tip lies r - apothem further out
        // than the side below it. For e = 1, r is about 0.577 and the apothem 0.289, which gives a
        // height of about 0.816, the distance between opposite faces of the regular octahedron.
        EXPECT_NEAR(a.mHeight, std::sqrt(0.75 * e * e - (r - apothem) * (r - apothem)), 1e-12);
        const SimplePoly& solid = *a.mAddedModel;
        ASSERT_EQ(solid.mNumVerts, 6);
        EXPECT_EQ(solid.mNumFaces, 8);
        // The checks below depend on the layout of the built solid: face 0 is the base and face 1
        // the top, vertices 0 to 2 belong to the base and 3 to 5 to the top.
        const Vec3D base = solid.mFaces[0].GetCentroid();
        Vec3D top = solid.mFaces[1].GetCentroid();
        const double height = Vec3Distance(base, top);
        EXPECT_NEAR(height, a.mHeight, 1e-9);
        for (int i = 3; i < 6; ++i)
        {
            Vec3D d;
            Vec3Sub(d, solid.mVerts[i].mPos, top);
            EXPECT_NEAR(Vec3Length(d), r, 1e-9);
            // Over the midpoint of side i-1..i of the base.
            Vec3D m;
            // Top corner i belongs to the base side that ends at corner i - 3. For i = 3 the ends
            // are corners 2 and 0, for i = 4 they are 0 and 1; the modulo handles the wrap.
            Vec3Add(m, solid.mVerts[(i + 2) % 3].mPos, solid.mVerts[i - 3].mPos);
            Vec3Scale(m, m, 0.5);
            Vec3D out;
            Vec3Sub(out, m, base);
            Vec3D outTop;
            Vec3Sub(outTop, solid.mVerts[i].mPos, top);
            Vec3Normalize(out);
            Vec3Normalize(outTop);
            // Both directions are unit vectors by now, so a product of 1 means they point the same
            // way and the corner is not turned against the side's midpoint.
            EXPECT_NEAR(Vec3Dot(out, outTop), 1.0, 1e-9);
        }
    }
}

// Each case must fail, show its own text and leave mAddedModel null. The hexagon fails because its
// radius equals its side, so equal side edges leave no height; the 12-gon fails for a like reason,
// since a regular-faced cupola on it lies flat.
TEST_F(AugmentTest, RefusalsTellTheUserAndLeaveNoSolid)
{
    struct Case
    {
        const char* name;
        const char* solid;
        int sides;
        uint32_t flags;
        double scale;
        const char* message;
    };
    const Case cases[] = {
        {"flat pyramid with equal edges", "truncated tetrahedron", 6, A::kAddPyramid | A::kHeightEqualEdges, 1.0,
         "Face has too many sides to build pyramid on\nwhen using the keep-edge-length option."},
        {"normal missing the sphere", "J1", 3, A::kAddPyramid | A::kHeightTouchSphere, 0.05,
         "Can't create pyramid to touch model's circumsphere.\nTry a larger scale in the augmentation options box."},
        {"odd face with a cupola", "tetrahedron", 3, A::kAddCupola, 1.0,
         "To augment a face with a cupola,\nthe face must have an even number of sides."},
        {"cupola too wide to close", "12-prism", 12, A::kAddCupola, 1.0,
         "Face has too many sides to build regular-faced cupola on."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poly poly;
        const std::string solid = c.solid;
        ASSERT_TRUE(BuildAnalysedPoly(poly, solid == "J1"         ? JohnsonSolid(1)
                                            : solid == "12-prism" ? ConvexSolid(Prism(12).points)
                                                                  : NamedSolid(c.solid)));
        FaceVert* face = ChooseFace(poly, c.sides);
        ASSERT_TRUE(face);
        GetAugmenter(poly).mScale = c.scale;
        EXPECT_FALSE(GetAugmentationHeight(poly, c.flags, face, GetAugmenter(poly)));
        // The recorded calls are not cleared between rounds, but the four texts differ, so a
        // message left from an earlier round cannot satisfy this check.
        EXPECT_EQ(LastMessage(mScripted.services), c.message);
        EXPECT_EQ(GetAugmenter(poly).mAddedModel, nullptr);
    }
}

TEST_F(AugmentTest, GuessFallsBackToTheFaceRadiusOnAFlatFace)
{
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("truncated tetrahedron")));
    FaceVert* face = ChooseFace(poly, 6);
    // Side edges as long as the hexagon's would make it flat.
    GetAugmenter(poly).mScale = 1.0;
    ASSERT_TRUE(GetAugmentationHeight(poly, A::kAddPyramid | A::kHeightGuess, face, GetAugmenter(poly)));
    EXPECT_NEAR(GetAugmenter(poly).mHeight, face->GetRadiusFromCentroid(), 1e-12);
    // A longer side edge gives a true pyramid.
    GetAugmenter(poly).Clear();
    GetAugmenter(poly).mScale = 1.5;
    ASSERT_TRUE(GetAugmentationHeight(poly, A::kAddPyramid | A::kHeightGuess, face, GetAugmenter(poly)));
    const double e = face->GetAverageSideLength(), r = face->GetRadiusFromCentroid();
    // The side edge of 1.5 e is the hypotenuse over the radius. In a regular hexagon r equals e,
    // so the height comes to sqrt(2.25 - 1) e, about 1.118 e.
    EXPECT_NEAR(GetAugmenter(poly).mHeight, std::sqrt(2.25 * e * e - r * r), 1e-12);
}

TEST_F(AugmentTest, OrientationsStepLikeAnOdometerAndWrap)
{
    // Two targets with 2 and 3 placements, set up by hand on two squares of the cube.
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("cube")));
    ChooseFace(poly, 4);
    Augmenter& a = GetAugmenter(poly);
    ASSERT_TRUE(BeginAugmentation(poly, A::kAddPrism, a));
    // Placements made up for two targets: 2 and 3.
    AugmentTarget* first = a.mFirstTarget;
    // Drops the placements BeginAugmentation found and puts two blank ones in their place. The
    // current placement has to be set again afterwards, because it pointed into the list just
    // freed.
    first->FreePlacements();
    for (int i = 0; i < 2; ++i)
        ListAppend(new AugmentPlacement, first->mFirstPlacement, first->mLastPlacement);
    first->mCurrentPlacement = first->mFirstPlacement;
    // ChooseFace took the first face, as every face of the cube is a square, so the last one is
    // sure to be another.
    FaceVert* other = poly.mFaces.mLast;
    auto* second = new AugmentTarget(other, a.mFirstTarget, a.mLastTarget);
    for (int i = 0; i < 3; ++i)
        ListAppend(new AugmentPlacement, second->mFirstPlacement, second->mLastPlacement);
    second->mCurrentPlacement = second->mFirstPlacement;

    BigUInt count, index;
    a.CountCombinations(count);
    EXPECT_EQ(Text(count), "6");
    std::vector<std::string> seen;
    // The index is read before each step, so six rounds see 0 to 5 and the sixth step wraps to 0.
    // Going back from there must wrap to 5, the last of the 2 * 3 combinations.
    for (int step = 0; step < 6; ++step)
    {
        a.GetCombinationIndex(index);
        seen.push_back(Text(index));
        a.NextOrientation();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    a.GetCombinationIndex(index);
    EXPECT_EQ(Text(index), "0");
    a.PrevOrientation();
    a.GetCombinationIndex(index);
    EXPECT_EQ(Text(index), "5");
}

TEST_F(AugmentTest, SingleOrientationsAndSingleFacesSaySoOnThePreview)
{
    // Keeps the texts meant for the preview and ignores which view they are for.
    class MessageShell : public Shell
    {
    public:
        void SetViewMessage(void*, const std::string& text) override { messages.push_back(text); }
        std::vector<std::string> messages;
    };
    MessageShell shell;
    ScopedShell scope(&shell);
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("cube")));
    ChooseFace(poly, 4);
    Augmenter& a = GetAugmenter(poly);
    ASSERT_TRUE(BeginAugmentation(poly, A::kAddPyramid | A::kHeightEqualEdges | A::kAllOfType, a));
    // Supplies a non-null address to act as the preview view. It must be taken out again before
    // the test ends, because the augmenter belongs to poly and outlives this local.
    int view = 0;
    a.mPreviewView = &view;
    a.NextOrientation();
    a.StepMatchingFace(1);
    EXPECT_EQ(shell.messages,
              (std::vector<std::string>{"There is only one orientation",
                                        "There is only one matching face\nin the model being added"}));
    a.mPreviewView = nullptr;
}

TEST_F(AugmentTest, ModelsInMemoryAttachByTheirMatchingFaces)
{
    // The cube in a slot, added onto a square of the cube and blended: the 2 x 1 x 1 box.
    {
        Poly source;
        ASSERT_TRUE(BuildAnalysedPoly(source, NamedSolid("cube")));
        SetMemorySlot(4, CreateSimplePoly(source, Poly::kConvertBase, nullptr, nullptr));
        Poly poly;
        ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("cube")));
        ChooseFace(poly, 4);
        GetAugmenter(poly).mMemorySlot = 4;
        mScripted.services.PushAnswer(kIdYes);
        std::unique_ptr<SimplePoly> made = Augment(poly, A::kAddMemoryModel);
        ASSERT_TRUE(made);
        const Result r = Adopt(std::move(made));
        // Without blending the two cubes would give 8 + 8 - 4 = 12 vertices and 6 + 6 - 2 = 10
        // faces. Merging the four pairs of coplanar sides leaves the 8 and 6 of a box.
        EXPECT_EQ(r.v, 8);
        EXPECT_EQ(r.f, 6);
        EXPECT_EQ(r.group, "D4h");
    }
    // The tetrahedron has no pentagon to lay on the dodecahedron.
    {
        Poly source;
        ASSERT_TRUE(BuildAnalysedPoly(source, NamedSolid("tetrahedron")));
        SetMemorySlot(4, CreateSimplePoly(source, Poly::kConvertBase, nullptr, nullptr));
        Poly poly;
        ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("dodecahedron")));
        ChooseFace(poly, 5);
        GetAugmenter(poly).mMemorySlot = 4;
        EXPECT_EQ(Augment(poly, A::kAddMemoryModel), nullptr);
        EXPECT_EQ(LastMessage(mScripted.services),
                  "Can't augment using model in memory: model\ndoesn't have any matching 5-sided faces");
    }
    // The slots live outside the fixture, so the test empties the one it used to keep later tests
    // independent of it.
    SetMemorySlot(4, nullptr);
}

TEST_F(AugmentTest, OnlyFacesOfTheSameColorReceiveCopiesButAllAreCounted)
{
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("cube")));
    FaceVert* face = ChooseFace(poly, 4);
    // One other square in another colour.
    FaceVert* other = face->mNext ? face->mNext : poly.mFaces.mFirst;
    other->mColor = ColorRGB{0.1f, 0.2f, 0.3f};
    face->mColor = ColorRGB{1.0f, 0.0f, 0.0f};
    // Leaves exactly one square in another colour, so five of the six faces, the chosen one
    // included, qualify for kOnlySameColor.
    for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        if (f != other)
            f->mColor = face->mColor;
    Augmenter& a = GetAugmenter(poly);
    ASSERT_TRUE(BeginAugmentation(poly, A::kAddPyramid | A::kHeightFaceRadius | A::kAllOfType | A::kOnlySameColor, a));
    // A clock that runs fast enough for the progress window to show every report.
    static int64_t now = 0;
    const ProgressClock previous = SetProgressClock([] { return now += 2000; });
    std::unique_ptr<SimplePoly> made = CreateAugmentedPoly(a.mFlags, a);
    ASSERT_TRUE(made);
    bool sawLast = false;
    // The caption shows both numbers: 5 faces receive a pyramid, while the total of 6 is that of
    // the whole face type.
    for (const ProgressDisplay& d : mScripted.services.progressUpdates)
        sawLast = sawLast || d.caption == "Augmented 5 of 6 faces";
    EXPECT_TRUE(sawLast);
    // A cancel gives no model.
    mScripted.services.progressPumps = 0;
    mScripted.services.cancelAtPump = 2;
    EXPECT_EQ(CreateAugmentedPoly(a.mFlags, a), nullptr);
    mScripted.services.cancelAtPump = -1;
    SetProgressClock(previous);
    const Result r = Adopt(std::move(made));
    // Each of the five pyramids adds an apex and replaces its square by four triangles; the square
    // of the other colour remains.
    EXPECT_EQ(r.v, 8 + 5);
    EXPECT_EQ(r.f, 1 + 5 * 4);
}

TEST_F(AugmentTest, KeepingCoincidentFacesKeepsTheGluedFacesAndAsksNothing)
{
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("cube")));
    ChooseFace(poly, 4);
    Augmenter& a = GetAugmenter(poly);
    ASSERT_TRUE(BeginAugmentation(poly, A::kAddPrism | A::kKeepCoincidentFaces, a));
    std::unique_ptr<SimplePoly> made = CreateAugmentedPoly(a.mFlags, a);
    ASSERT_TRUE(made);
    EXPECT_EQ(mScripted.services.LastCall("MessageBox"), nullptr);
    int live = 0;
    // Faces marked kTemp are not part of the result. Both cubes keep all their faces here, the
    // glued pair included, so 6 + 6 = 12 are left.
    for (int f = 0; f < made->mNumFaces; ++f)
        if (!(made->mFaces[f].mFlags & SimpleElem::kTemp))
            ++live;
    EXPECT_EQ(live, 12);
}

// A square of the cube can turn by quarters, but the prism lying on it looks the same only after a
// half turn, so copies on all six squares cannot keep the cube's full symmetry. The second half
// uses a cube as the added model, which does fit.
TEST_F(AugmentTest, AFaceOfLowerSymmetryWarnsOfTheLessSymmetricResult)
{
    // The squares of the triangular prism turn into themselves by half turns only.
    Poly source;
    ASSERT_TRUE(BuildAnalysedPoly(source, ConvexSolid(Prism(3).points)));
    SetMemorySlot(5, CreateSimplePoly(source, Poly::kConvertBase, nullptr, nullptr));
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("cube")));
    ChooseFace(poly, 4);
    GetAugmenter(poly).mMemorySlot = 5;
    ASSERT_TRUE(BeginAugmentation(poly, A::kAddMemoryModel | A::kAllOfType, GetAugmenter(poly)));
    EXPECT_EQ(LastMessage(mScripted.services),
              "Warning: this augmentation will result in a\npolyhedron with less symmetry than the original.");
    // The cube's own squares keep the symmetry: no warning.
    mScripted.services.Clear();
    GetAugmenter(poly).Clear();
    SetMemorySlot(5, CreateSimplePoly(poly, Poly::kConvertBase, nullptr, nullptr));
    GetAugmenter(poly).mMemorySlot = 5;
    ASSERT_TRUE(BeginAugmentation(poly, A::kAddMemoryModel | A::kAllOfType, GetAugmenter(poly)));
    EXPECT_EQ(mScripted.services.LastCall("MessageBox"), nullptr);
    GetAugmenter(poly).Clear();
    SetMemorySlot(5, nullptr);
}

TEST_F(AugmentTest, LibraryAndFileModelsComeThroughTheInstalledLoader)
{
    struct Loader
    {
        // Ignores all its arguments and returns a tetrahedron, so the file names and the library
        // entry in this test just select the source and are not opened or looked up.
        static std::unique_ptr<SimplePoly> Tetrahedron(const LibraryEntry*, const std::string&, bool)
        {
            Poly tetra;
            if (!BuildAnalysedPoly(tetra, NamedSolid("tetrahedron")))
                return nullptr;
            return CreateSimplePoly(tetra, Poly::kConvertBase, nullptr, nullptr);
        }
    };
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("dodecahedron")));
    ChooseFace(poly, 5);
    // Without a loader the file source refuses.
    const AugmentModelLoader saved = SetAugmentModelLoader(nullptr);
    GetAugmenter(poly).mFilePath = "model.orva";
    EXPECT_FALSE(BeginAugmentation(poly, A::kAddFileModel, GetAugmenter(poly)));
    EXPECT_EQ(LastMessage(mScripted.services), "Model files cannot be read yet.");
    SetAugmentModelLoader(&Loader::Tetrahedron);
    // Its address serves as a non-null library entry; the loader above does not read through it.
    int entry = 0;
    GetAugmenter(poly).Clear();
    GetAugmenter(poly).mLibraryEntry = reinterpret_cast<const LibraryEntry*>(&entry);
    EXPECT_FALSE(BeginAugmentation(poly, A::kAddLibraryModel, GetAugmenter(poly)));
    EXPECT_EQ(LastMessage(mScripted.services),
              "Can't augment using built-in model: model\ndoesn't have any matching 5-sided faces");
    // A triangle of the icosahedron takes it: the tetrahedron stands on it.
    Poly ico;
    ASSERT_TRUE(BuildAnalysedPoly(ico, NamedSolid("icosahedron")));
    ChooseFace(ico, 3);
    GetAugmenter(ico).mFilePath = "tetrahedron.orva";
    const Result r = Adopt(Augment(ico, A::kAddFileModel));
    // One triangle of the icosahedron is covered and three of the tetrahedron's stay visible; the
    // 12 vertices gain one.
    EXPECT_EQ(r.f, 20 - 1 + 3);
    EXPECT_EQ(r.v, 13);
    EXPECT_EQ(r.group, "C3v");
    SetAugmentModelLoader(saved);
}

TEST_F(AugmentTest, ALowerSymmetryUnderARunningPreviewMatchesTheFacesAgain)
{
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("cube")));
    FaceVert* face = ChooseFace(poly, 4);
    Augmenter& a = GetAugmenter(poly);
    ASSERT_TRUE(BeginAugmentation(poly, A::kAddPrism | A::kAllOfType, a));
    int view = 0;
    a.mPreviewView = &view;
    EXPECT_EQ(a.CollectCopies(a.mFlags).size(), 6u);
    // The square prism's group: the squares fall into a pair and a ring of four.
    SymDescriptor d;
    int r = 0, s = 0;
    bool found = false;
    // Testing found first stops the search before NextSubgroup moves on, so r and s still belong
    // to the match when SetSymmetry takes them.
    while (!found && SymGroup::NextSubgroup(poly.mGroup.get(), d, r, s))
        found = d.mKind == SymGroup::kDihedral && d.mN == 4 && d.mReflection == SymGroup::kHorizontal && !d.mAlternate;
    ASSERT_TRUE(found);
    ASSERT_TRUE(poly.SetSymmetry(r, s));
    ASSERT_NE(a.mAddedModel, nullptr);
    ASSERT_NE(a.mFirstTarget, nullptr);
    ASSERT_EQ(a.mFirstTarget->mFace, face);
    // The chosen square may land in the pair or in the ring of four, so the expected number is
    // read from its new face type. The next check makes sure the type really was split.
    EXPECT_EQ(a.CollectCopies(a.mFlags).size(), size_t(face->mFaceType->mCount));
    EXPECT_NE(face->mFaceType->mCount, 6);
    a.mPreviewView = nullptr;
}

TEST_F(AugmentTest, MaintainingReflexibilityGivesTheMirrorTypeItsCopiesToo)
{
    // The disdyakis dodecahedron: 48 scalene triangles, two face types of 24, mirror images.
    Poly truncated;
    ASSERT_TRUE(BuildAnalysedPoly(truncated, NamedSolid("truncated cuboctahedron")));
    std::unique_ptr<SimplePoly> dual = CreateSimplePoly(truncated, Poly::kConvertDual, nullptr, nullptr);
    ASSERT_TRUE(dual);
    const int savedOptions = GetStellationOptions();
    struct Case
    {
        bool reflexible;
        size_t copies;
        int f, v;
        const char* group;
    };
    // Pyramids on one type only leave the rotations; on both, the mirrors stay too.
    const Case cases[] = {{false, 24, 24 + 24 * 3, 26 + 24, "O"}, {true, 48, 48 * 3, 26 + 48, "Oh"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reflexible ? "reflexible" : "chiral");
        // Changes the one bit and keeps the other options. The setting is global, hence the
        // restore after the loop.
        StoreStellationOptions(c.reflexible ? savedOptions | kCriteriaReflexible : savedOptions & ~kCriteriaReflexible);
        std::unique_ptr<SimplePoly> source = SimplePoly::Clone(dual.get());
        Poly poly;
        ASSERT_TRUE(CreatePoly(source.get(), &poly, false, true));
        FaceVert* face = ChooseFace(poly, 3);
        ASSERT_TRUE(face);
        // The faces are sorted by rotations alone. The group has 24 of them, so the 48 triangles
        // form two types of 24, each linked to the other through mMirrorFace.
        ASSERT_EQ(face->mFaceType->mCount, 24);
        ASSERT_NE(face->mFaceType->mMirrorFace, nullptr);
        Augmenter& a = GetAugmenter(poly);
        ASSERT_TRUE(BeginAugmentation(poly, A::kAddPyramid | A::kHeightFaceRadius | A::kAllOfType, a));
        EXPECT_EQ(a.CollectCopies(a.mFlags).size(), c.copies);
        const Result r = Adopt(CreateAugmentedPoly(a.mFlags, a));
        // With 24 copies, 24 bare triangles and 24 * 3 new ones give 96 faces; with 48 copies
        // there are 144. Each pyramid adds one apex to the dual's 26 vertices, giving 50 or 74.
        EXPECT_EQ(r.f, c.f);
        EXPECT_EQ(r.v, c.v);
        EXPECT_EQ(r.group, c.group);
    }
    StoreStellationOptions(savedOptions);
}

TEST_F(AugmentTest, DragsReshapeTheBuiltSolid)
{
    Poly poly;
    ASSERT_TRUE(BuildAnalysedPoly(poly, NamedSolid("cube")));
    FaceVert* face = ChooseFace(poly, 4);
    Augmenter& a = GetAugmenter(poly);
    // A pyramid's apex rises with the height, straight over the base's centre.
    ASSERT_TRUE(GetAugmentationHeight(poly, A::kAddPyramid | A::kHeightFaceRadius, face, a));
    // A drag changes mHeight or mTopRatio directly, and ReshapeTop then moves the top of the solid
    // already built. Vertices 0 to 3 are the base and stay put; 4 is the apex.
    a.mHeight += 0.25;
    a.ReshapeTop();
    const SimplePoly& pyramid = *a.mAddedModel;
    const Vec3D base = pyramid.mFaces[0].GetCentroid();
    Vec3D up;
    Vec3Sub(up, pyramid.mVerts[4].mPos, base);
    EXPECT_NEAR(Vec3Length(up), face->GetRadiusFromCentroid() + 0.25, 1e-12);
    // The product with the unit normal equals the full length only when the apex is straight above
    // the centre.
    EXPECT_NEAR(Vec3Dot(up, face->GetNormal()), Vec3Length(up), 1e-12);
    // A prism's top scales about its centre.
    a.Clear();
    ASSERT_TRUE(GetAugmentationHeight(poly, A::kAddPrism, face, a));
    a.mTopRatio = 0.5;
    a.ReshapeTop();
    const SimplePoly& prism = *a.mAddedModel;
    // Vertices 4 to 7 are the top square, so edge 4-5 corresponds to edge 0-1 of the base and is
    // half as long at a ratio of 0.5. The last check shows that the ratio leaves the height alone.
    EXPECT_NEAR(Vec3Distance(prism.mVerts[4].mPos, prism.mVerts[5].mPos),
                0.5 * Vec3Distance(prism.mVerts[0].mPos, prism.mVerts[1].mPos), 1e-12);
    EXPECT_NEAR(Vec3Distance(prism.mFaces[0].GetCentroid(), prism.mFaces[1].GetCentroid()), a.mHeight, 1e-12);
}
}  // namespace augment_test
