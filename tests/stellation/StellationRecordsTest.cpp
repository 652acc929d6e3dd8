/*
 * Checks the records that make up a stellation diagram: lines, edges, facets, vertices, cells and
 * regions, along with the rings that join coincident vertices. Tests start either from a cube with
 * an octahedral group or from a bare face type, often with a two-by-two grid of squares built on
 * it, and compare results with values worked out by hand. Records are made with new and hung on a
 * list through a head pointer, so a list built on a local head must be handed to its diagram
 * before the test ends. Expected indices depend on creation order, because lines and vertices join
 * at the head and facets at the tail.
 */
#include "StellationFixtures.h"

#include "kernel/ScriptedServices.h"
#include "model/FaceTypePreparation.h"
#include "stellation/DiagramLinks.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"

#include <gtest/gtest.h>

namespace stellation_records_test
{
namespace
{
struct OctahedralCube
{
    Poly poly;
    FaceType* type = nullptr;

    OctahedralCube()
    {
        BuildPoly(poly, CubeSpec(), false);
        // The lambda gives every face the same key, 0, so all of them fall into one type and index
        // 0 picks it.
        type = MakeTypesBy(poly, false, [](const FaceVert*) { return 0; })[0];
        SetGroup(poly, SymGroup::kOctahedral, 1, true);
    }
};
}  // namespace

// The coefficients a, b and c are made up and do not match the two planes. The flags follow from
// the coefficients alone and the direction from the planes alone, so mDir stays the same in every
// row.
TEST(StellationRecords, LinesKnowTheirDirectionAndHowTheyLie)
{
    OctahedralCube m;
    FaceVert* first = m.type->mFirstFace;  // faces -z
    FaceVert* right = m.poly.GetNthFace(4);  // faces +x
    // The expected direction rests on which way these two faces point, so a change in the
    // builder's face order stops the test here instead of showing up as a wrong mDir below.
    ASSERT_TRUE(Vec3Equal(first->mZAxis, Vec3D{0, 0, -1}, 0.0));
    ASSERT_TRUE(Vec3Equal(right->mZAxis, Vec3D{1, 0, 0}, 0.0));

    struct Case
    {
        double a, b, c;
        uint32_t flags;
    };
    // The near-horizontal flag goes with |b| greater than |a|: 2 against 1 sets it, 1 against 2
    // does not. A constant of 1e-8 still counts as passing through the centre while 2e-7 does not,
    // so the tolerance lies between them.
    const Case kCases[] = {
        {0, 1, 0, kLineThroughCentre | kLineNearHorizontal},
        {1, 0, -1, 0},
        {0.5, 0.5, 1e-8, kLineThroughCentre},  // equal slopes compare by y
        {1, 2, 3, kLineNearHorizontal},
        {-2, 1, 2e-7, 0},
    };
    // Each constructor call moves this head on to the new line, while made keeps the order of
    // creation, so one can be checked against the other in reverse.
    StellationLine* list = nullptr;
    std::vector<StellationLine*> made;
    for (const Case& c : kCases)
    {
        StellationLine* line = new StellationLine(m.type, c.a, c.b, c.c, right, list);
        made.push_back(line);
        EXPECT_EQ(line->mFlags, c.flags) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(line->mFace, right);
        EXPECT_EQ(line->mFace2, right);
        EXPECT_EQ(line->mOuterNeighbour, nullptr);
        // The other plane's normal across the first face's normal: +x across -z is +y.
        EXPECT_TRUE(Vec3Equal(line->mDir, Vec3D{0, 1, 0}, 0.0));
        // For the row 1, 2, 3 this is 2 + 6 + 3 = 11.
        EXPECT_DOUBLE_EQ(line->Eval(2.0, 3.0), c.a * 2.0 + c.b * 3.0 + c.c);
    }
    // Newest first.
    const StellationLine* l = list;
    for (auto it = made.rbegin(); it != made.rend(); ++it, l = l->mNext)
        EXPECT_EQ(l, *it);
    // Null here shows that the chain ends after the fifth line with nothing left over.
    EXPECT_EQ(l, nullptr);
    GetStellationDiagram(m.type)->mLineEqns = list;  // the diagram frees them
}

// Each row stands at the far end of an edge and asks for the edge that leaves along a given line.
// From 1-4 the line x=0 leads straight on to 4-7. The line y=0 leaves both ways there, and the
// left turn 4-3 is expected. From 1-2 the bottom line has nothing further, and the way back to 1
// does not count.
TEST(StellationRecords, EdgesWalkAlongLinesAroundVertices)
{
    FaceType type(nullptr, nullptr, 0, 0);
    StellationDiagram diagram(&type);
    GridDiagram g = BuildGridDiagram(diagram);
    struct Case
    {
        int from, to;
        const char* line;
        int nextFrom, nextTo;  // -1: none
    };
    const Case kCases[] = {
        {1, 4, "x=0", 4, 7}, {7, 4, "x=0", 4, 1}, {3, 4, "y=0", 4, 5},   {0, 1, "bottom", 1, 2},
        {1, 2, "bottom", -1, -1}, {1, 4, "y=0", 4, 3}, {8, 5, "right", 5, 2}, {4, 7, "top", 7, 6},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to << " on " << c.line);
        const StellationEdge* e = g.Edge(c.from, c.to);
        EXPECT_EQ(e->mStart, g.verts[size_t(c.from)]);
        EXPECT_EQ(e->GetEnd(), g.verts[size_t(c.to)]);
        const StellationEdge* next = e->FindOnLineAroundVertex(g.lines.at(c.line));
        if (c.nextFrom < 0)
            EXPECT_EQ(next, nullptr);
        else
            EXPECT_EQ(next, g.Edge(c.nextFrom, c.nextTo));
    }

