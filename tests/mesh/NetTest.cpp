// Nets against the truth: every facelet in one net, joins lying on themselves, no overlaps by an
// independent separating-axis test, congruent copies, and the published counts of edge unfoldings.

#include "NetFixture.h"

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

namespace net_test
{
namespace
{
using NetTest = NetTestFixture<>;
}  // namespace

TEST_F(NetTest, TheCubeUnfoldsIntoOneNetOfSixSquares)
{
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh);
    cube.mesh->CreateNets();
    ASSERT_TRUE(cube.mesh->mNetTypes);
    EXPECT_TRUE(cube.mesh->HasSingleNet());
    EXPECT_EQ(cube.mesh->mNetTypes->GetNumFaces(), 6);
    EXPECT_EQ(cube.mesh->mCurrentNet, cube.mesh->mNetTypes->GetFirstNet());
    EXPECT_EQ(NetInfoLine(cube.mesh.get()), "Net type 1 of 1.  Need 1 copy of this net.");
    // Five folds and seven cut pairs, numbered 0 to 6 with each number on exactly two edges.
    int folds = 0;
    std::map<int, int> ids;
    ForEachEdge(*cube.mesh, [&](Edge3D& e) {
        folds += (e.mFlags & kEdge3DJoined) != 0;
        if (!(e.mFlags & kEdge3DJoinBits))
            ++ids[e.mConnectionId];
    });
    EXPECT_EQ(folds, 5);
    ASSERT_EQ(ids.size(), 7u);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(ids[k], 2) << k;
}

// What a set of nets is on paper: each type's copies, facelets and extent, and where every facelet
// lies in its net.
std::vector<double> NetsOnPaper(Model3D& mesh)
{
    std::vector<double> paper;
    for (const NetType* type = mesh.mNetTypes; type; type = type->mNext)
        paper.insert(paper.end(), {double(type->mNumNets), double(type->GetNumFaces()), type->mRadiusX, type->mRadiusY});
    ForEachEdge(mesh, [&](Edge3D& e) { paper.insert(paper.end(), {e.mNetPos.x, e.mNetPos.y}); });
    return paper;
}

// Nets made again (a colour change, a setting, an undone cut) are the nets a new mesh makes: the
// last layout is no starting point of the next.
TEST_F(NetTest, NetsMadeAgainAreTheNetsOfANewMesh)
{
    for (const char* name : {"Cube", "Truncated Icosahedron", "Snub Cube", "Rhombicosidodecahedron", "Octagonal Prism"})
    {
        SCOPED_TRACE(name);
        Built solid = Build(name);
        ASSERT_TRUE(solid.mesh);
        ASSERT_TRUE(solid.mesh->CreateNets());
        const std::vector<double> first = NetsOnPaper(*solid.mesh);
        for (int again = 0; again < 2; ++again)
        {
            ASSERT_TRUE(solid.mesh->CreateNets());
            EXPECT_EQ(NetsOnPaper(*solid.mesh), first) << "made again " << again + 1;
        }
    }
}

TEST_F(NetTest, OneFacePerNetMakesEveryFaceletItsOwnNet)
{
    GetUnitSettings().mMaxFacesPerNet = 1;
    Built cube = Build("Cube");
    ASSERT_TRUE(cube.mesh);
    cube.mesh->CreateNets();
    EXPECT_EQ(CountNets(*cube.mesh), 6);
    CheckNets(*cube.mesh);
    ForEachEdge(*cube.mesh, [&](Edge3D& e) {
        EXPECT_EQ(e.GetNeighInNet(true), nullptr);
        EXPECT_EQ(e.GetNeighInNet(false), e.mNeigh);
        EXPECT_NE(e.mNeigh, nullptr);
    });
}

// The folded piece of a net up to a turn or a mirror: the sorted distances between its distinct
// corners in space, with its facelets' sides.
std::vector<int64_t> PieceSignature(const Net& net)
{
    std::vector<Vec3D> corners;
    std::vector<int64_t> signature;
    for (const Face3D* f = net.mFirstFace; f; f = f->mNextInNet)
    {
        signature.push_back(f->mType->mNumSides);
        for (int k = 0; k < f->mType->mNumSides; ++k)
        {
            const Vec3D& p = f->mEdges[size_t(k)].mVert->mPos;
            if (std::none_of(corners.begin(), corners.end(), [&](const Vec3D& q) { return Vec3Equal(p, q, 1e-6); }))
                corners.push_back(p);
        }
    }
    std::sort(signature.begin(), signature.end());
    signature.push_back(-1);
    std::vector<int64_t> d;
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j)
            d.push_back(std::llround(Vec3Distance(corners[i], corners[j]) * 1e5));
    std::sort(d.begin(), d.end());
    signature.insert(signature.end(), d.begin(), d.end());
    return signature;
}

