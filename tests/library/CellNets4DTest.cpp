/*
 * Checks how a four-dimensional polytope is unfolded into nets of cells placed in
 * three-dimensional space. Make builds a subject by name and CreateNets orders its cell records
 * net by net, flags the glued faces and places the cells. ExpectNetsAreTrees then checks that
 * result from the records and flags alone, while the solid and placement helpers look at the
 * geometry. Later tests glue by hand, replay saved nets, cancel midway, or draw a net as a mesh.
 * The limit on net size is shared state read during unfolding, so a test that needs its own limit
 * sets it before CreateNets, and the fixture puts it back.
 */
#include "HullConvexity4D.h"
#include "Library4D.h"
#include "Polytope4DFixtures.h"
#include "RegularPolytopes4D.h"

#include "kernel/Progress.h"
#include "kernel/SceneParameters.h"
#include "kernel/SceneThrows.h"
#include "kernel/ScriptedServices.h"
#include "kernel/UnitSettings.h"
#include "model/Poly.h"
#include "model/RenderMesh.h"
#include "support/RecordingShell.h"
#include "polytope4d/CellNets4D.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace cell_nets_4d_test
{
using namespace Lists4D;

// Returns null when either the hull or the finishing step fails, and the second runs only after
// the first succeeded. Callers must check the result before using it.
std::unique_ptr<Polytope4D> Hull(const std::vector<Vec4D>& points)
{
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& v : points)
        p->NewVert(&v);
    if (!p->CreateConvexHull() || !p->FinishPolytope())
        return nullptr;
    return p;
}

// Exactly one of poly and own holds the polytope once Make succeeds, and p merely points into it.
// Moving a Subject keeps p valid because the objects on the heap stay where they are, but p must
// not outlive its Subject.
struct Subject
{
    std::string name;
    std::unique_ptr<Poly> poly;
    std::unique_ptr<Polytope4D> own;
    Polytope4D* p = nullptr;
};

// The two large regular polytopes are hulls of their vertices, names with the prism prefix build a
// prism, and the rest are looked up as library rows. rfind with position 0 tests the prefix alone,
// and the + 6 skips it: "prism Cube" passes on "Cube". Keep the 6 in step with the prefix length.
Subject Make(const std::string& name)
{
    Subject s;
    s.name = name;
    if (name == "600-cell")
        s.own = Hull(Verts600Cell());
    else if (name == "120-cell")
        s.own = Hull(Verts120Cell());
    else if (name.rfind("prism ", 0) == 0)
        s.own = BuildPrismOfRow(name.c_str() + 6);
    else
        s.poly = BuildLibraryRow(name.c_str());
    // p stays null when nothing was built, so tests assert on it before use.
    s.p = s.own ? s.own.get() : (s.poly ? s.poly->mPolytope.get() : nullptr);
    return s;
}

const char* const kRegular[] = {"1-Pen", "2-Tes", "3-Hex", "4-Ico", "600-cell", "120-cell"};
const char* const kOthers[] = {"15-Gax", "16-Gogishi", "19-Tat", "307-Grip", "315-Gaqrit", "902-Tipe",
                               "prism Tetrahedron", "prism Cube", "prism Octahedron", "prism Dodecahedron",
                               "prism Icosahedron"};

// A cell's net as a union-find over cell indices.
struct Forest
{
    // An entry that is its own parent is the root of its group. At the start every cell is one,
    // meaning no two cells are joined yet.
    std::vector<int> parent;
    explicit Forest(int n) : parent(size_t(n)) { std::iota(parent.begin(), parent.end(), 0); }
    // Shortens the path as it returns: with parents 0 to 1 to 2, Find(0) sets parent[0] to 2. The
    // assignment belongs to the last branch of the conditional, so a root is returned without
    // being written.
    int Find(int i) { return parent[size_t(i)] == i ? i : parent[size_t(i)] = Find(parent[size_t(i)]); }
    // Returns false when both cells already hang together, which is how a cycle shows. After
    // Join(0, 1) and Join(1, 2), Join(0, 2) finds root 2 for both and returns false.
    bool Join(int a, int b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b)
            return false;
        parent[size_t(a)] = b;
        return true;
    }
};

// Maps a 4D point with the record of this one cell, which must exist. The same polytope vertex can
// therefore land in different places for different cells, and it has to agree only across a glued
// face.
Vec3D Placed(const Cell4D* cell, const Vec4D& p)
{
    Vec3D out;
    cell->mNetRecord->Map3D(out, p);
    return out;
}

