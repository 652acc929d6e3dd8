/*
 * Checks the bookkeeping of a stellation record and its side: the face type list, the diagram kept
 * beside each type, the cells with their layers, and what a reset keeps or drops. Most tests put a
 * Stellation on a bare PolySide with no model, fill it through AddType and AddCells, and read the
 * fields directly. The tests that need real faces or vertices build a Poly, whose two stellations
 * share one model but work on separate lists. A PolySide is declared before the Stellation
 * constructed from it, so that it is also destroyed after it.
 */
#include "StellationFixtures.h"

#include "kernel/Tolerance.h"
#include "model/Face.h"
#include "model/FaceType.h"
#include "model/FaceTypePreparation.h"
#include "model/Vert.h"
#include "stellation/Stellation.h"
#include "stellation/StellationCell.h"
#include "stellation/StellationCellLayer.h"
#include "stellation/StellationDiagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace stellation_test
{
namespace
{
// The two records as a Poly embeds them: face side first.
struct Sides
{
    PolySide types[2];
    // Members are initialised in declaration order, so types has to stand above s, whose records
    // are constructed from it. The two records sit in one array because the first one's GetNext is
    // expected to be the element right after it.
    Stellation s[2] = {{nullptr, false, types[0]}, {nullptr, true, types[1]}};
};

// The index given to the new type is the number of types before the append, so ids 10, 11 and 12
// get indices 0, 1 and 2. The list takes over the type; the returned pointer is only a handle and
// ends with Free(true).
FaceType* AddType(Stellation& st, int typeId)
{
    return st.AppendFaceType(std::make_unique<FaceType>(nullptr, &st, typeId, st.GetNumFaceTypes()));
}

// Cells 0..n-1 of the stellation, the first of each layer starting a new layer.
std::vector<StellationCell*> AddCells(Stellation& st, int n, std::initializer_list<int> layerStarts)
{
    // These pointers are handles for the tests, not owners: Free empties the stellation's cell
    // list, so a test must not follow them after that.
    std::vector<StellationCell*> cells;
    StellationCellLayer* layer = nullptr;
    for (int i = 0; i < n; ++i)
    {
        // The constructor chains the cell into st by itself, which is why nothing here touches
        // mFirstCell or mLastCell.
        StellationCell* cell = new StellationCell(&st, i, nullptr);
        // A new layer needs its first cell to exist, so it is made after the cell and before
        // mLayer is set. With n = 7 and starts {0, 1, 5} the layers hold 1, 4 and 2 cells. Cell 0
        // has to be among the starts, or the leading cells get a null layer.
        for (int start : layerStarts)
            if (start == i)
                layer = new StellationCellLayer(cell, st.mFirstLayer, st.mLastLayer);
        cell->mLayer = layer;
        cells.push_back(cell);
    }
    return cells;
}
}  // namespace

TEST(Stellation, TheTwoSidesOfAPolyWalkFaceSideFirst)
{
    Sides sides;
    EXPECT_FALSE(sides.s[0].IsDual());
    EXPECT_TRUE(sides.s[1].IsDual());
    EXPECT_EQ(sides.s[0].GetNext(), &sides.s[1]);
    EXPECT_EQ(sides.s[1].GetNext(), nullptr);
    // The walk ends at the null that follows the vertex side, so it proves that the chain holds
    // two records and does not loop.
    int walked = 0;
    for (Stellation* st = &sides.s[0]; st; st = st->GetNext())
        ++walked;
    EXPECT_EQ(walked, 2);
}

// A new face belongs to the face side's stellation, a new vertex to the vertex side's, and the
// vertex's other side is the face side.
TEST(Stellation, NewElementsFindTheirSidesStellations)
{
    Poly poly;
    Vec3D p{1.0, 0.0, 0.0};
    Vert* v = new Vert(&poly, p, 5);
    Face* f = new Face(&poly, nullptr, 4);
    EXPECT_EQ(GetStellationOf(*f), GetFaceStellation(poly));
    EXPECT_EQ(GetStellationOf(*v), GetVertStellation(poly));
    EXPECT_EQ(GetOtherStellationOf(*v), GetFaceStellation(poly));
}

TEST(Stellation, AFreshRecordIsUnbuiltWithNothingCounted)
{
    PolySide stTypes;
    Stellation st(nullptr, false, stTypes);
    EXPECT_EQ(st.mState, kStellationNotBuilt);
    EXPECT_FALSE(st.mBuildDeclined);
    EXPECT_EQ(st.GetNumFaceTypes(), 0);
    // Index 0 is already out of range in an empty list and gives null.
    EXPECT_EQ(st.GetFaceType(0), nullptr);
    // Here -1 means not counted or measured yet, which keeps it apart from a real result of 0. The
    // fields that start at 0 instead, such as the number of faceting edges, are checked separately
    // below.
    EXPECT_EQ(st.mNumUsedSegVerts, -1);
    EXPECT_EQ(st.mSide.mShortestEdge, -1.0);
    EXPECT_EQ(st.mRadius, -1.0);
    EXPECT_EQ(st.mKitRods, -1);
    EXPECT_EQ(st.mKitPanelCounts[3][4], -1);
    EXPECT_EQ(st.mMaxNumCells, -1);
    EXPECT_TRUE(st.mNumStellations.IsZero());
    EXPECT_EQ(st.PeekModel3D(), nullptr);
    EXPECT_EQ(st.mKitReason, nullptr);
    EXPECT_EQ(st.mFaceting.mNumEdges, 0);
    EXPECT_EQ(st.mFaceting.mUnitingFace, -1);
    EXPECT_TRUE(st.IsOriginal());
}

TEST(Stellation, FaceTypesKeepTheirOrderIndexAndNumber)
{
    PolySide stTypes;
    Stellation st(nullptr, false, stTypes);
    FaceType* a = AddType(st, 10);
    FaceType* b = AddType(st, 11);
    FaceType* c = AddType(st, 12);
    ASSERT_EQ(st.GetNumFaceTypes(), 3);
    EXPECT_EQ(st.mSide.mFirstFaceType, a);
    EXPECT_EQ(st.mSide.mLastFaceType, c);
    EXPECT_EQ(a->mNextFaceType, b);
    EXPECT_EQ(c->mNextFaceType, nullptr);

    // Position, index and number must agree for each type. The number is the index plus one, so
    // that 0 is left over for a null type, just as -1 is for its index.
    const FaceType* byIndex[] = {a, b, c};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(st.GetFaceType(i), byIndex[i]);
        EXPECT_EQ(FaceType::GetIndex(byIndex[i]), i);
        EXPECT_EQ(FaceType::GetNumber(byIndex[i]), i + 1);
    }
    // Both ends are tried: one below the first index and one past the last, which is 2 for three
    // types.
    EXPECT_EQ(st.GetFaceType(-1), nullptr);
    EXPECT_EQ(st.GetFaceType(3), nullptr);
    EXPECT_EQ(FaceType::GetIndex(nullptr), -1);
    EXPECT_EQ(FaceType::GetNumber(nullptr), 0);

    // A new type starts as nobody's copy, with no faces, no order and unset sizes.
    EXPECT_EQ(b->mTypeId, 11);
    EXPECT_EQ(b->mStellation, &st);
    EXPECT_EQ(b->mCount, 0);
    EXPECT_EQ(b->mNumRotations, 0);
    EXPECT_EQ(b->mFlags, 0u);
    // The two radii start differently, mDiagramRadius at 1.0 and mRadius at -1.0. Free(false) has
    // to bring back these same values, which its own test relies on.
    EXPECT_EQ(GetStellationDiagram(b)->mDiagramRadius, 1.0);
    EXPECT_EQ(GetStellationDiagram(b)->mRadius, -1.0);
    EXPECT_EQ(GetStellationDiagram(b)->mMaxOriginalRing, -1);
    EXPECT_EQ(GetStellationDiagram(b)->mOuterLimit, 999999.9);

    // A coplanar copy shares another type's plane and is no plane type of its own.
    EXPECT_EQ(st.GetNumPlaneTypes(), 3);
    c->mCoplanarSource = a;
    // Three types less the one copy leave two planes. The copy stays in the list, so
    // GetNumFaceTypes still gives 3 at the end of this test.
    EXPECT_EQ(st.GetNumPlaneTypes(), 2);

    // Mirror partners: exactly one of them has its mirror earlier.
    a->mMirrorFace = b;
    b->mMirrorFace = a;
    // The answer depends on list order: a has index 0 and its partner comes later, b has index 1
    // and its partner comes earlier, and c has no partner at all.
    EXPECT_FALSE(a->HasEarlierMirror());
    EXPECT_TRUE(b->HasEarlierMirror());
    EXPECT_FALSE(c->HasEarlierMirror());
    // A null type is turned down without touching the list, so the count stays at 3.
    EXPECT_EQ(st.AppendFaceType(nullptr), nullptr);
    EXPECT_EQ(st.GetNumFaceTypes(), 3);
}

