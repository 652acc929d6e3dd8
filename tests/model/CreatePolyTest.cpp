#include "CreatePolyChecks.h"
#include "HemiPolyhedra.h"
#include "JohnsonSolids.h"
#include "SolidModels.h"
#include "SolidPoints.h"
#include "kernel/ColorRGB.h"
#include "kernel/DiagramOutline.h"
#include "kernel/FaceImage.h"
#include "kernel/LoopType.h"
#include "kernel/Progress.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "kernel/Tolerance.h"
#include "kernel/UnitSettings.h"
#include "model/CompoundPart.h"
#include "model/ConvexHull.h"
#include "model/CreatePoly.h"
#include "model/Edge.h"
#include "model/ElemList.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/FaceTypePreparation.h"
#include "model/ModelBuildSuspension.h"
#include "model/Poly.h"
#include "model/PolyTemplate.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/Vert.h"
#include "support/RecordingShell.h"
#include "support/SavedCoreMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace create_poly_test
{
namespace
{
struct Snapshot
{
    int numVerts = 0;
    int numFaces = 0;
    std::string name;
    double midRadius = 0.0;
    std::vector<Vec3D> points;
};

Snapshot Take(const Poly& poly)
{
    Snapshot s{poly.mVerts.mCount, poly.mFaces.mCount, poly.mBaseName, poly.mMidRadius, {}};
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        s.points.push_back(v->mPoint);
    return s;
}

void ExpectSame(const Snapshot& a, const Poly& poly)
{
    const Snapshot b = Take(poly);
    EXPECT_EQ(a.numVerts, b.numVerts);
    EXPECT_EQ(a.numFaces, b.numFaces);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.midRadius, b.midRadius);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i)
        EXPECT_TRUE(Vec3Equal(a.points[i], b.points[i], 0.0));
}

int64_t gFakeNow = 0;
int64_t FakeClock()
{
    return gFakeNow += 10000;  // every step is late enough to show the window and pump it
}
}  // namespace

TEST_F(CreatePolyTest, ReciprocationRadiusIsTheGeometricMeanOfEdgeLineDistances)
{
    const double third = 1.0 / std::sqrt(3.0);
    struct Case
    {
        const char* name;
        FacedSolid solid;
        double expected;
    };
    FacedSolid tetra;
    tetra.verts = {{third, third, third}, {third, -third, -third}, {-third, third, -third}, {-third, -third, third}};
    tetra.faces = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    const Case cases[] = {
        // The cube's midradius at unit circumradius.
        {"unit-circumradius cube", Box(third, third, third), std::sqrt(2.0 / 3.0)},
        {"unit-circumradius tetrahedron", tetra, third},
        // Edges along x lie sqrt(b^2 + c^2) from the centre, and so on: the mean is geometric.
        {"3 x 2 x 1 box", Box(3, 2, 1), std::cbrt(std::sqrt(5.0) * std::sqrt(10.0) * std::sqrt(13.0))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto poly = MakeModel(c.solid);
        EXPECT_NEAR(poly->GetReciprocationRadius(), c.expected, 1e-12);
    }
}

TEST_F(CreatePolyTest, ReciprocationRadiusWithoutUsableEdgesIsFinite)
{
    // Every edge line passes through the centre: no distance to average.
    auto onALine = MakeFacedPoly({{1, 0, 0}, {-2, 0, 0}, {3, 0, 0}}, {{0, 1, 2}});
    EXPECT_DOUBLE_EQ(onALine->GetReciprocationRadius(), 3.0);
    auto atTheCentre = MakeFacedPoly({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 2}});
    EXPECT_DOUBLE_EQ(atTheCentre->GetReciprocationRadius(), 1.0);
    auto noFaces = MakePointPoly({{0, 2, 0}, {0, 0, 1}});
    EXPECT_DOUBLE_EQ(noFaces->GetReciprocationRadius(), 2.0);
}

// The analysis of a model whose types were dropped clears the Coplanar marks the elements still
// carry: a cube has no two faces, nor two vertex planes, in one plane. Its faces and its vertices are
// one type each again.
TEST_F(CreatePolyTest, AnalysisAfterTheTypesWereDroppedClearsStaleCoplanarMarks)
{
    auto source = MakeModel(Cube());
    Poly poly;
    ASSERT_TRUE(CreatePoly(source.get(), &poly, false, true));
    ASSERT_TRUE(poly.mGroup);
    std::unique_ptr<SymGroup> group = SymGroup::Copy(poly.mGroup.get());
    ASSERT_TRUE(group);
    poly.ClearAnalysis(true);
    ASSERT_EQ(poly.GetSide(false).mFirstFaceType, nullptr);
    poly.mFaces.mFirst->mFlags |= FaceVert::kCoplanar;
    poly.mVerts.mLast->mFlags |= FaceVert::kCoplanar;
    ASSERT_TRUE(poly.SetFaceTypes(std::move(group), true, true));
    const ElemList* lists[] = {&poly.mFaces, &poly.mVerts};
    for (const ElemList* list : lists)
        for (const FaceVert* e = list->mFirst; e; e = e->mNext)
        {
            EXPECT_FALSE(e->mFlags & FaceVert::kCoplanar) << "element " << e->mIndex;
            EXPECT_EQ(e->mNextCoplanar, nullptr) << "element " << e->mIndex;
        }
    EXPECT_EQ(poly.GetSide(false).GetNumFaceTypes(), 1);
    EXPECT_EQ(poly.GetSide(true).GetNumFaceTypes(), 1);
}

TEST_F(CreatePolyTest, HemiFacesHavePolesAtInfinity)
{
    for (const HemiPolyhedron& h : HemiPolyhedra())
    {
        SCOPED_TRACE(h.name);
        auto source = Displaced(h.solid, 31);
        Poly poly;
        ASSERT_TRUE(CreatePoly(source.get(), &poly, false, true));
        EXPECT_EQ(poly.mVerts.mCount, h.v);
        EXPECT_EQ(poly.mFaces.mCount, h.f);
        EXPECT_EQ(poly.mNumEdges, h.e);
        EXPECT_TRUE(poly.mHasPointsAtInfinity);
        int hemi = 0;
        for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        {
            // Across the centre exactly when the face is hemi.
            double distance = 0.0;
            for (int k = 0; k < f->mNumSides; ++k)
                distance = std::max(distance, std::fabs(Vec3Dot(f->mNeighbours[k]->mPoint, f->mZAxis)));
            if (!(f->mFlags & FaceVert::kHemi))
            {
                EXPECT_GT(distance, 1e-3);
                continue;
            }
            ++hemi;
            EXPECT_LT(distance, 1e-9);
            EXPECT_TRUE(Vec3Equal(f->mCentre, Vec3D{}, 0.0));
            EXPECT_TRUE(Vec3Equal(f->mPoint, f->mZAxis, 0.0));
            EXPECT_NEAR(Vec3Length(f->mPoint), 1.0, 1e-12);
        }
        EXPECT_GT(hemi, 0);
        ExpectPolesAndPolars(poly);
        EXPECT_TRUE(NeighboursAgree(poly));
    }
}

TEST_F(CreatePolyTest, EveryJohnsonSolidHasItsCountsAndGroup)
{
    for (int j = 1; j <= 92; ++j)
    {
        SCOPED_TRACE("J" + std::to_string(j) + " " + JohnsonGroup(j));
        FacedSolid solid;
        ASSERT_TRUE(ReadOff(JohnsonFile(j), solid));
        auto source = Displaced(solid, unsigned(300 + j));
        ScopedScriptedServices scripted;
        Poly poly;
        ASSERT_TRUE(CreatePoly(source.get(), &poly, false, true));
        EXPECT_TRUE(scripted.services.calls.empty());
        EXPECT_EQ(poly.mVerts.mCount, int(solid.verts.size()));
        EXPECT_EQ(poly.mFaces.mCount, int(solid.faces.size()));
        const GroupName expected = FromSchoenflies(JohnsonGroup(j));
        const SymGroup* group = poly.GetSymGroup();
        ASSERT_TRUE(group);
        EXPECT_EQ(group->mKind, expected.kind);
        EXPECT_EQ(GroupOrder(group), expected.order * (expected.reflection == G::kChiral ? 1 : 2));
        EXPECT_EQ(poly.mReflexible, expected.reflection != G::kChiral);
        // Convex: Euler's formula gives the edges.
        const int numEdges = int(solid.verts.size() + solid.faces.size()) - 2;
        EXPECT_EQ(poly.mNumEdges, numEdges);
        int typed = 0;
        for (const EdgeType& t : poly.mEdgeTypes)
            typed += t.mCount;
        EXPECT_EQ(typed, numEdges);
        EXPECT_TRUE(NeighboursAgree(poly));
        EXPECT_TRUE(VertexFansAreCycles(poly));
        ExpectPolesAndPolars(poly);
        ExpectFaceFrames(poly);
        EXPECT_GT(poly.mMidRadius, 0.0);
    }
}

TEST_F(CreatePolyTest, FacesThatAreNotFlatGetPlanesTheSymmetryCarriesOntoEachOther)
{
    // A box whose top and bottom are twisted out of flat: their corners stand alternately 1 and
    // 1.2 from the centre. A half turn about x swaps them; the top is listed from a corner at 1,
    // the bottom from one at 1.2, as a model made elsewhere (a morph caught between its ends)
    // may list them. The sides stay flat.
    FacedSolid twisted;
    twisted.verts = {{1, 1, 1},     {-1, 1, 1.2}, {-1, -1, 1}, {1, -1, 1.2},
                     {1, 1, -1.2},  {-1, 1, -1},  {-1, -1, -1.2}, {1, -1, -1}};
    twisted.faces = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 3, 7, 4}, {1, 0, 4, 5}, {2, 1, 5, 6}, {3, 2, 6, 7}};
    for (unsigned seed : {0u, 7u})
    {
        SCOPED_TRACE(seed);
        auto source = seed ? Displaced(twisted, seed) : MakeModel(twisted);
        ScopedScriptedServices scripted;
        Poly poly;
        ASSERT_TRUE(CreatePoly(source.get(), &poly, false, true));
        EXPECT_TRUE(scripted.services.calls.empty());
        const SymGroup* group = poly.GetSymGroup();
        ASSERT_TRUE(group);
        EXPECT_EQ(GroupOrder(group), 8);
        // Top and bottom planes lie 1.1 times as far from the centre as the sides' (the mean of
        // their corners'); every face and vertex got its frame from a rotation.
        std::vector<double> twistedOffsets, flatOffsets;
        for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        {
            double lo = 1e300, hi = -1e300;
            for (int k = 0; k < f->mNumSides; ++k)
            {
                const double offset = Vec3Dot(f->mNeighbours[k]->mPoint, f->mZAxis);
                lo = std::min(lo, offset);
                hi = std::max(hi, offset);
            }
            const bool flat = hi - lo < 1e-9 * hi;
            (flat ? flatOffsets : twistedOffsets).push_back(Vec3Dot(f->mCentre, f->mZAxis));
            // The rotations are the three half turns: each face and its opposite make a type.
            EXPECT_EQ(f->mFaceType->mCount, 2);
        }
        ASSERT_EQ(twistedOffsets.size(), 2u);
        ASSERT_EQ(flatOffsets.size(), 4u);
        for (double offset : twistedOffsets)
            EXPECT_NEAR(offset / flatOffsets[0], 1.1, 1e-12);
        for (double offset : flatOffsets)
            EXPECT_NEAR(offset / flatOffsets[0], 1.0, 1e-12);
        for (const ElemList* list : {static_cast<const ElemList*>(&poly.mFaces), static_cast<const ElemList*>(&poly.mVerts)})
            for (const FaceVert* e = list->mFirst; e; e = e->mNext)
                EXPECT_GE(e->mTypeOffset, 0) << "element " << e->mIndex;
        ExpectPolesAndPolars(poly);
    }
}

