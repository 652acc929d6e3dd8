#include "SolidModels.h"
#include "SolidPoints.h"
#include "kernel/Messages.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Tolerance.h"
#include "model/ConvexHull.h"
#include "model/EdgeOrbitTable.h"
#include "model/OwnConvexHull.h"
#include "model/SimpEdgeType.h"
#include "model/SimplePoly.h"
#include "model/SymGroup.h"
#include "model/VertexFans.h"
#include "support/SavedCoreMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vertex_fans_test
{
namespace
{
using E = SimpleElem;
using P = SimplePoly;

std::unique_ptr<SimplePoly> Solid(const std::string& name)
{
    static const std::vector<KnownSolid> solids = PlatonicAndArchimedeanSolids();
    return MakeModel(ConvexSolid(FindSolid(solids, name).points));
}

// Every vertex and every face in one type ring of its kind.
void OneTypeEach(SimplePoly& poly)
{
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        poly.mVerts[i].mId = 0;
        poly.mVerts[i].mNextOfType = &poly.mVerts[(i + 1) % poly.mNumVerts];
    }
    for (int i = 0; i < poly.mNumFaces; ++i)
    {
        poly.mFaces[i].mId = 0;
        poly.mFaces[i].mNextOfType = &poly.mFaces[(i + 1) % poly.mNumFaces];
    }
}

// The corners next to v in f.
std::vector<const SimpleElem*> Neighbours(const SimpleFace& f, const SimpleVert& v)
{
    std::vector<const SimpleElem*> out;
    for (int p = f.IndexInList(&v, -1); p >= 0; p = f.IndexInList(&v, p))
    {
        out.push_back(f.mList[(p + 1) % f.mNum]);
        out.push_back(f.mList[(p + f.mNum - 1) % f.mNum]);
    }
    return out;
}

// Each face around v shares an edge at v with the next one, the last with the first.
bool FanIsCycle(const SimpleVert& v)
{
    for (int i = 0; i < v.mNum; ++i)
    {
        const auto a = Neighbours(*v.GetFace(i), v);
        const auto b = Neighbours(*v.GetFace((i + 1) % v.mNum), v);
        bool shared = false;
        for (const SimpleElem* x : a)
        {
            for (const SimpleElem* y : b)
                shared = shared || x == y;
        }
        if (!shared)
            return false;
    }
    return true;
}

// The four vertices of a regular tetrahedron of edge 2 with one corner at apex, pointing away along dir.
std::vector<Vec3D> TetraFrom(const Vec3D& apex, double dir)
{
    const double h = std::sqrt(8.0 / 3.0), r = 2.0 / std::sqrt(3.0);
    std::vector<Vec3D> out = {apex};
    for (int k = 0; k < 3; ++k)
    {
        const double a = 2 * kPi * k / 3 + (dir < 0 ? kPi / 3 : 0.0);
        out.push_back({apex.x + r * std::cos(a), apex.y + dir * h, apex.z + r * std::sin(a)});
    }
    return out;
}

FacedSolid TwoTetrahedraAtAVertex()
{
    FacedSolid s;
    const std::vector<Vec3D> up = TetraFrom({0, 0, 0}, 1.0), down = TetraFrom({0, 0, 0}, -1.0);
    s.verts = {up[0], up[1], up[2], up[3], down[1], down[2], down[3]};
    // Each tetrahedron counter-clockwise from outside.
    s.faces = {{0, 2, 1}, {0, 3, 2}, {0, 1, 3}, {1, 2, 3}, {0, 4, 5}, {0, 5, 6}, {0, 6, 4}, {4, 6, 5}};
    return s;
}

std::vector<std::string> gTrace;
void RecordTrace(const char* text)
{
    gTrace.emplace_back(text);
}
}  // namespace

TEST(VertexFansTest, ManifoldModelsPairEveryEdgeAndSplitNothing)
{
    const auto group = SymGroup::Create(SymGroup::kNoSymmetry);
    for (const char* name : {"tetrahedron", "cube", "icosahedron", "snub cube", "truncated icosahedron"})
    {
        SCOPED_TRACE(name);
        auto poly = Solid(name);
        poly->ResetTypeIds();
        const int numVerts = poly->mNumVerts;
        EdgeTypeList types(CreateEdgeTypes(*poly, *group));
        ASSERT_TRUE(types);
        ASSERT_TRUE(TraverseEdgeTypes(*poly, types.get()));
        int edges = 0;
        for (const SimpEdgeType* t = types.get(); t; t = t->mNext)
        {
            ASSERT_EQ(t->mNumFaces, 2);
            EXPECT_EQ(t->mSlots[0].mPartner, 1);
            EXPECT_EQ(t->mSlots[1].mPartner, 0);
            for (const EdgeInstance* i = t->mFirstInstance; i; i = i->mNext)
                ++edges;
        }
        // Euler: every edge found once.
        EXPECT_EQ(poly->mNumVerts - edges + poly->mNumFaces, 2);
        types.reset();

        ASSERT_TRUE(SortVertFaces(*poly, *group));
        EXPECT_TRUE(poly->mFlags & P::kSortedFaceLists);
        EXPECT_EQ(poly->mNumVerts, numVerts);
        for (int i = 0; i < poly->mNumVerts; ++i)
            EXPECT_TRUE(FanIsCycle(poly->mVerts[i])) << "vertex " << i;
    }
}

