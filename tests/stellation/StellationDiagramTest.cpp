/*
 * Builds stellation diagrams for whole models and for hand-made face types, then checks them as
 * plane geometry and as linked structures. Most tests turn a vertex configuration into a model,
 * take the Stellation of one side, run BuildDiagrams on it and pass its types to the shared
 * checks. The scripted services are set up before the model, so message boxes and progress can be
 * read back as records. Other tests move face planes, set the clock or wire a diagram by hand to
 * reach parallel planes, cancelled builds and faces through the centre.
 */
#include "DiagramChecks.h"

#include "model/FaceTypePreparation.h"
#include "stellation/DiagramFacets.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <random>

namespace stellation_diagram_test
{
namespace
{
struct ModelCase
{
    const char* name;
    const char* config;
    bool dual;  // the vertex side: the dual's face stellation
};

Stellation* SideOf(BuiltModel& model, bool dual)
{
    return dual ? GetVertStellation(model.poly) : GetFaceStellation(model.poly);
}

// Walks the facet list to its null end, so a diagram without facets counts as 0.
int CountFacets(const FaceType* type)
{
    int n = 0;
    for (const StellationFacet* f = GetStellationDiagram(type)->mFacets; f; f = f->next)
        ++n;
    return n;
}

// Shared by the tests that install FakeClock and never reset, so time only moves forward from one
// test to the next. The first reading is 10000, the second 20000.
int64_t gFakeNow = 0;
int64_t FakeClock()
{
    return gFakeNow += 10000;  // every step late enough to show the window and pump it
}
}  // namespace

TEST(StellationDiagram, EveryDiagramIsAPlanarSubdivisionGroupedIntoSymmetricFacets)
{
    const ModelCase kModels[] = {
        {"tetrahedron", "3.3.3", false},
        {"cube", "4.4.4", false},
        {"octahedron", "3.3.3.3", false},
        {"dodecahedron", "5.5.5", false},
        {"icosahedron", "3.3.3.3.3", false},
        {"truncated tetrahedron", "3.6.6", false},
        {"cuboctahedron", "3.4.3.4", false},
        {"truncated cube", "3.8.8", false},
        {"truncated octahedron", "4.6.6", false},
        {"rhombicuboctahedron", "3.4.4.4", false},
        {"truncated cuboctahedron", "4.6.8", false},
        {"snub cube", "3.3.3.3.4", false},
        {"icosidodecahedron", "3.5.3.5", false},
        {"truncated dodecahedron", "3.10.10", false},
        {"truncated icosahedron", "5.6.6", false},
        {"rhombicosidodecahedron", "3.4.5.4", false},
        {"truncated icosidodecahedron", "4.6.10", false},
        {"snub dodecahedron", "3.3.3.3.5", false},
        {"rhombic triacontahedron", "3.5.3.5", true},
        {"small stellated dodecahedron", "5/2.5/2.5/2.5/2.5/2", false},
        {"great icosahedron", "(3.3.3.3.3)/2", false},
        {"great dodecahedron", "(5.5.5.5.5)/2", false},
        {"tetrahemihexahedron", "3.4.3/2.4", false},
        {"octahemioctahedron", "3.6.3/2.6", false},
        {"cubohemioctahedron", "4.6.4/3.6", false},
        {"great snub dodecicosidodecahedron", "5/2.3.3.3.3.3", false},
    };
    // Scripted services and model are made afresh for each row, so an error recorded for one model
    // can't be mistaken for another's.
    for (const ModelCase& c : kModels)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        auto model = BuildModel(c.config);
        ASSERT_NE(model, nullptr);
        Stellation* st = SideOf(*model, c.dual);
        // Fatal on failure, because the checks below walk regions, edges and facets that a stopped
        // build may not have made. The recorded errors are printed with the failure.
        ASSERT_TRUE(BuildDiagrams(st)) << InternalErrors(scripted.services);
        EXPECT_EQ(InternalErrors(scripted.services), "");
        for (const FaceType* t : PlaneTypes(st))
        {
            SCOPED_TRACE("type " + std::to_string(t->mIndex));
            const DiagramCounts counts = CheckPlanarSubdivision(t);
            // Euler's formula for a connected plane figure with the unbounded outside left out.
            // The octahedron's diagram is a triangle cut by its three midlines: 6 vertices, 9
            // segments and 4 regions, and 6 - 9 + 4 = 1. A stray vertex, a segment counted twice
            // or a second loose piece would change the sum.
            EXPECT_EQ(counts.verts - counts.segments + counts.regions, 1);
            EXPECT_GE(counts.regions, 1);
            CheckFacets(t);
        }
        // A coplanar copy lends its source's diagram.
        for (const FaceType* t = st->mSide.mFirstFaceType; t; t = t->mNextFaceType)
            if (t->mCoplanarSource)
            {
                // Pointers are compared, not contents: both diagrams must show the very same
                // lists, so equal copies would fail. This loop follows the side's whole type list
                // to reach the types that have a source.
                EXPECT_EQ(GetStellationDiagram(t)->mFacets, GetStellationDiagram(t->mCoplanarSource)->mFacets);
                EXPECT_EQ(GetStellationDiagram(t)->mLineEqns, GetStellationDiagram(t->mCoplanarSource)->mLineEqns);
            }
    }
}

