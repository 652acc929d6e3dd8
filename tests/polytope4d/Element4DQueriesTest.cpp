/*
 * Exercises the geometric and neighbourhood queries of vertices, edges, faces and cells on small
 * shapes whose answers can be worked out by hand. Some tests use the fixture's simplex and rely on
 * its vertex, face and cell numbers; others build single faces and cells from explicit corners.
 * Putting a face into a cell also enters the cell in the face's own list, and the order of those
 * calls decides which side or which next cell the face reports. Where a query reads planes,
 * corners or centres directly, the tests fill those fields by hand.
 */
#include "Polytope4DFixtures.h"

#include "kernel/Mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>
#include <set>

namespace element_4d_queries_test
{
namespace
{
using Element4DQueriesTest = Polytope4DTestBase;

// Four independent normal draws have no preferred direction, so scaling them to length 1 spreads
// the results evenly over the 3-sphere. Drawing uniform coordinates instead would favour the
// diagonals.
Vec4D RandomUnit(std::mt19937& rng)
{
    std::normal_distribution<double> normal;
    Vec4D v{normal(rng), normal(rng), normal(rng), normal(rng)};
    Vec4Div(v, Vec4Length(v));
    return v;
}

// The corners go in as given, in cyclic order, with the last joined to the first. The same vertex
// may be listed twice, which some tests use for faces that pass a corner more than once.
Face4D* MakeFace(Polytope4D& p, std::initializer_list<Vert4D*> corners)
{
    Face4D* face = p.NewFace(int(corners.size()));
    int k = 0;
    for (Vert4D* v : corners)
        face->SetVert(k++, v);
    return face;
}

// Makes a new vertex on every call, so two calls with equal coordinates give two distinct vertices
// at one place.
Vert4D* At(Polytope4D& p, double x, double y, double z, double w)
{
    const Vec4D pos{x, y, z, w};
    return p.NewVert(&pos);
}
}  // namespace

TEST_F(Element4DQueriesTest, FaceSidesAsSelectionItems)
{
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    Face4D* face = p.GetFace(3);
    ASSERT_EQ(face->mNumCells, 2);
    // An item number is twice the face index plus the side: face 3 has items 6 and 7, for
    // mCells[0] and mCells[1].
    EXPECT_EQ(face->GetItemNumber(face->mCells[0]), 6);
    EXPECT_EQ(face->GetItemNumber(face->mCells[1]), 7);
    Face4D* gotFace = nullptr;
    Cell4D* gotCell = nullptr;
    ASSERT_TRUE(p.GetFaceAndCell(7, gotFace, gotCell));
    EXPECT_EQ(gotFace, face);
    EXPECT_EQ(gotCell, face->mCells[1]);
    // The simplex has ten faces, so items run from 0 to 19. Item 19 is the second side of face 9,
    // and 20 would need a face 10. A failed lookup also clears the outputs, so no earlier result
    // is left in them.
    EXPECT_TRUE(p.GetFaceAndCell(19, gotFace, gotCell));
    EXPECT_EQ(gotFace, p.GetFace(9));
    EXPECT_FALSE(p.GetFaceAndCell(20, gotFace, gotCell));
    EXPECT_EQ(gotFace, nullptr);
    // Integer division rounds -1 to face 0; a negative item names nothing.
    EXPECT_FALSE(p.GetFaceAndCell(-1, gotFace, gotCell));
    EXPECT_EQ(gotFace, nullptr);
    EXPECT_EQ(gotCell, nullptr);

    Polytope4D bare;
    for (int i = 0; i < 4; ++i)
        bare.NewFace(3);
    // Item 6 names face 3, which exists but has no cell yet; a side without a cell is no item.
    EXPECT_FALSE(bare.GetFaceAndCell(6, gotFace, gotCell));
    EXPECT_EQ(gotCell, nullptr);
    // A face with one cell has a first side only.
    Cell4D* cell = bare.NewCell(1);
    cell->SetFace(0, bare.GetFace(3));
    EXPECT_TRUE(bare.GetFaceAndCell(6, gotFace, gotCell));
    EXPECT_EQ(gotCell, cell);
    EXPECT_FALSE(bare.GetFaceAndCell(7, gotFace, gotCell));
    EXPECT_EQ(bare.GetFace(3)->GetItemNumber(cell), 6);
}

TEST_F(Element4DQueriesTest, CellFrameIsOrthonormalWithTheNormalLast)
{
    // The eight axis directions are the awkward inputs, since a frame completed from the
    // coordinate axes meets one parallel to the normal. The random ones cover general positions,
    // with a fixed seed so that runs repeat.
    std::vector<Vec4D> normals;
    for (int axis = 0; axis < 4; ++axis)
        for (double sign : {1.0, -1.0})
        {
            // Only one component is written, so this relies on a default Vec4D being zero.
            Vec4D n;
            n[axis] = sign;
            normals.push_back(n);
        }
    std::mt19937 rng(79);
    for (int i = 0; i < 50; ++i)
        normals.push_back(RandomUnit(rng));
    for (const Vec4D& n : normals)
    {
        SCOPED_TRACE(testing::Message() << n.x << " " << n.y << " " << n.z << " " << n.w);
        // A cell that belongs to no polytope and has no faces is enough here: the frame is taken
        // from the plane.
        Cell4D cell(0);
        cell.mPlane.n = n;
        cell.mPlane.d = -0.5;
        Mat4 frame;
        cell.GetFrame(frame);
        Vec4D columns[4];
        for (int c = 0; c < 4; ++c)
            frame.GetColumn(columns[c], c);
        // The sixteen products must form the identity matrix: 1 for a column with itself, 0 for
        // two different ones.
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                EXPECT_NEAR(Vec4Dot(columns[a], columns[b]), a == b ? 1.0 : 0.0, 1e-12);
        // Tolerance 0: the last column has to be the normal itself, with no rounding from the
        // orthogonalisation.
        EXPECT_TRUE(Vec4Equal(columns[3], n, 0.0));
    }
}

TEST_F(Element4DQueriesTest, FootPointAndPoleOfACell)
{
    Cell4D cell(0);
    // Points of the plane satisfy n·x + d = 0, so d = -0.5 puts it at distance 0.5 along the
    // normal, and the foot point is -d times n.
    cell.mPlane.n = {0, 0, 0, 1};
    cell.mPlane.d = -0.5;
    Vec4D out;
    cell.GetFootPoint(out);
    EXPECT_TRUE(Vec4Equal(out, Vec4D{0, 0, 0, 0.5}, 0.0));
    // The pole lies along the normal at the squared radius over the distance: 1 / 0.5 = 2 for
    // radius 1, and 4 / 0.5 = 8 for radius 2.
    cell.GetPole(out, 1.0);
    EXPECT_TRUE(Vec4Equal(out, Vec4D{0, 0, 0, 2.0}, 1e-15));
    cell.GetPole(out, 2.0);
    EXPECT_TRUE(Vec4Equal(out, Vec4D{0, 0, 0, 8.0}, 1e-15));
    // A hyperplane through the centre has no pole.
    for (double d : {0.0, -9e-8, 9e-8})
    {
        cell.mPlane.d = d;
        // Filled with ones first, so the zero result has to be written by GetPole and cannot be
        // left from the previous call. The distances of 9e-8 show that a nearly central plane
        // counts as central.
        out = Vec4D{1, 1, 1, 1};
        cell.GetPole(out, 1.0);
        EXPECT_TRUE(Vec4IsZero(out, 0.0)) << d;
    }
}

// Cells whose corners lie in one hyperplane, or within rounding of one: whichever face comes
// first, the plane holds every corner and its normal points away from the origin.
TEST_F(Element4DQueriesTest, CellPlaneHoldsEveryCornerWhicheverFaceComesFirst)
{
    struct Case
    {
        const char* name;
        std::vector<Vec4D> corners;
        std::vector<std::vector<int>> faces;
        // The largest distance allowed between a corner and the computed plane. The second case
        // needs a wider bound because its corners do not share one hyperplane exactly.
        double within;
    };
    std::vector<Vec4D> cube;
    std::vector<std::vector<int>> cubeFaces;
    for (int i = 0; i < 8; ++i)
        cube.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0, 2.0});
    for (int axis = 0; axis < 3; ++axis)
    {
        // Bit 0 of a corner index selects x, bit 1 y and bit 2 z. For axis 0 and side 1, u is 2
        // and v is 4, giving corners 1, 3, 7, 5: the square at x = 1, walked round its rim rather
        // than across a diagonal.
        const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
        for (int side : {0, 1 << axis})
            cubeFaces.push_back({side, side + u, side + u + v, side + v});
    }
    const Case cases[] = {
        {"cube", cube, cubeFaces, 1e-15},
        // Five points of the 3-sphere within 1e-9 of one hyperplane: six triangles, one a sliver whose
        // own hyperplane leans 1.75e-5 off the others', so three of its edges span a poor plane.
        {"five nearly in one hyperplane",
         {{0.34527231113984991, 0.78631001178701698, -0.27655767876343473, 0.43129971810868228},
          {0.30709345228512747, 0.78857255465360876, -0.28064933217807991, 0.45286078430206461},
          {0.35789182034691358, 0.80481820008284877, -0.29717635169635281, 0.36860185259521094},
          {0.31114827120712679, 0.82484286599374967, -0.32225720288840581, 0.34492215778429536},
          {0.35297982357874957, 0.81506989799566698, -0.25938039646409977, 0.37919403404823537}},
         {{3, 0, 2}, {3, 1, 0}, {4, 1, 0}, {4, 0, 2}, {4, 3, 1}, {4, 2, 3}},
         1e-8},
    };
    for (const Case& c : cases)
    {
        for (size_t first = 0; first < c.faces.size(); ++first)
        {
            SCOPED_TRACE(testing::Message() << c.name << ", face " << first << " first");
            Polytope4D p;
            std::vector<Vert4D*> verts;
            for (const Vec4D& v : c.corners)
                verts.push_back(p.NewVert(&v));
            Cell4D* cell = p.NewCell(int(c.faces.size()));
            for (size_t k = 0; k < c.faces.size(); ++k)
            {
                // Rotates the face list without changing its cyclic order: with six faces and
                // first = 2 the cell gets faces 2, 3, 4, 5, 0, 1. Each face has its turn in slot
                // 0.
                const std::vector<int>& corners = c.faces[(first + k) % c.faces.size()];
                Face4D* face = p.NewFace(int(corners.size()));
                for (size_t j = 0; j < corners.size(); ++j)
                    face->SetVert(int(j), verts[size_t(corners[j])]);
                cell->SetFace(int(k), face);
            }
            // Called once all the face slots are filled, since the plane is to come from the whole
            // cell and not just from the face in slot 0.
            ASSERT_TRUE(cell->SetPlaneEqn(true));
            EXPECT_NEAR(Vec4Length(cell->mPlane.n), 1.0, 1e-15);
            for (const Vec4D& v : c.corners)
            {
                EXPECT_NEAR(HyperplaneDistance(cell->mPlane, v), 0.0, c.within);
                // A positive product at each corner fixes the sign of the normal. For the cube at
                // w = 2 the normal must be (0, 0, 0, 1), not its negative.
                EXPECT_GT(Vec4Dot(cell->mPlane.n, v), 0.0);
            }
        }
    }
}