TEST(VertexFansTest, EdgesOfOneTypeUnderTheCubesGroup)
{
    auto cube = Solid("cube");
    OneTypeEach(*cube);
    const auto group = SymGroup::Create(SymGroup::kOctahedral);
    EdgeTypeList types(CreateEdgeTypes(*cube, *group));
    ASSERT_TRUE(types);
    EXPECT_EQ(types->mNext, nullptr);
    int instances = 0;
    for (const EdgeInstance* i = types->mFirstInstance; i; i = i->mNext)
    {
        ++instances;
        // Each edge's faces were put in the order of the first edge's images: slot 0 holds the face
        // that runs from the type's first end in both.
        EXPECT_EQ(i->Records()[0].mFlags & EdgeFace::kFromFirstEnd,
                  types->mFirstInstance->Records()[0].mFlags & EdgeFace::kFromFirstEnd);
        EXPECT_NE(i->Records()[0].mFlags & EdgeFace::kFromFirstEnd, i->Records()[1].mFlags & EdgeFace::kFromFirstEnd);
    }
    EXPECT_EQ(instances, 12);
    // A half turn across the edge swaps its faces.
    EXPECT_TRUE(types->mHasHalfTurnAxis);
    EXPECT_EQ(types->mRotOrder, 2);
    EXPECT_EQ(types->mSlots[0].mRotNext, 1);
    types.reset();
    ASSERT_TRUE(SortVertFaces(*cube, *group));
    for (int i = 0; i < cube->mNumVerts; ++i)
        EXPECT_TRUE(FanIsCycle(cube->mVerts[i]));
}

// Every edge keeps its ends as the scan found them, lower index first, and every record says which
// of them its face runs from: the passes over the edges read them instead of the faces. Checked
// against the faces themselves, on edges of two and of four faces, faces turned either way, and
// edges the rotations carried onto one another.
TEST(VertexFansTest, EdgesKnowTheEndsTheirFacesRunFrom)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<SimplePoly>()> make;
        int kind, n;
        int edges;
    };
    const auto tetrahedraOnAnEdge = [] {
        const double r = std::sqrt(2.0);
        FacedSolid s;
        s.verts = {{0, 0, 1}, {0, 0, -1}, {r, 1, 0}, {r, -1, 0}, {-r, 1, 0}, {-r, -1, 0}};
        s.faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {0, 1, 4}, {0, 5, 1}, {0, 4, 5}, {1, 5, 4}};
        auto poly = MakeModel(s);
        poly->ResetTypeIds();
        return poly;
    };
    const Case cases[] = {
        {"cube, octahedral",
         [] {
             auto cube = Solid("cube");
             OneTypeEach(*cube);
             return cube;
         },
         SymGroup::kOctahedral, 1, 12},
        {"cube, faces turned either way",
         [] {
             auto cube = Solid("cube");
             for (int f = 0; f < cube->mNumFaces; f += 2)
                 std::reverse(cube->mFaces[f].mList.get(), cube->mFaces[f].mList.get() + cube->mFaces[f].mNum);
             cube->ResetTypeIds();
             return cube;
         },
         SymGroup::kNoSymmetry, 1, 12},
        {"snub cube",
         [] {
             auto snub = Solid("snub cube");
             snub->ResetTypeIds();
             return snub;
         },
         SymGroup::kNoSymmetry, 1, 60},
        // One edge of four faces among 11 edges of two.
        {"two tetrahedra on an edge", tetrahedraOnAnEdge, SymGroup::kNoSymmetry, 1, 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto poly = c.make();
        const auto group = SymGroup::Create(c.kind, c.n);
        EdgeTypeList types(CreateEdgeTypes(*poly, *group));
        ASSERT_TRUE(types);
        std::set<std::pair<int, int>> seen;
        for (const SimpEdgeType* t = types.get(); t; t = t->mNext)
        {
            for (const EdgeInstance* i = t->mFirstInstance; i; i = i->mNext)
            {
                const int low = i->mEnds[0], high = i->mEnds[1];
                ASSERT_GE(low, 0);
                ASSERT_LT(low, high);
                ASSERT_LT(high, poly->mNumVerts);
                EXPECT_TRUE(seen.insert({low, high}).second);
                ASSERT_EQ(i->mNumRecords, t->mNumFaces);
                for (int k = 0; k < i->mNumRecords; ++k)
                {
                    const EdgeFace& r = i->Records()[k];
                    const int from = r.mFace->GetVert(r.mCorner)->GetIndex();
                    const int to = r.mFace->GetVert((r.mCorner + 1) % r.mFace->mNum)->GetIndex();
                    const bool fromLow = (r.mFlags & EdgeFace::kFromLowerIndex) != 0;
                    EXPECT_EQ(from, fromLow ? low : high) << "edge " << low << "-" << high << ", record " << k;
                    EXPECT_EQ(to, fromLow ? high : low) << "edge " << low << "-" << high << ", record " << k;
                }
            }
        }
        EXPECT_EQ(int(seen.size()), c.edges);
    }
}

