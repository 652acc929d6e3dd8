#include "ElementFixtures.h"
#include "HemiPolyhedra.h"
#include "SolidModels.h"
#include "SolidPoints.h"

#include "kernel/DiagramOutline.h"
#include "kernel/FaceDiagram.h"
#include "kernel/LoopType.h"
#include "kernel/PolygonFillOptions.h"
#include "kernel/Progress.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/RingVert.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "model/CreatePoly.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/FaceTypePreparation.h"
#include "model/Poly.h"
#include "model/PolySide.h"
#include "model/SimplePoly.h"
#include "support/PolyBuilder.h"
#include "support/RecordingShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace face_vert_outlines_test
{
namespace
{

// The area of a loop type's triangles over the outline's points, counterclockwise positive.
double OutlineTypeArea(const DiagramOutline& outline, int k)
{
    const LoopTypeTriangles& t = outline.mLoopTypeTriangles[k];
    double area = 0.0;
    for (int i = 0; i + 2 < t.mCount; i += 3)
    {
        const Vec2D& a = outline.mPoints[t.mIndices[i]];
        const Vec2D& b = outline.mPoints[t.mIndices[i + 1]];
        const Vec2D& c = outline.mPoints[t.mIndices[i + 2]];
        area += ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
    }
    return area;
}

int CountOf(const LoopType& type, const void* owner)
{
    for (int i = 0; i < type.mOwnerCount; ++i)
        if (type.mOwners[i].mOwner == owner)
            return type.mOwners[i].mCount;
    return 0;
}

// The loop type in which the owner is the only one, with the count; -1 when none is.
int SoleOwnerType(const DiagramOutline& outline, const LoopTypeHolder& holder, const void* owner, int count)
{
    for (int k = 0; k < outline.mLoopTypeCount; ++k)
        if (holder.mLoopTypes[k].mOwnerCount == 1 && CountOf(holder.mLoopTypes[k], owner) == count)
            return k;
    return -1;
}

double RingArea(const RingVert* ring)
{
    double sum = 0.0;
    const RingVert* v = ring;
    do
    {
        sum += v->x * v->next->y - v->y * v->next->x;
        v = v->next;
    } while (v != ring);
    return sum / 2.0;
}

// What a side's types hold of their measures and diagrams, type by type, copied out of the pools.
struct TypeResults
{
    std::vector<double> solidAngles;
    std::vector<std::vector<double>> points;     // each type's outline points, x then y
    std::vector<std::vector<int32_t>> triangles; // each type's loop types' triangles, each run after its count
    std::vector<std::vector<int32_t>> owners;    // each type's first face's loop types: owner counts, and the owner's index
};

TypeResults ResultsOf(const PolySide& side)
{
    TypeResults r;
    for (const FaceType* t = side.mFirstFaceType; t; t = t->mNextFaceType)
    {
        r.solidAngles.push_back(t->mSolidAngle);
        const DiagramOutline& outline = t->mOutline;
        std::vector<double> points;
        for (int i = 0; i < outline.mPointCount; ++i)
        {
            points.push_back(outline.mPoints[i].x);
            points.push_back(outline.mPoints[i].y);
        }
        r.points.push_back(points);
        std::vector<int32_t> triangles{outline.mLoopTypeCount}, owners;
        for (int k = 0; k < outline.mLoopTypeCount; ++k)
        {
            const LoopTypeTriangles& tri = outline.mLoopTypeTriangles[k];
            triangles.push_back(tri.mCount);
            triangles.insert(triangles.end(), tri.mIndices, tri.mIndices + tri.mCount);
            const LoopType* types = t->mFirstFace ? t->mFirstFace->mLoopTypes.mLoopTypes : nullptr;
            if (!types)
                continue;
            owners.push_back(types[k].mOwnerCount);
            for (int i = 0; i < types[k].mOwnerCount; ++i)
            {
                owners.push_back(types[k].mOwners[i].mCount);
                owners.push_back(FaceVert::GetIndex(static_cast<const FaceVert*>(types[k].mOwners[i].mOwner)));
            }
        }
        r.triangles.push_back(triangles);
        r.owners.push_back(owners);
    }
    return r;
}

// The truncation morph of the model at t drawn in a pane's frame or outside one: the triangles drawn.
int DrawTruncationMorph(Poly& poly, double t, bool inFrame)
{
    RecordingSceneDrawer drawer;
    ScopedSceneDrawer scope(&drawer);
    PaneFrameScope frame(inFrame);
    EXPECT_EQ(poly.DrawMorphByTruncation(t, 1.0), 1);
    return drawer.CountCalls("AddTriangle");
}

void ForgetTruncationMorph(Poly& poly)
{
    for (PolySide& side : poly.mSides)
        for (FaceType* type = side.mFirstFaceType; type; type = type->mNextFaceType)
            type->ResetMorphOutline();
}

class FaceVertOutlinesTest : public ::testing::Test
{
protected:
    void SetUp() override { mSaved = GetPolygonFillOptions(); }
    void TearDown() override { GetPolygonFillOptions() = mSaved; }

    PolygonFillOptions mSaved;
};

TEST_F(FaceVertOutlinesTest, PentagramFaceOfTheSmallStellatedDodecahedronSplitsIntoFivePointsAndAPentagon)
{
    Poly poly;
    BuildPoly(poly, SmallStellatedDodecahedronSpec(), false);
    ASSERT_EQ(poly.mFaces.mCount, 12);
    SetAllFrames(poly);
    OneTypePerSide(poly);
    FaceVert* face = poly.mFaces.mFirst;
    FaceType* type = face->mFaceType;
    ASSERT_NE(type, nullptr);

    face->BuildDrawLoops();
    EXPECT_NE(poly.mFlags & Poly::kRecolorFaceDiagrams, 0u);
    const DiagramOutline& outline = type->mOutline;
    ASSERT_EQ(outline.mOwnerKind, kOwnerKindFaces);
    ASSERT_EQ(outline.mLoopTypeCount, 2);
    ASSERT_EQ(outline.mPointCount, 10);
    ASSERT_NE(face->mLoopTypes.mLoopTypes, nullptr);
    const int points = SoleOwnerType(outline, face->mLoopTypes, face, 1);
    const int centre = SoleOwnerType(outline, face->mLoopTypes, face, 2);
    ASSERT_GE(points, 0);
    ASSERT_GE(centre, 0);
    EXPECT_EQ(outline.mLoopTypeTriangles[points].mCount, 15);  // five triangles
    EXPECT_EQ(outline.mLoopTypeTriangles[centre].mCount, 9);   // the pentagon in three

    // The neighbours of a vertex lie on a regular pentagon of side 2: the pentagram's circumradius
    // is 1 / sin 36 degrees, the inner pentagon's that over phi squared.
    const double R = 1.0 / std::sin(kPi / 5.0);
    const double r = R * (3.0 - std::sqrt(5.0)) / 2.0;
    const double centreArea = 2.5 * r * r * std::sin(2.0 * kPi / 5.0);
    const double starArea = 5.0 * R * r * std::sin(kPi / 5.0);
    EXPECT_NEAR(OutlineTypeArea(outline, centre), centreArea, 1e-12);
    EXPECT_NEAR(OutlineTypeArea(outline, points), starArea - centreArea, 1e-12);
    // Area-consistent with the winding numbers: the pentagram's own signed area.
    EXPECT_NEAR(OutlineTypeArea(outline, points) + 2.0 * OutlineTypeArea(outline, centre),
                2.5 * R * R * std::sin(4.0 * kPi / 5.0), 1e-12);
    for (int i = 0; i < outline.mPointCount; ++i)
    {
        const double d = std::hypot(outline.mPoints[i].x, outline.mPoints[i].y);
        EXPECT_TRUE(std::fabs(d - R) < 1e-12 || std::fabs(d - r) < 1e-12) << "point " << i << " at " << d;
    }

    // Every other face of the type gets the same classes, owned by itself.
    int others = 0;
    for (FaceVert* f = face->mNextOfType; f; f = f->mNextOfType, ++others)
    {
        ASSERT_NE(f->mLoopTypes.mLoopTypes, nullptr);
        EXPECT_EQ(CountOf(f->mLoopTypes.mLoopTypes[points], f), 1);
        EXPECT_EQ(CountOf(f->mLoopTypes.mLoopTypes[centre], f), 2);
    }
    EXPECT_EQ(others, 11);
}

TEST_F(FaceVertOutlinesTest, CoincidentMembersAreFedWithTheirOwnTurn)
{
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed member" : "member the same way");
        Poly poly;
        BuildPoly(poly, CubeSpec(), false);
        Face* face = static_cast<Face*>(poly.mFaces.mFirst);
        // A second face on the same corners, in the first one's coincidence ring.
        Face* twin = new Face(&poly, nullptr, face->mNumSides);
        for (int i = 0; i < face->mNumSides; ++i)
            twin->mNeighbours[i] = face->mNeighbours[i];
        twin->mZAxis = face->mZAxis;
        twin->mCentre = face->mCentre;
        twin->mPoint = face->mPoint;
        if (reversed)
            twin->mFlags |= FaceVert::kReversed;
        face->mNextCoplanar = twin;
        twin->mNextCoplanar = face;
        SetAllFrames(poly);
        AddFaceType(poly, false, {face}, 1);

        face->BuildDrawLoops();
        const DiagramOutline& outline = face->mFaceType->mOutline;
        ASSERT_EQ(outline.mLoopTypeCount, 1);
        const LoopType& square = face->mLoopTypes.mLoopTypes[0];
        EXPECT_EQ(square.mOwnerCount, 2);
        EXPECT_EQ(CountOf(square, face), 1);
        EXPECT_EQ(CountOf(square, twin), reversed ? -1 : 1);
        EXPECT_NEAR(OutlineTypeArea(outline, 0), 4.0, 1e-12);
    }
}

TEST_F(FaceVertOutlinesTest, ElementAtTheCentreOrTypeWithACoplanarMasterBuildsNoOutline)
{
    struct Case
    {
        const char* name;
        bool inf;
        bool coplanarMaster;
    };
    const Case kCases[] = {{"flagged Inf", true, false}, {"coplanar master", false, true}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Poly poly;
        BuildPoly(poly, CubeSpec(), false);
        SetAllFrames(poly);
        FaceVert* face = poly.mFaces.mFirst;
        FaceType* type = AddFaceType(poly, false, {face}, 1);
        FaceType* master = AddFaceType(poly, false, {poly.mFaces.mFirst->mNext}, 2);
        if (c.inf)
            face->mFlags |= FaceVert::kInf;
        if (c.coplanarMaster)
            type->mCoplanarSource = master;
        // What an earlier build left in the clipped outline.
        type->MorphOutline().mOwnerKind = kOwnerKindFaces;
        type->MorphOutline().mLoopTypeCount = 2;

        face->BuildDrawLoops();
        face->BuildMorphLoops(1.0, 2.0);
        EXPECT_EQ(face->mLoopTypes.mLoopTypes, nullptr);
        EXPECT_EQ(face->mMorphLoopTypes.mLoopTypes, nullptr);
        EXPECT_FALSE(type->HasDrawDiagram());
        EXPECT_TRUE(type->mOutline.IsEmpty());
        EXPECT_TRUE(type->GetMorphOutline().IsEmpty());  // reset before returning
        EXPECT_EQ(poly.mFlags & (Poly::kRecolorFaceDiagrams | Poly::kRecolorMorphDiagrams), 0u);
        if (c.inf)
        {
            EXPECT_EQ(face->BuildMorphRing(1.0, 2.0), nullptr);
        }
    }
}

// The cube (+-1, +-1, +-1) clipped by its dual octahedron |x| + |y| + |z| <= b: on the face x = a
// at scale a, the part with |y| + |z| <= b - a: a diamond while it fits inside the face, an octagon
// while it cuts the face's corners off.
TEST_F(FaceVertOutlinesTest, CubeFaceClippedByTheScaledDualOctahedron)
{
    struct Case
    {
        const char* name;
        double a, b;
        double area;  // 0: nothing of the dual cuts the face
        int corners;
    };
    const Case kCases[] = {
        {"octahedron touches the face", 1.0, 1.0, 0.0, 0},
        {"diamond inside the face", 1.0, 1.5, 0.5, 4},
        {"octahedron cuts the corners off", 1.0, 2.5, 3.5, 8},
        {"octahedron holds the face", 1.0, 3.5, 4.0, 4},
        {"cube enlarged", 2.0, 3.5, 4.5, 4},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Poly poly;
        BuildPoly(poly, CubeSpec(), false);
        SetAllFrames(poly);
        FaceVert* face = poly.GetNthFace(4);  // the face x = 1
        ASSERT_TRUE(Vec3Equal(face->mZAxis, Vec3D{1, 0, 0}, 1e-15));
        FaceType* type = AddFaceType(poly, false, {face}, 1);

        face->BuildMorphLoops(c.a, c.b);
        EXPECT_NE(poly.mFlags & Poly::kRecolorMorphDiagrams, 0u);
        EXPECT_EQ(face->mLoopTypes.mLoopTypes, nullptr);
        RingVert* ring = face->BuildMorphRing(c.a, c.b);
        if (c.area == 0.0)
        {
            EXPECT_TRUE(type->GetMorphOutline().IsEmpty());
            EXPECT_EQ(face->mMorphLoopTypes.mLoopTypes, nullptr);
            EXPECT_EQ(ring, nullptr);
            continue;
        }
        const DiagramOutline& outline = type->GetMorphOutline();
        ASSERT_EQ(outline.mLoopTypeCount, 1);
        ASSERT_NE(face->mMorphLoopTypes.mLoopTypes, nullptr);
        EXPECT_EQ(CountOf(face->mMorphLoopTypes.mLoopTypes[0], face), 1);
        EXPECT_NEAR(OutlineTypeArea(outline, 0), c.area, 1e-12);

        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(RingCount(ring), c.corners);
        EXPECT_NEAR(RingArea(ring), c.area, 1e-12);
        const RingVert* v = ring;
        do
        {
            EXPECT_NEAR(v->pos.x, c.a, 1e-12);
            const double extent = std::fabs(v->pos.y) + std::fabs(v->pos.z);
            EXPECT_NEAR(extent, std::min(c.b - c.a, 2.0 * c.a), 1e-12);
            v = v->next;
        } while (v != ring);
        FreeRing(ring);
    }
}
}  // namespace
TEST_F(FaceVertOutlinesTest, MeasuresAndDiagramsTakenInListOrderAreThoseTakenInTheTypesOrder)
{
    // The analysis measures the types and builds their diagrams in the order of the element list
    // where it can, on several threads for a big side; the plain way goes type by type on one
    // thread. The faces' solid angles come from the pass that finds the centroids, and are found
    // again for a face the parts' walk turned round. The hulls have a type per element (a pair of
    // them with the centre as symmetry), in an order of the types far from that of the list; the
    // star polyhedra have faces that cross and share planes, and the hemipolyhedra faces through
    // the centre.
    struct Case
    {
        std::string name;
        std::unique_ptr<SimplePoly> model;
        bool inListOrder;  // every type of both sides is reached through the list
    };
    std::vector<Case> cases;
    cases.push_back({"hull of 700 sphere points", MakeModel(ConvexSolid(SpherePoints(700, 1.0, 5))), true});
    std::vector<Vec3D> paired = SpherePoints(350, 1.0, 9);
    for (size_t i = 0, n = paired.size(); i < n; ++i)
        paired.push_back(Vec3D{-paired[i].x, -paired[i].y, -paired[i].z});
    cases.push_back({"hull of 350 points and their opposites", MakeModel(ConvexSolid(paired)), true});
    for (StarPolyhedron& star : StarPolyhedra())
        cases.push_back({star.name, MakeModel(star.solid), false});
    for (HemiPolyhedron& hemi : HemiPolyhedra())
        cases.push_back({hemi.name, MakeModel(hemi.solid), false});
    ScopedScriptedServices scripted;
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Poly poly;
        ASSERT_TRUE(c.model && CreatePoly(c.model.get(), &poly, false, true));
        for (const bool dual : {false, true})
        {
            SCOPED_TRACE(dual ? "vertices" : "faces");
            PolySide& side = poly.GetSide(dual);
            const ElemList& list = dual ? static_cast<const ElemList&>(poly.mVerts) : poly.mFaces;
            const TypeMembers members(list, side.mFirstFaceType);
            if (c.inListOrder)
            {
                const size_t count = size_t(side.GetNumFaceTypes());
                EXPECT_GE(count, 300u);
                EXPECT_EQ(members.FirstFacesInListOrder(side.mFirstFaceType, count, true).size(), count);
            }
            // The analysis measures only the faces' solid angles: the vertices' are measured here
            // as it would, through the table.
            if (dual)
                side.SetFaceTurnings(nullptr, &members);
            const TypeResults made = ResultsOf(side);
            side.SetFaceTurnings();
            side.CreateFaceDiagrams();
            const TypeResults again = ResultsOf(side);
            ASSERT_EQ(made.solidAngles.size(), again.solidAngles.size());
            for (size_t t = 0; t < made.solidAngles.size(); ++t)
            {
                SCOPED_TRACE(t);
                // Bit for bit: the same arithmetic on the same type, whatever the order.
                EXPECT_EQ(made.solidAngles[t], again.solidAngles[t]);
                EXPECT_EQ(made.points[t], again.points[t]);
                EXPECT_EQ(made.triangles[t], again.triangles[t]);
                EXPECT_EQ(made.owners[t], again.owners[t]);
            }
        }
    }
    EXPECT_TRUE(scripted.services.calls.empty());
}