    // Across into the next diagram: side 1 is the edge's own link, side 0 the twin's, read back.
    StellationEdge* e = g.Edge(1, 4);
    e->mNeighbour = g.Edge(2, 5);
    e->mTwin->mNeighbour = g.Edge(5, 8);
    EXPECT_EQ(e->GetNeighbourOnSide(1), g.Edge(2, 5));
    // The twin 4-1 is linked to 5-8, so seen from 1-4 the answer is turned round to 8-5.
    EXPECT_EQ(e->GetNeighbourOnSide(0), g.Edge(8, 5));
    // The other side of 0 is side 1 and the reverse, so these two calls swap the answers above.
    EXPECT_EQ(e->GetNeighbourOnOtherSide(0), g.Edge(2, 5));
    EXPECT_EQ(e->GetNeighbourOnOtherSide(1), g.Edge(8, 5));
    // With no link on the edge or its twin, side 0 must give null too, although there it has no
    // neighbour to turn round.
    EXPECT_EQ(g.Edge(0, 1)->GetNeighbourOnSide(0), nullptr);
    EXPECT_EQ(g.Edge(0, 1)->GetNeighbourOnSide(1), nullptr);

    // Labels name the region's place and the edge's place round it.
    EXPECT_EQ(g.Edge(4, 7)->GetLabel(), "2-1");
    // Both numbers count from 0: this is the first edge in the ring of region 0, and 2-1 above is
    // the second edge of region 2.
    EXPECT_EQ(g.Edge(0, 1)->GetLabel(), "0-0");
    EXPECT_EQ(g.Edge(6, 7)->GetLabel(), "2-?");  // outside, beside region 2
    // An edge made from three nulls and never joined to a twin must still answer both queries.
    StellationEdge loose(nullptr, nullptr, nullptr);
    EXPECT_EQ(loose.GetLabel(), "Empty");
    EXPECT_EQ(loose.GetEnd(), nullptr);
}

