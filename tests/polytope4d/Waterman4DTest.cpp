/*
 * Compares the Waterman polytopes the program builds with hulls that Qhull computes from the same
 * lattice points. BallPoints gathers the points by brute force, Qhull gives the vertices, facets
 * and volume, and CreateWatermanPolytope4D has to agree for three centres and roots 1 to 6. The
 * remaining tests pin the shapes at root 1 and the arguments that are refused.
 */
#include "Polytope4DFixtures.h"

#include "kernel/ScriptedServices.h"
#include "model/WatermanHull.h"
#include "polytope4d/ElementLists4D.h"
#include "polytope4d/Polytope4D.h"
#include "polytope4d/Waterman4D.h"
#include "support/QhullReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace waterman_4d_test
{
using namespace Lists4D;

namespace
{
using Waterman4DTest = Polytope4DTestBase;

// Every lattice point of the ball, found by brute force over the enclosing box: no shell shortcut,
// so that Qhull sees the whole set the construction is defined by.
std::vector<Vec4D> BallPoints(int centre, int root)
{
    // The squared radius is the root itself for the simple cubic lattice and twice the root
    // otherwise: root 3 gives 3 or 6.
    const int r2 = centre == kWatermanSimpleCubic ? root : 2 * root;
    std::vector<Vec4D> points;
    // The extra step keeps the box large enough even if the square root is rounded down. For r2 =
    // 6 it runs from -3 to 3.
    const int reach = int(std::sqrt(double(r2))) + 1;
    for (int x = -reach; x <= reach; ++x)
        for (int y = -reach; y <= reach; ++y)
            for (int z = -reach; z <= reach; ++z)
                for (int w = -reach; w <= reach; ++w)
                {
                    // Comparing with 0 works for negative sums too, whereas an odd negative sum
                    // leaves -1, not 1. Even sums are the lattice points themselves; odd sums are
                    // the lattice as seen from a hole.
                    const bool even = (x + y + z + w) % 2 == 0;
                    if (centre == kWatermanLatticePoint && !even)
                        continue;
                    if (centre == kWatermanMidpoint && even)
                        continue;
                    if (x * x + y * y + z * z + w * w <= r2)
                        points.push_back({double(x), double(y), double(z), double(w)});
                }
    return points;
}
}  // namespace

TEST_F(Waterman4DTest, MatchesQhullOverRootsAndCentres)
{
    ScopedScriptedServices scripted;
    for (int centre : {kWatermanLatticePoint, kWatermanMidpoint, kWatermanSimpleCubic})
        for (int root = 1; root <= 6; ++root)
        {
            SCOPED_TRACE(testing::Message() << "centre " << centre << " root " << root);
            const std::vector<Vec4D> points = BallPoints(centre, root);
            const QhullHull4D reference = QhullHull4DOf(points);
            // This volume is in lattice units while the polytope is scaled to radius 1, so the
            // comparison below multiplies by the fourth power of mScale.
            const double volume = QhullVolume4D(points);
            std::unique_ptr<Polytope4D> p = CreateWatermanPolytope4D(centre, root);
            if (!reference.ok)
            {
                // Too few points for a 4-volume: Qhull refuses, and so must we.
                EXPECT_EQ(p, nullptr);
                continue;
            }
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->mNumVerts, int(reference.vertices.size()));
            EXPECT_EQ(p->mNumCells, int(reference.facets.size()));
            // Euler's relation for a closed polytope in 4D: the 24-cell gives 24 - 96 + 96 - 24 =
            // 0.
            EXPECT_EQ(p->mNumVerts - p->mNumEdges + p->mNumFaces - p->mNumCells, 0);
            // Normalised to radius 1: mScale carries the lattice size back.
            EXPECT_NEAR(p->mVolume * std::pow(p->mScale, 4), volume, 1e-6 * volume);
            // The far corners are lattice points on the sphere or within one step of it.
            const double radius = std::sqrt(double(centre == kWatermanSimpleCubic ? root : 2 * root));
            EXPECT_LE(p->mScale, radius + 1e-9);
        }
}

TEST_F(Waterman4DTest, RootOneIsTheTwentyFourCellOrTheSixteenCell)
{
    ScopedScriptedServices scripted;
    struct Case
    {
        const char* name;
        int centre;
        int v, e, f, c, cellFaces;
    };
    // At root 1 the even-sum points on the sphere are the 24 with two coordinates of ±1. The other
    // two centres each leave the eight unit steps along the axes.
    const Case cases[] = {
        {"24-cell about a lattice point", kWatermanLatticePoint, 24, 96, 96, 24, 8},
        {"16-cell about a hole", kWatermanMidpoint, 8, 24, 32, 16, 4},
        {"16-cell of the unit steps", kWatermanSimpleCubic, 8, 24, 32, 16, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Polytope4D> p = CreateWatermanPolytope4D(c.centre, 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->mNumVerts, c.v);
        EXPECT_EQ(p->mNumEdges, c.e);
        EXPECT_EQ(p->mNumFaces, c.f);
        EXPECT_EQ(p->mNumCells, c.c);
        for (Cell4D* cell = FirstCell(*p); cell; cell = Next(cell))
            EXPECT_EQ(cell->mNumFaces, c.cellFaces);
        for (Face4D* f = FirstFace(*p); f; f = Next(f))
            EXPECT_EQ(f->mNumSides, 3);
    }
}

TEST_F(Waterman4DTest, RefusesRootsAndCentresOutOfRange)
{
    ScopedScriptedServices scripted;
    EXPECT_EQ(CreateWatermanPolytope4D(kWatermanLatticePoint, 0), nullptr);
    EXPECT_EQ(CreateWatermanPolytope4D(kWatermanLatticePoint, 11), nullptr);
    // Root 2 is accepted by the first test for its three centres, so this refusal is due to the
    // centre.
    EXPECT_EQ(CreateWatermanPolytope4D(3, 2), nullptr);
}

}  // namespace waterman_4d_test