TEST_F(CreatePolyTest, SurfaceAreasOfBothSidesAreThoseOfTheSolidAndItsReciprocal)
{
    // Areas at unit edge, scaled by the square of the edge the model has. A Platonic solid is
    // reciprocated about its midsphere, so the dual is the dual solid whose vertices lie at
    // midradius^2 / inradius, and scales with the solid.
    const double s3 = std::sqrt(3.0), s5 = std::sqrt(5.0), phi = (1.0 + s5) / 2.0;
    struct Case
    {
        const char* name;
        int faces, verts;
        double area, dualArea;
    };
    const Case cases[] = {
        // The dual octahedron has circumradius 1, so edge sqrt(2).
        {"cube", 6, 8, 6.0, 2.0 * s3 * 2.0},
        // The dual cube has circumradius sqrt(6) / 4, so edge sqrt(2) / 2.
        {"octahedron", 8, 6, 2.0 * s3, 6.0 * 0.5},
        // The dual dodecahedron has circumradius sqrt(3) / 2, so edge 1 / phi.
        {"icosahedron", 20, 12, 5.0 * s3, 3.0 * std::sqrt(25.0 + 10.0 * s5) / (phi * phi)},
    };
    static const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto source = MakeModel(ConvexSolid(FindSolid(solids, c.name).points));
        ScopedScriptedServices scripted;
        Poly poly;
        ASSERT_TRUE(CreatePoly(source.get(), &poly, false, true));
        ASSERT_EQ(poly.mFaces.mCount, c.faces);
        ASSERT_EQ(poly.mVerts.mCount, c.verts);
        double edge = 1e300;
        for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
            for (const FaceVert* w = v->mNext; w; w = w->mNext)
                edge = std::min(edge, Vec3Distance(v->mPoint, w->mPoint));
        const double scale = edge * edge;
        EXPECT_NEAR(poly.mSurfaceArea, c.area * scale, 1e-9);
        EXPECT_NEAR(poly.mDualSurfaceArea, c.dualArea * scale, 1e-9);
        // One type a side, each with the area of one polygon.
        const FaceType* faceType = poly.GetSide(false).mFirstFaceType;
        const FaceType* vertType = poly.GetSide(true).mFirstFaceType;
        ASSERT_TRUE(faceType && vertType);
        EXPECT_FALSE(faceType->mNextFaceType);
        EXPECT_FALSE(vertType->mNextFaceType);
        EXPECT_NEAR(faceType->mArea, c.area * scale / c.faces, 1e-9);
        EXPECT_NEAR(vertType->mArea, c.dualArea * scale / c.verts, 1e-9);
    }
}

TEST_F(CreatePolyTest, NamesScaleSelectionAndElementAttributesCarryOver)
{
    auto source = Displaced(Cube(), 11, 2.5);
    source->mFlags |= P::kKeepRealSize;
    source->SetName("Box");
    source->SetDualName("Its dual");
    source->SetComments("made by hand");
    source->SetLink("https://example.org/box");
    source->mVerts[2].mColor = 0x0000ff;  // red
    source->mVerts[2].mFlags |= SimpleElem::kHidden;
    source->mVerts[2].SetText("corner");
    source->mFaces[4].mColor = 0xff0000;  // blue
    source->mFaces[4].mOpacity = 0.5f;
    source->mSelectedFace = &source->mFaces[3];
    const double scaleBefore = source->mScale;
    Poly poly;
    ASSERT_TRUE(CreatePoly(source.get(), &poly, true, true));
    EXPECT_STREQ(poly.GetBaseName(), "Box");
    EXPECT_STREQ(poly.GetDualName(), "Its dual");
    EXPECT_STREQ(poly.GetComments(), "made by hand");
    EXPECT_STREQ(poly.GetLink(), "https://example.org/box");
    // The model's circumradius was 2.5 sqrt(3): the real size lives on in the model scale.
    EXPECT_NEAR(GetUnitSettings().GetScale(), scaleBefore * 2.5 * std::sqrt(3.0), 1e-9);

    const FaceVert* v = poly.GetNthVert(2);
    ColorRGB red;
    ColorFromRGB(red, 0x0000ff);
    EXPECT_EQ(v->mColor.r, red.r);
    EXPECT_EQ(v->mColor.g, red.g);
    EXPECT_TRUE(v->mFlags & FaceVert::kHidden);
    EXPECT_STREQ(v->GetText(), "corner");
    EXPECT_EQ(poly.mVerts.mNumTexts, 1);
    const FaceVert* f = poly.GetNthFace(4);
    EXPECT_EQ(f->mColor.b, 1.0f);
    EXPECT_FLOAT_EQ(f->mOpacity, 0.5f);
    EXPECT_EQ(poly.mFaces.mNumTranslucent, 1);
    EXPECT_EQ(poly.GetSide(false).mSelectedFace, poly.GetNthFace(3));
    for (const FaceVert* e = poly.mFaces.mFirst; e; e = e->mNext)
        EXPECT_EQ(e->mPoly, &poly);
}

// Lookups by index on a model made again in the same Poly answer with its own elements, whatever
// the earlier model was asked.
TEST_F(CreatePolyTest, LookupsByIndexFollowAModelMadeAgainInPlace)
{
    Poly poly;
    auto cube = Displaced(Cube(), 5);
    ASSERT_TRUE(CreatePoly(cube.get(), &poly, false, true));
    for (int i = 0; i < poly.mFaces.mCount; ++i)
        ASSERT_TRUE(poly.GetNthFace(i));
    for (int i = 0; i < poly.mVerts.mCount; ++i)
        ASSERT_TRUE(poly.GetNthVert(i));
    auto prism = Displaced(ConvexSolid(Prism(5).points), 6);
    ASSERT_TRUE(CreatePoly(prism.get(), &poly, false, true));
    ASSERT_EQ(poly.mFaces.mCount, 7);
    ASSERT_EQ(poly.mVerts.mCount, 10);
    for (const ElemList* list : {static_cast<const ElemList*>(&poly.mFaces), static_cast<const ElemList*>(&poly.mVerts)})
    {
        int i = 0;
        for (FaceVert* e = list->mFirst; e; e = e->mNext, ++i)
            EXPECT_EQ(list->GetNth(i), e) << (list == &poly.mFaces ? "face " : "vertex ") << i;
    }
}

TEST_F(CreatePolyTest, InvalidModelLeavesThePreviousModel)
{
    Poly poly;
    auto cube = Displaced(Cube(), 3);
    cube->SetName("Cube");
    ASSERT_TRUE(CreatePoly(cube.get(), &poly, false, true));
    const Snapshot before = Take(poly);

    EXPECT_FALSE(CreatePoly(nullptr, &poly, false, true));
    EXPECT_FALSE(CreatePoly(cube.get(), nullptr, false, true));

    auto invalid = FinnedTetrahedron();
    ScopedScriptedServices scripted;
    EXPECT_FALSE(CreatePoly(invalid.get(), &poly, false, true));
    const ScriptedServices::Call* last = scripted.services.LastCall("MessageBox");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, kNotValid);
    EXPECT_FALSE(IsModelBuildSuspended());
    EXPECT_FALSE(InProgress());
    ExpectSame(before, poly);
}

TEST_F(CreatePolyTest, CancelLeavesThePreviousModel)
{
    Poly poly;
    auto cube = Displaced(Cube(), 5);
    cube->SetName("Cube");
    ASSERT_TRUE(CreatePoly(cube.get(), &poly, false, true));
    const Snapshot before = Take(poly);

    FacedSolid solid;
    ASSERT_TRUE(ReadOff(JohnsonFile(1), solid));
    const ProgressClock previous = SetProgressClock(FakeClock);
    bool built = false;
    for (int pump = 0; pump < 100 && !built; ++pump)
    {
        SCOPED_TRACE("cancel at pump " + std::to_string(pump));
        ScopedScriptedServices scripted;
        scripted.services.cancelAtPump = pump;
        auto pyramid = Displaced(solid, 9);
        pyramid->SetName("Pyramid");
        built = CreatePoly(pyramid.get(), &poly, false, true);
        EXPECT_FALSE(IsModelBuildSuspended());
        EXPECT_FALSE(InProgress());
        if (built)
            break;
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
        // Before the analysis the old model is whole; a cancel inside it leaves no half model.
        if (poly.mVerts.mCount == before.numVerts)
            ExpectSame(before, poly);
        else
            EXPECT_EQ(poly.mFaces.mCount + poly.mVerts.mCount, 0);
        if (pump < 6)
            ExpectSame(before, poly);
    }
    SetProgressClock(previous);
    ASSERT_TRUE(built);
    EXPECT_EQ(poly.mVerts.mCount, 5);
    EXPECT_EQ(poly.mFaces.mCount, 5);
    EXPECT_STREQ(poly.GetBaseName(), "Pyramid");
}

