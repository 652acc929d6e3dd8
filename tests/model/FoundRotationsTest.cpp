#include "kernel/Vec3D.h"
#include "model/FoundRotations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace found_rotations_test
{
namespace
{
struct Turn
{
    Vec3D axis;
    int k;
};

Vec3D Unit(double x, double y, double z)
{
    Vec3D v{x, y, z};
    Vec3Normalize(v);
    return v;
}

const double kPhi = (1.0 + std::sqrt(5.0)) / 2.0;

// The axes of the icosahedron with vertices at the cyclic turns of (0, +-1, +-phi).
const Vec3D kFive = Unit(0, 1, kPhi);
const Vec3D kThree = Unit(1, 1, 1);
const Vec3D kTwo = Unit(1, 0, 0);

TEST(FoundRotationsTest, TurnsCloseToTheGroupTheyGenerate)
{
    struct Case
    {
        const char* name;
        std::vector<Turn> turns;
        int order;
    };
    const Case kCases[] = {
        {"one seven-fold turn", {{Unit(0.2, -0.3, 1), 7}}, 7},
        {"a three-fold and a two-fold across it", {{Unit(0, 0, 1), 3}, {Unit(1, 0, 0), 2}}, 6},
        {"two three-fold axes of a tetrahedron", {{kThree, 3}, {Unit(1, -1, -1), 3}}, 12},
        {"a four-fold and a three-fold of the cube", {{Unit(0, 0, 1), 4}, {kThree, 3}}, 24},
        {"a five-fold and a three-fold of the icosahedron", {{kFive, 5}, {kThree, 3}}, 60},
        {"two three-fold axes of neighbouring icosahedron faces", {{kThree, 3}, {Unit(0, kPhi, 1 / kPhi), 3}}, 60},
        {"a turn already held adds nothing", {{kFive, 5}, {kFive, 5}, {kFive, 5}}, 5},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        FoundRotations rotations;
        for (const Turn& t : c.turns)
            rotations.AddTurn(t.axis, t.k);
        EXPECT_EQ(rotations.Count(), c.order);
    }
}

TEST(FoundRotationsTest, HoldsExactlyTheGroupsTurns)
{
    FoundRotations rotations;
    EXPECT_FALSE(rotations.HoldsTurn(kFive, 5));
    rotations.AddTurn(kFive, 5);
    rotations.AddTurn(kThree, 3);
    ASSERT_EQ(rotations.Count(), 60);
    // Every axis of the icosahedral group at its own order, from either end, but no higher order.
    EXPECT_TRUE(rotations.HoldsTurn(kTwo, 2));
    EXPECT_TRUE(rotations.HoldsTurn(Unit(0, -1, -kPhi), 5));
    EXPECT_TRUE(rotations.HoldsTurn(Unit(-1, 1, -1), 3));
    EXPECT_TRUE(rotations.HoldsTurn(Unit(0, kPhi, 1 / kPhi), 3));
    EXPECT_FALSE(rotations.HoldsTurn(kTwo, 4));
    EXPECT_FALSE(rotations.HoldsTurn(kThree, 6));
    EXPECT_FALSE(rotations.HoldsTurn(kFive, 10));
    // Axes of the cube's group that the icosahedron's lacks.
    EXPECT_FALSE(rotations.HoldsTurn(Unit(1, 1, 0), 2));
    EXPECT_FALSE(rotations.HoldsTurn(Unit(0, 0, 1), 4));
}

TEST(FoundRotationsTest, TooManyRotationsHoldNothing)
{
    FoundRotations rotations;
    rotations.AddTurn(Unit(0, 0, 1), 2);
    ASSERT_TRUE(rotations.HoldsTurn(Unit(0, 0, 1), 2));
    rotations.AddTurn(Unit(0, 0, 1), FoundRotations::kMaxRotations + 2);
    EXPECT_FALSE(rotations.HoldsTurn(Unit(0, 0, 1), 2));
    EXPECT_EQ(rotations.Count(), 1);
}
}  // namespace
}  // namespace found_rotations_test