TEST(Stellation, IsOriginalUntilACellDiffersFromTheModel)
{
    // The static form accepts a null record, so a caller can ask about a side that has no
    // stellation and gets true.
    EXPECT_TRUE(Stellation::IsOriginal(nullptr));
    PolySide stTypes;
    Stellation st(nullptr, false, stTypes);
    // The count alone decides nothing. Four changed cells are ignored while the state is not
    // built, they count once it is built, and zero changed cells make the record original again.
    st.mNumChangedCells = 4;
    EXPECT_TRUE(st.IsOriginal());  // not built
    st.mState = kStellationBuilt;
    EXPECT_FALSE(st.IsOriginal());
    st.mNumChangedCells = 0;
    EXPECT_TRUE(st.IsOriginal());
}

TEST(Stellation, FreeKeepingTypesDeclinesTheBuildAndDropsTheRest)
{
    PolySide stTypes;
    Stellation st(nullptr, true, stTypes);
    FaceType* a = AddType(st, 1);
    AddType(st, 2);
    // Everything set from here to the call of Free differs from a fresh record's value, so that a
    // field the reset forgets shows up in the checks after it.
    GetStellationDiagram(a)->mRadius = 3.0;
    GetStellationDiagram(a)->mDiagramRadius = 2.0;
    // One flag belongs to the diagram and one to the type itself. Both are set so that clearing
    // the whole word would fail the test as surely as clearing nothing.
    a->mFlags = kFaceTypeDuplicateLine | kFaceTypeReflexible;
    std::vector<StellationCell*> cells = AddCells(st, 5, {0, 1, 3});
    // A stand-in for the mesh the mesh module hands over: only its release is watched.
    int meshStandIn = 0;
    bool meshReleased = false;
    // The custom deleter takes the place of delete, which must not run on a local int. The pointer
    // may be compared with null but never followed. The temporary shared_ptr ends with this
    // statement, so the flag turns true when the last holder lets go.
    st.HoldModel3D(std::shared_ptr<Model3D>(reinterpret_cast<Model3D*>(&meshStandIn),
                                            [&meshReleased](Model3D*) { meshReleased = true; }),
                   nullptr);
    ASSERT_NE(st.PeekModel3D(), nullptr);
    // The built state is set by hand; no build runs in this test.
    st.mState = kStellationBuilt;
    st.mNumIncludedCells = 2;
    st.mNumChangedCells = 1;
    st.mKitRods = 30;
    st.mSide.mLongestEdge = 1.5;
    st.mNumStellations.AddWord(7);

    // Keeping the types also sets mBuildDeclined, so the record is not simply back to fresh: it
    // remembers that it should stay unbuilt.
    st.Free(false);
    EXPECT_EQ(st.mState, kStellationNotBuilt);
    EXPECT_TRUE(st.mBuildDeclined);
    EXPECT_EQ(st.GetNumFaceTypes(), 2);
    EXPECT_EQ(st.GetFaceType(0), a);
    EXPECT_EQ(a->mFlags, kFaceTypeReflexible);  // only the diagram's mark goes
    EXPECT_EQ(GetStellationDiagram(a)->mRadius, -1.0);
    EXPECT_EQ(GetStellationDiagram(a)->mDiagramRadius, 1.0);
    EXPECT_EQ(st.mFirstCell, nullptr);
    EXPECT_EQ(st.mFirstLayer, nullptr);
    EXPECT_EQ(st.PeekModel3D(), nullptr);
    EXPECT_TRUE(meshReleased);
    // The counts return to a fresh record's values, which are 0 for the cell counts and -1 for the
    // kit rods and the edge length.
    EXPECT_EQ(st.mNumIncludedCells, 0);
    EXPECT_EQ(st.mNumChangedCells, 0);
    EXPECT_EQ(st.mKitRods, -1);
    EXPECT_EQ(st.mSide.mLongestEdge, -1.0);
    EXPECT_TRUE(st.mNumStellations.IsZero());

    // Dropping the types clears the refusal: the next analysis may build again.
    st.Free(true);
    EXPECT_FALSE(st.mBuildDeclined);
    // The type behind a went with the list, so only the side's own count and ends are read from
    // here on.
    EXPECT_EQ(st.GetNumFaceTypes(), 0);
    EXPECT_EQ(st.mSide.mFirstFaceType, nullptr);
    EXPECT_EQ(st.mSide.mLastFaceType, nullptr);
}