// Edges that look alike (one vertex type, one face type, one length) are one type only as far as
// the rotations of the group carry them onto one another. The cube's 12 edges, its four-fold axis
// along y: 4 edges around the top, 4 around the bottom, 4 upright. The tetrahedron's edges have
// lengths 2, 2, 3, sqrt(5.8), sqrt(9.8), sqrt(13): without symmetry its two edges of length 2
// are still two types.
TEST(VertexFansTest, LookalikeEdgesSplitIntoTheRotationOrbitsOfTheGroup)
{
    const std::vector<Vec3D> tetrahedron = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 1.8, 1.6}};
    struct Case
    {
        const char* name;
        bool cube;
        int kind, n;
        std::vector<int> orbitSizes;  // ascending
    };
    const Case cases[] = {
        {"cube, identity", true, SymGroup::kNoSymmetry, 1, std::vector<int>(12, 1)},
        {"cube, half turn about y", true, SymGroup::kPyramidal, 2, std::vector<int>(6, 2)},
        {"cube, quarter turns about y", true, SymGroup::kPyramidal, 4, {4, 4, 4}},
        // The half turns across y take the top edges to the bottom ones and fix the upright ones
        // in pairs.
        {"cube, four-fold dihedral", true, SymGroup::kDihedral, 4, {4, 8}},
        {"cube, octahedral", true, SymGroup::kOctahedral, 1, {12}},
        {"tetrahedron, identity", false, SymGroup::kNoSymmetry, 1, std::vector<int>(6, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto poly = c.cube ? Solid("cube") : MakeModel(ConvexSolid(tetrahedron));
        OneTypeEach(*poly);
        const auto group = SymGroup::Create(c.kind, c.n);
        EdgeTypeList types(CreateEdgeTypes(*poly, *group));
        ASSERT_TRUE(types);
        std::vector<int> sizes;
        for (const SimpEdgeType* t = types.get(); t; t = t->mNext)
        {
            int count = 0;
            for (const EdgeInstance* i = t->mFirstInstance; i; i = i->mNext)
                ++count;
            sizes.push_back(count);
        }
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, c.orbitSizes);
    }
}

TEST(VertexFansTest, TwoTetrahedraSharingAVertexSplitIt)
{
    auto poly = MakeModel(TwoTetrahedraAtAVertex());
    poly->ResetTypeIds();
    const auto group = SymGroup::Create(SymGroup::kNoSymmetry);
    ASSERT_EQ(poly->mNumVerts, 7);
    const int oldId = poly->mVerts[0].mId;

    ScopedScriptedServices scripted;
    ASSERT_TRUE(SortVertFaces(*poly, *group));
    EXPECT_TRUE(scripted.services.calls.empty());
    ASSERT_EQ(poly->mNumVerts, 8);
    SimpleVert& kept = poly->mVerts[0];
    SimpleVert& fresh = poly->mVerts[7];
    EXPECT_EQ(fresh.mId, 7 + oldId);
    EXPECT_EQ(kept.mId, oldId);
    EXPECT_TRUE(Vec3Equal(fresh.mPos, kept.mPos, 0.0));
    ASSERT_EQ(kept.mNum, 3);
    ASSERT_EQ(fresh.mNum, 3);
    EXPECT_TRUE(FanIsCycle(kept));
    EXPECT_TRUE(FanIsCycle(fresh));
    // Each keeps the faces of one tetrahedron, and those faces name it.
    auto tetra = [&](const SimpleVert& v) { return v.GetFace(0)->GetIndex() < 4 ? 0 : 1; };
    EXPECT_NE(tetra(kept), tetra(fresh));
    for (const SimpleVert* v : {&kept, &fresh})
    {
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(v->GetFace(k)->GetIndex() < 4 ? 0 : 1, tetra(*v));
            EXPECT_GE(v->GetFace(k)->IndexInList(v, -1), 0);
        }
    }
    for (int f = 0; f < poly->mNumFaces; ++f)
    {
        const bool namesKept = poly->mFaces[f].IndexInList(&kept, -1) >= 0;
        const bool namesFresh = poly->mFaces[f].IndexInList(&fresh, -1) >= 0;
        EXPECT_FALSE(namesKept && namesFresh);
        EXPECT_EQ(namesKept || namesFresh, f != 3 && f != 7);
    }
    EXPECT_EQ(poly->mVertTree, nullptr);
    EXPECT_TRUE(poly->mFlags & P::kSortedFaceLists);

    // Fans that cannot be walked by their edges alone.
    auto plain = MakeModel(TwoTetrahedraAtAVertex());
    plain->CreateVertexFaceLists(true);
    EXPECT_FALSE(SimpleSortVertFaces(*plain));
    EXPECT_FALSE(plain->mFlags & P::kSortedFaceLists);
}