// Every cell in exactly one net, each record its cell's; the glued faces of each net a tree over
// its cells (k - 1 faces, no cycle) and never between nets; the glued face's corners placed alike
// by both cells.
void ExpectNetsAreTrees(Polytope4D& p)
{
    // The ASSERT lines leave this helper but not the test that called it. The sizes are checked
    // first because the loops below index records and cells by these counts.
    ASSERT_EQ(p.mNetRecords.size(), size_t(p.mNumCells));
    ASSERT_GT(p.mNumNets, 0);
    ASSERT_EQ(p.mNetEndIndices.back(), p.mNumCells);
    // mIndex is used below as an array position, so the indices must be up to date before the
    // first use.
    p.EnsureIndices(Element4D::kCellKind);
    std::vector<int> netOf(size_t(p.mNumCells), -1);
    int start = 0;
    for (int k = 0; k < p.mNumNets; ++k)
    {
        const int end = p.mNetEndIndices[size_t(k)];
        // An end is exclusive and is also the start of the next net: ends {3, 8} mean records 0 to
        // 2 and 3 to 7. Strictly growing ends rule out an empty net, and with the last end equal
        // to the cell count the ranges cover the records without a gap.
        ASSERT_GT(end, start);
        for (int i = start; i < end; ++i)
        {
            const Cell4D* c = p.mNetRecords[size_t(i)].mCell;
            ASSERT_EQ(c->mNetRecord, &p.mNetRecords[size_t(i)]);
            // -1 marks a cell not met yet. There are as many records as cells, so if no cell turns
            // up twice, none is left out.
            ASSERT_EQ(netOf[size_t(c->mIndex)], -1) << "a cell in two records";
            netOf[size_t(c->mIndex)] = k;
            int s = 0, e = 0;
            EXPECT_EQ(p.FindNetOfCell(c, s, e), k);
            EXPECT_EQ(s, start);
            EXPECT_EQ(e, end);
        }
        start = end;
    }
    Forest forest(p.mNumCells);
    std::vector<int> glued(size_t(p.mNumNets), 0);
    int worst = 0;
    double far = 0.0;
    for (Face4D* f = FirstFace(p); f; f = Next(f))
    {
        if (!(f->mFlags & Polytope4D::kFaceGlued))
            continue;
        // Both cells are read next, so a glued face must really have two.
        ASSERT_EQ(f->mNumCells, 2);
        const Cell4D* a = f->mCells[0];
        const Cell4D* b = f->mCells[1];
        ASSERT_EQ(netOf[size_t(a->mIndex)], netOf[size_t(b->mIndex)]) << "a glued face between nets";
        EXPECT_TRUE(forest.Join(a->mIndex, b->mIndex)) << "glued faces close a cycle";
        ++glued[size_t(netOf[size_t(a->mIndex)])];
        for (int k = 0; k < f->mNumSides; ++k)
        {
            const Vec3D pa = Placed(a, f->mVerts[k]->mPos);
            const Vec3D pb = Placed(b, f->mVerts[k]->mPos);
            // Keeps the largest difference in a single coordinate over all glued corners, so one
            // comparison after the loop judges them together.
            far = std::max({far, std::fabs(pa.x - pb.x), std::fabs(pa.y - pb.y), std::fabs(pa.z - pb.z)});
        }
        ++worst;
    }
    EXPECT_LE(far, 1e-7);
    start = 0;
    for (int k = 0; k < p.mNumNets; ++k)
    {
        const int end = p.mNetEndIndices[size_t(k)];
        // No cycle alone would also allow a net in several loose pieces. With k cells, k - 1 joins
        // and no cycle the net must be connected: the tesseract's 8 cubes need 7 glued faces.
        EXPECT_EQ(glued[size_t(k)], end - start - 1) << "net " << k;
        start = end;
    }
}

// The placed corners and outward face planes of a convex cell.
struct Solid
{
    std::vector<Vec3D> corners;
    // Each plane holds a unit normal n and an offset, with the cell on the side where n * x is at
    // most the offset.
    std::vector<std::pair<Vec3D, double>> planes;
};

// Takes each plane from the first three corners of a face, which must not lie on one line, or the
// normal would have no length to divide by.
Solid PlacedSolid(const Cell4D* cell)
{
    Solid s;
    const Vec3D c = cell->mNetRecord->mPlacedCentre;
    for (int i = 0; i < cell->mNumVerts; ++i)
        s.corners.push_back(Placed(cell, cell->mVerts[i]->mPos));
    for (int i = 0; i < cell->mNumFaces; ++i)
    {
        const Face4D* f = cell->mFaces[i];
        const Vec3D a = Placed(cell, f->mVerts[0]->mPos);
        const Vec3D b = Placed(cell, f->mVerts[1]->mPos);
        const Vec3D d = Placed(cell, f->mVerts[2]->mPos);
        Vec3D u{b.x - a.x, b.y - a.y, b.z - a.z}, v{d.x - a.x, d.y - a.y, d.z - a.z};
        Vec3D n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = Vec3D{n.x / len, n.y / len, n.z / len};
        double off = n.x * a.x + n.y * a.y + n.z * a.z;
        // The cross product may point either way, so the cell's centre decides. For the plane x =
        // 1 found as normal (-1, 0, 0) with offset -1, a centre at the origin gives 0 > -1, and
        // both are negated to (1, 0, 0) and 1. Flipping one without the other would describe a
        // different plane.
        if (n.x * c.x + n.y * c.y + n.z * c.z > off)
        {
            n = Vec3D{-n.x, -n.y, -n.z};
            off = -off;
        }
        s.planes.push_back({n, off});
    }
    return s;
}

// True when some face plane of a has all corners of b on its outer side. The slack of 1e-6 lets
// cells that share a glued face count as apart despite rounding. Only the faces of a are tried, so
// the caller asks in both directions.
bool Separates(const Solid& a, const Solid& b)
{
    for (const auto& [n, off] : a.planes)
    {
        bool all = true;
        for (const Vec3D& q : b.corners)
            all = all && n.x * q.x + n.y * q.y + n.z * q.z >= off - 1e-6;
        if (all)
            return true;
    }
    return false;
}