// Finding the symmetry of a model round an axis of high order is long enough to want the progress
// window: a cancel there leaves the previous model whole and says nothing.
TEST_F(CreatePolyTest, ACancelWhileTheSymmetryIsSoughtLeavesThePreviousModel)
{
    Poly poly;
    auto cube = Displaced(Cube(), 5);
    cube->SetName("Cube");
    ASSERT_TRUE(CreatePoly(cube.get(), &poly, false, true));
    const Snapshot before = Take(poly);

    // A 300-gonal bipyramid: 600 faces, 300 half turns.
    const int n = 300;
    auto points = std::make_unique<SimplePoly>(n + 2, 0);
    for (int i = 0; i < n; ++i)
        points->mVerts[i].SetPos(Vec3D{std::cos(2 * kPi * i / n), std::sin(2 * kPi * i / n), 0.0});
    points->mVerts[n].SetPos(Vec3D{0, 0, 1});
    points->mVerts[n + 1].SetPos(Vec3D{0, 0, -1});
    const ProgressClock previous = SetProgressClock(FakeClock);
    {
        // Every report of a step pumps the window once and shows its caption; the search answers
        // the window between its steps besides.
        ScopedScriptedServices scripted;
        Poly scratch;
        auto bipyramid = CreateConvexHull(points.get(), 0);
        ASSERT_TRUE(bipyramid);
        ASSERT_TRUE(CreatePoly(bipyramid.get(), &scratch, false, true));
        const auto& updates = scripted.services.progressUpdates;
        const auto steps = std::count_if(updates.begin(), updates.end(), [](const auto& u) { return u.setBar; });
        EXPECT_GT(scripted.services.progressPumps, int(steps) + 2);
    }
    int cancelsInside = 0;
    for (int pump = 0; pump < 200; ++pump)
    {
        SCOPED_TRACE("cancel at pump " + std::to_string(pump));
        ScopedScriptedServices scripted;
        scripted.services.cancelAtPump = pump;
        auto bipyramid = CreateConvexHull(points.get(), 0);
        ASSERT_TRUE(bipyramid);
        ASSERT_EQ(bipyramid->mNumFaces, 2 * n);
        if (CreatePoly(bipyramid.get(), &poly, false, true))
            break;
        // The last step shown before the cancel: the search for the symmetry.
        const std::vector<ProgressDisplay>& shown = scripted.services.progressUpdates;
        auto last = std::find_if(shown.rbegin(), shown.rend(), [](const ProgressDisplay& d) { return d.setCaption; });
        if (last == shown.rend() || last->caption != "FindSymmetries")
            continue;
        ++cancelsInside;
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
        EXPECT_FALSE(IsModelBuildSuspended());
        EXPECT_FALSE(InProgress());
        ExpectSame(before, poly);
    }
    SetProgressClock(previous);
    EXPECT_GT(cancelsInside, 0);
    EXPECT_EQ(poly.mFaces.mCount, 2 * n);
    ASSERT_TRUE(poly.GetSymGroup());
    EXPECT_EQ(poly.GetSymGroup()->mOrder, 2 * n);
}

// On a big model the analysis runs steps on threads beside the main one. The window still answers
// between the main thread's own steps then (a pane's paint it lets through waits), and a Cancel
// pressed meanwhile is answered once the model stands.
TEST_F(CreatePolyTest, ABigModelsAnalysisAnswersTheWindowWhileOtherThreadsWriteIt)
{
    const int pairs = 10000;
    if (ElemList::PartsFor(size_t(2 * pairs)) < 2)
        GTEST_SKIP() << "the analysis runs on one thread here";
    // Points on a sphere and their images in x = 0: one mirror, so the group is given to the analysis.
    std::mt19937 rng(3);
    std::normal_distribution<double> normal;
    auto points = std::make_unique<SimplePoly>(2 * pairs, 0);
    for (int i = 0; i < pairs;)
    {
        Vec3D v{std::fabs(normal(rng)), normal(rng), normal(rng)};
        if (!Vec3Normalize(v) || v.x < 0.02)
            continue;
        points->mVerts[2 * i].SetPos(v);
        points->mVerts[2 * i + 1].SetPos(Vec3D{-v.x, v.y, v.z});
        ++i;
    }
    const ProgressClock previous = SetProgressClock(FakeClock);
    int firstWhileWritten = -1;
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancelled" : "answered");
        ScopedScriptedServices scripted;
        int whileWritten = 0;
        scripted.services.onPump = [&] {
            if (!IsModelBeingWritten())
                return;
            if (whileWritten++ == 0 && !cancel)
                firstWhileWritten = scripted.services.progressPumps;
        };
        if (cancel)
            scripted.services.cancelAtPump = firstWhileWritten;
        auto hull = CreateConvexHull(points.get(), 0);
        ASSERT_TRUE(hull);
        Poly poly;
        ProgressScope progress;
        ASSERT_TRUE(CreatePoly(hull.get(), &poly, false, true));
        EXPECT_FALSE(IsModelBeingWritten());
        EXPECT_EQ(poly.mVerts.mCount, 2 * pairs);
        ASSERT_TRUE(poly.GetSymGroup());
        EXPECT_EQ(poly.GetSymGroup()->mReflection, SymGroup::kHorizontal);
        if (!cancel)
        {
            EXPECT_GE(whileWritten, 3);
        }
        // The Cancel was held, not dropped: the caller's next report answers it.
        EXPECT_EQ(ShowProgress(kProgressKeepAlive), !cancel);
        EXPECT_EQ(scripted.services.CountCalls("MessageBox"), 0);
    }
    SetProgressClock(previous);
}

namespace
{
// Records the undo and transition requests and serves a document whose models live in records;
// a prepared transition makes a new current one.
class DocumentShell : public Shell
{
public:
    std::vector<std::string> calls;
    std::vector<std::unique_ptr<Poly>> records;
    Poly* current = nullptr;
    int preparedPreset = -1;

    Poly* NewRecord()
    {
        records.push_back(std::make_unique<Poly>());
        return records.back().get();
    }
    void AddUndo(int kind, bool) override { calls.push_back("Undo " + std::to_string(kind)); }
    void DiscardLastUndo() override { calls.push_back("DiscardUndo"); }
    void RefreshDocument(int) override { calls.push_back("Refresh"); }
    void* PrepareTransitionOfType(int preset, Poly*& target) override
    {
        calls.push_back("Prepare " + std::to_string(preset));
        Poly* kept = current;
        current = target = NewRecord();
        return kept;
    }
    void StartTransitionOfType(int preset, double, void*, bool, bool) override
    {
        calls.push_back("Start " + std::to_string(preset));
    }
    void AbandonTransition(void* kept) override
    {
        calls.push_back("Abandon");
        std::erase_if(records, [&](const std::unique_ptr<Poly>& r) { return r.get() == current; });
        current = static_cast<Poly*>(kept);
    }
};
}  // namespace

TEST_F(CreatePolyTest, SetModelFromSimplePolyAbandonsAFailedChange)
{
    DocumentShell shell;
    ScopedShell installed(&shell);
    shell.current = shell.NewRecord();
    Poly* original = shell.current;

    // Undo kind 0 has a transition preset: the new model goes into a new record.
    auto cube = Displaced(Cube(), 13);
    EXPECT_TRUE(SetModelFromSimplePoly(cube.get(), shell.current, 0, false, true));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"Undo 0", "Prepare 6", "Start 6", "Refresh"}));
    ASSERT_NE(shell.current, original);
    EXPECT_EQ(shell.current->mFaces.mCount, 6);
    EXPECT_EQ(original->mFaces.mCount, 0);

    // A failure goes back to the record that held the cube and drops the undo item.
    shell.calls.clear();
    Poly* cubeRecord = shell.current;
    auto invalid = FinnedTetrahedron();
    {
        ScopedScriptedServices scripted;
        EXPECT_FALSE(SetModelFromSimplePoly(invalid.get(), shell.current, 0, false, true));
    }
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"Undo 0", "Prepare 6", "Abandon", "DiscardUndo", "Refresh"}));
    EXPECT_EQ(shell.current, cubeRecord);
    EXPECT_EQ(shell.current->mFaces.mCount, 6);

    // No undo kind: no undo item, no transition.
    shell.calls.clear();
    EXPECT_FALSE(SetModelFromSimplePoly(nullptr, shell.current, 0, false, true));
    EXPECT_TRUE(shell.calls.empty());
    {
        ScopedScriptedServices scripted;
        EXPECT_FALSE(SetModelFromSimplePoly(invalid.get(), shell.current, -1, false, true));
    }
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"Refresh"}));
    EXPECT_EQ(shell.current->mFaces.mCount, 6);
}

TEST_F(CreatePolyTest, ImagesAreClonedOntoTheNewElements)
{
    auto source = Displaced(Cube(), 17);
    // One image placed by face 2 and carried by faces 2 and 4; one carried by face 5 but placed by
    // face 1, which carries none.
    FaceImage* shared = FaceImage::Create(nullptr, FaceImage::kProjectPlanar, FaceImage::kWrapRepeat,
                                          &source->mFaces[2], false);
    source->mFaces[4].mImage.Set(shared);
    source->mFaces[2].mImage.Set(shared);
    FaceImage* placedElsewhere = FaceImage::Create(nullptr, FaceImage::kProjectCylindrical, FaceImage::kWrapRepeat,
                                                   &source->mFaces[1], false);
    source->mFaces[5].mImage.Set(placedElsewhere);
    Poly poly;
    ASSERT_TRUE(CreatePoly(source.get(), &poly, true, true));
    FaceImage* clone = poly.GetNthFace(2)->mImage.Get();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, shared);
    EXPECT_EQ(poly.GetNthFace(4)->mImage.Get(), clone);
    EXPECT_EQ(clone->mOwner, poly.GetNthFace(2));
    EXPECT_EQ(clone->mProjection, FaceImage::kProjectPlanar);
    FaceImage* other = poly.GetNthFace(5)->mImage.Get();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->mOwner, poly.GetNthFace(1));
    EXPECT_EQ(poly.GetNthFace(1)->mImage.Get(), nullptr);
    EXPECT_EQ(poly.GetNthFace(3)->mImage.Get(), nullptr);
}

TEST_F(CreatePolyTest, ATempSelectedFaceSelectsNothing)
{
    auto source = Displaced(Cube(), 19);
    ASSERT_TRUE(source->Grow(source->mNumVerts, source->mNumFaces + 1));
    ASSERT_EQ(source->mNumFaces, 7);
    SimpleFace* extra = &source->mFaces[6];
    extra->mFlags |= SimpleElem::kTemp;
    source->mSelectedFace = extra;
    Poly poly;
    ASSERT_TRUE(CreatePoly(source.get(), &poly, false, true));
    EXPECT_EQ(poly.mFaces.mCount, 6);
    // What any new model selects: its first face.
    EXPECT_EQ(poly.GetSide(false).mSelectedFace, poly.GetNthFace(0));
}

TEST_F(CreatePolyTest, TheModelBuildingFlagGetsItsEarlierValueBack)
{
    for (bool earlier : {false, true})
    {
        SCOPED_TRACE(earlier ? "set before" : "clear before");
        SetModelBuildSuspended(earlier);
        auto cube = Displaced(Cube(), 23);
        Poly poly;
        EXPECT_TRUE(CreatePoly(cube.get(), &poly, false, true));
        EXPECT_EQ(IsModelBuildSuspended(), earlier);
        auto invalid = FinnedTetrahedron();
        ScopedScriptedServices scripted;
        EXPECT_FALSE(CreatePoly(invalid.get(), &poly, false, true));
        EXPECT_EQ(IsModelBuildSuspended(), earlier);
    }
    SetModelBuildSuspended(false);
}