TEST(VertexFansTest, ManyVerticesWithTwoFansEachSplitInTwo)
{
    // Enough vertices for the fans to be walked on several threads; pairs of tetrahedra apart from
    // one another, in rows.
    constexpr int kPairs = 2400;
    const FacedSolid pair = TwoTetrahedraAtAVertex();
    const int pairVerts = int(pair.verts.size()), pairFaces = int(pair.faces.size());
    FacedSolid s;
    for (int p = 0; p < kPairs; ++p)
    {
        const int base = int(s.verts.size());
        for (const Vec3D& v : pair.verts)
            s.verts.push_back({v.x + 10.0 * (p % 50), v.y + 10.0 * (p / 50), v.z});
        for (std::vector<int> f : pair.faces)
        {
            for (int& i : f)
                i += base;
            s.faces.push_back(f);
        }
    }
    auto poly = MakeModel(s);
    poly->ResetTypeIds();
    const auto group = SymGroup::Create(SymGroup::kNoSymmetry);
    const int oldCount = poly->mNumVerts;
    ASSERT_EQ(oldCount, kPairs * pairVerts);

    ScopedScriptedServices scripted;
    ASSERT_TRUE(SortVertFaces(*poly, *group));
    EXPECT_TRUE(scripted.services.calls.empty());
    // Each shared vertex gives one new vertex, in the order of the pairs: the fans are found in the
    // order of the faces, as their edges are.
    ASSERT_EQ(poly->mNumVerts, oldCount + kPairs);
    auto tetra = [&](const SimpleVert& v) { return v.GetFace(0)->GetIndex() / 4; };
    for (int p = 0; p < kPairs; ++p)
    {
        SCOPED_TRACE("pair " + std::to_string(p));
        const SimpleVert& kept = poly->mVerts[p * pairVerts];
        const SimpleVert& fresh = poly->mVerts[oldCount + p];
        ASSERT_EQ(kept.mNum, 3);
        ASSERT_EQ(fresh.mNum, 3);
        EXPECT_TRUE(Vec3Equal(fresh.mPos, kept.mPos, 0.0));
        EXPECT_EQ(fresh.mId, oldCount + kept.mId);
        EXPECT_TRUE(FanIsCycle(kept));
        EXPECT_TRUE(FanIsCycle(fresh));
        EXPECT_NE(tetra(kept), tetra(fresh));
        for (const SimpleVert* v : {&kept, &fresh})
        {
            for (int k = 0; k < 3; ++k)
            {
                const SimpleFace* f = v->GetFace(k);
                EXPECT_EQ(f->GetIndex() / pairFaces, p);
                EXPECT_EQ(f->GetIndex() / 4, tetra(*v));
                EXPECT_GE(f->IndexInList(v, -1), 0);
            }
        }
    }
    // The other vertices keep their one fan.
    int unsplit = 0;
    for (int i = 0; i < oldCount; ++i)
    {
        if (i % pairVerts == 0)
            continue;
        const SimpleVert& v = poly->mVerts[i];
        unsplit += v.mNum == 3 && FanIsCycle(v);
    }
    EXPECT_EQ(unsplit, kPairs * (pairVerts - 1));
}

TEST(VertexFansTest, AnEdgeInThreeFacesIsReportedOnceAndSortingFails)
{
    // A tetrahedron with a fin on one edge: that edge has three faces, the fin's others one each.
    FacedSolid s;
    s.verts = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}, {3, 3, -3}};
    s.faces = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}, {0, 1, 4}};
    auto poly = MakeModel(s);
    poly->ResetTypeIds();
    const auto group = SymGroup::Create(SymGroup::kNoSymmetry);

    ScopedScriptedServices scripted;
    TraceSink previous = SetTraceSink(RecordTrace);
    gTrace.clear();
    const bool sorted = SortVertFaces(*poly, *group);
    SetTraceSink(previous);
    EXPECT_FALSE(sorted);
    EXPECT_FALSE(poly->mFlags & P::kSortedFaceLists);
    int shown = 0;
    for (const ScriptedServices::Call& c : scripted.services.calls)
        shown += c.text == "Model is invalid\nEdge found with odd number of faces (3)";
    EXPECT_EQ(shown, 1);
    int traced = 0;
    for (const std::string& line : gTrace)
        traced += line == "ERROR: numEdgeFaces = 1\n";
    EXPECT_EQ(traced, 2);
}

TEST(VertexFansTest, CoincidentVerticesAreMergedOrLinked)
{
    // The cube given face by face, each face with corners of its own, nudged by less than 1e-7.
    auto cube = Solid("cube");
    FacedSolid loose;
    for (int f = 0; f < cube->mNumFaces; ++f)
    {
        std::vector<int> corners;
        for (int k = 0; k < cube->mFaces[f].mNum; ++k)
        {
            Vec3D p = cube->mFaces[f].GetVert(k)->mPos;
            p.x += 3e-8 * ((f + k) % 3 - 1);
            corners.push_back(int(loose.verts.size()));
            loose.verts.push_back(p);
        }
        loose.faces.push_back(corners);
    }
    auto merged = MakeModel(loose);
    merged->CreateVertexFaceLists(true);
    merged->mFlags |= P::kSortedFaceLists;
    MergeCoincidentVerts(*merged);
    EXPECT_FALSE(merged->mFlags & P::kSortedFaceLists);
    int live = 0;
    for (int i = 0; i < merged->mNumVerts; ++i)
    {
        const SimpleVert& v = merged->mVerts[i];
        if (v.mFlags & E::kTemp)
        {
            EXPECT_EQ(v.mNum, 0);
            continue;
        }
        ++live;
        EXPECT_EQ(v.mNum, 3);
        // The lowest index of its place is the one kept.
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(merged->mVerts[j].SamePos(v));
    }
    EXPECT_EQ(live, 8);
    for (int f = 0; f < merged->mNumFaces; ++f)
    {
        for (int k = 0; k < 4; ++k)
            EXPECT_FALSE(merged->mFaces[f].GetVert(k)->mFlags & E::kTemp);
    }
    ASSERT_TRUE(SimpleSortVertFaces(*merged));

    auto linked = MakeModel(loose);
    LinkCoincidentVerts(*linked);
    for (int i = 0; i < linked->mNumVerts; ++i)
    {
        const SimpleVert* v = &linked->mVerts[i];
        int ring = 0;
        const SimpleVert* w = v;
        do
        {
            EXPECT_TRUE(w->SamePos(*v));
            EXPECT_FALSE(w->mFlags & E::kTemp);
            w = w->mNextCoincident;
            ++ring;
        } while (w != v && ring < 10);
        EXPECT_EQ(ring, 3);
    }
}