TEST_F(Element4DQueriesTest, SpanningVerticesOfEachKind)
{
    Polytope4D p;
    Vert4D* a = At(p, 0, 0, 0, 0);
    Vert4D* b = At(p, 1, 0, 0, 0);
    // Lies 5e-8 from a, close enough to count as the same point, so the edge between them is
    // spanned by one vertex.
    Vert4D* twin = At(p, 0, 0, 0, 5e-8);
    Vert4D* out[4] = {};
    EXPECT_EQ(p.GetSpanningVerts(out, a), 1);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(p.GetSpanningVerts(out, p.NewEdge(a, b)), 2);
    EXPECT_EQ(p.GetSpanningVerts(out, p.NewEdge(a, twin)), 1);

    Face4D* square = MakeFace(p, {At(p, 1, 1, 0, 3), At(p, -1, 1, 0, 3), At(p, -1, -1, 0, 3), At(p, 1, -1, 0, 3)});
    EXPECT_EQ(p.GetSpanningVerts(out, square), 3);
    Vec4D dir1, dir2;
    // The count alone would not show that the chosen corners are any use; this confirms that the
    // three are not on one line.
    EXPECT_TRUE(PlaneBasis4D(dir1, dir2, out[0]->mPos, out[1]->mPos, out[2]->mPos, 1e-7));

    // A cube cell in the hyperplane w = 0.5: four corners that span it.
    auto makeCell = [&](const std::vector<Vec4D>& corners) {
        Cell4D* cell = p.NewCell(0);
        cell->mNumVerts = int(corners.size());
        cell->mVerts.reset(new Vert4D*[corners.size()]);
        Vec4D centre;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            cell->mVerts[i] = p.NewVert(&corners[i]);
            Vec4Add(centre, centre, corners[i]);
        }
        Vec4Div(centre, double(corners.size()));
        cell->mCentre = centre;
        return cell;
    };
    std::vector<Vec4D> cube;
    for (int i = 0; i < 8; ++i)
        cube.push_back(Vec4D{i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0, 0.5});
    // The first four corners of this cube all have z = -1 and lie in one 2-plane, so taking
    // corners in list order would not span the cell. The three differences below must be
    // independent.
    EXPECT_EQ(p.GetSpanningVerts(out, makeCell(cube)), 4);
    Vec4D e1, e2, e3;
    Vec4Sub(e1, out[1]->mPos, out[0]->mPos);
    Vec4Sub(e2, out[2]->mPos, out[0]->mPos);
    Vec4Sub(e3, out[3]->mPos, out[0]->mPos);
    EXPECT_FALSE(Vec4Dependent(e1, e2, e3, 1e-7));

    // A flat cell: its corners lie in one 2-plane.
    EXPECT_EQ(p.GetSpanningVerts(out, makeCell({{1, 1, 0, 0}, {-1, 1, 0, 0}, {-1, -1, 0, 0}, {1, -1, 0, 0}})), 3);
    // A cell whose corners lie on a line, and one with all corners at one point.
    EXPECT_EQ(p.GetSpanningVerts(out, makeCell({{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}})), 2);
    EXPECT_EQ(p.GetSpanningVerts(out, makeCell({{2, 0, 0, 0}, {2, 0, 0, 0}})), 1);
    EXPECT_EQ(p.GetSpanningVerts(out, p.NewCell(0)), 0);
}