// Compares cells within one net only, since each net has a placement of its own around the origin
// and different nets may cover the same space. A pair counts when no face plane of either cell
// parts it. Planes through edges of both cells are not tried, so a count of zero is firm, while a
// higher one may include a pair that such a plane would part.
int CountOverlaps(Polytope4D& p)
{
    int overlaps = 0;
    int start = 0;
    for (int k = 0; k < p.mNumNets; ++k)
    {
        const int end = p.mNetEndIndices[size_t(k)];
        std::vector<Solid> solids;
        for (int i = start; i < end; ++i)
            solids.push_back(PlacedSolid(p.mNetRecords[size_t(i)].mCell));
        for (size_t i = 0; i < solids.size(); ++i)
            for (size_t j = i + 1; j < solids.size(); ++j)
                overlaps += !Separates(solids[i], solids[j]) && !Separates(solids[j], solids[i]);
        start = end;
    }
    return overlaps;
}

class CellNets4DTest : public Polytope4DTestBase
{
protected:
    void SetUp() override
    {
        Polytope4DTestBase::SetUp();
        // Saved after the base class has set up and restored before it tears down, so the values
        // kept are those the test starts from.
        mSavedMax = GetUnitSettings().mMaxFacesPerNet;
        mSavedShrink = GetSceneParameters().netShrink4D;
    }
    void TearDown() override
    {
        GetUnitSettings().mMaxFacesPerNet = mSavedMax;
        GetSceneParameters().netShrink4D = mSavedShrink;
        Polytope4DTestBase::TearDown();
    }

private:
    int mSavedMax = 0;
    double mSavedShrink = 1.0;
};

TEST_F(CellNets4DTest, RegularPolytopesUnfoldIntoTreesWithoutOverlaps)
{
    ScopedScriptedServices scripted;
    // Despite its name the setting bounds the cells in a net, as the test with limits 1 and 3
    // shows. This value is far above the cell counts here, so the limit itself does not split a
    // net.
    GetUnitSettings().mMaxFacesPerNet = 1000000;
    for (const char* name : kRegular)
    {
        SCOPED_TRACE(name);
        Subject s = Make(name);
        ASSERT_NE(s.p, nullptr);
        s.p->CreateNets();
        ExpectNetsAreTrees(*s.p);
        EXPECT_EQ(CountOverlaps(*s.p), 0);
    }
}

// Points at random on the 3-sphere: every cell a type of its own, so that each net's root is chosen
// among many types, and nets that refuse faces where a cell would overlap them and grow on past.
TEST_F(CellNets4DTest, AHullOfCellsEachItsOwnTypeUnfoldsIntoTrees)
{
    ScopedScriptedServices scripted;
    GetUnitSettings().mMaxFacesPerNet = 1000000;
    for (const int points : {60, 400})
    {
        SCOPED_TRACE(points);
        std::unique_ptr<Polytope4D> p = Hull(RandomSpherePoints(points, 5));
        ASSERT_NE(p, nullptr);
        p->CreateNets();
        ExpectNetsAreTrees(*p);
        // Proves that the hulls really reach the case where a cell is turned away for overlapping.
        // With the limit out of the way, more than one net then shows that some cells could not be
        // hung on the first.
        EXPECT_GT(p->mNetOverlapRefusals, 0);
        EXPECT_GT(p->mNumNets, 1);
    }
}

TEST_F(CellNets4DTest, TesseractIsOneNetOfEightCubes)
{
    ScopedScriptedServices scripted;
    Subject s = Make("2-Tes");
    ASSERT_NE(s.p, nullptr);
    s.p->CreateNets();
    ASSERT_EQ(s.p->mNumNets, 1);
    // Ends are exclusive, so 8 as the first end means that the single net holds all eight cubes.
    EXPECT_EQ(s.p->mNetEndIndices[0], 8);
    int glued = 0;
    for (Face4D* f = FirstFace(*s.p); f; f = Next(f))
        glued += (f->mFlags & Polytope4D::kFaceGlued) != 0;
    EXPECT_EQ(glued, 7);
    // Cubes glued face to face: centres one edge apart across each glued face, and no two closer.
    const double edge = s.p->GetMeanEdgeLength();
    for (Face4D* f = FirstFace(*s.p); f; f = Next(f))
    {
        if (!(f->mFlags & Polytope4D::kFaceGlued))
            continue;
        const Vec3D& a = f->mCells[0]->mNetRecord->mPlacedCentre;
        const Vec3D& b = f->mCells[1]->mNetRecord->mPlacedCentre;
        EXPECT_NEAR(std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)), edge,
                    1e-7);
    }
    // Covers all 28 pairs, not just the glued ones: two cubes could keep their distance from their
    // own neighbours and still be placed on top of each other.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
        {
            const Vec3D& a = s.p->mNetRecords[size_t(i)].mPlacedCentre;
            const Vec3D& b = s.p->mNetRecords[size_t(j)].mPlacedCentre;
            EXPECT_GE(std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)),
                      edge - 1e-7);
        }
}