// How many places the vertices take, merged and linked alike: a pair within the tolerance is found
// wherever it lies among the cells of the search, and a set without one is left as it is.
TEST(VertexFansTest, CoincidentPairsAreFoundAcrossCellsOrNotAtAll)
{
    struct Case
    {
        const char* name;
        std::vector<Vec3D> points;
        int places;
    };
    std::vector<Case> cases;
    // A cube's corners written to six digits.
    Case corners{"cube corners at six digits", {}, 8};
    const double c = 0.57735;
    for (int i = 0; i < 8; ++i)
        corners.points.push_back({i & 1 ? c : -c, i & 2 ? c : -c, i & 4 ? c : -c});
    cases.push_back(corners);
    // The search's cells are 64 tolerances wide: 6.4e-6 is a border in every coordinate.
    const double border = 64 * kTol;
    cases.push_back({"a pair astride a border", {{border - 0.4 * kTol, 0.5, 0.5}, {border + 0.4 * kTol, 0.5, 0.5}}, 1});
    cases.push_back({"a pair astride three borders",
                     {{border - 0.3 * kTol, border - 0.3 * kTol, -border - 0.3 * kTol},
                      {border + 0.3 * kTol, border + 0.3 * kTol, -border + 0.3 * kTol}},
                     1});
    cases.push_back(
        {"a pair 1.5 tolerances apart", {{border - 0.75 * kTol, 0.5, 0.5}, {border + 0.75 * kTol, 0.5, 0.5}}, 2});
    // A grid of 27000 points a thousandth apart, one of them given twice within the tolerance.
    Case grid{"one pair among many", {}, 27000};
    for (int i = 0; i < 27000; ++i)
        grid.points.push_back({1e-3 * (i % 30), 1e-3 * (i / 30 % 30), 1e-3 * (i / 900)});
    grid.points.push_back({1e-3 * 17 + 0.5 * kTol, 1e-3 * 4 - 0.5 * kTol, 1e-3 * 22});
    cases.push_back(grid);
    cases.push_back({"no vertices", {}, 0});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FacedSolid points;
        points.verts = c.points;
        auto merged = MakeModel(points);
        const bool anyMerged = MergeCoincidentVerts(*merged);
        int live = 0;
        for (int i = 0; i < merged->mNumVerts; ++i)
            live += merged->mVerts[i].mFlags & E::kTemp ? 0 : 1;
        EXPECT_EQ(live, c.places);
        EXPECT_EQ(anyMerged, c.places < int(c.points.size()));

        auto linked = MakeModel(points);
        LinkCoincidentVerts(*linked);
        int rings = 0;
        for (int i = 0; i < linked->mNumVerts; ++i)
        {
            // Each ring counted at its lowest index.
            const SimpleVert* v = &linked->mVerts[i];
            bool lowest = true;
            int steps = 0;
            for (const SimpleVert* w = v->mNextCoincident; w && w != v && steps <= linked->mNumVerts;
                 w = w->mNextCoincident, ++steps)
                lowest = lowest && w > v;
            ASSERT_TRUE(v->mNextCoincident);
            rings += lowest ? 1 : 0;
        }
        EXPECT_EQ(rings, c.places);
    }
}

// Two vertices in one place, among others a few tolerances away in every coordinate: sorted within
// the tolerance, such a crowd has no true order, and the two fell into different runs.
TEST(VertexFansTest, VerticesInOnePlaceMeetWhateverCrowdsThem)
{
    const double crowd[][3] = {{0.464, 2.505, -1.115},  {1.357, 1.831, -0.120},  {-0.075, 2.048, 0.333},
                               {-1.381, -0.080, -1.345}, {-1.648, 0.881, 2.527},  {-1.797, 2.279, -0.205},
                               {1.350, -1.183, -0.066},  {-1.778, -2.468, -2.006}, {0.018, 1.725, 2.422},
                               {-1.683, 1.429, -1.453},  {0.385, -2.205, -0.767},  {0.464, 2.505, -1.115}};
    FacedSolid points;
    for (const auto& c : crowd)
        points.verts.push_back({c[0] * 1e-7, c[1] * 1e-7, c[2] * 1e-7});
    auto linked = MakeModel(points);
    ASSERT_EQ(linked->mNumVerts, 12);
    LinkCoincidentVerts(*linked);
    // The first and the last vertex share a ring.
    bool met = false;
    int steps = 0;
    for (const SimpleVert* w = linked->mVerts[0].mNextCoincident; w && w != &linked->mVerts[0] && steps < 12;
         w = w->mNextCoincident, ++steps)
        met = met || w == &linked->mVerts[11];
    EXPECT_TRUE(met);
}