// The side owns one diagram beside each of its face types: a reset that keeps the types empties
// their diagrams and keeps them, one that drops the types drops the diagrams too. A coplanar copy's
// diagram only borrows its source's records, so they are freed once.
TEST(Stellation, EachFaceTypeHasADiagramOfItsOwnThatGoesWithTheType)
{
    PolySide stTypes;
    Stellation st(nullptr, false, stTypes);
    FaceType* source = AddType(st, 1);
    FaceType* copy = AddType(st, 2);
    // Appending through the stellation gives a diagram along with each type, so two appends make
    // two.
    ASSERT_EQ(st.mDiagrams.size(), 2u);
    for (FaceType* type : {source, copy})
    {
        ASSERT_NE(GetStellationDiagram(type), nullptr);
        EXPECT_EQ(GetStellationDiagram(type)->mType, type);
        EXPECT_EQ(GetStellationDiagram(type)->mFirstRegion, nullptr);
    }
    EXPECT_NE(GetStellationDiagram(source), GetStellationDiagram(copy));

    // The fixture fills the source's diagram with four regions. The copy's diagram stays empty
    // until it borrows.
    const GridDiagram grid = BuildGridDiagram(*source);
    copy->mCoplanarSource = source;
    GetStellationDiagram(copy)->BorrowFrom(*GetStellationDiagram(source));
    // Borrowing shares the pointers: the copy's first region is the very object of the source's
    // grid, not an equal one.
    EXPECT_EQ(GetStellationDiagram(copy)->mFirstRegion, grid.regions[0]);
    EXPECT_EQ(GetStellationDiagram(copy)->mNumRegions, 4);

    // The address is kept to show that Free(false) empties the diagram in place. A replaced
    // diagram would leave callers that hold the old pointer with a dead one.
    StellationDiagram* kept = GetStellationDiagram(source);
    st.Free(false);
    EXPECT_EQ(GetStellationDiagram(source), kept);
    // The borrower is checked as well as the owner, since its pointers would dangle if only the
    // source's diagram were emptied.
    for (const FaceType* type : {source, copy})
    {
        const StellationDiagram& d = *GetStellationDiagram(type);
        EXPECT_EQ(d.mFirstRegion, nullptr);
        EXPECT_EQ(d.mFacets, nullptr);
        EXPECT_EQ(d.mLineEqns, nullptr);
        EXPECT_EQ(d.mOuterVerts, nullptr);
        EXPECT_EQ(d.mVerts, nullptr);
        EXPECT_EQ(d.mNumRegions, 0);
    }

    st.Free(true);
    EXPECT_TRUE(st.mDiagrams.empty());
    EXPECT_EQ(st.mSide.mFirstFaceType, nullptr);
}