TEST_F(Element4DQueriesTest, NeighbourFaceInACell)
{
    Polytope4D p;
    Vert4D* pv = At(p, 0, 0, 0, 0);
    Vert4D* qv = At(p, 1, 0, 0, 0);
    Vert4D* x = At(p, 0, 1, 0, 0);
    Vert4D* y = At(p, 0, 0, 1, 0);
    Vert4D* z = At(p, 0, 0, 0, 1);
    Face4D* start = MakeFace(p, {pv, qv, x});
    Face4D* other = MakeFace(p, {qv, pv, y});
    Face4D* third = MakeFace(p, {z, pv, qv});
    Face4D* away = MakeFace(p, {x, y, z});

    Cell4D* two = p.NewCell(3);
    two->SetFace(0, start);
    two->SetFace(1, away);
    two->SetFace(2, other);
    // The two vertices name an edge, and the answer is the one other face of the cell with that
    // edge as a side. The edge need not belong to the starting face: y is no corner of start, yet
    // pv to y leads to other. No face of this cell has a side from pv to z, hence null.
    EXPECT_EQ(start->FindNeighbourInCell(two, pv, qv), other);
    EXPECT_EQ(start->FindNeighbourInCell(two, pv, y), other);
    EXPECT_EQ(start->FindNeighbourInCell(two, pv, z), nullptr);

    // Three faces of the cell on the edge pq: the neighbour is ambiguous.
    Cell4D* three = p.NewCell(4);
    three->SetFace(0, start);
    three->SetFace(1, other);
    three->SetFace(2, third);
    three->SetFace(3, away);
    EXPECT_EQ(start->FindNeighbourInCell(three, pv, qv), nullptr);

    // A face of the cell passing p twice makes the walk around p ambiguous.
    Face4D* pinched = MakeFace(p, {pv, x, y, pv, z, qv});
    Cell4D* withPinch = p.NewCell(3);
    withPinch->SetFace(0, start);
    withPinch->SetFace(1, other);
    withPinch->SetFace(2, pinched);
    EXPECT_EQ(start->FindNeighbourInCell(withPinch, pv, qv), nullptr);
}

