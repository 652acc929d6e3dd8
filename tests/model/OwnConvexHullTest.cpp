#include "HullChecks.h"
#include "SolidModels.h"
#include "SolidPoints.h"
#include "SymmetryChecks.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "model/ConvexHull.h"
#include "model/OwnConvexHull.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "support/SavedCoreMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace own_convex_hull_test
{
namespace
{
using E = SimpleElem;

// Each face around v shares the side from v to the next face's neighbour of v: one fan, in order.
bool FanInOrder(const SimpleVert& v)
{
    for (int t = 0; t < v.mNum; ++t)
    {
        const SimpleFace* f = v.GetFace(t);
        const SimpleFace* g = v.GetFace((t + 1) % v.mNum);
        const int p = f->IndexInList(&v, -1), q = g->IndexInList(&v, -1);
        if (p < 0 || q < 0)
            return false;
        const SimpleElem* fPrev = f->mList[(p + f->mNum - 1) % f->mNum];
        const SimpleElem* fNext = f->mList[(p + 1) % f->mNum];
        const SimpleElem* gPrev = g->mList[(q + g->mNum - 1) % g->mNum];
        const SimpleElem* gNext = g->mList[(q + 1) % g->mNum];
        if (fPrev != gNext && fNext != gPrev)
            return false;
    }
    return true;
}

int CountMarked(const SimplePoly& poly)
{
    int n = 0;
    for (int i = 0; i < poly.mNumFaces; ++i)
        n += (poly.mFaces[i].mFlags & E::kHullMark) != 0;
    for (int i = 0; i < poly.mNumVerts; ++i)
        n += (poly.mVerts[i].mFlags & E::kHullMark) != 0;
    return n;
}

std::unique_ptr<SimplePoly> HullOf(const std::vector<Vec3D>& points)
{
    auto source = MakePointPoly(points);
    return CreateConvexHull(source.get(), kHullCornersOnly);
}
}  // namespace

// The hull of a known solid's corners is its own hull: the copy has its faces corner for corner
// and every vertex's faces in one fan, the model is marked as lying wholly on its hull, and the
// search that takes the copy finds the solid's full group.
TEST(OwnConvexHullTest, HullsOfKnownSolidsServeAsTheirOwnAndKeepTheirGroups)
{
    ScopedScriptedServices services;
    struct Case
    {
        KnownSolid solid;
        int order;  // with reflections
    };
    std::vector<Case> cases;
    for (const KnownSolid& solid : PlatonicAndArchimedeanSolids())
    {
        const bool snub = solid.name.rfind("snub", 0) == 0;
        const bool tetrahedral = solid.name == "tetrahedron" || solid.name == "truncated tetrahedron";
        const bool icosahedral = solid.name.find("icos") != std::string::npos ||
                                 solid.name.find("dodec") != std::string::npos;
        const int order = tetrahedral ? 24 : icosahedral ? 120 : 48;
        cases.push_back({solid, snub ? order / 2 : order});
    }
    cases.push_back({Prism(7), 28});
    cases.push_back({Antiprism(9), 36});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.solid.name);
        std::unique_ptr<SimplePoly> model = HullOf(c.solid.points);
        ASSERT_TRUE(model);
        ASSERT_EQ(model->mNumFaces, c.solid.f);
        std::unique_ptr<SimplePoly> hull = OwnConvexHull(*model);
        ASSERT_TRUE(hull);
        ASSERT_EQ(hull->mNumVerts, c.solid.v);
        ASSERT_EQ(hull->mNumFaces, c.solid.f);
        for (int fi = 0; fi < c.solid.f; ++fi)
        {
            ASSERT_EQ(hull->mFaces[fi].mNum, model->mFaces[fi].mNum);
            for (int k = 0; k < hull->mFaces[fi].mNum; ++k)
                EXPECT_EQ(hull->mFaces[fi].GetVert(k)->GetIndex(), model->mFaces[fi].GetVert(k)->GetIndex());
        }
        int corners = 0;
        for (int i = 0; i < c.solid.v; ++i)
        {
            EXPECT_TRUE(FanInOrder(hull->mVerts[i])) << "vertex " << i;
            corners += hull->mVerts[i].mNum;
        }
        EXPECT_EQ(corners, 2 * c.solid.e);
        EXPECT_EQ(CountMarked(*model), c.solid.v + c.solid.f);

        // Served in place: the model's own lists take the fans' order and get their own back.
        std::unique_ptr<SimplePoly> same = HullOf(c.solid.points);
        same->CreateVertexFaceLists(false);
        std::vector<std::vector<const SimpleFace*>> before(size_t(c.solid.v));
        for (int i = 0; i < c.solid.v; ++i)
            for (int k = 0; k < same->mVerts[i].mNum; ++k)
                before[size_t(i)].push_back(same->mVerts[i].GetFace(k));
        std::vector<SimpleElem*> saved;
        EXPECT_FALSE(OwnConvexHull(*same, &saved));
        ASSERT_EQ(int(saved.size()), 2 * c.solid.e);
        EXPECT_EQ(CountMarked(*same), c.solid.v + c.solid.f);
        for (int i = 0; i < c.solid.v; ++i)
        {
            ASSERT_EQ(same->mVerts[i].mNum, hull->mVerts[i].mNum);
            for (int k = 0; k < same->mVerts[i].mNum; ++k)
                EXPECT_EQ(same->mVerts[i].GetFace(k)->GetIndex(), hull->mVerts[i].GetFace(k)->GetIndex());
        }
        RestoreVertFaceLists(*same, saved);
        for (int i = 0; i < c.solid.v; ++i)
            for (int k = 0; k < same->mVerts[i].mNum; ++k)
                EXPECT_EQ(same->mVerts[i].GetFace(k), before[size_t(i)][size_t(k)]);

        bool reflection = false;
        std::unique_ptr<SymGroup> group = HullOf(c.solid.points)->FindSymmetries(reflection);
        ASSERT_TRUE(group);
        EXPECT_EQ(CountOperations(*group, true), c.order);
    }
}