// The model's analysis appends and sorts the types on its side alone: each type still finds a
// diagram of its own when asked, and after a sort the one it had, with what was built in it.
TEST(Stellation, TypesAppendedAndSortedOnTheSideFindTheirOwnDiagrams)
{
    PolySide side;
    Stellation st(nullptr, false, side);
    std::vector<FaceType*> types;
    // The append goes to the side and bypasses Stellation::AppendFaceType. The ids are out of
    // order, 30, 10, 20 at indices 0, 1, 2, so that the sort below has to move the types.
    for (int id : {30, 10, 20})
        types.push_back(side.AppendFaceType(std::make_unique<FaceType>(nullptr, &st, id, side.GetNumFaceTypes())));
    std::vector<StellationDiagram*> diagrams;
    for (FaceType* type : types)
    {
        StellationDiagram* diagram = GetStellationDiagram(type);
        ASSERT_NE(diagram, nullptr);
        EXPECT_EQ(diagram->mType, type);
        // The id is written into the diagram as a tag. After the sort it shows that the contents
        // stayed with the type, and not just that some diagram was found.
        diagram->mDiagramRadius = type->mTypeId;
        diagrams.push_back(diagram);
    }
    EXPECT_NE(diagrams[0], diagrams[1]);
    EXPECT_NE(diagrams[1], diagrams[2]);

    // The comparison gives 1, 0 or -1 from two tests: 30 against 10 gives 1 - 0 = 1, so 30 goes
    // later. The ascending order is 10, 20, 30, which makes types[1] the new head.
    SortFaceTypes(side.mFirstFaceType, side.mLastFaceType,
                  [](const FaceType* a, const FaceType* b) { return (a->mTypeId > b->mTypeId) - (a->mTypeId < b->mTypeId); });
    ASSERT_EQ(side.mFirstFaceType, types[1]);
    for (size_t i = 0; i < types.size(); ++i)
    {
        SCOPED_TRACE(types[i]->mTypeId);
        EXPECT_EQ(GetStellationDiagram(types[i]), diagrams[i]);
        EXPECT_EQ(GetStellationDiagram(types[i])->mDiagramRadius, types[i]->mTypeId);
    }
    // A type of no side has none; another side's Stellation keeps none for it.
    FaceType loose(nullptr, nullptr, 1, 0);
    // This type has no stellation to ask, so the lookup ends in null.
    EXPECT_EQ(GetStellationDiagram(&loose), nullptr);
    PolySide otherSide;
    Stellation other(nullptr, true, otherSide);
    EXPECT_EQ(other.GetDiagram(types[0]), nullptr);
}