TEST_F(Element4DQueriesTest, WalksAroundVerticesAndEdgesOfTheSimplex)
{
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    // The walks below go through the vertices' and edges' own link lists, so the links are added
    // before any of them runs.
    AddSimplexLinks(p);
    Vert4D* v0 = p.GetVert(0);
    Vert4D* v1 = p.GetVert(1);
    Cell4D* cell4 = p.GetCell(4);  // the tetrahedron of vertices 0-3

    // Every other vertex is a neighbour of vertex 0, each through its own edge.
    std::set<Vert4D*> neighbours;
    for (int i = 0; i < v0->mNumEdges; ++i)
    {
        Vert4D* n = v0->GetNeighbour(i);
        neighbours.insert(n);
        EXPECT_EQ(v0->FindEdgeTo(n), v0->mEdges[i]);
        EXPECT_EQ(v0->mEdges[i]->GetOtherEnd(n), v0);
    }
    EXPECT_EQ(neighbours.size(), 4u);
    EXPECT_FALSE(neighbours.count(v0));
    EXPECT_EQ(v0->GetNeighbour(4), nullptr);
    // Cell i is the one without vertex i. Vertex 0 is therefore missing from cell 0, and its own
    // cell list is 1, 2, 3, 4, with cell 4 at position 3.
    EXPECT_EQ(v0->IndexOfCell(p.GetCell(0)), -1);
    EXPECT_EQ(v0->IndexOfCell(cell4), 3);
    int slot = -1;
    Edge4D* ringEdge = v0->FindEdgeWithCell(p.GetCell(1), slot);
    ASSERT_NE(ringEdge, nullptr);
    EXPECT_EQ(ringEdge->mCells[slot], p.GetCell(1));
    EXPECT_EQ(v0->FindEdgeWithCell(p.GetCell(0), slot), nullptr);
    // A miss sets the slot back to -1, although the successful call above had left a valid
    // position in it.
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(v0->FindFaceThrough(v1, p.GetVert(2)), p.GetFace(0));
    EXPECT_EQ(v0->FindFaceThrough(p.GetVert(2), v1), p.GetFace(0));
    // A vertex asked for a face through itself finds none, even though v0 and v1 do share faces.
    EXPECT_EQ(v1->FindFaceThrough(v0, v1), nullptr);

    // Inside a tetrahedron, three steps around a corner pass its three edges and come back.
    Face4D* face = p.GetFace(0);  // (0, 1, 2), a face of cell 4
    Edge4D* edge = face->mEdges[0];
    std::set<Edge4D*> passed{edge};
    for (int step = 0; step < 3; ++step)
    {
        // The face is updated along with the edge: each step crosses to the cell's other face on
        // that edge and returns the next edge at v0. Both have to be fed back into the next call,
        // and after three steps both are back at their start.
        edge = v0->NextEdgeInCell(edge, cell4, face);
        ASSERT_NE(edge, nullptr);
        EXPECT_TRUE(cell4->HasFace(face));
        EXPECT_GE(edge->IndexOfVert(v0), 0);
        EXPECT_LT(edge->GetOtherEnd(v0)->mPos.w, 1.0);  // vertex 4 is no corner of cell 4
        passed.insert(edge);
    }
    // The set already held the starting edge, so three entries after three steps mean that the
    // walk passed the two others before it closed.
    EXPECT_EQ(passed.size(), 3u);
    EXPECT_EQ(edge, p.GetFace(0)->mEdges[0]);
    EXPECT_EQ(face, p.GetFace(0));

    // The faces around the edge (0, 1): (0, 1, 2), (0, 1, 3), (0, 1, 4).
    int position = -1;
    std::vector<Face4D*> around;
    while (Face4D* f = p.GetFace(0)->NextFaceAroundEdge(0, position))
        around.push_back(f);
    EXPECT_EQ(around, (std::vector<Face4D*>{p.GetFace(1), p.GetFace(2)}));
    EXPECT_EQ(position, -1);

    Edge4D* e01 = v0->FindEdgeTo(v1);
    EXPECT_EQ(e01->IndexOfVert(v1), 1);
    EXPECT_EQ(e01->IndexOfVert(p.GetVert(2)), -1);
    EXPECT_EQ(e01->IndexOfFace(p.GetFace(2)), 2);
    EXPECT_EQ(e01->IndexOfCell(p.GetCell(0)), -1);
    EXPECT_EQ(p.GetFace(0)->GetOtherFaceInCell(cell4, e01), p.GetFace(1));
    EXPECT_EQ(p.GetFace(1)->GetOtherFaceInCell(p.GetCell(2), e01), p.GetFace(2));  // (0,1,3), (0,1,4)
    EXPECT_EQ(p.GetFace(1)->GetOtherFaceInCell(p.GetCell(0), e01), nullptr);      // cell 0 lacks vertex 0
    // Two faces share a cell when their corners together leave out a vertex. These two use all
    // five, while (0,1,2) and (1,2,3) leave out vertex 4 and meet in cell 4.
    EXPECT_FALSE(p.GetFace(0)->SharesCellWith(p.GetFace(9)));  // (0,1,2) and (2,3,4)
    EXPECT_TRUE(p.GetFace(0)->SharesCellWith(p.GetFace(6)));   // (0,1,2) and (1,2,3)
    EXPECT_EQ(p.GetFace(0)->IndexOfEdge(e01), 0);
}