TEST_F(CellNets4DTest, LibraryRowsAndPrismsUnfoldIntoTrees)
{
    ScopedScriptedServices scripted;
    // Runs with whatever limit the fixture found, and asks only for the tree shape. Overlaps are
    // not counted for these shapes.
    for (const char* name : kOthers)
    {
        SCOPED_TRACE(name);
        Subject s = Make(name);
        ASSERT_NE(s.p, nullptr);
        s.p->CreateNets();
        ExpectNetsAreTrees(*s.p);
    }
}

TEST_F(CellNets4DTest, LimitOfOneMakesEveryCellItsOwnNetAndNetsAreCentred)
{
    ScopedScriptedServices scripted;
    for (const char* name : {"4-Ico", "prism Dodecahedron"})
    {
        SCOPED_TRACE(name);
        for (int limit : {1, 3})
        {
            // The limit is set before CreateNets reads it, and the subject is built anew for each
            // limit so that no nets are left from the round before.
            GetUnitSettings().mMaxFacesPerNet = limit;
            Subject s = Make(name);
            ASSERT_NE(s.p, nullptr);
            s.p->CreateNets();
            ExpectNetsAreTrees(*s.p);
            int start = 0;
            for (int k = 0; k < s.p->mNumNets; ++k)
            {
                const int end = s.p->mNetEndIndices[size_t(k)];
                EXPECT_LE(end - start, limit);
                // Each net is centred by itself: the mean of its cells' placed centres, without
                // weights, must be the origin. With a limit of 1 this puts every cell's own centre
                // there.
                Vec3D mean{0.0, 0.0, 0.0};
                for (int i = start; i < end; ++i)
                {
                    const Vec3D& c = s.p->mNetRecords[size_t(i)].mPlacedCentre;
                    mean = Vec3D{mean.x + c.x, mean.y + c.y, mean.z + c.z};
                }
                EXPECT_NEAR(mean.x, 0.0, 1e-7);
                EXPECT_NEAR(mean.y, 0.0, 1e-7);
                EXPECT_NEAR(mean.z, 0.0, 1e-7);
                start = end;
            }
            if (limit == 1)
            {
                EXPECT_EQ(s.p->mNumNets, s.p->mNumCells);
            }
        }
    }
}

// The placed corners of every cell, by cell index.
std::vector<std::vector<Vec3D>> Placements(Polytope4D& p)
{
    p.EnsureIndices(Element4D::kCellKind);
    std::vector<std::vector<Vec3D>> out(size_t(p.mNumCells));
    for (Cell4D* c = FirstCell(p); c; c = Next(c))
        for (int i = 0; i < c->mNumVerts; ++i)
            out[size_t(c->mIndex)].push_back(Placed(c, c->mVerts[i]->mPos));
    return out;
}

// Both arguments must come from the same polytope, since the loops follow the sizes of a and index
// b with them. Corners are compared by position in the list, so a change in the order of a cell's
// corners would show up as movement.
double MaxDifference(const std::vector<std::vector<Vec3D>>& a, const std::vector<std::vector<Vec3D>>& b)
{
    double far = 0.0;
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t i = 0; i < a[c].size(); ++i)
            far = std::max({far, std::fabs(a[c][i].x - b[c][i].x), std::fabs(a[c][i].y - b[c][i].y),
                            std::fabs(a[c][i].z - b[c][i].z)});
    return far;
}