TEST_F(NetTest, NetsThatFoldIntoTheSamePieceAreCopiesOfOneType)
{
    struct Case
    {
        const char* name;
        int maxFaces;
        bool cutByHand;
        int types, nets;
    };
    // A cube in two halves of three squares; the chiral snub cube in three-face nets, six of them
    // alike; the elongated square gyrobicupola cut by hand into its two cupolas and two strips of
    // four squares; the truncated icosahedron in nets of five faces.
    const Case kCases[] = {{"Cube", 3, false, 1, 2},
                           {"Snub Cube", 3, false, 3, 20},
                           {"Elongated Square Gyrobicupola", 1000000, true, 2, 4},
                           {"Truncated Icosahedron", 5, false, -1, 7}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        GetUnitSettings().mMaxFacesPerNet = c.maxFaces;
        Built b = Build(c.name);
        ASSERT_TRUE(b.mesh);
        b.mesh->CreateNets();
        if (c.cutByHand)
        {
            ASSERT_TRUE(CutIntoCupolasAndStrips(*b.mesh));
        }
        CheckNets(*b.mesh);
        EXPECT_EQ(CountNets(*b.mesh), c.nets);
        if (c.types > 0)
        {
            EXPECT_EQ(b.mesh->GetNumNetTypes(), c.types);
        }
        // No two types left alike, as far as distances tell: the same flat shape folding into the
        // same piece. (A mirror image would pass for alike; these models' nets have none that is
        // not also a turned copy.)
        std::vector<std::vector<int64_t>> alike;
        for (const NetType* t = b.mesh->mNetTypes; t; t = t->mNext)
        {
            std::vector<int64_t> signature = ShapeSignature(*t->GetFirstNet());
            const std::vector<int64_t> piece = PieceSignature(*t->GetFirstNet());
            signature.insert(signature.end(), piece.begin(), piece.end());
            alike.push_back(signature);
        }
        for (size_t i = 0; i < alike.size(); ++i)
            for (size_t j = i + 1; j < alike.size(); ++j)
                EXPECT_NE(alike[i], alike[j]) << "types " << i + 1 << " and " << j + 1;
    }
}

TEST_F(NetTest, ConnectionNumbersAndLabels)
{
    Built icosa = Build("Icosahedron");
    ASSERT_TRUE(icosa.mesh);
    icosa.mesh->CreateNets();
    // Cut pairs: edges joined nowhere; each carries one number shared with its partner.
    std::map<int, int> ids;
    int cut = 0;
    ForEachEdge(*icosa.mesh, [&](Edge3D& e) {
        if (e.mFlags & kEdge3DJoinBits)
            return;
        ++cut;
        ASSERT_GE(e.mConnectionId, 0);
        EXPECT_EQ(e.mNeigh->mConnectionId, e.mConnectionId);
        ++ids[e.mConnectionId];
    });
    EXPECT_EQ(int(ids.size()), cut / 2);
    EXPECT_EQ(ids.rbegin()->first, cut / 2 - 1);

    GetUnitSettings().mNetEdgeData = kNetEdgeConnectionIds;
    std::string text;
    const Edge3D* fold = icosa.mesh->mNetTypes->GetFirstNet()->FindFreeEdge(0);
    ASSERT_TRUE(fold);
    ForEachEdge(*icosa.mesh, [&](Edge3D& e) {
        if (e.mFlags & kEdge3DJoined)
        {
            text = "x";
            EXPECT_TRUE(e.GetLabel(text));
            EXPECT_EQ(text, "");
        }
        if (e.mFlags & kEdge3DJoinedOtherSide)
        {
            EXPECT_FALSE(e.GetLabel(text));
        }
    });
    EXPECT_TRUE(fold->GetLabel(text));
    EXPECT_EQ(text, std::to_string(fold->mConnectionId));
    GetUnitSettings().mNetEdgeData = 0;
    EXPECT_FALSE(fold->GetLabel(text));
}

