#include "kernel/Vec3D.h"
#include "model/FoundRotations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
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
        std::vector<int> axes;  // how many axes of order 2, 3, ... 7
    };
    const Case kCases[] = {
        {"one seven-fold turn", {{Unit(0.2, -0.3, 1), 7}}, 7, {0, 0, 0, 0, 0, 1}},
        {"a three-fold and a two-fold across it", {{Unit(0, 0, 1), 3}, {Unit(1, 0, 0), 2}}, 6, {3, 1}},
        {"two three-fold axes of a tetrahedron", {{kThree, 3}, {Unit(1, -1, -1), 3}}, 12, {3, 4}},
        {"a four-fold and a three-fold of the cube", {{Unit(0, 0, 1), 4}, {kThree, 3}}, 24, {6, 4, 3}},
        {"a five-fold and a three-fold of the icosahedron", {{kFive, 5}, {kThree, 3}}, 60, {15, 10, 0, 6}},
        {"two three-fold axes of neighbouring icosahedron faces",
         {{kThree, 3}, {Unit(0, kPhi, 1 / kPhi), 3}},
         60,
         {15, 10, 0, 6}},
        {"a turn already held adds nothing", {{kFive, 5}, {kFive, 5}, {kFive, 5}}, 5, {0, 0, 0, 1}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        FoundRotations rotations;
        for (const Turn& t : c.turns)
            rotations.AddTurn(t.axis, t.k);
        EXPECT_EQ(rotations.Count(), c.order);
        // Each axis of the group once, at the order of the turns about it.
        std::vector<int> axes(c.axes.size(), 0);
        for (const FoundRotations::Axis& a : rotations.Axes())
        {
            ASSERT_GE(a.order, 2);
            ASSERT_LT(size_t(a.order - 2), axes.size());
            ++axes[size_t(a.order - 2)];
            EXPECT_TRUE(rotations.HoldsTurn(a.dir, a.order));
            EXPECT_FALSE(rotations.HoldsTurn(a.dir, 2 * a.order));
        }
        EXPECT_EQ(axes, c.axes);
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

TEST(FoundRotationsTest, BigCyclicAndDihedralGroupsAreHeldByTheirAxes)
{
    // Past the element list, a group of one n-fold axis and two-fold axes across it is kept by its
    // axes: the two-fold axes lie pi/n apart, starting from the one found.
    const Vec3D z = Unit(0, 0, 1);
    for (const int n : {301, 500})
    {
        SCOPED_TRACE(n);
        // A half turn with an n-fold one: 2n-fold for odd n.
        const int order = std::lcm(2, n);
        const double side = 0.3;
        auto across = [&](double steps) {
            const double a = side + steps * M_PI / order;
            return Unit(std::cos(a), std::sin(a), 0);
        };
        FoundRotations rotations;
        rotations.AddTurn(z, 2);
        rotations.AddTurn(z, n);
        EXPECT_TRUE(rotations.HoldsTurn(z, n));
        EXPECT_TRUE(rotations.HoldsTurn(Unit(0, 0, -1), order));
        EXPECT_FALSE(rotations.HoldsTurn(z, 2 * order));
        EXPECT_FALSE(rotations.HoldsTurn(z, 9));
        EXPECT_FALSE(rotations.HoldsTurn(across(0), 2));  // no two-fold across yet: cyclic
        rotations.AddTurn(across(0), 2);
        for (const int j : {1, 2, 17, n - 1, n + 3, -5})
            EXPECT_TRUE(rotations.HoldsTurn(across(j), 2)) << j;
        for (const double j : {0.5, 1.5, 100.25})
            EXPECT_FALSE(rotations.HoldsTurn(across(j), 2)) << j;
        EXPECT_FALSE(rotations.HoldsTurn(across(1), 4));
        EXPECT_FALSE(rotations.HoldsTurn(Unit(1, 0, 1), 2));
        // A two-fold axis off the group's makes a bigger group than it can keep: nothing is claimed.
        rotations.AddTurn(across(0.5), 2);
        EXPECT_FALSE(rotations.HoldsTurn(across(1), 2));
        EXPECT_FALSE(rotations.HoldsTurn(z, n));
    }
    // Turns of no cyclic or dihedral group: nothing is held once the list is dropped.
    FoundRotations rotations;
    rotations.AddTurn(z, FoundRotations::kMaxRotations + 2);
    rotations.AddTurn(Unit(1, 0, 0), 3);
    EXPECT_FALSE(rotations.HoldsTurn(z, FoundRotations::kMaxRotations + 2));
    EXPECT_FALSE(rotations.HoldsTurn(Unit(1, 0, 0), 3));
}
}  // namespace
}  // namespace found_rotations_test