// Points on a sphere close together make a face far smaller than a unit across among big ones:
// the hull of an icosahedron's corners and three points 1e-4 apart about the axis of one of its
// faces, turned off its mirrors. The hull is still its own, every face with its outward plane,
// and the search finds the three turns about that axis and nothing more.
TEST(OwnConvexHullTest, AHullWithATinyFaceServesAsItsOwn)
{
    ScopedScriptedServices services;
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Vec3D> points;
    for (const double a : {-1.0, 1.0})
        for (const double b : {-phi, phi})
        {
            points.push_back({0.0, a, b});
            points.push_back({a, b, 0.0});
            points.push_back({b, 0.0, a});
        }
    // The face (0, 1, phi), (0, -1, phi), (phi, 0, 1), its axis and a direction to its first corner.
    Vec3D axis{phi, 0.0, 2.0 * phi + 1.0};
    Vec3Normalize(axis);
    const double radius = std::sqrt(1.0 + phi * phi);
    Vec3D u{0.0, 1.0, phi};
    Vec3AddScaledTo(u, -Vec3Dot(u, axis), axis);
    Vec3Normalize(u);
    Vec3D v;
    Vec3Cross(v, axis, u);
    for (int k = 0; k < 3; ++k)
    {
        const double t = 0.3 + 2.0 * kPi * k / 3.0;
        Vec3D p = axis;
        Vec3AddScaledTo(p, 1e-4 / std::sqrt(3.0) * std::cos(t), u);
        Vec3AddScaledTo(p, 1e-4 / std::sqrt(3.0) * std::sin(t), v);
        Vec3Normalize(p);
        Vec3Scale(p, p, radius);
        points.push_back(p);
    }

    std::unique_ptr<SimplePoly> model = HullOf(points);
    ASSERT_TRUE(model);
    // The face the cluster stands on gives way to the cluster's triangle and six around it.
    ASSERT_EQ(model->mNumVerts, 15);
    ASSERT_EQ(model->mNumFaces, 26);
    model->SetNormals(true);
    for (int fi = 0; fi < model->mNumFaces; ++fi)
    {
        const SimpleFace& f = model->mFaces[fi];
        EXPECT_FALSE(f.mFlags & E::kPlaneThroughCentre) << "face " << fi;
        EXPECT_NEAR(Vec3Length(f.mNormal), 1.0, 1e-12) << "face " << fi;
        for (int k = 0; k < f.mNum; ++k)
            EXPECT_NEAR(Vec3Dot(f.mNormal, f.GetVert(k)->mPos), Vec3Dot(f.mNormal, f.GetVert(0)->mPos), 1e-9);
        EXPECT_GT(Vec3Dot(f.mNormal, f.GetVert(0)->mPos), 0.5) << "face " << fi;
    }
    EXPECT_TRUE(OwnConvexHull(*model));

    bool reflection = false;
    std::unique_ptr<SymGroup> group = HullOf(points)->FindSymmetries(reflection);
    ASSERT_TRUE(group);
    EXPECT_FALSE(reflection);
    EXPECT_EQ(CountOperations(*group, true), 3);
}