namespace
{
// What sorting the fans leaves on a model: the vertices' ids and faces in order (as face indices),
// the faces' ids, and the edge orbits.
struct SortedFans
{
    std::vector<std::vector<int>> fans;
    std::vector<int> vertIds, faceIds;
    bool hasOrbits = false;
    std::vector<std::array<int, 3>> orbitEdges;  // ends, orbit
    std::vector<int32_t> mirrorOf;
    bool mirrored = false;
    int orbitVerts = 0;

    bool operator==(const SortedFans&) const = default;
};

SortedFans Record(const SimplePoly& poly)
{
    SortedFans out;
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        const SimpleVert& v = poly.mVerts[i];
        out.vertIds.push_back(v.mId);
        std::vector<int> fan;
        for (int k = 0; k < v.mNum; ++k)
            fan.push_back(v.GetFace(k)->GetIndex());
        out.fans.push_back(fan);
    }
    for (int i = 0; i < poly.mNumFaces; ++i)
        out.faceIds.push_back(poly.mFaces[i].mId);
    if (const EdgeOrbitTable* t = poly.mEdgeOrbits.get())
    {
        out.hasOrbits = true;
        for (const EdgeOrbitTable::Entry& e : t->edges)
            out.orbitEdges.push_back({e.ends[0], e.ends[1], e.orbit});
        out.mirrorOf = t->mirrorOf;
        out.mirrored = t->mirrored;
        out.orbitVerts = t->numVerts;
    }
    return out;
}

// A pyramid over a regular n-gon, its base cut into a fan of triangles from one corner or whole.
FacedSolid Pyramid(int n, bool wholeBase = false)
{
    FacedSolid s;
    for (int k = 0; k < n; ++k)
        s.verts.push_back({std::cos(2 * kPi * k / n), 0.0, std::sin(2 * kPi * k / n)});
    s.verts.push_back({0.0, 1.0, 0.0});
    for (int k = 0; k < n; ++k)
        s.faces.push_back({n, (k + 1) % n, k});
    if (wholeBase)
    {
        s.faces.emplace_back();
        for (int k = 0; k < n; ++k)
            s.faces.back().push_back(k);
    }
    for (int k = 1; k + 1 < n && !wholeBase; ++k)
        s.faces.push_back({0, k, k + 1});
    return s;
}
}  // namespace

// A model without rotations whose every element is a type of its own has each edge a type of its
// own, and its fans are walked without the types, or laid as its own convex hull walked them: the
// fans, ids and edge orbits must come out as the walk through the types gives them, and where the
// direct walk gives up (two fans at a vertex, a vertex of many faces) the types decide as before.
TEST(VertexFansTest, ModelsWithoutSymmetryGetTheFansTheEdgeTypesGive)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<SimplePoly>()> make;
        int reflection;  // the group's mirror, or kChiral
        // The edges kept as orbits, one closed surface (V - E + F = 2): not when the orbits were
        // never paired by a mirror, nor when a vertex was split.
        bool orbits;
        bool ownHull;  // a closed convex surface: the hull's walk knows its fans
    };
    const auto hullOf = [](int n) {
        SimplePoly source(n, 0);
        const std::vector<Vec3D> points = SpherePoints(n, 1.0, 5);
        for (int i = 0; i < n; ++i)
            source.mVerts[i].SetPos(points[size_t(i)]);
        return CreateConvexHull(&source, kHullCornersOnly);
    };
    const Case cases[] = {
        {"cube", [] { return Solid("cube"); }, SymGroup::kChiral, true, true},
        {"snub cube", [] { return Solid("snub cube"); }, SymGroup::kChiral, true, true},
        {"truncated icosahedron", [] { return Solid("truncated icosahedron"); }, SymGroup::kChiral, true, true},
        {"cube, faces turned either way",
         [] {
             auto cube = Solid("cube");
             for (int f = 0; f < cube->mNumFaces; f += 2)
                 std::reverse(cube->mFaces[f].mList.get(), cube->mFaces[f].mList.get() + cube->mFaces[f].mNum);
             return cube;
         },
         SymGroup::kChiral, true, false},
        {"hull of 300 sphere points", [&] { return hullOf(300); }, SymGroup::kChiral, true, true},
        // Enough vertices for both walks to run on several threads.
        {"hull of 20000 sphere points", [&] { return hullOf(20000); }, SymGroup::kChiral, true, true},
        {"cube with a mirror", [] { return Solid("cube"); }, SymGroup::kHorizontal, false, true},
        {"two tetrahedra at a vertex", [] { return MakeModel(TwoTetrahedraAtAVertex()); }, SymGroup::kChiral, false,
         false},
        {"pyramid over a 100-gon", [] { return MakeModel(Pyramid(100)); }, SymGroup::kChiral, true, false},
        {"pyramid over a whole 100-gon", [] { return MakeModel(Pyramid(100, true)); }, SymGroup::kChiral, true,
         true},
    };
    enum Way
    {
        kEdgeTypes,
        kDirect,
        kKnownFans,
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SortedFans results[3];
        for (const Way way : {kDirect, kEdgeTypes, kKnownFans})
        {
            SCOPED_TRACE(int(way));
            std::unique_ptr<SimplePoly> poly = c.make();
            ASSERT_TRUE(poly);
            poly->ResetTypeIds();
            auto group = SymGroup::Create(SymGroup::kNoSymmetry);
            group->SetReflectionKind(c.reflection);
            ScopedScriptedServices scripted;
            KnownFans known;
            if (way == kKnownFans)
            {
                // As the symmetry search meets it: centred, its normals set, taken as its own hull.
                poly->Centralise();
                poly->SetNormals(true);
                poly->mFlags |= SimplePoly::kConvex;
                poly->CreateVertexFaceLists(false);
                std::vector<SimpleElem*> saved;
                EXPECT_FALSE(OwnConvexHull(*poly, &saved, &known));
                EXPECT_EQ(!known.start.empty(), c.ownHull);
                RestoreVertFaceLists(*poly, saved);
            }
            ASSERT_TRUE(way == kEdgeTypes ? SortVertFacesByEdgeTypes(*poly, *group, true)
                                          : SortVertFaces(*poly, *group, true, way == kKnownFans ? &known : nullptr));
            EXPECT_TRUE(scripted.services.calls.empty());
            results[way] = Record(*poly);
            if (way != kDirect)
                continue;
            for (int i = 0; i < poly->mNumVerts; ++i)
                EXPECT_TRUE(FanIsCycle(poly->mVerts[i])) << "vertex " << i;
            const EdgeOrbitTable* orbits = poly->mEdgeOrbits.get();
            ASSERT_EQ(orbits != nullptr, c.orbits);
            if (!orbits)
                continue;
            const int edges = int(orbits->edges.size());
            EXPECT_EQ(poly->mNumVerts - edges + poly->mNumFaces, 2);
            // Every edge once, each its own orbit, and an edge of the model.
            std::set<std::pair<int, int>> seen;
            for (int e = 0; e < edges; ++e)
            {
                const EdgeOrbitTable::Entry& entry = orbits->edges[size_t(e)];
                EXPECT_EQ(entry.orbit, e);
                const int a = entry.ends[0], b = entry.ends[1];
                EXPECT_TRUE(seen.insert({std::min(a, b), std::max(a, b)}).second);
                bool side = false;
                for (int f = 0; f < poly->mVerts[a].mNum && !side; ++f)
                {
                    const SimpleFace& face = *poly->mVerts[a].GetFace(f);
                    for (int k = 0; k < face.mNum; ++k)
                        side = side || (face.GetVert(k)->GetIndex() == a &&
                                        face.GetVert((k + 1) % face.mNum)->GetIndex() == b);
                }
                EXPECT_TRUE(side) << "edge " << e;
            }
        }
        EXPECT_TRUE(results[kDirect] == results[kEdgeTypes]);
        EXPECT_TRUE(results[kKnownFans] == results[kEdgeTypes]);
    }
}

