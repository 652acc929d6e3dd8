#include "CreatePolyChecks.h"
#include "SolidModels.h"
#include "SolidPoints.h"
#include "model/CreatePoly.h"
#include "model/ElementPool.h"
#include "model/Face.h"
#include "model/Poly.h"
#include "model/SimplePoly.h"
#include "model/Vert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace element_pool_test
{
namespace
{
bool AllZero(const void* p, size_t bytes)
{
    const auto* c = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < bytes; ++i)
        if (c[i] != 0)
            return false;
    return true;
}
}  // namespace

// A pool serves nothing before it is opened; what it hands out is aligned, zeroed on request, and
// owned by it, also past the first block when the reservation falls short; a pool that absorbs
// another owns the other's stretches and serves on from its open block.
TEST(ElementPoolTest, StretchesStayOwnedAcrossBlocksAndAbsorption)
{
    ElementPool pool;
    EXPECT_FALSE(pool.IsOpen());
    EXPECT_EQ(pool.Take(16, 16, false), nullptr);

    pool.Reserve(1000);
    ASSERT_TRUE(pool.IsOpen());
    // Far beyond the reservation: more blocks open on the way.
    std::vector<void*> taken;
    for (int i = 0; i < 20000; ++i)
    {
        const size_t bytes = size_t(8 + (i % 7) * 40);
        void* p = pool.Take(bytes, i % 2 ? 16 : 8, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(uintptr_t(p) % (i % 2 ? 16 : 8), 0u);
        EXPECT_TRUE(AllZero(p, bytes));
        std::memset(p, 0xab, bytes);
        taken.push_back(p);
    }
    // A request larger than any block so far gets a block of its own.
    void* big = pool.Take(size_t(64) << 20, 16, false);
    ASSERT_NE(big, nullptr);
    taken.push_back(big);
    for (void* p : taken)
        EXPECT_TRUE(pool.Owns(p));
    int local = 0;
    EXPECT_FALSE(pool.Owns(&local));

    ElementPool other;
    other.Absorb(pool);
    EXPECT_FALSE(pool.IsOpen());
    for (void* p : taken)
    {
        EXPECT_FALSE(pool.Owns(p));
        EXPECT_TRUE(other.Owns(p));
    }
    void* after = other.Take(64, 16, true);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(other.Owns(after));
    EXPECT_TRUE(AllZero(after, 64));

    other.Release();
    EXPECT_FALSE(other.IsOpen());
    EXPECT_FALSE(other.Owns(after));
}

// A stretch standing on a thread serves that pool's takes there from itself alone, in order and
// aligned, null once used up; another pool, and the same pool on another thread, serve as before;
// the pool's own cut resumes where it was when the stretch goes.
TEST(ElementPoolTest, AThreadStretchServesItsPoolOnItsThreadAlone)
{
    ElementPool pool, other;
    pool.Reserve(4096);
    other.Reserve(4096);
    char* stretch = static_cast<char*>(pool.Take(256, 64, false));
    ASSERT_NE(stretch, nullptr);
    const char* pooledNext = pool.OpenStretch().first;
    std::memset(stretch, 0xab, 256);
    void* fromThread = nullptr;
    {
        const ElementPool::ThreadStretch standing(pool, stretch + 8, stretch + 200);
        EXPECT_EQ(pool.Take(24, 8, false), stretch + 8);
        char* zeroed = static_cast<char*>(pool.Take(40, 16, true));
        EXPECT_EQ(zeroed, stretch + 32);
        EXPECT_TRUE(AllZero(zeroed, 40));
        void* elsewhere = other.Take(16, 8, false);
        EXPECT_TRUE(other.Owns(elsewhere));
        EXPECT_FALSE(elsewhere >= static_cast<void*>(stretch) && elsewhere < static_cast<void*>(stretch + 256));
        std::thread([&] { fromThread = pool.Take(16, 8, false); }).join();
        EXPECT_EQ(fromThread, pooledNext);
        EXPECT_EQ(pool.Take(128, 8, false), stretch + 72);
        EXPECT_EQ(pool.Take(1, 1, false), nullptr);  // the stretch is used up
    }
    EXPECT_EQ(pool.Take(8, 8, false), static_cast<const char*>(fromThread) + 16);
}

}  // namespace element_pool_test

namespace create_poly_test
{
// The elements of a made model live in their lists' pools: removing some one by one, making the
// model again in the same Poly and clearing it must each destroy every element once and leave
// the lists consistent (the sanitizer build sees a double free or a leak).
TEST_F(CreatePolyTest, PooledElementsSurviveRemovalRemakingAndClearing)
{
    Poly poly;
    auto cube = Displaced(Cube(), 3);
    ASSERT_TRUE(CreatePoly(cube.get(), &poly, false, true));
    ASSERT_EQ(poly.mFaces.mCount, 6);
    ASSERT_EQ(poly.mVerts.mCount, 8);
    for (const FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext)
    {
        ASSERT_EQ(f->mNumSides, 4);
        EXPECT_TRUE(f->mNeighbours.IsBorrowed());
        for (int k = 0; k < f->mNumSides; ++k)
        {
            ASSERT_TRUE(f->mNeighbours[k]);
            EXPECT_EQ(f->mNeighbours[k]->mPoly, &poly);
            EXPECT_EQ(f->mNeighbours[k]->mList, &poly.mVerts);
        }
    }

    // Removal from the middle and from the ends, then a face made outside the pool beside them.
    poly.mFaces.Remove(poly.GetNthFace(2));
    poly.mVerts.Remove(poly.mVerts.mFirst);
    poly.mFaces.Remove(poly.mFaces.mLast);
    Face* extra = new Face(&poly, nullptr, 3);
    EXPECT_TRUE(extra->mNeighbours.IsBorrowed());  // the open pool gives its arrays too
    ASSERT_EQ(poly.mFaces.mCount, 5);
    ASSERT_EQ(poly.mVerts.mCount, 7);
    int i = 0;
    for (FaceVert* f = poly.mFaces.mFirst; f; f = f->mNext, ++i)
    {
        EXPECT_EQ(f->mIndex, i);
        EXPECT_EQ(poly.mFaces.GetNth(i), f);
    }

    auto prism = Displaced(ConvexSolid(Prism(5).points), 4);
    ASSERT_TRUE(CreatePoly(prism.get(), &poly, false, true));
    EXPECT_EQ(poly.mFaces.mCount, 7);
    EXPECT_EQ(poly.mVerts.mCount, 10);
    EXPECT_EQ(poly.mNumEdges, 15);
    poly.Clear();
    EXPECT_EQ(poly.mFaces.mCount, 0);
    EXPECT_EQ(poly.mVerts.mCount, 0);
    // A face made after clearing takes arrays of its own: the pool went with the elements.
    Face* alone = new Face(&poly, nullptr, 4);
    EXPECT_FALSE(alone->mNeighbours.IsBorrowed());
}
}  // namespace create_poly_test