// A corner barely short of flat: the cube with a low pyramid on its top face, its apex 1e-5 above
// the face, where the four faces' angles fall short of a full turn by about 2e-10 (hulls of points
// in a ball have such corners). Every side still bends out, so the hull is its own, and the search
// finds the pyramid's four turns and four mirrors.
TEST(OwnConvexHullTest, AHullWithACornerAlmostFlatServesAsItsOwn)
{
    ScopedScriptedServices services;
    std::vector<Vec3D> points = FindSolid(PlatonicAndArchimedeanSolids(), "cube").points;
    double top = 0.0;
    for (const Vec3D& p : points)
        top = std::max(top, p.z);
    points.push_back({0.0, 0.0, top + 1e-5});

    std::unique_ptr<SimplePoly> model = HullOf(points);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->mNumVerts, 9);
    ASSERT_EQ(model->mNumFaces, 9);
    EXPECT_TRUE(OwnConvexHull(*model));

    bool reflection = false;
    std::unique_ptr<SymGroup> group = HullOf(points)->FindSymmetries(reflection);
    ASSERT_TRUE(group);
    EXPECT_TRUE(reflection);
    EXPECT_EQ(CountOperations(*group, true), 8);
}

// Points of the unit sphere a few thousandths apart, as in the hull of a million of them: the
// triangles between them lie within the tolerance of their neighbours' planes, and a sliver with a
// side some fifty times shorter than its others turns back from its neighbour's plane at a wide
// angle. The hull is sound, every corner of every face turns the face's way (none straight, none
// turned back, as a face merged from the sliver and its neighbour was), and the hull serves as its
// own, so the search takes it as it is. In the third, a face merged within the tolerance is a little
// twisted, and a triangle beside it rises above the mean plane of its corners while it bends out
// from the face's outermost corner.
TEST(OwnConvexHullTest, AHullOfCloseSpherePointsHasStrictlyConvexFacesAndServesAsItsOwn)
{
    ScopedScriptedServices services;
    const std::vector<std::vector<Vec3D>> patches = {
        {{-0.49686708518082939, -0.024348615184463018, -0.86748501116878396},
         {-0.49294212438786694, -0.026832480097150571, -0.86964825074038565},
         {-0.49924447267023131, -0.024257562340750789, -0.86612154295890098},
         {-0.4919335132088265, -0.018036751681339294, -0.87044591685572692},
         {-0.49655601844087355, -0.01723182560722428, -0.86783361581376239},
         {-0.49456202826499918, -0.0193192365594301, -0.8689275961190156},
         {-0.49004024303328542, -0.021779192576255959, -0.87142769463599501},
         {-0.49565925592262211, -0.024869327834715675, -0.86816094046627212},
         {-0.4957878766910932, -0.021763430911089732, -0.8681709131277755},
         {-0.49861110818788346, -0.023604993873817079, -0.86650433758629741},
         {-0.49278669354061411, -0.020648632264701303, -0.86990511474235288},
         {-0.4957902754072982, -0.021706229161279775, -0.8681709753425032}},
        {{-0.20302915800194477, 0.9437204714549946, 0.26109544760065084},
         {-0.20441567089163112, 0.94254854479095462, 0.26422807232839268},
         {-0.20719658431747121, 0.94243583036101009, 0.26245815113828408},
         {-0.2021891567280435, 0.94160352840069406, 0.26926258597318387},
         {-0.204799884788088, 0.9418462959523265, 0.26642552804051756},
         {-0.20680604285158083, 0.94282944704495941, 0.26135013760273096},
         {-0.20408869347318895, 0.9433618741126214, 0.26156486703517667},
         {-0.2066614842600262, 0.94209321650848044, 0.26410490781533807},
         {-0.20774519107629022, 0.94073246212921713, 0.26807530710786565},
         {-0.20682936776705446, 0.94242399145233025, 0.26279009297182121},
         {-0.20655659800722517, 0.94169964321980681, 0.26558643372614177},
         {-0.20448039604121848, 0.94341523778838932, 0.26106600074215558},
         {-0.2061244497640681, 0.94211888563057555, 0.26443282048123812},
         {-0.20450078403199634, 0.94252719986846201, 0.26423835232307752},
         {-0.20527434857132948, 0.9426066024588603, 0.26335382059043783},
         {-0.20643014024809592, 0.94107634373562743, 0.26788413999028521}},
        {{-0.26769776618984703, 0.19120438658711925, -0.94434039865231301},
         {-0.26883475419645864, 0.19627384325196956, -0.94297638008129914},
         {-0.26642465362775675, 0.19450601690148259, -0.94402611898636057},
         {-0.26900307881666191, 0.18639249604421676, -0.94493131020490773},
         {-0.26282026777688505, 0.19120750516390148, -0.94570883300024389},
         {-0.26625763282916265, 0.19252512431389798, -0.94447919483074316},
         {-0.26328551098712816, 0.19098758175785197, -0.9456238593217362},
         {-0.26852878753714648, 0.19274632883859319, -0.94379083645852113},
         {-0.27062878129293411, 0.19116251861043054, -0.94351309170271613},
         {-0.26768999145042699, 0.19126807007682892, -0.94432970611241263},
         {-0.26692987104621696, 0.19244731824982081, -0.94430528625106314},
         {-0.26745128742056423, 0.19036729174859021, -0.94457932599088257}},
    };
    for (size_t i = 0; i < patches.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The point opposite the patch closes the hull round the centre, as the whole sphere would.
        std::vector<Vec3D> points = patches[i];
        Vec3D opposite;
        for (const Vec3D& p : points)
            Vec3AddTo(opposite, p);
        ASSERT_TRUE(Vec3Normalize(opposite));
        Vec3Scale(opposite, opposite, -1.0);
        points.push_back(opposite);
        std::unique_ptr<SimplePoly> model = HullOf(points);
        ASSERT_TRUE(model);
        CheckSoundHull(*model, &points, kTol);
        for (int fi = 0; fi < model->mNumFaces; ++fi)
        {
            const SimpleFace& f = model->mFaces[fi];
            // The normal of the corners' own order: a convex face turns its way at every corner.
            Vec3D normal;
            for (int k = 0; k < f.mNum; ++k)
            {
                Vec3D cross;
                Vec3Cross(cross, f.GetVert(k)->mPos, f.GetVert((k + 1) % f.mNum)->mPos);
                Vec3AddTo(normal, cross);
            }
            ASSERT_TRUE(Vec3Normalize(normal));
            for (int k = 0; k < f.mNum; ++k)
            {
                const Vec3D& a = f.GetVert((k + f.mNum - 1) % f.mNum)->mPos;
                const Vec3D& b = f.GetVert(k)->mPos;
                const Vec3D& c = f.GetVert((k + 1) % f.mNum)->mPos;
                Vec3D in, out, turn;
                Vec3Sub(in, b, a);
                Vec3Sub(out, c, b);
                Vec3Cross(turn, in, out);
                EXPECT_GT(Vec3Dot(turn, normal), kTol * Vec3Length(in) * Vec3Length(out))
                    << "face " << fi << " corner " << k << " of " << f.mNum;
            }
        }
        EXPECT_TRUE(OwnConvexHull(*model));
    }
}

