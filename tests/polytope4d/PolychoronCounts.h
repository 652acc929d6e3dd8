#pragma once

#include "polytope4d/Polytope4D.h"

#include <gtest/gtest.h>

// The element counts a polychoron grown from a vertex figure must have, and that it closes.
namespace vertex_figure_polychoron_test
{
struct Counts
{
    int v, e, f, c;
};

inline void ExpectCounts(const Polytope4D* p, const Counts& want)
{
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mNumVerts, want.v);
    EXPECT_EQ(p->mNumEdges, want.e);
    EXPECT_EQ(p->mNumFaces, want.f);
    EXPECT_EQ(p->mNumCells, want.c);
    EXPECT_FALSE(p->mFlags & Polytope4D::kNotClosed);
}
}  // namespace vertex_figure_polychoron_test