TEST_F(CellNets4DTest, GluedFacesReplayedGiveTheSamePlacements)
{
    ScopedScriptedServices scripted;
    for (const char* name : {"2-Tes", "120-cell", "19-Tat"})
    {
        SCOPED_TRACE(name);
        // A limit of 37 forces the 120-cell into at least four nets, as three hold no more than
        // 111 cells. Even if the gluing below merges two, several roots remain to replay and the
        // branch for shifted ends runs.
        GetUnitSettings().mMaxFacesPerNet = std::string(name) == "120-cell" ? 37 : 1000000;
        Subject s = Make(name);
        ASSERT_NE(s.p, nullptr);
        Polytope4D& p = *s.p;
        p.CreateNets();
        // A net re-glued by hand replays as it stands too.
        for (Face4D* f = FirstFace(p); f; f = Next(f))
        {
            // The first unglued face between two cells will do, whether it lies inside a net or
            // between two. The placements, roots and ends are read after this step, since gluing
            // can change all of them.
            if (f->mNumCells == 2 && !(f->mFlags & Polytope4D::kFaceGlued))
            {
                p.GlueNetsAtFace(f, f->mCells[1]);
                break;
            }
        }
        const auto before = Placements(p);
        // What a model file keeps: each net's root and end, and the glued faces.
        std::vector<int> roots, ends(p.mNetEndIndices.begin(), p.mNetEndIndices.end());
        int start = 0;
        for (int k = 0; k < p.mNumNets; ++k)
        {
            // The first record of a net belongs to its root, so start is read before it moves on
            // to the next net.
            roots.push_back(p.mNetRecords[size_t(start)].mCell->mIndex);
            start = ends[size_t(k)];
        }
        std::vector<int> glued;
        p.EnsureIndices(Element4D::kFaceKind);
        for (Face4D* f = FirstFace(p); f; f = Next(f))
        {
            if (f->mFlags & Polytope4D::kFaceGlued)
                glued.push_back(f->mIndex);
        }

        // Rebuilds the nets from roots, ends and glued faces alone. The order matters: old records
        // go first, then fresh ones are allocated, roots are put in place and faces flagged, and
        // only then can the last call place the remaining cells from them.
        const auto replay = [&](const std::vector<int>& endIndices) {
            p.FreeNets();
            EXPECT_TRUE(p.mNetRecords.empty());
            EXPECT_TRUE(p.AllocNetRecords());
            p.mNetEndIndices = endIndices;
            p.mNumNets = int(endIndices.size());
            int first = 0;
            for (size_t k = 0; k < roots.size(); ++k)
            {
                Cell4D* root = p.GetCell(roots[k]);
                // Fresh records follow the cells' indices, so the root has to trade places with
                // whichever cell sits in the net's first slot. The root is then placed through its
                // own record, found again after the swap.
                root->SwapNetRecords(p.mNetRecords[size_t(first)].mCell);
                p.PlaceRootCell(*root->mNetRecord);
                // The last end is stored here but not used as a start, so an end past the records
                // reaches FinishNetsViaGluedFaces without being used as an index in this loop.
                first = k < endIndices.size() ? endIndices[k] : first;
            }
            for (int f : glued)
                p.GetFace(f)->mFlags |= Polytope4D::kFaceGlued;
            return p.FinishNetsViaGluedFaces();
        };
        ASSERT_TRUE(replay(ends));
        ExpectNetsAreTrees(p);
        EXPECT_LE(MaxDifference(before, Placements(p)), 1e-7);

        if (ends.size() > 1)
        {
            std::vector<int> shifted = ends;
            shifted[0] += 1;  // the first net claims a cell of the next
            // The first net now claims one cell more than its glued faces connect. The refusal
            // must leave no half-built state behind: no nets, no records and no glued flags.
            EXPECT_FALSE(replay(shifted));
            EXPECT_EQ(p.mNumNets, 0);
            EXPECT_TRUE(p.mNetRecords.empty());
            for (Face4D* f = FirstFace(p); f; f = Next(f))
                EXPECT_FALSE(f->mFlags & Polytope4D::kFaceGlued);
        }
        std::vector<int> bad = ends;
        // For the tesseract this makes the last end 13 with 8 records.
        bad.back() = p.mNumCells + 5;  // past the records: refused before anything is touched
        EXPECT_FALSE(replay(bad));
        EXPECT_EQ(p.mNumNets, 0);
    }
}

TEST_F(CellNets4DTest, GluingMergesNetsOrRehangsAPartOfOne)
{
    ScopedScriptedServices scripted;
    for (const char* name : {"2-Tes", "4-Ico", "prism Cube"})
    {
        SCOPED_TRACE(name);
        // Nets of two cells: gluing across nets merges them.
        GetUnitSettings().mMaxFacesPerNet = 2;
        Subject s = Make(name);
        ASSERT_NE(s.p, nullptr);
        Polytope4D& p = *s.p;
        p.CreateNets();
        const int nets = p.mNumNets;
        ASSERT_GT(nets, 1);
        Face4D* across = nullptr;
        for (Face4D* f = FirstFace(p); f && !across; f = Next(f))
        {
            int s0 = 0, e0 = 0, s1 = 0, e1 = 0;
            // The ranges are required outputs but not used here; only the two net numbers matter,
            // and a difference means the face lies between nets.
            if (f->mNumCells == 2 && p.FindNetOfCell(f->mCells[0], s0, e0) != p.FindNetOfCell(f->mCells[1], s1, e1))
                across = f;
        }
        ASSERT_NE(across, nullptr);
        p.GlueNetsAtFace(across, across->mCells[1]);
        EXPECT_EQ(p.mNumNets, nets - 1);
        EXPECT_TRUE(across->mFlags & Polytope4D::kFaceGlued);
        ExpectNetsAreTrees(p);

        // One net: an unglued face inside it re-hangs the far part there.
        GetUnitSettings().mMaxFacesPerNet = 1000000;
        // The old nets are dropped before unfolding again, so that the new limit applies to the
        // whole polytope.
        p.FreeNets();
        p.CreateNets();
        ASSERT_EQ(p.mNumNets, 1);
        const auto before = Placements(p);
        Face4D* inside = nullptr;
        for (Face4D* f = FirstFace(p); f && !inside; f = Next(f))
            if (f->mNumCells == 2 && !(f->mFlags & Polytope4D::kFaceGlued))
                inside = f;
        ASSERT_NE(inside, nullptr);
        int gluedBefore = 0, gluedAfter = 0;
        for (Face4D* f = FirstFace(p); f; f = Next(f))
            gluedBefore += (f->mFlags & Polytope4D::kFaceGlued) != 0;
        // The cell passed in names the side that stays, and the part beyond the face is moved to
        // hang there.
        Cell4D* keep = inside->mCells[0];
        p.GlueNetsAtFace(inside, keep);
        for (Face4D* f = FirstFace(p); f; f = Next(f))
            gluedAfter += (f->mFlags & Polytope4D::kFaceGlued) != 0;
        // Hanging a part elsewhere opens one glued face for the one it closes, so the total stays
        // at one less than the number of cells.
        EXPECT_EQ(gluedAfter, gluedBefore);
        EXPECT_TRUE(inside->mFlags & Polytope4D::kFaceGlued);
        EXPECT_EQ(p.mNumNets, 1);
        ExpectNetsAreTrees(p);
        EXPECT_GT(MaxDifference(Placements(p), before), 1e-3) << "nothing moved";
        // Gluing a glued face, or from a cell not on the face, changes nothing.
        const auto now = Placements(p);
        p.GlueNetsAtFace(inside, inside->mCells[1]);
        // A face lies on two cells at most, so a third cell exists that does not have it. The open
        // face is then chosen to miss that cell too, which makes the call below one that must be
        // ignored.
        Cell4D* stranger = nullptr;
        for (Cell4D* c = FirstCell(p); c && !stranger; c = Next(c))
            if (!c->HasFace(inside))
                stranger = c;
        Face4D* open = nullptr;
        for (Face4D* f = FirstFace(p); f && !open; f = Next(f))
            if (f->mNumCells == 2 && !(f->mFlags & Polytope4D::kFaceGlued) && !stranger->HasFace(f))
                open = f;
        ASSERT_NE(open, nullptr);
        p.GlueNetsAtFace(open, stranger);
        // Compared with exactly zero, without a tolerance: an ignored call must not even recompute
        // the placements with new rounding.
        EXPECT_EQ(MaxDifference(Placements(p), now), 0.0);
    }
}