// A model that is not its own hull, whatever its flag says, gets no copy and no marks, and the
// search still finds its group from the hull the engine makes.
TEST(OwnConvexHullTest, ModelsThatAreNotTheirOwnHullAreLeftToTheEngine)
{
    ScopedScriptedServices services;
    const KnownSolid octahedron = FindSolid(PlatonicAndArchimedeanSolids(), "octahedron");
    const FacedSolid cube = ConvexSolid(FindSolid(PlatonicAndArchimedeanSolids(), "cube").points);
    struct Case
    {
        const char* name;
        std::function<FacedSolid()> make;
        int order;  // of the model's group, with reflections
    };
    const Case cases[] = {
        {"a corner pushed in past its neighbours",
         [&] {
             FacedSolid s = ConvexSolid(octahedron.points);
             for (Vec3D& p : s.verts)
                 if (p[2] > 0.5)
                     p = {0.0, 0.0, -0.3};
             return s;
         },
         8},
        {"a square cut into two triangles",
         [&] {
             FacedSolid s = cube;
             const std::vector<int> square = s.faces[0];
             s.faces[0] = {square[0], square[1], square[2]};
             s.faces.push_back({square[0], square[2], square[3]});
             return s;
         },
         4},
        {"a face turned over",
         [&] {
             FacedSolid s = cube;
             std::reverse(s.faces[0].begin(), s.faces[0].end());
             return s;
         },
         0},
        {"a face missing",
         [&] {
             FacedSolid s = cube;
             s.faces.pop_back();
             return s;
         },
         0},
        {"a corner on a straight side",
         [&] {
             // The midpoint of the side both first faces share goes into both.
             FacedSolid s = cube;
             std::vector<int>& f = s.faces[0];
             for (size_t g = 1; g < s.faces.size(); ++g)
             {
                 std::vector<int>& h = s.faces[g];
                 for (size_t k = 0; k < f.size(); ++k)
                 {
                     const int a = f[k], b = f[(k + 1) % f.size()];
                     for (size_t j = 0; j < h.size(); ++j)
                     {
                         if (h[j] != b || h[(j + 1) % h.size()] != a)
                             continue;
                         Vec3D mid;
                         Vec3Midpoint(mid, s.verts[size_t(a)], s.verts[size_t(b)]);
                         s.verts.push_back(mid);
                         const int m = int(s.verts.size()) - 1;
                         f.insert(f.begin() + long(k) + 1, m);
                         h.insert(h.begin() + long(j) + 1, m);
                         return s;
                     }
                 }
             }
             return s;
         },
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SimplePoly> model = MakeModel(c.make());
        ASSERT_TRUE(model);
        model->mFlags |= SimplePoly::kConvex;
        EXPECT_FALSE(OwnConvexHull(*model));
        EXPECT_EQ(CountMarked(*model), 0);
        if (c.order == 0)
            continue;
        bool reflection = false;
        std::unique_ptr<SymGroup> group = model->FindSymmetries(reflection);
        ASSERT_TRUE(group);
        EXPECT_EQ(CountOperations(*group, true), c.order);
    }
    // The cube itself, unflagged: the flag is the model's word that it may be its own hull.
    std::unique_ptr<SimplePoly> plain = MakeModel(cube);
    EXPECT_FALSE(OwnConvexHull(*plain));
    plain->mFlags |= SimplePoly::kConvex;
    EXPECT_TRUE(OwnConvexHull(*plain));
}

// Hulls with no turn but a mirror, or nothing at all, searched with the model as its own hull: the
// mirror's search marks the hull's vertices as it goes, and those marks must not hide the model's
// vertices from the test of each mirror.
TEST(OwnConvexHullTest, AHullServingItselfFindsALoneMirrorOrNone)
{
    ScopedScriptedServices services;
    const std::vector<Vec3D> generic = {{0.9, 0.3, 0.1},  {-0.2, 0.8, 0.4}, {0.1, -0.7, 0.6},  {-0.6, -0.3, -0.7},
                                        {0.4, 0.2, -0.9}, {-0.8, 0.1, 0.2}, {0.3, -0.4, -0.5}, {0.2, 0.6, -0.3}};
    // Pairs across the plane x = 0 and points on it; then turned off the axes.
    std::vector<Vec3D> mirrored;
    for (const Vec3D& p : generic)
    {
        if (p[0] > 0.0)
        {
            mirrored.push_back(p);
            mirrored.push_back({-p[0], p[1], p[2]});
        }
    }
    mirrored.push_back({0.0, 0.9, -0.5});
    mirrored.push_back({0.0, -0.2, -0.95});
    const double c = std::cos(0.3), s = std::sin(0.3);
    for (Vec3D& p : mirrored)
        p = {c * p[0] - s * p[1], s * p[0] + c * p[1], p[2]};
    struct Case
    {
        const char* name;
        std::vector<Vec3D> points;
        bool mirror;
    };
    const Case cases[] = {{"generic", generic, false}, {"one mirror", mirrored, true}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        std::vector<Vec3D> points = k.points;
        for (Vec3D& p : points)
            Vec3Normalize(p);
        std::unique_ptr<SimplePoly> model = HullOf(points);
        ASSERT_TRUE(model);
        ASSERT_EQ(model->mNumVerts, int(points.size()));
        bool reflection = false;
        std::unique_ptr<SymGroup> group = model->FindSymmetries(reflection);
        ASSERT_TRUE(group);
        EXPECT_EQ(reflection, k.mirror);
        EXPECT_EQ(CountOperations(*group, true), k.mirror ? 2 : 1);
    }
}
#if defined(__linux__)
// A hull big enough that every check runs in several runs on several threads: its copy is the same
// on one core as on several, and a fault in the last run leaves the model to the engine as one in
// the first would.
TEST(OwnConvexHullTest, ABigHullIsCheckedAlikeOnOneCoreAndOnSeveral)
{
    const SavedCoreMask saved;
    ASSERT_TRUE(saved.Ok());
    ScopedScriptedServices services;
    // About 40,000 faces and 120,000 sides: every pass more than two runs' worth.
    constexpr int kPoints = 20000;
    const std::vector<Vec3D> points = SpherePoints(kPoints, 1.0, 29);
    const auto hull = [&] {
        std::unique_ptr<SimplePoly> h = HullOf(points);
        EXPECT_TRUE(h && h->mNumVerts > 2 * 8192 && h->mNumFaces > 4 * 8192);
        return h;
    };

    std::unique_ptr<SimplePoly> model = hull();
    ASSERT_TRUE(model);
    const std::unique_ptr<SimplePoly> several = OwnConvexHull(*model);
    ASSERT_TRUE(several);
    const int elements = model->mNumVerts + model->mNumFaces;
    EXPECT_EQ(CountMarked(*model), elements);
    int outOfOrder = 0;
    for (int i = 0; i < several->mNumVerts; ++i)
        outOfOrder += !FanInOrder(several->mVerts[i]);
    EXPECT_EQ(outOfOrder, 0);
    if (saved.Count() >= 2)
    {
        std::unique_ptr<SimplePoly> again = hull();
        ASSERT_TRUE(again);
        ASSERT_TRUE(saved.HoldToOne());
        const std::unique_ptr<SimplePoly> single = OwnConvexHull(*again);
        ASSERT_TRUE(saved.Restore());
        ASSERT_TRUE(single);
        EXPECT_EQ(CountMarked(*again), elements);
        ASSERT_EQ(single->mNumVerts, several->mNumVerts);
        int otherFans = 0;
        for (int i = 0; i < several->mNumVerts; ++i)
        {
            const SimpleVert& a = several->mVerts[i];
            const SimpleVert& b = single->mVerts[i];
            bool same = a.mNum == b.mNum;
            for (int t = 0; same && t < a.mNum; ++t)
                same = a.GetFace(t)->GetIndex() == b.GetFace(t)->GetIndex();
            otherFans += !same;
        }
        EXPECT_EQ(otherFans, 0);
    }

    struct Fault
    {
        const char* name;
        std::function<void(SimplePoly&)> make;
    };
    const Fault faults[] = {
        {"the last face turned over",
         [](SimplePoly& p) {
             SimpleFace& f = p.mFaces[p.mNumFaces - 1];
             std::reverse(&f.mList[0], &f.mList[0] + f.mNum);
         }},
        {"the last face without a normal", [](SimplePoly& p) { p.mFaces[p.mNumFaces - 1].mNormal = Vec3D{}; }},
        {"the last vertex kept out of hulls", [](SimplePoly& p) { p.mVerts[p.mNumVerts - 1].mFlags |= E::kInf; }},
        {"the last vertex pushed in",
         [](SimplePoly& p) {
             SimpleVert& v = p.mVerts[p.mNumVerts - 1];
             v.mPos = {0.9 * v.mPos[0], 0.9 * v.mPos[1], 0.9 * v.mPos[2]};
         }},
    };
    for (const Fault& fault : faults)
    {
        SCOPED_TRACE(fault.name);
        std::unique_ptr<SimplePoly> faulty = hull();
        ASSERT_TRUE(faulty);
        fault.make(*faulty);
        EXPECT_FALSE(OwnConvexHull(*faulty));
        EXPECT_EQ(CountMarked(*faulty), 0);
    }
}
#endif
}  // namespace own_convex_hull_test