// The sign of the winding sits in mFlags beside unrelated bits, which SetWinding must not touch.
// Sizes above 255 are clamped, so 300 reads back as 255 and -300 as -255.
TEST(StellationRecords, EdgeWindingIsClampedAndLeavesOtherBits)
{
    StellationEdge e(nullptr, nullptr, nullptr);
    e.mFlags = kEdgeOnSurface | kEdgeOnOriginalBoundary;
    // One edge takes these values in turn, so each write must wipe out the one before: 255 after
    // -7 has to clear the negative bit, and -1 after -255 must not keep any of the old size. Zero
    // counts as not negative.
    const int kCases[][2] = {{0, 0}, {3, 3}, {-7, -7}, {255, 255}, {300, 255}, {-300, -255}, {-1, -1}};
    for (const auto& c : kCases)
    {
        e.SetWinding(c[0]);
        EXPECT_EQ(e.GetWinding(), c[1]) << c[0];
        EXPECT_EQ(e.mFlags & (kEdgeOnSurface | kEdgeOnOriginalBoundary), kEdgeOnSurface | kEdgeOnOriginalBoundary);
        EXPECT_EQ((e.mFlags & kEdgeWindingNegative) != 0, c[1] < 0);
    }
}

TEST(StellationRecords, FacetsStartAsTheirOwnMirrorsWithASlotPerRotation)
{
    OctahedralCube m;
    // Set before the first facet is made, because a facet gets one region slot per rotation: 4
    // here gives the four null entries checked below.
    m.type->mNumRotations = 4;
    // This is the first number in the labels 2-5 and 2-? further down.
    m.type->mIndex = 2;
    StellationDiagram& diagram = *GetStellationDiagram(m.type);
    // The constructor moves both the head and the tail pointer of the diagram. Facets join at the
    // tail, unlike lines, so a stays first and b becomes its next.
    StellationFacet* a = new StellationFacet(m.type, 0, 0, diagram.mFacets, diagram.mLastFacet);
    EXPECT_EQ(a->GetNumRegions(), 4);
    for (const StellationRegion* r : a->mRegions)
        EXPECT_EQ(r, nullptr);
    EXPECT_EQ(a->GetMirror(), a);
    EXPECT_EQ(a->mFlags, 0u);
    EXPECT_EQ(a->mHemiPartner, nullptr);

    // A type whose first face passes the centre makes central facets.
    m.type->mFirstFace->mFlags |= FaceVert::kHemi;
    // The face flag has to be set before the facet is made: a was built without it and started
    // with no flags, while b starts as central.
    StellationFacet* b = new StellationFacet(m.type, 1, 5, diagram.mFacets, diagram.mLastFacet);
    EXPECT_EQ(b->mFlags, kFacetCentral);
    EXPECT_EQ(diagram.mFacets, a);
    EXPECT_EQ(diagram.mLastFacet, b);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->prev, a);
    // The mirror link is set by hand in both directions, so following it twice must lead back to
    // the start.
    b->mMirror = a;
    a->mMirror = b;
    EXPECT_EQ(a->GetMirror(), b);
    EXPECT_EQ(b->GetMirror()->GetMirror(), b);

    EXPECT_EQ(StellationFacet::GetLabel(b), "2-5");
    // A negative index prints as a question mark, while the type's part of the label stays.
    b->mIndex = -1;
    EXPECT_EQ(StellationFacet::GetLabel(b), "2-?");
    // GetLabel takes the facet as an argument instead of being called on it, which is how a null
    // facet can have a label.
    EXPECT_EQ(StellationFacet::GetLabel(nullptr), "NULL");

    struct Case
    {
        uint32_t flags;
        int sideClass;
        bool used;
    };
    // kFacetBack chooses the side only together with kFacetUsed; alone it leaves the facet off.
    // kFacetInternal gives a side class of its own but does not make the facet used.
    const Case kCases[] = {
        {0, kFacetSideOff, false},
        {kFacetUsed, kFacetSideFront, true},
        {kFacetUsed | kFacetBack, kFacetSideBack, true},
        {kFacetInternal, kFacetSideInternal, false},
        {kFacetBack, kFacetSideOff, false},
    };
    for (const Case& c : kCases)
    {
        a->mFlags = c.flags;
        EXPECT_EQ(a->GetSideClass(), c.sideClass) << c.flags;
        EXPECT_EQ(a->IsUsed(), c.used) << c.flags;
    }
}

