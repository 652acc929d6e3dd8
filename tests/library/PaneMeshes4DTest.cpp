/*
 * Checks the meshes a 4D polytope builds for display: a single cell, the figure around a vertex,
 * and the cut by a hyperplane. Tests get a polytope from Make, build a mesh that the polytope
 * itself keeps, then read faces, corners and the elements stored on the corners. The expected
 * shapes are known solids, or properties such as closed surfaces and outward faces. Because the
 * meshes are kept between builds, tests reset or invalidate them before building again. The slice
 * matrix and ratio live in global scene parameters, which the fixture saves before a test and puts
 * back afterwards.
 */
#include "Library4D.h"
#include "Polytope4DFixtures.h"
#include "RegularPolytopes4D.h"

#include "kernel/Mat4.h"
#include "kernel/RecordingSceneDrawer.h"
#include "kernel/SceneDrawer.h"
#include "kernel/SceneParameters.h"
#include "kernel/ScriptedServices.h"
#include "kernel/Shell.h"
#include "model/CreatePoly.h"
#include "model/ElementDisplayOptions.h"
#include "model/Poly.h"
#include "model/RenderMesh.h"
#include "model/SectionGeometry.h"
#include "model/SectionSettings.h"
#include "model/SimplePoly.h"
#include "polytope4d/Element4D.h"
#include "polytope4d/PaneMeshes4D.h"
#include "polytope4d/Polytope4D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pane_meshes_4d_test
{
// Builds a polytope from its vertices alone; the hull step finds the cells. FinishPolytope runs
// only if the hull succeeded, and a failure in either gives null, which Make passes on as a null
// p.
std::unique_ptr<Polytope4D> Hull(const std::vector<Vec4D>& points)
{
    auto p = std::make_unique<Polytope4D>();
    for (const Vec4D& v : points)
        p->NewVert(&v);
    if (!p->CreateConvexHull() || !p->FinishPolytope())
        return nullptr;
    return p;
}

// A named polytope and whoever owns it.
struct Subject
{
    // The tests pass string literals, so the bare pointer outlives the Subject.
    const char* name;
    std::unique_ptr<Poly> poly;
    std::unique_ptr<Polytope4D> own;
    // Borrowed from own or from poly, so it is valid only while this Subject lives. Moving a
    // Subject keeps it valid, since the owned objects stay where they are. It is null when the
    // build failed, so tests assert it before use.
    Polytope4D* p = nullptr;
};

// The two large convex polytopes are built as hulls from fixture vertex lists; other names are
// looked up as library rows. Names are compared as strings, not as pointers, so equal text from
// different literals matches.
Subject Make(const char* name)
{
    Subject s{name, nullptr, nullptr, nullptr};
    if (std::string(name) == "600-cell")
        s.own = Hull(Verts600Cell());
    else if (std::string(name) == "120-cell")
        s.own = Hull(Verts120Cell());
    else
        s.poly = BuildLibraryRow(name);
    s.p = s.own ? s.own.get() : (s.poly ? s.poly->mPolytope.get() : nullptr);
    return s;
}

// A face's corners lie in consecutive mesh vertices from mFirstVert. They are returned in that
// order, which the side lengths and the direction of the normal depend on.
std::vector<Vec3D> Corners(const RenderMesh& mesh, const MeshFace& face)
{
    std::vector<Vec3D> out;
    for (int k = 0; k < face.mNumVerts; ++k)
        out.push_back(mesh.mVerts[size_t(face.mFirstVert + k)].mPos);
    return out;
}

// Newell's sum over the sides, which needs no choice of three good corners. The result is not
// normalised: its length is twice the area. For the unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0)
// only the side from (1,1) to (0,1) adds to z, giving (0, 0, 2). Reversing the corner order flips
// the sign, which is what the outward checks rely on.
Vec3D NewellNormal(const std::vector<Vec3D>& c)
{
    Vec3D n{0.0, 0.0, 0.0};
    for (size_t i = 0; i < c.size(); ++i)
    {
        const Vec3D& a = c[i];
        // The modulo joins the last corner back to the first, closing the polygon.
        const Vec3D& b = c[(i + 1) % c.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// The distinct corner positions (within 1e-9) of the mesh.
std::vector<Vec3D> DistinctPoints(const RenderMesh& mesh)
{
    std::vector<Vec3D> points;
    for (int i = 0; i < mesh.mNumVerts; ++i)
    {
        const Vec3D& p = mesh.mVerts[size_t(i)].mPos;
        // Position decides, not the stored element, because corners are kept per face: a cube has
        // 24 face corners but 8 points. Each point is compared with those kept so far, so the cost
        // grows with the square of the count.
        if (std::none_of(points.begin(), points.end(), [&](const Vec3D& q) { return Vec3Distance(p, q) < 1e-9; }))
            points.push_back(p);
    }
    return points;
}

// Every side length of every face, corner to corner.
std::vector<double> SideLengths(const RenderMesh& mesh)
{
    std::vector<double> out;
    for (int f = 0; f < mesh.mNumFaces; ++f)
    {
        const std::vector<Vec3D> c = Corners(mesh, mesh.mFaces[size_t(f)]);
        for (size_t i = 0; i < c.size(); ++i)
            out.push_back(Vec3Distance(c[i], c[(i + 1) % c.size()]));
    }
    return out;
}

// Face count, corners per face, distinct points; all sides of one length; every corner at one
// distance from the corners' centre.
void ExpectRegular(const RenderMesh& mesh, int faces, int corners, int points)
{
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(mesh.mNumFaces, faces);
    for (int f = 0; f < mesh.mNumFaces; ++f)
        EXPECT_EQ(mesh.mFaces[size_t(f)].mNumVerts, corners) << "face " << f;
    const std::vector<Vec3D> distinct = DistinctPoints(mesh);
    EXPECT_EQ(int(distinct.size()), points);
    const std::vector<double> sides = SideLengths(mesh);
    // Guards the dereferences below: with no sides, minmax_element would return end iterators.
    ASSERT_FALSE(sides.empty());
    const auto [shortest, longest] = std::minmax_element(sides.begin(), sides.end());
    // Rules out a mesh shrunk to a point, whose sides would all be equal too.
    EXPECT_GT(*shortest, 1e-6);
    EXPECT_NEAR(*shortest, *longest, 1e-9 * *longest);
    Vec3D centre{0.0, 0.0, 0.0};
    for (const Vec3D& p : distinct)
        Vec3AddTo(centre, p);
    Vec3Scale(centre, centre, 1.0 / double(distinct.size()));
    const double r = Vec3Distance(distinct[0], centre);
    // Equal sides alone would also pass a skewed rhombic solid; equal distance from the centre
    // excludes it.
    for (const Vec3D& p : distinct)
        EXPECT_NEAR(Vec3Distance(p, centre), r, 1e-9 * r);
}

class PaneMeshes4DTest : public Polytope4DTestBase
{
protected:
    void SetUp() override
    {
        Polytope4DTestBase::SetUp();
        // Saved after the base set-up and restored before the base tear-down, so the base class
        // sees the same scene at both ends.
        mSavedScene = GetSceneParameters();
    }
    void TearDown() override
    {
        GetSceneParameters() = mSavedScene;
        Polytope4DTestBase::TearDown();
    }

    // The section of the polytope across the direction at the ratio, built afresh.
    static RenderMesh& Section(Polytope4D& p, const Vec4D& direction, double ratio)
    {
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
        Mat4 frame;
        EXPECT_TRUE(MakeSectionFrame4D(direction, frame));
        // Reset first, so that the mesh comes from this cut and not from an earlier one. The
        // reference returned is to the polytope's own mesh, so the next call on the same polytope
        // changes what an earlier caller holds.
        p.mSectionMesh->Reset();
        p.CreateCrossSection(frame, ratio, nullptr);
        return *p.mSectionMesh;
    }

    // Records service calls by name, which lets tests count the message boxes that were raised.
    ScopedScriptedServices mScripted;

private:
    SceneParameters mSavedScene;
};

TEST_F(PaneMeshes4DTest, TesseractCellIsACubeOfOutwardSquares)
{
    Subject s = Make("2-Tes");
    ASSERT_NE(s.p, nullptr);
    Polytope4D& p = *s.p;
    Cell4D* cell = p.mCurrentCell;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(p.BuildCellMesh(cell), cell);
    const RenderMesh& mesh = *p.mCellMesh;
    ExpectRegular(mesh, 6, 4, 8);
    for (int f = 0; f < mesh.mNumFaces; ++f)
    {
        const std::vector<Vec3D> c = Corners(mesh, mesh.mFaces[size_t(f)]);
        Vec3D centroid{0.0, 0.0, 0.0};
        for (const Vec3D& q : c)
            Vec3AddTo(centroid, q);
        // The cube is centred on the origin of its cell's frame.
        EXPECT_GT(Vec3Dot(NewellNormal(c), centroid), 0.0) << "face " << f << " faces inward";
        // Each corner carries its vertex and the edge to the next corner.
        for (int k = 0; k < 4; ++k)
        {
            // mData holds the corner's vertex and mExtra the index of the edge leaving it. That
            // edge must contain both this corner's vertex and the next one's, with the fourth
            // corner leading back to the first.
            const MeshVert& corner = mesh.mVerts[size_t(mesh.mFaces[size_t(f)].mFirstVert + k)];
            const MeshVert& next = mesh.mVerts[size_t(mesh.mFaces[size_t(f)].mFirstVert + (k + 1) % 4)];
            const Edge4D* edge = p.GetEdge(int(corner.mExtra));
            ASSERT_NE(edge, nullptr);
            EXPECT_GE(edge->IndexOfVert(static_cast<Vert4D*>(corner.mData)), 0);
            EXPECT_GE(edge->IndexOfVert(static_cast<Vert4D*>(next.mData)), 0);
        }
    }
    // A cube with side a has its corners at a·√3/2 from the centre: side 2 gives about 1.732.
    EXPECT_NEAR(p.GetCellMeshRadius(), std::sqrt(3.0) * 0.5 * p.GetMeanEdgeLength(), 1e-9);

    // The mesh stays until the current cell changes.
    Cell4D* other = p.GetCell(3);
    // Changing the current cell must drop the kept mesh, or the pane would go on showing the old
    // cell.
    Cell4D::MakeCurrent(other);
    EXPECT_FALSE(p.mCellMesh->IsValid());
}

TEST_F(PaneMeshes4DTest, PointsInTheCellsHyperplaneMapToWhereTheCellPaneDrawsThem)
{
    Subject s = Make("2-Tes");
    ASSERT_NE(s.p, nullptr);
    Polytope4D& p = *s.p;
    Cell4D* cell = p.mCurrentCell;
    ASSERT_NE(cell, nullptr);
    p.BuildCellMesh(cell);
    const RenderMesh& mesh = *p.mCellMesh;
    // Each corner of the cube lands on the mesh's own corner of that vertex.
    for (int i = 0; i < mesh.mNumVerts; ++i)
    {
        const MeshVert& corner = mesh.mVerts[size_t(i)];
        Vec3D q;
        // The map takes a 4D position and must agree with the placing used when the mesh was
        // built; otherwise things drawn through it would miss the cell's corners.
        ASSERT_TRUE(MapIntoCellMesh(*cell, static_cast<const Vert4D*>(corner.mData)->mPos, q));
        EXPECT_TRUE(Vec3Equal(q, corner.mPos, 1e-12)) << i;
    }
    // The cell's centre is the cube's; points off the hyperplane beyond 1e-7 have no place.
    Vec3D q{9.0, 9.0, 9.0};
    // q starts at (9, 9, 9), so a call that returned true without writing it would fail the next
    // check.
    ASSERT_TRUE(MapIntoCellMesh(*cell, cell->mCentre, q));
    EXPECT_TRUE(Vec3Equal(q, Vec3D{0.0, 0.0, 0.0}, 1e-12));
    const Vec4D& n = cell->mPlane.n;
    // Offsets run along the plane's normal, on both sides of the hyperplane. 0.5e-7 lies within
    // the tolerance of 1e-7 and 2e-7 beyond it, so the pairs hold the limit between those two
    // values.
    for (const auto& [off, kept] : {std::pair{0.5e-7, true}, std::pair{-0.5e-7, true}, std::pair{2e-7, false},
                                    std::pair{-2e-7, false}, std::pair{-1.0, false}})
    {
        Vec4D point;
        Vec4AddScaled(point, cell->mCentre, off, n);
        EXPECT_EQ(MapIntoCellMesh(*cell, point, q), kept) << off;
    }
    // Nowhere before the hyperplane is known.
    Cell4D* other = p.GetCell(2);
    // The plane is put back at the end. (-2, -2, -2, -2) has length 4, so it cannot be confused
    // with a unit normal.
    const Hyperplane plane = other->mPlane;
    other->mPlane.n = Vec4D{-2.0, -2.0, -2.0, -2.0};
    EXPECT_FALSE(MapIntoCellMesh(*other, other->mCentre, q));
    other->mPlane = plane;
}

// For a convex cell the centre lies behind every face, so the vector from it to a corner of the
// face has a positive product with an outward normal. One corner is enough, because the whole face
// lies in one plane.
TEST_F(PaneMeshes4DTest, EveryConvexCellFacesOutward)
{
    for (const char* name : {"1-Pen", "2-Tes", "3-Hex", "4-Ico", "600-cell", "120-cell"})
    {
        SCOPED_TRACE(name);
        Subject s = Make(name);
        ASSERT_NE(s.p, nullptr);
        for (int i = 0; i < s.p->mNumCells; ++i)
        {
            // The same mesh object serves one cell after another, so it is emptied before each
            // build.
            s.p->mCellMesh->Reset();
            s.p->BuildCellMesh(s.p->GetCell(i));
            const RenderMesh& mesh = *s.p->mCellMesh;
            const std::vector<Vec3D> points = DistinctPoints(mesh);
            Vec3D centre{0.0, 0.0, 0.0};
            for (const Vec3D& q : points)
                Vec3AddTo(centre, q);
            // The centre is averaged from distinct points. Averaging raw corners would weight a
            // point by the number of faces that meet there.
            Vec3Scale(centre, centre, 1.0 / double(points.size()));
            for (int f = 0; f < mesh.mNumFaces; ++f)
            {
                const std::vector<Vec3D> c = Corners(mesh, mesh.mFaces[size_t(f)]);
                Vec3D out;
                Vec3Sub(out, c[0], centre);
                ASSERT_GT(Vec3Dot(NewellNormal(c), out), 0.0) << "cell " << i << " face " << f;
            }
        }
    }
}

TEST_F(PaneMeshes4DTest, CellMeshTakesEveryCellOfTheHyperplane)
{
    Subject s = Make("2-Tes");
    ASSERT_NE(s.p, nullptr);
    Polytope4D& p = *s.p;
    // Two cells ringed as lying in one hyperplane both show, each face once.
    Cell4D* a = p.GetCell(0);
    Cell4D* b = p.GetCell(5);
    // The cells of one hyperplane form a ring through mNextCorealmic, so with two cells each
    // points to the other. A link left open would not lead back to the start.
    a->mNextCorealmic = b;
    b->mNextCorealmic = a;
    p.mCellMesh->Reset();
    p.BuildCellMesh(a);
    const RenderMesh& mesh = *p.mCellMesh;
    // Two cubes of six faces make 12, which holds because these two cells have no face in common.
    ASSERT_EQ(mesh.mNumFaces, 12);
    std::set<const void*> owners;
    for (int f = 0; f < mesh.mNumFaces; ++f)
        owners.insert(mesh.mFaces[size_t(f)].mOwner);
    // The owner set ignores repeats, but together with the total of 12 it shows that each face
    // appears once.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(owners.count(a->mFaces[i]), 1u);
        EXPECT_EQ(owners.count(b->mFaces[i]), 1u);
    }
    // The link was made only for this test, so the cells are returned to standing alone.
    a->mNextCorealmic = b->mNextCorealmic = nullptr;
}

// The figure has a point for each edge at the vertex and a face for each cell there. In the
// tesseract four edges and four cubes meet at a vertex, and three squares of each cube meet there,
// which gives four triangles on four points: a tetrahedron.
TEST_F(PaneMeshes4DTest, VertexFiguresOfTheRegularPolytopes)
{
    struct Case
    {
        const char* name;
        int faces, corners, points;
    };
    const Case cases[] = {
        {"2-Tes", 4, 3, 4},        // tetrahedron
        {"3-Hex", 8, 3, 6},        // octahedron
        {"4-Ico", 6, 4, 8},        // cube
        {"600-cell", 20, 3, 12},   // icosahedron
        {"120-cell", 4, 3, 4},     // tetrahedron
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Subject s = Make(c.name);
        ASSERT_NE(s.p, nullptr);
        Polytope4D& p = *s.p;
        p.BuildVertFigureMesh(p.mCurrentVert);
        const RenderMesh& mesh = *p.mVertFigureMesh;
        ExpectRegular(mesh, c.faces, c.corners, c.points);
        // Every corner at the mean cell radius, which for these is every cell's radius.
        const double r = p.GetCell(0)->mRadius;
        EXPECT_NEAR(p.GetMeanCellRadius(), r, 1e-9 * r);
        for (int i = 0; i < mesh.mNumVerts; ++i)
            EXPECT_NEAR(Vec3Length(mesh.mVerts[size_t(i)].mPos), r, 1e-9 * r);
        // Each corner stands for a neighbour of the vertex.
        for (int i = 0; i < mesh.mNumVerts; ++i)
            EXPECT_NE(p.mCurrentVert->FindEdgeTo(static_cast<Vert4D*>(mesh.mVerts[size_t(i)].mData)), nullptr);
        EXPECT_NEAR(p.GetVertFigureMeshRadius(), r, 1e-9 * r);
    }
}

// An edge of the figure is where a 2D face at the vertex is cut, so its label names that face's
// polygon: a square gives 4, a pentagon 5 and a pentagram 5/2.
TEST_F(PaneMeshes4DTest, VertexFigureEdgesAreLabelledWithTheirFacesPolygon)
{
    const struct
    {
        const char* name;
        const char* label;
    } cases[] = {{"16-Gogishi", "5/2"}, {"120-cell", "5"}, {"2-Tes", "4"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Subject s = Make(c.name);
        ASSERT_NE(s.p, nullptr);
        s.p->BuildVertFigureMesh(s.p->mCurrentVert);
        RenderMesh& mesh = *s.p->mVertFigureMesh;
        ASSERT_GT(mesh.mNumFaces, 0);
        // The edge list has to be made before the loop can read mEdges and mNumEdges.
        mesh.BuildUniqueEdges();
        ASSERT_GT(mesh.mNumEdges, 0);
        ASSERT_TRUE(mesh.mCallbacks.edgeLabel);
        for (int i = 0; i < mesh.mNumEdges; ++i)
            EXPECT_EQ(mesh.mCallbacks.edgeLabel(mesh.mEdges[size_t(i)]), c.label);
    }
}

TEST_F(PaneMeshes4DTest, VertexAtTheOriginIsCutByTheHyperplaneWMinusOne)
{
    Subject s = Make("1-Pen");
    ASSERT_NE(s.p, nullptr);
    Polytope4D& p = *s.p;
    // The vertex highest in w goes to the origin; stretching x makes the figure irregular, so its
    // shape tells which hyperplane cut it.
    Vert4D* top = p.GetVert(0);
    for (int i = 1; i < p.mNumVerts; ++i)
    {
        if (p.GetVert(i)->mPos.w > top->mPos.w)
            top = p.GetVert(i);
    }
    // A copy, not a reference: the loop below also moves top itself, and a reference would turn to
    // zero at that moment and leave the later vertices unshifted.
    const Vec4D shift = top->mPos;
    for (int i = 0; i < p.mNumVerts; ++i)
    {
        Vec4D& pos = p.GetVert(i)->mPos;
        Vec4Sub(pos, pos, shift);
        // The order matters: y takes 0.3 of the x already doubled, so (1, 0) becomes (2, 0.6). w
        // is untouched, so top stays the highest and the others stay below it.
        pos.x *= 2.0;
        pos.y += 0.3 * pos.x;
    }
    p.mVertFigureMesh->Reset();
    p.BuildVertFigureMesh(top);
    const RenderMesh& mesh = *p.mVertFigureMesh;
    ASSERT_EQ(mesh.mNumFaces, 4);
    // Where each neighbour's edge meets w = -1, by neighbour.
    std::map<const void*, Vec3D> expected, got;
    for (int i = 0; i < top->mNumEdges; ++i)
    {
        const Vert4D* q = top->GetNeighbour(i);
        // With top at the origin, a neighbour q needs negative w for its edge to head towards w =
        // -1.
        ASSERT_LT(q->mPos.w, 0.0);
        // The edge's line is t·q, which has w = -1 at t = -1/q.w. For q = (2, 0, 0, -4), t is 0.25
        // and the point is (0.5, 0, 0).
        const double t = -1.0 / q->mPos.w;
        expected[q] = Vec3D{t * q->mPos.x, t * q->mPos.y, t * q->mPos.z};
    }
    for (int i = 0; i < mesh.mNumVerts; ++i)
        got[mesh.mVerts[size_t(i)].mData] = mesh.mVerts[size_t(i)].mPos;
    // A neighbour on several faces overwrites its own entry, so equal sizes mean that the mesh has
    // the expected number of neighbours.
    ASSERT_EQ(got.size(), expected.size());
    // Congruent up to the scale to the mean cell radius.
    std::vector<const void*> keys;
    for (const auto& entry : expected)
        keys.push_back(entry.first);
    // One pair fixes the scale and the other distances must follow it. Comparing distances leaves
    // out how the figure is turned or placed, which the mesh may choose freely. Four neighbours
    // give six distances.
    const double scale = Vec3Distance(got[keys[0]], got[keys[1]]) / Vec3Distance(expected[keys[0]], expected[keys[1]]);
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j)
            EXPECT_NEAR(Vec3Distance(got[keys[i]], got[keys[j]]),
                        scale * Vec3Distance(expected[keys[i]], expected[keys[j]]), 1e-9);
}

TEST_F(PaneMeshes4DTest, SizingCountAndMeshResetsAcrossTheDual)
{
    Polytope4D empty;
    empty.mNumEdges = 8;
    // Both expected values fit the edge count to the power 2/3, rounded down, plus one: 8 gives 4
    // + 1 and 1200 gives 112 + 1.
    EXPECT_EQ(empty.GetSizingCount(), 5);
    empty.mNumEdges = 1200;
    EXPECT_EQ(empty.GetSizingCount(), 113);

    Subject s = Make("2-Tes");
    ASSERT_NE(s.p, nullptr);
    Polytope4D& base = *s.p;
    Polytope4D* dual = base.GetDual();
    ASSERT_NE(dual, nullptr);
    // Rebuilds the section and vertex figure of both polytopes, so that each check below starts
    // from four valid meshes. A failed ASSERT here leaves the lambda, not the test.
    auto build = [&] {
        base.CreateCrossSection(nullptr);
        dual->CreateCrossSection(nullptr);
        base.BuildVertFigureMesh(base.mCurrentVert);
        dual->BuildVertFigureMesh(dual->mCurrentVert);
        ASSERT_TRUE(base.mSectionMesh->IsValid() && dual->mSectionMesh->IsValid());
        ASSERT_TRUE(base.mVertFigureMesh->IsValid() && dual->mVertFigureMesh->IsValid());
    };
    build();
    // Invalidation runs one way: from the base it reaches the dual, while from the dual it leaves
    // the base's mesh valid. The vertex figures follow the same rule.
    base.InvalidateRenderMesh();
    EXPECT_FALSE(base.mSectionMesh->IsValid());
    EXPECT_FALSE(dual->mSectionMesh->IsValid());
    build();
    dual->InvalidateRenderMesh();
    EXPECT_TRUE(base.mSectionMesh->IsValid());
    EXPECT_FALSE(dual->mSectionMesh->IsValid());
    build();
    base.InvalidateVertFigureMeshes();
    EXPECT_FALSE(base.mVertFigureMesh->IsValid());
    EXPECT_FALSE(dual->mVertFigureMesh->IsValid());
    build();
    dual->InvalidateVertFigureMeshes();
    EXPECT_TRUE(base.mVertFigureMesh->IsValid());
    // An opacity change drops the meshes of single elements.
    base.BuildCellMesh(base.mCurrentCell);
    // Setting the opacity of a cell that is not the current one still drops all three kinds of
    // mesh of its polytope.
    base.GetCell(2)->SetOpacity(0.5f);
    EXPECT_FALSE(base.mSectionMesh->IsValid());
    EXPECT_FALSE(base.mCellMesh->IsValid());
    EXPECT_FALSE(base.mVertFigureMesh->IsValid());
}

TEST_F(PaneMeshes4DTest, SectionsOfTheTesseractAndTheSixteenCell)
{
    Subject tes = Make("2-Tes");
    Subject hex = Make("3-Hex");
    ASSERT_NE(tes.p, nullptr);
    ASSERT_NE(hex.p, nullptr);
    Vec4D cellFirst, vertexFirst, hexVertexFirst;
    ASSERT_TRUE(tes.p->GetCellFirstDirection(cellFirst));
    ASSERT_TRUE(tes.p->GetVertexFirstDirection(vertexFirst));
    ASSERT_TRUE(hex.p->GetVertexFirstDirection(hexVertexFirst));
    {
        // Ratio 0 cuts at the highest depth along the direction and ratio 1 at the lowest, so the
        // two ends touch the outermost vertices.
        SCOPED_TRACE("tesseract cell first at 0.5");
        ExpectRegular(Section(*tes.p, cellFirst, 0.5), 6, 4, 8);
    }
    {
        // Through the near cell's vertices, which count on the far side: still a whole cube.
        SCOPED_TRACE("tesseract cell first at 0");
        ExpectRegular(Section(*tes.p, cellFirst, 0.0), 6, 4, 8);
        SCOPED_TRACE("tesseract cell first at 1");
        ExpectRegular(Section(*tes.p, cellFirst, 1.0), 6, 4, 8);
    }
    {
        SCOPED_TRACE("tesseract vertex first at 0.5");
        // For vertices (±1, ±1, ±1, ±1) the middle cut is x + y + z + w = 0. It passes through the
        // six vertices with two plus and two minus signs, the corners of an octahedron.
        ExpectRegular(Section(*tes.p, vertexFirst, 0.5), 8, 3, 6);
    }
    {
        SCOPED_TRACE("16-cell vertex first at 0.5");
        // The middle cut passes through the six vertices other than the two opposite ones on the
        // axis, again an octahedron.
        ExpectRegular(Section(*hex.p, hexVertexFirst, 0.5), 8, 3, 6);
    }
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(PaneMeshes4DTest, EverySectionEdgeLiesInTwoFaces)
{
    const char* names[] = {"1-Pen", "2-Tes", "3-Hex", "4-Ico", "600-cell", "120-cell", "16-Gogishi"};
    // A fixed seed, so that a failing trial can be repeated with the same library.
    std::mt19937 random(85);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> uniform(0.02, 0.98);
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        Subject s = Make(name);
        ASSERT_NE(s.p, nullptr);
        int nonEmpty = 0;
        for (int trial = 0; trial < 50; ++trial)
        {
            // Four normal values give directions spread evenly over the sphere; their length does
            // not matter. Braces evaluate from left to right, so the draws keep their order.
            const Vec4D direction{normal(random), normal(random), normal(random), normal(random)};
            const double ratio = uniform(random);
            const RenderMesh& mesh = Section(*s.p, direction, ratio);
            // A section vertex is the crossing of one 4D edge, so a side is a pair of edges.
            std::map<std::pair<const void*, const void*>, int> sides;
            for (int f = 0; f < mesh.mNumFaces; ++f)
            {
                const MeshFace& face = mesh.mFaces[size_t(f)];
                for (int k = 0; k < face.mNumVerts; ++k)
                {
                    const void* a = mesh.mVerts[size_t(face.mFirstVert + k)].mData;
                    const void* b = mesh.mVerts[size_t(face.mFirstVert + (k + 1) % face.mNumVerts)].mData;
                    // minmax orders the pair, so that a side walked in opposite directions by its
                    // two faces counts under one key.
                    ++sides[std::minmax(a, b)];
                }
            }
            // A side with count 1 would be the rim of a hole, and one above 2 would mean
            // overlapping faces.
            for (const auto& [side, count] : sides)
                ASSERT_EQ(count, 2) << "trial " << trial << ", ratio " << ratio;
            nonEmpty += mesh.mNumFaces > 0 ? 1 : 0;
        }
        // An empty section passes the loop above without a check, so most trials must yield faces.
        EXPECT_GT(nonEmpty, 40);
    }
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
}

TEST_F(PaneMeshes4DTest, UnclosedOrUnformedPolytopesHaveNoSection)
{
    Subject s = Make("2-Tes");
    ASSERT_NE(s.p, nullptr);
    Vec4D d{0.3, 0.2, 0.1, 1.0};
    EXPECT_GT(Section(*s.p, d, 0.5).mNumFaces, 0);
    // Each flag is set alone and then cleared. The result is a valid mesh without faces: valid
    // means built, not that there is something to draw.
    for (const uint32_t flag : {Polytope4D::kNotClosed, Polytope4D::kNoCellsFormed})
    {
        s.p->mFlags |= flag;
        const RenderMesh& mesh = Section(*s.p, d, 0.5);
        EXPECT_TRUE(mesh.IsValid());
        EXPECT_EQ(mesh.mNumFaces, 0);
        s.p->mFlags &= ~flag;
    }
}

TEST_F(PaneMeshes4DTest, DepthHyperplaneAndModelOfTheSection)
{
    Subject s = Make("2-Tes");
    ASSERT_NE(s.p, nullptr);
    Polytope4D& p = *s.p;
    SceneParameters& scene = GetSceneParameters();
    ASSERT_TRUE(MakeSectionFrame4D(Vec4D{1.0, 2.0, 0.5, -1.0}, scene.sliceMatrix));
    scene.sliceRatio = 0.5;
    double lowest = 0.0, highest = 0.0;
    // Depth is measured along the frame's fourth column and falls as the ratio rises: 0 gives the
    // highest, 0.5 the middle and 1 the lowest.
    const double depth = p.GetSectionDepth(scene.sliceMatrix, 0.5, &lowest, &highest);
    EXPECT_LT(lowest, highest);
    EXPECT_NEAR(depth, (lowest + highest) / 2.0, 1e-12);
    EXPECT_NEAR(p.GetSectionDepth(scene.sliceMatrix, 0.0), highest, 1e-12);
    EXPECT_NEAR(p.GetSectionDepth(scene.sliceMatrix, 1.0), lowest, 1e-12);
    Hyperplane h;
    p.GetSectionHyperplane(h);
    Vec4D n;
    scene.sliceMatrix.GetColumn(n, 3);
    EXPECT_TRUE(Vec4Equal(h.n, n, 1e-12));
    // The plane is n·x + d = 0 and depth is n·x, so d is minus the depth.
    EXPECT_NEAR(h.d, -depth, 1e-12);

    Vec4D cellFirst;
    ASSERT_TRUE(p.GetCellFirstDirection(cellFirst));
    ASSERT_TRUE(MakeSectionFrame4D(cellFirst, scene.sliceMatrix));
    // The scene's matrix has just been replaced, so a section kept from the former one must not
    // reach the model.
    p.InvalidateRenderMesh();
    std::unique_ptr<SimplePoly> model = p.CrossSectionToModel(0, nullptr);
    ASSERT_NE(model, nullptr);
    // The model shares vertices between faces: the 24 corners of six squares come down to 8.
    EXPECT_EQ(model->mNumVerts, 8);
    EXPECT_EQ(model->mNumFaces, 6);
    EXPECT_TRUE(model->mFlags & SimplePoly::kFrom4D);
    for (int f = 0; f < model->mNumFaces; ++f)
    {
        const SimpleFace& face = model->mFaces[size_t(f)];
        ASSERT_EQ(face.mNum, 4);
        std::set<const SimpleVert*> corners;
        for (int k = 0; k < 4; ++k)
            corners.insert(face.GetVert(k));
        EXPECT_EQ(corners.size(), 4u);
    }
}

TEST_F(PaneMeshes4DTest, AutomaticSectionDirectionTakesTheCellType)
{
    for (const char* name : {"2-Tes", "4-Ico"})
    {
        SCOPED_TRACE(name);
        Subject s = Make(name);
        ASSERT_NE(s.p, nullptr);
        Vec4D d;
        ASSERT_TRUE(s.p->GetAutoCrossSectionDirection(d));
        EXPECT_NEAR(Vec4Length(d), 1.0, 1e-12);
        bool isCellNormal = false;
        // Symmetry makes the cells equal, so the direction may be the normal of whichever cell was
        // chosen.
        for (int i = 0; i < s.p->mNumCells; ++i)
            isCellNormal = isCellNormal || Vec4Equal(s.p->GetCell(i)->mPlane.n, d, 1e-9);
        EXPECT_TRUE(isCellNormal);
    }
}
}  // namespace pane_meshes_4d_test

namespace pane_meshes_4d_test
{
TEST_F(PaneMeshes4DTest, VerticesNearTheSliceGetTheSectionsOfBalls)
{
    Subject s = Make("2-Tes");
    ASSERT_NE(s.p, nullptr);
    Polytope4D& p = *s.p;
    // A global setting, saved here and put back at the end of the test.
    const bool nearVerts = GetSectionSettings().showNearVerts;
    GetSectionSettings().showNearVerts = true;
    GetElementDisplayOptions().mSpheresAndCylinders = false;
    SceneParameters& scene = GetSceneParameters();
    Vec4D cellFirst;
    ASSERT_TRUE(p.GetCellFirstDirection(cellFirst));
    ASSERT_TRUE(MakeSectionFrame4D(cellFirst, scene.sliceMatrix));
    double lowest = 0.0, highest = 0.0;
    p.GetSectionDepth(scene.sliceMatrix, 0.0, &lowest, &highest);

    RecordingSceneDrawer drawer;
    drawer.viewRadius = 2.0;
    // A ball's radius is 0.04 of the view radius, here 0.08.
    const double b = 0.04 * drawer.viewRadius;
    // On the near cell's vertices, then a little inside them.
    const struct
    {
        double offset;
        float grey;
    } cases[] = {{0.0, kOnSliceColor[0]}, {0.03, kNearSliceColor[0]}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        // The ratio runs over the whole depth range, so dividing by that range turns a distance
        // inward from the near cell into a ratio.
        scene.sliceRatio = c.offset / (highest - lowest);
        p.InvalidateRenderMesh();
        drawer.calls.clear();
        {
            // The recording drawer is in place only within this block, so the calls are read after
            // it has been taken out.
            ScopedSceneDrawer scope(&drawer);
            DrawCrossSectionView4D(&p, 1.0);
        }
        std::vector<const RecordingSceneDrawer::Call*> spheres;
        const RecordingSceneDrawer::Call* colour = nullptr;
        for (const RecordingSceneDrawer::Call& call : drawer.calls)
        {
            // Remembers the latest colour, since a sphere takes the one set before it. The
            // pointers into calls stay valid because nothing is added during this loop.
            if (call.name == "SetMaterialColor")
                colour = &call;
            if (call.name != "DrawSphere")
                continue;
            spheres.push_back(&call);
            ASSERT_NE(colour, nullptr);
            EXPECT_FLOAT_EQ(float(colour->values[0]), c.grey);
            // A plane at distance h cuts a ball of radius b in a circle of radius √(b² - h²): 0.08
            // at offset 0, and √(0.0064 - 0.0009), about 0.0742, at 0.03.
            EXPECT_NEAR(call.values[3], std::sqrt(b * b - c.offset * c.offset), 1e-12);
        }
        // The eight corners of the near cube, and nothing an edge away.
        EXPECT_EQ(spheres.size(), 8u);
    }
    GetSectionSettings().showNearVerts = nearVerts;
}
}  // namespace pane_meshes_4d_test

namespace pane_meshes_4d_test
{
// Takes the pane messages that core code writes.
class MessageShell : public Shell
{
public:
    // Keeps the texts in the order they arrive, so tests can check both their number and their
    // wording.
    void SetViewMessage(void*, const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

TEST_F(PaneMeshes4DTest, ABrokenFaceIsReportedOncePerPolytopeAndLeavesItsPolygonOpen)
{
    Subject s = Make("2-Tes");
    ASSERT_NE(s.p, nullptr);
    Polytope4D& p = *s.p;
    Vec4D cellFirst;
    ASSERT_TRUE(p.GetCellFirstDirection(cellFirst));
    Mat4 frame;
    ASSERT_TRUE(MakeSectionFrame4D(cellFirst, frame));
    Hyperplane plane;
    p.GetSectionHyperplane(plane, frame, 0.5);
    // A square the hyperplane crosses loses one of its crossing sides: its trace finds no exit.
    Face4D* broken = nullptr;
    int side = -1;
    for (int f = 0; f < p.mNumFaces && !broken; ++f)
    {
        Face4D* face = p.GetFace(f);
        for (int k = 0; k < face->mNumSides && !broken; ++k)
        {
            const double a = HyperplaneDistance(plane, face->mVerts[k]->mPos);
            const double b = HyperplaneDistance(plane, face->mVerts[(k + 1) % face->mNumSides]->mPos);
            // The ends lie on different sides when just one distance is positive; a distance of
            // zero counts with the negative ones. Side k runs from vertex k to k + 1, and
            // mEdges[k] is its edge.
            if ((a > 0.0) != (b > 0.0))
            {
                broken = face;
                side = k;
            }
        }
    }
    ASSERT_NE(broken, nullptr);
    // Kept so that the face can be mended below; the polytope is cut once more afterwards.
    Edge4D* kept = broken->mEdges[side];
    broken->mEdges[side] = nullptr;
    MessageShell shell;
    Shell* previous = SetShell(&shell);
    for (int build = 0; build < 3; ++build)
    {
        p.mSectionMesh->Reset();
        p.CreateCrossSection(frame, 0.5, nullptr);
        EXPECT_GT(p.mSectionMesh->mNumFaces, 0);
    }
    // The former shell returns before the local one goes out of scope.
    SetShell(previous);
    broken->mEdges[side] = kept;
    // The box comes once, however often the section is cut again; the pane's line once a build.
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 1);
    ASSERT_EQ(shell.messages.size(), 3u);
    EXPECT_EQ(shell.messages[0], "Error creating face as cross-section of cell.\nCross-section will not be closed.");
    // The section is whole again once the face is.
    p.mSectionMesh->Reset();
    p.CreateCrossSection(frame, 0.5, nullptr);
    ExpectRegular(*p.mSectionMesh, 6, 4, 8);
}
}  // namespace pane_meshes_4d_test

namespace pane_meshes_4d_test
{
// A star polychoron cut along its own symmetry directions: the hyperplane passes through vertices
// and through points where two sides of a pentagram cross. Every cell's section still closes, so
// the sections of all cells make a closed surface: each segment is shared by an even number of
// polygons. The great grand stellated 120-cell is cut both as its own row and as the dual of the
// grand 600-cell.
TEST_F(PaneMeshes4DTest, SectionsOfAStarPolychoronAlongItsSymmetryDirectionsClose)
{
    Subject gax = Make("15-Gax");
    Subject gogishi = Make("16-Gogishi");
    ASSERT_NE(gax.p, nullptr);
    ASSERT_NE(gogishi.p, nullptr);
    Polytope4D* gaxDual = gax.p->GetDual();
    ASSERT_NE(gaxDual, nullptr);
    // The dual is reached through gax, so both Subjects must stay alive while this table is used.
    const std::pair<const char*, Polytope4D*> subjects[] = {{"dual of Gax", gaxDual}, {"Gogishi", gogishi.p}};
    MessageShell shell;
    Shell* previous = SetShell(&shell);
    for (const auto& [name, p] : subjects)
    {
        SCOPED_TRACE(name);
        // Cells of great stellated dodecahedra, pentagram faces.
        ASSERT_EQ(p->mNumCells, 120);
        ASSERT_EQ(p->mNumFaces, 720);
        ASSERT_EQ(p->mNumEdges, 1200);
        ASSERT_EQ(p->mNumVerts, 600);
        std::vector<Vec4D> directions(6);
        ASSERT_TRUE(p->GetAutoCrossSectionDirection(directions[0]));
        p->GetAutoProjectionDirection(directions[1], false);
        ASSERT_TRUE(p->GetCellFirstDirection(directions[2]));
        ASSERT_TRUE(p->GetFaceFirstDirection(directions[3]));
        ASSERT_TRUE(p->GetEdgeFirstDirection(directions[4]));
        ASSERT_TRUE(p->GetVertexFirstDirection(directions[5]));
        for (size_t k = 0; k < directions.size(); ++k)
            for (const double ratio : {0.5, 0.3})
            {
                SCOPED_TRACE(testing::Message() << "direction " << k << ", ratio " << ratio);
                shell.messages.clear();
                const RenderMesh& mesh = Section(*p, directions[k], ratio);
                EXPECT_GT(mesh.mNumFaces, 0);
                // The streamed front() is evaluated only when the check fails, that is, when there
                // is a message to show.
                EXPECT_TRUE(shell.messages.empty()) << shell.messages.front();
                // Segments by their end points, a micrometre apart being one point.
                using Point = std::array<long long, 3>;
                // Positions are compared here, not stored elements: where the cut passes through a
                // vertex, different edges can give the same point. Rounding to millionths makes
                // whole-number keys, so 0.1234567 becomes 123457.
                const auto at = [](const Vec3D& q) {
                    return Point{std::llround(q.x * 1e6), std::llround(q.y * 1e6), std::llround(q.z * 1e6)};
                };
                std::map<std::pair<Point, Point>, int> segments;
                for (int f = 0; f < mesh.mNumFaces; ++f)
                {
                    const MeshFace& face = mesh.mFaces[size_t(f)];
                    for (int i = 0; i < face.mNumVerts; ++i)
                    {
                        const Point a = at(mesh.mVerts[size_t(face.mFirstVert + i)].mPos);
                        const Point b = at(mesh.mVerts[size_t(face.mFirstVert + (i + 1) % face.mNumVerts)].mPos);
                        // Ends that round to the same point make no segment and would only add a
                        // meaningless key.
                        if (a != b)
                            ++segments[std::minmax(a, b)];
                    }
                }
                int odd = 0;
                for (const auto& [segment, count] : segments)
                    odd += count % 2;
                EXPECT_EQ(odd, 0) << "of " << segments.size() << " segments";
            }
    }
    SetShell(previous);
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
}
}  // namespace pane_meshes_4d_test


namespace pane_meshes_4d_test
{
// Cut along a 3D axis, the octagram cells of this duoprism are crossed where two of their sides
// cross, so their section polygons pass one point twice. A model put in memory from the pane must
// be one the program can make again: faces of distinct corners on a surface that closes.
TEST_F(PaneMeshes4DTest, ASectionThroughCrossingSidesOfStarCellsMakesAModelAgain)
{
    Subject s = Make("315-Gaqrit");
    ASSERT_NE(s.p, nullptr);
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    SceneParameters& scene = GetSceneParameters();
    // The frame is made from a 3D axis, (1, 1.618..., 0), instead of a 4D direction.
    ASSERT_TRUE(MakeSectionFrame3D(Vec3D{1.0, phi, 0.0}, scene.sliceMatrix));
    scene.sliceRatio = 0.5;
    s.p->InvalidateRenderMesh();
    std::unique_ptr<SimplePoly> model = s.p->CrossSectionToModel(0, nullptr);
    ASSERT_NE(model, nullptr);
    ASSERT_GT(model->mNumFaces, 0);
    std::map<std::pair<const SimpleVert*, const SimpleVert*>, int> sides;
    for (int f = 0; f < model->mNumFaces; ++f)
    {
        const SimpleFace& face = model->mFaces[size_t(f)];
        EXPECT_GE(face.mNum, 3) << "face " << f;
        std::set<const SimpleVert*> corners;
        for (int k = 0; k < face.mNum; ++k)
        {
            corners.insert(face.GetVert(k));
            // Sides are keyed by vertex address, so faces count as joined only where the model
            // shares the vertex itself, not just its position.
            ++sides[std::minmax(face.GetVert(k), face.GetVert((k + 1) % face.mNum))];
        }
        // The set drops repeats, so equality means that no face visits a vertex twice.
        EXPECT_EQ(int(corners.size()), face.mNum) << "face " << f;
    }
    for (const auto& [side, count] : sides)
        EXPECT_EQ(count % 2, 0);

    std::unique_ptr<SimplePoly> stored = SimplePoly::Clone(model.get());
    ASSERT_NE(stored, nullptr);
    Poly poly;
    // The polyhedron is made from the clone, and model remains for comparing the face count, which
    // must not change on the way.
    EXPECT_TRUE(CreatePoly(stored.get(), &poly, true, true));
    EXPECT_EQ(poly.mFaces.mCount, model->mNumFaces);
    EXPECT_EQ(mScripted.services.CountCalls("MessageBox"), 0);
}
}  // namespace pane_meshes_4d_test