// The line counts follow from the number of planes, less the face's own and its parallel opposite:
// the icosahedron has 20 - 2 = 18, the cube 6 - 2 = 4. A tetrahedron has no parallel faces, so it
// keeps 4 - 1 = 3.
TEST(StellationDiagram, PlatonicDiagramsHaveALineForEveryPlaneNotParallelToTheFace)
{
    const struct
    {
        const char* name;
        const char* config;
        int lines;
        int regions;  // the bounded regions of the published diagrams
    } kCases[] = {{"tetrahedron", "3.3.3", 3, 1},
                  {"cube", "4.4.4", 4, 1},
                  {"octahedron", "3.3.3.3", 6, 4},
                  {"dodecahedron", "5.5.5", 10, 16},
                  {"icosahedron", "3.3.3.3.3", 18, 67}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        auto model = BuildModel(c.config);
        ASSERT_NE(model, nullptr);
        Stellation* st = GetFaceStellation(model->poly);
        ASSERT_TRUE(BuildDiagrams(st));
        const std::vector<FaceType*> types = PlaneTypes(st);
        // All faces of a Platonic solid are equivalent, so they must fall into one type. The check
        // is fatal because types[0] is read right after it.
        ASSERT_EQ(types.size(), 1u);
        EXPECT_EQ(GetStellationDiagram(types[0])->GetNumLines(), c.lines);
        EXPECT_EQ(GetStellationDiagram(types[0])->mNumRegions, c.regions);
        // Every line is made by a face of the model, one face per line.
        std::set<const FaceVert*> makers;
        for (const StellationLine* l = GetStellationDiagram(types[0])->mLineEqns; l; l = l->mNext)
        {
            // The two face pointers of a line differ only when several planes meet in it. Here a
            // single plane makes each line, so both name the same face.
            EXPECT_EQ(l->mFace, l->mFace2);
            // insert reports false for a face that is already in the set, which would mean that
            // one plane had made two lines.
            EXPECT_TRUE(makers.insert(l->mFace).second);
        }
        EXPECT_FALSE(types[0]->mFlags & kFaceTypeDuplicateLine);
    }
}

// Four regions fall into two facets: the central triangle alone, and the three outer triangles
// that the face's 3-fold symmetry carries into one another. The counts are asserted first because
// the code below relies on a second facet in the list.
TEST(StellationDiagram, OctahedronDiagramIsTheFaceAndTheTrianglesThatMakeTheStellaOctangula)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetFaceStellation(model->poly);
    ASSERT_TRUE(BuildDiagrams(st));
    const FaceType* type = PlaneTypes(st).at(0);
    ASSERT_EQ(GetStellationDiagram(type)->mNumRegions, 4);
    ASSERT_EQ(CountFacets(type), 2);

    // The central facet is the face itself: its corners in the face's frame.
    const StellationFacet* central = GetStellationDiagram(type)->mFacets;
    EXPECT_EQ(central->mRing, 0);
    EXPECT_EQ(central->mRegions[0], GetStellationDiagram(type)->mInnermostRegion);
    // The centre of rotation lies inside this region, so turning the face gives no further copies
    // and the other two slots stay empty.
    EXPECT_EQ(central->mRegions[1], nullptr);
    EXPECT_EQ(central->mRegions[2], nullptr);
    std::vector<Vec2D> corners;
    const FaceVert* face = type->mFirstFace;
    // The expected corners come from the model's own vertices, not from the diagram. In the face's
    // frame they lie in the plane z = 0, so x and y are enough.
    const Transform3D toFace = face->GetWorldToLocal(false);
    for (int i = 0; i < face->mNumSides; ++i)
    {
        Vec3D p;
        toFace.Apply(p, face->mNeighbours[i]->mPoint);
        corners.push_back(Vec2D{p.x, p.y});
    }
    EXPECT_TRUE(SamePointSet(RegionPoints(central->mRegions[0]), corners));

    // The other: three triangles, each a corner of the face beyond one of its edges, together with
    // the face the large triangle of the stella octangula (twice the face, turned half round).
    const StellationFacet* outer = central->next;
    EXPECT_EQ(outer->mRing, 1);
    // The frame's origin is the middle of the face, so its corners a, b, c add up to zero. Scaling
    // by -2 doubles the triangle and turns it half round: the middle of -2b and -2c is -(b + c) =
    // a, which puts each corner of the face on the middle of a side of the large triangle.
    std::vector<Vec2D> big;
    for (const Vec2D& p : corners)
        big.push_back(Vec2D{-2.0 * p.x, -2.0 * p.y});
    for (const StellationRegion* r : outer->mRegions)
    {
        ASSERT_NE(r, nullptr);
        const std::vector<Vec2D> points = RegionPoints(r);
        ASSERT_EQ(points.size(), 3u);
        int onBig = 0;
        // The alternatives are joined with ||, so a point adds at most 1. Each outer triangle has
        // one corner of the large triangle and two corners of the face, hence a total of exactly
        // 1.
        for (const Vec2D& p : points)
            onBig += SamePointSet({p}, {big[0]}) || SamePointSet({p}, {big[1]}) || SamePointSet({p}, {big[2]});
        EXPECT_EQ(onBig, 1);
    }
}

