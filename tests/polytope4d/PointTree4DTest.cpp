/*
 * Checks how a 4D polytope finds its vertices by position through its point tree. FindOrCreateVert
 * returns a vertex within the tolerance or makes a new one, while FindVert only looks. The tree
 * follows the vertex list: deleting a vertex or clearing the polytope drops it, and a later lookup
 * builds it again from the vertices that remain.
 */
#include "Polytope4DFixtures.h"

#include <gtest/gtest.h>

namespace point_tree_4d_test
{
namespace
{
using PointTree4DTest = Polytope4DTestBase;
}  // namespace

TEST_F(PointTree4DTest, FindsWithinTheToleranceAndCreatesBeyondIt)
{
    struct Offset
    {
        const char* name;
        Vec4D by;
        bool found;
    };
    // The offset on four axes is 1.98e-4 long and must still be found, while 2e-4 along a single
    // axis must not.
    const Offset kOffsets[] = {
        {"same place", {0, 0, 0, 0}, true},
        {"just inside on every axis", {0.99e-4, -0.99e-4, 0.99e-4, -0.99e-4}, true},
        {"2e-4 along x", {2e-4, 0, 0, 0}, false},
        {"2e-4 along w", {0, 0, 0, -2e-4}, false},
        {"inside on x, beyond on z", {0.5e-4, 0, 2e-4, 0}, false},
    };
    for (const Offset& o : kOffsets)
    {
        SCOPED_TRACE(o.name);
        Polytope4D p;
        Vert4D* verts[3];
        // The first and third places differ only in the sign of w, so a lookup that ignored w
        // would confuse them.
        const Vec4D places[3] = {{0.3, 0.1, -0.2, 0.7}, {-0.5, 0.5, 0.5, 0.5}, {0.3, 0.1, -0.2, -0.7}};
        for (int i = 0; i < 3; ++i)
            verts[i] = p.FindOrCreateVert(places[i]);
        ASSERT_EQ(p.mNumVerts, 3);
        for (int i = 0; i < 3; ++i)
        {
            Vec4D pos;
            Vec4Add(pos, places[i], o.by);
            Vert4D* got = p.FindOrCreateVert(pos);
            EXPECT_EQ(got == verts[i], o.found);
            // After a miss the new vertex lies at pos, so FindVert returns that one and not
            // verts[i].
            EXPECT_EQ(p.FindVert(pos) == verts[i], o.found);
        }
        // Each of the three misses adds a vertex: 3 + 3 = 6.
        EXPECT_EQ(p.mNumVerts, o.found ? 3 : 6);
    }
}

TEST_F(PointTree4DTest, DeletingAVertexDropsTheTree)
{
    Polytope4D p;
    const Vec4D a{1, 0, 0, 0}, b{0, 1, 0, 0}, c{0, 0, 1, 0};
    Vert4D* va = p.FindOrCreateVert(a);
    Vert4D* vb = p.FindOrCreateVert(b);
    p.FindOrCreateVert(c);
    ASSERT_NE(p.mPointTree, nullptr);

    p.DeleteVert(vb);
    EXPECT_EQ(p.mPointTree, nullptr);
    // The deleted vertex is not handed back (ASan would flag its use).
    EXPECT_EQ(p.FindVert(b), nullptr);
    EXPECT_EQ(p.FindVert(a), va);
    EXPECT_EQ(p.FindOrCreateVert(a), va);
    EXPECT_EQ(p.mNumVerts, 2);
    ASSERT_NE(p.mPointTree, nullptr);
    // The new tree holds a and c.
    EXPECT_EQ(p.mPointTree->Count(), 2);
    Vert4D* again = p.FindOrCreateVert(b);
    EXPECT_EQ(p.mNumVerts, 3);
    EXPECT_EQ(p.FindVert(b), again);

    p.Clear();
    EXPECT_EQ(p.mPointTree, nullptr);
}

TEST_F(PointTree4DTest, VerticesMadeBeforeTheTreeAreFound)
{
    Polytope4D p;
    const Vec4D pos{0.25, 0.5, 0.75, 1.0};
    // NewVert makes a vertex without looking for one already there.
    Vert4D* made = p.NewVert(&pos);
    Vert4D* twin = p.NewVert(&pos);  // coincident vertices: the first in list order is found
    EXPECT_EQ(p.FindVert(pos), made);
    EXPECT_EQ(p.FindOrCreateVert(pos), made);
    EXPECT_NE(twin, made);
    EXPECT_EQ(p.mNumVerts, 2);
    // The tree holds one entry for the two coincident vertices, though both stay in the polytope.
    EXPECT_EQ(p.mPointTree->Count(), 1);
}
}  // namespace point_tree_4d_test