TEST_F(CreatePolyTest, ColourOptionsOfTheModelOverrideTheCaller)
{
    const uint32_t kOdd = 0x123456;
    struct Case
    {
        const char* name;
        uint32_t flags;
        bool keepColors, keepDualColors;
        bool facesKept, vertsKept;
    };
    const Case cases[] = {
        {"both kept", 0, true, true, true, true},
        {"new colours asked for", 0, false, false, false, false},
        // New face colours bring new vertex colours with them.
        {"the model wants new colours", P::kWantNewColors, true, true, false, false},
        {"the model keeps its base colours", P::kKeepBaseColors, false, true, true, false},
        {"the model keeps its dual colours", P::kKeepDualColors, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto source = Displaced(Cube(), 29);
        source->mFlags |= c.flags;
        for (int i = 0; i < source->mNumFaces; ++i)
            source->mFaces[i].mColor = kOdd;
        for (int i = 0; i < source->mNumVerts; ++i)
            source->mVerts[i].mColor = kOdd;
        Poly poly;
        ASSERT_TRUE(CreatePoly(source.get(), &poly, c.keepColors, c.keepDualColors));
        for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            EXPECT_EQ(ColorToRGB(f->mColor) == kOdd, c.facesKept) << "face " << f->mIndex;
        for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
            EXPECT_EQ(ColorToRGB(v->mColor) == kOdd, c.vertsKept) << "vertex " << v->mIndex;
    }
}

TEST_F(CreatePolyTest, AFaceWithoutCornersKeepsItsPlane)
{
    auto source = MakeModel(Cube());
    source->mFlags |= P::kKeepOrientation | P::kKeepCentre | P::kKeepRadius;
    ASSERT_TRUE(source->Grow(source->mNumVerts, source->mNumFaces + 1));
    SimpleFace& plane = source->mFaces[source->mNumFaces - 1];
    plane.SetNumVerts(0);
    plane.mNormal = Vec3D{0.0, 0.0, 2.0};  // the plane z = 2, by its point nearest the centre
    Poly poly;
    ScopedScriptedServices scripted;
    ASSERT_TRUE(CreatePoly(source.get(), &poly, false, true));
    ASSERT_EQ(poly.mFaces.mCount, 7);
    const FaceVert* f = poly.GetNthFace(6);
    EXPECT_EQ(f->mNumSides, 0);
    EXPECT_TRUE(Vec3Equal(f->GetNormal(), Vec3D{0, 0, 1}, kTol));
    EXPECT_TRUE(Vec3Equal(f->mCentre, Vec3D{0, 0, 2}, kTol));
    // The cube of half-side 1 alone sets R: its midradius sqrt(2).
    EXPECT_NEAR(poly.mMidRadius, std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(Vec3Equal(f->mPoint, Vec3D{0, 0, 1.0}, kTol));
}

namespace
{
// The geodesic sphere of the frequency over the named solid, turned onto the solid's group; with
// carried, the sphere carries that group as the geodesic command's does.
std::unique_ptr<SimplePoly> GeodesicOf(const std::string& solid, int frequency, bool carried)
{
    static const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    auto base = MakeModel(ConvexSolid(FindSolid(solids, solid).points));
    bool reflexible = false;
    const std::unique_ptr<SymGroup> group = base->FindSymmetries(reflexible);
    if (!group)
        return nullptr;
    if (carried)
        base->SetSymGroup(group.get());
    return SimplePoly::Subdivide(*base, SimplePoly::kGeodesic, frequency);
}

// Both analyses made the same model: group and axes, every element in place with its type and its
// neighbours in order, every edge with its type.
void ExpectSameAnalysis(const Poly& a, const Poly& b)
{
    const SymGroup* ga = a.GetSymGroup();
    const SymGroup* gb = b.GetSymGroup();
    ASSERT_TRUE(ga && gb);
    EXPECT_EQ(ga->mKind, gb->mKind);
    EXPECT_EQ(ga->mReflection, gb->mReflection);
    ASSERT_EQ(ga->mNumAxisSets, gb->mNumAxisSets);
    for (int s = 0; s < ga->mNumAxisSets; ++s)
    {
        ASSERT_EQ(ga->mAxisSets[s].mNumAxes, gb->mAxisSets[s].mNumAxes);
        for (int i = 0; i < ga->mAxisSets[s].mNumAxes; ++i)
            EXPECT_TRUE(Vec3Equal(ga->mAxisSets[s].mAxes[i].mDir, gb->mAxisSets[s].mAxes[i].mDir, 1e-9));
    }
    for (bool faces : {true, false})
    {
        const ElemList& la = faces ? static_cast<const ElemList&>(a.mFaces) : a.mVerts;
        const ElemList& lb = faces ? static_cast<const ElemList&>(b.mFaces) : b.mVerts;
        ASSERT_EQ(la.mCount, lb.mCount);
        const FaceVert* y = lb.mFirst;
        for (const FaceVert* x = la.mFirst; x && y; x = x->mNext, y = y->mNext)
        {
            ASSERT_TRUE(Vec3Equal(x->mPoint, y->mPoint, 1e-9)) << (faces ? "face " : "vertex ") << x->mIndex;
            EXPECT_EQ(FaceType::GetIndex(x->mFaceType), FaceType::GetIndex(y->mFaceType));
            ASSERT_EQ(x->mNumSides, y->mNumSides);
            for (int k = 0; k < x->mNumSides; ++k)
                EXPECT_EQ(FaceVert::GetIndex(x->mNeighbours[k]), FaceVert::GetIndex(y->mNeighbours[k]));
        }
    }
    ASSERT_EQ(a.mNumEdges, b.mNumEdges);
    EXPECT_EQ(a.mNumEdgeTypes, b.mNumEdgeTypes);
    for (int e = 0; e < a.mNumEdges; ++e)
    {
        EXPECT_EQ(a.mEdges[e].mType, b.mEdges[e].mType);
        const uint32_t mirrorMarks = Edge::kMirrorFirst | Edge::kMirrorSecond | Edge::kSelfMirror;
        EXPECT_EQ(a.mEdges[e].mFlags & mirrorMarks, b.mEdges[e].mFlags & mirrorMarks) << "edge " << e;
        EXPECT_EQ(FaceVert::GetIndex(a.mEdges[e].mVerts[0]), FaceVert::GetIndex(b.mEdges[e].mVerts[0]));
        EXPECT_EQ(FaceVert::GetIndex(a.mEdges[e].mVerts[1]), FaceVert::GetIndex(b.mEdges[e].mVerts[1]));
    }
}
}  // namespace

TEST_F(CreatePolyTest, AGeodesicSphereThatCarriesItsGroupIsAnalysedAsOneThatDoesNot)
{
    // Types are the orbits of the rotations; Burnside's count over the turns that fix a vertex or a
    // face: about the axes through the solid's corners always, through a face centre or an edge
    // midpoint when the grid puts a vertex (or else a face) there. An edge is fixed only by the half
    // turn about an axis through the middle of a solid's edge, which for an odd frequency is the
    // middle of a grid edge at both ends of the axis.
    auto at = [](bool b) { return b ? 1 : 0; };
    struct Case
    {
        const char* solid;
        int frequency;
        int kind;
        int order;
        int faceTypes, vertTypes, edgeTypes;  // -1: not counted
    };
    std::vector<Case> cases;
    for (int n : {4, 5, 6})
        cases.push_back({"icosahedron", n, G::kIcosahedral, 120, (20 * n * n + 40 * at(n % 3 != 0)) / 60,
                         (10 * n * n + 2 + 48 + 40 * at(n % 3 == 0) + 30 * at(n % 2 == 0)) / 60,
                         (30 * n * n + 30 * at(n % 2 == 1)) / 60});
    for (int n : {3, 4})
        cases.push_back({"octahedron", n, G::kOctahedral, 48, (8 * n * n + 16 * at(n % 3 != 0)) / 24,
                         (4 * n * n + 2 + 18 + 16 * at(n % 3 == 0) + 12 * at(n % 2 == 0)) / 24,
                         (12 * n * n + 12 * at(n % 2 == 1)) / 24});
    // The tetrahedral group could be part of a larger one: its sphere is searched either way.
    for (int n : {3, 4})
        cases.push_back({"tetrahedron", n, G::kTetrahedral, 24, (4 * n * n + 8 * at(n % 3 != 0)) / 12,
                         (2 * n * n + 2 + 8 * (1 + at(n % 3 == 0)) + 6 * at(n % 2 == 0)) / 12,
                         (6 * n * n + 6 * at(n % 2 == 1)) / 12});
    // Square faces are fanned about their centres; the snub cube has no mirror to find.
    cases.push_back({"cube", 3, G::kOctahedral, 48, -1, -1, -1});
    cases.push_back({"snub cube", 2, G::kOctahedral, 24, -1, -1, -1});
    cases.push_back({"snub dodecahedron", 2, G::kIcosahedral, 60, -1, -1, -1});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.solid) + " " + std::to_string(c.frequency));
        auto carrying = GeodesicOf(c.solid, c.frequency, true);
        auto plain = GeodesicOf(c.solid, c.frequency, false);
        ASSERT_TRUE(carrying && plain);
        ASSERT_TRUE(carrying->mSymGroup);
        ASSERT_FALSE(plain->mSymGroup);
        ScopedScriptedServices scripted;
        Poly known, searched;
        ASSERT_TRUE(CreatePoly(carrying.get(), &known, false, true));
        ASSERT_TRUE(CreatePoly(plain.get(), &searched, false, true));
        EXPECT_TRUE(scripted.services.calls.empty());
        ExpectSameAnalysis(known, searched);
        ASSERT_TRUE(known.GetSymGroup());
        EXPECT_EQ(known.GetSymGroup()->mKind, c.kind);
        EXPECT_EQ(GroupOrder(known.GetSymGroup()), c.order);
        if (c.faceTypes >= 0)
        {
            EXPECT_EQ(known.GetSide(false).GetNumFaceTypes(), c.faceTypes);
            EXPECT_EQ(known.GetSide(true).GetNumFaceTypes(), c.vertTypes);
            EXPECT_EQ(known.mNumEdgeTypes, c.edgeTypes);
        }
        EXPECT_TRUE(NeighboursAgree(known));
        // The edge orbits the symmetry search hands over stand for a search of the model's own
        // edges: the same types in the same order, with the same mirror marks.
        searched.CreateEdges();
        ExpectSameAnalysis(known, searched);
    }
}
#if defined(__linux__)
// Big enough that the elements are made in runs on several threads; on one core they are made in
// turn. The two models match element by element, their frames to the bit, the attributes the lists
// count included, and their elements lie at the same offsets in their pools.
TEST_F(CreatePolyTest, ABigSphereIsMadeTheSameOnOneCoreAsOnSeveral)
{
    const SavedCoreMask saved;
    ASSERT_TRUE(saved.Ok());
    if (saved.Count() < 2)
        GTEST_SKIP() << "one core only";
    // 20,252 vertices and 40,500 faces, each list more than two runs' worth; the marked records
    // lie in the last runs.
    constexpr int kFrequency = 45;
    constexpr int kTextVert = 20000, kTextFace = 31000, kTranslucentFace = 40000;
    ScopedScriptedServices scripted;
    const auto make = [&](Poly& poly) {
        auto sphere = GeodesicOf("icosahedron", kFrequency, true);
        ASSERT_TRUE(sphere);
        ASSERT_EQ(sphere->mNumVerts, 10 * kFrequency * kFrequency + 2);
        sphere->mVerts[kTextVert].SetText("far corner");
        sphere->mFaces[kTextFace].SetText("far face");
        sphere->mFaces[kTranslucentFace].mOpacity = 0.5f;
        ASSERT_TRUE(CreatePoly(sphere.get(), &poly, true, true));
    };
    Poly several, single;
    make(several);
    ASSERT_TRUE(saved.HoldToOne());
    make(single);
    ASSERT_TRUE(saved.Restore());
    EXPECT_TRUE(scripted.services.calls.empty());

    ExpectSameAnalysis(several, single);
    for (const Poly* poly : {&several, &single})
    {
        EXPECT_EQ(poly->mVerts.mCount, 10 * kFrequency * kFrequency + 2);
        EXPECT_EQ(poly->mFaces.mCount, 20 * kFrequency * kFrequency);
        EXPECT_EQ(poly->mVerts.mNumTexts, 1);
        EXPECT_EQ(poly->mFaces.mNumTexts, 1);
        EXPECT_EQ(poly->mFaces.mNumTranslucent, 1);
        EXPECT_EQ(poly->mVerts.mNumTranslucent, 0);
        EXPECT_STREQ(poly->GetNthVert(kTextVert)->GetText(), "far corner");
        EXPECT_STREQ(poly->GetNthFace(kTextFace)->GetText(), "far face");
        EXPECT_FLOAT_EQ(poly->GetNthFace(kTranslucentFace)->mOpacity, 0.5f);
    }
    for (bool faces : {true, false})
    {
        SCOPED_TRACE(faces ? "faces" : "vertices");
        const auto elements = [faces](const Poly& poly) -> const std::vector<FaceVert*>& {
            return faces ? poly.mFaces.Elements() : poly.mVerts.Elements();
        };
        const std::vector<FaceVert*>& a = elements(several);
        const std::vector<FaceVert*>& b = elements(single);
        ASSERT_EQ(a.size(), b.size());
        int misplaced = 0, otherFrames = 0, otherFlags = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            const auto offset = [](const std::vector<FaceVert*>& list, size_t k) {
                return reinterpret_cast<intptr_t>(list[k]) - reinterpret_cast<intptr_t>(list[0]);
            };
            misplaced += offset(a, i) != offset(b, i) ||
                         reinterpret_cast<intptr_t>(a[i]->mNeighbours.get()) - reinterpret_cast<intptr_t>(a[i]) !=
                             reinterpret_cast<intptr_t>(b[i]->mNeighbours.get()) - reinterpret_cast<intptr_t>(b[i]);
            for (const auto member : {&FaceVert::mPoint, &FaceVert::mCentre, &FaceVert::mXAxis, &FaceVert::mYAxis,
                                      &FaceVert::mZAxis})
                otherFrames += std::memcmp(&(a[i]->*member), &(b[i]->*member), sizeof(Vec3D)) != 0;
            otherFlags += a[i]->mFlags != b[i]->mFlags || a[i]->mIdFlags != b[i]->mIdFlags;
        }
        EXPECT_EQ(misplaced, 0);
        EXPECT_EQ(otherFrames, 0);
        EXPECT_EQ(otherFlags, 0);
    }
}
#endif