namespace
{
// The rule itself: from each vertex in turn that is neither Temp nor numbered yet, its ring (or the
// rest of its list) takes the next number. Others keep their ids.
std::vector<int> IdsByFirstMembers(const SimplePoly& poly)
{
    std::vector<int> ids(size_t(poly.mNumVerts));
    std::vector<bool> numbered(ids.size(), false);
    for (int i = 0; i < poly.mNumVerts; ++i)
        ids[size_t(i)] = poly.mVerts[i].mId;
    int next = 0;
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        if (numbered[size_t(i)] || (poly.mVerts[i].mFlags & E::kTemp))
            continue;
        const SimpleElem* e = &poly.mVerts[i];
        do
        {
            const size_t at = size_t(static_cast<const SimpleVert*>(e) - poly.mVerts.get());
            ids[at] = next;
            numbered[at] = true;
            e = e->mNextOfType;
        } while (e && e != &poly.mVerts[i]);
        ++next;
    }
    return ids;
}

// Rings of the given sizes over the vertices in a shuffled order, so that each ring's members lie
// far apart and its first member is anywhere in it.
void ShuffledRings(SimplePoly& poly, const std::vector<int>& sizes, unsigned seed)
{
    std::vector<int> order(size_t(poly.mNumVerts));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    unsigned state = seed;
    for (size_t i = order.size(); i > 1; --i)
    {
        state = state * 1103515245u + 12345u;
        std::swap(order[i - 1], order[(state >> 8) % i]);
    }
    size_t at = 0;
    for (size_t r = 0; at < order.size(); ++r)
    {
        const size_t size = std::min(order.size() - at, size_t(sizes[r % sizes.size()]));
        for (size_t k = 0; k < size; ++k)
            poly.mVerts[order[at + k]].mNextOfType = &poly.mVerts[order[at + (k + 1) % size]];
        at += size;
    }
}
}  // namespace