TEST_F(CellNets4DTest, ACancelLeavesEveryCellNotYetPlacedANetOfItsOwn)
{
    ScopedScriptedServices scripted;
    Subject s = Make("120-cell");
    ASSERT_NE(s.p, nullptr);
    scripted.services.cancelAtPump = 1;
    // Static, so the lambda can use it without a capture. Each reading moves the clock on by 700,
    // which makes the work look slow without the test having to wait.
    static int64_t now = 0;
    const ProgressClock previous = SetProgressClock([] { return now += 700; });
    s.p->CreateNets();
    // Put back before the checks, so an ASSERT that ends the test early cannot leave the false
    // clock in place for later tests.
    SetProgressClock(previous);
    // The cancelled path must close its progress and give back the wait cursor just as a finished
    // one does.
    EXPECT_FALSE(InProgress());
    EXPECT_EQ(scripted.services.waitCursorDepth, 0);
    ExpectNetsAreTrees(*s.p);
    ASSERT_GT(s.p->mNumNets, 1);
    // The cancel came at a multiple of 20 placed cells; everything after is single cells.
    const int firstEnd = s.p->mNetEndIndices[0];
    EXPECT_EQ(firstEnd % 20, 0);
    EXPECT_LT(firstEnd, 120);
    // If the cancel came after 20 cells, the first net ends at 20 and the other 100 cells make one
    // net each, 101 in all.
    EXPECT_EQ(s.p->mNumNets, 1 + (120 - firstEnd));
}

// A pane's frame makes small nets as it draws and leaves big ones for after it: nothing of them is
// made in the frame, the nets asked for are made under the progress window, whole or cancelled
// (the cells not yet placed then nets of their own), and no later frame asks for them again.
TEST_F(CellNets4DTest, BigNetsAreMadeAfterTheFrameUnderTheProgressWindow)
{
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancelled" : "made");
        ScopedScriptedServices scripted;
        RecordingShell shell;
        ScopedShell installed(&shell);
        Subject small = Make("2-Tes");
        std::unique_ptr<Polytope4D> big = BuildExpanded16Cell(3);
        ASSERT_NE(small.p, nullptr);
        ASSERT_NE(big, nullptr);
        ASSERT_EQ(big->mNumCells, 4160);
        {
            // The inner block sets the length of the simulated frame. The scope must end before
            // the nets are made below, because making them belongs after the frame.
            PaneFrameScope frame;
            EXPECT_TRUE(small.p->PrepareNets());
            EXPECT_FALSE(big->PrepareNets());
            EXPECT_EQ(big->GetRenderNetRadius(), 0.0);
            DrawNetView4D(big.get());
        }
        EXPECT_EQ(small.p->mNumNets, 1);
        EXPECT_TRUE(big->mNetRecords.empty());
        EXPECT_FALSE(big->mRenderNet3D->IsValid());
        EXPECT_TRUE(big->mNetsAsked);
        // One frame may ask more than once, so the number is noted rather than fixed, and the last
        // check compares with it to show that the second frame asked for nothing new.
        const int asked = shell.Count("RequestDerivedBuild");
        EXPECT_GE(asked, 1);

        scripted.services.cancelAtPump = cancel ? 1 : -1;
        const ProgressClock previous = SetProgressClock(&FakeProgressClock);
        // True in the cancelled case as well, because nets exist either way. The request is used
        // up by this call, so a second call returns false.
        EXPECT_TRUE(big->MakeAskedNets());
        SetProgressClock(previous);
        EXPECT_FALSE(InProgress());
        EXPECT_GE(scripted.services.progressOpened, 1);
        ExpectNetsAreTrees(*big);
        if (cancel)
        {
            EXPECT_GT(big->mNumNets, 1000);
        }
        EXPECT_FALSE(big->mNetsAsked);
        EXPECT_FALSE(big->MakeAskedNets());
        {
            PaneFrameScope frame;
            EXPECT_TRUE(big->PrepareNets());
            EXPECT_GT(big->GetRenderNetRadius(), 0.0);
        }
        EXPECT_EQ(shell.Count("RequestDerivedBuild"), asked);
    }
}