// Across the z axis the tops of a star of 80 bars, every second one shorter, share a plane: a ring
// of 80 rectangles of two types crossing pairwise, which the dual clips to a diagram of tens of
// thousands of pieces, seconds that a frame can neither show progress for nor cancel. A frame leaves it for after it, and each frame until
// then asks again; once made, the frames at that fraction draw it as made, without building it
// again (the last type is a coplanar copy, whose outline stays empty) or asking. Each build takes
// the morph's pools afresh, so an animation through many fractions does not grow them.
TEST_F(FaceVertOutlinesTest, ATruncationMorphTooBigForAFrameIsMadeAfterItOnceForEachFraction)
{
    RecordingShell shell;
    ScopedShell scopedShell(&shell);
    FacedSolid bars = BarStar(80);
    for (size_t v = 8; v < bars.verts.size(); v += 16)
        for (size_t k = v; k < v + 8; ++k)
            bars.verts[k] = Vec3D{0.8 * bars.verts[k].x, 0.8 * bars.verts[k].y, bars.verts[k].z};
    Poly star;
    std::unique_ptr<SimplePoly> model = MakeModel(bars);
    ASSERT_TRUE(CreatePoly(model.get(), &star, false, false));
    const FaceType* last = star.GetSide(false).mFirstFaceType;
    while (last && last->mNextFaceType)
        last = last->mNextFaceType;
    ASSERT_TRUE(last && last->mCoplanarSource);
    const auto draw = [&](double t, bool inFrame) { return DrawTruncationMorph(star, t, inFrame); };
    const double t = 0.3;

    EXPECT_EQ(draw(t, true), 0);
    EXPECT_EQ(draw(t, true), 0);
    EXPECT_EQ(star.mTruncationMorphAsked, t);
    EXPECT_EQ(shell.Count("RequestDerivedBuild"), 2);
    EXPECT_FALSE(last->IsMorphBuilt());

    ASSERT_TRUE(star.BuildTruncationMorphLoops(t));
    EXPECT_EQ(star.mTruncationMorphAsked, Poly::kNoMorphRatio);
    // The tops' ring, of which the last type is the copy.
    const FaceType* ring = last->mCoplanarSource;
    EXPECT_GT(ring->GetMorphOutline().mLoopTypeCount, 100);
    const int drawn = draw(t, true);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(draw(t, true), drawn);
    EXPECT_EQ(shell.Count("RequestDerivedBuild"), 2);
    // Made outside a frame at once, the same drawing.
    ForgetTruncationMorph(star);
    EXPECT_EQ(draw(t, false), drawn);

    const auto chunks = [&star] {
        const DiagramWorkPools& pools = star.mDiagramWorkPools[1];
        return pools.mLoopTypes.NumChunks() + pools.mTriangles.NumChunks() + pools.mOwners.NumChunks() +
               pools.mPoints3D.NumChunks() + pools.mPoints2D.NumChunks() + pools.mIndices.NumChunks();
    };
    for (const double other : {0.4, 0.3})
        ASSERT_TRUE(star.BuildTruncationMorphLoops(other));
    const int afterOneRound = chunks();
    for (int round = 0; round < 2; ++round)
        for (const double other : {0.4, 0.3})
            ASSERT_TRUE(star.BuildTruncationMorphLoops(other));
    EXPECT_EQ(chunks(), afterOneRound);
}