TEST_F(Element4DQueriesTest, EdgeMeasures)
{
    Polytope4D p;
    Vert4D* first = At(p, 1, 0, 0, 0);
    Edge4D* edge = p.NewEdge(At(p, 0, 1, 0, 0), first);
    EXPECT_DOUBLE_EQ(edge->GetLengthSq(), 2.0);
    EXPECT_DOUBLE_EQ(edge->GetLength(), std::sqrt(2.0));
    Vec4D v;
    // The returned point is the end at (1, 0, 0, 0), created first though passed second, and the
    // vector written to v leads from there to the other end.
    EXPECT_TRUE(Vec4Equal(edge->GetVector(v), Vec4D{1, 0, 0, 0}, 0.0));
    EXPECT_TRUE(Vec4Equal(v, Vec4D{-1, 1, 0, 0}, 0.0));
    edge->GetLine(v);
    EXPECT_TRUE(Vec4Equal(v, Vec4D{0.5, 0.5, 0, 0}, 1e-15));
    // Two separate vertices at one place: the edge has length 0 and no direction, so the answer is
    // their common position.
    Edge4D* point = p.NewEdge(At(p, 0, 2, 0, 0), At(p, 0, 2, 0, 0));
    point->GetLine(v);
    EXPECT_TRUE(Vec4Equal(v, Vec4D{0, 2, 0, 0}, 0.0));
}