// The model's analysis makes its face types without its Stellations, which come when first asked
// for: made late they keep those types and give each its diagram; the next analysis clears what the
// same Stellation built on the old types.
TEST(StellationDiagram, StellationsMadeAfterTheAnalysisServeItsTypesUntilTheNext)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.3.3.3");
    ASSERT_TRUE(model);
    Poly& poly = model->poly;
    // Must be read before the first GetFaceStellation call, which is what makes the state.
    EXPECT_EQ(poly.mStellationState, nullptr);
    Stellation* faces = GetFaceStellation(poly);
    ASSERT_EQ(faces->GetNumFaceTypes(), 1);
    EXPECT_EQ(GetVertStellation(poly)->GetNumFaceTypes(), 1);
    FaceType* type = faces->GetFaceType(0);
    EXPECT_EQ(GetStellationOf(type), faces);
    ASSERT_NE(GetStellationDiagram(type), nullptr);
    EXPECT_EQ(GetStellationDiagram(type)->mType, type);
    ASSERT_TRUE(BuildDiagrams(faces));
    EXPECT_GT(faces->GetNumDiagramLines(), 0);
    // Set by hand so that the check after the next analysis can see it being cleared.
    faces->mBuildDeclined = true;

    // Runs the analysis again on the same Poly. The old type pointer is not used after this call;
    // the type is fetched again through the Stellation, which keeps its address while its contents
    // are replaced.
    ASSERT_TRUE(poly.SetFaceTypes(nullptr, false, false, nullptr));
    EXPECT_EQ(GetFaceStellation(poly), faces);
    EXPECT_FALSE(faces->mBuildDeclined);
    EXPECT_TRUE(faces->mDiagrams.empty());
    ASSERT_EQ(faces->GetNumFaceTypes(), 1);
    // The new type has a diagram object, but it stays without lines until BuildDiagrams runs
    // again.
    EXPECT_EQ(GetStellationDiagram(faces->GetFaceType(0))->mLineEqns, nullptr);
}

TEST(StellationDiagram, LinksAndCoincidenceRingsAreGeometry)
{
    const ModelCase kModels[] = {
        {"icosahedron", "3.3.3.3.3", false},
        {"dodecahedron", "5.5.5", false},
        {"rhombic triacontahedron", "3.5.3.5", true},
        {"snub cube", "3.3.3.3.4", false},
        {"octahemioctahedron", "3.6.3/2.6", false},
        {"tetrahemihexahedron", "3.4.3/2.4", false},
    };
    for (const ModelCase& c : kModels)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        auto model = BuildModel(c.config);
        ASSERT_NE(model, nullptr);
        Stellation* st = SideOf(*model, c.dual);
        ASSERT_TRUE(BuildDiagrams(st)) << InternalErrors(scripted.services);
        for (const FaceType* t : PlaneTypes(st))
        {
            SCOPED_TRACE("type " + std::to_string(t->mIndex));
            // Needs the finished build of the whole side, since the links join lines that belong
            // to different face types.
            CheckLinks(t);
            // A line's neighbours are lines of the types of the faces that make it.
            for (const StellationLine* l = GetStellationDiagram(t)->mLineEqns; l; l = l->mNext)
            {
                ASSERT_NE(l->mOuterNeighbour, nullptr);
                EXPECT_EQ(l->mOuterNeighbour->mFaceType, l->mFace->mFaceType);
                EXPECT_EQ(l->mInnerNeighbour->mFaceType, l->mFace2->mFaceType);
            }
        }
        // Called once per side, after the loop over its types, because it is given the whole
        // Stellation and the group and not a single type.
        CheckCoincidenceRings(st, *model->poly.mGroup);
    }
}

TEST(StellationDiagram, LinesInAMirrorPlaneAreMarked)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.3.3.3.3");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetFaceStellation(model->poly);
    ASSERT_TRUE(BuildDiagrams(st));
    const FaceType* type = PlaneTypes(st).at(0);
    const SymGroup& group = *model->poly.mGroup;
    int marked = 0;
    for (const StellationLine* l = GetStellationDiagram(type)->mLineEqns; l; l = l->mNext)
    {
        // In space the line is where the two planes meet: in a mirror plane when some mirror holds
        // a point of it and its direction.
        const Vec3D a = InSpace(type->mFirstFace, l->mFirstEdge->mStart->mPos);
        bool inMirror = false;
        // The mirrors pass through the origin, so a zero dot product with the mirror's normal puts
        // a point in its plane. Both tests are needed: a line that merely crosses the mirror at
        // this point passes the first, and a line parallel to the mirror passes the second.
        for (int m = 0; m < group.mMirrors.count; ++m)
            inMirror = inMirror || (std::fabs(Vec3Dot(group.mMirrors[m].mDir, a)) < 1e-9 &&
                                    std::fabs(Vec3Dot(group.mMirrors[m].mDir, l->mDir)) < 1e-9);
        // Compares in both directions, so a mark that is missing and a mark too many both fail.
        EXPECT_EQ((l->mFlags & kLineInMirrorPlane) != 0, inMirror);
        marked += inMirror;
    }
    // The lines through the face's edges among them, never every line.
    EXPECT_GE(marked, 3);
    EXPECT_LT(marked, GetStellationDiagram(type)->GetNumLines());
}