TEST(StellationRecords, CopiesOfVerticesAndCellsFollowTheirAxes)
{
    OctahedralCube m;
    Stellation* st = GetFaceStellation(m.poly);
    // The octahedral group, 24 rotations: a record on an axis stands for one copy per pole, 24 / 4
    // on the 4-fold axes, 24 / 3 on the 3-fold and 24 / 2 on the 2-fold.
    struct Case
    {
        uint32_t vertFlags;
        uint32_t cellFlags;
        int axisClass;
        int copies;
    };
    // Axis class 2 has no flag of its own: it is meant when a record is on an axis and neither
    // class bit is set. The centre also reports class 0 but stands for 1 copy, not 6, so the class
    // alone does not settle the count.
    const Case kCases[] = {
        {kSegVertCentre, kCellCore, 0, 1},
        {kSegVertOnAxis | kSegVertAxisClass0, kCellOnAxis | kCellAxisClass0, 0, 6},
        {kSegVertOnAxis | kSegVertAxisClass1, kCellOnAxis | kCellAxisClass1, 1, 8},
        {kSegVertOnAxis, kCellOnAxis, 2, 12},
        {0, 0, -1, 24},
    };
    SegVert* verts = nullptr;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.copies);
        SegVert* v = new SegVert(m.type, 0.5, 0.25, verts);
        v->mFlags = c.vertFlags;
        EXPECT_EQ(v->GetAxisClass(), c.axisClass);
        EXPECT_EQ(v->GetNumCopies(), c.copies);
        // Continues the numbering from the last cell, or starts at 0 while the list is empty.
        StellationCell* cell = new StellationCell(st, st->mLastCell ? st->mLastCell->mIndex + 1 : 0, nullptr);
        cell->mFlags = c.cellFlags;
        new StellationCell(st, cell->mIndex + 1, nullptr);  // an outer cell after it, for now
        EXPECT_EQ(cell->GetNumCopies(), c.copies);
        // The last cell in the list counts no copies, so the cell under test needs another one
        // behind it before its own count is read. In the next round this outer cell is followed by
        // new ones and is no longer last.
        EXPECT_EQ(st->mLastCell->GetNumCopies(), 0);
    }
    // The loop built the vertices on a local head, and the diagram takes them over here.
    GetStellationDiagram(m.type)->mVerts = verts;
    EXPECT_EQ(verts->mPos.x, 0.5);
    EXPECT_EQ(verts->mCoincident, nullptr);

    // Without a group every record stands for itself.
    FaceType lone(nullptr, nullptr, 0, 0);
    StellationDiagram loneDiagram(&lone);
    SegVert* none = nullptr;
    SegVert* v = new SegVert(&lone, 0, 0, none);
    // Under the octahedral group this flag alone would mean class 2 and 12 copies; with no model
    // behind the type there is no group to divide up, so 1 is expected.
    v->mFlags = kSegVertOnAxis;
    EXPECT_EQ(v->GetNumCopies(), 1);
    loneDiagram.mVerts = none;
    PolySide bareTypes;
    Stellation bare(nullptr, false, bareTypes);
    StellationCell* cell = new StellationCell(&bare, 0, nullptr);
    // Keeps the first cell from being the last one, which would count 0 copies.
    new StellationCell(&bare, 1, nullptr);
    EXPECT_EQ(cell->GetNumCopies(), 1);
}