TEST_F(Element4DQueriesTest, FaceCornersAndGeometry)
{
    Polytope4D p;
    Vert4D* a = At(p, 1, 0, 0, 0);
    Vert4D* b = At(p, 0, 1, 0, 0);
    Vert4D* c = At(p, 0, 0, 1, 0);
    Vert4D* d = At(p, 0, 0, 0, 1);
    Face4D* tri = MakeFace(p, {a, b, c});
    Face4D* star = MakeFace(p, {a, b, c, a, d});
    // The second argument is the index after which the search begins, so -1 covers the whole list.
    // Feeding each hit back in visits the repeated corner a at 0 and then 3, and then ends with
    // -1.
    EXPECT_EQ(star->FindVert(a, -1), 0);
    EXPECT_EQ(star->FindVert(a, 0), 3);
    EXPECT_EQ(star->FindVert(a, 3), -1);
    // Gives the corner on the far side of the second argument, coming from the first. Null means
    // that the two are not adjacent corners of the face.
    EXPECT_EQ(tri->GetNeighbourVert(a, b), c);
    EXPECT_EQ(tri->GetNeighbourVert(c, b), a);
    EXPECT_EQ(tri->GetNeighbourVert(d, b), nullptr);
    EXPECT_EQ(tri->GetNeighbourVert(a, d), nullptr);
    EXPECT_EQ(star->GetNeighbourVert(d, a), b);  // a's first pass, between d and b
    EXPECT_EQ(star->GetNeighbourVert(c, a), d);  // a's second pass, between c and d

    Vec4D out;
    tri->GetCentre(out);
    EXPECT_TRUE(Vec4Equal(out, Vec4D{1.0 / 3, 1.0 / 3, 1.0 / 3, 0}, 1e-15));
    // The plane x + y + z = 1 of w = 0 comes nearest the origin at its centre here.
    tri->GetFootPoint(out);
    EXPECT_TRUE(Vec4Equal(out, Vec4D{1.0 / 3, 1.0 / 3, 1.0 / 3, 0}, 1e-12));
    // Two corners span no plane, so the foot point is that of the line through them, here also its
    // midpoint.
    Face4D* line = MakeFace(p, {a, b});
    line->GetFootPoint(out);
    EXPECT_TRUE(Vec4Equal(out, Vec4D{0.5, 0.5, 0, 0}, 1e-15));

    Hyperplane w0{{0, 0, 0, 1}, 0.0};
    EXPECT_TRUE(tri->LiesInPlane(w0));
    // Corner a does lie on x = 1, but b is at distance 1 from it: one corner in the plane is not
    // enough.
    EXPECT_FALSE(star->LiesInPlane(Hyperplane{{1, 0, 0, 0}, -1.0}));
    Hyperplane near{{0, 0, 0, 1}, -9e-5};
    // The corners are 9e-5 away from this plane and still count as lying in it.
    EXPECT_TRUE(tri->LiesInPlane(near));

    // A unit square in the cell w = 0: area 1, across the square within the cell, turned round for
    // the face's second cell.
    Face4D* square = MakeFace(p, {At(p, 0, 0, 0, 0), At(p, 1, 0, 0, 0), At(p, 1, 1, 0, 0), At(p, 0, 1, 0, 0)});
    Cell4D* first = p.NewCell(1);
    Cell4D* second = p.NewCell(1);
    first->SetFace(0, square);
    second->SetFace(0, square);
    // Both cells get the same plane, so the opposite signs below cannot come from the normals, but
    // from the order in which the cells were attached to the face.
    first->mPlane = w0;
    second->mPlane = w0;
    EXPECT_TRUE(square->LiesInCellPlane(first));
    Vec4D area1, area2;
    square->GetAreaVector(area1, first);
    square->GetAreaVector(area2, second);
    EXPECT_NEAR(Vec4Length(area1), 1.0, 1e-15);
    // The square spans x and y and the cell's normal is w, which leaves z as the direction. The
    // sign is left open here; the next check asks just that the two cells differ in it.
    EXPECT_NEAR(std::fabs(area1.z), 1.0, 1e-15);
    EXPECT_TRUE(Vec4EqualNeg(area1, area2, 1e-15));

    // The rarest corner type.
    VertType4D common, rare;
    for (Vert4D* v : {a, b, c})
        common.AddMember(v);
    rare.AddMember(d);
    // The count is the number of members of a corner's type: a, b and c share a type of three,
    // while d is alone in its own and brings star down to 1. A face without corners answers
    // 999999.
    EXPECT_EQ(tri->GetMinVertTypeCount(), 3);
    EXPECT_EQ(star->GetMinVertTypeCount(), 1);
    EXPECT_EQ(p.NewFace(0)->GetMinVertTypeCount(), 999999);
}