// The vertices are made one after another in the room set aside for them before the symmetry
// search, while the sphere's vertices have no lists of faces yet: room counted from those lists
// ran out, and the last vertices went to a block of fresh pages elsewhere.
TEST_F(CreatePolyTest, TheVerticesOfAGeodesicSphereLieInOneStretch)
{
    for (const char* solid : {"icosahedron", "octahedron"})
    {
        SCOPED_TRACE(solid);
        auto sphere = GeodesicOf(solid, 12, true);
        ASSERT_TRUE(sphere);
        Poly poly;
        ASSERT_TRUE(CreatePoly(sphere.get(), &poly, false, true));
        ASSERT_GT(poly.mVerts.mCount, 500);
        const std::vector<FaceVert*>& verts = poly.mVerts.Elements();
        int outOfLine = 0;
        for (size_t i = 1; i < verts.size(); ++i)
        {
            // A vertex of six faces with its arrays takes well under a kilobyte.
            const intptr_t step = reinterpret_cast<intptr_t>(verts[i]) - reinterpret_cast<intptr_t>(verts[i - 1]);
            outOfLine += step <= 0 || step > 1024 ? 1 : 0;
        }
        EXPECT_EQ(outOfLine, 0);
    }
}

// The room set aside for the elements before the symmetry search is made present page by page
// ahead of them: it is what they take, with less than two element alignments (64 bytes each) left,
// the first element's place in the block and the last one's padding, where a bound with room to
// spare made 15 MB present for nothing at 200,000 faces. Room too short would
// leave a second block open, as large as the first. Frequency 45 makes each list's elements in runs
// on several threads, 12 one after another.
TEST_F(CreatePolyTest, TheElementsOfAGeodesicSphereFillTheRoomSetAsideForThem)
{
    constexpr size_t kElementAlign = 64;
    struct Case
    {
        const char* solid;
        int frequency;
        int faces;  // the base's face count times the frequency squared
    };
    const Case cases[] = {{"icosahedron", 12, 20 * 144}, {"octahedron", 12, 8 * 144}, {"icosahedron", 45, 20 * 2025}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.solid) + " " + std::to_string(c.frequency));
        auto sphere = GeodesicOf(c.solid, c.frequency, true);
        ASSERT_TRUE(sphere);
        Poly poly;
        ASSERT_TRUE(CreatePoly(sphere.get(), &poly, false, true));
        ASSERT_EQ(poly.mFaces.mCount, c.faces);
        // Euler: a closed sphere of triangles has half as many vertices as faces, and two more.
        ASSERT_EQ(poly.mVerts.mCount, c.faces / 2 + 2);
        for (const bool faces : {true, false})
        {
            SCOPED_TRACE(faces ? "faces" : "vertices");
            const ElemList& list = faces ? static_cast<const ElemList&>(poly.mFaces) : poly.mVerts;
            int outside = 0;
            for (const FaceVert* e = list.mFirst; e; e = e->mNext)
                outside += list.Pool().Owns(e) && list.Pool().Owns(e->mNeighbours.get()) ? 0 : 1;
            EXPECT_EQ(outside, 0);
            EXPECT_LT(list.OpenPoolStretch().second, 2 * kElementAlign);
        }
    }
}

// A big model's records are most of the fresh memory its making touches: a triangle with its two
// corner arrays takes six cache lines from its list's pool, a vertex of five or six faces with its
// three arrays eight. The pool cuts the elements in list order, so the step from one element to the
// next is what each takes.
TEST_F(CreatePolyTest, AGeodesicSphereTakesSixCacheLinesATriangleAndEightAVertex)
{
    constexpr ptrdiff_t kLine = 64;
    auto sphere = GeodesicOf("icosahedron", 12, true);
    ASSERT_TRUE(sphere);
    Poly poly;
    ASSERT_TRUE(CreatePoly(sphere.get(), &poly, false, true));
    ASSERT_EQ(poly.mFaces.mCount, 20 * 144);
    struct Case
    {
        const char* name;
        const ElemList& list;
        ptrdiff_t lines;
    };
    const Case cases[] = {{"faces", poly.mFaces, 6}, {"vertices", poly.mVerts, 8}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ptrdiff_t widest = 0;
        int steps = 0;
        for (const FaceVert* e = c.list.mFirst; e && e->mNext; e = e->mNext)
        {
            const ptrdiff_t step = reinterpret_cast<const char*>(e->mNext) - reinterpret_cast<const char*>(e);
            ASSERT_GT(step, 0);
            widest = std::max(widest, step);
            ++steps;
        }
        EXPECT_EQ(steps, c.list.mCount - 1);
        EXPECT_LE(widest, c.lines * kLine);
    }
}

