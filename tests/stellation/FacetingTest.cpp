/*
 * Checks how edges link themselves into a faceting as they are constructed, how mirror lookup
 * follows their flags and list neighbours, and how clearing returns the faceting to an empty,
 * reusable state, all without a model.
 */
#include "stellation/Faceting.h"
#include "stellation/FacetingEdge.h"

#include <gtest/gtest.h>

namespace faceting_test
{
TEST(Faceting, EdgesJoinTheListAndPairWithTheirMirrors)
{
    Faceting faceting(nullptr);
    // The constructor appends the edge to the faceting's list, so creation order decides the
    // neighbours checked below.
    FacetingEdge* a = new FacetingEdge(faceting, nullptr, nullptr, 1.0);
    FacetingEdge* b = new FacetingEdge(faceting, nullptr, nullptr, 2.0);
    FacetingEdge* c = new FacetingEdge(faceting, nullptr, nullptr, 2.0);
    EXPECT_EQ(faceting.mNumEdges, 3);
    EXPECT_EQ(faceting.mFirstEdge, a);
    EXPECT_EQ(faceting.mLastEdge, c);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(c->prev, b);

    // A chiral pair sits side by side, the first marked 0x20 and the second 0x40.
    a->mFlags = kFacetingEdgeReflexible;
    b->mFlags = kFacetingEdgeChiralFirst;
    // The extra open bit must not disturb the lookup, so the chirality flag has to be tested as a
    // bit, not compared as a whole value.
    c->mFlags = kFacetingEdgeChiralSecond | kFacetingEdgeOpen;
    EXPECT_EQ(a->GetMirror(), a);
    EXPECT_EQ(b->GetMirror(), c);
    EXPECT_EQ(c->GetMirror(), b);
    EXPECT_EQ(b->GetMirror()->GetMirror(), b);
}

TEST(Faceting, ClearFreesTheEdgesAndStartsAfresh)
{
    Faceting faceting(nullptr);
    for (int i = 0; i < 4; ++i)
        new FacetingEdge(faceting, nullptr, nullptr, double(i));
    // Non-default values here keep the checks after Clear from passing on untouched fields.
    faceting.mVertexTypeUses.assign(3, 2);
    faceting.mStack.resize(5);
    faceting.mNumFacets = 2;
    faceting.mUnitingFace = 3;
    faceting.mIsChiralCompound = true;
    faceting.mTotalCount.AddWord(12);
    // This points into the list, so it would dangle if Clear left it set.
    faceting.mCurrentEdge = faceting.mFirstEdge;

    faceting.Clear();
    EXPECT_EQ(faceting.mFirstEdge, nullptr);
    EXPECT_EQ(faceting.mLastEdge, nullptr);
    EXPECT_EQ(faceting.mCurrentEdge, nullptr);
    EXPECT_EQ(faceting.mNumEdges, 0);
    EXPECT_EQ(faceting.mNumFacets, 0);
    EXPECT_TRUE(faceting.mVertexTypeUses.empty());
    EXPECT_TRUE(faceting.mStack.empty());
    EXPECT_EQ(faceting.mUnitingFace, -1);
    EXPECT_FALSE(faceting.mIsChiralCompound);
    EXPECT_TRUE(faceting.mTotalCount.IsZero());

    // Usable again after clearing.
    new FacetingEdge(faceting, nullptr, nullptr, 1.0);
    // One, not five: the four earlier edges no longer count.
    EXPECT_EQ(faceting.mNumEdges, 1);
}
}  // namespace faceting_test