TEST(Stellation, ResetEnumerationClearsOnlyTheEnumerationMarks)
{
    PolySide stTypes;
    Stellation st(nullptr, false, stTypes);
    std::vector<StellationCell*> cells = AddCells(st, 3, {0});
    // Both marked cells carry the enumeration mark beside one that must survive, so a reset that
    // zeroed the whole word would be caught.
    cells[0]->mFlags = kCellEnumerated | kCellIncluded;
    cells[2]->mFlags = kCellEnumerated | kCellOriginal;
    st.mMaxCellSoFar = cells[2];
    st.mMaxNumCells = 3;
    st.mNumChirals.AddWord(2);
    st.mTimeTaken = Duration(0, 1500);

    st.ResetEnumeration();
    EXPECT_EQ(cells[0]->mFlags, kCellIncluded);
    EXPECT_EQ(cells[2]->mFlags, kCellOriginal);
    EXPECT_EQ(st.mMaxCellSoFar, nullptr);
    EXPECT_EQ(st.mMaxNumCells, -1);
    EXPECT_TRUE(st.mNumChirals.IsZero());
    EXPECT_EQ(st.mTimeTaken, Duration());
}

TEST(StellationCell, LayersNumberThemselvesAndCountTheirPredecessorsCells)
{
    PolySide stTypes;
    Stellation st(nullptr, false, stTypes);
    std::vector<StellationCell*> cells = AddCells(st, 7, {0, 1, 5});
    ASSERT_NE(st.mFirstLayer, nullptr);
    const StellationCellLayer* l0 = st.mFirstLayer;
    const StellationCellLayer* l1 = l0->next;
    const StellationCellLayer* l2 = l1->next;
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2, st.mLastLayer);
    EXPECT_EQ(l0->mNumber, 0);
    EXPECT_EQ(l1->mNumber, 1);
    EXPECT_EQ(l2->mNumber, 2);
    // A layer's count is settled when the next layer starts, as the difference of their first
    // cells: 1 - 0 = 1 for the first layer and 5 - 1 = 4 for the second.
    EXPECT_EQ(l0->mNumCellTypes, 1);
    EXPECT_EQ(l1->mNumCellTypes, 4);
    EXPECT_EQ(l2->mNumCellTypes, 0);  // until a next layer starts

    EXPECT_EQ(StellationCell::GetIndexInLayer(cells[0]), 0);
    // The index counts from the layer's first cell: 4 - 1 = 3 here and 6 - 5 = 1 for the last
    // cell. It holds in the last layer too, although that layer's own count is still 0.
    EXPECT_EQ(StellationCell::GetIndexInLayer(cells[4]), 3);
    EXPECT_EQ(StellationCell::GetIndexInLayer(cells[6]), 1);
    EXPECT_EQ(StellationCell::GetIndexInLayer(nullptr), -1);
    EXPECT_EQ(StellationCell::GetIndex(cells[6]), 6);
    EXPECT_EQ(StellationCell::GetIndex(nullptr), -1);
    EXPECT_EQ(st.mLastCell, cells[6]);
}