TEST_F(NetTest, EdgeUnfoldingsOfPlatonicSolidsMatchThePublishedCounts)
{
    struct Case
    {
        const char* name;
        int trees, classes;
    };
    const Case kCases[] = {{"Tetrahedron", 16, 2}, {"Cube", 384, 11}, {"Octahedron", 384, 11}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Built solid = Build(c.name);
        ASSERT_TRUE(solid.mesh);
        Model3D& mesh = *solid.mesh;
        mesh.CreateNets();
        const std::vector<GraphEdge> edges = GraphEdges(mesh);
        int trees = 0, failures = 0;
        std::set<std::vector<int64_t>> shapes;
        ForEachSpanningTree(edges, mesh.mNumVerts, [&](const std::vector<int>& tree) {
            ++trees;
            CutTree(mesh, edges, tree);
            if (CountNets(mesh) != 1)
            {
                ++failures;
                return;
            }
            const Net& net = *mesh.mNetTypes->GetFirstNet();
            EXPECT_EQ(Net::GetNumFaces(&net), mesh.GetNumFaces());
            EXPECT_EQ(CountOverlaps(net), 0);
            // Joined exactly along the edges left uncut.
            std::set<int> cutEdges(tree.begin(), tree.end());
            for (size_t k = 0; k < edges.size(); ++k)
            {
                const Edge3D* e = edges[k].edge;
                const bool joined = (e->mFlags & kEdge3DJoinBits) != 0;
                EXPECT_EQ(joined, !cutEdges.count(int(k))) << Edge3D::GetName(e);
            }
            shapes.insert(ShapeSignature(net));
        });
        EXPECT_EQ(trees, c.trees);
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(int(shapes.size()), c.classes);
    }
}

TEST_F(NetTest, RandomEdgeUnfoldingsOfDodecahedronAndIcosahedronNeverOverlap)
{
    for (const char* name : {"Dodecahedron", "Icosahedron"})
    {
        SCOPED_TRACE(name);
        Built solid = Build(name);
        ASSERT_TRUE(solid.mesh);
        Model3D& mesh = *solid.mesh;
        const std::vector<GraphEdge> edges = GraphEdges(mesh);
        std::mt19937 random(55);
        int failures = 0, overlaps = 0;
        for (int round = 0; round < 200; ++round)
        {
            // A random spanning tree: Kruskal over shuffled edges.
            std::vector<int> order(edges.size());
            for (size_t k = 0; k < order.size(); ++k)
                order[k] = int(k);
            std::shuffle(order.begin(), order.end(), random);
            std::vector<int> parent(static_cast<size_t>(mesh.mNumVerts));
            for (int i = 0; i < mesh.mNumVerts; ++i)
                parent[size_t(i)] = i;
            std::vector<int> tree;
            for (int c : order)
            {
                const int x = Find(parent, edges[size_t(c)].a), y = Find(parent, edges[size_t(c)].b);
                if (x != y)
                {
                    parent[size_t(x)] = y;
                    tree.push_back(c);
                }
            }
            ASSERT_EQ(int(tree.size()), mesh.mNumVerts - 1);
            CutTree(mesh, edges, tree);
            if (CountNets(mesh) != 1)
            {
                ++failures;
                continue;
            }
            overlaps += CountOverlaps(*mesh.mNetTypes->GetFirstNet());
        }
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(overlaps, 0);
    }
}

TEST_F(NetTest, VerticesOnRotationAxesKnowTheirOrder)
{
    // The cube's corners lie on its 3-fold axes; so do both kinds of corner of the triakis
    // tetrahedron, at the two ends of the one-sided axes of the tetrahedral group.
    struct Case
    {
        const char* name;
        bool dual;
        int verts;
    };
    const Case kCases[] = {{"Cube", false, 8}, {"Truncated Tetrahedron", true, 8}, {"Octahedron", false, 6}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Built b = Build(c.name);
        ASSERT_TRUE(b.row);
        std::unique_ptr<Model3D> mesh = Model3D::CreateFromPoly(&b.row->poly, c.dual);
        ASSERT_EQ(mesh->mNumVerts, c.verts);
        const SymGroup* group = b.row->poly.GetSymGroup();
        const int order = std::string(c.name) == "Octahedron" ? 4 : 3;
        for (int i = 0; i < mesh->mNumVerts; ++i)
        {
            const Vert3D& v = mesh->mVerts[size_t(i)];
            ASSERT_TRUE(v.mFlags & kVert3DOnAxis) << i;
            ASSERT_GE(v.GetAxisClass(), 0);
            EXPECT_EQ(group->mAxisSets[v.GetAxisClass()].mOrder, order) << i;
        }
    }
}

}  // namespace net_test