// Builds two face types that are mirror images and checks that their facet lists run in the same
// order. The set-up order matters: types first, then the group, then each type's rotation order
// and axes, then the reflectivity check that pairs the types, and only then the diagrams.
TEST(StellationDiagram, MirrorImageTypesNumberTheirFacetsInStep)
{
    ScopedScriptedServices scripted;
    Poly poly;
    BuildPoly(poly, ConvexSpec(RhombicBipyramidPoints()), false);
    std::vector<FaceType*> types = MakeTypesBy(poly, false, [](const FaceVert* f) {
        // The sign of the product tells the two kinds apart. Reflecting in a coordinate plane
        // flips one factor and so swaps the kinds, while a half turn about a coordinate axis flips
        // two and keeps them.
        return f->mCentroid.x * f->mCentroid.y * f->mCentroid.z > 0.0 ? 1 : 2;
    });
    MakeTypesBy(poly, true, [](const FaceVert* v) { return Vec3MaxAxis(v->mPoint); });
    SetGroup(poly, SymGroup::kDihedral, 2, true);
    for (FaceType* t : types)
    {
        t->EstimateRotOrder();
        SetRotSymAndReorientAxes(t, poly.mGroup.get());
    }
    // A loop of its own, so that both types already have their final axes when either is checked.
    for (FaceType* t : types)
        CheckReflectivity(t);
    FaceType* earlier = types[0];
    FaceType* later = types[1];
    ASSERT_EQ(later->mMirrorFace, earlier);
    ASSERT_TRUE(later->HasEarlierMirror());

    Stellation* st = GetFaceStellation(poly);
    ASSERT_TRUE(BuildDiagrams(st)) << InternalErrors(scripted.services);
    // Equal lengths are asserted because the loop below steps both lists but only tests one of
    // them for the end.
    ASSERT_EQ(CountFacets(earlier), CountFacets(later));
    ASSERT_GT(CountFacets(earlier), 1);
    Mat3 reflection;
    ASSERT_NE(poly.mGroup->GetReflectionMatrix(reflection), nullptr);
    const StellationFacet* mine = GetStellationDiagram(later)->mFacets;
    const StellationFacet* theirs = GetStellationDiagram(earlier)->mFacets;
    for (; theirs; theirs = theirs->next, mine = mine->next)
    {
        SCOPED_TRACE("facet " + std::to_string(theirs->mIndex));
        EXPECT_EQ(mine->mIndex, theirs->mIndex);
        EXPECT_EQ(mine->mRing, theirs->mRing);
        EXPECT_EQ(theirs->mMirror, mine);
        EXPECT_EQ(mine->mMirror, theirs);
        // In space, the reflection of the earlier facet's region lies on a face of the later type,
        // where that face's frame shows the later facet's region.
        std::vector<Vec3D> image;
        // One region stands for the facet here; the rest of each facet is covered by CheckFacets
        // below.
        for (const Vec2D& p : RegionPoints(theirs->mRegions[0]))
        {
            Vec3D q;
            reflection.Transform(q, InSpace(earlier->mFirstFace, p));
            image.push_back(q);
        }
        bool found = false;
        // The reflection may land on any face of the later type, not necessarily its first, so
        // each is tried until one fits.
        for (const FaceVert* f = later->mFirstFace; f && !found; f = f->mNextOfType)
        {
            const Transform3D toFace = f->GetWorldToLocal(false);
            std::vector<Vec2D> inFace;
            bool onPlane = true;
            for (const Vec3D& q : image)
            {
                Vec3D local;
                toFace.Apply(local, q);
                // Without this test a region on a parallel or tilted face could match by its x and
                // y alone. After the transform, a point in the face's plane has z = 0.
                onPlane = onPlane && std::fabs(local.z) < 1e-9;
                inFace.push_back(Vec2D{local.x, local.y});
            }
            found = onPlane && SamePointSet(RegionPoints(mine->mRegions[0]), inFace);
        }
        EXPECT_TRUE(found);
    }
    CheckFacets(earlier);
    CheckFacets(later);
    CheckLinks(earlier);
    CheckLinks(later);
}