TEST_F(CreatePolyTest, EveryElementOfAConvexModelWithManyTypesIsTheOneRegionOfItsDiagram)
{
    // Models with hundreds of types on each side, whose diagrams are built side by side: on a
    // convex model each face, and each face of the dual, is alone in its plane, so its diagram is
    // one region, covered once by the element itself, as large as the element. The sphere's
    // types have sixty faces each, whose region classes are copies; the scattered points have no
    // symmetry, so that every element is a type of its own.
    std::vector<Vec3D> scattered;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53);
    };
    while (scattered.size() < 700)
    {
        // Uniform on the sphere: the height and the longitude uniform.
        const double z = 2.0 * next() - 1.0, phi = 2.0 * M_PI * next();
        const double r = std::sqrt(std::max(0.0, 1.0 - z * z));
        scattered.push_back(Vec3D{r * std::cos(phi), r * std::sin(phi), z});
    }
    struct Case
    {
        const char* name;
        std::unique_ptr<SimplePoly> model;
        int minTypes;  // on either side
    };
    Case cases[] = {
        {"geodesic sphere of frequency 41", GeodesicOf("icosahedron", 41, true), 280},
        {"hull of scattered points", MakeModel(ConvexSolid(scattered)), 700},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.model);
        ScopedScriptedServices scripted;
        Poly poly;
        ASSERT_TRUE(CreatePoly(c.model.get(), &poly, false, true));
        EXPECT_TRUE(scripted.services.calls.empty());
        for (const bool dual : {false, true})
        {
            SCOPED_TRACE(dual ? "vertices" : "faces");
            ASSERT_GE(poly.GetSide(dual).GetNumFaceTypes(), c.minTypes);
            const ElemList& list = dual ? static_cast<const ElemList&>(poly.mVerts) : poly.mFaces;
            int wrong = 0;
            for (const FaceVert* e = list.mFirst; e; e = e->mNext)
            {
                const FaceType* type = e->mFaceType;
                const LoopType* regions = e->mLoopTypes.mLoopTypes;
                ASSERT_TRUE(type && regions) << "element " << e->mIndex;
                const DiagramOutline& outline = type->mOutline;
                ASSERT_EQ(outline.mLoopTypeCount, 1) << "element " << e->mIndex;
                ASSERT_EQ(regions[0].mOwnerCount, 1) << "element " << e->mIndex;
                double area = 0.0;
                const LoopTypeTriangles& t = outline.mLoopTypeTriangles[0];
                for (int i = 0; i + 2 < t.mCount; i += 3)
                {
                    const Vec2D& a = outline.mPoints[t.mIndices[i]];
                    const Vec2D& b = outline.mPoints[t.mIndices[i + 1]];
                    const Vec2D& d = outline.mPoints[t.mIndices[i + 2]];
                    area += ((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2.0;
                }
                const double expected = std::fabs(e->GetArea());
                wrong += regions[0].mOwners[0].mOwner != e || std::abs(regions[0].mOwners[0].mCount) != 1 ||
                         t.mCount != 3 * (e->mNumSides - 2) ||
                         std::fabs(std::fabs(area) - expected) > 1e-9 * std::max(1.0, expected);
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST_F(CreatePolyTest, EveryTypeOfABigSphereFindsItsMirrorImage)
{
    // Enough faces and vertices that the indexes of their centres are built the way a big model's
    // are. Under the full
    // icosahedral group each rotation orbit is its own mirror image or has another for its image;
    // the image of a type's first face is the reflection of that face.
    const int n = 41;
    auto sphere = GeodesicOf("icosahedron", n, true);
    ASSERT_TRUE(sphere);
    ScopedScriptedServices scripted;
    Poly poly;
    ASSERT_TRUE(CreatePoly(sphere.get(), &poly, false, true));
    const SymGroup* group = poly.GetSymGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(GroupOrder(group), 120);
    Mat3 reflection;
    ASSERT_TRUE(group->GetReflectionMatrix(reflection));
    // Burnside's counts as above, for a frequency prime to 2 and 3: faces, vertices.
    const int rotationOrbits[2] = {(20 * n * n + 40) / 60, (10 * n * n + 2 + 48) / 60};
    for (bool dual : {false, true})
    {
        SCOPED_TRACE(dual ? "vertices" : "faces");
        EXPECT_EQ(poly.GetSide(dual).GetNumFaceTypes(), rotationOrbits[dual ? 1 : 0]);
        int selfMirrored = 0, paired = 0, imaged = 0;
        for (const FaceType* t = poly.GetSide(dual).mFirstFaceType; t; t = t->mNextFaceType)
        {
            const bool reflexible = (t->mFlags & kFaceTypeReflexible) != 0;
            ASSERT_NE(reflexible, t->mMirrorFace != nullptr) << "type " << t->mIndex;
            if (reflexible)
            {
                ++selfMirrored;
                continue;
            }
            ++paired;
            EXPECT_EQ(t->mMirrorFace->mMirrorFace, t) << "type " << t->mIndex;
            // The first of a pair names the image of its first face.
            const FaceVert* image = t->mMirrorImageFace;
            if (!image)
                continue;
            ++imaged;
            ASSERT_EQ(image->mFaceType, t->mMirrorFace) << "type " << t->mIndex;
            Vec3D reflected;
            reflection.Transform(reflected, t->mFirstFace->mPoint);
            EXPECT_TRUE(Vec3Equal(reflected, image->mPoint, 1e-9)) << "type " << t->mIndex;
        }
        EXPECT_GT(selfMirrored, 0);
        EXPECT_GT(paired, 0);
        EXPECT_EQ(2 * imaged, paired);
    }
    // The edges, counted as above for an odd frequency, each where the elements on both its ends
    // and both its sides say it lies, and numbered type by type.
    ASSERT_EQ(poly.mNumEdges, 30 * n * n);
    EXPECT_EQ(poly.mNumEdgeTypes, (30 * n * n + 30) / 60);
    auto has = [](const auto& pair, const FaceVert* e) { return pair[0] == e || pair[1] == e; };
    int misplaced = 0;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        for (int k = 0; k < f->mNumSides; ++k)
        {
            const Edge* edge = f->mEdges[k];
            misplaced += !edge || !has(edge->mFaces, f) || !has(edge->mVerts, f->mNeighbours[k]) ||
                         !has(edge->mVerts, f->mNeighbours[(k + 1) % f->mNumSides]);
        }
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
        for (int k = 0; k < v->mNumSides; ++k)
        {
            const Edge* edge = v->mEdges[k];
            misplaced += !edge || !has(edge->mVerts, v) || !has(edge->mFaces, v->mNeighbours[k]) ||
                         !has(edge->mFaces, v->mNeighbours[(k + 1) % v->mNumSides]);
        }
    EXPECT_EQ(misplaced, 0);
    int e = 0;
    for (int t = 0; t < poly.mNumEdgeTypes; ++t)
    {
        ASSERT_EQ(poly.mEdgeTypes[t].mFirstEdge, &poly.mEdges[e]);
        for (int i = 0; i < poly.mEdgeTypes[t].mCount; ++i, ++e)
            ASSERT_EQ(poly.mEdges[e].mType, t) << "edge " << e;
    }
    EXPECT_EQ(e, poly.mNumEdges);
    // One closed two-sided surface: each vertex knows which of its faces run against its turn.
    EXPECT_FALSE(poly.mFlags & Poly::kRetroFailed);
    ASSERT_TRUE(poly.mFirstPart);
    EXPECT_FALSE(poly.mFirstPart->mNext);
    EXPECT_FALSE(poly.mFirstPart->mFlags & CompoundPart::kOneSided);
    // Volume and areas against the triangles' own: the members of a type are congruent, and the
    // volume is the sum of the tetrahedra on the faces from the centre.
    double volume = 0.0;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        ASSERT_EQ(f->mNumSides, 3);
        Vec3D cross;
        Vec3Cross(cross, f->mNeighbours[1]->mPoint, f->mNeighbours[2]->mPoint);
        volume += std::fabs(Vec3Dot(f->mNeighbours[0]->mPoint, cross)) / 6.0;
        Vec3D a, b, c;
        Vec3Sub(a, f->mNeighbours[1]->mPoint, f->mNeighbours[0]->mPoint);
        Vec3Sub(b, f->mNeighbours[2]->mPoint, f->mNeighbours[0]->mPoint);
        Vec3Cross(c, a, b);
        ASSERT_NEAR(f->mFaceType->mArea, 0.5 * std::sqrt(Vec3Dot(c, c)), 1e-12) << "face " << f->mIndex;
    }
    EXPECT_NEAR(poly.mVolume, volume, 1e-12 * volume);
}
// A sphere of more faces than the edges are scanned in at a time: the edges of the later faces join
// types made from the earlier ones. Each type is an orbit of the rotations, 60 of them: by
// Burnside's lemma, for odd n the 30 n^2 edges make (30 n^2 + 15 * 2) / 60 orbits, as each of the
// 15 half-turns flips the two edges its axis crosses, and those 30 edges make one orbit of 30.
TEST_F(CreatePolyTest, TheEdgesOfASphereOfManyFacesTakeTheirRotationOrbitsAsTypes)
{
    const int n = 61;
    ASSERT_GT(20 * n * n, 1 << 16);  // more faces than one scan takes
    auto sphere = GeodesicOf("icosahedron", n, true);
    ASSERT_TRUE(sphere);
    ScopedScriptedServices scripted;
    Poly poly;
    ASSERT_TRUE(CreatePoly(sphere.get(), &poly, false, true));
    EXPECT_TRUE(scripted.services.calls.empty());
    ASSERT_EQ(poly.mNumEdges, 30 * n * n);
    ASSERT_EQ(poly.mNumEdgeTypes, (30 * n * n + 30) / 60);

    // Members of a type are congruent: the same length, the same types at their ends and on their
    // sides.
    std::vector<int> sizes;
    int e = 0, unlike = 0;
    for (int t = 0; t < poly.mNumEdgeTypes; ++t)
    {
        const EdgeType& type = poly.mEdgeTypes[t];
        ASSERT_EQ(type.mFirstEdge, &poly.mEdges[e]);
        sizes.push_back(type.mCount);
        const Edge& first = *type.mFirstEdge;
        auto ids = [](const auto& pair) {
            return std::minmax(pair[0]->mIdFlags, pair[1]->mIdFlags);
        };
        for (int i = 0; i < type.mCount; ++i, ++e)
        {
            const Edge& edge = poly.mEdges[e];
            unlike += edge.mType != t || ids(edge.mVerts) != ids(first.mVerts) ||
                      ids(edge.mFaces) != ids(first.mFaces) ||
                      std::fabs(edge.GetLength(false) - first.GetLength(false)) > 1e-9;
        }
    }
    EXPECT_EQ(e, poly.mNumEdges);
    EXPECT_EQ(unlike, 0);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 60), poly.mNumEdgeTypes - 1);
    EXPECT_EQ(sizes.front(), 30);
}

// The hull of points spread over a sphere, as Create Convex Hull makes it: no symmetry, a type per
// element, every element's neighbours in order round it.
TEST_F(CreatePolyTest, AHullOfSpherePointsHasEveryFanInOrder)
{
    const int n = 3000;
    SimplePoly source(n, 0);
    const std::vector<Vec3D> points = SpherePoints(n, 1.0, 17);
    for (int i = 0; i < n; ++i)
        source.mVerts[i].SetPos(points[size_t(i)]);
    std::unique_ptr<SimplePoly> hull = CreateConvexHull(&source, kHullCornersOnly);
    ASSERT_TRUE(hull);
    ScopedScriptedServices scripted;
    Poly poly;
    ASSERT_TRUE(CreatePoly(hull.get(), &poly, false, true));
    EXPECT_TRUE(scripted.services.calls.empty());
    // Every point a corner, every face a triangle: Euler's formula gives the rest.
    ASSERT_EQ(poly.mVerts.mCount, n);
    ASSERT_EQ(poly.mFaces.mCount, 2 * n - 4);
    ASSERT_EQ(poly.mNumEdges, 3 * n - 6);
    EXPECT_EQ(GroupOrder(poly.GetSymGroup()), 1);
    EXPECT_EQ(poly.GetSide(false).GetNumFaceTypes(), 2 * n - 4);
    EXPECT_EQ(poly.GetSide(true).GetNumFaceTypes(), n);
    auto lists = [](const FaceVert* e, const FaceVert* x) {
        return std::count(e->mNeighbours.get(), e->mNeighbours.get() + e->mNumSides, x) == 1;
    };
    auto has = [](const auto& pair, const FaceVert* e) { return pair[0] == e || pair[1] == e; };
    int wrong = 0, valence = 0;
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
        for (int k = 0; k < f->mNumSides; ++k)
        {
            const Edge* edge = f->mEdges[k];
            wrong += !f->mNeighbours[k] || !lists(f->mNeighbours[k], f) || !edge ||
                     !has(edge->mVerts, f->mNeighbours[k]) || !has(edge->mVerts, f->mNeighbours[(k + 1) % f->mNumSides]);
        }
    for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
    {
        valence += v->mNumSides;
        for (int k = 0; k < v->mNumSides; ++k)
        {
            // Each face round the vertex names it, and meets the next one in an edge at the vertex.
            const FaceVert* f = v->mNeighbours[k];
            const FaceVert* g = v->mNeighbours[(k + 1) % v->mNumSides];
            const Edge* edge = v->mEdges[k];
            wrong += !f || !g || !lists(f, v) || !edge || !has(edge->mVerts, v) || !has(edge->mFaces, f) ||
                     !has(edge->mFaces, g);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(valence, 3 * (2 * n - 4));
}

// The hull made the model is convex, whether the search's check of the model as its own hull stands
// in for trying the vertices against the planes or not; a cube with its top pushed in is not,
// though it comes with the mark of a model the search once found its own hull: each search speaks
// afresh.
TEST_F(CreatePolyTest, ConvexityOfHullsAndOfADentedCubeWhateverMarkTheyCarry)
{
    // The top square becomes four triangles down to a point below it, still above the centre.
    FacedSolid dented = Cube();
    dented.verts.push_back({0.0, 0.0, 0.5});
    const int dent = int(dented.verts.size()) - 1;
    for (size_t f = 0; f < dented.faces.size(); ++f)
    {
        const std::vector<int> square = dented.faces[f];
        if (!std::all_of(square.begin(), square.end(), [&](int v) { return dented.verts[size_t(v)].z > 0.0; }))
            continue;
        dented.faces.erase(dented.faces.begin() + long(f));
        for (size_t k = 0; k < square.size(); ++k)
            dented.faces.push_back({square[k], square[(k + 1) % square.size()], dent});
        break;
    }
    ASSERT_EQ(dented.faces.size(), 9u);
    const auto hullOf = [](const std::vector<Vec3D>& points) {
        std::unique_ptr<SimplePoly> source = MakePointPoly(points);
        return CreateConvexHull(source.get(), kHullCornersOnly);
    };
    struct Case
    {
        const char* name;
        std::unique_ptr<SimplePoly> model;
        bool convex;
    };
    Case cases[] = {
        {"hull of a cube's corners", hullOf(FindSolid(PlatonicAndArchimedeanSolids(), "cube").points), true},
        {"hull of 2000 sphere points", hullOf(SpherePoints(2000, 1.0, 5)), true},
        {"dented cube", MakeModel(dented), false},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.model);
        c.model->mFlags |= SimplePoly::kCheckedOwnHull;
        ScopedScriptedServices scripted;
        Poly poly;
        ASSERT_TRUE(CreatePoly(c.model.get(), &poly, false, true));
        EXPECT_TRUE(scripted.services.calls.empty());
        EXPECT_EQ((c.model->mFlags & SimplePoly::kCheckedOwnHull) != 0, c.convex);
        EXPECT_EQ((poly.mFlags & Poly::kConvex) != 0, c.convex);
        EXPECT_EQ(poly.FindConvexity(), c.convex ? 1 : 0);
    }
}

TEST_F(CreatePolyTest, EdgesAreNumberedByTheSideThatMeetsThemFirst)
{
    // Faces are met type by type, each type's along its chain, each face's sides in turn; an edge
    // belongs to the side that meets it first, and its type's edges keep that order. The big sphere
    // has its sides paired on several threads.
    struct Case
    {
        const char* name;
        std::unique_ptr<SimplePoly> source;
    };
    std::vector<Case> cases;
    cases.push_back({"cube", MakeModel(Cube())});
    cases.push_back({"octahedron 4, searched", GeodesicOf("octahedron", 4, false)});
    cases.push_back({"icosahedron 30, carried", GeodesicOf("icosahedron", 30, true)});
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.source);
        ScopedScriptedServices scripted;
        Poly poly;
        ASSERT_TRUE(CreatePoly(c.source.get(), &poly, false, true));
        ASSERT_EQ(poly.mNumEdges, poly.mFaces.mCount + poly.mVerts.mCount - 2);
        std::vector<int> rank(size_t(poly.mFaces.mCount), -1);
        int met = 0;
        for (const FaceType* t = poly.GetSide(false).mFirstFaceType; t; t = t->mNextFaceType)
            for (const FaceVert* f = t->mFirstFace; f; f = f->mNextOfType)
                rank[size_t(f->mIndex)] = met++;
        ASSERT_EQ(met, poly.mFaces.mCount);
        // Where each edge is first met: its first side's place and the slot on that side.
        auto firstMet = [&](const Edge& edge) {
            const FaceVert* f = edge.mFaces[0];
            int slot = -1;
            for (int k = 0; k < f->mNumSides; ++k)
                if (f->mEdges[k] == &edge)
                    slot = k;
            return std::pair<int, int>(rank[size_t(f->mIndex)], slot);
        };
        int wrong = 0;
        std::pair<int, int> typeStart(-1, -1);
        for (int t = 0; t < poly.mNumEdgeTypes; ++t)
        {
            const EdgeType& type = poly.mEdgeTypes[t];
            ASSERT_GT(type.mCount, 0);
            const Edge* first = type.mFirstEdge;
            const std::pair<int, int> start = firstMet(*first);
            // A mirror image's type follows its original's; the others go by their first edges.
            if (!(first->mFlags & Edge::kMirrorSecond))
            {
                EXPECT_LT(typeStart, start) << "edge type " << t;
                typeStart = start;
            }
            std::pair<int, int> previous(-1, -1);
            for (int i = 0; i < type.mCount; ++i)
            {
                const Edge& edge = first[i];
                ASSERT_TRUE(edge.mFaces[0] && edge.mFaces[1]);
                const std::pair<int, int> at = firstMet(edge);
                const FaceVert* f = edge.mFaces[0];
                wrong += at.second < 0 || !(previous < at) || rank[size_t(edge.mFaces[1]->mIndex)] < at.first ||
                         edge.mVerts[0] != f->mNeighbours[at.second] ||
                         edge.mVerts[1] != f->mNeighbours[(at.second + 1) % f->mNumSides];
                previous = at;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
// Every slot of a big model names its edge: a face's side k the edge between its corners k and
// k + 1, a vertex's slot k the edge its faces k and k + 1 meet at. So it is whatever the slots held
// before, as when the edges went without their slots being cleared.
TEST_F(CreatePolyTest, EveryEdgeSlotOfABigModelNamesItsEdgeWhateverItHeldBefore)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<SimplePoly> source;
    };
    // More faces than one thread pairs; the group carried, or searched.
    std::vector<Case> cases;
    cases.push_back({"icosahedron 30, carried", GeodesicOf("icosahedron", 30, true)});
    cases.push_back({"octahedron 46, searched", GeodesicOf("octahedron", 46, false)});

    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.source);
        ScopedScriptedServices scripted;
        Poly poly;
        ASSERT_TRUE(CreatePoly(c.source.get(), &poly, false, true));
        ASSERT_GT(size_t(poly.mFaces.mCount), 2 * ElemList::kElementsPerThread);
        auto holds = [](const auto& pair, const FaceVert* e) { return pair[0] == e || pair[1] == e; };
        auto check = [&] {
            const Edge* first = poly.mEdges.items.get();
            auto inArray = [&](const Edge* e) { return e >= first && e < first + poly.mEdges.count; };
            int wrongFaces = 0, wrongVerts = 0;
            for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
                for (int k = 0; k < f->mNumSides; ++k)
                {
                    const Edge* e = f->mEdges[k];
                    wrongFaces += !e || !inArray(e) || !holds(e->mFaces, f) ||
                                  !holds(e->mVerts, f->mNeighbours[k]) ||
                                  !holds(e->mVerts, f->mNeighbours[(k + 1) % f->mNumSides]);
                }
            // Two faces meet at the vertex along a side when both have it and one more corner.
            auto shareSide = [](const FaceVert* v, const FaceVert* f, const FaceVert* g) {
                for (int i = 0; i < f->mNumSides; ++i)
                    for (int j = 0; j < g->mNumSides; ++j)
                        if (f->mNeighbours[i] != v && f->mNeighbours[i] == g->mNeighbours[j])
                            return true;
                return false;
            };
            for (const FaceVert* v = poly.mVerts.mFirst; v; v = v->mNext)
                for (int k = 0; k < v->mNumSides; ++k)
                {
                    const FaceVert* f = v->mNeighbours[k];
                    const FaceVert* g = v->mNeighbours[(k + 1) % v->mNumSides];
                    const Edge* e = v->mEdges[k];
                    if (!shareSide(v, f, g))
                        wrongVerts += e != nullptr;
                    else
                        wrongVerts += !e || !inArray(e) || !holds(e->mVerts, v) || !holds(e->mFaces, f) ||
                                      !holds(e->mFaces, g);
                }
            EXPECT_EQ(wrongFaces, 0);
            EXPECT_EQ(wrongVerts, 0);
        };
        check();

        // The edges go while every slot still points somewhere, then are made again.
        Edge stale;
        poly.mEdges.Free();
        for (ElemList* list : {static_cast<ElemList*>(&poly.mFaces), static_cast<ElemList*>(&poly.mVerts)})
            for (FaceVert* e = list->mFirst; e; e = e->mNext)
                for (int k = 0; k < e->mNumSides; ++k)
                    e->mEdges[k] = &stale;
        poly.CreateEdges();
        ASSERT_EQ(poly.mEdges.count, poly.mNumEdges);
        check();
    }
}