TEST_F(CellNets4DTest, InnerFacesHideAtShrinkOneAndTheMeshFlagFollowsTheShrink)
{
    ScopedScriptedServices scripted;
    Subject s = Make("2-Tes");
    ASSERT_NE(s.p, nullptr);
    Polytope4D& p = *s.p;
    p.CreateNets();
    GetSceneParameters().netShrink4D = 1.0;
    // With false as the second argument the glued squares stay in the mesh and are hidden through
    // the callback. With true, further down, they are left out of the mesh itself when the shrink
    // is 1.
    p.BuildRenderNet(p.GetCurrentCell(true), false);
    RenderMesh& mesh = *p.mRenderNet3D;
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.mNumFaces, 48);  // every square of every cube
    EXPECT_FALSE(mesh.mFlags & RenderMesh::kNoStencil);
    const RenderMeshCallbacks& cb = mesh.mCallbacks;
    const auto countHidden = [&] {
        int hidden = 0;
        for (int i = 0; i < mesh.mNumFaces; ++i)
            hidden += cb.faceHidden(mesh.mFaces[size_t(i)]);
        return hidden;
    };
    EXPECT_EQ(countHidden(), 14);  // both sides of the seven glued squares
    Face4D* gluedFace = nullptr;
    for (Face4D* f = FirstFace(p); f && !gluedFace; f = Next(f))
        if (f->mFlags & Polytope4D::kFaceGlued)
            gluedFace = f;
    ASSERT_NE(gluedFace, nullptr);
    GetSelection4D().mFace = gluedFace;
    // A selected glued face shows both of its sides, so two of the 14 come back. Selecting a cell
    // instead shows just the side that belongs to it, which leaves 13.
    EXPECT_EQ(countHidden(), 12);
    GetSelection4D().mFace = nullptr;
    GetSelection4D().mCell = gluedFace->mCells[0];
    EXPECT_EQ(countHidden(), 13);  // the selected cell's side shows
    GetSelection4D().mCell = nullptr;

    SetNetShrink4D(0.5, false);
    // The mesh is not rebuilt after the shrink changes, so its flag has to be brought up to date
    // by this call.
    p.UpdateNetExplodeFlag();
    EXPECT_TRUE(mesh.mFlags & RenderMesh::kNoStencil);
    EXPECT_EQ(countHidden(), 0);
    // Shrunk, a corner moves halfway to its cube's placed centre.
    const MeshFace& face = mesh.mFaces[0];
    Face4D* f = nullptr;
    Cell4D* c = nullptr;
    // mOwner carries a number stored as a pointer, not an address to follow. Decoding it gives
    // both the face and the cell, since a glued square is in the mesh once for each of its two
    // cubes.
    ASSERT_TRUE(p.GetFaceAndCell(int(reinterpret_cast<uintptr_t>(face.mOwner)), f, c));
    const Vec3D in = mesh.mVerts[size_t(face.mFirstVert)].mPos;
    Vec3D out;
    ShrinkNetPoint(out, in, &face, &p);
    const Vec3D& q = c->mNetRecord->mPlacedCentre;
    EXPECT_NEAR(out.x, (in.x + q.x) / 2, 1e-12);
    EXPECT_NEAR(out.y, (in.y + q.y) / 2, 1e-12);
    EXPECT_NEAR(out.z, (in.z + q.z) / 2, 1e-12);
    // With the shrink built in, the glued faces stay (the cells stand apart).
    p.mRenderNet3D->Reset();
    // The Reset before this is the mesh's own, reached through the arrow, so the object stays and
    // the mesh reference taken earlier is still good after the rebuild.
    p.BuildRenderNet(p.GetCurrentCell(true), true);
    EXPECT_EQ(mesh.mNumFaces, 48);
    SetNetShrink4D(1.0, false);
    p.UpdateNetExplodeFlag();
    EXPECT_FALSE(mesh.mFlags & RenderMesh::kNoStencil);
    p.mRenderNet3D->Reset();
    p.BuildRenderNet(p.GetCurrentCell(true), true);
    EXPECT_EQ(mesh.mNumFaces, 48 - 14);
}

TEST_F(CellNets4DTest, RecordsSwapWithTheirCellsAndNetsAreFound)
{
    ScopedScriptedServices scripted;
    Subject s = Make("1-Pen");
    ASSERT_NE(s.p, nullptr);
    Polytope4D& p = *s.p;
    ASSERT_TRUE(p.AllocNetRecords());
    Cell4D* a = p.GetCell(0);
    Cell4D* b = p.GetCell(3);
    EXPECT_EQ(a->GetNetIndex(), 0);
    EXPECT_EQ(b->GetNetIndex(), 3);
    a->mNetRecord->mDepth = 7;
    // Swapping exchanges the slots, while the contents travel with their cell: the depth of 7
    // written before the swap is still found through a, now in slot 3.
    a->SwapNetRecords(b);
    EXPECT_EQ(a->GetNetIndex(), 3);
    EXPECT_EQ(b->GetNetIndex(), 0);
    EXPECT_EQ(a->mNetRecord->mDepth, 7);
    EXPECT_EQ(a->mNetRecord->mCell, a);
    // Swapping a cell with itself must leave its record whole.
    a->SwapNetRecords(a);
    EXPECT_EQ(a->GetNetIndex(), 3);
    int start = 0, end = 0;
    // Records alone do not make a net; until CreateNets has run, the cell has a slot but belongs
    // to no net.
    EXPECT_EQ(p.FindNetOfCell(a, start, end), -1);  // no nets yet
    p.FreeNets();
    EXPECT_EQ(a->GetNetIndex(), -1);
    p.CreateNets();
    int extra = 0;
    EXPECT_EQ(p.GetShownNet(&extra), -1);
    EXPECT_EQ(extra, 5);
    p.BuildRenderNet(p.GetCurrentCell(true), false);
    EXPECT_EQ(p.GetShownNet(), 0);
    EXPECT_GT(p.GetRenderNetRadius(), 0.0);
}