TEST(StellationDiagram, HemiFacetsPairUnderTheHalfTurnAboutTheAxisInTheirPlane)
{
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.6.3/2.6");
    ASSERT_NE(model, nullptr);
    Stellation* st = GetFaceStellation(model->poly);
    ASSERT_TRUE(BuildDiagrams(st));
    // A separate step after BuildDiagrams: it needs the finished facets to pair them.
    SetHemiSelfPointers(st);
    EXPECT_EQ(InternalErrors(scripted.services), "");
    int hemiTypes = 0;
    for (const FaceType* t : PlaneTypes(st))
    {
        const bool hemi = (t->mFirstFace->mFlags & FaceVert::kHemi) != 0;
        hemiTypes += hemi;
        for (const StellationFacet* f = GetStellationDiagram(t)->mFacets; f; f = f->next)
        {
            if (!hemi)
            {
                // Only faces whose plane holds the centre get partners. The triangles of this
                // model don't, so theirs stay null.
                EXPECT_EQ(f->mHemiPartner, nullptr);
                continue;
            }
            // The half turn about the 2-fold axis in the hexagon's plane reflects the diagram across
            // the axis line.
            ASSERT_NE(f->mHemiPartner, nullptr);
            // A half turn done twice changes nothing, so the pairing must lead back to the start.
            // A facet that is its own partner satisfies this too.
            EXPECT_EQ(f->mHemiPartner->mHemiPartner, f);
            std::vector<Vec2D> image;
            for (const Vec2D& p : RegionPoints(f->mRegions[0]))
                image.push_back(Reflected(p, t->mHemiDir));
            bool found = false;
            // The image of region 0 need not be the partner's region 0, as it may be any of its
            // rotated copies. Slots can be null and are skipped.
            for (const StellationRegion* r : f->mHemiPartner->mRegions)
                found = found || (r && SamePointSet(RegionPoints(r), image));
            EXPECT_TRUE(found) << "facet " << f->mIndex;
        }
        if (hemi)
        {
            // The axis in the plane is a 2-fold axis of the octahedral group.
            const SymAxis* axis = t->FindHemiAxis();
            ASSERT_NE(axis, nullptr);
            EXPECT_NEAR(std::fabs(Vec3Dot(axis->mDir, t->mFirstFace->mZAxis)), 0.0, 1e-9);
            // The other hexagons' planes pass through the centre too: it is a vertex of the
            // diagram, and the sectors round it pair up across the axis line, none its own partner
            // unless the line runs through it.
            const StellationRegion* innermost = GetStellationDiagram(t)->mInnermostRegion;
            bool centralVertex = false;
            for (const Vec2D& p : RegionPoints(innermost))
                centralVertex = centralVertex || (std::fabs(p.x) < 1e-9 && std::fabs(p.y) < 1e-9);
            EXPECT_TRUE(centralVertex);
        }
    }
    // The hexagons are the one hemi type. The count also proves that the branches for hemi faces
    // were run at all.
    EXPECT_EQ(hemiTypes, 1);
}

TEST(StellationDiagram, PlanesThatEncloseNothingAreReported)
{
    // The top of a cube whose other planes cut it in parallel lines only: strips, nothing bounded.
    const struct
    {
        const char* name;
        std::vector<std::pair<Vec3D, Vec3D>> planes;  // normal and foot of faces 2 to 5
        const char* message;
    } kCases[] = {
        {"parallel lines", {{{1, 0, 0}, {1, 0, 0}}, {{-1, 0, 0}, {-1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, {{-1, 0, 0}, {-3, 0, 0}}},
         "Stellation planes don't enclose any space"},
        {"no line at all", {{{0, 0, 1}, {0, 0, 2}}, {{0, 0, 1}, {0, 0, 3}}, {{0, 0, -1}, {0, 0, -2}}, {{0, 0, 1}, {0, 0, 4}}},
         "Only one big segment"},
    };
    // Each case starts from a cube and gives new planes to faces 2 to 5. In the first they are x =
    // 1, x = -1, x = 2 and x = -3, which cut the top in four parallel lines; in the second all
    // four are parallel to the top and cut it nowhere.
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        ScopedScriptedServices scripted;
        Poly poly;
        BuildPoly(poly, CubeSpec(), false);
        int k = 0;
        std::vector<FaceVert*> faces;
        for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            faces.push_back(f);
        // k trails i by 2, so face 2 takes the first plane of the case and face 5 the last.
        for (size_t i = 2; i < faces.size(); ++i, ++k)
        {
            faces[i]->mZAxis = c.planes[size_t(k)].first;
            faces[i]->mCentre = c.planes[size_t(k)].second;
        }
        // Typing by index gives every face a type of its own, so types[1] holds just the face at
        // index 1.
        std::vector<FaceType*> types = MakeTypesBy(poly, false, [](const FaceVert* f) { return f->mIndex; });
        FaceType* top = types[1];
        // Guards the assumption that this face of the cube is the top; the planes above are chosen
        // for it.
        ASSERT_EQ(top->mFirstFace->mZAxis.z, 1.0);
        {
            // CreateDiagram is called directly here, so the test opens the progress scope itself.
            // The block closes it before the results are read.
            ProgressScope progress;
            EXPECT_FALSE(GetStellationDiagram(top)->CreateDiagram(0, 1));
        }
        const ScriptedServices::Call* call = scripted.services.LastCall("MessageBox");
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->caption, "Internal Error");
        EXPECT_EQ(call->text, c.message);
        // Nothing unbounded is left behind.
        EXPECT_EQ(GetStellationDiagram(top)->mNumRegions, 0);
        EXPECT_EQ(GetStellationDiagram(top)->mFirstRegion, nullptr);
        EXPECT_EQ(GetStellationDiagram(top)->mOuterVerts, nullptr);
        EXPECT_EQ(GetStellationDiagram(top)->mVerts, nullptr);
        EXPECT_EQ(GetStellationDiagram(top)->mLineEqns, nullptr);
    }
}

