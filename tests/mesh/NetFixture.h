/*
 * Builds meshes of named solids and tests the nets made on them. Build opens a row and makes a
 * mesh from its polyhedron; once that mesh has nets, CheckNets walks its types, nets and facelets
 * and compares joins, layout, size and copies through the outline and corner helpers. GraphEdges,
 * ForEachSpanningTree and CutTree form a second path: list the edges, enumerate the trees of cuts,
 * then put one on the mesh. ShapeSignature turns a net into a list of integers, so that nets from
 * different cuts can be compared. The fixture keeps changes to the program-wide net settings from
 * leaking between tests.
 */
#pragma once

#include "MeshFixtures.h"

#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "mesh/Net.h"
#include "mesh/StellationMesh.h"
#include "model/SymGroup.h"
#include "stellation/Stellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

// What the net tests share: the settings put back, nets of named solids and the checks of their layout.
namespace net_test
{
constexpr int kNumUniformRows = 105;
constexpr int kFirstJohnson = 105;
constexpr int kLastJohnson = 196;

// Net options are program settings: each test starts from the defaults and puts them back.
template <class Base = ::testing::Test>
class NetTestFixture : public Base
{
protected:
    // The old values are read before they are overwritten, so that TearDown puts back what the
    // program had and not the test defaults.
    void SetUp() override
    {
        Base::SetUp();
        UnitSettings& units = GetUnitSettings();
        mMaxFaces = units.mMaxFacesPerNet;
        mMethod = units.mCoincEdgeMethod;
        mPages = units.mColorPagesMode;
        mEdgeData = units.mNetEdgeData;
        // The face limit splits solids into several nets when it is low; a test that wants that
        // lowers it after SetUp.
        units.mMaxFacesPerNet = 1000000;
        units.mCoincEdgeMethod = kCoincInternalSupport;
        units.mColorPagesMode = kMultiColorPages;
        units.mNetEdgeData = 0;
    }
    // GoogleTest calls this even after a fatal failure in the test body, so a test may change
    // these four settings without restoring them itself.
    void TearDown() override
    {
        UnitSettings& units = GetUnitSettings();
        units.mMaxFacesPerNet = mMaxFaces;
        units.mCoincEdgeMethod = mMethod;
        units.mColorPagesMode = mPages;
        units.mNetEdgeData = mEdgeData;
        Base::TearDown();
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans both.
    ScopedScriptedServices mScripted;

private:
    int mMaxFaces = 0, mMethod = 0, mPages = 0, mEdgeData = 0;
};

// Members are destroyed in reverse order, so the mesh goes before the row whose polyhedron it was
// made from; keep the row first.
struct Built
{
    std::unique_ptr<RowModel> row;
    std::unique_ptr<Model3D> mesh;
};

// Both pointers stay null when no row is opened, so callers test them before use.
inline Built Build(const char* name)
{
    Built b;
    b.row = OpenNamed(name);
    if (b.row)
        b.mesh = Model3D::CreateFromPoly(&b.row->poly, false);
    return b;
}

// An edge's mNetPos is the corner where it starts, so the points go round the facelet in edge
// order and the first is not repeated at the end.
inline std::vector<Vec2D> Outline(const Face3D& f)
{
    std::vector<Vec2D> points;
    for (int k = 0; k < f.mType->mNumSides; ++k)
        points.push_back(f.mEdges[size_t(k)].mNetPos);
    return points;
}

// Takes each pair of facelets once. Joined facelets touch along an edge, so mere contact has to
// count as no overlap for CheckNets to get its 0.
inline int CountOverlaps(const Net& net)
{
    std::vector<std::vector<Vec2D>> faces;
    for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
        faces.push_back(Outline(*f));
    int overlaps = 0;
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j)
            overlaps += ConvexOverlap(faces[i], faces[j], 1e-7);
    return overlaps;
}

// The edges of the net's facelets as (position, index) with their join bits; a copy's edges as
// they lie on the first net's.
inline std::vector<uint32_t> JoinPattern(const Net& net)
{
    // CopyEdge rather than mEdges gives entry k the same meaning in a copy as in the first net, so
    // two patterns can be compared entry by entry.
    std::vector<uint32_t> pattern;
    for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
            pattern.push_back(f->CopyEdge(k).mFlags & kEdge3DJoinBits);
    return pattern;
}

// The 3D corner positions of the net in list order: copies are congruent when the distances
// between corresponding corners agree.
inline std::vector<Vec3D> Corners(const Net& net)
{
    std::vector<Vec3D> corners;
    for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
        for (int k = 0; k < f->mType->mNumSides; ++k)
            corners.push_back(f->CopyEdge(k).mVert->mPos);
    return corners;
}

// Everything a built set of nets must satisfy, checked without the program's own tests.
inline void CheckNets(Model3D& mesh)
{
    // A failed ASSERT leaves only this function; the calling test carries on unless it checks for
    // fatal failures itself.
    ASSERT_TRUE(Model3D::HasNets(&mesh));
    // A failed insert shows a facelet listed twice; the final size against the face count shows
    // one left out.
    std::set<const Face3D*> seen;
    double lastProduct = 1e300;
    // Dividing by the scale brings the tab size into the units of the net positions, to which it
    // is added below.
    const double tab = GetTabSize() / GetUnitSettings().GetScale();
    for (const NetType* type = mesh.mNetTypes; type; type = type->mNext)
    {
        ASSERT_GT(type->mNumNets, 0);
        const double product = type->mRadiusX * type->mRadiusY;
        // Types must come in falling order of radius product; the start value of 1e300 lets the
        // first one through.
        EXPECT_LE(product, lastProduct + 1e-7);
        lastProduct = product;
        const Net& first = type->mNets[0];
        for (int n = 0; n < type->mNumNets; ++n)
        {
            const Net& net = type->mNets[size_t(n)];
            SCOPED_TRACE("type " + std::to_string(type->GetIndex()) + " net " + std::to_string(n));
            int facelets = 0, joins = 0;
            for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
            {
                ++facelets;
                EXPECT_EQ(f->mNet, &net);
                EXPECT_TRUE(seen.insert(f).second) << "facelet in two nets";
                for (int k = 0; k < f->mType->mNumSides; ++k)
                {
                    const Edge3D& e = f->mEdges[size_t(k)];
                    // One side of a join carries this flag and its partner the other-side flag, so
                    // each join is counted once.
                    if (!(e.mFlags & kEdge3DJoined))
                        continue;
                    ++joins;
                    const Edge3D* p = e.GetNeighInNet(false);
                    ASSERT_TRUE(p);
                    EXPECT_TRUE(p->mFlags & kEdge3DJoinedOtherSide);
                    EXPECT_EQ(p->mFace->mNet, &net);
                    if (n == 0)
                    {
                        // Neighbours run along their shared edge in opposite directions, so the
                        // start of one side must meet the end of the other.
                        EXPECT_TRUE(Vec2Equal(e.mNetPos, p->GetNext()->mNetPos, 1e-9)) << Edge3D::GetName(&e);
                        EXPECT_TRUE(Vec2Equal(e.GetNext()->mNetPos, p->mNetPos, 1e-9)) << Edge3D::GetName(&e);
                    }
                }
            }
            // A net is a tree of facelets: a cube in one net has 6 facelets and 5 joins.
            EXPECT_EQ(joins, facelets - 1);
            if (n == 0)
            {
                EXPECT_EQ(CountOverlaps(net), 0);
                double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
                for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
                    for (const Vec2D& p : Outline(*f))
                    {
                        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
                    }
                EXPECT_NEAR(minX + maxX, 0.0, 1e-7);
                EXPECT_NEAR(minY + maxY, 0.0, 1e-7);
                // Each radius is half the extent plus one tab: corners from -2 to 2 with a tab of
                // 0.5 give 2.5.
                EXPECT_NEAR((maxX - minX) / 2 + tab, type->mRadiusX, 1e-7);
                EXPECT_NEAR((maxY - minY) / 2 + tab, type->mRadiusY, 1e-7);
            }
            else
            {
                EXPECT_EQ(JoinPattern(net), JoinPattern(first));
                const std::vector<Vec3D> a = Corners(first), b = Corners(net);
                ASSERT_EQ(a.size(), b.size());
                // The stride limits the reference corners to 24 at most, while j still runs over
                // all corners. With 60 corners the step is 1 + 60 / 24 = 3, so 20 references are
                // used.
                for (size_t i = 0; i < a.size(); i += 1 + a.size() / 24)
                    for (size_t j = 0; j < a.size(); ++j)
                        EXPECT_NEAR(Vec3Distance(a[i], a[j]), Vec3Distance(b[i], b[j]), 1e-6);
            }
        }
    }
    EXPECT_EQ(int(seen.size()), mesh.GetNumFaces());
}

inline int CountNets(const Model3D& mesh)
{
    int n = 0;
    for (const NetType* t = mesh.mNetTypes; t; t = t->mNext)
        n += t->mNumNets;
    return n;
}

// The canonical edges of the mesh with their two end vertices.
struct GraphEdge
{
    Edge3D* edge;
    int a, b;
};
inline std::vector<GraphEdge> GraphEdges(Model3D& mesh)
{
    // ForEachSpanningTree hands out positions in this list and CutTree looks them up again, so
    // both need the same list in the same order.
    std::vector<GraphEdge> edges;
    ForEachEdge(mesh, [&](Edge3D& e) {
        if (e.mFlags & kEdge3DCanonical)
            edges.push_back({&e, Vert3D::GetIndex(e.mVert, &mesh), Vert3D::GetIndex(e.GetEndVert(), &mesh)});
    });
    return edges;
}

// Follows parents to the root, which is its own parent, and points the visited entries at their
// grandparents to shorten later searches. In the chain 3, 2, 1, 0, a search from 3 goes to 1 and
// then 0.
inline int Find(std::vector<int>& parent, int x)
{
    while (parent[size_t(x)] != x)
        x = parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
    return x;
}

// Every subset of V - 1 edges that joins all vertices.
inline void ForEachSpanningTree(const std::vector<GraphEdge>& edges, int numVerts,
                         const std::function<void(const std::vector<int>&)>& visit)
{
    // Positions of the edges taken so far, in rising order. The visitor gets a reference to this
    // vector, which changes after it returns, so it must copy a tree it wants to keep.
    std::vector<int> chosen;
    std::function<void(size_t)> recurse = [&](size_t next) {
        if (int(chosen.size()) == numVerts - 1)
        {
            std::vector<int> parent(static_cast<size_t>(numVerts));
            for (int i = 0; i < numVerts; ++i)
                parent[size_t(i)] = i;
            // V - 1 edges that close no cycle join all V vertices, so one edge with both ends in
            // the same set rules the subset out. A tetrahedron has 20 subsets of 3 edges, of which
            // 16 pass.
            for (int c : chosen)
            {
                const int x = Find(parent, edges[size_t(c)].a), y = Find(parent, edges[size_t(c)].b);
                if (x == y)
                    return;
                parent[size_t(x)] = y;
            }
            visit(chosen);
            return;
        }
        // Stops when too few edges remain to complete a tree. The first test also keeps the
        // unsigned subtraction from wrapping.
        if (next >= edges.size() || edges.size() - next < size_t(numVerts - 1) - chosen.size())
            return;
        chosen.push_back(int(next));
        recurse(next + 1);
        chosen.pop_back();
        recurse(next + 1);
    };
    recurse(0);
}

// Cuts exactly the tree's edges, one edge at a time as the user does.
inline void CutTree(Model3D& mesh, const std::vector<GraphEdge>& edges, const std::vector<int>& tree)
{
    // Clearing the cuts first makes each toggle start from an uncut edge, so nothing remains from
    // the previous tree.
    ForEachEdge(mesh, [](Edge3D& e) { e.mFlags &= ~kEdge3DUserCut; });
    for (int c : tree)
        edges[size_t(c)].edge->ToggleCut(false);
}

// The net's shape up to rotation and reflection: the sorted distances between facelet centres
// and between distinct corners.
inline std::vector<int64_t> ShapeSignature(const Net& net)
{
    std::vector<Vec2D> centres, corners;
    for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
    {
        Vec2D c{0, 0};
        for (const Vec2D& p : Outline(*f))
        {
            c.x += p.x / f->mType->mNumSides;
            c.y += p.y / f->mType->mNumSides;
            bool known = false;
            // Joined facelets repeat their shared corners; each position is kept once, within
            // 1e-6.
            for (const Vec2D& q : corners)
                known = known || Vec2Equal(p, q, 1e-6);
            if (!known)
                corners.push_back(p);
        }
        centres.push_back(c);
    }
    std::vector<int64_t> signature;
    for (const std::vector<Vec2D>* set : {&centres, &corners})
    {
        std::vector<int64_t> d;
        for (size_t i = 0; i < set->size(); ++i)
            for (size_t j = i + 1; j < set->size(); ++j)
            {
                const Vec2D& p = (*set)[i];
                const Vec2D& q = (*set)[j];
                // Squared distances in steps of 1e-5, rounded to integers so that signatures
                // compare exactly: a distance of 1 becomes 100000.
                d.push_back(std::llround(((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y)) * 1e5));
            }
        std::sort(d.begin(), d.end());
        signature.insert(signature.end(), d.begin(), d.end());
        // No squared distance is negative, so -1 marks the end of the centre part and of the
        // corner part.
        signature.push_back(-1);
    }
    return signature;
}
}  // namespace net_test