TEST_F(Element4DQueriesTest, NextAndCorealmicCellsOfAFace)
{
    Polytope4D p;
    Face4D* face = p.NewFace(3);
    Cell4D* cells[3];
    for (Cell4D*& cell : cells)
    {
        cell = p.NewCell(1);
        cell->SetFace(0, face);
    }
    Cell4D* stranger = p.NewCell(0);
    // The cells of a face form a ring in the order they were attached, and more than two are
    // allowed. After the last comes the first; a cell outside the ring has no successor.
    EXPECT_EQ(face->GetNextCell(cells[0], nullptr), cells[1]);
    EXPECT_EQ(face->GetNextCell(cells[2], nullptr), cells[0]);
    EXPECT_EQ(face->GetNextCell(stranger, nullptr), nullptr);

    // With a view, hidden cells and cells the view leaves out are passed over; the search may
    // come round to the given cell itself.
    int view = 0;
    cells[1]->mFlags |= Element4D::kHidden;
    EXPECT_EQ(face->GetNextCell(cells[0], &view), cells[2]);
    EXPECT_EQ(face->GetNextCell(cells[0], nullptr), cells[1]);
    // The lambda leaves out the cell with index 2, which is cells[2]. With cells[1] hidden as
    // well, the search from cells[0] comes back to its start.
    Polytope4D::SetCellShownQuery([](void*, const Cell4D* cell) { return cell->mIndex != 2; });
    EXPECT_EQ(face->GetNextCell(cells[0], &view), cells[0]);
    cells[0]->mFlags |= Element4D::kHidden;
    EXPECT_EQ(face->GetNextCell(cells[0], &view), nullptr);
    cells[0]->mFlags &= ~Element4D::kHidden;
    cells[1]->mFlags &= ~Element4D::kHidden;

    // Corealmic: the same hyperplane, either way round.
    Cell4D* probe = p.NewCell(1);
    probe->SetFace(0, face);
    // The probe lies in w = 1. cells[1] is the same hyperplane with normal and offset negated,
    // cells[2] is 5e-5 off and still counts, and cells[0] lies in y = 1 and does not match.
    probe->mPlane = Hyperplane{{0, 0, 0, 1}, -1.0};
    cells[0]->mPlane = Hyperplane{{0, 1, 0, 0}, -1.0};
    cells[1]->mPlane = Hyperplane{{0, 0, 0, -1}, 1.0};
    cells[2]->mPlane = Hyperplane{{0, 0, 0, 1}, -1.00005};
    EXPECT_EQ(face->GetCorealmicCell(probe, 0, false), cells[1]);
    EXPECT_EQ(face->GetCorealmicCell(probe, Element4D::kHidden, false), cells[1]);
    cells[1]->mFlags |= Element4D::kMark;
    // The second argument is a mask of flags that rule a cell out. Marking one match after another
    // shows the order in which they are tried.
    EXPECT_EQ(face->GetCorealmicCell(probe, Element4D::kMark, false), cells[2]);
    cells[2]->mFlags |= Element4D::kMark;
    EXPECT_EQ(face->GetCorealmicCell(probe, Element4D::kMark, false), probe);  // itself, last
    probe->mFlags |= Element4D::kMark;
    EXPECT_EQ(face->GetCorealmicCell(probe, Element4D::kMark, false), nullptr);
    // With the last argument true, a cell that is not corealmic is accepted when no match is left:
    // cells[0], the one cell still unmarked.
    EXPECT_EQ(face->GetCorealmicCell(probe, Element4D::kMark, true), cells[0]);
    EXPECT_EQ(face->GetCorealmicCell(nullptr, 0, true), cells[0]);
    EXPECT_EQ(face->GetCorealmicCell(nullptr, 0, false), nullptr);
}