// The outward plane is x + z = 2 and the inward one x = z; with z = 1 both give x = 1, the same
// line as the upright plane. The three therefore share one line equation, and the line must choose
// which faces to keep.
TEST(StellationDiagram, PlanesThroughOneLineKeepTheNearestOnEitherSide)
{
    // In the top plane z = 1 three planes meet along x = 1: the side x = 1, and two planes tilted
    // 45 degrees either way about that line. The tilted ones lie nearest the top plane, one each
    // way round; the upright one is the third. The faces take the planes in every order.
    const double r = std::sqrt(0.5);
    const std::pair<Vec3D, Vec3D> upright{{1, 0, 0}, {1, 0, 0}};
    const std::pair<Vec3D, Vec3D> outward{{r, 0, r}, {1, 0, 1}};
    const std::pair<Vec3D, Vec3D> inward{{r, 0, -r}, {0, 0, 0}};
    std::vector<std::pair<Vec3D, Vec3D>> planes = {upright, outward, inward};
    // next_permutation runs through every order only when it starts from the sorted one. The z
    // parts of the normals, -r, 0 and r, are all different, so the loop runs 3! = 6 times.
    std::sort(planes.begin(), planes.end(), [](const auto& a, const auto& b) { return a.first.z < b.first.z; });
    do
    {
        ScopedScriptedServices scripted;
        Poly poly;
        BuildPoly(poly, CubeSpec(), false);
        std::vector<FaceVert*> faces;
        for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
            faces.push_back(f);
        // Moved to z = 5, parallel to the top, so this face adds no line and only the three planes
        // under test do.
        faces[2]->mCentre = Vec3D{0, 0, 5};
        faces[2]->mZAxis = Vec3D{0, 0, 1};
        for (int i = 0; i < 3; ++i)
        {
            faces[size_t(3 + i)]->mZAxis = planes[size_t(i)].first;
            faces[size_t(3 + i)]->mCentre = planes[size_t(i)].second;
        }
        std::vector<FaceType*> types = MakeTypesBy(poly, false, [](const FaceVert* f) { return f->mIndex; });
        FaceType* top = types[1];
        ASSERT_TRUE(GetStellationDiagram(top)->CreateLines());
        ASSERT_EQ(GetStellationDiagram(top)->GetNumLines(), 1);
        const StellationLine* line = GetStellationDiagram(top)->mLineEqns;
        EXPECT_TRUE(top->mFlags & kFaceTypeDuplicateLine);
        // A missing face gives a zero vector, so the comparison below fails instead of reading
        // through null.
        auto plane = [&](const FaceVert* f) { return f ? f->mZAxis : Vec3D{}; };
        // A set, because either of the two tilted planes may be the first face. The values are
        // copies of r and -r, so exact comparison holds; had the same plane been kept twice, the
        // set would have one element and differ.
        const std::set<double> kept = {plane(line->mFace).z, plane(line->mFace2).z};
        EXPECT_EQ(kept, (std::set<double>{r, -r}));
        ASSERT_NE(line->mFace3, nullptr);
        EXPECT_EQ(plane(line->mFace3).z, 0.0);
        // Found by its equation either way round, within 1e-7.
        const double* q = line->mEqn;
        // All three coefficients are negated, which describes the same line, and one is off by
        // 5e-8, inside the tolerance. The next check moves the last coefficient by 2e-7, which is
        // outside it.
        EXPECT_EQ(GetStellationDiagram(top)->FindLine(-q[0], -q[1] + 5e-8, -q[2]), line);
        EXPECT_EQ(GetStellationDiagram(top)->FindLine(q[0], q[1], q[2] + 2e-7), nullptr);
        EXPECT_EQ(GetStellationDiagram(top)->FindLineExact(q[0], q[1], q[2]), line);
        // The exact search does not treat the negated equation as the same line, unlike FindLine.
        EXPECT_EQ(GetStellationDiagram(top)->FindLineExact(-q[0], -q[1], -q[2]), nullptr);
        // Lines exist now: a second call is an error.
        EXPECT_FALSE(GetStellationDiagram(top)->CreateLines());
        EXPECT_EQ(scripted.services.LastCall("MessageBox")->text, "CreateLines: mLineEqns != NULL");
    } while (std::next_permutation(planes.begin(), planes.end(),
                                   [](const auto& a, const auto& b) { return a.first.z < b.first.z; }));
}

// A model that is slightly off may build or may stop, and both are accepted. What counts is that a
// finished diagram still satisfies Euler's formula and that a stopped build has reported an
// internal error from the known set.
TEST(StellationDiagram, SlightlyInaccurateModelsBuildOrStopWithAnInternalError)
{
    const std::set<std::string> kKnown = {
        "InsertLine failed.  Maybe model is not accurate enough?",
        "Couldn't find line in other plane",
        "Stellation failed.  Model is probably either\ntoo complex or not accurate enough.",
        "Other plane says faces don't intersect!",
    };
    // The fixed seed keeps the engine's sequence the same from run to run. One engine serves all
    // 12 combinations, so adding or reordering a config or size changes the numbers that later
    // ones get.
    std::mt19937 random(44);
    for (const char* config : {"3.3.3.3.3", "3.5.3.5", "3.3.3.3.4"})
        for (double size : {1e-9, 3e-8, 1e-7, 1e-6})
        {
            SCOPED_TRACE(std::string(config) + " moved by " + std::to_string(size));
            ScopedScriptedServices scripted;
            auto model = BuildModel(config);
            ASSERT_NE(model, nullptr);
            std::uniform_real_distribution<double> jitter(-size, size);
            for (FaceVert* f = model->poly.mFaces.mFirst; f; f = f->mNext)
            {
                // The faces are moved after the model's types were made, so planes that no longer
                // match exactly still share a type. The z part of the normal isn't moved;
                // normalizing below restores the unit length.
                for (double* v : {&f->mCentre.x, &f->mCentre.y, &f->mCentre.z, &f->mZAxis.x, &f->mZAxis.y})
                    *v += jitter(random);
                Vec3Normalize(f->mZAxis);
            }
            Stellation* st = GetFaceStellation(model->poly);
            if (BuildDiagrams(st))
            {
                for (const FaceType* t : PlaneTypes(st))
                {
                    const DiagramCounts counts = CheckPlanarSubdivision(t);
                    EXPECT_EQ(counts.verts - counts.segments + counts.regions, 1);
                }
            }
            else
            {
                const ScriptedServices::Call* call = scripted.services.LastCall("MessageBox");
                ASSERT_NE(call, nullptr);
                EXPECT_EQ(call->caption, "Internal Error");
            }
            // Runs after a successful build as well, so an unexpected internal error can't hide
            // behind a good result.
            for (const ScriptedServices::Call& call : scripted.services.calls)
            {
                if (call.caption == "Internal Error" && !kKnown.count(call.text))
                {
                    // rfind with position 0 can match only at the start of the text, so this tests
                    // for a prefix. These messages are compared by their beginning instead of in
                    // full.
                    EXPECT_TRUE(call.text.rfind("CreateFacets", 0) == 0 || call.text.rfind("Couldn't find", 0) == 0)
                        << call.text;
                }
            }
            st->Free(false);
        }
}