TEST(StellationCell, AChiralCellsPartnersPartnerIsItself)
{
    PolySide stTypes;
    Stellation st(nullptr, false, stTypes);
    std::vector<StellationCell*> cells = AddCells(st, 4, {0});
    // The pair lies side by side in the list, first before second, and nothing but these flags
    // ties the two cells together. A cell with neither flag is its own mirror.
    cells[1]->mFlags = kCellChiralFirst;
    cells[2]->mFlags = kCellChiralSecond;

    EXPECT_EQ(cells[1]->GetMirror(), cells[2]);
    EXPECT_EQ(cells[2]->GetMirror(), cells[1]);
    EXPECT_EQ(cells[1]->GetMirror()->GetMirror(), cells[1]);
    EXPECT_EQ(cells[2]->GetMirror()->GetMirror(), cells[2]);
    EXPECT_EQ(cells[0]->GetMirror(), cells[0]);
    EXPECT_EQ(cells[3]->GetMirror(), cells[3]);
}

TEST(FaceType, PanelTestIsCachedInTheTypesBits)
{
    const Vec3D up{0, 0, 1};
    // With this height the slanted edges have length 1 as well, since 0.5 * 0.5 + h * h = 0.25 +
    // 0.75.
    const double h = std::sqrt(3.0) / 2;
    const std::vector<Vec3D> square = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const std::vector<Vec3D> rhombus = {{0, 0, 1}, {1, 0, 1}, {1.5, h, 1}, {0.5, h, 1}};
    const std::vector<Vec3D> clockwise(square.rbegin(), square.rend());

    struct Case
    {
        const char* name;
        std::vector<Vec3D> corners;
        bool panel;
        uint32_t bits;
    };
    // The whole flag word is compared, so each row lists every bit the test may set. The rhombus
    // gets a second bit beside the panel bit, and a failed shape gets a bit of its own, which
    // tells a cached no from not asked yet.
    const Case kCases[] = {
        {"square", square, true, kFaceTypePanelShape},
        {"60-degree rhombus", rhombus, true, kFaceTypePanelShape | kFaceTypeRhombusPanel},
        {"square running the other way", clockwise, false, kFaceTypeNotPanelShape},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        FaceType type(nullptr, nullptr, 0, 0);
        EXPECT_EQ(type.IsPanelShape(c.corners, up), c.panel);
        EXPECT_EQ(type.mFlags, c.bits);
        // The cached answer stands, whatever is passed later.
        EXPECT_EQ(type.IsPanelShape(std::span<const Vec3D>(), up), c.panel);
        // The shape passed here is the one with the opposite answer, so a fresh computation would
        // give itself away.
        EXPECT_EQ(type.IsPanelShape(c.panel ? clockwise : square, up), c.panel);
        EXPECT_EQ(type.mFlags, c.bits);
    }

    // No first face: no panel, and nothing is cached.
    FaceType empty(nullptr, nullptr, 0, 0);
    EXPECT_FALSE(empty.IsPanelShape(std::span<const Vec3D>(), up));
    EXPECT_EQ(empty.mFlags, 0u);
    // The same type now gets a real face and says yes, which it could not if the empty call had
    // stored a no.
    EXPECT_TRUE(empty.IsPanelShape(square, up));
}