// The copy borrows the source's diagram records, so two types point at one set and only one of
// them may free it.
TEST(StellationRecords, FreeingADiagramFreesEveryRecordOnce)
{
    OctahedralCube m;
    Stellation* st = GetFaceStellation(m.poly);
    FaceType* copy = st->AppendFaceType(std::make_unique<FaceType>(&m.poly, st, 1, 1));
    // CopyCoplanarInfo receives only the copy, so the source has to be named here first.
    copy->mCoplanarSource = m.type;
    BuildGridDiagram(*m.type);
    CopyCoplanarInfo(copy);
    // Free(false) must clear the first flag, keep the second and put the radius back from 3.0 to
    // 1.0.
    m.type->mFlags |= kFaceTypeDuplicateLine | kFaceTypeReflexible;
    GetStellationDiagram(m.type)->mDiagramRadius = 3.0;

    // Keeping the types frees the diagrams, the source's once, and leaves the copy borrowing nothing.
    st->Free(false);
    // The copy is checked as well as the source, because any pointer left set in it would refer to
    // freed records.
    for (const FaceType* t : {m.type, copy})
    {
        EXPECT_EQ(GetStellationDiagram(t)->mFacets, nullptr);
        EXPECT_EQ(GetStellationDiagram(t)->mLastFacet, nullptr);
        EXPECT_EQ(GetStellationDiagram(t)->mFirstRegion, nullptr);
        EXPECT_EQ(GetStellationDiagram(t)->mInnermostRegion, nullptr);
        EXPECT_EQ(GetStellationDiagram(t)->mNumRegions, 0);
        EXPECT_EQ(GetStellationDiagram(t)->mLineEqns, nullptr);
        EXPECT_EQ(GetStellationDiagram(t)->mVerts, nullptr);
        EXPECT_EQ(GetStellationDiagram(t)->mOuterVerts, nullptr);
        EXPECT_EQ(GetStellationDiagram(t)->mOuterEdge, nullptr);
    }
    EXPECT_EQ(m.type->mFlags, kFaceTypeReflexible);
    EXPECT_EQ(GetStellationDiagram(m.type)->mDiagramRadius, 1.0);
    EXPECT_EQ(st->GetNumFaceTypes(), 2);

    // A new diagram goes with its type when the model goes.
    BuildGridDiagram(*m.type);
    // Sharing is set up once more, so the destruction of the model also meets two types that hold
    // one set of records.
    CopyCoplanarInfo(copy);
}

TEST(StellationRecords, LinesCrossAndAreReadAtAHeightOrWidth)
{
    FaceType type(nullptr, nullptr, 0, 0);
    StellationDiagram diagram(&type);
    StellationLine* diagonal = new StellationLine(&type, 1, -1, 0, nullptr, diagram.mLineEqns);  // y = x
    StellationLine* flat = new StellationLine(&type, 0, 2, -3, nullptr, diagram.mLineEqns);      // y = 1.5
    StellationLine* steep = new StellationLine(&type, 1, 5e-8, -2, nullptr, diagram.mLineEqns);  // x = 2
    StellationLine* nearDiagonal = new StellationLine(&type, 1, -1 + 5e-8, 0.3, nullptr, diagram.mLineEqns);
    double x = 0.0, y = 0.0;
    ASSERT_TRUE(diagonal->Intersect(*flat, x, y));
    EXPECT_DOUBLE_EQ(x, 1.5);
    EXPECT_DOUBLE_EQ(y, 1.5);
    // Coordinates within 1e-7 of zero come out as zero.
    StellationLine* offset = new StellationLine(&type, 1, 1, -4e-8, nullptr, diagram.mLineEqns);
    // The line x + y = 4e-8 meets y = x at 2e-8 in both coordinates, which must come back as exact
    // zeros.
    ASSERT_TRUE(diagonal->Intersect(*offset, x, y));
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    // Parallel within 1e-7: no crossing, in both orders.
    EXPECT_FALSE(diagonal->Intersect(*nearDiagonal, x, y));
    // The determinant of the two lines is 5e-8 in one order and -5e-8 in the other, so the
    // parallel test must go by its size and not its sign.
    EXPECT_FALSE(nearDiagonal->Intersect(*diagonal, x, y));

    EXPECT_TRUE(diagonal->XAtY(2.5, x));
    EXPECT_DOUBLE_EQ(x, 2.5);
    EXPECT_FALSE(flat->XAtY(0.0, x));
    EXPECT_TRUE(flat->YAtX(7.0, y));
    EXPECT_DOUBLE_EQ(y, 1.5);
    // The y coefficient of 5e-8 is taken as zero, so no height can be read from this line. For the
    // same reason flat has no x at a given y.
    EXPECT_FALSE(steep->YAtX(0.0, y));
    EXPECT_TRUE(steep->XAtY(-9.0, x));
    // Solved in full, x is 2 + 9 * 5e-8 = 2.00000045, hence a tolerance in place of an exact
    // match.
    EXPECT_NEAR(x, 2.0, 1e-6);
    EXPECT_EQ(diagram.GetNumLines(), 5);
    EXPECT_EQ(diagram.GetLineIndex(offset), 0);
    EXPECT_EQ(diagram.GetLineIndex(diagonal), 4);
    EXPECT_EQ(diagram.GetLineIndex(nullptr), -1);
    StellationLine* elsewhere = nullptr;
    // Built on a separate head, so the diagram does not know it: -2 means not found, apart from -1
    // for null. As a stack object it must stay off the diagram's list, whose lines get deleted.
    StellationLine stray(nullptr, 0, 1, 0, nullptr, elsewhere);
    EXPECT_EQ(diagram.GetLineIndex(&stray), -2);
    diagram.FreeDiagram();
}