TEST_F(Element4DQueriesTest, FlagClearingAndEdgeLengthRange)
{
    Polytope4D p;
    AddSimplex(p, 0.0, 0x0000FF);
    AddSimplexLinks(p);
    // Sets two flag bits on all vertices, faces and cells. Each call below clears its mask on one
    // kind, and the bits outside the mask, including the element's kind, must survive.
    for (Element4D* head : {p.mFirstVert, p.mFirstFace, p.mFirstCell})
        for (Element4D* e = head; e; e = e->next)
            e->mFlags |= 0x30;
    p.ClearVertFlags(0x10);
    p.ClearFaceFlags(0x20);
    p.ClearCellFlags(0x30);
    EXPECT_EQ(p.GetVert(4)->mFlags, Element4D::kVertKind | 0x20);
    EXPECT_EQ(p.GetFace(9)->mFlags, Element4D::kFaceKind | 0x10);
    EXPECT_EQ(p.GetCell(0)->mFlags, Element4D::kCellKind);

    // The simplex's edges run from sqrt 2 (between two of its first four corners) to sqrt 7
    // (from (-1, -1, -1, 0) to (0, 0, 0, 2)).
    p.CalcEdgeLengthRange();
    EXPECT_DOUBLE_EQ(p.mMinEdgeLength, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(p.mMaxEdgeLength, std::sqrt(7.0));
    // The mean is halfway between the shortest and the longest edge, not an average over all
    // edges.
    EXPECT_DOUBLE_EQ(p.GetMeanEdgeLength(), (std::sqrt(2.0) + std::sqrt(7.0)) / 2);
    // Found once: a changed vertex does not move the range until it is reset.
    p.GetVert(4)->mPos.w = 100;
    EXPECT_DOUBLE_EQ(p.GetMeanEdgeLength(), (std::sqrt(2.0) + std::sqrt(7.0)) / 2);

    // Without edges nothing is taken the root of: no NaN, and the range is found once edges come.
    Polytope4D bare;
    bare.CalcEdgeLengthRange();
    // The value -1 means that no range has been found. It stays after a run without edges, so the
    // later request measures again and finds the new edge of length 3.
    EXPECT_EQ(bare.mMaxEdgeLength, -1.0);
    EXPECT_FALSE(std::isnan(bare.GetMeanEdgeLength()));
    bare.NewEdge(At(bare, 0, 0, 0, 0), At(bare, 0, 0, 3, 0));
    EXPECT_DOUBLE_EQ(bare.GetMeanEdgeLength(), 3.0);
}
}  // namespace element_4d_queries_test