TEST(Stellation, EachSideStellatesItsOwnListAndStartsItsViewMeasuresAfreshOnANewFace)
{
    Poly poly;
    BuildPoly(poly, CubeSpec(), false);
    Stellation* faces = GetFaceStellation(poly);
    Stellation* verts = GetVertStellation(poly);
    EXPECT_EQ(faces->GetFaceList(), &poly.mFaces);
    EXPECT_EQ(verts->GetFaceList(), &poly.mVerts);
    PolySide detachedTypes;
    // Without a model there is no list to stellate, whichever side the record stands for.
    EXPECT_EQ(Stellation(nullptr, true, detachedTypes).GetFaceList(), nullptr);

    // Both lists get the same value, so that the checks show which one a selection resets:
    // choosing a face sets only the face list back to -1.0.
    poly.mFaces.mMaxChordDistance = 5.0;
    poly.mVerts.mMaxChordDistance = 5.0;
    faces->SetSelectedFace(poly.GetNthFace(2));
    EXPECT_EQ(faces->GetSelectedFace(), poly.GetNthFace(2));
    EXPECT_EQ(poly.mFaces.mMaxChordDistance, -1.0);
    EXPECT_EQ(poly.mVerts.mMaxChordDistance, 5.0);
    // A new value is needed to see that choosing the same face again leaves the measure alone.
    poly.mFaces.mMaxChordDistance = 7.0;
    faces->SetSelectedFace(poly.GetNthFace(2));  // no change
    EXPECT_EQ(poly.mFaces.mMaxChordDistance, 7.0);
    verts->SetSelectedFace(poly.GetNthVert(5));
    EXPECT_EQ(poly.mVerts.mMaxChordDistance, -1.0);
    EXPECT_EQ(poly.mFaces.mMaxChordDistance, 7.0);
    faces->SetSelectedFace(nullptr);
    EXPECT_EQ(faces->GetSelectedFace(), nullptr);
}