// Cancels the build at the first pump, then one pump later on each round, until a build finishes
// before its cancel comes. Together the rounds stop the work at every pump on the way.
TEST(StellationDiagram, ProgressNamesTheLineAndACancelLeavesATrimmedDiagram)
{
    const ProgressClock previous = SetProgressClock(FakeClock);
    bool built = false;
    // The limit only keeps the loop from running on. If 400 rounds are not enough, built stays
    // false and the last check fails.
    for (int pump = 0; pump < 400 && !built; ++pump)
    {
        SCOPED_TRACE("cancel at pump " + std::to_string(pump));
        ScopedScriptedServices scripted;
        scripted.services.cancelAtPump = pump;
        auto model = BuildModel("3.3.3.3.3");
        ASSERT_NE(model, nullptr);
        scripted.services.Clear();
        scripted.services.progressUpdates.clear();
        Stellation* st = GetFaceStellation(model->poly);
        built = BuildDiagrams(st);
        // A cancelled build must close its progress as a finished one does, or the next would
        // start inside it.
        EXPECT_FALSE(InProgress());
        if (built)
            break;
        // A cancel is not an error, so nothing may have been reported as one.
        EXPECT_EQ(InternalErrors(scripted.services), "");
        for (const FaceType* t : PlaneTypes(st))
        {
            // Whatever stage it stopped at, only the bounded part of a diagram is left.
            EXPECT_EQ(GetStellationDiagram(t)->mOuterVerts, nullptr);
            // A build stopped early may have left no region at all, and then Euler's sum of 1
            // can't be expected.
            if (GetStellationDiagram(t)->mFirstRegion)
            {
                const DiagramCounts counts = CheckPlanarSubdivision(t);
                EXPECT_EQ(counts.verts - counts.segments + counts.regions, 1);
            }
        }
        st->Free(false);
    }
    SetProgressClock(previous);
    EXPECT_TRUE(built);
}

TEST(StellationDiagram, ProgressTextsOfTheStages)
{
    const ProgressClock previous = SetProgressClock(FakeClock);
    ScopedScriptedServices scripted;
    auto model = BuildModel("3.3.3.3.3");
    ASSERT_NE(model, nullptr);
    // Drops the updates recorded while the model was built, so the captions below belong to
    // BuildDiagrams alone.
    scripted.services.progressUpdates.clear();
    ASSERT_TRUE(BuildDiagrams(GetFaceStellation(model->poly)));
    SetProgressClock(previous);
    // A set, since only the presence of each text matters, not its order or how often it was
    // shown.
    std::set<std::string> captions;
    for (const ProgressDisplay& d : scripted.services.progressUpdates)
        if (d.setCaption)
            captions.insert(d.caption);
    // The first stage counts to 22, while linking and joining count to 18, the number of lines the
    // icosahedron's diagram keeps.
    for (const char* text : {"Creating stellation diagram for face type 1 of 1,\nLine 5 of 22.",
                             "Creating stellation diagram for face type 1 of 1,\nLine 22 of 22.",
                             "Linking lines between face types, 1 of 18.", "Linking lines between face types, 18 of 18.",
                             "Creating symmetric facets for face type 1 of 1.",
                             "Joining coincident vertices for face type 1 of 1,\nLine 18 of 18.",
                             "Copying coplanar face type info."})
        EXPECT_TRUE(captions.count(text)) << text;
}

