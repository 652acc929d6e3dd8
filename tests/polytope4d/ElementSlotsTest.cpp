#include "polytope4d/Element4D.h"
#include "polytope4d/ElementSlots.h"
#include "polytope4d/Polytope4D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Distinct non-null pointers to store: slots are never read through here.
int* Mark(uintptr_t k)
{
    return reinterpret_cast<int*>(uintptr_t(0x1000) + 16 * k);
}

void Fill(ElementSlots<int*, 4>& slots, size_t count)
{
    for (size_t k = 0; k < count; ++k)
        slots[k] = Mark(k);
}

TEST(ElementSlotsTest, MadeSlotsAreZeroedAndInTheRecordWhenTheyFit)
{
    ElementSlots<int*, 4> slots;
    EXPECT_FALSE(slots);
    for (size_t count : {size_t(0), size_t(1), size_t(4), size_t(5), size_t(9), size_t(3)})
    {
        SCOPED_TRACE(count);
        // Whatever was there before, the slots made are all null.
        if (slots)
            Fill(slots, slots.InRecord() ? 4 : 1);
        ASSERT_NE(slots.Make(count), nullptr);
        EXPECT_EQ(slots.InRecord(), count <= 4);
        for (size_t k = 0; k < std::max<size_t>(count, 1); ++k)
            EXPECT_EQ(slots[k], nullptr);
    }
    slots.reset();
    EXPECT_FALSE(slots);
    EXPECT_EQ(slots.get(), nullptr);
}

TEST(ElementSlotsTest, GrowingKeepsTheFirstSlotsAcrossTheRecordsRoom)
{
    struct Case
    {
        size_t made, kept, grown;
        bool inRecordAfter;
    };
    const Case cases[] = {
        {2, 2, 4, true},    // within the room
        {4, 2, 4, true},    // within the room, dropping the last two
        {4, 4, 5, false},   // out of the room onto the heap
        {6, 6, 12, false},  // heap to a bigger heap block
        {6, 3, 4, true},    // back into the room from the heap
        {0, 0, 3, true},    // from none
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.made << " -> " << c.grown);
        ElementSlots<int*, 4> slots;
        if (c.made > 0)
        {
            slots.Make(c.made);
            Fill(slots, c.made);
        }
        ASSERT_TRUE(slots.Grow(c.kept, c.grown));
        EXPECT_EQ(slots.InRecord(), c.inRecordAfter);
        for (size_t k = 0; k < c.grown; ++k)
            EXPECT_EQ(slots[k], k < c.kept ? Mark(k) : nullptr) << "slot " << k;
    }
}

TEST(ElementSlotsTest, TakesOverAHeapArray)
{
    ElementSlots<int*, 4> slots;
    slots.Make(2);
    int** heap = new int*[7]();
    heap[6] = Mark(6);
    slots.reset(heap);
    EXPECT_FALSE(slots.InRecord());
    EXPECT_EQ(slots.get(), heap);
    EXPECT_EQ(slots[6], Mark(6));
    slots.reset(nullptr);
    EXPECT_FALSE(slots);
}

// Faces and cells keep their neighbours in order as they outgrow the room in their records:
// cells given face by face, and faces of more than two cells in broken input.
TEST(ElementSlotsTest, FacesAndCellsGrowPastTheirRecordsRoom)
{
    Polytope4D p;
    std::vector<Vert4D*> verts;
    for (int k = 0; k < 6; ++k)
    {
        const Vec4D at{double(k), 0.0, 0.0, 0.0};
        verts.push_back(p.NewVert(&at));
    }
    Face4D* triangle = p.NewFace(3);
    Face4D* hexagon = p.NewFace(6);
    EXPECT_TRUE(triangle->mVerts.InRecord());
    EXPECT_FALSE(hexagon->mVerts.InRecord());
    for (int k = 0; k < 6; ++k)
        hexagon->SetVert(k, verts[size_t(k)]);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(hexagon->mVerts[size_t(k)], verts[size_t(k)]);

    std::vector<Cell4D*> cells;
    for (int k = 0; k < 5; ++k)
    {
        cells.push_back(p.NewEmptyCell());
        triangle->AddCell(cells.back());
    }
    ASSERT_EQ(triangle->mNumCells, 5);
    EXPECT_GE(triangle->GetNumCellSlots(), 5);
    EXPECT_FALSE(triangle->mCells.InRecord());
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(triangle->mCells[size_t(k)], cells[size_t(k)]);

    std::vector<Face4D*> faces;
    Cell4D* cell = cells[0];
    EXPECT_TRUE(cell->mFaces.InRecord());
    for (int k = 0; k < 9; ++k)
    {
        faces.push_back(p.NewFace(3));
        cell->AddFace(faces.back());
        EXPECT_EQ(cell->mFaces.InRecord(), k < 4) << "face " << k;
    }
    ASSERT_EQ(cell->mNumFaces, 9);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(cell->mFaces[size_t(k)], faces[size_t(k)]);
}

// A vertex's array passes between stretches of a table its polytope holds and arrays of its own,
// in any order: a stretch is read in place and left to its table, never freed with the vertex nor
// when the vertex takes another array (freeing a stretch, which is no block of its own, aborts).
TEST(ElementSlotsTest, VertexArraysLeaveSharedStretchesToTheirTable)
{
    enum class Take
    {
        kStretch,      // the stretch from slot 2 of the table
        kOwnArray,     // a heap array of its own
        kMovedArray,   // a heap array moved in from a unique_ptr
        kNone,
    };
    const std::vector<std::vector<Take>> cases = {
        {Take::kStretch},
        {Take::kStretch, Take::kStretch},
        {Take::kStretch, Take::kOwnArray},
        {Take::kOwnArray, Take::kStretch},
        {Take::kStretch, Take::kMovedArray, Take::kStretch},
        {Take::kMovedArray, Take::kNone, Take::kStretch},
        {Take::kStretch, Take::kNone},
    };
    std::vector<int*> table(6);
    for (size_t k = 0; k < table.size(); ++k)
        table[k] = Mark(k);
    for (size_t c = 0; c < cases.size(); ++c)
    {
        SCOPED_TRACE(c);
        {
            VertSlots<int*> slots;
            for (const Take take : cases[c])
            {
                if (take == Take::kStretch)
                {
                    slots.Share(table.data() + 2);
                    EXPECT_EQ(slots.get(), table.data() + 2);
                    EXPECT_EQ(slots[1], Mark(3));
                }
                else if (take == Take::kOwnArray)
                {
                    ASSERT_NE(MakeSlots(slots, 3), nullptr);
                    EXPECT_EQ(slots[2], nullptr);
                    slots[2] = Mark(9);
                    EXPECT_EQ(slots[2], Mark(9));
                }
                else if (take == Take::kMovedArray)
                {
                    std::unique_ptr<int*[]> own(new int*[2]());
                    int** address = own.get();
                    own[1] = Mark(7);
                    slots = std::move(own);
                    EXPECT_EQ(own, nullptr);
                    EXPECT_EQ(slots.get(), address);
                    EXPECT_EQ(slots[1], Mark(7));
                }
                else
                {
                    slots.reset();
                    EXPECT_FALSE(slots);
                }
            }
        }
        // The table is untouched by the slots that named it.
        for (size_t k = 0; k < table.size(); ++k)
            EXPECT_EQ(table[k], Mark(k));
    }
}
}  // namespace