// A model without symmetry has a type for every face and vertex, each clipped to a few pieces:
// thousands of them take a frame as long as one big diagram, and the frame leaves them as well.
TEST_F(FaceVertOutlinesTest, ATruncationMorphOfManySmallTypesIsLeftByTheFrameToo)
{
    RecordingShell shell;
    ScopedShell scopedShell(&shell);
    Poly hull;
    std::unique_ptr<SimplePoly> model = MakeModel(ConvexSolid(SpherePoints(2000, 1.0, 11)));
    ASSERT_TRUE(CreatePoly(model.get(), &hull, false, false));
    ASSERT_GT(hull.GetSide(false).GetNumFaceTypes(), 3000);
    const auto draw = [&](double t, bool inFrame) { return DrawTruncationMorph(hull, t, inFrame); };
    const double t = 0.3;
    EXPECT_EQ(draw(t, true), 0);
    EXPECT_EQ(hull.mTruncationMorphAsked, t);
    EXPECT_EQ(shell.Count("RequestDerivedBuild"), 1);

    ASSERT_TRUE(hull.BuildTruncationMorphLoops(t));
    const int drawn = draw(t, true);
    EXPECT_GT(drawn, hull.mFaces.mCount);
    EXPECT_EQ(shell.Count("RequestDerivedBuild"), 1);
    ForgetTruncationMorph(hull);
    EXPECT_EQ(draw(t, false), drawn);
}

}  // namespace face_vert_outlines_test