TEST(StellationRecords, RegionQueriesWalkTheRing)
{
    FaceType type(nullptr, nullptr, 0, 0);
    StellationDiagram diagram(&type);
    GridDiagram g = BuildGridDiagram(diagram);
    const StellationRegion* bottomLeft = g.regions[0];
    EXPECT_EQ(bottomLeft->GetNumEdges(), 4);
    // The corners are vertices 0, 1, 4 and 3, from (-1, -1) to (0, 0), so both coordinates average
    // -0.5.
    const Vec2D c = bottomLeft->GetCentroid();
    EXPECT_DOUBLE_EQ(c.x, -0.5);
    EXPECT_DOUBLE_EQ(c.y, -0.5);
    EXPECT_EQ(bottomLeft->GetEdge(0), g.Edge(0, 1));
    EXPECT_EQ(bottomLeft->GetEdge(2), g.Edge(4, 3));
    // One past the end of the ring 0-1, 1-4, 4-3, 3-0 gives null and does not go round to the
    // first edge again.
    EXPECT_EQ(bottomLeft->GetEdge(4), nullptr);
    // Two of its sides lie on the border, the other two face its neighbours.
    EXPECT_EQ(bottomLeft->GetNumOpenEdges(), 2);
    EXPECT_TRUE(bottomLeft->HasOpenEdge());
    EXPECT_EQ(diagram.GetRegionIndex(g.regions[3]), 3);
    EXPECT_EQ(diagram.GetRegionIndex(nullptr), -1);
    StellationRegion stray;
    EXPECT_EQ(diagram.GetRegionIndex(&stray), -2);
    EXPECT_EQ(diagram.GetVertIndex(g.verts[4]), 8);  // after the eight on the outer list
    EXPECT_EQ(diagram.GetVertIndex(g.verts[8]), 0);  // the outer list is newest first
    EXPECT_EQ(diagram.GetVertIndex(nullptr), -1);
}