TEST_F(CreatePolyTest, EveryElementOfABigSphereTakesTheColoursOfItsType)
{
    // Enough elements that the colours are set on several threads.
    auto sphere = GeodesicOf("icosahedron", 30, true);
    ASSERT_TRUE(sphere);
    ScopedScriptedServices scripted;
    Poly poly;
    ASSERT_TRUE(CreatePoly(sphere.get(), &poly, false, false));
    auto same = [](const ColorRGB& a, const ColorRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    for (bool dual : {false, true})
    {
        SCOPED_TRACE(dual ? "vertices" : "faces");
        int types = 0, unlike = 0;
        for (const FaceType* t = poly.GetSide(dual).mFirstFaceType; t; t = t->mNextFaceType, ++types)
        {
            const FaceVert* first = t->mFirstFace;
            ASSERT_TRUE(first);
            EXPECT_GE(first->mColor.r, 0.0f);
            for (const FaceVert* e = first->mNextOfType; e; e = e->mNextOfType)
                unlike += !same(e->mColor, first->mColor) || !same(e->mBackColor, first->mBackColor);
        }
        EXPECT_GT(types, 100);
        EXPECT_EQ(unlike, 0);
    }
}
TEST_F(CreatePolyTest, FramesFoundOnSeveralThreadsAreTheRotatedFramesOfTheFirstFace)
{
    // Enough types that the threads share them in several batches each.
    auto sphere = GeodesicOf("icosahedron", 17, true);
    ASSERT_TRUE(sphere);
    ScopedScriptedServices scripted;
    Poly poly;
    ASSERT_TRUE(CreatePoly(sphere.get(), &poly, false, true));
    SymGroup* group = poly.mGroup.get();
    ASSERT_TRUE(group);
    const GroupTurns turns(*group);
    const int boxesBefore = scripted.services.CountCalls("MessageBox");
    for (bool dual : {false, true})
    {
        SCOPED_TRACE(dual ? "vertices" : "faces");
        const ElemList& list = dual ? static_cast<const ElemList&>(poly.mVerts) : poly.mFaces;
        FaceType* firstType = poly.GetSide(dual).mFirstFaceType;
        ASSERT_GT(poly.GetSide(dual).GetNumFaceTypes(), 40);
        struct Frame
        {
            Vec3D x, y, z;
            int offset;
        };
        std::vector<Frame> alone;
        const TypeMembers members(list, firstType);
        for (int threads : {1, 3})
        {
            SCOPED_TRACE(threads);
            for (FaceVert* e = list.mFirst; e; e = e->mNext)
            {
                e->mXAxis = e->mYAxis = Vec3D();
                e->mTypeOffset = -5;
            }
            SetRotSymAndReorientAxesOfSide(firstType, group, members, turns, threads);
            size_t i = 0;
            for (const FaceVert* e = list.mFirst; e; e = e->mNext, ++i)
            {
                // The rotation the element names takes its type's first element's frame onto its own.
                const FaceVert* first = e->mFaceType->mFirstFace;
                Mat3 m;
                ASSERT_TRUE(GetNumberedOperation(*group, e->mTypeOffset, m)) << "element " << e->mIndex;
                Vec3D x, z, c;
                m.Transform(x, first->mXAxis);
                m.Transform(z, first->mZAxis);
                m.Transform(c, first->mCentre);
                ASSERT_TRUE(Vec3Equal(x, e->mXAxis, 1e-9) && Vec3Equal(z, e->mZAxis, 1e-9) &&
                            Vec3Equal(c, e->mCentre, 1e-9))
                    << "element " << e->mIndex;
                if (threads == 1)
                {
                    alone.push_back({e->mXAxis, e->mYAxis, e->mZAxis, e->mTypeOffset});
                    continue;
                }
                // And the same as found on one thread, to the bit.
                EXPECT_EQ(std::memcmp(&alone[i].x, &e->mXAxis, sizeof(Vec3D)), 0) << "element " << e->mIndex;
                EXPECT_EQ(std::memcmp(&alone[i].y, &e->mYAxis, sizeof(Vec3D)), 0) << "element " << e->mIndex;
                EXPECT_EQ(std::memcmp(&alone[i].z, &e->mZAxis, sizeof(Vec3D)), 0) << "element " << e->mIndex;
                EXPECT_EQ(alone[i].offset, e->mTypeOffset) << "element " << e->mIndex;
            }
        }
    }
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), boxesBefore);

    // A face no rotation reaches, in a type the threads share out late: told once, on this thread.
    FaceType* late = poly.GetSide(false).mFirstFaceType;
    for (int k = 0; k < 30 && late->mNextFaceType; ++k)
        late = late->mNextFaceType;
    ASSERT_TRUE(late->mFirstFace->mNextOfType);
    late->mFirstFace->mNextOfType->mCentre.x += 0.01;
    const TypeMembers members(poly.mFaces, poly.GetSide(false).mFirstFaceType);
    SetRotSymAndReorientAxesOfSide(poly.GetSide(false).mFirstFaceType, group, members, turns, 3);
    EXPECT_EQ(scripted.services.CountCalls("MessageBox"), boxesBefore + 1);
    const ScriptedServices::Call* call = scripted.services.LastCall("MessageBox");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->text, "ReorientAxes: Couldn't match all faces");
}
#if defined(__linux__)
// The vertices' types of a big model are found on a thread beside the faces', and its edges beside
// the rest of the analysis; on one core there are no such threads, and the model must come out the
// same, to the bit.
TEST_F(CreatePolyTest, ABigSphereIsAnalysedTheSameOnOneCoreAsOnSeveral)
{
    const SavedCoreMask saved;
    ASSERT_TRUE(saved.Ok());
    if (saved.Count() < 2)
        GTEST_SKIP() << "one core only";
    // Frequency 42: 17,642 vertices, enough for the threads; 30 n^2 edges in orbits of 60 under the
    // rotations, none on a half-turn axis for n even.
    constexpr int kFrequency = 42;
    auto sphere = GeodesicOf("icosahedron", kFrequency, true);
    ASSERT_TRUE(sphere);
    ASSERT_GE(size_t(sphere->mNumVerts), 2 * ElemList::kElementsPerThread);
    ScopedScriptedServices scripted;
    Poly several, single;
    ASSERT_TRUE(CreatePoly(sphere.get(), &several, false, true));
    ASSERT_TRUE(saved.HoldToOne());
    const bool madeAlone = CreatePoly(sphere.get(), &single, false, true);
    ASSERT_TRUE(saved.Restore());
    ASSERT_TRUE(madeAlone);
    EXPECT_TRUE(scripted.services.calls.empty());

    const int n2 = kFrequency * kFrequency;
    ASSERT_EQ(several.mFaces.mCount, 20 * n2);
    ASSERT_EQ(several.mVerts.mCount, 10 * n2 + 2);
    EXPECT_EQ(several.mNumEdges, 30 * n2);
    EXPECT_EQ(several.mNumEdgeTypes, 30 * n2 / 60);
    ExpectSameAnalysis(several, single);
    EXPECT_EQ(several.mDensity, single.mDensity);
    EXPECT_NEAR(several.mDensity, 1.0, 1e-9);
    EXPECT_EQ(several.mSurfaceArea, single.mSurfaceArea);
    EXPECT_EQ(several.mDualSurfaceArea, single.mDualSurfaceArea);
    EXPECT_EQ(several.mFlags, single.mFlags);
    EXPECT_EQ(several.GetGenus(), 0);
    for (bool faces : {true, false})
    {
        SCOPED_TRACE(faces ? "faces" : "vertices");
        const ElemList& la = faces ? static_cast<const ElemList&>(several.mFaces) : several.mVerts;
        const ElemList& lb = faces ? static_cast<const ElemList&>(single.mFaces) : single.mVerts;
        const Edge* edgesA = several.mEdges.items.get();
        const Edge* edgesB = single.mEdges.items.get();
        int unlike = 0, wound = 0;
        const FaceVert* y = lb.mFirst;
        for (const FaceVert* x = la.mFirst; x && y; x = x->mNext, y = y->mNext)
        {
            unlike += x->mFlags != y->mFlags || std::memcmp(&x->mColor, &y->mColor, sizeof(x->mColor)) != 0 ||
                      std::memcmp(&x->mBackColor, &y->mBackColor, sizeof(x->mBackColor)) != 0 ||
                      std::memcmp(&x->mXAxis, &y->mXAxis, sizeof(Vec3D)) != 0 ||
                      std::memcmp(&x->mYAxis, &y->mYAxis, sizeof(Vec3D)) != 0 ||
                      std::memcmp(&x->mZAxis, &y->mZAxis, sizeof(Vec3D)) != 0 || x->mTypeOffset != y->mTypeOffset ||
                      std::memcmp(&x->mCentroid, &y->mCentroid, sizeof(Vec3D)) != 0 ||
                      x->mDensity != y->mDensity;
            // Every element of the sphere is a convex polygon or a convex vertex figure.
            wound += x->mDensity != 1;
            for (int k = 0; k < x->mNumSides; ++k)
                unlike += !x->mEdges[k] || x->mEdges[k] - edgesA != y->mEdges[k] - edgesB;
        }
        EXPECT_EQ(unlike, 0);
        EXPECT_EQ(wound, 0);
        if (!faces)
        {
            // The sphere is one oriented surface: round each vertex every face runs the same way,
            // and both runs say which.
            int unlikeTurns = 0, mixedTurns = 0;
            const FaceVert* w = lb.mFirst;
            for (const FaceVert* v = la.mFirst; v && w; v = v->mNext, w = w->mNext)
            {
                const auto& bytes = static_cast<const Vert*>(v)->mFaceReversed;
                for (int k = 0; k < v->mNumSides; ++k)
                {
                    unlikeTurns += bytes[k] != static_cast<const Vert*>(w)->mFaceReversed[k];
                    mixedTurns += bytes[k] != bytes[0];
                }
            }
            EXPECT_EQ(unlikeTurns, 0);
            EXPECT_EQ(mixedTurns, 0);
        }
        // Every type of the sphere has its mirror image, found the same way.
        const FaceType* tb = single.GetSide(!faces).mFirstFaceType;
        int unlikeTypes = 0, mirrored = 0;
        for (const FaceType* ta = several.GetSide(!faces).mFirstFaceType; ta && tb;
             ta = ta->mNextFaceType, tb = tb->mNextFaceType)
        {
            mirrored += ta->mMirrorFace || (ta->mFlags & kFaceTypeReflexible);
            unlikeTypes += ta->mFlags != tb->mFlags || ta->mNumRotations != tb->mNumRotations ||
                           FaceType::GetIndex(ta->mMirrorFace) != FaceType::GetIndex(tb->mMirrorFace) ||
                           FaceVert::GetIndex(ta->mMirrorImageFace) != FaceVert::GetIndex(tb->mMirrorImageFace);
        }
        EXPECT_EQ(unlikeTypes, 0);
        EXPECT_EQ(mirrored, several.GetSide(!faces).GetNumFaceTypes());

        // The measures and diagrams walk the types' first faces in the list's order: those elements
        // of the list that head their types.
        std::vector<const FaceVert*> heads;
        for (const FaceVert* e = la.mFirst; e; e = e->mNext)
            if (e->mFaceType && e->mFaceType->mFirstFace == e)
                heads.push_back(e);
        const FaceType* firstType = several.GetSide(!faces).mFirstFaceType;
        const TypeMembers members(la, firstType);
        const std::vector<FaceVert*> inList = members.FirstFacesInListOrder(firstType, heads.size(), true);
        EXPECT_TRUE(std::equal(inList.begin(), inList.end(), heads.begin(), heads.end()));
        EXPECT_TRUE(members.FirstFacesInListOrder(firstType, heads.size() + 1, true).empty());
    }
}
#endif
}  // namespace create_poly_test