namespace
{
// A face through the centre, flat in z = 0, as the only face of its type, under the octahedral
// group: the 4-fold x axis lies in its plane.
FaceType* CentralFaceType(Poly& poly)
{
    // The cube only supplies a Poly with faces and one type for each. The first face is then given
    // a new plane through the origin, with x, y and z as its own axes, so diagram coordinates
    // equal the x and y of space.
    BuildPoly(poly, CubeSpec(), false);
    std::vector<FaceType*> types = MakeTypesBy(poly, false, [](const FaceVert* f) { return f->mIndex; });
    FaceVert* face = types[0]->mFirstFace;
    face->mFlags |= FaceVert::kHemi;
    face->mCentre = Vec3D{};
    face->mZAxis = Vec3D{0, 0, 1};
    face->mXAxis = Vec3D{1, 0, 0};
    face->mYAxis = Vec3D{0, 1, 0};
    SetGroup(poly, SymGroup::kOctahedral, 1, false);
    return types[0];
}

// The square (-1, -1) .. (1, 1) as a diagram of one region, its facet the type's only one.
void BuildSquareDiagram(FaceType& type)
{
    StellationDiagram& diagram = *GetStellationDiagram(&type);
    SegVert* v[4];
    StellationEdge* in[4];
    StellationEdge* out[4];
    // The corners run counterclockwise, so corner i and corner i + 1, taken modulo 4, are the ends
    // of side i.
    const double xs[4] = {-1, 1, 1, -1}, ys[4] = {-1, -1, 1, 1};
    StellationRegion* region = new StellationRegion;
    ListAppend(region, diagram.mFirstRegion, diagram.mLastRegion);
    diagram.mNumRegions = 1;
    // All four vertices are made before any edge, since side i also uses the vertex after it.
    for (int i = 0; i < 4; ++i)
        v[i] = new SegVert(&type, xs[i], ys[i], diagram.mVerts);
    for (int i = 0; i < 4; ++i)
    {
        // The line is dy * x - dx * y + c = 0, with c chosen so that corner i lies on it. For the
        // bottom side dx = 2 and dy = 0, which gives -2y - 2 = 0, or y = -1.
        const double dx = xs[(i + 1) % 4] - xs[i], dy = ys[(i + 1) % 4] - ys[i];
        StellationLine* line =
            new StellationLine(&type, dy, -dx, -(dy * xs[i] - dx * ys[i]), nullptr, diagram.mLineEqns);
        // Each side has two edges: this one starts at corner i and borders the region, while its
        // twin starts at the other end and has no region, because it faces the outside.
        in[i] = new StellationEdge(region, line, v[i]);
        out[i] = new StellationEdge(nullptr, line, v[(i + 1) % 4]);
        in[i]->mTwin = out[i];
        out[i]->mTwin = in[i];
        v[i]->mEdge = in[i];
    }
    // Linked in a second loop, when all the edges exist. The outer ring runs the other way: out[i]
    // starts at corner i + 1, where out[i + 1] ends, so it follows that edge.
    for (int i = 0; i < 4; ++i)
    {
        in[i]->mNext = in[(i + 1) % 4];
        in[(i + 1) % 4]->mPrev = in[i];
        out[(i + 1) % 4]->mNext = out[i];
        out[i]->mPrev = out[(i + 1) % 4];
    }
    region->mEdge = in[0];
    // The square contains the origin, so its only region is also the innermost.
    diagram.mInnermostRegion = region;
    diagram.mOuterEdge = out[0];
    StellationFacet* facet = new StellationFacet(&type, 0, 0, diagram.mFacets, diagram.mLastFacet);
    facet->SetRegion(0, in[0]);
}
}  // namespace

// Two hand-made diagrams cover the two places the centre can take: inside a region, and on a
// vertex. BuildDiagrams is not called, because the diagrams are filled in directly and only the
// pairing is under test.
TEST(StellationDiagram, HemiPartnersAroundACentralRegionAndACentralVertex)
{
    {
        SCOPED_TRACE("the centre inside the only region: its own partner");
        ScopedScriptedServices scripted;
        Poly poly;
        FaceType* type = CentralFaceType(poly);
        BuildSquareDiagram(*type);
        SetHemiSelfPointers(GetFaceStellation(poly));
        // Reflecting the square across the x axis gives the square again, so the facet must be its
        // own partner.
        EXPECT_EQ(GetStellationDiagram(type)->mFacets->mHemiPartner, GetStellationDiagram(type)->mFacets);
        // The axis may point either way along x, so the sign is dropped.
        EXPECT_NEAR(std::fabs(type->mHemiDir.x), 1.0, 1e-12);
        EXPECT_NEAR(type->mHemiDir.y, 0.0, 1e-12);
        EXPECT_TRUE(scripted.services.calls.empty());
    }
    {
        SCOPED_TRACE("four regions round a vertex at the centre: paired across the axis line");
        ScopedScriptedServices scripted;
        Poly poly;
        FaceType* type = CentralFaceType(poly);
        // The regions are numbered bottom left, bottom right, top left, top right. Reflecting
        // across the x axis swaps bottom and top, so 0 goes with 2 and 1 with 3.
        GridDiagram g = BuildGridDiagram(*type);
        SetHemiSelfPointers(GetFaceStellation(poly));
        const StellationFacet* facets[4];
        for (int i = 0; i < 4; ++i)
            facets[i] = g.regions[size_t(i)]->mFacet;
        // Bottom left with top left, bottom right with top right, both ways.
        EXPECT_EQ(facets[0]->mHemiPartner, facets[2]);
        EXPECT_EQ(facets[2]->mHemiPartner, facets[0]);
        EXPECT_EQ(facets[1]->mHemiPartner, facets[3]);
        EXPECT_EQ(facets[3]->mHemiPartner, facets[1]);
        EXPECT_TRUE(scripted.services.calls.empty());
    }
}
}  // namespace stellation_diagram_test