TEST(StellationRecords, MirrorLineTests)
{
    FaceType type(nullptr, nullptr, 0, 0);
    StellationDiagram diagram(&type);
    GridDiagram g = BuildGridDiagram(diagram);
    // The direction is not of unit length, and the reflection has to allow for that: taken as a
    // unit vector it would send (1, 0) to (1, 2) instead of (0, 1).
    type.mMirrorDir = Vec2D{1.0, 1.0};  // the diagonal y = x
    const Vec2D image = type.ReflectPoint(Vec2D{1.0, 0.0});
    EXPECT_NEAR(image.x, 0.0, 1e-15);
    EXPECT_NEAR(image.y, 1.0, 1e-15);
    // The two points lie 5e-7 and 5e-6 above the line, so the tolerance falls between them.
    EXPECT_TRUE(type.IsOnMirror(Vec2D{2.0, 2.0 + 5e-7}));
    EXPECT_FALSE(type.IsOnMirror(Vec2D{2.0, 2.0 + 5e-6}));
    EXPECT_TRUE(type.IsLeftOfMirror(Vec2D{0.0, 1.0}));
    EXPECT_FALSE(type.IsLeftOfMirror(Vec2D{1.0, 0.0}));
    // The diagonal runs through the bottom left and top right squares, corner to corner; the other
    // two only touch it at the centre.
    EXPECT_TRUE(diagram.RegionStraddlesMirror(g.regions[0], false));
    EXPECT_TRUE(diagram.RegionStraddlesMirror(g.regions[3], false));
    // The second argument says whether a mere touch counts: with false the shared corner at the
    // centre is not enough, with true it is.
    EXPECT_FALSE(diagram.RegionStraddlesMirror(g.regions[1], false));
    EXPECT_TRUE(diagram.RegionStraddlesMirror(g.regions[1], true));
    // Along y = 0 the line is an edge of the bottom squares, which then straddle it.
    type.mMirrorDir = Vec2D{1.0, 0.0};
    // A whole edge on the mirror counts as straddling even with false, unlike a single corner.
    EXPECT_TRUE(diagram.RegionStraddlesMirror(g.regions[0], false));
    EXPECT_TRUE(diagram.RegionStraddlesMirror(g.regions[2], false));
}

TEST(StellationRecords, CoincidenceRingsSpliceOnce)
{
    FaceType type(nullptr, nullptr, 0, 0);
    StellationDiagram diagram(&type);
    SegVert* v[4];
    for (int i = 0; i < 4; ++i)
    {
        v[i] = new SegVert(&type, i, 0, diagram.mVerts);
        // A ring of one points to itself. Null means no ring at all, which the last join below
        // refuses.
        v[i]->mCoincident = v[i];
    }
    // Counts the members of a ring. The limit of 10 ends the walk if a bad splice leaves a loop
    // that never returns to s.
    auto ringSize = [](const SegVert* s) {
        int n = 0;
        const SegVert* u = s;
        do
        {
            ++n;
            u = u->mCoincident;
        } while (u != s && n < 10);
        return n;
    };
    // Records service calls, so the test can tell that the valid joins raise no message and the
    // invalid one does.
    ScopedScriptedServices scripted;
    JoinCoincidentLists(v[0], v[1]);
    JoinCoincidentLists(v[2], v[3]);
    // Any member can speak for its ring: v[1] and v[3] bring their pairs together, 2 + 2 = 4.
    JoinCoincidentLists(v[1], v[3]);
    EXPECT_EQ(ringSize(v[0]), 4);
    // Already one ring: splicing again would split it.
    JoinCoincidentLists(v[3], v[0]);
    JoinCoincidentLists(v[2], v[2]);
    for (SegVert* s : v)
        EXPECT_EQ(ringSize(s), 4);
    EXPECT_TRUE(scripted.services.calls.empty());
    SegVert* alone = new SegVert(&type, 9, 9, diagram.mVerts);
    // A refused join must leave both sides as they were, which the two checks after the message
    // confirm.
    JoinCoincidentLists(v[0], alone);
    EXPECT_EQ(scripted.services.LastCall("MessageBox")->text, "JoinCoincidentLists: Empty lists");
    EXPECT_EQ(ringSize(v[0]), 4);
    EXPECT_EQ(alone->mCoincident, nullptr);
}
}  // namespace stellation_records_test
