/*
 * Checks the edge types of a simple polyhedron: how they are linked into a list, how their slots
 * are joined into rings, and how their edge instances are stored in blocks. The cases work on a
 * cube, whose faces and vertices the edge types and records point to. Make appends a type at the
 * tail of a caller's list, an EdgeTypeList then takes ownership from the head, and AddEdge gives
 * the type its instances. The ring cases set slot links or face type ids by hand before the call
 * under test, while the block cases add up to 300000 edges and walk them back.
 */
#include "SolidModels.h"
#include "SolidPoints.h"
#include "kernel/Tolerance.h"
#include "model/SimpEdgeType.h"
#include "model/SimplePoly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace simp_edge_type_test
{
namespace
{
std::unique_ptr<SimplePoly> Cube()
{
    return MakeModel(ConvexSolid(FindSolid(PlatonicAndArchimedeanSolids(), "cube").points));
}

// Returns the first face whose normal agrees within kTol, or null. RecordAt uses its face without
// a null check, so ask only for normals the cube has.
SimpleFace* FaceWithNormal(SimplePoly& poly, const Vec3D& n)
{
    for (int i = 0; i < poly.mNumFaces; ++i)
    {
        if (Vec3Equal(poly.mFaces[i].mNormal, n, kTol))
            return &poly.mFaces[i];
    }
    return nullptr;
}

// The record of the face at the edge between the two corners.
EdgeFace RecordAt(SimpleFace* f, const SimpleVert* a, const SimpleVert* b)
{
    // Comes back as default constructed when the face has no side between the two corners.
    EdgeFace r;
    for (int k = 0; k < f->mNum; ++k)
    {
        const SimpleVert* p = f->GetVert(k);
        const SimpleVert* q = f->GetVert((k + 1) % f->mNum);
        // Side k runs from corner k to the next, wrapping round: on a square, side 3 joins corners
        // 3 and 0. Both directions are accepted because neighbouring faces walk their shared edge
        // in opposite directions.
        if ((p == a && q == b) || (p == b && q == a))
            r.Set(f, k);
    }
    return r;
}

SimpleVert* VertAt(SimplePoly& poly, const Vec3D& p)
{
    for (int i = 0; i < poly.mNumVerts; ++i)
    {
        if (Vec3Equal(poly.mVerts[i].mPos, p, kTol))
            return &poly.mVerts[i];
    }
    return nullptr;
}

// The cube's edge from (1, 1, -1) to (1, 1, 1) with the faces x = 1 and y = 1, which the half turn
// about (1, 1, 0) swaps.
struct CubeEdge
{
    // Declared first so that it is destroyed last, after the owner has released the edge type made
    // from its vertices.
    std::unique_ptr<SimplePoly> cube = Cube();
    SimpEdgeType* head = nullptr;
    SimpEdgeType* tail = nullptr;
    EdgeTypeList owner;
    SimpEdgeType* type = nullptr;

    CubeEdge()
    {
        SimpleVert* a = VertAt(*cube, {1, 1, -1});
        SimpleVert* b = VertAt(*cube, {1, 1, 1});
        type = SimpEdgeType::Make(a, b, 4.0, 2, head, tail);
        // Only after Make does head point to the type, so ownership cannot be taken any earlier.
        owner.reset(head);
        // The order fixes the slots: slot 0 belongs to the face x = 1 and slot 1 to y = 1.
        const EdgeFace records[2] = {RecordAt(FaceWithNormal(*cube, {1, 0, 0}), a, b),
                                     RecordAt(FaceWithNormal(*cube, {0, 1, 0}), a, b)};
        type->AddEdge(2, records);
        // Makes each slot a ring of its own, where a fresh slot holds -1. Pairing starts from
        // these single rings, and a slot that finds no partner still points to itself.
        for (int i = 0; i < 2; ++i)
            type->mSlots[i].mRotNext = i;
    }
};
// One edge type of two faces on a cube's first edge, owned, with the records its edges are added from.
struct OneEdgeType
{
    // Members are initialised in the order they are declared, not the order written here. The
    // owner comes after type, so Make has already set head when the owner takes it.
    explicit OneEdgeType(SimplePoly& cube)
        : type(SimpEdgeType::Make(&cube.mVerts[0], &cube.mVerts[1], 4.0, 2, head, tail)), owner(head)
    {
        records[0].Set(&cube.mFaces[0], 0);
        records[1].Set(&cube.mFaces[1], 0);
    }

    SimpEdgeType* head = nullptr;  // before type, which Make links in here
    SimpEdgeType* tail = nullptr;
    SimpEdgeType* type;
    EdgeTypeList owner;
    EdgeFace records[2];
};
}  // namespace

TEST(SimpEdgeTypeTest, NewTypesJoinTheListWithFreshSlots)
{
    auto cube = Cube();
    SimpEdgeType* head = nullptr;
    SimpEdgeType* tail = nullptr;
    auto* first = SimpEdgeType::Make(&cube->mVerts[0], &cube->mVerts[1], 4.0, 3, head, tail);
    EdgeTypeList owner(head);
    // The owner already holds the head. The second type is appended behind it, so it is released
    // with the same list and needs no owner of its own.
    auto* second = SimpEdgeType::Make(&cube->mVerts[1], &cube->mVerts[2], 4.0, 2, head, tail);
    EXPECT_EQ(head, first);
    EXPECT_EQ(tail, second);
    EXPECT_EQ(first->mNext, second);
    EXPECT_EQ(first->mRotOrder, 1);
    for (int i = 0; i < 3; ++i)
    {
        const EdgeSlot& s = first->mSlots[i];
        EXPECT_EQ(s.mPartner, -1);
        EXPECT_EQ(s.mClass, -1);
        EXPECT_EQ(s.mClassSize, 1);
        EXPECT_EQ(s.mRotNext, -1);
    }
    EdgeFace records[2];
    records[0].Set(&cube->mFaces[0], 1);
    records[1].Set(&cube->mFaces[1], 2);
    records[1].mFlags = EdgeFace::kFromFirstEnd;
    second->AddEdge(2, records);
    // Adding the same records again makes a second instance rather than returning the first.
    EdgeInstance* copy = second->AddEdge(2, records);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(second->mFirstInstance->mNext, copy);
    EXPECT_EQ(second->mLastInstance, copy);
    EXPECT_EQ(copy->Records()[1].mFace, &cube->mFaces[1]);
    EXPECT_EQ(copy->Records()[1].mCorner, 2);
    EXPECT_EQ(copy->Records()[1].mFlags, EdgeFace::kFromFirstEnd);
}

TEST(SimpEdgeTypeTest, HalfTurnJoinsTheTwoSlotsOfAnEdge)
{
    CubeEdge edge;
    edge.cube->ResetTypeIds();
    // After the reset the two faces have ids of their own. Giving them one id makes them the same
    // type, without which the slots would not be joined.
    edge.type->mFirstInstance->Records()[1].mFace->mId = edge.type->mFirstInstance->Records()[0].mFace->mId;
    Vec3D axis{1, 1, 0};
    Vec3Normalize(axis);
    // The half turn takes (x, y, z) to (y, x, -z). The face x = 1 lands on y = 1, and the edge
    // lands on itself with its ends swapped.
    edge.type->PairSlotsByRotation(2, axis);
    EXPECT_EQ(edge.type->mSlots[0].mRotNext, 1);
    EXPECT_EQ(edge.type->mSlots[1].mRotNext, 0);
    EXPECT_EQ(edge.type->mRotOrder, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(edge.type->mSlots[i].mClass, -1);
}

TEST(SimpEdgeTypeTest, NoSlotJoinedWhenNoFaceFits)
{
    struct Case
    {
        const char* name;
        bool sameType;
        Vec3D axis;
        int order;
    };
    // Each case breaks one condition. The first has the right turn but two face types. The quarter
    // turn about z takes x = 1 onto y = 1 but carries the edge from (1, 1) to (-1, 1). The third
    // of a turn tilts the edge off its own line.
    const Case kCases[] = {
        {"faces of two types", false, {1, 1, 0}, 2},
        {"a turn that moves the edge", true, {0, 0, 1}, 4},
        {"a third of a turn", true, {1, 1, 0}, 3},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CubeEdge edge;
        edge.cube->ResetTypeIds();
        if (c.sameType)
            edge.type->mFirstInstance->Records()[1].mFace->mId = edge.type->mFirstInstance->Records()[0].mFace->mId;
        Vec3D axis = c.axis;
        Vec3Normalize(axis);
        edge.type->PairSlotsByRotation(c.order, axis);
        EXPECT_EQ(edge.type->mSlots[0].mRotNext, 0);
        EXPECT_EQ(edge.type->mSlots[1].mRotNext, 1);
        EXPECT_EQ(edge.type->mRotOrder, 1);
    }
}

TEST(SimpEdgeTypeTest, UnlinkingFromACoplanarRingOfThreeLeavesTwoAndOne)
{
    auto cube = Cube();
    SimpEdgeType* head = nullptr;
    SimpEdgeType* tail = nullptr;
    SimpEdgeType::Make(&cube->mVerts[0], &cube->mVerts[1], 4.0, 3, head, tail);
    EdgeTypeList owner(head);
    EdgeSlot* s = head->mSlots;
    for (int i = 0; i < 3; ++i)
    {
        // Builds the ring 0, 1, 2 and back to 0; adding 2 modulo 3 steps one back, so slot 0 has
        // slot 2 before it.
        s[i].mCoplanarNext = (i + 1) % 3;
        s[i].mCoplanarPrev = (i + 2) % 3;
    }
    EXPECT_EQ(head->UnlinkCoplanar(1), 1);
    EXPECT_EQ(s[1].mCoplanarNext, 1);
    EXPECT_EQ(s[1].mCoplanarPrev, 1);
    // The two slots left must point to each other both ways, so next and previous are checked
    // separately.
    EXPECT_EQ(s[0].mCoplanarNext, 2);
    EXPECT_EQ(s[2].mCoplanarNext, 0);
    EXPECT_EQ(s[0].mCoplanarPrev, 2);
    EXPECT_EQ(s[2].mCoplanarPrev, 0);
    // A slot alone stays alone.
    EXPECT_EQ(head->UnlinkCoplanar(1), 1);
    EXPECT_EQ(s[1].mCoplanarNext, 1);
    EXPECT_EQ(s[0].mCoplanarNext, 2);
}
TEST(SimpEdgeTypeTest, BlockRunsCoverEveryInstanceOnceInOrderAndShareTheBytes)
{
    // Enough edges for blocks from the small first ones up to the largest; the runs must take every
    // instance once, the earlier blocks first, and none may hold much more than its share.
    auto cube = Cube();
    OneEdgeType one(*cube);
    SimpEdgeType* type = one.type;
    EdgeFace* records = one.records;
    constexpr int kEdges = 300000;
    for (int i = 0; i < kEdges; ++i)
    {
        records[0].mCorner = i;  // tells the instances apart
        ASSERT_NE(type->AddEdge(2, records), nullptr);
    }
    const size_t blocks = type->NumInstanceBlocks();
    // Makes sure there are enough blocks for the splits below to mean something.
    ASSERT_GT(blocks, size_t(4));
    size_t total = 0, largest = 0;
    for (size_t k = 0; k < blocks; ++k)
    {
        total += type->InstanceBlockBytes(k);
        largest = std::max(largest, type->InstanceBlockBytes(k));
    }
    // The last two counts ask for one run per block and for more runs than there are blocks, where
    // fewer may come back.
    for (const size_t runs : {size_t(1), size_t(2), size_t(3), size_t(4), blocks, blocks + 5})
    {
        SCOPED_TRACE(runs);
        // Each entry is the block just past the end of its run, and the next run starts there.
        // Ends of 2 and 5 would mean blocks 0 to 1, then 2 to 4.
        const std::vector<size_t> ends = type->InstanceBlockRuns(runs);
        ASSERT_FALSE(ends.empty());
        EXPECT_LE(ends.size(), runs);
        EXPECT_EQ(ends.back(), blocks);
        int seen = 0;
        size_t from = 0;
        for (const size_t end : ends)
        {
            ASSERT_GE(end, from);
            size_t bytes = 0;
            for (size_t k = from; k < end; ++k)
            {
                bytes += type->InstanceBlockBytes(k);
                type->ForEachInstanceInBlock(k, [&](const EdgeInstance& inst) {
                    // The counter carries on across blocks and runs, so a skipped, repeated or
                    // misplaced instance shows up as a wrong number.
                    EXPECT_EQ(inst.Records()[0].mCorner, seen);
                    ++seen;
                });
            }
            // A block is not split between runs, so a run may exceed the even share by up to one
            // block. With 100 bytes in 4 runs and a largest block of 30, the limit is 55.
            EXPECT_LE(bytes, total / runs + largest);
            from = end;
        }
        EXPECT_EQ(seen, kEdges);
    }
}

// The blocks foreseen for a count of edges are the blocks their instances then take, one for one,
// each holding what was made in it: a caller makes their pages present beforehand.
TEST(SimpEdgeTypeTest, InstanceBlocksForeseenAreTheBlocksTaken)
{
    auto cube = Cube();
    EXPECT_TRUE(SimpEdgeType::InstanceBlockSizes(0).empty());
    for (const int edges : {1, 100, 5000, 300000})
    {
        SCOPED_TRACE(edges);
        // A new type for each count, so that blocks filled for a smaller count are not included.
        OneEdgeType one(*cube);
        SimpEdgeType* type = one.type;
        EdgeFace* records = one.records;
        for (int i = 0; i < edges; ++i)
            ASSERT_NE(type->AddEdge(2, records), nullptr);
        const std::vector<size_t> sizes = SimpEdgeType::InstanceBlockSizes(size_t(edges));
        ASSERT_EQ(sizes.size(), type->NumInstanceBlocks());
        for (size_t k = 0; k < sizes.size(); ++k)
        {
            EXPECT_GT(type->InstanceBlockBytes(k), size_t(0));
            // The foreseen size is an upper limit, as the last block may be only partly filled.
            EXPECT_LE(type->InstanceBlockBytes(k), sizes[k]);
        }
    }
}

}  // namespace simp_edge_type_test