TEST(VertexFansTest, TypeIdsAreCompressedInOrderOfFirstVertices)
{
    struct Case
    {
        const char* name;
        int verts;
        std::function<void(SimplePoly&)> make;
    };
    const Case cases[] = {
        {"two pairs and a single", 5,
         [](SimplePoly& p) {
             // Types {1, 3} and {2, 4}; vertex 0 alone.
             SimpleVert* v = p.mVerts.get();
             v[1].mNextOfType = &v[3];
             v[3].mNextOfType = &v[1];
             v[2].mNextOfType = &v[4];
             v[4].mNextOfType = &v[2];
         }},
        {"rings of many sizes, shuffled", 3000, [](SimplePoly& p) { ShuffledRings(p, {1, 60, 7, 2, 33, 120}, 7); }},
        {"rings with Temp members and a Temp ring", 500,
         [](SimplePoly& p) {
             ShuffledRings(p, {5, 12, 1, 40}, 11);
             for (int i = 0; i < p.mNumVerts; i += 3)
                 p.mVerts[i].mFlags |= E::kTemp;
             // A ring of Temp vertices alone keeps its ids.
             SimpleElem* e = &p.mVerts[1];
             do
             {
                 e->mFlags |= E::kTemp;
                 e = e->mNextOfType;
             } while (e != &p.mVerts[1]);
         }},
        {"lists that end", 400,
         [](SimplePoly& p) {
             ShuffledRings(p, {9, 3, 30}, 5);
             // Opened: runs that end, walked from their first vertex on.
             for (int i = 0; i < p.mNumVerts; i += 17)
                 p.mVerts[i].mNextOfType = nullptr;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SimplePoly poly(c.verts, 0);
        poly.ResetTypeIds();
        for (int i = 0; i < c.verts; ++i)
            poly.mVerts[i].mId = 1000 + 3 * i;
        c.make(poly);
        const std::vector<int> expected = IdsByFirstMembers(poly);
        CompressVertexTypeIds(poly);
        int wrong = 0, done = 0;
        for (int i = 0; i < c.verts; ++i)
        {
            wrong += poly.mVerts[i].mId != expected[size_t(i)];
            done += (poly.mVerts[i].mFlags & E::kDone) != 0;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(done, 0);
    }
}
#if defined(__linux__)
TEST(VertexFansTest, ABigSymmetricModelGetsTheSameFansOnOneCoreAsOnSeveral)
{
    // A geodesic sphere of frequency 59 carrying the icosahedral group: 34,812 vertices, enough for
    // the fans to be walked on several threads, 69,620 faces, more than the edges' scan takes at
    // once, and edge types of sixty edges each, whose first records at a vertex the walks start from.
    constexpr int kFrequency = 59;
    auto sorted = [&]() {
        auto base = Solid("icosahedron");
        bool reflexible = false;
        const std::unique_ptr<SymGroup> baseGroup = base->FindSymmetries(reflexible);
        EXPECT_TRUE(baseGroup);
        base->SetSymGroup(baseGroup.get());
        auto sphere = SimplePoly::Subdivide(*base, SimplePoly::kGeodesic, kFrequency);
        EXPECT_TRUE(sphere);
        const std::unique_ptr<SymGroup> group = sphere->FindSymmetries(reflexible);
        EXPECT_TRUE(group && group->mKind == SymGroup::kIcosahedral);
        EXPECT_TRUE(reflexible);
        return sphere;
    };
    const SavedCoreMask saved;
    ASSERT_TRUE(saved.Ok());
    if (saved.Count() < 2)
        GTEST_SKIP() << "one core only";
    const std::unique_ptr<SimplePoly> several = sorted();
    ASSERT_TRUE(saved.HoldToOne());
    const std::unique_ptr<SimplePoly> single = sorted();
    ASSERT_TRUE(saved.Restore());
    ASSERT_TRUE(several && single);

    const int n2 = kFrequency * kFrequency;
    ASSERT_EQ(several->mNumVerts, 10 * n2 + 2);
    ASSERT_EQ(single->mNumVerts, several->mNumVerts);
    ASSERT_EQ(several->mNumFaces, 20 * n2);
    for (int i = 0; i < several->mNumVerts; ++i)
    {
        const SimpleVert& a = several->mVerts[i];
        const SimpleVert& b = single->mVerts[i];
        ASSERT_EQ(a.mNum, b.mNum) << "vertex " << i;
        ASSERT_EQ(a.mId, b.mId) << "vertex " << i;
        EXPECT_TRUE(FanIsCycle(a)) << "vertex " << i;
        for (int k = 0; k < a.mNum; ++k)
            ASSERT_EQ(a.GetFace(k)->GetIndex(), b.GetFace(k)->GetIndex()) << "vertex " << i << ", face " << k;
    }
    // 30 n^2 edges; with n odd, the 30 edges on the half-turn axes make orbits of 30 under the
    // rotations, the rest orbits of 60.
    const EdgeOrbitTable* a = several->mEdgeOrbits.get();
    const EdgeOrbitTable* b = single->mEdgeOrbits.get();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->edges.size(), size_t(30 * n2));
    EXPECT_EQ(a->mirrorOf.size(), size_t((30 * n2 - 30) / 60 + 1));
    EXPECT_EQ(a->mirrorOf, b->mirrorOf);
    ASSERT_EQ(b->edges.size(), a->edges.size());
    for (size_t e = 0; e < a->edges.size(); ++e)
    {
        ASSERT_EQ(a->edges[e].ends[0], b->edges[e].ends[0]) << "edge " << e;
        ASSERT_EQ(a->edges[e].ends[1], b->edges[e].ends[1]) << "edge " << e;
        ASSERT_EQ(a->edges[e].orbit, b->edges[e].orbit) << "edge " << e;
    }
}
#endif

}  // namespace vertex_fans_test