TEST(FaceType, PanelTestReadsTheFirstFaceAboutItsNormal)
{
    PolySpec box = CubeSpec();
    // Doubling z stretches the faces along z to edges of 1 to 2, while the two end faces stay
    // square.
    for (Vec3D& v : box.verts)
        v.z *= 2.0;
    struct Case
    {
        const char* name;
        PolySpec spec;
        int sides;  // of the face that comes first
        bool longSide;  // a face along z
        bool reversed;
        bool panel;
    };
    // The prism serves twice, for its pentagon and for its square sides. The last row shows that
    // the Reversed flag alone turns a good shape down.
    const Case kCases[] = {
        {"square", CubeSpec(), 4, false, false, true},
        {"pentagon", ConvexSpec(PentagonalPrismPoints()), 5, false, false, true},
        {"square of equal edges", ConvexSpec(PentagonalPrismPoints()), 4, false, false, true},
        {"triangle", ConvexSpec(IcosahedronPoints()), 3, false, false, true},
        {"rectangle", box, 4, true, false, false},
        {"square flagged Reversed", CubeSpec(), 4, false, true, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Poly poly;
        BuildPoly(poly, c.spec, false);
        FaceVert* first = nullptr;
        // The loop stops at the first match. The box also has square ends with four sides, so its
        // row asks for a face whose axis is nearly level, |z| below 0.5.
        for (FaceVert* f = poly.mFaces.mFirst; f && !first; f = f->mNext)
            if (f->mNumSides == c.sides && (!c.longSide || std::fabs(f->mZAxis.z) < 0.5))
                first = f;
        ASSERT_NE(first, nullptr);
        // The flag has to be set before the first IsPanelShape, because the answer is cached from
        // then on.
        if (c.reversed)
            first->mFlags |= FaceVert::kReversed;
        FaceType type(&poly, GetFaceStellation(poly), 0, 0);
        type.AddFace(first);
        EXPECT_EQ(type.IsPanelShape(), c.panel);
        EXPECT_EQ(type.mFlags & (kFaceTypePanelShape | kFaceTypeNotPanelShape),
                  c.panel ? kFaceTypePanelShape : kFaceTypeNotPanelShape);
        EXPECT_EQ(type.mFlags & kFaceTypeRhombusPanel, 0u);
        // A type without a first face says no, as the end of this test shows, so a yes after this
        // line can only come from the cached bit.
        type.mFirstFace = nullptr;  // the cached answer stands
        EXPECT_EQ(type.IsPanelShape(), c.panel);
    }
    FaceType none(nullptr, nullptr, 0, 0);
    EXPECT_FALSE(none.IsPanelShape());
    EXPECT_EQ(none.mFlags, 0u);
}

TEST(FaceType, AddFaceChainsTheFacesOfItsListInOrder)
{
    Poly poly;
    BuildPoly(poly, CubeSpec(), false);
    FaceType type(&poly, GetVertStellation(poly), 7, 0);
    // The type already has the vertex stellation, yet it reports no list before a face is added.
    EXPECT_EQ(type.GetElementListHead(), nullptr);
    // The order is neither rising nor falling, so the chain can match only if it follows the
    // calls.
    for (int i : {5, 2, 7})
    {
        poly.GetNthVert(i)->mNextOfType = poly.GetNthVert(0);  // a stale link is dropped
        type.AddFace(poly.GetNthVert(i));
    }
    EXPECT_EQ(type.mCount, 3);
    EXPECT_EQ(type.mFirstFace, poly.GetNthVert(5));
    EXPECT_EQ(type.mLastFace, poly.GetNthVert(7));
    EXPECT_EQ(poly.GetNthVert(5)->mNextOfType, poly.GetNthVert(2));
    EXPECT_EQ(poly.GetNthVert(2)->mNextOfType, poly.GetNthVert(7));
    EXPECT_EQ(poly.GetNthVert(7)->mNextOfType, nullptr);
    EXPECT_EQ(poly.GetNthVert(2)->mFaceType, &type);
    // Its faces are vertices: their list is the vertex list.
    EXPECT_EQ(type.GetElementListHead(), poly.mVerts.mFirst);
    // The type is declared after poly and is destroyed before it, so the vertices drop their links
    // to it first.
    for (int i : {5, 2, 7})
        poly.GetNthVert(i)->mFaceType = nullptr;
}
}  // namespace stellation_test
