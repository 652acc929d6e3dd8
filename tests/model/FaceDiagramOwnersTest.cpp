/*
 * Checks that faces and section polygons can own the areas of a FaceDiagram: colours, hiding and
 * selection are read from them, finished loop types are copied to other faces of a type, and the
 * results live in pools held by the Poly. Most tests link new faces into coincidence rings, feed
 * one ring as overlapping unit squares, finish the diagram and look its entries up by their
 * owners. The order is Begin, then the poly's pools, then the polygons, then Finish; loop types
 * are read only after that. Faces are told apart by address alone.
 */
#include "kernel/DiagramPools.h"
#include "kernel/FaceDiagram.h"
#include "kernel/LoopType.h"
#include "kernel/Messages.h"
#include "kernel/PolygonFillOptions.h"
#include "model/Face.h"
#include "model/FaceDiagramOwners.h"
#include "model/FaceType.h"
#include "model/Poly.h"
#include "model/SectionPolygon.h"

#include "kernel/DiagramTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace face_diagram_owners_test
{
namespace
{
// The parameter type matters: a pointer to a derived class is first converted to its FaceVert
// part, so the untyped addresses compared later agree for one and the same face.
const void* Owner(FaceVert* element)
{
    return element;
}

// Faces of one Poly in coincidence rings: ring[i] is a ring of ringSizes[i] new faces.
std::vector<std::vector<FaceVert*>> MakeRings(Poly& poly, const std::vector<int>& ringSizes)
{
    std::vector<std::vector<FaceVert*>> rings;
    for (int size : ringSizes)
    {
        std::vector<FaceVert*> ring;
        for (int i = 0; i < size; ++i)
            ring.push_back(new Face(&poly, nullptr, 4));
        // The modulo closes the ring: three faces link 0 to 1, 1 to 2 and 2 back to 0. A lone face
        // is not linked to itself but keeps the mNextCoplanar its constructor gave it.
        for (int i = 0; size > 1 && i < size; ++i)
            ring[size_t(i)]->mNextCoplanar = ring[size_t((i + 1) % size)];
        rings.push_back(ring);
    }
    return rings;
}

// The first face's ring fed in ring order: a unit square for every member, each shifted right by
// half a unit from the one before.
void FeedRing(FaceDiagram& d, const std::vector<FaceVert*>& ring)
{
    // Two members cover x from 0 to 1 and from 0.5 to 1.5, which makes three areas of 0.5 each:
    // first only, both, second only. With three members the last square starts at x = 1, where the
    // first one ends, so those two touch without sharing an area.
    for (size_t i = 0; i < ring.size(); ++i)
        AddPolygon(d, Owner(ring[i]), Square(0.5 * double(i), 0.0, 1.0));
}

class FaceDiagramOwnersTest : public ::testing::Test
{
protected:
    void SetUp() override { mSaved = GetPolygonFillOptions(); }
    // The getter returns a reference to the shared options, so this assignment puts the values
    // saved in SetUp back in place and a test's changes do not reach the next one.
    void TearDown() override { GetPolygonFillOptions() = mSaved; }

    PolygonFillOptions mSaved;
};

TEST_F(FaceDiagramOwnersTest, FacesGiveTheirColoursBackColoursAndSelection)
{
    Poly poly;
    auto rings = MakeRings(poly, {2});
    FaceVert* a = rings[0][0];
    FaceVert* b = rings[0][1];
    // The colours let each channel show which faces went into a blend: red and blue average to 0.5
    // each in front, while green and black average to 0.5 green at the back.
    a->mColor = ColorRGB{1, 0, 0};
    a->mBackColor = ColorRGB{0, 1, 0};
    b->mColor = ColorRGB{0, 0, 1};
    b->mBackColor = ColorRGB{0, 0, 0};

    FaceDiagram d;
    d.Begin(kOwnerKindFaces, nullptr);
    d.mPools = &poly.mDiagramPools;
    d.mWorkPools = &poly.mDiagramWorkPools[0];
    FeedRing(d, rings[0]);
    ASSERT_TRUE(d.Finish(0, nullptr));
    const int both = FindType(d, {{Owner(a), 1}, {Owner(b), 1}});
    const int onlyA = FindType(d, {{Owner(a), 1}});
    ASSERT_GE(both, 0);
    ASSERT_GE(onlyA, 0);
    // Held by reference, so the checks after the second CalcAllColors see the new values in the
    // same entry.
    const LoopType& overlap = d.mLoopTypes[both];
    EXPECT_FLOAT_EQ(overlap.mColor1.r, 0.5f);
    EXPECT_FLOAT_EQ(overlap.mColor1.b, 0.5f);
    EXPECT_FLOAT_EQ(overlap.mColor2.g, 0.5f);
    EXPECT_FLOAT_EQ(overlap.mColor2.r, 0.0f);
    EXPECT_FALSE(overlap.IsSelected(kOwnerKindFaces, nullptr));

    // Selection is looked up at the moment of the call; nothing is recalculated between setting
    // mSelectedFace and asking. The shared area counts as selected because b is one of its owners,
    // the area of a alone does not.
    poly.mSelectedFace = b;
    EXPECT_TRUE(overlap.IsSelected(kOwnerKindFaces, nullptr));
    EXPECT_FALSE(d.mLoopTypes[onlyA].IsSelected(kOwnerKindFaces, nullptr));
    poly.mSelectedFace = nullptr;

    // A hidden face leaves its areas to the others, and its own ones empty.
    b->mFlags |= FaceVert::kHidden;
    // Hiding, unlike selecting, is followed by a new colour pass. With b left out the shared area
    // is a's pure red, 1 instead of 0.5, and the area that only b owns has no visible owner, so
    // its opacity is 0.
    CalcAllColors(d.mLoopTypes, d.mLoopTypeCount, PolygonFillOptions::kBlend, kOwnerKindFaces, nullptr);
    EXPECT_FLOAT_EQ(overlap.mColor1.r, 1.0f);
    EXPECT_FLOAT_EQ(overlap.mColor1.b, 0.0f);
    const int onlyB = FindType(d, {{Owner(b), 1}});
    ASSERT_GE(onlyB, 0);
    EXPECT_FLOAT_EQ(d.mLoopTypes[onlyB].mOpacity, 0.0f);
}

TEST_F(FaceDiagramOwnersTest, EveryFaceOfTheTypeGetsLoopTypesOwnedByItsOwnRing)
{
    // Runs once for each slot: kFinishSecondSlot sends the copies to mMorphLoopTypes, without it
    // they go to mLoopTypes. Each pass builds its own Poly, so copies made by the first pass
    // cannot satisfy the second.
    for (bool second : {false, true})
    {
        SCOPED_TRACE(second ? "second slot" : "first slot");
        Poly poly;
        auto rings = MakeRings(poly, {3, 3, 3});
        FaceType type(&poly, nullptr, 0, 0);
        type.mFirstFace = rings[0][0];
        // The faces of the type form a list from mFirstFace through mNextOfType. Only the first
        // member of each ring is in that list; the other members hang on it through mNextCoplanar.
        rings[0][0]->mNextOfType = rings[1][0];
        rings[1][0]->mNextOfType = rings[2][0];
        rings[2][0]->mFlags |= FaceVert::kSkip;

        FaceDiagram d;
        d.Begin(kOwnerKindFaces, nullptr);
        d.mPools = &poly.mDiagramPools;
        d.mWorkPools = &poly.mDiagramWorkPools[0];
        FeedRing(d, rings[0]);
        ASSERT_TRUE(d.Finish(second ? FaceDiagram::kFinishSecondSlot : 0, &type));
        ASSERT_GT(d.mLoopTypeCount, 0);

        const LoopTypeHolder& filled = second ? rings[1][0]->mMorphLoopTypes : rings[1][0]->mLoopTypes;
        const LoopTypeHolder& other = second ? rings[1][0]->mLoopTypes : rings[1][0]->mMorphLoopTypes;
        ASSERT_NE(filled.mLoopTypes, nullptr);
        EXPECT_EQ(other.mLoopTypes, nullptr);
        // The first face keeps what the feeder gives it; a skipped face gets nothing.
        EXPECT_EQ(rings[0][0]->mLoopTypes.mLoopTypes, nullptr);
        EXPECT_EQ(rings[2][0]->mLoopTypes.mLoopTypes, nullptr);
        EXPECT_EQ(rings[2][0]->mMorphLoopTypes.mLoopTypes, nullptr);

        // The copies keep the order of the diagram's entries, so index k means the same loop type
        // in both arrays.
        for (int k = 0; k < d.mLoopTypeCount; ++k)
        {
            const LoopType& source = d.mLoopTypes[k];
            const LoopType& copy = filled.mLoopTypes[k];
            ASSERT_EQ(copy.mOwnerCount, source.mOwnerCount);
            EXPECT_FLOAT_EQ(copy.mOpacity, 1.0f);
            for (int i = 0; i < source.mOwnerCount; ++i)
            {
                // The member at the same place in the other ring, with the same count.
                int place = -1;
                for (int j = 0; j < 3; ++j)
                    if (source.mOwners[i].mOwner == Owner(rings[0][size_t(j)]))
                        place = j;
                ASSERT_GE(place, 0);
                EXPECT_EQ(copy.mOwners[i].mOwner, Owner(rings[1][size_t(place)]));
                EXPECT_EQ(copy.mOwners[i].mCount, source.mOwners[i].mCount);
            }
        }
        // The list was linked by hand and is unlinked by hand, before the end of the pass destroys
        // the diagram, then the type and then the poly.
        for (auto& ring : rings)
            for (FaceVert* f : ring)
                f->mNextOfType = nullptr;
    }
}

TEST_F(FaceDiagramOwnersTest, RingsOfOtherLengthsAndUnknownOwnersStillFillEveryEntry)
{
    // The type's first ring has two members, the next face's ring three (it must not be walked
    // beyond the places it has), the last one's only one (the places it lacks become the face).
    static std::string trace;
    // The string is static because the sink below is a lambda without captures, which can still
    // reach a static variable. A static also keeps its text if the test is repeated in one
    // process, hence the clear.
    trace.clear();
    Poly poly;
    auto rings = MakeRings(poly, {2, 3, 1});
    FaceType type(&poly, nullptr, 0, 0);
    type.mFirstFace = rings[0][0];
    rings[0][0]->mNextOfType = rings[1][0];
    rings[1][0]->mNextOfType = rings[2][0];

    FaceDiagram d;
    d.Begin(kOwnerKindFaces, nullptr);
    d.mPools = &poly.mDiagramPools;
    d.mWorkPools = &poly.mDiagramWorkPools[0];
    FeedRing(d, rings[0]);
    ASSERT_TRUE(d.Finish(0, &type));
    const int both = FindType(d, {{Owner(rings[0][0]), 1}, {Owner(rings[0][1]), 1}});
    ASSERT_GE(both, 0);

    const LoopType& source = d.mLoopTypes[both];
    const LoopType& longer = rings[1][0]->mLoopTypes.mLoopTypes[both];
    ASSERT_EQ(longer.mOwnerCount, 2);
    for (int i = 0; i < 2; ++i)
    {
        // This entry has exactly two owners, both from the first ring, so one that is not the
        // first member must be the second. The longer ring's third member has no counterpart in
        // the source and never turns up.
        const size_t place = source.mOwners[i].mOwner == Owner(rings[0][0]) ? 0 : 1;
        EXPECT_EQ(longer.mOwners[i].mOwner, Owner(rings[1][place]));
    }
    const LoopType& shorter = rings[2][0]->mLoopTypes.mLoopTypes[both];
    ASSERT_EQ(shorter.mOwnerCount, 2);
    // A ring of one has no second place, so both owners become the face itself. They are not
    // merged into one: the owner count stays 2.
    EXPECT_EQ(shorter.mOwners[0].mOwner, Owner(rings[2][0]));
    EXPECT_EQ(shorter.mOwners[1].mOwner, Owner(rings[2][0]));

    // An owner the diagram never saw: reported once, and that entry and all after it are filled.
    const void* stranger = &trace;
    // The string's address belongs to no face. It replaces one owner in the diagram's own entry,
    // and the copy is then run again directly, over faces that were already filled by Finish.
    d.mLoopTypes[both].mOwners[0].mOwner = stranger;
    const TraceSink previous = SetTraceSink([](const char* text) { trace += text; });
    CopyLoopTypesToFaceType(d, &type, false);
    SetTraceSink(previous);
    EXPECT_NE(trace.find("Can't find face-area\n"), std::string::npos);
    // The first and the last hit being the same means there is just one. The newline in the search
    // text keeps out the longer message that goes on with "for face".
    EXPECT_EQ(trace.find("Can't find face-area\n"), trace.rfind("Can't find face-area\n"));
    EXPECT_NE(trace.find("Can't find face-area for face"), std::string::npos);
    for (FaceVert* f : {rings[1][0], rings[2][0]})
    {
        const LoopType& copy = f->mLoopTypes.mLoopTypes[both];
        ASSERT_EQ(copy.mOwnerCount, 2);
        // The face receiving the copy stands in for the unknown owner, while the other owner is
        // still translated and keeps its count of 1.
        EXPECT_EQ(copy.mOwners[0].mOwner, Owner(f));
        EXPECT_NE(copy.mOwners[1].mOwner, nullptr);
        EXPECT_EQ(copy.mOwners[1].mCount, 1);
    }
    for (auto& ring : rings)
        for (FaceVert* f : ring)
            f->mNextOfType = nullptr;
}

TEST_F(FaceDiagramOwnersTest, PolyOwnsItsDiagramPoolsUntilCleared)
{
    Poly poly;
    auto rings = MakeRings(poly, {2});
    FaceDiagram d;
    d.Begin(kOwnerKindFaces, nullptr);
    d.mPools = &poly.mDiagramPools;
    d.mWorkPools = &poly.mDiagramWorkPools[0];
    FeedRing(d, rings[0]);
    ASSERT_TRUE(d.Finish(0, nullptr));
    // Taken before the second diagram runs, so the checks after it read the very memory which that
    // diagram would have overwritten if the pools were shared.
    const LoopType* types = d.mLoopTypes;
    const int count = d.mLoopTypeCount;
    // Other diagrams come and go in the shared pools; the model's results stay.
    {
        FaceDiagram shared;
        AddPolygon(shared, nullptr, Square(5, 5, 1));
        shared.Finish(0, nullptr);
    }
    ASSERT_EQ(count, 3);
    double total = 0.0;
    for (int k = 0; k < count; ++k)
    {
        EXPECT_GE(types[k].mOwnerCount, 1);
        total += TypeArea(d, k);
    }
    // Two unit squares overlapping by half cover 1.5, not 2: the overlap is one area of its own
    // and is counted once.
    EXPECT_NEAR(total, 1.5, 1e-12);
    EXPECT_GT(poly.mDiagramPools.mVerts.NumChunks(), 0);
    EXPECT_GT(poly.mDiagramWorkPools[0].mLoopTypes.NumChunks(), 0);

    // The diagram worked in pools 0 only. Allocating in pools 2 as well means that Clear has to
    // empty the whole array, not just the pools a diagram has used.
    poly.mDiagramWorkPools[2].mIndices.Alloc(10);
    poly.Clear();
    EXPECT_EQ(poly.mDiagramPools.mVerts.NumChunks(), 0);
    // Clearing gives up the chunks but keeps the chunk size the pool was set up with.
    EXPECT_EQ(poly.mDiagramPools.mFaceAreas.ChunkSize(), 10u);
    for (const DiagramWorkPools& work : poly.mDiagramWorkPools)
    {
        EXPECT_EQ(work.mLoopTypes.NumChunks(), 0);
        EXPECT_EQ(work.mIndices.NumChunks(), 0);
    }
}

TEST_F(FaceDiagramOwnersTest, SectionPolygonsTakeTheLengthWeightedColourOfTheirFaces)
{
    Poly poly;
    auto rings = MakeRings(poly, {1, 1, 1});
    rings[0][0]->mColor = ColorRGB{1, 0, 0};
    rings[1][0]->mColor = ColorRGB{0, 1, 0};
    rings[2][0]->mColor = ColorRGB{0, 0, 1};
    // A 3-4-5 triangle: the edge into point i runs on the face of point i - 1.
    auto* triangle = new SectionPolygon(3);
    triangle->mPoints[0] = Vec3D{0, 0, 0};
    triangle->mPoints[1] = Vec3D{3, 0, 0};
    triangle->mPoints[2] = Vec3D{0, 4, 0};
    for (int i = 0; i < 3; ++i)
        triangle->mFaces[i] = rings[size_t(i)][0];
    // A single point has no edge with a length, so the weights would add up to 0 and could not be
    // divided by; the polygon takes its face's colour instead. The one after it has no points at
    // all and comes out black.
    auto* dot = new SectionPolygon(1);
    dot->mFaces[0] = rings[1][0];
    triangle->mNext = dot;
    dot->mNext = new SectionPolygon(0);
    poly.mSectionPolygons = triangle;

    ColorSectionPolygons(&poly);
    // Red runs 3 long (0 to 1), green 5 (1 to 2), blue 4 (2 back to 0).
    EXPECT_FLOAT_EQ(triangle->mColor.r, 3.0f / 12.0f);
    EXPECT_FLOAT_EQ(triangle->mColor.g, 5.0f / 12.0f);
    EXPECT_FLOAT_EQ(triangle->mColor.b, 4.0f / 12.0f);
    EXPECT_FLOAT_EQ(dot->mColor.g, 1.0f);
    EXPECT_FLOAT_EQ(dot->mNext->mColor.r + dot->mNext->mColor.g + dot->mNext->mColor.b, 0.0f);

    // As owners of kind 2 they give that colour, opaque, never hidden or selected.
    FaceDiagram d;
    d.Begin(kOwnerKindSections, nullptr);
    AddPolygon(d, triangle, {{0, 0}, {3, 0}, {0, 4}});
    ASSERT_TRUE(d.Finish(0, nullptr));
    ASSERT_EQ(d.mLoopTypeCount, 1);
    CalcAllColors(d.mLoopTypes, 1, PolygonFillOptions::kBlend, kOwnerKindSections, nullptr);
    EXPECT_FLOAT_EQ(d.mLoopTypes[0].mColor1.g, 5.0f / 12.0f);
    EXPECT_FLOAT_EQ(d.mLoopTypes[0].mOpacity, 1.0f);
    EXPECT_FALSE(d.mLoopTypes[0].IsSelected(kOwnerKindSections, nullptr));

    // The diagram's colours follow the faces: its owner polygons are coloured afresh first.
    rings[1][0]->mColor = ColorRGB{1, 0, 0};
    CalcAllColors(d.mLoopTypes, 1, PolygonFillOptions::kBlend, kOwnerKindSections, nullptr);
    // With the second face red as well, red's share is (3 + 5) / 12 and nothing is left for green.
    EXPECT_FLOAT_EQ(d.mLoopTypes[0].mColor1.r, 8.0f / 12.0f);
    EXPECT_FLOAT_EQ(d.mLoopTypes[0].mColor1.g, 0.0f);
}
}  // namespace
}  // namespace face_diagram_owners_test