namespace
{
// The place of a type in its list, from 1, counted along the list: what a type number means.
template <class Type>
int PlaceInList(const Type* type, const Type* first)
{
    // Returns 0 for a type that is not in the list, which no real place can be, so callers can
    // assert that the result is above zero.
    int n = 1;
    for (const Type* t = first; t; t = t->next, ++n)
        if (t == type)
            return n;
    return 0;
}
}  // namespace

// Type numbers in the net's labels are the types' places in their lists, on a prism whose two cell
// kinds (2 dodecahedra, 12 pentagonal prisms) and two face kinds are known, and on a hull where every
// element is a type of its own.
TEST_F(CellNets4DTest, NetLabelsNumberTypesByTheirPlaceInTheList)
{
    ScopedScriptedServices scripted;
    GetUnitSettings().mMaxFacesPerNet = 100000;
    GetSceneParameters().netShrink4D = 1.0;
    GetElementDisplayOptions().mDiagnosticLabelFlags = kDiagnosticFaceTypeNumbers | kDiagnosticVertexTypeNumbers;
    Subject prism = Make("prism Dodecahedron");
    Subject scattered;
    scattered.name = "scattered hull";
    scattered.own = Hull(RandomSpherePoints(40, 7));
    scattered.p = scattered.own.get();
    for (Subject* s : {&prism, &scattered})
    {
        ASSERT_NE(s->p, nullptr);
        Polytope4D& p = *s->p;
        p.CreateNets();
        ASSERT_GT(p.mNumNets, 0) << s->name;
        std::map<int, int> facesOfCellType;
        for (int net = 0; net < p.mNumNets; ++net)
        {
            // Starts at 0 for the first net and at the previous net's end for the others. The cell
            // found there selects which net is built, so all nets are drawn in turn and each
            // cell's faces are counted once.
            const int start = net == 0 ? 0 : p.mNetEndIndices[size_t(net - 1)];
            p.mRenderNet3D->Reset();
            p.BuildRenderNet(p.mNetRecords[size_t(start)].mCell, false);
            const RenderMesh& mesh = *p.mRenderNet3D;
            ASSERT_TRUE(mesh.IsValid());
            for (int i = 0; i < mesh.mNumFaces; ++i)
            {
                const MeshFace& face = mesh.mFaces[size_t(i)];
                Face4D* f = nullptr;
                Cell4D* c = nullptr;
                ASSERT_TRUE(p.GetFaceAndCell(int(reinterpret_cast<uintptr_t>(face.mOwner)), f, c));
                const int cellType = PlaceInList(c->mType, p.mFirstCellType);
                const int faceType = PlaceInList(f->mType, p.mFirstFaceType);
                ASSERT_GT(cellType, 0);
                ASSERT_GT(faceType, 0);
                EXPECT_EQ(mesh.mCallbacks.faceLabel(face), std::to_string(cellType) + "-" + std::to_string(faceType));
                ++facesOfCellType[cellType];
            }
            for (int i = 0; i < mesh.mNumVerts; ++i)
            {
                const MeshPoint& point = mesh.mVerts[size_t(i)];
                const auto* v = static_cast<const Vert4D*>(point.mData);
                ASSERT_NE(v, nullptr);
                EXPECT_EQ(mesh.mCallbacks.vertexLabel(point), std::to_string(PlaceInList(v->mType, p.mFirstVertType)));
            }
        }
        if (s == &prism)
        {
            EXPECT_EQ(PlaceInList(p.mLastCellType, p.mFirstCellType), 2);
            std::multiset<int> counts;
            for (const auto& entry : facesOfCellType)
                counts.insert(entry.second);
            // The 2 dodecahedra give 24 faces, and the 12 pentagonal prisms with two pentagons and
            // five squares each give 84. A multiset compares the totals without fixing which kind
            // of cell comes first in the list.
            EXPECT_EQ(counts, (std::multiset<int>{2 * 12, 12 * 7}));
        }
        else
        {
            // Every cell a type of its own: as many cell numbers as cells, each cell's faces under its own.
            EXPECT_EQ(PlaceInList(p.mLastCellType, p.mFirstCellType), p.mNumCells);
            EXPECT_EQ(PlaceInList(p.mLastVertType, p.mFirstVertType), p.mNumVerts);
            EXPECT_EQ(int(facesOfCellType.size()), p.mNumCells);
        }
    }
}
}  // namespace cell_nets_4d_test
